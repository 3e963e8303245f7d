// The data-problem check lists the individuals with implausible data, one
// row each with the first problem in the order of the tests, all or nothing.
#include "model/FamilyDbFixture.h"

#include "foundation/SortDate.h"
#include "platform/AppServices.h"
#include "queries/DataChecker.h"
#include "support/WriteFaults.h"

namespace {

// Runs the check on four fixed individuals with just two of its limits in use, those for age and
// number of children, so that each expected row can be worked out from the data in SetUp.
class DataCheckerTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first because doc and db are used right after it.
        FamilyDbTest::SetUp();
        AppServices::setActiveDatabase(doc.get());
        // 1 lived 120 years and has 3 children; 2 lived 60 years; 3 has no
        // dates and 2 children; 4 lived 101 years.
        const struct
        {
            int id;
            int from;
            int to;
        } people[] = {
            {1, MakeSortDate(1800, 1, 1, 2), MakeSortDate(1920, 6, 1, 2)},
            {2, MakeSortDate(1850, 1, 1, 2), MakeSortDate(1910, 1, 1, 2)},
            {3, 0, 0},
            {4, MakeSortDate(1800, 3, 1, 2), MakeSortDate(1901, 3, 2, 2)},
        };
        // A zero date is bound as an empty QVariant, which stores NULL, so person 3 has no dates
        // at all.
        for (const auto& person : people)
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [From Date], [To Date]) VALUES (?, 'X', ?, ?)"),
                {person.id, person.from ? QVariant(person.from) : QVariant(), person.to ? QVariant(person.to) : QVariant()});
        db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 10), (3, 11)"));
        // Children 5 to 9 exist only as links, with no row in Individuals. They count towards
        // their parents' children but not towards the four people checked.
        db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES "
                                   "(5, 10), (6, 10), (7, 10), (8, 11), (9, 11)"));
        // A row of the list from an earlier check, and a row of another list.
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description]) VALUES "
                                   "(-1, 'I', 2, 0, 'old'), (7, 'I', 2, 0, 'kept')"));
    }
    // The services hold a plain pointer to the document, so it is cleared before the fixture
    // releases the document.
    void TearDown() override { AppServices::setActiveDatabase(nullptr); }

    static CDataChecker::Options Limits(int maxAge, int maxChildren)
    {
        CDataChecker::Options options{};
        // A limit of -1 turns its test off, so only the two limits set below can produce a row.
        options.fill(-1);
        options[CDataChecker::kMaxAge] = maxAge;
        options[CDataChecker::kMaxChildren] = maxChildren;
        return options;
    }
    QStringList ProblemRows()
    {
        // The checker's own list has the reference -1. Sorting by individual makes the comparison
        // independent of the order in which rows were written.
        QStringList rows;
        for (const QVariantList& row : db->Query(QStringLiteral(
                 "SELECT [Ref], [Description] FROM [List Links] WHERE [List Ref] = -1 ORDER BY [Ref]")))
            rows << row.value(0).toString() + QLatin1Char('=') + row.value(1).toString();
        return rows;
    }
};

TEST_F(DataCheckerTest, TheFirstProblemOfEachIndividualIsListedByTheLimitsGiven)
{
    // With the limits 100 and 2, person 1 breaks both but is listed for age alone, the earlier
    // test. A value equal to the limit is no problem: person 4 lived 101 full years and is missing
    // when the limit is 101.
    const struct
    {
        int maxAge;
        int maxChildren;
        QStringList rows;
    } cases[] = {
        {100, 2, {QStringLiteral("1=Lived more than 100 years (120 years)"), QStringLiteral("4=Lived more than 100 years (101 years)")}},
        {-1, 2, {QStringLiteral("1=More than 2 children (3 children)")}},
        {-1, 1, {QStringLiteral("1=More than 1 children (3 children)"), QStringLiteral("3=More than 1 children (2 children)")}},
        {101, -1, {QStringLiteral("1=Lived more than 101 years (120 years)")}},
        {-1, -1, {}},
    };
    for (const auto& c : cases) {
        // The database is not reset between the cases, so each run must also remove the rows of
        // the one before it.
        CDataChecker checker(*doc);
        EXPECT_EQ(checker.Run(Limits(c.maxAge, c.maxChildren)), c.rows.size()) << c.maxAge << "/" << c.maxChildren;
        EXPECT_EQ(ProblemRows(), c.rows) << c.maxAge << "/" << c.maxChildren;
        // People without dates or without a problem are counted as checked too.
        EXPECT_EQ(checker.checkedCount(), 4);
    }
    EXPECT_EQ(value(QStringLiteral("SELECT [Description] FROM [List Links] WHERE [List Ref] = 7")).toString(),
        QStringLiteral("kept")) << "other lists are left alone";
}

TEST_F(DataCheckerTest, AFailedWriteLeavesTheListAsItWas)
{
    // Each attempt builds its own checker, so no state from a failed run carries over. A negative
    // result from Run is taken as failure; zero or more as success.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        CDataChecker checker(*doc);
        return checker.Run(Limits(100, 2)) >= 0;
    }, QStringLiteral("data check"));
    EXPECT_EQ(writes, 5) << "the old row deleted, the exclusion flag added and numbered, two rows written";
}

TEST_F(DataCheckerTest, ACancelKeepsWhatWasFoundSoFar)
{
    AppServices::cancelAfterPumps(1);
    CDataChecker checker(*doc);
    // Person 1 has been checked when the cancel arrives; person 4, who would also be listed, is
    // never reached. Unlike a failed write, a cancel does replace the old row and keep the new
    // one.
    EXPECT_EQ(checker.Run(Limits(100, 2)), 1);
    // The setting outlives this test unless it is switched off here.
    AppServices::cancelAfterPumps(-1);
    EXPECT_TRUE(checker.wasCancelled());
    EXPECT_EQ(checker.checkedCount(), 1);
    EXPECT_EQ(ProblemRows(), QStringList({QStringLiteral("1=Lived more than 100 years (120 years)")}));
}

// A small family for the tests of events, marriages, parents and burials:
// every test adds the people it needs.
class DataCheckerEventsTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        AppServices::setActiveDatabase(doc.get());
        // Burial and probate share class 8, the class of events expected after a death. Residence
        // has another class, so the tests below can place it wrongly on the far side of a birth or
        // death.
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class]) VALUES "
                                   "('BIRT', 1033, 'Birth', 1), ('DEAT', 1033, 'Death', 7), ('BURI', 1033, 'Burial', 8), "
                                   "('PROB', 1033, 'Probate', 8), ('RESI', 1033, 'Residence', 5), "
                                   "('MARR', 1033, 'Marriage', 3)"));
    }
    void TearDown() override { AppServices::setActiveDatabase(nullptr); }

    // A zero date is stored as NULL. Tests that are about events pass zero so that dates on the
    // person cannot raise an age problem first.
    void Person(int id, int born, int died = 0, const char* surname = "Smith")
    {
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [From Date], [To Date]) "
                                   "VALUES (?, 'X', ?, ?, ?)"),
            {id, QString::fromUtf8(surname), born ? QVariant(born) : QVariant(), died ? QVariant(died) : QVariant()});
    }
    // The other party comes before the spouse in the arguments, though not in the columns. A birth
    // is entered with primary 0 and the child as the other party.
    void Event(const char* tag, int primary, int date, int other = 0, int spouse = 0)
    {
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Sort Date]) "
                                   "VALUES (?, ?, ?, ?, ?)"),
            {QString::fromUtf8(tag), primary, spouse, other, date});
    }
    // The family gets one parent and a 0 for the other. The flags hold a separate nibble for each
    // parent's relation to the child; 0x10 sets the mother's.
    void Children(int parent, int family, bool father, const QList<QPair<int, int>>& childAndFlags)
    {
        db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (?, ?, ?)"),
            {family, father ? parent : 0, father ? 0 : parent});
        db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?)"),
            {parent, family});
        for (const auto& child : childAndFlags)
            db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
                                       "VALUES (?, ?, ?)"), {child.first, family, child.second});
    }
    static CDataChecker::Options Defaults()
    {
        // The values stand in the order of the option indexes, so reordering those means
        // reordering this list: 30 days to burial, 100 years of life, 10 children, a parent of at
        // most 50 and at least 13, marriage from 13, 5 marriages, and the event order tests
        // switched on.
        return {30, 100, 10, 50, 13, 13, 5, 1};
    }
    static int Day(int year, int month, int day) { return MakeSortDate(year, month, day, 2); }
    QString Problem(int id, const CDataChecker::Options& options = Defaults())
    {
        // CheckIndividual takes no options itself, so they are set first; Run is given them
        // directly. An empty string means that no problem was found.
        CDataChecker checker(*doc);
        checker.SetOptions(options);
        return checker.CheckIndividual(id);
    }
};

TEST_F(DataCheckerEventsTest, TheExamplesOfEachTest)
{
    Person(1, Day(1800, 1, 1), Day(1905, 6, 1));
    EXPECT_EQ(Problem(1), QStringLiteral("Lived more than 100 years (105 years)"));
    // Married at 12 with twelve children: the marriage is found first.
    Person(2, Day(1850, 5, 1), Day(1920, 1, 1));
    Event("MARR", 2, Day(1862, 6, 1));
    QList<QPair<int, int>> twelve;
    for (int child = 100; child < 112; ++child)
        twelve.append({child, 0});
    // Twelve children break the limit of ten as well, so the result shows the order of the tests
    // and not just the marriage age, which is 12 from May 1850 to June 1862.
    Children(2, 20, true, twelve);
    EXPECT_EQ(Problem(2), QStringLiteral("Married younger than 13 years (12 years)"));
    // Events before the birth; the birth's own date counts in no list.
    Person(3, 0);
    Event("RESI", 3, Day(1840, 1, 1));
    // Person 3 has no date of birth in its own row. The birth is known only from this event, where
    // the person is the other party.
    Event("BIRT", 0, Day(1841, 1, 1), 3);
    EXPECT_EQ(Problem(3), QStringLiteral("1 event before the birth"));
    // A probate before the death, a residence after it.
    Person(4, 0);
    Event("PROB", 4, Day(1890, 1, 1));
    Event("DEAT", 4, Day(1891, 1, 1));
    EXPECT_EQ(Problem(4), QStringLiteral("1 event that follows a death comes before it"));
    Person(5, 0);
    Event("DEAT", 5, Day(1891, 1, 1));
    Event("RESI", 5, Day(1892, 1, 1));
    Event("RESI", 5, Day(1893, 1, 1));
    EXPECT_EQ(Problem(5), QStringLiteral("2 events after the death"));
    // Six marriages with the limit five.
    Person(6, 0);
    // Six marriages in six different years are one more than allowed. Without a date of birth no
    // age at marriage can be worked out, so the count is what gets reported.
    for (int i = 0; i < 6; ++i)
        Event("MARR", 6, Day(1900 + i, 1, 1));
    EXPECT_EQ(Problem(6), QStringLiteral("More than 5 marriages (6 marriages)"));
}

TEST_F(DataCheckerEventsTest, ParentsAgesCountBirthChildrenOnly)
{
    Person(1, Day(1800, 1, 1));
    Person(10, Day(1810, 1, 1));
    Children(1, 20, true, {{10, 0}});
    EXPECT_EQ(Problem(1), QStringLiteral("Parent younger than 13 years at a child's birth (10 years)"));
    Person(2, Day(1800, 1, 1));
    Person(11, Day(1860, 1, 1));
    Children(2, 21, false, {{11, 0}});
    EXPECT_EQ(Problem(2), QStringLiteral("Parent older than 50 years at a child's birth (60 years)"));
    // An adopted child (the mother's nibble) is no problem of age, but counts.
    Person(3, Day(1800, 1, 1));
    Person(12, Day(1860, 1, 1));
    Person(13, Day(1830, 1, 1));
    // Child 12 was born when the mother was 60 but is adopted by her, so only child 13, born when
    // she was 30, is tested for age. The limit on children below counts both.
    Children(3, 22, false, {{12, 0x10}, {13, 0}});
    EXPECT_EQ(Problem(3), QString());
    CDataChecker::Options oneChild = Defaults();
    oneChild[CDataChecker::kMaxChildren] = 1;
    EXPECT_EQ(Problem(3, oneChild), QStringLiteral("More than 1 children (2 children)"));
    // The father's relation is his own nibble: adopted by him, born to her.
    Person(4, Day(1800, 1, 1));
    // The same child and flag now belong to a father. 0x10 leaves his low nibble at zero, so for
    // him the child counts as born to him, and 1860 less 1800 gives 60.
    Children(4, 23, true, {{12, 0x10}});
    EXPECT_EQ(Problem(4), QStringLiteral("Parent older than 50 years at a child's birth (60 years)"));
}

TEST_F(DataCheckerEventsTest, BurialsCompareExactDaysAndOnlyTheirOwn)
{
    // A gap equal to the limit would pass, and one day less fails: 20 days are accepted with 20
    // and reported with 19. From 10 January to 19 February are 21 + 19 = 40 days; from 1 December
    // 1899 to 1 January 1901 are 31 + 365 = 396, as 1900 is no leap year.
    const struct {
        int death;
        int burial;
        int limit;
        const char* problem;
    } cases[] = {
        {Day(1900, 1, 10), Day(1900, 2, 19), 60, ""}, // a month and ten days are 40 days
        {Day(1900, 1, 10), Day(1900, 2, 19), 39, "Buried more than 39 days after the death (40 days)"},
        {Day(1900, 1, 10), Day(1900, 1, 30), 20, ""},
        {Day(1900, 1, 10), Day(1900, 1, 30), 19, "Buried more than 19 days after the death (20 days)"},
        {Day(1899, 12, 1), Day(1901, 1, 1), 30, "Buried more than 30 days after the death (396 days)"},
        {Day(1900, 1, 10), Day(1900, 2, 19), -1, ""},
    };
    int id = 1;
    for (const auto& c : cases) {
        // Each case gets its own person, so the deaths and burials of earlier rows do not mix with
        // it.
        Person(id, 0);
        Event("DEAT", id, c.death);
        Event("BURI", id, c.burial);
        CDataChecker::Options options = Defaults();
        options[CDataChecker::kBurialDays] = c.limit;
        EXPECT_EQ(Problem(id, options), QString::fromUtf8(c.problem)) << id;
        ++id;
    }
    // Someone else's death and burial, where the person was the other
    // party, say nothing about this person.
    Person(50, Day(1850, 1, 1));
    Person(51, 0);
    Event("DEAT", 51, Day(1880, 1, 1), 50);
    Event("BURI", 51, Day(1885, 1, 1), 50);
    // If the death of 1880 counted for person 50, this residence would be reported as an event
    // after it.
    Event("RESI", 50, Day(1890, 1, 1));
    EXPECT_EQ(Problem(50), QString());
    // Five years of 365 days are 1825, and the leap days of 1880 and 1884 make 1827.
    EXPECT_EQ(Problem(51), QStringLiteral("Buried more than 30 days after the death (1827 days)"));
}

TEST_F(DataCheckerEventsTest, ARunLeavesOutFlaggedPeopleAndSaysSoWhenNothingIsFound)
{
    Person(1, Day(1800, 1, 1), Day(1950, 1, 1), "Adams");
    // Person 2 lived 160 years and would be listed without the flag, so the single result below
    // depends on the exclusion.
    Person(2, Day(1800, 1, 1), Day(1960, 1, 1), "Baker");
    Person(3, Day(1800, 1, 1), Day(1850, 1, 1), "Clark");
    db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([ID], [Flag ID], [Tag], [Name], [Language]) "
                               "VALUES (40, 40, 'XPRB', 'Exclude', 9)"));
    db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (2, 40)"));
    CDataChecker checker(*doc);
    EXPECT_EQ(checker.Run(Defaults()), 1);
    EXPECT_EQ(checker.checkedCount(), 2);
    EXPECT_EQ(checker.excludedCount(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Ref]) FROM [List Links] WHERE [List Ref] = -1")).toString(),
        QStringLiteral("1")) << "the flagged person 2 is never listed";
    // Every limit empty and the event tests off: nothing is found.
    CDataChecker::Options off{};
    off.fill(-1);
    // The event order is a switch and not a limit, so it is turned off with 0 where the others use
    // -1.
    off[CDataChecker::kEventOrder] = 0;
    EXPECT_EQ(checker.Run(off), 0);
    // This is the second run of the same checker. The counts start again for each run, so the text
    // says 2 checked and 1 left out, not the sum of both.
    EXPECT_EQ(checker.SummaryText(),
        QStringLiteral("2 individuals were checked; no data problems were found.\n(1 individual was left out)"));
    EXPECT_EQ(count(QStringLiteral("Flag Names")), 1) << "the flag is not made twice";
}

TEST_F(DataCheckerEventsTest, TheExclusionFlagIsMadeWhenMissing)
{
    Person(1, 0);
    CDataChecker checker(*doc);
    // With no dates there is nothing to report, so the flag row is created by the run itself and
    // does not depend on a problem being found.
    EXPECT_EQ(checker.Run(Defaults()), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Tag] FROM [Flag Names]")).toString(), QStringLiteral("XPRB"));
    // The line in brackets appears only when someone was left out, and the wording changes for a
    // single individual.
    EXPECT_EQ(checker.SummaryText(), QStringLiteral("1 individual was checked; no data problems were found."));
}

} // namespace

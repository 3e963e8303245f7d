// The rules behind the research windows: the correspondence log's rows and
// filters, deleting several letters at once, and the items and objectives
// the project links list.
#include "model/FamilyDbFixture.h"

#include "foundation/SortDate.h"
#include "model/CorrespondenceSet.h"
#include "research/CorrespondenceLog.h"
#include "research/ObjectiveLinks.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include <functional>

namespace {

// Four letters that differ in type, direction, date and kind of correspondent, so that each filter
// picks its own subset. Letter 2 has the old place kind 50, and letter 4 has no correspondent,
// date or subject. The tests read them as log rows, filter them and delete some of them.
class ResearchWindowRulesTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        const char* const rows[] = {
            "INSERT INTO [Researchers] ([ID], [Name]) VALUES (1, 'Mary /Brown/')",
            "INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (7, 'John /Smith/', 'Smith')",
            "INSERT INTO [Places] ([ID], [Level]) VALUES (8, 5)",
            "INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name], [Flags], [Sequence])"
            " VALUES (80, 8, 5, 0, 'Ashby', 1, 1)",
            // A letter to a researcher, a visit to a place stored with the
            // old place kind 50, a call from a person, an email to nobody.
            "INSERT INTO [Correspondence] ([ID], [SR], [Type], [Date], [Correspondent Type], [Correspondent], [Name])"
            " VALUES (1, '1', 3, ?, 60, 1, 'Baptism of John'), (2, '0', 5, ?, 50, 8, 'Registers'),"
            " (3, '0', 0, 0, 0, 7, 'Family Bible'), (4, '1', 1, 0, 60, 0, NULL)",
        };
        // Only the statement for the letters has placeholders, and it alone gets values: 1901 for
        // letter 1 and 1950 for letter 2. The other statements get an empty list.
        for (const char* sql : rows)
            db->Execute(QString::fromUtf8(sql), QString::fromUtf8(sql).contains(QLatin1Char('?'))
                    ? QVariantList{kDate1901, kDate1950} : QVariantList{});
    }

    // Without a third argument the filter is a default one that restricts nothing.
    QList<int> Find(const QString& idText, const QString& typed, const CorrespondenceFilter& filter = {})
    {
        return FindCorrespondence(*db, idText, typed, filter);
    }

    // Set while the fixture object is built, so both dates are ready when SetUp uses them.
    const int kDate1901 = MakeSortDate(1901, 3, 3, 2);
    const int kDate1950 = MakeSortDate(1950, 6, 1, 2);
};

TEST_F(ResearchWindowRulesTest, LogRowsNameTheCorrespondentAndWriteNothing)
{
    CCorrespondenceSet set(db);
    ASSERT_TRUE(set.OpenChecked());
    // Taken after the set is open, so the later comparison covers the reading of the rows alone.
    const QStringList before = SortedDump(*db);
    // Letter 2 is stored with kind 50 but read as 54. Letter 4 shows that a correspondent of 0 and
    // a NULL subject both read as empty texts.
    const struct
    {
        int id;
        int kind;
        int correspondent;
        const char* name;
        const char* subject;
    } cases[] = {
        {1, 60, 1, "Mary Brown", "Baptism of John"},
        {2, 54, 8, "Ashby", "Registers"},
        {3, 0, 7, "John Smith", "Family Bible"},
        {4, 60, 0, "", ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(set.FindByID(c.id));
        const CorrespondenceRow row = ReadCorrespondenceRow(set);
        EXPECT_EQ(row.id, c.id);
        EXPECT_EQ(row.correspondentKind, c.kind) << c.id;
        EXPECT_EQ(row.correspondent, c.correspondent) << c.id;
        EXPECT_EQ(row.correspondentName, QString::fromUtf8(c.name)) << c.id;
        EXPECT_EQ(row.subject, QString::fromUtf8(c.subject)) << c.id;
    }
    EXPECT_EQ(SortedDump(*db), before) << "reading the log writes nothing, the old place kind stays";
    EXPECT_EQ(value(QStringLiteral("SELECT [Correspondent Type] FROM [Correspondence] WHERE [ID] = 2")).toInt(), 50);
    // A correspondent that is gone shows no name and no link.
    db->Execute(QStringLiteral("UPDATE [Correspondence] SET [Correspondent] = 99 WHERE [ID] = 3"));
    // The row is found again because the change was made behind the set by plain SQL.
    ASSERT_TRUE(set.FindByID(3));
    EXPECT_EQ(ReadCorrespondenceRow(set).correspondent, 0);
    EXPECT_EQ(CorrespondentKind(50), 54);
    // A kind that is not known counts as 60, a researcher.
    EXPECT_EQ(CorrespondentKind(17), 60);
}

TEST(CorrespondentRefTypeTest, TheAddressesOfEachKindAreLinkedUnderItsLetter)
{
    const struct
    {
        // 50 shares the letter of 54, and unknown values, negative ones included, share that of
        // 60.
        int stored;
        const char* letter;
    } cases[] = {{0, "I"}, {54, "P"}, {50, "P"}, {60, "R"}, {17, "R"}, {-1, "R"}};
    for (const auto& c : cases)
        EXPECT_EQ(CorrespondentRefType(c.stored), QLatin1String(c.letter)) << c.stored;
}

TEST_F(ResearchWindowRulesTest, PickerFiltersNarrowTheList)
{
    EXPECT_EQ(Find({}, {}), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(Find(QStringLiteral("3"), QStringLiteral("letter")), (QList<int>{3})) << "the id wins over the text";
    // The word is in no subject; it matches the type of letter 1.
    EXPECT_EQ(Find({}, QStringLiteral("letter")), (QList<int>{1}));
    EXPECT_EQ(Find({}, QStringLiteral("nobody we know")), QList<int>{}) << "a text that describes nothing lists nothing";
    EXPECT_EQ(Find({}, QStringLiteral(": x\" OR 1=1 OR \"y")), QList<int>{}) << "typed text is only text";
    // Makes a filter with only the named fields changed, so each case below shows just what it
    // tests.
    const auto filter = [](const std::function<void(CorrespondenceFilter&)>& set) {
        CorrespondenceFilter made;
        set(made);
        return made;
    };
    // Index 0 means "any", so the list index of a type is one above the stored value: 4 finds type
    // 3. The subject word is matched without regard to case and also as part of a word. Several
    // fields narrow the list together: sent gives 1 and 4, and "bapt" leaves only 1.
    const struct
    {
        CorrespondenceFilter filter;
        QList<int> expected;
    } cases[] = {
        {filter([](auto& f) { f.typeIndex = 4; }), {1}}, // letters
        {filter([](auto& f) { f.typeIndex = 0; }), {1, 2, 3, 4}}, // "any"
        {filter([](auto& f) { f.directionIndex = 2; }), {1, 4}}, // sent
        {filter([](auto& f) { f.directionIndex = 1; }), {2, 3}}, // received
        {filter([](auto& f) { f.kindIndex = 1; }), {3}}, // individuals
        {filter([](auto& f) { f.kindIndex = 3; }), {1, 2, 4}}, // researchers, and every old kind besides 0 and 54
        {filter([](auto& f) { f.correspondent = 7; }), {3}},
        {filter([](auto& f) { f.subjectWord = QStringLiteral("bible"); }), {3}},
        {filter([this](auto& f) { f.dateSortKey = kDate1901; }), {1}}, // a record without a date is of no date
        {filter([](auto& f) {
             f.directionIndex = 2;
             f.subjectWord = QStringLiteral("bapt");
         }),
            {1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Find({}, {}, c.filter), c.expected);
        // Only the filter set to "any" lists all four letters, so a shorter result marks a filter
        // that must report itself active.
        EXPECT_EQ(c.filter.IsActive(), c.expected.size() < 4);
    }
    // Kind "place" asks for the current kind only.
    db->Execute(QStringLiteral("UPDATE [Correspondence] SET [Correspondent Type] = 54 WHERE [ID] = 2"));
    EXPECT_EQ(Find({}, {}, filter([](auto& f) { f.kindIndex = 2; })), (QList<int>{2}));
    EXPECT_EQ(Find({}, {}, filter([](auto& f) { f.kindIndex = 3; })), (QList<int>{1, 4})) << "not places";
}

TEST_F(ResearchWindowRulesTest, DeletingSeveralLettersIsAllOrNothing)
{
    const char* const rows[] = {
        "INSERT INTO [Project Objectives] ([ID], [Name]) VALUES (1, 'Find the baptism')",
        "INSERT INTO [Project to Correspondence Links] ([Project Ref], [Correspondence Ref], [Sequence])"
        " VALUES (1, 1, 0), (1, 3, 1), (1, 4, 2)",
        "INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (1, 'Letters', 'Z', 0)",
        "INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (1, 'Z', 1, 0), (1, 'Z', 3, 0)",
        "INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('K', 1, 'R', 'Ask again'), ('K', 3, 'R', 'x')",
    };
    for (const char* sql : rows)
        db->Execute(QString::fromUtf8(sql));
    // Proves that the rows set up here are consistent, so a dangling reference found later comes
    // from the delete.
    ASSERT_TRUE(NoDanglingReferences(*db));
    // Letters 1 and 3 go in one call, together with their project links, list entries and notes.
    // Letter 4 is linked to the same objective and must keep its link.
    ExpectAllOrNothingAtEveryWrite(*db, [&] { return DeleteCorrespondenceRecords(db, {1, 3}); },
        QStringLiteral("delete letters"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Correspondence] ORDER BY [ID])")).toString(), QStringLiteral("2,4"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Correspondence Ref]) FROM [Project to Correspondence Links]"))
                  .toString(),
        QStringLiteral("4"));
    EXPECT_EQ(count(QStringLiteral("List Links")), 0);
    EXPECT_EQ(count(QStringLiteral("Notes")), 0);
    EXPECT_EQ(count(QStringLiteral("Project Objectives")), 1) << "the objective stays";
    EXPECT_TRUE(NoDanglingReferences(*db));
    // Letter 4 exists and 99 does not. The next check finds 4 still in the table, so a failed call
    // leaves no part of the delete behind.
    EXPECT_FALSE(DeleteCorrespondenceRecords(db, {4, 99})) << "a record that is not there fails the whole delete";
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Correspondence] ORDER BY [ID])")).toString(), QStringLiteral("2,4"));
}

TEST_F(ResearchWindowRulesTest, ObjectiveLinksByMode)
{
    // Project 1 with objectives 2 and 3, 3 with its own child 4; project 5.
    db->Execute(QStringLiteral("INSERT INTO [Project Objectives] ([ID], [Name], [Parent ID], [Sequence], [Level]) VALUES"
                               " (1, 'P', 0, 0, 0), (2, 'A', 1, 1, 1), (3, 'B', 1, 0, 1), (4, 'C', 3, 0, 2),"
                               " (5, 'Q', 0, 1, 0)"));
    db->Execute(QStringLiteral("INSERT INTO [Research] ([ID], [Name], [Type]) VALUES (11, 'a', 4), (12, 'b', 4),"
                               " (13, 'c', 4), (14, 'd', 4)"));
    // Link 6 has no target and link 8 no objective. Each is removed only by a read that comes
    // across its empty side, so the order of the checks below matters.
    db->Execute(QStringLiteral("INSERT INTO [Project to Research Links] ([ID], [Project Ref], [Research Ref], [Sequence])"
                               " VALUES (1, 1, 12, 1), (2, 1, 11, 0), (3, 2, 13, 0), (4, 3, 14, 0), (5, 4, 11, 0),"
                               " (6, 4, 0, 1), (7, 5, 13, 0), (8, 0, 14, 5)"));
    // The subtree of 1 starts with its own links by sequence, 11 and 12. Then comes objective 3
    // with 14, its child 4 with 11 again, which is dropped, and last objective 2 with 13. Over
    // every objective, link 8 sorts first under objective 0, which puts 14 at the front.
    const struct
    {
        int objective;
        int mode;
        QList<int> expected;
    } cases[] = {
        {1, kLinksOfObjective, {11, 12}},
        {1, kLinksOfSubtree, {11, 12, 14, 13}}, // B (sequence 0) before A; 11 only once
        {3, kLinksOfSubtree, {14, 11}},
        {2, kLinksOfObjective, {13}},
        {99, kLinksOfObjective, {}},
        {0, kLinksOfEveryObjective, {14, 11, 12, 13}}, // by objective, then sequence
    };
    for (const auto& c : cases)
        EXPECT_EQ(CollectObjectiveItems(*db, ObjectiveItems::Research, c.objective, c.mode), c.expected)
            << c.objective << " mode " << c.mode;
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Project to Research Links] WHERE [ID] = 6")).toInt(), 0)
        << "a link without a target was deleted on the way";
    // Eight links less link 6. Link 8 is still there, as reading by objective does not remove it.
    EXPECT_EQ(count(QStringLiteral("Project to Research Links")), 7);
    // Counts only the links of the objective itself, not those of the objectives below it.
    EXPECT_EQ(CountObjectiveLinks(*db, ObjectiveItems::Research, 1), 2);
    EXPECT_EQ(CountObjectiveLinks(*db, ObjectiveItems::Correspondence, 1), 0);
    // Looks from the item to its objectives and so meets link 8, which has item 14 but no
    // objective. The link is left out of the result and deleted.
    EXPECT_EQ(CollectItemObjectives(*db, ObjectiveItems::Research, 14), (QList<int>{3}));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Project to Research Links] WHERE [ID] = 8")).toInt(), 0)
        << "a link without an objective was deleted on the way";
    EXPECT_EQ(CollectItemObjectives(*db, ObjectiveItems::Research, 11), (QList<int>{1, 4}));
}

} // namespace

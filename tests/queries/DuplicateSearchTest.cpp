// The possible-duplicates search: which pairs it groups under the options,
// the filters, the exact day test, the whole-name test, the question before a
// comparison of every name with every other, and the all-or-nothing list.
#include "model/FamilyDbFixture.h"

#include "foundation/SortDate.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "queries/DuplicateSearch.h"
#include "support/WriteFaults.h"

namespace {

// Every cluster of people below shares its phonetic codes, so the default phonetic comparison
// would pair all of a cluster. What keeps some of them apart is then the one filter that the
// cluster was made for.
class DuplicateSearchTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        AppServices::setActiveDatabase(doc.get());
        const struct {
            int id;
            const char* name;
            const char* sex;
            int from;
            const char* phoneticName;
            const char* phoneticSurname;
        } people[] = {
            {5, "John /Smith/", "M", MakeSortDate(1850, 1, 1, DQ_EXACT), "JN", "SMT"},
            {9, "Jon /Smyth/", "M", MakeSortDate(1852, 1, 1, DQ_EXACT), "JN", "SMT"},
            {12, "John /Smith/", "M", MakeSortDate(1853, 1, 1, DQ_EXACT), "JN", "SMT"},
            {30, "John /Smith/", "F", MakeSortDate(1851, 1, 1, DQ_EXACT), "JN", "SMT"},   // opposite sex
            {40, "Anna /Berg/", "F", MakeSortDate(1870, 1, 1, DQ_EXACT), "AN", "BRK"},    // siblings
            {41, "Anna /Berg/", "F", MakeSortDate(1871, 1, 1, DQ_EXACT), "AN", "BRK"},
            {50, "Karl /Lund/", "M", MakeSortDate(1800, 1, 1, DQ_EXACT), "KRL", "LNT"},   // father and son
            {51, "Karl /Lund/", "M", MakeSortDate(1803, 1, 1, DQ_EXACT), "KRL", "LNT"},
            {60, "Eve /Ash/", "F", MakeSortDate(1700, 1, 1, DQ_EXACT), "EF", "AS"},       // a century apart
            {61, "Eve /Ash/", "F", MakeSortDate(1800, 1, 1, DQ_EXACT), "EF", "AS"},
            {70, "Lia /Holm/", "F", MakeSortDate(1900, 3, 1, DQ_EXACT), "L", "HLM"},      // a week apart
            {71, "Lia /Holm/", "F", MakeSortDate(1900, 3, 8, DQ_EXACT), "L", "HLM"},
            {72, "Lia /Holm/", "F", MakeSortDate(1901, 3, 1, DQ_EXACT), "L", "HLM"},      // a year later
        };
        for (const auto& p : people) {
            const QString name = QString::fromUtf8(p.name);
            // Section 1 is the text between the slashes: "John /Smith/" splits into "John ",
            // "Smith" and an empty end.
            const QString surname = name.section(QLatin1Char('/'), 1, 1);
            db->Execute(QStringLiteral("INSERT INTO Individuals (ID, Name, Surname, Sex, [From Date]) VALUES (?, ?, ?, ?, ?)"),
                {p.id, name, surname, QString::fromUtf8(p.sex), p.from});
            // The phonetic codes are written by hand, so the tests do not depend on how codes are
            // made from names.
            db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], Name, Surname, [Phonetic Name], [Phonetic Surname]) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                {p.id, name, surname, QString::fromUtf8(p.phoneticName), QString::fromUtf8(p.phoneticSurname)});
        }
        // Family 1 has no known parents, so 40 and 41 must be recognised as siblings by their
        // shared family link alone. Family 2 makes 50 the father of 51.
        db->Execute(QStringLiteral("INSERT INTO Families (ID, Father, Mother) VALUES (1, 0, 0), (2, 50, 0)"));
        db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (40, 1), (41, 1), (51, 2)"));
        // A group of an earlier search, and a row of another list.
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], Ref, Ref2) VALUES (-2, 'I', 60, 0), (-2, 'I', 60, 61), (3, 'I', 5, 0)"));
    }
    // The service holds a plain pointer to the fixture's document, so it is cleared before another
    // test could use it.
    void TearDown() override { AppServices::setActiveDatabase(nullptr); }

    // Reads the rows of all lists, not just the search's own, so that a change to a foreign list
    // shows as well.
    QStringList ListRows()
    {
        QStringList rows;
        for (const QVariantList& row : db->Query(QStringLiteral(
                 "SELECT [List Ref], Ref, Ref2 FROM [List Links] ORDER BY [List Ref], Ref, Ref2")))
            rows << QStringLiteral("%1:%2:%3").arg(row.value(0).toInt()).arg(row.value(1).toInt()).arg(row.value(2).toInt());
        return rows;
    }
};

using Groups = QList<QList<int>>;

TEST_F(DuplicateSearchTest, TheDefaultsGroupCloseNamesAndSkipSexesSiblingsParentsAndFarDates)
{
    // 5 and 30, 40 and 41, and 50 and 51 lie only one to three years apart, so the date window
    // would let them through. They are kept out by sex, by the shared family and by the parent
    // link.
    CDuplicateSearch search(*db);
    EXPECT_EQ(search.Search(CDuplicateSearch::Options()), 2);
    // 5-9 and 5-12 make one group; 9-12 is covered by it. 70-71 and 70-72
    // (a year apart, within five) make the other.
    EXPECT_EQ(search.Groups(), (Groups{{5, 9, 12}, {70, 71, 72}}));
    // A group is stored as a head row with Ref2 0, followed by one row for each further member
    // under the same Ref. The earlier group of 60 is gone, while the row of list 3 stays.
    EXPECT_EQ(ListRows(), (QStringList{QStringLiteral("-2:5:0"), QStringLiteral("-2:5:9"), QStringLiteral("-2:5:12"),
                              QStringLiteral("-2:70:0"), QStringLiteral("-2:70:71"), QStringLiteral("-2:70:72"),
                              QStringLiteral("3:5:0")}));
}

TEST_F(DuplicateSearchTest, WithTheOptionsClearedEveryTwoIndividualsWithNamesPair)
{
    CDuplicateSearch search(*db);
    // Yes is scripted so that the question, if it comes, does not stop the search.
    messages().Script(IDYES);
    EXPECT_EQ(search.Search(CDuplicateSearch::ClearedOptions()), 1);
    // With no filter left, 5 pairs with each of the other twelve, and the later pairs are covered
    // by that one group.
    EXPECT_EQ(search.Groups(), (Groups{{5, 9, 12, 30, 40, 41, 50, 51, 60, 61, 70, 71, 72}}));
}

TEST_F(DuplicateSearchTest, TheDayTestCountsCalendarDays)
{
    CDuplicateSearch::Options options;
    options.birthTest = CDuplicateSearch::kDateDays;
    // Ten days also drop the group of 5, whose members were born a year or more apart.
    options.birthCount = 10;
    CDuplicateSearch search(*db);
    search.Search(options);
    // 70 and 72 pass the statement's bound (two years' worth) but are 365
    // days apart.
    EXPECT_EQ(search.Groups(), (Groups{{70, 71}}));
}

// 70 and 71 were born exactly seven days apart: within 7 and 8 days, not
// within 6.
TEST_F(DuplicateSearchTest, DatesExactlyTheWindowApartAreWithinIt)
{
    // The upper limit is inclusive: a distance of 7 fails for 6, equals the window for 7 and lies
    // inside it for 8.
    const std::pair<int, Groups> cases[] = {{6, Groups{}}, {7, Groups{{70, 71}}}, {8, Groups{{70, 71}}}};
    for (const auto& [days, groups] : cases) {
        CDuplicateSearch::Options options;
        options.birthTest = CDuplicateSearch::kDateDays;
        options.birthCount = days;
        // A new search for each case keeps the groups of one window out of the next.
        CDuplicateSearch search(*db);
        search.Search(options);
        EXPECT_EQ(search.Groups(), groups) << days;
    }
}

TEST_F(DuplicateSearchTest, OneIndividualIsComparedWithAllOthers)
{
    CDuplicateSearch::Options options;
    options.individual = 9;
    CDuplicateSearch search(*db);
    EXPECT_EQ(search.Search(options), 1);
    // The chosen individual heads the group although 5 is the lower number. 30 stays out because
    // the sex filter still applies.
    EXPECT_EQ(search.Groups(), (Groups{{9, 5, 12}}));
}

TEST_F(DuplicateSearchTest, NamesWithoutASlashAreComparedWhole)
{
    // These names have no given part to cut off at a slash. If a missing slash gave an empty given
    // name, all three would match; compared whole, only 80 and 82 do, as case is ignored.
    for (const auto& [id, name] : {std::pair{80, "Nobody"}, std::pair{81, "Somebody"}, std::pair{82, "nobody"}}) {
        db->Execute(QStringLiteral("INSERT INTO Individuals (ID, Name) VALUES (?, ?)"), {id, QString::fromUtf8(name)});
        db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], Name) VALUES (?, ?)"), {id, QString::fromUtf8(name)});
    }
    CDuplicateSearch::Options options = CDuplicateSearch::ClearedOptions();
    // The given name is the only test switched on, so 30 joins John in spite of the other sex, and
    // the siblings, the father and son and the century-apart pair come back. 9 stays out because
    // Jon is not John.
    options.givenTest = CDuplicateSearch::kGivenUpToSlash;
    CDuplicateSearch search(*db);
    messages().Script(IDYES);
    search.Search(options);
    EXPECT_EQ(search.Groups(), (Groups{{5, 12, 30}, {40, 41}, {50, 51}, {60, 61}, {70, 71, 72}, {80, 82}}));
}

TEST_F(DuplicateSearchTest, AComparisonOfEveryNameWithEveryOtherOnALargeDatabaseIsAskedFirst)
{
    // One transaction covers the inserts, so that each does not have to commit by itself.
    db->BeginTrans();
    // The rows come on top of those from SetUp, so the number of names is above the limit. They
    // belong to individual 0, who is none of the people.
    for (int i = 0; i < CDuplicateSearch::kLargeNameCount; ++i)
        db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], Name) VALUES (0, 'x')"));
    db->CommitTrans();
    const QStringList before = ListRows();
    messages().Script(IDNO);
    CDuplicateSearch search(*db);
    CDuplicateSearch::Options options;
    // A comparison of the first letters replaces the phonetic one, which leaves the statement no
    // index to join the names by.
    options.surnameTest = CDuplicateSearch::kSurnameStart;
    // Zero is also the result of a search that finds no groups, so wasDeclined is needed to tell a
    // refusal from an empty result.
    EXPECT_EQ(search.Search(options), 0);
    EXPECT_TRUE(search.wasDeclined());
    EXPECT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(ListRows(), before);
    // The phonetic surname test is indexed: no question.
    messages().Clear();
    EXPECT_EQ(search.Search(CDuplicateSearch::Options()), 2);
    EXPECT_TRUE(messages().Messages().isEmpty());
}

TEST_F(DuplicateSearchTest, AnEngineFailureAtAnyWriteLeavesTheOldListAndReportsFailure)
{
    // A failure is a negative result; zero groups would still count as success. Each run makes a
    // search of its own, so nothing is carried over from a failed one.
    ExpectAllOrNothingAtEveryWrite(*db, [&] { return CDuplicateSearch(*db).Search(CDuplicateSearch::Options()) >= 0; },
        QStringLiteral("duplicates"));
}

TEST_F(DuplicateSearchTest, TheStatementTakesTheOptionsAsNumbers)
{
    CDuplicateSearch::Options options;
    options.surnameTest = CDuplicateSearch::kSurnameStart;
    options.surnameChars = 3;
    options.birthTest = CDuplicateSearch::kDateDays;
    options.birthCount = 800;
    // Building the statement needs no database, so its text can be checked directly.
    const QString sql = CDuplicateSearch::BuildSQL(options);
    EXPECT_TRUE(sql.contains(QLatin1String("substr(n1.Surname, 1, 3) = substr(n2.Surname, 1, 3)"))) << sql.toStdString();
    // 800 days hold 2 whole years and 70 days. With two more years the bound is 4 years, wider
    // than the window, and the exact day test then decides on the pairs it lets through.
    EXPECT_TRUE(sql.contains(QLatin1String("< 400009)"))) << sql.toStdString(); // 2 whole years and two more
}

} // namespace

// The query engine on a small family: what each criterion and relation
// selects (the rows, not the SQL text), hostile criteria that must neither
// change the statement nor the database, and the limits.
#include "model/FamilyDbFixture.h"

#include "foundation/Calendars.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "platform/AppServices.h"
#include "platform/db/LikePattern.h"
#include "queries/QueryDoc.h"
#include "queries/QuerySelectionSource.h"
#include "support/WriteFaults.h"

namespace {

// Runs query definitions on a stored family of nine and checks which individuals come back, in
// which order, and which definitions are refused. SetUp stores the family, OneGroup and Link build
// parts of a CQueryDoc, and the fixture's Run executes it, expects success and gives the IDs in
// result order. Tests of refusals call CQueryDoc::Run directly, so that they can look at its error
// text, the emptied ID list and m_strSQL. Born gives the sort date of a whole year, with month and
// day 0.
int Born(int year)
{
    return MakeSortDate(year, 0, 0, DQ_EXACT);
}

// The family:
//   1 John /Smith/ (M, 1820-1890) and 2 Mary /Jones/ (F, 1825-1900), family 10,
//     children 3 William /Smith/ (M, 1850) and 4 Ann /Smith/ (F, 1852)
//   3 and 6 Sarah /Brown/ (F, 1855), family 11, child 5 Thomas /Smith/ (M, 1880)
//   5 and 8, family 12, child 9 Ella /Smith/ (F, 15 June 1925)
//   7 Patrick /O'Brien/ (M, 1900), 8 100% Pure /Test_Name/ (F, 1901)
class QueryEngineTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        AppServices::setActiveDatabase(doc.get());
        // A 0 in to stands for no end date. The IDs do not follow the order by surname and name,
        // so a longer result left in ID order shows up as a failure.
        const struct {
            int id;
            const char* name;
            const char* surname;
            const char* sex;
            int from;
            int to;
        } people[] = {
            {1, "John /Smith/", "Smith", "M", Born(1820), Born(1890)},
            {2, "Mary /Jones/", "Jones", "F", Born(1825), Born(1900)},
            {3, "William /Smith/", "Smith", "M", Born(1850), 0},
            {4, "Ann /Smith/", "Smith", "F", Born(1852), 0},
            {5, "Thomas /Smith/", "Smith", "M", Born(1880), 0},
            {6, "Sarah /Brown/", "Brown", "F", Born(1855), 0},
            {7, "Patrick /O'Brien/", "O'Brien", "M", Born(1900), 0},
            {8, "100% Pure /Test_Name/", "Test_Name", "F", Born(1901), 0},
            {9, "Ella /Smith/", "Smith", "F", MakeSortDate(1925, 6, 15, DQ_EXACT), 0},
        };
        for (const auto& p : people)
            db->Execute(QStringLiteral("INSERT INTO Individuals (ID, Name, Surname, Sex, [From Date], [To Date]) VALUES (?, ?, ?, ?, ?, ?)"),
                {p.id, QString::fromUtf8(p.name), QString::fromUtf8(p.surname), QString::fromUtf8(p.sex), p.from, p.to});
        // The family is stored twice: as father and mother here and as spouse and child links
        // below. A change to it has to be made in all three tables, or relations read from one
        // would disagree with another.
        db->Execute(QStringLiteral("INSERT INTO Families (ID, Father, Mother) VALUES (10, 1, 2), (11, 3, 6), (12, 5, 8)"));
        db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 10), (2, 10), (3, 11), (6, 11), (5, 12), (8, 12)"));
        db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (3, 10), (4, 10), (5, 11), (9, 12)"));
        // Places: 100 England > 101 Yorkshire > 102 Leeds; 200 and 201 are each
        // other's parent (damaged).
        db->Execute(QStringLiteral("INSERT INTO [Place Names] (ID, [Place ID], [Parent ID], Name) VALUES "
                                   "(100, 1, 0, 'England'), (101, 2, 100, 'Yorkshire'), (102, 3, 101, 'Leeds'), "
                                   "(200, 4, 201, 'Loop A'), (201, 5, 200, 'Loop B')"));
        // Events: 3 born in Leeds, 6 born in England, 5 married at Loop A.
        db->Execute(QStringLiteral("INSERT INTO Events (ID, Tag, [Primary], Spouse, Other, [Sort Date], [Date], Place, Text) VALUES "
                                   "(1, 'Birth', 3, 0, 0, ?, NULL, 102, 'born at the mill'), "
                                   "(2, 'Birth', 6, 0, 0, ?, '|E|', 100, 'a 50% share'), "
                                   "(3, 'Marriage', 5, 8, 0, ?, NULL, 200, 'wed'), "
                                   "(4, 'Occupation', 7, 0, 0, 0, NULL, 0, 'it''s \"weaver\"')"),
            {Born(1850), Born(1855), Born(1920)});
        db->Execute(QStringLiteral("INSERT INTO Multimedia (ID, Name, [Media Type]) VALUES (1, 'Site', 4), (2, 'Photo', 1)"));
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], Ref, [Multimedia Ref]) VALUES ('I', 4, 1), ('I', 5, 2)"));
        // The last link is to family 5, and 5 is also the ID of Thomas: a query that passed over
        // the Ref Type would list him as a member.
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], Ref, Ref2) VALUES (7, 'I', 2, 0), (7, 'I', 4, 0), (7, 'F', 5, 0)"));
    }
    void TearDown() override
    {
        // Both settings outlast the test object, so they are undone here: an empty date ends the
        // fixed day that one test sets, and the pointer to doc must not stay behind for the next
        // test.
        SetFixedToday(QDate());
        AppServices::setActiveDatabase(nullptr);
    }

    QList<int> Run(CQueryDoc& query)
    {
        QList<int> ids;
        QString error;
        // EXPECT and not ASSERT, which gtest allows only in functions that return nothing. On
        // failure the error and the statement are printed and the caller still gets the list.
        EXPECT_TRUE(query.Run(ids, error)) << error.toStdString() << "\n" << query.m_strSQL.toStdString();
        return ids;
    }
    // Only group 1 in use.
    CQueryDoc OneGroup()
    {
        CQueryDoc query(doc.get());
        query.m_bGroupUsed = {1, 0, 0, 0};
        query.m_Groups[0].m_nNameType = -1;
        query.m_Groups[0].m_nName2Type = -1;
        return query;
    }
    // Reads as: the people of group are the relation of those of other. Both are indexes from 0,
    // while error messages and the # criteria count groups from 1. So Link(0, kFather, 1) asks
    // that group 1 be the father of group 2. The tests give a list just with kListMember.
    static CQueryLinkSet Link(int group, int relation, int other, bool mustNot = false, int list = 0)
    {
        CQueryLinkSet link;
        link.m_nGroup = group;
        link.m_nRelation = relation;
        link.m_nOtherGroup = other;
        link.m_bNot = mustNot ? 1 : 0;
        link.m_nListID = list;
        return link;
    }
};

// Everyone sorted by surname, name and ID.
const QList<int> kEveryone{6, 2, 7, 4, 9, 1, 5, 3, 8};

TEST_F(QueryEngineTest, JetPatternsMatchAsJetDidWithoutRegardToCase)
{
    // M?ller takes the Ü as one character, though it is two bytes in UTF-8. #1# needs exactly
    // three characters with digits at both ends, so 414 fits and 4142 does not. A [ without its
    // closing bracket stands for itself, and so do % and _, the wildcards of SQL's own LIKE. In
    // a*b*c the second star has to take in YYb before the last c.
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"Smith*", "smithson", true},
        {"*/Smith*", "John /Smith/", true},
        {"*/Smith*", "John Smith", false},
        {"M?ller", "MÜLLER", true},
        {"m?ller", "MÜLLER", true},
        {"müller", "MÜLLER", true},
        {"muller", "müller", false}, // accents count
        {"#1#", "4142", false},
        {"#1#", "414", true},
        {"[a-c]at", "Bat", true},
        {"[!a-c]at", "bat", false},
        {"[!a-c]at", "rat", true},
        {"[*]", "*", true},
        {"[*]", "x", false},
        {"100%", "100% Pure", false},
        {"100%*", "100% Pure", true},
        {"1_0", "100", false},
        {"[", "[", true},
        {"a[b", "a[b", true},
        {"*", "", true},
        {"?", "", false},
        {"a*b*c", "aXXbYYbc", true},
        {"a*b*c", "aXXbYYbd", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JetLikeMatch(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.matches) << c.pattern << " ~ " << c.text;
        // The SQL function has to agree with JetLikeMatch, but it takes the text first and the
        // pattern second.
        EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT JETLIKE(?, ?)"), {QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)}).toInt(),
            c.matches ? 1 : 0)
            << c.pattern << " ~ " << c.text;
    }
    EXPECT_TRUE(db->QueryValue(QStringLiteral("SELECT JETLIKE(NULL, '*')")).isNull());
    // A literal pattern matches its own text only.
    for (const char* text : {"a*b", "[x]", "#1?", "100%_"}) {
        const QString literal = QString::fromUtf8(text);
        EXPECT_TRUE(JetLikeMatch(EscapeJetPattern(literal), literal)) << text;
        EXPECT_FALSE(JetLikeMatch(EscapeJetPattern(literal), literal + QLatin1Char('x'))) << text;
    }
    EXPECT_FALSE(JetLikeMatch(EscapeJetPattern(u"a*b"), u"aXb"));
}

TEST_F(QueryEngineTest, AnEmptyDefinitionListsEveryoneInNameOrder)
{
    CQueryDoc query(doc.get());
    // Brown, Jones and O'Brien come first, then the five Smiths by first name, and Test_Name last.
    // Ann, Ella, John, Thomas and William give 4, 9, 1, 5, 3.
    EXPECT_EQ(Run(query), kEveryone);
    // The result group is an index from 0: 1 means the second group, which the statement calls I2.
    query.m_nResultGroup = 1;
    query.m_bGroupUsed = {0, 1, 0, 0};
    EXPECT_EQ(Run(query), kEveryone);
    EXPECT_TRUE(query.m_strSQL.startsWith(QLatin1String("SELECT DISTINCT I2.ID, I2.Name, I2.Surname FROM Individuals AS I2 ")));
}

TEST_F(QueryEngineTest, EachCriterionSelectsItsIndividuals)
{
    // Ages are counted up to this day, so the age cases hold whenever the test runs. William, born
    // 1850, is just 150, and John of 1820 is found as well although his end date is 1890: that
    // date does not stop the count.
    SetFixedToday(QDate(2000, 6, 1));
    const struct {
        QString CQuerySet::*field;
        // A name value has to fit the start of a part of the name, and ! turns the choice round.
        // With > the stored name is compared from its first letter, so only Thomas and William
        // come after Smith. A year takes in its days: 1925 finds 15 June 1925. The range -1850
        // still includes 1850, while <1825 leaves out Mary of 1825.
        const char* value;
        // The marriage of 1920 selects both partners, 5 and 8. For event dates, * and !* do not
        // follow the sort date: 7 has sort date 0 and a null [Date] and is in the first, while 6
        // has sort date 1855 and the [Date] |E| and is in the second. An event tag has to match
        // whole, so Birt finds no one, but case does not count.
        QList<int> ids;
    } cases[] = {
        {&CQuerySet::m_strName, "Smith", {4, 9, 1, 5, 3}},
        {&CQuerySet::m_strName, "!Smith", {6, 2, 7, 8}},
        {&CQuerySet::m_strName, "john smith", {1}},
        {&CQuerySet::m_strName, "W", {3}},
        {&CQuerySet::m_strName, "\"Ann /Smith/\"", {4}},
        {&CQuerySet::m_strName, ">Smith", {5, 3}},
        {&CQuerySet::m_strSex, "f", {6, 2, 4, 9, 8}},
        {&CQuerySet::m_strSex, "!m", {6, 2, 4, 9, 8}},
        {&CQuerySet::m_strFromDate, "1850-1855", {6, 4, 3}},
        {&CQuerySet::m_strFromDate, "-1850", {2, 1, 3}},
        {&CQuerySet::m_strFromDate, "1900-", {7, 9, 8}},
        {&CQuerySet::m_strFromDate, "<1825", {1}},
        {&CQuerySet::m_strFromDate, "1852", {4}},
        {&CQuerySet::m_strFromDate, "1925", {9}},
        {&CQuerySet::m_strFromDate, "1901-1925", {9, 8}},
        {&CQuerySet::m_strFromDate, "1925-", {9}},
        {&CQuerySet::m_strToDate, "*", {2, 1}},
        // Before a date: only those with a date before it, never those
        // without one.
        {&CQuerySet::m_strToDate, "<1895", {1}},
        {&CQuerySet::m_strToDate, "<=1900", {2, 1}},
        {&CQuerySet::m_strToDate, ">1895", {2}},
        {&CQuerySet::m_strToDate, "<1800", {}},
        {&CQuerySet::m_strToDate, "!*", {6, 7, 4, 9, 5, 3, 8}},
        {&CQuerySet::m_strAge, ">=150", {2, 1, 3}},
        {&CQuerySet::m_strAge, "<80", {9}},
        {&CQuerySet::m_strID, "3", {3}},
        {&CQuerySet::m_strID, "<>3", {6, 2, 7, 4, 9, 1, 5, 8}},
        {&CQuerySet::m_strChildCount, ">=2", {2, 1}},
        {&CQuerySet::m_strFatherCount, "0", {6, 2, 7, 1, 8}},
        {&CQuerySet::m_strEventText, "mill", {3}},
        {&CQuerySet::m_strEventTag, "birth", {6, 3}},
        {&CQuerySet::m_strEventTag, "Birt", {}},
        {&CQuerySet::m_strEventDate, "*", {7, 5, 3, 8}},
        {&CQuerySet::m_strEventDate, "!*", {6}},
        {&CQuerySet::m_strEventDate, "1920", {5, 8}},
        {&CQuerySet::m_strMediaType, "W", {4}},
        {&CQuerySet::m_strMediaType, "i", {5}},
        {&CQuerySet::m_strMediaName, "!*", {6, 2, 7, 9, 1, 3, 8}},
        {&CQuerySet::m_strAnyText, "mill", {3}},
        {&CQuerySet::m_strAnyText, "Jones", {2}},
    };
    for (const auto& c : cases) {
        CQueryDoc query = OneGroup();
        query.m_Groups[0].*c.field = QString::fromUtf8(c.value);
        EXPECT_EQ(Run(query), c.ids) << c.value << "\n" << query.m_strSQL.toStdString();
    }
}

TEST_F(QueryEngineTest, AnEventPlaceSelectsThePlaceAndEveryPlaceBelowItOnEveryRun)
{
    CQueryDoc query = OneGroup();
    // The number is an ID of [Place Names], not a [Place ID]. England is 100, with 101 and 102
    // below it: the event in Leeds gives person 3 and the one in England itself gives person 6.
    query.m_Groups[0].m_nEventPlaceID = 100;
    EXPECT_EQ(Run(query), (QList<int>{6, 3}));
    query.m_Groups[0].m_nEventPlaceID = 101;
    EXPECT_EQ(Run(query), QList<int>{3});
    // Not stale: a place moved under Yorkshire counts at the next run.
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Parent ID] = 101 WHERE ID = 200"));
    // Loop A now lies below Yorkshire, and the marriage there brings in 5 and 8 beside 3.
    EXPECT_EQ(Run(query), (QList<int>{5, 3, 8}));
    // Parents that loop end the walk instead of running on.
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Parent ID] = 201 WHERE ID = 200"));
    query.m_Groups[0].m_nEventPlaceID = 201;
    // From 201 the walk reaches 200 and then 201 again, where it must stop. The marriage at 200 is
    // found on the way.
    EXPECT_EQ(Run(query), (QList<int>{5, 8}));
}

TEST_F(QueryEngineTest, HostileCriteriaAreRefusedOrMatchedLiterallyAndTheDatabaseStaysAsItWas)
{
    const QStringList before = SortedDump(*db);
    const QStringList hostile{
        QStringLiteral("1) OR (1=1"),
        QStringLiteral("5; DELETE FROM Individuals"),
        QStringLiteral("' OR ''='"),
        QStringLiteral("\" OR \"\"=\""),
        QStringLiteral("x' ; DROP TABLE Individuals; --"),
        QStringLiteral("%"),
        QStringLiteral("_"),
        QStringLiteral("["),
        QStringLiteral("#2 OR 1=1"),
        QStringLiteral("<1 OR 1=1"),
        QStringLiteral("=#1) OR (1=1"),
        QStringLiteral("1900) OR (1=1"),
    };
    QString CQuerySet::*textFields[] = {&CQuerySet::m_strName, &CQuerySet::m_strEventText, &CQuerySet::m_strNoteText,
        &CQuerySet::m_strSex, &CQuerySet::m_strAnyText, &CQuerySet::m_strMediaName};
    QString CQuerySet::*numberFields[] = {&CQuerySet::m_strID, &CQuerySet::m_strChildCount, &CQuerySet::m_strAge,
        &CQuerySet::m_strFromDate, &CQuerySet::m_strEventDate, &CQuerySet::m_strMediaType};
    for (const QString& value : hostile) {
        for (auto field : textFields) {
            CQueryDoc query = OneGroup();
            query.m_Groups[0].*field = value;
            QList<int> ids;
            QString error;
            // Both outcomes are allowed: a query that runs must take the value as it stands, and a
            // query that is refused must say why.
            if (query.Run(ids, error)) {
                // Matched as text: nobody has these characters in that column
                // but the % and _ of 8's name and 6's event text; a value
                // compared with "<" selects by order, never everyone.
                if (value.startsWith(QLatin1Char('<')))
                    EXPECT_LT(ids.size(), kEveryone.size()) << value.toStdString();
                else
                    EXPECT_TRUE(ids.isEmpty() || value == QLatin1String("%") || value == QLatin1String("_"))
                        << value.toStdString() << "\n" << query.m_strSQL.toStdString();
            } else {
                EXPECT_FALSE(error.isEmpty());
            }
            // The typed text must not appear in the statement. Single characters are let off, as a
            // character like [ may stand in a statement for its own reasons.
            EXPECT_FALSE(query.m_strSQL.contains(value.trimmed()) && value.size() > 1) << query.m_strSQL.toStdString();
        }
        for (auto field : numberFields) {
            CQueryDoc query = OneGroup();
            query.m_Groups[0].*field = value;
            QList<int> ids;
            QString error;
            const bool ran = query.Run(ids, error);
            if (ran) {
                EXPECT_LT(ids.size(), kEveryone.size()) << value.toStdString() << "\n" << query.m_strSQL.toStdString();
            } else {
                EXPECT_FALSE(error.isEmpty()) << value.toStdString();
            }
        }
    }
    EXPECT_EQ(SortedDump(*db), before);
}

TEST_F(QueryEngineTest, LiteralCharactersOfSqlMatchOnlyThemselves)
{
    // A name value has to fit the start of a name part, but an event text may fit anywhere, which
    // is why % finds no one by name and finds 6 by the text with 50% in it. The ? is still a
    // wildcard and takes the underscore of Test_Name. Outer quotes ask for the whole text; quotes
    // inside them belong to it.
    const struct {
        QString CQuerySet::*field;
        const char* value;
        QList<int> ids;
    } cases[] = {
        {&CQuerySet::m_strName, "100%", {8}},
        {&CQuerySet::m_strName, "/Test_", {8}},
        {&CQuerySet::m_strName, "/Test?Name", {8}},
        {&CQuerySet::m_strName, "%", {}}, // no name part starts with it
        {&CQuerySet::m_strEventText, "%", {6}},
        {&CQuerySet::m_strEventText, "_", {}},
        {&CQuerySet::m_strName, "O'Brien", {7}},
        {&CQuerySet::m_strEventText, "50%", {6}},
        {&CQuerySet::m_strEventText, "\"it's \"weaver\"\"", {7}},
        {&CQuerySet::m_strEventText, "'s \"wea", {7}},
    };
    for (const auto& c : cases) {
        CQueryDoc query = OneGroup();
        query.m_Groups[0].*c.field = QString::fromUtf8(c.value);
        EXPECT_EQ(Run(query), c.ids) << c.value << "\n" << query.m_strSQL.toStdString();
    }
}

TEST_F(QueryEngineTest, ValuesThatAreNoNumberOrDateAreRefusedWithAMessageNamingThem)
{
    // Apart from a comparison sign, a number must fill the whole value: 3 4, >>2 and 1e3 all fail,
    // although 1e3 is a number elsewhere. A # with a group number must not be followed by more
    // text, as in #2 AND x.
    const struct {
        QString CQuerySet::*field;
        const char* value;
    } cases[] = {
        {&CQuerySet::m_strID, "three"},
        {&CQuerySet::m_strID, "3 4"},
        {&CQuerySet::m_strChildCount, ">>2"},
        {&CQuerySet::m_strAge, "1e3"},
        {&CQuerySet::m_strFromDate, "no date at all"},
        {&CQuerySet::m_strMediaType, "Q"},
        {&CQuerySet::m_strEventPlace, "A#2"},
        {&CQuerySet::m_strEventText, "#2 AND x"},
    };
    for (const auto& c : cases) {
        CQueryDoc query = OneGroup();
        query.m_Groups[0].*c.field = QString::fromUtf8(c.value);
        // The 99 shows that a refused run empties the list and does not just leave it as it was.
        QList<int> ids{99};
        QString error;
        EXPECT_FALSE(query.Run(ids, error)) << c.value << "\n" << query.m_strSQL.toStdString();
        EXPECT_TRUE(ids.isEmpty());
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.value))) << error.toStdString();
        EXPECT_TRUE(query.m_strSQL.isEmpty());
    }
}

TEST_F(QueryEngineTest, MoreCriteriaThanOneStatementTakesAreRefusedNotDropped)
{
    CQueryDoc query = OneGroup();
    CQuerySet& group = query.m_Groups[0];
    for (int k = 0; k < 40; ++k) {
        group.m_arrFlagIDs.append(k + 1);
        group.m_arrFlagStates.append(0);
    }
    group.m_arrFlagStates.fill(1);
    db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (3, 1)"));
    QList<int> ids;
    QString error;
    EXPECT_TRUE(query.Run(ids, error)) << error.toStdString(); // 40 is the limit
    group.m_strSex = QStringLiteral("M");
    EXPECT_FALSE(query.Run(ids, error));
    // The sex criterion brings the count to 41, and the message gives the number over the limit:
    // 41 - 40 = 1.
    EXPECT_EQ(query.m_nJoins, 41);
    EXPECT_TRUE(error.contains(QLatin1String("1 criteria more"))) << error.toStdString();
}

TEST_F(QueryEngineTest, RelationsThatMustHoldJoinTheGroups)
{
    using L = CQueryLinkSet;
    // Group 1 is the result and group 2 the named person. Ella's ancestors are 5 and 8, then 3 and
    // 6, then 1 and 2. Ann's sibling is William alone, as she is not her own sibling, while kSame
    // gives Ann herself.
    const struct {
        int relation;
        const char* name; // group 2's name: group 1 is that person's relation
        QList<int> ids;
    } cases[] = {
        {L::kFather, "Thomas", {3}},
        {L::kMother, "Thomas", {6}},
        {L::kParent, "William", {2, 1}},
        {L::kGrandparent, "Thomas", {2, 1}},
        {L::kAncestor, "Ella", {6, 2, 1, 5, 3, 8}},
        {L::kDescendant, "John", {4, 9, 5, 3}},
        {L::kChild, "William", {5}},
        {L::kGrandchild, "Mary", {5}},
        {L::kSpouse, "Sarah", {3}},
        {L::kSibling, "Ann", {3}},
        {L::kSame, "Ann", {4}},
    };
    for (const auto& c : cases) {
        CQueryDoc query(doc.get());
        query.m_bGroupUsed = {1, 1, 0, 0};
        query.m_Groups[1].m_nNameType = -1;
        query.m_Groups[1].m_strName = QString::fromUtf8(c.name);
        query.m_Links.append(Link(0, c.relation, 1));
        EXPECT_EQ(Run(query), c.ids) << c.relation << "\n" << query.m_strSQL.toStdString();
    }
}

TEST_F(QueryEngineTest, TwoAncestorLinksThatMustHoldShareTheirGeneration)
{
    // Ancestors of Ella (group 2) in the generation of an ancestor named
    // John (group 3): John's generation, the third.
    CQueryDoc query(doc.get());
    query.m_bGroupUsed = {1, 1, 1, 0};
    // Ella has Thomas above her, then William, then John, so John stands in the third generation.
    // Both links must use the same number of steps, which leaves 1 and 2 and drops 5, 8, 3 and 6.
    query.m_Groups[1].m_strID = QStringLiteral("9");
    query.m_Groups[2].m_nNameType = -1;
    query.m_Groups[2].m_strName = QStringLiteral("John");
    query.m_Links.append(Link(0, CQueryLinkSet::kAncestor, 1));
    query.m_Links.append(Link(2, CQueryLinkSet::kAncestor, 1));
    EXPECT_EQ(Run(query), (QList<int>{2, 1})) << query.m_strSQL.toStdString();
    // There is one SELECT for each generation, joined by UNION, so the text holds one UNION fewer
    // than generations.
    EXPECT_EQ(query.m_strSQL.count(QLatin1String(" UNION SELECT DISTINCT")), CQueryDoc::kGenerations - 1);
    // Walked from the side with conditions: the descendants of John as the
    // people John is an ancestor of.
    CQueryDoc descendants(doc.get());
    descendants.m_bGroupUsed = {1, 1, 0, 0};
    descendants.m_nResultGroup = 1;
    descendants.m_Groups[0].m_strID = QStringLiteral("1");
    descendants.m_Links.append(Link(0, CQueryLinkSet::kAncestor, 1));
    EXPECT_EQ(Run(descendants), (QList<int>{4, 9, 5, 3})) << descendants.m_strSQL.toStdString();
    EXPECT_TRUE(descendants.m_strSQL.contains(QLatin1String("I2.ID IN (WITH RECURSIVE Kin"))) << descendants.m_strSQL.toStdString();
    // One such link alone is one statement.
    query.m_Links.removeLast();
    // Group 3 has lost its link, so it is switched off too. The answer is then all three
    // generations above Ella.
    query.m_bGroupUsed = {1, 1, 0, 0};
    EXPECT_EQ(Run(query), (QList<int>{6, 2, 1, 5, 3, 8}));
    EXPECT_FALSE(query.m_strSQL.contains(QLatin1String(" UNION SELECT DISTINCT")));
}

TEST_F(QueryEngineTest, RelationsThatMustNotHoldKeepTheOtherGroupsConditionsInTheirSubQuery)
{
    using L = CQueryLinkSet;
    // Each list is everyone less the result of the same relation in the test where it must hold:
    // without Ella's six ancestors 7, 4 and 9 remain, Ella among them. Patrick, who has no
    // relatives stored, stays in each time.
    const struct {
        int relation;
        const char* name;
        QList<int> ids; // everyone who is not that relation of the named person
    } cases[] = {
        {L::kFather, "Thomas", {6, 2, 7, 4, 9, 1, 5, 8}},
        {L::kAncestor, "Ella", {7, 4, 9}},
        {L::kDescendant, "John", {6, 2, 7, 1, 8}},
        {L::kSibling, "Ann", {6, 2, 7, 4, 9, 1, 5, 8}},
        {L::kSame, "Ann", {6, 2, 7, 9, 1, 5, 3, 8}},
    };
    for (const auto& c : cases) {
        CQueryDoc query(doc.get());
        query.m_bGroupUsed = {1, 1, 0, 0};
        query.m_Groups[1].m_nNameType = -1;
        query.m_Groups[1].m_strName = QString::fromUtf8(c.name);
        query.m_Links.append(Link(0, c.relation, 1, true));
        EXPECT_EQ(Run(query), c.ids) << c.relation << "\n" << query.m_strSQL.toStdString();
        EXPECT_FALSE(query.m_strSQL.contains(QLatin1String(" UNION SELECT DISTINCT"))) << c.relation;
    }
}

TEST_F(QueryEngineTest, AGroupThatMustNotBeRelatedComparesOnlyIndividualsWithAnotherGroup)
{
    using L = CQueryLinkSet;
    // People whose father (group 2) does not have a smaller ID: every
    // father here has, so 3, 4, 5 and 9 drop out; no father has a larger one.
    const struct {
        // #1 stands for the same field of group 1. The children 3, 4, 5 and 9 have the fathers 1,
        // 1, 3 and 5, each with the smaller ID. People without a stored father pass either way.
        const char* id;
        QList<int> ids;
    } cases[] = {
        {"<#1", {6, 2, 7, 1, 8}},
        {">#1", kEveryone},
    };
    for (const auto& c : cases) {
        CQueryDoc query(doc.get());
        query.m_bGroupUsed = {1, 1, 0, 0};
        query.m_Groups[1].m_strID = QString::fromUtf8(c.id);
        query.m_Links.append(Link(1, L::kFather, 0, true));
        EXPECT_EQ(Run(query), c.ids) << c.id << "\n" << query.m_strSQL.toStdString();
    }

    // Another group's events, places or other tables are not in the inner
    // group's sub-query, and the inner group is not in the main statement:
    // such criteria are refused by name.
    const struct {
        // The group is an index and counts from 0, but other is the number the message shows and
        // counts from 1.
        int group;
        QString CQuerySet::*field;
        const char* value;
        int other;
    } refused[] = {
        {1, &CQuerySet::m_strEventDate, "<#1", 1},
        {1, &CQuerySet::m_strEventText, "#1", 1},
        {0, &CQuerySet::m_strID, "#2", 2},
        {0, &CQuerySet::m_strEventDate, ">#2", 2},
    };
    for (const auto& c : refused) {
        CQueryDoc query(doc.get());
        query.m_bGroupUsed = {1, 1, 0, 0};
        query.m_Groups[c.group].*c.field = QString::fromUtf8(c.value);
        query.m_Links.append(Link(1, L::kFather, 0, true));
        QList<int> ids{99};
        QString error;
        EXPECT_FALSE(query.Run(ids, error)) << c.value << "\n" << query.m_strSQL.toStdString();
        EXPECT_TRUE(ids.isEmpty());
        // The expected message is built from the same resource string, so the test does not depend
        // on its wording and pins just the value and the two group numbers.
        EXPECT_EQ(error, FormatMessage(ResString(2660), QString::fromUtf8(c.value), c.group + 1, c.other)) << c.value;
        EXPECT_TRUE(query.m_strSQL.isEmpty());
        // The same criterion across a link that must hold is built and runs.
        query.m_Links.first().m_bNot = 0;
        EXPECT_TRUE(query.Run(ids, error)) << c.value << ": " << error.toStdString();
    }
}

TEST_F(QueryEngineTest, ContemporariesListsAndThreeGroups)
{
    CQueryDoc query(doc.get());
    query.m_bGroupUsed = {1, 1, 0, 0};
    query.m_Groups[1].m_strID = QStringLiteral("1"); // John, 1820-1890
    // The group is compared with John's years: Thomas, born 1880, is in, and those born in 1900 or
    // later are out. John counts as his own contemporary, so the negated link drops him too.
    query.m_Links.append(Link(0, CQueryLinkSet::kContemporary, 1));
    EXPECT_EQ(Run(query), (QList<int>{6, 2, 4, 1, 5, 3})) << query.m_strSQL.toStdString();
    query.m_Links.first().m_bNot = 1;
    EXPECT_EQ(Run(query), (QList<int>{7, 9, 8})) << query.m_strSQL.toStdString();

    // List 7 holds individuals 2 and 4, and family 5, which is no one.
    CQueryDoc listed = OneGroup();
    listed.m_Links.append(Link(0, CQueryLinkSet::kListMember, 0, false, 7));
    EXPECT_EQ(Run(listed), (QList<int>{2, 4}));
    listed.m_Links.first().m_bNot = 1;
    EXPECT_EQ(Run(listed), (QList<int>{6, 7, 9, 1, 5, 3, 8}));

    // Three groups: men (1) whose father (2) is a Smith and whose mother (3)
    // was born 1850-1860: Thomas, son of William and Sarah.
    CQueryDoc three(doc.get());
    three.m_bGroupUsed = {1, 1, 1, 0};
    three.m_Groups[0].m_strSex = QStringLiteral("M");
    three.m_Groups[1].m_nNameType = -1;
    three.m_Groups[1].m_strName = QStringLiteral("Smith");
    three.m_Groups[2].m_strFromDate = QStringLiteral("1850-1860");
    // Both links meet in group 1, so father and mother belong to the same child. William has a
    // Smith for a father as well, but his mother was born in 1825.
    three.m_Links.append(Link(1, CQueryLinkSet::kFather, 0));
    three.m_Links.append(Link(2, CQueryLinkSet::kMother, 0));
    EXPECT_EQ(Run(three), QList<int>{5}) << three.m_strSQL.toStdString();
}

TEST_F(QueryEngineTest, OutputRunsSelectPeopleBySavedQueriesAndLists)
{
    CQueryDoc saved = OneGroup();
    saved.m_Groups[0].m_strName = QStringLiteral("Smith");
    const QString path = dir.filePath(QStringLiteral("smiths.tqy"));
    ASSERT_TRUE(saved.OnSaveDocument(path));
    CQuerySelectionSource source;
    QList<int> ids;
    QString error;
    EXPECT_TRUE(source.QueryMembers(*doc, path, ids, error)) << error.toStdString();
    EXPECT_EQ(ids, (QList<int>{4, 9, 1, 5, 3}));
    // A query that cannot run says why, and shows nothing itself.
    saved.m_Groups[0].m_strID = QStringLiteral("one");
    ASSERT_TRUE(saved.OnSaveDocument(path));
    // The same path now holds a different definition, so the source has to go by the file as it is
    // at this call.
    EXPECT_FALSE(source.QueryMembers(*doc, path, ids, error));
    EXPECT_TRUE(error.contains(QLatin1String("\"one\""))) << error.toStdString();
    EXPECT_FALSE(source.QueryMembers(*doc, dir.filePath(QStringLiteral("missing.tqy")), ids, error));
    EXPECT_FALSE(error.isEmpty());
    // Neither the bad value nor the missing file may open a message box; the caller gets the error
    // text instead.
    EXPECT_TRUE(messages().Messages().isEmpty());
    // Lists are the document's.
    db->Execute(QStringLiteral("INSERT INTO Lists (ID, Name, [Ref Type]) VALUES (7, 'Kept', 'I')"));
    ids.clear();
    // SetUp stored only links for list 7, so its row in Lists is added first. The link to family 5
    // stays out of the answer.
    EXPECT_TRUE(source.ListMembers(*doc, 7, ids));
    EXPECT_EQ(ids, (QList<int>{2, 4}));
}

} // namespace

// The members and counts of every kind of list entry of the browser: each
// count equals a count made directly in SQL, and the member set holds
// exactly the rows counted.
#include "database/OpenDocumentFixture.h"

#include "database/BrowserCategories.h"
#include "database/LookupCaches.h"
#include "model/ListsSet.h"

#include <memory>

namespace {

// Seeds a family document with a few rows of many record kinds, then checks what CListsSet reports
// about its lists. SetUp stores the records before the lists that link to them and keeps the id of
// each user list in listOf, so that a test can name a list by its letter. Members opens a member
// set and has Ids read it through; the tests hold the result against GetMemberCount and against
// counts taken with Direct. Some tests change rows halfway, so the order of their statements
// matters.
class ListMemberSetsTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        // The numbers here decide the counts expected below: two objectives have parent 0 and
        // three have parent 1, flag 1 is set on individuals 1 and 3, and the tools' stored lists
        // are -1 with one link and -2 with two. The events give 11 and 20 as their place, the IDs
        // of the place names Zeal and Mill, not of the places.
        const char* const rows[] = {
            "INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (1, 'Ann /Lee/', 'Lee'), (2, 'Bob /Ash/', 'Ash'), "
            "(3, 'Cy /Lee/', 'Lee')",
            "INSERT INTO [Individual Names] ([ID], [Ind ID], [Name]) VALUES (1, 1, 'Ann /Lee/'), (2, 2, 'Bob /Ash/')",
            "INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 2, 1), (2, 0, 3)",
            "INSERT INTO [Places] ([ID], [Level]) VALUES (1, 5), (2, 5), (3, 5)",
            // Place 1 is Zeal, once called Aldham; place 2 is Mill; place 3
            // Beck: by name Beck, Mill, Zeal.
            "INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Name], [Flags], [Sequence], [Name Sort Date]) VALUES "
            "(10, 1, 5, 'Aldham', 0, 1, 120000002), (11, 1, 5, 'Zeal', 1, 2, 0), (20, 2, 5, 'Mill', 1, 1, 0), "
            "(30, 3, 5, 'Beck', 1, 1, 0)",
            "INSERT INTO [Sources] ([ID], [Name]) VALUES (1, 'Register'), (2, 'Census')",
            "INSERT INTO [Citations] ([ID], [Source Ref], [Data Item Code], [Data Item Ref], [Ind Ref]) VALUES "
            "(1, 1, 1, 1, 1), (2, 2, 1, 2, 2)",
            "INSERT INTO [Multimedia] ([ID], [Name]) VALUES (1, 'Photo'), (2, 'Map')",
            "INSERT INTO [Correspondence] ([ID], [Name]) VALUES (1, 'Letter')",
            "INSERT INTO [Researchers] ([ID], [Name], [Surname]) VALUES (1, 'Ann /Lee/', 'Lee'), (2, 'Bob /Ash/', 'Ash')",
            "INSERT INTO [Research] ([ID], [Name], [Type]) VALUES (1, 'Emigration', 4), (2, 'Census', 4)",
            "INSERT INTO [Project Objectives] ([ID], [Name], [Parent ID], [Sequence]) VALUES (1, 'P1', 0, 0), "
            "(2, 'P2', 0, 1), (3, 'O1', 1, 0), (4, 'O2', 1, 1), (5, 'O3', 1, 2)",
            "INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES (1, 'I', 1, 'G', 'b'), "
            "(2, 'I', 2, 'G', 'a')",
            "INSERT INTO [Events] ([ID], [Tag], [Primary], [Place], [Sort Date]) VALUES (1, 'BIRT', 1, 11, 180001012), "
            "(2, 'DEAT', 1, 20, 186001012), (3, 'BIRT', 2, 0, 0)",
            "INSERT INTO [Contacts] ([ID], [Name]) VALUES (1, 'Clerk')",
            "INSERT INTO [Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES (1, 'DNA', 1033, 'DNA tested')",
            "INSERT INTO [Place Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES (1, 'SEEN', 1033, 'Visited')",
            "INSERT INTO [Media Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES (1, 'SCAN', 1033, 'Scanned')",
            "INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (1, 1), (3, 1)",
            "INSERT INTO [Place Flags] ([Place ID], [Flag ID]) VALUES (2, 1)",
            "INSERT INTO [Media Flags] ([Media ID], [Flag ID]) VALUES (1, 1), (2, 1)",
            "INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description]) VALUES "
            "(-1, 'I', 1, 0, 'no birth'), (-2, 'I', 1, 3, NULL), (-2, 'I', 3, 1, NULL)",
        };
        for (const char* sql : rows)
            db->Execute(QString::fromUtf8(sql));
        // A user list of every letter, each holding two of its records
        // (one places list in the order of the names below).
        const struct {
            // Z and X name record 1 twice, so their lists hold two links to the same record. Both
            // links must be counted and both must be listed.
            const char* letter;
            int first;
            int second;
        } lists[] = {
            {"I", 1, 3}, {"F", 1, 2}, {"P", 1, 2}, {"T", 1, 2}, {"S", 1, 2}, {"M", 1, 2}, {"Z", 1, 1}, {"R", 1, 2},
            {"K", 1, 2}, {"J", 1, 3}, {"O", 1, 2}, {"E", 1, 3}, {"Y", 1, 2}, {"N", 1, 2}, {"X", 1, 1},
        };
        int id = 0;
        for (const auto& list : lists) {
            ++id;
            db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (?, ?, ?, 0)"),
                {id, QStringLiteral("List %1").arg(QLatin1String(list.letter)), QLatin1String(list.letter)});
            // ?1 and ?2 are numbered so that both value rows can use them: four bound values make
            // two links of the same list.
            db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (?1, ?2, ?3), (?1, ?2, ?4)"),
                {id, QLatin1String(list.letter), list.first, list.second});
            listOf.insert(QLatin1String(list.letter), id);
        }
        // Flags 1 sets this list apart from the fifteen with Flags 0. Its type is I, so it would
        // raise both the count of all lists and that of the individuals' folder if it were not
        // left out.
        db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (90, 'Hidden', 'I', 1)"));
    }
    // The ids of a member set, from its first row to its end.
    static QList<int> Ids(CIDNameSet* set)
    {
        QList<int> ids;
        // An empty set has no first row to move to.
        if (!set || (set->IsBOF() && set->IsEOF()))
            return ids;
        // Rows are taken in the set's own order and repeated IDs are kept, which lets the callers
        // test sorting and double links.
        for (set->MoveFirst(); !set->IsEOF(); set->MoveNext())
            ids.append(set->m_ID);
        return ids;
    }
    // A code of a built-in entry goes with subtype -1; an id of a list, flag, project or role kind
    // goes with the subtype that says which of these it is. In these tests sort 0 gives the order
    // of the IDs and sort 1 that of the names.
    QList<int> Members(int idOrCode, int subtype, int sort = 0, int* flags = nullptr)
    {
        int own = 0;
        // Declared outside the call so that a set handed over here lives until Ids has read it;
        // the returned list holds plain numbers.
        std::unique_ptr<CIDNameSet> owned;
        CIDNameSet* set = CListsSet::OpenMemberSet(*doc, idOrCode, subtype, flags ? flags : &own, sort, &owned);
        return Ids(set);
    }
    int Direct(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toInt(); }

    QHash<QString, int> listOf;
};

TEST_F(ListMemberSetsTest, TheRecordsOfEachTypeAreCountedAsTheTableHoldsThem)
{
    const struct {
        int code;
        const char* table;
    } types[] = {
        {6, "Individuals"}, {7, "Families"}, {8, "Places"}, {9, "Citations"}, {10, "Sources"}, {11, "Multimedia"},
        {12, "Correspondence"}, {13, "Researchers"}, {14, "Research"}, {16, "Notes"}, {17, "Events"},
    };
    for (const auto& type : types) {
        const int direct = Direct(QStringLiteral("SELECT count(*) FROM [%1]").arg(QLatin1String(type.table)));
        EXPECT_EQ(CListsSet::GetMemberCount(*doc, type.code), direct) << type.table;
        EXPECT_EQ(Members(type.code, -1).size(), direct) << type.table;
    }
    // Objectives: the projects only.
    EXPECT_EQ(CListsSet::GetMemberCount(*doc, 15), 2);
    // Rows 3 to 5 have parent 1 and stay out. Comparing lists fixes the order too, not just the
    // members.
    EXPECT_EQ(Members(15, -1), (QList<int> {1, 2}));
    // Event tags are listed but not counted.
    EXPECT_EQ(CListsSet::GetMemberCount(*doc, 18), 0);
    // SetUp adds no event tags, so the expected number is read from the table instead of being
    // written here.
    EXPECT_EQ(Members(18, -1).size(), Direct(QStringLiteral("SELECT count(*) FROM [Event Tags]")));
}

TEST_F(ListMemberSetsTest, AUserListOfEveryLetterHoldsItsLinks)
{
    for (auto it = listOf.cbegin(); it != listOf.cend(); ++it) {
        const int direct = Direct(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [List Ref] = ?"), {it.value()});
        EXPECT_EQ(CListsSet::GetMemberCount(*doc, it.value(), kSubtypeUserList), direct) << it.key().toStdString();
        const QList<int> ids = Members(it.value(), kSubtypeUserList);
        EXPECT_EQ(ids.size(), direct) << it.key().toStdString();
        QList<int> linked;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Ref] FROM [List Links] WHERE [List Ref] = ? ORDER BY [Ref]"),
                 {it.value()}))
            linked.append(row.value(0).toInt());
        // Sorting makes this a comparison of the members alone, not of their order. Z and X have
        // to give 1, 1 on both sides.
        QList<int> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, linked) << it.key().toStdString();
    }
    EXPECT_TRUE(Members(99, kSubtypeUserList).isEmpty()) << "a list that does not exist";
}

TEST_F(ListMemberSetsTest, PlacesSortByTheirStandardName)
{
    // Zeal's old name Aldham must not bring it first.
    EXPECT_EQ(Members(listOf.value(QStringLiteral("P")), kSubtypeUserList, 1), (QList<int> {2, 1}));
    // Beck joins the two linked places. By standard name the order is then Beck, Mill, Zeal, so 3,
    // 2, 1; with Aldham taken for place 1 it would be 1, 3, 2.
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (?, 'P', 3)"),
        {listOf.value(QStringLiteral("P"))});
    EXPECT_EQ(Members(listOf.value(QStringLiteral("P")), kSubtypeUserList, 1), (QList<int> {3, 2, 1}));
    EXPECT_EQ(Members(listOf.value(QStringLiteral("P")), kSubtypeUserList, 0), (QList<int> {1, 2, 3}));
}

TEST_F(ListMemberSetsTest, FlagsObjectivesAndListsOfListsCountWhatTheyHold)
{
    // The flag asked for is 1 in all three cases, so the subtype alone tells which flag table is
    // meant. The expected counts are 2, 1 and 2.
    const struct {
        int subtype;
        const char* table;
    } flags[] = {{kSubtypeIndividualFlag, "Individual Flags"}, {kSubtypePlaceFlag, "Place Flags"}, {kSubtypeMediaFlag, "Media Flags"}};
    for (const auto& flag : flags) {
        const int direct = Direct(QStringLiteral("SELECT count(*) FROM [%1] WHERE [Flag ID] = 1").arg(QLatin1String(flag.table)));
        EXPECT_EQ(CListsSet::GetMemberCount(*doc, 1, flag.subtype), direct) << flag.table;
        EXPECT_EQ(Members(1, flag.subtype).size(), direct) << flag.table;
    }
    // Here 1 is a project: its objectives 3, 4 and 5 have Sequence 0, 1 and 2. Project 2 has none
    // and must give 0.
    EXPECT_EQ(CListsSet::GetMemberCount(*doc, 1, kSubtypeObjective), 3);
    EXPECT_EQ(Members(1, kSubtypeObjective), (QList<int> {3, 4, 5}));
    EXPECT_EQ(CListsSet::GetMemberCount(*doc, 2, kSubtypeObjective), 0);
    // The lists of lists leave out the lists the program keeps for itself.
    EXPECT_EQ(CListsSet::GetMemberCount(*doc, kCodeLists), 15);
    EXPECT_EQ(Members(kCodeLists, -1).size(), 15);
    // Two lists are of type I, the one made for the letter and the hidden 90, so a count of 1
    // shows that folders leave the hidden one out as well.
    EXPECT_EQ(CListsSet::GetMemberCount(*doc, FolderCode(kKindIndividual)), 1);
    EXPECT_EQ(CListsSet::GetMemberCount(*doc, FolderCode(kKindPlace)), 1);
    // The tools' stored lists.
    int setFlags = 0;
    EXPECT_EQ(CListsSet::GetMemberCount(*doc, kCodeProblems), 1);
    EXPECT_EQ(Members(kCodeProblems, -1, 0, &setFlags), (QList<int> {1}));
    EXPECT_TRUE(setFlags & CListsSet::kMemberSetTwoRows);
    EXPECT_EQ(CListsSet::GetMemberCount(*doc, kCodeDuplicates), 2);
    // The two links of list -2 are 1 with 3 and 3 with 1. The member is the Ref of each link, so
    // both individuals appear.
    EXPECT_EQ(Members(kCodeDuplicates, -1, 0, &setFlags), (QList<int> {1, 3}));
    EXPECT_TRUE(setFlags & CListsSet::kMemberSetNamedBySecond);
}

TEST_F(ListMemberSetsTest, SortOrdersOfFlagsAndAnEmptyToolList)
{
    // Individual 2 is Ash and sorts before both Lees, so the ID order and the name order now
    // differ.
    db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (2, 1)"));
    EXPECT_EQ(Members(1, kSubtypeIndividualFlag, 0), (QList<int> {1, 2, 3}));
    EXPECT_EQ(Members(1, kSubtypeIndividualFlag, 1), (QList<int> {2, 1, 3})) << "by surname, then name";
    EXPECT_EQ(Members(listOf.value(QStringLiteral("I")), kSubtypeUserList, 1), (QList<int> {1, 3}));
    db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [List Ref] = -2"));
    int flags = 0;
    // The bit belongs to the kind of list and not to its rows, so it has to be set even for an
    // empty set.
    EXPECT_TRUE(Members(kCodeDuplicates, -1, 0, &flags).isEmpty());
    EXPECT_TRUE(flags & CListsSet::kMemberSetNamedBySecond);
    EXPECT_EQ(CListsSet::GetMemberCount(*doc, kCodeDuplicates), 0);
}

TEST_F(ListMemberSetsTest, RoleKindsCountTheTagsWhoseFlagsCarryTheBit)
{
    db->Execute(QStringLiteral("DELETE FROM [Event Tags]"));
    // Group A is flag 2, group B flag 4: tags with 6 are in both, 3 in A,
    // 12 in B only.
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Flags], [Flags Reverse], [Directional]) "
                               "VALUES ('AAA', 1033, 'A', 6, 0, 0), ('BBB', 1033, 'B', 3, 0, 0), ('CCC', 1033, 'C', 12, 0, 0), "
                               "('DDD', 1033, 'D', 0, 0, 0)"));
    // The tags were changed in the database, so the lookup tables are loaded again before anything
    // is counted. ASSERT ends the test if that fails, as the counts after it would mean nothing.
    ASSERT_TRUE(doc->ReloadLookupTables());
    for (int kind : {3, 4}) {
        const int flag = RoleKindFlag(kind);
        const int direct = Direct(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE ([Flags] & ?) <> 0"), {flag});
        EXPECT_EQ(CListsSet::GetMemberCount(*doc, kind, kSubtypeRoleKind), direct) << kind;
        EXPECT_EQ(Members(kind, kSubtypeRoleKind).size(), direct) << kind;
    }
    // The loop takes the flag for its expected count from RoleKindFlag. These fixed numbers do not
    // depend on it: AAA and BBB for kind 3, AAA and CCC for kind 4.
    EXPECT_EQ(CListsSet::GetMemberCount(*doc, 3, kSubtypeRoleKind), 2);
    EXPECT_EQ(CListsSet::GetMemberCount(*doc, 4, kSubtypeRoleKind), 2);
}

} // namespace

// The family graph loaded from small databases: nodes, placeholders for
// unknown parents, links, estimates, cancel, the busy guard and refreshes.
#include "database/OpenDocumentFixture.h"

#include "database/DocumentTables.h"
#include "database/FamilyGraph.h"
#include "database/LineageStruct.h"
#include "database/OutputRun.h"
#include "database/SourceFocus.h"
#include "foundation/NameText.h"
#include "model/ChildtoFamSet.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// Fills small databases with plain SQL, loads the family graph from them and compares its nodes
// with the rows. The fixture supplies the short calls for loading and finding nodes, two
// ready-made families, and a second reading of the tables, graphOfTheTables, that goes through
// neither the loader nor its nodes. Later tests change rows, cancel or re-enter a load, or add
// temporary nodes, and check what the graph keeps. Rows must be in place before load, since exec
// writes to the database without telling the graph.
class FamilyGraphTest : public OpenDocumentTest
{
protected:
    void TearDown() override
    {
        // The pump and its interval are set through static calls and outlive a test. Pumps
        // installed by the tests hold references to local variables that are gone by now, so the
        // pump is removed before the base class takes the document down.
        CFamilyGraph::SetPumpInterval(-1);
        AppServices::installPump({});
        OpenDocumentTest::TearDown();
    }
    void exec(const char* sql) { db->Execute(QString::fromUtf8(sql)); }
    CFamilyGraph& graph() { return doc->FamilyGraph(); }
    // ID 0 asks for the whole graph, another ID refreshes one individual; true keeps the progress
    // window away.
    bool load() { return graph().BuildFamilyGraph(0, true); }
    CIndividualNode* person(int id) { return graph().FindIndividual(id); }
    CFamilyNode* family(int id) { return graph().FindFamily(id); }
    // The IDs of a node list (0 for none).
    template <typename List>
    static std::vector<int> ids(const List& nodes)
    {
        // A placeholder with ID 0 and a null pointer look the same here. idTexts below keeps them
        // apart by writing "none" for null.
        std::vector<int> out;
        for (const auto* node : nodes)
            out.push_back(node ? node->m_ID : 0);
        return out;
    }
    QStringList column(const QString& sql, const QVariantList& params = {})
    {
        QStringList out;
        for (const QVariantList& row : db->Query(sql, params))
            out.append(row.value(0).isNull() ? QStringLiteral("null") : row.value(0).toString());
        return out;
    }
    template <typename List>
    static QStringList idTexts(const List& nodes)
    {
        QStringList out;
        for (const auto* node : nodes)
            out.append(node ? QString::number(node->m_ID) : QStringLiteral("none"));
        return out;
    }
    static QString partnerText(const CIndividualNode* node) { return node ? QString::number(node->m_ID) : QStringLiteral("none"); }
    // Every individual and family of the tables as a line: what its node
    // must hold, read from the tables row by row with plain queries. Unknown
    // parents are placeholders numbered as the load numbers them.
    QStringList graphOfTheTables()
    {
        QStringList lines;
        for (const QString& id : column(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"))) {
            const QVariantList row = db->Query(QStringLiteral("SELECT [Sex], rowid FROM [Individuals] WHERE [ID] = ?"), {id}).value(0);
            // The join drops links whose family has no row, and rowid order is the order in which
            // the links were stored. Both are what the loaded node must show.
            const QStringList parents = column(QStringLiteral(
                "SELECT c.[Family Ref] FROM [Child to Family Links] c JOIN [Families] f ON f.[ID] = c.[Family Ref] "
                "WHERE c.[Child Ref] = ? ORDER BY c.rowid"), {id});
            // An undated family sorts by its ID plus 999900000, which puts it after the dated
            // ones: family 11 gets 999900011 and follows family 10 with 182501012. Equal keys fall
            // back to the order of the links.
            const QStringList spouses = column(QStringLiteral(
                "SELECT s.[Family Ref] FROM [Spouse to Family Links] s JOIN [Families] f ON f.[ID] = s.[Family Ref] "
                "WHERE s.[Spouse Ref] = ? ORDER BY CASE WHEN ifnull(f.[Marriage Date], 0) <> 0 THEN f.[Marriage Date] "
                "ELSE f.[ID] + 999900000 END, s.rowid"), {id});
            lines.append(QStringLiteral("I%1 sex %2 row %3 parents %4 spouses %5")
                             .arg(id)
                             .arg(GetGenderIndex(row.value(0).toString(), 2))
                             .arg(row.value(1).toLongLong())
                             .arg(parents.join(u','), spouses.join(u',')));
        }
        // Numbers are handed out as the families are read, so the query below must go by ascending
        // ID. In scatteredFamily the father of 12 takes the first number and the mother of 30 the
        // second.
        int nextUnknown = CFamilyGraph::kFirstUnknownParentId;
        const auto parent = [&](const QVariant& cell) {
            if (cell.isNull())
                return QStringLiteral("none");
            const int id = cell.toInt();
            if (id == -1)
                return QStringLiteral("?%1").arg(nextUnknown++);
            // People are looked up for positive IDs alone. In scatteredFamily the mother -7 of
            // family 7 therefore reads "?-7" although a person -7 is stored, and the loaded mother
            // must be a node without a bookmark to match.
            if (id <= 0)
                return QStringLiteral("?%1").arg(id);
            // A positive ID without a record means no parent at all, not a placeholder, as with
            // mother 999 of family 501.
            return value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [ID] = ?"), {id}).toInt() ? QString::number(id)
                                                                                                         : QStringLiteral("none");
        };
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families] ORDER BY [ID]"))) {
            // Father and mother are worked out in two statements because each call may use up a
            // number. Inside one argument list their order would not be fixed, and two unknown
            // parents could swap numbers.
            const QString father = parent(row.value(1));
            const QString mother = parent(row.value(2));
            const QStringList children = column(QStringLiteral(
                "SELECT c.[Child Ref] FROM [Child to Family Links] c JOIN [Individuals] i ON i.[ID] = c.[Child Ref] "
                "WHERE c.[Family Ref] = ? ORDER BY c.rowid"), {row.value(0)});
            lines.append(QStringLiteral("F%1 father %2 mother %3 children %4")
                             .arg(row.value(0).toString(), father, mother, children.join(u',')));
        }
        return lines;
    }
    // The same lines from the loaded graph, asked by the IDs of the tables.
    QStringList graphAsLoaded()
    {
        QStringList lines;
        for (const QString& id : column(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"))) {
            const CIndividualNode* node = person(id.toInt());
            if (!node) {
                // A missing node becomes a line of its own, so the comparison shows which record
                // is absent instead of stopping at a null pointer.
                lines.append(QStringLiteral("I%1 not found").arg(id));
                continue;
            }
            QStringList parents;
            for (const CParentLink& link : node->m_ParentFamilies)
                parents.append(QString::number(link.family->m_ID));
            lines.append(QStringLiteral("I%1 sex %2 row %3 parents %4 spouses %5")
                             .arg(node->m_ID)
                             .arg(node->m_SexIndex)
                             .arg(node->m_Bookmark)
                             .arg(parents.join(u','), idTexts(node->m_SpouseFamilies).join(u',')));
        }
        const auto parent = [](const CIndividualNode* node) {
            if (!node)
                return QStringLiteral("none");
            // Bookmark 0 tells a placeholder from a person with a row, whatever the ID. The
            // question mark matches the one written by graphOfTheTables.
            return node->m_Bookmark == 0 ? QStringLiteral("?%1").arg(node->m_ID) : QString::number(node->m_ID);
        };
        for (const QString& id : column(QStringLiteral("SELECT [ID] FROM [Families] ORDER BY [ID]"))) {
            const CFamilyNode* node = family(id.toInt());
            if (!node) {
                lines.append(QStringLiteral("F%1 not found").arg(id));
                continue;
            }
            lines.append(QStringLiteral("F%1 father %2 mother %3 children %4")
                             .arg(node->m_ID)
                             .arg(parent(node->m_pFather), parent(node->m_pMother), idTexts(node->m_Children).join(u',')));
        }
        return lines;
    }
    // The IDs the graph finds, in ascending order.
    std::vector<int> foundIds()
    {
        std::vector<int> out;
        graph().ForEachFoundIndividual([&out](CIndividualNode& node) { out.push_back(node.m_ID); });
        // Sorting makes the result independent of the order in which the graph visits its nodes.
        std::sort(out.begin(), out.end());
        return out;
    }
    // People with IDs far apart (one below zero), sexes in every form,
    // unknown parents, a child of two families, links to missing records
    // and to none, and links stored out of the order of their families.
    void scatteredFamily()
    {
        exec("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (-7, 'M'), (1, 'M'), (2, 'F'), (3, 'F'), (5, 'O'), (8, 'U'), "
             "(40, NULL), (41, ''), (1000, 'Male'), (100000, 'F')");
        exec("INSERT INTO [Families] ([ID], [Father], [Mother], [Marriage Date]) VALUES (7, 5, -7, 0), "
             "(10, 1, 2, 182501012), (11, 1, 3, 0), (12, -1, 40, 0), (30, 0, -1, 0), (500, 1000, 100000, 181001012), "
             "(501, 8, 999, NULL), (502, NULL, 41, 0)");
        // Child 8 is linked to 10 and then to 12. Child 77 and family 99 have no records and one
        // link names no child, so none of these three links may appear. Family 10 is left with
        // 1000 and 8, in stored order, not by ID.
        exec("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (1000, 10, 0), (3, 500, 0), "
             "(8, 10, 0), (41, 11, 0), (8, 12, 0), (77, 10, 0), (40, 99, 0), (2, 7, 0), (100000, 30, 0), (5, 501, 0), "
             "(NULL, 30, 0)");
        // Person 1 is linked to 11 before 10, yet the dated family 10 must come first. Family
        // 12345 does not exist.
        exec("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 11), (100000, 500), (1, 10), "
             "(2, 10), (3, 11), (1000, 500), (40, 12), (5, 7), (-7, 7), (8, 501), (41, 502), (1, 12345)");
    }
    // Three people, two families of theirs and a child each.
    void smallFamily()
    {
        // Other tests count on these sizes: five individuals, two families, four child links and
        // five spouse links. The progress total and the moment of the cancel are worked out from
        // them.
        exec("INSERT INTO [Individuals] ([ID], [Sex], [From Date]) VALUES (1, 'M', 180001012), (2, 'F', 180501012), "
             "(3, 'F', 0), (4, 'M', 183001012), (5, 'O', 0)");
        exec("INSERT INTO [Families] ([ID], [Father], [Mother], [Marriage Date], [Flags], [Surety]) VALUES "
             "(10, 1, 2, 182501012, 1, 3), (11, 1, 3, 0, 2, 0)");
        // Link 1 is the complete one, with flag 256. Link 2 has null flags, link 3 names a missing
        // family and link 4 a missing child.
        exec("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags]) VALUES "
             "(1, 4, 10, 256), (2, 5, 11, NULL), (3, 5, 99, 0), (4, 77, 10, 0)");
        exec("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 11), (1, 10), (2, 10), "
             "(3, 11), (4, 12)");
    }
};

TEST_F(FamilyGraphTest, UnknownParentsGetPlaceholdersOfTheirOwn)
{
    exec("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (1, 'M'), (2, 'F')");
    // Father 0 twice, mother -1 twice, a shared unknown father -4, a father
    // who is not in the database, and a null mother.
    exec("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 0, 2), (2, 0, -1), (3, 1, -1), "
         "(4, -4, 2), (5, 555, NULL)");
    ASSERT_TRUE(load());

    struct Case
    {
        // Presence is kept apart from the ID because 0 is a real placeholder ID: family 1 has a
        // father with ID 0, family 5 has no father.
        int family;
        int father; // 0 with hasFather false: none
        bool hasFather;
        int mother;
        bool hasMother;
    } cases[] = {
        {1, 0, true, 2, true},
        {2, 0, true, 0x4A4D4121, true},
        {3, 1, true, 0x4A4D4122, true},
        {4, -4, true, 2, true},
        {5, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const CFamilyNode* f = family(c.family);
        ASSERT_TRUE(f);
        // Presence is asserted first, so that the ID checks below never follow a null pointer.
        ASSERT_EQ(f->m_pFather != nullptr, c.hasFather);
        ASSERT_EQ(f->m_pMother != nullptr, c.hasMother);
        if (c.hasFather) {
            EXPECT_EQ(f->m_pFather->m_ID, c.father);
        }
        if (c.hasMother) {
            EXPECT_EQ(f->m_pMother->m_ID, c.mother);
        }
    }
    // Each placeholder is a node of its own with only its family, of unknown
    // sex; the map holds the last placeholder with ID 0.
    EXPECT_NE(family(1)->m_pFather, family(2)->m_pFather);
    // Families 1 and 2 both have a father with ID 0. The two nodes are separate, but a lookup by
    // ID can return just one of them, and the later one wins.
    EXPECT_EQ(person(0), family(2)->m_pFather);
    EXPECT_EQ(ids(family(1)->m_pFather->m_SpouseFamilies), std::vector<int>({1}));
    EXPECT_EQ(person(0x4A4D4122)->m_SexIndex, CIndividualNode::kSexUnknown);
    EXPECT_EQ(person(0x4A4D4122)->m_Attributes, 0u);
    EXPECT_EQ(person(-4)->m_Bookmark, 0);
    // Two people and five placeholders.
    EXPECT_EQ(graph().IndividualCount(), 7);
    EXPECT_EQ(graph().FamilyCount(), 5);
    EXPECT_TRUE(graph().IsBuilt());
    EXPECT_TRUE(doc->IsGraphBuilt());
}

TEST_F(FamilyGraphTest, NodesCarryTheRowsAndTheirLinks)
{
    smallFamily();
    ASSERT_TRUE(load());

    // Sex, attributes and bookmarks.
    EXPECT_EQ(person(1)->m_SexIndex, 0);
    EXPECT_EQ(person(1)->m_Attributes, CIndividualNode::kMale);
    EXPECT_EQ(person(2)->m_Attributes, CIndividualNode::kFemale);
    EXPECT_EQ(person(5)->m_SexIndex, 3);
    EXPECT_EQ(person(5)->m_Attributes, 0u);
    EXPECT_EQ(person(4)->m_Bookmark, value(QStringLiteral("SELECT rowid FROM [Individuals] WHERE [ID] = 4")).toLongLong());
    EXPECT_EQ(family(11)->m_Bookmark, value(QStringLiteral("SELECT rowid FROM [Families] WHERE [ID] = 11")).toLongLong());

    // Families: stored flags mapped high, surety, sort keys.
    EXPECT_EQ(family(10)->m_Flags, quint32(CFamilyNode::kStoredFlag1));
    EXPECT_EQ(family(11)->m_Flags, quint32(CFamilyNode::kStoredFlag2));
    EXPECT_EQ(family(10)->m_Surety, 3);
    EXPECT_EQ(family(10)->m_SortKey, 182501012);
    // Without a marriage date the key is built from the family ID, here 999900011, so undated
    // families follow dated ones.
    EXPECT_EQ(family(11)->m_SortKey, 11 + 999900000);
    EXPECT_EQ(family(10)->m_Generation, CIndividualNode::kNoGeneration);

    // Children and parent links: the missing family 99 and child 77 are
    // skipped; the family bits reach the link flags; a null flag is 0.
    EXPECT_EQ(ids(family(10)->m_Children), std::vector<int>({4}));
    EXPECT_EQ(ids(family(11)->m_Children), std::vector<int>({5}));
    ASSERT_EQ(person(4)->m_ParentFamilies.size(), 1u);
    EXPECT_EQ(person(4)->m_ParentFamilies[0].family, family(10));
    // 0x100 is the link's own stored 256 and 0x2000 comes from family 10, whose stored flag is 1.
    // Below, person 5 has nothing stored on the link and gets just the 0x4000 that goes with
    // family 11's stored flag 2.
    EXPECT_EQ(person(4)->m_ParentFamilies[0].linkFlags, 0x100u | 0x2000u);
    ASSERT_EQ(person(5)->m_ParentFamilies.size(), 1u);
    EXPECT_EQ(person(5)->m_ParentFamilies[0].linkFlags, 0x4000u);

    // Spouse families by sort key: the dated family before the undated one
    // although its link was read second; the link to missing family 12 is
    // skipped.
    EXPECT_EQ(ids(person(1)->m_SpouseFamilies), std::vector<int>({10, 11}));
    EXPECT_EQ(ids(person(3)->m_SpouseFamilies), std::vector<int>({11}));
    EXPECT_TRUE(person(4)->m_SpouseFamilies.empty());
    EXPECT_EQ(ids(family(10)->m_Children), std::vector<int>({4}));
}

TEST_F(FamilyGraphTest, SpouseFamiliesWithEqualKeysKeepTheOrderOfTheirLinks)
{
    exec("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (1, 'M'), (2, 'F'), (3, 'F'), (4, 'F')");
    exec("INSERT INTO [Families] ([ID], [Father], [Mother], [Marriage Date]) VALUES (20, 1, 2, 190001012), "
         "(21, 1, 3, 190001012), (22, 1, 4, 180001012)");
    // Family 22 is the earliest and comes first. 20 and 21 share a date, and the link to 21 was
    // stored first, so the result is 22, 21, 20; a tie broken by ID or an unstable sort could give
    // 20 before 21.
    exec("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 21), (1, 20), (1, 22)");
    ASSERT_TRUE(load());
    EXPECT_EQ(ids(person(1)->m_SpouseFamilies), std::vector<int>({22, 21, 20}));
}

TEST_F(FamilyGraphTest, APartnerWithParentsIsMarked)
{
    exec("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (1, 'M'), (2, 'F'), (3, 'M'), (4, 'F')");
    exec("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 1, 2), (2, 3, 4)");
    // 1 is a child of family 2 and married to 2: 2's partner has parents.
    exec("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (1, 2, 0)");
    exec("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 1), (2, 1), (3, 2), (4, 2)");
    ASSERT_TRUE(load());
    // The mark sits on the person whose partner has parents, not on the one who has them. Person 1
    // has parents, but his partner 2 has none, so he stays unmarked.
    EXPECT_TRUE(person(2)->HasMarks(CIndividualNode::kPartnerHasParents));
    EXPECT_FALSE(person(1)->HasMarks(CIndividualNode::kPartnerHasParents));
    EXPECT_FALSE(person(3)->HasMarks(CIndividualNode::kPartnerHasParents));
}

TEST_F(FamilyGraphTest, LifeDatesAndTheLivingTest)
{
    // Set before the load, because the load works out the end dates and the living flag. Someone
    // born in 1800 is beyond the 100 years and counts as dead unless flagged.
    options.LivingYears = 100;
    exec("INSERT INTO [Flag Names] ([Flag ID], [Tag], [Ref Type], [Language], [Name]) VALUES (7, 'LIVING', 'I', 0, 'Living')");
    exec("INSERT INTO [Individuals] ([ID], [From Date], [To Date]) VALUES "
         "(1, 180001012, NULL), (2, 180001012, 186005052), (3, 201001012, 0), (4, 180001012, 0), (5, NULL, NULL)");
    // Person 4 has the same birth date as person 1, so the flag alone makes the difference between
    // living and an estimated death.
    exec("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (4, 7)");
    ASSERT_TRUE(load());
    struct Case
    {
        int id;
        int from;
        int to;
        quint32 dateFlags;
    } cases[] = {
        {1, 180001012, 187001014, 0},          // long dead without a death date: birth + 70, estimated
        {2, 180001012, 186005052, 0},          // a recorded death
        {3, 201001012, 0, CIndividualNode::kLiving},
        {4, 180001012, 0, CIndividualNode::kLiving}, // flagged living
        {5, 0, 0, CIndividualNode::kLiving},   // no dates at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(person(c.id));
        EXPECT_EQ(person(c.id)->m_FromKey, c.from);
        EXPECT_EQ(person(c.id)->m_ToKey, c.to);
        EXPECT_EQ(person(c.id)->m_DateFlags, c.dateFlags);
    }
}

TEST_F(FamilyGraphTest, LinkSuretiesCountOnlyWhenCited)
{
    exec("INSERT INTO [Individuals] ([ID]) VALUES (1), (2), (3)");
    exec("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 0, 0)");
    // Nibbles: link 0x3, father 0x4, mother 0x1.
    exec("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags], [Surety]) VALUES "
         "(1, 1, 1, 0, 0x143), (2, 2, 1, 0, 0x143), (3, 3, 1, 0, 0x143)");
    // Link 1: all three cited; link 2: only the link itself; link 3: none.
    exec("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref]) VALUES (6, 1), (7, 1), (8, 1), (6, 2)");
    ASSERT_TRUE(load());
    struct Case
    {
        int child;
        int father;
        int mother;
    } cases[] = {{1, 4, 3}, {2, 3, 3}, {3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        ASSERT_EQ(person(c.child)->m_ParentFamilies.size(), 1u);
        EXPECT_EQ(person(c.child)->m_ParentFamilies[0].fatherSurety, c.father);
        EXPECT_EQ(person(c.child)->m_ParentFamilies[0].motherSurety, c.mother);
    }
}

TEST_F(FamilyGraphTest, BirthEstimates)
{
    // 1 x 2 have children 3 (undated) and 4 (born 1850); 5 died in 1900;
    // 6 is the son of 7 (born 1800) and 8 (born 1805); 9 is the daughter of
    // 10, who has no date, and 11 (born 1810); 12 x 13 have neither dates
    // nor children; 14 is married to 15 (born 1900).
    exec("INSERT INTO [Individuals] ([ID], [Sex], [From Date], [To Date]) VALUES (1, 'M', 0, 0), (2, 'F', 0, 0), "
         "(3, 'M', 0, 0), (4, 'F', 185001012, 0), (5, 'M', 0, 190001012), (6, 'M', 0, 0), (7, 'M', 180001012, 0), "
         "(8, 'F', 180501012, 0), (9, 'F', 0, 0), (10, 'M', 0, 0), (11, 'F', 181001012, 0), (12, 'M', 0, 0), "
         "(13, 'F', 0, 0), (14, 'M', 0, 0), (15, 'F', 190001012, 0)");
    exec("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 1, 2), (2, 7, 8), (3, 10, 11), (4, 12, 13), "
         "(5, 14, 15)");
    exec("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (3, 1, 0), (4, 1, 0), "
         "(6, 2, 0), (9, 3, 0)");
    exec("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 1), (2, 1), (7, 2), (8, 2), "
         "(10, 3), (11, 3), (12, 4), (13, 4), (14, 5), (15, 5)");
    ASSERT_TRUE(load());
    struct Case
    {
        int id;
        int expected;
        bool estimated;
    } cases[] = {
        {4, 185001012, false},                    // has a key
        {5, 183001014, true},                     // death - 70 years
        {2, 185001012 - 12 * 200000, true},       // the mother, by her second child (11 + 1 gaps)
        {1, 184801014 - 13 * 200000, true},       // the father, by his first child, now estimated from her
        {6, 182601014, true},                     // his father's birth + 26
        {9, 183201014, true},                     // her mother's birth + 22 (the father has none)
        {12, 0, false},                           // nothing to go by
        {14, 189601014, true},                    // his wife's key - 4 years
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CIndividualNode* node = person(c.id);
        ASSERT_TRUE(node);
        // An estimated key ends in 4. 185001012 - 2400000 is 182601012, which becomes 182601014; a
        // recorded key stays as it is.
        const int expected = c.estimated ? c.expected / 10 * 10 + 4 : c.expected;
        EXPECT_EQ(graph().EstimateBirthKey(node, true), expected);
        // The result is also kept in the node, together with the flag that marks it as estimated.
        EXPECT_EQ(node->m_FromKey, expected);
        // The walk marks the nodes it is passing through. A mark left behind would make a later
        // estimate take the node for part of a loop.
        EXPECT_EQ(node->HasMarks(CIndividualNode::kOnPath), false);
        EXPECT_EQ((node->m_DateFlags & CIndividualNode::kFromEstimated) != 0, c.estimated);
    }
    EXPECT_EQ(graph().EstimateBirthKey(nullptr, true), 0);
}

TEST_F(FamilyGraphTest, AnEstimateThroughALoopEnds)
{
    // 1 is recorded as the father of 2 and 2 as the father of 1.
    exec("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (1, 'M'), (2, 'M')");
    exec("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 1, -1), (2, 2, -1)");
    exec("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (2, 1, 0), (1, 2, 0)");
    exec("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 1), (2, 2)");
    ASSERT_TRUE(load());
    // Neither man has a date, so the search runs from one to the other and back. It must stop on
    // meeting a node already on its path and answer 0, with both marks taken off again.
    EXPECT_EQ(graph().EstimateBirthKey(person(1), true), 0);
    EXPECT_FALSE(person(1)->OnPath());
    EXPECT_FALSE(person(2)->OnPath());
}

TEST_F(FamilyGraphTest, ADeepLineIsEstimatedWithoutOverflowingTheStack)
{
    // Twenty thousand generations of fathers; only the last son has a date.
    constexpr int kDepth = 20000;
    db->BeginTrans();
    // Person i has ID i, and only number 20000 gets a date. Family i has person i as father and
    // person i + 1 as child, so the line is one unbroken chain.
    db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO [Individuals] ([ID], [Sex], [From Date]) "
                               "SELECT i, 'M', CASE WHEN i = %1 THEN 190001012 ELSE 0 END FROM n")
                    .arg(kDepth));
    db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) SELECT [ID], [ID], -1 FROM "
                               "[Individuals] WHERE [ID] < %1")
                    .arg(kDepth));
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
                               "SELECT [ID] + 1, [ID], 0 FROM [Families]"));
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) "
                               "SELECT [ID], [ID] FROM [Families]"));
    db->CommitTrans();
    ASSERT_TRUE(load());
    // The top of the line lies before the year -9999: no estimate there.
    EXPECT_EQ(graph().EstimateBirthKey(person(1), true), 0);
    // The walk went down to the dated son; his ancestors close to him got
    // theirs on the way back up.
    EXPECT_EQ(person(kDepth - 1)->m_FromKey, 187401014);
    // Ten generations are 260 years, so the key is 164001014; the + 2 turns the last digit from 2
    // into the 4 of an estimate. Going on at this pace, the line passes the year -9999 after some
    // 457 generations.
    EXPECT_EQ(person(kDepth - 10)->m_FromKey, 190001012 - 10 * 2600000 + 2);
    // Half way up no estimate is possible, but the path mark must still have been taken off.
    EXPECT_FALSE(person(kDepth / 2)->OnPath());
}

TEST_F(FamilyGraphTest, CancellingLeavesTheGraphUnbuiltAndTheNextRequestLoadsAll)
{
    smallFamily();
    // Interval 0 makes the load pump at each record, which lets the test count pumps to a chosen
    // row.
    CFamilyGraph::SetPumpInterval(0);
    // 5 individuals and 2 families pump 7 times; the third child link cancels.
    AppServices::cancelAfterPumps(9);
    EXPECT_FALSE(load());
    EXPECT_FALSE(graph().IsBuilt());
    // The cancel is switched off and the progress window closed before the retry, so that nothing
    // of the cancelled run stops the second load.
    AppServices::cancelAfterPumps(-1);
    AppServices::progress().Close();
    ASSERT_TRUE(load());
    EXPECT_TRUE(graph().IsBuilt());
    // Child 4 had already been linked when the load was cancelled. Finding it once shows that the
    // second load started from nothing instead of adding to the half-built graph.
    EXPECT_EQ(ids(family(10)->m_Children), std::vector<int>({4}));
    EXPECT_EQ(ids(person(1)->m_SpouseFamilies), std::vector<int>({10, 11}));
}

TEST_F(FamilyGraphTest, ProgressIsShownAndClosedUnlessSilent)
{
    smallFamily();
    CFamilyGraph::SetPumpInterval(0);
    int shownWhilePumping = 0;
    AppServices::installPump([&] {
        shownWhilePumping += AppServices::progress().State().visible ? 1 : 0;
        return 0;
    });
    ASSERT_TRUE(graph().BuildFamilyGraph(0, false));
    EXPECT_GT(shownWhilePumping, 0);
    EXPECT_FALSE(AppServices::progress().State().visible);
    // The total is the number of rows in the four tables: individuals, families, child links and
    // spouse links. Rows that are skipped for a missing partner record count too.
    EXPECT_EQ(AppServices::progress().State().upper, 5 + 2 + 4 + 5);
}

TEST_F(FamilyGraphTest, ALoadIsNotReenteredThroughThePump)
{
    smallFamily();
    CFamilyGraph::SetPumpInterval(0);
    int refused = 0;
    bool changed = false;
    AppServices::installPump([&] {
        // This call comes from inside the running load and must return false. A nested load would
        // fill the same stores that the outer one is working on.
        refused += graph().BuildFamilyGraph(0, true) ? 0 : 1;
        graph().FreeFamilyGraph(true); // must not pull the stores from under the load
        if (changed) {
            doc->InvalidateCaches(CTamrixDoc::kInvalidateGraph);
        }
        return 0;
    });
    ASSERT_TRUE(load());
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(graph().IsBuilt());
    EXPECT_EQ(ids(person(1)->m_SpouseFamilies), std::vector<int>({10, 11}));

    // A change saved while the load pumps: this caller gets the graph, the
    // next request loads again.
    changed = true;
    // The graph is already built, so the built state is cleared to make the next call load again
    // and reach the pump.
    graph().ClearGraphBuilt();
    ASSERT_TRUE(load());
    // The caller got true and has a usable graph, but its rows may predate the change. Leaving the
    // graph marked as not built is what makes the next request read the tables again.
    EXPECT_FALSE(graph().IsBuilt());
}

TEST_F(FamilyGraphTest, RefreshingNewIndividualsGivesEachItsOwnNode)
{
    smallFamily();
    ASSERT_TRUE(load());
    exec("INSERT INTO [Individuals] ([ID], [Sex], [From Date]) VALUES (40, 'F', 190001012), (41, 'M', 191001012)");
    // These IDs were unknown at the load, so the refresh has to make new nodes for them. The
    // values are compared on both, to catch a second refresh that overwrites the first node.
    EXPECT_TRUE(graph().BuildFamilyGraph(40, true));
    EXPECT_TRUE(graph().BuildFamilyGraph(41, true));
    ASSERT_TRUE(person(40));
    ASSERT_TRUE(person(41));
    EXPECT_NE(person(40), person(41));
    EXPECT_EQ(person(40)->m_ID, 40);
    EXPECT_EQ(person(40)->m_SexIndex, 1);
    EXPECT_EQ(person(40)->m_FromKey, 190001012);
    EXPECT_EQ(person(41)->m_ID, 41);
    EXPECT_EQ(person(41)->m_FromKey, 191001012);
    // An ID without a row changes nothing.
    EXPECT_TRUE(graph().BuildFamilyGraph(42, true));
    EXPECT_FALSE(person(42));

    // A known individual keeps its node and links and takes the new values.
    CIndividualNode* father = person(1);
    exec("UPDATE [Individuals] SET [Sex] = 'U', [From Date] = 179001012 WHERE [ID] = 1");
    EXPECT_TRUE(graph().BuildFamilyGraph(1, true));
    // The node must stay at its address, since families and links point to it. Its spouse families
    // are compared as well, because a refresh of the row must not drop them.
    EXPECT_EQ(person(1), father);
    EXPECT_EQ(father->m_SexIndex, 2);
    EXPECT_EQ(father->m_FromKey, 179001012);
    EXPECT_EQ(ids(father->m_SpouseFamilies), std::vector<int>({10, 11}));
}

TEST_F(FamilyGraphTest, TheChangeTrackingRefreshesNodes)
{
    exec("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (5, 'M'), (6, 'F'), (7, 'F')");
    exec("INSERT INTO [Families] ([ID], [Father], [Mother], [Marriage Date]) VALUES (1, 5, 6, 0), (2, 5, 7, 185001012)");
    exec("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (5, 1), (5, 2), (6, 1), (7, 2)");
    ASSERT_TRUE(load());
    // Family 1 is undated and has the key 999900001, so it starts behind family 2 of 1850.
    ASSERT_EQ(ids(person(5)->m_SpouseFamilies), std::vector<int>({2, 1}));
    exec("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Sort Date], [Date]) VALUES "
         "(1, 'MARR', 5, 6, 0, 184007042, '4 Jul 1840'), (2, 'BIRT', 0, 0, 7, 182000002, '1820')");
    // The events were written with plain SQL, so the test queues the refreshes itself.
    // UpdateIndividualSummaries then works them off and passes the new dates to the nodes.
    doc->QueueMarriageDateRefresh(1);
    doc->QueueSummaryRefresh(7);
    doc->UpdateIndividualSummaries(0);
    EXPECT_EQ(family(1)->m_SortKey, 184007042);
    // With 1840 family 1 now precedes family 2, so a new key must also re-sort the spouse families
    // of the partners.
    EXPECT_EQ(ids(person(5)->m_SpouseFamilies), std::vector<int>({1, 2}));
    EXPECT_EQ(person(7)->m_FromKey, 182000002);
}

TEST_F(FamilyGraphTest, FreeingWalkMadeNodesRestoresTheLinks)
{
    smallFamily();
    ASSERT_TRUE(load());
    int key = 0;
    CIndividualNode* made = graph().NewWalkIndividual(&key);
    CFamilyNode* walkFamily = graph().NewWalkFamily();
    // Individuals and families count down separately, so both start at -1.
    EXPECT_EQ(key, -1);
    EXPECT_EQ(walkFamily->m_ID, -1);
    walkFamily->m_pFather = made;
    walkFamily->m_Children.push_back(person(4));
    // Person 4 now has two parent links, one of them into a temporary family. Freeing must take
    // out that link, or it would point to a deleted node.
    person(4)->m_ParentFamilies.push_back({walkFamily, 0x100, 5, 5});
    EXPECT_EQ(person(-1), made);
    EXPECT_EQ(family(-1), walkFamily);

    // False removes just the nodes made for a walk; the loaded graph stays built. The pointers
    // made and walkFamily must not be followed after this.
    graph().FreeFamilyGraph(false);
    EXPECT_FALSE(person(-1));
    EXPECT_FALSE(family(-1));
    ASSERT_EQ(person(4)->m_ParentFamilies.size(), 1u);
    EXPECT_EQ(person(4)->m_ParentFamilies[0].family, family(10));
    EXPECT_TRUE(graph().IsBuilt());
    // The counters start again.
    graph().NewWalkIndividual(&key);
    EXPECT_EQ(key, -1);

    // True empties the whole graph, loaded nodes included, and the next request has to load again.
    graph().FreeFamilyGraph(true);
    EXPECT_FALSE(graph().IsBuilt());
    EXPECT_FALSE(person(1));
    EXPECT_EQ(graph().IndividualCount(), 0);
}

TEST_F(FamilyGraphTest, WalkCountersSkipUnknownParentIdsInUse)
{
    exec("INSERT INTO [Individuals] ([ID]) VALUES (1)");
    exec("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, -2, -3)");
    ASSERT_TRUE(load());
    CIndividualNode* unknownFather = person(-2);
    ASSERT_TRUE(unknownFather);
    int first = 0, second = 0;
    graph().NewWalkIndividual(&first);
    graph().NewWalkIndividual(&second);
    EXPECT_EQ(first, -1);
    // The counter goes -1, -2, -3, -4, and -2 and -3 belong to the unknown parents of family 1.
    // Reusing them would hide those placeholders from a lookup by ID.
    EXPECT_EQ(second, -4);
    graph().FreeFamilyGraph(false);
    // Unknown parents have negative IDs like walk nodes but belong to the loaded graph, so freeing
    // the walk nodes must leave them alone.
    EXPECT_EQ(person(-2), unknownFather);
    EXPECT_TRUE(person(-3));
}

TEST_F(FamilyGraphTest, MarkHelpers)
{
    smallFamily();
    ASSERT_TRUE(load());
    family(10)->SetFlags(0x100);
    person(3)->m_WalkMarks |= 0x100;
    // Nodes that carry 0x100 also get 0x4. Families keep these bits in m_Flags and individuals in
    // m_WalkMarks, and the one call covers both.
    graph().AddMarksWhere(0x100, 0x4);
    EXPECT_EQ(family(10)->m_Flags & 0x4, 0x4u);
    EXPECT_EQ(family(11)->m_Flags & 0x4, 0u);
    EXPECT_EQ(person(3)->m_WalkMarks & 0x4, 0x4u);
    EXPECT_EQ(person(2)->m_WalkMarks & 0x4, 0u);
    EXPECT_EQ(graph().CountMarkedFamilies(0x4), 1);
    // One matching bit is enough to be counted: family 10 has the first flag and family 11 the
    // second, and neither has both.
    EXPECT_EQ(graph().CountMarkedFamilies(CFamilyNode::kStoredFlag1 | CFamilyNode::kStoredFlag2), 2);
    graph().ClearMarks(0x104);
    EXPECT_EQ(graph().CountMarkedFamilies(0x104), 0);
    EXPECT_EQ(person(3)->m_WalkMarks, 0u);
    // Clearing takes away the given bits alone, so the flag that came from the database survives.
    EXPECT_EQ(family(10)->m_Flags, quint32(CFamilyNode::kStoredFlag1));
}

TEST_F(FamilyGraphTest, TheSourceFocusLoadsOnlyWhatItCollected)
{
    smallFamily();
    doc->SourceFocus().SetSource(3);
    doc->AddToSelection(10, 12, 0);
    // Code 6 with reference 1 is child link 1, which joins child 4 to family 10. That is how
    // person 4 gets into the graph although no call here names that ID.
    doc->AddToSelection(1, 6, 0);
    doc->AddToSelection(1, 3, 1); // a name of 1 collects 1
    doc->AddToSelection(2, 3, 2);
    // Person 3 is named too, but with 4 as the last argument, and must stay out of the graph.
    doc->AddToSelection(3, 3, 4);
    ASSERT_TRUE(load());
    EXPECT_TRUE(person(1));
    EXPECT_TRUE(person(2));
    EXPECT_TRUE(person(4));
    EXPECT_FALSE(person(3));
    EXPECT_TRUE(family(10));
    EXPECT_FALSE(family(11));
    EXPECT_EQ(ids(family(10)->m_Children), std::vector<int>({4}));
    // Source 0 ends the restriction to collected records.
    doc->SourceFocus().SetSource(0);
}

TEST_F(FamilyGraphTest, ClosingTheDocumentEmptiesTheGraph)
{
    smallFamily();
    ASSERT_TRUE(load());
    doc->OnCloseDocument();
    // The document object still exists after closing, so its graph can be asked. It must be empty,
    // and a load without an open database must return false.
    EXPECT_EQ(graph().IndividualCount(), 0);
    EXPECT_FALSE(graph().IsBuilt());
    EXPECT_FALSE(graph().BuildFamilyGraph(0, true));
}

TEST_F(FamilyGraphTest, TheLoadedGraphHoldsEveryRowAndLinkOfTheTables)
{
    scatteredFamily();
    ASSERT_TRUE(load());
    // Read after the load and by queries of its own, so a mistake in the loader cannot appear on
    // both sides.
    const QStringList expected = graphOfTheTables();
    EXPECT_EQ(graphAsLoaded(), expected) << graphAsLoaded().join(u'\n').toStdString();
    // Spot checks that the expected lines say what they should.
    EXPECT_TRUE(expected.contains(QStringLiteral("I1 sex 0 row 1 parents  spouses 10,11")));
    EXPECT_TRUE(expected.contains(QStringLiteral("I8 sex 2 row 8 parents 10,12 spouses 501")));
    EXPECT_TRUE(expected.contains(QStringLiteral("F10 father 1 mother 2 children 1000,8")));
    EXPECT_TRUE(expected.contains(QStringLiteral("F30 father ?0 mother ?%1 children 100000").arg(CFamilyGraph::kFirstUnknownParentId + 1)));

    // The graph finds the rows and the placeholders and nothing else.
    EXPECT_EQ(foundIds(), std::vector<int>({-7, 0, 1, 2, 3, 5, 8, 40, 41, 1000, 100000, CFamilyGraph::kFirstUnknownParentId,
                              CFamilyGraph::kFirstUnknownParentId + 1}));
    // Mostly neighbours of stored IDs and numbers in the gaps between them, where a lookup that
    // takes the nearest entry would go wrong. 999 is named as a mother and, below, 12345 by a
    // spouse link, but neither has a row.
    for (const int absent : {-8, -6, 4, 6, 9, 39, 42, 999, 1001, 99999, 100001}) {
        SCOPED_TRACE(absent);
        EXPECT_FALSE(person(absent));
    }
    for (const int absent : {-1, 6, 8, 9, 13, 29, 31, 499, 503, 12345}) {
        SCOPED_TRACE(absent);
        EXPECT_FALSE(family(absent));
    }
}

TEST_F(FamilyGraphTest, RecordsChangedAfterALoadShowInTheNextRunsGraph)
{
    scatteredFamily();
    CLineageStruct lineage;
    COutputRun& run = graph().Run();
    // Collecting a selection loads the graph if it is not built, so this run and the one further
    // down go the way of a real output.
    ASSERT_TRUE(run.CollectSelection(&lineage, false, false, 0, true));
    ASSERT_EQ(graphAsLoaded(), graphOfTheTables());
    const QStringList before = graphOfTheTables();

    // Saved as the windows save them: a new person, his link to a family,
    // a deleted person with her links, and a family given another mother.
    CIndividualsSet& people = *doc->Tables().m_pIndividualsSet;
    people.AddNew();
    people.m_Name = QStringLiteral("New /Person/");
    people.m_Sex = QStringLiteral("F");
    people.Update();
    // The ID is known only after Update has stored the row. It must lie above the highest existing
    // one, so that it is certainly a new person.
    const int added = people.m_ID;
    ASSERT_GT(added, 100000);
    CChildtoFamSet& links = *doc->Tables().m_pChildtoFamSet;
    links.AddNew();
    links.m_ChildRef = added;
    links.m_FamilyRef = 11;
    links.Update();
    ASSERT_GT(people.DeleteWithLinks(8, 0), 0);
    CFamSet& families = *doc->Tables().m_pFamSet;
    // The record must be found before Edit, which changes the row the set stands on.
    ASSERT_TRUE(families.FindByID(500));
    families.Edit();
    families.m_Mother = 2;
    families.Update();
    // Saving through these record sets is enough to mark the graph as out of date; the test does
    // not invalidate it by hand.
    EXPECT_FALSE(graph().IsBuilt());

    ASSERT_TRUE(run.CollectSelection(&lineage, false, false, 0, true));
    EXPECT_TRUE(graph().IsBuilt());
    const QStringList after = graphOfTheTables();
    // Guards the comparison below: if the saves had changed nothing, a stale graph would match the
    // tables too.
    EXPECT_NE(after, before);
    EXPECT_EQ(graphAsLoaded(), after) << graphAsLoaded().join(u'\n').toStdString();
    EXPECT_FALSE(person(8));
    ASSERT_TRUE(person(added));
    EXPECT_EQ(person(added)->m_SexIndex, CIndividualNode::kSexFemale);
    // The new child was linked last and so follows 41. Family 10 loses 8, deleted above with its
    // links, and keeps 1000.
    EXPECT_EQ(idTexts(family(11)->m_Children), QStringList({QStringLiteral("41"), QString::number(added)}));
    EXPECT_EQ(idTexts(family(10)->m_Children), QStringList({QStringLiteral("1000")}));
    EXPECT_EQ(family(500)->m_pMother, person(2));
}

} // namespace

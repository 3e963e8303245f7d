// Output runs on a three-generation family whose great-grandparents are
// reached twice (the start person's parents are cousins), on a loop and on
// a very deep line: marks, output sets, generations and Ahnentafel numbers.
#include "database/OpenDocumentFixture.h"

#include "database/BrowserCategories.h"
#include "database/FamilyGraph.h"
#include "database/LineageStruct.h"
#include "database/LookupCaches.h"
#include "database/OutputRun.h"
#include "model/MemorySet.h"
#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"
#include "model/RecordTypes.h"

#include <algorithm>
#include <vector>

namespace {

using Node = CIndividualNode;
using Family = CFamilyNode;

// Runs the output run of an open document over small families written straight into the database.
// Rows go in by SQL first, then CollectSelection starts a run on the lineage, and the walks that
// follow mark people and families, fill the output set and number generations. The checks read
// those results back from the graph nodes, the run and its lists. Lineage options have to be set
// before the run starts. Starting again resets marks and the output set, which lets one test run
// several cases on the same rows.
class OutputRunTest : public OpenDocumentTest
{
protected:
    void exec(const QString& sql) { db->Execute(sql); }
    // 1 x 2 (family 101) have 3 and 4; 3 x 5 (102) have 7; 4 x 6 (103)
    // have 8; the cousins 7 x 8 (104) have 9. Births: 1800, 1802, 1830,
    // 1831, 1832, 1833, 1860, 1862, 1890.
    void cousinMarriage()
    {
        // The date keys begin with the four-digit year, so comparing them as plain integers orders
        // people by birth year: 183001012 for Cain lies below 183101012 for Ada. The ancestor walk
        // with a date limit relies on that.
        exec(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex], [From Date]) VALUES "
                            "(1, 'Adam /Stone/', 'Stone', 'M', 180001012), (2, 'Eve /Hill/', 'Hill', 'F', 180201012), "
                            "(3, 'Cain /Stone/', 'Stone', 'M', 183001012), (4, 'Ada /Stone/', 'Stone', 'F', 183101012), "
                            "(5, 'Mia /Lake/', 'Lake', 'F', 183201012), (6, 'Tom /Wood/', 'Wood', 'M', 183301012), "
                            "(7, 'Enoch /Stone/', 'Stone', 'M', 186001012), (8, 'Zoe /Wood/', 'Wood', 'F', 186201012), "
                            "(9, 'Seth /Stone/', 'Stone', 'M', 189001012)"));
        // Cain stands as father in 102 and Ada as mother in 103. That gives Seth two ways up to
        // family 101, one through his father's side and one through his mother's, which is what
        // the repeated-ancestor tests need.
        exec(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (101, 1, 2), (102, 3, 5), "
                            "(103, 6, 4), (104, 7, 8)"));
        // 256 is 0x100, the same link flag the placeholder test finds on the links that a walk
        // makes itself.
        exec(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES "
                            "(3, 101, 256), (4, 101, 256), (7, 102, 256), (8, 103, 256), (9, 104, 256)"));
        // Couples are stored twice, in the Father and Mother columns and again as these links. A
        // family added to the fixture needs both, with the same people.
        exec(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 101), "
                            "(2, 101), (3, 102), (5, 102), (6, 103), (4, 103), (7, 104), (8, 104)"));
    }
    COutputRun& run() { return doc->FamilyGraph().Run(); }
    // Looks the node up anew at each call. Pointers should not be kept across a start, because a
    // run that follows one with copied people reloads the graph.
    Node* person(int id) { return doc->FamilyGraph().FindIndividual(id); }
    Family* family(int id) { return doc->FamilyGraph().FindFamily(id); }
    // Starts a run on the lineage (members: the start person).
    void start(int member = 9)
    {
        // Only the members are replaced. Modes, limits and option bits set on the lineage earlier
        // in the test stay in force for the new run.
        lineage.m_Members = {member};
        // A fatal assertion inside a helper leaves only the helper, so a test goes on after a
        // failed start and its later checks may fail as a consequence.
        ASSERT_TRUE(run().CollectSelection(&lineage, false, false, 0, true));
    }
    // Keeps the order of the list, so comparing the result checks the order in which a walk
    // reached people as well as who they are.
    static std::vector<int> ids(const QList<Node*>& nodes)
    {
        std::vector<int> out;
        for (const Node* n : nodes)
            out.push_back(n->m_ID);
        return out;
    }
    // The same for families, whose order shows the path a collection took.
    static std::vector<int> ids(const QList<Family*>& families)
    {
        std::vector<int> out;
        for (const Family* f : families)
            out.push_back(f->m_ID);
        return out;
    }
    // The IDs of the individuals of 1 to 9 carrying a bit.
    std::vector<int> marked(quint32 bit)
    {
        // The result is in ascending ID order whatever order the marks were set in. Each of 1 to 9
        // is dereferenced without a null check, so the cousin family must be loaded; tests with
        // other people check them one by one instead.
        std::vector<int> out;
        for (int id = 1; id <= 9; ++id) {
            if (person(id)->HasMarks(bit))
                out.push_back(id);
        }
        return out;
    }

    // CollectSelection receives the address of this object, and the walks are then called without
    // a lineage argument. As a member it outlives the run, up to and past TearDown.
    CLineageStruct lineage;
};

// Members are resolved in the order given, and whoever cannot be found drops out without stopping
// the rest: 7 comes first, then 3 and 1 from the list, then the marked 5.
TEST_F(OutputRunTest, TheSelectionJoinsStartPersonsFromIdsAndLists)
{
    cousinMarriage();
    exec(QStringLiteral("INSERT INTO [Lists] ([ID], [Name]) VALUES (6, 'Stones')"));
    // Of these four rows two give a start person. The row of type 'P' is left out although person
    // 4 exists, and 77 is left out because there is no such individual. The order 3 before 1
    // carries over into the selection.
    exec(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (6, 'I', 3), (6, 'P', 4), "
                        "(6, 'I', 77), (6, 'I', 1)"));
    // 7, a missing 55, a query file that is not there, user list 6 as the
    // browser's picker names it, and the marked individuals (list 64).
    lineage.m_Members = {7, 55, -1, -1 - EncodeRefTypeCode(6, kSubtypeUserList), -1 - 64};
    // The file is not created, and the check on messages below expects silence about it. A query
    // file that exists but cannot run is reported, as a later test shows.
    lineage.m_MemberNames = {dir.filePath(QStringLiteral("gone.tqy"))};
    // The mark has to be set before the selection is collected, because it is what puts person 5
    // in list 64.
    doc->SetRecordMark(5, kTypeIndividual, CTamrixDoc::kMarkAdd);
    ASSERT_TRUE(run().CollectSelection(&lineage, false, false, COutputRun::kSelectionList, true));
    EXPECT_EQ(ids(run().Selection()), std::vector<int>({7, 3, 1, 5}));
    EXPECT_EQ(marked(Node::kSelected), std::vector<int>({1, 3, 5, 7}));
    // Equality, not a test for single bits: a start person carries the sex bit and the
    // start-person bit and no other attribute.
    EXPECT_EQ(person(3)->m_Attributes, Node::kMale | Node::kStartPerson);
    EXPECT_EQ(person(2)->m_Attributes, Node::kFemale);
    EXPECT_TRUE(messages().Messages().isEmpty());

    // List 42 shows the selection with names.
    CMemorySet* list = run().GetList(COutputRun::kSelectionList);
    ASSERT_EQ(list->GetRowCount(), 4);
    // Rows count from 1, so the four selected people are rows 1 to 4 in selection order.
    EXPECT_EQ(list->GetRow(1).id, 7);
    EXPECT_EQ(list->GetRow(2).id, 3);
    EXPECT_TRUE(list->GetRow(2).name.contains(QStringLiteral("Cain"))) << list->GetRow(2).name.toStdString();
    EXPECT_EQ(list->GetRow(2).surname, QStringLiteral("Stone"));
    EXPECT_TRUE(list->m_UpdateOptions & CMemorySet::kNamesLoaded);
}

// The browser's category of individuals (-7) stands for the whole
// database, the export's default start list; a user list whose number is
// the same is not read in its place.
TEST_F(OutputRunTest, TheIndividualsCategoryJoinsEveryone)
{
    cousinMarriage();
    exec(QStringLiteral("INSERT INTO [Lists] ([ID], [Name]) VALUES (6, 'Stones')"));
    exec(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (6, 'I', 3)"));
    // -7 equals -1 - 6, so taken as a plain list number it would mean list 6. That list holds only
    // person 3, and a mix-up would show as a selection of {3} instead of all nine.
    lineage.m_Members = {-7};
    ASSERT_TRUE(run().CollectSelection(&lineage, false, false, COutputRun::kSelectionList, true));
    EXPECT_EQ(ids(run().Selection()), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(marked(Node::kSelected), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// A query member that fails costs only itself: the collection still succeeds and keeps Seth, and
// the user gets a single message.
TEST_F(OutputRunTest, AQueryThatCannotRunSaysSoOnce)
{
    cousinMarriage();
    const QString path = dir.filePath(QStringLiteral("stones.tqy"));
    QFile file(path);
    // Opening for writing creates the file and closing leaves it empty, so it exists but holds no
    // query. That separates this case from the missing file above.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    lineage.m_Members = {-1, 9};
    lineage.m_MemberNames = {path};
    ASSERT_TRUE(run().CollectSelection(&lineage, false, false, 0, true));
    EXPECT_EQ(ids(run().Selection()), std::vector<int>({9}));
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(messages().Messages().front().text, QStringLiteral("The query found no one."));
}

// Starts a run, dirties the people, families, output set and lookup counters that a run touches,
// then starts again and checks what was reset and what was left alone.
TEST_F(OutputRunTest, ARunStartsFromCleanMarksAndCounters)
{
    cousinMarriage();
    start();
    // Three bits with different fates: 0x1 and the output mark are gone after the next start,
    // while 0x20000 survives. The reset is therefore a mask over the walk marks and not an
    // assignment of zero.
    person(3)->m_WalkMarks |= 0x1 | 0x20000 | Node::kInOutput;
    person(3)->m_Generation = 4;
    person(3)->m_Spare = 8;
    family(101)->SetFlags(0x1 | 0x80);
    family(101)->m_Spare1 = 3;
    // Puts Eve in the set and marks her, so the second start has to undo both. A mark left behind
    // without its set entry would make the two disagree.
    run().AddToOutputSet(person(2));
    // The run counters of the output-language event tags and the templates.
    exec(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class]) VALUES ('BIRT', 0, 'Birth', 1)"));
    exec(QStringLiteral("INSERT INTO [Event Templates] ([Tag], [Name], [Language]) VALUES ('BIRT', 'Plain', 0)"));
    // SetUp loaded the lookup tables before these two rows existed, so they must be read again.
    // The references below are taken only after this reload, since they point into the loaded
    // caches.
    ASSERT_TRUE(doc->ReloadLookupTables());
    // The caches are handed out as const. The cast lets the test write counters into the live
    // entries that the next start resets, not into a copy.
    auto& tags = const_cast<CEventTagCache&>(doc->Lookups().GetEventTagCache(true));
    auto& templates = const_cast<QList<CEventTemplateEntry>&>(doc->Lookups().GetEventTemplates());
    // Guards the accesses to the first entry below, which would be out of bounds on an empty
    // cache.
    ASSERT_FALSE(tags.entries.isEmpty());
    ASSERT_FALSE(templates.isEmpty());
    tags.entries[0].runCounter = 3;
    tags.entries[0].runList = {1, 2};
    templates[0].runCounters[0] = 4;
    templates[0].runCounters[1] = 5;
    // The third counter is not one of those a start resets. It keeps its 6, while the first two go
    // back to 0.
    templates[0].runCounters[2] = 6;
    start();
    EXPECT_EQ(tags.entries[0].runCounter, 0);
    EXPECT_TRUE(tags.entries[0].runList.isEmpty());
    EXPECT_EQ(templates[0].runCounters[0], 0);
    EXPECT_EQ(templates[0].runCounters[1], 0);
    EXPECT_EQ(templates[0].runCounters[2], 6);
    EXPECT_EQ(person(3)->m_WalkMarks, 0x20000u);
    EXPECT_EQ(person(3)->m_Generation, Node::kNoGeneration);
    EXPECT_EQ(person(3)->m_Spare, 0);
    EXPECT_EQ(family(101)->m_Flags, 0u);
    EXPECT_EQ(family(101)->m_Spare1, 0);
    EXPECT_TRUE(run().OutputSet().isEmpty());
    EXPECT_FALSE(person(2)->HasMarks(Node::kInOutput));
}

// Walks up from Seth once per case and compares the ends of lines, the scope and the marks for
// ancestors left out. With no limit the father's side is followed first: 9, 7, 3, then 1 and 2,
// then 5; on the mother's side 6 is new, while 4 leads to 1 and 2 again, who are not added twice.
// That gives {1, 2, 5, 6}.
TEST_F(OutputRunTest, AncestorWalksByLineageOption)
{
    cousinMarriage();
    struct Case
    {
        const char* name;
        int mode;
        // Counts steps up from the start person. With 2 the walk reaches the grandparents 3, 5, 6
        // and 4, and stops there.
        int generations;
        int dateLimit;
        int sexFilter;
        int options;
        // People at whom a line ended, in walking order, so {3, 5, 6, 4} means father before
        // mother in each family. With couples taken once only Adam is listed, although the scope
        // is the same as without the option.
        std::vector<int> output;
        std::vector<int> inScope;
        // People in scope whose recorded parents were not all followed. At two generations Cain
        // and Ada carry the mark, while Mia and Tom, at the same depth, do not because they have
        // no parents on file. In the male line Zoe has it: she is in scope as Enoch's wife, but
        // her own parents are not reached through her.
        std::vector<int> moreAncestors;
    } cases[] = {
        {"no limit", 0, 0, 0, 0, 0, {1, 2, 5, 6}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
        {"couples once", 0, 0, 0, 0, COutputRun::kCouplesOnce, {1}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
        {"start only", 1, 0, 0, 0, 0, {9}, {9}, {9}},
        {"one generation", 2, 1, 0, 0, 0, {7, 8}, {7, 8, 9}, {7, 8}},
        {"two generations", 2, 2, 0, 0, 0, {3, 5, 6, 4}, {3, 4, 5, 6, 7, 8, 9}, {3, 4}},
        // Ada, born on the limit, is in; her parents are not: she ends the line.
        {"born from 1831", 3, 0, 183101012, 0, 0, {5, 6, 4}, {4, 5, 6, 7, 8, 9}, {4, 7}},
        {"males", -1, 0, 0, 1, 0, {1}, {1, 3, 7, 9}, {3, 7, 9}},
        {"male line", -1, 0, 0, 3, 0, {1, 2, 5, 8}, {1, 2, 3, 5, 7, 8, 9}, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lineage.m_AncestorMode = c.mode;
        lineage.m_AncestorGenerations = c.generations;
        lineage.m_AncestorDateLimit = c.dateLimit;
        lineage.m_SexFilter = c.sexFilter;
        // A fresh start per case clears the marks and output set of the case before. It comes
        // after the lineage options are set.
        start();
        // The 1 after the depth is the Ahnentafel number of the start person, and the 0 before the
        // options is the fill depth, meaning no placeholders are made. A walk that runs to its end
        // returns 1.
        EXPECT_EQ(run().WalkAncestors(person(9), 0, 1, Node::kInScope, 0, c.options), 1);
        EXPECT_EQ(ids(run().OutputSet()), c.output);
        EXPECT_EQ(marked(Node::kInScope), c.inScope);
        EXPECT_EQ(marked(Node::kMoreAncestors), c.moreAncestors);
        // The on-path mark belongs to the walk in progress and must be taken off again on the way
        // back.
        EXPECT_EQ(marked(Node::kOnPath), std::vector<int>());
        // This list runs parallel to the output set. Without the option to store generations each
        // entry stays at -1.
        EXPECT_EQ(run().OutputGenerations(), QList<int>(qsizetype(c.output.size()), -1));
    }
}

// A father gets twice the number of his child and a mother one more than that. Cain is 4, so Adam
// and Eve become 8 and 9; Ada is 7, so through her they would be 14 and 15, but they already have
// numbers and keep them.
TEST_F(OutputRunTest, AhnentafelNumbersAndGenerationsOfACollapsedPedigree)
{
    cousinMarriage();
    lineage.m_AncestorMode = 0;
    start();
    ASSERT_EQ(run().WalkAncestors(person(9), 0, 1, Node::kInScope, 0, COutputRun::kStoreGenerations), 1);
    // The great-grandparents are numbered once, through the father's side.
    const std::pair<int, int> numbers[] = {{1, 9}, {2, 7}, {3, 8}, {4, 3}, {5, 5}, {6, 6}, {7, 4}, {8, 1}, {9, 2}};
    for (const auto& [number, id] : numbers) {
        SCOPED_TRACE(number);
        // Stops at a missing number before the next line dereferences the node.
        ASSERT_TRUE(run().AhnentafelNode(number));
        EXPECT_EQ(run().AhnentafelNode(number)->m_ID, id);
        EXPECT_EQ(person(id)->m_Ahnentafel, number);
    }
    // 14 would be Ada's father. Adam is stored only under 8, so the nine people take nine entries
    // and the slot stays empty.
    EXPECT_FALSE(run().AhnentafelNode(14));
    EXPECT_EQ(run().AhnentafelMap().size(), 9);
    // Generations count down from the start person: 0 for Seth, -1 for his parents and -3 for his
    // great-grandparents.
    const std::pair<int, int> generations[] = {{9, 0}, {7, -1}, {8, -1}, {3, -2}, {4, -2}, {5, -2}, {6, -2}, {1, -3}, {2, -3}};
    for (const auto& [id, gen] : generations)
        EXPECT_EQ(person(id)->m_Generation, gen) << id;
    EXPECT_EQ(run().m_nLowestGeneration, -3);
    EXPECT_EQ(family(101)->m_Flags & Family::kInScope, quint32(Family::kInScope));

    // Generations counted from 1 at the top.
    run().AssignOutputGenerations(1);
    // The lowest stored generation, -3, becomes 1 and the others follow from it. Mia and Tom end
    // their lines at -2 and so get 2, not 1, which keeps them level with their partners Cain and
    // Ada.
    const std::pair<int, int> assigned[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 4}};
    for (const auto& [id, gen] : assigned)
        EXPECT_EQ(person(id)->m_Generation, gen) << id;
    EXPECT_EQ(ids(run().OutputSet()), std::vector<int>({1, 2, 5, 6}));
    EXPECT_EQ(run().OutputGenerations(), QList<int>({1, 1, 2, 2}));
    // One more than the 4 that Seth gets, so this value lies past the last generation in use.
    EXPECT_EQ(run().m_nHighestGeneration, 5);
    // A family takes the generation of its parents: 101 has Adam's 1, and 104 has the 3 of Enoch
    // and Zoe.
    EXPECT_EQ(family(101)->m_Generation, 1);
    EXPECT_EQ(family(104)->m_Generation, 3);
    EXPECT_TRUE(family(101)->HasFlags(Family::kPassedGeneration));
    // Seth's number was handed down from his parents, whereas Adam is an end of a line and got his
    // directly.
    EXPECT_TRUE(person(9)->HasMarks(Node::kGenerationFromParent));
    EXPECT_FALSE(person(1)->HasMarks(Node::kGenerationFromParent));
}

// With copying on, a couple reached a second time is duplicated instead of being skipped, so each
// place in the pedigree gets its own node and Ahnentafel number.
TEST_F(OutputRunTest, RepeatedAncestorsAreCopied)
{
    cousinMarriage();
    lineage.m_AncestorMode = 0;
    start();
    // Must come after the start, which sets family flags back to 0. Only this family is flagged
    // for copying.
    family(101)->SetFlags(Family::kDuplicateAncestors);
    ASSERT_EQ(run().WalkAncestors(
                  person(9), 0, 1, Node::kInScope, 0, COutputRun::kCopyRepeated | COutputRun::kStoreGenerations),
        1);
    // Ada (4) now has a family of copies of her parents.
    ASSERT_EQ(person(4)->m_ParentFamilies.size(), 1u);
    const Family* copies = person(4)->m_ParentFamilies[0].family;
    ASSERT_NE(copies, family(101));
    // Families made by a walk get negative IDs, which keeps them apart from those on file. The
    // copied people, in contrast, keep the ID of the original, so person(1) still finds the first
    // Adam.
    EXPECT_LT(copies->m_ID, 0);
    EXPECT_TRUE(copies->HasFlags(Family::kWalkMade));
    EXPECT_EQ(copies->m_Surety, 5);
    const Node* adam = copies->m_pFather;
    const Node* eve = copies->m_pMother;
    ASSERT_TRUE(adam && eve);
    EXPECT_EQ(adam->m_ID, 1);
    EXPECT_EQ(eve->m_ID, 2);
    EXPECT_NE(adam, person(1));
    // Ada is number 7, so her parents' copies take 2 x 7 = 14 and 2 x 7 + 1 = 15, the numbers left
    // empty when repeated ancestors are not copied.
    EXPECT_EQ(adam->m_Ahnentafel, 14);
    EXPECT_EQ(eve->m_Ahnentafel, 15);
    EXPECT_EQ(adam->m_Generation, -3);
    // The original and its copy share a group number other than 0, which ties them together as one
    // person. Adam and Eve have separate groups.
    EXPECT_NE(person(1)->m_CopyGroup, 0);
    EXPECT_EQ(adam->m_CopyGroup, person(1)->m_CopyGroup);
    EXPECT_EQ(eve->m_CopyGroup, person(2)->m_CopyGroup);
    EXPECT_NE(adam->m_CopyGroup, eve->m_CopyGroup);
    EXPECT_EQ(adam->m_SexIndex, 0);
    EXPECT_EQ(adam->m_FromKey, 180001012);
    // The old family keeps only Cain; the copy of Adam joins the output.
    std::vector<int> children;
    // Ada has been moved to the copied family. Had she stayed here as well, she would be listed as
    // a child of both couples.
    for (const Node* child : family(101)->m_Children)
        children.push_back(child->m_ID);
    EXPECT_EQ(children, std::vector<int>({3}));
    // The four ends of lines from the plain walk plus Adam's copy, added last. Eve's copy is not
    // put in the set.
    ASSERT_EQ(run().OutputSet().size(), 5);
    EXPECT_EQ(run().OutputSet().back(), adam);
    // The graph no longer matches the file, because it holds made people and a changed family.
    // Reporting itself as not built is what makes the next start reload it.
    EXPECT_FALSE(doc->FamilyGraph().IsBuilt());

    // The next run frees the copies and reloads.
    start();
    ASSERT_EQ(person(4)->m_ParentFamilies.size(), 1u);
    EXPECT_EQ(person(4)->m_ParentFamilies[0].family, family(101));
    // Cain and Ada are both back, so the move made by the copying walk did not outlast its run.
    EXPECT_EQ(family(101)->m_Children.size(), 2u);
}

// Mia has no parents on file, so everything above her here is made by the walk, down to the links.
TEST_F(OutputRunTest, FillMakesPlaceholderAncestors)
{
    cousinMarriage();
    lineage.m_AncestorMode = 0;
    start(5);
    // The 3 is the fill depth. Three complete generations need 2 + 4 + 8 = 14 placeholders,
    // numbered 2 to 15.
    ASSERT_EQ(run().WalkAncestors(person(5), 0, 1, Node::kInScope, 3, 0), 1);
    for (int number = 2; number <= 15; ++number) {
        SCOPED_TRACE(number);
        const Node* node = run().AhnentafelNode(number);
        ASSERT_TRUE(node);
        // A negative ID shows that there is no record behind the node.
        EXPECT_LT(node->m_ID, 0);
        EXPECT_TRUE(node->HasMarks(Node::kWalkMade | Node::kInScope));
    }
    EXPECT_FALSE(run().AhnentafelNode(16));
    // The eight at the fill depth end the ancestry.
    ASSERT_EQ(run().OutputSet().size(), 8);
    // The third generation up is numbered 8 to 15, and the set holds it in that order.
    EXPECT_EQ(run().OutputSet().front()->m_Ahnentafel, 8);
    EXPECT_EQ(run().OutputSet().back()->m_Ahnentafel, 15);
    ASSERT_EQ(person(5)->m_ParentFamilies.size(), 1u);
    // The made link carries 0x100, the value 256 that the fixture writes for recorded children.
    EXPECT_EQ(person(5)->m_ParentFamilies[0].linkFlags, 0x100u);
    EXPECT_EQ(person(5)->m_ParentFamilies[0].fatherSurety, 5);
    EXPECT_FALSE(doc->FamilyGraph().IsBuilt());
}

// Walks down from Adam once per case. Partners are brought in beside the descendants, so with one
// generation Mia and Tom are in scope along with Cain and Ada, while Enoch and Zoe are not.
TEST_F(OutputRunTest, DescendantWalksByLineageOption)
{
    cousinMarriage();
    struct Case
    {
        const char* name;
        int mode;
        int generations;
        // With the limit at 1905, Cain counts as 1830 + 70 = 1900 and Ada as 1901, both inside it.
        // Their children fall outside, which leaves Cain and Ada marked as having more
        // descendants.
        int dateLimit;
        // The cases use 2 and 3, so the lowest bit is the difference: with it set, Eve, Mia and
        // Tom stay out. Enoch and Zoe remain because they are descendants themselves as well as
        // each other's partner.
        int optionBits;
        std::vector<int> inScope;
        std::vector<int> moreDescendants;
    } cases[] = {
        {"no limit", 0, 0, 0, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
        {"start only", 1, 0, 0, 2, {1}, {1}},
        {"one generation", 2, 1, 0, 2, {1, 2, 3, 4, 5, 6}, {3, 4}},
        {"partners left out", 0, 0, 0, 3, {1, 3, 4, 7, 8, 9}, {}},
        // The long dead count by birth + 70 years: Enoch and Zoe (1930, 1932)
        // are past the limit.
        {"dead by 1905", 3, 0, 190501012, 2, {1, 2, 3, 4, 5, 6}, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lineage.m_DescendantMode = c.mode;
        lineage.m_DescendantGenerations = c.generations;
        lineage.m_DescendantDateLimit = c.dateLimit;
        lineage.m_OptionBits = c.optionBits;
        start(1);
        EXPECT_EQ(run().WalkDescendants(person(1), 0, Node::kInScope, false), 1);
        EXPECT_EQ(marked(Node::kInScope), c.inScope);
        EXPECT_EQ(marked(Node::kMoreDescendants), c.moreDescendants);
        EXPECT_EQ(marked(Node::kOnPath), std::vector<int>());
        // Family 104 is reached twice, through Enoch and through Zoe. A path flag left on it by
        // the first visit could be mistaken for a loop.
        EXPECT_FALSE(family(104)->OnPath());
    }
}

// The collection goes up from Enoch to the ends of his lines and covers the descendants from
// there, so it also brings in his aunt Ada, her husband Tom and their daughter Zoe.
TEST_F(OutputRunTest, CollectLineageTakesAncestorsThenDescendants)
{
    cousinMarriage();
    // A second child of 7 x 8 and a child of Seth's.
    exec(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (10, 'F'), (11, 'M'), (12, 'F')"));
    exec(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (105, 9, 12)"));
    exec(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES "
                        "(10, 104, 256), (11, 105, 256)"));
    exec(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (9, 105), (12, 105)"));
    lineage.m_AncestorMode = 0;
    lineage.m_DescendantMode = 0;
    start(7);
    ASSERT_TRUE(run().CollectLineage());
    // Enoch's ancestors end at 1, 2 and 5; everyone below them is in scope
    // with the passed-through mark; partners only in scope.
    EXPECT_EQ(ids(run().OutputSet()), std::vector<int>({1, 2, 5}));
    // marked() looks only at 1 to 9, so the three added people need a loop of their own.
    for (int id = 1; id <= 12; ++id)
        EXPECT_TRUE(person(id)->InScope()) << id;
    EXPECT_TRUE(person(11)->HasMarks(Node::kPassedThrough));
    EXPECT_TRUE(person(4)->HasMarks(Node::kPassedThrough));
    // Tom and person 12 enter only as partners of descendants. Being in scope and being passed
    // through are therefore separate facts.
    EXPECT_FALSE(person(6)->HasMarks(Node::kPassedThrough));
    EXPECT_FALSE(person(12)->HasMarks(Node::kPassedThrough));
    EXPECT_TRUE(family(104)->InScope());
    EXPECT_TRUE(family(105)->InScope());

    // A cancel between two walks stops the collection.
    start(7);
    // With 0 the first pass through the event loop cancels. The setting is global to the process,
    // so -1 has to switch it off again before anything else runs.
    AppServices::cancelAfterPumps(0);
    EXPECT_FALSE(run().CollectLineage());
    AppServices::cancelAfterPumps(-1);
    AppServices::progress().Close();
}

// Over many people the lineage walks handle events now and then, not once
// per person, and a cancel at a later pass through the event loop still
// stops the collection before everyone is walked.
TEST_F(OutputRunTest, CollectLineageHandlesEventsEveryFewThousandWalks)
{
    // Large enough for several passes through the event loop, at about one per 2,000 walks, yet
    // far from one per person.
    constexpr int kPeople = 6000;
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO [Individuals] ([ID], [Sex]) SELECT i, 'M' FROM n")
             .arg(kPeople));
    lineage.m_AncestorMode = 0;
    lineage.m_DescendantMode = 0;
    lineage.m_Members = {-7};
    ASSERT_TRUE(run().CollectSelection(&lineage, false, false, 0, true));
    ASSERT_EQ(run().Selection().size(), kPeople);
    // The count keeps growing over the life of the process, so only the difference belongs to this
    // collection.
    const int before = AppServices::pumpCount();
    ASSERT_TRUE(run().CollectLineage());
    const int pumps = AppServices::pumpCount() - before;
    // Two walks per person: 12,000 walks, about one pass through the event
    // loop per 2,000 walks (more only when the machine is slow).
    EXPECT_GE(pumps, 1);
    // Ten times the six passes that 12,000 walks lead to. It leaves room for a slow machine but
    // still fails if events were handled for each person.
    EXPECT_LE(pumps, 60);
    // No one here has parents, so each person ends a line of their own and the set holds all
    // 6,000.
    EXPECT_EQ(run().OutputSet().size(), kPeople);
    EXPECT_TRUE(person(kPeople)->InScope());

    // The second pass through the event loop cancels: the walks stop there.
    ASSERT_TRUE(run().CollectSelection(&lineage, false, false, 0, true));
    // The first pass is let through and the second cancels, after about 4,000 of the 12,000 walks
    // or sooner on a slow machine. The last person is then still out of scope.
    AppServices::cancelAfterPumps(1);
    EXPECT_FALSE(run().CollectLineage());
    AppServices::cancelAfterPumps(-1);
    AppServices::progress().Close();
    EXPECT_LT(run().OutputSet().size(), kPeople);
    EXPECT_FALSE(person(kPeople)->InScope());

    // The same when the event loop itself answers "stop" at its second pass.
    ASSERT_TRUE(run().CollectSelection(&lineage, false, false, 0, true));
    int passes = 0;
    // The installed function refers to a local variable, so the previous pump must be put back
    // before the test returns.
    const auto previous = AppServices::installPump([&passes] { return ++passes >= 2 ? 1 : 0; });
    EXPECT_FALSE(run().CollectLineage());
    AppServices::installPump(previous);
    AppServices::progress().Close();
    // Exactly two: once the pump has answered with a stop, the collection does not ask again.
    EXPECT_EQ(passes, 2);
    EXPECT_LT(run().OutputSet().size(), kPeople);
}

// This walk uses the upward and downward modes and not the ancestor and descendant ones. It climbs
// two steps from Seth to Cain and Ada, who end the climb, and their partners Mia and Tom come in
// as well.
TEST_F(OutputRunTest, RelativesWalkUpToTheReferenceDepthAndDown)
{
    cousinMarriage();
    lineage.m_UpwardMode = 0;
    lineage.m_DownwardMode = 0;
    start();
    // Set on the run after the start and equal to the depth passed to the walk below.
    run().m_nReferenceDepth = 2;
    EXPECT_EQ(run().WalkRelatives(nullptr, 0, person(9), 2, 0, Node::kInScope), 1);
    EXPECT_EQ(ids(run().OutputSet()), std::vector<int>({3, 4}));
    EXPECT_EQ(marked(Node::kInScope), std::vector<int>({3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(marked(Node::kMoreAncestors), std::vector<int>({3, 4}));
    EXPECT_EQ(marked(Node::kOnPath), std::vector<int>());
}

TEST_F(OutputRunTest, TheUpwardScopeWalkStopsAtTheFloor)
{
    cousinMarriage();
    lineage.m_UpwardMode = 0;
    start();
    // Generations count down going up, so -2 is the grandparents' level, two above Seth at 0.
    run().m_nUpwardFloor = -2;
    // The test marks Seth itself before the walk, and he is part of the expected scope below.
    person(9)->m_WalkMarks |= Node::kInScope;
    run().WalkScopeUpward(0, person(9), 0, 0, Node::kInScope);
    // The grandparents' generation is the floor: Cain and Ada end the
    // lines, and the partners without parents come in with them.
    EXPECT_EQ(ids(run().OutputSet()), std::vector<int>({3, 4}));
    EXPECT_EQ(marked(Node::kInScope), std::vector<int>({3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(marked(Node::kMoreAncestors), std::vector<int>({3, 4}));
    EXPECT_EQ(marked(Node::kOnPath), std::vector<int>());
    EXPECT_TRUE(family(102)->InScope());
    // Family 101 is that of Cain's and Ada's parents, one level above the floor, so it stays out
    // while 102 at the floor is in.
    EXPECT_FALSE(family(101)->InScope());
}

// The two families share both parents, so a walk that goes from partner to partner can come back
// to where it began: 50, family 201, 51, family 202, 50. The path flags on the families must stop
// that circle and be gone afterwards.
TEST_F(OutputRunTest, ACoupleMarriedTwiceIsWalkedAndTheWalksEnd)
{
    exec(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (50, 'M'), (51, 'F'), (52, 'M'), (53, 'F')"));
    exec(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (201, 50, 51), (202, 50, 51)"));
    exec(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES "
                        "(52, 201, 256), (53, 202, 256)"));
    exec(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (50, 201), "
                        "(51, 201), (50, 202), (51, 202)"));
    lineage.m_DownwardMode = 0;
    lineage.m_UpwardMode = 0;
    start(50);
    run().m_nReferenceDepth = 5;
    EXPECT_EQ(run().WalkDescendantBranch(0, person(50), 0, 0, 0, Node::kInScope), 1);
    for (const int id : {50, 51, 52, 53})
        EXPECT_TRUE(person(id)->InScope()) << id;
    EXPECT_TRUE(family(201)->InScope());
    EXPECT_TRUE(family(202)->InScope());
    EXPECT_FALSE(family(201)->OnPath());
    EXPECT_FALSE(family(202)->OnPath());

    // Each walk uses a mark of its own. Marks left by the one before can then neither satisfy the
    // checks nor influence where this one goes.
    run().WalkScopeUpward(0, person(51), 0, 0, 0x40000);
    EXPECT_FALSE(family(201)->OnPath());
    EXPECT_FALSE(family(202)->OnPath());
    EXPECT_EQ(run().WalkSpouseFamilies(person(50), 0, 0x80000), 1);
    for (const int id : {50, 51, 52, 53})
        EXPECT_TRUE(person(id)->HasMarks(0x80000)) << id;
}

// Person 63 is reached at two different depths, and the longer path comes first in walking order.
// Having been stopped there must not keep his parents' family from being collected on the shorter
// path.
TEST_F(OutputRunTest, AFamilyBeyondTheLimitOnOnePathIsCollectedThroughAShorterOne)
{
    // 60's father 61 is the son of 64, who is the son of 63 (family 3); 60's
    // mother 62 is a daughter of 63 by a second wife (family 5). 63's
    // parents are 65 x 66 (family 4).
    exec(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (60, 'M'), (61, 'M'), (62, 'F'), "
                        "(63, 'M'), (64, 'M'), (65, 'M'), (66, 'F'), (67, 'F')"));
    exec(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 61, 62), (2, 64, NULL), "
                        "(3, 63, NULL), (4, 65, 66), (5, 63, 67)"));
    exec(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES "
                        "(60, 1, 256), (61, 2, 256), (64, 3, 256), (62, 5, 256), (63, 4, 256)"));
    exec(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (61, 1), "
                        "(62, 1), (64, 2), (63, 3), (65, 4), (66, 4), (63, 5), (67, 5)"));
    start(60);
    // 63 is three generations up through his son 64, beyond the limit, and
    // two through his daughter 62: his parents' family is collected then.
    EXPECT_EQ(run().MarkAncestors(person(60), 0, 2), 1);
    // Limit 2 admits families found up to two steps above 60. The father's side gives 1, 2 and 3
    // and stops at 63, three steps up. The mother's side gives 5 and meets 63 at two steps, so 4
    // comes last.
    EXPECT_EQ(ids(run().FamilyList()), std::vector<int>({1, 2, 3, 5, 4}));
    // The collection leaves its mark on the families it took, and no new start comes between these
    // calls. Marks and list are both cleared so that the next collection begins empty.
    doc->FamilyGraph().ClearFamilyMarks(Family::kOnPath);
    run().FamilyList().clear();
    EXPECT_EQ(run().MarkAncestors(person(60), 0, 3), 1);
    // With one step more, 63 is within the limit already through 64, so family 4 now comes before
    // 5.
    EXPECT_EQ(ids(run().FamilyList()), std::vector<int>({1, 2, 3, 4, 5}));
    doc->FamilyGraph().ClearFamilyMarks(Family::kOnPath);
    run().FamilyList().clear();
    EXPECT_EQ(run().MarkAncestors(person(60), 0, 1), 1);
    EXPECT_EQ(ids(run().FamilyList()), std::vector<int>({1, 2, 5}));
}

// Checks family collection in both directions and the depth counts, which rely on the caller to
// clear their marks between calls.
TEST_F(OutputRunTest, CollectingFamiliesAndDepths)
{
    cousinMarriage();
    start();
    EXPECT_EQ(run().MarkAncestors(person(9), 0, 0), 1);
    // A limit of 0 means no limit. Family 101 is met through Cain and again through Ada, but is
    // listed once, at its first place.
    EXPECT_EQ(ids(run().FamilyList()), std::vector<int>({104, 102, 101, 103}));
    doc->FamilyGraph().ClearFamilyMarks(Family::kOnPath);
    run().FamilyList().clear();
    run().MarkAncestors(person(9), 0, 1);
    EXPECT_EQ(ids(run().FamilyList()), std::vector<int>({104, 102, 103}));
    doc->FamilyGraph().ClearFamilyMarks(Family::kOnPath);
    run().FamilyList().clear();
    run().MarkDescendants(person(2), 0, 0);
    // Going down from Eve, Cain's line is finished first: 102 and then 104. Ada's line adds only
    // 103, since 104 is already taken.
    EXPECT_EQ(ids(run().FamilyList()), std::vector<int>({101, 102, 104, 103}));
    EXPECT_EQ(marked(Node::kOnPath), std::vector<int>());
    doc->FamilyGraph().ClearFamilyMarks(Family::kOnPath); // the collection leaves it for the caller

    EXPECT_EQ(run().GetAncestorDepth(person(9), 0, 0), 3);
    // The depth count leaves its visited marks on people, so they are cleared before each further
    // count.
    doc->FamilyGraph().ClearMarks(Node::kVisited);
    EXPECT_EQ(run().GetDescendantDepth(person(1), 0, 0), 3);
    doc->FamilyGraph().ClearMarks(Node::kVisited);
    // From Mia it is one step to Enoch and a second to Seth.
    EXPECT_EQ(run().GetDescendantDepth(person(5), 0, 0), 2);
    doc->FamilyGraph().ClearMarks(Node::kVisited);
    // Only through marked people: 9 and 7 carry 0x40.
    person(9)->m_WalkMarks |= 0x40;
    person(7)->m_WalkMarks |= 0x40;
    // The family needs the bit as well as the people. Family 102 lacks it, so the count goes from
    // Seth to Enoch and stops at 1, where the unrestricted count gives 3.
    family(104)->SetFlags(0x40);
    EXPECT_EQ(run().GetAncestorDepth(person(9), 0, 0x40), 1);
}

// The output list follows the order of the output set, while the marked list is gathered from the
// marks on the people.
TEST_F(OutputRunTest, OutputListsShowTheSetAndTheMarked)
{
    cousinMarriage();
    lineage.m_AncestorMode = 0;
    start();
    run().WalkAncestors(person(9), 0, 1, Node::kInScope, 0, 0);
    run().FillOutputList();
    CMemorySet* list = run().GetList(COutputRun::kOutputList);
    ASSERT_EQ(list->GetRowCount(), 4);
    EXPECT_EQ(list->GetIDs(), QList<qint32>({1, 2, 5, 6}));
    EXPECT_TRUE(list->GetRow(4).name.contains(QStringLiteral("Tom"))) << list->GetRow(4).name.toStdString();
    // Zoe is marked before Cain, yet the list shows 3 before 8, so the order of marking has no
    // effect on it.
    person(8)->m_WalkMarks |= 0x40000;
    person(3)->m_WalkMarks |= 0x40000;
    EXPECT_EQ(run().FillMarkedList(0x40000), 2);
    EXPECT_EQ(run().GetList(COutputRun::kMarkedList)->GetIDs(), QList<qint32>({3, 8}));
    // A number that belongs to none of the run's lists gives null.
    EXPECT_FALSE(run().GetList(40));
    // A marked person no longer in the file takes no row, not even an empty one.
    exec(QStringLiteral("DELETE FROM [Individuals] WHERE [ID] = 3"));
    // No new run was started, so Cain's node still carries the mark although his record is gone.
    // Marked nodes and listed rows can therefore differ in number.
    run().FillMarkedList(0x40000);
    CMemorySet* marked = run().GetList(COutputRun::kMarkedList);
    EXPECT_EQ(marked->GetRowCount(), 1);
    EXPECT_EQ(marked->GetIDs(), QList<qint32>({8}));
    EXPECT_TRUE(marked->GetRow(1).name.contains(QStringLiteral("Zoe"))) << marked->GetRow(1).name.toStdString();

    // Takes her out of the set and clears her output mark together, leaving the others in their
    // order.
    run().RemoveFromOutputSet(person(2));
    EXPECT_EQ(ids(run().OutputSet()), std::vector<int>({1, 5, 6}));
    EXPECT_FALSE(person(2)->HasMarks(Node::kInOutput));
    // Adam is already in the set, and adding him again leaves the size at 3.
    run().AddToOutputSet(person(1));
    EXPECT_EQ(run().OutputSet().size(), 3);
}

TEST_F(OutputRunTest, ClearPathEntriesKeepsOnlyTheBitsAsked)
{
    cousinMarriage();
    start();
    // Each entry holds the person come from, the family, a depth and marks. The first has bits 1
    // and 4, the second only bit 2.
    person(3)->m_PathEntries = {{person(7), family(102), 1, 1 | 4}, {person(7), family(102), 1, 2}};
    run().ClearPathEntries(4);
    // Entries are not removed, only changed in place. The one that carried bit 4 keeps its origin
    // and ends with marks 1; the one without it is blanked, with no origin and depth 0.
    ASSERT_EQ(person(3)->m_PathEntries.size(), 2u);
    EXPECT_EQ(person(3)->m_PathEntries[0].marks, 1);
    EXPECT_EQ(person(3)->m_PathEntries[0].from, person(7));
    EXPECT_EQ(person(3)->m_PathEntries[1].marks, 0);
    EXPECT_EQ(person(3)->m_PathEntries[1].from, nullptr);
    EXPECT_EQ(person(3)->m_PathEntries[1].depth, 0);
}

// The records make each man the other's father, so no line has a natural end. The marks set during
// a walk are what stops it on coming back to the start.
TEST_F(OutputRunTest, WalksEndOnALoop)
{
    // 20 is recorded as the father of 21, and 21 as the father of 20.
    exec(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (20, 'M'), (21, 'M')"));
    exec(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 20, NULL), (2, 21, NULL)"));
    exec(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES "
                        "(21, 1, 256), (20, 2, 256)"));
    exec(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (20, 1), (21, 2)"));
    lineage.m_AncestorMode = 0;
    lineage.m_DescendantMode = 0;
    start(20);
    EXPECT_EQ(run().WalkAncestors(person(20), 0, 1, Node::kInScope, 0, COutputRun::kStoreGenerations), 1);
    // From 20 the walk goes to his father 21, whose father is 20 again. The line therefore ends at
    // 21, and the depth checked below is 1.
    EXPECT_EQ(ids(run().OutputSet()), std::vector<int>({21}));
    EXPECT_EQ(run().WalkDescendants(person(20), 0, Node::kInScope, true), 1);
    EXPECT_EQ(run().MarkAncestors(person(20), 0, 0), 1);
    EXPECT_EQ(ids(run().FamilyList()), std::vector<int>({2, 1}));
    doc->FamilyGraph().ClearFamilyMarks(Family::kOnPath);
    EXPECT_EQ(run().GetAncestorDepth(person(20), 0, 0), 1);
    run().AssignOutputGenerations(0);
    EXPECT_FALSE(person(20)->OnPath());
    EXPECT_FALSE(person(21)->OnPath());
    // Neither man has a date, so there is nothing to estimate from and the key is 0.
    EXPECT_EQ(doc->FamilyGraph().EstimateBirthKey(person(20), true), 0);
}

// One line of fathers, 10,000 deep, with person 1 at the top. A walk that used one level of call
// stack per generation would be that deep in calls here.
TEST_F(OutputRunTest, TenThousandGenerationsWalkWithoutOverflow)
{
    constexpr int kDepth = 10000;
    // Groups the bulk inserts into one transaction.
    db->BeginTrans();
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO [Individuals] ([ID], [Sex]) SELECT i, 'M' FROM n")
             .arg(kDepth));
    // Person n is father of family n, whose child is n + 1. The last person has no child and so
    // gets no family.
    exec(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) SELECT [ID], [ID], NULL FROM "
                        "[Individuals] WHERE [ID] < %1")
             .arg(kDepth));
    exec(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
                        "SELECT [ID] + 1, [ID], 256 FROM [Families]"));
    exec(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) "
                        "SELECT [ID], [ID] FROM [Families]"));
    db->CommitTrans();
    lineage.m_AncestorMode = 0;
    lineage.m_DescendantMode = 0;
    start(kDepth);
    EXPECT_EQ(run().WalkAncestors(person(kDepth), 0, 1, Node::kInScope, 0, COutputRun::kStoreGenerations), 1);
    EXPECT_EQ(ids(run().OutputSet()), std::vector<int>({1}));
    // Seth's part is played by the last person at generation 0, so the top of the line is 9,999
    // below it.
    EXPECT_EQ(person(1)->m_Generation, 1 - kDepth);
    // Ahnentafel numbers double up to 2^62; the fathers above have none
    // (the number would not fit) and the table holds each number once.
    EXPECT_EQ(person(kDepth)->m_Ahnentafel, 1);
    EXPECT_EQ(person(kDepth - 1)->m_Ahnentafel, 2);
    // Going up k fathers gives 2 to the power k. 62 steps still fit a signed 64-bit number; the
    // next doubling would not, and from there on the number stays 0.
    EXPECT_EQ(person(kDepth - 62)->m_Ahnentafel, qint64(1) << 62);
    EXPECT_EQ(person(kDepth - 63)->m_Ahnentafel, 0);
    EXPECT_EQ(person(1)->m_Ahnentafel, 0);
    // The powers 0 to 62 make 63 entries.
    EXPECT_EQ(run().AhnentafelMap().size(), 63);
    EXPECT_EQ(run().AhnentafelNode(qint64(1) << 62), person(kDepth - 62));
    // The many fathers without a number have 0, so 0 must not lead to any one of them.
    EXPECT_EQ(run().AhnentafelNode(0), nullptr);
    EXPECT_EQ(run().GetAncestorDepth(person(kDepth), 0, 0), kDepth - 1);
    EXPECT_EQ(run().WalkDescendants(person(1), 0, 0x40000, false), 1);
    EXPECT_TRUE(person(kDepth)->HasMarks(0x40000));
    run().AssignOutputGenerations(0);
    EXPECT_EQ(person(kDepth)->m_Generation, kDepth - 1);
}

// Covers the filter on parent links by value alone, without rows or a run.
TEST_F(OutputRunTest, TheLinkFilter)
{
    struct Case
    {
        int filter;
        int flags;
        // Selects which part of the flags counts. Filter 0x2 with flags 0x1 passes for 1 and fails
        // for 2, so the same link can be accepted on one side and refused on the other.
        int sides;
        bool passes;
    } cases[] = {
        {512, 0x100, 3, true}, {512, 0, 3, false}, {0x2, 0x1, 1, true}, {0x2, 0x1, 2, false},
        {511, 0x400, 3, false}, {511, 0x10000, 3, false}, {511, 0x37, 3, true}, {0x1, 0x60, 4, true},
        {0x1, 0x61, 4, false}, {0x1, 0x61, 2, true}, {0x4, 0x222, 3, false}, {0x1, 0x222, 3, true},
    };
    CLineageStruct filter;
    for (const Case& c : cases) {
        filter.m_RelationFilter = c.filter;
        // The values print in decimal on a failure, so 0x222 from the table appears as 546.
        EXPECT_EQ(filter.MatchesFilter(c.flags, c.sides), c.passes) << c.filter << " " << c.flags << " " << c.sides;
    }
}

} // namespace

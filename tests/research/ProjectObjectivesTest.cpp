// Project objectives as a tree: the keys that order it, renumbering,
// moving, inserting and deleting objectives with what hangs on them, and
// the links to research targets and correspondence.
#include "model/FamilyDbFixture.h"

#include "model/ProjectSet.h"
#include "model/ProjecttoCorrespondenceSet.h"
#include "model/ProjecttoResearchSet.h"
#include "platform/MessageBoxes.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include <memory>

namespace {

// Tests the tree of project objectives, in which every row carries a level, a sequence among its
// siblings and a hierarchy key that sorts the table into tree order. The key is built from
// two-character steps, one for each level, so the step function is checked first. The fixture
// seeds three trees with stale keys; most tests call RenumberChildren(0) before anything else,
// because the inserts, moves and deletes are checked against a numbered tree. Tree prints the
// whole table as one string, so a single comparison covers order, parents and keys. The last
// fixture covers the tables that link objectives to research targets and correspondence.
TEST(HierarchyStepTest, PositionsGiveTwoCharactersInTreeOrder)
{
    // Positions below 36 are a blank and one base-36 digit. From 36 on the position less 36 is
    // written with two digits: 395 gives 359, which is 9 * 36 + 35, so "9Z", and 396 gives "A0".
    // The blank sorts before "0", so " Z" still comes before "00". 1331 reaches "ZZ", and larger
    // positions stay there.
    const struct {
        int position;
        const char* step;
    } cases[] = {
        {0, " 0"}, {9, " 9"}, {10, " A"}, {35, " Z"}, {36, "00"}, {71, "0Z"}, {72, "10"}, {395, "9Z"}, {396, "A0"},
        {1330, "ZY"}, {1331, "ZZ"}, {5000, "ZZ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatHierarchyStep(c.position), QLatin1String(c.step)) << c.position;
    // Every step sorts after the one before it, up to the last distinct one.
    for (int n = 1; n <= 1330; ++n)
        EXPECT_LT(FormatHierarchyStep(n - 1), FormatHierarchyStep(n)) << n;
}

class ProjectObjectivesTest : public FamilyDbTest
{
protected:
    // The stale values are chosen to be wrong in different ways: gaps in the sequences, levels 3
    // and 7 that do not fit the parents, and keys that are null or nonsense. Only the parents and
    // the order of the sequences can be relied on.
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        projects = std::make_unique<CProjectSet>(db);
        // Projects 1, 2 and 3 with stale keys; 1 has objectives 11 and 12,
        // 11 has 111; 2 has 21.
        db->Execute(QStringLiteral(
            "INSERT INTO [Project Objectives] ([ID], [Name], [Parent ID], [Sequence], [Level], [Hierarchy]) VALUES "
            "(1, 'Smiths', 0, 0, 0, 'x'), (2, 'Browns', 0, 5, 0, NULL), (3, 'Greens', 0, 9, 3, NULL), "
            "(11, 'Census', 1, 4, 0, NULL), (12, 'Parish', 1, 8, 0, NULL), (111, '1851', 11, 0, 0, NULL), "
            "(21, 'Wills', 2, 0, 7, NULL)"));
        projects->Open();
    }
    // "id:level:sequence:hierarchy" in tree order.
    QString Tree()
    {
        // The parent's id stands behind the slash, so "11/1:1:0:' 0 0'" is objective 11 under 1
        // with level 1 and sequence 0. Sorting by the key itself makes a wrong key show up as a
        // wrong order too.
        QStringList rows;
        for (const QVariantList& row : db->Query(QStringLiteral(
                 "SELECT [ID], [Level], [Sequence], [Hierarchy], [Parent ID] FROM [Project Objectives] ORDER BY [Hierarchy], [ID]")))
            rows << QStringLiteral("%1/%5:%2:%3:'%4'").arg(row.value(0).toInt()).arg(row.value(1).toInt())
                        .arg(row.value(2).toInt()).arg(row.value(3).toString()).arg(row.value(4).toInt());
        return rows.join(QLatin1Char(' '));
    }

    std::unique_ptr<CProjectSet> projects;
};

TEST_F(ProjectObjectivesTest, RenumberingRebuildsLevelsSequencesAndHierarchiesOfTheWholeTable)
{
    ExpectAllOrNothingAtEveryWrite(*db, [&] { return projects->RenumberChildren(0); }, QStringLiteral("renumber"));
    // The order of the old sequences is kept while their gaps go: 0, 5, 9 become 0, 1, 2 for the
    // projects, and 4, 8 become 0, 1 below project 1. A key is the parent's key with the own step
    // added, so 111 gets ' 0 0' followed by ' 0'.
    EXPECT_EQ(Tree(), QStringLiteral("1/0:0:0:' 0' 11/1:1:0:' 0 0' 111/11:2:0:' 0 0 0' 12/1:1:1:' 0 1' "
                                     "2/0:0:1:' 1' 21/2:1:0:' 1 0' 3/0:0:2:' 2'"));
    EXPECT_FALSE(projects->RenumberChildren(99)) << "a parent that does not exist";
}

TEST_F(ProjectObjectivesTest, DeletingAProjectTakesItsTreeAndLinksAndClosesTheGap)
{
    // Fresh keys first: the tree expected after the delete assumes a correct numbering before it.
    ASSERT_TRUE(projects->RenumberChildren(0));
    db->Execute(QStringLiteral("INSERT INTO [Research] ([ID], [Name], [Type]) VALUES (5, 'Census search', 4)"));
    db->Execute(QStringLiteral("INSERT INTO [Correspondence] ([ID], [Name]) VALUES (6, 'Letter')"));
    // Target 5 is linked from two objectives inside the deleted tree and from 21 outside it, so
    // exactly one link has to remain.
    db->Execute(QStringLiteral("INSERT INTO [Project to Research Links] ([Project Ref], [Research Ref], [Sequence]) VALUES "
                               "(11, 5, 0), (111, 5, 0), (21, 5, 0)"));
    db->Execute(QStringLiteral("INSERT INTO [Project to Correspondence Links] ([Project Ref], [Correspondence Ref], [Sequence]) "
                               "VALUES (12, 6, 0)"));
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (1, 'Open', 'J', 0)"));
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (1, 'J', 1), (1, 'J', 2)"));
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('J', 111, 'G', 'x')"));
    int deleted = 0;
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        deleted = projects->DeleteObjective(1, 0);
        return deleted > 0;
    }, QStringLiteral("delete project"));
    // 1, 11, 12, 111, two research links, one correspondence link, a list
    // entry and a note.
    EXPECT_EQ(deleted, 9);
    // Project 2 moves from sequence 1 to 0. Its child 21 must follow with a new key, ' 0 0' in
    // place of ' 1 0', although nothing about 21 itself changed.
    EXPECT_EQ(Tree(), QStringLiteral("2/0:0:0:' 0' 21/2:1:0:' 0 0' 3/0:0:1:' 1'")) << "the projects behind close up";
    EXPECT_EQ(count(QStringLiteral("Project to Research Links")), 1);
    EXPECT_EQ(count(QStringLiteral("Project to Correspondence Links")), 0);
    EXPECT_EQ(count(QStringLiteral("Research")), 1) << "the target itself stays";
    EXPECT_EQ(count(QStringLiteral("Correspondence")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Ref]) FROM [List Links]")).toString(), QStringLiteral("2"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(ProjectObjectivesTest, DeletingWithTheQuestionAsksAndReports)
{
    ASSERT_TRUE(projects->RenumberChildren(0));
    messages().Script(IDCANCEL);
    // The flag 0x01 asks before deleting. After Cancel the result is 0 and all seven objectives
    // are still there.
    EXPECT_EQ(projects->DeleteObjective(12, 0x01), 0);
    EXPECT_EQ(count(QStringLiteral("Project Objectives")), 7);
    messages().Script(IDOK);
    // Objective 11 takes its child 111 with it, which makes two; the message shown afterwards must
    // contain that number.
    EXPECT_EQ(projects->DeleteObjective(11, 0x01), 2);
    EXPECT_TRUE(messages().LastText().contains(QLatin1String("2"))) << messages().LastText().toStdString();
    EXPECT_EQ(Tree(), QStringLiteral("1/0:0:0:' 0' 12/1:1:0:' 0 0' 2/0:0:1:' 1' 21/2:1:0:' 1 0' 3/0:0:2:' 2'"));
}

TEST_F(ProjectObjectivesTest, MovingMakesTheLastChildAndClosesTheGapItLeaves)
{
    ASSERT_TRUE(projects->RenumberChildren(0));
    // The new parent comes first and the moved objective second: 11 goes below 2.
    ExpectAllOrNothingAtEveryWrite(*db, [&] { return projects->MoveObjective(2, 11); }, QStringLiteral("move"));
    // Objective 11 lands behind 21 with sequence 1, and its child 111 is rekeyed from ' 0 0 0' to
    // ' 1 1 0'. Where 11 was, 12 moves up to sequence 0.
    EXPECT_EQ(Tree(), QStringLiteral("1/0:0:0:' 0' 12/1:1:0:' 0 0' 2/0:0:1:' 1' 21/2:1:0:' 1 0' 11/2:1:1:' 1 1' "
                                     "111/11:2:0:' 1 1 0' 3/0:0:2:' 2'"));
    EXPECT_EQ(projects->m_ID, 11) << "the set stands on the moved objective";
    // A project dropped on another becomes its last child with level 1.
    ASSERT_TRUE(projects->MoveObjective(1, 3));
    // Project 1 has only 12 left below it after the first move, so 3 comes second there, with
    // sequence 1 and the key ' 0 1'.
    EXPECT_EQ(value(QStringLiteral("SELECT [Level] || ':' || [Sequence] || ':' || [Hierarchy] FROM [Project Objectives] "
                                   "WHERE [ID] = 3")).toString(),
        QStringLiteral("1:1: 0 1"));
    // Made a project again, it goes to the end of the projects->
    ASSERT_TRUE(projects->MoveObjective(0, 12));
    // Parent 0 stands for the top level. Projects 1 and 2 are left there, as 3 now lies below 1,
    // so 12 gets sequence 2.
    EXPECT_EQ(value(QStringLiteral("SELECT [Level] || ':' || [Sequence] || ':' || [Hierarchy] FROM [Project Objectives] "
                                   "WHERE [ID] = 12")).toString(),
        QStringLiteral("0:2: 2"));
}

TEST_F(ProjectObjectivesTest, AMoveBelowItselfOrItsDescendantsIsRefused)
{
    ASSERT_TRUE(projects->RenumberChildren(0));
    // A refused move must write nothing at all, so the whole database is compared and not just the
    // tree.
    const QStringList before = SortedDump(*db);
    // An objective below itself or below its own descendant would form a ring cut off from the top
    // level, which walking up the parents would never leave.
    EXPECT_FALSE(projects->MoveObjective(1, 1));
    EXPECT_FALSE(projects->MoveObjective(11, 1)) << "a child";
    EXPECT_FALSE(projects->MoveObjective(111, 1)) << "a grandchild";
    EXPECT_FALSE(projects->MoveObjective(99, 11)) << "a parent that does not exist";
    EXPECT_FALSE(projects->MoveObjective(1, 99)) << "an objective that does not exist";
    EXPECT_EQ(SortedDump(*db), before);
    // 111 lies below 11 and not below 12, so no ring arises, although the new parent is deeper in
    // the tree than the objective moved.
    EXPECT_TRUE(projects->MoveObjective(12, 111)) << "a cousin is fine";
}

TEST_F(ProjectObjectivesTest, ANewObjectiveIsInsertedAfterTheCurrentOneAndTheSiblingsBehindItMove)
{
    ASSERT_TRUE(projects->RenumberChildren(0));
    int added = 0;
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // The new row takes the place behind 11 under the same parent, not a place below 11.
        added = projects->AddObjectiveAfter(11, QStringLiteral("Objective 1"));
        return added > 0;
    }, QStringLiteral("insert"));
    ASSERT_GT(added, 0);
    // The new objective gets sequence 1, which 12 had, and 12 moves on to 2 with the key ' 0 2'.
    // The other trees keep their keys.
    EXPECT_EQ(Tree(), QStringLiteral("1/0:0:0:' 0' 11/1:1:0:' 0 0' 111/11:2:0:' 0 0 0' %1/1:1:1:' 0 1' 12/1:1:2:' 0 2' "
                                     "2/0:0:1:' 1' 21/2:1:0:' 1 0' 3/0:0:2:' 2'").arg(added));
    // An objective inserted this way starts with priority 3, status 0 and not complete.
    EXPECT_EQ(value(QStringLiteral("SELECT [Priority] || ':' || [Status] || ':' || [Complete] || ':' || [Name] "
                                   "FROM [Project Objectives] WHERE [ID] = ?"), {added}).toString(),
        QStringLiteral("3:0:0:Objective 1"));
    // This one goes below 11 as its last child. 111 is there with sequence 0, so the new one gets
    // 1 and level 2.
    const int sub = projects->AddSubObjective(11, QStringLiteral("Objective 2"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Level] || ':' || [Sequence] || ':' || [Hierarchy] FROM [Project Objectives] "
                                   "WHERE [ID] = ?"), {sub}).toString(),
        QStringLiteral("2:1: 0 0 1"));
}

TEST_F(ProjectObjectivesTest, ANewObjectiveOnAnEmptyTableIsTheFirstProject)
{
    db->Execute(QStringLiteral("DELETE FROM [Project Objectives]"));
    projects->AddNew();
    // AddNew alone must not count as an edit; the row counts as changed only after a field is set.
    EXPECT_FALSE(projects->HasChangedFields()) << "untouched, a new row is no change";
    projects->SetFieldText(projects->m_Name, QStringLiteral("Typed"));
    // Saves the typed row and returns its id, which the query below uses to find it.
    const int typed = projects->UpdateNewRow();
    // Joining with || gives null as soon as one part is null, so this one comparison shows that
    // all five numbers were stored. The priority is 0 here, unlike the 3 that AddObjectiveAfter
    // gives.
    EXPECT_EQ(value(QStringLiteral("SELECT [Level] || ':' || [Sequence] || ':' || [Parent ID] || ':' || [Priority] || ':' || "
                                   "[Hours] FROM [Project Objectives] WHERE [ID] = ?"), {typed}).toString(),
        QStringLiteral("0:0:0:0:0")) << "its numbers are 0, not null";
    db->Execute(QStringLiteral("DELETE FROM [Project Objectives]"));
    // With no objective to follow, 0 is passed, and the row becomes a project at the top level
    // with the first key.
    const int added = projects->AddObjectiveAfter(0, QStringLiteral("First"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Parent ID] || ':' || [Sequence] || ':' || [Level] || ':' || [Hierarchy] "
                                   "FROM [Project Objectives] WHERE [ID] = ?"), {added}).toString(),
        QStringLiteral("0:0:0: 0"));
}

TEST_F(ProjectObjectivesTest, KeysAndPositionsOfRelatedObjectives)
{
    ASSERT_TRUE(projects->RenumberChildren(0));
    int position = 0;
    // Positions count from 1: 12 is the second of two siblings and 3 the third of three projects.
    // An id that does not exist gives 1, not 0 or an error.
    EXPECT_EQ(projects->GetSiblingPosition(12, &position), 2);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(projects->GetSiblingPosition(3, &position), 3);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(projects->GetSiblingPosition(99, &position), 1);
    EXPECT_EQ(position, 1);
    // 0 means that there is no such relative: before the first or behind the last sibling, above a
    // project, below an objective without children, or for an unknown id.
    const struct {
        int id;
        int relation;
        int expected;
    } cases[] = {
        {11, CProjectSet::kPreviousSibling, 0}, {12, CProjectSet::kPreviousSibling, 11}, {11, CProjectSet::kNextSibling, 12},
        {12, CProjectSet::kNextSibling, 0},     {111, CProjectSet::kParent, 11},         {1, CProjectSet::kParent, 0},
        {1, CProjectSet::kFirstChild, 11},      {12, CProjectSet::kFirstChild, 0},       {99, CProjectSet::kParent, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(projects->GetKey(c.id, c.relation), c.expected) << c.id << " relation " << c.relation;
    // IsDescendantOf asks about the row the set stands on. 111 reaches 1 through 11, so the whole
    // chain of parents counts, but an objective is not its own descendant.
    ASSERT_TRUE(projects->FindByID(111));
    EXPECT_TRUE(projects->IsDescendantOf(11));
    EXPECT_TRUE(projects->IsDescendantOf(1));
    EXPECT_FALSE(projects->IsDescendantOf(2));
    EXPECT_FALSE(projects->IsDescendantOf(111));
    // The search up the tree must not move the set, or a caller would go on with another record.
    EXPECT_EQ(projects->m_ID, 111) << "the set stays on its row";
}

TEST_F(ProjectObjectivesTest, SavingAProjectClearsAStaleParentAndAnEmptyDateBoxClearsTheDate)
{
    ASSERT_TRUE(projects->FindByID(21));
    projects->Edit();
    // Objective 21 still has parent 2. Level 0 makes it a project, and a project has no parent, so
    // saving has to clear the old one.
    projects->SetFieldLong(projects->m_Level, 0);
    projects->SetDateText(false, QStringLiteral("3 Mar 1851"));
    projects->Update();
    EXPECT_EQ(value(QStringLiteral("SELECT [Parent ID] FROM [Project Objectives] WHERE [ID] = 21")).toInt(), 0);
    const int sortDate = value(QStringLiteral("SELECT [Start Sort Date] FROM [Project Objectives] WHERE [ID] = 21")).toInt();
    // The sort date is one number with the year above its last five digits, so dividing by 100000
    // leaves 1851.
    EXPECT_EQ(sortDate / 100000, 1851);
    ASSERT_TRUE(projects->FindByID(21));
    projects->Edit();
    // Blanks count as an empty box.
    projects->SetDateText(false, QStringLiteral("  "));
    projects->Update();
    // COALESCE is needed because a null date would turn the whole joined text into null. The date
    // itself becomes null, its sort date 0.
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE([Start Date], 'null') || ':' || [Start Sort Date] FROM [Project Objectives] "
                                   "WHERE [ID] = 21")).toString(),
        QStringLiteral("null:0"));
}

TEST_F(ProjectObjectivesTest, TheDescriptionIsTheObjectivesOwnNote)
{
    QString text;
    // Only "D" reaches the objective's own text. "G" cannot be read and "C" cannot be written, and
    // the refused write leaves [Comments] empty.
    EXPECT_TRUE(projects->SetTextByCode(12, QStringLiteral("D"), QStringLiteral("Search the registers")));
    EXPECT_TRUE(projects->GetTextByCode(12, QStringLiteral("D"), text));
    EXPECT_EQ(text, QStringLiteral("Search the registers"));
    EXPECT_FALSE(projects->GetTextByCode(12, QStringLiteral("G"), text));
    EXPECT_FALSE(projects->SetTextByCode(12, QStringLiteral("C"), QStringLiteral("x")));
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE([Comments], '') FROM [Project Objectives] WHERE [ID] = 12")).toString(),
        QString());
    projects->m_Status = 4;
    EXPECT_EQ(projects->GetStatusName(), QStringLiteral("Complete"));
    projects->m_Status = 9;
    // A status without a name gives an empty text.
    EXPECT_EQ(projects->GetStatusName(), QString());
}

class ProjectLinksTest : public FamilyDbTest
{
protected:
    // Lists the links as "objective>target#sequence". The two tables differ in the name of the
    // target column, so it is chosen by the table. The inner query sorts the rows before they are
    // joined, which keeps the text the same from run to run.
    QString Links(const char* table)
    {
        return value(QStringLiteral("SELECT group_concat(x) FROM (SELECT [Project Ref] || '>' || [%1] || '#' || [Sequence] AS x "
                                    "FROM [%2] ORDER BY [Project Ref], [Sequence])")
                         .arg(QLatin1String(qstrcmp(table, "Project to Research Links") == 0 ? "Research Ref" : "Correspondence Ref"),
                             QLatin1String(table)))
            .toString();
    }
};

TEST_F(ProjectLinksTest, AddingFindsTheNextSequenceAndNeverLinksTwice)
{
    CProjecttoResearchSet links(db);
    links.Open();
    // With -1 the link goes behind the last one of the same objective. Each objective counts for
    // itself, so the first link of objective 2 starts again at 0.
    EXPECT_TRUE(links.AddLink(1, 5, -1));
    EXPECT_TRUE(links.AddLink(1, 6, -1));
    EXPECT_TRUE(links.AddLink(1, 7, -1));
    // A link that exists counts as success but adds no row and uses up no sequence, which is why
    // target 8 gets 3 below.
    EXPECT_TRUE(links.AddLink(1, 5, -1)) << "linked already";
    EXPECT_TRUE(links.AddLink(2, 5, -1));
    EXPECT_TRUE(links.AddLink(1, 8, -1));
    EXPECT_EQ(Links("Project to Research Links"), QStringLiteral("1>5#0,1>6#1,1>7#2,1>8#3,2>5#0"));
    EXPECT_TRUE(links.FindLink(2, 5));
    EXPECT_EQ(links.m_ProjectRef, 2);
    EXPECT_FALSE(links.FindLink(2, 6));
    // Objective 0 leaves the objective open, so a link to the target from any objective will do.
    EXPECT_TRUE(links.FindLink(0, 6)) << "any objective";
    EXPECT_FALSE(links.FindLink(0, 9));
}

TEST_F(ProjectLinksTest, DeletingTakesTheLinksOfOneObjectiveOrOfEvery)
{
    CProjecttoCorrespondenceSet links(db);
    links.Open();
    const int pairs[][2] = {{1, 5}, {1, 6}, {2, 5}, {3, 5}};
    for (const auto& pair : pairs)
        ASSERT_TRUE(links.AddLink(pair[0], pair[1], -1));
    EXPECT_EQ(links.DeleteLinks(1, 5), 1);
    // The remaining link keeps sequence 1. Deleting links closes no gap, unlike deleting
    // objectives.
    EXPECT_EQ(Links("Project to Correspondence Links"), QStringLiteral("1>6#1,2>5#0,3>5#0"));
    EXPECT_EQ(links.DeleteLinks(1, 5), 0) << "nothing left to delete";
    // Objective 0 means every objective here as well. The links of 2 and 3 to target 5 go, and the
    // link to target 6 stays.
    EXPECT_EQ(links.DeleteLinks(0, 5), 2) << "every objective";
    EXPECT_EQ(Links("Project to Correspondence Links"), QStringLiteral("1>6#1"));
}

} // namespace

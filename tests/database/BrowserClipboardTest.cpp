/*
 * Runs the browser's clipboard against an open family database and checks what copying, cutting,
 * pasting, deleting and renaming do to lists, flags, marks and browse lists. A paste goes in two
 * steps: PlanPaste turns the target code and the source into a kind of target and a proposed name,
 * then Paste carries out that plan with a set operation. The source is either an item remembered
 * by CopyItem or CutList, or copied rows handed to both steps. Undo reverts the last step, while
 * cut, deleted and undone new lists stay hidden in the database until CommitPendingDelete removes
 * them.
 */
#include "OpenDocumentFixture.h"

#include "database/BrowserCategories.h"
#include "database/BrowserClipboard.h"
#include "database/MarkedRecords.h"
#include "model/ListsSet.h"
#include "model/MemorySet.h"
#include "model/RecordKinds.h"
#include "model/RecordTypes.h"
#include "support/WriteFaults.h"

#include <algorithm>

namespace {

// Sorting makes comparisons independent of the order in which members are returned. Duplicates are
// kept, so a record pasted twice shows up as a failure.
QList<int> Refs(const QList<ListMember>& members)
{
    QList<int> refs;
    for (const ListMember& member : members)
        refs.append(member.ref);
    std::sort(refs.begin(), refs.end());
    return refs;
}

// Builds entries with second reference 0 and no description, which is how a bare record looks.
QList<ListMember> Members(std::initializer_list<int> refs)
{
    QList<ListMember> members;
    for (int ref : refs)
        members.append(ListMember{ref, 0, QString()});
    return members;
}

// Gives each test six individuals, numbered 1 to 6, and a new clipboard, so nothing pending or
// undoable carries over from one test to the next.
class BrowserClipboardTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first: the inserts and the clipboard below use its db and doc.
        OpenDocumentTest::SetUp();
        for (int id = 1; id <= 6; ++id)
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (?, ?, 'Test')"),
                {id, QStringLiteral("Person %1").arg(id)});
        clipboard = std::make_unique<CBrowserClipboard>(*doc);
    }

    // A user list of individuals with the members; its code.
    int addList(const QString& name, const QList<int>& refs, const QString& letter = QStringLiteral("I"))
    {
        // Flags 0 marks the list as visible. A list that is cut, or whose creation is undone, is
        // expected to have 1 here.
        db->Execute(QStringLiteral("INSERT INTO [Lists] ([Name], [Ref Type], [Flags]) VALUES (?, ?, 0)"), {name, letter});
        const int id = int(db->GetLastInsertRowId());
        for (int ref : refs)
            db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (?, ?, ?, 0)"),
                {id, letter, ref});
        // The clipboard works with codes, not row ids. For a user list the tests get the id back
        // as (code - kCodeLists) / 8.
        return EncodeRefTypeCode(id, kSubtypeUserList);
    }
    // Takes the bare flag id as stored in the table, such as 9. Reading or pasting onto that flag
    // needs the encoded code instead.
    void addFlag(int person, int flag)
    {
        db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (?, ?)"), {person, flag});
    }
    // Lists, flags, marks and browse lists are read back through the same call, so one expected
    // result can serve for each of them.
    QList<int> refsOf(int code) { return Refs(CategoryMembers(*doc, code)); }
    int listFlags(int code)
    {
        int id = 0;
        int subtype = 0;
        // The subtype is decoded but not used, so the code passed in has to be that of a user
        // list.
        DecodeRefTypeCode(code, &id, &subtype);
        return value(QStringLiteral("SELECT [Flags] FROM [Lists] WHERE [ID] = ?"), {id}).toInt();
    }
    // Pastes the clipboard onto the target with the operation.
    CBrowserClipboard::PasteResult paste(int target, int operation, const QString& name = QString())
    {
        // The null argument means no copied rows are offered, so the source is the item the
        // clipboard remembers.
        const CBrowserClipboard::PastePlan plan = clipboard->PlanPaste(target, nullptr);
        return clipboard->Paste(plan, operation, name.isEmpty() ? plan.name : name, nullptr);
    }

    std::unique_ptr<CBrowserClipboard> clipboard;
};

// One set operation with the members expected afterwards, in ascending order because Refs sorts
// what it is compared with. The same cases are run on the bare planning step and on each kind of
// target.
struct OperationCase
{
    int operation;
    QList<int> result;
};

// Target {1, 2, 3} with source {2, 3, 4}.
const OperationCase kOperations[] = {
    {CBrowserClipboard::kPasteReplace, {2, 3, 4}},
    {CBrowserClipboard::kPasteAdd, {1, 2, 3, 4}},
    {CBrowserClipboard::kPasteKeepCommon, {2, 3}},
    {CBrowserClipboard::kPasteToggle, {1, 4}},
    {CBrowserClipboard::kPasteRemove, {1}},
};

// Checks the planning step alone, without a database: it gives the differences to apply, not the
// final set.
TEST(BrowserSetOperations, PlansTheAdditionsAndRemovalsOfEachOperation)
{
    const QList<ListMember> target = Members({1, 2, 3});
    const QList<ListMember> source = Members({2, 3, 4});
    for (const OperationCase& c : kOperations) {
        QList<ListMember> add;
        QList<ListMember> remove;
        CBrowserClipboard::PlanSetOperation(target, source, c.operation, &add, &remove);
        // Applies the planned changes by hand. For toggle, removing 2 and 3 from {1, 2, 3} and
        // adding 4 gives {1, 4}.
        QList<int> result = Refs(target);
        for (int ref : Refs(remove))
            result.removeOne(ref);
        result += Refs(add);
        std::sort(result.begin(), result.end());
        EXPECT_EQ(result, c.result) << "operation " << c.operation;
    }
}

// Entries are matched on both references. Both target entries have record 5, and removing (5, 2)
// must leave (5, 1) alone.
TEST(BrowserSetOperations, ListEntriesDifferingInTheSecondReferenceAreDistinct)
{
    const QList<ListMember> target = {ListMember{5, 1, QString()}, ListMember{5, 2, QString()}};
    const QList<ListMember> source = {ListMember{5, 2, QString()}};
    QList<ListMember> add;
    QList<ListMember> remove;
    CBrowserClipboard::PlanSetOperation(target, source, CBrowserClipboard::kPasteRemove, &add, &remove);
    ASSERT_EQ(remove.size(), 1);
    EXPECT_EQ(remove.first().ref2, 2);
    EXPECT_TRUE(add.isEmpty());
}

TEST(BrowserCodes, PackAndUnpackIdsAndSubtypes)
{
    // The eight subtypes 0 to 7 are packed together with the id, so each must come back unchanged
    // for small and large ids.
    for (int id : {1, 7, 123456}) {
        for (int subtype = 0; subtype < 8; ++subtype) {
            int gotId = 0;
            int gotSubtype = 0;
            DecodeRefTypeCode(EncodeRefTypeCode(id, subtype), &gotId, &gotSubtype);
            EXPECT_EQ(gotId, id);
            EXPECT_EQ(gotSubtype, subtype);
        }
    }
    // Small fixed codes name built-in categories and are grouped by value. Packed codes are
    // grouped by their subtype: id 3 is a user list with subtype 0 but falls in another group with
    // subtype 2.
    EXPECT_EQ(RefTypeGroup(6), kGroupRecords);
    EXPECT_EQ(RefTypeGroup(18), kGroupRecords);
    EXPECT_EQ(RefTypeGroup(51), kGroupBrowse);
    EXPECT_EQ(RefTypeGroup(66), kGroupMarked);
    EXPECT_EQ(RefTypeGroup(85), kGroupFolder);
    EXPECT_EQ(RefTypeGroup(45), kGroupComputedStored);
    EXPECT_EQ(RefTypeGroup(47), kGroupInMemory);
    EXPECT_EQ(RefTypeGroup(EncodeRefTypeCode(3, 0)), kGroupUserList);
    EXPECT_EQ(RefTypeGroup(EncodeRefTypeCode(3, 2)), kGroupOtherPacked);
    // Just a number in brackets at the end counts as a count, so the year in the second label
    // stays.
    EXPECT_EQ(LabelWithoutCount(QStringLiteral("Census 1881 (12)")), QStringLiteral("Census 1881"));
    EXPECT_EQ(LabelWithoutCount(QStringLiteral("Census 1881")), QStringLiteral("Census 1881"));
    // A count of zero adds no brackets.
    EXPECT_EQ(LabelWithCount(QStringLiteral("Lists"), 0), QStringLiteral("Lists"));
    EXPECT_EQ(LabelWithCount(QStringLiteral("Lists"), 3), QStringLiteral("Lists (3)"));
}

TEST_F(BrowserClipboardTest, DropRulesFollowTheSourceType)
{
    // Both lists are empty on purpose: whether a drop is allowed follows from the list's record
    // letter, not from its members.
    const int individuals = addList(QStringLiteral("People"), {});
    const int places = addList(QStringLiteral("Towns"), {}, QStringLiteral("P"));
    // Each case pairs a target code with the type of the dragged records. A group heading such as
    // kCodeBrowseLists accepts a type that has a list of that sort below it, so individuals are
    // allowed there and families are not. For packed codes both parts can matter: role 3 takes
    // event tags while role 1 refuses them.
    struct Case
    {
        int target;
        int type;
        bool allowed;
    } cases[] = {
        {6, kKindIndividual, false},             // a record category never
        {kCodeLists, kKindIndividual, true},
        {FolderCode(kKindIndividual), kKindIndividual, true},
        {FolderCode(kKindPlace), kKindIndividual, false},
        {MarkedListCode(kKindIndividual), kKindIndividual, true},
        {MarkedListCode(kKindNote), kKindNote, false},
        {BrowseListCode(kKindPlace), kKindPlace, true},
        {BrowseListCode(kKindFamily), kKindFamily, false},
        {kCodeBrowseLists, kKindFamily, false},  // families have no browse list
        {kCodeBrowseLists, kKindIndividual, true},
        {kCodeMarkedGroup, kKindEventTag, false},
        {kCodeHistory, kKindIndividual, false},
        {kCodeFlagsGroup, kKindIndividual, false},
        {individuals, kKindIndividual, true},
        {places, kKindIndividual, false},
        {EncodeRefTypeCode(4, kSubtypeIndividualFlag), kKindIndividual, true},
        {EncodeRefTypeCode(4, kSubtypeMediaFlag), kKindIndividual, false},
        {EncodeRefTypeCode(3, kSubtypeRoleKind), kKindEventTag, true},
        {EncodeRefTypeCode(1, kSubtypeRoleKind), kKindEventTag, false},
        {EncodeRefTypeCode(2, kSubtypeObjective), kKindObjective, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clipboard->CanDropOn(c.target, c.type), c.allowed) << "target " << c.target << " type " << c.type;
}

// Runs the five operations on stored lists, where both the result and its undo can be read back
// from the link table.
TEST_F(BrowserClipboardTest, EachOperationOntoAUserListAndItsUndo)
{
    for (const OperationCase& c : kOperations) {
        // The tables are emptied for every round, so the target starts as {1, 2, 3} again and the
        // final count of two lists holds each time.
        db->Execute(QStringLiteral("DELETE FROM [List Links]"));
        db->Execute(QStringLiteral("DELETE FROM [Lists]"));
        const int target = addList(QStringLiteral("Target"), {1, 2, 3});
        const int source = addList(QStringLiteral("Source"), {2, 3, 4});
        // One clipboard serves the five rounds, so anything still pending from the previous one is
        // settled before the next copy.
        clipboard->CommitPendingDelete();
        clipboard->CopyItem(source, QStringLiteral("Source (3)"));
        const CBrowserClipboard::PastePlan plan = clipboard->PlanPaste(target, nullptr);
        // The target is a different list from the source, so the plan is to change it in place.
        // Pasting a list onto itself would plan a new list instead.
        ASSERT_EQ(plan.kind, CBrowserClipboard::Target::ExistingList);
        const CBrowserClipboard::PasteResult result = clipboard->Paste(plan, c.operation, QString(), nullptr);
        ASSERT_TRUE(result.ok) << "operation " << c.operation;
        EXPECT_EQ(refsOf(target), c.result) << "operation " << c.operation;
        EXPECT_EQ(refsOf(source), (QList<int>{2, 3, 4})) << "the source is untouched";
        EXPECT_EQ(clipboard->LastOperation(), CBrowserClipboard::kOpPasted);
        ASSERT_TRUE(clipboard->Undo()) << "operation " << c.operation;
        EXPECT_EQ(refsOf(target), (QList<int>{1, 2, 3})) << "undo of operation " << c.operation;
        // Neither the paste nor its undo may add or drop a list.
        EXPECT_EQ(count(QStringLiteral("Lists")), 2);
    }
}

TEST_F(BrowserClipboardTest, EachOperationOntoAFlagAndItsUndo)
{
    // The flag with id 9 in encoded form, matching the bare 9 given to addFlag below.
    const int flag = EncodeRefTypeCode(9, kSubtypeIndividualFlag);
    for (const OperationCase& c : kOperations) {
        db->Execute(QStringLiteral("DELETE FROM [Individual Flags]"));
        for (int person : {1, 2, 3})
            addFlag(person, 9);
        addFlag(5, 8); // another flag: never touched
        // The lists of earlier rounds are not cleared here, so the operation number keeps the
        // source names apart.
        clipboard->CopyItem(addList(QStringLiteral("Source %1").arg(c.operation), {2, 3, 4}), QString());
        const CBrowserClipboard::PastePlan plan = clipboard->PlanPaste(flag, nullptr);
        ASSERT_EQ(plan.kind, CBrowserClipboard::Target::Flag);
        ASSERT_TRUE(clipboard->Paste(plan, c.operation, QString(), nullptr).ok);
        EXPECT_EQ(refsOf(flag), c.result) << "operation " << c.operation;
        // Person 5 keeps flag 8, which shows that changes are limited to the flag that is the
        // target, even for replace.
        EXPECT_EQ(refsOf(EncodeRefTypeCode(8, kSubtypeIndividualFlag)), QList<int>{5});
        ASSERT_TRUE(clipboard->Undo());
        EXPECT_EQ(refsOf(flag), (QList<int>{1, 2, 3})) << "undo of operation " << c.operation;
    }
}

TEST_F(BrowserClipboardTest, EachOperationOntoTheMarkedRecordsAndItsUndo)
{
    for (const OperationCase& c : kOperations) {
        doc->SetRecordMark(-1, kTypeIndividual, CRecordsetOwner::kMarkClear);
        for (int person : {1, 2, 3})
            doc->SetRecordMark(person, kTypeIndividual, CRecordsetOwner::kMarkAdd);
        doc->SetRecordMark(2, kTypePlace, CRecordsetOwner::kMarkAdd); // a place: never touched
        clipboard->CopyItem(addList(QStringLiteral("Marks %1").arg(c.operation), {2, 3, 4}), QString());
        // The target is the heading of the marked records, not one list. The plan must pick the
        // individuals' list because the source holds individuals.
        const CBrowserClipboard::PastePlan plan = clipboard->PlanPaste(kCodeMarkedGroup, nullptr);
        ASSERT_EQ(plan.kind, CBrowserClipboard::Target::Marked);
        EXPECT_EQ(plan.targetCode, MarkedListCode(kKindIndividual));
        ASSERT_TRUE(clipboard->Paste(plan, c.operation, QString(), nullptr).ok);
        EXPECT_EQ(refsOf(MarkedListCode(kKindIndividual)), c.result) << "operation " << c.operation;
        // Place 2 shares its number with a person that toggle and remove unmark, so this fails if
        // marks are matched by number without the record type.
        EXPECT_TRUE(doc->SetRecordMark(2, kTypePlace, CRecordsetOwner::kMarkQuery));
        ASSERT_TRUE(clipboard->Undo());
        EXPECT_EQ(refsOf(MarkedListCode(kKindIndividual)), (QList<int>{1, 2, 3}));
    }
}

// Here the source is rows copied from a view, passed in by the caller, and the target is an
// in-memory list instead of a table.
TEST_F(BrowserClipboardTest, EachOperationOntoABrowseListFromCopiedRows)
{
    for (const OperationCase& c : kOperations) {
        CMemorySet* browse = doc->Marks().GetMemorySet(BrowseListCode(kKindIndividual));
        // Rows count from 1, and row n is given person n, so the list starts as {1, 2, 3}.
        browse->SetRowCount(3);
        for (int n = 1; n <= 3; ++n)
            browse->SetRow(n, n, QString(), QString(), QString());
        CopiedRecords copies;
        // Person 4 is copied twice, but the expected results hold it once, so the paste has to
        // drop the duplicate.
        copies.members = Members({2, 3, 4, 4});
        copies.recordType = kKindIndividual;
        copies.letter = QStringLiteral("I");
        copies.categoryName = QStringLiteral("Individuals (6)");
        clipboard->CommitPendingDelete();
        // The last two arguments are, in order, that the copied records have been removed and that
        // the database is read-only. Either one alone blocks a paste that is otherwise allowed.
        ASSERT_TRUE(clipboard->CanPaste(kCodeBrowseLists, &copies, false, false));
        EXPECT_FALSE(clipboard->CanPaste(kCodeBrowseLists, &copies, false, true)) << "read-only";
        EXPECT_FALSE(clipboard->CanPaste(kCodeBrowseLists, &copies, true, false)) << "copies removed";
        const CBrowserClipboard::PastePlan plan = clipboard->PlanPaste(kCodeBrowseLists, &copies);
        ASSERT_EQ(plan.kind, CBrowserClipboard::Target::BrowseList);
        // The copies must be passed again here, as the plan and the paste each take them as an
        // argument.
        ASSERT_TRUE(clipboard->Paste(plan, c.operation, QString(), &copies).ok);
        EXPECT_EQ(refsOf(BrowseListCode(kKindIndividual)), c.result) << "operation " << c.operation;
        ASSERT_TRUE(clipboard->Undo());
        EXPECT_EQ(refsOf(BrowseListCode(kKindIndividual)), (QList<int>{1, 2, 3}));
    }
}

TEST_F(BrowserClipboardTest, ListsGiveTheirLinksWhileOtherSourcesGiveBareRecords)
{
    // The source starts with a plain link to person 4. The insert below adds two links to person 2
    // that differ in their second reference, so three distinct links are on offer.
    const int source = addList(QStringLiteral("Source"), {4});
    const int sourceId = (source - kCodeLists) / 8;
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description])"
                               " VALUES (?, 'I', 2, 0, 'seen in 1881'), (?, 'I', 2, 8, NULL)"),
        {sourceId, sourceId});
    const int target = addList(QStringLiteral("Target"), {2});
    const int targetId = (target - kCodeLists) / 8;
    // Shows each link of the target as record/second reference/description, with nulls read as 0
    // and empty text. The 2 in ORDER BY means the second column.
    const auto links = [&] {
        QStringList out;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Ref], COALESCE([Ref2], 0), COALESCE([Description], '')"
                                                                " FROM [List Links] WHERE [List Ref] = ? ORDER BY [Ref], 2"),
                 {targetId}))
            out << QStringLiteral("%1/%2/%3").arg(row.value(0).toInt()).arg(row.value(1).toInt()).arg(row.value(2).toString());
        return out;
    };
    clipboard->CopyItem(source, QStringLiteral("Source"));
    // The target already has (2, 0), so adding brings in (2, 8) and (4, 0). The text 'seen in
    // 1881' belongs to the source's (2, 0) and is not copied over the existing link.
    ASSERT_TRUE(paste(target, CBrowserClipboard::kPasteAdd).ok);
    EXPECT_EQ(links(), (QStringList{"2/0/", "2/8/", "4/0/"})) << "a link already there keeps its own description";
    // Both lists now hold the same pairs, so replace must leave the links as they are, including
    // the missing description.
    ASSERT_TRUE(paste(target, CBrowserClipboard::kPasteReplace).ok);
    EXPECT_EQ(links(), (QStringList{"2/0/", "2/8/", "4/0/"}));
    ASSERT_TRUE(clipboard->CommitPendingDelete());

    // Copied rows give records: no second reference, no description.
    CopiedRecords copies;
    // The two rows differ in their second reference, but copied rows count as bare records, so
    // they end up as the single link 3/0/.
    copies.members = {ListMember{3, 5, QStringLiteral("Person 3")}, ListMember{3, 6, QStringLiteral("Person 3")}};
    copies.recordType = kKindIndividual;
    copies.letter = QStringLiteral("I");
    copies.categoryName = QStringLiteral("Individuals");
    const CBrowserClipboard::PastePlan plan = clipboard->PlanPaste(target, &copies);
    ASSERT_EQ(plan.kind, CBrowserClipboard::Target::ExistingList);
    ASSERT_TRUE(clipboard->Paste(plan, CBrowserClipboard::kPasteAdd, QString(), &copies).ok);
    EXPECT_EQ(links(), (QStringList{"2/0/", "2/8/", "3/0/", "4/0/"}));
    // Undo takes away the link to person 3 and keeps those that came from the earlier pastes.
    ASSERT_TRUE(clipboard->Undo());
    EXPECT_EQ(links(), (QStringList{"2/0/", "2/8/", "4/0/"}));
}

TEST_F(BrowserClipboardTest, PastingAListOntoItselfMakesANamedCopy)
{
    const int source = addList(QStringLiteral("Cousins"), {1, 2});
    clipboard->CopyItem(source, QStringLiteral("Cousins (2)"));
    const CBrowserClipboard::PastePlan plan = clipboard->PlanPaste(source, nullptr);
    // Combining a list with itself would have no use, so the same code as source and target plans
    // a new list.
    ASSERT_EQ(plan.kind, CBrowserClipboard::Target::NewList);
    // The count (2) is first stripped from the copied label. Cousins is then taken, which gives
    // the number 1; the number in the new name is not a member count.
    EXPECT_EQ(plan.name, QStringLiteral("Cousins (1)"));
    const CBrowserClipboard::PasteResult result = clipboard->Paste(plan, 0, plan.name, nullptr);
    ASSERT_TRUE(result.ok);
    EXPECT_NE(result.targetCode, source);
    EXPECT_EQ(refsOf(result.targetCode), (QList<int>{1, 2}));
    EXPECT_EQ(value(QStringLiteral("SELECT [Ref Type] FROM [Lists] WHERE [Name] = 'Cousins (1)'")).toString(),
        QStringLiteral("I"));
    // Planning again sees the list just created, so the next free number is offered.
    EXPECT_EQ(clipboard->PlanPaste(source, nullptr).name, QStringLiteral("Cousins (2)"));
    // A taken name is refused and nothing is written.
    const CBrowserClipboard::PasteResult refused = clipboard->Paste(plan, 0, QStringLiteral("Cousins"), nullptr);
    EXPECT_FALSE(refused.ok);
    // The same message number comes from CheckNewListName and RenameList when a name is taken.
    EXPECT_EQ(refused.messageId, 41449);
    EXPECT_EQ(count(QStringLiteral("Lists")), 2);
    // Undo hides the new list again, pending its delete.
    ASSERT_TRUE(clipboard->Undo());
    // Undoing the creation sets the hidden flag and leaves the row in place; the commit below is
    // what deletes it.
    EXPECT_EQ(listFlags(result.targetCode), 1);
    EXPECT_EQ(clipboard->PendingCode(), result.targetCode);
    ASSERT_TRUE(clipboard->CommitPendingDelete());
    EXPECT_EQ(count(QStringLiteral("Lists")), 1);
    // Deleting the list must take its links along, so no link to a list other than the source
    // remains.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [List Ref] <> ?"), {(source - kCodeLists) / 8}).toInt(), 0);
}

TEST_F(BrowserClipboardTest, UniqueNamesAppendANumberAndKeepWhatWasTyped)
{
    // Reserved names count as taken although no list in the database has them.
    clipboard->SetReservedNames({QStringLiteral("Query results")});
    for (const char* taken : {"Cousins", "Cousins (1)", "Tree 9", "Census 1881", "Run (1)", "Query results (1)"})
        addList(QString::fromLatin1(taken), {});
    // Pairs a requested name with the free name expected for it. A number is appended in brackets
    // to the whole trimmed name, so Run (1) becomes Run (1) (1), not Run (2).
    const struct
    {
        const char* name;
        const char* unique;
    } cases[] = {
        {"Cousins", "Cousins (2)"},            // " (1)" is taken too
        {"Neighbours", "Neighbours"},          // free names stay
        {"  Neighbours ", "Neighbours"},
        {"Tree 9", "Tree 9 (1)"},              // typed digits are never counted on
        {"Census 1881", "Census 1881 (1)"},
        {"Run (1)", "Run (1) (1)"},
        {"Query results", "Query results (2)"}, // reserved, and " (1)" taken
        {"query RESULTS", "query RESULTS (2)"},  // names compare without case
    };
    for (const auto& c : cases)
        EXPECT_EQ(clipboard->MakeUniqueListName(QString::fromLatin1(c.name)), QString::fromLatin1(c.unique)) << c.name;
    // The check gives a message number for a taken name and 0 for a free one.
    EXPECT_EQ(clipboard->CheckNewListName(QStringLiteral("query RESULTS")), 41449);
    EXPECT_EQ(clipboard->CheckNewListName(QStringLiteral("Census 1891")), 0);
}

// X and X (1) to X (100) are taken, so the search has to go past a hundred tries and stop at the
// first free number, 101.
TEST_F(BrowserClipboardTest, UniqueNamesEndWhenManyAreTaken)
{
    addList(QStringLiteral("X"), {});
    for (int n = 1; n <= 100; ++n)
        addList(QStringLiteral("X (%1)").arg(n), {});
    EXPECT_EQ(clipboard->MakeUniqueListName(QStringLiteral("X")), QStringLiteral("X (101)"));
}

TEST_F(BrowserClipboardTest, CutListMovesUnderTheNewNameAndUndoBringsItBack)
{
    const int cut = addList(QStringLiteral("Cousins"), {1, 4});
    // Cutting hides the list and keeps its row and links, which is why undo can bring it back with
    // its members 1 and 4.
    ASSERT_TRUE(clipboard->CutList(cut, QStringLiteral("Cousins (2)")));
    EXPECT_EQ(listFlags(cut), 1);
    EXPECT_EQ(CListsSet::GetMemberCount(*doc, kCodeLists), 0) << "a hidden list is not counted";
    ASSERT_TRUE(clipboard->Undo());
    EXPECT_EQ(listFlags(cut), 0);
    EXPECT_EQ(refsOf(cut), (QList<int>{1, 4}));

    ASSERT_TRUE(clipboard->CutList(cut, QStringLiteral("Cousins (2)")));
    // Pasting onto the Lists heading normally makes a new list. After a cut, the hidden list
    // itself is shown again, so its own name must not count as taken.
    const CBrowserClipboard::PastePlan plan = clipboard->PlanPaste(kCodeLists, nullptr);
    ASSERT_EQ(plan.kind, CBrowserClipboard::Target::NewList);
    EXPECT_EQ(plan.name, QStringLiteral("Cousins")) << "a cut list keeps its name";
    const CBrowserClipboard::PasteResult result = clipboard->Paste(plan, 0, QStringLiteral("Cousins"), nullptr);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.targetCode, cut) << "the moved list keeps its own code";
    EXPECT_EQ(listFlags(cut), 0);
    // Code 0 means no list is waiting for deletion, so a later commit cannot remove the list just
    // moved.
    EXPECT_EQ(clipboard->PendingCode(), 0);
    EXPECT_EQ(count(QStringLiteral("Lists")), 1);
    EXPECT_EQ(refsOf(cut), (QList<int>{1, 4}));
}

TEST_F(BrowserClipboardTest, CutListPastedIntoAnotherListIsShownAgainNotLost)
{
    const int cut = addList(QStringLiteral("Cousins"), {1, 4});
    const int target = addList(QStringLiteral("Family"), {2});
    // The label may be empty, since the paste below goes into an existing list and needs no name.
    ASSERT_TRUE(clipboard->CutList(cut, QString()));
    const CBrowserClipboard::PastePlan plan = clipboard->PlanPaste(target, nullptr);
    ASSERT_EQ(plan.kind, CBrowserClipboard::Target::ExistingList);
    // The members are added to the target, and the cut list has to lose its pending delete in the
    // same paste, or the next commit would drop it.
    ASSERT_TRUE(clipboard->Paste(plan, CBrowserClipboard::kPasteAdd, QString(), nullptr).ok);
    EXPECT_EQ(refsOf(target), (QList<int>{1, 2, 4}));
    EXPECT_EQ(listFlags(cut), 0) << "the cut list is visible again";
    // A commit with nothing pending still succeeds.
    ASSERT_TRUE(clipboard->CommitPendingDelete());
    EXPECT_EQ(refsOf(cut), (QList<int>{1, 4})) << "nothing is pending any more";
}

TEST_F(BrowserClipboardTest, DeletedListGoesOnlyWhenCommitted)
{
    const int list = addList(QStringLiteral("Old"), {1, 2, 3});
    const int other = addList(QStringLiteral("Keep"), {1});
    ASSERT_TRUE(clipboard->DeleteList(list, QStringLiteral("Old (3)")));
    EXPECT_EQ(clipboard->LastOperation(), CBrowserClipboard::kOpDeleted);
    // Three links of the deleted list and one of the other are still stored, as deletion has so
    // far just hidden the list.
    EXPECT_EQ(count(QStringLiteral("List Links")), 4);
    ASSERT_TRUE(clipboard->CommitPendingDelete());
    EXPECT_EQ(count(QStringLiteral("Lists")), 1);
    EXPECT_EQ(refsOf(other), QList<int>{1});
    EXPECT_EQ(count(QStringLiteral("List Links")), 1);
    // The commit ends the chance to undo, because the rows needed to restore the list are gone.
    EXPECT_FALSE(clipboard->Undo()) << "nothing left to undo";
}

TEST_F(BrowserClipboardTest, NewListAndRenameWithUndo)
{
    // The letter ? gives a list that is treated as one of individuals.
    const int code = clipboard->CreateList(QStringLiteral("?"), QStringLiteral("New list of individuals"));
    ASSERT_GT(code, kCodeLists);
    EXPECT_EQ(RecordTypeOfCode(*doc, code), kKindIndividual);
    // Names must be unique across record kinds: this list holds places, yet it gets the number 1
    // because a list of individuals has the name.
    const int second = clipboard->CreateList(QStringLiteral("P"), QStringLiteral("New list of individuals"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Lists] WHERE [ID] = ?"), {(second - kCodeLists) / 8}).toString(),
        QStringLiteral("New list of individuals (1)"));
    EXPECT_EQ(RecordTypeOfCode(*doc, second), kKindPlace);
    int message = 0;
    EXPECT_FALSE(clipboard->RenameList(second, QStringLiteral("new LIST of individuals"), &message));
    EXPECT_EQ(message, 41449);
    // A blank name is refused with message 0, so a caller must go by the return value and not by
    // the message.
    EXPECT_FALSE(clipboard->RenameList(second, QStringLiteral("  "), &message));
    EXPECT_EQ(message, 0);
    ASSERT_TRUE(clipboard->RenameList(second, QStringLiteral("Towns"), &message));
    ASSERT_TRUE(clipboard->Undo());
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Lists] WHERE [ID] = ?"), {(second - kCodeLists) / 8}).toString(),
        QStringLiteral("New list of individuals (1)"));
}

// Makes writes to the database fail during a paste and checks that the paste happens completely or
// not at all.
TEST_F(BrowserClipboardTest, FailedPasteLeavesEverythingAsItWas)
{
    struct Case
    {
        const char* what;
        bool ontoFlag;
        bool ontoItself;
        int operation;
    } cases[] = {
        {"replace a list", false, false, CBrowserClipboard::kPasteReplace},
        {"toggle a list", false, false, CBrowserClipboard::kPasteToggle},
        {"new list", false, true, CBrowserClipboard::kPasteReplace},
        {"replace a flag", true, false, CBrowserClipboard::kPasteReplace},
    };
    for (const Case& c : cases) {
        // Every case starts from the same rows, whatever the previous one left behind.
        db->Execute(QStringLiteral("DELETE FROM [List Links]; DELETE FROM [Lists]; DELETE FROM [Individual Flags]"));
        const int target = addList(QStringLiteral("Target"), {1, 2, 3});
        // The source overlaps the target in person 2 alone, so replace and toggle have members
        // both to remove and to add.
        const int source = addList(QStringLiteral("Source"), {2, 4, 5, 6});
        addFlag(1, 9);
        addFlag(2, 9);
        // A flag is tried first, then the source itself, which leads to a new list; otherwise the
        // paste goes into the target list.
        const int onto = c.ontoFlag ? EncodeRefTypeCode(9, kSubtypeIndividualFlag) : c.ontoItself ? source : target;
        const int writes = ExpectAllOrNothingAtEveryWrite(
            *db,
            [&] {
                // A new clipboard for each run keeps pending or undo state of an earlier, failed
                // run from affecting the next.
                CBrowserClipboard fresh(*doc);
                fresh.CopyItem(source, QStringLiteral("Source"));
                const CBrowserClipboard::PastePlan plan = fresh.PlanPaste(onto, nullptr);
                return fresh.Paste(plan, c.operation, plan.name, nullptr).ok;
            },
            QString::fromLatin1(c.what));
        // With a single write there would be no half-finished state to find, so each case must
        // prove that it makes at least two.
        EXPECT_GT(writes, 1) << c.what;
    }
}

} // namespace

/*
 * Copies, cuts, deletes, pastes and undoes categories of the database browser, and adds or removes
 * single records in them. A copy stores a category's code and label; the members are read when the
 * paste runs. PlanPaste works out the target without writing, then Paste combines links into a
 * list through CombineIntoList, or has PlanSetOperation work out a difference that ApplyChange
 * writes to flags, marks or browse lists. A cut or deleted list is hidden and waits in
 * m_pendingCode until a paste or Undo shows it again or CommitPendingDelete erases it. Undo reads
 * m_lastOperation, m_lastCode and the m_undo fields, so a change to one must keep the others in
 * step.
 */
#include "database/BrowserClipboard.h"

#include "database/MarkedRecords.h"
#include "database/TamrixDoc.h"
#include "model/ListLinksSet.h"
#include "model/MemorySet.h"
#include "model/RecordKindRegistry.h"
#include "model/RecordTransaction.h"
#include "model/RecordsetOwner.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QSet>

namespace {

// Message id for a refused list name. CheckNewListName also returns it when there is no database,
// so its 0 means both that the name is free and that the check could run.
constexpr int kMsgNameTaken = 41449;
constexpr int kHiddenListFlag = 1;

using MemberKey = QPair<int, int>;

// The identity of a member: record and second reference, as in ListMember's operator==. The
// description is left out, so two links that differ in nothing but their text count as the same.
MemberKey KeyOf(const ListMember& member)
{
    return {member.ref, member.ref2};
}

// Records, not list entries: flags, marks and browse lists hold each record
// once, without a second reference.
QList<ListMember> AsRecords(const QList<ListMember>& members)
{
    // The first entry of a record wins and lends its description, and a reference of 0 is dropped:
    // (5,1), (5,2), (0,3), (7,0) becomes (5,0), (7,0).
    QList<ListMember> records;
    QSet<int> seen;
    for (const ListMember& member : members) {
        if (member.ref == 0 || seen.contains(member.ref))
            continue;
        seen.insert(member.ref);
        ListMember record = member;
        record.ref2 = 0;
        records.append(record);
    }
    return records;
}

// Keeps a record once per second reference, in the order given, and drops references of 0: (5,1),
// (5,2), (5,1) becomes (5,1), (5,2). AsRecords would leave a single 5.
QList<ListMember> WithoutRepeats(const QList<ListMember>& members)
{
    QList<ListMember> unique;
    QSet<MemberKey> seen;
    for (const ListMember& member : members) {
        if (member.ref == 0 || seen.contains(KeyOf(member)))
            continue;
        seen.insert(KeyOf(member));
        unique.append(member);
    }
    return unique;
}

// The records alone, as list links take them from a source that is not a
// list: no second reference, no description.
QList<ListMember> AsBareRecords(const QList<ListMember>& members)
{
    QList<ListMember> records = AsRecords(members);
    for (ListMember& record : records)
        record.description.clear();
    return records;
}

// Combines the source into the list's links by the operation: replace and
// keep common first exclude every link, each source member then goes
// through ChangeLink, and what is still excluded afterwards goes.
void CombineIntoList(DbDatabase& db, int listId, const QString& letter, const QList<ListMember>& source, int operation)
{
    // The caller must hold a transaction around this: links are excluded, changed and deleted in
    // separate steps, and stopping between them would leave the list half combined.
    CListLinksSet links(&db);
    if (operation == CListLinksSet::kPasteReplace || operation == CListLinksSet::kPasteKeepCommon)
        links.ExcludeAllLinks(listId, true);
    for (const ListMember& member : source)
        links.ChangeLink(listId, member.ref, letter, member.description, member.ref2, operation);
    // Toggle excludes nothing up front but is swept as well; add and remove end without a sweep.
    if (operation == CListLinksSet::kPasteReplace || operation == CListLinksSet::kPasteKeepCommon
        || operation == CListLinksSet::kPasteToggle)
        links.DeleteLinks(listId, CListLinksSet::kDeleteExcluded);
}

// The flag subtype of a flag target's code that records of the type take:
// 2 individuals, 3 places, 4 media, 5 event tags (role kinds).
int FlagSubtypeOfType(int recordType)
{
    // A type without flags gives -1, which equals none of the subtypes 2 to 5 that PlanPaste
    // compares it with, so such records never get a flag plan.
    switch (recordType) {
    case kKindIndividual: return kSubtypeIndividualFlag;
    case kKindPlace: return kSubtypePlaceFlag;
    case kKindMedia: return kSubtypeMediaFlag;
    case kKindEventTag: return kSubtypeRoleKind;
    default: return -1;
    }
}

// Sets or clears one flag on one record. The subtype must be 2 to 5. For subtypes 2 to 4 setting
// is a plain INSERT, so callers pass records that lack the flag; PlanSetOperation and
// ChangeCategory filter out those that have it.
void WriteFlag(DbDatabase& db, int subtype, int flagId, int recordId, bool set)
{
    // Role kinds have no table of their own: each is a bit in the [Flags] word of the event tag,
    // so the other bits must survive the update. COALESCE is needed because NULL combined with a
    // bit stays NULL.
    if (subtype == kSubtypeRoleKind) {
        // Role kind 2 is the absence of the basic bit.
        const int bit = flagId == 2 ? RoleKindFlag(1) : RoleKindFlag(flagId);
        // Kind 2 works the other way round on kind 1's bit: setting kind 2 clears that bit, and
        // removing kind 2 raises it.
        const bool raise = flagId == 2 ? !set : set;
        if (raise)
            db.Execute(QStringLiteral("UPDATE [Event Tags] SET [Flags] = COALESCE([Flags], 0) | ? WHERE [ID] = ?"),
                {bit, recordId});
        else
            db.Execute(QStringLiteral("UPDATE [Event Tags] SET [Flags] = COALESCE([Flags], 0) & ~? WHERE [ID] = ?"),
                {bit, recordId});
        return;
    }
    static const char* const kTables[][2]
        = {{"Individual Flags", "Ind ID"}, {"Place Flags", "Place ID"}, {"Media Flags", "Media ID"}};
    // Subtype 2 picks row 0, 3 picks row 1 and 4 picks row 2. Role kinds have returned above;
    // another subtype would index outside the table.
    const char* const* table = kTables[subtype - kSubtypeIndividualFlag];
    if (set)
        db.Execute(QStringLiteral("INSERT INTO [%1] ([%2], [Flag ID]) VALUES (?, ?)")
                       .arg(QLatin1String(table[0]), QLatin1String(table[1])),
            {recordId, flagId});
    else
        db.Execute(QStringLiteral("DELETE FROM [%1] WHERE [%2] = ? AND [Flag ID] = ?")
                       .arg(QLatin1String(table[0]), QLatin1String(table[1])),
            {recordId, flagId});
}

} // namespace

CBrowserClipboard::CBrowserClipboard(CTamrixDoc& doc)
    : m_doc(doc)
{
}

// Gives 0 for whatever is not a user list, so callers can use the result as a test. List 3 has the
// code 3 * 8 + 110 + 0 = 134, which gives 3 back; 135 is an objective and gives 0.
int CBrowserClipboard::ListIdOf(int code) const
{
    int id = 0;
    int subtype = 0;
    DecodeRefTypeCode(code, &id, &subtype);
    return IsPackedCode(code) && subtype == kSubtypeUserList ? id : 0;
}

QString CBrowserClipboard::ListName(int listId)
{
    DbDatabase* db = m_doc.GetDatabase();
    return db ? db->QueryValue(QStringLiteral("SELECT [Name] FROM [Lists] WHERE [ID] = ?"), {listId}).toString()
              : QString();
}

// Works out what to add and remove, writing nothing. With target {1, 2} and source {2, 3}: replace
// adds 3 and removes 1, add adds 3, keep common removes 1, toggle adds 3 and removes 2, remove
// removes 2. Members are compared by KeyOf, so both lists must treat second references the same
// way, or equal records look different.
void CBrowserClipboard::PlanSetOperation(const QList<ListMember>& target, const QList<ListMember>& source,
    int operation, QList<ListMember>* add, QList<ListMember>* remove)
{
    add->clear();
    remove->clear();
    QSet<MemberKey> inTarget;
    for (const ListMember& member : target)
        inTarget.insert(KeyOf(member));
    QSet<MemberKey> inSource;
    for (const ListMember& member : source)
        inSource.insert(KeyOf(member));
    const bool addMissing = operation == kPasteReplace || operation == kPasteAdd || operation == kPasteToggle;
    if (addMissing) {
        // A repeat within the source would be added twice, since inTarget does not grow here;
        // callers hand in lists already freed of repeats.
        for (const ListMember& member : source) {
            if (!inTarget.contains(KeyOf(member)))
                add->append(member);
        }
    }
    for (const ListMember& member : target) {
        const bool held = inSource.contains(KeyOf(member));
        const bool drop = ((operation == kPasteReplace || operation == kPasteKeepCommon) && !held)
            || ((operation == kPasteToggle || operation == kPasteRemove) && held);
        if (drop)
            remove->append(member);
    }
}

// Remembers a category as the paste source. The code is kept instead of the members, so a paste
// takes what the category holds at that moment. m_pendingCode is not touched.
void CBrowserClipboard::CopyItem(int code, const QString& label)
{
    m_clipboardCode = code;
    // The label becomes the base name of a new list when the source is not a user list, so the
    // count shown in the tree must not get into it.
    m_clipboardLabel = LabelWithoutCount(label);
    m_keepName = false;
    // A leftover kOpDeleted would make the paste methods pass over the code just stored. The reset
    // also means Undo has nothing to take back after a copy.
    m_lastOperation = kOpNone;
}

// Hiding changes bit 1 of [Flags] and leaves the other bits, the name and the links alone, which
// is why Undo can bring a cut list back whole with one update.
bool CBrowserClipboard::SetListHidden(int listId, bool hidden)
{
    DbDatabase* db = m_doc.GetDatabase();
    if (!db)
        return false;
    return RunAllOrNothing(db, [&] {
        db->Execute(hidden ? QStringLiteral("UPDATE [Lists] SET [Flags] = COALESCE([Flags], 0) | 1 WHERE [ID] = ?")
                           : QStringLiteral("UPDATE [Lists] SET [Flags] = COALESCE([Flags], 0) & ~1 WHERE [ID] = ?"),
            {listId});
        return true;
    });
}

bool CBrowserClipboard::CutList(int code, const QString& label)
{
    const int listId = ListIdOf(code);
    // m_pendingCode has room for one list, so a list cut or deleted earlier is erased for good
    // here. If that fails, the new cut does not start.
    if (listId <= 0 || !CommitPendingDelete())
        return false;
    if (!SetListHidden(listId, true))
        return false;
    // CopyItem must come before the assignments below, because it resets m_lastOperation and
    // m_keepName.
    CopyItem(code, label);
    m_lastOperation = kOpCut;
    m_keepName = true;
    m_pendingCode = code;
    m_lastCode = 0;
    return true;
}

// A delete is a cut that cannot be pasted: kOpDeleted makes the paste methods treat the tree's
// clipboard as empty, and without m_keepName a paste does not count as moving the list.
// m_pendingCode stays set, so Undo can still show the list.
bool CBrowserClipboard::DeleteList(int code, const QString& label)
{
    if (!CutList(code, label))
        return false;
    m_lastOperation = kOpDeleted;
    m_keepName = false;
    return true;
}

// Erases the hidden list, if there is one, and then empties the clipboard and the undo state in
// either case. CutList, CreateList and RenameList call it first and set their own state
// afterwards.
bool CBrowserClipboard::CommitPendingDelete()
{
    if (m_pendingCode != 0) {
        DbDatabase* db = m_doc.GetDatabase();
        const int listId = ListIdOf(m_pendingCode);
        const bool deleted = db && RunAllOrNothing(db, [&] {
            // The links and the list's row go in one transaction, so no links are left pointing at
            // a list that is gone.
            db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [List Ref] = ?"), {listId});
            db->Execute(QStringLiteral("DELETE FROM [Lists] WHERE [ID] = ?"), {listId});
            return true;
        });
        // On failure the pending code and the clipboard stay as they were, so the delete can be
        // tried again and Undo still works.
        if (!deleted)
            return false;
        m_pendingCode = 0;
    }
    m_lastOperation = kOpNone;
    m_lastCode = 0;
    m_clipboardCode = 0;
    m_clipboardLabel.clear();
    m_keepName = false;
    m_lastPasteMadeList = false;
    return true;
}

// Tells whether records of a type may be dropped on a category. Fixed codes are sorted out by
// number and group first, packed codes by their subtype.
bool CBrowserClipboard::CanDropOn(int targetCode, int type)
{
    if (!IsPackedCode(targetCode)) {
        const int code = targetCode;
        if (code >= kKindIndividual && code <= kKindEventTag)
            return false;
        // A folder, a marked list and a browse list each belong to one record type and refuse the
        // others; the last two also need the kind to show that item at all.
        if (RefTypeGroup(code) == kGroupFolder)
            return code == FolderCode(type);
        if (RefTypeGroup(code) == kGroupMarked)
            return code == MarkedListCode(type) && KindShows(type, kBrowserMarkedCount);
        if (RefTypeGroup(code) == kGroupBrowse)
            return code == BrowseListCode(type) && KindShows(type, kBrowserBrowseDrop);
        if (code == kCodeRecords || (code >= kCodeFlagsGroup && code <= kCodeRoles) || code == kCodeSpecialLists
            || code == kCodeHistory)
            return false;
        // The groups refuse the record kinds whose items they lack.
        const bool tableKind = type >= kKindIndividual && type <= kKindEventTag;
        // A type outside the record kinds, such as 0, passes this group and the next one; the
        // refusal applies to known kinds that have no item there.
        if (code == kCodeBrowseLists)
            return !tableKind || (KindShows(type, kBrowserBrowseDrop) && FindRecordKind(type)->browseList);
        if (code == kCodeMarkedGroup)
            return !tableKind || KindShows(type, kBrowserMarkedCount);
        // The remaining fixed codes, such as the list of lists, take records of any type.
        return true;
    }
    int id = 0;
    int subtype = 0;
    DecodeRefTypeCode(targetCode, &id, &subtype);
    switch (subtype) {
    case kSubtypeUserList: return RecordTypeOfCode(m_doc, targetCode) == type;
    case kSubtypeObjective: return type == kKindObjective;
    case kSubtypeIndividualFlag: return type == kKindIndividual;
    case kSubtypePlaceFlag: return type == kKindPlace;
    case kSubtypeMediaFlag: return type == kKindMedia;
    // Event tags alone are not enough: role kinds outside these five refuse the drop.
    case kSubtypeRoleKind: return type == kKindEventTag && (id == 3 || id == 4 || id == 5 || id == 6 || id == 11);
    default: return true;
    }
}

bool CBrowserClipboard::CanPaste(int targetCode, const CopiedRecords* copies, bool copiesRemoved, bool readOnly)
{
    if (readOnly)
        return false;
    // A code below 1 means nothing was copied in the tree, and after a delete the code does not
    // count; the rows copied from the record list are the source then. SourceMembers, PlanPaste
    // and Paste make the same choice, and all four must agree or the plan would describe another
    // source than the one pasted.
    if (m_clipboardCode < 1 || m_lastOperation == kOpDeleted) {
        // Rows of the list of lists are lists, not records: copying them
        // copies the list in the tree instead.
        return copies && !copies->isEmpty() && !copiesRemoved && copies->recordType != kKindList
            && CanDropOn(targetCode, copies->recordType);
    }
    // Pasting a category onto itself is allowed whatever its type, since PlanPaste turns that into
    // a new list.
    return targetCode == m_clipboardCode || CanDropOn(targetCode, RecordTypeOfCode(m_doc, m_clipboardCode));
}

QList<ListMember> CBrowserClipboard::SourceMembers(
    const CopiedRecords* copies, int* sourceType, QString* letter, QString* name)
{
    // With no copied rows the result is empty and the output values are left untouched, so the
    // caller must initialise them.
    if (m_clipboardCode < 1 || m_lastOperation == kOpDeleted) {
        if (!copies)
            return {};
        *sourceType = copies->recordType;
        *letter = copies->letter.isEmpty() ? QString(RecordKindLetter(copies->recordType)) : copies->letter;
        *name = copies->categoryName;
        return WithoutRepeats(copies->members);
    }
    *sourceType = RecordTypeOfCode(m_doc, m_clipboardCode);
    *letter = RefTypeLetterOfCode(m_doc, m_clipboardCode);
    // Empty, "?" and "L" do not name a record type, so the letter is taken from the type itself.
    // Paste writes this letter to [Ref Type] of a new list.
    if (letter->isEmpty() || *letter == QLatin1String("?") || *letter == QLatin1String("L"))
        *letter = QString(RecordKindLetter(*sourceType));
    *name = m_clipboardLabel;
    // A user list gives its name from the table; the label serves categories that have no row
    // there.
    if (const int listId = ListIdOf(m_clipboardCode))
        *name = ListName(listId);
    return WithoutRepeats(CategoryMembers(m_doc, m_clipboardCode));
}

// Decides what a paste on the target would do and what the dialog shows for it. The plan's target
// can differ from the item dropped on, so Paste must use plan.targetCode. A target that fits no
// branch keeps the kind a new plan starts with.
CBrowserClipboard::PastePlan CBrowserClipboard::PlanPaste(int targetCode, const CopiedRecords* copies)
{
    PastePlan plan;
    const bool fromCopies = m_clipboardCode < 1 || m_lastOperation == kOpDeleted;
    QString sourceName;
    if (fromCopies) {
        plan.sourceType = copies ? copies->recordType : 0;
        plan.sourceLetter = copies ? copies->letter : QString();
        sourceName = copies ? copies->categoryName : QString();
    } else {
        plan.sourceType = RecordTypeOfCode(m_doc, m_clipboardCode);
        plan.sourceLetter = RefTypeLetterOfCode(m_doc, m_clipboardCode);
        sourceName = ListIdOf(m_clipboardCode) ? ListName(ListIdOf(m_clipboardCode)) : m_clipboardLabel;
    }
    const int type = plan.sourceType;
    // Types 6 to 18 give the images 0 to 12; a smaller number, such as 0 for no type, gives 13.
    plan.image = type > 5 ? type - 6 : 13;
    plan.targetCode = targetCode;
    int id = 0;
    int subtype = -1;
    DecodeRefTypeCode(targetCode, &id, &subtype);
    // The base of the prompt ids, to which the branches add 0 for flags, 1 for browse lists, 2 for
    // marks and 3 for lists. A paste into a list thus asks 672 for copied rows and 665 for a
    // category.
    const int prompt = fromCopies ? 669 : 662;
    // This test has to come first: a list pasted onto itself would otherwise match the
    // existing-list branch and be combined with its own members.
    if (targetCode == m_clipboardCode && !fromCopies) {
        plan.kind = Target::NewList;
    } else if (IsPackedCode(targetCode) && subtype >= kSubtypeIndividualFlag && subtype <= kSubtypeRoleKind) {
        if (FlagSubtypeOfType(type) == subtype) {
            plan.kind = Target::Flag;
            plan.promptId = prompt;
            // Subtypes 2 to 5 give the images 34 to 37.
            plan.image = 34 + subtype - kSubtypeIndividualFlag;
        }
    } else if (!IsPackedCode(targetCode) && targetCode >= kCodeBrowseLists && targetCode <= BrowseListCode(kKindEventTag)) {
        plan.kind = Target::BrowseList;
        // A drop on the group or on any browse list in it is redirected to the list of the
        // source's own type. The marked lists below do the same.
        plan.targetCode = BrowseListCode(type);
        plan.promptId = prompt + 1;
        plan.image = type + 35;
    } else if (!IsPackedCode(targetCode) && targetCode >= kCodeMarkedGroup && targetCode <= MarkedListCode(kKindEventTag)) {
        plan.kind = Target::Marked;
        plan.targetCode = MarkedListCode(type);
        plan.promptId = prompt + 2;
        plan.image = type + 16;
    } else if (IsPackedCode(targetCode) && subtype == kSubtypeUserList && RecordTypeOfCode(m_doc, targetCode) == type) {
        plan.kind = Target::ExistingList;
        plan.promptId = prompt + 3;
    }
    if (plan.kind == Target::NewList) {
        plan.nameRequired = true;
        // A list that was cut keeps its name when it moves. MakeUniqueListName would find the
        // hidden list's own row and turn "Census" into "Census (1)".
        plan.name = m_keepName && m_pendingCode != 0 ? sourceName : MakeUniqueListName(sourceName);
    } else {
        plan.nameRequired = false;
        plan.name = plan.kind == Target::ExistingList ? ListName(id) : QString();
    }
    return plan;
}

// Returns 0 when a new list may take the name, otherwise the message to show. Reserved names are
// compared without regard to case.
int CBrowserClipboard::CheckNewListName(const QString& name)
{
    for (const QString& reserved : m_reservedNames) {
        if (name.compare(reserved, Qt::CaseInsensitive) == 0)
            return kMsgNameTaken;
    }
    DbDatabase* db = m_doc.GetDatabase();
    if (!db)
        return kMsgNameTaken;
    // The cut list is left out of the search, so it can be pasted under the name it already has.
    // With 0 no list is left out on that account.
    const int pendingList = m_keepName ? ListIdOf(m_pendingCode) : 0;
    const int holder = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Lists] WHERE [Name] = ? AND [ID] <> ? LIMIT 1"),
                             {name, pendingList})
                           .toInt();
    return holder != 0 ? kMsgNameTaken : 0;
}

// Reads what the target holds now. Paste calls it before writing, to keep the state for Undo, and
// Undo calls it again to find the difference.
QList<ListMember> CBrowserClipboard::TargetMembers(Target kind, int targetCode, int sourceType)
{
    switch (kind) {
    case Target::ExistingList:
    case Target::NewList: return CategoryMembers(m_doc, targetCode);
    case Target::Marked: {
        QList<ListMember> marked;
        // Marks are read from the in-memory set; a type without a set counts as having no marks.
        if (const CMemorySet* marks = m_doc.Marks().GetMarkedListSet(targetCode)) {
            for (qint32 id : marks->GetIDs())
                marked.append(ListMember{id, 0, QString()});
        }
        return AsRecords(marked);
    }
    // Second references are cleared here as they are in the source Paste compares with; otherwise
    // the same record would look missing and be added again.
    case Target::Flag:
    case Target::BrowseList: return AsRecords(CategoryMembers(m_doc, targetCode));
    }
    Q_UNUSED(sourceType);
    return {};
}

// Writes a difference already worked out: the members to remove first, then those to add. It does
// not check whether a member is already there.
bool CBrowserClipboard::ApplyChange(Target kind, int targetCode, int sourceType, const QString& letter,
    const QList<ListMember>& add, const QList<ListMember>& remove)
{
    DbDatabase* db = m_doc.GetDatabase();
    if (!db)
        return false;
    int id = 0;
    int subtype = 0;
    DecodeRefTypeCode(targetCode, &id, &subtype);
    switch (kind) {
    case Target::NewList:
    case Target::ExistingList:
        // Undo and ChangeCategory call this inside a transaction of their own, so RunAllOrNothing
        // is nested here and has to allow that.
        return RunAllOrNothing(db, [&] {
            CListLinksSet links(db);
            for (const ListMember& member : remove)
                links.ChangeLink(id, member.ref, letter, QString(), member.ref2, CListLinksSet::kPasteRemove);
            for (const ListMember& member : add)
                links.ChangeLink(id, member.ref, letter, member.description, member.ref2, CListLinksSet::kPasteAdd);
            return true;
        });
    case Target::Flag: {
        const bool done = RunAllOrNothing(db, [&] {
            for (const ListMember& member : remove)
                WriteFlag(*db, subtype, id, member.ref, false);
            for (const ListMember& member : add)
                WriteFlag(*db, subtype, id, member.ref, true);
            return true;
        });
        // Role kinds are written into [Event Tags] itself, so the document is told that its event
        // tags are out of date. The other flags have tables of their own.
        if (done && subtype == kSubtypeRoleKind)
            m_doc.SetEventTagsStale();
        return done;
    }
    case Target::Marked: {
        const int recordType = RecordTypeOfKind(sourceType);
        for (const ListMember& member : remove)
            m_doc.SetRecordMark(member.ref, recordType, CRecordsetOwner::kMarkRemove);
        for (const ListMember& member : add)
            m_doc.SetRecordMark(member.ref, recordType, CRecordsetOwner::kMarkAdd);
        // Refreshed once after all marks are set, not once for each record.
        m_doc.Marks().RefreshMarkedLists();
        return true;
    }
    case Target::BrowseList: {
        CMemorySet* list = m_doc.Marks().GetMemorySet(targetCode);
        if (!list)
            return false;
        // Browse lists compare by record id alone; second references play no part.
        QSet<int> dropped;
        for (const ListMember& member : remove)
            dropped.insert(member.ref);
        QList<CMemorySet::Row> rows;
        // Rows of the set count from 1, those of the local list from 0. The rows to keep are
        // gathered before SetRowCount changes the set they are read from, and they keep their
        // order and texts.
        for (int n = 1; n <= int(list->GetIDs().size()); ++n) {
            if (!dropped.contains(list->GetRow(n).id))
                rows.append(list->GetRow(n));
        }
        for (const ListMember& member : add)
            rows.append({member.ref, QString(), QString(), QString()});
        list->SetRowCount(int(rows.size()));
        for (int n = 0; n < rows.size(); ++n)
            list->SetRow(n + 1, rows.at(n).id, rows.at(n).name, rows.at(n).surname, rows.at(n).description);
        // The added rows have empty name texts, so the set must no longer count as having its
        // names loaded.
        list->m_UpdateOptions &= ~CMemorySet::kNamesLoaded;
        list->m_RecordKind = sourceType;
        return true;
    }
    }
    return false;
}

// Carries out a plan. A name clash comes back in messageId and a failed write in error; clipboard
// and undo state change after a successful write, so a failed paste can be repeated.
CBrowserClipboard::PasteResult CBrowserClipboard::Paste(
    const PastePlan& plan, int operation, const QString& name, const CopiedRecords* copies)
{
    PasteResult result;
    DbDatabase* db = m_doc.GetDatabase();
    // The range test relies on kPasteReplace being the lowest and kPasteRemove the highest
    // operation.
    if (!db || operation < kPasteReplace || operation > kPasteRemove)
        return result;
    int sourceType = 0;
    QString letter;
    QString sourceName;
    const QList<ListMember> source = SourceMembers(copies, &sourceType, &letter, &sourceName);
    // True while the clipboard still holds the list that was cut. Copying something else or
    // deleting the list clears m_keepName, and the paste then leaves the hidden list alone.
    const bool fromCut = m_keepName && m_pendingCode != 0 && m_clipboardCode == m_pendingCode;
    // Lists and the stored results of the tools give their links as they are
    // (second reference, description); every other source gives records.
    const bool fromCopies = m_clipboardCode < 1 || m_lastOperation == kOpDeleted;
    const bool sourceHasLinks = !fromCopies
        && (RefTypeGroup(m_clipboardCode) == kGroupUserList || RefTypeGroup(m_clipboardCode) == kGroupComputedStored);
    const QList<ListMember> linkSource = sourceHasLinks ? source : AsBareRecords(source);

    if (plan.kind == Target::NewList) {
        const QString listName = name.trimmed();
        if (listName.isEmpty())
            return result;
        // Checked again here because the name is passed in separately and need not be the one the
        // plan suggested.
        if (const int message = CheckNewListName(listName)) {
            result.messageId = message;
            return result;
        }
        int listId = 0;
        try {
            const bool done = RunAllOrNothing(db, [&] {
                // The operation plays no part in a move: the list keeps its id, links and code.
                if (fromCut) {
                    // The cut list moves: it takes the new name and is shown again.
                    listId = ListIdOf(m_pendingCode);
                    db->Execute(QStringLiteral("UPDATE [Lists] SET [Name] = ?, [Flags] = COALESCE([Flags], 0) & ~1"
                                               " WHERE [ID] = ?"),
                        {listName, listId});
                    return true;
                }
                db->Execute(QStringLiteral("INSERT INTO [Lists] ([Name], [Ref Type], [Flags]) VALUES (?, ?, 0)"),
                    {listName, letter});
                listId = int(db->GetLastInsertRowId());
                CombineIntoList(*db, listId, letter, linkSource, operation);
                return true;
            });
            if (!done) {
                result.error = QStringLiteral("The list could not be written.");
                return result;
            }
        } catch (const DbException& error) {
            result.error = error.GetDescription();
            return result;
        }
        if (fromCut)
            m_pendingCode = 0;
        result.ok = true;
        result.targetCode = EncodeRefTypeCode(listId, kSubtypeUserList);
        // Tells Undo to hide this list as a cut would, instead of restoring members. After a move
        // that hides the same list again.
        m_lastPasteMadeList = true;
    } else {
        const QList<ListMember> before = TargetMembers(plan.kind, plan.targetCode, sourceType);
        QList<ListMember> add;
        QList<ListMember> remove;
        // These two lists serve targets that are not lists. A list is combined from linkSource
        // instead, which can carry second references and descriptions.
        PlanSetOperation(before, AsRecords(source), operation, &add, &remove);
        const QString targetLetter
            = plan.kind == Target::ExistingList ? RefTypeLetterOfCode(m_doc, plan.targetCode) : letter;
        bool done = false;
        try {
            done = RunAllOrNothing(db, [&] {
                if (plan.kind == Target::ExistingList) {
                    int listId = 0;
                    int subtype = 0;
                    DecodeRefTypeCode(plan.targetCode, &listId, &subtype);
                    // A target list without a letter takes the source's, so its links do not get
                    // an empty type.
                    CombineIntoList(*db, listId, targetLetter.isEmpty() ? letter : targetLetter, linkSource, operation);
                } else if (!ApplyChange(plan.kind, plan.targetCode, sourceType, letter, add, remove)) {
                    return false;
                }
                // A cut list whose members went to another target is shown
                // again rather than left hidden for a later delete.
                if (fromCut)
                    db->Execute(QStringLiteral("UPDATE [Lists] SET [Flags] = COALESCE([Flags], 0) & ~1 WHERE [ID] = ?"),
                        {ListIdOf(m_pendingCode)});
                return true;
            });
        } catch (const DbException& error) {
            result.error = error.GetDescription();
            return result;
        }
        if (!done) {
            result.error = QStringLiteral("The records could not be written.");
            return result;
        }
        // The cut list is visible again and no longer due for deletion. Undo will restore the
        // target's members but will not hide this list again.
        if (fromCut)
            m_pendingCode = 0;
        m_undoKind = plan.kind;
        m_undoType = sourceType;
        m_undoLetter = targetLetter.isEmpty() ? letter : targetLetter;
        m_undoMembers = before;
        m_lastPasteMadeList = false;
        result.ok = true;
        result.targetCode = plan.targetCode;
    }
    m_pendingCode = fromCut ? 0 : m_pendingCode;
    m_lastCode = result.targetCode;
    m_lastOperation = kOpPasted;
    return result;
}

// Takes back the last operation. Cutting, creating and renaming swap back and forth on repeated
// calls, because each undo leaves the state its opposite needs; restoring a target's members works
// once.
bool CBrowserClipboard::Undo()
{
    DbDatabase* db = m_doc.GetDatabase();
    if (!db || m_lastOperation == kOpNone)
        return false;
    switch (m_lastOperation) {
    case kOpCut:
    case kOpDeleted: {
        if (m_pendingCode == 0 || !SetListHidden(ListIdOf(m_pendingCode), false))
            return false;
        m_lastCode = m_pendingCode;
        m_pendingCode = 0;
        m_clipboardCode = 0;
        m_clipboardLabel.clear();
        m_keepName = false;
        // The list shown again is treated like one just pasted, so the next Undo hides it once
        // more.
        m_lastPasteMadeList = true;
        m_lastOperation = kOpPasted;
        return true;
    }
    case kOpPasted:
    case kOpCreated: {
        if (m_lastPasteMadeList) {
            // Undoing a new list is a cut: it is hidden, not erased, and goes onto the clipboard,
            // from where it can be pasted or shown again by another Undo.
            const int code = m_lastCode;
            const int listId = ListIdOf(code);
            if (listId <= 0 || !SetListHidden(listId, true))
                return false;
            m_clipboardCode = code;
            m_clipboardLabel = ListName(listId);
            m_keepName = true;
            m_pendingCode = code;
            m_lastCode = 0;
            m_lastOperation = kOpCut;
            return true;
        }
        // The target's members as they were before the paste.
        const QList<ListMember> now = TargetMembers(m_undoKind, m_lastCode, m_undoType);
        QList<ListMember> add;
        QList<ListMember> remove;
        // Replacing the present members with the old ones gives the way back: with {1, 2} before
        // and {2, 3} now, 1 is added and 3 removed.
        PlanSetOperation(now, m_undoMembers, kPasteReplace, &add, &remove);
        bool done = false;
        try {
            done = RunAllOrNothing(
                db, [&] { return ApplyChange(m_undoKind, m_lastCode, m_undoType, m_undoLetter, add, remove); });
        } catch (const DbException&) {
            done = false;
        }
        // m_lastOperation is kept on failure, so Undo can be tried again.
        if (!done)
            return false;
        m_lastOperation = kOpNone;
        return true;
    }
    case kOpRenamed: {
        const int listId = ListIdOf(m_lastCode);
        const QString current = ListName(listId);
        const bool done = RunAllOrNothing(db, [&] {
            db->Execute(QStringLiteral("UPDATE [Lists] SET [Name] = ? WHERE [ID] = ?"), {m_previousName, listId});
            return true;
        });
        if (!done)
            return false;
        // The two names change places while m_lastOperation stays kOpRenamed, so the next Undo
        // puts the newer name back.
        m_previousName = current;
        return true;
    }
    default: return false;
    }
}

// Finds how a category is written when records are added or removed directly. False means it
// cannot be edited this way, as with folders, objectives and the stored results of the tools;
// *kind is then left alone.
bool CBrowserClipboard::KindOfCategory(int code, Target* kind)
{
    switch (RefTypeGroup(code)) {
    case kGroupUserList: *kind = Target::ExistingList; return true;
    case kGroupOtherPacked: *kind = Target::Flag; return true;
    case kGroupMarked: *kind = Target::Marked; return true;
    case kGroupBrowse:
    case kGroupInMemory:
        // The in-memory lists are handled like browse lists if they have a memory set; the history
        // is refused even so.
        if (code == kCodeHistory || !m_doc.Marks().GetMemorySet(code))
            return false;
        *kind = Target::BrowseList;
        return true;
    default: return false;
    }
}

bool CBrowserClipboard::RemoveFromCategory(int code, const QList<ListMember>& members)
{
    return ChangeCategory(code, members, false, nullptr);
}

bool CBrowserClipboard::AddToCategory(int code, const QList<ListMember>& members, QList<ListMember>* added)
{
    return ChangeCategory(code, members, true, added);
}

// Adds or removes given members in one category. Clipboard and undo state are not touched, so Undo
// does not take this back. *added is emptied first and therefore stays empty when the call fails.
bool CBrowserClipboard::ChangeCategory(int code, const QList<ListMember>& members, bool adding, QList<ListMember>* added)
{
    if (added)
        added->clear();
    DbDatabase* db = m_doc.GetDatabase();
    Target kind = Target::ExistingList;
    if (!db || members.isEmpty() || !KindOfCategory(code, &kind))
        return false;
    const int type = RecordTypeOfCode(m_doc, code);
    const QString letter = RefTypeLetterOfCode(m_doc, code);
    // Lists hold a record once per second reference; the other categories
    // hold records.
    const bool links = kind == Target::ExistingList;
    const QList<ListMember> given = links ? WithoutRepeats(members) : AsRecords(members);
    QList<ListMember> add;
    if (adding) {
        QSet<MemberKey> present;
        for (const ListMember& member : TargetMembers(kind, code, type))
            present.insert(links ? KeyOf(member) : MemberKey(member.ref, 0));
        // Members already present are skipped, because setting a flag is a plain INSERT and would
        // write a second row. Removal needs no such filter.
        for (const ListMember& member : given) {
            if (!present.contains(links ? KeyOf(member) : MemberKey(member.ref, 0)))
                add.append(member);
        }
        // Nothing new to add counts as success, with *added empty.
        if (add.isEmpty())
            return true;
    }
    bool done = false;
    try {
        done = RunAllOrNothing(db, [&] {
            return adding ? ApplyChange(kind, code, type, letter, add, {}) : ApplyChange(kind, code, type, letter, {}, given);
        });
    } catch (const DbException&) {
        done = false;
    }
    if (done && added)
        *added = add;
    return done;
}

// Returns the code of the new list, or 0 on failure. An empty letter, "L" or "?" becomes "I".
int CBrowserClipboard::CreateList(const QString& letter, const QString& baseName)
{
    DbDatabase* db = m_doc.GetDatabase();
    if (!db || !CommitPendingDelete())
        return 0;
    QString typeLetter = letter;
    if (typeLetter.isEmpty() || typeLetter == QLatin1String("L") || typeLetter == QLatin1String("?"))
        typeLetter = QStringLiteral("I");
    // The name is chosen after CommitPendingDelete, so the name of a list just cut or deleted is
    // free again. That call also empties the clipboard.
    const QString name = MakeUniqueListName(baseName);
    int listId = 0;
    const bool done = RunAllOrNothing(db, [&] {
        db->Execute(QStringLiteral("INSERT INTO [Lists] ([Name], [Ref Type], [Flags]) VALUES (?, ?, 0)"), {name, typeLetter});
        listId = int(db->GetLastInsertRowId());
        return true;
    });
    if (!done)
        return 0;
    m_lastCode = EncodeRefTypeCode(listId, kSubtypeUserList);
    m_lastOperation = kOpCreated;
    // Lets Undo hide the created list by the same path as a pasted one.
    m_lastPasteMadeList = true;
    return m_lastCode;
}

// The message id is optional and is set for a name clash alone; other failures return false with 0
// in it.
bool CBrowserClipboard::RenameList(int code, const QString& name, int* messageId)
{
    if (messageId)
        *messageId = 0;
    DbDatabase* db = m_doc.GetDatabase();
    const int listId = ListIdOf(code);
    const QString newName = name.trimmed();
    if (!db || listId <= 0 || newName.isEmpty())
        return false;
    // A list cut or deleted before goes for good first: its name is free.
    if (!CommitPendingDelete())
        return false;
    // The list itself is left out of the search, so giving it the name it already has, or changing
    // just its case, is not refused on its own account.
    const int holder = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Lists] WHERE [Name] = ? AND [ID] <> ? LIMIT 1"),
                             {newName, listId})
                           .toInt();
    if (holder != 0) {
        if (messageId)
            *messageId = kMsgNameTaken;
        return false;
    }
    const QString oldName = ListName(listId);
    const bool done = RunAllOrNothing(db, [&] {
        db->Execute(QStringLiteral("UPDATE [Lists] SET [Name] = ? WHERE [ID] = ?"), {newName, listId});
        return true;
    });
    if (!done)
        return false;
    // Stored after the write has succeeded, since Undo would otherwise write back a name that was
    // never replaced.
    m_previousName = oldName;
    m_lastCode = code;
    m_lastOperation = kOpRenamed;
    return true;
}

// Returns the trimmed name if it is free, else the first free numbered form: with "Census" and
// "Census (1)" taken it gives "Census (2)". Without a database just the reserved names are
// avoided.
QString CBrowserClipboard::MakeUniqueListName(const QString& name)
{
    const QString base = name.trimmed();
    DbDatabase* db = m_doc.GetDatabase();
    const auto taken = [this, db](const QString& text) {
        // The names of the computed lists are kept for them.
        for (const QString& reserved : m_reservedNames) {
            if (text.compare(reserved, Qt::CaseInsensitive) == 0)
                return true;
        }
        // Hidden lists are counted too, so a cut list holds its name until it is erased.
        return db && db->QueryValue(QStringLiteral("SELECT count(*) FROM [Lists] WHERE [Name] = ?"), {text}).toInt() > 0;
    };
    // A number in brackets is appended; what the user typed stays as typed
    // ("Census 1881" never becomes "Census 1882", another census).
    QString candidate = base;
    for (int n = 1; taken(candidate); ++n)
        candidate = QStringLiteral("%1 (%2)").arg(base).arg(n);
    return candidate;
}

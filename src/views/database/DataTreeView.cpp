/*
 * Shows the categories of the database as a tree, each item carrying a category code, its plain
 * name and an image, and announces the chosen category through categorySelected. Selecting an
 * item, or refreshing the selected one, ends in ShowCategory, which also remembers the code for
 * the next Build. Copy, cut, paste, drag and undo share one clipboard object, where a cut or
 * deleted list stays pending until CommitPendingDelete makes it final. Changes to lists run
 * through AfterListChange, which makes the items again, so item pointers must not be kept across
 * it; codes survive and are looked up afresh. Until Build has finished, m_built holds back the
 * refreshes that updates would trigger.
 */
#include "views/database/DataTreeView.h"
#include "foundation/CountStrings.h"
#include "views/prefs/ListDropDialog.h"

#include "database/BrowserCategories.h"
#include "database/BrowserQueries.h"
#include "database/MarkedRecords.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ListsSet.h"
#include "model/RecordKindRegistry.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "views/database/ListPropertiesDialog.h"
#include "ui/FrameHost.h"
#include "ui/Commands.h"
#include "ui/RecordViewNavigation.h"
#include "ui/ViewKinds.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyle>

#include <utility>

namespace {

constexpr int kStrNewList = 2522;
constexpr int kStrDeleteList = 2521;
constexpr int kStrDataTreeDeleteCommand = 2713;
constexpr int kStrQueryResults = 482;
constexpr int kStrProblems = 557;
constexpr int kStrDialogFailed = 632;
constexpr int kStrRoleKinds = 2829;
// ShowCategory writes the selected code under this key and Build reads it back.
const QString kLastList = QStringLiteral("LastList");

// A tree item dragged within the browser: its category code.
const QString kDragFormat = QStringLiteral("application/x-tamrix-browser-code");

// A null item gives 0, as does an item without a code, so 0 stands for no category throughout this
// class.
int CodeOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, CDataTreeView::kCodeRole).toInt() : 0;
}

// Searches depth first and tests the item before its children, so the first match in display order
// wins.
QTreeWidgetItem* FindIn(QTreeWidgetItem* item, int code)
{
    if (!item)
        return nullptr;
    if (item->data(0, CDataTreeView::kCodeRole).toInt() == code)
        return item;
    for (int i = 0; i < item->childCount(); ++i) {
        if (QTreeWidgetItem* found = FindIn(item->child(i), code))
            return found;
    }
    return nullptr;
}

} // namespace

CDataTreeView::CDataTreeView(CTamrixDoc& document, QWidget* parent)
    : QTreeWidget(parent), m_document(document), m_clipboard(document)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setObjectName(QStringLiteral("browserTree"));
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setAutoScroll(true); // dragging past the top or bottom scrolls
    // Only the rename command edits a label, never a click or a key.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The clipboard gets these two titles as reserved names.
    m_clipboard.SetReservedNames({ResString(kStrQueryResults), ResString(kStrProblems)});
    connect(&document, &CTamrixDoc::browseListChanged, this, &CDataTreeView::RefreshBrowseListItem);
    // The one path from a selection to the shown category, whether it comes from a click, a key or
    // setCurrentItem. The item is null when the tree is emptied, and nothing is shown then. Code
    // that changes the current item under a signal blocker bypasses this and has to call
    // ShowCategory itself if the list is to follow.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            ShowCategory(CodeOf(item));
    });
}

CDataTreeView::~CDataTreeView()
{
    // A list cut or deleted in this window goes for good when it closes.
    CommitPendingDelete();
}

// Three things make the tree read-only: the Editing option at 1, no open database, or a database
// that is itself read-only. Since a missing database counts as read-only, the commands that test
// this need no check of their own.
bool CDataTreeView::IsReadOnly() const
{
    DbDatabase* db = m_document.GetDatabase();
    return GetOptionsDoc().Editing == 1 || !db || db->IsReadOnly();
}

// A messenger that has been set takes the place of the error box, so refusals can be reported
// without a dialog.
void CDataTreeView::Report(const QString& text)
{
    if (m_messenger)
        m_messenger(text);
    else
        ShowErrorText(text);
}

// Appends at the end of the parent, so the order of the calls is the order on screen;
// FindOrAddCodeItem sorts by code instead. The name is kept apart from the label because the label
// also holds the count: refreshes build a new label from the name, and searching and renaming
// compare the name alone.
QTreeWidgetItem* CDataTreeView::AddItem(QTreeWidgetItem* parent, int code, const QString& name, int count)
{
    auto* item = new QTreeWidgetItem;
    item->setData(0, kCodeRole, code);
    item->setData(0, kNameRole, name);
    item->setData(0, kImageRole, CListsSet::GetRefTypeImage(m_document, code));
    item->setText(0, LabelWithCount(name, count));
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

// Answers true only when the visible text changed. Callers use that to decide whether the selected
// category has to be read again.
bool CDataTreeView::SetLabel(QTreeWidgetItem* item, const QString& name, int count)
{
    const QString label = LabelWithCount(name, count);
    if (item->data(0, kNameRole).toString() != name)
        item->setData(0, kNameRole, name);
    if (item->text(0) == label)
        return false;
    item->setText(0, label);
    return true;
}

// Without a database the code is neither remembered nor announced. Calling this for the code
// already shown is how the refreshes make the list read its records again.
void CDataTreeView::ShowCategory(int code)
{
    if (!m_document.GetDatabase())
        return;
    GetOptionsDoc().WriteOperationInt(kLastList, code);
    emit categorySelected(code);
}

// Returns the child of the parent with this code, or inserts one in ascending code order. A
// negative count means the caller does not know it: the label of an existing item is then left
// alone. Null comes back only for a null parent.
QTreeWidgetItem* CDataTreeView::FindOrAddCodeItem(int code, QTreeWidgetItem* parent, int count)
{
    if (!parent)
        return nullptr;
    // Remembers the last child with a smaller code. With children 10, 20 and 30 and a new code 25,
    // after ends at 1 and the item goes in at index 2; with a new code 5 it stays -1 and the item
    // becomes the first.
    int after = -1;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        const int childCode = CodeOf(child);
        if (childCode == code) {
            if (count >= 0)
                SetLabel(child, CListsSet::GetListName(m_document, code), count);
            // The image is looked up again because it can change for the same code; it is stored
            // only when it differs.
            const int image = CListsSet::GetRefTypeImage(m_document, code);
            if (child->data(0, kImageRole).toInt() != image)
                child->setData(0, kImageRole, image);
            return child;
        }
        if (childCode < code)
            after = i;
    }
    auto* item = new QTreeWidgetItem;
    item->setData(0, kCodeRole, code);
    item->setData(0, kNameRole, CListsSet::GetListName(m_document, code));
    item->setData(0, kImageRole, CListsSet::GetRefTypeImage(m_document, code));
    item->setText(0, LabelWithCount(item->data(0, kNameRole).toString(), count));
    parent->insertChild(after + 1, item);
    if (QTreeWidgetItem* special = FindItemByCode(kCodeSpecialLists))
        special->setExpanded(true);
    return item;
}

void CDataTreeView::Build()
{
    // While the tree is emptied and filled no selection may be announced, or categories would load
    // from a half-built tree.
    QSignalBlocker blocker(this);
    m_built = false;
    clear();
    QTreeWidgetItem* root = AddItem(nullptr, kCodeRoot, CListsSet::GetListName(m_document, kCodeRoot), 0);

    QTreeWidgetItem* special = AddItem(root, kCodeSpecialLists, CListsSet::GetListName(m_document, kCodeSpecialLists), 0);
    AddItem(special, kCodeHistory, CListsSet::GetListName(m_document, kCodeHistory),
        CListsSet::GetMemberCount(m_document, kCodeHistory));
    // The tools' stored results only once they found something; the
    // document's lists only once it holds them.
    for (int code : {kCodeDuplicates, kCodeProblems}) {
        const int count = CListsSet::GetMemberCount(m_document, code);
        if (count > 0)
            AddItem(special, code, CListsSet::GetListName(m_document, code), count);
    }
    for (int code : {kCodeGraphFirst, kCodeOutputSelection, kCodeGraphSecond, kCodeReportSelection,
             kCodeReportIndividuals, kCodeQueryResults}) {
        const int count = CListsSet::GetMemberCount(m_document, code);
        if (count > 0)
            FindOrAddCodeItem(code, special, count);
    }
    AddItem(special, kCodeBrowseLists, CListsSet::GetListName(m_document, kCodeBrowseLists), 0);
    m_built = true; // the browse lists fill their group as they do later
    // With m_built set for this loop, RefreshBrowseListItem works instead of returning at once. It
    // adds an item only for browse lists with members, so empty ones stay out.
    for (int type = kKindIndividual; type <= kKindEventTag; ++type) {
        // The others have their browse list shown only once a record view
        // stores one.
        if (KindShows(type, kBrowserBrowseItem))
            RefreshBrowseListItem(BrowseListCode(type));
    }
    // Cleared again because the steps below still fill the tree and must not show a category.
    m_built = false;

    AddItem(root, kCodeLists, CListsSet::GetListName(m_document, kCodeLists), 0);
    RebuildLists();

    QTreeWidgetItem* marked = AddItem(root, kCodeMarkedGroup, CListsSet::GetListName(m_document, kCodeMarkedGroup), 0);
    for (int type = kKindIndividual; type <= kKindEventTag; ++type) {
        if (!KindShows(type, kBrowserMarkedItem))
            continue;
        const int code = MarkedListCode(type);
        AddItem(marked, code, CListsSet::GetListName(m_document, code), MarkedCount(code));
    }

    AddItem(root, kCodeFlagsGroup, CListsSet::GetListName(m_document, kCodeFlagsGroup), 0);
    RebuildLookupItems(0);

    QTreeWidgetItem* records = AddItem(root, kCodeRecords, CListsSet::GetListName(m_document, kCodeRecords), 0);
    for (int type = kKindIndividual; type <= kKindEventTag; ++type) {
        QTreeWidgetItem* item = AddItem(
            records, type, CListsSet::GetListName(m_document, type), CListsSet::GetMemberCount(m_document, type));
        if (type == kKindObjective)
            AddObjectives(item, 0, 0);
    }
    root->setExpanded(true);
    special->setExpanded(true);
    FindItemByCode(kCodeLists)->setExpanded(true);
    records->setExpanded(true);
    m_built = true;
    // Signals have to flow again before SelectCode, since setCurrentItem shows the category only
    // through currentItemChanged.
    blocker.unblock();
    // Falls back to the individuals twice: as the default when no code was ever stored, and when
    // the stored one has no item any more, for example a list deleted since.
    const int last = GetOptionsDoc().GetOperationInt(kLastList, kKindIndividual);
    if (!SelectCode(last))
        SelectCode(kKindIndividual);
}

// The call with parent 0 reads the top objectives, and each one then reads its own children.
// Levels 0 to 64 are read, so 65 nested levels at most.
void CDataTreeView::AddObjectives(QTreeWidgetItem* parent, int parentId, int depth)
{
    DbDatabase* db = m_document.GetDatabase();
    // Objectives nest through [Parent ID]; a depth guard keeps a damaged
    // cycle from recursing without end.
    if (!db || depth > 64)
        return;
    for (const IdAndName& objective : ObjectivesUnder(*db, parentId)) {
        QTreeWidgetItem* item = AddItem(parent, EncodeRefTypeCode(objective.id, kSubtypeObjective), objective.name, 0);
        AddObjectives(item, objective.id, depth + 1);
    }
}

// Brings the flag and role groups up to date in place: known items keep their position and get new
// counts, new ones are inserted, and those no longer in the database are deleted. A kind of 0 does
// every group; from 1 on only the group with that code.
void CDataTreeView::RebuildLookupItems(int kind)
{
    QTreeWidgetItem* group = FindItemByCode(kCodeFlagsGroup);
    DbDatabase* db = m_document.GetDatabase();
    if (!group || !db)
        return;
    struct LookupGroup
    {
        int code;
        // Null marks the role kinds, which come from a resource list instead of from flag tables.
        const char* names;  // the flag names cached for the record type
        const char* flags;  // the flags carried by the records
        // Combined with a flag id or role number by EncodeRefTypeCode to form the code of each
        // child.
        int subtype;
    } groups[] = {
        {kCodeIndividualFlags, "Flag Names", "Individual Flags", kSubtypeIndividualFlag},
        {kCodePlaceFlags, "Place Flag Names", "Place Flags", kSubtypePlaceFlag},
        {kCodeMediaFlags, "Media Flag Names", "Media Flags", kSubtypeMediaFlag},
        {kCodeRoles, nullptr, nullptr, kSubtypeRoleKind},
    };
    const int selected = GetSelectedData();
    bool reload = false;
    for (const LookupGroup& lookup : groups) {
        if (kind >= 1 && kind != lookup.code)
            continue;
        QTreeWidgetItem* item = FindOrAddCodeItem(lookup.code, group, -1);
        // Starts with every present child; each one found again below is taken out, and what
        // remains is deleted.
        QSet<QTreeWidgetItem*> stale;
        for (int i = 0; i < item->childCount(); ++i)
            stale.insert(item->child(i));
        QList<QPair<int, int>> children; // code, count
        if (lookup.names) {
            // One grouped count for all the flags of the type.
            const QHash<int, int> counts = FlagUseCounts(*db, QLatin1String(lookup.flags));
            // A flag that no record carries is missing from the counts, so value() gives 0 and the
            // flag still appears.
            for (const int flagId : NamedFlagIds(*db, QLatin1String(lookup.names)))
                children.append({EncodeRefTypeCode(flagId, lookup.subtype), counts.value(flagId)});
        } else {
            QStringList kinds;
            LoadResStringList(kinds, kStrRoleKinds);
            // Role kinds are numbered from 1. The loop ends at the first kind without a flag or at
            // the end of the names, whichever comes first.
            for (int roleKind = 1; roleKind <= kinds.size() && RoleKindFlag(roleKind) != 0; ++roleKind) {
                const int code = EncodeRefTypeCode(roleKind, kSubtypeRoleKind);
                children.append({code, CListsSet::GetMemberCount(m_document, code)});
            }
        }
        for (const auto& [code, count] : children) {
            // A negative count would leave an old label standing, so it is raised to 0.
            QTreeWidgetItem* child = FindOrAddCodeItem(code, item, qMax(0, count));
            stale.remove(child);
            if (code == selected)
                reload = true;
        }
        for (QTreeWidgetItem* child : std::as_const(stale))
            delete child; // a selected one hands the selection on
    }
    // Shown once after all groups are done, and only if the selected code is still among the items
    // refreshed. During Build the selection comes later, so nothing is shown.
    if (reload && m_built)
        ShowCategory(selected);
}

// Makes the items of the user's lists again from the database. Their old item pointers are invalid
// afterwards, which is why the selection is carried over as a code. Signals are blocked, so a
// caller that needs the category shown again must do that itself.
void CDataTreeView::RebuildLists()
{
    QTreeWidgetItem* lists = FindItemByCode(kCodeLists);
    DbDatabase* db = m_document.GetDatabase();
    if (!lists || !db)
        return;
    const int selected = GetSelectedData();
    const QSignalBlocker blocker(this);
    // Folders stay once made (only their counts change).
    for (int i = 0; i < lists->childCount(); ++i) {
        QTreeWidgetItem* child = lists->child(i);
        // Taking a child out moves the next one into its place, so i steps back. With a folder and
        // lists A and B, A is taken at 1, i drops to 0 and returns to 1, where B now stands.
        if (RefTypeGroup(CodeOf(child)) == kGroupFolder)
            qDeleteAll(child->takeChildren());
        else
            delete lists->takeChild(i--);
    }
    // The members of every list in one count.
    const QHash<int, int> counts = ListMemberCounts(*db);
    for (const UserListRow& list : UserLists(*db)) {
        const int type = RefTypeFromLetter(nullptr, list.refType);
        // Lists of a known record kind go into that kind's folder, made on first use; a list with
        // another type letter stays directly under the Lists item.
        QTreeWidgetItem* parent = lists;
        if (type >= kKindIndividual && type <= kKindEventTag)
            parent = FindOrAddCodeItem(FolderCode(type), lists, -1);
        AddItem(parent, EncodeRefTypeCode(list.id, kSubtypeUserList), list.name, counts.value(list.id));
    }
    RefreshListCounts();
    // When the selected list is gone no item is chosen here; AfterListChange shows whatever is
    // current by then.
    if (selected != 0) {
        if (QTreeWidgetItem* item = FindItemByCode(selected))
            setCurrentItem(item);
    }
}

void CDataTreeView::RefreshListCounts()
{
    QTreeWidgetItem* lists = FindItemByCode(kCodeLists);
    if (!lists)
        return;
    SetLabel(lists, lists->data(0, kNameRole).toString(), CListsSet::GetMemberCount(m_document, kCodeLists));
    for (int i = 0; i < lists->childCount(); ++i) {
        QTreeWidgetItem* child = lists->child(i);
        if (RefTypeGroup(CodeOf(child)) == kGroupFolder)
            SetLabel(child, child->data(0, kNameRole).toString(), CListsSet::GetMemberCount(m_document, CodeOf(child)));
    }
}

// The selected category is shown again only when the count of its own record type changed, so
// edits to other types do not make the list read its records again.
void CDataTreeView::RefreshCategoryCounts()
{
    QTreeWidgetItem* records = FindItemByCode(kCodeRecords);
    if (!records)
        return;
    const int selected = GetSelectedData();
    const int selectedType = RecordTypeOfCode(m_document, selected);
    bool reload = false;
    for (int type = kKindIndividual; type <= kKindEventTag; ++type) {
        QTreeWidgetItem* item = FindIn(records, type);
        // SetLabel has to stand before the type comparison: the labels of all types must be
        // updated, and with the order reversed only the selected type's would be.
        if (item && SetLabel(item, item->data(0, kNameRole).toString(), CListsSet::GetMemberCount(m_document, type))
            && type == selectedType)
            reload = true;
    }
    if (reload)
        ShowCategory(selected);
    RefreshListCounts();
}

void CDataTreeView::RefreshMarkedItems()
{
    QTreeWidgetItem* group = FindItemByCode(kCodeMarkedGroup);
    if (!m_built || !group)
        return;
    const int selected = GetSelectedData();
    for (int type = kKindIndividual; type <= kKindEventTag; ++type) {
        if (!KindShows(type, kBrowserMarkedItem | kBrowserMarkedCount))
            continue;
        const int code = MarkedListCode(type);
        QTreeWidgetItem* item = FindIn(group, code);
        // FindOrAddCodeItem does not tell whether the label changed, so the old text is kept for
        // the comparison. A new item starts from an empty text and counts as changed.
        const QString before = item ? item->text(0) : QString();
        item = FindOrAddCodeItem(code, group, MarkedCount(code));
        if (code == selected && item->text(0) != before)
            ShowCategory(code);
    }
}

// No set for the code counts as no marks.
int CDataTreeView::MarkedCount(int code) const
{
    const CMemorySet* marks = m_document.Marks().GetMarkedListSet(code);
    return marks ? int(marks->GetIDs().size()) : 0;
}

void CDataTreeView::SetItemCount(int code, int count)
{
    if (QTreeWidgetItem* item = FindItemByCode(code))
        SetLabel(item, item->data(0, kNameRole).toString(), count);
}

int CDataTreeView::GetSelectedData() const
{
    const QTreeWidgetItem* item = currentItem();
    return item ? item->data(0, kCodeRole).toInt() : 0;
}

QTreeWidgetItem* CDataTreeView::FindItemByCode(int code) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (QTreeWidgetItem* found = FindIn(topLevelItem(i), code))
            return found;
    }
    return nullptr;
}

// Answers false and keeps the selection when no item has the code.
bool CDataTreeView::SelectCode(int code)
{
    QTreeWidgetItem* item = FindItemByCode(code);
    if (!item)
        return false;
    // Choosing the item that is already current raises no signal, so the category is shown
    // directly.
    if (item == currentItem())
        ShowCategory(code);
    else
        setCurrentItem(item);
    scrollToItem(item);
    return true;
}

bool CDataTreeView::SelectItemByText(const QString& text)
{
    // The text may be a name ("Cousins (1)") or a label with its count
    // ("Cousins (1) (4)"): the whole text is tried as a name first.
    QString wanted = text.trimmed();
    // Compares names without regard to case. The lambda refers to wanted itself, so the assignment
    // in the loop below changes what it looks for.
    const std::function<QTreeWidgetItem*(QTreeWidgetItem*)> search = [&](QTreeWidgetItem* item) -> QTreeWidgetItem* {
        if (!item)
            return nullptr;
        if (item->data(0, kNameRole).toString().compare(wanted, Qt::CaseInsensitive) == 0)
            return item;
        for (int i = 0; i < item->childCount(); ++i) {
            if (QTreeWidgetItem* found = search(item->child(i)))
                return found;
        }
        return nullptr;
    };
    // The user's own lists first, then the computed ones, then the records.
    for (const QString& form : {wanted, LabelWithoutCount(wanted).trimmed()}) {
        wanted = form;
        // The top item comes last and covers the whole tree, so marked lists, flags and roles are
        // found too, after the preferred groups.
        for (QTreeWidgetItem* start : {FindItemByCode(kCodeLists), FindItemByCode(kCodeSpecialLists),
                 FindItemByCode(kCodeRecords), topLevelItem(0)}) {
            if (QTreeWidgetItem* found = search(start)) {
                SelectCode(CodeOf(found));
                return true;
            }
        }
    }
    return false;
}

QString CDataTreeView::SelectedTypeLetter() const
{
    QString letter = CListsSet::GetRefTypeLetter(m_document, GetSelectedData(), -1, 1);
    // The Lists item and items without a type stand for individuals here.
    if (letter.isEmpty() || letter == QLatin1String("L") || letter == QLatin1String("?"))
        letter = QStringLiteral("I");
    return letter;
}

// The new-list text names the record type a new list would get from the selection, so it has to be
// asked for again whenever the selection changes. Commands without a special text give an empty
// string.
QString CDataTreeView::GetCommandText(int commandId) const
{
    switch (commandId) {
    case kCmdNewRecord:
        return QString(ResString(kStrNewList)).replace(QLatin1String("%s"), CListsSet::GetRefTypeLabel(SelectedTypeLetter()));
    // The resource holds more than one line; the menu shows the part before the first line break.
    case kCmdDeleteRecord: return ResString(kStrDataTreeDeleteCommand).section(QLatin1Char('\n'), 0, 0);
    default: return QString();
    }
}

bool CDataTreeView::SelectUserList(int listId)
{
    return SelectCode(EncodeRefTypeCode(listId, kSubtypeUserList));
}

bool CDataTreeView::IsUserList(int code) const
{
    return RefTypeGroup(code) == kGroupUserList;
}

// Keeps the pointer, not a copy, so the record copies must stay alive and in place for as long as
// the tree may paste them. Null means there are none.
void CDataTreeView::SetListCopies(const CopiedRecords* copies, bool removed)
{
    m_listCopies = copies;
    m_listCopiesRemoved = removed;
}

// Called when the record list has copied something. The older pending delete is settled first
// because that also empties the clipboard. When the copied records are themselves lists, the first
// of them is put on the clipboard as a tree item too.
void CDataTreeView::OnListCopied(const CopiedRecords* copies, bool removed)
{
    CommitPendingDelete();
    if (copies && copies->recordType == kKindList && !copies->isEmpty())
        CopyItem(FindItemByCode(EncodeRefTypeCode(copies->members.first().ref, kSubtypeUserList)));
    SetListCopies(copies, removed);
}

bool CDataTreeView::CanCopy() const
{
    const int code = GetSelectedData();
    if (!currentItem())
        return false;
    static const int kNever[] = {kCodeRecords, kCodeSpecialLists, kCodeHistory, kCodeBrowseLists, kCodeMarkedGroup, kCodeLists};
    for (int never : kNever) {
        if (code == never)
            return false;
    }
    // The flag and role groups are refused as a range of codes, so a new code placed between these
    // two would be refused as well.
    return !(code >= kCodeFlagsGroup && code <= kCodeRoles) && RefTypeGroup(code) != kGroupFolder;
}

// Only the user's own lists can be cut. Renaming and deleting rely on the same test.
bool CDataTreeView::CanCut() const
{
    return IsUserList(GetSelectedData()) && !IsReadOnly();
}

// The target is the selected item. The source may be the clipboard's own item or the copies handed
// over by the record list; the clipboard judges both.
bool CDataTreeView::CanPaste()
{
    return currentItem() && m_clipboard.CanPaste(GetSelectedData(), m_listCopies, m_listCopiesRemoved, IsReadOnly());
}

bool CDataTreeView::CanUndo() const
{
    return m_clipboard.LastOperation() > CBrowserClipboard::kOpNone && !IsReadOnly();
}

void CDataTreeView::CopyItem(QTreeWidgetItem* item)
{
    if (item)
        m_clipboard.CopyItem(CodeOf(item), item->data(0, kNameRole).toString());
}

bool CDataTreeView::CopySelected()
{
    if (!CanCopy())
        return false;
    CommitPendingDelete();
    if (m_clipboard.PendingCode() != 0)
        return false; // the pending delete failed; nothing is copied over it
    CopyItem(currentItem());
    return true;
}

bool CDataTreeView::CutSelected()
{
    if (!CanCut())
        return false;
    const int code = GetSelectedData();
    if (!m_clipboard.CutList(code, currentItem()->data(0, kNameRole).toString()))
        return false;
    // The cut list cannot be selected again, so 0 leaves the choice to the tree, and
    // AfterListChange shows what has become current.
    AfterListChange(0);
    return true;
}

// Works in two ways. A browse list is emptied through the document and its item removed, without a
// question; a user's list is handed to the clipboard, from where Undo can bring it back.
bool CDataTreeView::DeleteSelected()
{
    const int code = GetSelectedData();
    if (RefTypeGroup(code) == kGroupBrowse) {
        // Through the document, so that the record view of the type and this
        // tree both hear of the empty list.
        m_document.Marks().SetBrowseListSet(RecordTypeOfKind(code - BrowseListCode(0)), {});
        // Looked up only now, because the change signal may already have removed the item through
        // RefreshBrowseListItem; deleting null does nothing.
        delete FindItemByCode(code);
        return true;
    }
    if (!CanCut())
        return false;
    const QString name = currentItem()->data(0, kNameRole).toString();
    const int members = CListsSet::GetMemberCount(m_document, code);
    // An empty list goes without a question. For one with members the prompt is filled with its
    // id, name and member count, in that order.
    if (members > 0) {
        int id = 0;
        int subtype = 0;
        DecodeRefTypeCode(code, &id, &subtype);
        const QString prompt = QString::asprintf(
            qPrintable(ResCountString(kStrDeleteList, {members})), id, name.toUtf8().constData(), members);
        if (m_confirmer ? !m_confirmer(prompt) : !ConfirmText(prompt))
            return false;
    }
    if (!m_clipboard.DeleteList(code, name))
        return false;
    AfterListChange(0);
    return true;
}

bool CDataTreeView::PasteOnSelected()
{
    return PasteOnItem(currentItem());
}

// Checks the target, plans the paste once, then asks and tries until it succeeds or is given up.
// The plan fixes which prompt is shown and whether a name is required; the answer supplies the
// operation and the name.
bool CDataTreeView::PasteOnItem(QTreeWidgetItem* target)
{
    if (!target)
        return false;
    const int targetCode = CodeOf(target);
    if (!m_clipboard.CanPaste(targetCode, m_listCopies, m_listCopiesRemoved, IsReadOnly()))
        return false;
    const CBrowserClipboard::PastePlan plan = m_clipboard.PlanPaste(targetCode, m_listCopies);
    QString name = plan.name;
    int operation = CBrowserClipboard::kPasteReplace;
    // Used when no asker was set. The results are written only when the dialog is accepted, so a
    // cancel leaves operation and name untouched.
    const PasteAsker ask = m_pasteAsker ? m_pasteAsker : PasteAsker([this](const CBrowserClipboard::PastePlan& p, int* op, QString* typed) {
        CListDropDialog dialog(this);
        dialog.m_caption = ResString(p.promptId);
        dialog.m_name = p.name;
        dialog.m_nameEntry = p.nameRequired;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *op = dialog.m_choice;
        *typed = dialog.m_name;
        return true;
    });
    // The loop ends on a cancel, on a blank name where one is required, on a failure without a
    // message number, or on success. Only a refusal with a message number asks again.
    for (;;) {
        if (!ask(plan, &operation, &name))
            return false;
        if (plan.nameRequired && name.trimmed().isEmpty())
            return false;
        const CBrowserClipboard::PasteResult result = m_clipboard.Paste(plan, operation, name, m_listCopies);
        if (result.messageId != 0) {
            Report(ResString(result.messageId));
            continue; // the dialog again, for another name
        }
        if (!result.ok) {
            if (!result.error.isEmpty())
                Report(result.error);
            return false;
        }
        AfterListChange(result.targetCode);
        return true;
    }
}

bool CDataTreeView::UndoLast()
{
    if (IsReadOnly() || !m_clipboard.Undo())
        return false;
    // Selects the item the clipboard names as its last code, so the user sees what the step back
    // affected.
    AfterListChange(m_clipboard.LastCode());
    return true;
}

bool CDataTreeView::NewList()
{
    if (IsReadOnly())
        return false;
    // The type comes from the selection, and the text passed along is the one the menu shows for
    // the command. A code of 0 means no list was made.
    const int code = m_clipboard.CreateList(SelectedTypeLetter(), GetCommandText(kCmdNewRecord));
    if (code == 0)
        return false;
    AfterListChange(code);
    return true;
}

bool CDataTreeView::RenameSelected(const QString& name)
{
    return RenameListItem(GetSelectedData(), name);
}

bool CDataTreeView::RenameListItem(int code, const QString& name)
{
    if (!IsUserList(code) || IsReadOnly())
        return false;
    int message = 0;
    // A refusal can come with a message number, which is reported; with 0 it fails without a word.
    if (!m_clipboard.RenameList(code, name, &message)) {
        if (message)
            Report(ResString(message));
        return false;
    }
    // The item keeps its place; only its label changes.
    if (QTreeWidgetItem* item = FindItemByCode(code))
        SetLabel(item, name.trimmed(), CListsSet::GetMemberCount(m_document, code));
    // The code has not changed, so no selection signal comes; showing the category again lets the
    // receivers pick up the new name.
    ShowCategory(code);
    return true;
}

void CDataTreeView::CommitPendingDelete()
{
    // Empties the clipboard in every case; the lists change only when a list
    // was pending.
    const bool pending = m_clipboard.PendingCode() != 0;
    // The commit stands first in the test so that it runs even with nothing pending. Whether a
    // list was pending had to be read before, since the commit empties the clipboard.
    if (m_clipboard.CommitPendingDelete() && pending)
        RebuildLists();
}

// Also the slot for the document's browseListChanged. The item exists only while the list has
// members: it appears with the first and goes with the last.
void CDataTreeView::RefreshBrowseListItem(int code)
{
    if (!m_built || RefTypeGroup(code) != kGroupBrowse)
        return;
    QTreeWidgetItem* group = FindItemByCode(kCodeBrowseLists);
    if (!group)
        return;
    const int count = CListsSet::GetMemberCount(m_document, code);
    if (count <= 0) {
        delete FindIn(group, code); // a selected item hands the selection on
        return;
    }
    QTreeWidgetItem* item = FindOrAddCodeItem(code, group, count);
    group->setExpanded(true);
    if (item == currentItem())
        ShowCategory(code);
}

// Common last step of cut, delete, paste, undo and new list. Items are made again first and
// selected afterwards, because a selection made earlier would be lost with the old items.
void CDataTreeView::AfterListChange(int selectCode)
{
    RebuildLists();
    RefreshMarkedItems();
    RebuildLookupItems(0);
    for (int type = kKindIndividual; type <= kKindEventTag; ++type)
        RefreshBrowseListItem(BrowseListCode(type));
    if (selectCode != 0 && SelectCode(selectCode))
        return;
    // Reached without a code or when the code has no item. The lists were rebuilt with signals
    // blocked, so a changed selection has not been announced yet.
    ShowCategory(GetSelectedData());
}

// A hint may carry several bits, so each is tested on its own. Closing is the exception and
// returns at once, since refreshing the counts of a database about to close is pointless. Hints
// sent by the tree itself are ignored.
void CDataTreeView::OnUpdate(QObject* sender, int hint, QObject*)
{
    if (sender == this || !m_built)
        return;
    if (hint & CTamrixDoc::kHintDatabaseClosing) {
        // The pending delete has to be written while the database is still open.
        CommitPendingDelete();
        return;
    }
    if (hint & CTamrixDoc::kHintRecordCounts)
        RefreshCategoryCounts();
    if (hint & CTamrixDoc::kHintMarkedLists)
        RefreshMarkedItems();
    // Flag names and role kinds come with the event-tag cache.
    if (hint & (CTamrixDoc::kHintEventTags | 0x2))
        RebuildLookupItems(0);
}

QTreeWidgetItem* CDataTreeView::RefreshCategoryItem(int code, bool select)
{
    if (code < kCodeOutputSelection || code > kCodeReportIndividuals)
        return nullptr;
    QTreeWidgetItem* special = FindItemByCode(kCodeSpecialLists);
    if (!special)
        return nullptr;
    // Raised to 0 at least, because a negative count would leave the old label in place.
    QTreeWidgetItem* item = FindOrAddCodeItem(code, special, qMax(0, CListsSet::GetMemberCount(m_document, code)));
    // The current item is shown again whatever select says, as its contents may be new; select
    // matters only for moving the selection here.
    if (item == currentItem())
        ShowCategory(code);
    else if (select)
        setCurrentItem(item);
    return item;
}

// Replaces the contents of the query results and selects them. The record kind is set before the
// refresh, because the refresh shows the category and its readers need the kind.
void CDataTreeView::SetQueryResults(int recordType, const QList<CMemorySet::Row>& rows)
{
    CMemorySet* list = m_document.Marks().GetMemorySet(kCodeQueryResults);
    if (!list)
        return;
    list->SetRowCount(int(rows.size()));
    // The set counts its rows from 1 and the given list from 0, so three results fill rows 1, 2
    // and 3.
    for (int i = 0; i < rows.size(); ++i)
        list->SetRow(i + 1, rows.at(i).id, rows.at(i).name, rows.at(i).surname, QString());
    list->m_RecordKind = recordType;
    RefreshCategoryItem(kCodeQueryResults, true);
}

// Answers true when the dialog was accepted, whether or not the name changed; only a new name
// makes the list items again.
bool CDataTreeView::ShowListProperties()
{
    const int code = GetSelectedData();
    if (!IsUserList(code))
        return false;
    int listId = 0;
    int subtype = 0;
    DecodeRefTypeCode(code, &listId, &subtype);
    CListPropertiesDialog dialog(m_document, listId, this);
    if (!dialog.IsLoaded()) {
        Report(ResString(kStrDialogFailed));
        return false;
    }
    const int answer = m_propertiesRunner ? m_propertiesRunner(dialog) : dialog.exec();
    if (answer != QDialog::Accepted)
        return false;
    if (dialog.NameChanged()) {
        // The new name stands: a pending delete and the last step go.
        CommitPendingDelete();
        RebuildLists();
        // Selecting by code finds the new item for the same list after the rebuild.
        SelectCode(code);
    }
    return true;
}

bool CDataTreeView::CanDragCode(int code)
{
    switch (code) {
    case kCodeRoot:
    case kCodeRecords:
    case kCodeSpecialLists:
    case kCodeHistory:
    case kCodeBrowseLists:
    case kCodeMarkedGroup:
    case kCodeLists: return false;
    default: break;
    }
    return !(code >= kCodeFlagsGroup && code <= kCodeRoles) && RefTypeGroup(code) != kGroupFolder;
}

// The decision for both the pointer feedback and the drop itself, so what is shown as possible
// during a drag is what DropCode accepts. An item cannot be dropped on itself.
bool CDataTreeView::CanDropCode(int sourceCode, int targetCode)
{
    if (!CanDragCode(sourceCode) || sourceCode == targetCode || IsReadOnly())
        return false;
    return m_clipboard.CanDropOn(targetCode, RecordTypeOfCode(m_document, sourceCode));
}

bool CDataTreeView::CanDropOn(int targetCode)
{
    // While a drag from this tree is running the dragged item decides; at other times the question
    // is whether the current copies could be pasted there.
    if (m_dragCode != 0)
        return CanDropCode(m_dragCode, targetCode);
    return !IsReadOnly() && m_clipboard.CanPaste(targetCode, m_listCopies, m_listCopiesRemoved, false);
}

// A drop is a copy followed by a paste: it asks the same questions as Paste, can be undone in the
// same way, and replaces what the clipboard held before.
bool CDataTreeView::DropCode(int sourceCode, int targetCode)
{
    QTreeWidgetItem* source = FindItemByCode(sourceCode);
    if (!source || !CanDropCode(sourceCode, targetCode))
        return false;
    CommitPendingDelete();
    // Still pending means the delete failed; copying now would overwrite the list that Undo could
    // bring back.
    if (m_clipboard.PendingCode() != 0)
        return false;
    CopyItem(source);
    return PasteOnItem(FindItemByCode(targetCode));
}

void CDataTreeView::startDrag(Qt::DropActions)
{
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    const int code = item->data(0, kCodeRole).toInt();
    if (!CanDragCode(code))
        return;
    auto* data = new QMimeData;
    // The code travels as decimal text, which DraggedCode turns back into a number.
    data->setData(kDragFormat, QByteArray::number(code));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(QApplication::style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
    // exec returns only after the drop or cancel, so m_dragCode is set exactly while the drag runs
    // and CanDropOn can tell a drag from a paste.
    m_dragCode = code;
    drag->exec(Qt::CopyAction);
    m_dragCode = 0;
}

namespace {

// Sets ok to false for missing data, another format or text that is no number; the result is then
// 0.
int DraggedCode(const QMimeData* data, bool* ok)
{
    *ok = data && data->hasFormat(kDragFormat);
    return *ok ? data->data(kDragFormat).toInt(ok) : 0;
}

} // namespace

void CDataTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    bool ok = false;
    DraggedCode(event->mimeData(), &ok);
    // Only drags that began in this very tree are taken, as a code from another window could
    // belong to another database.
    if (ok && event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CDataTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class runs first because it also accepts or ignores the event; the decision below
    // has to be the last word.
    QTreeView::dragMoveEvent(event); // scrolling near the edges
    bool ok = false;
    const int source = DraggedCode(event->mimeData(), &ok);
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (ok && event->source() == this && target && CanDropCode(source, CodeOf(target))) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CDataTreeView::dropEvent(QDropEvent* event)
{
    bool ok = false;
    const int source = DraggedCode(event->mimeData(), &ok);
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    event->setDropAction(Qt::IgnoreAction);
    event->accept(); // the tree never moves its own items
    if (!ok || !target)
        return;
    const int targetCode = target->data(0, kCodeRole).toInt();
    // A refused drop beeps, except when the item was let go on itself, which is usually an
    // abandoned drag. Either way the dragged item is selected again.
    if (!CanDropCode(source, targetCode)) {
        if (targetCode != source)
            QApplication::beep();
        SelectCode(source);
        return;
    }
    DropCode(source, targetCode);
}

void CDataTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    const int code = GetSelectedData();
    // A user's list opens its properties and an objective its record; on other items the double
    // click does no more than the base class.
    if (IsUserList(code)) {
        ShowListProperties();
        return;
    }
    if (RefTypeGroup(code) == kGroupObjective) {
        // An objective opens in the projects window.
        int id = 0;
        int subtype = 0;
        DecodeRefTypeCode(code, &id, &subtype);
        if (CFrameHost* frame = CFrameHost::Main()) {
            if (QWidget* view = frame->OpenView(
                    kViewProjects, &m_document, CFrameHost::kViewCreate | CFrameHost::kViewActivate))
                GoToRecordInView(view, id);
        }
    }
}

// Answers true once the editor is open; the new name arrives later through commitData. An edit
// already running is left alone.
bool CDataTreeView::EditSelectedLabel()
{
    const int code = GetSelectedData();
    if (!currentItem() || !IsUserList(code) || IsReadOnly() || state() == EditingState)
        return false;
    // A pending delete goes for good first; that makes the lists again, so
    // the item is looked up afresh.
    CommitPendingDelete();
    QTreeWidgetItem* item = FindItemByCode(code);
    if (!item)
        return false;
    setCurrentItem(item);
    scrollToItem(item);
    setFocus();
    // The edit starts from the name alone; the count is not part of it.
    {
        // Making the item editable and swapping its text are not changes of the list, so no signal
        // may report them.
        const QSignalBlocker blocker(this);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setText(0, item->data(0, kNameRole).toString());
    }
    // Set before the editor opens, because commitData and closeEditor ignore an edit whose code is
    // 0.
    m_editCode = code;
    editItem(item, 0);
    if (state() != EditingState) {
        // No editor opened, so the count and the locked state are put back at once.
        EndLabelEdit(std::exchange(m_editCode, 0));
        return false;
    }
    return true;
}

void CDataTreeView::commitData(QWidget* editor)
{
    // The text renames the list rather than being written into the item,
    // once per edit: a refusal's message takes the focus from the editor,
    // which would commit it again.
    const int code = std::exchange(m_editCode, 0);
    const auto* edit = qobject_cast<QLineEdit*>(editor);
    if (code == 0 || !edit)
        return;
    // The text is taken before the item changes: any change of the item
    // while its editor is open writes the item's text back into the editor.
    const QString text = edit->text().trimmed();
    QTreeWidgetItem* item = FindItemByCode(code);
    // An empty or unchanged name changes nothing.
    if (item && !text.isEmpty() && text != item->data(0, kNameRole).toString())
        RenameListItem(code, text);
    // Runs after a refused or unchanged name as well, so the label gets its count back in every
    // case. The item is looked up by code there, since renaming may have changed the tree.
    EndLabelEdit(code);
}

void CDataTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // After a commit the code is already 0 and nothing more happens below; only an abandoned edit
    // still has one to finish.
    QTreeWidget::closeEditor(editor, hint);
    // Escape ends the edit without committing it.
    if (const int code = std::exchange(m_editCode, 0))
        EndLabelEdit(code);
}

// Undoes what EditSelectedLabel did to the item: it is locked again and its label rebuilt from the
// stored name, which is the new one after a successful rename.
void CDataTreeView::EndLabelEdit(int code)
{
    QTreeWidgetItem* item = FindItemByCode(code);
    if (!item)
        return;
    const QSignalBlocker blocker(this);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    SetLabel(item, item->data(0, kNameRole).toString(), CListsSet::GetMemberCount(m_document, code));
}

void CDataTreeView::keyPressEvent(QKeyEvent* event)
{
    // F2 renames, as in the desktop's file views.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier && IsCommandEnabled(kCmdRename)) {
        EditSelectedLabel();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// Answers from the present selection, so it has to be asked again after each change of it.
// Commands the tree does not know are disabled.
bool CDataTreeView::IsCommandEnabled(int command)
{
    const int code = GetSelectedData();
    switch (command) {
    case kCmdCopy: return CanCopy();
    case kCmdCut:
    case kCmdRename: return CanCut();
    case kCmdPaste: return CanPaste();
    case kCmdUndo: return CanUndo();
    case kCmdDeleteRecord:
    // Browse lists cannot be cut but can be deleted, and that does not depend on IsReadOnly.
    case kCmdDelete: return CanCut() || (currentItem() && RefTypeGroup(code) == kGroupBrowse);
    case kCmdNewRecord:
    case kCmdNewList: return !IsReadOnly();
    case kCmdProperties: return IsUserList(code);
    default: return false;
    }
}

// The state is tested again here because a command may arrive by another way than an enabled menu
// entry. The result tells whether the command did something, so a cancelled dialog gives false.
bool CDataTreeView::OnCommand(int command)
{
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdCopy: return CopySelected();
    case kCmdCut: return CutSelected();
    case kCmdPaste: return PasteOnSelected();
    case kCmdUndo: return UndoLast();
    case kCmdDeleteRecord:
    case kCmdDelete: return DeleteSelected();
    case kCmdNewRecord:
    case kCmdNewList: return NewList();
    case kCmdRename: return EditSelectedLabel();
    case kCmdProperties: return ShowListProperties();
    default: return false;
    }
}

void CDataTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    // The commands work on the current item, so a right click first selects the item under the
    // pointer. A click on empty space keeps the selection.
    if (QTreeWidgetItem* item = itemAt(event->pos()))
        setCurrentItem(item);
    QMenu menu(this);
    const auto add = [&](const QString& text, int command) {
        // Each entry gets its enabled state when the menu is built and goes through OnCommand when
        // chosen, the same way as commands from elsewhere.
        menu.addAction(text, this, [this, command] { OnCommand(command); })->setEnabled(IsCommandEnabled(command));
    };
    add(tr("&Copy"), kCmdCopy);
    add(tr("Cu&t"), kCmdCut);
    add(tr("&Paste"), kCmdPaste);
    add(tr("&Undo"), kCmdUndo);
    menu.addSeparator();
    add(GetCommandText(kCmdNewRecord), kCmdNewRecord);
    add(tr("Re&name"), kCmdRename);
    add(GetCommandText(kCmdDeleteRecord), kCmdDeleteRecord);
    add(tr("P&roperties..."), kCmdProperties);
    menu.exec(event->globalPos());
}

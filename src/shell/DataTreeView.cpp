/*
 * Shows the categories of a database as a tree in which every item carries an integer category
 * code, and turns selection, list commands and drags into operations on those codes. Build fills
 * the tree, and from then on items are found again by code, since refreshes delete and recreate
 * them. A change of the current item stores its code in the profile and emits categorySelected,
 * which tells the outside what to show. List commands go through m_clipboard, which may hold a cut
 * or deleted list as a pending delete, and on success end in AfterListChange, which recounts,
 * selects and emits. A pending delete has to be committed before the database closes or another
 * item is copied.
 */
#include "shell/DataTreeView.h"

#include "database/BrowserCategories.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/RecordKinds.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "shell/ListPropertiesDlg.h"
#include "shell/PasteDialog.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QStyle>

namespace {

constexpr int kStrRecords = 41601;
constexpr int kStrFlagsGroup = 514;
constexpr int kStrSpecialLists = 41600;
constexpr int kStrBrowseLists = 41602;
constexpr int kStrMarkedGroup = 654;
constexpr int kStrLists = 41585;
constexpr int kStrNewList = 2522;
constexpr int kStrRoleKinds = 2829;
constexpr int kStrDeleteList = 2521;
constexpr int kStrQueryResults = 482;
constexpr int kStrProblems = 557;
constexpr int kStrDialogFailed = 632;

// A tree item dragged within the browser: its category code.
const QString kDragFormat = QStringLiteral("application/x-tamrix-browser-code");

// A type's name as a label: the strings are shared with running text, so
// they may start in lower case.
QString AsLabel(const QString& text)
{
    // The empty test comes first because at(0) needs at least one character; "place" becomes
    // "Place".
    return text.isEmpty() ? text : text.at(0).toUpper() + text.mid(1);
}

QString NameOfTypeString(int id)
{
    return AsLabel(ResString(id));
}

// The label of a fixed code: the record type's name for the items standing
// for one type, else the item's own string.
QString NameOfFixedCode(int code)
{
    // The switch comes before the range tests below, so a code listed here gets its own string
    // even if it also fell into one of those ranges.
    switch (code) {
    case kCodeRecords: return ResString(kStrRecords);
    case kCodeFlagsGroup: return ResString(kStrFlagsGroup);
    case kCodeIndividualFlags:
    case kCodePlaceFlags:
    case kCodeMediaFlags:
    // The string ids run parallel to the codes, so one offset serves all four; renumbering a code
    // would pick a different string.
    case kCodeRoles: return NameOfTypeString(436 + code);
    case kCodeSpecialLists: return ResString(kStrSpecialLists);
    case kCodeOutputSelection: return ResString(41678);
    case kCodeGraphFirst: return ResString(41580);
    case kCodeGraphSecond: return ResString(41581);
    case kCodeHistory: return ResString(41582);
    case kCodeDuplicates: return ResString(558);
    case kCodeProblems: return ResString(kStrProblems);
    case kCodeQueryResults: return ResString(kStrQueryResults);
    case kCodeReportSelection: return ResString(41583);
    case kCodeReportIndividuals: return ResString(41584);
    case kCodeBrowseLists: return ResString(kStrBrowseLists);
    case kCodeMarkedGroup: return ResString(kStrMarkedGroup);
    case kCodeLists: return ResString(kStrLists);
    default: break;
    }
    // A record kind is itself the category code of all records of that kind. Each of the groups
    // tested here and below has its own offset from code to string id.
    if (code >= kKindIndividual && code <= kKindEventTag)
        return NameOfTypeString(456 + code);
    if (RefTypeGroup(code) == kGroupBrowse)
        return NameOfTypeString(411 + code);
    if (RefTypeGroup(code) == kGroupMarked)
        return NameOfTypeString(396 + code);
    if (RefTypeGroup(code) == kGroupFolder)
        return NameOfTypeString(377 + code);
    // An unknown code shows as its number, so the item still has a visible label.
    return QString::number(code);
}

// Searches depth first, testing an item before its children, and returns the first match. Codes
// therefore have to be unique in the tree for a lookup to be definite.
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
    // The labels of these two fixed items are handed over as reserved names for lists.
    m_clipboard.SetReservedNames({ResString(kStrQueryResults), ResString(kStrProblems)});
    connect(&document, &CTamrixDoc::browseListChanged, this, &CDataTreeView::RefreshBrowseListItem);
    // The single place where a changed selection is stored and announced. The item is null when
    // nothing is current any more; then the stored code stays as it was.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        // Build reads this profile entry back to restore the selection.
        const int code = item->data(0, kCodeRole).toInt();
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), code);
        emit categorySelected(code);
    });
}

// The body runs before the clipboard member and the tree base are destroyed, so the commit can
// still write and rebuild the list items. The document has to be alive at this point too.
CDataTreeView::~CDataTreeView()
{
    // A list cut or deleted in this window goes for good when it closes.
    CommitPendingDelete();
}

// Editing is refused when the option forbids it, when no database is open, or when the database
// itself is read-only. The null test has to stand before the call on db.
bool CDataTreeView::IsReadOnly() const
{
    DbDatabase* db = m_document.GetDatabase();
    return GetOptionsDoc().Editing == 1 || !db || db->IsReadOnly();
}

// A messenger that has been set takes the place of the message box, so texts can be received
// without a dialog.
void CDataTreeView::Report(const QString& text)
{
    if (m_messenger)
        m_messenger(text);
    else
        ShowErrorText(text);
}

// The bare name is kept in kNameRole beside the label with its count. SetItemCount builds new
// labels from it, and the clipboard gets it as the name of a copied list. The parent or the tree
// owns the new item.
QTreeWidgetItem* CDataTreeView::AddItem(QTreeWidgetItem* parent, int code, const QString& name, int count)
{
    auto* item = new QTreeWidgetItem;
    item->setData(0, kCodeRole, code);
    item->setData(0, kNameRole, name);
    item->setText(0, LabelWithCount(name, count));
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

void CDataTreeView::SetItemCount(QTreeWidgetItem* item, int count)
{
    const QString label = LabelWithCount(item->data(0, kNameRole).toString(), count);
    // Setting the text only when it differs spares the view a change notice and a repaint for each
    // unchanged count.
    if (item->text(0) != label)
        item->setText(0, label);
}

// Fills the tree from nothing and then restores the last selection. The lists group and the flags
// group must be added before RebuildLists and AddLookupItems run, because those find their group
// by its code and do nothing without it.
void CDataTreeView::Build()
{
    // Without the block, a change of the current item during the rebuild could overwrite the
    // stored LastList before it is read further down.
    QSignalBlocker blocker(this);
    clear();
    QTreeWidgetItem* root = AddItem(nullptr, kCodeRoot, m_document.GetTitle(), 0);

    QTreeWidgetItem* special = AddItem(root, kCodeSpecialLists, NameOfFixedCode(kCodeSpecialLists), 0);
    AddItem(special, kCodeHistory, NameOfFixedCode(kCodeHistory), CategoryMemberCount(m_document, kCodeHistory));
    // These items appear only when they have members, while the history above is shown even when
    // empty. RefreshCategoryItem can add some of the missing ones later.
    for (int code : {kCodeDuplicates, kCodeProblems}) {
        const int count = CategoryMemberCount(m_document, code);
        if (count > 0)
            AddItem(special, code, NameOfFixedCode(code), count);
    }
    for (int code : {kCodeGraphFirst, kCodeOutputSelection, kCodeGraphSecond, kCodeReportSelection,
             kCodeReportIndividuals, kCodeQueryResults}) {
        const int count = CategoryMemberCount(m_document, code);
        if (count > 0)
            AddItem(special, code, NameOfFixedCode(code), count);
    }
    QTreeWidgetItem* browse = AddItem(special, kCodeBrowseLists, NameOfFixedCode(kCodeBrowseLists), 0);
    // Only kinds whose browse list has members get an item; RefreshBrowseListItem adds and removes
    // items as the lists change.
    for (int type = kKindIndividual; type <= kKindEventTag; ++type) {
        const int code = BrowseListCode(type);
        if (type == kKindNote || type == kKindEvent)
            continue;
        const int count = CategoryMemberCount(m_document, code);
        if (count > 0)
            AddItem(browse, code, NameOfFixedCode(code), count);
    }

    AddItem(root, kCodeLists, NameOfFixedCode(kCodeLists), 0);
    RebuildLists();

    QTreeWidgetItem* marked = AddItem(root, kCodeMarkedGroup, NameOfFixedCode(kCodeMarkedGroup), 0);
    // Marked lists are shown even when empty, so RefreshCounts only has to change their labels.
    for (int type = kKindIndividual; type <= kKindEventTag; ++type) {
        if (type == kKindNote)
            continue;
        const int code = MarkedListCode(type);
        AddItem(marked, code, NameOfFixedCode(code), CategoryMemberCount(m_document, code));
    }

    AddItem(root, kCodeFlagsGroup, NameOfFixedCode(kCodeFlagsGroup), 0);
    AddLookupItems();

    QTreeWidgetItem* records = AddItem(root, kCodeRecords, NameOfFixedCode(kCodeRecords), 0);
    for (int type = kKindIndividual; type <= kKindEventTag; ++type) {
        QTreeWidgetItem* item = AddItem(records, type, NameOfFixedCode(type), CategoryMemberCount(m_document, type));
        // The objectives hang below their record kind as a tree of their own, starting with those
        // that have no parent.
        if (type == kKindObjective)
            AddObjectives(item, 0, 0);
    }
    root->setExpanded(true);
    special->setExpanded(true);
    // The item was added above, so the lookup cannot return null here.
    FindItemByCode(kCodeLists)->setExpanded(true);
    records->setExpanded(true);
    // From here on RefreshBrowseListItem and OnUpdate act; before, they return at once, as there
    // are no items to refresh.
    m_built = true;
    // Signals must flow again before the selection is restored, or nobody would hear which
    // category to show.
    blocker.unblock();
    const int last = Profile::GetProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), kKindIndividual);
    // The stored code may belong to a list since deleted or to a category left out because it is
    // empty. The individuals' item is built every time and serves instead.
    if (!SelectCode(last))
        SelectCode(kKindIndividual);
}

// Adds the objectives below parentId and calls itself for each one found, with one query per
// objective. A parentId of 0 asks for the top level, where [Parent ID] is null, 0 or negative. For
// example, objective 3 without a parent comes from the first query, and the next call, with
// parentId 3, finds its children.
void CDataTreeView::AddObjectives(QTreeWidgetItem* parent, int parentId, int depth)
{
    DbDatabase* db = m_document.GetDatabase();
    // Objectives nest through [Parent ID]; a depth guard keeps a damaged
    // cycle from recursing without end.
    if (!db || depth > 64)
        return;
    const QList<QVariantList> rows = db->Query(
        parentId > 0 ? QStringLiteral("SELECT [ID], [Name] FROM [Project Objectives] WHERE [Parent ID] = ? ORDER BY [Sequence], [ID]")
                     : QStringLiteral("SELECT [ID], [Name] FROM [Project Objectives] WHERE COALESCE([Parent ID], 0) <= 0"
                                      " ORDER BY [Sequence], [ID]"),
        parentId > 0 ? QVariantList{parentId} : QVariantList{});
    for (const QVariantList& row : rows) {
        QTreeWidgetItem* item
            = AddItem(parent, EncodeRefTypeCode(row.value(0).toInt(), kSubtypeObjective), row.value(1).toString(), 0);
        AddObjectives(item, row.value(0).toInt(), depth + 1);
    }
}

// Builds the flag and role items anew, both for Build and when OnUpdate reports a change. The old
// items are deleted, so no pointer to an item below the group may be kept across a call.
void CDataTreeView::AddLookupItems()
{
    QTreeWidgetItem* group = FindItemByCode(kCodeFlagsGroup);
    DbDatabase* db = m_document.GetDatabase();
    if (!group || !db)
        return;
    qDeleteAll(group->takeChildren());
    // One row for each flag category: its code, the table holding its names, the subtype encoded
    // into its items' codes, and the argument that makes GetFlagNames read the matching names.
    struct FlagGroup
    {
        int code;
        const char* names;
        int subtype;
        int nameFlags;
    } groups[] = {
        {kCodeIndividualFlags, "Flag Names", kSubtypeIndividualFlag, 0},
        {kCodePlaceFlags, "Place Flag Names", kSubtypePlaceFlag, 8},
        {kCodeMediaFlags, "Media Flag Names", kSubtypeMediaFlag, 4},
    };
    for (const FlagGroup& flags : groups) {
        QTreeWidgetItem* item = AddItem(group, flags.code, NameOfFixedCode(flags.code), 0);
        // DISTINCT gives one item per flag even if the table holds several rows with the same id.
        // The table name is put into the text because SQL parameters stand for values, not
        // identifiers; it comes only from the fixed array above.
        const QList<QVariantList> ids
            = db->Query(QStringLiteral("SELECT DISTINCT [Flag ID] FROM [%1] ORDER BY [Flag ID]").arg(QLatin1String(flags.names)));
        for (const QVariantList& row : ids) {
            const int flagId = row.value(0).toInt();
            const int code = EncodeRefTypeCode(flagId, flags.subtype);
            AddItem(item, code, m_document.GetFlagNames(flagId, flags.nameFlags), CategoryMemberCount(m_document, code));
        }
    }
    QTreeWidgetItem* roles = AddItem(group, kCodeRoles, NameOfFixedCode(kCodeRoles), 0);
    QStringList kinds;
    LoadResStringList(kinds, kStrRoleKinds);
    // Role kinds count from 1 and the string list from 0, so kind 1 takes kinds.at(0). A longer
    // string list is cut at 11 kinds, and a shorter one gives fewer items.
    for (int kind = 1; kind <= kinds.size() && kind <= 11; ++kind) {
        const int code = EncodeRefTypeCode(kind, kSubtypeRoleKind);
        AddItem(roles, code, kinds.at(kind - 1), CategoryMemberCount(m_document, code));
    }
}

// Recreates the items of the user lists from the database, sorted into one folder per record kind,
// and selects the former code again. No categorySelected goes out from here, so a caller whose
// change affects the shown category has to emit it, as AfterListChange does.
void CDataTreeView::RebuildLists()
{
    QTreeWidgetItem* lists = FindItemByCode(kCodeLists);
    DbDatabase* db = m_document.GetDatabase();
    if (!lists || !db)
        return;
    const int selected = GetSelectedData();
    // Deleting the current list item moves the selection on for a moment; blocked signals keep
    // that passing selection out of the profile and away from listeners.
    const QSignalBlocker blocker(this);
    // Folders stay once made (only their counts change).
    QHash<int, QTreeWidgetItem*> folders;
    for (int i = 0; i < lists->childCount(); ++i) {
        QTreeWidgetItem* child = lists->child(i);
        if (RefTypeGroup(child->data(0, kCodeRole).toInt()) == kGroupFolder) {
            qDeleteAll(child->takeChildren());
            folders.insert(child->data(0, kCodeRole).toInt(), child);
        } else {
            // Lists without a folder are deleted directly. Stepping i back makes the loop visit
            // the child that moved up: after child 2 is taken, the old child 3 is the new child 2.
            delete lists->takeChild(i--);
        }
    }
    // One grouped query replaces a count per list. A list without links is missing from the
    // result, and counts.value then gives 0.
    QHash<int, int> counts;
    for (const QVariantList& row :
        db->Query(QStringLiteral("SELECT [List Ref], count(*) FROM [List Links] GROUP BY [List Ref]")))
        counts.insert(row.value(0).toInt(), row.value(1).toInt());
    // Only lists whose [Flags] are null or 0 become items; others stay in the table unseen. The ID
    // settles the order of equal names.
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [ID], [Name], [Ref Type] FROM [Lists] WHERE COALESCE([Flags], 0) = 0 ORDER BY [Name], [ID]"));
    for (const QVariantList& row : rows) {
        const int id = row.value(0).toInt();
        const QString letter = row.value(2).toString();
        // A list without a type letter counts as a list of individuals. A letter that gives no
        // kind in the range leaves the list directly below the group, without a folder.
        const int type = letter.isEmpty() ? int(kKindIndividual) : RecordKindFromLetter(letter.at(0).toUpper());
        QTreeWidgetItem* parent = lists;
        if (type >= kKindIndividual && type <= kKindEventTag) {
            const int folderCode = FolderCode(type);
            if (!folders.contains(folderCode)) {
                // Folders in ascending code order.
                QTreeWidgetItem* folder = new QTreeWidgetItem;
                folder->setData(0, kCodeRole, folderCode);
                folder->setData(0, kNameRole, NameOfFixedCode(folderCode));
                int at = 0;
                // Stops at the first child that is no folder or has a higher code, so folders stay
                // ahead of loose lists. With folders 1 and 3 followed by a loose list, folder 2
                // goes in at position 1.
                while (at < lists->childCount() && lists->child(at)->data(0, kCodeRole).toInt() < folderCode
                    && RefTypeGroup(lists->child(at)->data(0, kCodeRole).toInt()) == kGroupFolder)
                    ++at;
                lists->insertChild(at, folder);
                folders.insert(folderCode, folder);
            }
            parent = folders.value(folderCode);
        }
        AddItem(parent, EncodeRefTypeCode(id, kSubtypeUserList), row.value(1).toString(), counts.value(id));
    }
    // A folder counts its lists, not their members; one that has lost its last list stays, with a
    // count of 0.
    for (QTreeWidgetItem* folder : std::as_const(folders))
        SetItemCount(folder, folder->childCount());
    SetItemCount(lists, int(rows.size()));
    if (selected != 0) {
        // The old item is gone, so the selection is restored by code. If the list itself no longer
        // exists, the current item stays where the view moved it.
        if (QTreeWidgetItem* item = FindItemByCode(selected))
            setCurrentItem(item);
    }
}

// Renews the counts of the record kinds and marked lists and rebuilds the user lists. Kinds
// without an item, such as the marked list of notes, are passed over.
void CDataTreeView::RefreshCounts()
{
    for (int type = kKindIndividual; type <= kKindEventTag; ++type) {
        if (QTreeWidgetItem* item = FindItemByCode(type))
            SetItemCount(item, CategoryMemberCount(m_document, type));
        if (QTreeWidgetItem* item = FindItemByCode(MarkedListCode(type)))
            SetItemCount(item, CategoryMemberCount(m_document, MarkedListCode(type)));
    }
    RebuildLists();
}

// Returns 0 when no item is current; callers that must tell this from a real code also test
// currentItem.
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

// Makes the item with this code current and sees to it that categorySelected goes out in either
// case. Without such an item it returns false and changes nothing.
bool CDataTreeView::SelectCode(int code)
{
    QTreeWidgetItem* item = FindItemByCode(code);
    if (!item)
        return false;
    // Setting the current item again raises no change signal, so the signal is sent by hand;
    // listeners rely on it to reload a category whose contents have changed.
    if (item == currentItem())
        emit categorySelected(code);
    else
        setCurrentItem(item);
    scrollToItem(item);
    return true;
}

bool CDataTreeView::SelectUserList(int listId)
{
    return SelectCode(EncodeRefTypeCode(listId, kSubtypeUserList));
}

bool CDataTreeView::IsUserList(int code) const
{
    return RefTypeGroup(code) == kGroupUserList;
}

// Only the pointer is kept, so the records copied in the list must stay alive and in place as long
// as this tree may paste them.
void CDataTreeView::SetListCopies(const CopiedRecords* copies, bool removed)
{
    m_listCopies = copies;
    m_listCopiesRemoved = removed;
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
    // The flag and role groups are tested as one range, which requires their codes to stay
    // consecutive, with no copyable category between them.
    return !(code >= kCodeFlagsGroup && code <= kCodeRoles) && RefTypeGroup(code) != kGroupFolder;
}

// Also the test for deleting: both need a user list and a database open for editing.
bool CDataTreeView::CanCut() const
{
    return IsUserList(GetSelectedData()) && !IsReadOnly();
}

bool CDataTreeView::CanPaste()
{
    return currentItem() && m_clipboard.CanPaste(GetSelectedData(), m_listCopies, m_listCopiesRemoved, IsReadOnly());
}

bool CDataTreeView::CopySelected()
{
    // A list cut or deleted earlier is removed for good before the new copy is taken. If that
    // fails, nothing is copied.
    if (!CanCopy() || !m_clipboard.CommitPendingDelete())
        return false;
    m_clipboard.CopyItem(GetSelectedData(), currentItem()->data(0, kNameRole).toString());
    return true;
}

bool CDataTreeView::CutSelected()
{
    if (!CanCut())
        return false;
    const int code = GetSelectedData();
    if (!m_clipboard.CutList(code, currentItem()->data(0, kNameRole).toString()))
        return false;
    // With 0 no particular item is asked for; the category that is current after the rebuild is
    // announced.
    AfterListChange(0);
    return true;
}

bool CDataTreeView::DeleteSelected()
{
    const int code = GetSelectedData();
    // Browse lists live in memory, not in the database, so this branch stands before the CanCut
    // test and works without write access.
    if (RefTypeGroup(code) == kGroupBrowse) {
        if (CMemorySet* list = m_document.GetMemorySet(code))
            list->SetRowCount(0);
        // Looked up only now: if emptying the set raised browseListChanged, RefreshBrowseListItem
        // has already removed the item, and deleting null does nothing.
        delete FindItemByCode(code);
        return true;
    }
    if (!CanCut())
        return false;
    const QString name = currentItem()->data(0, kNameRole).toString();
    const int members = CategoryMemberCount(m_document, code);
    // An empty list is deleted without a question, as no members are lost.
    if (members > 0) {
        int id = 0;
        int subtype = 0;
        DecodeRefTypeCode(code, &id, &subtype);
        // The string is a printf format, so every translation has to take the id, the name and the
        // member count in this order and with matching types. List 12, "Cousins", with 5 members
        // passes 12, Cousins, 5.
        const QString prompt = QString::asprintf(
            qPrintable(ResString(kStrDeleteList)), id, name.toUtf8().constData(), members);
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
    return PasteOn(GetSelectedData());
}

// Plans the paste once, then asks for operation and name until the paste succeeds, the user gives
// up or an error ends it. Menu and drop both end here, so the permission is tested again.
bool CDataTreeView::PasteOn(int targetCode)
{
    if (!m_clipboard.CanPaste(targetCode, m_listCopies, m_listCopiesRemoved, IsReadOnly()))
        return false;
    const CBrowserClipboard::PastePlan plan = m_clipboard.PlanPaste(targetCode, m_listCopies);
    QString name = plan.name;
    int operation = CBrowserClipboard::kPasteReplace;
    // An asker that has been set replaces the dialog. It must be able to refuse or to give another
    // name, because a result with a message id asks again without a limit.
    const PasteAsker ask = m_pasteAsker ? m_pasteAsker : PasteAsker([this](const CBrowserClipboard::PastePlan& p, int* op, QString* typed) {
        CPasteDialog dialog(ResString(p.promptId), p.name, p.nameRequired, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *op = dialog.operation();
        *typed = dialog.name();
        return true;
    });
    for (;;) {
        if (!ask(plan, &operation, &name))
            return false;
        // A blank name where one is required ends the paste just as cancelling does.
        if (plan.nameRequired && name.trimmed().isEmpty())
            return false;
        const CBrowserClipboard::PasteResult result = m_clipboard.Paste(plan, operation, name, m_listCopies);
        // A message id stands for an answer the user can correct; a failure without one, handled
        // below, ends the paste.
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
    // Selects the list the undone step concerned, or keeps the current category if the clipboard
    // names none that is in the tree.
    AfterListChange(m_clipboard.LastCode());
    return true;
}

// Creates a list for the record kind of the selected category and selects it. The kind also
// supplies the word put into the name pattern.
bool CDataTreeView::NewList()
{
    if (IsReadOnly())
        return false;
    QString letter = RefTypeLetterOfCode(m_document, GetSelectedData());
    // These cases fall back to the letter I, which also makes sure that at(0) below has a
    // character to read.
    if (letter.isEmpty() || letter == QLatin1String("L") || letter == QLatin1String("?"))
        letter = QStringLiteral("I");
    const int type = RecordKindFromLetter(letter.at(0));
    const QString base = QString::asprintf(qPrintable(ResString(kStrNewList)), qPrintable(ResString(456 + type)));
    const int code = m_clipboard.CreateList(letter, base);
    if (code == 0)
        return false;
    AfterListChange(code);
    return true;
}

bool CDataTreeView::RenameSelected(const QString& name)
{
    const int code = GetSelectedData();
    if (!IsUserList(code) || IsReadOnly())
        return false;
    int message = 0;
    if (!m_clipboard.RenameList(code, name, &message)) {
        if (message)
            Report(ResString(message));
        return false;
    }
    // The code is made from the list's id and not its name, so it still finds the list after the
    // rebuild has sorted it to a new place.
    AfterListChange(code);
    return true;
}

// Completes the removal of a cut or deleted list. The items are rebuilt only if something was
// pending and the commit succeeded.
void CDataTreeView::CommitPendingDelete()
{
    if (m_clipboard.PendingCode() != 0 && m_clipboard.CommitPendingDelete())
        RebuildLists();
}

// Follows one browse list as its contents change: the item appears with the first member, is
// relabelled after that, and goes with the last.
void CDataTreeView::RefreshBrowseListItem(int code)
{
    if (!m_built || RefTypeGroup(code) != kGroupBrowse)
        return;
    QTreeWidgetItem* group = FindItemByCode(kCodeBrowseLists);
    if (!group)
        return;
    const int count = CategoryMemberCount(m_document, code);
    QTreeWidgetItem* item = FindItemByCode(code);
    if (count <= 0) {
        delete item; // a selected item hands the selection on
        return;
    }
    if (!item)
        item = AddItem(group, code, NameOfFixedCode(code), count);
    else
        SetItemCount(item, count);
    group->setExpanded(true);
    // A new label does not change the current item, so whoever shows this category is told by hand
    // to reload it.
    if (item == currentItem())
        emit categorySelected(code);
}

// The common last step of the list commands. Counts and list items are renewed first, because a
// new list has to have its item before it can be selected. Browse lists are looked at too, as a
// paste may have filled one that had no item.
void CDataTreeView::AfterListChange(int selectCode)
{
    RefreshCounts();
    if (QTreeWidgetItem* browse = FindItemByCode(kCodeBrowseLists)) {
        for (int type = kKindIndividual; type <= kKindEventTag; ++type) {
            const int code = BrowseListCode(type);
            const int count = CategoryMemberCount(m_document, code);
            QTreeWidgetItem* item = FindItemByCode(code);
            if (count > 0 && !item)
                item = AddItem(browse, code, NameOfFixedCode(code), count);
            else if (item)
                SetItemCount(item, count);
        }
    }
    // SelectCode has then sent categorySelected itself; otherwise the line below sends it for the
    // category that is current, whose contents may have changed.
    if (selectCode != 0 && SelectCode(selectCode))
        return;
    emit categorySelected(GetSelectedData());
}

// Hints are bits, and one call may carry several, so the tests are not exclusive. The tree's own
// notices are ignored, since its commands refresh it themselves.
void CDataTreeView::OnUpdate(QObject* sender, int hint, QObject*)
{
    if (sender == this || !m_built)
        return;
    // The pending delete has to be written while the database can still be used; no counts are
    // read after that.
    if (hint & CTamrixDoc::kHintDatabaseClosing) {
        CommitPendingDelete();
        return;
    }
    if (hint & (CTamrixDoc::kHintRecordCounts | CTamrixDoc::kHintMarkedLists))
        RefreshCounts();
    if (hint & (CTamrixDoc::kHintEventTags | 0x2))
        AddLookupItems();
}

// Brings the item of one special list up to date, creating it if needed even when the list is
// empty. Returns null for codes outside the range and while the tree has no special lists group.
QTreeWidgetItem* CDataTreeView::RefreshCategoryItem(int code, bool select)
{
    if (code < kCodeOutputSelection || code > kCodeReportIndividuals)
        return nullptr;
    QTreeWidgetItem* special = FindItemByCode(kCodeSpecialLists);
    if (!special)
        return nullptr;
    const int count = CategoryMemberCount(m_document, code);
    QTreeWidgetItem* item = nullptr;
    int at = 0;
    for (int i = 0; i < special->childCount(); ++i) {
        const int childCode = special->child(i)->data(0, kCodeRole).toInt();
        if (childCode == code)
            item = special->child(i);
        else if (childCode < code)
            at = i + 1;
    }
    if (!item) {
        // Kept in code order, before the browse lists group.
        item = new QTreeWidgetItem;
        item->setData(0, kCodeRole, code);
        item->setData(0, kNameRole, NameOfFixedCode(code));
        special->insertChild(at, item);
        special->setExpanded(true);
    }
    SetItemCount(item, qMax(0, count));
    // The current item is announced by hand because selecting it again would raise no signal; for
    // another one, setCurrentItem raises it.
    if (item == currentItem())
        emit categorySelected(code);
    else if (select)
        setCurrentItem(item);
    return item;
}

void CDataTreeView::SetQueryResults(int recordType, const QList<CMemorySet::Row>& rows)
{
    CMemorySet* list = m_document.GetMemorySet(kCodeQueryResults);
    if (!list)
        return;
    list->SetRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        list->SetRow(i + 1, rows.at(i).id, rows.at(i).name, rows.at(i).surname, QString());
    // Set before the refresh, because that may emit categorySelected and listeners may then ask
    // for the record type.
    list->m_RecordKind = recordType;
    RefreshCategoryItem(kCodeQueryResults, true);
}

bool CDataTreeView::ShowListProperties()
{
    const int code = GetSelectedData();
    if (!IsUserList(code))
        return false;
    int listId = 0;
    int subtype = 0;
    DecodeRefTypeCode(code, &listId, &subtype);
    CListPropertiesDlg dialog(m_document, listId, this);
    if (!dialog.IsLoaded()) {
        Report(ResString(kStrDialogFailed));
        return false;
    }
    // A runner that has been set answers in place of the modal dialog.
    const int answer = m_propertiesRunner ? m_propertiesRunner(dialog) : dialog.exec();
    if (answer != QDialog::Accepted)
        return false;
    if (dialog.NameChanged()) {
        // The new name stands: a pending delete and the last step go.
        CommitPendingDelete();
        // CommitPendingDelete rebuilds only when a delete was pending, so this call is needed to
        // show the new name in its sorted place.
        RebuildLists();
        SelectCode(code);
    }
    return true;
}

// Judges a code rather than the selection, because a drop tests the code carried by the drag.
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

// A drop needs a draggable source, a different target and write access; the clipboard then decides
// whether the target takes the source's record type.
bool CDataTreeView::CanDropCode(int sourceCode, int targetCode)
{
    if (!CanDragCode(sourceCode) || sourceCode == targetCode || IsReadOnly())
        return false;
    return m_clipboard.CanDropOn(targetCode, RecordTypeOfCode(m_document, sourceCode));
}

// A drop is a copy followed by a paste, so it replaces what was copied before.
bool CDataTreeView::DropCode(int sourceCode, int targetCode)
{
    QTreeWidgetItem* source = FindItemByCode(sourceCode);
    // Calls the clipboard's own commit, not the tree's method of that name: the latter rebuilds
    // the list items and could leave source pointing to a deleted one.
    if (!source || !CanDropCode(sourceCode, targetCode) || !m_clipboard.CommitPendingDelete())
        return false;
    m_clipboard.CopyItem(sourceCode, source->data(0, kNameRole).toString());
    return PasteOn(targetCode);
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
    // The drag takes over the data, and Qt disposes of the drag object itself when it is finished.
    drag->setMimeData(data);
    drag->setPixmap(QApplication::style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
    drag->exec(Qt::CopyAction);
}

namespace {

// Reads the code from a drag. ok ends up false, and the result 0, for missing data, another format
// or text that is not a number.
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
    // Only drags begun in this tree are taken: list and flag codes contain record ids that mean
    // nothing in another window's database.
    if (ok && event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CDataTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    // The base class may accept or ignore the event by its own rules, so the decision below has to
    // come after it.
    QTreeView::dragMoveEvent(event); // scrolling near the edges
    bool ok = false;
    const int source = DraggedCode(event->mimeData(), &ok);
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (ok && event->source() == this && target && CanDropCode(source, target->data(0, kCodeRole).toInt())) {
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
    if (!CanDropCode(source, targetCode)) {
        // Letting go over the item itself is no mistake and stays silent; any other refused target
        // beeps. In both cases the dragged item is selected again.
        if (targetCode != source)
            QApplication::beep();
        SelectCode(source);
        return;
    }
    DropCode(source, targetCode);
}

void CDataTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class handles the click first, including opening and closing of branches; the
    // properties then follow the current item.
    QTreeWidget::mouseDoubleClickEvent(event);
    if (IsUserList(GetSelectedData()))
        ShowListProperties();
}

void CDataTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    // The commands act on the selected item, so the one under the pointer is made current before
    // the menu states are worked out. This also shows its category.
    if (QTreeWidgetItem* item = itemAt(event->pos()))
        setCurrentItem(item);
    // The menu lives only for this call; exec returns after a choice or a dismissal. The enabled
    // states are a courtesy, as the commands test their conditions again.
    QMenu menu(this);
    menu.addAction(tr("&Copy"), this, &CDataTreeView::CopySelected)->setEnabled(CanCopy());
    menu.addAction(tr("Cu&t"), this, &CDataTreeView::CutSelected)->setEnabled(CanCut());
    menu.addAction(tr("&Paste"), this, &CDataTreeView::PasteOnSelected)->setEnabled(CanPaste());
    menu.addAction(tr("&Undo"), this, &CDataTreeView::UndoLast)
        ->setEnabled(m_clipboard.LastOperation() > 0 && !IsReadOnly());
    menu.addSeparator();
    menu.addAction(tr("&New list"), this, &CDataTreeView::NewList)->setEnabled(!IsReadOnly());
    menu.addAction(tr("&Delete list"), this, &CDataTreeView::DeleteSelected)
        ->setEnabled(CanCut() || RefTypeGroup(GetSelectedData()) == kGroupBrowse);
    menu.addAction(tr("P&roperties..."), this, &CDataTreeView::ShowListProperties)->setEnabled(IsUserList(GetSelectedData()));
    menu.exec(event->globalPos());
}

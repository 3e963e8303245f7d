/*
 * Shows a category's records in a table and carries out the user's commands on them: opening,
 * copying, cutting, pasting, removing, marking and deleting. Cut and remove first copy the
 * selection, then hand those members to CBrowserClipboard; after a change to the category,
 * AfterChange reloads the model and tells listeners. The copied members, the pasted members and
 * m_lastOperation together form a single undo step. That last field is 0 for none, 1 for cut, 2
 * for paste and 3 for remove, and is set once the change has succeeded, before the reload.
 */
#include "shell/DataListView.h"

#include "database/BrowserCategories.h"
#include "database/BrowserRecordDeletion.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/RecordKinds.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "shell/DataListModel.h"
#include "shell/MainFrame.h"
#include "shell/NoteCellDelegate.h"
#include "shell/RecordViewNavigation.h"
#include "shell/ViewKinds.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMetaObject>
#include <QSet>

namespace {

constexpr int kStrRemoveOne = 2518;
constexpr int kStrRemoveMany = 2519;
constexpr int kStrAlreadyPresent = 2520;
constexpr int kStrDeleteRecords = 2941;
constexpr int kStrRecordsDeleted = 41835;
constexpr int kStrDatabaseUpdated = 41659;

// The list's sort column in the profile: a negative value v is descending
// on column -v - 1.
const QString kSortSection = QStringLiteral("Operation");
const QString kSortEntry = QStringLiteral("Page50LastSortCol0");

} // namespace

CDataListView::CDataListView(CTamrixDoc& document, QWidget* parent)
    : QTableView(parent), m_document(document), m_model(new CDataListModel(document, this))
{
    setObjectName(QStringLiteral("browserList"));
    setModel(m_model);
    setItemDelegateForColumn(1, new CNoteCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    // Without a stored value the list starts ascending on column 1.
    const int saved = Profile::GetProfileInt(kSortSection, kSortEntry, 1);
    // The complement is used instead of a minus sign so that column 0 can be descending too: -1
    // reads as column 0 descending, -2 as column 1 descending, and 2 as column 2 ascending. No
    // category is loaded yet, so the model keeps the column as a wish for the first load.
    m_model->SetSortOrder(saved < 0 ? ~saved : saved, saved < 0);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (!m_model->SortByColumn(column))
            return;
        // The arrow is set from the model's state after the click, since the model decides between
        // flipping the direction and starting a new column ascending.
        horizontalHeader()->setSortIndicator(
            m_model->SortColumn(), m_model->IsDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
        Profile::WriteProfileInt(kSortSection, kSortEntry,
            m_model->IsDescending() ? ~m_model->SortColumn() : m_model->SortColumn());
    });
    // Qt reports a click before it reports a double click, so a double click first goes through
    // the single-click path and then opens the record with creation and activation.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { OpenRecordOfRow(index.row(), false); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { OpenRecordOfRow(index.row(), true); });
}

void CDataListView::LoadCategory(int code)
{
    // Undo works on the category shown, so a pending step must not outlive a switch: it would add
    // or remove members in the wrong category. The copies themselves stay, which is what lets them
    // be pasted into another category. A reload of the same category keeps both the undo step and
    // the selection call out of it.
    if (code != m_model->Code()) {
        m_lastOperation = 0;
        clearSelection();
    }
    m_model->LoadCategory(code);
    setColumnWidth(0, 60);
    // The last column is left to stretch. With four columns, 1 and 2 become 160 wide and 3 takes
    // the rest.
    if (m_model->columnCount() > 2)
        for (int column = 1; column < m_model->columnCount() - 1; ++column)
            setColumnWidth(column, 160);
    // The model may have fallen back to column 0 for this category, so the arrow is set again
    // after each load.
    horizontalHeader()->setSortIndicator(
        m_model->SortColumn(), m_model->IsDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// A negative row stands for the current row; the result is -1 when there is none.
int CDataListView::GetRecordIdOfRow(int row) const
{
    if (row < 0)
        row = currentIndex().isValid() ? currentIndex().row() : -1;
    return m_model->RecordIdOfRow(row);
}

QList<int> CDataListView::SelectedRows() const
{
    QList<int> rows;
    // An empty category still shows a blank row that can be selected, but it stands for no record
    // and must not reach the commands.
    if (m_model->IsEmpty() || !selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model promises no row order; sorting makes copies follow the order on screen.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Works out which view, record, page and sub-item a row leads to. The outputs are meaningful when
// it returns true; a failing branch may already have written some of them.
bool CDataListView::TargetOfRow(int row, int* viewKind, int* recordId, int* page, int* subRecord) const
{
    const int id = GetRecordIdOfRow(row);
    // History rows may go on without a positive id, as their target need not be a record.
    if (id <= 0 && m_model->RecordType() != kCodeHistory)
        return false;
    *page = -1;
    *subRecord = 0;
    *recordId = id;
    DbDatabase* db = m_document.GetDatabase();
    const int type = m_model->RecordType();
    switch (type) {
    case 1:
    case kKindIndividual: *viewKind = kViewIndividuals; return true;
    case kKindFamily: {
        const QVariantList parents = db ? db->Query(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {id}).value(0)
                                        : QVariantList();
        // A family is shown through a parent, the father if there is one: father 0 and mother 17
        // lead to individual 17, with the family as sub-item. A missing row or database yields
        // zeros, and so no target.
        const int father = parents.value(0).toInt();
        const int mother = parents.value(1).toInt();
        *recordId = father > 0 ? father : mother;
        *viewKind = kViewIndividuals;
        *page = 5;
        *subRecord = id;
        return *recordId > 0;
    }
    case kKindEvent: {
        const QVariantList people = db ? db->Query(QStringLiteral("SELECT [Other], [Primary], [Spouse] FROM [Events] WHERE [ID] = ?"), {id}).value(0)
                                       : QVariantList();
        *recordId = 0;
        // The first person present wins, in the order of the query: Other 0, Primary 8 and Spouse
        // 12 lead to individual 8.
        for (const QVariant& person : people) {
            if (person.toInt() > 0) {
                *recordId = person.toInt();
                break;
            }
        }
        *viewKind = kViewIndividuals;
        *page = 6;
        *subRecord = id;
        return *recordId > 0;
    }
    case kKindNote: return false;
    default: {
        const int kind = ViewKindOfRefType(type);
        if (kind < 0)
            return false;
        *viewKind = kind;
        return true;
    }
    }
}

QWidget* CDataListView::OpenRecordOfRow(int row, bool doubleClick)
{
    if (m_model->IsEmpty())
        return nullptr;
    int viewKind = 0;
    int recordId = 0;
    int page = -1;
    int subRecord = 0;
    if (!TargetOfRow(row, &viewKind, &recordId, &page, &subRecord))
        return nullptr;
    CMainFrame* frame = CMainFrame::instance();
    if (!frame)
        return nullptr;
    // A single click passes no flags, while a double click asks for a view to be created and
    // activated. A null result ends the command quietly.
    QWidget* view = frame->OpenView(viewKind, &m_document,
        doubleClick ? CMainFrame::kViewCreate | CMainFrame::kViewActivate : 0);
    if (!view)
        return nullptr;
    // The order matters: the record is chosen first, then its page, and last the family or event
    // on that page.
    GoToRecordInView(view, recordId);
    if (page >= 0)
        ActivatePageOfView(view, page);
    if (subRecord > 0)
        SelectSubItemOfView(view, subRecord);
    // After a single click the list takes the keyboard focus back, so the user can go on moving
    // through the rows.
    if (!doubleClick)
        setFocus();
    return view;
}

bool CDataListView::CopySelection()
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty() || m_model->RecordType() == kCodeHistory)
        return false;
    m_copies = CopiedRecords();
    m_copies.recordType = m_model->RecordType();
    m_copies.categoryCode = m_model->Code();
    m_copies.letter = RefTypeLetterOfCode(m_document, m_model->Code());
    m_copies.categoryName = QString();
    // A list entry keeps its own description wherever it is pasted back or
    // copied to; the name shown in the row is not data of the entry.
    QHash<QPair<int, int>, QString> descriptions;
    // The pair of both references is the key, because one record may stand in a list more than
    // once with different second references. In other categories the hash stays empty and copies
    // get an empty description.
    if (RefTypeGroup(m_model->Code()) == kGroupUserList) {
        for (const ListMember& member : CategoryMembers(m_document, m_model->Code()))
            descriptions.insert({member.ref, member.ref2}, member.description);
    }
    for (int row : rows) {
        const int id = m_model->RecordIdOfRow(row);
        const int ref2 = m_model->Ref2OfRow(row);
        m_copies.members.append(ListMember{id, ref2, descriptions.value({id, ref2})});
    }
    // Undoing a cut or removal puts back m_copies, which have just been replaced, so the earlier
    // step can no longer be undone. CutSelection and RemoveSelection set their own value
    // afterwards.
    m_lastOperation = 0;
    emit copiesChanged();
    return true;
}

bool CDataListView::CutSelection()
{
    // CanRemove is asked first so that a refused cut leaves the earlier copies as they were.
    if (!CanRemove() || !CopySelection())
        return false;
    CBrowserClipboard engine(m_document);
    if (!engine.RemoveFromCategory(m_model->Code(), m_copies.members))
        return false;
    m_lastOperation = 1;
    AfterChange();
    return true;
}

bool CDataListView::CanPaste() const
{
    const int group = RefTypeGroup(m_model->Code());
    // After a removal the copies serve undo alone and cannot be pasted; after a cut they can.
    if (m_copies.isEmpty() || m_lastOperation == 3 || group == kGroupRecords || group == kGroupFolder
        || GetOptionsDoc().Editing == 1)
        return false;
    // Type 1 and kKindIndividual both mean individuals, so each side is brought to one value
    // before they are compared.
    const int type = m_model->RecordType() == 1 ? int(kKindIndividual) : m_model->RecordType();
    const int copied = m_copies.recordType == 1 ? int(kKindIndividual) : m_copies.recordType;
    // An empty category has no set to give its type: the category's own.
    const int categoryType = type != 0 ? type : RecordTypeOfCode(m_document, m_model->Code());
    return categoryType == copied;
}

bool CDataListView::PasteCopies()
{
    if (!CanPaste())
        return false;
    clearSelection();
    CBrowserClipboard engine(m_document);
    QList<ListMember> added;
    if (!engine.AddToCategory(m_model->Code(), m_copies.members, &added))
        return false;
    // Keeping what the engine reports as added, rather than everything offered, lets undo take out
    // this paste's members and leave those that were there before.
    m_pasted = added;
    m_lastOperation = 2;
    AfterChange();
    // Selecting must follow AfterChange, because the model reset clears the selection.
    SelectRecords(added);
    // Copies can hold the same pair twice, for instance when both rows of a data problem were
    // selected. The set counts it once: 5 distinct pairs offered and 3 added report 2 of 5 as
    // already present.
    QSet<QPair<int, int>> offeredKeys;
    for (const ListMember& member : m_copies.members)
        offeredKeys.insert({member.ref, member.ref2});
    const int offered = int(offeredKeys.size());
    if (added.size() < offered)
        MessageBoxRes(1, 0, FormatText(ResString(kStrAlreadyPresent), offered - int(added.size()), offered));
    return true;
}

bool CDataListView::UndoLast()
{
    if (!CanUndo())
        return false;
    CBrowserClipboard engine(m_document);
    bool done = false;
    if (m_lastOperation == 2) {
        // A paste that added nothing is undone without calling the engine.
        done = m_pasted.isEmpty() || engine.RemoveFromCategory(m_model->Code(), m_pasted);
    } else {
        QList<ListMember> added;
        done = engine.AddToCategory(m_model->Code(), m_copies.members, &added);
        if (done)
            m_pasted = added;
    }
    if (!done)
        return false;
    const int undone = m_lastOperation;
    // The step is used up before AfterChange, so listeners to categoryChanged already see the new
    // state; the local copy still tells which kind was undone.
    m_lastOperation = 0;
    AfterChange();
    if (undone != 2)
        SelectRecords(m_copies.members);
    return true;
}

void CDataListView::SelectRecords(const QList<ListMember>& members)
{
    QSet<QPair<int, int>> wanted;
    for (const ListMember& member : members)
        wanted.insert({member.ref, member.ref2});
    clearSelection();
    bool first = true;
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        if (!wanted.contains({m_model->RecordIdOfRow(row), m_model->Ref2OfRow(row)}))
            continue;
        selectionModel()->select(m_model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (first) {
            // NoUpdate moves the current row without touching the selection being built. The first
            // match becomes current and is scrolled to; the others are just selected.
            selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
            scrollTo(m_model->index(row, 0));
            first = false;
        }
    }
}

void CDataListView::AfterChange()
{
    const int code = m_model->Code();
    // The model is loaded directly rather than through this view's LoadCategory, so the column
    // widths are not set again.
    m_model->LoadCategory(code);
    emit categoryChanged(code);
}

bool CDataListView::Confirm(const QString& question, bool warning)
{
    // A confirmer, when set, replaces both kinds of message box and receives the question without
    // the warning flag.
    if (m_confirmer)
        return m_confirmer(question);
    return warning ? WarnConfirmText(question) : ConfirmText(question);
}

bool CDataListView::CanRemove() const
{
    const int group = RefTypeGroup(m_model->Code());
    return !m_model->IsEmpty() && !SelectedRows().isEmpty() && group != kGroupRecords && group != kGroupFolder
        && m_model->RecordType() != kCodeHistory && GetOptionsDoc().Editing != 1;
}

bool CDataListView::RemoveSelection()
{
    // Only ever the selection: without one nothing is removed.
    if (!CanRemove())
        return false;
    const QList<int> rows = SelectedRows();
    const int code = m_model->Code();
    if (RefTypeGroup(code) == kGroupOtherPacked) {
        // The text for one row names the record's id, the text for several gives their number.
        const QString question = rows.size() == 1
            ? QString::asprintf(qPrintable(ResString(kStrRemoveOne)), m_model->RecordIdOfRow(rows.first()), "")
            : QString::asprintf(qPrintable(ResString(kStrRemoveMany)), int(rows.size()), "");
        if (!Confirm(question, false))
            return false;
    }
    // The copy has to come before the removal: it supplies the members to remove and is what
    // UndoLast puts back.
    if (!CopySelection())
        return false;
    CBrowserClipboard engine(m_document);
    if (!engine.RemoveFromCategory(code, m_copies.members))
        return false;
    m_lastOperation = 3;
    AfterChange();
    return true;
}

int CDataListView::MarkAll(int mode)
{
    const int viewKind = ViewKindOfRefType(m_model->RecordType() == 1 ? int(kKindIndividual) : m_model->RecordType());
    if (viewKind < 0 || m_model->IsEmpty())
        return 0;
    int changed = 0;
    // GetRowCount keeps the loop off the blank row. The result counts the rows gone through,
    // whether or not a mark changed.
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        m_document.SetRecordMark(m_model->RecordIdOfRow(row), viewKind, mode);
        ++changed;
    }
    // The marked lists are refreshed once after the loop instead of after each record.
    m_document.RefreshMarkedLists();
    viewport()->update();
    return changed;
}

bool CDataListView::CanDeleteRecords() const
{
    return !m_model->IsEmpty() && !SelectedRows().isEmpty() && GetOptionsDoc().Editing != 1
        && CanDeleteRecordsOfLetter(RefTypeLetterOfCode(m_document, m_model->Code()));
}

QString CDataListView::DeleteRecordsCommandText() const
{
    const int type = RecordTypeOfCode(m_document, m_model->Code());
    // The type's name is read from a string id offset by the type, so type 3 uses string 459.
    return FormatText(ResString(kStrDeleteRecords), ResString(456 + type).toLower());
}

QString CDataListView::DeleteRecordsQuestion() const
{
    return FormatText(ResString(kStrDeleteRecords) + QStringLiteral(" (%d)?"),
        ResString(456 + RecordTypeOfCode(m_document, m_model->Code())).toLower(), int(SelectedRows().size()));
}

// Returns the number of records deleted, or -1 when the command was not available, was declined or
// failed.
int CDataListView::DeleteRecords()
{
    // Only ever the selection: a list without one (or without the focus)
    // never stands for every record of its category.
    if (!CanDeleteRecords())
        return -1;
    if (!Confirm(DeleteRecordsQuestion(), true))
        return -1;
    QList<int> ids;
    for (int row : SelectedRows())
        ids.append(m_model->RecordIdOfRow(row));
    const int deleted = DeleteRecordsByType(m_document, RefTypeLetterOfCode(m_document, m_model->Code()), ids);
    if (deleted < 0)
        return -1; // the engine's error was shown; nothing was deleted
    clearSelection();
    // Members kept for undo may name records that no longer exist, so the pending step is dropped.
    m_lastOperation = 0;
    AfterChange();
    scrollToTop();
    MessageBoxRes(1, kStrDatabaseUpdated, FormatText(ResString(kStrRecordsDeleted), deleted));
    return deleted;
}

void CDataListView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(tr("&Copy"), this, &CDataListView::CopySelection)
        ->setEnabled(!m_model->IsEmpty() && !SelectedRows().isEmpty() && m_model->RecordType() != kCodeHistory);
    menu.addAction(tr("Cu&t"), this, &CDataListView::CutSelection)->setEnabled(CanCut());
    menu.addAction(tr("&Paste"), this, &CDataListView::PasteCopies)->setEnabled(CanPaste());
    menu.addAction(tr("&Undo"), this, &CDataListView::UndoLast)->setEnabled(CanUndo());
    menu.addSeparator();
    // The string holds several texts separated by line breaks; the second one is the menu text.
    menu.addAction(ResString(2714).section(QLatin1Char('\n'), 1, 1), this, &CDataListView::RemoveSelection)
        ->setEnabled(CanRemove());
    menu.addAction(tr("Select &all"), this, [this] {
        selectAll();
        setFocus();
    })->setEnabled(!m_model->IsEmpty());
    menu.addSeparator();
    menu.addAction(tr("&Mark all"), this, [this] { MarkAll(CRecordsetOwner::kMarkAdd); })->setEnabled(!m_model->IsEmpty());
    menu.addAction(tr("U&nmark all"), this, [this] { MarkAll(CRecordsetOwner::kMarkRemove); })
        ->setEnabled(!m_model->IsEmpty());
    menu.addSeparator();
    menu.addAction(DeleteRecordsCommandText(), this, &CDataListView::DeleteRecords)->setEnabled(CanDeleteRecords());
    menu.exec(event->globalPos());
}

void CDataListView::OnUpdate(QObject* sender, int hint, QObject*)
{
    if (sender == this)
        return;
    // A hint carrying one of these bits is ignored even when it carries others as well.
    if (hint & (CTamrixDoc::kHintDatabaseClosing | CTamrixDoc::kHintRecordCounts | 0x1809c))
        return;
    // Marks are looked up while rows are drawn, so a repaint is enough to show them; the member
    // list and the cached texts stay as loaded.
    viewport()->update();
}

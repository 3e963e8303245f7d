#include "shell/DataListView.h"

#include "database/BrowserCategories.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/RecordKinds.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "shell/DataListModel.h"
#include "shell/MainFrame.h"
#include "shell/ViewKinds.h"

#include <QHeaderView>
#include <QMetaObject>

namespace {

constexpr int kStrRemoveOne = 2518;
constexpr int kStrRemoveMany = 2519;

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
    const int saved = Profile::GetProfileInt(kSortSection, kSortEntry, 1);
    m_model->SetSortOrder(saved < 0 ? ~saved : saved, saved < 0);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (!m_model->SortByColumn(column))
            return;
        horizontalHeader()->setSortIndicator(
            m_model->SortColumn(), m_model->IsDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
        Profile::WriteProfileInt(kSortSection, kSortEntry,
            m_model->IsDescending() ? ~m_model->SortColumn() : m_model->SortColumn());
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { OpenRecordOfRow(index.row(), false); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { OpenRecordOfRow(index.row(), true); });
}

void CDataListView::LoadCategory(int code)
{
    if (code != m_model->Code()) {
        m_lastOperation = 0;
        clearSelection();
    }
    m_model->LoadCategory(code);
    setColumnWidth(0, 60);
    if (m_model->columnCount() > 2)
        for (int column = 1; column < m_model->columnCount() - 1; ++column)
            setColumnWidth(column, 160);
    horizontalHeader()->setSortIndicator(
        m_model->SortColumn(), m_model->IsDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

int CDataListView::GetRecordIdOfRow(int row) const
{
    if (row < 0)
        row = currentIndex().isValid() ? currentIndex().row() : -1;
    return m_model->RecordIdOfRow(row);
}

QList<int> CDataListView::SelectedRows() const
{
    QList<int> rows;
    if (m_model->IsEmpty() || !selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool CDataListView::TargetOfRow(int row, int* viewKind, int* recordId, int* page, int* subRecord) const
{
    const int id = GetRecordIdOfRow(row);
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
    QWidget* view = frame->OpenView(viewKind, &m_document,
        doubleClick ? CMainFrame::kViewCreate | CMainFrame::kViewActivate : 0);
    if (!view)
        return nullptr;
    QMetaObject::invokeMethod(view, "GoToRecord", Q_ARG(int, recordId), Q_ARG(int, 0));
    if (page >= 0)
        QMetaObject::invokeMethod(view, "SetActivePage", Q_ARG(int, page));
    if (subRecord > 0)
        QMetaObject::invokeMethod(view, "SelectSubItem", Q_ARG(int, subRecord));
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
    for (int row : rows)
        m_copies.members.append(ListMember{m_model->RecordIdOfRow(row), m_model->Ref2OfRow(row), m_model->TextOfRow(row, 1)});
    m_lastOperation = 0;
    emit copiesChanged();
    return true;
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
        const QString question = rows.size() == 1
            ? QString::asprintf(qPrintable(ResString(kStrRemoveOne)), m_model->RecordIdOfRow(rows.first()), "")
            : QString::asprintf(qPrintable(ResString(kStrRemoveMany)), int(rows.size()), "");
        if (m_confirmer ? !m_confirmer(question) : !ConfirmText(question))
            return false;
    }
    if (!CopySelection())
        return false;
    CBrowserClipboard engine(m_document);
    if (!engine.RemoveFromCategory(code, m_copies.members))
        return false;
    m_lastOperation = 3;
    LoadCategory(code);
    emit categoryChanged(code);
    return true;
}

int CDataListView::MarkAll(int mode)
{
    const int viewKind = ViewKindOfRefType(m_model->RecordType() == 1 ? int(kKindIndividual) : m_model->RecordType());
    if (viewKind < 0 || m_model->IsEmpty())
        return 0;
    int changed = 0;
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        m_document.SetRecordMark(m_model->RecordIdOfRow(row), viewKind, mode);
        ++changed;
    }
    m_document.RefreshMarkedLists();
    viewport()->update();
    return changed;
}

void CDataListView::OnUpdate(QObject* sender, int hint, QObject*)
{
    if (sender == this)
        return;
    if (hint & (CTamrixDoc::kHintDatabaseClosing | CTamrixDoc::kHintRecordCounts | 0x1809c))
        return;
    viewport()->update();
}

/*
 * Lists the correspondence records and lets some of their cells be edited in place. Fill builds
 * the rows from the browse list or a walk of the table and keeps the cells of stored records in
 * m_rows for sorting. Edits come back as notifications: OnListNotify calls TransferData, which
 * writes the cells into the view's record and commits a new one once it has content. m_filling
 * silences notifications while the page itself changes the list, and m_refill postpones a rebuild
 * until LoadRecord. A row is tied to its record by its row data, the record id.
 */
#include "views/research/CorrespondenceLogPage.h"

#include "foundation/DateParser.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "model/CorrespondenceSet.h"
#include "research/CorrespondenceLog.h"
#include "platform/db/DbException.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "views/research/CorrespondenceView.h"
#include "ui/ControlNames.h"

#include <QVBoxLayout>

namespace {

enum : int {
    kStrCorrespondenceLogCaption = 42404,
    kStrCorrespondenceLogTypeWords = 41632,
    kStrCorrespondenceLogDirections = 42405, // received;sent
    kStrCorrespondenceLogTypeTip = 42400,
    kStrCorrespondenceLogDirectionTip = 1816,
    kStrCorrespondenceLogCorrespondent = 1836,
    kStrCorrespondenceLogSubject = 1837,
};
constexpr int kListFlags = 0x46;

// A word's position is the stored type number, so TransferData can turn a chosen word back into
// its number with indexOf.
QStringList TypeWords()
{
    return ResString(kStrCorrespondenceLogTypeWords).split(QLatin1Char(';'));
}

// Position 0 is received and 1 is sent; the record keeps that position as text in m_SR.
QStringList DirectionWords()
{
    return ResString(kStrCorrespondenceLogDirections).split(QLatin1Char(';'));
}

} // namespace

CCorrespondenceLogPage::CCorrespondenceLogPage(CCorrespondenceView* view)
    : CMyPage(kTemplateId, ResString(kStrCorrespondenceLogCaption))
    , m_view(view)
{
    SetMarkKind(kTypeCorrespondence);
    auto* layout = new QVBoxLayout(this);
    list = new CMyListCtrl(this);
    NameControl(list, u"logList", 1258);
    layout->addWidget(list);
    connect(list, &CMyListCtrl::notify, this, [this](const ListNotification& note) { OnListNotify(note); });
}

void CCorrespondenceLogPage::SetupControls()
{
    list->SetListFlags(kListFlags);
    list->SetRowRecordKind(44);
    // The columns must be inserted in the order of the kColumn values, since the rest of the page
    // addresses cells by those numbers.
    list->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(1796), 40, QString(), Qt::AlignRight);
    list->InsertTypedColumn(CMyListCtrl::kCellDropList, 0, ResString(kStrCorrespondenceLogTypeTip), 70, ResString(kStrCorrespondenceLogTypeTip), Qt::AlignLeft,
        TypeWords());
    list->InsertTypedColumn(CMyListCtrl::kCellDropList, 0, ResString(kStrCorrespondenceLogDirectionTip), 70, ResString(kStrCorrespondenceLogDirectionTip),
        Qt::AlignLeft, DirectionWords());
    // TransferData does not read this column back, so making it editable would lose what is typed
    // unless that method is extended too.
    list->InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kOpenBits, kStrCorrespondenceLogCorrespondent, 200);
    list->InsertTypedColumnById(CMyListCtrl::kCellEdit, 0, 41641, 100);
    list->InsertTypedColumnById(CMyListCtrl::kCellEdit, LinkFlags::kStretch, kStrCorrespondenceLogSubject, 190);
    const auto compare = [this](int left, int right, int parameter) { return CompareRows(left, right, parameter); };
    // The parameter is the column number plus one, so that a minus sign can mark descending order
    // for column 0 as well.
    for (int column = kColumnId; column <= kColumnSubject; ++column)
        list->SetColumnCompare(column, compare, column + 1);
    ApplyColumnWidths();
    list->SetSortColumn(CMyListCtrl::LoadSortColumn(kTemplateId, 0));
}

void CCorrespondenceLogPage::ApplyColumnWidths()
{
    list->ApplyColumnWidthSlots({13, 14, 15, 16, 17, 18});
}

// The arguments left and right are record ids, looked up in m_rows, so sorting reads nothing from
// the database. For example, parameter -5 gives column 4, the date, and the result is negated for
// descending order.
int CCorrespondenceLogPage::CompareRows(int left, int right, int parameter) const
{
    const int column = qAbs(parameter) - 1;
    const CorrespondenceRow a = m_rows.value(left);
    const CorrespondenceRow b = m_rows.value(right);
    int order = 0;
    switch (column) {
    case kColumnType: order = a.type - b.type; break;
    case kColumnDirection: order = QString::compare(a.direction, b.direction); break;
    case kColumnCorrespondent: order = a.correspondentName.compare(b.correspondentName, Qt::CaseInsensitive); break;
    case kColumnDate: order = QString::compare(a.date, b.date); break;
    case kColumnSubject: order = a.subject.compare(b.subject, Qt::CaseInsensitive); break;
    // The ID column lands here: order stays 0 and the tie rule below compares the ids themselves.
    default: break;
    }
    // Ties go by id. (The empty row is put back last after every sort.)
    if (order == 0)
        order = left < right ? -1 : (left > right ? 1 : 0);
    return parameter < 0 ? -order : order;
}

// Takes the cells from the view's own recordset, so pending edits appear too. A record without an
// id yet gets an empty ID cell and is left out of m_rows.
void CCorrespondenceLogPage::WriteRow(int row)
{
    CCorrespondenceSet& set = *m_view->correspondence();
    const CorrespondenceRow cells = ReadCorrespondenceRow(set);
    if (cells.id > 0)
        m_rows.insert(cells.id, cells);
    const QStringList types = TypeWords();
    list->SetRowData(row, cells.id);
    list->SetItemText(row, kColumnId, cells.id > 0 ? QString::number(cells.id) : QString());
    // A type number outside the word list gives an empty cell.
    list->SetItemText(row, kColumnType, types.value(cells.type));
    list->SetItemText(row, kColumnDirection, DirectionWords().value(cells.direction.toInt()));
    list->SetItemText(row, kColumnCorrespondent, cells.correspondentName);
    list->SetItemText(row, kColumnDate, cells.date);
    list->SetItemText(row, kColumnSubject, cells.subject);
}

void CCorrespondenceLogPage::Fill()
{
    // Clearing, inserting and sorting may raise notifications, which OnListNotify must not take
    // for the user's actions.
    m_filling = true;
    list->setUpdatesEnabled(false);
    list->DeleteAll();
    m_rows.clear();
    CCorrespondenceSet& shown = *m_view->correspondence();
    const int shownId = m_view->GetShownID();
    // A second recordset does the walking, so the view's record keeps its position and any edit in
    // progress.
    CCorrespondenceSet rows(shown.GetDatabase());
    QList<int> ids;
    if (rows.OpenChecked()) {
        // An active browse list alone decides the ids; otherwise they come in primary key order.
        // If the index cannot be set, ids stays empty and only the empty row appears.
        if (m_view->isBrowseActive()) {
            ids = m_view->browseIds();
        } else if (rows.SetIndex(QStringLiteral("PrimaryKey"), false)) {
            try {
                for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext())
                    ids.append(rows.m_ID);
            } catch (const DbException&) {
                // A table that cannot be walked gives the log no rows.
            }
        }
    }
    const QStringList types = TypeWords();
    const QStringList directions = DirectionWords();
    for (int id : std::as_const(ids)) {
        if (id == shownId) {
            // The shown record is written from the view's recordset, because rows would give its
            // last saved values.
            WriteRow(list->InsertItem(list->GetItemCount(), QString::number(id), id));
            continue;
        }
        // The log only reads: an old kind of correspondent is shown as what
        // it means and stays stored as it is.
        if (!rows.FindByID(id))
            continue;
        const CorrespondenceRow cells = ReadCorrespondenceRow(rows);
        m_rows.insert(id, cells);
        const int row = list->InsertItem(list->GetItemCount(), QString::number(id), id);
        list->SetItemText(row, kColumnType, types.value(cells.type));
        list->SetItemText(row, kColumnDirection, directions.value(cells.direction.toInt()));
        list->SetItemText(row, kColumnCorrespondent, cells.correspondentName);
        list->SetItemText(row, kColumnDate, cells.date);
        list->SetItemText(row, kColumnSubject, cells.subject);
    }
    list->SortByColumn(-1000);
    // Added after the sort so that it is the last row; RowOfShown and the WriteRow below count on
    // that.
    list->AddNewRow(0, true);
    if (shown.GetEditMode() == dbEditAdd)
        WriteRow(list->GetItemCount() - 1);
    list->setUpdatesEnabled(true);
    m_refill = false;
    m_filling = false;
}

QList<int> CCorrespondenceLogPage::RowIds() const
{
    QList<int> ids;
    for (int row = 0; row < list->GetItemCount(); ++row)
        ids.append(qMax(0, list->GetRowData(row)));
    return ids;
}

// A record without an id yet is looked for in the trailing empty row. Callers must test for a
// negative result, which is also what a list without rows gives here (0 - 1).
int CCorrespondenceLogPage::RowOfShown() const
{
    const int id = m_view->GetShownID();
    if (id > 0)
        return list->FindItemByData(id);
    return list->GetItemCount() - 1;
}

void CCorrespondenceLogPage::LoadRecord()
{
    // Moving between records keeps the rows as they are; the list is rebuilt only when it was
    // marked or has no rows.
    if (m_refill || list->GetItemCount() == 0)
        Fill();
    CMyPage::LoadRecord();
}

bool CCorrespondenceLogPage::TransferData(bool save)
{
    CCorrespondenceSet& set = *m_view->correspondence();
    if (!holdsData() || !set.IsOpen() || set.GetEditMode() == dbEditNone)
        return true;
    if (!save) {
        int row = RowOfShown();
        // The list may be older than the shown record, so it is built once more. If the row is
        // still missing, as when the browse list leaves the record out, nothing is written.
        if (row < 0) {
            Fill();
            row = RowOfShown();
        }
        if (row >= 0) {
            // Selecting the row could otherwise come back as kNotifyCurrentChanged.
            m_filling = true;
            WriteRow(row);
            list->SelectItem(row, true);
            m_filling = false;
        }
        return CMyPage::TransferData(false);
    }
    if (!CMyPage::TransferData(true))
        return false;
    const int row = RowOfShown();
    if (row < 0)
        return true;
    const int type = TypeWords().indexOf(list->GetItemText(row, kColumnType));
    if (type >= 0)
        set.m_Type = type;
    // As with the type, a text that is not one of the words gives -1 and leaves the stored value
    // alone. The word at position 1 is stored as "1".
    const int direction = DirectionWords().indexOf(list->GetItemText(row, kColumnDirection));
    if (direction >= 0)
        set.m_SR = QString::number(direction);
    QString date = list->GetItemText(row, kColumnDate).trimmed();
    if (date.isEmpty()) {
        set.m_Date = 0;
        set.m_TextDate.clear();
    } else if (date != ReadCorrespondenceRow(set).date) {
        // Reached only when the text differs from what the record shows, so saving another cell
        // does not parse an untouched date again.
        set.m_Date = ParseDate(date);
        set.m_TextDate = date;
    }
    set.m_Name = list->GetItemText(row, kColumnSubject).trimmed();
    if (set.GetEditMode() == dbEditAdd
        && (LongOrZero(set.m_Date) != 0 || LongOrZero(set.m_Correspondent) > 0 || !set.m_Name.isEmpty())) {
        if (!m_view->CommitNewRecord())
            return false;
        // The flag is set before ShowRecord so that the next LoadRecord rebuilds the list with the
        // new id and a fresh empty row.
        m_refill = true;
        m_view->ShowRecord();
    }
    m_view->RefreshHeader();
    return true;
}

void CCorrespondenceLogPage::OnListNotify(const ListNotification& note)
{
    if (m_filling)
        return;
    switch (note.code) {
    case kNotifyCurrentChanged: {
        // The empty row starts a new record only while a stored one is shown, so selecting it
        // during an addition does not start another.
        const int id = list->GetRowData(note.row);
        if (id > 0 && id != m_view->GetShownID())
            m_view->GoToRecord(id, true);
        else if (id <= 0 && m_view->GetShownID() > 0 && list->IsNewRecordRow(note.row))
            m_view->OnRecordNew();
        break;
    }
    case kNotifyValueChanged:
        // After a successful save the record is shown again, so the cells match its fields, for
        // example a subject without its outer blanks. A failed save leaves the typed text in
        // place.
        if (TransferData(true))
            TransferData(false);
        break;
    case kNotifyDelete: {
        QList<int> ids;
        // The empty row has no id and is left out. Two or more ids go to DeleteRecords; otherwise
        // the view's OnRecordDelete is called, which is given no id.
        for (int row : list->GetSelectedRows()) {
            if (list->GetRowData(row) > 0)
                ids.append(list->GetRowData(row));
        }
        m_refill = true;
        if (ids.size() > 1)
            m_view->DeleteRecords(ids);
        else
            m_view->OnRecordDelete();
        break;
    }
    case kNotifySorted:
        list->SaveSortColumn(kTemplateId);
        list->AddNewRow(0, true);
        break;
    case kNotifyOpen:
        break;
    default:
        break;
    }
}

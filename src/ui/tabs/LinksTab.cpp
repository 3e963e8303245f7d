/*
 * Lists the records linked to the host's current record, steered by the callbacks and column
 * descriptions in Setup. LoadRecord refills the part filter if there is one, then FillList fetches
 * the rows and puts them into both the list control and m_rows. Sorting moves the list's rows but
 * not m_rows, so RowAt matches them by content before a row is opened or deleted. FillList(true)
 * only counts, which UpdateSheetTab uses for the tab mark. The list's notifications lead to
 * opening, deleting or saving the sort column.
 */
#include "ui/tabs/LinksTab.h"

#include "database/TamrixDoc.h"
#include "model/RecordTransaction.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/ControlNames.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MySheet.h"
#include "ui/PageHost.h"
#include "ui/controls/ControlNotify.h"
#include "ui/list/MyListCtrl.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

// The base class reads setup before it is moved into m_setup; the body must use m_setup, since
// setup has been emptied by then.
CLinksTab::CLinksTab(CPageHost& host, Setup setup)
    : CMyPage(setup.templateId, setup.caption)
    , m_host(host)
    , m_setup(std::move(setup))
{
    SetMarkKind(m_setup.markKind);
    auto* column = new QVBoxLayout(this);
    // The filter by a part stands beside the kind filter.
    QBoxLayout* filters = column;
    if (m_setup.partFilter) {
        filters = new QHBoxLayout;
        column->addLayout(filters);
        partCombo = new QComboBox(this);
        NameControl(partCombo, m_setup.partFilterWord, m_setup.partFilterId);
        filters->addWidget(partCombo);
        // activated fires only on the user's choice, so refilling the combo or setting its index
        // in code does not fill the list again.
        connect(partCombo, &QComboBox::activated, this, [this] { FillList(false); });
    }
    if (!m_setup.filters.isEmpty()) {
        filterCombo = new QComboBox(this);
        NameControl(filterCombo, u"kindFilter", 1810);
        // The position of an entry is the filter number given to the rows callback. Entry 0 has to
        // mean no filter, because the total is taken from rows(id, 0).
        filterCombo->addItems(m_setup.filters);
        filters->addWidget(filterCombo);
        connect(filterCombo, &QComboBox::activated, this, [this] { FillList(false); });
    }
    list = new CMyListCtrl(this);
    NameControl(list, u"linkList", 1258);
    // Fitted columns leave the last one the room the list has over.
    if (m_setup.fitColumns)
        list->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(list, 1);
    connect(list, &CMyListCtrl::notify, this, &CLinksTab::OnListNotify);
}

CLinksTab::~CLinksTab() = default;

void CLinksTab::SetupControls()
{
    if (m_setup.listFlags != 0)
        list->SetListFlags(m_setup.listFlags);
    for (const Column& column : std::as_const(m_setup.columns))
        list->InsertTypedColumn(CMyListCtrl::kCellText, column.linkFlags, column.header, column.width, QString(),
            column.alignment);
    ApplyColumnWidths();
    // Stored under the template id, the same key OnListNotify saves with.
    if (m_setup.sorted)
        list->SetSortColumn(CMyListCtrl::LoadSortColumn(m_setup.templateId, m_setup.sortDefault));
    if (filterCombo)
        filterCombo->setCurrentIndex(0);
}

void CLinksTab::ApplyColumnWidths()
{
    if (!m_setup.widthSlots.isEmpty())
        list->ApplyColumnWidthSlots(m_setup.widthSlots);
    else
        list->ApplyColumnWidths();
}

bool CLinksTab::TransferData(bool)
{
    return true; // the tab shows, it holds nothing to save
}

// Returns the number of links without the filters, even when the list shows fewer. With countOnly
// the list and m_rows stay untouched.
int CLinksTab::FillList(bool countOnly)
{
    const int id = m_host.HostRecordId();
    if (countOnly) {
        if (id <= 0)
            return 0;
        return m_setup.count ? m_setup.count(id) : int(m_setup.rows(id, 0).size());
    }
    list->DeleteAll();
    m_rows.clear();
    if (id <= 0)
        return 0;
    // An empty combo has index -1, which is taken as filter 0.
    const int filter = filterCombo ? qMax(0, filterCombo->currentIndex()) : 0;
    if (partCombo && m_setup.partRows)
        m_rows = m_setup.partRows(id, partCombo->currentData().toInt(), filter);
    else
        m_rows = m_setup.rows(id, filter);
    for (const LinkRow& link : std::as_const(m_rows)) {
        // The id is stored as row data for RowAt and also given as the row's first text, so
        // texts[0] goes to column 1.
        const int row = list->InsertItem(list->GetItemCount(), QString::number(link.id), link.id);
        for (int column = 0; column < link.texts.size(); ++column)
            list->SetItemText(row, column + 1, link.texts.at(column));
    }
    if (m_setup.sorted)
        list->SortByColumn(-1000);
    if (m_setup.fitColumns)
        FitColumns();
    // With no filter active and no count callback, the rows just fetched are already the total,
    // which saves a second query.
    if (filter == 0 && !m_setup.count && !partCombo)
        return int(m_rows.size());
    return m_setup.count ? m_setup.count(id) : int(m_setup.rows(id, 0).size());
}

LinkRow CLinksTab::RowAt(int row) const
{
    if (row < 0 || row >= list->GetItemCount())
        return {};
    // The list may have been sorted since it was filled: the row is found
    // by its id, and among rows of one id by the texts it shows.
    const int id = list->GetRowData(row);
    // Remembers the first row with this id, in case no row matches in its texts too.
    const LinkRow* found = nullptr;
    for (const LinkRow& link : m_rows) {
        if (link.id != id)
            continue;
        // If two links have id 7 with the texts "A" and "B", a list row showing "B" finds the
        // second one.
        bool same = true;
        for (int column = 0; column < link.texts.size() && same; ++column)
            same = list->GetItemText(row, column + 1) == link.texts.at(column);
        if (same)
            return link;
        if (!found)
            found = &link;
    }
    return found ? *found : LinkRow{};
}

void CLinksTab::FitColumns()
{
    // The room a cell's text needs besides its letters: the cell's margins.
    constexpr int kCellMargins = 12;
    const QFontMetrics metrics = list->fontMetrics();
    // The last column is left out because the header stretches it. Widths only grow from the
    // set-up width, to fit the longest text.
    for (int column = 0; column + 1 < list->GetColumnCount() && column < m_setup.columns.size(); ++column) {
        int width = m_setup.columns.at(column).width;
        for (int row = 0; row < list->GetItemCount(); ++row)
            width = qMax(width, metrics.horizontalAdvance(list->GetItemText(row, column)) + kCellMargins);
        list->SetColumnWidthChecked(column, width);
    }
}

void CLinksTab::FillPartFilter(int recordId, int selection)
{
    const QList<FilterEntry> entries = recordId > 0 ? m_setup.partFilter(recordId) : QList<FilterEntry>();
    partCombo->clear();
    for (const FilterEntry& entry : entries)
        partCombo->addItem(entry.text, entry.value);
    // A selection beyond the new entries falls back to the first one.
    partCombo->setCurrentIndex(selection >= 0 && selection < partCombo->count() ? selection : 0);
    // The combo is usable only with at least two entries beyond the fixed ones: with one fixed
    // entry, two in all leave it disabled and three enable it.
    partCombo->setEnabled(partCombo->count() > m_setup.partFilterFixed + 1);
}

void CLinksTab::LoadRecord()
{
    if (partCombo) {
        const int id = m_host.HostRecordId();
        // Reloading the same record keeps the chosen part; another record starts at the first. The
        // index is read before FillPartFilter clears the combo.
        FillPartFilter(id, id == m_listedRecord ? partCombo->currentIndex() : 0);
        m_listedRecord = id;
    }
    FillList(false);
    CMyPage::LoadRecord();
}

void CLinksTab::UpdateSheetTab()
{
    SetTabMark(FillList(true) > 0 ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

bool CLinksTab::OpenRow(int row)
{
    const LinkRow link = RowAt(row);
    // RowAt answers an empty LinkRow for a row it can't find, and the id test stops that here.
    return link.id > 0 && m_setup.open && m_setup.open(link);
}

bool CLinksTab::DeleteRow(int row)
{
    const LinkRow link = RowAt(row);
    const int id = m_host.HostRecordId();
    DbDatabase* db = m_host.HostDatabase();
    // Everything that forbids deleting is checked before the user is asked.
    if (link.id <= 0 || id <= 0 || !db || !m_setup.removeLink || GetOptionsDoc().Editing == 1)
        return false;
    if (!ConfirmText(m_setup.deleteQuestion ? m_setup.deleteQuestion(link) : QString()))
        return false;
    // A result of 0 or less counts as failure, and then the list and m_rows keep the row.
    if (!RunAllOrNothing(db, [&] { return m_setup.removeLink(*db, id, link) > 0; }))
        return false;
    list->DeleteRow(row);
    // link is a copy, so it still names the right entry after the list row is gone.
    m_rows.removeOne(link);
    UpdateSheetTab();
    return true;
}

bool CLinksTab::OpenInWindow(CMyDaoRecordView& from, int viewKind, int recordId, int page, int subId)
{
    CFrameHost* frame = CFrameHost::Main();
    if (!frame || recordId <= 0)
        return false;
    // Where the user was: this record on this page, for Back.
    const int fromId = from.GetShownID();
    // Read before the other view is opened and activated, so that the history step records the
    // place the user left.
    const int fromPage = from.sheet()->GetActiveIndex();
    auto* view = qobject_cast<CMyDaoRecordView*>(
        frame->OpenView(viewKind, from.database(), CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    // Quietly: the jump below is the one history step.
    if (!view || !view->GoToRecord(recordId, true))
        return false;
    // A page out of range, such as -1, leaves the view on its current page, and subId is then not
    // selected.
    if (page >= 0 && page < view->sheet()->GetPageCount()) {
        view->sheet()->SetActivePage(page);
        if (subId > 0)
            view->sheet()->GetPage(page)->SelectSubItem(subId);
    }
    view->raise();
    // The history callback is optional; a negative subId is recorded as 0.
    if (const auto& jump = TheRecordViewHost().addJump)
        jump(&from, fromId, 0, fromPage, view, recordId, qMax(0, subId));
    return true;
}

void CLinksTab::OnListNotify(const ListNotification& note)
{
    switch (note.code) {
    case kNotifyOpen:
        OpenRow(note.row);
        break;
    case kNotifyDelete:
        // Without a removeLink callback the links can't be deleted here, and the user gets the
        // set-up message if there is one.
        if (m_setup.removeLink)
            DeleteRow(note.row);
        else if (!m_setup.noDeleteMessage.isEmpty())
            InfoBox(m_setup.noDeleteMessage, m_setup.noDeleteArgument);
        break;
    case kNotifySorted:
        if (m_setup.sorted)
            list->SaveSortColumn(m_setup.templateId);
        break;
    default:
        break;
    }
}

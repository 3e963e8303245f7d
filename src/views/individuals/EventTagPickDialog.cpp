/*
 * Lists events so that one can be chosen, narrowed by the fields above the list. A refresh has two
 * passes: RefreshList(true) copies the fields into m_Query, and RefreshList(false) runs the query
 * and sets the rows. The result holds ids; the texts of a row are read by RowOf when a cell is
 * asked for and kept in m_Rows until the next query. The inputs, such as the individual and the
 * excluded event, must be set before OnInitDialog runs.
 */
#include "views/individuals/EventTagPickDialog.h"

#include "database/LookupCaches.h"
#include "database/PickerFilters.h"
#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/EventsSet.h"
#include "platform/WaitCursor.h"
#include "ui/ControlNames.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

enum : int {
    kStrNoType = 41578,
    kStrTypeHeader = 41648,
    kStrEventTagPickDateHeader = 41641,
    kStrPlaceHeader = 570,
};

constexpr unsigned kPlaceFilterLink = LinkFlags::kLinkPlaceNames | LinkFlags::kMustExist;

} // namespace

CEventTagPickDialog::CEventTagPickDialog(QWidget* parent)
    : CPickDialog(kTemplateId, Controls{true, false, false, false, false}, parent)
{
    m_RecordType = QStringLiteral("E");
    m_VirtualList = true;
    m_UseListAllowed = false;
    m_ColumnWidthSlots = {191, 192, 193, 194};
    QGridLayout* area = FilterArea();
    auto* personRow = new QHBoxLayout;
    m_IndividualEdit = new QLineEdit(this);
    NameControl(m_IndividualEdit, u"individualEdit", 1246);
    m_IndividualEdit->setMaximumWidth(80);
    m_IndividualLabel = new QLabel(this);
    NameControl(m_IndividualLabel, u"individualLabel", 1886);
    personRow->addWidget(m_IndividualEdit);
    personRow->addWidget(m_IndividualLabel, 1);
    area->addLayout(personRow, 1, 0, 1, -1);
    auto* filterRow = new QHBoxLayout;
    m_TypeCombo = new QComboBox(this);
    NameControl(m_TypeCombo, u"typeCombo", 1810);
    m_DateEdit = new QLineEdit(this);
    NameControl(m_DateEdit, u"dateEdit", 1356);
    m_PlaceEdit = new CMyEdit(this);
    NameControl(m_PlaceEdit, u"placeEdit", 1491);
    filterRow->addWidget(new QLabel(ResString(kStrTypeHeader, kResCapital | kResColon), this));
    filterRow->addWidget(m_TypeCombo);
    filterRow->addWidget(new QLabel(ResString(kStrEventTagPickDateHeader, kResCapital | kResColon), this));
    filterRow->addWidget(m_DateEdit);
    filterRow->addWidget(new QLabel(ResString(kStrPlaceHeader, kResCapital | kResColon), this));
    filterRow->addWidget(m_PlaceEdit, 1);
    area->addLayout(filterRow, 2, 0, 1, -1);
    connect(m_TypeCombo, qOverload<int>(&QComboBox::activated), this, [this] { OnFilterChanged(); });
    // editingFinished also comes when the field merely loses the focus. The modified flag tells a
    // typed change from that, and is cleared first so that the same text does not count twice.
    connect(m_DateEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_DateEdit->isModified()) {
            m_DateEdit->setModified(false);
            OnFilterChanged();
        }
    });
    connect(m_PlaceEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_PlaceEdit->GetLinkedRecord() != m_Query.placeName)
            OnFilterChanged();
    });
    // Text that is not a number reads as 0, so emptying the field differs from individual 12 and
    // counts as a change, while retyping 12 does not.
    connect(m_IndividualEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_IndividualEdit->text().trimmed().toInt() != m_IndividualID)
            OnFilterChanged();
    });
}

bool CEventTagPickDialog::OnInitDialog()
{
    m_PlaceEdit->SetDocument(m_Document);
    m_PlaceEdit->SetLinkType(kPlaceFilterLink);
    if (!CPickDialog::OnInitDialog())
        return false;
    CMyListCtrl& list = List();
    auto header = [](int id) { return ResString(id, kResCapital); };
    list.InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kOpenBits, header(kStrTypeHeader), 110);
    list.InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kOpenBits, header(kStrEventTagPickDateHeader), 120);
    list.InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch | LinkFlags::kOpenBits, header(kStrPlaceHeader), 215);
    // Rows come in the query's order; a header click queries again.
    list.SetNoSort(true);
    // The first entry stands for no type filter. RefreshList and HasExtraFilter test for an index
    // above 0, so it has to stay first.
    m_TypeCombo->addItem(ResString(kStrNoType), QString());
    if (m_Document) {
        for (const CEventTagEntry& entry : m_Document->Lookups().GetEventTagCache(false).entries) {
            if (!entry.reverse)
                m_TypeCombo->addItem(entry.name, entry.tag);
        }
    }
    if (m_IndividualID > 0) {
        // The caller's individual is fixed.
        m_IndividualEdit->setText(QString::number(m_IndividualID));
        m_IndividualEdit->setReadOnly(true);
        m_IndividualLabel->setText(m_IndividualName);
    }
    if (m_ExcludedEvent > 0)
        m_ExcludedIDs[0] = m_ExcludedEvent;
    // The first pass fills m_Query from the fields and the second runs it; the other way round the
    // query would miss what the fields hold.
    RefreshList(true);
    RefreshList(false);
    return true;
}

void CEventTagPickDialog::RefreshList(bool read)
{
    if (read) {
        CPickDialog::RefreshList(true);
        const QString dateText = m_DateEdit->text().trimmed();
        // ParseDate gets this copy, and the copy as it stands afterwards goes into the query as
        // dateText, next to the sort date.
        QString stored = dateText;
        m_Query.dateSortDate = dateText.isEmpty() ? 0 : ParseDate(stored, kParseSilent);
        m_Query.dateText = dateText.isEmpty() ? QString() : stored;
        m_Query.placeName = m_PlaceEdit->text().trimmed().isEmpty() ? 0 : m_PlaceEdit->GetLinkedRecord();
        m_Query.tag = m_TypeCombo->currentIndex() > 0 ? m_TypeCombo->currentData().toString() : QString();
        // A read-only field means the caller fixed the individual. Otherwise a negative number or
        // other text becomes 0, which lists the events of the whole database.
        if (!m_IndividualEdit->isReadOnly())
            m_IndividualID = qMax(0, m_IndividualEdit->text().trimmed().toInt());
        return;
    }
    if (!m_Document || !m_Document->GetDatabase())
        return;
    bool descending = false;
    const int column = List().GetSortColumn(&descending);
    m_Query.individual = m_IndividualID;
    m_Query.idText = m_IdFilter;
    m_Query.tagPrefix = m_NameFilter.trimmed();
    m_Query.descending = descending;
    // Columns 1 to 3 are type, date and place; column 0, or another answer, orders by id.
    m_Query.order = column == 1 ? EventPickFilter::ByType
        : column == 2           ? EventPickFilter::ByDate
        : column == 3           ? EventPickFilter::ByPlace
                                : EventPickFilter::ById;
    m_FilterActive = HasExtraFilter() || !m_Query.idText.trimmed().isEmpty() || !m_Query.tagPrefix.isEmpty();
    // The kept texts go with the old rows: the name of a type depends on m_IndividualID, which the
    // read pass may have changed.
    m_Rows.clear();
    {
        CWaitCursor wait;
        m_ListedIDs = FindPickableEvents(*m_Document->GetDatabase(), m_Query);
    }
    SetListCount();
    if (!m_Empty) {
        // The values that cannot be chosen are rebuilt from the new result, and hold the excluded
        // event just when the query found it.
        QList<int>& disabled = List().DisabledValues();
        disabled.clear();
        if (m_ExcludedEvent > 0 && m_ListedIDs.contains(m_ExcludedEvent))
            disabled.append(m_ExcludedEvent);
    }
    CPickDialog::RefreshList(false);
}

// Reads an event once and answers from m_Rows after that; an event that cannot be found is kept as
// three empty texts. The reference points into the hash, so it must be used before another RowOf
// call inserts a row. GetItemText copies one text out at once.
const CEventTagPickDialog::Row& CEventTagPickDialog::RowOf(int id)
{
    auto it = m_Rows.find(id);
    if (it != m_Rows.end())
        return it.value();
    Row row;
    DbDatabase* db = m_Document->GetDatabase();
    CEventsSet event(db);
    if (event.OpenChecked() && event.FindByID(id)) {
        row.type = event.m_Tag;
        int entry = -1;
        // The type as the listed individual sees it.
        if (m_Document->Lookups().ResolveEventRole(m_IndividualID, event, &entry))
            row.type = m_Document->Lookups().GetEventTagCache(false).entries[entry].name;
        row.date = FormatDate(LongOrZero(event.m_SortDate), event.m_Date);
        if (LongOrZero(event.m_Place) > 0)
            row.place = PlaceFullName(*db, event.m_Place);
    }
    return m_Rows.insert(id, row).value();
}

QString CEventTagPickDialog::GetItemText(int row, int column)
{
    if (m_Empty || row < 0 || row >= m_ListedIDs.size())
        return {};
    const int id = m_ListedIDs[row];
    switch (column) {
    case 0: return QString::number(id);
    case 1: return RowOf(id).type;
    case 2: return RowOf(id).date;
    case 3: return RowOf(id).place;
    default: return {};
    }
}

bool CEventTagPickDialog::HasExtraFilter()
{
    return m_TypeCombo->currentIndex() > 0 || !m_DateEdit->text().trimmed().isEmpty()
        || !m_PlaceEdit->text().trimmed().isEmpty();
}

void CEventTagPickDialog::ClearFilter()
{
    // Setting a combo's index or clearing a line edit in code emits neither activated nor
    // editingFinished, so these resets start no query of their own.
    m_TypeCombo->setCurrentIndex(0);
    m_DateEdit->clear();
    m_PlaceEdit->SetLinkedRecord(0);
    m_PlaceEdit->clear();
    m_Query.dateSortDate = 0;
    m_Query.placeName = 0;
    m_Query.tag.clear();
    CPickDialog::ClearFilter();
}

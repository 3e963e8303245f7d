/*
 * Fills a pick list with the contact groups that match the current filters and keeps it sorted by
 * name or address. Work runs in two steps: RefreshList(true) copies the controls into the filter
 * members, and RefreshList(false) queries with those members and rebuilds the list. The filter
 * handlers run both steps in that order. Query also fills the name and address tables by contact
 * ID, which CompareRows needs for sorting. m_SettingControls is raised while code writes to the
 * filter edits, so that such writes do not start a query.
 */
#include "views/research/ContactPickDialog.h"

#include "database/PickerFilters.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ContactsSet.h"
#include "platform/db/DbDatabase.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Link flags of the place edit: place names.
constexpr unsigned kPlaceLinkFlags = 0x2010;
// Sort parameters handed to CompareRows, which picks the text by the absolute value and the
// direction by the sign.
constexpr int kSortName = 2;
constexpr int kSortAddress = 11;

} // namespace

CContactPickDialog::CContactPickDialog(QWidget* parent)
    : CPickDialog(kTemplateId, Controls{true, true, true, false, false}, parent)
{
    m_VirtualList = false;
    m_UseListAllowed = false;
    m_ColumnWidthSlots = {177, 178, 179};
    // The order of the choices follows kFieldName 0 and kFieldAddress 1.
    FieldChoiceCombo()->addItems({ResString(41523), tr("Address")});
    auto* row = new QHBoxLayout;
    m_PlaceEdit = new CMyEdit(this);
    NameControl(m_PlaceEdit, u"placeEdit", 1491);
    m_LinksEdit = new QLineEdit(this);
    NameControl(m_LinksEdit, u"linksEdit", 1660);
    m_LinksEdit->setMaximumWidth(60);
    auto* placeLabel = new QLabel(tr("&Place:"), this);
    placeLabel->setBuddy(m_PlaceEdit);
    auto* linksLabel = new QLabel(tr("Lin&ks:"), this);
    linksLabel->setBuddy(m_LinksEdit);
    row->addWidget(placeLabel);
    row->addWidget(m_PlaceEdit, 1);
    row->addWidget(linksLabel);
    row->addWidget(m_LinksEdit);
    FilterArea()->addLayout(row, 1, 0, 1, -1);
    // Leaving either edit queries at once.
    connect(m_PlaceEdit, &QLineEdit::editingFinished, this, [this] { OnFilterChanged(); });
    connect(m_LinksEdit, &QLineEdit::editingFinished, this, [this] { OnFilterChanged(); });
}

bool CContactPickDialog::OnInitDialog()
{
    m_PlaceEdit->SetDocument(m_Document);
    m_PlaceEdit->SetLinkType(kPlaceLinkFlags);
    if (!CPickDialog::OnInitDialog())
        return false;
    // The ID edit may be absent. The validator takes whole numbers from 0 up to the largest int
    // and belongs to the edit.
    if (IdFilterEdit())
        IdFilterEdit()->setValidator(new QIntValidator(0, 2147483647, IdFilterEdit()));
    CMyListCtrl& list = List();
    // Column 0 holds the ID; these two become columns 1 and 2, the numbers used by the compare
    // set-up below and by Query.
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kStretch | LinkFlags::kOpenBits, 41523, 200);
    list.InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch | LinkFlags::kOpenBits, tr("Address"), 282);
    auto compare = [this](int left, int right, int parameter) { return CompareRows(left, right, parameter); };
    list.SetColumnCompare(1, compare, kSortName);
    list.SetColumnCompare(2, compare, kSortAddress);
    list.SetSortColumn(1);
    // The first fill does not read the edits, so a place set in m_PlaceFilterID before the dialog
    // opens is kept, and Query shows it in the place edit.
    RefreshList(false);
    return true;
}

// Both arguments are contact IDs, not row numbers. Texts are compared in the user's locale without
// regard to case, and equal texts fall back to the ID, which keeps the order fixed. A negative
// parameter reverses everything, ties included: with -11 and the same address for IDs 5 and 9, the
// difference -4 becomes 4 and 9 comes first.
int CContactPickDialog::CompareRows(int left, int right, int parameter) const
{
    const QHash<int, QString>& texts = qAbs(parameter) == kSortAddress ? m_Addresses : m_Names;
    int order = QString::localeAwareCompare(texts.value(left).toLower(), texts.value(right).toLower());
    if (order == 0)
        order = left - right;
    return parameter < 0 ? -order : order;
}

void CContactPickDialog::StartRequeryTimer()
{
    // Contacts are few: the name filter queries at once.
    if (m_SettingControls)
        return;
    RefreshList(true);
    // Cleared after the read and before the query, so that a name search is not narrowed by an ID.
    m_IdFilter.clear();
    m_FilterActive = true;
    RefreshList(false);
}

void CContactPickDialog::OnFilterChanged()
{
    // A change reported while a requery is running is ignored, so the query is not entered again.
    if (m_Requerying)
        return;
    RefreshList(true);
    RefreshList(false);
}

// Empties the place and links conditions in both members and edits, but runs no query itself.
void CContactPickDialog::ClearFilter()
{
    m_LinksCount.clear();
    m_PlaceFilterID = 0;
    // The former value is put back at the end instead of false, so a caller that had already
    // raised the flag keeps it.
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    m_LinksEdit->clear();
    m_PlaceEdit->SetLinkedRecord(0);
    m_PlaceEdit->clear();
    m_SettingControls = wasSetting;
}

// A links condition made only of blanks does not count as a filter.
bool CContactPickDialog::HasExtraFilter()
{
    return m_PlaceFilterID > 0 || !m_LinksCount.trimmed().isEmpty();
}

void CContactPickDialog::RefreshList(bool read)
{
    if (read) {
        CPickDialog::RefreshList(true);
        m_PlaceFilterID = m_PlaceEdit->GetLinkedRecord();
        m_LinksCount = m_LinksEdit->text().trimmed();
        return;
    }
    // The rows are filled before the base class refreshes. Without an open database the list stays
    // as it is and only the base part runs.
    if (m_Document && m_Document->GetDatabase())
        Query();
    CPickDialog::RefreshList(false);
}

void CContactPickDialog::Query()
{
    DbDatabase* db = m_Document->GetDatabase();
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    // The edit is brought in line with the filter in use, under the flag because this is not a
    // user's change.
    m_PlaceEdit->SetLinkedRecord(m_PlaceFilterID);
    m_SettingControls = wasSetting;
    ContactGroupFilter filter;
    filter.idText = m_IdFilter;
    filter.nameText = m_NameFilter;
    filter.byAddress = m_FieldChoice == kFieldAddress;
    filter.placeId = m_PlaceFilterID;
    filter.linksCount = m_LinksCount;
    const QList<int> ids = FindContactGroups(*db, filter);
    CMyListCtrl& list = List();
    // Painting is off until the last line of the method; a return added in between would have to
    // turn it on again.
    list.setUpdatesEnabled(false);
    // The rows, both text tables and the listed IDs are emptied together, because sorting looks
    // the texts up by the IDs in the list.
    list.DeleteAll();
    list.DisabledValues().clear();
    m_Names.clear();
    m_Addresses.clear();
    m_ListedIDs.clear();
    CContactsSet contacts(db);
    contacts.OpenChecked();
    for (int id : ids) {
        // An ID whose contact cannot be found is passed over.
        if (!contacts.FindByID(id))
            continue;
        // At most 1000 characters are kept, and the same shortened text is both shown and sorted.
        const QString name = contacts.m_Name.left(1000);
        const QString address = contacts.FormatAddress(
            CContactsSet::kAddressLines | CContactsSet::kCityLine | CContactsSet::kTelephone, QStringLiteral("; ")).left(1000);
        const int row = list.InsertItem(list.GetItemCount(), QString::number(id), id);
        list.SetItemText(row, 1, name);
        list.SetItemText(row, 2, address);
        m_Names.insert(id, name);
        m_Addresses.insert(id, address);
        m_ListedIDs.append(id);
    }
    m_Empty = ids.isEmpty();
    if (m_Empty) {
        // With no match, one row carries a message instead. Its value -1 is put among the disabled
        // values, which are cleared at the start of every query.
        const int row = list.InsertItem(0, QString(), -1);
        list.SetItemText(row, 1, ResString(416));
        list.DisabledValues().append(-1);
    }
    // The rows are new, so the earlier choice is dropped.
    m_ChosenID = 0;
    if (!m_Empty)
        list.SortByColumn(-1000);
    list.setUpdatesEnabled(true);
}

/*
 * Lists place names through a query built from filter controls, and answers the chosen row as a
 * place or a name. RefreshList(true) copies the controls into members; RefreshList(false) turns
 * those members into one query and shows the ids it returns, so the filter sent is the one last
 * read. Rows hold name ids after a query but place ids in kListIds, and RowName and RowPlace
 * convert a row to either kind. Full names and the places of names are looked up once and kept in
 * two hashes. OnAdd leaves by another way: it writes the typed name with its parents and ends the
 * dialog with the result chosen.
 */
#include "views/places/PlacePickDialog.h"

#include "database/LookupCaches.h"
#include "database/PickerFilters.h"
#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/StringLoader.h"
#include "places/PlaceDetail.h"
#include "places/PlaceLookups.h"
#include "places/PlaceParts.h"
#include "model/RecordTransaction.h"
#include "model/RecordsetOwner.h"
#include "platform/MessageBoxes.h"
#include "platform/WaitCursor.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/PickerFlagList.h"
#include "ui/ProgramIcons.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Link flags of the within-place edit: place names.
constexpr unsigned kWithinLinkFlags = 0x2010;

// "(none)" and the items of a ";"-list.
QStringList ChoiceItems(int listId)
{
    // The extra first item makes index 0 mean no choice, so the real items count from 1. Readers
    // of these combos therefore test for an index above 0, which also covers -1, nothing selected.
    QStringList items{QStringLiteral("(") + ResString(41578).toLower() + QStringLiteral(")")};
    // Empty items are dropped and the later ones move up: "a;;b" gives a index 1 and b index 2.
    items += ResString(listId).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return items;
}

} // namespace

CPlacePickDialog::CPlacePickDialog(QWidget* parent)
    : CPickDialog(kTemplateId, Controls{true, true, true, true, false}, parent)
{
    m_RecordType = QStringLiteral("P");
    m_VirtualList = true;
    m_ColumnWidthSlots = {171, 172};
    BuildFilterControls();
}

void CPlacePickDialog::BuildFilterControls()
{
    FieldChoiceCombo()->addItems({tr("All names"), tr("Standard names"), tr("Other names")});
    QGridLayout* area = FilterArea();
    // The buddy link lets the letter after "&" in the caption move the focus to the field, which a
    // plain label could not do by itself.
    auto addLabelled = [this](QHBoxLayout* row, const QString& label, QWidget* field) {
        auto* caption = new QLabel(label, this);
        caption->setBuddy(field);
        row->addWidget(caption);
        row->addWidget(field);
    };
    auto* withinRow = new QHBoxLayout;
    m_WithinEdit = new CMyEdit(this);
    NameControl(m_WithinEdit, u"withinEdit", 1837);
    addLabelled(withinRow, tr("&Within:"), m_WithinEdit);
    area->addLayout(withinRow, 1, 0, 1, -1);

    auto* comboRow = new QHBoxLayout;
    m_LevelCombo = new QComboBox(this);
    NameControl(m_LevelCombo, u"levelCombo", 1835);
    m_TypeCombo = new QComboBox(this);
    NameControl(m_TypeCombo, u"typeCombo", 1810);
    addLabelled(comboRow, tr("&Level:"), m_LevelCombo);
    addLabelled(comboRow, tr("T&ype:"), m_TypeCombo);
    comboRow->addStretch(1);
    area->addLayout(comboRow, 2, 0, 1, -1);

    auto* countRow = new QHBoxLayout;
    // Captures by reference are fine here because the lambda runs only within this method. The
    // slot connected inside it outlives the call, so it takes the edit pointer by value.
    auto addEdit = [&](const QString& label, QStringView word, int id, int width) {
        auto* edit = new QLineEdit(this);
        NameControl(edit, word, id);
        edit->setMaximumWidth(width);
        addLabelled(countRow, label, edit);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            // editingFinished also comes when the focus merely leaves the edit. The modified mark
            // is set by typing and reset by setText, so only a change by the user filters again,
            // and only once per change.
            if (edit->isModified()) {
                edit->setModified(false);
                OnFilterChanged();
            }
        });
        return edit;
    };
    m_ChangedEdit = addEdit(tr("C&hanged:"), u"changedEdit", 1235, 140);
    m_NamesEdit = addEdit(tr("Na&mes:"), u"namesEdit", 1851, 50);
    m_UsesEdit = addEdit(tr("&Uses:"), u"usesEdit", 1660, 50);
    m_SubPlacesEdit = addEdit(tr("&Sub-places:"), u"subPlacesEdit", 1849, 50);
    countRow->addStretch(1);
    area->addLayout(countRow, 3, 0, 1, -1);

    m_FlagList = new CPickerFlagList(this);
    area->addWidget(m_FlagList, 4, 0, 1, -1);
    connect(m_FlagList, &CPickerFlagList::flagsChanged, this, [this] { OnFilterChanged(); });
    for (QComboBox* combo : {m_LevelCombo, m_TypeCombo})
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this] { OnFilterChanged(); });
    // The linked record is compared with the one last read, so leaving the edit without picking
    // another place does not start a query.
    connect(m_WithinEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_WithinEdit->GetLinkedRecord() != m_WithinID)
            OnFilterChanged();
    });
    connect(AddButton(), &QPushButton::clicked, this, [this] { OnAdd(); });
}

// Sets up in a fixed order: the combos and flags are filled, a saved filter is put back, a forced
// level overrides it, and only then are the controls read and the query run.
bool CPlacePickDialog::OnInitDialog()
{
    m_WithinEdit->SetDocument(m_Document);
    m_WithinEdit->SetLinkType(kWithinLinkFlags);
    if (!CPickDialog::OnInitDialog())
        return false;
    AddButton()->setVisible(m_AllowNew);
    m_PlaceDetail.clear();
    CMyListCtrl& list = List();
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kStretch | LinkFlags::kOpenBits, 41523, 365);
    // Every pair of rows compares as equal, so this column's compare can never disturb the order
    // of the query.
    list.SetColumnCompare(1, [](int, int, int) { return 0; }, 2);
    list.SetSortColumn(1);
    // Rows come in the query's order; a header click queries again.
    list.SetNoSort(true);
    m_FlagList->Fill(m_Document, kCachePlaceFlags);
    m_LevelCombo->addItems(ChoiceItems(41566));
    m_TypeCombo->addItems(ChoiceItems(41569));
    m_LevelCombo->setCurrentIndex(-1);
    m_TypeCombo->setCurrentIndex(-1);
    if (m_BrowseListMode && m_SavedFilterPresent)
        RestoreFilter();
    // With a single level allowed the combo is fixed on it. The level serves directly as the index
    // because "(none)" takes index 0: level 3 selects the third real item. It must happen before
    // the read below, which then takes 3 as m_LevelChoice.
    if (m_HighestLevel == m_LowestLevel) {
        m_LevelCombo->setCurrentIndex(m_HighestLevel);
        m_LevelCombo->setEnabled(false);
    }
    // The refresh may reset m_ChosenID when the caller's record is not among the rows. The
    // caller's id is then put back, so opening the picker does not by itself lose the earlier
    // choice.
    const int preselected = m_ChosenID;
    RefreshList(true);
    RefreshList(false);
    if (preselected != 0 && m_ChosenID == 0 && FindChosenRow() < 0)
        m_ChosenID = preselected;
    setWindowIcon(PickerIcon(kIconId));
    return true;
}

// Answers 0 for no name or no document without storing it; any other result is kept, so the loops
// over all rows ask the database at most once for each name.
int CPlacePickDialog::PlaceOfName(int nameId) const
{
    if (nameId <= 0 || !m_Document)
        return 0;
    auto it = m_NamePlaces.constFind(nameId);
    if (it != m_NamePlaces.constEnd())
        return it.value();
    // The leading :: is needed: without it the member of the same name would be found first, and
    // it does not take a database.
    const int place = ::PlaceOfName(*m_Document->GetDatabase(), nameId);
    m_NamePlaces.insert(nameId, place);
    return place;
}

int CPlacePickDialog::RowName(int row)
{
    // Callers may pass a row outside the list, such as -1 for none, and get 0, which no caller
    // takes for a record.
    if (m_Empty || row < 0 || row >= m_ListedIDs.size())
        return 0;
    const int id = m_ListedIDs[row];
    if (m_ListMode != kListIds)
        return id;
    // A place: its first standard name, else its first name.
    return ShownNameOfPlace(*m_Document->GetDatabase(), id);
}

int CPlacePickDialog::RowPlace(int row)
{
    if (m_Empty || row < 0 || row >= m_ListedIDs.size())
        return 0;
    return m_ListMode == kListIds ? m_ListedIDs[row] : PlaceOfName(m_ListedIDs[row]);
}

// By default the rows are name ids while m_ChosenID is a place id, so comparing them directly
// would match unrelated records. Each row's place is compared instead, and the first name of the
// chosen place wins.
int CPlacePickDialog::FindChosenRow() const
{
    if (m_ReturnNameRows || m_ListMode == kListIds || m_ChosenID == 0 || m_Empty)
        return CPickDialog::FindChosenRow();
    for (int row = 0; row < m_ListedIDs.size(); ++row) {
        if (PlaceOfName(m_ListedIDs[row]) == m_ChosenID)
            return row;
    }
    return -1;
}

void CPlacePickDialog::RefreshList(bool read)
{
    if (read) {
        CPickDialog::RefreshList(true);
        // The typed text is kept beside the parsed date, so a text that gives no sort date still
        // reaches the query and can be shown again. Parsing is silent because this runs on every
        // read, not only when the user finishes the field.
        m_ChangedStored = m_ChangedEdit->text().trimmed();
        m_ChangedSortDate = m_ChangedStored.isEmpty() ? 0 : ParseDate(m_ChangedStored, kParseSilent);
        m_WithinID = m_WithinEdit->GetLinkedRecord();
        m_NamesCount = m_NamesEdit->text().trimmed();
        m_UsesCount = m_UsesEdit->text().trimmed();
        m_SubPlacesCount = m_SubPlacesEdit->text().trimmed();
        // Both -1 and the "(none)" item at 0 become -1, so later code has one value for no choice.
        m_LevelChoice = m_LevelCombo->currentIndex() > 0 ? m_LevelCombo->currentIndex() : -1;
        m_TypeChoice = m_TypeCombo->currentIndex() > 0 ? m_TypeCombo->currentIndex() : -1;
        m_CheckedFlags = m_FlagList->CheckedIds();
        return;
    }
    if (!m_Document || !m_Document->GetDatabase())
        return;
    RunQuery();
    SetListCount();
    // The disabled rows are the names of excluded places.
    if (!m_Empty) {
        // The list wants the ids held by the rows, not row numbers. In name rows one excluded
        // place can therefore disable several entries, one for each of its listed names.
        QList<int>& disabled = List().DisabledValues();
        disabled.clear();
        for (int row = 0; row < m_ListedIDs.size(); ++row) {
            if (IsExcluded(RowPlace(row)))
                disabled.append(m_ListedIDs[row]);
        }
    }
    CPickDialog::RefreshList(false);
}

void CPlacePickDialog::ShowFilterTexts()
{
    // The former value is put back rather than false, because a caller may already have set the
    // flag and still rely on it after this returns.
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    // The condition covers both tests joined by ||: the edit is emptied only when there is neither
    // a sort date nor a stored text.
    m_ChangedEdit->setText(m_ChangedSortDate || !m_ChangedStored.isEmpty() ? FormatDate(m_ChangedSortDate, m_ChangedStored)
                                                                           : QString());
    m_WithinEdit->SetLinkedRecord(m_WithinID);
    if (m_WithinID > 0)
        m_WithinEdit->setText(PlaceFullName(*m_Document->GetDatabase(), m_WithinID));
    m_SettingControls = wasSetting;
}

// Fills m_ListedIDs from the filter members and sets m_ListMode, which the other methods need to
// know whether a row is a name or a place. With m_KeepList the present ids and mode stay.
void CPlacePickDialog::RunQuery()
{
    ShowFilterTexts();
    // Dropped before the m_KeepList test, so even a kept list shows full names read afresh, for
    // instance after a name was changed.
    m_FullNames.clear();
    if (m_KeepList)
        return;
    if (HasExtraFilter())
        m_FilterActive = true;
    bool descending = false;
    const int sortColumn = List().GetSortColumn(&descending);
    PlaceNameFilter filter;
    filter.idText = m_IdFilter;
    filter.nameText = m_NameFilter;
    filter.standardNames = m_FieldChoice;
    filter.lowestLevel = m_LowestLevel;
    filter.highestLevel = m_HighestLevel;
    filter.parentId = m_ParentFilter;
    // The members use -1 for no choice, the query's filter uses 0.
    filter.level = m_LevelChoice > 0 ? m_LevelChoice : 0;
    filter.placeType = m_TypeChoice > 0 ? m_TypeChoice : 0;
    filter.withinId = m_WithinID;
    filter.namesCount = m_NamesCount;
    filter.usesCount = m_UsesCount;
    filter.subPlacesCount = m_SubPlacesCount;
    filter.flags = m_CheckedFlags;
    filter.changedDate = m_ChangedSortDate;
    filter.changedText = m_ChangedStored;
    // Column 0 shows the place id; sorting by any other column means by name.
    filter.sortByName = sortColumn != 0;
    filter.descending = descending;
    // Field choice 0 is "All names" and does not narrow. Any text, a higher field choice or an
    // active filter makes the mode kListNames, the one in which CopySelection gathers the places
    // itself.
    const bool filtered = !m_NameFilter.trimmed().isEmpty() || !m_IdFilter.trimmed().isEmpty() || m_FieldChoice > 0
        || m_FilterActive;
    m_ListMode = filtered ? kListNames : kListTable;
    if (filtered)
        m_FilterActive = true;
    CWaitCursor wait;
    m_ListedIDs = FindPlaceNames(*m_Document->GetDatabase(), filter);
}

// Full names are built only for rows that are asked for, and each is kept until the next RunQuery.
QString CPlacePickDialog::GetItemText(int row, int column)
{
    if (m_Empty || row < 0 || row >= m_ListedIDs.size())
        return {};
    // The id shown is the place's, even where the row stands for a name, so several names of one
    // place show the same number.
    if (column == 0)
        return QString::number(RowPlace(row));
    if (column != 1)
        return {};
    const int nameId = RowName(row);
    auto it = m_FullNames.constFind(nameId);
    if (it == m_FullNames.constEnd())
        it = m_FullNames.insert(nameId, PlaceFullName(*m_Document->GetDatabase(), nameId));
    return it.value();
}

void CPlacePickDialog::OnListNotify(const ListNotification& note)
{
    if (note.code == kNotifyCurrentChanged) {
        // A move onto a disabled row leaves the former choice and preview as they are, so an
        // excluded place cannot be chosen this way.
        if (List().IsRowDisabled(note.row))
            return;
        m_ChosenID = m_ReturnNameRows ? RowName(note.row) : RowPlace(note.row);
        if (!m_BrowseListMode)
            SelectButton()->setEnabled(m_ChosenID > 0);
        UpdatePreview();
        return;
    }
    // The list does not sort its rows itself, so a new sort column or direction means a new query.
    // The controls are not read again: the order changes, the filter members do not. A list of
    // given ids keeps its order.
    if (note.code == kNotifySorted) {
        if (!m_Empty && m_ListMode != kListIds)
            RefreshList(false);
        return;
    }
    CPickDialog::OnListNotify(note);
}

// Looks at the controls, not the members, so an entry counts even before RefreshList(true) has
// read it.
bool CPlacePickDialog::HasExtraFilter()
{
    if (m_FlagList->AnyChecked()) {
        m_ExtraFilterSet = true;
        return true;
    }
    return m_LevelCombo->currentIndex() > 0 || m_TypeCombo->currentIndex() > 0
        || !m_ChangedEdit->text().trimmed().isEmpty() || m_WithinEdit->GetLinkedRecord() > 0
        || !m_NamesEdit->text().trimmed().isEmpty() || !m_UsesEdit->text().trimmed().isEmpty()
        || !m_SubPlacesEdit->text().trimmed().isEmpty();
}

bool CPlacePickDialog::SaveFilter()
{
    m_SavedFilter.places = m_Extra;
    m_SavedFilterPresent = NarrowsList(m_Extra);
    return CPickDialog::SaveFilter();
}

// The within place and the date go through members, as ShowFilterTexts builds their display from
// those. The other values go only into the controls and reach the members with the next
// RefreshList(true), which OnInitDialog calls afterwards.
void CPlacePickDialog::RestoreFilter()
{
    {
        const PlacePickFilter& saved = m_SavedFilter.places;
        m_WithinID = saved.withinId;
        m_ChangedSortDate = saved.changedSortDate;
        m_ChangedStored = saved.changedText;
        ShowFilterTexts();
        m_UsesEdit->setText(saved.usesCount);
        m_NamesEdit->setText(saved.namesCount);
        m_SubPlacesEdit->setText(saved.subPlacesCount);
        m_LevelCombo->setCurrentIndex(saved.levelChoice);
        m_TypeCombo->setCurrentIndex(saved.typeChoice);
        m_FlagList->SetCheckedIds(saved.flagIds);
    }
    CPickDialog::RestoreFilter();
}

void CPlacePickDialog::ClearFilter()
{
    m_TypeCombo->setCurrentIndex(-1);
    // A forced level is not the user's filter, so clearing keeps it selected.
    m_LevelCombo->setCurrentIndex(m_HighestLevel == m_LowestLevel ? m_HighestLevel : -1);
    m_LevelChoice = m_TypeChoice = -1;
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    for (QLineEdit* edit : {m_ChangedEdit, m_NamesEdit, m_UsesEdit, m_SubPlacesEdit})
        edit->clear();
    m_WithinEdit->SetLinkedRecord(0);
    m_WithinEdit->clear();
    m_SettingControls = wasSetting;
    m_WithinID = 0;
    m_ChangedSortDate = 0;
    m_ChangedStored.clear();
    m_NamesCount.clear();
    m_UsesCount.clear();
    m_SubPlacesCount.clear();
    m_FlagList->SetCheckedIds({});
    m_CheckedFlags.clear();
    m_ExtraFilterSet = false;
    CPickDialog::ClearFilter();
}

void CPlacePickDialog::CopySelection()
{
    if (m_ReturnNameRows || m_ListMode != kListNames) {
        CPickDialog::CopySelection();
        return;
    }
    // Without a result list from the caller there is nothing to fill.
    if (!m_ResultIDs)
        return;
    QList<int> names;
    QList<int> places;
    if (!m_Empty) {
        // Gives each place once, in row order, with the first name listed for it at the same
        // position in names. Names 11 and 12 of place 5 and name 20 of place 7 give places 5, 7
        // and names 11, 20.
        for (int name : std::as_const(m_ListedIDs)) {
            const int place = PlaceOfName(name);
            if (places.contains(place))
                continue;
            names.append(name);
            places.append(place);
        }
    }
    *m_ResultIDs = places;
    if (m_ListedIDCopy)
        *m_ListedIDCopy = names;
    if (m_ChosenID == 0 && !places.isEmpty())
        m_ChosenID = places.first();
}

bool CPlacePickDialog::OnAdd()
{
    // Reads the controls first, so the text now in the name filter is added rather than the one
    // last queried.
    RefreshList(true);
    QString text = m_NameFilter.trimmed();
    DbDatabase* db = m_Document ? m_Document->GetDatabase() : nullptr;
    if (!m_AllowNew || text.isEmpty() || !db || db->IsReadOnly())
        return false;
    m_PlaceDetail.clear();
    SplitPlaceDetail(text, m_PlaceDetail);
    // "Hythe, Kent, England": the last part is the highest of the levels
    // allowed, each earlier one a level below; names that exist are reused.
    QStringList parts;
    for (const QString& part : text.split(QLatin1Char(',')))
        parts << part.trimmed();
    // Stray commas do not cost a level: "Hythe,, Kent" counts as two parts.
    parts.removeAll(QString());
    // There must be a level for each part. Levels 1 to 6 allow six parts; a seventh would get
    // level 7, so the text is refused before anything is written.
    if (parts.isEmpty() || parts.size() > m_HighestLevel - m_LowestLevel + 1)
        return false;
    int nameId = 0;
    try {
        // Leaving the block before Commit, by the early return or by an exception, keeps none of
        // the names, so no half-built chain of parents remains.
        CRecordTransaction transaction(db);
        int parent = m_ParentFilter;
        int level = m_LowestLevel;
        // Works from the last part to the first, since each name needs its parent's id. With
        // lowest level 1 and no parent filter, England is looked up at level 1 under 0, Kent at
        // level 2 under England and Hythe at level 3 under Kent. nameId ends as Hythe's.
        for (qsizetype i = parts.size() - 1; i >= 0; --i, ++level) {
            nameId = CPlaceParts::FindChildName(*db, parts[i], parent, level);
            if (nameId == 0)
                nameId = CPlaceParts::AddName(*db, parts[i], parent, level);
            if (nameId <= 0)
                return false;
            parent = nameId;
        }
        transaction.Commit();
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return false;
    }
    // Drops any place remembered for this id, so the next line asks the database.
    m_NamePlaces.remove(nameId);
    m_ChosenID = m_ReturnNameRows ? nameId : PlaceOfName(nameId);
    m_Document->InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
    EndDialog(kPickOne);
    return true;
}

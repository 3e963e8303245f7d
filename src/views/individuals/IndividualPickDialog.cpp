/*
 * Lets the user pick an individual from a filtered, sortable list, or add a new one under the
 * typed name. RefreshList(true) copies the controls into members and RefreshList(false) queries
 * from those members, so a changed control needs both calls in that order. RunQuery settles the
 * list mode: the whole table in database order, the ids of matching people, or name rows when a
 * name is typed. In the last mode m_ListedIDs holds name row ids, and m_NameRowPerson turns them
 * back into people when a choice is made or copied. Cell texts and sort keys come from m_Info,
 * which is filled on demand and emptied when a query builds a new list.
 */
#include "views/individuals/IndividualPickDialog.h"

#include "database/LookupCaches.h"
#include "database/PickerFilters.h"
#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "model/DataItems.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordLookups.h"
#include "model/RecordTransaction.h"
#include "model/RecordsetOwner.h"
#include "platform/MessageBoxes.h"
#include "platform/WaitCursor.h"
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/ControlNames.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/PickerFlagList.h"
#include "ui/ProgramIcons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

// "Thomas Hartwell" as "Hartwell, Thomas": the last word taken as the
// surname; empty for a text with a comma or a single word.
QString SurnameFirst(const QString& typed)
{
    // After simplified() no space can lead the text, so space is -1 for a single word. "Mary Ann
    // Carver" has its last space at 8 and gives "Carver, Mary Ann".
    const QString text = typed.simplified();
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
    if (text.contains(QLatin1Char(',')) || space <= 0)
        return QString();
    return text.mid(space + 1) + QStringLiteral(", ") + text.left(space);
}

// "Mary Ann /Carver/" without its surname part: "Mary Ann".
QString GivenPart(const QString& name)
{
    // The closing slash is optional, so an unclosed surname as in "Mary /Carver" is removed to the
    // end of the text. A surname in the middle leaves two spaces, which simplified() joins: "Mary
    // /Carver/ Jr" becomes "Mary Jr".
    static const QRegularExpression kSurnamePart(QStringLiteral("/[^/]*/?"));
    QString given = name;
    given.remove(kSurnamePart);
    return given.simplified();
}

// The classes of name types whose label is always shown, and the two that
// enclose the name itself.
constexpr int kStrBorn = 2136;
constexpr int kStrDied = 2137;
constexpr int kStrIndividualPickGivenFirst = 41833;
constexpr int kStrIndividualPickSurnameFirst = 41834;

bool IsLabelledClass(int nameClass)
{
    return nameClass == 1 || nameClass == 4 || nameClass == 5;
}

} // namespace

CIndividualPickDialog::CIndividualPickDialog(QWidget* parent)
    : CPickDialog(kTemplateId, Controls{true, false, true, true, false}, parent)
{
    m_RecordType = QStringLiteral("I");
    // The rows exist as ids in m_ListedIDs; their texts are composed in GetItemText when asked
    // for.
    m_VirtualList = true;
    m_ListMode = kListTable;
    m_UseListAllowed = false;
    m_ColumnWidthSlots = {163, 164, 165, 166};
    BuildFilterControls();
}

CIndividualPickDialog::~CIndividualPickDialog() = default;

// The person behind a row whatever the list mode, 0 when there is none. A name row missing from
// m_NameRowPerson gives 0 too, as value() then returns a default int.
int CIndividualPickDialog::RowIndividual(int row) const
{
    if (m_Empty || row < 0 || row >= m_ListedIDs.size())
        return 0;
    const int id = m_ListedIDs[row];
    return m_ListMode == kListNames ? m_NameRowPerson.value(id) : id;
}

// m_ChosenID is a person while the rows are name rows here, so the two are compared through the
// map. Of a person listed under several names, the first row in the present order is found.
int CIndividualPickDialog::FindChosenRow() const
{
    if (m_ListMode != kListNames)
        return CPickDialog::FindChosenRow();
    if (m_ChosenID == 0 || m_Empty)
        return -1;
    for (int row = 0; row < m_ListedIDs.size(); ++row) {
        if (m_NameRowPerson.value(m_ListedIDs[row]) == m_ChosenID)
            return row;
    }
    return -1;
}

void CIndividualPickDialog::BuildFilterControls()
{
    QGridLayout* area = FilterArea();
    auto* searchRow = new QHBoxLayout;
    m_SoundsLikeCheck = new QCheckBox(tr("So&unds like"), this);
    NameControl(m_SoundsLikeCheck, u"soundsLikeCheck", 1640);
    m_DiacriticsCheck = new QCheckBox(tr("Ignore &diacritics"), this);
    NameControl(m_DiacriticsCheck, u"diacriticsCheck", 1641);
    searchRow->addWidget(m_SoundsLikeCheck);
    searchRow->addWidget(m_DiacriticsCheck);
    searchRow->addStretch(1);
    area->addLayout(searchRow, 1, 0, 1, -1);

    // Adds a caption and its edit field to a row. The buddy link lets the caption's shortcut
    // letter move the focus to the field.
    auto addEdit = [this](QHBoxLayout* row, const QString& label, QStringView word, int id, int width) {
        auto* caption = new QLabel(label, this);
        auto* edit = new QLineEdit(this);
        NameControl(edit, word, id);
        edit->setMaximumWidth(width);
        caption->setBuddy(edit);
        row->addWidget(caption);
        row->addWidget(edit);
        return edit;
    };
    auto* dateRow = new QHBoxLayout;
    m_BirthEdit = addEdit(dateRow, tr("&Born:"), u"birthEdit", 1787, 160);
    m_DeathEdit = addEdit(dateRow, tr("D&ied:"), u"deathEdit", 1788, 160);
    dateRow->addStretch(1);
    area->addLayout(dateRow, 2, 0, 1, -1);

    auto* sexRow = new QHBoxLayout;
    m_FemaleCheck = new QCheckBox(tr("&Female"), this);
    NameControl(m_FemaleCheck, u"femaleCheck", 2043);
    m_MaleCheck = new QCheckBox(tr("&Male"), this);
    NameControl(m_MaleCheck, u"maleCheck", 1062);
    m_UnknownCheck = new QCheckBox(tr("Un&known"), this);
    NameControl(m_UnknownCheck, u"unknownCheck", 2044);
    m_OtherCheck = new QCheckBox(tr("O&ther"), this);
    NameControl(m_OtherCheck, u"otherCheck", 1384);
    // clicked comes from the user and not from setChecked, so RestoreFilter and ClearFilter can
    // set these boxes without starting a query for each.
    for (QCheckBox* check : {m_FemaleCheck, m_MaleCheck, m_UnknownCheck, m_OtherCheck}) {
        sexRow->addWidget(check);
        connect(check, &QCheckBox::clicked, this, [this] { OnFilterChanged(); });
    }
    sexRow->addStretch(1);
    area->addLayout(sexRow, 3, 0, 1, -1);

    auto* countRow = new QHBoxLayout;
    m_ParentsEdit = addEdit(countRow, tr("&Parent families:"), u"parentsEdit", 2045, 60);
    m_SpousesEdit = addEdit(countRow, tr("&Spouse families:"), u"spousesEdit", 1040, 60);
    m_ChildrenEdit = addEdit(countRow, tr("C&hildren:"), u"childrenEdit", 1953, 60);
    countRow->addStretch(1);
    area->addLayout(countRow, 4, 0, 1, -1);
    // editingFinished also comes when Return is pressed again on unchanged text, so the modified
    // flag decides whether there is something new. It is reset before the refresh, so that a
    // second signal for the same edit does nothing. setText resets it as well, so dates rewritten
    // by ShowDates do not count as typing.
    for (QLineEdit* edit : {m_BirthEdit, m_DeathEdit, m_ParentsEdit, m_SpousesEdit, m_ChildrenEdit})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            if (edit->isModified()) {
                edit->setModified(false);
                OnFilterChanged();
            }
        });

    m_FlagList = new CPickerFlagList(this);
    area->addWidget(m_FlagList, 5, 0, 1, -1);
    connect(m_FlagList, &CPickerFlagList::flagsChanged, this, [this] { OnFilterChanged(); });

    // The search options re-run the query at once.
    for (QCheckBox* check : {m_SoundsLikeCheck, m_DiacriticsCheck})
        connect(check, &QCheckBox::clicked, this, [this] {
            RefreshList(true);
            RefreshList(false);
        });
    if (AddButton())
        connect(AddButton(), &QPushButton::clicked, this, [this] { OnAdd(); });
}

// Any letter besides F, M and O, the null character included, falls to the unknown box. OnAdd
// likewise stores "U" when no sex is given.
QCheckBox* CIndividualPickDialog::SexCheck(QChar letter) const
{
    switch (letter.toUpper().unicode()) {
    case 'F': return m_FemaleCheck;
    case 'M': return m_MaleCheck;
    case 'O': return m_OtherCheck;
    default: return m_UnknownCheck;
    }
}

bool CIndividualPickDialog::OnInitDialog()
{
    if (m_AllowNew)
        m_UseListAllowed = false;
    if (!CPickDialog::OnInitDialog())
        return false;
    CMyListCtrl& list = List();
    // The date columns hold a long date whole in the list's font (80 pixels
    // fit the narrower font the widths were first given for); the name
    // column takes what is left.
    const int dateWidth = list.DateColumnWidth(80);
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kStretch | LinkFlags::kOpenBits, 41523, 270);
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kOpenBits, kStrBorn, dateWidth);
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kOpenBits, kStrDied, dateWidth);
    // One comparison serves all four columns; the parameter registered with a column picks the key
    // in CompareRows.
    auto compare = [this](int left, int right, int parameter) { return CompareRows(left, right, parameter); };
    list.SetColumnCompare(0, compare, 1);
    // The name column's header says which name order the rows are in.
    list.SetColumnSort(1, compare, kSortLastFirst, kSortGivenFirst, ResString(kStrIndividualPickSurnameFirst),
                       ResString(kStrIndividualPickGivenFirst));
    list.SetColumnCompare(2, compare, kSortBirth);
    list.SetColumnCompare(3, compare, kSortDeath);
    // Set before the first RefreshList(false), because RunQuery reads the sort column to choose
    // its mode and order.
    list.SetSortColumn(1);
    // The picker orders its rows itself: by the query in list mode 0, in
    // memory otherwise.
    list.SetNoSort(true);
    if (AddButton())
        AddButton()->setVisible(m_AllowNew);
    if (UseListButton() && !m_UseListAllowed)
        UseListButton()->hide();
    {
        const QSignalBlocker quiet(m_DiacriticsCheck);
        m_DiacriticsCheck->setChecked(GetOptionsDoc().IgnoreDiacritics != 0);
    }
    // Copied by hand because the first query below runs without reading the controls, unless a
    // saved filter is restored.
    m_IgnoreDiacritics = m_DiacriticsCheck->isChecked();
    m_FlagList->Fill(m_Document, 0);
    // Comes after the flag list is filled, since restoring checks flags in that list.
    if (m_BrowseListMode && m_SavedFilterPresent)
        RestoreFilter();
    RefreshList(false);
    setWindowIcon(PickerIcon(kIconId));
    return true;
}

void CIndividualPickDialog::RefreshList(bool read)
{
    if (read) {
        CPickDialog::RefreshList(true);
        m_SoundsLike = m_SoundsLikeCheck->isChecked();
        m_IgnoreDiacritics = m_DiacriticsCheck->isChecked();
        m_BirthText = m_BirthEdit->text().trimmed();
        m_DeathText = m_DeathEdit->text().trimmed();
        // Text and sort date travel as a pair, to the query and to FormatDate in ShowDates. An
        // empty field gives an empty text with sort date 0, which ShowDates turns back into an
        // empty field.
        m_BirthStored = m_BirthText;
        m_BirthSortDate = m_BirthStored.isEmpty() ? 0 : ParseDate(m_BirthStored, kParseSilent);
        m_DeathStored = m_DeathText;
        m_DeathSortDate = m_DeathStored.isEmpty() ? 0 : ParseDate(m_DeathStored, kParseSilent);
        m_Female = m_FemaleCheck->isChecked();
        m_Male = m_MaleCheck->isChecked();
        m_Unknown = m_UnknownCheck->isChecked();
        m_Other = m_OtherCheck->isChecked();
        m_ParentFamilyCount = m_ParentsEdit->text().trimmed();
        m_SpouseFamilyCount = m_SpousesEdit->text().trimmed();
        m_ChildrenCount = m_ChildrenEdit->text().trimmed();
        m_CheckedFlags = m_FlagList->CheckedIds();
        return;
    }
    if (!m_Document || !m_Document->GetDatabase())
        return;
    // The query comes first: it settles m_ListMode and the ids that the count and the disabled
    // rows below depend on.
    RunQuery();
    SetListCount();
    if (m_ListMode == kListNames) {
        // The disabled rows are the names of excluded persons; a person's id
        // must not disable a name row that happens to carry the same number.
        QList<int>& disabled = List().DisabledValues();
        disabled.clear();
        if (m_Empty)
            disabled.append(-1);
        // The test is on the person, the entry is the name row: when person 7 is excluded and
        // listed by name row 40, the value 40 is disabled.
        for (auto it = m_NameRowPerson.cbegin(); it != m_NameRowPerson.cend(); ++it) {
            if (IsExcluded(it.value()) && it.value() > 0)
                disabled.append(it.key());
        }
    }
    CPickDialog::RefreshList(false);
}

// Writes the dates back in the program's own format, so after a query the fields show how the
// typed text was understood. The former value of m_SettingControls is put back instead of false,
// so that a caller which had already set it keeps it.
void CIndividualPickDialog::ShowDates()
{
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    m_BirthEdit->setText(m_BirthSortDate || !m_BirthStored.isEmpty() ? FormatDate(m_BirthSortDate, m_BirthStored)
                                                                     : QString());
    m_DeathEdit->setText(m_DeathSortDate || !m_DeathStored.isEmpty() ? FormatDate(m_DeathSortDate, m_DeathStored)
                                                                     : QString());
    m_SettingControls = wasSetting;
}

// Fills m_ListedIDs and sets m_ListMode. The first case that applies wins: a list kept from the
// caller, a typed name, another filter, a date sort or an excluded person, and last the whole
// table. A number in the ID filter therefore has no effect while a name is typed.
void CIndividualPickDialog::RunQuery()
{
    ShowDates();
    if (m_KeepList) {
        // A list handed back by the caller: name rows again in list mode 2.
        m_NameRowPerson.clear();
        if (m_ListMode == kListNames) {
            m_NameRowPerson = PersonsOfNameRows(*m_Document->GetDatabase(), m_ListedIDs);
            // The restored choice was turned into its name row: the person again.
            if (m_ChosenIsNameRow && m_NameRowPerson.contains(m_ChosenID))
                m_ChosenID = m_NameRowPerson.value(m_ChosenID);
        }
        // The mark holds for one restored list; once the choice is a person again, translating it
        // a second time would take a person's id for a name row.
        m_ChosenIsNameRow = false;
        return;
    }
    DbDatabase& db = *m_Document->GetDatabase();
    // The keys of m_Info are people in one mode and name rows in another, so entries kept across a
    // change of mode would show the wrong person under an equal number.
    m_Info.clear();
    m_NameRowPerson.clear();
    m_ListedIDs.clear();
    if (HasExtraFilter())
        m_FilterActive = true;
    m_ListMode = kListTable;
    bool descending = false;
    int parameter = 0;
    const int sortColumn = List().GetSortColumn(&descending, &parameter);

    IndividualFilter filter;
    filter.soundsLike = m_SoundsLike;
    filter.ignoreDiacritics = m_IgnoreDiacritics;
    filter.birthDate = m_BirthSortDate;
    filter.birthText = m_BirthStored;
    filter.deathDate = m_DeathSortDate;
    filter.deathText = m_DeathStored;
    filter.female = m_Female;
    filter.male = m_Male;
    filter.unknown = m_Unknown;
    filter.other = m_Other;
    filter.parentFamilies = m_ParentFamilyCount;
    filter.spouseFamilies = m_SpouseFamilyCount;
    filter.children = m_ChildrenCount;
    filter.flags = m_CheckedFlags;
    // The first of the excluded people doubles as the person whose partners are listed.
    if (m_PartnersOnly && m_ExcludedIDs[0] > 0)
        filter.partnersOf = m_ExcludedIDs[0];

    CWaitCursor wait;
    const bool anyExcluded = m_ExcludedIDs[0] > 0 || m_ExcludedIDs[1] > 0 || m_ExcludedIDs[2] > 0;
    // toInt() gives 0 for text that is not a number or does not fit an int, and 0 counts as no ID
    // filter.
    const int idNumber = m_IdFilter.trimmed().toInt();
    if (!m_NameFilter.trimmed().isEmpty()) {
        m_FilterActive = true;
        m_ListMode = kListNames;
        filter.nameText = m_NameFilter;
        QList<IndividualMatch> matches = FindIndividuals(db, filter);
        // A name typed given names first ("Thomas Hartwell") is looked up
        // again as the list is ordered, surname first.
        if (const QString reordered = SurnameFirst(m_NameFilter); matches.isEmpty() && !reordered.isEmpty()) {
            // The reordered text goes into the local filter alone; m_NameFilter keeps what the
            // user typed.
            filter.nameText = reordered;
            matches = FindIndividuals(db, filter);
        }
        for (const IndividualMatch& match : std::as_const(matches)) {
            // A person found by the ID typed as a name: the principal name row.
            int nameRow = match.nameRow;
            if (nameRow == 0)
                nameRow = PrincipalNameRow(db, match.individual);
            // A person without a name row has nothing to stand for him in this mode and is left
            // out.
            if (nameRow <= 0)
                continue;
            m_ListedIDs.append(nameRow);
            m_NameRowPerson.insert(nameRow, match.individual);
        }
    } else if (HasExtraFilter() || anyExcluded || sortColumn > 1 || idNumber != 0 || filter.partnersOf) {
        // Dates, columns 2 and 3, bring a list here even without a filter, because the table read
        // below is ordered by id, surname or given names.
        m_ListMode = kListIds;
        filter.idText = idNumber >= 1 ? QString::number(idNumber) : QString();
        for (const IndividualMatch& match : FindIndividuals(db, filter))
            m_ListedIDs.append(match.individual);
        // A negative number left idText empty, so the query did not narrow by it; the rows it
        // found are dropped. "12" searches for ID 12, "-5" gives an empty list.
        if (idNumber < 0)
            m_ListedIDs.clear();
    } else {
        // The database delivers these rows in order, so the return below skips SortListed, which
        // would load the facts of every person. The direction is passed on as descending, which is
        // why the sign of the parameter is dropped.
        m_FilterActive = false;
        const IndividualOrder order = sortColumn == 0         ? IndividualOrder::ById
            : qAbs(parameter) == kSortGivenFirst ? IndividualOrder::ByGivenNames
                                                 : IndividualOrder::BySurname;
        m_ListedIDs = AllIndividuals(db, order, descending);
        return;
    }
    SortListed();
}

// Reads the facts of the ids not yet in m_Info with one call for all of them. Ids of 0 or less are
// passed over, and an id the database does not know gets no entry.
void CIndividualPickDialog::LoadInfo(const QList<int>& ids)
{
    QList<int> missing;
    for (int id : ids) {
        if (id > 0 && !m_Info.contains(id))
            missing.append(id);
    }
    if (missing.isEmpty())
        return;
    // The last argument says whether the ids are name rows or people, so the list mode must be
    // settled before this is called.
    const QHash<int, IndividualRowFacts> facts
        = ReadIndividualRows(*m_Document->GetDatabase(), missing, m_ListMode == kListNames);
    for (auto fact = facts.cbegin(); fact != facts.cend(); ++fact) {
        // The display text is left out here because composing it takes further lookups;
        // GetItemText adds it when the cell is asked for.
        RowInfo info;
        info.individual = fact->individual;
        info.rowName = fact->name;
        info.surname = fact->surname;
        info.given = GivenPart(info.rowName);
        info.principal = fact->principal;
        info.nameType = fact->nameType;
        info.born = fact->born;
        info.died = fact->died;
        m_Info.insert(fact.key(), info);
    }
}

// Loads the row's facts if needed. An unknown id gives the shared m_NoInfo, so comparisons always
// have a row to read.
const CIndividualPickDialog::RowInfo& CIndividualPickDialog::Info(int id)
{
    auto it = m_Info.constFind(id);
    if (it == m_Info.constEnd()) {
        LoadInfo({id});
        it = m_Info.constFind(id);
        if (it == m_Info.constEnd())
            return m_NoInfo;
    }
    return it.value();
}

// Compares two list values by the key that the parameter's absolute value names; a negative
// parameter turns the result round. Surname and given names back each other up, so people of one
// surname are ordered by given names and the reverse.
int CIndividualPickDialog::CompareRows(int left, int right, int parameter)
{
    const RowInfo& a = Info(left);
    const RowInfo& b = Info(right);
    int order = 0;
    switch (qAbs(parameter)) {
    case kSortLastFirst:
        // The database's own text order, so that sorted lists agree with
        // the table read through its index.
        order = CompareText(a.surname, b.surname);
        if (order == 0)
            order = CompareText(a.given, b.given);
        break;
    case kSortGivenFirst:
        order = CompareText(a.given, b.given);
        if (order == 0)
            order = CompareText(a.surname, b.surname);
        break;
    case kSortBirth:
        order = a.born < b.born ? -1 : (a.born > b.born ? 1 : 0);
        break;
    case kSortDeath:
        order = a.died < b.died ? -1 : (a.died > b.died ? 1 : 0);
        break;
    default:
        order = a.individual < b.individual ? -1 : (a.individual > b.individual ? 1 : 0);
        break;
    }
    // Equal keys fall back on the list value itself, so that two rows with the same name or date
    // keep a fixed order from one sort to the next.
    if (order == 0)
        order = left < right ? -1 : (left > right ? 1 : 0);
    return parameter < 0 ? -order : order;
}

// Orders m_ListedIDs in memory by the list's sort column. CompareRows gets the absolute parameter
// and the direction is applied here, so that a descending sort is not turned round twice.
void CIndividualPickDialog::SortListed()
{
    if (m_ListedIDs.size() < 2)
        return;
    bool descending = false;
    int parameter = 0;
    const int column = List().GetSortColumn(&descending, &parameter);
    // Without a parameter from the list the column decides: 1 for the ID column, the date keys for
    // columns 2 and 3, and surname first for the name column.
    if (parameter == 0)
        parameter = column == 0 ? 1 : column == 2 ? kSortBirth : column == 3 ? kSortDeath : kSortLastFirst;
    // Loading everything at once saves a query per comparison. It also means the comparisons add
    // nothing to m_Info while CompareRows holds references into it.
    LoadInfo(m_ListedIDs);
    std::stable_sort(m_ListedIDs.begin(), m_ListedIDs.end(), [&](int left, int right) {
        const int order = CompareRows(left, right, qAbs(parameter));
        // Both directions test strictly, so equal rows are not reported as less than each other;
        // std::stable_sort needs that. Negating the ascending test would break it.
        return descending ? order > 0 : order < 0;
    });
}

QString CIndividualPickDialog::GetItemText(int row, int column)
{
    if (m_Empty || row < 0 || row >= m_ListedIDs.size())
        return {};
    const int id = m_ListedIDs[row];
    if (id <= 0)
        return {};
    // In table mode nothing was loaded for sorting, so a row's facts are read when one of its
    // cells is first asked for.
    if (!m_Info.contains(id))
        LoadInfo({id});
    const auto found = m_Info.find(id);
    if (found == m_Info.end())
        return {};
    RowInfo& row_ = found.value();
    switch (column) {
    case 0:
        return QString::number(row_.individual);
    case 2:
        // A sort date of 0 means no date and leaves the cell empty.
        return row_.born ? FormatDate(row_.born, QString()) : QString();
    case 3:
        return row_.died ? FormatDate(row_.died, QString()) : QString();
    case 1:
        break;
    default:
        return {};
    }
    if (row_.named)
        return row_.name;
    // Opened for the first name that is composed and then kept for the rows that follow.
    if (!m_People) {
        m_People = std::make_unique<CIndividualsSet>(m_Document->GetDatabase());
        m_People->OpenChecked();
    }
    QString display;
    if (m_People->IsOpen() && m_People->FindByID(row_.individual))
        display = m_People->GetDisplayName();
    // A name row other than the principal one shows its own name in front of the person's display
    // name. With class 3, own name Tom, label Alias and person "Hartwell, Thomas" the cell reads
    // "Tom"  (Alias)  -  Hartwell, Thomas, the quotes around Tom included.
    if (m_ListMode == kListNames && !row_.principal && m_People->IsOpen()) {
        QString own = m_People->FormatDisplayName(0, 0, row_.rowName);
        const int nameClass = m_Document->Lookups().GetEventTagType(row_.nameType);
        // The second argument is 0 for classes 1, 4 and 5 and 1 for the others. The answer "?"
        // counts as no label, and the parentheses are then left out.
        QString label = m_Document->Lookups().GetEventTagName(row_.nameType, IsLabelledClass(nameClass) ? 0 : 1);
        if (label == QStringLiteral("?"))
            label.clear();
        if (nameClass == 6)
            own = QStringLiteral("[") + own + QStringLiteral("]");
        else if (nameClass == 3)
            own = QLatin1Char('"') + own + QLatin1Char('"');
        if (!label.isEmpty())
            own += QStringLiteral("  (") + label + QLatin1Char(')');
        display = own + QStringLiteral("  -  ") + display;
    }
    row_.name = display;
    // A flag of its own marks the text as composed, because the text may be empty and would
    // otherwise be looked up again at each call.
    row_.named = true;
    return display;
}

void CIndividualPickDialog::OnListNotify(const ListNotification& note)
{
    if (note.code == kNotifyCurrentChanged) {
        // Moving onto a disabled row leaves the former choice in place.
        if (List().IsRowDisabled(note.row))
            return;
        m_ChosenID = RowIndividual(note.row);
        // An excluded person cannot be chosen; 0 also turns off the select button below when the
        // dialog is not in browse list mode.
        if (IsExcluded(m_ChosenID))
            m_ChosenID = 0;
        if (!m_BrowseListMode)
            SelectButton()->setEnabled(m_ChosenID > 0);
        UpdatePreview();
        return;
    }
    if (note.code == kNotifySorted) {
        if (m_Empty)
            return;
        // The database ordered these rows, so a new order needs a new query. Sorting by a date
        // makes RunQuery switch to kListIds, and later sorts then take the path in memory below.
        if (m_ListMode == kListTable) {
            RefreshList(false);
            return;
        }
        SortListed();
        List().SetIDArray(&m_ListedIDs);
        List().SetItemCount(static_cast<int>(m_ListedIDs.size()));
        // The selection follows the chosen person to his new row instead of staying at the old row
        // number.
        const int row = FindChosenRow();
        if (row >= 0)
            List().SelectItem(row, true);
        return;
    }
    CPickDialog::OnListNotify(note);
}

// Looks at the controls themselves, not at the members RefreshList(true) fills. The two search
// options are not counted, as they change how a name matches but narrow nothing alone.
bool CIndividualPickDialog::HasExtraFilter()
{
    if (m_FlagList->AnyChecked()) {
        m_ExtraFilterSet = true;
        return true;
    }
    for (QCheckBox* check : {m_FemaleCheck, m_MaleCheck, m_UnknownCheck, m_OtherCheck}) {
        if (check->isChecked())
            return true;
    }
    for (QLineEdit* edit : {m_BirthEdit, m_DeathEdit, m_ParentsEdit, m_SpousesEdit, m_ChildrenEdit}) {
        if (!edit->text().trimmed().isEmpty())
            return true;
    }
    return false;
}

bool CIndividualPickDialog::SaveFilter()
{
    m_SavedFilter.individuals = m_Extra;
    // A filter that narrows nothing leaves the mark false, and OnInitDialog then does not restore
    // it.
    m_SavedFilterPresent = NarrowsList(m_Extra);
    return CPickDialog::SaveFilter();
}

void CIndividualPickDialog::RestoreFilter()
{
    {
        const IndividualPickFilter& saved = m_SavedFilter.individuals;
        m_BirthSortDate = saved.birthSortDate;
        m_BirthStored = saved.birthText;
        m_DeathSortDate = saved.deathSortDate;
        m_DeathStored = saved.deathText;
        // The saved dates go into the members first because ShowDates builds the field texts from
        // them.
        ShowDates();
        m_MaleCheck->setChecked(saved.male);
        m_FemaleCheck->setChecked(saved.female);
        m_UnknownCheck->setChecked(saved.unknown);
        m_OtherCheck->setChecked(saved.other);
        m_SoundsLikeCheck->setChecked(saved.soundsLike);
        m_DiacriticsCheck->setChecked(saved.ignoreDiacritics);
        m_ParentsEdit->setText(saved.parentFamilies);
        m_ChildrenEdit->setText(saved.children);
        m_SpousesEdit->setText(saved.spouseFamilies);
        m_FlagList->SetCheckedIds(saved.flagIds);
        // Brings the members in line with the controls just set; the dates are parsed again from
        // their formatted text.
        RefreshList(true);
    }
    const int chosen = m_ChosenID;
    CPickDialog::RestoreFilter();
    // A choice that the base changed while keeping a list of names is a name row, not a person.
    // The mark tells RunQuery to turn it back into the person.
    m_ChosenIsNameRow = m_KeepList && m_ListMode == kListNames && m_ChosenID != chosen;
}

// Empties controls and members alike, since a query reads the members and HasExtraFilter reads the
// controls. The base comes last, when nothing of this dialog's own filter is left.
void CIndividualPickDialog::ClearFilter()
{
    m_BirthSortDate = m_DeathSortDate = 0;
    m_BirthStored.clear();
    m_DeathStored.clear();
    m_BirthText.clear();
    m_DeathText.clear();
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    for (QLineEdit* edit : {m_BirthEdit, m_DeathEdit, m_ParentsEdit, m_SpousesEdit, m_ChildrenEdit})
        edit->clear();
    m_SettingControls = wasSetting;
    m_ParentFamilyCount.clear();
    m_SpouseFamilyCount.clear();
    m_ChildrenCount.clear();
    for (QCheckBox* check : {m_FemaleCheck, m_MaleCheck, m_UnknownCheck, m_OtherCheck})
        check->setChecked(false);
    m_Female = m_Male = m_Unknown = m_Other = false;
    m_FlagList->SetCheckedIds({});
    m_CheckedFlags.clear();
    m_ExtraFilterSet = false;
    CPickDialog::ClearFilter();
}

// Hands the listed people to the caller. In names mode the name rows go out separately, in the
// same order, so the list can be shown again as it was.
void CIndividualPickDialog::CopySelection()
{
    if (m_ListMode != kListNames) {
        CPickDialog::CopySelection();
        return;
    }
    if (!m_ResultIDs)
        return;
    QList<int> names;
    QList<int> people;
    if (!m_Empty) {
        names = m_ListedIDs;
        // One entry per name row: a person listed under two names appears twice, which keeps both
        // lists the same length.
        for (int id : std::as_const(names))
            people.append(m_NameRowPerson.value(id));
    }
    *m_ResultIDs = people;
    if (m_ListedIDCopy)
        *m_ListedIDCopy = names;
    // Without a choice the first listed person becomes the chosen one.
    if (m_ChosenID == 0 && !people.isEmpty())
        m_ChosenID = people.first();
}

// Adds an individual under the name typed in the filter and closes the dialog with him as the
// choice. False means nothing was picked and the dialog stays open.
bool CIndividualPickDialog::OnAdd()
{
    // Reads the controls first, so that the name is the one now in the field.
    RefreshList(true);
    const QString typed = m_NameFilter.trimmed();
    DbDatabase* db = m_Document ? m_Document->GetDatabase() : nullptr;
    if (!m_AllowNew || typed.isEmpty() || !db || db->IsReadOnly())
        return false;
    int added = 0;
    try {
        CRecordTransaction transaction(db);
        CIndividualsSet people(db);
        people.Open();
        people.AddNew();
        if (people.GetEditMode() != dbEditAdd)
            return false;
        people.m_Name = typed;
        people.m_Sex = m_NewSex.isEmpty() ? QStringLiteral("U") : m_NewSex;
        people.Update();
        // A successful Update leaves edit mode; a record still being edited was not stored and is
        // given up.
        if (people.GetEditMode() != dbEditNone) {
            people.CancelUpdate();
            return false;
        }
        // The new record is made the current one, so that m_ID below is the id the database gave
        // it.
        people.SetBookmarkSafe(people.GetLastModifiedBookmark());
        added = people.m_ID;
        CIndNamesSet names(db);
        names.Open();
        QString name = typed;
        if (names.AddPrimaryName(added, name, 0, CIndNamesSet::kParseEmbedded) == 0)
            return false;
        // The search fields are updated after the primary name exists, because they follow the
        // person's names.
        if (people.FindByID(added))
            people.UpdateSearchFields();
        // Reached once both the person and his primary name are written; the failure returns above
        // leave without committing.
        transaction.Commit();
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return false;
    }
    // The selection and the cached counts are touched after the commit, so that neither reflects a
    // person who was not stored.
    if (m_Document->GetSelectionMode() > 0)
        m_Document->UpdateSelectionEntry(kItemIndividual, added, 0, 0, added);
    m_Document->InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
    m_ChosenID = added;
    EndDialog(kPickOne);
    return true;
}

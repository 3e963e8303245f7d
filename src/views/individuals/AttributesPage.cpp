/*
 * Shows and edits one person's sex, attributes and flags, and links him to his researcher record.
 * LoadFields prepares the types, columns and flag items once, then DoDataExchange fills the
 * widgets for the person shown. Edits stay in the widgets until SaveRecord hands over to m_typed,
 * which holds WriteTyped and TypedWritten; the sex instead goes into the view's own individuals
 * row. The data of a list row steers everything: positive is an event id, negative a vacant
 * attribute type, zero the row for new entries. While m_loading is set, the handlers ignore
 * changes made by the code itself.
 */
#include "views/individuals/AttributesPage.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/Calendars.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "individuals/SummaryRows.h"
#include "model/EventsSet.h"
#include "model/IndFlagsSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/ResearchersSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/ControlNames.h"
#include "ui/DataExchange.h"
#include "ui/ProgramIcons.h"
#include "ui/RatioSplitter.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/IconButton.h"
#include "ui/controls/LinkResolver.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/IndividualsView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>

#include <algorithm>

namespace {

enum : int {
    kTemplateAttributesPage = 1506,
    kStrAttributesPageCaption = 44740,
    kStrSex = 44702,
    kStrSexChoices = 44703,
    kStrAttributesAge = 41640,
    kStrAgeAtDeath = 44741,
    kStrAttributesType = 44742,
    kStrValue = 44743,
    kStrExists = 44744,
    kStrAttributesFlags = 44745,
    kStrNewAttribute = 44746,
    kStrDropEdits = 44747,
    kStrNothingToOpen = 44748,
    kStrAttributesDate = 41641,
    kStrMakeResearcher = 45602,
    kStrOpenResearcher = 45603,
    kStrAskMakeResearcher = 45604,
};

constexpr int kAttributeTag = 0x400;
constexpr int kAttributesHiddenTag = 0x200;
constexpr int kIndividualFlagTable = 0;
constexpr int kAttributesEventsTakenPartIn = 1;
// Where the divider keeps its place (the preferences' splitter ratios).
constexpr int kAttributesSplitterSlot = 0;

// Read from the preferences at each call, so a changed setting counts at the next action without
// rebuilding the page.
bool ViewOnly()
{
    return GetOptionsDoc().Editing == 1;
}

} // namespace

CAttributesPage::CAttributesPage(CIndividualsView* view)
    : CMyPage(kTemplateAttributesPage, ResString(kStrAttributesPageCaption))
    , m_view(view)
{
    SetOwnerView(view);
    auto* grid = new QGridLayout(this);
    m_ageLabel = new QLabel(this);
    NameControl(m_ageLabel, u"ageLabel", 1631);
    grid->addWidget(m_ageLabel, 0, 0);
    m_ageEdit = new QLineEdit(this);
    NameControl(m_ageEdit, u"ageEdit", 1357);
    m_ageEdit->setReadOnly(true);
    grid->addWidget(m_ageEdit, 0, 1);
    grid->addWidget(new QLabel(ResString(kStrSex, kResColon), this), 0, 2);
    m_sexBox = new QComboBox(this);
    NameControl(m_sexBox, u"sexBox", 1061);
    // At most four choices are taken, because the index is turned into the sex text and the header
    // fixes the meaning of 0 to 3.
    m_sexBox->addItems(ResString(kStrSexChoices).split(QLatin1Char(';')).mid(0, 4));
    grid->addWidget(m_sexBox, 0, 3);
    m_researcherButton = new CIconButton(this);
    NameControl(m_researcherButton, u"researcherButton", 1873);
    m_researcherButton->SetIcons(RecordTypeIcon(QLatin1Char('R')), QIcon(), CIconButton::kSecondGrey);
    m_researcherButton->SetTooltipFromResource(kStrMakeResearcher);
    grid->addWidget(m_researcherButton, 0, 4);
    m_list = new CMyListCtrl(this);
    NameControl(m_list, u"list", 2029);
    m_list->SetListFlags(CMyListCtrl::kFullRowSelect | CMyListCtrl::kNewRecordRow | CMyListCtrl::kEditInPlace
        | CMyListCtrl::kEditingLock);
    // The rows stay in the order in which BuildAttributeRows returns them.
    m_list->SetNoSort(true);
    m_flags = new QListWidget(this);
    NameControl(m_flags, u"flags", 1625);
    m_splitter = new CRatioSplitter(Qt::Horizontal, this);
    NameControl(m_splitter, u"splitter", 2269);
    m_splitter->SetBarSlot(0, kAttributesSplitterSlot);
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_flags);
    grid->addWidget(m_splitter, 1, 0, 1, 5);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    ResetLayout();
    // The activated signal comes only from a choice by the user, so setting the index while
    // loading does not mark the sex as changed.
    connect(m_sexBox, &QComboBox::activated, this, &CAttributesPage::SetSex);
    // itemChanged is also sent when code ticks an item, hence the test of m_loading.
    connect(m_flags, &QListWidget::itemChanged, this, [this] {
        if (!m_loading)
            m_flagsChanged = true;
    });
    connect(m_list, &CMyListCtrl::notify, this, &CAttributesPage::OnListNotify);
    connect(m_researcherButton, &QAbstractButton::clicked, this, &CAttributesPage::OpenResearcher);
}

// Defined here, where CIndFlagsSet is a complete type, as the unique_ptr member needs for its
// deletion.
CAttributesPage::~CAttributesPage() = default;

// Gives 0 without a view; callers take any id that is not positive as nobody shown.
int CAttributesPage::ShownId() const
{
    return m_view ? m_view->GetShownID() : 0;
}

void CAttributesPage::ResetLayout()
{
    m_splitter->ResetRatios();
}

void CAttributesPage::OpenSets()
{
    // The flag set doubles as the mark that this has run. A second run would add the types,
    // columns and flag items again. The mark also stands when opening the set fails.
    if (m_flagSet)
        return;
    m_flagSet = std::make_unique<CIndFlagsSet>(m_view->database()->GetDatabase());
    try {
        m_flagSet->Open();
    } catch (const DbException&) {
        // Flags are then shown unticked and not written.
    }
    const QList<CEventTagEntry>& entries = m_view->database()->Lookups().GetEventTagCache(false).entries;
    for (int at = 0; at < entries.size(); ++at) {
        const CEventTagEntry& entry = entries[at];
        // Takes forward entries that carry the attribute bit and not the hidden one: flags of
        // 0x400 pass, 0x600 and 0x200 do not.
        if (entry.reverse || !(entry.flags & kAttributeTag) || (entry.flags & kAttributesHiddenTag))
            continue;
        // Leading exclamation marks are dropped so that the tag can equal the one stored in an
        // event: "!!ABC" becomes "ABC".
        QString tag = entry.tag;
        while (tag.startsWith(QLatin1Char('!')))
            tag.remove(0, 1);
        // The index is the position in the whole cache, with skipped entries counted. If entry 0
        // is hidden and entry 1 is an attribute, the first type gets 1.
        m_types.append({at, tag, entry.name});
    }
    // Sorting moves the types but not their cache indexes, so these still point to the right cache
    // entries. Types with equal names keep the cache's order.
    std::stable_sort(m_types.begin(), m_types.end(), [](const AttributeType& a, const AttributeType& b) {
        return a.name.localeAwareCompare(b.name) < 0;
    });
    QStringList names;
    for (const AttributeType& type : std::as_const(m_types))
        names << type.name;
    // The columns are added in the order of the Column enum, which later calls use to address the
    // cells.
    m_list->InsertTypedColumn(CMyListCtrl::kCellDropList, 0, ResString(kStrAttributesType), 120, {}, Qt::AlignRight, names);
    m_list->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(kStrValue), 220);
    // A click on a row's picture opens its attribute.
    // Its narrow heading is a picture, with the words as its tip.
    m_list->InsertTypedColumn(CMyListCtrl::kCellDocument, 0, QString(), 22, ResString(kStrExists), Qt::AlignCenter);
    m_list->SetColumnImage(kColExists, ThemeIcon("x-office-document", QStyle::SP_FileIcon));
    // Has no width: it only carries each row's sort date from FillAttributes to RowsOfList.
    m_list->InsertTypedColumn(CMyListCtrl::kCellHidden, 0, ResString(kStrAttributesDate), 0);
    // Setting up an item sends itemChanged, which would otherwise count as an edit of the flags.
    m_loading = true;
    for (const CFlagNameEntry& flag : m_view->database()->Lookups().GetFlagNameCache(kIndividualFlagTable, false)) {
        // A flag without a name is shown by its tag. The id goes into the item's user data, where
        // FillFlags and WriteTyped read it.
        auto* item = new QListWidgetItem(flag.name.isEmpty() ? flag.tag : flag.name, m_flags);
        item->setData(Qt::UserRole, flag.flagId);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_loading = false;
}

// Has to come before the first DoDataExchange, which does nothing as long as there is no flag set.
void CAttributesPage::LoadFields()
{
    OpenSets();
    m_sexChanged = false;
    m_flagsChanged = false;
}

// Collects the person's events whose tag is a known attribute type and lets BuildAttributeRows
// combine them with the types. It leaves m_loading to its callers, which set it so that the
// filling is not taken for user input.
void CAttributesPage::FillAttributes()
{
    m_list->DeleteAll();
    QList<AttributeEvent> events;
    const int person = ShownId();
    CEventsSet* shared = m_view->events();
    if (person > 0 && shared && shared->IsOpen()) {
        // A set of its own: the view's keeps its row.
        CEventsSet own(shared->GetDatabase());
        own.OpenIndividualEvents(person, kAttributesEventsTakenPartIn, -1, -1);
        try {
            for (own.MoveFirst(); !own.IsEOF(); own.MoveNext()) {
                auto type = std::find_if(m_types.begin(), m_types.end(), [&](const AttributeType& at) { return at.tag == own.m_Tag; });
                if (type == m_types.end())
                    continue;
                // The event's own label is preferred; the type's name fills in when that is empty.
                QString label = own.GetDetailLabel(0);
                if (label.isEmpty())
                    label = type->name;
                events.append({own.m_ID, own.m_Tag, label, own.m_Text, LongOrZero(own.m_SortDate)});
            }
        } catch (const DbException&) {
            // The rows read so far are shown.
        }
    }
    for (const AttributeRow& row : BuildAttributeRows(events, m_types)) {
        const int at = m_list->InsertItem(m_list->GetItemCount(), row.type, row.data);
        m_list->SetItemText(at, kColValue, row.value);
        m_list->SetItemText(at, kColExists, row.exists() ? QStringLiteral("1") : QStringLiteral("0"));
        m_list->SetItemText(at, kColSortDate, QString::number(row.sortDate));
    }
    // The empty row for a new attribute comes last, and only where something may be entered.
    if (!ViewOnly() && person > 0)
        m_list->AddNewRow(0, false);
}

// Ticks the flags the person has and remembers them in m_storedFlags, against which WriteTyped
// compares the ticks.
void CAttributesPage::FillFlags()
{
    const int person = ShownId();
    m_loading = true;
    m_storedFlags.clear();
    for (int at = 0; at < m_flags->count(); ++at) {
        QListWidgetItem* item = m_flags->item(at);
        const int flag = item->data(Qt::UserRole).toInt();
        // With nobody shown the set is not asked, and all items end up unticked.
        const bool set = person > 0 && m_flagSet->HasFlag(person, flag);
        if (set)
            m_storedFlags << flag;
        item->setCheckState(set ? Qt::Checked : Qt::Unchecked);
    }
    m_loading = false;
}

void CAttributesPage::ShowResearcher()
{
    const int person = ShownId();
    // Several researchers may point to the same person; the one with the lowest id is taken. With
    // none, min gives null, which toInt turns into 0.
    m_researcher = person > 0
        ? m_view->database()->GetDatabase()->QueryValue(
              QStringLiteral("SELECT min([ID]) FROM [Researchers] WHERE [Ind ID] = ?"), {person}).toInt()
        : 0;
    m_researcherButton->SetHighlighted(m_researcher > 0);
    m_researcherButton->SetTooltipFromResource(m_researcher > 0 ? kStrOpenResearcher : kStrMakeResearcher);
}

bool CAttributesPage::OpenResearcher()
{
    const int person = ShownId();
    if (person <= 0)
        return false;
    // Looked up again, since the record may have been made or deleted after the page was filled.
    ShowResearcher();
    if (m_researcher <= 0) {
        // With editing off the question is not even asked.
        if (ViewOnly()
            || !YesNoBox(ResString(kStrAskMakeResearcher), m_view->individuals()->FormatDisplayName(0, 1, QString())))
            return false;
        // His name as it stands: what the page holds is written first.
        if (!m_view->SaveRecord())
            return false;
        CResearchersSet researchers(m_view->database()->GetDatabase());
        try {
            m_researcher = researchers.AddFromIndividual(person);
        } catch (const DbException& error) {
            ShowOperationError(error);
            m_researcher = 0;
        }
        // Reads the table once more, so that the button and the result follow what is really
        // stored, also after an error.
        ShowResearcher();
        return m_researcher > 0;
    }
    // The user is about to leave the page; if his edits cannot be saved, he stays here.
    if (!m_view->SaveRecord())
        return false;
    return GetLinkResolver().OpenRecord(m_view->database(), kTypeResearcher, m_researcher);
}

// Only the sex is stored in the saving direction, as it belongs to the individuals row. Attribute
// rows and flags go to the database by way of WriteTyped.
void CAttributesPage::DoDataExchange(CDataExchange& dx)
{
    if (!m_flagSet)
        return;
    CIndividualsSet* individuals = m_view->individuals();
    if (dx.m_bSaveAndValidate) {
        // Without a choice by the user the stored text is left alone, so a sex outside the four
        // choices survives a save of other data.
        if (m_sexChanged && individuals && individuals->GetEditMode() != dbEditNone && !ViewOnly())
            individuals->m_Sex = SexTextOfIndex(m_sexBox->currentIndex());
        return;
    }
    m_loading = true;
    const bool known = ShownId() > 0 && individuals;
    // A person being added has a sex to show even before there is an id. Only the first letter
    // decides, and -1 leaves the box without a choice.
    m_sexBox->setCurrentIndex(known || (individuals && individuals->GetEditMode() == dbEditAdd)
            ? SexIndexOfText(individuals->m_Sex.left(1))
            : -1);
    // The dead are shown their age at death, which is what the label says;
    // the years since a birth long ago would read as an age of 150.
    const bool living = !known || individuals->IsLiving();
    const int birth = known ? int(LongOrZero(individuals->m_FromDate)) : 0;
    // -1 stands for no age. The living are counted up to today, the dead up to the date in
    // m_ToDate.
    const int age = !known ? -1
        : living           ? AgeInYears(birth, LocalToday())
                           : AgeInYears(birth, int(LongOrZero(individuals->m_ToDate)));
    // Any negative age leaves the field empty, while an age of 0 is shown.
    m_ageEdit->setText(age >= 0 ? QString::number(age) : QString());
    m_ageLabel->setText(ResString(living ? kStrAttributesAge : kStrAgeAtDeath) + QLatin1Char(':'));
    FillAttributes();
    FillFlags();
    ShowResearcher();
    for (QWidget* widget : {static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_flags), static_cast<QWidget*>(m_sexBox)})
        widget->setEnabled(known && !ViewOnly());
    // Stays usable with editing off, because an existing researcher can still be opened;
    // OpenResearcher itself refuses to make one then.
    m_researcherButton->setEnabled(known);
    m_loading = false;
}

// Marks the tab when at least one attribute of the person has a text that is more than blanks. The
// events are read from the database, not from the list, and reading stops at the first hit.
void CAttributesPage::UpdateSheetTab()
{
    int mark = 0;
    const int person = ShownId();
    CEventsSet* shared = m_view->events();
    if (person > 0 && shared && shared->IsOpen()) {
        CEventsSet own(shared->GetDatabase());
        own.OpenIndividualEvents(person, kAttributesEventsTakenPartIn, -1, -1);
        try {
            for (own.MoveFirst(); !own.IsEOF() && !mark; own.MoveNext()) {
                const bool attribute = std::any_of(m_types.begin(), m_types.end(), [&](const AttributeType& at) { return at.tag == own.m_Tag; });
                mark = attribute && !own.m_Text.trimmed().isEmpty();
            }
        } catch (const DbException&) {
            // Events that cannot be read leave the tab unmarked.
        }
    }
    SetTabMark(mark);
    CMyPage::UpdateSheetTab();
}

QList<AttributeRow> CAttributesPage::RowsOfList() const
{
    QList<AttributeRow> rows;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const int data = m_list->GetRowData(row);
        // Skips the row for new entries, which has no type yet.
        if (data == 0)
            continue;
        QString value = m_list->GetItemText(row, kColValue);
        // Only white space at the end is cut: "  a b  " becomes "  a b", and a value of blanks
        // becomes empty.
        while (!value.isEmpty() && value.back().isSpace())
            value.chop(1);
        rows.append({data, m_list->GetItemText(row, kColType), value, m_list->GetItemText(row, kColSortDate).toInt()});
    }
    return rows;
}

bool CAttributesPage::SaveRecord()
{
    if (!holdsData())
        return true;
    // The fields are taken over first; if that fails, no rows are handed on.
    if (!TransferData(true))
        return false;
    if (ShownId() > 0 && !ViewOnly()) {
        // Closes a cell that is still being edited and keeps its text; RowsOfList reads the cells
        // and would miss it otherwise.
        m_list->EndEdit(true);
        if (!m_typed.Save(*this, m_view->database()->GetDatabase()))
            return false;
    }
    m_sexChanged = false;
    return CMyPage::SaveRecord();
}

// Run through m_typed. It leaves the list and the change marks as they are, since those are
// updated only in TypedWritten, after the writing has succeeded.
bool CAttributesPage::WriteTyped()
{
    const int person = ShownId();
    if (person <= 0)
        return true;
    DbDatabase* db = m_view->database()->GetDatabase();
    // Kept in a member because TypedWritten later takes the new event ids from these rows.
    m_writtenRows = RowsOfList();
    m_rowsWritten = 0;
    if (!SaveAttributeRows(*db, person, m_writtenRows, m_types, &m_rowsWritten))
        return false;
    if (m_flagsChanged) {
        for (int at = 0; at < m_flags->count(); ++at) {
            QListWidgetItem* item = m_flags->item(at);
            const int flag = item->data(Qt::UserRole).toInt();
            const bool want = item->checkState() == Qt::Checked;
            // Writes just the differences: with flags 3 and 7 stored and 3 and 9 ticked, 7 is
            // cleared, 9 is set and 3 is not touched.
            if (want != m_storedFlags.contains(flag))
                m_flagSet->SetFlag(person, flag, want);
        }
    }
    return true;
}

void CAttributesPage::TypedWritten()
{
    // Other parts of the view are told to renew their events only if attribute rows were really
    // written.
    if (m_rowsWritten > 0)
        m_view->SetEventsStale();
    m_flagsChanged = false;
    // The rows now carry the ids of the events made for them.
    for (const AttributeRow& row : std::as_const(m_writtenRows)) {
        // Only a row that is still vacant takes an id, so one that already has its event keeps it.
        // From then on OpenRow and DeleteRow treat the row as an existing attribute.
        for (int at = 0; at < m_list->GetItemCount(); ++at) {
            if (m_list->GetItemText(at, kColType) == row.type && m_list->GetRowData(at) < 0 && row.data > 0)
                m_list->SetRowData(at, row.data);
        }
    }
    m_writtenRows.clear();
    m_rowsWritten = 0;
    m_sexChanged = false;
}




void CAttributesPage::SetSex(int index)
{
    if (m_loading || ViewOnly())
        return;
    // Needed when the method is called from code; after a choice by the user the index is already
    // set. It does not send activated, so the method is not entered again.
    m_sexBox->setCurrentIndex(index);
    m_sexChanged = true;
    CIndividualsSet* individuals = m_view->individuals();
    // With nobody shown it ends here, but m_sexChanged is already set, and DoDataExchange stores
    // the choice if the row is in an edit mode.
    if (!individuals || ShownId() <= 0)
        return;
    // The view writes the row with its save.
    if (individuals->GetEditMode() == dbEditNone)
        individuals->Edit();
    individuals->m_Sex = SexTextOfIndex(index);
}

void CAttributesPage::DeleteItem()
{
    if (ViewOnly() || !YesNoBox(ResString(kStrDropEdits)))
        return;
    m_flagsChanged = false;
    m_sexChanged = false;
    // Loads the page again, which replaces typed values and ticks by what the database holds.
    TransferData(false);
}

bool CAttributesPage::DeleteRow(int row)
{
    // A row number outside the list counts as 0, like the row for new entries, and nothing is
    // deleted.
    const int data = row >= 0 && row < m_list->GetItemCount() ? m_list->GetRowData(row) : 0;
    if (data == 0 || ViewOnly())
        return false;
    // A vacant row has no event behind it, so there is nothing to ask or to delete in the
    // database.
    if (data < 0) {
        m_list->DeleteRow(row);
        return true;
    }
    CEventsSet events(m_view->database()->GetDatabase());
    if (!events.OpenChecked() || !events.FindByID(data))
        return false;
    constexpr int kAskFirst = 1;
    // A result of 0 or less means that no event was deleted, and the row then stays in the list.
    if (events.DeleteEvent(ShownId(), kAskFirst) <= 0)
        return false;
    m_list->DeleteRow(row);
    m_view->SetEventsStale();
    return true;
}

bool CAttributesPage::OpenRow(int row)
{
    // Saving comes first because it can turn a vacant row into a stored one, and because the
    // events page is about to take over.
    if (row < 0 || row >= m_list->GetItemCount() || !SaveRecord())
        return false;
    // Read after the save: a value typed into a vacant type is an
    // attribute of its own now.
    const int data = m_list->GetRowData(row);
    if (data > 0)
        return m_view->OpenEventsPageAt(data);
    // The warning is for a vacant row without a value; the row for new entries has data 0 and
    // passes silently.
    if (data < 0 && m_list->GetItemText(row, kColValue).trimmed().isEmpty())
        ShowWarningText(ResString(kStrNothingToOpen));
    // The list is rebuilt from the database, with m_loading set so that OnListNotify ignores what
    // the rebuilding reports.
    m_loading = true;
    FillAttributes();
    m_loading = false;
    return false;
}

void CAttributesPage::OnListNotify(const ListNotification& note)
{
    if (m_loading)
        return;
    switch (note.code) {
    case kNotifyDelete:
        DeleteRow(note.row);
        break;
    case kNotifyOpen:
        OpenRow(note.row);
        break;
    case kNotifyValueChanged:
        // A value change in the picture column is a click on the picture, not an edit.
        if (note.column == kColExists) {
            OpenRow(note.row);
        } else if (note.column == kColType) {
            // Another type chosen: the row becomes a new attribute of it.
            auto type = std::find_if(m_types.begin(), m_types.end(), [&](const AttributeType& at) { return at.name == note.text; });
            // A text that is not the name of a known type leaves the row as it was.
            if (type == m_types.end())
                break;
            // Asked before the row is given its new data, which makes it stand for an attribute.
            const bool newRow = m_list->IsNewRecordRow(note.row);
            // The row now counts as vacant, with the type's cache index packed into its data. The
            // value cell is not touched, so a value already typed is saved under the new type.
            m_list->SetRowData(note.row, VacantAttributeData(type->cacheIndex));
            m_list->SetItemText(note.row, kColType, type->name);
            m_list->SetItemText(note.row, kColExists, QStringLiteral("0"));
            m_list->SetItemText(note.row, kColSortDate, QString::number(kVacantAttributeSortDate));
            // The row for new entries has just been used up, so another is added for the next
            // attribute.
            if (newRow)
                m_list->AddNewRow(0, false);
        }
        break;
    default:
        break;
    }
}

void CAttributesPage::OnUpdatePageCommand(int command, CommandState& state) const
{
    // Switches off just this command while the page is shown; the state of other commands is left
    // as it came.
    if (command == kCmdDeleteItem)
        state.enabled = false;
}

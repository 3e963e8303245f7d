/*
 * Edits one event of the individual shown in the view: its type, date, age, place, participants,
 * sentence and notes. The page's events set stands on the shown event and is kept in edit or add
 * mode; DoDataExchange moves values between that edit buffer and the controls both ways.
 * LoadFields chooses the event and opens the edit, SaveRecord collects the controls and has
 * CEventSaver write the buffer. Moving the set ends a pending edit, so navigation saves first and
 * lists are read through other sets. m_entry, an index into the cached event types, decides which
 * participant fields show.
 */
#include "views/individuals/EventsPage.h"

#include "database/LookupCaches.h"
#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "foundation/ColorHelpers.h"
#include "foundation/DateFormatter.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "individuals/EventLists.h"
#include "individuals/EventSaver.h"
#include "individuals/EventSentence.h"
#include "individuals/EventSite.h"
#include "individuals/SentencePreviewText.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "model/SpousetoFamSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/ControlNames.h"
#include "ui/DataExchange.h"
#include "ui/DialogFonts.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "individuals/EventCitationItems.h"
#include "views/individuals/EventTagPickDialog.h"
#include "views/individuals/IndividualsView.h"
#include "views/places/ResearchStatusButton.h"
#include "platform/FormatText.h"
#include "views/sources/CitationQualityButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <QToolButton>

namespace {

enum : int {
    kTemplateEventsPage = 1508,
    kStrNewRecordNumber = 41572,
    kStrUnknown = 41500,
    kStrEventsSpouse = 41459,
    kStrEventsChild = 41454,
    kStrOtherParent = 41607,
    kStrParentToggle = 41629,
    kStrEventsNone = 41828,
    kStrOpenIndividual = 2300,
    kStrChooseIndividual = 2301,
    kStrMarkIndividual = 1801,
    kStrOpenName = 45500,
    kStrCoParticipantPrompt = 2861,
    kStrOtherPrompt = 2557,
    kStrParentPrompt = 2558,
    kStrEventsDate = 41641,
    kStrEventsAge = 41640,
    kStrEventsDescription = 41642,
    kStrCustom = 41813,
    kStrAlternate = 42031,
    kStrEventsPlace = 570,
    kStrEventsLocalSite = 439,
    kStrEventsType = 41611,
    kStrEventsFather = 41621,
    kStrEventsMother = 41613,
    kStrEventsGeneralNote = 48614,
    kStrEventsResearchNote = 48615,
    kStrSentence = 48616,
    kStrPrivate = 41617,
    kStrEventsPageCaption = 41618,
    kStrAddEvent = 2058,
    kStrDeleteEvent = 2067,
    kStrDuplicateEvent = 2046,
    kStrAlreadyRecorded = 2299,
    kStrMarkEvent = 1844,
    kStrEventsPickAlternate = 2559,
};

// [Events].[Flags] bit of the private mark.
constexpr int kPrivateFlag = 0x08;
// FillTypeList leaves a type with this bit out of the type list.
constexpr int kEventsHiddenTag = 0x200;
constexpr int kSummaryEventsData = 16;

// The link words of the participant and place fields.
constexpr unsigned kPersonLink = LinkFlags::kLinkIndividuals | LinkFlags::kOpenBits | LinkFlags::kEditingLock;
constexpr unsigned kEventsPlaceLink = LinkFlags::kLinkPlaceNames | LinkFlags::kOpenBits | LinkFlags::kEditingLock;
// The co-participant chooser's: individuals and contacts open whatever the
// choice; a name only once one is chosen.
constexpr unsigned kChooserLink = LinkFlags::kOpenBits | LinkFlags::kEditingLock;
constexpr unsigned kNameChooserLink = LinkFlags::kOpenPositive | LinkFlags::kEditingLock;

// The [Flags] bit that says the age of an item (19-21) was computed.
int AgeComputedFlag(int ageItem)
{
    // Item 19, like any item other than 20 or 21, is taken as the primary's age.
    return ageItem == 20 ? kEventAgeSpouseComputed : ageItem == 21 ? kEventAgeOtherComputed : kEventAgePrimaryComputed;
}

// The cache may hold a tag with a leading exclamation mark, while an event stores it without: "!X"
// gives "X". The stored tag alone therefore does not say which entry an event uses; ResolveEntry
// works that out again on loading.
QString TagOfEntry(const CEventTagEntry& entry)
{
    return entry.tag.startsWith(QLatin1Char('!')) ? entry.tag.mid(1) : entry.tag;
}

QLabel* EventLabel(int stringId, QWidget* parent)
{
    auto* label = new QLabel(ResString(stringId, kResCapital | kResColon), parent);
    return label;
}

} // namespace

// The controls have to exist before ConnectControls attaches to them. The page has no recordset
// yet: SetRecordsets hands it over later, and until then the methods find m_events null.
CEventsPage::CEventsPage(CIndividualsView* view)
    : CMediaPage(kTemplateEventsPage, ResString(kStrEventsPageCaption))
    , m_view(view)
{
    SetOwnerView(view);
    // The strip shows the media of the shown event.
    SetRefType(QStringLiteral("E"));
    SetMarkKind(-1);
    BuildControls();
    ConnectControls();
    SetupLayout();
}

CEventsPage::~CEventsPage() = default;

// Builds the controls in code and names them through NameControl. The fields stand in a grid: row
// 0 holds the event list and its buttons, rows 1 to 6 the fields, 7 and 8 the sentence and its
// preview, 9 the witnesses. The two notes stand in a splitter below the grid and the strip.
void CEventsPage::BuildControls()
{
    auto named = [](QWidget* widget, QStringView word, int id) {
        NameControl(widget, word, id);
        return widget;
    };
    // The fields and the media strip side by side above the two notes, each
    // split where the user last left it.
    QWidget* area = contentArea();
    auto* outer = new QVBoxLayout(area);
    outer->setContentsMargins(0, 0, 0, 0);
    m_mainSplitter = new QSplitter(Qt::Vertical, area);
    named(m_mainSplitter, u"mainSplitter", 2268);
    m_upperSplitter = new QSplitter(Qt::Horizontal, m_mainSplitter);
    named(m_upperSplitter, u"upperSplitter", 2269);
    m_notesSplitter = new QSplitter(Qt::Horizontal, m_mainSplitter);
    named(m_notesSplitter, u"notesSplitter", 2270);
    for (QSplitter* splitter : {m_mainSplitter, m_upperSplitter, m_notesSplitter})
        splitter->setChildrenCollapsible(false);
    outer->addWidget(m_mainSplitter);
    auto* fields = new QWidget(m_upperSplitter);
    m_upperSplitter->addWidget(fields);
    // The strip leaves the page's own layout before the splitter takes it, so that one owner alone
    // sets its place and size.
    layout()->removeWidget(stripWidget());
    m_upperSplitter->addWidget(stripWidget());
    m_upperSplitter->setStretchFactor(0, 3);
    m_upperSplitter->setStretchFactor(1, 1);
    m_mainSplitter->addWidget(m_notesSplitter);
    m_mainSplitter->setStretchFactor(0, 3);
    m_mainSplitter->setStretchFactor(1, 1);
    auto* grid = new QGridLayout(fields);
    m_eventList = new QComboBox(this);
    named(m_eventList, u"eventList", 1358);
    m_typeList = new CMyComboBox(this);
    named(m_typeList, u"typeList", 1355);
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    named(m_scroll, u"scroll", 1104);
    m_scroll->setRange(1, 100);
    m_addButton = new QToolButton(this);
    named(m_addButton, u"addButton", 1363);
    m_addButton->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    m_addButton->setText(QStringLiteral("+"));
    // The text after the last line break of the resource string is the tooltip: of "long
    // text\nshort" it takes "short", and a string without a break is used whole.
    m_addButton->setToolTip(ResString(kStrAddEvent).section(QLatin1Char('\n'), -1));
    m_deleteButton = new QToolButton(this);
    named(m_deleteButton, u"deleteButton", 1364);
    m_deleteButton->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    m_deleteButton->setText(QStringLiteral("-"));
    m_deleteButton->setToolTip(ResString(kStrDeleteEvent).section(QLatin1Char('\n'), -1));
    m_idEdit = new CMyEdit(this);
    named(m_idEdit, u"idEdit", 1105);
    m_idEdit->setReadOnly(true);
    m_idEdit->setMaximumWidth(120);
    m_private = new QCheckBox(ResString(kStrPrivate), this);
    named(m_private, u"private", 1593);

    auto* top = new QHBoxLayout;
    top->addWidget(m_eventList, 3);
    top->addWidget(m_scroll, 1);
    top->addWidget(m_addButton);
    top->addWidget(m_deleteButton);
    top->addWidget(m_idEdit);
    top->addWidget(m_private);
    m_alternate = new QCheckBox(ResString(kStrAlternate), this);
    named(m_alternate, u"alternate", 1885);
    top->addWidget(m_alternate);
    grid->addLayout(top, 0, 0, 1, 4);

    // Each field with the citation button of its item.
    auto cited = [this](QWidget* field, QStringView word, int button) {
        // Puts a field and a new citation button side by side. The button's number is captured by
        // its click handler and is also the key in m_citeButtons, so a number used for a second
        // field would push the first button out of the map.
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(field, 1);
        auto* cite = new CCitationButton(this);
        NameControl(cite, word, button);
        m_citeButtons.insert(button, cite);
        connect(cite, &QAbstractButton::clicked, this, [this, button] { OnCitationButton(button); });
        row->addWidget(cite);
        return row;
    };
    grid->addWidget(EventLabel(kStrEventsType, this), 1, 0);
    BuildLinkButtons();
    QHBoxLayout* typeRow = cited(m_typeList, u"citeEvent", kCiteButtonEvent);
    typeRow->addWidget(m_tagButton);
    typeRow->addWidget(m_researchButton);
    grid->addLayout(typeRow, 1, 1, 1, 3);

    m_dateEdit = new CMyEdit(this);
    named(m_dateEdit, u"dateEdit", 1356);
    m_ageEdit = new CMyEdit(this);
    named(m_ageEdit, u"ageEdit", 1357);
    grid->addWidget(EventLabel(kStrEventsDate, this), 2, 0);
    grid->addLayout(cited(m_dateEdit, u"citeDate", kCiteButtonDate), 2, 1);
    grid->addWidget(EventLabel(kStrEventsAge, this), 2, 2);
    grid->addLayout(cited(m_ageEdit, u"citeAge", kCiteButtonAge), 2, 3);

    m_placeEdit = new CMyEdit(this);
    named(m_placeEdit, u"placeEdit", 1491);
    m_placeEdit->SetLinkType(kEventsPlaceLink);
    m_siteEdit = new CMyEdit(this);
    named(m_siteEdit, u"siteEdit", 1492);
    m_siteLabel = EventLabel(kStrEventsLocalSite, this);
    named(m_siteLabel, u"siteLabel", 1371);
    grid->addWidget(EventLabel(kStrEventsPlace, this), 3, 0);
    grid->addLayout(cited(m_placeEdit, u"citePlace", kCiteButtonPlace), 3, 1);
    grid->addWidget(m_siteLabel, 3, 2);
    grid->addLayout(cited(m_siteEdit, u"citeSite", kCiteButtonSite), 3, 3);

    m_parentsLabel = EventLabel(kStrEventsFather, this);
    m_principalEdit = new CMyEdit(this);
    named(m_principalEdit, u"principalEdit", 1494);
    m_spouseEdit = new CMyEdit(this);
    named(m_spouseEdit, u"spouseEdit", 1496);
    for (CMyEdit* edit : {m_principalEdit, m_spouseEdit}) {
        edit->SetLinkType(kPersonLink);
        edit->SetTypeCode(LinkFlags::kCodeIndividuals);
    }
    grid->addWidget(m_parentsLabel, 4, 0);
    grid->addLayout(cited(m_principalEdit, u"citePrincipal", kCiteButtonPrincipal), 4, 1);
    m_motherLabel = EventLabel(kStrEventsMother, this);
    grid->addWidget(m_motherLabel, 4, 2);
    m_spouseRow = new QHBoxLayout;
    m_spouseRow->setSpacing(2);
    m_spouseRow->addWidget(m_spouseEdit, 1);
    grid->addLayout(m_spouseRow, 4, 3);

    m_secondLabel = new QLabel(this);
    named(m_secondLabel, u"secondLabel", 1495);
    m_coParticipant = new CMyComboBox(this);
    named(m_coParticipant, u"coParticipant", 1027);
    m_coParticipant->SetEditable(true);
    m_otherEdit = new CMyEdit(this);
    named(m_otherEdit, u"otherEdit", 1493);
    m_otherEdit->SetLinkType(kPersonLink);
    m_otherEdit->SetTypeCode(LinkFlags::kCodeIndividuals);
    m_childToggle = new QPushButton(this);
    named(m_childToggle, u"childToggle", 1165);
    m_swapButton = new QPushButton(this);
    named(m_swapButton, u"swapButton", 1579);
    auto* second = new QHBoxLayout;
    second->addWidget(m_otherEdit, 1);
    second->addWidget(m_childToggle);
    second->addWidget(m_swapButton);
    m_secondRow = cited(m_coParticipant, u"citeSecond", kCiteButtonSecond);
    // The chooser and its citation button go in front of m_otherEdit, the toggle and the swap
    // button. ShowParticipants shows the chooser or m_otherEdit as the role asks, so the two share
    // one place on the row.
    second->insertLayout(0, m_secondRow, 1);
    grid->addWidget(m_secondLabel, 5, 0);
    grid->addLayout(second, 5, 1, 1, 3);

    m_detailLabel = EventLabel(kStrEventsDescription, this);
    named(m_detailLabel, u"detailLabel", 1372);
    m_detailEdit = new CMyEdit(this);
    named(m_detailEdit, u"detailEdit", 1598);
    grid->addWidget(m_detailLabel, 6, 0);
    grid->addLayout(cited(m_detailEdit, u"citeDetail", kCiteButtonDetail), 6, 1, 1, 3);

    m_sentence = new CMyRichEditCtrl(this);
    named(m_sentence, u"sentence", 1360);
    m_sentence->setMaximumHeight(60);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setWordWrap(true);
    m_preview->setTextFormat(Qt::PlainText);
    grid->addWidget(EventLabel(kStrSentence, this), 7, 0);
    m_sentenceButton = new QPushButton(QStringLiteral("..."), this);
    NameControl(m_sentenceButton, u"sentenceButton", 1898);
    m_sentenceButton->setMaximumWidth(32);
    m_variantCombo = new CMyComboBox(this);
    named(m_variantCombo, u"variantCombo", 1061);
    auto* sentenceRow = new QGridLayout;
    sentenceRow->addWidget(m_variantCombo, 0, 0);
    sentenceRow->addWidget(m_sentenceButton, 0, 1);
    sentenceRow->addWidget(m_sentence, 1, 0, 1, 2);
    sentenceRow->setColumnStretch(0, 1);
    grid->addLayout(sentenceRow, 7, 1, 1, 3);
    grid->addWidget(m_preview, 8, 1, 1, 3);
    BuildWitnessControls(grid, 9);

    m_generalNote = new CMyRichEditCtrl(this);
    named(m_generalNote, u"generalNote", 1233);
    m_researchNote = new CMyRichEditCtrl(this);
    named(m_researchNote, u"researchNote", 1234);
    const struct
    {
        int label;
        const char16_t* labelWord;
        int labelId;
        CMyRichEditCtrl* note;
    } notes[] = {{kStrEventsGeneralNote, u"generalNoteLabel", 1646, m_generalNote},
        {kStrEventsResearchNote, u"researchNoteLabel", 1647, m_researchNote}};
    for (const auto& note : notes) {
        auto* box = new QWidget(m_notesSplitter);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(named(EventLabel(note.label, box), note.labelWord, note.labelId));
        column->addWidget(note.note, 1);
        m_notesSplitter->addWidget(box);
    }
    grid->setRowStretch(9, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void CEventsPage::ConnectControls()
{
    // activated comes from a choice of the user's, not from filling the list or setting its index
    // in code. FillEventList can therefore select an entry without starting ChooseEventListItem.
    connect(m_eventList, &QComboBox::activated, this, &CEventsPage::ChooseEventListItem);
    connect(m_typeList, &QComboBox::activated, this, &CEventsPage::ChooseType);
    connect(m_addButton, &QToolButton::clicked, this, &CEventsPage::AddItem);
    connect(m_deleteButton, &QToolButton::clicked, this, &CEventsPage::DeleteItem);
    // actionTriggered comes from the user's handling of the bar and not from setValue, so
    // UpdateScrollBar can place the thumb without moving the events set. It is emitted before the
    // bar's value changes, which is why OnScroll reads sliderPosition().
    connect(m_scroll, &QScrollBar::actionTriggered, this, &CEventsPage::OnScroll);
    for (CMyEdit* edit : {m_dateEdit, m_ageEdit, m_detailEdit, m_placeEdit, m_siteEdit})
        connect(edit, &QLineEdit::textEdited, this, &CEventsPage::MarkDirty);
    // An age the user types is entered, not computed.
    connect(m_ageEdit, &QLineEdit::textEdited, this, [this] {
        m_ageComputed = false;
        m_ageEdit->SetAutoTextFont(false);
    });
    connect(m_placeEdit, &CMyEdit::notify, this, [this](int code, int) {
        if (code == kNotifyValueChanged)
            OnPlaceCommitted();
    });
    connect(m_dateEdit, &CMyEdit::notify, this, [this](int code, int) {
        if (code == kNotifyValueChanged)
            ShowComputedAge();
    });
    // A participant field reports a resolved name and a removed one alike; OnParentCommitted tells
    // them apart by whether the field's text is empty.
    for (CMyEdit* edit : {m_principalEdit, m_spouseEdit, m_otherEdit}) {
        connect(edit, &CMyEdit::notify, this, [this, edit](int code, int) {
            if (code == kNotifyValueChanged || code == kNotifyDelete)
                OnParentCommitted(edit);
        });
    }
    connect(m_coParticipant, &QComboBox::activated, this, &CEventsPage::ChooseCoParticipant);
    connect(m_coParticipant, &CMyComboBox::notify, this, [this](int code) {
        if (code == kNotifyValueChanged)
            CommitCoParticipant();
        else if (code == kNotifyOpen)
            OpenCoParticipant();
    });
    connect(m_private, &QCheckBox::clicked, this, &CEventsPage::MarkDirty);
    connect(m_alternate, &QCheckBox::clicked, this, &CEventsPage::ToggleAlternate);
    // textChanged, unlike textEdited, also comes when code sets the text. m_loading keeps a load
    // from making the event look changed.
    for (CMyRichEditCtrl* rich : {m_sentence, m_generalNote, m_researchNote}) {
        connect(rich, &QTextEdit::textChanged, this, [this] {
            if (!m_loading)
                MarkDirty();
        });
    }
    connect(m_sentence, &QTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        OnSentenceEdited();
        UpdatePreview();
    });
    connect(m_variantCombo, &QComboBox::activated, this, &CEventsPage::ChooseVariant);
    connect(m_swapButton, &QPushButton::clicked, this, &CEventsPage::SwapParticipants);
    // StoreParticipants reads m_showChild to decide whether m_otherEdit holds the child. The field
    // must therefore be stored while the old value still stands; turning the flag first would lose
    // a child just entered.
    connect(m_childToggle, &QPushButton::clicked, this, [this] {
        TransferData(true);
        m_showChild = !m_showChild;
        TransferData(false);
    });
}

// Takes the view's sets and opens the page's own helpers beside them: tags and templates for the
// sentence, m_people for names, m_listEvents for reading the event list. The helpers may be moved
// freely, whereas moving m_events would end the pending edit. Without an events set the helpers
// are not made, so code that uses m_people or m_listEvents tests them for null.
void CEventsPage::SetRecordsets(CIndividualsSet* individuals, CEventsSet* events)
{
    m_individuals = individuals;
    m_events = events;
    SetPageRecordset(events);
    DbDatabase* db = events ? events->GetDatabase() : nullptr;
    if (!db)
        return;
    m_tags = std::make_unique<CEventTagsSet>(db);
    m_templates = std::make_unique<CEventTemplatesSet>(db);
    m_people = std::make_unique<CIndividualsSet>(db);
    m_listEvents = std::make_unique<CEventsSet>(db);
    m_tags->OpenChecked();
    m_templates->OpenChecked();
    m_people->OpenChecked();
    CTamrixDoc* doc = m_view->database();
    for (CMyEdit* edit : {m_placeEdit, m_siteEdit, m_principalEdit, m_spouseEdit, m_otherEdit})
        edit->SetDocument(doc);
    FillTypeList();
}

// ---- State --------------------------------------------------------------------

int CEventsPage::OwnerId() const
{
    // 0 means that there is no view or that it has loaded no individual's events. The page then
    // disables its controls and exchanges no data.
    return m_view ? m_view->loadedEventsId() : 0;
}

bool CEventsPage::IsNewPending() const
{
    return m_events && m_events->IsOpen() && m_events->GetEditMode() == dbEditAdd;
}

int CEventsPage::GetSelectedEventID() const
{
    // A new event has no id yet and a set past either end has no current record, so these cases
    // answer 0 before m_ID is read. Callers use a result above 0 as the test for a saved event.
    if (!m_events || !m_events->IsOpen() || IsNewPending() || m_events->IsEOF() || m_events->IsBOF())
        return 0;
    return m_events->m_ID;
}

bool CEventsPage::HasPendingInput() const
{
    return IsNewPending() && m_dirty;
}

// The pointer goes into the list of the lookup cache, so fetch it anew rather than keep it. It is
// null while no type is chosen (m_entry is -1) or when the cached list has become shorter than the
// index.
const CEventTagEntry* CEventsPage::CurrentEntry() const
{
    const QList<CEventTagEntry>& entries = m_view->database()->Lookups().GetEventTagCache(false).entries;
    return m_entry >= 0 && m_entry < entries.size() ? &entries[m_entry] : nullptr;
}

EventRole CEventsPage::CurrentRole() const
{
    const CEventTagEntry* entry = CurrentEntry();
    return entry ? EventRole{entry->secondary, entry->reverse} : EventRole{};
}

// Finds the cache entry of the current event as its owner sees it, since the same tag can have an
// entry for either side. It gives -1 for an event without a tag or without a matching role.
int CEventsPage::ResolveEntry() const
{
    int entry = -1;
    if (!m_events || m_events->m_Tag.isEmpty()
        || !m_view->database()->Lookups().ResolveEventRole(OwnerId(), *m_events, &entry))
        return -1;
    return entry;
}

void CEventsPage::MarkDirty()
{
    // Has no effect during a load, so code that finds a real change while m_loading is set has to
    // set m_dirty itself.
    if (!m_loading)
        m_dirty = true;
}

// ---- Loading ----------------------------------------------------------------------

bool CEventsPage::OnSetActive()
{
    // Back on the page for the same person, the page shows the event it
    // showed him, while it is still one the page moves through; a person
    // new to the page starts on his first (the focused source's first)
    // event, whatever other pages left the events set on.
    const int wanted = OwnerId() == m_ownerLoaded && IsInSelection(m_shownEvent) ? m_shownEvent : 0;
    // The wanted event is worked out before the base is called, because a load replaces
    // m_shownEvent with the event the set then stands on.
    CMyPage::OnSetActive();
    // SelectSubItem returns false when the event shown until now could not be saved as well as
    // when the wanted one is not found; the page is then loaded from where the set stands.
    if (wanted > 0 && GetSelectedEventID() != wanted && !SelectSubItem(wanted))
        LoadRecord();
    return true;
}

// m_shownEvent is taken after the base has loaded, when the set stands on its final event; for a
// new event it becomes 0. The scroll bar comes last because it finds its position by counting
// entries in the filled event list.
void CEventsPage::LoadRecord()
{
    CMyPage::LoadRecord();
    m_shownEvent = GetSelectedEventID();
    UpdateScrollBar();
}

// Brings the set and the page's state to the event to show, before DoDataExchange fills the
// controls. A readable event ends in edit mode with its type entry and notes loaded; an owner
// without events ends in add mode with a birth; an owner of 0 ends with disabled controls. What
// was remembered of the event shown before, such as its saved sentence, is dropped first so that
// it cannot reach the next one.
void CEventsPage::LoadFields()
{
    m_dirty = false;
    m_changeType = false;
    m_generalText.clear();
    m_researchText.clear();
    m_noteOwner = 0;
    m_savedSentence.clear();
    m_savedType.clear();
    const int owner = OwnerId();
    const bool enabled = m_events && m_events->IsOpen() && owner > 0;
    // The page's direct children are switched together here; ShowTypeList and UpdateScrollBar
    // later narrow this for the type list and the two buttons, so they have to run after it.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
    if (!enabled) {
        m_ownerLoaded = 0;
        return;
    }
    // The event types may have been edited since the last load: the type
    // list follows the document's cache.
    FillTypeList();
    m_eventCount = int(m_events->GetRecordCount());
    if (SourceFocus().Mode() != 0) {
        // While a source is in focus the page moves through its events only.
        m_eventCount = 0;
        for (const int id : EventIds()) {
            if (IsInSelection(id))
                ++m_eventCount;
        }
    }
    // Must be compared before m_ownerLoaded is overwritten on the next line. The answer decides
    // below whether a new event is kept, and whether the set goes to the owner's first event.
    const bool sameOwner = owner == m_ownerLoaded;
    m_ownerLoaded = owner;
    if (!sameOwner) {
        // Names typed into the participant fields are looked up with a
        // question that names the owner.
        const QString name = DisplayName(owner);
        m_otherEdit->SetResolvePrompt(FormatMessage(ResString(kStrOtherPrompt), name));
        m_principalEdit->SetResolvePrompt(FormatMessage(ResString(kStrParentPrompt), name));
        m_spouseEdit->SetResolvePrompt(FormatMessage(ResString(kStrParentPrompt), name));
    }
    if (IsNewPending() && sameOwner) {
        // A new event keeps what it holds while the page reloads it.
        FillEventList();
        return;
    }
    // An edit still open belongs to the event shown before. It is given up here, since saving is
    // the business of SaveRecord before a load.
    if (m_events->GetEditMode() != dbEditNone)
        m_events->CancelUpdate();
    // For a new owner the set goes to the first event of the selection. For the same owner it
    // stays where the caller put it, which is how SelectSubItem and OnScroll choose the event to
    // show.
    if (!sameOwner) {
        m_showChild = true;
        try {
            if (m_eventCount > 0) {
                m_events->MoveFirst();
                while (!m_events->IsEOF() && !IsInSelection(m_events->m_ID))
                    m_events->MoveNext();
            }
        } catch (const DbException&) {
            // No event of the selection readable: the page shows none.
        }
    }
    // Also reached when the search above ran off the end, so the code below can rely on a current
    // record.
    if (m_eventCount == 0 || m_events->IsEOF() || m_events->IsBOF()) {
        // Nobody's life starts without a birth: a person without events
        // is offered one.
        const int birth = m_view->database()->Lookups().GetEventTagCache(false).Find(QStringLiteral("BIRT"));
        StartNewEvent(QStringLiteral("BIRT"), birth);
        FillEventList();
        return;
    }
    // The edit is opened on loading, not at the first keystroke, because the controls' values are
    // written straight into the set's fields. After an error the edit mode stays at none and
    // DoDataExchange does nothing.
    try {
        if (m_events->CanUpdate())
            m_events->Edit();
    } catch (const DbException& error) {
        ErrorBox("%s", error.GetDescription());
        return;
    }
    // The entry is resolved while the set stands on the event. FillEventList comes last, as it
    // selects the current event's id and settles whether the type list may be used.
    m_entry = ResolveEntry();
    m_noteOwner = m_events->m_ID;
    LoadNotes();
    FillEventList();
}

// Reads the event's general note ("G") and research note ("R") into memory, from where
// DoDataExchange shows them. The texts are emptied first, so a new event, with m_noteOwner 0, does
// not inherit the notes of the one before.
void CEventsPage::LoadNotes()
{
    m_generalText.clear();
    m_researchText.clear();
    if (m_noteOwner <= 0)
        return;
    CNotesSet notes(m_events->GetDatabase());
    notes.GetNoteText(QStringLiteral("E"), m_noteOwner, QStringLiteral("G"), m_generalText);
    notes.GetNoteText(QStringLiteral("E"), m_noteOwner, QStringLiteral("R"), m_researchText);
}

// Puts the set in add mode with the given tag and entry, which may be empty and -1 until a type is
// chosen. A pending edit is dropped unsaved, so a caller that wants it kept must save first.
// Primary and spouse start at -1 and the third person at 0, values DisplayName shows as empty
// text.
void CEventsPage::StartNewEvent(const QString& tag, int entry)
{
    if (m_events->GetEditMode() != dbEditNone)
        m_events->CancelUpdate();
    m_events->AddNew();
    m_events->m_Tag = tag;
    m_events->m_Primary = -1;
    m_events->m_Spouse = -1;
    m_events->m_Other = 0;
    m_entry = entry;
    m_noteOwner = 0;
    m_generalText.clear();
    m_researchText.clear();
}

// Rebuilds the event combo and, on the way, the counts per type that the type list and ChooseType
// rely on. It ends by selecting the shown event. Callers also use it to put the combo back when a
// choice could not be carried out.
void CEventsPage::FillEventList()
{
    CTamrixDoc* doc = m_view->database();
    // The list is read from a set of its own: moving the page's set would
    // end the pending edit of the shown event.
    QList<EventListRow> rows;
    if (m_listEvents && OwnerId() > 0) {
        m_listEvents->OpenIndividualEvents(OwnerId(), 1, -1, -1);
        rows = ReadEventListRows(*m_listEvents, doc->Lookups(), OwnerId(),
            [this](int eventId) { return IsInSelection(eventId); });
    }
    // The counts must be complete before MarkRecordedUniqueTypes reads them. A row whose type has
    // no entry in the cache (-1) is not counted.
    m_entryCounts.clear();
    for (const EventListRow& row : rows) {
        if (row.entry >= 0)
            ++m_entryCounts[row.entry];
    }
    MarkRecordedUniqueTypes();
    const EventChoiceList list = BuildEventChoiceList(rows, doc->Lookups().GetEventTagCache(false).entries, true,
        GetOptionsDoc().Editing == 1, GetSelectedEventID());
    const QSignalBlocker block(m_eventList);
    m_eventList->clear();
    const CLogFontEx& markLook = GetOptionsDoc().MarkFont;
    for (const EventChoiceItem& item : list.items) {
        // Data of 1 or more is an event's id. Smaller values stand for actions, such as starting a
        // new event or changing the type, and ChooseEventListItem tells them apart by this.
        m_eventList->addItem(item.text, item.data);
        // A marked event is drawn as marked records are.
        if (item.data >= 1 && doc->SetRecordMark(item.data, kTypeEvent, CRecordsetOwner::kMarkQuery) != 0) {
            const int at = m_eventList->count() - 1;
            m_eventList->setItemData(at, MakePointFont(markLook), Qt::FontRole);
            m_eventList->setItemData(at, ToQColor(markLook.colour), Qt::ForegroundRole);
        }
    }
    if (list.selected >= 0) {
        m_eventList->setCurrentIndex(list.selected);
    } else {
        // A new event shows as the new-event entry.
        m_eventList->setCurrentIndex(m_eventList->findData(kChoiceNewEvent));
    }
    ShowTypeList(IsNewPending());
}

// An item carries its index in the cached list as data, because hidden types make the two
// numberings differ: with entry 1 hidden, the item at position 1 carries 2. Translate through
// GetItemData instead of using the combo's position as an entry.
void CEventsPage::FillTypeList()
{
    const QSignalBlocker block(m_typeList);
    m_typeList->ResetContent();
    const QList<CEventTagEntry>& entries = m_view->database()->Lookups().GetEventTagCache(false).entries;
    for (int index = 0; index < entries.size(); ++index) {
        if (entries[index].flags & kEventsHiddenTag)
            continue;
        const int at = m_typeList->AddString(entries[index].name);
        m_typeList->SetItemData(at, index);
    }
}

void CEventsPage::MarkRecordedUniqueTypes()
{
    // A type that happens once in a life says so when the owner has it.
    const QList<CEventTagEntry>& entries = m_view->database()->Lookups().GetEventTagCache(false).entries;
    const QSignalBlocker block(m_typeList);
    for (int at = 0; at < m_typeList->count(); ++at) {
        const int entry = int(m_typeList->GetItemData(at));
        if (entry < 0 || entry >= entries.size())
            continue;
        // The text is built anew from the type's name, so a remark added for one owner disappears
        // for the next and is not appended twice.
        QString text = entries[entry].name;
        if (entries[entry].unique && m_entryCounts.value(entry) > 0)
            text += QStringLiteral("  (") + ResString(kStrAlreadyRecorded) + QLatin1Char(')');
        if (m_typeList->itemText(at) != text)
            m_typeList->setItemText(at, text);
    }
}

void CEventsPage::ShowTypeList(bool editable)
{
    // The type of a saved event changes only through the change-type entry.
    m_typeList->setEnabled(editable || m_changeType);
}

// Sets the bar's range, thumb and buttons from the filled event list. With three saved events the
// range is 1 to 3, and the second event listed puts the thumb at 2; with a new event besides, the
// range is 1 to 4 and the thumb stands at 4.
void CEventsPage::UpdateScrollBar()
{
    const QSignalBlocker block(m_scroll);
    // A range needs at least one position, even for a person without events.
    const int count = qMax(1, m_eventCount + (IsNewPending() ? 1 : 0));
    m_scroll->setRange(1, count);
    m_scroll->setPageStep(1);
    int position = count;
    if (const int shown = GetSelectedEventID(); shown > 0) {
        position = 0;
        for (int at = 0; at < m_eventList->count(); ++at) {
            const int data = m_eventList->itemData(at).toInt();
            // Entries that stand for actions carry data below 1 and do not move the position on.
            if (data >= 1)
                ++position;
            if (data == shown)
                break;
        }
    }
    m_scroll->setValue(position);
    m_scroll->setVisible(m_eventCount >= 2);
    const bool saved = GetSelectedEventID() > 0;
    // A new event can be given up with the delete button as well. Adding needs a saved event to be
    // shown, so the add button is off while a new one is pending.
    m_deleteButton->setEnabled(saved || IsNewPending());
    m_addButton->setEnabled(saved && GetOptionsDoc().Editing != 1);
}

// Moves the set as the bar was used and then loads the event it reached. Stepping past either end
// comes back to the last or first record.
void CEventsPage::OnScroll(int action)
{
    // SaveRecord stands last in the condition: nothing is saved when there is nowhere to go, and a
    // refused save leaves the set on its event with what was typed.
    if (!m_events || m_eventCount == 0 || action == QAbstractSlider::SliderNoAction || !SaveRecord())
        return;
    try {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
        case QAbstractSlider::SliderPageStepAdd:
            m_events->MoveNext();
            if (m_events->IsEOF())
                m_events->MoveLast();
            break;
        case QAbstractSlider::SliderSingleStepSub:
        case QAbstractSlider::SliderPageStepSub:
            m_events->MovePrev();
            if (m_events->IsBOF())
                m_events->MoveFirst();
            break;
        case QAbstractSlider::SliderToMinimum: m_events->MoveFirst(); break;
        case QAbstractSlider::SliderToMaximum: m_events->MoveLast(); break;
        default:
            // Dragging ends here. The position is brought into 1 to m_eventCount before it is
            // used, as the bar may have one place more for a new event.
            MoveToNthShown(qBound(1, m_scroll->sliderPosition(), m_eventCount));
            break;
        }
        // Events outside the source's selection are passed over.
        const bool forward = action != QAbstractSlider::SliderSingleStepSub && action != QAbstractSlider::SliderPageStepSub
            && action != QAbstractSlider::SliderToMaximum;
        // With events 1 to 5 and 2 and 4 in the selection, a step on from 2 reaches 3 and goes on
        // to 4. A jump to the maximum starts at 5 and walks back to 4, which is why that action
        // does not count as forward.
        while (!m_events->IsEOF() && !m_events->IsBOF() && !IsInSelection(m_events->m_ID))
            forward ? m_events->MoveNext() : m_events->MovePrev();
        if (m_events->IsEOF())
            m_events->MoveLast();
        else if (m_events->IsBOF())
            m_events->MoveFirst();
    } catch (const DbException&) {
        // The set keeps the event it stood on, which the page shows again.
    }
    LoadRecord();
}

// Walks from the first event and stops at the position-th one of the selection. With only the
// second and fourth event selected, position 2 stops at the fourth. If there are fewer than that,
// the set ends on its last record.
void CEventsPage::MoveToNthShown(int position)
{
    // The thumb counts only the events the page moves through.
    int seen = 0;
    for (m_events->MoveFirst(); !m_events->IsEOF(); m_events->MoveNext()) {
        // The order of the two tests matters: an event outside the selection must not raise seen.
        if (IsInSelection(m_events->m_ID) && ++seen == position)
            return;
    }
    m_events->MoveLast();
}

CSourceFocus& CEventsPage::SourceFocus() const
{
    return m_view->database()->SourceFocus();
}

bool CEventsPage::IsInSelection(int eventId) const
{
    return SourceFocus().Contains(eventId, kTypeEvent);
}

// A query of its own leaves the page's set where it stands. An event is listed once even when the
// owner fills more than one of its three person columns, because the conditions are joined by OR
// on a single table.
QList<int> CEventsPage::EventIds() const
{
    QList<int> ids;
    for (const QVariantList& row : m_events->GetDatabase()->Query(
             QStringLiteral("SELECT [ID] FROM [Events] WHERE [Primary] = ?1 OR [Spouse] = ?1 OR [Other] = ?1"), {OwnerId()}))
        ids << row.value(0).toInt();
    return ids;
}

// ---- The data exchange ---------------------------------------------------------

QString CEventsPage::DisplayName(int id)
{
    // Moves m_people to the person, so nobody may count on that set's position across a call.
    if (id > 0 && m_people && m_people->FindByID(id))
        return m_people->FormatDisplayName(0, 1, QString());
    // A person who cannot be found and a placeholder below -1 show the word for unknown with the
    // number, such as -5, behind it. 0 and -1 mean nobody and give an empty text.
    if (id > 0 || id < -1)
        return ResString(kStrUnknown) + QStringLiteral(" %1").arg(id);
    return QString();
}

// Shows the event in the controls or collects the controls into the event's edit buffer; neither
// writes to the database. Both directions need an open edit and an owner, and do nothing
// otherwise. The role taken at the start follows m_entry, so whoever changes the entry has to
// store the fields under the old role first, as ChooseType does.
void CEventsPage::DoDataExchange(CDataExchange& dx)
{
    if (!m_events || !m_events->IsOpen() || m_events->GetEditMode() == dbEditNone || OwnerId() <= 0)
        return;
    CEventsSet& event = *m_events;
    const EventRole role = CurrentRole();
    const int owner = OwnerId();
    // The owner's place among the three participants decides whose age the page shows and stores:
    // the primary's, the spouse's or the third person's.
    const int ageItem = OwnerAgeItem({event.m_Primary, event.m_Spouse, event.m_Other}, owner);
    if (!dx.m_bSaveAndValidate) {
        const QSignalBlocker blockTypes(m_typeList);
        m_loading = true;
        // Looks for the item that carries m_entry. A hidden type, or none chosen, is not found,
        // and -1 leaves the combo without a selection.
        int typeIndex = -1;
        for (int at = 0; at < m_typeList->count() && typeIndex < 0; ++at) {
            if (m_typeList->GetItemData(at) == m_entry)
                typeIndex = at;
        }
        m_typeList->setCurrentIndex(typeIndex);
        m_idEdit->SetText(IsNewPending() ? ResString(kStrNewRecordNumber) : QString::number(event.m_ID));
        m_idEdit->SetRecordState(!IsNewPending()
            && m_view->database()->SetRecordMark(event.m_ID, kTypeEvent, CRecordsetOwner::kMarkQuery) != 0);
        m_private->setChecked(event.GetFlags() & kPrivateFlag);
        // A private event stands out.
        m_idEdit->SetHighlight(m_private->isChecked());
        LoadAlternate();
        m_dateEdit->SetText(FormatDate(LongOrZero(event.m_SortDate), event.m_Date));
        QString age;
        const int birth = m_individuals && !m_individuals->IsEOF() ? LongOrZero(m_individuals->m_FromDate) : 0;
        const int ageState = event.GetAgeText(ageItem, age, birth);
        m_ageEdit->SetText(age);
        m_ageEdit->setReadOnly(ageState & kAgeBirthOther);
        // An age worked out from the birth and the event's date looks so
        // until the user gives one; a stored age brought up to date is a
        // change to save.
        m_ageComputed = ageState & kAgeComputed;
        m_ageEdit->SetAutoTextFont(m_ageComputed);
        // Set directly, because MarkDirty does nothing while m_loading is on.
        if (ageState & kAgeChanged)
            m_dirty = true;
        m_detailEdit->SetText(event.m_Text);
        // A local site stored as the event's place shows in the site field,
        // its place above it in the place field.
        const EventPlaceParts parts = SplitEventPlace(*event.GetDatabase(), LongOrZero(event.m_Place));
        // The site's id and the text shown for it are remembered together. When the fields are
        // stored, an unchanged text then keeps the id without a new lookup.
        m_siteId = parts.site;
        m_siteShown = parts.site > 0 ? parts.siteText : event.m_PlaceModifier;
        m_placeEdit->SetLinkedRecord(parts.place);
        m_placeEdit->setCursorPosition(0); // a long place shows its beginning
        m_siteEdit->SetText(m_siteShown);
        const CEventTagEntry* entry = CurrentEntry();
        // Must come before DetailLabel, which reads the m_templateChoice that FillVariants sets.
        m_sentence->SetText(FillVariants(), 0);
        m_detailLabel->setText(DetailLabel() + QLatin1Char(':'));
        m_siteLabel->setText((entry && !entry->local.isEmpty() ? entry->local : ResString(kStrEventsLocalSite, kResCapital))
            + QLatin1Char(':'));
        ShowParticipants();
        ShowAlternateValues();
        m_generalNote->SetText(m_generalText, 0);
        m_researchNote->SetText(m_researchText, 0);
        // The texts that signal their changes are set by now. From here on a change counts as the
        // user's again, so fill such a control above this line.
        m_loading = false;
        UpdatePreview();
        LoadWitnesses();
        SetCitationButtons();
        ShowResearchStatus();
        return;
    }

    // Without an entry the stored tag is left as it is, so an event whose type the cache does not
    // know is not robbed of its tag.
    if (const CEventTagEntry* entry = CurrentEntry())
        event.m_Tag = TagOfEntry(*entry);
    // The sentence is stored only when it says something the type does not.
    const QString sentence = m_sentence->toPlainText().trimmed().isEmpty() ? QString() : m_sentence->toPlainText();
    const QString stored = StoredEventSentence(*m_tags, *m_templates, event.m_Tag, event.m_Type, role.reverse, sentence);
    // An event has a sentence for either side. The owner's role picks the one this page edits, and
    // the other side's is left alone.
    QString& target = role.reverse ? event.m_Reverse : event.m_Sentence;
    if (target != stored)
        target = stored;
    // Place and local site: a site-level name is the event's place; a typed
    // name of another level goes into the place field; any other text is
    // the site's wording.
    QString siteText = m_siteEdit->text().trimmed();
    // Three outcomes: the text shown on loading keeps the remembered site; another text found as a
    // site gives that site's id; a text found as a place of another level moves to the place field
    // and empties this one. What remains without an id is stored below as wording.
    int site = 0;
    if (!siteText.isEmpty() && m_siteId > 0 && siteText == m_siteShown) {
        site = m_siteId;
    } else if (!siteText.isEmpty()) {
        const TypedSite typed = ResolveTypedSite(*event.GetDatabase(), siteText);
        site = typed.site;
        if (typed.place > 0) {
            m_placeEdit->SetLinkedRecord(typed.place);
            m_siteEdit->SetText(QString());
            siteText.clear();
        }
    }
    m_siteId = site;
    m_siteShown = siteText;
    // The emptiness of the text decides, so a field the user has cleared gives 0 whatever record
    // it was linked to.
    const int place = m_placeEdit->text().trimmed().isEmpty() ? 0 : m_placeEdit->GetLinkedRecord();
    // A site takes the single place column for itself. With site 12 and place 5 in the two fields,
    // 12 is stored, and on the next load SplitEventPlace gives both parts back from it.
    const int storedPlace = site > 0 ? site : place;
    if (LongOrZero(event.m_Place) != storedPlace)
        event.m_Place = storedPlace;
    // A detail typed before the place in the place field is the site's
    // wording when the site field has none.
    const QString modifier = site > 0 ? QString() : !siteText.isEmpty() ? siteText : m_placeEdit->GetDetailText();
    // With a site stored the modifier is emptied, because the site field then gets its text from
    // the site's own record.
    if (event.m_PlaceModifier != modifier)
        event.m_PlaceModifier = modifier;
    // Exchanges the private bit and keeps the others: flags of 0x09 become 0x01 when the box is
    // cleared and return to 0x09 when it is set.
    const int flags = (event.GetFlags() & ~kPrivateFlag) | (m_private->isChecked() ? kPrivateFlag : 0);
    if (flags != event.GetFlags())
        event.m_Flags = flags;
    const QString detail = m_detailEdit->text().trimmed();
    if (event.m_Text != detail)
        event.m_Text = detail;
    StoreParticipants();
    // A date that does not parse keeps the user in the date field.
    const QString dateText = m_dateEdit->text().trimmed();
    if (dateText != FormatDate(LongOrZero(event.m_SortDate), event.m_Date)) {
        // A changed date is committed as the user leaves the field: the date
        // library says what is wrong with it.
        if (!event.SetDateText(dateText, false)) {
            // The exchange ends here, so the age and the notes below are not collected this time.
            // The fields above already stand in the edit buffer, but SaveRecord goes no further
            // after a failed exchange.
            dx.Fail(m_dateEdit);
            return;
        }
    }
    const QString age = m_ageEdit->text().trimmed();
    // A cited age is the user's, not a computed one.
    if (!age.isEmpty() && m_ageComputed && GetSelectedEventID() > 0 && event.GetItemSurety(ageItem, 0) > 0)
        m_ageComputed = false;
    const bool storedComputed = event.GetFlags() & AgeComputedFlag(ageItem);
    QString storedAge;
    event.GetAgeText(ageItem, storedAge, 0);
    // The second condition catches an age retyped with the same text. If "25" was stored as
    // computed and the user types "25", the texts agree but the flag does not, and the age has to
    // be stored as entered. An empty age has no such difference to store.
    if (!m_ageEdit->isReadOnly() && (age != storedAge || (!age.isEmpty() && storedComputed != m_ageComputed))) {
        m_ageComputed = event.SetAgeText(ageItem, age, m_ageComputed);
        m_ageEdit->SetAutoTextFont(m_ageComputed);
    }
    m_generalNote->GetAllRichText(m_generalText, 0);
    m_researchNote->GetAllRichText(m_researchText, 0);
    // A rich text without words can still hold formatting, so the plain text decides whether there
    // is a note.
    if (m_generalNote->toPlainText().trimmed().isEmpty())
        m_generalText.clear();
    if (m_researchNote->toPlainText().trimmed().isEmpty())
        m_researchText.clear();
}

// Brings the age up to date as soon as a new date is committed, without waiting for a save. The
// date goes into the edit buffer first, because GetAgeText works from the event and not from the
// date field. Nothing happens while the field is read-only or holds an age the user entered.
void CEventsPage::ShowComputedAge()
{
    if (m_loading || !m_events || m_events->GetEditMode() == dbEditNone || m_ageEdit->isReadOnly())
        return;
    if (!m_ageComputed && !m_ageEdit->text().trimmed().isEmpty())
        return; // the user's own age stays as typed
    CEventsSet& event = *m_events;
    const QString dateText = m_dateEdit->text().trimmed();
    // A date that does not parse is told of as the page is left.
    if (dateText != FormatDate(LongOrZero(event.m_SortDate), event.m_Date) && !event.SetDateText(dateText, true))
        return;
    const int ageItem = OwnerAgeItem({event.m_Primary, event.m_Spouse, event.m_Other}, OwnerId());
    const int birth = m_individuals && !m_individuals->IsEOF() ? LongOrZero(m_individuals->m_FromDate) : 0;
    QString age;
    const int ageState = event.GetAgeText(ageItem, age, birth);
    m_ageEdit->SetText(age);
    m_ageComputed = ageState & kAgeComputed;
    m_ageEdit->SetAutoTextFont(m_ageComputed);
    if (ageState & kAgeChanged)
        MarkDirty();
}

// Shows the participant controls the role needs and hides the rest. A child's own event has the
// two parent fields; a parent's event of a child has the child or, after the toggle, the other
// parent; a pair has the chooser; code 3 has m_otherEdit. StoreParticipants reads the controls
// back by the same cases, so change the two together.
void CEventsPage::ShowParticipants()
{
    CEventsSet& event = *m_events;
    const EventRole role = CurrentRole();
    const int owner = OwnerId();
    const CEventTagEntry* entry = CurrentEntry();
    const bool childForward = role.secondary == kSecondaryChild && !role.reverse;
    const bool childReverse = role.secondary == kSecondaryChild && role.reverse;
    // The parents of a child's own event.
    m_parentsLabel->setVisible(childForward);
    m_principalEdit->setVisible(childForward);
    m_spouseEdit->setVisible(childForward);
    m_motherLabel->setVisible(childForward);
    if (childForward) {
        // A placeholder below -1 is shown by its text with link 0. StoreParticipants takes a
        // parent's link of 0 beside a text as nothing to store, which keeps the placeholder.
        m_principalEdit->SetLinkedRecord(event.m_Primary > 0 ? event.m_Primary : 0,
            event.m_Primary < -1 ? DisplayName(event.m_Primary) : QString());
        m_spouseEdit->SetLinkedRecord(event.m_Spouse > 0 ? event.m_Spouse : 0,
            event.m_Spouse < -1 ? DisplayName(event.m_Spouse) : QString());
    }
    // The second participant: the co-participant of a pair, the child of a
    // parent's event, the second individual of code 3.
    const int coParticipant = event.m_Spouse == owner ? event.m_Primary : event.m_Spouse;
    const bool namesOrContacts = role.secondary == kSecondaryName || role.secondary == kSecondaryTypedName
        || role.secondary == kSecondaryContact;
    // For the principal role the chooser appears when somebody is recorded beside the owner. With
    // owner 7, primary 3 and spouse 7, the co-participant is 3; with the two exchanged it is 3 as
    // well.
    const bool showChooser = (role.secondary == kSecondaryPrincipal && coParticipant > 0)
        || role.secondary == kSecondaryPair || (childReverse && !m_showChild) || namesOrContacts;
    const bool showOther = role.secondary == kSecondaryOther || (childReverse && m_showChild);
    m_coParticipant->setVisible(showChooser);
    m_otherEdit->setVisible(showOther);
    m_childToggle->setVisible(childReverse);
    m_childToggle->setText(ResString(m_showChild ? kStrParentToggle : kStrEventsChild));
    // Only the individuals of a directional pair or of code 3 trade places.
    const bool swappable = entry && entry->directional && role.secondary != kSecondaryChild
        && (role.secondary == kSecondaryPair || role.secondary == kSecondaryOther);
    m_swapButton->setVisible(swappable);
    if (swappable)
        m_swapButton->setText(SwapButtonText(role.reverse));
    QString label = entry ? entry->secondaryLabel : QString();
    if (childReverse)
        label = ResString(m_showChild ? kStrEventsChild : kStrOtherParent) + QLatin1Char(':');
    else if ((label.isEmpty() || label == QStringLiteral(":")) && !namesOrContacts)
        label = ResString(kStrEventsSpouse) + QLatin1Char(':');
    m_secondLabel->setText(label);
    m_secondLabel->setVisible(showChooser || showOther);
    // The link type and menu texts depend on whether the chooser offers names or people, and are
    // set again just when that changes.
    const bool names = role.secondary == kSecondaryName || role.secondary == kSecondaryTypedName;
    if (const unsigned link = names ? kNameChooserLink : kChooserLink; m_coParticipant->GetLinkType() != link) {
        m_coParticipant->SetLinkType(link);
        const QString open = ResString(names ? kStrOpenName : kStrOpenIndividual);
        m_coParticipant->SetMenuTexts(open, names ? open : ResString(kStrChooseIndividual), ResString(kStrMarkIndividual));
    }
    if (role.secondary == kSecondaryContact)
        FillCoParticipants(event.m_ContactRef);
    else if (namesOrContacts)
        FillCoParticipants(event.m_NameVar);
    else if (showChooser)
        FillCoParticipants(coParticipant);
    if (showOther) {
        // For a child's event m_Other is the child. For code 3 the field shows whoever of primary
        // and third person is not the owner: with primary 3, other 7 and owner 7 it shows 3.
        const int second = childReverse ? event.m_Other : (event.m_Other == owner ? event.m_Primary : event.m_Other);
        m_otherEdit->SetLinkedRecord(second > 0 ? second : 0);
    }
}

// Fills the chooser for the given participant. For current 12 and partners 12 and 15 it lists the
// entry for nobody, 12 and 15, with 12 selected. Without a participant the list holds the partners
// alone and nothing is selected.
void CEventsPage::FillCoParticipants(int current)
{
    const QSignalBlocker block(m_coParticipant);
    m_coParticipant->ResetContent();
    if (const int secondary = CurrentRole().secondary;
        secondary == kSecondaryName || secondary == kSecondaryTypedName || secondary == kSecondaryContact) {
        FillNamesAndContacts(secondary, current);
        return;
    }
    QList<int> listed;
    // Skips 0 and -1, which stand for nobody, and an id already listed; the current participant is
    // usually one of the partners too.
    auto add = [&](int id) {
        if (!(id > 0 || id < -1) || listed.contains(id))
            return;
        listed.append(id);
        const int at = m_coParticipant->AddString(DisplayName(id));
        m_coParticipant->SetItemData(at, id);
    };
    if (current > 0 || current < -1) {
        const int at = m_coParticipant->AddString(QStringLiteral("(") + ResString(kStrEventsNone) + QLatin1Char(')'));
        m_coParticipant->SetItemData(at, -1);
    }
    add(current);
    // The partners of the owner's families are offered.
    DbDatabase* db = m_events->GetDatabase();
    CSpousetoFamSet spouses(db);
    QList<SpouseFamilyEntry> families;
    if (spouses.OpenChecked())
        spouses.GetFamiliesOfSpouse(OwnerId(), families, false);
    for (const SpouseFamilyEntry& entry : families)
        add(entry.partner);
    // The entry for nobody was put in first, so the current participant stands at index 1.
    m_coParticipant->SetCurSel(current > 0 || current < -1 ? 1 : -1);
    if (current == 0 || current == -1)
        m_coParticipant->setEditText(QString());
}

// Writes the participants shown in edit fields, names and contacts into the event. A person picked
// in the chooser is not read here: ChooseCoParticipant and CommitCoParticipant write that slot
// themselves, and a change to the chooser that bypasses them would be lost.
void CEventsPage::StoreParticipants()
{
    CEventsSet& event = *m_events;
    const EventRole role = CurrentRole();
    const int owner = OwnerId();
    if (role.secondary == kSecondaryName || role.secondary == kSecondaryTypedName
        || role.secondary == kSecondaryContact) {
        StoreNameOrContact(role.secondary);
        return;
    }
    if (role.secondary == kSecondaryChild && !role.reverse) {
        // An empty field means nobody (-1). A text without a linked record gives 0, which the
        // tests below pass over, so the stored value stays.
        const int father = m_principalEdit->text().isEmpty() ? -1 : m_principalEdit->GetLinkedRecord();
        const int mother = m_spouseEdit->text().isEmpty() ? -1 : m_spouseEdit->GetLinkedRecord();
        // A placeholder shown by its text stays as it is.
        if (father != 0 && event.m_Primary != father && !(father == -1 && event.m_Primary == 0))
            event.m_Primary = father;
        // -1 against a stored 0 is not a change either, as both stand for nobody.
        if (mother != 0 && event.m_Spouse != mother && !(mother == -1 && event.m_Spouse == 0))
            event.m_Spouse = mother;
        return;
    }
    // A child's own event has returned above, so the child role here is the parent's view, and the
    // field holds the child only while m_showChild is set.
    if (role.secondary == kSecondaryOther || (role.secondary == kSecondaryChild && m_showChild)) {
        const int second = m_otherEdit->text().isEmpty() ? 0 : m_otherEdit->GetLinkedRecord();
        if (role.secondary == kSecondaryChild) {
            if (event.m_Other != second)
                event.m_Other = second;
        } else if (event.m_Other == owner) {
            // The owner himself is the third person, so the field showed the primary and is stored
            // back there. Writing m_Other instead would remove the owner from his event.
            if (event.m_Primary != second)
                event.m_Primary = second;
        } else if (event.m_Other != second) {
            event.m_Other = second;
        }
    }
}

void CEventsPage::UpdatePreview()
{
    if (!m_events || m_events->GetEditMode() == dbEditNone) {
        m_preview->clear();
        return;
    }
    // Works from the text in the sentence field, so the preview follows typing before anything is
    // stored.
    m_preview->setText(PlainSentencePreview(m_sentence->toPlainText(), OwnerId(), m_events));
}

// ---- The sentence variant ---------------------------------------------------------

QString CEventsPage::FillVariants()
{
    // Fills the combo of sentence variants and returns the sentence to show. The choice is -1
    // until the fill succeeds, so an event without a known tag has no variant selected and an
    // empty sentence.
    const QSignalBlocker block(m_variantCombo);
    m_variantCombo->ResetContent();
    m_templateChoice = -1;
    CEventsSet& event = *m_events;
    if (event.m_Tag.isEmpty() || !m_tags->SeekTag(event.m_Tag, DataLanguage(), kSeekNearest))
        return QString();
    // The fill empties the event's own sentence where its variant or tag
    // says the same, as saving would.
    const QString shown = m_templates->FillTemplateList(*m_variantCombo, event, *m_tags, DataLanguage(),
        CurrentRole().reverse, nullptr, QString());
    // Index 0 is the event's own sentence, 1 the type's sentence without a variant, and from 2 on
    // an item carries the id of a template. DetailLabel, ChooseVariant and OnSentenceEdited count
    // on this order.
    m_templateChoice = m_variantCombo->GetCurSel();
    return shown;
}

// Finds the label of the detail field that suits the sentence. A template chosen from the list
// gives its own; an event's own sentence with a variant name looks the template up by that name;
// otherwise the type's entry decides. An empty result from any of these falls back to the general
// word.
QString CEventsPage::DetailLabel()
{
    QString label;
    const QString& type = m_events->m_Type;
    if (m_templateChoice > 1) {
        if (m_templates->FindByID(int(m_variantCombo->GetItemData(m_templateChoice))))
            label = m_templates->m_DetailLabel;
    } else if (m_templateChoice == 0 && !type.isEmpty()) {
        if (m_templates->FindTemplate(m_events->m_Tag, type, DataLanguage(), kSeekNearest))
            label = m_templates->m_DetailLabel;
    } else if (const CEventTagEntry* entry = CurrentEntry()) {
        label = entry->detail;
    }
    return label.isEmpty() ? ResString(kStrEventsDescription) : label;
}

void CEventsPage::ChooseVariant(int index)
{
    // The fields are stored first, because the fill at the end replaces what the controls show.
    if (!m_events || m_events->GetEditMode() == dbEditNone || index < 0 || !TransferData(true))
        return;
    m_dirty = true;
    CEventsSet& event = *m_events;
    QString& target = CurrentRole().reverse ? event.m_Reverse : event.m_Sentence;
    if (index == 0) {
        // Back to the event's own sentence, as it was before another choice.
        if (m_savedSentence.isEmpty()) {
            m_templateChoice = 0;
            return;
        }
        event.m_Type = m_savedType;
        target = m_savedSentence;
    } else {
        // Leaving the event's own sentence: its text and variant name are remembered so that index
        // 0 can bring them back. Going on from one variant to another does not overwrite them.
        if (m_templateChoice == 0) {
            m_savedSentence = m_sentence->toPlainText();
            m_savedType = event.m_Type;
        }
        // A template speaks for both sides, so both own sentences are cleared and the event keeps
        // the template's name. Index 1 clears this side's sentence and the name.
        if (index > 1 && m_templates->FindByID(int(m_variantCombo->GetItemData(index)))) {
            event.m_Sentence.clear();
            event.m_Reverse.clear();
            event.m_Type = m_templates->m_Name;
        } else {
            target.clear();
            event.m_Type.clear();
        }
    }
    TransferData(false);
}

void CEventsPage::OnSentenceEdited()
{
    // An edited sentence is the event's own: the combo says which sentence
    // it started from.
    if (m_templateChoice < 1 || m_templateChoice >= m_variantCombo->count())
        return;
    // Item 0 is replaced by the name of the variant the text came from, in brackets: editing
    // "Short" makes it "(Short)". The item takes over that variant's data.
    const QSignalBlocker block(m_variantCombo);
    const QString chosen = m_templateChoice == 1 ? ResString(kStrCustom) : m_variantCombo->GetLBText(m_templateChoice);
    const qint64 data = m_variantCombo->GetItemData(m_templateChoice);
    m_variantCombo->DeleteString(0);
    m_variantCombo->InsertString(0, QLatin1Char('(') + chosen + QLatin1Char(')'));
    m_variantCombo->SetItemData(0, data);
    m_variantCombo->SetCurSel(0);
    m_savedSentence.clear();
    m_savedType.clear();
    // With the choice at 0, further keystrokes return at the test above. The remembered sentence
    // was dropped too, since the text now being typed is the event's own.
    m_templateChoice = 0;
}

// ---- What the user does --------------------------------------------------------

void CEventsPage::ChooseEventListItem(int index)
{
    const int data = m_eventList->itemData(index).toInt();
    if (data >= 1) {
        // After a refused change the combo already shows the new choice, so it is filled again to
        // return to the event still on the page.
        if (!SelectSubItem(data))
            FillEventList();
        return;
    }
    if (data == kChoiceChangeType) {
        // The event stays; only its type is asked for.
        m_changeType = true;
        ShowTypeList(true);
        m_typeList->setFocus();
        return;
    }
    // A new event already pending is used again and only gets another type. From a saved event the
    // page saves first, because StartNewEvent drops an open edit.
    if (!IsNewPending()) {
        if (!SaveRecord()) {
            FillEventList();
            return;
        }
        StartNewEvent(QString(), -1);
    }
    const int entry = EntryOfBlankItem(data);
    if (entry >= 0) {
        // A blank basic type: the new event takes it, and its open slots
        // are preset.
        const CEventTagEntry& type = m_view->database()->Lookups().GetEventTagCache(false).entries[entry];
        // The tag and the entry must be set together, since roles come from the entry and the
        // database keeps the tag.
        m_entry = entry;
        m_events->m_Tag = TagOfEntry(type);
        EventParticipants people{m_events->m_Primary, m_events->m_Spouse, m_events->m_Other};
        PresetForBlankEntry(people, {type.secondary, type.reverse}, OwnerId());
        m_events->m_Primary = people.primary;
        m_events->m_Spouse = people.spouse;
        m_events->m_Other = people.other;
    } else {
        m_entry = -1;
        m_events->m_Tag.clear();
    }
    // The base is called on purpose: the page's own LoadRecord would set m_shownEvent to 0, and
    // CancelNewItem needs the last saved event to go back to.
    CMyPage::LoadRecord();
    UpdateScrollBar();
    if (entry < 0)
        m_typeList->setFocus();
}

void CEventsPage::ChooseType(int index)
{
    if (!m_events || m_events->GetEditMode() == dbEditNone)
        return;
    // Must run while m_entry still names the old type, because storing writes that type's tag and
    // reads the participant fields by its role.
    TransferData(true);
    const int entry = int(m_typeList->GetItemData(index));
    const QList<CEventTagEntry>& entries = m_view->database()->Lookups().GetEventTagCache(false).entries;
    // An unusable choice ends the change of type, and the redraw puts the combo back on the type
    // the event has.
    if (index < 0 || entry < 0 || entry >= entries.size()) {
        m_changeType = false;
        TransferData(false);
        return;
    }
    if (entries[entry].unique && m_entryCounts.value(entry) > 0) {
        // The owner has this once-in-a-life event already: the new one is
        // another account of one of them.
        CEventTagPickDialog picker(this);
        picker.m_Document = m_view->database();
        picker.m_IndividualID = OwnerId();
        picker.m_IndividualName = DisplayName(OwnerId());
        picker.m_ExcludedEvent = GetSelectedEventID();
        picker.m_Caption = FormatText(ResString(kStrEventsPickAlternate), entries[entry].name, OwnerId(),
            picker.m_IndividualName);
        const int alternateOf = RunEventPicker(picker);
        // The type of a saved event was being changed. That event is left under its old type and a
        // new one is started for the chosen type, which is then not saved at once like an ordinary
        // change of type.
        if (!IsNewPending()) {
            m_changeType = false;
            StartNewEvent(QString(), -1);
        }
        if (alternateOf > 0)
            m_events->m_AlternateID = alternateOf;
    }
    m_entry = entry;
    m_events->m_Tag = TagOfEntry(entries[entry]);
    // The people are moved to the slots the new role uses, in a copy, and then written back where
    // they differ. This needs the new entry's role but the old slots, so it stands after the entry
    // is known and before the fields are shown.
    EventParticipants people{m_events->m_Primary, m_events->m_Spouse, m_events->m_Other};
    RearrangeForType(people, {entries[entry].secondary, entries[entry].reverse}, OwnerId());
    if (m_events->m_Primary != people.primary)
        m_events->m_Primary = people.primary;
    if (m_events->m_Spouse != people.spouse)
        m_events->m_Spouse = people.spouse;
    if (m_events->m_Other != people.other)
        m_events->m_Other = people.other;
    m_dirty = true;
    TransferData(false);
    // A change of type on a saved event is saved straight away. If the save is refused, the page
    // keeps the new type and the open edit.
    if (m_changeType) {
        m_changeType = false;
        if (SaveRecord())
            LoadRecord();
    }
}

void CEventsPage::ChooseCoParticipant(int index)
{
    if (!m_events || m_events->GetEditMode() == dbEditNone || index < 0)
        return;
    const int secondary = CurrentRole().secondary;
    if (secondary == kSecondaryName || secondary == kSecondaryTypedName || secondary == kSecondaryContact) {
        // The chooser's selection is the event's name or contact.
        MarkDirty();
        // Storing takes the chooser's selection into the event through StoreNameOrContact, and
        // showing again renews the labels and the preview.
        TransferData(true);
        TransferData(false);
        return;
    }
    const int chosen = int(m_coParticipant->GetItemData(index));
    const int owner = OwnerId();
    const int value = chosen == -1 ? -1 : chosen;
    // The slot is the one the owner does not fill: with the owner as spouse it is the primary,
    // otherwise the spouse. It refers to the field itself, so the assignment below goes into the
    // edit buffer.
    int& slot = m_events->m_Spouse == owner ? m_events->m_Primary : m_events->m_Spouse;
    if (slot != value) {
        slot = value;
        m_dirty = true;
    }
    TransferData(true);
    TransferData(false);
}

// Takes a text typed into the chooser. One that matches a listed entry counts as that choice; a
// name role hands it to CommitTypedName; for a person it is looked up in the name index and the
// couple is linked as a family. An empty text, or an unlisted one for a contact, changes nothing.
void CEventsPage::CommitCoParticipant()
{
    if (!m_events || m_events->GetEditMode() == dbEditNone)
        return;
    const QString typed = m_coParticipant->currentText().trimmed();
    const int listed = m_coParticipant->findText(typed);
    if (listed >= 0) {
        ChooseCoParticipant(listed);
        return;
    }
    if (typed.isEmpty())
        return;
    if (const int secondary = CurrentRole().secondary; secondary == kSecondaryName || secondary == kSecondaryTypedName) {
        CommitTypedName(typed);
        return;
    }
    if (CurrentRole().secondary == kSecondaryContact)
        return;
    // Someone not listed: found, or added with the user's consent, of the
    // opposite sex to the owner.
    const int owner = OwnerId();
    const QString ownerSex = m_individuals->m_Sex;
    const QString sex = ownerSex == QLatin1String("F") ? QStringLiteral("M")
        : ownerSex == QLatin1String("M")               ? QStringLiteral("F")
                                                        : QStringLiteral("U");
    DbDatabase* db = m_events->GetDatabase();
    CIndNamesSet names(db);
    CIndividualsSet people(db);
    if (!names.OpenChecked() || !people.OpenChecked())
        return;
    const QString prompt = FormatMessage(ResString(kStrCoParticipantPrompt), DisplayName(owner));
    const int found = names.FindIndividual(typed, owner, -1, -1, prompt, &people, sex, 0);
    // Nobody found, or the owner himself: the selection is removed and the event keeps its
    // participant.
    if (found <= 0 || found == owner) {
        m_coParticipant->setCurrentIndex(-1);
        return;
    }
    int& slot = m_events->m_Spouse == owner ? m_events->m_Primary : m_events->m_Spouse;
    slot = found;
    m_dirty = true;
    // The couple's family, the man first.
    CSpousetoFamSet spouses(db);
    CFamSet families(db);
    if (spouses.OpenChecked() && families.OpenChecked()) {
        // An owner who is not recorded as female goes first. With female owner 7 and found person
        // 12 the family is asked for as 12 and 7.
        const bool ownerFirst = ownerSex != QLatin1String("F");
        spouses.AddSpouseToFamily(ownerFirst ? owner : found, ownerFirst ? found : owner, &families, true);
    }
    FillCoParticipants(found);
    TransferData(true);
    TransferData(false);
}

void CEventsPage::OnPlaceCommitted()
{
    MarkDirty();
    if (m_events && m_events->GetEditMode() != dbEditNone) {
        // Storing and showing at once makes the two place fields agree: a site chosen as the place
        // is split into the place above it and the site's own text.
        TransferData(true);
        TransferData(false);
    }
}

void CEventsPage::OnParentCommitted(CMyEdit* edit)
{
    if (!m_events || m_events->GetEditMode() == dbEditNone)
        return;
    MarkDirty();
    // 0 stands for an emptied field, and also for a text without a linked person; either way the
    // steps for a known parent are passed over.
    const int id = edit->text().isEmpty() ? 0 : edit->GetLinkedRecord();
    // A parent typed into a parent field is of the field's sex when it has
    // none yet.
    if (id > 0 && edit != m_otherEdit && m_people && m_people->FindByID(id)
        && (m_people->m_Sex.isEmpty() || m_people->m_Sex == QLatin1String("U"))) {
        try {
            // This writes to the person's own record at once. It does not wait for the event to be
            // saved, and giving up the event does not undo it.
            m_people->Edit();
            m_people->m_Sex = edit == m_principalEdit ? QStringLiteral("M") : QStringLiteral("F");
            m_people->Update();
        } catch (const DbException& error) {
            ErrorBox("%s", error.GetDescription());
        }
    }
    const EventRole role = CurrentRole();
    if (id > 0 && edit != m_otherEdit && role.secondary == kSecondaryChild && !role.reverse) {
        // Both parents of a child's event go through LinkParentsOfEvent, with 0 for the father's
        // field and 1 for the mother's, instead of the plain exchange below.
        LinkParentsOfEvent(edit == m_principalEdit ? 0 : 1, id);
        return;
    }
    TransferData(true);
    TransferData(false);
}

// ---- Saving -----------------------------------------------------------------------

bool CEventsPage::CommitFocusedEdit()
{
    // A save started from a menu or a shortcut leaves the focus where it is, so the focused field
    // may hold text that has not been resolved to a record. It is committed here; a refusal stops
    // the save.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        return true;
    if (auto* edit = qobject_cast<CMyEdit*>(focus))
        return edit->Commit(false) != CMyEdit::kRefused;
    return true;
}

// Returns true when the page may be left: the event was saved, nothing needed saving, or the save
// was put off to the record's own. False means that the input was refused or the write failed, and
// the edit stays open with what was typed, so callers must not move the set.
bool CEventsPage::SaveRecord()
{
    if (!holdsData())
        return true;
    if (!m_events || !m_events->IsOpen() || OwnerId() <= 0) {
        CMyPage::CancelEdit();
        return true;
    }
    // The order matters: committing the focused field links its text to a record, and the exchange
    // then reads that link.
    if (!CommitFocusedEdit() || !TransferData(true))
        return false; // the page keeps what was typed, to be mended
    if (!m_events->CanUpdate() || m_events->GetEditMode() == dbEditNone) {
        CMyPage::CancelEdit();
        return true;
    }
    // An event without a type cannot be kept, and an untouched one needs no write. Both count as
    // success, so the birth offered to a person without events leaves no record unless something
    // was changed.
    if (m_events->m_Tag.isEmpty() || !m_dirty) {
        CancelEdit();
        return true;
    }
    // The event is to be written together with the individual's record. The edit mode and the
    // fields are copied now, because the write ends the edit and PendingRowsLost needs them if the
    // whole is undone. m_dirty stays set until PendingRowsWritten.
    if (SavesWithRecord()) {
        m_saveDue = true;
        m_typedMode = m_events->GetEditMode();
        m_typedEvent.clear();
        for (int field = 0; field < m_events->GetFieldCount(); ++field)
            m_typedEvent << m_events->GetFieldValue(field);
        return true;
    }
    const EventSaveResult result = CEventSaver(*m_view->database()).Save(*m_events, SaveRequest());
    if (!result.saved)
        return false; // reported; the event waits with what was given
    AfterSave(result.eventId);
    return true;
}

// Does the write that SaveRecord put off. The id is kept for PendingRowsWritten, which finishes
// the job once the rows stand; PendingRowsLost takes its place if they do not. Without a due save
// the answer is true, so the page does not hold up the record.
bool CEventsPage::WritePendingRows()
{
    if (!m_saveDue)
        return true;
    const EventSaveResult result = CEventSaver(*m_view->database()).Save(*m_events, SaveRequest());
    m_savedEventId = result.eventId;
    return result.saved;
}

void CEventsPage::PendingRowsWritten()
{
    if (!m_saveDue)
        return;
    // Cleared before AfterSave, which has the view reload the events and may bring calls back to
    // this page.
    m_saveDue = false;
    m_typedEvent.clear();
    AfterSave(m_savedEventId);
}

// Restores the edit after a save that was undone, so the user can try again with what was typed.
// If the write failed before it ended the edit, that edit is still open and just gets the values
// back.
void CEventsPage::PendingRowsLost()
{
    if (!m_saveDue)
        return;
    m_saveDue = false;
    try {
        // The row written is gone again: the event is edited anew from what
        // is stored (or added anew), and takes what was typed back.
        if (m_events->GetEditMode() == dbEditNone) {
            if (m_typedMode == dbEditAdd) {
                m_events->AddNew();
            } else {
                m_events->Move(0);
                m_events->Edit();
            }
        }
        for (int field = 0; field < m_typedEvent.size() && field < m_events->GetFieldCount(); ++field) {
            const QVariant& typed = m_typedEvent.at(field);
            // For an added event an empty value is passed over, leaving the field as AddNew set
            // it. For an edited event it is written back, since the user may have emptied the
            // field.
            if ((m_typedMode != dbEditAdd || typed.isValid()) && m_events->GetFieldValue(field) != typed)
                m_events->SetFieldValue(field, typed);
        }
    } catch (const DbException&) {
        // The event cannot be edited again: the failed save was already
        // shown, and the page still shows what was typed.
    }
    m_typedEvent.clear();
}

// The notes come from the texts that the last storing exchange collected, not from the controls,
// so TransferData(true) has to run before a request is made.
EventSaveRequest CEventsPage::SaveRequest() const
{
    EventSaveRequest request;
    request.owner = OwnerId();
    request.role = CurrentRole();
    request.generalNote = m_generalText;
    request.researchNote = m_researchText;
    return request;
}

void CEventsPage::AfterSave(int eventId)
{
    // Cleared before the view refreshes, so that a SaveRecord on the way finds nothing left to
    // save.
    m_dirty = false;
    CMyPage::CancelEdit();
    // The view reopens the events in their new order and the page comes
    // back on the saved event.
    m_view->RefreshEvents(eventId);
}

bool CEventsPage::CanCancelNewItem() const
{
    // A person without events is offered a birth whatever he does: there is
    // no event to go back to.
    return IsNewPending() && m_ownerLoaded > 0 && m_eventCount > 0;
}

// Goes back from a new event to the one shown before it. m_shownEvent still names that event,
// because starting a new one from the list does not change it. The answer is whether the page
// really left the new event.
bool CEventsPage::CancelNewItem()
{
    if (!CanCancelNewItem())
        return false;
    m_events->CancelUpdate();
    m_dirty = false;
    m_changeType = false;
    if (m_shownEvent > 0)
        m_events->FindByID(m_shownEvent);
    LoadRecord();
    if (m_eventList)
        m_eventList->setFocus();
    return !IsNewPending();
}

void CEventsPage::CancelEdit()
{
    m_dirty = false;
    CMyPage::CancelEdit();
}

// Shows another event of the owner, after saving the present one. False means that the save was
// refused or the event is not in the set; the page then still shows what it did. Asking for the
// event already shown is a success without a save.
bool CEventsPage::SelectSubItem(int eventId)
{
    if (eventId == GetSelectedEventID() && eventId > 0)
        return true;
    if (!m_events || !SaveRecord())
        return false;
    if (m_events->GetEditMode() != dbEditNone)
        m_events->CancelUpdate();
    // A search that fails may leave the set elsewhere, so the place is kept to return to.
    const DbBookmark here = m_events->GetBookmarkSafe();
    if (!m_events->FindByID(eventId)) {
        // Not one of the owner's events: the page shows again what it did.
        m_events->SetBookmarkSafe(here);
        LoadRecord();
        return false;
    }
    LoadRecord();
    return true;
}

// ---- Marks ---------------------------------------------------------------------------------

void CEventsPage::OnUpdateToggleMark(CommandState& state) const
{
    state.text = ResString(kStrMarkEvent);
    state.enabled = GetSelectedEventID() > 0;
}

void CEventsPage::ToggleMark()
{
    const int event = GetSelectedEventID();
    if (event <= 0)
        return;
    // Typed values go into the buffer before the lists are filled again, and come back from it
    // with the redraw; without this the redraw would show the event as it was last stored there.
    TransferData(true);
    m_view->database()->SetRecordMark(event, kTypeEvent, CRecordsetOwner::kMarkRefreshLists);
    FillEventList();
    TransferData(false);
}

// Applies the mark flags to the events listed and returns for how many the answer was not 0.
// Events outside the source's selection are not in the list and so are not touched. A plain query
// changes no look, so the list is redrawn just for adding and removing.
int CEventsPage::SetMarks(int markFlags)
{
    TransferData(true);
    int count = 0;
    for (int at = 0; at < m_eventList->count(); ++at) {
        const int event = m_eventList->itemData(at).toInt();
        if (event >= 1 && m_view->database()->SetRecordMark(event, kTypeEvent, markFlags) != 0)
            ++count;
    }
    if (markFlags & (CRecordsetOwner::kMarkAdd | CRecordsetOwner::kMarkRemove)) {
        FillEventList();
        TransferData(false);
    }
    return count;
}

// ---- Item commands ---------------------------------------------------------------------

void CEventsPage::OnUpdatePageCommand(int command, CommandState& state) const
{
    const bool saved = GetSelectedEventID() > 0;
    switch (command) {
    case kCmdAddItem:
        state.text = ResString(kStrAddEvent).section(QLatin1Char('\n'), -1);
        state.enabled = OwnerId() > 0;
        break;
    case kCmdDeleteItem:
        state.text = ResString(kStrDeleteEvent).section(QLatin1Char('\n'), -1);
        state.enabled = saved || IsNewPending();
        break;
    case kCmdDuplicateItem:
        state.text = ResString(kStrDuplicateEvent).section(QLatin1Char('\n'), -1);
        state.enabled = saved;
        break;
    default:
        break;
    }
}

// Adding starts from the event list, which offers the new-event entry and blank basic types.
// Opening it leaves the rest to ChooseEventListItem once the user picks one.
void CEventsPage::AddItem()
{
    if (GetOptionsDoc().Editing == 1)
        return;
    m_eventList->setFocus();
    if (isVisible())
        m_eventList->showPopup();
}

// A new event is given up without a question; a saved one is deleted after kDeleteAsk has had its
// say.
void CEventsPage::DeleteItem()
{
    if (!m_events || !m_events->IsOpen())
        return;
    if (IsNewPending()) {
        CancelEdit();
    } else if (GetSelectedEventID() > 0) {
        // The edit opened by LoadFields must end before the record can be deleted.
        if (m_events->GetEditMode() != dbEditNone)
            m_events->CancelUpdate();
        // 0 or less means nothing was deleted. The page is loaded again because the edit was given
        // up above, and typed changes that were not saved are gone with it.
        if (m_events->DeleteEvent(OwnerId(), CEventsSet::kDeleteAsk) <= 0) {
            LoadRecord();
            return;
        }
    }
    CMyPage::CancelEdit();
    m_view->RefreshEvents();
    if (!m_view->eventsPage()->isVisible())
        LoadRecord();
}

// Saves first, so the copy takes over what was just typed. The copy is added through a set of its
// own, which leaves the page's set on the source to be read from.
void CEventsPage::DuplicateItem()
{
    if (GetSelectedEventID() <= 0 || !SaveRecord())
        return;
    // Read again after the save, which may have given a new event its id or reloaded the set.
    const int source = GetSelectedEventID();
    CEventsSet copy(m_events->GetDatabase());
    if (!copy.OpenChecked())
        return;
    if (m_events->GetEditMode() != dbEditNone)
        m_events->CancelUpdate();
    const int added = copy.AddCopyOf(*m_events, m_events->m_Primary, m_events->m_Spouse, m_events->m_Other, {}, {}, {});
    // If no copy was made, the view returns to the source event.
    m_view->RefreshEvents(added > 0 ? added : source);
}

#include "views/individuals/SummaryPage.h"

#include "foundation/CountStrings.h"
#include "database/LookupCaches.h"
#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/Languages.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "individuals/EventDateText.h"
#include "individuals/EventLists.h"
#include "individuals/FamilyChoice.h"
#include "individuals/BirthOrder.h"
#include "individuals/ParentLinker.h"
#include "individuals/SummaryRows.h"
#include "model/ChildtoFamSet.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "model/ResearchSet.h"
#include "model/SpousetoFamSet.h"
#include "model/WitnessesSet.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "places/PlaceLookups.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/ControlNames.h"
#include "ui/DataExchange.h"
#include "ui/ProgramIcons.h"
#include "ui/RatioSplitter.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/LinkResolver.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/EventPlaceCell.h"
#include "views/individuals/IndividualsView.h"
#include "views/places/ResearchStatusButton.h"
#include "views/sources/CitationQualityButton.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum : int {
    kTemplateSummaryPage = 1504,
    kStrPageCaption = 44700,
    kStrName = 44701,
    kStrSex = 44702,
    kStrSexChoices = 44703,
    kStrFather = 41621,
    kStrMother = 41613,
    kStrSpouse = 41459,
    kStrPreferredSpouse = 44704,
    kStrSpouseNumbered = 44705,
    kStrNewSpouse = 44706,
    kStrUnknownPartner = 44707,
    kStrUnknownPartnerPreferred = 44708,
    kStrChild = 44709,
    kStrChildSex = 44710,
    kStrBirthDate = 44711,
    kStrNewChild = 44712,
    kStrEventType = 44713,
    kStrDate = 41641,
    kStrPlace = 44714,
    kStrOther = 44715,
    kStrAge = 41640,
    kStrAttachments = 44716,
    kStrPrivate = 44717,
    kStrNewEvent = 44718,
    kStrWitnessOf = 44719,
    kStrFatherPrompt = 44720,
    kStrMotherPrompt = 44721,
    kStrRemoveParents = 44722,
    kStrPartnerPrompt = 44723,
    kStrChildPrompt = 44724,
    kStrRemoveChild = 44725,
    kStrTakePartner = 44726,
    kStrOtherParentPrompt = 44727,
    kStrMarkCommand = 2220,
    kStrCoupleEvents = 45609,
    kStrCoupleChildren = 45610,
    kStrRemoveSpouse = 45606,
    kStrRemoveParentSpouse = 45607,
    kStrChildrenStay = 45608,
    kStrHasResearch = 2160,
    kStrNoResearch = 45605,
};

constexpr int kIndividualMarkKind = 0;
constexpr int kNewSpouseData = 0;
constexpr int kEventPrivateFlag = 0x08;
constexpr int kHiddenTag = 0x200;
constexpr int kNameSaveOptions = 4;
constexpr int kSlotPrimaryName = 15;
constexpr int kFamilyPreferredLabel = 0x01; // [Families].[Flags]: the family's own label
constexpr int kFamilyAlternateLook = 0x04;
constexpr int kSexWordGroup = 12;
// Age items of GetAgeText by the individual's role in the event.
constexpr int kAgeOfPrimary = 19;
constexpr int kAgeOfSpouse = 20;
constexpr int kAgeOfOther = 21;
// The children list's sort parameters: by name, by birth key.
constexpr int kSortByName = 2;
constexpr int kSortByBirth = 6;
// Where the dividers keep their places (the preferences' splitter ratios).
constexpr int kOuterSplitterSlot = 20;
constexpr int kInnerSplitterSlot = 21;
// The least height of the panes above and below the outer divider.
constexpr int kMinUpperPane = 50;
constexpr int kMinEventsPane = 60;

bool ProfileOn(const char* name, int fallback)
{
    return Profile::GetProfileInt(QStringLiteral("Operation"), QString::fromLatin1(name), fallback) != 0;
}

bool ViewOnly()
{
    return GetOptionsDoc().Editing == 1;
}

QString TagOf(const CEventTagEntry& entry)
{
    return entry.tag.startsWith(QLatin1Char('!')) ? entry.tag.mid(1) : entry.tag;
}

} // namespace

CSummaryPage::CSummaryPage(CIndividualsView* view)
    : CMediaPage(kTemplateSummaryPage, ResString(kStrPageCaption))
    , m_view(view)
{
    SetOwnerView(view);
    // The strip shows the individual's own media.
    SetRefType(QStringLiteral("I"));
    SetMarkKind(kIndividualMarkKind);
    auto* fields = new QWidget(this);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(ResString(kStrName, kResColon), fields), 0, 0);
    m_nameEdit = new CMyEdit(fields);
    NameControl(m_nameEdit, u"nameEdit", 1222);
    m_citeButton = new CCitationButton(fields);
    NameControl(m_citeButton, u"citeButton", 2069);
    m_researchButton = new CResearchStatusButton(fields);
    NameControl(m_researchButton, u"researchButton", 1940);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(2);
    nameRow->addWidget(m_nameEdit, 1);
    nameRow->addWidget(m_citeButton);
    nameRow->addWidget(m_researchButton);
    grid->addLayout(nameRow, 0, 1);
    grid->addWidget(new QLabel(ResString(kStrSex, kResColon), fields), 1, 0);
    m_sexBox = new QComboBox(fields);
    NameControl(m_sexBox, u"sexBox", 1061);
    m_sexBox->addItems(ResString(kStrSexChoices).split(QLatin1Char(';')).mid(0, 4));
    grid->addWidget(m_sexBox, 1, 1);
    grid->addWidget(new QLabel(ResString(kStrFather, kResColon), fields), 2, 0);
    m_fatherEdit = new CMyEdit(fields);
    NameControl(m_fatherEdit, u"fatherEdit", 1223);
    grid->addWidget(m_fatherEdit, 2, 1);
    grid->addWidget(new QLabel(ResString(kStrMother, kResColon), fields), 3, 0);
    m_motherEdit = new CMyEdit(fields);
    NameControl(m_motherEdit, u"motherEdit", 1224);
    grid->addWidget(m_motherEdit, 3, 1);
    m_spouseCaption = new QLabel(fields);
    NameControl(m_spouseCaption, u"spouseCaption", 2012);
    grid->addWidget(m_spouseCaption, 4, 0);
    m_spouseBox = new CMyComboBox(fields);
    NameControl(m_spouseBox, u"spouseBox", 1027);
    m_spouseBox->SetEditable(true);
    m_spouseBox->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(m_spouseBox, 4, 1);
    grid->setRowStretch(5, 1);

    m_children = new CMyListCtrl(this);
    NameControl(m_children, u"children", 1035);
    m_children->SetListFlags(CMyListCtrl::kFullRowSelect | CMyListCtrl::kNewRecordRow | CMyListCtrl::kEditInPlace
        | CMyListCtrl::kEditingLock | CMyListCtrl::kDragRows);
    m_events = new CMyListCtrl(this);
    NameControl(m_events, u"events", 1036);
    m_events->SetListFlags(CMyListCtrl::kFullRowSelect | CMyListCtrl::kNewRecordRow | CMyListCtrl::kEditInPlace
        | CMyListCtrl::kEditingLock);
    m_events->SetNoSort(true);

    // The fields beside the children and the media strip, over the events;
    // the user may move both dividers, the reset-layout command puts them
    // back. The fields scroll when the upper panes are made low, so that
    // the divider goes wherever the user puts it.
    auto* fieldsArea = new QScrollArea(this);
    fieldsArea->setFrameShape(QFrame::NoFrame);
    fieldsArea->setWidgetResizable(true);
    fieldsArea->setWidget(fields);
    m_inner = new CRatioSplitter(Qt::Horizontal, this);
    NameControl(m_inner, u"inner", 2269);
    m_inner->setChildrenCollapsible(false);
    m_inner->SetBarSlot(0, kInnerSplitterSlot);
    m_inner->addWidget(fieldsArea);
    m_inner->addWidget(m_children);
    layout()->removeWidget(stripWidget());
    m_inner->addWidget(stripWidget());
    m_inner->setMinimumHeight(kMinUpperPane);
    m_events->setMinimumHeight(kMinEventsPane);
    m_outer = new CRatioSplitter(Qt::Vertical, this);
    NameControl(m_outer, u"outer", 2268);
    m_outer->setChildrenCollapsible(false);
    m_outer->SetBarSlot(0, kOuterSplitterSlot);
    m_outer->addWidget(m_inner);
    m_outer->addWidget(m_events);
    auto* layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outer);
    ResetLayout();

    // Out of editing the field shows the name as the lists do; the text
    // with its surname marks comes back when it takes the focus.
    m_nameEdit->installEventFilter(this);
    connect(m_nameEdit, &QLineEdit::editingFinished, this, [this] {
        if (!m_busy && m_nameChanged && m_nameEdit->text() != m_shownName)
            CommitName(m_nameEdit->text());
        QTimer::singleShot(0, this, [this] { ShowNameForm(); });
    });
    connect(m_nameEdit, &QLineEdit::textEdited, this, [this] { m_nameChanged = true; });
    connect(m_sexBox, &QComboBox::activated, this, [this](int index) {
        if (!m_busy)
            SetSex(index);
    });
    for (int slot = 0; slot < 2; ++slot) {
        CMyEdit* edit = slot == 0 ? m_fatherEdit : m_motherEdit;
        connect(edit, &QLineEdit::editingFinished, this, [this, slot, edit] {
            if (m_busy)
                return;
            const int shown = edit->GetLinkedRecord();
            if (edit->text() != DisplayName(shown))
                CommitParent(slot, edit->text());
        });
        connect(edit, &CMyEdit::notify, this, [this, edit](int code, int) {
            if (m_busy)
                return;
            if (code == kNotifyOpen && edit->GetLinkedRecord() > 0 && m_view->SaveRecord())
                m_view->GoToRecord(edit->GetLinkedRecord(), false);
            else if (code == kNotifyDelete && edit->GetLinkedRecord() != 0)
                RemoveParents();
        });
    }
    connect(m_spouseBox, &QComboBox::activated, this, [this](int index) {
        if (!m_busy)
            ChooseSpouse(index);
    });
    auto commitTyped = [this] {
        if (m_busy)
            return;
        const QString text = m_spouseBox->currentText();
        const int index = m_spouseBox->FindString(-1, text, true);
        if (index < 0 || m_spouseBox->GetItemData(index) == kNewSpouseData)
            CommitSpouseText(text);
    };
    if (m_spouseBox->EditPart())
        connect(m_spouseBox->EditPart(), &QLineEdit::returnPressed, this, commitTyped);
    connect(m_spouseBox, &CMyComboBox::notify, this, [this](int code) {
        if (m_busy)
            return;
        if ((code == kNotifyOpen || code == kNotifyTypingRefused) && m_partner < 0)
            NameUnknownPartner(QString());
        else if (code == kNotifyOpen && m_partner > 0 && m_view->SaveRecord())
            m_view->GoToRecord(m_partner, false);
        else if (code == kNotifyMark)
            TogglePartnerMark();
        else if (code == kNotifyDelete)
            RemoveSpouse();
    });
    connect(m_citeButton, &QAbstractButton::clicked, this, [this] { CiteIndividual(); });
    connect(m_researchButton, &QAbstractButton::clicked, this, [this] { OpenResearch(); });
    connect(m_children, &CMyListCtrl::notify, this, &CSummaryPage::OnChildrenNotify);
    connect(m_events, &CMyListCtrl::notify, this, &CSummaryPage::OnEventsNotify);
}

CSummaryPage::~CSummaryPage() = default;

int CSummaryPage::ShownId() const
{
    return m_view ? m_view->GetShownID() : 0;
}

bool CSummaryPage::IsNewRow() const
{
    CIndividualsSet* individuals = m_view->individuals();
    return !individuals || !individuals->IsOpen() || individuals->GetEditMode() == dbEditAdd || ShownId() <= 0;
}

QString CSummaryPage::DisplayName(int id)
{
    if (id > 0 && m_people && m_people->FindByID(id))
        return m_people->FormatDisplayName(0, 1, QString());
    return QString();
}

QString CSummaryPage::ShownSex() const
{
    CIndividualsSet* individuals = m_view->individuals();
    return individuals && individuals->IsOpen() ? individuals->m_Sex : QString();
}

int CSummaryPage::FindPerson(const QString& text, int excluded, int promptId, const QString& sex)
{
    DbDatabase* db = m_people->GetDatabase();
    CIndNamesSet names(db);
    CIndividualsSet people(db);
    if (!names.OpenChecked() || !people.OpenChecked())
        return 0;
    const int person = ShownId();
    const QString prompt = FormatMessage(ResString(promptId), DisplayName(person));
    // The lookup may ask; the page's fields are not to react meanwhile.
    QScopedValueRollback busy(m_busy, true);
    const int found = names.FindIndividual(text, person, excluded > 0 ? excluded : -1, -1, prompt, &people, sex, 0);
    return found == person ? 0 : found;
}

void CSummaryPage::ResetLayout()
{
    m_outer->ResetRatios();
    m_inner->ResetRatios();
}

// ---- Loading ------------------------------------------------------------------

void CSummaryPage::OpenSets()
{
    if (m_people)
        return;
    DbDatabase* db = m_view->database()->GetDatabase();
    m_people = std::make_unique<CIndividualsSet>(db);
    m_childLinks = std::make_unique<CChildtoFamSet>(db);
    m_spouseLinks = std::make_unique<CSpousetoFamSet>(db);
    m_families = std::make_unique<CFamSet>(db);
    if (!m_people->OpenChecked() || !m_childLinks->OpenChecked() || !m_spouseLinks->OpenChecked()
        || !m_families->OpenChecked()) {
        m_view->database()->OfferDatabaseMaintenance(false, 1, QString());
        return;
    }
    const QList<CEventTagEntry>& entries = m_view->database()->Lookups().GetEventTagCache(false).entries;
    for (int at = 0; at < entries.size(); ++at) {
        if (!entries[at].reverse && !(entries[at].flags & kHiddenTag)) {
            m_typeNames << entries[at].name;
            m_typeEntries << at;
        }
    }
    // The list shares the upper row with the fields and the media strip:
    // its first widths fit the three columns into a third of the page.
    m_children->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(kStrChild), 140);
    m_children->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(kStrChildSex), 32);
    m_children->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(kStrBirthDate), m_children->DateColumnWidth(100));
    m_children->InsertTypedColumn(CMyListCtrl::kCellHidden, 0, QStringLiteral("Family ID"), 0);
    const auto compare = [this](int left, int right, int parameter) { return CompareChildren(left, right, parameter); };
    m_children->SetColumnCompare(kChildName, compare, kSortByName);
    m_children->SetColumnCompare(kChildBirth, compare, kSortByBirth);
    m_children->SetSortColumn(CMyListCtrl::LoadSortColumn(kTemplateSummaryPage, kChildName));
    m_events->InsertTypedColumn(CMyListCtrl::kCellDropList, 0, ResString(kStrEventType), 100, {}, Qt::AlignLeft, m_typeNames);
    m_events->InsertTypedColumn(CMyListCtrl::kCellEdit, 3, ResString(kStrDate), m_events->DateColumnWidth(110));
    m_events->InsertTypedColumn(CMyListCtrl::kCellEdit, kEventPlaceCellLink, ResString(kStrPlace), 290);
    // The other participant or the description takes the room the list has over.
    m_events->InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch, ResString(kStrOther), 90);
    m_events->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(kStrAge), 40);
    m_events->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrAttachments), 65);
    // The narrow private column is headed by a picture, with its word as
    // the tip: the word itself does not fit.
    m_events->InsertTypedColumn(CMyListCtrl::kCellCheck, 0, QString(), 22, ResString(kStrPrivate), Qt::AlignCenter);
    m_events->SetColumnImage(kEventPrivate, ThemeIcon("emblem-readonly", QStyle::SP_DialogNoButton));
}

void CSummaryPage::SetupControls()
{
    OpenSets();
    ApplyColumnWidths();
}

void CSummaryPage::ApplyColumnWidths()
{
    m_children->ApplyColumnWidthSlots({152, 153, 154, 155});
    m_events->ApplyColumnWidthSlots({149, 150, 151, 233, 160, 161, 162});
}

void CSummaryPage::LoadFields()
{
    OpenSets();
    ChooseCurrentFamily();
}

void CSummaryPage::ChooseCurrentFamily()
{
    m_family = 0;
    m_partner = 0;
    QList<SpouseFamilyEntry> entries;
    if (ShownId() > 0 && m_spouseLinks)
        m_spouseLinks->GetFamiliesOfSpouse(ShownId(), entries, true);
    m_family = ::ChooseCurrentFamily(m_view->currentSpouseFamily(), entries);
    for (const SpouseFamilyEntry& entry : entries) {
        if (entry.family == m_family)
            m_partner = entry.partner;
    }
    m_view->SetCurrentSpouseFamily(m_family);
}

void CSummaryPage::DoDataExchange(CDataExchange& dx)
{
    if (!m_people)
        return;
    CIndividualsSet* individuals = m_view->individuals();
    if (dx.m_bSaveAndValidate) {
        // A new individual takes what was typed; the save commits him.
        if (individuals && individuals->GetEditMode() == dbEditAdd) {
            individuals->m_Name = m_nameEdit->text().trimmed();
            individuals->m_Sex = SexTextOfIndex(m_sexBox->currentIndex());
        }
        return;
    }
    m_busy = true;
    m_sexBox->setCurrentIndex(SexIndexOfText(ShownSex()));
    ShowName();
    ShowParents();
    FillSpouses();
    FillEvents();
    ShowButtons();
    EnableControls();
    m_busy = false;
}

void CSummaryPage::ShowButtons()
{
    const int person = ShownId();
    // The level as stored: citing writes it through a set of its own, after
    // the view's row was read.
    const bool stored = person > 0 && m_people->FindByID(person);
    m_citeButton->SetState(stored ? m_people.get() : nullptr, kItemIndividual, QStringLiteral("*"));
    CResearchSet research(m_people->GetDatabase());
    m_researchButton->SetStatus(person > 0 ? research.GetTargetStatus(kTargetIndividual, person, 0, QString()) : 0,
        kStrHasResearch, kStrNoResearch);
}

void CSummaryPage::ShowName()
{
    CIndividualsSet* individuals = m_view->individuals();
    QString text;
    if (!IsNewRow()) {
        CIndNamesSet names(individuals->GetDatabase());
        if (names.OpenChecked() && names.SeekPrimaryName(ShownId()) > 0)
            text = names.GetNameWithSurnameMarks();
        else
            text = individuals->m_Name;
    } else if (individuals && individuals->GetEditMode() == dbEditAdd) {
        text = individuals->m_Name;
    }
    m_shownName = text;
    m_nameChanged = false;
    m_nameEdit->SetText(text);
    ShowNameForm();
    m_nameEdit->SetRecordState(ShownId() > 0
        && m_view->database()->SetRecordMark(ShownId(), kIndividualMarkKind, CRecordsetOwner::kMarkQuery) > 0);
}

bool CSummaryPage::eventFilter(QObject* watched, QEvent* event)
{
    // Before the field takes the focus, so that the click or the tab that
    // brought it lands in the text with its marks.
    if (watched == m_nameEdit && event->type() == QEvent::FocusIn)
        ShowNameForm();
    return CMyPage::eventFilter(watched, event);
}

QString CSummaryPage::NameDisplayForm() const
{
    CIndividualsSet* individuals = m_view->individuals();
    if (m_shownName.isEmpty() || !individuals || IsNewRow() || individuals->GetEditMode() == dbEditAdd)
        return m_shownName;
    return individuals->FormatDisplayName(0, 1, m_shownName);
}

void CSummaryPage::ShowNameForm()
{
    // Only an untouched field changes its form: typing is never replaced.
    if (m_nameChanged)
        return;
    const QString wanted = m_nameEdit->hasFocus() ? m_shownName : NameDisplayForm();
    if (m_nameEdit->text() == wanted)
        return;
    // A word selected in one form (a match Find chose) stays selected.
    const QString selected = m_nameEdit->selectedText();
    m_nameEdit->SetText(wanted);
    const qsizetype at = selected.isEmpty() ? -1 : wanted.indexOf(selected);
    if (at >= 0)
        m_nameEdit->setSelection(int(at), int(selected.size()));
}

void CSummaryPage::ShowParents()
{
    m_parentsLink = 0;
    m_parentsFamily = 0;
    int father = 0;
    int mother = 0;
    bool hidden = false;
    if (!IsNewRow()) {
        QList<ParentFamilyRecord> records;
        m_childLinks->LoadParentFamilies(ShownId(), records);
        const CSourceFocus& focus = m_view->database()->SourceFocus();
        QList<ParentLinkInfo> links;
        for (const ParentFamilyRecord& record : std::as_const(records))
            links.append({record.linkId, record.familyId, record.flags, focus.Contains(record.linkId, kTypeChildLink)});
        const int chosen = ChooseShownParentLink(links, focus.Mode() > 0);
        if (chosen >= 0 && m_families->FindByID(links[chosen].family)) {
            m_parentsLink = links[chosen].link;
            m_parentsFamily = links[chosen].family;
            father = m_families->m_Father;
            mother = m_families->m_Mother;
            hidden = links[chosen].flags & kChildLinkHidden;
        }
    }
    for (CMyEdit* edit : {m_fatherEdit, m_motherEdit}) {
        const int parent = edit == m_fatherEdit ? father : mother;
        edit->SetLinkedRecord(parent);
        edit->SetText(DisplayName(parent));
        edit->SetRecordState(parent > 0 && m_view->database()->SetRecordMark(parent, kTypeIndividual, CRecordsetOwner::kMarkQuery) > 0);
        edit->SetAlternateFont(hidden);
    }
}

void CSummaryPage::FillSpouses()
{
    m_spouseBox->ResetContent();
    QList<SpouseFamilyEntry> entries;
    if (!IsNewRow())
        m_spouseLinks->GetFamiliesOfSpouse(ShownId(), entries, true);
    const CSourceFocus& focus = m_view->database()->SourceFocus();
    int selected = -1;
    int currentFlags = 0;
    for (const SpouseFamilyEntry& entry : std::as_const(entries)) {
        if (!focus.Contains(entry.family, kTypeFamily))
            continue;
        QString text = DisplayName(entry.partner);
        if (text.isEmpty()) {
            text = FormatMessage(ResString(entry.familyFlags & kFamilyPreferredLabel ? kStrUnknownPartnerPreferred
                                                                                      : kStrUnknownPartner),
                entry.partner);
        }
        const int item = m_spouseBox->AddString(text);
        m_spouseBox->SetItemData(item, entry.partner);
        if (entry.partner > 0 && m_view->database()->SetRecordMark(entry.partner, kTypeIndividual, CRecordsetOwner::kMarkQuery) > 0)
            m_spouseBox->MarkItem(item, true);
        if (entry.family == m_family) {
            selected = item;
            m_partner = entry.partner;
            currentFlags = entry.familyFlags;
        }
    }
    const int count = m_spouseBox->GetCount() + (m_family > 0 ? 0 : 1);
    if (!ViewOnly()) {
        const int item = m_spouseBox->AddString(ResString(kStrNewSpouse).trimmed());
        m_spouseBox->SetItemData(item, kNewSpouseData);
    }
    m_spouseBox->SetCurSel(selected);
    if (selected < 0)
        m_spouseBox->setEditText(QString());
    QFont font = m_spouseBox->font();
    font.setItalic(currentFlags & kFamilyAlternateLook);
    m_spouseBox->setFont(font);
    m_spouseCaption->setText(NumberedCaption(ResString(currentFlags & kFamilyPreferredLabel ? kStrPreferredSpouse : kStrSpouse),
        ResString(kStrSpouseNumbered), count, selected >= 0 ? selected + 1 : count));
    FillChildren();
}

void CSummaryPage::FillChildren()
{
    m_children->DeleteAll();
    m_childNames.clear();
    m_childKeys.clear();
    if (!IsNewRow()) {
        QList<SpouseFamilyEntry> entries;
        m_spouseLinks->GetFamiliesOfSpouse(ShownId(), entries, true);
        QList<int> families;
        for (const SpouseFamilyEntry& entry : std::as_const(entries))
            families << entry.family;
        const CSourceFocus& focus = m_view->database()->SourceFocus();
        QList<ChildLinkInfo> links;
        for (const ChildLinkInfo& link : ReadChildLinks(*m_people->GetDatabase(), families)) {
            if (focus.Contains(link.child, kTypeIndividual))
                links << link;
        }
        for (const ChildRowInfo& info : CollectChildRows(links, m_family)) {
            const int row = m_children->InsertItem(m_children->GetItemCount(), QString(), info.child);
            FillChildRow(row, info.child, info.family);
            m_children->SetValueMarked(info.child, info.marked);
            m_children->SetValueHighlighted(info.child, info.highlighted);
        }
    }
    // The order the user chose last, by name or birth.
    m_children->SortByColumn(-1000);
    if (!ViewOnly() && !IsNewRow())
        m_children->AddNewRow(0, false);
}

int CSummaryPage::CompareChildren(int left, int right, int parameter) const
{
    int order = 0;
    if (qAbs(parameter) == kSortByBirth) {
        const QPair<int, int> a = m_childKeys.value(left);
        const QPair<int, int> b = m_childKeys.value(right);
        order = a < b ? -1 : b < a ? 1 : 0;
    }
    if (order == 0)
        order = m_childNames.value(left).localeAwareCompare(m_childNames.value(right));
    return parameter < 0 ? -order : order;
}

QString CSummaryPage::ChildSexWord(const QString& sex) const
{
    const int gender = sex == QLatin1String("M") ? 0 : sex == QLatin1String("F") ? 1 : 2;
    QString word;
    return GetRelationshipWord(word, gender, kSexWordGroup, ResolveUiLanguage(), sex);
}

void CSummaryPage::FillChildRow(int row, int child, int family)
{
    if (!m_people->FindByID(child))
        return;
    CSpousetoFamSet links(m_people->GetDatabase());
    links.OpenChecked();
    const QString name = m_people->FormatDisplayName(0, 1, QString());
    const QString sex = m_people->m_Sex;
    // In the form the preferences give the screen, as every list shows dates.
    const QString birth = m_people->GetBirthDateText(family, 0);
    m_children->SetItemText(row, kChildName, (links.HasChildren(child) ? QStringLiteral("+ ") : QStringLiteral("   ")) + name);
    m_children->SetItemText(row, kChildSex, ChildSexWord(sex));
    m_children->SetItemText(row, kChildBirth, birth);
    m_children->SetItemText(row, kChildFamily, QString::number(family));
    m_children->SetRowData(row, child);
    // An undated child's key is the one the birth order gave him; equal
    // dates are told apart by it too.
    const int fromDate = LongOrZero(m_people->m_FromDate);
    const int sequence = LongOrZero(m_people->m_Sequence);
    m_childNames.insert(child, name);
    m_childKeys.insert(child, {fromDate != 0 ? fromDate : sequence, sequence});
}

void CSummaryPage::FillEvents()
{
    m_events->DeleteAll();
    CEventsSet* events = m_view->events();
    if (!IsNewRow() && events && events->IsOpen()) {
        CTamrixDoc* doc = m_view->database();
        const CLookupCaches& lookups = doc->Lookups();
        const QList<CEventTagEntry>& entries = lookups.GetEventTagCache(false).entries;
        const CSourceFocus& focus = doc->SourceFocus();
        const auto inSelection = [&focus](int id) { return focus.Contains(id, kTypeEvent); };
        const int owner = ShownId();
        const QList<EventListRow> rows = ReadEventListRows(*events, lookups, owner, inSelection);
        SummaryListOptions listOptions;
        listOptions.showBlankBasicEvents = ProfileOn("ShowBlankBasicEvents", 1);
        listOptions.sortBasicEventsFirst = ProfileOn("SortBasicEventsFirst", 0);
        const QList<int> ids = BuildEventSummaryList(rows, entries, listOptions);
        QList<SummaryEventInfo> infos;
        for (const int value : ids) {
            if (IsBlankEventPlaceholder(value)) {
                infos.append({value, 0, 0, true});
                continue;
            }
            auto row = std::find_if(rows.begin(), rows.end(), [value](const EventListRow& at) { return at.id == value; });
            const int flags = row != rows.end() && row->entry >= 0 ? entries[row->entry].flags : 0;
            infos.append({value, row != rows.end() ? row->sortDate : 0, flags, false});
        }
        SummaryGridOptions gridOptions;
        gridOptions.hideAttributes = ProfileOn("HideAttributes", 0);
        gridOptions.sortBasicEventsFirst = listOptions.sortBasicEventsFirst;
        const QList<WitnessEntry> witnesses = ReadWitnessEntries(*events->GetDatabase(), owner, inSelection);
        const QList<int> grid = ArrangeSummaryGrid(infos, witnesses, gridOptions);

        CEventsSet event(events->GetDatabase());
        event.OpenChecked();
        // The birth as the events give it now: a date just typed on this
        // page counts before the person's stored dates are brought up to
        // date.
        CIndividualsSet* individuals = m_view->individuals();
        int birth = individuals ? LongOrZero(individuals->m_FromDate) : 0;
        if (m_people && m_people->FindByID(owner))
            birth = m_people->CurrentVitalSummary().fromDate;
        for (const int value : grid) {
            if (IsBlankEventPlaceholder(value)) {
                const int entry = value - kBlankEventBase;
                const int row = m_events->InsertItem(m_events->GetItemCount(),
                    entry < entries.size() ? entries[entry].name : QString(), value);
                m_events->SetItemText(row, kEventAttachments, QStringLiteral("0"));
                m_events->SetItemText(row, kEventPrivate, QStringLiteral("0"));
                continue;
            }
            const bool witnessed = value < 0;
            if (!event.FindByID(witnessed ? -value : value))
                continue;
            int entry = -1;
            lookups.ResolveEventRole(owner, event, &entry);
            QString type = entry >= 0 ? entries[entry].name : event.m_Tag;
            if (witnessed)
                type = FormatMessage(ResString(kStrWitnessOf), type);
            const int row = m_events->InsertItem(m_events->GetItemCount(), type, value);
            m_events->SetItemText(row, kEventDate, FormatDate(LongOrZero(event.m_SortDate), event.m_Date));
            m_events->SetItemText(row, kEventPlace, EventPlaceText(event));
            const int primary = LongOrZero(event.m_Primary);
            const int spouse = LongOrZero(event.m_Spouse);
            const int partner = OtherParticipant(event);
            const QString partnerName = partner != owner ? DisplayName(partner) : QString();
            m_events->SetItemText(row, kEventOther, partnerName.isEmpty() && !witnessed ? event.m_Text : partnerName);
            bool isPrivate = event.GetFlags() & kEventPrivateFlag;
            if (!witnessed) {
                const int item = primary == owner ? kAgeOfPrimary : spouse == owner ? kAgeOfSpouse : kAgeOfOther;
                QString age;
                event.GetAgeText(item, age, birth);
                m_events->SetItemText(row, kEventAge, age);
                m_events->SetItemText(row, kEventAttachments, QString::number(event.GetAttachmentFlags()));
                const bool couple = primary == owner || spouse == owner;
                const int otherSpouse = primary == owner ? spouse : primary;
                if (couple && otherSpouse > 0 && otherSpouse != m_partner)
                    m_events->SetValueMarked(value, true);
            } else {
                auto witness = std::find_if(witnesses.begin(), witnesses.end(), [value](const WitnessEntry& at) { return at.event == -value; });
                isPrivate = isPrivate || (witness != witnesses.end() && witness->isPrivate);
            }
            m_events->SetItemText(row, kEventPrivate, isPrivate ? QStringLiteral("1") : QStringLiteral("0"));
            if (isPrivate)
                m_events->SetValueHighlighted(value, true);
        }
    }
    if (!ViewOnly() && !IsNewRow())
        m_events->AddNewRow(0, false);
    // The event worked on stays selected. The new-event row (value 0) is not
    // made current: on its untouched type cell that opens the type list's
    // pop-up, which would hold the focus when the user turns to another
    // window.
    const int selected = m_selectedValue != 0 ? m_events->FindItemByData(m_selectedValue) : -1;
    if (selected >= 0)
        m_events->SetCurrentCell(selected, 0);
}

void CSummaryPage::EnableControls()
{
    const bool known = !IsNewRow();
    const bool editing = !ViewOnly();
    m_nameEdit->setReadOnly(!editing);
    for (QWidget* widget : {static_cast<QWidget*>(m_sexBox), static_cast<QWidget*>(m_fatherEdit),
             static_cast<QWidget*>(m_motherEdit), static_cast<QWidget*>(m_spouseBox),
             static_cast<QWidget*>(m_children), static_cast<QWidget*>(m_events), static_cast<QWidget*>(m_citeButton),
             static_cast<QWidget*>(m_researchButton), static_cast<QWidget*>(addButton())})
        widget->setEnabled(known);
}

void CSummaryPage::SetBackColor(const QColor& colour)
{
    CMediaPage::SetBackColor(colour);
    // The lists take the strip's colour.
    for (CMyListCtrl* list : {m_children, m_events}) {
        QPalette colours = list->palette();
        colours.setColor(QPalette::Base, colour);
        list->setPalette(colours);
    }
}

int CSummaryPage::GetSelectedEventID() const
{
    // Only while the user works in the list: the merge command follows it.
    if (!m_events->hasFocus() && !m_events->isAncestorOf(QApplication::focusWidget()))
        return 0;
    const int row = m_events->GetCurrentRow();
    return row >= 0 ? m_events->GetRowData(row) : 0;
}

// ---- Saving -------------------------------------------------------------------

bool CSummaryPage::SaveRecord()
{
    if (!holdsData())
        return true;
    if (!TransferData(true))
        return false;
    CIndividualsSet* individuals = m_view->individuals();
    if (individuals && individuals->GetEditMode() == dbEditAdd) {
        const QString name = individuals->m_Name.trimmed();
        if (name.isEmpty())
            return CMyPage::SaveRecord();
        // The individual is written first: his name row needs his id.
        if (!m_view->CommitNewRecord())
            return false;
        CIndNamesSet names(individuals->GetDatabase());
        QString parsed = name;
        if (names.OpenChecked()) {
            const int type = m_view->database()->Lookups().GetNameTypeSlot(kSlotPrimaryName);
            names.AddPrimaryName(individuals->m_ID, parsed, type, CIndNamesSet::kParseEmbedded);
        }
        individuals->UpdateSearchFields();
        m_shownName = name;
        m_nameChanged = false;
    } else if (m_nameChanged && m_nameEdit->text() != m_shownName) {
        if (SavesWithRecord()) {
            m_renameDue = true;
            m_nameBeforeSave = m_shownName;
            m_nameTypedForSave = m_nameEdit->text();
        }
        CommitName(m_nameEdit->text());
    }
    return CMyPage::SaveRecord();
}

void CSummaryPage::PendingRowsWritten()
{
    m_renameDue = false;
}

void CSummaryPage::PendingRowsLost()
{
    if (!m_renameDue)
        return;
    m_renameDue = false;
    // The name that was not written is the user's typing again, with its
    // marks, ready for the next save.
    m_shownName = m_nameBeforeSave;
    m_nameChanged = true;
    if (m_nameEdit->text() != m_nameTypedForSave)
        m_nameEdit->SetText(m_nameTypedForSave);
}

bool CSummaryPage::CommitName(const QString& text)
{
    // Saving emits the focused field's end of editing again.
    if (ViewOnly() || m_committingName)
        return false;
    QScopedValueRollback guard(m_committingName, true);
    CIndividualsSet* individuals = m_view->individuals();
    if (!individuals || !individuals->IsOpen())
        return false;
    const QString name = text.trimmed();
    if (individuals->GetEditMode() == dbEditAdd) {
        // Leaving the field of a new individual commits him.
        if (name.isEmpty())
            return false;
        individuals->m_Name = name;
        individuals->m_Sex = SexTextOfIndex(m_sexBox->currentIndex());
        const int before = ShownId();
        if (!m_view->SaveRecord())
            return false;
        m_view->ShowRecord();
        return ShownId() != before;
    }
    const int person = ShownId();
    if (person <= 0 || name.isEmpty() || name == m_shownName)
        return false;
    CIndNamesSet names(individuals->GetDatabase());
    if (!names.OpenChecked())
        return false;
    bool changed = false;
    try {
        QString renamed = name;
        if (names.SeekPrimaryName(person) > 0) {
            changed = names.RenameName(renamed, kNameSaveOptions);
        } else {
            const int type = m_view->database()->Lookups().GetNameTypeSlot(kSlotPrimaryName);
            changed = names.AddPrimaryName(person, renamed, type, CIndNamesSet::kParseEmbedded) > 0;
        }
    } catch (const DbException& error) {
        // Inside the view's one change the whole change fails with it.
        ShowOrPassOn(individuals->GetDatabase(), error);
        return false;
    }
    if (changed && m_view->database()->SourceFocus().Mode() > 0)
        m_view->database()->AddToSelection(names.m_ID, kTypeName, person);
    individuals->UpdateSearchFields();
    m_shownName = name;
    m_nameChanged = false;
    m_view->RefreshHeader();
    m_busy = true;
    ShowName();
    m_busy = false;
    return changed;
}

bool CSummaryPage::SetSex(int index)
{
    CIndividualsSet* individuals = m_view->individuals();
    if (ViewOnly() || !individuals || !individuals->IsOpen())
        return false;
    const QString sex = SexTextOfIndex(index);
    if (individuals->GetEditMode() == dbEditAdd) {
        individuals->m_Sex = sex;
        return true;
    }
    if (individuals->m_Sex == sex)
        return false;
    try {
        const bool editing = individuals->GetEditMode() != dbEditNone;
        if (!editing)
            individuals->Edit();
        individuals->m_Sex = sex;
        individuals->Update();
        individuals->Edit();
    } catch (const DbException& error) {
        ShowOperationError(error);
        return false;
    }
    // The individual now stands in the parent column his sex names.
    m_families->CheckParentSexes(ShownId());
    AfterChange();
    return true;
}

// ---- Parents --------------------------------------------------------------------

int CSummaryPage::CommitParent(int slot, const QString& text)
{
    const int child = ShownId();
    CMyEdit* edit = slot == 0 ? m_fatherEdit : m_motherEdit;
    if (child <= 0 || ViewOnly() || text.trimmed().isEmpty()) {
        m_busy = true;
        ShowParents();
        m_busy = false;
        return 0;
    }
    const int other = (slot == 0 ? m_motherEdit : m_fatherEdit)->GetLinkedRecord();
    const int parent = FindPerson(text, other, slot == 0 ? kStrFatherPrompt : kStrMotherPrompt,
        slot == 0 ? QStringLiteral("M") : QStringLiteral("F"));
    if (parent <= 0 || parent == child) {
        edit->SetText(DisplayName(edit->GetLinkedRecord()));
        return 0;
    }
    ParentLinkQuestions questions;
    questions.takePartner = [](const QString& familyName) {
        return AskYesNoText(FormatMessage(ResString(kStrTakePartner), familyName));
    };
    questions.otherParent = [this, child](int person, bool wantMother) {
        CIndNamesSet lookup(m_people->GetDatabase());
        CIndividualsSet candidates(m_people->GetDatabase());
        if (!lookup.OpenChecked() || !candidates.OpenChecked())
            return 0;
        const QString ask = FormatMessage(ResString(kStrOtherParentPrompt), DisplayName(child));
        return lookup.FindIndividual(QString(), person, child, -1, ask, &candidates,
            wantMother ? QStringLiteral("F") : QStringLiteral("M"), 0);
    };
    ParentFields fields{m_fatherEdit->GetLinkedRecord(), m_motherEdit->GetLinkedRecord()};
    m_busy = true;
    const ParentLinkResult result = CParentLinker(*m_view->database(), questions).Link(child, slot, parent, fields, QStringLiteral("BIRT"));
    m_busy = false;
    if (!result.linked) {
        ShowParents();
        return 0;
    }
    m_view->SetParentFamily(result.family);
    AfterChange();
    return parent;
}

bool CSummaryPage::RemoveParents()
{
    const int child = ShownId();
    if (ViewOnly() || child <= 0 || m_parentsFamily <= 0 || !m_families->FindByID(m_parentsFamily))
        return false;
    if (!AskYesNoText(FormatMessage(ResString(kStrRemoveParents), DisplayName(child), m_families->GetDisplayName())))
        return false;
    if (m_childLinks->DeleteLinks(child, m_parentsFamily) <= 0)
        return false;
    m_view->SetParentFamily(0);
    AfterChange();
    return true;
}

// ---- Spouses ----------------------------------------------------------------------

void CSummaryPage::ChooseSpouse(int index)
{
    if (index < 0 || index >= m_spouseBox->GetCount())
        return;
    const int partner = int(m_spouseBox->GetItemData(index));
    if (partner == kNewSpouseData) {
        m_family = 0;
        m_partner = 0;
    } else {
        m_partner = partner;
        m_family = m_families->FindByParents(ShownId(), partner);
    }
    m_view->SetCurrentSpouseFamily(m_family);
    m_busy = true;
    FillSpouses();
    FillEvents();
    m_busy = false;
    if (m_family == 0) {
        m_spouseBox->setEditText(QString());
        m_spouseBox->setFocus();
    }
}

int CSummaryPage::CommitSpouseText(const QString& text)
{
    const int person = ShownId();
    if (person <= 0 || text.trimmed().isEmpty() || ViewOnly())
        return 0;
    const int partner = FindPerson(text, 0, kStrPartnerPrompt, PartnerSex());
    if (partner <= 0 || partner == person) {
        m_spouseBox->setEditText(QString());
        return 0;
    }
    if (AddPartner(partner) <= 0) {
        AfterChange(false);
        return 0;
    }
    SetCurrentSpouse(partner);
    return partner;
}

int CSummaryPage::AddPartner(int partner)
{
    const int person = ShownId();
    if (person <= 0 || partner <= 0 || partner == person || ViewOnly())
        return 0;
    DbDatabase* db = m_people->GetDatabase();
    const int sequence = m_spouseBox->GetCount();
    const bool woman = ShownSex() == QLatin1String("F");
    int family = 0;
    const bool done = RunAllOrNothing(db, [&] {
        // The couple's marriage, when they have none yet.
        CEventsSet events(db);
        if (!events.OpenChecked())
            return false;
        if (events.FindOrAddByTag(QStringLiteral("MARR"), person, partner, 0, false) <= 0) {
            events.AddNew();
            events.m_Tag = QStringLiteral("MARR");
            events.m_Primary = person;
            events.m_Spouse = partner;
            events.m_Sequence = sequence;
            events.Update();
            events.SetBookmarkSafe(events.GetLastModifiedBookmark());
            m_view->database()->AddToSelection(events.m_ID, kTypeEvent, 0);
        }
        family = m_spouseLinks->AddSpouseToFamily(woman ? partner : person, woman ? person : partner, m_families.get(), true);
        return family > 0;
    });
    if (!done)
        return 0;
    m_family = family;
    m_partner = partner;
    m_view->SetCurrentSpouseFamily(family);
    return family;
}

bool CSummaryPage::RemoveSpouse()
{
    const int person = ShownId();
    if (ViewOnly() || person <= 0 || m_family <= 0)
        return false;
    DbDatabase* db = m_people->GetDatabase();
    bool done = false;
    if (m_partner <= 0) {
        // Nobody is named as the partner: the family is only his.
        done = m_families->DeleteFamily(m_family, 0) > 0;
    } else {
        const int children = db->QueryValue(
            QStringLiteral("SELECT count(*) FROM [Child to Family Links] WHERE [Family Ref] = ?"), {m_family}).toInt();
        CEventsSet couple(db);
        const long events = couple.OpenCoupleEvents(person, m_partner, false);
        QString question = FormatMessage(ResString(children > 0 ? kStrRemoveParentSpouse : kStrRemoveSpouse),
            DisplayName(m_partner), DisplayName(person));
        question += QStringLiteral("\n\n\u2022 ") + FormatMessage(ResCountString(kStrCoupleEvents, {int(events)}), int(events));
        question += QStringLiteral("\n\u2022 ") + FormatMessage(ResString(kStrCoupleChildren), children);
        if (children > 0)
            question += QStringLiteral("\n\n(") + ResString(kStrChildrenStay) + QLatin1Char(')');
        if (!AskYesNoText(question))
            return false;
        done = m_spouseLinks->RemoveSpouseFromFamily(person, m_family, m_families.get(), &couple) > 0;
    }
    if (done) {
        m_family = 0;
        m_partner = 0;
        m_view->SetCurrentSpouseFamily(0);
    }
    AfterChange();
    return done;
}

QString CSummaryPage::PartnerSex() const
{
    const QString sex = ShownSex();
    return sex == QLatin1String("F") ? QStringLiteral("M") : sex == QLatin1String("M") ? QStringLiteral("F") : QString();
}

int CSummaryPage::NameUnknownPartner(const QString& text)
{
    const int person = ShownId();
    const int unknown = m_partner;
    if (person <= 0 || unknown >= 0 || m_family <= 0 || ViewOnly())
        return 0;
    const int partner = FindPerson(text, 0, kStrPartnerPrompt, PartnerSex());
    if (partner <= 0 || partner == person)
        return 0;
    // The unknown partner's place in the family, and his part in the
    // couple's events, go to the one named; all or nothing.
    const bool woman = ShownSex() == QLatin1String("F");
    int family = 0;
    const bool done = RunAllOrNothing(m_people->GetDatabase(), [&] {
        if (!m_families->FindByID(m_family) || m_families->ReplaceParent(unknown, partner) <= 0)
            return false;
        family = m_spouseLinks->AddSpouseToFamily(woman ? partner : person, woman ? person : partner, m_families.get(), true);
        return family > 0;
    });
    if (!done) {
        AfterChange(false);
        return 0;
    }
    m_family = family;
    m_partner = partner;
    m_view->SetCurrentSpouseFamily(family);
    AfterChange();
    return partner;
}

bool CSummaryPage::TogglePartnerMark()
{
    if (m_partner <= 0)
        return false;
    m_view->database()->SetRecordMark(m_partner, kIndividualMarkKind, CRecordsetOwner::kMarkRefreshLists);
    m_busy = true;
    FillSpouses();
    m_busy = false;
    return true;
}

void CSummaryPage::SetCurrentSpouse(int partner)
{
    const bool woman = ShownSex() == QLatin1String("F");
    const int person = ShownId();
    const int family = m_spouseLinks->AddSpouseToFamily(woman ? partner : person, woman ? person : partner, m_families.get(), true);
    if (family <= 0)
        return;
    m_family = family;
    m_partner = partner;
    m_view->SetCurrentSpouseFamily(family);
    AfterChange();
}

void CSummaryPage::AfterChange(bool reloadEvents)
{
    if (reloadEvents)
        m_view->RefreshEvents();
    m_busy = true;
    ChooseCurrentFamily();
    ShowParents();
    FillSpouses();
    FillEvents();
    m_busy = false;
}

// ---- Children -----------------------------------------------------------------------

void CSummaryPage::OnChildrenNotify(const ListNotification& note)
{
    if (m_busy)
        return;
    const int child = note.row >= 0 ? m_children->GetRowData(note.row) : 0;
    switch (note.code) {
    case kNotifyOpen:
        if (child > 0 && m_view->SaveRecord())
            m_view->GoToRecord(child, false);
        break;
    case kNotifyDelete:
        if (child > 0)
            RemoveChild(note.row);
        break;
    case kNotifyValueChanged:
        if (note.column == kChildName && child <= 0)
            AddChild(note.text);
        else if (note.column == kChildSex && child > 0)
            SetChildSex(note.row, note.text);
        else if (note.column == kChildBirth && child > 0)
            SetChildBirthDate(note.row, note.text);
        break;
    case kNotifyRowDropped:
        if (KeepBirthOrder())
            AfterChange();
        break;
    case kNotifySorted:
        m_children->SaveSortColumn(kTemplateSummaryPage);
        // Drawn again in the new order, the new-child row last.
        m_busy = true;
        FillChildren();
        m_busy = false;
        break;
    default:
        break;
    }
}

int CSummaryPage::AddChild(const QString& typed)
{
    const int person = ShownId();
    const QString text = typed.trimmed() == ResString(kStrNewChild) ? QString() : typed.trimmed();
    if (person <= 0 || text.isEmpty() || ViewOnly())
        return 0;
    const int child = FindPerson(text, m_partner, kStrChildPrompt, QStringLiteral("U"));
    if (child <= 0 || child == person) {
        AfterChange(false);
        return 0;
    }
    if (LinkChild(child) <= 0) {
        AfterChange(false);
        return 0;
    }
    AfterChange();
    return child;
}

int CSummaryPage::LinkChild(int child)
{
    const int person = ShownId();
    if (person <= 0 || child <= 0 || child == person || ViewOnly())
        return 0;
    DbDatabase* db = m_people->GetDatabase();
    const bool woman = ShownSex() == QLatin1String("F");
    int family = m_family;
    const bool done = RunAllOrNothing(db, [&] {
        if (family <= 0) {
            // A child of the individual alone: his family without a partner.
            family = m_spouseLinks->AddSpouseToFamily(woman ? 0 : person, woman ? person : 0, m_families.get(), true);
            if (family <= 0)
                return false;
        }
        if (m_childLinks->FindOrAddLink(child, family, true, CChildtoFamSet::kBirth) <= 0)
            return false;
        CIndividualsSet birth(db);
        if (!birth.OpenChecked() || !birth.FindByID(child))
            return false;
        return birth.SetBirthDate(QString(), family, false);
    });
    if (!done)
        return 0;
    if (m_family <= 0) {
        m_family = family;
        m_view->SetCurrentSpouseFamily(family);
    }
    return family;
}

bool CSummaryPage::SetChildSex(int row, const QString& text)
{
    const int child = m_children->GetRowData(row);
    if (child <= 0 || ViewOnly() || !m_people->FindByID(child))
        return false;
    bool done = false;
    try {
        m_people->Edit();
        done = m_people->SetSexFromText(text);
        if (done)
            m_people->Update();
        else
            m_people->CancelUpdate();
    } catch (const DbException& error) {
        m_people->CancelUpdate();
        ShowOperationError(error);
    }
    if (m_people->FindByID(child))
        m_children->SetItemText(row, kChildSex, ChildSexWord(m_people->m_Sex));
    return done;
}

bool CSummaryPage::SetChildBirthDate(int row, const QString& text)
{
    const int child = m_children->GetRowData(row);
    const int family = m_children->GetItemText(row, kChildFamily).toInt();
    if (child <= 0 || family <= 0 || ViewOnly() || !m_people->FindByID(child))
        return false;
    const bool done = m_people->SetBirthDate(text, family, false);
    AfterChange();
    return done;
}

bool CSummaryPage::RemoveChild(int row)
{
    const int child = m_children->GetRowData(row);
    if (child <= 0 || ViewOnly() || m_family <= 0)
        return false;
    const QString name = m_children->GetItemText(row, kChildName).trimmed().remove(QRegularExpression(QStringLiteral("^\\+ ")));
    if (!AskYesNoText(FormatMessage(ResString(kStrRemoveChild), name, DisplayName(ShownId()))))
        return false;
    if (m_childLinks->DeleteLinks(child, m_family) <= 0)
        return false;
    AfterChange();
    return true;
}

// ---- Events ---------------------------------------------------------------------------

void CSummaryPage::OnEventsNotify(const ListNotification& note)
{
    if (m_busy)
        return;
    switch (note.code) {
    case kNotifyValueChanged:
        if (note.column == kEventType && note.value == 0 && m_events->IsNewRecordRow(note.row))
            AddEvent(note.text);
        else if (note.column == kEventDate)
            SetEventDate(note.row, note.text);
        else if (note.column == kEventPlace)
            SetEventPlace(note.row, note.text);
        else if (note.column == kEventAge)
            SetEventAge(note.row, note.text);
        else if (note.column == kEventPrivate)
            SetEventPrivate(note.row, note.text == QLatin1String("1"));
        break;
    case kNotifyCurrentChanged:
        // The place cell's editor starts from the event's place.
        RememberEventPlace(*m_events, note.row, kEventPlace, *m_people->GetDatabase());
        break;
    case kNotifyDelete:
        // A place is changed in its cell, not deleted with the event.
        if (note.column == kEventPlace && !note.text.isEmpty())
            m_events->EditCell(note.row, kEventPlace, false);
        else
            DeleteEvent(note.row);
        break;
    case kNotifyNotes:
        if (note.column == kEventPlace)
            EditEventPlaceDetails(note.row);
        break;
    case kNotifyMark:
        if (note.column == kEventPlace)
            ToggleEventPlaceMark(note.row);
        break;
    case kNotifyOpen:
        OpenEvent(note.row, note.column);
        break;
    default:
        break;
    }
}

int CSummaryPage::OtherParticipant(CEventsSet& event) const
{
    const int owner = ShownId();
    const int primary = LongOrZero(event.m_Primary);
    const int spouse = LongOrZero(event.m_Spouse);
    return primary == owner ? (spouse > 0 ? spouse : LongOrZero(event.m_Other)) : primary;
}

int CSummaryPage::OpenEventTarget(int row, int column)
{
    const int value = row >= 0 && row < m_events->GetItemCount() ? m_events->GetRowData(row) : 0;
    CEventsSet event(m_people->GetDatabase());
    if (value == 0 || !event.OpenChecked() || !event.FindByID(qAbs(value)))
        return 0;
    const auto known = [this](int person) { return person > 0 && m_people->FindByID(person); };
    if (value < 0) {
        // A witnessed event opens among its own participants'.
        for (const int person : {OtherParticipant(event), LongOrZero(event.m_Primary), LongOrZero(event.m_Other)}) {
            if (known(person))
                return person;
        }
        return 0;
    }
    const int other = OtherParticipant(event);
    if (column == kEventOther && known(other))
        return other;
    return ShownId();
}

bool CSummaryPage::OpenEvent(int row, int column)
{
    if (row < 0 || row >= m_events->GetItemCount() || m_events->IsNewRecordRow(row))
        return false;
    if (column == kEventPlace)
        return OpenEventPlace(row);
    const int value = m_events->GetRowData(row);
    const int event = value < 0 ? -value : EventOfRow(row);
    const int person = event > 0 ? OpenEventTarget(m_events->FindItemByData(value < 0 ? value : event), column) : 0;
    if (person <= 0 || !m_view->SaveRecord())
        return false;
    return m_view->OpenEventsPageAt(event, person);
}

int CSummaryPage::AddEventOfEntry(int entry)
{
    const QList<CEventTagEntry>& entries = m_view->database()->Lookups().GetEventTagCache(false).entries;
    CEventsSet* events = m_view->events();
    const int person = ShownId();
    if (entry < 0 || entry >= entries.size() || !events || person <= 0 || ViewOnly())
        return 0;
    const CEventTagEntry& type = entries[entry];
    CEventsSet added(events->GetDatabase());
    if (!added.OpenChecked())
        return 0;
    int id = 0;
    try {
        added.AddNew();
        added.m_Tag = TagOf(type);
        // Whose role the individual takes follows the type's secondary kind.
        if ((type.secondary == 1 && !type.reverse) || (type.secondary == 3 && type.reverse))
            added.m_Other = person;
        else
            added.m_Primary = person;
        added.Update();
        added.SetBookmarkSafe(added.GetLastModifiedBookmark());
        id = added.m_ID;
    } catch (const DbException& error) {
        ShowOperationError(error);
        return 0;
    }
    m_view->database()->AddToSelection(id, kTypeEvent, 0);
    m_selectedValue = id;
    AfterChange();
    return id;
}

int CSummaryPage::AddEvent(const QString& typeName)
{
    const int index = m_typeNames.indexOf(typeName);
    return index >= 0 ? AddEventOfEntry(m_typeEntries[index]) : 0;
}

int CSummaryPage::CreateFromPlaceholder(int row)
{
    const int value = m_events->GetRowData(row);
    if (!IsBlankEventPlaceholder(value))
        return value;
    return AddEventOfEntry(value - kBlankEventBase);
}

bool CSummaryPage::SetEventDate(int row, const QString& text)
{
    if (row < 0 || ViewOnly())
        return false;
    int id = m_events->GetRowData(row);
    if (IsBlankEventPlaceholder(id))
        id = CreateFromPlaceholder(row);
    const bool done = WriteEventDateText(*m_people->GetDatabase(), id, text);
    m_selectedValue = id;
    if (done)
        AfterChange();
    return done;
}

bool CSummaryPage::SetEventPrivate(int row, bool on)
{
    const int value = m_events->GetRowData(row);
    if (value == 0 || IsBlankEventPlaceholder(value) || ViewOnly())
        return false;
    DbDatabase* db = m_people->GetDatabase();
    bool done = false;
    if (value < 0) {
        CWitnessesSet witnesses(db);
        const QList<WitnessEntry> entries = ReadWitnessEntries(*db, ShownId());
        auto entry = std::find_if(entries.begin(), entries.end(), [value](const WitnessEntry& at) { return at.event == -value; });
        done = entry != entries.end() && witnesses.OpenChecked() && witnesses.SetPrivate(on, entry->witness);
    } else {
        CEventsSet events(db);
        if (!events.OpenChecked() || !events.FindByID(value))
            return false;
        if (bool(events.GetFlags() & kEventPrivateFlag) == on)
            return false;
        try {
            done = events.SetSummaryExcluded(on, value);
        } catch (const DbException& error) {
            events.CancelUpdate();
            ShowOperationError(error);
        }
    }
    m_selectedValue = value;
    AfterChange();
    return done;
}

int CSummaryPage::EventOfRow(int row)
{
    if (row < 0 || row >= m_events->GetItemCount() || m_events->IsNewRecordRow(row))
        return 0;
    const int value = m_events->GetRowData(row);
    return IsBlankEventPlaceholder(value) ? CreateFromPlaceholder(row) : value;
}

bool CSummaryPage::SetEventPlace(int row, const QString& typed)
{
    const int value = row >= 0 && row < m_events->GetItemCount() ? m_events->GetRowData(row) : 0;
    if (ViewOnly() || value < 0)
        return false;
    // The place the cell's editor resolved or the details dialog chose; an
    // emptied cell holds none.
    const int place = typed.trimmed().isEmpty() ? 0 : m_events->GetLastChosenValue(kEventPlace);
    if (!typed.trimmed().isEmpty() && place <= 0) {
        // A text that names no place is not stored; the cell shows the event's.
        m_selectedValue = value;
        AfterChange(false);
        return false;
    }
    const int id = EventOfRow(row);
    if (id <= 0)
        return false;
    const bool done = WriteEventPlace(*m_people->GetDatabase(), id, place, typed);
    m_selectedValue = id;
    AfterChange(done);
    return done;
}

bool CSummaryPage::EditEventPlaceDetails(int row)
{
    const int value = row >= 0 && row < m_events->GetItemCount() ? m_events->GetRowData(row) : 0;
    if (ViewOnly() || value == 0 || value < 0 || m_events->IsNewRecordRow(row))
        return false;
    // The dialog starts from the event's place; its choice comes back
    // through the cell like a typed place.
    RememberEventPlace(*m_events, row, kEventPlace, *m_people->GetDatabase());
    m_events->SetCurrentCell(row, kEventPlace);
    CMyEdit* editor = m_events->EditCell(row, kEventPlace, false);
    if (!editor)
        return false;
    editor->RunF5();
    return true;
}

bool CSummaryPage::ToggleEventPlaceMark(int row)
{
    const int value = row >= 0 && row < m_events->GetItemCount() ? m_events->GetRowData(row) : 0;
    CEventsSet event(m_people->GetDatabase());
    if (value == 0 || IsBlankEventPlaceholder(value) || !event.OpenChecked() || !event.FindByID(qAbs(value)))
        return false;
    // Places are marked, not their names.
    const int place = PlaceOfName(*m_people->GetDatabase(), LongOrZero(event.m_Place));
    if (place <= 0)
        return false;
    m_view->database()->SetRecordMark(place, kTypePlace, CRecordsetOwner::kMarkRefreshLists);
    return true;
}

bool CSummaryPage::WriteEvent(int id, const std::function<void(CEventsSet& event)>& change)
{
    CEventsSet event(m_people->GetDatabase());
    if (id <= 0 || !event.OpenChecked() || !event.FindByID(id))
        return false;
    bool done = false;
    try {
        event.Edit();
        change(event);
        event.Update();
        done = true;
    } catch (const DbException& error) {
        event.CancelUpdate();
        ShowOperationError(error);
    }
    m_selectedValue = id;
    AfterChange();
    return done;
}

bool CSummaryPage::SetEventAge(int row, const QString& text)
{
    const int value = row >= 0 ? m_events->GetRowData(row) : 0;
    if (ViewOnly() || value < 0)
        return false;
    const int owner = ShownId();
    return WriteEvent(EventOfRow(row), [&](CEventsSet& event) {
        const int item = LongOrZero(event.m_Primary) == owner ? kAgeOfPrimary
            : LongOrZero(event.m_Spouse) == owner             ? kAgeOfSpouse
                                                               : kAgeOfOther;
        // An emptied age is computed from the birth again when shown.
        event.SetAgeText(item, text.trimmed(), false);
    });
}

bool CSummaryPage::OpenEventPlace(int row)
{
    const int value = row >= 0 && row < m_events->GetItemCount() ? m_events->GetRowData(row) : 0;
    const int id = value < 0 ? -value : value;
    CEventsSet event(m_people->GetDatabase());
    if (id <= 0 || IsBlankEventPlaceholder(value) || !event.OpenChecked() || !event.FindByID(id))
        return false;
    const int place = LongOrZero(event.m_Place);
    if (place <= 0 || !m_view->SaveRecord())
        return false;
    return GetLinkResolver().OpenRecord(m_view->database(), LinkFlags::kCodePlaceNames, place);
}

bool CSummaryPage::KeepBirthOrder()
{
    bool descending = false;
    // Every change of this page is written at once: there is nothing to
    // save first.
    if (ViewOnly() || IsNewRow() || m_children->GetSortColumn(&descending) != kChildBirth)
        return false;
    // Each family's children in ascending order, as the list shows them.
    QList<int> families;
    QHash<int, QList<int>> children;
    const int count = m_children->GetItemCount();
    for (int at = 0; at < count; ++at) {
        const int row = descending ? count - 1 - at : at;
        const int child = m_children->GetRowData(row);
        const int family = m_children->GetItemText(row, kChildFamily).toInt();
        if (child <= 0 || family <= 0 || m_children->IsNewRecordRow(row))
            continue;
        if (!families.contains(family))
            families << family;
        children[family] << child;
    }
    bool done = true;
    for (const int family : std::as_const(families))
        done = ::KeepBirthOrder(*m_people->GetDatabase(), family, children.value(family)) && done;
    return done;
}

int CSummaryPage::CiteIndividual()
{
    const int person = ShownId();
    if (person <= 0 || !m_view->SaveRecord())
        return 0;
    const int citation = m_view->AddCitation(kItemIndividual, person, 0, 0, person, false);
    LoadRecord();
    return citation;
}

int CSummaryPage::OpenResearch()
{
    const int person = ShownId();
    if (person <= 0 || !m_view->SaveRecord())
        return 0;
    return m_view->OpenResearch(kTargetIndividual, person, 0);
}

void CSummaryPage::OnUpdateToggleMark(CommandState& state) const
{
    state.text = ResString(kStrMarkCommand);
    state.enabled = true;
}

bool CSummaryPage::OnUpdateCiteSource()
{
    if (IsNewRow())
        return false;
    auto* focus = qobject_cast<CMyEdit*>(QApplication::focusWidget());
    return focus == m_nameEdit || (focus && isAncestorOf(focus) && focus->GetLinkedRecord() > 0);
}

void CSummaryPage::CiteSource()
{
    if (QApplication::focusWidget() == m_nameEdit)
        CiteIndividual();
}

bool CSummaryPage::DeleteEvent(int row)
{
    const int value = row >= 0 ? m_events->GetRowData(row) : 0;
    if (value <= 0 || IsBlankEventPlaceholder(value) || ViewOnly())
        return false;
    CEventsSet events(m_people->GetDatabase());
    if (!events.OpenChecked() || !events.FindByID(value))
        return false;
    constexpr int kAskFirst = 1;
    if (events.DeleteEvent(ShownId(), kAskFirst) <= 0)
        return false;
    m_selectedValue = 0;
    AfterChange();
    return true;
}

void CSummaryPage::AddItem()
{
    if (ViewOnly() || IsNewRow())
        return;
    const int row = m_events->GetItemCount() - 1;
    if (row >= 0 && m_events->IsNewRecordRow(row)) {
        m_events->setFocus();
        m_events->SetCurrentCell(row, kEventType);
    }
}

void CSummaryPage::OnUpdatePageCommand(int command, CommandState& state) const
{
    if (command == kCmdAddItem)
        state.enabled = !ViewOnly();
}

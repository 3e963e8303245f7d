/*
 * Shows and edits the families in which the view's person is a spouse, one family at a time, with
 * the couple's events, notes, citations and research. RebuildList fills two parallel lists and the
 * spouse box, SelectFamily makes one entry current, and DoDataExchange paints it or checks what
 * was typed. Moving to another family goes through SaveRecord first, because selecting drops
 * unsaved field changes. An m_family of 0 stands for a new family not yet stored, and m_loading
 * keeps the page's own filling of controls from being taken for user input. Setting m_loadedFor to
 * 0 makes the next load read the list again.
 */
#include "views/individuals/FamilyPage.h"

#include "database/LookupCaches.h"
#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "model/RecordsetOwner.h"
#include "foundation/DateFormatter.h"
#include "foundation/SortDate.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "individuals/EventDateText.h"
#include "individuals/FamilyChoice.h"
#include "model/ChildtoFamSet.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/DataItems.h"
#include "model/RecordTypes.h"
#include "model/ResearchSet.h"
#include "model/RecordTransaction.h"
#include "model/SpousetoFamSet.h"
#include "places/PlaceLookups.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/DataExchange.h"
#include "ui/Commands.h"
#include "ui/ControlNames.h"
#include "ui/MySheet.h"
#include "ui/RatioSplitter.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/LinkResolver.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/EventPlaceCell.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/NotePair.h"
#include "views/individuals/RecordStrip.h"
#include "views/individuals/SummaryPage.h"
#include "views/places/ResearchStatusButton.h"
#include "views/sources/CitationQualityButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

enum : int {
    kTemplateFamilyPage = 1509,
    kStrFamilyPageCaption = 43020,
    kStrSecondWording = 43021,
    kStrCoupleOutput = 43022,
    kStrHiddenFamily = 43023,
    kStrPreferredFamily = 43024,
    kStrNumberOfChildren = 43025,
    kStrNewSpouse = 43026,
    // An unknown partner: the family's second wording names him a partner.
    kStrUnknownSpouse = 41705,
    kStrUnknownPartner = 41806,
    kStrBadChildCount = 43028,
    kStrFamilyMissing = 43029,
    kStrNotLinked = 43030,
    kStrPartnerPrompt = 43031,
    kStrChildPrompt = 43032,
    kStrFamilySpouse = 41459,
    kStrFamilyNumbered = 43033,
    kStrPreferredSpouse = 43034,
    kStrFamilyNewRecord = 41572,
    kStrEventType = 2325,
    kStrFamilyDate = 41641,
    // The record-kind word 570 is lower case; the column takes the heading.
    kStrFamilyPlace = 45700,
    kStrFamilyHasResearch = 2160,
    kStrFamilyNoResearch = 41880,
    kStrFamilyChild = 41454,
    kStrMarkFamily = 46900,
};

constexpr int kFamilyMarkKind = 12;
constexpr int kChildClass = 1;
// Event types carrying this bit are left out of the type list that LoadFields builds.
constexpr int kFamilyHiddenTag = 0x200;
// Item data of the box's last row. The other rows carry partner ids in the same field, and the
// code that names an unknown partner looks for ids below -1, so -1 is free to mark this row.
constexpr int kNewSpouseData = -1;
constexpr int kFamilyEventsTakenPartIn = 1;
const QString kRefFamily = QStringLiteral("F");
// The research targets of a family.
constexpr int kFamilyTargets = 1;
// The preferences' slots of the splitters' ratios and of the events list's
// column widths.
constexpr int kSlotEventsAndStrip = 6;
constexpr int kFamilySlotUpperAndNotes = 7;
constexpr int kFamilySlotTwoNotes = 8;
// Four slots for the four columns LoadFields inserts; the two have to be kept in step.
const QList<int> kEventWidthSlots{54, 55, 56, 57};
constexpr int kMinUpperPane = 50;
constexpr int kMinEventsPane = 85;
constexpr int kMinStripPane = 60;
constexpr int kChildrenFieldWidth = 60;

// Drops one leading exclamation mark, so "!ABC" gives "ABC" and "ABC" stays as it is.
// AddCoupleEvent stores the tag in this form.
QString TagOf(const CEventTagEntry& entry)
{
    return entry.tag.startsWith(QLatin1Char('!')) ? entry.tag.mid(1) : entry.tag;
}

// A text followed by a record's id, as names are while ids are shown.
QString TextWithId(int stringId, int id)
{
    const COptionsDoc& prefs = GetOptionsDoc();
    QString text = ResString(stringId);
    // With the prefix "(" and the suffix ")", id 12 is shown as the text followed by " (12)".
    if (prefs.IDNumbers)
        text += QLatin1Char(' ') + prefs.IDNumbersPrefix + QString::number(id) + prefs.IDNumbersSuffix;
    return text;
}

// Whether the event's type makes a child: its own class (not the class a
// parent sees it by) is the birth class.
bool IsChildEvent(const CLookupCaches& lookups, const QString& tag)
{
    // A tag the cache does not hold has a negative position and counts as no child event.
    const CEventTagCache& cache = lookups.GetEventTagCache(false);
    const int position = cache.Find(tag);
    return position >= 0 && cache.entries[position].eventClass == kChildClass;
}

// The relation a child's link takes from the event that makes him a child.
int RelationOfTag(const QString& tag)
{
    // SetEventChild asks this after IsChildEvent has passed, so a tag of the birth class other
    // than these three still links the child, with the relation left unknown.
    if (tag == QLatin1String("BIRT"))
        return CChildtoFamSet::kBirth;
    if (tag == QLatin1String("ADOP"))
        return CChildtoFamSet::kAdopted;
    if (tag == QLatin1String("SLGC"))
        return CChildtoFamSet::kSealing;
    return CChildtoFamSet::kUnknown;
}

} // namespace

// Builds the controls and connects their signals, but opens no recordset: that waits for the first
// LoadFields. Until then m_familySet is null, which DoDataExchange and UpdateSheetTab have to
// allow for.
CFamilyPage::CFamilyPage(CIndividualsView* view)
    : CMediaPage(kTemplateFamilyPage, ResString(kStrFamilyPageCaption))
    , m_view(view)
{
    SetOwnerView(view);
    SetMarkKind(kFamilyMarkKind);
    // The strip shows the media of the shown family.
    SetRefType(kRefFamily);
    // The upper controls above the notes; in them the events list beside
    // the media strip. Each bar stays where the user last left it.
    auto* outer = new QVBoxLayout(contentArea());
    outer->setContentsMargins(0, 0, 0, 0);
    m_mainSplitter = new CRatioSplitter(Qt::Vertical, contentArea());
    NameControl(m_mainSplitter, u"mainSplitter", 2268);
    m_mainSplitter->setChildrenCollapsible(false);
    outer->addWidget(m_mainSplitter);
    auto* upper = new QWidget(m_mainSplitter);
    upper->setMinimumHeight(kMinUpperPane);
    m_mainSplitter->addWidget(upper);
    auto* grid = new QGridLayout(upper);
    grid->setContentsMargins(0, 0, 0, 0);
    m_strip.Build(upper, grid, {u"spouseCaption", 2012, u"spouseBox", 1027}, 3);
    m_caption = m_strip.caption;
    m_spouseBox = m_strip.box;
    m_idEdit = m_strip.idField;
    m_newButton = m_strip.newButton;
    m_deleteButton = m_strip.deleteButton;
    m_scroll = m_strip.scroll;
    m_spouseBox->SetEditable(true);
    // Qt would otherwise add a confirmed name to an editable box as an item of its own, and the
    // items would no longer match m_families by index.
    m_spouseBox->setInsertPolicy(QComboBox::NoInsert);
    m_coupleCite = new CCitationButton(upper);
    NameControl(m_coupleCite, u"coupleCite", 1627);
    grid->addWidget(m_coupleCite, 0, 6);
    m_secondWording = new QCheckBox(ResString(kStrSecondWording), upper);
    NameControl(m_secondWording, u"secondWording", 1594);
    m_coupleOutput = new QCheckBox(ResString(kStrCoupleOutput), upper);
    NameControl(m_coupleOutput, u"coupleOutput", 1623);
    m_hidden = new QCheckBox(ResString(kStrHiddenFamily), upper);
    NameControl(m_hidden, u"hidden", 1593);
    m_preferred = new QCheckBox(ResString(kStrPreferredFamily), upper);
    NameControl(m_preferred, u"preferred", 1622);
    grid->addWidget(m_secondWording, 2, 0);
    grid->addWidget(m_coupleOutput, 2, 1);
    grid->addWidget(m_hidden, 2, 2);
    grid->addWidget(m_preferred, 2, 3);
    auto* children = new QHBoxLayout;
    children->addWidget(new QLabel(ResString(kStrNumberOfChildren, kResColon), upper));
    m_childrenEdit = new QLineEdit(upper);
    NameControl(m_childrenEdit, u"childrenEdit", 1888);
    m_childrenEdit->setMaximumWidth(kChildrenFieldWidth);
    children->addWidget(m_childrenEdit);
    m_childrenCite = new CCitationButton(upper);
    NameControl(m_childrenCite, u"childrenCite", 1574);
    children->addWidget(m_childrenCite);
    grid->addLayout(children, 2, 4, 1, 2);
    m_researchButton = new CResearchStatusButton(upper);
    NameControl(m_researchButton, u"researchButton", 1940);
    grid->addWidget(m_researchButton, 2, 6);
    m_listSplitter = new CRatioSplitter(Qt::Horizontal, upper);
    NameControl(m_listSplitter, u"listSplitter", 2269);
    m_listSplitter->setChildrenCollapsible(false);
    m_events = new CMyListCtrl(m_listSplitter);
    NameControl(m_events, u"events", 1036);
    m_events->setMinimumWidth(kMinEventsPane);
    m_events->SetListFlags(CMyListCtrl::kFullRowSelect | CMyListCtrl::kNewRecordRow | CMyListCtrl::kEditInPlace
        | CMyListCtrl::kEditingLock);
    m_events->SetNoSort(true);
    m_listSplitter->addWidget(m_events);
    // The media strip arrives placed in the base page's layout. It is taken out before the
    // splitter adopts it, so that one owner places it and not two.
    layout()->removeWidget(stripWidget());
    stripWidget()->setMinimumWidth(kMinStripPane);
    m_listSplitter->addWidget(stripWidget());
    m_listSplitter->setStretchFactor(0, 3);
    m_listSplitter->setStretchFactor(1, 1);
    grid->addWidget(m_listSplitter, 3, 0, 1, 7);
    grid->setRowStretch(3, 1);
    m_notesSplitter = BuildNotesSplitter(m_mainSplitter, m_generalEditor, m_researchEditor, kFamilySlotTwoNotes);
    m_mainSplitter->addWidget(m_notesSplitter);
    m_mainSplitter->setStretchFactor(0, 3);
    m_mainSplitter->setStretchFactor(1, 1);
    // The bars get their slots once both panes are in, since a splitter has a bar only between two
    // panes.
    m_mainSplitter->SetBarSlot(0, kFamilySlotUpperAndNotes);
    m_listSplitter->SetBarSlot(0, kSlotEventsAndStrip);
    // The two editors come from BuildNotesSplitter above, so that call has to go first.
    m_notes = new CNotePair(this, m_generalEditor, m_researchEditor, kRefFamily, 13, 14);
    connect(m_coupleCite, &QAbstractButton::clicked, this, [this] { CiteFamilyItem(kItemFamily); });
    connect(m_childrenCite, &QAbstractButton::clicked, this, [this] { CiteFamilyItem(kItemFamilyChildren); });
    connect(m_researchButton, &QAbstractButton::clicked, this, &CFamilyPage::OpenFamilyResearch);
    // The signal clicked comes from the user and not from setChecked, so painting the page saves
    // nothing. A ticked box is saved at once, and the list is then read again because the second
    // wording changes how an unknown partner is named in it.
    for (QCheckBox* check : {m_secondWording, m_coupleOutput, m_hidden, m_preferred}) {
        connect(check, &QCheckBox::clicked, this, [this] {
            m_fieldsChanged = true;
            if (SaveRecord()) {
                m_loadedFor = 0;
                LoadRecord();
            }
        });
    }
    // A typed number is not stored at once as the boxes are; it waits for the next SaveRecord. The
    // signal textEdited is not sent when the page sets the text itself.
    connect(m_childrenEdit, &QLineEdit::textEdited, this, [this] { m_fieldsChanged = true; });
    connect(m_spouseBox, &QComboBox::activated, this, [this](int index) {
        if (m_loading)
            return;
        // This row has no family behind it, so it is caught before the index is used on
        // m_families.
        if (m_spouseBox->GetItemData(index) == kNewSpouseData) {
            AddItem();
            return;
        }
        // Box items and m_families run in the same order, so the item's index is the family's. The
        // move is given up when the shown family cannot be saved.
        if (index < m_families.size() && SaveRecord())
            ShowFamily(index);
    });
    // A name typed into the spouse box and confirmed is the partner.
    auto commitTyped = [this] {
        if (m_loading)
            return;
        // A text that is already a listed partner's name commits nothing, so confirming the shown
        // name does not start a search for a person.
        const QString text = m_spouseBox->currentText();
        const int index = m_spouseBox->FindString(-1, text, true);
        if (index < 0 || m_spouseBox->GetItemData(index) == kNewSpouseData)
            CommitSpouseText(text);
    };
    connect(m_spouseBox, &CMyComboBox::notify, this, [this, commitTyped](int code) {
        if (code == kNotifyValueChanged)
            commitTyped();
        // Opening an unknown partner names him.
        const int partner = m_index >= 0 && m_index < m_partners.size() ? m_partners[m_index] : 0;
        // The partner is 0 while a new family is on screen and above 0 for a known person; ids
        // below -1 stand for unknown partners, and those alone can be named here.
        if (code == kNotifyOpen && !m_loading && partner < -1)
            NameUnknownPartner(m_spouseBox->currentText());
    });
    if (m_spouseBox->EditPart())
        connect(m_spouseBox->EditPart(), &QLineEdit::returnPressed, this, commitTyped);
    // The bar counts from 1 and m_index from 0, so position 3 shows index 2. The position is
    // compared before SaveRecord is tried, so a signal for the family already shown does not cause
    // a save.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int position) {
        if (m_loading || position - 1 == m_index || !SaveRecord())
            return;
        ShowFamily(position - 1);
    });
    connect(m_newButton, &QToolButton::clicked, this, &CFamilyPage::AddItem);
    connect(m_deleteButton, &QToolButton::clicked, this, &CFamilyPage::DeleteItem);
    connect(m_events, &CMyListCtrl::notify, this, &CFamilyPage::OnEventsNotify);
}

CFamilyPage::~CFamilyPage() = default;

int CFamilyPage::ShownId() const
{
    // Callers read 0 as no person shown.
    return m_view ? m_view->GetShownID() : 0;
}

// Read from the view's own recordset, so it holds for the record that one stands on. An empty
// result makes the partner's sex "U" in the callers, and AddSpouse then treats the shown person as
// not being a woman.
QString CFamilyPage::ShownSex()
{
    CIndividualsSet* individuals = m_view->individuals();
    return individuals && individuals->IsOpen() ? individuals->m_Sex : QString();
}

// Moves m_people to the person asked for, so nothing may count on where that recordset stands
// across a call. Ids of 0 and below, and ids not found, give an empty text, which RebuildList
// replaces with a word for an unknown partner.
QString CFamilyPage::DisplayName(int id)
{
    if (id > 0 && m_people && m_people->FindByID(id))
        return m_people->FormatDisplayName(0, 1, QString());
    return QString();
}

// ---- Loading ------------------------------------------------------------------

void CFamilyPage::LoadFields()
{
    DbDatabase* db = m_view->database()->GetDatabase();
    // Recordsets and columns are set up on the first load and kept, so a second pass here would
    // double the columns and the type names.
    if (!m_familySet) {
        m_familySet = std::make_unique<CFamSet>(db);
        m_links = std::make_unique<CSpousetoFamSet>(db);
        m_childLinks = std::make_unique<CChildtoFamSet>(db);
        m_people = std::make_unique<CIndividualsSet>(db);
        m_familySet->OpenChecked();
        m_links->OpenChecked();
        m_childLinks->OpenChecked();
        m_people->OpenChecked();
        const QList<CEventTagEntry>& entries = m_view->database()->Lookups().GetEventTagCache(false).entries;
        for (int at = 0; at < entries.size(); ++at) {
            // Both lists grow together because skipped types make a row of the drop list differ
            // from a position in the cache. If entry 1 of three is skipped, row 1 stands for entry
            // 2. AddCoupleEvent turns the row back through m_typeEntries, which holds while the
            // cache keeps its order.
            if (!entries[at].reverse && !(entries[at].flags & kFamilyHiddenTag)) {
                m_typeNames << entries[at].name;
                m_typeEntries << at;
            }
        }
        // The columns go in the order that kColType, kColDate, kColPlace and kColChild are used in
        // when cells are read and written.
        m_events->InsertTypedColumn(CMyListCtrl::kCellDropList, 0, ResString(kStrEventType), 110, {}, Qt::AlignLeft, m_typeNames);
        // A long date shows whole in the list's font; the place takes the
        // width the list has over.
        const int dateWidth = m_events->DateColumnWidth(110);
        m_events->InsertTypedColumn(CMyListCtrl::kCellEdit, 3, ResString(kStrFamilyDate), dateWidth);
        m_events->InsertTypedColumn(CMyListCtrl::kCellEdit, kEventPlaceCellLink | LinkFlags::kStretch,
            ResString(kStrFamilyPlace), 104);
        m_events->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(kStrFamilyChild), 104);
        m_events->ApplyColumnWidthSlots(kEventWidthSlots);
    }
    // The list is read again when another person is shown or when the view has moved to another
    // family. While a new family is on screen both family ids are 0, so the list stays as it is.
    if (ShownId() != m_loadedFor || m_view->currentSpouseFamily() != m_family)
        RebuildList();
    // An index of -1 means the rebuilt list held no wanted family; the first one is shown then.
    // With an empty list index 0 lies past the end, and SelectFamily turns it into a new family.
    SelectFamily(m_index < 0 ? 0 : m_index);
}

// Fills m_families, m_partners and the box in one pass, so that one index means the same family in
// all three. It paints nothing and leaves m_family alone: SelectFamily has to follow.
void CFamilyPage::RebuildList()
{
    m_loading = true;
    m_loadedFor = ShownId();
    m_families.clear();
    m_partners.clear();
    m_spouseBox->ResetContent();
    m_index = -1;
    QList<SpouseFamilyEntry> entries;
    if (m_loadedFor > 0)
        m_links->GetFamiliesOfSpouse(m_loadedFor, entries, true);
    // While a source is focused for citing, only the families it cites.
    const CSourceFocus& focus = m_view->database()->SourceFocus();
    entries.removeIf([&focus](const SpouseFamilyEntry& entry) { return !focus.Contains(entry.family, kTypeFamily); });
    // The choice is made after the source filter, so a family the filter took out is not among the
    // entries offered. If no entry matches the choice, m_index stays -1.
    const int wanted = ChooseCurrentFamily(m_view->currentSpouseFamily(), entries);
    for (const SpouseFamilyEntry& entry : entries) {
        if (entry.family == wanted)
            m_index = m_families.size();
        m_families << entry.family;
        m_partners << entry.partner;
        QString text = DisplayName(entry.partner);
        // A partner without a record, or one whose name comes out empty, is shown by a word and,
        // while ids are shown, his id. The family's own flag picks between the two words.
        if (entry.partner <= 0 || text.isEmpty()) {
            const int word = entry.familyFlags & CFamSet::kFamilySecondWording ? kStrUnknownPartner : kStrUnknownSpouse;
            text = TextWithId(word, entry.partner);
        }
        const int item = m_spouseBox->AddString(text);
        m_spouseBox->SetItemData(item, entry.partner);
        // The query form asks for the mark without changing it, and unknown partners have no
        // person record to ask about.
        if (entry.partner > 0 && m_view->database()->SetRecordMark(entry.partner, kTypeIndividual, CRecordsetOwner::kMarkQuery) > 0)
            m_spouseBox->MarkItem(item, true);
    }
    // An Editing value of 1 is the state in which the page's editing methods refuse to change
    // anything, so no new spouse is offered. The row goes in last so that the families keep the
    // indexes from 0 up.
    if (GetOptionsDoc().Editing != 1) {
        const int item = m_spouseBox->AddString(ResString(kStrNewSpouse));
        m_spouseBox->SetItemData(item, kNewSpouseData);
    }
    m_loading = false;
}

// Selecting changes only the page's state, so a repaint has to follow. A page that holds no data
// yet goes through the full load instead.
void CFamilyPage::ShowFamily(int index)
{
    SelectFamily(index);
    if (holdsData())
        TransferData(false);
    else
        LoadRecord();
}

// Makes one entry current and loads its notes. Field changes not yet saved are forgotten here, so
// a caller leaving an edited family saves first. It works on the recordsets LoadFields opens.
void CFamilyPage::SelectFamily(int index)
{
    m_loading = true;
    m_index = index;
    m_fieldsChanged = false;
    m_father = m_mother = 0;
    m_family = 0;
    if (index >= 0 && index < m_families.size()) {
        const int family = m_families[index];
        // A family that is gone, or that the shown person has no link to, is reported and leaves
        // m_family at 0. The page then shows empty fields with the controls for a stored family
        // switched off.
        if (!m_familySet->FindByID(family)) {
            ErrorBox(ResString(kStrFamilyMissing), family);
        } else if (!m_links->HasLink(ShownId(), family)) {
            ErrorBox(ResString(kStrNotLinked), family);
        } else {
            m_family = family;
            m_father = m_familySet->m_Father;
            m_mother = m_familySet->m_Mother;
            m_view->SetCurrentSpouseFamily(family);
        }
    } else {
        // An index outside the list becomes the place just after the last family. With two
        // families that is index 2, which the caption counts as 3 of 3.
        m_index = m_families.size();
    }
    m_notes->Load(m_familySet->GetDatabase(), m_family, ShownId());
    m_strip.SetPosition(int(m_families.size()), m_index);
    m_loading = false;
}

// Counts the person's families from the links and not from m_families, which a focused source may
// have narrowed and which may still belong to the person shown before. More than one family puts a
// mark on the tab.
void CFamilyPage::UpdateSheetTab()
{
    QList<SpouseFamilyEntry> entries;
    if (m_links && ShownId() > 0)
        m_links->GetFamiliesOfSpouse(ShownId(), entries, true);
    SetTabMark(entries.size() > 1 ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

void CFamilyPage::DoDataExchange(CDataExchange& dx)
{
    // The first set-up shows the controls before anything is loaded.
    if (!m_familySet)
        return;
    if (!dx.m_bSaveAndValidate) {
        m_loading = true;
        // The search also moves m_familySet to the shown family, and the flags, the number of
        // children and the citation buttons below read it from there.
        const bool known = m_family > 0 && m_familySet->FindByID(m_family);
        m_idEdit->setText(known ? QString::number(m_family) : ResString(kStrFamilyNewRecord));
        QFont font = m_idEdit->font();
        font.setBold(known && m_view->database()->SetRecordMark(m_family, kFamilyMarkKind, CRecordsetOwner::kMarkQuery) > 0);
        m_idEdit->setFont(font);
        // A new family on screen counts as one more, so its number in the caption does not exceed
        // the total.
        const int count = int(m_families.size()) + (known ? 0 : 1);
        m_spouseBox->SetCurSel(known ? m_index : -1);
        if (!known)
            m_spouseBox->setEditText(QString());
        const int familyFlags = known ? LongOrZero(m_familySet->m_Flags) : 0;
        // The preferred flag lies on the person's link and not on the family, so the same family
        // can be preferred by one spouse and not by the other. It is read afresh from the links.
        int linkFlags = 0;
        if (known) {
            QList<SpouseFamilyEntry> entries;
            m_links->GetFamiliesOfSpouse(ShownId(), entries, true);
            for (const SpouseFamilyEntry& entry : entries) {
                if (entry.family == m_family)
                    linkFlags = entry.linkFlags;
            }
        }
        m_preferred->setChecked(linkFlags & CSpousetoFamSet::kPreferredFamily);
        m_secondWording->setChecked(familyFlags & CFamSet::kFamilySecondWording);
        m_coupleOutput->setChecked(familyFlags & CFamSet::kFamilyOutputCouple);
        m_hidden->setChecked(familyFlags & CFamSet::kFamilyHidden);
        // Not stated shows as an empty field, while a stated 0 shows as "0". The save path keeps
        // the same distinction.
        const int children = known ? m_familySet->m_NumberofChildren : CFamSet::kChildrenNotStated;
        m_childrenEdit->setText(children == CFamSet::kChildrenNotStated ? QString() : QString::number(children));
        // The wording follows the second-wording box, so this has to come after that box has been
        // set for the shown family.
        m_caption->setText(NumberedCaption(ResString(m_secondWording->isChecked() ? kStrPreferredSpouse : kStrFamilySpouse),
            ResString(kStrFamilyNumbered), count, m_index + 1));
        m_notes->Show();
        FillCoupleEvents();
        m_coupleCite->SetState(known ? m_familySet.get() : nullptr, kItemFamily, QStringLiteral("*"));
        m_childrenCite->SetState(known ? m_familySet.get() : nullptr, kItemFamilyChildren, QStringLiteral("*"));
        CResearchSet research(m_familySet->GetDatabase());
        m_researchButton->SetStatus(known ? research.GetTargetStatus(kFamilyTargets, m_family, 0, QString()) : 0,
            kStrFamilyHasResearch, kStrFamilyNoResearch);
        // Comes after the boxes are set, because the couple-output box is enabled by the state of
        // the second-wording box.
        EnableControls();
        m_loading = false;
        return;
    }
    // The saving direction takes and checks what was typed but writes no record; SaveFamilyFields
    // does that later.
    m_notes->Take();
    if (m_fieldsChanged && m_family > 0) {
        // A number outside what a family can state is refused, not wrapped.
        const QString children = m_childrenEdit->text().trimmed();
        bool ok = false;
        const int value = children.toInt(&ok);
        // An empty field is allowed and means not stated. "abc", "-1" and a number too large for
        // an int are refused, and so is kChildrenNotStated itself, which would read back as an
        // empty field.
        if (!children.isEmpty() && (!ok || value < 0 || value >= CFamSet::kChildrenNotStated)) {
            ErrorBox(ResString(kStrBadChildCount), children);
            dx.Fail(m_childrenEdit);
        }
    }
}

void CFamilyPage::EnableControls()
{
    const bool known = m_family > 0 && GetOptionsDoc().Editing != 1;
    for (QWidget* widget : {static_cast<QWidget*>(m_events), static_cast<QWidget*>(m_childrenEdit),
             static_cast<QWidget*>(m_secondWording), static_cast<QWidget*>(m_preferred),
             static_cast<QWidget*>(m_hidden), static_cast<QWidget*>(m_generalEditor),
             static_cast<QWidget*>(m_researchEditor), static_cast<QWidget*>(m_deleteButton),
             static_cast<QWidget*>(m_coupleCite), static_cast<QWidget*>(m_childrenCite),
             static_cast<QWidget*>(m_researchButton)})
        widget->setEnabled(known);
    // The couple-output choice counts only together with the second wording; SaveFamilyFields
    // stores it under the same condition.
    m_coupleOutput->setEnabled(known && m_secondWording->isChecked());
    // This button does not ask for a stored family, because it is the way to a person's first one.
    m_newButton->setEnabled(GetOptionsDoc().Editing != 1);
}

// Reads the shown person's events and keeps those shared with the partner of this family. It does
// not set m_loading itself, so callers hold it set around the call.
void CFamilyPage::FillCoupleEvents()
{
    m_events->DeleteAll();
    if (m_family > 0) {
        CEventsSet events(m_familySet->GetDatabase());
        events.OpenIndividualEvents(ShownId(), kFamilyEventsTakenPartIn, -1, -1);
        const CLookupCaches& lookups = m_view->database()->Lookups();
        const QList<CEventTagEntry>& entries = lookups.GetEventTagCache(false).entries;
        try {
            for (events.MoveFirst(); !events.IsEOF(); events.MoveNext()) {
                // An event may name the couple either way round. With father 5 and mother 9,
                // events for 5 and 9 or for 9 and 5 are listed, and one for 5 and 7 is passed
                // over.
                const bool couple = (events.m_Primary == m_father && events.m_Spouse == m_mother)
                    || (events.m_Primary == m_mother && events.m_Spouse == m_father);
                if (!couple)
                    continue;
                int entry = -1;
                // The type is named by the entry found for the shown person's role in the event;
                // without such an entry the bare tag is shown.
                lookups.ResolveEventRole(ShownId(), events, &entry);
                const QString type = entry >= 0 ? entries[entry].name : events.m_Tag;
                const int row = m_events->InsertItem(m_events->GetItemCount(), type, events.m_ID);
                m_events->SetItemText(row, kColDate, FormatDate(LongOrZero(events.m_SortDate), events.m_Date));
                m_events->SetItemText(row, kColPlace, EventPlaceText(events));
                // Events of other classes leave the child column empty, even when they hold a
                // value in m_Other.
                if (IsChildEvent(lookups, events.m_Tag))
                    m_events->SetItemText(row, kColChild, DisplayName(events.m_Other));
            }
        } catch (const DbException&) {
            // The rows read so far are shown.
        }
    }
    // Stands outside the block above, so the entry row is there even when reading the events broke
    // off.
    m_events->AddNewRow(0, false);
}

int CFamilyPage::GetSelectedEventID() const
{
    const int row = m_events->GetCurrentRow();
    // No current row, and a row whose data is not a positive id, both give 0.
    return row >= 0 ? qMax(0, m_events->GetRowData(row)) : 0;
}

// ---- Saving -------------------------------------------------------------------

bool CFamilyPage::SaveFamilyFields()
{
    // Having nothing to write counts as success, so SaveRecord can go on. The search also places
    // m_familySet on the record the transaction reads and edits.
    if (!m_fieldsChanged || m_family <= 0 || !m_familySet->FindByID(m_family))
        return true;
    const int flags = (m_hidden->isChecked() ? CFamSet::kFamilyHidden : 0)
        | (m_secondWording->isChecked() ? CFamSet::kFamilySecondWording : 0)
        | (m_coupleOutput->isChecked() && m_secondWording->isChecked() ? CFamSet::kFamilyOutputCouple : 0);
    const int person = ShownId();
    const bool preferred = m_preferred->isChecked();
    // The family record and the links of the person's families are changed together: a false
    // result from the block takes back what it had written.
    return RunAllOrNothing(m_familySet->GetDatabase(), [&] {
        const int storedFlags = LongOrZero(m_familySet->m_Flags);
        // The lowest three bits are replaced by those of the boxes and the rest are kept. Stored
        // flags of 0x1A with 0x1 from the boxes become 0x19.
        const int wantFlags = (storedFlags & ~0x7) | flags;
        const QString childrenText = m_childrenEdit->text().trimmed();
        const int wantChildren = childrenText.isEmpty() ? CFamSet::kChildrenNotStated : childrenText.toInt();
        // An unchanged family is not written; the links below are compared all the same, as the
        // preferred box alone may have changed.
        if (wantFlags != storedFlags || wantChildren != m_familySet->m_NumberofChildren) {
            m_familySet->Edit();
            m_familySet->m_Flags = wantFlags;
            // A refused number leaves an edit open on the record, so it is cancelled before the
            // transaction is given up.
            if (!m_familySet->SetNumberOfChildren(childrenText)) {
                m_familySet->CancelUpdate();
                return false;
            }
            m_familySet->Update();
        }
        // The preferred family is one of the person's families at most.
        QList<SpouseFamilyEntry> entries;
        m_links->GetFamiliesOfSpouse(person, entries, true);
        for (const SpouseFamilyEntry& entry : entries) {
            const bool had = entry.linkFlags & CSpousetoFamSet::kPreferredFamily;
            // Ticking the shown family takes the flag from the others: with A preferred and B now
            // ticked, A is cleared and B is set. Unticking B leaves A's flag as it was.
            const bool want = entry.family == m_family ? preferred : had && !preferred;
            if (had == want)
                continue;
            const int link = m_links->EnsureLink(person, entry.family);
            if (link <= 0 || !m_links->FindByID(link))
                continue;
            m_links->Edit();
            m_links->m_Flags = want ? (LongOrZero(m_links->m_Flags) | CSpousetoFamSet::kPreferredFamily)
                                    : (LongOrZero(m_links->m_Flags) & ~CSpousetoFamSet::kPreferredFamily);
            m_links->Update();
        }
        return true;
    });
}

// Checks first, then writes, then lets the base page finish. A false result means something was
// refused and the page must stay on this record, which is why callers test it before moving on. A
// page without data has nothing to save.
bool CFamilyPage::SaveRecord()
{
    if (!holdsData())
        return true;
    if (!TransferData(true))
        return false;
    if (!m_typed.Save(*this, m_familySet->GetDatabase()))
        return false;
    return CMyPage::SaveRecord();
}

// The notes are written before the family's fields, and the result is that of the fields alone.
bool CFamilyPage::WriteTyped()
{
    m_notes->Write(m_familySet->GetDatabase());
    return SaveFamilyFields();
}

// The changed flag is cleared here and not in WriteTyped, so it outlives a write that fails and
// the fields are tried again.
void CFamilyPage::TypedWritten()
{
    m_notes->Written();
    m_fieldsChanged = false;
}




// The result tells whether the family is in the list. A family already shown is not loaded again,
// and a save that is refused keeps the page where it is.
bool CFamilyPage::SelectSubItem(int familyId)
{
    const int index = m_families.indexOf(familyId);
    if (index < 0)
        return false;
    if (index != m_index && SaveRecord())
        ShowFamily(index);
    return true;
}

void CFamilyPage::OnUpdateToggleMark(CommandState& state) const
{
    state.text = ResString(kStrMarkFamily);
    state.enabled = true;
}

// Passes no add or remove bit, so the mark turns over. The repaint afterwards brings the bold type
// of the id field up to date.
void CFamilyPage::ToggleMark()
{
    TransferData(true);
    if (m_family > 0)
        m_view->database()->SetRecordMark(m_family, kFamilyMarkKind, CRecordsetOwner::kMarkRefreshLists);
    TransferData(false);
}

// Works on the listed families, so while a source is focused on those it cites. The page is
// repainted when one of the two lowest bits was given, since the shown family's mark may then have
// changed.
int CFamilyPage::SetMarks(int markFlags)
{
    TransferData(true);
    const int count = MarkRecordList(*m_view->database(), m_families, kFamilyMarkKind, markFlags);
    if (markFlags & 3)
        TransferData(false);
    return count;
}

void CFamilyPage::OnUpdatePageCommand(int command, CommandState& state) const
{
    // Adding needs no family, whereas deleting needs a stored one.
    if (command == kCmdAddItem || command == kCmdDeleteItem)
        state.enabled = GetOptionsDoc().Editing != 1 && (command == kCmdAddItem || m_family > 0);
}

// ---- Partners and families ----------------------------------------------------

int CFamilyPage::CommitSpouseText(const QString& text)
{
    const int person = ShownId();
    // Without a person, a name or leave to edit there is nothing to link, and 0 is returned as it
    // is when no partner is chosen.
    if (person <= 0 || text.trimmed().isEmpty() || GetOptionsDoc().Editing == 1)
        return 0;
    const QString sex = ShownSex();
    // The partner is looked for with the opposite sex; "U" is passed when the shown person's sex
    // is neither "F" nor "M".
    const QString partnerSex = sex == QLatin1String("F") ? QStringLiteral("M")
        : sex == QLatin1String("M")                      ? QStringLiteral("F")
                                                         : QStringLiteral("U");
    TransferData(true);
    CIndNamesSet names(m_familySet->GetDatabase());
    CIndividualsSet people(m_familySet->GetDatabase());
    if (!names.OpenChecked() || !people.OpenChecked())
        return 0;
    const QString prompt = FormatMessage(ResString(kStrPartnerPrompt), DisplayName(person));
    const int partner = names.FindIndividual(text, person, -1, -1, prompt, &people, partnerSex, 0);
    // A person cannot be his own partner, so choosing him counts as choosing no one. Showing the
    // family again puts its partner's name back in place of the typed text.
    if (partner <= 0 || partner == person) {
        ShowFamily(m_index);
        return 0;
    }
    AddSpouse(partner);
    return partner;
}

// Puts the couple in the same order whichever of them is shown: woman 9 with partner 5 and man 5
// with partner 9 both pass 5 and then 9. A shown person who is not a woman takes the first place.
void CFamilyPage::AddSpouse(int partner)
{
    const int person = ShownId();
    const bool woman = ShownSex() == QLatin1String("F");
    const int family = m_links->AddSpouseToFamily(woman ? partner : person, woman ? person : partner,
        m_familySet.get(), true);
    if (family <= 0)
        return;

    // The view has to know the family before the list is rebuilt, as RebuildList asks it which
    // entry to make current.
    m_view->SetCurrentSpouseFamily(family);
    m_view->RefreshEvents();
    m_loadedFor = 0;
    RebuildList();
    ShowFamily(m_families.indexOf(family));
}

void CFamilyPage::AddItem()
{
    if (GetOptionsDoc().Editing == 1 || !SaveRecord())
        return;
    // The new family exists only on screen until a partner is given.
    m_view->SetCurrentSpouseFamily(0);
    ShowFamily(int(m_families.size()));
    // Confirming a name in the box leads through CommitSpouseText to AddSpouse, which is where the
    // family gets stored.
    m_spouseBox->setFocus();
}

void CFamilyPage::DeleteItem()
{
    if (GetOptionsDoc().Editing == 1)
        return;
    // A new family not yet stored has nothing to delete; going back to the first family drops it
    // from the screen.
    if (m_family <= 0) {
        ShowFamily(0);
        return;
    }
    // The user is asked first, and a result of 0 or less leaves the page as it was.
    if (m_familySet->DeleteFamily(m_family, CFamSet::kAskFirst) <= 0)
        return;
    // Cleared before the rebuild, so that RebuildList does not ask for the deleted family.
    m_view->SetCurrentSpouseFamily(0);
    m_view->RefreshEvents();
    m_loadedFor = 0;
    RebuildList();
    ShowFamily(0);
}

// ---- The couple's events ------------------------------------------------------

void CFamilyPage::OnEventsNotify(const ListNotification& note)
{
    // The branches down to the last test deal with one kind of notification and return, so that
    // only a changed cell value reaches the switch. Each asks for m_loading to be off, which keeps
    // the page's own filling of the list from being taken as input.
    if (!m_loading && note.code == kNotifyOpen) {
        OpenEvent(note.row, note.column);
        return;
    }
    if (!m_loading && note.code == kNotifyDelete) {
        // A place is changed in its cell, not deleted with the event.
        if (note.column == kColPlace && !m_events->GetItemText(note.row, kColPlace).isEmpty())
            m_events->EditCell(note.row, kColPlace, false);
        else
            DeleteCoupleEvent(note.row);
        return;
    }
    if (!m_loading && note.code == kNotifyMark && note.column == kColPlace) {
        TogglePlaceMark(note.row);
        return;
    }
    if (!m_loading && note.code == kNotifyNotes && note.column == kColPlace) {
        EditEventPlaceDetails(note.row);
        return;
    }
    if (!m_loading && note.code == kNotifyCurrentChanged) {
        RememberEventPlace(*m_events, note.row, kColPlace, *m_familySet->GetDatabase());
        return;
    }
    if (m_loading || note.code != kNotifyValueChanged)
        return;
    switch (note.column) {
    case kColType:
        // A type is taken only with a value of 0, which adds an event; the type of a stored event
        // is not changed from here.
        if (note.value == 0)
            AddCoupleEvent(m_typeNames.indexOf(note.text), note.row);
        break;
    case kColDate:
        SetEventDate(note.row, note.text);
        break;
    case kColPlace:
        SetEventPlace(note.row, note.text);
        break;
    case kColChild:
        SetEventChild(note.row, note.text);
        break;
    default:
        break;
    }
}

// Where it leads depends on the column: the place opens in the places view, the child on his
// summary page, and other columns open the event on the events page. The record is saved first
// because the user is leaving it.
bool CFamilyPage::OpenEvent(int row, int column)
{
    const int id = row >= 0 && row < m_events->GetItemCount() ? m_events->GetRowData(row) : 0;
    if (id <= 0 || !SaveRecord())
        return false;
    if (column == kColPlace) {
        // The event's place in the places view.
        CEventsSet events(m_familySet->GetDatabase());
        const int place = events.OpenChecked() && events.FindByID(id) ? LongOrZero(events.m_Place) : 0;
        return place > 0 && GetLinkResolver().OpenRecord(m_view->database(), LinkFlags::kCodePlaceNames, place);
    }
    if (column == kColChild) {
        // The child the event names, on his own summary.
        CEventsSet events(m_familySet->GetDatabase());
        const int child = events.OpenChecked() && events.FindByID(id) ? LongOrZero(events.m_Other) : 0;
        // The order matters: the whole view is saved before it goes to another person, and the
        // summary page is shown once that person is there.
        if (child <= 0 || !m_view->SaveRecord() || !m_view->GoToRecord(child, false))
            return false;
        return m_view->sheet()->SetActivePage(m_view->summaryPage());
    }
    return m_view->OpenEventsPageAt(id);
}

// Puts a real person in the place of an unknown partner within the existing family, where
// CommitSpouseText links a partner through AddSpouse alone. The unknown one is known by an id
// below -1.
int CFamilyPage::NameUnknownPartner(const QString& text)
{
    const int person = ShownId();
    const int unknown = m_index >= 0 && m_index < m_partners.size() ? m_partners[m_index] : 0;
    if (person <= 0 || unknown >= -1 || m_family <= 0 || text.trimmed().isEmpty() || GetOptionsDoc().Editing == 1)
        return 0;
    DbDatabase* db = m_familySet->GetDatabase();
    CIndNamesSet names(db);
    CIndividualsSet people(db);
    if (!names.OpenChecked() || !people.OpenChecked())
        return 0;
    const QString sex = ShownSex();
    const QString partnerSex = sex == QLatin1String("F") ? QStringLiteral("M")
        : sex == QLatin1String("M")                      ? QStringLiteral("F")
                                                         : QStringLiteral("U");
    const QString prompt = FormatMessage(ResString(kStrPartnerPrompt), DisplayName(person));
    const int partner = names.FindIndividual(text, person, -1, -1, prompt, &people, partnerSex, 0);
    if (partner <= 0 || partner == person)
        return 0;
    // The unknown partner's place in the family, his events and links go
    // to the one named.
    if (!m_familySet->FindByID(m_family) || m_familySet->ReplaceParent(unknown, partner) <= 0)
        return 0;
    // The couple is complete by now; this call makes their family current in the view, refreshes
    // the events and rebuilds the list under the new name.
    AddSpouse(partner);
    return partner;
}

int CFamilyPage::AddCoupleEvent(int typeIndex, int row)
{
    // The index is a row of the type list and not a cache position. A text that is not in the list
    // arrives as -1 and is refused.
    if (m_family <= 0 || typeIndex < 0 || typeIndex >= m_typeEntries.size() || GetOptionsDoc().Editing == 1)
        return 0;
    const CEventTagEntry& entry = m_view->database()->Lookups().GetEventTagCache(false).entries[m_typeEntries[typeIndex]];
    CEventsSet events(m_familySet->GetDatabase());
    if (!events.OpenChecked())
        return 0;
    int id = 0;
    try {
        events.AddNew();
        events.m_Tag = TagOf(entry);
        // The event is stored with the father first, whichever spouse is shown; FillCoupleEvents
        // accepts either order.
        events.m_Primary = m_father;
        events.m_Spouse = m_mother;
        events.Update();
        // The recordset is moved to the record just written, so that the id read next is the new
        // event's.
        events.SetBookmarkSafe(events.GetLastModifiedBookmark());
        id = events.m_ID;
    } catch (const DbException& error) {
        ShowOperationError(error);
        return 0;
    }
    // While a source is focused for citing, it cites the new event.
    m_view->database()->UpdateSelectionEntry(kItemEvent, m_father, m_mother, 0, id);
    m_view->SetEventsStale();
    m_loading = true;
    // The row the type was chosen in holds the new event: filled again, the
    // list would sort the undated event away from where the user works.
    if (row >= 0 && row < m_events->GetItemCount() && m_events->GetRowData(row) == 0 && !m_events->IsNewRecordRow(row)) {
        // With the id in its row data, the date, place and child typed into this row afterwards
        // find the event.
        m_events->SetRowData(row, id);
        m_events->SetItemText(row, kColType, entry.name);
    } else {
        FillCoupleEvents();
    }
    m_loading = false;
    return id;
}

// The cell is filled again from the stored event whether or not the text was accepted: a refused
// date gives way to the old one, and an accepted one takes the usual format.
bool CFamilyPage::SetEventDate(int row, const QString& text)
{
    const int id = m_events->GetRowData(row);
    const bool done = WriteEventDateText(*m_familySet->GetDatabase(), id, text);
    if (done)
        m_view->SetEventsStale();
    CEventsSet events(m_familySet->GetDatabase());
    if (events.OpenChecked() && events.FindByID(id))
        m_events->SetItemText(row, kColDate, FormatDate(LongOrZero(events.m_SortDate), events.m_Date));
    return done;
}

int CFamilyPage::SetEventChild(int row, const QString& text)
{
    const int id = m_events->GetRowData(row);
    DbDatabase* db = m_familySet->GetDatabase();
    CEventsSet events(db);
    if (id <= 0 || text.trimmed().isEmpty() || !events.OpenChecked() || !events.FindByID(id))
        return 0;
    // A child already named is not replaced from this cell; his name is put back and his id
    // returned.
    if (LongOrZero(events.m_Other) > 0) {
        m_events->SetItemText(row, kColChild, DisplayName(events.m_Other));
        return events.m_Other;
    }
    // Only an event that makes a child names one.
    if (!IsChildEvent(m_view->database()->Lookups(), events.m_Tag)) {
        m_events->SetItemText(row, kColChild, QString());
        return 0;
    }
    CIndNamesSet names(db);
    CIndividualsSet people(db);
    if (!names.OpenChecked() || !people.OpenChecked())
        return 0;
    // Places the recordset on the shown family, whose name goes into the prompt.
    m_familySet->FindByID(m_family);
    const QString prompt = FormatMessage(ResString(kStrChildPrompt), m_familySet->GetDisplayName());
    const int child = names.FindIndividual(text, m_father, m_mother, ShownId(), prompt, &people, QStringLiteral("U"), 0);
    if (child <= 0) {
        m_events->SetItemText(row, kColChild, QString());
        return 0;
    }
    const QString tag = events.m_Tag;
    const int family = m_family;
    int link = 0;
    // The event names the child and the child's link names the event as its defining one. Both are
    // written in one transaction, so that neither points to the other alone.
    const bool done = RunAllOrNothing(db, [&] {
        events.FindByID(id);
        events.Edit();
        events.m_Other = child;
        events.Update();
        link = m_childLinks->FindOrAddLink(child, family, true, RelationOfTag(tag));
        // Without a usable link the block fails, and the child already set in the event is taken
        // back with it.
        if (link <= 0 || !m_childLinks->FindByID(link))
            return false;
        m_childLinks->Edit();
        m_childLinks->m_DefiningEvent = id;
        m_childLinks->Update();
        return true;
    });
    if (!done) {
        // Nothing was stored, so the typed name is cleared from the cell.
        m_events->SetItemText(row, kColChild, QString());
        return 0;
    }
    // While a source is focused the new link is among what it collects.
    m_view->database()->AddToSelection(link, kTypeChildLink, 0);
    m_view->SetEventsStale();
    m_events->SetItemText(row, kColChild, DisplayName(child));
    return child;
}

bool CFamilyPage::DeleteCoupleEvent(int row)
{
    const int id = row >= 0 && row < m_events->GetItemCount() ? m_events->GetRowData(row) : 0;
    CEventsSet events(m_familySet->GetDatabase());
    if (id <= 0 || GetOptionsDoc().Editing == 1 || !events.OpenChecked() || !events.FindByID(id))
        return false;
    // The user is asked, and a result of 0 or less keeps both event and row.
    if (events.DeleteEvent(ShownId(), CEventsSet::kDeleteAsk) <= 0)
        return false;
    // Taking out the one row leaves the others in their order, which may differ from a fresh
    // filling after undated events were added.
    m_events->DeleteRow(row);
    m_view->SetEventsStale();
    return true;
}

bool CFamilyPage::SetEventPlace(int row, const QString& text)
{
    const int id = row >= 0 && row < m_events->GetItemCount() ? m_events->GetRowData(row) : 0;
    DbDatabase* db = m_familySet->GetDatabase();
    CEventsSet events(db);
    if (id <= 0 || !events.OpenChecked())
        return false;
    // The place the cell's editor resolved or the details dialog chose.
    const int place = m_events->GetLastChosenValue(kColPlace);
    // Text alone is not enough: a place must have been chosen for it. An emptied cell does not
    // remove the place, as nothing is written and the stored one is shown again below.
    const bool done = !text.trimmed().isEmpty() && place > 0 && GetOptionsDoc().Editing != 1
        && WriteEventPlace(*db, id, place, text);
    if (done)
        m_view->SetEventsStale();
    // The cell shows what is stored.
    if (events.FindByID(id))
        m_events->SetItemText(row, kColPlace, EventPlaceText(events));
    return done;
}

bool CFamilyPage::TogglePlaceMark(int row)
{
    const int id = row >= 0 && row < m_events->GetItemCount() ? m_events->GetRowData(row) : 0;
    CEventsSet events(m_familySet->GetDatabase());
    // A row without a stored event, or an event without a place, has nothing to mark. Unlike the
    // editing methods, this one does not ask for the Editing option.
    if (id <= 0 || !events.OpenChecked() || !events.FindByID(id) || LongOrZero(events.m_Place) <= 0)
        return false;
    // The event holds a place name; marks are kept on the place it names.
    const int place = PlaceOfName(*m_familySet->GetDatabase(), LongOrZero(events.m_Place));
    if (place <= 0)
        return false;
    // No add or remove bit: the mark turns over.
    m_view->database()->SetRecordMark(place, kTypePlace, CRecordsetOwner::kMarkRefreshLists);
    return true;
}

bool CFamilyPage::EditEventPlaceDetails(int row)
{
    const int id = row >= 0 && row < m_events->GetItemCount() ? m_events->GetRowData(row) : 0;
    CEventsSet events(m_familySet->GetDatabase());
    if (id <= 0 || GetOptionsDoc().Editing == 1 || !events.OpenChecked() || !events.FindByID(id)
        || LongOrZero(events.m_Place) <= 0)
        return false;
    // The dialog starts from the event's place; its choice comes back
    // through the cell's editor as a typed place does.
    RememberEventPlace(*m_events, row, kColPlace, *m_familySet->GetDatabase());
    m_events->SetCurrentCell(row, kColPlace);
    // The editor is needed because the details are opened from it; without one there is nothing to
    // run.
    CMyEdit* editor = m_events->EditCell(row, kColPlace, false);
    if (!editor)
        return false;
    editor->RunF5();
    return true;
}

// The other parent of the shown family, seen from the shown person. It is 0 while no family is
// selected, since both parents are 0 then.
int CFamilyPage::Partner() const
{
    return ShownId() == m_father ? m_mother : m_father;
}

void CFamilyPage::CiteFamilyItem(int item)
{
    // A citation needs a stored family to belong to, and typed changes are saved before the view
    // takes over.
    if (m_family <= 0 || !SaveRecord())
        return;
    m_view->AddCitation(item, ShownId(), Partner(), 0, m_family, false);
    // Loaded again so that the citation buttons show the new state.
    LoadRecord();
}

// The field holding the focus decides what is cited: the number of children or the family itself.
// The spouse box is editable, so the focus may lie in its inner edit field.
void CFamilyPage::CiteSource()
{
    const QWidget* focus = QApplication::focusWidget();
    if (focus == m_childrenEdit)
        CiteFamilyItem(kItemFamilyChildren);
    else if (focus && (focus == m_spouseBox || focus == m_spouseBox->EditPart()))
        CiteFamilyItem(kItemFamily);
}

bool CFamilyPage::OnUpdateCiteSource()
{
    TransferData(true);
    const QWidget* focus = QApplication::focusWidget();
    // Has to accept the same fields as CiteSource, or the command would be offered where it does
    // nothing.
    return m_family > 0 && focus
        && (focus == m_childrenEdit || focus == m_spouseBox || focus == m_spouseBox->EditPart());
}

void CFamilyPage::OpenFamilyResearch()
{
    if (m_family > 0 && SaveRecord())
        m_view->OpenResearch(kFamilyTargets, m_family, 0);
}

void CFamilyPage::ResetLayout()
{
    for (CRatioSplitter* splitter : {m_mainSplitter, m_listSplitter, m_notesSplitter})
        splitter->ResetRatios();
    // Follows the splitters, whose bars settle how wide the list is.
    m_events->ApplyColumnWidths();
}

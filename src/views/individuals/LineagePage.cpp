/*
 * Shows one parent link of the shown individual at a time and writes back what the user alters in
 * it. RebuildList fills the parallel lists m_links and m_linkFamilies, SelectLink picks a position
 * and copies that row's keys into members, and DoDataExchange puts the row into the controls.
 * Flags, relations, group and defining event wait under m_fieldsChanged until SaveRecord hands
 * them through m_typed to WriteTyped, whereas a typed parent is resolved and stored at once by
 * CommitParent. The recordsets are opened by the first LoadFields and their position is shared by
 * the methods, so a row is found again before it is read. m_loading and m_resolving keep signals
 * caused by the page itself from counting as input.
 */
#include "views/individuals/LineagePage.h"

#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "model/RecordsetOwner.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "individuals/FamilyChoice.h"
#include "model/ChildtoFamSet.h"
#include "model/DataItems.h"
#include "model/FamSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/ResearchSet.h"
#include "model/SpousetoFamSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/DataExchange.h"
#include "ui/Commands.h"
#include "ui/ControlNames.h"
#include "ui/ProgramIcons.h"
#include "ui/RatioSplitter.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/IconButton.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/NotePair.h"
#include "views/individuals/RecordStrip.h"
#include "views/places/ResearchStatusButton.h"
#include "views/sources/CitationQualityButton.h"

#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

namespace {

enum : int {
    kTemplateLineagePage = 1507,
    kStrLineagePageCaption = 43040,
    kStrParents = 43041,
    kStrParentsNumbered = 43042,
    kStrLineageFather = 41621,
    kStrLineageMother = 41613,
    kStrLineageRelations = 41553,
    kStrLineagePreferred = 43043,
    kStrFlag200 = 43044,
    kStrLineageHidden = 43045,
    kStrGrouped = 43046,
    kStrFlag10000 = 43047,
    kStrNewParents = 43048,
    kStrFatherPrompt = 43049,
    kStrMotherPrompt = 43050,
    kStrLineageNewRecord = 41572,
    kStrWordings = 44800,
    kStrLineageHasResearch = 2160,
    kStrLineageNoResearch = 41879,
    kStrLineagePickDefiningEvent = 2876,
    kStrOpenDefiningEvent = 2877,
    kStrNoDefiningEvent = 2878,
};

// The kind under which parent links are marked, apart from kTypeIndividual, which is used for the
// marks of the father and mother themselves.
constexpr int kLinkMarkKind = 6;
// Item data of the list entry that starts a new link. It can't clash with a real entry, as the
// page treats only ids above zero as links.
constexpr int kNewLinkData = -1;
// A relation is stored as its list position in four bits, so the list could not grow beyond 16
// entries without spilling into the neighbouring bits.
constexpr int kRelationCount = 10;
// The [Flags] bits this page shows; the others are written as 0.
constexpr int kFlagPreferred = 0x100;
// Set stands for the second entry of the wording box, clear for the first.
constexpr int kFlagFatherSecondWording = 0x800;
constexpr int kFlagMotherSecondWording = 0x1000;
constexpr int kFlag200 = 0x200;
constexpr int kFlagHidden = 0x400;
constexpr int kFlagGrouped = 0x8000;
constexpr int kFlag10000 = 0x10000;
// The low byte holds both relations: the father's in bits 0 to 3, the mother's in bits 4 to 7. A
// byte of 0x41 is relation 1 to the father and 4 to the mother.
constexpr int kRelationMask = 0xFF;
const QString kRefLink = QStringLiteral("C");
// The research targets of a parent link (the child and the family).
constexpr int kLinkTargets = 512;
// The preferences' slot of the notes' splitter ratio.
constexpr int kLineageSlotTwoNotes = 12;

} // namespace

// Builds and connects the controls but opens no recordset. m_linkSet stays null until LoadFields
// runs, which is why DoDataExchange and UpdateSheetTab test it first.
CLineagePage::CLineagePage(CIndividualsView* view)
    : CMyPage(kTemplateLineagePage, ResString(kStrLineagePageCaption))
    , m_view(view)
{
    SetOwnerView(view);
    SetMarkKind(kLinkMarkKind);
    auto* grid = new QGridLayout(this);
    // The strip holds the widgets of the top rows; the members assigned below point to those same
    // widgets.
    m_strip.Build(this, grid, {u"familyCaption", 1916, u"familyBox", 1206}, 2);
    m_caption = m_strip.caption;
    m_familyBox = m_strip.box;
    m_idEdit = m_strip.idField;
    m_newButton = m_strip.newButton;
    m_deleteButton = m_strip.deleteButton;
    m_scroll = m_strip.scroll;
    // One text holds the relations, parted by semicolons. The position in it is the number stored
    // in the flags, so reordering the text would change what stored links say.
    const QStringList relations = ResString(kStrLineageRelations).split(QLatin1Char(';')).mid(0, kRelationCount);
    grid->addWidget(new QLabel(ResString(kStrLineageFather, kResColon), this), 2, 0);
    m_fatherEdit = new CMyEdit(this);
    NameControl(m_fatherEdit, u"fatherEdit", 1223);
    grid->addWidget(m_fatherEdit, 2, 1, 1, 2);
    m_fatherRelation = new QComboBox(this);
    NameControl(m_fatherRelation, u"fatherRelation", 1620);
    m_fatherRelation->addItems(relations);
    grid->addWidget(m_fatherRelation, 2, 3, 1, 2);
    grid->addWidget(new QLabel(ResString(kStrLineageMother, kResColon), this), 3, 0);
    m_motherEdit = new CMyEdit(this);
    NameControl(m_motherEdit, u"motherEdit", 1224);
    grid->addWidget(m_motherEdit, 3, 1, 1, 2);
    m_motherRelation = new QComboBox(this);
    NameControl(m_motherRelation, u"motherRelation", 1621);
    m_motherRelation->addItems(relations);
    grid->addWidget(m_motherRelation, 3, 3, 1, 2);
    // Which of the two wordings a missing father or mother is described with.
    const QStringList wordings = ResString(kStrWordings).split(QLatin1Char(';')).mid(0, 2);
    m_fatherWording = new QComboBox(this);
    NameControl(m_fatherWording, u"fatherWording", 1061);
    m_fatherWording->addItems(wordings);
    grid->addWidget(m_fatherWording, 2, 5);
    m_motherWording = new QComboBox(this);
    NameControl(m_motherWording, u"motherWording", 1062);
    m_motherWording->addItems(wordings);
    grid->addWidget(m_motherWording, 3, 5);
    // The citation buttons beside the items they cite.
    m_linkCite = new CCitationButton(this);
    NameControl(m_linkCite, u"linkCite", 1577);
    grid->addWidget(m_linkCite, 0, 5);
    m_fatherCite = new CCitationButton(this);
    NameControl(m_fatherCite, u"fatherCite", 1575);
    grid->addWidget(m_fatherCite, 2, 6);
    m_motherCite = new CCitationButton(this);
    NameControl(m_motherCite, u"motherCite", 1576);
    grid->addWidget(m_motherCite, 3, 6);
    m_groupCite = new CCitationButton(this);
    NameControl(m_groupCite, u"groupCite", 1581);
    grid->addWidget(m_groupCite, 5, 2);
    m_definingButton = new CIconButton(this);
    NameControl(m_definingButton, u"definingButton", 1574);
    m_definingButton->SetIcons(ThemeIcon("go-jump", QStyle::SP_FileDialogContentsView), QIcon(), CIconButton::kSecondGrey);
    grid->addWidget(m_definingButton, 4, 5);
    m_researchButton = new CResearchStatusButton(this);
    NameControl(m_researchButton, u"researchButton", 1940);
    grid->addWidget(m_researchButton, 4, 6);
    m_preferred = new QCheckBox(ResString(kStrLineagePreferred), this);
    NameControl(m_preferred, u"preferred", 1622);
    m_flag200 = new QCheckBox(ResString(kStrFlag200), this);
    NameControl(m_flag200, u"flag200", 1623);
    m_hidden = new QCheckBox(ResString(kStrLineageHidden), this);
    NameControl(m_hidden, u"hidden", 1593);
    m_grouped = new QCheckBox(ResString(kStrGrouped), this);
    NameControl(m_grouped, u"grouped", 1595);
    m_flag10000 = new QCheckBox(ResString(kStrFlag10000), this);
    NameControl(m_flag10000, u"flag10000", 1888);
    m_group = new QComboBox(this);
    NameControl(m_group, u"group", 1099);
    m_group->setEditable(true);
    grid->addWidget(m_preferred, 4, 0);
    grid->addWidget(m_flag200, 4, 1);
    grid->addWidget(m_hidden, 4, 2);
    grid->addWidget(m_flag10000, 4, 3);
    grid->addWidget(m_grouped, 5, 0);
    grid->addWidget(m_group, 5, 1);
    // Fills in both editor pointers, so it has to come before the CNotePair that receives them.
    m_notesSplitter = BuildNotesSplitter(this, m_generalEditor, m_researchEditor, kLineageSlotTwoNotes);
    grid->addWidget(m_notesSplitter, 6, 0, 1, 7);
    grid->setRowStretch(6, 1);
    m_notes = new CNotePair(this, m_generalEditor, m_researchEditor, kRefLink, 9, 10);
    // clicked, unlike toggled, isn't emitted by setChecked, so filling the page never counts as a
    // change by the user.
    for (QCheckBox* check : {m_preferred, m_flag200, m_hidden, m_flag10000, m_grouped}) {
        connect(check, &QCheckBox::clicked, this, [this, check] {
            m_fieldsChanged = true;
            if (check == m_grouped) {
                // Grouping on without a group name takes group "A".
                if (m_grouped->isChecked() && m_group->currentText().trimmed().isEmpty())
                    m_group->setEditText(QStringLiteral("A"));
            }
            // The group box and its citation button depend on the grouped check, and the parents'
            // font on the hidden check, so the page follows the click before anything is saved.
            EnableControls();
        });
    }
    // activated comes only from a choice by the user and not from setCurrentIndex, so no test of
    // m_loading is needed here.
    for (QComboBox* box : {m_fatherRelation, m_motherRelation, m_fatherWording, m_motherWording}) {
        connect(box, &QComboBox::activated, this, [this] { m_fieldsChanged = true; });
    }
    // This signal is also emitted when the code sets the text, as DoDataExchange does, hence the
    // test of m_loading.
    connect(m_group, &QComboBox::editTextChanged, this, [this] {
        if (!m_loading)
            m_fieldsChanged = true;
    });
    for (int slot = 0; slot < 2; ++slot) {
        CMyEdit* edit = slot == 0 ? m_fatherEdit : m_motherEdit;
        // editingFinished comes with Enter and with each loss of focus, even if nothing was typed.
        // Comparing with the shown name keeps a mere visit to the field from starting a search.
        connect(edit, &QLineEdit::editingFinished, this, [this, slot, edit] {
            const int shown = slot == 0 ? m_father : m_mother;
            if (!m_loading && !m_resolving && edit->text() != DisplayName(shown))
                CommitParent(slot, edit->text());
        });
    }
    connect(m_familyBox, &QComboBox::activated, this, [this](int index) {
        if (m_loading)
            return;
        if (m_familyBox->GetItemData(index) == kNewLinkData) {
            AddItem();
            return;
        }
        // Saving comes first because SelectLink drops unsaved changes. The links stand in the box
        // in the order of m_links, so the box index serves as the link position.
        if (SaveRecord())
            ShowParentLink(index);
    });
    // The bar counts from 1 and m_links from 0, so position 3 shows m_links[2]. A move to the link
    // already shown is ignored.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int position) {
        if (m_loading || position - 1 == m_index || !SaveRecord())
            return;
        ShowParentLink(position - 1);
    });
    for (const auto& [button, item] : {std::pair{m_linkCite, int(kItemChildLink)}, std::pair{m_fatherCite, int(kItemChildFather)},
             std::pair{m_motherCite, int(kItemChildMother)}, std::pair{m_groupCite, int(kItemChildLinkLast)}}) {
        // Before C++20 a lambda can't capture a structured binding, hence the plain copy.
        const int cited = item;
        connect(button, &QAbstractButton::clicked, this, [this, cited] { CiteLinkItem(cited); });
    }
    connect(m_definingButton, &QAbstractButton::clicked, this, &CLineagePage::OnDefiningEvent);
    connect(m_researchButton, &QAbstractButton::clicked, this, &CLineagePage::OpenLinkResearch);
    connect(m_newButton, &QToolButton::clicked, this, &CLineagePage::AddItem);
    connect(m_deleteButton, &QToolButton::clicked, this, &CLineagePage::DeleteItem);
}

// Defined here because the header only declares the recordset classes, and unique_ptr needs the
// complete types to delete them.
CLineagePage::~CLineagePage() = default;

// Zero stands for no individual; the callers that load or write test for it.
int CLineagePage::ShownId() const
{
    return m_view ? m_view->GetShownID() : 0;
}

// Moves m_people to the person. No person gives an empty text, which equals an untouched empty
// field and so keeps editingFinished from committing it.
QString CLineagePage::DisplayName(int id)
{
    if (id > 0 && m_people && m_people->FindByID(id))
        return m_people->FormatDisplayName(0, 1, QString());
    return QString();
}

// ---- Loading ------------------------------------------------------------------

void CLineagePage::LoadFields()
{
    // CommitParent is still working with the current link and parents while the name search runs;
    // a reload now would exchange them beneath it.
    if (m_resolving)
        return;
    // Done once: the recordsets stay open for the life of the page and later loads only move them.
    if (!m_linkSet) {
        DbDatabase* db = m_view->database()->GetDatabase();
        m_linkSet = std::make_unique<CChildtoFamSet>(db);
        m_familySet = std::make_unique<CFamSet>(db);
        m_spouses = std::make_unique<CSpousetoFamSet>(db);
        m_people = std::make_unique<CIndividualsSet>(db);
        m_linkSet->OpenChecked();
        m_familySet->OpenChecked();
        m_spouses->OpenChecked();
        m_people->OpenChecked();
        // A group label is no longer than its column: a longer one could
        // not be stored, and the page could not be left with it.
        const int groupColumn = m_linkSet->IsOpen() ? m_linkSet->GetFieldIndex(QStringLiteral("Group")) : -1;
        const int groupSize = groupColumn >= 0 ? m_linkSet->GetFieldInfo(groupColumn).size : 0;
        // If the column isn't found or reports no size, the field keeps its own limit.
        if (groupSize > 0 && m_group->lineEdit())
            m_group->lineEdit()->setMaxLength(groupSize);
    }
    RebuildList();
    // Set by AddItem around its reload. The position just past the last link has no row, so
    // SelectLink turns to the new, unsaved link: with two links that is index 2.
    if (m_startNew) {
        m_startNew = false;
        SelectLink(int(m_links.size()));
        return;
    }
    // The link of the parents' family the other pages chose, else the
    // preferred one, else the first.
    int index = m_linkFamilies.indexOf(m_view->parentFamily());
    // indexOf gives -1 when the view's family isn't among the listed links, for instance after
    // DeleteItem has set it to 0. The loop then stops at the first preferred link.
    if (index < 0) {
        for (int at = 0; at < m_links.size() && index < 0; ++at) {
            if (m_linkSet->FindByID(m_links[at]) && (LongOrZero(m_linkSet->m_Flags) & kFlagPreferred))
                index = at;
        }
    }
    // Without links the index stays -1, which SelectLink treats as a new link, so the page is
    // ready for a first parent to be typed.
    if (index < 0)
        index = m_links.isEmpty() ? -1 : 0;
    SelectLink(index);
}

// Each listed link adds one entry to m_links and one to m_linkFamilies. The two must stay in step,
// since LoadFields finds a position in one and uses it in the other. m_loading is set meanwhile so
// that signals from the box aren't taken for a choice.
void CLineagePage::RebuildList()
{
    m_loading = true;
    m_links.clear();
    m_linkFamilies.clear();
    m_familyBox->ResetContent();
    QList<ParentFamilyRecord> records;
    if (ShownId() > 0)
        m_linkSet->LoadParentFamilies(ShownId(), records);
    // While a source is focused for citing, only the links it cites.
    const CSourceFocus& focus = m_view->database()->SourceFocus();
    for (const ParentFamilyRecord& record : std::as_const(records)) {
        if (!focus.Contains(record.linkId, kTypeChildLink))
            continue;
        m_links << record.linkId;
        m_linkFamilies << record.familyId;
        QString text;
        // Puts m_linkSet on the row whose parents' names are then formatted; a row that can't be
        // found still gets an entry, with empty text, so that the positions stay in step.
        if (m_linkSet->FindByID(record.linkId))
            text = m_linkSet->FormatParentNames(0);
        const int item = m_familyBox->AddString(text);
        m_familyBox->SetItemData(item, record.linkId);
        if (m_view->database()->SetRecordMark(record.linkId, kLinkMarkKind, CRecordsetOwner::kMarkQuery) > 0)
            m_familyBox->MarkItem(item, true);
    }
    // Added after the links, so the positions before it still match m_links. It is left out when
    // Editing is 1, as AddItem refuses then too.
    if (GetOptionsDoc().Editing != 1) {
        const int item = m_familyBox->AddString(ResString(kStrNewParents));
        m_familyBox->SetItemData(item, kNewLinkData);
    }
    m_loading = false;
}

// The caller saves first. A page that already holds data only needs its controls refreshed;
// otherwise a full load runs, and it finds the same link again through the parent family that
// SelectLink has given the view.
void CLineagePage::ShowParentLink(int index)
{
    SelectLink(index);
    if (holdsData())
        TransferData(false);
    else
        LoadRecord();
}

// Everything is reset to the state of a new link first, so a bad index or a row that can't be
// found leaves no key of the former link behind. Unsaved changes are dropped, which is why the
// user's moves go through SaveRecord beforehand.
void CLineagePage::SelectLink(int index)
{
    m_loading = true;
    m_fieldsChanged = false;
    m_link = 0;
    m_family = 0;
    m_definingEvent = 0;
    m_father = m_mother = 0;
    if (index >= 0 && index < m_links.size() && m_linkSet->FindByID(m_links[index])) {
        m_index = index;
        m_link = m_links[index];
        // Copied into members because m_linkSet moves to other rows later, for example in
        // RebuildList and WriteTyped.
        m_family = m_linkSet->m_FamilyRef;
        m_definingEvent = LongOrZero(m_linkSet->m_DefiningEvent);
        // The view remembers the family, so the next LoadFields comes back to this link instead of
        // to the preferred one.
        m_view->SetParentFamily(m_family);
        if (m_familySet->FindByID(m_family)) {
            m_father = m_familySet->m_Father;
            m_mother = m_familySet->m_Mother;
        }
    } else {
        // One past the last link: with two stored links the new one has index 2 and is captioned
        // as number 3.
        m_index = int(m_links.size());
    }
    m_notes->Load(m_linkSet->GetDatabase(), m_link, ShownId());
    m_strip.SetPosition(int(m_links.size()), m_index);
    m_loading = false;
}

// Marks the tab when there is more than one link or when the shown link has a note. The links are
// read afresh, since m_links may be narrowed to those a focused source cites.
void CLineagePage::UpdateSheetTab()
{
    int mark = 0;
    if (ShownId() > 0 && m_linkSet) {
        QList<ParentFamilyRecord> records;
        m_linkSet->LoadParentFamilies(ShownId(), records);
        mark = records.size() > 1 || m_notes->anyNote();
    }
    SetTabMark(mark);
    CMyPage::UpdateSheetTab();
}

void CLineagePage::DoDataExchange(CDataExchange& dx)
{
    // The first set-up shows the controls before anything is loaded.
    if (!m_linkSet)
        return;
    // Showing fills the controls from the row; the other direction only takes the notes, because
    // WriteTyped reads the remaining controls itself.
    if (!dx.m_bSaveAndValidate) {
        m_loading = true;
        // Also puts m_linkSet on the shown row, from which the flags, relations and group below
        // are read. Another search in m_linkSet between here and there would show a different
        // link's values.
        const bool known = m_link > 0 && m_linkSet->FindByID(m_link);
        m_idEdit->setText(known ? QString::number(m_family) : ResString(kStrLineageNewRecord));
        // A new link counts as one more: with two stored links the count is 3 and m_index + 1 is 3
        // as well.
        const int count = int(m_links.size()) + (known ? 0 : 1);
        m_caption->setText(NumberedCaption(ResString(kStrParents), ResString(kStrParentsNumbered), count, m_index + 1));
        m_familyBox->SetCurSel(known ? m_index : -1);
        m_fatherEdit->SetText(DisplayName(m_father));
        m_motherEdit->SetText(DisplayName(m_mother));
        m_fatherEdit->SetRecordState(m_father > 0 && m_view->database()->SetRecordMark(m_father, kTypeIndividual, CRecordsetOwner::kMarkQuery) > 0);
        m_motherEdit->SetRecordState(m_mother > 0 && m_view->database()->SetRecordMark(m_mother, kTypeIndividual, CRecordsetOwner::kMarkQuery) > 0);
        const int flags = known ? LongOrZero(m_linkSet->m_Flags) : 0;
        // The mask picks the half of the low byte that belongs to this parent. Without a link the
        // boxes show no choice (-1) instead of the first entry.
        m_fatherRelation->setCurrentIndex(known ? m_linkSet->GetRelation(0x0F) : -1);
        m_motherRelation->setCurrentIndex(known ? m_linkSet->GetRelation(0xF0) : -1);
        m_fatherWording->setCurrentIndex(known ? ((flags & kFlagFatherSecondWording) ? 1 : 0) : -1);
        m_motherWording->setCurrentIndex(known ? ((flags & kFlagMotherSecondWording) ? 1 : 0) : -1);
        m_preferred->setChecked(flags & kFlagPreferred);
        m_flag200->setChecked(flags & kFlag200);
        m_hidden->setChecked(flags & kFlagHidden);
        m_grouped->setChecked(flags & kFlagGrouped);
        m_flag10000->setChecked(flags & kFlag10000);
        m_group->setEditText(known ? m_linkSet->m_Group.trimmed() : QString());
        for (const auto& [button, item] : {std::pair{m_linkCite, int(kItemChildLink)}, std::pair{m_fatherCite, int(kItemChildFather)},
                 std::pair{m_motherCite, int(kItemChildMother)}, std::pair{m_groupCite, int(kItemChildLinkLast)}})
            button->SetState(known ? m_linkSet.get() : nullptr, item, QStringLiteral("*"));
        // Research is looked up by child and family and not by the link's id; OpenLinkResearch
        // passes the same three values, so the button and what it opens agree.
        CResearchSet research(m_linkSet->GetDatabase());
        m_researchButton->SetStatus(known ? research.GetTargetStatus(kLinkTargets, ShownId(), m_family, QString()) : 0,
            kStrLineageHasResearch, kStrLineageNoResearch);
        ShowDefiningEvent();
        m_notes->Show();
        EnableControls();
        m_loading = false;
        return;
    }
    m_notes->Take();
}

// The father and mother fields are left out of the list on purpose of use: on a new link, typing a
// name there is what creates the link, so they can't depend on m_link.
void CLineagePage::EnableControls()
{
    const bool known = m_link > 0 && GetOptionsDoc().Editing != 1;
    for (QWidget* widget : {static_cast<QWidget*>(m_fatherRelation), static_cast<QWidget*>(m_motherRelation),
             static_cast<QWidget*>(m_fatherWording), static_cast<QWidget*>(m_motherWording),
             static_cast<QWidget*>(m_preferred), static_cast<QWidget*>(m_flag200),
             static_cast<QWidget*>(m_hidden), static_cast<QWidget*>(m_grouped),
             static_cast<QWidget*>(m_flag10000), static_cast<QWidget*>(m_generalEditor),
             static_cast<QWidget*>(m_researchEditor), static_cast<QWidget*>(m_deleteButton),
             static_cast<QWidget*>(m_linkCite), static_cast<QWidget*>(m_fatherCite),
             static_cast<QWidget*>(m_motherCite), static_cast<QWidget*>(m_definingButton),
             static_cast<QWidget*>(m_researchButton)})
        widget->setEnabled(known);
    // Both conditions count: a group can be named and cited only on an existing link that is
    // grouped.
    m_group->setEnabled(known && m_grouped->isChecked());
    m_groupCite->setEnabled(known && m_grouped->isChecked());
    m_newButton->setEnabled(GetOptionsDoc().Editing != 1);
    for (CMyEdit* edit : {m_fatherEdit, m_motherEdit})
        edit->SetAlternateFont(m_hidden->isChecked());
}

// ---- Saving -------------------------------------------------------------------

bool CLineagePage::SaveRecord()
{
    // Without loaded data there is nothing to write, and the caller may go on.
    if (!holdsData())
        return true;
    // The notes have to be taken from the editors before m_typed writes. A false from any step
    // tells callers such as the scroll bar and AddItem to stay on this link.
    if (!TransferData(true))
        return false;
    if (!m_typed.Save(*this, m_linkSet->GetDatabase()))
        return false;
    return CMyPage::SaveRecord();
}

bool CLineagePage::WriteTyped()
{
    DbDatabase* db = m_linkSet->GetDatabase();
    const int link = m_link;
    // A new link has no row to write to; it is stored only when a parent is committed. Having
    // nothing to write counts as success.
    if (link <= 0 || (!m_fieldsChanged && !m_notes->changed()))
        return true;
    if (m_fieldsChanged && m_linkSet->FindByID(link)) {
        const int stored = LongOrZero(m_linkSet->m_Flags);
        // The flags are built anew from the controls, except for the low byte, which starts from
        // the stored one so that a relation box without a choice keeps its old number.
        int flags = (m_preferred->isChecked() ? kFlagPreferred : 0) | (m_flag200->isChecked() ? kFlag200 : 0)
            | (m_hidden->isChecked() ? kFlagHidden : 0) | (m_grouped->isChecked() ? kFlagGrouped : 0)
            | (m_flag10000->isChecked() ? kFlag10000 : 0) | (stored & kRelationMask)
            | (m_fatherWording->currentIndex() == 1 ? kFlagFatherSecondWording : 0)
            | (m_motherWording->currentIndex() == 1 ? kFlagMotherSecondWording : 0);
        // Each relation replaces its own four bits only. From a stored 0x00, father index 2 gives
        // 0x02, and mother index 3 then adds 0x30, making 0x32; with the preferred check on, the
        // whole value is 0x132.
        if (m_fatherRelation->currentIndex() >= 0)
            flags = (flags & ~0x0F) | m_fatherRelation->currentIndex();
        if (m_motherRelation->currentIndex() >= 0)
            flags = (flags & ~0xF0) | (m_motherRelation->currentIndex() << 4);
        // Grouping off leaves a single blank; on without a name, "A".
        QString group = m_group->currentText().trimmed();
        // A stored group that is already blank is kept exactly as it is, so it doesn't count as a
        // difference below; a stored "B" becomes the single blank.
        if (!(flags & kFlagGrouped))
            group = m_linkSet->m_Group.trimmed().isEmpty() ? m_linkSet->m_Group : QStringLiteral(" ");
        else if (group.isEmpty())
            group = QStringLiteral("A");
        const bool definingChanged = m_definingEvent != LongOrZero(m_linkSet->m_DefiningEvent);
        // The row is edited only if a value really differs: a check turned on and off again sets
        // m_fieldsChanged but writes nothing here.
        if (flags != stored || group != m_linkSet->m_Group || definingChanged) {
            m_linkSet->Edit();
            m_linkSet->m_Flags = flags;
            m_linkSet->m_Group = group;
            if (definingChanged)
                m_linkSet->m_DefiningEvent = m_definingEvent;
            m_linkSet->Update();
        }
        // The loop moves m_linkSet off the shown row, so the link's own fields have to be written
        // before it.
        if (flags & kFlagPreferred) {
            // One preferred link per child.
            for (const int other : std::as_const(m_links)) {
                if (other == link || !m_linkSet->FindByID(other)
                    || !(LongOrZero(m_linkSet->m_Flags) & kFlagPreferred))
                    continue;
                // Only the preferred bit is cleared; the other link keeps its remaining flags,
                // 0x132 becoming 0x32.
                m_linkSet->Edit();
                m_linkSet->m_Flags = LongOrZero(m_linkSet->m_Flags) & ~kFlagPreferred;
                m_linkSet->Update();
            }
        }
    }
    m_notes->Write(db);
    return true;
}

// Kept apart from WriteTyped: if the change marks were cleared there and the change as a whole
// then failed, the next save would find nothing to write.
void CLineagePage::TypedWritten()
{
    if (m_link <= 0)
        return;
    m_notes->Written();
    m_fieldsChanged = false;
}




void CLineagePage::OnUpdateToggleMark(CommandState& state) const
{
    state.text = QStringLiteral("&Mark/Unmark Parents Link\tCtrl+M");
    state.enabled = m_link > 0;
}

void CLineagePage::ToggleMark()
{
    if (m_link <= 0)
        return;
    TransferData(true);
    m_view->database()->SetRecordMark(m_link, kLinkMarkKind, CRecordsetOwner::kMarkRefreshLists);
    TransferData(false);
}

int CLineagePage::SetMarks(int markFlags)
{
    TransferData(true);
    // Works on the listed links, so only the cited ones take part while a source is focused.
    const int count = MarkRecordList(*m_view->database(), m_links, kLinkMarkKind, markFlags);
    if (markFlags & 3)
        TransferData(false);
    return count;
}

// Adding needs no current link, deleting does. The state of other commands is left as it came.
void CLineagePage::OnUpdatePageCommand(int command, CommandState& state) const
{
    if (command == kCmdAddItem || command == kCmdDeleteItem)
        state.enabled = GetOptionsDoc().Editing != 1 && (command == kCmdAddItem || m_link > 0);
}

// ---- Parents --------------------------------------------------------------------

int CLineagePage::CommitParent(int slot, const QString& text)
{
    const int child = ShownId();
    if (child <= 0 || GetOptionsDoc().Editing == 1)
        return 0;
    // Emptying the field doesn't remove the parent; the stored name is put back.
    if (text.trimmed().isEmpty()) {
        TransferData(false);
        return 0;
    }
    DbDatabase* db = m_linkSet->GetDatabase();
    CIndNamesSet names(db);
    CIndividualsSet people(db);
    if (!names.OpenChecked() || !people.OpenChecked())
        return 0;
    const int other = slot == 0 ? m_mother : m_father;
    const QString prompt = FormatMessage(ResString(slot == 0 ? kStrFatherPrompt : kStrMotherPrompt), DisplayName(child));
    // The search can ask the user, and a dialog that takes the focus makes the field emit
    // editingFinished again. The flag keeps that from starting a second search and holds off
    // LoadFields.
    m_resolving = true;
    const int parent = names.FindIndividual(text, child, other > 0 ? other : -1, -1, prompt, &people,
        slot == 0 ? QStringLiteral("M") : QStringLiteral("F"), 0);
    m_resolving = false;
    // No person found or chosen, or the child itself: the field goes back to the stored name.
    if (parent <= 0 || parent == child) {
        TransferData(false);
        return 0;
    }
    // Without a link there is no family to change yet. A father with id 12 becomes AddParents(12,
    // 0), a mother with the same id AddParents(0, 12).
    if (m_link <= 0) {
        const int family = AddParents(slot == 0 ? parent : 0, slot == 0 ? 0 : parent);
        return family > 0 ? parent : 0;
    }
    // Only this family changes: the old parent keeps his own events and
    // his other families.
    const int old = slot == 0 ? m_father : m_mother;
    if (old == parent || !m_familySet->FindByID(m_family))
        return parent;
    if (m_familySet->ReplaceParent(old, parent) <= 0) {
        TransferData(false);
        return 0;
    }
    // The id is read from where ReplaceParent left m_familySet, so that the reload looks for that
    // family's link.
    m_view->SetParentFamily(m_familySet->m_ID);
    m_view->RefreshEvents();
    LoadRecord();
    return parent;
}

// Either id may be 0 for a parent not known yet. The family and the child's link to it are made in
// one change, so a link that fails doesn't leave a family without its child behind.
int CLineagePage::AddParents(int father, int mother)
{
    const int child = ShownId();
    DbDatabase* db = m_linkSet->GetDatabase();
    int family = 0;
    const bool done = RunAllOrNothing(db, [&] {
        family = m_spouses->AddSpouseToFamily(father, mother, m_familySet.get(), true);
        if (family <= 0)
            return false;
        return m_linkSet->FindOrAddLink(child, family, true, CChildtoFamSet::kBirth) > 0;
    });
    if (!done)
        return 0;
    // Set before the reload, because LoadFields picks the link by this family.
    m_view->SetParentFamily(family);
    m_view->RefreshEvents();
    LoadRecord();
    return family;
}

// Writes no row: it only turns the page to an empty link, which is stored once CommitParent gets a
// parent for it.
void CLineagePage::AddItem()
{
    if (GetOptionsDoc().Editing == 1 || !SaveRecord())
        return;
    m_view->SetParentFamily(0);
    m_startNew = true;
    LoadRecord();
    // LoadFields normally clears this itself. If it returned early, a flag left on would make the
    // next ordinary load open a new link.
    m_startNew = false;
    m_fatherEdit->setFocus();
}

void CLineagePage::DeleteItem()
{
    if (GetOptionsDoc().Editing == 1)
        return;
    // If the row is gone, or none is current, there is nothing to delete and the page only
    // reloads.
    if (m_link <= 0 || !m_linkSet->FindByID(m_link)) {
        LoadRecord();
        return;
    }
    constexpr int kAsk = 0x01;
    if (m_linkSet->DeleteLink(kAsk) <= 0)
        return;
    // With the family forgotten, LoadFields falls back to the preferred link or the first one, or
    // to a new link if none is left.
    m_view->SetParentFamily(0);
    m_view->RefreshEvents();
    LoadRecord();
}

// ---- Citations, the defining event and research ------------------------------------

CCitationButton* CLineagePage::citationButton(int item) const
{
    // The same pairs of item and button are listed in the constructor and in DoDataExchange; a new
    // citable item has to be added in each place.
    switch (item) {
    case kItemChildLink: return m_linkCite;
    case kItemChildFather: return m_fatherCite;
    case kItemChildMother: return m_motherCite;
    case kItemChildLinkLast: return m_groupCite;
    default: return nullptr;
    }
}

void CLineagePage::CiteLinkItem(int item)
{
    // Saved first because the reload at the end fills the controls from the row again and would
    // drop what was typed.
    if (m_link <= 0 || !SaveRecord())
        return;
    // The relation to one parent names that parent only.
    const int father = item == kItemChildMother ? 0 : m_father;
    // With father 12 and mother 15, kItemChildFather passes 12 and 0, kItemChildMother 0 and 15,
    // while the link and the group pass both.
    const int mother = item == kItemChildFather ? 0 : m_mother;
    m_view->AddCitation(item, ShownId(), father, mother, m_link, false);
    LoadRecord();
}

int CLineagePage::FocusedItem() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return -1;
    if (focus == m_fatherWording || focus == m_fatherEdit || focus == m_fatherRelation)
        return kItemChildFather;
    if (focus == m_motherWording || focus == m_motherEdit || focus == m_motherRelation)
        return kItemChildMother;
    // The focus can be on the box itself or on the edit field inside it, so both are tested.
    if (focus == m_familyBox || focus == m_familyBox->EditPart())
        return kItemChildLink;
    // Other controls, such as the check boxes, the group box and the notes, have no item here, so
    // the citing command stays off while they have the focus.
    return -1;
}

void CLineagePage::CiteSource()
{
    const int item = FocusedItem();
    if (item >= 0)
        CiteLinkItem(item);
}

bool CLineagePage::OnUpdateCiteSource()
{
    TransferData(true);
    return m_link > 0 && FocusedItem() >= 0;
}

void CLineagePage::OnDefiningEvent()
{
    // With an event set, the button leads away from the page, so the page is saved first and a
    // failed save keeps the user here.
    if (m_definingEvent > 0) {
        if (SaveRecord())
            m_view->OpenEventsPageAt(m_definingEvent);
        return;
    }
    if (m_link <= 0 || GetOptionsDoc().Editing == 1)
        return;
    const int chosen = m_view->PickEvent(m_definingEvent, 0, ResString(kStrLineagePickDefiningEvent));
    if (chosen < 1)
        return;
    // Written with the link's other fields when the page saves.
    m_definingEvent = chosen;
    m_fieldsChanged = true;
    ShowDefiningEvent();
}

// setDown only changes the button's look and emits no click. It is called again after a pick, as
// the controls aren't refilled then.
void CLineagePage::ShowDefiningEvent()
{
    m_definingButton->setDown(m_definingEvent > 0);
    m_definingButton->setToolTip(ResString(m_definingEvent > 0 ? kStrOpenDefiningEvent : kStrNoDefiningEvent));
}

void CLineagePage::OpenLinkResearch()
{
    if (m_link > 0 && SaveRecord())
        m_view->OpenResearch(kLinkTargets, ShownId(), m_family);
}

void CLineagePage::ResetLayout()
{
    m_notesSplitter->ResetRatios();
}

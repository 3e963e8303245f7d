/*
 * Shows and edits one event tag row next to a list of the tags that pass a group and language
 * filter. The view owns the row being edited; the page has a second set, m_listSet, for lookups
 * that must not move that row. TransferData carries data both ways through ReadRow and WriteRow,
 * and m_side picks the forward or reverse fields. Filter changes save the row, refill the list and
 * then show a record that is still listed. Two guards hold this together: m_busy while controls
 * are set by code, and m_navigating while list and record move in step.
 */
#include "views/eventtags/EvtTagsGeneralPage.h"

#include "foundation/CountStrings.h"
#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/ColorHelpers.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/EventTagsSet.h"
#include "model/LanguageRows.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/DialogFonts.h"
#include "ui/MySheet.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "views/eventtags/EvtTagsView.h"
#include "views/foundation/LanguageWidgets.h"
#include "ui/ControlNames.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

constexpr int kEvtTagsGeneralTemplateId = 1645;
constexpr int kStrEvtTagsGeneralPageCaption = 41871;
constexpr int kStrClassNames = 41850;
constexpr int kStrSecondaryKinds = 41852;
constexpr int kStrGroupFilters = 41853;
constexpr int kStrBestLanguage = 41855;
constexpr int kStrCodeTaken = 2688;
constexpr int kStrConfirmRename = 2565;
constexpr int kStrEvtTagsGeneralDeleteSeveral = 2551;
constexpr int kStrDeleteOne = 2552;
constexpr int kStrDeleteDuplicateRow = 2687;
constexpr int kStrRowsDeleted = 41835;
constexpr int kStrEvtTagsGeneralDatabaseUpdated = 41659;
constexpr int kStrEvtTagsGeneralForward = 33141;
constexpr int kStrEvtTagsGeneralReverse = 41840;
constexpr int kStrClass = 41518;
constexpr int kStrTagHeader = 614;
constexpr int kStrEvtTagsGeneralLanguage = 2312;
constexpr int kStrEvtTagsGeneralName = 41523;
constexpr int kEvtTagsGeneralSortPage = 1645;
// The two filters are kept in the document's last-record store under these one-letter keys. Both
// must stay as they are for filters saved earlier to be found again.
constexpr int kSettingsGroupFilter = 'S';
constexpr int kSettingsLanguageFilter = 'T';

// Ties a bit of the flag word to its check box. The word is used as the caption directly, not
// looked up in the string resources.
struct FlagBoxInfo
{
    qint32 bit;
    const char* word;
};

// The order here is the order on screen, five boxes to a line: Unique to Recent above, Group C to
// Attribute below.
const FlagBoxInfo kFlagBoxes[] = {
    {kTagUnique, "Unique"}, {kTagGroupA, "Group A"}, {kTagGroupB, "Group B"}, {kTagStandard, "Standard"},
    {kTagRecent, "Recent"}, {kTagGroupC, "Group C"}, {kTagGroupD, "Group D"}, {kTagBasic, "Basic"},
    {kTagHidden, "Hidden"}, {kTagAttribute, "Attribute"},
};

// The bits of the side's word that the boxes set on one row; the others
// live in [Flags] whatever the side.
constexpr qint32 kSideBits = kTagUnique | kTagGroupA | kTagGroupB | kTagGroupC | kTagGroupD | kTagBasic | kTagHidden;

// An item's place in the semicolon-separated string becomes its combo index, and the page stores
// that index as the class, the secondary kind or the group filter. Reordering the string would
// therefore change the meaning of stored rows.
void FillFromList(QComboBox* combo, int stringId)
{
    combo->clear();
    const QStringList items = ResString(stringId).split(QLatin1Char(';'));
    for (const QString& item : items)
        combo->addItem(item);
}

QString LabelText(int stringId)
{
    return ResString(stringId) + QLatin1Char(':');
}

bool IsSpecial(const CEventTagsSet& set)
{
    return set.IsGlobalTag() || set.IsInitialTag();
}

// A field of a row in another language than the filter's takes the
// alternate look (the Defaults font's style and colour); the Primary look
// otherwise.
void SetAlternateLook(QWidget* field, bool on, bool italic = false)
{
    const COptionsDoc& options = GetOptionsDoc();
    const CLogFontEx& look = on ? options.DefaultsFont : options.PrimaryFont;
    // Weight, italics, underline and strikeout are taken from the look; the field keeps its own
    // family and size.
    const QFont styled = MakePointFont(look);
    QFont shown = field->font();
    shown.setWeight(styled.weight());
    shown.setItalic(styled.italic() || italic);
    shown.setUnderline(styled.underline());
    shown.setStrikeOut(styled.strikeOut());
    field->setFont(shown);
    QPalette palette = field->palette();
    // A colour of 0 counts as not set and gives the application's normal text colour.
    const QColor colour = look.colour ? ToQColor(look.colour) : QApplication::palette().color(QPalette::Text);
    palette.setColor(QPalette::Text, colour);
    // Labels draw with WindowText and edit fields with Text, so both roles are set.
    palette.setColor(QPalette::WindowText, colour);
    field->setPalette(palette);
}

} // namespace

CEvtTagsGeneralPage::CEvtTagsGeneralPage(CEvtTagsView* view)
    : CMyPage(kEvtTagsGeneralTemplateId, ResString(kStrEvtTagsGeneralPageCaption))
    , m_view(view)
{
    BuildControls();
}

CEvtTagsGeneralPage::~CEvtTagsGeneralPage() = default;

void CEvtTagsGeneralPage::BuildControls()
{
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    top->addLayout(left, 1);
    auto* filters = new QHBoxLayout;
    groupCombo = new QComboBox(this);
    NameControl(groupCombo, u"groupCombo", 1099);
    FillFromList(groupCombo, kStrGroupFilters);
    languageCombo = new QComboBox(this);
    NameControl(languageCombo, u"languageCombo", 1238);
    languageCombo->setMinimumContentsLength(12);
    bestLanguageBox = new QCheckBox(ResString(kStrBestLanguage), this);
    NameControl(bestLanguageBox, u"bestLanguageBox", 2439);
    bestLanguageBox->setChecked(true);
    // The group on a line of its own, the language and its check box on
    // the next: the three on one line make the page wider than a small
    // screen holds.
    left->addWidget(groupCombo);
    filters->addWidget(languageCombo, 1);
    filters->addWidget(bestLanguageBox);
    left->addLayout(filters);
    tagList = new CMyListCtrl(this);
    NameControl(tagList, u"tagList", 1494);
    left->addWidget(tagList, 1);

    auto* right = new QGridLayout;
    top->addLayout(right, 2);
    int row = 0;
    // Adds one captioned line to the grid and moves on to the next row. The caption is returned
    // because two of them have to be hidden together with their field.
    const auto addRow = [&](const QString& label, QWidget* field, QStringView word, int id) {
        NameControl(field, word, id);
        auto* caption = new QLabel(label, this);
        caption->setBuddy(field);
        right->addWidget(caption, row, 0);
        right->addWidget(field, row, 1, 1, 3);
        ++row;
        return caption;
    };
    tagEdit = new QLineEdit(this);
    addRow(ResString(kStrTagHeader) + QLatin1Char(':'), tagEdit, u"tagEdit", 1487);
    nameEdit = new QLineEdit(this);
    addRow(LabelText(kStrEvtTagsGeneralName), nameEdit, u"nameEdit", 1222);
    languageName = new QLabel(this);
    addRow(LabelText(kStrEvtTagsGeneralLanguage), languageName, u"languageNameLabel", 1028);
    classCombo = new QComboBox(this);
    FillFromList(classCombo, kStrClassNames);
    addRow(LabelText(kStrClass), classCombo, u"classCombo", 1498);
    secondaryCombo = new QComboBox(this);
    FillFromList(secondaryCombo, kStrSecondaryKinds);
    addRow(LabelText(41520), secondaryCombo, u"secondaryCombo", 1061);
    secTypeCombo = new QComboBox(this);
    m_secTypeCaption = addRow(LabelText(41509), secTypeCombo, u"secTypeCaption", 1062);
    secondaryLabel = new QLineEdit(this);
    m_secondaryCaption = addRow(LabelText(41525), secondaryLabel, u"secondaryCaption", 1495);
    chartLabel = new QLineEdit(this);
    addRow(LabelText(41845), chartLabel, u"chartLabel", 1492);
    placeEdit = new QLineEdit(this);
    addRow(LabelText(41870), placeEdit, u"placeEdit", 1491);
    localEdit = new QLineEdit(this);
    addRow(LabelText(41857), localEdit, u"localEdit", 1890);
    detailEdit = new QLineEdit(this);
    addRow(LabelText(41858), detailEdit, u"detailEdit", 1230);
    sentenceEdit = new QPlainTextEdit(this);
    addRow(LabelText(41497), sentenceEdit, u"sentenceEdit", 1892);
    directionalBox = new QCheckBox(ResString(41859), this);
    NameControl(directionalBox, u"directionalBox", 1227);
    sideButton = new QPushButton(ResString(kStrEvtTagsGeneralForward), this);
    NameControl(sideButton, u"sideButton", 2036);
    copyButton = new QPushButton(this);
    NameControl(copyButton, u"copyButton", 2581);
    copyButton->setToolTip(ResString(2826));
    right->addWidget(directionalBox, row, 0);
    right->addWidget(sideButton, row, 1);
    right->addWidget(copyButton, row, 3);
    ++row;
    auto* boxes = new QGridLayout;
    int at = 0;
    for (const FlagBoxInfo& info : kFlagBoxes) {
        auto* box = new QCheckBox(QString::fromLatin1(info.word), this);
        // The third state is needed to show a bit on which jointly edited rows differ.
        box->setTristate(true);
        flagBoxes.insert(info.bit, box);
        boxes->addWidget(box, at / 5, at % 5);
        ++at;
        // clicked reports the user's clicks, not setCheckState, so ShowBoxes can set the boxes
        // without starting a save.
        connect(box, &QCheckBox::clicked, this, [this, bit = info.bit] { ClickFlag(bit); });
    }
    right->addLayout(boxes, row, 0, 1, 4);

    // activated likewise comes from the user's choice and not from setCurrentIndex, so ShowFilters
    // does not refill the list.
    connect(groupCombo, &QComboBox::activated, this, [this](int index) { ChooseGroupFilter(index); });
    connect(languageCombo, &QComboBox::activated, this,
        [this](int index) { ChooseLanguageFilter(languageCombo->itemData(index).toInt()); });
    connect(bestLanguageBox, &QCheckBox::clicked, this, [this](bool on) { ChooseBestLanguage(on); });
    // Writing and reading back runs UpdateControlState, which enables or disables the side button
    // for the new setting.
    connect(directionalBox, &QCheckBox::clicked, this, [this] {
        TransferData(true);
        TransferData(false);
    });
    connect(secondaryCombo, &QComboBox::activated, this, [this](int index) {
        if (m_busy)
            return;
        // The old kind is read before the transfer overwrites it. Kinds 1 and 2 mark the
        // participants as pending whether the tag leaves or enters them: 0 to 1 and 2 to 5 do, 0
        // to 3 does not.
        const int before = m_view->tags()->m_Secondary;
        TransferData(true);
        if (before == 1 || before == 2 || index == 1 || index == 2)
            m_view->participantsPending = true;
        TransferData(false);
    });
    connect(sideButton, &QPushButton::clicked, this, [this] { ToggleSide(); });
    connect(copyButton, &QPushButton::clicked, this, [this] { m_view->CopyToFilterLanguage(); });
    connect(nameEdit, &QLineEdit::textEdited, this, [this] {
        if (m_busy)
            return;
        TransferData(true);
        // CellText reads the shown record from the row being edited, so a repaint is enough for
        // the list to follow the typing.
        tagList->viewport()->update();
    });
    // The code is checked when editing ends, not at each key, because a check may ask the user to
    // confirm a rename. A new record whose code is accepted is saved at once and shown again.
    connect(tagEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_busy || !m_view->tags()->IsOpen())
            return;
        TransferData(true);
        if (!ValidateTag()) {
            tagEdit->setFocus();
            return;
        }
        if (m_view->IsAddingRecord() && m_view->SaveRecord())
            m_view->ShowRecord();
    });
    connect(tagList, &CMyListCtrl::notify, this,
        [this](const ListNotification& note) { OnListNotify(note.code, note.row); });
}

void CEvtTagsGeneralPage::SetupControls()
{
    // The page's own set lets list lookups change position without disturbing the row that the
    // view is editing.
    if (!m_listSet) {
        m_listSet = std::make_unique<CEventTagsSet>(m_view->tags()->GetDatabase());
        m_listSet->Open();
        m_listSet->SetIndex(QStringLiteral("PrimaryKey"), false);
    }
    tagList->SetListFlags(65);
    tagList->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrClass), 45, ResString(kStrClass));
    tagList->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrTagHeader), 60);
    tagList->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrEvtTagsGeneralLanguage), 75, ResString(1993));
    tagList->InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch, ResString(kStrEvtTagsGeneralName), 300);
    // The list gets the address of m_listedIds, so that member is shared state: row numbers of the
    // list are indexes into it.
    tagList->SetIDArray(&m_listedIds);
    // Cell texts are not stored in the list but fetched from CellText when needed.
    tagList->SetOwnerData([this](int row, int column) { return CellText(row, column); });
    tagList->ApplyColumnWidthSlots({200, 201, 202, 203});
    tagList->SetSortColumn(CMyListCtrl::LoadSortColumn(kEvtTagsGeneralSortPage, 3));
    FillLanguageCombo(languageCombo, kLangComboAll | kLangComboEventTags | kLangComboFlags | kLangComboNeutral);
    secTypeCombo->clear();
    // The blank first entry carries 0, the value WriteRow also stores when nothing is chosen.
    secTypeCombo->addItem(QString(), 0);
    for (const CIdentTypeEntry& type : m_view->database()->Lookups().GetIdentTypes(false))
        secTypeCombo->addItem(type.ShownLabel(), type.typeId);
}

// ---- Loading and saving ------------------------------------------------------------

void CEvtTagsGeneralPage::LoadRecord()
{
    // A negative m_appliedGroup means that the list has not been filled yet.
    if (m_appliedGroup < 0 || m_filter != m_applied)
        FillTagList(true, false);
    // A tag without direction has no reverse side to show. For directional tags the chosen side is
    // kept from record to record.
    if (!m_view->tags()->m_Directional)
        m_side = 0;
    // ValidateTag compares the code with this one to notice a rename, and puts it back when the
    // new code is refused.
    m_previousTag = m_view->tags()->m_Tag;
    CMyPage::LoadRecord();
}

// With save false the row is shown in the controls, with save true the controls are written to the
// row. Both need an open set in edit or add mode; without one, saving succeeds with nothing done
// and showing is left to the base class.
bool CEvtTagsGeneralPage::TransferData(bool save)
{
    CEventTagsSet& set = *m_view->tags();
    const bool holdsRow = set.IsOpen() && (set.GetEditMode() != dbEditNone);
    if (!save) {
        if (!holdsRow)
            return CMyPage::TransferData(false);
        // While this is set, the handlers that test m_busy do not take changes made by code for
        // the user's.
        m_busy = true;
        ReadRow(set);
        ShowFilters();
        m_busy = false;
        return CMyPage::TransferData(false);
    }
    if (!holdsRow)
        return true;
    // A refusal by the base class ends the save before any field of the row is touched.
    if (!CMyPage::TransferData(true))
        return false;
    m_busy = true;
    WriteRow(set);
    m_view->RefreshHeader();
    m_busy = false;
    return true;
}

// Name, class, labels, sentence and part of the flags exist once per side, and m_side picks the
// copy to show. Code, place, local and detail texts are shared by both sides.
void CEvtTagsGeneralPage::ReadRow(CEventTagsSet& set)
{
    const bool reverse = m_side == 1;
    tagEdit->setText(set.m_Tag);
    directionalBox->setChecked(set.m_Directional);
    placeEdit->setText(set.m_Place);
    localEdit->setText(set.m_Local);
    // A kind beyond the list shows as no choice, and WriteRow then leaves the stored value alone.
    secondaryCombo->setCurrentIndex(set.m_Secondary < secondaryCombo->count() ? set.m_Secondary : -1);
    QString language;
    const int rowLanguage = LongOrZero(set.m_Language);
    languageName->setText(rowLanguage > 0 ? GetLanguageName(language, rowLanguage) : QString());
    const int secType = secTypeCombo->findData(LongOrZero(set.m_SecType));
    secTypeCombo->setCurrentIndex(LongOrZero(set.m_SecType) >= 1 ? secType : -1);
    nameEdit->setText(reverse ? set.m_NameReverse : set.m_Name);
    const int classIndex = reverse ? set.m_ClassReverse : set.m_Class;
    classCombo->setCurrentIndex(classIndex < classCombo->count() ? classIndex : -1);
    secondaryLabel->setText(reverse ? set.m_ReverseLabel : set.m_SecondaryLabel);
    chartLabel->setText(reverse ? set.m_ChartLabelReverse : set.m_ChartLabel);
    sentenceEdit->setPlainText(reverse ? set.m_Reverse : set.m_Sentence);
    detailEdit->setText(set.m_Detail);
    // In a joint edit the boxes sum up the forward flag words of the selected rows, looked up
    // through m_listSet so that the view's row stays put.
    if (m_severalRows) {
        QList<qint32> words;
        for (int row : tagList->GetSelectedRows()) {
            if (row >= 0 && row < m_listedIds.size() && m_listSet->FindByID(m_listedIds.at(row)))
                words.append(m_listSet->m_Flags);
        }
        ShowBoxes(FlagBoxes::Of(words));
    } else {
        const qint32 sideWord = LongOrZero(reverse ? set.m_FlagsReverse : set.m_Flags);
        // Side bits come from the side's own word and the rest from m_Flags. If m_FlagsReverse
        // holds Hidden and m_Flags holds Unique and Standard, the reverse side shows Hidden and
        // Standard but not Unique.
        const qint32 word = (sideWord & kSideBits) | (LongOrZero(set.m_Flags) & ~kSideBits);
        ShowBoxes(FlagBoxes::Of({word}));
    }
    UpdateControlState();
}

// The counterpart of ReadRow: it must run with the same m_side and m_severalRows the controls were
// filled with, or values land in the wrong fields or rows.
void CEvtTagsGeneralPage::WriteRow(CEventTagsSet& set)
{
    const bool reverse = m_side == 1;
    set.m_Tag = tagEdit->text().trimmed();
    set.m_Directional = directionalBox->isChecked();
    set.m_Place = placeEdit->text();
    set.m_Local = localEdit->text();
    if (secondaryCombo->currentIndex() >= 0)
        set.m_Secondary = quint8(secondaryCombo->currentIndex());
    set.m_SecType = secTypeCombo->currentIndex() >= 0 ? secTypeCombo->currentData().toInt() : 0;
    QString label = secondaryLabel->text();
    // One trailing colon is dropped, here and from the detail text: "Witness:" is stored as
    // "Witness".
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    QString detail = detailEdit->text();
    if (detail.endsWith(QLatin1Char(':')))
        detail.chop(1);
    // No chosen class gives index -1, which is stored as 0.
    const quint8 classIndex = quint8(qMax(0, classCombo->currentIndex()));
    (reverse ? set.m_NameReverse : set.m_Name) = nameEdit->text();
    (reverse ? set.m_ChartLabelReverse : set.m_ChartLabel) = chartLabel->text();
    (reverse ? set.m_ClassReverse : set.m_Class) = classIndex;
    (reverse ? set.m_Reverse : set.m_Sentence) = sentenceEdit->toPlainText();
    (reverse ? set.m_ReverseLabel : set.m_SecondaryLabel) = label;
    set.m_Detail = detail;
    FlagBoxes boxes = BoxesFromControls();
    // A click that leaves a box mixed clears it.
    if (m_lastClickedBit && boxes.State(m_lastClickedBit) == FlagBoxState::kMixed)
        boxes.SetState(m_lastClickedBit, FlagBoxState::kClear);
    m_lastClickedBit = 0;
    if (m_severalRows) {
        // A joint edit sends the boxes straight to the selected rows in the database and returns
        // before the one-row merge below.
        QList<int> ids;
        for (int row : tagList->GetSelectedRows()) {
            if (row >= 0 && row < m_listedIds.size())
                ids.append(m_listedIds.at(row));
        }
        const int changed = ApplyFlagBoxesToRows(set.GetDatabase(), ids, boxes);
        if (changed > 0) {
            // The shown row's pending edit must not write back the word it
            // had when it is saved.
            if (ids.contains(set.m_ID))
                set.m_Flags = boxes.ApplyTo(set.m_Flags);
            m_view->RefreshTagCaches();
        }
        return;
    }
    // The flags are merged in two passes, and a box set to mixed leaves its bit as it was. The
    // first pass masks Standard, Recent and Attribute, so only side bits reach the side's word.
    // With Hidden and Standard ticked on the reverse side, Hidden goes to m_FlagsReverse and
    // Standard to m_Flags.
    FlagBoxes sideBoxes = boxes;
    qint32& sideWord = reverse ? set.m_FlagsReverse : set.m_Flags;
    for (qint32 bit : {kTagStandard, kTagRecent, kTagAttribute})
        sideBoxes.SetState(bit, FlagBoxState::kMixed);
    sideWord = sideBoxes.ApplyTo(sideWord);
    // The second pass masks the side bits instead. On the forward side both passes change m_Flags,
    // so this one builds on the result of the first.
    FlagBoxes ownBoxes = boxes;
    for (qint32 bit : FlagBoxes::Bits()) {
        if (bit & kSideBits)
            ownBoxes.SetState(bit, FlagBoxState::kMixed);
    }
    set.m_Flags = ownBoxes.ApplyTo(set.m_Flags);
}

FlagBoxes CEvtTagsGeneralPage::BoxesFromControls() const
{
    FlagBoxes boxes;
    for (auto it = flagBoxes.cbegin(); it != flagBoxes.cend(); ++it) {
        const Qt::CheckState state = it.value()->checkState();
        boxes.SetState(it.key(), state == Qt::Checked ? FlagBoxState::kSet
                : state == Qt::PartiallyChecked       ? FlagBoxState::kMixed
                                                      : FlagBoxState::kClear);
    }
    return boxes;
}

// The inverse of BoxesFromControls: set, mixed and clear map to checked, partially checked and
// unchecked.
void CEvtTagsGeneralPage::ShowBoxes(const FlagBoxes& boxes)
{
    for (auto it = flagBoxes.cbegin(); it != flagBoxes.cend(); ++it) {
        const FlagBoxState state = boxes.State(it.key());
        it.value()->setCheckState(state == FlagBoxState::kSet ? Qt::Checked
                : state == FlagBoxState::kMixed               ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
    }
}

// Derives what is visible, enabled and styled from the row, the filter, the side and the joint
// edit. ReadRow calls it last, once the controls hold the row's values.
void CEvtTagsGeneralPage::UpdateControlState()
{
    CEventTagsSet& set = *m_view->tags();
    const bool global = set.IsGlobalTag();
    const int rowLanguage = LongOrZero(set.m_Language);
    // The code is locked for global, initial and Standard tags, and in a joint edit, where one
    // code cannot serve several rows.
    tagEdit->setEnabled(!IsSpecial(set) && !(LongOrZero(set.m_Flags) & kTagStandard) && !m_severalRows);
    const int secondary = set.m_Secondary;
    const bool directionAllowed = SecondaryAllowsDirection(secondary) && !global && !m_severalRows;
    // Kinds 1 to 4 use the free label and kind 5 the type list; other kinds, such as 0, show
    // neither.
    secondaryLabel->setVisible(secondary >= 1 && secondary <= 4 && !global);
    // isVisibleTo tells whether the field would show on this page. Plain isVisible would be false
    // while the page itself is hidden, and the caption would vanish with it.
    m_secondaryCaption->setVisible(secondaryLabel->isVisibleTo(this));
    secTypeCombo->setVisible(secondary == 5 && !global);
    m_secTypeCaption->setVisible(secTypeCombo->isVisibleTo(this));
    directionalBox->setEnabled(directionAllowed);
    // A kind that has no reverse side ends the tag's direction. A joint
    // edit of several rows only disables the box: the rows keep theirs.
    if (!SecondaryAllowsDirection(secondary) && set.m_Directional && !m_severalRows) {
        set.m_Directional = false;
        directionalBox->setChecked(false);
    }
    for (qint32 bit : {kTagGroupA, kTagGroupB, kTagGroupC, kTagGroupD, kTagBasic, kTagUnique, kTagHidden})
        flagBoxes.value(bit)->setEnabled(!global);
    // These fields are closed for global tags too, while the name, sentence, kind, label and
    // detail below stay open for them.
    for (QWidget* field : std::initializer_list<QWidget*>{classCombo, secTypeCombo, chartLabel, placeEdit, localEdit})
        field->setEnabled(!global && !m_severalRows);
    for (QWidget* field : std::initializer_list<QWidget*>{sentenceEdit, nameEdit, secondaryCombo, secondaryLabel, detailEdit})
        field->setEnabled(!m_severalRows);
    if (CMySheet* pages = sheet()) {
        pages->EnablePage(1, !global && !m_severalRows);
        pages->EnablePage(2, !global && !m_severalRows);
        pages->EnablePage(3, !m_severalRows);
        pages->EnablePage(4, !m_severalRows);
    }
    // This reads m_Directional after the step above may have cleared it, so the button never
    // offers a side that the kind has just lost.
    sideButton->setEnabled(set.m_Directional);
    sideButton->setText(ResString(m_side == 0 ? kStrEvtTagsGeneralForward : kStrEvtTagsGeneralReverse));
    // The copy button goes by the exact language, while the foreign look below compares primary
    // languages. A row in another variant of the filter's primary language thus offers the copy
    // but keeps the normal look and an editable sentence.
    const bool copyShown = m_filter.language >= 1 && m_filter.language != rowLanguage;
    copyButton->setVisible(copyShown);
    if (copyShown) {
        QString code;
        copyButton->setText(GetLanguageAbbrev(code, m_filter.language));
    }
    // A row of another language than the filter's is shown in the
    // alternate look, its sentence read only.
    const bool foreign = m_filter.language >= 1 && PrimaryLanguage(m_filter.language) != PrimaryLanguage(rowLanguage);
    // Hidden on either side makes the name italic, whichever side is shown.
    const bool hidden = (LongOrZero(set.m_Flags) | LongOrZero(set.m_FlagsReverse)) & kTagHidden;
    SetAlternateLook(nameEdit, foreign, hidden);
    for (QWidget* field : std::initializer_list<QWidget*>{languageName, chartLabel, secondaryLabel, detailEdit, localEdit,
             placeEdit, sentenceEdit})
        SetAlternateLook(field, foreign);
    sentenceEdit->setReadOnly(foreign);
}

// The transfer has to come before the check, because ValidateTag reads the code from the row and
// not from the field. The base class saves only after both succeed.
bool CEvtTagsGeneralPage::SaveRecord()
{
    if (!holdsData())
        return true;
    // A refused code keeps the user on the page, still holding the row.
    if (!TransferData(true) || !ValidateTag())
        return false;
    return CMyPage::SaveRecord();
}

// ---- The tag code --------------------------------------------------------------------

bool CEvtTagsGeneralPage::ValidateTag()
{
    // The message boxes below can take the focus from the tag field, whose editingFinished then
    // calls this method again. The nested call returns true at once, so no second box opens.
    if (m_validating)
        return true;
    m_validating = true;
    const auto done = qScopeGuard([this] { m_validating = false; });
    CEventTagsSet& set = *m_view->tags();
    const bool adding = set.GetEditMode() == dbEditAdd;
    // Row and field are put back together, so that a later transfer does not bring the refused
    // code back.
    const auto restore = [&](const QString& code) {
        set.m_Tag = code;
        tagEdit->setText(code);
    };
    if (set.m_Tag.isEmpty()) {
        InfoBox(QStringLiteral("Tag Name can not be blank"));
        if (!adding)
            restore(m_previousTag);
        return false;
    }
    // The code of the row found is compared once more, so a seek that lands on a different code
    // does not count as taken.
    const auto taken = [&](const QString& code) {
        return m_listSet->SeekTag(code, 0, kSeekFirstRow) && SameCode(m_listSet->m_Tag, code);
    };
    // A new tag has no earlier code to return to, so a taken one is replaced by an empty field.
    if (adding) {
        if (taken(set.m_Tag)) {
            WarnBox(ResString(kStrCodeTaken), set.m_Tag);
            restore(QString());
            return false;
        }
        return true;
    }
    // Without an earlier code, or with the same one, there is nothing to rename.
    if (m_previousTag.isEmpty() || set.m_Tag == m_previousTag)
        return true;
    if (taken(set.m_Tag)) {
        WarnBox(ResString(kStrCodeTaken), set.m_Tag);
        restore(m_previousTag);
        return false;
    }
    // The user is told how many events use the old code before agreeing to the rename.
    const int events = CountTagEvents(set.GetDatabase(), m_previousTag);
    const QString described = FormatMessage(QStringLiteral("%s {||b %s}"), m_previousTag, set.m_Name);
    if (!ConfirmBox(ResCountString(kStrConfirmRename, {events}), MarkedText{described}, set.m_Tag, events)) {
        restore(m_previousTag);
        return false;
    }
    // Both codes are copied because m_previousTag is moved to the new code before the rename
    // starts; from then on the row counts as unchanged.
    const QString newCode = set.m_Tag;
    const QString oldCode = m_previousTag;
    m_previousTag = newCode;
    return m_view->RenameTag(oldCode, newCode);
}

// ---- The list ------------------------------------------------------------------------

bool CEvtTagsGeneralPage::FillTagList(bool force, bool probe)
{
    // Fills the list for m_filter, creating the list set and columns on first use. With force it
    // refills even when the filter is the one already applied. With probe it relaxes no filter,
    // and returns false with the old list intact if the fill was not finished.
    if (!m_listSet)
        SetupControls();
    if (!force && m_appliedGroup >= 0 && m_filter == m_applied)
        return true;
    CTamrixDoc* doc = m_view->database();
    // Stored filters are read once, at the first fill. A group outside the combo becomes 0, and so
    // does a language that is negative or NO_VALUE.
    if (!m_filtersRestored) {
        m_filtersRestored = true;
        const int group = doc->GetLastRecordID(kSettingsGroupFilter);
        const int language = doc->GetLastRecordID(kSettingsLanguageFilter);
        m_filter.group = group >= 0 && group < groupCombo->count() ? group : 0;
        m_filter.language = language > 0 && language != NO_VALUE ? language : 0;
    }
    CEventTagsSet& shown = *m_view->tags();
    const QString shownTag = shown.IsOpen() ? shown.m_Tag : QString();
    const int shownId = m_view->GetShownID();
    EventTagListFill fill = FillEventTagList(*m_listSet, m_filter, shownTag, shownId, probe);
    // Filters that hide every tag are relaxed step by step; a previous
    // filter that hides them too is relaxed in turn.
    for (int step = 0; fill.ids.isEmpty() && !probe && step < 4; ++step) {
        // Each step loosens the filter, shows it and tells the user why, then tries again. It ends
        // as soon as a tag is listed, when nothing is left to relax, or after four steps.
        const EventTagFilterRelaxing next = RelaxEventTagFilter(m_filter, m_applied);
        if (!next.relaxed)
            break;
        m_filter = next.filter;
        ShowFilters();
        InfoBoxRes(next.message);
        fill = FillEventTagList(*m_listSet, m_filter, shownTag, shownId, probe);
    }
    if (probe && fill.unfinished)
        return false;
    // The filter counts as applied from here on; an unfinished probe has returned before this
    // point.
    m_applied = m_filter;
    m_appliedGroup = m_filter.group;
    SaveFilters();
    m_listedIds = fill.ids;
    m_shownTagRow = fill.shownTagRow;
    tagList->listModel().DisabledValues().clear();
    tagList->SetItemCount(int(m_listedIds.size()));
    for (int id : std::as_const(m_listedIds)) {
        // Marks belong to record IDs and not to rows, so they can be set before the sort.
        tagList->SetValueMarked(id, fill.marked.contains(id));
        tagList->SetValueHighlighted(id, fill.hidden.contains(id));
    }
    tagList->SortByColumn(-1000);
    m_severalRows = false;
    // The row is looked up after the sort, which may have moved it. Selecting it starts no
    // navigation, because OnListNotify ignores the record already shown.
    const int at = int(m_listedIds.indexOf(shownId));
    if (at >= 0)
        tagList->SelectItem(at, true);
    return true;
}

void CEvtTagsGeneralPage::SaveFilters()
{
    CTamrixDoc* doc = m_view->database();
    // The best-language setting is not stored; it lasts as long as the page does.
    doc->SetLastRecordID(kSettingsGroupFilter, m_filter.group);
    doc->SetLastRecordID(kSettingsLanguageFilter, m_filter.language);
}

void CEvtTagsGeneralPage::ShowFilters()
{
    // The former value is put back rather than false, because TransferData calls this with m_busy
    // already set.
    const bool busy = m_busy;
    m_busy = true;
    groupCombo->setCurrentIndex(m_filter.group);
    // A language missing from the combo gives -1 and falls back to the first entry.
    languageCombo->setCurrentIndex(qMax(0, languageCombo->findData(m_filter.language)));
    bestLanguageBox->setChecked(m_filter.bestLanguage);
    m_busy = busy;
}

QString CEvtTagsGeneralPage::CellText(int row, int column)
{
    if (row < 0 || row >= m_listedIds.size())
        return QString();
    const int id = m_listedIds.at(row);
    CEventTagsSet* set = m_view->tags();
    // The shown record is read from the view's set, so unsaved edits appear in the list. Any other
    // row moves m_listSet to its record, so callers cannot rely on the position of that set across
    // a repaint.
    if (id != m_view->GetShownID()) {
        if (!m_listSet || !m_listSet->FindByID(id))
            return QString();
        set = m_listSet.get();
    }
    QString code;
    switch (column) {
    // The list shows the forward class and name even while the reverse side is being edited.
    case 0: return QString::number(set->m_Class);
    case 1: return set->m_Tag;
    case 2: return GetLanguageAbbrev(code, LongOrZero(set->m_Language));
    case 3: return set->m_Name;
    default: return QString();
    }
}

void CEvtTagsGeneralPage::OnListNotify(int code, int row)
{
    if (code == kNotifySorted) {
        tagList->SaveSortColumn(kEvtTagsGeneralSortPage);
        return;
    }
    if (code == kNotifyMultiSelect) {
        // When a joint edit begins, the single row is written before m_severalRows is set;
        // otherwise WriteRow would apply its boxes to every selected row.
        TransferData(true);
        m_severalRows = true;
        TransferData(false);
        return;
    }
    // Selections made by the page itself arrive here too; m_navigating keeps them from moving the
    // record a second time.
    if (code != kNotifyCurrentChanged || m_navigating || row < 0 || row >= m_listedIds.size())
        return;
    if (m_severalRows && tagList->GetSelectedRows().size() <= 1) {
        m_severalRows = false;
    }
    const int id = m_listedIds.at(row);
    if (id >= 1 && id != m_view->GetShownID()) {
        m_navigating = true;
        m_view->GoToRecord(id, true);
        m_navigating = false;
    }
}

// Moves through the list in its shown order and returns false when it did not move, be it for an
// unknown command, an empty list or a step past either end. With 10 rows, next on row 9 gives 10
// and is refused.
bool CEvtTagsGeneralPage::MoveInList(int command)
{
    if (m_navigating || m_listedIds.isEmpty())
        return false;
    // With nothing selected the move starts from row 0, so next goes to row 1.
    const int first = qMax(0, tagList->GetFirstSelected());
    int target = first;
    switch (command) {
    case kCmdFirstRecord: target = 0; break;
    case kCmdLastRecord: target = int(m_listedIds.size()) - 1; break;
    case kCmdNextRecord: target = first + 1; break;
    case kCmdPreviousRecord: target = first - 1; break;
    default: return false;
    }
    if (target < 0 || target >= m_listedIds.size())
        return false;
    m_navigating = true;
    tagList->SelectItem(target, true);
    const int id = m_listedIds.at(target);
    if (id >= 1)
        m_view->GoToRecord(id, true);
    m_navigating = false;
    return true;
}

// Brings the shown record into the list, widening the filters when they hide it. A request for any
// other record is refused.
bool CEvtTagsGeneralPage::SelectSubItem(int id)
{
    if (m_navigating || id != m_view->GetShownID())
        return false;
    CEventTagsSet& set = *m_view->tags();
    const int language = LongOrZero(set.m_Language);
    // A language filter of 0 lets every language through; otherwise sharing the primary language
    // is enough to keep the filter.
    if ((m_filter.language == 0 || PrimaryLanguage(m_filter.language) == PrimaryLanguage(language))
        && m_listedIds.contains(id)) {
        tagList->SelectItem(int(m_listedIds.indexOf(id)), true);
        return true;
    }
    bool changed = false;
    if (m_filter.language != 0 && m_filter.language != language) {
        // Both a missing language (-1) and the first entry (0) are refused, before any filter is
        // changed.
        if (languageCombo->findData(language) < 1)
            return false;
        m_filter.language = language;
        ShowFilters();
        changed = true;
        // This first try keeps the group filter. If the record is still not listed, the group is
        // dropped as well and the list is filled in full.
        FillTagList(true, true);
    }
    if (!m_listedIds.contains(id)) {
        m_filter.group = 0;
        ShowFilters();
        FillTagList(true, false);
    }
    if (m_listedIds.contains(id))
        tagList->SelectItem(int(m_listedIds.indexOf(id)), true);
    // The copy button and the foreign look depend on the filter's language, so the row is shown
    // again.
    if (changed)
        TransferData(false);
    return true;
}

void CEvtTagsGeneralPage::AfterFilterChange()
{
    // Pending edits are saved before the list can move to another record; a refused save leaves
    // the list as it is.
    if (!m_view->SaveRecord())
        return;
    FillTagList(true, false);
    const int shown = m_view->GetShownID();
    if (m_listedIds.contains(shown)) {
        m_view->ShowRecord();
        return;
    }
    // Despite its name m_shownTagRow holds a record ID, the listed row of the tag shown so far.
    // Where there is none, the first listed ID from 1 up is taken, and with none of those the
    // record stays.
    int target = m_shownTagRow;
    if (target == 0) {
        for (int id : std::as_const(m_listedIds)) {
            if (id >= 1) {
                target = id;
                break;
            }
        }
    }
    if (target == 0)
        return;
    m_navigating = true;
    tagList->SelectItem(int(m_listedIds.indexOf(target)), true);
    m_view->GoToRecord(target, false);
    m_navigating = false;
}

void CEvtTagsGeneralPage::ChooseGroupFilter(int group)
{
    if (m_busy)
        return;
    m_filter.group = group;
    AfterFilterChange();
}

void CEvtTagsGeneralPage::ChooseLanguageFilter(int language)
{
    if (m_busy)
        return;
    // 0 stands for no language limit; negative values are treated the same.
    m_filter.language = qMax(0, language);
    AfterFilterChange();
}

void CEvtTagsGeneralPage::ChooseBestLanguage(bool best)
{
    if (m_busy)
        return;
    m_filter.bestLanguage = best;
    AfterFilterChange();
}

void CEvtTagsGeneralPage::ClickFlag(qint32 bit)
{
    // WriteRow needs to know which box was clicked last, so the bit is noted before the transfer.
    m_lastClickedBit = bit;
    if (bit == kTagAttribute)
        m_view->attributesChanged = true;
    if (bit == kTagStandard)
        m_view->participantsPending = true;
    TransferData(true);
    TransferData(false);
}

// The save must come before the flip: WriteRow chooses its fields by m_side, and would put the
// forward texts into the reverse fields otherwise.
void CEvtTagsGeneralPage::ToggleSide()
{
    TransferData(true);
    m_side = 1 - m_side;
    TransferData(false);
}

// ---- Deleting ------------------------------------------------------------------------

void CEvtTagsGeneralPage::DeleteSelected()
{
    // Deletes either the jointly selected rows or the shown one, after a confirmation, and then
    // rebuilds everything that depended on them.
    CEventTagsSet& set = *m_view->tags();
    DbDatabase* db = set.GetDatabase();
    QList<int> rows = tagList->GetSelectedRows();
    int deleted = 0;
    if (m_severalRows && rows.size() > 1) {
        if (!WarnConfirmBox(ResString(kStrEvtTagsGeneralDeleteSeveral), int(rows.size())))
            return;
        QList<int> ids;
        for (int row : std::as_const(rows))
            ids.append(m_listedIds.value(row));
        deleted = DeleteEventTagRows(db, ids, true);
        m_severalRows = false;
    } else {
        const int id = m_view->GetShownID();
        if (id == 0)
            return;
        QString languageText;
        GetLanguageName(languageText, LongOrZero(set.m_Language));
        // The count includes the shown row itself, so 2 means that one more row has the same tag
        // and language.
        const bool duplicate = CountTagLanguageRows(db, set.m_Tag, LongOrZero(set.m_Language)) >= 2;
        // A second row of one tag and language goes alone: the roles and
        // templates of the language stay with the first.
        if (!WarnConfirmBox(ResString(duplicate ? kStrDeleteDuplicateRow : kStrDeleteOne), set.m_Tag, set.m_Name,
                languageText))
            return;
        // The pending edit is dropped so that it is not written to a row that is gone. This waits
        // for the confirmation, so refusing loses no edits.
        if (set.GetEditMode() != dbEditNone)
            set.CancelUpdate();
        deleted = DeleteEventTagRows(db, {id}, !duplicate);
    }
    // If nothing was deleted, the record is loaded again, since its edit may have been cancelled
    // above.
    if (deleted <= 0) {
        m_view->ShowRecord();
        return;
    }
    MessageBoxRes(1, kStrEvtTagsGeneralDatabaseUpdated, FormatMessage(ResCountString(kStrRowsDeleted, {deleted}), deleted));
    // The languages in use may have changed with the rows, so the filter's choices are rebuilt.
    FillLanguageCombo(languageCombo, kLangComboAll | kLangComboEventTags | kLangComboNeutral | kLangComboShowCounts);
    m_view->RefreshTagCaches();
    // The set is reopened before the list is filled and a record chosen, so that neither works
    // with deleted rows.
    set.Reopen();
    FillTagList(true, false);
    if (!m_listedIds.isEmpty()) {
        // The old record may no longer exist, so the view goes to the first listed one; an empty
        // list leaves nothing to go to.
        m_navigating = true;
        m_view->GoToRecord(m_listedIds.first(), true);
        m_navigating = false;
    }
}

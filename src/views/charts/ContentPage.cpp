/*
 * Lets the user edit the box style sets of a chart's options: the list on the left picks a set,
 * the controls on the right show what it puts into boxes. A load shows the set at m_selected and
 * remembers what the controls then hold; a store compares the controls with that memory and writes
 * back the differences. Commands that add, remove or reorder sets empty the list, and the next
 * load builds it again because the row count no longer matches. While m_busy is raised, signals
 * from filling the controls are not taken for the user's actions.
 */
#include "views/charts/ContentPage.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartOptionsPages.h"
#include "database/TamrixDoc.h"
#include "model/ListsSet.h"
#include "model/ViewKind.h"
#include "ui/ApplicationHost.h"
#include "platform/MessageBoxes.h"
#include "ui/FrameHost.h"
#include "ui/controls/SelectIconDlg.h"
#include "views/database/BrowserPicker.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/SplitterFrame.h"
#include "ui/controls/CheckComboBox.h"
#include "ui/ControlNames.h"

#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kRuleIdRole = Qt::UserRole;
// The position of the row's set in StyleSets() when the list was last built. After a drag the row
// number and this value differ, and that difference is how the new order is read.
constexpr int kSetIndexRole = Qt::UserRole + 1;

// Held in a function-local static, so one prompt serves all pages and is constructed at the first
// call. An empty function means that OnAddSavedQuery asks the application instead.
CContentPage::QueryPrompt& InstalledQueryPrompt()
{
    static CContentPage::QueryPrompt prompt;
    return prompt;
}

// One content choice: its items as text, bit and (for tags) code.

} // namespace

// The swap leaves the previous prompt in the argument, which is returned so that the caller can
// put it back later. Installing an empty function brings the application's own prompt back.
CContentPage::QueryPrompt CContentPage::SetQueryPrompt(QueryPrompt prompt)
{
    std::swap(InstalledQueryPrompt(), prompt);
    return prompt;
}

// Builds the controls and connects them, but fills in nothing from the options apart from the
// chart type's button label; the values arrive with LoadOptions.
CContentPage::CContentPage(CChartOptionsDoc* options, QWidget* parent)
    : CChartOptionsPage(options, 1519, tr("Content"), parent)
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_list = new QListWidget(this);
    NameControl(m_list, u"contentList", 1258);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setMinimumWidth(220);
    // Clearing the list and LoadOptions' setCurrentRow also change the current row. Without the
    // guard each of them would start a store and a load in the middle of another one.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_busy)
            OnRowSelected(row);
    });
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        if (m_busy)
            return;
        // The rows keep the set index they were built with, so reading them from top to bottom
        // gives the new order in terms of the old one. With four sets, dragging the last row up to
        // the second place yields 0, 3, 1, 2.
        QList<int> order;
        for (int row = 0; row < m_list->count(); ++row)
            order << m_list->item(row)->data(kSetIndexRole).toInt();
        OnRowsMoved(order);
    });
    // The list would otherwise keep its key presses to itself; eventFilter picks out the Delete
    // key.
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { OnOpenRow(m_list->row(item)); });
    left->addWidget(new QLabel(tr("Box styles:"), this));
    left->addWidget(m_list, 1);
    auto* adds = new QGridLayout;
    const auto button = [this](QStringView word, int id, const QString& text) {
        auto* b = new QPushButton(text, this);
        NameControl(b, word, id);
        return b;
    };
    QPushButton* classes = button(u"classesButton", 2588, tr("Class lists"));
    QPushButton* related = button(u"relatedButton", 2590, options->ChartType() == CChartOptionsDoc::kRelated ? tr("Line lists")
                                                                                          : tr("Second class"));
    QPushButton* first = button(u"firstButton", 2589, tr("First class"));
    QPushButton* query = button(u"queryButton", 1775, tr("Saved query..."));
    QPushButton* person = button(u"personButton", 1774, tr("Individuals..."));
    QPushButton* eventType = button(u"eventTypeButton", 1776, tr("Event types..."));
    connect(person, &QPushButton::clicked, this, [this] { OnAddFromBrowser(QStringLiteral("I")); });
    connect(eventType, &QPushButton::clicked, this, [this] { OnAddFromBrowser(QStringLiteral("Y")); });
    // The number is the first of two neighbouring codes: 101 stands for 101 and 102, 103 for 103
    // and 104, 105 for 105 and 106.
    connect(classes, &QPushButton::clicked, this, [this] { OnAddBuiltInLists(101); });
    connect(related, &QPushButton::clicked, this, [this] { OnAddBuiltInLists(103); });
    connect(first, &QPushButton::clicked, this, [this] { OnAddBuiltInLists(105); });
    connect(query, &QPushButton::clicked, this, &CContentPage::OnAddSavedQuery);
    adds->addWidget(classes, 0, 0);
    adds->addWidget(related, 0, 1);
    adds->addWidget(first, 1, 0);
    adds->addWidget(query, 1, 1);
    adds->addWidget(person, 2, 0);
    adds->addWidget(eventType, 2, 1);
    left->addLayout(adds);
    auto* resets = new QHBoxLayout;
    QPushButton* resetSet = button(u"resetSetButton", 1165, tr("Reset"));
    QPushButton* resetAll = button(u"resetAllSetsButton", 1166, tr("Reset all"));
    QPushButton* removeAll = button(u"removeRulesButton", 1671, tr("Remove rules"));
    connect(resetSet, &QPushButton::clicked, this, &CContentPage::OnResetSet);
    connect(resetAll, &QPushButton::clicked, this, &CContentPage::OnResetAll);
    connect(removeAll, &QPushButton::clicked, this, &CContentPage::OnRemoveRuleSets);
    resets->addWidget(resetSet);
    resets->addWidget(resetAll);
    resets->addWidget(removeAll);
    left->addLayout(resets);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* content = new QGroupBox(tr("Box content"), this);
    auto* contentGrid = new QGridLayout(content);
    QButtonGroup* contentModes = MakeRadioGroup(
        {MakeRadio(u"contentPersonRadio", 1501, tr("Person")), MakeRadio(u"contentPartnerRadio", 1502, tr("Partner")),
            MakeRadio(u"contentBothRadio", 1504, tr("Both"))});
    // The button's id serves as its grid column as well, so the layout follows the numbering of
    // the group.
    for (QAbstractButton* radio : contentModes->buttons())
        contentGrid->addWidget(radio, 0, contentModes->id(radio));
    BindChoice(contentModes, m_contentMode, ChangeShape::StoreNotifyReload);
    // The ids, words and labels run in the order of m_content. The same index is the bit in
    // m_definite and the place in the choices of FillContentCombos and the values of ShowContent,
    // so a change of order has to be made in all of them.
    const int contentIds[5] = {1499, 1204, 1500, 1503, 1205};
    const char16_t* const contentWords[5] = {
        u"namesCombo", u"detailsCombo", u"eventsCombo", u"eventPartsCombo", u"notesCombo"};
    const QStringList labels = {tr("Names:"), tr("Details:"), tr("Events:"), tr("Event parts:"), tr("Notes:")};
    for (int i = 0; i < 5; ++i) {
        auto* combo = new CCheckComboBox(this);
        NameControl(combo, contentWords[i], contentIds[i]);
        connect(combo, &CCheckComboBox::selectionChanged, this, [this, i] {
            if (m_busy)
                return;
            // Choice i owns bit i: a change of the events, index 2, sets the value 4, and
            // isUndecided(2) turns false.
            m_definite |= 1 << i; // the user decided it
            Changed(ChangeShape::StoreNotifyReload);
        });
        m_content[size_t(i)] = combo;
        contentGrid->addWidget(new QLabel(labels[i], this), 1 + i, 0);
        contentGrid->addWidget(combo, 1 + i, 1, 1, 2);
    }
    m_fixedText = MakeEdit(u"fixedTextEdit", 1039);
    // textEdited comes from typing and not from setText, so ShowContent can fill the field without
    // marking it as changed. Typing raises just the flag here; the text itself reaches the set in
    // StoreOptions.
    connect(m_fixedText, &QLineEdit::textEdited, this, [this] {
        m_fixedTextChanged = true;
        NotifyViewChanged();
    });
    contentGrid->addWidget(new QLabel(tr("Fixed text:"), this), 6, 0);
    contentGrid->addWidget(m_fixedText, 6, 1, 1, 2);
    right->addWidget(content);

    auto* pictures = new QGroupBox(tr("Pictures"), this);
    auto* pictureGrid = new QGridLayout(pictures);
    QButtonGroup* pictureModes = MakeRadioGroup({MakeRadio(u"picturePersonRadio", 1505, tr("Person")),
        MakeRadio(u"picturePartnerRadio", 1506, tr("Partner")), MakeRadio(u"pictureBothRadio", 1507, tr("Both")),
        MakeRadio(u"pictureFamilyRadio", 1508, tr("Family"))});
    for (QAbstractButton* radio : pictureModes->buttons())
        pictureGrid->addWidget(radio, 0, pictureModes->id(radio));
    BindChoice(pictureModes, m_pictureMode, ChangeShape::StoreNotifyReload);
    const int pictureIds[3] = {1193, 2593, 2591};
    const char16_t* const pictureWords[3] = {u"pictureCombo", u"pictureSizeCombo", u"picturePlaceCombo"};
    const QStringList pictureLabels = {tr("Picture:"), tr("Size:"), tr("Place:")};
    // The picture's place, stored as its number: beside the box (a
    // generation above or below it, before or after it) or inside it.
    const QList<QStringList> pictureItems = {{tr("None"), tr("Above the box"), tr("Below the box"),
                                                 tr("Before the box"), tr("After the box"), tr("Before the box (2)"),
                                                 tr("Inside the box")},
        {tr("Small"), tr("Medium"), tr("Large")}, {tr("Left"), tr("Right"), tr("Top")}};
    // The position of an item is the number stored in the set, so items may be appended but not
    // reordered without changing the meaning of saved options.
    for (int i = 0; i < 3; ++i) {
        QComboBox* combo = MakeCombo(pictureWords[i], pictureIds[i], pictureItems[i]);
        // activated is sent for a choice by the user and not for setCurrentIndex, which is why
        // this handler needs no m_busy test.
        connect(combo, &QComboBox::activated, this, [this, i] {
            m_definitePictures |= 1 << i;
            Changed(ChangeShape::StoreNotifyReload);
        });
        m_pictures[size_t(i)] = combo;
        pictureGrid->addWidget(new QLabel(pictureLabels[i], this), 1 + i, 0);
        pictureGrid->addWidget(combo, 1 + i, 1, 1, 3);
    }
    m_iconButton = new QPushButton(tr("Icon..."), this);
    NameControl(m_iconButton, u"iconButton", 1172);
    m_iconButton->setIconSize(QSize(32, 32));
    connect(m_iconButton, &QPushButton::clicked, this, &CContentPage::OnChooseIcon);
    pictureGrid->addWidget(new QLabel(tr("Icon:"), this), 4, 0);
    pictureGrid->addWidget(m_iconButton, 4, 1, 1, 3);
    right->addWidget(pictures);
    right->addStretch(1);
    layout->addLayout(right, 1);
}

// Null when there are no sets; otherwise the selection is clamped first, so an index left over
// from a longer list still finds a set. The pointer leads into the vector and must be fetched
// again after sets were added, removed or reordered.
CChartStyleSet* CContentPage::SelectedSet() const
{
    std::vector<CChartStyleSet>& sets = chartOptions()->StyleSets();
    if (sets.empty())
        return nullptr;
    return &sets[size_t(ChartOptionsPages::ClampSelected(sets, m_selected))];
}

// Emptying the list makes its count differ from the number of sets, which is what LoadOptions
// tests before it rebuilds. It lowers m_busy at its end, so it must not be called from within a
// section that still relies on the flag.
void CContentPage::ResetList()
{
    m_busy = true;
    m_list->clear();
    m_busy = false;
}

void CContentPage::RebuildList()
{
    m_busy = true;
    m_list->clear();
    const std::vector<CChartStyleSet>& sets = chartOptions()->StyleSets();
    for (size_t i = 0; i < sets.size(); ++i) {
        auto* item = new QListWidgetItem(sets[i].m_strName, m_list);
        item->setData(kRuleIdRole, sets[i].m_nRuleId);
        // Rows stand for their sets by position, so that moving them moves
        // exactly their sets.
        item->setData(kSetIndexRole, int(i));
        // The first set applies to every box and has to stay in front, so its row cannot be picked
        // up.
        if (i == 0)
            item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
    }
    m_busy = false;
}

// Shows the selected set. The order matters: the selection is clamped before a row is made
// current, the modes are taken over before the contents are shown, and Enable comes last because
// it reads the controls just filled.
void CContentPage::LoadOptions()
{
    if (m_busy)
        return;
    m_busy = true;
    std::vector<CChartStyleSet>& sets = chartOptions()->StyleSets();
    m_selected = ChartOptionsPages::ClampSelected(sets, m_selected);
    // RebuildList raises and lowers the flag itself, so it runs between the two busy sections and
    // the flag is raised anew after it.
    m_busy = false;
    // Only the count is compared. A change that keeps the number of sets, such as a new order,
    // shows up here only if ResetList emptied the list before.
    if (m_list->count() != int(sets.size()))
        RebuildList();
    m_busy = true;
    m_list->setCurrentRow(m_selected);
    // The radio buttons are bound to m_contentMode and m_pictureMode, while the store and the
    // display go by these copies. When the user turns from person to partner, the values still on
    // the page thus go to the person, and the partner's are shown from this load on.
    m_contentModeInForce = m_contentMode;
    m_pictureModeInForce = m_pictureMode;
    ShowContent();
    ShowPictures();
    m_fixedTextChanged = false;
    Enable();
    m_busy = false;
}

void CContentPage::FillContentCombos()
{
    // Filled once, when the page is first shown: the database's tags and
    // flags are known by then.
    if (m_content[0]->Items().Count() > 0)
        return;
    const CChartOptionsDoc& options = *chartOptions();
    // In the order of m_content: names, details, events, event parts, notes.
    const CContentChoices choices[5] = {options.FillTagCombo(), options.FillTagGroupCombo(true),
        options.FillEventCombo(0), options.FillFixedCombo(), options.FillFixedComboByKind()};
    for (int i = 0; i < 5; ++i) {
        // The previous blocking state is put back afterwards rather than simply switched off, so a
        // block set by a caller survives.
        const bool blocked = m_content[size_t(i)]->blockSignals(true);
        for (const CContentChoice& choice : choices[i])
            m_content[size_t(i)]->AddItem(choice.text, choice.idBit, choice.level, choice.code);
        m_content[size_t(i)]->blockSignals(blocked);
    }
}

void CContentPage::ShowContent()
{
    const CChartStyleSet* set = SelectedSet();
    if (!set)
        return;
    FillContentCombos();
    // In the mode for both the person's values are the ones laid out; where the partner's differ,
    // the combo is blanked below.
    const bool partner = m_contentModeInForce == kPartner;
    const CChartStyleSet::Content& shown = partner ? set->m_partner : set->m_person;
    // One bit for each choice that has a single answer. If person and partner differ in the events
    // alone, bit 2 is missing and that combo alone is shown blank. With one group in force there
    // is nothing to differ from, so all are decided.
    m_definite = m_contentModeInForce == kBoth
        ? ChartOptionsPages::kAllContentFields & ~ChartOptionsPages::DifferingContentFields(set->m_person, set->m_partner)
        : ChartOptionsPages::kAllContentFields;
    const std::pair<int, QString> values[5] = {{shown.NameFlags, shown.NameTypes}, {shown.DetailFlags, shown.DetailItems},
        {shown.EventFlags, shown.EventTags}, {shown.EventParts, QString()}, {shown.NoteFlags, QString()}};
    for (int i = 0; i < 5; ++i) {
        CCheckComboBox* combo = m_content[size_t(i)];
        const bool blocked = combo->blockSignals(true);
        // A negative mask is shown as nothing checked. The set itself keeps the negative value,
        // because the store compares with what was shown and not with the set.
        combo->SetSelection(values[i].first < 0 ? 0 : values[i].first, values[i].second);
        combo->SetBlank(!isUndecided(i));
        combo->blockSignals(blocked);
    }
    // Read back from the combos after filling, not copied from the set. A mask of -1 is shown as 0
    // and remembered as 0, so an untouched combo compares equal and the -1 stays in the set.
    m_loadedContent = ShownContent();
    const QStringList& texts = partner ? set->m_partnerExtras.FixedTexts : set->m_personExtras.FixedTexts;
    QString text = texts.value(0);
    // Differing texts leave the field empty. As long as the user types nothing, m_fixedTextChanged
    // stays false and both texts are kept.
    if (m_contentModeInForce == kBoth && set->m_personExtras.FixedTexts.value(0) != set->m_partnerExtras.FixedTexts.value(0))
        text.clear();
    m_fixedText->setText(text);
}

void CContentPage::ShowPictures()
{
    const CChartStyleSet* set = SelectedSet();
    if (!set)
        return;
    const std::array<int, 3>& shown = m_pictureModeInForce == kPartner ? set->m_partnerPictures
        : m_pictureModeInForce == kFamily                               ? set->m_familyPictures
                                                                        : set->m_personPictures;
    // Three bits, for picture, size and place. Person and partner are compared in the mode for
    // both; the family stands alone, so its choices are all decided.
    m_definitePictures = m_pictureModeInForce == kBoth
        ? 0x7 & ~ChartOptionsPages::DifferingPictures(set->m_personPictures, set->m_partnerPictures)
        : 0x7;
    for (int i = 0; i < 3; ++i) {
        QComboBox* combo = m_pictures[size_t(i)];
        const bool decided = (m_definitePictures & (1 << i)) != 0;
        const int value = shown[size_t(i)];
        // An undecided value or one outside the combo's items selects no item. A stored size of 7,
        // with three sizes to choose from, gives -1; as -1 is also what is remembered, the store
        // finds no change and the 7 remains.
        combo->setCurrentIndex(decided && value >= 0 && value < combo->count() ? value : -1);
        m_loadedPictures[size_t(i)] = combo->currentIndex();
    }
    m_icon = ChartOptionsPages::ShownIcon(*set, m_pictureModeInForce);
    ShowIcon();
}

// Reads the icons from the file again at each call. If the file offers fewer icons than the index
// needs, the button stays without a picture, but its tool tip still names the file.
void CContentPage::ShowIcon()
{
    QIcon shown;
    if (m_icon.IsSet()) {
        const QList<QPixmap> icons = CSelectIconDlg::ReadIcons(m_icon.file);
        if (m_icon.index < icons.size())
            shown = QIcon(icons.at(m_icon.index));
    }
    m_iconButton->setIcon(shown);
    m_iconButton->setToolTip(m_icon.IsSet() ? m_icon.file : QString());
}

// StoreOptions does not handle the icon: it is written by the callbacks given to Changed here,
// into the group whose pictures are in force.
void CContentPage::OnChooseIcon()
{
    // The index may be negative while no icon is set, so the chooser then starts at the first one.
    CSelectIconDlg dialog(m_icon.file, std::max(0, m_icon.index), this);
    // Accepting without an icon picked, index below 0, is treated like cancelling and goes on to
    // the question about removal.
    if (CFrameHost::RunDialog(dialog) == QDialog::Accepted && dialog.m_nIconIndex >= 0) {
        const ChartOptionsPages::ChartIconChoice chosen{dialog.GetPathName(), dialog.m_nIconIndex};
        // The choice is captured by value, and the set is looked up when the callback runs instead
        // of being held as a pointer from before.
        Changed(ChangeShape::StoreNotifyReload, [this, chosen] {
            if (CChartStyleSet* set = SelectedSet())
                ChartOptionsPages::StoreIcon(*set, m_pictureModeInForce, chosen);
        });
        return;
    }
    // Cancelled over an icon: the user may take it away.
    if (!m_icon.IsSet() || !YesNoBox(QStringLiteral("%s"), tr("Remove the icon?")))
        return;
    Changed(ChangeShape::StoreNotifyReload, [this] {
        if (CChartStyleSet* set = SelectedSet())
            ChartOptionsPages::ClearIcons(*set, m_pictureModeInForce);
    });
}

// Works from the controls as they stand, so it has to follow their filling. The notes combo is
// left out and stays usable for event types too.
void CContentPage::Enable()
{
    const CChartStyleSet* set = SelectedSet();
    // Event types pick events, not persons: the person's content does not
    // apply to them.
    const bool persons = set && set->m_nRuleKind != CChartStyleSet::kRuleEventType;
    for (int i : {0, 1, 2})
        m_content[size_t(i)]->setEnabled(persons);
    m_fixedText->setEnabled(persons);
    // Parts of an event mean something only when events are checked, so this combo follows the
    // mask of the events combo.
    m_content[3]->setEnabled(persons && m_content[2]->GetCheckedMask() != 0);
    // Index 0 is no picture and -1 is an undecided choice; in both cases size and place have
    // nothing to apply to.
    const bool picture = m_pictures[0]->currentIndex() > 0;
    m_pictures[1]->setEnabled(picture);
    m_pictures[2]->setEnabled(picture);
}

// Gathers the combos into the same structure the sets use, so that one comparison serves both the
// snapshot of the load and the store. Event parts and notes have a mask but no text.
CChartStyleSet::Content CContentPage::ShownContent() const
{
    CChartStyleSet::Content shown;
    shown.NameFlags = m_content[0]->GetCheckedMask();
    shown.NameTypes = m_content[0]->GetCheckedText();
    shown.DetailFlags = m_content[1]->GetCheckedMask();
    shown.DetailItems = m_content[1]->GetCheckedText();
    shown.EventFlags = m_content[2]->GetCheckedMask();
    shown.EventTags = m_content[2]->GetCheckedText();
    shown.EventParts = m_content[3]->GetCheckedMask();
    shown.NoteFlags = m_content[4]->GetCheckedMask();
    return shown;
}

// Writes to the set at m_selected and the groups in force, so commands must change the selection
// after the store and not before it.
void CContentPage::StoreOptions()
{
    CChartStyleSet* set = SelectedSet();
    if (!set)
        return;
    const CChartStyleSet::Content shown = ShownContent();
    // Only what the user changed since the load; in the mode for both, an
    // undecided choice is changed only once the user set it.
    const int changed = ChartOptionsPages::DifferingContentFields(shown, m_loadedContent);
    // The storing function takes two targets. With one group in force the second is this
    // throwaway, so the other group is not touched. In the mode for both, a newly checked note
    // goes to person and partner while names on which they differ stay as they are.
    CChartStyleSet::Content unused;
    switch (m_contentModeInForce) {
    case kPerson: ChartOptionsPages::StoreContentToBoth(set->m_person, unused, shown, changed); break;
    case kPartner: ChartOptionsPages::StoreContentToBoth(set->m_partner, unused, shown, changed); break;
    default: ChartOptionsPages::StoreContentToBoth(set->m_person, set->m_partner, shown, changed); break;
    }
    if (m_fixedTextChanged) {
        // An emptied field is stored as an empty list, not as a list holding one empty text.
        const QStringList texts = m_fixedText->text().isEmpty() ? QStringList() : QStringList{m_fixedText->text()};
        // The two tests exclude the other group rather than name their own, so the mode for both
        // passes both of them and writes the text twice.
        if (m_contentModeInForce != kPartner)
            set->m_personExtras.FixedTexts = texts;
        if (m_contentModeInForce != kPerson)
            set->m_partnerExtras.FixedTexts = texts;
        m_fixedTextChanged = false;
    }
    std::array<int, 3> pictures{};
    for (int i = 0; i < 3; ++i)
        pictures[size_t(i)] = m_pictures[size_t(i)]->currentIndex();
    // An undecided combo still stands at the -1 that was remembered, so its bit is not set and the
    // differing values survive.
    const int changedPictures = ChartOptionsPages::DifferingPictures(pictures, m_loadedPictures);
    std::array<int, 3> unusedPictures{};
    switch (m_pictureModeInForce) {
    case kPerson:
        ChartOptionsPages::StorePicturesToBoth(set->m_personPictures, unusedPictures, pictures, changedPictures);
        break;
    case kPartner:
        ChartOptionsPages::StorePicturesToBoth(set->m_partnerPictures, unusedPictures, pictures, changedPictures);
        break;
    case kFamily:
        ChartOptionsPages::StorePicturesToBoth(set->m_familyPictures, unusedPictures, pictures, changedPictures);
        break;
    default:
        ChartOptionsPages::StorePicturesToBoth(set->m_personPictures, set->m_partnerPictures, pictures, changedPictures);
        break;
    }
}

// Delete is consumed even when OnDeleteRow refuses the row, so the list never handles that key
// itself. Other events go on to the base class.
bool CContentPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        OnDeleteRow(m_list->currentRow());
        return true;
    }
    return CChartOptionsPage::eventFilter(watched, event);
}

// Adds the sets of two neighbouring codes unless the list has them already. Defaults made for a
// code supply the rule id to look for, so a set is recognised by its rule and not by its name.
void CContentPage::OnAddBuiltInLists(int firstCode)
{
    StoreChangeLoad([this, firstCode] {
        std::vector<CChartStyleSet>& sets = chartOptions()->StyleSets();
        int last = m_selected;
        for (int code : {firstCode, firstCode + 1}) {
            CChartStyleSet added;
            added.SetDefaults(code, true, true);
            int found = -1;
            for (size_t i = 0; i < sets.size(); ++i) {
                if (sets[i].m_nRuleId == added.m_nRuleId)
                    found = int(i);
            }
            if (found < 0) {
                added.SetDefaults(-1, true, true);
                sets.push_back(added);
                found = int(sets.size()) - 1;
            }
            // After both rounds this is the place of the second code's set, whether it was just
            // added or found, and that one becomes the selection.
            last = found;
        }
        m_selected = last;
        ResetList();
    });
}

// Storing comes first, as the prompt and the new selection would otherwise leave the page's edits
// behind. A failed store, a cancelled prompt or an empty path ends the command with the sets
// unchanged.
void CContentPage::OnAddSavedQuery()
{
    if (!TransferData(true))
        return;
    QString path;
    bool chosen = false;
    // An installed prompt takes precedence over the application's. With neither there is nothing
    // to ask, and the command ends as if cancelled.
    if (const QueryPrompt& prompt = InstalledQueryPrompt())
        chosen = prompt(path);
    else if (CApplicationHost* application = CApplicationHost::Current())
        chosen = application->PromptFileName(path, tr("Choose a saved query"), true, CApplicationHost::kFileQuery);
    if (!chosen || path.isEmpty())
        return;
    const size_t before = chartOptions()->StyleSets().size();
    m_selected = ChartOptionsPages::AddSavedQuerySet(chartOptions()->StyleSets(), path);
    // An unchanged size means no set was added, so the rows still fit and just the selection
    // moves.
    if (chartOptions()->StyleSets().size() != before)
        ResetList();
    NotifyViewChanged();
    TransferData(false);
}

int CContentPage::OnAddFromBrowser(const QString& letter)
{
    CTamrixDoc* doc = chartOptions()->m_pDatabaseDoc;
    // The store stands last in the condition, so it is not attempted without a main window or a
    // database.
    if (!CFrameHost::Main() || !doc || !TransferData(true))
        return -1;
    const BrowserPick pick = PickRecordsInBrowser(doc, letter);
    if (!pick.taken)
        return -1;
    std::vector<CChartStyleSet>& sets = chartOptions()->StyleSets();
    const int code = pick.treeCode;
    int added = -1;
    if (!pick.wholeTree) {
        // Each record the browser's list offers: a person, or an event type
        // when the list shows event types.
        const bool eventTypes = CListsSet::GetRefTypeLetter(*doc, code).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
        // The kind of rule follows the list the browser ended on, not the letter that was asked
        // for. Records and texts are parallel lists, so a skipped id skips its text as well.
        for (qsizetype i = 0; i < pick.records.size(); ++i) {
            const int id = pick.records.at(i);
            if (id <= 0)
                continue; // a folder's list is no record
            added = ChartOptionsPages::AddRuleSet(sets, eventTypes ? CChartStyleSet::kRuleEventType : CChartStyleSet::kRulePerson,
                id, pick.texts.at(i));
        }
    } else if (code != 0) {
        // The code is stored as -1 minus itself, so a code of 12 becomes -13. For codes from 0 up
        // this is negative, which keeps lists apart from saved queries, with id 0.
        added = ChartOptionsPages::AddRuleSet(sets, CChartStyleSet::kRuleList, -1 - code, CListsSet::GetListName(*doc, code));
    }
    if (added >= 0) {
        m_selected = added;
        ResetList();
        NotifyViewChanged();
    }
    TransferData(false);
    return added;
}

// The rule id decides what opens: 0 is a saved query whose name is its file path, a negative id is
// a list or category of the database. Sets that pick persons or event types open nothing.
bool CContentPage::OpenRuleOfSet(CTamrixDoc* doc, const CChartStyleSet& set)
{
    CFrameHost* frame = CFrameHost::Main();
    if (!frame || !doc || set.m_nRuleKind != CChartStyleSet::kRuleList)
        return false;
    if (set.m_nRuleId == 0) {
        // A saved query: its file opens as the File menu opens it.
        if (set.m_strName.isEmpty())
            return false;
        // The opener is looked up by the file's suffix; when none is registered for it, the result
        // is false.
        const CFrameHost::FileOpener opener = CFrameHost::FileOpenerOf(QFileInfo(set.m_strName).suffix());
        return opener && opener(set.m_strName);
    }
    if (set.m_nRuleId > 0)
        return false;
    auto* browser = qobject_cast<CDatabaseBrowser*>(
        frame->OpenView(kViewDatabaseBrowser, doc, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    if (!browser)
        return false;
    // A browser a pick made stays hidden when found: it is shown now.
    for (QWidget* w = browser; w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->mdiArea()) {
            if (!sub->isVisible())
                sub->show();
            sub->mdiArea()->setActiveSubWindow(sub);
            break;
        }
    }
    // Undoes the coding of OnAddFromBrowser: -13 gives -1 + 13 = 12.
    return browser->tree()->SelectCode(-1 - set.m_nRuleId);
}

// The set is found through the index kept in the row, not through the row number. A missing item
// counts as -1 and is refused together with the first row.
bool CContentPage::OnOpenRow(int row)
{
    QListWidgetItem* item = m_list->item(row);
    const std::vector<CChartStyleSet>& sets = chartOptions()->StyleSets();
    const int index = item ? item->data(kSetIndexRole).toInt() : -1;
    if (index < 1 || index >= int(sets.size()))
        return false; // the default style stands for no rule
    return OpenRuleOfSet(chartOptions()->m_pDatabaseDoc, sets[size_t(index)]);
}

void CContentPage::OnResetSet()
{
    StoreChangeLoad([this] { ChartOptionsPages::ResetSetContent(chartOptions()->StyleSets(), m_selected); });
}

void CContentPage::OnResetAll()
{
    // Everything goes back: what the page shows is not stored first.
    ChartOptionsPages::ResetAllSets(chartOptions()->StyleSets());
    ResetList();
    m_selected = 0;
    // LoadOptions copies these into the modes in force, so they have to be set before the transfer
    // below.
    m_contentMode = m_pictureMode = kBoth;
    NotifyViewChanged();
    TransferData(false);
}

void CContentPage::OnRemoveRuleSets()
{
    StoreChangeLoad([this] {
        ChartOptionsPages::RemoveAllRuleSets(chartOptions()->StyleSets());
        ResetList();
        m_selected = 0;
    });
}

// An emptied list reports row -1, which is ignored. The selection changes inside the callback
// because StoreOptions writes to whichever set m_selected names; changed earlier, the edits would
// land in the newly chosen set.
void CContentPage::OnRowSelected(int row)
{
    if (row < 0 || row >= m_list->count())
        return;
    StoreChangeLoad([this, row] { m_selected = m_list->item(row)->data(kSetIndexRole).toInt(); });
}

void CContentPage::OnDeleteRow(int row)
{
    if (row <= 0 || row >= m_list->count())
        return; // the first set stays
    StoreChangeLoad([this, row] {
        const int index = m_list->item(row)->data(kSetIndexRole).toInt();
        std::vector<CChartStyleSet>& sets = chartOptions()->StyleSets();
        if (index <= 0 || index >= int(sets.size()))
            return;
        sets.erase(sets.begin() + index);
        // Sets behind the erased one move down by one. With set 3 selected, erasing set 1 makes it
        // 2, still the same set. If the selected set itself goes, its successor takes the index,
        // and the clamp covers the case that it was the last.
        if (m_selected > index)
            --m_selected;
        m_selected = ChartOptionsPages::ClampSelected(sets, m_selected);
        ResetList();
    });
}

// Takes for each new row the index its set had before the move.
void CContentPage::OnRowsMoved(const QList<int>& order)
{
    StoreChangeLoad([this, order] {
        if (!ChartOptionsPages::ReorderStyleSets(chartOptions()->StyleSets(), order, m_selected))
            return;
        // The number of sets is the same after a move, so without this the rows would not be
        // rebuilt. They would keep their old indexes, and the next drag or selection would reach
        // the wrong sets.
        ResetList();
    });
}

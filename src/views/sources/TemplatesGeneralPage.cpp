/*
 * Edits a source template and lists the templates to move between. TransferData copies between the
 * widgets and the view's current row, while RefillList reads the templates through a set of its
 * own and fills both the list and the higher-source choice. The entries of that choice are tied to
 * template ids by position in m_higher, so it must be filled before a load can select one. Picking
 * a list row or a filter moves the view to another record, and m_loading marks the time when the
 * widgets are being filled by code.
 */
#include "views/sources/TemplatesGeneralPage.h"

#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/SourceTemplateSet.h"
#include "platform/MessageBoxes.h"
#include "ui/FieldWidgets.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "views/sources/TemplatesView.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kTemplatesGeneralTemplateId = 1640;
enum : int {
    kStrTemplatesGeneralCaption = 43213,
    kStrTemplatesGeneralName = 43221,
    kStrTemplatesGeneralLevel = 43243,
    kStrTemplatesGeneralLevels = 43257,
    kStrHigher = 43258,
    kStrTemplatesGeneralAuthorTypes = 41532,
    kStrLabelCaptions = 43259,
    kStrDefaultCaptions = 43260,
    kStrFilters = 43261,
    kStrListHeader = 41523,
    kStrFilterEmpty = 2450,
};
constexpr int kTemplatesGeneralLabelIds[] = {1869, 1868, 1871, 1872, 1873, 1874};
constexpr int kDefaultIds[] = {1870, 1875, 1876};
// Levels are stored from 1 and combo items count from 0, so a level is always its item's index
// plus 1.
constexpr int kLevelWork = 1;
constexpr int kLevelPart = 2;

// Ties a label edit to its field by position. The order must match labelEdits and the captions in
// kStrLabelCaptions; index is not checked and must be 0 to 5.
QString& LabelOf(CSourceTemplateSet& set, int index)
{
    QString* labels[] = {&set.m_TitleLabel, &set.m_QualifierLabel, &set.m_PlaceLabel, &set.m_SubjectLabel,
        &set.m_DateLabel, &set.m_LocaterLabel};
    return *labels[index];
}

// Does the same for the defaults, with index 0 to 2. The qualifier comes first here, whereas the
// labels begin with the title.
QString& DefaultOf(CSourceTemplateSet& set, int index)
{
    QString* defaults[] = {&set.m_QualifierDefault, &set.m_TitleDefault, &set.m_SubjectDefault};
    return *defaults[index];
}

} // namespace

CTemplatesGeneralPage::CTemplatesGeneralPage(CTemplatesView* view)
    : CMyPage(kTemplatesGeneralTemplateId, ResString(kStrTemplatesGeneralCaption))
    , m_view(view)
{
    auto* grid = new QGridLayout(this);
    // Returns the widget it names, so creating, naming and storing one fit in a single expression.
    const auto named = [](auto* widget, QStringView word, int id) {
        NameControl(widget, word, id);
        return widget;
    };
    nameEdit = named(new QLineEdit(this), u"nameEdit", 1222);
    levelCombo = named(new QComboBox(this), u"levelCombo", 1064);
    levelCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    higherCombo = named(new QComboBox(this), u"higherCombo", 1100);
    higherLabel = named(new QLabel(ResString(kStrHigher) + QLatin1Char(':'), this), u"higherLabel", 2171);
    authorTypeCombo = named(new QComboBox(this), u"authorTypeCombo", 1321);
    // Editable, so that an author label of the template's own can be typed instead of a listed
    // type.
    authorTypeCombo->setEditable(true);
    filterCombo = named(new QComboBox(this), u"filterCombo", 1099);
    templateList = named(new CMyListCtrl(this), u"templateList", 1258);
    grid->addWidget(new QLabel(ResString(kStrTemplatesGeneralName) + QLatin1Char(':'), this), 0, 0);
    grid->addWidget(nameEdit, 0, 1, 1, 3);
    grid->addWidget(new QLabel(ResString(kStrTemplatesGeneralLevel) + QLatin1Char(':'), this), 1, 0);
    grid->addWidget(levelCombo, 1, 1);
    grid->addWidget(higherLabel, 1, 2);
    grid->addWidget(higherCombo, 1, 3);
    grid->addWidget(authorTypeCombo, 2, 0, 1, 2);
    const QStringList labelCaptions = ResString(kStrLabelCaptions).split(QLatin1Char(';'));
    for (int index = 0; index < 6; ++index) {
        auto* edit = named(new QLineEdit(this), QStringLiteral("labelEdit%1").arg(index + 1), kTemplatesGeneralLabelIds[index]);
        labelEdits.append(edit);
        grid->addWidget(new QLabel(labelCaptions.value(index) + QLatin1Char(':'), this), 3 + index, 0);
        grid->addWidget(edit, 3 + index, 1);
    }
    const QStringList defaultCaptions = ResString(kStrDefaultCaptions).split(QLatin1Char(';'));
    for (int index = 0; index < 3; ++index) {
        auto* edit = named(new QLineEdit(this), QStringLiteral("defaultEdit%1").arg(index + 1), kDefaultIds[index]);
        defaultEdits.append(edit);
        grid->addWidget(new QLabel(defaultCaptions.value(index) + QLatin1Char(':'), this), 3 + index, 2);
        grid->addWidget(edit, 3 + index, 3);
    }
    grid->addWidget(filterCombo, 0, 4);
    grid->addWidget(templateList, 1, 4, 9, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(4, 2);
    grid->setRowStretch(9, 1);
    // activated comes only from the user's choice, so setting the index in code does not run these
    // handlers.
    connect(levelCombo, &QComboBox::activated, this, [this] { LevelChosen(); });
    connect(filterCombo, &QComboBox::activated, this, [this](int index) { FilterChosen(index); });
    connect(templateList, &CMyListCtrl::notify, this, &CTemplatesGeneralPage::OnListNotify);
    // Every keystroke in the name goes to the row at once, so a new template is stored as soon as
    // it has a name. setText does not send textEdited.
    connect(nameEdit, &QLineEdit::textEdited, this, [this] {
        if (!m_loading)
            TransferData(true);
    });
}

void CTemplatesGeneralPage::SetupControls()
{
    levelCombo->clear();
    levelCombo->addItems(ResString(kStrTemplatesGeneralLevels).split(QLatin1Char(';')));
    // Filled after it was first laid out: its least width is now that of
    // its longest level, not that of an empty box.
    levelCombo->setMinimumWidth(levelCombo->sizeHint().width());
    authorTypeCombo->clear();
    authorTypeCombo->addItems(ResString(kStrTemplatesGeneralAuthorTypes).split(QLatin1Char(';')));
    filterCombo->clear();
    filterCombo->addItems(ResString(kStrFilters).split(QLatin1Char(';')));
    // Set while no list has been read yet, so that the first fill starts unfiltered.
    filterCombo->setCurrentIndex(kFilterAll);
    templateList->InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch, ResString(kStrListHeader), 300);
    templateList->SetNoSort(true);
}

// The two level filters leave the global template out; the hidden and editable filters look at the
// flags alone. Any other value lets every template through.
bool CTemplatesGeneralPage::Passes(int filter, int level, int flags, bool global) const
{
    switch (filter) {
    case kFilterNotLevel1: return level != kLevelWork && !global;
    case kFilterLevel1: return level == kLevelWork && !global;
    case kFilterHidden: return (flags & CSourceTemplateSet::kFlagHidden) != 0;
    case kFilterEditable: return (flags & CSourceTemplateSet::kFlagEditable) != 0;
    default: return true;
    }
}

// One pass in name order fills two lists. The higher-source choice takes every level 1 template
// except the global one, whatever the filter says; the visible list takes those that pass it. Both
// are emptied first and stay empty if the set cannot be opened. The refill also discards the
// selected higher source.
void CTemplatesGeneralPage::RefillList()
{
    CSourceTemplateSet& shown = *m_view->templates();
    const int current = m_view->GetShownID();
    // No current filter, -1, counts as 0, which is kFilterAll.
    const int filter = qMax(0, filterCombo->currentIndex());
    templateList->DeleteAll();
    m_listed.clear();
    m_higher.clear();
    higherCombo->clear();
    CSourceTemplateSet list(shown.GetDatabase());
    if (!list.OpenChecked() || !list.SetIndex(QStringLiteral("Name"), true))
        return;
    for (list.MoveFirst(); !list.IsEOF(); list.MoveNext()) {
        const bool global = list.IsGlobalTemplate();
        // Item and id are appended together, so position i in the combo and in m_higher mean the
        // same template.
        if (list.m_Level == kLevelWork && !global) {
            higherCombo->addItem(list.m_Name);
            m_higher.append(list.m_ID);
        }
        if (!Passes(filter, list.m_Level, list.m_Flags, global))
            continue;
        // The shown template is listed under the name in the edit, which can be ahead of the
        // stored one while the user is typing.
        const QString name = list.m_ID == current ? nameEdit->text() : list.m_Name;
        const int row = templateList->InsertItem(templateList->GetItemCount(), name, list.m_ID);
        templateList->SetValueMarked(list.m_ID, (list.m_Flags & CSourceTemplateSet::kFlagHidden) != 0);
        // OnListNotify ignores the id that is already shown, so selecting this row does not start
        // a move.
        if (list.m_ID == current)
            templateList->SelectItem(row, true);
        m_listed.append(list.m_ID);
    }
}

void CTemplatesGeneralPage::LoadRecord()
{
    CMyPage::LoadRecord();
    RefillList();
}

// Saving needs an open edit and may end by storing a new record; loading also shows, hides and
// enables the widgets to suit the level. With no data, or no edit to save into, it does nothing
// and reports success.
bool CTemplatesGeneralPage::TransferData(bool save)
{
    CSourceTemplateSet& set = *m_view->templates();
    if (!holdsData())
        return true;
    const bool global = m_view->IsGlobalShown();
    if (save) {
        if (set.GetEditMode() == dbEditNone)
            return true;
        SetIfChanged(set.m_Name, nameEdit->text().trimmed());
        if (!global) {
            // No choice gives -1, which is raised to 0 and stored as level 1.
            SetIfChanged(set.m_Level, qint32(qMax(0, levelCombo->currentIndex()) + 1));
            // A hidden combo stores 0, and so does one without a choice. isHidden is asked because
            // isVisible would also be false whenever the page itself is not showing.
            const int higher = higherCombo->isHidden() ? 0 : int(m_higher.value(higherCombo->currentIndex(), 0));
            SetIfChanged(set.m_HigherSourceDefault, higher);
            // A text found in the list is stored as its index with an empty label; any other gives
            // -1 and is kept as the label. With choices A and B, picking B stores 1 and no label,
            // while typing C stores -1 and C.
            const int type = authorTypeCombo->findText(authorTypeCombo->currentText());
            SetIfChanged(set.m_AuthorTypeDefault, type);
            SetIfChanged(set.m_AuthorLabel, type < 0 ? authorTypeCombo->currentText().trimmed() : QString());
            for (int index = 0; index < labelEdits.size(); ++index)
                SetIfChanged(LabelOf(set, index), labelEdits.at(index)->text().trimmed());
            for (int index = 0; index < defaultEdits.size(); ++index)
                SetIfChanged(DefaultOf(set, index), defaultEdits.at(index)->text().trimmed());
        }
        // A new row is stored once it has a name, and the record is then shown afresh. Without a
        // name it stays in add mode and the call still succeeds; a refused commit makes it fail.
        if (set.GetEditMode() == dbEditAdd && !set.m_Name.isEmpty()) {
            if (!m_view->CommitNewRecord())
                return false;
            m_view->ShowRecord();
        }
        return true;
    }
    // Kept set until all widgets are filled, so that handlers which check it ignore these changes.
    m_loading = true;
    nameEdit->setText(set.m_Name);
    // Level 2 selects item 1. A null level gives -1 and is raised to 0, and anything above 3 is
    // held at item 2.
    levelCombo->setCurrentIndex(qBound(0, LongOrZero(set.m_Level) - 1, 2));
    // Mirrors the save: an index within the list selects that type, anything else shows the
    // template's own label.
    if (set.m_AuthorTypeDefault >= 0 && set.m_AuthorTypeDefault < authorTypeCombo->count())
        authorTypeCombo->setCurrentIndex(set.m_AuthorTypeDefault);
    else
        authorTypeCombo->setEditText(set.m_AuthorLabel);
    for (int index = 0; index < labelEdits.size(); ++index)
        labelEdits.at(index)->setText(LabelOf(set, index));
    for (int index = 0; index < defaultEdits.size(); ++index)
        defaultEdits.at(index)->setText(DefaultOf(set, index));
    // Only a level 2 template other than the global one offers a default higher source.
    const bool part = set.m_Level == kLevelPart && !global;
    higherCombo->setHidden(!part);
    higherLabel->setHidden(!part);
    // An id that is not in m_higher, such as 0, gives -1 and leaves the combo without a choice.
    higherCombo->setCurrentIndex(int(m_higher.indexOf(LongOrZero(set.m_HigherSourceDefault))));
    // The Global Template keeps everything but its texts.
    levelCombo->setEnabled(!global);
    authorTypeCombo->setEnabled(!global);
    for (QLineEdit* edit : labelEdits + defaultEdits)
        edit->setEnabled(!global);
    m_loading = false;
    return true;
}

// The chosen level goes into the row first, because the load at the end reads it back from there.
// The refill clears the higher-source choice; the load selects it again and shows or hides it for
// the new level. With no edit open nothing is written, and the load puts the old level back.
void CTemplatesGeneralPage::LevelChosen()
{
    if (m_loading)
        return;
    TransferData(true);
    RefillList();
    TransferData(false);
}

// The current record is saved before the move, and a refused save stops everything. The view then
// goes to the first listed template, even if the shown one is listed too. A filter that lists
// nothing gives a message, returns to the full list and fails without moving.
bool CTemplatesGeneralPage::FilterChosen(int filter)
{
    if (!m_view->SaveRecord())
        return false;
    filterCombo->setCurrentIndex(filter);
    RefillList();
    if (m_listed.isEmpty()) {
        ErrorBoxRes(kStrFilterEmpty);
        filterCombo->setCurrentIndex(kFilterAll);
        RefillList();
        return false;
    }
    return m_view->GoToRecord(m_listed.first(), true);
}

void CTemplatesGeneralPage::OnListNotify(const ListNotification& note)
{
    // Both a changed row and an opened one lead to the move. Values that are not positive, or that
    // name the shown record, are passed over.
    if ((note.code == kNotifyCurrentChanged || note.code == kNotifyOpen) && note.value > 0
        && note.value != m_view->GetShownID())
        m_view->GoToRecord(note.value, false);
}

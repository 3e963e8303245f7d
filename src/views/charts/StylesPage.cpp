/*
 * Edits the chart's style sets, one at a time, where the first set is the default from which the
 * others inherit whatever they leave unset. LoadOptions copies the current set into the controls
 * and marks inherited values; StoreOptions writes back only what the set holds itself. Choices,
 * numbers and margins use a reserved value for unset, while colours and fonts use bits in the
 * set's mask. The handlers usually store first, change the sets or m_current, then load again.
 * Those that alter the sets also empty the list, which makes the next load rebuild it, and reset
 * the list of the content page.
 */
#include "views/charts/StylesPage.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartOptionsPages.h"
#include "charts/ChartPageRules.h"
#include "charts/ChartStyleSet.h"
#include "layout/Measurement.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/ColorChooserButton.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ContentPage.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The seven choices, the three numbers and the two margins of a style.
int* StyleChoice(CChartStyleSet& s, int index)
{
    // The order must match kChoiceIds, the choice labels and the item lists in the constructor, as
    // one index is used for all of them. The index is not checked; callers run from 0 to 6.
    int* const fields[] = {&s.m_nCornersA, &s.m_nCornersB, &s.m_nFillA, &s.m_nFillB, &s.m_nFrameStyle,
        &s.m_nFrameOption, &s.m_nShadowSide};
    return fields[index];
}
int* StyleNumber(CChartStyleSet& s, int index)
{
    int* const fields[] = {&s.m_nFrameWidth, &s.m_nMarkerWidth, &s.m_nShadowDepth};
    return fields[index];
}
int* StyleMargin(CChartStyleSet& s, int index)
{
    return index == 0 ? &s.m_nMarginA : &s.m_nMarginB;
}
quint32* StyleColourField(CChartStyleSet& s, int index)
{
    // The same index is passed to ChartPageRules::ColourMark and selects the button in kColourIds,
    // so the three have to keep one order.
    quint32* const fields[] = {&s.m_crFill, &s.m_crFrame, &s.m_crMarker, &s.m_crShadow};
    return fields[index];
}

const int kChoiceIds[7] = {1102, 1103, 1462, 1463, 1105, 1179, 1107};
const int kNumberIds[3] = {1452, 1451, 1453};
const int kMeasureIds[2] = {1091, 1092};
const int kColourIds[4] = {1170, 1169, 1168, 1171};
const int kFontIds[4] = {1043, 1040, 1044, 1041};
// Choices and numbers count from 0, so -1 can mean unset for them. Margins use 0 instead, which
// makes a margin of zero and an unset margin the same stored value.
constexpr int kUnsetChoice = -1;
constexpr int kUnsetMargin = 0;

// The slots a font button writes for a variant (2: both).
QList<int> SlotsOf(int button, int variant)
{
    // A font button stands for two slots, one for each variant. With both variants chosen, a
    // change has to reach the two of them.
    if (variant == 2)
        return {ChartPageRules::FontSlot(button, 0), ChartPageRules::FontSlot(button, 1)};
    return {ChartPageRules::FontSlot(button, variant)};
}

} // namespace

CStylesPage::CStylesPage(CChartOptionsDoc* options, QWidget* parent)
    : CChartOptionsPage(options, 1517, tr("Styles"), parent)
{
    auto* grid = new QGridLayout(this);
    m_list = new QListWidget(this);
    NameControl(m_list, u"styleList", 1258);
    m_list->setMaximumWidth(220);
    // A load refills the list and selects a row in it; m_busy keeps such changes from being taken
    // for a click by the user.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_busy)
            OnSelectStyle(row);
    });
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        if (m_busy)
            return;
        // Each row carries the place its style had when the list was built, so reading the rows
        // from top to bottom gives the new order in old places. Dragging the last of four rows to
        // just below the default gives 0, 3, 1, 2.
        QList<int> order;
        for (int row = 0; row < m_list->count(); ++row)
            order << m_list->item(row)->data(Qt::UserRole + 1).toInt();
        OnRowsMoved(order);
    });
    // Lets eventFilter see the Delete key before the list handles it.
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { OnOpenRow(m_list->row(item)); });
    grid->addWidget(m_list, 0, 0, 3, 1);
    auto* buttons = new QGridLayout;
    const auto button = [this, buttons](QStringView word, int id, const QString& text, int row, int column,
                            auto handler) {
        auto* b = new QPushButton(text, this);
        NameControl(b, word, id);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b, row, column);
    };
    button(u"addClassesButton", 2588, tr("Add classes"), 0, 0, [this] { OnAddBuiltIn(101); });
    button(u"addRelativesButton", 2590, tr("Add relatives"), 0, 1, [this] { OnAddBuiltIn(103); });
    button(u"addMarkedButton", 2589, tr("Add marked"), 0, 2, [this] { OnAddBuiltIn(105); });
    button(u"addStyleQueryButton", 1775, tr("Add a saved query..."), 1, 0, [this] { OnAddSavedQuery(); });
    button(u"addIndividualsButton", 1774, tr("Add individuals..."), 2, 1, [this] { OnAddFromBrowser(QStringLiteral("I")); });
    button(u"addEventTypesButton", 1776, tr("Add event types..."), 2, 2, [this] { OnAddFromBrowser(QStringLiteral("Y")); });
    button(u"resetStyleButton", 1165, tr("Reset style"), 1, 1, [this] { OnResetStyle(); });
    button(u"resetAllStylesButton", 1166, tr("Reset all"), 1, 2, [this] { OnResetAll(); });
    button(u"removeAddedButton", 1671, tr("Remove added styles"), 2, 0, [this] { OnRemoveAdded(); });
    grid->addLayout(buttons, 3, 0, 1, 2);

    auto* frameBox = new QGroupBox(tr("Frame"), this);
    auto* frameGrid = new QGridLayout(frameBox);
    // Listed by corner code: the item's index is the code the box is drawn with.
    const QStringList corners = {tr("Open"), tr("Square"), tr("Rounded"), tr("Round ends"), tr("Elliptical"),
        tr("Pointed"), tr("Chamfer"), tr("Square notch"), tr("Concave"), tr("Scallop"), tr("Step"), tr("Notched end")};
    const QStringList fills = {tr("None"), tr("Solid"), tr("Shaded")};
    const QStringList frames = {tr("None"), tr("Thin"), tr("Thick"), tr("Dashed"), tr("Dotted"), tr("Raised"),
        tr("Double"), tr("Double thick")};
    const QStringList sides = {tr("None"), tr("Lower right"), tr("Lower left"), tr("Upper right"), tr("Upper left"),
        tr("Right"), tr("Left"), tr("Below")};
    // One item list for each choice, in the order of StyleChoice. An item's position is the number
    // stored in the style, so new items belong at the end; inserting one earlier would change the
    // meaning of styles already stored.
    const QList<QStringList> items = {corners, corners, fills, fills, frames, fills, sides};
    static const char* const kChoiceLabels[7] = {QT_TR_NOOP("Upper corners:"), QT_TR_NOOP("Lower corners:"),
        QT_TR_NOOP("Upper fill:"), QT_TR_NOOP("Lower fill:"), QT_TR_NOOP("Frame:"), QT_TR_NOOP("Frame option:"),
        QT_TR_NOOP("Shadow:")};
    for (int i = 0; i < 7; ++i) {
        QComboBox* combo = MakeCombo(ControlWordOf(kChoiceLabels[i], u"Combo"), kChoiceIds[i], items[i]);
        m_choices[size_t(i)] = combo;
        // The activated signal comes only from the user, not from setCurrentIndex, so a load
        // leaves the inherited flags alone. Picking an item clears the flag even when it equals
        // the inherited one, and the style then holds that value itself.
        connect(combo, &QComboBox::activated, this, [this, i] {
            m_choiceInherited[size_t(i)] = false;
            Changed(ChangeShape::StoreNotifyReload);
        });
        frameGrid->addWidget(new QLabel(tr(kChoiceLabels[i]), frameBox), i, 0);
        frameGrid->addWidget(combo, i, 1);
    }
    static const char* const kNumberLabels[3] = {QT_TR_NOOP("Frame width:"), QT_TR_NOOP("Marker width:"),
        QT_TR_NOOP("Shadow depth:")};
    for (int i = 0; i < 3; ++i) {
        QLineEdit* edit = MakeEdit(ControlWordOf(kNumberLabels[i], u"Edit"), kNumberIds[i]);
        m_numbers[size_t(i)] = edit;
        connect(edit, &QLineEdit::textEdited, this, [this] { Changed(ChangeShape::Notify); });
        frameGrid->addWidget(new QLabel(tr(kNumberLabels[i]), frameBox), i, 2);
        frameGrid->addWidget(edit, i, 3);
    }
    static const char* const kMeasureLabels[2] = {QT_TR_NOOP("Inner margin:"), QT_TR_NOOP("Outer margin:")};
    for (int i = 0; i < 2; ++i) {
        QLineEdit* edit = MakeEdit(ControlWordOf(kMeasureLabels[i], u"Edit"), kMeasureIds[i]);
        m_measures[size_t(i)] = edit;
        connect(edit, &QLineEdit::textEdited, this, [this] { Changed(ChangeShape::Notify); });
        frameGrid->addWidget(new QLabel(tr(kMeasureLabels[i]), frameBox), 3 + i, 2);
        frameGrid->addWidget(edit, 3 + i, 3);
    }
    frameGrid->addWidget(MakeLabel(u"styleUnitLabel", 1454, QString()), 5, 3);

    auto* colourBox = new QGroupBox(tr("Colours and fonts"), this);
    auto* colourGrid = new QGridLayout(colourBox);
    static const char* const kColourLabels[4] = {QT_TR_NOOP("Fill:"), QT_TR_NOOP("Frame:"), QT_TR_NOOP("Markers:"),
        QT_TR_NOOP("Shadow:")};
    for (int i = 0; i < 4; ++i) {
        auto* b = new CColorChooserButton(colourBox);
        NameControl(b, ControlWordOf(kColourLabels[i], u"ColourButton"), kColourIds[i]);
        // The button edits the page's own copy of the colour, not the style. LoadOptions fills the
        // copy, and StoreOptions writes it back if the style holds that colour itself.
        b->SetColorVariable(&m_colours[size_t(i)]);
        colourGrid->addWidget(new QLabel(tr(kColourLabels[i]), colourBox), i, 0);
        colourGrid->addWidget(b, i, 1);
        m_elements[size_t(i)] = b;
    }
    static const char* const kFontLabels[4] = {QT_TR_NOOP("Names:"), QT_TR_NOOP("Values:"), QT_TR_NOOP("Labels:"),
        QT_TR_NOOP("Flags and texts:")};
    for (int i = 0; i < 4; ++i) {
        auto* b = new CColorChooserButton(colourBox);
        NameControl(b, ControlWordOf(kFontLabels[i], u"FontButton"), kFontIds[i]);
        b->SetFontEntry(&m_fonts[size_t(i)], i == 0 ? 6 : 2, tr(kFontLabels[i]), nullptr);
        colourGrid->addWidget(new QLabel(tr(kFontLabels[i]), colourBox), i, 2);
        colourGrid->addWidget(b, i, 3);
        // Elements 0 to 3 are the colour buttons and 4 to 7 the font buttons, so element 5 is the
        // font button with index 1, for the values. OnElementChanged and OnInheritElement split
        // the index the same way.
        m_elements[size_t(4 + i)] = b;
    }
    for (int e = 0; e < 8; ++e) {
        m_elements[size_t(e)]->installEventFilter(this);
        connect(m_elements[size_t(e)], &CColorChooserButton::changed, this, [this, e](int code) {
            if (code == CColorChooserButton::kChangedCode)
                OnElementChanged(e);
        });
    }
    QList<QRadioButton*> variants = {MakeRadio(u"personRadio", 1501, tr("Person")), MakeRadio(u"partnerRadio", 1502, tr("Partner")),
        MakeRadio(u"bothRadio", 1504, tr("Both"))};
    for (int i = 0; i < 3; ++i)
        colourGrid->addWidget(variants[i], 4, 1 + i);
    BindChoice(MakeRadioGroup(variants), m_variant, ChangeShape::StoreNotifyReload);

    grid->addWidget(frameBox, 0, 1);
    grid->addWidget(colourBox, 1, 1);
    grid->setRowStretch(2, 1);
}

// The index is clamped, so a stale m_current still yields a style: 5 with three sets gives the
// last one, index 2. There must be at least one set. The reference points into the vector and must
// not be used after sets are added, erased or resized.
CChartStyleSet& CStylesPage::Current() const
{
    std::vector<CChartStyleSet>& sets = chartOptions()->StyleSets();
    return sets[size_t(std::clamp(m_current, 0, int(sets.size()) - 1))];
}

// A transfer that starts while another is running returns true at once and does nothing, so
// signals raised by filling the controls cannot store half-loaded values. The unit is read only
// for a load, before LoadOptions needs it, and the following store converts with the same one.
bool CStylesPage::TransferData(bool save)
{
    if (m_busy)
        return true;
    if (!save)
        m_metric = GetOptionsDoc().MeasurementSystem != 0;
    m_busy = true;
    const bool done = CChartOptionsPage::TransferData(save);
    m_busy = false;
    return done;
}

// The first row shows the default style's fixed title whatever the set is called, and an unnamed
// set at index 3 appears as "Style 3". Each new item adds itself to the list, which owns it.
void CStylesPage::RebuildList()
{
    const std::vector<CChartStyleSet>& sets = chartOptions()->StyleSets();
    m_list->clear();
    for (size_t i = 0; i < sets.size(); ++i) {
        QString name = sets[i].m_strName;
        if (i == 0)
            name = tr("Default style");
        else if (name.isEmpty())
            name = tr("Style %1").arg(i);
        auto* row = new QListWidgetItem(name, m_list);
        row->setData(Qt::UserRole, sets[i].m_nRuleId);
        row->setData(Qt::UserRole + 1, int(i)); // the style's place when the list was made
    }
}

void CStylesPage::LoadOptions()
{
    CChartOptionsDoc& o = *chartOptions();
    // The number of sets may have shrunk since the last load, so the index is brought back into
    // range before it is used below.
    m_current = std::clamp(m_current, 0, int(o.StyleSets().size()) - 1);
    CChartStyleSet& style = Current();
    CChartStyleSet& base = o.StyleSets().front();
    const bool isDefault = m_current == 0;
    if (auto* unit = control<QLabel>(1454))
        unit->setText(m_metric ? tr("mm") : tr("in."));
    QFont inheritedFont = font();
    inheritedFont.setItalic(true);
    for (int i = 0; i < 7; ++i) {
        const ChartPageRules::StyleValueShown shown = ChartPageRules::ShowStyleValue(*StyleChoice(style, i), *StyleChoice(base, i), isDefault, kUnsetChoice);
        QComboBox* combo = m_choices[size_t(i)];
        // Index -1 leaves the combo blank.
        combo->setCurrentIndex(shown.empty ? -1 : shown.value);
        combo->setFont(shown.inherited ? inheritedFont : font());
        combo->setToolTip(shown.inherited ? tr("Inherited from the default style") : QString());
        // An empty value in an added style counts as inherited, so a store writes the unset mark
        // again. In the default style, which has nothing to inherit from, the flag stays off and
        // StoreOptions leaves the value untouched.
        m_choiceInherited[size_t(i)] = shown.inherited || (shown.empty && !isDefault);
    }
    for (int i = 0; i < 3; ++i) {
        const ChartPageRules::StyleValueShown shown = ChartPageRules::ShowStyleValue(*StyleNumber(style, i), *StyleNumber(base, i), isDefault, kUnsetChoice);
        QLineEdit* edit = m_numbers[size_t(i)];
        // An inherited number appears only as placeholder text. With a default frame width of 3
        // the field shows a grey 3 but its text is empty, so the store fails to read a number and
        // writes unset instead of fixing 3 in this style.
        edit->setText(shown.inherited || shown.empty ? QString() : QString::number(shown.value));
        edit->setPlaceholderText(shown.inherited ? QString::number(shown.value) : QString());
    }
    for (int i = 0; i < 2; ++i) {
        const ChartPageRules::StyleValueShown shown = ChartPageRules::ShowStyleValue(*StyleMargin(style, i), *StyleMargin(base, i), isDefault, kUnsetMargin);
        QLineEdit* edit = m_measures[size_t(i)];
        const QString text = QString::number(ChartPageRules::ShownLength(shown.value, m_metric));
        edit->setText(shown.inherited || shown.empty ? QString() : text);
        edit->setPlaceholderText(shown.inherited ? text : QString());
    }
    for (int i = 0; i < 4; ++i) {
        // Colours have no reserved unset value; a bit in the style's mask tells whether the colour
        // is its own. Otherwise the button shows the default style's colour.
        const bool own = ChartPageRules::HoldsOwn(style, ChartPageRules::ColourMark(i), isDefault);
        m_colours[size_t(i)] = own ? *StyleColourField(style, i) : *StyleColourField(base, i);
        m_elements[size_t(i)]->setToolTip(own ? QString() : tr("Inherited from the default style"));
    }
    // There is one button for each kind of font, so when both variants are chosen the fonts of
    // variant 0 are shown.
    const int variant = m_variant == 1 ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
        const int slot = ChartPageRules::FontSlot(i, variant);
        const bool own = ChartPageRules::HoldsOwn(style, ChartPageRules::FontMark(slot), isDefault);
        m_fonts[size_t(i)] = own ? style.m_fonts[size_t(slot)] : base.m_fonts[size_t(slot)];
        m_elements[size_t(4 + i)]->setToolTip(own ? QString() : tr("Inherited from the default style"));
    }
    // Remembers which variant the font buttons were filled for, since m_variant may already have
    // moved on when they are stored.
    m_shownVariant = m_variant;
    // Only a different count triggers a rebuild. Code that reorders or replaces sets without
    // changing their number has to clear the list itself, or the old rows would stay.
    if (m_list->count() != int(o.StyleSets().size())) {
        const QSignalBlocker quiet(m_list);
        RebuildList();
    }
    {
        const QSignalBlocker quiet(m_list);
        m_list->setCurrentRow(m_current);
    }
    RefreshEnabling();
    // The buttons point at the page's copies and are not told when a load overwrites them, so they
    // are repainted here.
    for (CColorChooserButton* b : m_elements)
        b->update();
}

// Writes into the style that m_current names, so a handler has to store before it moves m_current;
// otherwise the shown values would land in another style.
void CStylesPage::StoreOptions()
{
    CChartStyleSet& style = Current();
    const bool isDefault = m_current == 0;
    for (int i = 0; i < 7; ++i) {
        // A value beyond the items shows no choice and is kept as it is.
        const int index = m_choices[size_t(i)]->currentIndex();
        // With the inherited flag set, the unset mark is stored whatever the combo shows. Without
        // it, a blank combo is skipped: a fill code of 9 has no item among the three and stays 9.
        if (m_choiceInherited[size_t(i)] || index >= 0)
            *StyleChoice(style, i) = ChartPageRules::StoreStyleValue(m_choiceInherited[size_t(i)], index, kUnsetChoice);
    }
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Empty or unreadable text leaves ok false and is stored as unset, which in an added style
        // means inherited again.
        const int typed = m_numbers[size_t(i)]->text().trimmed().toInt(&ok);
        *StyleNumber(style, i) = ChartPageRules::StoreStyleValue(!ok, typed, kUnsetChoice);
    }
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        const double typed = m_measures[size_t(i)]->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        *StyleMargin(style, i) = ChartPageRules::StoreStyleValue(!ok, ok ? DisplayValueToMeasure(float(typed), m_metric) : 0, kUnsetMargin);
    }
    for (int i = 0; i < 4; ++i) {
        // A colour is written only if the style holds it itself; otherwise the default's colour on
        // display would be copied into the style. A button that is disabled for the current chart
        // leaves its colour alone as well.
        if (ChartPageRules::HoldsOwn(style, ChartPageRules::ColourMark(i), isDefault) && m_elements[size_t(i)]->isEnabled())
            *StyleColourField(style, i) = m_colours[size_t(i)];
    }
    for (int i = 0; i < 4; ++i) {
        // Uses the variant the buttons were loaded for. After a switch from person to partner they
        // still hold the person's fonts, and storing by m_variant would put those into the
        // partner's slots.
        for (const int slot : SlotsOf(i, m_shownVariant)) {
            if (ChartPageRules::HoldsOwn(style, ChartPageRules::FontMark(slot), isDefault))
                style.m_fonts[size_t(slot)] = m_fonts[size_t(i)];
        }
    }
}

// Empties the list so that the next load rebuilds it even if the number of sets is unchanged, and
// pulls m_current back to the last set: 3 becomes 1 when two sets remain.
void CStylesPage::ResetList()
{
    m_list->clear();
    m_current = std::min(m_current, int(chartOptions()->StyleSets().size()) - 1);
}

// Enables the controls by their ids in four groups, following the rules for the chart's current
// options. This also affects storing, because StoreOptions skips the colours of disabled buttons.
void CStylesPage::RefreshEnabling()
{
    const ChartPageRules::StylesEnabling e = ChartPageRules::StylesEnablingOf(*chartOptions());
    const auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (const int id : ids) {
            if (auto* w = control<QWidget>(id))
                w->setEnabled(on);
        }
    };
    enable({1453, 1452, 1170, 1169, 1171, 1105, 1107}, e.colouredFrame);
    enable({1462, 1463}, e.fills);
    enable({1179, 1451, 1168}, e.marker);
    enable({1102, 1103}, e.corners);
}

void CStylesPage::OnSelectStyle(int row)
{
    // Emptying the list reports row -1, which is ignored here. The store comes before m_current
    // changes, so the edits go to the style being left; if it is refused, the current style stays.
    if (row < 0 || !TransferData(true))
        return;
    m_current = row;
    TransferData(false);
}

// The mark has to be set before the store: StoreOptions writes a colour or font only when the
// style is marked as holding it, so in an added style a newly chosen colour would otherwise be
// dropped and the load would bring back the inherited one.
void CStylesPage::OnElementChanged(int element)
{
    CChartStyleSet& style = Current();
    if (element < 4) {
        style.m_nSetMask |= ChartPageRules::ColourMark(element);
    } else {
        for (const int slot : SlotsOf(element - 4, m_shownVariant))
            style.m_nSetMask |= ChartPageRules::FontMark(slot);
    }
    StoreChangeLoad({});
}

void CStylesPage::OnInheritElement(int element)
{
    // Pending edits are stored while the mark is still set, and clearing it afterwards lets the
    // load show the default's value.
    if (m_current == 0 || !TransferData(true))
        return; // the default style holds every value itself
    CChartStyleSet& style = Current();
    if (element < 4) {
        style.m_nSetMask &= ~ChartPageRules::ColourMark(element);
    } else {
        for (const int slot : SlotsOf(element - 4, m_shownVariant))
            style.m_nSetMask &= ~ChartPageRules::FontMark(slot);
    }
    // The options were changed directly and not through StoreChangeLoad, so the view is notified
    // here.
    NotifyViewChanged();
    TransferData(false);
}

bool CStylesPage::eventFilter(QObject* watched, QEvent* event)
{
    // Delete removes the selected style when the list has the focus, and returns a colour or font
    // to inheritance when its button has it. Returning true keeps the key from the widget itself;
    // other events go on to the base class.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (watched == m_list) {
            OnDeleteStyle();
            return true;
        }
        for (int e = 0; e < 8; ++e) {
            if (m_elements[size_t(e)] == watched) {
                OnInheritElement(e);
                return true;
            }
        }
    }
    return CChartOptionsPage::eventFilter(watched, event);
}

// Nothing is stored first, so unsaved entries in the fields are discarded along with the style's
// values, and the load then shows the reset state.
void CStylesPage::OnResetStyle()
{
    CChartStyleSet& style = Current();
    if (m_current == 0)
        style.SetDefaults(CChartStyleSet::kCodeDefault, true, false);
    else
        style.SetDefaults(-1, true, false); // everything inherited again; rule and name stay
    NotifyViewChanged();
    TransferData(false);
}

// Unlike OnRemoveAdded, this skips the store, because the default style is reset too and no edit
// is worth keeping.
void CStylesPage::OnResetAll()
{
    std::vector<CChartStyleSet>& sets = chartOptions()->StyleSets();
    sets.resize(1);
    sets.front().SetDefaults(CChartStyleSet::kCodeDefault, true, false);
    m_current = 0;
    // When the default was the only set, the count does not change, so the list is emptied
    // explicitly to have it rebuilt.
    m_list->clear();
    // The content page keeps a list of its own that depends on the same sets. The view may be
    // absent, and then there is nothing to reset.
    if (CContentPage* content = view() ? view()->page<CContentPage>() : nullptr)
        content->ResetList();
    NotifyViewChanged();
    TransferData(false);
}

void CStylesPage::OnRemoveAdded()
{
    // Storing first keeps edits made to the default style, the one set that remains.
    if (!TransferData(true))
        return;
    chartOptions()->StyleSets().resize(1);
    m_current = 0;
    m_list->clear();
    if (CContentPage* content = view() ? view()->page<CContentPage>() : nullptr)
        content->ResetList();
    NotifyViewChanged();
    TransferData(false);
}

void CStylesPage::OnRowsMoved(const QList<int>& order)
{
    // The default style stays first: a move that displaces it changes nothing.
    const bool defaultFirst = !order.isEmpty() && order.front() == 0;
    StoreChangeLoad([this, order, defaultFirst] {
        if (defaultFirst)
            ChartOptionsPages::ReorderStyleSets(chartOptions()->StyleSets(), order, m_current);
        // Emptied even when the move is refused: the widget has already moved its rows and their
        // count still matches, so without this the list would keep an order the sets do not have.
        m_list->clear();
        if (CContentPage* content = view() ? view()->page<CContentPage>() : nullptr)
            content->ResetList();
    });
}

void CStylesPage::OnDeleteStyle()
{
    // The default style, at index 0, cannot be deleted, since the others inherit from it.
    if (m_current <= 0 || !TransferData(true))
        return;
    std::vector<CChartStyleSet>& sets = chartOptions()->StyleSets();
    if (size_t(m_current) >= sets.size())
        return;
    sets.erase(sets.begin() + m_current);
    // The index now names the style that followed the deleted one. With four sets, deleting index
    // 1 leaves 1 selected, while deleting index 3 moves the selection to 2.
    m_current = std::min(m_current, int(sets.size()) - 1);
    m_list->clear();
    if (CContentPage* content = view() ? view()->page<CContentPage>() : nullptr)
        content->ResetList();
    NotifyViewChanged();
    TransferData(false);
}

void CStylesPage::OnAddBuiltIn(int firstCode)
{
    CContentPage* content = view() ? view()->page<CContentPage>() : nullptr;
    if (!content || !TransferData(true))
        return;
    // The content page does the adding, and the old count is the index of the first appended
    // style: when three sets grow to five, index 3 becomes current. If none is added, the
    // selection stays.
    const size_t before = chartOptions()->StyleSets().size();
    content->OnAddBuiltInLists(firstCode);
    if (chartOptions()->StyleSets().size() > before)
        m_current = int(before);
    m_list->clear();
    TransferData(false);
}

void CStylesPage::OnAddSavedQuery()
{
    CContentPage* content = view() ? view()->page<CContentPage>() : nullptr;
    // Edits are stored before the content page changes the sets, because the load at the end
    // refills the fields from the options.
    if (!content || !TransferData(true))
        return;
    content->OnAddSavedQuery();
    m_current = content->selectedSet();
    m_list->clear();
    TransferData(false);
}

void CStylesPage::OnAddFromBrowser(const QString& letter)
{
    CContentPage* content = view() ? view()->page<CContentPage>() : nullptr;
    if (!content || !TransferData(true))
        return;
    // A negative result ends the command with the list and the current style as they were.
    if (content->OnAddFromBrowser(letter) < 0)
        return;
    m_current = content->selectedSet();
    m_list->clear();
    TransferData(false);
}

// The set is found by the place kept in the row's data rather than by the row number. A missing
// item gives -1, and both that and the default style at index 0 return false without opening
// anything.
bool CStylesPage::OnOpenRow(int row)
{
    QListWidgetItem* item = m_list->item(row);
    const std::vector<CChartStyleSet>& sets = chartOptions()->StyleSets();
    const int index = item ? item->data(Qt::UserRole + 1).toInt() : -1;
    if (index < 1 || index >= int(sets.size()))
        return false;
    return CContentPage::OpenRuleOfSet(chartOptions()->m_pDatabaseDoc, sets[size_t(index)]);
}

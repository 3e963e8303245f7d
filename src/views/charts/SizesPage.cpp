/*
 * Builds the form for the numeric chart options and ties each field straight to its slot in the
 * options document. A table describes the length and factor fields, and one loop creates, places
 * and binds them; the remaining controls are made one by one after it. A load first fixes the unit
 * in m_metric, which the bound converters read when they run, so showing and storing agree. Box
 * limits and page overlaps take effect when an edit is finished, because their values are
 * corrected against a partner or a ceiling, while the other lengths report a change with each
 * keystroke.
 */
#include "views/charts/SizesPage.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartPageRules.h"
#include "layout/Measurement.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/ColorChooserButton.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <limits>

namespace {

// Decides how a field is converted and when it is stored. Unit lengths follow the user's
// measurement system. Plain numbers are factors, so they always go through the non-metric
// conversion and look the same in both systems. OneInch lengths convert like Unit, but are stored
// when editing ends and are then limited in TransferData.
enum class SizeKind { Unit, Plain, OneInch };
struct SizeEntry
{
    // The label is only marked for translation here and is translated by tr() in the constructor,
    // so its context must stay CSizesPage. The value member is the index passed to
    // CChartOptionsDoc::Value.
    const char16_t* word;
    int control;
    int value;
    SizeKind kind;
    const char* label;
};
using S = SizeKind;
// The order of the rows is the order on the form: eleven to a column pair. Inserting a row shifts
// all that follow, and a 23rd entry would land in a third column pair.
const SizeEntry kSizeEntries[] = {
    {u"largestBoxHeightEdit", 1449, 85, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "Largest box height:")},
    {u"smallestBoxHeightEdit", 1450, 86, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "Smallest box height:")},
    {u"largestBoxWidthEdit", 1447, 89, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "Largest box width:")},
    {u"smallestBoxWidthEdit", 1448, 90, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "Smallest box width:")},
    {u"spaceBetweenBoxesEdit", 1090, 87, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "Space between boxes:")},
    {u"spaceBetweenGenerationsEdit", 1091, 88, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "Space between generations:")},
    {u"boxWidthFactorEdit", 1453, 91, S::Plain, QT_TRANSLATE_NOOP("CSizesPage", "Box width factor:")},
    {u"widthToHeightLimitEdit", 1452, 106, S::Plain, QT_TRANSLATE_NOOP("CSizesPage", "Width to height limit:")},
    {u"pageMarginTopEdit", 1095, 92, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "Page margin, top:")},
    {u"pageMarginBottomEdit", 1092, 93, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "bottom:")},
    {u"pageMarginLeftEdit", 1093, 94, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "left:")},
    {u"pageMarginRightEdit", 1094, 95, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "right:")},
    {u"printerMarginTopEdit", 1105, 96, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "Printer margin, top:")},
    {u"printerMarginBottomEdit", 1102, 97, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "bottom:")},
    {u"printerMarginLeftEdit", 1103, 98, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "left:")},
    {u"printerMarginRightEdit", 1104, 99, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "right:")},
    {u"longestLineEdit", 1096, 100, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "Longest line:")},
    {u"lineGapEdit", 1099, 101, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "Line gap:")},
    {u"lineStepEdit", 1098, 102, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "Line step:")},
    {u"pictureWidthEdit", 1097, 103, S::Unit, QT_TRANSLATE_NOOP("CSizesPage", "Picture width:")},
    {u"pageOverlapAcrossEdit", 1100, 104, S::OneInch, QT_TRANSLATE_NOOP("CSizesPage", "Page overlap across:")},
    {u"pageOverlapDownEdit", 1101, 105, S::OneInch, QT_TRANSLATE_NOOP("CSizesPage", "Page overlap down:")},
};

} // namespace

CSizesPage::CSizesPage(CChartOptionsDoc* options, QWidget* parent)
    : CChartOptionsPage(options, 1520, tr("Sizes"), parent)
{
    auto* grid = new QGridLayout(this);
    // The converters read m_metric through this at each call instead of copying it, so one binding
    // serves both units and follows the unit of the latest load.
    const MeasureUnits unit = {[this](int stored) { return ChartPageRules::ShownLength(stored, m_metric); },
        [this](double shown) { return DisplayValueToMeasure(float(shown), m_metric); }};
    const MeasureUnits plain = {[](int stored) { return ChartPageRules::ShownLength(stored, false); },
        [](double shown) { return DisplayValueToMeasure(float(shown), false); }};
    // Digits and the decimal point only.
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*[.,]?[0-9]*")), this);
    int index = 0;
    for (const SizeEntry& e : kSizeEntries) {
        QLineEdit* edit = MakeEdit(e.word, e.control);
        edit->setValidator(digits);
        edit->setMaximumWidth(80);
        // The reference leads into the options document, so the document has to outlive the page.
        int& value = options->Value(e.value);
        BindMeasure(edit, value, e.kind == S::Plain ? plain : unit);
        // A box limit is compared with its partner only when editing ends. Doing so at each key
        // would act on half-typed numbers, such as the 1 on the way to 12, and could move the
        // partner for nothing.
        if (e.control == 1449 || e.control == 1450 || e.control == 1447 || e.control == 1448)
            connect(edit, &QLineEdit::editingFinished, this, [this, id = e.control] { OnLimitEdited(id); });
        else if (e.kind == S::OneInch)
            connect(edit, &QLineEdit::editingFinished, this, [this] { StoreChangeLoad({}); });
        else
            connect(edit, &QLineEdit::textEdited, this, [this] { Changed(ChangeShape::Notify); });
        // Index 13, the bottom printer margin, gives row 2 and column 2: its label sits in column
        // 2 and its edit in column 3.
        const int row = index % 11, column = (index / 11) * 2;
        grid->addWidget(new QLabel(tr(e.label), this), row, column);
        grid->addWidget(edit, row, column + 1);
        ++index;
    }
    QLineEdit* fit = MakeEdit(u"pagesAcrossEdit", 1451);
    fit->setMaximumWidth(80);
    BindNumber(fit, options->Value(CChartOptionsDoc::kValuePagesAcross), 0, 1000);
    grid->addWidget(new QLabel(tr("Pages across to fit:"), this), 11, 0);
    grid->addWidget(fit, 11, 1);
    QComboBox* alignment = MakeCombo(u"pagePlaceCombo", 1061, {tr("Top left"), tr("Top centre"), tr("Top right"), tr("Centre"),
        tr("Bottom left"), tr("Bottom centre"), tr("Bottom right")});
    BindIndex(alignment, options->Value(CChartOptionsDoc::kValuePagePlace), ChangeShape::StoreNotifyReload);
    grid->addWidget(new QLabel(tr("Place on the pages:"), this), 12, 0);
    grid->addWidget(alignment, 12, 1, Qt::AlignLeft);
    QComboBox* further = MakeCombo(u"pageOrderCombo", 1688, Choices(3));
    BindIndex(further, options->Value(CChartOptionsDoc::kValuePageOrder), ChangeShape::StoreNotifyReload);
    grid->addWidget(new QLabel(tr("Page order:"), this), 13, 0);
    grid->addWidget(further, 13, 1, Qt::AlignLeft);

    // The scale: an editable combo of usual percentages.
    auto* scale = new QComboBox(this);
    NameControl(scale, u"scaleCombo", 1062);
    scale->setEditable(true);
    scale->addItems({QStringLiteral("25.00%"), QStringLiteral("50.00%"), QStringLiteral("75.00%"),
        QStringLiteral("100.00%"), QStringLiteral("150.00%"), QStringLiteral("200.00%")});
    int& scaleValue = options->Value(CChartOptionsDoc::kValueScale);
    // The three functions show, check and store the scale. The check answers with an empty string
    // when the text is acceptable and with the message otherwise. The store function tests only
    // that the text can be read, so it relies on the check having turned away a scale of 0. The
    // captured reference names the option itself, not a local, and stays valid after the
    // constructor returns.
    BindRow({scale, [scale, &scaleValue] { scale->setEditText(ChartPageRules::ScaleText(scaleValue)); },
        [this, scale] {
            int parsed = 0;
            return ChartPageRules::ReadScale(scale->currentText(), parsed) && parsed > 0
                ? QString()
                : tr("The scale must be a percentage above 0.");
        },
        [scale, &scaleValue] {
            int parsed = 0;
            if (ChartPageRules::ReadScale(scale->currentText(), parsed))
                scaleValue = parsed;
        }});
    connect(scale, &QComboBox::editTextChanged, this, [this] { Changed(ChangeShape::Notify); });
    grid->addWidget(new QLabel(tr("Scale:"), this), 11, 2);
    grid->addWidget(scale, 11, 3);
    QCheckBox* align = MakeCheck(u"alignLevelsCheck", 2329, tr("Align the levels"));
    BindCheck(align, options->Value(CChartOptionsDoc::kValueAlignLevels), ChangeShape::StoreNotifyReload);
    grid->addWidget(align, 12, 2, 1, 2);

    grid->addWidget(new QLabel(tr("Caption font:"), this), 13, 2);
    grid->addWidget(MakeFontButton(u"captionFontButton", 1727, 139, tr("Caption font")), 13, 3);
    grid->addWidget(new QLabel(tr("Picture title font:"), this), 14, 2);
    grid->addWidget(MakeFontButton(u"pictureTitleFontButton", 1402, 140, tr("Picture title font")), 14, 3);
    grid->addWidget(MakeLabel(u"pictureSizeLabel", 2306, QString()), 14, 0, 1, 2);
    grid->setRowStretch(15, 1);
    grid->setColumnStretch(4, 1);
}

// The unit must be settled before the base class transfers the fields, since their converters
// depend on it. If it were read again at a store, a 25 shown as millimetres could be taken for
// inches after a change of preference.
bool CSizesPage::TransferData(bool save)
{
    // Shown in the unit read at the load; stored back in that same one.
    if (!save)
        m_metric = GetOptionsDoc().MeasurementSystem != 0;
    if (!CChartOptionsPage::TransferData(save))
        return false;
    // Runs after the base class has stored the fields, because the limit works on the stored
    // overlaps; the validator on the edits restricts characters, not size.
    if (save && holdsData()) {
        CChartOptionsDoc& o = *chartOptions();
        o.Value(CChartOptionsDoc::kValuePageOverlapAcross) = ChartPageRules::LimitToOneInch(o.Value(CChartOptionsDoc::kValuePageOverlapAcross));
        o.Value(CChartOptionsDoc::kValuePageOverlapDown) = ChartPageRules::LimitToOneInch(o.Value(CChartOptionsDoc::kValuePageOverlapDown));
    }
    return true;
}

// The last argument of SettleBoxLimit says whether the largest value was the one edited. Control
// 1449 settles the heights with true; control 1448 settles the widths with false. The function
// reads the options and not the edits, so it has to run after the fields are stored, as the step
// handed to StoreChangeLoad.
void CSizesPage::OnLimitEdited(int control)
{
    StoreChangeLoad([this, control] {
        CChartOptionsDoc& o = *chartOptions();
        if (control == 1449 || control == 1450)
            ChartPageRules::SettleBoxLimit(o.Value(CChartOptionsDoc::kValueLargestBoxHeight), o.Value(CChartOptionsDoc::kValueSmallestBoxHeight), control == 1449);
        else
            ChartPageRules::SettleBoxLimit(o.Value(CChartOptionsDoc::kValueLargestBoxWidth), o.Value(CChartOptionsDoc::kValueSmallestBoxWidth), control == 1447);
    });
}

void CSizesPage::LoadOptions()
{
    if (auto* unit = control<QLabel>(2306))
        unit->setText(m_metric ? tr("Lengths in millimetres") : tr("Lengths in inches"));
    // A chart with at least one quadrant is circular; the pages to fit across and the width to
    // height limit are then disabled, and a linear chart enables them again.
    const bool circular = ChartPageRules::QuadrantCount(ChartPageRules::QuadrantsOf(*chartOptions())) > 0;
    for (const int id : {1451, 1452}) {
        if (auto* w = control<QWidget>(id))
            w->setEnabled(!circular);
    }
}

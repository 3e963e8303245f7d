/*
 * Builds four groups of frame controls from one table and switches them on and off with the
 * options. Each table entry gives a kind of control, its ID and the option value it is tied to;
 * the constructor turns the entries into widgets in table order and keeps them in m_frames.
 * TransferData fixes the unit of measurement on a load, and the conversions and the unit label
 * then use it. LoadOptions enables or disables each group by what FramesEnablingOf finds in the
 * options.
 */
#include "views/charts/FramesPage.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartOptionsPages.h"
#include "layout/Measurement.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/ColorChooserButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <limits>

namespace {

// The order matters: the number of a kind is its index into kindWords and labels in the
// constructor, so a new kind needs an entry at the same place in both.
enum class FrameControl { Combo, Number, Colour, Check, Measure };
struct FrameEntry
{
    FrameControl kind;
    int control;
    int value;
};
struct FrameTable
{
    int switchControl; // 0 for the base frame
    int switchValue;
    QList<FrameEntry> entries;
};

using K = FrameControl;
// The position of a frame here is its index in titles, frameWords and m_frames. The order of the
// entries sets both the grid layout and the number at the end of each object name, so inserting an
// entry renames the controls after it.
const QList<FrameTable>& FrameTables()
{
    static const QList<FrameTable> tables = {
        {1471, 187,
            {{K::Combo, 1426, 144}, {K::Combo, 1407, 145}, {K::Number, 1452, 146}, {K::Colour, 1413, 166},
                {K::Check, 1465, 176}, {K::Measure, 1461, 181}, {K::Combo, 1425, 152}, {K::Combo, 1406, 153},
                {K::Number, 1459, 154}, {K::Colour, 1412, 165}, {K::Check, 1464, 177}, {K::Measure, 1460, 183}}},
        {1473, 188,
            {{K::Combo, 1430, 147}, {K::Combo, 1409, 148}, {K::Number, 1456, 149}, {K::Colour, 1415, 171},
                {K::Check, 1469, 178}, {K::Measure, 1463, 182}, {K::Combo, 1411, 150}, {K::Number, 1458, 151},
                {K::Colour, 1421, 175}, {K::Colour, 1417, 173}}},
        {1472, 189,
            {{K::Combo, 1429, 160}, {K::Combo, 1408, 161}, {K::Number, 1455, 162}, {K::Colour, 1414, 167},
                {K::Check, 1468, 179}, {K::Measure, 1462, 184}, {K::Combo, 1410, 163}, {K::Number, 1457, 164},
                {K::Colour, 1418, 174}, {K::Colour, 1416, 172}}},
        {0, 0,
            {{K::Combo, 1419, 155}, {K::Number, 1467, 156}, {K::Combo, 1428, 157}, {K::Combo, 1422, 158},
                {K::Number, 1453, 159}, {K::Colour, 1423, 168}, {K::Colour, 1420, 169}, {K::Colour, 1424, 170},
                {K::Check, 1466, 180}, {K::Measure, 1474, 185}, {K::Measure, 1475, 186}}},
    };
    return tables;
}

} // namespace

CFramesPage::CFramesPage(CChartOptionsDoc* options, QWidget* parent)
    : CChartOptionsPage(options, 1585, tr("Frames"), parent)
{
    auto* layout = new QGridLayout(this);
    const QStringList titles = {tr("Chart frame"), tr("Legend frame"), tr("Third frame"), tr("Page frame")};
    const QStringList lineStyles = {tr("Solid"), tr("Dashed"), tr("Dotted"), tr("Dash-dot"), tr("Double")};
    // The conversions read m_metric when they are called, not when they are made, so they follow
    // the unit of the latest load without being bound again.
    const CChartOptionsPage::MeasureUnits units = {
        [this](int stored) { return MeasureToDisplayValue(stored, m_metric); },
        [this](double shown) { return DisplayValueToMeasure(float(shown), m_metric); }};
    // Named "chartFrameCheck", "chartFrameLineCombo1", "pageFrameDistanceEdit5" ...
    const QStringList frameWords = {QStringLiteral("chartFrame"), QStringLiteral("legendFrame"),
        QStringLiteral("thirdFrame"), QStringLiteral("pageFrame")};
    const QStringList kindWords = {QStringLiteral("LineCombo"), QStringLiteral("WidthEdit"),
        QStringLiteral("ColourButton"), QStringLiteral("ShadowCheck"), QStringLiteral("DistanceEdit")};
    for (int frame = 0; frame < 4; ++frame) {
        const FrameTable& table = FrameTables()[frame];
        auto* group = new QGroupBox(titles[frame], this);
        auto* grid = new QGridLayout(group);
        int row = 0;
        if (table.switchControl) {
            QCheckBox* on = MakeCheck(frameWords[frame] + QStringLiteral("Check"), table.switchControl, tr("Draw this frame"));
            BindCheck(on, options->Value(table.switchValue), ChangeShape::StoreNotifyReload);
            grid->addWidget(on, row++, 0, 1, 4);
        }
        int column = 0;
        int place = 0;
        for (const FrameEntry& entry : table.entries) {
            QWidget* made = nullptr;
            // Numbering starts at 1 and runs over the kinds together: the sixth entry of the
            // second table, control 1463, becomes legendFrameDistanceEdit6.
            const QString word = frameWords[frame] + kindWords[int(entry.kind)] + QString::number(++place);
            int& value = options->Value(entry.value);
            switch (entry.kind) {
            case K::Combo: {
                QComboBox* combo = MakeCombo(word, entry.control, lineStyles);
                BindIndex(combo, value, ChangeShape::StoreNotifyReload);
                made = combo;
                break;
            }
            case K::Number: {
                QLineEdit* edit = MakeEdit(word, entry.control);
                edit->setMaximumWidth(60);
                BindNumber(edit, value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
                made = edit;
                break;
            }
            case K::Colour: made = MakeColour(word, entry.control, value, ChangeShape::StoreNotifyReload); break;
            case K::Check: {
                QCheckBox* box = MakeCheck(word, entry.control, tr("Shadow"));
                BindCheck(box, value, ChangeShape::StoreNotifyReload);
                made = box;
                break;
            }
            case K::Measure: {
                QLineEdit* edit = MakeEdit(word, entry.control);
                edit->setMaximumWidth(70);
                BindMeasure(edit, value, units);
                made = edit;
                break;
            }
            }
            // The switch check does not go into m_frames. LoadOptions disables what is in there
            // when the frame is off, and a check disabled along with its frame could not be used
            // to turn that frame on again.
            m_frames[frame] << made;
            static const char* const labels[] = {QT_TR_NOOP("Line:"), QT_TR_NOOP("Width:"), QT_TR_NOOP("Colour:"),
                nullptr, QT_TR_NOOP("Distance:")};
            // A shadow check carries its own text, so its label is null and the label cell stays
            // empty.
            if (const char* text = labels[int(entry.kind)]) {
                auto* label = new QLabel(tr(text), group);
                m_frames[frame] << label;
                grid->addWidget(label, row, column * 2);
            }
            grid->addWidget(made, row, column * 2 + 1);
            // Four pairs of label and control make a row. In the chart frame the switch takes row
            // 0, so the sixth entry lands in row 2, with its label in grid column 2 and its
            // control in column 3.
            if (++column == 4) {
                column = 0;
                ++row;
            }
        }
        layout->addWidget(group, frame, 0);
    }
    layout->addWidget(MakeLabel(u"framesUnitLabel", 1454, QString()), 4, 0);
    layout->setRowStretch(5, 1);
}

bool CFramesPage::TransferData(bool save)
{
    // The measurements are shown in the unit read at the load; the store
    // converts back in that same one.
    if (!save)
        m_metric = GetOptionsDoc().MeasurementSystem != 0;
    // Must follow the assignment above, since the conversions used in a load already read
    // m_metric.
    return CChartOptionsPage::TransferData(save);
}

void CFramesPage::LoadOptions()
{
    if (auto* unit = control<QLabel>(1454))
        unit->setText(m_metric ? tr("Distances in millimetres") : tr("Distances in inches"));
    const ChartOptionsPages::FramesEnabling enabling = ChartOptionsPages::FramesEnablingOf(*chartOptions());
    // The first switch can itself be barred, separately from the controls of its frame; as it is
    // not in m_frames, it is handled here.
    if (auto* first = control<QWidget>(1471))
        first->setEnabled(enabling.firstSwitch);
    // The page frame has no switch, so its controls stay enabled.
    const bool on[4] = {enabling.first, enabling.second, enabling.third, true};
    for (int frame = 0; frame < 4; ++frame) {
        for (QWidget* w : std::as_const(m_frames[frame]))
            w->setEnabled(on[frame]);
    }
}

/*
 * Builds the layout page of the chart options and draws the small sample chart on it. The
 * constructor binds most controls to option values of the chart options document. Clicks on
 * directions and quadrants instead go through handlers that change several options and settle the
 * layout. LoadOptions then shows the outcome by checking, enabling and hiding controls and asking
 * for a repaint. The preview keeps no copy of the settings: it reads the same document each time
 * it paints, so an option must be stored before the preview is updated.
 */
#include "views/charts/LayoutPage.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartPageRules.h"
#include "layout/Measurement.h"
#include "prefs/OptionsDoc.h"
#include "views/charts/ChartOptionsView.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// The option values of this page.
enum : int {
    kDirection = 11,
    kPlacement = 12,
    kArrangement = 13,
    kNoColours = 28,
    kSpouseBoxes = 29,
    kTextLineLinks = 30,
    kParentLines = 31,
    kFillArea = 25,
    kSectorTurn = 27,
    kEqualSectors = 24,
    kYearsPerStep = 41,
    kStepLength = 42,
    kTimelineSwitch = 43,
};

// Ties a check box to the option value it edits. The text is only marked for translation in the
// table and is translated by tr() when the page is built, so the context there must remain
// CLayoutPage.
struct LayoutSwitch
{
    int control;
    int value;
    const char* text;
};
// The values 24, 25, 27, 28, 30 and 31 also stand in the enum above, so a renumbering must be made
// in both places. The order of the rows is the order on the page: the first nine fill the left
// column, the rest the right one.
const LayoutSwitch kLayoutSwitches[] = {
    {1665, 14, QT_TRANSLATE_NOOP("CLayoutPage", "Keep other groups in place")},
    {1161, 44, QT_TRANSLATE_NOOP("CLayoutPage", "Show repeated ancestors again")},
    {1440, 24, QT_TRANSLATE_NOOP("CLayoutPage", "Equal sectors (pedigree fan)")},
    {1435, 25, QT_TRANSLATE_NOOP("CLayoutPage", "Fill the area")},
    {1443, 26, QT_TRANSLATE_NOOP("CLayoutPage", "Hide the centre")},
    {1444, 27, QT_TRANSLATE_NOOP("CLayoutPage", "Turn and widen a half fan")},
    {1664, 28, QT_TRANSLATE_NOOP("CLayoutPage", "Boxes without frames or colours")},
    {1157, 30, QT_TRANSLATE_NOOP("CLayoutPage", "Lines meet the first text line")},
    {1159, 31, QT_TRANSLATE_NOOP("CLayoutPage", "A line from each parent")},
    {1154, 32, QT_TRANSLATE_NOOP("CLayoutPage", "Mark more ancestors")},
    {1155, 33, QT_TRANSLATE_NOOP("CLayoutPage", "Mark more descendants")},
    {1153, 34, QT_TRANSLATE_NOOP("CLayoutPage", "Boxes for unknown ancestors")},
    {1152, 35, QT_TRANSLATE_NOOP("CLayoutPage", "Avoid page breaks")},
    {1151, 36, QT_TRANSLATE_NOOP("CLayoutPage", "Compact ancestor levels")},
    {1156, 37, QT_TRANSLATE_NOOP("CLayoutPage", "Split into page sections")},
    {1160, 38, QT_TRANSLATE_NOOP("CLayoutPage", "Double-width sections")},
    {1158, 39, QT_TRANSLATE_NOOP("CLayoutPage", "Keep the root group in place")},
    {1666, 40, QT_TRANSLATE_NOOP("CLayoutPage", "Double every level")},
};

// Turns a stored colour into a QColor; all bits set means no colour is chosen, and the caller's
// fallback is returned.
QColor PreviewColourOf(quint32 colourRef, const QColor& none)
{
    if (colourRef == 0xFFFFFFFFu)
        return none;
    // Red is in the lowest byte: 0x00336699 gives red 153, green 102 and blue 51.
    return QColor(int(colourRef & 0xFF), int((colourRef >> 8) & 0xFF), int((colourRef >> 16) & 0xFF));
}

// The grid of the sample: cells, box size and the ten centres each way.
struct SampleGrid
{
    double cellX = 0, cellY = 0, boxW = 0, boxH = 0;
    // Steps are two cells but a box is three wide, so boxes in neighbouring columns would overlap;
    // the samples therefore leave a column free between spouses and between children. With 21
    // cells, column 0 spans cells 1 to 4 and column 8 spans 17 to 20, while row 8 spans 18 to 21
    // and ends at the lower edge.
    QPointF Centre(int column, int row) const
    {
        return {cellX + boxW / 2 + column * 2 * cellX, boxH / 2 + 2 * cellY + row * 2 * cellY};
    }
};

// Sizes the grid from the area. For 240 by 240 and 21 cells, a cell is about 11.4 pixels and a box
// about 34.3 pixels each way.
SampleGrid GridOf(const QSizeF& area, bool circular, bool fill)
{
    const double cells = circular ? 18 : 21;
    SampleGrid g;
    g.cellX = area.width() / cells;
    g.cellY = area.height() / cells;
    g.boxW = 3 * g.cellX;
    g.boxH = 3 * g.cellY;
    if (circular && !fill)
        g.boxW = g.boxH = std::min(g.boxW, g.boxH);
    return g;
}

// A sample box: its column, its generation row counted from the oldest, the
// couple it belongs to and the couple it is a child of (0 none).
struct SampleBox
{
    int column;
    int row;
    bool key;
    int couple;
    int childOf;
};

// The grid place of a sample box in the direction.
QPoint PlaceOf(const SampleBox& b, int direction, bool ancestorChart)
{
    // The row is turned into a distance along the direction of growth, and the column runs across
    // it. An ancestor chart grows towards the oldest row, the others towards the youngest, so the
    // two switches mirror each other. For direction 1, row 0 lands in column 8 of an ancestor
    // chart but in column 0 of the others. Values outside 1 to 3 are treated as 0, upwards.
    const int c = b.column, r = b.row;
    if (ancestorChart) {
        switch (direction) {
        case 1: return {8 - r, c};
        case 2: return {c, 8 - r};
        case 3: return {r, c};
        default: return {c, r};
        }
    }
    switch (direction) {
    case 1: return {r, c};
    case 2: return {c, r};
    case 3: return {8 - r, c};
    default: return {c, 8 - r};
    }
}

// Lists the sample family for the chart type: two grandparent couples (1 and 2), the parents (3),
// and the key person with a spouse (4) and three children. A descendant chart keeps only couple 4
// and its children; an ancestor chart stops at the key person. Rows are even numbers, which leaves
// space between generations for the links.
QList<SampleBox> SampleBoxesOf(int kind, int placement)
{
    QList<SampleBox> boxes;
    // Parent placements 1 and 4 put the parents beside their child's column,
    // 3 the other way.
    const int shift = (placement == 1 || placement == 4) ? 1 : (placement == 3 ? -1 : 0);
    if (kind == CChartOptionsDoc::kDescendant) {
        boxes << SampleBox{3, 2, true, 4, 0} << SampleBox{5, 2, false, 4, 0};
        for (const int column : {2, 4, 6})
            boxes << SampleBox{column, 4, false, 0, 4};
        return boxes;
    }
    // The shift moves only the grandparents and parents. Their columns 1 to 7 become 2 to 8 or 0
    // to 6, so they stay inside the grid's columns 0 to 8.
    boxes << SampleBox{1 + shift, 0, false, 1, 0} << SampleBox{3 + shift, 0, false, 1, 0}
          << SampleBox{5 + shift, 0, false, 2, 0} << SampleBox{7 + shift, 0, false, 2, 0};
    boxes << SampleBox{2 + shift, 2, false, 3, 1} << SampleBox{6 + shift, 2, false, 3, 2};
    if (kind == CChartOptionsDoc::kAncestor) {
        boxes << SampleBox{4, 4, true, 0, 3};
        return boxes;
    }
    boxes << SampleBox{3, 4, true, 4, 3} << SampleBox{5, 4, false, 4, 0};
    for (const int column : {2, 4, 6})
        boxes << SampleBox{column, 6, false, 0, 4};
    return boxes;
}

// Start and span of the fan in degrees.
void FanAngles(const ChartPageRules::Quadrants& q, bool turn, double& start, double& span)
{
    const int count = ChartPageRules::QuadrantCount(q);
    span = 90.0 * count;
    start = 0;
    if (count == 1) {
        static constexpr double kStarts[4] = {0, 90, 270, 180}; // top right, top left, bottom right, bottom left
        for (int i = 0; i < 4; ++i) {
            if (q[size_t(i)])
                start = kStarts[i];
        }
    } else if (count == 2) {
        // For two quadrants the start is the edge from which the half circle runs anticlockwise:
        // the top half from 0 to 180, the left half from 90 to 270. The last branch is the right
        // half, from 270 through 0 to 90.
        if (q[ChartPageRules::kTopRight] && q[ChartPageRules::kTopLeft])
            start = 0;
        else if (q[ChartPageRules::kTopLeft] && q[ChartPageRules::kBottomLeft])
            start = 90;
        else if (q[ChartPageRules::kBottomLeft] && q[ChartPageRules::kBottomRight])
            start = 180;
        else
            start = 270;
        if (turn) {
            // Widening by a quarter adds 45 degrees, and half of that is taken off the start so
            // the fan keeps its axis. The top half, 0 to 180, becomes -22.5 to 202.5, still
            // centred on 90.
            start -= 22.5;
            span *= 1.25;
        }
    }
}

// Finds the point the rings are drawn about. A single quadrant puts it in the opposite corner of
// the area: the top right one starts from the bottom left corner. An unturned half puts it in the
// middle of its straight edge. A turned half reaches beyond that edge, so it keeps the centre of
// the area, as a full circle does.
QPointF FanCentreIn(const QRectF& area, const ChartPageRules::Quadrants& q, bool turn)
{
    const int count = ChartPageRules::QuadrantCount(q);
    QPointF c = area.center();
    if (count == 1) {
        c.setX(q[ChartPageRules::kTopRight] || q[ChartPageRules::kBottomRight] ? area.left() : area.right());
        c.setY(q[ChartPageRules::kTopRight] || q[ChartPageRules::kTopLeft] ? area.bottom() : area.top());
    } else if (count == 2 && !turn) {
        if (q[ChartPageRules::kTopRight] && q[ChartPageRules::kTopLeft])
            c.setY(area.bottom());
        else if (q[ChartPageRules::kBottomLeft] && q[ChartPageRules::kBottomRight])
            c.setY(area.top());
        else if (q[ChartPageRules::kTopLeft] && q[ChartPageRules::kBottomLeft])
            c.setX(area.right());
        else
            c.setX(area.left());
    }
    return c;
}

} // namespace

// --- Preview -------------------------------------------------------------------------------

CLayoutPreview::CLayoutPreview(CChartOptionsDoc* options, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
{
    NameControl(this, u"layoutPreview", 1136);
    // The fixed size is the 240 by 240 area from which the grid and the fan are worked out.
    setFixedSize(240, 240);
}

// Gives the rectangle of the key person's box, worked out with the same grid, sample list and
// placing as paintEvent; a change to the placing there must be made here too. The result is empty
// for a circular chart and for arrangement 2.
QRectF CLayoutPreview::KeyBoxRect() const
{
    const ChartPageRules::Quadrants q = ChartPageRules::QuadrantsOf(*m_options);
    if (ChartPageRules::QuadrantCount(q) > 0 || m_options->Value(kArrangement) == 2)
        return {};
    const SampleGrid g = GridOf(size(), false, false);
    // A negative direction is taken as 0, as it is when the boxes are painted.
    const int direction = std::max(0, m_options->Value(kDirection));
    for (const SampleBox& b : SampleBoxesOf(m_options->ChartType(), m_options->Value(kPlacement))) {
        if (!b.key)
            continue;
        const QPoint place = PlaceOf(b, direction, m_options->ChartType() == CChartOptionsDoc::kAncestor);
        const QPointF c = g.Centre(place.x(), place.y());
        return {c.x() - g.boxW / 2, c.y() - g.boxH / 2, g.boxW, g.boxH};
    }
    return {};
}

// Gives the centre paintEvent uses for its fan, so the margin of 10 and the test for a turned half
// must be the same in both.
QPointF CLayoutPreview::FanCentre() const
{
    const ChartPageRules::Quadrants q = ChartPageRules::QuadrantsOf(*m_options);
    const QRectF area = QRectF(rect()).adjusted(10, 10, -10, -10);
    return FanCentreIn(area, q, q.size() && ChartPageRules::QuadrantCount(q) == 2 && m_options->Value(kSectorTurn) != 0);
}

// Draws one of three pictures, tested in this order: the fan if a quadrant is on, the time line if
// arrangement 2 runs sideways, and otherwise the sample family. The first two return early.
void CLayoutPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_options)
        return;
    CChartOptionsDoc& o = *m_options;
    const CChartStyleSet& style = o.StyleSet(0);
    const bool plain = o.Value(kNoColours) != 0;
    // Without colours the frames are only a pale grey on white, so the sample still shows where
    // the boxes lie.
    QPen boxPen(plain ? QColor(224, 224, 224) : PreviewColourOf(style.m_crFrame, Qt::black));
    QBrush boxBrush(plain ? QColor(Qt::white) : PreviewColourOf(style.m_crFill, Qt::white));
    QPen linePen(PreviewColourOf(style.m_crMarker, Qt::black));
    const ChartPageRules::Quadrants q = ChartPageRules::QuadrantsOf(o);
    const bool circular = ChartPageRules::QuadrantCount(q) > 0;
    const int direction = o.Value(kDirection);
    const bool horizontal = direction == 1 || direction == 3;

    if (circular) {
        const bool turn = ChartPageRules::QuadrantCount(q) == 2 && o.Value(kSectorTurn) != 0;
        double start = 0, span = 0;
        FanAngles(q, turn, start, span);
        const QRectF area = QRectF(rect()).adjusted(10, 10, -10, -10);
        const QPointF centre = FanCentreIn(area, q, turn);
        // The largest fan the area holds about that centre.
        double radius = std::min(area.width(), area.height()) / 2;
        // One quadrant can use the whole side of the area, here 220 pixels. An unturned half is
        // limited by half the side along its straight edge, here 110. A full circle or a turned
        // half keeps 110 from the start value.
        if (ChartPageRules::QuadrantCount(q) == 1) {
            radius = std::min(area.width(), area.height());
        } else if (ChartPageRules::QuadrantCount(q) == 2 && !turn) {
            const bool upright = (q[ChartPageRules::kTopRight] && q[ChartPageRules::kTopLeft]) || (q[ChartPageRules::kBottomLeft] && q[ChartPageRules::kBottomRight]);
            radius = upright ? std::min(area.width() / 2, area.height()) : std::min(area.width(), area.height() / 2);
        }
        const bool equal = o.Value(kEqualSectors) != 0;
        painter.setRenderHint(QPainter::Antialiasing);
        // Ring 0 the key person, then parents and grandparents.
        for (int ring = 2; ring >= 0; --ring) {
            const double r = radius * (ring + 1) / 3;
            const QRectF circle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
            const int sectors = ring == 0 ? 1 : (ring == 1 ? 2 : 4);
            const double each = span / sectors;
            for (int s = 0; s < sectors; ++s) {
                painter.setPen(boxPen);
                painter.setBrush(boxBrush);
                // Unless the sectors are equal, each gives up five per cent at both sides as a
                // gap. A sector of 90 degrees then starts 4.5 degrees later and spans 81.
                const double a = start + s * each + (equal ? 0 : each * 0.05);
                const double w = equal ? each : each * 0.9;
                // drawPie counts in sixteenths of a degree, hence the factor 16.
                painter.drawPie(circle, int(a * 16), int(w * 16));
            }
        }
        if (o.Value(kParentLines) == 0) {
            painter.setPen(linePen);
            // The line runs from the centre along the middle of the fan to the edge of the inner
            // ring. The sine is negated because y grows downwards on the widget while the angles
            // grow upwards.
            const double r = radius / 3;
            painter.drawLine(centre, centre + QPointF(r * std::cos((start + span / 2) * M_PI / 180),
                                                  -r * std::sin((start + span / 2) * M_PI / 180)));
        }
        return;
    }

    const SampleGrid g = GridOf(size(), false, false);
    const auto boxRect = [&g](QPointF c) { return QRectF(c.x() - g.boxW / 2, c.y() - g.boxH / 2, g.boxW, g.boxH); };
    const auto drawBox = [&](QPointF c, bool key) {
        painter.setPen(boxPen);
        painter.setBrush(boxBrush);
        // When boxes are plain and lines meet the text, a sideways chart shows a person as a line
        // across the middle of the box's place instead of a frame. Up and down charts keep the
        // frame.
        if (plain && o.Value(kTextLineLinks) && horizontal)
            painter.drawLine(QPointF(c.x() - g.boxW / 2, c.y()), QPointF(c.x() + g.boxW / 2, c.y()));
        else
            painter.drawRect(boxRect(c));
        // The key person is marked with a small cross at the centre of the box.
        if (key) {
            const double arm = std::min(g.boxW, g.boxH) / 12;
            painter.drawLine(c - QPointF(arm, 0), c + QPointF(arm, 0));
            painter.drawLine(c - QPointF(0, arm), c + QPointF(0, arm));
        }
    };

    if (o.Value(kArrangement) == 2 && horizontal) {
        // The time line: boxes along rows at fixed places.
        static constexpr int kTimeline[][2] = {{1, 2}, {3, 3}, {5, 1}, {6, 4}, {8, 2}};
        for (const auto& p : kTimeline) {
            // Growing left mirrors the columns: 1 becomes 8 and 8 becomes 1, so the same places
            // are used in reverse.
            const int column = direction == 3 ? 9 - p[0] : p[0];
            drawBox(g.Centre(column, p[1] * 2), false);
        }
        return;
    }
    const bool ancestorChart = o.ChartType() == CChartOptionsDoc::kAncestor;
    const QList<SampleBox> boxes = SampleBoxesOf(o.ChartType(), o.Value(kPlacement));
    const auto centreOf = [&](const SampleBox& b) {
        const QPoint place = PlaceOf(b, std::max(0, direction), ancestorChart);
        return g.Centre(place.x(), place.y());
    };
    // Couples joined by two parallel lines, and each child by an elbow from
    // the middle of its parents' line, or with switch 1159 from each parent.
    painter.setPen(linePen);
    const bool separate = o.Value(kParentLines) != 0;
    const double offset = g.boxH / 10;
    // Spouses lie side by side in an upright chart and above each other in a sideways one. The
    // offset is taken at right angles to the line between them, which gives two parallel lines a
    // fifth of a box height apart, about 7 pixels.
    const QPointF across = horizontal ? QPointF(offset, 0) : QPointF(0, offset);
    // Links two points by three straight pieces that turn halfway along the direction of growth:
    // out from the parent, across to the child's line, then on to the child.
    const auto elbow = [&](QPointF from, QPointF to) {
        const QPointF mid = (from + to) / 2;
        if (horizontal) {
            painter.drawLine(from, QPointF(mid.x(), from.y()));
            painter.drawLine(QPointF(mid.x(), from.y()), QPointF(mid.x(), to.y()));
            painter.drawLine(QPointF(mid.x(), to.y()), to);
        } else {
            painter.drawLine(from, QPointF(from.x(), mid.y()));
            painter.drawLine(QPointF(from.x(), mid.y()), QPointF(to.x(), mid.y()));
            painter.drawLine(QPointF(to.x(), mid.y()), to);
        }
    };
    for (int couple = 1; couple <= 4; ++couple) {
        QList<QPointF> spouses;
        for (const SampleBox& b : boxes) {
            if (b.couple == couple)
                spouses << centreOf(b);
        }
        // Couples that the chart type doesn't use have no boxes and are passed over; a descendant
        // chart, for one, has only couple 4.
        if (spouses.size() != 2)
            continue;
        if (!separate) {
            painter.drawLine(spouses[0] - across, spouses[1] - across);
            painter.drawLine(spouses[0] + across, spouses[1] + across);
        }
        for (const SampleBox& child : boxes) {
            if (child.childOf != couple)
                continue;
            if (separate) {
                for (const QPointF& parent : spouses)
                    elbow(parent, centreOf(child));
            } else {
                elbow((spouses[0] + spouses[1]) / 2, centreOf(child));
            }
        }
    }
    // Boxes must come after the links, since the links run from centre to centre and the filled
    // boxes cover the ends inside them.
    for (const SampleBox& b : boxes)
        drawBox(centreOf(b), b.key);
}

// --- Page ----------------------------------------------------------------------------------

CLayoutPage::CLayoutPage(CChartOptionsDoc* options, QWidget* parent)
    : CChartOptionsPage(options, 1516, tr("Layout"), parent)
{
    auto* grid = new QGridLayout(this);

    auto* directionBox = new QGroupBox(tr("Generations grow"), this);
    auto* directionGrid = new QGridLayout(directionBox);
    m_directions = new QButtonGroup(this);
    const struct
    {
        int id;
        int value;
        const char* text;
    } directions[] = {{1375, 0, QT_TR_NOOP("Up")}, {1377, 1, QT_TR_NOOP("Right")}, {1376, 2, QT_TR_NOOP("Down")},
        {1147, 3, QT_TR_NOOP("Left")}};
    // The button group id is the direction value itself, so checkedId() can be stored directly.
    // The same value gives the place: Up and Right in the first row, Down and Left in the second.
    for (const auto& d : directions) {
        QRadioButton* button = MakeRadio(ControlWordOf(d.text, u"Radio"), d.id, tr(d.text));
        m_directions->addButton(button, d.value);
        directionGrid->addWidget(button, d.value / 2, d.value % 2);
    }
    // idClicked comes from a user's click and not from setChecked, so loading the page doesn't run
    // OnDirection.
    connect(m_directions, &QButtonGroup::idClicked, this, [this](int id) { OnDirection(id); });
    BindRow({m_directions->button(0),
        [this, options] {
            const int direction = options->Value(kDirection);
            // A circular chart has no direction to show, so no button is to be checked.
            QAbstractButton* checked = ChartPageRules::QuadrantCount(ChartPageRules::QuadrantsOf(*options)) ? nullptr : m_directions->button(direction);
            // An exclusive group refuses to uncheck its last checked button, so exclusivity is
            // lifted while the states are set and restored afterwards.
            m_directions->setExclusive(false);
            for (QAbstractButton* b : m_directions->buttons())
                b->setChecked(b == checked);
            m_directions->setExclusive(true);
        },
        {},
        [this, options] {
            // No button is checked while the chart is circular and checkedId() is then -1;
            // skipping it keeps the stored direction for later.
            if (m_directions->checkedId() >= 0)
                options->Value(kDirection) = m_directions->checkedId();
        }});

    // The quadrant buttons, placed as the quadrants lie.
    auto* quadrantBox = new QGroupBox(tr("Circular chart"), this);
    auto* quadrantGrid = new QGridLayout(quadrantBox);
    // The index order is upper right, upper left, lower right, lower left. The ids, names, places
    // and m_quadrants share it, as do the start angles in FanAngles and LoadOptions. Places are
    // given as x and y, so they are swapped to row and column when added.
    const int quadrantIds[4] = {1144, 1135, 1143, 1142};
    const char16_t* const quadrantWords[4] = {
        u"upperRightQuadrantButton", u"upperLeftQuadrantButton", u"lowerRightQuadrantButton", u"lowerLeftQuadrantButton"};
    const QPoint places[4] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(quadrantBox);
        NameControl(button, quadrantWords[i], quadrantIds[i]);
        button->setCheckable(true);
        button->setFixedSize(34, 34);
        button->setIconSize(QSize(28, 28));
        connect(button, &QToolButton::clicked, this, [this, i] { OnQuadrant(i); });
        quadrantGrid->addWidget(button, places[i].y(), places[i].x());
        m_quadrants[i] = button;
    }
    const QStringList ringModes = {tr("Text along the ring"), tr("Lines"), tr("Text across the ring")};
    const struct
    {
        int id;
        int value;
        const char* label;
        int items;
    } combos[] = {{1437, 19, QT_TR_NOOP("Key person:"), 3}, {1438, 20, QT_TR_NOOP("Near rings:"), 3},
        {1439, 21, QT_TR_NOOP("Near ring count:"), 4}, {1063, 22, QT_TR_NOOP("Far rings:"), 3},
        {1064, 23, QT_TR_NOOP("Lines:"), 3}};
    // Rows 0 and 1 hold the quadrant buttons, so the choices start below them.
    int comboRow = 2;
    for (const auto& c : combos) {
        // The entry with four items is a count and gets the number choices; the others share the
        // three ring modes.
        QComboBox* combo = MakeCombo(ControlWordOf(c.label, u"Combo"), c.id, c.items == 4 ? Choices(4) : ringModes);
        BindIndex(combo, options->Value(c.value), ChangeShape::StoreNotifyReload);
        quadrantGrid->addWidget(new QLabel(tr(c.label), quadrantBox), comboRow, 0, 1, 2);
        quadrantGrid->addWidget(combo, comboRow++, 2);
    }

    auto* placementBox = new QGroupBox(tr("Parents"), this);
    auto* placementColumn = new QVBoxLayout(placementBox);
    QList<QRadioButton*> placements;
    const struct
    {
        int id;
        const char* text;
    } placementTexts[] = {{1139, QT_TR_NOOP("Centred over the children")}, {1138, QT_TR_NOOP("Beside the first child")},
        {1145, QT_TR_NOOP("Over the first child")}, {1146, QT_TR_NOOP("Over the last child")},
        {1140, QT_TR_NOOP("Beside the last child")}};
    for (const auto& p : placementTexts) {
        placements << MakeRadio(ControlWordOf(p.text, u"Radio"), p.id, tr(p.text));
        placementColumn->addWidget(placements.last());
    }
    BindChoice(MakeRadioGroup(placements), options->Value(kPlacement), ChangeShape::StoreNotifyReload);

    auto* arrangementBox = new QGroupBox(tr("Arrangement"), this);
    auto* arrangementGrid = new QGridLayout(arrangementBox);
    QList<QRadioButton*> arrangements = {MakeRadio(u"byGenerationRadio", 1141, tr("By generation")), MakeRadio(u"compactRadio", 1148, tr("Compact")),
        MakeRadio(u"timeLineRadio", 1149, tr("Time line"))};
    for (int i = 0; i < arrangements.size(); ++i)
        arrangementGrid->addWidget(arrangements[i], i, 0, 1, 3);
    BindChoice(MakeRadioGroup(arrangements), options->Value(kArrangement), ChangeShape::StoreNotifyReload);
    QLineEdit* years = MakeEdit(u"yearsEdit", 2320);
    BindNumber(years, options->Value(kYearsPerStep), 1, 10000);
    QLineEdit* step = MakeEdit(u"stepEdit", 2322);
    // Both conversions read m_metric when they are called, not when the page is built, so they
    // follow the unit that TransferData last read.
    const MeasureUnits units = {[this](int stored) { return ChartPageRules::ShownLength(stored, m_metric); },
        [this](double shown) { return DisplayValueToMeasure(float(shown), m_metric); }};
    BindMeasure(step, options->Value(kStepLength), units);
    arrangementGrid->addWidget(MakeLabel(u"yearsPerStepLabel", 2319, tr("Years per step:")), 3, 0);
    arrangementGrid->addWidget(years, 3, 1);
    arrangementGrid->addWidget(MakeLabel(u"stepLengthLabel", 2321, tr("Step length:")), 4, 0);
    arrangementGrid->addWidget(step, 4, 1);
    // The text is empty here because the unit is known only at the load; LoadOptions fills it in.
    arrangementGrid->addWidget(MakeLabel(u"stepUnitLabel", 1454, QString()), 4, 2);
    QCheckBox* timelineSwitch = MakeCheck(u"timelineSwitchCheck", 2323, tr("Corners follow the dates"));
    BindCheck(timelineSwitch, options->Value(kTimelineSwitch), ChangeShape::StoreNotifyReload);
    arrangementGrid->addWidget(timelineSwitch, 5, 0, 1, 3);

    auto* spouseBox = new QGroupBox(tr("Spouses"), this);
    auto* spouseColumn = new QVBoxLayout(spouseBox);
    QList<QRadioButton*> spouses = {MakeRadio(u"spouseInPersonBoxRadio", 2060, tr("In the person's box")),
        MakeRadio(u"spouseOwnBoxesRadio", 2061, tr("In boxes of their own"))};
    for (QRadioButton* r : spouses)
        spouseColumn->addWidget(r);
    BindChoice(MakeRadioGroup(spouses), options->Value(kSpouseBoxes), ChangeShape::StoreNotifyReload);

    auto* switchBox = new QGroupBox(tr("Switches"), this);
    auto* switchGrid = new QGridLayout(switchBox);
    int index = 0;
    for (const LayoutSwitch& s : kLayoutSwitches) {
        QCheckBox* box = MakeCheck(ControlWordOf(s.text, u"Check"), s.control, tr(s.text));
        BindCheck(box, options->Value(s.value), ChangeShape::StoreNotifyReload);
        // Eighteen switches fill two columns of nine: index 8 ends the first column and index 9
        // starts the second at row 0.
        switchGrid->addWidget(box, index % 9, index / 9);
        ++index;
    }
    // OnNoColours reads the stored option and not the box, so the binding made in the loop has to
    // store the click first. That is why this connection is made after it.
    connect(control<QCheckBox>(1664), &QCheckBox::clicked, this, [this] { OnNoColours(); });

    m_preview = new CLayoutPreview(options, this);
    grid->addWidget(directionBox, 0, 0);
    grid->addWidget(quadrantBox, 1, 0, 2, 1);
    grid->addWidget(placementBox, 0, 1);
    grid->addWidget(arrangementBox, 1, 1);
    grid->addWidget(spouseBox, 2, 1);
    grid->addWidget(m_preview, 0, 2, 2, 1, Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(switchBox, 3, 0, 1, 3);
    grid->setRowStretch(4, 1);
}

// Choosing a direction ends a circular chart: the quadrants are cleared before the direction is
// set. SettleLayout comes last so that it works on both new values.
void CLayoutPage::OnDirection(int direction)
{
    StoreChangeLoad([this, direction] {
        CChartOptionsDoc& o = *chartOptions();
        ChartPageRules::SetQuadrants(o, {});
        o.Value(kDirection) = direction;
        ChartPageRules::SettleLayout(o);
    });
}

// Works on a copy of the quadrants, which takes effect only when SetQuadrants writes it back. A
// checkable button has already flipped itself by the time of the click; LoadOptions later sets it
// from the options, which have the final word.
void CLayoutPage::OnQuadrant(int quadrant)
{
    StoreChangeLoad([this, quadrant] {
        CChartOptionsDoc& o = *chartOptions();
        ChartPageRules::Quadrants q = ChartPageRules::QuadrantsOf(o);
        ChartPageRules::ToggleQuadrant(q, quadrant);
        ChartPageRules::SetQuadrants(o, q);
        ChartPageRules::SettleLayout(o);
    });
}

// EnableColors takes the opposite sense of the option: 0 means colours are on. A page without a
// view has nobody to tell and does nothing.
void CLayoutPage::OnNoColours()
{
    // The box colours of the styles and format pages follow the switch.
    if (CChartOptionsView* owner = view())
        owner->EnableColors(chartOptions()->Value(kNoColours) == 0);
}

void CLayoutPage::StoreOptions()
{
    ChartPageRules::SettleLayout(*chartOptions());
}

// The unit must be read before the base class transfers the values, because the step length is
// converted with m_metric. Reading it at a save as well could take a number typed in millimetres
// for inches if the program's setting had changed meanwhile.
bool CLayoutPage::TransferData(bool save)
{
    // Shown in the unit read at the load; stored back in that same one.
    if (!save)
        m_metric = GetOptionsDoc().MeasurementSystem != 0;
    return CChartOptionsPage::TransferData(save);
}

// Brings the page into line with the options: the unit label, the quadrant faces, then what is
// enabled and shown. The rules for enabling come from ChartPageRules and are only applied here.
void CLayoutPage::LoadOptions()
{
    CChartOptionsDoc& o = *chartOptions();
    if (auto* unit = control<QLabel>(1454))
        unit->setText(m_metric ? tr("mm") : tr("in."));
    const ChartPageRules::Quadrants q = ChartPageRules::QuadrantsOf(o);
    for (int i = 0; i < 4; ++i) {
        QPixmap face(28, 28);
        face.fill(Qt::transparent);
        QPainter p(&face);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1.5));
        p.setBrush(q[size_t(i)] ? QBrush(palette().color(QPalette::Highlight)) : Qt::NoBrush);
        // The quarter faces the centre of the four buttons.
        static constexpr int kStart[4] = {0, 90, 270, 180};
        // The pie's centre lies 2 pixels inside the corner nearest the middle of the four buttons.
        // For the upper right quadrant that is (2, 26), and with a radius of 24 the quarter
        // reaches to x 26 and y 2, inside the 28 pixel face.
        const QPointF corner(i == ChartPageRules::kTopRight || i == ChartPageRules::kBottomRight ? 2 : 26, i == ChartPageRules::kTopRight || i == ChartPageRules::kTopLeft ? 26 : 2);
        p.drawPie(QRectF(corner.x() - 24, corner.y() - 24, 48, 48), kStart[i] * 16, 90 * 16);
        // Painting has to end before the pixmap is handed to the icon.
        p.end();
        m_quadrants[i]->setIcon(QIcon(face));
        m_quadrants[i]->setChecked(q[size_t(i)] != 0);
    }
    const ChartPageRules::LayoutEnabling e = ChartPageRules::LayoutEnablingOf(o);
    // An id for which the page has no control is passed over.
    const auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (const int id : ids) {
            if (auto* w = control<QWidget>(id))
                w->setEnabled(on);
        }
    };
    enable({1149}, e.timelineArrangement);
    enable({1157}, e.textLineLinks);
    enable({1152}, e.pageBreaks);
    enable({1156}, e.sections);
    enable({1160}, e.doubleSections);
    enable({1437, 1438, 1439, 1063, 1064, 1435, 1443}, e.circularChoices);
    enable({1444}, e.sectorTurn);
    enable({1440}, e.fan);
    enable({1159}, e.parentLines);
    if (auto* repeated = control<QWidget>(1161))
        repeated->setVisible(e.repeatedShown);
    // Apart from being enabled by the rules, the equal sectors switch is shown only for an
    // ancestor chart.
    if (auto* fan = control<QWidget>(1440))
        fan->setVisible(o.ChartType() == CChartOptionsDoc::kAncestor);
    enable({1139, 1146, 1138, 1140, 1145, 1141, 1148}, e.placements);
    enable({1151}, e.compaction);
    enable({2319, 2321, 1454, 2320, 2322, 2323}, e.timeline);
    // These six switches are hidden, not just disabled, while the time line applies, and come back
    // at the next load without it.
    for (const int id : {1157, 1159, 1151, 1153, 1154, 1155}) {
        if (auto* w = control<QWidget>(id))
            w->setVisible(!e.timeline);
    }
    // update() only schedules a repaint; the preview then reads the options as they stand at that
    // time.
    m_preview->update();
}

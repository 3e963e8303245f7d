// The rules of the chart options' layout, key individuals, styles, sizes and
// titles pages, kept apart from their widgets so that they are tried without
// a window: how the quadrants of a circular chart toggle, what the layout
// store settles, which controls of those pages are live, how the sizes page
// shows and reads the scale and settles its limits, and how a style other
// than the default shows and stores the values it inherits.
//
// Guarantees:
//   * A circular chart keeps at least one quadrant: the only set quadrant
//     stays set when clicked.
//   * A style value shown as inherited is never stored as the style's own.
//   * Nothing here touches a database or a widget.
#pragma once

#include <QList>
#include <QString>

#include <array>
#include <vector>

#include "charts/ChartStyleSet.h"

class CChartOptionsDoc;

namespace ChartPageRules {

// --- Layout page ---------------------------------------------------------------------------
// The quadrants in the options' order (values 15 to 18).
enum Quadrant : int { kTopRight = 0, kTopLeft = 1, kBottomRight = 2, kBottomLeft = 3 };
using Quadrants = std::array<int, 4>;
inline constexpr int kFirstQuadrantValue = 15;
// The quadrant across the centre (top right with bottom left, top left with
// bottom right).
constexpr int DiagonalOf(int quadrant)
{
    return 3 - quadrant;
}
int QuadrantCount(const Quadrants& quadrants);
// A click on a quadrant button: a full circle becomes that quadrant alone;
// otherwise the quadrant toggles, two diagonal quadrants make the full
// circle, and the last one never goes.
void ToggleQuadrant(Quadrants& quadrants, int clicked);
Quadrants QuadrantsOf(const CChartOptionsDoc& options);
void SetQuadrants(CChartOptionsDoc& options, const Quadrants& quadrants);

// What the layout store settles: circular while any quadrant is set, and
// then no direction; the time-line arrangement only for horizontal charts.
void SettleLayout(CChartOptionsDoc& options);

struct LayoutEnabling
{
    bool timelineArrangement = false; // 1149
    bool textLineLinks = false;       // 1157
    bool pageBreaks = false;          // 1152
    bool sections = false;            // 1156
    bool doubleSections = false;      // 1160
    bool circularChoices = false;     // 1437, 1438, 1439, 1063, 1064, 1435, 1443
    bool sectorTurn = false;          // 1444
    bool fan = false;                 // 1440
    bool parentLines = false;         // 1159
    bool repeatedShown = false;       // 1161 shown
    bool placements = false;          // parent placements and arrangements 0 and 1
    bool compaction = false;          // 1151
    bool timeline = false;            // the time-line controls (else the six switches shown)
};
LayoutEnabling LayoutEnablingOf(const CChartOptionsDoc& options);

// --- Sizes page -----------------------------------------------------------------------------
// The scale as the page shows it: "150.50%".
QString ScaleText(int stored);
// The scale typed (with or without its percent sign) in hundredths of a per
// cent, truncated; false when it is no number.
bool ReadScale(const QString& text, int& stored);
// A page overlap longer than one inch is one inch.
int LimitToOneInch(int measure);
// A maximum above 0 and below its minimum: the value just edited wins.
void SettleBoxLimit(int& maximum, int& minimum, bool maximumEdited);

// --- Styles page -----------------------------------------------------------------------------
// A value of a style other than the default that equals unset takes the
// default style's value. What an edit or a choice shows for it.
struct StyleValueShown
{
    int value = 0;
    bool inherited = false; // shown with the inherited mark
    bool empty = false;     // nothing to show
};
StyleValueShown ShowStyleValue(int own, int inherited, bool isDefaultStyle, int unset);
// What the store keeps: unset while the control shows the inherited value
// or nothing.
int StoreStyleValue(bool showsInheritedOrEmpty, int typed, int unset);

// The colours and fonts: the mark of each element, and whether the style
// shows its own value (the default style always does).
enum StyleColour : int { kColourFill = 0, kColourFrame = 1, kColourMarker = 2, kColourShadow = 3 };
unsigned ColourMark(int colour);
// The font slots of a font button (0 names, 1 values, 2 labels, 3 flags) in a
// variant (0 person, 1 partner).
int FontSlot(int button, int variant);
unsigned FontMark(int slot);
bool HoldsOwn(const CChartStyleSet& style, unsigned mark, bool isDefaultStyle);

// --- Titles page -----------------------------------------------------------------------------
struct TitlesEnabling
{
    bool titles = false;      // 1392, 1400, 1394, 1044
    bool legend = false;      // 1744, 1395, 1398, 1397, 1399, 1396, 1393, 1404, 1504
    bool sourceSwitches = false; // 1505, 1506
    bool sectionTexts = false;   // 1405, 1406, 1063
    bool pageNumberText = false; // 1401, 1402
    bool levelColour = false;    // 2324 shown, 1160 hidden
};
TitlesEnabling TitlesEnablingOf(const CChartOptionsDoc& options);

} // namespace ChartPageRules

namespace ChartPageRules {

// --- Styles page: which controls are live ----------------------------------------------------
struct StylesEnabling
{
    bool colouredFrame = false; // 1453, 1452, 1170, 1169, 1171, 1105, 1107
    bool fills = false;         // 1462, 1463
    bool marker = false;        // 1179, 1451, 1168
    bool corners = false;       // 1102, 1103
};
StylesEnabling StylesEnablingOf(const CChartOptionsDoc& options);

} // namespace ChartPageRules

namespace ChartPageRules {

// A stored length as a page shows it in the user's unit, to the stored
// resolution (hundredths of a millimetre, thousandths of an inch), so that
// 250 shows as 6.35 mm and not as the float's 6.3499999.
double ShownLength(int stored, bool metric);

} // namespace ChartPageRules

namespace ChartPageRules {

// The style the key individuals page previews a person's box in: the
// default style with the built-in classes every person belongs to merged
// over it, and the class of the person's sex (0 male, 1 female).
CChartStyleSet PreviewStyleOf(const std::vector<CChartStyleSet>& sets, int sexIndex);

} // namespace ChartPageRules

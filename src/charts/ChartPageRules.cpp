/*
 * Derives which option-page controls are live from the numbered values of a CChartOptionsDoc, and
 * converts clicked or typed input into values to store. The functions keep no state between calls;
 * what they share is the options document or the arguments the caller passes. Whether a chart is
 * circular is worked out from its four quadrant values, which ToggleQuadrant changes in a copy and
 * SetQuadrants writes back. SettleLayout belongs after that write, because it brings the circular
 * flag, direction and arrangement into line with the quadrants.
 */
#include "charts/ChartPageRules.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "database/LineageStruct.h"
#include "layout/Measurement.h"

#include <cmath>

namespace ChartPageRules {

namespace {

// The option values the page rules read.
enum : int {
    kDirection = 11,
    kPlacement = 12,
    kArrangement = 13,
    kFan = 24,
    kNoColours = 28,
    kPageSections = 37,
    kTimelineSwitch = 43,
    kTitlePosition = 117,
    kLegendPosition = 118,
    kListSources = 125,
    kLabelPosition = 130,
};
constexpr int kTimeline = 2;
constexpr int kOneInch = 1000;
constexpr int kOneInchPageUnits = 100;

// False for the -1 that SettleLayout stores as the direction of a circular chart.
bool IsHorizontal(int direction)
{
    return direction == 1 || direction == 3;
}

// Counts the quadrants instead of reading m_bCircular, so the answer is right even between
// SetQuadrants and SettleLayout.
bool IsCircular(const CChartOptionsDoc& options)
{
    return QuadrantCount(QuadrantsOf(options)) > 0;
}

} // namespace

int QuadrantCount(const Quadrants& quadrants)
{
    int count = 0;
    for (const int q : quadrants)
        count += q != 0 ? 1 : 0;
    return count;
}

void ToggleQuadrant(Quadrants& quadrants, int clicked)
{
    if (clicked < 0 || clicked > 3)
        return;
    // Tested before the toggle: from {1, 1, 1, 1} a click on 2 gives {0, 0, 1, 0}, not a circle
    // with one quadrant missing.
    if (QuadrantCount(quadrants) == 4) {
        quadrants = {};
        quadrants[size_t(clicked)] = 1;
        return;
    }
    // The reference stays good when the whole array is assigned below, since a std::array keeps
    // its elements in place.
    int& own = quadrants[size_t(clicked)];
    own = own ? 0 : 1;
    // From {1, 1, 0, 0} a click on 2 finds its diagonal 1 set and fills the circle. Starting from
    // one quadrant, clicks therefore lead only to one, two adjacent or four.
    if (own && quadrants[size_t(DiagonalOf(clicked))])
        quadrants = {1, 1, 1, 1};
    if (QuadrantCount(quadrants) == 0)
        own = 1;
}

Quadrants QuadrantsOf(const CChartOptionsDoc& options)
{
    Quadrants q{};
    for (int i = 0; i < 4; ++i)
        q[size_t(i)] = options.Value(kFirstQuadrantValue + i) ? 1 : 0;
    return q;
}

// Writes the four values only; m_bCircular and the direction stay as they were until SettleLayout
// runs.
void SetQuadrants(CChartOptionsDoc& options, const Quadrants& quadrants)
{
    for (int i = 0; i < 4; ++i)
        options.Value(kFirstQuadrantValue + i) = quadrants[size_t(i)] ? 1 : 0;
}

void SettleLayout(CChartOptionsDoc& options)
{
    options.m_bCircular = IsCircular(options) ? 1 : 0;
    // The direction goes first: with -1 stored, the test below fails for a circular chart too, so
    // its time-line arrangement is dropped in the same call.
    if (options.m_bCircular)
        options.Value(kDirection) = -1;
    if (options.Value(kArrangement) == kTimeline && !IsHorizontal(options.Value(kDirection)))
        options.Value(kArrangement) = 0;
}

LayoutEnabling LayoutEnablingOf(const CChartOptionsDoc& options)
{
    LayoutEnabling e;
    const Quadrants quadrants = QuadrantsOf(options);
    const bool circular = QuadrantCount(quadrants) > 0;
    const int direction = options.Value(kDirection);
    const int kind = options.ChartType();
    e.timelineArrangement = IsHorizontal(direction);
    e.textLineLinks = options.Value(kNoColours) != 0 && (circular || IsHorizontal(direction));
    e.pageBreaks = !circular;
    e.sections = !circular;
    e.doubleSections = !circular && options.Value(kPageSections) != 0;
    e.circularChoices = circular;
    // Exactly two, a half circle; one quadrant or a full circle leaves this off.
    e.sectorTurn = QuadrantCount(quadrants) == 2;
    const CLineageStruct& lineage = options.GetLineage();
    // Must be set before parentLines and placements, which both read it.
    e.fan = circular && kind == CChartOptionsDoc::kAncestor && lineage.m_UpwardMode == 1
        && lineage.m_DownwardMode == 1;
    e.parentLines = (kind == CChartOptionsDoc::kAncestor || kind == CChartOptionsDoc::kConvergent) && !e.fan;
    e.repeatedShown = kind == CChartOptionsDoc::kAncestor || kind == CChartOptionsDoc::kConvergent
        || kind == CChartOptionsDoc::kEveryone;
    e.placements = !(e.fan && options.Value(kFan) != 0);
    e.compaction = !circular && kind == CChartOptionsDoc::kAncestor && options.Value(kPlacement) == 1;
    // Checks the direction as well, so an arrangement not yet settled does not bring up the
    // time-line controls.
    e.timeline = options.Value(kArrangement) == kTimeline && IsHorizontal(direction);
    return e;
}

// 15050 becomes "150.50%". The decimal sign is a point in every locale, which is also what
// ReadScale expects.
QString ScaleText(int stored)
{
    return QString::asprintf("%3.2f%%", double(stored) * 0.01);
}

// Leaves stored untouched when it returns false. The second trim lets "150.5 %" through, with a
// space before the sign.
bool ReadScale(const QString& text, int& stored)
{
    QString number = text.trimmed();
    if (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    bool ok = false;
    const double value = number.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) * 100.0 > 2147483647.0)
        return false;
    // Hundredths of a per cent, truncated; the small nudge keeps a typed
    // 150.5 from becoming 15049 through its binary form.
    stored = int(std::trunc(value * 100.0 + (value >= 0 ? 1e-6 : -1e-6)));
    return true;
}

// The result is the inch value 1000 even for a metric measure, so a shortened length also changes
// its unit. Exactly one inch is returned as it came.
int LimitToOneInch(int measure)
{
    return MeasureToDeviceUnits(measure, 1.0) > kOneInchPageUnits ? kOneInch : measure;
}

void SettleBoxLimit(int& maximum, int& minimum, bool maximumEdited)
{
    // 0 is no maximum; a metric length is stored negative, so the lengths
    // are compared, never the stored numbers.
    if (maximum == 0 || MeasureToDeviceUnits(maximum, 1.0) >= MeasureToDeviceUnits(minimum, 1.0))
        return;
    // The stored number is copied whole, so the other limit takes over the unit of the edited one.
    // With maximum 500 and minimum 800, editing the maximum makes both 500, editing the minimum
    // both 800.
    if (maximumEdited)
        minimum = maximum;
    else
        maximum = minimum;
}

// With unset -1, own -1 and inherited 3, another style shows 3 as inherited, while the default
// style shows nothing. An own value wins even when it equals the inherited one.
StyleValueShown ShowStyleValue(int own, int inherited, bool isDefaultStyle, int unset)
{
    if (own != unset)
        return {own, false, false};
    if (!isDefaultStyle && inherited != unset)
        return {inherited, true, false};
    return {unset, false, true};
}

// Counterpart of ShowStyleValue: typed is ignored while the flag is true, so the style goes on
// following the default. The caller must clear the flag once the user enters a value.
int StoreStyleValue(bool showsInheritedOrEmpty, int typed, int unset)
{
    return showsInheritedOrEmpty ? unset : typed;
}

unsigned ColourMark(int colour)
{
    // Indexed by StyleColour, so both must keep the same order. An index outside it gives 0, a
    // mark HoldsOwn finds only in the default style.
    static constexpr unsigned kMarks[] = {CChartStyleSet::kMarkFill, CChartStyleSet::kMarkFrame,
        CChartStyleSet::kMarkMarker, CChartStyleSet::kMarkShadow};
    return colour >= 0 && colour < 4 ? kMarks[colour] : 0;
}

int FontSlot(int button, int variant)
{
    // Person names, values, labels, flags; the partner's the same four.
    static constexpr int kSlots[2][4] = {{0, 2, 3, 4}, {1, 5, 6, 7}};
    if (button < 0 || button > 3)
        return 0;
    // Any variant but 1 counts as the person. Button 2 gives slot 3 for the person and 6 for the
    // partner; FontMark then turns the slot into its mark.
    return kSlots[variant == 1 ? 1 : 0][button];
}

unsigned FontMark(int slot)
{
    static constexpr unsigned kMarks[] = {CChartStyleSet::kMarkFont0, CChartStyleSet::kMarkFont1,
        CChartStyleSet::kMarkFont2, CChartStyleSet::kMarkFont3, CChartStyleSet::kMarkFont4, CChartStyleSet::kMarkFont5,
        CChartStyleSet::kMarkFont6, CChartStyleSet::kMarkFont7};
    return slot >= 0 && slot < 8 ? kMarks[slot] : 0;
}

bool HoldsOwn(const CChartStyleSet& style, unsigned mark, bool isDefaultStyle)
{
    return isDefaultStyle || (style.m_nSetMask & mark) != 0;
}

TitlesEnabling TitlesEnablingOf(const CChartOptionsDoc& options)
{
    TitlesEnabling e;
    e.titles = options.Value(kTitlePosition) > 0;
    e.legend = options.Value(kLegendPosition) > 0;
    e.sourceSwitches = e.legend && options.Value(kListSources) != 0;
    // The page-section value may still be stored on a circular chart, so the quadrants are checked
    // too.
    e.sectionTexts = options.Value(kPageSections) != 0 && !IsCircular(options);
    e.pageNumberText = e.sectionTexts && options.Value(kLabelPosition) > 0;
    e.levelColour = options.Value(kArrangement) == kTimeline;
    return e;
}

} // namespace ChartPageRules

namespace ChartPageRules {

StylesEnabling StylesEnablingOf(const CChartOptionsDoc& options)
{
    StylesEnabling e;
    const bool plain = options.Value(kNoColours) != 0;
    const bool circular = IsCircular(options);
    const bool timeline = options.Value(kArrangement) == kTimeline && IsHorizontal(options.Value(kDirection));
    e.colouredFrame = !plain;
    e.fills = !plain && !circular;
    e.marker = !timeline;
    // Follows fills, so it must come after it; on a time line the switch must also be 0.
    e.corners = e.fills && (!timeline || options.Value(kTimelineSwitch) == 0);
    return e;
}

} // namespace ChartPageRules

namespace ChartPageRules {

double ShownLength(int stored, bool metric)
{
    const double steps = metric ? 100.0 : 1000.0;
    // Rounds in whole stored steps: 6.3499999 mm becomes 635 hundredths, then 6.35.
    return std::round(MeasureToDisplayValue(stored, metric) * steps) / steps;
}

} // namespace ChartPageRules

namespace ChartPageRules {

// Expects the default style at the front of sets; an empty list gives a newly constructed style. A
// sexIndex other than 0 or 1 merges no class for the sex.
CChartStyleSet PreviewStyleOf(const std::vector<CChartStyleSet>& sets, int sexIndex)
{
    CChartStyleSet style;
    if (sets.empty())
        return style;
    style.Copy(sets.front());
    // Rule ids of the built-in classes: every person's, then the sex's.
    QList<int> classes = {-106, -104, -108};
    if (sexIndex == 1)
        classes << -103;
    else if (sexIndex == 0)
        classes << -102;
    // The order of the ids, not of the sets, decides the merge order, so the sex's class comes
    // last. The search starts after the default style, takes the first match and skips a class
    // that is not there.
    for (const int rule : classes) {
        for (size_t i = 1; i < sets.size(); ++i) {
            if (sets[i].m_nRuleKind == CChartStyleSet::kRuleList && sets[i].m_nRuleId == rule) {
                style.Merge(sets[i], CChartStyleSet::kPartPerson);
                break;
            }
        }
    }
    return style;
}

} // namespace ChartPageRules

// Lays a built chart out on its pages by generation, or along a time line:
// the boxes are filled and measured, sorted into generation order, placed
// side by side in each generation (centred on the widest, or each child
// under its parents), the generations stacked with the generation gap, and
// the result mapped to page coordinates below and right of the margins.
// The chart's generation tables are kept in the document for its file; the
// chart's size and page grid are updated.
//
// Guarantees:
//   * Every object the chart holds keeps a rectangle inside the chart's
//     size; hidden objects are not moved.
//   * The time line places the people of the chart by their dates; a
//     person with no date, estimate or living mark gets no bar: the box
//     stands at the line's start at its own width.
#pragma once

class CChartOptionsDoc;
class CGenChartDoc;
class CMyDC;

// Option values that choose the layout.
constexpr int kChartValueArrangement = 13; // 2: along a time line
constexpr int kChartValueYearsPerStep = 41;
constexpr int kChartValueStepLength = 42;

struct ChartLayoutSettings {
    int boxGap = 20;         // page units between the boxes of a generation
    int generationGap = 60;  // page units between generations
    int margin = 25;         // page units inside the paper's margins
    bool timeline = false;   // people along a time line instead of generations
    int yearsPerStep = 10;
    int stepLength = 50;     // page units between two year marks
    bool underParents = false; // each person centred under the parents
    int direction = 1;       // of a time line: 3 runs from right to left
};

// Generates the chart from its options (the people chosen, the boxes built,
// filled and measured, the levels numbered) and lays it out as the options
// ask: by its box groups' contours (rings and sectors for circular charts),
// or along a time line for the time-line arrangement. The legends stand
// where their placement puts them. False when no chart could be made (the reason was shown).
bool GenerateChartLayout(CGenChartDoc& chart);
// Whether the options lay the chart out along a time line.
bool IsTimelineChart(const CChartOptionsDoc& options);
// Lays a chart out again the way it was generated: by its groups when it
// has them, else by generation (or along its time line).
bool RelayOutChart(CGenChartDoc& chart);
// Lays the chart out again when that is pending (see
// CGenChartDoc::LayoutPending), with the progress window and its Cancel.
// True when nothing was pending or the layout was made (the flags are
// cleared); false on a cancel (the chart is marked cancelled) or a failed
// layout (the flags stay, so that a later drawing tries again).
bool LayOutChartIfNeeded(CGenChartDoc& chart);

// Lays the chart out; false when it holds nothing to lay out. The boxes'
// contents must have been filled (the chart's Generate or FillBoxes).
bool LayOutChartByGeneration(CGenChartDoc& chart, CMyDC& dc, const ChartLayoutSettings& settings);

// The time scale of a chart laid out along a time line, drawn into the
// context across the chart's height (nothing for other charts).
void DrawChartTimeScale(CGenChartDoc& chart, CMyDC& dc);

// The connecting lines of the chart: every link drawn with its route,
// lanes and labels. A time line has none.
void DrawChartConnectors(CGenChartDoc& chart, CMyDC& dc);

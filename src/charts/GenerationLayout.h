// The generation layout of a box chart and its time line, as plain rules
// over the chart's objects seen along two axes: S and W along the sibling
// axis (where the boxes of one generation stand side by side; W includes the
// box gap that follows a box), G and H along the generation axis. A
// horizontal chart is handed over with its axes exchanged, so these rules
// never look at the chart's direction except where a side matters.
//
// The tables (depth, offset, extent and start of each generation, the
// objects in generation order and the first object of each generation) are
// what the chart file stores, so that a loaded chart draws without a new
// layout.
//
// Guarantees:
//   * Every table is sized before it is read; a generation outside the
//     tables is skipped, never indexed.
//   * Empty generations end at 0 and never block compaction.
//   * The time line never divides by zero: years per step of 0 means 10, a
//     negative one is refused, a step length of 0 means 50, and a span whose
//     two ends fall on the same day gives a scale of 0. Years before the
//     common era round down to their step like any other.
//   * A person with no date, no estimate and no living mark gets no bar; a
//     bar is never negative.
#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <vector>

// One page object as the layout sees it.
struct GenLayoutItem {
    enum Kind : int { kBox, kBackground, kTitle, kLegend, kAnnotation, kFreehand, kPicture };
    int kind = kBox;
    int generation = -1; // below 0: outside the generations
    int s = 0, w = 0;    // sibling axis
    int g = 0, h = 0;    // generation axis
    bool deleted = false;
    // The items of the parents' boxes (-1: none), for centring over parents.
    int parentA = -1, parentB = -1;
    bool placed = false;
};

class CGenerationLayout
{
public:
    explicit CGenerationLayout(std::vector<GenLayoutItem>& items) : m_items(items) {}

    // --- Settings (copied from the chart options by the layout driver) ---------
    int m_nGenerationCount = 0;
    int m_nParentPlacement = 0;
    int m_nStoredParentPlacement = 0;
    int m_nArrangement = 0; // 2: the time line
    int m_nChartType = 0;
    int m_nDirection = 2;
    bool m_bSimpleLayout = false;
    bool m_bReversed = false;
    bool m_bCompact = false;
    bool m_bCircular = false;
    bool m_bHorizontal = false;
    double m_dScale = 1.0;
    int m_nBoxGap = 0;
    int m_nGenerationGap = 0;

    // --- Results ------------------------------------------------------------------------
    QList<int> m_GenDepths;
    QList<double> m_GenOffsets;
    QList<int> m_GenExtents;
    QList<int> m_GenStarts;
    QList<int> m_GenOrder; // item indices
    QList<int> m_GenFirst;
    int m_nFirstGenerationCount = 0;
    int m_nWidestGeneration = 0;
    int m_nWidestExtent = 0;
    int m_nChartWidth = 0;
    int m_nChartHeight = 0;

    void ResetGenerationDepths();
    void EqualizeGenerationDepths();
    void SortObjectsByGeneration();
    void ComputeGenerationExtents();
    void ComputeGenerationOffsets();
    bool CompactGeneration(int generation);
    bool FitsBeside(int item, int generation) const;
    int GenerationEnd(int generation) const;
    void OffsetGeneration(int generation, int distance);
    int PushGeneration(int generation, int from, int to);
    void StackGenerations(int last);
    // Centring over parents from the root item (parent placement 1).
    void CentreOverParents(int rootItem);
    void PlaceOverParents(int item, int leastStart);
    void CentreGenerations();
    void MirrorPositions();

    // The sorted indices of one generation (empty outside the table).
    QList<int> GenerationItems(int generation) const;

private:
    bool Skipped(const GenLayoutItem& item) const;
    bool AreNeighbours(int a, int b) const;
    void FindWidestGeneration();

    std::vector<GenLayoutItem>& m_items;
};

// --- The time line ------------------------------------------------------------------------

// The span and scale of a time line.
struct TimelineSpan {
    int startYear = 0, endYear = 0;  // the first and last year mark
    int startDay = 0, endDay = 0;    // their 1 January as day numbers
    int length = 0;                  // page units between them
    double unitsPerDay = 0.0;        // 0 when the two days are equal
    int yearsPerStep = 10;
    int stepLength = 50;
};

// The span from the earliest start to the latest end (sort dates), with
// years per step and step length (page units) as the options hold them.
// None when years per step is negative.
std::optional<TimelineSpan> ComputeTimelineSpan(int earliestStart, int latestEnd, int yearsPerStep, int stepLength);

// What the span walk starts from: no start before and no end after.
constexpr int kTimelineNoStart = 999912312;
constexpr int kTimelineNoEnd = -999901012;
// The earliest start and latest end of the people (sort dates; 0 for none),
// with today's sort date for the living; an end is estimated as seventy
// years after a birth. A span without dated people ends today and starts a
// hundred years earlier.
struct TimelinePerson {
    int birth = 0;  // sort date, 0 when none (nor an estimate)
    int end = 0;    // sort date, 0 when none
    bool living = false;
};
void TimelineDates(const std::vector<TimelinePerson>& people, int today, int& earliestStart, int& latestEnd);

// One person's bar: where it starts along the time axis (G, page units from
// the label allowance) and its length. None for a person without any date,
// estimate or living mark.
struct TimelineBar {
    int g = 0;
    int length = 1;
};
std::optional<TimelineBar> ComputeTimelineBar(const TimelineSpan& span, int birthDay, int endDay, bool living,
    int todayDay, int labelWidth);

// The marks of a time scale: every step from the first to the last year
// mark, with its offset from the scale's start, whether it is thick and
// whether it carries its year.
struct TimelineMark {
    int year = 0;
    int offset = 0;
    bool thick = false;
    bool labelled = false;
};
// The label period n and the thick period for years per step, step length
// and label width.
struct TimelineLabelling {
    int labelEvery = 10;
    int thickEvery = 10;
};
TimelineLabelling ComputeTimelineLabelling(int yearsPerStep, int stepLength, int labelWidth);
// With reversed set (direction 3) the offsets run from the far end.
std::vector<TimelineMark> TimelineMarks(const TimelineSpan& span, int labelWidth, bool reversed);

// --- The chart's pages ------------------------------------------------------------------

struct ChartPageCell {
    int column = 0, row = 0;
};
// The column and row (from 0) of a printed page (from 1) of a grid pages
// across wide.
ChartPageCell PrintedPageCell(int page, int pagesAcross);
// The page numbers written on a grid, row by row, and where each stands:
// its bottom-right corner in page units, inside its own page by the page's
// right and bottom margins.
struct ChartPageNumber {
    int number = 0;
    int right = 0, bottom = 0;
};
std::vector<ChartPageNumber> PageNumberPlaces(int rows, int columns, int printableWidth, int printableHeight,
    int rightMargin, int bottomMargin);
// The pages a rectangle (page units) touches: first and last column and row,
// counted from 1.
struct ChartPageRange {
    int firstColumn = 1, firstRow = 1, lastColumn = 1, lastRow = 1;
};
ChartPageRange PageRangeOfRect(int left, int top, int right, int bottom, int paperWidth, int paperHeight,
    int printableWidth, int printableHeight, int overlapX, int overlapY, int pagesAcross, int pagesDown);
// The screen zoom, raised so that one page unit never falls below a pixel
// of a screen of dpi pixels per inch.
float RaisedScreenZoom(float zoom, int dpi);

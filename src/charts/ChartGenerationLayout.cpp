#include "charts/ChartGenerationLayout.h"

#include "charts/Box.h"
#include "charts/ChartLegend.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/ChartTitle.h"
#include "charts/GenChartDoc.h"
#include "charts/GenerationLayout.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "foundation/Calendars.h"
#include "foundation/SortDate.h"
#include "layout/Measurement.h"
#include "layout/MyDC.h"
#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"

#include <QCoreApplication>
#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <functional>

namespace {

// The width and height of a year label ("0000") in page units.
constexpr int kYearLabelWidth = 40;
constexpr int kYearLabelHeight = 18;

int TodaySortDate()
{
    const QDate today = LocalToday();
    return MakeSortDate(today.year(), today.month(), today.day(), 9);
}

int DayOfSortDate(int sortDate)
{
    return sortDate != 0 ? SortDateToDayNumber(sortDate) : 0;
}

// The sort date the chart works with: 0 for none.
int DateKey(int key)
{
    return key == int(0x4A4D4120) ? 0 : key;
}

// Measures a box the generation layout places; its contents were filled
// when the chart was generated.
void MeasureGenerationBox(CBox& box, CMyDC& dc, int fixedWidth)
{
    box.Layout(dc, 0, fixedWidth, 0);
}

// The chart's shown legends appended; a chart without one gets the one its
// options describe.
void AddShownChartLegends(CGenChartDoc& chart, std::vector<CChartLegend*>& legends)
{
    for (CDrawObj* object : chart.GetObjects()) {
        if (auto* legend = dynamic_cast<CChartLegend*>(object); legend && !legend->IsHidden())
            legends.push_back(legend);
    }
    if (legends.empty() && chart.GetOptions()) {
        LegendSettings legend;
        legend.placement = chart.GetOptions()->Value(CChartOptionsDoc::kValueLegendPlacement);
        CChartLegend::ReadShowSwitches(*chart.GetOptions(), legend);
        if (CChartLegend* made = AddChartLegend(chart, legend))
            legends.push_back(made);
    }
}

// Puts the chart's legends (made now when the chart has none) one under
// the other from (x, y); gives the bottom of the last one and widens right.
int StackChartLegends(CGenChartDoc& chart, CMyDC& dc, int x, int y, int gap, int& right,
    std::vector<CChartLegend*>& legends)
{
    AddShownChartLegends(chart, legends);
    int bottom = y - gap;
    for (size_t i = 0; i < legends.size(); ++i) {
        CChartLegend* legend = legends[i];
        legend->Draw(dc, 1, 0); // measures; a split adds a further legend
        const int top = bottom + gap;
        legend->m_position = PageRect{x, top, x + legend->m_nWidth, top + legend->m_nHeight};
        bottom = legend->m_position.bottom;
        right = std::max(right, legend->m_position.right);
        if (i + 1 == legends.size()) {
            // A split made while measuring is placed too.
            for (CDrawObj* object : chart.GetObjects()) {
                auto* more = dynamic_cast<CChartLegend*>(object);
                if (more && std::find(legends.begin(), legends.end(), more) == legends.end())
                    legends.push_back(more);
            }
        }
    }
    return legends.empty() ? y - gap : bottom;
}

// Puts the legends of a circular chart below its rings and grows the chart
// to hold them.
void PlaceLegendsUnderRings(CGenChartDoc& chart, CMyDC& dc)
{
    const int left = chart.m_nChartMarginLeft + chart.m_nCentreX + chart.m_nGroupOffsetX + chart.m_nLayoutA;
    const int top = chart.m_nChartMarginTop + chart.m_nCentreY + chart.m_nGroupOffsetY + chart.m_nLayoutA;
    PageRect bound{left, top, left + chart.m_nDrawingWidth, top + chart.m_nDrawingHeight};
    // A title below the rings keeps the legends under it.
    if (const CDrawObj* title = chart.m_pTitleBox; title && !title->IsHidden()) {
        const PageRect r = title->m_position.Normalized();
        bound.bottom = std::max(bound.bottom, r.bottom);
    }
    const int gap = std::max(chart.m_nThirdSpacing, 20);
    int right = bound.right;
    std::vector<CChartLegend*> legends;
    const int bottom = StackChartLegends(chart, dc, bound.left, bound.bottom + gap, gap, right, legends);
    if (legends.empty())
        return;
    chart.m_nDrawingHeight += bottom - bound.bottom;
    chart.m_nDrawingWidth += std::max(0, right - bound.right);
    chart.UpdateDocumentExtent();
    chart.CalcPageGrid();
}

// The chart's shown legends, made now when it has none and the options ask
// for one, each measured (a split adds its continuation, measured too).
std::vector<CChartLegend*> MeasuredChartLegends(CGenChartDoc& chart, CMyDC& dc)
{
    std::vector<CChartLegend*> legends;
    AddShownChartLegends(chart, legends);
    for (size_t i = 0; i < legends.size(); ++i) {
        legends[i]->Draw(dc, 1, 0);
        for (CDrawObj* object : chart.GetObjects()) {
            auto* more = dynamic_cast<CChartLegend*>(object);
            if (more && !more->IsHidden() && std::find(legends.begin(), legends.end(), more) == legends.end())
                legends.push_back(more);
        }
    }
    return legends;
}

// Moves an object of the top or bottom row (drawn as in an upright chart)
// so that its rectangle starts at (left, top).
void MoveRowObjectTo(CDrawObj& object, CMyDC& dc, int left, int top)
{
    object.RecalcPosition(&dc);
    const PageRect r = object.m_position.Normalized();
    object.m_nPageX += left - r.left;
    object.m_nPageY += top - r.top;
    object.RecalcPosition(&dc);
}

// Places a legend of a level of its own like the chart's grouped objects: at
// rowPosition along its level, its level at generationPosition, moved with
// the group offsets (which a legend outside the groups takes on itself).
void PlaceLevelLegend(CChartLegend& legend, const CGenChartDoc& chart, CMyDC& dc, int rowPosition,
    int generationPosition)
{
    const int gx = chart.m_nGroupOffsetX, gy = chart.m_nGroupOffsetY;
    const int orientation = legend.m_pOptions ? legend.m_pOptions->m_nOrientation : 0;
    legend.m_nPageX = rowPosition;
    legend.m_nPageY = generationPosition;
    switch (orientation) {
    case 1:
        legend.m_nPageY += gx;
        legend.m_nPageX += gy;
        break;
    case 3:
        legend.m_nPageY -= gx;
        legend.m_nPageX += gy;
        break;
    default:
        legend.m_nPageX += gx;
        legend.m_nPageY += gy;
        break;
    }
    legend.RecalcPosition(&dc);
}

// Puts the title and the legends of a chart laid out by its groups in their
// places. Legends with placement 3 or 4 take a level of their own before the
// first or after the last level, inside the drawing and its frame, centred
// along the level. The top row (legends with placement 1, after a title
// placed at the top) and the bottom row (placement 2, after a bottom title)
// stand outside the frame: the boxes move down by the top row's height, and
// across by half of what a row wider than the drawing sticks out; a row with
// legends is centred as a whole, a bottom row's legends a box gap below the
// frame and its title at the foot of the row.
void PlaceChartRows(CGenChartDoc& chart, CMyDC& dc)
{
    CChartOptionsDoc* options = chart.GetOptions();
    if (!options)
        return;
    const std::vector<CChartLegend*> legends = MeasuredChartLegends(chart, dc);
    CDrawObj* title = chart.m_pTitleBox && !chart.m_pTitleBox->IsHidden() ? chart.m_pTitleBox : nullptr;
    if (legends.empty()) {
        // The title made its own row; without one no row is left from an
        // earlier layout.
        if (!title && (chart.m_nLayoutC || chart.m_nLayoutE || chart.m_nGroupOffsetX || chart.m_nGroupOffsetY)) {
            chart.m_nLayoutC = chart.m_nLayoutD = chart.m_nLayoutE = chart.m_nLayoutF = 0;
            chart.m_nGroupOffsetX = chart.m_nGroupOffsetY = 0;
            for (CDrawObj* object : chart.GetObjects())
                if (object->m_pGroup)
                    object->RecalcPosition(&dc);
            chart.UpdateDocumentExtent();
            chart.CalcPageGrid();
        }
        return;
    }
    std::vector<CChartLegend*> firstLevel, lastLevel, topRow, bottomRow;
    for (CChartLegend* legend : legends) {
        switch (legend->Placement()) {
        case 1: topRow.push_back(legend); break;
        case 3: firstLevel.push_back(legend); break;
        case 4: lastLevel.push_back(legend); break;
        default: bottomRow.push_back(legend); break;
        }
    }
    const bool titleAbove = title && (chart.m_TitleSettings.placement == 1 || chart.m_TitleSettings.placement == 3);
    const bool horizontal = options->m_bHorizontal != 0;
    const int gap = std::max(chart.m_nThirdSpacing, 20);
    const int boxGap = std::max(chart.m_nHorzSpacing, 0);
    const auto deepest = [](const std::vector<CChartLegend*>& list) {
        int depth = 0;
        for (const CChartLegend* legend : list)
            depth = std::max(depth, legend->m_nHeight);
        return depth;
    };
    const auto summedWidth = [boxGap](const std::vector<CChartLegend*>& list) {
        int width = 0;
        for (const CChartLegend* legend : list)
            width += legend->m_nWidth;
        return width > 0 ? std::max(0, width - boxGap) : 0;
    };

    // Levels of their own: the groups' objects move along the generation
    // axis past the first one, and the drawing grows by both.
    int& generationSize = horizontal ? chart.m_nDrawingWidth : chart.m_nDrawingHeight;
    const int before = firstLevel.empty() ? 0 : deepest(firstLevel) + gap;
    const int after = lastLevel.empty() ? 0 : gap + deepest(lastLevel);
    if (before > 0) {
        for (CDrawObj* object : std::as_const(chart.m_GenOrder))
            object->m_nPageY += before;
        for (double& position : chart.m_GenOffsets)
            position += before;
    }
    const int lastLevelAt = generationSize + before + gap;
    generationSize += before + after;

    // The rows.
    int topHeight = 0, topWidth = 0, bottomHeight = 0, bottomWidth = 0;
    if (title) {
        (titleAbove ? topHeight : bottomHeight) = title->m_nHeight + gap;
        (titleAbove ? topWidth : bottomWidth) = title->m_nWidth;
    }
    for (const CChartLegend* legend : topRow)
        topHeight = std::max(topHeight, legend->m_nHeight + gap);
    for (const CChartLegend* legend : bottomRow)
        bottomHeight = std::max(bottomHeight, legend->m_nHeight + std::max(gap, boxGap));
    if (!topRow.empty())
        topWidth = summedWidth(topRow) + (titleAbove ? title->m_nWidth : 0);
    if (!bottomRow.empty())
        bottomWidth = summedWidth(bottomRow) + (title && !titleAbove ? title->m_nWidth : 0);
    chart.m_nLayoutC = topHeight;
    chart.m_nLayoutD = topWidth;
    chart.m_nLayoutE = bottomHeight;
    chart.m_nLayoutF = bottomWidth;
    const int frame = chart.m_nLayoutA;
    const int widest = std::max(topWidth, bottomWidth);
    chart.m_nGroupOffsetY = topHeight;
    chart.m_nGroupOffsetX = std::max(0, widest - chart.m_nDrawingWidth - 2 * frame) / 2;
    for (CDrawObj* object : chart.GetObjects()) {
        if (object->m_pGroup)
            object->RecalcPosition(&dc);
    }

    // The legends of the levels of their own, centred along their level.
    const int rowSize = horizontal ? chart.m_nDrawingHeight : chart.m_nDrawingWidth;
    for (const auto& [list, at] : {std::pair{&firstLevel, 0}, std::pair{&lastLevel, lastLevelAt}}) {
        int position = (rowSize - summedWidth(*list)) / 2;
        for (CChartLegend* legend : *list) {
            PlaceLevelLegend(*legend, chart, dc, position, at);
            position += legend->m_nWidth;
        }
    }

    // The rows, centred across the widest of the drawing and the rows.
    const int originX = chart.m_nChartMarginLeft + chart.m_nCentreX;
    const int originY = chart.m_nChartMarginTop + chart.m_nCentreY;
    const int available = std::max({chart.m_nDrawingWidth, topWidth, bottomWidth}) + 2 * frame;
    const int drawingHeight = chart.m_nDrawingHeight;
    const auto placeRow = [&](bool top, const std::vector<CChartLegend*>& row, int rowWidth) {
        const bool withTitle = title && titleAbove == top;
        if (row.empty()) {
            if (!withTitle)
                return;
            // A title alone stands over the middle of the boxes.
            PageRect bound{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
            for (const CDrawObj* object : chart.GetObjects()) {
                if (!dynamic_cast<const CBox*>(object) || object->IsHidden())
                    continue;
                const PageRect r = object->m_position.Normalized();
                bound = PageRect{std::min(bound.left, r.left), std::min(bound.top, r.top),
                    std::max(bound.right, r.right), std::max(bound.bottom, r.bottom)};
            }
            if (bound.left > bound.right)
                return;
            title->RecalcPosition(&dc);
            const int centre = (bound.left + bound.right) / 2;
            const int left = centre - title->m_position.Normalized().Width() / 2;
            const int drawingTop = originY + chart.m_nGroupOffsetY + frame;
            MoveRowObjectTo(*title, dc, left,
                top ? drawingTop - topHeight : drawingTop + drawingHeight + frame + gap);
            return;
        }
        int x = originX + (available - rowWidth) / 2;
        const int below = originY + topHeight + drawingHeight + 2 * frame;
        if (withTitle) {
            MoveRowObjectTo(*title, dc, x, top ? originY : below + bottomHeight - title->m_nHeight);
            x = title->m_position.Normalized().right + boxGap;
        }
        // A legend's place on its row is kept as an upright chart's one
        // without the frame margin; its own placing adds the frame below.
        int pageX = x - originX;
        for (CChartLegend* legend : row) {
            legend->m_nPageX = pageX;
            legend->m_nPageY = top ? 0 : boxGap + topHeight + drawingHeight;
            legend->RecalcPosition(&dc);
            pageX += legend->m_nWidth;
        }
    };
    placeRow(true, topRow, topWidth);
    placeRow(false, bottomRow, bottomWidth);
    chart.UpdateDocumentExtent();
    chart.CalcPageGrid();
}

void PlaceChartLegends(CGenChartDoc& chart, CMyDC& dc)
{
    if (chart.m_nCircular)
        PlaceLegendsUnderRings(chart, dc);
    else
        PlaceChartRows(chart, dc);
}

} // namespace

bool LayOutChartByGeneration(CGenChartDoc& chart, CMyDC& dc, const ChartLayoutSettings& settings)
{
    std::vector<CBox*> boxes;
    for (CDrawObj* object : chart.GetObjects()) {
        if (auto* box = dynamic_cast<CBox*>(object); box && !box->IsHidden())
            boxes.push_back(box);
    }
    if (boxes.empty())
        return false;
    for (CBox* box : boxes)
        MeasureGenerationBox(*box, dc, 0);

    // Generations counted from the earliest level shown.
    int least = INT_MAX, most = INT_MIN;
    for (const CBox* box : boxes) {
        least = std::min(least, box->m_nLevel);
        most = std::max(most, box->m_nLevel);
    }
    if (least == int(CIndividualNode::kNoGeneration))
        least = most = 0;

    std::vector<GenLayoutItem> items;
    QHash<const CBox*, int> itemOf;
    for (CBox* box : boxes) {
        GenLayoutItem item;
        const int level = box->m_nLevel == int(CIndividualNode::kNoGeneration) ? least : box->m_nLevel;
        item.generation = level - least;
        item.w = std::max(1, box->m_nWidth) + settings.boxGap;
        item.h = std::max(1, box->m_nHeight);
        itemOf.insert(box, int(items.size()));
        items.push_back(item);
    }
    // The parents' boxes of each person, for placing under them.
    for (CBox* box : boxes) {
        if (!box->m_pPerson || box->m_pPerson->m_ParentFamilies.empty())
            continue;
        const CFamilyNode* family = box->m_pPerson->m_ParentFamilies.front().family;
        if (!family)
            continue;
        GenLayoutItem& item = items[size_t(itemOf.value(box))];
        if (const CBox* father = family->m_pFather ? chart.BoxOf(family->m_pFather) : nullptr)
            item.parentA = itemOf.value(father, -1);
        if (const CBox* mother = family->m_pMother ? chart.BoxOf(family->m_pMother) : nullptr)
            item.parentB = itemOf.value(mother, -1);
    }

    CGenerationLayout layout(items);
    layout.m_nGenerationCount = most - least + 1;
    layout.m_nBoxGap = settings.boxGap;
    layout.m_nGenerationGap = settings.generationGap;
    layout.m_nParentPlacement = settings.underParents ? 1 : 4;
    layout.m_nArrangement = settings.timeline ? 2 : 0;
    layout.ResetGenerationDepths();
    layout.SortObjectsByGeneration();
    layout.StackGenerations(0);
    layout.ComputeGenerationExtents();
    int chartWidth = 0, chartHeight = 0;
    const int margin = settings.margin;

    if (!settings.timeline) {
        chart.m_bTimeline = false;
        if (settings.underParents) {
            // From the deepest generation's first box: its ancestors above it.
            int root = -1;
            for (int i = 0; i < int(items.size()); ++i) {
                if (root < 0 || items[size_t(i)].generation > items[size_t(root)].generation)
                    root = i;
            }
            layout.CentreOverParents(root);
        } else {
            layout.CentreGenerations();
        }
        layout.ComputeGenerationOffsets();
        layout.EqualizeGenerationDepths();
        for (size_t i = 0; i < boxes.size(); ++i) {
            const GenLayoutItem& item = items[i];
            const int x = margin + item.s;
            const int y = margin + int(layout.m_GenOffsets.value(item.generation));
            boxes[i]->m_position = PageRect{x, y, x + boxes[i]->m_nWidth, y + boxes[i]->m_nHeight};
            chartWidth = std::max(chartWidth, x + item.w);
            chartHeight = std::max(chartHeight, y + boxes[i]->m_nHeight);
        }
    } else {
        // People along the time line: one row each, in the order of birth.
        std::vector<TimelinePerson> people;
        for (const CBox* box : boxes) {
            TimelinePerson person;
            if (box->m_pPerson) {
                person.birth = DateKey(box->m_pPerson->m_FromKey);
                person.end = DateKey(box->m_pPerson->m_ToKey);
                person.living = (box->m_pPerson->m_DateFlags & CIndividualNode::kLiving) != 0;
            }
            people.push_back(person);
        }
        const int today = TodaySortDate();
        int start = 0, end = 0;
        TimelineDates(people, today, start, end);
        const std::optional<TimelineSpan> span
            = ComputeTimelineSpan(start, end, settings.yearsPerStep, settings.stepLength);
        if (!span)
            return false;
        chart.m_bTimeline = true;
        chart.m_nTimelineStartYear = span->startYear;
        chart.m_nTimelineEndYear = span->endYear;
        chart.m_nTimelineYearsPerStep = span->yearsPerStep;
        chart.m_nTimelineStepLength = span->stepLength;
        std::vector<size_t> order(boxes.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return DayOfSortDate(people[a].birth) < DayOfSortDate(people[b].birth);
        });
        const int rowStart = margin + settings.boxGap + kYearLabelHeight;
        int row = rowStart;
        // A horizontal chart's boxes are measured with their two sides
        // exchanged (the row axis first): the frame on the page has them
        // the other way round.
        const CGenOptionsDoc* base = chart.GetOptions();
        const bool across = base && base->m_bHorizontal;
        const auto frameSize = [&](const CBox& box) {
            const int gap = std::max(0, chart.m_nHorzSpacing);
            return across ? QSize(box.m_nHeight, std::max(1, box.m_nWidth - gap))
                          : QSize(std::max(1, box.m_nWidth - gap), box.m_nHeight);
        };
        for (size_t i : order) {
            CBox* box = boxes[i];
            const std::optional<TimelineBar> bar = ComputeTimelineBar(*span, DayOfSortDate(people[i].birth),
                DayOfSortDate(people[i].end), people[i].living, SortDateToDayNumber(today), kYearLabelWidth);
            // The frame is the life span on the axis: from birth to death.
            // Texts longer than the bar stand beside it, on the side of
            // the line's start when there is room there, else after it.
            int g = bar ? bar->g : kYearLabelWidth / 2;
            const int length = bar ? bar->length : 1;
            MeasureGenerationBox(*box, dc, std::max(1, length));
            QSize size = frameSize(*box);
            size.setWidth(std::max(1, length));
            int x = margin + g;
            if (settings.direction == 3) // the line runs from right to left
                x = margin + kYearLabelWidth / 2 + span->length - (g - kYearLabelWidth / 2) - size.width();
            if (box->m_nOverflowSide != 0) {
                const int m = std::max(MeasureToDeviceUnits(box->Style().m_nMarginA, 1.0),
                    MeasureToDeviceUnits(box->Style().m_nMarginB, 1.0));
                const int needed = box->m_nSavedWidth + m;
                if (settings.direction == 3)
                    box->m_nOverflowSide = x + size.width() + needed <= margin + kYearLabelWidth + span->length ? 1 : -1;
                else
                    box->m_nOverflowSide = x - needed >= margin ? -1 : 1;
            }
            box->m_position = PageRect{x, row, x + size.width(), row + size.height()};
            row += size.height() + settings.boxGap;
        }
        chartWidth = margin + kYearLabelWidth + span->length;
        for (const CBox* box : boxes) {
            chartWidth = std::max(chartWidth, box->m_position.right);
            if (box->m_nOverflowSide == 1)
                chartWidth = std::max(chartWidth, box->m_position.right + box->m_nSavedWidth
                        + std::max(MeasureToDeviceUnits(box->Style().m_nMarginA, 1.0),
                            MeasureToDeviceUnits(box->Style().m_nMarginB, 1.0)));
        }
        chartHeight = row + kYearLabelHeight;
    }

    // The legends stand below the chart at the left margin.
    std::vector<CChartLegend*> legends;
    chartHeight = StackChartLegends(chart, dc, margin, chartHeight + settings.generationGap, settings.generationGap,
        chartWidth, legends);

    // The generation tables the chart file keeps.
    chart.m_nGenerationCount = layout.m_nGenerationCount;
    chart.m_GenDepths = layout.m_GenDepths;
    chart.m_GenOffsets = layout.m_GenOffsets;
    chart.m_GenExtents = layout.m_GenExtents;
    chart.m_GenStarts = layout.m_GenStarts;
    chart.m_GenFirst = layout.m_GenFirst;
    chart.m_GenOrder.clear();
    for (int index : std::as_const(layout.m_GenOrder))
        chart.m_GenOrder.append(boxes[size_t(index)]);
    chart.m_nFirstGenerationCount = layout.m_nFirstGenerationCount;
    chart.m_nWidestGeneration = layout.m_nWidestGeneration;
    chart.m_nWidestExtent = layout.m_nWidestExtent;

    // The chart's size and its pages.
    chart.m_nDrawingWidth = chartWidth + margin;
    chart.m_nDrawingHeight = chartHeight + margin;
    chart.CalcPrintableArea();
    chart.m_nPagedWidth = chart.m_nDrawingWidth + chart.m_nPageMarginLeft + chart.m_nPageMarginRight;
    chart.m_nPagedHeight = chart.m_nDrawingHeight + chart.m_nPageMarginTop + chart.m_nPageMarginBottom;
    chart.CalcPageGrid();
    // Boxes and legends stand inside the page margins.
    for (CBox* box : boxes)
        box->m_position = box->m_position.Translated(chart.m_nPageMarginLeft, chart.m_nPageMarginTop);
    for (CChartLegend* legend : legends)
        legend->m_position = legend->m_position.Translated(chart.m_nPageMarginLeft, chart.m_nPageMarginTop);
    // The chart opens on its first key person.
    const CBox* first = boxes.front();
    if (chart.GetOptions()) {
        for (const int member : chart.GetOptions()->GetLineage().m_Members) {
            for (const CBox* box : boxes) {
                if (box->m_pPerson && box->m_pPerson->m_ID == member) {
                    first = box;
                    break;
                }
            }
            break;
        }
    }
    if (!chart.m_bTimeline)
        chart.ArrangeLinks();
    const PageRect centre = first->m_position.Normalized();
    chart.m_FirstPersonCentre = QPoint((centre.left + centre.right) / 2, (centre.top + centre.bottom) / 2);
    chart.m_nPageFlag2 = 0;
    return true;
}

namespace {

ChartLayoutSettings TimelineSettingsOf(const CChartOptionsDoc& options)
{
    ChartLayoutSettings settings;
    settings.timeline = true;
    const int years = options.Value(kChartValueYearsPerStep);
    // The step is stored as a measure (thousandths of an inch, or
    // hundredths of a millimetre negated): 500 is half an inch.
    const int length = MeasureToDeviceUnits(options.Value(kChartValueStepLength), 1.0);
    if (years > 0)
        settings.yearsPerStep = years;
    if (length > 0)
        settings.stepLength = length;
    settings.direction = options.m_nOrientation;
    return settings;
}

} // namespace

bool IsTimelineChart(const CChartOptionsDoc& options)
{
    return options.Value(kChartValueArrangement) == 2 && !options.m_bCircular;
}

bool GenerateChartLayout(CGenChartDoc& chart)
{
    CChartOptionsDoc* options = chart.GetOptions();
    if (!options || !chart.Generate())
        return false;
    CMyDC dc;
    if (IsTimelineChart(*options))
        return LayOutChartByGeneration(chart, dc, TimelineSettingsOf(*options));
    chart.m_bTimeline = false;
    // A chart wider than a page, with page sections asked for, is cut
    // into sections one page wide.
    chart.SplitToPageWidth();
    PlaceChartTitle(chart, dc);
    PlaceChartLegends(chart, dc);
    // The title and legend rows moved the boxes: the chart opens on where
    // its first key person stands now.
    if (!chart.m_FirstPersonCentre.isNull() && !options->GetLineage().m_Members.isEmpty()) {
        for (const CDrawObj* object : chart.GetObjects()) {
            const auto* box = dynamic_cast<const CBox*>(object);
            if (box && box->m_pPerson && box->m_pPerson->m_ID == options->GetLineage().m_Members.front()) {
                const PageRect r = box->m_position.Normalized();
                chart.m_FirstPersonCentre = QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                break;
            }
        }
    }
    return true;
}

bool LayOutChartIfNeeded(CGenChartDoc& chart)
{
    if (chart.m_bLayoutCancelled)
        return false;
    if (!chart.LayoutPending())
        return true;
    CProgressWnd& progress = AppServices::progress();
    progress.ClearCancel();
    // A Cancel pressed while the layout lets events through is seen here:
    // the layout only says it stopped, and closing the progress window
    // forgets the cancel.
    bool cancelled = false;
    std::function<int()> previous;
    previous = AppServices::installPump([&cancelled, &previous]() {
        int result = 0;
        if (previous)
            result = previous();
        else if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (AppServices::progress().IsCancelled())
            cancelled = true;
        return result;
    });
    const bool done = RelayOutChart(chart);
    AppServices::installPump(std::move(previous));
    cancelled = cancelled || progress.IsCancelled();
    progress.Close();
    if (cancelled) {
        chart.m_bLayoutCancelled = true;
        return false;
    }
    if (!done) {
        // Measured again before the next try.
        chart.m_nPageFlag1 = 1;
        return false;
    }
    chart.FitBackgroundPicture();
    chart.m_bPlaceAnew = true;
    chart.m_bRelayoutRequested = false;
    chart.m_bChangedSinceLayout = false;
    chart.m_nPageFlag2 = 0;
    return true;
}

bool RelayOutChart(CGenChartDoc& chart)
{
    CMyDC dc;
    CChartOptionsDoc* options = chart.GetOptions();
    // A reopened chart does not know it was laid along a time line: its
    // options say so.
    const bool timeline = chart.m_bTimeline || (options && IsTimelineChart(*options));
    if (!timeline && options && chart.RootGroup()) {
        chart.m_nDrawingWidth = chart.m_nDrawingHeight = 0;
        if (!chart.Layout(true))
            return false;
        PlaceChartTitle(chart, dc);
        PlaceChartLegends(chart, dc);
        return true;
    }
    ChartLayoutSettings settings = options && timeline ? TimelineSettingsOf(*options) : ChartLayoutSettings();
    settings.timeline = timeline;
    if (chart.m_bTimeline) {
        settings.yearsPerStep = chart.m_nTimelineYearsPerStep;
        settings.stepLength = chart.m_nTimelineStepLength;
    }
    return LayOutChartByGeneration(chart, dc, settings);
}

void DrawChartTimeScale(CGenChartDoc& chart, CMyDC& dc)
{
    QPainter* painter = dc.Painter();
    if (!chart.m_bTimeline || !painter)
        return;
    TimelineSpan span;
    span.startYear = chart.m_nTimelineStartYear;
    span.endYear = chart.m_nTimelineEndYear;
    span.yearsPerStep = std::max(1, chart.m_nTimelineYearsPerStep);
    span.stepLength = std::max(1, chart.m_nTimelineStepLength);
    span.startDay = DateToDayNumber(span.startYear, 1, 1);
    span.endDay = DateToDayNumber(span.endYear, 1, 1);
    span.length = int(qint64(span.endYear - span.startYear) * span.stepLength / span.yearsPerStep);
    const int left = chart.m_nPageMarginLeft + 25 + kYearLabelWidth / 2;
    const int top = chart.m_nPageMarginTop + 25 + kYearLabelHeight;
    const int bottom = std::max(top, chart.m_nPageMarginTop + chart.m_nDrawingHeight - 25 - kYearLabelHeight);
    painter->save();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, int(12 * dc.m_zoom)));
    painter->setFont(font);
    const QColor colour(0, 0, 128);
    // A line running from right to left measures its marks from the far end.
    const bool fromRight = chart.GetOptions() && chart.GetOptions()->m_nOrientation == 3;
    for (const TimelineMark& mark : TimelineMarks(span, kYearLabelWidth, false)) {
        const int offset = fromRight ? span.length - mark.offset : mark.offset;
        QPoint a(left + offset, top), b(left + offset, bottom);
        dc.LPtoDPPoint(a);
        dc.LPtoDPPoint(b);
        painter->setPen(QPen(colour, mark.thick ? 2 : 0));
        painter->drawLine(a, b);
        if (mark.labelled) {
            const QString text = QString::number(mark.year);
            const int half = int(kYearLabelWidth * dc.m_zoom);
            painter->setPen(colour);
            painter->drawText(QRect(a.x() - half, a.y() - int(kYearLabelHeight * dc.m_zoom), 2 * half,
                                  int(kYearLabelHeight * dc.m_zoom)),
                Qt::AlignHCenter | Qt::AlignBottom, text);
            painter->drawText(QRect(b.x() - half, b.y(), 2 * half, int(kYearLabelHeight * dc.m_zoom)),
                Qt::AlignHCenter | Qt::AlignTop, text);
        }
    }
    painter->restore();
}

void DrawChartConnectors(CGenChartDoc& chart, CMyDC& dc)
{
    chart.DrawLinks(dc);
}

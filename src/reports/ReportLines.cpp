/*
 * Builds a connector as one drawn segment, stamps it with the report's current page and section,
 * and hands it over to the report.
 */
#include "reports/ReportLines.h"

#include "reports/GenRepDoc.h"

#include "layout/DrawSegment.h"
#include "reportdefs/RepSection.h"

#include <algorithm>
#include <memory>

CDrawSegment* AddReportConnectorLine(CGenRepDoc& report, int x1, int y1, int x2, int y2, int penWidth, quint32 colour)
{
    LogPen pen;
    pen.style = 0; // solid
    pen.widthX = pen.widthY = penWidth;
    pen.colour = colour;
    const PageRect bounds{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    auto line = std::make_unique<CDrawSegment>(bounds, pen, &report);
    line->AddPoint(x1, y1, 0, false);
    // The vertical leg comes first: (10, 20) to (50, 80) runs through (10, 80). A straight line
    // gets no repeated point.
    if (y2 != y1)
        line->AddPoint(x1, y2, 0, false);
    if (x2 != x1)
        line->AddPoint(x2, y2, 0, false);
    line->m_position = bounds;
    line->m_bFixedPosition = 1;
    line->m_nFirstPage = report.m_pageNumber;
    line->m_pSection = report.m_currentSection;
    // The pending flag is copied before it is cleared below, so only the first object on a new
    // page advances the page index.
    line->m_bNewOutputPage = report.m_newPagePending;
    if (report.m_newPagePending)
        ++report.m_pageIndex;
    line->m_nOutputPage = report.m_pageIndex;
    report.m_newPagePending = 0;
    return static_cast<CDrawSegment*>(report.AddObject(std::move(line)));
}

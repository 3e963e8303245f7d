// Line objects a report places on its current page: the connecting lines
// of pedigree charts and the grid lines of drawn calendars.
#pragma once

#include <QtGlobal>

class CDrawSegment;
class CGenRepDoc;

// A solid line through (x1, y1), then (x1, y2) when y2 differs and (x2, y2)
// when x2 differs; its rectangle is the points' bounds. It is placed on the
// report's current page and section (taking a pending new page) and added
// to the report.
CDrawSegment* AddReportConnectorLine(CGenRepDoc& report, int x1, int y1, int x2, int y2, int penWidth, quint32 colour);

/*
 * Cross-casts a document to its report state; null stays null.
 */
#include "layout/ReportState.h"

#include "layout/GenDoc.h"

CReportState* ReportStateOf(CGenDoc* document)
{
    return dynamic_cast<CReportState*>(document);
}

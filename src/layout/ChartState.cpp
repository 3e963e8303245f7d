/*
 * Run-time casts from a document to its chart interfaces; a null document also gives null.
 */
#include "layout/ChartState.h"

#include "layout/GenDoc.h"

CChartState* ChartStateOf(CGenDoc* document)
{
    return dynamic_cast<CChartState*>(document);
}

CChartTitleState* ChartTitleStateOf(CGenDoc* document)
{
    return dynamic_cast<CChartTitleState*>(document);
}

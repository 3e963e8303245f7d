/*
 * Registers the chart style set object, then installs the chart windows and registers the chart
 * documents.
 */
#include "views/charts/RegisterViews.h"

#include "charts/ChartStyleSetObject.h"
#include "views/charts/ChartDocuments.h"
#include "views/charts/ChartWindows.h"

namespace ChartViews {

void RegisterViews()
{
    CChartStyleSetObject::Register();
    CChartWindows::Install();
    ChartDocuments::Register();
}

} // namespace ChartViews

#include "views/charts/RegisterViews.h"

#include "views/charts/ChartDocuments.h"
#include "views/charts/ChartWindows.h"

namespace ChartViews {

void RegisterViews()
{
    CChartWindows::Install();
    ChartDocuments::Register();
}

} // namespace ChartViews

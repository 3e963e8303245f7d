#include "views/charts/RegisterViews.h"

#include "views/charts/ChartWindows.h"

namespace ChartViews {

void RegisterViews()
{
    CChartWindows::Install();
}

} // namespace ChartViews

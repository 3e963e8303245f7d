#pragma once

// The chart windows: the chart options windows with their commands and the
// opener of chart option files.
namespace ChartViews {
void RegisterViews();
}

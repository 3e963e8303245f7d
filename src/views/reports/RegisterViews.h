#pragma once

namespace ReportViews {
// The report options windows, the Reports menu and the opening of report
// option files (.tro).
void RegisterViews();
} // namespace ReportViews

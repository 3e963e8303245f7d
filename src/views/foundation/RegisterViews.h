// The foundation's windows as the main window knows them: the status bar's
// language indicators, the menu of interface languages, and the date and
// name tools of the Tools menu.
#pragma once

namespace FoundationViews {

// Registers the tools with the main window; once at start-up, after the
// main window is made.
void RegisterViews();

} // namespace FoundationViews

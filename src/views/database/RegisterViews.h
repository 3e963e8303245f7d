// The database's windows as the main window knows them: the database
// browser, the frame around it with its properties pane, and the command
// that gives its tree the starting width again.
#pragma once

namespace DatabaseViews {

// Registers the factories with the main window; once at start-up, after the
// main window is made and before the first window opens.
void RegisterViews();

} // namespace DatabaseViews

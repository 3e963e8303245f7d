// The database's windows as the main window knows them: the window of each
// open database, the start-up dialog, the database browser, the frame around it with its properties pane, the command that
// gives its tree the starting width again, the database setup and the
// database tools of the Tools menu.
#pragma once

namespace DatabaseViews {

// Registers the factories with the main window; once at start-up, after the
// main window is made and before the first window opens.
void RegisterViews();

} // namespace DatabaseViews

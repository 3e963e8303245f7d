// The query and search windows as the program knows them: the query window
// opens by its view kind, the find settings open the records whose notes
// hold a match, and find, replace and the data checks are commands of the
// main window.
#pragma once

namespace QueryViews {

// Registers the windows; once at start-up.
void RegisterViews();

} // namespace QueryViews

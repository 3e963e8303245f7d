// The query and search windows as the program knows them: the query window
// opens by its view kind, and the find settings open the records whose
// notes hold a match.
#pragma once

namespace QueryViews {

// Registers the windows; once at start-up.
void RegisterViews();

} // namespace QueryViews

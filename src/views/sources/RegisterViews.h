// The windows of sources and citations as the program knows them: the
// citation view opens by its view kind from the browser, the record links
// and the record views' cite command.
#pragma once

namespace SourceViews {

// Registers the windows; once at start-up.
void RegisterViews();

} // namespace SourceViews

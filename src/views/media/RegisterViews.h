// The media windows as the program knows them: the media view opens by its
// view kind from the browser, the strips and the record links.
#pragma once

namespace MediaViews {

// Registers the windows; once at start-up.
void RegisterViews();

} // namespace MediaViews

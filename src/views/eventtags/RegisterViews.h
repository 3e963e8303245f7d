// The event tag windows as the program knows them: the event tag view opens
// by its view kind from the browser and the record links.
#pragma once

namespace EventTagViews {

// Registers the windows; once at start-up.
void RegisterViews();

} // namespace EventTagViews

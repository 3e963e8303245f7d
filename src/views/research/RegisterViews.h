// The research windows as the program knows them: the correspondence,
// project, research and researcher views open by their view kinds from the
// browser, the record links and the navigation history.
#pragma once

namespace ResearchViews {

// Registers the windows; once at start-up.
void RegisterViews();

} // namespace ResearchViews

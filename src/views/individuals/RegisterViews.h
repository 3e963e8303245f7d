// The individuals' windows as the program knows them: the individual
// picker answers the core's questions about people (a typed name that fits
// several, the relationship window's choice), and the individual view is
// what the frame opens for view kind 0.
#pragma once

namespace IndividualViews {

// Installs the picker service and the view's factory; once at start-up.
void RegisterViews();

} // namespace IndividualViews

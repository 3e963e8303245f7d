// The individuals' windows as the program knows them: the individual
// picker answers the core's questions about people (a typed name that fits
// several, the relationship window's choice).
#pragma once

namespace IndividualViews {

// Installs the picker service; once at start-up.
void RegisterViews();

} // namespace IndividualViews

// Registers the GEDCOM windows with the frame.
#pragma once

namespace GedcomViews {

void RegisterViews();

} // namespace GedcomViews

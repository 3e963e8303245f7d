// Offers the spell-check dialog to every rich edit of the program.
#pragma once

namespace PrefsViews {

void RegisterViews();

} // namespace PrefsViews

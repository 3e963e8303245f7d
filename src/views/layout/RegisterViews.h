// Registers the page-layout windows' services with the program.
#pragma once

namespace LayoutViews {

void RegisterViews();

} // namespace LayoutViews

// Registers the windows of places with the frame.
#pragma once

namespace PlaceViews {

void RegisterViews();

} // namespace PlaceViews

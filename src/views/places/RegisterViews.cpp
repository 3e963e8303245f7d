/*
 * Passes the call on to CPlacesView, the one view registered here.
 */
#include "views/places/RegisterViews.h"

#include "views/places/PlacesView.h"

namespace PlaceViews {

void RegisterViews()
{
    CPlacesView::RegisterView();
}

} // namespace PlaceViews

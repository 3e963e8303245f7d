/*
 * Passes the start-up registration of the media windows on to CMediaView.
 */
#include "views/media/RegisterViews.h"

#include "views/media/MediaView.h"

namespace MediaViews {

void RegisterViews()
{
    CMediaView::RegisterView();
}

} // namespace MediaViews

/*
 * Passes the start-up registration on to the event tag view.
 */
#include "views/eventtags/RegisterViews.h"

#include "views/eventtags/EvtTagsView.h"

namespace EventTagViews {

void RegisterViews()
{
    CEvtTagsView::RegisterView();
}

} // namespace EventTagViews

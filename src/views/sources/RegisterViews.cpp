#include "views/sources/RegisterViews.h"

#include "views/sources/CitationsView.h"

namespace SourceViews {

void RegisterViews()
{
    CCitationsView::RegisterView();
}

} // namespace SourceViews

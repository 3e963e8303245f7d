#include "views/queries/RegisterViews.h"

#include "views/queries/FindHitOpener.h"
#include "views/queries/QueryTools.h"
#include "views/queries/QueryView.h"

namespace QueryViews {

void RegisterViews()
{
    CQueryView::RegisterView();
    CFindHitOpener::Install();
    // Find, replace and the data checks of the Tools menu.
    CQueryTools::Install();
}

} // namespace QueryViews

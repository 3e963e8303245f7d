#include "views/queries/RegisterViews.h"

#include "views/queries/FindHitOpener.h"
#include "views/queries/QueryView.h"

namespace QueryViews {

void RegisterViews()
{
    CQueryView::RegisterView();
    CFindHitOpener::Install();
}

} // namespace QueryViews

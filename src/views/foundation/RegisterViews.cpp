#include "views/foundation/RegisterViews.h"

#include "views/foundation/FoundationTools.h"

namespace FoundationViews {

void RegisterViews()
{
    CFoundationTools::Install();
}

} // namespace FoundationViews

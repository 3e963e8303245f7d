#include "views/individuals/RegisterViews.h"

#include "views/individuals/IndividualPickService.h"
#include "views/individuals/IndividualsView.h"

#include <memory>

namespace IndividualViews {

void RegisterViews()
{
    InstallIndividualPicker(std::make_unique<CIndividualPickService>());
    CIndividualsView::RegisterView();
}

} // namespace IndividualViews

#include "views/individuals/RegisterViews.h"

#include "views/individuals/IndividualPickService.h"

#include <memory>

namespace IndividualViews {

void RegisterViews()
{
    InstallIndividualPicker(std::make_unique<CIndividualPickService>());
}

} // namespace IndividualViews

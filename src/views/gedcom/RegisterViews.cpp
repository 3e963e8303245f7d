#include "views/gedcom/RegisterViews.h"

#include "views/gedcom/ImportView.h"

namespace GedcomViews {

void RegisterViews()
{
    CImportView::RegisterView();
}

} // namespace GedcomViews

#include "views/gedcom/RegisterViews.h"

#include "views/gedcom/GedcomWindows.h"
#include "views/gedcom/ImportView.h"

namespace GedcomViews {

void RegisterViews()
{
    CImportView::RegisterView();
    // The import and export commands and windows, and GEDCOM files opened
    // from anywhere.
    CGedcomWindows::Install();
}

} // namespace GedcomViews

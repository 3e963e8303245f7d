/*
 * Puts the picker for the research record kinds in place and then has the correspondence, project,
 * research and researcher views register themselves, all in one call.
 */
#include "views/research/RegisterViews.h"

#include "views/research/CorrespondenceView.h"
#include "views/research/ProjectView.h"
#include "views/research/ResearchRecordPicker.h"
#include "views/research/ResearchView.h"
#include "views/research/ResearchersView.h"

namespace ResearchViews {

void RegisterViews()
{
    InstallResearchRecordPicker();
    CCorrespondenceView::RegisterView();
    CProjectView::RegisterView();
    CResearchView::RegisterView();
    CResearchersView::RegisterView();
}

} // namespace ResearchViews

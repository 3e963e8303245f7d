/*
 * Configures the shared notes tab for an individual's general and research notes; a free function
 * builds the setup because the CNotesTab constructor needs it complete before the page's own part
 * of the object exists.
 */
#include "views/individuals/IndNotesPage.h"

#include "views/individuals/IndividualsView.h"

namespace {

CNotesTab::Setup IndividualNotesSetup()
{
    CNotesTab::Setup setup;
    setup.templateId = 1511;
    setup.captionId = 43000;
    setup.generalCaptionId = 48614;
    setup.researchCaptionId = 48615;
    setup.owner = QStringLiteral("I");
    setup.generalField = 1;
    setup.researchField = 2;
    setup.noteTypes = QStringLiteral("GR");
    setup.editFlags = 13;
    setup.splitAbove = true;
    setup.clearPromptId = 43003;
    setup.clearGeneralPromptId = 43001;
    setup.clearResearchPromptId = 43002;
    setup.clearAsksYesNo = true;
    setup.keepsNotesOfNewRecord = true;
    return setup;
}

} // namespace

CIndNotesPage::CIndNotesPage(CIndividualsView* view)
    : CNotesTab(*view, IndividualNotesSetup())
{
}

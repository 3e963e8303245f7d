/*
 * Configures the shared notes tab for places: a local function fills the setup with ids, owner
 * letter and field numbers, and the constructor only passes it to the base.
 */
#include "views/places/PlacesNotesPage.h"

#include "views/places/PlacesView.h"

namespace {

CNotesTab::Setup PlacesNotesSetup()
{
    CNotesTab::Setup setup;
    setup.templateId = 1628;
    setup.captionId = 42821;
    setup.generalCaptionId = 42819;
    setup.researchCaptionId = 42820;
    setup.owner = QStringLiteral("P");
    setup.generalField = 37;
    setup.researchField = 38;
    setup.noteTypes = QStringLiteral("GR");
    setup.editFlags = 13;
    return setup;
}

} // namespace

CPlacesNotesPage::CPlacesNotesPage(CPlacesView* view)
    : CNotesTab(*view, PlacesNotesSetup())
{
}

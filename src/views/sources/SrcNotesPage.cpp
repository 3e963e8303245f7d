/*
 * Fills a setup for the shared notes tab and hands it to the base constructor, which is all this
 * page does itself. Both notes name the source record type as their field.
 */
#include "views/sources/SrcNotesPage.h"

#include "model/RecordTypes.h"
#include "views/sources/SourcesView.h"

namespace {

CNotesTab::Setup SourceNotesSetup()
{
    CNotesTab::Setup setup;
    setup.templateId = 1634;
    setup.captionId = 43217;
    setup.generalCaptionId = 43233;
    setup.researchCaptionId = 1648;
    setup.owner = QStringLiteral("S");
    setup.generalField = kTypeSource;
    setup.researchField = kTypeSource;
    setup.noteTypes = QStringLiteral("ECGR");
    setup.editFlags = 0x409;
    setup.sideBySide = true;
    setup.clearPromptId = 2372;
    setup.writtenWithRecord = true;
    return setup;
}

} // namespace

CSrcNotesPage::CSrcNotesPage(CSourcesView* view)
    : CNotesTab(*view, SourceNotesSetup())
{
}

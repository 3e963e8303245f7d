#include "gedcom/export/GEDCOMExportDatabase.h"

#include "database/DatabaseTransfer.h"
#include "database/ExportOptionsDoc.h"
#include "database/TamrixDoc.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "platform/AppServices.h"

void FillTransferOptions(const CGEDCOMExportOptionsDoc& options, CExportOptionsDoc& transfer)
{
    transfer.m_Lineage = options.GetSelection();
    transfer.m_bAlternateNames = options.m_bAlternateNames != 0;
    transfer.m_bIdentifiers = options.m_bIdentifiers != 0;
    transfer.m_bEvents = options.m_nEvents > 0;
    transfer.m_nEventFilter = options.m_nEvents;
    transfer.m_bFlags = options.m_bIndividualFlags != 0;
    transfer.m_bAllParentLinks = options.m_bAllParentLinks != 0;
    transfer.m_bGeneralNotes = options.m_bGeneralNotes != 0;
    transfer.m_bResearchNotes = options.m_bResearchNotes != 0;
    transfer.m_bPrivateText = options.m_bPrivateText != 0;
    transfer.m_bPlaces = options.m_bPlaces != 0;
    transfer.m_bCitations = options.m_bCitations != 0;
    transfer.m_bSources = options.m_bSources != 0;
    transfer.m_bOnlyCitedSources = options.m_bReferencedSourcesOnly != 0;
    transfer.m_bResearchers = options.m_bResearchers != 0;
    transfer.m_bMedia = options.m_bMedia != 0;
    transfer.m_bCorrespondence = options.m_bCorrespondence != 0;
    transfer.m_bResearch = options.m_bResearch != 0;
    transfer.m_bProjectObjectives = options.m_bProjects != 0;
    transfer.m_bLists = options.m_bLists != 0;
    transfer.m_bSourceTemplates = options.m_bSourceTemplates != 0;
    transfer.m_bEventTags = options.m_bEventTemplates != 0;
    transfer.m_bFlagNames = options.m_bIndividualFlagDefinitions != 0;
    transfer.m_bPlaceFlagNames = options.m_bPlaceFlagDefinitions != 0;
    transfer.m_bMediaFlagNames = options.m_bMediaFlagDefinitions != 0;
    transfer.m_bIdentifierTypes = options.m_bIdentifierTypes != 0;
    transfer.m_nContactsMode = options.m_nAddresses;
    transfer.m_nLivingMode = options.m_nLiving;
    transfer.m_nLanguage = options.m_nLanguage;
}

bool ExportToNewDatabase(CGEDCOMExportOptionsDoc& options, CTamrixDoc& source, const QString& path)
{
    CTamrixDoc* const active = AppServices::activeDatabase();
    CTamrixDoc target;
    // Without the initial database file the built-in empty one serves.
    if (!options.m_bUseTemplateFile)
        target.SetTemplateFile(QString());
    bool done = target.OnNewDocument(path);
    if (done) {
        CExportOptionsDoc transfer;
        FillTransferOptions(options, transfer);
        done = CDatabaseTransfer(target).ExportToDatabase(&transfer, &source);
    }
    if (target.GetDatabase())
        target.OnCloseDocument();
    AppServices::setActiveDatabase(active);
    return done;
}

/*
 * Takes a chosen source through opening and analysis, and holds its results and the user's choices
 * for the load that follows. OpenSource drops what an earlier opening left, resets the state and
 * sends the path to the GEDCOM analysis or, for a family database, to OpenSourceDatabase; both
 * routes report through the same counts and texts. ImportFromSourceDatabase merges a database
 * source, with the choices translated by FillTransferOptions, and leaves it open until
 * ReleaseSourceDatabase. The source documents are owned here; the previous database is only
 * pointed at, so it is looked up among the open ones before use.
 */
#include "gedcom/import/GEDCOMImportOptionsDoc.h"

#include "database/DatabaseTransfer.h"
#include "database/ImportOptionsDoc.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "platform/FilePaths.h"
#include "platform/FormatText.h"
#include "gedcom/import/ImportLog.h"
#include "platform/AppServices.h"
#include "platform/ProgramLog.h"

CGEDCOMImportOptionsDoc::CGEDCOMImportOptionsDoc()
{
    SetDefaults();
}

// Defined here because the header only forward declares the owned document classes, and unique_ptr
// needs the complete types to delete them.
CGEDCOMImportOptionsDoc::~CGEDCOMImportOptionsDoc()
{
    // A source database that was opened but never merged goes with the
    // document; the active database stays what it is.
    ReleaseSourceDatabase();
}

// Runs at construction and again in each OpenSource, so choices made before an opening are lost,
// m_bTargetRemovedOnFailure among them; set them afterwards. The kind alone survives.
void CGEDCOMImportOptionsDoc::SetDefaults()
{
    m_bNewDatabase = 1;
    m_bTargetRemovedOnFailure = false;
    m_bSourceIsGEDCOM = 1;
    m_strSourcePath.clear();
    m_nCounts.fill(0);
    m_nLines = 0;
    // A text left out of this list would carry over from the previous source. Clearing
    // m_strStatistics also makes AnalysisCancelled false again, since that looks for a leading
    // "**".
    for (QString* text : {&m_strSourceProgram, &m_strSourceVersion, &m_strSourceName, &m_strCorporation,
             &m_strCorporationAddress, &m_strSourceData, &m_strDestination, &m_strDate, &m_strFileText, &m_strCopr,
             &m_strGEDCOMText, &m_strHeaderNote, &m_strSubmitterAddress, &m_strStatistics, &m_strProgramText,
             &m_strSubmitterText})
        text->clear();
    m_nCharSet = 0;
    for (int* on : {&m_bIndividuals, &m_bPlaces, &m_bEventTemplates, &m_bSourceTemplates, &m_bIdentifierTypes,
             &m_bIndividualFlags, &m_bPlaceFlags, &m_bMediaFlags, &m_bMedia, &m_bProjects, &m_bEvents, &m_bSources,
             &m_bCitations, &m_bCorrespondence, &m_bResearch, &m_bRecordFlags, &m_bLists, &m_bNotes,
             &m_bUnrecognisedTagsOnce, &m_bProblemsOnce})
        *on = 1;
    m_bKeepRecordNumbers = 0;
    m_bNoteLineBreaks = 0;
    m_bParseNames = 0;
    m_nEventTemplateMode = 2;
    m_nSourceTemplateMode = 2;
    // Has to come last, as it overrides values set above: for kind 13, m_bIndividuals goes from 1
    // back to 0 and both template modes from 2 to 1.
    if (m_nKind == kKindSetupData)
        SetKind(kKindSetupData);
}

// Passing kKindNormal does not undo an earlier kind: after 13, a call with 10 leaves 13 in place
// and applies its preset again.
void CGEDCOMImportOptionsDoc::SetKind(int kind)
{
    if (kind != kKindNormal)
        m_nKind = kind;
    if (m_nKind != kKindSetupData)
        return;
    // Between them the two lists assign every import switch, so nothing the user chose earlier
    // shows through the preset. A new switch belongs in one of them as well as in SetDefaults.
    for (int* off : {&m_bIndividuals, &m_bMedia, &m_bProjects, &m_bEvents, &m_bSources, &m_bCitations,
             &m_bCorrespondence, &m_bResearch, &m_bRecordFlags, &m_bLists, &m_bIdentifierTypes, &m_bKeepRecordNumbers,
             &m_bNoteLineBreaks, &m_bParseNames})
        *off = 0;
    for (int* on : {&m_bPlaces, &m_bEventTemplates, &m_bSourceTemplates, &m_bIndividualFlags, &m_bPlaceFlags,
             &m_bMediaFlags, &m_bNotes, &m_bUnrecognisedTagsOnce, &m_bProblemsOnce})
        *on = 1;
    m_nEventTemplateMode = 1;
    m_nSourceTemplateMode = 1;
}

void CGEDCOMImportOptionsDoc::ReleaseGEDCOMDoc()
{
    m_pGEDCOMDoc.reset();
}

// Does nothing without a source, so it may be called repeatedly. Whether the source is active must
// be found out before the reset, while its pointer can still be compared. The previous database
// may have been closed in the meantime, hence the search among the open ones.
void CGEDCOMImportOptionsDoc::ReleaseSourceDatabase()
{
    if (!m_pSourceDatabase)
        return;
    // Closing the source clears the active database when it was the source:
    // the database the source was to go into is active again then.
    const bool sourceActive = AppServices::activeDatabase() == m_pSourceDatabase.get();
    m_pSourceDatabase.reset();
    if (sourceActive && m_pPreviousDatabase && AppServices::openDatabases().contains(m_pPreviousDatabase))
        AppServices::setActiveDatabase(m_pPreviousDatabase);
    m_pPreviousDatabase = nullptr;
}

// The switches are ints here and bools in the transfer, so any nonzero value counts as on. The
// duplicate mode follows m_nEventTemplateMode: the preset 1 gives kDuplicateReplace, the default 2
// gives kDuplicateMerge.
void CGEDCOMImportOptionsDoc::FillTransferOptions(CImportOptionsDoc& transfer) const
{
    transfer.m_bIndividuals = m_bIndividuals != 0;
    transfer.m_bPlaces = m_bPlaces != 0;
    transfer.m_bEventTags = m_bEventTemplates != 0;
    transfer.m_bSourceTemplates = m_bSourceTemplates != 0;
    transfer.m_bIdentifierTypes = m_bIdentifierTypes != 0;
    transfer.m_bFlagNames = m_bIndividualFlags != 0;
    transfer.m_bPlaceFlagNames = m_bPlaceFlags != 0;
    transfer.m_bMediaFlagNames = m_bMediaFlags != 0;
    transfer.m_bMedia = m_bMedia != 0;
    transfer.m_bProjectObjectives = m_bProjects != 0;
    transfer.m_bEvents = m_bEvents != 0;
    transfer.m_bSources = m_bSources != 0;
    transfer.m_bCitations = m_bCitations != 0;
    transfer.m_bCorrespondence = m_bCorrespondence != 0;
    transfer.m_bResearch = m_bResearch != 0;
    transfer.m_bFlagAssignments = m_bRecordFlags != 0;
    transfer.m_bLists = m_bLists != 0;
    transfer.m_bKeepIds = m_bKeepRecordNumbers != 0;
    // The transfer replaces or merges templates; it has no mode that leaves
    // the existing ones alone, and merging (filling only what is empty) is
    // the nearest to it.
    transfer.m_nTemplateDuplicateMode = m_nEventTemplateMode == 1 ? CImportOptionsDoc::kDuplicateReplace
                                                                  : CImportOptionsDoc::kDuplicateMerge;
}

bool CGEDCOMImportOptionsDoc::ImportFromSourceDatabase(bool silent)
{
    // The membership test precedes the dereference below, because the user may have closed the
    // target since the source was opened.
    if (!m_pSourceDatabase || !m_pPreviousDatabase || !AppServices::openDatabases().contains(m_pPreviousDatabase))
        return false;
    CImportOptionsDoc transfer;
    FillTransferOptions(transfer);
    CTamrixDoc& target = *m_pPreviousDatabase;
    const bool merged = target.Transfer().ImportFromDatabase(&transfer, m_pSourceDatabase.get(), silent);
    // The transfer's log is written and the target made active whether or not the merge succeeded.
    WriteImportLog(transfer.m_strLog);
    AppServices::setActiveDatabase(&target);
    return merged;
}

// Expects the state fresh from SetDefaults and a non-null active database, which becomes the
// target of a later merge.
GedcomOpenResult CGEDCOMImportOptionsDoc::OpenSourceDatabase(const QString& path, CTamrixDoc* active)
{
    m_bSourceIsGEDCOM = 0;
    m_pPreviousDatabase = active;
    m_pSourceDatabase = std::make_unique<CTamrixDoc>();
    const bool opened = m_pSourceDatabase->OnOpenDocument(path);
    // The source is read, never worked in: the database the user works in
    // stays the active one.
    AppServices::setActiveDatabase(active);
    if (!opened) {
        // The active database was already set back above, so closing the failed source cannot
        // leave the program without one.
        m_pSourceDatabase.reset();
        m_pPreviousDatabase = nullptr;
        OpenLogFile(QString(), QString());
        return GedcomOpenResult::Failed;
    }
    CImportOptionsDoc described;
    CDatabaseTransfer::DescribeForImport(*m_pSourceDatabase, &described);
    const std::pair<GedcomCount, int> counts[] = {{kCountIndividuals, described.m_nIndividuals},
        {kCountEvents, described.m_nEvents}, {kCountFamilies, described.m_nFamilies},
        {kCountSources, described.m_nSources}, {kCountSubmitters, described.m_nResearchers},
        {kCountMedia, described.m_nMedia}, {kCountPlaces, described.m_nPlaces},
        {kCountCitations, described.m_nCitations}, {kCountNotes, described.m_nNotes},
        {kCountCorrespondence, described.m_nCorrespondence}, {kCountResearch, described.m_nResearch},
        {kCountProjects, described.m_nProjectObjectives}, {kCountLists, described.m_nLists},
        {kCountEventTemplates, described.m_nEventTags}, {kCountSourceTemplates, described.m_nSourceTemplates},
        {kCountIndividualFlags, described.m_nIndividualFlags}, {kCountMediaFlags, described.m_nMediaFlags},
        {kCountPlaceFlags, described.m_nPlaceFlags}};
    // Slots without an entry in the table, such as kCountNames and kCountRepositories, keep the 0
    // that SetDefaults gave them.
    for (const auto& [slot, count] : counts)
        m_nCounts[size_t(slot)] = count;
    m_strStatistics = described.m_strSummary;
    m_strProgramText = described.m_strProduct;
    m_strSubmitterText = described.m_strResearcher;
    m_strFileText = described.m_strHeader;
    m_strDate = described.m_strFileTime;
    WriteImportLog(m_strStatistics);
    return GedcomOpenResult::Analysed;
}

GedcomOpenResult CGEDCOMImportOptionsDoc::OpenSource(const QString& path)
{
    // A document of an earlier opening whose load never ran goes now.
    ReleaseGEDCOMDoc();
    ReleaseSourceDatabase();
    SetDefaults();
    // Set after SetDefaults, which empties both texts. The path stands in as the file text until
    // the source supplies its own, as the database route does with its header.
    m_strSourcePath = path;
    m_strFileText = path;
    if (!OpenLogFile(GetFileBaseName(path), ResString(kMsgImportLogTitle)))
        return GedcomOpenResult::Failed;
    WriteImportLog(FormatText(ResString(kMsgImportOf), path) + QStringLiteral("\n"));
    CTamrixDoc* active = AppServices::activeDatabase();
    const QString extension = GetFileExtension(path).toLower();
    // The extension was lowered, so "Family.TDB" matches too. With no active database there is
    // nothing to merge into, and the same file goes to the GEDCOM analysis instead.
    if (active && (extension == QLatin1String("tdb") || extension == QLatin1String("mdb")))
        return OpenSourceDatabase(path, active);
    m_bSourceIsGEDCOM = 1;
    m_pGEDCOMDoc = std::make_unique<CGEDCOMDoc>();
    switch (m_pGEDCOMDoc->AnalyzeGEDCOM(*this)) {
    case GedcomAnalysis::Done:
        return GedcomOpenResult::Analysed;
    // Unlike a failure, a cancel keeps the GEDCOM document, so the partial lists and statistics
    // can still be shown until it is released.
    case GedcomAnalysis::Cancelled:
        WriteImportLog(ResString(kMsgAnalysisCancelled));
        return GedcomOpenResult::Cancelled;
    case GedcomAnalysis::Failed:
        break;
    }
    m_pGEDCOMDoc.reset();
    OpenLogFile(QString(), QString());
    return GedcomOpenResult::Failed;
}

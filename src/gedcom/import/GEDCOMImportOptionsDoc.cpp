#include "gedcom/import/GEDCOMImportOptionsDoc.h"

#include "foundation/StringLoader.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "platform/FilePaths.h"
#include "platform/FormatText.h"
#include "gedcom/import/ImportLog.h"
#include "platform/ProgramLog.h"

CGEDCOMImportOptionsDoc::CGEDCOMImportOptionsDoc()
{
    SetDefaults();
}

CGEDCOMImportOptionsDoc::~CGEDCOMImportOptionsDoc() = default;

void CGEDCOMImportOptionsDoc::SetDefaults()
{
    m_bNewDatabase = 1;
    m_bSourceIsGEDCOM = 1;
    m_strSourcePath.clear();
    m_nCounts.fill(0);
    m_nLines = 0;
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
    if (m_nKind == kKindSetupData)
        SetKind(kKindSetupData);
}

void CGEDCOMImportOptionsDoc::SetKind(int kind)
{
    if (kind != kKindNormal)
        m_nKind = kind;
    if (m_nKind != kKindSetupData)
        return;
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

GedcomOpenResult CGEDCOMImportOptionsDoc::OpenSource(const QString& path)
{
    // A document of an earlier opening whose load never ran goes now.
    ReleaseGEDCOMDoc();
    SetDefaults();
    m_strSourcePath = path;
    m_strFileText = path;
    if (!OpenLogFile(GetFileBaseName(path), ResString(kMsgImportLogTitle)))
        return GedcomOpenResult::Failed;
    WriteImportLog(FormatText(ResString(kMsgImportOf), path) + QStringLiteral("\n"));
    m_bSourceIsGEDCOM = 1;
    m_pGEDCOMDoc = std::make_unique<CGEDCOMDoc>();
    switch (m_pGEDCOMDoc->AnalyzeGEDCOM(*this)) {
    case GedcomAnalysis::Done:
        return GedcomOpenResult::Analysed;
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

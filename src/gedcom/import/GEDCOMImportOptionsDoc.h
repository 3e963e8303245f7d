// One GEDCOM import from the moment its file is chosen to the end of the
// load: the source, what the analysis found in it (counts, header texts,
// character set) and what the user chose to import and how.
//
// Guarantees:
//   - SetDefaults gives every switch its default and empties every result;
//     it never deletes the GEDCOM document it drops (its owner does).
//   - The counts and header texts are those of the last analysed file, or
//     of the last opened family database.
//   - A family database is the source only while another database is active
//     (which receives its records); it is opened as a document of its own
//     and the active database stays the active one.
#pragma once

#include <QString>

#include <array>
#include <memory>

class CGEDCOMDoc;
class CImportOptionsDoc;
class CTamrixDoc;

// Positions in CGEDCOMImportOptionsDoc::m_nCounts.
enum GedcomCount : int {
    kCountIndividuals,
    kCountNames,     // names with a key of their own
    kCountEvents,    // events with a key of their own
    kCountFamilies,
    kCountSources,
    kCountSubmitters,
    kCountMedia,
    kCountRepositories,
    kCountPlaces,
    kCountPlaceNames,
    kCountCitations,
    kCountNotes,
    kCountCorrespondence,
    kCountResearch,
    kCountProjects,
    kCountLists,
    kCountEventTemplates,
    kCountSourceTemplates,
    kCountIdentTypes,
    kCountIndividualFlags,
    kCountMediaFlags,
    kCountPlaceFlags,
    kCountKinds,
};

// What an open of a source gives.
enum class GedcomOpenResult { Failed, Cancelled, Analysed };

class CGEDCOMImportOptionsDoc
{
public:
    enum : int { kKindNormal = 10, kKindSetupData = 13 };

    CGEDCOMImportOptionsDoc();
    ~CGEDCOMImportOptionsDoc();
    CGEDCOMImportOptionsDoc(const CGEDCOMImportOptionsDoc&) = delete;
    CGEDCOMImportOptionsDoc& operator=(const CGEDCOMImportOptionsDoc&) = delete;

    void SetDefaults();
    // A kind other than 10 is kept; kind 13 presets the set-up data choice.
    void SetKind(int kind);
    int GetKind() const { return m_nKind; }

    // The import entry: opens the import log under the file's name, makes the
    // GEDCOM document and runs the analysis. Failed: nothing stays open (the
    // analysis or the database said why); Cancelled: the document stays, with
    // the statistics saying so, and no load may start from it. A file named
    // .tdb or .mdb while a database is active is a family database instead:
    // it is opened and its records counted (Analysed).
    GedcomOpenResult OpenSource(const QString& path);

    // The GEDCOM document of the last analysed file (null when none).
    CGEDCOMDoc* GetGEDCOMDoc() const { return m_pGEDCOMDoc.get(); }
    // Drops the GEDCOM document (after a load, or when the view closes).
    void ReleaseGEDCOMDoc();
    // The family database of a database source and the database that was
    // active when it was opened (the one the transfer fills); null for a
    // GEDCOM source.
    CTamrixDoc* GetSourceDatabase() const { return m_pSourceDatabase.get(); }
    CTamrixDoc* GetPreviousDatabase() const { return m_pPreviousDatabase; }
    // Closes the source database (after the transfer, or when the view closes).
    void ReleaseSourceDatabase();
    // The choices of this document as the database transfer takes them.
    void FillTransferOptions(CImportOptionsDoc& transfer) const;
    // Merges the source database into the previous one, which becomes the
    // active database; false when it failed or was cancelled (it said so
    // unless silent) or there is nothing to merge.
    bool ImportFromSourceDatabase(bool silent);
    // Whether the analysis of the last file was cancelled.
    bool AnalysisCancelled() const { return m_strStatistics.startsWith(QLatin1String("**")); }

    int m_nKind = kKindNormal;
    int m_bNewDatabase = 1;
    // The target is a file made for this import, which the caller removes
    // when the import fails or is cancelled: it is loaded without its crash
    // journal. Never kept nor read from a file; set only by that caller.
    bool m_bTargetRemovedOnFailure = false;
    int m_bSourceIsGEDCOM = 1;
    QString m_strSourcePath;
    std::array<int, kCountKinds> m_nCounts{};
    int m_nLines = 0; // lines the analysis read
    QString m_strSourceProgram;
    QString m_strSourceVersion;
    QString m_strSourceName;
    QString m_strCorporation;
    QString m_strCorporationAddress;
    QString m_strSourceData;
    QString m_strDestination;
    QString m_strDate;
    QString m_strFileText;
    QString m_strCopr;
    QString m_strGEDCOMText;
    QString m_strHeaderNote;
    QString m_strSubmitterAddress;
    int m_nCharSet = 0;
    QString m_strStatistics;
    QString m_strProgramText;
    QString m_strSubmitterText;
    int m_bIndividuals = 1;
    int m_bPlaces = 1;
    int m_bEventTemplates = 1;
    int m_bSourceTemplates = 1;
    int m_bIdentifierTypes = 1;
    int m_bIndividualFlags = 1;
    int m_bPlaceFlags = 1;
    int m_bMediaFlags = 1;
    int m_bMedia = 1;
    int m_bProjects = 1;
    int m_bEvents = 1;
    int m_bSources = 1;
    int m_bCitations = 1;
    int m_bCorrespondence = 1;
    int m_bResearch = 1;
    int m_bRecordFlags = 1;
    int m_bLists = 1;
    int m_bNotes = 1;
    int m_bKeepRecordNumbers = 0;
    int m_bNoteLineBreaks = 0;
    int m_bUnrecognisedTagsOnce = 1;
    int m_bProblemsOnce = 1;
    int m_bParseNames = 0;
    int m_nEventTemplateMode = 2;
    int m_nSourceTemplateMode = 2;

private:
    GedcomOpenResult OpenSourceDatabase(const QString& path, CTamrixDoc* active);

    std::unique_ptr<CGEDCOMDoc> m_pGEDCOMDoc;
    std::unique_ptr<CTamrixDoc> m_pSourceDatabase;
    CTamrixDoc* m_pPreviousDatabase = nullptr;
};

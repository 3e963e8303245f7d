#pragma once

#include <QString>

// What an import of another database brings into the open one, and what the
// import view shows of the other database before it starts. The import view
// owns it; CTamrixDoc::DescribeForImport fills the description part.
//
// Guarantees:
// - The defaults import every table, give the imported rows new ids and
//   merge lookup tables into the rows that exist already.
class CImportOptionsDoc
{
public:
    // Duplicate modes of lookup tables.
    enum : int { kDuplicateReplace = 1, kDuplicateMerge = 2 };

    // What to import.
    bool m_bIndividuals = true; // with families, links, contacts and individual flags
    bool m_bPlaces = true;
    bool m_bEventTags = true;
    bool m_bSourceTemplates = true;
    bool m_bIdentifierTypes = true;
    bool m_bFlagNames = true;
    bool m_bPlaceFlagNames = true;
    bool m_bMediaFlagNames = true;
    bool m_bMedia = true;
    bool m_bProjectObjectives = true;
    bool m_bEvents = true;
    bool m_bSources = true;
    bool m_bCitations = true;
    bool m_bCorrespondence = true;
    bool m_bResearch = true;
    bool m_bFlagAssignments = true;
    bool m_bLists = true;
    bool m_bKeepIds = false; // an id free in this database is kept
    int m_nDuplicateMode = kDuplicateMerge;
    int m_nTemplateDuplicateMode = kDuplicateMerge;
    int m_nLanguage = 0; // 0 or less: every language

    // The description of the other database (DescribeForImport).
    int m_nIndividuals = 0;
    int m_nEvents = 0;
    int m_nFamilies = 0;
    int m_nSources = 0;
    int m_nResearchers = 0;
    int m_nMedia = 0;
    int m_nPlaces = 0;
    int m_nCitations = 0;
    int m_nNotes = 0;
    int m_nCorrespondence = 0;
    int m_nResearch = 0;
    int m_nProjectObjectives = 0;
    int m_nLists = 0;
    int m_nEventTags = 0;
    int m_nSourceTemplates = 0;
    int m_nIndividualFlags = 0;
    int m_nMediaFlags = 0;
    int m_nPlaceFlags = 0;
    int m_nErrors = 0;        // emptied by the description; the import view's own
    QString m_strSummary;     // "%10d %s\r\n" per table
    int m_nResearcherId = 0;
    QString m_strSourceVersion;
    QString m_strSourceName;
    QString m_strSourceCorp;
    QString m_strCopyright;
    QString m_strDescription;
    QString m_strDataVersion;
    QString m_strProduct;    // version, name and maker of the program that wrote it
    QString m_strResearcher; // the researcher's name or mailing address
    QString m_strHeader;     // path, data version, copyright and description
    QString m_strFileTime;   // the file's modification time, ctime form
    QString m_strLog;        // emptied by the description; the import view's own
};

#pragma once

#include "database/LineageStruct.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CTamrixDoc;
class QIODevice;

// What one export is told: the person selection and the content switches,
// the GEDCOM form, character set, destination program, line width and the
// header texts. Two live as long as the program: kind 11 for the GEDCOM
// export and kind 12 for the export into another family database. Saved as
// an export option file (.txo).
//
// Guarantees:
//   - The selection exists from construction to destruction.
//   - After a load and after SetDestination, m_nDestination is the code of
//     m_strDestination.
//   - A file is read only when its product tag, kind tag and version are
//     the ones written; nothing after a rejected field is read and the
//     options keep their values.
//   - Integers are 32-bit little-endian and strings length-prefixed UTF-16,
//     whatever the machine.
class CGEDCOMExportOptionsDoc
{
public:
    enum : int {
        kKindNew = 10,
        kKindGedcom = 11,
        kKindDatabase = 12,
        kFileVersion = 3600,
        kFileTypeIndex = 46,
    };

    CGEDCOMExportOptionsDoc();
    ~CGEDCOMExportOptionsDoc();
    CGEDCOMExportOptionsDoc(const CGEDCOMExportOptionsDoc&) = delete;
    CGEDCOMExportOptionsDoc& operator=(const CGEDCOMExportOptionsDoc&) = delete;

    void Initialize(int kind);
    void SetContentDefaults();
    void SetDefinitionDefaults();
    void LoadDatabaseDefaults();
    void SetFormatDefaults();
    void UpdateDestinationDefaults();
    static int DestinationCode(const QString& destination);
    // A text with every local file path cut to the file's name: the
    // database's description, which names the file it was imported from,
    // is the default header note, and a header goes to other people.
    static QString WithoutFolders(const QString& text);

    // Writes the option file; the database path written is that of the
    // options, else of their database, else activeDatabasePath.
    bool Write(QIODevice& file, const QString& activeDatabasePath = QString());
    // Reads an option file; false with the message when it is refused.
    bool Read(QIODevice& file, QString* error = nullptr, const QString& path = QString());
    // Opens and reads a file: an empty file reads as nothing.
    bool OpenFile(const QString& path, QString* error = nullptr);
    bool SaveFile(const QString& path, QString* error = nullptr, const QString& activeDatabasePath = QString());
    // Opens an option file for the user: reads it (a refusal is shown), then
    // settles the database the options are for: their own, else the active
    // one, else the file's database path opened by the application. False,
    // with the message shown, when the file is refused or no database is
    // found.
    bool OnOpenDocument(const QString& path);

    CLineageStruct& GetSelection() { return *m_pSelection; }
    const CLineageStruct& GetSelection() const { return *m_pSelection; }

    int m_nKind = kKindNew;
    int m_bApplicationOwned = 0;
    QString m_strOutputPath;
    QString m_strDatabasePath;
    int m_nFormatIndex = 0;
    int m_bRestoreSelection = 1;
    QString m_strHeaderNote;
    int m_nSubmitter = 0;
    QString m_strCopr;
    int m_bAlternateNames = 1;
    int m_bIdentifiers = 1;
    int m_bAttributes = 1;
    int m_bIndividualFlags = 1;
    int m_bAllParentLinks = 1;
    int m_bAlternateEvents = 1;
    int m_nEvents = 1;
    int m_nAddresses = 1;
    int m_bGeneralNotes = 1;
    int m_bResearchNotes = 1;
    int m_nLiving = 1;
    int m_bPlaces = 0;
    int m_bCitations = 1;
    int m_bSources = 1;
    int m_bReferencedSourcesOnly = 1;
    int m_bResearchers = 1;
    int m_bReferencedResearchersOnly = 1;
    int m_bMedia = 1;
    int m_bMediaInline = 1;
    int m_bCorrespondence = 0;
    int m_bResearch = 0;
    int m_bProjects = 0;
    int m_bLists = 0;
    int m_bSourceTemplates = 0;
    int m_bEventTemplates = 0;
    int m_bIndividualFlagDefinitions = 0;
    int m_bPlaceFlagDefinitions = 0;
    int m_bMediaFlagDefinitions = 0;
    int m_bIdentifierTypes = 0;
    int m_nLanguage = 0;
    QString m_strDestination;
    int m_nLineWidth = 70;
    int m_nCharSet = 1;
    int m_bCitationMarkers = 0;
    int m_nForm = 1;
    int m_nSplitMode = 0;
    int m_bPrivateText = 0;
    int m_bExcludedItems = 0;
    int m_bChangeDates = 1;
    int m_bUseTemplateFile = 0;
    CTamrixDoc* m_pDatabase = nullptr;
    int m_nDestination = 0;
    int m_bMarkersChoice = 1;
    int m_bSplitChoice = 1;
    int m_bFormChoice = 1;
    // The version of the file last read or written.
    int m_nFileVersion = 0;
    // The selection as last read from or written to a file (the pages
    // rebuild the members from them) and its list choice.
    QList<int> m_SavedMembers;
    QStringList m_SavedMemberNames;
    int m_nSelectionListChoice = 0;

private:
    std::unique_ptr<CLineageStruct> m_pSelection;
};

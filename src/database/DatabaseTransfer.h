#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class CExportOptionsDoc;
class CImportOptionsDoc;
class CTamrixDoc;
class CTransferRow;
class CTransferTable;

// Moving records between two open family databases. Export writes a person
// selection of the open database (the source) into a new database (the
// target); import merges another database (the source) into the open one
// (the target). Both run one chain of table copiers on the target, each
// translating the keys of its rows through the maps (source id -> target
// id) that the copiers before it filled, so that a row is copied only after
// the rows it names.
//
// Guarantees:
// - A transfer is all or nothing: it runs in one transaction of the target;
//   a cancel or an engine error rolls every row back (a cancelled or failed
//   export also deletes the new file) and the result is false.
// - Nothing copied names a row that was not copied: a key without a
//   translation is cleared, or the row that needs it is left out (child and
//   spouse links of families left out, witnesses and flags of people left
//   out, links to records left out).
// - Values read from the source enter SQL only as bound parameters.
// - Change stamps are copied as stored.
// - Lookup tables (identifier types, flag names, event tags, templates and
//   roles, source templates), places, media, project objectives and lists
//   are matched with what the target holds; other records are always added.
// - Progress with cancel on every copier, one step per row visited.
class CDatabaseTransfer
{
public:
    using IdMap = QHash<qint32, qint32>;

    explicit CDatabaseTransfer(CTamrixDoc& target);
    ~CDatabaseTransfer();
    CDatabaseTransfer(const CDatabaseTransfer&) = delete;
    CDatabaseTransfer& operator=(const CDatabaseTransfer&) = delete;

    bool ExportToDatabase(CExportOptionsDoc* options, CTamrixDoc* source);
    bool ImportFromDatabase(CImportOptionsDoc* options, CTamrixDoc* source, bool silent);
    static void DescribeForImport(CTamrixDoc& source, CImportOptionsDoc* options);
    // Set while an export runs.
    static bool IsTransferRunning();

    // Rows added or matched per table by the last transfer, and the same as
    // "%10d %s\r\n" lines.
    const QMap<QString, int>& Copied() const { return m_Copied; }
    QString Summary() const;

    // The copiers, in the order the drivers run them; each does nothing when
    // its switch is off or the transfer was cancelled.
    void CopyResearchers();
    void ExportIndividuals();
    void ImportIndividuals();
    void FixResearcherIndividuals();
    void ExportFamilies();
    void ImportFamilies();
    void ExportChildLinks();
    void ImportChildLinks();
    void ExportSpouseLinks();
    void ImportSpouseLinks();
    void CopyIndividualFlags();
    void CopyEvents();
    void CopyNames();
    void FixEventNameVariants();
    void CopyNotes();
    // Notes of research and correspondence, once those are copied.
    void CopyLateNotes();
    void CopyIdentifierTypes();
    void CopyFlagNames();
    void CopyPlaceFlagNames();
    void CopyMediaFlagNames();
    void CopyPlaceFlags();
    void CopyMediaFlags();
    void CopySourceTemplates();
    void CopyEventTags();
    void CopyPlaces();
    void CopyContacts();
    // Contact links of events, once the events are copied.
    void CopyEventContactLinks();
    void MarkCitedSources();
    void CopySources();
    void CopySourceContents();
    void CopyCitations();
    void CopyMedia();
    void CopyCorrespondence();
    void CopyResearch();
    void CopyProjectObjectives();
    void CopyProjectResearchLinks();
    void CopyProjectCorrespondenceLinks();
    void CopyLists();
    // The field codes inside the copied texts renumbered to the copied
    // records, and the texts' links made, once everything is copied.
    void CarryFieldCodes();

    // The maps, source id -> target id.
    IdMap& m_IndividualMap; // the document's (MapUnknownParentID fills it too)
    IdMap m_PrivacyMap;     // source individual -> the mode it was copied with
    IdMap m_FamilyMap;
    IdMap m_NameMap;
    IdMap m_ChildLinkMap;
    IdMap m_SpouseLinkMap; // never filled: spouse links are not named by other rows
    IdMap m_EventMap;
    IdMap m_WitnessMap;
    IdMap m_ContactMap;
    IdMap m_PlaceMap;
    IdMap m_PlaceNameMap;
    IdMap m_UnusedMap;
    IdMap m_SourceMap;
    IdMap m_SourceTemplateMap;
    IdMap m_ProjectMap;
    IdMap m_ResearchMap;
    IdMap m_ResearcherMap;
    IdMap m_MediaMap;
    IdMap m_CitationMap;
    IdMap m_NoteMap;
    IdMap m_CorrespondenceMap;
    IdMap m_IdentTypeMap;
    IdMap m_IndFlagMap;
    IdMap m_PlaceFlagMap;
    IdMap m_MediaFlagMap;
    // Rows of the target whose self-reference column is rewritten once
    // their table is copied, and events whose [Name Var] waits for the names.
    QList<int> m_FixupList;
    QList<int> m_NameVarList;
    int m_nSelectedIndividuals = 0;
    int m_nSelectedFamilies = 0;

private:
    bool IsExport() const { return m_pExport != nullptr; }
    bool Cancelled() const { return m_bCancelled; }
    // Before each row: pumps messages and steps the progress bar; false once
    // the user cancelled.
    bool NextRow();
    void StartCopier(int messageId);
    CTransferTable Table(const QString& name);
    // The target id of a source id; 0 when the map has none.
    static int Map(const IdMap& map, int id) { return id > 0 ? map.value(id, 0) : 0; }
    // An individual id of the source in the target: unknown parents through
    // MapUnknownParentID, -1 and 0 as they are, others through the map (0
    // when the person was not transferred).
    int MapIndividual(int id);
    void Count(const QString& table, int n = 1) { m_Copied[table] += n; }
    // The column of the listed target rows rewritten through map (0 when the
    // map has no entry); empties the list.
    void RemapFixups(const QString& table, const QString& column, QList<int>& rows, const IdMap& map);
    bool InLanguage(int language) const;
    int DuplicateMode(bool templates) const;
    void CopyDefinitionRows(const QString& table, const QString& numberColumn, IdMap& map, bool exportSwitch,
        bool importSwitch, int messageId);
    void CopyObjectFlags(const QString& table, const QString& objectColumn, const IdMap& objects,
        const IdMap& flags, int messageId);
    // Copies the rows of a table that translate accepts (it rewrites their
    // keys), in the order of tail.
    void CopyLinkTable(const QString& table, const std::function<bool(CTransferRow&)>& translate,
        const QString& tail = QString());
    // Writes a family row of the source with its parents and researcher in
    // the target's ids, and maps it.
    void InsertFamily(CTransferTable& table, CTransferRow& row);
    // The child and spouse links of both directions: an export takes those
    // of each copied person, person by person; an import takes every row.
    void CopyChildLinks();
    void CopySpouseLinks();
    // Visits the rows of a link table that name a person in personColumn: in
    // an export those of each copied person in ascending id, in an import
    // every row by [ID]. False once a visit stopped it.
    bool ForEachPersonLink(CTransferTable& table, const QString& personColumn,
        const std::function<bool(CTransferRow&)>& visit);
    // Visits the rows of a table that name a copied person in personColumn,
    // person by person in ascending id and each person's rows in the order
    // of order (a list of columns): for many people in one reading of the
    // table, for a few one reading per person. False once a visit stopped it.
    bool ForEachRowOfCopiedPeople(CTransferTable& table, const QString& personColumn, const QString& order,
        const std::function<bool(CTransferRow&)>& visit);
    // Rewrites a child or spouse link to the target's ids (person, family,
    // researcher); false, the link staying behind, when the person or the
    // family was not copied.
    bool TranslateFamilyLink(CTransferRow& row, const QString& personColumn);
    bool TranslateCitation(CTransferRow& row, bool forMarking);
    void CopyNotesOf(const QString& letters, bool except);
    void CopyContactLinks(bool eventLinks);
    int ProgressRange();
    void RunExportCopiers();
    void RunImportCopiers();
    void EditExportSettingsRow();

    CTamrixDoc& m_Target;
    CTamrixDoc* m_pSource = nullptr;
    CExportOptionsDoc* m_pExport = nullptr;
    CImportOptionsDoc* m_pImport = nullptr;
    bool m_bCancelled = false;
    bool m_bShowProgress = true;
    QMap<QString, int> m_Copied;
    QList<int> m_DefiningEventRows; // target child links whose [Defining Event] waits for the events
};

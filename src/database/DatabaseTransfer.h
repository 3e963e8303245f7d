#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CExportOptionsDoc;
class CImportOptionsDoc;
class CTamrixDoc;
class CTransferRow;
class CTransferTable;
class DbForeignRows;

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
// - Progress with cancel on every copier, one step per row visited; the
//   people core (individuals, families and their links, events with
//   witnesses, names) is copied a table at a time by single statements,
//   which step the progress by the table's rows and pump messages while
//   they run, a cancel breaking them off.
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
    // The events and their witnesses, then the child links' defining events.
    void CopyEvents();
    void CopyEventRows();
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
    // their table is copied.
    QList<int> m_FixupList;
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
    // The families of the source (of chosen only, when given) with their
    // parents and researcher in the target's ids, mapped.
    void CopyFamilies(const IdMap* chosen);
    // The child and spouse links of both directions.
    void CopyChildLinks();
    void CopySpouseLinks();
    // The joins of a link table's rows (s) with the maps of their person (p)
    // and their family (f).
    QString FamilyLinkJoins(const QString& personColumn) const;
    void CopyResearcherRows();
    bool TranslateCitation(CTransferRow& row, bool forMarking);
    void CopyNotesOf(const QString& letters, bool except);
    void CopyContactLinks(bool eventLinks);
    int ProgressRange();
    // Set-based copying (TransferBulk.cpp): the source rows of a table read
    // by the target as a temporary table (with order, in the order of those
    // columns, which a statement ordering them by the same columns does not
    // sort again; unordered when the table lacks one), the maps as
    // temporary tables (BulkMap), made, filled and read back.
    std::unique_ptr<DbForeignRows> SourceRows(const CTransferTable& table, const QStringList& order = {});
    void MakeMapTable(const QString& name, bool withMode = false);
    void PutMap(const QString& name, const IdMap& map);
    // temp.[xfer people]: m_IndividualMap with the privacy mode of each.
    void PutPeople();
    void ReadMap(const QString& name, IdMap& map);
    // The target ids of the people written, as a query of the target (the
    // people map made current).
    QString WrittenPeopleSql();
    // The id the engine gave last to a row of a target table.
    int LastId(const QString& table);
    // Runs one statement that writes many rows, with messages pumped and a
    // cancel honoured while it runs; rowsVisited steps the progress. The rows
    // written (0 after a cancel).
    int RunBulk(const QString& sql, int rowsVisited, const QVariantList& params = {});
    // Numbering every source row of table after last in the order of the
    // columns order ([ID] when empty) gives each row its id plus one offset
    // when the source's ids follow each other in that order without a gap
    // (as in a file a transfer wrote): then the map mapName (with a [mode]
    // of 1 when withMode) is made from the range, without reading the rows,
    // map is filled too, and the offset is given. None otherwise, or for an
    // empty table. A copier that leaves rows out must number afresh when it
    // left out any (WriteNumbered).
    std::optional<qint64> MapIdRange(const QString& table, const QString& mapName, int last, bool withMode, IdMap& map,
        const QString& order = QString());
    // Writes the source rows of table that joins and where choose (the rows
    // InsertSelectSql(table, columns, replaced, ...) gives) in order, with
    // new ids after last: each source id moved by offset where one is given
    // and every row goes in (MapIdRange made the map); otherwise numbered
    // afresh into the map mapName, which map is then read from. The rows
    // written, 0 after a cancel.
    int WriteNumbered(const QString& table, const QString& mapName, int last, std::optional<qint64> offset, IdMap& map,
        const QString& sourceTable, const QString& joins, const QString& where, const QString& order,
        const QStringList& columns, const QHash<QString, QString>& replaced);
    // Whether the people map holds every individual of the source.
    bool AllPeopleMapped();
    void DropBulkTables();
    // The source rows of table in [ID] order that a copier left out or took,
    // for the progress steps.
    int SourceRowCount(const QString& table);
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
    // Target child links above this id wait for the events to translate their
    // [Defining Event]; events above m_nNameVarAfter wait for the names to
    // translate their [Name Var] (-1: none waits).
    int m_nDefiningEventAfter = -1;
    int m_nNameVarAfter = -1;
    QStringList m_BulkTables;
    int m_nPeoplePut = -1;
};

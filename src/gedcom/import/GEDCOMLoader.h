// The loading pass of a GEDCOM import: reads the analysed file line by line
// and writes its individuals, names, families and links into the target
// database through the recordsets' rules.
//
// Guarantees:
//   - All or nothing: the whole load is one transaction of the target
//     database (a savepoint per record); a cancel, a failed row write or any
//     engine error rolls it back, secondary indexes included, and the
//     database is as it was. The outcome is logged and said once.
//   - The secondary indexes taken off the busy tables for the load are put
//     back on every path.
//   - No input stops the pass but a cancel or an engine error: every problem
//     of a line is a log line with the line's number, counted.
//   - Every record of the file keeps a row of its own, also when two records
//     share a cross-reference key (reported); a pointer to a record the file
//     lacks is reported and the lines below it are skipped.
#pragma once

#include "gedcom/GEDCOMDoc.h"
#include "gedcom/import/GEDCOMRowBatches.h"
#include "gedcom/import/GEDCOMXrefKey.h"
#include "model/ChildtoFamSet.h"
#include "model/EventTagLookup.h"
#include "platform/db/DbDateTime.h"
#include "platform/db/DbStatement.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <deque>
#include <optional>
#include <memory>

class CCitationsSet;
class CIDNameSet;
class CContactLinksSet;
class CCorrespondenceSet;
class CEventRoleSet;
class CEventTagsSet;
class CEventTemplatesSet;
class CListLinksSet;
class CListsSet;
class CPlaceFlagNamesSet;
class CPlacesNamesSet;
class CPlacesSet;
class CProjectSet;
class CProjecttoResearchSet;
class CResearchSet;
class CSearchesSet;
class CSourceTemplateSet;
class CContactsSet;
class CEventsSet;
class CFlagNamesSet;
class CGEDCOMImportOptionsDoc;
class CIdentTypesSet;
class CIndFlagsSet;
class CMediaFlagNamesSet;
class CMediaFlagsSet;
class CMediaLinkSet;
class CMediaSet;
class CPlaceTextParser;
class CSourcesSet;
class CWitnessesSet;
class CIndividualsSet;
class CIndNamesSet;
class CResearchersSet;
class CNotesSet;
class CSpousetoFamSet;
class DbDatabase;
struct GedcomImportTags;

// The outcome of a load.
enum class GedcomLoadResult { Completed, Cancelled, Failed };

// A key of the loader's small tables (event tags, table names), hashed by
// its characters alone: the tables hold a few dozen keys, looked up for
// every event, where the general string hash costs more than the look-up.
struct LoaderShortKey
{
    QString text;
    bool operator==(const LoaderShortKey& other) const { return text == other.text; }
};

inline size_t qHash(const LoaderShortKey& key, size_t seed = 0) noexcept
{
    size_t hash = size_t(14695981039346656037ULL) ^ seed;
    for (const QChar c : key.text) {
        hash ^= c.unicode();
        hash *= size_t(1099511628211ULL);
    }
    return hash;
}

class CGEDCOMLoader
{
public:
    CGEDCOMLoader(CGEDCOMDoc& document, CGEDCOMImportOptionsDoc& options, CTamrixDoc& target);
    ~CGEDCOMLoader();
    CGEDCOMLoader(const CGEDCOMLoader&) = delete;
    CGEDCOMLoader& operator=(const CGEDCOMLoader&) = delete;

    GedcomLoadResult Run();
    // The statistics and rate texts of the finished pass (for the message).
    const QString& GetStatistics() const { return m_statistics; }
    const QString& GetRateText() const { return m_rateText; }
    int GetIndividualsOpened() const { return m_individualsOpened; }
    int GetFamiliesOpened() const { return m_familiesOpened; }
    // New events, names, notes and citations go through prepared statements (the default);
    // switched off, every row is saved through its recordset: the rows the
    // statements must equal.
    static void UsePreparedRows(bool on);
    // Rows per statement of the reading pass into a new database (0: one
    // statement a row, as on every other load).
    static void UseRowBatches(int rowsPerStatement);

    // Reference types of the context stack.
    enum class Ref {
        None,
        Individual,
        Family,
        Name,
        Researcher,
        ChildLink,
        SpouseLink,
        Event,
        Witness,
        Source,
        Citation,
        Note,
        Place,
        Media,
        Repository,
        Contact,
        PlaceName,
        Correspondence,
        Research,
        Search,
        Project,
        List,
        ListMember,
        EventTag,
        EventTemplate,
        Role,
        SourceTemplate,
        IdentType,
        IndividualFlag,
        PlaceFlag,
        MediaFlag
    };

private:
    // The values an OBJE structure gathers until its level closes.
    struct PendingMedia
    {
        bool pending = false;
        bool pointer = false; // the OBJE names a media record of the file
        bool primary = false;
        QString title, format, fileName, name, condition, location, description, creationDate;
        int creationSortDate = 0;
        int setting = 0, subject = 0, mediaType = 0, preferredSize = 0, researcher = 0;
        double previewPos = 0.0, startPos = 0.0, stopPos = 0.0;
        QList<int> flags;
    };
    struct LevelContext
    {
        LevelContext() = default;
        LevelContext(Ref r, int i, int c)
            : ref(r)
            , id(i)
            , code(c)
        {
        }
        Ref ref = Ref::None;
        int id = 0;
        int code = -1; // data-item code; -1 where citations cannot attach
        // A NOTE's text, stored when the level closes.
        bool textPending = false;
        QString text;
        int textKind = 0;
        PendingMedia media;
    };
    // Keys that more than one record of a kind carries: the ids of the
    // records after the first, handed out in file order.
    using DuplicateIds = QHash<QString, QList<int>>;

    // Set-up and end.
    void WriteLogHeader();
    void DescribeNewDatabase();
    void OpenSets();
    void CloseSets();
    bool SuspendIndexes();
    // Puts back the indexes of every suspended table but the one kept off.
    bool RestoreIndexes(const QString& keptOff = QString());
    GedcomLoadResult LoadInTransaction();
    void Finish(GedcomLoadResult result, qint64 elapsedMs);
    bool Pump();

    // Record ids before the first line is read.
    bool PreAllocate();
    static void TakeEventShape(CEventTagsSet& tags, const GedcomRecordLists::Definition& entry);
    bool PreAllocateResearchers();
    bool PreAllocateIndividuals();
    bool PreAllocateNames();
    void PreAllocateFamilies();
    bool StepPreAllocation();

    // The line loop.
    bool ReadLines();
    void CompleteStructures(int level);
    // A telephone, e-mail, fax or web line.
    bool IsContactTag(int tag) const;
    void CompleteRecord(int previousTag);
    void OpenRecord();
    void HandleLine();
    void Dispatch(int tag);
    void ReportNotImported(int reason);

    // Small readings of line values shared by the handlers.
    static QString WithoutTrailingBlanks(QString text);
    static int LeadingNumber(const QString& value); // 0 when the value begins with none
    // The place of a value in a word list of the string table, compared
    // without letter case; -1 when the list lacks it.
    static int WordIndex(int stringId, const QString& value);

    // Why a handler refused its line.
    enum : int { kReasonEmptyValue = 1, kReasonNoPointer = 2, kReasonBadValue = 3 };
    int TakeRecordId(const XrefIds& ids, DuplicateIds& duplicates, QSet<QString>& opened,
        const QString& key, bool* known);

    // Individuals and names.
    void OpenIndividual();
    void CompleteIndividual();
    int NameOptions() const;
    int NameTypeSlot(int slot);
    QString NameJoiner() const;
    bool HandleNameLine(int tag);
    bool HandleNamePart(int tag);
    bool IsNamePartPathLine(int tag) const;
    bool HandleNamePartPath(int tag, const QString& cleaned = QString());
    bool HandleNameType(int tag);
    bool HandleNameMark(int tag);
    bool HandleDefiningEvent(int tag);
    void AssembleNameParts();
    bool StartsNameVariation(int tag) const;
    void StartNameVariationEvent();
    void CloseNameComment(int level);
    // options -1: the import's options word.
    int SaveNewName(const QString& text, int type, bool principal, int flags, int options = -1);
    // The names that the parser took out of a NAME value (nicknames, names
    // in parentheses, parts after a comma) are kept as further names: only
    // the NAME row itself speaks for the person.
    void DemoteParsedNames(int nameRow);
    QString FittedName(const QString& text);
    void SaveName(int options);
    int FindNameOf(int person, const QString& text, int type);
    bool FindNameRow(int id);
    void RefreshSummary();
    int LookupType(const QString& tag);

    // Families and links.
    void OpenFamily();
    void CompleteFamily();
    int MakeFamilyRow(int index);
    bool HandleFamilyLine(int tag);
    bool HandleIndividualLink(int tag);
    bool HandleLinkDetail(int tag);
    int ResolveFamilyXref(const QString& key, bool* found);
    // Empty when the line's family was found; otherwise whether the line
    // counts as taken.
    std::optional<bool> ResolveLinkFamily(int& family);
    int IndividualIdOf(const QString& key) const;
    // The ids of every person the file's records were given.
    QList<int> ImportedIndividuals() const;
    void MarkSpouseLinkPreferred(int person, int family);
    void MarkChildLinkPreferred(int child, int family);
    void MovePreferenceTo(int child, int link);
    void AddFamilyNote(const QString& refType, int id, QString text);
    int ChildLinkFlags(int link);
    void WriteChildLink(int link, int flags, const std::optional<QString>& group);

    // Attributes, associations and submitters.
    bool HandlePersonLine(int tag);
    bool HandleSubmitterRecordLine(int tag);
    bool HandleSubmitterStamp(int tag);
    void OpenSubmitter();
    void CompleteSubmitter();
    int FlagIdOf(const QString& tag, int nameStringId);
    bool RefusedSelfLink(int other);

    // Events.
    void PreAllocateEvents();
    bool HandleEventLine(int tag);
    bool HandleDefaultLine(int tag);
    void StartEvent(const QString& tagText, int id, int other);
    bool LookupEventTag(const QString& tag, EventTagInfo& info);
    QString MakeEventTag(const QString& tagText);
    void EnsureTemplate(const QString& tag, const QString& name);
    bool HandleEventDetail(int tag);
    void HandleEventType(const QString& value);
    void TakeEventTextAsName(const QString& tag);
    bool HandleEventDate();
    bool ConvertDate(QString& text, int& sortDate);
    bool HandleWitness(int tag);
    void CompleteWitness();
    void CompleteEvent();
    void LinkBirthsToParents();
    // The words that make an unparsed date an age ("INFANT").
    const QStringList& AgeWords();
    void AddDeferredWitnesses();
    int NextIdOf(const QString& table);

    // Places.
    bool HandlePlaceLine(int tag);
    bool HandlePlaceMap(int tag);
    bool ResolvePlaceValue(const QString& text, const QString& eventTag, int* nameId, int* siteId,
        QString* modifier);
    int ResolveLocalSite(const QString& site, int parent, int siteType);
    void SettleEventSite();
    bool PreAllocateRepositories();
    void OpenRepository();
    bool PreAllocatePlaces();
    int StoreFilePlace(const QString& text, const QString& own, int parent, int place, int level,
        const QHash<QString, int>& existing);
    int StoreFilePlaceName(const QString& text, const QString& own, int parent, int place);
    int AddPlaceNameRow(const QString& name, int parent, int place, int level, int sequence, int flags);
    void OpenPlaceRecord();
    bool HandlePlaceRecordLine(int tag);
    void CompletePlaceName();
    void CompletePlaceRecord();

    // Notes.
    void PreAllocateNotes();
    bool HandleNoteLine(int tag);
    bool HandleNoteType(int tag);
    void OpenNoteRecord();
    void StoreNoteText(int level);
    void AppendNote(const QString& refType, int owner, const QString& noteType, const QString& text);
    void CopySharedNotes();
    // Media records of the file that name a file another record already
    // holds become that record: every reference to them is moved over.
    void MergeMediaByPath();
    void KeepMergedMediaTexts(int kept, const PendingMedia& merged);
    QString RefLetter(int level) const;
    // The value and code lines of an expanded field inside a note's text:
    // the field code goes back where its value stood, renumbered.
    bool HandleFieldCodeLine(int rawTag);
    void PutFieldCodeBack();
    void EndFieldCodes(int level);
    QString RemappedFieldCodes(QString text);
    int FieldCodeId(int kind, const QString& key);

    // Sources, repositories and citations.
    void PreAllocateSources();
    void OpenSourceRecord();
    bool HandleSourceRecordLine(int tag);
    bool HandleCitationLine(int tag);
    bool OpenCitation();
    void CompleteCitation(int level);
    void CompleteSource();
    // The source template of a name; 0 when none has it.
    int SourceTemplateOfName(const QString& name);
    void AppendFootnoteMarker(int level, int citation);
    void SplitExcerpts();

    // Media.
    void PreAllocateMedia();
    bool HandleMediaLine(int tag);
    void OpenMediaRecord();
    void CompleteMedia(int level);
    bool CheckedMediaPath(QString& path);

    // Addresses.
    bool HandleAddressLine(int tag);
    void CompleteAddress();
    void SplitAddressLine();
    bool TakePlaceAsEventText(const QString& text);

    // Research, correspondence, project objectives and lists.
    void PreAllocateResearch();
    bool OpenResearchRecord();
    void CompleteResearchRecord(int previousTag);
    bool HandleResearchRecordLine(int tag);
    bool HandleCorrespondenceLine(int tag);
    bool HandleResearchTargetLine(int tag);
    bool HandleSearchLine(int tag);
    bool HandleProjectLine(int tag);
    bool HandleListLine(int tag);
    bool StoreResearchNote(int parentTag, int kind, const QString& text);
    void CompleteSearch();
    void CompleteListMember();
    void ResolveResearchTarget();
    template <typename Ids>
    int PointerId(const Ids& ids, int messageId, const QString& word, bool* found);

    // Event tags, source templates, identifier types and flag definitions.
    void PreAllocateDefinitions();
    bool OpenDefinitionRecord();
    void CompleteDefinitionRecord(int previousTag);
    bool HandleDefinitionLine(int tag);
    bool HandleEventTagLine(int tag);
    bool HandleSourceTemplateLine(int tag);
    bool StoreDefinitionNote(int parentTag, int kind, const QString& text);
    void CompleteTemplateAndRole();

    // Rows written through prepared statements (false: the recordset's
    // save is needed for this row).
    const EventTagInfo* EventRulesOf(const QString& tag);
    bool InsertNewEvent(CEventsSet& event);
    // The name row being added, parsed as its save parses it; its id, 0 when
    // it has to go through the recordset (further names in its text, a text
    // longer than its column).
    int InsertNewName(int options);
    bool InsertNewNote(const QString& refType, int owner, const QString& noteType, const QString& text);
    // A new citation without field codes in its texts; the set leaves its add.
    bool InsertNewCitation(CCitationsSet& citation);
    // A text's save links only the records that exist when it is written, so
    // a code naming a record later in the file (or the text's own record,
    // written after its parts) is linked once every row is there: the last
    // row of each table of texts before the load, then the links of the
    // texts written after it.
    void NoteTextRowsBeforeLoad();
    void LinkCodesOfLoadedTexts();

    // Change dates (CHAN) of records.
    bool HandleChangeLine(int tag);
    // The stamp of a CHAN date (and time, hhmmss); none when it has none.
    std::optional<DbDateTime> ChangeStamp(int sortDate, int hhmmss);
    // Saves a row being edited with the record's change date (its CHAN, else
    // the import's time), keeping the stamps it was given.
    void SaveWithRecordStamp(CIDNameSet& set);

    // The structures a line closes, deepest first.
    void CompleteLevels(int level);
    // The tag code of a level of the path the current completions close.
    int ClosingTagAt(int level) const;

    // Reporting.
    void LogError(int messageId, const QString& argument = QString());
    void LogWarning(const QString& message);
    void SkipSubtree();

    CGEDCOMDoc& m_doc;
    CGEDCOMImportOptionsDoc& m_options;
    CTamrixDoc& m_target;
    CGEDCOMLineReader& m_reader;
    const GedcomImportTags& m_tags;
    DbDatabase* m_db = nullptr;

    std::unique_ptr<CIndividualsSet> m_individuals;
    std::unique_ptr<CIndNamesSet> m_names;
    std::unique_ptr<CResearchersSet> m_researchers;
    std::unique_ptr<CIdentTypesSet> m_identTypes;
    std::unique_ptr<CNotesSet> m_notes;
    std::unique_ptr<CEventsSet> m_events;
    std::unique_ptr<CWitnessesSet> m_witnesses;
    std::unique_ptr<CFlagNamesSet> m_flagNames;
    std::unique_ptr<CIndFlagsSet> m_indFlags;
    std::unique_ptr<CSourcesSet> m_sources;
    std::unique_ptr<CCitationsSet> m_citations;
    std::unique_ptr<CMediaSet> m_media;
    std::unique_ptr<CMediaLinkSet> m_mediaLinks;
    std::unique_ptr<CMediaFlagNamesSet> m_mediaFlagNames;
    std::unique_ptr<CMediaFlagsSet> m_mediaFlags;
    std::unique_ptr<CPlaceTextParser> m_placeParser;
    std::unique_ptr<CContactsSet> m_contacts;
    std::unique_ptr<CContactLinksSet> m_contactLinks;
    // The owner's other contacts, read to find an equal one (opened at the
    // first address).
    std::unique_ptr<CContactsSet> m_comparedContacts;
    std::unique_ptr<CCorrespondenceSet> m_correspondence;
    std::unique_ptr<CResearchSet> m_research;
    std::unique_ptr<CSearchesSet> m_searches;
    std::unique_ptr<CProjectSet> m_projects;
    std::unique_ptr<CProjecttoResearchSet> m_projectResearch;
    std::unique_ptr<CListsSet> m_lists;
    std::unique_ptr<CListLinksSet> m_listLinks;
    std::unique_ptr<CEventTagsSet> m_eventTagRows;
    std::unique_ptr<CEventTemplatesSet> m_eventTemplates;
    std::unique_ptr<CEventRoleSet> m_eventRoles;
    std::unique_ptr<CSourceTemplateSet> m_sourceTemplates;
    std::unique_ptr<CPlaceFlagNamesSet> m_placeFlagNames;
    std::unique_ptr<CPlacesSet> m_places;
    std::unique_ptr<CPlacesNamesSet> m_placeNameRows;
    QStringList m_suspendedTables;

    // Cross-reference maps.
    XrefIds m_individualIds;
    QHash<QString, int> m_nameIds;
    XrefIds m_familyIds; // -n: the n-th family of the analysis, no row yet
    QHash<QString, int> m_researcherIds;
    DuplicateIds m_duplicateIndividuals;
    DuplicateIds m_duplicateFamilies;
    QSet<QString> m_openedIndividualKeys;
    QSet<QString> m_openedFamilyKeys;
    int m_nextIndividualId = 1;
    int m_numbersNotKept = 0;
    int m_numbersCapped = 0;
    int m_stampResearcher = 0;
    int m_preAllocationDone = 0;

    // Loop state.
    std::array<LevelContext, CGEDCOMLineReader::kLevels> m_context{};
    int m_recordTag = 0;
    int m_level = 0; // the line's level; a continuation line's parent level
    int m_recordId = 0;
    bool m_recordOpen = false;
    int m_continuation = 0; // 0, or the tag code of the CONT or CONC line
    QString m_joiner;
    int m_reason = 0;       // why a handler refused its line (1 to 3)
    bool m_trailerRead = false;
    int m_individualsOpened = 0;
    int m_familiesOpened = 0;
    QSet<QString> m_reportedTags;
    QSet<quint64> m_reportedPaths;
    int m_pumpLines = 0;

    // Names.
    QString m_givenBuffer;
    QString m_surnameBuffer;
    QString m_surnamePrefixBuffer;
    QString m_namePrefixBuffer;
    QString m_nameSuffixBuffer;
    QString m_nameLineText;
    // The stored text of the last name row added.
    QString m_newNameText;
    // The stored surname of the last name row the loader wrote itself.
    QString m_newNameSurname;
    // Whether the last name row added was the person's first, written by
    // the loader itself as one row: nothing else of the person is stored.
    bool m_newNameOnlyRow = false;
    bool m_newNameOneRow = false; // the last name row added was written alone, nothing parsed out of it
    QSet<int> m_peopleNamed; // the people this load gave name rows
    qint64 m_namedBeforeLoad = -1; // the highest person with name rows before them; -1 not read
    QString m_nameRawText; // the NAME line's value as the file wrote it
    bool m_namePartsSeen = false;
    QString m_pendingNameComment;
    int m_lastNameRow = 0;     // the row a name line wrote last (comments, marks)
    int m_lastNamePartRow = 0;
    bool m_individualNamed = false;

    // Families and links.
    QString m_firstFamcPointer;
    struct FamilyParts
    {
        int father = 0;
        int mother = 0;
        int children = 0;
    } m_family; // the open FAM record's row, written when it ends
    QHash<int, FamilyParts> m_familyParts; // the families this import made
    int m_currentLinkFlags = 0;
    CChildtoFamSet m_linkRules{nullptr}; // the relation words, on no row
    int m_recentFlag = 0;                // the flag of new people: 0 not known yet, -1 none
    QHash<int, int> m_nameTypeSlots;
    DbDateTime m_now;
    QHash<QPair<int, int>, int> m_childLinkOf;  // (child, family) -> link made by the import
    QHash<QPair<int, int>, int> m_spouseLinkOf; // (spouse, family) -> link
    QSet<QPair<int, int>> m_pendingSpousePrefs; // (person, family) marked before the link exists
    QSet<QPair<int, int>> m_pendingChildPrefs;
    QHash<int, int> m_preferredChildLink; // child -> the one link of it that holds the preferred mark
    int m_currentLink = 0;   // the link the detail lines below FAMC work on
    int m_familyResearcher = 0;

    // Events, witnesses, attributes.
    QHash<QString, int> m_eventIds;    // events with a key of their own
    QHash<LoaderShortKey, int> m_nextIds;     // table -> the next id this import gives
    QHash<LoaderShortKey, std::optional<EventTagInfo>> m_eventTags; // by tag, upper case
    // The rows the saves of events read (any language), by the tag as
    // written; emptied whenever the load changes an event tag.
    QHash<LoaderShortKey, std::optional<EventTagInfo>> m_eventRules;
    QStringList m_ageWords;
    bool m_ageWordsRead = false;
    int m_language = 0;
    bool m_eventOpen = false;
    int m_eventTagCode = 0;  // the tag code of the level-1 line that is the event
    int m_eventSecondary = -1;
    QString m_pendingEventText;
    QString m_eventPlaceText;
    QString m_pendingSite;
    int m_pendingSiteType = -1;
    bool m_witnessOpen = false;
    QList<int> m_birthEvents;
    QList<QPair<int, int>> m_deferredWitnesses; // (event number, individual) of Brother's Keeper files
    QSet<QPair<int, int>> m_aliasPairs;
    int m_subjectFlags = 0;

    // Places and repositories.
    struct PlaceEntry
    {
        int nameId = 0;
        int siteId = 0;
        QString modifier;
    };
    QHash<QString, PlaceEntry> m_placeCache;
    QHash<QString, int> m_repositoryIds; // key -> place name id
    // The record kind (tag code) of every record key read so far, by the
    // key's 64-bit hash (a large file holds a key per record): a key that
    // two kinds share is reported, each record imported as its own.
    QHash<quint64, int> m_recordKinds;
    QHash<QString, int> m_filePlaceNames; // a _PLACE name's own text -> its first name id
    int m_repositoryPlace = 0;

    // Notes.
    QHash<QString, int> m_noteIds;
    // The note level whose text holds an expanded field being read back
    // (-1 none), what it does and the code gathered so far.
    int m_fieldTextLevel = -1;
    bool m_fieldSkipping = false;
    bool m_fieldCodeOpen = false;
    QString m_fieldCode;
    int m_fieldCodeDrop = 0;
    int m_fieldPendingDrop = 0;
    QString m_lastNoteJoiner;
    struct NoteOwner
    {
        QString refType;
        int ref = 0;
    };
    QHash<int, NoteOwner> m_noteOwners;          // note records attached to their first user
    QList<QPair<int, NoteOwner>> m_sharedNotes;  // further users, given a copy after the pass
    int m_noteRecord = 0;

    // Sources and citations.
    QHash<QString, int> m_sourceIds; // keys and inline titles
    QHash<QString, int> m_sourceTemplateNames; // whole and short names of the templates
    bool m_sourceTemplateNamesRead = false;
    int m_sourLevel = -1;            // the open source record (0) or citation's level
    int m_citationLevel = -1;        // 2 to 5 after SURETY
    bool m_sourceOpen = false;       // the sources set edits a row
    bool m_citationOpen = false;
    bool m_inlineSource = false;
    QString m_citedEventText;
    QList<int> m_excerptCitations;
    // The highest [ID] of [Notes], [Citations] and [Events] before the load.
    qint64 m_lastTextRows[3] = {};
    // The highest note and citation numbers field-code links named before
    // the load: a row numbered above has no links from before, and the ids
    // the load gives are never given twice, so it is not looked up.
    qint64 m_linkedNotesCeiling = 0;
    qint64 m_linkedCitationsCeiling = 0;
    // The statements of the rows written by the hundred thousand, prepared
    // once for the load and finalized with the sets.
    struct RowStatements
    {
        DbStatement insertEvent;
        DbStatement insertName;
        DbStatement insertNote;
        DbStatement existingNote;
        DbStatement insertCitation;
        DbStatement textLinks;
        DbStatement insertChildLink;
        DbStatement insertSpouseLink;
        DbStatement insertIndividual;
        DbStatement insertIndividualFlag;
        DbStatement demoteNames;
        DbStatement insertFamily;
        DbStatement updateFamily;
        // The UTF-8 texts bound to the statement being filled, by parameter:
        // the engine reads them where they are until the statement ran.
        std::array<QByteArray, 32> texts;
    };
    std::unique_ptr<RowStatements> m_rowStatements;
    RowStatements& Rows();
    // The rows of the reading pass into a new database, written several to
    // a statement with their keys given here; absent on every other load.
    std::unique_ptr<CRowBatches> m_batches;
    struct BatchTables
    {
        int events = -1, citations = -1, names = -1, notes = -1, families = -1, childLinks = -1, spouseLinks = -1,
            individuals = -1, individualFlags = -1;
    } m_batchTables;
    CRowBatches* Batches() const { return m_batches && m_batches->Active() ? m_batches.get() : nullptr; }
    // One row's values, bound to its single-row statement or kept in a batch.
    struct RowValues;
    // A row of a table the engine keys: kept in the table's batch under the
    // key the engine would give, or bound to its single-row statement.
    RowValues KeyedRow(int table, DbStatement& slot, const QByteArray& sql);
    // The rows of new families and of people's links to them; each returns
    // the new row's key.
    int InsertFamilyRow(int father, int mother);
    // A family row made by a load into a new database is held until its
    // record ends, then written once with its final values, the held rows
    // in the order of their keys; anything that could read the families
    // has every held row written first, as it stands.
    struct HeldFamily
    {
        int father = 0;
        int mother = 0;
        int children = 0;
        int researcher = 0;
        DbDateTime change;
        bool held = false; // a key between held ones may be none of ours
        bool complete = false;
    };
    // By key, from m_firstHeldFamily: the keys are given in rising order.
    std::deque<HeldFamily> m_heldFamilies;
    qint64 m_firstHeldFamily = 0;
    // Gives a held family its final values; false when it is not held.
    bool CompleteHeldFamily(int id, const FamilyParts& parts, const DbDateTime& change, int researcher);
    // Writes the held families from the lowest key: every one, or those
    // complete up to the first that is not.
    void WriteHeldFamilies(CRowBatches& batch, bool all);
    // The row of a person read, with the record's change time.
    void InsertIndividualRow(const CIndividualsSet& person);
    // A flag a new person carries; a flag the person has already is left.
    void InsertIndividualFlag(int person, int flag);
    int InsertChildLink(int child, int family, int flags);
    int InsertSpouseLink(int spouse, int family);
    void StartRowBatches();
    // Writes the kept rows (throws on failure) and ends the batches.
    void FinishRowBatches();
    void AbandonRowBatches();
    // The statement in slot, prepared at its first use.
    DbStatement& Prepared(DbStatement& slot, const char* sql);
    // Binds text to parameter index of statement as UTF-8, the empty text
    // as null (as the recordsets store it).
    void BindRowText(DbStatement& statement, int index, const QString& text);
    // Names a citation's _DETAIL gives: the citation, its slot (1 the
    // cited person, 2 and 3 the other individuals) and the name's text.
    struct DetailName
    {
        int citation = 0;
        int slot = 0;
        QString text;
    };
    QList<DetailName> m_detailNames;
    int m_detailSlot = 0;
    QList<QPair<int, int>> m_citedLevels; // (citation, level) marked on the cited items after the pass
    struct EventPeople
    {
        int primary = 0, spouse = 0, other = 0;
    } m_eventPeople; // the participants of the event read last

    // Media.
    QHash<QString, int> m_mediaIds;
    // Keyed media records not written because another holds their file:
    // their id and the id of the one kept.
    QHash<int, int> m_mergedMedia;

    // Research, correspondence, project objectives and lists.
    QHash<QString, int> m_correspondenceIds;
    QHash<QString, int> m_researchIds;
    QHash<QString, int> m_projectIds;
    QHash<QString, int> m_listIds; // -1 and -2: the built-in lists
    QHash<QString, int> m_placeIds;
    QSet<QString> m_placesRead; // the keys of the _PLACE records read
    QHash<QString, int> m_placeNameIds;
    int m_placeNameLevel = -1; // the level of the open place-name row
    QString m_mainXref, m_subXref; // the open research target's MAINID and SUBID
    int m_searchLevel = -1;        // the level of the open search row
    int m_listMember = 0;
    int m_listMemberRef2 = 0;
    QString m_memberRefType = QStringLiteral("I");

    // Event tags, source templates, identifier types and flag definitions.
    QHash<QString, int> m_eventTagIds;
    QHash<QString, int> m_sourceTemplateIds;
    QHash<QString, int> m_identTypeIds;
    QHash<QString, int> m_individualFlagIds;
    QHash<QString, int> m_placeFlagIds;
    QHash<QString, int> m_mediaFlagIds;
    bool m_templateOpen = false; // an event template row below the tag's TEMPLATE
    bool m_roleOpen = false;

    DbDateTime m_recordChange; // the CHAN of the open record, else the import's time
    QHash<qint64, std::optional<DbDateTime>> m_changeStamps; // by sort date * 10^6 + hhmmss
    int m_changeSortDate = 0;
    bool m_closingAtEnd = false;
    // The address being read.
    struct PendingAddress
    {
        QString city, state, country, mailingName;
        int kind = 0;
        bool historical = false;
        bool preferred = false;
    } m_address;
    int m_addressLevel = -1;
    // The open address was begun by a telephone, e-mail, fax or web line
    // of a repository with no ADDR before it: the lines beside it at its
    // level belong to it.
    bool m_addressWithoutText = false;

    int m_closingLevel = 0; // the level of the line whose completions run; past the deepest at the end
    int m_contextTop = 0;   // no level deeper than this holds a context since the last completion

    QElapsedTimer m_timer;
    QString m_statistics;
    int m_errorsBeforeLines = 0;
    int m_warningsBeforeLines = 0;
    QString m_rateText;
};

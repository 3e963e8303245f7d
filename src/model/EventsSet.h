#pragma once

#include "foundation/NullValues.h"
#include "model/DataItems.h"
#include "model/EventTagLookup.h"
#include "model/IDNameSet.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <bit>
#include <memory>
#include <utility>
#include <vector>

class DbStatement;
struct sqlite3_stmt;
class CEventTagsSet;
class CFamSet;
struct EstimateWindows;

// Bits of [Events].[Flags] beside the packed sureties.
enum : int {
    kEventSummaryExcluded = 0x08,
    kEventAgePrimaryComputed = 0x20,
    kEventAgeSpouseComputed = 0x40,
    kEventAgeOtherComputed = 0x80,
};

// Bits of GetAgeText's result.
enum : int {
    kAgeBirthOther = 1, // item 21 of a "BIRT" event
    kAgeComputed = 2,
    kAgeChanged = 4,    // the stored text or flag changed
    kAgeNotAnAge = 8,
};

// Bits of GetAttachmentFlags.
enum : int {
    kAttachWitnesses = 1,
    kAttachCitations = 2,
    kAttachNoteR = 4,
    kAttachNoteG = 8,
    kAttachMedia = 16,
};

// Bits of FormatParticipants.
enum : int {
    kDescribeEvent = 0x01,
    kNameParticipants = 0x02,
    kDisplayOption4 = 0x04,
    kUseOutputLanguage = 0x08,
    kBracedKeep = 0x10,
    kPrefixString = 0x20,
};

// The recordset on [Events]: events and attributes, each tied to up to three
// individuals in [Primary], [Spouse] and [Other] (0 no one, -1 someone not
// identified; below -1 an unknown person shared by several records).
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
//
// Saving a row normalises its participants by the tag, folds the tag's class
// into [Estimate] and queues the refresh of the person's summary and of the
// couple's marriage date in the document (except during a bulk load).
// [Flags] reads 0 where the column is null (GetFlags).
class CEventsSet : public CIDNameSet
{
public:
    explicit CEventsSet(DbDatabase* database);
    ~CEventsSet() override;

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // ---- Saving -------------------------------------------------------------
    void AddNew() override;
    void Edit() override;
    // Normalises and saves the current row (texts, [Ref Type], class,
    // participants, refresh queues, [Estimate]) then stamps and saves.
    void Update() override;
    // Deletes the current row only, queueing a life-date refresh.
    void Delete() override;
    // Sets [Date], [Sort Date] and [Estimate] from typed text; true when the
    // text parsed without error.
    bool SetDateText(const QString& text, bool silent);
    // [Flags] with a null column read as 0.
    int GetFlags() const { return LongOrZero(m_Flags); }

    // ---- Sureties -----------------------------------------------------------
    int GetItemSurety(int item, int citation) override;
    // The surety an event row keeps for one of its items (0-5), from its
    // [Surety] and [Flags] words; 0 for items kept elsewhere (notes).
    static int StoredSurety(int item, qint32 surety, qint32 flags);
    // Stores one item's surety (0-7); false only when writing a note fails.
    // A surety set to 0 from another value deletes the item's citations. The
    // caller saves the row.
    bool SetItemSurety(int item, int citation, int value);
    // Stores the value when the item's stored surety is lower.
    void RaiseItemSurety(int item, int value);
    // The item's surety when above 1, else the surety of the whole event.
    int GetEffectiveSurety(int item);

    // ---- Ages -----------------------------------------------------------------
    // Stores an age text of item 19, 20 or 21; returns the computed flag.
    bool SetAgeText(int item, const QString& text, bool computed);
    // Reads (and recomputes when computed or empty) an age text; bits kAge*.
    int GetAgeText(int item, QString& text, int birthSortDate);
    // Recomputes that participant's age and saves the row when it changed.
    bool RefreshAgeText(int individual, QString& text, int birthSortDate);

    // ---- Attachments and flags ---------------------------------------------------
    int GetAttachmentFlags();
    bool IsDateAndPlaceCited();
    bool SetSummaryExcluded(bool on, int eventId);
    // code "S": [Sentence], "V": [Reverse]. 0 for another code, 1 when the
    // event is not found, else 2.
    int SetSentenceOverride(int eventId, const QString& code, const QString& text);
    int GetSentenceOverride(int eventId, const QString& code, QString& text);

    // ---- Participants -------------------------------------------------------------
    void NormalizeCurrentParticipants();
    // Rewrites every event of the tag whose participants break the rule;
    // the number rewritten.
    int NormalizeParticipants(const QString& tag);
    // Applies the participant rule of the tag to the members; true when a
    // slot changed.
    static bool ApplyParticipantRule(const EventTagInfo& tag, qint32& primary, qint32& spouse);

    // ---- Deleting, merging, copying -------------------------------------------------
    // Bits of DeleteEvent.
    enum : int { kDeleteAsk = 0x01 };
    // Deletes the current event with all that depends on it, in one
    // transaction; the number of rows removed, 0 when nothing was deleted.
    int DeleteEvent(int individual, int flags);
    int DeleteEventsOfIndividual(int individual);
    // Bits of ReplaceIndividual: only the events the document has marked.
    enum : int { kReplaceMarkedOnly = 0x01 };
    int ReplaceIndividual(int oldId, int newId, int flags);
    // Folds the merged event into the kept one and re-points everything that
    // referred to the merged event; false when either is missing.
    bool MergeEvents(int keptId, int mergedId);
    // Adds a copy of source's current event; the new ID, 0 on failure. With
    // any entry in the researcher or place map the copy goes to another
    // database and its references are translated.
    int AddCopyOf(CEventsSet& source, int primary, int spouse, int other, const QHash<qint32, qint32>& researcherMap,
        const QHash<qint32, qint32>& contactMap, const QHash<qint32, qint32>& placeMap);

    // ---- Queries (the set is reopened on each) ------------------------------------
    long OpenByTag(const QString& tag);
    long OpenAllSorted(int order);
    long OpenIndividualEvents(int individual, int mode, int second, int order);
    long OpenCoupleEvents(int first, int second, bool onlyWithoutOther);
    int FindOrAddByTag(const QString& tag, int primary, int spouse, int other, bool add);
    int GetCoupleEventDate(int first, int second, const QString& tag);
    int FindIndividualEventByText(const QString& text, int individual);
    // Closes the set and opens it in its default form (table-type on [Events]).
    void ReopenDefault();
    int GetOwnerIndividual() const { return m_OwnerIndividual; }

    // ---- A person's events read without a recordset -----------------------------
    // One stored row, a cell per bound member, as its column's kind reads
    // the stored value: whether it is NULL, a whole number (Long, Byte,
    // Bool), a real (Double, Date), a text (NULL a null text, a stored
    // empty text an empty one) or bytes (Binary). A cell of another kind
    // reads 0, no text, no bytes. LoadRowCopy converts the cells as the
    // members take a row (a null Long as NO_VALUE, a null text empty).
    // Rows are kept for thousands of people told later: a cell is a text
    // and one number, a real kept as its bits, the NULLs one mask.
    class RowCopy
    {
    public:
        size_t Size() const { return m_cells.size(); }
        bool IsNull(size_t column) const { return (m_nulls >> column) & 1U; }
        qint64 Number(size_t column) const { return (m_reals >> column) & 1U ? 0 : m_cells[column].value; }
        double Real(size_t column) const
        {
            return (m_reals >> column) & 1U ? std::bit_cast<double>(m_cells[column].value) : 0.0;
        }
        const QString& Text(size_t column) const { return m_cells[column].text; }
        QByteArray Bytes(size_t column) const
        {
            for (const auto& [at, bytes] : m_blobs) {
                if (at == column)
                    return bytes;
            }
            return QByteArray();
        }

    private:
        friend class CEventsSet;
        struct Cell
        {
            QString text;
            qint64 value = 0; // a real's bits where m_reals says so
        };
        std::vector<Cell> m_cells;
        std::vector<std::pair<size_t, QByteArray>> m_blobs; // by column
        quint64 m_nulls = 0; // bit i: cell i is NULL
        quint64 m_reals = 0; // bit i: cell i's value is a real's bits
    };
    // The rows OpenIndividualEvents(individual, 1, 0, 1) gives, read in one
    // pass through a statement the database keeps prepared: nothing is
    // counted and the set is not opened. The number of rows; engine
    // failures throw DbException.
    // With lifeOrder, in the order of ReadIndividualEventIds instead.
    int ReadIndividualEventRows(int individual, std::vector<RowCopy>& rows, bool lifeOrder = false);
    // The rows ReadIndividualEventRows (by date) gives for each of the
    // people, rows[i] those of people[i], read together: a few hundred
    // people a statement instead of a statement a person. An event of two
    // of them is in the rows of both. No one (0) and someone not identified
    // (-1) get none. Engine failures throw DbException.
    void ReadEventRowsOfIndividuals(const QList<int>& people, std::vector<std::vector<RowCopy>>& rows);
    // What an event is matched by: its tag, its flags (GetFlags) and its
    // participants as the members take them (a null as NO_VALUE).
    struct EventParties
    {
        qint32 id = 0;
        QString tag;
        int flags = 0;
        qint32 primary = 0;
        qint32 spouse = 0;
        qint32 other = 0;
        // [Sort Date] as the members take it and whether it is null; read
        // by ReadIndividualEventCopies only.
        qint32 sortDate = 0;
        bool sortDateNull = true;
    };
    // The IDs of the rows OpenIndividualEvents(individual, 1, any, -1) gives,
    // in its order, read through a statement the database keeps prepared:
    // the set is not opened. With parties, what each is matched by too.
    // The number of IDs; engine failures throw DbException.
    int ReadIndividualEventIds(int individual, QList<qint32>& ids, std::vector<EventParties>* parties = nullptr);
    // ReadIndividualEventIds with the parties, each row also copied whole
    // (ReadIndividualEventRows in that order).
    int ReadIndividualEventCopies(int individual, QList<qint32>& ids, std::vector<EventParties>& parties,
                                  std::vector<RowCopy>& rows);
    // What ReadIndividualEventCopies gives one person.
    struct EventCopies
    {
        QList<qint32> ids;
        std::vector<EventParties> parties;
        std::vector<RowCopy> rows;
    };
    // ReadIndividualEventCopies for each of the people, copies[i] those of
    // people[i], read a few hundred people a statement: a run that tells
    // many people reads theirs ahead of their turn. An event of two of them
    // is in the copies of both; no one (0) and someone not identified (-1)
    // get none. Engine failures throw DbException.
    void ReadEventCopiesOfIndividuals(const QList<int>& people, std::vector<EventCopies>& copies);
    // Which events name each person ([Primary], [Spouse] or [Other]), read
    // in one pass over [Events]: a run that tells most of the file's people
    // reads each batch's events by their IDs, instead of searching three
    // indexes for every person and sorting the rows in the engine.
    class PeopleEvents
    {
    public:
        using Named = std::pair<qint32, qint32>; // (person, event ID)
        // The person's entries, by event ID; none for one not named.
        std::pair<const Named*, const Named*> Of(int person) const;
        bool IsEmpty() const { return m_named.empty(); }

    private:
        friend class CEventsSet;
        // Sorted: an event naming a person in two roles is there once.
        std::vector<Named> m_named;
        // Where each person's entries start, for the persons from 0 to the
        // highest named (one more for the end), when that is not too many:
        // a run asks for each person's once; others are searched for.
        std::vector<quint32> m_firstOf;
    };
    // Reads what PeopleEvents holds; false (and nothing kept) when a row
    // names a person by something other than a whole number, or has an ID
    // beyond the members' range: its rows are then read the usual way.
    // Engine failures throw DbException.
    bool ReadPeopleEvents(PeopleEvents& named);
    // ReadEventCopiesOfIndividuals with the rows sought by the IDs named
    // gives (read while the database stood as it does now), sorted here as
    // the engine sorts them.
    void ReadEventCopiesOfIndividuals(const QList<int>& people, std::vector<EventCopies>& copies,
                                      const PeopleEvents& named);
    // ReadIndividualEventCopies of the person from copies read ahead (taken
    // from them): the same IDs, parties and rows, and the set stands as
    // after that read.
    int TakeIndividualEventCopies(int individual, EventCopies&& from, QList<qint32>& ids,
                                  std::vector<EventParties>& parties, std::vector<RowCopy>& rows);
    // The set stands as after reading the person's events, for events the
    // caller kept from an earlier reading.
    void NoteIndividualEventsRead(int individual);
    // Puts a copied row into the members, for reading: on a set that is not
    // open nothing can be saved through them.
    void LoadRowCopy(const RowCopy& row);

    // ---- Texts, estimates, consistency --------------------------------------------
    QString GetDisplayName() override;
    QString FormatParticipants(int individual, int flags, int secondary);
    QString GetEventName(int individual, bool& reversed, int language);
    int GetCounterpart(int individual);
    bool IsOtherParticipant(int individual, const EventTagInfo* entry, bool reverseEntry = false) const;
    QString GetDetailLabel(int language);
    static QString GetItemLabel(int code);
    int EstimateEventDates();
    int CheckConsistency(bool repair);
    // The lines CheckConsistency wrote since the last call (the link report's
    // log takes them when open).
    QString TakeConsistencyLog();

    // The tag's row in language (0: the first row of the tag); mode as
    // ReadEventTag. One seek on [Event Tags], to be served by the document's
    // tag cache once it has one.
    bool LookupTag(const QString& tag, int language, int mode, EventTagInfo& out);

    QString m_RefType; // [Ref Type]
    QString m_Tag; // [Tag]
    QString m_Type; // [Type]
    qint32 m_Primary = 0; // [Primary]
    qint32 m_Spouse = 0; // [Spouse]
    qint32 m_Other = 0; // [Other]
    qint32 m_NameVar = 0; // [Name Var]
    QString m_Sentence; // [Sentence]
    QString m_Reverse; // [Reverse]
    qint32 m_SortDate = 0; // [Sort Date]
    QString m_Date; // [Date]
    qint32 m_Sequence = 0; // [Sequence]
    qint32 m_Place = 0; // [Place]
    qint32 m_Agency = 0; // [Agency]
    QString m_PlaceModifier; // [Place Modifier]
    qint32 m_ContactRef = 0; // [Contact Ref]
    QString m_Text; // [Text]
    QString m_AgePrimary; // [Age Primary]
    QString m_AgeSpouse; // [Age Spouse]
    QString m_AgeOther; // [Age Other]
    qint32 m_AlternateID = 0; // [Alternate ID]
    qint32 m_Surety = 0; // [Surety]
    qint32 m_Flags = 0; // [Flags]
    qint32 m_Estimate = 0; // [Estimate]

private:
    int StoredSurety(int item) const;
    void QueueLifeDateRefresh(bool needsDate);
    bool SeekEvent(int id);
    QString NoteTypeOfItem(int item) const;
    bool EnsureTagSet();
    // The steps of EstimateEventDates. The current row's class for the
    // person (-1 when its tag is unknown or the class is 9 or more) and its
    // tag's forward class.
    void ClassesOfRow(int owner, int& ownerClass, int& forwardClass);
    // Adds the current row to the person's windows; true when its estimate
    // may need to be written.
    bool CollectEstimateRow(int owner, EstimateWindows& estimates);
    // Writes the current row's estimate when the windows change it; true
    // when written.
    bool AssignEstimate(int owner, const EstimateWindows& estimates);

    // The columns of a row copy: the set's own bindings, each member by its
    // place in the set (the same in every set), taken once.
    struct RowCopyColumn
    {
        QString column;
        DbFieldExchange::Kind kind;
        std::ptrdiff_t offset;
    };
    const std::vector<RowCopyColumn>& RowCopyColumns();
    // The row the statement stands on, its first columns those of the bindings.
    static RowCopy CopyRow(DbStatement& stmt, const std::vector<RowCopyColumn>& bindings);
    // Short texts a reading met lately, by column: the rows of a batch share
    // one copy of each tag and reference type instead of converting it again.
    class RecentTexts;
    // The cells of the row the statement stands on into row, each taken
    // once from the statement; with types each cell's storage class too,
    // with recent a text met lately shared.
    static void CopyCells(sqlite3_stmt* handle, const std::vector<RowCopyColumn>& bindings, RowCopy& row, int* types,
                          RecentTexts* recent);
    // ReadEventRowsOfIndividuals in the order given (an ORDER BY ending with
    // the event's ID).
    void ReadRowsOfIndividuals(const QList<int>& people, std::vector<std::vector<RowCopy>>& rows, const QString& order);
    // The rows of ReadRowsOfIndividuals in the order of
    // ReadIndividualEventCopies, sought by the IDs named gives; false (rows
    // left empty) when a row's order cannot be told here as the engine
    // tells it (a sort column not a whole number, a date not a text).
    bool ReadLifeRowsByIds(const QList<int>& people, const PeopleEvents& named,
                           std::vector<std::vector<RowCopy>>& rows);
    // The IDs and parties of rows as ReadIndividualEventCopies gives them.
    void PartiesOfRows(const std::vector<RowCopy>& rows, QList<qint32>& ids, std::vector<EventParties>& parties);

    int m_OwnerIndividual = 0;
    std::unique_ptr<CEventTagsSet> m_tags; // the tag lookups' own set
    std::unique_ptr<CFamSet> m_families;   // FindByParents of the saves
    QString m_consistencyLog;
};

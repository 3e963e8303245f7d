// What the body writers of one report run read again and again, kept for the
// length of the run: a paragraph of a person reads a few rows, and opening a
// recordset for them cost more than the reading.
//
//   * Events sets open on their table, lent to one writer at a time and
//     sought by key: a writer that calls another while it holds its set (a
//     marriage telling the spouse's birth) gets a set of its own, so neither
//     loses its row.
//   * Place names: the row of a name, the place above a local site and the
//     full name in each form the phrases ask for.
//   * What each event of the persons whose events were read is matched by
//     (tag, flags, participants): a search for a person's marriage seeks
//     only the events that match.
//   * The rows of those events, read with their IDs: a person's sentences
//     take them into a set not open on the table instead of seeking each.
//   * Once many were asked about, the events cited (by a citation not
//     excluded), the events with witnesses, the persons who witnessed one,
//     the records of each kind with general or research notes, the number
//     of each person's spouse links, the family of each couple and each
//     person's families, each read in one pass: one in none is answered
//     without a query.
//   * A person's birth date for the person's items, from the events read.
//
// While the records are kept, the connection's page cache is held small
// (kRunPageCacheKiB at most; restored as the records go): what a run reads
// again is kept here, so the engine's pages are mostly read once, and a
// small cache lends the memory of old pages to new ones where a large one
// would take fresh memory for each, which costs more than reading a page
// again from the file system's cache.
//
// The report is modal: nothing changes the database while a run reads it.
// The run drops its records at its end, so that the next run reads afresh.
// Writers given no run records open their own sets, as they did before.
#pragma once

#include "foundation/DenseIds.h"
#include "model/EventsSet.h"
#include "reports/FamilyLinks.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class CPlacesNamesSet;
class DbDatabase;

// A row of [Place Names] as the place phrases read it; id 0 when missing.
struct CRepPlaceRow
{
    int id = 0;
    int level = 0;
    int parent = 0;
    int flags = 0;
};

class CRepRunRecords
{
public:
    // bounded: the rows of persons read before their turn are kept for a
    // bounded number of rows (a run written as its pages are laid out
    // keeps little); else for every such person.
    explicit CRepRunRecords(DbDatabase& db, bool bounded = false);
    ~CRepRunRecords();
    CRepRunRecords(const CRepRunRecords&) = delete;
    CRepRunRecords& operator=(const CRepRunRecords&) = delete;

    // How many times a run asks one kind of question before it reads every
    // answer in one pass: a short report asks about a few records, and
    // reading them all would cost it more than its queries.
    static constexpr int kAsksBeforeReadingAll = 64;
    // Nor before the questions come near the rows of the table: a report of
    // a few hundred people in a file of many thousands asks about a small
    // part of it, and one indexed query a question costs it less than
    // reading every row (about as much as this many rows read in one pass).
    static constexpr int kRowsReadPerQuery = 8;
    // The people a bounded run reads ahead at most: their rows add to the
    // few it keeps, and a run that keeps little memory keeps it flat.
    static constexpr qsizetype kPeopleReadAheadBounded = 32;
    // The page cache of the connection while a run's records are kept.
    static constexpr int kRunPageCacheKiB = 2048;

    // An events set, the writer's alone until the lease ends: open on its
    // table (EventsLease), or not open, for rows copied into it (CopyLease).
    // A set left as it was lent is lent again; one the writer re-opened on a
    // query is not. Without run records (null) the lease makes a set of its
    // own.
    template <bool OnTable>
    class SetLease
    {
    public:
        SetLease(CRepRunRecords* records, DbDatabase& db);
        ~SetLease();
        SetLease(const SetLease&) = delete;
        SetLease& operator=(const SetLease&) = delete;
        CEventsSet& operator*() const { return *m_set; }
        CEventsSet* operator->() const { return m_set.get(); }
        CEventsSet* get() const { return m_set.get(); }

    private:
        CRepRunRecords* m_records;
        std::unique_ptr<CEventsSet> m_set;
    };
    using EventsLease = SetLease<true>;
    using CopyLease = SetLease<false>;

    // The place names, read once with run records, on each call without.
    static CRepPlaceRow ReadPlaceRow(CRepRunRecords* records, DbDatabase& db, int id);
    // The place name above a local site (0: none).
    static int HigherLevel(CRepRunRecords* records, DbDatabase& db, int id);
    // CPlacesNamesSet::GetFullName(id, -1, flags).
    static QString FullPlaceName(CRepRunRecords* records, DbDatabase& db, int id, int flags);

    // The couple's family (either as father), the lowest ID; 0 when none.
    // flags takes the family's [Flags].
    static int CoupleFamily(CRepRunRecords* records, DbDatabase& db, int person, int spouse, int* flags);
    // The number of the couple's events of one of the tags (either as
    // principal), from the person's events read this run; -1 when not read.
    int CoupleEventCount(int person, int spouse, const QStringList& tags) const;
    // The number of the person's links to families as a spouse.
    static int SpouseLinkCount(CRepRunRecords* records, DbDatabase& db, int person);
    // A family of a person as a partner: its ID, its two partners (0 for
    // none) and its [Flags] (0 for none).
    struct PartnerFamily
    {
        int id = 0;
        int father = 0;
        int mother = 0;
        int flags = 0;
    };
    // The families with the person as father or mother, by ID.
    static QList<PartnerFamily> PersonFamilies(CRepRunRecords* records, DbDatabase& db, int person);
    // The child's links to existing families by link ID, private ones too,
    // once a run asked about many children and read every link in one
    // pass; false before (the caller asks about the child alone).
    static bool ChildParentLinks(CRepRunRecords* records, int child, QList<RepParentLink>& links);
    // The [Sort Date] of the person's first birth ([Tag] "BIRT" with the
    // person as [Other], the lowest ID); 0 when none or null.
    static int BirthSortDate(CRepRunRecords* records, DbDatabase& db, int person);

    // Whether a citation not excluded cites the event as a whole.
    static bool IsEventCited(CRepRunRecords* records, DbDatabase& db, int eventId);
    // False when no witness row names the event; true when one may.
    static bool MayHaveWitnesses(CRepRunRecords* records, int eventId);
    // False when no witness row names the person; true when one may.
    static bool MayHaveWitnessed(CRepRunRecords* records, int personId);
    // False when no general or research note row names the record of the
    // reference type ("I", "E", ...); true when one may.
    static bool MayHaveNotes(CRepRunRecords* records, const QString& refType, int recordId);

    // Keeps what the events read are matched by.
    void KeepEventParties(std::vector<CEventsSet::EventParties>&& parties);
    // The event rows a bounded run keeps at most before a further person's
    // are not (8192 unless set for tests, which set it before a run's
    // records are made; the last setting is returned).
    static qsizetype SetEventRowsKeptForTests(qsizetype rows);
    // Keeps the rows of a person's events read with their IDs (ids[i] is
    // rows[i]'s), unless the bound of rows kept is reached: then they stand
    // only among those of the last few persons turned away
    // (kTurnedAwayKept), for the questions that follow their reading at
    // once (a spouse's birth and death told with the marriage).
    void KeepEventRows(int person, const QList<qint32>& ids, std::vector<CEventsSet::RowCopy>&& rows);
    static constexpr qsizetype kTurnedAwayKept = 4;
    // The IDs of the person's events whose rows were kept, or stand among
    // those turned away lately; else null.
    const QList<qint32>* PersonEventIds(int person) const;
    // The IDs of the person's events of the tag on one side (secondary 1:
    // [Other], 2: [Primary] or [Spouse], else [Primary]) by sort date (a
    // null first) and ID, as the query on [Events] gives them, from the
    // person's events read this run; false when they were not read.
    bool TagEventIds(const QString& tag, int secondary, int person, QList<int>& eventIds) const;
    // The event's row, when its person's events were read this run; else null.
    const CEventsSet::RowCopy* EventRow(int eventId) const;
    // Lets the rows go once told (the events are sought if asked again):
    // a run of many people would otherwise keep every row it read. A row
    // of an event another person read is kept until that person's are let
    // go too.
    void DropEventRows(const QList<qint32>& ids);
    // The event's, when its person's events were read this run; else null.
    const CEventsSet::EventParties* EventParties(int eventId) const;
    // Keeps the kept rows of the person's births, deaths and burials past
    // the person's turn for each of the spouses the run tells later (while
    // the rows kept stay within their bound), until LetGoOfRowsHeldFor that
    // spouse: the spouse's marriages tell them, and would seek each again.
    // Call before the person's rows are let go.
    void HoldRowsForLaterSpouses(int person, const QList<qint32>& ids, const QList<int>& spouses);
    // Lets go the rows held for the spouse, once the spouse is told.
    void LetGoOfRowsHeldFor(int spouse);

    // The people the run tells, in the order it tells them (a person may
    // come twice): their events are read a batch of people at a time, ahead
    // of their turn, instead of a statement a person. Replaces the order
    // given before and what was read ahead for it.
    void TellInOrder(const QList<int>& people);
    // The person is told now: unless the person's events were read ahead
    // with those of the people before, they are read with those of the next
    // people of the order (SetPeopleReadAheadForTests: 256; 32 in a bounded
    // run). Does nothing for a person not in the order after the one told
    // last. Only the last batch is kept, so a run of many people keeps a few
    // hundred people's. An order of many of the file's people (as many as
    // ReadingAllPays asks for) first reads which events name each person,
    // in one pass: each batch then seeks its rows by ID.
    void ReadAheadOf(int person);
    // The person's events as ReadIndividualEventCopies gives them, when
    // they were read ahead and are still kept; else null.
    const CEventsSet::EventCopies* EventsReadAhead(int person) const;
    // Takes them (they are kept no longer); false when there are none.
    bool TakeEventsReadAhead(int person, CEventsSet::EventCopies& events);
    // The IDs of the person's events when their rows and what they are
    // matched by are all still kept from an earlier reading (a spouse read
    // with a marriage and told later): the person's reading would give the
    // same again. False when any is not.
    bool KeptEventIds(int person, QList<qint32>& ids) const;
    // The people read ahead in one batch (0: each person is read alone),
    // for tests, set before a run's records are made; the last setting is
    // returned.
    static qsizetype SetPeopleReadAheadForTests(qsizetype people);

    // The rows of the person's events as ReadIndividualEventRows gives
    // them, kept for the persons whose fields were read lately: a child's
    // facts are counted for the family, then told on the child's line. The
    // rows stand until the next call.
    const std::vector<CEventsSet::RowCopy>& FieldEventRows(CEventsSet& set, int person);

    // The tags a person's fields name, each as looked up in one language:
    // a report names the same few tags for every person it shows.
    QHash<QString, EventTagInfo>& FieldTags(int language) { return m_fieldTags[language]; }

private:
    DbDatabase& m_db;
    // The connection's page cache setting before the run (PRAGMA
    // cache_size; 0 when it was left as it was).
    qint64 m_pageCacheBefore = 0;
    std::vector<std::unique_ptr<CEventsSet>> m_freeEvents;
    std::unique_ptr<CPlacesNamesSet> m_places;
    QHash<int, CRepPlaceRow> m_placeRows;
    QHash<int, int> m_higherLevels;
    QHash<quint64, QString> m_fullNames;
    int m_placeNameQuestions = 0;
    bool m_everyPlaceNameRead = false;
    // What each event read is matched by, found through its ID: a run of
    // many people asks about each of their events several times, and keeps
    // every event it read.
    DenseIdMap<CEventsSet::EventParties> m_eventParties;
    // The rows kept, found through their events' IDs, each with how many
    // persons read it (0: none counted; it goes at the first letting go)
    // and the holdings for spouses.
    struct KeptRow
    {
        CEventsSet::RowCopy row;
        int users = 0;
    };
    DenseIdMap<KeptRow> m_eventRows;
    const qsizetype m_eventRowsKept;
    DenseIdMap<QList<qint32>> m_personEvents;
    // The rows of the persons turned away by the bound lately, the newest
    // first: their events are asked about right after they were read.
    struct TurnedAway
    {
        int person = 0;
        bool whole = false; // a row for each ID
        QList<qint32> ids;
        std::vector<CEventsSet::RowCopy> rows;
    };
    std::vector<TurnedAway> m_turnedAway;
    // The persons counted among the users of the rows they read.
    DenseIdSet m_rowHolders;
    // The rows held for each spouse told later, each counted among its
    // row's users once per holding.
    QHash<int, QList<qint32>> m_rowsHeldFor;
    QHash<quint64, std::pair<int, int>> m_coupleFamilies;
    std::vector<std::unique_ptr<CEventsSet>> m_freeCopies;
    // By language; a map, so that a language's names stay where they are.
    std::map<int, QHash<QString, EventTagInfo>> m_fieldTags;
    std::unordered_map<int, std::vector<CEventsSet::RowCopy>> m_fieldRows;
    // The order the run tells its people in, each person's places in it,
    // the place after the one told last, the places whose events the kept
    // batch holds and the batch itself.
    const qsizetype m_peopleReadAhead;
    QList<int> m_tellingOrder;
    DenseIdMap<QList<qsizetype>> m_tellingPlaces;
    qsizetype m_toldUpTo = 0;
    qsizetype m_aheadFirst = 0;
    qsizetype m_aheadEnd = 0;
    QHash<int, CEventsSet::EventCopies> m_readAhead;
    // Which events name each person, read once an order of many people is
    // told (a file whose rows name a person oddly is not: its events are
    // searched as before).
    CEventsSet::PeopleEvents m_peopleEvents;
    bool m_peopleEventsSought = false;

    // The run's place-names set, made when first asked for.
    CPlacesNamesSet& PlacesSet();
    std::vector<std::unique_ptr<CEventsSet>>& FreeSets(bool onTable) { return onTable ? m_freeEvents : m_freeCopies; }

    // The rows of a table, counted once a run.
    QHash<QString, qint64> m_tableRows;
    // Whether a question asked this many times (this one included) is best
    // answered by reading the table in one pass.
    bool ReadingAllPays(int asked, const QString& table);

    // IDs read in one pass once a run asked about many of them.
    struct IdsReadOnce
    {
        int asked = 0;
        bool read = false;
        DenseIdSet ids;
        // True when the IDs are read (reading them now if asked often).
        bool Ready(CRepRunRecords& records, const QString& table, const QString& sql,
                   const QVariantList& params = {});
    };
    // Counts by ID read in one pass once a run asked about many IDs.
    struct CountsReadOnce
    {
        int asked = 0;
        bool read = false;
        QHash<int, int> counts;
        // True when the counts are read (reading them now if asked often).
        bool Ready(CRepRunRecords& records, const QString& table, const QString& sql);
    };
    // Every couple's family and every person's families as a partner, read
    // in one pass once a run asked about many couples and persons together:
    // a couple not among them has none.
    int m_coupleFamilyQueries = 0;
    bool m_allCoupleFamiliesRead = false;
    void ReadAllFamilies();
    int m_personFamilyQueries = 0;
    bool m_allPersonFamiliesRead = false;
    DenseIdMap<QList<PartnerFamily>> m_personFamilies;
    int m_parentLinkQueries = 0;
    bool m_allParentLinksRead = false;
    QHash<int, QList<RepParentLink>> m_parentLinks;

    CountsReadOnce m_spouseLinks;
    IdsReadOnce m_citedEvents;
    IdsReadOnce m_witnessedEvents;
    IdsReadOnce m_witnesses;
    QHash<QString, IdsReadOnce> m_notedRecords;
};

#include "reports/RunRecords.h"

#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/PlacesNamesSet.h"
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbStatement.h"

#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <limits>

namespace {

std::atomic<qsizetype>& EventRowsKept()
{
    static std::atomic<qsizetype> rows{8192};
    return rows;
}

std::atomic<qsizetype>& PeopleReadAhead()
{
    // As many as a chart reads in one statement: a statement for a few
    // hundred people costs little more than one for a single person.
    static std::atomic<qsizetype> people{256};
    return people;
}

// Texts equal as the database compares them ([Tag] = ?).
bool SameTagText(const QString& a, const QString& b)
{
    return CollateTextUtf16(nullptr, int(a.size() * 2), a.utf16(), int(b.size() * 2), b.utf16()) == 0;
}

} // namespace

namespace {

// The pages a cache setting allows, as the engine reads it: a count of
// pages when positive, a size in KiB when negative.
qint64 PageCacheKiB(qint64 setting, qint64 pageSize)
{
    return setting < 0 ? -setting : setting * std::max<qint64>(pageSize, 512) / 1024;
}

} // namespace

CRepRunRecords::CRepRunRecords(DbDatabase& db, bool bounded)
    : m_db(db), m_eventRowsKept(bounded ? EventRowsKept().load() : std::numeric_limits<qsizetype>::max()),
      m_peopleReadAhead(bounded ? std::min<qsizetype>(PeopleReadAhead().load(), kPeopleReadAheadBounded)
                                : PeopleReadAhead().load())
{
    // The cache is a matter of speed alone: a connection that cannot tell
    // or take its setting runs with the one it has.
    try {
        if (!m_db.IsOpen())
            return;
        const qint64 setting = m_db.QueryValue(QStringLiteral("PRAGMA cache_size")).toLongLong();
        const qint64 pageSize = m_db.QueryValue(QStringLiteral("PRAGMA page_size")).toLongLong();
        if (setting == 0 || PageCacheKiB(setting, pageSize) <= kRunPageCacheKiB)
            return;
        m_db.Execute(QStringLiteral("PRAGMA cache_size=-%1").arg(kRunPageCacheKiB));
        m_pageCacheBefore = setting;
    } catch (const DbException&) {
    }
}

qsizetype CRepRunRecords::SetEventRowsKeptForTests(qsizetype rows)
{
    return EventRowsKept().exchange(rows);
}

qsizetype CRepRunRecords::SetPeopleReadAheadForTests(qsizetype people)
{
    return PeopleReadAhead().exchange(people);
}

CRepRunRecords::~CRepRunRecords()
{
    if (m_pageCacheBefore == 0)
        return;
    try {
        if (m_db.IsOpen())
            m_db.Execute(QStringLiteral("PRAGMA cache_size=%1").arg(m_pageCacheBefore));
    } catch (const DbException&) {
    }
}

template <bool OnTable>
CRepRunRecords::SetLease<OnTable>::SetLease(CRepRunRecords* records, DbDatabase& db)
    : m_records(records)
{
    if (m_records && !m_records->FreeSets(OnTable).empty()) {
        m_set = std::move(m_records->FreeSets(OnTable).back());
        m_records->FreeSets(OnTable).pop_back();
        return;
    }
    m_set = std::make_unique<CEventsSet>(&db);
    if (OnTable)
        m_set->Open();
}

template <bool OnTable>
CRepRunRecords::SetLease<OnTable>::~SetLease()
{
    if (!m_records || !m_set)
        return;
    // Only a set as it was lent is lent again: one re-opened on a person's
    // events would hide the others, one with an edit pending would lose it.
    const bool asLent = OnTable
        ? m_set->IsOpen() && m_set->GetType() == dbOpenTable && m_set->GetEditMode() == dbEditNone
        : !m_set->IsOpen();
    if (asLent)
        m_records->FreeSets(OnTable).push_back(std::move(m_set));
}

template class CRepRunRecords::SetLease<true>;
template class CRepRunRecords::SetLease<false>;

CPlacesNamesSet& CRepRunRecords::PlacesSet()
{
    if (!m_places)
        m_places = std::make_unique<CPlacesNamesSet>(&m_db);
    return *m_places;
}

CRepPlaceRow CRepRunRecords::ReadPlaceRow(CRepRunRecords* records, DbDatabase& db, int id)
{
    CRepPlaceRow row;
    if (id <= 0)
        return row;
    if (records) {
        const auto found = records->m_placeRows.constFind(id);
        if (found != records->m_placeRows.cend())
            return found.value();
    }
    const QList<QVariantList> rows =
        db.Query(QStringLiteral("SELECT [ID], [Level], [Parent ID], [Flags] FROM [Place Names] WHERE [ID] = ?"), {id});
    if (!rows.isEmpty()) {
        row.id = rows.first().at(0).toInt();
        row.level = rows.first().at(1).toInt();
        row.parent = rows.first().at(2).toInt();
        row.flags = rows.first().at(3).toInt();
    }
    if (records)
        records->m_placeRows.insert(id, row);
    return row;
}

int CRepRunRecords::HigherLevel(CRepRunRecords* records, DbDatabase& db, int id)
{
    if (!records) {
        CPlacesNamesSet names(&db);
        return names.FindHigherLevel(id);
    }
    const auto found = records->m_higherLevels.constFind(id);
    if (found != records->m_higherLevels.cend())
        return found.value();
    const int higher = records->PlacesSet().FindHigherLevel(id);
    records->m_higherLevels.insert(id, higher);
    return higher;
}

QString CRepRunRecords::FullPlaceName(CRepRunRecords* records, DbDatabase& db, int id, int flags)
{
    if (!records) {
        CPlacesNamesSet names(&db);
        return names.GetFullName(id, -1, flags);
    }
    const quint64 key = (quint64(quint32(id)) << 32) | quint32(flags);
    const auto found = records->m_fullNames.constFind(key);
    if (found != records->m_fullNames.cend())
        return found.value();
    // Full names of many places share their upper levels, but each new
    // place reads a row or more: a run that names a large part of the
    // file's places reads every name row in one pass.
    if (!records->m_everyPlaceNameRead
        && records->ReadingAllPays(++records->m_placeNameQuestions, QStringLiteral("Place Names"))) {
        records->PlacesSet().KeepEveryNameRow();
        records->m_everyPlaceNameRead = true;
    }
    const QString name = records->PlacesSet().GetFullName(id, -1, flags);
    records->m_fullNames.insert(key, name);
    return name;
}

const std::vector<CEventsSet::RowCopy>& CRepRunRecords::FieldEventRows(CEventsSet& set, int person)
{
    // The children of a family are counted, then told: a few dozen persons
    // cover them, and a run of many keeps no more.
    constexpr size_t kFieldRowsKept = 128;
    const auto found = m_fieldRows.find(person);
    if (found != m_fieldRows.end())
        return found->second;
    if (m_fieldRows.size() >= kFieldRowsKept)
        m_fieldRows.clear();
    std::vector<CEventsSet::RowCopy> rows;
    set.ReadIndividualEventRows(person, rows);
    return m_fieldRows.emplace(person, std::move(rows)).first->second;
}

void CRepRunRecords::TellInOrder(const QList<int>& people)
{
    m_tellingOrder = people;
    m_tellingPlaces.clear();
    for (qsizetype i = 0; i < people.size(); ++i)
        m_tellingPlaces[people[i]].append(i);
    m_toldUpTo = 0;
    m_aheadFirst = m_aheadEnd = 0;
    m_readAhead.clear();
}

void CRepRunRecords::ReadAheadOf(int person)
{
    if (m_peopleReadAhead <= 0)
        return;
    const QList<qsizetype>* places = m_tellingPlaces.value(person);
    if (!places)
        return;
    // The person's first place after the one told last: a person told
    // twice is told at the later place the second time.
    const auto place = std::lower_bound(places->cbegin(), places->cend(), m_toldUpTo);
    if (place == places->cend())
        return;
    const qsizetype at = *place;
    m_toldUpTo = at + 1;
    if (at >= m_aheadFirst && at < m_aheadEnd)
        return;
    // The batch before is told: it goes before the next is read.
    m_readAhead.clear();
    m_aheadFirst = m_aheadEnd = at;
    // A person whose events are kept whole (read with a marriage told
    // before) is not read again.
    QList<int> batch;
    QSet<int> inBatch;
    QList<qint32> kept;
    for (qsizetype i = at; i < m_tellingOrder.size() && i < at + m_peopleReadAhead; ++i) {
        const int next = m_tellingOrder[i];
        if (inBatch.contains(next) || KeptEventIds(next, kept))
            continue;
        inBatch.insert(next);
        batch.append(next);
    }
    // Each marriage told reads the partner's events, a statement a partner:
    // once every family is known, the partners are read with the batch.
    if (m_allPersonFamiliesRead) {
        const qsizetype told = batch.size();
        for (qsizetype i = 0; i < told; ++i) {
            const int member = batch[i];
            const QList<PartnerFamily>* families = m_personFamilies.value(member);
            if (!families)
                continue;
            for (const PartnerFamily& family : *families) {
                const int partner = family.father == member ? family.mother : family.father;
                if (partner <= 0 || inBatch.contains(partner) || KeptEventIds(partner, kept))
                    continue;
                inBatch.insert(partner);
                batch.append(partner);
            }
        }
    }
    std::vector<CEventsSet::EventCopies> read;
    try {
        const CopyLease set(this, m_db);
        // An order of many of the file's people reads which events name
        // each person once: each batch then seeks its rows by ID.
        // Tried once: a list refused or failed leaves it empty, and the
        // batches are searched as before.
        if (!m_peopleEventsSought
            && ReadingAllPays(int(std::min<qsizetype>(m_tellingOrder.size(), std::numeric_limits<int>::max())),
                              QStringLiteral("Events"))) {
            m_peopleEventsSought = true;
            set->ReadPeopleEvents(m_peopleEvents);
        }
        set->ReadEventCopiesOfIndividuals(batch, read, m_peopleEvents);
    } catch (const DbException&) {
        // Each person is read alone when told, as without the batch.
        return;
    }
    for (qsizetype i = 0; i < batch.size(); ++i)
        m_readAhead.emplace(batch[i], std::move(read[size_t(i)]));
    m_aheadEnd = std::min(m_tellingOrder.size(), at + m_peopleReadAhead);
}

const CEventsSet::EventCopies* CRepRunRecords::EventsReadAhead(int person) const
{
    const auto found = m_readAhead.constFind(person);
    return found == m_readAhead.cend() ? nullptr : &found.value();
}

bool CRepRunRecords::TakeEventsReadAhead(int person, CEventsSet::EventCopies& events)
{
    const auto found = m_readAhead.find(person);
    if (found == m_readAhead.end())
        return false;
    events = std::move(found.value());
    m_readAhead.erase(found);
    return true;
}

bool CRepRunRecords::KeptEventIds(int person, QList<qint32>& ids) const
{
    // Rows turned away are not counted on: they may be gone by the time
    // the person is told.
    const QList<qint32>* known = m_personEvents.value(person);
    if (!known)
        return false;
    for (const qint32 id : *known) {
        if (!m_eventRows.contains(id) || !m_eventParties.contains(id))
            return false;
    }
    ids = *known;
    return true;
}

void CRepRunRecords::KeepEventParties(std::vector<CEventsSet::EventParties>&& parties)
{
    for (CEventsSet::EventParties& row : parties) {
        const int id = row.id;
        m_eventParties[id] = std::move(row);
    }
}

const CEventsSet::EventParties* CRepRunRecords::EventParties(int eventId) const
{
    return m_eventParties.value(eventId);
}

void CRepRunRecords::KeepEventRows(int person, const QList<qint32>& ids, std::vector<CEventsSet::RowCopy>&& rows)
{
    // The rows of persons read before their turn (a spouse named in a
    // marriage) wait until they are told: a run of many thousands keeps
    // those of thousands. A bounded run keeps no further person's rows
    // beyond its bound; their events are sought when told, as without run
    // records (which costs the time of the seeks).
    if (m_eventRows.size() >= m_eventRowsKept && !m_rowHolders.contains(person)) {
        std::erase_if(m_turnedAway, [person](const TurnedAway& held) { return held.person == person; });
        if (qsizetype(m_turnedAway.size()) >= kTurnedAwayKept)
            m_turnedAway.pop_back();
        m_turnedAway.insert(m_turnedAway.begin(),
                            TurnedAway{person, rows.size() == size_t(ids.size()), ids, std::move(rows)});
        return;
    }
    if (rows.size() == size_t(ids.size()))
        m_personEvents[person] = ids;
    // An event of two persons (a marriage) is kept until both were told:
    // each person read counts once among its users.
    const bool counted = m_rowHolders.contains(person);
    m_rowHolders.insert(person);
    for (size_t i = 0; i < rows.size() && qsizetype(i) < ids.size(); ++i) {
        const qint32 id = ids.at(qsizetype(i));
        KeptRow& kept = m_eventRows[id];
        kept.row = std::move(rows[i]);
        if (!counted)
            ++kept.users;
    }
}

void CRepRunRecords::DropEventRows(const QList<qint32>& ids)
{
    for (const qint32 id : ids) {
        KeptRow* kept = m_eventRows.value(id);
        if (kept && kept->users > 1) {
            --kept->users;
            continue;
        }
        m_eventRows.remove(id);
    }
}

void CRepRunRecords::HoldRowsForLaterSpouses(int person, const QList<qint32>& ids, const QList<int>& spouses)
{
    // Only an order being told says who comes later, and only rows within
    // the bound are held: a run keeps no more rows than without holding.
    if (m_peopleReadAhead <= 0 || spouses.isEmpty() || m_eventRows.size() >= m_eventRowsKept)
        return;
    const auto toldLater = [this, person](int spouse) {
        if (spouse <= 0 || spouse == person)
            return false;
        const QList<qsizetype>* places = m_tellingPlaces.value(spouse);
        return places && !places->isEmpty() && places->constLast() >= m_toldUpTo;
    };
    if (std::none_of(spouses.cbegin(), spouses.cend(), toldLater))
        return;
    // The tags as the marriage asks for them; a row of a tag written
    // otherwise is sought, as without holding.
    QList<qint32> held;
    for (const qint32 id : ids) {
        const CEventsSet::EventParties* parties = EventParties(id);
        if (parties
            && (parties->tag == QLatin1String("BIRT") || parties->tag == QLatin1String("DEAT")
                || parties->tag == QLatin1String("BURI"))
            && m_eventRows.contains(id))
            held.append(id);
    }
    if (held.isEmpty())
        return;
    for (const int spouse : spouses) {
        if (!toldLater(spouse))
            continue;
        QList<qint32>& forSpouse = m_rowsHeldFor[spouse];
        for (const qint32 id : held) {
            // A row no user counted goes at the person's own letting go:
            // that counts as one.
            int& users = m_eventRows.value(id)->users;
            users = std::max(users, 1) + 1;
            forSpouse.append(id);
        }
    }
}

void CRepRunRecords::LetGoOfRowsHeldFor(int spouse)
{
    const auto found = m_rowsHeldFor.find(spouse);
    if (found == m_rowsHeldFor.end())
        return;
    const QList<qint32> ids = std::move(found.value());
    m_rowsHeldFor.erase(found);
    DropEventRows(ids);
}

const QList<qint32>* CRepRunRecords::PersonEventIds(int person) const
{
    if (const QList<qint32>* found = m_personEvents.value(person))
        return found;
    for (const TurnedAway& held : m_turnedAway) {
        if (held.person == person)
            return held.whole ? &held.ids : nullptr;
    }
    return nullptr;
}

const CEventsSet::RowCopy* CRepRunRecords::EventRow(int eventId) const
{
    if (const KeptRow* found = m_eventRows.value(eventId))
        return &found->row;
    for (const TurnedAway& held : m_turnedAway) {
        const qsizetype at = held.ids.indexOf(eventId);
        if (at >= 0 && size_t(at) < held.rows.size())
            return &held.rows[size_t(at)];
    }
    return nullptr;
}

bool CRepRunRecords::ReadingAllPays(int asked, const QString& table)
{
    if (asked < kAsksBeforeReadingAll)
        return false;
    auto rows = m_tableRows.constFind(table);
    if (rows == m_tableRows.cend())
        rows = m_tableRows.insert(table,
            m_db.QueryValue(QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toLongLong());
    return qint64(asked) * kRowsReadPerQuery >= *rows;
}

bool CRepRunRecords::IdsReadOnce::Ready(CRepRunRecords& records, const QString& table, const QString& sql,
                                        const QVariantList& params)
{
    if (read)
        return true;
    if (!records.ReadingAllPays(++asked, table))
        return false;
    for (const QVariantList& row : records.m_db.Query(sql, params))
        ids.insert(row.value(0).toInt());
    read = true;
    return true;
}

bool CRepRunRecords::CountsReadOnce::Ready(CRepRunRecords& records, const QString& table, const QString& sql)
{
    if (read)
        return true;
    if (!records.ReadingAllPays(++asked, table))
        return false;
    for (const QVariantList& row : records.m_db.Query(sql)) {
        if (!row.value(0).isNull())
            counts.insert(row.value(0).toInt(), row.value(1).toInt());
    }
    read = true;
    return true;
}

int CRepRunRecords::SpouseLinkCount(CRepRunRecords* records, DbDatabase& db, int person)
{
    if (records
        && records->m_spouseLinks.Ready(*records, QStringLiteral("Spouse to Family Links"),
               QStringLiteral("SELECT [Spouse Ref], count(*) FROM [Spouse to Family Links] GROUP BY [Spouse Ref]")))
        return records->m_spouseLinks.counts.value(person, 0);
    return db.QueryValue(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] WHERE [Spouse Ref] = ?"),
                         {person})
        .toInt();
}

bool CRepRunRecords::ChildParentLinks(CRepRunRecords* records, int child, QList<RepParentLink>& links)
{
    if (!records)
        return false;
    if (!records->m_allParentLinksRead
        && records->ReadingAllPays(++records->m_parentLinkQueries, QStringLiteral("Child to Family Links"))) {
        // Each child's links in ID order, as the child's own query gives
        // them.
        QHash<int, QList<RepParentLink>> read;
        DbStatement& stmt = records->m_db.CachedStatement(QStringLiteral(
            "SELECT " REP_PARENT_LINK_COLUMNS ", c.[Child Ref] FROM [Child to Family Links] AS c "
            "JOIN [Families] AS f ON f.[ID] = c.[Family Ref] WHERE c.[Child Ref] IS NOT NULL ORDER BY c.[ID]"));
        const auto reset = qScopeGuard([&stmt] { stmt.Reset(); });
        while (stmt.Step())
            read[int(stmt.Int64(5))].append(ParentLinkOfRow(stmt));
        records->m_parentLinks = std::move(read);
        records->m_allParentLinksRead = true;
    }
    if (!records->m_allParentLinksRead)
        return false;
    links = records->m_parentLinks.value(child);
    return true;
}

QList<CRepRunRecords::PartnerFamily> CRepRunRecords::PersonFamilies(CRepRunRecords* records, DbDatabase& db,
                                                                      int person)
{
    // A question about a couple's family counts too: both are answered from
    // the one reading of the families.
    if (records && !records->m_allPersonFamiliesRead
        && records->ReadingAllPays(++records->m_personFamilyQueries + records->m_coupleFamilyQueries,
                                   QStringLiteral("Families")))
        records->ReadAllFamilies();
    if (records && records->m_allPersonFamiliesRead) {
        const QList<PartnerFamily>* families = records->m_personFamilies.value(person);
        return families ? *families : QList<PartnerFamily>();
    }
    QList<PartnerFamily> families;
    for (const QVariantList& row :
         db.Query(QStringLiteral("SELECT [ID], [Father], [Mother], [Flags] FROM [Families] WHERE [Father] = ?1 OR "
                                 "[Mother] = ?1 ORDER BY [ID]"),
                  {person}))
        families.append({row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt(), row.value(3).toInt()});
    return families;
}

int CRepRunRecords::BirthSortDate(CRepRunRecords* records, DbDatabase& db, int person)
{
    // The events read of the person hold every event naming the person.
    if (const QList<qint32>* known = records ? records->PersonEventIds(person) : nullptr) {
        static const QString kBirth = QStringLiteral("BIRT");
        const CEventsSet::EventParties* first = nullptr;
        bool complete = true;
        for (const qint32 eventId : *known) {
            const CEventsSet::EventParties* parties = records->EventParties(eventId);
            if (!parties) {
                complete = false;
                break;
            }
            if (parties->other == person && SameTagText(parties->tag, kBirth) && (!first || parties->id < first->id))
                first = parties;
        }
        if (complete)
            return !first || first->sortDateNull ? 0 : first->sortDate;
    }
    return db.QueryValue(QStringLiteral("SELECT [Sort Date] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ? "
                                        "ORDER BY [ID] LIMIT 1"),
                         {person})
        .toInt();
}

bool CRepRunRecords::IsEventCited(CRepRunRecords* records, DbDatabase& db, int eventId)
{
    // Asked for every sentence: once read, the answer is one look-up.
    if (records && records->m_citedEvents.read)
        return records->m_citedEvents.ids.contains(eventId);
    if (records
        && records->m_citedEvents.Ready(*records, QStringLiteral("Citations"),
               QStringLiteral("SELECT DISTINCT [Data Item Ref] FROM [Citations] WHERE [Data Item Code] = ? "
                              "AND coalesce([Exclude], 0) = 0"),
               {int(kItemEvent)}))
        return records->m_citedEvents.ids.contains(eventId);
    return db.QueryValue(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Data Item Code] = ? "
                                        "AND [Data Item Ref] = ? AND coalesce([Exclude], 0) = 0"),
                         {int(kItemEvent), eventId})
               .toInt()
        > 0;
}

bool CRepRunRecords::MayHaveWitnesses(CRepRunRecords* records, int eventId)
{
    if (records
        && records->m_witnessedEvents.Ready(*records, QStringLiteral("Witnesses"),
               QStringLiteral("SELECT DISTINCT [Event ID] FROM [Witnesses]")))
        return records->m_witnessedEvents.ids.contains(eventId);
    return true;
}

bool CRepRunRecords::MayHaveWitnessed(CRepRunRecords* records, int personId)
{
    if (records
        && records->m_witnesses.Ready(*records, QStringLiteral("Witnesses"), QStringLiteral("SELECT DISTINCT [Ind ID] FROM [Witnesses]")))
        return records->m_witnesses.ids.contains(personId);
    return true;
}

bool CRepRunRecords::MayHaveNotes(CRepRunRecords* records, const QString& refType, int recordId)
{
    if (!records)
        return true;
    // Asked for every record told: once read, the answer is one lookup.
    IdsReadOnce& noted = records->m_notedRecords[refType];
    if (noted.read)
        return noted.ids.contains(recordId);
    // The same comparisons as the note's own query, so that a record counts
    // as noted exactly when that query could find a row of it.
    if (noted.Ready(*records, QStringLiteral("Notes"),
                    QStringLiteral("SELECT DISTINCT [Ref] FROM [Notes] WHERE [Ref Type] = ? AND "
                                   "([Note Type] = ? OR [Note Type] = ?)"),
                    {refType, QStringLiteral("G"), QStringLiteral("R")}))
        return noted.ids.contains(recordId);
    return true;
}

bool CRepRunRecords::TagEventIds(const QString& tag, int secondary, int person, QList<int>& eventIds) const
{
    // The person's events the run read hold every event of the person of
    // any tag: those of the tag on the person's side, in the order of the
    // query (sort date, a null first, then ID), without asking again.
    const QList<qint32>* known = !tag.isEmpty() ? PersonEventIds(person) : nullptr;
    if (!known)
        return false;
    std::vector<const CEventsSet::EventParties*> found;
    for (const qint32 eventId : *known) {
        const CEventsSet::EventParties* parties = EventParties(eventId);
        if (!parties)
            return false;
        const bool onSide = secondary == 1 ? parties->other == person
            : secondary == 2               ? parties->primary == person || parties->spouse == person
                                           : parties->primary == person;
        if (onSide && SameTagText(parties->tag, tag))
            found.push_back(parties);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const CEventsSet::EventParties* a, const CEventsSet::EventParties* b) {
                         if (a->sortDateNull != b->sortDateNull)
                             return a->sortDateNull;
                         if (!a->sortDateNull && a->sortDate != b->sortDate)
                             return a->sortDate < b->sortDate;
                         return a->id < b->id;
                     });
    eventIds.clear();
    for (const CEventsSet::EventParties* parties : found)
        eventIds.append(parties->id);
    return true;
}

int CRepRunRecords::CoupleFamily(CRepRunRecords* records, DbDatabase& db, int person, int spouse, int* flags)
{
    // The question is the same either way round.
    const quint64 key = (quint64(quint32(std::min(person, spouse))) << 32) | quint32(std::max(person, spouse));
    if (records) {
        if (!records->m_allCoupleFamiliesRead
            && records->ReadingAllPays(++records->m_coupleFamilyQueries + records->m_personFamilyQueries,
                                       QStringLiteral("Families")))
            records->ReadAllFamilies();
        const auto found = records->m_coupleFamilies.constFind(key);
        if (found != records->m_coupleFamilies.cend()) {
            if (flags && found->first != 0)
                *flags = found->second;
            return found->first;
        }
        if (records->m_allCoupleFamiliesRead)
            return 0;
    }
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT [ID], [Flags] FROM [Families] WHERE ([Father] = ? AND [Mother] = ?) OR "
                       "([Father] = ? AND [Mother] = ?) ORDER BY [ID] LIMIT 1"),
        {person, spouse, spouse, person});
    const std::pair<int, int> family =
        rows.isEmpty() ? std::pair<int, int>{0, 0} : std::pair<int, int>{rows.first().at(0).toInt(), rows.first().at(1).toInt()};
    if (records)
        records->m_coupleFamilies.insert(key, family);
    if (flags && family.first != 0)
        *flags = family.second;
    return family.first;
}

void CRepRunRecords::ReadAllFamilies()
{
    // In ID order, so that the first family of a couple kept is its lowest,
    // the one the couple's own query gives, and each person's families come
    // as the person's query gives them.
    for (const QVariantList& row :
         m_db.Query(QStringLiteral("SELECT [ID], [Father], [Mother], [Flags] FROM [Families] ORDER BY [ID]"))) {
        const bool noFather = row.value(1).isNull();
        const bool noMother = row.value(2).isNull();
        const PartnerFamily family{row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt(),
                                   row.value(3).toInt()};
        // Each family under each of its partners (once when both are the
        // same person).
        if (!noFather)
            m_personFamilies[family.father].append(family);
        if (!noMother && (noFather || family.mother != family.father))
            m_personFamilies[family.mother].append(family);
        if (noFather || noMother)
            continue;
        const quint64 key = (quint64(quint32(std::min(family.father, family.mother))) << 32)
            | quint32(std::max(family.father, family.mother));
        if (!m_coupleFamilies.contains(key))
            m_coupleFamilies.insert(key, {family.id, family.flags});
    }
    m_allCoupleFamiliesRead = true;
    m_allPersonFamiliesRead = true;
}

int CRepRunRecords::CoupleEventCount(int person, int spouse, const QStringList& tags) const
{
    const QList<qint32>* known = PersonEventIds(person);
    if (!known)
        return -1;
    int count = 0;
    for (const qint32 eventId : *known) {
        const CEventsSet::EventParties* parties = EventParties(eventId);
        if (!parties)
            return -1;
        if (!((parties->primary == person && parties->spouse == spouse)
              || (parties->primary == spouse && parties->spouse == person)))
            continue;
        for (const QString& tag : tags) {
            if (SameTagText(parties->tag, tag)) {
                ++count;
                break;
            }
        }
    }
    return count;
}

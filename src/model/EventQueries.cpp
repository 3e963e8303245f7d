// The queries of the events recordset: the events of a tag, of a person, of
// a couple, all events in an order, and the searches that run on an open set.
// Every query selects Events.* only, so the rows stay editable; IDs and tags
// are bound parameters.
#include "model/EventsSet.h"

#include "foundation/DateParser.h"
#include "foundation/WordLists.h"
#include "model/EventTagsSet.h"
#include "model/PlacesNamesSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbStatement.h"
#include "platform/db/DbValueRead.h"
#include "prefs/OptionsDoc.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>

namespace {

// These fragments are glued into longer statements, so each continuation begins with its own
// space. The place names come by LEFT JOIN: an event whose place has no row in that table still
// appears, with a null name, where an inner join would drop it from the set.
const QString kSelectEvents = QStringLiteral("SELECT Events.* FROM Events");
const QString kJoinPlaceNames = QStringLiteral(" LEFT JOIN [Place Names] ON Events.Place = [Place Names].ID");
// The estimate decides first and the dates only settle what it and the sequence leave equal; the
// ID at the end leaves no ties. ComesBeforeInLife repeats this order in code and LifeOrderOfCopy
// reads the same five columns, so a change here has to be made there too, or a person's events
// would come in a different order depending on how they were read.
const QString kLifeOrder = QStringLiteral("Events.Estimate, Events.[Sequence], Events.[Sort Date], Events.Date, Events.ID");

// The order of a person's events; placeJoin is set for the order by place.
QString IndividualOrder(int order, bool& placeJoin)
{
    // Case 4 alone sorts by a column outside Events. A caller that can pass it must add
    // kJoinPlaceNames when the flag comes back set, or the name in ORDER BY cannot be resolved;
    // callers that pass a fixed order 1 may ignore the flag.
    placeJoin = false;
    switch (order) {
    case 0: return QStringLiteral("Events.ID");
    case 1: return QStringLiteral("Events.[Sort Date], Events.Sequence, Events.Date, Events.Estimate, Events.ID");
    case 2: return QStringLiteral("Events.Tag, Events.Estimate, Events.Sequence, Events.[Sort Date], Events.Date, Events.ID");
    case 4:
        placeJoin = true;
        return QStringLiteral("[Place Names].Name, Events.ID");
    // Numbers without a case of their own, such as 3 or -1, give the life order.
    // FindIndividualEventByText passes -1 for that reason.
    default: return kLifeOrder;
    }
}

// Opens a query and makes its record count exact.
long OpenCounted(CEventsSet& set, const QString& sql, const QVariantList& params)
{
    // The set may still be open on another query, so it is closed before it is opened again.
    // Nothing is caught here: a DbException passes to the caller, and of the queries in this group
    // OpenIndividualEvents turns it into a message while OpenByTag, OpenAllSorted and
    // OpenCoupleEvents let it go on.
    set.Close();
    set.Open(dbOpenDynaset, sql, params);
    // Going to the last row makes the set pass over all its rows before they are counted, and
    // MoveFirst puts it back where callers start reading. An empty set has no row to move to, so
    // it skips both moves.
    if (!set.IsEOF()) {
        set.MoveLast();
        set.MoveFirst();
    }
    return set.GetRecordCount();
}

} // namespace

void CEventsSet::ReopenDefault()
{
    // A failure to open is shown to the user and does not reach the caller. The searches that
    // borrow this set for a query of their own call this when they finish, so whatever row or
    // query the set held before is gone afterwards.
    Close();
    try {
        Open(dbOpenTable);
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
    }
}

long CEventsSet::OpenByTag(const QString& tag)
{
    // The tag is bound: tags typed by users may hold quotes.
    return OpenCounted(*this, kSelectEvents + QStringLiteral(" WHERE (Events.[Tag] = ?) ORDER BY Events.ID"), {tag});
}

long CEventsSet::OpenAllSorted(int order)
{
    QString head = kSelectEvents;
    QString orderText;
    // The numbers agree with IndividualOrder only in part. Order 2 here puts the sort date before
    // the sequence, where IndividualOrder puts it after, and a number without a case sorts by
    // place here but by life there. Merging the two lists would therefore change the order of
    // rows.
    switch (order) {
    case 0: orderText = QStringLiteral("Events.ID"); break;
    case 1: orderText = QStringLiteral("Events.[Sort Date], Events.Sequence, Events.Date, Events.Estimate, Events.ID"); break;
    case 2:
        orderText = QStringLiteral("Events.Tag, Events.Estimate, Events.[Sort Date], Events.Sequence, Events.Date, Events.ID");
        break;
    case 3:
        // The subject ([Other]) first, then the principal.
        head += QStringLiteral(" LEFT JOIN [Individuals] ON Events.Other = [Individuals].ID"
                               " LEFT JOIN [Individuals] AS I2 ON Events.[Primary] = I2.ID");
        orderText = QStringLiteral("[Individuals].Surname, [Individuals].Name, I2.Surname, I2.Name, Events.Estimate, "
                                   "Events.[Sort Date], Events.ID");
        break;
    default:
        head += kJoinPlaceNames;
        orderText = QStringLiteral("[Place Names].Name, Events.ID");
        break;
    }
    // The order text comes from the fixed strings above and holds no value from the caller, so it
    // can be joined into the statement and the parameter list stays empty.
    return OpenCounted(*this, head + QStringLiteral(" ORDER BY ") + orderText, {});
}

long CEventsSet::OpenIndividualEvents(int individual, int mode, int second, int order)
{
    // Unlinked roles are stored as 0 or -1, so asking for those numbers in mode 1 would return
    // every event with an empty or unidentified role. Mode 2 has no case below and falls to the
    // default condition on ID 0, which gives an open set without such rows.
    if (individual == 0 || individual == -1)
        mode = 2;
    bool placeJoin = false;
    const QString orderText = IndividualOrder(order, placeJoin);
    QString sql = kSelectEvents;
    if (placeJoin)
        sql += kJoinPlaceNames;
    QVariantList params;
    // The same name :i stands in several places of one condition but is one parameter, so it is
    // bound once however often it appears.
    const QString other = QStringLiteral("(Events.Other = :i)");
    // Witnessed events by a subquery rather than a join: an event the person
    // both took part in and witnessed comes once, and the rows stay editable.
    const QString witnessed = QStringLiteral("Events.ID IN (SELECT Witnesses.[Event ID] FROM Witnesses WHERE Witnesses.[Ind ID] = :i)");
    QString condition;
    // Modes 4 and 5 split a person's events by partner second. With individual 7 and second 9,
    // mode 5 takes events where 7 stands alone as principal, those of 7 and 9 in either role, and
    // those with 7 as the other person; mode 4 takes the couple events of 7 whose partner is not
    // 9, and again those with 7 as the other person.
    switch (mode) {
    case 1:
        condition = QStringLiteral("(Events.[Primary] = :i) OR (Events.Spouse = :i) OR ") + other;
        break;
    case 3:
        condition = QStringLiteral("(Events.[Primary] = :i AND Events.Spouse = 0) OR ") + other;
        break;
    case 4:
        condition = QStringLiteral("(Events.[Primary] = :i AND Events.Spouse <> :s) OR (Events.Spouse = :i AND Events.[Primary] <> :s) OR ")
            + other;
        break;
    case 5:
        condition = QStringLiteral("(Events.[Primary] = :i AND Events.Spouse = 0) OR (Events.[Primary] = :i AND Events.Spouse = :s) OR "
                                   "(Events.Spouse = :i AND Events.[Primary] = :s) OR ")
            + other;
        break;
    case 6:
        // The inner pair of parentheses keeps the sort date test over both roles; without it AND
        // would bind to the first role only, and undated events would come in through [Other].
        condition = QStringLiteral("(Events.[Sort Date] <> 0) AND ((Events.[Primary] = :i) OR ") + other + QLatin1Char(')');
        break;
    case 7:
        condition = QStringLiteral("(Events.[Primary] = :i) OR (Events.Spouse = :i) OR ") + other + QStringLiteral(" OR ") + witnessed;
        break;
    case 8:
        condition = witnessed;
        break;
    default:
        condition = QStringLiteral("Events.ID = 0");
        break;
    }
    sql += QStringLiteral(" WHERE (") + condition + QStringLiteral(") ORDER BY ") + orderText;
    // Named parameters appear in order of first use: :i before :s.
    if (sql.contains(QLatin1String(":i")))
        params << individual;
    if (sql.contains(QLatin1String(":s")))
        params << second;
    try {
        const long count = OpenCounted(*this, sql, params);
        // The owner is noted only once the query has opened. After a failure the set is closed,
        // the count is 0 and the former owner stays, so a caller that needs to tell an empty
        // result from a failed one has to ask IsOpen.
        m_OwnerIndividual = individual;
        return count;
    } catch (const DbException& e) {
        Close();
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return 0;
    }
}

const std::vector<CEventsSet::RowCopyColumn>& CEventsSet::RowCopyColumns()
{
    // A box or report line reads the events of thousands of people, each
    // with a set of its own: the bindings are taken from the first set only.
    static const std::vector<RowCopyColumn> columns = [this] {
        DbFieldExchange fx;
        // The qualified name runs this class's own exchange even when the object is of a derived
        // class, so the list holds the columns of CEventsSet and no others.
        CEventsSet::DoFieldExchange(fx);
        std::vector<RowCopyColumn> made;
        for (const DbFieldExchange::Binding& binding : fx.Bindings()) {
            // A member is kept as its distance from the start of the object, not as an address.
            // The list is made from one set but serves others: LoadRowCopy adds the distance to
            // its own address. This works because objects of the class share one layout.
            made.push_back({binding.column, binding.kind,
                static_cast<const char*>(binding.member) - reinterpret_cast<const char*>(this)});
        }
        return made;
    }();
    return columns;
}

int CEventsSet::ReadIndividualEventRows(int individual, std::vector<RowCopy>& rows, bool lifeOrder)
{
    rows.clear();
    DbDatabase* database = GetDatabase();
    // No one (0) and someone not identified (-1) own no events here, as in
    // OpenIndividualEvents.
    if (!database || individual == 0 || individual == -1)
        return 0;
    const std::vector<RowCopyColumn>& bindings = RowCopyColumns();
    // The members' own columns, in the order of the bindings; the rows and
    // their order are those of OpenIndividualEvents in mode 1, order 1. The
    // columns are the same for every set: the text is made once.
    const auto select = [&bindings](const QString& order) {
        // The columns are named one by one in the order of the bindings because CopyCells matches
        // them by position alone: column i of the statement is read by the kind of binding i. The
        // person appears three times as ?1, so one bound value serves the three roles.
        QString text = QStringLiteral("SELECT ");
        for (size_t i = 0; i < bindings.size(); ++i) {
            if (i > 0)
                text += QStringLiteral(", ");
            text += QStringLiteral("Events.") + DbQuoteName(bindings[i].column);
        }
        text += QStringLiteral(" FROM Events WHERE ((Events.[Primary] = ?1) OR (Events.Spouse = ?1) OR "
                               "(Events.Other = ?1)) ORDER BY ")
            + order;
        return text;
    };
    // The two texts are made on the first call and kept, which also gives CachedStatement the same
    // text each time. Order 1 needs no join, so the flag set by IndividualOrder is dropped.
    static const QString byDate = [&select] {
        bool placeJoin = false;
        return select(IndividualOrder(1, placeJoin));
    }();
    static const QString byLife = select(kLifeOrder);
    DbStatement& stmt = database->CachedStatement(lifeOrder ? byLife : byDate);
    stmt.BindAll({individual});
    try {
        while (stmt.Step())
            rows.push_back(CopyRow(stmt, bindings));
    } catch (...) {
        // The cached statement outlives this call. Reset ends the broken run before the exception
        // goes on, so that the statement is not left standing in the middle of its rows.
        stmt.Reset();
        throw;
    }
    m_OwnerIndividual = individual;
    return int(rows.size());
}

class CEventsSet::RecentTexts
{
public:
    explicit RecentTexts(size_t columns) : m_columns(columns) {}
    // DbValueText of the value, the very text met lately in the column
    // when its bytes are the same.
    QString TextOf(size_t column, sqlite3_value* value)
    {
        // The text is asked for before its length: sqlite3_value_text may convert the value to
        // UTF-8, and sqlite3_value_bytes then gives the length of that form. A null pointer gives
        // a null QString, while a text of length 0 goes on and gives an empty one.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        if (!text)
            return QString();
        const int size = sqlite3_value_bytes(value);
        // Long texts are made anew and not remembered, so a note neither costs a comparison of its
        // bytes nor pushes a short text out of the column's store. The limit counts UTF-8 bytes,
        // not characters: 24 bytes are still looked up, 25 are not.
        if (size > kLongest)
            return QString::fromUtf8(text, size);
        Column& seen = m_columns[column];
        const std::string_view bytes(text, size_t(size));
        // A hit returns the stored QString, which shares its characters with the earlier copies,
        // so a tag repeated over hundreds of rows takes memory once. Comparing the raw bytes first
        // spares the conversion as well.
        for (const Met& met : seen.met) {
            if (met.bytes == bytes)
                return met.text;
        }
        QString made = QString::fromUtf8(text, size);
        // Each column keeps its latest texts in a ring. The first 12 different ones are appended;
        // the 13th then overwrites slot 0, the 14th slot 1, and after the 24th the turn comes back
        // to slot 0. A text pushed out is simply converted again when it is next met.
        Met& slot = seen.met.size() < kKept ? seen.met.emplace_back() : seen.met[seen.next++ % kKept];
        slot.bytes.assign(bytes);
        slot.text = made;
        return made;
    }

private:
    // A tag, a reference type or an age is short; a note is neither short
    // nor met again.
    static constexpr int kLongest = 24;
    static constexpr size_t kKept = 12;
    struct Met
    {
        std::string bytes;
        QString text;
    };
    struct Column
    {
        std::vector<Met> met;
        size_t next = 0;
    };
    std::vector<Column> m_columns;
};

// The statement and the connection are this thread's alone while it stands
// on the row: each value is read as its column would be.
void CEventsSet::CopyCells(sqlite3_stmt* handle, const std::vector<RowCopyColumn>& bindings, RowCopy& row, int* types,
                           RecentTexts* recent)
{
    // The statement may have more columns than there are bindings, as in ReadRowsOfIndividuals,
    // which puts three after them, but not fewer. The limit of 64 comes from m_nulls and m_reals,
    // which hold one bit for each column in a quint64.
    Q_ASSERT(sqlite3_data_count(handle) >= int(bindings.size()));
    Q_ASSERT(bindings.size() <= 64);
    row.m_cells.resize(bindings.size());
    row.m_blobs.clear();
    row.m_nulls = 0;
    row.m_reals = 0;
    for (int i = 0; i < int(bindings.size()); ++i) {
        RowCopy::Cell& cell = row.m_cells[size_t(i)];
        sqlite3_value* value = sqlite3_column_value(handle, i);
        // The storage class is read before the value: a conversion by SQLite may change what
        // sqlite3_value_type reports afterwards. ReadLifeRowsByIds collects these classes in types
        // to learn what was really stored, since the cell holds the value already converted to the
        // kind of its member.
        const int type = sqlite3_value_type(value);
        if (types)
            types[i] = type;
        // A NULL reads as the cell stands made: zero, no text, no bytes.
        if (type == SQLITE_NULL) {
            // Bit i stands for column i, so a null in column 3 sets the value 8. The bit is the
            // only trace of the null, since the cell itself reads like a stored zero or an empty
            // text.
            row.m_nulls |= quint64(1) << i;
            continue;
        }
        switch (bindings[size_t(i)].kind) {
        case DbFieldExchange::KindLong:
        case DbFieldExchange::KindByte:
        case DbFieldExchange::KindBool:
            cell.value = sqlite3_value_int64(value);
            break;
        case DbFieldExchange::KindDouble:
        case DbFieldExchange::KindDate:
            // The cell has one 64-bit place for numbers, so a double is kept as its bits and not
            // converted: 1.5 stays exact where a cast would leave 1. The bit in m_reals tells such
            // a cell from one that holds a whole number.
            cell.value = std::bit_cast<qint64>(sqlite3_value_double(value));
            row.m_reals |= quint64(1) << i;
            break;
        case DbFieldExchange::KindText:
            cell.text = recent ? recent->TextOf(size_t(i), value) : DbValueText(value);
            break;
        case DbFieldExchange::KindBinary:
            // Blobs go into a list of their own with their column number, so a row without any
            // pays nothing for them in its cells.
            if (QByteArray bytes = DbValueBlob(value); !bytes.isNull())
                row.m_blobs.emplace_back(size_t(i), std::move(bytes));
            break;
        }
    }
}

CEventsSet::RowCopy CEventsSet::CopyRow(DbStatement& stmt, const std::vector<RowCopyColumn>& bindings)
{
    RowCopy row;
    CopyCells(stmt.Handle(), bindings, row, nullptr, nullptr);
    return row;
}

void CEventsSet::ReadEventRowsOfIndividuals(const QList<int>& people, std::vector<std::vector<RowCopy>>& rows)
{
    bool placeJoin = false;
    ReadRowsOfIndividuals(people, rows, IndividualOrder(1, placeJoin));
}

void CEventsSet::ReadEventCopiesOfIndividuals(const QList<int>& people, std::vector<EventCopies>& copies)
{
    ReadEventCopiesOfIndividuals(people, copies, PeopleEvents());
}

void CEventsSet::ReadEventCopiesOfIndividuals(const QList<int>& people, std::vector<EventCopies>& copies,
                                              const PeopleEvents& named)
{
    std::vector<std::vector<RowCopy>> rows;
    // The index of people's events gives the quicker way, through the event IDs. When it is empty,
    // or a row holds a value whose place in the order cannot be told here, the rows are read again
    // by the general query. Both ways fill rows in the order of people, so copies[i] belongs to
    // people[i].
    if (named.IsEmpty() || !ReadLifeRowsByIds(people, named, rows))
        ReadRowsOfIndividuals(people, rows, kLifeOrder);
    copies.assign(rows.size(), {});
    for (size_t i = 0; i < rows.size(); ++i) {
        // The parties are worked out while the rows are still in place; only then are the rows
        // moved into the copy.
        PartiesOfRows(rows[i], copies[i].ids, copies[i].parties);
        copies[i].rows = std::move(rows[i]);
    }
}

int CEventsSet::TakeIndividualEventCopies(int individual, EventCopies&& from, QList<qint32>& ids,
                                          std::vector<EventParties>& parties, std::vector<RowCopy>& rows)
{
    ids = std::move(from.ids);
    parties = std::move(from.parties);
    rows = std::move(from.rows);
    // Taking copies read earlier must leave the set as if it had read them itself, so the owner is
    // noted under the same conditions as in ReadIndividualEventRows: a database is there and the
    // person is neither 0 nor -1. A person without events is noted too.
    NoteIndividualEventsRead(individual);
    return int(rows.size());
}

void CEventsSet::NoteIndividualEventsRead(int individual)
{
    if (GetDatabase() && individual != 0 && individual != -1)
        m_OwnerIndividual = individual;
}

void CEventsSet::ReadRowsOfIndividuals(const QList<int>& people, std::vector<std::vector<RowCopy>>& rows,
                                       const QString& order)
{
    // The result has one list for each entry of people from the start, so the positions hold even
    // without a database or for a person of 0 or -1, whose list stays empty.
    rows.assign(size_t(people.size()), {});
    DbDatabase* database = GetDatabase();
    if (!database)
        return;
    // Where each person's rows go (a person asked for twice gets them
    // twice), and the person's place among those read.
    struct Wanted
    {
        qsizetype order = 0;
        QList<qsizetype> places;
    };
    QHash<int, Wanted> places;
    QList<int> wanted;
    for (qsizetype i = 0; i < people.size(); ++i) {
        const int person = people[i];
        if (person == 0 || person == -1)
            continue;
        // For people 7, 9, 7 the person 7 gets order 0 and the places 0 and 2, and 9 gets order 1
        // and the place 1. The queries then ask for 7 and 9 once each, and a row of 7 is handed to
        // both places.
        Wanted& at = places[person];
        if (at.places.isEmpty()) {
            at.order = wanted.size();
            wanted.append(person);
        }
        at.places.append(i);
    }
    const std::vector<RowCopyColumn>& bindings = RowCopyColumns();
    const int partyColumn = int(bindings.size()); // [Primary], Spouse, Other after the members' columns
    RecentTexts recent(bindings.size());
    // Both orders of ReadIndividualEventRows end with the event's ID, so
    // each person's rows come in that order here too.
    constexpr qsizetype kPeopleAStatement = 256;
    // People are asked for in groups of at most 256: 600 people take three statements with 256,
    // 256 and 88 parameters. Full groups produce the same text, so the cached statement serves
    // them again. The numbered parameters ?1 to ?256 stand in all three role lists and are bound
    // once.
    for (qsizetype first = 0; first < wanted.size(); first += kPeopleAStatement) {
        const qsizetype count = std::min(kPeopleAStatement, wanted.size() - first);
        QString list;
        for (qsizetype i = 1; i <= count; ++i)
            list += (i > 1 ? QStringLiteral(",?") : QStringLiteral("?")) + QString::number(i);
        QString text = QStringLiteral("SELECT ");
        for (const RowCopyColumn& binding : bindings)
            text += QStringLiteral("Events.") + DbQuoteName(binding.column) + QStringLiteral(", ");
        text += QStringLiteral("Events.[Primary], Events.Spouse, Events.Other FROM Events WHERE Events.[Primary] IN (")
            + list + QStringLiteral(") OR Events.Spouse IN (") + list + QStringLiteral(") OR Events.Other IN (") + list
            + QStringLiteral(") ORDER BY ") + order;
        DbStatement& stmt = database->CachedStatement(text);
        for (qsizetype i = 0; i < count; ++i)
            stmt.BindInt64(int(i + 1), wanted[first + i]);
        try {
            while (stmt.Step()) {
                // The places of the row: once for each person it names, as
                // a person's own query finds it once.
                QVarLengthArray<qsizetype, 8> targets;
                int parties[3];
                for (int p = 0; p < 3; ++p) {
                    parties[p] = stmt.IsNull(partyColumn + p) ? NO_VALUE : int(stmt.Int64(partyColumn + p));
                    // A person in two roles of one event is counted at the first role only. With 7
                    // as both principal and spouse the second 7 is passed over; otherwise the row
                    // would be added twice to the person's list.
                    if ((p > 0 && parties[p] == parties[0]) || (p > 1 && parties[p] == parties[1]))
                        continue;
                    // A row of two people of different statements comes
                    // with each: it goes to the people of this one.
                    const auto found = places.constFind(parties[p]);
                    // Take person 7 in the first group and 300 in the second, both in one event.
                    // Both statements return the row, and the test on order gives it to 7 in the
                    // first run and to 300 in the second. Without it each of them would get the
                    // row twice.
                    if (found == places.constEnd() || found->order < first || found->order >= first + count)
                        continue;
                    targets.append(found->places.constData(), found->places.size());
                }
                if (targets.isEmpty())
                    continue;
                RowCopy row;
                CopyCells(stmt.Handle(), bindings, row, nullptr, &recent);
                // Every target but the last gets a copy, and the last takes the row itself. The
                // common case of one target therefore copies nothing.
                for (qsizetype t = 0; t + 1 < targets.size(); ++t)
                    rows[size_t(targets[t])].push_back(row);
                rows[size_t(targets.back())].push_back(std::move(row));
            }
        } catch (...) {
            stmt.Reset();
            throw;
        }
    }
}

std::pair<const CEventsSet::PeopleEvents::Named*, const CEventsSet::PeopleEvents::Named*>
CEventsSet::PeopleEvents::Of(int person) const
{
    const Named* begin = m_named.data();
    // When the table of starts covers the person, two neighbouring entries give the range at once.
    // Negative IDs, IDs above the highest one named and an index built without the table go to the
    // binary search. An unknown person gets an empty range, not a null result to check for.
    if (person >= 0 && size_t(person) + 1 < m_firstOf.size())
        return {begin + m_firstOf[size_t(person)], begin + m_firstOf[size_t(person) + 1]};
    const Named* end = begin + m_named.size();
    const Named* first =
        std::lower_bound(begin, end, person, [](const Named& entry, int p) { return entry.first < p; });
    const Named* last = first;
    while (last != end && last->first == person)
        ++last;
    return {first, last};
}

bool CEventsSet::ReadPeopleEvents(PeopleEvents& named)
{
    // The index is emptied first and filled only after a complete read, so each failure, by false
    // or by exception, leaves it empty. ReadEventCopiesOfIndividuals then turns to the queries.
    named.m_named.clear();
    named.m_firstOf.clear();
    DbDatabase* database = GetDatabase();
    if (!database)
        return false;
    DbStatement& stmt =
        database->CachedStatement(QStringLiteral("SELECT Events.ID, Events.[Primary], Events.Spouse, Events.Other FROM Events"));
    sqlite3_stmt* handle = stmt.Handle();
    const auto inRange = [](qint64 value) {
        return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
    };
    std::vector<std::pair<qint32, qint32>> pairs;
    bool usable = true;
    try {
        // One unfit value, a fraction, a text or a number beyond 32 bits, ends the whole reading.
        // An index that merely left such a row out would silently lose an event for its people.
        while (usable && stmt.Step()) {
            const qint64 id = sqlite3_column_int64(handle, 0);
            usable = inRange(id);
            qint32 parties[3] = {0, 0, 0};
            for (int p = 0; p < 3 && usable; ++p) {
                // The queries match a person by a whole number: a row that
                // names one otherwise is left to them.
                const int type = sqlite3_column_type(handle, p + 1);
                if (type == SQLITE_NULL)
                    continue;
                const qint64 person = sqlite3_column_int64(handle, p + 1);
                usable = type == SQLITE_INTEGER && inRange(person);
                parties[p] = qint32(person);
                // No one (0) and someone not identified (-1) are never asked
                // about; a person in two roles is named once.
                if (!usable || person == 0 || person == -1 || (p > 0 && parties[0] == person)
                    || (p > 1 && parties[1] == person))
                    continue;
                pairs.emplace_back(qint32(person), qint32(id));
            }
        }
    } catch (...) {
        stmt.Reset();
        throw;
    }
    // The loop may have stopped while the statement still stood on a row, so it is reset in the
    // normal course too and not only after an exception.
    stmt.Reset();
    if (!usable)
        return false;
    // Sorting by person and then by event ID puts the entries of one person side by side, which
    // both ways of Of depend on.
    std::sort(pairs.begin(), pairs.end());
    // Kept for the run at their own size, not at the capacity they grew to.
    named.m_named.assign(pairs.cbegin(), pairs.cend());
    // Four bytes a person ID up to the highest: 16 MB at most.
    constexpr qint32 kMostPeopleStarts = qint32(1) << 22;
    if (!pairs.empty() && pairs.back().first >= 0 && pairs.back().first < kMostPeopleStarts
        && pairs.size() < std::numeric_limits<quint32>::max()) {
        const size_t people = size_t(pairs.back().first) + 1;
        // Entry p holds the position of the first pair whose person is p or higher, and one entry
        // more closes the last range. For the pairs (3,10), (3,12), (5,11) the table is 0, 0, 0,
        // 0, 2, 2, 3: person 3 has the range 0 to 2, person 4 the empty range 2 to 2 and person 5
        // the range 2 to 3. Pairs with negative IDs lie before entry 0.
        named.m_firstOf.resize(people + 1);
        size_t at = 0;
        for (size_t person = 0; person <= people; ++person) {
            while (at < pairs.size() && pairs[at].first < qint64(person))
                ++at;
            named.m_firstOf[person] = quint32(at);
        }
    }
    return true;
}

namespace {

// A row's place in the life order (Estimate, Sequence, Sort Date, Date,
// ID) as the engine sorts it: a null before any value, whole numbers by
// value, the date's text by the column's collation (on its stored UTF-8).
struct LifeOrderOfRow
{
    qint64 numbers[3] = {0, 0, 0};
    bool nulls[3] = {true, true, true};
    bool dateNull = true;
    std::string date;
    qint64 id = 0;
};

bool ComesBeforeInLife(const LifeOrderOfRow& a, const LifeOrderOfRow& b)
{
    // The first key that differs decides. Two nulls count as equal and pass the decision to the
    // next key; a null against a value comes first, so an event without an estimate stands before
    // one with estimate 0.
    for (int i = 0; i < 3; ++i) {
        if (a.nulls[i] != b.nulls[i])
            return a.nulls[i];
        if (!a.nulls[i] && a.numbers[i] != b.numbers[i])
            return a.numbers[i] < b.numbers[i];
    }
    if (a.dateNull != b.dateNull)
        return a.dateNull;
    if (!a.dateNull) {
        // The date is compared with the collation function itself and not as a QString, because
        // another comparison could place two dates differently from ORDER BY in the queries.
        const int compared =
            CollateTextUtf8(nullptr, int(a.date.size()), a.date.data(), int(b.date.size()), b.date.data());
        if (compared != 0)
            return compared < 0;
    }
    // Event IDs differ, so two different rows never come out equal. This makes the result of
    // std::sort fixed although that sort does not keep equal elements in their former order.
    return a.id < b.id;
}

// The row's place from its copied cells at[0..4] (Estimate, Sequence, Sort
// Date, Date, ID), their storage classes and the date's stored bytes, read
// from the statement still on the row; false for a value of another kind (a
// fraction, a text among the numbers), whose place only the engine tells.
bool LifeOrderOfCopy(const CEventsSet::RowCopy& row, const int* types, sqlite3_stmt* handle,
                     const std::array<int, 5>& at, LifeOrderOfRow& order)
{
    for (int i = 0; i < 3; ++i) {
        const int type = types[at[size_t(i)]];
        order.nulls[i] = type == SQLITE_NULL;
        // The copied cell has already been turned into a whole number, so 2.5 and 2.25 would both
        // read as 2 and seem equal here. The storage class shows that something else was stored,
        // and the false return sends the caller back to the sorted query.
        if (type == SQLITE_INTEGER)
            order.numbers[i] = row.Number(size_t(at[size_t(i)]));
        else if (type != SQLITE_NULL)
            return false;
    }
    const int dateType = types[at[3]];
    order.dateNull = dateType == SQLITE_NULL;
    if (dateType == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle, at[3]));
        order.date.assign(text ? text : "", size_t(sqlite3_column_bytes(handle, at[3])));
    } else if (dateType != SQLITE_NULL) {
        return false;
    }
    order.id = row.Number(size_t(at[4]));
    return true;
}

} // namespace

bool CEventsSet::ReadLifeRowsByIds(const QList<int>& people, const PeopleEvents& named,
                                   std::vector<std::vector<RowCopy>>& rows)
{
    rows.assign(size_t(people.size()), {});
    DbDatabase* database = GetDatabase();
    // True means the rows need no second reading. Without a database there is nothing to read by
    // the other way either, so the empty lists are the answer.
    if (!database)
        return true;
    // The events wanted, each once, by ID.
    std::vector<qint32> wanted;
    for (const int person : people) {
        if (person == 0 || person == -1)
            continue;
        const auto [from, to] = named.Of(person);
        for (const PeopleEvents::Named* entry = from; entry != to; ++entry)
            wanted.push_back(entry->second);
    }
    // Two people of one event both bring its ID. Sorting and removing repeats lets the event be
    // read once, and the rising order is what the stretches and the later binary search rely on.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (wanted.empty())
        return true;
    const std::vector<RowCopyColumn>& bindings = RowCopyColumns();
    // Where the columns of the order stand among the copied ones.
    static const std::array<int, 5> at = [&bindings] {
        std::array<int, 5> found{};
        size_t next = 0;
        for (const char* name : {"Estimate", "Sequence", "Sort Date", "Date", "ID"}) {
            int index = -1;
            for (size_t i = 0; i < bindings.size() && index < 0; ++i) {
                if (bindings[i].column == QLatin1String(name))
                    index = int(i);
            }
            Q_ASSERT(index >= 0);
            found[next++] = index;
        }
        return found;
    }();
    static const QString byId = [&bindings] {
        QString text = QStringLiteral("SELECT ");
        for (size_t i = 0; i < bindings.size(); ++i) {
            if (i > 0)
                text += QStringLiteral(", ");
            text += QStringLiteral("Events.") + DbQuoteName(bindings[i].column);
        }
        return text + QStringLiteral(" FROM Events WHERE Events.ID BETWEEN ?1 AND ?2");
    }();
    // Events of a person often follow each other: IDs in a row are read in
    // one stretch. Passing over a row not wanted costs more than starting
    // the statement again.
    constexpr qint64 kIdsApartInOneStretch = 1;
    struct Fetched
    {
        RowCopy row;
        LifeOrderOfRow order;
    };
    std::vector<Fetched> fetched;
    std::vector<qint32> fetchedIds;
    fetched.reserve(wanted.size());
    fetchedIds.reserve(wanted.size());
    DbStatement& stmt = database->CachedStatement(byId);
    sqlite3_stmt* handle = stmt.Handle();
    RecentTexts recent(bindings.size());
    QVarLengthArray<int, 32> types(qsizetype(bindings.size()));
    bool ordered = true;
    try {
        for (size_t first = 0; first < wanted.size() && ordered;) {
            size_t last = first;
            // Wanted IDs 4, 5, 6 and 9 give two stretches, 4 to 6 and 9 to 9. The difference is
            // taken in 64 bits so that IDs far apart cannot overflow it.
            while (last + 1 < wanted.size() && qint64(wanted[last + 1]) - wanted[last] <= kIdsApartInOneStretch)
                ++last;
            // The last stretch was left without stepping to its end, and SQLite refuses new values
            // for a statement that is still running. The reset has to come before the two binds.
            stmt.Reset();
            stmt.BindInt64(1, wanted[first]);
            stmt.BindInt64(2, wanted[last]);
            size_t next = first;
            // The stretch ends with its last ID: the statement is not
            // stepped past it to learn that no row follows.
            while (next <= last && stmt.Step()) {
                const qint64 id = sqlite3_column_int64(handle, at[4]);
                // The index may name an event that is no longer in the table. If 5 is missing from
                // the stretch 4 to 6, the row 6 arrives while next still points to 5; the loop
                // passes over 5 and the row is matched with its own ID.
                while (next <= last && wanted[next] < id)
                    ++next;
                if (next > last || wanted[next] != id)
                    continue;
                ++next;
                Fetched row;
                CopyCells(handle, bindings, row.row, types.data(), &recent);
                // The place in the order is taken while the statement still stands on this row,
                // since the bytes of the date are read from it and not from the copy.
                if (!LifeOrderOfCopy(row.row, types.constData(), handle, at, row.order)) {
                    ordered = false;
                    break;
                }
                fetched.push_back(std::move(row));
                // This list runs beside fetched and has the same positions. Since next only moves
                // forward through the sorted IDs, it is in rising order and can be searched by
                // halves below.
                fetchedIds.push_back(qint32(id));
            }
            first = last + 1;
        }
    } catch (...) {
        stmt.Reset();
        throw;
    }
    stmt.Reset();
    if (!ordered) {
        // The caller is about to read everything by the general query, so no half-filled lists are
        // left behind.
        rows.assign(size_t(people.size()), {});
        return false;
    }
    // Each place's rows in the life order; a row taken by several places
    // is copied for all but the last.
    std::vector<std::vector<quint32>> placed(size_t(people.size()));
    std::vector<int> uses(fetched.size(), 0);
    for (qsizetype p = 0; p < people.size(); ++p) {
        const int person = people[p];
        if (person == 0 || person == -1)
            continue;
        std::vector<quint32>& mine = placed[size_t(p)];
        const auto [from, to] = named.Of(person);
        for (const PeopleEvents::Named* entry = from; entry != to; ++entry) {
            // An event named by the index but not found in the table has no entry here and is left
            // out of the person's list.
            const auto found = std::lower_bound(fetchedIds.cbegin(), fetchedIds.cend(), entry->second);
            if (found == fetchedIds.cend() || *found != entry->second)
                continue;
            const auto index = quint32(found - fetchedIds.cbegin());
            mine.push_back(index);
            // The uses are counted for all places before the first row is handed out, so that the
            // loop below knows which use is the last. The sort works on positions only; the rows
            // stay where they are until then.
            ++uses[index];
        }
        std::sort(mine.begin(), mine.end(), [&fetched](quint32 a, quint32 b) {
            return ComesBeforeInLife(fetched[a].order, fetched[b].order);
        });
    }
    for (size_t p = 0; p < placed.size(); ++p) {
        std::vector<RowCopy>& mine = rows[p];
        mine.reserve(placed[p].size());
        for (const quint32 index : placed[p]) {
            // For an event of two people asked about, uses is 2: the first place brings it to 1
            // and copies the row, the second brings it to 0 and takes the row itself. Nothing
            // reads fetched[index].row after that.
            if (--uses[index] == 0)
                mine.push_back(std::move(fetched[index].row));
            else
                mine.push_back(fetched[index].row);
        }
    }
    return true;
}

int CEventsSet::ReadIndividualEventIds(int individual, QList<qint32>& ids, std::vector<EventParties>* parties)
{
    ids.clear();
    if (parties)
        parties->clear();
    DbDatabase* database = GetDatabase();
    if (!database || individual == 0 || individual == -1)
        return 0;
    static const QString sql =
        QStringLiteral("SELECT Events.ID, Events.Tag, Events.Flags, Events.[Primary], Events.Spouse, Events.Other "
                       "FROM Events WHERE ((Events.[Primary] = ?1) OR (Events.Spouse = ?1) OR (Events.Other = ?1)) "
                       "ORDER BY ")
        + kLifeOrder;
    DbStatement& stmt = database->CachedStatement(sql);
    stmt.BindAll({individual});
    // A null and a stored 0 are kept apart: the null becomes NO_VALUE. For the flags the
    // difference does not matter, and LongOrZero takes it away again.
    const auto number = [&stmt](int column) { return stmt.IsNull(column) ? NO_VALUE : qint32(stmt.Int64(column)); };
    try {
        while (stmt.Step()) {
            ids.append(qint32(stmt.Int64(0)));
            if (parties) {
                EventParties row;
                row.id = ids.last();
                if (!stmt.IsNull(1))
                    row.tag = stmt.Text(1);
                row.flags = LongOrZero(number(2));
                row.primary = number(3);
                row.spouse = number(4);
                row.other = number(5);
                parties->push_back(std::move(row));
            }
        }
    } catch (...) {
        stmt.Reset();
        throw;
    }
    m_OwnerIndividual = individual;
    return int(ids.size());
}

int CEventsSet::ReadIndividualEventCopies(int individual, QList<qint32>& ids, std::vector<EventParties>& parties,
                                          std::vector<RowCopy>& rows)
{
    ids.clear();
    parties.clear();
    // The rows are asked for in the life order, the same as in ReadIndividualEventIds, so both
    // methods list a person's events alike. The lists are cleared before, so the early return for
    // no events leaves all three empty.
    const int count = ReadIndividualEventRows(individual, rows, true);
    if (count == 0)
        return 0;
    PartiesOfRows(rows, ids, parties);
    return count;
}

void CEventsSet::PartiesOfRows(const std::vector<RowCopy>& rows, QList<qint32>& ids, std::vector<EventParties>& parties)
{
    ids.clear();
    parties.clear();
    if (rows.empty())
        return;
    // Where the matched columns stand among the copied ones.
    static const std::vector<int> at = [this] {
        const std::vector<RowCopyColumn>& bindings = RowCopyColumns();
        std::vector<int> found;
        for (const char* name : {"ID", "Tag", "Flags", "Primary", "Spouse", "Other", "Sort Date"}) {
            int index = -1;
            for (size_t i = 0; i < bindings.size() && index < 0; ++i) {
                if (bindings[i].column == QLatin1String(name))
                    index = int(i);
            }
            Q_ASSERT(index >= 0);
            found.push_back(index);
        }
        return found;
    }();
    const auto number = [](const RowCopy& row, int column) {
        return row.IsNull(size_t(column)) ? NO_VALUE : qint32(row.Number(size_t(column)));
    };
    ids.reserve(qsizetype(rows.size()));
    parties.reserve(rows.size());
    for (const RowCopy& row : rows) {
        EventParties match;
        match.id = number(row, at[0]);
        match.tag = row.Text(size_t(at[1]));
        match.flags = LongOrZero(number(row, at[2]));
        match.primary = number(row, at[3]);
        match.spouse = number(row, at[4]);
        match.other = number(row, at[5]);
        match.sortDate = number(row, at[6]);
        match.sortDateNull = row.IsNull(size_t(at[6]));
        // ids, parties and rows keep the same positions, so entry i of each speaks of the same
        // event.
        ids.append(match.id);
        parties.push_back(std::move(match));
    }
}

void CEventsSet::LoadRowCopy(const RowCopy& row)
{
    // A row is loaded for each sentence told of its event: the members of
    // the common kinds go in loops of their own, without asking each
    // binding its kind.
    struct Plan
    {
        std::vector<std::pair<size_t, std::ptrdiff_t>> longs;
        std::vector<std::pair<size_t, std::ptrdiff_t>> texts;
        std::vector<size_t> others;
    };
    const std::vector<RowCopyColumn>& bindings = RowCopyColumns();
    // The plan holds column numbers and distances, not addresses, so the one made on the first
    // call serves every set.
    static const Plan plan = [&bindings] {
        Plan made;
        for (size_t i = 0; i < bindings.size(); ++i) {
            if (bindings[i].kind == DbFieldExchange::KindLong)
                made.longs.emplace_back(i, bindings[i].offset);
            else if (bindings[i].kind == DbFieldExchange::KindText)
                made.texts.emplace_back(i, bindings[i].offset);
            else
                made.others.push_back(i);
        }
        return made;
    }();
    char* base = reinterpret_cast<char*>(this);
    const size_t size = row.Size();
    for (const auto& [i, offset] : plan.longs) {
        // A row with fewer cells than there are bindings, such as one that was never filled,
        // leaves the remaining members as they were. A null number is loaded as NO_VALUE, not as
        // the 0 that stands in the cell.
        if (i < size)
            *reinterpret_cast<qint32*>(base + offset) = row.IsNull(i) ? NO_VALUE : qint32(row.m_cells[i].value);
    }
    for (const auto& [i, offset] : plan.texts) {
        if (i < size)
            *reinterpret_cast<QString*>(base + offset) = row.m_cells[i].text;
    }
    for (const size_t i : plan.others) {
        if (i >= size)
            continue;
        void* member = base + bindings[i].offset;
        switch (bindings[i].kind) {
        case DbFieldExchange::KindLong:
        case DbFieldExchange::KindText:
            break;
        case DbFieldExchange::KindByte:
            *static_cast<quint8*>(member) = quint8(int(row.Number(i)));
            break;
        case DbFieldExchange::KindBool:
            *static_cast<bool*>(member) = row.Number(i) != 0;
            break;
        case DbFieldExchange::KindDouble:
            *static_cast<double*>(member) = row.Real(i);
            break;
        case DbFieldExchange::KindDate:
            *static_cast<DbDateTime*>(member) = row.IsNull(i) ? DbDateTime() : DbDateTime(row.Real(i));
            break;
        case DbFieldExchange::KindBinary:
            *static_cast<QByteArray*>(member) = row.Bytes(i);
            break;
        }
    }
}

long CEventsSet::OpenCoupleEvents(int first, int second, bool onlyWithoutOther)
{
    // 0 matches any participant who is not identified.
    const QString a = first == 0 ? QStringLiteral(" < 0") : QStringLiteral(" = :a");
    const QString b = second == 0 ? QStringLiteral(" < 0") : QStringLiteral(" = :b");
    QString condition = QStringLiteral("(Events.[Primary]") + a + QStringLiteral(" AND Events.Spouse") + b
        + QStringLiteral(") OR (Events.Spouse") + a + QStringLiteral(" AND Events.[Primary]") + b + QLatin1Char(')');
    if (onlyWithoutOther)
        condition = QStringLiteral("(Events.Other = 0) AND (") + condition + QLatin1Char(')');
    QVariantList params;
    if (first != 0)
        params << first;
    if (second != 0)
        params << second;
    const QString sql = kSelectEvents + QStringLiteral(" WHERE (") + condition
        + QStringLiteral(") ORDER BY Events.[Sort Date], Events.[Sequence], Events.Date, Events.[Alternate ID], Events.ID");
    const long count = OpenCounted(*this, sql, params);
    m_OwnerIndividual = first;
    return count;
}

int CEventsSet::FindOrAddByTag(const QString& tag, int primary, int spouse, int other, bool add)
{
    if (!IsOpen())
        return 0;
    const QString criterion = QStringLiteral("[Tag] = ?");
    // The first round looks for the event and adds it if it is missing; the second only looks, to
    // land on the new row and return its ID. add is false by then, so no second event can be
    // added.
    for (int round = 0; round < 2; ++round) {
        if (IsEOF() && IsBOF() && add) {
            // An empty set: add at once.
        } else {
            bool found = FindFirst(criterion, {tag});
            while (found) {
                bool match = m_Tag == tag; // the engine ignores case; tags do not
                if (match && other != 0) {
                    match = m_Other == other;
                    // A couple matches in either order, 7 with 9 or 9 with 7. With a given other
                    // person and no couple, tag and other person are enough.
                    if (match && (primary != 0 || spouse != 0))
                        match = (m_Primary == primary && m_Spouse == spouse) || (m_Primary == spouse && m_Spouse == primary);
                } else if (match && primary != 0) {
                    // The last condition is for primary and spouse being the same person. With 7
                    // and 7 the first two are already met by an event of 7 and 9, so both roles
                    // are also required to hold one person.
                    match = (m_Primary == primary || m_Spouse == primary)
                        && (spouse == 0 || m_Primary == spouse || m_Spouse == spouse)
                        && (primary != spouse || m_Primary == m_Spouse);
                }
                if (match)
                    return m_ID;
                found = FindNext(criterion, {tag});
            }
        }
        if (!add)
            return 0;
        AddNew();
        SetFieldText(m_Tag, tag);
        m_Other = other;
        m_Primary = primary;
        m_Spouse = spouse;
        Update();
        // A set opened by a query is run again so that it takes in the new row; a set opened on
        // the table itself is searched as it stands.
        if (GetType() != dbOpenTable)
            Requery();
        if (IsEOF() && IsBOF())
            return 0;
        add = false;
    }
    return 0;
}

int CEventsSet::GetCoupleEventDate(int first, int second, const QString& tag)
{
    int date = 0;
    // The events come sorted by sort date, so the first one that passes has the earliest date.
    // Undated events, with 0 or NO_VALUE, are passed over, and 0 is returned when none is left. An
    // empty tag accepts events of any type.
    OpenCoupleEvents(first, second, false);
    while (!IsEOF()) {
        if (m_SortDate != 0 && m_SortDate != NO_VALUE && (tag.isEmpty() || m_Tag == tag)) {
            date = m_SortDate;
            break;
        }
        MoveNext();
    }
    ReopenDefault();
    return date;
}

int CEventsSet::FindIndividualEventByText(const QString& text, int individual)
{
    QStringList words;
    SplitToArray(words, text, QStringLiteral(" "));
    if (words.isEmpty())
        return 0;
    const int language = GetOptionsDoc().LanguageOutput;

    // The event type: the longest run of leading words that is a tag code,
    // else a run that is a tag's reverse name.
    QString recognised;
    int used = 0;
    EventTagInfo info;
    // Runs are tried from one word upwards, and a run that misses is passed over until there is a
    // hit. After that the first miss ends the search, so used is the longest run of an unbroken
    // series of hits.
    for (int n = 1; n <= words.size(); ++n) {
        const QString joined = QStringList(words.mid(0, n)).join(QLatin1Char(' '));
        if (LookupTag(joined, language, kTagNearestLanguage, info)) {
            recognised = info.tag;
            used = n;
        } else if (used > 0) {
            break;
        }
    }
    if (used == 0 && EnsureTagSet()) {
        CEventTagsSet& tags = *m_tags;
        if (tags.SetIndex(QStringLiteral("NameReverse"), true)) {
            for (int n = 1; n <= words.size(); ++n) {
                const QString joined = QStringList(words.mid(0, n)).join(QLatin1Char(' '));
                if (tags.Seek(QStringLiteral("="), {joined})) {
                    recognised = tags.m_Tag;
                    used = n;
                } else if (used > 0) {
                    break;
                }
            }
        }
        // The tag set is a member that stays after this call, so its index is put back for the
        // next user, whether or not a name was found.
        tags.SetIndex(QStringLiteral("PrimaryKey"), true);
    }
    // When no type was recognised, the first word is still taken for an event name and compared
    // with the names further down, so the date and place start at the second word.
    const QString rest = QStringList(words.mid(used == 0 ? 1 : used)).join(QLatin1Char(' '));

    // The result tells three cases apart: an event ID, -1 when the type was recognised but the
    // person has no fitting event, and 0 when the type was not recognised and no event name fits
    // either.
    int result = used > 0 ? -1 : 0;
    OpenIndividualEvents(individual, 1, 0, -1);
    // OpenIndividualEvents reports a failed query itself and leaves the set closed, so IsOpen is
    // asked before the set is read.
    while (IsOpen() && !IsEOF()) {
        bool tagMatches = false;
        if (used > 0) {
            tagMatches = CompareTextIgnoringCase(m_Tag, recognised) == 0;
        } else {
            EventTagInfo eventTag;
            const QString name = LookupTag(m_Tag, language, kTagNearestLanguage, eventTag) ? eventTag.name : m_Tag;
            tagMatches = CompareTextIgnoringCase(name, words.first()) == 0;
        }
        if (tagMatches) {
            QString dateText = rest;
            const int key = dateText.isEmpty() ? 0 : ParseDate(dateText, kParseSilent);
            // Without a readable date the date test is passed, and the whole rest is tried as a
            // place. With no rest at all, the first event of the type in life order is the answer.
            bool passes = key == 0 || key == m_SortDate;
            // The parser keeps what it cannot read in parentheses: the place.
            QString place = key == 0 ? rest.trimmed() : QString();
            const qsizetype open = dateText.lastIndexOf(QLatin1Char('('));
            // For a date text of "1850 (Leeds)" the bracket is at 5 and the size is 12, so 12 - 5
            // - 2 gives the five letters of "Leeds". The other branch strips the brackets when no
            // date was read and the whole rest stands in them.
            if (key != 0 && open >= 0 && dateText.endsWith(QLatin1Char(')')))
                place = dateText.mid(open + 1, dateText.size() - open - 2).trimmed();
            else if (place.startsWith(QLatin1Char('(')) && place.endsWith(QLatin1Char(')')))
                place = place.mid(1, place.size() - 2).trimmed();
            if (passes && !place.isEmpty()) {
                CPlacesNamesSet places(GetDatabase());
                // The place has to be known and be the very place of the event. An unknown place
                // text refuses this event, and the search goes on with the next.
                passes = places.LookupPlaceText(place) && places.m_ID == m_Place;
            }
            if (passes) {
                result = m_ID;
                break;
            }
        }
        MoveNext();
    }
    // The query used the set itself, so it is returned to the plain table. m_ID was put into
    // result before this, since the current row is lost here.
    ReopenDefault();
    return result;
}

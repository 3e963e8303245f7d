#include "database/DatabaseMaintenance.h"

#include "database/DocumentTables.h"
#include "database/IndexSuspension.h"
#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/FamSet.h"
#include "model/FamilySchema.h"
#include "model/IDNameSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/NameTypes.h"
#include "model/RecordTransaction.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "platform/WaitCursor.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbSchema.h"
#include "platform/db/DbStatement.h"

#include <QHash>
#include <QPair>

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <vector>
#include <unordered_map>
#include <utility>

namespace {

bool CountLeadsToEnd(DbRecordset& recordset)
{
    const long count = recordset.GetRecordCount();
    try {
        recordset.MoveFirst();
    } catch (const DbException& e) {
        // No first row: the set is empty.
        if (e.GetErrorCode() != kDbErrNoCurrentRecord)
            throw;
        return count == 0;
    }
    if (recordset.IsEOF())
        return count == 0;
    if (count <= 0)
        return false;
    recordset.Move(int(count - 1));
    if (!recordset.IsEOF())
        recordset.MoveNext();
    return recordset.IsEOF();
}

// Closes and opens the set on its default source; a table-type set gets its
// index back, so that the document's seeks keep working.
void ReopenWithDefaults(DbRecordset& recordset)
{
    const bool table = recordset.GetType() == dbOpenTable;
    const QString index = table ? recordset.GetCurrentIndex() : QString();
    recordset.Close();
    if (auto* idName = dynamic_cast<CIDNameSet*>(&recordset))
        idName->Open(kDbOpenDefault);
    else
        recordset.Open();
    if (table && !index.isEmpty() && recordset.GetType() == dbOpenTable && recordset.GetCurrentIndex() != index)
        recordset.SetCurrentIndex(index);
}

} // namespace

bool VerifyRecordCount(DbRecordset& recordset)
{
    if (CountLeadsToEnd(recordset))
        return true;
    ReopenWithDefaults(recordset);
    return CountLeadsToEnd(recordset);
}

namespace {

constexpr int kStrUpdatingSummaries = 2692;

// The individuals a cited row belongs to, up to three (0: none).
struct CitedIndividuals
{
    int first = 0;
    int second = 0;
    int third = 0;
};

int IntOf(const QVariant& value)
{
    return value.isNull() ? 0 : value.toInt();
}

// Data-item codes: names 3 to 5, families 12 to 15, events 16 to 30.
bool FindCitedIndividuals(DbDatabase& db, int code, int item, int language, CitedIndividuals& out)
{
    if (code >= 3 && code <= 5) {
        const QList<QVariantList> rows =
            db.Query(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [ID] = ?"), {item});
        if (rows.isEmpty())
            return false;
        out.first = IntOf(rows.first().at(0));
        return true;
    }
    if (code >= 12 && code <= 15) {
        const QList<QVariantList> rows =
            db.Query(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {item});
        if (rows.isEmpty())
            return false;
        const int father = IntOf(rows.first().at(0));
        const int mother = IntOf(rows.first().at(1));
        if (father > 0)
            out = {father, mother, 0};
        else
            out = {mother, 0, 0};
        return true;
    }
    if (code >= 16 && code <= 30) {
        const QList<QVariantList> rows = db.Query(
            QStringLiteral("SELECT [Primary], [Spouse], [Other], "
                           "(SELECT [Secondary] FROM [Event Tags] WHERE [Event Tags].[Tag] = [Events].[Tag] "
                           "ORDER BY [Language] = ?2 DESC, [ID] LIMIT 1) FROM [Events] WHERE [ID] = ?1"),
            {item, language});
        if (rows.isEmpty())
            return false;
        const QVariantList& row = rows.first();
        const int primary = IntOf(row.at(0));
        const int spouse = IntOf(row.at(1));
        const int other = IntOf(row.at(2));
        switch (IntOf(row.at(3))) {
        case 1:
            out = {other, primary, spouse};
            break;
        case 3:
            out = {primary, other, 0};
            break;
        default:
            out = {primary, spouse, 0};
            break;
        }
        return true;
    }
    return false;
}

int LinkUnlinkedCitations(DbDatabase& db, int language)
{
    int changed = 0;
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT [ID], [Data Item Code], [Data Item Ref], [Ind Ref], [Ind Ref2], [Ind Ref3] "
                       "FROM [Citations] WHERE [Ind Ref] = 0 ORDER BY [Data Item Ref], [Data Item Code]"));
    for (const QVariantList& row : rows) {
        CitedIndividuals cited;
        if (!FindCitedIndividuals(db, IntOf(row.at(1)), IntOf(row.at(2)), language, cited))
            continue;
        const bool differs = (cited.first > 0 && cited.first != IntOf(row.at(3)))
            || (cited.second > 0 && cited.second != IntOf(row.at(4)))
            || (cited.third > 0 && cited.third != IntOf(row.at(5)));
        if (!differs)
            continue;
        db.Execute(QStringLiteral("UPDATE [Citations] SET [Ind Ref] = ?2, "
                                  "[Ind Ref2] = CASE WHEN ?3 > 0 THEN ?3 ELSE [Ind Ref2] END, "
                                  "[Ind Ref3] = CASE WHEN ?4 > 0 THEN ?4 ELSE [Ind Ref3] END WHERE [ID] = ?1"),
            {row.at(0), cited.first, cited.second, cited.third});
        ++changed;
    }
    return changed;
}

// The rows of one table the rebuild changes, in [ID] order, each with the
// columns it writes: a column whose stored value is already right is left
// out, so the engine keeps the indexes of the columns no row writes. Written
// through one statement per set of columns written. The values of all rows
// are kept in one list (a first rebuild changes every row: no list per row).
class ChangedRows
{
public:
    static constexpr int kMaxColumns = 10;

    ChangedRows(QString table, QStringList columns)
        : m_table(std::move(table)), m_columns(std::move(columns))
    {
        Q_ASSERT(m_columns.size() <= kMaxColumns);
    }
    const QString& Table() const { return m_table; }
    qsizetype Size() const { return m_rows.size(); }
    void Reserve(qsizetype rows, qsizetype values)
    {
        m_rows.reserve(rows);
        m_values.reserve(values);
    }
    // Sets a column of row id: rows come in [ID] order, the columns of a row
    // in their order.
    void Set(qint64 id, int column, QVariant value)
    {
        if (m_rows.isEmpty() || m_rows.constLast().id != id) {
            Q_ASSERT(m_rows.isEmpty() || m_rows.constLast().id < id);
            m_rows.append({id, 0, m_values.size()});
        }
        Row& row = m_rows.last();
        Q_ASSERT(row.written >> column == 0);
        row.written |= 1u << column;
        m_values.append(std::move(value));
    }
    // The columns set of row id when it is the last one, else none.
    quint32 LastWritten(qint64 id) const
    {
        return !m_rows.isEmpty() && m_rows.constLast().id == id ? m_rows.constLast().written : 0u;
    }
    // The rows of both, in [ID] order; a row in both gets the columns of
    // both, a column in both the value of first.
    static ChangedRows Merged(ChangedRows&& first, ChangedRows&& second)
    {
        Q_ASSERT(first.m_columns == second.m_columns);
        ChangedRows merged(first.m_table, first.m_columns);
        merged.Reserve(first.m_rows.size() + second.m_rows.size(), first.m_values.size() + second.m_values.size());
        qsizetype a = 0;
        qsizetype b = 0;
        while (a < first.m_rows.size() || b < second.m_rows.size()) {
            const Row* one = a < first.m_rows.size() ? &first.m_rows[a] : nullptr;
            const Row* two = b < second.m_rows.size() ? &second.m_rows[b] : nullptr;
            if (one && two && two->id < one->id)
                one = nullptr;
            else if (one && two && one->id < two->id)
                two = nullptr;
            const qint64 id = one ? one->id : two->id;
            qsizetype fromOne = one ? one->first : 0;
            qsizetype fromTwo = two ? two->first : 0;
            for (int column = 0; column < merged.m_columns.size(); ++column) {
                const bool inOne = one && ((one->written >> column) & 1u);
                const bool inTwo = two && ((two->written >> column) & 1u);
                if (inOne)
                    merged.Set(id, column, std::move(first.m_values[fromOne]));
                else if (inTwo)
                    merged.Set(id, column, std::move(second.m_values[fromTwo]));
                fromOne += inOne;
                fromTwo += inTwo;
            }
            a += one != nullptr;
            b += two != nullptr;
        }
        return merged;
    }
    // The columns written in at least a quarter of rows rows: their indexes
    // are worth taking off for the writes.
    QStringList BusyColumns(qsizetype rows) const
    {
        std::array<qsizetype, kMaxColumns> counts{};
        for (const Row& row : m_rows) {
            for (int column = 0; column < m_columns.size(); ++column)
                counts[size_t(column)] += (row.written >> column) & 1u;
        }
        QStringList busy;
        for (int column = 0; column < m_columns.size(); ++column) {
            if (counts[size_t(column)] > 0 && counts[size_t(column)] * 4 >= rows)
                busy << m_columns.at(column);
        }
        return busy;
    }
    // Whether a row writes the column.
    bool Writes(int column) const
    {
        for (const Row& row : m_rows) {
            if ((row.written >> column) & 1u)
                return true;
        }
        return false;
    }
    void Write(DbDatabase& db) const
    {
        std::unordered_map<quint32, DbStatement> statements;
        for (const Row& row : m_rows) {
            auto it = statements.find(row.written);
            if (it == statements.end())
                it = statements.emplace(row.written, DbStatement(db.Handle(), UpdateSql(row.written), true)).first;
            DbStatement& write = it->second;
            write.Reset();
            write.BindInt64(1, row.id);
            int parameter = 2;
            qsizetype value = row.first;
            for (int column = 0; column < m_columns.size(); ++column) {
                if ((row.written >> column) & 1u)
                    write.Bind(parameter++, m_values.at(value++));
            }
            write.Execute();
        }
    }

private:
    struct Row
    {
        qint64 id;
        quint32 written; // bit i: the i-th column
        qsizetype first; // its first value
    };

    QString UpdateSql(quint32 written) const
    {
        QStringList sets;
        int parameter = 2;
        for (int column = 0; column < m_columns.size(); ++column) {
            if ((written >> column) & 1u)
                sets << QStringLiteral("[%1] = ?%2").arg(m_columns.at(column)).arg(parameter++);
        }
        return QStringLiteral("UPDATE [%1] SET %2 WHERE [ID] = ?1").arg(m_table, sets.join(QStringLiteral(", ")));
    }

    QString m_table;
    QStringList m_columns;
    QList<Row> m_rows;
    QVariantList m_values;
};

// The secondary indexes of a table the rebuild rewrites a large part of are
// taken off for its writes and made once at the end (a sort instead of a
// search per row and index), inside the rebuild's transaction: a rollback
// or a crash leaves them as they were. Only the indexes holding a column
// many rows write are taken off; the engine keeps the others, whose columns
// no or few writes touch, as it goes.
class RebuildIndexes : public CSuspendedIndexes
{
public:
    explicit RebuildIndexes(DbDatabase& db)
        : CSuspendedIndexes(db)
    {
    }
    // Before the changed rows are written, of rows read.
    void BeforeWriting(const ChangedRows& changed, qsizetype rows)
    {
        Suspend(changed.Table(), changed.BusyColumns(rows));
    }
};

// What a written value does to a stored column: true when they differ
// (NULL and empty text differ; a value is written as it is bound).
bool Differs(const DbStatement& row, int column, const QVariant& written)
{
    if (written.isNull())
        return !row.IsNull(column);
    if (row.IsNull(column))
        return true;
    if (written.typeId() == QMetaType::QString)
        return row.Text(column) != written.toString();
    return sqlite3_column_type(row.Handle(), column) != SQLITE_INTEGER || row.Int64(column) != written.toLongLong();
}

// The events of every person and the earliest dated event of every couple,
// read in one pass in the order the per-person reading uses.
struct EventIndex
{
    // Rows of CIndividualsSet::kVitalEventColumns by person named as
    // [Primary], [Spouse] or [Other], ordered by [Sort Date], [ID].
    QHash<int, QList<QVariantList>> byPerson;
    // The least non-zero [Sort Date] by ([Primary], [Spouse]); kUnknownPartner
    // stands for every negative (unidentified) partner, as a family's 0 does.
    QHash<QPair<int, int>, int> coupleDates;
};

constexpr int kUnknownPartner = std::numeric_limits<int>::min();

EventIndex ReadEventIndex(DbDatabase& db)
{
    EventIndex index;
    DbStatement& events = db.CachedStatement(
        QStringLiteral("SELECT [Primary], [Spouse], [Other], %1 FROM [Events] ORDER BY [Sort Date], [ID]")
            .arg(QLatin1String(CIndividualsSet::kVitalEventColumns)));
    while (events.Step()) {
        QVariantList row;
        row.reserve(7);
        for (int column = 3; column < 10; ++column)
            row.append(events.Value(column));
        int named[3] = {0, 0, 0};
        for (int column = 0; column < 3; ++column) {
            if (events.IsNull(column))
                continue;
            const int person = int(events.Int64(column));
            if (person == named[0] || person == named[1])
                continue;
            named[column] = person;
            index.byPerson[person].append(row);
        }
        const int sortDate = row.at(4).isNull() ? 0 : row.at(4).toInt();
        if (sortDate == 0 || sortDate == NO_VALUE || events.IsNull(0) || events.IsNull(1))
            continue;
        const int primary = int(events.Int64(0));
        const int spouse = int(events.Int64(1));
        auto note = [&index, sortDate](int first, int second) {
            auto it = index.coupleDates.find({first, second});
            if (it == index.coupleDates.end())
                index.coupleDates.insert({first, second}, sortDate);
            else if (sortDate < *it)
                *it = sortDate;
        };
        note(primary, spouse);
        if (primary < 0)
            note(kUnknownPartner, spouse);
        if (spouse < 0)
            note(primary, kUnknownPartner);
        if (primary < 0 && spouse < 0)
            note(kUnknownPartner, kUnknownPartner);
    }
    return index;
}

// The date of a couple's first dated event, as CEventsSet::GetCoupleEventDate
// finds it (0 for a partner means any unidentified one); 0 when none.
int CoupleDate(const EventIndex& index, int father, int mother)
{
    const int first = father == 0 ? kUnknownPartner : father;
    const int second = mother == 0 ? kUnknownPartner : mother;
    const int forward = index.coupleDates.value({first, second}, 0);
    const int backward = index.coupleDates.value({second, first}, 0);
    if (forward == 0 || backward == 0)
        return forward != 0 ? forward : backward;
    return qMin(forward, backward);
}

// The columns of [Individuals] the rebuild writes, by their bits in ChangedRows.
enum PersonColumn {
    kPersonName,
    kPersonSurname,
    kPersonSurety,
    kPersonSearchName,
    kPersonSearchSurname,
    kPersonSex,
    kPersonFromDate,
    kPersonSequence,
    kPersonToDate,
    kPersonGeneration,
};

ChangedRows PeopleChanges()
{
    return ChangedRows(QStringLiteral("Individuals"),
        {QStringLiteral("Name"), QStringLiteral("Surname"), QStringLiteral("Surety"), QStringLiteral("Search Name"),
            QStringLiteral("Search Surname"), QStringLiteral("Sex"), QStringLiteral("From Date"),
            QStringLiteral("Sequence"), QStringLiteral("To Date"), QStringLiteral("Generation")});
}

// The unknown sex an individual's row is given when it is written with its
// sex empty, as the individuals' own save does.
const QString kUnknownSex = QStringLiteral("U");

// The individuals' summaries and the families' marriage dates recomputed
// from one reading of the events, the same values UpdateIndividualSummaries
// stores record by record; only changed rows are written, the people's
// together with their other changes in people. The number of rows whose
// summary or marriage date changed; a cancel stops at the current row, as
// the record-by-record pass does, and leaves the families as they are.
int RebuildSummariesInOnePass(
    CTamrixDoc& doc, DbDatabase& db, RebuildIndexes& indexes, ChangedRows& people, bool& cancelled)
{
    const EventIndex index = ReadEventIndex(db);
    int count = 0;
    cancelled = false;
    // The row rules of the individuals' own save: an empty sex is unknown,
    // an empty surname is stored as none (compared as the save's statement
    // compares them, in the columns' own order).
    DbStatement& readPeople = db.CachedStatement(
        QStringLiteral("SELECT [ID], [Sequence], [Generation], [From Date], [To Date], "
                       "[Surname] IS NOT NULL AND NULLIF([Surname], '') IS NULL, [Sex] IS NULL OR [Sex] = '' "
                       "FROM [Individuals] ORDER BY [ID]"));
    ChangedRows changedPeople = PeopleChanges();
    changedPeople.Reserve(people.Size(), people.Size() * 4);
    int walked = 0;
    while (readPeople.Step()) {
        const int person = int(readPeople.Int64(0));
        const int sequence = LongOrZero(readPeople.IsNull(1) ? NO_VALUE : qint32(readPeople.Int64(1)));
        const int generation = LongOrZero(readPeople.IsNull(2) ? NO_VALUE : qint32(readPeople.Int64(2)));
        const CIndividualsSet::VitalSummary stored{
            LongOrZero(readPeople.IsNull(3) ? NO_VALUE : qint32(readPeople.Int64(3))), sequence,
            LongOrZero(readPeople.IsNull(4) ? NO_VALUE : qint32(readPeople.Int64(4))), generation};
        const CIndividualsSet::VitalSummary summary =
            CIndividualsSet::VitalSummaryOf(person, sequence, generation, index.byPerson.value(person));
        if (summary != stored) {
            ++count;
            if (readPeople.Int64(5) != 0)
                changedPeople.Set(person, kPersonSurname, QVariant());
            if (readPeople.Int64(6) != 0)
                changedPeople.Set(person, kPersonSex, kUnknownSex);
            const auto set = [&](int column, int at, int value) {
                if (readPeople.IsNull(at) || readPeople.Int64(at) != value)
                    changedPeople.Set(person, column, value);
            };
            set(kPersonFromDate, 3, summary.fromDate);
            set(kPersonSequence, 1, summary.fromEnd);
            set(kPersonToDate, 4, summary.toDate);
            set(kPersonGeneration, 2, summary.toEnd);
        }
        // The bar counts individuals; the pump keeps Cancel working.
        if (++walked % 256 == 0) {
            AppServices::progress().StepIt(256);
            if (AppServices::pumpMessages() != 0) {
                cancelled = true;
                break;
            }
        }
    }
    readPeople.Reset();
    people = ChangedRows::Merged(std::move(people), std::move(changedPeople));
    if (cancelled)
        return count;

    DbStatement& readFamilies =
        db.CachedStatement(QStringLiteral("SELECT [ID], [Father], [Mother], [Marriage Date] FROM [Families] ORDER BY [ID]"));
    ChangedRows changedFamilies(QStringLiteral("Families"), {QStringLiteral("Marriage Date")});
    qsizetype families = 0;
    while (readFamilies.Step()) {
        ++families;
        const int date = CoupleDate(index, int(readFamilies.Int64(1)), int(readFamilies.Int64(2)));
        const int stored = LongOrZero(readFamilies.IsNull(3) ? NO_VALUE : qint32(readFamilies.Int64(3)));
        if (date != stored)
            changedFamilies.Set(readFamilies.Int64(0), 0, date);
    }
    readFamilies.Reset();
    indexes.BeforeWriting(changedFamilies, families);
    changedFamilies.Write(db);
    count += int(changedFamilies.Size());
    if (changedFamilies.Size() > 0)
        doc.InvalidateCaches(CRecordsetOwner::kInvalidateGraph);
    return count;
}

// The longest [Name] and search form a record save writes; longer ones are cut.
constexpr int kMaxNameLength = 255;

int IntOrZero(const DbStatement& row, int column)
{
    return row.IsNull(column) ? 0 : LongOrZero(qint32(row.Int64(column)));
}

// The class and label of each name type, read once per type.
class NameTypeCache
{
public:
    explicit NameTypeCache(DbDatabase& db)
        : m_db(db)
    {
    }
    int ClassOf(int type)
    {
        auto it = m_classes.find(type);
        if (it == m_classes.end())
            it = m_classes.insert(type, GetNameTypeClass(&m_db, type));
        return *it;
    }
    QString LabelOf(int type)
    {
        auto it = m_labels.find(type);
        if (it == m_labels.end())
            it = m_labels.insert(type, GetNameTypeLabel(&m_db, type));
        return *it;
    }

private:
    DbDatabase& m_db;
    QHash<int, int> m_classes;
    QHash<int, QString> m_labels;
};

// One row of [Individual Names] as the rebuild reads it: what its derived
// columns come from and what they hold, and the derived columns worked out.
struct RebuiltNameRow
{
    qint64 id = 0;
    int nameClass = 0;
    // Of the columns in RebuiltNameColumns order: the stored texts, the
    // bits of those stored as NULL, and after the derivation the new texts
    // and the bits of those that differ from the stored ones.
    std::array<QString, 6> stored;
    quint32 storedNull = 0;
    std::array<QString, 6> derived;
    quint32 changed = 0;
};

// The columns of [Individual Names] the rebuild writes, in their order.
QStringList RebuiltNameColumns()
{
    return {QStringLiteral("Name"), QStringLiteral("Surname"), QStringLiteral("Search Name"),
        QStringLiteral("Search Surname"), QStringLiteral("Phonetic Surname"), QStringLiteral("Phonetic Name")};
}

// Shares out the derivation of a batch of rows among the calling thread and
// helpers kept for the whole rebuild (so that their own caches of sound
// keys stay filled from one batch to the next). Each turn of a thread takes
// the next kRowsPerTurn rows; a derivation writes only its own rows.
class DerivingThreads
{
public:
    static constexpr qsizetype kRowsPerTurn = 256;

    explicit DerivingThreads(int threads)
        : m_helpers(std::max(0, threads - 1))
    {
        m_pool.setMaxThreadCount(std::max(1, m_helpers));
    }
    // Runs derive(first, end) on every turn of the rows 0 to rows. A
    // failure stops the other threads at their next turn and is thrown
    // here once they have all stopped.
    template <typename Derive>
    void Run(qsizetype rows, const Derive& derive)
    {
        std::atomic<qsizetype> next{0};
        std::exception_ptr failure;
        std::mutex failureLock;
        const auto run = [&] {
            try {
                for (qsizetype first = next.fetch_add(kRowsPerTurn); first < rows; first = next.fetch_add(kRowsPerTurn))
                    derive(first, std::min(rows, first + kRowsPerTurn));
            } catch (...) {
                next = rows;
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
            }
        };
        const qsizetype turns = (rows + kRowsPerTurn - 1) / kRowsPerTurn;
        for (qsizetype helper = 0; helper < m_helpers && helper + 1 < turns; ++helper)
            m_pool.start(run);
        run();
        m_pool.waitForDone();
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    int m_helpers;
    QThreadPool m_pool;
};

// The derived columns of every name, computed as the name's save computes
// them (without its embedded names) from one reading of the table, a batch
// at a time, on threads; only changed columns are written. The number of
// names.
int RebuildNameColumns(DbDatabase& db, NameTypeCache& types, RebuildIndexes& indexes, DerivingThreads& threads)
{
    DbStatement& read = db.CachedStatement(QStringLiteral(
        "SELECT [ID], [Name], [Surname], [Type], [Search Name], [Search Surname], [Phonetic Surname], "
        "[Phonetic Name] FROM [Individual Names] ORDER BY [ID]"));
    ChangedRows changed(QStringLiteral("Individual Names"), RebuiltNameColumns());
    // A first rebuild changes every name: room for all of them at once, not
    // a move of every kept row each time the list grows.
    const qsizetype names = db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names]")).toLongLong();
    changed.Reserve(names, names * 4);
    // The stored columns in the row's order: [Name], [Surname], then the
    // search and phonetic columns.
    constexpr std::array<int, 6> kStoredAt = {1, 2, 4, 5, 6, 7};
    // One batch's rows, used again for every batch.
    constexpr qsizetype kBatch = 4096;
    std::vector<RebuiltNameRow> batch(size_t(std::clamp<qsizetype>(names, 1, kBatch)));
    RebuiltNameRow* const rows = batch.data();
    // The derivation reads nothing but the row and the preferences taken
    // here.
    const CIndNamesSet::NamePreferences preferences = CIndNamesSet::CurrentNamePreferences();
    const auto derive = [&](qsizetype first, qsizetype end) {
        for (qsizetype i = first; i < end; ++i) {
            RebuiltNameRow& row = rows[i];
            CIndNamesSet::DerivedColumns columns =
                CIndNamesSet::DeriveColumns(row.stored[0], row.stored[1], row.nameClass, 0, preferences);
            row.derived = {std::move(columns.name), std::move(columns.surname), std::move(columns.searchName),
                std::move(columns.searchSurname), std::move(columns.phoneticSurname), std::move(columns.phoneticName)};
            // The save writes every derived column, an empty one as NULL; a
            // column is written again when that differs from what it holds
            // (a NULL is held as an empty text and its bit).
            row.changed = 0;
            for (size_t column = 0; column < row.derived.size(); ++column) {
                const bool differs = row.derived[column].isEmpty() ? ((row.storedNull >> column) & 1u) == 0
                                                                   : row.stored[column] != row.derived[column];
                if (differs)
                    row.changed |= 1u << column;
            }
        }
    };
    int count = 0;
    for (bool more = true; more;) {
        qsizetype filled = 0;
        while (filled < qsizetype(batch.size()) && (more = read.Step())) {
            RebuiltNameRow& row = rows[filled++];
            row.id = read.Int64(0);
            row.nameClass = types.ClassOf(IntOrZero(read, 3));
            row.storedNull = 0;
            for (size_t column = 0; column < kStoredAt.size(); ++column) {
                if (read.IsNull(kStoredAt[column])) {
                    row.storedNull |= 1u << column;
                    row.stored[column].clear();
                } else {
                    row.stored[column] = read.Text(kStoredAt[column]);
                }
            }
        }
        threads.Run(filled, derive);
        for (qsizetype i = 0; i < filled; ++i) {
            const RebuiltNameRow& row = rows[i];
            for (size_t column = 0; column < row.derived.size(); ++column) {
                if ((row.changed >> column) & 1u)
                    changed.Set(row.id, int(column), DbTextOrNull(row.derived[column]));
            }
        }
        count += int(filled);
    }
    read.Reset();
    indexes.BeforeWriting(changed, count);
    changed.Write(db);
    return count;
}

// The text the name words' triggers split into words besides the name, of a
// person's search form and name (NULL when they take none): the search form
// without its surname marks, unless it is the name's in capitals.
QString SearchNameWordsSource(const QString& searchName, const QString& name)
{
    return QStringLiteral("CASE WHEN replace(%1, '/', '') IS NOT upper(replace(%2, '/', '')) "
                          "THEN replace(%1, '/', '') END")
        .arg(searchName, name);
}

// SearchNameWordsSource of the values a row is about to be given, worked out
// here when the engine's upper() is sure to give what this gives: a name in
// plain ASCII, whose letters the engine's upper() turns into capitals like
// any other. Nothing when the engine must answer.
std::optional<QVariant> NewWordsSource(const QString& searchName, const QString& name)
{
    if (searchName.isEmpty())
        return QVariant();
    QString source = searchName;
    source.remove(QLatin1Char('/'));
    if (name.isEmpty())
        return QVariant(source);
    QString capitals = name;
    capitals.remove(QLatin1Char('/'));
    for (QChar& c : capitals) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return source == capitals ? QVariant() : QVariant(source);
}

// The name, surname, hidden-name bit and search columns of every individual,
// composed from its names as CIndividualsSet::UpdateSearchFields composes
// them, from one reading of the names and one of the individuals (both in
// person order), with the individuals' own row rules (an empty sex is
// unknown): the changed columns of the changed rows go to changes, the
// people whose words the triggers would make anew to renamed. The number of
// individuals.
int RebuildIndividualColumns(DbDatabase& db, NameTypeCache& types, ChangedRows& changes, QList<int>& renamed)
{
    DbStatement& names = db.CachedStatement(QStringLiteral(
        "SELECT [Ind ID], [Name], [Surname], [Flags], [Principal], [Type] FROM [Individual Names] "
        "WHERE [Ind ID] IS NOT NULL ORDER BY [Ind ID], [Sequence], [ID]"));
    DbStatement& people = db.CachedStatement(
        QStringLiteral("SELECT [ID], [Name], [Surname], [Surety], [Search Name], [Search Surname], ")
        + SearchNameWordsSource(QStringLiteral("[Search Name]"), QStringLiteral("[Name]"))
        + QStringLiteral(", [Sex] IS NULL OR [Sex] = '' FROM [Individuals] ORDER BY [ID]"));
    // The same for the values a row is about to be given (NULL for empty).
    DbStatement& newWordsSource = db.CachedStatement(
        QStringLiteral("SELECT ") + SearchNameWordsSource(QStringLiteral("?1"), QStringLiteral("?2")));
    const qsizetype individuals = db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toLongLong();
    changes.Reserve(individuals, individuals * 2);
    // Many people share a surname: its search form is made once.
    QHash<QString, QString> surnameForms;
    int count = 0;
    bool moreNames = names.Step();
    while (people.Step()) {
        ++count;
        const qint64 person = people.Int64(0);
        while (moreNames && names.Int64(0) < person)
            moreNames = names.Step();
        QList<CIndNamesSet::NameOfPerson> rows;
        for (; moreNames && names.Int64(0) == person; moreNames = names.Step()) {
            CIndNamesSet::NameOfPerson row{names.Text(1), names.Text(2), IntOrZero(names, 3),
                IntOrZero(names, 4) != 0, 0, QString()};
            if (row.principal) {
                row.nameClass = types.ClassOf(IntOrZero(names, 5));
                row.label = types.LabelOf(IntOrZero(names, 5));
            }
            rows.append(row);
        }
        const QString storedName = people.Text(1);
        const QString storedSurname = people.Text(2);
        const quint8 storedSurety = quint8(IntOrZero(people, 3));
        QString name;
        QString surname;
        int hidden = 0;
        CIndNamesSet::ComposeIndividualName(rows, name, surname, 0, hidden);
        if (name.isEmpty() && surname.isEmpty()) {
            // A person without names keeps the name it has.
            name = storedName;
            surname = storedSurname;
        }
        const quint8 surety = hidden ? quint8(storedSurety | CIndividualsSet::kSuretyHiddenName)
                                     : quint8(storedSurety & ~CIndividualsSet::kSuretyHiddenName);
        const QString searchName = CIndNamesSet::SearchForm(name);
        auto cachedSurname = surnameForms.constFind(surname);
        if (cachedSurname == surnameForms.cend())
            cachedSurname = surnameForms.insert(surname, CIndNamesSet::SearchForm(surname));
        const QString searchSurname = *cachedSurname;
        if (name == storedName && surname == storedSurname && surety == storedSurety
            && searchName == people.Text(4) && searchSurname == people.Text(5))
            continue;
        name.truncate(kMaxNameLength);
        const QString writtenSearchName = searchName.left(kMaxNameLength);
        const auto set = [&](int column, int at, QVariant value) {
            if (Differs(people, at, value))
                changes.Set(person, column, std::move(value));
        };
        set(kPersonName, 1, DbTextOrNull(name));
        set(kPersonSurname, 2, DbTextOrNull(surname));
        set(kPersonSurety, 3, int(surety));
        set(kPersonSearchName, 4, DbTextOrNull(writtenSearchName));
        set(kPersonSearchSurname, 5, DbTextOrNull(searchSurname.left(kMaxNameLength)));
        if (people.Int64(7) != 0)
            changes.Set(person, kPersonSex, kUnknownSex);
        // The words come from the name and from the search form unless it
        // is the name in capitals: a search form written anew whose words
        // the triggers would take the same way leaves the words as they are
        // (a first rebuild fills in the search forms of names in plain
        // letters, which add no words).
        const quint32 rewritten = changes.LastWritten(person);
        const bool nameForms = ((rewritten >> kPersonName) & 1u) || ((rewritten >> kPersonSearchName) & 1u);
        bool newWords = (rewritten >> kPersonName) & 1u;
        if (!newWords && nameForms) {
            std::optional<QVariant> written = NewWordsSource(writtenSearchName, name);
            if (!written) {
                newWordsSource.Bind(1, DbTextOrNull(writtenSearchName));
                newWordsSource.Bind(2, DbTextOrNull(name));
                written = newWordsSource.Step() ? newWordsSource.Value(0) : QVariant();
                newWordsSource.Reset();
            }
            const QVariant stored = people.IsNull(6) ? QVariant() : QVariant(people.Text(6));
            newWords = written->isNull() != stored.isNull()
                || (!written->isNull() && written->toString() != stored.toString());
        }
        if (newWords)
            renamed.append(int(person));
    }
    names.Reset();
    people.Reset();
    return count;
}

// Writes the people's changes. A first rebuild of a file rewrites every
// person's name: the words' trigger would split each name apart and keep the
// word index up row by row. They are made once for the renamed people
// instead, inside the rebuild's transaction (a rollback puts the triggers
// back).
void WritePeople(CTamrixDoc& doc, DbDatabase& db, RebuildIndexes& indexes, const ChangedRows& changes, qsizetype rows,
    const QList<int>& renamed)
{
    if (changes.Size() == 0)
        return;
    indexes.BeforeWriting(changes, rows);
    const bool formsWritten = changes.Writes(kPersonName) || changes.Writes(kPersonSearchName);
    const bool wordsOff = formsWritten && CFamilySchema::TakeOffNameWordsTriggers(db);
    changes.Write(db);
    if (wordsOff)
        CFamilySchema::PutBackNameWords(db, renamed);
    doc.InvalidateCaches(CRecordsetOwner::kInvalidateGraph);
}

// Saves every row of the set through save, with the change stamps kept.
template <typename Save>
int ResaveEveryRow(CIDNameSet& set, Save save)
{
    int count = 0;
    set.m_UpdateOptions |= kUpdateKeepStamps;
    try {
        if (set.GetRecordCount() > 0) {
            for (set.MoveFirst(); !set.IsEOF(); set.MoveNext()) {
                save();
                ++count;
            }
        }
    } catch (...) {
        set.m_UpdateOptions &= ~kUpdateKeepStamps;
        throw;
    }
    set.m_UpdateOptions &= ~kUpdateKeepStamps;
    return count;
}

} // namespace

int RebuildDerivedFields(SummaryPass pass, int threads)
{
    if (threads <= 0)
        threads = std::max(1, QThread::idealThreadCount());
    CTamrixDoc* doc = AppServices::activeDatabase();
    DbDatabase* db = doc ? doc->GetDatabase() : nullptr;
    CIndNamesSet* names = doc ? doc->Tables().m_pIndNamesSet.get() : nullptr;
    CIndividualsSet* individuals = doc ? doc->Tables().m_pIndividualsSet.get() : nullptr;
    if (!db || !names || !individuals || !names->IsOpen() || !individuals->IsOpen() || !names->CanUpdate())
        return 0;
    CWaitCursor wait;
    int count = 0;
    try {
        CRecordTransaction transaction(db);
        RebuildIndexes indexes(*db);
        // The single pass writes the people's derived columns and their
        // summaries together, once the summaries are known.
        ChangedRows people = PeopleChanges();
        QList<int> renamed;
        qsizetype peopleRead = 0;
        if (pass == SummaryPass::kSinglePass) {
            NameTypeCache types(*db);
            DerivingThreads deriving(threads);
            count += RebuildNameColumns(*db, types, indexes, deriving);
            peopleRead = RebuildIndividualColumns(*db, types, people, renamed);
            count += int(peopleRead);
        } else {
            count += ResaveEveryRow(*names, [&] {
                names->Edit();
                names->UpdateWithOptions(0);
            });
            count += ResaveEveryRow(*individuals, [&] {
                // Saves the row when a derived column changed.
                individuals->UpdateSearchFields();
            });
        }

        CProgressWnd& progress = AppServices::progress();
        progress.Reset();
        progress.SetRange(int(doc->Tables().m_pFamSet ? doc->Tables().m_pFamSet->GetRecordCount() : 0)
            + int(individuals->GetRecordCount()));
        progress.SetMessage(ResString(kStrUpdatingSummaries, kResEllipsis));
        progress.Show();
        int summaries = 0;
        if (individuals->GetRecordCount() > 0) {
            bool cancelled = false;
            summaries = pass == SummaryPass::kSinglePass
                ? RebuildSummariesInOnePass(*doc, *db, indexes, people, cancelled)
                : doc->UpdateIndividualSummaries(CRecordsetOwner::kSummaryInteractive | CRecordsetOwner::kSummaryAll);
        }
        WritePeople(*doc, *db, indexes, people, peopleRead, renamed);
        count += summaries;
        if (summaries > 0)
            progress.StepIt(1);
        progress.Close();

        count += LinkUnlinkedCitations(*db, ResolveUiLanguage());
        indexes.Restore();
        transaction.Commit();
    } catch (const DbException& e) {
        AppServices::progress().Close();
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return -1;
    } catch (const RebuildIndexes::ShownFailure&) {
        AppServices::progress().Close();
        return -1;
    }
    return count;
}

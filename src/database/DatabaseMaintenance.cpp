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
#include <condition_variable>
#include <deque>
#include <functional>
#include <exception>
#include <future>
#include <limits>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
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

// A value the rebuild writes: none, a number, or a text kept in the
// engine's own encoding, so that it is made where the value is worked out
// (on the deriving threads) and bound as it is.
struct WrittenValue
{
    enum Kind : quint8 { kNull, kNumber, kText };
    Kind kind = kNull;
    qint64 number = 0;
    QByteArray text;

    WrittenValue() = default;
    WrittenValue(int value)
        : kind(kNumber), number(value)
    {
    }
    WrittenValue(const QString& value)
        : kind(kText), text(value.toUtf8())
    {
    }
    // From the values the rebuild works with: none, a text or a number.
    WrittenValue(const QVariant& value)
    {
        if (value.isNull())
            return;
        if (value.typeId() == QMetaType::QString) {
            kind = kText;
            text = value.toString().toUtf8();
        } else {
            kind = kNumber;
            number = value.toLongLong();
        }
    }
    int BindTo(sqlite3_stmt* statement, int parameter) const
    {
        switch (kind) {
        case kNumber:
            return sqlite3_bind_int64(statement, parameter, number);
        case kText:
            return sqlite3_bind_text64(statement, parameter, text.constData(), sqlite3_uint64(text.size()),
                SQLITE_STATIC, SQLITE_UTF8);
        case kNull:
            break;
        }
        return sqlite3_bind_null(statement, parameter);
    }
};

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
    void Set(qint64 id, int column, WrittenValue value)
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
    // Of each row after row id, keeps only the columns of its bits in kept
    // (one entry per row, in order); a row left without columns goes.
    void NarrowAfter(qint64 id, const std::vector<quint32>& kept)
    {
        Q_ASSERT(kept.size() == size_t(m_rows.size()));
        qsizetype rowsKept = 0;
        qsizetype valuesKept = 0;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const Row row = m_rows.at(i);
            const quint32 columns = row.id > id ? row.written & kept[size_t(i)] : row.written;
            if (columns == 0)
                continue;
            qsizetype value = row.first;
            const qsizetype first = valuesKept;
            for (int column = 0; column < m_columns.size(); ++column) {
                if (((row.written >> column) & 1u) == 0)
                    continue;
                if ((columns >> column) & 1u) {
                    if (valuesKept != value)
                        m_values[valuesKept] = std::move(m_values[value]);
                    ++valuesKept;
                }
                ++value;
            }
            m_rows[rowsKept++] = {row.id, columns, first};
        }
        m_rows.resize(rowsKept);
        m_values.resize(valuesKept);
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
    // Writes the rows in [ID] order. Runs of kBatchRows rows that write the
    // same columns go through one statement each: the engine then starts a
    // statement once for them, not once a row.
    void Write(DbDatabase& db) const
    {
        std::unordered_map<quint32, DbStatement> singles;
        std::unordered_map<quint32, DbStatement> batches;
        const auto statement = [&](quint32 written, bool batch) -> DbStatement& {
            auto& kept = batch ? batches : singles;
            auto it = kept.find(written);
            if (it == kept.end())
                it = kept.emplace(written, DbStatement(db.Handle(), UpdateSql(written, batch), true)).first;
            it->second.Reset();
            return it->second;
        };
        for (qsizetype at = 0; at < m_rows.size();) {
            const quint32 written = m_rows.at(at).written;
            qsizetype run = 1;
            while (run < kBatchRows && at + run < m_rows.size() && m_rows.at(at + run).written == written)
                ++run;
            if (run == kBatchRows) {
                DbStatement& write = statement(written, true);
                int parameter = 1;
                for (qsizetype i = at; i < at + run; ++i)
                    BindRow(db, write, m_rows.at(i), parameter);
                write.Execute();
            } else {
                for (qsizetype i = at; i < at + run; ++i) {
                    DbStatement& write = statement(written, false);
                    int parameter = 1;
                    BindRow(db, write, m_rows.at(i), parameter);
                    write.Execute();
                }
            }
            at += run;
        }
    }

private:
    struct Row
    {
        qint64 id;
        quint32 written; // bit i: the i-th column
        qsizetype first; // its first value
    };

    static constexpr qsizetype kBatchRows = 128;

    // Binds row's [ID] and values from parameter on; parameter is left
    // after them.
    void BindRow(DbDatabase& db, DbStatement& write, const Row& row, int& parameter) const
    {
        write.BindInt64(parameter++, row.id);
        qsizetype value = row.first;
        for (int column = 0; column < m_columns.size(); ++column) {
            if ((row.written >> column) & 1u) {
                const int rc = m_values.at(value++).BindTo(write.Handle(), parameter++);
                if (rc != SQLITE_OK)
                    throw DbException::FromSqlite(db.Handle(), rc);
            }
        }
    }

    // The statement writing the columns of written of one row, or of
    // kBatchRows rows: each row's [ID] and then its values.
    QString UpdateSql(quint32 written, bool batch) const
    {
        QStringList sets;
        int values = 0;
        for (int column = 0; column < m_columns.size(); ++column) {
            if ((written >> column) & 1u) {
                ++values;
                sets << (batch ? QStringLiteral("[%1] = v.column%2").arg(m_columns.at(column)).arg(values + 1)
                               : QStringLiteral("[%1] = ?%2").arg(m_columns.at(column)).arg(values + 1));
            }
        }
        if (!batch)
            return QStringLiteral("UPDATE [%1] SET %2 WHERE [ID] = ?1").arg(m_table, sets.join(QStringLiteral(", ")));
        const QString row = QLatin1Char('(') + QStringLiteral("?, ").repeated(values) + QStringLiteral("?)");
        QStringList rows;
        for (qsizetype i = 0; i < kBatchRows; ++i)
            rows << row;
        return QStringLiteral("UPDATE [%1] SET %2 FROM (VALUES %3) AS v WHERE [%1].[ID] = v.column1")
            .arg(m_table, sets.join(QStringLiteral(", ")), rows.join(QStringLiteral(", ")));
    }

    QString m_table;
    QStringList m_columns;
    QList<Row> m_rows;
    QList<WrittenValue> m_values;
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

    // The class and label of a type read before: what other threads may ask
    // while no type is read.
    int KnownClassOf(int type) const { return m_classes.value(type); }
    QString KnownLabelOf(int type) const { return m_labels.value(type); }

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
    int type = 0;
    int flags = 0;
    bool principal = false;
    int nameClass = 0;
    // Of the columns in RebuiltNameColumns order: the stored texts, the
    // bits of those stored as NULL, and after the derivation the new texts
    // and the bits of those that differ from the stored ones.
    std::array<QString, 6> stored;
    quint32 storedNull = 0;
    std::array<QString, 6> derived;
    quint32 changed = 0;
    // The changed columns' values as written.
    std::array<WrittenValue, 6> written;
    // Where the stored texts are in their batch's bytes, as the engine gave
    // them (turned into texts on the deriving threads).
    std::array<std::pair<quint32, quint32>, 6> storedBytes{};
};

// A batch of names as the engine read them: the rows, and the bytes of
// their stored texts one after another.
struct NameBatch
{
    std::vector<RebuiltNameRow> rows;
    std::string bytes;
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
    // here once they have all stopped. A thread in HelpUntil takes turns
    // too.
    template <typename Derive>
    void Run(qsizetype rows, const Derive& derive)
    {
        std::atomic<qsizetype> next{0};
        std::exception_ptr failure;
        std::mutex failureLock;
        const std::function<void()> run = [&] {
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
        Job job{&run, &next, rows, 0};
        {
            const std::lock_guard<std::mutex> lock(m_jobLock);
            m_job = &job;
        }
        m_jobChanged.notify_all();
        const qsizetype turns = (rows + kRowsPerTurn - 1) / kRowsPerTurn;
        for (qsizetype helper = 0; helper < m_helpers && helper + 1 < turns; ++helper)
            m_pool.start(run);
        run();
        m_pool.waitForDone();
        {
            std::unique_lock<std::mutex> lock(m_jobLock);
            m_jobChanged.wait(lock, [&job] { return job.helping == 0; });
            m_job = nullptr;
        }
        if (failure)
            std::rethrow_exception(failure);
    }
    // Takes turns of the runs other threads start, instead of only waiting,
    // until done() holds. done() is asked under the lock that Wake takes: a
    // thread that changes what it tells calls Wake after the change.
    template <typename Done>
    void HelpUntil(const Done& done)
    {
        std::unique_lock<std::mutex> lock(m_jobLock);
        while (!done()) {
            Job* const job = m_job;
            if (job && job->next->load() < job->rows) {
                ++job->helping;
                lock.unlock();
                (*job->run)();
                lock.lock();
                --job->helping;
                m_jobChanged.notify_all();
                continue;
            }
            m_jobChanged.wait(lock);
        }
    }
    // Wakes a thread in HelpUntil to ask its done() again.
    void Wake()
    {
        {
            const std::lock_guard<std::mutex> lock(m_jobLock);
        }
        m_jobChanged.notify_all();
    }

private:
    // The run under way, whose turns a helping thread may take.
    struct Job
    {
        const std::function<void()>* run;
        std::atomic<qsizetype>* next;
        qsizetype rows;
        int helping; // threads in HelpUntil taking its turns
    };

    int m_helpers;
    QThreadPool m_pool;
    std::mutex m_jobLock;
    std::condition_variable m_jobChanged;
    Job* m_job = nullptr;
};

// What composing a person's name needs of one of its names, in [ID] order:
// the name and surname the rebuild leaves in the row (the derived ones: a
// column whose derived text equals the stored one is not written, and one
// derived empty is written as NULL, read back as empty), its flags, whether
// it is principal, and its type.
struct KeptName
{
    qint64 id = 0;
    int flags = 0;
    int type = 0;
    bool principal = false;
    QString name;
    QString surname;
    // The name's search form as derived.
    QString searchName;
};

// Derives the batches of names the engine reads, in turn, on a thread of
// its own that shares each batch out among the deriving threads, while the
// engine goes on reading; at most kWaiting batches wait, which bounds what
// the reading ahead holds. Every name goes to kept and its changed columns
// to changed, in [ID] order. A failure of the derivation is thrown by the
// next Add or by Finish; the thread is stopped and joined however the
// reading ends.
class NameDerivation
{
public:
    static constexpr size_t kWaiting = 24;

    NameDerivation(DerivingThreads& threads, ChangedRows& changed, std::vector<KeptName>& kept)
        : m_threads(threads), m_changed(changed), m_kept(kept),
          m_preferences(CIndNamesSet::CurrentNamePreferences()), m_thread([this] { Work(); })
    {
    }
    ~NameDerivation()
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_ended = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    NameDerivation(const NameDerivation&) = delete;
    NameDerivation& operator=(const NameDerivation&) = delete;

    // Adds a batch; while kWaiting batches wait, the calling thread helps
    // derive them.
    void Add(NameBatch batch)
    {
        m_threads.HelpUntil([this] {
            const std::lock_guard<std::mutex> lock(m_lock);
            return m_waiting.size() < kWaiting || m_failure;
        });
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_failure)
            std::rethrow_exception(m_failure);
        m_waiting.push_back(std::move(batch));
        lock.unlock();
        m_wake.notify_all();
    }
    // Helps derive the batches added until every one is derived.
    void Finish()
    {
        m_threads.HelpUntil([this] {
            const std::lock_guard<std::mutex> lock(m_lock);
            return (m_waiting.empty() && !m_busy) || m_failure;
        });
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    void Work()
    {
        for (;;) {
            NameBatch batch;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_wake.wait(lock, [this] { return !m_waiting.empty() || m_ended; });
                if (m_ended || m_failure)
                    return;
                batch = std::move(m_waiting.front());
                m_waiting.pop_front();
                m_busy = true;
            }
            m_threads.Wake();
            std::exception_ptr failure;
            try {
                DeriveAndTake(batch);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> lock(m_lock);
                m_busy = false;
                if (failure && !m_failure)
                    m_failure = failure;
            }
            m_threads.Wake();
        }
    }
    void DeriveAndTake(NameBatch& batch)
    {
        RebuiltNameRow* const rows = batch.rows.data();
        m_threads.Run(qsizetype(batch.rows.size()), [&](qsizetype first, qsizetype end) {
            for (qsizetype i = first; i < end; ++i) {
                RebuiltNameRow& row = rows[i];
                for (size_t column = 0; column < row.stored.size(); ++column) {
                    if (((row.storedNull >> column) & 1u) == 0) {
                        const auto [at, size] = row.storedBytes[column];
                        row.stored[column] = QString::fromUtf8(batch.bytes.data() + at, qsizetype(size));
                    }
                }
                CIndNamesSet::DerivedColumns columns =
                    CIndNamesSet::DeriveColumns(row.stored[0], row.stored[1], row.nameClass, 0, m_preferences);
                row.derived = {std::move(columns.name), std::move(columns.surname), std::move(columns.searchName),
                    std::move(columns.searchSurname), std::move(columns.phoneticSurname),
                    std::move(columns.phoneticName)};
                // The save writes every derived column, an empty one as
                // NULL; a column is written again when that differs from
                // what it holds (a NULL is held as an empty text and its bit).
                row.changed = 0;
                for (size_t column = 0; column < row.derived.size(); ++column) {
                    const bool differs = row.derived[column].isEmpty() ? ((row.storedNull >> column) & 1u) == 0
                                                                       : row.stored[column] != row.derived[column];
                    if (differs) {
                        row.changed |= 1u << column;
                        row.written[column] = WrittenValue(DbTextOrNull(row.derived[column]));
                    }
                }
            }
        });
        for (RebuiltNameRow& row : batch.rows) {
            for (size_t column = 0; column < row.derived.size(); ++column) {
                if ((row.changed >> column) & 1u)
                    m_changed.Set(row.id, int(column), std::move(row.written[column]));
            }
            m_kept.push_back(
                {row.id, row.flags, row.type, row.principal, row.derived[0], row.derived[1], row.derived[2]});
        }
    }

    DerivingThreads& m_threads;
    ChangedRows& m_changed;
    std::vector<KeptName>& m_kept;
    // The derivation reads nothing but the row and these.
    const CIndNamesSet::NamePreferences m_preferences;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<NameBatch> m_waiting;
    bool m_busy = false;
    bool m_ended = false;
    std::exception_ptr m_failure;
    std::thread m_thread; // last: started once the rest is made
};

// Where a name stands among its person's names: the engine orders them by
// [Ind ID], [Sequence] (none first) and [ID], as the names' own index does.
struct NamePlace
{
    qint64 person = 0;
    bool hasSequence = false;
    qint64 sequence = 0;
    qint64 id = 0;
    bool operator<(const NamePlace& other) const
    {
        return std::tie(person, hasSequence, sequence, id)
            < std::tie(other.person, other.hasSequence, other.sequence, other.id);
    }
};

// The places of every name that names a person, read with the names; known
// only when every [Ind ID] and [Sequence] is a whole number or none (the
// engine's order of other values is the engine's to tell).
struct NamePlaces
{
    bool known = false;
    std::vector<NamePlace> places;
};

// Reads every name for the derivation of its columns (as the name's save
// derives them, without its embedded names), a batch at a time; the types
// of the names are read here. The number of names.
int ReadNamesToDerive(DbDatabase& db, NameTypeCache& types, NameDerivation& derivation, ChangedRows& changed,
    std::vector<KeptName>& kept, NamePlaces& places)
{
    DbStatement& read = db.CachedStatement(QStringLiteral(
        "SELECT [ID], [Name], [Surname], [Type], [Search Name], [Search Surname], [Phonetic Surname], "
        "[Phonetic Name], [Flags], [Principal], [Ind ID], [Sequence] FROM [Individual Names] ORDER BY [ID]"));
    // A first rebuild changes every name: room for all of them at once, not
    // a move of every kept row each time the list grows.
    const qsizetype names = db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names]")).toLongLong();
    changed.Reserve(names, names * 4);
    kept.reserve(size_t(names));
    places.places.reserve(size_t(names));
    places.known = true;
    // The stored columns in the row's order: [Name], [Surname], then the
    // search and phonetic columns.
    constexpr std::array<int, 6> kStoredAt = {1, 2, 4, 5, 6, 7};
    constexpr size_t kBatch = 4096;
    int count = 0;
    for (bool more = true; more;) {
        NameBatch batch;
        batch.rows.reserve(kBatch);
        batch.bytes.reserve(kBatch * 64);
        while (batch.rows.size() < kBatch && (more = read.Step())) {
            RebuiltNameRow& row = batch.rows.emplace_back();
            row.id = read.Int64(0);
            row.type = IntOrZero(read, 3);
            row.flags = IntOrZero(read, 8);
            row.principal = IntOrZero(read, 9) != 0;
            row.nameClass = types.ClassOf(row.type);
            if (row.principal)
                types.LabelOf(row.type); // known to the composing
            if (places.known) {
                const int person = sqlite3_column_type(read.Handle(), 10);
                const int sequence = sqlite3_column_type(read.Handle(), 11);
                if ((person != SQLITE_INTEGER && person != SQLITE_NULL)
                    || (sequence != SQLITE_INTEGER && sequence != SQLITE_NULL)) {
                    places.known = false;
                    places.places = std::vector<NamePlace>();
                } else if (person == SQLITE_INTEGER) {
                    places.places.push_back(
                        {read.Int64(10), sequence == SQLITE_INTEGER, sequence == SQLITE_INTEGER ? read.Int64(11) : 0,
                            row.id});
                }
            }
            for (size_t column = 0; column < kStoredAt.size(); ++column) {
                if (read.IsNull(kStoredAt[column])) {
                    row.storedNull |= 1u << column;
                    continue;
                }
                const int at = kStoredAt[column];
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read.Handle(), at));
                const int size = sqlite3_column_bytes(read.Handle(), at);
                row.storedBytes[column] = {quint32(batch.bytes.size()), quint32(size)};
                batch.bytes.append(text, size_t(size));
            }
        }
        count += int(batch.rows.size());
        if (!batch.rows.empty())
            derivation.Add(std::move(batch));
    }
    read.Reset();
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

// What SearchNameWordsSource gives: NULL or a text.
struct WordsSource
{
    bool null = true;
    QString text;
    bool operator==(const WordsSource& other) const { return null == other.null && (null || text == other.text); }
};

// SearchNameWordsSource of a search form and a name (each NULL or a text),
// worked out here when the engine's upper() is sure to give what this
// gives: a name in plain ASCII, whose letters the engine's upper() turns
// into capitals like any other. Nothing when the engine must answer.
std::optional<WordsSource> WordsSourceOf(
    bool searchNameNull, const QString& searchName, bool nameNull, const QString& name)
{
    if (searchNameNull)
        return WordsSource();
    QString source = searchName;
    source.remove(QLatin1Char('/'));
    if (nameNull)
        return WordsSource{false, source};
    QString capitals = name;
    capitals.remove(QLatin1Char('/'));
    for (QChar& c : capitals) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    if (source == capitals)
        return WordsSource();
    return WordsSource{false, source};
}

// One individual as the composing of its name needs it: the stored columns
// (a NULL held as an empty text and its bit in stored) and where its names
// are in PeopleToCompose::names.
struct PersonToCompose
{
    enum : quint32 {
        kNameNull = 0x01,
        kSurnameNull = 0x02,
        kSuretyNull = 0x04,
        kSuretyNotInteger = 0x08,
        kSearchNameNull = 0x10,
        kSearchSurnameNull = 0x20,
        kSexEmpty = 0x80,
        kSurnameBlank = 0x100, // an empty text, stored as none by a save
        kSequenceNull = 0x200,
        kGenerationNull = 0x400,
        kFromDateNull = 0x800,
        kToDateNull = 0x1000,
    };
    qint64 id = 0;
    qsizetype firstName = 0;
    qsizetype endName = 0;
    // The texts, made on the composing threads from the bytes the engine
    // gave (where they are in PeopleToCompose::bytes).
    QString name;
    QString surname;
    qint64 surety = 0;
    QString searchName;
    QString searchSurname;
    std::array<std::pair<qsizetype, qsizetype>, 4> textBytes{};
    // The summary columns as stored, and as the summaries read them.
    qint64 sequence = 0;
    qint64 generation = 0;
    qint64 fromDate = 0;
    qint64 toDate = 0;
    CIndividualsSet::VitalSummary summary;
    quint32 stored = 0;
};

// Every individual in [ID] order and the names of each in the order of
// their places ([Ind ID], [Sequence], [ID], as the engine orders them).
struct PeopleToCompose
{
    std::vector<PersonToCompose> people;
    // The names' [ID]s.
    std::vector<qint64> names;
    // The bytes of the people's stored texts, one after another.
    std::string bytes;
};

// What composing gives of a person: its summary, and when its name,
// surname, hidden-name bit or search columns differ from the stored ones,
// the values to write (the name and search forms cut to the longest a save
// writes).
struct ComposedPerson
{
    CIndividualsSet::VitalSummary summary;
    bool differs = false;
    quint8 surety = 0;
    QString name;
    QString surname;
    QString searchName;
    QString searchSurname;
    // Of the texts that differ from the stored ones (by the bits of name,
    // surname, search form and search surname in changedTexts), the values
    // written.
    std::array<WrittenValue, 4> written;
    quint32 changedTexts = 0;
};

// Reads what composing needs besides the names: the names' order of places
// (from the names' own index, without their texts) and every individual's
// stored columns.
PeopleToCompose ReadPeopleToCompose(DbDatabase& db, bool namesPlaced)
{
    PeopleToCompose out;
    // Without the places read with the names, the engine orders them.
    DbStatement* const order = namesPlaced ? nullptr
                                           : &db.CachedStatement(QStringLiteral(
                                               "SELECT [Ind ID], [ID] FROM [Individual Names] WHERE [Ind ID] IS NOT NULL "
                                               "ORDER BY [Ind ID], [Sequence], [ID]"));
    DbStatement& people = db.CachedStatement(
        QStringLiteral("SELECT [ID], [Name], [Surname], [Surety], [Search Name], [Search Surname], "
                       "[Sex] IS NULL OR [Sex] = '', [Sequence], [Generation], [From Date], [To Date], "
                       "[Surname] IS NOT NULL AND NULLIF([Surname], '') IS NULL FROM [Individuals] ORDER BY [ID]"));
    const qsizetype individuals = db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals]")).toLongLong();
    out.people.reserve(size_t(individuals));
    bool moreNames = order && order->Step();
    while (people.Step()) {
        PersonToCompose person;
        person.id = people.Int64(0);
        while (moreNames && order->Int64(0) < person.id)
            moreNames = order->Step();
        person.firstName = qsizetype(out.names.size());
        for (; moreNames && order->Int64(0) == person.id; moreNames = order->Step())
            out.names.push_back(order->Int64(1));
        person.endName = qsizetype(out.names.size());
        const auto text = [&](int column, quint32 nullBit, size_t at) {
            if (people.IsNull(column)) {
                person.stored |= nullBit;
                return;
            }
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(people.Handle(), column));
            const int size = sqlite3_column_bytes(people.Handle(), column);
            person.textBytes[at] = {qsizetype(out.bytes.size()), qsizetype(size)};
            out.bytes.append(bytes, size_t(size));
        };
        text(1, PersonToCompose::kNameNull, 0);
        text(2, PersonToCompose::kSurnameNull, 1);
        if (people.IsNull(3))
            person.stored |= PersonToCompose::kSuretyNull;
        else if (sqlite3_column_type(people.Handle(), 3) != SQLITE_INTEGER)
            person.stored |= PersonToCompose::kSuretyNotInteger;
        person.surety = people.Int64(3);
        text(4, PersonToCompose::kSearchNameNull, 2);
        text(5, PersonToCompose::kSearchSurnameNull, 3);
        // The row rules of the individuals' own save: an empty sex is
        // unknown, an empty surname is stored as none (compared as the
        // save's statement compares them, in the columns' own order).
        if (people.Int64(6) != 0)
            person.stored |= PersonToCompose::kSexEmpty;
        if (people.Int64(11) != 0)
            person.stored |= PersonToCompose::kSurnameBlank;
        const auto number = [&](int column, quint32 nullBit, qint64& into) {
            if (people.IsNull(column)) {
                person.stored |= nullBit;
                return LongOrZero(NO_VALUE);
            }
            into = people.Int64(column);
            return LongOrZero(qint32(into));
        };
        person.summary.fromEnd = number(7, PersonToCompose::kSequenceNull, person.sequence);
        person.summary.toEnd = number(8, PersonToCompose::kGenerationNull, person.generation);
        person.summary.fromDate = number(9, PersonToCompose::kFromDateNull, person.fromDate);
        person.summary.toDate = number(10, PersonToCompose::kToDateNull, person.toDate);
        out.people.push_back(std::move(person));
    }
    if (order)
        order->Reset();
    people.Reset();
    return out;
}

// Gives the people read without their names' order their names from the
// places read with the names, in the engine's order. Reads nothing of the
// file.
void PlaceNames(PeopleToCompose& in, std::vector<NamePlace>& places)
{
    std::sort(places.begin(), places.end());
    in.names.reserve(places.size());
    auto place = places.cbegin();
    for (PersonToCompose& person : in.people) {
        while (place != places.cend() && place->person < person.id)
            ++place;
        person.firstName = qsizetype(in.names.size());
        for (; place != places.cend() && place->person == person.id; ++place)
            in.names.push_back(place->id);
        person.endName = qsizetype(in.names.size());
    }
}

// Whether writing text (NULL when empty) changes a stored text whose NULL
// is told by nullBit of stored.
bool TextDiffers(const QString& storedText, quint32 stored, quint32 nullBit, const QString& written)
{
    if (written.isEmpty())
        return (stored & nullBit) == 0;
    return (stored & nullBit) != 0 || storedText != written;
}

// Composes the name, surname, hidden-name bit and search columns of the
// people first to end as CIndividualsSet::UpdateSearchFields composes them,
// from the kept names, and works out their summaries from the events as
// UpdateIndividualSummaries does record by record. Reads nothing but its
// arguments and writes only its own people's entries (their texts, made
// here from the bytes read, and composed): several threads may compose at
// once.
void ComposePeople(PeopleToCompose& in, const std::vector<KeptName>& kept, const NameTypeCache& types,
    const EventIndex& events, qsizetype first, qsizetype end, std::vector<ComposedPerson>& composed)
{
    // Many people share a surname: its search form is made once.
    QHash<QString, QString> surnameForms;
    QList<CIndNamesSet::NameOfPerson> rows;
    QList<const KeptName*> keptRows;
    for (qsizetype i = first; i < end; ++i) {
        PersonToCompose& person = in.people[size_t(i)];
        const std::array<std::pair<QString*, quint32>, 4> texts = {{{&person.name, PersonToCompose::kNameNull},
            {&person.surname, PersonToCompose::kSurnameNull}, {&person.searchName, PersonToCompose::kSearchNameNull},
            {&person.searchSurname, PersonToCompose::kSearchSurnameNull}}};
        for (size_t at = 0; at < texts.size(); ++at) {
            if ((person.stored & texts[at].second) == 0) {
                const auto [from, size] = person.textBytes[at];
                *texts[at].first = QString::fromUtf8(in.bytes.data() + from, size);
            }
        }
        ComposedPerson& out = composed[size_t(i)];
        out.summary = CIndividualsSet::VitalSummaryOf(int(person.id), person.summary.fromEnd, person.summary.toEnd,
            events.byPerson.value(int(person.id)));
        rows.clear();
        keptRows.clear();
        for (qsizetype at = person.firstName; at < person.endName; ++at) {
            const qint64 id = in.names[size_t(at)];
            const auto found = std::lower_bound(
                kept.begin(), kept.end(), id, [](const KeptName& name, qint64 wanted) { return name.id < wanted; });
            if (found == kept.end() || found->id != id)
                continue;
            const KeptName& row = *found;
            keptRows.append(&row);
            if (row.principal)
                rows.append({row.name, row.surname, row.flags, true, types.KnownClassOf(row.type),
                    types.KnownLabelOf(row.type)});
            else
                rows.append({row.name, row.surname, row.flags, false, 0, QString()});
        }
        const quint8 storedSurety =
            quint8((person.stored & PersonToCompose::kSuretyNull) ? 0 : LongOrZero(qint32(person.surety)));
        QString name;
        QString surname;
        int hidden = 0;
        CIndNamesSet::ComposeIndividualName(rows, name, surname, 0, hidden);
        if (name.isEmpty() && surname.isEmpty()) {
            // A person without names keeps the name it has.
            name = person.name;
            surname = person.surname;
        }
        const quint8 surety = hidden ? quint8(storedSurety | CIndividualsSet::kSuretyHiddenName)
                                     : quint8(storedSurety & ~CIndividualsSet::kSuretyHiddenName);
        // The search form of a name that one of the person's names holds
        // is the one derived for it, unless the derivation took off leading
        // blanks or cut it.
        QString searchName;
        bool derivedForm = false;
        if (!name.startsWith(QLatin1Char(' '))) {
            for (const KeptName* row : std::as_const(keptRows)) {
                if (row->searchName.size() < kMaxNameLength && row->name == name) {
                    searchName = row->searchName;
                    derivedForm = true;
                    break;
                }
            }
        }
        if (!derivedForm)
            searchName = CIndNamesSet::SearchForm(name);
        auto cachedSurname = surnameForms.constFind(surname);
        if (cachedSurname == surnameForms.cend())
            cachedSurname = surnameForms.insert(surname, CIndNamesSet::SearchForm(surname));
        const QString& searchSurname = *cachedSurname;
        if (name == person.name && surname == person.surname && surety == storedSurety
            && searchName == person.searchName && searchSurname == person.searchSurname)
            continue;
        out.differs = true;
        out.surety = surety;
        name.truncate(kMaxNameLength);
        out.name = std::move(name);
        out.surname = std::move(surname);
        out.searchName = searchName.left(kMaxNameLength);
        out.searchSurname = searchSurname.left(kMaxNameLength);
        const std::array<std::tuple<const QString*, const QString*, quint32>, 4> compared = {{
            {&out.name, &person.name, PersonToCompose::kNameNull},
            {&out.surname, &person.surname, PersonToCompose::kSurnameNull},
            {&out.searchName, &person.searchName, PersonToCompose::kSearchNameNull},
            {&out.searchSurname, &person.searchSurname, PersonToCompose::kSearchSurnameNull}}};
        for (size_t at = 0; at < compared.size(); ++at) {
            const auto [written, stored, nullBit] = compared[at];
            if (TextDiffers(*stored, person.stored, nullBit, *written)) {
                out.changedTexts |= 1u << at;
                out.written[at] = WrittenValue(DbTextOrNull(*written));
            }
        }
    }
}

// The people's changes as the composing thread makes them: those of their
// names and of their summaries together (a column both change written with
// the names' value), and by row the columns the names alone change (what is
// written of the people a cancel leaves their summaries).
struct ComposedChanges
{
    ChangedRows people = PeopleChanges();
    std::vector<quint32> nameColumns;
    // The people whose summaries change, by their place in the people.
    std::vector<bool> summaryChanged;
    // The people whose words the triggers would make anew, in [ID] order.
    QList<int> renamed;
    // Every individual's [ID], in order.
    std::vector<qint64> ids;
    // The people whose words only the engine can tell: the search form and
    // name stored and those about to be written.
    struct AskEngine
    {
        qint64 id = 0;
        QVariant storedSearchName;
        QVariant storedName;
        QString searchName;
        QString name;
    };
    std::vector<AskEngine> askEngine;
};

// The composed people's changed columns, with the individuals' own row
// rules (an empty sex is unknown, an empty surname is stored as none), in
// [ID] order. Reads nothing of the file.
void CollectComposedPeople(const PeopleToCompose& in, std::vector<ComposedPerson>& composed, ComposedChanges& out)
{
    const qsizetype people = qsizetype(in.people.size());
    out.people.Reserve(people, people * 4);
    out.nameColumns.reserve(in.people.size());
    out.summaryChanged.assign(in.people.size(), false);
    for (size_t i = 0; i < in.people.size(); ++i) {
        ComposedPerson& person = composed[i];
        const PersonToCompose& stored = in.people[i];
        const qint64 id = stored.id;
        // A person's columns are set in their order once both parts are known.
        std::array<WrittenValue, ChangedRows::kMaxColumns> values;
        quint32 fromSummary = 0;
        quint32 fromNames = 0;
        const auto setSummary = [&](int column, WrittenValue value) {
            values[size_t(column)] = std::move(value);
            fromSummary |= 1u << column;
        };
        const auto setName = [&](int column, WrittenValue value) {
            values[size_t(column)] = std::move(value);
            fromNames |= 1u << column;
        };
        const CIndividualsSet::VitalSummary& summary = person.summary;
        if (summary != stored.summary) {
            out.summaryChanged[i] = true;
            if (stored.stored & PersonToCompose::kSurnameBlank)
                setSummary(kPersonSurname, QVariant());
            if (stored.stored & PersonToCompose::kSexEmpty)
                setSummary(kPersonSex, kUnknownSex);
            const auto set = [&](int column, quint32 nullBit, qint64 storedValue, int value) {
                if ((stored.stored & nullBit) != 0 || storedValue != value)
                    setSummary(column, value);
            };
            set(kPersonFromDate, PersonToCompose::kFromDateNull, stored.fromDate, summary.fromDate);
            set(kPersonSequence, PersonToCompose::kSequenceNull, stored.sequence, summary.fromEnd);
            set(kPersonToDate, PersonToCompose::kToDateNull, stored.toDate, summary.toDate);
            set(kPersonGeneration, PersonToCompose::kGenerationNull, stored.generation, summary.toEnd);
        }
        if (person.differs) {
            const auto setText = [&](int column, size_t at) {
                if ((person.changedTexts >> at) & 1u)
                    setName(column, std::move(person.written[at]));
            };
            setText(kPersonName, 0);
            setText(kPersonSurname, 1);
            if ((stored.stored & (PersonToCompose::kSuretyNull | PersonToCompose::kSuretyNotInteger)) != 0
                || stored.surety != person.surety)
                setName(kPersonSurety, int(person.surety));
            setText(kPersonSearchName, 2);
            setText(kPersonSearchSurname, 3);
            if (stored.stored & PersonToCompose::kSexEmpty)
                setName(kPersonSex, kUnknownSex);
        }
        const quint32 written = fromSummary | fromNames;
        if (written != 0) {
            for (int column = 0; column < ChangedRows::kMaxColumns; ++column) {
                if ((written >> column) & 1u)
                    out.people.Set(id, column, std::move(values[size_t(column)]));
            }
            out.nameColumns.push_back(fromNames);
        }
        if (!person.differs)
            continue;
        // The words come from the name and from the search form unless it
        // is the name in capitals: a search form written anew whose words
        // the triggers would take the same way leaves the words as they are
        // (a first rebuild fills in the search forms of names in plain
        // letters, which add no words).
        const bool nameForms = ((fromNames >> kPersonName) & 1u) || ((fromNames >> kPersonSearchName) & 1u);
        bool newWords = (fromNames >> kPersonName) & 1u;
        if (!newWords && nameForms) {
            const bool searchNameNull = (stored.stored & PersonToCompose::kSearchNameNull) != 0;
            const bool nameNull = (stored.stored & PersonToCompose::kNameNull) != 0;
            const std::optional<WordsSource> writtenWords =
                WordsSourceOf(person.searchName.isEmpty(), person.searchName, person.name.isEmpty(), person.name);
            const std::optional<WordsSource> before =
                WordsSourceOf(searchNameNull, stored.searchName, nameNull, stored.name);
            if (!writtenWords || !before) {
                out.askEngine.push_back({id, searchNameNull ? QVariant() : QVariant(stored.searchName),
                    nameNull ? QVariant() : QVariant(stored.name), person.searchName, person.name});
                continue;
            }
            newWords = !(*writtenWords == *before);
        }
        if (newWords)
            out.renamed.append(int(id));
    }
    out.ids.reserve(in.people.size());
    for (const PersonToCompose& person : in.people)
        out.ids.push_back(person.id);
}

// Adds to renamed the people whose words only the engine can tell and
// whose words the triggers would make anew; renamed stays in [ID] order.
void AskEngineForWords(DbDatabase& db, ComposedChanges& changes)
{
    if (changes.askEngine.empty())
        return;
    // SearchNameWordsSource of the stored values and of those about to be
    // written.
    DbStatement& sources = db.CachedStatement(QStringLiteral("SELECT ")
        + SearchNameWordsSource(QStringLiteral("?1"), QStringLiteral("?2")) + QStringLiteral(", ")
        + SearchNameWordsSource(QStringLiteral("?3"), QStringLiteral("?4")));
    for (const ComposedChanges::AskEngine& person : changes.askEngine) {
        sources.Bind(1, person.storedSearchName);
        sources.Bind(2, person.storedName);
        sources.Bind(3, DbTextOrNull(person.searchName));
        sources.Bind(4, DbTextOrNull(person.name));
        QVariant stored;
        QVariant written;
        if (sources.Step()) {
            stored = sources.Value(0);
            written = sources.Value(1);
        }
        sources.Reset();
        if (written.isNull() != stored.isNull() || (!written.isNull() && written.toString() != stored.toString()))
            changes.renamed.append(int(person.id));
    }
    std::sort(changes.renamed.begin(), changes.renamed.end());
}

// The families' marriage dates as the events give them, worked out before
// any write (the rebuild writes neither families nor events): the number of
// families and those whose stored date differs.
struct FamilyDates
{
    ChangedRows changed{QStringLiteral("Families"), {QStringLiteral("Marriage Date")}};
    qsizetype read = 0;
};

FamilyDates ReadFamilyDates(DbDatabase& db, const EventIndex& index)
{
    FamilyDates out;
    DbStatement& readFamilies =
        db.CachedStatement(QStringLiteral("SELECT [ID], [Father], [Mother], [Marriage Date] FROM [Families] ORDER BY [ID]"));
    while (readFamilies.Step()) {
        ++out.read;
        const int date = CoupleDate(index, int(readFamilies.Int64(1)), int(readFamilies.Int64(2)));
        const int stored = LongOrZero(readFamilies.IsNull(3) ? NO_VALUE : qint32(readFamilies.Int64(3)));
        if (date != stored)
            out.changed.Set(readFamilies.Int64(0), 0, date);
    }
    readFamilies.Reset();
    return out;
}

// The individuals' summaries worked out with the composing and the
// families' marriage dates from the events, the same values
// UpdateIndividualSummaries stores record by record; only changed rows are
// written, the people's together with their other changes (people is given
// the changes to write). The number of rows whose summary or marriage date
// changed; a cancel stops at the current row, as the record-by-record pass
// does, and leaves the families as they are.
int RebuildSummariesInOnePass(CTamrixDoc& doc, DbDatabase& db, RebuildIndexes& indexes, FamilyDates& families,
    ComposedChanges& changes, ChangedRows& people, bool& cancelled)
{
    int count = 0;
    cancelled = false;
    int walked = 0;
    for (size_t i = 0; i < changes.ids.size(); ++i) {
        count += changes.summaryChanged[i] ? 1 : 0;
        // The bar counts individuals; the pump keeps Cancel working.
        if (++walked % 256 == 0) {
            AppServices::progress().StepIt(256);
            if (AppServices::pumpMessages() != 0) {
                // The people after this one keep their summaries.
                cancelled = true;
                changes.people.NarrowAfter(changes.ids[i], changes.nameColumns);
                break;
            }
        }
    }
    people = std::move(changes.people);
    if (cancelled)
        return count;

    indexes.BeforeWriting(families.changed, families.read);
    families.changed.Write(db);
    count += int(families.changed.Size());
    if (families.changed.Size() > 0)
        doc.InvalidateCaches(CRecordsetOwner::kInvalidateGraph);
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

// Lets go of a large value on a thread of its own while the engine goes on;
// the value is left empty.
template <typename Value>
std::future<void> LetGoAside(Value& value)
{
    return std::async(std::launch::async, [gone = std::move(value)]() mutable { Value none(std::move(gone)); });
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
        // Large values let go of while the engine writes.
        std::vector<std::future<void>> lettingGo;
        // The single pass writes the people's derived columns and their
        // summaries together, once the summaries are known.
        ChangedRows people = PeopleChanges();
        QList<int> renamed;
        qsizetype peopleRead = 0;
        // What the single pass reads and works out before it writes people.
        PeopleToCompose toCompose;
        EventIndex events;
        FamilyDates families;
        std::vector<ComposedPerson> composed;
        ComposedChanges changes;
        if (pass == SummaryPass::kSinglePass) {
            NameTypeCache types(*db);
            DerivingThreads deriving(threads);
            ChangedRows changedNames(QStringLiteral("Individual Names"), RebuiltNameColumns());
            std::vector<KeptName> kept;
            NamePlaces places;
            int names = 0;
            {
                // The names are derived while the engine reads them and the
                // people and events; the composing waits for all of them.
                NameDerivation derivation(deriving, changedNames, kept);
                names = ReadNamesToDerive(*db, types, derivation, changedNames, kept, places);
                toCompose = ReadPeopleToCompose(*db, places.known);
                events = ReadEventIndex(*db);
                families = ReadFamilyDates(*db, events);
                derivation.Finish();
            }
            count += names;
            composed.resize(toCompose.people.size());
            {
                // The people's names are composed from the names as they
                // are written, and their summaries worked out, while the
                // engine writes the names: neither reads the file.
                std::atomic<bool> composingEnded{false};
                std::future<void> composing = std::async(std::launch::async, [&] {
                    // However it ends, the engine's thread helping the
                    // composing is told.
                    struct Ending
                    {
                        DerivingThreads& threads;
                        std::atomic<bool>& ended;
                        ~Ending()
                        {
                            ended = true;
                            threads.Wake();
                        }
                    } ending{deriving, composingEnded};
                    if (places.known)
                        PlaceNames(toCompose, places.places);
                    deriving.Run(qsizetype(composed.size()), [&](qsizetype first, qsizetype end) {
                        ComposePeople(toCompose, kept, types, events, first, end, composed);
                    });
                    CollectComposedPeople(toCompose, composed, changes);
                });
                indexes.BeforeWriting(changedNames, names);
                changedNames.Write(*db);
                deriving.HelpUntil([&composingEnded] { return composingEnded.load(); });
                composing.get();
            }
            // What only the composing needed is let go of aside.
            lettingGo.push_back(LetGoAside(toCompose));
            lettingGo.push_back(LetGoAside(composed));
            lettingGo.push_back(LetGoAside(kept));
            lettingGo.push_back(LetGoAside(places));
            lettingGo.push_back(LetGoAside(changedNames));
            AskEngineForWords(*db, changes);
            renamed = changes.renamed;
            peopleRead = qsizetype(changes.ids.size());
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
                ? RebuildSummariesInOnePass(*doc, *db, indexes, families, changes, people, cancelled)
                : doc->UpdateIndividualSummaries(CRecordsetOwner::kSummaryInteractive | CRecordsetOwner::kSummaryAll);
        } else if (pass == SummaryPass::kSinglePass) {
            // No summaries: only what the names change of the people.
            changes.people.NarrowAfter(std::numeric_limits<qint64>::min(), changes.nameColumns);
            people = std::move(changes.people);
        }
        lettingGo.push_back(LetGoAside(changes));
        lettingGo.push_back(LetGoAside(events));
        WritePeople(*doc, *db, indexes, people, peopleRead, renamed);
        lettingGo.push_back(LetGoAside(people));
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

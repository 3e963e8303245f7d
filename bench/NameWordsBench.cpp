// Giving 50,000 people written without the name words' triggers their words
// again, as a bulk load does at its end: into an empty table (a new
// database's, whose indexes are made from the rows) and into a table that
// holds the words of someone else (kept up row by row). The names mix
// accents, particles and repeated words; one person in eight has a search
// form apart from the name in capitals. Words written per second are
// reported (words_per_s).
#include "model/FamilySchema.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbStatement.h"

#include <benchmark/benchmark.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <iterator>

namespace {

constexpr int kPeople = 50000;

struct Database
{
    QTemporaryDir dir;
    DbDatabase db;
    QList<int> people;

    Database()
    {
        db.Create(dir.filePath(QStringLiteral("words.tdb")));
        CFamilySchema::Builtin().CreateIn(db);
        const char* const given[] = {"John", "Mary", "Émile", "Zoë", "Hans", "Ørjan", "Anna-Lena", "Pieter", "Ada",
            "Jean Baptiste", "Straße", "Inés"};
        const char* const middle[] = {"", "Maria ", "Karl ", "van der ", "de la ", "Hans ", "O'Neil "};
        const char* const surname[] = {"Smith", "Lefèvre", "Berg", "Núñez", "Hans", "Åsberg", "MacDonald", "Holm",
            "Weg Weg", "Nordmann", "Kowalski", "Øster"};
        db.BeginTrans();
        CFamilySchema::TakeOffNameWordsTriggers(db);
        DbStatement add(db.Handle(), QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Search Name]) "
                                                    "VALUES (?1, ?2, ?3, coalesce(?4, upper(replace(?2, '/', ''))))"));
        for (int id = 1; id <= kPeople; ++id) {
            const QString last = QString::fromUtf8(surname[(id * 7) % std::size(surname)]);
            const QString name = QString::fromUtf8(given[id % std::size(given)])
                + QLatin1Char(' ') + QString::fromUtf8(middle[(id / 3) % std::size(middle)]) + QLatin1Char('/')
                + last + QLatin1Char('/');
            // Now and then a search form of its own, with its letters
            // unaccented and one word more.
            const QVariant search = id % 8 == 0
                ? QVariant(QString(name).remove(QLatin1Char('/')).toUpper().normalized(QString::NormalizationForm_D)
                          .remove(QRegularExpression(QStringLiteral("\\p{Mn}")))
                      + QStringLiteral(" JR"))
                : QVariant();
            add.Reset();
            add.BindAll({id, name, last, search});
            add.Step();
            people << id;
        }
        CFamilySchema::PutBackNameWords(db, people);
        db.CommitTrans();
    }
};

Database& Shared()
{
    static Database database;
    return database;
}

void PutBack(benchmark::State& state, bool holdingOne)
{
    Database& database = Shared();
    DbDatabase& db = database.db;
    qint64 words = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db.BeginTrans();
        CFamilySchema::TakeOffNameWordsTriggers(db);
        db.Execute(QStringLiteral("DELETE FROM [Individual Name Words]"));
        if (holdingOne)
            db.Execute(QStringLiteral("INSERT INTO [Individual Name Words] ([Word], [Ind ID], [First]) "
                                      "VALUES ('Other', 999999, 'Someone')"));
        state.ResumeTiming();
        CFamilySchema::PutBackNameWords(db, database.people);
        state.PauseTiming();
        words = db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Name Words]")).toLongLong();
        db.Rollback();
        state.ResumeTiming();
    }
    state.counters["words"] = double(words);
    state.counters["words_per_s"] = benchmark::Counter(double(words) * double(state.iterations()),
        benchmark::Counter::kIsRate);
}

void BM_PutBackNameWordsIntoEmptyTable(benchmark::State& state)
{
    PutBack(state, false);
}
BENCHMARK(BM_PutBackNameWordsIntoEmptyTable)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_PutBackNameWordsBesideOthers(benchmark::State& state)
{
    PutBack(state, true);
}
BENCHMARK(BM_PutBackNameWordsBesideOthers)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();

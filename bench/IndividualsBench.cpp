// Saving people with their names through the recordsets (the parser, the
// search and phonetic forms, the composed summary, the "RECENT" flag), and
// the name lookup on the database that makes.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "database/TamrixDoc.h"
#include "model/FamilySchema.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTransaction.h"
#include "prefs/OptionsDoc.h"
#include "platform/db/DbDatabase.h"

#include <memory>

namespace {

constexpr int kPeople = 100000;

const char* const kGiven[] = {"John", "Mary", "William", "Elizabeth", "James", "Anna", "Thomas", "Margaret",
    "José", "Søren", "Karl", "Marie", "Jean", "Ingrid", "Patrick", "Zofia"};
const char* const kSurnames[] = {"Smith", "Jones", "Müller", "van /Berg", "O'Brien", "Nørgaard", "Dvořák",
    "MacDonald", "Taylor", "Brown", "Lefèvre", "Schmidt", "Kowalski", "Wright", "Andersson", "Rossi"};

QString NameOf(int i)
{
    return QString::fromUtf8(kGiven[i % 16]) + QLatin1Char(' ') + QString::fromUtf8(kGiven[(i / 16) % 16])
        + QStringLiteral(" /") + QString::fromUtf8(kSurnames[(i / 256) % 16]) + QString::number(i / 4096)
        + QLatin1Char('/');
}

struct Database
{
    QTemporaryDir dir;
    std::unique_ptr<CTamrixDoc> doc = std::make_unique<CTamrixDoc>();
    DbDatabase* db = nullptr;
    COptionsDoc prefs;

    Database()
    {
        SetOptionsDoc(&prefs);
        auto database = std::make_unique<DbDatabase>();
        database->Create(dir.filePath(QStringLiteral("Bench.tdb")));
        CFamilySchema::Builtin().CreateIn(*database);
        database->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Class], [Name], [Flags], "
                                         "[Sequence]) VALUES (1, 'NAME', 2, 'Birth name', 16, 1)"));
        doc->SetDatabase(std::move(database));
        db = doc->GetDatabase();
    }
    ~Database() { SetOptionsDoc(nullptr); }

    void Fill(int count)
    {
        CIndividualsSet people(db);
        people.Open();
        CRecordTransaction transaction(db);
        for (int i = 0; i < count; ++i) {
            people.AddNew();
            people.m_Sex = (i & 1) ? QStringLiteral("F") : QStringLiteral("M");
            people.Update();
            const int id = people.m_ID;
            QString name = NameOf(i);
            people.NamesSet().AddPrimaryName(id, name, 1, CIndNamesSet::kParseEmbedded);
            people.UpdateSearchFields();
        }
        transaction.Commit();
    }
};

// Saves people with their names; words 1 keeps the triggers that keep the
// name words, words 0 drops them first (the cost of the word index).
void BM_SavePeopleWithNames(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<Database>();
        if (state.range(1) == 0) {
            for (const char* trigger : {"Insert", "Update", "Delete"})
                database->db->Execute(QStringLiteral("DROP TRIGGER [Individual Name Words.%1]").arg(QLatin1String(trigger)));
        }
        state.ResumeTiming();
        database->Fill(int(state.range(0)));
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SavePeopleWithNames)
    ->ArgNames({"people", "words"})
    ->Args({kPeople, 1})
    ->Args({kPeople, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One database of the given number of people for the process, filled on
// first use.
template <int People>
Database& FilledWith()
{
    static Database database;
    static bool filled = false;
    if (!filled) {
        database.Fill(People);
        filled = true;
    }
    return database;
}

Database& Filled()
{
    return FilledWith<kPeople>();
}

void BM_LookupName(benchmark::State& state)
{
    Database& database = Filled();
    CIndNamesSet names(database.db);
    names.Open();
    const int options = int(state.range(0));
    int i = 0;
    int found = 0;
    for (auto _ : state) {
        const QString typed = NameOf((i++ * 7919) % kPeople);
        found += names.LookupName(typed, 0, 0, 0, options, 0) != 0;
    }
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupName)->Arg(CIndNamesSet::kLookupNames)->Arg(CIndNamesSet::kLookupNames | CIndNamesSet::kLookupSearchForms)->Arg(CIndNamesSet::kLookupPhonetic);

void BM_FindIndividual(benchmark::State& state)
{
    Database& database = Filled();
    CIndNamesSet names(database.db);
    names.Open();
    CIndividualsSet people(database.db);
    people.Open();
    int i = 0;
    for (auto _ : state) {
        const QString typed = NameOf((i++ * 7919) % kPeople).remove(QLatin1Char('/'));
        benchmark::DoNotOptimize(names.FindIndividual(typed, 0, 0, 0, QString(), nullptr, QString(), 0x0C));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindIndividual);

// FindIndividual on a database of 200,000 people, the name typed with its
// surname marks (marks 1) and without them (marks 0); with the index of
// unmarked names and the name words (index 1) and without them (index 0: a
// file of an earlier version opened for reading, where the lookups walk the
// names). Every typed name belongs to one person.
constexpr int kManyPeople = 200000;

void BM_FindIndividualAt200k(benchmark::State& state)
{
    Database& database = FilledWith<kManyPeople>();
    if (state.range(1) != 0) {
        CFamilySchema::EnsureLookupIndexes(*database.db);
    } else {
        database.db->Execute(QStringLiteral("DROP INDEX IF EXISTS [Individual Names.Unmarked Name]"));
        database.db->Execute(QStringLiteral("DROP TABLE IF EXISTS [Individual Name Words]"));
    }
    CIndNamesSet names(database.db);
    names.Open();
    CIndividualsSet people(database.db);
    people.Open();
    const bool withMarks = state.range(0) != 0;
    int i = 0;
    int found = 0;
    for (auto _ : state) {
        QString typed = NameOf((i++ * 7919) % kManyPeople);
        if (!withMarks)
            typed.remove(QLatin1Char('/'));
        found += names.FindIndividual(typed, 0, 0, 0, QString(), nullptr, QString(), 0x0C) > 0;
    }
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindIndividualAt200k)
    ->ArgNames({"marks", "index"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

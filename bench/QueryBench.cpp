// Queries on a generated database of 200,000 individuals in 70,000 families:
// a name pattern, a life-span date range, the ancestors of one person (the
// fourteen generations united) and a query of three related groups. Each
// builds its statement and reads every row; the rows found are reported.
#include "FamilyTreeGenerator.h"

#include "database/TamrixDoc.h"
#include "model/FamilySchema.h"
#include "platform/ScopedAppServices.h"
#include "queries/QueryDoc.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kIndividuals = 200000;
constexpr int kFamilies = 70000;

struct Database
{
    QTemporaryDir dir;
    ScopedAppServices services;
    std::unique_ptr<CTamrixDoc> doc = std::make_unique<CTamrixDoc>();
    GeneratedFamilyTree tree;

    Database()
    {
        auto database = std::make_unique<DbDatabase>();
        database->Create(dir.filePath(QStringLiteral("bench.tdb")));
        CFamilySchema::Builtin().CreateIn(*database);
        doc->SetDatabase(std::move(database));
        tree = GenerateFamilyTree(*doc->GetDatabase(), kIndividuals, kFamilies);
    }
};

Database& Shared()
{
    static Database database;
    return database;
}

void RunQuery(benchmark::State& state, CQueryDoc& query)
{
    QList<int> ids;
    QString error;
    for (auto _ : state) {
        if (!query.Run(ids, error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    state.counters["rows"] = double(ids.size());
}

CQueryDoc GroupsInUse(Database& database, std::array<int, 4> used)
{
    CQueryDoc query(database.doc.get());
    query.m_bGroupUsed = used;
    for (CQuerySet& group : query.m_Groups) {
        group.m_nNameType = -1;
        group.m_nName2Type = -1;
    }
    return query;
}

CQueryLinkSet Link(int group, int relation, int other)
{
    CQueryLinkSet link;
    link.m_nGroup = group;
    link.m_nRelation = relation;
    link.m_nOtherGroup = other;
    return link;
}

void BM_NamePattern(benchmark::State& state)
{
    CQueryDoc query = GroupsInUse(Shared(), {1, 0, 0, 0});
    query.m_Groups[0].m_strName = QStringLiteral("Given1* Surname42");
    RunQuery(state, query);
}
BENCHMARK(BM_NamePattern)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DateRange(benchmark::State& state)
{
    CQueryDoc query = GroupsInUse(Shared(), {1, 0, 0, 0});
    query.m_Groups[0].m_strFromDate = QStringLiteral("1600-1610");
    RunQuery(state, query);
}
BENCHMARK(BM_DateRange)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ancestors (group 1) of the deepest descendant of the first founders.
void BM_AncestorRelation(benchmark::State& state)
{
    Database& database = Shared();
    CQueryDoc query = GroupsInUse(database, {1, 1, 0, 0});
    query.m_Groups[1].m_strID = QString::number(database.tree.cousinA);
    query.m_Links.append(Link(0, CQueryLinkSet::kAncestor, 1));
    RunQuery(state, query);
}
BENCHMARK(BM_AncestorRelation)->Unit(benchmark::kMillisecond)->UseRealTime();

// Men (1) whose father (2) bears one surname and whose mother (3) was born
// in the seventeenth century.
void BM_ThreeGroups(benchmark::State& state)
{
    CQueryDoc query = GroupsInUse(Shared(), {1, 1, 1, 0});
    query.m_Groups[0].m_strSex = QStringLiteral("M");
    query.m_Groups[1].m_strName = QStringLiteral("/Surname42/");
    query.m_Groups[2].m_strFromDate = QStringLiteral("1600-1699");
    query.m_Links.append(Link(1, CQueryLinkSet::kFather, 0));
    query.m_Links.append(Link(2, CQueryLinkSet::kMother, 0));
    RunQuery(state, query);
}
BENCHMARK(BM_ThreeGroups)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

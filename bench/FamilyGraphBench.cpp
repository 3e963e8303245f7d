// The family graph of a generated database of 200,000 individuals in 70,000
// families: building it from the tables, an ancestor walk and a descendant
// walk over all of it, and the relationship between two distant cousins.
// The graph's memory is reported as a counter (graph_MB).
#include "FamilyTreeGenerator.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/Relationship.h"
#include "database/FamilyGraph.h"
#include "database/LineageStruct.h"
#include "database/OutputRun.h"
#include "database/TamrixDoc.h"
#include "model/FamilySchema.h"
#include "platform/ScopedAppServices.h"
#include "prefs/OptionsDoc.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

// Times four operations on one generated database: building the family graph, walking up, walking
// down, and relating two cousins. Shared() makes the database at its first call, before the timed
// loop of the benchmark that asks for it, and the later benchmarks reuse it with the same graph.
// The two walks leave marks on the graph's nodes, so their passes begin with FreshRun while the
// clock is stopped. Start points are gathered once per benchmark, and the counters are filled
// after the loop.
constexpr int kIndividuals = 200000;
constexpr int kFamilies = 70000;

struct Database
{
    // Declared first, so destroyed last: the document is gone before the directory with its
    // database file is removed. The options, whose address SetOptionsDoc gets, outlive the
    // document in the same way.
    QTemporaryDir dir;
    COptionsDoc options;
    ScopedAppServices services;
    std::unique_ptr<CTamrixDoc> doc = std::make_unique<CTamrixDoc>();
    GeneratedFamilyTree tree;

    Database()
    {
        SetOptionsDoc(&options);
        auto database = std::make_unique<DbDatabase>();
        database->Create(dir.filePath(QStringLiteral("bench.tdb")));
        CFamilySchema::Builtin().CreateIn(*database);
        doc->SetDatabase(std::move(database));
        // The local pointer is empty after the move, so from here the database is reached through
        // the document.
        tree = GenerateFamilyTree(*doc->GetDatabase(), kIndividuals, kFamilies);
        doc->GetDatabase()->Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Version]) VALUES ('20060601')"));
        if (!doc->OpenRecordsets() || !doc->ReloadLookupTables())
            qFatal("cannot open the benchmark database");
    }
};

Database& Shared()
{
    static Database database;
    return database;
}

void BM_BuildFamilyGraph(benchmark::State& state)
{
    Database& database = Shared();
    CFamilyGraph& graph = database.doc->FamilyGraph();
    for (auto _ : state) {
        // Inside the timed part on purpose: without it a later pass would call the build on a
        // graph still flagged as built.
        graph.ClearGraphBuilt();
        if (!graph.BuildFamilyGraph(0, true))
            state.SkipWithError("the graph was not built");
    }
    state.counters["individuals"] = double(graph.IndividualCount());
    state.counters["families"] = double(graph.FamilyCount());
    state.counters["graph_MB"] = double(graph.MemoryUse()) / (1024.0 * 1024.0);
}
// Wall-clock time decides the number of passes, which together take at least three seconds.
BENCHMARK(BM_BuildFamilyGraph)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Starts a run without members on the built graph: every mark cleared.
COutputRun& FreshRun(Database& database, CLineageStruct& lineage)
{
    COutputRun& run = database.doc->FamilyGraph().Run();
    if (!run.CollectSelection(&lineage, false, false, 0, true))
        qFatal("cannot start a run");
    return run;
}

void BM_AncestorWalkOverAll(benchmark::State& state)
{
    Database& database = Shared();
    CLineageStruct lineage;
    lineage.m_AncestorMode = CLineageStruct::kModeNoLimit;
    std::vector<CIndividualNode*> leaves;
    FreshRun(database, lineage);
    database.doc->FamilyGraph().ForEachIndividual([&](CIndividualNode& node) {
        // Someone without a family of their own is nobody's parent, so the walks start at the ends
        // of lines. The node pointers are used in all passes, so the nodes must stay where they
        // are until the loop ends.
        if (node.m_SpouseFamilies.empty())
            leaves.push_back(&node);
    });
    qsizetype output = 0;
    for (auto _ : state) {
        state.PauseTiming();
        COutputRun& run = FreshRun(database, lineage);
        state.ResumeTiming();
        // All walks of a pass share one run, so the output set read below is their joint result.
        for (CIndividualNode* leaf : leaves)
            run.WalkAncestors(leaf, 0, 1, CIndividualNode::kInScope, 0, 0);
        output = run.OutputSet().size();
    }
    state.counters["start_points"] = double(leaves.size());
    state.counters["output_set"] = double(output);
}
BENCHMARK(BM_AncestorWalkOverAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DescendantWalkOverAll(benchmark::State& state)
{
    Database& database = Shared();
    CLineageStruct lineage;
    lineage.m_DescendantMode = CLineageStruct::kModeNoLimit;
    std::vector<CIndividualNode*> founders;
    FreshRun(database, lineage);
    // The husbands of founder couples and people without a family: the
    // partners who married in are reached through their families.
    database.doc->FamilyGraph().ForEachIndividual([&](CIndividualNode& node) {
        // Someone with parents is reached from above and needs no start of their own.
        if (!node.m_ParentFamilies.empty())
            return;
        if (node.m_SpouseFamilies.empty()) {
            founders.push_back(&node);
            return;
        }
        const CFamilyNode* first = node.m_SpouseFamilies.front();
        const CIndividualNode* partner = first->OtherPartner(&node);
        // A founder couple gives one start, the husband, so its descendants are not walked from
        // both sides. A wife without parents whose husband has them gives none. The generator
        // marries nobody twice, so the first family is enough.
        if (first->m_pFather == &node && (!partner || partner->m_ParentFamilies.empty()))
            founders.push_back(&node);
    });
    qsizetype reached = 0;
    for (auto _ : state) {
        state.PauseTiming();
        COutputRun& run = FreshRun(database, lineage);
        state.ResumeTiming();
        for (CIndividualNode* founder : founders)
            run.WalkDescendants(founder, 0, CIndividualNode::kInScope, false);
        // Counting visits the whole graph and is kept off the clock, which must run again before
        // the pass ends.
        state.PauseTiming();
        reached = 0;
        database.doc->FamilyGraph().ForEachIndividual([&](CIndividualNode& node) { reached += node.InScope() ? 1 : 0; });
        state.ResumeTiming();
    }
    state.counters["start_points"] = double(founders.size());
    state.counters["in_scope"] = double(reached);
}
BENCHMARK(BM_DescendantWalkOverAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RelationshipOfDistantCousins(benchmark::State& state)
{
    Database& database = Shared();
    CRelationship calculator(database.doc->FamilyGraph());
    QString result;
    QStringList shortNames;
    QStringList sentences;
    for (auto _ : state) {
        calculator.CalcRelationship(result, database.tree.cousinA, database.tree.cousinB, shortNames, sentences,
            CRelationship::kShortNames);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(result.toStdString());
    // This is the depth of cousinB below the founder couple; cousinA is at least as deep.
    state.counters["generations"] = double(database.tree.cousinDepth);
}
BENCHMARK(BM_RelationshipOfDistantCousins)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

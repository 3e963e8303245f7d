// Whole chart runs on a family database of 50,000 people: opening the
// database, generating and laying out the chart, and writing it as a
// picture file, for the descendant chart of the person with the largest
// descendant tree, an ancestor chart and a pedigree fan of the person with
// the most ancestors, and an everyone chart of 5,000 people; and the
// building alone of a descendant chart and a 12-generation ancestor chart.
// The peak memory of the process is a counter. The picture is a PDF file of one page
// the size of the drawing.
//
// TAMRIX_CHART_DATABASE names a family database to use instead of the
// generated one (for example the 50,000-person GEDCOM file of the shared
// benchmark data, imported); the generated one is made on first use.
#include "platform/FontFaces.h"
#include "FamilyTreeGenerator.h"
#include "ChartPdf.h"
#include "PeakMemory.h"

#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartRecords.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "layout/DrawObj.h"
#include "layout/MyDC.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <deque>

namespace {

struct ChartDatabase
{
    QTemporaryDir dir;
    QString path;
    int descendantRoot = 0; // the person with the largest descendant tree
    int descendants = 0;
    int ancestorKey = 0;    // the person with the most ancestors
    int ancestors = 0;

    explicit ChartDatabase(int individuals)
    {
        path = qEnvironmentVariable("TAMRIX_CHART_DATABASE");
        if (path.isEmpty()) {
            path = dir.filePath(QStringLiteral("Charts.tdb"));
            CTamrixDoc doc;
            if (!doc.OnNewDocument(path))
                qFatal("cannot create the benchmark database");
            GenerateFamilyTree(*doc.GetDatabase(), individuals, individuals / 3);
            doc.OnCloseDocument();
        }
        CTamrixDoc doc;
        if (!doc.OnOpenDocument(path))
            qFatal("cannot open %s", qPrintable(path));
        FindKeyPeople(doc);
        doc.OnCloseDocument();
    }

    void FindKeyPeople(CTamrixDoc& doc)
    {
        // Walks the family graph with an empty selection: every individual.
        CChartOptionsDoc options;
        options.SetDefaults(CChartOptionsDoc::kEveryone);
        options.m_pDatabaseDoc = &doc;
        ResetLineageForChartKind(options.GetLineage(), CChartOptionsDoc::kEveryone);
        CGenChartDoc chart(&doc, &options);
        chart.BuildChart();
        CFamilyGraph& graph = doc.FamilyGraph();
        QList<const CIndividualNode*> everyone;
        graph.ForEachFoundIndividual([&everyone](CIndividualNode& node) { everyone.append(&node); });
        for (const CIndividualNode* node : std::as_const(everyone)) {
            if (!node->m_ParentFamilies.empty())
                continue;
            QSet<const CIndividualNode*> seen;
            std::deque<const CIndividualNode*> queue{node};
            while (!queue.empty()) {
                const CIndividualNode* at = queue.front();
                queue.pop_front();
                for (const CFamilyNode* family : at->m_SpouseFamilies)
                    for (const CIndividualNode* child : family->m_Children)
                        if (!seen.contains(child)) {
                            seen.insert(child);
                            queue.push_back(child);
                        }
            }
            if (int(seen.size()) > descendants) {
                descendants = int(seen.size());
                descendantRoot = node->m_ID;
            }
        }
        QHash<const CIndividualNode*, int> counted;
        const std::function<int(const CIndividualNode*)> count = [&](const CIndividualNode* node) -> int {
            if (auto it = counted.constFind(node); it != counted.cend())
                return it.value();
            counted.insert(node, 0); // a loop in the data counts nothing twice
            int total = 0;
            for (const CParentLink& link : node->m_ParentFamilies)
                for (const CIndividualNode* parent : {link.family->m_pFather, link.family->m_pMother})
                    if (parent)
                        total += 1 + count(parent);
            counted.insert(node, total);
            return total;
        };
        for (const CIndividualNode* node : std::as_const(everyone)) {
            const int total = count(node);
            if (total > ancestors) {
                ancestors = total;
                ancestorKey = node->m_ID;
            }
        }
    }
};

ChartDatabase& SharedChartDatabase()
{
    static ChartDatabase database(50000);
    return database;
}

ChartDatabase& SmallChartDatabase()
{
    static ChartDatabase database(5000);
    return database;
}

enum class Kind { Descendant, Ancestor, Fan, Everyone };

void RunWholeChart(benchmark::State& state, Kind kind)
{
    ChartDatabase& database = kind == Kind::Everyone ? SmallChartDatabase() : SharedChartDatabase();
    QTemporaryDir out;
    int boxes = 0;
    for (auto _ : state) {
        CTamrixDoc doc;
        if (!doc.OnOpenDocument(database.path)) {
            state.SkipWithError("open failed");
            break;
        }
        const int chartKind = kind == Kind::Descendant ? CChartOptionsDoc::kDescendant
            : kind == Kind::Everyone                    ? CChartOptionsDoc::kEveryone
                                                        : CChartOptionsDoc::kAncestor;
        CChartOptionsDoc options;
        options.SetDefaults(chartKind);
        options.m_pDatabaseDoc = &doc;
        ResetLineageForChartKind(options.GetLineage(), chartKind);
        if (kind == Kind::Descendant)
            options.GetLineage().m_Members = {database.descendantRoot};
        else if (kind != Kind::Everyone)
            options.GetLineage().m_Members = {database.ancestorKey};
        if (kind == Kind::Ancestor || kind == Kind::Fan)
            options.GetLineage().m_AncestorMode = 0;
        if (kind == Kind::Fan) {
            options.Value(15) = options.Value(16) = 1;
            options.Value(24) = 1;
            options.GetLineage().m_UpwardMode = 1;
            options.GetLineage().m_DownwardMode = 1;
        }
        CGenChartDoc chart(&doc, &options);
        if (!chart.Generate()) {
            state.SkipWithError("generation failed");
            break;
        }
        boxes = int(chart.GetObjects().size());
        if (!WriteChartPdf(chart, QDir(out.path()).filePath(QStringLiteral("chart.pdf")))) {
            state.SkipWithError("the picture was not written");
            break;
        }
        doc.OnCloseDocument();
    }
    state.counters["boxes"] = boxes;
    state.counters["peak_MB"] = PeakMemoryMb();
}

void BM_DescendantChartOfTheLargestTree(benchmark::State& state)
{
    RunWholeChart(state, Kind::Descendant);
    state.counters["descendants"] = SharedChartDatabase().descendants;
}
BENCHMARK(BM_DescendantChartOfTheLargestTree)->Unit(benchmark::kMillisecond);

void BM_AncestorChart(benchmark::State& state)
{
    RunWholeChart(state, Kind::Ancestor);
    state.counters["ancestors"] = SharedChartDatabase().ancestors;
}
BENCHMARK(BM_AncestorChart)->Unit(benchmark::kMillisecond);

void BM_FanChart(benchmark::State& state)
{
    RunWholeChart(state, Kind::Fan);
}
BENCHMARK(BM_FanChart)->Unit(benchmark::kMillisecond);

void BM_EveryoneChartOf5000(benchmark::State& state)
{
    RunWholeChart(state, Kind::Everyone);
}
BENCHMARK(BM_EveryoneChartOf5000)->Unit(benchmark::kMillisecond);

// Chart building alone (the boxes, groups and links from the family graph,
// without their contents or layout) on the open database: the descendant
// chart of the person with the largest descendant tree, and an ancestor
// chart of 12 generations of the person with the most ancestors.
void BuildOnly(benchmark::State& state, bool descendants)
{
    ChartDatabase& database = SharedChartDatabase();
    CTamrixDoc doc;
    if (!doc.OnOpenDocument(database.path)) {
        state.SkipWithError("open failed");
        return;
    }
    doc.FamilyGraph();
    int boxes = 0;
    int links = 0;
    for (auto _ : state) {
        const int kind = descendants ? CChartOptionsDoc::kDescendant : CChartOptionsDoc::kAncestor;
        CChartOptionsDoc options;
        options.SetDefaults(kind);
        options.m_pDatabaseDoc = &doc;
        ResetLineageForChartKind(options.GetLineage(), kind);
        options.GetLineage().m_Members = {descendants ? database.descendantRoot : database.ancestorKey};
        if (!descendants) {
            options.GetLineage().m_AncestorMode = 2;
            options.GetLineage().m_AncestorGenerations = 12;
        }
        CGenChartDoc chart(&doc, &options);
        if (!chart.BuildChart()) {
            state.SkipWithError("building failed");
            break;
        }
        boxes = int(chart.GetObjects().size());
        links = int(chart.Links().size());
    }
    doc.OnCloseDocument();
    state.counters["boxes"] = boxes;
    state.counters["links"] = links;
    state.counters["peak_MB"] = PeakMemoryMb();
}

void BM_BuildDescendantChartOfTheLargestTree(benchmark::State& state)
{
    BuildOnly(state, true);
}
BENCHMARK(BM_BuildDescendantChartOfTheLargestTree)->Unit(benchmark::kMillisecond);

void BM_BuildAncestorChartOf12Generations(benchmark::State& state)
{
    BuildOnly(state, false);
}
BENCHMARK(BM_BuildAncestorChartOf12Generations)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontFaces();
    COptionsDoc options;
    SetOptionsDoc(&options);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetOptionsDoc(nullptr);
    return 0;
}

// Filling chart boxes from a family database of 100,000 people: 10,000
// boxes of people with their partner and marriage, by the names-only
// setting and by everything with citations (dates, places, texts, sex and
// ID lines, notes, citations numbered across the boxes). Goal: under one
// second for the 10,000 boxes of the fullest setting.
//
// Every person gets a dated and placed birth with a text; every third a
// death; every family a marriage; every fifth event cites a source for its
// date and every seventh person has a general note.
#include "platform/FontFaces.h"
#include "FamilyTreeGenerator.h"
#include "PeakMemory.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbStatement.h"
#include "prefs/OptionsDoc.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

// Makes one database file on first use and times how fast chart boxes are filled from it.
// AddBoxContentRows adds places, events, citations and notes to a generated tree, and BoxDatabase
// saves the result and closes it. FillBoxes then opens that file for each benchmark, builds the
// family graph, sets the content options and prepares the boxes. Only the repeated FillParts pass
// over those boxes is timed, so one iteration stands for the whole set. The boxes point to the
// options, the chart and the graph's nodes, which have to exist before them.
constexpr int kPeople = 100'000;
constexpr int kBoxes = 10'000;

// Puts all the rows into one transaction, with one prepared statement for each kind of row
// inserted in bulk. The tree's individuals must be numbered from 1 upwards without gaps, because
// the loop uses the counter itself as the person's ID.
void AddBoxContentRows(DbDatabase& db, const GeneratedFamilyTree& tree)
{
    db.BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Name]) VALUES "
                              "(1, 1, 'Ayr, Scotland'), (2, 2, 'Leeds, England'), (3, 3, 'Cork, Ireland')"));
    db.Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Flags]) VALUES (1, 'Register', 0)"));
    DbStatement event(db.Handle(), QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Date], "
                                                  "[Sort Date], [Place], [Text], [Flags]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    DbStatement cite(db.Handle(), QStringLiteral("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], "
                                                 "[Source Ref], [Sequence]) VALUES (?, 22, ?, 1, ?)"));
    DbStatement note(db.Handle(), QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) "
                                                 "VALUES ('I', ?, 'G', ?)"));
    int eventId = 0;
    int citationId = 0;
    // Event IDs run on across births, deaths and marriages, and they decide both the place and the
    // citation. Person 3 takes events 3 and 4, so event 5 is the birth of person 4: it gets place
    // 1 + 5 % 3 = 3 and citation 1.
    auto addEvent = [&](const QString& tag, int primary, int spouse, int year, const QString& text) {
        ++eventId;
        event.Reset();
        // The sort date is the year times 100,000, so 1704 becomes 170400000. The latest year
        // used, 2029, still fits an int.
        event.BindAll({eventId, tag, primary, spouse, QString::number(year), year * 100000, 1 + eventId % 3, text});
        event.Step();
        if (eventId % 5 == 0) {
            ++citationId;
            cite.Reset();
            // The citation's own number is also its sequence, so sequences rise across the
            // database and do not restart for each event.
            cite.BindAll({citationId, eventId, citationId});
            cite.Step();
        }
    };
    for (int id = 1; id <= tree.individuals; ++id) {
        addEvent(QStringLiteral("BIRT"), id, 0, 1700 + id % 250, QStringLiteral("at home"));
        // Births use 1700 + id % 250 and deaths 1780 + id % 250, so everyone who dies does so 80
        // years after birth: person 3 lives from 1703 to 1783.
        if (id % 3 == 0)
            addEvent(QStringLiteral("DEAT"), id, 0, 1780 + id % 250, QString());
        if (id % 7 == 0) {
            note.Reset();
            note.BindAll({id, QStringLiteral("A note of person %1.").arg(id)});
            note.Step();
        }
    }
    // Families with only one known parent are left out, so every marriage event has two people.
    // The couples are read into a list before the first marriage is inserted.
    const QList<QVariantList> couples =
        db.Query(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [Father] > 0 AND [Mother] > 0"));
    for (const QVariantList& couple : couples)
        addEvent(QStringLiteral("MARR"), couple.value(0).toInt(), couple.value(1).toInt(), 1760, QString());
    // Gives the three tags used above their chart labels. The marriage tag is stored with class 2,
    // the two personal events with class 0.
    db.Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Class], [Flags], [Chart Label]) VALUES "
                              "('BIRT', 0, 0, 0, 'b.'), ('DEAT', 0, 0, 0, 'd.'), ('MARR', 0, 2, 0, 'm.')"));
    db.CommitTrans();
}

// Owns the temporary directory that holds the database file, so the path is good only as long as
// this object lives.
struct BoxDatabase
{
    QTemporaryDir dir;
    QString path;

    BoxDatabase()
    {
        path = dir.filePath(QStringLiteral("Boxes.tdb"));
        CTamrixDoc doc;
        if (!doc.OnNewDocument(path))
            qFatal("cannot create the benchmark database");
        const GeneratedFamilyTree tree = GenerateFamilyTree(*doc.GetDatabase(), kPeople, kPeople / 3);
        AddBoxContentRows(*doc.GetDatabase(), tree);
        // Closed here because FillBoxes opens the file again with a document of its own.
        doc.OnCloseDocument();
    }
};

// The static is built by the first call and kept until the program ends. Both benchmarks share it,
// and the call comes before the timed loop, so making the database is not measured.
BoxDatabase& SharedBoxDatabase()
{
    static BoxDatabase database;
    return database;
}

void FillBoxes(benchmark::State& state, bool everything)
{
    CTamrixDoc doc;
    if (!doc.OnOpenDocument(SharedBoxDatabase().path))
        qFatal("cannot open the benchmark database");
    doc.ReloadLookupTables();
    // FindIndividual below looks people up in this graph, so it must be built before the boxes are
    // chosen.
    doc.FamilyGraph().BuildFamilyGraph(0, true);
    CChartOptionsDoc options;
    options.m_pDatabaseDoc = &doc;
    CChartStyleSet& style = options.StyleSets()[0];
    // The person and the partner get the same settings, so both halves of a box carry the same
    // kinds of content.
    for (CChartStyleSet::Content* group : {&style.m_person, &style.m_partner}) {
        *group = {};
        // Both settings have 0x08 in common, and the full one adds 0x40.
        group->NameFlags = everything ? 0x48 : 0x08;
        group->EventFlags = 0; // the default shows events
        if (everything) {
            group->EventFlags = 0x400;
            group->EventParts = 0x3E;
            group->DetailFlags = 0x800;
            group->NoteFlags = 0x08 | 0x20;
        }
    }
    options.m_nLegendPlacement = everything ? 1 : 0;
    options.Value(125) = everything ? 1 : 0;
    CGenChartDoc chart(&doc, &options);
    // The boxes: people with a spouse family, with their first family.
    std::vector<std::unique_ptr<CBox>> boxes;
    // Goes through the IDs in order until enough boxes are made or the people run out. Families
    // are not checked for repeats, so a husband and wife can each get a box for the same marriage.
    for (int id = 1; id <= kPeople && int(boxes.size()) < kBoxes; ++id) {
        CIndividualNode* person = doc.FamilyGraph().FindIndividual(id);
        if (!person || person->m_SpouseFamilies.empty())
            continue;
        CFamilyNode* family = person->m_SpouseFamilies.front();
        // The person is normally also the father or mother of the family and so comes up twice,
        // which does no harm because the mark is set with OR. Either parent may be null.
        for (CIndividualNode* node : {person, family->m_pFather, family->m_pMother}) {
            if (node)
                node->m_WalkMarks |= CIndividualNode::kInScope;
        }
        auto box = std::make_unique<CBox>(person, family, 0, &options, &chart);
        // Sections are built once, outside the timing, and the loop below fills the same boxes
        // again on each pass.
        box->BuildSections();
        boxes.push_back(std::move(box));
    }
    qint64 parts = 0;
    for (auto _ : state) {
        // The citation numbers are shared through the chart. Without this, a later pass would
        // start with the numbers of the pass before and would not do the same work.
        chart.m_CitationNumbers.clear();
        // Restarted on each pass, so the counter shows the parts of one pass and not the sum of
        // three.
        parts = 0;
        for (auto& box : boxes) {
            if (!box->FillParts())
                state.SkipWithError("a box could not be filled");
            parts += qint64(box->m_parts.size());
        }
    }
    state.counters["boxes"] = double(boxes.size());
    state.counters["parts"] = double(parts);
    state.counters["citations"] = double(chart.m_CitationNumbers.size());
    // This is the peak of the whole process, so it includes making the database and any benchmark
    // that ran earlier.
    state.counters["peak_MB"] = PeakMemoryMb();
    doc.OnCloseDocument();
}

void BM_FillBoxesNamesOnly(benchmark::State& state)
{
    FillBoxes(state, false);
}
// With a fixed count of three, the reported time is the average for one pass over all the boxes.
BENCHMARK(BM_FillBoxesNamesOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FillBoxesEverythingWithCitations(benchmark::State& state)
{
    FillBoxes(state, true);
}
BENCHMARK(BM_FillBoxesEverythingWithCitations)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is constructed, so the variable
    // must be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontFaces();
    COptionsDoc options;
    SetOptionsDoc(&options);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The registered options are a local of main, so the pointer is withdrawn before they go out
    // of scope.
    SetOptionsDoc(nullptr);
    return 0;
}

// List reports over a generated family: 40 columns over 10,000 people (goal:
// under 3 s), and names with birth and death dates and places over 100,000
// people written to RTF (goal: under 3 s; peak memory in the counters).
#include "platform/FontFaces.h"
#include "GeneratedDocument.h"
#include "PeakMemory.h"

#include "database/LineageStruct.h"
#include "layout/DrawTable.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbStatement.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reports/GenRepDoc.h"
#include "reports/ListSection.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// Births and deaths in 200 towns for every generated person.
void AddLifeEvents(DbDatabase& db, int individuals)
{
    // One transaction spans the 200 places and two events per person, which is 200,000 event rows
    // for 100,000 people. Without it each insert would commit by itself.
    db.BeginTrans();
    DbStatement place(db.Handle(), QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (?, 5)"));
    DbStatement name(db.Handle(), QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Sequence], "
                                                 "[Name], [Flags]) VALUES (?, ?, 5, 1, ?, 1)"));
    // The explicit IDs 1 to 200 let the event loop compute a place instead of looking it up. They
    // must still be unused in both tables.
    for (int i = 1; i <= 200; ++i) {
        // SQLite accepts new bindings only on a statement that has been reset after its last step.
        // On the first round there is nothing to undo.
        place.Reset();
        place.BindAll({i});
        place.Step();
        name.Reset();
        name.BindAll({i, i, QStringLiteral("Town%1").arg(i)});
        name.Step();
    }
    DbStatement event(db.Handle(), QStringLiteral(
        "INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date], [Place], [Flags]) VALUES (?, ?, ?, '', ?, 0)"));
    for (int id = 1; id <= individuals; ++id) {
        // Packs year, month and day into one sortable number: id 1 gives 1701, 2 and 2, hence
        // 170102022. Years run from 1700 to 1899, and days stop at 28 so that they exist in every
        // month.
        const int born = (1700 + id % 200) * 100000 + (1 + id % 12) * 1000 + (1 + id % 28) * 10 + 2;
        event.Reset();
        event.BindAll({QStringLiteral("BIRT"), id, born, 1 + id % 200});
        event.Step();
        event.Reset();
        // Adding 60 * 100000 moves only the year, so id 1 dies at 176102022. Its place is 1 + 7 =
        // 8, while its birth place is 2; both formulas stay within the towns 1 to 200.
        event.BindAll({QStringLiteral("DEAT"), id, born + 60 * 100000, 1 + (id * 7) % 200});
        event.Step();
    }
    db.CommitTrans();
}

// Each head count has its own document and its own static, so the life events go in once per
// document. A second pass would insert the same place IDs again.
template <int Individuals>
GeneratedDocument& ListDocument()
{
    static GeneratedDocument& document = [] () -> GeneratedDocument& {
        GeneratedDocument& made = SharedGeneratedDocument<Individuals>();
        AddLifeEvents(*made.doc.GetDatabase(), Individuals);
        return made;
    }();
    return document;
}

// Both labels are built from the two numbers, as in "F7.6", so a birth and a death column of the
// same sub-kind carry the same label. A tag list switches the select bits from 1 to 4.
CRepField BenchField(int kind, int subKind, const QString& tags = QString())
{
    CRepField field;
    field.m_FieldKind = kind;
    field.m_Variant = subKind;
    field.m_ShownLabel = field.m_HeadingLabel = QStringLiteral("F%1.%2").arg(kind).arg(subKind);
    field.m_FieldOptionB = 100;
    field.m_SelectBits = tags.isEmpty() ? 1 : 4;
    field.m_SelectList = tags;
    return field;
}

// Everything is set on the options before SetupFromOptions, because std::move gives them away
// there.
std::unique_ptr<CGenRepDoc> BenchReport(const QList<CRepField>& fields, int individuals, int format)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = 8;
    options->m_ReportSubtype = 2;
    options->m_Fields = fields;
    // Lists the people by ID from 1 upwards, the same numbering AddLifeEvents uses, so each listed
    // person has a birth and a death.
    QList<int>& members = options->GetLineage().m_Members;
    for (int id = 1; id <= individuals; ++id)
        members.append(id);
    auto report = std::make_unique<CGenRepDoc>();
    report->SetupFromOptions(std::move(options), format);
    return report;
}

void BM_ListReportFortyColumns(benchmark::State& state)
{
    constexpr int kPeople = 10000;
    GeneratedDocument& generated = ListDocument<kPeople>();
    const QString birth = QStringLiteral(";BIRT;"), death = QStringLiteral(";DEAT;");
    QList<CRepField> fields;
    for (int sub : {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17})
        fields.append(BenchField(12, sub));
    for (int sub : {0, 2, 6, 8})
        fields.append(BenchField(7, sub, birth));
    for (int sub : {0, 2, 6, 8})
        fields.append(BenchField(7, sub, death));
    for (int sub : {9, 10, 11, 13})
        fields.append(BenchField(7, sub));
    for (int sub : {0, 1, 3, 4, 5})
        fields.append(BenchField(2, sub));
    for (int sub : {0, 1, 2, 3})
        fields.append(BenchField(5, sub));
    for (int sub : {0, 1})
        fields.append(BenchField(6, sub));
    fields.append(BenchField(4, 0));
    fields.append(BenchField(3, 2));
    // The groups above add up to 15 + 4 + 4 + 4 + 5 + 4 + 2 + 1 + 1 = 40. A changed list stops the
    // program here, so a time is never reported for another width.
    if (fields.size() != 40)
        qFatal("the benchmark wants 40 columns");
    qint64 rows = 0;
    for (auto _ : state) {
        // Built inside the timed loop, so filling the member list counts as part of the report.
        // The section is declared after the report it refers to and is therefore destroyed first.
        auto report = BenchReport(fields, kPeople, CGenDoc::kRtf);
        CListSection section(*report, generated.doc);
        if (!section.Write())
            state.SkipWithError("the list section failed");
        rows = section.Table()->RowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["peakMB"] = PeakMemoryMb();
}
BENCHMARK(BM_ListReportFortyColumns)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ListReportEveryoneToRtf(benchmark::State& state)
{
    constexpr int kPeople = 100000;
    GeneratedDocument& generated = ListDocument<kPeople>();
    const QString birth = QStringLiteral(";BIRT;"), death = QStringLiteral(";DEAT;");
    const QList<CRepField> fields{BenchField(12, 1), BenchField(7, 6, birth), BenchField(7, 8, birth),
                                  BenchField(7, 6, death), BenchField(7, 8, death)};
    qint64 bytes = 0, listMs = 0, outputMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto report = BenchReport(fields, kPeople, CGenDoc::kRtf);
        CListSection section(*report, generated.doc);
        if (!section.Write())
            state.SkipWithError("the list section failed");
        // restart() returns the time so far and sets the clock back to zero, so outputMs below
        // covers only the making of the output files. If the list took 1800 ms and the output 600,
        // the counters show 1800 and 600, not 1800 and 2400.
        listMs = clock.restart();
        for (const QByteArray& file : report->OutputFiles(CGenDoc::kRtf))
            bytes = file.size();
        outputMs = clock.elapsed();
    }
    state.counters["bytes"] = double(bytes);
    state.counters["listMs"] = double(listMs);
    state.counters["outputMs"] = double(outputMs);
    state.counters["peakMB"] = PeakMemoryMb();
}
// With a single iteration, the two partial times and the byte count describe exactly the run that
// was timed.
BENCHMARK(BM_ListReportEveryoneToRtf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The table measures its text with the fonts of a GUI application.
    QGuiApplication app(argc, argv);
    // Comes after the application object, which Qt's font handling needs, and before the first
    // report measures text.
    InstallFontFaces();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A one-year calendar of everyone's birthdays and anniversaries in a
// generated family tree of 50,000 people, run whole: the people read from
// the database, the day cells filled, twelve month tables made and the
// report written as RTF (goal: under 1.4 s). Names stand in for the
// report's name style, which the report run formats elsewhere.
#include "platform/FontFaces.h"
#include "GeneratedDocument.h"

#include "reports/CalendarReport.h"
#include "reports/GenRepDoc.h"

#include "model/IndividualsSet.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

// Times the calendar report on a shared generated database, once as a whole and once for the
// reading of people alone. Both benchmarks gather all the IDs before the timing starts. A full run
// sets up a report from fresh options, collects the entries of the whole year in one step, then
// adds and writes a section for each month, and finally produces the output. Names come from a
// callback that receives a list of IDs and returns a hash from ID to name.
void BM_CalendarYearOfEveryone(benchmark::State& state)
{
    GeneratedDocument& generated = SharedGeneratedDocument<50000>();
    DbDatabase* db = generated.doc.GetDatabase();
    QList<int> ids;
    {
        CIndividualsSet people(db);
        people.Open();
        while (!people.IsEOF()) {
            ids.append(people.m_ID);
            people.MoveNext();
        }
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        // SetupFromOptions takes ownership of the options, so each iteration needs a new object.
        // The report is new each time too, otherwise the month sections would pile up.
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = 7;
        options->m_CalendarYear = 2024;
        options->m_ShowBirthdays = 1;
        options->m_BirthdayAnnotation = 2;
        options->m_AgeLimit = 0;
        options->m_ShowAnniversaries = 1;
        options->m_AnniversaryAnnotation = 1;
        options->m_GenerationHeadingStyle = 3;
        CGenRepDoc report;
        report.SetupFromOptions(std::move(options), CGenDoc::kRtf);
        CCalendarReport calendar(report);
        // Entries are collected once for all months, and this must come before the first section
        // is written.
        calendar.CollectCalendarEntries(CCalendarReport::ReadCalendarPeople(
            db, ids, [](const QList<int>& named) {
                // Only the IDs asked for get a name, so person 12 becomes "Person 12" without a
                // database lookup.
                QHash<int, QString> names;
                for (const int id : named)
                    names.insert(id, QStringLiteral("Person %1").arg(id));
                return names;
            }));
        for (int month = 1; month <= 12; ++month) {
            auto made = std::make_unique<CRepSection>();
            made->m_SectionType = CRepSection::kCalendarMonth;
            made->m_KeyId = month;
            made->m_Title = QStringLiteral("Month %1").arg(month);
            // The report now owns the section and the local pointer is empty, so the returned
            // pointer is used from here on.
            CRepSection* section = report.AddReportSection(std::move(made));
            report.BuildHeaderParts(*section);
            calendar.WriteCalendarSection(*section, CCalendarReport::kGridCompact);
        }
        // If nothing was output, value(0) gives an empty entry and the counter shows 0.
        bytes = report.OutputFiles(CGenDoc::kRtf).value(0).size();
    }
    state.counters["people"] = double(ids.size());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_CalendarYearOfEveryone)->Unit(benchmark::kMillisecond)->Iterations(2);

// The reading alone: the people, their families and marriage dates.
void BM_CalendarReadPeople(benchmark::State& state)
{
    GeneratedDocument& generated = SharedGeneratedDocument<50000>();
    DbDatabase* db = generated.doc.GetDatabase();
    QList<int> ids;
    {
        CIndividualsSet people(db);
        people.Open();
        while (!people.IsEOF()) {
            ids.append(people.m_ID);
            people.MoveNext();
        }
    }
    // Taking the size of the result and passing it to DoNotOptimize keeps the compiler from
    // dropping the call.
    for (auto _ : state)
        benchmark::DoNotOptimize(CCalendarReport::ReadCalendarPeople(db, ids, [](const QList<int>& named) {
            QHash<int, QString> names;
            for (const int id : named)
                names.insert(id, QString::number(id));
            return names;
        }).size());
}
// With a single iteration the figure is one reading and not an average.
BENCHMARK(BM_CalendarReadPeople)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    InstallFontFaces();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

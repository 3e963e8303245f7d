// Web pages of every person of a family of 10,000: an individual report of
// everyone, a page per person, generated and saved as linked HTML pages
// (goal: under 2.7 s for the generation and the pages together).
//
// TAMRIX_GEDCOM_FILE names a GEDCOM file imported once into a new family
// database before the runs (the comparison with other programs uses the
// generated synth10k.ged of the shared bench data); without it the
// benchmark's own generated tree of 10,000 people is used. The import is
// not measured. TAMRIX_WEB_PEOPLE limits the report to the first so many
// people, to see how the time grows with the family. TAMRIX_WEB_OUT names a
// folder the pages are written to instead of a temporary one (to compare
// the bytes written before and after a change).
#include "platform/FontFaces.h"
#include "GeneratedDocument.h"
#include "PeakMemory.h"

#include "database/LineageStruct.h"
#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "platform/ProgramLog.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"
#include "reports/GenRepDoc.h"
#include "reports/KeyPersonSections.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kWebPeople = 10000;

// The family the pages are made of: the named GEDCOM file imported, or the
// generated tree.
struct WebFamily {
    QTemporaryDir dir;
    COptionsDoc preferences;
    std::unique_ptr<CTamrixDoc> imported;
    CTamrixDoc* doc = nullptr;

    WebFamily()
    {
        SetLogFolder(dir.path());
        const QString gedcom = qEnvironmentVariable("TAMRIX_GEDCOM_FILE");
        if (gedcom.isEmpty()) {
            doc = &SharedGeneratedDocument<kWebPeople>().doc;
            return;
        }
        SetOptionsDoc(&preferences);
        imported = std::make_unique<CTamrixDoc>();
        imported->SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        if (!imported->OnNewDocument(dir.filePath(QStringLiteral("web.tdb"))))
            qFatal("cannot create the benchmark database");
        CGEDCOMImportOptionsDoc options;
        options.m_bNewDatabase = 1;
        options.m_bTargetRemovedOnFailure = true;
        if (options.OpenSource(gedcom) != GedcomOpenResult::Analysed
            || !options.GetGEDCOMDoc()->ImportGEDCOM(options, *imported, false))
            qFatal("cannot import %s", qPrintable(gedcom));
        doc = imported.get();
    }
};

WebFamily& Family()
{
    static WebFamily family;
    return family;
}

std::unique_ptr<CRepOptionsDoc> EveryoneOnWebPages(CTamrixDoc& doc, const QList<int>& people)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->SetDefaults(ReportType::kIndividual);
    options->m_Sections.clear();
    options->m_pDatabaseDoc = &doc;
    options->GetLineage().m_Members = people;
    options->m_WebOutput = 1;
    options->m_NewPagePerPerson = 1;
    options->m_TitleText = QStringLiteral("Everyone");
    return options;
}

void BM_WebPagesOfEveryone(benchmark::State& state)
{
    WebFamily& family = Family();
    CTamrixDoc& doc = *family.doc;
    if (!LoadOutputLanguageFile(QStringLiteral("ENU")))
        state.SkipWithError("no output language");
    doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage);
    QList<int> people;
    for (const QVariantList& row : doc.GetDatabase()->Query(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]")))
        people.append(row.value(0).toInt());
    // TAMRIX_WEB_PEOPLE takes the first so many (how the time grows).
    if (const int limit = qEnvironmentVariableIntValue("TAMRIX_WEB_PEOPLE"); limit > 0 && limit < people.size())
        people.resize(limit);
    qint64 pages = 0, sections = 0, generateMs = 0, saveMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto temporary = std::make_unique<QTemporaryDir>();
        const QString keep = qEnvironmentVariable("TAMRIX_WEB_OUT");
        const QDir out(keep.isEmpty() ? temporary->path() : keep);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        // As Run does: a section per chosen person, then the report.
        auto options = EveryoneOnWebPages(doc, people);
        KeyPersonSections::PrepareSections(*options, doc, false);
        sections = qint64(options->m_Sections.size());
        CGenRepDoc report;
        if (report.Generate(std::move(options), nullptr) != 1) {
            state.SkipWithError("the report was not generated");
            break;
        }
        generateMs = clock.restart();
        if (!report.OnSaveDocument(out.filePath(QStringLiteral("everyone.htm")))) {
            state.SkipWithError("the pages were not saved");
            break;
        }
        saveMs = clock.elapsed();
        // Counting the pages and removing the folder are not the work measured.
        state.PauseTiming();
        pages = out.entryList({QStringLiteral("*.htm")}, QDir::Files).size();
        temporary.reset();
        state.ResumeTiming();
    }
    state.counters["people"] = double(people.size());
    state.counters["sections"] = double(sections);
    state.counters["pages"] = double(pages);
    state.counters["generateMs"] = double(generateMs);
    state.counters["saveMs"] = double(saveMs);
    state.counters["peakMB"] = PeakMemoryMb();
}
BENCHMARK(BM_WebPagesOfEveryone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The pages measure their text with the fonts of a GUI application.
    QGuiApplication app(argc, argv);
    InstallFontFaces();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

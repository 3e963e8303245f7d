// A whole GEDCOM import of arbitrary bytes: the analysis pass, then the
// loading pass into one family database that lives for the whole run. Every
// input must end, completed or refused, with the database sound and no
// index left taken off.
#include "database/TamrixDoc.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "platform/ProgramLog.h"
#include "platform/RecordingProgressView.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

struct Run
{
    QTemporaryDir dir;
    COptionsDoc preferences;
    std::unique_ptr<ScopedAppServices> services;
    std::unique_ptr<CTamrixDoc> doc;
    QString gedcom;
};

Run* g_run = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(Quiet);
    static QCoreApplication app(*argc, *argv);
    g_run = new Run;
    g_run->services = std::make_unique<ScopedAppServices>();
    SetOptionsDoc(&g_run->preferences);
    SetLogFolder(g_run->dir.path());
    g_run->doc = std::make_unique<CTamrixDoc>();
    g_run->doc->SetTemplateFile(g_run->dir.filePath(QStringLiteral("none.tdz")));
    if (!g_run->doc->OnNewDocument(g_run->dir.filePath(QStringLiteral("fuzz.tdb"))))
        std::abort();
    g_run->gedcom = g_run->dir.filePath(QStringLiteral("fuzz.ged"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The headless services record every message and progress state; a run
    // of thousands of inputs keeps only those of the input at hand.
    g_run->services->messages().Clear();
    g_run->services->progressView().Clear();
    QFile file(g_run->gedcom);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    // The first byte chooses the options; the rest is the file.
    file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    file.close();
    CGEDCOMImportOptionsDoc options;
    if (options.OpenSource(g_run->gedcom) != GedcomOpenResult::Analysed)
        return 0;
    options.m_bKeepRecordNumbers = data[0] & 1;
    options.m_bParseNames = (data[0] >> 1) & 1;
    options.m_bUnrecognisedTagsOnce = (data[0] >> 2) & 1;
    options.m_bProblemsOnce = (data[0] >> 3) & 1;
    options.GetGEDCOMDoc()->ImportGEDCOM(options, *g_run->doc, false);
    DbDatabase& db = *g_run->doc->GetDatabase();
    if (db.HasTable(QStringLiteral("Suspended Indexes")) || db.GetTransactionLevel() != 0)
        std::abort();
    return 0;
}

// Charts, reports and web pages as a user waits for them, measured from
// outside as whole processes: for each job a fresh process does the
// program's start-up (the string files, the preferences, the one RTF
// converter, the citation formatting and the footnote builder the program
// installs before its first window), opens the family database, makes the
// chart, report or site, writes its file and exits. The parent times each
// process from start to exit and takes its peak memory from the kernel
// (wait4), five runs a job, and prints the medians (wall and processor
// time) with the machine's load before and after beside them. Every run's output is counted (boxes, entries, pages) and a
// run whose count falls short of the people it must show fails, so a fast
// empty output cannot pass.
//
//   bench_OutputProcessBench import <file.ged> <cache folder>
//       imports the GEDCOM file once, by the program's own import, into
//       <cache folder>/family.tdb, and finds the key people (the root of the
//       largest descendant tree, the person with the most ancestors) and the
//       counts each job must reach (<cache folder>/keys.txt);
//   bench_OutputProcessBench bench <cache folder> [job...] [--runs N] [--against <program>]
//       the measured runs (every job without a list); with --against, each
//       run of this build is paired with a run of the other build's
//       program (another commit's bench_OutputProcessBench, beside its own
//       lang and Sample folders), back to back at the same load, and each
//       job gets a line for either;
//   bench_OutputProcessBench run <job> <cache folder> <output folder>
//       one run, as the parent starts it;
//   bench_OutputProcessBench replace <cache folder> <site folder>
//       the web site written over an earlier one: a first run writes the
//       earlier site, the user's own files are put beside it, runs killed
//       while the pages are made and once new pages stand beside the earlier
//       ones must leave every earlier file as it was, and a whole run
//       (timed) must replace the earlier pages, leave the user's files
//       alone and write pages whose every link finds its file.
//
// Run it pinned to the cores builds leave free: taskset -c 2-7.
#include "platform/FontFaces.h"
#include "platform/HeapReserve.h"
#include "ChartPdf.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartRecords.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "eventtags/FootnoteSection.h"
#include "foundation/DateFormatter.h"
#include "foundation/LanguageResources.h"
#include "foundation/RtfConverter.h"
#include "foundation/RtfPlainTextReader.h"
#include "foundation/StringLoader.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "layout/DrawObj.h"
#include "layout/MyDC.h"
#include "platform/AppServices.h"
#include "platform/ProgressView.h"
#include "platform/ProgressWnd.h"
#include "platform/Profile.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"
#include "reports/GenRepDoc.h"
#include "reports/KeyPersonSections.h"
#include "sources/CitationEntry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>

namespace {

// --- The key people and the counts each job must reach ---------------------------

struct OutputKeys {
    int descendantRoot = 0, descendants = 0; // the largest descendant tree (its people, root included)
    int ancestorKey = 0, ancestors = 0;      // the most ancestors (its people, the key included)
    int people = 0, places = 0;
    // The distinct names (surname and given names) of the two trees' people:
    // a report of a tree indexes at least these.
    int descendantNames = 0, ancestorNames = 0, familyNames = 0;
};

QString KeysPath(const QString& cache)
{
    return QDir(cache).filePath(QStringLiteral("keys.txt"));
}

const char* const kDescendantNames = "descendants.names";
const char* const kAncestorNames = "ancestors.names";
const char* const kFamilyNames = "family.names";

QString NamesPath(const QString& cache, const char* name)
{
    return QDir(cache).filePath(QString::fromLatin1(name));
}

QString DatabasePath(const QString& cache)
{
    return QDir(cache).filePath(QStringLiteral("family.tdb"));
}

bool WriteKeys(const QString& cache, const OutputKeys& keys)
{
    QFile file(KeysPath(cache));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << keys.descendantRoot << ' ' << keys.descendants << ' ' << keys.ancestorKey << ' ' << keys.ancestors << ' '
        << keys.people << ' ' << keys.places << ' '
        << keys.descendantNames << ' ' << keys.ancestorNames << ' ' << keys.familyNames << '\n';
    return true;
}

bool ReadKeys(const QString& cache, OutputKeys& keys)
{
    QFile file(KeysPath(cache));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&file);
    in >> keys.descendantRoot >> keys.descendants >> keys.ancestorKey >> keys.ancestors >> keys.people >> keys.places >> keys.descendantNames
        >> keys.ancestorNames >> keys.familyNames;
    return keys.people > 0;
}

// The distinct names of the people as reports print them ("Given names
// Surname"), one a line in the cache folder's file of that name: a report
// of those people must print every one. Their number is returned.
int WriteDistinctNames(CTamrixDoc& doc, const QList<int>& people, const QString& path)
{
    QSet<QString> names;
    for (const int id : people) {
        const QString name = doc.GetDatabase()
                                 ->Query(QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] = ?"), {id})
                                 .value(0).value(0).toString();
        names.insert(name.section(u'/', 0, 0).simplified() + u' ' + name.section(u'/', 1, 1).simplified());
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(QStringList(names.begin(), names.end()).join(u'\n').toUtf8());
    return int(names.size());
}

QList<int> IdsOf(const QSet<const CIndividualNode*>& people)
{
    QList<int> ids;
    for (const CIndividualNode* node : people)
        ids.append(node->m_ID);
    return ids;
}

// Everyone reached from the person by repeated steps, the person too: each
// step calls `reach` for each next person of one person.
using PersonStep = std::function<void(const CIndividualNode*, const std::function<void(const CIndividualNode*)>&)>;
QSet<const CIndividualNode*> ReachedFrom(const CIndividualNode* person, const PersonStep& step)
{
    QSet<const CIndividualNode*> seen{person};
    std::deque<const CIndividualNode*> queue{person};
    while (!queue.empty()) {
        const CIndividualNode* at = queue.front();
        queue.pop_front();
        step(at, [&](const CIndividualNode* next) {
            if (next && next->m_ID > 0 && !seen.contains(next)) {
                seen.insert(next);
                queue.push_back(next);
            }
        });
    }
    return seen;
}

// The people of the largest descendant tree and of the largest ancestry, as
// the family graph links them (each person once, however often met).
void FindKeyPeople(CTamrixDoc& doc, const QString& cache, OutputKeys& keys)
{
    QSet<const CIndividualNode*> descendantTree, ancestry;
    CFamilyGraph& graph = doc.FamilyGraph();
    if (!graph.BuildFamilyGraph(0, true))
        qFatal("cannot load the family graph");
    const PersonStep children = [](const CIndividualNode* at, const auto& reach) {
        for (const CFamilyNode* family : at->m_SpouseFamilies)
            for (const CIndividualNode* child : family->m_Children)
                reach(child);
    };
    const PersonStep parents = [](const CIndividualNode* at, const auto& reach) {
        for (const CParentLink& link : at->m_ParentFamilies) {
            reach(link.family->m_pFather);
            reach(link.family->m_pMother);
        }
    };
    QList<const CIndividualNode*> everyone;
    graph.ForEachFoundIndividual([&everyone](CIndividualNode& node) { everyone.append(&node); });
    for (const CIndividualNode* node : std::as_const(everyone)) {
        if (node->m_ID <= 0)
            continue;
        // Only those without parents start a descendant tree.
        if (node->m_ParentFamilies.empty()) {
            QSet<const CIndividualNode*> seen = ReachedFrom(node, children);
            if (int(seen.size()) > keys.descendants) {
                keys.descendants = int(seen.size());
                keys.descendantRoot = node->m_ID;
                descendantTree = std::move(seen);
            }
        }
        QSet<const CIndividualNode*> seen = ReachedFrom(node, parents);
        if (int(seen.size()) > keys.ancestors) {
            keys.ancestors = int(seen.size());
            keys.ancestorKey = node->m_ID;
            ancestry = std::move(seen);
        }
    }
    keys.people = doc.GetDatabase()->Query(QStringLiteral("SELECT COUNT(*) FROM [Individuals]")).value(0).value(0).toInt();
    keys.descendantNames = WriteDistinctNames(doc, IdsOf(descendantTree), NamesPath(cache, kDescendantNames));
    keys.ancestorNames = WriteDistinctNames(doc, IdsOf(ancestry), NamesPath(cache, kAncestorNames));
    // The family sheet of the root: he, his partners and their children.
    QList<int> family{keys.descendantRoot};
    if (const CIndividualNode* root = graph.FindIndividual(keys.descendantRoot))
        for (const CFamilyNode* spouseFamily : root->m_SpouseFamilies) {
            for (const CIndividualNode* partner : {spouseFamily->m_pFather, spouseFamily->m_pMother})
                if (partner && partner->m_ID > 0)
                    family.append(partner->m_ID);
            for (const CIndividualNode* child : spouseFamily->m_Children)
                if (child->m_ID > 0)
                    family.append(child->m_ID);
        }
    keys.familyNames = WriteDistinctNames(doc, family, NamesPath(cache, kFamilyNames));
    keys.places = doc.GetDatabase()->Query(QStringLiteral("SELECT COUNT(*) FROM [Places]")).value(0).value(0).toInt();
}

int Import(const QString& gedcom, const QString& cache)
{
    QDir().mkpath(cache);
    const QString database = DatabasePath(cache);
    QFile::remove(database);
    OutputKeys keys;
    {
        CTamrixDoc doc;
        doc.SetTemplateFile(QDir(cache).filePath(QStringLiteral("none.tdz")));
        CGEDCOMImportOptionsDoc import;
        import.m_bNewDatabase = 1;
        import.m_bTargetRemovedOnFailure = true;
        if (!doc.OnNewDocument(database) || import.OpenSource(gedcom) != GedcomOpenResult::Analysed
            || !import.GetGEDCOMDoc()->ImportGEDCOM(import, doc, false)) {
            std::fprintf(stderr, "the import failed\n");
            return 1;
        }
        FindKeyPeople(doc, cache, keys);
        doc.OnCloseDocument();
    }
    if (!WriteKeys(cache, keys)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(KeysPath(cache)));
        return 1;
    }
    std::printf("%d people, %d places; largest descendant tree: %d people from %d; most ancestors: %d people of %d\n",
        keys.people, keys.places, keys.descendants, keys.descendantRoot, keys.ancestors, keys.ancestorKey);
    return 0;
}

// --- One run -------------------------------------------------------------------------

// What a run made: the count checked and how much it must at least be.
struct RunCount {
    qint64 count = 0;
    qint64 expected = 0;
    QString what;
};

// The program's start-up as far as the output needs it, in the order the
// application makes it before its first window: the string files, the
// language resources, the one RTF converter, the citation formatting and the
// footnote builder, the preferences from the profile, the output language
// and the calendar names.
// The progress window of a run without a screen: like the program's own
// window it shows the state it is given and keeps none (the headless
// default keeps every state for tests to read).
class SilentProgressView : public ProgressView
{
public:
    void ShowWindow(CProgressWnd&, const ProgressState&) override {}
    void UpdateWindow(CProgressWnd&, const ProgressState&, bool) override {}
    void CloseWindow(CProgressWnd&) override {}
};

struct ProgramStartup {
    CRtfConverter converter;
    COptionsDoc options;

    ProgramStartup()
    {
        AppServices::progress().SetView(std::make_unique<SilentProgressView>());
        InstallFontFaces();
        QGuiApplication::setOrganizationName(QString::fromLatin1(Profile::kOrganization));
        QGuiApplication::setApplicationName(QString::fromLatin1(Profile::kApplication));
        InstallStringLoader();
        InstallLanguageResources();
        AppServices::setRtfConverter(&converter);
        InstallCitationFormatting();
        InstallFootnoteBuilder();
        options.LoadFromProfile();
        SetOptionsDoc(&options);
        AppServices::setOptions(&options);
        if (!LoadOutputLanguageFile(QStringLiteral("ENU")))
            qFatal("no output language");
        InitCalendarNameCache(true);
    }
    ~ProgramStartup()
    {
        AppServices::setOptions(nullptr);
        SetOptionsDoc(nullptr);
        AppServices::setRtfConverter(nullptr);
    }
};

bool RunChart(const QString& job, CTamrixDoc& doc, const OutputKeys& keys, const QString& out, RunCount& count)
{
    const bool descendant = job == QLatin1String("descendant-chart");
    const bool fan = job == QLatin1String("fan-chart");
    const int kind = descendant ? CChartOptionsDoc::kDescendant : CChartOptionsDoc::kAncestor;
    CChartOptionsDoc options;
    options.SetDefaults(kind);
    options.m_pDatabaseDoc = &doc;
    ResetLineageForChartKind(options.GetLineage(), kind);
    options.GetLineage().m_Members = {descendant ? keys.descendantRoot : keys.ancestorKey};
    if (!descendant)
        options.GetLineage().m_AncestorMode = 0; // every generation
    if (fan) {
        options.Value(15) = options.Value(16) = 1;
        options.Value(24) = 1;
        options.GetLineage().m_UpwardMode = 1;
        options.GetLineage().m_DownwardMode = 1;
    }
    CGenChartDoc chart(&doc, &options);
    if (!chart.Generate())
        return false;
    count = {chart.m_nIndividualsShown, descendant ? keys.descendants : keys.ancestors, QStringLiteral("boxes")};
    return WriteChartPdf(chart, QDir(out).filePath(QStringLiteral("chart.pdf")));
}

// Every record of the table, the members of a whole-file report.
QList<int> EveryId(CTamrixDoc& doc, const QString& table)
{
    QList<int> ids;
    for (const QVariantList& row : doc.GetDatabase()->Query(QStringLiteral("SELECT [ID] FROM [%1] ORDER BY [ID]").arg(table)))
        ids.append(row.value(0).toInt());
    return ids;
}

// The text of an RTF report as the program's reader extracts it.
QString ReportPlainText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return CRtfPlainTextReader::ToPlainText(QString::fromLatin1(file.readAll()));
}

// How many of the names listed in the file the text prints.
qint64 CountNamesPrinted(const QString& text, const QString& namesPath)
{
    QFile file(namesPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 printed = 0;
    for (const QString& name : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
        if (text.contains(name))
            ++printed;
    return printed;
}

struct ReportJob {
    int type;
    enum Subject { kDescendantRoot, kAncestorKey, kEveryone } subject;
    bool web = false;
    // A sheet for the subject's family and for each family of the
    // descendants, all generations (the recursive family sheets).
    bool descendantFamilies = false;
};

const std::map<QString, ReportJob>& ReportJobs()
{
    static const std::map<QString, ReportJob> jobs{
        {QStringLiteral("descendant-report"), {ReportType::kDescendant, ReportJob::kDescendantRoot}},
        {QStringLiteral("register-report"), {ReportType::kOutline, ReportJob::kDescendantRoot}},
        {QStringLiteral("family-sheet"), {ReportType::kFamily, ReportJob::kDescendantRoot}},
        {QStringLiteral("recursive-sheets"), {ReportType::kFamily, ReportJob::kDescendantRoot, false, true}},
        {QStringLiteral("ancestral-report"), {ReportType::kAncestor, ReportJob::kAncestorKey}},
        {QStringLiteral("calendar"), {ReportType::kCalendar, ReportJob::kEveryone}},
        {QStringLiteral("place-report"), {ReportType::kPlacesList, ReportJob::kEveryone}},
        {QStringLiteral("all-person-report"), {ReportType::kIndividual, ReportJob::kEveryone}},
        {QStringLiteral("web-site"), {ReportType::kIndividual, ReportJob::kEveryone, true}},
        {QStringLiteral("list-report"), {ReportType::kIndividualsList, ReportJob::kEveryone}},
    };
    return jobs;
}

bool RunReport(const QString& job, CTamrixDoc& doc, const QString& cache, const OutputKeys& keys, const QString& out,
    RunCount& count)
{
    const ReportJob& kind = ReportJobs().at(job);
    auto options = std::make_unique<CRepOptionsDoc>();
    options->SetDefaults(kind.type);
    options->m_pDatabaseDoc = &doc;
    QList<int>& members = options->GetLineage().m_Members;
    switch (kind.subject) {
    case ReportJob::kDescendantRoot: members = {keys.descendantRoot}; break;
    case ReportJob::kAncestorKey: members = {keys.ancestorKey}; break;
    case ReportJob::kEveryone:
        members = EveryId(doc, kind.type == ReportType::kPlacesList ? QStringLiteral("Places") : QStringLiteral("Individuals"));
        break;
    }
    if (kind.type == ReportType::kCalendar)
        options->m_CalendarYear = 1900;
    if (kind.type == ReportType::kIndividual) {
        options->m_Sections.clear();
        options->m_NewPagePerPerson = 1;
        options->m_TitleText = QStringLiteral("Everyone");
    }
    options->m_WebOutput = kind.web ? 1 : 0;
    if (kind.descendantFamilies) {
        // The report window's "descendants" families of each key person,
        // of every generation.
        options->m_FamilyIndividualMode = 2;
        options->m_GenerationsMode = 0;
        options->m_FamilyChoice = 3;
    }
    // As the report window's Run does: the sections for the people chosen,
    // then the report.
    KeyPersonSections::PrepareSections(*options, doc, false);
    const qint64 sections = options->m_Sections.size();
    CGenRepDoc report;
    report.SetDatabaseDoc(&doc);
    // Saved straight to the file, as the report window's Run does when rich
    // text goes to the outside viewer (the programs preference): there the
    // report is generated to the viewer's file with GenerateToFile, its
    // pages written as they are laid out when no section gathers from the
    // whole report (rich text's endnotes section, last, does not). These
    // options have no index, so the reports of people are timed on that
    // path; the program's defaults take it for the individual report, while
    // its descendant and ancestor reports have an index unless it is turned
    // off. Web pages are made whole and saved, as Run's web window saves
    // them.
    const QString file = QDir(out).filePath(kind.web ? QStringLiteral("everyone.htm") : QStringLiteral("report.rtf"));
    if (report.GenerateToFile(std::move(options), file, nullptr) != 1)
        return false;
    const qint64 pages = report.LaidOutPageCount();
    switch (kind.type) {
    case ReportType::kIndividual:
        if (kind.web)
            count = {QDir(out).entryList({QStringLiteral("*.htm")}, QDir::Files).size(), keys.people,
                QStringLiteral("pages")};
        else
            count = {sections, keys.people, QStringLiteral("entries")};
        break;
    case ReportType::kCalendar: count = {pages, 12, QStringLiteral("pages")}; break;
    case ReportType::kPlacesList:
        count = {ReportPlainText(file).count(u'\n'), keys.places, QStringLiteral("lines")};
        break;
    case ReportType::kIndividualsList:
        count = {ReportPlainText(file).count(u'\n'), keys.people, QStringLiteral("lines")};
        break;
    case ReportType::kFamily:
        if (kind.descendantFamilies)
            count = {CountNamesPrinted(ReportPlainText(file), NamesPath(cache, kDescendantNames)),
                keys.descendantNames, QStringLiteral("names printed")};
        else
            count = {CountNamesPrinted(ReportPlainText(file), NamesPath(cache, kFamilyNames)), keys.familyNames,
                QStringLiteral("names printed")};
        break;
    default: {
        const bool ancestry = kind.subject == ReportJob::kAncestorKey;
        count = {CountNamesPrinted(ReportPlainText(file), NamesPath(cache, ancestry ? kAncestorNames : kDescendantNames)),
            ancestry ? keys.ancestorNames : keys.descendantNames, QStringLiteral("names printed")};
        break;
    }
    }
    std::fprintf(stderr, "%lld pages, %lld sections\n", pages, sections);
    return true;
}

int RunJob(const QString& job, const QString& cache, const QString& out)
{
    ProgramStartup startup;
    OutputKeys keys;
    if (!ReadKeys(cache, keys)) {
        std::fprintf(stderr, "no keys in %s: run import first\n", qPrintable(cache));
        return 1;
    }
    QDir().mkpath(out);
    CTamrixDoc doc;
    if (!doc.OnOpenDocument(DatabasePath(cache))) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(DatabasePath(cache)));
        return 1;
    }
    AppServices::setActiveDatabase(&doc);
    RunCount count;
    bool done = false;
    if (job.endsWith(QLatin1String("-chart")))
        done = RunChart(job, doc, keys, out, count);
    else if (ReportJobs().count(job))
        done = RunReport(job, doc, cache, keys, out, count);
    else
        std::fprintf(stderr, "no job %s\n", qPrintable(job));
    AppServices::setActiveDatabase(nullptr);
    doc.OnCloseDocument();
    std::printf("count %lld %lld %s\n", count.count, count.expected, qPrintable(count.what));
    return done ? 0 : 1;
}

// --- The measured runs -----------------------------------------------------------

const QStringList& AllJobs()
{
    static const QStringList jobs{QStringLiteral("descendant-chart"), QStringLiteral("ancestor-chart"),
        QStringLiteral("fan-chart"), QStringLiteral("descendant-report"), QStringLiteral("register-report"),
        QStringLiteral("family-sheet"), QStringLiteral("recursive-sheets"), QStringLiteral("ancestral-report"),
        QStringLiteral("calendar"), QStringLiteral("place-report"), QStringLiteral("all-person-report"),
        QStringLiteral("web-site"), QStringLiteral("list-report")};
    return jobs;
}

QString LoadNow()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 0);
}

struct ProcessResult {
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0; // user and system, all threads
    double peakMb = 0;
    QString count;
    bool killed = false; // ended by the kill asked for
};

// One child: started, waited for with its resource use (its own peak
// memory, not the parent's), its output count read from its standard output.
ProcessResult RunChild(const QString& program, const QString& job, const QString& cache, const QString& out,
                       bool fresh = true, const std::function<bool()>& killWhen = {})
{
    if (fresh)
        QDir(out).removeRecursively();
    const QString countFile = QDir(cache).filePath(QStringLiteral("count.txt"));
    QFile::remove(countFile);
    ProcessResult result;
    QElapsedTimer clock;
    clock.start();
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray programBytes = program.toLocal8Bit(), jobBytes = job.toLocal8Bit(),
                         cacheBytes = cache.toLocal8Bit(), outBytes = out.toLocal8Bit(),
                         countBytes = countFile.toLocal8Bit();
        if (!freopen(countBytes.constData(), "w", stdout))
            _exit(127);
        execl(programBytes.constData(), programBytes.constData(), "run", jobBytes.constData(), cacheBytes.constData(),
            outBytes.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        return result;
    int status = 0;
    rusage usage{};
    pid_t ended = 0;
    // A child to be killed is watched until the moment comes (or it ends).
    while (killWhen && (ended = wait4(pid, &status, WNOHANG, &usage)) == 0) {
        if (killWhen()) {
            kill(pid, SIGKILL);
            break;
        }
        usleep(20000);
    }
    if (ended != pid && wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    result.seconds = clock.nsecsElapsed() / 1e9;
    result.peakMb = usage.ru_maxrss / 1024.0;
    result.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
                        + usage.ru_stime.tv_usec / 1e6;
    QFile counted(countFile);
    if (counted.open(QIODevice::ReadOnly)) {
        const QStringList words = QString::fromLatin1(counted.readAll()).trimmed().split(u' ');
        if (words.size() >= 4 && words[0] == QLatin1String("count")) {
            const qint64 made = words[1].toLongLong(), expected = words[2].toLongLong();
            result.count = QStringLiteral("%1/%2 %3").arg(made).arg(expected).arg(words.mid(3).join(u' '));
            result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && made >= expected && made > 0;
        }
    }
    return result;
}

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

int Bench(const QStringList& programs, const QString& cache, QStringList jobs, int runs)
{
    if (jobs.isEmpty())
        jobs = AllJobs();
    OutputKeys keys;
    if (!ReadKeys(cache, keys)) {
        std::fprintf(stderr, "no keys in %s: run import first\n", qPrintable(cache));
        return 1;
    }
    // The children read a profile of their own, made fresh, never the user's.
    const QString profile = QDir(cache).filePath(QStringLiteral("profile"));
    QDir(profile).removeRecursively();
    QDir().mkpath(profile);
    qputenv("XDG_CONFIG_HOME", profile.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::printf("%d people; median of %d whole processes\n", keys.people, runs);
    std::printf("%-22s %9s %9s %9s %9s  %-11s %s\n", "job", "median s", "min s", "cpu s", "peak MB", "load", "output");
    bool allOk = true;
    for (const QString& job : std::as_const(jobs)) {
        // Per program: its runs' times and what its last run made.
        struct Runs {
            QList<double> times, cpu, peaks;
            QString count;
            bool ok = true;
        };
        std::vector<Runs> measured(size_t(programs.size()));
        QString load = LoadNow();
        for (int run = 0; run < runs; ++run) {
            bool failed = false;
            for (qsizetype p = 0; p < programs.size(); ++p) {
                Runs& of = measured[size_t(p)];
                const ProcessResult result =
                    RunChild(programs[p], job, cache, QDir(cache).filePath(QStringLiteral("out")));
                of.ok = of.ok && result.ok;
                of.count = result.count;
                if (!result.ok) {
                    failed = true;
                    continue;
                }
                of.times.append(result.seconds);
                of.cpu.append(result.cpuSeconds);
                of.peaks.append(result.peakMb);
            }
            if (failed)
                break;
        }
        load += QStringLiteral("-") + LoadNow();
        for (qsizetype p = 0; p < programs.size(); ++p) {
            const Runs& of = measured[size_t(p)];
            allOk = allOk && of.ok;
            const QString name = programs.size() == 1 ? job : job + (p == 0 ? QStringLiteral(" new") : QStringLiteral(" prev"));
            std::printf("%-22s %9.3f %9.3f %9.3f %9.0f  %-11s %s%s\n", qPrintable(name), Median(of.times),
                of.times.isEmpty() ? 0.0 : *std::min_element(of.times.begin(), of.times.end()), Median(of.cpu),
                Median(of.peaks), qPrintable(load), qPrintable(of.count), of.ok ? "" : "  FAILED");
        }
        std::fflush(stdout);
    }
    return allOk ? 0 : 1;
}

// --- A site written over an earlier one -------------------------------------------

// Every file under a folder (relative path) with the digest of its bytes.
std::map<QString, QByteArray> FolderDigests(const QString& folder)
{
    std::map<QString, QByteArray> digests;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            digests[QDir(folder).relativeFilePath(path)] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
    }
    return digests;
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int Replace(const QString& program, const QString& cache, const QString& folder)
{
    const QString profile = QDir(cache).filePath(QStringLiteral("profile"));
    QDir(profile).removeRecursively();
    QDir().mkpath(profile);
    qputenv("XDG_CONFIG_HOME", profile.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString job = QStringLiteral("web-site");

    // The earlier site: a whole run, each page then marked as earlier.
    const ProcessResult earlierRun = RunChild(program, job, cache, folder);
    if (!earlierRun.ok) {
        std::printf("the earlier site could not be written (%s)\n", qPrintable(earlierRun.count));
        return 1;
    }
    const QStringList earlierPages = QDir(folder).entryList({QStringLiteral("*.htm")}, QDir::Files);
    for (const QString& page : earlierPages) {
        QFile file(QDir(folder).filePath(page));
        if (file.open(QIODevice::Append))
            file.write("\n<!-- earlier site -->\n");
    }
    // The user's own files beside it.
    const std::map<QString, QByteArray> own{{QStringLiteral("notes.txt"), "the user's own notes\n"},
        {QStringLiteral("family.htm"), "<html><body>the user's own page</body></html>\n"},
        {QStringLiteral("photos/portrait.jpg"), QByteArray(4096, '\x5a')}};
    for (const auto& [name, bytes] : own)
        WriteBytes(QDir(folder).filePath(name), bytes);
    std::map<QString, QByteArray> before = FolderDigests(folder);
    std::printf("earlier site: %lld pages in %.1f s; %zu files in the folder with the user's own\n",
                qint64(earlierPages.size()), earlierRun.seconds, before.size());

    // Runs killed at points from the making of the pages into their
    // writing: every earlier file as it was each time. What a killed run
    // left beside the site (new pages under names of their own) is counted
    // and cleared, so that what the whole run leaves is its own.
    bool killOk = true;
    QElapsedTimer sinceStart;
    struct KillPoint {
        const char* when;
        std::function<bool()> now;
    };
    const QString newMark = QStringLiteral(".new");
    const KillPoint points[] = {
        {"while the pages are made", [&] { return sinceStart.elapsed() > qint64(earlierRun.seconds * 500); }},
        {"once new pages stand beside the earlier ones", [&] {
             for (const QString& name : QDir(folder).entryList(QDir::Files))
                 if (name.contains(newMark))
                     return true;
             return false;
         }}};
    for (const KillPoint& point : points) {
        sinceStart.start();
        const ProcessResult killed = RunChild(program, job, cache, folder, false, point.now);
        const double at = sinceStart.elapsed() / 1000.0;
        const std::map<QString, QByteArray> afterKill = FolderDigests(folder);
        int changed = 0, missing = 0, added = 0;
        for (const auto& [name, digest] : before) {
            const auto found = afterKill.find(name);
            if (found == afterKill.end())
                ++missing;
            else if (found->second != digest)
                ++changed;
        }
        for (const auto& [name, digest] : afterKill) {
            if (!before.count(name)) {
                ++added;
                QFile::remove(QDir(folder).filePath(name));
            }
        }
        const bool whole = killed.killed && changed == 0 && missing == 0;
        killOk = killOk && whole;
        std::printf("run killed %s (%.1f s%s): %d earlier files changed, %d missing, %d new files left beside%s\n",
                    point.when, at, killed.killed ? "" : ", it ended before the kill", changed, missing, added,
                    whole ? "" : "  FAILED");
        if (!killed.killed) {
            // The site it wrote whole is the earlier one again.
            for (const QString& page : QDir(folder).entryList({QStringLiteral("*.htm")}, QDir::Files)) {
                QFile file(QDir(folder).filePath(page));
                if (!own.count(page) && file.open(QIODevice::Append))
                    file.write("\n<!-- earlier site -->\n");
            }
            before = FolderDigests(folder);
        }
    }

    // The whole run, timed.
    const QString load = LoadNow();
    const ProcessResult run = RunChild(program, job, cache, folder, false);
    const std::map<QString, QByteArray> after = FolderDigests(folder);
    int ownKept = 0;
    for (const auto& [name, bytes] : own) {
        const auto found = after.find(name);
        if (found != after.end() && found->second == QCryptographicHash::hash(bytes, QCryptographicHash::Sha1))
            ++ownKept;
    }
    int pages = 0, stillEarlier = 0, links = 0, unresolved = 0;
    static const QRegularExpression link(QStringLiteral(R"((?:href|src)="([^"#:]+)(?:#[^"]*)?")"));
    for (const QString& page : QDir(folder).entryList({QStringLiteral("*.htm")}, QDir::Files)) {
        if (own.count(page))
            continue;
        QFile file(QDir(folder).filePath(page));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString html = QString::fromUtf8(file.readAll());
        ++pages;
        if (html.contains(QStringLiteral("<!-- earlier site -->")))
            ++stillEarlier;
        for (auto match = link.globalMatch(html); match.hasNext();) {
            const QString target = match.next().captured(1);
            if (target.isEmpty())
                continue;
            ++links;
            if (!QFileInfo::exists(QDir(folder).filePath(target)))
                ++unresolved;
        }
    }
    const bool ok = run.ok && killOk && ownKept == int(own.size()) && stillEarlier == 0 && unresolved == 0;
    std::printf("whole run: %.1f s wall, %.1f s cpu, %.0f MB peak, load %s-%s; %s\n", run.seconds, run.cpuSeconds,
                run.peakMb, qPrintable(load), qPrintable(LoadNow()), qPrintable(run.count));
    std::printf("  %d pages, %d still the earlier ones; %d of %zu own files untouched; %d links, %d unresolved%s\n",
                pages, stillEarlier, ownKept, own.size(), links, unresolved, ok ? "" : "  FAILED");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // As the program's main does, before anything fills the heap.
    HeapReserve::ReserveHeap();
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (command == QLatin1String("bench") && argc >= 3) {
        QStringList jobs;
        int runs = 5;
        QStringList programs{QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()};
        for (int i = 3; i < argc; ++i) {
            const QString word = QString::fromLocal8Bit(argv[i]);
            if (word == QLatin1String("--runs") && i + 1 < argc) {
                runs = std::max(1, atoi(argv[++i]));
            } else if (word == QLatin1String("--against") && i + 1 < argc) {
                const QFileInfo other(QString::fromLocal8Bit(argv[++i]));
                if (!other.isExecutable()) {
                    std::fprintf(stderr, "cannot run %s\n", qPrintable(other.filePath()));
                    return 2;
                }
                programs.append(other.absoluteFilePath());
            } else {
                jobs.append(word);
            }
        }
        return Bench(programs, QDir(QString::fromLocal8Bit(argv[2])).absolutePath(), jobs, runs);
    }
    if (command == QLatin1String("replace") && argc == 4)
        return Replace(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                       QDir(QString::fromLocal8Bit(argv[2])).absolutePath(),
                       QDir(QString::fromLocal8Bit(argv[3])).absolutePath());
    // The pages and charts measure their text with the fonts of a GUI
    // application, as the program does.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (command == QLatin1String("import") && args.size() == 4) {
        ProgramStartup startup;
        return Import(args[2], args[3]);
    }
    if (command == QLatin1String("run") && args.size() == 5)
        return RunJob(args[2], args[3], args[4]);
    std::fprintf(stderr,
        "usage: %s import <file.ged> <cache> | bench <cache> [job...] [--runs N] [--against <program>] | run <job> <cache> "
        "<out> | replace <cache> <site folder>\n", argv[0]);
    return 2;
}

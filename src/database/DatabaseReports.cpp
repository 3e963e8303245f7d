#include "database/DatabaseReports.h"

#include "database/FieldCodeCheck.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ChildtoFamSet.h"
#include "model/CitationsSet.h"
#include "model/EventsSet.h"
#include "model/MediaSet.h"
#include "model/NotesSet.h"
#include "model/ProjectSet.h"
#include "model/ReferenceCatalogue.h"
#include "platform/AppServices.h"
#include "platform/FormatText.h"
#include "platform/ProgramLog.h"
#include "platform/ProgressWnd.h"
#include "platform/WaitCursor.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kStrStructureTitle = 2534;
constexpr int kStrTables = 47642;
constexpr int kStrFields = 41729;
constexpr int kStrIndexes = 2681;
constexpr int kStrQueries = 2682;
constexpr int kStrStructureEnd = 2683;
constexpr int kStrDatabase = 2374;
constexpr int kStrVerifyTitle = 2267;
constexpr int kStrVerifying = 2268;
constexpr int kStrCancelled = 2283;
constexpr int kStrProblems = 2284;
constexpr int kStrAncestorLoop = 2928;
constexpr int kStrLoops = 2282;
constexpr int kStrCheckFieldsTitle = 41861;
constexpr int kStrCheckingFieldCodes = 2703;
constexpr int kStrFieldCodeProblems = 2704;
constexpr int kStrNotesSection = 2702;
constexpr int kStrEventsSection = 2279;
constexpr int kStrMediaSection = 2701;
constexpr int kStrObjectivesSection = 2277;
constexpr int kStrCitationsSection = 2924;

// Text for the log, cut into its lines as they complete.
QString& PendingLogText()
{
    static QString pending;
    return pending;
}

void LogText(const QString& text)
{
    QString& pending = PendingLogText();
    pending += text;
    qsizetype end;
    while ((end = pending.indexOf(QLatin1Char('\n'))) >= 0) {
        WriteLogLine(pending.left(end));
        pending.remove(0, end + 1);
    }
}

void CloseLog()
{
    QString& pending = PendingLogText();
    if (!pending.isEmpty())
        WriteLogLine(pending);
    pending.clear();
    OpenLogFile(QString(), QString());
}

bool OpenLog(const QString& name, const QString& heading)
{
    PendingLogText().clear();
    return OpenLogFile(name, heading);
}

// The desktop's viewer for text files; nothing without a desktop.
void OpenInTextViewer(const QString& path)
{
    const QString platform = QGuiApplication::platformName();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || platform == QLatin1String("offscreen")
        || platform == QLatin1String("minimal"))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void WriteTable(DbDatabase& db, const QString& table)
{
    const QList<DbFieldInfo> fields = db.GetFields(table);
    LogText(FormatText(QStringLiteral("\n\f%-25s\n\n\t%s: %d\n\n"), table, ResString(kStrFields, kResUpper),
        int(fields.size())));
    for (const DbFieldInfo& f : fields) {
        QString line = FormatText(QStringLiteral("\t%-25s\t%s"), f.name, FieldTypeWord(int(f.type), f.autoIncrement));
        if (f.size > 0)
            line += FormatText(QStringLiteral("%3d"), f.size);
        LogText(line + QLatin1Char('\n'));
    }
    const QList<DbIndexInfo> indexes = db.GetIndexes(table);
    LogText(FormatText(QStringLiteral("\n\t%s: %d\n"), ResString(kStrIndexes, kResUpper), int(indexes.size())));
    if (!indexes.isEmpty())
        LogText(QStringLiteral("\n"));
    auto writeIndex = [](const DbIndexInfo& index, const QString& name) {
        LogText(FormatText(QStringLiteral("\t%-20s: "), name) + index.fields.join(QStringLiteral(", "))
            + QLatin1Char('\n'));
    };
    for (const DbIndexInfo& index : indexes) {
        if (index.primary)
            writeIndex(index, index.name + QLatin1Char('*'));
    }
    for (const DbIndexInfo& index : indexes) {
        if (!index.primary)
            writeIndex(index, index.name);
    }
    for (const DbFieldInfo& f : fields) {
        if (f.name == QLatin1String("Researcher") || f.name == QLatin1String("Change Date"))
            continue;
        LogText(FormatText(QStringLiteral("\n%s\n\nThe %s field \n"), f.name, f.name));
    }
}

// One table of the field-code report: its rows in the order of an index, and
// the texts of the current row with their owner codes.
struct FieldCodeSection {
    std::unique_ptr<CIDNameSet> rows;
    const char* index;
    int message;
    std::function<QList<std::pair<const char*, QString>>()> texts;
    long count = 0;
};

std::vector<FieldCodeSection> FieldCodeSections(DbDatabase* db)
{
    std::vector<FieldCodeSection> sections;
    auto notes = std::make_unique<CNotesSet>(db);
    auto* n = notes.get();
    sections.push_back({std::move(notes), "RefKey", kStrNotesSection,
        [n] { return QList<std::pair<const char*, QString>>{{kFieldCodeOwnerNote, n->m_Note}}; }});
    auto events = std::make_unique<CEventsSet>(db);
    auto* e = events.get();
    sections.push_back({std::move(events), "PrimaryKey", kStrEventsSection, [e] {
        return QList<std::pair<const char*, QString>>{
            {kFieldCodeOwnerSentence, e->m_Sentence}, {kFieldCodeOwnerReverse, e->m_Reverse}};
    }});
    auto media = std::make_unique<CMediaSet>(db);
    auto* m = media.get();
    sections.push_back({std::move(media), "PrimaryKey", kStrMediaSection,
        [m] { return QList<std::pair<const char*, QString>>{{kFieldCodeOwnerMedia, m->m_Description}}; }});
    auto objectives = std::make_unique<CProjectSet>(db);
    auto* j = objectives.get();
    sections.push_back({std::move(objectives), "PrimaryKey", kStrObjectivesSection,
        [j] { return QList<std::pair<const char*, QString>>{{kFieldCodeOwnerObjective, j->m_Description}}; }});
    auto citations = std::make_unique<CCitationsSet>(db);
    auto* t = citations.get();
    sections.push_back({std::move(citations), "PrimaryKey", kStrCitationsSection, [t] {
        return QList<std::pair<const char*, QString>>{
            {kFieldCodeOwnerLeadText, t->m_LeadText}, {kFieldCodeOwnerRationale, t->m_Rationale}};
    }});
    return sections;
}

// Checks the texts of every row of a section; false when the user cancelled.
bool CheckSectionFieldCodes(FieldCodeSection& section, CProgressWnd& progress, int& problems)
{
    progress.SetMessage(FormatText(ResString(section.message) + QStringLiteral("..."), int(section.count)));
    progress.ResetCounter();
    CIDNameSet& rows = *section.rows;
    if (section.count == 0)
        return true;
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
        for (const auto& [owner, text] : section.texts())
            problems += CheckFieldCodes(QLatin1String(owner), rows.m_ID, text);
        if (AppServices::pumpMessages() != 0)
            return false;
        progress.StepBoth(1, 1);
    }
    return true;
}

} // namespace

QString FieldTypeWord(int type, bool autoIncrement)
{
    switch (type) {
    case 1: return QStringLiteral("BOOL  ");
    case 2: return QStringLiteral("BYTE  ");
    case 3: return QStringLiteral("SHORT ");
    case 4: return autoIncrement ? QStringLiteral("AUTO  ") : QStringLiteral("LONG  ");
    case 5: return QStringLiteral("CURR  ");
    case 6: return QStringLiteral("SINGLE");
    case 7: return QStringLiteral("DOUBLE");
    case 8: return QStringLiteral("DATE  ");
    case 10: return QStringLiteral("TEXT  ");
    case 11: return QStringLiteral("BINARY");
    case 12: return QStringLiteral("MEMO  ");
    case 15: return QStringLiteral("GUID  ");
    default: return QStringLiteral("??");
    }
}

void WriteWrapped(const QString& text, int width, const QString& prefix)
{
    if (width <= 0)
        return;
    QString rest = text;
    rest.replace(QLatin1String("\r\n\\par "), QLatin1String("\r\n"));
    rest.replace(QLatin1String("\\par "), QLatin1String("\r\n"));
    while (!rest.isEmpty()) {
        const QString head = rest.left(width);
        QString line;
        qsizetype cut;
        const qsizetype breakAt = head.indexOf(QLatin1String("\r\n"));
        if (breakAt >= 0) {
            line = head.left(breakAt);
            cut = breakAt + 2;
        } else if (rest.size() < width) {
            line = rest;
            cut = rest.size();
        } else {
            const qsizetype blank = head.lastIndexOf(QLatin1Char(' '));
            cut = blank >= 0 ? blank + 1 : width;
            line = head.left(cut);
        }
        LogText(prefix + line + QLatin1Char('\n'));
        if (cut >= rest.size())
            break;
        rest.remove(0, cut);
    }
}

bool DataStructure(CTamrixDoc& doc)
{
    DbDatabase* db = doc.GetDatabase();
    return db && DataStructure(*db);
}

bool DataStructure(DbDatabase& database)
{
    CWaitCursor wait;
    DbDatabase* db = &database;
    if (!OpenLog(QStringLiteral("DataStructure"), ResString(kStrStructureTitle)))
        return false;
    try {
        LogText(FormatText(QStringLiteral("\n%s\n\n"), db->GetName()));
        const QStringList tables = db->GetTableNames();
        LogText(FormatText(QStringLiteral("%s: %d\n"), ResString(kStrTables, kResUpper), int(tables.size())));
        for (const QString& table : tables)
            WriteTable(*db, table);
        const QStringList queries = db->GetQueryNames();
        LogText(FormatText(QStringLiteral("\n\n%s: %d\n"), ResString(kStrQueries, kResUpper), int(queries.size())));
        for (const QString& query : queries) {
            LogText(FormatText(QStringLiteral("\n%s\n"), query));
            WriteWrapped(db->GetQuerySql(query), 70, QStringLiteral("\t"));
        }
        LogText(FormatText(QStringLiteral("\n%s\n"), ResString(kStrStructureEnd)));
    } catch (const DbException& e) {
        LogText(e.GetDescription() + QLatin1Char('\n'));
    }
    CloseLog();
    OpenInTextViewer(CurrentLogPath());
    return true;
}

int VerifyLinks()
{
    CTamrixDoc* doc = AppServices::activeDatabase();
    DbDatabase* db = doc ? doc->GetDatabase() : nullptr;
    if (!db)
        return -1;
    CWaitCursor wait;
    if (!OpenLog(QStringLiteral("VerifyLinks"), ResString(kStrVerifyTitle)))
        return -1;
    LogText(FormatText(QStringLiteral("%s: %s\n\n"), ResString(kStrDatabase), db->GetName()));
    CProgressWnd& progress = AppServices::progress();
    progress.Reset();
    progress.SetCaption(ResString(kStrVerifying, kResEllipsis));
    progress.SetRange(2);
    progress.Show();
    int problems = 0;
    bool cancelled = AppServices::pumpMessages() != 0;
    if (!cancelled) {
        for (const DanglingReference& dangling : FindDanglingReferences(*db)) {
            LogText(dangling.Describe() + QLatin1Char('\n'));
            ++problems;
        }
        progress.StepIt(1);
        progress.SetMessage(ResString(kStrLoops, kResEllipsis));
        cancelled = AppServices::pumpMessages() != 0;
    }
    if (!cancelled) {
        CChildtoFamSet links(db);
        links.Open();
        if (const int link = links.CheckAncestorLoops()) {
            ++problems;
            const QVariant child =
                db->QueryValue(QStringLiteral("SELECT [Child Ref] FROM [Child to Family Links] WHERE [ID] = ?"), {link});
            LogText(FormatText(ResString(kStrAncestorLoop), child.toInt()) + QLatin1Char('\n'));
        }
        links.Close();
        progress.StepIt(1);
    }
    progress.Close();
    AppServices::pumpMessages();
    if (cancelled)
        LogText(QStringLiteral("** ") + ResString(kStrCancelled) + QStringLiteral(" **\n\n"));
    LogText(FormatText(QStringLiteral("\n%s: %d\n"), ResString(kStrProblems, kResUpper), problems));
    CloseLog();
    return problems;
}

int CheckFields()
{
    CTamrixDoc* doc = AppServices::activeDatabase();
    DbDatabase* db = doc ? doc->GetDatabase() : nullptr;
    if (!db)
        return -1;
    CWaitCursor wait;
    if (!OpenLog(QStringLiteral("CheckFields"), QStringLiteral("TAMRIX: ") + ResString(kStrCheckFieldsTitle, kResUpper)))
        return -1;
    LogText(FormatText(QStringLiteral("%s: %s\n\n"), ResString(kStrDatabase), db->GetName()));

    std::vector<FieldCodeSection> sections = FieldCodeSections(db);
    long total = 0;
    for (FieldCodeSection& section : sections) {
        section.rows->Open(kDbOpenDefault);
        section.rows->SetIndex(QLatin1String(section.index), true);
        section.count = section.rows->GetRecordCount();
        total += section.count;
    }
    CProgressWnd& progress = AppServices::progress();
    progress.SetCaption(ResString(kStrCheckingFieldCodes, kResEllipsis));
    progress.Reset();
    progress.SetRange(int(total));
    progress.Show();

    int problems = 0;
    bool cancelled = false;
    for (FieldCodeSection& section : sections) {
        if (!CheckSectionFieldCodes(section, progress, problems)) {
            cancelled = true;
            break;
        }
    }
    progress.Close();
    AppServices::pumpMessages();
    for (FieldCodeSection& section : sections)
        section.rows->Close();
    if (cancelled)
        LogText(QStringLiteral("** ") + ResString(kStrCancelled) + QStringLiteral(" **\n\n"));
    LogText(FormatText(QStringLiteral("\n%s: %d\n"), ResString(kStrFieldCodeProblems, kResUpper), problems));
    CloseLog();
    return problems;
}

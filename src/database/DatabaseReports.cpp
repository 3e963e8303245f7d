/*
 * Writes three text reports about the open database to the program log: a listing of its
 * structure, a check of the links between records with optional repair, and a check of the field
 * codes in its texts. Each report opens the log, sends its output through LogText and ends with
 * CloseLog, which writes what is still pending. That pending text is one static buffer, so two
 * reports must not overlap. The link check runs as a LinkCheckRun whose sections each pair a key
 * query with a check of one row, while the field-code check walks recordsets. Both check loops
 * pump messages after each row and stop when that reports a cancel.
 */
#include "database/DatabaseReports.h"

#include "foundation/CountStrings.h"
#include "database/FieldCodeCheck.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ChildtoFamSet.h"
#include "model/CitationsSet.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/FieldCodesLinkSet.h"
#include "model/IndFlagsSet.h"
#include "model/IndividualsSet.h"
#include "model/MediaFlagsSet.h"
#include "model/PlaceChecks.h"
#include "model/PlaceFlagsSet.h"
#include "model/RecordTransaction.h"
#include "model/SpousetoFamSet.h"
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

#include <QSet>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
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
// The section strings are formatted with the number of rows as their one argument to make the
// progress message. The first five serve both the links check and the field-code check, so a
// change of wording shows in both.
constexpr int kStrNotesSection = 2702;
constexpr int kStrEventsSection = 2279;
constexpr int kStrMediaSection = 2701;
constexpr int kStrObjectivesSection = 2277;
constexpr int kStrCitationsSection = 2924;
constexpr int kStrIndividualsSection = 2270;
constexpr int kStrIndividualFlagsSection = 2272;
constexpr int kStrPlacesSection = 2273;
constexpr int kStrPlaceNamesSection = 2274;
constexpr int kStrPlaceFlagsSection = 2275;
constexpr int kStrMediaFlagsSection = 2276;
constexpr int kStrFamiliesSection = 2278;
constexpr int kStrSpouseLinksSection = 2280;
constexpr int kStrChildLinksSection = 2281;

// Text for the log, cut into its lines as they complete.
QString& PendingLogText()
{
    // Static, so a line begun in one LogText call can be finished by a later one. OpenLog and
    // CloseLog both clear it, which keeps the tail of one report out of the next.
    static QString pending;
    return pending;
}

// Adds text to the pending buffer and writes out each line that is now complete. With "ab"
// pending, the text "c\nd" writes the line "abc" and leaves "d" waiting for its newline.
void LogText(const QString& text)
{
    QString& pending = PendingLogText();
    pending += text;
    qsizetype end;
    while ((end = pending.indexOf(QLatin1Char('\n'))) >= 0) {
        WriteLogLine(pending.left(end));
        // Removes the newline along with the line, since WriteLogLine is given the text without
        // it; leaving it would make the loop find the same newline forever.
        pending.remove(0, end + 1);
    }
}

// Ends a report. Text after the last newline is still held back by LogText, so it is written here
// as a line of its own before the buffer is emptied; without this the end of a report could be
// lost.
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
    // Cleared before the log opens, so that leftovers of a report that did not reach CloseLog do
    // not appear at the head of this one.
    PendingLogText().clear();
    return OpenLogFile(name, heading);
}

// The desktop's viewer for text files; nothing without a desktop.
void OpenInTextViewer(const QString& path)
{
    const QString platform = QGuiApplication::platformName();
    // The cast fails both when there is no application object and when it is a console
    // QCoreApplication. The two named platforms are Qt plugins that draw to no screen, so a viewer
    // started there would serve nobody.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || platform == QLatin1String("offscreen")
        || platform == QLatin1String("minimal"))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Writes the section of one table: its fields with type and size, its indexes with the primary
// ones first, then a heading for each field except two. Database errors are not caught here; they
// end the listing in DataStructure.
void WriteTable(DbDatabase& db, const QString& table)
{
    const QList<DbFieldInfo> fields = db.GetFields(table);
    LogText(FormatText(QStringLiteral("\n\f%-25s\n\n\t%s: %d\n\n"), table, ResString(kStrFields, kResUpper),
        int(fields.size())));
    for (const DbFieldInfo& f : fields) {
        QString line = FormatText(QStringLiteral("\t%-25s\t%s"), f.name, FieldTypeWord(int(f.type), f.autoIncrement));
        // Only a positive size is printed. The type word is normally padded to six characters, so
        // the sizes line up: a text field of size 50 gives "TEXT  " followed by " 50".
        if (f.size > 0)
            line += FormatText(QStringLiteral("%3d"), f.size);
        LogText(line + QLatin1Char('\n'));
    }
    const QList<DbIndexInfo> indexes = db.GetIndexes(table);
    LogText(FormatText(QStringLiteral("\n\t%s: %d\n"), ResString(kStrIndexes, kResUpper), int(indexes.size())));
    if (!indexes.isEmpty())
        LogText(QStringLiteral("\n"));
    // The field list is appended after formatting rather than passed through the format. The name
    // is padded to 20 characters, including the asterisk that marks a primary index.
    auto writeIndex = [](const DbIndexInfo& index, const QString& name) {
        LogText(FormatText(QStringLiteral("\t%-20s: "), name) + index.fields.join(QStringLiteral(", "))
            + QLatin1Char('\n'));
    };
    // Two passes over the same list put the primary index at the top without sorting, and the
    // other indexes keep the order in which the database gave them.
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
    // Owns the recordset that the texts callback reads through a raw pointer, so the two must stay
    // together. Moving the section moves only the pointer, not the recordset, and the callback
    // remains valid.
    std::unique_ptr<CIDNameSet> rows;
    const char* index;
    int message;
    // Reads the bound members of the recordset at the moment of the call, so it must be called
    // again after each move to another row.
    std::function<QList<std::pair<const char*, QString>>()> texts;
    // Filled in by CheckFields once the recordset is open. It feeds the progress range and
    // message, and a value of 0 makes the section be skipped.
    long count = 0;
};

// Builds the sections of the field-code check without opening their recordsets; CheckFields does
// that. Events and citations carry two texts per row, each with its own owner code, and the other
// three carry one.
std::vector<FieldCodeSection> FieldCodeSections(DbDatabase* db)
{
    std::vector<FieldCodeSection> sections;
    auto notes = std::make_unique<CNotesSet>(db);
    // The raw pointer is taken before the unique_ptr is moved into the section, because the
    // moved-from pointer is null. It also keeps the concrete type, which the callback needs to
    // reach m_Note through a section that stores only the base class.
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
    // An empty section is done before any attempt to move to a first row.
    if (section.count == 0)
        return true;
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
        // Adds to the caller's total, which runs on over all sections. A row with two texts is
        // checked once for each, so it can add problems twice under the same ID.
        for (const auto& [owner, text] : section.texts())
            problems += CheckFieldCodes(QLatin1String(owner), rows.m_ID, text);
        // Pumping after each row keeps the window responsive and lets the user cancel. The row
        // just checked is already counted when the check stops.
        if (AppServices::pumpMessages() != 0)
            return false;
        progress.StepBoth(1, 1);
    }
    return true;
}


// ---- The links check ----------------------------------------------------------

// The reference columns that a step of the links check tests itself; the
// sweep of the reference catalogue at the end reports the others, so that no
// reference is counted twice.
bool CheckedByAStep(const RecordReference& reference)
{
    // Must match what the steps really test. A column tested by a step but absent here is counted
    // twice, and a column listed here without such a test is never reported, because the sweep
    // skips it.
    static const QSet<QString> checked = {
        QStringLiteral("Individual Flags.Ind ID"), QStringLiteral("Individual Flags.Flag ID"),
        QStringLiteral("Place Names.Place ID"), QStringLiteral("Place Names.Parent ID"),
        QStringLiteral("Place Names.Full ID"), QStringLiteral("Place Flags.Place ID"),
        QStringLiteral("Place Flags.Flag ID"), QStringLiteral("Media Flags.Media ID"),
        QStringLiteral("Media Flags.Flag ID"), QStringLiteral("Notes.Ref"), QStringLiteral("Families.Father"),
        QStringLiteral("Families.Mother"), QStringLiteral("Events.Primary"), QStringLiteral("Events.Spouse"),
        QStringLiteral("Events.Other"), QStringLiteral("Events.Place"), QStringLiteral("Spouse to Family Links.Spouse Ref"),
        QStringLiteral("Spouse to Family Links.Family Ref"), QStringLiteral("Child to Family Links.Child Ref"),
        QStringLiteral("Child to Family Links.Family Ref"),
    };
    // The key is table and column joined by a dot, for example "Notes.Ref", so the entries need
    // the exact spelling of the catalogue.
    return checked.contains(QLatin1String(reference.table) + QLatin1Char('.') + QLatin1String(reference.column));
}

// One table of the links check: the keys of its rows in the order they are
// walked, and the checks of one row, giving the problems they logged.
struct LinkSection {
    int message;
    // Also used as a subquery inside "SELECT count(*) FROM (...)", so it must be a single SELECT
    // without a closing semicolon. Its columns become the key handed to check, in the same order.
    QString keysSql;
    std::function<int(const QVariantList& key)> check;
};

// One run of the links check over the active database: the recordsets the
// steps work on, the sections in their order, and the problems found. With
// repair each step mends what it found; the caller holds the transaction.
class LinkCheckRun
{
public:
    // Only binds the recordsets to the database; Run opens them. The database is held by reference
    // and must outlive this object.
    LinkCheckRun(DbDatabase& db, bool repair)
        : m_db(db)
        , m_repair(repair)
        , m_individuals(&db)
        , m_individualFlags(&db)
        , m_placeFlags(&db)
        , m_mediaFlags(&db)
        , m_notes(&db)
        , m_families(&db)
        , m_events(&db)
        , m_spouseLinks(&db)
        , m_childLinks(&db)
        , m_fieldCodes(&db)
    {
    }
    ~LinkCheckRun()
    {
        // Run can leave by an exception while some sets are open and others are not, so each is
        // tested before it is closed.
        for (DbRecordset* set : std::initializer_list<DbRecordset*>{&m_individuals, &m_individualFlags, &m_placeFlags,
                 &m_mediaFlags, &m_notes, &m_families, &m_events, &m_spouseLinks, &m_childLinks, &m_fieldCodes}) {
            if (set->IsOpen())
                set->Close();
        }
    }

    // Every section, then the references no step tests, then the ancestor
    // loops. False when the user cancelled.
    bool Run(CProgressWnd& progress)
    {
        for (DbRecordset* set : std::initializer_list<DbRecordset*>{&m_individuals, &m_notes, &m_families, &m_events,
                 &m_spouseLinks, &m_childLinks, &m_fieldCodes})
            set->Open();
        // The flag tables are looked up with Seek on a pair of columns, which needs the current
        // index to be the primary key. The sets opened above are positioned by ID instead.
        for (DbRecordset* set : std::initializer_list<DbRecordset*>{&m_individualFlags, &m_placeFlags, &m_mediaFlags}) {
            set->Open();
            set->SetCurrentIndex(QStringLiteral("PrimaryKey"));
        }
        const std::vector<LinkSection> sections = Sections();
        long total = 0;
        // Counted for all sections before the first one runs, so the progress range is fixed in
        // advance. Sections of 100 and 40 keys give a range of 140; if repairs remove 3 rows not
        // yet listed, only 137 steps follow.
        for (const LinkSection& section : sections)
            total += m_db.QueryValue(QStringLiteral("SELECT count(*) FROM (%1)").arg(section.keysSql)).toInt();
        progress.SetRange(int(total));
        for (const LinkSection& section : sections) {
            if (!RunSection(section, progress))
                return false;
        }
        progress.SetMessage(ResString(kStrVerifying, kResEllipsis));
        if (AppServices::pumpMessages() != 0)
            return false;
        // Runs after the sections so that it sees the tables as their repairs left them. What it
        // finds is logged and counted but not mended here, in a repair run as well.
        for (const DanglingReference& dangling : FindDanglingReferences(m_db)) {
            if (CheckedByAStep(*dangling.reference))
                continue;
            LogText(dangling.Describe() + QLatin1Char('\n'));
            ++m_problems;
        }
        progress.SetMessage(ResString(kStrLoops, kResEllipsis));
        if (AppServices::pumpMessages() != 0)
            return false;
        // The result is the ID of a child link, with 0 meaning no loop, so this adds at most one
        // problem to a run. The log names the child, which is why the link's row is read first.
        if (const int link = m_childLinks.CheckAncestorLoops()) {
            ++m_problems;
            const QVariant child = m_db.QueryValue(
                QStringLiteral("SELECT [Child Ref] FROM [Child to Family Links] WHERE [ID] = ?"), {link});
            LogText(FormatText(ResString(kStrAncestorLoop), child.toInt()) + QLatin1Char('\n'));
        }
        return true;
    }

    int Problems() const { return m_problems; }

private:
    // False when the user cancelled.
    bool RunSection(const LinkSection& section, CProgressWnd& progress)
    {
        // The keys are read when the section starts: the repairs of the
        // sections before it may have removed rows.
        const QList<QVariantList> keys = m_db.Query(section.keysSql);
        progress.SetMessage(FormatText(ResString(section.message) + QStringLiteral("..."), int(keys.size())));
        progress.ResetCounter();
        for (const QVariantList& key : keys) {
            // The check runs before the messages are pumped, so a cancel still leaves the problems
            // of the current row in the total.
            m_problems += section.check(key);
            if (AppServices::pumpMessages() != 0)
                return false;
            progress.StepBoth(1, 1);
        }
        return true;
    }

    // Brings the field-code link rows of one text into line with it.
    int SyncText(const char* kind, int owner, const QString& text)
    {
        // Discrepancies are logged in both modes; the repair flag is added only in a repair run,
        // so a plain check does not ask for changes.
        const int flags = CFieldCodesLinkSet::kLogDiscrepancies | (m_repair ? CFieldCodesLinkSet::kRepair : 0);
        // A negative result counts as no problems. Added as it is, a result of -1 would cancel out
        // a real problem found elsewhere.
        return std::max(m_fieldCodes.SyncLinksForText(QLatin1String(kind), owner, text, flags), 0);
    }
    // A missing row or a null column turns into an empty string, and the text is then synchronised
    // as empty rather than skipped.
    QString Text(const char* sql, int id) const { return m_db.QueryValue(QLatin1String(sql), {id}).toString(); }
    // Writes the lines a step gathered; the problems it reported.
    static int Logged(const QString& lines, int problems)
    {
        LogText(lines);
        return problems;
    }

    // Builds the list of steps in the order they run. The callbacks hold this object and its
    // recordsets, so the list must not outlive the run; Run keeps it as a local.
    std::vector<LinkSection> Sections()
    {
        const bool repair = m_repair;
        // A reference to the database itself, so callbacks that capture it by reference remain
        // valid after this method has returned.
        DbDatabase& db = m_db;
        std::vector<LinkSection> sections;
        sections.push_back({kStrIndividualsSection, QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"),
            [this](const QVariantList& key) {
                QString lines;
                // The keys were read when the section started, and a repair of an earlier row may
                // have removed this one since. A row that is gone is passed over and not counted
                // as a problem, here and in the other steps that look up their row first.
                if (!m_individuals.FindByID(key.value(0).toInt()))
                    return 0;
                const bool problem = m_individuals.CheckPrimaryName(&lines);
                return Logged(lines, problem ? 1 : 0);
            }});
        sections.push_back({kStrIndividualFlagsSection,
            QStringLiteral("SELECT [Ind ID], [Flag ID] FROM [Individual Flags] ORDER BY [Ind ID], [Flag ID]"),
            [this, repair](const QVariantList& key) {
                QString line;
                // The key holds the owner ID and then the flag ID, as the query selects them. That
                // order has to agree with the columns of the primary key index chosen in Run.
                if (!m_individualFlags.Seek(QStringLiteral("="), key))
                    return 0;
                const bool problem = m_individualFlags.CheckIndividualFlag(repair, &line);
                return Logged(line, problem ? 1 : 0);
            }});
        sections.push_back({kStrPlacesSection, QStringLiteral("SELECT [ID] FROM [Places] ORDER BY [ID]"),
            [&db, repair](const QVariantList& key) {
                QString lines;
                const int problems = CheckPlace(db, key.value(0).toInt(), repair, lines);
                return Logged(lines, problems);
            }});
        sections.push_back({kStrPlaceNamesSection, QStringLiteral("SELECT [ID] FROM [Place Names] ORDER BY [ID]"),
            [&db, repair](const QVariantList& key) {
                QString lines;
                const int problems = CheckPlaceName(db, key.value(0).toInt(), repair, lines);
                return Logged(lines, problems);
            }});
        sections.push_back({kStrPlaceFlagsSection,
            QStringLiteral("SELECT [Place ID], [Flag ID] FROM [Place Flags] ORDER BY [Place ID], [Flag ID]"),
            [this, repair](const QVariantList& key) {
                // The link is checked only if the row is found, and the answer is reduced to 0 or
                // 1, so a flag row adds at most one problem.
                return m_placeFlags.Seek(QStringLiteral("="), key) && m_placeFlags.CheckLink(repair) ? 1 : 0;
            }});
        sections.push_back({kStrMediaSection, QStringLiteral("SELECT [ID] FROM [Multimedia] ORDER BY [ID]"),
            [this](const QVariantList& key) {
                const int id = key.value(0).toInt();
                return SyncText(kFieldCodeOwnerMedia, id, Text("SELECT [Description] FROM [Multimedia] WHERE [ID] = ?", id));
            }});
        sections.push_back({kStrMediaFlagsSection,
            QStringLiteral("SELECT [Media ID], [Flag ID] FROM [Media Flags] ORDER BY [Media ID], [Flag ID]"),
            [this, repair](const QVariantList& key) {
                return m_mediaFlags.Seek(QStringLiteral("="), key) && m_mediaFlags.CheckLink(repair) ? 1 : 0;
            }});
        // Sorted by owner type and owner, so the log groups the notes of one record together. Only
        // the ID is selected as the key.
        sections.push_back({kStrNotesSection, QStringLiteral("SELECT [ID] FROM [Notes] ORDER BY [Ref Type], [Ref], [ID]"),
            [this, repair](const QVariantList& key) {
                const int id = key.value(0).toInt();
                if (!m_notes.FindByID(id))
                    return 0;
                int problems = SyncText(kFieldCodeOwnerNote, id, m_notes.m_Note);
                // The sync may have moved the set; the owner test reads the row.
                if (m_notes.FindByID(id))
                    problems += m_notes.CheckOwner(repair);
                return problems;
            }});
        sections.push_back({kStrObjectivesSection, QStringLiteral("SELECT [ID] FROM [Project Objectives] ORDER BY [ID]"),
            [this](const QVariantList& key) {
                const int id = key.value(0).toInt();
                return SyncText(kFieldCodeOwnerObjective, id,
                    Text("SELECT [Description] FROM [Project Objectives] WHERE [ID] = ?", id));
            }});
        sections.push_back({kStrCitationsSection, QStringLiteral("SELECT [ID] FROM [Citations] ORDER BY [ID]"),
            [this](const QVariantList& key) {
                const int id = key.value(0).toInt();
                // A citation has two texts with separate owner codes, and their link rows are
                // synchronised independently; the problems of both are added.
                return SyncText(kFieldCodeOwnerLeadText, id, Text("SELECT [Lead Text] FROM [Citations] WHERE [ID] = ?", id))
                    + SyncText(kFieldCodeOwnerRationale, id, Text("SELECT [Rationale] FROM [Citations] WHERE [ID] = ?", id));
            }});
        // Families in the order of their couples, so that a family repeating
        // a couple follows the one it repeats.
        m_lastFather = m_lastMother = m_lastFamily = 0;
        // The last couple and family are members so that they survive from one callback to the
        // next. The sorting puts family 3 with parents 5 and 8 directly before family 11 with the
        // same parents, so comparing with the preceding row is enough to find a repeat.
        sections.push_back({kStrFamiliesSection, QStringLiteral("SELECT [ID] FROM [Families] ORDER BY [Father], [Mother], [ID]"),
            [this, repair](const QVariantList& key) {
                if (!m_families.FindByID(key.value(0).toInt()))
                    return 0;
                return m_families.CheckFamily(repair, m_lastFather, m_lastMother, m_lastFamily);
            }});
        sections.push_back({kStrEventsSection, QStringLiteral("SELECT [ID] FROM [Events] ORDER BY [ID]"),
            [this, repair, &db](const QVariantList& key) {
                const int id = key.value(0).toInt();
                if (!m_events.FindByID(id))
                    return 0;
                int problems = m_events.CheckConsistency(repair);
                // Written before the test for a deleted event, so that the lines about an event
                // removed by the repair still reach the log.
                LogText(m_events.TakeConsistencyLog());
                // A repair may have deleted the event.
                if (!db.QueryValue(QStringLiteral("SELECT 1 FROM [Events] WHERE [ID] = ?"), {id}).isValid()
                    || !m_events.FindByID(id))
                    return problems;
                // Both texts are copied before the first sync, since a sync may move the set.
                // Reading the reverse text afterwards could then take it from another event.
                const QString sentence = m_events.m_Sentence;
                const QString reverse = m_events.m_Reverse;
                problems += SyncText(kFieldCodeOwnerSentence, id, sentence);
                problems += SyncText(kFieldCodeOwnerReverse, id, reverse);
                return problems;
            }});
        sections.push_back({kStrSpouseLinksSection,
            QStringLiteral("SELECT [ID] FROM [Spouse to Family Links] ORDER BY [ID]"), [this, repair](const QVariantList& key) {
                if (!m_spouseLinks.FindByID(key.value(0).toInt()))
                    return 0;
                return m_spouseLinks.CheckLink(repair);
            }});
        sections.push_back({kStrChildLinksSection,
            QStringLiteral("SELECT [ID] FROM [Child to Family Links] ORDER BY [ID]"), [this, repair](const QVariantList& key) {
                QString lines;
                if (!m_childLinks.FindByID(key.value(0).toInt()))
                    return 0;
                const int problems = m_childLinks.CheckLink(repair, &lines);
                return Logged(lines, problems);
            }});
        return sections;
    }

    DbDatabase& m_db;
    bool m_repair;
    int m_problems = 0;
    // The state of the families step between two rows. Sections sets these back to zero, so a run
    // starts without a preceding couple.
    int m_lastFather = 0;
    int m_lastMother = 0;
    int m_lastFamily = 0;
    CIndividualsSet m_individuals;
    CIndFlagsSet m_individualFlags;
    CPlaceFlagsSet m_placeFlags;
    CMediaFlagsSet m_mediaFlags;
    CNotesSet m_notes;
    CFamSet m_families;
    CEventsSet m_events;
    CSpousetoFamSet m_spouseLinks;
    CChildtoFamSet m_childLinks;
    CFieldCodesLinkSet m_fieldCodes;
};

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

// Writes text to the log in lines of at most width characters, each after the prefix, which is not
// counted in the width. At width 10, "alpha beta gamma" gives "alpha ", "beta " and "gamma": the
// first ten characters are cut after their last blank, and so is the remaining "beta gamma", as it
// is not shorter than the width.
void WriteWrapped(const QString& text, int width, const QString& prefix)
{
    // A width of 0 would cut nothing from the text in each round, and the loop would not end.
    if (width <= 0)
        return;
    QString rest = text;
    // The break followed by a paragraph mark is replaced first so that the pair counts as one line
    // break. In the opposite order the mark would become a second break and leave an empty line.
    rest.replace(QLatin1String("\r\n\\par "), QLatin1String("\r\n"));
    rest.replace(QLatin1String("\\par "), QLatin1String("\r\n"));
    while (!rest.isEmpty()) {
        const QString head = rest.left(width);
        QString line;
        qsizetype cut;
        // An existing line break within the next width characters goes before wrapping at a blank.
        // The two characters of the break are dropped from the line but included in the cut.
        const qsizetype breakAt = head.indexOf(QLatin1String("\r\n"));
        if (breakAt >= 0) {
            line = head.left(breakAt);
            cut = breakAt + 2;
        } else if (rest.size() < width) {
            line = rest;
            cut = rest.size();
        } else {
            const qsizetype blank = head.lastIndexOf(QLatin1Char(' '));
            // The blank stays at the end of the line, so the next one starts with a word. A
            // stretch without a blank is split at the width itself, which guarantees that each
            // round removes at least one character.
            cut = blank >= 0 ? blank + 1 : width;
            line = head.left(cut);
        }
        LogText(prefix + line + QLatin1Char('\n'));
        // Stops when the line used up the text. Text that ends in a line break therefore produces
        // no additional empty line.
        if (cut >= rest.size())
            break;
        rest.remove(0, cut);
    }
}

// Finds the database of the document and hands over to the overload below; a document without one
// gives false and no log is opened.
bool DataStructure(CTamrixDoc& doc)
{
    DbDatabase* db = doc.GetDatabase();
    return db && DataStructure(*db);
}

// Lists the tables and then the stored queries with their SQL. False means only that the log could
// not be opened; a database error during the listing is written into the report, which is then
// still closed and shown.
bool DataStructure(DbDatabase& database)
{
    CWaitCursor wait;
    DbDatabase* db = &database;
    if (!OpenLog(QStringLiteral("DataStructure"), ResString(kStrStructureTitle)))
        return false;
    try {
        LogText(FormatText(QStringLiteral("\n%s\n\n"), db->GetName()));
        const QStringList tables = db->GetTableNames();
        LogText(FormatText(QStringLiteral("%s: %d\n"), ResCountString(kStrTables, {tables.size()}, kResUpper), int(tables.size())));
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
    // Must come before the viewer is started, because the last unfinished line reaches the file
    // only here.
    CloseLog();
    OpenInTextViewer(CurrentLogPath());
    return true;
}

// Gives the number of problems found, or -1 when there is no active database, the log cannot be
// opened or a database error ended the run. After a cancel it gives the problems counted up to
// then.
int VerifyLinks(bool repair)
{
    CTamrixDoc* doc = AppServices::activeDatabase();
    DbDatabase* db = doc ? doc->GetDatabase() : nullptr;
    if (!db)
        return -1;
    CWaitCursor wait;
    if (!OpenLog(QStringLiteral("VerifyLinks"), ResString(kStrVerifyTitle)))
        return -1;
    LogText(FormatText(QStringLiteral("%s: %s\n\n"), ResString(kStrDatabase), db->GetName()));
    // A read-only database is checked without repair. The changed flag governs everything below:
    // the mode of the run, the transaction and the cache update.
    repair = repair && !db->IsReadOnly();

    LinkCheckRun run(*db, repair);
    CProgressWnd& progress = AppServices::progress();
    progress.Reset();
    progress.SetCaption(ResString(kStrVerifying, kResEllipsis));
    progress.Show();

    // A repair is one change of the file: a failure or a cancel anywhere
    // leaves it as it was.
    std::optional<CRecordTransaction> transaction;
    // The error is kept and not shown at once, so that the transaction, the progress window and
    // the log are all finished before a message box appears.
    std::optional<DbException> failure;
    bool cancelled = false;
    try {
        // Begun inside the try block, so a failure to start the transaction is reported in the
        // same way as one during the run.
        if (repair)
            transaction.emplace(db);
        cancelled = !run.Run(progress);
        // Reached only when Run went through without an exception, and skipped after a cancel.
        if (transaction && !cancelled)
            transaction->Commit();
    } catch (const DbException& error) {
        failure = error;
    }
    // Ends the transaction before the window closes and messages are pumped again. Without a
    // Commit before it, this is the point where the changes of the run are given up.
    transaction.reset();
    progress.Close();
    AppServices::pumpMessages();
    if (cancelled)
        LogText(QStringLiteral("** ") + ResString(kStrCancelled) + QStringLiteral(" **\n\n"));
    if (failure)
        LogText(QStringLiteral("** ") + failure->GetDescription() + QStringLiteral(" **\n\n"));
    LogText(FormatText(QStringLiteral("\n%s: %d\n"), ResString(kStrProblems, kResUpper), run.Problems()));
    CloseLog();
    if (failure) {
        ShowOperationError(*failure);
        return -1;
    }
    // Only a completed repair has changed stored rows, so a plain check or a cancelled run leaves
    // the caches alone. A failed run has already returned above.
    if (repair && !cancelled)
        doc->InvalidateCaches(CTamrixDoc::kInvalidateGraph | CTamrixDoc::kInvalidateListCounts);
    return run.Problems();
}

// Gives the number of field-code problems, or -1 without an active database or a log. A cancel
// leaves the remaining sections unchecked and gives the count so far, with a note in the log.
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
    // All recordsets are opened before the first check because the progress range needs the row
    // counts of every section. They stay open until the checks are over and are closed together.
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
            // Leaves the loop but not the function, so the window, the recordsets and the log are
            // closed in the same way as after a full run.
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

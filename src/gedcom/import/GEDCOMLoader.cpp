#include "gedcom/import/GEDCOMLoader.h"

#include "foundation/CountStrings.h"
#include "database/IndexSuspension.h"
#include "database/PendingChanges.h"
#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "gedcom/import/GEDCOMImportTags.h"
#include "foundation/Languages.h"
#include "model/ChildtoFamSet.h"
#include "model/CitationsSet.h"
#include "model/ContactLinksSet.h"
#include "model/ContactsSet.h"
#include "model/CorrespondenceSet.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/ListLinksSet.h"
#include "model/ListsSet.h"
#include "model/NameTypes.h"
#include "model/PlaceFlagNamesSet.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/ProjectSet.h"
#include "model/ProjecttoResearchSet.h"
#include "model/ResearchSet.h"
#include "model/SearchesSet.h"
#include "model/SourceTemplateSet.h"
#include "model/EventsSet.h"
#include "model/FamilySchema.h"
#include "model/FamSet.h"
#include "model/FlagNamesSet.h"
#include "model/IdentTypesSet.h"
#include "model/IndFlagsSet.h"
#include "model/MediaFlagNamesSet.h"
#include "model/MediaFlagsSet.h"
#include "model/MediaLinkSet.h"
#include "model/MediaSet.h"
#include "model/SourcesSet.h"
#include "model/WitnessesSet.h"
#include "places/PlaceText.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "model/ResearchersSet.h"
#include "model/SpousetoFamSet.h"
#include "platform/AppServices.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "gedcom/import/ImportLog.h"
#include "platform/ProgramLog.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThread>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace {

constexpr int kAnimationImport = 333;
constexpr int kPumpLines = 100;
constexpr int kLoadCacheKb = 128 * 1024;
// Helper threads of the engine's sorter: putting the indexes back sorts every
// row of the busiest tables, and a sort split over a few cores gives the same
// index sooner.
constexpr int kSortThreads = 4;
// A kept record number above this is given a new number instead, so that
// the ids handed out after it keep room below the largest id.
constexpr int kMaxKeptNumber = 100000000;
// The tables whose secondary indexes are taken off for the load; the
// spouse links lose all of theirs. The citations' five indexes, kept up row
// by row in the order of the file, cost the load more than sorting them
// once at its end; nothing the load does reads citations by them.
const char* const kSuspendedTables[] = {"Individuals", "Individual Names", "Child to Family Links",
    "Spouse to Family Links", "Events", "Citations"};

// Thrown inside the load when it has to stop: the transaction is rolled back.
struct LoadStopped
{
    GedcomLoadResult result;
};

} // namespace

bool CGEDCOMDoc::ImportGEDCOM(CGEDCOMImportOptionsDoc& options, CTamrixDoc& target, bool showMessage)
{
    CGEDCOMLoader loader(*this, options, target);
    const GedcomLoadResult result = loader.Run();
    if (showMessage) {
        const bool completed = result == GedcomLoadResult::Completed;
        const QString caption = ResString(completed ? kMsgUpdatedCaption : kMsgCancelledCaption);
        const QString text = loader.GetStatistics() + QStringLiteral("\r\n") + loader.GetRateText();
        // The further button shows the import log.
        ShowMessage(completed ? kMessageExtraButton : kMessageExtraButton | kMessageStop, caption, text, caption);
    }
    return result == GedcomLoadResult::Completed;
}

CGEDCOMLoader::CGEDCOMLoader(CGEDCOMDoc& document, CGEDCOMImportOptionsDoc& options, CTamrixDoc& target)
    : m_doc(document)
    , m_options(options)
    , m_target(target)
    , m_reader(document.m_reader)
    , m_tags(GedcomImportTags::Get())
{
}

CGEDCOMLoader::~CGEDCOMLoader()
{
    CloseSets();
}

// ---- Set-up and end ------------------------------------------------------------

void CGEDCOMLoader::WriteLogHeader()
{
    const std::pair<int, const QString*> texts[] = {{kMsgProgramLabel, &m_options.m_strProgramText},
        {kMsgSubmitters, &m_options.m_strSubmitterText}, {kMsgDestinationLabel, &m_options.m_strDestination},
        {kMsgDateLabel, &m_options.m_strDate}, {kMsgFileTextLabel, &m_options.m_strFileText},
        {kMsgStatisticsLabel, &m_options.m_strStatistics}};
    for (const auto& [label, text] : texts) {
        if (!text->isEmpty())
            WriteImportLog(QStringLiteral("\n%1:\n%2").arg(ResString(label), *text));
    }
    WriteImportLog(QStringLiteral("\n%1:\n%2").arg(ResString(kMsgDatabaseLabel), m_target.GetPathName()));
}

void CGEDCOMLoader::OpenSets()
{
    const auto open = [this](auto& set) {
        using Set = typename std::decay_t<decltype(set)>::element_type;
        set = std::make_unique<Set>(m_db);
        set->Open(dbOpenTable);
    };
    open(m_individuals);
    open(m_names);
    open(m_researchers);
    open(m_identTypes);
    open(m_notes);
    open(m_events);
    open(m_witnesses);
    open(m_flagNames);
    open(m_indFlags);
    open(m_sources);
    open(m_citations);
    open(m_media);
    open(m_mediaLinks);
    open(m_mediaFlagNames);
    open(m_mediaFlags);
    open(m_contacts);
    open(m_contactLinks);
    open(m_correspondence);
    open(m_research);
    open(m_searches);
    open(m_projects);
    open(m_projectResearch);
    open(m_lists);
    open(m_listLinks);
    open(m_eventTagRows);
    open(m_eventTemplates);
    open(m_eventRoles);
    open(m_sourceTemplates);
    open(m_placeFlagNames);
    open(m_places);
    open(m_placeNameRows);
    m_placeParser = std::make_unique<CPlaceTextParser>(*m_db);
    m_placeParser->SetConfirmationsOff(true);
    // The load alone writes place names, and never moves one.
    m_placeParser->SetKeepNameChains(true);
    m_placeParser->SetDirectNameRows(true);
    // An engine failure anywhere undoes the whole load.
    m_placeParser->SetEnclosedFailsWhole(true);
    // A file's place texts are stored as the file writes them.
    m_placeParser->SetAsWritten(true);
    m_language = ResolveOutputLanguage();
}

void CGEDCOMLoader::CloseSets()
{
    m_rowStatements.reset();
    m_placeParser.reset();
    m_placeNameRows.reset();
    m_places.reset();
    m_placeFlagNames.reset();
    m_sourceTemplates.reset();
    m_eventRoles.reset();
    m_eventTemplates.reset();
    m_eventTagRows.reset();
    m_listLinks.reset();
    m_lists.reset();
    m_projectResearch.reset();
    m_projects.reset();
    m_searches.reset();
    m_research.reset();
    m_correspondence.reset();
    m_comparedContacts.reset();
    m_contactLinks.reset();
    m_contacts.reset();
    m_mediaFlags.reset();
    m_mediaFlagNames.reset();
    m_mediaLinks.reset();
    m_media.reset();
    m_citations.reset();
    m_sources.reset();
    m_indFlags.reset();
    m_flagNames.reset();
    m_witnesses.reset();
    m_events.reset();
    m_notes.reset();
    m_identTypes.reset();
    m_researchers.reset();
    m_names.reset();
    m_individuals.reset();
}

bool CGEDCOMLoader::SuspendIndexes()
{
    for (const char* table : kSuspendedTables) {
        const QString name = QString::fromLatin1(table);
        if (!m_db->HasTable(name))
            continue;
        if (!SuspendTableIndexes(*m_db, name, name == QLatin1String("Spouse to Family Links")))
            return false;
        m_suspendedTables.append(name);
    }
    return true;
}

bool CGEDCOMLoader::RestoreIndexes(const QString& keptOff)
{
    bool restored = true;
    QStringList left;
    for (const QString& table : std::as_const(m_suspendedTables)) {
        if (table == keptOff)
            left.append(table);
        else
            restored = RestoreTableIndexes(*m_db, table) && restored;
    }
    m_suspendedTables = left;
    return restored;
}

bool CGEDCOMLoader::Pump()
{
    return AppServices::pumpMessages() != 0 || AppServices::progress().IsCancelled();
}

GedcomLoadResult CGEDCOMLoader::Run()
{
    m_db = m_target.GetDatabase();
    m_reader.BeginPass(true);
    m_reader.SetProblemLogOff(false);
    m_reader.SetLogSink({});
    if (!m_db || !m_db->IsOpen() || m_db->IsReadOnly()) {
        LogError(kMsgImportFailed, m_target.GetPathName());
        Finish(GedcomLoadResult::Failed, 0);
        return GedcomLoadResult::Failed;
    }
    WriteLogHeader();
    CProgressWnd& progress = AppServices::progress();
    progress.SetAnimation(kAnimationImport);
    progress.Reset();
    progress.SetMessage(ResString(kMsgPreparingIds));
    progress.Show();
    m_timer.start();
    m_now = DbDateTime::CurrentDateTime();
    const GedcomLoadResult result = LoadInTransaction();
    const qint64 elapsed = m_timer.elapsed();
    m_reader.Close();
    m_target.InvalidateCaches(0x07);
    m_target.ReloadLookupTables();
    Finish(result, elapsed);
    progress.Close();
    return result;
}

GedcomLoadResult CGEDCOMLoader::LoadInTransaction()
{
    const int outerLevel = m_db->GetTransactionLevel();
    GedcomLoadResult result = GedcomLoadResult::Completed;
    // The load is one transaction: a page cache that holds it keeps its pages
    // from spilling into the journal before the commit.
    QVariant cacheSize;
    QVariant sortThreads;
    try {
        cacheSize = m_db->QueryValue(QStringLiteral("PRAGMA cache_size"));
        m_db->Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kLoadCacheKb));
        sortThreads = m_db->QueryValue(QStringLiteral("PRAGMA threads"));
        const int helpers = std::clamp(QThread::idealThreadCount() - 1, 0, kSortThreads);
        m_db->QueryValue(QStringLiteral("PRAGMA threads = %1").arg(helpers));
    } catch (const DbException&) {
        // The load runs with the cache and sorter it has.
    }
    const auto restoreCache = qScopeGuard([&] {
        try {
            if (cacheSize.isValid())
                m_db->Execute(QStringLiteral("PRAGMA cache_size = %1").arg(cacheSize.toLongLong()));
            if (sortThreads.isValid())
                m_db->QueryValue(QStringLiteral("PRAGMA threads = %1").arg(sortThreads.toLongLong()));
        } catch (const DbException&) {
            // The settings are the connection's own and end with it; the import's outcome stands.
        }
    });
    // The rows written queue no refreshes of the document's summaries; the
    // load writes them as it goes.
    CPendingChanges& pending = m_target.PendingChanges();
    const bool bulk = pending.IsBulkLoad();
    pending.SetBulkLoad(true);
    const auto endBulk = qScopeGuard([&] { pending.SetBulkLoad(bulk); });
    // A new database is removed when its import fails or is cancelled: it
    // is written without the crash journal and its syncs, then given them
    // back and checked.
    bool unjournalled = false;
    if (m_options.m_bTargetRemovedOnFailure && outerLevel == 0) {
        try {
            m_db->BeginUnjournalledLoad();
            unjournalled = true;
        } catch (const DbException&) {
            // The load runs with the journal the file has.
        }
    }
    try {
        m_db->BeginTrans();
        // The name types are read once for the thousands of names saved;
        // the types the file adds or changes have them read again.
        const CNameTypesReadOnce nameTypes(m_db);
        NoteTextRowsBeforeLoad();
        if (!SuspendIndexes())
            throw LoadStopped{GedcomLoadResult::Failed};
        // The people's name words are made once at the end, not by a
        // trigger at every row.
        const bool nameWords = CFamilySchema::TakeOffNameWordsTriggers(*m_db);
        OpenSets();
        if (m_options.m_bNewDatabase)
            DescribeNewDatabase();
        if (!PreAllocate())
            throw LoadStopped{GedcomLoadResult::Cancelled};
        QString error;
        // Each line costs the loading far more than its reading: the file is
        // read and split ahead on a second thread while the rows are written.
        m_reader.SetReadAhead(true, CGEDCOMLineReader::kBatchLines);
        if (!m_reader.Open(m_doc.m_path, &error)) {
            ErrorBoxRes(kMsgCannotReopen, m_doc.m_path);
            LogError(kMsgCannotReopen, m_doc.m_path);
            throw LoadStopped{GedcomLoadResult::Failed};
        }
        // The analysis may have settled on another set than the header's
        // (a file declared 8-bit whose bytes are UTF-8, read so by choice).
        if (m_options.m_nCharSet == kCharSetUtf8 && m_reader.GetCharSet() != kCharSetUtf8
            && !m_reader.GetEncoding().utf16)
            m_reader.SetCharSet(kCharSetUtf8);
        // The problems found while the ids were handed out count with the
        // pass's own.
        m_errorsBeforeLines = m_reader.GetErrorCount();
        m_warningsBeforeLines = m_reader.GetWarningCount();
        m_reader.BeginPass(true);
        // Into a new database the pass's rows are written a few to a
        // statement; kept rows are dropped when the load stops.
        if (unjournalled)
            StartRowBatches();
        const auto endBatches = qScopeGuard([this] { AbandonRowBatches(); });
        if (!ReadLines())
            throw LoadStopped{GedcomLoadResult::Cancelled};
        // A file that ends inside a record closes it with the path the
        // reader still holds.
        m_closingAtEnd = !m_trailerRead;
        CompleteStructures(0);
        CompleteRecord(m_recordTag);
        FinishRowBatches();
        if (!m_trailerRead)
            LogError(kMsgNoTrailer);
        CopySharedNotes();
        MergeMediaByPath();
        SplitExcerpts();
        AddDeferredWitnesses();
        LinkCodesOfLoadedTexts();
        CloseSets();
        // The births read the child links by their indexes, so after those
        // are back; the events' own indexes are made after the births have
        // their parents, not kept up row by row.
        const QString events = QStringLiteral("Events");
        if (!RestoreIndexes(events))
            throw LoadStopped{GedcomLoadResult::Failed};
        LinkBirthsToParents();
        if (!RestoreIndexes())
            throw LoadStopped{GedcomLoadResult::Failed};
        if (nameWords)
            CFamilySchema::PutBackNameWords(*m_db, ImportedIndividuals());
        m_db->CommitTrans();
        if (unjournalled) {
            unjournalled = false;
            if (!m_db->EndUnjournalledLoad()) {
                LogError(kMsgImportFailed, m_target.GetPathName());
                throw LoadStopped{GedcomLoadResult::Failed};
            }
        }
    } catch (const LoadStopped& stop) {
        result = stop.result;
    } catch (const DbException& e) {
        LogError(kMsgImportFailed, e.GetDescription());
        result = GedcomLoadResult::Failed;
    }
    if (result != GedcomLoadResult::Completed) {
        CloseSets();
        m_suspendedTables.clear(); // the rollback puts them back
        try {
            while (m_db->GetTransactionLevel() > outerLevel)
                m_db->Rollback();
        } catch (const DbException& e) {
            LogError(kMsgImportFailed, e.GetDescription());
        }
        if (unjournalled) {
            try {
                m_db->EndUnjournalledLoad();
            } catch (const DbException&) {
                // The new file is removed by the caller whatever it holds.
            }
        }
        if (result == GedcomLoadResult::Cancelled)
            LogError(kMsgImportCancelled);
        WriteImportLog(ResString(kMsgImportUndone));
    }
    return result;
}

void CGEDCOMLoader::Finish(GedcomLoadResult result, qint64 elapsedMs)
{
    if (m_numbersNotKept > 0)
        WriteImportLog(QStringLiteral("\n") + FormatText(ResCountString(kMsgNumbersNotKept, {m_numbersNotKept}), m_numbersNotKept));
    if (m_numbersCapped > 0)
        WriteImportLog(FormatText(ResCountString(kMsgNumbersCapped, {m_numbersCapped}), m_numbersCapped));
    m_statistics = FormatText(ResCountString(kMsgImportStatistics, {m_individualsOpened, m_familiesOpened,
                                                 m_errorsBeforeLines + m_reader.GetErrorCount(),
                                                 m_warningsBeforeLines + m_reader.GetWarningCount()}),
        m_individualsOpened, m_familiesOpened, m_errorsBeforeLines + m_reader.GetErrorCount(),
        m_warningsBeforeLines + m_reader.GetWarningCount());
    // A file that stops short says so where the user reads the outcome, not
    // only in the log.
    if (result == GedcomLoadResult::Completed && !m_trailerRead)
        m_statistics += QStringLiteral("\r\n") + ResString(kMsgNoTrailer);
    const qint64 ms = elapsedMs > 0 ? elapsedMs : 1;
    const int lines = m_reader.GetLineNumber();
    const double rate = double(lines) * 1000.0 / double(ms);
    if (ms < 60000) {
        m_rateText = QString::asprintf("%d ", lines) + ResString(kMsgLines) + QString::asprintf(", %.2f ", double(ms) * 0.001)
            + ResString(kMsgSeconds) + QString::asprintf(": %.2f ", rate) + ResString(kMsgLinesPerSecond);
    } else {
        m_rateText = QString::asprintf("%d ", lines) + ResString(kMsgLines)
            + QString::asprintf(", %.2f ", double(float(ms) * (1.0f / 60000.0f))) + ResString(kMsgMinutes)
            + QString::asprintf(": %.2f ", rate) + ResString(kMsgLinesPerSecond);
    }
    qint64 seconds = ms / 1000;
    const qint64 days = seconds / 86400;
    const qint64 hours = seconds / 3600 % 24;
    const qint64 minutes = seconds / 60 % 60;
    seconds %= 60;
    QString span;
    const auto two = [](qint64 n) { return QString::asprintf("%02lld", n); };
    if (days > 0)
        span = QStringLiteral("%1 %2, ").arg(days).arg(ResString(kMsgDays));
    if (days > 0 || hours > 0)
        span += two(hours) + QLatin1Char(' ') + ResString(kMsgHours) + QStringLiteral(", ");
    if (days > 0 || hours > 0 || minutes > 0)
        span += two(minutes) + QLatin1Char(' ') + ResString(kMsgMinutes) + QStringLiteral(", ");
    span += two(seconds) + QLatin1Char(' ') + ResString(kMsgSeconds);
    m_rateText += QStringLiteral("\r\n") + ResString(kMsgTimeTaken) + QLatin1Char(' ') + span;

    QString caption = ResString(kMsgUpdatedCaption);
    if (result != GedcomLoadResult::Completed) {
        caption = ResString(kMsgCancelledCaption);
        m_statistics = m_individualsOpened == 0 && m_familiesOpened == 0
            ? ResString(kMsgNothingImported)
            : ResString(kMsgCancelledStatistics) + QStringLiteral(": ") + m_statistics;
    }
    WriteImportLog(QStringLiteral("\n") + caption + QStringLiteral(": ") + m_statistics + QStringLiteral("\n")
        + m_rateText);
}

void CGEDCOMLoader::DescribeNewDatabase()
{
    // A database made for the file says where its data came from.
    const QString crlf = QStringLiteral("\r\n");
    const QDateTime created = QDateTime::currentDateTime();
    QString when;
    FormatDateTime(when, created, true);
    QString description = QFileInfo(m_target.GetPathName()).fileName().toUpper() + QStringLiteral(":  ")
        + FormatText(ResString(kMsgCreatedFrom), when, m_options.m_strSourcePath) + crlf + crlf
        + QFileInfo(m_options.m_strSourcePath).fileName().toUpper() + QStringLiteral(":  ")
        + FormatText(ResString(kMsgTransmittedOn), m_options.m_strDate) + crlf + m_options.m_strCopr + crlf + crlf;
    const std::pair<int, const QString*> parts[] = {{kMsgGedcomLabel, &m_options.m_strGEDCOMText},
        {kMsgProgramLabel, &m_options.m_strProgramText}, {kMsgSubmitterLabel, &m_options.m_strSubmitterText}};
    for (const auto& [label, text] : parts) {
        if (!text->isEmpty())
            description += ResString(label, kResColon | kResBlankAfter) + *text + crlf + crlf;
    }
    if (!m_options.m_strHeaderNote.isEmpty())
        description += ResString(kMsgHeaderNoteLabel, kResColon) + crlf + m_options.m_strHeaderNote;
    m_db->Execute(QStringLiteral("UPDATE [Tamrix] SET [Copyright] = ?, [Creation Date] = ?, [Source Version] = ?, "
                                 "[Description] = ?"),
        {m_options.m_strCopr.isEmpty() ? QVariant() : QVariant(m_options.m_strCopr), QVariant::fromValue(m_now),
            QCoreApplication::applicationVersion(), description});
}

// ---- Reporting -----------------------------------------------------------------

void CGEDCOMLoader::LogError(int messageId, const QString& argument)
{
    m_reader.LogImportError(messageId, argument);
}

void CGEDCOMLoader::LogWarning(const QString& message)
{
    m_reader.LogImportWarning(message);
}

void CGEDCOMLoader::SkipSubtree()
{
    m_reader.SetDepthLimit(m_reader.GetLevel());
}

void CGEDCOMLoader::ReportNotImported(int reason)
{
    const int level = m_reader.GetLevel();
    if (reason == 0 && m_options.m_bProblemsOnce && m_reader.GetTagCode() != kTagNone) {
        // A known tag refused for no reason of its own is reported once per
        // path: the path's tag codes decide before any text is made.
        quint64 path = quint64(level);
        for (int lv = 0; lv <= level; ++lv)
            path = path * 1000003u + quint64(m_reader.GetTagCodeAt(lv));
        if (m_reportedPaths.contains(path)) {
            SkipSubtree();
            return;
        }
        m_reportedPaths.insert(path);
    }
    const QString tag = m_reader.GetTag().toString();
    QString message;
    if (level == 0) {
        message = FormatText(ResString(kMsgRecordNotImported), tag);
    } else {
        message = FormatText(ResString(kMsgTagNotImported), tag) + QLatin1Char(' ');
        for (int lv = 0; lv < level; ++lv)
            message += m_reader.GetTagAt(lv).toString() + QLatin1Char(' ');
    }
    int heading = kMsgHeadingNotImported;
    bool report = true;
    bool once = false;
    if (m_reader.GetTagCode() == kTagNone) {
        heading = kMsgHeadingUnrecognised;
        if (m_options.m_bUnrecognisedTagsOnce) {
            report = !m_reportedTags.contains(tag);
            m_reportedTags.insert(tag);
            once = true;
        }
    } else if (reason == 1) {
        heading = kMsgHeadingEmptyValue;
    } else if (reason == 2) {
        heading = kMsgHeadingNoPointer;
    } else if (reason == 3) {
        heading = kMsgHeadingBadValue;
    } else if (m_options.m_bProblemsOnce) {
        once = true; // the first at its place (above)
    }
    if (report) {
        message += QLatin1Char(' ') + ResString(once ? kMsgSkippedOnce : kMsgSkipped);
        LogWarning(ResString(heading) + QStringLiteral(": ") + message);
        m_reader.SetLogSkippedLines(true);
    }
    SkipSubtree();
}

// ---- Record ids ----------------------------------------------------------------

bool CGEDCOMLoader::StepPreAllocation()
{
    ++m_preAllocationDone;
    if (m_preAllocationDone % 1000 != 1)
        return true;
    AppServices::progress().SetPos(m_preAllocationDone);
    return !Pump();
}

bool CGEDCOMLoader::PreAllocate()
{
    const auto& n = m_options.m_nCounts;
    const bool people = m_options.m_bIndividuals != 0;
    int range = n[kCountSubmitters] + n[kCountNotes] + n[kCountSources] + n[kCountMedia] + n[kCountRepositories]
        + n[kCountCorrespondence] + n[kCountResearch] + n[kCountProjects] + n[kCountLists] + n[kCountEventTemplates]
        + n[kCountSourceTemplates] + n[kCountIdentTypes] + n[kCountIndividualFlags] + n[kCountPlaceFlags]
        + n[kCountMediaFlags] + n[kCountPlaceNames];
    if (people)
        range += n[kCountIndividuals] + n[kCountNames] + n[kCountFamilies] + n[kCountEvents];
    AppServices::progress().SetRange(range);
    if (!PreAllocateResearchers())
        return false;
    PreAllocateNotes();
    PreAllocateSources();
    PreAllocateMedia();
    if (!PreAllocatePlaces() || !PreAllocateRepositories())
        return false;
    PreAllocateResearch();
    PreAllocateDefinitions();
    if (!people)
        return !Pump();
    if (!PreAllocateIndividuals() || !PreAllocateNames())
        return false;
    PreAllocateFamilies();
    PreAllocateEvents();
    return !Pump();
}

bool CGEDCOMLoader::PreAllocateResearchers()
{
    for (const GedcomRecordLists::Submitter& submitter : m_doc.m_lists.submitters) {
        int id = submitter.name.trimmed().isEmpty() ? 0 : m_researchers->FindByName(submitter.name, false);
        if (id <= 0) {
            m_researchers->AddNew();
            m_researchers->m_Name = submitter.name;
            m_researchers->Update();
            m_researchers->SetBookmark(m_researchers->GetLastModifiedBookmark());
            id = m_researchers->m_ID;
        }
        if (!m_researcherIds.contains(submitter.key))
            m_researcherIds.insert(submitter.key, id);
        if (submitter.key == m_doc.m_lists.headerSubmitter && m_stampResearcher == 0)
            m_stampResearcher = id;
        if (!StepPreAllocation())
            return false;
    }
    return true;
}

bool CGEDCOMLoader::PreAllocateIndividuals()
{
    const int highest = std::max(m_individuals->GetMaxID(), 0);
    m_nextIndividualId = highest + 1;
    QSet<int> taken;
    taken.reserve(m_doc.m_lists.individuals.size());
    m_individualIds.reserve(m_doc.m_lists.individuals.size());
    const bool keep = m_options.m_bKeepRecordNumbers != 0;
    const auto rowExists = [&](int id) {
        return taken.contains(id) || (id <= highest && m_individuals->FindByID(id));
    };
    const auto nextFree = [&]() {
        while (rowExists(m_nextIndividualId)) {
            if (m_nextIndividualId == INT_MAX)
                throw LoadStopped{GedcomLoadResult::Failed};
            ++m_nextIndividualId;
        }
        if (m_nextIndividualId == INT_MAX)
            throw LoadStopped{GedcomLoadResult::Failed};
        return m_nextIndividualId++;
    };
    for (const GedcomRecordLists::Individual& entry : m_doc.m_lists.individuals) {
        const QString key = entry.number > 0 ? QStringLiteral("@I") + QString::number(entry.number) : entry.key;
        int id = 0;
        if (keep) {
            int candidate = entry.number;
            if (candidate <= 0) {
                // The number that starts at the key's first digit 1 to 9.
                qsizetype i = 0;
                while (i < key.size() && !(key.at(i) >= u'1' && key.at(i) <= u'9'))
                    ++i;
                qsizetype end = i;
                while (end < key.size() && key.at(end).isDigit())
                    ++end;
                candidate = end > i && end - i < 10 ? key.mid(i, end - i).toInt() : 0;
            }
            if (candidate > kMaxKeptNumber) {
                ++m_numbersCapped;
                candidate = 0;
            }
            if (candidate > 0 && !rowExists(candidate)) {
                id = candidate;
            } else {
                ++m_numbersNotKept;
                id = nextFree();
            }
        } else {
            id = nextFree();
        }
        taken.insert(id);
        if (m_individualIds.contains(key)) {
            m_duplicateIndividuals[key].append(id);
            // The warning names the second record's own line: the reader
            // stands nowhere near it in this pass.
            m_reader.LogImportWarningAt(entry.line, QStringLiteral("0 %1@ INDI").arg(key),
                FormatText(ResString(kMsgDuplicateXref), key + QLatin1Char('@')));
        } else {
            m_individualIds.insert(key, id);
        }
        if (!StepPreAllocation())
            return false;
    }
    return true;
}

void CGEDCOMLoader::PreAllocateFamilies()
{
    int n = 0;
    m_familyIds.reserve(m_doc.m_lists.families.size());
    for (const GedcomFamilyEntry& entry : m_doc.m_lists.families) {
        ++n;
        const QString key = entry.number > 0 ? QStringLiteral("@F") + QString::number(entry.number) : entry.key;
        if (m_familyIds.contains(key)) {
            m_duplicateFamilies[key].append(-n);
            m_reader.LogImportWarningAt(entry.line, QStringLiteral("0 %1@ FAM").arg(key),
                FormatText(ResString(kMsgDuplicateXref), key + QLatin1Char('@')));
        } else {
            m_familyIds.insert(key, -n);
        }
        StepPreAllocation();
    }
}

QList<int> CGEDCOMLoader::ImportedIndividuals() const
{
    QList<int> people = m_individualIds.values();
    for (const QList<int>& more : m_duplicateIndividuals)
        people += more;
    return people;
}

int CGEDCOMLoader::IndividualIdOf(const QString& key) const
{
    return m_individualIds.value(key, 0);
}

// ---- The line loop -------------------------------------------------------------

bool CGEDCOMLoader::ReadLines()
{
    CProgressWnd& progress = AppServices::progress();
    progress.Reset();
    progress.SetRange(m_options.m_nLines);
    progress.SetMessage(m_options.m_bIndividuals
            ? FormatText(ResCountString(kMsgImportingPeople, {m_options.m_nCounts[kCountIndividuals],
                                                                 m_options.m_nCounts[kCountFamilies], m_options.m_nLines}),
                  m_options.m_nCounts[kCountIndividuals],
                  m_options.m_nCounts[kCountFamilies], m_options.m_nLines)
            : FormatText(ResCountString(kMsgImportingLines, {m_options.m_nLines}), m_options.m_nLines));
    progress.Show();
    m_recordTag = 0;
    while (true) {
        const int result = m_reader.ReadGEDCOMLine();
        if (result == CGEDCOMLineReader::kEndOfFile)
            return true;
        if (m_reader.GetLineNumber() % kPumpLines == 0) {
            if (Pump())
                return false;
            progress.SetPos(m_reader.GetLineNumber());
        }
        if (result == CGEDCOMLineReader::kSkipped)
            continue;
        const int level = m_reader.GetLevel();
        // What the closing structures find is said at their last line.
        m_reader.SetProblemsAtPreviousLine(true);
        CompleteStructures(level);
        m_joiner.clear();
        m_continuation = 0;
        m_reader.SetLogSkippedLines(false);
        m_reason = 0;
        if (level == 0) {
            CompleteRecord(m_recordTag);
            m_reader.SetProblemsAtPreviousLine(false);
            OpenRecord();
            if (m_trailerRead)
                return true;
        } else {
            m_reader.SetProblemsAtPreviousLine(false);
            HandleLine();
        }
    }
}

void CGEDCOMLoader::CompleteStructures(int level)
{
    m_closingLevel = m_closingAtEnd ? CGEDCOMLineReader::kLevels : level;
    EndFieldCodes(level);
    if (level <= 2 && m_witnessOpen)
        CompleteWitness();
    // The contact lines of a repository without an ADDR stand side by side
    // at one level: the next of them adds to the same contact.
    const bool sameContact = m_addressWithoutText && level == m_addressLevel && IsContactTag(m_reader.GetTagCode());
    if (m_addressLevel >= 0 && level <= m_addressLevel && !sameContact)
        CompleteAddress();
    if (level <= 2 && m_context[2].ref == Ref::Name && !m_pendingNameComment.isEmpty())
        CloseNameComment(2);
    if (level <= 1 && m_eventOpen)
        CompleteEvent();
    if (level <= 1)
        CompleteListMember();
    if (level <= 1) {
        if (m_context[1].ref == Ref::Name && !m_pendingNameComment.isEmpty())
            CloseNameComment(1);
        if (m_namePartsSeen)
            AssembleNameParts();
        m_nameLineText.clear();
        m_lastNamePartRow = 0;
    }
    CompleteLevels(level);
    if (m_placeNameLevel >= 0 && level <= m_placeNameLevel)
        CompletePlaceName();
    // After the notes of the closed levels are stored in them.
    if (m_searchLevel >= 0 && level <= m_searchLevel)
        CompleteSearch();
    if (level <= 1 && m_context[0].ref >= Ref::EventTag)
        CompleteTemplateAndRole();
}

void CGEDCOMLoader::CompleteRecord(int previousTag)
{
    if (!m_recordOpen)
        return;
    m_recordOpen = false;
    if (previousTag == m_tags.indi)
        CompleteIndividual();
    else if (previousTag == m_tags.fam)
        CompleteFamily();
    else if (previousTag == m_tags.subm)
        CompleteSubmitter();
    else if (previousTag == m_tags.place)
        CompletePlaceRecord();
    else
        CompleteResearchRecord(previousTag);
    CompleteDefinitionRecord(previousTag);
}

void CGEDCOMLoader::OpenRecord()
{
    // The completions emptied every level above the top.
    for (int lv = 0; lv <= m_contextTop && lv < CGEDCOMLineReader::kLevels; ++lv)
        m_context[size_t(lv)] = LevelContext();
    m_firstFamcPointer.clear();
    m_pendingNameComment.clear();
    m_lastNameRow = 0;
    m_recordTag = m_reader.GetTagCode();
    m_recordId = 0;
    m_recordChange = m_now;
    m_changeSortDate = 0;
    const int tag = m_recordTag;
    // Two records of one kind under one key are reported where the keys
    // are given numbers; two kinds sharing a key, here.
    if (const QString& key = m_reader.GetXrefText(); !key.isEmpty()) {
        const quint64 hashed = quint64(qHash(key, size_t(0x9E3779B97F4A7C15ULL)));
        const auto kind = m_recordKinds.constFind(hashed);
        if (kind == m_recordKinds.cend())
            m_recordKinds.insert(hashed, tag);
        else if (*kind != tag)
            LogWarning(FormatText(ResString(kMsgDuplicateXref), key + QLatin1Char('@')));
    }
    if (tag == kTagTrlr) {
        m_trailerRead = true;
        return;
    }
    if (tag == kTagHead || tag == m_tags.subn) {
        // The header was read by the analysis.
        SkipSubtree();
        return;
    }
    const bool wanted = ((tag == m_tags.indi || tag == m_tags.fam) && m_options.m_bIndividuals)
        || (tag == kTagNote && m_options.m_bNotes) || (tag == kTagSour && m_options.m_bSources)
        || (tag == m_tags.obje && m_options.m_bMedia) || (tag == m_tags.repo && m_options.m_bPlaces)
        || tag == m_tags.subm;
    if (!wanted && (tag == m_tags.indi || tag == m_tags.fam || tag == kTagNote || tag == kTagSour
            || tag == m_tags.obje || tag == m_tags.repo)) {
        SkipSubtree();
        return;
    }
    if (tag == m_tags.indi)
        OpenIndividual();
    else if (tag == m_tags.fam)
        OpenFamily();
    else if (tag == m_tags.subm)
        OpenSubmitter();
    else if (tag == kTagNote)
        OpenNoteRecord();
    else if (tag == kTagSour)
        OpenSourceRecord();
    else if (tag == m_tags.obje)
        OpenMediaRecord();
    else if (tag == m_tags.repo)
        OpenRepository();
    else if (tag == m_tags.place)
        OpenPlaceRecord();
    else if (!OpenResearchRecord() && !OpenDefinitionRecord())
        ReportNotImported(0);
}

void CGEDCOMLoader::HandleLine()
{
    int level = m_reader.GetLevel();
    // Handlers set the contexts of their own line's level and above it.
    m_contextTop = std::max(m_contextTop, level);
    m_level = level;
    int tag = m_reader.GetTagCode();
    if (HandleFieldCodeLine(tag))
        return;
    if (tag == kTagCont || tag == kTagConc) {
        m_continuation = tag;
        m_context[size_t(level)] = LevelContext();
        --level;
        m_level = level;
        tag = m_reader.GetTagCodeAt(level);
        if (tag == kTagConc || tag == kTagCont) {
            ReportNotImported(0);
            return;
        }
        if (m_continuation == kTagConc)
            m_joiner = m_doc.m_sourceProgram == kProgramGenerations ? QStringLiteral(" ") : QString();
        else
            m_joiner = QStringLiteral("\r\n");
    } else {
        // The levels this line closed were completed and emptied; a new
        // line starts its own level afresh.
        m_context[size_t(level)] = LevelContext();
    }
    Dispatch(tag);
}

void CGEDCOMLoader::Dispatch(int tag)
{
    bool taken = false;
    // The lines every record may hold come first: notes, citations, media,
    // submitters; then the record's own.
    const auto common = [&] {
        return HandleNoteLine(tag) || HandleNoteType(tag) || HandleCitationLine(tag) || HandleMediaLine(tag)
            || HandleSubmitterStamp(tag) || HandleChangeLine(tag) || HandleAddressLine(tag) || HandlePlaceMap(tag);
    };
    if (m_recordTag == m_tags.indi && m_recordOpen) {
        if (StartsNameVariation(tag))
            StartNameVariationEvent();
        taken = HandleDefiningEvent(tag) || HandleEventLine(tag) || HandleNameLine(tag) || HandleNamePart(tag) || HandleNamePartPath(tag)
            || HandleNameType(tag) || HandleNameMark(tag) || HandleIndividualLink(tag) || HandleLinkDetail(tag)
            || common() || HandlePersonLine(tag) || HandleDefaultLine(tag);
    } else if (m_recordTag == m_tags.fam && m_recordOpen) {
        taken = HandleEventLine(tag) || HandleFamilyLine(tag) || common() || HandleDefaultLine(tag);
    } else if (m_recordOpen && m_recordTag == m_tags.subm) {
        taken = HandleSubmitterRecordLine(tag) || common();
    } else if (m_recordOpen && m_recordTag == kTagSour) {
        taken = HandleSourceRecordLine(tag) || HandlePlaceLine(tag) || common();
        if (!taken && m_level == 1 && m_continuation == 0 && m_sourceOpen) {
            // What the source cannot hold stays in its note.
            AppendNote(QStringLiteral("S"), m_recordId, QStringLiteral("G"),
                QStringLiteral("%1: %2").arg(m_reader.GetTag().toString(), m_reader.GetValue()));
        }
    } else if (m_recordOpen && m_recordTag == m_tags.place) {
        taken = HandlePlaceRecordLine(tag) || common();
    } else if (m_recordOpen && m_recordTag == m_tags.repo) {
        taken = (tag == m_tags.name && m_level == 1) || common();
    } else if (m_recordOpen && m_context[0].ref >= Ref::Correspondence) {
        // The research side and the definitions take notes and change dates
        // but no citations, media or addresses.
        taken = HandleNoteLine(tag) || HandleNoteType(tag) || HandleChangeLine(tag) || HandleResearchRecordLine(tag)
            || HandleDefinitionLine(tag);
    } else if (m_recordOpen) {
        taken = common();
    }
    if (!taken)
        ReportNotImported(m_reason);
}

/*
 * Drives a whole transfer between two open family databases and describes a database before it is
 * imported. ExportToDatabase and ImportFromDatabase set up the per-run state, open one transaction
 * on the target, take indexes and name-word triggers off, run their chain of copiers, put both
 * back and commit. The copiers share the id maps, the cancel flag and the counts per table, so
 * their order in the two Run functions matters: a copier can translate a key only through a map
 * that is already filled. A cancel raises no exception; it makes NextRow return false and the
 * driver skip the commit. DescribeForImport stands apart from this and just reads counts and
 * settings into the options.
 */
#include "database/DatabaseTransfer.h"

#include "database/ExportOptionsDoc.h"
#include "database/FamilyGraph.h"
#include "database/ImportOptionsDoc.h"
#include "database/IndexSuspension.h"
#include "database/OutputRun.h"
#include "database/RecordMerge.h"
#include "database/TamrixDoc.h"
#include "database/TransferIds.h"
#include "database/TransferTable.h"
#include "foundation/StringLoader.h"
#include "model/FamilySchema.h"
#include "model/RecordTransaction.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QFile>
#include <QFileInfo>

#include <ctime>

namespace {

// One flag for the whole process, not one per transfer object. The import does not set it, so
// IsTransferRunning stays false while an import runs.
bool s_bTransferRunning = false;

// The flag is cleared on every way out of an export.
class RunningFlag
{
public:
    // Exports must not be nested: the flag is no counter, so the end of an inner one would clear
    // it while the outer one still runs.
    RunningFlag() { s_bTransferRunning = true; }
    ~RunningFlag() { s_bTransferRunning = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
};

// Tables the counts of the progress range and the import description read.
int RowCount(DbDatabase& db, const QString& table)
{
    // A database without the table counts as having no rows, so callers can ask for any table
    // without checking first.
    if (!db.HasTable(table))
        return 0;
    // A table name cannot be a bound parameter, so it is placed in the statement in brackets. The
    // names passed in this code are fixed literals, not text read from a database.
    return db.QueryValue(QStringLiteral("SELECT count(*) FROM %1").arg(Bracket(table))).toInt();
}

// The tables a transfer fills row by row and never searches in the target
// by anything but their keys: their other indexes are taken off while the
// copiers write and made once at the end, inside the transfer's transaction
// (a rollback or a crash leaves them as they were).
const char* const kBulkTables[] = {"Individuals", "Individual Names", "Events", "Witnesses", "Families",
    "Child to Family Links", "Spouse to Family Links"};

// Suspends the indexes of the bulk tables of the target while the
// transfer writes; Restore puts them back. Only tables the source has more
// rows for than the target holds: making an index again reads the whole
// table, which a few rows added to a large file should not pay for. A
// failure was shown by the suspension and rolls the transaction back.
class SuspendedBulkIndexes : public CSuspendedIndexes
{
public:
    // Decides once, from the row counts before anything is copied, so it must be made before the
    // copiers run. With 500 source rows against 20,000 in the target the indexes stay and are kept
    // up row by row; with 500 against 0, as in a new export file, they come off. Equal counts
    // leave them on.
    SuspendedBulkIndexes(DbDatabase& db, DbDatabase& source)
        : CSuspendedIndexes(db)
    {
        for (const char* table : kBulkTables) {
            const QString name = QString::fromLatin1(table);
            if (db.HasTable(name) && RowCount(source, name) > RowCount(db, name))
                Suspend(name);
        }
    }
};

// The name words of the people a transfer writes are made once at its end,
// not by the trigger at every row (which splits each name apart and keeps
// the word index up row by row). Inside the transfer's transaction: a
// rollback or a crash leaves the triggers as they were.
class DeferredNameWords
{
public:
    // Keeps whether triggers were really taken off, so that PutBack has nothing to do when they
    // were not. There is no destructor to put them back: leaving without PutBack relies on the
    // rollback of the surrounding transaction.
    explicit DeferredNameWords(DbDatabase& db)
        : m_db(db), m_triggersOff(CFamilySchema::TakeOffNameWordsTriggers(db))
    {
    }
    // The people written, as the query of their target ids (unknown
    // parents, below 0, are no rows).
    void PutBack(const std::function<QString()>& peopleSql)
    {
        // Also covers a second call, since the flag is cleared once the words are made.
        if (!m_triggersOff)
            return;
        // The query is asked for only here, after the copiers, because it must name the people
        // they wrote; that is why the caller passes a function and not a finished string.
        CFamilySchema::PutBackNameWordsOf(m_db, peopleSql());
        m_triggersOff = false;
    }

private:
    DbDatabase& m_db;
    bool m_triggersOff;
};

// Runs an action on every way out of a scope.
class AtExit
{
public:
    // The action runs inside a destructor, possibly while an exception is on its way out, so it
    // must not let one escape: that would end the program.
    explicit AtExit(std::function<void()> action) : m_action(std::move(action)) {}
    ~AtExit() { m_action(); }
    AtExit(const AtExit&) = delete;
    AtExit& operator=(const AtExit&) = delete;

private:
    std::function<void()> m_action;
};

} // namespace

// The individual map is a reference into the target document, not a copy. What a run clears or
// fills there is seen by the document too, and the target must outlive this object.
CDatabaseTransfer::CDatabaseTransfer(CTamrixDoc& target)
    : m_IndividualMap(target.TransferIds().m_IndividualMap), m_Target(target)
{
}

CDatabaseTransfer::~CDatabaseTransfer() = default;

bool CDatabaseTransfer::IsTransferRunning()
{
    return s_bTransferRunning;
}

QString CDatabaseTransfer::Summary() const
{
    // The map is sorted by key, so the lines come in table-name order, not in the order of
    // copying. A count of 12 for Events gives the number right-aligned in ten places, then a blank
    // and the name.
    QString text;
    for (auto it = m_Copied.cbegin(); it != m_Copied.cend(); ++it)
        text += QString::asprintf("%10d %s\r\n", it.value(), qUtf8Printable(it.key()));
    return text;
}

bool CDatabaseTransfer::NextRow()
{
    // A cancel is final for the run: later calls return at once without pumping messages, which
    // lets the remaining copiers fall through quickly.
    if (m_bCancelled)
        return false;
    // A nonzero result of the message pump ends the transfer just as the cancel button does. Both
    // are looked at in a silent run too; silence only leaves out the step of the bar below.
    if (AppServices::pumpMessages() != 0 || AppServices::progress().IsCancelled()) {
        m_bCancelled = true;
        return false;
    }
    if (m_bShowProgress)
        AppServices::progress().StepIt();
    return true;
}

void CDatabaseTransfer::StartCopier(int messageId)
{
    // An id of 0 or less leaves the message of the copier before it standing.
    if (m_bShowProgress && messageId > 0)
        AppServices::progress().SetMessage(ResString(messageId));
}

CTransferTable CDatabaseTransfer::Table(const QString& name)
{
    // Binds the table to both databases, so it may be called only once a run has set m_pSource.
    return CTransferTable(*m_pSource->GetDatabase(), *m_Target.GetDatabase(), name);
}

int CDatabaseTransfer::MapIndividual(int id)
{
    // The order of the tests matters: 0 and -1 go through untouched, and ids below -1 must be
    // taken out before the plain lookup. With a map of 5 to 12, id 5 gives 12, id 6 gives 0 and id
    // -4 goes to MapUnknownParentID.
    if (id == 0 || id == -1)
        return id;
    if (id < -1)
        return m_Target.TransferIds().MapUnknownParentID(id);
    return m_IndividualMap.value(id, 0);
}

// The listed target rows still hold a source id in the column, copied as it was because the row it
// names might not have had a new id yet. Call it once the map is complete, with each row listed
// once: a second pass would take the new target id for a source id and translate it again.
void CDatabaseTransfer::RemapFixups(const QString& table, const QString& column, QList<int>& rows, const IdMap& map)
{
    DbDatabase& db = *m_Target.GetDatabase();
    const QString update = QStringLiteral("UPDATE %1 SET %2 = ? WHERE [ID] = ?").arg(Bracket(table), Bracket(column));
    const QString read = QStringLiteral("SELECT %1 FROM %2 WHERE [ID] = ?").arg(Bracket(column), Bracket(table));
    for (int row : rows) {
        // If row 40 holds source id 7 and the map has 7 to 31, the row gets 31; without an entry
        // it gets 0. A null reads as 0 and stays 0.
        const int sourceValue = db.QueryValue(read, {row}).toInt();
        db.Execute(update, {Map(map, sourceValue), row});
    }
    // Emptied so that the list can serve the next table and no row is translated twice.
    rows.clear();
}

bool CDatabaseTransfer::InLanguage(int language) const
{
    // A limit of 0 or less means every language passes; a limit of 3 lets through only rows of
    // language 3.
    const int limit = IsExport() ? m_pExport->m_nLanguage : m_pImport->m_nLanguage;
    return limit <= 0 || language == limit;
}

int CDatabaseTransfer::DuplicateMode(bool templates) const
{
    // An export has no setting for duplicates and always uses the replace mode; m_pImport is null
    // then and must not be read.
    if (IsExport())
        return CImportOptionsDoc::kDuplicateReplace;
    return templates ? m_pImport->m_nTemplateDuplicateMode : m_pImport->m_nDuplicateMode;
}

// Gives the length of the progress bar in row steps, not an exact count of what gets copied: whole
// source tables are counted even where a copier takes a part of them. For an export the two
// selection counts must already be set.
int CDatabaseTransfer::ProgressRange()
{
    DbDatabase& db = *m_pSource->GetDatabase();
    int range = 0;
    const auto add = [&](bool on, std::initializer_list<const char*> tables) {
        if (!on)
            return;
        // A table named twice is counted twice, for copiers that pass over it more than once.
        for (const char* table : tables)
            range += RowCount(db, QString::fromLatin1(table));
    };
    if (IsExport()) {
        const CExportOptionsDoc& o = *m_pExport;
        // People and families count by the selection, not by table size: 100 people and 30
        // families give 430 steps before any table is added.
        range += 4 * m_nSelectedIndividuals + m_nSelectedFamilies;
        add(o.m_bResearchers, {"Researchers"});
        // An event filter brings in the events even when their own switch is off.
        add(o.m_bEvents || o.m_nEventFilter != 0, {"Events"});
        add(true, {"Notes"});
        add(o.m_nContactsMode != 0, {"Contacts", "Contact Links"});
        add(o.m_bIdentifierTypes, {"Identifier Types"});
        add(o.m_bFlagNames, {"Flag Names"});
        add(o.m_bPlaceFlagNames, {"Place Flag Names"});
        add(o.m_bMediaFlagNames, {"Media Flag Names"});
        add(o.m_bFlags, {"Individual Flags", "Place Flags", "Media Flags"});
        add(o.m_bSourceTemplates, {"Source Templates"});
        add(o.m_bEventTags, {"Event Tags", "Event Templates", "Event Roles"});
        add(o.m_bPlaces, {"Place Names"});
        add(o.m_bSources, {"Sources", "Source Contents"});
        add(o.m_bCitations, {"Citations", "Excerpts"});
        add(o.m_bMedia, {"Multimedia", "Multimedia Link"});
        add(o.m_bCorrespondence, {"Correspondence"});
        add(o.m_bResearch, {"Research", "Searches"});
        add(o.m_bProjectObjectives, {"Project Objectives", "Project to Research Links", "Project to Correspondence Links"});
        add(o.m_bLists, {"Lists", "List Links"});
        return range;
    }
    const CImportOptionsDoc& o = *m_pImport;
    // Individuals stand here twice on purpose of weight: 50 people add 100 steps to the range.
    add(o.m_bIndividuals, {"Individuals", "Individuals", "Families", "Child to Family Links", "Spouse to Family Links",
                              "Notes", "Contacts", "Contact Links", "Individual Names"});
    add(o.m_bPlaces, {"Places", "Place Names"});
    add(o.m_bSourceTemplates, {"Source Templates"});
    add(o.m_bEventTags, {"Event Tags", "Event Templates", "Event Roles"});
    add(o.m_bIdentifierTypes, {"Identifier Types"});
    add(o.m_bFlagNames, {"Flag Names"});
    add(o.m_bPlaceFlagNames, {"Place Flag Names"});
    add(o.m_bMediaFlagNames, {"Media Flag Names"});
    add(o.m_bMedia, {"Multimedia"});
    add(true, {"Researchers"});
    add(o.m_bEvents, {"Events"});
    add(o.m_bSources, {"Sources", "Source Contents"});
    add(o.m_bCitations, {"Citations", "Excerpts"});
    add(o.m_bCorrespondence, {"Correspondence", "Project to Correspondence Links"});
    add(o.m_bFlagAssignments, {"Individual Flags", "Place Flags", "Media Flags"});
    add(o.m_bResearch, {"Research", "Searches", "Project to Research Links"});
    add(o.m_bProjectObjectives, {"Project Objectives"});
    add(o.m_bLists, {"Lists", "List Links"});
    add(true, {"Field Codes Link", "Multimedia Link"});
    return range;
}

// ---------------------------------------------------------------------------
// Export

void CDatabaseTransfer::EditExportSettingsRow()
{
    DbDatabase& target = *m_Target.GetDatabase();
    DbDatabase& source = *m_pSource->GetDatabase();
    const QVariant copyright = source.QueryValue(QStringLiteral("SELECT [Copyright] FROM [Tamrix] LIMIT 1"));
    const QString sourceDescription = source.QueryValue(QStringLiteral("SELECT [Description] FROM [Tamrix] LIMIT 1")).toString();
    const QDateTime now = QDateTime::currentDateTime();
    QString note = ResString(2598);
    // The date goes in before the path, so a "%1" that happens to be part of the path is left as
    // it is.
    note.replace(QStringLiteral("%1"), QLocale().toString(now, QLocale::LongFormat));
    note.replace(QStringLiteral("%2"), QDir::toNativeSeparators(m_pSource->GetPathName()));
    QString description = QFileInfo(m_Target.GetPathName()).fileName().toUpper() + QStringLiteral(": ") + note;
    if (!sourceDescription.isEmpty())
        description += QStringLiteral("\r\n\r\n") + sourceDescription;
    // The update below changes existing rows only, so an empty settings table first needs a row
    // for it to work on.
    if (target.QueryValue(QStringLiteral("SELECT count(*) FROM [Tamrix]")).toInt() == 0)
        target.Execute(QStringLiteral("INSERT INTO [Tamrix] ([Creation Date]) VALUES (?)"), {now});
    target.Execute(QStringLiteral("UPDATE [Tamrix] SET [Copyright] = ?, [Creation Date] = ?, [Description] = ?"),
        {copyright, now, description});
}

void CDatabaseTransfer::RunExportCopiers()
{
    // Researchers and individuals name each other, so neither order alone is enough: researchers
    // go first and FixResearcherIndividuals comes back to them when the people have their new ids.
    CopyResearchers();
    ExportIndividuals();
    FixResearcherIndividuals();
    ExportFamilies();
    ExportChildLinks();
    ExportSpouseLinks();
    CopyIdentifierTypes();
    CopyFlagNames();
    CopyIndividualFlags();
    CopySourceTemplates();
    CopyEventTags();
    CopyPlaces();
    CopyPlaceFlagNames();
    CopyPlaceFlags();
    CopyContacts();
    // Events go before names although they refer to name variants; the events written here keep
    // that reference open until FixEventNameVariants runs after CopyNames.
    CopyEvents();
    CopyEventContactLinks();
    CopyNames();
    FixEventNameVariants();
    // Has to come before CopySources, which is followed in turn by the contents and citations that
    // need the source map.
    MarkCitedSources();
    CopySources();
    CopyMedia();
    CopySourceContents();
    CopyCitations();
    CopyNotes();
    CopyMediaFlagNames();
    CopyMediaFlags();
    CopyCorrespondence();
    CopyResearch();
    CopyLateNotes();
    CopyProjectObjectives();
    CopyProjectResearchLinks();
    CopyProjectCorrespondenceLinks();
    CopyLists();
    CarryFieldCodes();
}

bool CDatabaseTransfer::ExportToDatabase(CExportOptionsDoc* options, CTamrixDoc* source)
{
    // The assertion disappears in release builds, so the null cases are tested again below. The
    // source must be another document than the target in either build.
    Q_ASSERT(options && source && source != &m_Target);
    if (!options || !source || !source->GetDatabase() || !m_Target.GetDatabase())
        return false;
    RunningFlag running;
    // IsExport is decided by which of the two option pointers is set, so one is set and the other
    // cleared at the start of each run.
    m_pExport = options;
    m_pImport = nullptr;
    m_pSource = source;
    m_bCancelled = false;
    m_bShowProgress = true;
    m_Copied.clear();
    m_IndividualMap.clear();
    m_PrivacyMap.clear();
    m_nDefiningEventAfter = -1;
    m_nNameVarAfter = -1;
    m_nPeoplePut = -1;
    // The unknown parents of a new file are numbered from here down, below -1, which MapIndividual
    // passes through unchanged.
    m_Target.TransferIds().SetUnknownParentCounters(-2, -3);
    m_nSelectedIndividuals = 0;
    m_nSelectedFamilies = 0;

    CProgressWnd& progress = AppServices::progress();
    progress.SetCaption(ResString(2345));
    progress.SetMessage(ResString(1995));
    // A provisional range: the real one needs the selection counts and is set once the lineage has
    // been collected.
    progress.SetRange(100);
    progress.SetAnimation(131);
    progress.Reset();
    progress.Show();

    // Kept now because the file is deleted after the target document has been closed.
    const QString targetPath = m_Target.GetPathName();
    // Recordsets are opened only where none are open yet, and the target is not tried when the
    // source failed.
    bool ok = (source->OpenRecordsetCount() > 0 || source->OpenRecordsets())
        && (m_Target.OpenRecordsetCount() > 0 || m_Target.OpenRecordsets());
    // Without lineage members no selection is collected and both selection counts stay 0, so
    // people and families add nothing to the progress range.
    if (ok && !options->m_Lineage.m_Members.isEmpty()) {
        CFamilyGraph& graph = source->FamilyGraph();
        COutputRun& run = graph.Run();
        if (run.CollectSelection(&options->m_Lineage, options->m_bUseLinkRelations, options->m_bIncludeFlagged, 0, false)) {
            progress.Show();
            if (run.CollectLineage()) {
                m_nSelectedIndividuals = run.FillMarkedList(CIndividualNode::kInScope);
                m_nSelectedFamilies = graph.CountMarkedFamilies(CFamilyNode::kInScope);
            } else {
                m_bCancelled = true;
            }
        } else {
            // A failed collection has two meanings. After a cancel ok stays true and the cancel
            // message follows below; otherwise ok becomes false and the run ends without that
            // message. Both ways lead to the removal of the new file.
            m_bCancelled = progress.IsCancelled();
            ok = m_bCancelled;
        }
    }
    if (ok && !m_bCancelled) {
        progress.SetRange(ProgressRange());
        progress.SetMessageFormat(ResString(2346));
        DbDatabase& db = *m_Target.GetDatabase();
        try {
            // The temporary tables of the copiers go once the transaction
            // is over, whichever way it ended.
            const AtExit dropped([this] { DropBulkTables(); });
            // The order of these locals matters, since they go in reverse: the two helpers first,
            // then the transaction, which rolls back when it was not committed, and last the guard
            // that drops the temporary tables.
            CRecordTransaction transaction(&db);
            EditExportSettingsRow();
            // Made inside the transaction, so that a rollback also brings back the indexes taken
            // off here and the triggers taken off next.
            SuspendedBulkIndexes indexes(db, *source->GetDatabase());
            DeferredNameWords words(db);
            RunExportCopiers();
            // After a cancel nothing is put back by hand; leaving the block without a commit
            // undoes everything.
            if (!m_bCancelled) {
                // Name words and indexes must both be back before the commit. If either fails, the
                // exception still rolls the whole transfer back instead of leaving a file that
                // lacks them.
                words.PutBack([this] { return WrittenPeopleSql(); });
                indexes.Restore();
                transaction.Commit();
            }
        } catch (const DbException& error) {
            progress.Close();
            ShowOperationError(error);
            ok = false;
        } catch (const SuspendedBulkIndexes::ShownFailure&) {
            // No message here: the suspension has already shown this failure.
            ok = false;
        }
    }
    progress.Close();
    if (!ok || m_bCancelled) {
        // Only a cancel is reported here; an engine error had its own message above.
        if (m_bCancelled)
            ErrorBoxRes(2347);
        // A half-written copy is of no use to anyone: it goes.
        m_Target.OnCloseDocument();
        // An empty path means there is no file to delete. The journals go with the file, as a
        // leftover one would belong to a database that no longer exists.
        if (!targetPath.isEmpty())
            DbDatabase::RemoveWithJournals(targetPath);
        return false;
    }
    MessageBoxRes(0, 2348, Summary());
    return true;
}

// ---------------------------------------------------------------------------
// Import

void CDatabaseTransfer::RunImportCopiers()
{
    const CImportOptionsDoc& o = *m_pImport;
    // The definitions come first here, so that the flag copiers find the flag maps filled when
    // they translate their rows.
    CopyResearchers();
    CopyIdentifierTypes();
    CopyFlagNames();
    CopyPlaceFlagNames();
    CopyMediaFlagNames();
    // With individuals switched off the people map, emptied at the start, gets no people. The
    // copiers below still run, and MapIndividual then gives 0 for every positive person id they
    // ask about.
    if (o.m_bIndividuals) {
        ImportIndividuals();
        ImportFamilies();
        ImportChildLinks();
        ImportSpouseLinks();
        CopyIndividualFlags();
    }
    // Outside the block above, so it runs with or without people, but after them, because it
    // depends on the people map.
    FixResearcherIndividuals();
    CopySourceTemplates();
    CopyEventTags();
    CopyPlaces();
    CopyPlaceFlags();
    CopyContacts();
    CopyEvents();
    CopyEventContactLinks();
    CopyNames();
    FixEventNameVariants();
    CopySources();
    CopySourceContents();
    // Media before citations: citations of media name them.
    CopyMedia();
    CopyMediaFlags();
    CopyCitations();
    CopyNotes();
    CopyCorrespondence();
    CopyResearch();
    CopyLateNotes();
    CopyProjectObjectives();
    CopyProjectResearchLinks();
    CopyProjectCorrespondenceLinks();
    CopyLists();
    CarryFieldCodes();
}

bool CDatabaseTransfer::ImportFromDatabase(CImportOptionsDoc* options, CTamrixDoc* source, bool silent)
{
    Q_ASSERT(options && source && source != &m_Target);
    // A source without an open database is not refused here but further down, where the user gets
    // a message.
    if (!options || !source || !m_Target.GetDatabase())
        return false;
    m_pImport = options;
    m_pExport = nullptr;
    m_pSource = source;
    m_bCancelled = false;
    // Silent leaves out the progress window and the closing messages. A source that cannot be
    // opened and an engine error are still shown.
    m_bShowProgress = !silent;
    m_Copied.clear();
    m_IndividualMap.clear();
    m_PrivacyMap.clear();
    m_nDefiningEventAfter = -1;
    m_nNameVarAfter = -1;
    m_nPeoplePut = -1;
    if (!source->GetDatabase() || (source->OpenRecordsetCount() == 0 && !source->OpenRecordsets())) {
        MessageBoxRes(kMessageStop, 2261, QString(), ResString(41679));
        return false;
    }
    // Unlike an export, which starts at fixed values, an import goes on from the target's own
    // parent order, since the open database may already hold unknown parents.
    m_Target.TransferIds().SetUnknownParentCounters(m_Target.Merging().GetParentRoleOrder(true), m_Target.Merging().GetParentRoleOrder(false));

    CProgressWnd& progress = AppServices::progress();
    // A cancel of an earlier run (a silent one leaves the window as it
    // found it) must not stop this one before it began.
    progress.ClearCancel();
    if (!silent) {
        progress.SetCaption(ResString(2341));
        progress.SetMessage(ResString(1995));
        progress.SetAnimation(131);
        progress.Reset();
        progress.Show();
        progress.SetMessageFormat(ResString(2342));
        // Can be computed at once: the import range depends on the options and the source tables,
        // not on a collected selection.
        progress.SetRange(ProgressRange());
    }
    DbDatabase& db = *m_Target.GetDatabase();
    bool ok = true;
    try {
        // One transaction: a cancel or an error leaves the open database as
        // it was, never half merged. The temporary tables of the copiers go
        // once it is over, whichever way it ended.
        const AtExit dropped([this] { DropBulkTables(); });
        // As in the export, this must stand before the two helpers and after the guard, so that
        // they are gone before the rollback and the temporary tables are dropped after it.
        CRecordTransaction transaction(&db);
        SuspendedBulkIndexes indexes(db, *source->GetDatabase());
        DeferredNameWords words(db);
        RunImportCopiers();
        // A cancel leaves ok true and skips the commit, so success is ok together with not
        // cancelled, as the tests below check.
        if (!m_bCancelled) {
            words.PutBack([this] { return WrittenPeopleSql(); });
            indexes.Restore();
            transaction.Commit();
        }
    } catch (const DbException& error) {
        if (!silent)
            progress.Close();
        ShowOperationError(error);
        ok = false;
    } catch (const SuspendedBulkIndexes::ShownFailure&) {
        if (!silent)
            progress.Close();
        ok = false;
    }
    // The lookup caches are left alone: the event tags were marked stale
    // and reload at the next idle pass; the graph and the counts are new.
    if (ok && !m_bCancelled)
        m_Target.InvalidateCaches(CRecordsetOwner::kInvalidateGraph | CRecordsetOwner::kInvalidateListCounts);
    // A silent caller learns of a cancel only through this result, which is false for a cancel and
    // for an error alike.
    if (silent)
        return ok && !m_bCancelled;
    progress.Close();
    if (!ok)
        return false;
    if (m_bCancelled) {
        MessageBoxRes(kMessageStop, 2343, QString(), ResString(41658));
        return false;
    }
    MessageBoxRes(0, 2344, Summary(), ResString(41659));
    return true;
}

// ---------------------------------------------------------------------------
// Description of a database for the import view

void CDatabaseTransfer::DescribeForImport(CTamrixDoc& source, CImportOptionsDoc* options)
{
    // Works on any open source without a transfer object and only reads from it. Fields are reset
    // or overwritten, so the same options can be used again for another file.
    Q_ASSERT(options);
    DbDatabase* db = source.GetDatabase();
    if (!options || !db)
        return;
    CImportOptionsDoc& o = *options;
    // Cleared so that errors and log lines of an earlier import do not show beside the new
    // description.
    o.m_nErrors = 0;
    o.m_strLog.clear();
    o.m_nIndividuals = RowCount(*db, QStringLiteral("Individuals"));
    o.m_nEvents = RowCount(*db, QStringLiteral("Events"));
    o.m_nFamilies = RowCount(*db, QStringLiteral("Families"));
    o.m_nSources = RowCount(*db, QStringLiteral("Sources"));
    o.m_nResearchers = RowCount(*db, QStringLiteral("Researchers"));
    o.m_nMedia = RowCount(*db, QStringLiteral("Multimedia"));
    o.m_nPlaces = RowCount(*db, QStringLiteral("Places"));
    o.m_nCitations = RowCount(*db, QStringLiteral("Citations"));
    o.m_nNotes = RowCount(*db, QStringLiteral("Notes"));
    o.m_nCorrespondence = RowCount(*db, QStringLiteral("Correspondence"));
    o.m_nResearch = RowCount(*db, QStringLiteral("Research"));
    o.m_nProjectObjectives = RowCount(*db, QStringLiteral("Project Objectives"));
    o.m_nLists = RowCount(*db, QStringLiteral("Lists"));
    o.m_nEventTags = RowCount(*db, QStringLiteral("Event Tags"));
    o.m_nSourceTemplates = RowCount(*db, QStringLiteral("Source Templates"));
    o.m_nIndividualFlags = RowCount(*db, QStringLiteral("Individual Flags"));
    o.m_nMediaFlags = RowCount(*db, QStringLiteral("Media Flags"));
    o.m_nPlaceFlags = RowCount(*db, QStringLiteral("Place Flags"));

    QString summary;
    // Zero counts are left out of the summary, except for people, families and places, which are
    // shown even at 0.
    const auto line = [&](int count, int textId, bool always) {
        if (always || count != 0)
            summary += QString::asprintf("%10d %s\r\n", count, qUtf8Printable(ResString(textId)));
    };
    line(o.m_nIndividuals, 462, true);
    line(o.m_nFamilies, 463, true);
    line(o.m_nPlaces, 464, true);
    line(o.m_nEvents, 473, false);
    line(o.m_nSources, 466, false);
    line(o.m_nCitations, 465, false);
    line(o.m_nEventTags, 41748, false);
    line(o.m_nSourceTemplates, 41749, false);
    line(o.m_nMedia, 467, false);
    line(o.m_nProjectObjectives, 2009, false);
    line(o.m_nCorrespondence, 468, false);
    line(o.m_nResearch, 41750, false);
    // The three kinds of flags share one line: 3 for people, 0 for media and 2 for places show as
    // 5.
    line(o.m_nIndividualFlags + o.m_nMediaFlags + o.m_nPlaceFlags, 514, false);
    line(o.m_nLists, 496, false);
    o.m_strSummary = summary;

    // The columns are read by position below, so their order here and the indexes must be changed
    // together.
    const QList<QVariantList> rows = db->HasTable(QStringLiteral("Tamrix"))
        ? db->Query(QStringLiteral("SELECT [Researcher ID], [Source Version], [Source Name], [Source Corp], [Copyright], "
                                   "[Description], [Data Version] FROM [Tamrix] LIMIT 1"))
        : QList<QVariantList>();
    // Without a settings table or row, seven null values stand in, one per selected column, so
    // that the reads by index stay in range and give 0 or empty text.
    const QVariantList settings = rows.isEmpty() ? QVariantList(7) : rows.first();
    o.m_nResearcherId = settings.at(0).toInt();
    o.m_strSourceVersion = settings.at(1).toString();
    o.m_strSourceName = settings.at(2).toString();
    o.m_strSourceCorp = settings.at(3).toString();
    o.m_strCopyright = settings.at(4).toString();
    o.m_strDescription = settings.at(5).toString();
    o.m_strDataVersion = settings.at(6).toString();
    o.m_strProduct = o.m_strSourceVersion;
    if (!o.m_strSourceName.isEmpty())
        o.m_strProduct += QStringLiteral("\r\n") + o.m_strSourceName;
    if (!o.m_strSourceCorp.isEmpty())
        o.m_strProduct += QStringLiteral("\r\n") + o.m_strSourceCorp;

    o.m_strResearcher.clear();
    // An id of 0 means no researcher is set, and the text stays empty.
    if (o.m_nResearcherId > 0) {
        const QList<QVariantList> researcher = db->Query(
            QStringLiteral("SELECT [Name], [Surname] FROM [Researchers] WHERE [ID] = ?"), {o.m_nResearcherId});
        if (!researcher.isEmpty())
            o.m_strResearcher = researcher.first().at(0).toString();
        // A mailing address says more than the name.
        const QList<QVariantList> address = db->Query(
            QStringLiteral("SELECT c.[Mailing Name], k.[Name], k.[Address 1], k.[Address 2], k.[Zip/Postal Code] "
                           "FROM [Contact Links] c JOIN [Contacts] k ON k.[ID] = c.[Contact Ref] "
                           "WHERE c.[Ref Type] = 'R' AND c.[Ref] = ? ORDER BY c.[Preferred] DESC, c.[Sequence] LIMIT 1"),
            {o.m_nResearcherId});
        // Without a linked contact the plain researcher name found above stays.
        if (!address.isEmpty()) {
            QStringList lines;
            const QString mailingName = address.first().at(0).toString();
            // The mailing name of the link heads the address; when it is empty the researcher's
            // name takes its place.
            lines.append(mailingName.isEmpty() ? o.m_strResearcher : mailingName);
            // Positions 2 to 4 are the two address lines and the postal code; blank ones are
            // skipped so the text has no gaps.
            for (int i = 2; i < 5; ++i) {
                if (!address.first().at(i).toString().isEmpty())
                    lines.append(address.first().at(i).toString());
            }
            // The first line can still be empty, when neither a mailing name nor a researcher name
            // exists. A null string equals an empty one here, so both are removed.
            lines.removeAll(QString());
            o.m_strResearcher = lines.join(QStringLiteral("\r\n"));
        }
    }

    o.m_strHeader = source.GetPathName() + QStringLiteral("\r\n") + ResString(2597, kResBlankAfter) + o.m_strDataVersion;
    if (!o.m_strCopyright.isEmpty())
        o.m_strHeader += QStringLiteral("\r\n") + o.m_strCopyright;
    if (!o.m_strDescription.isEmpty())
        o.m_strHeader += QStringLiteral("\r\n") + o.m_strDescription;

    const QDateTime modified = QFileInfo(source.GetPathName()).lastModified();
    // A file whose time cannot be read counts as second 0, which shows as the start of 1970 in
    // local time, or the last evening of 1969 west of Greenwich.
    const std::time_t seconds = modified.isValid() ? std::time_t(modified.toSecsSinceEpoch()) : std::time_t(0);
    char buffer[32] = {};
    std::tm local {};
    localtime_r(&seconds, &local);
    asctime_r(&local, buffer);
    // asctime_r writes a fixed form such as "Thu Jan  1 00:00:00 1970" and a line feed. The text
    // is 24 characters long, so this cuts off the line feed.
    o.m_strFileTime = QString::fromLatin1(buffer).left(24);
}

#include "database/TamrixDoc.h"

#include "database/FamilyGraph.h"

#include "database/DatabaseTransfer.h"
#include "database/DatabaseMaintenance.h"
#include "database/DatabaseRepair.h"
#include "database/IndexSuspension.h"
#include "database/DocSortRecordSource.h"
#include "database/FamilyFile.h"
#include "database/SettingsRow.h"
#include "database/ZipBackup.h"
#include "foundation/Languages.h"
#include "foundation/ListSort.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/ChildtoFamSet.h"
#include "model/CitationsSet.h"
#include "model/ContactLinksSet.h"
#include "model/ContactsSet.h"
#include "model/CorrespondenceSet.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "model/ExcerptsSet.h"
#include "model/FamSet.h"
#include "model/FieldCodesLinkSet.h"
#include "model/FlagNamesSet.h"
#include "model/IdentTypesSet.h"
#include "model/IndFlagsSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/ListLinksSet.h"
#include "model/ListsSet.h"
#include "model/MediaFlagNamesSet.h"
#include "model/MediaFlagsSet.h"
#include "model/MediaLinkSet.h"
#include "model/MediaSet.h"
#include "model/NotesSet.h"
#include "model/PlaceFlagNamesSet.h"
#include "model/PlaceFlagsSet.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/ProjectSet.h"
#include "model/ProjecttoCorrespondenceSet.h"
#include "model/ProjecttoResearchSet.h"
#include "model/ResearchSet.h"
#include "model/ResearchersSet.h"
#include "model/SearchesSet.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "model/SpousetoFamSet.h"
#include "model/SrcContentsSet.h"
#include "model/TamrixSet.h"
#include "model/WitnessesSet.h"
#include "platform/AppServices.h"
#include "platform/FilePaths.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/ResourceFiles.h"
#include "platform/ScopedTempFile.h"
#include "platform/TempFiles.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstdio>
#include <type_traits>

namespace {

constexpr int kBuiltinDatabaseResource = 363;
constexpr int kCollatingOrderGeneral = 1033;

// Message texts.
constexpr int kStrMaintenanceTitle = 2256;
constexpr int kStrOfferCompact = 2257;
constexpr int kStrOfferRepair = 2258;
constexpr int kStrUpgradeTitle = 2259;
constexpr int kStrResearcherNotSaved = 2260;
constexpr int kStrUpgradeOld = 2592;
constexpr int kStrUpgradeVersions = 2593;
constexpr int kStrUpgradeNeeded = 2594;
constexpr int kStrUpgradeBackup = 2595;
constexpr int kStrCannotOpenTable = 2596;
constexpr int kStrFileInUse = 2891;
constexpr int kStrReplaceExisting = 2899;
constexpr int kStrCannotOpenDatabase = 41679;
constexpr int kStrInitFailed = 41775;
constexpr int kStrNewerVersion = 41787;
constexpr int kStrNotFamilyDatabase = 41788;
constexpr int kStrJetDatabase = 41789;
constexpr int kStrTemplateFailed = 41794;
constexpr int kStrMissingIndex = 2600;
constexpr int kStrOpenedReadOnly = 41940;
constexpr int kStrCreateFolder = 41941;
constexpr int kStrCannotCreateFolder = 41942;
constexpr int kStrCannotCreateFile = 41943;

constexpr int kOldestConvertedVersion = 20020607;
constexpr int kConvertedVersion = 20030101;

// An import stopped while it had indexes taken off (a crash, a kill) left
// them recorded in the file: they are put back before anything uses the
// tables.
void RestoreIndexesOfInterruptedImport(DbDatabase& db, bool quiet)
{
    try {
        if (db.IsReadOnly() || !HasSuspendedIndexes(db))
            return;
        db.CompleteOpen();
    } catch (const DbException& e) {
        if (!quiet)
            ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return;
    }
    RestoreSuspendedIndexes(db);
}

QString TemplateFileBesideProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("TMRDBINI.TDZ"));
}

// Paths compared as the file system sees them: a file reached by two
// spellings of its folder is the same file.
QString CanonicalOrClean(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

bool SamePath(const QString& a, const QString& b)
{
    return CanonicalOrClean(a) == CanonicalOrClean(b);
}

// The open document that holds the file, if any.
CTamrixDoc* DocumentHolding(const QString& path, const CTamrixDoc* except)
{
    for (CTamrixDoc* document : AppServices::openDatabases()) {
        if (document != except && document->GetDatabase() && document->GetDatabase()->IsOpen()
            && SamePath(document->GetDatabase()->GetName(), path))
            return document;
    }
    return nullptr;
}

// Whether another connection (this process or another) holds the family
// database: a shared read succeeds only when nobody holds it exclusively.
bool IsDatabaseInUse(const QString& path)
{
    if (ProbeFamilyFile(path) != FamilyFileKind::Family)
        return false;
    try {
        DbDatabase probe;
        probe.Open(path, kDbOpenReadOnly);
        probe.Close();
        return false;
    } catch (const DbException& e) {
        return e.GetErrorCode() == kDbErrFileInUse;
    }
}

// A unique name beside target for building a file that then replaces it.
QString SiblingWorkFile(const QString& target)
{
    const QFileInfo info(target);
    for (int n = 0;; ++n) {
        const QString candidate = info.dir().filePath(
            QStringLiteral(".%1.%2.%3.tmp").arg(info.fileName()).arg(QCoreApplication::applicationPid()).arg(n));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Puts source in place of target in one step (rename replaces an existing
// file atomically on the same file system).
bool ReplaceFile(const QString& source, const QString& target)
{
    return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
}

// The guarded index switch for the recordsets without the base recordset's
// own: false after a message (2600 for a missing index).
bool SetIndexReporting(DbRecordset& recordset, const QString& table, const QString& index)
{
    try {
        if (recordset.GetCurrentIndex() != index)
            recordset.SetCurrentIndex(index);
        return true;
    } catch (const DbException& e) {
        if (e.GetErrorCode() == kDbErrNoSuchIndex)
            ErrorBox(ResString(kStrMissingIndex), index, table);
        return false;
    }
}

// The reporting open for the recordsets without the base recordset's own:
// false after message 2596 with the table and the engine's text.
bool OpenReporting(DbRecordset& recordset, const QString& table)
{
    if (recordset.IsOpen())
        return true;
    try {
        recordset.Open();
        return true;
    } catch (const DbException& e) {
        ErrorBox(ResString(kStrCannotOpenTable, kResBoldQuoted) + QStringLiteral("\r\n%s"), table, e.GetDescription());
        return false;
    }
}

// The engine's open of a table-type set with its default type, skipped when
// the set is open; engine errors pass on.
void OpenPlain(DbRecordset& recordset)
{
    if (recordset.IsOpen())
        return;
    if (auto* idName = dynamic_cast<CIDNameSet*>(&recordset))
        idName->Open(kDbOpenDefault);
    else
        recordset.Open();
}

// How a table recordset of the document opens.
enum class OpenStep {
    Checked,  // the base recordset's checked open, which reports its own failures
    Plain,    // the engine's open; an engine error ends the whole open with its text
    Reported, // the engine's open; a failure reports message 2596 with the table
};

// How it then chooses its index.
enum class IndexStep {
    None,     // stays in the table's natural order
    Guarded,  // the base recordset's guarded switch, which reports a missing index
    Reported, // message 2600 with the table for a missing index
    Plain,    // the engine's switch; an engine error ends the whole open
};

// One table recordset of the document: the member that holds it, its
// table, how it opens and the index it ends on. Open, close, the count of
// open sets and the record-count check all walk the one table below.
struct DocumentRecordset
{
    const char* table;           // without brackets
    OpenStep open;
    IndexStep indexStep;
    const char* index;           // the index it ends on (none for IndexStep::None)
    int checkRank;               // its place in the record-count check; 0: not checked
    const char* probeIndex;      // switched to first, so a missing one is reported
    int minIndexes;              // the index steps run only when the table has this many
    DbRecordset* (*create)(CTamrixDoc& document, DbDatabase* database);
    DbRecordset* (*get)(const CTamrixDoc& document);
    void (*reset)(CTamrixDoc& document);
};

template <auto Member>
DbRecordset* CreateMember(CTamrixDoc& document, DbDatabase* database)
{
    auto& pointer = document.*Member;
    if (!pointer)
        pointer = std::make_unique<typename std::remove_reference_t<decltype(pointer)>::element_type>(database);
    return pointer.get();
}

template <auto Member>
DbRecordset* GetMember(const CTamrixDoc& document)
{
    return (document.*Member).get();
}

template <auto Member>
void ResetMember(CTamrixDoc& document)
{
    (document.*Member).reset();
}

template <auto Member>
constexpr DocumentRecordset Entry(const char* table, OpenStep open, IndexStep indexStep, const char* index,
    int checkRank, const char* probeIndex = nullptr, int minIndexes = 0)
{
    return {table, open, indexStep, index, checkRank, probeIndex, minIndexes, &CreateMember<Member>,
        &GetMember<Member>, &ResetMember<Member>};
}

constexpr const char* kPk = "PrimaryKey";
using Doc = CTamrixDoc;

// In the order they open; a set that fails ends the open there.
constexpr DocumentRecordset kDocumentRecordsets[] = {
    Entry<&Doc::m_pIndividualsSet>("Individuals", OpenStep::Checked, IndexStep::Guarded, kPk, 1),
    Entry<&Doc::m_pIndNamesSet>("Individual Names", OpenStep::Checked, IndexStep::Guarded, kPk, 8),
    Entry<&Doc::m_pIdentTypesSet>("Identifier Types", OpenStep::Checked, IndexStep::Guarded, kPk, 9),
    Entry<&Doc::m_pFamSet>("Families", OpenStep::Checked, IndexStep::Guarded, kPk, 6),
    Entry<&Doc::m_pFamSet2>("Families", OpenStep::Checked, IndexStep::Guarded, kPk, 0),
    Entry<&Doc::m_pChildtoFamSet>("Child to Family Links",
        OpenStep::Checked, IndexStep::Guarded, kPk, 4, "ChildKey", 2),
    Entry<&Doc::m_pSpousetoFamSet>("Spouse to Family Links",
        OpenStep::Checked, IndexStep::Guarded, kPk, 5, "SpouseKey", 1),
    Entry<&Doc::m_pMediaSet>("Multimedia", OpenStep::Plain, IndexStep::Guarded, kPk, 26),
    Entry<&Doc::m_pMediaLinkSet>("Multimedia Link", OpenStep::Plain, IndexStep::Reported, kPk, 29),
    Entry<&Doc::m_pFieldCodesLinkSet>("Field Codes Link", OpenStep::Reported, IndexStep::Reported, kPk, 30),
    Entry<&Doc::m_pContactsSet>("Contacts", OpenStep::Plain, IndexStep::Guarded, kPk, 13),
    Entry<&Doc::m_pContactLinksSet>("Contact Links", OpenStep::Plain, IndexStep::Plain, kPk, 19),
    Entry<&Doc::m_pEventsSet>("Events", OpenStep::Checked, IndexStep::Guarded, kPk, 7, nullptr, 1),
    Entry<&Doc::m_pPlacesSet>("Places", OpenStep::Checked, IndexStep::Guarded, kPk, 2),
    Entry<&Doc::m_pPlacesNamesSet>("Place Names", OpenStep::Checked, IndexStep::Guarded, kPk, 3),
    Entry<&Doc::m_pSourcesSet>("Sources", OpenStep::Checked, IndexStep::Guarded, kPk, 10),
    Entry<&Doc::m_pSourcesSet2>("Sources", OpenStep::Checked, IndexStep::Guarded, kPk, 0),
    Entry<&Doc::m_pSrcContentsSet>("Source Contents", OpenStep::Checked, IndexStep::Guarded, kPk, 11),
    Entry<&Doc::m_pSourceTemplateSet>("Source Templates", OpenStep::Checked, IndexStep::Guarded, kPk, 36),
    Entry<&Doc::m_pNotesSet>("Notes", OpenStep::Checked, IndexStep::Guarded, kPk, 31),
    Entry<&Doc::m_pResearchSet>("Research", OpenStep::Checked, IndexStep::Guarded, kPk, 16),
    Entry<&Doc::m_pResearchersSet>("Researchers", OpenStep::Checked, IndexStep::Guarded, kPk, 17),
    Entry<&Doc::m_pPlaceFlagsSet>("Place Flags", OpenStep::Plain, IndexStep::Plain, kPk, 32),
    Entry<&Doc::m_pPlaceFlagNamesSet>("Place Flag Names", OpenStep::Checked, IndexStep::Guarded, kPk, 33),
    Entry<&Doc::m_pIndFlagsSet>("Individual Flags", OpenStep::Plain, IndexStep::Plain, kPk, 25),
    Entry<&Doc::m_pFlagNamesSet>("Flag Names", OpenStep::Checked, IndexStep::Guarded, kPk, 24),
    Entry<&Doc::m_pEventTagsSet>("Event Tags", OpenStep::Plain, IndexStep::Guarded, kPk, 18),
    Entry<&Doc::m_pEventTemplatesSet>("Event Templates", OpenStep::Plain, IndexStep::Guarded, kPk, 21),
    Entry<&Doc::m_pEventRoleSet>("Event Roles", OpenStep::Plain, IndexStep::Guarded, kPk, 22),
    Entry<&Doc::m_pCitationsSet>("Citations", OpenStep::Plain, IndexStep::None, nullptr, 12),
    Entry<&Doc::m_pProjectSet>("Project Objectives", OpenStep::Checked, IndexStep::Guarded, kPk, 14),
    Entry<&Doc::m_pCorrespondenceSet>("Correspondence", OpenStep::Checked, IndexStep::Guarded, kPk, 20),
    Entry<&Doc::m_pWitnessesSet>("Witnesses", OpenStep::Plain, IndexStep::Guarded, "Individual", 37),
    Entry<&Doc::m_pMediaFlagsSet>("Media Flags", OpenStep::Plain, IndexStep::Plain, kPk, 27),
    Entry<&Doc::m_pProjecttoResearchSet>("Project to Research Links", OpenStep::Plain, IndexStep::Plain, kPk, 34),
    Entry<&Doc::m_pProjecttoCorrespondenceSet>("Project to Correspondence Links",
        OpenStep::Plain, IndexStep::Plain, kPk, 35),
    Entry<&Doc::m_pSearchesSet>("Searches", OpenStep::Checked, IndexStep::Guarded, kPk, 15),
    Entry<&Doc::m_pMediaFlagNamesSet>("Media Flag Names", OpenStep::Checked, IndexStep::Guarded, kPk, 28),
    Entry<&Doc::m_pExcerptsSet>("Excerpts", OpenStep::Plain, IndexStep::Plain, kPk, 23),
    Entry<&Doc::m_pListsSet>("Lists", OpenStep::Plain, IndexStep::None, nullptr, 38),
    Entry<&Doc::m_pListLinksSet>("List Links", OpenStep::Plain, IndexStep::None, nullptr, 39),
};

constexpr int kCheckedRecordsets = 39;

// The table's entries in the order the record-count check visits them.
const std::array<const DocumentRecordset*, kCheckedRecordsets>& RecordsetsInCheckOrder()
{
    static const std::array<const DocumentRecordset*, kCheckedRecordsets> order = [] {
        std::array<const DocumentRecordset*, kCheckedRecordsets> sorted {};
        for (const DocumentRecordset& entry : kDocumentRecordsets) {
            if (entry.checkRank > 0) {
                Q_ASSERT(entry.checkRank <= kCheckedRecordsets && !sorted[entry.checkRank - 1]);
                sorted[entry.checkRank - 1] = &entry;
            }
        }
        return sorted;
    }();
    return order;
}

// A set of the base recordset's kind, as the checked and guarded steps need.
CIDNameSet& AsIdNameSet(DbRecordset& set)
{
    Q_ASSERT(dynamic_cast<CIDNameSet*>(&set));
    return static_cast<CIDNameSet&>(set);
}

// Opens one set of the table and puts it on its index; false after a
// message. Engine errors of the plain steps pass to the caller.
bool OpenDocumentRecordset(const DocumentRecordset& entry, CTamrixDoc& document, DbDatabase* db)
{
    DbRecordset& set = *entry.create(document, db);
    Q_ASSERT(set.GetDefaultSQL() == QLatin1Char('[') + QLatin1String(entry.table) + QLatin1Char(']'));
    const QString table = QString::fromLatin1(entry.table);
    switch (entry.open) {
    case OpenStep::Checked:
        if (!AsIdNameSet(set).OpenChecked())
            return false;
        break;
    case OpenStep::Plain:
        OpenPlain(set);
        break;
    case OpenStep::Reported:
        if (!OpenReporting(set, table))
            return false;
        break;
    }
    if (entry.indexStep == IndexStep::None)
        return true;
    // An older table without its indexes stays in its natural order.
    if (entry.minIndexes > 0 && db->GetIndexes(table).size() < entry.minIndexes)
        return true;
    const QString index = QString::fromLatin1(entry.index);
    switch (entry.indexStep) {
    case IndexStep::None:
        return true;
    case IndexStep::Guarded: {
        CIDNameSet& named = AsIdNameSet(set);
        if (entry.probeIndex && !named.SetIndex(QString::fromLatin1(entry.probeIndex), false))
            return false;
        return named.SetIndex(index, false);
    }
    case IndexStep::Reported:
        return SetIndexReporting(set, table, index);
    case IndexStep::Plain:
        set.SetCurrentIndex(index);
        return true;
    }
    return true;
}

} // namespace

CTamrixDoc::CTamrixDoc()
    : m_strTemplateFile(TemplateFileBesideProgram())
{
    AppServices::registerDatabase(this, true);
    InstallDocumentSortSource();
    // The recordsets find their owner through the model's interface.
    CRecordsetOwner::InstallFinder([](const DbDatabase* database) -> CRecordsetOwner* {
        return FindDatabaseDoc(database);
    });
}

CTamrixDoc::~CTamrixDoc()
{
    OnCloseDocument();
}

void CTamrixDoc::SetDatabase(std::unique_ptr<DbDatabase> database)
{
    FlushPendingChanges();
    CloseRecordsets();
    if (m_pDatabase && m_pDatabase->IsOpen())
        m_pDatabase->Close();
    m_pDatabase = std::move(database);
    m_bVersionTested = false;
    m_bGraphBuilt = false;
    m_bClosed = false;
    m_bClosing = false;
    if (m_pDatabase)
        AppServices::registerDatabase(this, true);
}

void CTamrixDoc::InvalidateCaches(int flags)
{
    if (flags & kInvalidateVersion)
        m_bVersionTested = false;
    if (flags & kInvalidateGraph) {
        m_bGraphBuilt = false;
        if (m_pFamilyGraph)
            m_pFamilyGraph->ClearGraphBuilt();
    }
    if (flags & kInvalidateListCounts)
        m_IdleWork.SetListCountsChanged();
}

CTamrixDoc* CTamrixDoc::FindDatabaseDoc(const DbDatabase* database)
{
    CTamrixDoc* active = AppServices::activeDatabase();
    if (active && (!database || active->GetDatabase() == database))
        return active;
    if (!database)
        return nullptr;
    for (CTamrixDoc* document : AppServices::openDatabases()) {
        if (document->GetDatabase() == database)
            return document;
    }
    return nullptr;
}

const QList<CTamrixDoc*>& CTamrixDoc::OpenDocuments()
{
    return AppServices::openDatabases();
}

// ---- Life cycle ----------------------------------------------------------------

QString CTamrixDoc::GetTitle() const
{
    return GetFileNameFromPath(m_strPathName);
}

void CTamrixDoc::SetPathName(const QString& path)
{
    m_strPathName = path;
}

bool CTamrixDoc::IsQuiet() const
{
    return GetOptionsDoc().ReopeningDatabases;
}

void CTamrixDoc::ShowStop(int textId, const QString& argument)
{
    if (!IsQuiet())
        ShowMessage(kMessageStop, ResString(kStrCannotOpenDatabase), FormatText(ResString(textId), argument));
}

void CTamrixDoc::CloseConnection()
{
    // A close that could not fold the file back together (a full disk) is
    // said, never passed over: the saved rows wait in the WAL beside it.
    if (m_pDatabase && m_pDatabase->IsOpen() && !m_pDatabase->Close())
        ErrorBox(QStringLiteral("%s"), m_pDatabase->CloseError());
    m_pDatabase.reset();
}

std::unique_ptr<DbDatabase> CTamrixDoc::OpenConnection(const QString& path, bool quiet)
{
    // Nothing is written before the version test accepts the file
    // (CheckDatabaseVersion completes the open).
    int options = kDbOpenRequireFamilyId | kDbOpenDeferWrites;
    if (GetOptionsDoc().Editing == 1)
        options |= kDbOpenReadOnly;
    auto database = std::make_unique<DbDatabase>();
    try {
        try {
            database->Open(path, options);
        } catch (const DbException& e) {
            // A file that cannot be written is still read, and the user told.
            if (e.GetErrorCode() != kDbErrNotUpdatable || (options & kDbOpenReadOnly))
                throw;
            database->Open(path, options | kDbOpenReadOnly);
            if (!quiet)
                InfoBox(ResString(kStrOpenedReadOnly), QDir::toNativeSeparators(path));
        }
        return database;
    } catch (const DbException& e) {
        if (!quiet) {
            QString description = e.GetDescription();
            ErrorBox(QStringLiteral("%s"), description.replace(QLatin1Char('\\'), QStringLiteral("\\\\")));
        }
        return nullptr;
    }
}

bool CTamrixDoc::OnNewDocument()
{
    const QString path = AppServices::newDatabasePath();
    AppServices::setNewDatabasePath(QString());
    return OnNewDocument(path);
}

bool CTamrixDoc::OnNewDocument(const QString& path)
{
    m_bVersionTested = false;
    m_bGraphBuilt = false;
    // The core has no file dialog: the name comes from the caller.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return false;
    const QString target = QFileInfo(path).absoluteFilePath();
    const QFileInfo existing(target);
    if (existing.exists() || existing.isSymLink()) {
        if (existing.isDir()) {
            ErrorBox(ResString(kStrCannotCreateFile), QDir::toNativeSeparators(target));
            return false;
        }
        // Never pull a file from under an open database, ours or another
        // program's; anything else is replaced only when the user agrees.
        if (DocumentHolding(target, this) || IsDatabaseInUse(target)) {
            InfoBox(ResString(kStrFileInUse), target);
            return false;
        }
        if (!YesNoBox(ResString(kStrReplaceExisting), target))
            return false;
    }
    const QString folder = existing.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!YesNoBox(ResString(kStrCreateFolder), QDir::toNativeSeparators(folder)))
            return false;
        if (!QDir().mkpath(folder)) {
            ErrorBox(ResString(kStrCannotCreateFolder), QDir::toNativeSeparators(folder));
            return false;
        }
    }
    if (!CreateDatabaseFile(target))
        return false;
    SetPathName(target);
    m_bJustCreated = true;
    return OnOpenDocument(target);
}

bool CTamrixDoc::ExtractTemplate(const QString& archive, const QString& target)
{
    CZipBackup zip;
    if (!zip.Extract(archive, target)) {
        QFile::remove(target);
        return false;
    }
    if (ProbeFamilyFile(target) != FamilyFileKind::Family) {
        QFile::remove(target);
        return false;
    }
    return true;
}

bool CTamrixDoc::CreateDatabaseFile(const QString& target)
{
    // The new file is built beside the target and put in its place only when
    // it is complete, so a failure leaves whatever was there.
    ScopedTempFile work(SiblingWorkFile(target));
    bool made = false;
    if (m_bUseTemplateFile && QFileInfo::exists(m_strTemplateFile)) {
        made = ExtractTemplate(m_strTemplateFile, work.Path());
        if (!made && !YesNoBox(ResString(kStrTemplateFailed), GetFileNameFromPath(m_strTemplateFile)))
            return false;
    }
    if (!made) {
        QString resourceFile;
        if (!ExtractResourceToFile(kBuiltinDatabaseResource, QStringLiteral("TMR"), resourceFile, true)) {
            ErrorBox(ResString(kStrInitFailed), 10);
            return false;
        }
        ScopedTempFile resource(resourceFile);
        if (!ExtractTemplate(resource.Path(), work.Path())) {
            ErrorBox(ResString(kStrCannotCreateFile), QDir::toNativeSeparators(target));
            return false;
        }
    }
    if (!ReplaceFile(work.Path(), target)) {
        ErrorBox(ResString(kStrCannotCreateFile), QDir::toNativeSeparators(target));
        return false;
    }
    work.Release();
    return true;
}

bool CTamrixDoc::OnOpenDocument(const QString& path)
{
    // Every family database uses the one built-in text order, so a new
    // database needs no compaction to another collating order; it only needs
    // its built-in event tags once it is open.
    const bool justCreated = std::exchange(m_bJustCreated, false);
    const bool quiet = IsQuiet();
    switch (ProbeFamilyFile(path)) {
    case FamilyFileKind::Family:
        break;
    case FamilyFileKind::Missing:
        if (!quiet)
            ErrorBox(QStringLiteral("%s"), DbException(kDbErrFileNotFound, path).GetDescription());
        return false;
    case FamilyFileKind::Unreadable:
        if (!quiet)
            ErrorBox(QStringLiteral("%s"), DbException(kDbErrCannotOpen, path).GetDescription());
        return false;
    case FamilyFileKind::JetDatabase:
        ShowStop(kStrJetDatabase, path);
        return false;
    case FamilyFileKind::OtherSqlite:
    case FamilyFileKind::NotDatabase:
        ShowStop(kStrNotFamilyDatabase, path);
        return false;
    }
    // What the settings row says is read without writing anything: a
    // database that cannot be used here is refused exactly as it was.
    if (!ProbeSettingsRow(path, quiet))
        return false;
    // The file this document holds must be let go before it can be opened again.
    if (m_pDatabase && m_pDatabase->IsOpen() && SamePath(m_pDatabase->GetName(), path)) {
        FlushPendingChanges();
        CloseRecordsets();
        CloseConnection();
    }
    std::unique_ptr<DbDatabase> connection = OpenConnection(path, quiet);
    if (!connection)
        return false;
    SetDatabase(std::move(connection));
    SetPathName(path);
    m_bMaintenanceAllowed = true;
    if (!CheckDatabaseVersion()) {
        CloseRecordsets();
        CloseConnection();
        return false;
    }
    if (justCreated && !m_pDatabase->IsReadOnly() && m_pEventTagsSet) {
        m_pEventTagsSet->AddDefaultTags(ResolveUiLanguage());
        ReloadLookupTables();
    }
    return true;
}

bool CTamrixDoc::ProbeSettingsRow(const QString& path, bool quiet)
{
    bool hasSettings = false;
    QString stamp;
    try {
        DbDatabase probe;
        probe.Open(path, kDbOpenReadOnly | kDbOpenRequireFamilyId);
        hasSettings = probe.HasTable(QStringLiteral("Tamrix"));
        if (hasSettings) {
            for (const DbFieldInfo& field : probe.GetFields(QStringLiteral("Tamrix"))) {
                if (field.name.compare(QLatin1String("Data Version"), Qt::CaseInsensitive) == 0)
                    stamp = probe.QueryValue(QStringLiteral("SELECT [Data Version] FROM [Tamrix] LIMIT 1")).toString();
            }
        }
        probe.Close();
    } catch (const DbException& e) {
        if (!quiet) {
            QString description = e.GetDescription();
            ErrorBox(QStringLiteral("%s"), description.replace(QLatin1Char('\\'), QStringLiteral("\\\\")));
        }
        return false;
    }
    if (!hasSettings) {
        ShowStop(kStrNotFamilyDatabase, path);
        return false;
    }
    // An empty table or the current stamp opens; the oldest format is
    // converted by the version test, which needs to write.
    const int version = stamp.toInt();
    if (stamp.isEmpty() || stamp == QLatin1String(CTamrixSet::kCurrentDataVersion)
        || version == kOldestConvertedVersion)
        return true;
    m_nDataVersion = version;
    if (version > CTamrixSet::kCurrentDataVersionNumber) {
        ShowStop(kStrNewerVersion, path);
        return false;
    }
    SetPathName(path);
    // The open goes on with the upgraded file; declined or failed, the file
    // stays as it was and is not opened.
    return OfferDatabaseMaintenance(true, kMaintainUpgrade, QString()) && m_bUpgraded;
}

bool CTamrixDoc::CheckDatabaseVersion()
{
    if (m_bVersionTested)
        return true;
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return false;
    if (!CheckVersionSteps())
        return false;
    RestoreIndexesOfInterruptedImport(*m_pDatabase, IsQuiet());

    if (!OpenRecordsets()) {
        if (OfferDatabaseMaintenance(true, kMaintainRepair, QString()))
            return m_pDatabase && m_pDatabase->IsOpen() && CheckDatabaseVersion();
        return false;
    }
    QString table;
    try {
        table = CheckRecordCounts();
    } catch (const DbException& e) {
        if (!IsQuiet())
            ErrorBox(QStringLiteral("%s"), e.GetDescription());
        OfferDatabaseMaintenance(true, kMaintainRepair, QString());
        return false;
    }
    if (!table.isEmpty() && OfferDatabaseMaintenance(true, kMaintainCompact, table))
        return m_pDatabase && m_pDatabase->IsOpen() && CheckDatabaseVersion();

    try {
        // Accepted: from here on the file may be written.
        m_pDatabase->CompleteOpen();
    } catch (const DbException& e) {
        if (!IsQuiet())
            ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return false;
    }
    ReloadLookupTables();
    m_bVersionTested = true;
    return true;
}

// Reads the settings row (adding it to an empty table) and judges its
// format stamp; false when the database must not be used.
bool CTamrixDoc::CheckVersionSteps()
{
    DbDatabase* db = m_pDatabase.get();
    const QString settingsTable = QStringLiteral("Tamrix");
    CTamrixSet settings(db);
    auto damaged = [&](const DbException& e) {
        if (!IsQuiet())
            ErrorBox(ResString(kStrCannotOpenTable, kResBoldQuoted) + QStringLiteral("\r\n%s"), settingsTable,
                e.GetDescription());
        settings.Close();
        OfferDatabaseMaintenance(true, kMaintainRepair, QString());
        return false;
    };
    try {
        if (!db->HasTable(settingsTable)) {
            ShowStop(kStrNotFamilyDatabase, db->GetName());
            return false;
        }
        // An older table lacks some columns: bind only the ones it has.
        QStringList columns;
        for (const DbFieldInfo& field : db->GetFields(settingsTable))
            columns << field.name;
        settings.RestrictToColumns(columns);
        settings.Open();
    } catch (const DbException& e) {
        return damaged(e);
    }

    try {
        if (settings.IsEOF()) {
            if (!settings.CanUpdate()) {
                m_nDataVersion = CTamrixSet::kCurrentDataVersionNumber;
                return true;
            }
            settings.AddNew();
            settings.Update();
            settings.MoveFirst();
        }
        if (settings.IsEOF()) {
            m_nDataVersion = CTamrixSet::kCurrentDataVersionNumber;
            return true;
        }
        m_nDataVersion = settings.m_DataVersion.toInt();
        if (settings.m_DataVersion == QLatin1String(CTamrixSet::kCurrentDataVersion))
            return true;
        if (m_nDataVersion == kOldestConvertedVersion && settings.CanUpdate()
            && settings.GetFieldIndex(QStringLiteral("Data Version")) >= 0) {
            // The place levels and types of the oldest format, renumbered as
            // one change: statements and stamp commit together or not at all.
            static const char* const kPlaceStatements[] = {
                "UPDATE [Places] SET [Level] = [Level] + 1 WHERE [Level] > 3",
                "UPDATE [Place Names] SET [Level] = [Level] + 1 WHERE [Level] > 3",
                "UPDATE [Places] SET [Type] = [Type] + 3 WHERE [Type] >= 11",
                "UPDATE [Places] SET [Type] = [Type] + 3 WHERE [Type] = 8 OR [Type] = 9",
                "UPDATE [Places] SET [Type] = [Type] + 2 WHERE [Type] = 7",
                "UPDATE [Places] SET [Type] = [Type] + 1 WHERE [Type] = 5 OR [Type] = 6",
            };
            db->BeginTrans();
            try {
                for (const char* statement : kPlaceStatements)
                    ExecuteSQL(QString::fromLatin1(statement));
                settings.Edit();
                settings.m_DataVersion = QString::number(kConvertedVersion);
                settings.Update();
                db->CommitTrans();
            } catch (const DbException&) {
                db->Rollback();
                throw;
            }
            m_nDataVersion = kConvertedVersion;
        }
        settings.Close();
    } catch (const DbException& e) {
        return damaged(e);
    }
    if (m_nDataVersion < CTamrixSet::kCurrentDataVersionNumber) {
        // An old database is used only after an upgrade has brought it up
        // to date.
        return OfferDatabaseMaintenance(true, kMaintainUpgrade, QString()) && m_bUpgraded && m_pDatabase
            && m_pDatabase->IsOpen() && CheckVersionSteps();
    }
    ShowStop(kStrNewerVersion, db->GetName());
    return false;
}

bool CTamrixDoc::OfferDatabaseMaintenance(bool closeFirst, int action, const QString& message)
{
    if (!m_bMaintenanceAllowed || IsQuiet())
        return false;
    const QString title = ResString(action == kMaintainUpgrade ? kStrUpgradeTitle : kStrMaintenanceTitle);
    QString text = message.isEmpty() ? QString() : message + QStringLiteral("\r\n");
    switch (action) {
    case kMaintainCompact:
        text += ResString(kStrOfferCompact);
        break;
    case kMaintainRepair:
        text += ResString(kStrOfferRepair);
        break;
    default:
        text += FormatText(ResString(kStrUpgradeOld), GetTitle()) + QLatin1Char(' ')
            + FormatText(ResString(kStrUpgradeVersions, kResBlankAfter), m_nDataVersion,
                QString::fromLatin1(CTamrixSet::kCurrentDataVersion))
            + ResString(kStrUpgradeNeeded, kResBlankAfter) + ResString(kStrUpgradeBackup) + QStringLiteral("\r\n");
        break;
    }
    if (!ShowMessage(kMessageStop | kMessageYesNo, title, text)) {
        m_bMaintenanceAllowed = false;
        return false;
    }
    // One run per document: a database that is still inconsistent after it
    // opens as it is.
    m_bMaintenanceAllowed = false;
    // The upgrade offered before the file is opened works on the file alone.
    const bool wasOpen = m_pDatabase && m_pDatabase->IsOpen();
    const QString path = wasOpen ? m_pDatabase->GetName() : GetPathName();
    if (path.isEmpty())
        return false;
    Q_UNUSED(closeFirst); // the maintenance always works on the closed file
    if (wasOpen) {
        FlushPendingChanges();
        CloseRecordsets();
        CloseConnection();
    }
    AppServices::pumpMessages();
    switch (action) {
    case kMaintainCompact:
        try {
            DbDatabase::CompactDatabase(path);
        } catch (const DbException& e) {
            ErrorBox(QStringLiteral("%s"), e.GetDescription());
        }
        break;
    case kMaintainRepair:
        RepairDatabase(path, 0);
        break;
    default:
        m_bUpgraded = RepairDatabase(path, m_nDataVersion);
        break;
    }
    if (!wasOpen)
        return true;
    m_pDatabase = OpenConnection(path, false);
    m_bVersionTested = false;
    m_bGraphBuilt = false;
    return true;
}

bool CTamrixDoc::OpenRecordsets(int)
{
    DbDatabase* db = m_pDatabase.get();
    if (!db || !db->IsOpen())
        return false;
    try {
        for (const DocumentRecordset& entry : kDocumentRecordsets) {
            if (!OpenDocumentRecordset(entry, *this, db))
                return false;
        }
    } catch (const DbException& e) {
        // An engine open or index call of a table without its own report.
        if (!IsQuiet())
            ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return false;
    }
    return true;
}

void CTamrixDoc::CloseRecordsets()
{
    for (const DocumentRecordset& entry : kDocumentRecordsets)
        entry.reset(*this);
    Q_ASSERT(OpenRecordsetCount() == 0);
}

int CTamrixDoc::OpenRecordsetCount() const
{
    int count = 0;
    for (const DocumentRecordset& entry : kDocumentRecordsets) {
        const DbRecordset* set = entry.get(*this);
        count += set && set->IsOpen() ? 1 : 0;
    }
    return count;
}

QString CTamrixDoc::CheckRecordCounts()
{
    for (const DocumentRecordset* entry : RecordsetsInCheckOrder()) {
        DbRecordset* set = entry->get(*this);
        if (set && set->IsOpen() && !VerifyRecordCount(*set))
            return set->GetDefaultSQL();
    }
    return QString();
}

bool CTamrixDoc::ReloadLookupTables()
{
    LoadLookupCaches();
    LoadCurrentResearcher();
    LoadMarks();
    return true;
}

bool CTamrixDoc::ReopenDatabase()
{
    const QString path = m_pDatabase ? m_pDatabase->GetName() : m_strPathName;
    FlushPendingChanges();
    CloseRecordsets();
    CloseConnection();
    m_bVersionTested = false;
    m_bGraphBuilt = false;
    int options = kDbOpenRequireFamilyId;
    if (GetOptionsDoc().Editing == 1)
        options |= kDbOpenReadOnly;
    auto database = std::make_unique<DbDatabase>();
    database->Open(path, options);
    m_pDatabase = std::move(database);
    return true;
}

bool CTamrixDoc::ReloadDatabase(bool rebuildMenus)
{
    Q_UNUSED(rebuildMenus); // the template menus belong to the main window
    m_bReloading = true;
    bool ok = false;
    try {
        ReopenDatabase();
        ok = CheckDatabaseVersion();
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
    }
    m_bReloading = false;
    return ok;
}

int CTamrixDoc::ExecuteSQL(const QString& sql)
{
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        throw DbException(kDbErrCannotOpen, m_strPathName);
    return m_pDatabase->Execute(sql);
}

int CTamrixDoc::GetCollatingOrder() const
{
    return m_pDatabase && m_pDatabase->IsOpen() ? kCollatingOrderGeneral : -1;
}

bool CTamrixDoc::DoSave(const QString& path, bool replace)
{
    Q_UNUSED(replace);
    if (path.isEmpty())
        return false;
    return OnSaveDocument(path);
}

bool CTamrixDoc::OnSaveDocument(const QString& path)
{
    if (!m_pDatabase || !m_pDatabase->IsOpen() || path.isEmpty())
        return false;
    const QString current = m_pDatabase->GetName();
    if (SamePath(path, current)) {
        try {
            ReopenDatabase();
        } catch (const DbException& e) {
            ErrorBox(QStringLiteral("%s"), e.GetDescription());
            return false;
        }
        return CheckDatabaseVersion();
    }
    const QString target = QFileInfo(path).absoluteFilePath();
    if (DocumentHolding(target, this) || IsDatabaseInUse(target)) {
        InfoBox(ResString(kStrFileInUse), target);
        return false;
    }
    FlushPendingChanges();
    SaveMarks();
    // The copy is made from the open database and checked before anything
    // else changes: on any failure the database stays open as it was.
    ScopedTempFile work(SiblingWorkFile(target));
    try {
        m_pDatabase->Execute(QStringLiteral("VACUUM INTO ?"), {work.Path()});
        DbDatabase check;
        check.Open(work.Path(), kDbOpenReadOnly | kDbOpenRequireFamilyId);
        check.Close();
    } catch (const DbException& e) {
        // The partial copy goes, and any journal it left.
        DbDatabase::RemoveWithJournals(work.Path());
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return false;
    }
    if (!ReplaceFile(work.Path(), target)) {
        DbDatabase::RemoveWithJournals(work.Path());
        ErrorBox(QStringLiteral("%s"), DbException(kDbErrCannotOpen, target).GetDescription());
        return false;
    }
    work.Release();

    // The views let the old file go; the document goes on with the copy.
    emit updateHint(nullptr, kHintDatabaseClosing, this);
    CloseRecordsets();
    CloseConnection();
    m_bVersionTested = false;
    m_bGraphBuilt = false;
    std::unique_ptr<DbDatabase> copy = OpenConnection(target, false);
    if (!copy) {
        m_pDatabase = OpenConnection(current, false);
        if (m_pDatabase)
            CheckDatabaseVersion();
        return false;
    }
    m_pDatabase = std::move(copy);
    SetPathName(target);
    return CheckDatabaseVersion();
}

void CTamrixDoc::OnCloseDocument()
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    // The list sorter's recordsets may sit on this connection.
    ReleaseSortRecordsets();
    SaveMarks();
    m_bClosing = true;
    emit updateHint(nullptr, kHintDatabaseClosing, this);
    FlushPendingChanges();
    if (m_pFamilyGraph)
        m_pFamilyGraph->FreeFamilyGraph(true);
    CloseRecordsets();
    CloseConnection();
    AppServices::registerDatabase(this, false);
}

CFamilyGraph& CTamrixDoc::FamilyGraph()
{
    if (!m_pFamilyGraph)
        m_pFamilyGraph = std::make_unique<CFamilyGraph>(*this);
    return *m_pFamilyGraph;
}

// ---- Settings row --------------------------------------------------------------

int CTamrixDoc::GetLastRecordID(int code)
{
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return 0;
    return CSettingsRow(*m_pDatabase).GetLastRecordID(code);
}

void CTamrixDoc::SetLastRecordID(int code, int id)
{
    if (m_pDatabase && m_pDatabase->IsOpen())
        CSettingsRow(*m_pDatabase).SetLastRecordID(code, id);
}

int CTamrixDoc::LoadCurrentResearcher()
{
    m_nCurrentResearcher = -1;
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return m_nCurrentResearcher;
    const int id = CSettingsRow(*m_pDatabase).StoredResearcher();
    if (id <= 0)
        return m_nCurrentResearcher;
    std::unique_ptr<CResearchersSet> own;
    CResearchersSet* researchers = m_pResearchersSet.get();
    if (!researchers || !researchers->IsOpen()) {
        own = std::make_unique<CResearchersSet>(m_pDatabase.get());
        if (!own->OpenChecked())
            return m_nCurrentResearcher;
        researchers = own.get();
    }
    if (researchers->FindByID(id))
        m_nCurrentResearcher = id;
    return m_nCurrentResearcher;
}

void CTamrixDoc::SetCurrentResearcher(int researcherId)
{
    m_nCurrentResearcher = researcherId;
    if (!m_pDatabase || !m_pDatabase->IsOpen() || m_pDatabase->IsReadOnly())
        return;
    try {
        // The column means "none" by 0.
        CSettingsRow(*m_pDatabase).StoreResearcher(researcherId > 0 ? researcherId : 0);
    } catch (const DbException&) {
        ErrorBoxRes(kStrResearcherNotSaved);
    }
}

QString CTamrixDoc::GetDataFolder()
{
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return QString();
    return CSettingsRow(*m_pDatabase).DataFolder();
}

QString CTamrixDoc::ResolveFilePath(const QString& path)
{
    if (path.isEmpty())
        return path;
    // Absolute, here or as stored on Windows.
    if (path.startsWith(QLatin1Char('\\')) || path.startsWith(QLatin1Char('/'))
        || (path.size() > 1 && path.at(1) == QLatin1Char(':')))
        return path;
    const QString databaseFolder = m_pDatabase && m_pDatabase->IsOpen() ? GetFileDirectory(m_pDatabase->GetName())
                                                                         : QString();
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (path.startsWith(QLatin1Char('"'))) {
        const qsizetype close = path.indexOf(QLatin1Char('"'), 1);
        if (close < 0)
            return path;
        const QString root = path.mid(1, close - 1).toUpper();
        QString rest = path.mid(close + 1);
        if (rest.startsWith(QLatin1Char('\\')) || rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        QString folder;
        if (root == QLatin1String("APP"))
            folder = programFolder;
        else if (root == QLatin1String("DB"))
            folder = databaseFolder;
        else if (root == QLatin1String("DATA"))
            folder = GetDataFolder();
        else if (root == QLatin1String("PREF"))
            folder = GetOptionsDoc().PreferredFolder;
        else
            return path;
        if (folder.isEmpty())
            return path;
        return ToLocalPath(rest, ToLocalPath(folder));
    }
    const QString folders[] = {GetOptionsDoc().PreferredFolder, GetDataFolder(), databaseFolder, programFolder};
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString candidate = ToLocalPath(path, ToLocalPath(folder));
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return path;
}

// ---- The relationship calculator --------------------------------------------

namespace {

CTamrixDoc::RelationshipTool& InstalledRelationshipTool()
{
    static CTamrixDoc::RelationshipTool tool;
    return tool;
}

} // namespace

void CTamrixDoc::SetRelationshipTool(RelationshipTool tool)
{
    InstalledRelationshipTool() = std::move(tool);
}

void CTamrixDoc::ShowRelationshipDialog()
{
    if (InstalledRelationshipTool().show)
        InstalledRelationshipTool().show(*this);
}

void CTamrixDoc::SetRelationshipPerson(CIndividualsSet* individual)
{
    if (!individual || !individual->IsOpen() || individual->IsEOF() || individual->IsBOF())
        return;
    SetRelationshipPersonId(individual->m_ID);
}

void CTamrixDoc::SetRelationshipPersonId(int individualId)
{
    if (individualId > 0 && InstalledRelationshipTool().setPerson)
        InstalledRelationshipTool().setPerson(*this, individualId);
}

#include "database/TamrixDoc.h"

#include "database/DatabaseClosing.h"
#include "database/LookupCaches.h"
#include "database/MarkedRecords.h"
#include "database/TamrixDocPrivate.h"

#include "database/FamilyGraph.h"

#include "database/DatabaseTransfer.h"
#include "database/DatabaseMaintenance.h"
#include "database/DatabaseRepair.h"
#include "database/DatabaseStructure.h"
#include "database/IndexSuspension.h"
#include "database/DocSortRecordSource.h"
#include "database/DocumentTables.h"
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
#include "model/FamilySchema.h"
#include "model/TamrixSet.h"
#include "model/WitnessesSet.h"
#include "platform/FileKinds.h"
#include "platform/AppServices.h"
#include "platform/FilePaths.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/ResourceFiles.h"
#include "platform/ScopedTempFile.h"
#include "platform/TempFiles.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbFieldExchange.h"
#include "prefs/OptionsDoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstdio>
#include <type_traits>

namespace {

// A file of an earlier version, or one whose tables another tool rebuilt,
// gets the indexes on expressions once. They only speed lookups up, which
// work without them: a file that cannot take them (a full disk) still opens.
void MakeExpressionIndexes(DbDatabase& db)
{
    if (db.IsReadOnly())
        return;
    try {
        CFamilySchema::EnsureLookupIndexes(db);
    } catch (const DbException&) {
        // The indexes only speed lookups up: a file that cannot take them still opens.
    }
}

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
constexpr int kStrForeignSchema = 41960;
constexpr int kStrForeignRemoveFailed = 41961;
constexpr int kStrForeignTrigger = 41962;
constexpr int kStrForeignView = 41963;
constexpr int kStrForeignIndex = 41966;
constexpr int kStrForeignChangedView = 41967;
constexpr int kStrForeignSchemaTitle = 41968;
constexpr int kStrTextOrderDoubtful = 41969;
constexpr int kStrUnreadable = 41973;
constexpr int kStrAddSettingsRow = 41964;
constexpr int kStrCopyDiskFull = 41965;
constexpr int kStrUpgradeReadOnly = 41976;
constexpr int kStrIndexRebuilt = 41977;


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

bool SamePath(const QString& left, const QString& right)
{
    return CanonicalOrClean(left) == CanonicalOrClean(right);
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

// The file a path names once its symbolic links are followed: a link to a
// file is written through, not replaced by a file of its own (a link to
// nothing names the file it would reach). Any other path as it is.
QString FileBehindLinks(const QString& path)
{
    QString file = QFileInfo(path).absoluteFilePath();
    // A cycle of links ends after a few steps at a name that cannot be opened.
    for (int step = 0; step < 40 && QFileInfo(file).isSymLink(); ++step)
        file = QFileInfo(file).symLinkTarget();
    return file;
}

// A unique name beside target for building a file that then replaces it.
QString SiblingWorkFile(const QString& target)
{
    const QFileInfo info(FileBehindLinks(target));
    for (int n = 0;; ++n) {
        const QString candidate = info.dir().filePath(
            QStringLiteral(".%1.%2.%3.tmp").arg(info.fileName()).arg(QCoreApplication::applicationPid()).arg(n));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// True when nothing is at target or the file there may be replaced.
bool ConfirmReplacing(const QString& target, const CTamrixDoc* except)
{
    const QFileInfo existing(target);
    // A link to nothing replaces nothing: the new file is made where it leads.
    if (!existing.exists())
        return true;
    if (existing.isDir()) {
        ErrorBox(ResString(kStrCannotCreateFile), QDir::toNativeSeparators(target));
        return false;
    }
    // Only a family database is ever replaced by one.
    if (!CheckSaveTarget(target, FileKind::FamilyDatabase))
        return false;
    // Never pull a file from under an open database, ours or another
    // program's; anything else is replaced only when the user agrees.
    if (DocumentHolding(target, except) || IsDatabaseInUse(target)) {
        InfoBox(ResString(kStrFileInUse), target);
        return false;
    }
    return YesNoBox(ResString(kStrReplaceExisting), target);
}

// Puts source in place of target in one step (rename replaces an existing
// file atomically on the same file system).
bool ReplaceFile(const QString& source, const QString& target)
{
    return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(FileBehindLinks(target)).constData())
        == 0;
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
    DbRecordset* (*get)(const CTamrixDoc& document); // as made, without making it
    void (*reset)(CTamrixDoc& document);
    const void* (*holder)(const CTamrixDoc& document);
};

template <auto Member>
DbRecordset* CreateMember(CTamrixDoc& document, DbDatabase* database)
{
    return (document.Tables().*Member).make(database);
}

template <auto Member>
DbRecordset* GetMember(const CTamrixDoc& document)
{
    return (document.Tables().*Member).made();
}

template <auto Member>
const void* HolderOf(const CTamrixDoc& document)
{
    return &(document.Tables().*Member);
}

template <auto Member>
void ResetMember(CTamrixDoc& document)
{
    (document.Tables().*Member).reset();
}

template <auto Member>
constexpr DocumentRecordset Entry(const char* table, OpenStep open, IndexStep indexStep, const char* index,
    int checkRank, const char* probeIndex = nullptr, int minIndexes = 0)
{
    return {table, open, indexStep, index, checkRank, probeIndex, minIndexes, &CreateMember<Member>,
        &GetMember<Member>, &ResetMember<Member>, &HolderOf<Member>};
}

constexpr const char* kPk = "PrimaryKey";
using Tables = CDocumentTables;

// In the order they open; a set that fails ends the open there.
constexpr DocumentRecordset kDocumentRecordsets[] = {
    Entry<&Tables::m_pIndividualsSet>("Individuals", OpenStep::Checked, IndexStep::Guarded, kPk, 1),
    Entry<&Tables::m_pIndNamesSet>("Individual Names", OpenStep::Checked, IndexStep::Guarded, kPk, 8),
    Entry<&Tables::m_pIdentTypesSet>("Identifier Types", OpenStep::Checked, IndexStep::Guarded, kPk, 9),
    Entry<&Tables::m_pFamSet>("Families", OpenStep::Checked, IndexStep::Guarded, kPk, 6),
    Entry<&Tables::m_pFamSet2>("Families", OpenStep::Checked, IndexStep::Guarded, kPk, 0),
    Entry<&Tables::m_pChildtoFamSet>("Child to Family Links",
        OpenStep::Checked, IndexStep::Guarded, kPk, 4, "ChildKey", 2),
    Entry<&Tables::m_pSpousetoFamSet>("Spouse to Family Links",
        OpenStep::Checked, IndexStep::Guarded, kPk, 5, "SpouseKey", 1),
    Entry<&Tables::m_pMediaSet>("Multimedia", OpenStep::Plain, IndexStep::Guarded, kPk, 26),
    Entry<&Tables::m_pMediaLinkSet>("Multimedia Link", OpenStep::Plain, IndexStep::Reported, kPk, 29),
    Entry<&Tables::m_pFieldCodesLinkSet>("Field Codes Link", OpenStep::Reported, IndexStep::Reported, kPk, 30),
    Entry<&Tables::m_pContactsSet>("Contacts", OpenStep::Plain, IndexStep::Guarded, kPk, 13),
    Entry<&Tables::m_pContactLinksSet>("Contact Links", OpenStep::Plain, IndexStep::Plain, kPk, 19),
    Entry<&Tables::m_pEventsSet>("Events", OpenStep::Checked, IndexStep::Guarded, kPk, 7, nullptr, 1),
    Entry<&Tables::m_pPlacesSet>("Places", OpenStep::Checked, IndexStep::Guarded, kPk, 2),
    Entry<&Tables::m_pPlacesNamesSet>("Place Names", OpenStep::Checked, IndexStep::Guarded, kPk, 3),
    Entry<&Tables::m_pSourcesSet>("Sources", OpenStep::Checked, IndexStep::Guarded, kPk, 10),
    Entry<&Tables::m_pSourcesSet2>("Sources", OpenStep::Checked, IndexStep::Guarded, kPk, 0),
    Entry<&Tables::m_pSrcContentsSet>("Source Contents", OpenStep::Checked, IndexStep::Guarded, kPk, 11),
    Entry<&Tables::m_pSourceTemplateSet>("Source Templates", OpenStep::Checked, IndexStep::Guarded, kPk, 36),
    Entry<&Tables::m_pNotesSet>("Notes", OpenStep::Checked, IndexStep::Guarded, kPk, 31),
    Entry<&Tables::m_pResearchSet>("Research", OpenStep::Checked, IndexStep::Guarded, kPk, 16),
    Entry<&Tables::m_pResearchersSet>("Researchers", OpenStep::Checked, IndexStep::Guarded, kPk, 17),
    Entry<&Tables::m_pPlaceFlagsSet>("Place Flags", OpenStep::Plain, IndexStep::Plain, kPk, 32),
    Entry<&Tables::m_pPlaceFlagNamesSet>("Place Flag Names", OpenStep::Checked, IndexStep::Guarded, kPk, 33),
    Entry<&Tables::m_pIndFlagsSet>("Individual Flags", OpenStep::Plain, IndexStep::Plain, kPk, 25),
    Entry<&Tables::m_pFlagNamesSet>("Flag Names", OpenStep::Checked, IndexStep::Guarded, kPk, 24),
    Entry<&Tables::m_pEventTagsSet>("Event Tags", OpenStep::Plain, IndexStep::Guarded, kPk, 18),
    Entry<&Tables::m_pEventTemplatesSet>("Event Templates", OpenStep::Plain, IndexStep::Guarded, kPk, 21),
    Entry<&Tables::m_pEventRoleSet>("Event Roles", OpenStep::Plain, IndexStep::Guarded, kPk, 22),
    Entry<&Tables::m_pCitationsSet>("Citations", OpenStep::Plain, IndexStep::None, nullptr, 12),
    Entry<&Tables::m_pProjectSet>("Project Objectives", OpenStep::Checked, IndexStep::Guarded, kPk, 14),
    Entry<&Tables::m_pCorrespondenceSet>("Correspondence", OpenStep::Checked, IndexStep::Guarded, kPk, 20),
    Entry<&Tables::m_pWitnessesSet>("Witnesses", OpenStep::Plain, IndexStep::Guarded, "Individual", 37),
    Entry<&Tables::m_pMediaFlagsSet>("Media Flags", OpenStep::Plain, IndexStep::Plain, kPk, 27),
    Entry<&Tables::m_pProjecttoResearchSet>("Project to Research Links", OpenStep::Plain, IndexStep::Plain, kPk, 34),
    Entry<&Tables::m_pProjecttoCorrespondenceSet>("Project to Correspondence Links",
        OpenStep::Plain, IndexStep::Plain, kPk, 35),
    Entry<&Tables::m_pSearchesSet>("Searches", OpenStep::Checked, IndexStep::Guarded, kPk, 15),
    Entry<&Tables::m_pMediaFlagNamesSet>("Media Flag Names", OpenStep::Checked, IndexStep::Guarded, kPk, 28),
    Entry<&Tables::m_pExcerptsSet>("Excerpts", OpenStep::Plain, IndexStep::Plain, kPk, 23),
    Entry<&Tables::m_pListsSet>("Lists", OpenStep::Plain, IndexStep::None, nullptr, 38),
    Entry<&Tables::m_pListLinksSet>("List Links", OpenStep::Plain, IndexStep::None, nullptr, 39),
};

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

// What the table recordsets need of a file, read in two statements: the
// columns of each table (names in lower case), and the names a recordset
// knows each table's indexes by.
struct FileTables
{
    QHash<QString, QSet<QString>> columns;
    QHash<QString, QSet<QString>> indexes;
};

FileTables ReadFileTables(DbDatabase& db)
{
    FileTables file;
    QHash<QString, QStringList> keyTypes; // the declared types of each table's primary key columns
    for (const QVariantList& row : db.Query(QStringLiteral(
             "SELECT m.name, p.name, p.type, p.pk FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
             "WHERE m.type = 'table'"))) {
        const QString table = row[0].toString();
        file.columns[table].insert(row[1].toString().toLower());
        if (row[3].toInt() > 0)
            keyTypes[table] << row[2].toString();
    }
    // The engine's own names as the connection gives them to a set: a
    // table's "T.X" is its X, the index of its primary key constraint and
    // an INTEGER key of one column are its PrimaryKey.
    for (auto it = keyTypes.cbegin(); it != keyTypes.cend(); ++it) {
        if (it->size() == 1 && it->first().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            file.indexes[it.key()].insert(QStringLiteral("PrimaryKey"));
    }
    for (const QVariantList& row : db.Query(QStringLiteral(
             "SELECT m.name, l.name, l.origin FROM sqlite_master AS m, pragma_index_list(m.name) AS l "
             "WHERE m.type = 'table'"))) {
        const QString table = row[0].toString();
        const QString name = row[1].toString();
        const QString prefix = table + QLatin1Char('.');
        if (name.startsWith(prefix))
            file.indexes[table].insert(name.mid(prefix.size()));
        else if (row[2].toString() == QLatin1String("pk"))
            file.indexes[table].insert(QStringLiteral("PrimaryKey"));
    }
    return file;
}

// A column name as a set binds it, as the table's column names are kept.
QString BareColumnName(const QString& name)
{
    QString bare = name.trimmed();
    if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
        bare = bare.mid(1, bare.size() - 2);
    return bare.toLower();
}

// Whether every table recordset of the document finds its table, the
// columns it binds and the indexes it is put on. Only a sure yes counts:
// anything else (an index an older table may go without) is left to the
// open that makes them all, which says what is missing.
bool EveryRecordsetFindsItsTable(CTamrixDoc& document, DbDatabase& db)
{
    const FileTables file = ReadFileTables(db);
    for (const DocumentRecordset& entry : kDocumentRecordsets) {
        const QString table = QString::fromLatin1(entry.table);
        const auto columns = file.columns.constFind(table);
        if (columns == file.columns.constEnd())
            return false;
        DbFieldExchange bindings;
        const bool made = entry.get(document) != nullptr;
        entry.create(document, &db)->DoFieldExchange(bindings);
        if (!made)
            entry.reset(document);
        for (const DbFieldExchange::Binding& binding : bindings.Bindings()) {
            if (!columns->contains(BareColumnName(binding.column)))
                return false;
        }
        if (entry.indexStep == IndexStep::None)
            continue;
        const QSet<QString> indexes = file.indexes.value(table);
        if ((entry.probeIndex && !indexes.contains(QString::fromLatin1(entry.probeIndex)))
            || !indexes.contains(QString::fromLatin1(entry.index)))
            return false;
    }
    return true;
}

} // namespace

CTamrixDoc::Private::Private(CTamrixDoc& document)
    : m_Document(document)
    , m_strTemplateFile(TemplateFileBesideProgram())
    , m_Marks(document)
    , m_LookupCaches(document)
    , m_IdleWork(document)
    , m_RecordMerge(document)
{
}

CTamrixDoc::Private::~Private() = default;

void CTamrixDoc::Private::OpenOnFirstUse(const void* holder)
{
    DbDatabase* db = m_pDatabase.get();
    if (!db || !db->IsOpen())
        return;
    for (const DocumentRecordset& entry : kDocumentRecordsets) {
        if (entry.holder(m_Document) != holder)
            continue;
        // The steps and messages of the open that makes them all; a set
        // that does not open is left unmade, and its user gets the engine's
        // error instead of no set.
        bool opened = false;
        try {
            opened = OpenDocumentRecordset(entry, m_Document, db);
        } catch (const DbException&) {
            entry.reset(m_Document);
            throw;
        }
        if (!opened) {
            entry.reset(m_Document);
            throw DbException(kDbErrCannotOpen, QString::fromLatin1(entry.table));
        }
        return;
    }
}

CTamrixDoc::CTamrixDoc()
    : d(std::make_unique<Private>(*this))
{
    d->m_Tables.SetOpener(d.get());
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

// ---- The parts and the state the header only names --------------------------

DbDatabase* CTamrixDoc::GetDatabase() const { return d->m_pDatabase.get(); }
int CTamrixDoc::GetCurrentResearcher() const { return d->m_nCurrentResearcher; }
bool CTamrixDoc::IsVersionTested() const { return d->m_bVersionTested; }
bool CTamrixDoc::IsGraphBuilt() const { return d->m_bGraphBuilt; }
QString CTamrixDoc::GetPathName() const { return d->m_strPathName; }
bool CTamrixDoc::IsClosing() const { return d->m_bClosing; }
int CTamrixDoc::GetDataVersion() const { return d->m_nDataVersion; }
bool CTamrixDoc::IsReloading() const { return d->m_bReloading; }
void CTamrixDoc::SetTemplateFile(const QString& path) { d->m_strTemplateFile = path; }

CDocumentTables& CTamrixDoc::Tables() { return d->m_Tables; }
const CDocumentTables& CTamrixDoc::Tables() const { return d->m_Tables; }
CMarkedRecords& CTamrixDoc::Marks() { return d->m_Marks; }
CLookupCaches& CTamrixDoc::Lookups() { return d->m_LookupCaches; }
const CLookupCaches& CTamrixDoc::Lookups() const { return d->m_LookupCaches; }
CRecordMerge& CTamrixDoc::Merging() { return d->m_RecordMerge; }
CSourceFocus& CTamrixDoc::SourceFocus() { return d->m_SourceFocus; }
const CSourceFocus& CTamrixDoc::SourceFocus() const { return d->m_SourceFocus; }
CPendingChanges& CTamrixDoc::PendingChanges() { return d->m_PendingChanges; }
const CPendingChanges& CTamrixDoc::PendingChanges() const { return d->m_PendingChanges; }
CIdleWork& CTamrixDoc::IdleWork() { return d->m_IdleWork; }
CTransferIds& CTamrixDoc::TransferIds() { return d->m_TransferIds; }

CDatabaseTransfer& CTamrixDoc::Transfer()
{
    if (!d->m_pTransfer)
        d->m_pTransfer = std::make_unique<CDatabaseTransfer>(*this);
    return *d->m_pTransfer;
}

// ---- What the recordsets ask of their owner -----------------------------------

int CTamrixDoc::SetRecordMark(int id, int recordType, int flags)
{
    return d->m_Marks.SetRecordMark(id, recordType, flags);
}

CIndividualsSet* CTamrixDoc::GetIndividualsSet() const { return d->m_Tables.m_pIndividualsSet.get(); }
void CTamrixDoc::QueueSummaryRefresh(int individualId) { d->m_PendingChanges.QueueIndividual(individualId); }
void CTamrixDoc::QueueMarriageDateRefresh(int familyId) { d->m_PendingChanges.QueueFamily(familyId); }
void CTamrixDoc::QueueListStamp(int listId)
{
    if (listId > 0)
        d->m_PendingChanges.TouchList(listId);
}
bool CTamrixDoc::IsBulkLoad() const { return d->m_PendingChanges.IsBulkLoad(); }
int CTamrixDoc::GetSelectionMode() const { return d->m_SourceFocus.Mode(); }
void CTamrixDoc::SetEventTagsStale(bool stale) { d->m_LookupCaches.SetEventTagsStale(stale); }
int CTamrixDoc::GetNameTypeSlot(int slot) const { return d->m_LookupCaches.GetNameTypeSlot(slot); }

void CTamrixDoc::SetDatabase(std::unique_ptr<DbDatabase> database)
{
    FlushPendingChanges();
    CloseRecordsets();
    if (d->m_pDatabase && d->m_pDatabase->IsOpen())
        d->m_pDatabase->Close();
    d->m_pDatabase = std::move(database);
    d->m_bVersionTested = false;
    d->m_bGraphBuilt = false;
    d->m_bClosed = false;
    d->m_bClosing = false;
    if (d->m_pDatabase)
        AppServices::registerDatabase(this, true);
}

void CTamrixDoc::InvalidateCaches(int flags)
{
    if (flags & kInvalidateVersion)
        d->m_bVersionTested = false;
    if (flags & kInvalidateGraph) {
        d->m_bGraphBuilt = false;
        if (d->m_pFamilyGraph)
            d->m_pFamilyGraph->ClearGraphBuilt();
    }
    if (flags & kInvalidateListCounts)
        d->m_IdleWork.SetListCountsChanged();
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
    return GetFileNameFromPath(d->m_strPathName);
}

void CTamrixDoc::SetPathName(const QString& path)
{
    d->m_strPathName = path;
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
    if (d->m_pDatabase && d->m_pDatabase->IsOpen() && !d->m_pDatabase->Close())
        ErrorBox(QStringLiteral("%s"), d->m_pDatabase->CloseError());
    d->m_pDatabase.reset();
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
        if (!quiet)
            ErrorBox(QStringLiteral("%s"), e.GetDescription());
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
    d->m_bVersionTested = false;
    d->m_bGraphBuilt = false;
    // The core has no file dialog: the name comes from the caller.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return false;
    const QString target = QFileInfo(path).absoluteFilePath();
    const QFileInfo existing(target);
    if (!ConfirmReplacing(target, this))
        return false;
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
    d->m_bJustCreated = true;
    return OnOpenDocument(target);
}

bool CTamrixDoc::MayReplaceFile(const QString& target)
{
    return ConfirmReplacing(QFileInfo(target).absoluteFilePath(), nullptr);
}

QString CTamrixDoc::WorkFileBeside(const QString& target)
{
    return SiblingWorkFile(QFileInfo(target).absoluteFilePath());
}

bool CTamrixDoc::PutInPlace(const QString& work, const QString& target)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (QFileInfo::exists(work + QLatin1String(suffix)))
            return false;
    }
    // A journal the replaced file left would be replayed onto the new one.
    const QString file = FileBehindLinks(target);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
    return ReplaceFile(work, target);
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
    if (d->m_bUseTemplateFile && QFileInfo::exists(d->m_strTemplateFile)) {
        made = ExtractTemplate(d->m_strTemplateFile, work.Path());
        if (!made && !YesNoBox(ResString(kStrTemplateFailed), GetFileNameFromPath(d->m_strTemplateFile)))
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
    const bool justCreated = std::exchange(d->m_bJustCreated, false);
    d->m_bOpeningNew = justCreated;
    const auto openedNew = qScopeGuard([this] { d->m_bOpeningNew = false; });
    const bool quiet = IsQuiet();
    d->m_bForeignSchemaAnswered = false;
    switch (ProbeFamilyFile(path)) {
    case FamilyFileKind::Family:
        break;
    case FamilyFileKind::Missing:
        if (!quiet)
            ErrorBox(QStringLiteral("%s"), DbDatabase::MissingFileError(path).GetDescription());
        return false;
    case FamilyFileKind::Unreadable:
        if (!quiet)
            ErrorBox(ResString(kStrUnreadable), QDir::toNativeSeparators(path));
        return false;
    case FamilyFileKind::Damaged:
        if (!quiet)
            ErrorBox(QStringLiteral("%s"), DbException::FromSqlite(nullptr, SQLITE_CORRUPT, path).GetDescription());
        return false;
    case FamilyFileKind::JetDatabase:
        ShowStop(kStrJetDatabase, path);
        return false;
    case FamilyFileKind::OtherSqlite:
    case FamilyFileKind::NotDatabase:
        ShowStop(kStrNotFamilyDatabase, path);
        return false;
    }
    // A file of the current format is read through the connection the open
    // goes on with, which writes nothing before the version test accepts
    // the file; any other file, or one that connection cannot open as it
    // is, goes the way below, which says why.
    std::unique_ptr<DbDatabase> connection = OpenedIfCurrent(path);
    if (!connection) {
        // What the settings row says is read without writing anything: a
        // database that cannot be used here is refused exactly as it was.
        if (!ProbeSettingsRow(path, quiet))
            return false;
        // The file this document holds must be let go before it can be opened again.
        if (d->m_pDatabase && d->m_pDatabase->IsOpen() && SamePath(d->m_pDatabase->GetName(), path)) {
            FlushPendingChanges();
            CloseRecordsets();
            CloseConnection();
        }
        connection = OpenConnection(path, quiet);
        if (!connection)
            return false;
    }
    SetDatabase(std::move(connection));
    SetPathName(path);
    d->m_bMaintenanceAllowed = true;
    if (!CheckForeignSchema() || !CheckDatabaseVersion()) {
        CloseRecordsets();
        CloseConnection();
        return false;
    }
    if (justCreated && !d->m_pDatabase->IsReadOnly() && d->m_Tables.m_pEventTagsSet) {
        d->m_Tables.m_pEventTagsSet->AddDefaultTags(ResolveUiLanguage());
        CSourceTemplateSet::AddBuiltInTemplates(d->m_pDatabase.get());
        ReloadLookupTables();
    }
    return true;
}

std::unique_ptr<DbDatabase> CTamrixDoc::OpenedIfCurrent(const QString& path)
{
    // A file with a journal or WAL beside it (left by a crash) is opened
    // the way that reads its settings row on its own first.
    const QString file = FileBehindLinks(path);
    for (const char* suffix : {"-journal", "-wal"}) {
        if (QFileInfo::exists(file + QLatin1String(suffix)))
            return nullptr;
    }
    int options = kDbOpenRequireFamilyId | kDbOpenDeferWrites;
    if (GetOptionsDoc().Editing == 1)
        options |= kDbOpenReadOnly;
    auto database = std::make_unique<DbDatabase>();
    try {
        database->Open(path, options);
        const QString settings = QStringLiteral("Tamrix");
        if (database->HasTable(settings)) {
            for (const DbFieldInfo& field : database->GetFields(settings)) {
                if (field.name.compare(QLatin1String("Data Version"), Qt::CaseInsensitive) == 0
                    && database->QueryValue(QStringLiteral("SELECT [Data Version] FROM [Tamrix] LIMIT 1")).toString()
                        == QLatin1String(CTamrixSet::kCurrentDataVersion))
                    return database;
            }
        }
    } catch (const DbException&) {
        // The way that says why.
    }
    return nullptr;
}

bool CTamrixDoc::CheckForeignSchema()
{
    DbDatabase* db = d->m_pDatabase.get();
    // Nothing runs in a file opened for reading; a file whose objects the
    // user was asked about before its upgrade is not asked about again. This
    // program makes no code of another: a file nothing else has written
    // since this program last closed it holds only what the user kept when
    // it was last asked, and its schema is not read again.
    if (db->IsReadOnly() || d->m_bForeignSchemaAnswered || !db->ChangedElsewhere())
        return true;
    return AskAboutForeignSchema(*db);
}

bool CTamrixDoc::AskAboutForeignSchema(DbDatabase& db)
{
    QList<ForeignSchemaObject> objects;
    try {
        objects = FindForeignSchemaObjects(db);
    } catch (const DbException& e) {
        if (!IsQuiet())
            ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return false;
    }
    if (objects.isEmpty())
        return true;
    // The quiet reopen at start-up cannot ask: the file waits for an open by
    // hand, where the user is told.
    if (IsQuiet())
        return false;
    QStringList lines;
    for (const ForeignSchemaObject& object : objects) {
        switch (object.kind) {
        case ForeignSchemaObject::Trigger:
            lines << FormatText(ResString(kStrForeignTrigger), object.name, object.table);
            break;
        case ForeignSchemaObject::Index:
            lines << FormatText(ResString(kStrForeignIndex), object.name, object.table);
            break;
        case ForeignSchemaObject::View:
            lines << FormatText(ResString(object.builtinSql.isEmpty() ? kStrForeignView : kStrForeignChangedView),
                object.name);
            break;
        }
    }
    d->m_bForeignSchemaAnswered = true;
    // Either answer opens the database: the heading says what was found.
    if (!ShowMessage(kMessageStop | kMessageYesNo, ResString(kStrForeignSchemaTitle),
            FormatText(ResString(kStrForeignSchema), QDir::toNativeSeparators(db.GetName()),
                lines.join(QStringLiteral("\r\n")))))
        return true;
    try {
        RemoveForeignSchemaObjects(db, objects);
    } catch (const DbException& e) {
        ErrorBox(ResString(kStrForeignRemoveFailed), e.GetDescription());
        return false;
    }
    return true;
}

bool CTamrixDoc::ProbeSettingsRow(const QString& path, bool quiet)
{
    bool hasSettings = false;
    bool hasPeople = false;
    QString stamp;
    try {
        DbDatabase probe;
        probe.Open(path, kDbOpenReadOnly | kDbOpenRequireFamilyId);
        hasSettings = probe.HasTable(QStringLiteral("Tamrix"));
        hasPeople = probe.HasTable(QStringLiteral("Individuals"));
        if (hasSettings) {
            for (const DbFieldInfo& field : probe.GetFields(QStringLiteral("Tamrix"))) {
                if (field.name.compare(QLatin1String("Data Version"), Qt::CaseInsensitive) == 0)
                    stamp = probe.QueryValue(QStringLiteral("SELECT [Data Version] FROM [Tamrix] LIMIT 1")).toString();
            }
        }
        probe.Close();
    } catch (const DbException& e) {
        if (!quiet)
            ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return false;
    }
    // A file with the family mark and the family's tables but without its
    // settings table is damaged, not of another kind.
    if (!hasSettings && !hasPeople) {
        ShowStop(kStrNotFamilyDatabase, path);
        return false;
    }
    if (!hasSettings) {
        if (!quiet)
            ErrorBox(QStringLiteral("%s"), DbException::FromSqlite(nullptr, SQLITE_CORRUPT, path).GetDescription());
        return false;
    }
    // An empty table or the current stamp opens; every older format, the
    // oldest included, is converted only by the upgrade the user agrees to.
    const int version = stamp.toInt();
    if (stamp.isEmpty() || stamp == QLatin1String(CTamrixSet::kCurrentDataVersion))
        return true;
    d->m_nDataVersion = version;
    if (version > CTamrixSet::kCurrentDataVersionNumber) {
        ShowStop(kStrNewerVersion, path);
        return false;
    }
    SetPathName(path);
    // Databases opened for reading only are never written, an upgrade
    // included: the file stays as it is and is not opened.
    if (GetOptionsDoc().Editing == 1) {
        ShowStop(kStrUpgradeReadOnly, path);
        return false;
    }
    // Another program's code is reported before the upgrade writes anything:
    // a trigger would run on the upgrade's own writes.
    if (!quiet && DbDatabase::IsWritableFile(path)) {
        try {
            DbDatabase check;
            check.Open(path, kDbOpenRequireFamilyId | kDbOpenDeferWrites);
            const bool answered = AskAboutForeignSchema(check);
            check.Close();
            if (!answered)
                return false;
        } catch (const DbException& e) {
            ErrorBox(QStringLiteral("%s"), e.GetDescription());
            return false;
        }
    }
    // The open goes on with the upgraded file; declined or failed, the file
    // stays as it was and is not opened.
    return OfferDatabaseMaintenance(true, kMaintainUpgrade, QString()) && d->m_bUpgraded;
}

bool CTamrixDoc::CheckDatabaseVersion()
{
    if (d->m_bVersionTested)
        return true;
    if (!d->m_pDatabase || !d->m_pDatabase->IsOpen())
        return false;
    if (!CheckVersionSteps())
        return false;
    RestoreIndexesOfInterruptedImport(*d->m_pDatabase, IsQuiet());

    // The record-count test walks every table and index, most of a large
    // file: only a file another program may have written since this program
    // closed it can hold tables and indexes that disagree. It comes before
    // the recordsets, which read some indexes as they open: a lost page of
    // one is then mended instead of failing their open.
    const bool changedElsewhere = d->m_pDatabase->ChangedElsewhere();
    QString table;
    try {
        if (changedElsewhere)
            table = CheckEveryTree();
    } catch (const DbException& e) {
        if (!IsQuiet())
            ErrorBox(QStringLiteral("%s"), e.GetDescription());
        OfferDatabaseMaintenance(true, kMaintainRepair, QString());
        return false;
    }
    if (!PrepareRecordsets()) {
        if (OfferDatabaseMaintenance(true, kMaintainRepair, QString()))
            return d->m_pDatabase && d->m_pDatabase->IsOpen() && CheckDatabaseVersion();
        return false;
    }
    if (!table.isEmpty() && OfferDatabaseMaintenance(true, kMaintainCompact, table))
        return d->m_pDatabase && d->m_pDatabase->IsOpen() && CheckDatabaseVersion();

    try {
        // Accepted: from here on the file may be written.
        d->m_pDatabase->CompleteOpen();
        // A file whose test failed (the repair declined) is tested again at
        // every open until it passes.
        if (changedElsewhere && table.isEmpty())
            d->m_pDatabase->AcceptChecked();
        // A file only read keeps indexes another program rebuilt in another
        // order: the user is told that lookups may miss records.
        if (d->m_pDatabase->TextOrderDoubtful() && !IsQuiet())
            InfoBox(ResString(kStrTextOrderDoubtful), QDir::toNativeSeparators(d->m_pDatabase->GetName()));
    } catch (const DbException& e) {
        if (!IsQuiet())
            ErrorBox(QStringLiteral("%s"), e.GetDescription());
        // Damage found by the checks of the open: the check tool may mend it.
        if ((e.GetSqliteCode() & 0xFF) == SQLITE_CORRUPT)
            OfferDatabaseMaintenance(true, kMaintainRepair, QString());
        return false;
    }
    MakeExpressionIndexes(*d->m_pDatabase);
    ReloadLookupTables();
    d->m_bVersionTested = true;
    return true;
}

// Reads the settings row (adding it to an empty table) and judges its
// format stamp; false when the database must not be used.
bool CTamrixDoc::CheckVersionSteps()
{
    DbDatabase* db = d->m_pDatabase.get();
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
            if (!settings.CanUpdate() || db->IsReadOnly()) {
                d->m_nDataVersion = CTamrixSet::kCurrentDataVersionNumber;
                return true;
            }
            // An empty table says nothing of the data's format: stamping it
            // current without a word could pass an old database off as
            // up to date. The user decides, or the file stays as it is; only
            // the new database made from the empty one gets its row unasked.
            if (!d->m_bOpeningNew
                && (IsQuiet()
                    || !YesNoBox(ResString(kStrAddSettingsRow), QDir::toNativeSeparators(db->GetName()),
                        QString::fromLatin1(CTamrixSet::kCurrentDataVersion)))) {
                settings.Close();
                return false;
            }
            settings.AddNew();
            settings.Update();
            settings.MoveFirst();
        }
        if (settings.IsEOF()) {
            d->m_nDataVersion = CTamrixSet::kCurrentDataVersionNumber;
            return true;
        }
        d->m_nDataVersion = settings.m_DataVersion.toInt();
        if (settings.m_DataVersion == QLatin1String(CTamrixSet::kCurrentDataVersion))
            return true;
        settings.Close();
    } catch (const DbException& e) {
        return damaged(e);
    }
    if (d->m_nDataVersion < CTamrixSet::kCurrentDataVersionNumber) {
        // An old database is used only after an upgrade has brought it up
        // to date.
        return OfferDatabaseMaintenance(true, kMaintainUpgrade, QString()) && d->m_bUpgraded && d->m_pDatabase
            && d->m_pDatabase->IsOpen() && CheckVersionSteps();
    }
    ShowStop(kStrNewerVersion, db->GetName());
    return false;
}

bool CTamrixDoc::OfferDatabaseMaintenance(bool closeFirst, int action, const QString& message)
{
    if (!d->m_bMaintenanceAllowed || IsQuiet())
        return false;
    // Every maintenance writes the file, which the user chose to open for
    // reading only.
    if (GetOptionsDoc().Editing == 1) {
        d->m_bMaintenanceAllowed = false;
        if (action == kMaintainUpgrade)
            ShowStop(kStrUpgradeReadOnly, GetPathName());
        return false;
    }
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
            + FormatText(ResString(kStrUpgradeVersions, kResBlankAfter), d->m_nDataVersion,
                QString::fromLatin1(CTamrixSet::kCurrentDataVersion))
            + ResString(kStrUpgradeNeeded, kResBlankAfter) + ResString(kStrUpgradeBackup) + QStringLiteral("\r\n");
        break;
    }
    if (!ShowMessage(kMessageStop | kMessageYesNo, title, text)) {
        d->m_bMaintenanceAllowed = false;
        return false;
    }
    // One run per document: a database that is still inconsistent after it
    // opens as it is.
    d->m_bMaintenanceAllowed = false;
    // The upgrade offered before the file is opened works on the file alone.
    const bool wasOpen = d->m_pDatabase && d->m_pDatabase->IsOpen();
    const QString path = wasOpen ? d->m_pDatabase->GetName() : GetPathName();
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
        d->m_bUpgraded = RepairDatabase(path, d->m_nDataVersion);
        break;
    }
    if (!wasOpen)
        return true;
    d->m_pDatabase = OpenConnection(path, false);
    d->m_bVersionTested = false;
    d->m_bGraphBuilt = false;
    return true;
}

bool CTamrixDoc::OpenRecordsets()
{
    DbDatabase* db = d->m_pDatabase.get();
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
    d->m_Tables.SetReady(true);
    return true;
}

bool CTamrixDoc::PrepareRecordsets()
{
    // A file whose tables have what every set needs has each set made at
    // its first use; any other has them all opened now, the first that
    // fails ending the open with its message.
    bool found = false;
    try {
        found = EveryRecordsetFindsItsTable(*this, *d->m_pDatabase);
    } catch (const DbException&) {
        found = false;
    }
    if (!found)
        return OpenRecordsets();
    d->m_Tables.SetReady(true);
    return true;
}

void CTamrixDoc::CloseRecordsets()
{
    d->m_Tables.SetReady(false);
    for (const DocumentRecordset& entry : kDocumentRecordsets)
        entry.reset(*this);
    Q_ASSERT(OpenRecordsetCount() == 0);
}

int CTamrixDoc::OpenRecordsetCount() const
{
    int count = 0;
    for (const DocumentRecordset& entry : kDocumentRecordsets) {
        const DbRecordset* set = entry.get(*this);
        count += (set ? set->IsOpen() : d->m_Tables.IsReady()) ? 1 : 0;
    }
    return count;
}

int CTamrixDoc::MadeRecordsetCount() const
{
    int count = 0;
    for (const DocumentRecordset& entry : kDocumentRecordsets) {
        const DbRecordset* set = entry.get(*this);
        count += set && set->IsOpen() ? 1 : 0;
    }
    return count;
}

QString CTamrixDoc::CheckEveryTree()
{
    DbDatabase* db = d->m_pDatabase.get();
    DbTreeReading reading = db->ReadEveryTree();
    // A lost page of an index: its table's rows give it again, and the user
    // is told. Not while only reading, nor unseen at a quiet reopen.
    if (reading.damagedIsIndex && !db->IsReadOnly() && !IsQuiet()) {
        const QString index = reading.damaged;
        // No recordset stands on the file yet: the mending compacts it.
        try {
            db->MendDamagedIndex(index);
            reading = db->ReadEveryTree();
        } catch (const DbException&) {
            reading.damaged = index;
        }
        if (reading.damaged.isEmpty())
            InfoBox(ResString(kStrIndexRebuilt), QDir::toNativeSeparators(db->GetName()), index);
    }
    if (!reading.damaged.isEmpty())
        throw DbException::FromSqlite(nullptr, SQLITE_CORRUPT, db->GetName());
    return reading.countsDiffer.isEmpty() ? QString() : DbQuoteName(reading.countsDiffer);
}

QString CTamrixDoc::CheckRecordCounts()
{
    // Every table and index of the file read whole, each table's rows
    // counted once through its own tree and once through each of its
    // indexes, without decoding a row: an index that lost rows (or holds
    // rows the table lost) disagrees, and a page that cannot be read is
    // damage. A file is trusted afterwards only when every one of its pages
    // was read.
    const DbTreeReading reading = d->m_pDatabase->ReadEveryTree();
    if (!reading.damaged.isEmpty())
        throw DbException::FromSqlite(nullptr, SQLITE_CORRUPT, d->m_pDatabase->GetName());
    return reading.countsDiffer.isEmpty() ? QString() : DbQuoteName(reading.countsDiffer);
}

bool CTamrixDoc::ReloadLookupTables()
{
    d->m_LookupCaches.LoadLookupCaches();
    LoadCurrentResearcher();
    d->m_Marks.LoadMarks();
    return true;
}

bool CTamrixDoc::ReopenDatabase()
{
    // A connection that is closed (or failed to open again) no longer
    // names its file.
    const QString path = d->m_pDatabase && !d->m_pDatabase->GetName().isEmpty() ? d->m_pDatabase->GetName()
                                                                                 : d->m_strPathName;
    FlushPendingChanges();
    CloseRecordsets();
    // The same database object is opened again: windows, pages and
    // formatters hold it by address, and a new object would leave them on
    // freed memory (or, at the same address, on a closed connection).
    if (d->m_pDatabase && d->m_pDatabase->IsOpen() && !d->m_pDatabase->Close())
        ErrorBox(QStringLiteral("%s"), d->m_pDatabase->CloseError());
    d->m_bVersionTested = false;
    d->m_bGraphBuilt = false;
    int options = kDbOpenRequireFamilyId;
    if (GetOptionsDoc().Editing == 1)
        options |= kDbOpenReadOnly;
    if (!d->m_pDatabase)
        d->m_pDatabase = std::make_unique<DbDatabase>();
    d->m_pDatabase->Reopen(path, options);
    return true;
}

bool CTamrixDoc::ReloadDatabase(bool rebuildMenus)
{
    Q_UNUSED(rebuildMenus); // the template menus belong to the main window
    d->m_bReloading = true;
    bool ok = false;
    try {
        ReopenDatabase();
        ok = CheckDatabaseVersion();
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
    }
    d->m_bReloading = false;
    return ok;
}

int CTamrixDoc::ExecuteSQL(const QString& sql)
{
    if (!d->m_pDatabase || !d->m_pDatabase->IsOpen())
        throw DbException(kDbErrCannotOpen, d->m_strPathName);
    return d->m_pDatabase->Execute(sql);
}

int CTamrixDoc::GetCollatingOrder() const
{
    return d->m_pDatabase && d->m_pDatabase->IsOpen() ? kCollatingOrderGeneral : -1;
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
    if (!d->m_pDatabase || !d->m_pDatabase->IsOpen() || path.isEmpty())
        return false;
    const QString current = d->m_pDatabase->GetName();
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
    d->m_Marks.SaveMarks();
    // The copy is made from the open database and checked before anything
    // else changes: on any failure the database stays open as it was.
    ScopedTempFile work(SiblingWorkFile(target));
    try {
        d->m_pDatabase->Execute(QStringLiteral("VACUUM INTO ?"), {work.Path()});
        DbDatabase check;
        check.Open(work.Path(), kDbOpenReadOnly | kDbOpenRequireFamilyId);
        check.Close();
    } catch (const DbException& e) {
        // The partial copy goes, and any journal it left.
        DbDatabase::RemoveWithJournals(work.Path());
        // A copy that does not fit fails on the target's disk, which the
        // engine's text (naming the open file) would not say.
        if (e.IsDiskFull())
            ErrorBox(ResString(kStrCopyDiskFull), QDir::toNativeSeparators(target));
        else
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
    d->m_bVersionTested = false;
    d->m_bGraphBuilt = false;
    std::unique_ptr<DbDatabase> copy = OpenConnection(target, false);
    if (!copy) {
        d->m_pDatabase = OpenConnection(current, false);
        if (d->m_pDatabase)
            CheckDatabaseVersion();
        return false;
    }
    d->m_pDatabase = std::move(copy);
    SetPathName(target);
    return CheckDatabaseVersion();
}

void CTamrixDoc::OnCloseDocument()
{
    if (d->m_bClosed)
        return;
    d->m_bClosed = true;
    // The list sorter's recordsets may sit on this connection.
    ReleaseSortRecordsets();
    d->m_Marks.SaveMarks();
    d->m_bClosing = true;
    emit updateHint(nullptr, kHintDatabaseClosing, this);
    emit CDatabaseClosing::Notifier().closing(this);
    FlushPendingChanges();
    if (d->m_pFamilyGraph)
        d->m_pFamilyGraph->FreeFamilyGraph(true);
    CloseRecordsets();
    CloseConnection();
    AppServices::registerDatabase(this, false);
}

CFamilyGraph& CTamrixDoc::FamilyGraph()
{
    if (!d->m_pFamilyGraph)
        d->m_pFamilyGraph = std::make_unique<CFamilyGraph>(*this);
    return *d->m_pFamilyGraph;
}

// ---- Settings row --------------------------------------------------------------

int CTamrixDoc::GetLastRecordID(int code)
{
    if (!d->m_pDatabase || !d->m_pDatabase->IsOpen())
        return 0;
    return CSettingsRow(*d->m_pDatabase).GetLastRecordID(code);
}

void CTamrixDoc::SetLastRecordID(int code, int id)
{
    if (d->m_pDatabase && d->m_pDatabase->IsOpen())
        CSettingsRow(*d->m_pDatabase).SetLastRecordID(code, id);
}

int CTamrixDoc::LoadCurrentResearcher()
{
    d->m_nCurrentResearcher = -1;
    if (!d->m_pDatabase || !d->m_pDatabase->IsOpen())
        return d->m_nCurrentResearcher;
    const int id = CSettingsRow(*d->m_pDatabase).StoredResearcher();
    if (id <= 0)
        return d->m_nCurrentResearcher;
    std::unique_ptr<CResearchersSet> own;
    CResearchersSet* researchers = d->m_Tables.m_pResearchersSet.get();
    if (!researchers || !researchers->IsOpen()) {
        own = std::make_unique<CResearchersSet>(d->m_pDatabase.get());
        if (!own->OpenChecked())
            return d->m_nCurrentResearcher;
        researchers = own.get();
    }
    if (researchers->FindByID(id))
        d->m_nCurrentResearcher = id;
    return d->m_nCurrentResearcher;
}

void CTamrixDoc::SetCurrentResearcher(int researcherId)
{
    d->m_nCurrentResearcher = researcherId;
    if (!d->m_pDatabase || !d->m_pDatabase->IsOpen() || d->m_pDatabase->IsReadOnly())
        return;
    try {
        // The column means "none" by 0.
        CSettingsRow(*d->m_pDatabase).StoreResearcher(researcherId > 0 ? researcherId : 0);
    } catch (const DbException&) {
        ErrorBoxRes(kStrResearcherNotSaved);
    }
}

QString CTamrixDoc::GetDataFolder()
{
    if (!d->m_pDatabase || !d->m_pDatabase->IsOpen())
        return QString();
    return CSettingsRow(*d->m_pDatabase).DataFolder();
}

QString CTamrixDoc::ResolveFilePath(const QString& path)
{
    if (path.isEmpty())
        return path;
    // Absolute, here or as stored on Windows.
    if (path.startsWith(QLatin1Char('\\')) || path.startsWith(QLatin1Char('/'))
        || (path.size() > 1 && path.at(1) == QLatin1Char(':')))
        return path;
    const QString databaseFolder = d->m_pDatabase && d->m_pDatabase->IsOpen() ? GetFileDirectory(d->m_pDatabase->GetName())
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

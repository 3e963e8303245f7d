/*
 * Connects the database commands of the Tools menu with the code that carries them out and shows
 * the results. Install makes one object owned by the main frame, registers its handlers and hooks
 * it to the documents and record pages, which reach it through Current. Commands look up the
 * active database when they run, and those that need one stop with a message if there is none.
 * Checks and rebuilds hand back a count, where a negative number means failure and zero is a valid
 * result. The properties window is shared, while relationship windows are kept one to a document.
 */
#include "views/database/DatabaseTools.h"

#include "foundation/CountStrings.h"
#include "database/DatabaseMaintenance.h"
#include "database/DatabaseReports.h"
#include "database/DocumentTables.h"
#include "database/RecordMerge.h"
#include "database/TamrixDoc.h"
#include "database/ZipBackup.h"
#include "foundation/StringLoader.h"
#include "model/ChildtoFamSet.h"
#include "model/FamSet.h"
#include "model/IDNameSet.h"
#include "model/RecordTransaction.h"
#include "platform/AppServices.h"
#include "platform/FilePaths.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbFieldExchange.h"
#include "ui/ApplicationHost.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MyPage.h"
#include "views/database/BackupRestore.h"
#include "views/database/DatabaseInfoDlg.h"
#include "views/database/PropertiesDlg.h"
#include "views/database/RelationshipDlg.h"
#include "views/database/RepairDatabaseDlg.h"

#include <QWidget>

namespace {

constexpr int kStrToolsNoDatabase = 35983;
constexpr int kStrCheckMarksCleared = 581;
constexpr int kStrDatabaseUpdated = 41659;
constexpr int kStrToolsChooseDatabase = 41571;
constexpr int kStrRecordsBroughtUpToDate = 2098;
constexpr int kStrDerivedFieldsRebuilt = 2099;
constexpr int kStrCheckFieldsTitle = 41861;
constexpr int kStrFieldCodesChecked = 2706;
constexpr int kStrFieldCodesMissing = 2707;
constexpr int kStrFieldCodeProblems = 2708;
constexpr int kStrToolsNoProblems = 41780;
constexpr int kStrVerifyLinksTitle = 2091;
constexpr int kStrLinksChecked = 2093;
constexpr int kStrLinkProblemsFound = 2094;
constexpr int kStrLinkProblems = 2095;
constexpr int kStrRepairNow = 41783;
constexpr int kStrCheckedAndRepaired = 41777;

// Their place in the Tools menu: after replace, before the data checks;
// backup and restore after those; the database setup in a group of its own.
constexpr int kDatabaseToolsPlace = CFrameHost::kToolsMenuTools + 30;
// The eight commands placed from +30 on take +30 to +37, so backup at +50 and restore at +51 come
// after them with room between.
constexpr int kBackupPlace = CFrameHost::kToolsMenuTools + 50;
constexpr int kDatabaseSetupPlace = CFrameHost::kToolsMenuSetup;

// A guarded pointer, so it does not dangle when the main frame deletes the tools object it owns.
QPointer<CDatabaseTools>& DatabaseToolsInstance()
{
    static QPointer<CDatabaseTools> tools;
    return tools;
}

// A document without an open database counts as none. The user has been told by the time null
// comes back, so callers just return.
CTamrixDoc* DatabaseToolsDatabaseOrSay()
{
    CTamrixDoc* active = AppServices::activeDatabase();
    if (!active || !active->GetDatabase()) {
        InfoBox(LoadMessageString(kStrToolsNoDatabase));
        return nullptr;
    }
    return active;
}

// After a rollback the recordsets read the rows as they are again.
void RequeryFlagSet(DbRecordset* rows)
{
    // A set that is not open has no rows in memory to refresh.
    if (!rows || !rows->IsOpen())
        return;
    // The write that failed may have left its row in edit.
    if (rows->GetEditMode() != dbEditNone)
        rows->CancelUpdate();
    rows->Requery();
}

void RequeryFlagSets(CTamrixDoc& document)
{
    RequeryFlagSet(document.Tables().m_pChildtoFamSet.get());
    RequeryFlagSet(document.Tables().m_pFamSet.get());
}

// What the properties window shows for a page: its view's table and record.
void ShowPageIn(CPropertiesDlg& dialog, CMyPage* page)
{
    // A missing page, a page without a view and a view without a recordset all end the same way:
    // the window is emptied.
    CMyDaoRecordView* view = page ? page->ownerView() : nullptr;
    CIDNameSet* recordset = view ? view->OnGetRecordset() : nullptr;
    if (!recordset) {
        dialog.ShowRecord(nullptr, NO_VALUE);
        return;
    }
    const int id = view->GetShownID();
    // An id of zero or below is no record; the window then gets the table with no record chosen.
    dialog.ShowRecord(recordset, id > 0 ? id : NO_VALUE);
}

// The result of a report written to the log: problems found (the log a
// button away) or none.
struct LogReportTexts
{
    // Callers fill this struct by position and all members are int, so a changed order would still
    // compile and show the wrong texts.
    int caption;
    int problemsHeading;
    int problemsText;
    int noneHeading;
    // Message flags for a result without problems: kMessageExtraButton keeps the log button there
    // too, 0 leaves it out.
    int noneFlags;
};

void ShowLogReportResult(int problems, const LogReportTexts& texts)
{
    // No log could be made: the log has said why.
    if (problems < 0)
        return;
    // The number is used twice: ResCountString picks the wording for it, then FormatMessage puts
    // it into that wording.
    if (problems > 0)
        ShowMessage(kMessageExtraButton, ResString(texts.problemsHeading),
            FormatMessage(ResCountString(texts.problemsText, {problems}), problems), ResString(texts.caption));
    else
        ShowMessage(texts.noneFlags, ResString(texts.noneHeading), ResString(kStrToolsNoProblems), ResString(texts.caption));
}

// The databases are closed (with their windows) and one is opened again, as
// the application does it; nothing without an application.
void CloseEveryDatabase()
{
    if (CApplicationHost* application = CApplicationHost::Current())
        application->CloseAllDatabases();
}

bool OpenDatabaseAgain(const QString& path)
{
    CApplicationHost* application = CApplicationHost::Current();
    // False both when there is no application and when the file did not open, so the caller cannot
    // tell the two apart.
    return application && application->OpenDatabaseFile(path) != nullptr;
}

} // namespace

// Can be called again: a second call returns the existing object and registers nothing twice.
// Without a main frame that is a widget it returns null and sets up nothing.
CDatabaseTools* CDatabaseTools::Install()
{
    if (DatabaseToolsInstance())
        return DatabaseToolsInstance();
    CFrameHost* host = CFrameHost::Main();
    // The cast of a null host is null as well, so the single check below covers both cases.
    auto* frame = dynamic_cast<QWidget*>(host);
    if (!frame)
        return nullptr;
    auto* tools = new CDatabaseTools(frame);
    DatabaseToolsInstance() = tools;
    CTamrixDoc::RelationshipTool relationship;
    // The hooks are stored outside this object and may be called after it has gone. They therefore
    // ask Current each time instead of capturing the pointer.
    relationship.show = [](CTamrixDoc& document) {
        if (CDatabaseTools* owner = Current())
            owner->OpenRelationship(&document);
    };
    relationship.setPerson = [](CTamrixDoc& document, int individualId) {
        if (CDatabaseTools* owner = Current())
            owner->PassRelationshipPerson(&document, individualId);
    };
    CTamrixDoc::SetRelationshipTool(std::move(relationship));
    // The properties window follows the record pages.
    RecordViewHost& pages = TheRecordViewHost();
    pages.showPageProperties = [](CMyPage* page) {
        if (CDatabaseTools* owner = Current())
            owner->ShowPageProperties(page);
    };
    pages.clearPropertiesPage = [](CMyPage* page) {
        if (CDatabaseTools* owner = Current())
            owner->ClearPropertiesPage(page);
    };

    const auto always = [] { return true; };
    // The relationship calculator is offered only with a database.
    const auto withDatabase = [] {
        CTamrixDoc* active = AppServices::activeDatabase();
        return active && active->GetDatabase();
    };
    // The order of the rows is the order in the menu, since the loop below gives out consecutive
    // places. A new row moves the later ones down by one.
    const struct
    {
        int command;
        std::function<void()> handler;
        std::function<bool()> enabled;
    } commands[] = {
        {kCmdRelationship, [tools] { tools->ShowRelationship(); }, withDatabase},
        {kCmdProperties, [tools] { tools->ShowProperties(); }, always},
        {kCmdDatabaseInfo, [tools] { tools->RunDatabaseInfo(); }, always},
        {kCmdClearCheckMarks, [tools] { tools->ClearCheckMarks(); }, always},
        {kCmdCheckDatabase, [tools] { tools->RunCheckDatabase(); }, always},
        {kCmdVerifyLinks, [tools] { tools->RunVerifyLinks(); }, always},
        {kCmdRebuildDerivedFields, [tools] { tools->RunRebuildDerivedFields(); }, always},
        {kCmdCheckFields, [tools] { tools->RunCheckFields(); }, always},
    };
    int place = kDatabaseToolsPlace;
    for (const auto& command : commands) {
        host->RegisterCommand(command.command, command.handler, command.enabled);
        host->PlaceInToolsMenu(command.command, place++);
    }
    // The backup object is asked for when the command runs, not here, so it is made at its first
    // use.
    host->RegisterCommand(kCmdBackup, [tools] { CBackupRestore::Backup(tools->zipBackup(), tools->m_frame); }, always);
    host->RegisterCommand(kCmdRestore, [tools] { CBackupRestore::Restore(tools->zipBackup(), tools->m_frame); }, always);
    host->PlaceInToolsMenu(kCmdBackup, kBackupPlace);
    host->PlaceInToolsMenu(kCmdRestore, kBackupPlace + 1);
    // The database setup window registers its command with its view.
    host->PlaceInToolsMenu(kCmdDatabaseSetup, kDatabaseSetupPlace);
    // This reaches the properties window; relationship windows are not deleted here but go with
    // their databases.
    host->WhenToolWindowsClosed(tools, [tools] { tools->DestroyToolDialogs(); });
    return tools;
}

CDatabaseTools* CDatabaseTools::Current()
{
    return DatabaseToolsInstance();
}

CDatabaseTools::CDatabaseTools(QWidget* frame)
    : QObject(frame)
    , m_frame(frame)
{
    setObjectName(QStringLiteral("databaseTools"));
}

CDatabaseTools::~CDatabaseTools()
{
    // A QPointer is cleared only in the QObject destructor, which runs after this one. Clearing it
    // here makes Current return null already while the members are being destroyed.
    if (DatabaseToolsInstance() == this)
        DatabaseToolsInstance() = nullptr;
}

CPropertiesDlg* CDatabaseTools::properties() const
{
    return m_properties;
}

CMyPage* CDatabaseTools::propertiesPage() const
{
    return m_propertiesPage;
}

CRelationshipDlg* CDatabaseTools::relationship(CTamrixDoc* document) const
{
    // Looks up without adding an entry, unlike the index operator in OpenRelationship; an unknown
    // document gives null.
    return m_relationships.value(document);
}

// Does nothing when no window exists. The remembered page is kept, so a window made later by
// ShowProperties shows that page again.
void CDatabaseTools::DestroyToolDialogs()
{
    // Deleted at once: a later use in the same turn makes a fresh one.
    delete m_properties.data();
}

void CDatabaseTools::ShowRelationship()
{
    if (CTamrixDoc* document = DatabaseToolsDatabaseOrSay())
        document->ShowRelationshipDialog();
}

void CDatabaseTools::OpenRelationship(CTamrixDoc* document)
{
    // The index operator adds a null entry for a new document, and the reference lets the
    // assignment below fill it in place. An entry whose window has been deleted reads as null too
    // and gets a new window.
    QPointer<CRelationshipDlg>& window = m_relationships[document];
    if (!window) {
        window = new CRelationshipDlg(document, m_frame);
        // The window goes with its database.
        connect(document, &QObject::destroyed, window, &QObject::deleteLater);
        // The window is the context of the connection, so the handler ends with it and a later
        // window for the same document does not add to old handlers.
        connect(document, &CTamrixDoc::updateHint, window, [this, document](QObject*, int hint, QObject*) {
            if (hint & CTamrixDoc::kHintDatabaseClosing) {
                // The entry is taken out before the delayed deletion, so lookups give null at once
                // while the window waits to be deleted.
                if (CRelationshipDlg* closing = m_relationships.take(document))
                    closing->deleteLater();
            }
        });
    }
    if (!window->Open(true, false)) {
        // This has to come before the removal: window refers to the entry itself, which the next
        // line destroys.
        window->deleteLater();
        m_relationships.remove(document);
    }
}

void CDatabaseTools::PassRelationshipPerson(CTamrixDoc* document, int individualId)
{
    // A person is not passed on while the application is exiting. Otherwise it goes to a window
    // that already exists; none is made for it.
    const CApplicationHost* application = CApplicationHost::Current();
    if (application && application->IsExiting())
        return;
    if (CRelationshipDlg* window = m_relationships.value(document))
        window->SetPersonById(individualId);
}

void CDatabaseTools::ShowPageProperties(CMyPage* page)
{
    // Remembered even while the window is closed, so that ShowProperties can start with the
    // current page.
    m_propertiesPage = page;
    if (m_properties)
        ShowPageIn(*m_properties, page);
}

void CDatabaseTools::ClearPropertiesPage(CMyPage* page)
{
    // Only the remembered page may empty the window. If page B is shown before page A reports that
    // it is leaving, the call for A finds B remembered and does nothing, so B's record stays on
    // show.
    if (!page || page != m_propertiesPage)
        return;
    m_propertiesPage = nullptr;
    if (m_properties)
        m_properties->ShowRecord(nullptr, NO_VALUE);
}

void CDatabaseTools::ShowProperties()
{
    if (!m_properties) {
        m_properties = new CPropertiesDlg(m_frame);
        // Closed with OK or by losing the activation, the window is
        // unpinned: the pin lasts until the window closes.
        connect(m_properties, &CPinnableDialog::toolClosed, m_properties, [](int, CPinnableDialog* closed) {
            if (closed)
                closed->setPinned(false);
        });
    }
    m_properties->Open(false, false);
    // Filled on each call, also when the window existed before. With no page remembered it is
    // shown empty.
    ShowPageIn(*m_properties, m_propertiesPage);
}

// Returns the number of marks cleared, or -1 when there is no database or the change was rolled
// back. Zero is a success and gets its message too.
int CDatabaseTools::ClearCheckMarks()
{
    CTamrixDoc* document = DatabaseToolsDatabaseOrSay();
    if (!document)
        return -1;
    int cleared = 0;
    // Both tables or neither: a failed write takes back the rows cleared
    // before it.
    const bool kept = RunAllOrNothing(document->GetDatabase(), [&] {
        // The sum covers both tables: 3 child links and 2 families give 5.
        cleared = document->Merging().ClearChildLinkFlag() + document->Merging().ClearFamilyFlag();
        return true;
    });
    if (!kept) {
        // The open recordsets may still hold rows as they were before the rollback, or one left in
        // edit, so they are read again.
        RequeryFlagSets(*document);
        return -1;
    }
    ShowMessage(0, ResString(kStrDatabaseUpdated), FormatMessage(ResCountString(kStrCheckMarksCleared, {cleared}), cleared));
    return cleared;
}

// Checks first without changing anything, then offers the repair. The question comes last in the
// condition, so it is not asked when nothing was found, the check failed or the database is
// read-only.
void CDatabaseTools::RunVerifyLinks()
{
    CTamrixDoc* document = DatabaseToolsDatabaseOrSay();
    if (!document)
        return;
    const int problems = VerifyLinks();
    ShowLogReportResult(problems, {kStrVerifyLinksTitle, kStrLinkProblems, kStrLinkProblemsFound, kStrLinksChecked, 0});
    // What the check found is mended by the same checks run repairing, when
    // the user wants it and the file can be written.
    if (problems <= 0 || document->GetDatabase()->IsReadOnly() || !YesNoBox(ResString(kStrRepairNow)))
        return;
    // The repairing run goes through the links afresh, and the message shows its own count rather
    // than that of the first check.
    const int repaired = VerifyLinks(true);
    // A failed repair was shown and undone.
    if (repaired >= 0)
        ShowMessage(kMessageExtraButton, ResString(kStrCheckedAndRepaired),
            FormatMessage(ResCountString(kStrLinkProblemsFound, {repaired}), repaired), ResString(kStrVerifyLinksTitle));
}

void CDatabaseTools::RunCheckFields()
{
    if (!DatabaseToolsDatabaseOrSay())
        return;
    // Unlike the link check, this one offers the log button even when no problems were found.
    ShowLogReportResult(CheckFields(), {kStrCheckFieldsTitle, kStrFieldCodeProblems, kStrFieldCodesMissing,
        kStrFieldCodesChecked, kMessageExtraButton});
}

void CDatabaseTools::RunRebuildDerivedFields()
{
    if (!DatabaseToolsDatabaseOrSay())
        return;
    const int rebuilt = RebuildDerivedFields();
    // A failure was shown by the rebuild itself, which undid every change.
    if (rebuilt < 0)
        return;
    // Shown for a count of zero as well, so the user sees that the rebuild ran.
    ShowMessage(0, ResString(kStrDerivedFieldsRebuilt),
        FormatMessage(ResCountString(kStrRecordsBroughtUpToDate, {rebuilt}), rebuilt));
}

// Needs no open database, since the dialog can be given the path of any file.
void CDatabaseTools::RunDatabaseInfo()
{
    CDatabaseInfoDlg dialog(m_frame);
    dialog.Create();
    CFrameHost::RunDialog(dialog);
}

// Works without an open database by asking for a file. It ends silently when the prompt is
// cancelled, or when there is neither a path nor an application to ask with.
void CDatabaseTools::RunCheckDatabase()
{
    QString path;
    if (CTamrixDoc* active = AppServices::activeDatabase(); active && active->GetDatabase())
        path = active->GetPathName();
    CApplicationHost* application = CApplicationHost::Current();
    if (path.isEmpty()) {
        if (!application
            || !application->PromptFileName(path, ResString(kStrToolsChooseDatabase), true, CApplicationHost::kFileDatabase))
            return;
    }
    CRepairDatabaseDlg::Hooks hooks;
    hooks.closeAllWindows = [] { CloseEveryDatabase(); };
    hooks.openDatabase = [](const QString& file) { return OpenDatabaseAgain(file); };
    // The hooks are set for the dialog class, not for one dialog, and stay after this call. They
    // capture nothing, so they hold no pointer that could go stale.
    if (application)
        CRepairDatabaseDlg::SetHooks(std::move(hooks));
    CRepairDatabaseDlg dialog(m_frame);
    dialog.SetPath(path);
    dialog.Create();
    CFrameHost::RunDialog(dialog);
}

// Made at the first backup or restore and then kept, so both commands work with the same object
// and its hooks are set once.
CZipBackup& CDatabaseTools::zipBackup()
{
    if (!m_zipBackup) {
        m_zipBackup = std::make_unique<CZipBackup>();
        CZipBackup::DatabaseHooks hooks;
        // Looked up at each call, so the answer follows a change of the active database; without
        // one the path is empty.
        hooks.activeDatabasePath = [] {
            CTamrixDoc* active = AppServices::activeDatabase();
            return active ? active->GetPathName() : QString();
        };
        // Asks all open documents, not just the active one, and compares with IsSameFile instead
        // of the plain path text. Documents without an open database do not count as using a file.
        hooks.isFileInUse = [](const QString& path) {
            for (CTamrixDoc* document : CTamrixDoc::OpenDocuments()) {
                if (document->GetDatabase() && IsSameFile(document->GetPathName(), path))
                    return true;
            }
            return false;
        };
        hooks.closeAllWindows = [] { CloseEveryDatabase(); };
        hooks.openDatabase = [](const QString& path) { return OpenDatabaseAgain(path); };
        m_zipBackup->SetDatabaseHooks(std::move(hooks));
    }
    return *m_zipBackup;
}

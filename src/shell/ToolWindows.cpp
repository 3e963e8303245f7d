/*
 * Puts the tool commands on a frame's menu and runs the windows and checks behind them. Install
 * makes one CToolWindows per frame and binds each command to a method through AddCommand, which
 * also fills the Tools menu in the order of the calls. Modal dialogs live on the stack and go
 * through Run, while the other windows are kept in QPointers and made again when gone. Commands
 * that need a database get it from ActiveDatabaseOrSay and stop quietly on null, since the user
 * has been told by then. Checks return a count, with a negative value for a failure that has
 * already been shown.
 */
#include "shell/ToolWindows.h"

#include "ui/Commands.h"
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
#include "ui/MyDaoRecordView.h"
#include "ui/MyPage.h"
#include "views/database/BackupRestore.h"
#include "views/database/DatabaseInfoDlg.h"
#include "views/database/PropertiesDlg.h"
#include "views/database/RelationshipDlg.h"
#include "views/database/RepairDatabaseDlg.h"
#include "views/foundation/DateCalculatorDlg.h"
#include "views/foundation/DateConverterDlg.h"
#include "views/foundation/ReplaceDlg.h"
#include "views/foundation/SoundexDlg.h"
#include "views/queries/FindDlg.h"
#include "platform/AppServices.h"
#include "platform/FilePaths.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbFieldExchange.h"
#include "queries/DataChecker.h"
#include "queries/FindSettings.h"
#include "shell/MainFrame.h"
#include "shell/TamrixApp.h"
#include "ui/ViewKinds.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/queries/DuplicatesDialog.h"
#include "views/queries/ProblemOptionsDialog.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace {

constexpr int kStrMenuTools = 35977;
constexpr int kStrNoDatabase = 35983;
constexpr int kStrCheckMarksCleared = 581;
constexpr int kStrDatabaseUpdated = 41659;
constexpr int kStrChooseDatabase = 41571;
constexpr int kStrRecordsBroughtUpToDate = 2098;
constexpr int kStrDerivedFieldsRebuilt = 2099;
constexpr int kStrCheckFieldsTitle = 41861;
constexpr int kStrFieldCodesChecked = 2706;
// Unlike its neighbours this is no string id: RunDataCheck passes it to the browser's tree as the
// category to refresh.
constexpr int kCodeDataProblems = 46;
constexpr int kStrFieldCodesMissing = 2707;
constexpr int kStrFieldCodeProblems = 2708;
constexpr int kStrNoProblems = 41780;
constexpr int kStrVerifyLinksTitle = 2091;
constexpr int kStrLinksChecked = 2093;
constexpr int kStrLinkProblemsFound = 2094;
constexpr int kStrLinkProblems = 2095;
constexpr int kStrRepairNow = 41783;
constexpr int kStrCheckedAndRepaired = 41777;

// One runner for the whole program, shared by the tool windows of all frames; while it is empty,
// Run falls back to exec.
CToolWindows::DialogRunner& InstalledRunner()
{
    static CToolWindows::DialogRunner runner;
    return runner;
}

// Finds the menu by its object name, so the first call makes it and later calls add to the same
// one.
QMenu* ToolsMenu(CMainFrame& frame)
{
    if (auto* menu = frame.menuBar()->findChild<QMenu*>(QStringLiteral("toolsMenu")))
        return menu;
    auto* menu = new QMenu(ResString(kStrMenuTools), frame.menuBar());
    menu->setObjectName(QStringLiteral("toolsMenu"));
    // Before the Window menu, where programs keep their tools.
    QAction* before = nullptr;
    // With five menus the one at index 3 is taken, so the new menu becomes the fourth and two stay
    // to its right. With fewer than two menus, before stays null and the menu is appended.
    const QList<QAction*> menus = frame.menuBar()->actions();
    if (menus.size() >= 2)
        before = menus[menus.size() - 2];
    frame.menuBar()->insertMenu(before, menu);
    return menu;
}

CTamrixDoc* ActiveDatabaseOrSay()
{
    CTamrixDoc* active = AppServices::activeDatabase();
    // A document whose database is not open counts as no database, so callers may use
    // GetDatabase() without a test of their own.
    if (!active || !active->GetDatabase()) {
        InfoBox(LoadMessageString(kStrNoDatabase));
        return nullptr;
    }
    return active;
}

// After a rollback the recordsets read the rows as they are again.
void RequeryFlagSet(DbRecordset* rows)
{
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

// The relationship windows of the frame that installed the tools.
QPointer<CToolWindows>& RelationshipOwner()
{
    static QPointer<CToolWindows> owner;
    return owner;
}

} // namespace

CToolWindows::CToolWindows(CMainFrame& frame)
    : QObject(&frame)
    , m_frame(frame)
    , m_findSettings(std::make_unique<CFindSettings>())
{
    // Of finds the instance by this name among the frame's direct children, so name and parent
    // must stay as they are.
    setObjectName(QStringLiteral("toolWindows"));
    m_findSettings->m_StatusMessage = [this](const QString& text) { m_frame.ShowStatusMessage(text); };
}

// Defined here, where CFindSettings and CZipBackup are complete types; the header merely declares
// them, and unique_ptr needs the full type to delete.
CToolWindows::~CToolWindows() = default;

// This getter and the next three return null before first use and again after the window was
// deleted, since a QPointer clears itself.
CDateConverterDlg* CToolWindows::dateConverter() const
{
    return m_dateConverter;
}

CDateCalculatorDlg* CToolWindows::dateCalculator() const
{
    return m_dateCalculator;
}

CSoundexDlg* CToolWindows::phoneticCodes() const
{
    return m_phoneticCodes;
}

CPropertiesDlg* CToolWindows::properties() const
{
    return m_properties;
}

CRelationshipDlg* CToolWindows::relationship(CTamrixDoc* document) const
{
    // value() adds no entry for an unknown document, which operator[] would do.
    return m_relationships.value(document);
}

CToolWindows* CToolWindows::Of(const CMainFrame& frame)
{
    return frame.findChild<CToolWindows*>(QStringLiteral("toolWindows"), Qt::FindDirectChildrenOnly);
}

// The swap leaves the former runner in the parameter, so the caller gets it back and can put it in
// place again later.
CToolWindows::DialogRunner CToolWindows::SetDialogRunner(DialogRunner runner)
{
    std::swap(InstalledRunner(), runner);
    return runner;
}

int CToolWindows::Run(QDialog& dialog)
{
    return InstalledRunner() ? InstalledRunner()(dialog) : dialog.exec();
}

CToolWindows* CToolWindows::Install(CMainFrame& frame)
{
    // Tested before anything else, so that a second call adds no menu entries twice.
    if (CToolWindows* existing = Of(frame))
        return existing;
    auto* tools = new CToolWindows(frame);
    // Set before the callbacks are handed over. With several frames, the one installed last owns
    // the relationship windows.
    RelationshipOwner() = tools;
    CTamrixDoc::RelationshipTool relationship;
    relationship.show = [](CTamrixDoc& document) {
        // The owner is looked up at each call and not captured, unlike in the command handlers
        // below, which are held by the frame that also owns tools.
        if (CToolWindows* owner = RelationshipOwner())
            owner->OpenRelationship(&document);
    };
    relationship.setPerson = [](CTamrixDoc& document, int individualId) {
        if (CToolWindows* owner = RelationshipOwner())
            owner->PassRelationshipPerson(&document, individualId);
    };
    CTamrixDoc::SetRelationshipTool(std::move(relationship));
    tools->AddCommand(kCmdDateConverter, [tools] { tools->ShowDateConverter(); });
    tools->AddCommand(kCmdDateCalculator, [tools] { tools->ShowDateCalculator(); });
    tools->AddCommand(kCmdPhoneticCodes, [tools] { tools->ShowPhoneticCodes(); });
    tools->AddCommand(kCmdReplace, [tools] { tools->RunReplace(); });
    tools->AddCommand(kCmdRelationship, [tools] { tools->ShowRelationship(); });
    tools->AddCommand(kCmdProperties, [tools] { tools->ShowProperties(); });
    tools->AddCommand(kCmdDatabaseInfo, [tools] { tools->RunDatabaseInfo(); });
    tools->AddCommand(kCmdClearCheckMarks, [tools] { tools->ClearCheckMarks(); });
    tools->AddCommand(kCmdCheckDatabase, [tools] { tools->RunCheckDatabase(); });
    tools->AddCommand(kCmdVerifyLinks, [tools] { tools->RunVerifyLinks(); });
    tools->AddCommand(kCmdRebuildDerivedFields, [tools] { tools->RunRebuildDerivedFields(); });
    tools->AddCommand(kCmdCheckFields, [tools] { tools->RunCheckFields(); });
    tools->AddCommand(kCmdDataProblems, [tools] { tools->RunDataCheck(); });
    tools->AddCommand(kCmdPossibleDuplicates, [tools] { tools->RunDuplicates(); });
    // zipBackup() is called when the command runs, so the backup object is not made before backup
    // or restore is first used.
    tools->AddCommand(kCmdBackup, [tools] { CBackupRestore::Backup(tools->zipBackup(), &tools->m_frame); });
    tools->AddCommand(kCmdRestore, [tools] { CBackupRestore::Restore(tools->zipBackup(), &tools->m_frame); });
    // The database setup window's folder registers its command.
    if (QAction* setup = frame.action(kCmdDatabaseSetup)) {
        const QString texts = ResString(kCmdDatabaseSetup);
        setup->setText(texts.section(u'\n', 2, 2));
        setup->setStatusTip(texts.section(u'\n', 0, 0));
        ToolsMenu(frame)->addSeparator();
        ToolsMenu(frame)->addAction(setup);
    }
    // The preferences window's folder registers its command; the menu ends with it.
    if (QAction* preferences = frame.action(kCmdPreferences)) {
        preferences->setText(ResString(kCmdPreferences).section(u'\n', 2, 2));
        ToolsMenu(frame)->addSeparator();
        ToolsMenu(frame)->addAction(preferences);
    }
    return tools;
}

// Expects the frame to have an action for commandId once the handler is set, as the pointer is
// used untested. The command's string holds three parts split by line breaks: "A\nB\nC" gives the
// status tip A, the tool tip B and the menu text C.
void CToolWindows::AddCommand(int commandId, std::function<void()> handler)
{
    m_frame.SetCommandHandler(commandId, std::move(handler));
    QAction* action = m_frame.action(commandId);
    const QString texts = ResString(commandId);
    action->setText(texts.section(u'\n', 2, 2));
    action->setToolTip(texts.section(u'\n', 1, 1));
    action->setStatusTip(texts.section(u'\n', 0, 0));
    ToolsMenu(m_frame)->addAction(action);
}

template <class Dialog>
Dialog* CToolWindows::Adopt(Dialog* dialog)
{
    // A tool window that closes with OK or by losing the activation is
    // unpinned: the pin lasts until the window closes.
    connect(dialog, &CPinnableDialog::toolClosed, this, [](int, CPinnableDialog* closed) {
        if (closed)
            closed->setPinned(false);
    });
    return dialog;
}

// The date tools and the phonetic codes open pinned, without the pin.
void CToolWindows::ShowDateConverter()
{
    if (!m_dateConverter)
        m_dateConverter = Adopt(new CDateConverterDlg(&m_frame));
    m_dateConverter->Open(true, true);
}

void CToolWindows::ShowDateCalculator()
{
    if (!m_dateCalculator)
        m_dateCalculator = Adopt(new CDateCalculatorDlg(&m_frame));
    m_dateCalculator->Open(true, true);
}

void CToolWindows::ShowPhoneticCodes()
{
    if (!m_phoneticCodes)
        m_phoneticCodes = Adopt(new CSoundexDlg(&m_frame));
    m_phoneticCodes->Open(true, true);
}

// Deleting clears each QPointer, so the Show methods find null and make a new window; deleting a
// null pointer does nothing. Relationship windows are left alone, as they follow their database.
void CToolWindows::DestroyToolDialogs()
{
    // Deleted at once: a later use in the same turn makes a fresh one.
    delete m_dateConverter.data();
    delete m_dateCalculator.data();
    delete m_phoneticCodes.data();
    delete m_properties.data();
}

void CToolWindows::RunReplace()
{
    // Works on the same settings object as RunFind, so both dialogs share one state for as long as
    // the frame lives. As with the other modal dialogs here, Create comes before Run.
    CReplaceDlg dialog(*m_findSettings, &m_frame);
    dialog.Create();
    Run(dialog);
}

void CToolWindows::RunFind()
{
    CFindDlg dialog(*m_findSettings, &m_frame);
    dialog.Create();
    Run(dialog);
}

void CToolWindows::ShowRelationship()
{
    // Goes through the document and not straight to OpenRelationship, which is reached by the
    // callback that Install registered.
    if (CTamrixDoc* document = ActiveDatabaseOrSay())
        document->ShowRelationshipDialog();
}

void CToolWindows::OpenRelationship(CTamrixDoc* document)
{
    // A reference into the hash, with a null entry added for a new document. It holds as long as
    // the hash isn't changed, so nothing may use window after the remove below. An old entry whose
    // window is gone is null too and gets a new window.
    QPointer<CRelationshipDlg>& window = m_relationships[document];
    if (!window) {
        window = new CRelationshipDlg(document, &m_frame);
        // The window goes with its database.
        connect(document, &QObject::destroyed, window, &QObject::deleteLater);
        // The window is the context object, so the connection ends with it. The hint is tested as
        // a bit because it can carry others as well.
        connect(document, &CTamrixDoc::updateHint, window, [this, document](QObject*, int hint, QObject*) {
            if (hint & CTamrixDoc::kHintDatabaseClosing) {
                // Taken out of the hash first, so that no person is passed to a window about to
                // go. Deletion is deferred because this runs inside a signal delivered for that
                // window.
                if (CRelationshipDlg* closing = m_relationships.take(document))
                    closing->deleteLater();
            }
        });
    }
    // A window that did not open is dropped with its entry, so the next call starts anew.
    if (!window->Open(true, false)) {
        window->deleteLater();
        m_relationships.remove(document);
    }
}

void CToolWindows::PassRelationshipPerson(CTamrixDoc* document, int individualId)
{
    const CTamrixApp* app = CTamrixApp::instance();
    if (app && app->IsExiting())
        return;
    // A document without a window is passed over: handing on a person doesn't open one.
    if (CRelationshipDlg* window = m_relationships.value(document))
        window->SetPersonById(individualId);
}

namespace {

// What the properties window shows for a page: its view's table and record.
void ShowPageIn(CPropertiesDlg& dialog, CMyPage* page)
{
    // Each step may yield null: no page, a page without a view, a view without a recordset. All of
    // them end in an empty window.
    CMyDaoRecordView* view = page ? page->ownerView() : nullptr;
    CIDNameSet* recordset = view ? view->OnGetRecordset() : nullptr;
    if (!recordset) {
        dialog.ShowRecord(nullptr, NO_VALUE);
        return;
    }
    const int id = view->GetShownID();
    // An id of 0 or less means that no record is shown, so the table is passed with NO_VALUE.
    dialog.ShowRecord(recordset, id > 0 ? id : NO_VALUE);
}

} // namespace

void CToolWindows::ShowPageProperties(CMyPage* page)
{
    // Kept even while there is no properties window, so that ShowProperties can fill a window made
    // later.
    m_propertiesPage = page;
    if (m_properties)
        ShowPageIn(*m_properties, page);
}

void CToolWindows::ClearPropertiesPage(CMyPage* page)
{
    // When the user moves from page A to page B, B may be announced before A goes away. The
    // comparison then keeps B's record on show.
    if (!page || page != m_propertiesPage)
        return;
    m_propertiesPage = nullptr;
    if (m_properties)
        m_properties->ShowRecord(nullptr, NO_VALUE);
}

void CToolWindows::ShowProperties()
{
    if (!m_properties)
        m_properties = Adopt(new CPropertiesDlg(&m_frame));
    m_properties->Open(false, false);
    // Filled at every call, so a window that was already there also catches up with the current
    // page.
    ShowPageIn(*m_properties, m_propertiesPage);
}

// Adds up both tables: 3 child links and 2 families give 5. A result of 0 is a success and is
// reported too.
int CToolWindows::ClearCheckMarks()
{
    CTamrixDoc* document = ActiveDatabaseOrSay();
    if (!document)
        return -1;
    int cleared = 0;
    // Both tables or neither: a failed write takes back the rows cleared
    // before it.
    const bool kept = RunAllOrNothing(document->GetDatabase(), [&] {
        cleared = document->Merging().ClearChildLinkFlag() + document->Merging().ClearFamilyFlag();
        return true;
    });
    if (!kept) {
        // The open recordsets may still hold rows as they were before the rollback, and these must
        // not be shown or written on.
        RequeryFlagSets(*document);
        return -1;
    }
    ShowMessage(0, ResString(kStrDatabaseUpdated), FormatMessage(ResString(kStrCheckMarksCleared), cleared));
    return cleared;
}

namespace {

// The result of a report written to the log: problems found (the log a
// button away) or none.
struct ReportTexts
{
    // The callers fill this struct by position and all members are int, so a changed order would
    // compile and show the wrong texts.
    int caption;
    int problemsHeading;
    // Formatted with the number of problems, so the string needs a place for it.
    int problemsText;
    int noneHeading;
    // Message flags for a run without problems: kMessageExtraButton offers the log then as well, 0
    // leaves the button out.
    int noneFlags;
};

void ShowReportResult(int problems, const ReportTexts& texts)
{
    // No log could be made: the log has said why.
    if (problems < 0)
        return;
    if (problems > 0)
        ShowMessage(kMessageExtraButton, ResString(texts.problemsHeading),
            FormatMessage(ResString(texts.problemsText), problems), ResString(texts.caption));
    else
        ShowMessage(texts.noneFlags, ResString(texts.noneHeading), ResString(kStrNoProblems), ResString(texts.caption));
}

} // namespace

void CToolWindows::RunVerifyLinks()
{
    CTamrixDoc* document = ActiveDatabaseOrSay();
    if (!document)
        return;
    const int problems = VerifyLinks();
    ShowReportResult(problems, {kStrVerifyLinksTitle, kStrLinkProblems, kStrLinkProblemsFound, kStrLinksChecked, 0});
    // What the check found is mended by the same checks run repairing, when
    // the user wants it and the file can be written.
    if (problems <= 0 || document->GetDatabase()->IsReadOnly() || !YesNoBox(ResString(kStrRepairNow)))
        return;
    const int repaired = VerifyLinks(true);
    // A failed repair was shown and undone.
    if (repaired >= 0)
        ShowMessage(kMessageExtraButton, ResString(kStrCheckedAndRepaired),
            FormatMessage(ResString(kStrLinkProblemsFound), repaired), ResString(kStrVerifyLinksTitle));
}

void CToolWindows::RunCheckFields()
{
    // Serves as a gate: the result is not kept, because CheckFields takes no document.
    if (!ActiveDatabaseOrSay())
        return;
    ShowReportResult(CheckFields(), {kStrCheckFieldsTitle, kStrFieldCodeProblems, kStrFieldCodesMissing,
        kStrFieldCodesChecked, kMessageExtraButton});
}

void CToolWindows::RunRebuildDerivedFields()
{
    if (!ActiveDatabaseOrSay())
        return;
    const int rebuilt = RebuildDerivedFields();
    // A failure was shown by the rebuild itself, which undid every change.
    if (rebuilt < 0)
        return;
    ShowMessage(0, ResString(kStrDerivedFieldsRebuilt),
        FormatMessage(ResString(kStrRecordsBroughtUpToDate), rebuilt));
}

void CToolWindows::RunDatabaseInfo()
{
    CDatabaseInfoDlg dialog(&m_frame);
    dialog.Create();
    Run(dialog);
}

void CToolWindows::RunDataCheck()
{
    CTamrixDoc* document = ActiveDatabaseOrSay();
    if (!document)
        return;
    CProblemOptionsDialog options(&m_frame);
    options.Create();
    // Leaving the options without accepting them ends the command before the checker is made, so
    // an earlier list stays as it is.
    if (Run(options) != QDialog::Accepted)
        return;
    CDataChecker checker(*document);
    const int listed = checker.Run(options.Values());
    // A failure was shown; a cancel leaves the list as far as it got.
    if (listed < 0 || checker.wasCancelled())
        return;
    // The browser shows the list: opened for problems, refreshed when open.
    const int flags = listed > 0 ? CMainFrame::kViewCreate | CMainFrame::kViewActivate : 0;
    if (auto* browser = qobject_cast<CDatabaseBrowser*>(m_frame.OpenView(kViewDatabaseBrowser, document, flags)))
        browser->tree()->RefreshCategoryItem(kCodeDataProblems, true);
    if (listed == 0)
        ShowMessage(0, ResString(kStrNoProblems), checker.SummaryText());
}

void CToolWindows::RunDuplicates()
{
    // The dialog searches and shows the result itself.
    if (CTamrixDoc* document = ActiveDatabaseOrSay()) {
        CDuplicatesDialog dialog(*document, &m_frame);
        dialog.Create();
        Run(dialog);
    }
}

// Tests for the active database itself and not through ActiveDatabaseOrSay, because having none is
// no error here: the user is asked for a file instead, and cancelling ends the command.
void CToolWindows::RunCheckDatabase()
{
    QString path;
    if (CTamrixDoc* active = AppServices::activeDatabase(); active && active->GetDatabase())
        path = active->GetPathName();
    CTamrixApp* app = CTamrixApp::instance();
    if (path.isEmpty()) {
        if (!app || !app->DoPromptFileName(path, ResString(kStrChooseDatabase), true, 0))
            return;
    }
    CRepairDatabaseDlg::Hooks hooks;
    // The hooks capture nothing and fetch the application when they are called, so they may
    // outlive this method and this object.
    hooks.closeAllWindows = [] {
        if (CTamrixApp* running = CTamrixApp::instance()) {
            // The list shrinks while it is worked through, so the front is read anew in each round
            // and no iterator is kept. The loop relies on CloseDatabase taking the entry off the
            // list.
            while (!running->databases().empty())
                running->CloseDatabase(running->databases().front().get());
        }
    };
    hooks.openDatabase = [](const QString& file) {
        CTamrixApp* running = CTamrixApp::instance();
        return running && running->OpenDatabase(file) != nullptr;
    };
    // Set before the dialog exists, so that they are in place for whatever it does.
    if (app)
        CRepairDatabaseDlg::SetHooks(std::move(hooks));
    CRepairDatabaseDlg dialog(&m_frame);
    dialog.SetPath(path);
    dialog.Create();
    Run(dialog);
}

// Made on the first call and kept with its hooks, so later backups and restores use the same
// object.
CZipBackup& CToolWindows::zipBackup()
{
    if (!m_zipBackup) {
        m_zipBackup = std::make_unique<CZipBackup>();
        CZipBackup::DatabaseHooks hooks;
        // Asked at the time of use, so it follows a change of the active database; an empty path
        // stands for none.
        hooks.activeDatabasePath = [] {
            CTamrixDoc* active = AppServices::activeDatabase();
            return active ? active->GetPathName() : QString();
        };
        // Looks through all open documents and not just the active one. Documents without an open
        // database hold no file and are passed over.
        hooks.isFileInUse = [](const QString& path) {
            for (CTamrixDoc* document : CTamrixDoc::OpenDocuments()) {
                if (document->GetDatabase() && IsSameFile(document->GetPathName(), path))
                    return true;
            }
            return false;
        };
        hooks.closeAllWindows = [] {
            if (CTamrixApp* app = CTamrixApp::instance()) {
                while (!app->databases().empty())
                    app->CloseDatabase(app->databases().front().get());
            }
        };
        hooks.openDatabase = [](const QString& path) {
            CTamrixApp* app = CTamrixApp::instance();
            return app && app->OpenDatabase(path) != nullptr;
        };
        m_zipBackup->SetDatabaseHooks(std::move(hooks));
    }
    return *m_zipBackup;
}

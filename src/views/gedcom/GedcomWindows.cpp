/*
 * Ties the File menu's import and export commands and the opening of .ged and .txo files to the
 * windows that carry them out. Install makes the instance, and the main frame then reaches it
 * through the callbacks registered there and in the constructor. For an export, a command asks the
 * frame for a view on an entry's key, and the frame comes back through the view factory to
 * MakeExportView, which finds the entry by that key. For an import, OnImport prompts for a file,
 * opens it into the shared m_import and shows a view on its document. The views call back through
 * action functions, which hold the work that needs prompts, the database or the frame.
 */
#include "views/gedcom/GedcomWindows.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/export/GEDCOMExportDatabase.h"
#include "gedcom/export/GEDCOMExportMessages.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "platform/AppServices.h"
#include "platform/FilePaths.h"
#include "platform/Profile.h"
#include "platform/ProgramLog.h"
#include "prefs/OptionsDoc.h"
#include "ui/ApplicationHost.h"
#include "ui/Commands.h"
#include "ui/RichMessageBox.h"
#include "ui/FrameHost.h"
#include "views/database/BrowserPicker.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/SplitterFrame.h"
#include "views/gedcom/ExportView.h"
#include "views/gedcom/ImportView.h"
#include "views/gedcom/ImportViewDocument.h"
#include "views/individuals/IndividualPickDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace {

// Titles two prompts: the target of a database export and, through NewDatabaseHooks, the target of
// an import into a new database.
constexpr int kStrNewDatabaseTitle = 47639;
constexpr int kStrSelectIndividual = 1851;
constexpr int kStrImportTitle = 573;
constexpr int kStrChooseQuery = 47992;

// An empty function stands for the default way of showing a file; importers test for that at the
// moment of the call, so a replacement takes effect at once.
CGedcomWindows::FileShower& GedcomFileShower()
{
    static CGedcomWindows::FileShower shower;
    return shower;
}

// The main frame owns the instance as its QObject parent. The QPointer turns null when the frame
// deletes it, so a later Install makes a new one and does not return a dangling pointer.
QPointer<CGedcomWindows>& GedcomWindowsInstance()
{
    static QPointer<CGedcomWindows> windows;
    return windows;
}

// path goes both ways: it brings in the starting place and takes out the chosen file. Without an
// application host the answer is false, which callers treat like a cancelled prompt.
bool PromptFileName(QString& path, const QString& title, bool open, int fileKind)
{
    CApplicationHost* application = CApplicationHost::Current();
    return application && application->PromptFileName(path, title, open, fileKind);
}

} // namespace

// One set of export options together with the identity its view is opened under. Entries are held
// by unique_ptr because the frame is given the address of key and the view is built on a reference
// to options; neither may move when the vector grows.
struct CGedcomWindows::ExportOptions
{
    // Carries no data. Its address serves as the document when a view is opened, and
    // MakeExportView compares addresses to get back to the entry.
    QObject key;
    CGEDCOMExportOptionsDoc options;
    // The option file the options came from; empty for the program's own.
    QString path;
};

// What one import needs, kept and reused for later imports. The member order matters: document is
// built on options, so it must be declared after it and be destroyed before it.
struct CGedcomWindows::ImportPreparation
{
    CGEDCOMImportOptionsDoc options;
    std::unique_ptr<CImportViewDocument> document;
};

CGedcomWindows* CGedcomWindows::Install()
{
    if (GedcomWindowsInstance())
        return GedcomWindowsInstance();
    CFrameHost* host = CFrameHost::Main();
    auto* frame = dynamic_cast<QObject*>(host);
    // The frame becomes the QObject parent, so it must be a QObject as well as a CFrameHost. A
    // null host also ends here, since dynamic_cast of null gives null.
    if (!frame)
        return nullptr;
    auto* windows = new CGedcomWindows(frame);
    GedcomWindowsInstance() = windows;
    host->RegisterCommand(
        kCmdExportGedcom, [windows] { windows->OpenExportView(CGEDCOMExportOptionsDoc::kKindGedcom); },
        [] { return true; });
    host->RegisterCommand(
        kCmdExportDatabase, [windows] { windows->OpenExportView(CGEDCOMExportOptionsDoc::kKindDatabase); },
        [] { return true; });
    host->RegisterCommand(kCmdImportGedcom, [windows] { windows->OnImport(true); }, [] { return true; });
    // Another database's records go into the active one.
    host->RegisterCommand(kCmdImportDatabase, [windows] { windows->OnImport(false); },
        [] { return AppServices::activeDatabase() != nullptr; });
    // The openers hold a QPointer, so a call after the instance is gone answers false and does not
    // touch freed memory.
    CFrameHost::RegisterFileOpener(QStringLiteral("ged"),
        [windows = QPointer<CGedcomWindows>(windows)](const QString& path) {
            return windows && windows->ImportGedcomFile(path);
        });
    CFrameHost::RegisterFileOpener(QStringLiteral("txo"),
        [windows = QPointer<CGedcomWindows>(windows)](const QString& path) {
            return windows && windows->OpenExportOptionsFile(path);
        });
    return windows;
}

CGedcomWindows* CGedcomWindows::Current()
{
    return GedcomWindowsInstance();
}

CGedcomWindows::CGedcomWindows(QObject* frame)
    : QObject(frame)
{
    setObjectName(QStringLiteral("gedcomWindows"));
    // The export view on one of the program's export options.
    for (int kind : {CGEDCOMExportOptionsDoc::kKindGedcom, CGEDCOMExportOptionsDoc::kKindDatabase}) {
        // These two entries keep an empty path, which is how exportOptions and OpenExportView tell
        // them from option files of the same kind opened later.
        auto entry = std::make_unique<ExportOptions>();
        entry->options.Initialize(kind);
        entry->options.m_bApplicationOwned = 1;
        m_exportOptions.push_back(std::move(entry));
    }
    CFrameHost::RegisterViewFactory(kViewExportOptions, [this](QObject* document, int) { return MakeExportView(document); });
}

CGedcomWindows::~CGedcomWindows()
{
    // The factory and the opener reach this instance: they go with it.
    CFrameHost::RegisterViewFactory(kViewExportOptions, {});
    CFrameHost::RegisterFileOpener(QStringLiteral("ged"), {});
    CFrameHost::RegisterFileOpener(QStringLiteral("txo"), {});
    // Compares first, so that destroying one instance cannot clear the pointer to another.
    if (GedcomWindowsInstance() == this)
        GedcomWindowsInstance() = nullptr;
}

CGEDCOMExportOptionsDoc* CGedcomWindows::exportOptions(int kind) const
{
    for (const auto& entry : m_exportOptions) {
        if (entry->options.m_nKind == kind && entry->path.isEmpty())
            return &entry->options;
    }
    return nullptr;
}

// The view factory's callback. It answers null when document is not the key of an entry or when no
// database is open.
QWidget* CGedcomWindows::MakeExportView(QObject* document)
{
    CFrameHost* host = CFrameHost::Main();
    // The actions below capture this pointer, so a view keeps working on the database that was
    // current when it was made, even if another becomes current later.
    CTamrixDoc* database = host ? host->CurrentDatabase() : nullptr;
    for (const auto& entry : m_exportOptions) {
        if (&entry->key != document || !database)
            continue;
        CExportView::Actions actions;
        actions.promptOutputFile = [](QString& path) {
            return PromptFileName(path, ResString(kMsgExportFileTitle), false, CApplicationHost::kFileGedcom);
        };
        // A saved query file joins the start list.
        actions.general.promptQueryFile = [](QString& path) {
            return PromptFileName(path, ResString(kStrChooseQuery), true, CApplicationHost::kFileQuery);
        };
        // The start list takes people from the individual picker, one or
        // the whole listed set.
        actions.general.pickIndividuals = [database] {
            // The result is a list in each case: one ID for a single pick, the listed IDs for a
            // whole set, and an empty list for a cancel or an ID of 0 or less.
            CIndividualPickDialog picker(QApplication::activeWindow());
            picker.m_Document = database;
            picker.m_Caption = ResString(kStrSelectIndividual).remove(u'&');
            picker.m_UseListAllowed = true;
            QList<int> listed;
            picker.m_ResultIDs = &listed;
            const int result = picker.DoModal();
            // listed is destroyed before picker, being declared after it, so the picker must not
            // keep its address.
            picker.m_ResultIDs = nullptr;
            if (result == CPickDialog::kPickOne && picker.m_ChosenID > 0)
                return QList<int>{picker.m_ChosenID};
            return result == CPickDialog::kPickList ? listed : QList<int>{};
        };
        // Or from the database browser run as a picker: the category its
        // tree shows, or the records its list has selected.
        actions.general.pickFromBrowser = [database] {
            const BrowserPick pick = PickRecordsInBrowser(database, QStringLiteral("I"));
            QList<int> values = pick.records;
            // A whole category travels in the same list as record IDs, coded as a negative number:
            // tree code 12 becomes -1 - 12 = -13. Code 0 would become -1 and is left out.
            if (pick.wholeTree && pick.treeCode != 0)
                values << -1 - pick.treeCode;
            return values;
        };
        actions.exportDatabase = [database](CGEDCOMExportOptionsDoc& options) {
            QString path;
            if (!PromptFileName(path, ResString(kStrNewDatabaseTitle), false, CApplicationHost::kFileDatabase)
                || path.isEmpty())
                return false;
            // A name typed without an extension gets one: "smith" becomes "smith.tdb", while
            // "smith.old" stays as it is.
            if (GetFileExtension(path).isEmpty())
                path += QStringLiteral(".tdb");
            return ExportToNewDatabase(options, *database, path);
        };
        auto* view = new CExportView(entry->options, database, entry->path, std::move(actions));
        QPointer<CExportView> shown(view);
        // Set after construction because the action needs the view's own pointer. It climbs from
        // the view to the nearest QMdiSubWindow and closes that; if the view has already gone, the
        // loop does not start.
        view->SetCloseAction([shown] {
            for (QWidget* w = shown; w; w = w->parentWidget()) {
                if (auto* window = qobject_cast<QMdiSubWindow*>(w)) {
                    window->close();
                    return;
                }
            }
        });
        view->OnInitialUpdate();
        return view;
    }
    return nullptr;
}

bool CGedcomWindows::OpenExportOptionsFile(const QString& path)
{
    CFrameHost* host = CFrameHost::Main();
    if (!host)
        return false;
    // Made absolute so that a relative and a full name of one file match: with /home/ann as
    // current folder, "trees/a.txo" compares as "/home/ann/trees/a.txo". The comparison is
    // otherwise exact, so case counts.
    const QString file = QFileInfo(path).absoluteFilePath();
    ExportOptions* entry = nullptr;
    for (const auto& open : m_exportOptions) {
        if (!open->path.isEmpty() && open->path == file)
            entry = open.get();
    }
    // A file opened before keeps its entry for the life of this object, even after its window
    // closes. Opening it again reuses the options in memory and does not read the file again.
    if (!entry) {
        auto made = std::make_unique<ExportOptions>();
        made->path = file;
        // The entry joins the list after a successful read, so a refused file leaves nothing
        // behind and can be tried again.
        if (!made->options.OnOpenDocument(file))
            return false; // refused: the options said why
        entry = made.get();
        m_exportOptions.push_back(std::move(made));
    }
    return host->OpenView(kViewExportOptions, &entry->key, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
}

CGedcomWindows::FileShower CGedcomWindows::SetFileShower(FileShower shower)
{
    // After the swap the parameter holds the former function, which is returned so that the caller
    // can put it back later.
    std::swap(GedcomFileShower(), shower);
    return shower;
}

// Does nothing without an open database. The constructor makes one entry for each of the two
// kinds, so at most one view is asked for.
void CGedcomWindows::OpenExportView(int kind)
{
    CFrameHost* host = CFrameHost::Main();
    if (!host || !host->CurrentDatabase())
        return;
    for (const auto& entry : m_exportOptions) {
        if (entry->options.m_nKind == kind && entry->path.isEmpty())
            host->OpenView(kViewExportOptions, &entry->key, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
    }
}

// Shared by the direct import of a GEDCOM file and by the import view's action, so both ask for
// the target and open it in the same way.
GedcomNewDatabaseHooks CGedcomWindows::NewDatabaseHooks() const
{
    GedcomNewDatabaseHooks hooks;
    hooks.askPath = [](QString& target) {
        return PromptFileName(target, ResString(kStrNewDatabaseTitle), false, CApplicationHost::kFileDatabase);
    };
    hooks.openDatabase = [](const QString& path) -> CTamrixDoc* {
        CApplicationHost* application = CApplicationHost::Current();
        return application ? application->OpenDatabaseFile(path) : nullptr;
    };
    return hooks;
}

bool CGedcomWindows::ImportGedcomFile(const QString& path)
{
    // A GEDCOM file always fills a new database of its own.
    return ImportGedcomIntoNewDatabase(path, NewDatabaseHooks()) == GedcomNewDatabaseResult::Imported;
}

bool CGedcomWindows::OnImport(bool gedcom)
{
    CFrameHost* host = CFrameHost::Main();
    if (!host || (!gedcom && !AppServices::activeDatabase()))
        return false;
    // The dialog starts in the folder of the file imported last.
    const QString last = gedcom
        ? GetOptionsDoc().ImportGEDCOMPath
        : Profile::GetProfileString(QStringLiteral("Operation"), QStringLiteral("ImportDataPath"));
    // Just the folder is kept: "/data/old/smith.ged" gives "/data/old". If that folder no longer
    // exists, the path is cleared and the prompt gets no starting place.
    QString path = last.isEmpty() ? QString() : QFileInfo(last).absolutePath();
    if (!QFileInfo(path).isDir())
        path.clear();
    if (!PromptFileName(path, ResString(kStrImportTitle), true,
            gedcom ? CApplicationHost::kFileGedcom : CApplicationHost::kFileDatabase)
        || path.isEmpty())
        return false;
    // One import is prepared at a time: the view of an earlier one goes
    // first (now, so that the new view is not taken for it), and with it
    // what that preparation held.
    if (m_import) {
        // Must come before OpenSource below. Destroying the old view releases the GEDCOM document
        // and source database held in these same options; done later, it would release the ones
        // just opened.
        host->CloseViewsOf(m_import->document.get());
    } else {
        // Made at the first import and then kept. The actions capture this object and no details
        // of the file, so they serve later imports unchanged.
        m_import = std::make_unique<ImportPreparation>();
        CImportView::Actions actions;
        actions.importNew = [this](CGEDCOMImportOptionsDoc& prepared) {
            const bool imported
                = ImportAnalysedIntoNewDatabase(prepared, NewDatabaseHooks()) == GedcomNewDatabaseResult::Imported;
            // The new database shows its own windows; the import's is done.
            if (imported)
                QTimer::singleShot(0, this, [this] { CloseImportView(); });
            return imported;
        };
        actions.importInto = [this](CGEDCOMImportOptionsDoc&, CTamrixDoc& target) {
            return ImportIntoActiveDatabase(target);
        };
        actions.close = [this] { CloseImportView(); };
        actions.showFile = [](const QString& source) {
            if (GedcomFileShower())
                GedcomFileShower()(source);
            else
                ShowFileInViewer(QFileInfo(source).fileName(), source);
        };
        m_import->document = std::make_unique<CImportViewDocument>(m_import->options, std::move(actions));
    }
    // On failure no window is shown, and the earlier import's window is already closed. m_import
    // stays for the next attempt.
    if (m_import->options.OpenSource(path) == GedcomOpenResult::Failed)
        return false;
    ShowImportView();
    return true;
}

void CGedcomWindows::ShowImportView()
{
    CFrameHost* host = CFrameHost::Main();
    QWidget* view = host ? host->OpenView(kViewImportOptions, m_import->document.get(),
                               CFrameHost::kViewCreate | CFrameHost::kViewActivate)
                         : nullptr;
    if (!view)
        return;
    // A preparation whose import never ran leaves nothing open behind its
    // view: neither the GEDCOM document nor the source database, nor the log.
    connect(view, &QObject::destroyed, this, [this] {
        // Runs after a completed import too. destroyed is emitted from the QObject destructor,
        // when the view's own part no longer exists, so the handler works on m_import and never on
        // the view.
        if (!m_import)
            return;
        m_import->options.ReleaseGEDCOMDoc();
        m_import->options.ReleaseSourceDatabase();
        OpenLogFile(QString(), QString());
    });
}

// Closes the views but keeps m_import; releasing what it holds is left to the destroyed handler
// set in ShowImportView.
void CGedcomWindows::CloseImportView()
{
    CFrameHost* host = CFrameHost::Main();
    if (!host || !m_import)
        return;
    for (QWidget* view : host->ViewsOf(m_import->document.get()))
        host->CloseView(view);
}

bool CGedcomWindows::ImportIntoActiveDatabase(CTamrixDoc& target)
{
    // The same options the import document was built on, which is why importInto can ignore its
    // options argument.
    CGEDCOMImportOptionsDoc& options = m_import->options;
    // A database source was merged by the view; a GEDCOM file loads here.
    bool imported = !options.m_bSourceIsGEDCOM;
    // A GEDCOM source without a loaded document leaves imported false, so the windows stay as they
    // are.
    if (options.m_bSourceIsGEDCOM && options.GetGEDCOMDoc())
        imported = options.GetGEDCOMDoc()->ImportGEDCOM(options, target, true);
    if (!imported)
        return false;
    // The windows of the database show its new records: they are opened
    // again, as when the database opens.
    QTimer::singleShot(0, this, [this, database = QPointer<CTamrixDoc>(&target)] {
        CloseImportView();
        CFrameHost* host = CFrameHost::Main();
        if (!host || !database)
            return;
        for (QWidget* view : host->ViewsOf(database.data())) {
            // The database window itself stays open; the other views are closed before an
            // individuals view is opened on the new records.
            if (CFrameHost::ViewKindOf(view) != kViewDatabaseWindow)
                host->CloseView(view);
        }
        host->OpenView(kViewIndividuals, database.data(), CFrameHost::kViewCreate | CFrameHost::kViewActivate);
    });
    return true;
}

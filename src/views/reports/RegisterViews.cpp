/*
 * Ties report options documents to the program's frame: RegisterViews installs the view factory,
 * the opener for "tro" files, the options document kind and the menu commands. A command or opener
 * first gets a CRepOptionsFile, either filled with a type's defaults or read from a path, and then
 * passes it to ShowReportOptions, which asks the main frame for its window. No separate list of
 * open documents is kept: they are found again as direct children of their owner. The factory,
 * opener and kind are registered even without a main frame, while the commands and the menu need
 * one.
 */
#include "views/reports/RegisterViews.h"

#include "foundation/StringLoader.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "reportdefs/ReportKinds.h"
#include "reportdefs/ReportOptionStrings.h"
#include "reportdefs/ReportTypes.h"
#include "prefs/OptionsDoc.h"
#include "prefs/TemplateMenus.h"
#include "ui/FrameHost.h"
#include "ui/KindMenu.h"
#include "ui/ViewKinds.h"
#include "views/reports/RepOptionsFile.h"
#include "views/reports/RepOptionsView.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

constexpr int kStrNoDatabase = 47971;

// The documents of the report options windows live under the main window
// (or, without one, under this holder) and go with their last window.
QObject& ReportDocumentsOwner()
{
    static QObject owner;
    return owner;
}

QObject* DocumentsParent()
{
    // The cast gives null both without a main frame and for a frame that is no QObject; the holder
    // takes the documents in either case.
    if (auto* frame = dynamic_cast<QObject*>(CFrameHost::Main()))
        return frame;
    return &ReportDocumentsOwner();
}

QList<CRepOptionsFile*> OpenReportFiles()
{
    QList<CRepOptionsFile*> files = DocumentsParent()->findChildren<CRepOptionsFile*>(Qt::FindDirectChildrenOnly);
    // Documents made before the main frame existed stay under the holder, so both places are
    // searched. The test keeps the holder's children from being listed twice when it is itself the
    // current parent.
    if (DocumentsParent() != &ReportDocumentsOwner())
        files += ReportDocumentsOwner().findChildren<CRepOptionsFile*>(Qt::FindDirectChildrenOnly);
    return files;
}

CRepOptionsFile* FindOpenReportFile(const QString& path)
{
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (CRepOptionsFile* file : OpenReportFiles()) {
        // A document from NewReportOptions starts with an empty path and must not match. Comparing
        // absolute paths lets a relative spelling find the same file.
        if (!file->path.isEmpty() && QFileInfo(file->path).absoluteFilePath() == wanted)
            return file;
    }
    return nullptr;
}

CRepOptionsFile* NewReportOptions(int type)
{
    auto* file = new CRepOptionsFile(DocumentsParent());
    file->options.SetDefaults(type);
    if (!file->options.OnNewDocument()) {
        delete file;
        return nullptr;
    }
    return file;
}

CRepOptionsFile* OpenReportOptionsFile(const QString& path)
{
    // Handing back the open document keeps two documents from editing the same file.
    if (CRepOptionsFile* open = FindOpenReportFile(path))
        return open;
    auto* file = new CRepOptionsFile(DocumentsParent());
    if (!file->options.OnOpenDocument(path)) {
        delete file;
        return nullptr;
    }
    // Set only after a successful read, and absolute, so that later lookups do not depend on the
    // working directory of that time.
    file->path = QFileInfo(path).absoluteFilePath();
    return file;
}

QWidget* ShowReportOptions(CRepOptionsFile* file)
{
    CFrameHost* host = CFrameHost::Main();
    // A null file is accepted, so callers can pass on the result of a failed creation or read
    // directly.
    if (!file || !host)
        return nullptr;
    return host->OpenView(kViewReportOptions, file, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
}

void AddReportsMenu(CFrameHost& host)
{
    auto* frame = dynamic_cast<QMainWindow*>(&host);
    if (!frame)
        return;
    QList<KindMenuItem> items;
    for (const ReportKindRow& row : ReportKindRows()) {
        // A negative submenu number means the kind has no template menu; it is then left out of
        // the Reports menu.
        const int menu = TemplateSubmenuOfCommand(row.firstCommandId);
        if (menu >= 0)
            items.append({ReportKindName(row.type), QStringLiteral("report%1").arg(row.type), menu});
    }
    AddKindMenu(*frame, ResString(RepStr::kReportsMenu), QStringLiteral("reportsMenu"), items);
}

} // namespace

namespace ReportViews {

void RegisterViews()
{
    InstallKindTemplateSubmenus();
    CFrameHost::RegisterViewFactory(kViewReportOptions, [](QObject* document, int) -> QWidget* {
        auto* file = qobject_cast<CRepOptionsFile*>(document);
        if (!file)
            return nullptr;
        // The document's own database comes first; the active one only fills in when it has none.
        CTamrixDoc* database = file->options.m_pDatabaseDoc ? file->options.m_pDatabaseDoc : AppServices::activeDatabase();
        auto* view = new CRepOptionsView(*file, database);
        view->OnInitialUpdate();
        // The document goes with its last window.
        QObject::connect(view, &QObject::destroyed, file, [file = QPointer<CRepOptionsFile>(file)] {
            // A document still shown in another window stays. Deletion is deferred because this
            // runs in the middle of the view's destruction.
            CFrameHost* host = CFrameHost::Main();
            if (file && (!host || host->ViewsOf(file).isEmpty()))
                file->deleteLater();
        });
        return view;
    });
    CFrameHost::RegisterFileOpener(QStringLiteral("tro"),
        [](const QString& path) { return ShowReportOptions(OpenReportOptionsFile(path)) != nullptr; });

    CFrameHost::OptionsDocumentKind kind;
    kind.findOpen = [](const QString& path) -> QObject* { return FindOpenReportFile(path); };
    kind.openFile = [](const QString& path) -> QObject* { return OpenReportOptionsFile(path); };
    kind.createNew = [](int type) -> QObject* { return NewReportOptions(type); };
    kind.setType = [](QObject* document, int type) {
        if (auto* file = qobject_cast<CRepOptionsFile*>(document))
            file->options.SetReportType(type);
    };
    kind.pathName = [](const QObject* document) {
        const auto* file = qobject_cast<const CRepOptionsFile*>(document);
        return file ? file->path : QString();
    };
    kind.closeWindows = [](QObject* document) {
        CFrameHost* host = CFrameHost::Main();
        if (!host)
            return;
        for (QWidget* view : host->ViewsOf(document)) {
            if (auto* options = qobject_cast<CRepOptionsView*>(view))
                options->OnClose();
        }
    };
    CFrameHost::RegisterOptionsDocumentKind(kViewReportOptions, kind);

    CFrameHost* host = CFrameHost::Main();
    if (!host)
        return;
    for (const ReportKindRow& row : ReportKindRows()) {
        if (row.firstCommandId <= 0)
            continue;
        const int type = row.type;
        host->RegisterCommand(
            row.firstCommandId,
            [type] {
                // The same condition as the enabled test below, but here the user is told why no
                // window opens.
                if (!AppServices::activeDatabase()) {
                    InfoBox(ResString(kStrNoDatabase));
                    return;
                }
                ShowReportOptions(NewReportOptions(type));
            },
            [] { return AppServices::activeDatabase() != nullptr; });
        // The saved option files the type's template menu lists after the default.
        const int menu = TemplateSubmenuOfCommand(row.firstCommandId);
        // Entry 0 is the default, handled above, so the files start at 1. With a first command of
        // 500, entry 3 becomes command 503; the kinds' first commands must therefore lie more than
        // kTemplateFilesPerMenu apart.
        for (int entry = 1; entry <= kTemplateFilesPerMenu; ++entry) {
            const auto file = [menu, entry] {
                // Looked up at each call, so a changed template list takes effect without
                // registering again. The test keeps a negative menu number from being cast to a
                // huge index.
                return menu >= 0 ? GetOptionsDoc().TemplateFiles[size_t(menu)].value(entry) : QString();
            };
            host->RegisterCommand(
                row.firstCommandId + entry,
                [file] { ShowReportOptions(OpenReportOptionsFile(file())); },
                [file] { return !file().isEmpty(); });
        }
    }
    AddReportsMenu(*host);
}

} // namespace ReportViews

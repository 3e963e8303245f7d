/*
 * Opens chart options documents in windows of the main frame and owns the documents behind them.
 * Install makes one CChartWindows as a child of the frame and connects it to menu commands, the
 * opener for tco files and the charts menu, while its constructor registers the view factory and
 * the options document kind. Commands end in OpenNew or OpenFile, which find or make a holder and
 * pass it to the host's OpenView. Holders made there belong to m_holders; those made through the
 * document kind are QObject children of CChartWindows, and FindOpen searches both.
 */
#include "views/charts/ChartWindows.h"

#include "charts/ChartKinds.h"
#include "charts/ChartOptionsDoc.h"
#include "database/DatabaseClosing.h"
#include "database/TamrixDoc.h"
#include "platform/AppServices.h"
#include "prefs/OptionsDoc.h"
#include "prefs/TemplateMenus.h"
#include "foundation/StringLoader.h"
#include "ui/FrameHost.h"
#include "ui/KindMenu.h"
#include "ui/ViewKinds.h"
#include "views/charts/ChartOptionsView.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>

namespace {

constexpr int kStrChartsMenu = 415;

// The QPointer turns null when the object is destroyed along with its parent frame, so a later
// Install can make a new one instead of returning a dangling pointer.
QPointer<CChartWindows>& ChartWindowsInstance()
{
    static QPointer<CChartWindows> windows;
    return windows;
}

} // namespace

CChartOptionsHolder::CChartOptionsHolder(QObject* parent)
    : QObject(parent)
    , m_options(std::make_unique<CChartOptionsDoc>())
{
    // DefaultOptions compares this pointer with the active database, so it must not outlast a
    // closed one: a database made later at the same address would match options that belong to the
    // old one.
    CDatabaseClosing::ForgetOnClose(this, m_options->m_pDatabaseDoc);
}

CChartOptionsHolder::~CChartOptionsHolder() = default;

// Repeated calls return the existing instance, but the template submenus are installed on every
// call, before that test. The result is null when there is no main host or the host is not a
// QObject.
CChartWindows* CChartWindows::Install()
{
    InstallKindTemplateSubmenus();
    if (ChartWindowsInstance())
        return ChartWindowsInstance();
    CFrameHost* host = CFrameHost::Main();
    auto* frame = dynamic_cast<QObject*>(host);
    if (!frame)
        return nullptr;
    auto* windows = new CChartWindows(frame);
    ChartWindowsInstance() = windows;
    // Each chart kind's template menu: the first entry opens the kind's
    // unnamed options, the others the option files the menu lists.
    for (const ChartKindRow& row : ChartKindRows()) {
        // Copied out of the row because the handlers below run long after this loop has ended.
        const int kind = row.kind;
        const int menu = TemplateSubmenuOfCommand(row.firstCommandId);
        // Needs an active database, since OnNewDocument fails without one and OpenNew would then
        // open nothing.
        host->RegisterCommand(
            row.firstCommandId, [windows, kind] { windows->OpenNew(kind); },
            [] { return AppServices::activeDatabase() != nullptr; });
        for (int entry = 1; entry <= kTemplateFilesPerMenu; ++entry) {
            // The list is read at each call, so a changed list takes effect without registering
            // the commands again. A negative menu or an entry past the list's end gives an empty
            // name, which disables the command.
            const auto file = [menu, entry] {
                return menu >= 0 ? GetOptionsDoc().TemplateFiles[size_t(menu)].value(entry) : QString();
            };
            host->RegisterCommand(
                row.firstCommandId + entry, [windows, file] { windows->OpenFile(file()); },
                [file] { return !file().isEmpty(); });
        }
    }
    CFrameHost::RegisterFileOpener(QStringLiteral("tco"),
        [windows = QPointer<CChartWindows>(windows)](const QString& path) {
            return windows && windows->OpenFile(path) != nullptr;
        });
    // The Charts menu: one entry per chart kind, with its saved options.
    if (auto* mainWindow = dynamic_cast<QMainWindow*>(host)) {
        QList<KindMenuItem> items;
        for (const ChartKindRow& row : ChartKindRows())
            items.append({ResString(row.captionId), QStringLiteral("chart%1").arg(row.kind),
                TemplateSubmenuOfCommand(row.firstCommandId)});
        AddKindMenu(*mainWindow, ResString(kStrChartsMenu), QStringLiteral("chartsMenu"), items);
    }
    return windows;
}

CChartWindows* CChartWindows::Current()
{
    return ChartWindowsInstance();
}

// Mirrors the numbering Install registers: entry 0 is the kind's unnamed options and entry 3 is
// firstCommandId + 3, the file at index 3 of the list. An unknown kind or an entry out of range
// gives 0.
int CChartWindows::TemplateCommand(int kind, int entry)
{
    if (entry < 0 || entry > kTemplateFilesPerMenu)
        return 0;
    const ChartKindRow* row = FindChartKind(kind);
    return row ? row->firstCommandId + entry : 0;
}

CChartWindows::CChartWindows(QObject* frame)
    : QObject(frame)
{
    setObjectName(QStringLiteral("chartWindows"));
    CFrameHost::RegisterViewFactory(kViewChartOptions, [](QObject* document, int) -> QWidget* {
        auto* holder = qobject_cast<CChartOptionsHolder*>(document);
        if (!holder)
            return nullptr;
        auto* view = new CChartOptionsView(holder->options());
        view->OnInitialUpdate();
        return view;
    });
    RegisterOptionsKind();
}

void CChartWindows::RegisterOptionsKind()
{
    // What the application's cache of options documents needs of chart
    // options. The documents it asks to be made are children of this object
    // (not among the windows' own holders): the cache deletes them, or they
    // go with this object.
    const QPointer<CChartWindows> self(this);
    CFrameHost::OptionsDocumentKind kind;
    kind.findOpen = [self](const QString& path) -> QObject* { return self ? self->FindOpen(path) : nullptr; };
    kind.openFile = [self](const QString& path) -> QObject* {
        if (!self)
            return nullptr;
        auto* holder = new CChartOptionsHolder(self.data());
        if (!holder->options().OnOpenDocument(QFileInfo(path).absoluteFilePath())) {
            // Without this the holder would remain a child of this object, where FindOpen could
            // return a document that failed to load.
            delete holder;
            return nullptr;
        }
        holder->options().m_bModified = false;
        return holder;
    };
    kind.createNew = [self](int type) -> QObject* {
        if (!self || !FindChartKind(type))
            return nullptr;
        auto* holder = new CChartOptionsHolder(self.data());
        CChartOptionsDoc& options = holder->options();
        if (!options.OnNewDocument()) {
            delete holder;
            return nullptr;
        }
        options.SetDefaults(type);
        options.m_bHeldByApplication = 1;
        return holder;
    };
    kind.setType = [](QObject* document, int type) {
        auto* holder = qobject_cast<CChartOptionsHolder*>(document);
        if (holder && FindChartKind(type) && holder->options().ChartType() != type)
            holder->options().ChangeKind(type);
    };
    kind.pathName = [](const QObject* document) {
        const auto* holder = qobject_cast<const CChartOptionsHolder*>(document);
        return holder ? holder->options().m_strPathName : QString();
    };
    kind.closeWindows = [](QObject* document) {
        CFrameHost* host = CFrameHost::Main();
        if (!host)
            return;
        for (QWidget* view : host->ViewsOf(document)) {
            if (auto* options = qobject_cast<CChartOptionsView*>(view))
                options->OnClose();
        }
    };
    CFrameHost::RegisterOptionsDocumentKind(kViewChartOptions, kind);
}

// Paths are compared as absolute text, so a relative and an absolute spelling of one file match,
// while a symbolic link counts as a different file. Unnamed options never match.
CChartOptionsHolder* CChartWindows::FindOpen(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    const QString file = QFileInfo(path).absoluteFilePath();
    const auto same = [&file](const CChartOptionsHolder* holder) {
        const QString& own = holder->options().m_strPathName;
        return !own.isEmpty() && QFileInfo(own).absoluteFilePath() == file;
    };
    for (const auto& open : m_holders) {
        if (same(open.get()))
            return open.get();
    }
    // Holders in m_holders are made without a parent, so this second search reaches just those
    // made for the options cache.
    for (CChartOptionsHolder* loose : findChildren<CChartOptionsHolder*>(Qt::FindDirectChildrenOnly)) {
        if (same(loose))
            return loose;
    }
    return nullptr;
}

CChartWindows::~CChartWindows()
{
    // The factory and the opener reach this instance: they go with it.
    CFrameHost::RegisterViewFactory(kViewChartOptions, {});
    CFrameHost::RegisterFileOpener(QStringLiteral("tco"), {});
    CFrameHost::RegisterOptionsDocumentKind(kViewChartOptions, {});
    // The QPointer still points here, because the QObject part is destroyed after this body;
    // clearing it now keeps Current from returning a half-destroyed object.
    if (ChartWindowsInstance() == this)
        ChartWindowsInstance() = nullptr;
}

// Reuses options that are still unnamed and match both the kind and the active database, so
// choosing the same kind twice returns to the same document. Once they have a path they no longer
// match, and the next call makes a fresh set.
CChartOptionsHolder* CChartWindows::DefaultOptions(int kind)
{
    CTamrixDoc* active = AppServices::activeDatabase();
    for (const auto& holder : m_holders) {
        const CChartOptionsDoc& options = holder->options();
        if (options.m_bHeldByApplication && options.m_strPathName.isEmpty() && options.ChartType() == kind
            && options.m_pDatabaseDoc == active)
            return holder.get();
    }
    auto made = std::make_unique<CChartOptionsHolder>();
    CChartOptionsDoc& options = made->options();
    if (!options.OnNewDocument())
        return nullptr; // no database is open
    options.SetDefaults(kind);
    // The search above requires this mark; without it every call would add another holder.
    options.m_bHeldByApplication = 1;
    m_holders.push_back(std::move(made));
    return m_holders.back().get();
}

QWidget* CChartWindows::OpenNew(int kind)
{
    CFrameHost* host = CFrameHost::Main();
    CChartOptionsHolder* holder = host ? DefaultOptions(kind) : nullptr;
    if (!holder)
        return nullptr;
    return host->OpenView(kViewChartOptions, holder, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
}

// A file that is already open keeps its one document, so two windows cannot hold diverging copies
// of it. A failed load returns null and leaves m_holders unchanged.
QWidget* CChartWindows::OpenFile(const QString& path)
{
    CFrameHost* host = CFrameHost::Main();
    if (!host)
        return nullptr;
    const QString file = QFileInfo(path).absoluteFilePath();
    CChartOptionsHolder* holder = FindOpen(file);
    if (!holder) {
        auto made = std::make_unique<CChartOptionsHolder>();
        if (!made->options().OnOpenDocument(file))
            return nullptr; // refused: the options said why
        made->options().m_bModified = false;
        // Taken before the move, which leaves made empty.
        holder = made.get();
        m_holders.push_back(std::move(made));
    }
    return host->OpenView(kViewChartOptions, holder, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
}

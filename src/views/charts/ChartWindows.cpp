#include "views/charts/ChartWindows.h"

#include "charts/ChartOptionsDoc.h"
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
}

CChartOptionsHolder::~CChartOptionsHolder() = default;

CChartWindows* CChartWindows::Install()
{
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
    const auto& menus = TemplateSubmenus();
    for (size_t menu = 0; menu < menus.size(); ++menu) {
        if (!menus[menu].chart)
            continue;
        const int kind = menus[menu].position + 1;
        host->RegisterCommand(
            menus[menu].firstCommandId, [windows, kind] { windows->OpenNew(kind); },
            [] { return AppServices::activeDatabase() != nullptr; });
        for (int entry = 1; entry <= kTemplateFilesPerMenu; ++entry) {
            const auto file = [menu, entry] { return GetOptionsDoc().TemplateFiles[menu].value(entry); };
            host->RegisterCommand(
                menus[menu].firstCommandId + entry, [windows, file] { windows->OpenFile(file()); },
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
        for (size_t menu = 0; menu < menus.size(); ++menu) {
            if (!menus[menu].chart)
                continue;
            const int kind = menus[menu].position + 1;
            items.append({ResString(CChartOptionsDoc::CaptionStringIdOfKind(kind)), QStringLiteral("chart%1").arg(kind),
                int(menu)});
        }
        AddKindMenu(*mainWindow, ResString(kStrChartsMenu), QStringLiteral("chartsMenu"), items);
    }
    return windows;
}

CChartWindows* CChartWindows::Current()
{
    return ChartWindowsInstance();
}

int CChartWindows::TemplateCommand(int kind, int entry)
{
    if (entry < 0 || entry > kTemplateFilesPerMenu)
        return 0;
    // The chart submenus stand in the order of the chart kinds.
    for (const TemplateSubmenu& menu : TemplateSubmenus()) {
        if (menu.chart && menu.position + 1 == kind)
            return menu.firstCommandId + entry;
    }
    return 0;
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
}

CChartWindows::~CChartWindows()
{
    // The factory and the opener reach this instance: they go with it.
    CFrameHost::RegisterViewFactory(kViewChartOptions, {});
    CFrameHost::RegisterFileOpener(QStringLiteral("tco"), {});
    if (ChartWindowsInstance() == this)
        ChartWindowsInstance() = nullptr;
}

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

QWidget* CChartWindows::OpenFile(const QString& path)
{
    CFrameHost* host = CFrameHost::Main();
    if (!host)
        return nullptr;
    const QString file = QFileInfo(path).absoluteFilePath();
    CChartOptionsHolder* holder = nullptr;
    for (const auto& open : m_holders) {
        if (QFileInfo(open->options().m_strPathName).absoluteFilePath() == file && !open->options().m_strPathName.isEmpty())
            holder = open.get();
    }
    if (!holder) {
        auto made = std::make_unique<CChartOptionsHolder>();
        if (!made->options().OnOpenDocument(file))
            return nullptr; // refused: the options said why
        made->options().m_bModified = false;
        holder = made.get();
        m_holders.push_back(std::move(made));
    }
    return host->OpenView(kViewChartOptions, holder, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
}

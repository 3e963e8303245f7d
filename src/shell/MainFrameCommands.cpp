#include "shell/MainFrameCommands.h"

#include "database/BrowserCategories.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/MemorySet.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/db/DbDatabase.h"
#include "shell/DatabaseView.h"
#include "shell/MainFrame.h"
#include "shell/ViewKinds.h"
#include "shell/WindowArrangement.h"
#include "ui/MyFileDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

namespace {

constexpr int kCmdNextWindow = 32850;
constexpr int kCmdPreviousWindow = 34079;
constexpr int kCmdCascade = 57650;
constexpr int kCmdTileColumns = 57651;
constexpr int kCmdTileRows = 57652;
constexpr int kCmdCloseAll = 33177;
constexpr int kCmdBack = 32869;
constexpr int kCmdForward = 32870;
constexpr int kCmdClearMarks = 34111;
constexpr int kCmdHome = 34155;
constexpr int kCmdCharacterMap = 34153;
constexpr int kCmdSystemInfo = 32816;
constexpr int kCmdPicture = 34136;
constexpr int kHomeIndividualCode = 76;

const char* const kFrameProperty = "tamrixFrameCommands";

} // namespace

CMainFrameCommands::CMainFrameCommands(CMainFrame& frame)
    : QObject(&frame), m_frame(frame)
{
    frame.setProperty(kFrameProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    m_history.SetReplayer([this](const CHistoryEntry& entry, bool activate) { return Replay(entry, activate); });
    m_history.SetListener([this](const QList<CHistoryEntry>& entries) { PublishHistory(entries); });
    frame.SetCommandHandler(kCmdCascade, [this] { Cascade(); });
    frame.SetCommandHandler(kCmdTileColumns, [this] { Tile(false); });
    frame.SetCommandHandler(kCmdTileRows, [this] { Tile(true); });
    frame.SetCommandHandler(kCmdNextWindow, [this] { m_frame.mdiArea()->activateNextSubWindow(); });
    frame.SetCommandHandler(kCmdPreviousWindow, [this] { m_frame.mdiArea()->activatePreviousSubWindow(); });
    frame.SetCommandHandler(kCmdCloseAll, [this] { CloseOtherWindows(nullptr); });
    frame.SetCommandHandler(kCmdBack, [this] { m_history.Back(); });
    frame.SetCommandHandler(kCmdForward, [this] { m_history.Forward(); });
    frame.SetCommandHandler(kCmdHome, [this] { GoHome(); });
    frame.SetCommandHandler(kCmdClearMarks, [this] {
        if (CTamrixDoc* doc = m_frame.GetCurrentDatabase())
            doc->SetRecordMark(-1, -1, CRecordsetOwner::kMarkClear);
    });
    frame.SetCommandHandler(kCmdPicture, [this] { SavePicture(); });
    frame.SetCommandHandler(kCmdSystemInfo, [] { ShowInfoText(SystemInformationText()); });
    frame.SetCommandHandler(kCmdCharacterMap, [] {
        const QString program = FindCharacterMap();
        if (program.isEmpty() || !QProcess::startDetached(program, {}))
            ShowErrorText(QObject::tr("No character map program is installed (gucharmap, kcharselect or gnome-characters)."));
    });
}

CMainFrameCommands* CMainFrameCommands::of(const CMainFrame* frame)
{
    return frame ? qobject_cast<CMainFrameCommands*>(frame->property(kFrameProperty).value<QObject*>()) : nullptr;
}

QList<QMdiSubWindow*> CMainFrameCommands::ArrangedWindows(bool topFirst) const
{
    // Bottom of the stacking order first.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : m_frame.mdiArea()->subWindowList(QMdiArea::StackingOrder)) {
        if (!window->isMinimized() && window->isVisible())
            windows.append(window);
    }
    if (topFirst)
        std::reverse(windows.begin(), windows.end());
    return windows;
}

void CMainFrameCommands::Cascade()
{
    m_tileMode = kTileNone;
    const QList<QMdiSubWindow*> windows = ArrangedWindows(false);
    const QSize fixed(Profile::GetProfileInt(QStringLiteral("Display"), QStringLiteral("FixedWidth"), 640),
        Profile::GetProfileInt(QStringLiteral("Display"), QStringLiteral("FixedHeight"), 480));
    const QList<QRect> rects = CascadeRects(m_frame.mdiArea()->viewport()->rect(), fixed, int(windows.size()));
    for (int i = 0; i < windows.size(); ++i) {
        windows.at(i)->showNormal();
        windows.at(i)->setGeometry(rects.at(i));
        windows.at(i)->raise();
    }
}

void CMainFrameCommands::Tile(bool inRows)
{
    m_tileMode = inRows ? kTileRows : kTileColumns;
    const QList<QMdiSubWindow*> windows = ArrangedWindows(true);
    const QList<QRect> rects = TileRects(m_frame.mdiArea()->viewport()->rect(), int(windows.size()), inRows);
    for (int i = 0; i < windows.size(); ++i) {
        windows.at(i)->showNormal();
        windows.at(i)->setGeometry(rects.at(i));
    }
}

void CMainFrameCommands::ReapplyTileMode()
{
    if (m_tileMode != kTileNone)
        Tile(m_tileMode == kTileRows);
}

bool CMainFrameCommands::CloseOtherWindows(QWidget* keep)
{
    bool closedAll = true;
    for (QMdiSubWindow* window : m_frame.mdiArea()->subWindowList()) {
        QWidget* view = window->widget();
        if (view == keep || qobject_cast<CDatabaseView*>(view))
            continue;
        if (!window->close())
            closedAll = false;
    }
    ReapplyTileMode();
    return closedAll;
}

void CMainFrameCommands::GoHome()
{
    CTamrixDoc* doc = m_frame.GetCurrentDatabase();
    DbDatabase* db = doc ? doc->GetDatabase() : nullptr;
    if (!db)
        return;
    int home = doc->GetLastRecordID(kHomeIndividualCode);
    if (home == 0)
        home = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Individuals] WHERE [ID] > 0")).toInt();
    if (home <= 0)
        return;
    if (QWidget* view = m_frame.OpenView(kViewIndividuals, doc, CMainFrame::kViewCreate | CMainFrame::kViewActivate))
        QMetaObject::invokeMethod(view, "GoToRecord", Q_ARG(int, home), Q_ARG(int, 0));
}

void CMainFrameCommands::AddHistoryEntry(const CHistoryEntry& from, const CHistoryEntry& to, bool replayNow)
{
    m_history.AddHistoryEntry(from, to, replayNow);
}

bool CMainFrameCommands::Replay(const CHistoryEntry& entry, bool activate)
{
    const int kind = CHistoryEntry::ViewKindOfRecordTypeId(entry.recordTypeId);
    if (kind < 0)
        return false;
    // The window's own document while it is open; else the current database.
    QObject* document = nullptr;
    if (auto* window = qobject_cast<QWidget*>(entry.view.data()))
        document = CMainFrame::GetViewDocument(window);
    if (!document && kind != kViewPreferences)
        document = m_frame.GetCurrentDatabase();
    QWidget* view = m_frame.OpenView(kind, document, activate ? CMainFrame::kViewCreate | CMainFrame::kViewActivate : 0);
    if (!view)
        return false;
    if (entry.recordId > 0)
        QMetaObject::invokeMethod(view, "GoToRecord", Q_ARG(int, entry.recordId), Q_ARG(int, 0));
    if (entry.pageIndex >= 0)
        QMetaObject::invokeMethod(view, "SetActivePage", Q_ARG(int, entry.pageIndex));
    if (entry.subRecordId > 0)
        QMetaObject::invokeMethod(view, "SelectSubItem", Q_ARG(int, entry.subRecordId));
    if (activate && entry.focus && entry.view == view)
        if (auto* focus = qobject_cast<QWidget*>(entry.focus.data()))
            focus->setFocus();
    return true;
}

void CMainFrameCommands::PublishHistory(const QList<CHistoryEntry>& entries)
{
    CTamrixDoc* doc = AppServices::activeDatabase();
    CMemorySet* list = doc ? doc->GetMemorySet(kCodeHistory) : nullptr;
    if (!list)
        return;
    list->SetRowCount(int(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        const CHistoryEntry& entry = entries.at(i);
        const QString text = entry.recordTypeId > 0
            ? QStringLiteral("(%1) %2").arg(ResString(entry.recordTypeId)).arg(entry.recordId)
            : QObject::tr("(unknown record)");
        list->SetRow(i + 1, entry.recordId, text, QString(), QString());
    }
    list->m_RecordKind = kCodeHistory;
}

bool CMainFrameCommands::SaveWindowPicture(QWidget* window, const QString& path)
{
    if (!window || path.isEmpty())
        return false;
    const QImage image = window->grab().toImage();
    if (image.isNull())
        return false;
    const QString ext = QFileInfo(path).suffix().toLower();
    const char* format = ext == QLatin1String("png") ? "PNG"
        : (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) ? "JPG"
                                                                        : "BMP";
    return image.save(path, format);
}

void CMainFrameCommands::SavePicture()
{
    QMdiSubWindow* window = m_frame.mdiArea()->activeSubWindow();
    if (!window)
        return;
    const QString last = Profile::GetProfileString(QStringLiteral("Operation"), QStringLiteral("LastImageFormat"), QStringLiteral("png"));
    const QStringList extensions = {QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("jpg")};
    CMyFileDialog dialog(false, last, QString(),
        {QObject::tr("Bitmap pictures (*.bmp)"), QObject::tr("PNG pictures (*.png)"), QObject::tr("JPEG pictures (*.jpg)")},
        extensions, &m_frame);
    dialog.selectType(qMax(0, int(extensions.indexOf(last))));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    Profile::WriteProfileString(QStringLiteral("Operation"), QStringLiteral("LastImageFormat"), QFileInfo(path).suffix().toLower());
    if (!SaveWindowPicture(window, path))
        ShowErrorText(QObject::tr("The picture could not be written to %1.").arg(path));
}

QString CMainFrameCommands::SystemInformationText()
{
    return QObject::tr("Operating system: %1\nKernel: %2 %3\nProcessor: %4 (%5)\nMachine: %6\nQt: %7")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
            QSysInfo::currentCpuArchitecture(), QSysInfo::buildAbi(), QSysInfo::machineHostName(),
            QString::fromLatin1(qVersion()));
}

QString CMainFrameCommands::FindCharacterMap()
{
    for (const char* program : {"gucharmap", "kcharselect", "gnome-characters"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

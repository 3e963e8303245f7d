// Writes pictures of the program's windows, drawn offscreen, into a folder:
// the main window with the sample family open, the start-up dialog, a
// message dialog and the progress window, then every shot registered by the
// other files of this folder. A window that breaks shows in them.
//
// Usage: tamrix_screenshots <folder>
#include "platform/FontFaces.h"
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "views/database/StartupDlg.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/MessageService.h"
#include "platform/ProgressWnd.h"
#include "platform/Profile.h"
#include "platform/db/DbDatabase.h"
#include "shell/MainFrame.h"
#include "shell/TamrixApp.h"
#include "ui/ViewKinds.h"
#include "ui/ProgressWindow.h"
#include "ui/RichMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

QString g_folder;
int g_failures = 0;
const char* g_currentShot = "";

// No one is there to answer a box: a shot that shows one would wait for
// ever. The box is answered as Escape would (the answer least likely to
// open another window) and the run fails, naming it.
class UnattendedMessages : public MessageService
{
public:
    int Show(const MessageRequest& request) override
    {
        std::fprintf(stderr, "tamrix_screenshots: %s showed a message: %s\n", g_currentShot,
            qPrintable(request.text));
        ++g_failures;
        return request.escapeButton;
    }
};

std::map<std::string, std::function<void(const ShotContext&)>>& Registered()
{
    static std::map<std::string, std::function<void(const ShotContext&)>> shots;
    return shots;
}

void Save(QWidget* widget, const char* name)
{
    QApplication::processEvents();
    const QString path = g_folder + u'/' + QLatin1String(name) + QStringLiteral(".png");
    if (!widget || !widget->grab().save(path)) {
        std::fprintf(stderr, "tamrix_screenshots: could not write %s\n", qPrintable(path));
        ++g_failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

} // namespace

int PersonNamed(DbDatabase& db, const char* name)
{
    return db.QueryValue(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [Name] = ?"),
                 {QString::fromLatin1(name)})
        .toInt();
}

void SaveShot(QWidget* widget, const char* name)
{
    Save(widget, name);
}

ShotRegistration::ShotRegistration(const char* name, std::function<void(const ShotContext&)> shot)
{
    Registered().emplace(name, std::move(shot));
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    InstallFontFaces();
    QApplication::setOrganizationName(QString::fromLatin1(Profile::kOrganization));
    QApplication::setApplicationName(QString::fromLatin1(Profile::kApplication));
    if (argc != 2) {
        std::fprintf(stderr, "usage: tamrix_screenshots <folder>\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_folder);

    // A profile of its own, and a copy of the sample to work on.
    QTemporaryDir scratch;
    Profile::useFile(scratch.filePath(QStringLiteral("profile.ini")));
    Profile::WriteProfileInt(QStringLiteral("Display"), QStringLiteral("MaxApp"), 0);
    Profile::WriteProfileInt(QStringLiteral("Display"), QStringLiteral("MaxInds"), 0);
    QDir().mkpath(scratch.filePath(QStringLiteral("Sample")));
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/Sample/Sample.tdb"),
        scratch.filePath(QStringLiteral("Sample/Sample.tdb")));
    CStartupDlg::SetProgramFolder(scratch.path());
    // A recent database deep in the user's folders, as the start-up list
    // shows it.
    const QString recentFolder = scratch.filePath(QStringLiteral("Documents/Family history/Hartwell and Brook research"));
    QDir().mkpath(recentFolder);
    QFile::copy(scratch.filePath(QStringLiteral("Sample/Sample.tdb")), recentFolder + QStringLiteral("/Hartwell family.tdb"));
    Profile::WriteProfileString(QStringLiteral("Recent Database List"), QStringLiteral("File1"),
        recentFolder + QStringLiteral("/Hartwell family.tdb"));

    CStartupDlg::SetRunner([](CStartupDlg& dialog) {
        dialog.show();
        Save(&dialog, "startup-dialog");
        dialog.button(CStartupDlg::kButtonSample)->click();
        return dialog.result();
    });
    CTamrixApp tamrix;
    if (!tamrix.InitInstance({QStringLiteral("--no-splash")}) || tamrix.databases().empty()) {
        std::fprintf(stderr, "tamrix_screenshots: the program did not start on the sample family\n");
        return 1;
    }
    CMainFrame* frame = tamrix.mainFrame();
    frame->resize(1100, 760);
    // The database window, opened out so that its counts show.
    if (QWidget* view = frame->OpenView(kViewDatabaseWindow, tamrix.databases().front().get(), 0)) {
        for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
            if (window->widget() == view) {
                window->showNormal();
                window->setGeometry(20, 20, 380, 330);
            }
        }
    }
    frame->ShowStatusMessage(QStringLiteral("Ready"));
    Save(frame, "main-window");

    {
    // Its own window (no parent), gone before the main window is.
    CRichMessageBox box(frame);
    box.SetHeading(QStringLiteral("ERROR:"));
    box.SetMessage(QStringLiteral("The file {||b C:\\Family\\Hartwell.tdb} could not be opened.\r\n"
                                  "It is in use by another program."));
    box.SetIconType(CRichMessageBox::kIconStop);
    box.AddButton(IDOK, true, false, kStrButtonOk);
    box.AddButton(CRichMessageBox::kShowLogButton, false, false, kStrButtonExtra);
    box.show();
    Save(&box, "message-dialog");
    box.hide();
    }

    CProgressWnd& progress = AppServices::progress();
    progress.SetCaption(QStringLiteral("Checking the database"));
    progress.SetAnimation(131);
    progress.Show();
    progress.SetRange(30);
    progress.SetMessage(QStringLiteral("Individuals: Hartwell, William"));
    progress.SetPos(12);
    auto* view = dynamic_cast<ProgressWindowView*>(&progress.View());
    Save(view ? view->frame() : nullptr, "progress-window");
    progress.Close();

    const QString scratchPath = scratch.path();
    const ShotContext context{frame, tamrix.databases().front().get(), &scratchPath};
    // TAMRIX_SHOTS=prefix takes only the shots whose names begin with it.
    const QString only = QString::fromLocal8Bit(qgetenv("TAMRIX_SHOTS"));
    std::unique_ptr<MessageService> windowed = AppServices::installMessageService(std::make_unique<UnattendedMessages>());
    for (const auto& [name, shot] : Registered()) {
        if (!only.isEmpty() && !QString::fromStdString(name).startsWith(only))
            continue;
        g_currentShot = name.c_str();
        shot(context);
        QApplication::processEvents();
    }

    // Still unattended: a window left with a question asks it on closing.
    frame->close();
    AppServices::installMessageService(std::move(windowed));
    tamrix.ExitInstance();
    Profile::useFile(QString());
    return g_failures == 0 ? 0 : 1;
}

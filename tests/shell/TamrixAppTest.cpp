#include <gtest/gtest.h>

#include "support/SampleProgramFixture.h"
#include "ui/ApplicationHost.h"
#include "ui/FrameHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>

#include <memory>

#include "database/TamrixDoc.h"
#include "model/ViewKind.h"
#include "queries/QueryDoc.h"
#include "shell/WindowLayout.h"
#include "views/database/StartupDlg.h"
#include "foundation/RtfConverter.h"
#include "foundation/StringLoader.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "shell/MainFrame.h"
#include "shell/ShellPrefs.h"
#include "shell/TamrixApp.h"
#include "layout/GenDoc.h"
#include "layout/RichTextFormatter.h"

#include <QPageLayout>
#include <QPrinterInfo>
#include "ui/ViewKinds.h"
#include "ui/AddIndividual.h"
#include "ui/Commands.h"
#include "ui/controls/ColorTabCtrl.h"
#include "ui/controls/LinkFlags.h"
#include "ui/MySheet.h"
#include "ui/list/MyListCtrl.h"
#include "ui/PickDialog.h"
#include "views/RecordPickers.h"
#include "views/gedcom/ExportView.h"
#include <QTabWidget>
#include "ui/RichMessageBox.h"

namespace {

// Starts the real application object against a scratch profile and a sample
// family of the test's own; message dialogs are answered with their default
// button and recorded.
class TamrixAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* section : {"Operation", "Display", "Recent Database List"})
            Profile::RemoveSection(QString::fromLatin1(section));
        // The program reopens the databases of the last run only when asked to.
        Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("OpenLastDatabase"), 1);
        QDir().mkpath(dir.filePath(QStringLiteral("Sample")));
        samplePath = dir.filePath(QStringLiteral("Sample/Sample.tdb"));
        {
            CTamrixDoc sample;
            ASSERT_TRUE(sample.OnNewDocument(samplePath));
            sample.OnCloseDocument();
        }
        CStartupDlg::SetProgramFolder(dir.path());
        m_previousBoxRunner = CRichMessageBox::SetRunner([this](CRichMessageBox& box) {
            messages.append(box.messageControl()->toPlainText());
            return box.defaultButtonId();
        });
        m_previousStartup = CStartupDlg::SetRunner([this](CStartupDlg& dialog) {
            ++startupShown;
            recentShown.clear();
            for (int i = 0; i < dialog.recentList()->topLevelItemCount(); ++i)
                recentShown.append(dialog.recentList()->topLevelItem(i)->text(0));
            if (startupChoice != 0)
                dialog.button(startupChoice)->click();
            return dialog.result();
        });
    }
    void TearDown() override
    {
        CRichMessageBox::SetRunner(m_previousBoxRunner);
        CStartupDlg::SetRunner(m_previousStartup);
        CStartupDlg::SetProgramFolder(QString());
        for (const char* section : {"Operation", "Display", "Recent Database List"})
            Profile::RemoveSection(QString::fromLatin1(section));
        LoadUiLanguageFile(QStringLiteral("ENU"));
    }
    // One run of the program: start, look, close the main window, exit.
    void Run(const QStringList& arguments, const std::function<void(CTamrixApp&)>& look)
    {
        CTamrixApp app;
        const bool started = app.InitInstance(arguments);
        look(app);
        if (started && app.mainFrame())
            app.mainFrame()->close();
        app.ExitInstance();
    }

    // A query file made for the test's database, naming it.
    QString WriteQueryFile()
    {
        const QString path = dir.filePath(QStringLiteral("Carvers.tqy"));
        CTamrixDoc database;
        EXPECT_TRUE(database.OnOpenDocument(samplePath));
        CQueryDoc query(&database);
        query.m_Groups[0].m_strName = QStringLiteral("*Carver*");
        EXPECT_TRUE(query.OnSaveDocument(path));
        database.OnCloseDocument();
        return path;
    }
    // The program's event loop has its turn: posted commands run, closed
    // windows go.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The view kinds of the visible windows, top of the stacking order first.
    static QList<int> ShownKinds(CMainFrame& frame)
    {
        QList<int> kinds;
        for (QMdiSubWindow* window : frame.mdiArea()->subWindowList(QMdiArea::StackingOrder)) {
            if (window->isVisible() && !window->isMinimized())
                kinds.prepend(CMainFrame::GetViewKind(window->widget()));
        }
        return kinds;
    }
    static int ActiveKind(CMainFrame& frame)
    {
        QMdiSubWindow* active = frame.mdiArea()->activeSubWindow();
        return active ? CMainFrame::GetViewKind(active->widget()) : -1;
    }

    ScopedAppServices services;
    QTemporaryDir dir;
    QString samplePath;
    QStringList messages;
    int startupShown = 0;
    int startupChoice = CStartupDlg::kButtonSample;
    QStringList recentShown;
    CRichMessageBox::Runner m_previousBoxRunner;
    CStartupDlg::Runner m_previousStartup;
};

} // namespace

TEST_F(TamrixAppTest, TheFirstStartOffersTheSampleAndASecondStartReopensIt)
{
    Run({QStringLiteral("--no-splash")}, [&](CTamrixApp& app) {
        EXPECT_EQ(startupShown, 1);
        EXPECT_TRUE(recentShown.isEmpty());
        ASSERT_EQ(app.databases().size(), 1u);
        CTamrixDoc* sample = app.databases().front().get();
        EXPECT_EQ(sample->GetPathName(), QFileInfo(samplePath).absoluteFilePath());
        EXPECT_EQ(AppServices::activeDatabase(), sample);
        // Its database window is open.
        QWidget* window = app.mainFrame()->OpenView(kViewDatabaseWindow, sample, 0);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Sample.tdb"));
        EXPECT_TRUE(app.mainFrame()->isVisible());
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        // The program's own rich-text converter serves every caller while it runs.
        ASSERT_NE(AppServices::rtfConverter(), nullptr);
        EXPECT_EQ(&TheRtfConverter(), AppServices::rtfConverter());
    });
    EXPECT_EQ(AppServices::rtfConverter(), nullptr); // taken out again at exit
    EXPECT_EQ(ShellPrefs::RecentDatabases(), QStringList{QFileInfo(samplePath).absoluteFilePath()});
    EXPECT_EQ(ShellPrefs::LastDatabases(), QStringList{QFileInfo(samplePath).absoluteFilePath()});

    Run({QStringLiteral("--no-splash")}, [&](CTamrixApp& app) {
        EXPECT_EQ(startupShown, 1); // not shown again
        ASSERT_EQ(app.databases().size(), 1u);
        EXPECT_EQ(app.databases().front()->GetPathName(), QFileInfo(samplePath).absoluteFilePath());
        EXPECT_NE(app.mainFrame()->OpenView(kViewDatabaseWindow, app.databases().front().get(), 0), nullptr);
    });
}

TEST_F(TamrixAppTest, StartUpInstallsTheRecordPickersAndExitRemovesThem)
{
    InstallRecordPickers({});
    ASSERT_EQ(GetRecordPickers(), nullptr);
    Run({QStringLiteral("--no-splash")}, [&](CTamrixApp& app) {
        CRecordPickers* pickers = GetRecordPickers();
        ASSERT_NE(pickers, nullptr);
        ASSERT_EQ(app.databases().size(), 1u);
        CTamrixDoc* doc = app.databases().front().get();
        const int ada = AddIndividual(doc->GetDatabase(), QStringLiteral("Ada /Lovelace/"), "F");
        AddIndividual(doc->GetDatabase(), QStringLiteral("Charles /Babbage/"), "M");
        // A linked field's choice runs the individual picker; the user
        // clicks Ada's row and Select.
        QString shown;
        pickers->SetRunner([&](CPickDialog& picker) {
            shown = QString::fromLatin1(picker.metaObject()->className());
            EXPECT_TRUE(picker.Create());
            CMyListCtrl& list = picker.List();
            for (int row = 0; row < list.GetItemCount(); ++row) {
                if (list.GetItemText(row, 1).contains(QStringLiteral("Lovelace"))) {
                    list.SetCurrentCell(row, 1, true, true);
                    picker.SelectButton()->click();
                    break;
                }
            }
            return picker.result();
        });
        RecordPickRequest request;
        request.doc = doc;
        request.typeCode = LinkFlags::kCodeIndividuals;
        int chosen = 0;
        EXPECT_EQ(pickers->PickRecord(request, chosen), 1);
        EXPECT_EQ(chosen, ada);
        EXPECT_EQ(shown, QStringLiteral("CIndividualPickDialog"));
    });
    EXPECT_EQ(GetRecordPickers(), nullptr) << "no picker outlives the program";
}

// The windows the program registered end with it: a main window made
// later in the same process finds the factories that were there before
// (a database frame left behind ran the first-activation commands of a
// database window in every later frame and opened windows of its own).
TEST_F(TamrixAppTest, TheWindowFactoriesTheProgramRegisteredEndWithIt)
{
    QWidget* made = nullptr;
    CFrameHost::RegisterViewFactory(kViewDatabaseWindow, [&](QObject*, int) { return made = new QWidget; });
    CFrameHost::RegisterViewFactory(kViewIndividuals, nullptr);
    CFrameHost::RegisterFrameFactory(kViewDatabaseWindow, nullptr);
    CFrameHost::RegisterFileOpener(QStringLiteral("tqy"), nullptr);
    Run({QStringLiteral("--no-splash")}, [&](CTamrixApp& app) {
        ASSERT_EQ(app.databases().size(), 1u);
        EXPECT_TRUE(CFrameHost::HasViewFactory(kViewIndividuals));
        EXPECT_TRUE(CFrameHost::FrameFactoryOf(kViewDatabaseWindow));
        EXPECT_TRUE(CFrameHost::FileOpenerOf(QStringLiteral("tqy")));
    });
    EXPECT_FALSE(CFrameHost::HasViewFactory(kViewIndividuals));
    EXPECT_FALSE(CFrameHost::FrameFactoryOf(kViewDatabaseWindow));
    EXPECT_FALSE(CFrameHost::FileOpenerOf(QStringLiteral("tqy")));
    const CFrameHost::ViewFactory before = CFrameHost::ViewFactoryOf(kViewDatabaseWindow);
    ASSERT_TRUE(before);
    std::unique_ptr<QWidget> view(before(nullptr, kViewDatabaseWindow));
    EXPECT_EQ(view.get(), made) << "the factory registered before the program";
    CFrameHost::RegisterViewFactory(kViewDatabaseWindow, nullptr);
}

TEST_F(TamrixAppTest, TheTipOfTheDayFollowsStartUpWhenTheSplashWasAllowedAndOnItsCommand)
{
    QList<bool> tips;
    const CTamrixApp::TipRunner previous
        = CTamrixApp::SetTipRunner([&](QWidget* parent, bool atStartup) {
              EXPECT_NE(parent, nullptr);
              tips.append(atStartup);
          });
    Run({QStringLiteral("--no-splash")}, [&](CTamrixApp& app) {
        EXPECT_TRUE(tips.isEmpty()); // started without a splash: no tip either
        EXPECT_TRUE(app.mainFrame()->RunCommand(kCmdTipOfTheDay));
        EXPECT_EQ(tips, QList<bool>{false});
    });
    tips.clear();
    Run({}, [&](CTamrixApp& app) {
        EXPECT_EQ(startupShown, 1);   // the second start reopens the sample: no start-up dialog
        EXPECT_EQ(tips, QList<bool>{true}); // after everything else
        EXPECT_EQ(app.databases().size(), 1u);
    });
    CTamrixApp::SetTipRunner(previous);
}

TEST_F(TamrixAppTest, ADatabaseClosedByTheUserIsNotReopened)
{
    Run({QStringLiteral("--no-splash")}, [&](CTamrixApp& app) {
        ASSERT_EQ(app.databases().size(), 1u);
        app.CloseDatabase(app.databases().front().get());
        EXPECT_TRUE(app.databases().empty());
        EXPECT_TRUE(app.mainFrame()->mdiArea()->subWindowList().isEmpty());
        EXPECT_EQ(AppServices::activeDatabase(), nullptr);
    });
    EXPECT_TRUE(ShellPrefs::LastDatabases().isEmpty());
    startupChoice = CStartupDlg::kButtonCancel;
    Run({QStringLiteral("--no-splash")}, [&](CTamrixApp& app) {
        EXPECT_EQ(startupShown, 2);
        EXPECT_TRUE(app.databases().empty());
        // The recent list offers the database of the first run.
        // Its name, then its folder.
        const QFileInfo sample(samplePath);
        EXPECT_EQ(recentShown, QStringList{sample.fileName() + QStringLiteral("  (")
                                   + QDir::toNativeSeparators(sample.absolutePath()) + u')'});
    });
}

TEST_F(TamrixAppTest, ADatabaseOnTheCommandLineOpensWithoutTheDialog)
{
    Run({QStringLiteral("--no-splash"), samplePath}, [&](CTamrixApp& app) {
        EXPECT_EQ(startupShown, 0);
        ASSERT_EQ(app.databases().size(), 1u);
        EXPECT_EQ(app.failureCode(), 0);
    });
}

TEST_F(TamrixAppTest, AFileThatCannotBeOpenedEndsStartUpWithCodeNine)
{
    const QString missing = dir.filePath(QStringLiteral("nowhere/tree.tdb"));
    Run({QStringLiteral("--no-splash"), missing}, [&](CTamrixApp& app) {
        EXPECT_EQ(app.failureCode(), CTamrixApp::kFailCommandLine);
        EXPECT_EQ(startupShown, 0);
        EXPECT_TRUE(app.databases().empty());
    });
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), QStringLiteral("Initialization failed.   (9)"));
}

TEST_F(TamrixAppTest, AMissingLanguageFileFallsBackToEnglish)
{
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Language"), 1031); // German: no file
    startupChoice = CStartupDlg::kButtonCancel;
    Run({QStringLiteral("--no-splash")}, [&](CTamrixApp& app) {
        EXPECT_EQ(app.failureCode(), 0);
        EXPECT_EQ(ResString(41528), QStringLiteral("OK"));
        EXPECT_EQ(UiLanguageCode(), QStringLiteral("ENU"));
    });
    EXPECT_EQ(Profile::GetProfileInt(QStringLiteral("Operation"), QStringLiteral("Language"), 0), 1033);
}

TEST_F(TamrixAppTest, TheSampleButtonReportsAMissingSampleAndStaysOpen)
{
    CStartupDlg::SetProgramFolder(dir.filePath(QStringLiteral("empty")));
    CStartupDlg dialog;
    dialog.Create();
    dialog.show();
    dialog.button(CStartupDlg::kButtonSample)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.GetChoice(), CStartupDlg::kNone);
    EXPECT_TRUE(dialog.GetPath().isEmpty());
    ASSERT_EQ(services.messages().Messages().size(), 1);
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("Sample.tdb")))
        << services.messages().LastText().toStdString();
}

TEST(TamrixAppVersion, FormatsVersionsAndTestsStringFiles)
{
    EXPECT_EQ(CTamrixApp::FormatVersion(6, 1, 3, 100), QStringLiteral("6.1.3"));
    EXPECT_EQ(CTamrixApp::FormatVersion(6, 1, 3, 101), QStringLiteral("6.1.3a"));
    EXPECT_EQ(CTamrixApp::FormatVersion(6, 1, 3, 102), QStringLiteral("6.1.3b"));
    EXPECT_EQ(CTamrixApp::FormatVersion(6, 1, 3, 99), QStringLiteral("6.1.3 B99"));

    QTemporaryDir dir;
    struct Case
    {
        const char* line;
        bool fits;
    };
    const Case cases[] = {
        {"TamrixENU 1.0", true}, {"TamrixDEU 1.0.0.100", true}, {"TamrixFRA 1.7.1.2", true},
        {"TamrixENU 2.0", false}, {"TamrixENU 1.1", false}, {"TamrixENU 1.0.3", false}, {"TamrixENU 1.0.0.101", false},
        {"Tamrix 1.0", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString path = dir.filePath(QStringLiteral("TamrixXXX.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(c.line) + "\n41528=OK\n");
        file.close();
        EXPECT_EQ(CTamrixApp::CheckResourceLibraryVersion(path, true), c.fits);
    }
    EXPECT_FALSE(CTamrixApp::CheckResourceLibraryVersion(dir.filePath(QStringLiteral("missing.txt")), true));
}

// A GEDCOM file on the command line: the program asks where the new database
// goes (beside the file by default), imports into it, and shows its people.
TEST_F(TamrixAppTest, AGedcomFileOnTheCommandLineFillsANewDatabase)
{
    const QString gedcom = dir.filePath(QStringLiteral("smith.ged"));
    QFile file(gedcom);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME John /Smith/\r\n1 FAMS @F1@\r\n0 @I2@ INDI\r\n"
               "1 NAME Mary /Jones/\r\n1 FAMS @F1@\r\n0 @I3@ INDI\r\n1 NAME Tom /Smith/\r\n1 FAMC @F1@\r\n"
               "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n0 TRLR\r\n");
    file.close();
    QStringList asked;
    const auto previous = CTamrixApp::SetFilePrompt([&](QString& path, const QString&, bool open, int) {
        asked << path;
        return !open;
    });
    startupChoice = 0;
    Run({QStringLiteral("--no-splash"), gedcom}, [&](CTamrixApp& app) {
        ASSERT_EQ(asked, QStringList{QFileInfo(dir.filePath(QStringLiteral("smith.tdb"))).absoluteFilePath()});
        ASSERT_EQ(app.databases().size(), 1u);
        CTamrixDoc* imported = app.databases().front().get();
        EXPECT_EQ(imported->GetPathName(), asked.first());
        EXPECT_EQ(AppServices::activeDatabase(), imported);
        EXPECT_EQ(startupShown, 0);
        // The people are there to browse.
        app.mainFrame()->OpenView(kViewDatabaseBrowser, imported, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
        const QList<QVariantList> people = imported->GetDatabase()->Query(
            QStringLiteral("SELECT [Name] FROM [Individuals] ORDER BY [ID]"));
        ASSERT_EQ(people.size(), 3);
        EXPECT_EQ(people[0][0].toString(), QStringLiteral("John /Smith/"));
        EXPECT_EQ(people[2][0].toString(), QStringLiteral("Tom /Smith/"));
        EXPECT_EQ(imported->GetDatabase()->QueryValue(QStringLiteral("SELECT count(*) FROM [Child to Family Links]")).toInt(), 1);
        // One message at the end: what was imported.
        ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
        EXPECT_TRUE(messages.first().contains(QStringLiteral("3 individuals, 1 family"))) << messages.first().toStdString();
    });
    CTamrixApp::SetFilePrompt(previous);
}

// Declining the database's place imports nothing and makes no file.
TEST_F(TamrixAppTest, ADeclinedGedcomImportLeavesNoDatabase)
{
    const QString gedcom = dir.filePath(QStringLiteral("jones.ged"));
    QFile file(gedcom);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 HEAD\r\n0 @I1@ INDI\r\n1 NAME Ann /Jones/\r\n0 TRLR\r\n");
    file.close();
    const auto previous = CTamrixApp::SetFilePrompt([](QString&, const QString&, bool, int) { return false; });
    startupChoice = 0;
    Run({QStringLiteral("--no-splash"), gedcom}, [&](CTamrixApp& app) {
        EXPECT_TRUE(app.databases().empty());
    });
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("jones.tdb"))));
    CTamrixApp::SetFilePrompt(previous);
}

// The two export commands open the export view on the application's own
// export options, one view each; its Export button writes the file and
// closes the window.
TEST_F(TamrixAppTest, TheExportCommandsOpenTheExportView)
{
    const QString target = dir.filePath(QStringLiteral("family.ged"));
    const auto previous = CTamrixApp::SetFilePrompt([&](QString& path, const QString&, bool open, int) {
        path = target;
        return !open;
    });
    Run({QStringLiteral("--no-splash"), samplePath}, [&](CTamrixApp& app) {
        ASSERT_EQ(app.databases().size(), 1u);
        CMainFrame* frame = app.mainFrame();
        ASSERT_TRUE(frame->RunCommand(kCmdExportGedcom));
        ASSERT_TRUE(frame->RunCommand(kCmdExportGedcom));
        QList<CExportView*> views = frame->findChildren<CExportView*>();
        ASSERT_EQ(views.size(), 1);
        EXPECT_TRUE(views.front()->caption().endsWith(QStringLiteral(": GEDCOM export")));
        EXPECT_TRUE(views.front()->sheet()->GetTabControl()->IsTabEnabled(CExportView::kGedcomPage));
        ASSERT_TRUE(frame->RunCommand(kCmdExportDatabase));
        views = frame->findChildren<CExportView*>();
        ASSERT_EQ(views.size(), 2);
        CExportView* database = views.front()->sheet()->GetTabControl()->IsTabEnabled(CExportView::kGedcomPage) ? views.back() : views.front();
        EXPECT_TRUE(database->caption().endsWith(QStringLiteral(": Export to a new database")));
        CExportView* gedcom = database == views.front() ? views.back() : views.front();
        QPointer<CExportView> exporting(gedcom);
        gedcom->button(CExportView::kExport)->click();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains("0 TRLR"));
        // A completed export closes its window.
        EXPECT_FALSE(exporting);
    });
    CTamrixApp::SetFilePrompt(previous);
}

// The database window's first activation lays the windows out again, which
// closes every other window: windows opened after the database (a query
// file from the command line, a window opened before the program's events
// run) must not be caught by it.
TEST_F(TamrixAppTest, AQueryFileOnTheCommandLineOpensItsDatabaseAndItsWindowStays)
{
    const QString query = WriteQueryFile();
    Run({QStringLiteral("--no-splash"), query}, [&](CTamrixApp& app) {
        ASSERT_EQ(app.databases().size(), 1u) << messages.join(QLatin1Char('|')).toStdString();
        CMainFrame& frame = *app.mainFrame();
        Settle();
        // No layout saved: the individuals window, and the query window on top.
        EXPECT_EQ(ShownKinds(frame), QList<int>({kViewQuery, kViewIndividuals}));
        EXPECT_EQ(ActiveKind(frame), kViewQuery);
    });
}

TEST_F(TamrixAppTest, TheSavedLayoutIsRestoredWhenTheDatabaseOpensAndLaterWindowsStay)
{
    const QString query = WriteQueryFile();
    const QRect places(10, 10, 400, 300);
    const QRect sources(60, 40, 500, 350);
    SavedWindowLayout::Of({{kViewSources, sources}, {kViewPlaces, places}}).Store();
    Run({QStringLiteral("--no-splash"), query}, [&](CTamrixApp& app) {
        ASSERT_EQ(app.databases().size(), 1u);
        CMainFrame& frame = *app.mainFrame();
        Settle();
        // The layout's windows where they were saved (the individuals window
        // the database opened with was closed by the restore), the query
        // window on top of them.
        EXPECT_EQ(ShownKinds(frame), QList<int>({kViewQuery, kViewSources, kViewPlaces}));
        EXPECT_EQ(ActiveKind(frame), kViewQuery);
        for (QMdiSubWindow* window : frame.mdiArea()->subWindowList()) {
            const int kind = CMainFrame::GetViewKind(window->widget());
            if (kind == kViewSources || kind == kViewPlaces) {
                EXPECT_EQ(window->geometry(), kind == kViewSources ? sources : places) << kind;
            }
        }
    });
}

TEST_F(TamrixAppTest, WindowsOpenedBeforeTheEventsRunAreNotClosedByTheFirstLayout)
{
    const QString query = WriteQueryFile();
    Run({QStringLiteral("--no-splash"), samplePath}, [&](CTamrixApp& app) {
        ASSERT_EQ(app.databases().size(), 1u);
        CMainFrame& frame = *app.mainFrame();
        // Opened at once, as a test command or a file opened from the desktop
        // before the first events would.
        ASSERT_TRUE(app.OpenFileFromPath(query));
        ASSERT_TRUE(frame.RunCommand(kCmdExportGedcom));
        Settle();
        EXPECT_EQ(ShownKinds(frame), QList<int>({kViewExportOptions, kViewQuery, kViewIndividuals}));
        EXPECT_EQ(frame.findChildren<CExportView*>().size(), 1);
        // A database opened later (a second one) opens its individuals only.
        const QString second = dir.filePath(QStringLiteral("Second.tdb"));
        {
            CTamrixDoc created;
            ASSERT_TRUE(created.OnNewDocument(second));
            created.OnCloseDocument();
        }
        ASSERT_TRUE(app.OpenDatabase(second));
        Settle();
        EXPECT_EQ(ShownKinds(frame).mid(1), QList<int>({kViewExportOptions, kViewQuery, kViewIndividuals}));
        EXPECT_EQ(ShownKinds(frame).value(0), kViewIndividuals);
    });
}

// The file dialog's filters: opening offers every kind of file the program
// opens, by the extensions its openers know; saving a database, or a file
// of one kind, offers that kind alone; "all files" always comes last.
class TamrixAppFileFilters : public SampleProgramTest
{
};

TEST_F(TamrixAppFileFilters, OpeningOffersEveryKindTheProgramOpens)
{
    const QString open = CTamrixApp::FileDialogFilter(0, true);
    const QStringList filters = open.split(QStringLiteral(";;"));
    ASSERT_GE(filters.size(), 10);
    EXPECT_TRUE(filters.first().endsWith(QStringLiteral("(*.tdb)"))) << open.toStdString();
    EXPECT_TRUE(filters.last().endsWith(QStringLiteral("(*)"))) << open.toStdString();
    for (const char* pattern : {"*.ged", "*.tct", "*.tco", "*.trt *.rtf *.txt", "*.tro", "*.txo", "*.tqy", "*.htm *.html"})
        EXPECT_TRUE(open.contains(QLatin1String(pattern))) << pattern;
    // Each extension the filters name is one the running program opens.
    for (const char* extension : {"tdb", "ged", "tct", "tco", "trt", "rtf", "txt", "tro", "txo", "tqy", "htm", "html"}) {
        if (QLatin1String(extension) != QLatin1String("tdb")) {
            EXPECT_TRUE(bool(CFrameHost::FileOpenerOf(QString::fromLatin1(extension)))) << extension;
        }
    }
    const QStringList save = CTamrixApp::FileDialogFilter(0, false).split(QStringLiteral(";;"));
    ASSERT_EQ(save.size(), 2);
    EXPECT_TRUE(save.first().endsWith(QStringLiteral("(*.tdb)")));
    const QStringList gedcom = CTamrixApp::FileDialogFilter(CApplicationHost::kFileGedcom, true).split(QStringLiteral(";;"));
    EXPECT_EQ(gedcom.first(), QStringLiteral("GEDCOM (*.ged)"));
    EXPECT_EQ(gedcom.size(), 2);
}

// Charts and reports are laid out on the paper of the printer the program
// prints on, or on the reference page without a printer; the program's
// source ends with it.
TEST_F(TamrixAppTest, PagesAreLaidOutOnThePrintersPaperWhileTheProgramRuns)
{
    const auto paperOf = [] {
        CGenDoc page;
        page.GetPrinterMetrics();
        return QSize(page.m_nPaperWidth, page.m_nPaperHeight);
    };
    // A source of a test's own stands for a printer before the program starts.
    CGenDoc::SetPrinterSource([] {
        QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        return std::optional<PrinterCaps>(CGenDoc::CapsOfPageLayout(a5, 300, 300));
    });
    ASSERT_EQ(paperOf(), QSize(582, 826)); // A5 in hundredths of an inch, cut down
    Run({QStringLiteral("--no-splash")}, [&](CTamrixApp& app) {
        const std::optional<PrinterCaps> printer = app.PrinterPaper();
        ASSERT_TRUE(printer.has_value());
        if (QPrinterInfo::defaultPrinter().isNull()) {
            // No printer here: the reference page, Letter.
            EXPECT_EQ(printer->physicalWidth, CGenDoc::ReferenceDeviceCaps().physicalWidth);
            EXPECT_EQ(paperOf(), QSize(850, 1100));
        } else {
            EXPECT_EQ(paperOf(), QSize(100 * printer->physicalWidth / printer->dpiX,
                                     100 * printer->physicalHeight / printer->dpiY));
        }
    });
    // After the program the reference page again, not the program's printer.
    EXPECT_EQ(paperOf(), QSize(850, 1100));
}

// Text on the pages is measured on the printer the program prints on (the
// PDF page without one) while the program runs, and on the PDF page after.
TEST_F(TamrixAppTest, TextIsMeasuredOnTheProgramsPrinterWhileItRuns)
{
    QPaintDevice* const pdf = CRichTextFormatter::ReferenceDevice();
    Run({QStringLiteral("--no-splash")}, [&](CTamrixApp& app) {
        EXPECT_EQ(CRichTextFormatter::ReferenceDevice(), app.GetPrinterDevice());
        EXPECT_EQ(CRichTextFormatter::DeviceUnitsPerPageUnit(), app.GetPrinterDevice()->logicalDpiY() / 100.0);
    });
    EXPECT_EQ(CRichTextFormatter::ReferenceDevice(), pdf);
}

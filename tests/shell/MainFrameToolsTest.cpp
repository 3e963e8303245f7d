#include "database/OpenDocumentFixture.h"

#include "model/IndividualPicker.h"
#include "model/ScriptedIndividualPicker.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "shell/FrameRecordHooks.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameCommands.h"
#include "shell/TamrixApp.h"
#include "ui/ViewKinds.h"
#include "shell/WebFavorites.h"
#include "shell/WindowLayout.h"
#include "ui/Commands.h"
#include "ui/MyDaoRecordView.h"
#include "ui/list/MyListCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QKeyEvent>

#include <memory>

// An individuals window stand-in: shows one record, and says which
// commands it enables and handles.
class HomeViewDouble : public QWidget, public CCommandTarget
{
    Q_OBJECT
public:
    // Q_INVOKABLE lets a caller that knows only a QWidget reach this by name through the
    // meta-object. The name and the parameter types are therefore part of the contract, and a
    // rename here would still compile.
    Q_INVOKABLE void GoToRecord(int id, int) { shown = id; }
    Q_INVOKABLE int GetShownID() { return shown; }
    bool IsCommandEnabled(int command) override { return enabled.contains(command); }
    // Claims whatever command it is handed, even one missing from enabled, so a test has to check
    // enabling and handling separately.
    bool OnCommand(int command) override
    {
        handled.append(command);
        return true;
    }
    // 0 stands for no record shown, which is the state of a new window and keeps kCmdChooseHome
    // disabled.
    int shown = 0;
    QList<int> enabled;
    QList<int> handled;
};

// A notes window stand-in: keeps the controls it was asked to show the
// notes of.
class NotesViewDouble : public QWidget
{
    Q_OBJECT
public:
    // Both methods append to the two lists in step, so entry i of shownFor and entry i of asked
    // describe the same request.
    Q_INVOKABLE void ShowNoteOfEdit(QWidget* edit)
    {
        shownFor.append(edit);
        asked.append(QStringLiteral("edit"));
    }
    Q_INVOKABLE void ShowNoteOfListRow(QWidget* list)
    {
        shownFor.append(list);
        asked.append(QStringLiteral("list row"));
    }
    QList<QWidget*> shownFor;
    QStringList asked;
};

// A record window with nothing to save, so that it closes.
class RecordViewStandIn : public CMyDaoRecordView
{
    Q_OBJECT
public:
    using CMyDaoRecordView::CMyDaoRecordView;
    bool SaveRecord() override { return true; }
};

namespace {

// Sends the key straight to the line edit inside the box, which exists only while the box is
// editable. sendEvent delivers at once, so the effects can be checked as soon as this returns.
void pressReturn(QComboBox* box)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box->lineEdit(), &press);
}

// ---- The saved window layout as plain data -----------------------------------

TEST(WindowLayout, SavingPutsTheMarkerFirstAndRestoringCreatesFromTheLastEntry)
{
    const QRect a(0, 0, 300, 200);
    const QRect b(20, 20, 400, 300);
    const QRect c(40, 40, 100, 100);
    // Three windows become four entries: 78 goes in front of kinds 0, 57 and 54, and rectangle a
    // is doubled so that both lists keep the same length and one index means the same window in
    // each.
    const SavedWindowLayout layout = SavedWindowLayout::Of({{0, a}, {57, b}, {54, c}});
    EXPECT_EQ(layout.kinds, QList<int>({78, 0, 57, 54}));
    EXPECT_EQ(layout.rects, QList<QRect>({a, a, b, c})) << "the marker takes the first window's rectangle";
    EXPECT_TRUE(layout.IsValid());
    // Options windows (57) are not restored; the first saved comes last, on top.
    EXPECT_EQ(layout.EntriesToRestore(), QList<WindowLayoutEntry>({{54, c}, {0, a}}));

    // A round trip through both byte arrays has to give back the marker entry as well as the
    // windows.
    const SavedWindowLayout decoded = SavedWindowLayout::Decode(layout.EncodeKinds(), layout.EncodeRects());
    EXPECT_EQ(decoded.kinds, layout.kinds);
    EXPECT_EQ(decoded.rects, layout.rects);
    // Four rectangles of four 32-bit numbers each make 64 bytes.
    EXPECT_EQ(layout.EncodeRects().size(), 4 * 16);
    // Entry 2 is rectangle b at (20, 20), 400 by 300. Its right edge is stored as 20 + 400 = 420
    // (a4 01) and its bottom as 20 + 300 = 320 (40 01), one more than QRect::right() and
    // QRect::bottom() would give.
    EXPECT_EQ(layout.EncodeRects().mid(16 * 2, 16),
        QByteArray::fromHex("1400000014000000a401000040010000")) << "left, top, right, bottom, little-endian";
}

TEST(WindowLayout, OnlyAWellFormedLayoutIsValid)
{
    const QRect r(1, 2, 3, 4);
    const struct
    {
        QList<int> kinds;
        // Only the number of rectangles matters to validity here, so the loop below fills the list
        // with copies of r.
        int rects;
        bool valid;
    } cases[] = {
        {{78, 0}, 2, true},
        {{78}, 1, false},        // the marker alone: nothing was open
        {{}, 0, false},          // never saved
        {{0, 78}, 2, false},     // the marker must come first
        {{78, 0, 54}, 2, false}, // a rectangle missing
        {{78, 0}, 3, false},
    };
    for (const auto& c : cases) {
        SavedWindowLayout layout;
        layout.kinds = c.kinds;
        for (int i = 0; i < c.rects; ++i)
            layout.rects.append(r);
        EXPECT_EQ(layout.IsValid(), c.valid) << c.kinds.size() << " kinds, " << c.rects << " rects";
        if (!c.valid) {
            // An invalid layout yields no entries, so code that restores one cannot open windows
            // from half of a saved state.
            EXPECT_TRUE(layout.EntriesToRestore().isEmpty());
        }
    }
    // A truncated rectangle list decodes to the whole rectangles only.
    EXPECT_EQ(SavedWindowLayout::Decode(QByteArray(2, 78), QByteArray(16 + 9, '\1')).rects.size(), 1);
}

// ---- Favourites --------------------------------------------------------------------

TEST(WebFavorites, FoldersAreReadSortedAndNumberedLinksFirst)
{
    QTemporaryDir dir;
    // Creates the parent folder first, because QFile::open does not. A failing ASSERT_TRUE leaves
    // only this lambda, and the test itself runs on to its later checks.
    const auto write = [&](const QString& name, const QByteArray& text) {
        QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("beta.url"), "[InternetShortcut]\r\nURL=https://b.example/\r\n");
    // Puts several reading rules in one file: a URL key in another section is skipped, the key
    // matches in lower case and with spaces around the equals sign, and the comma stays in the
    // address.
    write(QStringLiteral("Alpha.url"), "[Other]\r\nURL=wrong\r\n[InternetShortcut]\r\nurl = https://a.example/x,y\r\n");
    write(QStringLiteral("notes.txt"), "[InternetShortcut]\r\nURL=https://not.a.link/\r\n");
    write(QStringLiteral("NoAddress.url"), "[InternetShortcut]\r\n");
    write(QStringLiteral("Zeta/one.url"), "[InternetShortcut]\r\nURL=https://z.example/\r\n");
    write(QStringLiteral("empty/readme.txt"), "nothing");
    write(QStringLiteral("archive/Old.URL"), "[InternetShortcut]\r\nURL=https://old.example/\r\n");

    const FavoriteFolder root = WebFavorites::Read(dir.path());
    QStringList titles;
    for (const FavoriteLink& link : root.links)
        titles << link.title + QLatin1Char('=') + link.url;
    // The order ignores case: by character code NoAddress would come before beta. A shortcut
    // without an address is still listed, with an empty one.
    EXPECT_EQ(titles, QStringList({QStringLiteral("Alpha=https://a.example/x,y"), QStringLiteral("beta=https://b.example/"),
                          QStringLiteral("NoAddress=")}));
    ASSERT_EQ(root.folders.size(), 1) << "folders without links are left out; \".URL\" is not \".url\"";
    EXPECT_EQ(root.folders.first().name, QStringLiteral("Zeta"));
    // The empty address keeps its place in the list. Dropping it would shift the link in Zeta from
    // position 3 to 2, and positions are what the favourites' command numbers are built on.
    EXPECT_EQ(WebFavorites::UrlsInCommandOrder(root),
        QStringList({QStringLiteral("https://a.example/x,y"), QStringLiteral("https://b.example/"), QString(),
            QStringLiteral("https://z.example/")}));
}

TEST(WebFavorites, AddedShortcutsStayInTheFolderAndNeverOverwrite)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Favorites"));
    // The folder does not exist yet, so adding the first shortcut has to create it.
    const QString first = WebFavorites::Add(folder, QStringLiteral("../../etc/passwd"), QStringLiteral("https://a.example/"));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(folder).absoluteFilePath());
    // The slashes turn into underscores and the leading dots are dropped, so ../../etc/passwd ends
    // as _.._etc_passwd, a single file name that cannot lead out of the folder.
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("_.._etc_passwd.url"));
    // The same title again gets a number instead of replacing the first file. The address carries
    // a line break, which would start a second URL line in the shortcut if it were written as it
    // stands.
    const QString second = WebFavorites::Add(folder, QStringLiteral("../../etc/passwd"), QStringLiteral("https://b.example/\r\nURL=x"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("_.._etc_passwd (1).url"));
    EXPECT_EQ(WebFavorites::ReadUrl(first), QStringLiteral("https://a.example/"));
    EXPECT_EQ(WebFavorites::ReadUrl(second), QStringLiteral("https://b.example/URL=x")) << "one line only";
    // Without an address no shortcut is made, and the empty path returned is how the caller learns
    // of it.
    EXPECT_TRUE(WebFavorites::Add(folder, QStringLiteral("x"), QString()).isEmpty());
}

TEST(WebFavorites, OnlyWebAndFileAddressesAreOpened)
{
    const struct
    {
        const char* typed;
        const char* opened;
    } cases[] = {
        {"www.example.org", "http://www.example.org"},
        {"https://example.org/a b", "https://example.org/a%20b"},
        {"  ", ""},
        {"javascript:alert(1)", ""},
        {"mailto:someone@example.org", ""},
        {"/tmp/page.html", "file:///tmp/page.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebFavorites::NormalisedAddress(QString::fromLatin1(c.typed)), QString::fromLatin1(c.opened)) << c.typed;
}

// ---- The commands on a running frame ------------------------------------------------

class MainFrameToolsTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        // The column widths and splitter ratios that the layout commands copy live in this
        // section, so values from an earlier test would show up in this one.
        Profile::RemoveSection(QStringLiteral("Display"));
        AppServices::setActiveDatabase(doc.get());
        // Tests refer to these rows by the IDs 1, 2 and 3, so the order of the names and their
        // number matter.
        for (const char* name : {"Ada /Cole/", "Ben /Abbot/", "Cid /Brook/"})
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([Name]) VALUES (?)"), {QString::fromLatin1(name)});
        // The factory captures this, so it must be unregistered before the fixture goes away.
        // homeViews only keeps pointers to the views; it does not own them.
        CMainFrame::RegisterViewFactory(kViewIndividuals, [this](QObject*, int) {
            auto* view = new HomeViewDouble;
            homeViews.append(view);
            return view;
        });
        for (int kind : {kViewPlaces, kViewSources}) {
            CMainFrame::RegisterViewFactory(kind, [this](QObject*, int k) { return new RecordViewStandIn(doc.get(), k); });
        }
        CMainFrame::RegisterViewFactory(kViewReport, [](QObject*, int) { return new QWidget; });
        frame = std::make_unique<CMainFrame>();
        frame->resize(1200, 900);
        frame->show();
        QApplication::processEvents();
        commands = CMainFrameCommands::of(frame.get());
        // Cleared before the recording opener is installed, so the list holds only what the test
        // itself causes to open.
        opened.clear();
        // Records the address instead of opening it, and returns true to report success. The
        // opener that was in place is kept so that TearDown can put it back.
        previousOpener = CMainFrameCommands::SetUrlOpener([this](const QUrl& url) {
            opened.append(url.toString());
            return true;
        });
    }
    void TearDown() override
    {
        CMainFrameCommands::SetUrlOpener(previousOpener);
        // The frame goes while the document and the factories still exist, because its record
        // windows were built on doc.
        frame.reset();
        // A null factory removes the registration. Kinds that a test registers for itself are not
        // in this list and have to be removed by that test.
        for (int kind : {kViewIndividuals, kViewPlaces, kViewSources, kViewReport})
            CMainFrame::RegisterViewFactory(kind, nullptr);
        AppServices::setActiveDatabase(nullptr);
        OpenDocumentTest::TearDown();
    }
    // The rectangle is applied to the view's parent, the MDI sub-window, so it includes the window
    // frame, as the geometry compared after restoring does. Returns null when the frame opened no
    // view.
    QWidget* openView(int kind, const QRect& rect)
    {
        QWidget* view = frame->OpenView(kind, doc.get(), CMainFrame::kViewCreate | CMainFrame::kViewActivate);
        if (view)
            view->parentWidget()->setGeometry(rect);
        QApplication::processEvents();
        return view;
    }
    // Gives the kinds of the visible windows, top one first. StackingOrder lists the top window
    // last, hence the prepend, and hidden windows are passed over because a closed one may still
    // be in the list.
    QList<int> openKinds()
    {
        QList<int> kinds;
        QApplication::processEvents();
        for (QMdiSubWindow* window : frame->mdiArea()->subWindowList(QMdiArea::StackingOrder)) {
            if (window->isVisible())
                kinds.prepend(CMainFrame::GetViewKind(window->widget()));
        }
        return kinds;
    }

    std::unique_ptr<CMainFrame> frame;
    // Belongs to the frame's side and is looked up again in SetUp; the fixture does not own it.
    CMainFrameCommands* commands = nullptr;
    QList<HomeViewDouble*> homeViews;
    QStringList opened;
    CMainFrameCommands::UrlOpener previousOpener;
};

TEST_F(MainFrameToolsTest, TheSavedLayoutReopensTheRecordWindowsWhereTheyWere)
{
    const QRect places(10, 10, 400, 300);
    const QRect sources(60, 40, 500, 350);
    openView(kViewPlaces, places);
    openView(kViewReport, QRect(0, 0, 200, 200));
    openView(kViewSources, sources);
    // The answer has to be queued before the command runs, since the box asks in the middle of
    // RunCommand.
    messages().Script(IDOK);
    ASSERT_TRUE(frame->RunCommand(kCmdSaveLayout));
    EXPECT_EQ(messages().Messages().size(), 1) << "saving asks first";
    const SavedWindowLayout saved = SavedWindowLayout::Load();
    // The windows are saved top first behind the marker, so sources, opened last, comes before
    // places.
    EXPECT_EQ(saved.kinds, QList<int>({78, kViewSources, kViewPlaces})) << "the report window is not a record window";
    // Index 0 is the marker's rectangle, so the windows start at 1. value() returns an empty
    // rectangle if the list is too short, which fails the check instead of crashing.
    EXPECT_EQ(saved.rects.value(1), sources);
    EXPECT_EQ(saved.rects.value(2), places);

    frame->RunCommand(kCmdCloseAll);
    QApplication::processEvents();
    // A window that is not in the saved layout, opened to show that restoring closes what is
    // there.
    openView(kViewIndividuals, QRect(0, 0, 300, 300));
    ASSERT_TRUE(frame->RunCommand(kCmdRestoreLayout));
    // Restoring works from the last entry back: places is created first and sources after it,
    // which leaves sources on top as before.
    EXPECT_EQ(openKinds(), QList<int>({kViewSources, kViewPlaces})) << "top first; the others were closed";
    for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
        if (!window->isVisible())
            continue;
        const int kind = CMainFrame::GetViewKind(window->widget());
        EXPECT_EQ(window->geometry(), kind == kViewSources ? sources : places) << kind;
    }
}

TEST_F(MainFrameToolsTest, DecliningOrHavingNothingToSaveLeavesNoLayout)
{
    openView(kViewPlaces, QRect(10, 10, 400, 300));
    messages().Script(IDCANCEL);
    frame->RunCommand(kCmdSaveLayout);
    EXPECT_FALSE(SavedWindowLayout::Load().IsValid()) << "declined";
    // A minimised window is not saved, and as it is the only one, not even the marker is written.
    frame->mdiArea()->subWindowList().first()->showMinimized();
    messages().Script(IDOK);
    frame->RunCommand(kCmdSaveLayout);
    EXPECT_TRUE(SavedWindowLayout::Load().kinds.isEmpty()) << "only minimised windows: empty lists";
    // The command still counts as handled without a valid layout, because it falls back to opening
    // the individuals window.
    ASSERT_TRUE(frame->RunCommand(kCmdRestoreLayout));
    EXPECT_EQ(openKinds(), QList<int>({kViewIndividuals})) << "no valid layout: the individuals window";
}

TEST_F(MainFrameToolsTest, SavingCopiesTheColumnWidthsAndRestoringPutsThemBack)
{
    Profile::WriteProfileString(QStringLiteral("Display"), QStringLiteral("ColumnWidths"), QStringLiteral("11,22,33"));
    openView(kViewPlaces, QRect(10, 10, 400, 300));
    commands->SaveWindowLayout();
    const QStringList widths = Profile::GetProfileString(QStringLiteral("Display"), QStringLiteral("LayoutColumnWidths")).split(u',');
    // The three widths are filled up with zeros to a fixed number of slots, so the fourth value
    // reads 0 although nothing was stored for it.
    ASSERT_EQ(widths.size(), SavedWindowLayout::kColumnWidthSlots);
    EXPECT_EQ(widths.mid(0, 4), QStringList({QStringLiteral("11"), QStringLiteral("22"), QStringLiteral("33"), QStringLiteral("0")}));
    EXPECT_EQ(Profile::GetProfileBinary(QStringLiteral("Display"), QStringLiteral("LayoutSplitterRatios")).size(),
        SavedWindowLayout::kSplitterSlots * 4);
    // Overwrites the live widths, so that the check below can pass only if restoring copies the
    // saved ones back.
    Profile::WriteProfileString(QStringLiteral("Display"), QStringLiteral("ColumnWidths"), QStringLiteral("99"));
    commands->RestoreWindowLayout();
    EXPECT_TRUE(Profile::GetProfileString(QStringLiteral("Display"), QStringLiteral("ColumnWidths")).startsWith(QStringLiteral("11,22,33,0")));
}

TEST_F(MainFrameToolsTest, HomeGoesToTheStoredIndividualAndAPressAgainAsksForANewOne)
{
    CScriptedIndividualPicker* picker = nullptr;
    {
        auto scripted = std::make_unique<CScriptedIndividualPicker>([](const IndividualPickRequest&) { return 3; });
        // Only borrowed: the next line gives ownership away, and the pointer stays usable for as
        // long as the picker is installed.
        picker = scripted.get();
        auto previous = InstallIndividualPicker(std::move(scripted));
    }
    ASSERT_TRUE(frame->RunCommand(kCmdHome));
    ASSERT_EQ(homeViews.size(), 1);
    // With no home individual stored, the first press takes record 1 without asking, so the
    // picker's count is still 0.
    EXPECT_EQ(homeViews.first()->shown, 1) << "no home individual yet: the first of the table";
    EXPECT_EQ(picker->m_Calls, 0);

    // The window already shows the home individual, so this press asks instead of moving. The
    // picker is offered 1 and answers 3, which is stored as the new home.
    ASSERT_TRUE(frame->RunCommand(kCmdHome));
    EXPECT_EQ(picker->m_Calls, 1) << "pressed again where the home individual is shown";
    EXPECT_EQ(picker->m_LastRequest.preselected, 1) << "the individual shown is proposed";
    EXPECT_EQ(doc->GetLastRecordID(76), 3);
    ASSERT_TRUE(frame->RunCommand(kCmdHome));
    EXPECT_EQ(homeViews.first()->shown, 3);
    EXPECT_EQ(homeViews.size(), 1) << "the same window";

    // An answer of 0 stands for a cancelled choice. It must not be stored, or the home individual
    // would be lost.
    picker->m_Answer = [](const IndividualPickRequest&) { return 0; };
    EXPECT_FALSE(commands->ChooseHomeIndividual());
    EXPECT_EQ(doc->GetLastRecordID(76), 3) << "a cancelled choice keeps the home individual";
    // Takes the scripted picker out again, so that later tests do not get its answers.
    auto mine = InstallIndividualPicker(nullptr);
}

TEST_F(MainFrameToolsTest, HelpOpensItsPagesOrSaysItIsMissing)
{
    // Building the addresses does not need the file to exist. The other pages are looked for
    // beside it, in the same folder.
    const QString file = QStringLiteral("/opt/tamrix/help/index.html");
    const struct
    {
        int command;
        const char* page;
    } cases[] = {
        {kCmdHelpContents, "file:///opt/tamrix/help/index.html"},
        {kCmdHelpIndex, "file:///opt/tamrix/help/helpindex.html"},
        {kCmdHelpStart, "file:///opt/tamrix/help/topic123203.html"},
        {kCmdHelpNews, "file:///opt/tamrix/help/topic123204.html"},
        {kCmdSystemInfo, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMainFrameCommands::HelpUrl(c.command, file).toString(), QString::fromLatin1(c.page)) << c.command;
    // A page's help is the topic of its context number.
    EXPECT_EQ(CMainFrameCommands::HelpTopicUrl(0x20000 + 1707, file).toString(),
        QStringLiteral("file:///opt/tamrix/help/topic132779.html"));
    // Context number 0 has no topic and gives an invalid URL. The number above does have one:
    // 0x20000 is 131072, and 131072 + 1707 = 132779, the number in the page's name.
    EXPECT_FALSE(CMainFrameCommands::HelpTopicUrl(0, file).isValid());
    EXPECT_FALSE(CMainFrameCommands::of(frame.get())->ShowHelpTopic(0x20000 + 1707));
    EXPECT_TRUE(opened.isEmpty()) << "no help installed: nothing opens";
    // The checks that follow hold only on a machine without the help file, so the test stops here
    // if there is one.
    ASSERT_FALSE(QFileInfo::exists(CMainFrameCommands::HelpFile()));
    // The command reports true although no page opens: telling the user that the help is missing
    // counts as handling it.
    ASSERT_TRUE(frame->RunCommand(kCmdHelpContents));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(messages().LastText(), QStringLiteral("No help is installed with this program (the help file %1 does not exist).")
                                         .arg(CMainFrameCommands::HelpFile()));
}

TEST_F(MainFrameToolsTest, VersionOffersTheDownloadPageAndTheSiteOpens)
{
    EXPECT_TRUE(CMainFrameCommands::VersionHeading().startsWith(QStringLiteral("Tamrix Family History: ")))
        << CMainFrameCommands::VersionHeading().toStdString();
    messages().Script(IDCANCEL);
    frame->RunCommand(kCmdVersion);
    EXPECT_TRUE(opened.isEmpty()) << "declined";
    messages().Script(IDYES);
    frame->RunCommand(kCmdVersion);
    // The web site opens without a question, so no answer is scripted for it. Together with the
    // accepted download this makes exactly two addresses.
    frame->RunCommand(kCmdWebSite);
    EXPECT_EQ(opened, QStringList({CMainFrameCommands::DownloadUrl().toString(), CMainFrameCommands::WebSiteUrl().toString()}));
}

TEST_F(MainFrameToolsTest, FavouritesAreMenuCommandsAndTheAddressBoxOpensWhatIsTyped)
{
    // This folder is not in the fixture's own temporary directory setup, and leftovers in it would
    // change the menu and the command numbers.
    QDir(WebFavorites::Folder()).removeRecursively();
    ASSERT_TRUE(commands->AddFavorite(QStringLiteral("Archive"), QStringLiteral("https://archive.example/")));
    ASSERT_TRUE(commands->AddFavorite(QStringLiteral("census"), QStringLiteral("https://census.example/")));
    QMenu* menu = commands->favoritesMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    // Three fixed entries come first in the menu, so the favourites start at index 3.
    EXPECT_EQ(texts.mid(3), QStringList({QStringLiteral("Archive"), QStringLiteral("census")}));
    EXPECT_EQ(frame->menuBar()->findChildren<QMenu*>(QStringLiteral("favoritesMenu")).size(), 1) << "rebuilt, not added twice";
    // Favourites are numbered from 3584 in command order: 3584 + 0 is Archive and 3584 + 1 is
    // census. With two favourites, 3584 + 2 has no address and is not handled.
    ASSERT_TRUE(frame->RunCommand(3584 + 1));
    EXPECT_EQ(opened, QStringList({QStringLiteral("https://census.example/")}));
    EXPECT_FALSE(frame->RunCommand(3584 + 2)) << "no third favourite";

    QComboBox* box = commands->addressBox();
    box->setEditText(QStringLiteral("www.parish.example"));
    pressReturn(box);
    // The address is completed before it is opened, and it is the completed form that the box
    // keeps.
    EXPECT_EQ(opened.last(), QStringLiteral("http://www.parish.example"));
    EXPECT_EQ(box->itemText(0), QStringLiteral("http://www.parish.example")) << "kept in the list";
    box->setEditText(QStringLiteral("javascript:alert(1)"));
    pressReturn(box);
    EXPECT_EQ(opened.size(), 2) << "refused: " << opened.join(u' ').toStdString();
    // Opening a favourite puts its address in the list too. The refused text is not added, which
    // leaves the parish address at 0 and the census address at 1.
    EXPECT_EQ(box->count(), 2) << "the favourite and the typed address, newest first";
    EXPECT_EQ(box->itemText(1), QStringLiteral("https://census.example/"));
    commands->StartAnimation();
    commands->SetAddressText(QStringLiteral("https://shown.example/"));
    // Setting the address text also ends the animation, so there is no separate call to stop it.
    EXPECT_FALSE(commands->IsAnimating());
    EXPECT_EQ(box->currentText(), QStringLiteral("https://shown.example/"));
    QDir(WebFavorites::Folder()).removeRecursively();
}

TEST_F(MainFrameToolsTest, FindIsOfferedAndHandledByTheActiveWindow)
{
    QWidget* view = openView(kViewIndividuals, QRect(0, 0, 300, 300));
    auto* home = qobject_cast<HomeViewDouble*>(view);
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(frame->action(kCmdFind)->isEnabled()) << "the window does not offer find";
    // This is the number the window is asked about for kCmdFind and is handed when that command
    // runs. Find next stays disabled because its own number is not in the list.
    home->enabled = {33107};
    // The action's state is computed only when asked for here; changing the window's list does not
    // refresh it.
    commands->UpdateFindCommands();
    EXPECT_TRUE(frame->action(kCmdFind)->isEnabled());
    EXPECT_FALSE(frame->action(kCmdFindNext)->isEnabled());
    ASSERT_TRUE(frame->RunCommand(kCmdFind));
    EXPECT_EQ(home->handled, QList<int>({33107}));
    frame->RunCommand(kCmdCloseAll);
    QApplication::processEvents();
    commands->UpdateFindCommands();
    EXPECT_FALSE(frame->action(kCmdFind)->isEnabled()) << "no window";
}

TEST_F(MainFrameToolsTest, DatabaseCommandsFollowTheActiveDatabaseAndItsIndividuals)
{
    EXPECT_TRUE(commands->IsCommandEnabled(kCmdCloseAllOfDatabase));
    EXPECT_TRUE(commands->IsCommandEnabled(kCmdClearMarks));
    EXPECT_TRUE(commands->IsCommandEnabled(kCmdHome)) << "the database has individuals";
    EXPECT_FALSE(commands->IsCommandEnabled(kCmdChooseHome)) << "no individuals window yet";
    QWidget* view = openView(kViewIndividuals, QRect(0, 0, 300, 300));
    EXPECT_FALSE(commands->IsCommandEnabled(kCmdChooseHome)) << "the window shows no record";
    // Set directly on the double, so the frame hears nothing of it and UpdateCommands has to be
    // called before the action is read.
    qobject_cast<HomeViewDouble*>(view)->shown = 2;
    frame->UpdateCommands();
    EXPECT_TRUE(frame->action(kCmdChooseHome)->isEnabled());

    db->Execute(QStringLiteral("DELETE FROM [Individuals]"));
    frame->UpdateCommands();
    EXPECT_FALSE(frame->action(kCmdHome)->isEnabled()) << "no individual to go home to";
    // With an empty table there is no first individual to fall back on, so the command is refused
    // instead of opening an empty window.
    EXPECT_FALSE(frame->RunCommand(kCmdHome));
    AppServices::setActiveDatabase(nullptr);
    frame->UpdateCommands();
    for (const int command : {34137, 34111, 34155})
        EXPECT_FALSE(frame->action(command)->isEnabled()) << command;
}

TEST_F(MainFrameToolsTest, NotesAreShownInTheOpenNotesWindowOrANewOne)
{
    QList<NotesViewDouble*> notesViews;
    // The factory refers to a local list, so it must be unregistered before this test returns;
    // TearDown does not cover kViewNotes.
    CMainFrame::RegisterViewFactory(kViewNotes, [&notesViews](QObject*, int) {
        auto* view = new NotesViewDouble;
        notesViews.append(view);
        return view;
    });
    // Plain widgets are enough, because the doubles only store the pointers and the test compares
    // them.
    QWidget edit;
    QWidget list;
    EXPECT_TRUE(ShowNotesInWindow(*frame, &edit, NotesOf::Edit, false));
    EXPECT_TRUE(ShowNotesInWindow(*frame, &list, NotesOf::ListRow, false));
    ASSERT_EQ(notesViews.size(), 1) << "the open notes window is used again";
    EXPECT_EQ(notesViews.first()->shownFor, QList<QWidget*>({&edit, &list}));
    EXPECT_EQ(notesViews.first()->asked, QStringList({QStringLiteral("edit"), QStringLiteral("list row")}));
    EXPECT_TRUE(ShowNotesInWindow(*frame, &edit, NotesOf::Edit, true));
    ASSERT_EQ(notesViews.size(), 2) << "a new window when asked";
    EXPECT_EQ(notesViews.last()->shownFor, QList<QWidget*>({&edit}));
    EXPECT_EQ(frame->GetActiveChildView(), notesViews.last());
    // Without a control there are no notes to show, and the call reports false.
    EXPECT_FALSE(ShowNotesInWindow(*frame, nullptr, NotesOf::Edit, false));
    // A report list asks for a new notes window through the frame's tool.
    CMyListCtrl report;
    // The list is given no frame, yet the request ends in this frame's third notes window.
    report.ShowNotes(true);
    ASSERT_EQ(notesViews.size(), 3);
    EXPECT_EQ(notesViews.last()->shownFor, QList<QWidget*>({&report}));
    EXPECT_EQ(notesViews.last()->asked, QStringList({QStringLiteral("list row")}));
    // The windows closing hand the activation, and with it their database,
    // on to one another: no database is active once they are all gone.
    frame->CloseOtherWindows(nullptr);
    QApplication::processEvents();
    AppServices::setActiveDatabase(nullptr);
    EXPECT_FALSE(ShowNotesInWindow(*frame, &list, NotesOf::ListRow, false)) << "no database";
    CMainFrame::RegisterViewFactory(kViewNotes, nullptr);
}

TEST_F(MainFrameToolsTest, TheOtherDatabasesGetTheirWindowsWithoutTakingTheActivation)
{
    CMainFrame::RegisterViewFactory(kViewDatabaseWindow, [](QObject*, int) { return new QWidget; });
    QWidget* mine = openView(kViewPlaces, QRect(0, 0, 300, 300));
    auto database = std::make_unique<DbDatabase>();
    database->Create(dir.filePath(QStringLiteral("Other.tdb")));
    CFamilySchema::Builtin().CreateIn(*database);
    auto other = std::make_unique<CTamrixDoc>();
    other->SetDatabase(std::move(database));
    // Makes doc the active database again whatever opening the second one did, since the call
    // below treats the active one differently.
    AppServices::setActiveDatabase(doc.get());

    CTamrixApp::OpenOtherDatabaseViews(*frame);
    QApplication::processEvents();
    // Without kViewCreate, OpenView only finds a window that is already open, so null means that
    // there is none.
    EXPECT_NE(frame->OpenView(kViewDatabaseWindow, other.get(), 0), nullptr);
    EXPECT_NE(frame->OpenView(kViewIndividuals, other.get(), 0), nullptr);
    EXPECT_EQ(frame->OpenView(kViewDatabaseWindow, doc.get(), 0), nullptr) << "the active database is left alone";
    EXPECT_EQ(frame->GetActiveChildView(), mine);
    EXPECT_EQ(AppServices::activeDatabase(), doc.get());
    const int windows = int(frame->mdiArea()->subWindowList().size());
    CTamrixApp::OpenOtherDatabaseViews(*frame);
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), windows) << "only the missing ones are opened";

    // The windows on the second document must be gone before the document is, or they would be
    // left with a dangling pointer.
    frame->CloseViewsOf(other.get());
    other.reset();
    CMainFrame::RegisterViewFactory(kViewDatabaseWindow, nullptr);
}

TEST_F(MainFrameToolsTest, FavouriteFoldersBecomeSubMenusWhoseLinksOpenTheirOwnAddresses)
{
    const QString folder = WebFavorites::Folder();
    QDir(folder).removeRecursively();
    ASSERT_FALSE(WebFavorites::Add(folder, QStringLiteral("Top"), QStringLiteral("https://top.example/")).isEmpty());
    ASSERT_FALSE(WebFavorites::Add(folder + QStringLiteral("/Parishes"), QStringLiteral("Kirk"), QStringLiteral("https://kirk.example/")).isEmpty());
    // Neither folder holds a link at any depth, so not even the outer one may appear in the menu.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Empty/Deeper")));
    commands->RebuildFavoritesMenu();
    QMenu* menu = commands->favoritesMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    QMenu* parishes = nullptr;
    for (QAction* action : menu->actions().mid(3)) {
        texts << action->text();
        if (action->menu())
            parishes = action->menu();
    }
    EXPECT_EQ(texts, QStringList({QStringLiteral("Parishes"), QStringLiteral("Top")})) << "folders first; empty ones left out";
    ASSERT_NE(parishes, nullptr);
    ASSERT_EQ(parishes->actions().size(), 1);
    EXPECT_EQ(parishes->actions().first()->text(), QStringLiteral("Kirk"));
    parishes->actions().first()->trigger();
    // Folders come first in the menu, so the last action is the link Top.
    menu->actions().last()->trigger();
    EXPECT_EQ(opened, QStringList({QStringLiteral("https://kirk.example/"), QStringLiteral("https://top.example/")}));
    // The numbering differs from the order shown: Parishes stands first in the menu, yet Top has
    // position 0 and Kirk position 1.
    EXPECT_EQ(commands->favoriteUrls(), QStringList({QStringLiteral("https://top.example/"), QStringLiteral("https://kirk.example/")}))
        << "a folder's own links are numbered before its sub-folders'";
    QDir(folder).removeRecursively();
}

} // namespace

#include "MainFrameToolsTest.moc"

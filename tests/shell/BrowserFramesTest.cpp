// The frames of the database window and of the database browser inside the
// main window: the browser's splitters and stored tree width, its modal
// properties pane, the database window that stays an icon and stands for its
// database, and the browse lists the browser tree shows.
#include "database/OpenDocumentFixture.h"

#include "database/BrowserCategories.h"
#include "database/MarkedRecords.h"
#include "foundation/StringLoader.h"
#include "model/ListsSet.h"
#include "model/RecordKinds.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "prefs/OptionsDoc.h"
#include "shell/DataChildFrame.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/DatabaseView.h"
#include "views/database/ListPropertiesView.h"
#include "shell/MainFrame.h"
#include "views/database/SplitterFrame.h"
#include "views/database/DatabaseTools.h"
#include "ui/ViewKinds.h"
#include "views/database/PropertiesDlg.h"
#include "ui/ActivationFlags.h"
#include "ui/Commands.h"
#include "ui/FrameCaption.h"
#include "ui/ResearchersTestView.h"
#include "ui/SplitterBar.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTimer>

namespace {

// A properties pane that records how its run began and ends it as told.
class PaneDouble : public QWidget, public CModalPane
{
public:
    void BeginPick(int mode, int mode2, const QString& letters) override
    {
        // The three arguments go into one string, so modes 3 and 4 with letters IS read "3/4/IS".
        begun.append(QStringLiteral("%1/%2/%3").arg(mode).arg(mode2).arg(letters));
    }
    QStringList begun;
};

// Handling one event can post others, such as layout after a resize or a window changing state
// after activation. Several passes let such chains run out before a test measures anything.
void Settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// Sends a click straight to the widget, in its own coordinates, and returns when both events are
// handled. The release carries no held buttons, as Qt defines that state as the one after the
// event.
void Press(QWidget* widget, const QPoint& at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Sets up a main window on the open document with the browser and database window registered,
// three individuals to list and a clean stored layout.
class BrowserFramesTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        // The tree width is kept in the stored profile. Clearing the section here and in TearDown
        // keeps one test's layout out of the next.
        Profile::RemoveSection(QStringLiteral("Display"));
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (1, 'Ann', 'Ash'),"
                                   " (2, 'Bob', 'Birch'), (3, 'Cid', 'Cedar')"));
        main = std::make_unique<CMainFrame>();
        main->resize(1200, 900);
        main->show();
        CDatabaseBrowser::RegisterView();
        // This factory stands in for the usual one so that a request to close the database is only
        // recorded in closed and the document stays open. It captures the fixture, which is why
        // TearDown has to unregister it.
        CMainFrame::RegisterViewFactory(kViewDatabaseWindow, [this](QObject* document, int) -> QWidget* {
            auto* view = new CDatabaseView(*qobject_cast<CTamrixDoc*>(document));
            QObject::connect(view, &CDatabaseView::closeRequested, [this](CTamrixDoc* closing) { closed.append(closing); });
            return view;
        });
        CSplitterFrame::Register();
        CDataChildFrame::Register();
        Settle();
    }
    void TearDown() override
    {
        // The main window goes first: its views refer to the document, which the base class still
        // holds until its own TearDown.
        main.reset();
        for (int kind : {kViewDatabaseBrowser, kViewDatabaseWindow}) {
            CMainFrame::RegisterViewFactory(kind, nullptr);
            CMainFrame::RegisterFrameFactory(kind, nullptr);
        }
        Profile::RemoveSection(QStringLiteral("Display"));
        OpenDocumentTest::TearDown();
    }
    // Opens or finds the browser for the document, activates it and returns its frame, or null
    // when no view was made. The frame gets a fixed size, so the tests start from known splitter
    // widths.
    CSplitterFrame* OpenBrowser()
    {
        QWidget* view = main->OpenView(kViewDatabaseBrowser, doc.get(), CMainFrame::kViewCreate | CMainFrame::kViewActivate);
        if (!view)
            return nullptr;
        // Inside the main window, window() gives the top-level window and the cast yields null.
        // The loop below then finds the subwindow that holds the view.
        auto* frame = qobject_cast<CSplitterFrame*>(view->parentWidget() ? view->window() : nullptr);
        for (QMdiSubWindow* window : main->mdiArea()->subWindowList()) {
            if (window->widget() == view)
                frame = qobject_cast<CSplitterFrame*>(window);
        }
        if (frame) {
            // A maximised or minimised window would not simply take the geometry set on the next
            // line.
            frame->showNormal();
            frame->setGeometry(10, 10, 760, 520);
        }
        Settle();
        return frame;
    }
    static int StoredWidth() { return CSplitterBar::StoredSlotValue(CSplitterFrame::kTreeWidthSlot); }

    ScopedAppServices services;
    std::unique_ptr<CMainFrame> main;
    QList<CTamrixDoc*> closed;
};

// A stored width of zero or less counts as none: the tree opens 180 wide and that value is written
// back. A positive width is used as it is, even one as small as 95.
TEST_F(BrowserFramesTest, TheBrowserComesInItsFrameWithTheStoredTreeWidth)
{
    struct Case
    {
        int stored;
        int width;
        int storedAfter;
    };
    const Case cases[] = {{0, 180, 180}, {-7, 180, 180}, {95, 95, 95}, {240, 240, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Must be stored before the browser opens, because the frame takes its width from the slot
        // while it is made.
        CSplitterBar::StoreSlotValue(CSplitterFrame::kTreeWidthSlot, c.stored);
        CSplitterFrame* frame = OpenBrowser();
        ASSERT_NE(frame, nullptr);
        auto* browser = qobject_cast<CDatabaseBrowser*>(frame->widget());
        ASSERT_NE(browser, nullptr) << "the browser is the frame's view";
        EXPECT_EQ(main->OpenView(kViewDatabaseBrowser, doc.get(), CMainFrame::kViewCreate), browser)
            << "found again, not made twice";
        EXPECT_EQ(CMainFrame::GetViewKind(browser), kViewDatabaseBrowser);
        EXPECT_EQ(frame->GetPane(0, 0), browser->tree());
        EXPECT_EQ(frame->GetPane(0, 1), browser->list());
        // The panes form a grid: tree and list in row 0, the properties pane alone in row 1. Other
        // positions give null.
        ASSERT_NE(frame->GetPane(1, 0), nullptr);
        EXPECT_EQ(frame->GetPane(1, 1), nullptr);
        EXPECT_EQ(frame->GetPane(0, 2), nullptr);
        EXPECT_FALSE(frame->GetPane(1, 0)->isVisible()) << "no properties pane outside a pick";
        EXPECT_EQ(frame->treeWidth(), c.width);
        EXPECT_EQ(StoredWidth(), c.storedAfter);
        // The hidden pane takes no height, so tree and list have the whole frame.
        EXPECT_EQ(frame->outerSplitter()->sizes().value(1), 0);
        // Without this the next round would find the same browser again, and the next stored width
        // would not be tried.
        delete frame;
        Settle();
    }
}

TEST_F(BrowserFramesTest, ClosingKeepsTheTreeWidthAndTheResetCommandRestores180)
{
    CSplitterFrame* frame = OpenBrowser();
    ASSERT_NE(frame, nullptr);
    const QList<int> columns = frame->innerSplitter()->sizes();
    // The two sizes add up to the old total, so the splitter has no reason to scale them and the
    // tree gets exactly 260.
    frame->innerSplitter()->setSizes({260, columns[0] + columns[1] - 260});
    ASSERT_EQ(frame->treeWidth(), 260);
    frame->close();
    Settle();
    // Closing is what writes the width: the splitter was moved by code, and the slot is read only
    // after the frame is closed.
    EXPECT_EQ(StoredWidth(), 260);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());

    frame = OpenBrowser();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->treeWidth(), 260);
    const int total = frame->innerSplitter()->sizes().value(0) + frame->innerSplitter()->sizes().value(1);
    // The command is meant for the active window, so the browser has to be that before the command
    // runs.
    main->mdiArea()->setActiveSubWindow(frame);
    ASSERT_TRUE(main->RunCommand(kCmdResetTreeWidth));
    EXPECT_EQ(frame->treeWidth(), 180);
    EXPECT_EQ(frame->innerSplitter()->sizes().value(1), total - 180) << "the list takes the rest";
    EXPECT_EQ(StoredWidth(), 180);
}

// A frame remembers which edge was pressed last and gives the change of width in the next resize
// to the column on that side.
TEST_F(BrowserFramesTest, TheLeftBorderWidensTheTreeAnyOtherEdgeTheList)
{
    CSplitterFrame* frame = OpenBrowser();
    ASSERT_NE(frame, nullptr);
    const int tree = frame->treeWidth();
    const int list = frame->innerSplitter()->sizes().value(1);
    const QRect start = frame->geometry();
    // The outer splitter begins where the border ends, so its left edge is also the border's width
    // and left - 1 is the last point on the border.
    const int left = frame->outerSplitter()->geometry().left();
    ASSERT_GT(left, 0) << "the frame has a border";

    Press(frame, QPoint(left - 1, start.height() / 2));
    EXPECT_TRUE(frame->pressedLeftBorder());
    // Moving only the left edge out by 100 widens the frame by 100, and all of that goes to the
    // tree. The list keeps its width.
    frame->setGeometry(start.adjusted(-100, 0, 0, 0));
    Settle();
    EXPECT_EQ(frame->treeWidth(), tree + 100);
    EXPECT_EQ(frame->innerSplitter()->sizes().value(1), list);

    // A press on the right edge clears the flag of the earlier one. Otherwise the 60 added below
    // would go to the tree as well.
    Press(frame, QPoint(frame->width() - 1, start.height() / 2));
    EXPECT_FALSE(frame->pressedLeftBorder());
    frame->setGeometry(frame->geometry().adjusted(0, 0, 60, 0));
    Settle();
    EXPECT_EQ(frame->treeWidth(), tree + 100);
    EXPECT_EQ(frame->innerSplitter()->sizes().value(1), list + 60);
    EXPECT_EQ(CSplitterFrame::lastSize(), frame->size());
}

TEST_F(BrowserFramesTest, ThePickerPaneIs145HighWhileItRunsAndAnyResizeKeepsIt)
{
    CSplitterFrame* frame = OpenBrowser();
    ASSERT_NE(frame, nullptr);
    QWidget* pane = frame->GetPane(1, 0);
    int heightWhileRunning = -1;
    int heightAfterResize = -1;
    bool modalWhileRunning = false;
    // RunPropertiesModal does not return until EndModal is called, so whatever happens during a
    // pick has to be queued before it. A timer of 0 fires as soon as the pick's own event loop
    // runs.
    QTimer::singleShot(0, frame, [&] {
        modalWhileRunning = frame->isModal();
        heightWhileRunning = frame->outerSplitter()->sizes().value(1);
        // The frame grows by 120. The pane stays at 145, so the extra height goes to the tree and
        // list above it.
        frame->setGeometry(frame->geometry().adjusted(0, 0, 0, 120));
        Settle();
        heightAfterResize = frame->outerSplitter()->sizes().value(1);
        frame->EndModal(CSplitterFrame::kModalAcceptedOther);
    });
    // The code handed to EndModal is the code this call returns.
    EXPECT_EQ(frame->RunPropertiesModal(1, 2, QStringLiteral("I")), CSplitterFrame::kModalAcceptedOther);
    EXPECT_TRUE(modalWhileRunning);
    EXPECT_EQ(heightWhileRunning, 145);
    EXPECT_EQ(heightAfterResize, 145);
    EXPECT_FALSE(frame->isModal());
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(frame->outerSplitter()->sizes().value(1), 0);

    // Closing the browser during a pick cancels the pick and keeps the frame.
    QTimer::singleShot(0, frame, [frame] { frame->close(); });
    // The close is taken as a cancel. Once the run has ended, the same frame must still be the
    // only window.
    EXPECT_EQ(frame->RunPropertiesModal(1, 0, QString()), CSplitterFrame::kModalCancelled);
    Settle();
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main->mdiArea()->subWindowList().first(), frame);
}

// Shows the two ways in which a frame gets its panes: a given pane is used as it is and told of
// each pick through BeginPick, and a client that is not a browser is refused.
TEST_F(BrowserFramesTest, APaneOfItsOwnIsHandedTheRunAndAFrameNeedsABrowser)
{
    CSplitterFrame frame;
    auto* pane = new PaneDouble;
    auto* browser = new CDatabaseBrowser(*doc);
    ASSERT_TRUE(frame.OnCreateClient(browser, pane));
    // A second call must leave the panes of the first alone, as the next check confirms.
    EXPECT_FALSE(frame.OnCreateClient(browser, nullptr)) << "made once";
    EXPECT_EQ(frame.GetPane(1, 0), pane);
    frame.resize(600, 500);
    frame.show();
    Settle();
    QTimer::singleShot(0, &frame, [&frame] { frame.EndModal(CSplitterFrame::kModalAccepted); });
    EXPECT_EQ(frame.RunPropertiesModal(3, 4, QStringLiteral("IS")), CSplitterFrame::kModalAccepted);
    EXPECT_EQ(pane->begun, QStringList({QStringLiteral("3/4/IS")}));

    CSplitterFrame empty;
    EXPECT_FALSE(empty.OnCreateClient(nullptr, nullptr));
    QSplitter single;
    single.addWidget(new QWidget);
    // A splitter is a valid widget but no browser. Refusing it must leave no half-built frame, so
    // there are no splitters and no panes.
    EXPECT_FALSE(empty.OnCreateClient(&single, nullptr));
    EXPECT_FALSE(empty.splittersCreated());
    EXPECT_EQ(empty.GetPane(0, 0), nullptr);

    // A browser window whose frame cannot be made is not made at all.
    CMainFrame::RegisterViewFactory(kViewDatabaseBrowser, [](QObject*, int) -> QWidget* { return new QSplitter; });
    // The factory now returns a widget that the splitter frame refuses. OpenView then has to take
    // back what it began: the result is null and no empty window is left.
    EXPECT_EQ(main->OpenView(kViewDatabaseBrowser, doc.get(), CMainFrame::kViewCreate), nullptr);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

TEST_F(BrowserFramesTest, TheDatabaseWindowStaysAnIconAndStandsForItsDatabase)
{
    QWidget* view = main->OpenView(kViewDatabaseWindow, doc.get(), CMainFrame::kViewCreate);
    ASSERT_NE(view, nullptr);
    auto* frame = qobject_cast<CDataChildFrame*>(main->mdiArea()->subWindowList().value(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->widget(), view);
    Settle();
    EXPECT_TRUE(frame->isMinimized());
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);

    // A restore does happen first. The frame answers it by going back to an icon once the events
    // have run, hence the Settle before the check.
    frame->showNormal();
    Settle();
    EXPECT_TRUE(frame->isMinimized()) << "a restore is undone";

    // The system menu names the database and closes it.
    const QList<QAction*> items = frame->systemMenu()->actions();
    // Title, separator and close item. The size is checked first because the items are indexed
    // below.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), doc->GetTitle());
    EXPECT_EQ(items[0]->data().toInt(), CDataChildFrame::kTitleItemCommand);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), ResString(41604));
    // Two empty strings would also be equal, so the line above proves something only if the text
    // exists.
    EXPECT_FALSE(items[2]->text().isEmpty());

    // Closing asks for the database to close and leaves that to take the
    // window along.
    items[2]->trigger();
    Settle();
    // The window is still there because this fixture's handler only records the request.
    // CloseViewsOf plays the part of the closing database and takes the window with it.
    EXPECT_EQ(closed, QList<CTamrixDoc*>({doc.get()}));
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    main->CloseViewsOf(doc.get());
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

TEST_F(BrowserFramesTest, TheDatabaseWindowsRulesOfSizeAndActivation)
{
    struct SizeCase
    {
        bool minimisedBefore;
        int sizeType;
        bool minimiseAgain;
        bool minimisedAfter;
    };
    // OnSize answers whether the frame must be made an icon again. Only a restore asks for that; a
    // maximise or a minimise does not, and the frame goes on counting as minimised in all three
    // cases.
    const SizeCase sizes[] = {
        {true, CDataChildFrame::kSizeRestored, true, true},
        {true, CDataChildFrame::kSizeMaximised, false, true},
        {true, CDataChildFrame::kSizeMinimised, false, true},
    };
    for (const SizeCase& c : sizes) {
        SCOPED_TRACE(c.sizeType);
        // A new frame for each case, since an earlier size change could alter what the next one
        // starts from.
        CDataChildFrame frame(new QWidget, doc.get());
        EXPECT_EQ(frame.wasMinimisedBefore(), c.minimisedBefore) << "made as an icon";
        EXPECT_EQ(frame.OnSize(c.sizeType), c.minimiseAgain);
        EXPECT_EQ(frame.wasMinimisedBefore(), c.minimisedAfter);
    }

    struct ActivationCase
    {
        int databases;
        bool reloading;
        QList<int> commands;
    };
    // The number of databases matters only as one or more than one: two and three give the same
    // single command. While the database is reloading there are none. The order counts for a
    // single database, as the lists are compared in sequence.
    const ActivationCase activations[] = {
        {1, false, {32827, 57649}},
        {2, false, {32826}},
        {3, false, {32826}},
        {1, true, {}},
    };
    for (const ActivationCase& c : activations) {
        SCOPED_TRACE(c.databases);
        EXPECT_EQ(CDataChildFrame::FirstActivationCommands(c.databases, c.reloading), c.commands);
    }

    // The first activation posts the commands; a later one makes the
    // database the active one.
    CDataChildFrame frame(new QWidget, doc.get());
    // Cleared so that the two activations can be told apart: the first must leave it null, the
    // second must set it.
    AppServices::setActiveDatabase(nullptr);
    EXPECT_EQ(frame.OnActivateView(2, false), QList<int>({32826}));
    EXPECT_TRUE(frame.wasActivatedBefore());
    EXPECT_EQ(AppServices::activeDatabase(), nullptr);
    EXPECT_TRUE(frame.OnActivateView(1, false).isEmpty());
    EXPECT_EQ(AppServices::activeDatabase(), doc.get());
}

TEST_F(BrowserFramesTest, TheTreeShowsTheBrowseListsTheViewsHandOver)
{
    CSplitterFrame* frame = OpenBrowser();
    ASSERT_NE(frame, nullptr);
    auto* tree = qobject_cast<CDataTreeView*>(frame->GetPane(0, 0));
    ASSERT_NE(tree, nullptr);
    // The tree finds its items by code, not by view kind, so the code is worked out from the
    // record kind.
    const int individuals = BrowseListCode(kKindIndividual);
    EXPECT_EQ(tree->FindItemByCode(individuals), nullptr) << "no item for an empty list";

    // The views report a list by its view kind. Two members make the item appear under the browse
    // lists heading, which opens, and its text carries the count 2.
    doc->Marks().SetBrowseListSet(kViewIndividuals, {3, 1});
    QTreeWidgetItem* item = tree->FindItemByCode(individuals);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parent(), tree->FindItemByCode(kCodeBrowseLists));
    EXPECT_TRUE(item->parent()->isExpanded());
    EXPECT_TRUE(item->text(0).contains(QStringLiteral("2"))) << item->text(0).toStdString();

    // The selected list shows its members again when the view's list changes.
    ASSERT_TRUE(tree->SelectCode(individuals));
    auto* browser = qobject_cast<CDatabaseBrowser*>(frame->widget());
    EXPECT_EQ(browser->list()->model()->rowCount(), 2);
    doc->Marks().SetBrowseListSet(kViewIndividuals, {3, 1, 2});
    // The same item is used as before the change: a changed list updates its entry in place, and
    // the list pane grows from two rows to three without a new selection.
    EXPECT_TRUE(item->text(0).contains(QStringLiteral("3"))) << item->text(0).toStdString();
    EXPECT_EQ(browser->list()->model()->rowCount(), 3);

    // Other kinds get their own item; an emptied list loses its item.
    doc->Marks().SetBrowseListSet(60, {4});
    // The set for view 60 shows up under code 58, so the two numberings must not be mixed.
    EXPECT_NE(tree->FindItemByCode(58), nullptr);
    doc->Marks().SetBrowseListSet(kViewIndividuals, {});
    // The item is looked up again, because the pointer held above belongs to an entry that has now
    // been removed.
    EXPECT_EQ(tree->FindItemByCode(individuals), nullptr);
    EXPECT_NE(tree->FindItemByCode(58), nullptr);
}

// Activating the database window rebuilds the template menus, except on a
// first activation while the database is being reloaded, which opens
// nothing either.
TEST_F(BrowserFramesTest, ActivatingTheDatabaseWindowRebuildsTheTemplateMenus)
{
    int builds = 0;
    // The builder refers to a local counter, so the previous one has to be put back before the
    // test ends.
    const auto previous = COptionsDoc::SetTemplateMenuBuilder([&builds] { ++builds; });
    CDataChildFrame reloading(new QWidget, doc.get());
    // This uses up the frame's first activation even though it opened nothing. The next call on
    // the same frame is therefore a later activation: it returns no commands, rebuilds the menus
    // and makes the database active.
    EXPECT_TRUE(reloading.OnActivateView(1, true).isEmpty());
    EXPECT_EQ(builds, 0);
    AppServices::setActiveDatabase(nullptr);
    EXPECT_TRUE(reloading.OnActivateView(1, false).isEmpty());
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(AppServices::activeDatabase(), doc.get());

    // A new frame that is not reloading does both on its first activation: it returns the commands
    // and rebuilds the menus, for two builds in all.
    CDataChildFrame first(new QWidget, doc.get());
    EXPECT_EQ(first.OnActivateView(1, false), QList<int>({32827, 57649}));
    EXPECT_EQ(builds, 2);
    COptionsDoc::SetTemplateMenuBuilder(previous);
}

// Frames show their views' captions: the database window its database's
// title, the browser its category line.
TEST_F(BrowserFramesTest, FramesCarryTheCaptionsTheirViewsSet)
{
    QWidget* view = main->OpenView(kViewDatabaseWindow, doc.get(), CMainFrame::kViewCreate);
    ASSERT_NE(view, nullptr);
    // The database window's first activation restores the saved layout,
    // which closes every other window: let it run before the browser opens.
    Settle();
    QWidget* databaseFrame = FrameOfView(view);
    // If the view were its own frame, the title check below would say nothing about the window
    // around it.
    ASSERT_NE(databaseFrame, view);
    qobject_cast<CDatabaseView*>(view)->Refresh();
    EXPECT_EQ(databaseFrame->windowTitle(), doc->GetTitle());

    CSplitterFrame* frame = OpenBrowser();
    ASSERT_NE(frame, nullptr);
    auto* browser = qobject_cast<CDatabaseBrowser*>(frame->widget());
    // The update for changed record counts makes the browser write its category line and hand it
    // to the frame.
    browser->OnUpdate(nullptr, CTamrixDoc::kHintRecordCounts, nullptr);
    EXPECT_FALSE(browser->Caption().isEmpty());
    EXPECT_EQ(frame->windowTitle(), browser->Caption());

    SetFrameCaption(frame, QStringLiteral("Elsewhere"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Elsewhere"));
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Elsewhere")) << "the view keeps its frame's title";
    QLabel alone;
    // A widget with no frame around it is its own frame, so setting a caption works on it too.
    EXPECT_EQ(FrameOfView(&alone), &alone);
    SetFrameCaption(&alone, QStringLiteral("Alone"));
    EXPECT_EQ(alone.windowTitle(), QStringLiteral("Alone"));
}

TEST_F(BrowserFramesTest, CountsChildFramesWithAndWithoutTheIcons)
{
    EXPECT_EQ(main->CountChildFrames(0), 0);
    ASSERT_NE(main->OpenView(kViewDatabaseWindow, doc.get(), CMainFrame::kViewCreate), nullptr);
    // The database window's first activation closes other windows, so it has to run before the
    // browser opens. Otherwise the count below would come out short.
    Settle();
    ASSERT_NE(OpenBrowser(), nullptr);
    Settle();
    EXPECT_EQ(main->CountChildFrames(0), 2);
    // The argument 1 leaves out minimised windows, so only the browser is counted.
    EXPECT_EQ(main->CountChildFrames(1), 1) << "the database window is an icon";
}

// The browser as a modal picker: made when missing and hidden again after,
// the only window and the only menus usable meanwhile, the window active
// before active again; closing the main window ends the run with -1.
TEST_F(BrowserFramesTest, PickFromDataListRunsTheBrowserAsAModalPicker)
{
    AppServices::setActiveDatabase(doc.get());
    QMdiSubWindow* other = main->mdiArea()->addSubWindow(new QLabel(QStringLiteral("other")));
    other->show();
    main->mdiArea()->setActiveSubWindow(other);
    Settle();
    const QList<QAction*> menus = main->menuBar()->actions();
    ASSERT_GE(menus.size(), 3);

    // The starting values are the opposite of what the checks below ask for, so a timer that never
    // fired would fail the test instead of passing unseen.
    struct During {
        bool modal = false;
        bool otherEnabled = true;
        bool browserActive = false;
        QList<bool> menusEnabled;
    } during;
    QPointer<CSplitterFrame> picker;
    // Queues one look at the main window for the moment the pick is running: it finds the modal
    // browser, notes the state of windows and menus, and ends the pick with the given result. The
    // result is copied into the timer's function, as the parameter is gone by the time that runs;
    // the other variables live in the test itself.
    auto watch = [&](int result) {
        QTimer::singleShot(0, main.get(), [&, result] {
            picker = nullptr;
            for (QMdiSubWindow* window : main->mdiArea()->subWindowList()) {
                if (auto* frame = qobject_cast<CSplitterFrame*>(window); frame && frame->isModal())
                    picker = frame;
            }
            during.modal = ActivationFlags::modal();
            during.otherEnabled = other->isEnabled();
            during.browserActive = picker && main->mdiArea()->activeSubWindow() == picker;
            during.menusEnabled.clear();
            for (QAction* menu : menus)
                during.menusEnabled.append(menu->isEnabled());
            if (picker)
                picker->EndModal(result);
        });
    };

    watch(CSplitterFrame::kModalAcceptedOther);
    EXPECT_EQ(main->PickFromDataList(5, 5, QStringLiteral("Choose")), CSplitterFrame::kModalAcceptedOther);
    EXPECT_TRUE(during.modal);
    EXPECT_TRUE(during.browserActive);
    EXPECT_FALSE(during.otherEnabled);
    // During the pick only the second menu and those from the ninth on stay usable. With fewer
    // than nine menus, the second alone does.
    for (int i = 0; i < during.menusEnabled.size(); ++i)
        EXPECT_EQ(during.menusEnabled[i], i == 1 || i >= 8) << "menu " << i;
    ASSERT_NE(picker, nullptr);
    // The frame is hidden rather than destroyed, so the pointer is still set and can be asked.
    EXPECT_FALSE(picker->isVisible()) << "made for the pick, hidden after it";
    EXPECT_TRUE(other->isEnabled());
    for (QAction* menu : menus)
        EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), other);
    EXPECT_FALSE(ActivationFlags::modal());

    // A browser that was open stays open; a cancel answers 0.
    CSplitterFrame* open = OpenBrowser();
    ASSERT_NE(open, nullptr);
    main->mdiArea()->setActiveSubWindow(other);
    watch(CSplitterFrame::kModalCancelled);
    EXPECT_EQ(main->PickFromDataList(5, 5, QStringLiteral("Choose")), CSplitterFrame::kModalCancelled);
    // The open browser serves as the picker, no second one is made, and it is not hidden
    // afterwards.
    EXPECT_EQ(picker, open);
    EXPECT_TRUE(open->isVisible());

    // Closing the main window during the pick ends it with -1.
    QTimer::singleShot(0, main.get(), [this] { main->close(); });
    EXPECT_EQ(main->PickFromDataList(5, 5, QString()), CSplitterFrame::kModalLoopEnded);
    // The flag is shared by the whole program. It is cleared here so that a run cut short cannot
    // leave the later code thinking a pick is on.
    ActivationFlags::setModal(false);

    // Without an active database there is nothing to pick from.
    AppServices::setActiveDatabase(nullptr);
    // No timer is queued for this call, so it has to return at once without starting a loop.
    EXPECT_EQ(main->PickFromDataList(5, 5, QString()), CSplitterFrame::kModalCancelled);
}

// The properties window follows the page that last showed its record, and
// shows nothing once that page is gone.
TEST_F(BrowserFramesTest, ThePropertiesWindowFollowsThePageThatShowsARecord)
{
    AppServices::setActiveDatabase(doc.get());
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (7, 'Rhys')"));
    CDatabaseTools* tools = CDatabaseTools::Install();
    ASSERT_NE(tools, nullptr);
    // Held by a pointer so that the test can destroy the view, and its page with it, while the
    // tools live on.
    auto view = std::make_unique<CResearchersTestView>(*doc);
    view->OnInitialUpdate();
    // The only researcher in the table is the one shown. Without a record on the page, the checks
    // below would have nothing to follow.
    ASSERT_EQ(view->GetShownID(), 7);
    EXPECT_EQ(tools->propertiesPage(), view->general);
    tools->ShowProperties();
    ASSERT_NE(tools->properties(), nullptr);
    EXPECT_EQ(tools->properties()->value(2), QStringLiteral("Rhys"));
    EXPECT_TRUE(tools->properties()->value(1).startsWith(QStringLiteral("Researchers"))) 
        << tools->properties()->value(1).toStdString();
    // Destroying the view takes its page away. The tools must forget that page, and the open
    // properties window must drop the name it showed.
    view.reset();
    EXPECT_EQ(tools->propertiesPage(), nullptr);
    EXPECT_NE(tools->properties()->value(2), QStringLiteral("Rhys"));
}

} // namespace

// The pane below the browser ends a pick as the user chooses: the entry
// chosen in the tree (1), the selected records (2) or nothing (0); it shows
// the entry chosen and offers only what the caller allows for the record
// letters the caller takes.
TEST_F(BrowserFramesTest, ThePanesButtonsEndThePickWithTheUsersChoice)
{
    AppServices::setActiveDatabase(doc.get());
    struct Seen {
        QString name;
        bool useEntry = false;
        bool useRows = false;
        bool paneShown = false;
    } seen;
    // Queues one user's turn for the next pick: select the entry with the given code, note what
    // the pane shows and offers, then press the button with the given object name. Name and code
    // are copied because the function runs later, inside the pick.
    auto clickDuringPick = [&](const char* button, int code) {
        QTimer::singleShot(0, main.get(), [&, button, code] {
            CListPropertiesView* pane = nullptr;
            for (QMdiSubWindow* window : main->mdiArea()->subWindowList()) {
                if (auto* frame = qobject_cast<CSplitterFrame*>(window); frame && frame->isModal())
                    pane = frame->findChild<CListPropertiesView*>();
            }
            ASSERT_NE(pane, nullptr);
            // The entry is selected before anything is noted, since the name and the two buttons
            // follow the selection.
            if (auto* browser = pane->parentWidget()->findChild<CDatabaseBrowser*>())
                browser->tree()->SelectCode(code);
            seen.name = pane->nameEdit()->text();
            seen.useEntry = pane->useListButton()->isEnabled();
            seen.useRows = pane->useRowsButton()->isEnabled();
            seen.paneShown = pane->isVisible();
            // A disabled button is not pressed by a click; cancel then ends it.
            QPushButton* pressed = pane->findChild<QPushButton*>(QString::fromLatin1(button));
            // Falling back to cancel lets the pick end in every case. A result of cancelled
            // together with a disabled button is how the later cases show a refusal.
            if (pressed->isEnabled())
                pressed->click();
            else
                pane->cancelButton()->click();
        });
    };
    const ScriptedMessageService& messages = services.messages();

    clickDuringPick("useEntry", kKindIndividual);
    EXPECT_EQ(main->PickFromDataList(5, 5, QStringLiteral("I")), CSplitterFrame::kModalAccepted);
    EXPECT_EQ(seen.name, CListsSet::GetListName(*doc, kKindIndividual));
    EXPECT_TRUE(seen.useEntry && seen.useRows && seen.paneShown);

    // With no letters given the caller takes records of whatever kind, so places are allowed here
    // but refused at the end, where the letters are "I".
    clickDuringPick("useRows", kKindPlace);
    EXPECT_EQ(main->PickFromDataList(5, 5, QString()), CSplitterFrame::kModalAcceptedOther);
    EXPECT_EQ(seen.name, CListsSet::GetListName(*doc, kKindPlace));

    clickDuringPick("cancelPick", kKindIndividual);
    EXPECT_EQ(main->PickFromDataList(5, 5, QString()), CSplitterFrame::kModalCancelled);

    // A mode other than 5 keeps its button disabled.
    clickDuringPick("useEntry", kKindIndividual);
    // The first mode governs the button for the entry, the second the one for the selected
    // records. Setting one to 0 disables only its own button, and the pick then ends by cancel.
    EXPECT_EQ(main->PickFromDataList(0, 5, QString()), CSplitterFrame::kModalCancelled);
    EXPECT_FALSE(seen.useEntry);
    EXPECT_TRUE(seen.useRows);
    clickDuringPick("useRows", kKindIndividual);
    EXPECT_EQ(main->PickFromDataList(5, 0, QString()), CSplitterFrame::kModalCancelled);
    EXPECT_TRUE(seen.useEntry);
    EXPECT_FALSE(seen.useRows);
    // A button disabled by its mode is no error, so nothing has been said to the user up to here.
    EXPECT_TRUE(messages.Messages().isEmpty());

    // Places for a caller that takes individuals: refused, and said so.
    clickDuringPick("useEntry", kKindPlace);
    // The letters ask for individuals while the tree stands on places. Both buttons are disabled
    // although both modes are 5, and exactly one message tells the user why.
    EXPECT_EQ(main->PickFromDataList(5, 5, QStringLiteral("I")), CSplitterFrame::kModalCancelled);
    EXPECT_FALSE(seen.useEntry || seen.useRows);
    EXPECT_EQ(messages.Messages().size(), 1);
}

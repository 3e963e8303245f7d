// Record windows inside the real main window over a real database file: the
// window left saves its record and the window entered reloads its own; the
// picker, font-dialog and activation-skip flags hold that work back; the New
// and Delete commands follow the active window's kind; moves go into the
// navigation history; the active child is told apart; and display hints
// make a window again in its place.
#include "database/OpenDocumentFixture.h"

#include "database/BrowserCategories.h"
#include "database/MarkedRecords.h"
#include "model/MemorySet.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameCommands.h"
#include "ui/ViewKinds.h"
#include "ui/ActivationFlags.h"
#include "ui/Commands.h"
#include "ui/ResearchersTestView.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

void SettleEvents()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

class RecordViewActivationTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        Profile::RemoveSection(QStringLiteral("Display"));
        db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (1, 'Ann'), (2, 'Bea'), (3, 'Cai')"));
        AppServices::setActiveDatabase(doc.get());
        for (int kind : {kViewResearchers, kViewResearch}) {
            CMainFrame::RegisterViewFactory(kind, [](QObject* document, int k) -> QWidget* {
                auto* view = new CResearchersTestView(*qobject_cast<CTamrixDoc*>(document), nullptr, k);
                view->OnInitialUpdate();
                return view;
            });
        }
        main = std::make_unique<CMainFrame>();
        main->resize(1200, 900);
        main->show();
        SettleEvents();
    }
    void TearDown() override
    {
        ActivationFlags::setPickerOpen(false);
        ActivationFlags::setFontDialogOpen(false);
        ActivationFlags::setSkipActivation(false);
        main.reset();
        for (int kind : {kViewResearchers, kViewResearch})
            CMainFrame::RegisterViewFactory(kind, nullptr);
        Profile::RemoveSection(QStringLiteral("Display"));
        OpenDocumentTest::TearDown();
    }

    CResearchersTestView* Open(int kind)
    {
        auto* view = dynamic_cast<CResearchersTestView*>(
            main->OpenView(kind, doc.get(), CMainFrame::kViewCreate | CMainFrame::kViewActivate));
        SettleEvents();
        return view;
    }
    QMdiSubWindow* WindowOf(QWidget* view)
    {
        for (QMdiSubWindow* window : main->mdiArea()->subWindowList()) {
            if (window->widget() == view)
                return window;
        }
        return nullptr;
    }
    void Activate(QWidget* view)
    {
        main->mdiArea()->setActiveSubWindow(WindowOf(view));
        SettleEvents();
    }
    QString StoredName(int id)
    {
        return value(QStringLiteral("SELECT [Name] FROM [Researchers] WHERE [ID] = ?"), {id}).toString();
    }
    QString StoredRfn(int id)
    {
        return value(QStringLiteral("SELECT [RFN] FROM [Researchers] WHERE [ID] = ?"), {id}).toString();
    }
    CNavigationHistory& history() { return CMainFrameCommands::of(main.get())->history(); }

    std::unique_ptr<CMainFrame> main;
};

} // namespace

// The window left writes what was typed; the window entered (on the same
// record) reloads and shows it.
TEST_F(RecordViewActivationTest, SwitchingWindowsSavesTheOneLeftAndReloadsTheOneEntered)
{
    CResearchersTestView* first = Open(kViewResearchers);
    CResearchersTestView* second = Open(kViewResearch);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(main->GetActiveChildView(), second);
    ASSERT_EQ(first->GetShownID(), 1);
    ASSERT_EQ(second->GetShownID(), 1);

    Activate(first);
    first->general->name->setText(QStringLiteral("Ann Ash"));
    EXPECT_EQ(StoredName(1), QStringLiteral("Ann")) << "nothing is written while the window stays";
    Activate(second);
    EXPECT_EQ(StoredName(1), QStringLiteral("Ann Ash")) << "the window left saved its record";
    EXPECT_EQ(second->general->name->text(), QStringLiteral("Ann Ash")) << "the window entered reloaded";

    // A change made elsewhere shows when a window is entered again.
    db->Execute(QStringLiteral("UPDATE [Researchers] SET [Name] = 'Anja' WHERE [ID] = 1"));
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (4, 'Dee')"));
    Activate(first);
    EXPECT_EQ(first->general->name->text(), QStringLiteral("Anja"));
    EXPECT_NE(first->frameTitle().indexOf(QStringLiteral("(4 ")), -1)
        << "the caption counts again: " << first->frameTitle().toStdString();
    EXPECT_EQ(AppServices::activeDatabase(), doc.get());
}

// A page that cannot be saved when its window is left writes nothing and
// keeps what was typed; its field takes the focus again, which brings its
// window back to be mended.
TEST_F(RecordViewActivationTest, ARefusedSaveWritesNothingAndBringsItsWindowBack)
{
    CResearchersTestView* first = Open(kViewResearchers);
    CResearchersTestView* second = Open(kViewResearch);
    Activate(first);
    ASSERT_TRUE(first->sheet()->SetActivePage(1));
    first->details->rfn->setText(QStringLiteral("12a"));
    first->details->languages->setText(QStringLiteral("Welsh"));
    Activate(second);
    EXPECT_EQ(main->GetActiveChildView(), first);
    EXPECT_EQ(QApplication::focusWidget(), first->details->rfn);
    EXPECT_EQ(StoredRfn(1), QString());
    EXPECT_TRUE(value(QStringLiteral("SELECT [Languages] FROM [Researchers] WHERE [ID] = 1")).isNull());
    EXPECT_EQ(first->details->rfn->text(), QStringLiteral("12a")) << "not reloaded over what was typed";
    EXPECT_EQ(first->details->languages->text(), QStringLiteral("Welsh"));
    EXPECT_EQ(main->CommandTooltip(32771), QStringLiteral("New researcher")) << "the rest of the activation runs";

    // Once mended, leaving writes it.
    first->details->rfn->setText(QStringLiteral("120"));
    Activate(second);
    EXPECT_EQ(main->GetActiveChildView(), second);
    EXPECT_EQ(StoredRfn(1), QStringLiteral("120"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Languages] FROM [Researchers] WHERE [ID] = 1")).toString(),
        QStringLiteral("Welsh"));
}

// Each row: the flags set while the user switches from the first window to
// the second; whether the first saved and the second reloaded.
TEST_F(RecordViewActivationTest, OpenPickersAndTheFontDialogHoldTheWorkBack)
{
    CResearchersTestView* first = Open(kViewResearchers);
    CResearchersTestView* second = Open(kViewResearch);
    struct Case {
        const char* what;
        bool picker;
        bool fontDialog;
        bool skip;
        bool saved;
        bool reloaded;
    };
    const Case cases[] = {
        {"picker open", true, false, false, false, false},
        {"font dialog open", false, true, false, false, false},
        // The first activation call after a pop-up choice spends the flags:
        // the window left keeps its state, the one entered works as usual.
        {"after a pop-up choice", true, false, true, false, true},
        {"nothing open", false, false, false, true, true},
    };
    int round = 0;
    for (const Case& c : cases) {
        Activate(first);
        const QString typed = QStringLiteral("Ann %1").arg(++round);
        const QString elsewhere = QStringLiteral("Other %1").arg(round);
        first->general->name->setText(typed);
        // The second window's record changes behind it.
        db->Execute(QStringLiteral("UPDATE [Researchers] SET [Name] = ? WHERE [ID] = 2"), {elsewhere});
        second->GoToRecord(2, true);
        db->Execute(QStringLiteral("UPDATE [Researchers] SET [Name] = ? WHERE [ID] = 2"), {elsewhere + QStringLiteral("!")});
        ActivationFlags::setPickerOpen(c.picker);
        ActivationFlags::setFontDialogOpen(c.fontDialog);
        ActivationFlags::setSkipActivation(c.skip);
        Activate(second);
        EXPECT_EQ(main->GetActiveChildView(), second) << c.what;
        EXPECT_EQ(StoredName(1) == typed, c.saved) << c.what;
        EXPECT_EQ(first->general->name->text(), typed) << c.what << ": the typed text stays";
        EXPECT_EQ(second->general->name->text() == elsewhere + QStringLiteral("!"), c.reloaded) << c.what;
        if (c.skip) {
            EXPECT_FALSE(ActivationFlags::skipActivation()) << c.what;
            EXPECT_FALSE(ActivationFlags::pickerOpen()) << c.what;
        }
        ActivationFlags::setPickerOpen(false);
        ActivationFlags::setFontDialogOpen(false);
        ActivationFlags::setSkipActivation(false);
        // Back to the stored record before the next round.
        first->CancelRecord();
        first->ShowRecord();
        second->CancelRecord();
        second->ShowRecord();
    }
}

// The New and Delete commands are named after the kind of the active record
// window, by the main window's table of kinds.
TEST_F(RecordViewActivationTest, TheNewAndDeleteCommandsFollowTheActiveWindowsKind)
{
    CResearchersTestView* researchers = Open(kViewResearchers);
    CResearchersTestView* research = Open(kViewResearch);
    struct Case {
        QWidget* view;
        const char* newTip;
        const char* newPrompt;
        const char* deleteTip;
        int image;
    };
    const Case cases[] = {
        {researchers, "New researcher", "Adds a new researcher", "Delete researcher", 9},
        {research, "New research target", "Adds a new research target", "Delete research target", 4},
        {researchers, "New researcher", "Adds a new researcher", "Delete researcher", 9},
    };
    for (const Case& c : cases) {
        Activate(c.view);
        EXPECT_EQ(main->CommandTooltip(32771), QString::fromLatin1(c.newTip));
        EXPECT_EQ(main->CommandPrompt(32771), QString::fromLatin1(c.newPrompt));
        EXPECT_EQ(main->CommandTooltip(32774), QString::fromLatin1(c.deleteTip));
        EXPECT_EQ(main->action(kCmdNewRecord)->toolTip(), QString::fromLatin1(c.newTip));
        EXPECT_EQ(main->newDeleteImage(), c.image);
    }
}

// Moves between records go into the navigation history with the window, its
// record type and page, and into the active database's history list; a
// quiet move and the moves Back makes add nothing.
TEST_F(RecordViewActivationTest, MovesBetweenRecordsFillTheNavigationHistory)
{
    CResearchersTestView* view = Open(kViewResearchers);
    ASSERT_EQ(view->GetShownID(), 1);
    ASSERT_TRUE(view->GoToRecord(2, false));
    ASSERT_TRUE(view->GoToRecord(3, false));
    ASSERT_EQ(history().Count(), 3);
    const int expected[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        const CHistoryEntry& entry = history().Entry(i);
        EXPECT_EQ(entry.recordId, expected[i]) << i;
        EXPECT_EQ(entry.view.data(), view) << i;
        EXPECT_EQ(entry.recordTypeId, 547) << i;
        EXPECT_EQ(entry.pageIndex, 0) << i;
    }
    EXPECT_EQ(history().CurrentIndex(), 2);
    CMemorySet* list = doc->Marks().GetMemorySet(kCodeHistory);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetIDs(), QList<qint32>({1, 2, 3}));
    EXPECT_EQ(list->GetRow(2).name, QStringLiteral("(researcher) ")) << "researchers' entries carry no name";

    // Quiet moves and moves to the shown record are not recorded.
    ASSERT_TRUE(view->GoToRecord(1, true));
    ASSERT_TRUE(view->GoToRecord(1, false));
    EXPECT_EQ(history().Count(), 3);

    // Back replays entry 1 without recording the move it makes.
    ASSERT_TRUE(main->RunCommand(kCmdBack));
    EXPECT_EQ(view->GetShownID(), 2);
    EXPECT_EQ(history().Count(), 3);
    EXPECT_EQ(history().CurrentIndex(), 1);
}

TEST_F(RecordViewActivationTest, OnlyTheActiveWindowCountsAsTheActiveChild)
{
    CResearchersTestView* first = Open(kViewResearchers);
    CResearchersTestView* second = Open(kViewResearch);
    const auto& isActive = TheRecordViewHost().isActiveChild;
    ASSERT_TRUE(isActive);
    EXPECT_FALSE(isActive(first));
    EXPECT_TRUE(isActive(second));
    EXPECT_TRUE(isActive(second->general->name)) << "a control inside the active window";
    Activate(first);
    EXPECT_TRUE(isActive(first));
    EXPECT_FALSE(isActive(second));

    // The record counts are shown again in every window, the one behind
    // too: its caption is in sight on the workspace.
    const QString firstTitle = first->frameTitle();
    const QString secondTitle = second->frameTitle();
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (4, 'Dee')"));
    emit doc->updateHint(nullptr, CMyDaoRecordView::kHintCounts, nullptr);
    EXPECT_NE(first->frameTitle(), firstTitle);
    EXPECT_NE(second->frameTitle(), secondTitle);
    EXPECT_TRUE(second->frameTitle().endsWith(QStringLiteral("(4 entries)"))) << second->frameTitle().toStdString();
}

// A display or language hint saves the record and makes the window again in
// its place, once the hint has passed.
TEST_F(RecordViewActivationTest, ADisplayHintMakesTheWindowAgainInItsPlace)
{
    QPointer<CResearchersTestView> old = Open(kViewResearchers);
    QMdiSubWindow* window = WindowOf(old);
    ASSERT_NE(window, nullptr);
    window->showNormal();
    window->setGeometry(40, 30, 700, 500);
    SettleEvents();
    old->general->name->setText(QStringLiteral("Ann Ash"));
    emit doc->updateHint(nullptr, 0x8000, old.data());
    EXPECT_EQ(StoredName(1), QStringLiteral("Ann Ash")) << "saved before it goes";
    EXPECT_FALSE(old.isNull()) << "the window goes only once the hint has passed";
    SettleEvents();
    EXPECT_TRUE(old.isNull());
    auto* made = dynamic_cast<CResearchersTestView*>(main->OpenView(kViewResearchers, doc.get(), 0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(WindowOf(made)->geometry(), QRect(40, 30, 700, 500));
    EXPECT_EQ(main->GetActiveChildView(), made);
    EXPECT_EQ(made->general->name->text(), QStringLiteral("Ann Ash"));
}

// The hooks go with the main window: a record view made afterwards works on
// its own.
TEST_F(RecordViewActivationTest, TheHooksGoWithTheMainWindow)
{
    EXPECT_TRUE(TheRecordViewHost().isActiveChild);
    EXPECT_TRUE(TheRecordViewHost().addHistoryEntry);
    main.reset();
    EXPECT_FALSE(TheRecordViewHost().isActiveChild);
    EXPECT_FALSE(TheRecordViewHost().setNewDeleteButtons);
    EXPECT_FALSE(TheRecordViewHost().recreateView);
    EXPECT_FALSE(TheRecordViewHost().addHistoryEntry);
    EXPECT_FALSE(TheRecordViewHost().countChildFrames);
}

// Going to another program saves the record shown; a dialog of the program's
// own taking the activation, or the picker and modal flags, save nothing.
TEST_F(RecordViewActivationTest, LeavingTheMainWindowSavesTheActiveRecordUnlessADialogOfOursTakesOver)
{
    CResearchersTestView* view = Open(kViewResearchers);
    ASSERT_TRUE(view);
    main->activateWindow();
    SettleEvents();
    ASSERT_TRUE(main->isActiveWindow());

    QWidget other;
    other.resize(200, 100);
    other.show();
    auto leaveAndComeBack = [&](const QString& typed) {
        view->general->name->setText(typed);
        other.activateWindow();
        SettleEvents();
        EXPECT_FALSE(main->isActiveWindow());
        main->activateWindow();
        SettleEvents();
    };

    ActivationFlags::setModal(true);
    leaveAndComeBack(QStringLiteral("Held by the modal flag"));
    ActivationFlags::setModal(false);
    EXPECT_EQ(StoredName(1), QStringLiteral("Ann"));

    ActivationFlags::setPickerOpen(true);
    leaveAndComeBack(QStringLiteral("Held by the picker"));
    ActivationFlags::setPickerOpen(false);
    EXPECT_EQ(StoredName(1), QStringLiteral("Ann"));

    leaveAndComeBack(QStringLiteral("Ann Ash"));
    EXPECT_EQ(StoredName(1), QStringLiteral("Ann Ash")) << "leaving for another program saved";
    EXPECT_EQ(view->GetShownID(), 1);
}

// The menus, keys and toolbar reach the active window's view: the record
// commands move its record (saving first) and are enabled only while a
// window that answers them is active.
TEST_F(RecordViewActivationTest, TheMainWindowsCommandsReachTheActiveView)
{
    QAction* next = main->action(kCmdNextRecord);
    QAction* last = main->action(kCmdLastRecord);
    ASSERT_TRUE(next && last);
    main->UpdateCommands();
    EXPECT_FALSE(next->isEnabled()) << "no window answers it";
    EXPECT_FALSE(main->RunCommand(kCmdNextRecord));

    CResearchersTestView* view = Open(kViewResearchers);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->GetShownID(), 1);
    main->UpdateCommands();
    EXPECT_TRUE(next->isEnabled());
    view->general->name->setText(QStringLiteral("Ann Ash"));
    next->trigger();
    SettleEvents();
    EXPECT_EQ(view->GetShownID(), 2);
    EXPECT_EQ(StoredName(1), QStringLiteral("Ann Ash")) << "the record left was saved";

    EXPECT_TRUE(main->RunCommand(kCmdLastRecord));
    EXPECT_EQ(view->GetShownID(), 3);
    main->UpdateCommands();
    EXPECT_FALSE(next->isEnabled()) << "the last record has no next";
    EXPECT_FALSE(main->RunCommand(kCmdNextRecord));
    EXPECT_EQ(view->GetShownID(), 3);

    main->mdiArea()->closeAllSubWindows();
    SettleEvents();
    main->UpdateCommands();
    EXPECT_FALSE(last->isEnabled());
}

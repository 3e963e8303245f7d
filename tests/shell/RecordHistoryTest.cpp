// The navigation history of records opened from the research window, inside
// the whole program on a copy of the sample family: each opening is one
// step, and Back and Forward show again where the user was, window, page
// and item.
#include <gtest/gtest.h>

#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "shell/MainFrame.h"
#include "shell/MainFrameCommands.h"
#include "support/SampleProgramFixture.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "views/research/ResearchSearchPage.h"
#include "views/research/ResearchTargetPage.h"
#include "views/research/ResearchView.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class RecordHistoryTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        Settle();
    }
    int ActiveKind() const
    {
        QMdiSubWindow* active = frame->mdiArea()->activeSubWindow();
        return active ? CMainFrame::GetViewKind(active->widget()) : -1;
    }
    CNavigationHistory& history() { return CMainFrameCommands::of(frame)->history(); }

};

} // namespace

TEST_F(RecordHistoryTest, RecordsOpenedFromTheResearchWindowAreStepsThatBackAndForwardShowAgain)
{
    const int thomas = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] LIKE 'Thomas%' ORDER BY [ID]")).toInt();
    ASSERT_GT(thomas, 0);
    db->Execute(QStringLiteral("INSERT INTO [Research] ([ID], [Name], [Type], [Main ID]) VALUES (700, 'Thomas', 0, ?)"), {thomas});
    db->Execute(QStringLiteral("INSERT INTO [Searches] ([ID], [Research ID], [Sequence]) VALUES (801, 700, 0), (802, 700, 1),"
                               " (803, 700, 2)"));
    auto* research = qobject_cast<CResearchView*>(
        frame->OpenView(kViewResearch, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    ASSERT_TRUE(research);
    Settle();
    ASSERT_TRUE(research->GoToRecord(700, true));
    CMySheet& sheet = *research->sheet();
    ASSERT_TRUE(sheet.SetActivePage(research->targetPage()));
    const int startCount = history().Count();

    // A search row opened: one step, from the target page to the search.
    CMyListCtrl& searches = *research->targetPage()->searchList;
    ListNotification open;
    open.code = kNotifyOpen;
    open.row = searches.FindItemByData(802);
    emit searches.notify(open);
    EXPECT_EQ(sheet.GetActivePage(), research->searchPage());
    EXPECT_EQ(research->searchPage()->GetSubItemID(), 802);
    ASSERT_EQ(history().Count(), startCount + 2);
    const CHistoryEntry& reached = history().Entry(history().CurrentIndex());
    EXPECT_EQ(reached.recordId, 700);
    EXPECT_EQ(reached.subRecordId, 802);
    EXPECT_EQ(reached.pageIndex, sheet.GetPageIndex(research->searchPage()));
    const CHistoryEntry& left = history().Entry(history().CurrentIndex() - 1);
    EXPECT_EQ(left.pageIndex, sheet.GetPageIndex(research->targetPage()));
    EXPECT_EQ(left.subRecordId, 0);

    // The target's person opened from its main record box: a step into the
    // individuals window.
    ASSERT_TRUE(sheet.SetActivePage(research->targetPage()));
    CMyEdit& person = *research->targetPage()->mainRecordEdit;
    ASSERT_EQ(person.GetLinkedRecord(), thomas);
    frame->activateWindow();
    person.setFocus();
    Settle();
    const int beforePerson = history().Count();
    person.OpenLinkedRecord();
    Settle();
    EXPECT_EQ(ActiveKind(), int(kViewIndividuals));
    auto* individuals = qobject_cast<CMyDaoRecordView*>(frame->mdiArea()->activeSubWindow()->widget());
    ASSERT_TRUE(individuals);
    EXPECT_EQ(individuals->GetShownID(), thomas);
    // The step starts where the user was (the target page, which the last
    // step did not end on) and ends on the person.
    ASSERT_EQ(history().Count(), beforePerson + 2);
    EXPECT_EQ(history().Entry(history().CurrentIndex()).recordId, thomas);
    EXPECT_EQ(history().Entry(history().CurrentIndex() - 1).pageIndex, sheet.GetPageIndex(research->targetPage()));

    // Back walks the user's way again: the research window on its target
    // page, the search before it, the target page where it all began.
    ASSERT_TRUE(frame->RunCommand(kCmdBack));
    Settle();
    EXPECT_EQ(ActiveKind(), int(kViewResearch));
    EXPECT_EQ(research->GetShownID(), 700);
    EXPECT_EQ(sheet.GetActivePage(), research->targetPage());
    ASSERT_TRUE(frame->RunCommand(kCmdBack));
    Settle();
    EXPECT_EQ(sheet.GetActivePage(), research->searchPage());
    EXPECT_EQ(research->searchPage()->GetSubItemID(), 802);
    ASSERT_TRUE(frame->RunCommand(kCmdBack));
    Settle();
    EXPECT_EQ(sheet.GetActivePage(), research->targetPage());
    // Forward twice: the search, then the target page again; once more:
    // the person.
    ASSERT_TRUE(frame->RunCommand(kCmdForward));
    Settle();
    EXPECT_EQ(sheet.GetActivePage(), research->searchPage());
    EXPECT_EQ(research->searchPage()->GetSubItemID(), 802);
    ASSERT_TRUE(frame->RunCommand(kCmdForward));
    ASSERT_TRUE(frame->RunCommand(kCmdForward));
    Settle();
    EXPECT_EQ(ActiveKind(), int(kViewIndividuals));
    EXPECT_EQ(individuals->GetShownID(), thomas);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

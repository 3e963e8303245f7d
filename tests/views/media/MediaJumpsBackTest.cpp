// Jumps out of and into the media window inside the whole program on a copy
// of the sample family: each is one step of the navigation history, and Back
// returns to the window, record, page and item the jump started from;
// Forward goes the jump again.
#include "support/SampleProgramFixture.h"

#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "shell/MainFrameCommands.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/EventsPage.h"
#include "views/media/MediaLinksPage.h"
#include "views/media/MediaView.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Drives the running program through one jump between the individuals window and the media window
// and checks the navigation history around it. SetUp picks one event with its principal and links
// media record 9001 to it, and both tests start from those shared values. Each test brings the
// starting window to a record, page and item, counts the history entries, makes the jump and then
// runs Back and Forward as frame commands. Settle comes between every jump and the checks after
// it, because they read which window is active by then.
class MediaJumpsBackTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it has to be asked for
        // here. Without the return the queries below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        Settle();
        // An event of the sample family with its principal, and a media
        // record linked to that event only.
        const QVariantList event = db->Query(QStringLiteral("SELECT [ID], [Primary] FROM [Events] WHERE [Primary] > 0 "
                                                            "AND COALESCE([Other], 0) < 1 ORDER BY [ID] LIMIT 1"))
                                       .value(0);
        // value(0) of an empty result is an empty list, so this size check stops the test when the
        // sample has no fitting event, before at(0) and at(1) are used.
        ASSERT_EQ(event.size(), 2);
        eventId = event.at(0).toInt();
        person = event.at(1).toInt();
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [Media Type]) VALUES (9001, 'Church door', 1)"));
        // The link carries type 'E' and the event's ID, not the person's. A jump back therefore
        // has to restore the event inside the person's window, not just the person.
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                                   "VALUES ('E', ?, 9001, 1)"),
            {eventId});
    }
    QWidget* ActiveView() const
    {
        QMdiSubWindow* active = frame->mdiArea()->activeSubWindow();
        return active ? active->widget() : nullptr;
    }
    // -1 stands for no active window, so a comparison with a view kind fails normally and no null
    // widget reaches GetViewKind.
    int ActiveKind() const { return ActiveView() ? CMainFrame::GetViewKind(ActiveView()) : -1; }
    CNavigationHistory& history() { return CMainFrameCommands::of(frame)->history(); }
    // Walks the sheet by index and returns the first page of the wanted class, or null when there
    // is none, which the callers assert on. Searching by type keeps the tests free of fixed page
    // numbers.
    template <class Page>
    static Page* PageOf(CMyDaoRecordView& view)
    {
        for (int i = 0; i < view.sheet()->GetPageCount(); ++i) {
            if (auto* page = qobject_cast<Page*>(view.sheet()->GetPage(i)))
                return page;
        }
        return nullptr;
    }

    int eventId = 0;
    int person = 0;
};

TEST_F(MediaJumpsBackTest, ARowOfTheLinksPageOpensItsEventAndBackReturnsToTheLinksPage)
{
    auto* media = qobject_cast<CMediaView*>(frame->OpenView(kViewMedia, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    ASSERT_TRUE(media);
    Settle();
    // Opened in the program, the window is ready: its pages load.
    ASSERT_TRUE(media->sheet()->isInitialised());
    ASSERT_TRUE(media->GoToRecord(9001, true));
    ASSERT_TRUE(media->sheet()->SetActivePage(media->linksPage()));
    Settle();
    CMediaLinksPage& links = *media->linksPage();
    // A row of the links page carries the ID of the linked record as its data, so the event's ID
    // finds it. The result is negative when the link is not listed.
    const int row = links.linkList->FindItemByData(eventId);
    ASSERT_GE(row, 0);
    // Counted after the window is on its record and page, so that only the entries of the jump
    // itself make the difference.
    const int before = history().Count();

    ASSERT_TRUE(links.OpenRow(row));
    Settle();
    ASSERT_EQ(ActiveKind(), int(kViewIndividuals));
    auto* individuals = qobject_cast<CMyDaoRecordView*>(ActiveView());
    ASSERT_TRUE(individuals);
    EXPECT_EQ(individuals->GetShownID(), person);
    CEventsPage* events = PageOf<CEventsPage>(*individuals);
    ASSERT_TRUE(events);
    EXPECT_EQ(individuals->sheet()->GetActivePage(), events);
    EXPECT_EQ(events->GetSubItemID(), eventId);
    // One step: the media record on its links page, then the event.
    ASSERT_EQ(history().Count(), before + 2);
    // The event is held in two parts: its principal as the record and the event as the sub-record.
    EXPECT_EQ(history().Entry(history().CurrentIndex()).recordId, person);
    EXPECT_EQ(history().Entry(history().CurrentIndex()).subRecordId, eventId);
    EXPECT_EQ(history().Entry(history().CurrentIndex() - 1).recordId, 9001);

    ASSERT_TRUE(frame->RunCommand(kCmdBack));
    Settle();
    EXPECT_EQ(ActiveKind(), int(kViewMedia));
    EXPECT_EQ(media->GetShownID(), 9001);
    EXPECT_EQ(media->sheet()->GetActivePage(), media->linksPage());

    // Forward is checked through the pointers taken after the first jump, so the individuals
    // window must still be the same one and not a newly made copy.
    ASSERT_TRUE(frame->RunCommand(kCmdForward));
    Settle();
    EXPECT_EQ(ActiveKind(), int(kViewIndividuals));
    EXPECT_EQ(individuals->GetShownID(), person);
    EXPECT_EQ(individuals->sheet()->GetActivePage(), events);
    EXPECT_EQ(events->GetSubItemID(), eventId);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(MediaJumpsBackTest, TheStripOfAnEventOpensItsMediumAndBackReturnsToTheEvent)
{
    auto* individuals = qobject_cast<CMyDaoRecordView*>(
        frame->OpenView(kViewIndividuals, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    ASSERT_TRUE(individuals);
    Settle();
    ASSERT_TRUE(individuals->GoToRecord(person, true));
    CEventsPage* events = PageOf<CEventsPage>(*individuals);
    ASSERT_TRUE(events);
    ASSERT_TRUE(individuals->sheet()->SetActivePage(events));
    ASSERT_TRUE(events->SelectSubItem(eventId));
    Settle();
    // OpenShown works on whatever the strip shows, so the jump is only meaningful once the strip
    // has followed the selected event.
    ASSERT_EQ(events->shownMediaId(), 9001) << "the strip follows the event";
    const int before = history().Count();

    events->OpenShown();
    Settle();
    ASSERT_EQ(ActiveKind(), int(kViewMedia));
    auto* media = qobject_cast<CMediaView*>(ActiveView());
    ASSERT_TRUE(media);
    EXPECT_EQ(media->GetShownID(), 9001);
    ASSERT_EQ(history().Count(), before + 2);
    // Read before Back and Forward run: they move the current index, after which index - 1 would
    // name another entry.
    const CHistoryEntry& left = history().Entry(history().CurrentIndex() - 1);
    EXPECT_EQ(left.recordId, person);
    EXPECT_EQ(left.subRecordId, eventId);
    EXPECT_EQ(left.pageIndex, individuals->sheet()->GetPageIndex(events));

    ASSERT_TRUE(frame->RunCommand(kCmdBack));
    Settle();
    EXPECT_EQ(ActiveKind(), int(kViewIndividuals));
    EXPECT_EQ(individuals->GetShownID(), person);
    EXPECT_EQ(individuals->sheet()->GetActivePage(), events);
    EXPECT_EQ(events->GetSubItemID(), eventId);

    ASSERT_TRUE(frame->RunCommand(kCmdForward));
    Settle();
    EXPECT_EQ(ActiveKind(), int(kViewMedia));
    EXPECT_EQ(media->GetShownID(), 9001);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

} // namespace

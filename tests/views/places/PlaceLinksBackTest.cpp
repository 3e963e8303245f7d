// A record opened from the place's links page inside the whole program on
// a copy of the sample family: one step of the navigation history, from the
// place on its links page to the event on the person's events page, which
// Back and Forward show again.
#include "support/SampleProgramFixture.h"

#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "shell/MainFrameCommands.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "views/places/PlacesLinksPage.h"
#include "views/places/PlacesView.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>

#include "ui/list/MyListCtrl.h"

namespace {

// Runs the whole program, so that a row opened on the links page goes through the frame, its
// windows and its history as it does for a user. Most checks read the active window or the history
// after Settle, once the step before has been carried out.
class PlaceLinksBackTest : public SampleProgramTest
{
protected:
    // The active subwindow is null when no window is active, so callers must be ready for a null
    // view. ActiveKind answers -1 then.
    QWidget* ActiveView() const
    {
        QMdiSubWindow* active = frame->mdiArea()->activeSubWindow();
        return active ? active->widget() : nullptr;
    }
    int ActiveKind() const { return ActiveView() ? CMainFrame::GetViewKind(ActiveView()) : -1; }
    // Hands out the frame's own history by reference, so each call shows its present state and
    // nothing needs fetching again after a command.
    CNavigationHistory& history() { return CMainFrameCommands::of(frame)->history(); }
};

TEST_F(PlaceLinksBackTest, AnEventOpenedFromTheLinksPageIsAStepThatBackWalksToThePlace)
{
    // An event's [Place] holds the id of a place name, not of a place. The join turns it into the
    // place's id, which GoToRecord needs.
    const int place = db->QueryValue(QStringLiteral("SELECT pn.[Place ID] FROM [Events] AS e JOIN [Place Names] AS pn "
                                                    "ON pn.[ID] = e.[Place] WHERE e.[Primary] > 0 ORDER BY e.[ID] LIMIT 1"))
                          .toInt();
    ASSERT_GT(place, 0);
    Settle();
    auto* places = qobject_cast<CPlacesView*>(frame->OpenView(kViewPlaces, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    ASSERT_TRUE(places);
    Settle();
    ASSERT_TRUE(places->GoToRecord(place, true));
    ASSERT_TRUE(places->sheet()->SetActivePage(places->linksPage()));
    Settle();
    CPlacesLinksPage& links = *places->linksPage();
    int row = -1;
    // Stops at the first row that leads to a person's window. If there is none, row stays -1 and
    // the check below ends the test.
    for (int r = 0; r < links.list->GetItemCount() && row < 0; ++r) {
        if (links.TargetOfRow(r).viewKind == kViewIndividuals)
            row = r;
    }
    ASSERT_GE(row, 0);
    // Copied before the row is opened, so the later comparisons do not depend on what the list
    // holds by then.
    const PlaceRefTarget target = links.TargetOfRow(row);
    const int before = history().Count();

    ASSERT_TRUE(links.OpenRow(row));
    Settle();
    ASSERT_EQ(ActiveKind(), int(kViewIndividuals));
    auto* individuals = qobject_cast<CMyDaoRecordView*>(ActiveView());
    ASSERT_TRUE(individuals);
    EXPECT_EQ(individuals->GetShownID(), target.recordId);
    EXPECT_EQ(individuals->sheet()->GetActiveIndex(), target.page);
    // One step, which starts at the place on its links page.
    ASSERT_EQ(history().Count(), before + 2);
    // The count grows by two because both ends are entered: the place left and the event reached.
    // The entry before the current one is therefore where Back must lead.
    const CHistoryEntry& left = history().Entry(history().CurrentIndex() - 1);
    EXPECT_EQ(left.recordId, place);
    EXPECT_EQ(left.pageIndex, places->sheet()->GetPageIndex(&links));
    EXPECT_EQ(history().Entry(history().CurrentIndex()).subRecordId, target.subId);

    ASSERT_TRUE(frame->RunCommand(kCmdBack));
    Settle();
    EXPECT_EQ(ActiveKind(), int(kViewPlaces));
    EXPECT_EQ(places->GetShownID(), place);
    EXPECT_EQ(places->sheet()->GetActivePage(), &links);

    ASSERT_TRUE(frame->RunCommand(kCmdForward));
    Settle();
    EXPECT_EQ(ActiveKind(), int(kViewIndividuals));
    EXPECT_EQ(individuals->GetShownID(), target.recordId);
    EXPECT_EQ(individuals->sheet()->GetActiveIndex(), target.page);
    // Forward must bring back the event itself as the page's current record, not just the person
    // and the page.
    EXPECT_EQ(individuals->sheet()->GetActivePage()->GetSubItemID(), target.subId);
    // No message may have come up during the whole walk. If one did, its text is printed.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

} // namespace

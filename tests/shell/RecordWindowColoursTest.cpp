// The record windows in the colours the preferences give their kinds, in the
// running program: each kind its own, and a changed colour taken by the
// windows that are open.
#include "support/SampleProgramFixture.h"

#include "model/ViewKind.h"
#include "prefs/OptionsDoc.h"
#include "prefs/PrefsChangeLog.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class RecordWindowColoursTest : public SampleProgramTest
{
protected:
    void TearDown() override
    {
        GetOptionsDoc().Individuals = savedIndividuals;
        SampleProgramTest::TearDown();
    }
    CMyDaoRecordView* Window(int kind)
    {
        auto* view = qobject_cast<CMyDaoRecordView*>(
            frame->OpenView(kind, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
        Settle();
        return view;
    }
    static QColor Background(const QWidget* view) { return view->palette().color(QPalette::Window); }

    unsigned savedIndividuals = GetOptionsDoc().Individuals;
};

} // namespace

TEST_F(RecordWindowColoursTest, EachKindHasItsColourAndAChangeReachesTheOpenWindows)
{
    CMyDaoRecordView* individuals = Window(kViewIndividuals);
    CMyDaoRecordView* sources = Window(kViewSources);
    ASSERT_NE(individuals, nullptr);
    ASSERT_NE(sources, nullptr);
    const QColor plain = QApplication::palette().color(QPalette::Window);
    const QColor sourcesBefore = Background(sources);
    EXPECT_NE(Background(individuals), plain);
    EXPECT_NE(sourcesBefore, plain);
    EXPECT_NE(Background(individuals), sourcesBefore);
    // The pages are drawn in it too.
    ASSERT_NE(individuals->sheet()->GetActivePage(), nullptr);
    EXPECT_NE(Background(individuals->sheet()->GetActivePage()), plain);

    // The individuals' colour made a red, as the colours page stores it
    // (0x02bbggrr), and the windows told as the preferences window does.
    GetOptionsDoc().Individuals = 0x020000F0;
    frame->BroadcastUpdate(nullptr, int(PrefsChange::kChangeColours), nullptr);
    Settle();
    auto* redone = qobject_cast<CMyDaoRecordView*>(frame->OpenView(kViewIndividuals, database, 0));
    ASSERT_NE(redone, nullptr);
    const QColor red = Background(redone);
    EXPECT_GT(red.red(), 2 * red.green()) << red.name().toStdString();
    EXPECT_GT(red.red(), 2 * red.blue()) << red.name().toStdString();
    auto* sourcesNow = qobject_cast<CMyDaoRecordView*>(frame->OpenView(kViewSources, database, 0));
    ASSERT_NE(sourcesNow, nullptr);
    EXPECT_EQ(Background(sourcesNow), sourcesBefore);
}

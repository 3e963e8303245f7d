// The record windows, opened from the real main window on the sample family,
// name every control a number refers to by a word of its own in that
// window: a test or a layout row that names a control means one control.
#include "support/SampleProgramFixture.h"
#include "support/ControlNameChecks.h"

#include "model/ViewKind.h"
#include "ui/ControlNames.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

class RecordWindowControlNamesTest : public SampleProgramTest
{
};

TEST_F(RecordWindowControlNamesTest, EveryNumberedControlHasAWordOfItsOwn)
{
    for (const int kind : {kViewSources, kViewSourceTemplates, kViewCitations, kViewPlaces, kViewMedia, kViewEventTags,
             kViewResearch, kViewResearchers, kViewProjects, kViewCorrespondence}) {
        SCOPED_TRACE(kind);
        auto* view = qobject_cast<CMyDaoRecordView*>(
            frame->OpenView(kind, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
        ASSERT_NE(view, nullptr);
        Settle();
        // Every page shown once, so pages that build late are built.
        for (int page = 0; page < view->sheet()->GetPageCount(); ++page) {
            view->sheet()->SetActivePage(view->sheet()->GetPage(page));
            Settle();
        }
        EXPECT_GT(CheckControlsNamedByWords(*view), 5);
    }
}

} // namespace

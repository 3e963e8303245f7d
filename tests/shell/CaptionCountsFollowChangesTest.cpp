// The record windows' captions count their records: in the running program
// on a copy of the sample family, a record added or deleted anywhere shows
// in the count of every window of its kind, the window in front or not.
#include "support/SampleProgramFixture.h"

#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/WidgetInput.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/SummaryPage.h"
#include "views/sources/SourcesView.h"
#include "views/sources/SrcGeneralPage.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

class CaptionCountsFollowChangesTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        frame->show();
        frame->activateWindow();
        Settle();
    }
    static QString CaptionOf(QWidget* view)
    {
        for (QWidget* at = view; at; at = at->parentWidget())
            if (auto* child = qobject_cast<QMdiSubWindow*>(at))
                return child->windowTitle();
        return QString();
    }
    // A user's pause: the program's idle work (once a second) has its turn.
    static void Pause()
    {
        for (int turn = 0; turn < 40; ++turn) {
            Settle();
            QEventLoop loop;
            QTimer::singleShot(30, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    int Count(const char* table) const
    {
        return db->QueryValue(QStringLiteral("SELECT count(*) FROM [%1] WHERE [ID] > 0").arg(QLatin1String(table))).toInt();
    }
    static QString Entries(int count) { return QStringLiteral("(%1 entries)").arg(count); }
};

} // namespace

TEST_F(CaptionCountsFollowChangesTest, ADeletedPersonLeavesTheCountOfEveryIndividualsWindow)
{
    auto* first = qobject_cast<CIndividualsView*>(frame->OpenView(kViewIndividuals, database,
        CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    ASSERT_NE(first, nullptr);
    Settle();
    const int people = Count("Individuals");
    ASSERT_TRUE(CaptionOf(first).endsWith(Entries(people))) << CaptionOf(first).toStdString();
    // A second window of the individuals, in front, deletes its person.
    ASSERT_TRUE(frame->RunCommand(kCmdNewWindow));
    Settle();
    auto* second = qobject_cast<CIndividualsView*>(frame->ActiveChildFrame()->widget());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    ASSERT_TRUE(second->GoToRecord(first->GetShownID() == 1 ? 2 : 1, true));
    Settle();
    answers = {IDOK, IDOK};
    ASSERT_TRUE(frame->RunCommand(kCmdDeleteRecord));
    Pause();
    ASSERT_EQ(Count("Individuals"), people - 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(CaptionOf(second).endsWith(Entries(people - 1))) << CaptionOf(second).toStdString();
    // The window behind says so too, without being brought to the front.
    EXPECT_EQ(frame->ActiveChildFrame()->widget(), second);
    EXPECT_TRUE(CaptionOf(first).endsWith(Entries(people - 1))) << CaptionOf(first).toStdString();
}

TEST_F(CaptionCountsFollowChangesTest, ASourceAndAChildAddedShowInTheirWindowsCounts)
{
    auto* sources = qobject_cast<CSourcesView*>(frame->OpenView(kViewSources, database,
        CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    ASSERT_NE(sources, nullptr);
    auto* people = qobject_cast<CIndividualsView*>(frame->OpenView(kViewIndividuals, database,
        CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    ASSERT_NE(people, nullptr);
    Settle();
    const int persons = Count("Individuals");
    const int sourceCount = Count("Sources");
    ASSERT_TRUE(CaptionOf(people).endsWith(Entries(persons))) << CaptionOf(people).toStdString();

    // A child typed into the summary's children list is a new person.
    CSummaryPage* summary = people->summaryPage();
    CMyListCtrl* children = summary->childrenList();
    children->setFocus();
    CMyEdit* cell = children->EditCell(children->GetItemCount() - 1, CSummaryPage::kChildName, true);
    ASSERT_NE(cell, nullptr);
    Input::keyClicks(cell, QStringLiteral("Zachary Quennell"));
    answers = {IDYES, IDYES};
    Input::keyClick(cell, Qt::Key_Return);
    Pause();
    ASSERT_EQ(Count("Individuals"), persons + 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(CaptionOf(people).endsWith(Entries(persons + 1))) << CaptionOf(people).toStdString();

    // A source made in the sources window shows in its count at once, and
    // the individuals window keeps its own.
    frame->OpenView(kViewSources, database, CFrameHost::kViewActivate);
    Settle();
    ASSERT_TRUE(frame->RunCommand(kCmdNewRecord));
    Settle();
    sources->generalPage()->nameEdit->setFocus();
    Input::keyClicks(sources->generalPage()->nameEdit, QStringLiteral("Parish register of Hartwell"));
    Input::keyClick(sources->generalPage()->nameEdit, Qt::Key_Tab);
    ASSERT_TRUE(sources->SaveRecord());
    Pause();
    ASSERT_EQ(Count("Sources"), sourceCount + 1);
    const QString one = sourceCount + 1 == 1 ? QStringLiteral("(1 entry)") : Entries(sourceCount + 1);
    EXPECT_TRUE(CaptionOf(sources).endsWith(one)) << CaptionOf(sources).toStdString();
    EXPECT_TRUE(CaptionOf(people).endsWith(Entries(persons + 1))) << CaptionOf(people).toStdString();
}

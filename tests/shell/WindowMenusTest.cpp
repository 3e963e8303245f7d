// The main window's menus inside the whole program on a copy of the sample
// family: an entry shows the text the active record window gives it, the
// frame's own text where that window gives none, and runs the command of
// the active window.
#include <gtest/gtest.h>

#include "database/SourceFocus.h"
#include "foundation/StringLoader.h"
#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "shell/MainFrame.h"
#include "support/SampleProgramFixture.h"
#include "ui/Commands.h"
#include "views/sources/SourcesView.h"
#include "views/sources/TemplatesView.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

class WindowMenusTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        recordMenu = frame->findChild<QMenu*>(QStringLiteral("recordMenu"));
        Settle();
    }
    // The record menu's texts as the user sees them when it opens.
    QStringList OpenRecordMenu()
    {
        emit recordMenu->aboutToShow();
        QStringList texts;
        for (QAction* entry : recordMenu->actions())
            texts.append(entry->text());
        return texts;
    }
    bool Enabled(int command) const { return frame->action(command)->isEnabled(); }
    // The frame's own menu text of a command.
    static QString Own(int command) { return ResString(command).section(u'\n', 2, 2); }
    int Count(const char* table) const
    {
        return db->QueryValue(QStringLiteral("SELECT count(*) FROM [%1]").arg(QLatin1String(table))).toInt();
    }

    QMenu* recordMenu = nullptr;
};

} // namespace

TEST_F(WindowMenusTest, TheRecordMenuTakesTheActiveWindowsTextsAndItsOwnElsewhere)
{
    ASSERT_TRUE(recordMenu);
    ASSERT_EQ(recordMenu->actions().size(), 3);
    EXPECT_EQ(recordMenu->actions()[0], frame->action(kCmdDuplicateItem));
    EXPECT_EQ(recordMenu->actions()[1], frame->action(kCmdMergeRecord));
    EXPECT_EQ(recordMenu->actions()[2], frame->action(kCmdCurrentSource));
    const QStringList own = {Own(kCmdDuplicateItem), Own(kCmdMergeRecord), Own(kCmdCurrentSource)};
    for (const QString& text : own)
        EXPECT_FALSE(text.isEmpty());

    auto* sources = qobject_cast<CSourcesView*>(
        frame->OpenView(kViewSources, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    ASSERT_TRUE(sources);
    Settle();
    ASSERT_GT(sources->GetShownID(), 0);
    EXPECT_EQ(OpenRecordMenu(), (QStringList{QStringLiteral("&Duplicate this source"), ResString(2435),
                                    ResString(44901)}));
    EXPECT_TRUE(Enabled(kCmdDuplicateItem));
    EXPECT_TRUE(Enabled(kCmdMergeRecord));
    EXPECT_TRUE(Enabled(kCmdCurrentSource));

    // The template window names its own duplicate and gives no merge text.
    auto* templates = qobject_cast<CTemplatesView*>(
        frame->OpenView(kViewSourceTemplates, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    ASSERT_TRUE(templates);
    Settle();
    EXPECT_EQ(OpenRecordMenu(), (QStringList{QStringLiteral("&Duplicate this source template"), own[1], own[2]}));
    EXPECT_FALSE(Enabled(kCmdCurrentSource));

    // Back in the sources window its texts come back; in a window that is
    // no record window the frame's own stand.
    for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
        if (window->widget() == sources)
            frame->mdiArea()->setActiveSubWindow(window);
    }
    Settle();
    ASSERT_EQ(frame->GetActiveChildView(), sources);
    EXPECT_EQ(OpenRecordMenu()[0], QStringLiteral("&Duplicate this source"));
    QWidget* databaseWindow = frame->OpenView(kViewDatabaseWindow, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    ASSERT_TRUE(databaseWindow);
    Settle();
    ASSERT_EQ(frame->GetActiveChildView(), databaseWindow);
    EXPECT_EQ(OpenRecordMenu(), own);
    EXPECT_FALSE(Enabled(kCmdDuplicateItem));
    EXPECT_FALSE(Enabled(kCmdCurrentSource));
}

TEST_F(WindowMenusTest, TheRecordMenuRunsTheActiveWindowsCommands)
{
    auto* sources = qobject_cast<CSourcesView*>(
        frame->OpenView(kViewSources, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    ASSERT_TRUE(sources);
    Settle();
    const int shown = sources->GetShownID();
    ASSERT_GT(shown, 0);
    const QString name = db->QueryValue(QStringLiteral("SELECT [Name] FROM [Sources] WHERE [ID] = ?"), {shown}).toString();
    const int before = Count("Sources");

    // The current-source entry switches the mode, and its text follows.
    OpenRecordMenu();
    frame->action(kCmdCurrentSource)->trigger();
    EXPECT_EQ(database->SourceFocus().Source(), shown);
    EXPECT_EQ(OpenRecordMenu()[2], ResString(44900));
    frame->action(kCmdCurrentSource)->trigger();
    EXPECT_EQ(database->SourceFocus().Source(), 0);
    EXPECT_EQ(OpenRecordMenu()[2], ResString(44901));

    // The duplicate entry copies the shown source and shows the copy.
    frame->action(kCmdDuplicateItem)->trigger();
    Settle();
    EXPECT_EQ(Count("Sources"), before + 1);
    const int copy = sources->GetShownID();
    EXPECT_GT(copy, shown);
    EXPECT_TRUE(db->QueryValue(QStringLiteral("SELECT [Name] FROM [Sources] WHERE [ID] = ?"), {copy})
                    .toString().startsWith(name + QLatin1Char(' ')));
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Name] FROM [Sources] WHERE [ID] = ?"), {shown}).toString(), name);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

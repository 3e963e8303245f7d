// The main window's menus inside the whole program on a copy of the sample
// family: an entry shows the text the active record window gives it, the
// frame's own text where that window gives none, and runs the command of
// the active window.
#include <gtest/gtest.h>

#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "foundation/QStringPrinter.h"
#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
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
    // The texts of the record's own commands (duplicate, merge, current
    // source, clear marks) as the menu shows them when it opens.
    QStringList OpenRecordMenu()
    {
        emit recordMenu->aboutToShow();
        QStringList texts;
        for (const int command : {kCmdDuplicateItem, kCmdMergeRecord, kCmdCurrentSource, kCmdClearKindMarks}) {
            for (QAction* entry : recordMenu->actions()) {
                if (entry->data().toInt() == command)
                    texts.append(entry->text());
            }
        }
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
    // The record's own commands, its pages' items, marks, the kind's tools
    // and the layout, in groups (0: a separator).
    const int order[] = {kCmdDuplicateItem, kCmdMergeRecord, kCmdCurrentSource, 0, kCmdAddItem, kCmdDeleteItem, 0,
        kCmdMarkAll, kCmdUnmarkAll, kCmdMoveMarkedItems, kCmdPrincipalByNameType, kCmdClearKindMarks, 0,
        kCmdSetBlankLanguages, kCmdStampRecords, 0, kCmdResetColumnWidths, kCmdResetTreeWidth, kCmdResetPageLayout};
    const QList<QAction*> entries = recordMenu->actions();
    ASSERT_EQ(entries.size(), int(std::size(order)));
    for (int i = 0; i < entries.size(); ++i) {
        if (order[i])
            EXPECT_EQ(entries[i], frame->action(order[i])) << i;
        else
            EXPECT_TRUE(entries[i]->isSeparator()) << i;
    }
    const QStringList own = {Own(kCmdDuplicateItem), Own(kCmdMergeRecord), Own(kCmdCurrentSource), Own(kCmdClearKindMarks)};
    for (const QString& text : own)
        EXPECT_FALSE(text.isEmpty());

    auto* sources = qobject_cast<CSourcesView*>(
        frame->OpenView(kViewSources, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    ASSERT_TRUE(sources);
    Settle();
    ASSERT_GT(sources->GetShownID(), 0);
    EXPECT_EQ(OpenRecordMenu(), (QStringList{QStringLiteral("&Duplicate this source"), ResString(2435),
                                    ResString(44901), ResString(2434)}));
    EXPECT_TRUE(Enabled(kCmdDuplicateItem));
    EXPECT_TRUE(Enabled(kCmdMergeRecord));
    EXPECT_TRUE(Enabled(kCmdCurrentSource));

    // The template window names its own duplicate and gives no merge text.
    auto* templates = qobject_cast<CTemplatesView*>(
        frame->OpenView(kViewSourceTemplates, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    ASSERT_TRUE(templates);
    Settle();
    EXPECT_EQ(OpenRecordMenu(), (QStringList{QStringLiteral("&Duplicate this source template"), own[1], own[2], own[3]}));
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

// Each record window names the record commands for its own kind; where it
// names none the frame's own text stands. Every text is checked, so a
// window that lends its text to the wrong command shows.
TEST_F(WindowMenusTest, EachRecordWindowNamesTheRecordCommandsForItsKind)
{
    ASSERT_TRUE(recordMenu);
    // The sample has no researcher: one is shown.
    db->Execute(QStringLiteral("INSERT INTO [Researchers] ([Name], [Surname]) VALUES ('Ann', 'Reed')"));
    const QString dup = Own(kCmdDuplicateItem), merge = Own(kCmdMergeRecord), current = Own(kCmdCurrentSource),
                  clear = Own(kCmdClearKindMarks);
    struct Case
    {
        int kind;
        QStringList texts; // duplicate, merge, current source, clear marks
    };
    const Case cases[] = {
        {kViewIndividuals, {ResString(2047), ResString(43081), ResString(45601), ResString(2045)}},
        {kViewEventTags, {ResString(2313), ResString(2317), current, clear}},
        {kViewPlaces, {QString(), ResString(2149), current, ResString(2151)}},
        {kViewResearchers, {QString(), ResString(2695), current, clear}},
        {kViewCitations, {QString(), merge, current, ResString(2264)}},
        {kViewMedia, {QString(), merge, current, ResString(46800)}},
        {kViewCorrespondence, {QString(), merge, current, ResString(1956)}},
        {kViewResearch, {QString(), merge, current, ResString(2420)}},
        {kViewProjects, {QString(), merge, current, ResString(2172)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QWidget* view = frame->OpenView(c.kind, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
        ASSERT_TRUE(view);
        Settle();
        ASSERT_EQ(frame->GetActiveChildView(), view);
        const QStringList texts = OpenRecordMenu();
        ASSERT_EQ(texts.size(), 4);
        for (int i = 0; i < 4; ++i) {
            // An empty expectation: the window's research-for-item text.
            if (c.texts[i].isEmpty())
                EXPECT_NE(texts[i], dup) << i;
            else
                EXPECT_EQ(texts[i].toStdString(), c.texts[i].toStdString()) << i;
        }
        // Event tags carry no marks to clear.
        EXPECT_EQ(Enabled(kCmdClearKindMarks), c.kind != kViewEventTags) << texts.join(u'|').toStdString();
    }
    // A new researcher merges nothing, and says so.
    QWidget* researchers = frame->OpenView(kViewResearchers, database, CMainFrame::kViewActivate);
    ASSERT_TRUE(researchers);
    frame->action(kCmdNewRecord)->trigger();
    Settle();
    EXPECT_EQ(OpenRecordMenu()[1], ResString(2072));
    EXPECT_FALSE(Enabled(kCmdMergeRecord));
}

// Clear marks from the menu clears the marks of the active window's kind
// only.
TEST_F(WindowMenusTest, ClearMarksFromTheMenuClearsTheActiveWindowsKind)
{
    const int media = 1;
    const int place = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Place Names]")).toInt();
    ASSERT_GT(place, 0);
    database->SetRecordMark(media, kTypeMedia, CRecordsetOwner::kMarkAdd);
    database->SetRecordMark(place, kTypePlace, CRecordsetOwner::kMarkAdd);
    auto marks = [&](int id, int type) { return database->SetRecordMark(id, type, CRecordsetOwner::kMarkQuery); };
    ASSERT_NE(marks(media, kTypeMedia), 0);
    ASSERT_NE(marks(place, kTypePlace), 0);
    ASSERT_TRUE(frame->OpenView(kViewMedia, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
    Settle();
    OpenRecordMenu();
    frame->action(kCmdClearKindMarks)->trigger();
    Settle();
    EXPECT_EQ(marks(media, kTypeMedia), 0);
    EXPECT_NE(marks(place, kTypePlace), 0);
}

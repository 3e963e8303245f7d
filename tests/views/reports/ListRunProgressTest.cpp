// A list report run from the real main window on the sample family, the
// whole database chosen on the selection page: the progress window tells
// the entry and steps through the list's members, and its Cancel, pressed
// part way through the members, leaves no report window and no web page.
#include "ReportRunFixture.h"

#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"
#include "platform/RecordingProgressView.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepSelectionRules.h"
#include "reportdefs/ReportTypes.h"

#include <QCheckBox>
#include <QDir>

namespace {

class ListRunProgressTest : public ReportRunFixture
{
protected:
    void SetUp() override
    {
        ReportRunFixture::SetUp();
        auto view = std::make_unique<RecordingProgressView>();
        shown = view.get();
        previousView = AppServices::progress().SetView(std::move(view));
    }
    void TearDown() override
    {
        AppServices::progress().SetView(std::move(previousView));
        ReportRunFixture::TearDown();
    }
    // The individuals list of everybody, as the user asks for it.
    CRepOptionsView* OpenListOfEverybody()
    {
        CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
        if (!view)
            return nullptr;
        EXPECT_TRUE(view->sheet()->SetActivePage(view->individualsPage()));
        QCheckBox* all = view->individualsPage()->bitBox(RepSelectionRules::kBitAll);
        EXPECT_NE(all, nullptr);
        if (all && !all->isChecked())
            all->click();
        EXPECT_TRUE(all && all->isChecked());
        return view;
    }
    int People() const
    {
        return db->Query(QStringLiteral("SELECT COUNT(*) FROM [Individuals]")).value(0).value(0).toInt();
    }
    int ReportWindows() const
    {
        int n = 0;
        for (QMdiSubWindow* window : frame->mdiArea()->subWindowList())
            n += qobject_cast<CGenRepView*>(window->widget()) != nullptr;
        return n;
    }
    // Whether a state showed the members of a list of n being written.
    static bool ShowsMembers(const ProgressState& state, int n)
    {
        return state.upper == n && state.message == QStringLiteral("Writing %1 members of the list").arg(n);
    }

    RecordingProgressView* shown = nullptr;
    std::unique_ptr<ProgressView> previousView;
};

} // namespace

TEST_F(ListRunProgressTest, TheBarStepsThroughTheMembersOfTheList)
{
    const int people = People();
    ASSERT_GT(people, 10);
    CRepOptionsView* view = OpenListOfEverybody();
    ASSERT_NE(view, nullptr);
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    EXPECT_TRUE(shown->Messages().contains(QStringLiteral("Writing entry 1"))) << shown->Messages().join(u'|').toStdString();
    int furthest = -1;
    for (const ProgressState& state : shown->States())
        if (ShowsMembers(state, people))
            furthest = std::max(furthest, state.pos);
    EXPECT_EQ(furthest, people) << shown->Messages().join(u'|').toStdString();
    // Every person is in the report.
    const QString text = QString::fromUtf8(SavedAs(window, QStringLiteral("everybody.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("Thomas Hartwell")));
    EXPECT_TRUE(text.contains(QStringLiteral("Eliza Brook")));
}

TEST_F(ListRunProgressTest, CancelAmongTheMembersWritesNoReport)
{
    const int people = People();
    ASSERT_GT(people, 10);
    struct Case {
        const char* what;
        bool web;
    };
    for (const Case& c : {Case{"report window", false}, Case{"web pages", true}}) {
        SCOPED_TRACE(c.what);
        CRepOptionsView* view = OpenListOfEverybody();
        ASSERT_NE(view, nullptr);
        const int windows = int(frame->mdiArea()->subWindowList().size());
        shown->Clear();
        // Cancel is pressed once a few of the members are written.
        shown->CancelAtPos(people / 2);
        QStringList before;
        const QString folder = dir.filePath(QStringLiteral("site"));
        if (c.web) {
            // A folder that already holds the user's earlier page.
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile earlier(QDir(folder).filePath(QStringLiteral("index.htm")));
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("<html>earlier</html>");
            earlier.close();
            before = QDir(folder).entryList(QDir::Files);
            view->individualsPage()->webOutputBox()->click();
            EXPECT_EQ(RunAsWebPages(view, folder, QStringLiteral("people")), nullptr);
        } else {
            view->button(CRepOptionsView::kRun)->click();
            Settle();
        }
        shown->CancelAtPos(-1);
        bool cancelledAmongMembers = false;
        for (const ProgressState& state : shown->States())
            cancelledAmongMembers = cancelledAmongMembers || (state.cancelled && ShowsMembers(state, people));
        EXPECT_TRUE(cancelledAmongMembers) << shown->Messages().join(u'|').toStdString();
        EXPECT_EQ(ReportWindows(), 0);
        EXPECT_EQ(int(frame->mdiArea()->subWindowList().size()), windows);
        if (c.web) {
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);
            QFile earlier(QDir(folder).filePath(QStringLiteral("index.htm")));
            ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
            EXPECT_EQ(earlier.readAll(), QByteArray("<html>earlier</html>"));
        }
    }
}

// The lists list of every list: one row per list, by its name, with the
// number of its members; no row for the category of all lists itself.
TEST_F(ListRunProgressTest, TheListsListListsTheLists)
{
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (7, 'Carvers', 'I', 0), "
                               "(8, 'Empty one', 'I', 0), (9, 'Sources read', 'S', 0)"));
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (7, 'I', 6), (7, 'I', 14), "
                               "(7, 'I', 27)"));
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kListsList);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->individualsPage()));
    QCheckBox* all = view->individualsPage()->bitBox(RepSelectionRules::kBitAll);
    ASSERT_NE(all, nullptr);
    ASSERT_TRUE(all->isChecked());
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    const QString text = QString::fromUtf8(SavedAs(window, QStringLiteral("lists.txt")));
    QStringList rows;
    for (const QString& line : text.split(u'\n'))
        if (line.startsWith(u'\t') && !line.contains(QStringLiteral("ID number")))
            rows << line.trimmed();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("7\tCarvers"), QStringLiteral("8\tEmpty one"),
                        QStringLiteral("9\tSources read")}))
        << text.toStdString();
}

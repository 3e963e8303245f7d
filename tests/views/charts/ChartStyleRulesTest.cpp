// Box styles for records picked in the database browser, added from the
// chart options window of the running program on the sample family: the
// category or list the browser's tree shows, or each person or event type
// its list shows; from the content page and from the styles page.
#include "support/SampleProgramFixture.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartOptionsPages.h"
#include "charts/ChartStyleSet.h"
#include "database/BrowserCategories.h"
#include "model/RecordKinds.h"
#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "queries/QueryDoc.h"
#include "ui/MySheet.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartWindows.h"
#include "views/charts/ContentPage.h"
#include "views/charts/StylesPage.h"
#include "ui/controls/SelectIconDlg.h"
#include "platform/MessageBoxes.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/SplitterFrame.h"
#include "views/queries/QueryView.h"

#include <QImage>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace {

// Each test opens the options window, queues an answer with AnswerPick, clicks the button that
// asks for a pick, and then checks the style sets and the pages' lists. The answer has to be
// queued before the click, as nothing else here would end the modal browser.
class ChartStyleRulesTest : public SampleProgramTest
{
protected:
    // Runs the template command for the chart kind with index 0 and takes whichever child window
    // is active afterwards. The result is null when no window is active or it holds another view,
    // so callers assert on it before use. A failed command is reported with EXPECT because the
    // ASSERT macros cannot be used in a function that returns a value.
    CChartOptionsView* OpenOptions(int kind)
    {
        EXPECT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(kind, 0)));
        Settle();
        QMdiSubWindow* window = frame->ActiveChildFrame();
        return window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
    }
    // The user leaves the browser's pick with its tree on the category
    // (code 0: as it stands) and the result.
    void AnswerPick(int code, int result)
    {
        // A zero timer fires when events are next processed, which lets the answer arrive while
        // the picker is waiting. Code and result are captured by value because AnswerPick has
        // returned by then.
        QTimer::singleShot(0, frame, [this, code, result] {
            for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
                auto* picker = qobject_cast<CSplitterFrame*>(window);
                // Other child windows, and splitter frames that are not modal, are passed over, so
                // an ordinary browser window left open is not ended by mistake.
                if (!picker || !picker->isModal())
                    continue;
                // The category is selected before EndModal, so the pick ends with the tree already
                // on it. Code 0 skips this and leaves the tree alone.
                if (auto* browser = qobject_cast<CDatabaseBrowser*>(picker->widget()); browser && code != 0)
                    browser->tree()->SelectCode(code);
                picker->EndModal(result);
            }
        });
    }
    CDatabaseBrowser* Browser() { return qobject_cast<CDatabaseBrowser*>(frame->OpenView(kViewDatabaseBrowser, database, 0)); }
    struct Listed
    {
        int id;
        QString text;
    };
    // Pairs the id and the column 1 text of each row that RowsToCopy gives, in that order. The
    // tests compare this order with the order of the added styles. Without a browser the list is
    // empty, which is why callers assert that it is not: their loops would otherwise check
    // nothing.
    QList<Listed> BrowserRecords()
    {
        QList<Listed> listed;
        CDatabaseBrowser* browser = Browser();
        if (!browser)
            return listed;
        for (const int row : browser->list()->RowsToCopy())
            listed.append({browser->list()->CopyValueOfRow(row), browser->list()->listModel()->TextOfRow(row, 1)});
        return listed;
    }
};

TEST_F(ChartStyleRulesTest, TheContentPageAddsAStyleForEachPersonOrEventTypePicked)
{
    CChartOptionsView* view = OpenOptions(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    auto* content = view->page<CContentPage>();
    ASSERT_NE(content, nullptr);
    view->sheet()->SetActivePage(content);
    Settle();
    // New sets are appended, so this count is also the index of the first one added. With 1 set
    // before and 3 people picked, the people are sets 1 to 3.
    const size_t before = options.StyleSets().size();

    // Cancelled: nothing added.
    AnswerPick(0, CSplitterFrame::kModalCancelled);
    content->control<QPushButton>(1774)->click();
    Settle();
    EXPECT_EQ(options.StyleSets().size(), before);

    // The individuals the browser lists, one style each.
    AnswerPick(kKindIndividual, CSplitterFrame::kModalAcceptedOther);
    // kModalAcceptedOther asks for one style per listed record, while kModalAccepted, used on the
    // styles page below, gives a single style for the category itself.
    content->control<QPushButton>(1774)->click();
    Settle();
    // The expected records are read from the browser after the pick, so this relies on its tree
    // still standing on the category AnswerPick selected.
    const QList<Listed> people = BrowserRecords();
    ASSERT_FALSE(people.isEmpty());
    ASSERT_EQ(options.StyleSets().size(), before + size_t(people.size()));
    for (int i = 0; i < people.size(); ++i) {
        const CChartStyleSet& set = options.StyleSets()[before + size_t(i)];
        EXPECT_EQ(set.m_nRuleKind, CChartStyleSet::kRulePerson);
        EXPECT_EQ(set.m_nRuleId, people[i].id);
        EXPECT_EQ(set.m_strName, people[i].text);
    }
    EXPECT_EQ(content->selectedSet(), int(options.StyleSets().size()) - 1) << "the last one added is shown";
    EXPECT_EQ(content->list()->count(), int(options.StyleSets().size()));
    EXPECT_EQ(frame->ActiveChildFrame() ? frame->ActiveChildFrame()->widget() : nullptr, view)
        << "the options window is active again";

    // Picked again: no style twice.
    AnswerPick(kKindIndividual, CSplitterFrame::kModalAcceptedOther);
    content->control<QPushButton>(1774)->click();
    Settle();
    // The count is unchanged because a set with the same rule kind and id is found again instead
    // of being added.
    EXPECT_EQ(options.StyleSets().size(), before + size_t(people.size()));

    // Event types the browser lists: styles of event types.
    const size_t withPeople = options.StyleSets().size();
    AnswerPick(kKindEventTag, CSplitterFrame::kModalAcceptedOther);
    // Event types go through button 1776, not 1774, and must come out with their own rule kind.
    // The kind matters because a person and an event type may share an id.
    content->control<QPushButton>(1776)->click();
    Settle();
    const QList<Listed> tags = BrowserRecords();
    ASSERT_FALSE(tags.isEmpty());
    ASSERT_EQ(options.StyleSets().size(), withPeople + size_t(tags.size()));
    for (int i = 0; i < tags.size(); ++i) {
        const CChartStyleSet& set = options.StyleSets()[withPeople + size_t(i)];
        EXPECT_EQ(set.m_nRuleKind, CChartStyleSet::kRuleEventType) << set.m_strName.toStdString();
        EXPECT_EQ(set.m_nRuleId, tags[i].id);
    }
    EXPECT_EQ(options.StyleSets()[0].m_nRuleKind, CChartStyleSet::kRuleList) << "the default style stays first";
}

TEST_F(ChartStyleRulesTest, TheStylesPageAddsTheCategoryTheBrowserShows)
{
    // The flag's id is looked up by its tag, so the test does not depend on a fixed number.
    // EncodeRefTypeCode then joins it with the subtype into the code that the tree selects by.
    const int flag = db->QueryValue(QStringLiteral("SELECT [Flag ID] FROM [Flag Names] WHERE [Tag] = 'RECENT'")).toInt();
    const int recent = EncodeRefTypeCode(flag, kSubtypeIndividualFlag);
    CChartOptionsView* view = OpenOptions(CChartOptionsDoc::kAncestor);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    auto* styles = view->page<CStylesPage>();
    ASSERT_NE(styles, nullptr);
    view->sheet()->SetActivePage(styles);
    Settle();
    const size_t before = options.StyleSets().size();
    AnswerPick(recent, CSplitterFrame::kModalAccepted);
    styles->control<QPushButton>(1774)->click();
    Settle();
    ASSERT_EQ(options.StyleSets().size(), before + 1);
    const CChartStyleSet& set = options.StyleSets().back();
    EXPECT_EQ(set.m_nRuleKind, CChartStyleSet::kRuleList);
    // A category is stored as a negative rule id, -1 minus its code: code 26 becomes -27, and -1 -
    // (-27) gives 26 back. Code 0 would become -1, so a category with a code of 0 or more cannot
    // collide with rule id 0.
    EXPECT_EQ(set.m_nRuleId, -1 - recent);
    EXPECT_EQ(styles->list()->count(), int(options.StyleSets().size()));
    EXPECT_EQ(styles->list()->currentRow(), int(options.StyleSets().size()) - 1) << "the new style is current";
}

TEST_F(ChartStyleRulesTest, OpeningARowShowsItsSavedQueryOrItsCategory)
{
    const QString queryPath = dir.filePath(QStringLiteral("Hartwells.tqy"));
    {
        // The block closes the query document before the content page is given its path. The group
        // name is a mark to recognise the query by when it is opened again.
        CQueryDoc query(database);
        query.m_Groups[0].m_strName = QStringLiteral("*Hartwell*");
        ASSERT_TRUE(query.OnSaveDocument(queryPath));
    }
    // Stands in for the file prompt: it fills in the path and reports acceptance. It holds
    // queryPath by reference, so the earlier prompt is put back once the clicks are done.
    const auto previousPrompt = CContentPage::SetQueryPrompt([&queryPath](QString& path) {
        path = queryPath;
        return true;
    });
    const int flag = db->QueryValue(QStringLiteral("SELECT [Flag ID] FROM [Flag Names] WHERE [Tag] = 'RECENT'")).toInt();
    const int recent = EncodeRefTypeCode(flag, kSubtypeIndividualFlag);
    CChartOptionsView* view = OpenOptions(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    auto* content = view->page<CContentPage>();
    view->sheet()->SetActivePage(content);
    Settle();
    content->control<QPushButton>(1775)->click();
    AnswerPick(recent, CSplitterFrame::kModalAccepted);
    content->control<QPushButton>(1774)->click();
    Settle();
    CContentPage::SetQueryPrompt(previousPrompt);
    const std::vector<CChartStyleSet>& sets = view->options().StyleSets();
    // Finds the row whose style has the given rule id. The content page keeps the index of the set
    // in Qt::UserRole + 1, so a row is not taken to equal its index. Index 0, the default set, is
    // skipped whatever its rule id, which keeps the search for 0 on the saved query.
    const auto rowOf = [&sets, content](int ruleId) {
        for (int row = 0; row < content->list()->count(); ++row) {
            const int index = content->list()->item(row)->data(Qt::UserRole + 1).toInt();
            if (index > 0 && sets[size_t(index)].m_nRuleId == ruleId)
                return row;
        }
        return -1;
    };
    const int queryRow = rowOf(0);
    const int recentRow = rowOf(-1 - recent);
    ASSERT_GE(queryRow, 0);
    ASSERT_GE(recentRow, 0);

    // The saved query opens in its own window.
    emit content->list()->itemActivated(content->list()->item(queryRow));
    Settle();
    QMdiSubWindow* active = frame->ActiveChildFrame();
    auto* query = active ? qobject_cast<CQueryView*>(active->widget()) : nullptr;
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->query().m_strPathName, QFileInfo(queryPath).absoluteFilePath());
    EXPECT_EQ(query->query().m_Groups[0].m_strName, QStringLiteral("*Hartwell*"));

    // The flag's category shows in the database browser.
    emit content->list()->itemActivated(content->list()->item(recentRow));
    Settle();
    // Taken before Browser() calls OpenView, so the check below concerns the window that
    // activating the row brought up.
    active = frame->ActiveChildFrame();
    CDatabaseBrowser* browser = Browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(active ? active->widget() : nullptr, browser) << (active && active->widget() ? active->widget()->metaObject()->className() : "none");
    EXPECT_EQ(browser->tree()->GetSelectedData(), recent);

    // The default style stands for nothing: no window opens or comes up.
    browser->tree()->SelectCode(kKindPlace);
    // The tree now stands on places, so a row that wrongly opened its category would show as a
    // changed selection. The options window is made active again for the same reason: any window
    // coming up would be noticed.
    for (QMdiSubWindow* window : frame->mdiArea()->subWindowList())
        if (window->widget() == view)
            frame->mdiArea()->setActiveSubWindow(window);
    Settle();
    ASSERT_EQ(frame->ActiveChildFrame()->widget(), view);
    EXPECT_FALSE(content->OnOpenRow(0));
    Settle();
    EXPECT_EQ(frame->ActiveChildFrame()->widget(), view);
    EXPECT_EQ(browser->tree()->GetSelectedData(), kKindPlace);

    // The styles page opens the same.
    auto* styles = view->page<CStylesPage>();
    view->sheet()->SetActivePage(styles);
    Settle();
    int stylesRow = -1;
    // The styles page keeps the rule id itself in Qt::UserRole, unlike the content page, which
    // keeps an index one role higher.
    for (int row = 0; row < styles->list()->count(); ++row)
        if (styles->list()->item(row)->data(Qt::UserRole).toInt() == -1 - recent)
            stylesRow = row;
    ASSERT_GE(stylesRow, 0);
    // The tree was left on places, so finding the flag's code selected proves that this call moved
    // it.
    EXPECT_TRUE(styles->OnOpenRow(stylesRow));
    EXPECT_EQ(browser->tree()->GetSelectedData(), recent);
}

TEST_F(ChartStyleRulesTest, TheIconChosenForBothGroupsIsStoredAndCanBeTakenAway)
{
    const QString png = dir.filePath(QStringLiteral("star.png"));
    QImage star(16, 16, QImage::Format_ARGB32);
    star.fill(Qt::red);
    ASSERT_TRUE(star.save(png));
    CChartOptionsView* view = OpenOptions(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    auto* content = view->page<CContentPage>();
    view->sheet()->SetActivePage(content);
    Settle();
    // A reference into the vector is enough here because no set is added in this test, and it lets
    // the checks see each change. familyBefore, in contrast, is a copy taken before the icon is
    // chosen.
    const CChartStyleSet& set = options.StyleSets()[size_t(content->selectedSet())];
    const auto familyBefore = set.m_familyExtras;
    EXPECT_TRUE(content->iconButton()->icon().isNull());

    bool choose = true;
    // Answers dialogs without showing them. Choose is captured by reference, so setting it to
    // false later turns the same runner into a user who cancels.
    const auto previous = CFrameHost::SetDialogRunner([&choose, &png](QDialog& dialog) {
        auto* icons = qobject_cast<CSelectIconDlg*>(&dialog);
        if (!icons || !choose)
            return int(QDialog::Rejected);
        icons->SetFile(png);
        icons->accept();
        return dialog.result();
    });
    content->iconButton()->click();
    EXPECT_EQ(set.m_personExtras.IconFiles, QStringList{png});
    EXPECT_EQ(set.m_personExtras.IconNumbers, QList<int>{0});
    EXPECT_EQ(set.m_partnerExtras.IconFiles, QStringList{png}) << "both groups are shown";
    EXPECT_EQ(set.m_familyExtras, familyBefore);
    EXPECT_FALSE(content->iconButton()->icon().isNull());
    EXPECT_EQ(content->shownIcon().file, png);

    // Cancelled, and the question answered No: the icon stays.
    choose = false;
    answers = {IDNO};
    content->iconButton()->click();
    EXPECT_EQ(set.m_personExtras.IconFiles, QStringList{png});
    // Answered Yes: gone from both.
    answers = {IDYES};
    messages.clear();
    content->iconButton()->click();
    // The messages were cleared just before the click, so this counts that click's question alone.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(set.m_personExtras.IconFiles.isEmpty());
    EXPECT_TRUE(set.m_partnerExtras.IconNumbers.isEmpty());
    EXPECT_TRUE(content->iconButton()->icon().isNull());
    // Without an icon a cancel asks nothing.
    messages.clear();
    content->iconButton()->click();
    EXPECT_TRUE(messages.isEmpty());
    // The runner refers to local variables of this test and must not stay installed after they are
    // gone.
    CFrameHost::SetDialogRunner(previous);
}

TEST(ChartStyleRuleSetsTest, ARuleIsAddedOnceByItsKindAndId)
{
    std::vector<CChartStyleSet> sets(1);
    sets[0].SetDefaults(CChartStyleSet::kCodeDefault, true, true);
    struct Case
    {
        int kind;
        int id;
        const char* name;
        int index;
    };
    // The cases run in order on one vector, so each index depends on the cases before it. Set 0 is
    // the default; person 7 becomes 1 and event type 7 becomes 2; person 7 again finds 1; list -27
    // becomes 3, and the default's own rule id becomes 4. Four additions to one set make the five
    // expected below.
    const Case cases[] = {
        {CChartStyleSet::kRulePerson, 7, "Thomas", 1},
        {CChartStyleSet::kRuleEventType, 7, "Baptism", 2}, // same id, other kind: its own set
        {CChartStyleSet::kRulePerson, 7, "Thomas again", 1},
        {CChartStyleSet::kRuleList, -27, "Recent", 3},
        {CChartStyleSet::kRuleList, sets[0].m_nRuleId, "Default", 4}, // never the default set itself
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartOptionsPages::AddRuleSet(sets, c.kind, c.id, QString::fromUtf8(c.name)), c.index) << c.name;
    ASSERT_EQ(sets.size(), 5u);
    EXPECT_EQ(sets[1].m_strName, QStringLiteral("Thomas")) << "found, not renamed";
    EXPECT_EQ(sets[2].m_nRuleKind, CChartStyleSet::kRuleEventType);
    EXPECT_EQ(sets[3].m_nRuleId, -27);
}

} // namespace

// The shared links tab as two kinds of record window show it inside the whole
// program on a copy of the sample family: a media record's links (people,
// families) and a letter's project objectives. Each lists its rows, opens a
// linked record in that record's window, saves without writing anything,
// and removes a link after asking in one change: an engine failure at any
// row write of the removal leaves the database and the list as they were
// and answers false.
#include "support/SampleProgramFixture.h"

#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "support/WriteFaults.h"
#include "ui/MySheet.h"
#include "ui/list/MyListCtrl.h"
#include "ui/tabs/LinksTab.h"
#include "views/media/MediaLinksPage.h"
#include "views/media/MediaView.h"
#include "views/research/CorrespondenceLinksPage.h"
#include "views/research/CorrespondenceView.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>

namespace {

struct LinksTabKind
{
    const char* name;
    int viewKind;
    int recordId; // the record whose links are listed
    const char* linkQuery; // the record's links as stored
    QList<int> listed;     // the ids listed, in order
    int removed;           // the id whose link is removed
    int removedRows;       // the rows removing it deletes
    int openedKind;        // the window a row opens
    int opened;            // the row (by id) opened, and the record it shows
    int openedShows;
    std::function<CLinksTab*(CMyDaoRecordView&)> tab;
};

class LinksTabTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        Settle();
        person = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Individuals] WHERE [ID] > 0")).toInt();
        // Ids apart, so that each row is found by its id alone.
        family = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Families] WHERE [ID] > 0 AND [ID] <> ?"), {person})
                     .toInt();
        ASSERT_GT(person, 0);
        ASSERT_GT(family, 0);
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [Media Type]) VALUES (9001, 'Church door', 1)"));
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                                   "VALUES ('I', ?, 9001, 1), ('F', ?, 9001, 1)"),
            {person, family});
        db->Execute(QStringLiteral("INSERT INTO [Correspondence] ([ID], [SR], [Type], [Correspondent Type], "
                                   "[Correspondent], [Name]) VALUES (9005, '0', 3, 50, 0, 'Asking for the register')"));
        db->Execute(QStringLiteral("INSERT INTO [Project Objectives] ([ID], [Name], [Level]) VALUES "
                                   "(900, 'Baptisms', 0), (901, 'Burials', 0)"));
        // The letter serves the baptisms twice over (two rows, both go with
        // the link) and the burials once.
        db->Execute(QStringLiteral("INSERT INTO [Project to Correspondence Links] ([Project Ref], "
                                   "[Correspondence Ref], [Sequence]) VALUES (900, 9005, 0), (901, 9005, 1), (900, 9005, 2)"));
    }
    QWidget* ActiveView() const
    {
        QMdiSubWindow* active = frame->mdiArea()->activeSubWindow();
        return active ? active->widget() : nullptr;
    }
    CMyDaoRecordView* OpenKind(int kind)
    {
        auto* view = qobject_cast<CMyDaoRecordView*>(
            frame->OpenView(kind, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate));
        Settle();
        return view;
    }
    QStringList Column(const char* sql) const
    {
        QStringList values;
        for (const QVariantList& row : db->Query(QString::fromLatin1(sql)))
            values << row.value(0).toString();
        return values;
    }
    static QList<int> Listed(const CLinksTab& tab)
    {
        QList<int> ids;
        for (int row = 0; row < tab.list->GetItemCount(); ++row)
            ids << tab.list->GetRowData(row);
        return ids;
    }

    int person = 0;
    int family = 0;
};

TEST_F(LinksTabTest, ListsOpensSavesAndRemovesALinkInOneChange)
{
    const LinksTabKind kinds[] = {
        {"media", kViewMedia, 9001,
            "SELECT [Ref Type] || [Ref] FROM [Multimedia Link] WHERE [Multimedia Ref] = 9001 ORDER BY 1",
            {family, person}, family, 1, kViewIndividuals, person, person,
            [](CMyDaoRecordView& view) -> CLinksTab* { return static_cast<CMediaView&>(view).linksPage(); }},
        {"letter", kViewCorrespondence, 9005,
            "SELECT [Project Ref] FROM [Project to Correspondence Links] WHERE [Correspondence Ref] = 9005 ORDER BY 1",
            {900, 901}, 900, 2, kViewProjects, 901, 901,
            [](CMyDaoRecordView& view) -> CLinksTab* { return static_cast<CCorrespondenceView&>(view).linksPage(); }},
    };
    for (const LinksTabKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        CMyDaoRecordView* view = OpenKind(kind.viewKind);
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->GoToRecord(kind.recordId, true));
        CLinksTab& tab = *kind.tab(*view);
        ASSERT_TRUE(view->sheet()->SetActivePage(&tab));
        Settle();
        const QStringList before = SortedDump(*db);
        EXPECT_EQ(Listed(tab), kind.listed);
        EXPECT_EQ(tab.tabMark(), 1) << "the tab is marked: the record has links";
        EXPECT_EQ(tab.FillList(true), int(kind.listed.size()));
        EXPECT_FALSE(tab.list->GetItemText(0, 1).isEmpty()) << "each row names what it is";

        // Saving the window with the tab shown writes nothing.
        EXPECT_TRUE(view->SaveRecord());
        view->ShowRecord();
        Settle();
        EXPECT_EQ(SortedDump(*db), before);
        EXPECT_EQ(Listed(tab), kind.listed);

        // Locked editing refuses the removal without asking.
        const int editing = GetOptionsDoc().Editing;
        GetOptionsDoc().Editing = 1;
        messages.clear();
        EXPECT_FALSE(tab.DeleteRow(tab.list->FindItemByData(kind.removed)));
        EXPECT_TRUE(messages.isEmpty());
        GetOptionsDoc().Editing = editing;
        // Declined: nothing goes.
        answers = {IDCANCEL};
        EXPECT_FALSE(tab.DeleteRow(tab.list->FindItemByData(kind.removed)));
        EXPECT_EQ(SortedDump(*db), before);

        // The removal under an engine failure at each of its row writes.
        const QStringList linksBefore = Column(kind.linkQuery);
        int failures = 0;
        const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
            answers = {IDOK};
            const bool removed = tab.DeleteRow(tab.list->FindItemByData(kind.removed));
            if (!removed) {
                ++failures;
                EXPECT_EQ(Listed(tab), kind.listed) << "a failed removal keeps its row";
            }
            return removed;
        }, QString::fromLatin1(kind.name));
        EXPECT_EQ(writes, kind.removedRows);
        EXPECT_EQ(failures, kind.removedRows);
        QList<int> left = kind.listed;
        left.removeOne(kind.removed);
        EXPECT_EQ(Listed(tab), left);
        QStringList linksAfter = Column(kind.linkQuery);
        EXPECT_EQ(linksAfter.size(), linksBefore.size() - kind.removedRows);
        for (const QString& link : linksAfter)
            EXPECT_TRUE(linksBefore.contains(link)) << link.toStdString();

        // A row opens its record in that record's window.
        messages.clear();
        ASSERT_TRUE(tab.OpenRow(tab.list->FindItemByData(kind.opened)));
        Settle();
        auto* opened = qobject_cast<CMyDaoRecordView*>(ActiveView());
        ASSERT_TRUE(opened);
        EXPECT_EQ(CMainFrame::GetViewKind(opened), kind.openedKind);
        EXPECT_EQ(opened->GetShownID(), kind.openedShows);
        EXPECT_NE(opened, view);
    }
}

} // namespace

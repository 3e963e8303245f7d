// The export view's general page takes records from the database browser,
// run by the main window as a modal picker: a category chosen in the tree
// comes in as -1 minus its code, rows chosen in the list as their records'
// ids. Its button waits until the browser's list changes.
#include "support/SampleProgramFixture.h"

#include "database/BrowserCategories.h"
#include "shell/MainFrame.h"
#include "ui/Commands.h"
#include "ui/ViewKinds.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/SplitterFrame.h"
#include "views/gedcom/ExportView.h"
#include "platform/db/DbDatabase.h"

#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

class ExportBrowserPickTest : public SampleProgramTest
{
protected:
    // The start list's rows as "data=text", the trailing empty row left out.
    static QStringList Rows(const QTreeWidget* list)
    {
        QStringList out;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list->topLevelItem(row);
            if (item->data(0, Qt::UserRole).toInt() != 0)
                out << QStringLiteral("%1=%2").arg(item->data(0, Qt::UserRole).toInt()).arg(item->text(0));
        }
        return out;
    }
    // Runs choose inside the picker's modal run, then ends it with result.
    void WhilePicking(std::function<void(CDatabaseBrowser&)> choose, int result)
    {
        QTimer::singleShot(0, frame, [this, choose, result] {
            CSplitterFrame* picker = nullptr;
            for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
                if (auto* splitter = qobject_cast<CSplitterFrame*>(window); splitter && splitter->isModal())
                    picker = splitter;
            }
            ASSERT_NE(picker, nullptr);
            auto* browser = qobject_cast<CDatabaseBrowser*>(frame->OpenView(kViewDatabaseBrowser, database, 0));
            ASSERT_NE(browser, nullptr);
            choose(*browser);
            Settle();
            picker->EndModal(result);
        });
    }
    QString NameOf(int id) const
    {
        return db->QueryValue(QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] = ?"), {id}).toString();
    }
};

TEST_F(ExportBrowserPickTest, TheBrowserButtonTakesTheChosenCategoryOrRows)
{
    // A list of three people of the sample family.
    const QList<int> people = [this] {
        QList<int> ids;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID] LIMIT 3")))
            ids << row[0].toInt();
        return ids;
    }();
    ASSERT_EQ(people.size(), 3);
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type]) VALUES (901, 'Cousins', 'I')"));
    for (int id : people)
        db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (901, 'I', ?)"), {id});
    const int cousins = EncodeRefTypeCode(901, kSubtypeUserList);

    ASSERT_TRUE(frame->RunCommand(kCmdExportGedcom));
    Settle();
    const QList<CExportView*> views = frame->findChildren<CExportView*>();
    ASSERT_EQ(views.size(), 1);
    CExportGeneralPage* page = views.front()->generalPage();
    QPushButton* take = page->button(CExportGeneralPage::kBrowser);
    QTreeWidget* list = page->startList();
    page->button(CExportGeneralPage::kClear)->click();
    // Nothing to take until the browser's list changes.
    EXPECT_FALSE(take->isEnabled());
    QWidget* opened = frame->OpenView(kViewDatabaseBrowser, database, CMainFrame::kViewCreate | CMainFrame::kViewActivate);
    ASSERT_NE(opened, nullptr);
    auto* browser = qobject_cast<CDatabaseBrowser*>(opened);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->tree()->SelectUserList(901));
    Settle();
    ASSERT_TRUE(take->isEnabled());

    // The category the tree shows.
    WhilePicking([&](CDatabaseBrowser& shown) { ASSERT_TRUE(shown.tree()->SelectUserList(901)); },
        CSplitterFrame::kModalAccepted);
    take->click();
    Settle();
    EXPECT_EQ(Rows(list), QStringList{QStringLiteral("%1=Cousins").arg(-1 - cousins)});

    // Two rows the list has selected: their people, once each.
    WhilePicking(
        [&](CDatabaseBrowser& shown) {
            ASSERT_TRUE(shown.tree()->SelectUserList(901));
            Settle();
            CDataListView* rows = shown.list();
            ASSERT_GE(rows->GetRowCount(), 3);
            rows->clearSelection();
            for (int row : {0, 2})
                rows->selectionModel()->select(
                    rows->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        },
        CSplitterFrame::kModalAcceptedOther);
    take->click();
    Settle();
    QStringList expected{QStringLiteral("%1=Cousins").arg(-1 - cousins)};
    const QList<int> taken = [&] {
        QList<int> ids;
        for (int row : browser->list()->RowsToCopy())
            ids << browser->list()->CopyValueOfRow(row);
        return ids;
    }();
    ASSERT_EQ(taken.size(), 2);
    for (int id : taken) {
        EXPECT_TRUE(people.contains(id)) << id;
        expected << QStringLiteral("%1=%2").arg(id).arg(NameOf(id));
    }
    EXPECT_NE(taken[0], taken[1]);
    EXPECT_EQ(Rows(list), expected);

    // A cancelled pick takes nothing.
    WhilePicking([](CDatabaseBrowser&) {}, CSplitterFrame::kModalCancelled);
    take->click();
    Settle();
    EXPECT_EQ(Rows(list), expected);
}

} // namespace

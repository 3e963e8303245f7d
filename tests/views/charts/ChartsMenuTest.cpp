// The Charts and Reports menus of the running program: one entry per kind,
// each opening the kind's default options; a kind with saved option files
// in its template folder shows them in a submenu behind the default, and
// choosing one opens that file.
#include "support/SampleProgramFixture.h"

#include "charts/ChartOptionsDoc.h"
#include "foundation/StringLoader.h"
#include "prefs/OptionsDoc.h"
#include "prefs/SystemValues.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"
#include "ui/MySheet.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/LayoutPage.h"
#include "views/reports/RepOptionsFile.h"
#include "views/reports/RepOptionsView.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class ChartsMenuTest : public SampleProgramTest
{
protected:
    QMenu* Menu(const char* name) const
    {
        return frame->menuBar()->findChild<QMenu*>(QString::fromLatin1(name));
    }
    static QAction* Entry(QMenu* menu, const QString& name)
    {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == name)
                return action;
        }
        return nullptr;
    }
    CChartOptionsView* ActiveOptionsView() const
    {
        QMdiSubWindow* window = frame->ActiveChildFrame();
        return window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
    }
};

TEST_F(ChartsMenuTest, EachChartKindHasItsEntryAndItsSavedFiles)
{
    QMenu* charts = Menu("chartsMenu");
    ASSERT_NE(charts, nullptr);
    QStringList texts;
    for (QAction* action : charts->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{ResString(403), ResString(404), ResString(407), ResString(405), ResString(406)}));
    // The menu stands before the Window menu, as the Reports menu does.
    const QList<QAction*> bar = frame->menuBar()->actions();
    EXPECT_LT(bar.indexOf(charts->menuAction()), bar.indexOf(Menu("windowMenu")->menuAction()));
    EXPECT_NE(Menu("reportsMenu"), nullptr);

    // The descendant entry opens a descendant chart's options.
    QAction* descendant = Entry(charts, QStringLiteral("chart2"));
    ASSERT_NE(descendant, nullptr);
    ASSERT_EQ(descendant->menu(), nullptr);
    descendant->trigger();
    Settle();
    CChartOptionsView* view = ActiveOptionsView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->options().ChartType(), CChartOptionsDoc::kDescendant);
    frame->CloseView(view);
    Settle();

    // A file saved in the kind's template folder: the entry becomes a
    // submenu of the default and the file, and the file's entry opens it.
    const QString folder = PrefsProgramFolder() + QStringLiteral("Chart Options Menu/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("Descendant Cousins.tco");
    {
        CChartOptionsDoc saved;
        saved.SetDefaults(CChartOptionsDoc::kDescendant);
        saved.m_pDatabaseDoc = database;
        ASSERT_TRUE(saved.OnSaveDocument(path));
    }
    GetOptionsDoc().BuildTemplateMenus();
    emit charts->aboutToShow();
    descendant = Entry(charts, QStringLiteral("chart2"));
    ASSERT_NE(descendant, nullptr);
    ASSERT_NE(descendant->menu(), nullptr);
    QStringList files;
    for (QAction* action : descendant->menu()->actions())
        files << action->text().remove(u'&');
    ASSERT_EQ(files.size(), 2) << files.join(u'|').toStdString();
    EXPECT_EQ(files.at(1), QStringLiteral("Cousins"));
    descendant->menu()->actions().at(1)->trigger();
    Settle();
    view = ActiveOptionsView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->options().ChartType(), CChartOptionsDoc::kDescendant);
    EXPECT_TRUE(view->windowTitle().contains(QStringLiteral("Cousins"))) << view->windowTitle().toStdString();
    frame->CloseView(view);
    Settle();
    QFile::remove(path);
    GetOptionsDoc().BuildTemplateMenus();
}

// The same for the reports: the ancestor report's saved file is listed
// behind its default and opens.
TEST_F(ChartsMenuTest, AReportKindShowsItsSavedFiles)
{
    QMenu* reports = Menu("reportsMenu");
    ASSERT_NE(reports, nullptr);
    const QString folder = PrefsProgramFolder() + QStringLiteral("Report Options Menu/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("Ancestor Hartwells.tro");
    {
        CRepOptionsDoc saved;
        saved.SetDefaults(ReportType::kAncestor);
        saved.m_pDatabaseDoc = database;
        ASSERT_TRUE(saved.OnSaveDocument(path));
    }
    GetOptionsDoc().BuildTemplateMenus();
    emit reports->aboutToShow();
    QAction* ancestor = Entry(reports, QStringLiteral("report%1").arg(ReportType::kAncestor));
    ASSERT_NE(ancestor, nullptr);
    ASSERT_NE(ancestor->menu(), nullptr);
    ASSERT_EQ(ancestor->menu()->actions().size(), 2);
    EXPECT_EQ(ancestor->menu()->actions().at(1)->text().remove(u'&'), QStringLiteral("Hartwells"));
    // The other kinds stay plain entries.
    QAction* pedigree = Entry(reports, QStringLiteral("report%1").arg(ReportType::kPedigree));
    ASSERT_NE(pedigree, nullptr);
    EXPECT_EQ(pedigree->menu(), nullptr);
    ancestor->menu()->actions().at(1)->trigger();
    Settle();
    QMdiSubWindow* window = frame->ActiveChildFrame();
    auto* view = window ? qobject_cast<CRepOptionsView*>(window->widget()) : nullptr;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->options().m_ReportType, ReportType::kAncestor);
    EXPECT_EQ(QFileInfo(view->file().path).fileName(), QStringLiteral("Ancestor Hartwells.tro"));
    frame->CloseView(view);
    Settle();
    QFile::remove(path);
    GetOptionsDoc().BuildTemplateMenus();
}

} // namespace

// At the main window's first size the chart options' layout page is taller
// than the workspace: the window stays inside it with its buttons in sight
// and the page scrolls; in a larger main window it opens as large as its
// pages, which then need no scrolling.
TEST_F(ChartsMenuTest, AnOptionsWindowKeepsItsButtonsInsideTheWorkspace)
{
    struct Case
    {
        QSize mainWindow;
        bool pagesScroll;
    };
    for (const Case& c : {Case{{1024, 720}, true}, Case{{1600, 1300}, false}}) {
        SCOPED_TRACE(c.mainWindow.height());
        frame->resize(c.mainWindow);
        frame->show();
        Settle();
        QAction* descendant = Entry(Menu("chartsMenu"), QStringLiteral("chart2"));
        ASSERT_NE(descendant, nullptr);
        descendant->trigger();
        Settle();
        CChartOptionsView* view = ActiveOptionsView();
        ASSERT_NE(view, nullptr);
        QMdiSubWindow* window = frame->ActiveChildFrame();
        QWidget* workspace = window->mdiArea()->viewport();
        EXPECT_TRUE(workspace->rect().contains(window->geometry())) << window->geometry().height();
        for (auto id : {CChartOptionsView::kGenerate, CChartOptionsView::kSave, CChartOptionsView::kClose}) {
            QPushButton* button = view->button(id);
            const QRect shown(button->mapTo(workspace, QPoint(0, 0)), button->size());
            EXPECT_TRUE(workspace->rect().contains(shown)) << id;
            EXPECT_TRUE(button->isVisible()) << id;
        }
        // The layout page is the tallest page.
        CLayoutPage* layout = view->page<CLayoutPage>();
        ASSERT_NE(layout, nullptr);
        view->sheet()->SetActivePage(layout);
        Settle();
        auto* area = view->sheet()->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), c.pagesScroll);
        if (!c.pagesScroll) {
            EXPECT_GE(window->height(), layout->sizeHint().height());
        }
        frame->CloseView(view);
        Settle();
    }
}

// A chart or report window outlives the family file it was made from: when
// the file is closed, the page documents let go of it (the boxes forget
// their people, the documents their database) and the windows go on being
// drawn, saved and asked about without touching what is gone.
#include "ChartsFromMenuFixture.h"

#include "charts/Box.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/LineageStruct.h"
#include "model/ViewKind.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "views/charts/ChartLineagePage.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartView.h"
#include "views/charts/ChartWindows.h"
#include "views/layout/GenView.h"
#include "views/layout/PageLayoutDocument.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>

namespace {

class ChartAfterDatabaseCloseTest : public ChartsFromMenuTest
{
protected:
    CGenChartView* GenerateChart()
    {
        CChartOptionsView* options = OpenChartOptions(CChartOptionsDoc::kDescendant);
        if (!options)
            return nullptr;
        optionsView = options;
        options->options().GetLineage().m_Members = {1};
        auto* persons = options->page<CChartLineagePage>();
        options->sheet()->SetActivePage(persons);
        QApplication::processEvents();
        persons->control<QRadioButton>(1379)->click();
        EXPECT_TRUE(options->OnGenerate());
        Settle();
        QMdiSubWindow* active = frame->ActiveChildFrame();
        auto* view = active ? qobject_cast<CGenChartView*>(active->widget()) : nullptr;
        if (view) {
            view->resize(900, 700);
            Settle();
        }
        return view;
    }
    QPointer<CChartOptionsView> optionsView;
};

} // namespace

TEST_F(ChartAfterDatabaseCloseTest, TheChartForgetsTheClosedFileAndIsStillDrawnAndSaved)
{
    QPointer<CGenChartView> view = GenerateChart();
    ASSERT_NE(view.data(), nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    int people = 0;
    for (const CDrawObj* object : chart->GetObjects())
        if (const auto* box = dynamic_cast<const CBox*>(object); box && box->m_pPerson)
            ++people;
    ASSERT_GE(people, 3);
    // Alt+Up from the chart opens the query window of its family file, and
    // leaves the chart to it.
    QMdiSubWindow* chartFrame = frame->ActiveChildFrame();
    ASSERT_TRUE(frame->RunCommand(kCmdQuery));
    Settle();
    QMdiSubWindow* queryFrame = frame->ActiveChildFrame();
    ASSERT_NE(queryFrame, nullptr);
    EXPECT_NE(queryFrame, chartFrame);
    EXPECT_EQ(CMainFrame::GetViewKind(queryFrame->widget()), kViewQuery);
    EXPECT_EQ(CMainFrame::GetViewDocument(queryFrame->widget()), database);
    frame->mdiArea()->setActiveSubWindow(chartFrame);
    Settle();
    const QImage before = view->RenderViewport();

    app->CloseDatabase(database);
    database = nullptr;
    Settle();

    ASSERT_FALSE(view.isNull()) << "the chart window stays open";
    EXPECT_EQ(chart->DatabaseDoc(), nullptr);
    EXPECT_EQ(chart->GetDatabaseDoc(), nullptr);
    for (const CDrawObj* object : chart->GetObjects()) {
        if (const auto* box = dynamic_cast<const CBox*>(object)) {
            EXPECT_EQ(box->m_pPerson, nullptr) << box->m_nId;
            EXPECT_EQ(box->m_pPartner, nullptr) << box->m_nId;
            EXPECT_EQ(box->m_pFamily, nullptr) << box->m_nId;
        }
    }
    // Drawn as before: the boxes keep their texts and places.
    EXPECT_EQ(view->RenderViewport(), before);
    // The commands that need the people are off; saving still works.
    EXPECT_FALSE(view->IsCommandEnabled(CGenChartView::kCmdRelayout));
    EXPECT_FALSE(view->IsCommandEnabled(kCmdQuery)) << "no family file to ask";
    const QString path = dir.filePath(QStringLiteral("after-close.tct"));
    ASSERT_TRUE(view->Document()->Save(path)) << view->Document()->ErrorMessage().toStdString();
    EXPECT_GT(QFile(path).size(), 1000);
    // The box's own dialog still opens on a box of the chart.
    for (CDrawObj* object : chart->GetObjects()) {
        if (dynamic_cast<CBox*>(object)) {
            view->Select(object, false);
            break;
        }
    }
    EXPECT_TRUE(view->IsCommandEnabled(CGenChartView::kCmdObjectProperties));
    EXPECT_FALSE(view->IsCommandEnabled(CGenChartView::kCmdOpenPerson));
    // The chart's options window went with the file it was made for.
    EXPECT_TRUE(optionsView.isNull());
}

TEST_F(ChartAfterDatabaseCloseTest, ChartOptionsOpenedAgainAfterTheFileWasClosedWorkOnTheFileOpenNow)
{
    ASSERT_NE(GenerateChart(), nullptr);
    ASSERT_FALSE(optionsView.isNull());
    CChartOptionsDoc* cached = &optionsView->options();
    app->CloseDatabase(database);
    database = nullptr;
    Settle();
    EXPECT_TRUE(optionsView.isNull()) << "the options window closes with its file";
    EXPECT_EQ(cached->m_pDatabaseDoc, nullptr) << "the options kept for the next chart let the file go";
    // The same family file opened again: the chart options made before
    // serve it, not the file that was closed.
    CTamrixDoc* reopened = app->OpenDatabaseFile(samplePath);
    ASSERT_NE(reopened, nullptr);
    Settle();
    ASSERT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kDescendant, 0)));
    Settle();
    QMdiSubWindow* window = frame->ActiveChildFrame();
    auto* options = window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->options().m_pDatabaseDoc, reopened);
    options->options().GetLineage().m_Members = {1};
    ASSERT_TRUE(options->OnGenerate());
    Settle();
    QMdiSubWindow* active = frame->ActiveChildFrame();
    auto* chartView = active ? qobject_cast<CGenChartView*>(active->widget()) : nullptr;
    ASSERT_NE(chartView, nullptr);
    EXPECT_EQ(chartView->Chart()->DatabaseDoc(), reopened);
}

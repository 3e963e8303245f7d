// Charts made from the real main window: the Charts menu's options window
// of a kind opened (for titles, on its Titles page with the title and
// legend placements chosen) and, once a test has set the rest, Generate.
#pragma once

#include "support/SampleProgramFixture.h"

#include "charts/ChartOptionsDoc.h"
#include "ui/MySheet.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartView.h"
#include "views/charts/ChartWindows.h"
#include "views/charts/TitlesPage.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>

class ChartsFromMenuTest : public SampleProgramTest
{
protected:
    CGenChartView* ActiveChartView() const
    {
        QMdiSubWindow* window = frame->ActiveChildFrame();
        return window ? qobject_cast<CGenChartView*>(window->widget()) : nullptr;
    }
    // The options window of the chart kind from the Charts menu; null (and
    // a failure) where none opened.
    CChartOptionsView* OpenChartOptions(int kind)
    {
        EXPECT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(kind, 0)));
        Settle();
        QMdiSubWindow* window = frame->ActiveChildFrame();
        auto* options = window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
        EXPECT_NE(options, nullptr);
        return options;
    }
    // The page of the options window brought to the front, as a click on
    // its tab does.
    template <typename Page> static Page* ShowOptionsPage(CChartOptionsView& options)
    {
        auto* page = options.page<Page>();
        options.sheet()->SetActivePage(page);
        QApplication::processEvents();
        return page;
    }
    // The ancestor options, their Titles page shown with the title and
    // legend placements chosen; null (and a failure) where none opened.
    CChartOptionsView* OpenAncestorTitles(int titlePlacement, int legendPlacement)
    {
        CChartOptionsView* options = OpenChartOptions(CChartOptionsDoc::kAncestor);
        if (!options)
            return nullptr;
        auto* titles = ShowOptionsPage<CTitlesPage>(*options);
        titles->control<QComboBox>(1061)->setCurrentIndex(titlePlacement);
        titles->control<QComboBox>(1062)->setCurrentIndex(legendPlacement);
        QApplication::processEvents();
        return options;
    }
    // Generate on the options; the chart window it opened.
    CGenChartView* GenerateFrom(CChartOptionsView& options)
    {
        EXPECT_TRUE(options.OnGenerate());
        Settle();
        return ActiveChartView();
    }
};

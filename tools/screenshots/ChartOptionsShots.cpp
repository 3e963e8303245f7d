// Pictures of the chart options window, one per page, opened from the
// template command of a Descendant chart; and of the chart object
// properties and chart size dialogs.
#include "Shots.h"

#include "charts/Box.h"
#include "charts/ChartOptionsDoc.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/TamrixDoc.h"
#include "layout/GenDoc.h"
#include "shell/MainFrame.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "views/charts/ChartObjectDlg.h"
#include "views/charts/ChartOptionsPage.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartWindows.h"
#include "views/charts/ChartSizeDialog.h"
#include "views/charts/LayoutPage.h"
#include "views/charts/StylesPage.h"
#include "charts/ChartPageRules.h"
#include "database/LineageStruct.h"

#include <QApplication>
#include <QMdiSubWindow>

namespace {

// Takes the pictures of the chart options window and of two chart dialogs. The first registration
// opens the window through its menu command, changes the options so that the pages have something
// to show, loads the pages, and then walks through them, saving one picture each, with two more
// for special states. The second needs no generated chart: it fills a box, a document and a set of
// size figures by hand and shows the dialogs on them.
const ShotRegistration chartOptions("chart-options", [](const ShotContext& context) {
    context.frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kDescendant, 0));
    QApplication::processEvents();
    QMdiSubWindow* window = context.frame->ActiveChildFrame();
    auto* view = window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
    if (!view) {
        SaveShot(nullptr, "chart-options-persons");
        return;
    }
    // A second style set, so that the content page's list shows a rule.
    view->options().StyleSets().push_back(view->options().StyleSets().front());
    view->options().StyleSets().back().m_strName = QStringLiteral("Emigrants.tqy");
    view->options().StyleSets().back().m_nRuleId = 0;
    // It inherits all but its frame and fill colour from the default.
    view->options().StyleSets().back().SetDefaults(-1, true, false);
    // These values are set after SetDefaults(), so that the call cannot overwrite them.
    view->options().StyleSets().back().m_nFrameStyle = 6;
    view->options().StyleSets().back().m_crFill = 0xD0F0FF;
    view->options().StyleSets().back().m_nSetMask |= CChartStyleSet::kMarkFill;
    // A key person, so that the key page shows its sample box.
    if (context.doc && context.doc->GetDatabase()) {
        // An id of 0 or less counts as not found, and the members then stay as they were.
        const int william = PersonNamed(*context.doc->GetDatabase(), "William /Hartwell/");
        if (william > 0)
            view->options().GetLineage().m_Members = {william};
    }
    window->resize(980, 860);
    // The pages are loaded only now, after all the changes to the options above, so that they show
    // them.
    view->LoadPages();
    // The names follow the order of the sheet's pages, so a page inserted in the middle needs its
    // name at the same place here. The loop stops at the shorter of the two: with twelve pages the
    // last would get no picture.
    const char* const names[] = {"chart-options-key", "chart-options-titles", "chart-options-persons",
        "chart-options-layout", "chart-options-content", "chart-options-styles", "chart-options-detail",
        "chart-options-links", "chart-options-format", "chart-options-sizes", "chart-options-frames"};
    for (int index = 0; index < view->sheet()->GetPageCount() && index < int(std::size(names)); ++index) {
        view->sheet()->SetActivePage(index);
        QApplication::processEvents();
        SaveShot(window, names[index]);
    }
    // The layout page on a half fan, and the styles page on the second
    // style, which inherits most of the default's values.
    if (auto* layout = view->page<CLayoutPage>()) {
        view->sheet()->SetActivePage(layout);
        layout->OnQuadrant(ChartPageRules::kTopRight);
        layout->OnQuadrant(ChartPageRules::kTopLeft);
        QApplication::processEvents();
        SaveShot(window, "chart-options-layout-fan");
        // Comes after the picture, so the change of direction is not seen in it.
        layout->OnDirection(2);
    }
    if (auto* styles = view->page<CStylesPage>()) {
        view->sheet()->SetActivePage(styles);
        // Index 1 is the style set added above.
        styles->OnSelectStyle(1);
        QApplication::processEvents();
        SaveShot(window, "chart-options-styles-inherited");
    }
    // Closed so that the next shot does not find this window as the active one.
    window->close();
    QApplication::processEvents();
});

// Everything the dialogs are given lives on the stack and is declared before them, so it is
// destroyed after them. They are opened with show(), which returns at once, and the events
// processed next let them paint before the picture.
const ShotRegistration chartDialogs("chart-dialogs", [](const ShotContext& context) {
    CChartOptionsDoc options;
    CGenDoc chart;
    chart.SetDatabaseDoc(context.doc);
    chart.m_nPagesAcross = 3;
    chart.m_nPagesDown = 2;
    CIndividualNode person;
    // The id ends up positive in every case: without a database, or when the name is not found, it
    // is 1.
    person.m_ID = context.doc && context.doc->GetDatabase() ? PersonNamed(*context.doc->GetDatabase(), "William /Hartwell/") : 1;
    if (person.m_ID <= 0)
        person.m_ID = 1;
    CFamilyNode family;
    family.m_ID = 1;
    CBox box(&person, nullptr, 0, &options, nullptr);
    box.m_pFamily = &family;
    CChartObjectDlg properties(context.frame);
    properties.SetObject(&box, &chart, {2, 3, 1, 1});
    properties.adjustSize();
    properties.show();
    QApplication::processEvents();
    SaveShot(&properties, "chart-object-properties");
    properties.hide();

    CChartSizeDialog size(context.frame);
    // Fixed figures, not counted from the box above. They should stay plausible together: 41
    // persons and 14 families make 55 of the 58 objects, and 3 by 2 pages matches the document
    // above.
    ChartOptionsPages::ChartSizeFacts facts;
    facts.objects = 58;
    facts.persons = 41;
    facts.families = 14;
    facts.roots = 1;
    facts.personLevels = 5;
    facts.levels = 6;
    facts.nonAdjacentLinks = 2;
    facts.width = 2480;
    facts.height = 1560;
    facts.pagesAcross = 3;
    facts.pagesDown = 2;
    size.SetChartDocument(facts);
    size.adjustSize();
    size.show();
    QApplication::processEvents();
    SaveShot(&size, "chart-size");
    size.hide();
});

} // namespace

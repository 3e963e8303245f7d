// A descendant chart in which one person's box takes a style chosen for that
// person: an amber fill and a fixed text under the name.
#include "Shots.h"

#include "charts/Box.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "shell/MainFrame.h"
#include "views/charts/ChartDocuments.h"
#include "views/charts/ChartView.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace {

// Runs the event loop three times because handling one batch of events can post another: a resize,
// for example, leads to a repaint. Without it a picture could be taken before the window has
// caught up.
void SettleStyleRuleShots()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Builds the options for both charts of this shot, so a person found on the first chart is also
// there on the second. Each chart needs a fresh set because GenerateChart takes ownership of the
// one it is given.
std::unique_ptr<CChartOptionsDoc> StyleRuleChartOptions(CTamrixDoc* doc)
{
    auto options = std::make_unique<CChartOptionsDoc>();
    options->SetDefaults(CChartOptionsDoc::kDescendant);
    options->m_pDatabaseDoc = doc;
    options->GetLineage().m_Members = {1};
    options->GetLineage().m_RelationFilter = CLineageStruct::kFilterAll;
    return options;
}

// Two charts are made in turn. The first is plain and serves only to find a person's ID from its
// boxes; it is closed before the second is generated with a style tied to that ID, and only the
// second is pictured.
const ShotRegistration chartStyleRuleShots("chart-style-rule", [](const ShotContext& context) {
    // Who the chart shows: the style goes to the first person on it after
    // the one the chart starts from (in the sample family, his wife).
    int chosen = 0;
    if (auto* plain = qobject_cast<CGenChartView*>(
            ChartDocuments::GenerateChart(StyleRuleChartOptions(context.doc), context.doc))) {
        for (const CDrawObj* object : plain->Doc()->GetObjects()) {
            const auto* box = dynamic_cast<const CBox*>(object);
            // The test for zero keeps the first match, as the loop runs on through the remaining
            // objects. Person 1 is where the chart starts, and hidden boxes are passed over
            // because they could not show the style.
            if (box && box->m_pPerson && box->m_pPerson->m_ID != 1 && !box->IsHidden() && chosen == 0)
                chosen = box->m_pPerson->m_ID;
        }
        if (CGenChartDoc* chart = plain->Chart())
            chart->SetModifiedFlag(false);
        context.frame->CloseView(plain);
        SettleStyleRuleShots();
    }
    auto options = StyleRuleChartOptions(context.doc);
    CChartStyleSet style;
    style.SetDefaults(0, true, true);
    // SetDefaults comes first and the mask is emptied after it, so the fill bit added below is the
    // only one left set.
    style.m_nSetMask = 0;
    style.m_person = {-1, QString(), -1, QString(), -1, QString(), -1, -1};
    style.m_partner = style.m_person;
    style.m_nRuleKind = CChartStyleSet::kRulePerson;
    style.m_nRuleId = chosen;
    style.m_strName = QStringLiteral("Veteran");
    // Red sits in the lowest byte: FF, D8 and 70 read as red 255, green 216 and blue 112.
    style.m_crFill = 0x0070D8FF; // amber
    style.m_nFillA = style.m_nFillB = 1;
    style.m_nSetMask |= CChartStyleSet::kMarkFill;
    style.m_personExtras.FixedTexts = {QStringLiteral("Veteran")};
    options->StyleSets().push_back(style);
    auto* view = qobject_cast<CGenChartView*>(ChartDocuments::GenerateChart(std::move(options), context.doc));
    if (!view) {
        SaveShot(nullptr, "chart-style-rule");
        return;
    }
    if (QMdiSubWindow* sub = context.frame->mdiArea()->activeSubWindow())
        sub->showMaximized();
    SettleStyleRuleShots();
    // This chart has boxes of its own, so the person is found again by ID. The zoom is set before
    // centring, so that the box is centred at the scale the picture uses.
    for (CDrawObj* object : view->Doc()->GetObjects()) {
        const auto* box = dynamic_cast<const CBox*>(object);
        if (box && box->m_pPerson && box->m_pPerson->m_ID == chosen) {
            view->SetZoomFactor(1.0f, false, true);
            view->CentreOnObject(object);
            break;
        }
    }
    SettleStyleRuleShots();
    SaveShot(context.frame, "chart-style-rule");
    if (CGenChartDoc* chart = view->Chart())
        chart->SetModifiedFlag(false);
    context.frame->CloseView(view);
    SettleStyleRuleShots();
});

} // namespace

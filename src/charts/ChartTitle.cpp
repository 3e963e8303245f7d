#include "charts/ChartTitle.h"

#include "charts/Box.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "layout/MyDC.h"
#include "layout/TitleBox.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// The option numbers the title reads.
enum : int {
    kTitleValueBorderStyle = 160,
    kTitleValueCornerShape = 161,
    kTitleValueBorderWidth = 162,
    kTitleValueShadowDirection = 163,
    kTitleValueShadowOffset = 164,
    kTitleValueBorderColour = 167,
    kTitleValueShadowColour = 172,
    kTitleValueFillColour = 174,
    kTitleValueCornerFill = 179,
    kTitleValueFrameMargin = 184,
    kTitleValueFrameOn = 189,
    kTitleFontTitle = 135,
    kTitleFontSubtitle = 136,
};

// The rectangle the chart's boxes cover (empty: left > right).
PageRect ChartTitleBoxBounds(const CGenChartDoc& chart)
{
    PageRect bound{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    if (chart.m_nCircular) {
        const int left = chart.m_nChartMarginLeft + chart.m_nCentreX + chart.m_nGroupOffsetX + chart.m_nLayoutA;
        const int top = chart.m_nChartMarginTop + chart.m_nCentreY + chart.m_nGroupOffsetY + chart.m_nLayoutA;
        return PageRect{left, top, left + chart.m_nDrawingWidth, top + chart.m_nDrawingHeight};
    }
    for (const CDrawObj* object : chart.GetObjects()) {
        if (!dynamic_cast<const CBox*>(object) || object->IsHidden())
            continue;
        const PageRect r = object->m_position.Normalized();
        bound = PageRect{std::min(bound.left, r.left), std::min(bound.top, r.top), std::max(bound.right, r.right),
            std::max(bound.bottom, r.bottom)};
    }
    return bound;
}

// Puts the title's top edge at top with its middle at centre (page units).
void MoveChartTitleTo(CTitleBox& title, CMyDC& dc, int centre, int top)
{
    title.RecalcPosition(&dc);
    const PageRect r = title.m_position.Normalized();
    title.m_nPageX += centre - (r.left + r.right) / 2;
    title.m_nPageY += top - r.top;
    title.RecalcPosition(&dc);
}

} // namespace

void CGenChartDoc::ReadTitleSettings()
{
    m_pTitleSettings = &m_TitleSettings;
    if (!m_pChartOptions) {
        m_TitleSettings = TitleSettings();
        return;
    }
    const CChartOptionsDoc& options = *m_pChartOptions;
    TitleSettings& t = m_TitleSettings;
    t.title = options.Text(CChartOptionsDoc::kTextTitle);
    t.subtitle = options.Text(CChartOptionsDoc::kTextSubtitle);
    t.placement = options.m_nTitlePlacement;
    t.titleFont = options.Font(kTitleFontTitle);
    t.subtitleFont = options.Font(kTitleFontSubtitle);
    t.frameOn = options.Value(kTitleValueFrameOn);
    t.borderStyle = options.Value(kTitleValueBorderStyle);
    t.cornerShape = options.Value(kTitleValueCornerShape);
    t.cornerFill = options.Value(kTitleValueCornerFill);
    t.borderWidth = options.Value(kTitleValueBorderWidth);
    t.shadowDirection = options.Value(kTitleValueShadowDirection);
    t.shadowOffset = options.Value(kTitleValueShadowOffset);
    t.borderColour = quint32(options.Value(kTitleValueBorderColour));
    t.shadowColour = quint32(options.Value(kTitleValueShadowColour));
    t.fillColour = quint32(options.Value(kTitleValueFillColour));
    t.frameMargin = options.Value(kTitleValueFrameMargin);
}

CTitleBox* PlaceChartTitle(CGenChartDoc& chart, CMyDC& dc)
{
    CChartOptionsDoc* options = chart.GetOptions();
    if (!options)
        return nullptr;
    chart.ReadTitleSettings();
    const TitleSettings& settings = chart.m_TitleSettings;
    auto* title = dynamic_cast<CTitleBox*>(chart.m_pTitleBox);
    if (!title) {
        if (settings.placement <= 0 || (settings.title.isEmpty() && settings.subtitle.isEmpty()))
            return nullptr;
        title = static_cast<CTitleBox*>(
            chart.AddObject(std::make_unique<CTitleBox>(options, &chart.m_TitleSettings, &chart)));
        chart.m_pTitleBox = title;
    }
    title->m_pSettings = &chart.m_TitleSettings;
    if (title->IsHidden())
        return title;
    const PageRect bound = ChartTitleBoxBounds(chart);
    if (bound.left > bound.right)
        return title;
    title->m_bSizedInChart = 1;
    title->Draw(dc, 1, 0);
    const int gap = std::max(chart.m_nThirdSpacing, 20);
    const int room = title->m_nHeight + gap;
    const bool above = (settings.placement == 1 || settings.placement == 3) && !chart.m_nCircular;
    // The boxes stand where the layout put them, below the title's room
    // when the title goes above them.
    const int shift = above ? room - chart.m_nGroupOffsetY : 0;
    if (shift != 0) {
        chart.m_nGroupOffsetY += shift;
        for (CDrawObj* object : chart.GetObjects()) {
            if (object->m_pGroup && object != title)
                object->RecalcPosition(&dc);
        }
    }
    MoveChartTitleTo(*title, dc, (bound.left + bound.right) / 2, above ? bound.top + shift - room : bound.bottom + gap);
    chart.m_nDrawingHeight += room;
    chart.m_nDrawingWidth = std::max(chart.m_nDrawingWidth, title->m_position.Normalized().Width());
    chart.UpdateDocumentExtent();
    chart.CalcPageGrid();
    return title;
}

/*
 * Copies the title options into the chart's own settings, then makes or reuses one title box and
 * sets it centred above or below the chart's boxes. The steps depend on each other: the title is
 * measured first, its size gives the room and the group offsets, the grouped objects are
 * recalculated with those offsets, and only then are the boxes' bounds taken to place the title.
 * The page extent and grid follow last, since they depend on where everything ended up.
 */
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
    // Inverted limits let the first visible box replace all four edges.
    PageRect bound{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    if (chart.m_nCircular) {
        // Box positions on a circular chart are arc length and radius, not page units, so the
        // rectangle comes from the layout's numbers instead.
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
    // The position must be current before it is measured: a title spanning 100 to 300 with centre
    // 500 has its middle at 200, so it shifts by 300.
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
    // Without options the settings fall back to defaults, so no text from an earlier read lingers.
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
        // This test only stops a new box from being made; an existing one is kept and laid out
        // again.
        if (settings.placement <= 0 || (settings.title.isEmpty() && settings.subtitle.isEmpty()))
            return nullptr;
        title = static_cast<CTitleBox*>(
            chart.AddObject(std::make_unique<CTitleBox>(options, &chart.m_TitleSettings, &chart)));
        chart.m_pTitleBox = title;
    }
    title->m_pSettings = &chart.m_TitleSettings;
    if (title->IsHidden())
        return title;
    // With no visible box there is nothing to align to, so the offsets stay untouched.
    if (const PageRect boxes = ChartTitleBoxBounds(chart); boxes.left > boxes.right)
        return title;
    title->m_bSizedInChart = 1;
    // This pass comes before m_nHeight and m_nWidth are read for the room below.
    title->Draw(dc, 1, 0);
    const int gap = std::max(chart.m_nThirdSpacing, 20);
    const int room = title->m_nHeight + gap;
    // A circular chart gets its title below whatever the placement.
    const bool above = (settings.placement == 1 || settings.placement == 3) && !chart.m_nCircular;
    // The title makes the top or the bottom row: the boxes move down by the
    // top row's height, and across by half of what a wider title sticks out.
    chart.m_nLayoutC = above ? room : 0;
    chart.m_nLayoutD = above ? title->m_nWidth : 0;
    chart.m_nLayoutE = above ? 0 : room;
    chart.m_nLayoutF = above ? 0 : title->m_nWidth;
    if (!chart.m_nCircular) {
        // Offsets are assigned, not added to, so a repeated layout doesn't push the boxes further.
        chart.m_nGroupOffsetY = above ? room : 0;
        // A title 500 wide over a drawing of 300 with a frame margin of 20 gives (500 - 300 - 40)
        // / 2 = 80; a narrower title gives 0.
        chart.m_nGroupOffsetX = std::max(0, title->m_nWidth - chart.m_nDrawingWidth - 2 * chart.m_nLayoutA) / 2;
    }
    for (CDrawObj* object : chart.GetObjects()) {
        if (object->m_pGroup && object != title)
            object->RecalcPosition(&dc);
    }
    const PageRect bound = ChartTitleBoxBounds(chart);
    // With height 40 and gap 20, room is 60: boxes starting at 200 put the title's top at 140,
    // leaving the gap beneath it.
    MoveChartTitleTo(*title, dc, (bound.left + bound.right) / 2, above ? bound.top - room : bound.bottom + gap);
    chart.UpdateDocumentExtent();
    chart.CalcPageGrid();
    return title;
}

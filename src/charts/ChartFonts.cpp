// The chart document's drawing fonts, made from the options' fonts for
// each drawing or measuring pass together with the style sets' fonts.
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"

#include "foundation/FontFitting.h"
#include "layout/MyDC.h"
#include "platform/LogFontEx.h"


#include <algorithm>
#include <cmath>

namespace {

// The drawing context works in page units (100 to the inch) times its
// zoom: fonts are made at that resolution, on screen and printer alike.
constexpr int kChartFontUnitsPerInch = 100;

const std::optional<QFont> kNoChartFont;

} // namespace

int CGenChartDoc::ChartFontOption(int slot)
{
    // Page numbers, continued-on-page and level boxes; the two link fonts.
    static constexpr int kOptions[kChartFontCount] = {141, 142, 143, 78, 79};
    return slot >= 0 && slot < kChartFontCount ? kOptions[slot] : 0;
}

void CGenChartDoc::PrepareFonts(const CMyDC& dc, bool measuring)
{
    const double scale = m_dChartScale * m_dOptionsScale;
    for (CChartStyleSet& set : m_StyleSets)
        set.CreateFonts(dc, measuring, scale);
    for (std::optional<QFont>& font : m_ChartFonts)
        font.reset();
    if (!m_pChartOptions)
        return;
    const int dpi = kChartFontUnitsPerInch;
    const double zoom = measuring || dc.IsPrinting() ? 1.0 : double(dc.m_zoom);
    for (int slot = 0; slot < kChartFontCount; ++slot) {
        const CLogFontEx& description = m_pChartOptions->Font(ChartFontOption(slot));
        const int height = ScaledFontHeight(description.lfHeight, zoom, dpi, scale, false);
        if (height == 0)
            continue;
        m_ChartFonts[size_t(slot)] = FontAtPixelHeight(description, height);
    }
}

const std::optional<QFont>& CGenChartDoc::ChartFont(int slot) const
{
    return slot >= 0 && slot < kChartFontCount ? m_ChartFonts[size_t(slot)] : kNoChartFont;
}

// The drawing fonts of a chart style set: its eight font descriptions and
// four reduced ones made as screen fonts for one drawing or measuring pass,
// and its frame sizes in device units.
#include "charts/ChartStyleSet.h"

#include "foundation/FontFitting.h"
#include "layout/Measurement.h"
#include "layout/MyDC.h"


#include <algorithm>
#include <cmath>

namespace {

// The drawing context works in page units (100 to the inch) times its
// zoom: fonts are made at that resolution, on screen and printer alike.
constexpr int kStyleFontUnitsPerInch = 100;

// The font of a description at the scale: height x dpi x scale / 720
// pixels, truncated; none when that comes to 0.
std::optional<QFont> StyleScreenFont(const CLogFontEx& font, int dpi, double scale)
{
    const int height = int(std::trunc(double(font.lfHeight) * dpi * scale / 720.0));
    if (height == 0)
        return std::nullopt;
    return FontAtPixelHeight(font, height);
}

// Two thirds of a height, rounded half away from zero.
int StyleTwoThirds(int height)
{
    const long long twice = 2LL * height;
    return int(twice >= 0 ? (twice + 1) / 3 : -((-twice + 1) / 3));
}

const std::optional<QFont> kNoStyleFont;

} // namespace

void CChartStyleSet::CreateFonts(const CMyDC& dc, bool fixedSize, double scale)
{
    FreeFonts();
    const double zoom = fixedSize || dc.IsPrinting() ? 1.0 : double(dc.m_zoom);
    m_nScaledFrameWidth = int(m_nFrameWidth * scale + 0.5);
    m_nScaledMarkerWidth = int(m_nMarkerWidth * scale + 0.5);
    m_nScaledShadowDepth = int(m_nShadowDepth * scale + 0.5);
    m_nScaledMarginA = MeasureToDeviceUnits(m_nMarginA, scale);
    m_nScaledMarginB = MeasureToDeviceUnits(m_nMarginB, scale);
    const int dpi = kStyleFontUnitsPerInch;
    // The name and second fonts first: without them no other is made.
    static constexpr int kOrder[kFontCount] = {0, 1, 3, 2, 4, 6, 5, 7};
    bool stopped = false;
    for (const int slot : kOrder) {
        m_screenFonts[size_t(slot)] = StyleScreenFont(m_fonts[size_t(slot)], dpi, zoom * scale);
        if ((slot == 0 || slot == 1) && !m_screenFonts[size_t(slot)]) {
            stopped = true;
            break;
        }
    }
    static constexpr int kReducedSlots[4] = {0, 1, 2, 5};
    for (int i = 0; i < 4; ++i) {
        m_reducedDescriptions[size_t(i)] = m_fonts[size_t(kReducedSlots[i])];
        m_reducedDescriptions[size_t(i)].lfHeight = StyleTwoThirds(m_fonts[size_t(kReducedSlots[i])].lfHeight);
        if (!stopped)
            m_reducedFonts[size_t(i)] = StyleScreenFont(m_reducedDescriptions[size_t(i)], dpi, zoom * scale);
    }
    m_bFontsMade = true;
}

void CChartStyleSet::FreeFonts()
{
    for (std::optional<QFont>& font : m_screenFonts)
        font.reset();
    for (std::optional<QFont>& font : m_reducedFonts)
        font.reset();
    m_bFontsMade = false;
}

const std::optional<QFont>& CChartStyleSet::ScreenFont(int slot) const
{
    return slot >= 0 && slot < kFontCount ? m_screenFonts[size_t(slot)] : kNoStyleFont;
}

const std::optional<QFont>& CChartStyleSet::ReducedFont(int index) const
{
    return index >= 0 && index < 4 ? m_reducedFonts[size_t(index)] : kNoStyleFont;
}

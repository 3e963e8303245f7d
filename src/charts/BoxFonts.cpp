#include "charts/BoxFonts.h"

#include "foundation/FontFitting.h"
#include "platform/LogFontEx.h"

#include <algorithm>
#include <cmath>

namespace {

// Texts are measured eight times larger than a page unit, so that whole
// pixels of the measuring font do not round page units away.
constexpr double kBoxMeasureFactor = 8.0;

QFont BoxFontAtPixels(const CLogFontEx& font, double pixels)
{
    QFont out = FontAtPixelHeight(font, int(pixels + 0.5));
    out.setHintingPreference(QFont::PreferNoHinting);
    return out;
}

} // namespace

double BoxFontPageHeight(const CLogFontEx& font, double scale)
{
    return std::max(1.0, std::abs(font.lfHeight) / 10.0 * 100.0 / 72.0 * scale);
}

QFont BoxDeviceFont(const CLogFontEx& font, double scale)
{
    return BoxFontAtPixels(font, BoxFontPageHeight(font, scale));
}

CBoxTextMeasure::CBoxTextMeasure(const CLogFontEx& font, double scale)
    : m_font(BoxFontAtPixels(font, BoxFontPageHeight(font, scale) * kBoxMeasureFactor)), m_metrics(m_font)
{
}

int CBoxTextMeasure::Width(const QString& text) const
{
    return int(std::ceil(m_metrics.horizontalAdvance(text) / kBoxMeasureFactor));
}

int CBoxTextMeasure::Height() const
{
    return int(std::ceil(m_metrics.height() / kBoxMeasureFactor));
}

int CBoxTextMeasure::Ascent() const
{
    return int(std::ceil(m_metrics.ascent() / kBoxMeasureFactor));
}

QString CBoxTextMeasure::Fit(QString& text, int width, int extra) const
{
    QString rest;
    FitTextToWidth(rest, m_metrics, text, width * kBoxMeasureFactor, true, extra * kBoxMeasureFactor);
    return rest;
}

#include "charts/BoxFonts.h"

#include "foundation/FontFitting.h"
#include "platform/LogFontEx.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <unordered_map>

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

// Past this many texts a font's widths start afresh, and past this many
// fonts a measure keeps its font to itself: a long session keeps no more
// than a few charts' worth.
constexpr qsizetype kBoxMeasureTextLimit = 50000;
constexpr size_t kBoxMeasureFontLimit = 256;

struct BoxMeasureKeyHash {
    size_t operator()(const QString& key) const { return qHash(key); }
};

} // namespace

struct BoxMeasureFont {
    explicit BoxMeasureFont(const QFont& measuring) : font(measuring), metrics(font) {}
    QFont font;
    QFontMetricsF metrics;
    QHash<QString, double> advances;
};

double BoxFontPageHeight(const CLogFontEx& font, double scale)
{
    return std::max(1.0, std::abs(font.lfHeight) / 10.0 * 100.0 / 72.0 * scale);
}

QFont BoxDeviceFont(const CLogFontEx& font, double scale)
{
    return BoxFontAtPixels(font, BoxFontPageHeight(font, scale));
}

CBoxTextMeasure::CBoxTextMeasure(const CLogFontEx& font, double scale)
{
    // The font is made of these and nothing else (FontAtPixelHeight).
    const double pixels = BoxFontPageHeight(font, scale) * kBoxMeasureFactor;
    const QString key = font.lfFaceName + QLatin1Char('/') + QString::number(int(pixels + 0.5)) + QLatin1Char('/')
        + QString::number(font.lfWeight) + QLatin1Char(font.lfItalic ? 'i' : '-')
        + QLatin1Char(font.lfUnderline ? 'u' : '-') + QLatin1Char(font.lfStrikeOut ? 's' : '-');
    thread_local std::unordered_map<QString, std::unique_ptr<BoxMeasureFont>, BoxMeasureKeyHash> fonts;
    auto found = fonts.find(key);
    if (found != fonts.end()) {
        m_pFont = found->second.get();
        return;
    }
    auto made = std::make_unique<BoxMeasureFont>(BoxFontAtPixels(font, pixels));
    m_pFont = made.get();
    if (fonts.size() < kBoxMeasureFontLimit)
        fonts.emplace(key, std::move(made));
    else
        m_pOwnFont = std::move(made);
}

CBoxTextMeasure::~CBoxTextMeasure() = default;

double CBoxTextMeasure::Advance(const QString& text) const
{
    QHash<QString, double>& advances = m_pFont->advances;
    auto found = advances.constFind(text);
    if (found != advances.constEnd())
        return found.value();
    if (advances.size() >= kBoxMeasureTextLimit)
        advances.clear();
    const double advance = m_pFont->metrics.horizontalAdvance(text);
    advances.insert(text, advance);
    return advance;
}

int CBoxTextMeasure::Width(const QString& text) const
{
    return int(std::ceil(Advance(text) / kBoxMeasureFactor));
}

int CBoxTextMeasure::Height() const
{
    return int(std::ceil(m_pFont->metrics.height() / kBoxMeasureFactor));
}

int CBoxTextMeasure::Ascent() const
{
    return int(std::ceil(m_pFont->metrics.ascent() / kBoxMeasureFactor));
}

QString CBoxTextMeasure::Fit(QString& text, int width, int extra) const
{
    // The parts tried are measured through the kept widths: the same box
    // laid out again at another width measures the same parts.
    QString rest;
    FitTextToWidth(
        rest, [this](const QString& part) { return Advance(part); }, text, width * kBoxMeasureFactor, true,
        extra * kBoxMeasureFactor);
    return rest;
}

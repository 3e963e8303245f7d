#include "charts/BoxFonts.h"

#include "foundation/FontFitting.h"
#include "platform/LogFontEx.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <shared_mutex>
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

// A measuring font's description, found by its fields: a box measures in
// a few fonts many times over, and makes no key text to find one.
struct BoxMeasureKey {
    QString face;
    int pixels = 0;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const BoxMeasureKey&) const = default;
};

struct BoxMeasureKeyHash {
    size_t operator()(const BoxMeasureKey& key) const
    {
        return qHashMulti(0, key.face, key.pixels, key.weight, key.italic, key.underline, key.strikeOut);
    }
};

// The widths of the texts measured in one font, kept for every thread: the
// boxes of a chart are laid out on several threads and drawn on another, and
// a text is shaped once whichever of them asks first. A font's widths are
// the same on every thread (the fonts are made of the same description).
struct BoxKeptAdvances {
    std::shared_mutex lock;
    QHash<QString, double> advances;
};

// The kept widths of every font description, by the description's key.
struct BoxKeptFonts {
    std::mutex lock;
    std::unordered_map<BoxMeasureKey, std::unique_ptr<BoxKeptAdvances>, BoxMeasureKeyHash> fonts;
};

BoxKeptFonts& KeptBoxFonts()
{
    static BoxKeptFonts kept;
    return kept;
}

// The kept widths of a font description; null past the limit of kept fonts.
BoxKeptAdvances* BoxKeptAdvancesOf(const BoxMeasureKey& key)
{
    BoxKeptFonts& kept = KeptBoxFonts();
    const std::lock_guard<std::mutex> guard(kept.lock);
    auto found = kept.fonts.find(key);
    if (found != kept.fonts.end())
        return found->second.get();
    if (kept.fonts.size() >= kBoxMeasureFontLimit)
        return nullptr;
    return kept.fonts.emplace(key, std::make_unique<BoxKeptAdvances>()).first->second.get();
}

} // namespace

struct BoxMeasureFont {
    BoxMeasureFont(const QFont& measuring, BoxKeptAdvances* shared)
        : font(measuring), metrics(font), kept(shared ? shared : &own)
    {
    }
    QFont font;
    QFontMetricsF metrics;
    BoxKeptAdvances own; // when the font's widths are not kept for all
    BoxKeptAdvances* kept;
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
    const BoxMeasureKey key{
        font.lfFaceName, int(pixels + 0.5), font.lfWeight, font.lfItalic, font.lfUnderline, font.lfStrikeOut};
    thread_local std::unordered_map<BoxMeasureKey, std::unique_ptr<BoxMeasureFont>, BoxMeasureKeyHash> fonts;
    auto found = fonts.find(key);
    if (found != fonts.end()) {
        m_pFont = found->second.get();
        return;
    }
    auto made = std::make_unique<BoxMeasureFont>(BoxFontAtPixels(font, pixels), BoxKeptAdvancesOf(key));
    m_pFont = made.get();
    if (fonts.size() < kBoxMeasureFontLimit)
        fonts.emplace(key, std::move(made));
    else
        m_pOwnFont = std::move(made);
}

CBoxTextMeasure::~CBoxTextMeasure() = default;

double CBoxTextMeasure::Advance(const QString& text) const
{
    BoxKeptAdvances& kept = *m_pFont->kept;
    {
        const std::shared_lock<std::shared_mutex> reading(kept.lock);
        const auto found = kept.advances.constFind(text);
        if (found != kept.advances.constEnd())
            return found.value();
    }
    const double advance = m_pFont->metrics.horizontalAdvance(text);
    const std::unique_lock<std::shared_mutex> writing(kept.lock);
    if (kept.advances.size() >= kBoxMeasureTextLimit)
        kept.advances.clear();
    kept.advances.insert(text, advance);
    return advance;
}

void CBoxTextMeasure::ForgetKeptWidths()
{
    BoxKeptFonts& kept = KeptBoxFonts();
    const std::lock_guard<std::mutex> guard(kept.lock);
    for (auto& [key, font] : kept.fonts) {
        const std::unique_lock<std::shared_mutex> writing(font->lock);
        font->advances.clear();
    }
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

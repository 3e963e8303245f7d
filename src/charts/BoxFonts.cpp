#include "charts/BoxFonts.h"

#include "foundation/FontFitting.h"
#include "platform/LogFontEx.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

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
    std::unordered_map<QString, std::unique_ptr<BoxKeptAdvances>, BoxMeasureKeyHash> fonts;
};

BoxKeptFonts& KeptBoxFonts()
{
    static BoxKeptFonts kept;
    return kept;
}

// The kept widths of a font description; null past the limit of kept fonts.
BoxKeptAdvances* BoxKeptAdvancesOf(const QString& key)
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
    const int wholePixels = int(pixels + 0.5);
    // A box measures in a few fonts many times over: the thread's last
    // fonts are found by their description without making its key.
    struct Recent {
        QString face;
        int pixels;
        int weight;
        bool italic, underline, strikeOut;
        BoxMeasureFont* font;
    };
    constexpr size_t kRecentFonts = 16;
    thread_local std::vector<Recent> recent;
    thread_local size_t nextRecent = 0;
    for (const Recent& seen : recent) {
        if (seen.pixels == wholePixels && seen.weight == font.lfWeight && seen.italic == font.lfItalic
            && seen.underline == font.lfUnderline && seen.strikeOut == font.lfStrikeOut && seen.face == font.lfFaceName) {
            m_pFont = seen.font;
            return;
        }
    }
    const QString key = font.lfFaceName + QLatin1Char('/') + QString::number(wholePixels) + QLatin1Char('/')
        + QString::number(font.lfWeight) + QLatin1Char(font.lfItalic ? 'i' : '-')
        + QLatin1Char(font.lfUnderline ? 'u' : '-') + QLatin1Char(font.lfStrikeOut ? 's' : '-');
    // The thread's fonts stay as long as the thread: the recent ones point
    // into them.
    thread_local std::unordered_map<QString, std::unique_ptr<BoxMeasureFont>, BoxMeasureKeyHash> fonts;
    const auto remember = [&](BoxMeasureFont* made) {
        Recent entry{font.lfFaceName, wholePixels, font.lfWeight, font.lfItalic, font.lfUnderline, font.lfStrikeOut,
            made};
        if (recent.size() < kRecentFonts) {
            recent.push_back(std::move(entry));
        } else {
            recent[nextRecent] = std::move(entry);
            nextRecent = (nextRecent + 1) % kRecentFonts;
        }
    };
    auto found = fonts.find(key);
    if (found != fonts.end()) {
        m_pFont = found->second.get();
        remember(m_pFont);
        return;
    }
    auto made = std::make_unique<BoxMeasureFont>(BoxFontAtPixels(font, pixels), BoxKeptAdvancesOf(key));
    m_pFont = made.get();
    if (fonts.size() < kBoxMeasureFontLimit) {
        fonts.emplace(key, std::move(made));
        remember(m_pFont);
    } else {
        m_pOwnFont = std::move(made);
    }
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

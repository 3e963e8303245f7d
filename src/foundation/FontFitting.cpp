/*
 * Describes a font as RTF control words, turns it into a QFont for a device, and breaks text to a
 * width. CreateScaledFont relies on two calls with the same CLogFontEx: one with measure stores
 * the sample width and scale there, and later ones without it shrink their font against those
 * values. FitTextToWidth takes one line off per call, so a caller can pass the returned rest in
 * again as the next text. The output resolution is state shared by the whole program and enters
 * the RTF line spacing.
 */
#include "foundation/FontFitting.h"

#include <algorithm>

#include "platform/LogFontEx.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QVarLengthArray>

#include <cmath>
#include <cstdlib>

namespace {

int g_outputResolution = 100;

// nextBreakEnd looks for punctuation only at a character found here, so whatever stands in
// kPunctuation must stand in this set too.
constexpr QStringView kBreakChars = u" \t\n\r.;,!?-";
constexpr QStringView kPunctuation = u".;,!?-";
constexpr QStringView kVowels = u"aeiouyAEIOUY";
// Two-character entries laid end to end, capital first. isOnset steps through them by two and
// compares exactly, so a pair must be capitalised before the test.
constexpr QStringView kOnsets = u"BlBrChClDrDwFlFrGlGnGrKlKnKrPlPrPfPhScShSkSlSmSnStSwTrTwThWhWr";


void TrimRightSpaces(QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    text.truncate(n);
}

// The end (exclusive) of the first break at or after from: after the break
// character, and after the next one too when both are punctuation (".,"
// stays together). -1 when there is none.
qsizetype nextBreakEnd(const QString& text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (!kBreakChars.contains(text.at(i)))
            continue;
        if (kPunctuation.contains(text.at(i)) && i + 1 < text.size() && kPunctuation.contains(text.at(i + 1)))
            return i + 2;
        return i + 1;
    }
    return -1;
}

bool isVowel(QChar c)
{
    return kVowels.contains(c);
}

bool isOnset(QStringView pair)
{
    for (qsizetype i = 0; i + 1 < kOnsets.size(); i += 2) {
        if (kOnsets.mid(i, 2) == pair)
            return true;
    }
    return false;
}

// Splits a word into a head and a remainder at a syllable boundary; false
// when the word gives no split with at least three characters left.
bool splitSyllable(const QString& word, QString& head, QString& remainder)
{
    // "window" gives head "wi" and remainder "ndow"; the cluster "nd" then sends its first
    // consonant to the head, for "win" and "dow".
    qsizetype vowel = 0;
    while (vowel < word.size() && !isVowel(word.at(vowel)))
        ++vowel;
    if (vowel == 0 || vowel >= word.size() || word.size() - vowel - 1 < 3)
        return false;
    head = word.left(vowel + 1);
    remainder = word.mid(vowel + 1);

    bool movedVowels = false;
    while (!remainder.isEmpty() && isVowel(remainder.front())) {
        head += remainder.front();
        remainder.remove(0, 1);
        movedVowels = true;
    }

    if (remainder.size() < 3)
        return false;
    qsizetype next = 1;
    while (next < remainder.size() && !isVowel(remainder.at(next)))
        ++next;
    if (next >= remainder.size() - 1)
        return false;

    // next consonants stand before the vowel.
    if (next == 1) {
        // A lone consonant closes the head after a single vowel ("Can-ada") but opens the
        // remainder after a run of vowels ("rea-son").
        if (!movedVowels) {
            head += remainder.front();
            remainder.remove(0, 1);
        }
    } else {
        const QString cluster = remainder.left(next).toLower();
        int take = 1;
        // These pairs stand for one sound and go to the head together: "Catherine" splits as
        // "Cath-erine".
        if (cluster.startsWith(u"ck") || (cluster.at(1) == u'h' && QStringView(u"cstp").contains(cluster.at(0))))
            take = 2;
        head += remainder.left(take);
        remainder.remove(0, take);
        // A consonant pair that cannot begin a syllable is split once more.
        if (next - take >= 2) {
            // "Hampstead" is at "Ham" and "pstead" here; "Ps" is no onset, so the p moves over and
            // leaves "stead".
            QString pair = remainder.left(2).toLower();
            pair[0] = pair.at(0).toUpper();
            if (!isOnset(pair)) {
                head += remainder.front();
                remainder.remove(0, 1);
            }
        }
    }
    return remainder.size() >= 3;
}

} // namespace

int GetOutputResolution()
{
    return g_outputResolution;
}

void SetOutputResolution(int dotsPerInch)
{
    // BuildRtfFontFormat divides by this value, so zero and negative input fall back to 100.
    g_outputResolution = dotsPerInch > 0 ? dotsPerInch : 100;
}

QString& BuildRtfFontFormat(QString& out, const CLogFontEx& font, unsigned options)
{
    const int h = std::abs(font.lfHeight);
    out.clear();
    if (font.colour != 0) {
        out += QStringLiteral("{\\colortbl;\\red%1\\green%2\\blue%3;}")
                   .arg(font.colour & 0xFF).arg((font.colour >> 8) & 0xFF).arg((font.colour >> 16) & 0xFF);
    }
    out += QStringLiteral("\\plain\\fs%1\\fi0\\li0\\ri0\\sb0\\sa0\\fcharset%2").arg(h / 5).arg(0);
    if (font.colour != 0)
        out += QStringLiteral("\\cf1");
    if (font.lfWeight > 699)
        out += QStringLiteral("\\b");
    if (font.lfItalic)
        out += QStringLiteral("\\i");
    if (font.lfUnderline)
        out += QStringLiteral("\\ul");
    if (font.lfStrikeOut)
        out += QStringLiteral("\\strike");

    const unsigned mode = options & kRtfSpacingMask;
    // Heights are tenths of a point, so 2h is the height in twips. For h = 120 single spacing is
    // 240 twips; at 100 dots per inch that is 16.67 dots, rounded to 17, which comes back as 245
    // twips.
    const double spacing = mode == 0 ? 2.0 * h : mode == kRtfSpacingDouble ? 4.0 * h : std::round(h * 20.0 / 9.0);
    const int resolution = GetOutputResolution();
    const double dots = std::round(spacing * resolution / 1440.0);
    int twips = int(std::lround(dots * 1440.0 / resolution));
    if (options & kRtfSpacingTighter)
        twips -= 10;
    out += QStringLiteral("\\sl%1\\slmult0 ").arg(twips);
    return out;
}

QFont FontAtPixelHeight(const CLogFontEx& font, int pixelHeight)
{
    QFont qfont(font.lfFaceName);
    qfont.setPixelSize(std::max(1, std::abs(pixelHeight)));
    // The described weights are Qt's own scale (400 normal, 700 bold).
    qfont.setWeight(QFont::Weight(std::clamp(font.lfWeight > 0 ? int(font.lfWeight) : 400, 100, 900)));
    qfont.setItalic(font.lfItalic);
    qfont.setUnderline(font.lfUnderline);
    qfont.setStrikeOut(font.lfStrikeOut);
    return qfont;
}

std::optional<QFont> CreateScaledFont(QPaintDevice* device, bool measure, CLogFontEx& font, double scale)
{
    if (!device)
        return std::nullopt;
    // A height of 120 at 96 dpi and scale 1 gives 16 pixels. The sign is kept, so the shrinking
    // loop below must step towards zero from either side.
    int height = int(std::trunc(double(font.lfHeight) * device->logicalDpiY() * scale / 720.0));
    if (height == 0)
        return std::nullopt;
    QFont qfont = FontAtPixelHeight(font, height);

    if (measure) {
        const QFontMetricsF metrics(qfont, device);
        font.sampleWidth = int(metrics.horizontalAdvance(kFontSampleText));
        if (scale == 1.0)
            font.sampleHeight = int(std::lround(metrics.height()));
        font.referenceScale = scale;
        return qfont;
    }

    if (font.sampleWidth > 0 && font.referenceScale > 0.0) {
        // With a stored width of 401 at scale 1, scale 0.5 allows 200. The height then drops one
        // pixel at a time until the sample fits.
        const double target = std::trunc(scale / font.referenceScale * font.sampleWidth);
        while (QFontMetricsF(qfont, device).horizontalAdvance(kFontSampleText) > target) {
            height += height > 0 ? -1 : 1;
            if (height == 0)
                return std::nullopt;
            qfont = FontAtPixelHeight(font, height);
        }
    }
    return qfont;
}

QString& FitTextToWidth(QString& out, const QFontMetricsF& metrics, QString& text, double width,
                        bool hyphenate, double extraWidth)
{
    return FitTextToWidth(
        out, [&metrics](const QString& part) { return metrics.horizontalAdvance(part); }, text, width, hyphenate,
        extraWidth);
}

QString& FitTextToWidth(QString& out, const std::function<double(const QString&)>& advance, QString& text,
                        double width, bool hyphenate, double extraWidth)
{
    // text is still read after this line, so out and text must be different strings.
    out.clear();
    if (advance(text) + extraWidth <= width)
        return out;

    // The longest part up to a break that fits. A longer part is never
    // narrower, so a binary search over the break points finds it with a
    // few measurements where trying each break in turn measured every
    // prefix of a long text.
    QVarLengthArray<qsizetype, 32> ends;
    for (qsizetype end = nextBreakEnd(text, 0); end > 0; end = nextBreakEnd(text, end))
        ends.append(end);
    const auto fitsUpTo = [&](qsizetype end) {
        const double w = advance(text.left(end));
        bool fits = w <= width;
        // The extra width matters only for a part that reaches the end of the text; earlier parts
        // may use the full width.
        if (fits && end >= text.size() && extraWidth > 0)
            fits = w + extraWidth <= width;
        return fits;
    };
    qsizetype low = 0, high = ends.size();  // ends[0, low) fit, ends[high, size) do not
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (fitsUpTo(ends[middle]))
            low = middle + 1;
        else
            high = middle;
    }
    const qsizetype best = low > 0 ? ends[low - 1] : -1;
    if (best > 0) {
        out = text.mid(best);
        text.truncate(best);
        TrimRightSpaces(text);
        return out;
    }

    // Not even the first word fits.
    const qsizetype firstBreak = nextBreakEnd(text, 0);
    QString piece = firstBreak < 0 ? text : text.left(firstBreak);
    const QString after = firstBreak < 0 ? QString() : text.mid(firstBreak);
    const bool blankTrimmed = piece.endsWith(u' ');
    TrimRightSpaces(piece);
    // The blank trimmed off the word goes back before what follows, so a split word stays apart
    // from the next: "window seat" leaves "win-" and "dow seat".
    const QString rest = blankTrimmed ? QStringLiteral(" ") + after : after;

    QString head, remainder;
    if (hyphenate && piece.size() > 4 && splitSyllable(piece, head, remainder)) {
        text = head + u'-';
        out = remainder + rest;
        return out;
    }
    if (firstBreak < 0)
        return out;  // nothing to break at: the text stays whole
    // The first word is cut off though it is too wide, so that repeated calls still move on
    // through the text.
    out = after;
    text = piece;
    return out;
}

double MeasureFirstWord(const QFontMetricsF& metrics, QString& text)
{
    // The hyphen is no break here, unlike in FitTextToWidth: "Anne-Marie, born" is cut to
    // "Anne-Marie,". A leading blank leaves an empty text.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (QStringView(u" \t\r\n.;,!?").contains(text.at(i))) {
            text.truncate(i + 1);
            break;
        }
    }
    TrimRightSpaces(text);
    return metrics.horizontalAdvance(text);
}

/*
 * Checks the font helpers at three levels: the RTF prefix built from a CLogFontEx, the choice of a
 * pixel size on a device, and the breaking of text to a width. The device tests share a PDF writer
 * at 600 dpi, so no printer is needed, and derive their limits from the metrics of the font
 * actually found rather than from fixed widths. CreateScaledFont and the text functions also
 * change their arguments, which is why fonts are copied and strings reset between checks. The
 * output resolution used for RTF spacing is global and is put back after use.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "foundation/FontFitting.h"
#include "platform/LogFontEx.h"
#include "foundation/QStringPrinter.h"

namespace {

TEST(BuildRtfFontFormat, SizesSpacingAndStyles)
{
    // Heights are in tenths of a point: 120 gives 12 points and so \fs24. The sign makes no
    // difference, as the styled font with -120 shows.
    CLogFontEx plain;
    plain.lfHeight = 120;
    CLogFontEx styled;
    styled.lfHeight = -120;
    styled.lfWeight = 700;
    styled.lfItalic = true;
    styled.lfUnderline = true;
    styled.lfStrikeOut = true;
    styled.colour = 0x00C08040;  // red 0x40, green 0x80, blue 0xC0
    // 8.5 points give the odd half-point size \fs17, and a weight of 699 stays just below the 700
    // from which \b is written.
    CLogFontEx small;
    small.lfHeight = -85;
    small.lfWeight = 699;

    const QString base = QStringLiteral("\\plain\\fs24\\fi0\\li0\\ri0\\sb0\\sa0\\fcharset0");
    struct Case { const CLogFontEx* font; unsigned options; QString expected; };
    // Spacing is rounded to whole dots and turned back into twips. Double spacing is 480 twips, 33
    // dots at 100 dpi, hence 475; the small font has 170 twips, 12 dots, hence 173.
    const Case cases[] = {
        // 12 points: 24 half-points; 240 twips are 17 dots at 100 dpi, written as 245.
        {&plain, 0, base + QStringLiteral("\\sl245\\slmult0 ")},
        {&plain, kRtfSpacingDouble, base + QStringLiteral("\\sl475\\slmult0 ")},
        {&plain, 1, base + QStringLiteral("\\sl274\\slmult0 ")},
        {&plain, 3, base + QStringLiteral("\\sl274\\slmult0 ")},
        {&plain, 1 | kRtfSpacingTighter, base + QStringLiteral("\\sl264\\slmult0 ")},
        {&styled, 0, QStringLiteral("{\\colortbl;\\red64\\green128\\blue192;}") + base
                         + QStringLiteral("\\cf1\\b\\i\\ul\\strike\\sl245\\slmult0 ")},
        {&small, 0, QStringLiteral("\\plain\\fs17\\fi0\\li0\\ri0\\sb0\\sa0\\fcharset0\\sl173\\slmult0 ")},
    };
    for (const Case& c : cases) {
        QString out;
        EXPECT_EQ(BuildRtfFontFormat(out, *c.font, c.options), c.expected) << c.options;
    }

    // At 1440 dpi one dot is one twip, so the rounding drops out and 240 stays 240.
    SetOutputResolution(1440);
    QString out;
    EXPECT_EQ(BuildRtfFontFormat(out, plain), base + QStringLiteral("\\sl240\\slmult0 "));
    // The table above counts on 100 dpi, so the global value must not leak into other tests.
    SetOutputResolution(100);
}

// Text is measured on a 600 dpi PDF device, as layout does without a printer.
class FontOnPdf : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so the tests may use m_pdf
        // without checking it.
        ASSERT_TRUE(m_dir.isValid());
        m_pdf = std::make_unique<QPdfWriter>(m_dir.filePath(QStringLiteral("measure.pdf")));
        m_pdf->setResolution(600);
        m_font.lfHeight = -120;
    }

    // Declared before the writer and so destroyed after it: the PDF file is closed before its
    // directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<QPdfWriter> m_pdf;
    // Starts with a height alone; the measuring call below fills in its sample size and reference
    // scale.
    CLogFontEx m_font;
};

TEST_F(FontOnPdf, MeasuringStoresTheSampleAndScalingKeepsItsProportion)
{
    ASSERT_EQ(m_pdf->logicalDpiY(), 600);
    // With true the call measures the sample text and stores the result in m_font. It has to come
    // first, since the later calls fit against those values.
    const std::optional<QFont> reference = CreateScaledFont(m_pdf.get(), true, m_font, 1.0);
    ASSERT_TRUE(reference.has_value());
    EXPECT_EQ(reference->pixelSize(), 100);  // 12 points at 600 dpi
    EXPECT_GT(m_font.sampleWidth, 0);
    EXPECT_GT(m_font.sampleHeight, 0);
    EXPECT_DOUBLE_EQ(m_font.referenceScale, 1.0);

    // At twice the scale both the size and the sample width may fall short of double but must not
    // exceed it, so that scaled text never outgrows its layout.
    const std::optional<QFont> doubled = CreateScaledFont(m_pdf.get(), false, m_font, 2.0);
    ASSERT_TRUE(doubled.has_value());
    EXPECT_LE(doubled->pixelSize(), 200);
    EXPECT_LE(QFontMetricsF(*doubled, m_pdf.get()).horizontalAdvance(kFontSampleText), 2.0 * m_font.sampleWidth);

    // A reference narrower than the font gives makes the font shrink until it fits.
    CLogFontEx narrow = m_font;
    // Half the width calls for roughly half of the 100 pixels; the check for less than 60 leaves
    // room for uneven glyph widths.
    narrow.sampleWidth = m_font.sampleWidth / 2;
    const std::optional<QFont> shrunk = CreateScaledFont(m_pdf.get(), false, narrow, 1.0);
    ASSERT_TRUE(shrunk.has_value());
    EXPECT_LT(shrunk->pixelSize(), 60);
    EXPECT_LE(QFontMetricsF(*shrunk, m_pdf.get()).horizontalAdvance(kFontSampleText), narrow.sampleWidth);
    // One pixel more must already be too wide, which shows that the size found is the largest that
    // fits and not merely a small one.
    QFont oneLarger = *shrunk;
    oneLarger.setPixelSize(shrunk->pixelSize() + 1);
    EXPECT_GT(QFontMetricsF(oneLarger, m_pdf.get()).horizontalAdvance(kFontSampleText), narrow.sampleWidth);

    // A tenth of a point at half scale is about 0.4 pixels at 600 dpi, so there is no usable font
    // and the result is empty.
    CLogFontEx tiny;
    tiny.lfHeight = 1;
    EXPECT_FALSE(CreateScaledFont(m_pdf.get(), false, tiny, 0.5).has_value());
}

TEST_F(FontOnPdf, FitTextToWidthBreaksAtWordsOrSyllables)
{
    const std::optional<QFont> font = CreateScaledFont(m_pdf.get(), false, m_font, 1.0);
    ASSERT_TRUE(font.has_value());
    const QFontMetricsF metrics(*font, m_pdf.get());
    // Limits are taken from the same metrics the function uses, so the cases hold whichever font
    // is substituted.
    auto w = [&](const char* s) { return metrics.horizontalAdvance(QString::fromUtf8(s)); };

    // Fits whole, also with the extra width.
    QString text = QStringLiteral("Hello world");
    QString out;
    // On return text holds the piece that fits and the result is the remainder, empty here. The 10
    // spare units cover the extra 5.
    EXPECT_TRUE(FitTextToWidth(out, metrics, text, w("Hello world") + 10, false, 5).isEmpty());
    EXPECT_EQ(text, QStringLiteral("Hello world"));

    // Only the first word fits: split after its blank.
    text = QStringLiteral("Hello world");
    // The limit reaches into the second word. The blank at the break belongs to neither piece.
    EXPECT_EQ(FitTextToWidth(out, metrics, text, w("Hello wor"), false), QStringLiteral("world"));
    EXPECT_EQ(text, QStringLiteral("Hello"));

    // The extra width counts for the piece that ends the text only.
    text = QStringLiteral("Hello world");
    // The whole text would need 50 units more and has only 1, so it is split; the first word is
    // not charged with the extra.
    EXPECT_EQ(FitTextToWidth(out, metrics, text, w("Hello world") + 1, false, 50), QStringLiteral("world"));
    EXPECT_EQ(text, QStringLiteral("Hello"));

    // Punctuation pairs stay together.
    text = QStringLiteral("Paris., France");
    // The limit ends inside the last word, so the cut goes back to the blank and leaves both marks
    // with the first word.
    EXPECT_EQ(FitTextToWidth(out, metrics, text, w("Paris., Fr"), false), QStringLiteral("France"));
    EXPECT_EQ(text, QStringLiteral("Paris.,"));

    struct Case { const char* input; bool hyphenate; const char* kept; const char* rest; };
    const Case cases[] = {
        {"packing list", true, "pack-", "ing list"},   // "ck" stays in the first syllable
        {"brothers", true, "broth-", "ers"},           // so does "th"
        {"children", true, "chil-", "dren"},           // "dr" begins a syllable
        {"winter", true, "win-", "ter"},
        {"instance", true, "instance", ""},            // a leading vowel: no split, no break
        {"abcd efgh", true, "abcd", "efgh"},           // too short to hyphenate
        {"packing list", false, "packing", "list"},
    };
    for (const Case& c : cases) {
        text = QString::fromUtf8(c.input);
        // A width of 1 is too narrow for any of these words, so each call must still return its
        // first possible piece instead of an empty one. The hyphen is added to the kept piece and
        // is not part of the input.
        EXPECT_EQ(FitTextToWidth(out, metrics, text, 1.0, c.hyphenate), QString::fromUtf8(c.rest)) << c.input;
        EXPECT_EQ(text, QString::fromUtf8(c.kept)) << c.input;
    }
}

TEST_F(FontOnPdf, MeasureFirstWordCutsAfterTheFirstBreak)
{
    const std::optional<QFont> font = CreateScaledFont(m_pdf.get(), false, m_font, 1.0);
    ASSERT_TRUE(font.has_value());
    const QFontMetricsF metrics(*font, m_pdf.get());
    QString text = QStringLiteral("Hello, world");
    // The call shortens text to the word it measured; the comparison uses a fresh literal and does
    // not depend on that change.
    EXPECT_DOUBLE_EQ(MeasureFirstWord(metrics, text), metrics.horizontalAdvance(QStringLiteral("Hello,")));
    EXPECT_EQ(text, QStringLiteral("Hello,"));
    text = QStringLiteral("Hello world");
    MeasureFirstWord(metrics, text);
    EXPECT_EQ(text, QStringLiteral("Hello"));
}

} // namespace

namespace {

// A described font keeps its weight on the scale it is described in:
// normal stays normal and bold stays bold (not a tenth of either).
TEST(FontAtPixelHeight, KeepsFaceWeightAndStylesAtTheHeight)
{
    struct Case {
        int weight;
        QFont::Weight expected;
    };
    // A weight of 0 means unspecified and gives normal. Values outside Qt's range are brought to
    // its ends: 50 becomes Thin and 1000 becomes Black.
    for (const Case& c : {Case{0, QFont::Normal}, Case{400, QFont::Normal}, Case{700, QFont::Bold},
             Case{900, QFont::Black}, Case{1000, QFont::Black}, Case{50, QFont::Thin}}) {
        CLogFontEx described;
        described.lfFaceName = QStringLiteral("Arial");
        described.lfWeight = c.weight;
        described.lfItalic = 1;
        // A negative height counts by its size, so -24 gives 24 pixels.
        const QFont font = FontAtPixelHeight(described, -24);
        EXPECT_EQ(font.weight(), c.expected) << c.weight;
        EXPECT_EQ(font.pixelSize(), 24);
        EXPECT_TRUE(font.italic());
        EXPECT_FALSE(font.underline());
        EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    }
}

} // namespace

// The font dialog's merge: only what the user touched reaches the
// description; and the search for an installed font.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QStringList>

#include "platform/LogFontEx.h"
#include "ui/DialogFonts.h"
#include "ui/controls/FontChoice.h"

namespace {

// Describes a selection of several fonts that share face, size and underline but differ in weight,
// colour and script. The values marked as mixed must survive a merge that does not touch them.
CLogFontEx Mixed()
{
    CLogFontEx font;
    font.lfFaceName = QStringLiteral("DejaVu Serif");
    // Heights are negative tenths of a point: -100 is 10 points, and the 14 points chosen below
    // become -140.
    font.lfHeight = -100;
    font.lfWeight = -1;          // mixed
    font.colour = 0xFFFFFFFFu;   // mixed
    font.lfCharSet = 255;        // mixed
    font.lfUnderline = true;
    return font;
}

// The chosen font differs from Mixed() in face, size, weight, italic and underline, so an
// attribute copied without its flag shows up as a wrong value.
TEST(FontChoice, OnlyTouchedAttributesAreCopied)
{
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSizeF(14.0);
    chosen.setWeight(QFont::Bold);
    chosen.setItalic(true);
    chosen.setUnderline(false);
    struct Case {
        unsigned touched;
        int height;
        const char* face;
        int weight;
        bool underline;
        unsigned colour;
    };
    // Each row sets at most one flag and expects Mixed()'s values in the other columns. Row 0
    // touches nothing.
    const Case cases[] = {
        {kTouchedSize, -140, "DejaVu Serif", -1, true, 0xFFFFFFFFu},
        {kTouchedFace, -100, "DejaVu Sans", -1, true, 0xFFFFFFFFu},
        {kTouchedStyle, -100, "DejaVu Serif", 700, true, 0xFFFFFFFFu},
        {kTouchedUnderline, -100, "DejaVu Serif", -1, false, 0xFFFFFFFFu},
        {kTouchedColour, -100, "DejaVu Serif", -1, true, 0x00112233u},
        {0, -100, "DejaVu Serif", -1, true, 0xFFFFFFFFu},
        {kTouchedScript, -100, "DejaVu Serif", -1, true, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        CLogFontEx font = Mixed();
        // All chosen values are passed every time; only the flags in the last argument decide
        // which of them arrive.
        MergeTouchedFont(font, chosen, 0x00112233u, CLogFontEx::kCaseUpper, 238, c.touched);
        EXPECT_EQ(font.lfHeight, c.height) << c.touched;
        EXPECT_EQ(font.lfFaceName, QString::fromLatin1(c.face)) << c.touched;
        EXPECT_EQ(font.lfWeight, c.weight) << c.touched;
        // Weight and italic travel together under the style flag.
        EXPECT_EQ(font.lfItalic, c.touched == kTouchedStyle) << c.touched;
        EXPECT_EQ(font.lfUnderline, c.underline) << c.touched;
        EXPECT_EQ(font.colour, c.colour) << c.touched;
        EXPECT_EQ(font.lfCharSet, c.touched == kTouchedScript ? 238 : 255) << "the script stays mixed unless chosen";
        EXPECT_EQ(font.letterCase, CLogFontEx::kCaseUpper) << "the case is always taken";
    }
}

TEST(FontChoice, TouchedAttributesAreTheOnesThatDiffer)
{
    QFont before(QStringLiteral("DejaVu Sans"));
    before.setPointSizeF(10.0);
    QFont after = before;
    EXPECT_EQ(TouchedAttributes(before, after), 0u);
    after.setPointSizeF(12.0);
    EXPECT_EQ(TouchedAttributes(before, after), unsigned(kTouchedSize));
    // The 12 point size is still in place, so the flags add up to size, style and strike-out.
    after.setItalic(true);
    after.setStrikeOut(true);
    EXPECT_EQ(TouchedAttributes(before, after), unsigned(kTouchedSize | kTouchedStyle | kTouchedStrikeOut));
}

TEST(FontChoice, AnEmptyFaceGetsAnInstalledFont)
{
    // Without any installed family there is no name the search could fill in.
    if (QFontDatabase::families().isEmpty())
        GTEST_SKIP() << "no fonts installed";
    CLogFontEx font;
    font.lfFaceName.clear();
    ASSERT_TRUE(EnumFontNames(font));
    EXPECT_TRUE(QFontDatabase::families().contains(font.lfFaceName));
    // A face that is named but not installed is replaced as well, just like an empty one.
    CLogFontEx missing;
    missing.lfFaceName = QStringLiteral("No Such Font Anywhere");
    ASSERT_TRUE(EnumFontNames(missing));
    EXPECT_TRUE(QFontDatabase::families().contains(missing.lfFaceName));
}

} // namespace

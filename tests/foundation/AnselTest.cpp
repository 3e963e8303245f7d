#include <gtest/gtest.h>

#include "foundation/Ansel.h"

#include <QString>
#include <QStringList>

#include <map>

namespace {

struct ReadCase {
    const char* name;
    QByteArray ansel;
    QString unicode;
    bool converted;
};

class AnselRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(AnselRead, ConvertsToUnicode)
{
    const ReadCase& c = GetParam();
    QString out;
    EXPECT_EQ(AnselToUnicode(QByteArrayView(c.ansel), out), c.converted);
    EXPECT_EQ(out, c.unicode) << qPrintable(out);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnselRead, ::testing::Values(
    ReadCase{"Plain", "Smith 1850", u"Smith 1850"_qs, false},
    ReadCase{"AcuteBeforeLetter", "\xE2" "e", u"e\u0301"_qs, true},
    ReadCase{"TwoDiacritics", "\xE2\xE8" "a", u"a\u0301\u0308"_qs, true},
    ReadCase{"DotlessIUnderDiacritic", "\xE8\xB8", u"i\u0308"_qs, true},
    ReadCase{"DotlessIAlone", "\xB8", u"\u0131"_qs, true},
    ReadCase{"SpacingLetters", "\xA1" "od\xB6", u"\u0141od\u0153"_qs, true},
    ReadCase{"MappedBaseUnderDiacritic", "\xE2\xA2", u"\u00D8\u0301"_qs, true},
    ReadCase{"DiacriticAtEnd", "ab\xE2", u"ab\u0301"_qs, true},
    ReadCase{"TwoDiacriticsAtEnd", "\xE2\xE8", u"\u0301\u0308"_qs, true},
    ReadCase{"ByteNotInTable", "\xBB" "x", u"\uFFFDx"_qs, false},
    ReadCase{"UndefinedByteUnderDiacritic", "\xE2\xD5", u"\uFFFD\u0301"_qs, true},
    ReadCase{"StrokedLettersSix", "\xA1\xB1\xA3\xB3\xA2\xB2", u"\u0141\u0142\u0110\u0111\u00D8\u00F8"_qs, true},
    ReadCase{"GedcomBoxes", "\xBE\xBF", u"\u25A1\u25A0"_qs, true},
    ReadCase{"ReferenceWithSemicolon", "&#322;x", u"\u0142x"_qs, false},
    ReadCase{"ReferenceWithoutSemicolon", "&#65", u"A"_qs, false},
    ReadCase{"ReferenceAboveBmp", "&#128512;", u"\U0001F600"_qs, false},
    ReadCase{"ReferenceZeroKept", "&#0;", u"&#0;"_qs, false},
    ReadCase{"ReferenceTooLargeKept", "&#99999999999;", u"&#99999999999;"_qs, false},
    ReadCase{"ReferenceSurrogateKept", "&#55296;", u"&#55296;"_qs, false},
    ReadCase{"AmpersandAlone", "A & B &#x41;", u"A & B &#x41;"_qs, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    QString unicode;
    QByteArray ansel;
    bool converted;
};

class AnselWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(AnselWrite, ConvertsToAnsel)
{
    const WriteCase& c = GetParam();
    QByteArray out;
    EXPECT_EQ(UnicodeToAnsel(c.unicode, out), c.converted);
    EXPECT_EQ(out.toHex(' '), c.ansel.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(Cases, AnselWrite, ::testing::Values(
    WriteCase{"Plain", u"Smith"_qs, "Smith", false},
    WriteCase{"CombiningAcute", u"e\u0301"_qs, "\xE2" "e", true},
    WriteCase{"TwoMarksKeepOrder", u"a\u0301\u0308"_qs, "\xE2\xE8" "a", true},
    WriteCase{"MarkInsideWord", u"Jose\u0301 M"_qs, "Jos\xE2" "e M", true},
    WriteCase{"NoBreakSpace", u"a\u00A0b"_qs, "a b", true},
    WriteCase{"StrokeOverlayL", u"L\u0338"_qs, "\xA1", false},
    WriteCase{"StrokeOverlayShortO", u"o\u0337"_qs, "\xB2", false},
    WriteCase{"StrokeOverlayOther", u"x\u0338"_qs, "x/", false},
    WriteCase{"PrecomposedNotInTable", u"\u00E9"_qs, "?", false},
    WriteCase{"EmojiIsOneQuestionMark", u"a\U0001F600b"_qs, "a?b", false},
    WriteCase{"MarkWithoutLetter", u"\u0301x"_qs, "\xE2 x", true},
    WriteCase{"SpacingLetters", u"\u0141\u00C6\u00A3"_qs, "\xA1\xA5\xB9", true},
    // Both D with stroke and eth are 0xA3; both cedilla forms 0xF8.
    WriteCase{"DWithStrokeAndEth", u"\u0110\u00D0\u0111"_qs, "\xA3\xA3\xB3", true},
    WriteCase{"RightCedillaAndHook", u"a\u031Cb\u0321"_qs, "\xF8" "a\xF8" "b", true},
    WriteCase{"SharpSEuroBoxes", u"\u00DF\u20AC\u25A1\u25A0"_qs, "\xCF\xC8\xBE\xBF", true},
    WriteCase{"HornFromCombiningMark", u"O\u031Bu\u031B\u0300"_qs, "\xAC\xE1\xBD", true},
    WriteCase{"HornOnOtherLetter", u"a\u031B"_qs, "a?", false},
    // The six letters a solidus overlay strokes, and a neighbour it does not.
    WriteCase{"StrokeOverlaySix", u"L\u0338l\u0338D\u0338d\u0338O\u0338o\u0338"_qs, "\xA1\xB1\xA3\xB3\xA2\xB2", false},
    WriteCase{"StrokeOverlayAfterMark", u"o\u0301\u0338"_qs, "\xE2\xB2", true},
    WriteCase{"StrokeOverlayNeighbour", u"E\u0338"_qs, "E/", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every character of Latin-1 and Latin Extended-A that ANSEL can carry (once
// decomposed) comes back unchanged; the others are exactly those whose parts
// ANSEL lacks.
TEST(AnselRoundTrip, LatinOneAndExtendedA)
{
    int carried = 0;
    QStringList lost;
    for (char16_t c = 0xA0; c <= 0x17F; ++c) {
        const QString original(QChar{c});
        const QString decomposed = original.normalized(QString::NormalizationForm_D);
        QByteArray ansel;
        UnicodeToAnsel(decomposed, ansel);
        if (ansel.contains('?')) {
            lost << QString::number(c, 16);
            continue;
        }
        QString back;
        AnselToUnicode(QByteArrayView(ansel), back);
        // The no-break space is written as a plain blank, the eth as the D
        // with stroke that shares its byte.
        const QString expected = c == 0xA0 ? QStringLiteral(" ") : c == 0xD0 ? QStringLiteral("\u0110") : original;
        EXPECT_EQ(back.normalized(QString::NormalizationForm_C), expected) << std::hex << int(c);
        ++carried;
    }
    // Lost are the signs and letters that neither the table nor a letter
    // with table diacritics gives (¢ ¤ ¥ ... × ÷ Ħ ĳ Ŀ ŉ Ŋ ſ ...).
    EXPECT_EQ(lost.join(u' '), u"a2 a4 a5 a6 a7 a8 aa ab ac ad af b2 b3 b4 b5 b6 b8 b9 ba bb bc bd be d7 f7 "
                               "126 127 132 133 138 13f 140 149 14a 14b 166 167 17f"_qs);
    EXPECT_EQ(carried, 0x180 - 0xA0 - lost.size());
}

// Every byte from 0xA1 to 0xFE: what it reads as (a diacritic over "a"),
// and that writing what was read gives the same bytes back. The expected
// characters are written out here, independently of the program's table.
TEST(AnselByteTable, EveryByteReadAndWrittenBack)
{
    const std::map<int, char16_t> expected = {
        {0xA1, 0x0141}, {0xA2, 0x00D8}, {0xA3, 0x0110}, {0xA4, 0x00DE}, {0xA5, 0x00C6}, {0xA6, 0x0152},
        {0xA7, 0x02B9}, {0xA8, 0x00B7}, {0xA9, 0x266D}, {0xAA, 0x00AE}, {0xAB, 0x00B1}, {0xAC, 0x01A0},
        {0xAD, 0x01AF}, {0xAE, 0x02BC}, {0xB0, 0x02BB}, {0xB1, 0x0142}, {0xB2, 0x00F8}, {0xB3, 0x0111},
        {0xB4, 0x00FE}, {0xB5, 0x00E6}, {0xB6, 0x0153}, {0xB7, 0x02BA}, {0xB8, 0x0131}, {0xB9, 0x00A3},
        {0xBA, 0x00F0}, {0xBC, 0x01A1}, {0xBD, 0x01B0}, {0xBE, 0x25A1}, {0xBF, 0x25A0}, {0xC0, 0x00B0},
        {0xC1, 0x2113}, {0xC2, 0x2117}, {0xC3, 0x00A9}, {0xC4, 0x266F}, {0xC5, 0x00BF}, {0xC6, 0x00A1},
        {0xC7, 0x00DF}, {0xC8, 0x20AC}, {0xCD, 0x1D49}, {0xCE, 0x1D52}, {0xCF, 0x00DF},
        {0xE0, 0x0309}, {0xE1, 0x0300}, {0xE2, 0x0301}, {0xE3, 0x0302}, {0xE4, 0x0303}, {0xE5, 0x0304},
        {0xE6, 0x0306}, {0xE7, 0x0307}, {0xE8, 0x0308}, {0xE9, 0x030C}, {0xEA, 0x030A}, {0xEB, 0xFE20},
        {0xEC, 0xFE21}, {0xED, 0x0315}, {0xEE, 0x030B}, {0xEF, 0x0310}, {0xF0, 0x0327}, {0xF1, 0x0328},
        {0xF2, 0x0323}, {0xF3, 0x0324}, {0xF4, 0x0325}, {0xF5, 0x0333}, {0xF6, 0x0332}, {0xF7, 0x0326},
        {0xF8, 0x031C}, {0xF9, 0x032E}, {0xFA, 0xFE22}, {0xFB, 0xFE23}, {0xFE, 0x0313},
    };
    for (int b = 0xA1; b <= 0xFE; ++b) {
        SCOPED_TRACE(b);
        const bool diacritic = b >= 0xE0;
        QByteArray bytes(1, char(b));
        if (diacritic)
            bytes += 'a';
        QString read;
        int invalid = -1;
        const bool converted = AnselToUnicode(QByteArrayView(bytes), read, &invalid);
        const auto it = expected.find(b);
        if (it == expected.end()) {
            // No table defines it: a replacement character, counted.
            EXPECT_EQ(read, (diacritic ? u"\uFFFDa"_qs : u"\uFFFD"_qs));
            EXPECT_EQ(invalid, 1);
            EXPECT_FALSE(converted);
            continue;
        }
        EXPECT_EQ(invalid, 0);
        EXPECT_TRUE(converted);
        EXPECT_EQ(read, diacritic ? u"a"_qs + QChar(it->second) : QString(QChar(it->second)));
        QByteArray written;
        UnicodeToAnsel(read, written);
        // Sharp s has two bytes; it is written as GEDCOM's.
        EXPECT_EQ(written.toHex(' '), (b == 0xC7 ? QByteArray("\xCF") : bytes).toHex(' '));
    }
}

} // namespace

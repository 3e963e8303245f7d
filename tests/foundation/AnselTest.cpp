#include <gtest/gtest.h>

#include "foundation/Ansel.h"

#include <QString>
#include <QStringList>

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
    ReadCase{"ByteNotInTable", "\xBE" "x", u"\u00BEx"_qs, false},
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
    WriteCase{"SpacingLetters", u"\u0141\u00C6\u00A3"_qs, "\xA1\xA5\xB9", true}),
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
        // The no-break space is written as a plain blank.
        const QString expected = c == 0xA0 ? QStringLiteral(" ") : original;
        EXPECT_EQ(back.normalized(QString::NormalizationForm_C), expected) << std::hex << int(c);
        ++carried;
    }
    // Lost are the signs and letters that neither the table nor a letter
    // with table diacritics gives (¢ ¤ ¥ ... × ÷ Đ Ħ ĳ Ŀ ŉ Ŋ ſ ...).
    EXPECT_EQ(lost.join(u' '), u"a2 a4 a5 a6 a7 a8 aa ab ac ad af b2 b3 b4 b5 b6 b8 b9 ba bb bc bd be d7 f7 "
                               "110 126 127 132 133 138 13f 140 149 14a 14b 166 167 17f"_qs);
    EXPECT_EQ(carried, 0x180 - 0xA0 - lost.size());
}

} // namespace

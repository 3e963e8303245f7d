/*
 * Checks conversion between Unicode text and the bytes of numbered code pages. A table of matching
 * texts and bytes goes through CodePageFromUnicode and back through CodePageToUnicode, and later
 * tests take the failure paths: characters a page cannot hold, malformed bytes and unknown page
 * numbers. Both converters return their result directly and report trouble through an optional
 * bool pointer, so a caller that needs to know must pass one.
 */
#include <gtest/gtest.h>

#include "platform/CodePages.h"

namespace {

struct RoundTrip
{
    int codePage;
    const char16_t* text;
    QByteArray bytes;
};

} // namespace

TEST(CodePages, ConvertsBothWaysInEverySupportedCodePage)
{
    // Hex escapes swallow every hex digit that follows, so letters such as d in "Łódź" are written
    // as \x64; "\xF3d" would be read as one escape. The 1200 row passes its length, 4, because a
    // plain char pointer would end at the first zero byte.
    const RoundTrip cases[] = {
        {1252, u"Müller – Café €", QByteArray("M\xFCller \x96 Caf\xE9 \x80")},
        {1251, u"Иванов Пётр", QByteArray("\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0")},
        {1250, u"Łódź", QByteArray("\xA3\xF3\x64\x9F")},
        {1253, u"Αθήνα", QByteArray("\xC1\xE8\xDE\xED\xE1")},
        {437, u"Ä½", QByteArray("\x8E\xAB")},
        {850, u"Øre", QByteArray("\x9Dre")},
        {866, u"Мир", QByteArray("\x8C\xA8\xE0")},
        {28591, u"Ñandú", QByteArray("\xD1\x61nd\xFA")},
        {65001, u"Grüße 𝄞", QByteArray("Gr\xC3\xBC\xC3\x9F\x65 \xF0\x9D\x84\x9E")},
        {1200, u"Aé", QByteArray("A\0\xE9\0", 4)},
        {932, u"日本", QByteArray("\x93\xFA\x96\x7B")},
        {936, u"中文", QByteArray("\xD6\xD0\xCE\xC4")},
        {949, u"한국", QByteArray("\xC7\xD1\xB1\xB9")},
        {950, u"中文", QByteArray("\xA4\xA4\xA4\xE5")},
        {874, u"ไทย", QByteArray("\xE4\xB7\xC2")},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_TRUE(IsCodePageSupported(c.codePage));
        // Starts as true, so the later EXPECT_FALSE holds only if the converter clears the flag
        // itself.
        bool lossy = true;
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(CodePageFromUnicode(c.codePage, text, &lossy), c.bytes);
        EXPECT_FALSE(lossy);
        bool invalid = true;
        EXPECT_EQ(CodePageToUnicode(c.codePage, c.bytes, &invalid), text);
        EXPECT_FALSE(invalid);
    }
    // These pages are only asked for support; no conversion of theirs is checked here.
    for (int cp : {1254, 1255, 1256, 1257, 1258})
        EXPECT_TRUE(IsCodePageSupported(cp)) << cp;
}

TEST(CodePages, ReplacesWhatTheCodePageCannotHoldWithAQuestionMark)
{
    // The clef takes two UTF-16 units but must give one question mark, not two.
    bool lossy = false;
    // Cyrillic and a character beyond the BMP have no place in CP1252.
    EXPECT_EQ(CodePageFromUnicode(1252, u"Ab Жz 𝄞!", &lossy), QByteArray("Ab ?z ?!"));
    EXPECT_TRUE(lossy);

    lossy = false;
    EXPECT_EQ(CodePageFromUnicode(1251, u"Пé", &lossy), QByteArray("\xCF?"));
    EXPECT_TRUE(lossy);

    // An unpaired surrogate is not text.
    lossy = false;
    const QChar lone[] = {QChar(u'x'), QChar(char16_t(0xD800)), QChar(u'y')};
    EXPECT_EQ(CodePageFromUnicode(65001, QStringView(lone, 3), &lossy), QByteArray("x?y"));
    EXPECT_TRUE(lossy);

    lossy = false;
    // Page 1200 is little-endian: U+0416 becomes 16 04, and nothing is lost.
    EXPECT_EQ(CodePageFromUnicode(1200, u"Ж", &lossy), QByteArray("\x16\x04", 2));
    EXPECT_FALSE(lossy);

    // The flag may be left out.
    EXPECT_EQ(CodePageFromUnicode(1252, u"Ж"), QByteArray("?"));
}

TEST(CodePages, MarksInvalidBytesWithTheReplacementCharacter)
{
    bool invalid = false;
    EXPECT_EQ(CodePageToUnicode(65001, QByteArray("a\xFF" "b"), &invalid), QStringLiteral("a\uFFFDb"));
    EXPECT_TRUE(invalid);

    // A multibyte character cut short at the end of the bytes.
    invalid = false;
    // E2 82 opens a three-byte sequence whose last byte is absent; both bytes together give one
    // U+FFFD.
    EXPECT_EQ(CodePageToUnicode(65001, QByteArray("ok\xE2\x82"), &invalid), QStringLiteral("ok\uFFFD"));
    EXPECT_TRUE(invalid);

    invalid = false;
    EXPECT_EQ(CodePageToUnicode(932, QByteArray("A\x93"), &invalid), QStringLiteral("A\uFFFD"));
    EXPECT_TRUE(invalid);

    invalid = false;
    // Three bytes make one whole unit, 41 00, and an odd byte left over, which becomes U+FFFD.
    EXPECT_EQ(CodePageToUnicode(1200, QByteArray("A\0B", 3), &invalid), QStringLiteral("A\uFFFD"));
    EXPECT_TRUE(invalid);
}

TEST(CodePages, RefusesUnknownCodePagesWithoutCrashing)
{
    EXPECT_FALSE(IsCodePageSupported(0));
    EXPECT_FALSE(IsCodePageSupported(12345));
    bool flag = false;
    EXPECT_TRUE(CodePageFromUnicode(12345, u"abc", &flag).isEmpty());
    EXPECT_TRUE(flag);
    flag = false;
    EXPECT_TRUE(CodePageToUnicode(12345, QByteArray("abc"), &flag).isEmpty());
    EXPECT_TRUE(flag);
    flag = true;
    // Empty input on a known page also gives an empty result, but clears the flag; only the flag
    // tells it from an unknown page.
    EXPECT_TRUE(CodePageToUnicode(1252, QByteArray(), &flag).isEmpty());
    EXPECT_FALSE(flag);
}

TEST(CodePages, ConvertsLongTextsAndRepeatedCallsConsistently)
{
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("Юрий №%1 ").arg(i);
    const QByteArray bytes = CodePageFromUnicode(1251, text);
    EXPECT_EQ(CodePageToUnicode(1251, bytes), text);
    // The cached descriptor starts each call afresh.
    EXPECT_EQ(CodePageFromUnicode(1251, text), bytes);
    EXPECT_EQ(CodePageToUnicode(65001, CodePageFromUnicode(65001, text)), text);
}

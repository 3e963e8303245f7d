// Comparing stored sentence texts whatever escapes their characters carry,
// and decoding Unicode escapes.
#include <gtest/gtest.h>

#include "foundation/QStringPrinter.h"
#include "foundation/RtfConverter.h"

namespace {

TEST(RtfConverterTest, DecodeUnicodeEscapesReplacesEscapesWithAHexFallback)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* expected;
        int count;
    };
    const Case cases[] = {
        {u"caf\\u233\\'e9", u"café", 1},
        {u"\\u1040\\'c0\\u1041\\'c1 x", u"АБ x", 2},
        {u"\\u-3913\\'3f", u"\xF0B7", 1},               // negative: + 65536
        {u"\\u269 \\'e8k", u"čk", 1},                   // the control word's delimiter goes too
        {u"\\u233\\'e9\\'e9", u"é\\'e9", 1},            // one fallback unless \uc says more
        {u"\\uc2\\u12354\\'82\\'a0!", u"\\uc2あ!", 1},  // two fallbacks after \uc2
        {u"\\u233?", u"\\u233?", 0},                     // no hexadecimal fallback
        {u"a\\\\u233\\'e9", u"a\\\\u233\\'e9", 0},       // an escaped backslash is text
        {u"{\\ul under\\ulnone}", u"{\\ul under\\ulnone}", 0},
        {u"\\u70000\\'3f", u"\\u70000\\'3f", 0},         // beyond 16 bits
        {u"\\u233\\'e", u"\\u233\\'e", 0},               // cut short
        {u"", u"", 0},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(CRtfConverter::DecodeUnicodeEscapes(text), c.count);
        EXPECT_EQ(text, QString::fromUtf16(c.expected));
    }
}

TEST(RtfConverterTest, CompareTextsSeesCharactersThroughTheirEscapes)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        bool equal;
    };
    const Case cases[] = {
        {u"[P] was born [D+L]", u"[P] was born [D+L]", true},
        {u"[P] was born", u"[P] was Born", false},               // letter case counts
        {u"{\\f338\\'e8}ek [D]", u"ček [D]", true},              // charset 238: code page 1250
        {u"{\\f338 \\'e8}ek", u"ček", true},                     // with the control word's delimiter
        {u"{\\f304\\'c0\\'e1}", u"Аб", true},                    // charset 204: code page 1251
        {u"{\\f228\\'82\\'a0}", u"あ", true},                    // charset 128: a double-byte pair
        {u"{\\f338\\'e8}", u"\\u269\\'e8", true},                // a charset run and a Unicode escape
        {u"{\\f338\\'e8}", u"è", false},                         // not read in code page 1252
        {u"{\\f338\\'e8ek}", u"{ček}", true},                    // text after the bytes keeps the group
        {u"{\\f399\\'e8}", u"{\\f399\\'e8}", true},              // unknown charset: left as it is
        {u"{\\f399\\'e8}", u"è", false},
        {u"\\{\\f338\\'e8}", u"\\{č", false},                    // an escaped brace opens no run
        {u"{\\f1 text}", u"{\\f1 text}", true},
        {u"", u"", true},
        {u"", u"x", false},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        SCOPED_TRACE((a + QStringLiteral(" | ") + b).toStdString());
        EXPECT_EQ(CRtfConverter::CompareTexts(a, b) == 0, c.equal);
        EXPECT_EQ(CRtfConverter::CompareTexts(b, a) == 0, c.equal);
    }
}

TEST(RtfConverterTest, CompareTextsOrdersDifferentTexts)
{
    EXPECT_LT(CRtfConverter::CompareTexts(QStringLiteral("a"), QStringLiteral("b")), 0);
    EXPECT_GT(CRtfConverter::CompareTexts(QStringLiteral("b"), QStringLiteral("a")), 0);
}

} // namespace

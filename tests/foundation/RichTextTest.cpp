// Whether a stored text shows anything, and its plain-text form.
#include <gtest/gtest.h>

#include "foundation/RichText.h"
#include "foundation/RtfConverter.h"

namespace {

TEST(RichText, IsTextEmptyLooksAtWhatAnRtfDocumentShows)
{
    struct Case {
        const char* what;
        QString text;
        bool empty;
    };
    // Tabs, line breaks and paragraph marks count as nothing shown, in plain text as well as
    // inside a document. One escaped character such as \'e9 is enough to make the text count as
    // filled.
    const Case cases[] = {
        {"nothing", u""_qs, true},
        {"blanks and line ends", u"  \r\n\t "_qs, true},
        {"paragraph marks only", u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 \\par \\par }"_qs, true},
        {"leading blanks before the header", u"  \r\n{\\rtf1 \\tab  \\line }"_qs, true},
        {"formatting without text", u"{\\rtf1{\\b }{\\i }}"_qs, true},
        {"a letter", u"x"_qs, false},
        {"an RTF document with text", u"{\\rtf1\\ansi \\par Smith\\par }"_qs, false},
        {"an escaped character", u"{\\rtf1 \\'e9}"_qs, false},
        // Only a whole document is read: a fragment is taken as it stands.
        {"a stored fragment", u"\\par "_qs, false},
        {"a header of another kind", u"{\\rtf2 }"_qs, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTextEmpty(c.text), c.empty) << c.what;
}

TEST(RichText, RtfToPlainReplacesTheTextByItsCharacters)
{
    struct Case {
        QString text;
        unsigned flags;
        QString plain;
    };
    // Text without an RTF header passes through unchanged. The final \par of the first document
    // leaves no line break behind.
    const Case cases[] = {
        {u"{\\rtf1\\ansi {\\b Born} in K\\'f6ln\\par }"_qs, 0, u"Born in K\u00f6ln"_qs},
        {u"{\\rtf1 a < b\\par c}"_qs, CRtfConverter::kPlainHtml, u"a &lt; b"_qs},
        {u"{\\rtf1 one\\line two}"_qs, CRtfConverter::kPlainDropLineBreaks, u"onetwo"_qs},
        {u"plain already"_qs, 0, u"plain already"_qs},
        {u""_qs, 0, u""_qs},
    };
    for (const Case& c : cases) {
        // The conversion overwrites its argument, so it works on a copy and the table entry stays
        // available for the failure message.
        QString text = c.text;
        RtfToPlain(text, c.flags);
        // In HTML mode only the beginning is compared: the text after \par follows the expected
        // part, and this case is about the escaped "<".
        if (c.flags == CRtfConverter::kPlainHtml)
            EXPECT_TRUE(text.startsWith(c.plain)) << text.toStdString();
        else
            EXPECT_EQ(text, c.plain) << c.text.toStdString();
    }
}

} // namespace

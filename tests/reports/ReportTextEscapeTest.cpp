// Texts read from the database made safe for a report's output format:
// each character a format treats as markup escaped, a typed "[TMR" never
// taken for a code, and every other text written as it is.
#include "reports/GenRepDoc.h"

#include "layout/GenDoc.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportTextEscapeTest, EachFormatEscapesItsOwnCharactersAndKeepsTheRest)
{
    struct Case {
        const char* text;
        const char* rtf;  // also text and native reports
        const char* html;
    };
    const Case cases[] = {
        {"", "", ""},
        {"Mary Ann Fenn", "Mary Ann Fenn", "Mary Ann Fenn"},
        {"Åsa Nyström, Zürich (1900-1950)", "Åsa Nyström, Zürich (1900-1950)", "Åsa Nyström, Zürich (1900-1950)"},
        {"Smith & Sons", "Smith & Sons", "Smith &amp; Sons"},
        {"a<b", "a<b", "a&lt;b"},
        {"a>b", "a>b", "a&gt;b"},
        {"\"Jack\"", "\"Jack\"", "&quot;Jack&quot;"},
        {"back\\slash", "back\\\\slash", "back\\slash"},
        {"{\\b x}", "\\{\\\\b x\\}", "{&#92;b x}"},
        {"one\\par two", "one\\\\par two", "one&#92;par two"},
        {"Ann {Smith}", "Ann \\{Smith\\}", "Ann {Smith}"},
        {"open { only", "open \\{ only", "open { only"},
        {"close } only", "close \\} only", "close } only"},
        {"[note]", "[note]", "[note]"},
        {"[TMR*] typed", "[{}TMR*] typed", "&#91;TMR*] typed"},
        {"x[TMR", "x[{}TMR", "x&#91;TMR"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        for (const int format : {int(CGenDoc::kRtf), int(CGenDoc::kText), int(CGenDoc::kNative)})
            EXPECT_EQ(CGenRepDoc::EscapeText(text, format), QString::fromUtf8(c.rtf)) << c.text << " format " << format;
        EXPECT_EQ(CGenRepDoc::EscapeText(text, CGenDoc::kHtml), QString::fromUtf8(c.html)) << c.text << " html";
        // Picture formats take no markup: the text as it is.
        EXPECT_EQ(CGenRepDoc::EscapeText(text, CGenDoc::kPng), text) << c.text << " png";
    }
}

} // namespace

/*
 * Looks up a report's fixed output texts: the token picks a row and the output format one of its
 * three columns.
 */
#include "reports/RepTokenTable.h"

#include "layout/GenDoc.h"

#include <array>

namespace {

struct TokenTexts {
    const char* rtf;
    const char* html;
    const char* text;
};

// The rows stand in the order of CRepTokenTable::Token, whose value indexes them unchecked:
// kLineBreak is 3, the fourth row.
constexpr std::array<TokenTexts, 7> kTokens{{
    {"\n\\par\\pard\\page ", "\n<hr>\n<p>", "\f"},
    {"\n\\par }", "</body></html>", ""},
    {"\\fi0 ", "", ""},
    {"\n\\line ", "\n<br>", "\n"},
    {"\n\\par ", "\n<p>", "\n"},
    {"\\xe \\v {", "<a name=\"", "\\xe \\v {"},
    {"}", "\"></a>", "}"},
}};

} // namespace

QString CRepTokenTable::Get(Token token, int outputFormat)
{
    const TokenTexts& texts = kTokens[size_t(token)];
    if (outputFormat == CGenDoc::kRtf)
        return QString::fromLatin1(texts.rtf);
    if (outputFormat == CGenDoc::kHtml)
        return QString::fromLatin1(texts.html);
    return QString::fromLatin1(texts.text);
}

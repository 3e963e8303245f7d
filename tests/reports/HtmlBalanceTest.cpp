// A written web page made well formed: style runs the writer leaves open
// across paragraphs and tables are closed and opened again around each
// block, stray end tags go, and an anchor is named once per page; the text
// and the head are kept as written.
#include "reports/format/HtmlBalance.h"

#include <gtest/gtest.h>

namespace {

// Runs BalanceHtmlPage over a table of small pages and compares each result with the expected page
// byte for byte. Each row holds a description, an input page and the output wanted, and the loop
// at the end feeds the rows through one at a time. No row depends on another, so a further rule
// can be pinned by adding a row and leaving the loop alone.
TEST(HtmlBalance, EachPageComesOutWellFormedWithItsTextAndStyles)
{
    struct Case {
        const char* what;
        const char* page;
        // The whole page, not a fragment, so tag case, attribute quoting and newlines all count.
        // In the first row the newline after "one" stays ahead of the inserted end tags, and the
        // font run is opened again before the bold one, with its attribute.
        const char* balanced;
    } const cases[] = {
        {"a style run over two paragraphs is ended and opened again at the second",
            "<body><p><FONT FACE=\"Arial\"><b>one\n<p>two</b></FONT></body>",
            "<body><p><FONT FACE=\"Arial\"><b>one\n</b></FONT></p><p><FONT FACE=\"Arial\"><b>two</b></FONT></p></body>"},
        {"a style run around a table is carried into its cells and after it",
            "<body><p><FONT SIZE=3>a<table><tr><td>b</td></tr></table>c</FONT></body>",
            "<body><p><FONT SIZE=3>a</FONT></p><table><tr><td><FONT SIZE=3>b</FONT></td></tr></table>"
            "<FONT SIZE=3>c</FONT></body>"},
        {"an end tag without its start is dropped", "<body><p>x</b></FONT>y</p></body>", "<body><p>xy</p></body>"},
        {"styles ended out of order are ended in order and the inner one goes on",
            "<body><p><b><i>x</b>y</i></p></body>", "<body><p><b><i>x</i></b><i>y</i></p></body>"},
        {"a name given twice is kept on the first anchor only, an empty second anchor goes whole",
            "<body><a name=\"I1\"></a>Ann <a name=\"I1\"></a>Ann <a href=\"#I1\" name=\"I1\">see</a></body>",
            "<body><a name=\"I1\"></a>Ann Ann <a href=\"#I1\">see</a></body>"},
        {"a rule ends the paragraph before it",
            "<body><p>text\n<hr>\n<p>more</body>", "<body><p>text\n</p><hr>\n<p>more</p></body>"},
        {"what is still open at the end of the page is ended",
            "<body><p><FONT FACE=\"A\"><b>x", "<body><p><FONT FACE=\"A\"><b>x</b></FONT></p>"},
        {"the head, its title and style sheet are kept byte for byte",
            "<html><head><meta charset=\"utf-8\"><title>A < B</title><style>p {x: 1}</style></head><body>t</body></html>",
            "<html><head><meta charset=\"utf-8\"><title>A < B</title><style>p {x: 1}</style></head><body>t</body></html>"},
        {"a page that is already well formed is kept as it is",
            "<body><p align=center><a href=\"a.htm\"><img src=\"i.jpg\" border=0></a></p><hr></body>",
            "<body><p align=center><a href=\"a.htm\"><img src=\"i.jpg\" border=0></a></p><hr></body>"},
    };
    for (const Case& c : cases) {
        // All rows run inside one test, so the trace is what names the failing row.
        SCOPED_TRACE(c.what);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
        EXPECT_EQ(BalanceHtmlPage(QByteArray(c.page)).toStdString(), std::string(c.balanced));
    }
}

} // namespace

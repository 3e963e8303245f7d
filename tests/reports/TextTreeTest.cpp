// Text trees: the lines drawn into the entries' prefixes for descendant and
// ancestor trees, their RTF characters and HTML rows, and the boxes of a
// report rewritten in each output format.
#include "reports/TextTree.h"

#include "reports/GenRepDoc.h"

#include "layout/RichBox.h"
#include "reportdefs/RepOptionsDoc.h"

#include <gtest/gtest.h>

namespace {

// Entries given as (generation, parent) with a box each; prefixes as the
// entry writer starts them.
QList<TextTreeEntry> TreeEntries(const QList<std::pair<int, int>>& shape, int format, std::vector<std::unique_ptr<CRichBox>>& boxes)
{
    QList<TextTreeEntry> entries;
    for (const auto& [generation, parent] : shape) {
        // Each entry keeps a bare pointer to a box that the caller's vector owns, so that vector
        // must outlive the entries. Growing it moves the unique_ptrs, not the boxes, which keeps
        // earlier pointers valid.
        boxes.push_back(std::make_unique<CRichBox>());
        TextTreeEntry entry;
        entry.generation = generation;
        entry.parent = parent;
        entry.box = boxes.back().get();
        // The starting prefix holds one character per level below the root in HTML and two in RTF:
        // generation 3 starts as ".." in HTML. DrawLines later replaces some of these dots with
        // line characters.
        entry.prefix = CTextTree::InitialPrefix(generation, format);
        entries.append(entry);
    }
    return entries;
}

QStringList TreePrefixes(const QList<TextTreeEntry>& entries)
{
    QStringList out;
    for (const TextTreeEntry& entry : entries)
        out.append(entry.prefix);
    return out;
}

} // namespace

// Each expected prefix follows from whether a later sibling exists. The first child of A gets "|T"
// in HTML: "|" because B still follows A, "T" because a second child follows. B's only child gets
// ".L", since nothing follows B or the child.
TEST(TextTree, DescendantTreeLines)
{
    // Root; child A with two children; child B (the last) with one child.
    const QList<std::pair<int, int>> shape = {{1, -1}, {2, 0}, {3, 1}, {3, 1}, {2, 0}, {3, 4}};
    struct Case {
        int format;
        QStringList expected;
    };
    const Case cases[] = {
        {CGenDoc::kHtml, {QString(), QStringLiteral("T"), QStringLiteral("|T"), QStringLiteral("|L"), QStringLiteral("L"),
                             QStringLiteral(".L")}},
        {CGenDoc::kRtf, {QString(), QStringLiteral("T-"), QStringLiteral("|.T-"), QStringLiteral("|.L-"),
                            QStringLiteral("L-"), QStringLiteral("..L-")}},
    };
    for (const Case& c : cases) {
        // DrawLines changes the prefixes in place, so each format needs freshly built entries.
        std::vector<std::unique_ptr<CRichBox>> boxes;
        QList<TextTreeEntry> entries = TreeEntries(shape, c.format, boxes);
        // Both formats return 3, the deepest generation in the shape, although an RTF prefix is
        // twice as long.
        EXPECT_EQ(CTextTree::DrawLines(entries, CTextTree::kDescendant, c.format), 3);
        EXPECT_EQ(TreePrefixes(entries), c.expected) << c.format;
    }
}

TEST(TextTree, ASecondSpouseEntryHangsFromTheFirstWithoutACorner)
{
    // The root, its second spouse entry (same generation), a child of that marriage.
    std::vector<std::unique_ptr<CRichBox>> boxes;
    // Entry 1 names entry 0 as its parent but stays in generation 1. Its prefix is empty, so there
    // is no column for a corner, and the child in generation 2 gets the only "L".
    QList<TextTreeEntry> entries = TreeEntries({{1, -1}, {1, 0}, {2, 1}}, CGenDoc::kHtml, boxes);
    CTextTree::DrawLines(entries, CTextTree::kDescendant, CGenDoc::kHtml);
    EXPECT_EQ(TreePrefixes(entries), (QStringList{QString(), QString(), QStringLiteral("L")}));
}

// Here a parent index may point forward: the father at index 1 hangs from the child at index 2.
// Entries above the one they hang from get "R", those below it "L". The father's father has a dot
// in the first column because the line from the child reaches up only as far as the father.
TEST(TextTree, AncestorTreeFathersAboveMothersBelow)
{
    // Father's father, father, child (root), mother, mother's mother.
    const QList<std::pair<int, int>> shape = {{3, 1}, {2, 2}, {1, -1}, {2, 2}, {3, 3}};
    std::vector<std::unique_ptr<CRichBox>> boxes;
    QList<TextTreeEntry> entries = TreeEntries(shape, CGenDoc::kHtml, boxes);
    EXPECT_EQ(CTextTree::DrawLines(entries, CTextTree::kAncestor, CGenDoc::kHtml), 3);
    EXPECT_EQ(TreePrefixes(entries), (QStringList{QStringLiteral(".R"), QStringLiteral("R"), QString(), QStringLiteral("L"),
                                     QStringLiteral(".L")}));
    // An entry left out draws no line.
    std::vector<std::unique_ptr<CRichBox>> more;
    QList<TextTreeEntry> some = TreeEntries(shape, CGenDoc::kHtml, more);
    // The flag has to be set before DrawLines runs. The same entry came out as ".R" above; now it
    // keeps the two dots it started with.
    some[0].leftOut = true;
    CTextTree::DrawLines(some, CTextTree::kAncestor, CGenDoc::kHtml);
    EXPECT_EQ(some[0].prefix, QStringLiteral(".."));
}

TEST(TextTree, RtfCharactersOfACell)
{
    struct Case {
        const char* prefix;
        const char* first;
        const char* further;
    };
    const Case cases[] = {
        {"T-", "\\u9500?\\u9472?", "\\u9474?{\\cf1\\u9488?}"},
        {"L-", "\\u9492?\\u9472?", "{\\cf1\\u9488?}{\\cf1\\u9488?}"},
        {"R", "\\u9484?", "\\u9474?"},
        {"|.", "\\u9474?{\\cf1\\u9488?}", "\\u9474?{\\cf1\\u9488?}"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CTextTree::RtfFirstLine(QString::fromLatin1(c.prefix)).toStdString(), c.first) << c.prefix;
        EXPECT_EQ(CTextTree::RtfFurtherLines(QString::fromLatin1(c.prefix)).toStdString(), c.further) << c.prefix;
    }
}

TEST(TextTree, HtmlRows)
{
    // The text cell spans the columns left over: with 3 generations, generation 1 gets colspan 3 -
    // 1 + 1 = 3 and generation 2 gets 2. Generation 3 needs no colspan.
    EXPECT_EQ(CTextTree::HtmlRows(QString(), 1, 3, QStringLiteral("Root")).toStdString(),
        "\n<tr>\n  <td class=text colspan=\"3\">Root</td>\n</tr>");
    EXPECT_EQ(CTextTree::HtmlRows(QStringLiteral("T"), 2, 3, QStringLiteral("A")).toStdString(),
        "\n<tr>\n  <td class=vbar><hr class=hbar></td>\n  <td class=text colspan=\"2\">A</td>\n</tr>");
    // A corner takes two table rows, with the text spanning both. For "L" the upper half carries
    // the line and the lower half is blank, while the "|" to its left runs through both rows.
    EXPECT_EQ(CTextTree::HtmlRows(QStringLiteral("|L"), 3, 3, QStringLiteral("B")).toStdString(),
        "\n<tr>\n  <td class=Lvbar>&nbsp;</td>\n  <td class=L>&nbsp;</td>\n  <td class=text rowspan=\"2\">B</td>\n</tr>"
        "\n<tr>\n  <td class=Lvbar>&nbsp;</td>\n  <td class=Lblank>&nbsp;</td>\n</tr>");
    // "R" is the reverse: blank above, line below, because it joins an entry further down.
    EXPECT_EQ(CTextTree::HtmlRows(QStringLiteral(".R"), 3, 3, QStringLiteral("F")).toStdString(),
        "\n<tr>\n  <td class=Rblank>&nbsp;</td>\n  <td class=Rblank>&nbsp;</td>\n  <td class=text rowspan=\"2\">F</td>\n</tr>"
        "\n<tr>\n  <td class=Rblank>&nbsp;</td>\n  <td class=R>&nbsp;</td>\n</tr>");
}

TEST(TextTree, BoxesRewrittenByFormat)
{
    const QList<std::pair<int, int>> shape = {{1, -1}, {2, 0}, {2, 0}};
    struct Case {
        int format, lineStyle;
        QStringList texts;
    };
    // Build must leave the texts alone in two situations: in plain text even with line style 1,
    // and in RTF or HTML with line style 0.
    const Case cases[] = {
        {CGenDoc::kText, 1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {CGenDoc::kRtf, 0, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {CGenDoc::kHtml, 0, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
    };
    for (const Case& c : cases) {
        auto options = std::make_unique<CRepOptionsDoc>();
        // The style has to be set before SetupFromOptions, which takes ownership of the options
        // and leaves this pointer empty.
        options->m_TreeLineStyle = c.lineStyle;
        CGenRepDoc report;
        report.SetupFromOptions(std::move(options), c.format);
        std::vector<std::unique_ptr<CRichBox>> boxes;
        QList<TextTreeEntry> entries = TreeEntries(shape, c.format, boxes);
        const QStringList texts = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        for (int i = 0; i < 3; ++i)
            entries[i].box->m_text = texts[i];
        CTextTree::Build(report, entries, CTextTree::kDescendant);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(entries[i].box->m_text, c.texts[i]) << c.format << " " << i;
    }
    // RTF: the root in the body style, the others with their lines in front.
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_TreeLineStyle = 1;
    CGenRepDoc rtf;
    rtf.SetupFromOptions(std::move(options), CGenDoc::kRtf);
    std::vector<std::unique_ptr<CRichBox>> boxes;
    QList<TextTreeEntry> entries = TreeEntries(shape, CGenDoc::kRtf, boxes);
    for (int i = 0; i < 3; ++i)
        entries[i].box->m_text = QStringLiteral("x");
    // DrawLines is not called first: the entries still hold only their starting prefixes, and
    // Build draws the lines itself.
    CTextTree::Build(rtf, entries, CTextTree::kDescendant);
    EXPECT_EQ(entries[0].box->m_text, rtf.SwitchStyle(CGenRepDoc::kStyleBody, 1) + QStringLiteral("x"));
    // Entry 1 has a later sibling and gets the tee 9500; entry 2 is the last and gets the corner
    // 9492. The closing brace in both patterns shows that the line characters end an RTF group
    // before the text.
    EXPECT_TRUE(entries[1].box->m_text.contains(QStringLiteral("\\u9500?\\u9472?}"))) << qPrintable(entries[1].box->m_text);
    EXPECT_TRUE(entries[2].box->m_text.contains(QStringLiteral("\\u9492?\\u9472?}"))) << qPrintable(entries[2].box->m_text);
    EXPECT_TRUE(entries[2].box->m_text.endsWith(QStringLiteral("x")));
    EXPECT_FALSE(entries[2].box->m_text.contains(QStringLiteral("\\s1")));
    // Build empties the prefix once its characters are in the box text, so they are not left to be
    // written a second time.
    EXPECT_TRUE(entries[1].prefix.isEmpty());
    // HTML: one table around all rows.
    auto htmlOptions = std::make_unique<CRepOptionsDoc>();
    htmlOptions->m_TreeLineStyle = 1;
    CGenRepDoc html;
    html.SetupFromOptions(std::move(htmlOptions), CGenDoc::kHtml);
    std::vector<std::unique_ptr<CRichBox>> htmlBoxes;
    QList<TextTreeEntry> rows = TreeEntries(shape, CGenDoc::kHtml, htmlBoxes);
    for (int i = 0; i < 3; ++i)
        rows[i].box->m_text = QStringLiteral("x");
    CTextTree::Build(html, rows, CTextTree::kDescendant);
    // The table opens in the first box and closes in the last, so the boxes form valid HTML only
    // when written together and in order. The middle box holds nothing but its rows.
    EXPECT_TRUE(rows[0].box->m_text.startsWith(QStringLiteral("\n<table cellpadding=\"0\" cellspacing=\"0\" width=650>\n<tr>")));
    EXPECT_TRUE(rows[2].box->m_text.endsWith(QStringLiteral("</tr>\n</table>")));
    EXPECT_FALSE(rows[1].box->m_text.contains(QStringLiteral("table")));
}

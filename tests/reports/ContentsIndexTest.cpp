// The contents and index of a report: entries found between the format's
// index markers, their letters, merging of equal entries, individuals named
// and linked in HTML, and the two passes of each, the field result and the
// visible text.
#include "RepEntryFixture.h"

#include "reports/ContentsIndex.h"
#include "reports/format/RepFormat.h"

#include "layout/GenDoc.h"

#include <gtest/gtest.h>

namespace {

// Takes the markers from the format itself, so the tests do not depend on how a format spells
// them. An empty entry gives an opening marker directly followed by a closing one.
QString Marked(const QString& entry, int format)
{
    return RepFormat::Of(format).TokenText(RepFormat::kIndexEntryOpen) + entry
        + RepFormat::Of(format).TokenText(RepFormat::kIndexEntryClose);
}

// Builds an entry as CollectIndexEntries leaves it for rich text, with the page number as its link
// and the letter worked out from its text, so that sorting, merging and writing can be tested
// without a marked text.
CRepIndexEntry IndexEntry(const QString& text, quint32 page, qint32 pageIndex)
{
    CRepIndexEntry e;
    e.text = text;
    e.page = page;
    e.file = pageIndex;
    e.link = QString::number(page);
    e.flag = IndexEntryLetter(text).unicode();
    return e;
}

} // namespace

TEST(ContentsIndexTest, EntriesBetweenTheMarkers)
{
    const QString rtf = QStringLiteral("Born ") + Marked(QStringLiteral("Hartwell\\:Thomas  "), CGenDoc::kRtf)
        + QStringLiteral(" in ") + Marked(QStringLiteral("Ashby \\} Zouch"), CGenDoc::kRtf) + Marked(QString(), CGenDoc::kRtf)
        + Marked(QStringLiteral("{\\b Brook}\\:Eliza"), CGenDoc::kRtf) + QStringLiteral(" end");
    // Page 7 and file 2 are handed in by the caller and copied to the entries found; they are not
    // read from the text.
    const QList<CRepIndexEntry> found = CollectIndexEntries(rtf, CGenDoc::kRtf, 7, 2);
    ASSERT_EQ(found.size(), 3);
    // Trailing blanks cut; an escaped brace does not end the entry; an
    // entry that opens a group ends after it; an empty entry is none.
    EXPECT_EQ(found[0].text, QStringLiteral("Hartwell\\:Thomas"));
    EXPECT_EQ(found[1].text, QStringLiteral("Ashby \\} Zouch"));
    EXPECT_EQ(found[2].text, QStringLiteral("{\\b Brook}\\:Eliza"));
    // The letter is B, not the brace or the b of the bold code: formatting before the first
    // visible character is skipped.
    EXPECT_EQ(found[2].flag, u'B');
    EXPECT_EQ(found[0].page, 7u);
    EXPECT_EQ(found[0].file, 2);
    EXPECT_EQ(found[0].link, QStringLiteral("7"));

    const QString html = Marked(QStringLiteral("I12"), CGenDoc::kHtml) + QStringLiteral("x") + Marked(QStringLiteral("Leicester"), CGenDoc::kHtml);
    const QList<CRepIndexEntry> web = CollectIndexEntries(html, CGenDoc::kHtml, 3, 0);
    // Fatal on a wrong count, since the lines below index into the list. The "x" between the two
    // markers belongs to no entry.
    ASSERT_EQ(web.size(), 2);
    EXPECT_EQ(web[0].text, QStringLiteral("I12"));
    EXPECT_EQ(web[1].display, QStringLiteral("Leicester"));
}

TEST(ContentsIndexTest, LettersOfEntries)
{
    struct Case {
        const char* text;
        char16_t letter;
    };
    // Opening braces, tags and codes are skipped, also in a row: "{<b>zouch" loses the brace, then
    // the tag, and gives Z. Digits and signs stand for themselves. An escaped character such as
    // \'e9 is not decoded and gives a question mark, as does a text with nothing left after the
    // skipping.
    const Case cases[] = {
        {"hartwell", u'H'}, {"{brook", u'B'}, {"<b>fenn", u'F'}, {"\\b ashby", u'A'}, {"{<b>zouch", u'Z'},
        {"1851 fire", u'1'}, {"#tag", u'#'}, {"\\'e9cole", u'?'}, {"", u'?'}, {"{", u'?'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IndexEntryLetter(QString::fromUtf8(c.text)), QChar(c.letter)) << c.text;
}

TEST(ContentsIndexTest, EqualEntriesMergeTheirPages)
{
    QList<CRepIndexEntry> entries = {
        IndexEntry(QStringLiteral("ashby"), 3, 0), IndexEntry(QStringLiteral("Ashby"), 7, 0),
        IndexEntry(QStringLiteral("Brook"), 3, 0), IndexEntry(QStringLiteral("Brook"), 3, 0),
        IndexEntry(QStringLiteral("<b>Cole"), 2, 0), IndexEntry(QStringLiteral("Ashby"), 3, 0),
    };
    // Sorting comes first, so that equal texts stand together with their pages in ascending order:
    // Ashby was entered with page 7 before page 3 and still ends as "3, 7".
    SortIndexEntries(entries, 0);
    MergeIndexEntries(entries);
    ASSERT_EQ(entries.size(), 4);
    // Case apart the texts sort together, then by page; only equal texts
    // merge; the bold mark is not part of the order.
    EXPECT_EQ(entries[0].text, QStringLiteral("ashby"));
    EXPECT_EQ(entries[1].text, QStringLiteral("Ashby"));
    EXPECT_EQ(entries[1].link, QStringLiteral("3, 7"));
    EXPECT_EQ(entries[2].text, QStringLiteral("Brook"));
    // Brook was entered twice with page 3, and a repeated page is listed once, not as "3, 3".
    EXPECT_EQ(entries[2].link, QStringLiteral("3"));
    EXPECT_EQ(entries[3].text, QStringLiteral("<b>Cole"));
}

TEST(ContentsIndexTest, IndividualsNamedAndLinkedOnWebPages)
{
    RepEntryWorld world(CGenDoc::kHtml);
    world.report->m_webPrefix = QStringLiteral("family");
    QList<CRepIndexEntry> entries = CollectIndexEntries(
        Marked(QStringLiteral("I12"), CGenDoc::kHtml) + Marked(QStringLiteral("I13"), CGenDoc::kHtml)
            + Marked(QStringLiteral("I14"), CGenDoc::kHtml) + Marked(QStringLiteral("Leicester"), CGenDoc::kHtml),
        CGenDoc::kHtml, 4, 3);
    // The three shapes a name can take here: surname and given name, an empty surname before the
    // comma, and a name without a comma that holds characters HTML reserves.
    const auto names = [](int id) {
        switch (id) {
        case 12: return QStringLiteral("Hartwell, Thomas");
        case 13: return QStringLiteral(", Eliza");
        default: return QStringLiteral("Fenn <&>");
        }
    };
    NameIndexEntriesForWeb(entries, *world.report, 1, true, names);
    ASSERT_EQ(entries.size(), 4);
    // The comma and blank between surname and given name become the \: mark, which the index
    // writer uses to split an entry from its sub-entry.
    EXPECT_EQ(entries[0].text, QStringLiteral("<b>Hartwell</b>\\:Thomas"));
    // The letter is worked out again from the name. The collected text "I12" would have put Thomas
    // under I.
    EXPECT_EQ(entries[0].flag, u'H');
    // File 3 is linked as family04.htm, one higher and padded to two digits, while the visible
    // number is the page. The anchor keeps the original "I12", although the text has changed to
    // the name.
    EXPECT_EQ(entries[0].link, QStringLiteral("<a href=\"family04.htm#I12\">4</a>"));
    // A missing surname gets a placeholder, and the blank after the comma stays in front of the
    // given name, unlike in the Hartwell entry.
    EXPECT_EQ(entries[1].text, QStringLiteral("<b>- ? -</b>\\: Eliza"));
    EXPECT_EQ(entries[2].text, QStringLiteral("Fenn &lt;&amp;&gt;"));
    EXPECT_EQ(entries[3].text, QStringLiteral("Leicester"));
    // A place entry keeps its text and uses it as the anchor too.
    EXPECT_EQ(entries[3].link, QStringLiteral("<a href=\"family04.htm#Leicester\">4</a>"));
}

TEST(ContentsIndexTest, IndexPassesOfRichText)
{
    RepEntryWorld world(CGenDoc::kRtf);
    CGenRepDoc& report = *world.report;
    // Already in index order, because the writer is called directly here, without SortIndexEntries
    // before it.
    QList<CRepIndexEntry> entries = {
        IndexEntry(QStringLiteral("Ashby"), 3, 0), IndexEntry(QStringLiteral("Brook\\:Eliza"), 4, 0),
        IndexEntry(QStringLiteral("Brook\\:John"), 5, 0), IndexEntry(QStringLiteral("Brown"), 6, 0),
    };
    RepIndexLayout layout;
    layout.columns = 2;
    layout.letterHeadings = true;
    layout.textWidth = 650;
    CRepIndexWriter writer(report, layout);
    // Two columns of 300 take 600 of the text width of 650, which leaves 50 for the space between
    // them.
    EXPECT_EQ(writer.ColumnWidth(), 300);
    // Pass 0 writes the field instruction and opens the result group, where the word processor
    // keeps the text it shows. Columns and the "A" letter headings go into the instruction as
    // switches.
    const QString field = writer.Pass(entries, 0);
    EXPECT_TRUE(field.startsWith(QStringLiteral("{\\field{\\*\\fldinst{ INDEX \\\\c \"2\"\\\\h \"A\"}}{\\fldrslt{\\sect\\sectd\\sbknone\\saftnnar\\cols2\\colsx720")))
        << field.toStdString();
    // The three braces close the inner result group, the result and the field itself; one fewer
    // would leave the rest of the document inside the field.
    EXPECT_TRUE(field.endsWith(QStringLiteral("\\pard\\plain\\sect\\sectd\\sbknone\\saftnnar}}}")));
    const QString shown = writer.Pass(entries, 1);
    EXPECT_FALSE(shown.contains(QStringLiteral("fldinst")));
    // Letter headings before the first A and the first B; Brook once, its
    // given names as sub-entries with their pages.
    const qsizetype a = shown.indexOf(QStringLiteral("A\\par}"));
    const qsizetype ashby = shown.indexOf(QStringLiteral("Ashby, 3"));
    const qsizetype b = shown.indexOf(QStringLiteral("B\\par}"));
    const qsizetype brook = shown.indexOf(QStringLiteral("Brook\n\\par "));
    const qsizetype eliza = shown.indexOf(QStringLiteral("Eliza, 4"));
    const qsizetype john = shown.indexOf(QStringLiteral("John, 5"));
    const qsizetype brown = shown.indexOf(QStringLiteral("Brown, 6"));
    // indexOf gives -1 for a text that is missing, which breaks the chain at that point, so this
    // checks presence as well as order.
    EXPECT_TRUE(a >= 0 && a < ashby && ashby < b && b < brook && brook < eliza && eliza < john && john < brown) << shown.toStdString();
    EXPECT_EQ(shown.count(QStringLiteral("Brook")), 1);
    // Two headings for four entries: Brown shares the B that was opened by Brook.
    EXPECT_EQ(shown.count(QStringLiteral("\\par}")), 2);
}

TEST(ContentsIndexTest, IndexOnWebPages)
{
    RepEntryWorld world(CGenDoc::kHtml);
    QList<CRepIndexEntry> entries = {
        IndexEntry(QStringLiteral("Brook\\:Eliza"), 4, 0), IndexEntry(QStringLiteral("Brook\\:John"), 5, 0),
    };
    // The values are columns, letter headings and text width, in the order of the layout's
    // members.
    CRepIndexWriter writer(*world.report, RepIndexLayout{1, true, 650});
    const QString shown = writer.Pass(entries, 1);
    EXPECT_TRUE(shown.contains(QStringLiteral("<p>B<p>"))) << shown.toStdString();
    // The surname has a line of its own without a page, since both pages belong to the given names
    // below it.
    EXPECT_TRUE(shown.contains(QStringLiteral("Brook\n<br>"))) << shown.toStdString();
    // Sub-entries are indented with three fixed blanks, because a browser would collapse ordinary
    // ones.
    EXPECT_TRUE(shown.contains(QStringLiteral("&nbsp;&nbsp;&nbsp;Eliza, 4\n<br>"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("&nbsp;&nbsp;&nbsp;John, 5\n<br>"))) << shown.toStdString();
}

TEST(ContentsIndexTest, ContentsPassesAndLevels)
{
    RepEntryWorld world(CGenDoc::kRtf);
    CGenRepDoc& report = *world.report;
    report.m_textWidth = 650;
    // Each line is a title, a section kind and a page. Kinds 0 and 2, the title page and the
    // contents itself, are to be left out of the list, and one line has an empty title.
    const QList<RepContentsLine> lines = {
        {QStringLiteral("Title page"), 0, 1},  {QStringLiteral("Contents"), 2, 2},  {QStringLiteral("[Descendants]"), 1, 3},
        {QStringLiteral("Generation {2}"), 4, 12}, {QStringLiteral("More"), 9, 15}, {QString(), 3, 16},
        {QStringLiteral("Index"), 6, 20},
    };
    // The first number chooses the pass, as with the index writer, and the flag after it asks for
    // page numbers. Without them no tab is written.
    const QString unpaged = BuildContentsPass(report, lines, 1, false, 1);
    EXPECT_FALSE(unpaged.contains(QStringLiteral("Title page")));
    EXPECT_FALSE(unpaged.contains(QStringLiteral("Contents")));
    EXPECT_FALSE(unpaged.contains(QStringLiteral("\\tab")));
    // Brackets taken off; braces of a title escaped.
    EXPECT_TRUE(unpaged.contains(QStringLiteral("Descendants\n\\par ")));
    EXPECT_TRUE(unpaged.contains(QStringLiteral("Generation \\{2\\}\n\\par ")));

    const QString paged = BuildContentsPass(report, lines, 1, true, 1);
    EXPECT_TRUE(paged.contains(QStringLiteral("Descendants"))) << paged.toStdString();
    // A one-digit page has two more blanks after the tab than the two-digit 20 below, which keeps
    // the numbers aligned at the right.
    EXPECT_TRUE(paged.contains(QStringLiteral("\\tab   3"))) << paged.toStdString();
    // The kind-9 section after a kind-4 one is at its level: its number is
    // written without the switch to the page-number style.
    const qsizetype more = paged.indexOf(QStringLiteral("More"));
    // Checked before use, because mid with a negative position returns the text from its start and
    // the message below would then mislead.
    ASSERT_GE(more, 0);
    EXPECT_TRUE(paged.mid(more).startsWith(QStringLiteral("More\\tab 15"))) << paged.mid(more).toStdString();
    const qsizetype index = paged.indexOf(QStringLiteral("Index"));
    // Index is back at a level that has the style switch, so something stands between the title
    // and its tab, unlike after More.
    EXPECT_FALSE(paged.mid(index).startsWith(QStringLiteral("Index\\tab"))) << paged.mid(index).toStdString();
    EXPECT_TRUE(paged.contains(QStringLiteral("\\tab 20")));

    const QString field = BuildContentsPass(report, lines, 0, false, 1);
    // The contents field is nested like the index field, so it too has to end with three closing
    // braces.
    EXPECT_TRUE(field.contains(QStringLiteral("{\\field{\\*\\fldinst{ TOC \\\\f}}{\\fldrslt{")));
    EXPECT_TRUE(field.endsWith(QStringLiteral("}}}")));
}

TEST(ContentsIndexTest, ContentsOnWebPagesLinkTheirPages)
{
    RepEntryWorld world(CGenDoc::kHtml);
    world.report->m_webPrefix = QStringLiteral("family");
    const QList<RepContentsLine> lines = {{QStringLiteral("Ancestors <&>"), 1, 2}, {QStringLiteral("Index"), 6, 9}};
    const QString text = BuildContentsPass(*world.report, lines, 1, true, 1);
    // Page 2 leads to family03.htm and page 9 to family10.htm: the file number is one higher and
    // padded to two digits. The title is escaped inside the link.
    EXPECT_TRUE(text.contains(QStringLiteral("\n<a href=\"family03.htm\">Ancestors &lt;&amp;&gt;</a>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n<a href=\"family10.htm\">Index</a>")));
    EXPECT_FALSE(text.contains(QStringLiteral("&nbsp;")));
}

TEST(ContentsIndexTest, ContentsEntriesOfHeadings)
{
    EXPECT_EQ(ContentsEntryField(QStringLiteral("Descendants"), 1), QStringLiteral("{\\tc \\tcl1 \\v Descendants}"));
    EXPECT_EQ(ContentsEntryField(QStringLiteral("Generation 2"), 2), QStringLiteral("{\\tc \\tcl2 \\v Generation 2}"));
    // A title cannot close the entry early nor open a code.
    EXPECT_EQ(ContentsEntryField(QStringLiteral("A} {\\b x"), 1), QStringLiteral("{\\tc \\tcl1 \\v A\\} \\{\\\\b x}"));
    struct Case {
        const char* title;
        bool hidden;
        const char* rest;
    };
    // A heading is hidden only when it has both brackets, and only then are they removed. A lone
    // bracket at either end stays in the title, and "[]" is hidden with nothing left.
    const Case cases[] = {
        {"[Family]", true, "Family"}, {"Family", false, "Family"}, {"[Family", false, "[Family"},
        {"[]", true, ""}, {"]", false, "]"}, {"", false, ""},
    };
    for (const Case& c : cases) {
        // A copy for each case, because the call strips the brackets from the string it is given;
        // the second check reads what remains.
        QString title = QString::fromUtf8(c.title);
        EXPECT_EQ(TakeHiddenHeading(title), c.hidden) << c.title;
        EXPECT_EQ(title, QString::fromUtf8(c.rest)) << c.title;
    }
}

// Two people of one name are two entries of the web index, each linking to
// its own person, on the same page or on different ones; the same person
// twice is one entry with both pages.
TEST(ContentsIndexTest, TwoPeopleOfOneNameKeepTheirOwnEntriesOnWebPages)
{
    RepEntryWorld world(CGenDoc::kHtml);
    world.report->m_webPrefix = QStringLiteral("family");
    // Persons 12 and 15 are on page 4, persons 16 and 12 on page 6, so person 12 is the one found
    // on both pages.
    QList<CRepIndexEntry> entries = CollectIndexEntries(
        Marked(QStringLiteral("I12"), CGenDoc::kHtml) + Marked(QStringLiteral("I15"), CGenDoc::kHtml), CGenDoc::kHtml,
        4, 3);
    entries += CollectIndexEntries(
        Marked(QStringLiteral("I16"), CGenDoc::kHtml) + Marked(QStringLiteral("I12"), CGenDoc::kHtml), CGenDoc::kHtml,
        6, 5);
    // Persons 12 and 15 get the same name on purpose, so that only their links can tell them
    // apart.
    const auto names = [](int id) { return id == 16 ? QStringLiteral("Brook, Eliza") : QStringLiteral("Hartwell, Thomas"); };
    // Naming has to come before sorting and merging: it supplies the names to sort by, which puts
    // person 16, Brook, first, and the links whose anchors keep 12 and 15 separate.
    NameIndexEntriesForWeb(entries, *world.report, 1, false, names);
    SortIndexEntries(entries, 0);
    MergeIndexEntries(entries);
    QStringList links;
    for (const CRepIndexEntry& entry : entries)
        links.append(entry.link);
    // Person 12's two links are joined by a comma into one entry, while person 15, with the same
    // text and page 4 as well, keeps an entry of its own.
    EXPECT_EQ(links, (QStringList{QStringLiteral("<a href=\"family06.htm#I16\">6</a>"),
                         QStringLiteral("<a href=\"family04.htm#I12\">4</a>, <a href=\"family06.htm#I12\">6</a>"),
                         QStringLiteral("<a href=\"family04.htm#I15\">4</a>")}))
        << links.join(u'|').toStdString();
    CRepIndexWriter writer(*world.report, RepIndexLayout{1, true, 650});
    const QString shown = writer.Pass(entries, 1);
    EXPECT_TRUE(shown.contains(QStringLiteral("#I12"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("#I15"))) << shown.toStdString();
    // The given name is written once for each of the two people, and person 12's second page does
    // not add a third.
    EXPECT_EQ(shown.count(QStringLiteral("Thomas")), 2) << shown.toStdString();
}

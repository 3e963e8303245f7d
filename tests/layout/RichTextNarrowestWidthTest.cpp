// The width a measured rich text is given: the narrowest width at which its
// lines keep their height, found the plain way here (halving between nothing
// and the full width, a layout at every step) and compared with what the
// formatter answers for a table of texts.
#include "foundation/RtfTextDocument.h"
#include "layout/MyDC.h"
#include "layout/RichTextFormatter.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace {

// Sets the text at 12 points and offers a second, serif face as \f1 for cases that change fonts.
// The closing \par leaves an empty last block in the document, which PlainLayout::At has to leave
// out.
QString NarrowedRtf(const QString& body)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}{\\f1\\froman DejaVu Serif;}}"
                          "\\plain\\f0\\fs24 ")
           + body + QStringLiteral("\n\\par }");
}

// Steps of 37 modulo 1000 give numbers of one to three digits: word0, word37, word74, word111 and
// on to word999, then word36. The words differ in length, yet are the same on every run. No number
// repeats up to a count of 1000.
QString NarrowedWords(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("word%1 ").arg(i * 37 % 1000);
    return text;
}

// The text laid out on the reference device as the formatter lays it out:
// the height of its lines from the one holding the first character, and
// how many there are.
class PlainLayout
{
public:
    // The text is parsed once and then laid out at as many widths as At is asked for. The
    // reference device is read here, so one set later does not reach this layout.
    explicit PlainLayout(const QString& rtf)
    {
        m_document.setUndoRedoEnabled(false);
        m_document.documentLayout()->setPaintDevice(CRichTextFormatter::ReferenceDevice());
        m_document.setDocumentMargin(0);
        RichTextToDocument(rtf, m_document, 0, nullptr);
    }

    struct Lines {
        int count = 0;
        double height = 0;
    };

    Lines At(double width, int from)
    {
        // A negative text width turns wrapping off in Qt, so the width is held at 1 or more.
        m_document.setTextWidth(std::max(width, 1.0));
        QAbstractTextDocumentLayout* layout = m_document.documentLayout();
        layout->documentSize();
        struct Line {
            int start;
            double top, bottom;
        };
        std::vector<Line> lines;
        const QTextBlock last = m_document.lastBlock();
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            // Leaves out the empty block after the closing paragraph mark, which would add a line
            // to the height. Empty paragraphs further up do count, and so does the first block, so
            // an empty text has one line.
            if (block == last && block.length() <= 1 && block != m_document.begin())
                break;
            const double top = layout->blockBoundingRect(block).top();
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                lines.push_back({block.position() + line.textStart(), top + line.y(), top + line.y() + line.height()});
            }
        }
        Lines result;
        size_t first = 0;
        // Moves to the last line that starts at or before from, so a start inside a line takes the
        // whole line: with lines at 0, 20 and 41, from = 30 stops at the second. Adding 1 to
        // first, rather than taking 1 from the unsigned size, keeps the test right when there are
        // no lines.
        while (first + 1 < lines.size() && lines[first + 1].start <= from)
            ++first;
        if (lines.empty())
            return result;
        result.count = int(lines.size() - first);
        // Taken from edge to edge and not summed over the lines, so the space between paragraphs
        // is part of the height.
        result.height = lines.back().bottom - lines[first].top;
        return result;
    }

private:
    QTextDocument m_document;
};

// The measured width by halving: every width tried is laid out.
int HalvedWidth(const QString& rtf, int from, int width)
{
    // The search runs in device units and is rounded to page units once, at the end. The spare 100
    // twips are 100/1440 inch, about 6.94 page units. With d = 6 and a narrowest width of 1200,
    // that makes 1241.7 device units or 206.9 page units, so 207, unless the given width is
    // smaller.
    const double d = CRichTextFormatter::DeviceUnitsPerPageUnit();
    PlainLayout layout(rtf);
    const int widthDevice = int(std::lround(width * d));
    // Narrower widths are judged against this height. With d = 6 the ten-inch limit below is 6000
    // device units.
    const PlainLayout::Lines full = layout.At(widthDevice, from);
    // Texts ten inches high or more keep their width.
    if (full.count == 0 || full.height >= 10.0 * 100.0 * d)
        return width;
    // lower is taken as a width that loses the height, upper as one that keeps it. Each step moves
    // one of them to the middle until they are neighbours, and upper is the answer. For 325 page
    // units with d = 6 the search starts between 0 and 1950, tries 975 first and takes about
    // eleven layouts.
    int lower = 0;
    int upper = widthDevice;
    while (lower + 1 < upper) {
        const int middle = (lower + upper) / 2;
        // Heights less than half a device unit apart count as equal, so small floating-point
        // differences do not steer the search.
        const bool kept = std::abs(layout.At(middle, from).height - full.height) < 0.5;
        (kept ? upper : lower) = middle;
    }
    // 100 twips to spare.
    return std::min(width, DeviceToPageUnits(upper + 100.0 / 1440.0 * 100.0 * d));
}

struct WidthCase {
    const char* name;
    QString rtf;
    int from;
};

// The widths must agree exactly, so a change to the spare width, the rounding or the ten-inch
// limit in the formatter has to be made in HalvedWidth too.
TEST(RichTextNarrowestWidthTest, MeasuredWidthsAreThoseTheHalvingFinds)
{
    // Indents and tab stops are in twips, 1440 to the inch: \li360\fi-180 indents a paragraph by a
    // quarter inch and starts its first line an eighth further left. The start at 57 lies inside
    // word259, which takes positions 52 to 59 with its space. The last case spells out its own
    // header because NarrowedRtf would add the closing paragraph mark it has to do without.
    const WidthCase cases[] = {
        {"one word", NarrowedRtf(QStringLiteral("Word")), 0},
        {"one line", NarrowedRtf(QStringLiteral("A short line of a few words.")), 0},
        {"several lines", NarrowedRtf(NarrowedWords(40)), 0},
        {"a long word", NarrowedRtf(QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis")), 0},
        {"a long word among short ones",
            NarrowedRtf(
                QStringLiteral("To Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch and back again")),
            0},
        {"an empty text", NarrowedRtf(QString()), 0},
        {"mixed faces and ligatures",
            NarrowedRtf(QStringLiteral("{\\b Affleck} officially {\\i fluffy} office {\\f1 waffle} ffi fl ")
                        + NarrowedWords(25)),
            0},
        {"sizes that differ by line",
            NarrowedRtf(NarrowedWords(12) + QStringLiteral("{\\fs48 Big words here} ") + NarrowedWords(12)), 0},
        {"paragraphs with indents",
            NarrowedRtf(NarrowedWords(15) + QStringLiteral("\\par\\li360\\fi-180 ") + NarrowedWords(18)
                        + QStringLiteral("\\par\\li0\\fi0 end")),
            0},
        {"a centred paragraph", NarrowedRtf(QStringLiteral("\\qc ") + NarrowedWords(30)), 0},
        {"hyphens and fixed spaces",
            NarrowedRtf(QStringLiteral("A well-known, long-standing, twenty-first-century 11\\~February\\~1690 event; ")
                + NarrowedWords(10)),
            0},
        {"line breaks within a paragraph",
            NarrowedRtf(
                NarrowedWords(6) + QStringLiteral("\\line ") + NarrowedWords(9) + QStringLiteral("\\line short")),
            0},
        {"from inside the text", NarrowedRtf(NarrowedWords(40)), 57},
        {"a first-line indent", NarrowedRtf(QStringLiteral("\\fi720 ") + NarrowedWords(30)), 0},
        {"a hanging indent and a right indent",
            NarrowedRtf(QStringLiteral("\\li720\\fi-540\\ri360 ") + NarrowedWords(30)), 0},
        {"one line with a first-line indent", NarrowedRtf(QStringLiteral("\\fi360 A short line.")), 0},
        {"a long word after a first-line indent",
            NarrowedRtf(QStringLiteral("\\fi1440 Supercalifragilisticexpialidocious and Pneumonoultramicroscopic")),
            0},
        {"a justified paragraph", NarrowedRtf(QStringLiteral("\\qj ") + NarrowedWords(30)), 0},
        {"runs of spaces",
            NarrowedRtf(QStringLiteral("one   two      three four     five six    seven   eight nine  ten")), 0},
        {"right to left",
            NarrowedRtf(QStringLiteral("\\u1513?\\u1500?\\u1493?\\u1501? ").repeated(12)), 0},
        {"a tab", NarrowedRtf(NarrowedWords(8) + QStringLiteral("\\tab ") + NarrowedWords(8)), 0},
        {"a child's line: a hanging indent and left, right and left tab stops",
            NarrowedRtf(QStringLiteral("\\fi-1440\\li1440\\tx288\\tqr\\tx950\\tx1440 +\\tab 12\\tab iii.\\tab ")
                        + NarrowedWords(20)),
            0},
        {"children's lines in several paragraphs",
            NarrowedRtf(QStringLiteral("\\fi-1440\\li1440\\tx288\\tqr\\tx950\\tx1440 +\\tab 7\\tab i.\\tab ")
                        + NarrowedWords(14) + QStringLiteral("\\par +\\tab 128\\tab viii.\\tab {\\b ")
                        + NarrowedWords(3) + QStringLiteral("} ") + NarrowedWords(11)
                        + QStringLiteral("\\par\\tab 9\\tab ii.\\tab Short")),
            0},
        {"centred and right tab stops within the lines",
            NarrowedRtf(QStringLiteral("\\tqc\\tx1800\\tqr\\tx3600 ") + NarrowedWords(3) + QStringLiteral("\\tab ")
                        + NarrowedWords(4) + QStringLiteral("\\tab ") + NarrowedWords(12) + QStringLiteral("\\tab end")),
            0},
        {"tabs past every stop",
            NarrowedRtf(QStringLiteral("\\tx360 ") + NarrowedWords(5) + QStringLiteral("\\tab\\tab\\tab ")
                        + NarrowedWords(9) + QStringLiteral("\\tab ") + NarrowedWords(7)),
            0},
        {"a tab before a long word",
            NarrowedRtf(QStringLiteral("Born\\tab Pneumonoultramicroscopicsilicovolcanoconiosis ") + NarrowedWords(6)),
            0},
        {"a tab and a note mark in a first-line indent",
            NarrowedRtf(QStringLiteral("\\fi720\\tx2160 ") + NarrowedWords(6) + QStringLiteral("\\tab ")
                        + NarrowedWords(10) + QStringLiteral("{\\super 4} ") + NarrowedWords(8)),
            0},
        {"tabs in a centred paragraph",
            NarrowedRtf(QStringLiteral("\\qc\\tx720 ") + NarrowedWords(6) + QStringLiteral("\\tab ")
                        + NarrowedWords(12)),
            0},
        {"a table after a paragraph",
            NarrowedRtf(NarrowedWords(10)
                        + QStringLiteral("\\par\\trowd\\cellx2000\\cellx4000 first cell\\cell second cell\\cell\\row ")),
            0},
        {"paragraphs spaced apart",
            NarrowedRtf(NarrowedWords(14) + QStringLiteral("\\par\\sa120\\sb60 ") + NarrowedWords(22)
                        + QStringLiteral("\\par\\sa0\\sb0 ") + NarrowedWords(6)),
            0},
        {"note marks raised in several paragraphs",
            NarrowedRtf(NarrowedWords(10) + QStringLiteral("{\\super 12} ") + NarrowedWords(9)
                        + QStringLiteral("\\par ") + NarrowedWords(16) + QStringLiteral("{\\super 3}\\par ")
                        + NarrowedWords(4)),
            0},
        {"a note mark at the end of a paragraph of a bold name",
            NarrowedRtf(QStringLiteral("{\\b Eleanor Anne Clarke} ") + NarrowedWords(24)
                        + QStringLiteral("{\\super 12}")),
            0},
        {"note marks after words and commas",
            NarrowedRtf(NarrowedWords(6) + QStringLiteral(",{\\super 1} ") + NarrowedWords(7)
                        + QStringLiteral("{\\super 2} and ") + NarrowedWords(9) + QStringLiteral(".{\\super 3} ")
                        + NarrowedWords(5)),
            0},
        {"a lowered run", NarrowedRtf(NarrowedWords(9) + QStringLiteral("{\\sub 2} ") + NarrowedWords(11)), 0},
        {"a raised run of a larger size",
            NarrowedRtf(NarrowedWords(9) + QStringLiteral("{\\super\\fs40 7} ") + NarrowedWords(11)), 0},
        {"a long word in a later paragraph",
            NarrowedRtf(NarrowedWords(8) + QStringLiteral("\\par Pneumonoultramicroscopicsilicovolcanoconiosis ")
                        + NarrowedWords(5)),
            0},
        {"an empty paragraph between two",
            NarrowedRtf(NarrowedWords(12) + QStringLiteral("\\par\\par ") + NarrowedWords(12)), 0},
        {"a centred paragraph in another size after a plain one",
            NarrowedRtf(NarrowedWords(10) + QStringLiteral("\\par\\qc{\\fs32 ") + NarrowedWords(10)
                        + QStringLiteral("}")),
            0},
        {"a justified paragraph after a plain one",
            NarrowedRtf(NarrowedWords(10) + QStringLiteral("\\par\\qj ") + NarrowedWords(20)), 0},
        {"paragraphs from inside the text",
            NarrowedRtf(NarrowedWords(12) + QStringLiteral("\\par ") + NarrowedWords(20)), 40},
        {"a text without a closing paragraph mark",
            QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\plain\\f0\\fs24 ")
                + NarrowedWords(20) + QStringLiteral("}"),
            0},
    };
    // One formatter serves all texts and widths, so anything it keeps from one call to the next is
    // put to the test as well.
    CRichTextFormatter formatter;
    for (const WidthCase& c : cases) {
        for (const int width : {60, 150, 325, 650}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << width);
            PageRect measured{10, 20, 10 + width, 20};
            const int end = formatter.DrawRichText(nullptr, c.rtf, c.from, -1, &measured,
                CRichTextFormatter::kMeasure, 0xFFFFFF);
            EXPECT_EQ(measured.Width(), HalvedWidth(c.rtf, c.from, width));
            EXPECT_EQ(measured.left, 10);
            EXPECT_EQ(measured.top, 20);
            // At the width it was given the text shows the same characters
            // in the same height.
            PageRect again{0, 0, measured.Width(), 0};
            // The narrowed width has been rounded to whole page units, and laying the text out at
            // it must still lose no character and add no height. kKeepWidth stops it from being
            // narrowed a second time.
            EXPECT_EQ(formatter.DrawRichText(nullptr, c.rtf, c.from, -1, &again,
                          CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth, 0xFFFFFF),
                end);
            EXPECT_EQ(again.Height(), measured.Height());
            // At smaller widths the answer may be the full width, where HalvedWidth caps it. At
            // 650 it may not, so no case passes there merely because both sides gave the width
            // back unchanged.
            if (width == 650) {
                EXPECT_LT(measured.Width(), width) << "every text here is narrower than the widest width";
            }
        }
    }
}

} // namespace

namespace {

// A text whose height comes back at a narrower width: two tall letters on
// one line, then on two, then again on one (the line before them empties
// onto its own line).
QString HeightComesBack()
{
    // \fs96 is 48 points against 12 for the rest, so a line turns tall as soon as it holds one of
    // the two I's. The total height thus hangs largely on whether they share a line.
    return NarrowedRtf(QStringLiteral("wwwwww wwwwww wwwwww {\\fs96 I} wwwwww {\\fs96 I} w"));
}

// Halving supposes that a height once lost stays lost at narrower widths. Here it does not, so the
// result depends on which widths are tried. The formatter must still give the answer of the plain
// halving, and not just some width that keeps the height.
TEST(RichTextNarrowestWidthTest, ATextWhoseHeightComesBackIsHalvedAsAlways)
{
    const QString rtf = HeightComesBack();
    const double d = CRichTextFormatter::DeviceUnitsPerPageUnit();
    // The fixture: some width keeps the height of a wider one, a width
    // between them does not.
    bool comesBack = false;
    for (int wide = 150; wide <= 700 && !comesBack; wide += 10) {
        PlainLayout layout(rtf);
        const double full = layout.At(wide * d, 0).height;
        bool lost = false;
        for (int narrow = wide - 5; narrow > 20 && !comesBack; narrow -= 5) {
            const bool kept = std::abs(layout.At(narrow * d, 0).height - full) < 0.5;
            // lost stays set once a narrower width has changed the height. comesBack then needs a
            // still narrower one with the first height again: for kept, lost, kept it turns true
            // at the third.
            lost = lost || !kept;
            comesBack = lost && kept;
        }
    }
    ASSERT_TRUE(comesBack) << "the height never comes back; the check below would show nothing";

    CRichTextFormatter formatter;
    for (int width = 150; width <= 700; width += 10) {
        SCOPED_TRACE(width);
        PageRect measured{0, 0, width, 0};
        formatter.DrawRichText(nullptr, rtf, 0, -1, &measured, CRichTextFormatter::kMeasure, 0xFFFFFF);
        EXPECT_EQ(measured.Width(), HalvedWidth(rtf, 0, width));
    }
}

} // namespace

namespace {

// The text drawn at a width into a picture.
QImage Drawn(CRichTextFormatter& formatter, const QString& rtf, int width)
{
    // The picture is 20 pixels wider than the text's box, so ink that runs a little past the right
    // edge shows in a comparison too.
    QImage image(width + 20, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    PageRect box{0, 0, width, 390};
    formatter.DrawRichText(&dc, rtf, 0, -1, &box, 0, 0xFFFFFF);
    painter.end();
    return image;
}

// Measuring can leave the formatter with lines laid out for another width than the one drawn next,
// and no trace of that may reach the picture. Each picture is therefore compared with one from a
// formatter that has done nothing else.
TEST(RichTextNarrowestWidthTest, ATextMeasuredNarrowerIsDrawnWithTheLinesOfItsDrawingWidth)
{
    const QString texts[] = {
        NarrowedRtf(NarrowedWords(30)),
        NarrowedRtf(QStringLiteral("\\li360\\fi-180 ") + NarrowedWords(30)),
        NarrowedRtf(NarrowedWords(12) + QStringLiteral("{\\fs40 Big} ") + NarrowedWords(12)),
        NarrowedRtf(NarrowedWords(20) + QStringLiteral("\\par\\sa120 ") + NarrowedWords(25)
                    + QStringLiteral("{\\super 7}")),
    };
    for (const QString& rtf : texts) {
        SCOPED_TRACE(rtf.toStdString());
        CRichTextFormatter fresh;
        const QImage expected = Drawn(fresh, rtf, 300);
        CRichTextFormatter measuring;
        PageRect measured{0, 0, 300, 0};
        measuring.DrawRichText(nullptr, rtf, 0, -1, &measured, CRichTextFormatter::kMeasure, 0xFFFFFF);
        // If the measure gave back 300, no second width would come into play and the comparisons
        // would show nothing.
        ASSERT_LT(measured.Width(), 300) << "the text must be measured narrower than it is drawn";
        // The lines at the drawing width are laid out afresh, at the width
        // measured and back.
        EXPECT_EQ(Drawn(measuring, rtf, 300), expected);
        // kKeepWidth lays the text out at exactly the narrower width, so the formatter goes from
        // 300 to that width and, in the last check, back again.
        PageRect narrow{0, 0, measured.Width(), 0};
        measuring.DrawRichText(nullptr, rtf, 0, -1, &narrow,
            CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth, 0xFFFFFF);
        CRichTextFormatter freshNarrow;
        EXPECT_EQ(Drawn(measuring, rtf, measured.Width()), Drawn(freshNarrow, rtf, measured.Width()));
        EXPECT_EQ(Drawn(measuring, rtf, 300), expected);
    }
}

} // namespace

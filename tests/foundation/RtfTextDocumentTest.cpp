// The bridge between stored rich text and Qt's text documents: reading,
// writing back in the stored form, measuring and painting.
#include <gtest/gtest.h>

#include "platform/LogFontEx.h"
#include "foundation/QStringPrinter.h"
#include "foundation/RtfConverter.h"
#include "foundation/RtfTextDocument.h"
#include "prefs/OptionsDoc.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

// One formatting run of a document: its text and what it looks like.
struct FormatRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // A QFont::Capitalization value; 0 is mixed case.
    int capitalization = 0;
    // A QTextCharFormat::VerticalAlignment value; 0 is the normal baseline.
    int vertical = 0;
    QString colour; // empty when the run has no colour of its own
    int alignment = 0;
    // In whole pixels at 96 per inch, not in the twentieths of a point that RTF uses.
    int leftIndent = 0;
    bool operator==(const FormatRun&) const = default;
};

// Used by the test library to print the runs when a comparison of two lists fails; without it the
// message would show only raw bytes.
std::ostream& operator<<(std::ostream& out, const FormatRun& run)
{
    return out << '"' << run.text.toStdString() << '"' << (run.bold ? " b" : "") << (run.italic ? " i" : "")
               << (run.underline ? " u" : "") << " caps" << run.capitalization << " v" << run.vertical << " "
               << run.colour.toStdString() << " align" << run.alignment << " li" << run.leftIndent;
}

// Flattens a document into a list that can be compared with ==. It walks the blocks in order,
// turns each fragment into a run, and ends each block with a pilcrow run that has default
// formatting. A block without text gives the pilcrow alone.
std::vector<FormatRun> RunsOf(const QTextDocument& document)
{
    std::vector<FormatRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            FormatRun run;
            run.text = fragment.text();
            // Any weight above normal counts as bold, not only QFont::Bold.
            run.bold = format.fontWeight() > QFont::Normal;
            run.italic = format.fontItalic();
            run.underline = format.fontUnderline();
            run.capitalization = int(format.fontCapitalization());
            run.vertical = int(format.verticalAlignment());
            // A foreground colour whose format also carries property UserProperty + 1 is left out,
            // so such a run compares equal to one without a colour.
            if (format.hasProperty(QTextFormat::ForegroundBrush) && !format.hasProperty(QTextFormat::UserProperty + 1))
                run.colour = format.foreground().color().name();
            run.alignment = int(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
            // Left alignment is stored as 0, the field's default, so expected runs in left-aligned
            // paragraphs need not set it.
            if (run.alignment == Qt::AlignLeft || run.alignment == Qt::AlignLeading)
                run.alignment = 0;
            run.leftIndent = qRound(block.blockFormat().leftMargin());
            // Neighbouring runs that look alike are one run.
            if (!runs.empty()) {
                // The copy of the last run takes over the new text, so that == then compares the
                // formatting alone. Qt may split text that looks the same into several fragments,
                // and this keeps such splits out of the comparison.
                FormatRun last = runs.back();
                last.text = run.text;
                if (last == run) {
                    runs.back().text += run.text;
                    continue;
                }
            }
            runs.push_back(run);
        }
        FormatRun paragraph;
        paragraph.text = QStringLiteral("\u00B6");
        runs.push_back(paragraph);
    }
    return runs;
}

// Gives each test its own options with a known notes font, which the conversions use where the
// text names no font.
class RtfTextDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_options.NotesFont.lfFaceName = QStringLiteral("DejaVu Sans");
        // In tenths of a point with a minus sign: -100 is read back below as 10 points.
        m_options.NotesFont.lfHeight = -100;
        SetOptionsDoc(&m_options);
    }
    // Runs before m_options is destroyed, so the shared pointer never refers to a dead object
    // between tests.
    void TearDown() override { SetOptionsDoc(nullptr); }
    COptionsDoc m_options;
};

TEST_F(RtfTextDocumentTest, ReadsFormattingIntoTheDocument)
{
    QTextDocument document;
    // A bare fragment without an {\rtf1 group is accepted. Formatting set inside braces ends at
    // the closing brace, \b lasts until \b0, and \pard ends the centring of \qc before the
    // indented paragraph.
    EXPECT_TRUE(RichTextToDocument(
        QStringLiteral("plain \\b bold\\b0  {\\i it} {\\ul un} {\\scaps sc} {\\caps cp} x{\\super 2}{\\sub 3}"
                       " {\\cf13 blue}\\par\\qc centre\\par\\pard\\li1440 indented"),
        document));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("plain bold it un sc cp x23 blue\ncentre\nindented"));
    const std::vector<FormatRun> runs = RunsOf(document);
    std::vector<FormatRun> expected;
    auto add = [&](const char* text, auto&& set) {
        FormatRun run;
        run.text = QString::fromUtf8(text);
        set(run);
        expected.push_back(run);
    };
    add("plain ", [](FormatRun&) {});
    add("bold", [](FormatRun& r) { r.bold = true; });
    add(" ", [](FormatRun&) {});
    add("it", [](FormatRun& r) { r.italic = true; });
    add(" ", [](FormatRun&) {});
    add("un", [](FormatRun& r) { r.underline = true; });
    add(" ", [](FormatRun&) {});
    add("sc", [](FormatRun& r) { r.capitalization = int(QFont::SmallCaps); });
    add(" ", [](FormatRun&) {});
    add("cp", [](FormatRun& r) { r.capitalization = int(QFont::AllUppercase); });
    // The blank after the capitals group and the x look alike, so they form one run.
    add(" x", [](FormatRun&) {});
    add("2", [](FormatRun& r) { r.vertical = int(QTextCharFormat::AlignSuperScript); });
    add("3", [](FormatRun& r) { r.vertical = int(QTextCharFormat::AlignSubScript); });
    add(" ", [](FormatRun&) {});
    // The fragment brings no colour table, yet \cf13 has to give blue, so the index is resolved
    // outside the fragment.
    add("blue", [](FormatRun& r) { r.colour = QStringLiteral("#0000ff"); });
    add("\u00B6", [](FormatRun&) {});
    add("centre", [](FormatRun& r) { r.alignment = int(Qt::AlignHCenter); });
    add("\u00B6", [](FormatRun&) {});
    // 1440 twentieths of a point are one inch, which is 96 pixels.
    add("indented", [](FormatRun& r) { r.leftIndent = 96; });
    add("\u00B6", [](FormatRun&) {});
    EXPECT_EQ(runs, expected);

    // Font and size come from the header's font.
    const QTextCharFormat format = document.begin().begin().fragment().charFormat();
    EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{QStringLiteral("DejaVu Sans")});
    EXPECT_EQ(format.fontPointSize(), 10.0);
}

TEST_F(RtfTextDocumentTest, ReadsAWordProcessorDocument)
{
    QTextDocument document;
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset204 Arial Cyr;}{\\f2\\fcharset128 Mincho;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}"
        "\\pard\\tx720\\tqr\\tx4320\\f0\\fs24 A\\tab B\\line C {\\f1\\'c6} {\\f2\\'93\\'fa} \\u8364?"
        "{\\*\\shppict{\\pict 0102}}{\\field{\\*\\fldinst X}{\\fldrslt R}}\\par"
        "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c1\\cell c2\\cell\\row"
        "\\trowd\\cellx1000\\cellx2000\\pard\\intbl d1\\cell d2\\cell\\row"
        "\\pard after\\par}");
    EXPECT_TRUE(RichTextToDocument(rtf, document));
    EXPECT_EQ(document.begin().text(), QStringLiteral("A\tB\u2028C \u0416 \u65E5 \u20ACR"));
    // The last \par opens one more, empty paragraph, hence the line end after "after".
    EXPECT_TRUE(document.toPlainText().endsWith(QStringLiteral("d2\nafter\n"))) << qPrintable(document.toPlainText());
    // The table.
    QTextTable* table = nullptr;
    // Keeps the first table found among the top-level frames; later ones do not replace it.
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(frame);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    const auto cellText = [&](int row, int column) {
        // The selection runs from the first to the last position inside one cell, so no text of a
        // neighbouring cell gets in.
        QTextCursor c = table->cellAt(row, column).firstCursorPosition();
        c.setPosition(table->cellAt(row, column).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return c.selectedText();
    };
    EXPECT_EQ(cellText(0, 0), QStringLiteral("c1"));
    EXPECT_EQ(cellText(0, 1), QStringLiteral("c2"));
    EXPECT_EQ(cellText(1, 0), QStringLiteral("d1"));
    EXPECT_EQ(cellText(1, 1), QStringLiteral("d2"));
    // Tab stops of the first paragraph, in pixels of 96 per inch.
    const QList<QTextOption::Tab> tabs = document.begin().blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 2);
    // 720 twentieths of a point are half an inch, or 48 pixels, and 4320 are three inches, or 288.
    // \tqr applies only to the stop that follows it.
    EXPECT_EQ(tabs[0].position, 48.0);
    EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
    EXPECT_EQ(tabs[1].position, 288.0);
    EXPECT_EQ(tabs[1].type, QTextOption::RightTab);
}

// Writing back may change the spelling of a fragment, so the first round trip is judged by the
// text and formatting shown, not by the string. From then on the string must stay the same, or
// text would change each time it is saved.
TEST_F(RtfTextDocumentTest, StoredFragmentsSurviveTheDocument)
{
    const char16_t* const fragments[] = {
        u"plain words",
        u"\\b bold\\b0  and \\i italic\\i0  and \\ul under\\ul0  end",
        u"first\\par second\\par\\qc third",
        u"caf\\u233\\'e9 \\u1046\\'c6 {\\,304\\'c6} \\u8364?",
        u"a\\tab b\\line c",
        u"{\\scaps Small} {\\caps caps} x{\\super 2}",
        u"{\\cf7 coloured} not",
        u"\\li720 indented",
        u"escaped \\\\ \\{ \\}",
    };
    for (const char16_t* fragment : fragments) {
        const QString stored = QString::fromUtf16(fragment);
        SCOPED_TRACE(stored.toStdString());
        QTextDocument first;
        RichTextToDocument(stored, first);
        const QString again = DocumentToStoredText(first);
        QTextDocument second;
        RichTextToDocument(again, second);
        EXPECT_EQ(second.toPlainText(), first.toPlainText()) << qPrintable(again);
        EXPECT_EQ(RunsOf(second), RunsOf(first)) << qPrintable(again);
        // Stable: the stored form of the stored form is itself.
        EXPECT_EQ(DocumentToStoredText(second), again);
        CRtfConverter converter;
        // Checks the written form with the plain-text converter as well, which reads the stored
        // string without going through a Qt document.
        EXPECT_EQ(converter.ToPlainText(again), converter.ToPlainText(stored));
    }
}

TEST_F(RtfTextDocumentTest, DocumentToRtfEscapesCharactersAboveAscii)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("caf\u00E9 \u0416 \U0001F600 {x}\\"));
    const QString rtf = DocumentToRtf(document);
    EXPECT_TRUE(rtf.contains(QStringLiteral("caf\\'e9 \\u1046? \\u-10179?\\u-8704? \\{x\\}\\\\"))) << qPrintable(rtf);
    for (QChar c : rtf)
        EXPECT_LT(c.unicode(), 128);
    // The stored form writes é as its code followed by the byte as substitute, where the full RTF
    // has the byte alone.
    EXPECT_EQ(DocumentToStoredText(document),
              QStringLiteral("caf\\u233\\'e9 \\u1046? \\u-10179?\\u-8704? \\{x\\}\\\\"));
    QTextDocument empty;
    // Without text there is no header or empty paragraph either, just an empty string.
    EXPECT_EQ(DocumentToStoredText(empty), QString());
}

TEST_F(RtfTextDocumentTest, HeaderColoursStayOutOfTheStoredForm)
{
    QString shown = QStringLiteral("[P] was born");
    MarkupToColouredRtf(shown);
    QTextDocument document;
    RichTextToDocument(shown, document);
    // The colour added for display is dropped again on writing; of the markup step only the braces
    // around [P] remain.
    EXPECT_EQ(DocumentToStoredText(document), QStringLiteral("{[P]} was born"));
}

TEST_F(RtfTextDocumentTest, MalformedInputKeepsWhatWasRead)
{
    QTextDocument document;
    // Two groups are still open at the end, which makes the result false, but the text read so far
    // stays in the document.
    EXPECT_FALSE(RichTextToDocument(QStringLiteral("{\\rtf1 abc {\\b def"), document));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("abc def"));
    QString deep = QStringLiteral("{\\rtf1 ");
    // Opens 3000 nested groups and closes none. The call has to come back with false and still
    // deliver the x.
    for (int i = 0; i < 3000; ++i)
        deep += QStringLiteral("{\\b ");
    EXPECT_FALSE(RichTextToDocument(deep + QStringLiteral("x"), document));
    // The same document is used again, so the exact match also shows that the earlier "abc def"
    // was replaced.
    EXPECT_EQ(document.toPlainText(), QStringLiteral("x"));
    // Three cells in a row that defines only one are no error.
    EXPECT_TRUE(RichTextToDocument(QStringLiteral("{\\rtf1 \\trowd\\cellx1\\intbl a\\cell b\\cell c\\cell\\row}"), document));
}

// Line starts and fitted heights on the reference device: a PDF at 600 dpi.
TEST_F(RtfTextDocumentTest, MeasuresOnAPdfDeviceAtTwoWidths)
{
    QTemporaryDir dir;
    // Declared before the document, whose layout keeps a pointer to it, so that it is destroyed
    // later than the document.
    QPdfWriter pdf(dir.filePath(QStringLiteral("m.pdf")));
    // Fixes the unit of all widths and heights below: 1200 is two inches.
    pdf.setResolution(600);
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&pdf);
    const QString words = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu");
    RichTextToDocument(words + QStringLiteral("\\par second paragraph"), document);
    // characterCount includes the closing paragraph separator, which is not part of the text.
    const int total = document.characterCount() - 1;

    const QList<int> wide = DocumentLineStarts(document, 100000);
    // At this width each paragraph is one line; the second starts after the words and one
    // paragraph separator.
    EXPECT_EQ(wide, (QList<int>{0, int(words.size()) + 1}));

    // Two inches: several lines, each starting after a blank, in order.
    const QList<int> narrow = DocumentLineStarts(document, 1200);
    ASSERT_GT(narrow.size(), 3);
    EXPECT_EQ(narrow.front(), 0);
    const QString plain = document.toPlainText();
    for (int i = 1; i < narrow.size(); ++i) {
        EXPECT_GT(narrow[i], narrow[i - 1]);
        const QChar before = plain[narrow[i] - 1];
        EXPECT_TRUE(before == u' ' || before == QChar::ParagraphSeparator || before == u'\n') << narrow[i];
    }
    // A new paragraph starts a line at any width, so its position must be among the narrow starts
    // too.
    EXPECT_TRUE(narrow.contains(int(words.size()) + 1));

    // Heights: one line of 10 points at 600 dpi is about 83 device units.
    const qreal oneLine = DocumentRangeHeight(document, 1200, 0, 1);
    EXPECT_GT(oneLine, 70);
    EXPECT_LT(oneLine, 120);
    EXPECT_NEAR(DocumentRangeHeight(document, 1200, 0, total), oneLine * narrow.size(), oneLine);
    EXPECT_NEAR(DocumentRangeHeight(document, 100000, 0, total), oneLine * 2, 1.0);

    // The first character that does not fit: the start of the third line at
    // a height of two and a half lines; none when everything fits.
    EXPECT_EQ(DocumentFirstUnfitCharacter(document, 1200, oneLine * 2.5), narrow[2]);
    // Half a line holds nothing, so the very first character is already the one that does not fit.
    EXPECT_EQ(DocumentFirstUnfitCharacter(document, 1200, oneLine * 0.5), 0);
    // When everything fits the answer is the length of the text, not a negative value.
    EXPECT_EQ(DocumentFirstUnfitCharacter(document, 100000, oneLine * 10), total);
    EXPECT_EQ(DocumentFirstUnfitCharacter(document, 100000, oneLine * 1.5), int(words.size()) + 1);
}

TEST_F(RtfTextDocumentTest, PaintsIntoARectangleOnly)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        // Far more text than 100 by 30 pixels can hold, so it reaches the edges and has to be cut
        // there.
        PaintRichText(painter, QRectF(20, 20, 100, 30), QStringLiteral("\\b WWWWWWWWWWWWWWWWWWWW WWWWWWWW WWWWWWW"));
    }
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Anything not pure white counts as painted, which includes the pale edges of smoothed
            // letters.
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            (QRect(20, 20, 100, 30).contains(x, y) ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

} // namespace

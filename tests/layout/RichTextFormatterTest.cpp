// Rich text measured on the reference device: heights and line breaks,
// ranges that fit a height, narrowest widths, alignment, search, leaders and
// drawing a range into a picture.
#include "layout/MyDC.h"
#include "layout/RichTextFormatter.h"
#include "foundation/RtfTextDocument.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Wraps a body in a small RTF document with one sans face at \fs24, which is 24 half-points or 12
// points. The closing \par adds a paragraph mark that takes up a position of its own. The line
// feed before it is no text in RTF, but it ends a control word the body may finish with.
QString Rtf(const QString& body)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\plain\\f0\\fs24 ") + body +
           QStringLiteral("\n\\par }");
}

QString ManyWords(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    return text;
}

TEST(RichTextFormatterTest, TheReferenceDeviceIsSixHundredDotsPerInch)
{
    // 600 dots per inch over 100 page units per inch gives 6 dots to a unit. So 105 dots are 17.5
    // units and round to 18, while 104.4 dots are 17.4 and round to 17.
    EXPECT_DOUBLE_EQ(CRichTextFormatter::DeviceUnitsPerPageUnit(), 6.0);
    EXPECT_EQ(DeviceToPageUnits(6.0 * 17.5), 18) << "halves go up";
    EXPECT_EQ(DeviceToPageUnits(6.0 * 17.4), 17);
}

TEST(RichTextFormatterTest, MeasuringGivesTheHeightOfTheLinesAndTheAverageLineHeight)
{
    CRichTextFormatter formatter;
    PageRect one{10, 20, 510, 30};
    // Measuring needs no device context. The rectangle goes in 10 high and comes back with the
    // measured height; the value returned is the position after the last character.
    const int end = formatter.DrawRichText(nullptr, Rtf(QStringLiteral("One line")), 0, -1, &one,
        CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth, 0xFFFFFF);
    EXPECT_EQ(end, 9) << "eight letters and the paragraph mark";
    EXPECT_EQ(one.left, 10);
    EXPECT_EQ(one.top, 20);
    EXPECT_EQ(one.Width(), 500) << "kept";
    // A 12-point line is about a sixth of an inch.
    EXPECT_GE(one.Height(), 16);
    EXPECT_LE(one.Height(), 22);
    EXPECT_EQ(formatter.AverageLineHeight(), one.Height());

    PageRect many{0, 0, 200, 0};
    formatter.DrawRichText(nullptr, Rtf(ManyWords(60)), 0, -1, &many,
        CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth, 0xFFFFFF);
    QList<int> starts;
    const int lines = formatter.GetRichTextLineStarts(Rtf(ManyWords(60)), 200, 0, &starts);
    ASSERT_GT(lines, 5);
    EXPECT_EQ(starts.size(), lines);
    EXPECT_EQ(starts.front(), 0);
    EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));
    // The one-line height is already a whole number of units, so up to half a unit can go astray
    // on each line; the tolerance therefore grows with the number of lines.
    EXPECT_NEAR(many.Height(), lines * one.Height(), lines);
    EXPECT_NEAR(formatter.AverageLineHeight(), one.Height(), 1);
}

TEST(RichTextFormatterTest, AOneWordTextIsMeasuredJustWiderThanItself)
{
    CRichTextFormatter formatter;
    PageRect narrow{0, 0, 500, 100};
    formatter.DrawRichText(nullptr, Rtf(QStringLiteral("Word")), 0, -1, &narrow, CRichTextFormatter::kMeasure,
        0xFFFFFF);
    // "Word" at 12 points is about a third of an inch, plus 100 twips.
    EXPECT_GT(narrow.Width(), 30);
    EXPECT_LT(narrow.Width(), 60);
    PageRect kept{0, 0, 500, 100};
    formatter.DrawRichText(nullptr, Rtf(QStringLiteral("Word")), 0, -1, &kept,
        CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth, 0xFFFFFF);
    EXPECT_EQ(kept.Width(), 500);
    EXPECT_EQ(kept.Height(), narrow.Height());
}

TEST(RichTextFormatterTest, MeasuringToAHeightEndsAtTheFirstLineThatDoesNotFit)
{
    CRichTextFormatter formatter;
    const QString text = Rtf(ManyWords(80));
    QList<int> starts;
    formatter.GetRichTextLineStarts(text, 200, 0, &starts);
    ASSERT_GT(starts.size(), 6);
    // This measure is made for its side effect: AverageLineHeight speaks of the text measured
    // last, so it must run before the heights below are worked out.
    PageRect line{0, 0, 200, 1000};
    formatter.DrawRichText(nullptr, text, 0, -1, &line, CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth,
        0xFFFFFF);
    const int lineHeight = formatter.AverageLineHeight();

    // Each height but the last is some whole lines plus a few units, enough to absorb the rounding
    // of the average but less than another line. With a line height of 19 the first case offers 61
    // units: three lines take 57, a fourth would need 76, so the end is starts[3].
    struct Case {
        int from, height, end, lines;
    } cases[] = {
        {0, lineHeight * 3 + 4, starts[3], 3},
        {starts[2], lineHeight * 2 + 3, starts[4], 2},
        {starts[2] + 3, lineHeight * 2 + 3, starts[4], 2}, // a start inside a line takes the whole line
        {0, lineHeight / 2, 0, 0},                          // nothing fits
    };
    for (const Case& c : cases) {
        // The height goes in as the limit and comes back as the height of the lines that fit, so
        // each case needs a fresh rectangle.
        PageRect rect{0, 100, 200, 100 + c.height};
        EXPECT_EQ(formatter.MeasureRichText(text, c.from, -1, &rect), c.end) << c.from << " " << c.height;
        EXPECT_NEAR(rect.Height(), c.lines * lineHeight, 1 + c.lines);
        EXPECT_EQ(rect.top, 100);
    }
    PageRect empty{0, 0, 200, 0};
    EXPECT_EQ(formatter.MeasureRichText(text, 5, -1, &empty), 0) << "no height, no work";

    // A limit inside a line ends the piece after that line.
    PageRect limited{0, 0, 200, 5000};
    EXPECT_EQ(formatter.MeasureRichText(text, 0, starts[1] + 2, &limited), starts[2]);
}

TEST(RichTextFormatterTest, DrawingAlignsAShortTextInItsRectangle)
{
    CRichTextFormatter formatter;
    const QString text = Rtf(QStringLiteral("a\\par b"));
    PageRect measured{0, 0, 300, 0};
    formatter.DrawRichText(nullptr, text, 0, -1, &measured, CRichTextFormatter::kMeasure, 0xFFFFFF);
    const int two = measured.Height();
    const int one = formatter.AverageLineHeight();

    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    // The box is four lines high for a text of two. With one = 19 and two = 38 the gap above is
    // (76 - 38) / 2 = 19, and the bottom moves up from 76 to 19 + 38 = 57.
    PageRect box{0, 0, 300, 4 * one};
    formatter.DrawRichText(&dc, text, 0, -1, &box, CRichTextFormatter::kCentreVertically, 0xFFFFFF);
    painter.end();
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.Height(), (4 * one - two) / 2 + two) << "the bottom follows the drawn text";
    // Nothing drawn above the first line, which starts one line down.
    bool inkAbove = false, inkBelow = false;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x)
            if (image.pixelColor(x, y).lightness() < 128)
                (y < (4 * one - two) / 2 ? inkAbove : inkBelow) = true;
    EXPECT_FALSE(inkAbove);
    EXPECT_TRUE(inkBelow);
}

TEST(RichTextFormatterTest, FindSearchesDownwardWithinTheRange)
{
    CRichTextFormatter formatter;
    // As plain text this is "Alpha beta Gamma beta": the bold group takes no positions, so the
    // words start at 0, 6, 11 and 17. A search from 7 begins inside the first beta and finds the
    // second, and one ending at 16 stops short of it. Case counts only with kFindMatchCase.
    const QString text = Rtf(QStringLiteral("Alpha beta {\\b Gamma} beta"));
    EXPECT_EQ(formatter.FindRichText(text, 0, -1, QStringLiteral("beta")), 6);
    EXPECT_EQ(formatter.FindRichText(text, 7, -1, QStringLiteral("beta")), 17);
    EXPECT_EQ(formatter.FindRichText(text, 7, 16, QStringLiteral("beta")), -1);
    EXPECT_EQ(formatter.FindRichText(text, 0, -1, QStringLiteral("gamma")), 11);
    EXPECT_EQ(formatter.FindRichText(text, 0, -1, QStringLiteral("gamma"), 0, CRichTextFormatter::kFindMatchCase), -1);
    EXPECT_EQ(formatter.FindRichText(text, 0, -1, QStringLiteral("delta")), -1);
}

TEST(RichTextFormatterTest, ALeaderGrowsUntilTheLineReachesTheWidth)
{
    CRichTextFormatter formatter;
    QString leader = QStringLiteral(".");
    // The leader goes in as a single dot and is lengthened in place; the texts on either side
    // count towards the 300 units.
    formatter.FillLeader(nullptr, leader, QStringLiteral("Chapter"), QStringLiteral("12"), 300);
    ASSERT_GT(leader.size(), 10);
    EXPECT_EQ(leader, QString(leader.size(), u'.'));
    auto widthOf = [&](const QString& dots) {
        PageRect rect{0, 0, 400, 100};
        formatter.DrawRichText(nullptr, QStringLiteral("Chapter") + dots + QStringLiteral("12"), 0, -1, &rect,
            CRichTextFormatter::kMeasure, 0xFFFFFF);
        return rect.Width();
    };
    EXPECT_GE(widthOf(leader), 300);
    EXPECT_LT(widthOf(leader.left(leader.size() - 1)), 300) << "the first length that reaches the width";
}

} // namespace

namespace {

// The line starts of a text laid out straight on a device, as a printer of
// that resolution would break it.
QList<int> LineStartsOn(QPaintDevice* device, const QString& rtf, int widthPageUnits)
{
    QTextDocument document;
    // The device is set before the text goes in, as font metrics and so line breaks come from it.
    // The margin is cleared because Qt's default one would make the lines shorter than the width
    // asked for.
    document.documentLayout()->setPaintDevice(device);
    document.setDocumentMargin(0);
    RichTextToDocument(rtf, document, 0, nullptr);
    document.setTextWidth(widthPageUnits * device->logicalDpiY() / 100.0);
    // Asking for the size makes Qt finish the layout; before that a block may have no lines to
    // count.
    document.documentLayout()->documentSize();
    QList<int> starts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            // A block's length includes its paragraph mark, so 1 means empty. Empty blocks, such
            // as the one after the closing \par, give no start. The first block does, so an empty
            // text still has one line.
            if (block.length() <= 1 && block != document.begin())
                continue;
            starts.append(block.position() + lines->lineAt(i).textStart());
        }
    }
    return starts;
}

// A device of 72 dots per inch stands for a printer of another resolution
// than the PDF page.
QImage CoarsePrinterPage()
{
    QImage page(850, 1100, QImage::Format_RGB32);
    page.setDotsPerMeterX(2835); // 72 dpi
    page.setDotsPerMeterY(2835);
    return page;
}

TEST(RichTextFormatterDeviceTest, TextIsMeasuredOnThePrinterTheSourceGivesAndOnThePdfPageWithoutOne)
{
    QImage printer = CoarsePrinterPage();
    QPaintDevice* const pdf = CRichTextFormatter::ReferenceDevice();
    ASSERT_EQ(pdf->logicalDpiY(), 600);
    const QString text = Rtf(QStringLiteral("iiii lll mmmm wwww ") + ManyWords(80));
    // A width at which the two resolutions break the text apart.
    int width = 0;
    for (int w = 150; w <= 400 && !width; w += 3) {
        if (LineStartsOn(&printer, text, w) != LineStartsOn(pdf, text, w))
            width = w;
    }
    ASSERT_GT(width, 0) << "no width breaks differently; the check below would show nothing";

    CRichTextFormatter formatter;
    QList<int> onPdf;
    formatter.GetRichTextLineStarts(text, width, 0, &onPdf);
    EXPECT_EQ(onPdf, LineStartsOn(pdf, text, width));

    int asked = 0;
    // The source captures printer and asked by reference, so it must be replaced before this test
    // returns. Keep to EXPECT checks from here to the restore at the end: a failing ASSERT would
    // return early and leave a source that points at dead locals.
    const auto old = CRichTextFormatter::SetReferenceDeviceSource([&]() -> QPaintDevice* {
        ++asked;
        return &printer;
    });
    EXPECT_EQ(CRichTextFormatter::ReferenceDevice(), &printer);
    EXPECT_DOUBLE_EQ(CRichTextFormatter::DeviceUnitsPerPageUnit(), 0.72);
    QList<int> onPrinter;
    // Formatter, text and width are the same as in the first call and only the device differs, so
    // a layout kept from that call must not be used again.
    formatter.GetRichTextLineStarts(text, width, 0, &onPrinter);
    EXPECT_EQ(onPrinter, LineStartsOn(&printer, text, width)) << "the text laid out on the PDF page was kept";
    EXPECT_NE(onPrinter, onPdf);
    EXPECT_GT(asked, 0);

    // A source without a printer gives the PDF page again.
    CRichTextFormatter::SetReferenceDeviceSource([]() -> QPaintDevice* { return nullptr; });
    EXPECT_EQ(CRichTextFormatter::ReferenceDevice(), pdf);
    QList<int> again;
    formatter.GetRichTextLineStarts(text, width, 0, &again);
    EXPECT_EQ(again, onPdf);

    // A device set outright wins over the source.
    CRichTextFormatter::SetReferenceDeviceSource([&]() -> QPaintDevice* { return &printer; });
    // Both pages have the same resolution, so the checks tell them apart by address. Setting
    // nullptr takes the outright device away and lets the source answer again.
    QImage other = CoarsePrinterPage();
    CRichTextFormatter::SetReferenceDevice(&other);
    EXPECT_EQ(CRichTextFormatter::ReferenceDevice(), &other);
    CRichTextFormatter::SetReferenceDevice(nullptr);
    EXPECT_EQ(CRichTextFormatter::ReferenceDevice(), &printer);

    CRichTextFormatter::SetReferenceDeviceSource(old);
    EXPECT_EQ(CRichTextFormatter::ReferenceDevice(), pdf);
}

} // namespace

// Notes on a page: font heights, the two handles, the record with its font
// and editing flag, output forms, fitting the height to the text and
// drawing.
#include "layout/DrawAnnotate.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// Red sits in the low byte of the colour, so 0x0000FF is the red that Canvas::Red counts. The
// height of 120 comes out as 17 pixels at zoom 1 in the table below, the figure behind the lower
// bound in the drawing test.
CLogFontEx NoteFont()
{
    CLogFontEx font;
    font.lfHeight = -120;
    font.lfFaceName = QStringLiteral("DejaVu Sans");
    font.colour = 0x0000FF;
    return font;
}

TEST(DrawAnnotateTest, FontHeightsFollowZoomExtentAndScale)
{
    // The rows fit tenths * zoom * extent * scale / 720, cut to a whole number, with one half
    // added first at zoom 1. Scale 0.5 gives 8.33 + 0.5, cut to 8; a height of 3 gives 0.42 + 0.5,
    // still below 1 and so 0.
    struct Case {
        int tenths;
        double zoom;
        int extent;
        double scale;
        int height;
    } cases[] = {
        {120, 1.0, 100, 1.0, 17},  // 16.67 plus one half
        {-120, 1.0, 100, 1.0, 17}, // a negative height counts by its size
        {120, 2.0, 100, 1.0, 33},  // 33.33: no half away from zoom 1
        {120, 2.5, 100, 1.0, 41},  // 41.67 is cut, not rounded
        {100, 1.0, 100, 1.0, 14},
        {120, 1.0, 100, 0.5, 8},
        {120, 1.0, 600, 1.0, 100},
        {3, 1.0, 100, 1.0, 0}, // too small: nothing is drawn
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDrawAnnotate::FontHeight(c.tenths, c.zoom, c.extent, c.scale), c.height)
            << c.tenths << " " << c.zoom << " " << c.extent << " " << c.scale;
}

TEST(DrawAnnotateTest, TwoHandlesMoveOnlyTheirEdge)
{
    CGenDoc doc;
    CDrawAnnotate note(PageRect{10, 20, 110, 61}, NoteFont(), &doc);
    EXPECT_EQ(note.GetHandleCount(), 2);
    // The handles sit halfway down the edges: (20 + 61) / 2 is 40.5, cut to 40.
    EXPECT_EQ(note.GetHandle(2), QPoint(10, 40));
    EXPECT_EQ(note.GetHandle(1), QPoint(110, 40));
    EXPECT_EQ(note.GetHandle(7), QPoint(110, 40)) << "any other number is the right edge";
    note.MoveHandleTo(1, QPoint(150, 500));
    EXPECT_EQ(note.m_position, (PageRect{10, 20, 150, 61})) << "the height changes only by measuring";
    note.MoveHandleTo(2, QPoint(30, 0));
    EXPECT_EQ(note.m_position, (PageRect{30, 20, 150, 61}));
}

TEST(DrawAnnotateTest, ANoteSavedWhileEditedIsShownAfterLoading)
{
    CGenDoc doc;
    CDrawAnnotate note(PageRect{0, 0, 300, 40}, NoteFont(), &doc);
    note.m_text = QStringLiteral("Born at sea, Zoë");
    note.m_bEditing = 1;
    EXPECT_FALSE(note.ShowsTracker());
    CLayoutArchive out(&doc);
    note.Serialize(out);
    EXPECT_EQ(out.Bytes().right(4), QByteArray("\x01\x00\x00\x00", 4)) << "the flag is stored as it stands";

    CLayoutArchive in(out.Bytes(), &doc);
    CDrawAnnotate read;
    read.Serialize(in);
    ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
    EXPECT_EQ(in.BytesLeft(), 0);
    EXPECT_EQ(read.m_text, note.m_text);
    EXPECT_TRUE(read.m_font.IsEqual(note.m_font));
    EXPECT_EQ(read.m_font.lfFaceName, QStringLiteral("DejaVu Sans"));
    // Reading clears the flag although the record holds 1. Kept, it would leave the note hidden,
    // since a note with the flag set draws nothing and shows no tracker.
    EXPECT_EQ(read.m_bEditing, 0);
    EXPECT_TRUE(read.ShowsTracker());

    // A cut font record fails the read.
    CLayoutArchive cut(out.Bytes().left(out.Bytes().size() - 40), &doc);
    CDrawAnnotate partial;
    partial.Serialize(cut);
    EXPECT_TRUE(cut.Failed());
}

TEST(DrawAnnotateTest, OutputFormsAreTheBaseFrameAlone)
{
    for (int format : {CGenDoc::kRtf, CGenDoc::kHtml, CGenDoc::kText}) {
        CGenDoc doc;
        doc.m_nOutputFormat = format;
        // With no document of its own, the note can learn the output form here from the archive's
        // document alone.
        CDrawAnnotate note(PageRect{0, 0, 300, 40}, NoteFont(), nullptr);
        note.m_text = QStringLiteral("Not written");
        CDrawObj plain(PageRect{0, 0, 300, 40});
        CLayoutArchive noteOut(&doc), plainOut(&doc);
        note.Serialize(noteOut);
        plain.Serialize(plainOut);
        EXPECT_EQ(noteOut.Bytes(), plainOut.Bytes()) << format;
        EXPECT_FALSE(noteOut.Bytes().contains("Not written"));
    }
}

struct Canvas {
    QImage image{400, 200, QImage::Format_RGB32};
    // Declared after the image and so destroyed before it: a QPainter must not outlive the device
    // it paints on.
    QPainter painter;
    CMyDC dc;
    Canvas()
    {
        image.fill(Qt::white);
        painter.begin(&image);
        dc.Prepare(&painter);
    }
    // Ends the painter before reading pixels, so nothing more can be drawn on this canvas and a
    // test counts once, at its end. QRect's bottom and right are the last row and column inside,
    // hence the <= in both loops.
    int Red(const QRect& area)
    {
        painter.end();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Ranges instead of one exact colour, because smoothed glyph edges mix the red
                // with the white ground; each match adds 1.
                count += c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        return count;
    }
};

TEST(DrawAnnotateTest, TheNoteIsDrawnWrappedInItsColourAndFitsItsHeightOnce)
{
    CGenDoc doc;
    // The box is 10 high, less than one 17 pixel line, so the height checked below has to come
    // from measuring the text.
    CDrawAnnotate note(PageRect{10, 10, 200, 20}, NoteFont(), &doc);
    note.m_text = QStringLiteral("A note long enough to wrap onto a second line in its box");
    note.m_bSizedInChart = 1;
    Canvas canvas;
    note.Draw(canvas.dc, 0, 0);
    EXPECT_EQ(note.m_bSizedInChart, 0);
    // The exact height depends on the fonts installed, so it is bracketed: at least two lines of
    // 17 (34), less than three of 22 (66).
    EXPECT_GE(note.m_nHeight, 2 * 17);
    EXPECT_LT(note.m_nHeight, 3 * 22);
    EXPECT_EQ(note.m_position.bottom, 10 + note.m_nHeight);
    EXPECT_EQ(note.m_nWidth, 190);
    EXPECT_EQ(note.m_nNaturalWidth, 190);
    EXPECT_TRUE(note.m_nFlags & CDrawObj::kDrawn);
    EXPECT_GT(canvas.Red(QRect(10, 10, 190, 20)), 30) << "the first line, in red";
}

TEST(DrawAnnotateTest, ANoteBeingEditedDrawsNothing)
{
    CGenDoc doc;
    CDrawAnnotate note(PageRect{10, 10, 200, 60}, NoteFont(), &doc);
    note.m_text = QStringLiteral("Hidden while edited");
    note.m_bEditing = 1;
    Canvas canvas;
    note.Draw(canvas.dc, 0, 0);
    EXPECT_FALSE(note.m_nFlags & CDrawObj::kDrawn);
    EXPECT_EQ(canvas.Red(QRect(0, 0, 400, 200)), 0);
}

TEST(DrawAnnotateTest, SearchComparesUpperCaseUnlessTheCaseMatters)
{
    CDrawAnnotate note(PageRect{0, 0, 10, 10}, NoteFont());
    note.m_text = QStringLiteral("Emigrated to Ohio");
    EXPECT_TRUE(note.ContainsText(QStringLiteral("OHIO"), false));
    EXPECT_FALSE(note.ContainsText(QStringLiteral("OHIO"), true));
    EXPECT_TRUE(note.ContainsText(QStringLiteral("Ohio"), true));
    // An empty search text needs its own answer, as QString::contains finds one in every string.
    EXPECT_FALSE(note.ContainsText(QString(), false));
}

} // namespace

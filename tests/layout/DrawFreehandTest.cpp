// Freehand lines and report connectors: points, bounds and capacity, the
// record, the RTF drawing object, hit tests, drawing, and connectors split
// over the pages between their objects.
#include "layout/DrawFreehand.h"
#include "layout/DrawSegment.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"
#include "layout/ReportState.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// Blue sits in the high byte, so 0xFF0000 is drawn as QColor(0, 0, 255). The one width fills both
// size fields of the pen.
LogPen BluePen(int width = 2)
{
    return LogPen{0, width, width, 0xFF0000};
}

TEST(DrawFreehandTest, PointsGrowTheArrayByTenAndSetTheBounds)
{
    CGenDoc doc;
    CDrawFreehand line(PageRect{}, BluePen(), &doc);
    EXPECT_EQ(line.m_bPen, 1);
    EXPECT_EQ(line.m_bBrush, 0);
    // Eleven points are one more than a block of ten holds, which forces the second block. The
    // last point is (10 + 50, 100 - 30), so the bounds run from 10 to 60 across and from 70 to 100
    // down.
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(line.AddPoint(10 + i * 5, 100 - i * 3, 0));
    EXPECT_EQ(line.PointCount(), 11);
    EXPECT_EQ(line.Capacity(), 20);
    EXPECT_EQ(line.m_position, (PageRect{10, 70, 60, 100}));
    EXPECT_EQ(line.m_nWidth, 50);
    EXPECT_EQ(line.m_nHeight, 30);
    EXPECT_EQ(line.m_nPageX, 10);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(line.AddPoint(60, 70, 0)) << "equal to the last point";
    EXPECT_EQ(line.PointCount(), 11);
    EXPECT_EQ(line.GetHandleCount(), 11);
    // Handles count from 1, so handle n is the point at index n - 1.
    EXPECT_EQ(line.GetHandle(1), QPoint(10, 100));
    EXPECT_EQ(line.GetHandle(11), QPoint(60, 70));

    CLayoutArchive out(&doc);
    line.Serialize(out);
    CDrawObj base(PageRect{});
    CLayoutArchive baseOut(&doc);
    // The qualified call writes just the base part of the same object. Its length tells where the
    // freehand part of the full record begins.
    line.CDrawObj::Serialize(baseOut);
    const QByteArray record = out.Bytes().mid(baseOut.Bytes().size());
    EXPECT_EQ(record.left(4), QByteArray("\x0b\x00\x14\x00", 4)) << "count 11, capacity 20";
    // Two 16-bit counts, 8 fixed bytes and 8 bytes for each point used: 100 bytes here. The nine
    // spare places of the capacity are not written.
    EXPECT_EQ(record.size(), 4 + 8 + 11 * 8);
}

TEST(DrawFreehandTest, APointOnAnotherPageIsRefused)
{
    CGenDoc doc;
    CDrawFreehand line(PageRect{}, BluePen(), &doc);
    // The first point given with a page ties the line to it; later points have to name the same
    // page or 0.
    EXPECT_TRUE(line.AddPoint(10, 10, 2));
    EXPECT_EQ(line.m_nFirstPage, 2);
    EXPECT_EQ(line.m_bFixedPosition, 1);
    EXPECT_TRUE(line.AddPoint(20, 20, 2));
    EXPECT_FALSE(line.AddPoint(30, 30, 3));
    EXPECT_TRUE(line.AddPoint(30, 30, 0)) << "no page: no check";
    EXPECT_EQ(line.PointCount(), 3);
    // The counter goes up for the point on page 3 alone; the point given without a page was
    // accepted.
    EXPECT_EQ(line.RefusedPoints(), 1);
}

TEST(DrawFreehandTest, TheCountStaysWithinTheSixteenBitRecord)
{
    CGenDoc doc;
    CDrawFreehand line(PageRect{}, BluePen(), &doc);
    // The coordinates differ from one step to the next, also at the wrap from (999, 0) to (0, 1).
    // Otherwise a point equal to its predecessor would be refused and the count would fall short
    // of the limit.
    for (int i = 0; i < CDrawFreehand::kMaxPoints; ++i)
        line.AddPoint(i % 1000, i / 1000, 0, false);
    EXPECT_EQ(line.PointCount(), CDrawFreehand::kMaxPoints);
    // This point differs from the last one, so it can be refused only for the limit.
    EXPECT_FALSE(line.AddPoint(5000, 5000, 0, false));
    EXPECT_EQ(line.PointCount(), CDrawFreehand::kMaxPoints);
    // The capacity goes into a 16-bit field beside the count, so growing in steps of ten must not
    // carry it past 65535.
    EXPECT_LE(line.Capacity(), 0xFFFF);
    // Points set directly beyond the limit are cut when saving.
    line.m_points.append(QPoint(1, 1));
    // Appending to the list goes around the check in AddPoint and leaves two points too many.
    line.m_points.append(QPoint(2, 2));
    CLayoutArchive out(&doc);
    line.Serialize(out);
    CLayoutArchive in(out.Bytes(), &doc);
    CDrawFreehand read;
    read.Serialize(in);
    ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
    EXPECT_EQ(in.BytesLeft(), 0);
    EXPECT_EQ(read.PointCount(), CDrawFreehand::kMaxPoints);
    // The cut takes points off the end: the last one read is the last within the limit, not one of
    // the two appended.
    EXPECT_EQ(read.Points().back(), line.Points()[CDrawFreehand::kMaxPoints - 1]);
}

TEST(DrawFreehandTest, TheRecordReadsBackAndRefusesPointsPastTheEnd)
{
    CGenDoc doc;
    CDrawFreehand line(PageRect{}, BluePen(), &doc);
    // The negative x here and the negative offset below show that both are stored with their sign.
    for (QPoint p : {QPoint(1, 2), QPoint(30, 40), QPoint(-5, 60)})
        line.AddPoint(p.x(), p.y(), 0);
    line.m_offset = QPoint(7, -8);
    CLayoutArchive out(&doc);
    line.Serialize(out);
    CLayoutArchive in(out.Bytes(), &doc);
    CDrawFreehand read;
    read.Serialize(in);
    ASSERT_FALSE(in.Failed());
    EXPECT_EQ(read.Points(), line.Points());
    EXPECT_EQ(read.m_offset, QPoint(7, -8));
    EXPECT_EQ(read.Capacity(), 10);
    EXPECT_EQ(read.m_pen.colour, 0xFF0000u);

    // Four bytes less take the y of the last point, while the count in the record still says
    // three.
    CLayoutArchive cut(out.Bytes().left(out.Bytes().size() - 4), &doc);
    CDrawFreehand partial;
    partial.Serialize(cut);
    EXPECT_TRUE(cut.Failed());
    EXPECT_TRUE(partial.Points().isEmpty()) << "nothing allocated for points that are not there";
}

TEST(DrawFreehandTest, RtfOutputIsAPolylineDrawingObject)
{
    CGenDoc doc;
    doc.m_nOutputFormat = CGenDoc::kRtf;
    CDrawFreehand line(PageRect{}, BluePen(3), nullptr);
    // Three different bytes show the order of the colour parts: the low byte 0x56 is red 86, then
    // 0x34 is green 52 and 0x12 is blue 18.
    line.m_pen.colour = 0x123456;
    // Seven points run past the line break that the output puts after the fifth.
    for (int i = 0; i < 7; ++i)
        line.AddPoint(100 + i * 10, 200 + (i % 2) * 5, 0);
    ASSERT_EQ(line.m_nPageX, 100);
    ASSERT_EQ(line.m_nPageY, 200);
    CLayoutArchive out(&doc);
    line.Serialize(out);
    const QString rtf = QString::fromLatin1(out.Bytes());
    // A pixel is 14.4 twips (1440 / 100). Points are written relative to the line's own corner, so
    // a step of 10 becomes 144 and one of 5 becomes 72, while the corner (100, 200) follows as
    // 1440 and 2880. The pen width 3 gives 43.2, cut to 43.
    EXPECT_EQ(rtf, QStringLiteral("\n{\\*\\do\\dobxmargin\\dobymargin\\dodhgt8192\\dppolyline\\dppolycount7"
                                  "\\dpptx0\\dppty0\\dpptx144\\dppty72\\dpptx288\\dppty0\\dpptx432\\dppty72"
                                  "\\dpptx576\\dppty0\n"
                                  "\\dpptx720\\dppty72\\dpptx864\\dppty0"
                                  "\n\\dpx1440\\dpy2880\\dpxsize864\\dpysize72"
                                  "\\dplinesolid\\dplinew43\\dplinecor86\\dplinecog52\\dplinecob18}"));
    EXPECT_EQ(rtf.count(QStringLiteral("\\dppolycount")), 1);
    for (int format : {CGenDoc::kHtml, CGenDoc::kText}) {
        doc.m_nOutputFormat = format;
        CLayoutArchive other(&doc), plain(&doc);
        line.Serialize(other);
        CDrawObj base(PageRect{});
        base.Serialize(plain);
        EXPECT_EQ(other.Bytes(), plain.Bytes()) << format;
    }
}

TEST(DrawFreehandTest, HitTestsUseThePolygonOfThePoints)
{
    CDrawFreehand line(PageRect{}, BluePen());
    for (QPoint p : {QPoint(0, 0), QPoint(100, 0), QPoint(100, 100)})
        line.AddPoint(p.x(), p.y(), 0);
    // The points were added with page 0, which sets no page, so the page for the hit test is given
    // by hand.
    line.m_nFirstPage = 1;
    // The diagonal from (0, 0) to (100, 100) closes the shape, and inside it x is greater than y.
    // That holds for the whole of this box (70 to 80 across, 10 to 20 down) and for no part of the
    // next one.
    EXPECT_TRUE(line.Intersects(PageRect{70, 10, 80, 20}, 1)) << "inside the triangle";
    EXPECT_FALSE(line.Intersects(PageRect{5, 60, 15, 70}, 1)) << "in the bounds, outside the triangle";
    EXPECT_FALSE(line.Intersects(PageRect{70, 10, 80, 20}, 2)) << "another page";
    line.Offset(10, 0);
    EXPECT_EQ(line.GetHandle(1), QPoint(10, 0));
}

TEST(DrawFreehandTest, DrawingJoinsThePointsAndNeedsTwo)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    CDrawFreehand single(PageRect{}, BluePen());
    single.AddPoint(50, 50, 0);
    single.Draw(dc, 0, 0);
    CDrawFreehand line(PageRect{}, BluePen(4));
    for (QPoint p : {QPoint(20, 20), QPoint(180, 20), QPoint(180, 180)})
        line.AddPoint(p.x(), p.y(), 0);
    line.Draw(dc, 0, 0);
    painter.end();
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white)) << "one point draws nothing";
    EXPECT_EQ(image.pixelColor(100, 20), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(180, 100), QColor(0, 0, 255));
    // This pixel lies on the straight way from the last point back to the first, so white here
    // means the line is left open.
    EXPECT_EQ(image.pixelColor(100, 100), QColor(Qt::white));
}

// --- Connectors -----------------------------------------------------------------------------

class SegmentReport : public CGenDoc, public CReportState
{
};

// A document with two objects and a connector between them. The document owns all three; the
// pointers are borrowed and stay good as long as it keeps the objects.
struct Connector {
    SegmentReport doc;
    CDrawObj* start;
    CDrawObj* end;
    CDrawSegment* segment;
    Connector(int startPage, int endPage)
    {
        // 1100 less two margins of 100 leaves 900, the page bottom in the expected points.
        doc.m_nOptionsPaperHeight = 1100;
        doc.m_nMarginTop = doc.m_nMarginBottom = 100;
        start = doc.AddObject(std::make_unique<CDrawObj>(PageRect{100, 300, 200, 350}));
        end = doc.AddObject(std::make_unique<CDrawObj>(PageRect{400, 500, 500, 550}));
        start->m_nFirstPage = startPage;
        end->m_nFirstPage = endPage;
        auto owned = std::make_unique<CDrawSegment>(PageRect{}, BluePen(), nullptr);
        // Down from the start's middle, then across to the end.
        owned->AddPoint(150, 10, 0, false);
        owned->AddPoint(150, 25, 0, false);
        owned->AddPoint(400, 25, 0, false);
        owned->m_pStart = start;
        owned->m_pEnd = end;
        segment = static_cast<CDrawSegment*>(doc.AddObject(std::move(owned)));
    }
    // Keeps the document's order, which the tests rely on when they index the pieces; the two
    // plain objects drop out in the cast.
    std::vector<CDrawSegment*> Pieces() const
    {
        std::vector<CDrawSegment*> pieces;
        for (CDrawObj* object : doc.GetObjects())
            if (auto* piece = dynamic_cast<CDrawSegment*>(object))
                pieces.push_back(piece);
        return pieces;
    }
};

TEST(DrawSegmentTest, AConnectorFromPageTwoToPageFourBecomesThreePieces)
{
    Connector c(2, 4);
    CMyDC dc;
    ReportPage page;
    // The call with 1 as its second argument splits the connector and adds the new pieces to the
    // document. It draws nothing the test looks at.
    c.segment->DrawOnPage(dc, 1, 0, &page);
    const auto pieces = c.Pieces();
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0], c.segment);
    EXPECT_EQ(pieces[0]->m_nFirstPage, 2);
    EXPECT_EQ(pieces[1]->m_nFirstPage, 3);
    EXPECT_EQ(pieces[2]->m_nFirstPage, 4);
    // The first runs to the page bottom (900 below the top), the middle one
    // from the top to the bottom, the last from the top to the end.
    EXPECT_EQ(pieces[0]->Points(), (QList<QPoint>{{150, 10}, {150, 900}, {150, 900}}));
    // Only the piece on the start's page keeps the start link, and only the one on the end's page
    // keeps the end link; the middle piece has neither.
    EXPECT_EQ(pieces[0]->m_pStart, c.start);
    EXPECT_EQ(pieces[0]->m_pEnd, nullptr);
    EXPECT_EQ(pieces[1]->Points(), (QList<QPoint>{{150, 0}, {150, 900}, {150, 900}}));
    EXPECT_EQ(pieces[1]->m_pStart, nullptr);
    EXPECT_EQ(pieces[1]->m_pEnd, nullptr);
    EXPECT_EQ(pieces[2]->Points(), (QList<QPoint>{{150, 0}, {150, 25}, {400, 25}}));
    EXPECT_EQ(pieces[2]->m_pStart, nullptr);
    EXPECT_EQ(pieces[2]->m_pEnd, c.end);
    // The new piece has bounds of its own: a vertical line from 0 to 900 is 0 wide.
    EXPECT_EQ(pieces[1]->m_nWidth, 0);
    EXPECT_EQ(pieces[1]->m_nHeight, 900);

    // Saved, every piece has page positions and no links.
    for (CDrawSegment* piece : pieces) {
        CLayoutArchive out(&c.doc);
        // Saving changes the piece itself: linked points become page positions and the links are
        // cleared. That is why the split was checked before this loop.
        piece->Serialize(out);
        // The last eight bytes are the two ids, both 0 for no link.
        EXPECT_EQ(out.Bytes().right(8), QByteArray(8, '\0'));
        EXPECT_EQ(piece->m_pStart, nullptr);
        EXPECT_EQ(piece->m_pEnd, nullptr);
    }
    EXPECT_EQ(pieces[0]->Points()[0], QPoint(150, 10 + 300 - 100)) << "the start object's top, less the margin";
    // The end's top is 500, so 25 + 500 - 100 gives 425.
    EXPECT_EQ(pieces[2]->Points()[2], QPoint(400, 25 + 500 - 100));
}

TEST(DrawSegmentTest, AConnectorUpwardsIsSplitTheOtherWay)
{
    Connector c(4, 2);
    CMyDC dc;
    ReportPage page;
    c.segment->DrawOnPage(dc, 1, 0, &page);
    const auto pieces = c.Pieces();
    ASSERT_EQ(pieces.size(), 3);
    // The pieces are in page order, not in the order from start to end: the original connector
    // takes page 2, where the end object is.
    EXPECT_EQ(pieces[0]->m_nFirstPage, 2);
    EXPECT_EQ(pieces[0]->m_pStart, nullptr);
    EXPECT_EQ(pieces[0]->m_pEnd, c.end);
    EXPECT_EQ(pieces[0]->Points()[0], QPoint(150, 900)) << "from the page bottom";
    EXPECT_EQ(pieces[1]->m_nFirstPage, 3);
    EXPECT_EQ(pieces[1]->Points(), (QList<QPoint>{{150, 900}, {150, 0}, {150, 0}})) << "straight up";
    EXPECT_EQ(pieces[2]->m_nFirstPage, 4);
    EXPECT_EQ(pieces[2]->m_pStart, c.start);
    EXPECT_EQ(pieces[2]->m_pEnd, nullptr);
}

TEST(DrawSegmentTest, OnOnePageTheConnectorJoinsItsObjectsAndDropsTheLinks)
{
    Connector c(3, 3);
    c.segment->m_nFlags |= CDrawSegment::kFromBottom;
    CMyDC dc;
    ReportPage page;
    page.number = 3;
    page.content = PageRect{100, 100, 750, 1000};
    c.segment->DrawOnPage(dc, 1, 0, &page);
    // With both objects on one page there is nothing to split; this call just sets the page.
    EXPECT_EQ(c.Pieces().size(), 1);
    EXPECT_EQ(c.segment->m_nFirstPage, 3);
    c.segment->DrawOnPage(dc, 0, 0, &page);
    // The flag adds the start's height of 50 to its top: 10 + (300 - 100) + 50 is 260. The middle
    // and last points hang on the end object instead, 25 + (500 - 100).
    EXPECT_EQ(c.segment->Points(), (QList<QPoint>{{150, 10 + 200 + 50}, {150, 425}, {400, 425}}))
        << "from the bottom of the start, to the end's top";
    EXPECT_EQ(c.segment->m_pStart, nullptr);
    EXPECT_EQ(c.segment->m_nPageY, 260);
    EXPECT_TRUE(c.segment->m_nFlags & CDrawObj::kDrawn);
}

TEST(DrawSegmentTest, LinksAreReadFromVersion3108On)
{
    Connector c(2, 2);
    c.doc.m_nFileVersion = 3108;
    // Written unlinked ids by hand: a record as a file holds it.
    CDrawSegment plain(PageRect{}, BluePen(), &c.doc);
    plain.AddPoint(1, 1, 0);
    plain.AddPoint(5, 5, 0);
    CLayoutArchive out(&c.doc);
    // CDrawSegment::Serialize clears the links and writes zeros, so a linked record has to be put
    // together: the freehand part through the qualified call, then the two ids.
    plain.CDrawFreehand::Serialize(out);
    out.WriteInt(c.start->m_nId);
    out.WriteInt(c.end->m_nId);
    CLayoutArchive in(out.Bytes(), &c.doc);
    CDrawSegment read;
    read.Serialize(in);
    ASSERT_FALSE(in.Failed());
    // Reading yields ids alone. AfterLoad turns them into pointers, which needs the objects to be
    // in the document already.
    EXPECT_EQ(read.StoredStartId(), c.start->m_nId);
    read.AfterLoad(&c.doc);
    EXPECT_EQ(read.m_pStart, c.start);
    EXPECT_EQ(read.m_pEnd, c.end);

    // The version decides the form both when writing and when reading, so it is lowered before
    // either archive is used.
    c.doc.m_nFileVersion = 3107;
    CLayoutArchive old(&c.doc);
    plain.Serialize(old);
    CLayoutArchive oldIn(old.Bytes(), &c.doc);
    CDrawSegment older;
    older.Serialize(oldIn);
    EXPECT_FALSE(oldIn.Failed());
    EXPECT_EQ(oldIn.BytesLeft(), 0) << "no ids in a 3107 record";
    older.AfterLoad(&c.doc);
    EXPECT_EQ(older.m_pStart, nullptr);
    EXPECT_EQ(older.m_pEnd, nullptr);
}

} // namespace

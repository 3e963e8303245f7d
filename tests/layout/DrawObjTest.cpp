// The drawing object base: a new object's fields, its RTF, HTML and text
// forms, handles and hit tests, layout positions in every orientation,
// placement on report pages and moves.
#include "layout/DrawObj.h"
#include "layout/GenDoc.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/LayoutGroup.h"
#include "layout/MyDC.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// Checks the drawing object base by building objects from rectangles and reading their fields
// back. An object carries its place twice: as layout fields such as m_nPageX and m_nWidth, and as
// the rectangle m_position. RecalcPosition turns the first into the second, StoreLayoutPosition
// goes back, and MoveTo and MoveHandleTo carry a new rectangle into the layout fields.
// ChartFixture supplies a document whose offsets all differ, so a term that is missing or on the
// wrong axis changes the result.
TEST(DrawObjTest, ANewObjectTakesItsGeometryFromTheRectangle)
{
    CGenDoc doc;
    CDrawObj object(PageRect{10, 20, 110, 70}, &doc);
    EXPECT_EQ(object.m_nId, 1);
    EXPECT_EQ(object.m_nWidth, 100);
    EXPECT_EQ(object.m_nNaturalWidth, 100);
    EXPECT_EQ(object.m_nWidth2, 100);
    EXPECT_EQ(object.m_nHeight, 50);
    EXPECT_EQ(object.m_nPageX, 10);
    EXPECT_EQ(object.m_nPageY, 20);
    EXPECT_EQ(object.m_nFirstPage, 1);
    EXPECT_EQ(object.m_nPageCount, 1);
    EXPECT_EQ(object.m_nBorderStyle, 1);
    EXPECT_EQ(object.m_nBorderWidth, 0);
    EXPECT_EQ(object.m_fillColour, 0xFFFFFFu);
    EXPECT_EQ(object.m_borderColour, 0u);
    EXPECT_EQ(object.m_nBackColourIndex, 1);
    EXPECT_EQ(object.m_brush.colour, 0xC0C0C0u);
    EXPECT_EQ(object.m_pen.style, 6);
    EXPECT_EQ(object.m_pen.colour, 0u);
    EXPECT_EQ(object.m_nFlags, 0);
    EXPECT_EQ(object.m_nOutputPage, 1);
    EXPECT_EQ(object.m_nPageValue, 1);
    EXPECT_EQ(object.m_position, (PageRect{10, 20, 110, 70}));
    EXPECT_EQ(CDrawObj(PageRect{}, &doc).m_nId, 2);
    CDrawObj loading;
    EXPECT_EQ(loading.m_nId, 0);
    EXPECT_EQ(loading.m_pen.colour, 0x0000FFu) << "red until the record is read";
}

// Serializes the object for a fresh document that asks for the given format. In the RTF, HTML and
// text formats words come out instead of the binary record, and Latin-1 turns each byte into one
// character, so the result compares exactly with a literal.
QString OutputOf(CDrawObj& object, int format)
{
    CGenDoc doc;
    doc.m_nOutputFormat = format;
    CLayoutArchive out(&doc);
    object.Serialize(out);
    return QString::fromLatin1(out.Bytes());
}

// Lengths go out at 14.4 to the unit: width 200 gives 2880, height 100 gives 1440, x 50 gives 720
// and border width 5 gives 72. The first check compares the whole string, so word order and line
// breaks count too. There y is written as 0 although m_nYOnPage is 30.
TEST(DrawObjTest, RtfFrameWordsAndOtherOutputForms)
{
    CDrawObj object(PageRect{0, 0, 200, 100});
    object.m_nXOnPage = 50;
    object.m_nYOnPage = 30;
    object.m_nBorderWidth = 5;
    object.m_nBackColourIndex = 2;
    object.m_nBorderColourIndex = 3;
    EXPECT_EQ(OutputOf(object, CGenDoc::kRtf),
        QStringLiteral("\n\\pard\\pvpara\\phmrg"
                       "\n\\posx720\\posy0\\absw2880\\absh1440\\nowrap"
                       "\n\\cbpat2\\overlay "
                       "\n\\box\\brdrs\\brdrw72\\brsp0\\brdrcf3 "
                       "\n\\dxfrtext360\\dfrmtxtx360\\dfrmtxty0{"
                       "\n}\n\\par\\pard "));
    // These fields change together: y now goes out as 30 x 14.4 = 432 and the nowrap word is gone.
    // Border style 2 writes each side with half the width: 6 x 14.4 = 86.4, halved to 43.
    object.m_nBorderWidth = 6;
    object.m_bFixedPosition = 1;
    object.m_nWrap = 1;
    object.m_nBorderStyle = 2;
    const QString fixed = OutputOf(object, CGenDoc::kRtf);
    EXPECT_TRUE(fixed.startsWith(QStringLiteral("\n\\qc\\pvmrg\\phmrg\n\\posx720\\posy432\\absw2880\\absh1440\n")))
        << fixed.toStdString();
    EXPECT_TRUE(fixed.contains(QStringLiteral("\n\\brdrl\\brdrth\\brdrw43\\brsp0\\brdrcf3 \\brdrr\\brdrth\\brdrw43")));
    EXPECT_TRUE(fixed.contains(QStringLiteral("\\dfrmtxty360{")));
    struct Style {
        int style;
        const char* words;
    };
    // For styles 4 to 7 the expected words include the line break, so the named side must be the
    // first one on its line. For style 3 the top side may stand anywhere in the output.
    for (const Style& s : {Style{3, "\\brdrt\\brdrth"}, Style{4, "\n\\brdrl\\brdrth"}, Style{5, "\n\\brdrr\\brdrth"},
             Style{6, "\n\\brdrt\\brdrth"}, Style{7, "\n\\brdrb\\brdrth"}}) {
        object.m_nBorderStyle = s.style;
        EXPECT_TRUE(OutputOf(object, CGenDoc::kRtf).contains(QLatin1String(s.words))) << s.style;
    }
    object.m_nBorderStyle = 0;
    EXPECT_FALSE(OutputOf(object, CGenDoc::kRtf).contains(QLatin1String("brdr")));
    EXPECT_EQ(OutputOf(object, CGenDoc::kHtml), QStringLiteral("\n<p>"));
    EXPECT_EQ(OutputOf(object, CGenDoc::kText), QStringLiteral("\n"));
}

TEST(DrawObjTest, TheLinkedIdIsInTheRecordFrom3108)
{
    CDrawObj object(PageRect{0, 0, 10, 10});
    // Only the version differs between two calls, so a change in length comes from the record's
    // layout. At 3107 it takes 50 x 4 + 2 x 8 = 216 bytes; the linked id makes that 220.
    const auto length = [&](int version) {
        CGenDoc doc;
        doc.m_nFileVersion = version;
        CLayoutArchive out(&doc);
        object.Serialize(out);
        return out.Bytes().size();
    };
    EXPECT_EQ(length(3107), 50 * 4 + 2 * 8);
    EXPECT_EQ(length(3108), length(3107) + 4);
    CLayoutArchive none; // no document: version 3107
    object.Serialize(none);
    EXPECT_EQ(none.Bytes().size(), length(3107));
}

TEST(DrawObjTest, HandlesAndHitTests)
{
    CDrawObj object(PageRect{10, 20, 110, 70});
    // Handles run clockwise from the top left, corners and edge middles in turn: handle 2 has x
    // (10 + 110) / 2 = 60, handle 4 has y (20 + 70) / 2 = 45. The numbers 0 and 9 fall back to the
    // top left corner.
    const QPoint expected[] = {{10, 20}, {60, 20}, {110, 20}, {110, 45}, {110, 70}, {60, 70}, {10, 70}, {10, 45}};
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(object.GetHandle(n), expected[n - 1]) << n;
    EXPECT_EQ(object.GetHandle(0), QPoint(10, 20));
    EXPECT_EQ(object.GetHandle(9), QPoint(10, 20));

    EXPECT_EQ(object.HitTest(QPoint(10, 20), 1, false), 1);
    EXPECT_EQ(object.HitTest(QPoint(110, 20), 1, false), 0) << "the right edge is outside";
    EXPECT_EQ(object.HitTest(QPoint(50, 40), 2, false), 0) << "not on page 2";
    EXPECT_EQ(object.HitTest(QPoint(50, 40), 0, false), 1) << "page 0 is every page";
    // Handles are 6 units square, twice as large at half zoom.
    EXPECT_EQ(object.HitTest(QPoint(112, 22), 1, true), 3);
    // The handle at x 110 covers 107 up to but not including 113, so 112 hits and 113 misses. At
    // zoom 0.5 it covers 104 up to 116, so 115 hits and 116 misses.
    EXPECT_EQ(object.HitTest(QPoint(113, 20), 1, true), 0);
    EXPECT_EQ(object.HitTest(QPoint(115, 20), 1, true, 0.5), 3);
    EXPECT_EQ(object.HitTest(QPoint(116, 20), 1, true, 0.5), 0);
    EXPECT_EQ(object.HitTest(QPoint(60, 17), 1, true), 2);

    EXPECT_TRUE(object.Intersects(PageRect{109, 69, 200, 200}, 1));
    EXPECT_FALSE(object.Intersects(PageRect{110, 20, 200, 200}, 1));
    EXPECT_TRUE(object.Intersects(PageRect{200, 200, 100, 60}, 1)) << "normalised first";
    CDrawObj point(PageRect{5, 5, 5, 5});
    EXPECT_TRUE(point.Intersects(PageRect{5, 5, 6, 6}, 1));
    EXPECT_FALSE(point.Intersects(PageRect{0, 0, 5, 5}, 1));

    object.m_nFirstPage = 3;
    object.m_nPageCount = 2;
    EXPECT_FALSE(object.IsOnPage(2));
    EXPECT_TRUE(object.IsOnPage(3));
    EXPECT_TRUE(object.IsOnPage(4));
    EXPECT_FALSE(object.IsOnPage(5));
    EXPECT_TRUE(object.IsOnPage(0));
}

// A chart document with options: spacing 10, layout value A 5, centring
// (20, 30), chart margins (40, 50), drawing width 1000.
struct ChartFixture {
    // A negative orientation stands for a circular chart, so one sector is filled before
    // CalcPageMetrics runs. m_bCircular is copied to the document only after that call.
    ChartFixture(int orientation)
    {
        options.m_nOrientation = orientation;
        if (orientation < 0)
            options.m_sectors[0] = 1;
        options.CalcPageMetrics();
        doc.m_pOptions = &options;
        doc.m_nHorzSpacing = 10;
        doc.m_nLayoutA = 5;
        doc.m_nCentreX = 20;
        doc.m_nCentreY = 30;
        doc.m_nChartMarginLeft = 40;
        doc.m_nChartMarginTop = 50;
        doc.m_nDrawingWidth = 1000;
        doc.m_nGroupOffsetX = 7;
        doc.m_nGroupOffsetY = 9;
        doc.m_nCircular = options.m_bCircular;
        object = doc.AddObject(std::make_unique<CDrawObj>(PageRect{0, 0, 1, 1}));
        object->m_nPageX = 100;
        object->m_nPageY = 200;
        object->m_nWidth = 80;
        object->m_nHeight = 40;
    }
    // Declared before doc, so it is destroyed after it: the document holds a pointer to these
    // options.
    CGenOptionsDoc options;
    CGenDoc doc;
    CDrawObj* object = nullptr;
};

// Orientation 0 adds the offsets to the layout place: left = 100 + 5 + 60 = 165, top = 200 + 5 +
// 80 = 285. The spacing comes off the width but not off the height: right = 165 + 80 - 10 = 235,
// bottom = 285 + 40 = 325.
TEST(DrawObjTest, RecalcPositionInEveryOrientation)
{
    struct Case {
        int orientation;
        PageRect position;
    };
    // ox = 20 + 40 = 60, oy = 30 + 50 = 80, a = 5, g = 10.
    const Case cases[] = {
        {0, {165, 285, 235, 325}},
        {2, {165, 285, 235, 325}},
        {1, {265, 185, 305, 255}},
        {3, {1000 + 5 + 60 - 40 - 200, 185, 1000 + 5 + 60 - 200, 255}},
        {-1, {100, 200, 170, 240}},
    };
    // Orientations 1 and 3 swap the axes: in 1, left = 200 + 5 + 60 = 265, top = 100 + 5 + 80 =
    // 185, and the width less spacing runs down to 255. Orientation 3 also counts from the far
    // side of the drawing, so left = 825. The circular case adds no offsets.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        ChartFixture f(c.orientation);
        f.object->RecalcPosition(nullptr);
        EXPECT_EQ(f.object->m_position, c.position);
        if (c.orientation < 0) {
            // The angles are the edges over the layout y of 200: 100 / 200 and 170 / 200, the
            // right edge already less the spacing.
            EXPECT_DOUBLE_EQ(f.object->m_dLeftAngle, 0.5);
            EXPECT_DOUBLE_EQ(f.object->m_dRightAngle, 170.0 / 200);
        }
    }
    // In a group the group offsets join the centring (not in circular charts).
    ChartFixture grouped(0);
    CLayoutGroup group(1);
    grouped.object->m_pGroup = &group;
    grouped.object->RecalcPosition(nullptr);
    EXPECT_EQ(grouped.object->m_position, (PageRect{172, 294, 242, 334}));
    // Without options nothing is added.
    CDrawObj bare(PageRect{0, 0, 1, 1});
    bare.m_nPageX = 3;
    bare.m_nPageY = 4;
    bare.m_nWidth = 10;
    bare.m_nHeight = 20;
    bare.RecalcPosition(nullptr);
    EXPECT_EQ(bare.m_position, (PageRect{3, 4, 13, 24}));
    // A linked object stays where it is.
    ChartFixture linked(0);
    CDrawObj other(PageRect{0, 0, 1, 1});
    linked.object->m_pLinked = &other;
    linked.object->RecalcPosition(nullptr);
    EXPECT_EQ(linked.object->m_position, (PageRect{0, 0, 1, 1}));
}

TEST(DrawObjTest, LinkedObjectsFollowTheirOwner)
{
    ChartFixture f(0);
    f.object->m_nFlags |= CDrawObj::kHasLinked;
    CDrawObj* label = f.doc.AddObject(std::make_unique<CDrawObj>(PageRect{0, 0, 20, 10}));
    label->m_pLinked = f.object;
    // The owner's corner goes from (0, 0) to (165, 285), and the label shifts by that difference
    // while keeping its own size of 20 x 10.
    f.object->RecalcPosition(nullptr);
    EXPECT_EQ(label->m_position, (PageRect{165, 285, 185, 295})) << "moved by the owner's change of corner";
    CDrawObj* lonely = f.doc.AddObject(std::make_unique<CDrawObj>(PageRect{0, 0, 20, 10}));
    lonely->m_nFlags |= CDrawObj::kHasLinked;
    EXPECT_FALSE(f.doc.MoveLinkedObjects(lonely, 1, 1));
    EXPECT_EQ(lonely->m_nFlags & CDrawObj::kHasLinked, 0) << "the flag goes when nothing follows";
}

// The terms of RecalcPosition come back with the opposite sign: x = 300 - 5 - 60 = 235. In
// orientation 3 the far-side formula serves both ways, so y = 1065 - 40 - 300 = 725. The circular
// position is stored as it is.
TEST(DrawObjTest, StoreLayoutPositionByOrientation)
{
    struct Case {
        int orientation;
        int pageX, pageY;
    };
    // Position (300, 400, 380, 440), height 40; c = 5; an object outside the
    // groups: ox = 20 + 40, oy = 30 + 50 (no group offsets); drawing 1000.
    const Case cases[] = {{0, 300 - 5 - 60, 400 - 5 - 80}, {2, 235, 315}, {1, 400 - 5 - 80, 300 - 5 - 60},
        {3, 400 - 5 - 80, 1000 + 5 + 60 - 40 - 300}, {-1, 300, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        ChartFixture f(c.orientation);
        f.object->m_position = PageRect{300, 400, 380, 440};
        f.object->StoreLayoutPosition();
        EXPECT_EQ(f.object->m_nPageX, c.pageX);
        EXPECT_EQ(f.object->m_nPageY, c.pageY);
    }
    // In a group the group offsets count, each on its own axis.
    ChartFixture grouped(0);
    CLayoutGroup group(1);
    grouped.object->m_pGroup = &group;
    grouped.object->m_position = PageRect{300, 400, 380, 440};
    grouped.object->StoreLayoutPosition();
    EXPECT_EQ(grouped.object->m_nPageX, 300 - 5 - 60 - 7);
    EXPECT_EQ(grouped.object->m_nPageY, 400 - 5 - 80 - 9);
}

TEST(DrawObjTest, AnObjectPlacedByHandStaysWhereItWasPut)
{
    // Stored from its rectangle and recomputed, in every orientation, in a
    // group and outside, with group offsets (a chart with a title row).
    for (const int orientation : {0, 1, 2, 3}) {
        for (const bool inGroup : {false, true}) {
            SCOPED_TRACE(testing::Message() << orientation << (inGroup ? " grouped" : " alone"));
            ChartFixture f(orientation);
            CLayoutGroup group(1);
            if (inGroup)
                f.object->m_pGroup = &group;
            // Gives the object a rectangle whose size already agrees with its width and height in
            // this orientation. Only the place differs after the move, so the final comparison can
            // cover all four edges.
            f.object->RecalcPosition(nullptr);
            // Moved by hand to another place.
            const PageRect moved = f.object->m_position.Translated(37, -23);
            f.object->m_position = moved;
            f.object->StoreLayoutPosition();
            f.object->RecalcPosition(nullptr);
            EXPECT_EQ(f.object->m_position, moved);
        }
    }
}

TEST(DrawObjTest, ScaleRoundsStoredValuesAsFilesDid)
{
    CDrawObj object(PageRect{10, 15, 25, 35});
    object.Scale(1.5);
    EXPECT_EQ(object.m_position, (PageRect{15, 23, 38, 53}));
    EXPECT_EQ(object.m_nPageX, 15);
    EXPECT_EQ(object.m_nPageY, 23);
    EXPECT_EQ(object.m_nWidth, 23);
    EXPECT_EQ(object.m_nHeight, 30);
    // Kept for stored values: -2.5 + 0.5 cut toward zero gives -2, as before.
    CDrawObj negative(PageRect{-5, -3, 0, 0});
    negative.Scale(0.5);
    EXPECT_EQ(negative.m_position.left, -2);
    // -1.5 + 0.5 gives -1. std::round would give -2 here and -3 for the left edge.
    EXPECT_EQ(negative.m_position.top, -1);
}

TEST(DrawObjTest, PlacementOnReportPages)
{
    QImage image(200, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    struct Case {
        const char* what;
        int height, contentHeight, flow, pageNumber;
        int flowAfter;
        bool placed;
    };
    // Flow -1 asks for the next page, as when 600 + 500 = 1100 goes beyond a content height of
    // 1000. An object of 500 on a page of 400 leaves the flow alone instead, because asking again
    // would fail on each further page of that height.
    const Case cases[] = {
        {"fits", 100, 1000, 200, 1, 300, true},
        {"too high for the room left: the page is full", 500, 1000, 600, 1, -1, false},
        {"higher than any page: skipped", 500, 400, 0, 1, 0, false},
        {"a page before the object's first", 10, 1000, 0, 0, -1, false},
        {"a page after its last", 10, 1000, 50, 3, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawObj object(PageRect{0, 0, 100, c.height});
        object.m_nXOnPage = 7;
        ReportPage page;
        page.number = c.pageNumber;
        page.content = PageRect{0, 0, 600, c.contentHeight};
        page.flow = c.flow;
        page.lineExtent = 9;
        object.DrawOnPage(dc, 0, 0, &page);
        EXPECT_EQ(page.flow, c.flowAfter);
        EXPECT_EQ(object.m_nYOnPage, c.placed ? c.flow : 0);
    }
    CDrawObj wrapped(PageRect{0, 0, 100, 50});
    wrapped.m_nWrap = 1;
    ReportPage page;
    page.content = PageRect{0, 0, 600, 1000};
    page.flow = 20;
    wrapped.DrawOnPage(dc, 0, 0, &page);
    EXPECT_EQ(page.flow, 20) << "text may run beside a wrapped object";
    EXPECT_EQ(page.lineTop1, 20);
    EXPECT_EQ(page.lineExtent, 0);
    wrapped.SetHidden(true);
    page.flow = 70;
    wrapped.DrawOnPage(dc, 0, 0, &page);
    EXPECT_EQ(wrapped.m_nYOnPage, 20) << "a hidden object is not placed";
}

TEST(DrawObjTest, MovesAndResizes)
{
    ChartFixture chart(1);
    CDrawObj* object = chart.object;
    object->m_position = PageRect{100, 100, 200, 150};
    chart.doc.SetModifiedFlag(false);
    // The rectangle moves by 10 across and 30 down, and those differences are added to the stored
    // place. m_nWidth stays 80 although the rectangle is 100 wide, because the move keeps the
    // size.
    object->MoveTo(PageRect{110, 130, 210, 180});
    EXPECT_TRUE(chart.doc.IsModified());
    EXPECT_EQ(object->m_nPageX, 100 + 30) << "sideways layouts: the change of top goes to x";
    EXPECT_EQ(object->m_nPageY, 200 + 10);
    EXPECT_EQ(object->m_nWidth, 80) << "same size: unchanged";

    CGenDoc report;
    CDrawObj* box = report.AddObject(std::make_unique<CDrawObj>(PageRect{0, 0, 100, 50}));
    box->MoveHandleTo(5, QPoint(150, 80));
    EXPECT_EQ(box->m_position, (PageRect{0, 0, 150, 80}));
    EXPECT_EQ(box->m_nWidth, 150);
    EXPECT_EQ(box->m_nHeight, 80);
    EXPECT_EQ(box->m_bSizedInReport, 1);
    EXPECT_EQ(box->m_bSizedInChart, 0);
    // Handle 1 is dragged past the opposite corner, which leaves left 200 greater than right 150
    // until NormalizePosition swaps the edges.
    box->MoveHandleTo(1, QPoint(200, 100));
    EXPECT_EQ(box->m_position, (PageRect{200, 100, 150, 80})) << "kept unnormalised until asked";
    box->NormalizePosition(1);
    EXPECT_EQ(box->m_position, (PageRect{150, 80, 200, 100}));
    EXPECT_TRUE(box->IsBefore(*chart.object) == (box->m_position.top < chart.object->m_position.top));
}

} // namespace

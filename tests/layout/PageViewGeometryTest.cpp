// Page units, logical units and pixels of page views; the scroll range of
// large drawings; the page grid of report views.
#include "layout/PageViewGeometry.h"

#include <gtest/gtest.h>

namespace {

// Page size, inset and resolution stay at their defaults. The numbers in the tests rest on pages
// of 850 by 1100 units, 100 units to the inch, an inset of 14 and 96 pixels to the inch.
CPageViewGeometry ReportGeometry(int pages, float zoom)
{
    CPageViewGeometry g;
    g.m_bPaged = true;
    g.m_nPageCount = pages;
    g.m_nPageGap = 14;
    g.m_fZoom = zoom;
    return g;
}

TEST(PageViewGeometryTest, DocToLogicalAddsTheInsetAndRoundsTheZoom)
{
    CPageViewGeometry g;
    g.m_fZoom = 0.5f;
    struct Row {
        QPoint doc;
        QPoint logical;
        bool inRange;
    };
    // The steps are: add 14, multiply by the zoom, add 0.5, cut off the fraction. So 1 gives 15 *
    // 0.5 = 7.5, then 8. The last row is still converted but answers false because the result is
    // too large.
    const Row rows[] = {{{0, 0}, {7, 7}, true}, {{1, 1}, {8, 8}, true}, // 7.5 rounds up
        {{-15, -14}, {0, 0}, true}, // -0.5 + 0.5 truncates to 0
        {{100, 200}, {57, 107}, true}, {{100000, 0}, {50007, 7}, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.doc.x() << "," << row.doc.y());
        // DocToLogical changes the point it is given, so it works on a copy and the row stays as
        // it was for the trace.
        QPoint p = row.doc;
        EXPECT_EQ(g.DocToLogical(p, 0), row.inRange);
        EXPECT_EQ(p, row.logical);
    }
}

TEST(PageViewGeometryTest, ReportPagePointsGoToTheDeviceAndBack)
{
    CPageViewGeometry g = ReportGeometry(7, 1.0f);
    g.CalcColumns(96 * 20); // twenty inches: two columns of 8.5 inch pages
    EXPECT_EQ(g.m_nPageColumns, 2);
    // Twenty inches are 2000 units. Two page steps of 850 + 14 take 1728 and a third would end at
    // 2592. Seven pages in rows of two need four rows, the last with one page.
    EXPECT_EQ(g.m_nPageRows, 4);
    const QPoint scroll(10, 300);
    for (int page = 1; page <= 7; ++page) {
        for (QPoint doc : {QPoint(0, 0), QPoint(425, 550), QPoint(849, 1099)}) {
            SCOPED_TRACE(testing::Message() << page << " " << doc.x() << "," << doc.y());
            const QPoint device = g.DocToDevice(doc, page, scroll);
            int found = 0;
            const QPoint back = g.DeviceToDoc(device, &found, scroll);
            EXPECT_EQ(found, page);
            // Device points are whole pixels at 0.96 pixels per unit, so a trip there and back may
            // be off by one unit.
            EXPECT_NEAR(back.x(), doc.x(), 1);
            EXPECT_NEAR(back.y(), doc.y(), 1);
        }
    }
    // Page 3 starts a row below page 1: (1100 + 14) units lower.
    EXPECT_EQ(g.PageOrigin(3), QPoint(14, 14 + 1114));
    EXPECT_EQ(g.PageOrigin(2), QPoint(14 + 864, 14));
}

TEST(PageViewGeometryTest, ReportColumnsFollowTheZoom)
{
    // At a zoom small enough for three pages side by side a report of 7
    // pages gets 3 rows.
    struct Row {
        float zoom;
        int columns;
        int rows;
    };
    // At zoom 0.35 the 960 pixels hold about 2857 units, three steps of 864. At 0.04 there is room
    // for 28 columns and the count is not cut down to the 7 pages. At 24 not even one page fits,
    // yet one column remains.
    const Row rows[] = {{1.0f, 1, 7}, {0.35f, 3, 3}, {0.04f, 28, 1}, {24.0f, 1, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.zoom);
        CPageViewGeometry g = ReportGeometry(7, row.zoom);
        g.CalcColumns(960);
        EXPECT_EQ(g.m_nPageColumns, row.columns);
        EXPECT_EQ(g.m_nPageRows, row.rows);
    }
    CPageViewGeometry g = ReportGeometry(7, 1.0f);
    // The result tells whether the grid changed, not whether the call succeeded.
    EXPECT_TRUE(g.CalcColumns(960));
    EXPECT_FALSE(g.CalcColumns(960)); // no change the second time
}

TEST(PageViewGeometryTest, CurrentPageAndGoToPageAgree)
{
    CPageViewGeometry g = ReportGeometry(9, 0.5f);
    g.CalcColumns(96 * 10); // 2 columns at half size
    ASSERT_EQ(g.m_nPageColumns, 2);
    for (int page = 1; page <= 9; ++page) {
        SCOPED_TRACE(page);
        const QPoint scroll = g.ScrollOfPage(page);
        QPoint offset;
        // The two calls must be exact opposites. Pages 1 and 2 share a row, so the scroll position
        // has to differ in x as well as in y.
        EXPECT_EQ(g.CalcCurrentPage(scroll, &offset), page);
        EXPECT_EQ(offset, scroll);
    }
    // Beyond the last page: the last; before the first: the first.
    EXPECT_EQ(g.ScrollOfPage(50), g.ScrollOfPage(9));
    EXPECT_EQ(g.CalcCurrentPage(QPoint(0, 0)), 1);
}

TEST(PageViewGeometryTest, HugeDrawingsStillScrollToTheirLastPixel)
{
    // Charts of many pages at every zoom, and windows of several sizes.
    for (int pages : {1, 40, 200}) {
        for (float zoom : {0.04f, 1.0f, 24.0f}) {
            for (QSize client : {QSize(800, 600), QSize(100, 30000), QSize(1, 1)}) {
                SCOPED_TRACE(testing::Message() << pages << " " << zoom << " " << client.width());
                CPageViewGeometry g;
                g.m_nPagesDown = pages;
                g.m_nPagesAcross = 2;
                g.m_fZoom = zoom;
                // The scroll range is kept to about 32768 steps, and each step stands for several
                // pixels when the drawing is larger. 200 pages at zoom 24 are 5068800 pixels high,
                // which needs steps of about 155 pixels.
                const ScrollSizes s = g.ComputeScrollSizes(client);
                EXPECT_LT(s.range.width(), 32768 + 2);
                EXPECT_LT(s.range.height(), 32768 + 2);
                // The furthest scroll position plus one window must reach the end of the drawing,
                // or its last pixels could not be shown. The product is taken in 64 bits so that
                // it cannot overflow.
                EXPECT_GE(qint64(s.LimitY()) * s.scaleY + client.height(), s.extent.height());
                EXPECT_GE(qint64(s.LimitX()) * s.scaleX + client.width(), s.extent.width());
            }
        }
    }
}

TEST(PageViewGeometryTest, ChartPagesShareTheirMargins)
{
    CPageViewGeometry g;
    g.m_nPagesAcross = 3;
    g.m_nPagesDown = 2;
    g.m_nPageGap = 10;
    g.m_nChartMarginsX = 50;
    g.m_nChartMarginsY = 60;
    // Three pages across have two seams and two pages down have one. Each seam adds a gap of 10
    // and takes off one shared margin, and 28 is the inset of 14 on both sides.
    EXPECT_EQ(g.DrawingSize(), QSize(850 * 3 + 20 + 28 - 2 * 50, 1100 * 2 + 10 + 28 - 60));
    const ScrollSizes s = g.ComputeScrollSizes(QSize(500, 400));
    EXPECT_EQ(s.extent, QSize(int((850 * 3 + 20 + 28 - 100) * 0.96), int((2200 + 10 + 28 - 60) * 0.96)));
    EXPECT_EQ(s.scaleX, 1);
}

TEST(PageViewGeometryTest, DeviceRectangleTakesThePageOfItsCorner)
{
    CPageViewGeometry g = ReportGeometry(3, 1.0f);
    // 800 pixels are about 833 units, less than one page, so there is one column and page 2 lies
    // below page 1.
    g.CalcColumns(800);
    const PageRect device = g.DocRectToDevice({100, 200, 300, 400}, 2, QPoint(0, 0));
    int page = 0;
    // The page is found from the rectangle and then used for both corners, so the far corner is
    // measured on the same page as the near one.
    const PageRect back = g.DeviceRectToDoc(device, &page, QPoint(0, 0));
    EXPECT_EQ(page, 2);
    EXPECT_NEAR(back.left, 100, 1);
    EXPECT_NEAR(back.top, 200, 1);
    EXPECT_NEAR(back.right, 300, 1);
    EXPECT_NEAR(back.bottom, 400, 1);
}

} // namespace

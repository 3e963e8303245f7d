/*
 * Checks how a client area is divided among windows, using plain rectangles and no real windows.
 * Tiling is compared cell by cell with the line layout expected for each count, cascading by its
 * step, its wrap at the edge and its size limits. Each test stands alone and shares only the fixed
 * client rectangle.
 */
#include <gtest/gtest.h>

#include "shell/WindowArrangement.h"

namespace {

const QRect kClient(0, 0, 1200, 900);

struct TileCase
{
    int count;
    bool inRows;
    QList<int> perLine; // windows in each column (row)
};

TEST(WindowArrangement, TilesIntoColumnsAndRowsByTheCount)
{
    // Windows that do not divide evenly go to the last lines: 5 gives {2, 3}, so in columns the
    // first holds two windows of 600 x 450 and the second three of 600 x 300. Every division here
    // comes out whole, so no rounding is involved.
    const TileCase cases[] = {
        {1, false, {1}}, {3, false, {3}}, {4, false, {2, 2}}, {5, false, {2, 3}}, {8, false, {4, 4}},
        {9, false, {3, 3, 3}}, {10, false, {3, 3, 4}}, {16, false, {4, 4, 4, 4}}, {3, true, {3}}, {5, true, {2, 3}},
    };
    for (const TileCase& c : cases) {
        const QList<QRect> rects = TileRects(kClient, c.count, c.inRows);
        ASSERT_EQ(rects.size(), c.count) << c.count;
        const int lines = int(c.perLine.size());
        EXPECT_EQ(TileLineCount(c.count), lines) << c.count;
        int index = 0;
        for (int line = 0; line < lines; ++line) {
            const int n = c.perLine.at(line);
            // The index runs on from line to line, so the list must come column by column, or row
            // by row with inRows.
            for (int cell = 0; cell < n; ++cell, ++index) {
                const QRect& r = rects.at(index);
                const QRect expected = c.inRows
                    ? QRect(cell * (1200 / n), line * (900 / lines), 1200 / n, 900 / lines)
                    : QRect(line * (1200 / lines), cell * (900 / n), 1200 / lines, 900 / n);
                EXPECT_EQ(r, expected) << c.count << (c.inRows ? " in rows" : " in columns") << ", window " << index;
                EXPECT_TRUE(kClient.contains(r)) << c.count;
            }
        }
    }
}

TEST(WindowArrangement, TilingNothingOrIntoNoSpaceGivesNothing)
{
    EXPECT_TRUE(TileRects(kClient, 0, false).isEmpty());
    EXPECT_TRUE(TileRects(QRect(), 3, false).isEmpty());
    EXPECT_TRUE(CascadeRects(kClient, QSize(400, 300), 0).isEmpty());
}

TEST(WindowArrangement, CascadeStepsAndWrapsAtTheClientEdges)
{
    const QRect client(0, 0, 500, 400);
    const QList<QRect> rects = CascadeRects(client, QSize(400, 300), 8);
    ASSERT_EQ(rects.size(), 8);
    EXPECT_EQ(rects.at(0), QRect(0, 0, 400, 300));
    EXPECT_EQ(rects.at(1), QRect(20, 20, 400, 300));
    // Five steps of 20 still fit exactly: 100 + 400 = 500 and 100 + 300 = 400.
    EXPECT_EQ(rects.at(5), QRect(100, 100, 400, 300));
    // The next step would pass the right edge (120 + 400 > 500): back to the left and top.
    EXPECT_EQ(rects.at(6), QRect(0, 0, 400, 300));
    for (const QRect& r : rects)
        EXPECT_TRUE(client.contains(r)) << r.x() << "," << r.y();
}

TEST(WindowArrangement, CascadeSizeFollowsTheClientAndMinimum)
{
    EXPECT_EQ(CascadeRects(QRect(0, 0, 300, 200), QSize(400, 300), 1).at(0).size(), QSize(300, 200));
    // A size below the minimum is raised to 50 x 30, and the first window starts at the client's
    // own corner, not at 0, 0.
    EXPECT_EQ(CascadeRects(QRect(10, 10, 300, 200), QSize(20, 10), 1).at(0), QRect(10, 10, 50, 30));
}

} // namespace

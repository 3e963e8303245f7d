/*
 * Works out the gallery's grid and its paging from plain numbers. A mode and the number of media
 * give a slot count, the slot count and the area's proportions give the grid, and Cells cuts the
 * area into rectangles. The paging functions need the same slot count to move the first shown
 * entry.
 */
#include "media/GalleryLayout.h"

#include <QtGlobal>

namespace GalleryLayout {

namespace {

// The grid sizes "all" chooses from, each a full grid shape below.
constexpr int kAllSizes[] = {1, 2, 4, 6, 9, 12, 15, 16, 20, 25, 30, 35, 36, kMostSlots};

struct Shape
{
    int upTo;
    int larger;
    int smaller;
};
// Larger side x smaller side by slot count; counts 3 and 4 and any count
// past the table take 2 x 2.
constexpr Shape kShapes[] = {{1, 1, 1}, {2, 2, 1}, {4, 2, 2}, {6, 3, 2}, {9, 3, 3}, {12, 4, 3}, {15, 5, 3},
    {16, 4, 4}, {20, 5, 4}, {25, 5, 5}, {30, 6, 5}, {35, 7, 5}, {36, 6, 6}, {42, 7, 6}};

constexpr int kMargin = 20;
constexpr int kBottomMargin = 50;

Shape ShapeOf(int slotTotal)
{
    // The first row that is large enough wins, so 5 slots take the 3 x 2 shape of 6.
    for (const Shape& shape : kShapes) {
        if (slotTotal <= shape.upTo)
            return slotTotal >= 1 ? shape : Shape{0, 2, 2};
    }
    return Shape{0, 2, 2};
}

} // namespace

int SlotCount(int mode, int mediaCount)
{
    switch (mode) {
    case kOne: return 1;
    case kSix: return 6;
    case kTwelve: return 12;
    default: break;
    }
    // The sizes rise, so the first that fits is the smallest: 7 media take 9 slots, and none take
    // 1.
    for (int size : kAllSizes) {
        if (size >= mediaCount)
            return size;
    }
    return kMostSlots;
}

Grid GridFor(int slotTotal, int areaWidth, int areaHeight)
{
    const Shape shape = ShapeOf(slotTotal);
    // A square area counts as wide: the larger side becomes the columns.
    if (areaHeight > areaWidth)
        return Grid{shape.smaller, shape.larger};
    return Grid{shape.larger, shape.smaller};
}

QList<QRect> Cells(int slotTotal, const QRect& client)
{
    const int width = qMax(1, client.width() - 2 * kMargin);
    const int height = qMax(1, client.height() - kMargin - kBottomMargin);
    const Grid grid = GridFor(slotTotal, width, height);
    // Whole-number division leaves the remainder unused at the right and bottom: 760 pixels in 3
    // columns give 253 each and 1 over.
    const int cellWidth = width / grid.columns;
    const int cellHeight = height / grid.rows;
    QList<QRect> cells;
    for (int slot = 0; slot < slotTotal; ++slot) {
        const int column = slot % grid.columns;
        const int row = slot / grid.columns;
        cells.append(QRect(client.left() + kMargin + column * cellWidth, client.top() + kMargin + row * cellHeight,
                           cellWidth, cellHeight));
    }
    return cells;
}

int FirstAfterLayout(int first, int count, int slotTotal)
{
    // With 12 entries and 6 slots, a first entry of 10 would show only two, so it moves back to 6.
    if (first > 0 && count - first < slotTotal)
        return qMax(0, count - slotTotal);
    return first;
}

int NextPage(int first, int slotTotal, int count)
{
    if (count <= slotTotal)
        return first;
    const int next = first + slotTotal;
    return next >= count ? 0 : next;
}

int PreviousPage(int first, int slotTotal, int count)
{
    if (count <= slotTotal)
        return first;
    // Going back from the start shows a full last page, so the stops differ from those of
    // NextPage: 14 entries in sixes go 0, 6, 12 forwards but 0, 8, 2 backwards.
    const int previous = first < 1 ? count - slotTotal : first - slotTotal;
    return qMax(0, previous);
}

} // namespace GalleryLayout

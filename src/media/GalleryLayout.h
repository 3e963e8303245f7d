// The grid of the media gallery: how many thumbnails a layout mode shows,
// the shape of the grid they fill, and where paging leaves the first shown
// entry. Plain numbers, so the rules are tried without a window.
#pragma once

#include <QRect>
#include <QList>

namespace GalleryLayout {

// Layout modes (the radio group).
enum : int { kOne = 0, kSix = 1, kTwelve = 2, kAll = 3 };
// The most thumbnails "all" shows at once.
inline constexpr int kMostSlots = 42;

// The number of thumbnails: 1, 6 or 12; for "all" the smallest grid size
// that holds every medium (42 beyond 41).
int SlotCount(int mode, int mediaCount);
// Columns and rows for a slot count inside an area: the larger side of the
// grid's shape runs along the area's longer side.
struct Grid
{
    int columns = 1;
    int rows = 1;
};
Grid GridFor(int slotTotal, int areaWidth, int areaHeight);
// The cells, left to right and top to bottom, of a client area less the
// margins (20 left, top and right, 50 below).
QList<QRect> Cells(int slotTotal, const QRect& client);
// The first shown entry after a change of layout: moved back so that the
// last page is full (not below 0).
int FirstAfterLayout(int first, int count, int slotTotal);
// The first shown entry of the next and the previous page; both wrap.
int NextPage(int first, int slotTotal, int count);
int PreviousPage(int first, int slotTotal, int count);

} // namespace GalleryLayout

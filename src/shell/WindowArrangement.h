#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where the cascade and tile commands put the windows of the MDI area: plain
// geometry, so that every arrangement can be checked without windows.
//
// Guarantees:
// - Every rectangle lies inside the client rectangle given (cascading wraps
//   back to its left and top edges).
// - The results come in the order the windows are given.

// Cascade: each window of the size (the remembered fixed window size, or the
// client's when the client is smaller; at least 50 x 30), starting at the
// client's top-left corner, each next one 20 pixels right and down.
QList<QRect> CascadeRects(const QRect& client, QSize windowSize, int count);

// Tiling in columns (horizontal tiling, windows stacked): up to three windows
// in one column; more in c columns, c = 2 plus one for each a = 3, 4, ...
// with a * a not above the count; each column takes its share of the windows
// left (integer division), so later columns take the remainder. With
// inRows the same with rows and columns exchanged.
QList<QRect> TileRects(const QRect& client, int count, bool inRows);

// The number of columns (rows) TileRects uses for count windows.
int TileLineCount(int count);

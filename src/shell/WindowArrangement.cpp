/*
 * Computes window rectangles from the client area and a window count alone, with no state kept
 * between calls. Cascading walks a corner point through the area, while tiling divides the area
 * into lines and each line into cells. A count of zero or less, or an empty client area, gives an
 * empty list.
 */
#include "shell/WindowArrangement.h"

#include <QtGlobal>

QList<QRect> CascadeRects(const QRect& client, QSize windowSize, int count)
{
    QList<QRect> rects;
    if (count <= 0 || client.isEmpty())
        return rects;
    const int width = client.width() >= windowSize.width() ? qMax(windowSize.width(), 50) : client.width();
    const int height = client.height() >= windowSize.height() ? qMax(windowSize.height(), 30) : client.height();
    QPoint corner = client.topLeft();
    for (int i = 0; i < count; ++i) {
        rects.append(QRect(corner, QSize(width, height)));
        corner += QPoint(20, 20);
        // QRect::right() is left + width - 1, hence the + 1. Each axis wraps on its own: windows
        // as wide as the client stay at the left edge while still stepping down.
        if (corner.x() + width > client.right() + 1)
            corner.setX(client.left());
        if (corner.y() + height > client.bottom() + 1)
            corner.setY(client.top());
    }
    return rects;
}

int TileLineCount(int count)
{
    if (count <= 3)
        return 1;
    int lines = 2;
    // The count of lines grows at each square: 4 to 8 windows give 2, 9 to 15 give 3, and 16 give
    // 4.
    for (int a = 3; a * a <= count; ++a)
        ++lines;
    return lines;
}

QList<QRect> TileRects(const QRect& client, int count, bool inRows)
{
    QList<QRect> rects;
    if (count <= 0 || client.isEmpty())
        return rects;
    // Worked out as columns across the width; rows swap the axes.
    const int across = inRows ? client.height() : client.width();
    const int along = inRows ? client.width() : client.height();
    const int lines = TileLineCount(count);
    const int lineSize = across / lines;
    int left = count;
    for (int line = 0; line < lines; ++line) {
        // Divides what is left by the lines still to fill. Five windows in two lines give 5 / 2 =
        // 2, then 3 / 1 = 3; the last line divides by 1 and so takes all the rest.
        const int inLine = left / (lines - line);
        const int cellSize = along / qMax(inLine, 1);
        for (int cell = 0; cell < inLine; ++cell) {
            const int a = line * lineSize;
            const int b = cell * cellSize;
            rects.append(inRows ? QRect(client.left() + b, client.top() + a, cellSize, lineSize)
                                : QRect(client.left() + a, client.top() + b, lineSize, cellSize));
        }
        left -= inLine;
    }
    Q_ASSERT(rects.size() == count);
    return rects;
}

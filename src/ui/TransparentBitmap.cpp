/*
 * Draws an image with one colour cut out, working on a converted copy so that the caller's image
 * is unchanged.
 */
#include "ui/TransparentBitmap.h"

#include <QPainter>

QImage MaskTransparentColour(const QImage& bitmap, ColorRef transparent)
{
    QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(RedOf(transparent), GreenOf(transparent), BlueOf(transparent));
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // The key is opaque, so the pixel's alpha is forced to 0xFF for the comparison:
            // 0x80FF00FF matches 0xFFFF00FF. Writing 0 clears colour and alpha together.
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
        }
    }
    return out;
}

void DrawTransparentBitmap(QPainter& painter, const QImage& bitmap, int x, int y, ColorRef transparent,
    qint64 background)
{
    if (bitmap.isNull())
        return;
    if (background != -1)
        painter.fillRect(QRect(x, y, bitmap.width() + 1, bitmap.height() + 1), ToQColor(ColorRef(background)));
    painter.drawImage(QPoint(x, y), MaskTransparentColour(bitmap, transparent));
}

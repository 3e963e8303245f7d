#pragma once

#include "foundation/ColorHelpers.h"

#include <QImage>

class QPainter;

// Pictures drawn with one colour left out, as the program's small bitmaps
// (button pictures, list images) are: every pixel of the transparent colour
// shows what lies beneath.

// The picture with every pixel of the transparent colour (its alpha
// ignored) made see-through; the other pixels as they were.
QImage MaskTransparentColour(const QImage& bitmap, ColorRef transparent);

// Draws the picture at x, y with the transparent colour left out; with a
// background colour (not -1) the picture's rectangle, one pixel larger each
// way, is filled with it first.
void DrawTransparentBitmap(QPainter& painter, const QImage& bitmap, int x, int y, ColorRef transparent,
    qint64 background = -1);

// Pictures drawn with their transparent colour left out.
#include <gtest/gtest.h>

#include <QPainter>

#include "ui/TransparentBitmap.h"

namespace {

// A 3 x 2 picture whose middle column is the transparent magenta.
QImage TransparentPicture()
{
    // This format has no alpha, so the magenta pixels can be left out only by their colour.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(200, 10, 10));
    image.setPixel(1, 0, qRgb(255, 0, 255));
    image.setPixel(1, 1, qRgb(255, 0, 255));
    return image;
}

TEST(TransparentBitmap, TheTransparentColourShowsWhatLiesBeneath)
{
    struct Case {
        const char* what;
        // A value of -1 means no background; otherwise it is the colour to fill with.
        qint64 background;
        QRgb underTransparent;
        QRgb besideThePicture; // the pixel right of the picture's last column
    };
    const Case cases[] = {
        {"no background", -1, qRgb(0, 0, 255), qRgb(0, 0, 255)},
        {"a background fills one pixel more", MakeColorRef(0, 255, 0), qRgb(0, 255, 0), qRgb(0, 255, 0)},
    };
    for (const Case& c : cases) {
        QImage target(8, 8, QImage::Format_RGB32);
        target.fill(qRgb(0, 0, 255));
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&target);
            // Drawn at (2, 3), the picture covers columns 2 to 4 and rows 3 to 4, with its magenta
            // column at 3. The background also reaches column 5 and row 5, which is why (5, 5) is
            // filled and (6, 6) is not.
            DrawTransparentBitmap(painter, TransparentPicture(), 2, 3, MakeColorRef(255, 0, 255), c.background);
        }
        EXPECT_EQ(target.pixel(2, 3), qRgb(200, 10, 10)) << c.what;
        EXPECT_EQ(target.pixel(4, 4), qRgb(200, 10, 10)) << c.what;
        EXPECT_EQ(target.pixel(3, 3), c.underTransparent) << c.what;
        EXPECT_EQ(target.pixel(3, 4), c.underTransparent) << c.what;
        EXPECT_EQ(target.pixel(5, 5), c.besideThePicture) << c.what;
        EXPECT_EQ(target.pixel(6, 6), qRgb(0, 0, 255)) << c.what << ": nothing further";
        EXPECT_EQ(target.pixel(1, 3), qRgb(0, 0, 255)) << c.what << ": nothing before";
    }
}

TEST(TransparentBitmap, TheMaskIgnoresTheAlphaOfTheKeyColour)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    // Half transparent, yet it must match the key, which has no alpha.
    image.setPixel(0, 0, qRgba(255, 0, 255, 128));
    // Blue is one step off the key, so this pixel must keep both colour and alpha.
    image.setPixel(1, 0, qRgba(255, 0, 254, 255));
    const QImage masked = MaskTransparentColour(image, MakeColorRef(255, 0, 255));
    EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 0);
    EXPECT_EQ(masked.pixel(1, 0), qRgba(255, 0, 254, 255)) << "a near colour stays";
}

} // namespace

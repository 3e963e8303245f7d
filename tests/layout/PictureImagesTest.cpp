// Pictures on the page: decoding and its failures, the preview's scale and
// offsets, rotation, palettes, the RTF picture group and the names of web
// pictures.
#include "layout/PictureImages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

namespace {

// Gives the tests a picture of one known colour. Format_RGB32 has neither alpha nor a colour
// table, so a pixel can be compared directly with an opaque QColor, and PaletteOf finds no palette
// in such a picture.
QImage Solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(PictureImagesTest, APictureFileDecodesAndABrokenOneSaysWhy)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.png"));
    ASSERT_TRUE(Solid(30, 20, Qt::red).save(good));
    const QString bad = dir.filePath(QStringLiteral("bad.jpg"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    // Closing flushes the buffered bytes; without it the decoder could open a file that is still
    // empty.
    file.close();

    QImage picture;
    QString reason;
    EXPECT_TRUE(DecodePictureFile(good, picture, &reason));
    EXPECT_EQ(picture.size(), QSize(30, 20));
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::red));

    // Starts from a picture already decoded, so that a failing call which cleared or replaced its
    // output would show in the size.
    QImage kept = picture;
    EXPECT_FALSE(DecodePictureFile(bad, kept, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(kept.size(), QSize(30, 20)) << "a failed decode leaves the caller's picture alone";
    EXPECT_FALSE(DecodePictureFile(dir.filePath(QStringLiteral("missing.png")), kept, &reason));
    EXPECT_FALSE(DecodePictureBytes(QByteArray("\x01\x02\x03"), kept, &reason));
}

TEST(PictureImagesTest, ThePreviewScalesDownAndCentres)
{
    const struct {
        QSize picture;
        QRect client;
        double scale;
        QRect target;
    } cases[] = {
        // An 800 by 600 picture in a 202 by 152 control: the area is 200 by
        // 150 at (1, 1), the picture a quarter of its size.
        {{800, 600}, {0, 0, 202, 152}, 0.25, {1, 1, 200, 150}},
        // A small picture is drawn unscaled in the middle of the area.
        {{100, 50}, {0, 0, 202, 152}, 1.0, {51, 51, 100, 50}},
        // A tall picture is fitted by its height.
        {{100, 600}, {0, 0, 202, 152}, 0.25, {88, 1, 25, 150}},
    };
    // The scale is the smaller of the two ratios, capped at 1: 100 by 50 could grow twofold in 200
    // by 150 but stays as it is, at 1 + (200 - 100) / 2 = 51. For 100 by 600 the height decides,
    // 150 / 600 = 0.25; the width becomes 25, and the left edge 1 + 87.5 loses its half pixel to
    // give 88.
    for (const auto& c : cases) {
        const PreviewPlacement placement = PlacePreview(c.picture, c.client);
        EXPECT_DOUBLE_EQ(placement.scale, c.scale) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(placement.target, c.target) << c.picture.width() << "x" << c.picture.height();
    }
    EXPECT_TRUE(PlacePreview({0, 0}, {0, 0, 202, 152}).target.isEmpty());
}

TEST(PictureImagesTest, RotationTurnsTheSizeAndKeepsTheColours)
{
    QImage picture = Solid(40, 10, Qt::blue);
    // The angle is in radians, so this is a quarter turn. The sides may be one pixel off because
    // the turned bounds are rounded, and the colour is read at the centre, away from the edges.
    const QImage turned = RotatedPicture(picture, M_PI / 2);
    EXPECT_NEAR(turned.width(), 10, 1);
    EXPECT_NEAR(turned.height(), 40, 1);
    EXPECT_EQ(turned.pixelColor(turned.width() / 2, turned.height() / 2), QColor(Qt::blue));
    EXPECT_EQ(RotatedPicture(picture, 0.0).size(), QSize(40, 10));
    EXPECT_TRUE(RotatedPicture(QImage(), 1.0).isNull());
}

TEST(PictureImagesTest, APaletteHasTheTablesOwnEntryCount)
{
    QImage indexed(4, 4, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0)});
    // For an indexed picture fill takes an index into the colour table, not a colour, so every
    // pixel is red here.
    indexed.fill(2);
    EXPECT_EQ(PaletteOf(indexed).size(), 3) << "an 8-bit picture with three colours has three entries, not 256";
    EXPECT_EQ(PaletteOf(indexed).at(2), qRgb(255, 0, 0));
    EXPECT_TRUE(PaletteOf(Solid(2, 2, Qt::red)).isEmpty());
}

TEST(PictureImagesTest, TheRtfPictureGroupGivesItsSizesAndPngBytes)
{
    const QImage image = Solid(150, 100, Qt::green);
    const QByteArray group = RtfPictureGroup(image, 150, 100, -30, -60);
    EXPECT_TRUE(group.startsWith("{\\pict\\piccropl-30\\piccropr-30\\piccropt-60\\piccropb-60\\pngblip"));
    // The sizes passed in are hundredths of an inch: 150 gives 150 * 25.4 = 3810 hundredths of a
    // millimetre and 150 * 14.4 = 2160 twips. The crops are written as passed, the first to left
    // and right, the second to top and bottom.
    EXPECT_TRUE(group.contains("\\picw3810\\pich2540\\picwgoal2160\\pichgoal1440\n"));
    EXPECT_TRUE(group.endsWith("}"));
    const qsizetype hexStart = group.indexOf('\n') + 1;
    // The data runs from after the first newline to before the closing brace, which the last -1
    // drops.
    const QByteArray hex = group.mid(hexStart, group.size() - hexStart - 1);
    // Works on a copy because replace changes its array in place, and the line lengths are checked
    // on hex below.
    const QByteArray png = QByteArray::fromHex(QByteArray(hex).replace('\n', ""));
    QImage back;
    ASSERT_TRUE(back.loadFromData(png, "PNG"));
    EXPECT_EQ(back.size(), QSize(150, 100));
    EXPECT_EQ(back.pixelColor(10, 10), QColor(Qt::green));
    for (const QByteArray& line : hex.split('\n'))
        EXPECT_LE(line.size(), 240);
    // A null picture still gives a well-formed group, with no format word, sizes or data, and
    // crops that default to 0.
    EXPECT_EQ(RtfPictureGroup(QImage(), 10, 10), QByteArray("{\\pict\\piccropl0\\piccropr0\\piccropt0\\piccropb0}"));
}

TEST(PictureImagesTest, WebPictureNamesNeverRepeat)
{
    CWebPictureFiles files;
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\Photos\\Anna 1920.tif", "images/Anna 1920.jpg"},
        {"/home/a/photo.jpg", "images/photo.jpg"},
        {"/home/b/photo.jpg", "images/photo-2.jpg"},
        {"/home/c/PHOTO.png", "images/PHOTO-3.jpg"},
        {"/home/a/photo-2.gif", "images/photo-2-2.jpg"},
        {"", "images/picture.jpg"},
    };
    // The order of the cases matters, as each name taken limits the later ones. PHOTO clashes with
    // photo regardless of case, and since photo-2 is gone too it gets -3; photo-2.gif then finds
    // its own name taken and becomes photo-2-2.
    for (const auto& c : cases)
        EXPECT_EQ(files.TakeName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
}

TEST(PictureImagesTest, TheImageSourceIsEncodedAndEscaped)
{
    EXPECT_EQ(HtmlImageSource(QStringLiteral("images/Anna 1920.jpg")), QStringLiteral("images/Anna%201920.jpg"));
    // The backslash becomes a forward slash, and the characters special to HTML are
    // percent-encoded, so no entities are needed.
    EXPECT_EQ(HtmlImageSource(QStringLiteral("images\\a\"b<c>&d.jpg")),
        QStringLiteral("images/a%22b%3Cc%3E%26d.jpg"));
    EXPECT_EQ(HtmlImageSource(QStringLiteral("images/Zoë.jpg")), QStringLiteral("images/Zo%C3%AB.jpg"));
}

TEST(PictureImagesTest, WebPicturesAreWrittenAsJpegOrReportedMissing)
{
    QTemporaryDir dir;
    CWebPictureFiles files(dir.path());
    // The name carries the images/ folder, which the test never creates: Write has to make it.
    const QString name = files.TakeName(QStringLiteral("/x/Anna 1920.tif"));
    EXPECT_TRUE(files.Write(Solid(64, 48, Qt::red), name));
    QImageReader reader(dir.filePath(name));
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage back = reader.read();
    EXPECT_EQ(back.size(), QSize(64, 48));
    // JPEG is lossy, so the red is only checked to be strong, not exact.
    EXPECT_GT(back.pixelColor(32, 24).red(), 200);
    EXPECT_EQ(files.Written(), 1);

    // Made without a folder, it has nowhere to write to, so Write reports failure.
    CWebPictureFiles nowhere;
    EXPECT_FALSE(nowhere.Write(Solid(4, 4, Qt::red), QStringLiteral("images/a.jpg")));
    EXPECT_FALSE(files.Write(QImage(), QStringLiteral("images/b.jpg")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("images/b.jpg"))));
    // Still 1, because a failed write is not counted.
    EXPECT_EQ(files.Written(), 1);
}

} // namespace

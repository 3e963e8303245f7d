// The picture button: which picture shows when, derived pictures, colour
// slots and clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>
#include <QMouseEvent>

#include "ui/controls/IconButton.h"

namespace {

// Four pixels with separate roles: two ordinary colours to compute with, black as the transparent
// colour of icons, and pure red as the transparent colour given for bitmaps.
QImage Picture()
{
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(200, 100, 50));
    image.setPixel(1, 0, qRgb(0, 0, 0));
    image.setPixel(2, 0, qRgb(255, 0, 0));
    image.setPixel(3, 0, qRgb(40, 80, 120));
    return image;
}

TEST(IconButton, DerivedPicturesKeepTheTransparentPixels)
{
    const QImage grey = CIconButton::DerivePicture(Picture(), CIconButton::kSecondGrey, true, 0);
    // 59.8 + 58.7 + 5.7 is 124.2, cut to 124 for all three channels.
    const int g = int(0.299 * 200 + 0.587 * 100 + 0.114 * 50);
    // The mask drops the alpha byte, so only the colours are compared.
    EXPECT_EQ(grey.pixel(0, 0) & 0xFFFFFF, qRgb(g, g, g) & 0xFFFFFF);
    EXPECT_EQ(grey.pixel(1, 0) & 0xFFFFFF, 0u) << "black stays in icons";
    const QImage darker = CIconButton::DerivePicture(Picture(), CIconButton::kSecondDarker, false, MakeColorRef(255, 0, 0));
    // Darker keeps three quarters of each channel and cuts the rest: 200, 100, 50 become 150, 75,
    // 37, the last from 37.5.
    EXPECT_EQ(darker.pixel(0, 0) & 0xFFFFFF, qRgb(150, 75, 37) & 0xFFFFFF);
    EXPECT_EQ(darker.pixel(2, 0) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF) << "the transparent colour stays";
    EXPECT_EQ(darker.pixel(3, 0) & 0xFFFFFF, qRgb(30, 60, 90) & 0xFFFFFF);
}

TEST(IconButton, TheSecondPictureShowsOnlyWhileNotHoveredOrInCheckBoxMode)
{
    CIconButton button;
    button.resize(60, 24);
    // An empty picture is answered with 1, a usable one with 0.
    EXPECT_EQ(button.SetIconHandles(QImage()), 1);
    ASSERT_EQ(button.SetIconHandles(Picture(), CIconButton::kSecondGrey), 0);
    EXPECT_TRUE(button.ShowsSecondPicture()) << "not hovered";
    // Sent by hand, so the hover state does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHovered());
    EXPECT_FALSE(button.ShowsSecondPicture()) << "hovered shows the first";
    button.SetCheckBoxMode(true);
    EXPECT_TRUE(button.ShowsSecondPicture()) << "an unchecked check box keeps the second while hovered";
    // Checking the box counts as pushed, which brings back the first picture even in check box
    // mode.
    button.SetCheck(true);
    EXPECT_TRUE(button.GetCheck());
    EXPECT_FALSE(button.ShowsSecondPicture()) << "pushed";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.isHovered());
}

TEST(IconButton, APictureWithoutCaptionIsCentred)
{
    CIconButton button;
    button.resize(40, 21);
    button.SetIconHandles(Picture());
    // The picture is 4 by 1 in a button of 40 by 21: (40 - 4) / 2 is 18 and (21 - 1) / 2 is 10. A
    // caption moves the picture to the left.
    EXPECT_EQ(button.PictureRect().topLeft(), QPoint(18, 10));
    button.setText(QStringLiteral("Add"));
    EXPECT_EQ(button.PictureRect().left(), 10);
}

TEST(IconButton, ADisabledButtonDrawsItsPictureGreyed)
{
    CIconButton button;
    button.resize(40, 21);
    ASSERT_EQ(button.SetIconHandles(Picture()), 0);
    // The picture's first pixel lands here, the one with the colour 200, 100, 50. The same spot is
    // read in both shots.
    const QPoint at = button.PictureRect().topLeft();
    const QImage enabled = button.grab().toImage();
    EXPECT_EQ(enabled.pixel(at) & 0xFFFFFF, qRgb(200, 100, 50) & 0xFFFFFF);
    button.setEnabled(false);
    const QImage disabled = button.grab().toImage(); // drawn, not a crash
    // Only a difference is asked for, not a particular shade of grey.
    EXPECT_NE(disabled.pixel(at) & 0xFFFFFF, qRgb(200, 100, 50) & 0xFFFFFF) << "greyed";
}

TEST(IconButton, ColourSlotsAndShifts)
{
    CIconButton button;
    // 6 is the highest slot accepted; 7 is answered with 3.
    EXPECT_EQ(button.SetColorSlot(7, 0x123456), 3);
    EXPECT_EQ(button.SetColorSlot(6, 0x123456), 0);
    EXPECT_EQ(button.colorSlot(6), 0x123456u);
    button.SetBackgroundColor(0x00AABBCC, false);
    EXPECT_EQ(button.colorSlot(CIconButton::kBackHover), 0x00AABBCCu);
    EXPECT_EQ(button.colorSlot(CIconButton::kBackNormal), 0x00AABBCCu);
    EXPECT_EQ(button.colorSlot(CIconButton::kBackFocus), 0x00AABBCCu);
    // SetBackgroundColor leaves the pushed colour alone: it still has the 0x123456 stored through
    // slot 6.
    EXPECT_EQ(button.colorSlot(CIconButton::kBackPushed), 0x123456u);
    EXPECT_FALSE(button.isFlat());
    // Each channel is shifted on its own and held within 0 to 255: 250 + 20 stops at 255, and 10 -
    // 20 in the next check stops at 0.
    EXPECT_EQ(CIconButton::ShiftColor(MakeColorRef(250, 10, 100), 20), MakeColorRef(255, 30, 120));
    EXPECT_EQ(CIconButton::ShiftColor(MakeColorRef(250, 10, 100), -20), MakeColorRef(230, 0, 80));
}

// Qt sends a double click as press, release, double click, release, with the third event in place
// of a second press. The button has to treat it as a press, or the last release would complete no
// click and the count would stay at 1.
TEST(IconButton, ADoubleClickCountsAsTwoClicks)
{
    CIconButton button;
    // Makes sure the point 10, 10 lies inside the button for the releases too.
    button.resize(40, 20);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    QApplication::sendEvent(&button, &release);
    QApplication::sendEvent(&button, &twice);
    QApplication::sendEvent(&button, &release);
    EXPECT_EQ(clicks, 2);
}

TEST(IconButton, IconsLoadAtTheSizeAskedOrTheirOwn)
{
    QPixmap own(48, 48);
    own.fill(QColor(10, 120, 200));
    const QIcon icon(own);
    struct Case {
        int width;
        int height;
        QSize expected;
    };
    // A size of 0 by 0 asks for the picture's own size, here 48 by 48.
    const Case cases[] = {{0, 0, {48, 48}}, {16, 16, {16, 16}}, {32, 32, {32, 32}}};
    for (const Case& c : cases) {
        CIconButton button;
        button.resize(60, 40);
        EXPECT_EQ(button.LoadIcons(icon, c.width, c.height), 0);
        EXPECT_EQ(button.PictureRect().size(), c.expected) << c.width;
        EXPECT_FALSE(button.ShowsSecondPicture()) << "no second picture asked";
    }
    CIconButton button;
    // The second icon is empty, so the grey one is derived from the first.
    EXPECT_EQ(button.SetIcons(icon, QIcon(), CIconButton::kSecondGrey), 0);
    EXPECT_EQ(button.PictureRect().size(), QSize(48, 48));
    EXPECT_TRUE(button.ShowsSecondPicture()) << "the grey copy shows until hovered";
    EXPECT_EQ(button.SetIcons(QIcon()), 1);
    EXPECT_TRUE(button.PictureRect().isNull()) << "a missing icon clears the pictures";
}

TEST(IconButton, BitmapsLoadFromFilesWithTheirTransparentColour)
{
    // The directory and its files are removed when this object goes out of scope, so it must live
    // as long as the test.
    QTemporaryDir temporary;
    const QString dir = temporary.path();
    const QString first = dir + QStringLiteral("/first.png");
    const QString second = dir + QStringLiteral("/second.png");
    // Both files hold the same picture: magenta with one green pixel at 3, 3. PNG keeps the
    // colours exact, which matching a transparent colour needs.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    image.setPixel(3, 3, qRgb(0, 128, 0));
    ASSERT_TRUE(image.save(first));
    ASSERT_TRUE(image.save(second));
    CIconButton button;
    button.resize(40, 30);
    // The first picture leaves out magenta, the second green. Nothing hovers over the button, so
    // the second is drawn, and only its pixel at 3, 3 lets the white background through.
    EXPECT_EQ(button.LoadBitmaps(first, MakeColorRef(255, 0, 255), second, MakeColorRef(0, 128, 0)), 0);
    EXPECT_EQ(button.PictureRect().size(), QSize(8, 6));
    EXPECT_TRUE(button.ShowsSecondPicture());
    // Painted over its background, the transparent colour never shows.
    button.SetBackgroundColor(MakeColorRef(255, 255, 255), true);
    QImage shot(button.size(), QImage::Format_RGB32);
    button.render(&shot);
    const QPoint at = button.PictureRect().topLeft();
    EXPECT_EQ(shot.pixel(at + QPoint(3, 3)), qRgb(255, 255, 255)) << "the second picture's colour is left out";
    EXPECT_EQ(shot.pixel(at), qRgb(255, 0, 255)) << "and its other pixels drawn";

    EXPECT_EQ(button.LoadBitmaps(dir + QStringLiteral("/no-such-picture.png"), 0), 1);
    EXPECT_TRUE(button.PictureRect().isNull());
    // The first file loads here, yet the call fails as a whole and no picture remains.
    EXPECT_EQ(button.LoadBitmaps(first, 0, dir + QStringLiteral("/no-such-picture.png")), 1)
        << "an unreadable second picture fails too";
    EXPECT_TRUE(button.PictureRect().isNull());
}

} // namespace

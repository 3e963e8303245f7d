// The title page laid out: texts spread with equal gaps down the usable
// height, the picture in their flow or centred on the page, its size by
// the media setting, and the compact title page that the body continues on.
#include "reports/TitlePage.h"

#include <gtest/gtest.h>

namespace {

RepTitlePageInput ThreeTexts()
{
    RepTitlePageInput in;
    in.usableHeight = 900;
    in.spacing = 20;
    in.pictureSpacing = 10;
    in.textWidth = 600;
    in.pictureWidth = 640;
    in.title = QSize(400, 100);
    in.hasSubtitle = true;
    in.subtitle = QSize(300, 60);
    in.hasAuthor = true;
    in.author = QSize(200, 40);
    return in;
}

} // namespace

TEST(TitlePageTest, TextsSpreadWithEqualGaps)
{
    // R = 900 - 100 - 20 - 60 - 20 - 40 = 660 and the gap 660 / 4 = 165.
    const RepTitlePagePlaces places = LayOutTitlePage(ThreeTexts());
    EXPECT_EQ(places.title, QRect(100, 165, 400, 100));
    EXPECT_EQ(places.subtitle, QRect(150, 450, 300, 60));
    EXPECT_EQ(places.author, QRect(200, 695, 200, 40));
    EXPECT_EQ(places.flowY, 0);
    EXPECT_TRUE(places.picture.isNull());
}

TEST(TitlePageTest, TitleAloneAndCompact)
{
    RepTitlePageInput in = ThreeTexts();
    in.hasSubtitle = in.hasAuthor = false;
    EXPECT_EQ(LayOutTitlePage(in).title, QRect(100, 400, 400, 100));
    // A compact title page packs the texts at the top; the body follows
    // one spacing below the last.
    in = ThreeTexts();
    in.compact = true;
    const RepTitlePagePlaces compact = LayOutTitlePage(in);
    EXPECT_EQ(compact.title.top(), 0);
    EXPECT_EQ(compact.subtitle.top(), 120);
    EXPECT_EQ(compact.author.top(), 200);
    EXPECT_EQ(compact.flowY, 260);
    // A title taller than the page is cut to it.
    in = ThreeTexts();
    in.hasSubtitle = in.hasAuthor = false;
    in.title = QSize(400, 1200);
    EXPECT_EQ(LayOutTitlePage(in).title, QRect(100, 0, 400, 900));
}

TEST(TitlePageTest, PicturePlaces)
{
    struct Case {
        int position;
        QRect picture;
        int titleTop;
    };
    // A picture of 200 x 100 in the flow: R = 660 - 20 - 100 = 540, gap 108.
    const Case cases[] = {
        {0, QRect(220, 108, 200, 100), 336},
        {6, QRect(0, 108, 200, 100), 336},
        {7, QRect(440, 108, 200, 100), 336},
        {2, QRect(0, 336, 200, 100), 108},
        {3, QRect(440, 336, 200, 100), 108},
        {4, QRect(220, 336, 200, 100), 108},
        {5, QRect(220, 524, 200, 100), 108},
        {1, QRect(220, 692, 200, 100), 108},
        {9, QRect(440, 692, 200, 100), 108},
        // Centred on the page, outside the spacing of the texts.
        {10, QRect(220, 400, 200, 100), 165},
    };
    for (const Case& c : cases) {
        RepTitlePageInput in = ThreeTexts();
        in.hasPicture = true;
        in.pictureSize = QSize(200, 100);
        in.position = c.position;
        const RepTitlePagePlaces places = LayOutTitlePage(in);
        EXPECT_EQ(places.picture, c.picture) << c.position;
        EXPECT_EQ(places.title.top(), c.titleTop) << c.position;
    }
}

TEST(TitlePageTest, PictureSizeByMediaSetting)
{
    struct Case {
        int widthMode, widthSize, heightMode, heightSize;
        QSize expected;
    };
    // Usable height in the flow: 900 - 100 - 20 - 60 - 20 - 40 - 20 = 640.
    const Case cases[] = {
        {0, 0, 0, 0, QSize(640, 640)},   // own size, at most the room
        {1, 250, 1, 120, QSize(250, 120)},
        {2, 0, 2, 0, QSize(640, 640)},
        {3, 0, 3, 0, QSize(315, 315)},
        {4, 0, 4, 0, QSize(206, 206)},
        {5, 0, 5, 0, QSize(152, 152)},
        {6, 0, 0, 0, QSize(600, 640)},
        {1, 0, 1, -5, QSize(100, 100)},  // nothing above 0 becomes 100
        {1, 80, 1, 0, QSize(80, 100)},
    };
    for (const Case& c : cases) {
        RepTitlePageInput in = ThreeTexts();
        in.hasPicture = true;
        in.pictureSize = QSize(2000, 2000);
        in.position = 0;
        in.widthMode = c.widthMode;
        in.widthSize = c.widthSize;
        in.heightMode = c.heightMode;
        in.heightSize = c.heightSize;
        EXPECT_EQ(LayOutTitlePage(in).picture.size(), c.expected) << c.widthMode << " " << c.heightMode;
    }
}

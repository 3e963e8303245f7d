/*
 * Checks colour arithmetic and the conversion to and from hue, saturation and lightness. Red is
 * the lowest byte of a ColorRef, so 0x0000FF is red. Darkening and averaging also set the top byte
 * to 2, while the HSL functions leave it 0.
 */
#include <gtest/gtest.h>

#include "foundation/ColorHelpers.h"

TEST(ColorHelpers, DarkensAndAveragesIntoPaletteRelativeColours)
{
    struct Case
    {
        ColorRef colour;
        int amount;
        ColorRef darkened;
    };
    // The amount is taken from each channel and the result held within 0 and 255: 0x102030 less
    // 0x18 gives 00, 08 and 18. A negative amount lightens, so 0xF0 and 0xE0 stop at FF and 0xD0
    // becomes F0.
    const Case cases[] = {
        {0x000000, 10, 0x02000000},
        {0xFFFFFF, 0x20, 0x02DFDFDF},
        {0x102030, 0x18, 0x02000818},
        {0xF0E0D0, -0x20, 0x02FFFFF0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DarkenColor(c.colour, c.amount), c.darkened) << std::hex << c.colour;
    // Channels are averaged separately and rounded down, so 1 and 2 give 1.
    EXPECT_EQ(AverageColor(0x000001, 0x000002), 0x02000001u);
    EXPECT_EQ(AverageColor(0xFF0000, 0x00FF00), 0x027F7F00u);
    EXPECT_EQ(AverageColor(0x808080, 0x808080), 0x02808080u);
}

TEST(ColorHelpers, ConvertsBetweenRgbAndHsl)
{
    EXPECT_EQ(HSLtoRGB(0.3, 0.5, 0), 0x7F7F7Fu);
    EXPECT_EQ(HSLtoRGB(0.0, 0.5, 1.0), 0x0000FFu);       // red
    EXPECT_EQ(HSLtoRGB(1.0 / 3.0, 0.5, 1.0), 0x00FF00u); // green
    EXPECT_EQ(HSLtoRGB(2.0 / 3.0, 0.5, 1.0), 0xFF0000u); // blue
    EXPECT_EQ(HSLtoRGB(0.0, 0.25, 1.0), 0x00007Fu);      // dark red

    int h = -1, s = -1, l = -1;
    RGBtoHSL255(0xFFFFFF, h, s, l);
    EXPECT_EQ(l, 255);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(h, 0);
    RGBtoHSL255(0x0000FF, h, s, l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 255);
    EXPECT_EQ(l, 127);
    RGBtoHSL255(0xFF0000, h, s, l); // blue: hue two thirds
    // The scale is 255 for a full turn, and two thirds of it are 170.
    EXPECT_EQ(h, 170);

    // A colour survives the round trip within one step per channel.
    for (ColorRef colour : {0x336699u, 0x00CCFFu, 0x9300D6u, 0x808000u}) {
        double hue = 0, sat = 0, light = 0;
        RGBtoHSL(colour, hue, sat, light);
        // HSLtoRGB takes lightness before saturation, while RGBtoHSL returns saturation first;
        // swapping them would still compile.
        const ColorRef back = HSLtoRGB(hue, light, sat);
        EXPECT_NEAR(RedOf(back), RedOf(colour), 1) << std::hex << colour;
        EXPECT_NEAR(GreenOf(back), GreenOf(colour), 1) << std::hex << colour;
        EXPECT_NEAR(BlueOf(back), BlueOf(colour), 1) << std::hex << colour;
    }
}

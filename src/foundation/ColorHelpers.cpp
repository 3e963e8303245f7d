/*
 * Converts packed colours to and from QColor and to and from hue, saturation and lightness as
 * fractions of 1, and darkens or averages them by channel. HSLtoRGB takes lightness before
 * saturation, while RGBtoHSL gives saturation first, so arguments can't be passed on in the same
 * order.
 */
#include "foundation/ColorHelpers.h"

#include <algorithm>

namespace {

// Rises from m1 to m2 in the first sixth, holds m2 up to one half, falls back to m1 at two thirds.
// t is wrapped once, enough for a hue of 0 to 1 shifted by a third.
double Channel(double m1, double m2, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (6 * t < 1)
        return m1 + (m2 - m1) * 6 * t;
    if (2 * t < 1)
        return m2;
    if (3 * t < 2)
        return m1 + (m2 - m1) * (2.0 / 3.0 - t) * 6;
    return m1;
}

int ToByte(double value)
{
    // Truncates: 0.5 gives 127.
    return std::clamp(int(value * 255), 0, 255);
}

} // namespace

QColor ToQColor(ColorRef colour)
{
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

ColorRef FromQColor(const QColor& colour)
{
    return MakeColorRef(colour.red(), colour.green(), colour.blue());
}

ColorRef HSLtoRGB(double hue, double lightness, double saturation)
{
    if (saturation == 0) {
        const int grey = ToByte(lightness);
        return MakeColorRef(grey, grey, grey);
    }
    const double m2 = lightness <= 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    const double m1 = 2 * lightness - m2;
    return MakeColorRef(ToByte(Channel(m1, m2, hue + 1.0 / 3.0)), ToByte(Channel(m1, m2, hue)),
        ToByte(Channel(m1, m2, hue - 1.0 / 3.0)));
}

void RGBtoHSL(ColorRef colour, double& hue, double& saturation, double& lightness)
{
    const double r = RedOf(colour) / 255.0;
    const double g = GreenOf(colour) / 255.0;
    const double b = BlueOf(colour) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    lightness = (max + min) / 2;
    // Greys have no hue, and d would be a zero divisor below.
    if (max == min) {
        hue = saturation = 0;
        return;
    }
    const double d = max - min;
    saturation = lightness < 0.5 ? d / (max + min) : d / (2 - max - min);
    if (r == max)
        hue = (g - b) / d;
    else if (g == max)
        hue = 2 + (b - r) / d;
    else
        hue = 4 + (r - g) / d;
    // Sixths of the circle become a fraction: red and blue at 255 give -1, then -1/6, wrapped to
    // 5/6.
    hue /= 6;
    if (hue < 0)
        hue += 1;
}

void RGBtoHSL255(ColorRef colour, int& hue, int& saturation, int& lightness)
{
    double h = 0, s = 0, l = 0;
    RGBtoHSL(colour, h, s, l);
    hue = int(h * 255.5);
    saturation = int(s * 255.5);
    lightness = int(l * 255.5);
}

ColorRef DarkenColor(ColorRef colour, int amount)
{
    // Clamping stops a channel of 30 less 40 at 0.
    const auto darken = [amount](int channel) { return std::clamp(channel - amount, 0, 255); };
    return kPaletteRelative | MakeColorRef(darken(RedOf(colour)), darken(GreenOf(colour)), darken(BlueOf(colour)));
}

ColorRef AverageColor(ColorRef first, ColorRef second)
{
    return kPaletteRelative
        | MakeColorRef((RedOf(first) + RedOf(second)) / 2, (GreenOf(first) + GreenOf(second)) / 2,
            (BlueOf(first) + BlueOf(second)) / 2);
}

#pragma once

#include <QColor>
#include <QtGlobal>

// Colours as the program stores and hands them around: 0x00BBGGRR values
// ("colour references"); a palette-relative colour has 0x02 in the high byte.
// DarkenColor and AverageColor return palette-relative colours, which draw the
// same as the plain ones here (there is no palette on this system).
using ColorRef = quint32;

inline constexpr ColorRef kPaletteRelative = 0x02000000u;

constexpr ColorRef MakeColorRef(int red, int green, int blue)
{
    return ColorRef(red & 0xFF) | (ColorRef(green & 0xFF) << 8) | (ColorRef(blue & 0xFF) << 16);
}
constexpr int RedOf(ColorRef colour) { return int(colour & 0xFF); }
constexpr int GreenOf(ColorRef colour) { return int((colour >> 8) & 0xFF); }
constexpr int BlueOf(ColorRef colour) { return int((colour >> 16) & 0xFF); }

// The colour to paint: the high byte (palette-relative or not) is ignored.
QColor ToQColor(ColorRef colour);
ColorRef FromQColor(const QColor& colour);

// Hue, lightness and saturation (each 0-1) to a colour; each channel x 255,
// truncated.
ColorRef HSLtoRGB(double hue, double lightness, double saturation);
// A colour to hue, saturation and lightness, each 0-1.
void RGBtoHSL(ColorRef colour, double& hue, double& saturation, double& lightness);
// The same, each value x 255.5 and truncated (0-255).
void RGBtoHSL255(ColorRef colour, int& hue, int& saturation, int& lightness);

// Each channel less amount (a negative amount brightens), kept within 0-255;
// palette-relative.
ColorRef DarkenColor(ColorRef colour, int amount);
// Each channel the sum of the two halved, rounded down; palette-relative.
ColorRef AverageColor(ColorRef first, ColorRef second);

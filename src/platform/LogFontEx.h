#pragma once

#include <QString>

// A font description as charts, pictures and report boxes store it: the
// fields of a LOGFONT, with the height in tenths of a point (negative: the
// character height, positive: the cell height), a colour (0 for none; red,
// green and blue in the low three bytes, red lowest), and what was measured of
// the sample text: its width at the reference scale, its height at scale 1.0
// and the reference scale itself.
class CLogFontEx
{
public:
    int lfHeight = -100;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 400;
    bool lfItalic = false;
    bool lfUnderline = false;
    bool lfStrikeOut = false;
    int lfCharSet = 1;  // the default character set
    // The family in the high four bits (1 roman, 2 swiss, 3 modern, 4 script,
    // 5 decorative), the pitch in the low two (1 fixed, 2 variable).
    int lfPitchAndFamily = 0;
    QString lfFaceName = QStringLiteral("DejaVu Sans");

    unsigned colour = 0;
    int sampleWidth = 0;
    int sampleHeight = 0;
    double referenceScale = 0.0;
};

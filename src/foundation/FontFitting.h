#pragma once

#include <functional>

#include <QFont>
#include <QString>

#include <optional>

class CLogFontEx;
class QFontMetricsF;
class QPaintDevice;

// Fonts of chart boxes, captions and report text boxes: their RTF format, a
// device font that keeps the proportions of the reference scale at every
// zoom, and breaking a text so that its first part fits a width.

// The text every font is measured with.
inline const QString kFontSampleText =
    QStringLiteral("b. 1234 The Quick Brown Fox jumped over the Lazy Brown Dog");

// The application's output resolution in dots per inch (100 from start-up);
// RTF line spacing is rounded to whole dots of it.
int GetOutputResolution();
void SetOutputResolution(int dotsPerInch);

// Option bits of BuildRtfFontFormat.
enum : unsigned {
    kRtfSpacingMask = 0x3,    // 0 single, 2 double, 1 or 3 the factor 20/9
    kRtfSpacingDouble = 0x2,
    kRtfSpacingTighter = 0x4, // 10 twips less line spacing
};

// The RTF colour table (when the font has a colour), character and paragraph
// control words of a font: "\plain\fs24..." and "\sl%d\slmult0 ".
QString& BuildRtfFontFormat(QString& out, const CLogFontEx& font, unsigned options = 0);

// The described font at a pixel height (its sign ignored): face, weight on
// the described scale (100 to 900; 0 is normal), italic, underline and
// strike-out.
QFont FontAtPixelHeight(const CLogFontEx& font, int pixelHeight);

// A font for device at scale: height = height * dpi * scale / 720. With
// measure the sample text is measured and its width (and, at scale 1.0, its
// height) and the scale are stored in font. Without it, when a sample width
// was stored, the font is made smaller until the sample is no wider than at
// the reference scale times scale / reference scale. None when the height
// comes to 0.
std::optional<QFont> CreateScaledFont(QPaintDevice* device, bool measure, CLogFontEx& font, double scale);

// Breaks text so that it fits width (measured with metrics): text keeps the
// fitting part (trimmed on the right) and the rest is returned; empty when the
// whole text fits with extraWidth to spare. Breaks come after blanks, tabs,
// line ends and ".;,!?-"; when even the first word does not fit and hyphenate
// is set, a long first word is split by syllables with a "-".
QString& FitTextToWidth(QString& out, const QFontMetricsF& metrics, QString& text, double width,
                        bool hyphenate, double extraWidth = 0.0);
// The same, each part's width given by advance (a caller's kept measures).
QString& FitTextToWidth(QString& out, const std::function<double(const QString&)>& advance, QString& text,
                        double width, bool hyphenate, double extraWidth = 0.0);

// Cuts text after its first blank, tab, line end or one of ".;,!?", trims it
// on the right and returns its width.
double MeasureFirstWord(const QFontMetricsF& metrics, QString& text);

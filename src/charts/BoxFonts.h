// Fonts of chart boxes measured in page units and made for drawing on a
// device context. A font description's height is in tenths of a point and a
// point is 100/72 page units; layout measures at the chart's font scale and
// drawing makes the same font times the zoom, so that a line laid out once
// keeps its breaks at every zoom.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

class CLogFontEx;

// The font's height in page units at the scale (never below one).
double BoxFontPageHeight(const CLogFontEx& font, double scale);
// A font of the description whose pixel size is the page height x scale.
QFont BoxDeviceFont(const CLogFontEx& font, double scale);

// Measures texts of one font in page units.
class CBoxTextMeasure
{
public:
    CBoxTextMeasure(const CLogFontEx& font, double scale);
    int Width(const QString& text) const;
    int Height() const;
    int Ascent() const;
    // Cuts text to the part that fits width (page units) with extra to
    // spare; returns the rest (empty when all fits).
    QString Fit(QString& text, int width, int extra) const;

private:
    QFont m_font;
    QFontMetricsF m_metrics;
};

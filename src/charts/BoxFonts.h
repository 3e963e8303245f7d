// Fonts of chart boxes measured in page units and made for drawing on a
// device context. A font description's height is in tenths of a point and a
// point is 100/72 page units; layout measures at the chart's font scale and
// drawing makes the same font times the zoom, so that a line laid out once
// keeps its breaks at every zoom.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <memory>

class CLogFontEx;

// The font's height in page units at the scale (never below one).
double BoxFontPageHeight(const CLogFontEx& font, double scale);
// A font of the description whose pixel size is the page height x scale.
QFont BoxDeviceFont(const CLogFontEx& font, double scale);

struct BoxMeasureFont;

// Measures texts of one font in page units. A chart lays each box out more
// than once and measures its lines again to draw them, so each thread keeps
// its measuring fonts, and the widths of the texts measured in a font are
// kept for all threads: a text is shaped once per font, whichever thread
// measures it. Safe to use on several threads at once.
class CBoxTextMeasure
{
public:
    CBoxTextMeasure(const CLogFontEx& font, double scale);
    ~CBoxTextMeasure();
    CBoxTextMeasure(const CBoxTextMeasure&) = delete;
    CBoxTextMeasure& operator=(const CBoxTextMeasure&) = delete;
    int Width(const QString& text) const;
    int Height() const;
    int Ascent() const;
    // Cuts text to the part that fits width (page units) with extra to
    // spare; returns the rest (empty when all fits).
    QString Fit(QString& text, int width, int extra) const;
    // Lets go of the widths kept for every thread: the next measures shape
    // their texts afresh.
    static void ForgetKeptWidths();

private:
    double Advance(const QString& text) const;

    BoxMeasureFont* m_pFont = nullptr;
    std::unique_ptr<BoxMeasureFont> m_pOwnFont; // past the thread's limit of kept fonts
};

#pragma once

#include "foundation/ColorHelpers.h"

#include <QWidget>

#include <functional>

// A swatch: shows one colour and reports it when clicked. The colour picker
// dialog shows three (the colour as the palette shows it, the exact colour,
// and the colour it started with).
//
// Guarantees:
// - A left click reports the nearest palette colour found at the last paint
//   (palette-relative) when the swatch was made to report it, else the
//   colour shown; before the first paint the nearest colour is 0.
// - There is no palette on this system: the nearest colour is the colour
//   itself with the palette-relative bit, and both brushes paint the same.
class CColorButton : public QWidget
{
public:
    using Callback = std::function<void(ColorRef colour, quintptr userValue)>;

    explicit CColorButton(QWidget* parent = nullptr, bool reportNearest = false, bool exactBrush = false);

    // Stores the colour and redraws.
    void SetColour(ColorRef colour);
    ColorRef GetColour() const { return m_colour; }
    // The nearest palette colour found at the last paint.
    ColorRef nearestColour() const { return m_nearest; }
    bool reportsNearest() const { return m_reportNearest; }
    bool paintsExactColour() const { return m_exactBrush; }

    virtual void SetClickCallback(Callback callback, quintptr userValue);

    QSize sizeHint() const override { return QSize(48, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ColorRef m_colour = 0;
    ColorRef m_nearest = 0;
    bool m_reportNearest = false;
    bool m_exactBrush = false;
    Callback m_callback;
    quintptr m_userValue = 0;
};

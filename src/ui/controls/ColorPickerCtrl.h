#pragma once

#include "foundation/ColorHelpers.h"

#include <QImage>
#include <QWidget>

#include <functional>

// A hue-saturation field with a lightness bar beside it. Hue grows to the
// right and saturation falls from the top of the field; the bar shows the
// lightness from white at the top to black at the bottom. Clicks and drags
// report the colour under the pointer.
//
// Guarantees: the field is rebuilt only when the lightness it was drawn with
// is no longer the current one and RefreshField asks for it (the dialog does
// so half a second after the last change); the bar is rebuilt at once on
// every change of hue or saturation.
class CColorPickerCtrl : public QWidget
{
    Q_OBJECT

public:
    using Callback = std::function<void(ColorRef colour, int userValue)>;
    enum DragMode { kDragLightness = 1, kDragField = 2, kReleased = 3 };

    explicit CColorPickerCtrl(QWidget* parent = nullptr);

    // A field of (width - 30) x height at the left, a gap of 10, and a bar of
    // 20 x height at the right.
    void Layout(int left, int top, int right, int bottom);
    void SetColour(ColorRef colour);
    void SetHSL(double hue, double lightness, double saturation);
    // Rebuilds the field when it was drawn with another lightness.
    void RefreshField();
    void SetDragCallback(Callback callback, int userValue);
    void SetClickCallback(Callback callback, int userValue);

    ColorRef colour() const { return m_colour; }
    double hue() const { return m_hue; }
    double saturation() const { return m_saturation; }
    double lightness() const { return m_lightness; }
    QPoint crossHair() const { return m_cross; }
    bool fieldValid() const { return m_fieldValid; }
    bool barValid() const { return m_barValid; }
    double fieldLightness() const { return m_fieldLightness; }
    int fieldWidth() const { return m_fieldWidth; }
    int fieldHeight() const { return m_fieldHeight; }
    int barX() const { return m_barX; }

    // What a press, a move with the button down and a release at a point
    // do (the mouse handlers call these; Ctrl keeps x, Shift keeps y).
    void PressAt(QPoint point, Qt::KeyboardModifiers modifiers);
    void DragTo(QPoint point, Qt::KeyboardModifiers modifiers);
    void Release() { m_dragMode = kReleased; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PlaceCrossHair();
    void BuildField();
    void BuildBar();
    void TakeFieldPoint(QPoint point, Qt::KeyboardModifiers modifiers);
    void TakeLightnessPoint(int y);

    QImage m_field;
    bool m_fieldValid = false;
    QImage m_bar;
    bool m_barValid = false;
    Callback m_drag;
    int m_dragValue = 0;
    Callback m_click;
    int m_clickValue = 0;
    int m_dragMode = kReleased;
    QPoint m_cross;
    double m_lightness = 0.5;
    double m_saturation = 0.0;
    double m_hue = 0.0;
    double m_fieldLightness = -1.0;
    ColorRef m_colour = 0;
    int m_fieldWidth = 10;
    int m_fieldHeight = 10;
    int m_barX = 0;
    int m_barY = 0;
    int m_barWidth = 20;
    int m_barHeight = 10;
    int m_gap = 10;
};

/*
 * Lets the user pick a colour from a field (hue across, saturation upwards) and a lightness bar to
 * its right. Hue, saturation and lightness are the working state, and m_colour is derived from
 * them after each pick. Both areas are cached as images that paintEvent rebuilds when their valid
 * flags are off. A press chooses the area and reports through the click callback; later moves stay
 * with that area and report through the drag callback.
 */
#include "ui/controls/ColorPickerCtrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

CColorPickerCtrl::CColorPickerCtrl(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::CrossCursor);
    setMinimumSize(60, 40);
}

void CColorPickerCtrl::Layout(int left, int top, int right, int bottom)
{
    const int width = right - left;
    const int height = bottom - top;
    // At least one pixel each, because the sizes are divisors in the colour calculations and
    // dimensions of the images.
    m_fieldWidth = qMax(1, width - m_barWidth - m_gap);
    m_fieldHeight = qMax(1, height);
    m_barX = width - m_barWidth;
    m_barY = 0;
    m_barHeight = qMax(1, height);
    m_fieldValid = false;
    m_barValid = false;
    PlaceCrossHair();
    update();
}

void CColorPickerCtrl::resizeEvent(QResizeEvent*)
{
    Layout(0, 0, width(), height());
}

void CColorPickerCtrl::PlaceCrossHair()
{
    // Full saturation is at the top: in a 200 by 100 field, hue 0.25 and saturation 0.75 give (50,
    // 25).
    m_cross = QPoint(int(m_fieldWidth * m_hue), int((1.0 - m_saturation) * m_fieldHeight));
}

void CColorPickerCtrl::SetColour(ColorRef colour)
{
    // An owner that sets back the colour just reported must not disturb the state: converting from
    // the rounded RGB value would shift hue and saturation and move the cross hair.
    if (colour == m_colour)
        return;
    m_colour = colour;
    RGBtoHSL(colour, m_hue, m_saturation, m_lightness);
    PlaceCrossHair();
    m_barValid = false;
    update();
}

void CColorPickerCtrl::SetHSL(double hue, double lightness, double saturation)
{
    m_hue = hue;
    m_lightness = lightness;
    m_saturation = saturation;
    // The argument order is hue, lightness, saturation, unlike the RGBtoHSL call in SetColour.
    m_colour = HSLtoRGB(hue, lightness, saturation);
    PlaceCrossHair();
    m_barValid = false;
    update();
}

void CColorPickerCtrl::RefreshField()
{
    // The field depends on lightness alone, yet the setters do not mark it stale; this is the
    // separate step that does. Rebuilding costs one conversion per pixel, against one per row for
    // the bar.
    if (m_fieldValid && m_fieldLightness != m_lightness) {
        m_fieldValid = false;
        update();
    }
}

void CColorPickerCtrl::SetDragCallback(Callback callback, int userValue)
{
    m_drag = std::move(callback);
    m_dragValue = userValue;
}

void CColorPickerCtrl::SetClickCallback(Callback callback, int userValue)
{
    m_click = std::move(callback);
    m_clickValue = userValue;
}

void CColorPickerCtrl::BuildField()
{
    m_field = QImage(m_fieldWidth, m_fieldHeight, QImage::Format_RGB32);
    for (int row = 0; row < m_fieldHeight; ++row) {
        auto* line = reinterpret_cast<QRgb*>(m_field.scanLine(row));
        // Runs from 1 in the top row down to 1/height, never 0; row 25 of 100 gives 0.75, matching
        // PlaceCrossHair.
        const double saturation = double(m_fieldHeight - row) / m_fieldHeight;
        for (int column = 0; column < m_fieldWidth; ++column) {
            const ColorRef c = HSLtoRGB(double(column) / m_fieldWidth, m_lightness, saturation);
            line[column] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
        }
    }
    m_fieldLightness = m_lightness;
    m_fieldValid = true;
}

void CColorPickerCtrl::BuildBar()
{
    m_bar = QImage(m_barWidth, m_barHeight, QImage::Format_RGB32);
    for (int row = 0; row < m_barHeight; ++row) {
        const ColorRef c = HSLtoRGB(m_hue, double(m_barHeight - row - 1) / m_barHeight, m_saturation);
        auto* line = reinterpret_cast<QRgb*>(m_bar.scanLine(row));
        for (int column = 0; column < m_barWidth; ++column)
            line[column] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
    }
    m_barValid = true;
}

void CColorPickerCtrl::paintEvent(QPaintEvent*)
{
    if (!m_fieldValid)
        BuildField();
    if (!m_barValid)
        BuildBar();
    QPainter painter(this);
    painter.drawImage(0, 0, m_field);
    painter.drawImage(m_barX, m_barY, m_bar);
    painter.setPen(QPen(Qt::white, 3));
    const QPoint c = m_cross;
    painter.drawLine(c.x() - 8, c.y(), c.x() - 4, c.y());
    painter.drawLine(c.x() + 4, c.y(), c.x() + 8, c.y());
    painter.drawLine(c.x(), c.y() - 8, c.x(), c.y() - 4);
    painter.drawLine(c.x(), c.y() + 4, c.x(), c.y() + 8);
    // Painted after the cross hair, to cover any arm that reaches into the gap.
    painter.fillRect(m_fieldWidth, 0, m_gap, height(), QApplication::palette().color(QPalette::Button));
    const int markerY = int((1.0 - m_lightness) * m_barHeight);
    const QRect marker(m_barX, markerY - 3, 20, 6);
    painter.setPen(QPen(QApplication::palette().color(QPalette::Light), 1));
    painter.drawRect(marker.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(QApplication::palette().color(QPalette::Dark), 1));
    painter.drawRect(marker.adjusted(1, 1, -2, -2));
}

void CColorPickerCtrl::TakeLightnessPoint(int y)
{
    // Callers keep y within 0 to m_barHeight, so the result stays within 1 to 0; y 25 of 100 gives
    // 0.75. The bar image stays valid, as it depends only on hue and saturation.
    m_lightness = double(m_barHeight - y) / m_barHeight;
    m_colour = HSLtoRGB(m_hue, m_lightness, m_saturation);
}

void CColorPickerCtrl::TakeFieldPoint(QPoint point, Qt::KeyboardModifiers modifiers)
{
    int x = qBound(0, point.x(), m_fieldWidth);
    int y = qBound(0, point.y(), m_fieldHeight);
    if (modifiers & Qt::ControlModifier)
        x = m_cross.x();
    if (modifiers & Qt::ShiftModifier)
        y = m_cross.y();
    m_hue = double(x) / m_fieldWidth;
    m_saturation = double(m_fieldHeight - y) / m_fieldHeight;
    m_colour = HSLtoRGB(m_hue, m_lightness, m_saturation);
    m_barValid = false;
    // Stored directly, since recomputing it from the hue could truncate to a pixel less.
    m_cross = QPoint(x, y);
}

void CColorPickerCtrl::PressAt(QPoint point, Qt::KeyboardModifiers modifiers)
{
    if (point.y() < 0 || point.y() > m_fieldHeight)
        return;
    // The gap counts as part of the bar; the field's right edge itself still belongs to the field.
    if (point.x() > m_fieldWidth) {
        m_dragMode = kDragLightness;
        TakeLightnessPoint(point.y());
    } else {
        m_dragMode = kDragField;
        TakeFieldPoint(point, modifiers);
    }
    if (m_click)
        m_click(m_colour, m_clickValue);
    update();
}

void CColorPickerCtrl::DragTo(QPoint point, Qt::KeyboardModifiers modifiers)
{
    // The mode set at the press decides, not the pointer's position, so a field drag that strays
    // over the bar still changes hue and saturation.
    if (m_dragMode == kDragLightness)
        TakeLightnessPoint(qBound(0, point.y(), m_barHeight));
    else if (m_dragMode == kDragField)
        TakeFieldPoint(point, modifiers);
    else
        return;
    if (m_drag)
        m_drag(m_colour, m_dragValue);
    update();
}

void CColorPickerCtrl::mousePressEvent(QMouseEvent* event)
{
    // Presses are ignored until the field has been painted for the current layout.
    if (event->button() == Qt::LeftButton && m_fieldValid)
        PressAt(event->position().toPoint(), event->modifiers());
}

void CColorPickerCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // A move event has no single button of its own, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton)
        DragTo(event->position().toPoint(), event->modifiers());
}

void CColorPickerCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Release();
}

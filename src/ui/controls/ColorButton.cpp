/*
 * Paints one flat colour and, on a left click, hands the callback either that colour or the value
 * computed at the last paint, so a click between SetColour and the repaint can still report the
 * old nearest colour.
 */
#include "ui/controls/ColorButton.h"

#include <QMouseEvent>
#include <QPainter>

CColorButton::CColorButton(QWidget* parent, bool reportNearest, bool exactBrush)
    : QWidget(parent), m_reportNearest(reportNearest), m_exactBrush(exactBrush)
{
    // Qt then skips erasing the background, so paintEvent must fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CColorButton::SetColour(ColorRef colour)
{
    m_colour = colour;
    update();
}

void CColorButton::SetClickCallback(Callback callback, quintptr userValue)
{
    m_callback = std::move(callback);
    m_userValue = userValue;
}

void CColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Both brushes paint the exact colour: a true-colour screen has no
    // palette to round to.
    painter.fillRect(rect(), ToQColor(m_colour));
    m_nearest = (m_colour & 0x00FFFFFFu) | kPaletteRelative;
}

void CColorButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_callback)
        m_callback(m_reportNearest ? m_nearest : m_colour, m_userValue);
}

#pragma once

#include "foundation/ColorHelpers.h"

#include <QPolygon>
#include <QWidget>

#include <functional>
#include <vector>

// A honeycomb of 127 coloured hexagons with a row of greys between a large
// white and a large black hexagon; clicking or dragging over it chooses a
// colour. The colour picker dialog shows it beside its other controls.
//
// Guarantees:
// - The cells are laid out once, at construction, in client coordinates of a
//   control 200 x 202 pixels; their colours and places never change.
// - Clicks and drags are ignored until the control has been painted once.
// - The callbacks receive palette-relative colours (0x02 in the high byte),
//   and only when the colour under the mouse differs from the selected one.
// - Every cell whose colour is the selected colour (the palette-relative bit
//   ignored) is outlined at the next paint; no other cell is.
class CHexColorPicker : public QWidget
{
public:
    // A callback gets the chosen colour and the value given with it.
    using Callback = std::function<void(ColorRef colour, quintptr userValue)>;

    struct Cell
    {
        QPolygon region; // the hexagon, right and bottom edges outside
        int x = 0;       // the centre
        int top = 0;
        int width = 0;
        int height = 0;
        ColorRef colour = 0;
    };

    // Mouse states.
    enum : int { kMouseNone = 0, kMouseDown = 1, kMouseReleased = 2 };

    explicit CHexColorPicker(QWidget* parent = nullptr);

    // Selects a colour: nothing happens when it is the selected one (the
    // palette-relative bit ignored); otherwise it is selected and, when a
    // cell has it, the control is redrawn.
    void SetColour(ColorRef colour);
    ColorRef GetColour() const { return m_selected; }

    virtual void SetDragCallback(Callback callback, quintptr userValue);
    virtual void SetClickCallback(Callback callback, quintptr userValue);

    const std::vector<Cell>& cells() const { return m_cells; }
    // The first cell whose hexagon holds the point; -1 for none.
    int CellAt(const QPoint& point) const;
    // The cells outlined at the last paint.
    const std::vector<int>& outlinedCells() const { return m_outlined; }
    bool isPainted() const { return m_painted; }
    int mouseState() const { return m_mouseState; }

    // The outline of a hexagon with centre x, top y, width and height:
    // corners from the top one clockwise, halves and quarters rounded down.
    static QPolygon HexagonPath(int x, int top, int width, int height);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void AddCell(int x, int top, int width, int height, ColorRef colour);
    // Selects the cell under the point and tells the callback; false when
    // there is none or it has the selected colour already.
    bool ChooseAt(const QPoint& point, const Callback& callback, quintptr userValue);

    std::vector<Cell> m_cells;
    std::vector<int> m_outlined;
    Callback m_dragCallback;
    quintptr m_dragValue = 0;
    Callback m_clickCallback;
    quintptr m_clickValue = 0;
    bool m_painted = false;
    int m_mouseState = kMouseNone;
    ColorRef m_selected = 0;
};

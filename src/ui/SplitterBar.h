#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

// What the two splitter bars share: a bar between two groups of controls of
// one dialog, dragged by the user, whose split ratio is kept in the
// preferences ("Display"/"SplitterRatios", one slot per bar, the ratio
// x 10^9) and re-applied after every size change. The horizontal form
// (CxSplitterWnd) splits left and right, the vertical form (CySplitterWnd)
// top and bottom.
//
// Guarantees:
// - A bar whose slot holds no ratio measures its panes once and stores the
//   ratio; a bar with a stored ratio applies it.
// - Applying a ratio moves the bar and the pane edges only; a control with
//   flag kMovesWithBar keeps its size and moves with the bar.
// - A drag that ends where it began stores nothing and reports nothing.
class CSplitterBar : public QFrame
{
    Q_OBJECT

public:
    enum : int { kMovesWithBar = 0x1 };
    static constexpr int kRatioSlots = 35;

    // Binds the bar to a frame of the dialog: the bar takes its place.
    void BindWithControl(QWidget* dialog, QWidget* control);
    void Unbind();
    void SetMinPaneSizes(int first, int second);
    void AddFirstPaneControl(QWidget* control, int flags = 0);
    void AddSecondPaneControl(QWidget* control, int flags = 0);

    // Measures the panes and fixes the ratio (from the slot when it holds one).
    void RecalcLayout(int slot);
    // Moves the pane edges to the bar; with store the ratio is measured and
    // kept.
    void ApplyPanes(bool store);
    // Puts the bar where the ratio says.
    void ApplyRatio();
    void ResetRatio();
    double ratio() const { return m_ratio; }
    int slot() const { return m_slot; }
    // Moves the bar by a distance as a drag would (within the room it has);
    // the distance moved.
    int MoveBy(int distance);
    // The room the bar may move in: its lowest and highest start edge.
    void DragRange(int& low, int& high) const;

    // The stored ratio of a slot (0 when none) and storing one.
    static double StoredRatio(int slot);
    static void StoreRatio(int slot, double ratio);
    // The plain value of a slot (0 when none) and storing one: for the slots
    // that keep a width rather than a ratio.
    static int StoredSlotValue(int slot);
    static void StoreSlotValue(int slot, int value);

signals:
    // After a drag moved the bar: the distance.
    void moved(int distance);

protected:
    CSplitterBar(Qt::Orientation orientation, QWidget* parent);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct PaneControl {
        QPointer<QWidget> control;
        int flags = 0;
        int gap = 0;
    };
    // Along the bar's axis: start, end and extent of a rectangle.
    int StartOf(const QRect& r) const;
    int EndOf(const QRect& r) const;
    int PaneExtent(const QList<PaneControl>& pane) const;
    void MoveBarTo(int start);
    void EndDrag();

    Qt::Orientation m_orientation;
    double m_ratio = 0.0;
    int m_slot = -1;
    QPointer<QWidget> m_dialog;
    QList<PaneControl> m_first;
    QList<PaneControl> m_second;
    int m_minFirst = 0;
    int m_minSecond = 0;
    bool m_dragging = false;
    int m_dragOffset = 0;
    int m_dragStart = 0;
};

// A splitter whose bars keep their place as a share of the room beside
// them. A bar may keep its ratio in a slot of the preferences' splitter
// ratios ("Display"/"SplitterRatios"): the ratio stored there is applied
// after every size change and a drag stores the new one. A bar without a
// slot keeps its ratio while the window lives.
//
// Guarantees:
// - A bar's ratio is the share of the pane before it in the two panes it
//   separates, between 0 and 1 exclusive; 0 means none.
// - A bar with no ratio stands where the two panes beside it are equal.
// - Resetting forgets the ratios (the slots hold 0): the panes share the
//   room evenly.
// - No pane is laid out smaller than its minimum size.
#pragma once

#include <QList>
#include <QSplitter>

class CRatioSplitter : public QSplitter
{
    Q_OBJECT

public:
    CRatioSplitter(Qt::Orientation orientation, QWidget* parent);

    // The preference slot of the bar after pane `bar` (-1: none).
    void SetBarSlot(int bar, int slot);
    // The ratio the bar has now (measured), 0 when it cannot be measured.
    double BarRatio(int bar) const;
    // Lays the panes out by the bars' ratios.
    void ApplyRatios();
    void ResetRatios();
    // Moves a bar to a position as a drag does.
    void MoveBar(int bar, int position) { moveSplitter(position, bar + 1); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int SlotOf(int bar) const { return m_slots.value(bar, -1); }
    double RatioOf(int bar) const;
    // After a drag: the bar's new ratio is kept.
    void KeepMeasured(int bar);

    QList<int> m_slots;
    QList<double> m_ratios; // of the bars without a slot
};

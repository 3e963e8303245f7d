// A splitter between two panes of a page whose split the user moves and
// the program keeps: the first pane's share is stored in a slot of the
// preferences' splitter ratios ("Display"/"SplitterRatios"), so it comes
// back in every window and with a saved window layout.
//
// Guarantees:
// - A slot holding no ratio gives the default split: the given share of
//   the first pane, or with none the first pane at the size it asks for.
// - Each pane keeps at least its minimum size, whatever the ratio says.
// - Only a move by the user stores a ratio; resetting clears the slot.
#pragma once

#include <QSplitter>

class CKeptRatioSplitter : public QSplitter
{
    Q_OBJECT

public:
    // defaultShare: the first pane's part of the whole with no stored ratio
    // (0: the size the first pane asks for).
    CKeptRatioSplitter(Qt::Orientation orientation, int slot, double defaultShare, QWidget* parent = nullptr);

    void SetMinPaneSizes(int first, int second);
    int slot() const { return m_slot; }
    // The stored share of the first pane; 0 when none is stored.
    double storedRatio() const;
    // Puts the panes where the stored ratio (else the default) says.
    void ApplyRatio();
    // Forgets the stored ratio and shows the default split.
    void ResetRatio();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int Extent() const;
    void StoreMovedRatio();

    int m_slot;
    double m_defaultShare;
    int m_minFirst = 0;
    int m_minSecond = 0;
};

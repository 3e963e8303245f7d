// The combo box of the events page: entries with a document-mark state
// (bold), pseudo entries with negative data (italic), and two pseudo
// entries (data -5 and -6) that ask the owner to act instead of opening the
// list when one of them is shown and the user presses the button.
#pragma once

#include <QComboBox>
#include <QHash>

#include "ui/controls/ControlNotify.h"

class CEventComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CEventComboBox(QWidget* parent = nullptr);

    // Appends an entry with its data; pseudo entries (negative data) are
    // shown in italics.
    int AddEntry(const QString& text, int data);
    void SetItemState(int index, int state);
    int GetItemState(int index) const { return m_states.value(index, 0); }
    // Every entry may be chosen.
    virtual bool IsItemEnabled(int index) const;
    // What a button press does: true when it asked the owner (the shown
    // entry is one of the two acting pseudo entries) instead of opening the
    // list.
    bool PressButton();

signals:
    // 0x8006 with the shown entry: index, text and data.
    void actionRequested(const ListNotification& note);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QHash<int, int> m_states;
};

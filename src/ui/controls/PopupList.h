// A list of choices shown in a CPopup (the state choices of a report-list
// cell): Enter or a release over a row chooses it, and the owner is told
// the chosen row.
#pragma once

#include "ui/controls/Popup.h"

#include <QListWidget>

class CPopupList : public QListWidget, public CPopupClient
{
    Q_OBJECT

public:
    explicit CPopupList(QWidget* parent = nullptr);

    int GetSelectedRow() const;

    bool CanShow() override;
    void Shown() override;
    void Hiding(bool cancelled) override;
    int KeyDown(int key) override;
    int ButtonDown(const QPoint& point) override;
    int ButtonUp(const QPoint& point) override;

signals:
    // A row was chosen (kNotifyCurrentChanged to the owner).
    void chosen(int row);
};

#pragma once

#include <QToolButton>

// The browse-list button of a record view's header band: a push button with
// one picture for the unchecked and one for the checked state. A release
// inside the button checks it and reports the click; SetCheck sets the state
// (and the picture) without reporting.
class CViewButton : public QToolButton
{
    Q_OBJECT

public:
    explicit CViewButton(QWidget* parent = nullptr);

    void SetCheck(bool checked);
    bool GetCheck() const { return isChecked(); }

private:
    void UpdatePicture();
};

#pragma once

#include <QIcon>

#include "ui/ToolsDialog.h"

class QToolButton;

// A tool window that opens beside a view. Unless it is pinned it closes by
// itself when it loses the activation. Closing with OK, Cancel or by losing
// the activation is reported to its owner through toolClosed, once per close:
// OK and deactivation pass the dialog, Cancel passes none. The caption cannot
// be clicked for the pin in Qt, so a small pin button in the top-right corner
// toggles it.
class CPinnableDialog : public CToolsDialog
{
    Q_OBJECT

public:
    // Names of the two drawn pin icons.
    static constexpr int kUnpinnedIconId = 285;
    static constexpr int kPinnedIconId = 286;
    // The results reported by toolClosed.
    static constexpr int kResultOK = 1;
    static constexpr int kResultCancel = 2;

    explicit CPinnableDialog(int templateId = 0, QWidget* parent = nullptr);

    // Creates the window when it has none (false when that fails), takes both
    // flags, shows the pin and shows the window.
    bool Open(bool pinned, bool noIcon);
    // Takes the window down. A close asked for while one is under way (from
    // any tool window) returns true at once. False when there was no window.
    virtual bool CloseTool();
    // save: the controls into the members; otherwise the members into the
    // controls. Each tool window gives its own.
    virtual void UpdateFields(bool save);

    bool OnInitDialog() override;
    bool UpdateData(bool save) override;

    // OK: without an owner the dialog just ends; otherwise the controls are
    // read, the window closes and OK is reported with the dialog.
    void OnOK();
    // Cancel (also the close button and Escape): without an owner the dialog
    // just ends; otherwise the window closes and Cancel is reported without
    // a dialog.
    void OnCancel();
    // The window lost the activation: an open, unpinned window with an owner
    // reads its controls, closes and reports Cancel (or OK when it does not
    // cancel on deactivation) with the dialog. True when it closed.
    bool OnDeactivate();

    // The pin: the icon follows it unless the dialog shows no icon.
    void TogglePinned();
    void UpdatePinIcon();
    bool isPinned() const { return m_pinned; }
    // The owner may unpin the dialog when it is told of a close.
    void setPinned(bool pinned);
    bool hasNoIcon() const { return m_noIcon; }
    bool cancelsOnDeactivation() const { return m_cancelOnDeactivation; }
    void setCancelOnDeactivation(bool cancel) { m_cancelOnDeactivation = cancel; }

    const QIcon& pinnedIcon() const { return m_pinnedIcon; }
    const QIcon& unpinnedIcon() const { return m_unpinnedIcon; }
    QToolButton* pinButton() const { return m_pinButton; }

    void accept() override;
    void reject() override;

signals:
    // result: kResultOK or kResultCancel; dialog: the dialog, or none for Cancel.
    void toolClosed(int result, CPinnableDialog* dialog);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlacePinButton();

    bool m_pinned = false;
    bool m_noIcon = false;
    QIcon m_pinnedIcon;
    QIcon m_unpinnedIcon;
    bool m_cancelOnDeactivation = true;
    QToolButton* m_pinButton = nullptr;
};

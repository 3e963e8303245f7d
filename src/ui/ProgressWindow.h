#pragma once

#include "platform/ProgressView.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The progress window on screen: caption, an optional animation, the
// word-wrapped message, a bar with a number in its middle, and Cancel.
//
// Guarantees:
//   - While it is shown it is modal over every other window of the program:
//     no command can run against what the operation is using.
//   - Cancel (the button, Escape or Enter on it) calls CProgressWnd::Cancel;
//     there is no close box, so closing the window is not a way to cancel.
//   - It is a quarter of the screen wide (at least 200 pixels), centred over
//     the main window with its bottom a quarter of the free height above the
//     main window's bottom.
class CProgressFrame : public QWidget
{
    Q_OBJECT
public:
    explicit CProgressFrame(CProgressWnd& owner, QWidget* parent = nullptr);

    void ShowState(const ProgressState& state);

    // The bar's done width in pixels for a position of a range on a bar of
    // that width: 0 at position 0, the whole bar for a range of 0.
    static int DoneWidth(int pos, int upper, int barWidth);

    // Inspection, for tests and pictures.
    QString messageText() const;
    QString barText() const;
    int doneWidth() const;
    QRect barRect() const { return m_bar; }
    QPushButton* cancelButton() const { return m_cancel; }
    bool hasAnimation() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LayOut();
    void PlaceOverOwner();

    CProgressWnd& m_owner;
    ProgressState m_state;
    QLabel* m_message = nullptr;
    QWidget* m_animation = nullptr;
    QPushButton* m_cancel = nullptr;
    QRect m_bar;
};

// The view the running program installs (AppServices::progress().SetView).
class ProgressWindowView : public ProgressView
{
public:
    ProgressWindowView() = default;
    ~ProgressWindowView() override;

    void ShowWindow(CProgressWnd& window, const ProgressState& state) override;
    void UpdateWindow(CProgressWnd& window, const ProgressState& state, bool forceRedraw) override;
    void CloseWindow(CProgressWnd& window) override;

    // The window while it exists.
    CProgressFrame* frame() const { return m_frame; }

private:
    QPointer<CProgressFrame> m_frame;
};

#pragma once

#include "platform/ProgressView.h"

#include <QString>

#include <memory>

// The application's one progress window (AppServices::progress()): caption,
// animation, message line, bar, counter and Cancel. It keeps its state here
// and forwards every change to the installed view, so core code runs the same
// with a window, in tests and in batch work.
class CProgressWnd
{
public:
    CProgressWnd();
    ~CProgressWnd();
    CProgressWnd(const CProgressWnd&) = delete;
    CProgressWnd& operator=(const CProgressWnd&) = delete;

    // Replaces the view; returns the previous one. An empty pointer installs
    // the headless RecordingProgressView.
    std::unique_ptr<ProgressView> SetView(std::unique_ptr<ProgressView> view);
    ProgressView& View() { return *m_view; }

    // Switches the display off (Show then does nothing) or on again.
    void SetDisplayEnabled(bool enabled) { m_displayEnabled = enabled; }

    void SetCaption(const QString& text);
    // Before the window is shown; 131 and 336 are the file-copy animations.
    void SetAnimation(int animationId);
    // The range is 0 .. upper; the position is clamped into it.
    void SetRange(int upper);
    // Position and counter 0, message format cleared.
    void Reset();
    // Creates the window on first use and shows it.
    void Show();
    // Shows text, through the message format when one is set.
    void SetMessage(const QString& text);
    void SetMessageFormat(const QString& format);
    // Position and counter, clamped to the range.
    void SetPos(int pos, bool forceRedraw = false);
    // Advances by n, clamped to the range.
    void StepIt(int n = 1);
    // Position + n (clamped) and counter + m.
    void StepBoth(int n, int m);
    // Counter 0, position kept.
    void ResetCounter();
    // True after Cancel, until the window is closed.
    bool IsCancelled() const { return m_state.cancelled; }
    void Cancel();
    // Forgets a cancel left over from an earlier run, for an operation that
    // starts without showing the window (Close does it for the others).
    void ClearCancel();
    // Destroys the window; the cancelled state goes with it.
    void Close();

    const ProgressState& State() const { return m_state; }
    // For an operation that runs inside another: SaveState before taking
    // over the window, RestoreState afterwards (the window is shown or
    // closed again as it was; a cancel pressed meanwhile is kept).
    ProgressState SaveState() const { return m_state; }
    void RestoreState(const ProgressState& saved);

    // Saves the state on construction and restores it on destruction.
    class ScopedState
    {
    public:
        explicit ScopedState(CProgressWnd& window) : m_window(window), m_saved(window.SaveState()) {}
        ~ScopedState() { m_window.RestoreState(m_saved); }
        ScopedState(const ScopedState&) = delete;
        ScopedState& operator=(const ScopedState&) = delete;

    private:
        CProgressWnd& m_window;
        ProgressState m_saved;
    };

private:
    int Clamp(int pos) const;
    void Changed(bool forceRedraw = false);

    ProgressState m_state;
    std::unique_ptr<ProgressView> m_view;
    bool m_displayEnabled = true;
};

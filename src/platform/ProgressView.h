#pragma once

#include <QString>

class CProgressWnd;

// Everything the progress window shows; CProgressWnd keeps it and hands it
// to its view after each change.
struct ProgressState
{
    QString caption;
    int animation = 0;       // animation resource id, 0 for none
    int upper = 100;         // the range is 0 .. upper
    int pos = 0;
    int counter = 0;         // the number shown beside the bar
    QString message;
    QString messageFormat;   // applied to later messages when not empty
    bool exists = false;     // the window has been created and not closed
    bool visible = false;
    bool cancelled = false;
};

// What draws the progress window. The GUI installs a view with a real
// window (its Cancel button calls CProgressWnd::Cancel); without one the
// window is headless (RecordingProgressView).
class ProgressView
{
public:
    virtual ~ProgressView() = default;
    // Create the window on first use, show it and focus Cancel.
    virtual void ShowWindow(CProgressWnd& window, const ProgressState& state) = 0;
    // Something shown changed; redraw at once when forceRedraw is set.
    virtual void UpdateWindow(CProgressWnd& window, const ProgressState& state, bool forceRedraw) = 0;
    // Destroy the window and give the main window its default caption back.
    virtual void CloseWindow(CProgressWnd& window) = 0;
};

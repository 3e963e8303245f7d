#pragma once

#include "platform/ProgressView.h"

#include <QList>

// The headless progress view: it keeps every state it was shown, for tests
// to inspect, and can press Cancel when the bar reaches a position or after
// a number of updates, as a user would.
class RecordingProgressView : public ProgressView
{
public:
    void ShowWindow(CProgressWnd& window, const ProgressState& state) override;
    void UpdateWindow(CProgressWnd& window, const ProgressState& state, bool forceRedraw) override;
    void CloseWindow(CProgressWnd& window) override;

    // Press Cancel once the position reaches pos (-1: never).
    void CancelAtPos(int pos) { m_cancelAtPos = pos; }
    // Press Cancel at the n-th update after now (-1: never).
    void CancelAfterUpdates(int n) { m_cancelAfterUpdates = n; }

    const QList<ProgressState>& States() const { return m_states; }
    QStringList Messages() const; // the messages shown, without repeats in a row
    int ShowCount() const { return m_shows; }
    int CloseCount() const { return m_closes; }
    int ForcedRedraws() const { return m_forced; }
    // Forgets the states and counts recorded so far (a long headless run
    // that shows the window again and again would otherwise keep them all);
    // the Cancel settings stay.
    void Clear();

private:
    void Record(CProgressWnd& window, const ProgressState& state);

    QList<ProgressState> m_states;
    int m_shows = 0;
    int m_closes = 0;
    int m_forced = 0;
    int m_cancelAtPos = -1;
    int m_cancelAfterUpdates = -1;
};

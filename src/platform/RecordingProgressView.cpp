/*
 * Records the states it is shown and plays the user who presses Cancel. Showing and updating both
 * go through Record, so both count towards CancelAfterUpdates.
 */
#include "platform/RecordingProgressView.h"

#include "platform/ProgressWnd.h"

#include <QStringList>

void RecordingProgressView::ShowWindow(CProgressWnd& window, const ProgressState& state)
{
    ++m_shows;
    Record(window, state);
}

void RecordingProgressView::UpdateWindow(CProgressWnd& window, const ProgressState& state, bool forceRedraw)
{
    if (forceRedraw)
        ++m_forced;
    Record(window, state);
}

void RecordingProgressView::CloseWindow(CProgressWnd&)
{
    ++m_closes;
}

void RecordingProgressView::Record(CProgressWnd& window, const ProgressState& state)
{
    m_states.append(state);
    // Cancel leads back here through UpdateWindow; the nested call records the cancelled state and
    // stops.
    if (state.cancelled)
        return;
    bool press = m_cancelAtPos >= 0 && state.pos >= m_cancelAtPos;
    // With a count of 2, the first call leaves 1 and the second reaches 0 and presses; -1 then
    // disarms it.
    if (m_cancelAfterUpdates >= 0 && --m_cancelAfterUpdates <= 0) {
        m_cancelAfterUpdates = -1;
        press = true;
    }
    if (press)
        window.Cancel();
}

void RecordingProgressView::Clear()
{
    m_states.clear();
    m_shows = 0;
    m_closes = 0;
    m_forced = 0;
}

QStringList RecordingProgressView::Messages() const
{
    QStringList messages;
    for (const ProgressState& state : m_states) {
        if (!state.message.isEmpty() && (messages.isEmpty() || messages.last() != state.message))
            messages.append(state.message);
    }
    return messages;
}

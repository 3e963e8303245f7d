/*
 * Holds the state of the progress window and passes it to the installed view. The setters change
 * m_state first and then call Changed, which reaches the view only between Show and Close; values
 * set earlier are kept and arrive with Show. RestoreState swaps in a whole saved state and opens
 * or closes the window to match it.
 */
#include "platform/ProgressWnd.h"

#include "platform/FormatText.h"
#include "platform/RecordingProgressView.h"

CProgressWnd::CProgressWnd() : m_view(std::make_unique<RecordingProgressView>()) {}

CProgressWnd::~CProgressWnd() = default;

std::unique_ptr<ProgressView> CProgressWnd::SetView(std::unique_ptr<ProgressView> view)
{
    if (!view)
        view = std::make_unique<RecordingProgressView>();
    std::swap(view, m_view);
    return view;
}

// With upper 100, 130 becomes 100 and -5 becomes 0. The inner qMax keeps the bounds in order for
// qBound even if a restored state carries a negative upper.
int CProgressWnd::Clamp(int pos) const
{
    return qBound(0, pos, qMax(0, m_state.upper));
}

void CProgressWnd::Changed(bool forceRedraw)
{
    if (m_state.exists)
        m_view->UpdateWindow(*this, m_state, forceRedraw);
}

void CProgressWnd::SetCaption(const QString& text)
{
    m_state.caption = text;
    Changed();
}

void CProgressWnd::SetAnimation(int animationId)
{
    m_state.animation = animationId;
    Changed();
}

void CProgressWnd::SetRange(int upper)
{
    m_state.upper = qMax(0, upper);
    // Needs the new upper: shrinking the range from 100 to 40 pulls a position of 70 back to 40.
    m_state.pos = Clamp(m_state.pos);
    Changed();
}

void CProgressWnd::Reset()
{
    m_state.pos = 0;
    m_state.counter = 0;
    m_state.messageFormat.clear();
    Changed();
}

void CProgressWnd::Show()
{
    // With the display off, exists stays false, so later changes do not reach the view either.
    if (!m_displayEnabled)
        return;
    m_state.exists = true;
    m_state.visible = true;
    m_view->ShowWindow(*this, m_state);
}

void CProgressWnd::SetMessage(const QString& text)
{
    m_state.message = m_state.messageFormat.isEmpty() ? text : FormatText(m_state.messageFormat, text);
    Changed();
}

void CProgressWnd::SetMessageFormat(const QString& format)
{
    m_state.messageFormat = format;
}

void CProgressWnd::SetPos(int pos, bool forceRedraw)
{
    m_state.pos = Clamp(pos);
    m_state.counter = m_state.pos;
    Changed(forceRedraw);
}

void CProgressWnd::StepIt(int n)
{
    m_state.pos = Clamp(m_state.pos + n);
    Changed();
}

void CProgressWnd::StepBoth(int n, int m)
{
    m_state.pos = Clamp(m_state.pos + n);
    // The counter is not clamped: from 98 of 100, StepBoth(5, 5) gives position 100 but counter
    // 103.
    m_state.counter += m;
    Changed();
}

void CProgressWnd::ResetCounter()
{
    m_state.counter = 0;
    Changed();
}

void CProgressWnd::Cancel()
{
    // A view may call Cancel from inside its own update; this return ends that recursion.
    if (m_state.cancelled)
        return;
    m_state.cancelled = true;
    Changed();
}

void CProgressWnd::ClearCancel()
{
    if (!m_state.cancelled)
        return;
    m_state.cancelled = false;
    Changed();
}

void CProgressWnd::Close()
{
    const bool existed = m_state.exists;
    m_state.exists = false;
    m_state.visible = false;
    m_state.cancelled = false;
    if (existed)
        m_view->CloseWindow(*this);
}

void CProgressWnd::RestoreState(const ProgressState& saved)
{
    // Both values are read before the assignment below overwrites the current state.
    const bool cancelled = m_state.cancelled || saved.cancelled;
    const bool wasOpen = m_state.exists;
    m_state = saved;
    if (saved.exists) {
        // A cancel pressed during the inner operation belongs to the outer
        // one too: the user asked to stop the whole thing.
        m_state.cancelled = cancelled;
        if (!wasOpen && saved.visible)
            m_view->ShowWindow(*this, m_state);
        else
            Changed(true);
    } else if (wasOpen) {
        m_view->CloseWindow(*this);
    }
}

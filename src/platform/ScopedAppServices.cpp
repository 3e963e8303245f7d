/*
 * Swaps headless services in on construction and the saved ones back on destruction.
 */
#include "platform/ScopedAppServices.h"

#include "platform/ProgressWnd.h"
#include "platform/RecordingProgressView.h"
#include "platform/ScriptedMessageService.h"

ScopedAppServices::ScopedAppServices() : m_saved(AppServices::takeSnapshot())
{
    auto messages = std::make_unique<ScriptedMessageService>();
    // Taken before the move, since the service belongs to AppServices afterwards.
    m_messages = messages.get();
    AppServices::installMessageService(std::move(messages));

    CProgressWnd& progress = AppServices::progress();
    m_savedProgress = progress.SaveState();
    progress.RestoreState(ProgressState()); // a closed window in its initial state
    auto view = std::make_unique<RecordingProgressView>();
    m_view = view.get();
    m_savedView = progress.SetView(std::move(view));
}

ScopedAppServices::~ScopedAppServices()
{
    CProgressWnd& progress = AppServices::progress();
    progress.Close();
    // The old view must be back before RestoreState, which shows the window again in it if it was
    // open.
    progress.SetView(std::move(m_savedView));
    progress.RestoreState(m_savedProgress);
    AppServices::restoreSnapshot(std::move(m_saved));
}

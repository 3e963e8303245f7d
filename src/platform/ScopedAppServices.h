#pragma once

#include "platform/AppServices.h"
#include "platform/ProgressView.h"

#include <memory>

class ScriptedMessageService;
class RecordingProgressView;

// For tests: installs headless services (scripted message boxes, a recording
// progress view, a fresh progress window state, the default pump, no active
// database, no preferences) and puts back whatever was installed before when
// it goes out of scope.
class ScopedAppServices
{
public:
    ScopedAppServices();
    ~ScopedAppServices();
    ScopedAppServices(const ScopedAppServices&) = delete;
    ScopedAppServices& operator=(const ScopedAppServices&) = delete;

    ScriptedMessageService& messages() { return *m_messages; }
    RecordingProgressView& progressView() { return *m_view; }

private:
    AppServices::Snapshot m_saved;
    std::unique_ptr<ProgressView> m_savedView;
    ProgressState m_savedProgress;
    ScriptedMessageService* m_messages = nullptr;
    RecordingProgressView* m_view = nullptr;
};

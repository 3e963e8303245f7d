// A benchmark's progress window that draws and records nothing: the test
// services' recording view keeps every state it is shown, which would be
// timed with the work. Installed for its lifetime, the view before it put
// back afterwards (declare it after the ScopedAppServices it quiets).
#pragma once

#include "platform/AppServices.h"
#include "platform/ProgressView.h"
#include "platform/ProgressWnd.h"

#include <memory>

class QuietProgress
{
public:
    QuietProgress() : m_saved(AppServices::progress().SetView(std::make_unique<View>())) {}
    ~QuietProgress() { AppServices::progress().SetView(std::move(m_saved)); }
    QuietProgress(const QuietProgress&) = delete;
    QuietProgress& operator=(const QuietProgress&) = delete;

private:
    class View : public ProgressView
    {
    public:
        void ShowWindow(CProgressWnd&, const ProgressState&) override {}
        void UpdateWindow(CProgressWnd&, const ProgressState&, bool) override {}
        void CloseWindow(CProgressWnd&) override {}
    };

    std::unique_ptr<ProgressView> m_saved;
};

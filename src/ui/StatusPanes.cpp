/*
 * Remembers the newest CStatusPanes for SetStatusText to write to; the destructor clears the
 * pointer only if it still names the dying object, so a newer one survives.
 */
#include "ui/StatusPanes.h"

namespace {

CStatusPanes*& newestPanes()
{
    static CStatusPanes* panes = nullptr;
    return panes;
}

} // namespace

CStatusPanes::CStatusPanes()
{
    newestPanes() = this;
}

CStatusPanes::~CStatusPanes()
{
    if (newestPanes() == this)
        newestPanes() = nullptr;
}

CStatusPanes* CStatusPanes::Main()
{
    return newestPanes();
}

void SetStatusText(const QString& text, int pane)
{
    if (CStatusPanes* panes = CStatusPanes::Main())
        panes->SetPaneTextAndIcon(pane, text);
}

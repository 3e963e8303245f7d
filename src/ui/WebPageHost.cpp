/*
 * Keeps one process-wide pointer to the installed host, which it does not own, and clears it when
 * that host is destroyed.
 */
#include "ui/WebPageHost.h"

namespace {

CWebPageHost*& InstalledWebHost()
{
    static CWebPageHost* host = nullptr;
    return host;
}

} // namespace

CWebPageHost::~CWebPageHost()
{
    if (InstalledWebHost() == this)
        InstalledWebHost() = nullptr;
}

CWebPageHost* CWebPageHost::Main()
{
    return InstalledWebHost();
}

void CWebPageHost::Install(CWebPageHost* host)
{
    InstalledWebHost() = host;
}

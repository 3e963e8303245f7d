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

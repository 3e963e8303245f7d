#include "ui/ApplicationHost.h"

namespace {

CApplicationHost*& Installed()
{
    static CApplicationHost* current = nullptr;
    return current;
}

} // namespace

CApplicationHost::~CApplicationHost()
{
    ResignCurrent();
}

CApplicationHost* CApplicationHost::Current()
{
    return Installed();
}

void CApplicationHost::BecomeCurrent()
{
    Installed() = this;
}

void CApplicationHost::ResignCurrent()
{
    if (Installed() == this)
        Installed() = nullptr;
}

#include "ui/ApplicationHost.h"

namespace {

CApplicationHost*& CurrentHostSlot()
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
    return CurrentHostSlot();
}

void CApplicationHost::BecomeCurrent()
{
    CurrentHostSlot() = this;
}

void CApplicationHost::ResignCurrent()
{
    if (CurrentHostSlot() == this)
        CurrentHostSlot() = nullptr;
}

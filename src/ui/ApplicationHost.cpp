/*
 * Keeps the current application host and the registered start-up dialog in static locals, made on
 * first use and so ready whenever a caller first asks.
 */
#include "ui/ApplicationHost.h"

namespace {

CApplicationHost*& CurrentHostSlot()
{
    static CApplicationHost* current = nullptr;
    return current;
}

CApplicationHost::StartupDialog& RegisteredStartupDialog()
{
    static CApplicationHost::StartupDialog dialog;
    return dialog;
}

} // namespace

void CApplicationHost::RegisterStartupDialog(StartupDialog dialog)
{
    RegisteredStartupDialog() = std::move(dialog);
}

CApplicationHost::StartupDialog CApplicationHost::StartupDialogOf()
{
    return RegisteredStartupDialog();
}

CApplicationHost::~CApplicationHost()
{
    // Keeps Current from returning a destroyed host.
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
    // A host that has already been replaced must not clear its successor.
    if (CurrentHostSlot() == this)
        CurrentHostSlot() = nullptr;
}

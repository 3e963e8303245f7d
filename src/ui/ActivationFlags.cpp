#include "ui/ActivationFlags.h"

namespace {
bool g_pickerOpen = false;
bool g_skipActivation = false;
} // namespace

bool ActivationFlags::pickerOpen() { return g_pickerOpen; }
void ActivationFlags::setPickerOpen(bool open) { g_pickerOpen = open; }
bool ActivationFlags::skipActivation() { return g_skipActivation; }
void ActivationFlags::setSkipActivation(bool skip) { g_skipActivation = skip; }

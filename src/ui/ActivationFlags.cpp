/*
 * Keeps four independent process-wide flags, all false at the start. Setters simply overwrite and
 * count no nesting, so the last value written holds, and setting one flag leaves the others as
 * they were.
 */
#include "ui/ActivationFlags.h"

namespace {
bool g_pickerOpen = false;
bool g_skipActivation = false;
bool g_fontDialogOpen = false;
bool g_modal = false;
} // namespace

bool ActivationFlags::pickerOpen() { return g_pickerOpen; }
void ActivationFlags::setPickerOpen(bool open) { g_pickerOpen = open; }
bool ActivationFlags::skipActivation() { return g_skipActivation; }
void ActivationFlags::setSkipActivation(bool skip) { g_skipActivation = skip; }
bool ActivationFlags::fontDialogOpen() { return g_fontDialogOpen; }
void ActivationFlags::setFontDialogOpen(bool open) { g_fontDialogOpen = open; }
bool ActivationFlags::modal() { return g_modal; }
void ActivationFlags::setModal(bool modal) { g_modal = modal; }

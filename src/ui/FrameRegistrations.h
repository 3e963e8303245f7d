// The window factories and file openers registered with the frame host, as
// a value: the program takes them when it starts and puts them back when it
// ends, so what it registered does not outlive it (a later main window in
// the same process starts from what was there before).
#pragma once

#include "ui/FrameHost.h"

#include <QString>

#include <map>

struct FrameRegistrations
{
    std::map<int, CFrameHost::ViewFactory> views;
    std::map<int, CFrameHost::FrameFactory> frames;
    std::map<QString, CFrameHost::FileOpener> openers;
    std::map<int, CFrameHost::OptionsDocumentKind> optionsKinds;
};

FrameRegistrations SaveFrameRegistrations();
void RestoreFrameRegistrations(FrameRegistrations saved);

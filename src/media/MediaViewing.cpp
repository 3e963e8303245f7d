/*
 * Maps a medium's kind to the action that shows it, reading the profile entry for the kinds that
 * have a desktop program to choose.
 */
#include "media/MediaViewing.h"

#include "model/MediaSet.h"
#include "platform/Profile.h"

#include <QString>

namespace {

// Only the value 1 picks the desktop's program; a missing entry reads as 0 and keeps the action
// within the program.
bool DesktopProgramChosen(const char* entry)
{
    return Profile::GetProfileInt(QStringLiteral("Web"), QLatin1String(entry), 0) == 1;
}

} // namespace

MediaViewAction ViewActionFor(int kind, bool inGallery)
{
    switch (kind) {
    case CMediaSet::kOtherFile:
    case CMediaSet::kDocument: return MediaViewAction::kShellOpen;
    case CMediaSet::kPicture:
        if (DesktopProgramChosen("ImageViewer"))
            return MediaViewAction::kShellOpen;
        return inGallery ? MediaViewAction::kToggleEnlarge : MediaViewAction::kGallery;
    case CMediaSet::kSound:
        return DesktopProgramChosen("AudioPlayer") ? MediaViewAction::kShellOpen : MediaViewAction::kPlay;
    case CMediaSet::kVideo:
        return DesktopProgramChosen("VideoPlayer") ? MediaViewAction::kShellOpen : MediaViewAction::kPlay;
    case CMediaSet::kWebPage:
        return DesktopProgramChosen("Browser") ? MediaViewAction::kShellOpen : MediaViewAction::kWebView;
    // A kind with no case of its own is played.
    default: return MediaViewAction::kPlay;
    }
}

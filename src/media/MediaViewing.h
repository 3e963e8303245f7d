// What "view" does with a medium of each kind: open it on the desktop,
// show it in the gallery, play it in its button, show it in the program's
// web view, or (in the gallery) switch a picture between its own size and
// the enlarged fit. The "Web" preferences choose the desktop's program for
// pictures, sound, video and web pages.
#pragma once

enum class MediaViewAction {
    kShellOpen,
    kGallery,
    kPlay,
    kWebView,
    kToggleEnlarge,
};

// The action for a kind; inGallery: asked by a gallery thumbnail.
MediaViewAction ViewActionFor(int kind, bool inGallery);

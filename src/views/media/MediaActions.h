// What the media windows share: handing a file to the desktop (after the
// checks that keep stored paths from running programs), going to a media
// record in the media view, and the "view" action of a shown medium.
#pragma once

#include <QString>

#include <functional>

class CMediaButton;
class CMyDaoRecordView;
class CTamrixDoc;
class QUrl;
class QWidget;

namespace MediaActions {

// Opens a resolved path or address with the desktop: refused (with a
// message) when it could run as a program or is not there; a file of an
// unknown type only after the user agreed. True when it was handed over.
bool OpenWithDesktop(const QString& path);
// The desktop's opener; tests give their own (true when it opened).
using DesktopOpener = std::function<bool(const QUrl& url)>;
DesktopOpener SetDesktopOpener(DesktopOpener opener);

// Whether the "Editing" preference switched editing off.
bool EditingLocked();
// Runs the media picker for one media record to link; its id, 0 when the
// user cancelled or no picker is installed.
int PickMediaToLink(CTamrixDoc* document, QWidget* parent);

// Shows the media record in the media view of the database (opened when
// needed), as one step of the navigation history from the window that asked
// (none: the media view's own step); false when there is no media view.
bool GoToMediaRecord(CTamrixDoc* document, int mediaId, CMyDaoRecordView* from = nullptr);

// Views the medium shown in the button as its kind asks: the desktop,
// playing in the button, or the gallery (asked of the caller, as only it
// knows the list). False when nothing was done.
bool ViewShownMedium(CMediaButton& button, const std::function<void()>& showGallery);

} // namespace MediaActions

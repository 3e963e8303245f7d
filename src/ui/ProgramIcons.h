#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStyle>

// The program's pictures. Standard pictures come from the desktop's icon
// theme by their freedesktop names (with the style's own as a fallback);
// what no theme has -- the program's icon, the record kinds, the splash --
// is drawn here at run time.

// Chooses the icon theme the program's set-up installs when the desktop
// names none.
void UseIconTheme();

// The theme icon of that name, else the style's standard icon.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback);

// The program's icon: a small family tree.
QIcon ProgramIcon();

// The icon of a kind of window by its view-kind code (individuals, places,
// sources, ...): a coloured badge with the kind's letter; the program's icon
// for kinds without one.
QIcon ViewKindIcon(int viewKind);

// The icon of a record picker's window by the program's icon id: 426
// individuals, 427 media, 428 places; the program's icon for other ids.
QIcon PickerIcon(int iconId);

// The icon of a record type by its one-letter reference code ("I"
// individual, "F" family, "E" event, "P" place, "S" source, "R" research,
// "M" media); a null icon for other codes.
QIcon RecordTypeIcon(QChar typeCode);

// The icon of a media type (1 picture, 2 sound, 3 video, 4 internet link,
// 5 document, 6 other); a null icon for unknown types.
QIcon MediaTypeIcon(int mediaType);

// The splash picture shown while the program starts.
QPixmap SplashPixmap(const QString& version);

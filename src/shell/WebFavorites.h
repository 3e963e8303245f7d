#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The web favourites: Internet shortcut files (".url", an INI text whose
// section "InternetShortcut" holds the address as "URL") in a folder of the
// program's data folder, with sub-folders for groups. The favourites menu
// shows them; its n-th link has the command 3584 + n.
//
// Guarantees:
// - Reading never follows more than the folder's own tree and never changes
//   a file; an unreadable folder reads as empty.
// - Adding writes a new file only (a taken name gets " (n)"); a title never
//   becomes a path outside the folder.

struct FavoriteLink
{
    QString title; // the file name without ".url"
    QString url;   // empty when the file holds none
};

struct FavoriteFolder
{
    QString name;
    QList<FavoriteLink> links;      // sorted by title, case ignored
    QList<FavoriteFolder> folders;  // sorted by name, case ignored; none empty
};

namespace WebFavorites {

inline constexpr int kFirstCommand = 3584;
inline constexpr int kLastCommand = 4608;

// "Favorites" in the program's data folder.
QString Folder();
// The links and sub-folders of a folder; hidden files and folders are left
// out, and so are sub-folders holding no link at any depth.
FavoriteFolder Read(const QString& folder);
// The address of a shortcut file (at most 2048 characters); empty when the
// file cannot be read or has none.
QString ReadUrl(const QString& path);
// The addresses in command order: a folder's own links, then each
// sub-folder's in turn (at most the commands there are).
QStringList UrlsInCommandOrder(const FavoriteFolder& folder);
// Writes a shortcut for the address named title; the file's path, empty when
// it cannot be written.
QString Add(const QString& folder, const QString& title, const QString& url);
// An address typed by the user, made whole ("www.example.org" becomes
// "http://www.example.org"); empty for anything but web and file
// addresses, which the program never hands to the desktop.
QString NormalisedAddress(const QString& typed);

} // namespace WebFavorites

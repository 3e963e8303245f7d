#pragma once

#include "shell/ChildPlacement.h"

#include <QRect>
#include <QString>
#include <QStringList>

// The preferences the application shell reads and writes itself: window
// placement ("Display") and the databases to reopen ("Operation"). Read from
// and written to the profile directly, under the names the preferences
// document uses.
namespace ShellPrefs {

PlacementPrefs LoadPlacementPrefs();

// "Display"/"MaxApp" (default on): the main window opens maximised.
bool MaxApp();
// "Display"/"WndMainRect": the main window's last normal rectangle.
QRect MainWindowRect();
void SetMainWindowRect(const QRect& rect);

// "Operation"/"OpenLastDatabase" (default off) and the databases to reopen
// ("Operation"/"LastDatabase"), exact paths.
bool OpenLastDatabase();
QStringList LastDatabases();
void SetLastDatabases(const QStringList& paths);
void AddLastDatabase(const QString& path);
void RemoveLastDatabase(const QString& path);

// The recent-database list ("Recent Database List"/"File1" ...), newest first.
inline constexpr int kRecentDatabases = 10;
QStringList RecentDatabases();
void AddRecentDatabase(const QString& path);
void RemoveRecentDatabase(const QString& path);

} // namespace ShellPrefs

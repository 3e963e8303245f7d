#pragma once

#include <QString>
#include <QStringList>

// The list of databases to reopen at start-up, as the profile keeps it: the
// paths joined by ";". A path is an exact path, never a piece of another;
// a ";" inside a path is written doubled, which no older list holds (it never
// has empty entries), so older lists read as they always did. A path never
// starts with ";" (it is absolute), so a run of semicolons reads as the
// doubled ones of the path before and then the separator.
QStringList SplitReopenList(const QString& stored);
QString JoinReopenList(const QStringList& paths);

#pragma once

#include <QList>
#include <QString>

#include <utility>

class DbDatabase;

// What the report option pages show of the database: read-only lookups,
// every value bound.

// The media flags by name: their [Flag ID] and one name each.
QList<std::pair<int, QString>> RepMediaFlagChoices(DbDatabase& db);
// The individual flags (or, with media, the media flags) as a list column
// chooses them: the code its cells look for ("%" and the name the cells
// show of an individual flag, "%" and the tag of a media flag) and the
// name, by name.
QList<std::pair<QString, QString>> RepFlagColumnChoices(DbDatabase& db, bool media);
// The event tags that can be chosen (not of class 6), by name: code, name.
QList<std::pair<QString, QString>> RepEventTagChoices(DbDatabase& db);
// The roles a person can take in an event (not of class 6), by name: the
// code a role is known by (the tag, "!" and the tag for the reverse side of
// a directional tag) and its name.
QList<std::pair<QString, QString>> RepEventRoleChoices(DbDatabase& db);
// A media record's name and stored file name; empty when there is none.
QString RepMediaName(DbDatabase& db, int mediaId);
QString RepMediaFileName(DbDatabase& db, int mediaId);
// The first media record of that name (letter case ignored); 0 for none.
int RepMediaNamed(DbDatabase& db, const QString& name);

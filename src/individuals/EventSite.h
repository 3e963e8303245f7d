// The place of an event and its local site: [Events].[Place] names either a
// place or a local site (a place name of the site level), and the events
// page shows the two apart, the site with its place above it.
//
// Guarantees:
// - A site stands in the site field and its first ancestor of another level
//   in the place field; any other name stands in the place field alone.
// - A typed site text names a site only when a site-level name reads so; a
//   name of another level that reads so belongs in the place field.
#pragma once

#include <QString>

class DbDatabase;

struct EventPlaceParts
{
    int place = 0;      // the place field's name
    int site = 0;       // the site-level name, 0 when none
    QString siteText;   // the site's own name
};

// The parts of a stored [Place]; 0 or a missing name gives none.
EventPlaceParts SplitEventPlace(DbDatabase& db, int placeNameId);

struct TypedSite
{
    int site = 0;   // a site-level name reading so
    int place = 0;  // else a name of another level reading so (for the place field)
};

// What a text typed into the site field names (exact name, any case).
TypedSite ResolveTypedSite(DbDatabase& db, const QString& text);

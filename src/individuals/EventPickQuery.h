// The events the event picker lists: one individual's events or all, in ID,
// type, date or place order, narrowed by an ID, a tag prefix, a type, a
// date and a place.
//
// Guarantees:
// - Typed text reaches the engine only as bound parameters: a tag prefix
//   with LIKE's own characters is matched literally.
// - A place filter takes the place's descendants too; a date filter takes
//   events whose date range overlaps it.
#pragma once

#include <QList>
#include <QString>

class DbDatabase;

struct EventPickFilter
{
    int individual = 0;      // 0: every event
    QString idText;          // an event id typed
    QString tagPrefix;       // the name filter: the tag code starts with it
    QString tag;             // a type chosen: exactly this tag
    int dateSortDate = 0;    // 0: no date filter
    QString dateText;
    int placeName = 0;       // 0: no place filter
    enum Order { ById, ByDate, ByType, ByPlace } order = ById;
    bool descending = false;
};

// The ids of the events the filter lets through, in its order.
QList<int> FindPickableEvents(DbDatabase& db, const EventPickFilter& filter);

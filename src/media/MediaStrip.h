// The media a record links to, as the media strip of its page walks them,
// and the link changes the strip and the gallery make.
//
// Guarantees:
// - The list holds every link of the record in media id order, also links
//   whose media record is gone.
// - Each change is all or nothing: after an engine error the links are as
//   they were and the answer says so (the error was shown).
// - Ids and letters reach the engine only as bound parameters.
#pragma once

#include <QList>
#include <QString>

class DbDatabase;

struct MediaStripList
{
    QList<int> ids;
    // The entry the strip opens on: the primary picture or video, else the
    // first picture or video, else the first medium (0 when none).
    int index = 0;
};

// The links of the record (refType, ref).
MediaStripList LoadMediaStrip(DbDatabase* db, const QString& refType, int ref);
// Links a media record to the record; primary when asked. False when the
// link could not be written (it exists already, or an engine error).
bool AddMediaLink(DbDatabase* db, const QString& refType, int ref, int mediaId, bool primary);
// Makes the media record the record's only primary medium; only links
// whose mark changes are written. False after an engine error.
bool SetPrimaryMedia(DbDatabase* db, const QString& refType, int ref, int mediaId);
// The id and primary mark of each link of the record, in media id order.
struct MediaLinkMark
{
    int mediaId = 0;
    bool primary = false;
};
QList<MediaLinkMark> MediaLinksOf(DbDatabase* db, const QString& refType, int ref);
// Every media record's id in id order (the media view's gallery).
QList<int> AllMediaIds(DbDatabase* db);

// The records that link to a media record, in the order of its links.
struct MediaLinkRef
{
    QString refType;
    int ref = 0;
};
QList<MediaLinkRef> LinksToMedia(DbDatabase* db, int mediaId);
// Removes every link to a media record; the number removed (-1 after an
// engine error, nothing changed).
int DeleteLinksOfMedia(DbDatabase* db, int mediaId);

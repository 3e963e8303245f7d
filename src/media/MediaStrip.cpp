/*
 * Reads and changes the rows of [Multimedia Link], which tie a record, named by its type and id,
 * to media ids. The reading functions give an empty result for a missing or closed database. The
 * changing functions wrap their statements in RunAllOrNothing, so that several updates succeed or
 * fail together. SetPrimaryMedia relies on MediaLinksOf for the present marks; the other functions
 * run their own statements.
 */
#include "media/MediaStrip.h"

#include "model/MediaSet.h"
#include "model/RecordTransaction.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

QList<MediaLinkMark> MediaLinksOf(DbDatabase* db, const QString& refType, int ref)
{
    QList<MediaLinkMark> links;
    if (!db || !db->IsOpen())
        return links;
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [Multimedia Ref], [Primary] FROM [Multimedia Link] WHERE [Ref Type] = ? AND [Ref] = ? "
                       "ORDER BY [Multimedia Ref]"),
        {refType, ref});
    for (const QVariantList& row : rows)
        links.append(MediaLinkMark{row.value(0).toInt(), row.value(1).toInt() != 0});
    return links;
}

MediaStripList LoadMediaStrip(DbDatabase* db, const QString& refType, int ref)
{
    MediaStripList strip;
    if (!db || !db->IsOpen())
        return strip;
    // The kinds come from one query beside the links; a link whose record is
    // gone has no kind and is never the one the strip opens on.
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT l.[Multimedia Ref], l.[Primary], m.[Media Type] FROM [Multimedia Link] l "
                       "LEFT JOIN [Multimedia] m ON m.[ID] = l.[Multimedia Ref] "
                       "WHERE l.[Ref Type] = ? AND l.[Ref] = ? ORDER BY l.[Multimedia Ref]"),
        {refType, ref});
    int opening = -1;
    for (const QVariantList& row : rows) {
        const bool showable = !row.value(2).isNull()
            && (row.value(2).toInt() == CMediaSet::kPicture || row.value(2).toInt() == CMediaSet::kVideo);
        // The first picture or video is taken, and a later one replaces it only if marked primary;
        // of several marked, the last wins. With primary sound 4, picture 7 and primary video 9,
        // opening goes from -1 to 1 and then to 2. The size is read before the append, so it is
        // this row's position.
        if (showable && (opening == -1 || row.value(1).toInt() != 0))
            opening = int(strip.ids.size());
        strip.ids.append(row.value(0).toInt());
    }
    strip.index = opening < 0 ? 0 : opening;
    return strip;
}

// Other links keep their primary marks; SetPrimaryMedia is what clears them. A row that IGNORE
// skips changes nothing, so the count is 0 instead of 1 and the step answers false.
bool AddMediaLink(DbDatabase* db, const QString& refType, int ref, int mediaId, bool primary)
{
    if (!db || ref < 1 || mediaId < 1)
        return false;
    return RunAllOrNothing(db, [&] {
        return db->Execute(QStringLiteral("INSERT OR IGNORE INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], "
                                          "[Primary]) VALUES (?, ?, ?, ?)"),
                   {refType, ref, mediaId, primary ? 1 : 0})
            == 1;
    });
}

// With links 3 (primary), 5 and 8 and mediaId 8, link 3 is cleared, 8 is set and 5 is not written.
// A mediaId the record does not link to just clears the marks that are set.
bool SetPrimaryMedia(DbDatabase* db, const QString& refType, int ref, int mediaId)
{
    if (!db || ref < 1)
        return false;
    const QList<MediaLinkMark> links = MediaLinksOf(db, refType, ref);
    return RunAllOrNothing(db, [&] {
        for (const MediaLinkMark& link : links) {
            const bool primary = link.mediaId == mediaId;
            if (link.primary == primary)
                continue;
            db->Execute(QStringLiteral("UPDATE [Multimedia Link] SET [Primary] = ? WHERE [Ref Type] = ? AND [Ref] = ? "
                                       "AND [Multimedia Ref] = ?"),
                {primary ? 1 : 0, refType, ref, link.mediaId});
        }
        return true;
    });
}

QList<int> AllMediaIds(DbDatabase* db)
{
    QList<int> ids;
    if (!db || !db->IsOpen())
        return ids;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Multimedia] ORDER BY [ID]")))
        ids.append(row.value(0).toInt());
    return ids;
}

QList<MediaLinkRef> LinksToMedia(DbDatabase* db, int mediaId)
{
    QList<MediaLinkRef> links;
    if (!db || !db->IsOpen() || mediaId < 1)
        return links;
    const QList<QVariantList> rows = db->Query(
        QStringLiteral("SELECT [Ref Type], [Ref] FROM [Multimedia Link] WHERE [Multimedia Ref] = ? ORDER BY [Ref Type], [Ref]"),
        {mediaId});
    for (const QVariantList& row : rows)
        links.append(MediaLinkRef{row.value(0).toString(), row.value(1).toInt()});
    return links;
}

int DeleteLinksOfMedia(DbDatabase* db, int mediaId)
{
    if (!db || mediaId < 1)
        return 0;
    // Stays -1 when Execute ends in an exception, which tells an error from 0, no links found.
    int removed = -1;
    RunAllOrNothing(db, [&] {
        removed = db->Execute(QStringLiteral("DELETE FROM [Multimedia Link] WHERE [Multimedia Ref] = ?"), {mediaId});
        return true;
    });
    return removed;
}

/*
 * Stores which flags are set on which media records, mostly by SQL on the connection, while
 * CheckLink works from the current row. After a change the owning document is told to reload its
 * flag lookups, which it does together with the event tags.
 */
#include "model/MediaFlagsSet.h"

#include "model/IDNameSet.h"
#include "model/ObjectFlagNamesSet.h"
#include "model/RecordTransaction.h"
#include "model/RecordsetOwner.h"
#include "foundation/StringLoader.h"
#include "platform/FormatText.h"
#include "platform/ProgramLog.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

namespace {

constexpr int kStrFlagOfMissingMedia = 2618;
constexpr int kStrMediaFlagMissing = 2619;
constexpr int kStrMediaFlagRowRemoved = 41798;

} // namespace

CMediaFlagsSet::CMediaFlagsSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CMediaFlagsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Media Flags]");
}

void CMediaFlagsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[Media ID]"), m_MediaID);
    fx.Long(QStringLiteral("[Flag ID]"), m_FlagID);
}

void CMediaFlagsSet::TellLookupsChanged()
{
    if (CRecordsetOwner* document = GetRecordsetDocument(this))
        document->SetEventTagsStale(); // the flag lookups are reloaded with the tags
}

bool CMediaFlagsSet::HasFlag(int mediaId, int flagId)
{
    return GetDatabase()
        ->QueryValue(QStringLiteral("SELECT 1 FROM [Media Flags] WHERE [Media ID] = ? AND [Flag ID] = ? LIMIT 1"),
            {mediaId, flagId})
        .isValid();
}

void CMediaFlagsSet::SetFlag(int mediaId, int flagId, bool set)
{
    DbDatabase* db = GetDatabase();
    // A pair already in the wanted state returns here, which avoids both a second row for the same
    // pair and a needless reload of the lookups.
    if (!db || mediaId <= 0 || flagId <= 0 || HasFlag(mediaId, flagId) == set)
        return;
    try {
        if (set)
            db->Execute(QStringLiteral("INSERT INTO [Media Flags] ([Media ID], [Flag ID]) VALUES (?, ?)"), {mediaId, flagId});
        else
            db->Execute(QStringLiteral("DELETE FROM [Media Flags] WHERE [Media ID] = ? AND [Flag ID] = ?"), {mediaId, flagId});
    } catch (const DbException& error) {
        ShowOrPassOn(db, error);
        // Nothing was changed, so the lookups are not marked stale.
        return;
    }
    TellLookupsChanged();
}

int CMediaFlagsSet::DeleteFlagsOfMedia(int mediaId)
{
    const int deleted = GetDatabase()->Execute(QStringLiteral("DELETE FROM [Media Flags] WHERE [Media ID] = ?"), {mediaId});
    if (deleted > 0)
        TellLookupsChanged();
    return deleted;
}

bool CMediaFlagsSet::CopyFlag(const CMediaFlagsSet& source, int mediaId, int flagId)
{
    // Only a negative argument falls back on the source's current row; 0 is passed on as it is.
    const int media = mediaId < 0 ? source.m_MediaID : mediaId;
    const int flag = flagId < 0 ? source.m_FlagID : flagId;
    if (!AddObjectFlag(*GetDatabase(), "Media Flags", "Media ID", media, flag))
        return false;
    TellLookupsChanged();
    return true;
}

bool CMediaFlagsSet::CheckLink(bool fix)
{
    DbDatabase* db = GetDatabase();
    if (!db || !IsOpen() || IsEOF() || IsBOF())
        return false;
    // Local copies keep both ids available for the log line after the check may have deleted the
    // row.
    const int owner = m_MediaID;
    const int flag = m_FlagID;
    // On a set that cannot be updated, fix is ignored: the broken link is still logged and gives
    // true, but the row stays.
    const bool remove = fix && CanUpdate();
    const ObjectFlagLink found
        = CheckObjectFlagLink(*db, "Media Flags", "Media ID", "Multimedia", "Media Flag Names", owner, flag, remove);
    if (found == ObjectFlagLink::Sound)
        return false;
    QString note;
    if (remove) {
        TellLookupsChanged();
        note = ResString(kStrMediaFlagRowRemoved);
    }
    // A missing flag is logged with both ids, a missing media record with the media id alone. The
    // note is empty unless the row was removed, and trimming then drops the space left before it.
    const QString line = found == ObjectFlagLink::FlagMissing
        ? FormatText(ResString(kStrMediaFlagMissing) + QStringLiteral(" %s"), owner, flag, note)
        : FormatText(ResString(kStrFlagOfMissingMedia) + QStringLiteral(" %s"), owner, note);
    WriteLogLine(line.trimmed());
    return true;
}

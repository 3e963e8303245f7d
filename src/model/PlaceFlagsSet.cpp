/*
 * Keeps the pairs of place and flag by SQL on the set's database; the bound members serve only the
 * copy and the links check, which read a current row. The writes go through small steps that mark
 * the owning document's tags stale, so ReplacePlace, built from two of them, needs no call of its
 * own.
 */
#include "model/PlaceFlagsSet.h"

#include "model/RecordTransaction.h"
#include "model/RecordsetOwner.h"
#include "model/IDNameSet.h"
#include "model/ObjectFlagNamesSet.h"
#include "foundation/StringLoader.h"
#include "platform/FormatText.h"
#include "platform/ProgramLog.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QList>

namespace {

constexpr int kStrFlagOfMissingPlace = 2629;
constexpr int kStrPlaceFlagMissing = 2630;
constexpr int kStrPlaceFlagRowRemoved = 41798;

} // namespace

CPlaceFlagsSet::CPlaceFlagsSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CPlaceFlagsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Place Flags]");
}

void CPlaceFlagsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[Place ID]"), m_PlaceID);
    fx.Long(QStringLiteral("[Flag ID]"), m_FlagID);
}

void CPlaceFlagsSet::TellLookupsChanged()
{
    // A set without an owning document has nobody to tell, and the call does nothing.
    if (CRecordsetOwner* document = GetRecordsetDocument(this))
        document->SetEventTagsStale(); // the lookup tables are reloaded with the tags
}

void CPlaceFlagsSet::SetFlag(int placeId, int flagId, bool set)
{
    DbDatabase* db = GetDatabase();
    if (!db || placeId <= 0 || flagId <= 0)
        return;
    // Looking first keeps the pair single and spares the document a reload when nothing changes.
    const bool present = HasFlag(placeId, flagId);
    if (present == set)
        return;
    if (set)
        db->Execute(QStringLiteral("INSERT INTO [Place Flags] ([Place ID], [Flag ID]) VALUES (?, ?)"), {placeId, flagId});
    else
        db->Execute(QStringLiteral("DELETE FROM [Place Flags] WHERE [Place ID] = ? AND [Flag ID] = ?"), {placeId, flagId});
    TellLookupsChanged();
}

bool CPlaceFlagsSet::HasFlag(int placeId, int flagId)
{
    // A valid value means that a row came back; its content does not matter.
    return GetDatabase()
        ->QueryValue(QStringLiteral("SELECT 1 FROM [Place Flags] WHERE [Place ID] = ? AND [Flag ID] = ? LIMIT 1"),
            {placeId, flagId})
        .isValid();
}

int CPlaceFlagsSet::DeletePlaceFlags(int placeId)
{
    const int deleted
        = GetDatabase()->Execute(QStringLiteral("DELETE FROM [Place Flags] WHERE [Place ID] = ?"), {placeId});
    if (deleted > 0)
        TellLookupsChanged();
    return deleted;
}

int CPlaceFlagsSet::ReplacePlace(int oldPlaceId, int newPlaceId)
{
    DbDatabase* db = GetDatabase();
    // Moving a place to itself would only delete its rows and write them again.
    if (!db || oldPlaceId == newPlaceId)
        return 0;
    int moved = 0;
    const bool done = RunAllOrNothing(db, [&] {
        QList<int> flags;
        // The flags are read into a list first, because the delete below removes the rows they
        // come from.
        for (const QVariantList& row :
            db->Query(QStringLiteral("SELECT [Flag ID] FROM [Place Flags] WHERE [Place ID] = ?"), {oldPlaceId}))
            flags.append(row.value(0).toInt());
        moved = DeletePlaceFlags(oldPlaceId);
        // SetFlag passes over a flag the new place already has: old flags 5 and 7 moved to a place
        // with 7 leave it with 5 and 7, and the result is 2.
        for (int flag : std::as_const(flags))
            SetFlag(newPlaceId, flag, true);
        return true;
    });
    // The count was set inside the run, so it holds only if the run went through.
    return done ? moved : 0;
}

bool CPlaceFlagsSet::AddCopyOf(const CPlaceFlagsSet& other, int placeId, int flagId)
{
    const int place = placeId == -1 ? other.m_PlaceID : placeId;
    const int flag = flagId == -1 ? other.m_FlagID : flagId;
    if (!AddObjectFlag(*GetDatabase(), "Place Flags", "Place ID", place, flag))
        return false;
    TellLookupsChanged();
    return true;
}

bool CPlaceFlagsSet::CheckLink(bool repair)
{
    DbDatabase* db = GetDatabase();
    if (!db || !IsOpen() || IsEOF() || IsBOF())
        return false;
    const int owner = m_PlaceID;
    const int flag = m_FlagID;
    // A set that cannot be updated still reports the broken row, but leaves it in place.
    const bool remove = repair && CanUpdate();
    const ObjectFlagLink found
        = CheckObjectFlagLink(*db, "Place Flags", "Place ID", "Places", "Place Flag Names", owner, flag, remove);
    if (found == ObjectFlagLink::Sound)
        return false;
    QString note;
    if (remove) {
        TellLookupsChanged();
        note = ResString(kStrPlaceFlagRowRemoved);
    }
    // The two messages take different arguments: a missing flag is named with its place, a missing
    // place by its id alone. The note is empty when nothing was removed, and the trim below then
    // takes off the blank before it.
    const QString line = found == ObjectFlagLink::FlagMissing
        ? FormatText(ResString(kStrPlaceFlagMissing) + QStringLiteral(" %s"), owner, flag, note)
        : FormatText(ResString(kStrFlagOfMissingPlace) + QStringLiteral(" %s"), owner, note);
    WriteLogLine(line.trimmed());
    return true;
}

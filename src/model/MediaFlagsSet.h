#pragma once

#include "platform/db/DbRecordset.h"

// The recordset on [Media Flags]: the flags set on media, one row per media
// record and flag ([Flag ID] the number shared by the flag's language rows).
// It binds every column of the table in the table's order.
//
// Guarantees:
// - A pair is never stored twice by these operations.
// - Every change tells the owning document that its flag lookups are stale.
class CMediaFlagsSet : public DbRecordset
{
public:
    explicit CMediaFlagsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    bool HasFlag(int mediaId, int flagId);
    // Sets (adds the pair when missing) or clears (deletes the pair's rows)
    // the flag on the media record.
    void SetFlag(int mediaId, int flagId, bool set);
    // Deletes the media record's rows; the number deleted.
    int DeleteFlagsOfMedia(int mediaId);
    // Adds a copy of another set's current row (negative: that row's media
    // record or flag); a pair already there counts as copied. False when
    // the engine refused (shown).
    bool CopyFlag(const CMediaFlagsSet& source, int mediaId, int flagId);
    // The links check of the current row: true, with one line in the open
    // program log, when its media record or its flag is missing; with fix
    // the row is deleted.
    bool CheckLink(bool fix);

    qint32 m_MediaID = 0; // [Media ID]
    qint32 m_FlagID = 0; // [Flag ID]

private:
    void TellLookupsChanged();
};

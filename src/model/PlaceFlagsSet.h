#pragma once

#include "platform/db/DbRecordset.h"

// The recordset on [Place Flags]: the flags set on places, one row per place
// and flag ([Flag ID] the number shared by the flag's language rows).
// It binds every column of the table in the table's order.
//
// Guarantees:
// - A pair is never stored twice by these operations.
// - Every change tells the owning document that its flag lookups are stale.
// - Multi-row changes are all or nothing.
class CPlaceFlagsSet : public DbRecordset
{
public:
    explicit CPlaceFlagsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // Sets (adds the pair when missing) or clears (deletes every row of the
    // pair) the flag on the place.
    void SetFlag(int placeId, int flagId, bool set);
    bool HasFlag(int placeId, int flagId);
    // Deletes the place's rows; the number deleted.
    int DeletePlaceFlags(int placeId);
    // Moves the old place's flags to the new place, a flag both carry
    // ending in one row; the number of the old place's rows.
    int ReplacePlace(int oldPlaceId, int newPlaceId);
    // Adds a copy of another set's current row (-1: that row's place or
    // flag); a pair already there counts as copied. False when the engine
    // refused (shown).
    bool AddCopyOf(const CPlaceFlagsSet& other, int placeId, int flagId);
    // The links check of the current row: true, with one line in the open
    // program log, when its place or its flag is missing; with repair the
    // row is deleted.
    bool CheckLink(bool repair);

    qint32 m_PlaceID = 0; // [Place ID]
    qint32 m_FlagID = 0; // [Flag ID]

private:
    void TellLookupsChanged();
};

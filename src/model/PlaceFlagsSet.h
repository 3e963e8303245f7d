#pragma once

#include "platform/db/DbRecordset.h"

// The recordset on [Place Flags]: the flags set on places.
// It binds every column of the table in the table's order.
class CPlaceFlagsSet : public DbRecordset
{
public:
    explicit CPlaceFlagsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_PlaceID = 0; // [Place ID]
    qint32 m_FlagID = 0; // [Flag ID]
};

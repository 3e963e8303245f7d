#pragma once

#include "platform/db/DbRecordset.h"

// The recordset on [Individual Flags]: the flags set on individuals.
// It binds every column of the table in the table's order.
class CIndFlagsSet : public DbRecordset
{
public:
    explicit CIndFlagsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_IndID = 0; // [Ind ID]
    qint32 m_FlagID = 0; // [Flag ID]
};

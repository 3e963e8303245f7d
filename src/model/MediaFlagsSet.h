#pragma once

#include "platform/db/DbRecordset.h"

// The recordset on [Media Flags]: the flags set on media.
// It binds every column of the table in the table's order.
class CMediaFlagsSet : public DbRecordset
{
public:
    explicit CMediaFlagsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_MediaID = 0; // [Media ID]
    qint32 m_FlagID = 0; // [Flag ID]
};

#pragma once

#include "platform/db/DbRecordset.h"

#include <QString>

// The recordset on [Multimedia Link]: links of media to records.
// It binds every column of the table in the table's order.
class CMediaLinkSet : public DbRecordset
{
public:
    explicit CMediaLinkSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    QString m_RefType; // [Ref Type]
    qint32 m_Ref = 0; // [Ref]
    qint32 m_MultimediaRef = 0; // [Multimedia Ref]
    bool m_Primary = false; // [Primary]
};

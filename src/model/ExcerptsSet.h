#pragma once

#include "platform/db/DbRecordset.h"

#include <QString>

// The recordset on [Excerpts]: excerpts of citations linked to records.
// It binds every column of the table in the table's order.
class CExcerptsSet : public DbRecordset
{
public:
    explicit CExcerptsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_CitationRef = 0; // [Citation Ref]
    qint32 m_Start = 0; // [Start]
    qint32 m_Stop = 0; // [Stop]
    QString m_RefType; // [Ref Type]
    qint32 m_Ref = 0; // [Ref]
};

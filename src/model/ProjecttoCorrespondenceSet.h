#pragma once

#include "platform/db/DbRecordset.h"

// The recordset on [Project to Correspondence Links]: links of project objectives to correspondence.
// It binds every column of the table in the table's order.
class CProjecttoCorrespondenceSet : public DbRecordset
{
public:
    explicit CProjecttoCorrespondenceSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_ID = 0; // [ID]
    qint32 m_ProjectRef = 0; // [Project Ref]
    qint32 m_CorrespondenceRef = 0; // [Correspondence Ref]
    qint32 m_Sequence = 0; // [Sequence]
};

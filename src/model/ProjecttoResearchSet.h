#pragma once

#include "platform/db/DbRecordset.h"

// The recordset on [Project to Research Links]: links of project objectives to research targets.
// It binds every column of the table in the table's order.
class CProjecttoResearchSet : public DbRecordset
{
public:
    explicit CProjecttoResearchSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_ID = 0; // [ID]
    qint32 m_ProjectRef = 0; // [Project Ref]
    qint32 m_ResearchRef = 0; // [Research Ref]
    qint32 m_Sequence = 0; // [Sequence]
};

#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Research]: research targets.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CResearchSet : public CIDNameSet
{
public:
    explicit CResearchSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_Type = 0; // [Type]
    qint32 m_MainID = 0; // [Main ID]
    qint32 m_SubID = 0; // [Sub ID]
    QString m_MainName; // [Main Name]
    QString m_SubName; // [Sub Name]
    QString m_Description; // [Description]
};

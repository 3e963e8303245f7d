#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Lists]: user lists of records.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CListsSet : public CIDNameSet
{
public:
    explicit CListsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    QString m_RefType; // [Ref Type]
    QString m_Description; // [Description]
    qint32 m_Flags = 0; // [Flags]
};

#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Flag Names]: individual flag definitions, one row per flag and language.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CFlagNamesSet : public CIDNameSet
{
public:
    explicit CFlagNamesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_FlagID = 0; // [Flag ID]
    QString m_Tag; // [Tag]
    QString m_RefType; // [Ref Type]
    qint32 m_Language = 0; // [Language]
    QString m_Definition; // [Definition]
    bool m_Private = false; // [Private]
    qint32 m_Flags = 0; // [Flags]
};

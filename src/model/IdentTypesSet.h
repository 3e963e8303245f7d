#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Identifier Types]: identifier types, one row per type and language.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CIdentTypesSet : public CIDNameSet
{
public:
    explicit CIdentTypesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_TypeID = 0; // [Type ID]
    QString m_Tag; // [Tag]
    qint32 m_Language = 0; // [Language]
    qint32 m_Class = 0; // [Class]
    QString m_Label; // [Label]
    QString m_Definition; // [Definition]
    qint32 m_Flags = 0; // [Flags]
    qint32 m_Sequence = 0; // [Sequence]
};

#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Event Roles]: the roles of event witnesses.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CEventRoleSet : public CIDNameSet
{
public:
    explicit CEventRoleSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    QString m_Tag; // [Tag]
    QString m_Role; // [Role]
    qint32 m_Language = 0; // [Language]
    QString m_Singular; // [Singular]
    QString m_Plural; // [Plural]
    qint32 m_Sequence = 0; // [Sequence]
    QString m_Template; // [Template]
    bool m_Unique = false; // [Unique]
    qint32 m_Flags = 0; // [Flags]
};

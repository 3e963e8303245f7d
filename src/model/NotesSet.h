#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Notes]: notes attached to records.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CNotesSet : public CIDNameSet
{
public:
    explicit CNotesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    QString m_RefType; // [Ref Type]
    qint32 m_Ref = 0; // [Ref]
    QString m_NoteType; // [Note Type]
    qint32 m_Flags = 0; // [Flags]
    QString m_Note; // [Note]
};

#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Individual Names]: the names of individuals.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CIndNamesSet : public CIDNameSet
{
public:
    explicit CIndNamesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_IndID = 0; // [Ind ID]
    qint32 m_Sequence = 0; // [Sequence]
    qint32 m_Type = 0; // [Type]
    QString m_SearchName; // [Search Name]
    QString m_SearchSurname; // [Search Surname]
    QString m_PhoneticSurname; // [Phonetic Surname]
    QString m_PhoneticName; // [Phonetic Name]
    bool m_Principal = false; // [Principal]
    qint32 m_Flags = 0; // [Flags]
    qint32 m_DefiningEvent = 0; // [Defining Event]
    quint8 m_Surety = 0; // [Surety]
};

#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Individuals]: individuals, one row per person.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CIndividualsSet : public CIDNameSet
{
public:
    explicit CIndividualsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    QString m_RefType; // [Ref Type]
    qint32 m_Parents = 0; // [Parents]
    QString m_SearchName; // [Search Name]
    QString m_SearchSurname; // [Search Surname]
    QString m_Sex; // [Sex]
    qint32 m_FromDate = 0; // [From Date]
    qint32 m_Sequence = 0; // [Sequence]
    qint32 m_ToDate = 0; // [To Date]
    qint32 m_Generation = 0; // [Generation]
    quint8 m_Surety = 0; // [Surety]
};

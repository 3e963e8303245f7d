#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Witnesses]: witnesses of events.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CWitnessesSet : public CIDNameSet
{
public:
    explicit CWitnessesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // Closes the set when open and reopens it as a dynaset on the witnesses
    // whose [Role] is the text (letter case ignored; the text is a bound
    // value, never SQL); the number of rows.
    long OpenByRole(const QString& role);
    // The old individual's witness rows go to the new one; the number changed.
    int ReplaceIndividual(int oldId, int newId);

    qint32 m_EventID = 0; // [Event ID]
    qint32 m_Sequence = 0; // [Sequence]
    qint32 m_IndID = 0; // [Ind ID]
    QString m_Role; // [Role]
    QString m_Template; // [Template]
    quint8 m_Surety = 0; // [Surety]
};

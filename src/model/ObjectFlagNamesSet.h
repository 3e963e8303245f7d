#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The base of the recordsets on [Media Flag Names] and [Place Flag Names]:
// the flag definitions of media and of places, one row per flag and
// language. The two tables have the same columns, so the binding is made
// here once, every column in the tables' order; [ID], [Name], [Researcher]
// and [Change Date] go to the members of CIDNameSet. Each derived class
// names its table.
class CObjectFlagNamesSet : public CIDNameSet
{
public:
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_FlagID = 0; // [Flag ID]
    QString m_Tag; // [Tag]
    qint32 m_Language = 0; // [Language]
    QString m_Definition; // [Definition]
    qint32 m_Flags = 0; // [Flags]

protected:
    explicit CObjectFlagNamesSet(DbDatabase* database);
};

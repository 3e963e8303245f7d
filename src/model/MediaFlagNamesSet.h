#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Media Flag Names]: media flag definitions, one row per flag and language.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CMediaFlagNamesSet : public CIDNameSet
{
public:
    explicit CMediaFlagNamesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_FlagID = 0; // [Flag ID]
    QString m_Tag; // [Tag]
    qint32 m_Language = 0; // [Language]
    QString m_Definition; // [Definition]
    qint32 m_Flags = 0; // [Flags]
};

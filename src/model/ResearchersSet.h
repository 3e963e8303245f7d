#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Researchers]: researchers.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CResearchersSet : public CIDNameSet
{
public:
    explicit CResearchersSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Deletes the record with what it owns and clears the references to it.
    int DeleteWithLinks(int id, int options) override;

    QString m_RefType; // [Ref Type]
    qint32 m_IndID = 0; // [Ind ID]
    QString m_Languages; // [Languages]
    QString m_RFN; // [RFN]
};

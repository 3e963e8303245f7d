#pragma once

#include "model/IDNameSet.h"

#include <QHash>
#include <QString>

// The recordset on [Source Contents]: what a source covers.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CSrcContentsSet : public CIDNameSet
{
public:
    explicit CSrcContentsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // [Sort Date] from the typed text, which becomes the stored date text
    // kept in [Date] (null when empty); the sort date.
    int SetDate(QString& text);
    // Adds a copy of the other database's current row with its source and
    // jurisdiction mapped (unmapped ids become 0); the new ID, 0 on an error.
    int CopyFromOtherDatabase(CSrcContentsSet& other, const QHash<int, int>& placeMap, const QHash<int, int>& sourceMap);

    qint32 m_SourceRef = 0; // [Source Ref]
    qint32 m_Sequence = 0; // [Sequence]
    QString m_Event; // [Event]
    qint32 m_SortDate = 0; // [Sort Date]
    QString m_Date; // [Date]
    qint32 m_Jurisdiction = 0; // [Jurisdiction]
};

#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Place Names]: the names of places, one per level and period.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CPlacesNamesSet : public CIDNameSet
{
public:
    explicit CPlacesNamesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // The place name with its higher levels, joined by ", " (id 0: the
    // current row); empty when the name is not found.
    QString GetFullName(int id, int level, int flags);
    // Resolves a typed place (levels separated by commas, compared without
    // case) to a stored place name; true when found, positioned on it.
    bool LookupPlaceText(const QString& text);

    qint32 m_PlaceID = 0; // [Place ID]
    qint32 m_Level = 0; // [Level]
    qint32 m_ParentID = 0; // [Parent ID]
    qint32 m_Sequence = 0; // [Sequence]
    qint32 m_Flags = 0; // [Flags]
    qint32 m_NameSortDate = 0; // [Name Sort Date]
    QString m_NameDate; // [Name Date]
    qint32 m_Output = 0; // [Output]
    QString m_Wording; // [Wording]
    qint32 m_FullID = 0; // [Full ID]
    quint8 m_Surety = 0; // [Surety]
};

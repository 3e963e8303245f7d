#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Places]: places.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CPlacesSet : public CIDNameSet
{
public:
    explicit CPlacesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Deletes the record with what it owns and clears the references to it.
    int DeleteWithLinks(int id, int options) override;
    // The full name of the current place's standard name (the first by
    // sequence whose [Flags] has bit 1), or string 2027 when it has none.
    QString GetDisplayName() override;

    qint32 m_Level = 0; // [Level]
    QString m_ADM; // [ADM]
    qint32 m_Type = 0; // [Type]
    qint32 m_Flags = 0; // [Flags]
    qint32 m_PlaceSortDate = 0; // [Place Sort Date]
    QString m_PlaceDate; // [Place Date]
    qint32 m_Latitude = 0; // [Latitude]
    qint32 m_Longitude = 0; // [Longitude]
};

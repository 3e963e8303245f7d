#include "model/PlacesSet.h"

#include "model/RecordKinds.h"

CPlacesSet::CPlacesSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindPlace;
}

QString CPlacesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Places]");
}

void CPlacesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Level]"), m_Level);
    fx.Text(QStringLiteral("[ADM]"), m_ADM);
    fx.Long(QStringLiteral("[Type]"), m_Type);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Place Sort Date]"), m_PlaceSortDate);
    fx.Text(QStringLiteral("[Place Date]"), m_PlaceDate);
    fx.Long(QStringLiteral("[Latitude]"), m_Latitude);
    fx.Long(QStringLiteral("[Longitude]"), m_Longitude);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

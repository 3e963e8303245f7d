#include "model/PlacesNamesSet.h"

CPlacesNamesSet::CPlacesNamesSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CPlacesNamesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Place Names]");
}

void CPlacesNamesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Place ID]"), m_PlaceID);
    fx.Long(QStringLiteral("[Level]"), m_Level);
    fx.Long(QStringLiteral("[Parent ID]"), m_ParentID);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Name Sort Date]"), m_NameSortDate);
    fx.Text(QStringLiteral("[Name Date]"), m_NameDate);
    fx.Long(QStringLiteral("[Output]"), m_Output);
    fx.Text(QStringLiteral("[Wording]"), m_Wording);
    fx.Long(QStringLiteral("[Full ID]"), m_FullID);
    fx.Byte(QStringLiteral("[Surety]"), m_Surety);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

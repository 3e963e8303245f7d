#include "model/PlacesSet.h"

#include "model/RecordDeletion.h"
#include "model/RecordTypes.h"
#include "foundation/StringLoader.h"
#include "model/PlacesNamesSet.h"
#include "model/RecordKinds.h"
#include "platform/db/DbDatabase.h"

namespace {

constexpr int kStrNoPlaceName = 2027;

} // namespace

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

QString CPlacesSet::GetDisplayName()
{
    const QVariant standard = GetDatabase()->QueryValue(
        QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Place ID] = ? AND ([Flags] & 1) = 1 "
                       "ORDER BY [Sequence], [ID] LIMIT 1"),
        {m_ID});
    if (!standard.isValid() || standard.isNull())
        return ResString(kStrNoPlaceName);
    CPlacesNamesSet names(GetDatabase());
    return names.GetFullName(standard.toInt(), -1, 0);
}

namespace {
// The kind's label in the question before a deletion.
constexpr int kStrPlaceLabel = 570;
} // namespace

int CPlacesSet::DeleteWithLinks(int id, int options)
{
    return DeleteWithCatalogue(*this, id, options, {kStrPlaceLabel, kTypePlace});
}

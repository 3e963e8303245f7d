#include "model/SourcesSet.h"

#include "model/RecordDeletion.h"
#include "model/RecordTypes.h"
#include "model/RecordKinds.h"

CSourcesSet::CSourcesSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindSource;
}

QString CSourcesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Sources]");
}

void CSourcesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Level]"), m_Level);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Title]"), m_Title);
    fx.Text(QStringLiteral("[Short Name]"), m_ShortName);
    fx.Long(QStringLiteral("[Type]"), m_Type);
    fx.Text(QStringLiteral("[Type Text]"), m_TypeText);
    fx.Text(QStringLiteral("[Agency]"), m_Agency);
    fx.Long(QStringLiteral("[Author Type]"), m_AuthorType);
    fx.Text(QStringLiteral("[Author]"), m_Author);
    fx.Text(QStringLiteral("[Qualifier]"), m_Qualifier);
    fx.Text(QStringLiteral("[Publisher]"), m_Publisher);
    fx.Long(QStringLiteral("[Place]"), m_Place);
    fx.Long(QStringLiteral("[Sort Date]"), m_SortDate);
    fx.Text(QStringLiteral("[Date]"), m_Date);
    fx.Long(QStringLiteral("[Pub Original Sort Date]"), m_PubOriginalSortDate);
    fx.Text(QStringLiteral("[Pub Original Date]"), m_PubOriginalDate);
    fx.Long(QStringLiteral("[Source Ref]"), m_SourceRef);
    fx.Long(QStringLiteral("[Repository Type]"), m_RepositoryType);
    fx.Long(QStringLiteral("[Repository Ref]"), m_RepositoryRef);
    fx.Text(QStringLiteral("[Locater]"), m_Locater);
    fx.Text(QStringLiteral("[Media Type]"), m_MediaType);
    fx.Text(QStringLiteral("[Source Text]"), m_SourceText);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Text(QStringLiteral("[Citation Text]"), m_CitationText);
    fx.Text(QStringLiteral("[Secondary Citation Text]"), m_SecondaryCitationText);
    fx.Text(QStringLiteral("[Bibliography Text]"), m_BibliographyText);
    fx.Text(QStringLiteral("[External Storage]"), m_ExternalStorage);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

namespace {
// The kind's label in the question before a deletion.
constexpr int kStrSourceLabel = 538;
} // namespace

int CSourcesSet::DeleteWithLinks(int id, int options)
{
    return DeleteWithCatalogue(*this, id, options, {kStrSourceLabel, kTypeSource});
}

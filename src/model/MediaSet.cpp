#include "model/MediaSet.h"

#include "model/RecordDeletion.h"
#include "model/RecordTypes.h"
#include "model/RecordKinds.h"

CMediaSet::CMediaSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindMedia;
}

QString CMediaSet::GetDefaultSQL() const
{
    return QStringLiteral("[Multimedia]");
}

void CMediaSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Subject]"), m_Subject);
    fx.Long(QStringLiteral("[Setting]"), m_Setting);
    fx.Text(QStringLiteral("[Title]"), m_Title);
    fx.Long(QStringLiteral("[Media Type]"), m_MediaType);
    fx.Text(QStringLiteral("[Media Format]"), m_MediaFormat);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Text(QStringLiteral("[File Name]"), m_FileName);
    fx.Binary(QStringLiteral("[Blob]"), m_Blob);
    fx.Long(QStringLiteral("[Creation Sort Date]"), m_CreationSortDate);
    fx.Text(QStringLiteral("[Creation Date]"), m_CreationDate);
    fx.Text(QStringLiteral("[Location]"), m_Location);
    fx.Text(QStringLiteral("[Condition]"), m_Condition);
    fx.Text(QStringLiteral("[Caption]"), m_Caption);
    fx.Text(QStringLiteral("[Description]"), m_Description);
    fx.Long(QStringLiteral("[Preferred Size]"), m_PreferredSize);
    fx.Double(QStringLiteral("[StartPos]"), m_StartPos);
    fx.Double(QStringLiteral("[PreviewPos]"), m_PreviewPos);
    fx.Double(QStringLiteral("[StopPos]"), m_StopPos);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

int CMediaSet::DeleteWithLinks(int id, int options)
{
    return DeleteWithCatalogue(*this, id, options, {0, kTypeMedia});
}

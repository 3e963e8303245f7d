#include "model/TamrixSet.h"

CTamrixSet::CTamrixSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CTamrixSet::GetDefaultSQL() const
{
    return QStringLiteral("[Tamrix]");
}

void CTamrixSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Date(QStringLiteral("[Creation Date]"), m_CreationDate);
    fx.Long(QStringLiteral("[Researcher ID]"), m_ResearcherID);
    fx.Text(QStringLiteral("[Source Version]"), m_SourceVersion);
    fx.Text(QStringLiteral("[Source Name]"), m_SourceName);
    fx.Text(QStringLiteral("[Source Corp]"), m_SourceCorp);
    fx.Text(QStringLiteral("[Data Version]"), m_DataVersion);
    fx.Text(QStringLiteral("[Copyright]"), m_Copyright);
    fx.Text(QStringLiteral("[Description]"), m_Description);
    fx.Text(QStringLiteral("[Surety1]"), m_Surety1);
    fx.Text(QStringLiteral("[Surety2]"), m_Surety2);
    fx.Text(QStringLiteral("[Surety3]"), m_Surety3);
    fx.Long(QStringLiteral("[Home Individual]"), m_HomeIndividual);
    fx.Long(QStringLiteral("[Last Individual]"), m_LastIndividual);
    fx.Long(QStringLiteral("[Last Place]"), m_LastPlace);
    fx.Long(QStringLiteral("[Last Citation]"), m_LastCitation);
    fx.Long(QStringLiteral("[Last Source]"), m_LastSource);
    fx.Long(QStringLiteral("[Last Media]"), m_LastMedia);
    fx.Long(QStringLiteral("[Last Researcher]"), m_LastResearcher);
    fx.Long(QStringLiteral("[Last Correspondence]"), m_LastCorrespondence);
    fx.Long(QStringLiteral("[Last Research Target]"), m_LastResearchTarget);
    fx.Long(QStringLiteral("[Last Project]"), m_LastProject);
    fx.Long(QStringLiteral("[Last List]"), m_LastList);
    fx.Long(QStringLiteral("[Last Event Template]"), m_LastEventTemplate);
    fx.Long(QStringLiteral("[Last Source Template]"), m_LastSourceTemplate);
    fx.Text(QStringLiteral("[Data Folder]"), m_DataFolder);
    fx.Binary(QStringLiteral("[Marks]"), m_Marks);
    fx.Long(QStringLiteral("[Last Event Template Group]"), m_LastEventTemplateGroup);
    fx.Long(QStringLiteral("[Last Event Template Language]"), m_LastEventTemplateLanguage);
}

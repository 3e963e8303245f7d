#include "model/SourceTemplateSet.h"

CSourceTemplateSet::CSourceTemplateSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CSourceTemplateSet::GetDefaultSQL() const
{
    return QStringLiteral("[Source Templates]");
}

void CSourceTemplateSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Language]"), m_Language);
    fx.Long(QStringLiteral("[Level]"), m_Level);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Text(QStringLiteral("[Title Label]"), m_TitleLabel);
    fx.Text(QStringLiteral("[Author Label]"), m_AuthorLabel);
    fx.Text(QStringLiteral("[Qualifier Label]"), m_QualifierLabel);
    fx.Text(QStringLiteral("[Place Label]"), m_PlaceLabel);
    fx.Text(QStringLiteral("[Subject Label]"), m_SubjectLabel);
    fx.Text(QStringLiteral("[Date Label]"), m_DateLabel);
    fx.Text(QStringLiteral("[Locater Label]"), m_LocaterLabel);
    fx.Text(QStringLiteral("[Title Default]"), m_TitleDefault);
    fx.Long(QStringLiteral("[Author Type Default]"), m_AuthorTypeDefault);
    fx.Text(QStringLiteral("[Qualifier Default]"), m_QualifierDefault);
    fx.Text(QStringLiteral("[Subject Default]"), m_SubjectDefault);
    fx.Long(QStringLiteral("[Higher Source Default]"), m_HigherSourceDefault);
    fx.Text(QStringLiteral("[Primary]"), m_Primary);
    fx.Text(QStringLiteral("[Secondary]"), m_Secondary);
    fx.Text(QStringLiteral("[Bibliography]"), m_Bibliography);
    fx.Text(QStringLiteral("[Default Name]"), m_DefaultName);
    fx.Text(QStringLiteral("[Notes]"), m_Notes);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

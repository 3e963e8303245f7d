#include "model/EventTemplatesSet.h"

CEventTemplatesSet::CEventTemplatesSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CEventTemplatesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Event Templates]");
}

void CEventTemplatesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Tag]"), m_Tag);
    fx.Long(QStringLiteral("[Language]"), m_Language);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Text(QStringLiteral("[Prompt]"), m_Prompt);
    fx.Text(QStringLiteral("[Prompt Reverse]"), m_PromptReverse);
    fx.Text(QStringLiteral("[Forward]"), m_Forward);
    fx.Text(QStringLiteral("[Reverse]"), m_Reverse);
    fx.Text(QStringLiteral("[Brief Forward]"), m_BriefForward);
    fx.Text(QStringLiteral("[Brief Reverse]"), m_BriefReverse);
    fx.Text(QStringLiteral("[Abbreviation Forward]"), m_AbbreviationForward);
    fx.Text(QStringLiteral("[Abbreviation Reverse]"), m_AbbreviationReverse);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
    fx.Text(QStringLiteral("[Detail Label]"), m_DetailLabel);
}

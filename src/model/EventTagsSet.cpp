#include "model/EventTagsSet.h"

#include "model/RecordKinds.h"

CEventTagsSet::CEventTagsSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindEventTag;
}

QString CEventTagsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Event Tags]");
}

void CEventTagsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Tag]"), m_Tag);
    fx.Long(QStringLiteral("[Language]"), m_Language);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Name Reverse]"), m_NameReverse);
    fx.Bool(QStringLiteral("[Directional]"), m_Directional);
    fx.Bool(QStringLiteral("[LDS]"), m_LDS);
    fx.Bool(QStringLiteral("[Religious]"), m_Religious);
    fx.Byte(QStringLiteral("[Class]"), m_Class);
    fx.Byte(QStringLiteral("[Class Reverse]"), m_ClassReverse);
    fx.Byte(QStringLiteral("[Secondary]"), m_Secondary);
    fx.Long(QStringLiteral("[SecType]"), m_SecType);
    fx.Text(QStringLiteral("[Standard]"), m_Standard);
    fx.Text(QStringLiteral("[Definition]"), m_Definition);
    fx.Text(QStringLiteral("[Sentence]"), m_Sentence);
    fx.Text(QStringLiteral("[Reverse]"), m_Reverse);
    fx.Text(QStringLiteral("[Brief Forward]"), m_BriefForward);
    fx.Text(QStringLiteral("[Brief Reverse]"), m_BriefReverse);
    fx.Text(QStringLiteral("[Witnessed]"), m_Witnessed);
    fx.Text(QStringLiteral("[Witness Event]"), m_WitnessEvent);
    fx.Text(QStringLiteral("[Local]"), m_Local);
    fx.Text(QStringLiteral("[Place]"), m_Place);
    fx.Text(QStringLiteral("[Detail]"), m_Detail);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Flags Reverse]"), m_FlagsReverse);
    fx.Long(QStringLiteral("[Default Source Template]"), m_DefaultSourceTemplate);
    fx.Long(QStringLiteral("[Default Local Site Type]"), m_DefaultLocalSiteType);
    fx.Text(QStringLiteral("[Notes]"), m_Notes);
    fx.Text(QStringLiteral("[Secondary Label]"), m_SecondaryLabel);
    fx.Text(QStringLiteral("[Reverse Label]"), m_ReverseLabel);
    fx.Text(QStringLiteral("[Chart Label]"), m_ChartLabel);
    fx.Text(QStringLiteral("[Chart Label Reverse]"), m_ChartLabelReverse);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

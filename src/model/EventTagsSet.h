#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Event Tags]: event tags, one row per tag and language.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CEventTagsSet : public CIDNameSet
{
public:
    explicit CEventTagsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    QString m_Tag; // [Tag]
    qint32 m_Language = 0; // [Language]
    QString m_NameReverse; // [Name Reverse]
    bool m_Directional = false; // [Directional]
    bool m_LDS = false; // [LDS]
    bool m_Religious = false; // [Religious]
    quint8 m_Class = 0; // [Class]
    quint8 m_ClassReverse = 0; // [Class Reverse]
    quint8 m_Secondary = 0; // [Secondary]
    qint32 m_SecType = 0; // [SecType]
    QString m_Standard; // [Standard]
    QString m_Definition; // [Definition]
    QString m_Sentence; // [Sentence]
    QString m_Reverse; // [Reverse]
    QString m_BriefForward; // [Brief Forward]
    QString m_BriefReverse; // [Brief Reverse]
    QString m_Witnessed; // [Witnessed]
    QString m_WitnessEvent; // [Witness Event]
    QString m_Local; // [Local]
    QString m_Place; // [Place]
    QString m_Detail; // [Detail]
    qint32 m_Flags = 0; // [Flags]
    qint32 m_FlagsReverse = 0; // [Flags Reverse]
    qint32 m_DefaultSourceTemplate = 0; // [Default Source Template]
    qint32 m_DefaultLocalSiteType = 0; // [Default Local Site Type]
    QString m_Notes; // [Notes]
    QString m_SecondaryLabel; // [Secondary Label]
    QString m_ReverseLabel; // [Reverse Label]
    QString m_ChartLabel; // [Chart Label]
    QString m_ChartLabelReverse; // [Chart Label Reverse]
};

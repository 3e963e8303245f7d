#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Source Templates]: source templates.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CSourceTemplateSet : public CIDNameSet
{
public:
    explicit CSourceTemplateSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    qint32 m_Language = 0; // [Language]
    qint32 m_Level = 0; // [Level]
    qint32 m_Flags = 0; // [Flags]
    QString m_TitleLabel; // [Title Label]
    QString m_AuthorLabel; // [Author Label]
    QString m_QualifierLabel; // [Qualifier Label]
    QString m_PlaceLabel; // [Place Label]
    QString m_SubjectLabel; // [Subject Label]
    QString m_DateLabel; // [Date Label]
    QString m_LocaterLabel; // [Locater Label]
    QString m_TitleDefault; // [Title Default]
    qint32 m_AuthorTypeDefault = 0; // [Author Type Default]
    QString m_QualifierDefault; // [Qualifier Default]
    QString m_SubjectDefault; // [Subject Default]
    qint32 m_HigherSourceDefault = 0; // [Higher Source Default]
    QString m_Primary; // [Primary]
    QString m_Secondary; // [Secondary]
    QString m_Bibliography; // [Bibliography]
    QString m_DefaultName; // [Default Name]
    QString m_Notes; // [Notes]
};

#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Event Templates]: event templates, one row per template and language.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CEventTemplatesSet : public CIDNameSet
{
public:
    explicit CEventTemplatesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    QString m_Tag; // [Tag]
    qint32 m_Language = 0; // [Language]
    qint32 m_Sequence = 0; // [Sequence]
    QString m_Prompt; // [Prompt]
    QString m_PromptReverse; // [Prompt Reverse]
    QString m_Forward; // [Forward]
    QString m_Reverse; // [Reverse]
    QString m_BriefForward; // [Brief Forward]
    QString m_BriefReverse; // [Brief Reverse]
    QString m_AbbreviationForward; // [Abbreviation Forward]
    QString m_AbbreviationReverse; // [Abbreviation Reverse]
    qint32 m_Flags = 0; // [Flags]
    QString m_DetailLabel; // [Detail Label]
};

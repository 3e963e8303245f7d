#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Searches]: searches made for research targets.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CSearchesSet : public CIDNameSet
{
public:
    explicit CSearchesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // Bits of MatchesFilter.
    enum : int { kFilterAll = 0x1, kFilterOpen = 0x2, kFilterFinished = 0x4, kFilterFirstPriority = 0x8 };
    // Whether the current search passes the filter: every search with
    // kFilterAll, open ones (no stop date), finished ones, or those of
    // priority 1.
    bool MatchesFilter(int filter) const;
    // The notes a search keeps in its row: "G" is [Description], "F"
    // [Findings]; false for any other note type (and, for the setter, when
    // the set cannot be updated). An id without a row is accepted unchanged.
    bool GetTextByCode(int id, const QString& noteType, QString& text);
    bool SetTextByCode(int id, const QString& noteType, const QString& text);

    qint32 m_ResearchID = 0; // [Research ID]
    qint32 m_Type = 0; // [Type]
    qint32 m_Sequence = 0; // [Sequence]
    qint32 m_StartDate = 0; // [Start Date]
    qint32 m_StopDate = 0; // [Stop Date]
    QString m_Description; // [Description]
    QString m_Findings; // [Findings]
    qint32 m_Status = 0; // [Status]
    qint32 m_Priority = 0; // [Priority]
    qint32 m_SourceID = 0; // [Source ID]
    qint32 m_RepositoryID = 0; // [Repository ID]
    QString m_WhereInRepository; // [Where In Repository]
};

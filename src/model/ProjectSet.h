#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Project Objectives]: project objectives.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CProjectSet : public CIDNameSet
{
public:
    explicit CProjectSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Deletes the record with what it owns and clears the references to it.
    int DeleteWithLinks(int id, int options) override;

    qint32 m_Level = 0; // [Level]
    qint32 m_Type = 0; // [Type]
    qint32 m_Sequence = 0; // [Sequence]
    QString m_Hierarchy; // [Hierarchy]
    qint32 m_ParentID = 0; // [Parent ID]
    QString m_StartDate; // [Start Date]
    qint32 m_StartSortDate = 0; // [Start Sort Date]
    QString m_StopDate; // [Stop Date]
    qint32 m_StopSortDate = 0; // [Stop Sort Date]
    QString m_Description; // [Description]
    QString m_Comments; // [Comments]
    quint8 m_Priority = 0; // [Priority]
    quint8 m_Status = 0; // [Status]
    quint8 m_Complete = 0; // [Complete]
    qint32 m_Hours = 0; // [Hours]
};

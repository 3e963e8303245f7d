#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Events]: events and attributes.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CEventsSet : public CIDNameSet
{
public:
    explicit CEventsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    QString m_RefType; // [Ref Type]
    QString m_Tag; // [Tag]
    QString m_Type; // [Type]
    qint32 m_Primary = 0; // [Primary]
    qint32 m_Spouse = 0; // [Spouse]
    qint32 m_Other = 0; // [Other]
    qint32 m_NameVar = 0; // [Name Var]
    QString m_Sentence; // [Sentence]
    QString m_Reverse; // [Reverse]
    qint32 m_SortDate = 0; // [Sort Date]
    QString m_Date; // [Date]
    qint32 m_Sequence = 0; // [Sequence]
    qint32 m_Place = 0; // [Place]
    qint32 m_Agency = 0; // [Agency]
    QString m_PlaceModifier; // [Place Modifier]
    qint32 m_ContactRef = 0; // [Contact Ref]
    QString m_Text; // [Text]
    QString m_AgePrimary; // [Age Primary]
    QString m_AgeSpouse; // [Age Spouse]
    QString m_AgeOther; // [Age Other]
    qint32 m_AlternateID = 0; // [Alternate ID]
    qint32 m_Surety = 0; // [Surety]
    qint32 m_Flags = 0; // [Flags]
    qint32 m_Estimate = 0; // [Estimate]
};

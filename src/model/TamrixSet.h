#pragma once

#include "platform/db/DbRecordset.h"

#include <QString>
#include <QByteArray>

// The recordset on [Tamrix]: the one settings row of a family database.
// It binds every column of the table in the table's order; [Marks] is a
// binary value of up to 2048 bytes.
class CTamrixSet : public DbRecordset
{
public:
    static constexpr int kMaxMarksBytes = 2048;

    explicit CTamrixSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    DbDateTime m_CreationDate; // [Creation Date]
    qint32 m_ResearcherID = 0; // [Researcher ID]
    QString m_SourceVersion; // [Source Version]
    QString m_SourceName; // [Source Name]
    QString m_SourceCorp; // [Source Corp]
    QString m_DataVersion; // [Data Version]
    QString m_Copyright; // [Copyright]
    QString m_Description; // [Description]
    QString m_Surety1; // [Surety1]
    QString m_Surety2; // [Surety2]
    QString m_Surety3; // [Surety3]
    qint32 m_HomeIndividual = 0; // [Home Individual]
    qint32 m_LastIndividual = 0; // [Last Individual]
    qint32 m_LastPlace = 0; // [Last Place]
    qint32 m_LastCitation = 0; // [Last Citation]
    qint32 m_LastSource = 0; // [Last Source]
    qint32 m_LastMedia = 0; // [Last Media]
    qint32 m_LastResearcher = 0; // [Last Researcher]
    qint32 m_LastCorrespondence = 0; // [Last Correspondence]
    qint32 m_LastResearchTarget = 0; // [Last Research Target]
    qint32 m_LastProject = 0; // [Last Project]
    qint32 m_LastList = 0; // [Last List]
    qint32 m_LastEventTemplate = 0; // [Last Event Template]
    qint32 m_LastSourceTemplate = 0; // [Last Source Template]
    QString m_DataFolder; // [Data Folder]
    QByteArray m_Marks; // [Marks], at most kMaxMarksBytes
    qint32 m_LastEventTemplateGroup = 0; // [Last Event Template Group]
    qint32 m_LastEventTemplateLanguage = 0; // [Last Event Template Language]
};

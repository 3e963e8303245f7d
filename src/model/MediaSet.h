#pragma once

#include "model/IDNameSet.h"

#include <QString>
#include <QByteArray>

// The recordset on [Multimedia]: media records.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CMediaSet : public CIDNameSet
{
public:
    explicit CMediaSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Deletes the record with what it owns and clears the references to it.
    int DeleteWithLinks(int id, int options) override;

    qint32 m_Subject = 0; // [Subject]
    qint32 m_Setting = 0; // [Setting]
    QString m_Title; // [Title]
    qint32 m_MediaType = 0; // [Media Type]
    QString m_MediaFormat; // [Media Format]
    qint32 m_Flags = 0; // [Flags]
    QString m_FileName; // [File Name]
    QByteArray m_Blob; // [Blob]
    qint32 m_CreationSortDate = 0; // [Creation Sort Date]
    QString m_CreationDate; // [Creation Date]
    QString m_Location; // [Location]
    QString m_Condition; // [Condition]
    QString m_Caption; // [Caption]
    QString m_Description; // [Description]
    qint32 m_PreferredSize = 0; // [Preferred Size]
    double m_StartPos = 0.0; // [StartPos]
    double m_PreviewPos = 0.0; // [PreviewPos]
    double m_StopPos = 0.0; // [StopPos]
};

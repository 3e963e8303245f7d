#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Correspondence]: correspondence.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CCorrespondenceSet : public CIDNameSet
{
public:
    explicit CCorrespondenceSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Deletes the record with what it owns and clears the references to it.
    int DeleteWithLinks(int id, int options) override;

    QString m_SR; // [SR]
    qint32 m_Type = 0; // [Type]
    qint32 m_Date = 0; // [Date]
    QString m_TextDate; // [Text Date]
    qint32 m_CorrespondingResearcher = 0; // [Corresponding Researcher]
    qint32 m_CorrespondentType = 0; // [Correspondent Type]
    qint32 m_Correspondent = 0; // [Correspondent]
    QString m_Description; // [Description]
    QString m_StorageFilename; // [Storage Filename]
};

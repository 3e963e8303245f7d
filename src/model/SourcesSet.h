#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Sources]: sources and repositories.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CSourcesSet : public CIDNameSet
{
public:
    explicit CSourcesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Deletes the record with what it owns and clears the references to it.
    int DeleteWithLinks(int id, int options) override;

    QString m_RefType; // [Ref Type]
    qint32 m_Level = 0; // [Level]
    QString m_Title; // [Title]
    QString m_ShortName; // [Short Name]
    qint32 m_Type = 0; // [Type]
    QString m_TypeText; // [Type Text]
    QString m_Agency; // [Agency]
    qint32 m_AuthorType = 0; // [Author Type]
    QString m_Author; // [Author]
    QString m_Qualifier; // [Qualifier]
    QString m_Publisher; // [Publisher]
    qint32 m_Place = 0; // [Place]
    qint32 m_SortDate = 0; // [Sort Date]
    QString m_Date; // [Date]
    qint32 m_PubOriginalSortDate = 0; // [Pub Original Sort Date]
    QString m_PubOriginalDate; // [Pub Original Date]
    qint32 m_SourceRef = 0; // [Source Ref]
    qint32 m_RepositoryType = 0; // [Repository Type]
    qint32 m_RepositoryRef = 0; // [Repository Ref]
    QString m_Locater; // [Locater]
    QString m_MediaType; // [Media Type]
    QString m_SourceText; // [Source Text]
    qint32 m_Flags = 0; // [Flags]
    QString m_CitationText; // [Citation Text]
    QString m_SecondaryCitationText; // [Secondary Citation Text]
    QString m_BibliographyText; // [Bibliography Text]
    QString m_ExternalStorage; // [External Storage]
};

#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Citations]: citations of sources for data items.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CCitationsSet : public CIDNameSet
{
public:
    explicit CCitationsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Deletes the record with what it owns and clears the references to it.
    int DeleteWithLinks(int id, int options) override;

    // Positions on the first citation of that data item (index DataItem);
    // true when it has exactly that code and ref.
    bool SeekDataItem(int code, int ref);
    // The record's citations whose code lies in [codeFrom, codeTo]; 0 for ref 0.
    int CountDataItemCitations(int codeFrom, int codeTo, int ref);
    // Deletes the record's citations whose code lies in [codeFrom, codeTo],
    // with their excerpts, notes and list links; the number of citations.
    int DeleteCitations(int codeFrom, int codeTo, int ref);
    // Deletes the citations of the ids with their excerpts, notes and list
    // links; the number of citations.
    int DeleteCitationRows(const QList<int>& ids);
    // Deletes every citation of one data item; the number deleted.
    int DeleteDataItemCitations(int code, int ref);
    // Positions on the data item's citation of the source (index DataItem);
    // false when there is none.
    bool FindSourceCitation(int code, int item, int source);
    // Adds and saves a citation of the source for the data item, after the
    // item's other citations, and moves to it; its ID. 0 after showing the
    // engine's message on an error.
    int AddCitation(int code, int ind1, int ind2, int ind3, int name1, int name2, int name3, int item, int source);
    // The citations of a data item go to another item of the same code; with
    // newRef 0 they are deleted (with their list links and notes). The
    // number of citations changed.
    int MoveDataItemCitations(int code, int oldRef, int newRef);
    // The individual's own citations (data items 0 to 2) and every [Ind Ref],
    // [Ind Ref2] and [Ind Ref3] naming it go to the new individual; the
    // number of citations changed. Citations of media and places (codes 33
    // to 38), whose [Ind Ref] holds a place, are left alone.
    int ReplaceIndividualRef(int oldId, int newId);

    qint32 m_DataItemCode = 0; // [Data Item Code]
    qint32 m_DataItemRef = 0; // [Data Item Ref]
    qint32 m_Sequence = 0; // [Sequence]
    qint32 m_IndRef = 0; // [Ind Ref]
    qint32 m_IndRef2 = 0; // [Ind Ref2]
    qint32 m_IndRef3 = 0; // [Ind Ref3]
    qint32 m_NameRef = 0; // [Name Ref]
    qint32 m_NameRef2 = 0; // [Name Ref2]
    qint32 m_NameRef3 = 0; // [Name Ref3]
    qint32 m_EventRef = 0; // [Event Ref]
    qint32 m_SourceRef = 0; // [Source Ref]
    qint32 m_Flags = 0; // [Flags]
    QString m_WhereInSource; // [Where In Source]
    QString m_LeadText; // [Lead Text]
    QString m_Rationale; // [Rationale]
    QString m_ExcerptText; // [Excerpt Text]
    bool m_Exclude = false; // [Exclude]
    quint8 m_Support = 0; // [Support]
    quint8 m_Credibility = 0; // [Credibility]
};

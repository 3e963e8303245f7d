#pragma once

#include "model/DataItems.h"
#include "model/IDNameSet.h"

#include <QHash>
#include <QString>

#include <memory>

class CExcerptsSet;

// The recordset on [Citations]: citations of sources for data items.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CCitationsSet : public CIDNameSet
{
public:
    explicit CCitationsSet(DbDatabase* database);

    ~CCitationsSet() override;

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Empty texts become null; an event item's [Event Ref] defaults to the event.
    void Update() override;
    // Deletes the record with what it owns and clears the references to it.
    int DeleteWithLinks(int id, int options) override;
    // The describing text of the current citation: the cited person and item.
    QString GetDisplayName() override;
    // The citation that a typed "person: item" text names: the person's own
    // citation for an empty item, a name ("Name ..."), or an event of the
    // person; its ID or 0.
    int FindByName(const QString& text, bool allowPrefix) override;

    // The data-item code as read everywhere (the older 54 as 37); -1 for a
    // code outside 0 to 38.
    static int ReadDataItemCode(int code);
    // The id maps of a copy between databases (old id -> new id), one per
    // kind of record a data item can name.
    struct DataItemMaps {
        const QHash<qint32, qint32>* individuals = nullptr;
        const QHash<qint32, qint32>* names = nullptr;
        const QHash<qint32, qint32>* childLinks = nullptr;
        const QHash<qint32, qint32>* families = nullptr;
        const QHash<qint32, qint32>* events = nullptr;
        const QHash<qint32, qint32>* witnesses = nullptr;
        const QHash<qint32, qint32>* media = nullptr;
        const QHash<qint32, qint32>* placeNames = nullptr;
        const QHash<qint32, qint32>* places = nullptr;
    };
    // A surety a record keeps for one of its data items: surety itself (a
    // value above 5 reads 0), but 0 while no citation of the item exists.
    static int CitedSurety(DbDatabase& db, int code, int ref, int surety);
    // The cited record's id in the other database: ref through the code's
    // map; 0 when the code is no data item or ref is not in the map.
    static int MapDataItemRef(int code, int ref, const DataItemMaps& maps);
    // Stores the level on the cited record (raise only: never lowers it),
    // stamping the record's [Researcher]. 1 when stored or already so; 0
    // when the code is unknown, the record is missing, or it cannot be
    // written (read-only).
    int MarkDataItemCited(int level, int researcher, bool raiseOnly);
    // Sets [Exclude] and the flag bit from their words in a text (a GEDCOM
    // FLAGS line), each word matched whole and without letter case.
    void SetFlagsFromText(const QString& text);
    // The level the cited record reports for this citation; 0 (researcher
    // untouched) when the code is unknown or the record missing.
    int GetDataItemLevel(int* researcher = nullptr);
    // The citation's excerpts joined in source order: " . . . " between them
    // (and before one that starts in lower case); quoted, in double quotes
    // with non-breaking separators.
    QString GetExcerptText(bool quoted);
    // The imported [Excerpt Text] becomes excerpt records; the column is
    // emptied. False when the engine failed (nothing changed).
    bool SplitExcerptText();
    // Adds one excerpt of the citation's source placed from searchStart; its
    // [Stop] (searchStart for an empty text).
    int AddExcerptText(const QString& text, int searchStart);
    // Positions on the first citation of that data item (index DataItem);
    // true when it has exactly that code and ref.
    bool SeekDataItem(int code, int ref);
    // The record's citations whose code lies in [codeFrom, codeTo]; 0 for ref 0.
    int CountDataItemCitations(int codeFrom, int codeTo, int ref);
    // Deletes the record's citations whose code lies in [codeFrom, codeTo],
    // each through the citations' cascade (DeleteCitationRows). The number
    // of citations; -1 when the engine failed (nothing deleted, the error
    // shown, or passed on inside an enclosing transaction).
    int DeleteCitations(int codeFrom, int codeTo, int ref);
    // Deletes the citations of the ids in one all-or-nothing step, each with
    // what it owns (excerpts, notes, list, contact and field-code links),
    // its markers taken out of the texts that hold them and its mark
    // removed. The number of citations; -1 as DeleteCitations. The one
    // delete of citations in bulk: a source's delete calls it too.
    int DeleteCitationRows(const QList<int>& ids);
    // One citation (0: the current row) with its links; with kAskFirst asks
    // first and reports. The rows deleted; 0 when missing or declined.
    int DeleteRecord(int id, int flags);
    static constexpr int kAskFirst = 0x01;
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
    // The citations of the rows of table whose ownerColumn is owner, with a
    // code in items, take owner as their [Ind Ref]: a name, child link or
    // place name that moved to another person or place takes its citations'
    // owner with it. The number of citations changed.
    int FollowItemOwner(DataItemRange items, const QString& table, const QString& ownerColumn, int owner);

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

private:
    CExcerptsSet& Excerpts();

    std::unique_ptr<CExcerptsSet> m_pExcerpts;
};

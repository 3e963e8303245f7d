#pragma once

#include "platform/db/DbRecordset.h"

#include <QHash>
#include <QString>
#include <QVariantList>

// One-number query results: a single count ([Count]), or a list of counts
// per record id ([ID], [Count]). Always opened on an explicit SELECT.
//
// Guarantees:
//   * Values enter the SQL only as bound parameters; table and column names
//     are written bracketed.
//   * A database error is caught: the single-count operations then give -1
//     (GetMinValue 0) and the list opens false.
//   * GetCount sums every row of the id, wherever the rows lie in the list,
//     and looks ids up in a table built once per open (callers ask for one
//     id per shown record).
class CValueSet : public DbRecordset
{
public:
    explicit CValueSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    void Close() override;

    qint32 m_ID = 0;    // [ID], bound only for a list of counts
    qint32 m_Count = 0; // [Count]

    // A list of counts on a SELECT that returns [ID] and [Count].
    bool OpenList(const QString& sql, const QVariantList& params = {});
    // The [Count] of the first row of a SELECT: 0 when the result has no
    // row or holds null there; -1 on a database error.
    int QueryCount(const QString& sql, const QVariantList& params = {});

    // On a list: the sum of the counts of id; 0 when the id has no row.
    int GetCount(int id);
    // GetCount tested against a condition text such as ">2".
    bool MatchCount(int id, const QString& condition);

    // Lists of counts per record.
    bool OpenParentFamilyCounts();      // per individual: families as a child
    bool OpenSpouseFamilyCounts();      // per individual: families as a spouse
    bool OpenChildCounts();             // per individual: children
    bool OpenSourceLinkCounts();        // per source: citations and documents
    bool OpenMediaLinkCounts();         // per media record: links
    bool OpenResearchProjectCounts();   // per research target: objectives
    bool OpenSearchCounts();            // per research target: searches
    bool OpenObjectiveChildCounts();    // per objective: child objectives
    bool OpenObjectiveResearchCounts(); // per objective: research targets
    bool OpenPlaceUsageCounts();        // per place: events, sources, repositories, contacts, searches, research
    bool OpenPlaceNameCounts();         // per place: names
    bool OpenPlaceChildCounts();        // per place: places one level below
    bool OpenContactLinkCounts();       // per linked contact: links

    // Single counts.
    int CountChildObjectives(int parentId);
    // Highest value of a column: 0 for an empty table, -1 on an error.
    int GetMaxValue(const QString& table, const QString& column);
    // Lowest value: 0 for an empty table and on an error.
    int GetMinValue(const QString& table, const QString& column);
    // Rows of a flag; with flag 0 the list of counts per flag is opened and
    // its first count returned.
    int CountIndividualFlags(int flagId);
    int CountPlaceFlags(int flagId);
    int CountMediaFlags(int flagId);
    // Event tags with the bit set in [Flags] or [Flags Reverse]; -1 for bit 0.
    int CountEventTagsWithFlag(int bit);
    // User lists (Flags = 0) of a reference type, or of every type when empty.
    int CountLists(const QString& refType);
    // Members of a list; with 0 the list of counts per list is opened and its
    // first count returned.
    int CountListLinks(int listId);

private:
    int CountFlags(const QString& table, const QString& column, int flagId);
    int FirstCountOfList(const QString& sql);

    bool m_bList = false;
    bool m_bSumsBuilt = false;
    QHash<int, int> m_sums;
};

#pragma once

#include "database/MarkSet.h"
#include "model/MemorySet.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class CTamrixDoc;

// The marked records of a database document and its in-memory record lists:
// the set of marks, its [Marks] value in the settings row, one marked list
// per mark kind, the browse list of each record view and the result lists
// (RecordKindRegistry.h gives each kind's codes).
//
// Guarantees:
// - A mark's key holds its mark kind in the low four bits, and the set holds
//   only kinds below kMarkKindCount.
// - Marks made since the last save of a file are written before the set is
//   loaded again from that file, so they are never lost.
// - The lists are made on first use and live as long as the document.
class CMarkedRecords
{
public:
    // The first and last list codes of GetMemorySet (41 to 44 are the output
    // and graph lists and the navigation history); the marked list of mark
    // kind k is kMarkedListFirst + k.
    enum : int { kMemorySetFirst = 41, kMemorySetLast = 82, kMarkedListFirst = 64 };
    // Signature that opens a well-formed [Marks] value.
    static constexpr quint32 kMarksSignature = CMarkSet::kSignature;

    explicit CMarkedRecords(CTamrixDoc& document);
    ~CMarkedRecords();
    CMarkedRecords(const CMarkedRecords&) = delete;
    CMarkedRecords& operator=(const CMarkedRecords&) = delete;

    // Adds, removes, toggles, queries or clears marks (the kMark... bits of
    // CRecordsetOwner) of a record type (RecordTypes.h).
    int SetRecordMark(int id, int recordType, int flags);
    // Rebuilds the set from [Marks] (a value without the signature holds none).
    void LoadMarks();
    // Writes the set to [Marks] when it changed (not when there is no row).
    void SaveMarks();
    // Rebuilds the sixteen marked lists when they are stale and sends the
    // document's kHintMarkedLists.
    void RefreshMarkedLists();
    // The marked list shown by a browser category "B" to "M"; none for any
    // other category.
    CMemorySet* GetMarkedListForCategory(const QString& category);
    // The marked records of a record kind's marked-list code, the marked
    // lists refreshed first; none for other codes and for kinds that cannot
    // be marked.
    CMemorySet* GetMarkedListSet(int code);
    // The document's list of a code (kMemorySetFirst to kMemorySetLast),
    // created on first use with the category code - 45; none for a code
    // outside that range.
    CMemorySet* GetMemorySet(int code);
    // Puts the ids into the result list of the record type, row i holding the
    // i-th id with empty texts; the list for the browser to show.
    CMemorySet* ShowIdList(int recordType, const QList<int>& ids);
    // A record view's browse list, copied into the document's browse list of
    // the view's kind (one row per id, empty texts) for the browser to show;
    // an empty list empties it. Sends the document's browseListChanged with
    // the list code.
    void SetBrowseListSet(int viewKind, const QList<int>& ids);

    const QHash<quint32, quint32>& GetMarks() const { return m_MarkSet.Marks(); }
    bool HaveMarksChanged() const { return m_MarkSet.HasChanged(); }
    bool AreMarkedListsStale() const { return m_MarkSet.AreListsStale(); }

private:
    CTamrixDoc& m_document;
    CMarkSet m_MarkSet;
    std::unique_ptr<CMemorySet> m_MemorySets[kMemorySetLast - kMemorySetFirst + 1];
};

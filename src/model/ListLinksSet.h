#pragma once

#include "platform/db/DbRecordset.h"

#include <QString>

// The recordset on [List Links]: the members of user lists.
// It binds every column of the table in the table's order.
//
// Guarantees:
// - Every write of a list's links, through the recordset or the operations
//   below, queues the list in its document, whose idle pass renews the
//   list's change date.
class CListLinksSet : public DbRecordset
{
public:
    explicit CListLinksSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Both queue the row's list for its change stamp first.
    void Update() override;
    void Delete() override;

    // Takes the current row out of its list (exclude: a [Ref] of 1 or more
    // is negated) or revives it (a [Ref] below 0 is negated back). 1 when
    // the row was written, 0 when it was already so.
    int SetExclusion(bool exclude);
    // Adds a copy of a link of another database (its letter and
    // description) with the ids given, and moves to it. False, after the
    // engine's error was shown (or passed on inside an enclosing
    // operation), when it could not be written.
    bool CopyLink(const CListLinksSet& source, int newRef, int newList, int newRef2);

    // Deletes every list link of the record; the number deleted.
    int DeleteLinksOfRecord(const QString& refType, int ref);
    // Moves the record's list links, its exclusions too, to another record;
    // the number changed.
    int RepointLinks(const QString& refType, int oldRef, int newRef);
    // Whether the list holds the record with this letter and second
    // reference (a null Ref2 counts as 0).
    bool LinkExists(int listRef, int ref, const QString& refType, int ref2);
    // Whether no row has the list.
    bool IsListEmpty(int listRef);
    // Whether a row of the list has a description.
    bool ListHasDescriptions(int listRef);
    // Whether a row of the list has a second reference above 0.
    bool ListHasSecondRefs(int listRef);
    // Stores a group of possible duplicates (individual ids, the first the
    // head) in list -2: a head row and a row per other member, each unless
    // present. False for fewer than two ids, and when a head already lists
    // every member of the group.
    bool AddDuplicateGroup(const QList<int>& group);

    // ---- Combining lists ----
    // A link is excluded while its [Ref] is negated: the set operations of a
    // paste first exclude, then re-include or add what the source holds, and
    // finally delete what is still excluded, all inside the caller's
    // transaction, so an excluded link never outlives the operation. A link
    // is known by its list, letter, record and second reference.
    enum : int { kPasteReplace = 0, kPasteAdd = 1, kPasteKeepCommon = 2, kPasteToggle = 3, kPasteRemove = 4 };
    enum : int { kDeleteAll = 0, kDeleteExcluded = 1, kDeleteIncluded = 2 };
    // One record against the list by operation: replace adds the link or
    // re-includes an excluded one; add adds it unless present; keep common
    // re-includes an excluded one only; toggle excludes a present one or adds
    // an absent one; remove deletes it. The number of rows written.
    int ChangeLink(int listId, int ref, const QString& letter, const QString& description, int ref2, int operation);
    // With exclude set, negates [Ref] of every included link of the list;
    // without it, re-includes every excluded one. The number changed.
    int ExcludeAllLinks(int listId, bool exclude);
    // Deletes the list's links: all (kDeleteAll), the excluded ones
    // (kDeleteExcluded) or the included ones (kDeleteIncluded).
    int DeleteLinks(int listId, int flags);

    qint32 m_ListRef = 0; // [List Ref]
    QString m_RefType; // [Ref Type]
    qint32 m_Ref = 0; // [Ref]
    qint32 m_Ref2 = 0; // [Ref2]
    QString m_Description; // [Description]
};

#pragma once

#include "model/IDNameSet.h"

#include <QString>

#include <memory>

class CTamrixDoc;

// The recordset on [Lists]: user lists of records.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
class CListsSet : public CIDNameSet
{
public:
    explicit CListsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Deletes the list (0: the current row) with its entries, all or
    // nothing; option 0x01 asks first and reports. The rows deleted.
    int DeleteWithLinks(int id, int options) override;
    // Adds a copy of a list of another database (its name, letter,
    // description, flags and change date, the date kept as it was) and
    // moves to it; the new list's id, 0 when it could not be written (the
    // engine's error was shown, or passed on inside an enclosing operation).
    int CopyList(const CListsSet& source);

    // ---- Categories of the database browser ----
    // Every item of the browser's tree names a set of records by its
    // category code (database/BrowserCategories.h); these answer for a code,
    // or for an id and a subtype (-1: the first number is a plain code).
    // Those that read the document's in-memory lists (query results, browse
    // lists, marked records) are defined beside the category rules in
    // database/BrowserCategories.cpp.

    // The display name: a user list's [Name], a flag's name, else the
    // item's own label.
    static QString GetListName(CTamrixDoc& doc, int idOrCode, int subtype = -1);
    // How an output's selection shows a list entry: a user list, flag or
    // other packed entry by its name between double quotes, any other
    // entry by its own label. name (when given) gets the name alone.
    static QString SelectionLabel(CTamrixDoc& doc, int code, QString* name = nullptr);
    // The count the tree shows; -1 when the category has none.
    static int GetMemberCount(CTamrixDoc& doc, int idOrCode, int subtype = -1);
    // The record-type letter: a user list's own [Ref Type] (form 0), "L" for
    // the Lists item, "?" for a category without a record type.
    static QString GetRefTypeLetter(CTamrixDoc& doc, int idOrCode, int subtype = -1, int form = 0);
    // The index of the category's picture in the shared small image list.
    static int GetRefTypeImage(CTamrixDoc& doc, int code);
    // The display label of a record-type letter; empty for a letter that
    // names no record type.
    static QString GetRefTypeLabel(const QString& letter);
    // The user lists of one kind of record (its [Ref Type] letter), by name:
    // their ids and names.
    struct ListEntry
    {
        int id = 0;
        QString name;
    };
    static QList<ListEntry> ListsOfType(DbDatabase& database, const QString& letter);
    // Opens the members of a category as a recordset with its record type
    // set (m_RecordKind), on its first row; none for codes without members
    // or when the database refuses.
    // - Whole-table categories: the table's own recordset opened as a table;
    //   the caller sorts it by switching the index.
    // - Event tags and role kinds: in-memory lists whose orders sort by tag,
    //   name or language.
    // - The document's own lists: returned as they are.
    // - Lists kept in link tables, the lists of lists and the objectives:
    //   queries in the order of sortColumn (0 by id, 1 by name, 2
    //   individuals by given names, further columns of the record list
    //   where the type has them), opened again to sort otherwise.
    // *flags comes back with:
    // - kMemberSetOfDocument: the set is the document's own in-memory list;
    //   the caller never closes or deletes it (*owned stays empty);
    // - kMemberSetTwoRows: each record is shown in two rows, the second
    //   with the link's text (the data-problem list);
    // - kMemberSetNamedBySecond: a row stands for the record its second
    //   reference names (the possible-duplicates list).
    // Otherwise the caller owns the set through *owned.
    enum : int { kMemberSetOfDocument = 0x1, kMemberSetTwoRows = 0x2, kMemberSetNamedBySecond = 0x4 };
    static CIDNameSet* OpenMemberSet(CTamrixDoc& doc, int idOrCode, int subtype, int* flags, int sortColumn,
        std::unique_ptr<CIDNameSet>* owned);

    QString m_RefType; // [Ref Type]
    QString m_Description; // [Description]
    qint32 m_Flags = 0; // [Flags]
};

// The record type 6-18 of a [Ref Type] letter by its place in
// "IFPTSMZRKJOEY", 110 for "L", 0 for any other letter. An empty letter
// takes the current [Ref Type] of lists (when given), and individuals when
// that is empty too.
int RefTypeFromLetter(const CListsSet* lists, const QString& letter);

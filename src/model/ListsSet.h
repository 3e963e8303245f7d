#pragma once

#include "model/IDNameSet.h"

#include <QString>

#include <memory>

class CMemorySet;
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
    // The members of a category as a record list with its record type set.
    // Bit 0 of *flags set: the list is the document's own (it is returned,
    // *owned stays empty, the caller must not change its ownership); else
    // the caller owns it through *owned. None for codes without members.
    enum : int { kMemberSetOfDocument = 0x1 };
    // The rows are in the category's own order; the record list sorts them
    // by its columns itself.
    static CMemorySet* OpenMemberSet(
        CTamrixDoc& doc, int idOrCode, int subtype, int* flags, std::unique_ptr<CMemorySet>* owned);

    QString m_RefType; // [Ref Type]
    QString m_Description; // [Description]
    qint32 m_Flags = 0; // [Flags]
};

// The record type 6-18 of a [Ref Type] letter by its place in
// "IFPTSMZRKJOEY", 110 for "L", 0 for any other letter. An empty letter
// takes the current [Ref Type] of lists (when given), and individuals when
// that is empty too.
int RefTypeFromLetter(const CListsSet* lists, const QString& letter);

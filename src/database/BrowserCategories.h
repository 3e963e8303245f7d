#pragma once

#include "model/RecordKindRegistry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class CTamrixDoc;

// The category codes of the database browser: one integer names each item of
// the browser's tree and the set of records it stands for. Codes up to 110
// name fixed items; above 110 a code packs a record id and a subtype as
// id * 8 + 110 + subtype (user lists, project objectives, single flags and
// role kinds). The tree, the record list and the clipboard all speak it.
//
// Guarantees:
// - EncodeRefTypeCode and DecodeRefTypeCode undo each other for ids above 0
//   and subtypes 0 to 7.
// - Reading members and counts only reads the database; user text never
//   enters SQL except as a bound parameter.

enum BrowserCode : int {
    kCodeRoot = 0,
    kCodeRecords = 5,
    kCodeFlagsGroup = 25,
    kCodeIndividualFlags = 26,
    kCodePlaceFlags = 28,
    kCodeMediaFlags = 31,
    kCodeRoles = 38,
    kCodeSpecialLists = 40,
    kCodeOutputSelection = 41,
    kCodeGraphFirst = 42,
    kCodeGraphSecond = 43,
    kCodeHistory = 44,
    kCodeDuplicates = 45,
    kCodeProblems = 46,
    kCodeQueryResults = 47,
    kCodeReportSelection = 48,
    kCodeReportIndividuals = 49,
    kCodeBrowseLists = 50,
    kCodeMarkedGroup = 65,
    kCodeLists = 110,
};

enum BrowserSubtype : int {
    kSubtypeUserList = 0,
    kSubtypeObjective = 1,
    kSubtypeIndividualFlag = 2,
    kSubtypePlaceFlag = 3,
    kSubtypeMediaFlag = 4,
    kSubtypeRoleKind = 5,
};

// The groups RefTypeGroup sorts codes into.
enum BrowserGroup : int {
    kGroupComputedStored = 0, // 45, 46: stored results of the tools
    kGroupRecords = 1,        // 6-18
    kGroupInMemory = 2,
    kGroupFolder = 3,         // 85-97
    kGroupOtherPacked = 4,    // flags, role kinds
    kGroupMarked = 5,         // 66-78
    kGroupBrowse = 6,         // 51-63
    kGroupUserList = 7,       // packed, subtype 0
    kGroupObjective = 8,      // packed, subtype 1
};

struct ListMember
{
    int ref = 0;
    int ref2 = 0;
    QString description;
    friend bool operator==(const ListMember& left, const ListMember& right)
    {
        return left.ref == right.ref && left.ref2 == right.ref2;
    }
};

constexpr int EncodeRefTypeCode(int id, int subtype) { return id * 8 + kCodeLists + subtype; }
constexpr bool IsPackedCode(int code) { return code > kCodeLists; }
// The id and subtype of a packed code; (code, -1) for a fixed code.
void DecodeRefTypeCode(int code, int* id, int* subtype);
int RefTypeGroup(int code);

// The role-kind flag word of role kind k (1-11); 0 outside.
int RoleKindFlag(int kind);

// The record type (6-18) a category holds; 0 when it holds no records of a
// table (groups, the list of lists, the history). User lists are read from
// [Lists]: an empty letter counts as individuals.
int RecordTypeOfCode(CTamrixDoc& doc, int code);
// The [Ref Type] letter of a category; empty when none.
QString RefTypeLetterOfCode(CTamrixDoc& doc, int code);

// The members of a category, in the category's own order; an empty list for
// codes that hold none.
QList<ListMember> CategoryMembers(CTamrixDoc& doc, int code);

// A label without a trailing " (n)" (the foundation's stripping).
QString LabelWithoutCount(const QString& label);
// "name (n)" when n is above 0, else the name.
QString LabelWithCount(const QString& name, int count);

// The columns the record list shows for a record type after the id column:
// their heading string ids (0: the type's own name heading).
QList<int> ColumnHeadingsOfType(int recordType);
// The index of its table that sorts a record type by a column of the record
// list: "PrimaryKey" for the id column; for the individuals' name column
// "LastFirst", or "Name" with given names first; events by "DateKey", "Tag"
// and "PlaceKey" (not by their participants); event tags by "Tag", "Name"
// and "Language"; any other type by "Name", quietly (*quiet) because some
// tables have none. Empty where the order is kept (citations' column).
QString BrowserSortIndex(int recordType, int column, bool givenFirst, bool* quiet);
// The texts the record list shows in the columns after the id for one
// record of a type: individuals' and partners' names surname first unless
// givenFirst, notes as plain text. Empty when there is no such record.
// Only reads.
QStringList RecordColumnTexts(CTamrixDoc& doc, int recordType, int id, bool givenFirst);

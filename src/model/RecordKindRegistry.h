#pragma once

#include "model/DataItems.h"
#include "model/MarkKinds.h"
#include "model/RecordKinds.h"
#include "model/RecordTypes.h"
#include "model/ViewKind.h"

#include <QChar>
#include <QList>
#include <QString>

#include <memory>

class CIDNameSet;
class DbDatabase;

// The record-kind registry: what each kind of record means to every part of
// the program, in one row per kind. The browser's categories, the marks and
// their lists, the browse and result lists, the navigation history, the
// window layout and the record views look a kind up here; nothing else keeps
// a table of kinds.
//
// A row stands for a kind of record the user sees or marks: the record kinds
// with a [Ref Type] letter (RecordKinds.h), and the sub-records and tables
// that have a record type, a mark kind or a window of their own without
// one (names, child links, contacts, place names, source templates).
//
// Guarantees:
// - Every code in a row is one of the stored codes named in RecordKinds.h,
//   RecordTypes.h, MarkKinds.h, DataItems.h and ViewKind.h; no two rows share
//   a kind, a letter, a record type, a mark kind, a view kind or a table.
// - Lookups that find no row return none (a null pointer) or the "none"
//   value their comment names; they never fail.
// - Plain data: usable from every layer, no database is read.

// The codes of the document's in-memory lists that stand for one record kind
// (the browse, marked and folder items of the database browser): the kind's
// number plus a fixed offset.
constexpr int BrowseListCode(int kind) { return kind + 45; }
constexpr int MarkedListCode(int kind) { return kind + 60; }
constexpr int FolderCode(int kind) { return kind + 79; }

// Where a kind shows in the database browser (RecordKindInfo::browser).
enum BrowserPresence : unsigned {
    kBrowserBrowseItem = 0x1,  // an item for the browse list of its record view
    kBrowserBrowseDrop = 0x10, // records may be dropped on that item
    kBrowserMarkedItem = 0x2,  // an item for its marked records
    kBrowserMarkedCount = 0x4, // the marked item shows how many are marked
    kBrowserCounted = 0x8,     // its records item shows how many there are
};

// The badge a kind's windows and records wear: a coloured square with a
// letter, drawn at run time.
struct RecordBadge
{
    unsigned colour = 0; // 0xRRGGBB; 0 for a kind without a badge
    char letter = 0;
};

// How the database browser's record list shows one column after the id.
enum BrowserTextShape : unsigned char {
    kTextAsStored,   // one column of the kind's columns SQL as it stands
    kTextPersonName, // two columns, [Name] and [Surname], shown as a name
    kTextRich,       // one column that may hold rich text, shown plain
    kTextLanguage,   // one column holding a language id, shown as its three-letter code
};

struct BrowserColumn
{
    int headingId = 0;
    BrowserTextShape shape = kTextAsStored;
    // The index of the kind's table that sorts the record list by the
    // column, and the one for given names first where that differs; none
    // where the list keeps its order. quietSort: some tables lack the index,
    // which is no fault worth a message.
    const char* sortIndex = nullptr;
    const char* givenFirstSortIndex = nullptr;
    bool quietSort = false;
    // The ORDER BY terms (r: the record) sorting the members of a list by
    // the column, and by its given-first form; none for the link order.
    const char* memberOrder = nullptr;
    const char* givenFirstMemberOrder = nullptr;
};

// The record list of a kind in the database browser.
struct BrowserColumns
{
    // Reads the texts of one record by its id, bound as ?1: one SQL column
    // per column below, two for a person's name (BrowserColumnsSql).
    const char* columnsSql = "";
    // The record's columns (r) a list member shows as [Name] and [Surname].
    const char* memberNames = "NULL AS [Name], NULL AS [Surname]";
    int count = 1;
    BrowserColumn columns[4];
};

struct RecordKindInfo
{
    RecordKind kind = kKindNone;  // kKindNone for sub-records without a letter
    char letter = 0;              // the [Ref Type] letter; 0 for none
    int recordType = -1;          // RecordType for marks, focus and result lists; -1 none
    int markKind = -1;            // MarkKind; -1 when the kind cannot be marked
    // The letter of its marked list among the browser categories "B" to "M";
    // 0 for none. Its category number is the letter's place from "B" plus 6.
    char markedCategory = 0;
    DataItemRange items{-1, -1};  // what its citations cite; {-1, -1} for none
    const char* table = "";       // the table holding its rows
    // The ids of its records item in the database browser, in order.
    const char* defaultQuery = "";
    int browseList = 0;           // the document list its record view fills; 0 none
    int resultList = 0;           // the document list ShowIdList fills; 0 none
    int viewKind = kViewNone;     // the window that shows one of its records
    int nameId = 0;               // the kind's name as a label ("Individuals")
    int singularId = 0;           // one record's kind in running text ("individual")
    int captionId = 0;            // the word in its window's caption
    int newId = 0;                // the New command's prompt
    int deleteId = 0;             // the Delete command's prompt
    int buttonImage = 0;          // the picture of the frame's New and Delete buttons; 0 none
    unsigned browser = 0;         // BrowserPresence bits
    RecordBadge badge{};
    // Its columns in the browser's record list; none for one column showing
    // the table's [Name] (BrowserColumnsOfKind).
    const BrowserColumns* browserColumns = nullptr;
    // Makes an unopened recordset of the class that keeps the kind's rows;
    // none for kinds without a class of their own (user lists, sub-records).
    std::unique_ptr<CIDNameSet> (*newRecordset)(DbDatabase* db) = nullptr;
    // The texts an in-memory list of the kind shows for the record the set
    // stands on; none where such a list keeps the texts it was made with.
    void (*readListTexts)(CIDNameSet& set, QString& name, QString& surname) = nullptr;
};

// Every row, record kinds in the order of their numbers first.
const QList<RecordKindInfo>& RecordKindRows();

// The row of a record kind (6 to 18, lists); none for other kinds.
const RecordKindInfo* FindRecordKind(int kind);
// The row of a record type; none for a type without one.
const RecordKindInfo* FindRecordType(int recordType);
// The row of a view kind; none for windows that show no kind of record.
const RecordKindInfo* FindKindOfView(int viewKind);
// The row of a linked field's code (LinkFlags): the record type of the
// records it links; for a table of no record kind and no record type
// (source templates), the code of its window. None for other codes.
const RecordKindInfo* FindKindOfLinkCode(int code);
// The row of a mark kind; none outside 0 to 15.
const RecordKindInfo* FindMarkKind(int markKind);
// The row of the kind whose rows a table holds; none for other tables.
const RecordKindInfo* FindKindOfTable(const QString& table);
// The row of a marked-records category letter "B" to "M"; none for others.
const RecordKindInfo* FindMarkedCategory(QChar category);
// The row whose marked category has this number (6 to 17); none for others.
const RecordKindInfo* FindCategoryNumber(int category);

// The browser category number of a marked-records letter ("B" is 6).
constexpr int MarkedCategoryNumber(char letter) { return letter - 'B' + kKindIndividual; }

// The [Ref Type] letter of a record kind; a null QChar for a kind without
// one. RecordKindFromLetter undoes it for the kinds with a letter (6 to 18
// and lists) and gives kKindNone for any other letter (upper case).
QChar RecordKindLetter(int kind);
int RecordKindFromLetter(QChar letter);

// The table of a record kind; empty for a kind without one.
QString TableOfRecordKind(int kind);
// The mark kind of a record type; -1 for a type that cannot be marked.
int MarkKindOfRecordType(int recordType);
// Whether a record kind shows in the browser as the BrowserPresence bits
// say; false for kinds without a row.
bool KindShows(int kind, unsigned presence);
// The record type of a record kind (6 to 18); -1 when it has none.
int RecordTypeOfKind(int kind);
// The record type of the records a view kind's window shows; -1 for windows
// of no kind or of a kind without a record type.
int RecordTypeOfView(int viewKind);
// The record kind (6 to 18) of a record type; kKindNone when none.
int KindOfRecordType(int recordType);
// The document list a view kind's record view fills with its browse list,
// and the result list of a record type; the individuals' list for any other.
int BrowseListOfViewKind(int viewKind);
int ResultListOfRecordType(int recordType);

// The browser's record list of a kind: its row's columns, else one column
// of the table's [Name]. Query result rows are listed as individuals.
const BrowserColumns& BrowserColumnsOfKind(int kind);
// The SQL reading one record's columns of the list by its id (?1): the
// row's, else the table's [Name]; empty for a kind without a table.
QString BrowserColumnsSql(int kind);

// The SQL of a place's full name, its names from the smallest jurisdiction
// up joined by commas, for the place whose id idExpression gives.
QString PlaceFullNameSql(const QString& idExpression);

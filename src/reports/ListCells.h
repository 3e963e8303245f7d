// The cell kinds of list report fields, one table of sub-kinds per record
// kind (ListCellsIndividuals.cpp, ListCellsEvents.cpp, ListCellsPlaces.cpp),
// and the small rules of the list section that stand alone.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class CListSection;
class CRepField;
class CTamrixDoc;
struct ListCellRecord;

using ListKindWriter = void (*)(CListSection& section, const CRepField& field, ListCellRecord& cell);

// The writer of a field kind; none for kinds that compute nothing.
ListKindWriter ListKindWriterOf(int kind);
ListKindWriter ListIndividualKindWriter(int kind);
ListKindWriter ListEventKindWriter(int kind);
ListKindWriter ListPlaceKindWriter(int kind);

// The cell of one sub-kind from the row its kind read.
using ListSubKindCell = void (*)(CListSection& section, const QVariantList& row, ListCellRecord& cell);
struct ListSubKindRow
{
    int subKind;
    ListSubKindCell cell;
};
// The row of a sub-kind in a table; none when the table has none.
const ListSubKindRow* FindListSubKind(const ListSubKindRow* rows, int count, int subKind);

// The common cell forms.
void ListSetNumber(ListCellRecord& cell, qint64 n);
// A stored date: the formatted text, the sort date as value, the stored
// text as sort text; a phrase date's value is not compared.
void ListSetDate(CListSection& section, ListCellRecord& cell, int sortDate, const QString& storedText);
void ListSetChangeDate(ListCellRecord& cell, const QVariant& stamp);
void ListSetMark(ListCellRecord& cell, bool set);
// Item part (from 0) of a ";"-separated message.
QString ListWord(int message, int part);
// A note of a record (general "G", research "R" ...) made safe for the
// output format; the cell becomes rich text.
void ListSetNote(CListSection& section, ListCellRecord& cell, const char* refType, qint64 id, const char* noteType);
// The kinds of further record kinds.
ListKindWriter ListFamilyKindWriter(int kind);
ListKindWriter ListSourceKindWriter(int kind);
ListKindWriter ListResearchKindWriter(int kind);
ListKindWriter ListRelationKindWriter(int kind);
ListKindWriter ListMediaKindWriter(int kind);
ListKindWriter ListCitationKindWriter(int kind);
ListKindWriter ListUseKindWriter(int kind);
// Writes the media linked to a record (reference letter and id) as the
// field's values; with join request bit 0x2 all on one line.
void WriteLinkedMediaCells(CListSection& section, const CRepField& field, ListCellRecord& cell, const QString& letter,
    qint64 id, int joinRequest);

// The citation style bits of a formatted citation cell: style 1 footnote,
// 2 short footnote, 3 bibliography, with the report's citation options.
unsigned ListCitationStyle(const CListSection& section, int style);
// A source formatted without a citation: a part of a work (level 2) under
// its higher source, an unpublished source (level 3) alone as the lower
// record, any other as the work; own is the source's own text of the form
// (empty: the template's). Rich text; empty without a citation formatter.
QString ListFormattedSource(CListSection& section, int style, qint64 sourceId, int level, qint64 higherId,
    const QString& own);
// A citation formatted in a style; rich text.
QString ListFormattedCitation(CListSection& section, int style, qint64 citationId);

// Fills the cell from the first linked row that passes (all-values off),
// or writes each passing row's value as a further line (all-values on).
// Sub-kind 0 lets a record without any value pass a "!*" requirement.
void WriteLinkedRows(CListSection& section, const CRepField& field, ListCellRecord& cell,
    const QList<QVariantList>& rows, const std::function<bool(const QVariantList&, ListCellRecord&)>& fill);

// The gap between labels across or down: what is left of the room spread
// over the gaps; 0 for one label or when the labels do not fit.
int ListLabelGap(int room, int size, int count);
// The RTF indent of an indented list line: the step (thousandths of an
// inch) times the level, in twips.
QString ListIndentText(int indentStep, int level);
// The outline number of a numbered list line: numbers[level] becomes
// sequence + 1; the numbers 0 to level joined by points.
QString ListOutlineNumber(QList<int>& numbers, int level, int sequence);

// The project objectives of a record list and every objective below them,
// in the order of their hierarchy texts.
struct ListObjectiveRow
{
    qint64 id = 0;
    QString hierarchy;
    int level = 0, sequence = 0;
};
// Whether the hierarchy text lies in the subtree of the prefix: the prefix
// itself or a text that continues it after a point ("1" holds "1" and
// "1.2", never "10").
bool ObjectiveInSubtree(const QString& prefix, const QString& hierarchy);
// Offers a hierarchy text to the prefixes (a covered text changes nothing; a
// text covering a prefix replaces it).
void OfferObjectivePrefix(QStringList& prefixes, const QString& hierarchy);
QList<ListObjectiveRow> OpenObjectiveHierarchySet(CTamrixDoc& database, const QList<int>& members);

// List cells of individuals: their names (kind 2) and the individual itself
// (kind 12), one row per sub-kind.
#include "reports/ListCells.h"
#include "reports/ListSection.h"

#include "reports/GenRepDoc.h"

#include "database/TamrixDoc.h"
#include "foundation/Calendars.h"
#include "foundation/DateFormatter.h"
#include "foundation/SortDate.h"
#include "model/NameTypes.h"
#include "reportdefs/RepSelections.h"

#include <QDateTime>

namespace {

// --- Kind 2: the names of the individual --------------------------------------------
// Columns of a name row.
enum : int { kNameId, kNameType, kNameText, kNameSurname, kNamePhonetic, kNamePrincipal, kNameDefining };

// The table escapes plain cells for the output format itself.
QString IndRtfSafe(CListSection&, const QString& text)
{
    return text;
}

// The surname as it is stored between slashes, and its parts around the
// first "/" of the surname column.
QString IndSurnamePart(const QString& surname, int part)
{
    // For "Berg /Jr", part 1 gives "Jr", part 2 gives "Berg" and any other part gives "Berg Jr".
    // Without a slash, part 1 is empty and part 2 is the whole surname.
    const qsizetype slash = surname.indexOf(u'/');
    if (part == 1)
        return slash < 0 ? QString() : surname.mid(slash + 1).trimmed();
    if (part == 2)
        return slash < 0 ? surname : surname.left(slash).trimmed();
    // Works on a copy, because remove changes the string in place. Simplifying closes the gaps
    // that the removed slashes leave.
    return QString(surname).remove(u'/').simplified();
}

// Takes the first word of what stands before the first slash: "Mary Ann /Smith/" gives "Mary". A
// name that begins with a slash gives an empty text.
QString IndGivenNames(const QString& name)
{
    const qsizetype slash = name.indexOf(u'/');
    const QString given = (slash < 0 ? name : name.left(slash)).simplified();
    // Relies on the text being simplified already. A leading space would make the first section
    // empty.
    return given.section(u' ', 0, 0);
}

// The functions read a name row by the kName positions. Sub-kinds 2, 8, 9 and 10 cut a part out of
// a name, and IndNeedsFullName lists these same numbers, so both must change together.
const ListSubKindRow kNameCells[] = {
    {0, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // Looks the type's name up anew for each name row. Where a type has several entries the
         // first by sequence and then ID is taken, and an unknown type gives an empty text.
         const QList<QVariantList> type = s.Rows(QStringLiteral(
             "SELECT [Name] FROM [Identifier Types] WHERE [Type ID] = ? ORDER BY [Sequence], [ID] LIMIT 1"),
             {r[kNameType]});
         c.text = type.isEmpty() ? QString() : type.first().value(0).toString();
         c.citeItem = 3;
     }},
    {1, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The slashes mark the surname in the stored name and are not shown: "John /Smith/"
         // becomes "John Smith".
         c.text = QString(r[kNameText].toString()).remove(u'/').simplified();
         QString sort;
         // The sort text is the person's, not that of this name, so the different names of one
         // person sort under the same key. The null argument leaves out the display name.
         s.PersonName(s.m_rowId, nullptr, &sort);
         c.sortText = sort;
         c.valueClass = kListClassName;
         c.citeItem = 3;
     }},
    {2, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = IndRtfSafe(s, IndSurnamePart(r[kNameSurname].toString(), 0));
         c.citeItem = 3;
     }},
    {3, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = r[kNamePhonetic].toString(); }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = r[kNamePrincipal].toInt() ? QStringLiteral("*") : QString();
     }},
    {5, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kNameDefining].toLongLong()); }},
    {6, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "N", r[kNameId].toLongLong(), "G"); }},
    {7, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "N", r[kNameId].toLongLong(), "R"); }},
    {8, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = IndRtfSafe(s, IndGivenNames(r[kNameText].toString()));
         c.citeItem = 3;
     }},
    {9, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = IndRtfSafe(s, IndSurnamePart(r[kNameSurname].toString(), 1));
         c.citeItem = 3;
     }},
    {10, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = IndRtfSafe(s, IndSurnamePart(r[kNameSurname].toString(), 2));
         c.citeItem = 3;
     }},
};

// Sub-kinds that show only names of the full-name class.
bool IndNeedsFullName(int subKind)
{
    return subKind == 2 || subKind == 8 || subKind == 9 || subKind == 10;
}

// Runs the sub-kind's function on each name of the person in stored order. The callback leaves a
// name out by returning false.
void WriteNameCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const ListSubKindRow* row = FindListSubKind(kNameCells, int(std::size(kNameCells)), field.m_Variant);
    if (!row)
        return;
    // The column order must match the kName enum. The ID settles the order of names with the same
    // sequence.
    const QList<QVariantList> names = s.Rows(QStringLiteral(
        "SELECT [ID], [Type], [Name], [Surname], [Phonetic Name], [Principal], [Defining Event] "
        "FROM [Individual Names] WHERE [Ind ID] = ? ORDER BY [Sequence], [ID]"), {s.m_rowId});
    // Without name rows the full-name sub-kind still asks PersonName, and the cell counts as a
    // name only if that succeeds. The other sub-kinds stay empty.
    if (names.isEmpty()) {
        if (field.m_Variant == 1 && s.PersonName(s.m_rowId, &cell.text, &cell.sortText))
            cell.valueClass = kListClassName;
        return;
    }
    WriteLinkedRows(s, field, cell, names, [&](const QVariantList& r, ListCellRecord& c) {
        // The class of a name's type comes from the name-type table.
        if (IndNeedsFullName(field.m_Variant) && GetNameTypeClass(&s.db(), r[kNameType].toInt()) != kNameClassFull)
            return false;
        // The cell is tied to the name's record, not to the individual's.
        c.recordId = r[kNameId].toLongLong();
        row->cell(s, r, c);
        return true;
    });
}

// --- Kind 12: the individual ----------------------------------------------------------
enum : int { kIndId, kIndSex, kIndFrom, kIndSequence, kIndTo, kIndChange };

// Runs a count query for the row's record. The row id is bound once for each question mark in the
// text, so a query may test the person in several columns, but each placeholder has to mean this
// same id. No result row counts as 0.
qint64 IndCount(CListSection& s, const char* sql)
{
    const QString text = QString::fromLatin1(sql);
    QVariantList params;
    for (qsizetype n = text.count(u'?'); n > 0; --n)
        params.append(s.m_rowId);
    const QList<QVariantList> rows = s.Rows(text, params);
    return rows.isEmpty() ? 0 : rows.first().value(0).toLongLong();
}

// The functions read the one row of the individual by the kInd positions. Sub-kinds 10 to 17
// ignore it and run their own count for the section's row.
const ListSubKindRow kIndividualCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         ListSetNumber(c, r[kIndId].toLongLong());
         c.citeItem = 0;
     }},
    {1, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         s.PersonName(r[kIndId].toLongLong(), &c.text, &c.sortText);
         c.valueClass = kListClassName;
         c.citeItem = 0;
     }},
    {2, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         const int from = r[kIndFrom].toInt();
         c.text = s.FormatSortDate(from, QString());
         // The shown text comes from the date alone, but the sort value falls back on the sequence
         // when the date is 0, so undated people still have an order among themselves.
         c.value = from ? from : r[kIndSequence].toInt();
         c.valueClass = kListClassDate;
     }},
    {3, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = s.FormatSortDate(r[kIndTo].toInt(), QString());
         // Unlike the from date there is no fallback: a missing date sorts as 0.
         c.value = r[kIndTo].toInt();
         c.valueClass = kListClassDate;
     }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetChangeDate(c, r[kIndChange]); }},
    {5, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = r[kIndSex].toString(); }},
    {6, [](CListSection&, const QVariantList&, ListCellRecord&) {}},
    {7, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         const int from = r[kIndFrom].toInt();
         // Without a positive date there is no age to work out, and the cell stays empty instead
         // of showing 0.
         if (from > 0)
             ListSetNumber(c, AgeFromSortDate(from));
     }},
    {8, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         ListSetNote(s, c, "I", r[kIndId].toLongLong(), "G");
         // A plain assignment after ListSetNote, so this value replaces whatever flags the cell
         // had. It must stay behind the call.
         c.flags = 0x2;
     }},
    {9, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         ListSetNote(s, c, "I", r[kIndId].toLongLong(), "R");
         c.flags = 0x2;
     }},
    {10, [](CListSection& s, const QVariantList&, ListCellRecord& c) {
         ListSetNumber(c, IndCount(s, "SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ?"));
     }},
    {11, [](CListSection& s, const QVariantList&, ListCellRecord& c) {
         ListSetNumber(c, IndCount(s, "SELECT count(*) FROM [Child to Family Links] WHERE [Child Ref] = ?"));
     }},
    {12, [](CListSection& s, const QVariantList&, ListCellRecord& c) {
         ListSetNumber(c, IndCount(s, "SELECT count(*) FROM [Individual Flags] WHERE [Ind ID] = ?"));
     }},
    {13, [](CListSection& s, const QVariantList&, ListCellRecord& c) {
         ListSetNumber(c, IndCount(s, "SELECT count(*) FROM [Spouse to Family Links] WHERE [Spouse Ref] = ?"));
     }},
    {14, [](CListSection& s, const QVariantList&, ListCellRecord& c) {
         // Finds the families where the person is a spouse and counts the child links of those
         // families. It counts links, so a child linked to two of these families counts twice.
         ListSetNumber(c, IndCount(s, "SELECT count(*) FROM [Child to Family Links] AS c "
                                     "JOIN [Spouse to Family Links] AS p ON c.[Family Ref] = p.[Family Ref] "
                                     "WHERE p.[Spouse Ref] = ?"));
     }},
    {15, [](CListSection& s, const QVariantList&, ListCellRecord& c) {
         // Has three placeholders, which IndCount fills with the same id. An event that names the
         // person in two of the columns still counts once.
         ListSetNumber(c, IndCount(s, "SELECT count(*) FROM [Events] WHERE [Primary] = ? OR [Spouse] = ? OR [Other] = ?"));
     }},
    {16, [](CListSection& s, const QVariantList&, ListCellRecord& c) {
         // The reference type is written into the text, because IndCount would bind the row id to
         // a placeholder there.
         ListSetNumber(c, IndCount(s, "SELECT count(*) FROM [Contact Links] WHERE [Ref Type] = 'I' AND [Ref] = ?"));
     }},
    {17, [](CListSection& s, const QVariantList&, ListCellRecord& c) {
         ListSetNumber(c, IndCount(s, "SELECT count(*) FROM [Multimedia Link] WHERE [Ref Type] = 'I' AND [Ref] = ?"));
     }},
};

// There is one row at most, so the cell is filled directly and no callback is needed.
void WriteIndividualCell(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const ListSubKindRow* row = FindListSubKind(kIndividualCells, int(std::size(kIndividualCells)), field.m_Variant);
    if (!row)
        return;
    // The column order must match the kInd enum.
    const QList<QVariantList> rows = s.Rows(QStringLiteral(
        "SELECT [ID], [Sex], [From Date], [Sequence], [To Date], [Change Date] FROM [Individuals] WHERE [ID] = ?"),
        {s.m_rowId});
    // A missing individual leaves the cell empty.
    if (rows.isEmpty())
        return;
    cell.recordId = s.m_rowId;
    row->cell(s, rows.first(), cell);
}

} // namespace

// Gives nullptr for kinds it does not handle, so the caller must test the result before calling
// it.
ListKindWriter ListIndividualKindWriter(int kind)
{
    switch (kind) {
    case 2: return WriteNameCells;
    case 12: return WriteIndividualCell;
    default: return nullptr;
    }
}

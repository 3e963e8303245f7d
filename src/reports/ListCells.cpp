// The dispatch of field kinds to their record kind's table, and the rule
// every repeating kind shares.
#include "reports/ListCells.h"

#include "reports/ListSection.h"

#include "foundation/DateFormatter.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "foundation/TextEncoding.h"
#include "reportdefs/RepSelections.h"

#include <QDateTime>

#include <algorithm>

ListKindWriter ListKindWriterOf(int kind)
{
    using Lookup = ListKindWriter (*)(int);
    static constexpr Lookup kLookups[] = {ListIndividualKindWriter, ListEventKindWriter, ListPlaceKindWriter,
        ListFamilyKindWriter, ListSourceKindWriter, ListResearchKindWriter, ListRelationKindWriter, ListMediaKindWriter,
        ListCitationKindWriter, ListUseKindWriter};
    // The first table that knows the kind wins, so a kind should appear in one table only.
    for (Lookup lookup : kLookups)
        if (ListKindWriter writer = lookup(kind))
            return writer;
    return nullptr;
}

const ListSubKindRow* FindListSubKind(const ListSubKindRow* rows, int count, int subKind)
{
    // The result points into the caller's table and is valid only as long as that table.
    const ListSubKindRow* end = rows + count;
    const ListSubKindRow* found = std::find_if(rows, end, [&](const ListSubKindRow& r) { return r.subKind == subKind; });
    return found == end ? nullptr : found;
}

void WriteLinkedRows(CListSection& section, const CRepField& field, ListCellRecord& cell,
    const QList<QVariantList>& rows, const std::function<bool(const QVariantList&, ListCellRecord&)>& fill)
{
    // Set before the loop so that it also holds for a record without linked rows, which is the
    // case ListRowPasses asks about.
    section.SetEmptyPasses(field.m_Variant == 0);
    for (const QVariantList& row : rows) {
        // Each row starts from a fresh record that takes over only the value class, so nothing
        // from a refused row carries over.
        ListCellRecord value;
        value.valueClass = cell.valueClass;
        if (!fill(row, value))
            continue;
        // With all values off, the first accepted row fills the cell and is not written here. If
        // fill accepts none, the cell stays as it came.
        if (field.m_FieldSwitch == 0) {
            cell = value;
            return;
        }
        section.WriteRepeatedValue(value);
        // Tells the caller that the values are already placed.
        cell.written = true;
    }
}

void ListSetNumber(ListCellRecord& cell, qint64 n)
{
    cell.text = QString::number(n);
    cell.value = qint32(n);
    cell.valueClass = kListClassNumber;
}

void ListSetDate(CListSection& section, ListCellRecord& cell, int sortDate, const QString& storedText)
{
    cell.text = section.FormatSortDate(sortDate, storedText);
    cell.value = sortDate;
    cell.sortText = storedText;
    // This affects only the criterion test in WriteListCell; the sort date is still passed to the
    // table as the cell's value.
    cell.valueValid = DateTextHasPhrase(storedText) ? 0 : 1;
    cell.valueClass = kListClassDate;
}

void ListSetChangeDate(ListCellRecord& cell, const QVariant& stamp)
{
    // An invalid stamp leaves the cell untouched, its value class included.
    const QDateTime when = stamp.toDateTime();
    if (!when.isValid())
        return;
    FormatDateTime(cell.text, when, false);
    cell.value = SortDateFromDateTime(when);
    cell.valueClass = kListClassDate;
}

void ListSetMark(ListCellRecord& cell, bool set)
{
    // An unset mark is empty text, so on a text field "*" and "!*" tell marked from unmarked
    // records.
    cell.text = set ? QStringLiteral("*") : QString();
}

QString ListWord(int message, int part)
{
    QString word;
    LoadResStringPart(word, message, part);
    return word;
}

// List cells of places (kind 20) and of their names (kind 21), one row per
// sub-kind.
#include "reports/ListCells.h"
#include "reports/ListSection.h"

#include "foundation/Coordinates.h"
#include "foundation/DateFormatter.h"
#include "foundation/SortDate.h"
#include "model/PlacesSet.h"
#include "reportdefs/RepSelections.h"

#include <QDateTime>
#include <QSet>

namespace {

// --- Kind 20: the place ----------------------------------------------------------------
enum : int { kPlId, kPlLevel, kPlType, kPlFlags, kPlSortDate, kPlDate, kPlLatitude, kPlLongitude, kPlChange };

// Each row pairs a sub-kind number with the code that fills the cell from r, the [Places] row read
// by WritePlaceCell. The enum above gives the positions in r, so it has to follow the column order
// of that SELECT; a column put into the middle of one must go to the same place in the other.
const ListSubKindRow kPlaceCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         ListSetNumber(c, r[kPlId].toLongLong());
         c.citeItem = 54;
     }},
    {1, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = s.PlaceDisplayName(r[kPlId].toLongLong());
         c.flags = 0x100;
         c.citeItem = 54;
     }},
    {2, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // PlaceFullName is given the id of a name row in kind 21, so the place id is not passed
         // to it directly but goes through StandardNameOf first.
         c.text = s.PlaceFullName(CPlacesSet::StandardNameOf(s.db(), r[kPlId].toInt()));
         c.flags = 0x100;
     }},
    {3, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = s.PlaceDisplayName(r[kPlId].toLongLong());
         c.flags = 0x100;
         c.citeItem = 54;
     }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         // The level is shown counted from the other end: level 6 shows as 1 and level 1 as 6.
         ListSetNumber(c, 7 - r[kPlLevel].toLongLong());
         c.citeItem = 54;
     }},
    {5, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The parent hangs on the name, not on the place. Of the place's names with bit 0x1 set,
         // the one with the lowest [Sequence] gives its [Parent ID]; without such a name the cell
         // gets no number.
         const QList<QVariantList> rows = s.Rows(QStringLiteral(
             "SELECT [Parent ID] FROM [Place Names] WHERE [Place ID] = ? AND ([Flags] & 1) <> 0 "
             "ORDER BY [Sequence] LIMIT 1"), {r[kPlId]});
         if (!rows.isEmpty())
             ListSetNumber(c, rows.first().value(0).toLongLong());
     }},
    {6, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         // A type word is looked up for level 6 alone; at other levels [Type] is not read and the
         // text stays as it was.
         if (r[kPlLevel].toInt() == 6)
             c.text = ListWord(41569, r[kPlType].toInt());
     }},
    {7, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         ListSetDate(s, c, r[kPlSortDate].toInt(), r[kPlDate].toString());
     }},
    {8, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         // NULL has to be caught before toInt(), which would turn it into 0 and show a place
         // without coordinates as lying at zero. A stored 0 is a real value and is shown.
         if (r[kPlLatitude].isNull())
             return;
         FormatCoordinate(c.text, r[kPlLatitude].toInt(), false);
         // The text holds the formatted coordinate, while the value keeps the stored integer and
         // is classed as a number.
         c.value = r[kPlLatitude].toInt();
         c.valueClass = kListClassNumber;
     }},
    {9, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         if (r[kPlLongitude].isNull())
             return;
         // The last argument tells the two axes apart: true for the longitude, false for the
         // latitude.
         FormatCoordinate(c.text, r[kPlLongitude].toInt(), true);
         c.value = r[kPlLongitude].toInt();
         c.valueClass = kListClassNumber;
     }},
    {10, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, (r[kPlFlags].toInt() & 0x2) != 0); }},
    {11, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, (r[kPlFlags].toInt() & 0x4) != 0); }},
    {12, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "P", r[kPlId].toLongLong(), "G"); }},
    {13, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "P", r[kPlId].toLongLong(), "R"); }},
    {14, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetChangeDate(c, r[kPlChange]); }},
};

// The sub-kind is looked up before the query, so an unknown one costs no database read. Then the
// one [Places] row with the id s.m_rowId is read and handed to the code of that sub-kind.
void WritePlaceCell(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const ListSubKindRow* row = FindListSubKind(kPlaceCells, int(std::size(kPlaceCells)), field.m_Variant);
    if (!row)
        return;
    const QList<QVariantList> rows = s.Rows(QStringLiteral(
        "SELECT [ID], [Level], [Type], [Flags], [Place Sort Date], [Place Date], [Latitude], [Longitude], "
        "[Change Date] FROM [Places] WHERE [ID] = ?"), {s.m_rowId});
    // A place that cannot be found gives an empty cell.
    if (rows.isEmpty())
        return;
    cell.recordId = s.m_rowId;
    row->cell(s, rows.first(), cell);
}

// --- Kind 21: the names of the place ------------------------------------------------------
enum : int { kPnId, kPnParent, kPnFlags, kPnSortDate, kPnDate, kPnSequence, kPnWording, kPnChange, kPnName };

// The name row's name followed by the names of its parents, joined by
// ", ". A loop in the parents ends the walk.
QString PnChainName(CListSection& s, const QVariantList& r)
{
    // The list starts with the row's own name and the set with its own id, so a name entered as
    // its own parent ends the walk at once with a single name.
    QStringList names{r[kPnName].toString()};
    QSet<qint64> seen{r[kPnId].toLongLong()};
    qint64 parent = r[kPnParent].toLongLong();
    // A parent id of 0 or less means the top is reached. Example of a loop: name 12 has parent 5
    // and name 5 has parent 12. The walk adds 5, then finds 12 in the set and stops with two
    // names.
    while (parent > 0 && !seen.contains(parent)) {
        seen.insert(parent);
        const QList<QVariantList> up =
            s.Rows(QStringLiteral("SELECT [Name], [Parent ID] FROM [Place Names] WHERE [ID] = ?"), {parent});
        // A parent id without a row ends the chain; the names gathered so far are still joined.
        if (up.isEmpty())
            break;
        names.append(up.first().value(0).toString());
        parent = up.first().value(1).toLongLong();
    }
    // Empty names are dropped before joining, or two separators would follow each other: A, an
    // empty name and B give "A, B".
    names.removeAll(QString());
    return names.join(QStringLiteral(", "));
}

// The same scheme as kPlaceCells, with r a [Place Names] row. The flag marks do not run in bit
// order: sub-kinds 5, 8, 9, 10 and 11 test 0x1, 0x4, 0x2, 0x20 and 0x10.
const ListSubKindRow kPlaceNameCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         ListSetNumber(c, r[kPnId].toLongLong());
         c.citeItem = 34;
     }},
    {1, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = r[kPnName].toString();
         c.flags = 0x100;
         c.citeItem = 34;
     }},
    {2, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // This form is put together here by walking the parents, while sub-kind 3 asks the
         // section for the full name.
         c.text = PnChainName(s, r);
         c.flags = 0x100;
     }},
    {3, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = s.PlaceFullName(r[kPnId].toLongLong());
         c.flags = 0x100;
         c.citeItem = 34;
     }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kPnParent].toLongLong()); }},
    {5, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, (r[kPnFlags].toInt() & 0x1) != 0); }},
    {6, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         ListSetDate(s, c, r[kPnSortDate].toInt(), r[kPnDate].toString());
     }},
    {7, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kPnSequence].toLongLong()); }},
    {8, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, (r[kPnFlags].toInt() & 0x4) != 0); }},
    {9, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, (r[kPnFlags].toInt() & 0x2) != 0); }},
    {10, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, (r[kPnFlags].toInt() & 0x20) != 0); }},
    {11, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, (r[kPnFlags].toInt() & 0x10) != 0); }},
    {12, [](CListSection&, const QVariantList&, ListCellRecord&) {}},
    {13, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = r[kPnWording].toString(); }},
    {14, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "A", r[kPnId].toLongLong(), "G"); }},
    {15, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "A", r[kPnId].toLongLong(), "R"); }},
    {16, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetChangeDate(c, r[kPnChange]); }},
};

// Kind 20 fills a single cell; this one goes through WriteLinkedRows to handle a row for each name
// of the place.
void WritePlaceNameCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const ListSubKindRow* row = FindListSubKind(kPlaceNameCells, int(std::size(kPlaceNameCells)), field.m_Variant);
    if (!row)
        return;
    // Each field of this kind runs the query again. [ID] breaks ties between equal sequence
    // numbers, so the names come in the same order for all of them.
    const QList<QVariantList> names = s.Rows(QStringLiteral(
        "SELECT [ID], [Parent ID], [Flags], [Name Sort Date], [Name Date], [Sequence], [Wording], [Change Date], "
        "[Name] FROM [Place Names] WHERE [Place ID] = ? ORDER BY [Sequence], [ID]"), {s.m_rowId});
    // A place without name rows shows the place's own name forms.
    if (names.isEmpty()) {
        // Only sub-kinds 1 to 3, which show a name, can fall back on the place. The others take
        // their content from a name row and leave the cell as it is.
        if (field.m_Variant >= 1 && field.m_Variant <= 3) {
            cell.text = s.PlaceDisplayName(s.m_rowId);
            cell.flags = 0x100;
        }
        return;
    }
    WriteLinkedRows(s, field, cell, names, [&](const QVariantList& r, ListCellRecord& c) {
        // The record of the cell is the name row, not the place whose id selected the names.
        c.recordId = r[kPnId].toLongLong();
        row->cell(s, r, c);
        return true;
    });
}

} // namespace

// Gives null for a kind other than 20 and 21, so the result has to be tested before it is called.
ListKindWriter ListPlaceKindWriter(int kind)
{
    switch (kind) {
    case 20: return WritePlaceCell;
    case 21: return WritePlaceNameCells;
    default: return nullptr;
    }
}

// List cells of correspondence (kind 30), the relationship of an individual
// to the report's reference person (kind 31), the witnesses of an event
// (kind 32) and the event itself (kind 33): one row per sub-kind.
#include "reports/ListCells.h"
#include "reports/ListSection.h"

#include "database/LineageStruct.h"
#include "database/Relationship.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "model/EventsSet.h"
#include "prefs/OptionsDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSelections.h"

namespace {

// --- Kind 30: correspondence ----------------------------------------------------------------
enum : int { kCoId, kCoName, kCoType, kCoSr, kCoSortDate, kCoDate, kCoWhoType, kCoWho, kCoResearcher, kCoFile,
             kCoDescription, kCoChange };

// Joins the two name parts with a space and trims the result, so a missing part leaves no stray
// space: an empty [Name] with the surname Smith gives "Smith". An id without a researcher gives an
// empty string.
QString CoResearcherName(CListSection& s, qint64 id)
{
    const QList<QVariantList> who =
        s.Rows(QStringLiteral("SELECT [Name], [Surname] FROM [Researchers] WHERE [ID] = ?"), {id});
    if (who.isEmpty())
        return QString();
    return (who.first().value(0).toString() + u' ' + who.first().value(1).toString()).trimmed();
}

// One row per sub-kind, filled from the [Correspondence] row that WriteLetterCell reads. The enum
// above has to keep the column order of that SELECT, since the cells pick their columns by
// position.
const ListSubKindRow kLetterCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kCoId].toLongLong()); }},
    {1, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = r[kCoName].toString();
         c.flags = 0x100;
     }},
    {2, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = ListWord(41632, r[kCoType].toInt()); }},
    {3, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = ListWord(41759, r[kCoSr].toInt()); }},
    {4, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // In this table [Date] is the column with the numeric sort date and [Text Date] the one
         // with the date as text; the enum names them kCoSortDate and kCoDate.
         ListSetDate(s, c, r[kCoSortDate].toInt(), r[kCoDate].toString());
     }},
    {5, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         // The correspondent type picks one of three words: 0 loads string 483, 54 loads 570 and
         // any other value 547. Sub-kind 6 splits the types in the same way, so word and name
         // agree as long as both are changed together.
         const int type = r[kCoWhoType].toInt();
         LoadResString(c.text, type == 0 ? 483 : type == 54 ? 570 : 547, 0x200);
     }},
    {6, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The type decides what the id in [Correspondent] refers to: a person for 0, a place for
         // 54, otherwise a row in [Researchers]. Reading it without the type would look up the
         // wrong record.
         const qint64 who = r[kCoWho].toLongLong();
         switch (r[kCoWhoType].toInt()) {
         case 0: s.PersonName(who, &c.text, nullptr); break;
         case 54: c.text = s.PlaceDisplayName(who); break;
         default: c.text = CoResearcherName(s, who); break;
         }
     }},
    {7, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = r[kCoName].toString();
         c.flags = 0x100;
     }},
    {8, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // This is the letter's own researcher, taken from [Researcher] whatever the type of the
         // correspondent.
         c.text = CoResearcherName(s, r[kCoResearcher].toLongLong());
     }},
    {9, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = r[kCoFile].toString();
         c.flags = 0x100;
     }},
    {10, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = r[kCoDescription].toString();
         c.flags = 0x2;
     }},
    {11, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetChangeDate(c, r[kCoChange]); }},
};

// Looks up the sub-kind first and reads the letter only if there is a row for it. Without a letter
// of that id the cell stays as it was handed in.
void WriteLetterCell(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const ListSubKindRow* row = FindListSubKind(kLetterCells, int(std::size(kLetterCells)), field.m_Variant);
    if (!row)
        return;
    const QList<QVariantList> rows = s.Rows(QStringLiteral(
        "SELECT [ID], [Name], [Type], [SR], [Date], [Text Date], [Correspondent Type], [Correspondent], [Researcher], "
        "[Storage Filename], [Description], [Change Date] FROM [Correspondence] WHERE [ID] = ?"), {s.m_rowId});
    if (rows.isEmpty())
        return;
    row->cell(s, rows.first(), cell);
}

// --- Kind 31: the relationship to the reference person ------------------------------------------
void WriteRelationshipCell(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    // The flag is set ahead of the checks, so a cell that ends up without text carries it too.
    cell.flags = 0x100;
    if (field.m_Variant != 0 && field.m_Variant != 1)
        return;
    const qint64 reference = s.ReferencePerson();
    // Both people are needed: without a reference person, or with a row that has no valid id, no
    // relationship is asked for.
    if (reference <= 0 || s.m_rowId <= 0)
        return;
    // The row's person comes first and the reference person second. Sub-kind 0 asks for the short
    // names, sub-kind 1 passes no option.
    cell.text = s.Relationship(s.m_rowId, reference, field.m_Variant == 0 ? CRelationship::kShortNames : 0);
}

// --- Kind 32: witnesses of an event ---------------------------------------------------------------
void WriteWitnessCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    // There is no table for this kind, so the range is checked here; the default branch of the
    // switch below can then only mean sub-kind 3.
    const int sub = field.m_Variant;
    if (sub < 0 || sub > 3)
        return;
    // The columns are read by position below, without an enum: 0 the witness id, 1 the person, 2
    // the role, 3 the template.
    const QList<QVariantList> witnesses = s.Rows(QStringLiteral(
        "SELECT [ID], [Ind ID], [Role], [Template] FROM [Witnesses] WHERE [Event ID] = ? ORDER BY [Sequence], [ID]"),
        {s.m_rowId});
    WriteLinkedRows(s, field, cell, witnesses, [&](const QVariantList& r, ListCellRecord& c) {
        // Set ahead of the switch because sub-kind 0 shows this very id.
        c.recordId = r.value(0).toLongLong();
        switch (sub) {
        case 0: ListSetNumber(c, c.recordId); break;
        case 1:
            // The section fills a text to show and a separate text to sort by, and the value class
            // marks the cell as a name.
            s.PersonName(r.value(1).toLongLong(), &c.text, &c.sortText);
            c.valueClass = kListClassName;
            break;
        case 2: c.text = r.value(2).toString(); break;
        default:
            c.text = r.value(3).toString();
            c.flags = 0x100;
            break;
        }
        return true;
    });
}

// --- Kind 33: the event ------------------------------------------------------------------------------
enum : int {
    // These positions follow the SELECT in WriteEventRecordCell, and the two must be changed
    // together. The last one, kErTagKnown, is no column of [Events] but the result of the EXISTS
    // test on [Event Tags].
    kErId, kErTag, kErType, kErPrimary, kErSpouse, kErOther, kErSortDate, kErDate, kErPlace, kErModifier, kErText,
    kErAgePrimary, kErAgeSpouse, kErAgeOther, kErAlternate, kErFlags, kErSentence, kErReverse, kErNameVar, kErTagKnown
};

// The other party of an event told without a person: one named only as
// [Other].
bool EvOtherParty(const QVariantList& r)
{
    // An id of 0 or less stands for nobody. Primary 0 with Other 12 gives true; Primary 3 with
    // Other 12 gives false, and so does an event with neither.
    return r[kErPrimary].toLongLong() <= 0 && r[kErOther].toLongLong() > 0;
}

// The part tells which piece of the event the citations of this cell belong to: 26 is passed with
// the primary person and 28 with the other one, wherever the two are shown.
void EvPersonCell(CListSection& s, qint64 id, int part, ListCellRecord& c)
{
    s.PersonName(id, &c.text, &c.sortText);
    c.valueClass = kListClassName;
    c.citePart = part;
}

// A text the events set tells of the row's event; empty when the event is
// not found.
template <typename Tell>
QString EvToldText(CListSection& s, const QVariantList& r, Tell tell)
{
    const qint64 id = r[kErId].toLongLong();
    CEventsSet events(&s.db());
    // The upper limit guards the cast to int: an id of 4294967301 would be cut to 5 and another
    // event would be told. The order of the tests matters too, as the set must be open before
    // FindByID can look for the event.
    if (id <= 0 || id > INT32_MAX || !events.OpenChecked() || !events.FindByID(int(id)))
        return QString();
    // The set now stands on the row's event, so the callback can ask about it directly.
    return tell(events);
}

// Adds its flag to those already set instead of replacing them.
void EvRichCell(const QVariantList& r, int column, ListCellRecord& c)
{
    c.text = r[column].toString();
    c.flags |= 0x2;
}

// WriteEventRecordCell presets citeItem to 16 before any of these rows runs. A row keeps that
// value, narrows it with citePart, or puts its own citeItem in its place.
const ListSubKindRow kEventRecordCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kErId].toLongLong()); }},
    {1, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The event described in the output language; braced passages
         // kept when the report keeps braced text.
         const int keepBraces = const_cast<CRepOptionsDoc&>(s.options()).ContentSwitch(1) ? kBracedKeep : 0;
         c.text = EvToldText(s, r, [&](CEventsSet& e) {
             return e.FormatParticipants(0, kDescribeEvent | kUseOutputLanguage | keepBraces, -1);
         });
         c.flags |= 0x100;
     }},
    {2, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = r[kErTag].toString(); }},
    {3, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = EvToldText(s, r, [](CEventsSet& e) {
             // GetEventName wants a variable for this; its value is not used afterwards. The
             // language comes from the program options here, while sub-kind 1 asks for the output
             // language by a flag.
             bool reversed = false;
             return e.GetEventName(0, reversed, GetOptionsDoc().Language);
         });
     }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = r[kErType].toString(); }},
    {5, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         ListSetDate(s, c, r[kErSortDate].toInt(), r[kErDate].toString());
         c.citePart = 22;
     }},
    {6, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = s.PlaceFullName(r[kErPlace].toLongLong());
         c.valueClass = kListClassPlace;
         c.flags |= 0x100;
         c.citePart = 23;
     }},
    {7, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = r[kErText].toString();
         c.flags |= 0x100;
         c.citePart = 25;
     }},
    {8, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // Sub-kinds 8 and 10 share out the two people of the event. With Primary 0 and Other 12,
         // sub-kind 8 shows person 12 as part 28, so the main column is not empty; with Primary 3
         // it shows person 3 as part 26.
         if (EvOtherParty(r))
             EvPersonCell(s, r[kErOther].toLongLong(), 28, c);
         else
             EvPersonCell(s, r[kErPrimary].toLongLong(), 26, c);
     }},
    {9, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // Only the citations of the spouse part, not the event's.
         EvPersonCell(s, r[kErSpouse].toLongLong(), -1, c);
         // Replaces the 16 preset by the caller.
         c.citeItem = 27;
     }},
    {10, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The mirror image of sub-kind 8. The two conditions have to stay the same, or one person
         // would appear in both columns.
         if (EvOtherParty(r))
             EvPersonCell(s, r[kErPrimary].toLongLong(), 26, c);
         else
             EvPersonCell(s, r[kErOther].toLongLong(), 28, c);
     }},
    {11, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         // The age changes places by the same test as the names in sub-kinds 8 and 10, so each age
         // stays with its person.
         EvRichCell(r, EvOtherParty(r) ? kErAgeOther : kErAgePrimary, c);
         // Part 21 goes with the age of the other person wherever it is shown; sub-kind 13 sets it
         // in the opposite case. The age of the primary person leaves citePart alone.
         if (EvOtherParty(r))
             c.citePart = 21;
     }},
    {12, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         EvRichCell(r, kErAgeSpouse, c);
         c.citePart = 20;
     }},
    {13, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         EvRichCell(r, EvOtherParty(r) ? kErAgePrimary : kErAgeOther, c);
         if (!EvOtherParty(r))
             c.citePart = 21;
     }},
    {14, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         EvRichCell(r, kErSentence, c);
         c.citeItem = -1;
     }},
    {15, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         EvRichCell(r, kErReverse, c);
         c.citeItem = -1;
     }},
    {16, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // QList::value() gives a default value when there is no such row or column, so an empty
         // result counts as 0 instead of being read out of bounds.
         ListSetNumber(c, s.Rows(QStringLiteral("SELECT count(*) FROM [Witnesses] WHERE [Event ID] = ?"), {r[kErId]})
                              .value(0).value(0).toLongLong());
         c.citeItem = -1;
     }},
    {17, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         // The same bit that WriteEventRecordCell tests for a private event. The mark can
         // therefore show only when private events are included.
         ListSetMark(c, r[kErFlags].toInt() & 0x8);
         c.citeItem = -1;
     }},
    {18, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         const qint64 alternate = r[kErAlternate].toLongLong();
         // Without an alternate id the cell stays blank rather than showing 0.
         if (alternate >= 1)
             ListSetNumber(c, alternate);
         c.citeItem = -1;
     }},
    {19, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         const qint64 nameId = r[kErNameVar].toLongLong();
         // No name is looked up for 0 or less. The slashes are removed from the stored name and
         // runs of spaces are closed up, so "John /Smith/" shows as "John Smith".
         if (nameId >= 1)
             c.text = s.Rows(QStringLiteral("SELECT [Name] FROM [Individual Names] WHERE [ID] = ?"), {nameId})
                          .value(0).value(0).toString().remove(u'/').simplified();
         c.citePart = 30;
     }},
    {20, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         ListSetNote(s, c, "E", r[kErId].toLongLong(), "G");
         c.citeItem = -1;
     }},
    {21, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         ListSetNote(s, c, "E", r[kErId].toLongLong(), "R");
         c.citeItem = -1;
     }},
};

// Unlike the other writers, this one reads the record before it looks up the sub-kind. The privacy
// test has to run whatever the field asks for; with the lookup first, a field with an unknown
// sub-kind would let a private event pass.
void WriteEventRecordCell(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const QList<QVariantList> rows = s.Rows(QStringLiteral(
        "SELECT e.[ID], e.[Tag], e.[Type], e.[Primary], e.[Spouse], e.[Other], e.[Sort Date], e.[Date], e.[Place], "
        "e.[Place Modifier], e.[Text], e.[Age Primary], e.[Age Spouse], e.[Age Other], e.[Alternate ID], e.[Flags], "
        "e.[Sentence], e.[Reverse], e.[Name Var], "
        "EXISTS (SELECT 1 FROM [Event Tags] AS t WHERE t.[Tag] = e.[Tag]) FROM [Events] AS e WHERE e.[ID] = ?"),
        {s.m_rowId});
    if (rows.isEmpty())
        return;
    // Refers into rows, which lives until the end of the function.
    const QVariantList& r = rows.first();
    // A private event is left out of the list altogether.
    if ((r[kErFlags].toInt() & 0x8) && !s.includePrivate) {
        s.RejectRecord();
        return;
    }
    // An event whose tag is not known has no cell in this field; the next
    // fields read the event again by its id.
    if (!r[kErTagKnown].toBool())
        return;
    const ListSubKindRow* row = FindListSubKind(kEventRecordCells, int(std::size(kEventRecordCells)), field.m_Variant);
    if (!row)
        return;
    cell.recordId = s.m_rowId;
    // Set before the row's code runs, because several rows replace it with 27 or -1; set
    // afterwards, it would undo their choice.
    cell.citeItem = 16;
    row->cell(s, r, cell);
}

} // namespace

// Gives null for kinds outside 30 to 33, which the caller has to test for.
ListKindWriter ListRelationKindWriter(int kind)
{
    switch (kind) {
    case 30: return WriteLetterCell;
    case 31: return WriteRelationshipCell;
    case 32: return WriteWitnessCells;
    case 33: return WriteEventRecordCell;
    default: return nullptr;
    }
}

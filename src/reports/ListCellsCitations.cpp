// List cells of citations (kind 36), their cited events (kind 37) and
// cited sources (kind 38), the searches under an objective (kind 35) and the
// members of a list (kind 19): one row per sub-kind.
#include "reports/ListCells.h"
#include "reports/ListSection.h"

#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/EventsSet.h"
#include "model/ListsSet.h"
#include "model/RecordKinds.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSelections.h"

namespace {

// --- Kind 36: the citation ----------------------------------------------------------------
enum : int {
    // These are positions in a row of kCitationSelect, so the two must keep the same order: kCiId
    // is 0 for [ID], kCiName3 is 20 for [Name Ref3]. A column added in the middle of one has to be
    // added at the same place in the other, or the cells read their neighbours.
    kCiId, kCiItem, kCiItemRef, kCiInd1, kCiInd2, kCiInd3, kCiEvent, kCiSource, kCiFlags, kCiWhere, kCiLead,
    kCiRationale, kCiExcerpt, kCiExclude, kCiResearcher, kCiSupport, kCiCredibility, kCiChange, kCiName1, kCiName2,
    kCiName3
};

// Kinds 36, 37 and 38 share this query, each with the row's record ID as the citation ID. The
// cited event and the cited source are reached from the row it returns.
const QString kCitationSelect = QStringLiteral(
    "SELECT [ID], [Data Item Code], [Data Item Ref], [Ind Ref], [Ind Ref2], [Ind Ref3], [Event Ref], [Source Ref], "
    "[Flags], [Where In Source], [Lead Text], [Rationale], [Excerpt Text], [Exclude], [Researcher], [Support], "
    "[Credibility], [Change Date], [Name Ref], [Name Ref2], [Name Ref3] FROM [Citations] WHERE [ID] = ?");

// The column picks one of the citation's three person references. PersonName fills the shown text
// and the sort text together, and the name class is set whether or not it found a person.
void CiPerson(CListSection& s, const QVariantList& r, int column, ListCellRecord& c)
{
    s.PersonName(r[column].toLongLong(), &c.text, &c.sortText);
    c.valueClass = kListClassName;
}

// A name row of the citation: the name as written, sorted by surname.
void CiNameRow(CListSection& s, const QVariantList& r, int column, ListCellRecord& c)
{
    // Looked up by the ID held in the citation's name column. When no name row has that ID the
    // cell is left as it came, without even the name class.
    const QList<QVariantList> name = s.Rows(
        QStringLiteral("SELECT [Name], [Surname] FROM [Individual Names] WHERE [ID] = ?"), {r[column]});
    if (name.isEmpty())
        return;
    const QString text = name.first().value(0).toString();
    const QString surname = name.first().value(1).toString();
    // The stored name sets the surname between slashes, so "John /Smith/" is shown as "John
    // Smith". Simplifying also closes up the double spaces that removing the slashes can leave.
    c.text = QString(text).remove(u'/').simplified();
    // The sort text puts the surname first, then two spaces and the name with its slashes: "Smith
    // John /Smith/". A name with no surname sorts by the name as stored.
    c.sortText = surname.isEmpty() ? text : surname + QStringLiteral("  ") + text;
    c.valueClass = kListClassName;
}

// Sub-kinds 1, 26 and 27 come here with styles 1, 2 and 3. The citation is passed on by its own
// ID, and the flag is or-ed in so that flags already on the cell stay.
void CiFormatted(CListSection& s, const QVariantList& r, int style, ListCellRecord& c)
{
    c.text = ListFormattedCitation(s, style, r[kCiId].toLongLong());
    c.flags |= 0x2;
}

void CiRich(const QVariantList& r, int column, ListCellRecord& c)
{
    c.text = r[column].toString();
    c.flags |= 0x2;
}

// The number in each row, not its position, names the sub-kind: 6 stands before 2 here. Each
// function gets one row of kCitationSelect and fills the cell from it. Sub-kinds 19, 8, 13 and 10
// each show one bit of [Flags]: 0x1, 0x2, 0x4 and 0x8 in that order.
const ListSubKindRow kCitationCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kCiId].toLongLong()); }},
    {1, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { CiFormatted(s, r, 1, c); }},
    {3, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         // The kind of the cited item; nothing for a code the list lacks.
         const int code = r[kCiItem].toInt();
         // An empty column reads as 0, which passes this test and is looked up like any other
         // code. Only a negative code skips the lookup.
         if (code >= 0)
             c.text = ListWord(41630, code);
         // This is an assignment, so it replaces flags set on the cell earlier, where other
         // sub-kinds or their bit in.
         c.flags = 0x100;
     }},
    {6, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         CCitationsSet citation(&s.db());
         const qint64 id = r[kCiId].toLongLong();
         // FindByID takes an int while the row holds 64 bits, so the range is checked before the
         // cast. The order matters too: the set is opened before it is searched, and a failure at
         // any step leaves the cell empty.
         if (id > 0 && id <= INT32_MAX && citation.OpenChecked() && citation.FindByID(int(id)))
             ListSetNumber(c, citation.GetDataItemLevel());
     }},
    {2, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // Taking value(0) of an empty result gives an empty value instead of failing, so a
         // citation whose source is not found shows an empty text.
         c.text = s.Rows(QStringLiteral("SELECT [Name] FROM [Sources] WHERE [ID] = ?"), {r[kCiSource]})
                      .value(0).value(0).toString();
         // The cell is tied to the record the citation is attached to, by its item code and ID,
         // although the text shown is the source's name.
         c.citeItem = r[kCiItem].toInt();
         c.recordId = r[kCiItemRef].toLongLong();
     }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = QString::number(r[kCiItemRef].toLongLong()); }},
    {5, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         const QList<QVariantList> who = s.Rows(
             QStringLiteral("SELECT [Name], [Surname] FROM [Researchers] WHERE [ID] = ?"), {r[kCiResearcher]});
         // Trimming removes the space left over when either part is empty: "Ann" with no surname
         // gives "Ann", not "Ann ".
         if (!who.isEmpty())
             c.text = (who.first().value(0).toString() + u' ' + who.first().value(1).toString()).trimmed();
         c.flags = 0x100;
     }},
    {7, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         const QString excerpt = r[kCiExcerpt].toString();
         // The test keeps a citation without an excerpt from showing a bare pair of quotation
         // marks.
         if (!excerpt.isEmpty())
             c.text = u'"' + excerpt + u'"';
         c.flags |= 0x2;
     }},
    {8, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, r[kCiFlags].toInt() & 0x2); }},
    {9, [](CListSection&, const QVariantList& r, ListCellRecord& c) { CiRich(r, kCiLead, c); }},
    {10, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, r[kCiFlags].toInt() & 0x8); }},
    {11, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = r[kCiWhere].toString();
         c.flags = 0x100;
     }},
    {12, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "T", r[kCiId].toLongLong(), "G"); }},
    {13, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, r[kCiFlags].toInt() & 0x4); }},
    {14, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, r[kCiExclude].toInt()); }},
    {15, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kCiSupport].toLongLong()); }},
    {16, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kCiCredibility].toLongLong()); }},
    {17, [](CListSection&, const QVariantList& r, ListCellRecord& c) { CiRich(r, kCiRationale, c); }},
    {18, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetChangeDate(c, r[kCiChange]); }},
    {19, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, r[kCiFlags].toInt() & 0x1); }},
    {20, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { CiPerson(s, r, kCiInd1, c); }},
    {21, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { CiPerson(s, r, kCiInd2, c); }},
    {22, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { CiPerson(s, r, kCiInd3, c); }},
    {23, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { CiNameRow(s, r, kCiName1, c); }},
    {24, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { CiNameRow(s, r, kCiName2, c); }},
    {25, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { CiNameRow(s, r, kCiName3, c); }},
    {26, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { CiFormatted(s, r, 2, c); }},
    {27, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { CiFormatted(s, r, 3, c); }},
};

void WriteCitationCell(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    // The sub-kind is looked up before the query, so a number the table lacks ends here without
    // touching the database or the cell.
    const ListSubKindRow* row = FindListSubKind(kCitationCells, int(std::size(kCitationCells)), field.m_Variant);
    if (!row)
        return;
    // The row's record is the citation itself, so its ID selects at most one row. Without one the
    // cell stays as the caller passed it.
    const QList<QVariantList> rows = s.Rows(kCitationSelect, {s.m_rowId});
    if (rows.isEmpty())
        return;
    row->cell(s, rows.first(), cell);
}

// --- Kind 37: the cited event -------------------------------------------------------------
enum : int {
    // These positions follow the column list of the [Events] query in WriteCitedEventCell, from 0
    // for [ID] to 13 for [Name Var]. Change both together.
    kCeId, kCeTag, kCePrimary, kCeSpouse, kCeOther, kCeSortDate, kCeDate, kCePlace, kCeModifier, kCeText,
    kCeAgePrimary, kCeAgeSpouse, kCeAgeOther, kCeNameVar
};

// The part number tells which person of the event the cell shows: 26 for the primary, 27 for the
// spouse and 28 for the other. The event sub-kinds of kind 7 use the same numbers.
void CePerson(CListSection& s, const QVariantList& r, int column, int part, ListCellRecord& c)
{
    s.PersonName(r[column].toLongLong(), &c.text, &c.sortText);
    c.valueClass = kListClassName;
    c.citePart = part;
}

// Sub-kind 11, the witnesses, has no row here because it can give several values.
// WriteCitedEventCell deals with it before it searches this table.
const ListSubKindRow kCitedEventCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kCeId].toLongLong()); }},
    {1, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The cited event told as a sentence; braced passages kept when the
         // report keeps braced text.
         CEventsSet events(&s.db());
         const qint64 id = r[kCeId].toLongLong();
         // The ID must fit the int that FindByID takes, and the set must be open before it is
         // searched. When a test fails the text stays empty, but the flag below is still set.
         if (id > 0 && id <= INT32_MAX && events.OpenChecked() && events.FindByID(int(id))) {
             const int keep = const_cast<CRepOptionsDoc&>(s.options()).ContentSwitch(1) ? kBracedKeep : 0;
             c.text = events.FormatParticipants(0, kDescribeEvent | kUseOutputLanguage | keep, -1);
         }
         c.flags |= 0x100;
     }},
    {2, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         const QString tag = r[kCeTag].toString();
         // A tag may have a name in several languages. The first by language, then by ID, is
         // taken, whatever language the report is written in. A tag with no name, or an empty one,
         // is shown as the tag itself.
         const QString name = s.Rows(QStringLiteral("SELECT [Name] FROM [Event Tags] WHERE [Tag] = ? "
                                                    "ORDER BY [Language], [ID] LIMIT 1"), {tag})
                                  .value(0).value(0).toString();
         c.text = name.isEmpty() ? tag : name;
     }},
    {3, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         ListSetDate(s, c, r[kCeSortDate].toInt(), r[kCeDate].toString());
         c.citePart = 22;
     }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = r[kCeModifier].toString();
         c.citePart = 24;
     }},
    {5, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = s.PlaceFullName(r[kCePlace].toLongLong());
         c.flags |= 0x100;
         c.citePart = 23;
     }},
    {6, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = r[kCeText].toString();
         c.flags |= 0x100;
         c.citePart = 25;
     }},
    {7, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         const qint64 row = s.m_rowId;
         const int column = r[kCeOther].toLongLong() == row ? kCeAgeOther
             : r[kCeSpouse].toLongLong() == row            ? kCeAgeSpouse
                                                           : kCeAgePrimary;
         c.text = r[column].toString();
         c.citePart = column == kCeAgeOther ? 21 : column == kCeAgeSpouse ? 20 : 19;
         c.flags |= 0x2;
     }},
    {8, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { CePerson(s, r, kCePrimary, 26, c); }},
    {9, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { CePerson(s, r, kCeSpouse, 27, c); }},
    {10, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { CePerson(s, r, kCeOther, 28, c); }},
    {12, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The count takes in every witness row of the event, including those whose person has no
         // name and which sub-kind 11 therefore skips.
         ListSetNumber(c, s.Rows(QStringLiteral("SELECT count(*) FROM [Witnesses] WHERE [Event ID] = ?"), {r[kCeId]})
                              .value(0).value(0).toLongLong());
     }},
    {13, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The slashes around the surname are removed for display. An event that names no variant,
         // or one that is not found, gives an empty text.
         c.text = s.Rows(QStringLiteral("SELECT [Name] FROM [Individual Names] WHERE [ID] = ?"), {r[kCeNameVar]})
                      .value(0).value(0).toString().remove(u'/').simplified();
         c.citePart = 30;
     }},
    {14, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "E", r[kCeId].toLongLong(), "G"); }},
    {15, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "E", r[kCeId].toLongLong(), "R"); }},
};

void WriteCitedEventCell(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    // This comes before the lookups, so it takes effect even when the citation is missing or turns
    // out not to cite an event.
    if (field.m_Variant == 0)
        s.SetEmptyPasses(true);
    const QList<QVariantList> citation = s.Rows(kCitationSelect, {s.m_rowId});
    if (citation.isEmpty())
        return;
    const int item = citation.first()[kCiItem].toInt();
    // Only for item codes 16 to 30 is [Data Item Ref] read as an event ID. For another code the
    // same number could match an unrelated event, so the cell is left empty.
    if (item < 16 || item > 30)
        return;
    const QList<QVariantList> events = s.Rows(QStringLiteral(
        "SELECT [ID], [Tag], [Primary], [Spouse], [Other], [Sort Date], [Date], [Place], [Place Modifier], [Text], "
        "[Age Primary], [Age Spouse], [Age Other], [Name Var] FROM [Events] WHERE [ID] = ?"),
        {citation.first()[kCiItemRef]});
    if (events.isEmpty())
        return;
    const QVariantList& r = events.first();
    const QString& tags = field.m_SelectList;
    // The tag is searched for with a semicolon on both sides, so in ";BIRT;DEAT;" the tag "BIRT"
    // is found and "BIR" is not. The list counts only when it is not empty and the select bits are
    // above 1.
    if (!tags.isEmpty() && field.m_SelectBits > 1 && !tags.contains(u';' + r[kCeTag].toString() + u';'))
        return;
    if (field.m_Variant == 11) {
        // The witnesses, one value each.
        const QList<QVariantList> witnesses = s.Rows(QStringLiteral(
            "SELECT [ID], [Ind ID] FROM [Witnesses] WHERE [Event ID] = ? ORDER BY [Sequence], [ID]"), {r[kCeId]});
        // The values are gathered first because the last one is treated differently, and which one
        // is last is known only after people without a name have been skipped.
        QList<ListCellRecord> values;
        for (const QVariantList& w : witnesses) {
            ListCellRecord value;
            if (!s.PersonName(w.value(1).toLongLong(), &value.text, nullptr))
                continue;
            // Each value carries two records: the event as the cited item, and the witness row as
            // the part within it.
            value.citeItem = 16;
            value.recordId = r[kCeId].toLongLong();
            value.citePart = 31;
            value.partRecordId = w.value(0).toLongLong();
            values.append(value);
        }
        // All but the last value are written here, and the last goes back in the cell for the
        // caller. With three witnesses two are written and the third is returned; with one the
        // loop does nothing; with none the cell is unchanged.
        for (qsizetype i = 0; i + 1 < values.size(); ++i)
            s.WriteRepeatedValue(values[i]);
        if (!values.isEmpty())
            cell = values.last();
        return;
    }
    const ListSubKindRow* row = FindListSubKind(kCitedEventCells, int(std::size(kCitedEventCells)), field.m_Variant);
    if (!row)
        return;
    // The event is set as the cited item before the sub-kind's function runs, so that function
    // needs to add only the part of the event it shows.
    cell.recordId = r[kCeId].toLongLong();
    cell.citeItem = 16;
    row->cell(s, r, cell);
}

// --- Kind 38: the cited source ----------------------------------------------------------------
void WriteCitedSourceCell(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    if (field.m_Variant == 0)
        s.SetEmptyPasses(true);
    const QList<QVariantList> citation = s.Rows(kCitationSelect, {s.m_rowId});
    if (citation.isEmpty())
        return;
    const qint64 source = citation.first()[kCiSource].toLongLong();
    // The field is handed on unchanged to the writer of kind 13, with the source in place of the
    // citation as the row's record. The sub-kind numbers are therefore those of kind 13. Without
    // such a writer the cell stays empty.
    if (ListKindWriter sourceCell = ListKindWriterOf(13))
        s.WithRowRecord(source, [&] { sourceCell(s, field, cell); });
}

// --- Kind 35: the searches of an objective's research items ------------------------------------
void WriteObjectiveSearchCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    // Items come in the order of the links, not of the research records. Links with the same
    // sequence number keep a steady order through their ID.
    const QList<QVariantList> items = s.Rows(QStringLiteral(
        "SELECT r.[ID], r.[Type] FROM [Project to Research Links] AS l JOIN [Research] AS r "
        "ON r.[ID] = l.[Research Ref] WHERE l.[Project Ref] = ? ORDER BY l.[Sequence], l.[ID]"), {s.m_rowId});
    const int mask = field.m_SelectBits;
    ListKindWriter searches = ListKindWriterOf(24);
    CRepField allSearches = field;
    // The select bits of this field choose item types and are used up in the loop below. The
    // writer of kind 24 gets a copy with the value 1, so it does not take the type bits for its
    // own.
    allSearches.m_SelectBits = 1;
    for (const QVariantList& item : items) {
        const int type = item.value(1).toInt() & 0xFF;
        // Bit 0 admits every type; otherwise type n needs bit n + 1. A mask of 0x8 admits type 2
        // only, since 1 << 3 is 8. The range test keeps the shift within the mask, so a type above
        // 4 is listed only through bit 0.
        if (!(mask & 0x1) && !(type >= 0 && type <= 4 && (mask & (1 << (type + 1)))))
            continue;
        // A fresh record for each item keeps text or marks of one item from showing up under the
        // next.
        ListCellRecord value;
        s.WithRowRecord(item.value(0).toLongLong(), [&] { searches(s, allSearches, value); });
        // When the inner writer has already put out its values, only the mark is passed on, so the
        // caller does not write them again.
        if (value.written) {
            cell.written = true;
        } else if (!value.text.isEmpty() || value.recordId) {
            // With the switch at 0 the first item that yields something becomes the cell and ends
            // the walk. Otherwise each value is written at once and the cell is marked as written,
            // leaving nothing for the caller to add.
            if (field.m_FieldSwitch == 0) {
                cell = value;
                return;
            }
            s.WriteRepeatedValue(value);
            cell.written = true;
        }
    }
}

// --- Kind 19: the member of a list ---------------------------------------------------------------
// The member's own list row when the member is itself a list: its record
// letter, description and change date; none for other members.
QList<QVariantList> LmMemberList(CListSection& s, qint64 member)
{
    // IDs of different tables can be equal, so the kind is checked first. Without it, individual 5
    // would be shown with the data of list 5.
    if (s.CurrentEntryMember().kind != kKindList)
        return {};
    return s.Rows(QStringLiteral("SELECT [Ref Type], [Description], [Change Date] FROM [Lists] WHERE [ID] = ?"),
        {member});
}

// The label of the kind of records the entry's list holds; empty for a
// list whose records have no kind.
QString LmEntryTypeLabel(CListSection& s)
{
    QString letter;
    // A list ID leads to the letter stored with that list, and failing that a nonzero list code is
    // turned into a letter. With neither, the letter stays empty when it goes to GetRefTypeLabel.
    if (s.EntryListId() > 0) {
        letter = s.Rows(QStringLiteral("SELECT [Ref Type] FROM [Lists] WHERE [ID] = ?"), {s.EntryListId()})
                     .value(0).value(0).toString();
    } else if (s.EntryListCode() != 0) {
        letter = CListsSet::GetRefTypeLetter(s.database(), s.EntryListCode());
    }
    return letter == u"?" ? QString() : CListsSet::GetRefTypeLabel(letter);
}

void WriteListMemberCell(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    // Every member of a list gets a row of its own when this field is in
    // the list (the section looks for it before the walk).
    if (field.m_Variant == 0)
        s.SetEmptyPasses(true);
    // The member is the row's record, while CurrentEntryMember supplies what the entry knows about
    // it. The sub-kinds below draw on one or the other.
    const qint64 member = s.m_rowId;
    if (member <= 0)
        return;
    const CListSection::EntryMember& about = s.CurrentEntryMember();
    switch (field.m_Variant) {
    case 0: ListSetNumber(cell, member); break;
    case 1:
        // A member with no kind is treated as an individual. For other kinds the name held by the
        // entry is used, and no sort text or name class is set.
        if (about.kind == 0 || about.kind == kKindIndividual) {
            if (s.PersonName(member, &cell.text, &cell.sortText))
                cell.valueClass = kListClassName;
        } else {
            cell.text = about.name;
        }
        cell.flags |= 0x100;
        break;
    case 2: {
        const QList<QVariantList> list = LmMemberList(s, member);
        if (!list.isEmpty()) {
            QString word;
            LoadResString(word, 540, kResOutput);
            const QString label = CListsSet::GetRefTypeLabel(list.first().value(0).toString());
            // For a list the label of its record kind is put before the loaded word, and the word
            // stands alone when there is no label. A member marked as a list but without a row in
            // [Lists] shows nothing.
            cell.text = label.isEmpty() ? word : label + u' ' + word;
        } else if (about.kind != kKindList) {
            cell.text = LmEntryTypeLabel(s);
        }
        break;
    }
    case 3: {
        const QList<QVariantList> list = LmMemberList(s, member);
        // A list shows the description from its own row; any other member shows the one kept with
        // the entry.
        cell.text = list.isEmpty() ? about.description : list.first().value(1).toString();
        cell.flags |= 0x100;
        break;
    }
    case 4: {
        const QList<QVariantList> list = LmMemberList(s, member);
        if (!list.isEmpty())
            ListSetChangeDate(cell, list.first().value(2));
        break;
    }
    case 5:
        // The count is shown, not compared: the value stays 0.
        if (!LmMemberList(s, member).isEmpty())
            cell.text = QString::number(
                s.Rows(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [List Ref] = ?"), {member})
                    .value(0).value(0).toLongLong());
        break;
    case 6: {
        // A description that is not a number shows nothing.
        bool isNumber = false;
        // The whole trimmed text must be a number that fits an int: " 12 " gives 12, while "12a"
        // or a number too large gives nothing.
        const int n = about.description.trimmed().toInt(&isNumber);
        if (isNumber)
            ListSetNumber(cell, n);
        break;
    }
    case 7: {
        bool isNumber = false;
        // Here the description is read as the ID of a person, whose name is then shown. Text that
        // is not a number, or a number without a person, leaves the name class unset.
        const qint64 person = about.description.trimmed().toLongLong(&isNumber);
        if (isNumber && s.PersonName(person, &cell.text, &cell.sortText))
            cell.valueClass = kListClassName;
        break;
    }
    default: break;
    }
}

} // namespace

// A null result tells the caller that the kind is not written here, so it must be checked before
// the writer is called.
ListKindWriter ListCitationKindWriter(int kind)
{
    switch (kind) {
    case 19: return WriteListMemberCell;
    case 35: return WriteObjectiveSearchCells;
    case 36: return WriteCitationCell;
    case 37: return WriteCitedEventCell;
    case 38: return WriteCitedSourceCell;
    default: return nullptr;
    }
}

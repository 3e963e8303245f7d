// List cells of an individual's event roles (kind 3), flags (kind 4),
// parent families (kind 5) and spouse families (kind 6), and of the
// addresses of a record (kind 8): one row per sub-kind.
#include "reports/ListCells.h"
#include "reportdefs/ReportTypes.h"
#include "reports/ListSection.h"

#include "reports/GenRepDoc.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "model/ChildtoFamSet.h"
#include "model/EventsSet.h"
#include "model/PlacesNamesSet.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSelections.h"

namespace {

// --- Kind 3: the events in which the individual takes a role ---------------------------
enum : int { kRoleEventId, kRoleText, kRoleFlags, kRoleTag, kRolePrimary, kRoleSpouse, kRoleOther };

// Sub-kind 0 has no entry here. It shows the role's name, which a cell function cannot reach
// because it gets only the query row, so WriteRoleCells writes it itself when the lookup finds no
// row.
const ListSubKindRow kRoleCells[] = {
    {1, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = r[kRoleText].toString(); }},
    {2, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kRoleEventId].toLongLong()); }},
};

// The individual's role in the event: the entry of the output language's
// tag cache the event's tag takes for that individual (the reverse form for
// the other side of a two-way event); none for a tag the cache lacks.
const CEventTagEntry* FamRoleOf(CListSection& s, CEventsSet& event, const QVariantList& r)
{
    // Both uses of the cache pass true, so the list tested for being empty is the one the index is
    // later checked against.
    CLookupCaches& lookups = s.database().Lookups();
    // The load runs only while the cache is empty. FamRoleOf is called once per event, so a filled
    // cache is not loaded again for each row.
    if (lookups.GetEventTagCache(true).entries.isEmpty())
        lookups.LoadEventTags(0, kCacheBestLanguage | kCacheOutput);
    // The event object is reused from row to row. These four fields are what identifies the tag
    // and the people of the current row, and all four must be set before ResolveFamilyRole reads
    // the event, or values of the previous row would decide the role.
    event.m_Tag = r[kRoleTag].toString();
    event.m_Primary = r[kRolePrimary].toInt();
    event.m_Spouse = r[kRoleSpouse].toInt();
    event.m_Other = r[kRoleOther].toInt();
    // Starts at -1 so that a resolver that reports success without setting an index is still
    // turned away by the range test below.
    int index = -1;
    const CEventTagCache& cache = lookups.GetEventTagCache(true);
    // The row's record is the person whose side of the event is asked for. A failed lookup and an
    // index outside the list both end as nullptr, which makes WriteRoleCells pass over the event.
    if (!lookups.ResolveFamilyRole(int(s.m_rowId), event, &index) || index < 0 || index >= cache.entries.size())
        return nullptr;
    // The pointer refers to an entry inside the cache's list, not to a copy, so it must be used
    // before the cache is loaded again. WriteRoleCells uses it within the same row.
    return &cache.entries.at(index);
}

// Whether the field's tag list selects the role: an empty list, or one that
// does not select by tag, takes every role.
bool FamRoleSelected(const CRepField& field, const CEventTagEntry& role)
{
    // Either condition alone is enough: a filled tag list is ignored while the select bits are 0
    // or 1.
    if (field.m_SelectList.isEmpty() || field.m_SelectBits <= 1)
        return true;
    // Tags are kept with a semicolon on both sides, as in ";BIRT;DEAT;". Searching with both
    // semicolons keeps a short tag from matching inside a longer one: ";BIR;" is not found there,
    // ";BIRT;" is.
    return field.m_SelectList.contains(u';' + role.tag + u';');
}

// Reads the events that name the person in one of three columns and hands each to a callback,
// which returns false to leave the event out and true once the cell is filled. An event that holds
// the person in two columns still comes once, since the conditions are joined by OR.
void WriteRoleCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const ListSubKindRow* row = FindListSubKind(kRoleCells, int(std::size(kRoleCells)), field.m_Variant);
    // A null row is allowed for sub-kind 0 alone. Any other unknown sub-kind leaves before the
    // query and writes nothing.
    if (!row && field.m_Variant != 0)
        return;
    // The column order must match the kRole enum, because the rows are read by position. The row
    // id is bound three times, once for each placeholder, and the ID settles the order of events
    // with the same sort date.
    const QList<QVariantList> events = s.Rows(QStringLiteral(
        "SELECT [ID], [Text], [Flags], [Tag], [Primary], [Spouse], [Other] FROM [Events] "
        "WHERE [Primary] = ? OR [Spouse] = ? OR [Other] = ? ORDER BY [Sort Date], [ID]"),
        {s.m_rowId, s.m_rowId, s.m_rowId});
    // One object serves all rows of this cell. FamRoleOf fills it anew for each of them.
    CEventsSet event(&s.db());
    WriteLinkedRows(s, field, cell, events, [&](const QVariantList& r, ListCellRecord& c) {
        // Events with bit 0x8 set are left out unless the section includes private data. The test
        // comes before the role lookup, so hidden events cost no lookup.
        if ((r[kRoleFlags].toInt() & 0x8) && !s.includePrivate)
            return false;
        // An event whose tag names no role is not listed.
        const CEventTagEntry* role = FamRoleOf(s, event, r);
        // The null test must come first, because FamRoleSelected takes the role by reference.
        if (!role || !FamRoleSelected(field, *role))
            return false;
        // The cell is tied to the event's record, not to the individual's.
        c.recordId = r[kRoleEventId].toLongLong();
        if (row)
            row->cell(s, r, c);
        else
            c.text = role->name;
        return true;
    });
}

// --- Kind 4: the individual's flags ------------------------------------------------------
void WriteFlagCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    // A flag can have several names. The inner query takes one, the first by language and then by
    // ID, so a flag gives one row however many names it has. A flag without a name still gives a
    // row, with a null name.
    const QList<QVariantList> flags = s.Rows(QStringLiteral(
        "SELECT f.[Flag ID], (SELECT n.[Name] FROM [Flag Names] AS n WHERE n.[Flag ID] = f.[Flag ID] "
        "ORDER BY n.[Language], n.[ID] LIMIT 1) FROM [Individual Flags] AS f WHERE f.[Ind ID] = ? ORDER BY f.[Flag ID]"),
        {s.m_rowId});
    const QString& tags = field.m_SelectList;
    // A list with one entry, such as ";%Twin;", holds two semicolons, while ";%Twin;%Adopted;"
    // holds three and an empty list none. With one flag asked for, its name would say nothing new,
    // so a star marks it.
    const bool single = tags.count(u';') == 2;
    for (const QVariantList& r : flags) {
        const QString name = r.value(1).toString();
        // Entries of the list are flag names led by a percent sign, and an empty list takes every
        // flag. The closing semicolon keeps "Twin" from matching an entry "Twins".
        if (!tags.isEmpty() && !tags.contains(QStringLiteral(";%") + name + u';'))
            continue;
        ListCellRecord value;
        // The star wins over the name. Otherwise a flag without a name shows its number: flag 7
        // becomes "(Flag 7)".
        value.text = single ? QStringLiteral("*")
                            : name.isEmpty() ? QStringLiteral("(Flag %1)").arg(r.value(0).toLongLong()) : name;
        // With a field switch of 0 the first flag that passes is handed back in the cell and the
        // rest are dropped. Otherwise each value is written here at once, and the cell is marked
        // as written.
        if (field.m_FieldSwitch == 0) {
            cell = value;
            return;
        }
        s.WriteRepeatedValue(value);
        cell.written = true;
    }
}

// --- Kinds 5 and 6: parent and spouse families ------------------------------------------
enum : int { kLinkId, kLinkFamily, kLinkFlags, kLinkDefining, kLinkFrom, kLinkChange, kFamFather, kFamMother, kFamFlags };

// Fills the shown name and the sort text in one call and marks the value as a name.
void FamPerson(CListSection& s, qint64 id, ListCellRecord& c)
{
    s.PersonName(id, &c.text, &c.sortText);
    c.valueClass = kListClassName;
}

// Joins both parents' names with " & ". When one is empty the other stands alone without the
// separator, and when both are empty so is the result.
QString FamName(CListSection& s, const QVariantList& r)
{
    QString father, mother;
    // No sort text is asked for here, since the joined name serves for display only.
    s.PersonName(r[kFamFather].toLongLong(), &father, nullptr);
    s.PersonName(r[kFamMother].toLongLong(), &mother, nullptr);
    if (father.isEmpty() || mother.isEmpty())
        return father + mother;
    return father + QStringLiteral(" & ") + mother;
}

// The functions read rows laid out by the kLink and kFam enum, so they fit only a query with that
// column order. Sub-kinds 2 and 4 concern the father, 3 and 5 the mother, and FamRelationPasses
// relies on these numbers.
const ListSubKindRow kParentCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kLinkFamily].toLongLong()); }},
    {1, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = FamName(s, r);
         c.flags |= 0x100;
     }},
    {2, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { FamPerson(s, r[kFamFather].toLongLong(), c); }},
    {3, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { FamPerson(s, r[kFamMother].toLongLong(), c); }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = ListWord(41553, r[kLinkFlags].toInt() & 0x0F); }},
    {5, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         // The mother's relation lies in bits 4 to 7 and the father's in bits 0 to 3. Link flags
         // of 0x21 give the father relation 1 and the mother 0x20 >> 4 = 2. Without the shift the
         // word would be looked up under 32.
         c.text = ListWord(41553, (r[kLinkFlags].toInt() & 0xF0) >> 4);
     }},
    {6, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, r[kLinkFlags].toInt() & 0x100); }},
    {7, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kLinkDefining].toLongLong()); }},
    {8, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetDate(s, c, r[kLinkFrom].toInt(), QString()); }},
    {9, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "C", r[kLinkId].toLongLong(), "G"); }},
    {10, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "C", r[kLinkId].toLongLong(), "R"); }},
};

// Whether the link's relations pass the field's choice of relations (a
// choice of 1 or less takes every link): the father's column and word ask
// for the father's relation, the mother's for the mother's, the others for
// either.
bool FamRelationPasses(const CRepField& field, int linkFlags)
{
    // The choice is a bit mask of relations, tested separately for the two halves of the link's
    // flags.
    const int mask = field.m_SelectBits;
    if (mask <= 1)
        return true;
    const bool father = CChildtoFamSet::IsRelationInMask(mask, (linkFlags & 0x0F));
    const bool mother = CChildtoFamSet::IsRelationInMask(mask, (linkFlags & 0xF0) >> 4);
    // With a mask that takes relation 1 but not 2, a link with flags 0x21 passes for sub-kinds 2
    // and 4, fails for 3 and 5, and passes for the rest because one parent is enough.
    switch (field.m_Variant) {
    case 2:
    case 4: return father;
    case 3:
    case 5: return mother;
    default: return father || mother;
    }
}

// Looks up the cell function first, then runs it on each parent family link that passes the
// private test and the field's choice of relations. An unknown sub-kind writes nothing and runs no
// query.
void WriteParentCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const ListSubKindRow* row = FindListSubKind(kParentCells, int(std::size(kParentCells)), field.m_Variant);
    if (!row)
        return;
    // A link whose family is missing is passed over (the inner join).
    const QList<QVariantList> links = s.Rows(QStringLiteral(
        "SELECT l.[ID], l.[Family Ref], l.[Flags], l.[Defining Event], l.[From Date], l.[Change Date], "
        "f.[Father], f.[Mother], f.[Flags] FROM [Child to Family Links] AS l JOIN [Families] AS f "
        "ON f.[ID] = l.[Family Ref] WHERE l.[Child Ref] = ? ORDER BY l.[ID]"), {s.m_rowId});
    WriteLinkedRows(s, field, cell, links, [&](const QVariantList& r, ListCellRecord& c) {
        // Bit 0x400 of the link's flags, not of the family's, hides the link unless private data
        // is included.
        if ((r[kLinkFlags].toInt() & 0x400) && !s.includePrivate)
            return false;
        if (!FamRelationPasses(field, r[kLinkFlags].toInt()))
            return false;
        // The record is the link, so two links to the same family stay distinct.
        c.recordId = r[kLinkId].toLongLong();
        // The family number and the three name sub-kinds, 0 to 3, take this cite item here, in one
        // place. The spouse table sets its own in the entries.
        if (field.m_Variant <= 3)
            c.citeItem = 6;
        row->cell(s, r, c);
        return true;
    });
}

// Uses the same column positions as the parent table, so its query must deliver the same layout.
const ListSubKindRow kSpouseCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         ListSetNumber(c, r[kLinkFamily].toLongLong());
         c.citeItem = 12;
     }},
    {1, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         const qint64 father = r[kFamFather].toLongLong();
         // Shows the other partner: in a family with father 12 and mother 15, the row of person 12
         // shows 15 and the row of person 15 shows 12.
         FamPerson(s, father == s.m_rowId ? r[kFamMother].toLongLong() : father, c);
         c.citeItem = 12;
     }},
    {2, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "F", r[kLinkFamily].toLongLong(), "G"); }},
    {3, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "F", r[kLinkFamily].toLongLong(), "R"); }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetChangeDate(c, r[kLinkChange]); }},
};

// Works like WriteParentCells but follows the spouse links, and filters by the family's flags
// instead of the link's.
void WriteSpouseCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const ListSubKindRow* row = FindListSubKind(kSpouseCells, int(std::size(kSpouseCells)), field.m_Variant);
    if (!row)
        return;
    // The two zeros hold the places of the defining event and the from date. Without them the
    // change date and the parents would move to other positions than the enum gives. The change
    // date here is the family's, not the link's.
    const QList<QVariantList> links = s.Rows(QStringLiteral(
        "SELECT l.[ID], l.[Family Ref], l.[Flags], 0, 0, f.[Change Date], f.[Father], f.[Mother], f.[Flags] "
        "FROM [Spouse to Family Links] AS l JOIN [Families] AS f ON f.[ID] = l.[Family Ref] "
        "WHERE l.[Spouse Ref] = ? ORDER BY l.[ID]"), {s.m_rowId});
    WriteLinkedRows(s, field, cell, links, [&](const QVariantList& r, ListCellRecord& c) {
        // This bit is read from the family's flags, and a family that has it is left out whatever
        // the private setting.
        if (r[kFamFlags].toInt() & 0x4)
            return false;
        c.recordId = r[kLinkId].toLongLong();
        row->cell(s, r, c);
        return true;
    });
}

// --- Kind 8: addresses -------------------------------------------------------------------
enum : int {
    // The order must match the query in WriteAddressCells. The first five columns come from the
    // link and the rest from the contact.
    kAdContact, kAdMailing, kAdType, kAdPreferred, kAdHistorical, kAdName, kAdSite, kAdLine1, kAdLine2, kAdPlace,
    kAdZip, kAdPhone, kAdFax, kAdMail, kAdWeb, kAdFound
};

// Whether a link passes the field's address selection.
bool AddressSelected(int mask, const QVariantList& r)
{
    // Bit 0x1 takes every link, so the other bits no longer matter. A mask of 0 takes none.
    if (mask & 0x1)
        return true;
    // A preferred link passes by this bit alone, whatever its address type.
    if ((mask & 0x2) && r[kAdPreferred].toInt())
        return true;
    // The bits do not rise with the type: type 1 has 0x10 and type 2 has 0x8, so the bit cannot be
    // had by shifting. A mask of 0x12 takes the preferred links and those of type 1.
    static constexpr int kTypeBits[] = {0x4, 0x10, 0x8, 0x20};
    const int type = r[kAdType].toInt();
    // The range is tested before the table is indexed. A type outside 0 to 3 can pass only through
    // the two tests above.
    return type >= 0 && type < 4 && (mask & kTypeBits[type]) != 0;
}

void AdText(const QVariantList& r, int column, ListCellRecord& c)
{
    c.text = r[column].toString();
}

// One level's name of the contact's place (1 country ... 5 city); the state
// takes its postal form where the place has one.
QString AdLevel(CListSection& s, const QVariantList& r, int level)
{
    // Level 2 alone asks for the postal form; the other levels ask for the plain name.
    return s.PlaceLevelName(r[kAdPlace].toLongLong(), level, level == 2 ? kNamePostal : 0);
}

// Appends a part after a separator, the separator only after some text.
void AdAppend(QString& text, const QString& separator, const QString& part)
{
    // An empty part adds neither text nor separator, so no separator is left dangling.
    if (part.isEmpty())
        return;
    if (!text.isEmpty())
        text += separator;
    text += part;
}

// Sub-kinds 7 to 10 run from level 5 down to level 2, and level 1 follows only at sub-kind 13.
const ListSubKindRow kAddressCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kAdContact].toLongLong()); }},
    {1, [](CListSection&, const QVariantList& r, ListCellRecord& c) { AdText(r, kAdName, c); }},
    {2, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = r[kAdMailing].toString();
         if (c.text.isEmpty())
             s.PersonName(s.m_rowId, &c.text, nullptr);
     }},
    {3, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = s.PlaceLevelName(r[kAdSite].toLongLong(), kSiteLevel, 0);
     }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) { AdText(r, kAdLine1, c); }},
    {5, [](CListSection&, const QVariantList& r, ListCellRecord& c) { AdText(r, kAdLine2, c); }},
    {6, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { c.text = s.PlaceFullName(r[kAdPlace].toLongLong()); }},
    {7, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { c.text = AdLevel(s, r, 5); }},
    {8, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { c.text = AdLevel(s, r, 4); }},
    {9, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { c.text = AdLevel(s, r, 3); }},
    {10, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { c.text = AdLevel(s, r, 2); }},
    {11, [](CListSection&, const QVariantList& r, ListCellRecord& c) { AdText(r, kAdZip, c); }},
    {12, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The envelope's town line: "City, State  Zip".
         c.text = AdLevel(s, r, 5);
         // With "Salem", "OR" and "97301" the line grows to "Salem, OR" and then "Salem, OR
         // 97301". Without a state it becomes "Salem  97301", and without a city "OR  97301".
         AdAppend(c.text, QStringLiteral(", "), AdLevel(s, r, 2));
         AdAppend(c.text, QStringLiteral("  "), r[kAdZip].toString());
     }},
    {13, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { c.text = AdLevel(s, r, 1); }},
    {14, [](CListSection&, const QVariantList& r, ListCellRecord& c) { AdText(r, kAdPhone, c); }},
    {15, [](CListSection&, const QVariantList& r, ListCellRecord& c) { AdText(r, kAdFax, c); }},
    {16, [](CListSection&, const QVariantList& r, ListCellRecord& c) { AdText(r, kAdMail, c); }},
    {17, [](CListSection&, const QVariantList& r, ListCellRecord& c) { AdText(r, kAdWeb, c); }},
    {18, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "X", r[kAdContact].toLongLong(), "G"); }},
    {19, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = ListWord(578, r[kAdType].toInt()); }},
    {20, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, r[kAdPreferred].toInt()); }},
    {21, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, r[kAdHistorical].toInt()); }},
};

// Settles whose addresses are wanted, as a letter and an ID, then runs the sub-kind's function on
// each contact link of that owner that passes the field's selection.
void WriteAddressCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const ListSubKindRow* row = FindListSubKind(kAddressCells, int(std::size(kAddressCells)), field.m_Variant);
    if (!row)
        return;
    // The section's own record is the owner unless the correspondence branch below replaces it.
    QString letter = s.RecordLetter();
    qint64 owner = s.m_rowId;
    if (s.options().m_ReportType == ReportType::kCorrespondenceList) {
        // A letter's addresses are its correspondent's.
        const QList<QVariantList> c = s.Rows(QStringLiteral(
            "SELECT [Correspondent], [Correspondent Type] FROM [Correspondence] WHERE [ID] = ?"), {s.m_rowId});
        if (c.isEmpty())
            return;
        owner = c.first().value(0).toLongLong();
        // Turns the correspondent's type number into the letter that the links' reference type
        // holds. Other types keep the section's own letter.
        switch (c.first().value(1).toInt()) {
        case 0: letter = QStringLiteral("I"); break;
        case 54: letter = QStringLiteral("P"); break;
        case 60: letter = QStringLiteral("R"); break;
        default: break;
        }
    }
    // The left join keeps links whose contact is gone. The contact's own ID is read last because
    // it is null exactly in that case, which the link's reference would not show.
    const QList<QVariantList> links = s.Rows(QStringLiteral(
        "SELECT l.[Contact Ref], l.[Mailing Name], l.[Address Type], l.[Preferred], l.[Historical], c.[Name], "
        "c.[Local Site], c.[Address 1], c.[Address 2], c.[Place], c.[Zip/Postal Code], c.[Telephone], c.[Fax], "
        "c.[E-Mail], c.[Web Link], c.[ID] FROM [Contact Links] AS l LEFT JOIN [Contacts] AS c "
        "ON c.[ID] = l.[Contact Ref] WHERE l.[Ref Type] = ? AND l.[Ref] = ? ORDER BY l.[Sequence]"),
        {letter, owner});
    WriteLinkedRows(s, field, cell, links, [&](const QVariantList& r, ListCellRecord& c) {
        // The selection reads link columns only, so it works even when the contact is missing.
        if (!AddressSelected(field.m_SelectBits, r))
            return false;
        // A link whose contact is missing shows an empty value.
        if (r[kAdFound].isNull())
            return true;
        // The cell is tied to the contact, not to the link.
        c.recordId = r[kAdContact].toLongLong();
        row->cell(s, r, c);
        // Names, address lines and places may wrap in their cell.
        if ((field.m_Variant >= 1 && field.m_Variant <= 9) || field.m_Variant == 12)
            c.flags |= CListSection::kCellPlaced;
        return true;
    });
}

} // namespace

// Picks the writer by kind number. A kind not listed, such as 7, gives nullptr, which the caller
// has to test before calling.
ListKindWriter ListFamilyKindWriter(int kind)
{
    switch (kind) {
    case 3: return WriteRoleCells;
    case 4: return WriteFlagCells;
    case 5: return WriteParentCells;
    case 6: return WriteSpouseCells;
    case 8: return WriteAddressCells;
    default: return nullptr;
    }
}

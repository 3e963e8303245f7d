// List cells of the events of an individual (kind 7): one row per sub-kind,
// over the events in which the individual takes part (and, when the field
// asks, the events the individual witnessed).
#include "reports/ListCells.h"
#include "reports/ListSection.h"

#include "foundation/SortDate.h"
#include "model/EventsSet.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSelections.h"

namespace {

// Columns of an event row.
enum : int {
    // These positions follow kColumns in WriteEventCells, from 0 for [ID] to 18 for [Name Var].
    // Three of them are also passed to MemberEventRows, so a column moved in the query must be
    // moved here as well.
    kEvId, kEvTag, kEvType, kEvPrimary, kEvSpouse, kEvOther, kEvSortDate, kEvDate, kEvPlace, kEvModifier, kEvText,
    kEvAgePrimary, kEvAgeSpouse, kEvAgeOther, kEvAlternate, kEvFlags, kEvSentence, kEvReverse, kEvNameVar
};

enum : int { kEventPrivate = 0x8, kOptionWitnessed = 0x1000 };

// How the row's individual takes part in the event.
struct EvRole
{
    // All three are false for an individual who only witnessed the event. More than one can be
    // true when the same person fills two columns, and then the order of the tests in each
    // sub-kind decides.
    bool primary, spouse, other;
    bool participant() const { return primary || spouse || other; }
};

// The role is worked out against the row's current record, so the answer holds only while that
// record is the individual.
EvRole EvRoleOf(const CListSection& s, const QVariantList& r)
{
    return {r[kEvPrimary].toLongLong() == s.m_rowId, r[kEvSpouse].toLongLong() == s.m_rowId,
            r[kEvOther].toLongLong() == s.m_rowId};
}

void EvPerson(CListSection& s, const QVariantList& r, int column, int part, ListCellRecord& c)
{
    s.PersonName(r[column].toLongLong(), &c.text, &c.sortText);
    c.valueClass = kListClassName;
    c.citePart = part;
}

// The age is shown as stored, without conversion. Its part number belongs to the column: 19 for
// the primary, 20 for the spouse and 21 for the other.
void EvAge(const QVariantList& r, int column, int part, ListCellRecord& c)
{
    c.text = r[column].toString();
    c.citePart = part;
    c.flags |= 0x2;
}

// The event told as a sentence of its kind, date, place and text; the
// participants named first when the individual only witnessed it. Braced
// passages are kept when the report keeps braced text.
QString EvParticipantsText(CListSection& s, const QVariantList& r)
{
    const qint64 id = r[kEvId].toLongLong();
    CEventsSet events(&s.db());
    // The ID is tested before it is narrowed to the int that FindByID takes, and the set is opened
    // before it is searched. Any failure gives an empty sentence.
    if (id <= 0 || id > INT32_MAX || !events.OpenChecked() || !events.FindByID(int(id)))
        return QString();
    int flags = kDescribeEvent | kUseOutputLanguage;
    if (const_cast<CRepOptionsDoc&>(s.options()).ContentSwitch(1))
        flags |= kBracedKeep;
    const bool participant = EvRoleOf(s, r).participant();
    if (!participant)
        flags |= kNameParticipants | kPrefixString;
    // A witness is not one of the event's people: the sentence is told
    // without a point of view, naming those who are.
    return events.FormatParticipants(participant ? int(s.m_rowId) : 0, flags, -1);
}

// WriteEventCells makes the event the cited item before a row runs; rows that set citeItem to -1
// undo that. The row of sub-kind 19 does nothing, because EvWitnesses does the work, but it must
// stay: without it the lookup fails and the witnesses are not listed.
const ListSubKindRow kEventCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = QString::number(r[kEvId].toLongLong());
         c.value = r[kEvId].toInt();
         c.valueClass = kListClassNumber;
     }},
    {1, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = EvParticipantsText(s, r);
         c.flags |= 0x100;
     }},
    {2, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = r[kEvTag].toString(); }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = r[kEvType].toString(); }},
    {5, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The asterisk marks an event the individual only witnessed.
         c.text = EvRoleOf(s, r).participant() ? QString() : QStringLiteral("*");
     }},
    {6, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         const QString date = r[kEvDate].toString();
         // The shown text is the formatted date, the sort text is the date as stored, and the
         // number to compare is the sort date. A date that contains a phrase has that number
         // marked as not valid.
         c.text = s.FormatSortDate(r[kEvSortDate].toInt(), date);
         c.sortText = date;
         c.value = r[kEvSortDate].toInt();
         c.valueValid = DateTextHasPhrase(date) ? 0 : 1;
         c.valueClass = kListClassDate;
         c.citePart = 22;
     }},
    {7, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The words before the place only where the report's details
         // include the place modifier.
         if (const_cast<CRepOptionsDoc&>(s.options()).DetailSwitch(1) != 0)
             c.text = r[kEvModifier].toString();
         // An event placed at a local site names the site after the words.
         const qint64 place = r[kEvPlace].toLongLong();
         // Only a place of level 6 counts as a site here. The place ID is tested first, so an
         // event without a place costs no query.
         const bool site = place > 0
             && s.Rows(QStringLiteral("SELECT [Level] FROM [Place Names] WHERE [ID] = ?"), {place})
                        .value(0).value(0).toInt() == 6;
         if (site) {
             const QString name = s.PlaceLevelName(place, 6, 0);
             // The space is added only between two texts that are both present: "at" and "Mill"
             // give "at Mill". With the modifier switched off the site's name stands alone.
             if (!c.text.isEmpty() && !name.isEmpty())
                 c.text += u' ';
             c.text += name;
         }
         c.valueClass = kListClassPlace;
         c.citePart = 24;
     }},
    {8, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = s.PlaceFullName(r[kEvPlace].toLongLong());
         c.flags |= 0x100;
         c.valueClass = kListClassPlace;
         c.citePart = 23;
     }},
    {9, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = r[kEvText].toString();
         c.flags |= 0x100;
         c.citePart = 25;
     }},
    {10, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // Sub-kinds 10, 11 and 12 share out the three people as seen by the individual. For the
         // primary or a witness they show primary, spouse, other; for the spouse they show spouse,
         // primary, other; for the other they show other, spouse, primary. The part number follows
         // the column, not the sub-kind.
         const EvRole role = EvRoleOf(s, r);
         if (role.spouse)
             EvPerson(s, r, kEvSpouse, 27, c);
         else if (role.other)
             EvPerson(s, r, kEvOther, 28, c);
         else
             EvPerson(s, r, kEvPrimary, 26, c);
     }},
    {11, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         if (EvRoleOf(s, r).spouse)
             EvPerson(s, r, kEvPrimary, 26, c);
         else
             EvPerson(s, r, kEvSpouse, 27, c);
     }},
    {12, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         if (!EvRoleOf(s, r).other)
             EvPerson(s, r, kEvOther, 28, c);
         else
             EvPerson(s, r, kEvPrimary, 26, c);
     }},
    {13, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         const EvRole role = EvRoleOf(s, r);
         // This differs from sub-kind 14 only in the order of the tests: for a person who is both
         // spouse and other, the age as other is shown here and the age as spouse there.
         if (role.other)
             EvAge(r, kEvAgeOther, 21, c);
         else if (!role.spouse)
             EvAge(r, kEvAgePrimary, 19, c);
         else
             EvAge(r, kEvAgeSpouse, 20, c);
     }},
    {14, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         const EvRole role = EvRoleOf(s, r);
         if (role.spouse)
             EvAge(r, kEvAgeSpouse, 20, c);
         else if (role.other)
             EvAge(r, kEvAgeOther, 21, c);
         else
             EvAge(r, kEvAgePrimary, 19, c);
     }},
    {15, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The ages of sub-kinds 15 and 16 are chosen by the same tests as the people of sub-kinds
         // 11 and 12, so each age stands beside its person.
         if (!EvRoleOf(s, r).spouse)
             EvAge(r, kEvAgeSpouse, 20, c);
         else
             EvAge(r, kEvAgePrimary, 19, c);
     }},
    {16, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         if (!EvRoleOf(s, r).other)
             EvAge(r, kEvAgeOther, 21, c);
         else
             EvAge(r, kEvAgePrimary, 19, c);
     }},
    {17, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = r[kEvSentence].toString();
         c.flags |= 0x2;
         c.citeItem = -1;
     }},
    {18, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = r[kEvReverse].toString();
         c.flags |= 0x2;
         c.citeItem = -1;
     }},
    {19, [](CListSection&, const QVariantList&, ListCellRecord&) {}},
    {24, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The cited item is cleared after the note has been set, so the -1 is what remains.
         ListSetNote(s, c, "E", r[kEvId].toLongLong(), "G");
         c.citeItem = -1;
     }},
    {25, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         ListSetNote(s, c, "E", r[kEvId].toLongLong(), "R");
         c.citeItem = -1;
     }},
    {3, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The name shown is the first by language and then by ID. A tag without a name is shown
         // as the tag itself.
         const QString tag = r[kEvTag].toString();
         const QString name = s.Rows(QStringLiteral("SELECT [Name] FROM [Event Tags] WHERE [Tag] = ? "
                                                    "ORDER BY [Language], [ID] LIMIT 1"), {tag})
                                  .value(0).value(0).toString();
         c.text = name.isEmpty() ? tag : name;
     }},
    {20, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         const QList<QVariantList> n =
             s.Rows(QStringLiteral("SELECT count(*) FROM [Witnesses] WHERE [Event ID] = ?"), {r[kEvId]});
         // The count includes witnesses marked excluded, which sub-kind 19 may leave out, so it
         // can be higher than the number of names listed.
         c.value = n.isEmpty() ? 0 : n.first().value(0).toInt();
         c.text = QString::number(c.value);
         c.valueClass = kListClassNumber;
         c.citeItem = -1;
     }},
    {21, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         // Asterisks appear only in reports that show private data, since in others
         // WriteEventCells drops private events before this runs.
         c.text = (r[kEvFlags].toInt() & kEventPrivate) ? QStringLiteral("*") : QString();
         c.citeItem = -1;
     }},
    {22, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         const qint64 alternate = r[kEvAlternate].toLongLong();
         // Zero is shown as an empty text but still goes into the cell as the number 0, with the
         // number class.
         if (alternate > 0)
             c.text = QString::number(alternate);
         c.value = qint32(alternate);
         c.valueClass = kListClassNumber;
         c.citeItem = -1;
     }},
    {23, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         const qint64 nameId = r[kEvNameVar].toLongLong();
         // Leaving here also skips the part number, so a cell for an event without a name variant
         // does not point at one.
         if (nameId <= 0)
             return;
         const QList<QVariantList> n =
             s.Rows(QStringLiteral("SELECT [Name] FROM [Individual Names] WHERE [ID] = ?"), {nameId});
         if (!n.isEmpty())
             c.text = n.first().value(0).toString().remove(u'/').simplified();
         c.citePart = 30;
     }},
};

// The witnesses of the event, one value each on one line: each but the
// last is written at once, the last stays the cell.
bool EvWitnesses(CListSection& s, const QVariantList& r, ListCellRecord& c)
{
    c.flags |= 0x2;
    c.citePart = 31;
    // A witness marked excluded is left out unless the report shows private
    // data.
    const QList<QVariantList> witnesses = s.Rows(QStringLiteral(
        "SELECT [ID], [Ind ID] FROM [Witnesses] WHERE [Event ID] = ? AND (? <> 0 OR (COALESCE([Surety], 0) & 16) = 0) "
        "ORDER BY [Sequence], [ID]"), {r[kEvId], s.includePrivate ? 1 : 0});
    for (const QVariantList& w : witnesses) {
        QString name;
        if (!s.PersonName(w.value(1).toLongLong(), &name, nullptr))
            continue;
        // A name is written only once the next one turns up. For A, B and C, nothing is written at
        // A, A is written at B, and B at C, while C stays in the cell. This relies on the text
        // being empty on entry. From the second name on the cell is marked as a continuation.
        if (!c.text.isEmpty()) {
            s.m_current = s.WriteListCell(s.m_current, s.m_fieldIndex, c);
            c.continuation = 2;
        }
        c.text = name;
        c.partRecordId = w.value(0).toLongLong();
    }
    return true;
}

// Whether the field's tag list selects the event's tag: an empty list
// selects every tag.
bool EvTagSelected(const CRepField& field, const QString& tag)
{
    // Bit 0 of the same field asks for witnessed events, so the tag list counts only when a higher
    // bit is set: 1 ignores the list, 2 and 3 use it.
    if (field.m_SelectList.isEmpty() || field.m_SelectBits <= 1)
        return true;
    // Semicolons on both sides make the match a whole tag, so "BIR" is not found in ";BIRT;".
    return field.m_SelectList.contains(u';' + tag + u';');
}

void WriteEventCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    // This also stops a number the table lacks before any events are read.
    const ListSubKindRow* row = FindListSubKind(kEventCells, int(std::size(kEventCells)), field.m_Variant);
    if (!row)
        return;
    const bool witnessed = (field.m_SelectBits & 0x1) != 0;
    // The texts are made once: every event field of every row asks.
    static const QString kColumns = QStringLiteral(
        "SELECT [ID], [Tag], [Type], [Primary], [Spouse], [Other], [Sort Date], [Date], [Place], [Place Modifier], "
        "[Text], [Age Primary], [Age Spouse], [Age Other], [Alternate ID], [Flags], [Sentence], [Reverse], [Name Var] "
        "FROM [Events] ");
    static const QString kOrder = QStringLiteral("ORDER BY [Sort Date], [ID]");
    // The placeholders take the individual's ID four times, then the switch for private data. The
    // mark tested here is bit 8 of [Surety], not the bit 16 that EvWitnesses tests.
    static const QString kTakingPartOrWitnessed = kColumns
        + QStringLiteral("WHERE [Primary] = ? OR [Spouse] = ? OR [Other] = ? OR [ID] IN "
                         "(SELECT [Event ID] FROM [Witnesses] WHERE [Ind ID] = ? "
                         "AND (? <> 0 OR (COALESCE([Surety], 0) & 8) = 0)) ")
        + kOrder;
    // A witness's private mark hides the witnessed event unless the report
    // shows private data.
    const QList<QVariantList> events = witnessed
        ? s.Rows(kTakingPartOrWitnessed, {s.m_rowId, s.m_rowId, s.m_rowId, s.m_rowId, s.includePrivate ? 1 : 0})
        : s.MemberEventRows(kColumns, kOrder, kEvPrimary, kEvSpouse, kEvOther);
    // Returning false leaves the event out of the list. The tests therefore come before the cell
    // is filled, so a rejected event leaves nothing in it.
    WriteLinkedRows(s, field, cell, events, [&](const QVariantList& r, ListCellRecord& c) {
        if ((r[kEvFlags].toInt() & kEventPrivate) && !s.includePrivate)
            return false;
        // Cleared for each event that gets this far, so that the value set for a witnessed event
        // does not carry over to the next one.
        s.firstMention = false;
        const EvRole role = EvRoleOf(s, r);
        // The tag list restricts only events the individual takes part in. A witnessed event is
        // listed whatever its tag.
        if (role.participant() && !EvTagSelected(field, r[kEvTag].toString()))
            return false;
        if (!role.participant() && !s.WitnessMarkColumn())
            s.firstMention = true;
        // These are set before the sub-kind's function, which may then clear the cited item or
        // narrow it to a part.
        c.recordId = r[kEvId].toLongLong();
        c.citeItem = 16;
        if (field.m_Variant == 19) {
            if (!EvWitnesses(s, r, c))
                return false;
        } else {
            row->cell(s, r, c);
        }
        // Listing every event, one whose tag is empty is marked.
        if (field.m_FieldSwitch != 0 && r[kEvTag].toString().isEmpty() && !c.text.isEmpty())
            c.text += u'*';
        return true;
    });
}

} // namespace

ListKindWriter ListEventKindWriter(int kind)
{
    // A null result means the kind is not written here and must be checked for before the call.
    return kind == 7 ? WriteEventCells : nullptr;
}

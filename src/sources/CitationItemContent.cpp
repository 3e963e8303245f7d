/*
 * Builds the display record of what a citation cites, and edits two things for the citation pages:
 * flag bits and note markers. DescribeCitedItem reads the item code, fills in the owner, then
 * branches on the code's item group to set the record line, the content and the missing mark. A
 * second step, for note items, reads the note text and the group of markers around this
 * citation's. The helpers share one open individuals recordset, which moves with each name looked
 * up. PlaceMarkerBesidePrevious later uses the note location found here to write a marker into
 * that same note.
 */
#include "sources/CitationItemContent.h"

#include "database/LookupCaches.h"
#include "foundation/CitationMarkers.h"
#include "foundation/DateFormatter.h"
#include "foundation/Languages.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/ChildtoFamSet.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "model/PlacesNamesSet.h"
#include "model/ResearchersSet.h"
#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"

namespace {

// String ids. The item names and the relation words are lists, read with an index as the third
// argument of ResString; the owner captions are stored as ids in ownerLabel and not loaded here.
enum : int {
    kStrItemNames = 41630,
    kStrOwnerIndividual = 42100, // the caption of an individual owner
    kStrOwnerPlace = 1787,
    kStrOwnerMedia = 42125, // the owner field's caption for a media record
    kStrWholeIndividual = 1789,
    kStrLinkItem = 1790,
    kStrFamilyOf = 1791,
    kStrChildren = 1792,
    kStrWholeEvent = 1793,
    kStrNotFound = 1794,
    kStrDetail = 1830,
    kStrName = 41523,
    kStrAge = 41640,
    kStrDate = 41641,
    kStrPlace = 570,
    kStrSite = 439,
    kStrRole = 41647,
    kStrRelations = 41553,
    kStrParent = 41649,
    kStrOtherParent = 41607,
    kStrChild = 41454,
    kStrNoResearcher = 41631,
};

// The sentence word "and", with a blank either side.
constexpr int kAndWord = 6;
constexpr unsigned kWordWithBlanks = 2;
// Secondary codes of event tags whose participants the list names.
constexpr int kChildWithParents = 1;
constexpr int kPair = 2;
constexpr int kPrincipalAndOther = 3;
constexpr int kFullPlaceFlags = 32;
constexpr int kItemSiteLevel = 6;

// Moves the shared recordset to the person and reads the name from that row, so no caller may
// count on the set's position afterwards. An id below 1 or one that is not found gives an empty
// name, which lets callers pass 0 for a null reference.
QString PersonName(CIndividualsSet& people, int id)
{
    return id >= 1 && people.FindByID(id) ? people.GetDisplayName() : QString();
}

// Where the note of a note item lives: reference type, note type and the
// record that owns it; empty for other items.
struct NotePlace
{
    const char* refType;
    const char* noteType;
    bool ownerIsPlace; // the note hangs on [Ind Ref], not on [Data Item Ref]
};

// Maps an item code to the key of its note. For example, kItemFamilyNoteR gives "F", "R" on the
// cited record, while kItemPlaceRecord gives "P", "G" on the place in [Ind Ref]. A null refType
// marks an item without a note, and DescribeCitedItem tests just that pointer.
NotePlace NotePlaceOf(int code)
{
    switch (code) {
    case kItemIndividualNoteG: return {"I", "G", false};
    case kItemIndividualNoteR: return {"I", "R", false};
    case kItemNameNoteG: return {"N", "G", false};
    case kItemNameNoteR: return {"N", "R", false};
    case kItemChildLinkNoteG: return {"C", "G", false};
    case kItemChildLinkNoteR: return {"C", "R", false};
    case kItemFamilyNoteG: return {"F", "G", false};
    case kItemFamilyNoteR: return {"F", "R", false};
    case kItemNoteG: return {"E", "G", false};
    case kItemNoteR: return {"E", "R", false};
    case kItemMedia: return {"M", "C", false};
    case kItemPlaceNameNoteG: return {"A", "G", false};
    case kItemPlaceNameLast: return {"A", "R", false};
    case kItemPlaceRecord: return {"P", "G", true};
    case kItemPlaceRecordLast: return {"P", "R", true};
    default: return {nullptr, nullptr, false};
    }
}

// The relation word of a child link to one parent, lower case.
QString RelationWord(const CChildtoFamSet& link, int mask)
{
    // The mask selects the parent: 0x0F goes with the father and 0xF0 with the mother. The value
    // GetRelation returns for it is the index into the list of relation words.
    return ResString(kStrRelations, 0, link.GetRelation(mask)).toLower();
}

// The prefix that names a participant's part in the event.
QString ParticipantRole(const CLookupCaches* lookups, CEventsSet& event, int individual, int code)
{
    if (!lookups)
        return QString();
    int index = -1;
    if (!lookups->ResolveEventRole(individual, event, &index))
        return QString();
    const CEventTagEntry entry = lookups->GetEventTagCache(false).entries.value(index);
    if (entry.secondary == kChildWithParents) {
        // The words are chosen by the slot cited: the primary is one parent, the spouse the other
        // parent, and the remaining slot the child. These words need a colon added; the tag's own
        // label below is followed by a blank alone.
        const int word = code == kItemPrimary ? kStrParent : code == kItemSpouse ? kStrOtherParent : kStrChild;
        return ResString(word) + QStringLiteral(": ");
    }
    if (entry.secondary == kPair || entry.secondary == kPrincipalAndOther)
        return entry.secondaryLabel + QLatin1Char(' ');
    return QString();
}

// Sets the record line for each child-link code, but content only for the father, the mother and
// the link itself. The two note codes leave it empty here, and DescribeCitedItem fills it from the
// note.
void DescribeChildLink(DbDatabase& db, CIndividualsSet& people, int code, int ref, CitationItemContent& item)
{
    CChildtoFamSet link(&db);
    link.Open(kDbOpenDefault);
    if (!link.FindByID(ref)) {
        item.missing = true;
        return;
    }
    QString andWord;
    GetSentenceWord(andWord, kAndWord, ResolveOutputLanguage(), kWordWithBlanks);
    item.recordLine = ResString(kStrFamilyOf) + QLatin1Char(' ') + link.FormatParentNames(0) + QStringLiteral(": ")
        + RelationWord(link, 0x0F) + andWord + RelationWord(link, 0xF0);
    const QList<QVariantList> parentsRow = db.Query(
        QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {LongOrZero(link.m_FamilyRef)});
    // Column 0 is the father and 1 the mother, in the order of the SELECT. A missing family row,
    // or a null parent read as 0, gives an empty name.
    const auto parentName = [&](int column) {
        return parentsRow.isEmpty() ? QString() : PersonName(people, parentsRow.first().value(column).toInt());
    };
    switch (code) {
    case kItemChildFather: item.content = parentName(0) + QStringLiteral(": ") + RelationWord(link, 0x0F); break;
    case kItemChildMother: item.content = parentName(1) + QStringLiteral(": ") + RelationWord(link, 0xF0); break;
    case kItemChildLinkLast: item.content = ResString(kStrLinkItem); break;
    default: break;
    }
}

// The individual is needed only to resolve the role prefix of a participant; the event itself is
// found by ref. Note codes pass through the switch without content, which the note step supplies.
void DescribeEvent(DbDatabase& db, CIndividualsSet& people, const CLookupCaches* lookups, int code, int ref,
    int individual, CitationItemContent& item)
{
    CEventsSet event(&db);
    event.Open(kDbOpenDefault);
    if (!event.FindByID(ref)) {
        item.missing = true;
        return;
    }
    // The owner field names the event's people; the individual stays
    // when the event names nobody.
    const QString participants = event.FormatParticipants(0, 2, -1);
    if (!participants.isEmpty())
        item.owner = participants;
    item.recordLine = event.FormatParticipants(0, 1, -1);
    switch (code) {
    case kItemEvent: item.content = ResString(kStrWholeEvent); break;
    // The three age codes share one path: the code itself is handed on, so GetAgeText can tell
    // whose age is wanted.
    case kItemAgePrimary:
    case kItemAgeSpouse:
    case kItemAgeOther: {
        QString age;
        event.GetAgeText(code, age, 0);
        item.content = ResString(kStrAge) + QLatin1Char(' ') + age;
        break;
    }
    case kItemDate:
        item.content = ResString(kStrDate) + QStringLiteral(": ") + FormatDate(LongOrZero(event.m_SortDate), event.m_Date);
        break;
    case kItemPlace: {
        item.content = ResString(kStrPlace) + QStringLiteral(": ");
        CPlacesNamesSet places(&db);
        places.Open(kDbOpenDefault);
        // When the name id does not validate or its row is not found, the content stays at the
        // caption and colon.
        if (places.ValidateNameID(LongOrZero(event.m_Place)) > 0 && places.FindByID(event.m_Place))
            item.content += places.GetFullName(0, -1, kFullPlaceFlags);
        break;
    }
    // Joins the event's own site text with the place name, the latter only when that name is at
    // level 6. A modifier "Chapel" with a level-6 name "Hilltop" gives "Chapel Hilltop" after the
    // caption; with a name at another level the query finds nothing and "Chapel" stands alone. The
    // blank is added only between two parts.
    case kItemLocalSite: {
        item.content = ResString(kStrSite) + QStringLiteral(": ") + event.m_PlaceModifier;
        const QVariant site = db.QueryValue(QStringLiteral("SELECT [Name] FROM [Place Names] WHERE [ID] = ? AND [Level] = ?"),
            {LongOrZero(event.m_Place), kItemSiteLevel});
        if (site.isValid()) {
            if (!event.m_PlaceModifier.isEmpty())
                item.content += QLatin1Char(' ');
            item.content += site.toString();
        }
        break;
    }
    case kItemDetail: item.content = ResString(kStrDetail) + QStringLiteral(": ") + event.m_Text; break;
    case kItemPrimary:
    case kItemSpouse:
    case kItemOther: {
        const qint32 who = code == kItemPrimary ? event.m_Primary : code == kItemSpouse ? event.m_Spouse : event.m_Other;
        item.content = ParticipantRole(lookups, event, individual, code) + PersonName(people, LongOrZero(who));
        break;
    }
    default: break;
    }
}

// The columns are read by position: person, role, event. Only an absent witness row counts as
// missing; if just its event is gone, the record line stays empty and the person is still shown.
// Unlike an event item, the owner set earlier is kept.
void DescribeWitness(DbDatabase& db, CIndividualsSet& people, int ref, CitationItemContent& item)
{
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT [Ind ID], [Role], [Event ID] FROM [Witnesses] WHERE [ID] = ?"), {ref});
    if (rows.isEmpty()) {
        item.missing = true;
        return;
    }
    CEventsSet event(&db);
    event.Open(kDbOpenDefault);
    if (event.FindByID(rows.first().value(2).toInt()))
        item.recordLine = event.FormatParticipants(0, 1, -1);
    item.content = PersonName(people, rows.first().value(0).toInt());
    const QString role = rows.first().value(1).toString();
    if (!role.isEmpty())
        item.content += QStringLiteral("    ") + ResString(kStrRole).toUpper() + QStringLiteral(": ") + role;
}

// The owner field: the place, the media record or the individual.
void DescribeOwner(DbDatabase& db, CIndividualsSet& people, int code, int owner, CitationItemContent& item)
{
    // [Ind Ref] holds the id of an individual, a media record or a place, and the item code
    // decides which. The first test relies on numbering: codes from kItemPlaceName upwards are
    // taken as places, so a new code above it would be looked up as one.
    item.ownerId = owner;
    if (code >= kItemPlaceName) {
        item.ownerLabel = kStrOwnerPlace;
        item.ownerKind = kViewPlaces;
        // Several name rows can share a place id; the one with the lowest [ID] is shown, which
        // need not be the name cited.
        item.owner = db.QueryValue(QStringLiteral("SELECT [Name] FROM [Place Names] WHERE [Place ID] = ? ORDER BY [ID] LIMIT 1"),
                           {owner})
                         .toString();
    } else if (code == kItemMedia) {
        item.ownerLabel = kStrOwnerMedia;
        item.ownerKind = kViewMedia;
        item.owner = db.QueryValue(QStringLiteral("SELECT [Name] FROM [Multimedia] WHERE [ID] = ?"), {owner}).toString();
    } else {
        item.ownerLabel = kStrOwnerIndividual;
        item.ownerKind = kViewIndividuals;
        item.owner = PersonName(people, owner);
    }
}

// A table name cannot be a bound parameter, so it is put into the SQL text; pass a literal table
// name, as the callers here do. The id is bound.
bool Exists(DbDatabase& db, const char* table, int id)
{
    return db.QueryValue(QStringLiteral("SELECT 1 FROM [%1] WHERE [ID] = ?").arg(QLatin1String(table)), {id}).isValid();
}

} // namespace

void SetCitationFlags(CCitationsSet& citation, int bits, bool on)
{
    // Null flags count as 0, so clearing bits on a null field leaves it null. With flags 5 and
    // bits 4, switching on gives 5 again and assigns nothing, while switching off assigns 1. Only
    // the field changes; saving the row is left to the caller.
    const int flags = LongOrZero(citation.m_Flags);
    const int wanted = on ? (flags | bits) : (flags & ~bits);
    if (wanted != flags)
        citation.m_Flags = wanted;
}

QString ResearcherDisplayName(DbDatabase& db, int researcher)
{
    // Must come before the test for ids of 0 and below, which would turn -1 into an empty text.
    if (researcher == -1)
        return ResString(kStrNoResearcher);
    CResearchersSet researchers(&db);
    if (researcher <= 0 || researcher == NO_VALUE || !researchers.OpenChecked() || !researchers.FindByID(researcher))
        return QString();
    return researchers.GetDisplayName();
}

CitationItemContent DescribeCitedItem(CCitationsSet& citation, const CLookupCaches* lookups)
{
    CitationItemContent item;
    DbDatabase* database = citation.GetDatabase();
    item.code = CCitationsSet::ReadDataItemCode(citation.m_DataItemCode);
    // Without a database or a valid code the defaults stand, and missing stays false: nothing was
    // looked up.
    if (!database || item.code < 0)
        return item;
    DbDatabase& db = *database;
    const int code = item.code;
    const int ref = LongOrZero(citation.m_DataItemRef);
    const int individual = LongOrZero(citation.m_IndRef);
    item.itemName = ResString(kStrItemNames, 0, code);
    CIndividualsSet people(&db);
    people.Open(kDbOpenDefault);
    // Runs before the branches because DescribeEvent may replace the owner text with the event's
    // participants.
    DescribeOwner(db, people, code, individual, item);

    if (kIndividualItems.Contains(code)) {
        item.missing = !Exists(db, "Individuals", ref);
        if (code == kItemIndividual)
            item.content = ResString(kStrWholeIndividual);
    } else if (kNameItems.Contains(code)) {
        const QVariant name = db.QueryValue(QStringLiteral("SELECT [Name] FROM [Individual Names] WHERE [ID] = ?"), {ref});
        item.missing = !name.isValid();
        item.recordLine = name.toString();
        if (code == kItemName)
            item.content = ResString(kStrName) + QStringLiteral(": ") + name.toString();
    } else if (kChildLinkItems.Contains(code)) {
        DescribeChildLink(db, people, code, ref, item);
    } else if (kFamilyItems.Contains(code)) {
        CFamSet family(&db);
        family.Open(kDbOpenDefault);
        item.missing = !family.FindByID(ref);
        if (!item.missing) {
            item.recordLine = ResString(kStrFamilyOf) + QLatin1Char(' ') + family.GetDisplayName();
            if (code == kItemFamilyChildren)
                item.content = ResString(kStrChildren) + QStringLiteral(": %1").arg(family.m_NumberofChildren);
        }
    } else if (kEventItems.Contains(code)) {
        DescribeEvent(db, people, lookups, code, ref, individual, item);
    } else if (kWitnessItems.Contains(code)) {
        DescribeWitness(db, people, ref, item);
    } else if (code == kItemMedia) {
        item.missing = !Exists(db, "Multimedia", ref);
    } else if (kPlaceNameItems.Contains(code)) {
        const QVariant name = db.QueryValue(QStringLiteral("SELECT [Name] FROM [Place Names] WHERE [ID] = ?"), {ref});
        item.missing = !name.isValid();
        const QString line = ResString(kStrName) + QStringLiteral(": ") + name.toString();
        // For the name itself this line is the content. For the name's notes it only identifies
        // the record, since the content will be the note text.
        if (code == kItemPlaceName)
            item.content = line;
        else
            item.recordLine = line;
    } else {
        // What remains are the place record's codes. They are checked against [Ind Ref], the same
        // id that NotePlaceOf names as the owner of their notes.
        item.missing = !Exists(db, "Places", individual);
    }

    const NotePlace note = NotePlaceOf(code);
    // A missing record never becomes a note item, so PlaceMarkerBesidePrevious refuses it later. A
    // media item passes both its branch above and this step.
    if (note.refType && !item.missing) {
        item.isNote = true;
        item.noteRefType = QString::fromLatin1(note.refType);
        item.noteType = QString::fromLatin1(note.noteType);
        item.noteRef = note.ownerIsPlace ? individual : ref;
        CNotesSet notes(&db);
        notes.Open(kDbOpenDefault);
        notes.GetNoteText(item.noteRefType, item.noteRef, item.noteType, item.content);
        // Items whose branch set no record line, such as an individual's note, show the full note
        // there. The copy is taken before content may be cleared below, so the note stays visible
        // even when it holds no marker for this citation.
        if (item.recordLine.isEmpty())
            item.recordLine = item.content;
        // The marker search works on a copy, which keeps item.content as the note was read. Its
        // start and suffix results are not used here.
        QString phrase = item.content;
        int phraseStart = 0, suffix = 0;
        if (!CollectMarkerGroup(phrase, citation.m_ID, item.markerGroup, phraseStart, suffix))
            item.content.clear();
    }
    // Comes last so that it overrides partial content, such as the bare name caption of a name
    // that was not found.
    if (item.missing) {
        item.content = ResString(kStrNotFound);
        item.markerGroup = {citation.m_ID};
    }
    return item;
}

bool PlaceMarkerBesidePrevious(DbDatabase& db, const CitationItemContent& item, int citation, int previous)
{
    if (!item.isNote || previous <= 0 || citation <= 0 || previous == citation)
        return false;
    // The note is read again instead of using item.content, which is empty when the citation has
    // no marker yet, the very case handled here.
    CNotesSet notes(&db);
    notes.Open(kDbOpenDefault);
    QString text;
    notes.GetNoteText(item.noteRefType, item.noteRef, item.noteType, text);
    // A note that asks for a new passage takes no marker here.
    if (text.contains(QStringLiteral("[SNEW]")) || FindFootnoteCode(text, citation))
        return false;
    // Receives the suffix of the previous marker, which the new marker is then given as well.
    int suffix = 0;
    if (!FindFootnoteCode(text, previous, &suffix))
        return false;
    // The previous marker's place: its "[S" and whole number.
    const QString head = QStringLiteral("[S%1").arg(previous);
    qsizetype at = text.indexOf(head);
    // Skips longer numbers that begin with the same digits. With previous 12, "[S123]" matches
    // "[S12" but is followed by the digit 3, so the search moves on until it reaches "[S12]". The
    // size check keeps a match at the very end of the text from reading past it.
    while (at >= 0 && at + head.size() < text.size() && text.at(at + head.size()).isDigit())
        at = text.indexOf(head, at + 1);
    if (at < 0)
        return false;
    InsertFootnoteMarker(text, citation, suffix, int(at));
    // A negative result from SetNoteText is reported as not written.
    return notes.SetNoteText(item.noteRefType, item.noteRef, item.noteType, text, QString(), 0) >= 0;
}

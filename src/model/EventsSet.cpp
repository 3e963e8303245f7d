/*
 * Keeps the event rows of the database: finds, saves, deletes, merges and copies them, and keeps
 * what other tables say about them in step. Most changes run as Edit, field changes, Update, and
 * Update and Delete queue refreshes of the summaries and marriage dates that depend on the row,
 * unless the document is bulk loading. Sureties are three-bit values packed into m_Surety and
 * m_Flags, read and written through one slot table. The age methods compute ages from the birth
 * and event sort dates and use m_Flags to tell a computed age from a typed one. Deleting and
 * merging run their database work as all-or-nothing units.
 */
#include "model/EventsSet.h"

#include "foundation/CountStrings.h"
#include "model/RecordTransaction.h"

#include "model/RecordsetOwner.h"
#include "foundation/Calendars.h"
#include "foundation/CitationMarkers.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/NameText.h"
#include "foundation/RtfDocumentReader.h"
#include "foundation/RtfPlainTextReader.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/EventTagsSet.h"
#include "model/FamSet.h"
#include "model/FieldCodesLinkSet.h"
#include "model/IndividualsSet.h"
#include "model/ListLinksSet.h"
#include "model/MediaLinkSet.h"
#include "model/NotesSet.h"
#include "model/RecordKinds.h"
#include "model/ResearchSet.h"
#include "model/WitnessesSet.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "model/RecordTypes.h"

namespace {

// The mark category of events.
constexpr int kEventMarkKind = 16;

// The families of a couple whose marriage date an event of the two can set.
QList<int> CoupleFamilies(DbDatabase* db, int primary, int spouse)
{
    // Father and Mother are matched both ways round, because either partner may stand as the
    // event's primary. A couple with one known person, such as 12 and -1, is still looked up; with
    // no positive id there is no query and the list stays empty.
    QList<int> families;
    if (primary <= 0 && spouse <= 0)
        return families;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Families] "
                                                            "WHERE ([Father] = ?1 AND [Mother] = ?2) "
                                                            "OR ([Father] = ?2 AND [Mother] = ?1)"),
             {primary, spouse}))
        families.append(row.value(0).toInt());
    return families;
}

// The columns that name an event without belonging to it lose the reference.
void ClearEventReferences(DbDatabase* db, int eventId)
{
    // Zero means "no event" in these columns. The rows themselves stay, since a name, a child link
    // or a copied event is still valid without the event it refers to.
    db->Execute(QStringLiteral("UPDATE [Individual Names] SET [Defining Event] = 0 WHERE [Defining Event] = ?"), {eventId});
    db->Execute(QStringLiteral("UPDATE [Child to Family Links] SET [Defining Event] = 0 WHERE [Defining Event] = ?"),
        {eventId});
    db->Execute(QStringLiteral("UPDATE [Events] SET [Alternate ID] = 0 WHERE [Alternate ID] = ?"), {eventId});
}

constexpr int kStrDeleteEventAsk = 2563;       // "Delete event %d?"
constexpr int kStrDeleteEventOfAsk = 2564;     // "Delete event %d of %s?"
constexpr int kStrEventRowsDeleted = 41835;
constexpr int kStrEventDeleteCaption = 41659;
constexpr int kResearchEventTarget = 768;

// The letter under which notes, media links, list links and field codes file what belongs to an
// event. The two sentences of an event use E1 and E2 instead, so statements about their links name
// those codes.
const QString kRefEvent = QStringLiteral("E");

bool IsTag(const QString& tag, const char* which)
{
    return tag.compare(QLatin1String(which), Qt::CaseInsensitive) == 0;
}

// For these tags the person whose summary depends on the event is m_Other, not m_Primary.
bool IsBirthGroupTag(const QString& tag)
{
    return IsTag(tag, "BIRT") || IsTag(tag, "CHR") || IsTag(tag, "BAPM");
}

// For these tags the summary that depends on the event is that of m_Primary.
bool IsDeathGroupTag(const QString& tag)
{
    return IsTag(tag, "DEAT") || IsTag(tag, "BURI");
}

// A known person or a shared unknown one: a partner a family can hold.
bool IsFamilyPartner(int id)
{
    // The value -1 is the placeholder that ApplyParticipantRule puts in an empty couple slot. It
    // stands for nobody in particular, so it is left out here, and so is 0.
    return id > 0 || id < -1;
}

// Where a data item's surety is packed. Item 29 (contact) was once kept in
// bits 12-14 of [Surety] together with item 25 (detail), so that citing one
// changed the other; it has bits 11-13 of [Flags] of its own, and until
// they are first written (kContactSuretyOwn) the old shared bits are read.
constexpr int kContactSuretyShift = 11;
// This is bit 14, directly above the three contact bits (7 << 11 is 0x3800), so the marker and the
// value do not overlap.
constexpr qint32 kContactSuretyOwn = 0x4000;
constexpr int kSharedDetailShift = 12;

// A default slot is invalid, which is how SlotOfItem answers for an item that has no packed
// surety.
struct SuretySlot
{
    bool valid = false;
    bool inFlags = false; // [Flags] instead of [Surety]
    int shift = 0;
};

// Gives the place of an item's three bits. In [Surety] the shifts run in threes from 0 to 27, so
// bits 0 to 29 are taken; in [Flags] bits 0-2 and 8-13 are. A new item needs three bits that no
// other item or flag uses. The contact slot given here is the one for writing; StoredSurety
// decides whether reading uses the older place.
SuretySlot SlotOfItem(int item)
{
    switch (item) {
    case kItemEvent: return {true, false, 0};
    case kItemAgePrimary: return {true, false, 15};
    case kItemAgeSpouse: return {true, false, 27};
    case kItemAgeOther: return {true, true, 0};
    case kItemDate: return {true, false, 3};
    case kItemPlace: return {true, false, 6};
    case kItemLocalSite: return {true, false, 9};
    case kItemDetail: return {true, false, 12};
    case kItemPrimary: return {true, false, 24};
    case kItemSpouse: return {true, false, 18};
    case kItemOther: return {true, false, 21};
    case kItemContact: return {true, true, kContactSuretyShift};
    case kItemNameVariation: return {true, true, 8};
    default: return {};
    }
}


} // namespace

CEventsSet::CEventsSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindEvent;
}

CEventsSet::~CEventsSet() = default;

QString CEventsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Events]");
}

void CEventsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Text(QStringLiteral("[Tag]"), m_Tag);
    fx.Text(QStringLiteral("[Type]"), m_Type);
    fx.Long(QStringLiteral("[Primary]"), m_Primary);
    fx.Long(QStringLiteral("[Spouse]"), m_Spouse);
    fx.Long(QStringLiteral("[Other]"), m_Other);
    fx.Long(QStringLiteral("[Name Var]"), m_NameVar);
    fx.Text(QStringLiteral("[Sentence]"), m_Sentence);
    fx.Text(QStringLiteral("[Reverse]"), m_Reverse);
    fx.Long(QStringLiteral("[Sort Date]"), m_SortDate);
    fx.Text(QStringLiteral("[Date]"), m_Date);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Long(QStringLiteral("[Place]"), m_Place);
    fx.Long(QStringLiteral("[Agency]"), m_Agency);
    fx.Text(QStringLiteral("[Place Modifier]"), m_PlaceModifier);
    fx.Long(QStringLiteral("[Contact Ref]"), m_ContactRef);
    fx.Text(QStringLiteral("[Text]"), m_Text);
    fx.Text(QStringLiteral("[Age Primary]"), m_AgePrimary);
    fx.Text(QStringLiteral("[Age Spouse]"), m_AgeSpouse);
    fx.Text(QStringLiteral("[Age Other]"), m_AgeOther);
    fx.Long(QStringLiteral("[Alternate ID]"), m_AlternateID);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    // [Surety] and [Flags] each pack several values into one number, and [Flags] also holds the
    // computed-age and summary-excluded bits. Change them under a mask, so that the other values
    // in the word survive.
    fx.Long(QStringLiteral("[Surety]"), m_Surety);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Estimate]"), m_Estimate);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

// ---- Tag lookups ------------------------------------------------------------

bool CEventsSet::EnsureTagSet()
{
    // The tag set is opened at the first lookup and kept for later ones. A failure to open is
    // reported as false rather than thrown, and the next lookup tries again because the set is
    // still not open.
    if (m_tags && m_tags->IsOpen())
        return true;
    if (!GetDatabase() || !GetDatabase()->IsOpen())
        return false;
    if (!m_tags)
        m_tags = std::make_unique<CEventTagsSet>(GetDatabase());
    try {
        m_tags->Open(dbOpenTable);
    } catch (const DbException&) {
        return false;
    }
    return true;
}

// Returns false for an empty tag or when the tag table cannot be opened, and in both cases leaves
// out as the caller set it up.
bool CEventsSet::LookupTag(const QString& tag, int language, int mode, EventTagInfo& out)
{
    if (tag.isEmpty() || !EnsureTagSet())
        return false;
    return ReadEventTag(*m_tags, tag, language, mode, out);
}

// ---- Saving -------------------------------------------------------------------

void CEventsSet::AddNew()
{
    CIDNameSet::AddNew();
    // If the base class did not start an add, the members still belong to another row and must not
    // be zeroed.
    if (GetEditMode() != dbEditAdd)
        return;
    // A new row starts with zeros instead of nulls, so the id comparisons and bit operations in
    // the other methods work on plain numbers.
    for (qint32* member : {&m_Primary, &m_Spouse, &m_Other, &m_Place, &m_Agency, &m_SortDate, &m_AlternateID, &m_Surety,
             &m_Flags, &m_NameVar, &m_Estimate})
        SetFieldLong(*member, 0);
    SetFieldText(m_Date, QString());
    SetFieldNull(&m_Estimate, false);
}

void CEventsSet::Edit()
{
    CIDNameSet::Edit();
    // A null [Flags] is turned into 0 before anyone sets or clears bits in it; NO_VALUE taken as a
    // bit pattern would look like flags that were never set.
    if (GetEditMode() == dbEditInProgress && m_Flags == NO_VALUE)
        SetFieldLong(m_Flags, 0);
}

// Brings the two partner slots in line with the tag and tells whether either changed. A couple tag
// needs both filled, so 12 and 0 become 12 and -1; another tag allows no placeholder, so 12 and -1
// become 12 and 0. Positive ids are kept in both cases. It works on the references passed in, so a
// caller can test copies before deciding to edit a row.
bool CEventsSet::ApplyParticipantRule(const EventTagInfo& tag, qint32& primary, qint32& spouse)
{
    const qint32 oldPrimary = primary, oldSpouse = spouse;
    if (tag.IsCoupleTag()) {
        if (LongOrZero(primary) == 0)
            primary = -1;
        if (LongOrZero(spouse) == 0)
            spouse = -1;
    } else {
        if (primary < 0 || primary == NO_VALUE)
            primary = 0;
        if (spouse < 0 || spouse == NO_VALUE)
            spouse = 0;
    }
    return primary != oldPrimary || spouse != oldSpouse;
}

void CEventsSet::Update()
{
    // Without an edit in progress the members are left alone and the base class deals with the
    // call.
    if (!CanUpdate() || GetEditMode() == dbEditNone) {
        CIDNameSet::Update();
        return;
    }
    // Empty texts are stored as null by the database layer.
    if (m_Estimate == NO_VALUE)
        m_Estimate = 0;
    SetFieldNull(&m_Estimate, false);
    if (m_RefType != kRefEvent)
        SetFieldText(m_RefType, kRefEvent);
    // Nulls become zeros here because the tests and the date merging below compare these members
    // as plain numbers.
    for (qint32* member : {&m_Primary, &m_Spouse, &m_Other, &m_SortDate, &m_Flags}) {
        if (*member == NO_VALUE)
            *member = 0;
    }

    // Class 6 applies when the tag is not found. The row is then saved all the same, with its
    // participants as they are.
    int eventClass = 6;
    EventTagInfo tag;
    if (LookupTag(m_Tag, 0, 0, tag)) {
        eventClass = tag.eventClass;
        ApplyParticipantRule(tag, m_Primary, m_Spouse);
    }

    // This comes after the participant rule, so the tests see the ids that will be stored. During
    // a bulk load no refreshes are queued from here.
    CRecordsetOwner* document = GetRecordsetDocument(this);
    if (document && !document->IsBulkLoad()) {
        if (m_Other > 0 && IsBirthGroupTag(m_Tag))
            document->QueueSummaryRefresh(m_Other);
        else if (m_Other <= 0 && m_Primary > 0 && IsDeathGroupTag(m_Tag))
            document->QueueSummaryRefresh(m_Primary);
        // A slot holding the placeholder -1 fails this test: partners 12 and -1 queue no marriage
        // date refresh, while 12 and 30 do if a family with these two parents is found.
        if (IsFamilyPartner(m_Primary) && IsFamilyPartner(m_Spouse)) {
            if (!m_families)
                m_families = std::make_unique<CFamSet>(GetDatabase());
            if (const int family = m_families->FindByParents(m_Primary, m_Spouse))
                document->QueueMarriageDateRefresh(family);
        }
    }

    if (m_SortDate != 0)
        m_Estimate = MergeSortDates(m_Estimate, m_SortDate, eventClass);
    // A new event whose sentences name no record has no links to keep in
    // line (an import adds such rows by the hundred thousand).
    const bool plainNewRow = GetEditMode() == dbEditAdd && !m_Sentence.contains(QLatin1Char('['))
        && !m_Reverse.contains(QLatin1Char('['));
    // The texts as written: after adding, the set stands again on the row
    // it stood on before.
    const QList<QPair<QString, QString>> texts {{QStringLiteral("E1"), m_Sentence}, {QStringLiteral("E2"), m_Reverse}};
    CIDNameSet::Update();
    if (!plainNewRow)
        CFieldCodesLinkSet::SyncSavedTexts(*this, texts);
}

// Queues a summary refresh for the person whose birth or death group event this is. With
// needsDate, an event without a sort date is passed over.
void CEventsSet::QueueLifeDateRefresh(bool needsDate)
{
    if (needsDate && LongOrZero(m_SortDate) == 0)
        return;
    CRecordsetOwner* document = GetRecordsetDocument(this);
    if (!document || document->IsBulkLoad())
        return;
    if (m_Other > 0 && m_Other != NO_VALUE && IsBirthGroupTag(m_Tag))
        document->QueueSummaryRefresh(m_Other);
    else if (m_Primary > 0 && m_Primary != NO_VALUE && IsDeathGroupTag(m_Tag))
        document->QueueSummaryRefresh(m_Primary);
}

void CEventsSet::Delete()
{
    if (!CanUpdate())
        return;
    // The refresh is queued before the row is deleted, because it reads the tag, the date and the
    // participants from the current row.
    if (!IsEOF() && !IsBOF())
        QueueLifeDateRefresh(true);
    CIDNameSet::Delete();
}

// Sets the date text together with the sort date and the estimate derived from it. The members
// change but nothing is saved, so callers need an edit in progress and an Update afterwards. An
// empty text clears all three and counts as success.
bool CEventsSet::SetDateText(const QString& text, bool silent)
{
    if (text.isEmpty()) {
        m_SortDate = 0;
        m_Estimate = 0;
        SetFieldText(m_Date, QString());
        return true;
    }
    // The parser works on a copy, and that copy is what gets stored. The text and the sort date
    // are set even when the parser reports an error; the return value is then false and the caller
    // decides what to do.
    QString parsed = text;
    int error = 0;
    m_SortDate = ParseDate(parsed, silent ? unsigned(kParseSilent) : 0u, &error);
    SetFieldText(m_Date, parsed);
    m_Estimate = m_SortDate;
    return error < 1;
}

// ---- Sureties -----------------------------------------------------------------

QString CEventsSet::NoteTypeOfItem(int item) const
{
    // Any item other than kItemNoteG is taken as the R note, so callers check first that the item
    // is one of the two notes.
    return item == kItemNoteG ? QStringLiteral("G") : QStringLiteral("R");
}

int CEventsSet::StoredSurety(int item) const
{
    return StoredSurety(item, LongOrZero(m_Surety), GetFlags());
}

int CEventsSet::StoredSurety(int item, qint32 surety, qint32 flags)
{
    SuretySlot slot = SlotOfItem(item);
    if (!slot.valid)
        return 0;
    // Until the contact surety has been written once in its own bits, it is read from the bits it
    // shared with the detail item.
    if (item == kItemContact && !(flags & kContactSuretyOwn))
        slot = {true, false, kSharedDetailShift};
    const qint32 word = slot.inFlags ? flags : surety;
    // The shift is done on an unsigned number, so the sign bit is not dragged into the result.
    // Three bits can hold up to 7, but a surety ends at 5, so 6 and 7 are read as 5.
    const int value = (quint32(word) >> slot.shift) & 7;
    return value > 5 ? 5 : value;
}

// Notes keep their sureties with their citation markers, so the two note items are answered by the
// notes table; the others come from the packed bits. Citation 0 asks about the item as a whole.
int CEventsSet::GetItemSurety(int item, int citation)
{
    int value = 0;
    if (item == kItemNoteG || item == kItemNoteR) {
        CNotesSet notes(GetDatabase());
        value = notes.GetCitationMarkerSurety(kRefEvent, m_ID, NoteTypeOfItem(item), citation);
    } else {
        value = StoredSurety(item);
    }
    if (value >= 1 && citation == 0) {
        // A surety counts only while the item is cited.
        CCitationsSet citations(GetDatabase());
        if (!citations.SeekDataItem(item, m_ID))
            return 0;
    }
    return value;
}

bool CEventsSet::SetItemSurety(int item, int citation, int value)
{
    // An item outside the range is ignored and reported as success.
    if (item < kItemEvent || item > kItemNameVariation)
        return true;
    if (item == kItemNoteG || item == kItemNoteR) {
        CNotesSet notes(GetDatabase());
        return notes.SetCitationMarkerSuffix(kRefEvent, m_ID, NoteTypeOfItem(item), citation, value);
    }
    const SuretySlot slot = SlotOfItem(item);
    // Masked to the item's three bits: a larger value must not spill into
    // the neighbouring item's surety.
    const quint32 bits = quint32(value & 7) << slot.shift;
    // Example for the place item, shift 6: the mask is 448 and a value of 3 becomes 192. If the
    // word held 5 for the place (320) and 2 for the event, it goes from 322 to 194, and the
    // event's 2 is untouched.
    const quint32 mask = 7u << slot.shift;
    // Read before the word is rewritten, since the citation clean-up below needs the old value.
    // For a contact surety still in the shared bits, this is the value found there.
    const int previous = StoredSurety(item);
    qint32& word = slot.inFlags ? m_Flags : m_Surety;
    const qint32 before = LongOrZero(word);
    qint32 after = qint32((quint32(before) & ~mask) | bits);
    // Set even when the value is 0; otherwise the next read would fall back to the shared bits and
    // show the detail item's surety.
    if (item == kItemContact)
        after |= kContactSuretyOwn;
    // The comparison is with the raw word, not with its zeroed copy, so a null word is replaced by
    // a real number even if no bit changes.
    if (after != word)
        SetFieldLong(word, after);
    // Taking away an item's surety also removes its citations. If the surety was 0 already, the
    // citations are left alone.
    if (value == 0 && previous != 0) {
        CCitationsSet citations(GetDatabase());
        citations.DeleteDataItemCitations(item, m_ID);
    }
    return true;
}

// Only ever raises: a stored surety that is equal or higher stays. It compares the stored bits,
// whether or not the item is cited.
void CEventsSet::RaiseItemSurety(int item, int value)
{
    if (item == kItemNoteG || item == kItemNoteR)
        return; // their sureties belong to a citation marker
    if (StoredSurety(item) < value)
        SetItemSurety(item, 0, value);
}

// An item's own surety counts from 2 upwards; with 0 or 1 the surety of the event as a whole is
// used. A place with 1 in an event with 3 gives 3, and a place with 2 in the same event gives 2.
int CEventsSet::GetEffectiveSurety(int item)
{
    const int value = GetItemSurety(item, 0);
    return value > 1 ? value : GetItemSurety(kItemEvent, 0);
}

// ---- Ages -----------------------------------------------------------------------

bool CEventsSet::SetAgeText(int item, const QString& text, bool computed)
{
    QString* member = &m_AgePrimary;
    int flag = kEventAgePrimaryComputed;
    if (item == kItemAgeSpouse) {
        member = &m_AgeSpouse;
        flag = kEventAgeSpouseComputed;
    } else if (item == kItemAgeOther) {
        member = &m_AgeOther;
        flag = kEventAgeOtherComputed;
    } else {
        item = kItemAgePrimary;
    }
    QString value = text;
    if (item == kItemAgeOther && IsTag(m_Tag, "BIRT"))
        value.clear(); // the subject's age at its own birth is never stored
    int flags = GetFlags();
    if (!value.isEmpty()) {
        SetFieldText(*member, value);
        flags = computed ? (flags | flag) : (flags & ~flag);
    } else {
        SetFieldText(*member, QString());
        m_Flags = flags;
        SetItemSurety(item, 0, 0);
        // The flags are read again because the surety of the other age lies in m_Flags itself.
        // Using the earlier copy would bring back the bits that SetItemSurety has just cleared.
        flags = GetFlags() & ~flag;
        computed = false;
    }
    m_Flags = flags;
    SetFieldNull(&m_Flags, false);
    SetFieldDirty(&m_Flags);
    return computed;
}

// Returns the age text for one participant, working it out from the birth sort date when it is
// empty or was computed before; a typed age is returned as it stands. The result bits tell what
// happened. The members may be changed without being saved, which is what kAgeChanged reports to
// RefreshAgeText.
int CEventsSet::GetAgeText(int item, QString& text, int birthSortDate)
{
    QString* member = nullptr;
    int flag = 0;
    switch (item) {
    case kItemAgePrimary: member = &m_AgePrimary; flag = kEventAgePrimaryComputed; break;
    case kItemAgeSpouse: member = &m_AgeSpouse; flag = kEventAgeSpouseComputed; break;
    case kItemAgeOther: member = &m_AgeOther; flag = kEventAgeOtherComputed; break;
    default:
        text.clear();
        return kAgeNotAnAge;
    }
    int result = 0;
    const bool birthOther = item == kItemAgeOther && IsTag(m_Tag, "BIRT");
    const bool storedComputed = (GetFlags() & flag) != 0;
    bool computed = storedComputed;
    QString current = *member;
    if (birthOther) {
        result |= kAgeBirthOther;
        current.clear();
    }
    if (computed || current.isEmpty()) {
        const int sortDate = LongOrZero(m_SortDate);
        // No age can be worked out without both dates, from a date holding a phrase, or for the
        // subject of a birth. An age computed earlier is then cleared, as it no longer follows
        // from the dates.
        if (DateTextHasPhrase(m_Date) || sortDate == 0 || birthOther || birthSortDate == 0) {
            current.clear();
            computed = false;
        } else {
            int years = 0, months = 0, days = 0;
            DateDifference(birthSortDate, sortDate, years, months, days);
            // An event before the birth gives a negative age. Only whole years are kept: a
            // difference of 3 years and 2 months becomes "3", or "-3" if the event comes first.
            if (sortDate < birthSortDate)
                years = -years;
            current = QString::asprintf("%d", years);
            computed = true;
        }
    }
    // The mark is compared as well as the text, so an age whose wording stays the same but whose
    // origin changed is also reported.
    if (current != *member || computed != storedComputed) {
        SetFieldText(*member, current);
        SetFieldLong(m_Flags, computed ? (GetFlags() | flag) : (GetFlags() & ~flag));
        result |= kAgeChanged;
    }
    if (computed)
        result |= kAgeComputed;
    text = current;
    return result;
}

// Brings the age of one person in this event up to date and returns true only if the row was
// saved. For a person in two roles the first match counts, in the order primary, spouse, other.
// The text is filled in even when nothing had to be saved, but left alone if the person is not in
// the event.
bool CEventsSet::RefreshAgeText(int individual, QString& text, int birthSortDate)
{
    int item = 0;
    if (individual != 0 && individual == m_Primary)
        item = kItemAgePrimary;
    else if (individual != 0 && individual == m_Spouse)
        item = kItemAgeSpouse;
    else if (individual != 0 && individual == m_Other)
        item = kItemAgeOther;
    if (item == 0)
        return false;
    const int result = GetAgeText(item, text, birthSortDate);
    if (!(result & kAgeChanged) || !CanUpdate())
        return false;
    Edit();
    SetAgeText(item, text, (result & kAgeComputed) != 0);
    Update();
    return true;
}

// ---- Attachments and flags ---------------------------------------------------------

int CEventsSet::GetAttachmentFlags()
{
    DbDatabase* db = GetDatabase();
    int flags = 0;
    CMediaLinkSet media(db);
    // Each kind of attachment is looked up in its own table through a recordset of its own, so
    // this set stays on its row.
    if (media.EnsurePrimary(kRefEvent, m_ID))
        flags |= kAttachMedia;
    CNotesSet notes(db);
    QString text;
    // A note counts only if it has text; an existing but empty note does not set the flag.
    if (notes.GetNoteText(kRefEvent, m_ID, QStringLiteral("G"), text) && !text.isEmpty())
        flags |= kAttachNoteG;
    if (notes.GetNoteText(kRefEvent, m_ID, QStringLiteral("R"), text) && !text.isEmpty())
        flags |= kAttachNoteR;
    CCitationsSet citations(db);
    if (citations.CountDataItemCitations(16, 32, m_ID) > 0)
        flags |= kAttachCitations;
    CWitnessesSet witnesses(db);
    witnesses.Open(dbOpenTable);
    if (witnesses.SetIndex(QStringLiteral("Event"), true) && witnesses.Seek(QStringLiteral("="), {m_ID}))
        flags |= kAttachWitnesses;
    return flags;
}

bool CEventsSet::IsDateAndPlaceCited()
{
    // A date or place that is not given needs no citation and passes. The date is judged by its
    // formatted output, so one that shows nothing counts as not given.
    const QString shown = FormatDate(LongOrZero(m_SortDate), m_Date, kDateOutput);
    const bool dateOk = shown.isEmpty() || GetItemSurety(kItemDate, 0) > 0;
    const bool placeOk = LongOrZero(m_Place) < 1 || GetItemSurety(kItemPlace, 0) > 0;
    return dateOk && placeOk;
}

bool CEventsSet::SeekEvent(int id)
{
    if (id == 0 || !IsOpen())
        return false;
    // No search is made when the set already stands on the event. Id 0 is refused above, as it
    // names no event.
    if (!IsEOF() && !IsBOF() && m_ID == id)
        return true;
    return FindByID(id);
}

bool CEventsSet::SetSummaryExcluded(bool on, int eventId)
{
    // Id 0 means the current row; another id moves the set to that event and leaves it there.
    if (eventId != 0 && !SeekEvent(eventId))
        return false;
    if (IsEOF() || IsBOF())
        return false;
    Edit();
    SetFieldLong(m_Flags, on ? (GetFlags() | kEventSummaryExcluded) : (GetFlags() & ~kEventSummaryExcluded));
    Update();
    return true;
}

int CEventsSet::SetSentenceOverride(int eventId, const QString& code, const QString& text)
{
    // Only the first character of the code counts: S selects the sentence and V the reverse
    // sentence. The results are 0 for another code, 1 for an event that was not found and 2 for
    // success; GetSentenceOverride answers in the same way.
    const QChar c = code.isEmpty() ? QChar() : code.at(0);
    if (c != QLatin1Char('S') && c != QLatin1Char('V'))
        return 0;
    if (!SeekEvent(eventId))
        return 1;
    Edit();
    SetFieldText(c == QLatin1Char('S') ? m_Sentence : m_Reverse, text);
    Update();
    return 2;
}

int CEventsSet::GetSentenceOverride(int eventId, const QString& code, QString& text)
{
    const QChar c = code.isEmpty() ? QChar() : code.at(0);
    if (c != QLatin1Char('S') && c != QLatin1Char('V'))
        return 0;
    if (!SeekEvent(eventId))
        return 1;
    text = c == QLatin1Char('S') ? m_Sentence : m_Reverse;
    return 2;
}

// ---- Participants ------------------------------------------------------------------

void CEventsSet::NormalizeCurrentParticipants()
{
    // With both slots filled there is nothing to complete, and the tag lookup is saved. The change
    // is made in the members only and is not written to the database here.
    if (LongOrZero(m_Primary) != 0 && LongOrZero(m_Spouse) != 0)
        return;
    EventTagInfo tag;
    if (LookupTag(m_Tag, GetOptionsDoc().Language, kTagNearestLanguage, tag))
        ApplyParticipantRule(tag, m_Primary, m_Spouse);
}

// Applies the participant rule to the saved events of one tag and returns how many rows changed.
// The set is reopened on that tag and ends up past its last row, so the caller's position is lost.
int CEventsSet::NormalizeParticipants(const QString& tag)
{
    EventTagInfo info;
    if (!LookupTag(tag, 0, 0, info))
        return 0;
    OpenByTag(tag);
    int count = 0;
    while (!IsEOF()) {
        // The rule is tried on copies first, so that a row already in order is neither edited nor
        // saved.
        qint32 primary = m_Primary, spouse = m_Spouse;
        if (ApplyParticipantRule(info, primary, spouse)) {
            Edit();
            m_Primary = primary;
            m_Spouse = spouse;
            Update();
            ++count;
        }
        MoveNext();
    }
    return count;
}

// ---- Deleting ------------------------------------------------------------------------

int CEventsSet::DeleteEvent(int individual, int flags)
{
    if (!IsOpen() || !CanUpdate() || IsEOF() || IsBOF())
        return 0;
    // The id is kept apart from m_ID because the row is gone by the time the dependent tables are
    // cleared.
    const int id = m_ID;
    DbDatabase* db = GetDatabase();
    if (flags & kDeleteAsk) {
        // With this editing option the deletion is refused without asking. Calls without
        // kDeleteAsk do not consult the option.
        if (GetOptionsDoc().Editing == 1)
            return 0;
        QString question;
        CIndividualsSet individuals(db);
        if (individual > 0 && individuals.OpenChecked() && individuals.FindByID(individual))
            question = FormatMessage(ResString(kStrDeleteEventOfAsk), id,
                individuals.FormatDisplayName(0, 0, QString()));
        else
            question = FormatText(ResString(kStrDeleteEventAsk), id);
        // The question describes the participants of the current row, so the set must stand on
        // this event.
        SeekEvent(id);
        question += QStringLiteral("\r\n{||b ") + EscapeMessageText(FormatParticipants(individual, kDescribeEvent, -1))
            + QLatin1Char('}');
        if (!ConfirmBox(question))
            return 0;
    }

    // The row and everything that hangs on it go together or not at all.
    int count = 0;
    const bool deleted = RunAllOrNothing(db, [&] {
        if (!SeekEvent(id))
            return false;
        // The families are looked up before the deletion, while the current row still holds both
        // partners.
        const QList<int> couple = CoupleFamilies(db, LongOrZero(m_Primary), LongOrZero(m_Spouse));
        Delete();
        count = 1;
        CFieldCodesLinkSet(db).RepointFieldCodes(kRefEvent, id, -1);
        // The links of the event's own sentences go with them.
        db->Execute(QStringLiteral("DELETE FROM [Field Codes Link] WHERE [Note Ref Type] IN ('E1', 'E2') AND [Note Ref] = ?"),
            {id});

        // The witnesses go with their citations: those name the witness row
        // (codes 31 and 32), not the event.
        CCitationsSet citations(db);
        const QList<QVariantList> witnesses
            = db->Query(QStringLiteral("SELECT [ID] FROM [Witnesses] WHERE [Event ID] = ?"), {id});
        for (const QVariantList& witness : witnesses) {
            const int witnessId = witness.value(0).toInt();
            // The citations go before the witness row they name. They do not add to the count that
            // is shown to the user; the witness rows do.
            citations.DeleteCitations(kWitnessItems.first, kWitnessItems.last, witnessId);
            count += db->Execute(QStringLiteral("DELETE FROM [Witnesses] WHERE [ID] = ?"), {witnessId});
        }
        CNotesSet notes(db);
        count += notes.SetNoteText(kRefEvent, id, QStringLiteral("G"), QString(), QString(), 0);
        count += notes.SetNoteText(kRefEvent, id, QStringLiteral("R"), QString(), QString(), 0);
        count += citations.DeleteCitations(kEventItems.first, kEventItems.last, id);
        count += CMediaLinkSet(db).DeleteLinks(kRefEvent, id, 0);
        count += CListLinksSet(db).DeleteLinksOfRecord(kRefEvent, id);
        // Research targets about an event carry the event as their sub record.
        count += CResearchSet(db).DeleteSubTargets(kResearchEventTarget, id);
        // Names and child links defined by the event, and events copied from
        // it, keep their rows without the reference.
        ClearEventReferences(db, id);
        // A deleted event must not stay marked, and the families of its couple may have taken
        // their marriage date from it.
        if (CRecordsetOwner* document = GetRecordsetDocument(this)) {
            document->SetRecordMark(id, kEventMarkKind, CRecordsetOwner::kMarkRemove);
            for (const int family : couple)
                document->QueueMarriageDateRefresh(family);
        }
        return true;
    });
    if (!deleted)
        return 0;
    if (flags & kDeleteAsk)
        ShowMessage(0, FormatText(ResCountString(kStrEventRowsDeleted, {count}), count), QString(), ResString(kStrEventDeleteCaption));
    return count;
}

// Deletes through a recordset of its own, so this set keeps its position. The individual deletions
// run inside one outer unit: if that fails, the result is 0 whatever had been counted by then.
int CEventsSet::DeleteEventsOfIndividual(int individual)
{
    CEventsSet events(GetDatabase());
    int count = 0;
    const bool deleted = RunAllOrNothing(GetDatabase(), [&] {
        events.OpenIndividualEvents(individual, 5, -1, -1);
        while (events.IsOpen() && !events.IsEOF()) {
            count += events.DeleteEvent(individual, 0);
            events.MoveNext();
        }
        return true;
    });
    return deleted ? count : 0;
}

int CEventsSet::ReplaceIndividual(int oldId, int newId, int flags)
{
    CRecordsetOwner* document = GetRecordsetDocument(this);
    // Marks are kept by the document, so a replacement limited to marked events cannot be done
    // without one.
    if ((flags & kReplaceMarkedOnly) && !document)
        return 0;
    OpenIndividualEvents(oldId, 1, 0, -1);
    int count = 0;
    while (IsOpen() && !IsEOF()) {
        if ((flags & kReplaceMarkedOnly) && document->SetRecordMark(m_ID, kTypeEvent, CRecordsetOwner::kMarkQuery) != 1) {
            MoveNext();
            continue;
        }
        // The three roles are tested one by one, because the same person may fill more than one in
        // an event. Saving through Update applies the participant rule and queues the refreshes
        // for the new person.
        Edit();
        if (m_Primary == oldId)
            m_Primary = newId;
        if (m_Spouse == oldId)
            m_Spouse = newId;
        if (m_Other == oldId)
            m_Other = newId;
        Update();
        ++count;
        MoveNext();
    }
    // The set was narrowed to the old person's events; callers get it back in its default state.
    ReopenDefault();
    return count;
}

// ---- Merging and copying ---------------------------------------------------------------

bool CEventsSet::MergeEvents(int keptId, int mergedId)
{
    if (keptId == mergedId || keptId == 0 || mergedId == 0)
        return false;
    DbDatabase* db = GetDatabase();
    // The merged event is read through a second recordset, so both rows are at hand at the same
    // time.
    CEventsSet merged(db);
    if (!merged.OpenChecked() || !merged.FindByID(mergedId))
        return false;
    if (!IsOpen() && !OpenChecked())
        return false;
    if (!SeekEvent(keptId))
        return false;

    // Both couples are noted before the merge, since afterwards the merged row no longer exists
    // and the kept one may have gained a partner.
    const QList<int> couples = CoupleFamilies(db, LongOrZero(m_Primary), LongOrZero(m_Spouse))
        + CoupleFamilies(db, LongOrZero(merged.m_Primary), LongOrZero(merged.m_Spouse));
    const bool mergedOk = RunAllOrNothing(db, [&] {
        Edit();
        int sortDate = LongOrZero(m_SortDate);
        QString date = m_Date;
        if (SetDateIfEmpty(sortDate, date, LongOrZero(merged.m_SortDate), merged.m_Date)) {
            m_SortDate = sortDate;
            SetFieldText(m_Date, date);
        }
        for (auto [kept, other] : {std::pair{&m_AgePrimary, &merged.m_AgePrimary}, {&m_AgeSpouse, &merged.m_AgeSpouse},
                 {&m_Text, &merged.m_Text}, {&m_Sentence, &merged.m_Sentence}, {&m_Reverse, &merged.m_Reverse}}) {
            if (kept->isEmpty() && !other->isEmpty())
                SetFieldText(*kept, *other);
        }
        // A template name belongs to its tag: another tag's would name no template.
        if (m_Type.isEmpty() && !merged.m_Type.isEmpty() && m_Tag == merged.m_Tag)
            SetFieldText(m_Type, merged.m_Type);
        // Participants are filled in only between events of the same tag, as the roles have
        // different meanings under different tags.
        if (m_Tag == merged.m_Tag) {
            for (auto [kept, other] : {std::pair{&m_Primary, merged.m_Primary}, {&m_Spouse, merged.m_Spouse},
                     {&m_Other, merged.m_Other}}) {
                if (LongOrZero(*kept) == 0)
                    *kept = LongOrZero(other);
            }
        }
        // An event must not end up naming itself. If event 10 had 20 as its alternate and 20 is
        // merged into it, the reference is cleared; if 20 named 10, it is not taken over.
        if (m_AlternateID == mergedId)
            m_AlternateID = 0;
        else if (LongOrZero(m_AlternateID) == 0 && merged.m_AlternateID != keptId)
            m_AlternateID = LongOrZero(merged.m_AlternateID);
        if (LongOrZero(m_NameVar) == 0)
            m_NameVar = LongOrZero(merged.m_NameVar);
        if (m_Place == merged.m_Place && m_PlaceModifier.isEmpty())
            SetFieldText(m_PlaceModifier, merged.m_PlaceModifier);
        if (LongOrZero(m_Place) == 0)
            m_Place = LongOrZero(merged.m_Place);

        CNotesSet notes(db);
        for (const QString& type : {QStringLiteral("G"), QStringLiteral("R")}) {
            QString keptNote, mergedNote;
            notes.GetNoteText(kRefEvent, keptId, type, keptNote);
            if (notes.GetNoteText(kRefEvent, mergedId, type, mergedNote) == 0)
                continue;
            // Both note texts are joined under the kept event and the merged one's note is then
            // emptied, so the text does not remain under two events.
            notes.SetNoteText(kRefEvent, keptId, type, CNotesSet::JoinTexts(keptNote, mergedNote), QString(), 0);
            notes.SetNoteText(kRefEvent, mergedId, type, QString(), QString(), 0);
        }
        Update();
        // The kept row is saved first, and the merged row is deleted only after its values have
        // been taken over.
        merged.Delete();
        // The merged event's own sentences went with it, and their links.
        db->Execute(QStringLiteral("DELETE FROM [Field Codes Link] WHERE [Note Ref Type] IN ('E1', 'E2') AND [Note Ref] = ?"),
            {mergedId});

        // This comes after the kept row is saved with its own alternate settled; a reference to
        // the merged event left in it would be turned into one to itself.
        db->Execute(QStringLiteral("UPDATE [Events] SET [Alternate ID] = ? WHERE [Alternate ID] = ?"), {keptId, mergedId});
        db->Execute(QStringLiteral("UPDATE [Witnesses] SET [Event ID] = ? WHERE [Event ID] = ?"), {keptId, mergedId});
        db->Execute(QStringLiteral("UPDATE [Individual Names] SET [Defining Event] = ? WHERE [Defining Event] = ?"),
            {keptId, mergedId});
        db->Execute(QStringLiteral("UPDATE [Child to Family Links] SET [Defining Event] = ? WHERE [Defining Event] = ?"),
            {keptId, mergedId});
        // The code range is needed because a data item reference is a bare number: a witness with
        // the same number as the merged event has citations too, and those must stay where they
        // are.
        db->Execute(QStringLiteral("UPDATE [Citations] SET [Data Item Ref] = ?1, [Event Ref] = ?1 WHERE [Data Item Ref] = ?2 "
                                   "AND [Data Item Code] BETWEEN ?3 AND ?4"),
            {keptId, mergedId, kEventItems.first, kEventItems.last});
        // Everything else that named the merged event follows it, so that
        // nothing is left pointing at a row that no longer exists.
        CMediaLinkSet(db).ReplaceRef(kRefEvent, mergedId, keptId);
        CListLinksSet(db).RepointLinks(kRefEvent, mergedId, keptId);
        CResearchSet(db).ReplaceSubRef(kResearchEventTarget, mergedId, keptId);
        CFieldCodesLinkSet(db).RepointFieldCodes(kRefEvent, mergedId, keptId);
        notes.ReplaceRef(kRefEvent, mergedId, keptId);
        return true;
    });
    // The edit begun on the kept row may still be open after a failure, so it is dropped along
    // with the database changes.
    if (!mergedOk) {
        CancelUpdate();
        return false;
    }
    if (CRecordsetOwner* document = GetRecordsetDocument(this)) {
        // If the merged event was marked, the mark passes to the kept event; otherwise the kept
        // event's mark stays as it was.
        if (document->SetRecordMark(mergedId, kEventMarkKind, CRecordsetOwner::kMarkQuery) == 1) {
            document->SetRecordMark(mergedId, kEventMarkKind, CRecordsetOwner::kMarkRemove);
            document->SetRecordMark(keptId, kEventMarkKind, CRecordsetOwner::kMarkAdd);
        }
        for (const int family : couples)
            document->QueueMarriageDateRefresh(family);
    }
    // Callers find the set on the kept event again.
    SeekEvent(keptId);
    return true;
}

// Adds a copy of an event with the given participants and returns its new id, or 0 on failure. The
// maps translate record ids when the copy goes where the source's ids do not hold.
int CEventsSet::AddCopyOf(CEventsSet& source, int primary, int spouse, int other,
    const QHash<qint32, qint32>& researcherMap, const QHash<qint32, qint32>& contactMap,
    const QHash<qint32, qint32>& placeMap)
{
    if (!CanUpdate())
        return 0;
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return 0;
    m_Primary = primary;
    m_Spouse = spouse;
    m_Other = other;
    SetFieldText(m_Tag, source.m_Tag);
    SetFieldText(m_Type, source.m_Type);
    SetFieldText(m_Date, source.m_Date);
    SetFieldText(m_AgePrimary, source.m_AgePrimary);
    SetFieldText(m_AgeSpouse, source.m_AgeSpouse);
    SetFieldText(m_Text, source.m_Text);
    m_SortDate = LongOrZero(source.m_SortDate);
    SetFieldText(m_PlaceModifier, source.m_PlaceModifier);
    SetFieldText(m_Sentence, source.m_Sentence);
    SetFieldText(m_Reverse, source.m_Reverse);
    m_NameVar = LongOrZero(source.m_NameVar);
    m_Surety = LongOrZero(source.m_Surety);
    m_Flags = source.GetFlags();
    m_Sequence = LongOrZero(source.m_Sequence);
    m_Estimate = LongOrZero(source.m_Estimate);
    SetFieldText(m_RefType, kRefEvent);
    // With a researcher or place map, ids are translated and one that is not in its map becomes 0:
    // place 7 with a map of 7 to 31 gives 31, and place 8 gives 0. With both maps empty the ids
    // are kept, and the copy names its source as its alternate event.
    if (!researcherMap.isEmpty() || !placeMap.isEmpty()) {
        m_ContactRef = contactMap.value(LongOrZero(source.m_ContactRef), 0);
        m_Place = placeMap.value(LongOrZero(source.m_Place), 0);
        m_Researcher = researcherMap.value(LongOrZero(source.m_Researcher), 0);
        m_AlternateID = LongOrZero(source.m_AlternateID);
    } else {
        m_AlternateID = source.m_ID;
        m_ContactRef = LongOrZero(source.m_ContactRef);
        m_Place = LongOrZero(source.m_Place);
        m_Researcher = LongOrZero(source.m_Researcher);
    }
    SetFieldNull(&m_Researcher, false);
    try {
        // This goes straight to the database layer and skips the steps of CEventsSet::Update: the
        // participants are stored as given, no refreshes are queued and sentence links are not
        // synchronised. A caller that needs these must see to them itself.
        DbRecordset::Update();
    } catch (const DbException& e) {
        DbRecordset::CancelUpdate();
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return 0;
    }
    // After an add the set stands on its earlier row, so it must move to the new one before m_ID
    // gives the id of the copy.
    SetBookmark(GetLastModifiedBookmark());
    return m_ID;
}

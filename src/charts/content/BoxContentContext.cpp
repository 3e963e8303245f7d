/*
 * Settles whom one section of a box shows and which settings apply, then serves the builders with
 * parts, notes, citations and rows. The setup steps depend on each other: the subject decides the
 * style, the style gives the flags, the living rule cuts those flags, and the record is looked up
 * last. New parts go straight into the box's own list, so the builders get plain pointers to parts
 * the box owns. Name rows, event rows and the latest event's citations are kept after reading, so
 * several builders can share them.
 */
#include "charts/content/BoxContentContext.h"

#include "charts/content/ChartEventRows.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "eventtags/FootnoteSection.h"
#include "foundation/Calendars.h"
#include "foundation/InlineMarkup.h"
#include "foundation/Languages.h"
#include "foundation/RtfConverter.h"
#include "foundation/TextEncoding.h"
#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "platform/db/DbDatabase.h"

namespace {

// The place format word of the box's place names.
int PlaceFormatWord(const CChartOptionsDoc& options)
{
    // The base bit is set whatever the options say. With short places and option 190 alone
    // switched on, the word is 0x10000 | 0x2 | 0x4000 = 0x14002.
    int word = 0x10000;
    if (options.Value(BoxContentContext::kOptShortPlaces))
        word |= 0x2;
    // The bits do not follow the option numbers (199 gives 0x8000, 198 gives 0x0080), so they are
    // paired by hand. 192 has no bit here; it is kOptPlaceModifier.
    const std::pair<int, int> switches[] = {{190, 0x4000}, {191, 0x2000}, {199, 0x8000}, {193, 0x1000},
        {194, 0x0800}, {195, 0x0400}, {196, 0x0200}, {197, 0x0100}, {198, 0x0080}};
    for (const auto& [value, bit] : switches) {
        if (options.Value(value))
            word |= bit;
    }
    return word;
}

bool ValidRecordId(int id)
{
    // The largest int is refused as well as zero and negatives, so 0x7FFFFFFE is the highest valid
    // ID.
    return id > 0 && id < 0x7FFFFFFF;
}

// These items must match the codes in the IN list of the event query in CitationsOf, or an item's
// citations would be missing from the kept rows.
bool IsEventItem(int item)
{
    return item == BoxContentContext::kItemEvent || item == BoxContentContext::kItemDate
        || item == BoxContentContext::kItemPlace || item == BoxContentContext::kItemPlaceDetail
        || item == BoxContentContext::kItemText;
}

} // namespace

// The index and the chart options are used unchecked here; ForSection tests both before it
// constructs.
BoxContentContext::BoxContentContext(CBox& owner, int index)
    : box(owner), sectionIndex(index), section(*owner.m_sections[size_t(index)]), options(*owner.m_pChartOptions)
{
}

// Defined where CIndividualsSet and CNotesSet are complete types, which their unique_ptr members
// need for deletion; the header only declares them.
BoxContentContext::~BoxContentContext() = default;

std::unique_ptr<BoxContentContext> BoxContentContext::ForSection(CBox& box, int sectionIndex)
{
    if (sectionIndex < 0 || sectionIndex >= int(box.m_sections.size()) || !box.m_pChartOptions)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<BoxContentContext> context(new BoxContentContext(box, sectionIndex));
    if (!context->TakeSubject())
        return nullptr;
    // TakeSettings needs the partner and validSubject from TakeSubject, and it assigns the flags
    // outright, so the living rule must come after it to have any effect.
    context->TakeSettings();
    context->ApplyLivingRule();
    context->FindSubjectRecord();
    return context;
}

// The person, partner or family the section shows; false for a partner or
// family section whose partner is not in the chart.
bool BoxContentContext::TakeSubject()
{
    kind = section.m_nKind & CBoxSection::kKindMask;
    brief = (section.m_nKind & CBoxSection::kBrief) != 0;
    isPerson = kind == CBoxSection::kPerson;
    isFamily = kind == CBoxSection::kFamily;
    isPartner = kind == CBoxSection::kPartner;

    family = section.m_pFamily;
    partner = section.m_pPartner;
    if (family) {
        // The partner is whichever parent is not the box's person; this replaces the section's own
        // partner whenever a family is set.
        partner = family->m_pFather == box.m_pPerson ? family->m_pMother : family->m_pFather;
        if (partner && !(partner->m_WalkMarks & CIndividualNode::kInScope))
            partner = nullptr;
    }
    // From here on, a partner or family section can use partner without a null test.
    if ((isPartner || isFamily) && !partner)
        return false;
    // In a family section the node is still the box's person while subjectId is the family's ID,
    // so the two must not be taken for the same record there.
    subjectNode = isPartner ? partner : box.m_pPerson;
    subjectId = isFamily ? (family ? family->m_ID : 0) : (subjectNode ? subjectNode->m_ID : 0);
    individualId = isPartner ? partner->m_ID : (box.m_pPerson ? box.m_pPerson->m_ID : 0);
    partnerId = isFamily ? partner->m_ID : 0;
    sex = subjectNode ? subjectNode->m_SexIndex : CIndividualNode::kSexUnknown;
    privateShown = options.Value(kOptPrivate) != 0;
    validSubject = ValidRecordId(subjectId);
    return true;
}

// A person section takes the box's style; a partner or family section the
// style of the couple's key. A brief section shows the partner's one name
// line and nothing else.
void BoxContentContext::TakeSettings()
{
    styleIndex = box.m_nStyleIndex;
    if (box.m_pChart && !isPerson)
        styleIndex = box.m_pChart->ChartKeyToHex(box.StyleKeyOf(box.m_pPerson), box.StyleKeyOf(partner), {});
    style = box.StyleAt(styleIndex);
    // Group reads the style, so the style must be assigned first. A family section gets the person
    // group's event and note settings.
    const CChartStyleSet::Content& group = Group();
    nameFlags = isFamily ? 0 : group.NameFlags;
    detailFlags = isFamily ? 0 : group.DetailFlags;
    detailItems = isFamily ? QString() : group.DetailItems;
    eventFlags = group.EventFlags;
    // The added semicolon lets the first tag be searched for as ";TAG;" like the later ones.
    eventTags = QLatin1Char(';') + group.EventTags;
    eventParts = group.EventParts;
    noteFlags = group.NoteFlags;
    if (brief) {
        // One name bit survives: the lowest set among 0x08 to 0x40, or else 0x100. For 0x130 the
        // loop stops at 0x10, so 0x20 and 0x100 are dropped.
        const int full = style.m_partner.NameFlags;
        nameFlags = full & 0x100;
        for (int bit : {0x08, 0x10, 0x20, 0x40}) {
            if (full & bit) {
                nameFlags = bit;
                break;
            }
        }
        detailFlags = 0;
        eventFlags = 0;
        eventParts = 0;
        noteFlags = 0;
    }
    valueSlot = isPerson ? 2 : 5;
    labelSlot = isPerson ? 3 : 6;
    fixedSlot = isPerson ? 4 : 7;
    placeWord = PlaceFormatWord(options);
    picturePlace = brief ? 0
        : isPerson       ? style.m_personPictures[0]
        : isPartner      ? style.m_partnerPictures[0]
                         : style.m_familyPictures[0];
    // A placeholder has no notes, and details are a person's own.
    if (!validSubject)
        noteFlags = 0;
    if (!validSubject || isFamily)
        detailFlags = 0;
}

// Living people follow the chart's rule: no details, events or notes, and
// by the rule no picture or no name either.
void BoxContentContext::ApplyLivingRule()
{
    // A family section is judged by the box's person, not by the partner.
    const CIndividualNode* livingNode = isFamily ? box.m_pPerson : subjectNode;
    if (livingNode && (livingNode->m_DateFlags & CIndividualNode::kLiving)) {
        const int mode = options.Value(kOptDetailMode);
        // Mode 2 drops the picture and keeps the name settings; modes 3 and 4 do the reverse. The
        // name flags become -1, which has every bit set, so it must be compared as a whole before
        // single bits are tested.
        if (mode >= 2 && mode <= 4) {
            eventFlags = 0;
            detailFlags = 0;
            noteFlags = 0;
            if (mode == 2)
                picturePlace = 0;
            if (mode != 2)
                nameFlags = -1;
        }
    }
}

// The document's individuals recordset is positioned on the subject (a set
// of the context's own only when the document has none open).
void BoxContentContext::FindSubjectRecord()
{
    CTamrixDoc* document = box.m_pDatabaseDoc;
    database = document ? document->GetDatabase() : nullptr;
    people = document ? document->GetIndividualsSet() : nullptr;
    // A set that is closed or belongs to another database is not used. The replacement starts
    // unopened and is opened below only when there is an individual to find.
    if (!people || !people->IsOpen() || people->GetDatabase() != database) {
        m_ownPeople = std::make_unique<CIndividualsSet>(database);
        people = m_ownPeople.get();
    }
    // A family's ID would be looked up among the individuals, so family sections skip this and
    // haveRecord stays false.
    if (database && !isFamily && subjectId > 0) {
        if (!people->IsOpen())
            people->Open(dbOpenTable);
        haveRecord = people->FindByID(subjectId);
        if (haveRecord && people->m_FromDate > 0)
            age = AgeFromSortDate(people->m_FromDate);
    }
    // CitationsOf relies on this flag for its database check.
    gatherCitations = database && options.m_nLegendPlacement != 0 && options.Value(kOptCitations) != 0;
    tags = document ? &document->Lookups().GetEventTagCache(true) : nullptr;
}

const CChartStyleSet::Content& BoxContentContext::Group() const
{
    return isPartner ? style.m_partner : style.m_person;
}

int BoxContentContext::Order(int category) const
{
    // A category beyond the table keeps its own number: with five entries, category 8 gives 8.
    const QList<int>& table = options.PartPriorityTable();
    return category >= 0 && category < table.size() ? table.at(category) : category;
}

CBoxPart* BoxContentContext::AddPart(const QString& label, const QString& text, int type, int category)
{
    auto part = std::make_unique<CBoxPart>(&box);
    part->m_nSection = sectionIndex;
    part->m_nFlags = CBoxPart::kNewRow | kind | type;
    style.ApplyCase(part->m_strLabel, label, labelSlot);
    style.ApplyCase(part->m_strText, text, valueSlot);
    part->m_nContentOrder = Order(category);
    part->m_nStyleIndex = styleIndex;
    // Set only when both label and text are present; a builder that adds a label without text sets
    // it itself.
    if (!label.isEmpty() && !text.isEmpty())
        part->m_surety[5] = 1;
    box.m_parts.push_back(std::move(part));
    return box.m_parts.back().get();
}

// Only notes that begin with "*" when asked (the mark goes).
CBoxPart* BoxContentContext::AddNotePart(
    const char* refType, int ref, const char* noteType, int eventId, bool prepare, CEventsSet* eventRow)
{
    if (!database || ref <= 0)
        return nullptr;
    // Made at the first note and reused for the section's later ones.
    if (!m_notes)
        m_notes = std::make_unique<CNotesSet>(database);
    QString text;
    m_notes->GetNoteText(QLatin1String(refType), ref, QLatin1String(noteType), text);
    if (text.trimmed().isEmpty())
        return nullptr;
    // The mark is stripped only under 0x800; without that flag, a note keeps its leading mark.
    if ((noteFlags & 0x800) && !StripLeadingMarker(text, true))
        return nullptr;
    if (prepare) {
        ParToLineBreaks(text);
        if (text.contains(QLatin1Char('[')))
            text = BuildFootnoteSection(text, subjectId, eventRow, (1 << 18) | (1 << 24), database);
    }
    auto part = std::make_unique<CBoxPart>(&box);
    part->m_nSection = sectionIndex;
    part->m_nContentOrder = Order(kCatNote);
    part->m_nStyleIndex = styleIndex;
    part->m_nEventId = eventId;
    if (options.Value(kOptNotesPlain)) {
        CRtfConverter converter;
        part->m_nFlags = CBoxPart::kNewRow | kind | CBoxPart::kText;
        style.ApplyCase(part->m_strText, converter.ToPlainText(text, 0), valueSlot);
    } else {
        // Unlike the plain form, the rich text is stored without the style's casing.
        part->m_nFlags = CBoxPart::kNewRow | kind | CBoxPart::kRichNote;
        part->m_strText = text;
    }
    box.m_parts.push_back(std::move(part));
    return box.m_parts.back().get();
}

// The citations of an event's items are read once per event, for the event
// and every item a box shows, and taken by item from there.
QList<int> BoxContentContext::CitationsOf(int item, int ref)
{
    QList<int> ids;
    // Refusing zero also keeps such a call from matching the initial m_eventCitationsRef of 0.
    if (!gatherCitations || ref <= 0)
        return ids;
    // A negative code takes every row, as the single-item query below selects no code column.
    const auto take = [&](const QList<QVariantList>& rows, int only) {
        for (const QVariantList& row : rows) {
            if (only >= 0 && row.value(3).toInt() != only)
                continue;
            // A citation without a source has null flags from the LEFT JOIN, which read as 0, so
            // it is not hidden as private.
            if (!privateShown && (row.value(1).toInt() != 0 || (row.value(2).toInt() & 0x80)))
                continue;
            ids.append(row.value(0).toInt());
        }
    };
    if (IsEventItem(item)) {
        if (m_eventCitationsRef != ref) {
            m_eventCitations = database->Query(
                QStringLiteral("SELECT c.[ID], c.[Exclude], s.[Flags], c.[Data Item Code] FROM [Citations] c "
                               "LEFT JOIN [Sources] s ON s.[ID] = c.[Source Ref] WHERE c.[Data Item Code] "
                               "IN (16, 22, 23, 24, 25) AND c.[Data Item Ref] = ? ORDER BY c.[Sequence], c.[ID]"),
                {ref});
            // Set after the query, so that a failed read does not leave the new event paired with
            // the old rows.
            m_eventCitationsRef = ref;
        }
        // The event's own citations come first: a date gives the rows of code 16, then those of
        // 22. The event itself skips this, or its citations would appear twice.
        if (item != kItemEvent)
            take(m_eventCitations, kItemEvent);
        take(m_eventCitations, item);
        return ids;
    }
    const auto gather = [&](int code) {
        take(database->Query(
                 QStringLiteral("SELECT c.[ID], c.[Exclude], s.[Flags] FROM [Citations] c LEFT JOIN [Sources] s "
                                "ON s.[ID] = c.[Source Ref] WHERE c.[Data Item Code] = ? AND c.[Data Item Ref] = ? "
                                "ORDER BY c.[Sequence], c.[ID]"),
                 {code, ref}),
            -1);
    };
    // Other items from 17 to 32 also begin with the event's citations, while a name (3) gives only
    // its own. These reads are not kept.
    if (item >= 17 && item <= 32)
        gather(kItemEvent);
    gather(item);
    return ids;
}

const CEventTagEntry* BoxContentContext::TagEntry(const QString& tag) const
{
    if (!tags)
        return nullptr;
    const int at = tags->Find(tag);
    return at >= 0 ? &tags->entries.at(at) : nullptr;
}

void BoxContentContext::MarkTagUsed(const CEventTagEntry& entry)
{
    if (box.m_pChart)
        box.m_pChart->m_UsedEventTags.insert(entry.tag);
}

QString BoxContentContext::SexWord() const
{
    QString word;
    return GetRelationshipWord(word, sex, 0, ResolveUiLanguage(), QString());
}

const QList<QVariantList>& BoxContentContext::SubjectNameRows()
{
    // The optional tells "not read" from "no rows", so a subject without names is queried once. It
    // needs a database and an individual's ID in subjectId.
    if (!m_nameRows)
        m_nameRows = database->Query(
            QStringLiteral("SELECT [ID], [Principal], [Flags], [Surety], [Name], [Type] FROM [Individual Names] "
                           "WHERE [Ind ID] = ? ORDER BY [Sequence], [ID]"),
            {subjectId});
    return *m_nameRows;
}

CEventsSet& BoxContentContext::Events()
{
    if (!m_events)
        m_events = std::make_unique<CEventsSet>(database);
    return *m_events;
}

// The rows are read once: with those of the other people of the chart
// while its boxes are filled, else through a kept statement; each is put
// into the set's members in turn for the readers that take a set.
const std::vector<CEventsSet::RowCopy>& BoxContentContext::EventRows()
{
    if (!m_eventRows) {
        CChartEventRows* together = box.m_pChart ? box.m_pChart->m_pEventRows : nullptr;
        // Null means the person is not among the chart's people, and the rows are then read singly
        // below. The shared pointer keeps the rows alive after the chart moves on to other people.
        if (together)
            m_eventRows = together->RowsOf(Events(), individualId);
        if (!m_eventRows) {
            auto own = std::make_shared<std::vector<CEventsSet::RowCopy>>();
            Events().ReadIndividualEventRows(individualId, *own);
            m_eventRows = std::move(own);
        }
    }
    return *m_eventRows;
}

// The event lines of a section: one line per event the settings choose
// (label, date, place detail, place, text, each piece joined to the line
// while it cites the same sources), the event's notes, the marriage number
// of a person with several marriages and blank lines for the basic events
// the section lacks.
#include "charts/content/BoxContentBuilders.h"
#include "charts/content/BoxContentContext.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/Calendars.h"
#include "foundation/DateFormatter.h"
#include "model/PlacesNamesSet.h"
#include "platform/db/DbDatabase.h"

#include <algorithm>

namespace {


// Whether two citation lists hold the same ids, in any order.
bool SameBoxCitations(QList<int> a, QList<int> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// Whether the event settings choose a tag: every tag (0x400), or by the
// tag's classes, or by name from the settings' list.
bool TagChosen(int eventFlags, int tagFlags, const QString& eventTags, const QString& tag)
{
    if (eventFlags & 0x400)
        return true;
    return ((eventFlags & 0x02) && (tagFlags & 0x80)) || ((eventFlags & 0x04) && !(tagFlags & 0x80))
        || ((eventFlags & 0x08) && (tagFlags & 0x02)) || ((eventFlags & 0x10) && (tagFlags & 0x04))
        || ((eventFlags & 0x20) && (tagFlags & 0x20)) || ((eventFlags & 0x40) && (tagFlags & 0x40))
        || ((eventFlags & 0x200) && eventTags.contains(QLatin1Char(';') + tag + QLatin1Char(';')));
}

QString ChartLabel(const CEventTagEntry& entry, int mode)
{
    if (mode == 1)
        return entry.brief.isEmpty() ? entry.chartLabel : entry.brief;
    if (mode == 2)
        return entry.sentence;
    return entry.chartLabel;
}

// The text a role of the event (its type, e.g. a witness) gives the label.
QString RoleLabelText(const CTamrixDoc* document, const QString& tag, const QString& type, bool reverse, int mode)
{
    if (type.isEmpty() || !document)
        return {};
    const CLookupCaches& lookups = document->Lookups();
    const int at = lookups.FindEventTemplate(tag, type);
    if (at < 0 || at >= lookups.GetEventTemplates().size())
        return {};
    return CBox::RoleText(lookups.GetEventTemplates().at(at), reverse, mode);
}

// The position of the section's family among the person's spouse families,
// from 1.
int MarriageNumber(const CBox& box, const CFamilyNode* family)
{
    const auto& spouseFamilies = box.m_pPerson->m_SpouseFamilies;
    const auto at = std::find(spouseFamilies.begin(), spouseFamilies.end(), family);
    return int(at - spouseFamilies.begin()) + 1;
}

// What the event lines of a section keep from line to line.
struct EventLines
{
    QString shownTags = QStringLiteral(";");
    QList<int> styleNumbers; // styles of the shown events' tags
    size_t firstPart = 0;    // where the section's event parts begin
};

// An event line's label: the tag's label in the chart's label mode, or the
// text of the event's role; a marriage's number when the person has
// several and the section before did not number it.
struct EventLabel
{
    QString text;
    const CEventTagEntry* entry = nullptr; // the entry whose own text made the label
    QString role;                          // the role whose own text made the label
    bool numbered = false;
};

EventLabel LabelOfEvent(BoxContentContext& context, const CEventsSet& events, const CEventTagEntry* entry,
    const CEventTagEntry* role)
{
    EventLabel label;
    label.text = events.m_Tag.toLower();
    if (entry) {
        const int tagFlags = entry->flags;
        const int mode = context.options.Value(
            (tagFlags & 0x80) ? BoxContentContext::kOptTagLabelAttrs : BoxContentContext::kOptTagLabel);
        const QString text = ChartLabel(*role, mode);
        if (!text.isEmpty()) {
            label.text = text;
            label.entry = role;
        }
        // A role of the event has texts of its own that name the person's
        // part better.
        const QString roleText = RoleLabelText(context.box.m_pDatabaseDoc, events.m_Tag, events.m_Type, role->reverse, mode);
        if (!roleText.isEmpty()) {
            label.text = roleText;
            label.role = CBox::RoleUseKey(events.m_Tag, events.m_Type, role->reverse);
        }
    }
    const CBox& box = context.box;
    if (events.m_Tag == QLatin1String("MARR") && box.m_pPerson && box.m_pPerson->m_SpouseFamilies.size() > 1
        && context.sectionIndex != 0
        && !(box.m_sections[size_t(context.sectionIndex) - 1]->m_nFlags & CBoxSection::kMarriageNumbered)) {
        label.text += QStringLiteral("(%1)").arg(MarriageNumber(box, context.family));
        label.numbered = true;
    }
    if (!label.text.isEmpty())
        label.text += QLatin1Char(' ');
    return label;
}

// Whether the event belongs on the section's lines: not an alternate (unless
// asked), the individual's own side of a one-way tag, not private (unless
// asked), chosen by the settings, and a couple's event exactly in the
// couple's family section.
bool EventShown(const BoxContentContext& context, const CEventsSet& events, int tagClass, int tagFlags)
{
    if (events.m_AlternateID > 0 && !context.options.Value(BoxContentContext::kOptAlternates))
        return false;
    if (tagClass == 1 && events.m_Other != context.individualId)
        return false;
    if ((events.m_Flags & kBoxEventPrivate) && !context.privateShown)
        return false;
    if (!TagChosen(context.eventFlags, tagFlags, context.eventTags, events.m_Tag))
        return false;
    if (context.isFamily) {
        if (tagClass != 2)
            return false;
        return (events.m_Primary == context.individualId && events.m_Spouse == context.partnerId)
            || (events.m_Primary == context.partnerId && events.m_Spouse == context.individualId);
    }
    return tagClass != 2;
}

// The style an event line draws with: a tag that styles take (an event-type
// rule) draws its line with the merged style and shows what that style asks.
struct LineStyle
{
    int index = 0;
    int parts = 0;
    int noteFlags = 0;
};

LineStyle StyleOfEventLine(BoxContentContext& context, const QString& tag, EventLines& lines)
{
    LineStyle line{context.styleIndex, context.eventParts, context.noteFlags};
    CBox& box = context.box;
    if (!box.m_pChart)
        return line;
    const QList<int> tagStyles = box.m_pChart->TagStyleNumbers(tag);
    if (tagStyles.isEmpty())
        return line;
    line.index = box.m_pChart->ChartKeyToHex(
        box.m_nPersonKey, context.partner ? box.StyleKeyOf(context.partner) : box.m_nPersonKey, tagStyles);
    const CChartStyleSet& tagStyle = box.StyleAt(line.index);
    const CChartStyleSet::Content& tagGroup = context.isPartner ? tagStyle.m_partner : tagStyle.m_person;
    line.parts = tagGroup.EventParts;
    line.noteFlags = tagGroup.NoteFlags;
    for (const int number : tagStyles)
        if (!lines.styleNumbers.contains(number))
            lines.styleNumbers.append(number);
    return line;
}

// The parts of one event line: the first part waits for its first piece
// (or its note, or is given its label alone); a piece joins the part before
// it while both cite the same sources, otherwise it starts a part of its
// own on the same row.
class EventLineParts
{
public:
    EventLineParts(BoxContentContext& context, CEventsSet& events, int category, const LineStyle& style,
        const QString& label)
        : m_context(context), m_events(events), m_category(category), m_styleIndex(style.index)
    {
        m_first = std::make_unique<CBoxPart>(&context.box);
        m_first->m_nSection = context.sectionIndex;
        m_first->m_nFlags = CBoxPart::kNewRow | context.kind | CBoxPart::kText;
        m_first->m_nEventId = events.m_ID;
        m_first->m_nContentOrder = context.Order(category);
        m_first->m_nStyleIndex = style.index;
        if (style.parts & 0x02)
            context.style.ApplyCase(m_first->m_strLabel, label, context.labelSlot);
    }

    CBoxPart* Last() const { return m_last; }

    void Join(const QString& text, const QString& separator, int item)
    {
        BoxContentContext& context = m_context;
        QString cased;
        context.style.ApplyCase(cased, text, context.valueSlot);
        const QList<int> cited = context.CitationsOf(item, m_events.m_ID);
        std::vector<std::unique_ptr<CBoxPart>>& parts = context.box.m_parts;
        if (!m_last) {
            m_first->m_strText = cased;
            m_first->m_citations = cited;
            parts.push_back(std::move(m_first));
            m_last = parts.back().get();
        } else if (SameBoxCitations(cited, m_last->m_citations)) {
            m_last->m_strText += separator + cased;
        } else {
            auto joined = std::make_unique<CBoxPart>(&context.box);
            joined->m_nSection = context.sectionIndex;
            joined->m_nFlags = context.kind | CBoxPart::kText;
            joined->m_nEventId = m_events.m_ID;
            joined->m_nContentOrder = context.Order(m_category);
            joined->m_nStyleIndex = m_styleIndex;
            joined->m_strText = QLatin1Char(' ') + cased;
            joined->m_citations = cited;
            parts.push_back(std::move(joined));
            m_last = parts.back().get();
        }
        // The surety of the item, or of the whole event when the item has
        // none of its own.
        const int surety = m_events.GetEffectiveSurety(item);
        if (surety >= 0 && surety < 6)
            m_last->m_surety[size_t(surety)] = 1;
    }

    // A note part just appended for the event: the event's first part
    // carries the note when it has nothing else.
    void TakeNote(CBoxPart* note)
    {
        std::vector<std::unique_ptr<CBoxPart>>& parts = m_context.box.m_parts;
        if (!m_last && m_first) {
            m_first->m_strText = note->m_strText;
            m_first->m_nFlags = (m_first->m_nFlags & ~CBoxPart::kKindMask) | note->Kind();
            m_first->m_nContentOrder = note->m_nContentOrder;
            parts.pop_back();
            parts.push_back(std::move(m_first));
        }
        m_last = parts.back().get();
    }

    // Appends the first part as it stands (its label alone).
    void KeepFirst() { m_context.box.m_parts.push_back(std::move(m_first)); }

private:
    BoxContentContext& m_context;
    CEventsSet& m_events;
    const int m_category;
    const int m_styleIndex;
    std::unique_ptr<CBoxPart> m_first;
    CBoxPart* m_last = nullptr;
};

// The pieces of the line: date, place detail, place and text, as the
// line's parts setting asks.
void JoinEventPieces(BoxContentContext& context, CEventsSet& events, int parts, EventLineParts& line)
{
    if (parts & 0x1C4) {
        unsigned dateFlags = kDateOutput;
        if ((parts & 0x100) && !(parts & 0x04))
            dateFlags |= kDateYearOnly;
        if (context.options.Value(BoxContentContext::kOptSecondDateFormat))
            dateFlags |= kDateSecondRow;
        const QString date = FormatDate(events.m_SortDate, events.m_Date, dateFlags);
        if (!date.isEmpty())
            line.Join(date, QString(), BoxContentContext::kItemDate);
    }
    bool hadDetail = false;
    if (parts & 0x08) {
        QString detail;
        if (!events.m_PlaceModifier.isEmpty() && context.options.Value(BoxContentContext::kOptPlaceModifier))
            detail = events.m_PlaceModifier;
        if (!detail.isEmpty()) {
            line.Join(detail, QStringLiteral(" "), BoxContentContext::kItemPlaceDetail);
            hadDetail = true;
        }
    }
    if ((parts & 0x10) && events.m_Place > 0) {
        QHash<quint64, QString>* known = context.box.m_pChart ? context.box.m_pChart->m_pPlaceFullNames : nullptr;
        const quint64 key = quint64(quint32(events.m_Place)) << 32 | quint32(context.placeWord);
        QString place;
        if (auto found = known ? known->constFind(key) : QHash<quint64, QString>::const_iterator();
            known && found != known->constEnd()) {
            place = found.value();
        } else {
            CPlacesNamesSet places(context.database);
            place = places.GetFullName(events.m_Place, -1, context.placeWord);
            if (known)
                known->insert(key, place);
        }
        if (!place.isEmpty()) {
            CBoxPart* last = line.Last();
            if (hadDetail && last && !last->m_strText.endsWith(QLatin1Char(','))
                && SameBoxCitations(context.CitationsOf(BoxContentContext::kItemPlace, events.m_ID), last->m_citations))
                last->m_strText += QLatin1Char(',');
            line.Join(place, QStringLiteral(" "), BoxContentContext::kItemPlace);
        }
    }
    if ((parts & 0x20) && !events.m_Text.isEmpty())
        line.Join(events.m_Text, QStringLiteral("; "), BoxContentContext::kItemText);
}

// The general and research notes of the event.
void AddEventNotes(BoxContentContext& context, CEventsSet& events, int noteFlags, EventLineParts& line)
{
    const int eventNoteFlags = context.validSubject ? noteFlags : 0;
    for (const auto& [bit, type] : {std::pair<int, const char*>{0x20, "G"}, {0x200, "R"}}) {
        if (!(eventNoteFlags & bit))
            continue;
        if (CBoxPart* note = context.AddNotePart("E", events.m_ID, type, events.m_ID, true, &events))
            line.TakeNote(note);
    }
}

// One event of the individual's rows (loaded into the set).
void AddEventLine(BoxContentContext& context, CEventsSet& events, EventLines& lines)
{
    const CEventTagEntry* entry = context.TagEntry(events.m_Tag);
    const int tagClass = entry ? entry->eventClass : 0;
    const int tagFlags = entry ? entry->flags : 0;
    // The individual's side of a two-way event is labelled by the tag's
    // reverse form; the event test reads the tag itself.
    const CEventTagEntry* role = entry;
    int resolved = -1;
    if (entry && context.box.m_pDatabaseDoc->Lookups().ResolveFamilyRole(context.individualId, events, &resolved)
        && resolved >= 0 && resolved < context.tags->entries.size())
        role = &context.tags->entries.at(resolved);
    const EventLabel label = LabelOfEvent(context, events, entry, role);
    if (!EventShown(context, events, tagClass, tagFlags))
        return;
    const QString& tag = events.m_Tag;
    const int category = tag == QLatin1String("BIRT") ? BoxContentContext::kCatBirth
        : (tag == QLatin1String("MARR") || tag == QLatin1String("DEAT") || tag == QLatin1String("BURI"))
        ? BoxContentContext::kCatMainEvent
        : BoxContentContext::kCatOtherEvent;
    const LineStyle style = StyleOfEventLine(context, tag, lines);
    EventLineParts line(context, events, category, style, label.text);
    JoinEventPieces(context, events, style.parts, line);
    AddEventNotes(context, events, style.noteFlags, line);

    // A line with nothing but its label is kept when the label is shown and
    // the options keep such lines, or when it carries a marriage number.
    const qsizetype shownBefore = lines.shownTags.size();
    const bool labelOnly = (style.parts & 0x02) && !label.text.trimmed().isEmpty()
        && !context.options.Value(BoxContentContext::kOptDropLabelOnly);
    if (!line.Last() && (labelOnly || label.numbered))
        line.KeepFirst();
    if (line.Last() || labelOnly || label.numbered) {
        lines.shownTags += tag + QLatin1Char(';');
        if (label.numbered)
            context.section.m_nFlags |= CBoxSection::kMarriageNumbered;
    }
    // A shown line whose label is the tag's abbreviation.
    if (lines.shownTags.size() != shownBefore && (style.parts & 0x02)) {
        if (!label.role.isEmpty()) {
            if (context.box.m_pChart)
                context.box.m_pChart->m_UsedEventTags.insert(label.role);
        } else if (label.entry) {
            context.MarkTagUsed(*label.entry);
        }
    }
}

// The styles the section's shown events carry style the rest of the
// section, and the box through its style numbers.
void TakeEventStyles(BoxContentContext& context, const EventLines& lines)
{
    CBox& box = context.box;
    if (!box.m_pChart || lines.styleNumbers.isEmpty())
        return;
    context.styleIndex = box.m_pChart->ChartKeyToHex(box.m_nPersonKey, box.m_nPartnerKey, lines.styleNumbers);
    context.style = box.StyleAt(context.styleIndex);
    for (const int number : std::as_const(lines.styleNumbers))
        if (!box.m_styleNumbers.contains(number))
            box.m_styleNumbers.append(number);
}

// The marriage number of a person with several marriages, shown once, at
// the last section.
void AddMarriageNumber(BoxContentContext& context, EventLines& lines)
{
    const CBox& box = context.box;
    const int index = context.sectionIndex;
    const bool previousNumbered
        = index > 0 && (box.m_sections[size_t(index) - 1]->m_nFlags & CBoxSection::kMarriageNumbered);
    if (!context.isFamily || !box.m_pPerson || box.m_pPerson->m_SpouseFamilies.size() <= 1
        || (context.section.m_nFlags & CBoxSection::kMarriageNumbered) || previousNumbered
        || index != int(box.m_sections.size()) - 1)
        return;
    QString label;
    context.style.ApplyCase(label, context.options.Text(BoxContentContext::kOptSpouseNumber), 6);
    while (label.endsWith(QLatin1Char(' ')))
        label.chop(1);
    label += QStringLiteral("(%1) ").arg(MarriageNumber(box, context.family));
    auto part = std::make_unique<CBoxPart>(&context.box);
    part->m_nSection = index;
    part->m_nFlags = CBoxPart::kNewRow | context.kind | CBoxPart::kText;
    part->m_strLabel = label;
    part->m_strText = QStringLiteral(" ");
    part->m_nContentOrder = context.Order(BoxContentContext::kCatBirth);
    part->m_nStyleIndex = context.styleIndex;
    context.box.m_parts.push_back(std::move(part));
    lines.shownTags += QStringLiteral("MARR;");
    context.section.m_nFlags |= CBoxSection::kMarriageNumbered;
}

// Blank lines for the basic events the section lacks, for the reader to
// fill in by hand; a death or burial only for someone old enough to have
// died, unless the other of the two is shown.
void AddBlankEventLines(BoxContentContext& context, const EventLines& lines)
{
    const CEventTagCache* tags = context.tags;
    if (!context.options.Value(BoxContentContext::kOptBlankEvents) || context.brief || !tags || tags->basicTags.isEmpty())
        return;
    const int individualId = context.individualId;
    int individualAge = -1;
    const auto oldEnough = [&]() {
        if (individualAge < 0) {
            individualAge = 0;
            if (individualId > 0) {
                const QVariant from = context.database->QueryValue(
                    QStringLiteral("SELECT [From Date] FROM [Individuals] WHERE [ID] = ?"), {individualId});
                if (from.toInt() > 0)
                    individualAge = AgeFromSortDate(from.toInt());
            }
        }
        return individualAge >= 110;
    };
    const QString& shownTags = lines.shownTags;
    for (const QString& tag : tags->basicTags) {
        if (shownTags.contains(QLatin1Char(';') + tag + QLatin1Char(';')))
            continue;
        if (tag == QLatin1String("DEAT") && !shownTags.contains(QLatin1String(";BURI;")) && individualId > 0
            && !oldEnough())
            continue;
        if (tag == QLatin1String("BURI") && !shownTags.contains(QLatin1String(";DEAT;")) && individualId > 0
            && !oldEnough())
            continue;
        const CEventTagEntry* entry = context.TagEntry(tag);
        QString label = entry && !entry->chartLabel.isEmpty() ? entry->chartLabel : tag.toLower();
        while (label.endsWith(QLatin1Char(' ')))
            label.chop(1);
        if (!label.isEmpty())
            label += QLatin1Char(' ');
        const int tagClass = entry ? entry->eventClass : 0;
        const int tagFlags = entry ? entry->flags : 0;
        if (!TagChosen(context.eventFlags, tagFlags, context.eventTags, tag))
            continue;
        if (context.isFamily ? tagClass != 2 : tagClass == 2)
            continue;
        auto part = std::make_unique<CBoxPart>(&context.box);
        part->m_nSection = context.sectionIndex;
        part->m_nFlags = CBoxPart::kNewRow | context.kind | CBoxPart::kText;
        context.style.ApplyCase(part->m_strLabel, label, context.labelSlot);
        part->m_strText = QStringLiteral(" ");
        part->m_nContentOrder = context.Order(BoxContentContext::kCatMainEvent);
        part->m_nStyleIndex = context.styleIndex;
        if (entry && !entry->chartLabel.isEmpty())
            context.MarkTagUsed(*entry);
        std::vector<std::unique_ptr<CBoxPart>>& parts = context.box.m_parts;
        // A birth line goes before the section's other events.
        if (tag == QLatin1String("BIRT"))
            parts.insert(parts.begin() + std::ptrdiff_t(lines.firstPart), std::move(part));
        else
            parts.push_back(std::move(part));
    }
}

} // namespace

void BuildEventParts(BoxContentContext& context)
{
    EventLines lines;
    if (context.database && context.eventFlags > 0) {
        lines.firstPart = context.box.m_parts.size();
        CEventsSet& events = context.Events();
        for (const CEventsSet::RowCopy& eventRow : context.EventRows()) {
            events.LoadRowCopy(eventRow);
            AddEventLine(context, events, lines);
        }
        TakeEventStyles(context, lines);
        AddMarriageNumber(context, lines);
        AddBlankEventLines(context, lines);
    }
    if (context.isFamily) {
        CBoxSection& section = context.section;
        section.m_nFlags = lines.shownTags.contains(QLatin1String(";MARR;"))
            ? (section.m_nFlags | CBoxSection::kHasMarriage)
            : (section.m_nFlags & ~CBoxSection::kHasMarriage);
    }
}

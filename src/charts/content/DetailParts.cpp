// The detail lines of a person or partner: age, sex, the generation and
// relation labels, and the attribute lines (events of attribute tags whose
// text is the value).
#include "charts/content/BoxContentBuilders.h"
#include "charts/content/BoxContentContext.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"

namespace {

enum : int {
    kStrAge = 41640,
    kStrSex = 2445,
    kStrGeneration = 427,
    kStrRelation = 1875,
};
// Tag flags.
enum : int { kTagAttribute = 0x400 };

} // namespace

void BuildDetailParts(BoxContentContext& context)
{
    const int flags = context.detailFlags;
    const int category = BoxContentContext::kCatDetail;
    // An age of 0 means no usable date was found, so no line is added.
    if ((flags & 0x400) && context.age > 0)
        context.AddPart(ResString(kStrAge, 0x208), QString::number(context.age), CBoxPart::kText, category);
    if (flags & 0x800) {
        // The line is added even when the word is empty, and AddPart marks only parts with both
        // label and text, so the mark is set here.
        context.AddPart(ResString(kStrSex, 0x208), context.box.m_pChart ? context.SexWord() : QString(),
                   CBoxPart::kText, category)
            ->m_surety[5] = 1;
    }
    if (flags & 0x1000)
        context.AddPart(ResString(kStrGeneration, 0x208), QString(), CBoxPart::kText, category)->m_surety[5] = 1;
    if (flags & 0x2000)
        context.AddPart(ResString(kStrRelation, 0x208), QString(), CBoxPart::kText, category)->m_surety[5] = 1;
}

// A private attribute is hidden like a private event.
void BuildAttributeParts(BoxContentContext& context)
{
    const int flags = context.detailFlags;
    // The mask 0x1FA joins 0x02 (every attribute), the four class bits below, and 0x08 and 0x10,
    // which by themselves admit only tags named in detailItems.
    if (!context.database || !(flags & 0x1FA))
        return;
    int classWord = 0;
    // Flags of 0x60 give the class word 0x06, so a tag with 0x02 or 0x04 passes.
    const std::pair<int, int> classes[] = {{0x20, 0x02}, {0x40, 0x04}, {0x80, 0x20}, {0x100, 0x40}};
    for (const auto& [detail, bit] : classes) {
        if (flags & detail)
            classWord |= bit;
    }
    CEventsSet& events = context.Events();
    for (const CEventsSet::RowCopy& eventRow : context.EventRows()) {
        // Loads the row into the shared set, so the event members read below belong to this row.
        events.LoadRowCopy(eventRow);
        if (events.m_Text.isEmpty())
            continue;
        if ((events.m_Flags & kBoxEventPrivate) && !context.privateShown)
            continue;
        const CEventTagEntry* entry = context.TagEntry(events.m_Tag);
        if (!entry || !(entry->flags & kTagAttribute))
            continue;
        // The semicolons make the match whole: "OCC" is not found in ";OCCU;".
        if (!((flags & 0x02) || (entry->flags & classWord)
                || context.detailItems.contains(QLatin1Char(';') + events.m_Tag + QLatin1Char(';'))))
            continue;
        // Attributes are ordered with the main events, not with the age and sex lines.
        context.AddPart(entry->chartLabel + QLatin1Char(' '), events.m_Text, CBoxPart::kText,
            BoxContentContext::kCatMainEvent);
        context.MarkTagUsed(*entry);
    }
}

/*
 * Picks the rows of the event tag list under a group and a language filter. FillEventTagList walks
 * the set once, testing each row by group before language, and gathers the listed ids. It compares
 * a row only with the last listed one, so it depends on the tag index keeping rows of one tag
 * together. When a fill lists nothing, RelaxEventTagFilter gives the filter for the next try, one
 * change per call.
 */
#include "eventtags/EventTagList.h"

#include "foundation/Languages.h"
#include "model/EventTagsSet.h"
#include "model/LanguageRows.h"
#include "platform/db/DbException.h"

namespace {

constexpr int kStrBackToGroup = 1989;
constexpr int kStrAllGroups = 1990;
constexpr int kStrBackToLanguage = 1991;
constexpr int kStrAllLanguages = 1992;

bool IsSpecialTag(const QString& tag)
{
    return tag.compare(QLatin1String("GLOBAL"), Qt::CaseInsensitive) == 0
        || tag.compare(QLatin1String("INITIAL"), Qt::CaseInsensitive) == 0;
}

// The flag bit a group filter asks for, for the filters that test one.
qint32 GroupBit(int group)
{
    switch (group) {
    case 1: return kTagBasic;
    case 3: return kTagGroupA;
    case 4: return kTagGroupB;
    case 5: return kTagGroupC;
    case 6: return kTagGroupD;
    case 7: return kTagUnique;
    case 8: return kTagHidden;
    case 9: return kTagAttribute;
    case 10: return kTagRecent;
    case 20: return kTagStandard;
    default: return 0;
    }
}

} // namespace

// Special rows are settled first, so no later rule can list them: group 2 lists ordinary rows
// without the basic bit, but not GLOBAL. A group without a rule or a bit, such as 0, lists every
// ordinary row.
bool GroupFilterListsRow(int group, const EventTagRowFacts& row)
{
    const qint32 flags = LongOrZero(row.flags);
    if (IsSpecialTag(row.tag)) {
        switch (group) {
        case kTagGroupAll:
        case 8:
        case kTagGroupSpecialRows:
            return true;
        case 3:
        case 4:
        case 5:
        case 6:
        case 10:
            return (flags & GroupBit(group)) != 0;
        default:
            return group > kTagGroupSpecialRows;
        }
    }
    // Groups 11 to 16 stand for secondary values 1 to 6: group 13 lists rows whose secondary is 3.
    if (group >= 11 && group <= 16)
        return row.secondary == group - 10;
    switch (group) {
    case 2: return !(flags & kTagBasic);
    case 17: return row.secondary == 0;
    case 18: return row.directional;
    case 19: return !(flags & kTagStandard);
    case kTagGroupSpecialRows: return false;
    default: break;
    }
    const qint32 bit = GroupBit(group);
    return bit == 0 || (flags & bit) != 0;
}

EventTagListFill FillEventTagList(CEventTagsSet& set, const EventTagListFilter& filter, const QString& shownTag,
    int shownId, bool probe)
{
    EventTagListFill fill;
    if (!set.IsOpen() || !set.SetIndex(QStringLiteral("TagLanguage"), false))
        return fill;
    QString lastTag;
    int lastScore = 0;
    bool haveLast = false;
    try {
        set.MoveFirst();
    } catch (const DbException&) {
        return fill; // no rows
    }
    for (; !set.IsEOF(); set.MoveNext()) {
        const EventTagRowFacts facts{set.m_Tag, set.m_Flags, set.m_Secondary, set.m_Directional};
        const int id = set.m_ID;
        const int language = LongOrZero(set.m_Language);
        bool listed = GroupFilterListsRow(filter.group, facts);
        bool replaces = false;
        if (listed && filter.language >= 1) {
            if (filter.bestLanguage) {
                const int score = MatchLanguage(filter.language, language);
                // The first row of a tag is listed whatever its score; later ones must beat it
                // strictly. With scores 1, 3, 3 the second row replaces the first and the third is
                // passed over.
                if (haveLast && SameCode(lastTag, set.m_Tag)) {
                    listed = score > lastScore;
                    replaces = listed;
                }
                if (listed)
                    lastScore = score;
            } else {
                listed = language == filter.language;
            }
        }
        if (listed) {
            // The replaced row is the last id appended, so it comes off the end and out of both
            // sets, which then hold listed rows only.
            if (replaces) {
                const int dropped = fill.ids.takeLast();
                fill.marked.remove(dropped);
                fill.hidden.remove(dropped);
                if (fill.shownTagRow == dropped)
                    fill.shownTagRow = 0;
            }
            fill.ids.append(id);
            if (filter.language >= 1 && filter.bestLanguage
                && PrimaryLanguage(language) != PrimaryLanguage(filter.language))
                fill.marked.insert(id);
            if ((LongOrZero(set.m_Flags) | LongOrZero(set.m_FlagsReverse)) & kTagHidden)
                fill.hidden.insert(id);
            if (set.m_Tag == shownTag)
                fill.shownTagRow = id;
            lastTag = set.m_Tag;
            haveLast = true;
        } else if (probe && id == shownId) {
            fill.unfinished = true;
            return fill;
        }
    }
    // The shown row may have been listed and then replaced, or never met; neither stops the loop,
    // so it is looked for here.
    if (probe && shownId > 0 && !fill.ids.contains(shownId))
        fill.unfinished = true;
    return fill;
}

// Changes since the previous filter are undone first, group before language; only then are filters
// dropped. From group 5, language 9 with a previous 3 and 7, repeated calls give 3/9, 3/7, 0/7 and
// 0/0, and the next one has relaxed false. A filter at 0 is not set back, so the steps end.
EventTagFilterRelaxing RelaxEventTagFilter(const EventTagListFilter& current, const EventTagListFilter& previous)
{
    EventTagFilterRelaxing next{current, 0, true};
    if (current.group >= 1 && current.group != previous.group) {
        next.filter.group = previous.group;
        next.message = previous.group == 0 ? kStrAllGroups : kStrBackToGroup;
    } else if (current.language >= 1 && current.language != previous.language) {
        next.filter.language = previous.language;
        next.message = previous.language == 0 ? kStrAllLanguages : kStrBackToLanguage;
    } else if (current.group >= 1) {
        next.filter.group = 0;
        next.message = kStrAllGroups;
    } else if (current.language >= 1) {
        next.filter.language = 0;
        next.message = kStrAllLanguages;
    } else {
        next.relaxed = false;
    }
    return next;
}

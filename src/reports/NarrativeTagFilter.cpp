/*
 * Decides from bit masks and semicolon-delimited lists whether a report tells an event tag or a
 * group item. In both tests the exclusions come first, then one matching bit is enough, and the
 * list counts only when its own bit is set.
 */
#include "reports/NarrativeTagFilter.h"

#include "database/LookupCaches.h"
#include "reportdefs/ReportKinds.h"

namespace {

bool ListHoldsTag(const QString& list, const QString& tag)
{
    // The added semicolons force a whole-item match: "BIR" is sought as ";BIR;" and not found in
    // ";BIRT;".
    return !tag.isEmpty() && list.contains(QLatin1Char(';') + tag + QLatin1Char(';'));
}

} // namespace

bool IsTagIncluded(const CEventTagEntry* entry, unsigned filterFlags, const QString& tagList, int relKind,
                   int reportType)
{
    if (!entry || filterFlags == 0)
        return false;
    // These birth rules run before the filter bits, so even kTagFilterAll cannot bring back a
    // birth they exclude.
    if (entry->tag.compare(QLatin1String("BIRT"), Qt::CaseInsensitive) == 0) {
        if (ReportKindHas(reportType, ReportKindFlag::kBirthNotTold))
            return false;
        if (ReportKindHas(reportType, ReportKindFlag::kBirthToldOfFourth) && relKind != 4)
            return false;
    }
    const int flags = entry->flags;
    const bool hasReverseForm = entry->reverse || entry->reverseIndex >= 0;
    if ((filterFlags & kTagFilterAll) || ((filterFlags & kTagFilterForward) && !entry->reverse)
        || ((filterFlags & kTagFilterReverse) && entry->reverse)
        || ((filterFlags & kTagFilterFlag80) && (flags & 0x80))
        || ((filterFlags & kTagFilterPlain) && !(flags & 0x80) && !hasReverseForm)
        || ((filterFlags & kTagFilterFlag2) && (flags & 0x2)) || ((filterFlags & kTagFilterFlag4) && (flags & 0x4))
        || ((filterFlags & kTagFilterFlag20) && (flags & 0x20))
        || ((filterFlags & kTagFilterFlag40) && (flags & 0x40)))
        return true;
    return (filterFlags & kTagFilterListed) && ListHoldsTag(tagList, entry->tag);
}

bool IsGroupItemIncluded(const CEventTagEntry* entry, unsigned bits, const QString& list, const QString& text)
{
    if (bits == 0)
        return false;
    if (entry) {
        // Without flag 0x400 an entry is refused outright, even when text is given.
        if (!(entry->flags & 0x400))
            return false;
        const int flags = entry->flags;
        if ((bits & 0x1) || (bits & 0x2) || ((bits & 0x20) && (flags & 0x2)) || ((bits & 0x40) && (flags & 0x4))
            || ((bits & 0x80) && (flags & 0x20)) || ((bits & 0x100) && (flags & 0x40))
            || ((bits & 0x8) && ListHoldsTag(list, entry->tag)))
            return true;
    }
    // An entry that no bit selected also arrives here, so its text can still be chosen.
    if (!text.isEmpty()) {
        if ((bits & 0x1) || (bits & 0x4))
            return true;
        // The percent sign keeps free text apart from tags: the text "BIRT" matches ";%BIRT;", not
        // ";BIRT;".
        if ((bits & 0x200) && ListHoldsTag(list, QLatin1Char('%') + text))
            return true;
    }
    return false;
}

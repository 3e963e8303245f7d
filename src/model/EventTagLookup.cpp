/*
 * Copies one event tag row into a plain EventTagInfo and works out from that copy which class the
 * event has for a given person. The lookup seeks the tag, walks its rows and takes a fitting
 * language or an allowed fallback. Once the copy is filled, the class questions need no recordset.
 */
#include "model/EventTagLookup.h"

#include "foundation/Languages.h"
#include "foundation/NullValues.h"
#include "model/EventTagsSet.h"
#include "platform/db/Collation.h"

bool EventTagInfo::IsReverseFor(int individual, int primary, int spouse, int other) const
{
    // A participant slot can hold -1 for someone not identified, so an individual that is not
    // positive is turned away before it could match such a slot.
    if (!directional || individual <= 0)
        return false;
    switch (secondary) {
    case 1:
        return individual == primary || individual == spouse;
    case 2:
        return individual == spouse;
    case 3:
        return individual == other;
    default:
        return false;
    }
}

int EventTagInfo::ClassFor(int individual, int primary, int spouse, int other) const
{
    return IsReverseFor(individual, primary, spouse, other) ? classReverse : eventClass;
}

namespace {

void CopyRow(const CEventTagsSet& tags, EventTagInfo& out)
{
    out.tag = tags.m_Tag;
    out.language = LongOrZero(tags.m_Language);
    out.name = tags.m_Name;
    out.nameReverse = tags.m_NameReverse;
    out.detail = tags.m_Detail;
    out.directional = tags.m_Directional;
    out.eventClass = tags.m_Class;
    out.classReverse = tags.m_ClassReverse;
    out.secondary = tags.m_Secondary;
    out.flags = LongOrZero(tags.m_Flags);
}

} // namespace

bool ReadEventTag(CEventTagsSet& tags, const QString& tag, int language, int mode, EventTagInfo& out)
{
    if (tag.isEmpty() || !tags.IsOpen() || !tags.SetIndex(QStringLiteral("TagLanguage"), true))
        return false;
    if (!tags.Seek(QStringLiteral(">="), {tag}))
        return false;
    DbBookmark candidate = 0;
    int candidateLanguage = 0;
    while (!tags.IsEOF() && CompareTextIgnoringCase(tags.m_Tag, tag) == 0) {
        const int rowLanguage = LongOrZero(tags.m_Language);
        if (language == 0 || mode == 0 || rowLanguage == language) {
            CopyRow(tags, out);
            return true;
        }
        // The first row becomes the candidate whatever its language; later rows must match
        // strictly better, so a tie keeps the earlier one.
        if (candidate == 0 || MatchLanguage(language, rowLanguage) > MatchLanguage(language, candidateLanguage)) {
            candidate = tags.GetBookmark();
            candidateLanguage = rowLanguage;
        }
        tags.MoveNext();
    }
    if (candidate == 0)
        return false;
    // The low ten bits of a language identifier are its primary language: 1033 and 2057 both give
    // 9 and count as the same.
    const bool samePrimary = (candidateLanguage & 0x3FF) == (language & 0x3FF);
    if ((mode & kTagNearestLanguage) || ((mode & kTagPrimaryLanguage) && samePrimary)) {
        // The walk has gone past the candidate, so the cursor must return before the fields are
        // copied.
        tags.SetBookmark(candidate);
        CopyRow(tags, out);
        return true;
    }
    return false;
}

// What the events recordset computes for others: descriptions and names of
// events, labels of their data items, the estimated ordering keys of a
// person's undated events and the event test of the link report.
#include "model/EventsSet.h"

#include "foundation/CountStrings.h"
#include "foundation/Calendars.h"
#include "foundation/DateFormatter.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "model/EventTemplatesSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/PlacesNamesSet.h"
#include "platform/FormatText.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kStrCoupleEvent = 2325;
constexpr int kStrPlaceOf = 2371;
constexpr int kStrNoParticipant = 2549;
constexpr int kStrParticipantProblems = 2550;
constexpr int kStrOtherEvent = 2679;
constexpr int kStrParticipantsPrefix = 2930;
constexpr int kStrDetailLabel = 41642;
constexpr int kStrEventDeleted = 41798;
constexpr int kStrEventRepaired = 41799;
constexpr int kStrMissingPlace = 41854;

bool IsBirth(const QString& tag)
{
    return tag.compare(QLatin1String("BIRT"), Qt::CaseInsensitive) == 0;
}

// Removes the passages marked "\{" ... "\}" from a text, or with keep only
// their marks.
void FilterBracedPassages(QString& text, int mode)
{
    // Only the lowest bit of mode counts. Given "a \{b\} c", the result is "a b c" with it and "a
    // c", with both blanks, without it.
    const bool keep = mode & 1;
    QString out;
    out.reserve(text.size());
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()
            && (text.at(i + 1) == QLatin1Char('{') || text.at(i + 1) == QLatin1Char('}'))) {
            // Marks may nest. A closing mark too many is held at depth 0, while an opening mark
            // never closed drops the rest of the text unless passages are kept.
            depth = std::max(0, depth + (text.at(i + 1) == QLatin1Char('{') ? 1 : -1));
            ++i;
            continue;
        }
        if (depth == 0 || keep)
            out += text.at(i);
    }
    text = out;
}

// ---- Estimate windows --------------------------------------------------------

constexpr int kInitialLow = 999912319;
// An untouched window has its low far above its high. The first Widen therefore sets both ends,
// and NonEmpty tells an untouched window from a used one.
constexpr int kInitialHigh = -999912210;
// Distinct from class 0, which has no window of its own but still counts as a known class in
// CollectEstimateRow.
constexpr int kNoClass = -1;

struct Window
{
    int low = kInitialLow;
    int high = kInitialHigh;
    void Widen(int key)
    {
        low = std::min(low, key);
        high = std::max(high, key);
    }
    bool NonEmpty() const { return low <= high; }
    // Low can lie above high while the windows are being worked out, for instance after a date
    // without a month; these two read the ends whichever way round they stand.
    int Earlier() const { return std::min(low, high); }
    int Later() const { return std::max(low, high); }
};

int Q(int key, int q)
{
    return SetSortDateQualifier(key, q);
}
int AddDays(int key, int days)
{
    return AddDateInterval(key, 0, 0, days, DQ_EXACT);
}
int SubDays(int key, int days)
{
    return SubtractDateInterval(key, 0, 0, days);
}
int AddYears(int key, int years)
{
    return AddDateInterval(key, years, 0, 0, DQ_EXACT);
}
int SubYears(int key, int years)
{
    return SubtractDateInterval(key, years, 0, 0);
}

// The windows used when a person has neither dated events nor estimates.
void SetDefaultWindows(std::array<Window, 10>& w)
{
    // The row number is the class, and row 0 spans the whole life; each row holds year, month and
    // day of the start, then of the end. From class 1 on the rows adjoin: class 1 ends on 2
    // January 1800 and class 2 starts on the 3rd.
    const int table[9][6] = {
        {1800, 1, 1, 1850, 12, 31}, {1800, 1, 1, 1800, 1, 2}, {1800, 1, 3, 1805, 1, 1},
        {1805, 1, 2, 1820, 1, 1}, {1820, 1, 2, 1821, 1, 1}, {1821, 1, 2, 1822, 1, 1},
        {1822, 1, 2, 1850, 12, 27}, {1850, 12, 28, 1850, 12, 29}, {1850, 12, 30, 1850, 12, 31},
    };
    for (int c = 0; c < 9; ++c) {
        w[c].low = MakeSortDate(table[c][0], table[c][1], table[c][2], DQ_ABOUT);
        w[c].high = MakeSortDate(table[c][3], table[c][4], table[c][5], DQ_ABOUT);
    }
}

// A sort key's missing day or month filled for a window bound: before-dates
// take the first, after-dates the last day; other dates reach out from
// start to end so that the bound covers the whole period.
int FillMissing(int year, int month, int day, int q, bool start)
{
    // A missing month decides alone and the day is then ignored. Year 1850 without "before" or
    // "after" gives 31 December as start and 1 January as end, so a window built from it alone has
    // low above high; RepairKnownWindowOrder resolves that for each class.
    if (month == 0) {
        if (q == DQ_BEFORE)
            return MakeSortDate(year, 1, 1, q);
        if (q == DQ_AFTER)
            return MakeSortDate(year, 12, 31, q);
        return start ? MakeSortDate(year, 12, 31, q) : MakeSortDate(year, 1, 1, q);
    }
    if (day == 0) {
        if (q == DQ_BEFORE)
            return MakeSortDate(year, month, 1, q);
        if (q == DQ_AFTER)
            return MakeSortDate(year, month, 31, q);
        return MakeSortDate(year, month, start ? 31 : 1, q);
    }
    return MakeSortDate(year, month, day, q);
}

} // namespace

// ---- Descriptions ---------------------------------------------------------------

QString CEventsSet::GetDisplayName()
{
    // Individual 0 skips the participant test. Without kNameParticipants no names are put in
    // front, so the text starts with the event's name.
    return FormatParticipants(0, kDescribeEvent, -1);
}

// Builds the text from left to right: participants, prefix, then with kDescribeEvent the event
// name, name variation, date, place or counterpart, and the quoted detail. Parts that cannot be
// looked up are left out.
QString CEventsSet::FormatParticipants(int individual, int flags, int secondary)
{
    const int primary = LongOrZero(m_Primary), spouse = LongOrZero(m_Spouse), other = LongOrZero(m_Other);
    // Someone who takes no part in the event gets an empty text; 0 stands for no particular
    // person.
    if (individual > 0 && individual != primary && individual != spouse && individual != other)
        return QString();
    const int language = (flags & kUseOutputLanguage) ? GetOptionsDoc().LanguageOutput : GetOptionsDoc().Language;
    DbDatabase* db = GetDatabase();
    QString text;
    CIndividualsSet individuals(db);
    const bool haveIndividuals = individuals.OpenChecked();
    auto displayName = [&](int id, int options) -> QString {
        if (id <= 0 || !haveIndividuals || !individuals.FindByID(id))
            return QString();
        return individuals.FormatDisplayName(options, 0, QString());
    };

    if (flags & kNameParticipants) {
        int first = primary;
        int second = spouse;
        // A negative value means the caller does not know the tag's participant rule, so it is
        // looked up; an unknown tag counts as 0 and names primary and spouse.
        if (secondary < 0) {
            EventTagInfo tag;
            secondary = LookupTag(m_Tag, language, kTagNearestLanguage, tag) ? tag.secondary : 0;
        }
        // Rule 1 names only the other individual, rule 3 the primary and the other, and the
        // remaining values the primary and the spouse.
        if (secondary == 1) {
            first = other;
            second = 0;
        } else if (secondary == 3) {
            second = other;
        }
        // Depends on both IDs being set, not on both names being found.
        int options = first > 0 && second > 0 ? 0x20 : 0;
        if (flags & kDisplayOption4)
            options |= 4;
        text = displayName(first, options);
        const QString secondName = displayName(second, options);
        if (!secondName.isEmpty()) {
            if (!text.isEmpty())
                text += QStringLiteral("; ");
            text += secondName;
        }
    }
    if (flags & kPrefixString) {
        // With names present the prefix goes in front of them with a blank between; without names
        // it stands alone.
        if (!text.isEmpty()) {
            QString prefix;
            LoadResString(prefix, kStrParticipantsPrefix, kResBlankAfter | kResParens, 0);
            text = prefix + text;
        } else {
            LoadResString(text, kStrParticipantsPrefix, kResParens);
        }
    }
    if (!(flags & kDescribeEvent))
        return text;

    if (!text.isEmpty())
        text += QStringLiteral(": ");
    bool reversed = false;
    text += GetEventName(individual, reversed, language) + QLatin1Char(' ');
    if (LongOrZero(m_NameVar) > 0) {
        CIndNamesSet names(db);
        if (names.OpenChecked() && names.FindByID(m_NameVar))
            text += names.FormatDisplayName(0, 0, QString()) + QLatin1Char(' ');
    }
    text += FormatDate(LongOrZero(m_SortDate), m_Date, kDateSecondRow);
    // An event read from the reverse side shows the other individual where the place would stand.
    // The place is then left out even if that name comes back empty.
    if (reversed && other > 0) {
        const QString subject = displayName(other, 0);
        if (!subject.isEmpty())
            text += QLatin1Char(' ') + subject;
    } else if (LongOrZero(m_Place) > 0) {
        CPlacesNamesSet places(db);
        if (places.OpenChecked() && places.SetIndex(QStringLiteral("PrimaryKey"), true)
            && places.Seek(QStringLiteral("="), {m_Place}))
            text += QLatin1Char(' ') + places.GetFullName(0, -1, 32);
    }
    if (!m_Text.isEmpty()) {
        QString detail = m_Text;
        FilterBracedPassages(detail, (flags & kBracedKeep) ? 3 : 2);
        text += QStringLiteral(" \"") + detail + QLatin1Char('"');
    }
    return text;
}

// Returns the tag's forward or reverse name as seen by the given individual, and an unknown tag's
// code as it is. FormatParticipants uses the reversed flag to choose between counterpart and
// place.
QString CEventsSet::GetEventName(int individual, bool& reversed, int language)
{
    reversed = false;
    EventTagInfo tag;
    if (!LookupTag(m_Tag, language, kTagNearestLanguage, tag))
        return m_Tag;
    QString name = tag.name;
    if (tag.directional) {
        const int primary = LongOrZero(m_Primary);
        bool reverse = false;
        // Under rule 1 the other individual is the subject, so the event is reversed for the
        // primary and the spouse. Under rules 2 and 3 it is reversed for the second participant,
        // and also when there is no primary.
        switch (tag.secondary) {
        case 1:
            reverse = individual > 0 && (individual == primary || individual == LongOrZero(m_Spouse));
            break;
        case 2:
            reverse = primary == 0 || (individual > 0 && individual == LongOrZero(m_Spouse));
            break;
        case 3:
            reverse = primary == 0 || (individual > 0 && individual == LongOrZero(m_Other));
            break;
        default:
            break;
        }
        if (reverse) {
            name = tag.nameReverse;
            reversed = true;
        }
    }
    return name;
}

// Gives the person on the far side of the event. Under rule 2 with primary 5 and spouse 8, asking
// for 5 returns 8 and asking for 8, or for anyone else, returns 5. Unknown tags and other rules
// return the primary.
int CEventsSet::GetCounterpart(int individual)
{
    EventTagInfo tag;
    const int primary = LongOrZero(m_Primary);
    if (!LookupTag(m_Tag, GetOptionsDoc().Language, kTagNearestLanguage, tag))
        return primary;
    switch (tag.secondary) {
    case 1: return LongOrZero(m_Other);
    case 2: return individual == primary ? LongOrZero(m_Spouse) : primary;
    case 3: return individual == primary ? LongOrZero(m_Other) : primary;
    default: return primary;
    }
}

bool CEventsSet::IsOtherParticipant(int individual, const EventTagInfo* entry, bool reverseEntry) const
{
    // The IDs decide first, and primary or spouse goes before other if one person fills both
    // places. Only when no ID matches does the tag entry decide, and without an entry the answer
    // is false.
    if (individual > 0 && (individual == LongOrZero(m_Primary) || individual == LongOrZero(m_Spouse)))
        return false;
    if (individual > 0 && individual == LongOrZero(m_Other))
        return true;
    return entry && entry->secondary == 1 && !reverseEntry;
}

QString CEventsSet::GetDetailLabel(int language)
{
    QString label;
    if (!m_Type.isEmpty()) {
        CEventTemplatesSet templates(GetDatabase());
        const QList<QVariantList> rows = GetDatabase()->Query(
            QStringLiteral("SELECT [Detail Label], [Language] FROM [Event Templates] WHERE [Tag] = ? AND [Name] = ?"),
            {m_Tag, m_Type});
        int best = -1;
        for (const QVariantList& row : rows) {
            const int rowLanguage = row.value(1).toInt();
            // A row in the wanted language scores 1000, others 0. As best starts at -1 and only a
            // higher score replaces it, the first row returned serves until a matching one comes.
            const int score = rowLanguage == language ? 1000 : 0;
            if (score > best) {
                best = score;
                label = row.value(0).toString();
            }
        }
    }
    // Also reached when the chosen row's label is empty: the tag's label comes next, then the
    // general one.
    if (label.isEmpty()) {
        EventTagInfo tag;
        if (LookupTag(m_Tag, language, kTagNearestLanguage, tag))
            label = tag.detail;
    }
    if (label.isEmpty())
        label = ResString(kStrDetailLabel);
    return label;
}

// These labels are fixed English texts, not resource strings; codes not listed give "Other".
QString CEventsSet::GetItemLabel(int code)
{
    switch (code) {
    case kItemEvent: return QStringLiteral("Event");
    case kItemAgePrimary: return QStringLiteral("Age");
    case kItemAgeSpouse: return QStringLiteral("Age of spouse");
    case kItemAgeOther: return QStringLiteral("Age of other individual");
    case kItemDate: return QStringLiteral("Date");
    case kItemPlace: return QStringLiteral("Place");
    case kItemLocalSite: return QStringLiteral("Local site");
    case kItemDetail: return QStringLiteral("Detail");
    case kItemPrimary: return QStringLiteral("Primary individual");
    case kItemSpouse: return QStringLiteral("Spouse");
    case kItemOther: return QStringLiteral("Other individual");
    case kItemContact: return QStringLiteral("Contact");
    case kItemNameVariation: return QStringLiteral("Name variation");
    default: return QStringLiteral("Other");
    }
}

// ---- Estimates ------------------------------------------------------------------

// The windows of one person's events: window[c] is where events of class c
// (1 birth ... 8 burial; 0 all) should fall, range[c] the span of their
// stored estimates, seen[c] whether a dated event of the class exists.
struct EstimateWindows
{
    // Indexed by class. Slot 9 stays untouched, since ClassesOfRow turns classes from 9 up into
    // kNoClass.
    std::array<Window, 10> window{};
    std::array<Window, 10> range{};
    std::array<bool, 10> seen{};
    bool anyDated = false;
    // The start values mean that no class has been met: 10 lies above and 0 below each real class
    // from 1 to 8.
    int minClass = 10;
    int maxClass = 0;
};

namespace {

// Without any dated event: the windows from the stored estimates, else the
// default life.
void WindowsFromStoredEstimates(EstimateWindows& e)
{
    auto& window = e.window;
    const auto& range = e.range;
    // Without a usable span of stored estimates there is nothing to build on, so the fixed default
    // life is used.
    if (!range[0].NonEmpty() || range[0].high == 0) {
        SetDefaultWindows(window);
        return;
    }
    window[0].low = range[0].low;
    // Birth goes as many days before the earliest estimate as the lowest class number: with class
    // 3 and 10 June it is 7 June. A minClass still at 10 means no class was found and subtracts
    // nothing.
    const int birth = SubDays(range[0].low, std::max(e.minClass, 0) == 10 ? 0 : e.minClass);
    window[1].low = window[1].high = birth;
    window[0].high = window[8].high = AddDays(range[0].high, 8 - e.maxClass);
    for (int c = 2; c <= 8; ++c) {
        const int previousEnd = window[c - 1].high;
        // A class keeps its own span only if that starts after the previous class ends; otherwise
        // it gets the single day after that end, which keeps the classes in order.
        if (range[c].NonEmpty() && range[c].low > previousEnd) {
            window[c] = range[c];
        } else {
            window[c].low = window[c].high = AddDays(previousEnd, 1);
        }
    }
}

// Known windows in order: birth, christening and the class after it do not
// run backwards; death ends before burial.
void RepairKnownWindowOrder(EstimateWindows& e)
{
    auto& window = e.window;
    const auto& seen = e.seen;
    if (seen[1]) {
        // The early classes close on their high end, burial and death below on their low end. A
        // year-only 1850, arriving as 31 December to 1 January, thus becomes 1 January for a birth
        // and 31 December for a burial.
        if (window[1].low > window[1].high)
            window[1].low = window[1].high;
        // The loop stops at the first unseen class, so class 3 is compared with class 2 only when
        // both are seen.
        for (int c = 2; c <= 3 && seen[c]; ++c) {
            Window& w = window[c];
            if (w.low > w.high)
                w.low = w.high;
            // With a birth ending on 10 May, a christening from 8 to 9 May is moved to 11 May for
            // both ends.
            if (w.high <= window[c - 1].high) {
                w.low = AddDays(window[c - 1].high, 1);
                w.high = std::max(w.high, w.low);
            }
        }
    }
    if (seen[8]) {
        if (window[8].low > window[8].high)
            window[8].high = window[8].low;
        if (seen[7]) {
            Window& w = window[7];
            if (w.low > w.high)
                w.high = w.low;
            // With a burial from 20 May, a death from 18 to 22 May is cut to 18 to 19 May.
            if (w.high >= window[8].low) {
                w.high = SubDays(window[8].low, 1);
                w.low = std::min(w.low, w.high);
            }
        }
    }
}

// An unseen birth window ends where the earliest seen class suggests: a day
// before christening, five years before a class-3 event, fifteen before
// classes 4 to 6, days before death or burial.
void EstimateUnseenBirth(EstimateWindows& e)
{
    auto& window = e.window;
    int anchor = 0;
    // The lowest seen class gives the anchor and ends the loop. A class 4 event in 1875 puts the
    // end of the birth window in 1860 and its start in 1850.
    for (int j = 2; j <= 8 && anchor == 0; ++j) {
        if (!e.seen[j])
            continue;
        const int earlier = window[j].Earlier();
        if (j == 2)
            anchor = SubDays(std::min(window[0].low, window[2].low), 1);
        else if (j == 3)
            anchor = SubYears(earlier, 5);
        else if (j <= 6)
            anchor = SubYears(earlier, 15);
        else if (j == 7)
            anchor = SubDays(earlier, 6);
        else
            anchor = SubDays(earlier, 7);
    }
    if (anchor != 0) {
        window[1].low = Q(SubYears(anchor, 10), DQ_BEFORE);
        window[1].high = Q(anchor, DQ_AFTER);
    }
}

// Unseen classes 2, 3, 8 and 7 follow or precede their neighbours by a day
// (burial seventy years after birth when nothing else is known).
void EstimateUnseenEnds(EstimateWindows& e)
{
    auto& window = e.window;
    const auto& seen = e.seen;
    // Class 3 builds on class 2, so the loop must run upwards. Each gets the single day after the
    // window before it.
    for (int c = 2; c <= 3; ++c) {
        if (seen[c])
            continue;
        const int day = AddDays(window[c - 1].Later(), 1);
        window[c].low = Q(day, DQ_BEFORE);
        window[c].high = Q(day, DQ_AFTER);
    }
    // Burial is settled before death, because an unseen death is placed the day before the burial
    // window.
    if (!seen[8]) {
        int base = seen[7] ? AddDays(window[7].Later(), 1) : AddYears(window[1].Later(), 70);
        // A burial may not precede the last dated event: a birth in 1800 suggests 1870, but with
        // an event in 1880 the base becomes eight days after that one.
        if (base < window[0].high)
            base = AddDays(window[0].high, 8);
        window[8].low = Q(base, DQ_BEFORE);
        window[8].high = Q(AddDays(base, 10), DQ_AFTER);
    }
    if (!seen[7]) {
        const int day = SubDays(window[8].Earlier(), 1);
        window[7].low = Q(day, DQ_BEFORE);
        window[7].high = Q(day, DQ_AFTER);
    }
}

// Unseen classes 6, 4 and 5 fill the middle of the life between the seen ones.
void EstimateUnseenMiddle(EstimateWindows& e)
{
    auto& window = e.window;
    const auto& seen = e.seen;
    // Class 6 comes first, then 4, then 5, because 5 is fitted between the other two.
    if (!seen[6]) {
        window[6].high = SubDays(window[7].Earlier(), 1);
        // The gap leaves room for the classes between: two days after class 4 leave one for class
        // 5, and three days after class 3 leave one each for 4 and 5.
        if (seen[4])
            window[6].low = AddDays(window[4].Later(), 2);
        else if (seen[5])
            window[6].low = AddDays(window[5].Later(), 1);
        else if (seen[3])
            window[6].low = AddDays(window[3].Later(), 3);
        else
            window[6].low = AddYears(window[3].Later(), 5);
    }
    if (!seen[4]) {
        window[4].low = AddDays(window[3].Later(), 1);
        if (seen[5] && seen[6])
            window[4].high = SubDays(std::min(window[5].low, window[6].low), 1);
        else if (seen[5])
            window[4].high = SubDays(window[5].Earlier(), 1);
        else
            window[4].high = SubDays(window[6].Earlier(), 2);
    }
    if (!seen[5]) {
        window[5].low = AddDays(window[4].Later(), 1);
        window[5].high = SubDays(window[6].Earlier(), 1);
    }
}

// Every window in order and not reaching past the death and burial windows,
// with "before" on its low and "after" on its high end.
void NormaliseWindows(EstimateWindows& e)
{
    auto& window = e.window;
    window[1].low = Q(std::min(window[1].low, window[1].high), DQ_BEFORE);
    window[1].high = Q(window[1].high, DQ_AFTER);
    if (window[8].high < window[8].low)
        window[8].high = window[8].low;
    window[8].low = Q(window[8].low, DQ_BEFORE);
    window[8].high = Q(window[8].high, DQ_AFTER);
    // A reversed death window shrinks to one day: its low if that is before the burial, else its
    // high if that reaches the burial's start, else the day before the burial.
    if (window[7].low > window[7].high) {
        if (window[7].low < window[8].low)
            window[7].high = window[7].low;
        else if (window[7].high >= window[8].low)
            window[7].low = window[7].high;
        else
            window[7].low = window[7].high = SubDays(window[8].low, 1);
    }
    window[7].low = Q(window[7].low, DQ_BEFORE);
    window[7].high = Q(window[7].high, DQ_AFTER);
    // Taken once burial and death are settled; classes 2 to 6 that are moved below are kept before
    // this day.
    const int cap = std::min(window[7].low, window[8].low);
    for (int c = 2; c <= 3; ++c) {
        Window& w = window[c];
        const int previousHigh = window[c - 1].high;
        // Acts on a reversed window or on one the previous end falls into. With a birth ending on
        // 10 May, a christening from 8 to 15 May becomes 11 to 15 May.
        if (w.low > w.high || (w.low < previousHigh && previousHigh < w.high)) {
            w.low = AddDays(previousHigh, 1);
            if (w.low >= cap)
                w.low = SubDays(cap, 1);
            w.high = std::max(w.high, w.low);
        }
    }
    // Runs downwards because each class is fitted before the next one, which must already be
    // corrected. If class 7 starts on 20 May, class 6 from 10 to 25 May ends on the 19th.
    for (int c = 6; c >= 4; --c) {
        Window& w = window[c];
        const int nextLow = window[c + 1].low;
        if (w.low > w.high || (nextLow > w.low && nextLow < w.high)) {
            w.high = SubDays(nextLow, 1);
            if (w.high >= cap)
                w.high = SubDays(cap, 1);
            w.low = std::min(w.low, w.high);
        }
    }
    for (Window& w : window) {
        // Untouched windows keep their start values and get no qualifiers.
        if (w.low == kInitialLow && w.high == kInitialHigh)
            continue;
        w.low = Q(w.low, DQ_BEFORE);
        w.high = Q(w.high, DQ_AFTER);
    }
}

void ComputeEstimateWindows(EstimateWindows& e)
{
    // Without dated events no class is marked as seen, so the windows built here pass by the
    // repair and estimate steps and are only normalised.
    if (!e.anyDated)
        WindowsFromStoredEstimates(e);
    RepairKnownWindowOrder(e);
    if (e.seen[0]) {
        // The order matters: the ends are reckoned from the birth window, and the middle from both
        // ends.
        if (!e.seen[1])
            EstimateUnseenBirth(e);
        EstimateUnseenEnds(e);
        EstimateUnseenMiddle(e);
    }
    NormaliseWindows(e);
}

// The estimate of an event whose own estimate is missing or outside its
// window: its date where complete, else completed towards the window (a
// birth towards its start, others towards its end), with the forward class.
int EstimateInWindow(int sortDate, const Window& w, bool birth, int forwardClass)
{
    int year = 0, month = 0, day = 0, q = DQ_EXACT;
    SplitSortDate(sortDate, year, month, day, q);
    int lowYear = 0, lowMonth = 0, lowDay = 0, lowQ = 0, highYear = 0, highMonth = 0, highDay = 0, highQ = 0;
    SplitSortDate(w.low, lowYear, lowMonth, lowDay, lowQ);
    SplitSortDate(w.high, highYear, highMonth, highDay, highQ);
    int value = 0;
    // An undated event takes the window's own bound: the low end for a birth, the high end for the
    // rest.
    if (sortDate == 0)
        value = Q(birth ? w.low : w.high, q);
    else if (day != 0)
        value = MakeSortDate(year, month, day, q);
    else if (month == 0) {
        // For a birth in 1850, a window starting on 12 March 1850 gives that day, while one
        // starting in 1849 gives 1 January 1850.
        if (birth)
            value = year > lowYear ? MakeSortDate(year, 1, 1, q) : MakeSortDate(year, lowMonth, lowDay, q);
        else
            value = year >= highYear ? MakeSortDate(year, highMonth, highDay, q) : MakeSortDate(year, 12, 31, q);
    } else if (birth) {
        // With only the day missing the same idea applies within the month: June 1850 with a
        // window starting on 12 June 1850 gives the 12th, and with one starting in May the 1st.
        const bool after = year > lowYear || (year == lowYear && month > lowMonth);
        value = MakeSortDate(year, month, after ? 1 : lowDay, q);
    } else {
        const bool before = year < highYear || (year == highYear && month < highMonth);
        value = MakeSortDate(year, month, before ? 31 : highDay, q);
    }
    // Qualifiers from DQ_EXACT to DQ_INTERPRETED give way to the event class, which is stored in
    // their place; the others are kept.
    if (forwardClass > 0 && q >= DQ_EXACT && q <= DQ_INTERPRETED)
        value = Q(value, forwardClass);
    return value;
}

} // namespace

// ownerClass is the event's class as seen by the owner, forwardClass the tag's own. An unknown tag
// leaves both at kNoClass.
void CEventsSet::ClassesOfRow(int owner, int& ownerClass, int& forwardClass)
{
    EventTagInfo tag;
    ownerClass = kNoClass;
    forwardClass = kNoClass;
    if (!LookupTag(m_Tag, 0, 0, tag))
        return;
    forwardClass = tag.eventClass;
    const int c = tag.ClassFor(owner, LongOrZero(m_Primary), LongOrZero(m_Spouse), LongOrZero(m_Other));
    // The window arrays serve classes 0 to 8, so anything higher counts as no class.
    ownerClass = c >= 9 ? kNoClass : c;
}

// First pass of EstimateEventDates: adds the current row to the windows and returns whether the
// second pass has to visit it. It changes nothing in the row.
bool CEventsSet::CollectEstimateRow(int owner, EstimateWindows& e)
{
    auto& window = e.window;
    int ownerClass = kNoClass, forwardClass = kNoClass;
    ClassesOfRow(owner, ownerClass, forwardClass);
    if (ownerClass != kNoClass) {
        e.minClass = std::min(e.minClass, ownerClass);
        e.maxClass = std::max(e.maxClass, ownerClass);
    }
    const int sortDate = LongOrZero(m_SortDate);
    // AssignEstimate repeats this merge with the same arguments, so both passes judge a row by the
    // same value; max keeps kNoClass out of it.
    const int est = MergeSortDates(LongOrZero(m_Estimate), sortDate, std::max(forwardClass, 0));
    if (est != 0) {
        e.range[0].Widen(est);
        if (ownerClass > 0)
            e.range[ownerClass].Widen(est);
        // A birth in which the owner has class 6 is not the owner's own, and its estimate widens
        // that window even when the event is undated.
        if (ownerClass == 6 && IsBirth(m_Tag))
            window[6].Widen(est);
    }
    // Keys beyond 900000000 either way are not treated as dates. Like undated rows they leave the
    // windows alone but stay on the work list.
    if (sortDate == 0 || sortDate > 900000000 || sortDate < -900000000)
        return true;
    e.anyDated = true;
    int year = 0, month = 0, day = 0, q = 0;
    SplitSortDate(sortDate, year, month, day, q);
    int endYear = year, endMonth = month, endDay = day;
    // If the date text is a range, its end sets the upper bound; the start's qualifier is used for
    // both bounds.
    if (const int rangeEnd = GetRangeEndKey(m_Date)) {
        int endQ = 0;
        SplitSortDate(rangeEnd, endYear, endMonth, endDay, endQ);
    }
    const int start = FillMissing(year, month, day, q, true);
    const int end = FillMissing(endYear, endMonth, endDay, q, false);
    if (ownerClass != kNoClass) {
        // Class 0 marks the life as seen without filling a window of its own.
        if (ownerClass > 0) {
            window[ownerClass].low = std::min(window[ownerClass].low, start);
            window[ownerClass].high = std::max(window[ownerClass].high, end);
            e.seen[ownerClass] = true;
        }
        e.seen[0] = true;
    }
    window[0].Widen(start);
    window[0].Widen(end);
    // A complete date needs work only when its estimate is not yet merged in.
    return month == 0 || day == 0 || LongOrZero(m_Estimate) != est;
}

// Second pass: needs the finished windows of all the owner's rows. Returns true only when the row
// was changed.
bool CEventsSet::AssignEstimate(int owner, const EstimateWindows& e)
{
    int ownerClass = kNoClass, forwardClass = kNoClass;
    ClassesOfRow(owner, ownerClass, forwardClass);
    // Rows without a class, or with class 0, are measured against the class 6 window.
    const Window& w = e.window[ownerClass <= 0 ? 6 : ownerClass];
    const int sortDate = LongOrZero(m_SortDate);
    const int est = MergeSortDates(LongOrZero(m_Estimate), sortDate, std::max(forwardClass, 0));
    const int value
        = (est == 0 || est < w.low || est > w.high) ? EstimateInWindow(sortDate, w, IsBirth(m_Tag), forwardClass) : est;
    if (value == LongOrZero(m_Estimate))
        return false;
    // Estimates are derived: the row keeps its change stamps and nothing is
    // queued.
    CIDNameSet::Edit();
    m_Estimate = value;
    const int options = m_UpdateOptions;
    m_UpdateOptions |= kUpdateKeepStamps;
    CIDNameSet::Update();
    m_UpdateOptions = options;
    return true;
}

// Works in two passes, because an estimate depends on all rows of the person. Collecting starts at
// the current row, so a caller should stand on the first one. Returns the number of rows changed.
int CEventsSet::EstimateEventDates()
{
    if (!IsOpen() || IsEOF())
        return 0;
    const int owner = m_OwnerIndividual;
    const DbBookmark remembered = GetBookmarkSafe();
    EstimateWindows estimates;
    std::vector<DbBookmark> work;
    for (; !IsEOF(); MoveNext()) {
        if (CollectEstimateRow(owner, estimates))
            work.push_back(GetBookmark());
    }
    int count = 0;
    if (!work.empty()) {
        ComputeEstimateWindows(estimates);
        for (const DbBookmark bookmark : work) {
            SetBookmarkSafe(bookmark);
            // A row whose bookmark leads to no record is passed over.
            if (!IsEOF() && !IsBOF() && AssignEstimate(owner, estimates))
                ++count;
        }
    }
    // Puts the set on a definite row before the caller's position is restored.
    MoveFirst();
    SetBookmarkSafe(remembered);
    return count;
}

// ---- Consistency ----------------------------------------------------------------

QString CEventsSet::TakeConsistencyLog()
{
    QString log;
    // Swapping hands over the text and empties the member, so a second call returns only what was
    // logged in between.
    log.swap(m_consistencyLog);
    return log;
}

// Checks the current event's participants and place, logs what it finds and returns the number of
// problems, repaired ones included. With repair false the row is not changed and the log notes
// stay empty.
int CEventsSet::CheckConsistency(bool repair)
{
    if (!IsOpen() || IsEOF() || IsBOF())
        return 0;
    DbDatabase* db = GetDatabase();
    EventTagInfo tag;
    // An unknown tag cannot be asked, so three fixed codes count as couple events.
    const bool couple = LookupTag(m_Tag, 0, 0, tag)
        ? tag.IsCoupleTag()
        : (m_Tag == QLatin1String("BIRT") || m_Tag == QLatin1String("MARR") || m_Tag == QLatin1String("BAPM"));
    const QString label = ResString(couple ? kStrCoupleEvent : kStrOtherEvent, kResUpper);
    const int id = m_ID;
    const QString eventTag = m_Tag;
    // Built before any repair, so the log shows the participants as they were found, even if the
    // event is deleted.
    const QString header = FormatText(QStringLiteral("%s %d (%s P=%d S=%d O=%d)"), label, id, eventTag, LongOrZero(m_Primary),
        LongOrZero(m_Spouse), LongOrZero(m_Other));

    CIndividualsSet individuals(db);
    individuals.OpenChecked();
    int problems = 0;
    int known = 0;
    std::array<bool, 3> exists{};
    const std::array<int, 3> participants{LongOrZero(m_Primary), LongOrZero(m_Spouse), LongOrZero(m_Other)};
    for (int i = 0; i < 3; ++i) {
        if (participants[i] <= 0)
            continue;
        // IDs of 0 or less are not looked up; an ID without an individual counts as one problem.
        exists[i] = individuals.FindByID(participants[i]);
        if (exists[i])
            ++known;
        else
            ++problems;
    }

    auto deleteEvent = [&]() {
        QString note;
        if (repair) {
            DeleteEvent(0, 0);
            note = ResString(kStrEventDeleted);
        }
        m_consistencyLog += FormatText(QStringLiteral("%s: ") + ResString(kStrNoParticipant) + QStringLiteral(" %s\n"), header, note);
    };

    // With no existing participant left the event has no owner: it is reported as a single problem
    // and, with repair, deleted. The return skips the place check, which would read a deleted row.
    if (known == 0) {
        problems = 1;
        deleteEvent();
        return problems;
    }
    if (couple) {
        // A couple event needs both partners: primary 5 and spouse 0 count as one problem, while
        // other events may leave either place empty.
        problems += (participants[0] == 0) + (participants[1] == 0);
    } else {
        problems += (participants[0] < 0) + (participants[1] < 0);
    }
    if (problems >= 3) {
        deleteEvent();
        return problems;
    }
    if (problems > 0) {
        QString note;
        if (repair) {
            Edit();
            qint32* members[3] = {&m_Primary, &m_Spouse, &m_Other};
            for (int i = 0; i < 3; ++i) {
                // Only IDs that lead to no individual are emptied; the tag's participant rule then
                // works on the remaining primary and spouse.
                if (participants[i] > 0 && !exists[i])
                    *members[i] = 0;
            }
            if (LookupTag(m_Tag, 0, 0, tag))
                ApplyParticipantRule(tag, m_Primary, m_Spouse);
            else if (couple) {
                EventTagInfo coupleRule;
                coupleRule.secondary = 1;
                ApplyParticipantRule(coupleRule, m_Primary, m_Spouse);
            } else {
                ApplyParticipantRule(EventTagInfo(), m_Primary, m_Spouse);
            }
            Update();
            note = ResString(kStrEventRepaired);
        }
        m_consistencyLog += FormatText(QStringLiteral("%s: ") + ResCountString(kStrParticipantProblems, {problems}) + QStringLiteral(" %s\n"),
            header, problems, note);
    }
    // The place is checked apart from the participants and in its own Edit and Update, as the
    // repair above has already closed its edit.
    if (LongOrZero(m_Place) > 0) {
        const int place = LongOrZero(m_Place);
        const QString placeHeader =
            FormatText(QStringLiteral("%s %d (%s ") + ResString(kStrPlaceOf) + QLatin1Char(')'), label, id, eventTag, place);
        const bool found =
            !db->QueryValue(QStringLiteral("SELECT 1 FROM [Place Names] WHERE [ID] = ?"), {place}).isNull();
        if (!found) {
            ++problems;
            QString note;
            if (repair) {
                Edit();
                // A missing place costs the event only its reference; the rest of the event stays.
                m_Place = 0;
                Update();
                note = ResString(kStrEventRepaired);
            }
            m_consistencyLog += FormatText(QStringLiteral("%s: %s %s\n"), placeHeader, ResString(kStrMissingPlace), note);
        }
    }
    return problems;
}

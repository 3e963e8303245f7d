/*
 * Puts record numbers in list order: comparators judge two records of one table by a signed column
 * code, and the sort routines further down arrange arrays. A comparator hands its table name and a
 * key function to compareRecords, which reads both rows from the active source and falls back to
 * the record numbers on a tie. Keys that point at another table call that table's comparator, so
 * one comparison can read further records. The only lasting state is the registered provider;
 * until one is set, the comparators order by record number alone.
 */
#include "foundation/ListSort.h"

#include "foundation/NullValues.h"
#include "foundation/SortRecordSource.h"
#include "foundation/StringLoader.h"
#include "platform/db/Collation.h"

#include <QDateTime>

#include <cmath>
#include <utility>

namespace {

// Holds the provider in a function-local static, built on first use, so it can be registered even
// while other static objects are still being initialised.
SortRecordSourceProvider& provider()
{
    static SortRecordSourceProvider function;
    return function;
}

// Asked at every comparison, so that a change of the active database is seen
// at once.
CSortRecordSource* activeSource()
{
    // An unset provider yields null, which callers must check before use.
    return provider() ? provider()() : nullptr;
}

// Reduces a 64-bit difference to -1, 0 or 1. Plain narrowing to int would lose the high bits:
// 4294967296 would become 0 and look like a tie.
int sign(qint64 value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Keeps the sign of a difference that does not fit an int: 2000000000 minus -2000000000 is
// 4000000000, which is returned as INT_MAX instead of wrapping to a negative number.
int clampedDifference(qint64 difference)
{
    return int(std::clamp<qint64>(difference, INT_MIN, INT_MAX));
}

// Returns 0 only when both numbers are the same, so two different records never count as equal
// once this is the last key. The subtraction is done in 64 bits because it could overflow an int.
int tieBreak(int first, int second)
{
    return clampedDifference(qint64(first) - second);
}

// An integer column; null and NO_VALUE read as 0.
qint64 number(const QVariantHash& row, const char* column)
{
    const QVariant v = row.value(QLatin1String(column));
    // A column absent from the row gives an invalid variant, so it is treated like a null one.
    if (!v.isValid() || v.isNull())
        return 0;
    const qint64 n = v.toLongLong();
    return n == NO_VALUE ? 0 : n;
}

int compareNumbers(const QVariantHash& a, const QVariantHash& b, const char* column)
{
    return sign(number(a, column) - number(b, column));
}

// A result of 0 does not mean identical strings, only that they match under this comparison;
// callers then go on to their next key.
int compareTexts(const QString& a, const QString& b)
{
    return CompareTextIgnoringCase(a, b);
}

// A missing or null column reads as empty text.
int compareTexts(const QVariantHash& a, const QVariantHash& b, const char* column)
{
    return compareTexts(a.value(QLatin1String(column)).toString(), b.value(QLatin1String(column)).toString());
}

// A Date/Time column as a day number (days since 30 December 1899).
double days(const QVariantHash& row, const char* column)
{
    // The type decides the route: a date-time value is converted, while anything else is taken as
    // already being a day number. With equal time offsets, noon on 1 January 1900 gives 2.5. Null
    // or invalid dates give 0, the same as the epoch itself.
    const QVariant v = row.value(QLatin1String(column));
    if (v.typeId() == QMetaType::QDateTime) {
        static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
        return double(epoch.msecsTo(v.toDateTime())) / 86400000.0;
    }
    return v.toDouble();
}

int compareDates(const QVariantHash& a, const QVariantHash& b, const char* column)
{
    const double da = days(a, column);
    const double db = days(b, column);
    // Comparing directly keeps the fractions, so two changes on the same day are still ordered by
    // their time.
    return da < db ? -1 : (da > db ? 1 : 0);
}

// The whole number of days between the two dates, fractions cut toward zero.
int compareWholeDays(const QVariantHash& a, const QVariantHash& b, const char* column)
{
    // Dates less than 24 hours apart count as equal and fall to the record number: a difference of
    // 0.9 is cut to 0, while 1.7 is cut to 1 and decides the order.
    return sign(qint64(std::trunc(days(a, column) - days(b, column))));
}

// Records that have a reference (above 0) before those without one.
template <class Compare>
int compareReferences(qint64 a, qint64 b, Compare compare)
{
    // Handles the cases where a reference is absent, so that compare is only called with two
    // positive record numbers. Two absent references tie.
    const bool hasA = a > 0;
    const bool hasB = b > 0;
    if (hasA != hasB)
        return hasA ? -1 : 1;
    if (!hasA)
        return 0;
    return compare(int(a), int(b));
}

// Takes callables rather than results, and the comma fold runs them from left to right. Once one
// returns non-zero the rest are skipped, so costly later keys, such as those that ask the source
// for a text, are only worked out on a tie.
template <class... Results>
int firstNonZero(Results... results)
{
    int result = 0;
    ((result = result != 0 ? result : results()), ...);
    return result;
}

// The frame every comparator shares: direction, the active database, both
// records read, missing records after existing ones, ties by record number.
template <class Keys>
int compareRecords(const QString& table, int first, int second, int column, Keys keys)
{
    // A negative code means descending order. Swapping the records reverses everything below,
    // including the tie-break and the place of missing records, which then come first. From here
    // on the code is positive, so key functions need no direction handling.
    if (column < 0) {
        std::swap(first, second);
        column = -column;
    }
    CSortRecordSource* source = activeSource();
    // Without an active database the order is still complete and still follows the requested
    // direction.
    if (!source)
        return tieBreak(first, second);
    QVariantHash a, b;
    const bool hasA = source->ReadSortRow(table, first, a);
    const bool hasB = source->ReadSortRow(table, second, b);
    if (hasA != hasB)
        return hasA ? -1 : 1;
    // The key function receives the numbers as swapped above, so they match rows a and b. When
    // both records are missing no key is tried and the numbers decide.
    if (hasA) {
        if (const int result = keys(*source, a, b, column, first, second); result != 0)
            return result;
    }
    return tieBreak(first, second);
}

const QString kIndividuals = QStringLiteral("Individuals");
const QString kIndividualNames = QStringLiteral("Individual Names");
const QString kEvents = QStringLiteral("Events");
const QString kEventTags = QStringLiteral("Event Tags");
const QString kPlaceNames = QStringLiteral("Place Names");
const QString kSources = QStringLiteral("Sources");
const QString kSourceTemplates = QStringLiteral("Source Templates");
const QString kCitations = QStringLiteral("Citations");
const QString kMultimedia = QStringLiteral("Multimedia");
const QString kResearchers = QStringLiteral("Researchers");
const QString kResearch = QStringLiteral("Research");
const QString kProjects = QStringLiteral("Project Objectives");
const QString kCorrespondence = QStringLiteral("Correspondence");
const QString kContacts = QStringLiteral("Contacts");

constexpr int kStrMediaTypes = 41539;     // ";"-list of media type names
// Null columns read as 0, so a record without a correspondent type is also handled as this kind.
constexpr int kCorrespondentIndividual = 0;
constexpr int kCorrespondentPlace = 54;

using Row = QVariantHash;

// For tables whose visible name is supplied by the source instead of being read from one column.
int displayNames(CSortRecordSource& source, const QString& table, int first, int second)
{
    return compareTexts(source.GetDisplayName(table, first), source.GetDisplayName(table, second));
}

// The name key of column 2 of [Individual Names]: surname, two blanks and the
// name; without a surname the part of the name after its first "/" first.
QString nameSortKey(const Row& row)
{
    const QString surname = row.value(QStringLiteral("Surname")).toString();
    const QString name = row.value(QStringLiteral("Name")).toString();
    if (!surname.isEmpty())
        return surname + QStringLiteral("  ") + name;
    const qsizetype slash = name.indexOf(u'/');
    if (slash < 0)
        return name;
    // Only the first slash counts, and whatever follows it is kept: "John /Smith/" gives "Smith/
    // John /Smith/". The full name at the end separates people who share the leading part.
    return name.mid(slash + 1) + QStringLiteral("  ") + name;
}

// Sorting by the name gives the order of the words shown, not of the type numbers. A type outside
// 0 to 999 is not looked up and sorts as empty text.
QString mediaTypeName(const Row& row)
{
    const qint64 type = number(row, "Media Type");
    QString name;
    if (type >= 0 && type < 1000)
        LoadResStringPart(name, kStrMediaTypes, int(type));
    return name;
}

} // namespace

// Takes effect from the next comparison. Passing an empty function returns the comparators to
// plain record-number order.
void SetSortRecordSourceProvider(SortRecordSourceProvider function)
{
    provider() = std::move(function);
}

// Orders by record number without reading any record; only the sign of column matters. With 5, 9
// and a negative column the result is 4, which places 5 after 9.
int DirectedDifference(int first, int second, int column)
{
    return column < 0 ? tieBreak(second, first) : tieBreak(first, second);
}

// Reaches only the source that is active at the moment of the call, and does nothing when there is
// none.
void ReleaseSortRecordsets()
{
    if (CSortRecordSource* source = activeSource())
        source->ReleaseSortRecordsets();
}

// Codes without a case here return 0 and leave the order to the record numbers, as in the other
// comparators.
int CompareIndividualRows(int first, int second, int column)
{
    return compareRecords(kIndividuals, first, second, column,
                          [](CSortRecordSource&, const Row& a, const Row& b, int code, int, int) {
        switch (code) {
        case kSortName:
            return firstNonZero([&] { return compareTexts(a, b, "Surname"); },
                                [&] { return compareTexts(a, b, "Name"); });
        case kSortGivenName:
            return compareTexts(a, b, "Name");
        case kSortFromDate: {
            // Undated people take their place in the sequence among the dated.
            const qint64 ka = number(a, "From Date") != 0 ? number(a, "From Date") : number(a, "Sequence");
            // Dates and sequence numbers share one scale here: an undated person with sequence 500
            // falls between people whose From Date values are 400 and 600.
            const qint64 kb = number(b, "From Date") != 0 ? number(b, "From Date") : number(b, "Sequence");
            return firstNonZero([&] { return sign(ka - kb); },
                                [&] { return compareNumbers(a, b, "Sequence"); });
        }
        // Unlike From Date, a zero To Date is not replaced, so it sorts as 0.
        case kSortToDate:
            return firstNonZero([&] { return compareNumbers(a, b, "To Date"); },
                                [&] { return compareNumbers(a, b, "Sequence"); });
        default:
            return 0;
        }
    });
}

int CompareIndNameRows(int first, int second, int column)
{
    return compareRecords(kIndividualNames, first, second, column,
                          [](CSortRecordSource&, const Row& a, const Row& b, int code, int, int) {
        switch (code) {
        case kSortName:
            return compareTexts(nameSortKey(a), nameSortKey(b));
        case kSortGivenName:
            return compareTexts(a, b, "Name");
        // Other codes are judged on the person the name belongs to. Different people never tie,
        // because their own record numbers decide in the end, so all names of one person stay
        // together and are ordered by name record number.
        default: {
            const qint64 ia = number(a, "Ind ID");
            const qint64 ib = number(b, "Ind ID");
            return ia == ib ? 0 : CompareIndividualRows(int(ia), int(ib), code);
        }
        }
    });
}

int CompareEventRows(int first, int second, int column)
{
    return compareRecords(kEvents, first, second, column,
                          [](CSortRecordSource&, const Row& a, const Row& b, int code, int, int) {
        switch (code) {
        case kSortName:
            return compareTexts(a, b, "Tag");
        case kSortPerson: {
            // Other takes precedence over Primary whenever it is filled in.
            auto person = [](const Row& row) {
                const qint64 other = number(row, "Other");
                return other != 0 ? other : number(row, "Primary");
            };
            // The nested call uses a positive code because the direction has already been applied
            // by the swap; a negative one would reverse it twice. Events of two people with the
            // same name are kept apart by the people's record numbers.
            return compareReferences(person(a), person(b), [](int pa, int pb) {
                return CompareIndividualRows(pa, pb, kSortName);
            });
        }
        case kSortDate: {
            const qint64 da = number(a, "Sort Date");
            const qint64 db = number(b, "Sort Date");
            // Undated events would otherwise sort first as 0; this puts them after the dated ones
            // in ascending order.
            if ((da != 0) != (db != 0))
                return da != 0 ? -1 : 1;
            return firstNonZero([&] { return sign(da - db); },
                                [&] { return compareTexts(a, b, "Date"); });
        }
        case kSortPlace:
            return compareReferences(number(a, "Place"), number(b, "Place"), [](int pa, int pb) {
                return ComparePlaceRows(pa, pb, kSortName);
            });
        default:
            return 0;
        }
    });
}

int CompareEventTagRows(int first, int second, int column)
{
    return compareRecords(kEventTags, first, second, column,
                          [](CSortRecordSource&, const Row& a, const Row& b, int code, int, int) {
        // These keys are lambdas so that they can be chained in different orders below and run
        // only when the earlier ones tie.
        auto name = [&] { return compareTexts(a, b, "Name"); };
        auto tag = [&] { return compareTexts(a, b, "Tag"); };
        auto language = [&] { return compareNumbers(a, b, "Language"); };
        switch (code) {
        case kSortName:
            return name();
        case kSortClass:
            return firstNonZero([&] { return compareNumbers(a, b, "Class"); }, tag, language, name);
        case kSortTag:
            return firstNonZero(tag, language, name);
        case kSortLanguage:
            return firstNonZero(language, name);
        default:
            return 0;
        }
    });
}

int ComparePlaceRows(int first, int second, int column)
{
    return compareRecords(kPlaceNames, first, second, column,
                          [](CSortRecordSource& source, const Row& a, const Row& b, int code, int fa, int fb) {
        switch (code) {
        case kSortPlaceId:
            return compareNumbers(a, b, "Place ID");
        case kSortName:
            // The full name is requested from the source only for places whose own names tie.
            return firstNonZero([&] { return compareTexts(a, b, "Name"); },
                                [&] { return compareTexts(source.GetFullPlaceName(fa), source.GetFullPlaceName(fb)); });
        case kSortChangeDate:
            return compareDates(a, b, "Change Date");
        default:
            return 0;
        }
    });
}

int CompareSourceRows(int first, int second, int column)
{
    return compareRecords(kSources, first, second, column,
                          [](CSortRecordSource& source, const Row& a, const Row& b, int code, int fa, int fb) {
        switch (code) {
        case kSortName:
            return displayNames(source, kSources, fa, fb);
        case kSortType: {
            // A source whose template is missing comes first.
            Row ta, tb;
            // Type holds the record number of the template, whose name is the actual key. That
            // takes two more reads for each comparison.
            const bool hasA = source.ReadSortRow(kSourceTemplates, int(number(a, "Type")), ta);
            const bool hasB = source.ReadSortRow(kSourceTemplates, int(number(b, "Type")), tb);
            if (hasA != hasB)
                return hasA ? 1 : -1;
            return hasA ? compareTexts(ta, tb, "Name") : 0;
        }
        case kSortChangeDate:
            return compareDates(a, b, "Change Date");
        case kSortTitle:
            return compareTexts(a, b, "Title");
        case kSortAuthor:
            return compareTexts(a, b, "Author");
        case kSortPublisher:
            return compareTexts(a, b, "Publisher");
        case kSortPlace:
            return compareReferences(number(a, "Place"), number(b, "Place"), [](int pa, int pb) {
                return ComparePlaceRows(pa, pb, kSortName);
            });
        default:
            return 0;
        }
    });
}

int CompareSourceTemplateRows(int first, int second, int column)
{
    return compareRecords(kSourceTemplates, first, second, column,
                          [](CSortRecordSource& source, const Row&, const Row&, int code, int fa, int fb) {
        return code == kSortName ? displayNames(source, kSourceTemplates, fa, fb) : 0;
    });
}

int CompareCitationRows(int first, int second, int column)
{
    // No column has a key of its own: existing citations come before missing ones and then follow
    // their record numbers, with the sign of column still choosing the direction.
    return compareRecords(kCitations, first, second, column,
                          [](CSortRecordSource&, const Row&, const Row&, int, int, int) { return 0; });
}

int CompareMediaRows(int first, int second, int column)
{
    return compareRecords(kMultimedia, first, second, column,
                          [](CSortRecordSource& source, const Row& a, const Row& b, int code, int fa, int fb) {
        switch (code) {
        case kSortName:
            return compareTexts(a, b, "Name");
        case kSortType:
            return compareTexts(mediaTypeName(a), mediaTypeName(b));
        case kSortChangeDate:
            return compareDates(a, b, "Change Date");
        case kSortFileName:
            return compareTexts(a, b, "File Name");
        case kSortTitle:
            return compareTexts(a, b, "Title");
        // The caption is not a column of the row, so it is requested by record number.
        case kSortCaption:
            return compareTexts(source.GetCaptionNote(fa), source.GetCaptionNote(fb));
        case kSortDescription:
            return compareTexts(a, b, "Description");
        case kSortLocation:
            return compareTexts(a, b, "Location");
        default:
            return 0;
        }
    });
}

int CompareResearcherRows(int first, int second, int column)
{
    return compareRecords(kResearchers, first, second, column,
                          [](CSortRecordSource&, const Row& a, const Row& b, int code, int, int) {
        if (code != kSortName)
            return 0;
        return firstNonZero([&] { return compareTexts(a, b, "Surname"); },
                            [&] { return compareTexts(a, b, "Name"); });
    });
}

int CompareResearchRows(int first, int second, int column)
{
    return compareRecords(kResearch, first, second, column,
                          [](CSortRecordSource& source, const Row& a, const Row& b, int code, int fa, int fb) {
        switch (code) {
        case kSortName:
            return displayNames(source, kResearch, fa, fb);
        // Changes less than a day apart are ordered by record number, not by time of day.
        case kSortChangeDate:
            return compareWholeDays(a, b, "Change Date");
        default:
            return 0;
        }
    });
}

int CompareProjectRows(int first, int second, int column)
{
    return compareRecords(kProjects, first, second, column,
                          [](CSortRecordSource& source, const Row& a, const Row& b, int code, int fa, int fb) {
        switch (code) {
        case kSortName:
            return displayNames(source, kProjects, fa, fb);
        case kSortChangeDate:
            return compareWholeDays(a, b, "Change Date");
        case kSortStatus:
            return compareNumbers(a, b, "Status");
        case kSortLevel:
            return compareNumbers(a, b, "Level");
        default:
            return 0;
        }
    });
}

int CompareCorrespondenceRows(int first, int second, int column)
{
    return compareRecords(kCorrespondence, first, second, column,
                          [](CSortRecordSource&, const Row& a, const Row& b, int code, int, int) {
        switch (code) {
        case kSortName:
            return compareTexts(a, b, "Name");
        case kSortType:
            return compareNumbers(a, b, "Type");
        case kSortChangeDate:
            return compareDates(a, b, "Change Date");
        case kSortSR:
            return compareTexts(a, b, "SR");
        case kSortDate:
            return compareNumbers(a, b, "Date");
        case kSortCorrespondent: {
            // Reading the type from the first record is enough: correspondents are compared only
            // after the types have tied, so it holds for both.
            const qint64 type = number(a, "Correspondent Type");
            const auto correspondent = [&]() -> int {
                const int ca = int(number(a, "Correspondent"));
                const int cb = int(number(b, "Correspondent"));
                if (ca == cb)
                    return 0;
                if (type == kCorrespondentIndividual)
                    return CompareIndividualRows(ca, cb, kSortName);
                if (type == kCorrespondentPlace)
                    return ComparePlaceRows(ca, cb, kSortName);
                // Every remaining type is looked up among the researchers.
                return CompareResearcherRows(ca, cb, kSortName);
            };
            // Different correspondents of one type never tie, so Date orders only the letters of a
            // single correspondent.
            return firstNonZero([&] { return compareNumbers(a, b, "Correspondent Type"); }, correspondent,
                                [&] { return compareNumbers(a, b, "Date"); });
        }
        default:
            return 0;
        }
    });
}

int CompareContactRows(int first, int second, int column)
{
    return compareRecords(kContacts, first, second, column,
                          [](CSortRecordSource& source, const Row& a, const Row& b, int code, int fa, int fb) {
        switch (code) {
        case kSortName:
            return displayNames(source, kContacts, fa, fb);
        case kSortChangeDate:
            return compareDates(a, b, "Change Date");
        case kSortAddress:
            return compareTexts(a, b, "Address 1");
        default:
            return 0;
        }
    });
}

namespace {

// Restores the max-heap below root within the first end entries, assuming both subtrees are
// already heaps. The larger child moves up until the sinking entry is at least as large as its
// children or has none.
void siftDown(QList<int>& ids, qsizetype root, qsizetype end, CompareRowsFn compare, int column)
{
    for (;;) {
        qsizetype child = 2 * root + 1;
        if (child >= end)
            return;
        // The right child exists only when it lies before end; entries from there on are already
        // sorted.
        if (child + 1 < end && compare(ids[child], ids[child + 1], column) < 0)
            ++child;
        if (compare(ids[root], ids[child], column) >= 0)
            return;
        std::swap(ids[root], ids[child]);
        root = child;
    }
}

} // namespace

void HeapSortIds(QList<int>& ids, CompareRowsFn compare, int column)
{
    const qsizetype n = ids.size();
    // Starts at the last entry that has a child and works back to the root: with 5 entries, at
    // index 1 and then 0. Empty and single-entry lists start at -1 and skip the loop, which relies
    // on the index being signed.
    for (qsizetype start = n / 2 - 1; start >= 0; --start)
        siftDown(ids, start, n, compare, column);
    // Each pass moves the largest remaining entry to the end and shrinks the heap by one. The
    // indexes stay in bounds whatever compare answers, so an inconsistent comparator can spoil the
    // order but not cause access outside the list.
    for (qsizetype end = n - 1; end > 0; --end) {
        std::swap(ids[0], ids[end]);
        siftDown(ids, 0, end, compare, column);
    }
}

void SortIntArray(QList<int>& values)
{
    std::sort(values.begin(), values.end());
}

// The four keys are compared from left to right, so 1, 2, 9, 9 comes before 1, 3, 0, 0. Records
// with four equal keys end up in no guaranteed order.
void SortKeyedRecords(QList<SortKeyedRecord>& records)
{
    std::sort(records.begin(), records.end(), [](const SortKeyedRecord& a, const SortKeyedRecord& b) {
        return std::lexicographical_compare(a.keys, a.keys + 4, b.keys, b.keys + 4);
    });
}

// Uses the same text comparison as the record comparators. The sort is not stable, so pairs whose
// texts tie may change places.
void SortByTextCollated(QList<PayloadText>& pairs)
{
    std::sort(pairs.begin(), pairs.end(), [](const PayloadText& a, const PayloadText& b) {
        return compareTexts(a.text, b.text) < 0;
    });
}

void SortTextFirstPairs(QList<TextPayload>& pairs)
{
    std::sort(pairs.begin(), pairs.end(), [](const TextPayload& a, const TextPayload& b) {
        return compareTexts(a.text, b.text) < 0;
    });
}

// Pairs with equal values keep no particular order.
void SortPairsByValue(QList<RecordValue>& pairs)
{
    std::sort(pairs.begin(), pairs.end(), [](const RecordValue& a, const RecordValue& b) {
        return a.value < b.value;
    });
}

// Texts are compared by character code, so "Z" comes before "a", unlike in the collated sorts
// above. The key decides only between identical texts.
void SortByTextThenKey(QList<PayloadTextKey>& triples)
{
    std::sort(triples.begin(), triples.end(), [](const PayloadTextKey& a, const PayloadTextKey& b) {
        if (const int c = QString::compare(a.text, b.text, Qt::CaseSensitive); c != 0)
            return c < 0;
        return a.key < b.key;
    });
}

// Orders by character code, independent of language; code that searches the result must compare in
// the same way.
void SortStringArray(QStringList& strings)
{
    std::sort(strings.begin(), strings.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
}

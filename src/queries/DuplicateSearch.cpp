/*
 * Finds individuals who may be the same person and stores them as groups in the duplicates list.
 * BuildSQL turns the options into one query that yields sorted pairs of ids, KeepPair applies the
 * tests that the query leaves out, and Search joins consecutive pairs with the same first id into
 * a group for StoreGroup. The groups stored so far are also remembered in memory, where KeepPair
 * consults them. Deleting the old list and storing the new one happen in one transaction.
 */
#include "queries/DuplicateSearch.h"

#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "model/ListLinksSet.h"
#include "model/RecordTransaction.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/SqlParams.h"

#include <QDate>

namespace {

constexpr int kStrCaption = 1964;
constexpr int kStrOneIndividual = 1965;
constexpr int kStrAllIndividuals = 1966;
constexpr int kStrPreparing = 2711;
constexpr int kStrLargeComparison = 2389;

// Sort dates count this much per year.
constexpr int kYear = 100000;

// Builds the condition on one date column, or nothing when the test is off. The day test is only a
// coarse filter here, because sort dates do not differ evenly by days; KeepPair later checks the
// exact number.
QString DateTestSql(const QString& column, int test, int count)
{
    const QString difference = QStringLiteral(" AND (ABS(i1.%1 - i2.%1) < %2)");
    switch (test) {
    case CDuplicateSearch::kDateYears:
        // For 2 years the difference must be below 200009. The multiplication is done in 64 bits,
        // since a large count would overflow an int.
        return difference.arg(column, CSqlParams::Int(qint64(count) * kYear + 9));
    case CDuplicateSearch::kDateDays:
        // Wide enough not to lose pairs across a change of year: 30 days gives 0 whole years and a
        // bound of 200009, 400 days gives 300009.
        return difference.arg(column, CSqlParams::Int(qint64(count / 365) * kYear + 200009));
    case CDuplicateSearch::kDateEqual:
        return QStringLiteral(" AND (i1.%1 = i2.%1)").arg(column);
    default:
        return QString();
    }
}

// The day number of a sort date; a missing month or day counts as the first.
qint64 DayNumber(int sortDate)
{
    int year = 0, month = 0, day = 0, q = 0;
    SplitSortDate(sortDate, year, month, day, q);
    return QDate(year, month > 0 ? month : 1, day > 0 ? day : 1).toJulianDay();
}

} // namespace

// Turns every test and filter off. Searched like this, all individuals with a name would match
// each other, so the caller is expected to switch on what it needs.
CDuplicateSearch::Options CDuplicateSearch::ClearedOptions(int individual)
{
    Options options;
    options.surnameTest = kSurnameNone;
    options.givenTest = kGivenNone;
    options.birthTest = kDateNone;
    options.birthCount = 0;
    options.deathTest = kDateNone;
    options.deathCount = 0;
    options.skipOppositeSex = false;
    options.skipSiblings = false;
    options.skipParentAndChild = false;
    options.individual = individual;
    return options;
}

CDuplicateSearch::CDuplicateSearch(DbDatabase& database)
    : m_db(database)
{
}

// Joins the names with themselves, so an individual is compared under each of their recorded
// names; DISTINCT keeps a pair that matches under several names from appearing twice.
QString CDuplicateSearch::BuildSQL(const Options& options)
{
    QString sql = QStringLiteral(
        "SELECT DISTINCT n1.[Ind ID] AS Ref1, n2.[Ind ID] AS Ref2 "
        "FROM [Individual Names] AS n1 JOIN Individuals AS i1 ON n1.[Ind ID] = i1.ID, "
        "[Individual Names] AS n2 JOIN Individuals AS i2 ON n2.[Ind ID] = i2.ID WHERE (");
    // For one individual that id is always the first of the pair, so all matches fall into one
    // group. Otherwise the smaller id comes first, which yields each pair once and never pairs an
    // individual with themselves.
    if (options.individual > 0)
        sql += QStringLiteral("(n1.[Ind ID] = %1) AND (n1.[Ind ID] <> n2.[Ind ID])").arg(CSqlParams::Int(options.individual));
    else
        sql += QStringLiteral("(n1.[Ind ID] < n2.[Ind ID])");
    // Compares at least one character, as a length of 0 would make all names equal.
    const auto start = [](const QString& column, int chars) {
        return QStringLiteral(" AND (substr(n1.%1, 1, %2) = substr(n2.%1, 1, %2) COLLATE TMRTEXT)")
            .arg(column, CSqlParams::Int(qMax(chars, 1)));
    };
    switch (options.surnameTest) {
    case kSurnameStart:
        sql += start(QStringLiteral("Surname"), options.surnameChars);
        break;
    case kSurnamePhonetic:
        sql += QStringLiteral(" AND (n1.[Phonetic Surname] = n2.[Phonetic Surname])");
        break;
    case kSurnameEqual:
        sql += QStringLiteral(" AND (n1.Surname = n2.Surname)");
        break;
    default:
        break;
    }
    switch (options.givenTest) {
    case kGivenStart:
        sql += start(QStringLiteral("Name"), options.givenChars);
        break;
    case kGivenPhonetic:
        sql += start(QStringLiteral("[Phonetic Name]"), 8);
        break;
    case kGivenUpToSlash: {
        // "Anna/Marie" and "Anna/Louise" both give "Anna/" and match; a name without a slash is
        // compared whole.
        const QString part = QStringLiteral(
            "CASE WHEN instr(n%1.Name, '/') > 0 THEN substr(n%1.Name, 1, instr(n%1.Name, '/')) ELSE n%1.Name END");
        sql += QStringLiteral(" AND ((%1) = (%2) COLLATE TMRTEXT)").arg(part.arg(1), part.arg(2));
        break;
    }
    default:
        break;
    }
    sql += DateTestSql(QStringLiteral("[From Date]"), options.birthTest, options.birthCount);
    sql += DateTestSql(QStringLiteral("[To Date]"), options.deathTest, options.deathCount);
    // Search relies on this order: pairs with the same first id must follow each other to end up
    // in one group.
    sql += QStringLiteral(") ORDER BY 1, 2");
    return sql;
}

// False unless both individuals are found. The rows come back in id order, not in the order of the
// arguments, which is harmless because only the distance counts.
bool CDuplicateSearch::DatesWithinDays(const QString& column, int first, int second, int days)
{
    const QList<QVariantList> rows = m_db.Query(
        QStringLiteral("SELECT IFNULL(%1, 0) FROM Individuals WHERE ID IN (?, ?) ORDER BY ID").arg(column), {first, second});
    if (rows.size() != 2)
        return false;
    return qAbs(DayNumber(rows.at(0).value(0).toInt()) - DayNumber(rows.at(1).value(0).toInt())) <= days;
}

bool CDuplicateSearch::KeepPair(const Options& options, int first, int second)
{
    // A member of a stored group is not listed again under another head: once {3, 5, 9} is stored,
    // a pair (6, 9) is dropped. Heads are not in this map.
    if (m_headOfMember.contains(second))
        return false;
    if (options.skipOppositeSex) {
        const QString sexes = m_db.QueryValue(QStringLiteral(
            "SELECT group_concat(upper(IFNULL(Sex, '')), '') FROM (SELECT Sex FROM Individuals WHERE ID IN (?, ?) ORDER BY Sex)"),
            {first, second}).toString();
        // The sexes are sorted before they are joined, so one test covers both orders. If either
        // sex is unknown the text differs from "FM" and the pair stays.
        if (sexes == QLatin1String("FM"))
            return false;
    }
    if (options.skipSiblings && m_db.QueryValue(QStringLiteral(
            "SELECT 1 FROM [Child to Family Links] AS a JOIN [Child to Family Links] AS b ON a.[Family Ref] = b.[Family Ref] "
            "WHERE a.[Child Ref] = ? AND b.[Child Ref] = ? LIMIT 1"), {first, second}).isValid())
        return false;
    // Tests both directions, since the order of the ids does not tell which of the two is the
    // parent.
    if (options.skipParentAndChild && m_db.QueryValue(QStringLiteral(
            "SELECT 1 FROM [Child to Family Links] AS c JOIN Families AS f ON f.ID = c.[Family Ref] "
            "WHERE (c.[Child Ref] = ?2 AND ?1 IN (f.Father, f.Mother)) OR (c.[Child Ref] = ?1 AND ?2 IN (f.Father, f.Mother)) LIMIT 1"),
            {first, second}).isValid())
        return false;
    if (options.birthTest == kDateDays && !DatesWithinDays(QStringLiteral("[From Date]"), first, second, options.birthCount))
        return false;
    if (options.deathTest == kDateDays && !DatesWithinDays(QStringLiteral("[To Date]"), first, second, options.deathCount))
        return false;
    return true;
}

// A group whose individuals are all members of one earlier group is covered
// by it and not stored again (the list links decide, from the stored rows).
void CDuplicateSearch::StoreGroup(const QList<int>& group)
{
    // The empty group that Search passes before the first real one must be turned down here,
    // because the head is read right after.
    CListLinksSet links(&m_db);
    if (!links.AddDuplicateGroup(group))
        return;
    const int head = group.first();
    for (qsizetype i = 1; i < group.size(); ++i)
        m_headOfMember.insert(group.at(i), head);
    m_groups.append(group);
}

int CDuplicateSearch::Search(const Options& options)
{
    m_groups.clear();
    m_headOfMember.clear();
    m_cancelled = false;
    m_declined = false;
    const bool indexed = options.surnameTest == kSurnamePhonetic || options.surnameTest == kSurnameEqual;
    // Without a test on the whole or phonetic surname, the work grows with the square of the
    // names: 10000 names make about 50 million pairs. The question comes before the list is
    // touched, so declining leaves the stored rows as they were.
    if (!indexed && options.individual <= 0) {
        const int names = m_db.QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names]")).toInt();
        if (names > kLargeNameCount && !YesNoBox(ResString(kStrLargeComparison), names)) {
            m_declined = true;
            return 0;
        }
    }
    CProgressWnd& progress = AppServices::progress();
    progress.Reset();
    progress.SetCaption(ResString(kStrCaption));
    progress.SetMessage(ResString(kStrPreparing));
    progress.Show();
    const bool kept = RunAllOrNothing(&m_db, [&] {
        m_db.Execute(QStringLiteral("DELETE FROM [List Links] WHERE [List Ref] = ?"), {kDuplicatesList});
        // The comparing is done in this one query; a cancel is noticed only in the loop that
        // follows.
        const QList<QVariantList> pairs = m_db.Query(BuildSQL(options));
        progress.SetMessage(ResString(options.individual > 0 ? kStrOneIndividual : kStrAllIndividuals));
        progress.SetRange(int(pairs.size()));
        QList<int> group;
        for (const QVariantList& pair : pairs) {
            if (AppServices::pumpMessages() != 0) {
                m_cancelled = true; // the groups stored so far stay
                break;
            }
            const int first = pair.value(0).toInt();
            const int second = pair.value(1).toInt();
            if (KeepPair(options, first, second)) {
                // A new first id closes the group so far: (3, 5), (3, 9), (7, 8) become {3, 5, 9}
                // and {7, 8}.
                if (group.isEmpty() || group.first() != first) {
                    StoreGroup(group);
                    group = {first};
                }
                group.append(second);
            }
            progress.StepIt(1);
        }
        // No further pair closes the last group, so it is stored here, after a cancel too.
        StoreGroup(group);
        return true;
    });
    progress.Close();
    if (!kept) {
        // The rows were rolled back, so the groups in memory must go as well.
        m_groups.clear();
        return -1;
    }
    return int(m_groups.size());
}

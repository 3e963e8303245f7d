/*
 * Tests one place row or one place-name row per call, appends a log line for each problem and
 * returns how many it found. Each repair runs in its own RunAllOrNothing call, and the words
 * telling what was done are added only when that call succeeds, so the log does not claim a repair
 * that failed. A problem counts whether or not it was repaired.
 */
#include "model/PlaceChecks.h"

#include "foundation/StringLoader.h"
#include "model/RecordDeletion.h"
#include "model/RecordTransaction.h"
#include "platform/FormatText.h"
#include "platform/db/DbDatabase.h"

namespace {

constexpr int kStrCheckPlaceHeader = 2371;
constexpr int kStrCheckPlaceWithoutName = 2640;
constexpr int kStrCheckNameHeader = 2631;
constexpr int kStrCheckNameWithoutPlace = 2632;
constexpr int kStrCheckBadParent = 2633;
constexpr int kStrCheckBadFullName = 2634;
constexpr int kStrCheckWrongLevel = 2694;
constexpr int kStrCheckRemoved = 41798;
constexpr int kStrCheckRepaired = 41799;
constexpr int kStrCheckLevelRepaired = 41851;

} // namespace

int CheckPlace(DbDatabase& db, int placeId, bool repair, QString& log)
{
    const QList<QVariantList> names = db.Query(
        QStringLiteral("SELECT [ID], COALESCE([Flags], 0) FROM [Place Names] WHERE [Place ID] = ? ORDER BY [Sequence], [ID]"),
        {placeId});
    // Bit 1 of [Flags] is the standard mark. One name that has it settles the check, so the order
    // of the rows matters only to the repair below, which takes the first.
    for (const QVariantList& name : names) {
        if (name.value(1).toInt() & 1)
            return 0;
    }
    QString done;
    if (repair) {
        const bool repaired = RunAllOrNothing(&db, [&] {
            if (names.isEmpty()) {
                // The notes are deleted by hand before the place; the result hangs on the place
                // alone, so a place without notes still counts as repaired.
                db.Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = 'P' AND [Ref] = ? AND [Note Type] IN ('G', 'R')"),
                    {placeId});
                return DeleteRecordAndOwned(&db, QStringLiteral("Places"), placeId) > 0;
            }
            // Names that are all ordinary: the first becomes the standard one
            // rather than the place losing them all.
            return db.Execute(QStringLiteral("UPDATE [Place Names] SET [Flags] = COALESCE([Flags], 0) | 1 WHERE [ID] = ?"),
                       {names.first().value(0)})
                == 1;
        });
        // The list was read before the repair and is not changed by it, so it still tells which of
        // the two repairs ran.
        if (repaired)
            done = QLatin1Char(' ') + ResString(names.isEmpty() ? kStrCheckRemoved : kStrCheckRepaired);
    }
    log += QStringLiteral("%1: %2%3\n").arg(FormatText(ResString(kStrCheckPlaceHeader), placeId), ResString(kStrCheckPlaceWithoutName), done);
    return 1;
}

int CheckPlaceName(DbDatabase& db, int nameId, bool repair, QString& log)
{
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT n.[Place ID], COALESCE(n.[Level], 0), p.[ID], COALESCE(p.[Level], 0), "
                       "COALESCE(n.[Parent ID], 0), COALESCE(n.[Full ID], 0) "
                       "FROM [Place Names] n LEFT JOIN [Places] p ON p.[ID] = n.[Place ID] WHERE n.[ID] = ?"),
        {nameId});
    if (rows.isEmpty())
        return 0;
    const QVariantList& row = rows.first();
    const int placeId = row.value(0).toInt();
    const int nameLevel = row.value(1).toInt();
    const int placeLevel = row.value(3).toInt();
    const QString header = FormatText(ResString(kStrCheckNameHeader), placeId, placeLevel, nameId, nameLevel);
    // Gives an empty text without repair or when the write fails, so each caller can append the
    // result without a test of its own.
    const auto fix = [&](const auto& write, int doneString) {
        if (!repair)
            return QString();
        return RunAllOrNothing(&db, write) ? QLatin1Char(' ') + ResString(doneString) : QString();
    };
    // The left join keeps a name whose place is gone and leaves p.[ID] null. This comes first
    // because the place level would then read as 0 and the level test would report a second, false
    // problem.
    if (row.value(2).isNull()) {
        const QString done = fix([&] { return DeleteRecordAndOwned(&db, QStringLiteral("Place Names"), nameId) > 0; }, kStrCheckRemoved);
        log += FormatText(ResString(kStrCheckNameWithoutPlace), nameId, placeId) + done + QLatin1Char('\n');
        return 1;
    }
    int problems = 0;
    if (nameLevel != placeLevel) {
        ++problems;
        const QString done = fix([&] {
            return db.Execute(QStringLiteral("UPDATE [Place Names] SET [Level] = ? WHERE [ID] = ?"), {placeLevel, nameId}) == 1;
        }, kStrCheckLevelRepaired);
        log += QStringLiteral("%1: %2%3\n").arg(header, ResString(kStrCheckWrongLevel), done);
    }
    const struct {
        const char* column;
        int message;
        int value;
    } links[] = {{"Parent ID", kStrCheckBadParent, row.value(4).toInt()}, {"Full ID", kStrCheckBadFullName, row.value(5).toInt()}};
    // Each bad link counts by itself: a name with a wrong level and two ids that name no row
    // returns 3.
    for (const auto& link : links) {
        // 0 and the null marker mean none; negative ids name nothing either.
        if (link.value <= 0
            || db.QueryValue(QStringLiteral("SELECT count(*) FROM [Place Names] WHERE [ID] = ?"), {link.value}).toInt() > 0)
            continue;
        ++problems;
        const QString done = fix([&] {
            // A column name cannot be a bound parameter; it comes from the fixed table above,
            // while the id is bound.
            return db.Execute(QStringLiteral("UPDATE [Place Names] SET [%1] = 0 WHERE [ID] = ?").arg(QLatin1String(link.column)),
                       {nameId})
                == 1;
        }, kStrCheckRepaired);
        log += QStringLiteral("%1: %2%3\n").arg(header, FormatText(ResString(link.message), link.value), done);
    }
    return problems;
}

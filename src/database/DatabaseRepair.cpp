#include "database/DatabaseRepair.h"

#include "database/DataMigration.h"
#include "database/DatabaseStructure.h"
#include "foundation/StringLoader.h"
#include "model/TamrixSet.h"
#include "platform/MessageBoxes.h"
#include "platform/WaitCursor.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QFileInfo>

namespace {

constexpr int kStrCannotOpen = 2396;
constexpr int kStrNotFamilyDatabase = 2397;
constexpr int kStrCompactFailed = 2399;
constexpr int kStrCompacted = 2400;
constexpr int kStrSpaceSaved = 2658;
constexpr int kStrChecked = 41777;
constexpr int kStrUpgraded = 41778;
constexpr int kStrCheckedClean = 41779;
constexpr int kStrNoProblems = 41780;
constexpr int kStrRepairFailed = 41781;
constexpr int kStrStructureDiffers = 41782;
constexpr int kStrAskRepair = 41783;
constexpr int kStrDamaged = 41970;
constexpr int kStrTextOrderDiffers = 41971;
constexpr int kStrTextOrderRebuilt = 41972;

// Message style of a finished maintenance: information; of a failed one: stop.
constexpr int kMessageDone = 0;

bool OpenForMaintenance(DbDatabase& db, const QString& path)
{
    try {
        // Nothing is written before the user's answer allows a change.
        db.Open(path, kDbOpenRequireFamilyId | kDbOpenDeferWrites);
        // No trigger another program left in the file runs on the repair's
        // or upgrade's writes: it could change or delete the rows they copy.
        db.SetTriggersEnabled(false);
        return true;
    } catch (const DbException& e) {
        QString message = FormatText(ResString(kStrCannotOpen), path);
        if (e.GetErrorCode() == kDbErrNotDatabase)
            message += QStringLiteral(": ") + ResString(kStrNotFamilyDatabase);
        else
            message = QStringLiteral("%1: %2 (%3)").arg(message, e.GetDescription()).arg(e.GetErrorCode());
        ErrorBox(QStringLiteral("%s"), message);
        return false;
    }
}

void ShowFailure(const QString& report)
{
    ShowMessage(kMessageStop, ResString(kStrRepairFailed), EscapeMessageText(report));
}

QString EngineErrorText(const DbException& e)
{
    return QStringLiteral("%1 (%2)").arg(e.GetDescription()).arg(e.GetErrorCode());
}

bool AllowWrites(DbDatabase& db, QString& report)
{
    try {
        db.CompleteOpen();
        return true;
    } catch (const DbException& e) {
        report = EngineErrorText(e);
        return false;
    }
}

// Structure repair, then the data steps, then the current stamp.
bool Upgrade(DbDatabase& db, int dataVersion, QString& report)
{
    if (!AllowWrites(db, report) || !CheckDatabaseStructure(db, report, true))
        return false;
    try {
        if (!MigrateDatabaseData(db, dataVersion, report))
            return false;
        WriteDataVersion(db, QString::fromLatin1(CTamrixSet::kCurrentDataVersion));
    } catch (const DbException& e) {
        report += (report.isEmpty() ? QString() : QStringLiteral("; ")) + EngineErrorText(e);
        return false;
    }
    return true;
}

// Whether the file is damaged: SQLite's own check of every page, row and
// index entry, and a reading of every text index. The description of the
// damage with what to do, or empty.
QString FindDamage(DbDatabase& db)
{
    bool damaged = false;
    bool findings = false;
    try {
        const QList<QVariantList> rows = db.Query(QStringLiteral("PRAGMA integrity_check"));
        findings = rows.size() != 1 || rows.first().value(0).toString() != QLatin1String("ok");
    } catch (const DbException&) {
        damaged = true;
    }
    if (!damaged) {
        // Text indexes in another order are findings of the engine's check
        // too (their entries are not where the program's order looks for
        // them): those the rebuild mends, and the check runs again after it.
        const DbTextOrder order = db.CheckTextIndexOrder(true);
        damaged = order == DbTextOrder::Damaged || (findings && order == DbTextOrder::InOrder);
    }
    return damaged ? DbException::FromSqlite(nullptr, SQLITE_CORRUPT, db.GetName()).GetDescription() : QString();
}

// Check; with differences, the user decides about the repair. False when
// the user declined (nothing shown), the file is damaged beyond what the
// tool mends or the repair failed (both shown).
bool CheckAndRepair(DbDatabase& db, QString& report)
{
    // Damage is said as such: the structure may look right while pages of
    // the file cannot be read, and a repair would write over them.
    if (const QString damage = FindDamage(db); !damage.isEmpty()) {
        ShowMessage(kMessageStop, ResString(kStrDamaged), EscapeMessageText(damage));
        return false;
    }
    // Text indexes another program rebuilt in another order: read whole here.
    const bool drifted = db.CheckTextIndexOrder(true) == DbTextOrder::OutOfOrder;
    const bool same = CheckDatabaseStructure(db, report, false);
    if (same && !drifted)
        return true;
    if (drifted)
        report = report.isEmpty() ? ResString(kStrTextOrderDiffers)
                                  : report + QStringLiteral("; ") + ResString(kStrTextOrderDiffers);
    if (!ConfirmBox(ResString(kStrStructureDiffers) + QStringLiteral(": %s\r\n%s"), report, ResString(kStrAskRepair)))
        return false;
    if (AllowWrites(db, report)) {
        try {
            // The open's own check may have found the drift and rebuilt them.
            if (drifted && db.CheckTextIndexOrder(true) != DbTextOrder::InOrder)
                db.RebuildTextIndexes();
        } catch (const DbException& e) {
            report = EngineErrorText(e);
            ShowFailure(report);
            return false;
        }
        if (drifted) {
            if (const QString damage = FindDamage(db); !damage.isEmpty()) {
                ShowMessage(kMessageStop, ResString(kStrDamaged), EscapeMessageText(damage));
                return false;
            }
        }
        if (CheckDatabaseStructure(db, report, true)) {
            if (drifted)
                report = report.isEmpty() ? ResString(kStrTextOrderRebuilt)
                                          : ResString(kStrTextOrderRebuilt) + QStringLiteral("; ") + report;
            return true;
        }
    }
    ShowFailure(report);
    return false;
}

} // namespace

bool RepairDatabase(const QString& path, int dataVersion)
{
    DbDatabase db;
    if (!OpenForMaintenance(db, path))
        return false;
    QString report;
    bool done = false;
    if (dataVersion > 0) {
        done = Upgrade(db, dataVersion, report);
        if (!done)
            ShowFailure(report);
    } else {
        done = CheckAndRepair(db, report);
    }
    const bool closed = db.Close();
    if (!closed && done) {
        ErrorBox(QStringLiteral("%s"), db.CloseError());
        return false;
    }
    if (!done)
        return false;
    if (!report.isEmpty())
        ShowMessage(kMessageDone, ResString(dataVersion > 0 ? kStrUpgraded : kStrChecked), EscapeMessageText(report));
    else
        ShowMessage(kMessageDone, ResString(kStrCheckedClean), ResString(kStrNoProblems));
    return true;
}

QString CompactionSavingText(qint64 oldSize, qint64 newSize)
{
    const qint64 saved = oldSize - newSize;
    const qint64 percent = oldSize > 0 ? saved * 100 / oldSize : 0;
    return QString::asprintf("%lldK (%lld%%)", static_cast<long long>(saved / 1024), static_cast<long long>(percent));
}

bool CompactDatabase(const QString& path, bool quiet)
{
    const qint64 oldSize = QFileInfo(path).size();
    // The copy is built under the file's name followed by the first number
    // that names no file yet, so nothing of the user's is overwritten.
    QString target;
    for (int n = 1;; ++n) {
        target = path + QString::number(n);
        if (!QFileInfo::exists(target))
            break;
    }
    try {
        CWaitCursor wait;
        DbDatabase db;
        db.Open(path, kDbOpenRequireFamilyId);
        db.Compact(target);
        if (!db.Close()) {
            ErrorBox(QStringLiteral("%s"), db.CloseError());
            return false;
        }
    } catch (const DbException& e) {
        if (e.GetErrorCode() == kDbErrGeneric)
            ErrorBox(QStringLiteral("%s\r\n%s"), ResString(kStrCompactFailed), e.GetDescription());
        else
            ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return false;
    }
    if (!quiet) {
        const QString saving = CompactionSavingText(oldSize, QFileInfo(path).size());
        ShowMessage(kMessageDone, ResString(kStrCompacted), FormatText(ResString(kStrSpaceSaved), saving));
    }
    return true;
}

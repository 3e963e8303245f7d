/*
 * Makes a chosen row write fail inside SQLite and checks that the operation under test then leaves
 * no trace. Temporary triggers call an SQL function before each row write; the function has the
 * injector count the write and raises an error at the armed number. The check repeats the
 * operation with the failure one write later each time, comparing dumps from before and after,
 * until a run ends without reaching its armed write.
 */
#include "support/WriteFaults.h"

#include "platform/db/DbDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

namespace {

constexpr const char* kFunction = "tamrix_test_write";

void CountWriteFunction(sqlite3_context* context, int, sqlite3_value**)
{
    auto* injector = static_cast<WriteFaultInjector*>(sqlite3_user_data(context));
    if (injector->CountWrite()) {
        sqlite3_result_error(context, "injected write failure", -1);
        return;
    }
    sqlite3_result_int(context, 0);
}

QString ValueText(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    // Blobs go out in hex, since toString would decode them as UTF-8 and could give different
    // bytes the same text.
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("x'") + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('\'');
    return value.toString();
}

} // namespace

WriteFaultInjector::WriteFaultInjector(DbDatabase& db)
    : m_db(db)
{
    // The function keeps this injector's address as its user data, so it must be unregistered
    // before the injector goes.
    sqlite3_create_function(m_db.Handle(), kFunction, 0, SQLITE_UTF8, this, &CountWriteFunction, nullptr, nullptr);
    // The tables are listed once, so they must exist before the injector is made.
    const QList<QVariantList> tables = m_db.Query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
    for (const QVariantList& row : tables) {
        const QString table = row.value(0).toString();
        for (const char* action : {"INSERT", "UPDATE", "DELETE"}) {
            // The running count keeps names apart: the first table takes 0 to 2, the next starts
            // at 3.
            const QString name = QStringLiteral("fault_%1_%2").arg(m_triggers.size()).arg(QLatin1String(action));
            m_db.Execute(QStringLiteral("CREATE TEMP TRIGGER [%1] BEFORE %2 ON main.[%3] BEGIN SELECT %4(); END")
                             .arg(name, QLatin1String(action), table, QLatin1String(kFunction)));
            m_triggers.append(name);
        }
    }
}

WriteFaultInjector::~WriteFaultInjector()
{
    // A closed connection has already taken its temporary triggers and function with it.
    if (!m_db.IsOpen())
        return;
    for (const QString& name : std::as_const(m_triggers))
        m_db.Execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.[%1]").arg(name));
    sqlite3_create_function(m_db.Handle(), kFunction, 0, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
}

void WriteFaultInjector::Arm(int failAt)
{
    m_failAt = failAt;
    m_writes = 0;
    m_fired = false;
}

bool WriteFaultInjector::CountWrite()
{
    ++m_writes;
    if (m_failAt > 0 && m_writes == m_failAt) {
        m_fired = true;
        return true;
    }
    return false;
}

QStringList SortedDump(DbDatabase& db)
{
    QStringList lines;
    const QList<QVariantList> tables = db.Query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
    for (const QVariantList& table : tables) {
        const QString name = table.value(0).toString();
        for (const QVariantList& row : db.Query(QStringLiteral("SELECT * FROM [%1]").arg(name))) {
            QString line = name;
            for (const QVariant& value : row)
                line += QLatin1Char('|') + ValueText(value);
            lines.append(line);
        }
    }
    // The SELECT has no ORDER BY, so sorting keeps row order from looking like a change.
    std::sort(lines.begin(), lines.end());
    return lines;
}

int ExpectAllOrNothingAtEveryWrite(DbDatabase& db, const std::function<bool()>& operation, const QString& what)
{
    WriteFaultInjector injector(db);
    // An operation of three writes fails at k = 1, 2 and 3, then goes through at k = 4 and gives
    // 3.
    for (int k = 1;; ++k) {
        const QStringList before = SortedDump(db);
        injector.Arm(k);
        const bool succeeded = operation();
        if (!injector.Fired()) {
            EXPECT_TRUE(succeeded) << what.toStdString() << ": the run without a failure reported failure";
            return injector.Writes();
        }
        const QStringList after = SortedDump(db);
        if (after != before || succeeded) {
            // An updated row is listed twice, as a + line and a - line, and so counts as 2.
            QStringList changed;
            for (const QString& line : after) {
                if (!before.contains(line))
                    changed.append(QStringLiteral("+ ") + line);
            }
            for (const QString& line : before) {
                if (!after.contains(line))
                    changed.append(QStringLiteral("- ") + line);
            }
            ADD_FAILURE() << what.toStdString() << ": with write " << k << " failing, the operation "
                          << (succeeded ? "reported success" : "reported failure") << " and changed "
                          << changed.size() << " rows:\n"
                          << changed.mid(0, 20).join(QLatin1Char('\n')).toStdString();
            return -1;
        }
    }
}

// Engine failures injected into the row writes of one connection, and the
// sorted dump that tells whether a failed change left the database as it
// was.
//
// Guarantees:
//   * While a WriteFaultInjector lives, every insert, update and delete of a
//     row of any table of the main schema is counted; the write whose number
//     is the one armed fails with an engine error (the statement is aborted
//     by a temporary trigger), every other write goes through. Only the
//     armed write fails, so an operation that swallows the error and goes on
//     commits the rest and is caught by the dump.
//   * The triggers are temporary: they live on this connection only, never
//     reach the file, and are dropped with the injector.
//   * SortedDump lists every row of every table of the main schema as text,
//     sorted, so two dumps are equal exactly when the stored data is.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DbDatabase;

class WriteFaultInjector
{
public:
    explicit WriteFaultInjector(DbDatabase& db);
    ~WriteFaultInjector();
    WriteFaultInjector(const WriteFaultInjector&) = delete;
    WriteFaultInjector& operator=(const WriteFaultInjector&) = delete;

    // Restarts the count; the write numbered failAt (from 1) will fail, none
    // for 0.
    void Arm(int failAt);
    // The writes counted since Arm, the failed one included.
    int Writes() const { return m_writes; }
    // Whether the armed write was reached.
    bool Fired() const { return m_fired; }

    // Called by the triggers.
    bool CountWrite();

private:
    DbDatabase& m_db;
    QStringList m_triggers;
    int m_failAt = 0;
    int m_writes = 0;
    bool m_fired = false;
};

// Every row of every table of the main schema, one line per row
// ("table|value|value..."), sorted.
QStringList SortedDump(DbDatabase& db);

// Runs operation with the k-th row write failing, for k = 1, 2, ... until a
// run reaches no failure. After each failed run the database must equal its
// dump from before and the operation must have reported failure (returned
// false); the last run must report success. Adds a test failure naming k
// otherwise, and stops at the first. Gives the number of writes of the run
// that went through.
int ExpectAllOrNothingAtEveryWrite(DbDatabase& db, const std::function<bool()>& operation,
    const QString& what = QString());

// The facts of a family database file for the information dialog: when it
// was last written, its size, its collating language and the rows of each
// table.
//
// Guarantees:
// - Inspecting a file never changes it: a file that no open document holds
//   is opened read-only, with no version test, no settings row added, no
//   migration and no maintenance offered; it is byte for byte as before.
// - A file an open document holds (under any path that names it) is counted
//   through that document's connection instead of a second open.
// - A file that is not a family database, or cannot be read, leaves the
//   counts empty and reports why (a message).
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class DbDatabase;

class CDatabaseInfo
{
public:
    // One count field of the dialog: its table and control.
    struct TableField
    {
        const char* table;
        int control;
    };
    static const QList<TableField>& Tables();

    // "%.3f Mb" of the size in bytes.
    static QString SizeText(qint64 bytes);
    // "-" for no rows (or a missing table), else the number.
    static QString CountText(qint64 count);
    // A file time as the C library's ctime shows it ("Wed Jan 02 02:03:55 1980").
    static QString TimeText(const QDateTime& time);

    // Reads the file facts and, unless the file cannot be read as a family
    // database (reported), the counts. False when the counts are unknown.
    bool Inspect(const QString& path);

    // Writes the structure report of the file to the program log (read as
    // Inspect reads it); false when the file cannot be read (reported) or the
    // log cannot be created.
    static bool WriteStructureReport(const QString& path);

    QString m_WriteTime;
    QString m_Size;
    QString m_Collation;
    // Rows per table; -1 for a table the file does not have.
    QHash<QString, qint64> m_Counts;
    bool m_bUsedOpenDocument = false;

private:
    // Runs read on the file's database: the connection of the open document
    // that holds it, else a read-only open closed afterwards. False, after a
    // message, when the file cannot be read as a family database.
    static bool ReadFamilyDatabase(const QString& path, const std::function<void(DbDatabase&)>& read);
    void Count(DbDatabase& db);
};

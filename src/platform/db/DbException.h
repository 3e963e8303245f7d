// The database engine's error, carrying the Jet error number that callers test.
//
// Guarantees:
//   * GetErrorCode() is one of the DbError numbers whenever the failure has a
//     Jet counterpart (duplicate key, no current record, ...); failures
//     without one carry kDbErrGeneric (3000) and SQLite's own message.
//   * GetDescription() is a readable English sentence for the user, never
//     empty; GetSqliteCode() keeps SQLite's extended result code (0 when the
//     error arose in this layer).
//   * Failures of the file itself (disk full, read or write errors, damage,
//     a read-only file) name the file and say what to do, never only
//     SQLite's bare words.
#pragma once

#include <QString>

#include <exception>

struct sqlite3;

enum DbError : int {
    kDbErrGeneric = 3000,
    kDbErrUpdateWithoutEdit = 3020,
    kDbErrNoCurrentRecord = 3021,
    kDbErrDuplicateKey = 3022,
    kDbErrFileNotFound = 3024,
    kDbErrFileInUse = 3045,
    kDbErrCannotOpen = 3051,
    kDbErrNullKey = 3058,
    kDbErrTextTooLong = 3163,
    kDbErrAlreadyExists = 3204,
    kDbErrItemNotFound = 3265,
    kDbErrNotDatabase = 3343,
    kDbErrNoSuchIndex = 3800,
    kDbErrWrongType = 3421,
    kDbErrNotUpdatable = 3027,
    kDbErrSyntax = 3075,
};

class DbException : public std::exception
{
public:
    // An error of this layer; the description is built from the number and
    // the detail (a file, field or index name).
    DbException(int errorCode, const QString& detail = QString());

    // A failed SQLite call on db (which may be null after a failed open);
    // detail names the object concerned (file, table) for the description.
    static DbException FromSqlite(sqlite3* db, int rc, const QString& detail = QString());
    // An error with a description of its own (a message for one situation).
    static DbException WithDescription(int errorCode, const QString& description, int sqliteCode = 0);
    // How every message shows a file: quoted, with the platform's separators.
    static QString QuotedPath(const QString& path);

    int GetErrorCode() const { return m_errorCode; }
    int GetSqliteCode() const { return m_sqliteCode; }
    QString GetDescription() const { return m_description; }
    // Whether the failure was a disk that had no more room.
    bool IsDiskFull() const;
    const char* what() const noexcept override { return m_what.constData(); }

    // The standard English text of a Jet error number.
    static QString DescriptionFor(int errorCode, const QString& detail);

private:
    DbException(int errorCode, int sqliteCode, const QString& description);

    int m_errorCode;
    int m_sqliteCode = 0;
    QString m_description;
    QByteArray m_what;
};

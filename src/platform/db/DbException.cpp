/*
 * Builds database exceptions that carry an engine error number, the SQLite code behind it, if
 * there is one, and a readable description. Errors raised by number take their text from one table
 * of messages. SQLite failures are first mapped to such a number; those about the disk or the
 * file's state get advice naming the file instead, and unmapped ones keep SQLite's own message.
 */
#include "platform/db/DbException.h"

#include <QDir>

#include <sqlite3.h>

// The SQLite code is 0 here, so IsDiskFull is false for an exception made this way.
DbException::DbException(int errorCode, const QString& detail)
    : DbException(errorCode, 0, DescriptionFor(errorCode, detail))
{
}

// The other ways of building an exception end here. m_what holds the number and the description as
// UTF-8 bytes, in the form "number: description".
DbException::DbException(int errorCode, int sqliteCode, const QString& description)
    : m_errorCode(errorCode)
    , m_sqliteCode(sqliteCode)
    , m_description(description)
    , m_what(QByteArray::number(errorCode) + ": " + description.toUtf8())
{
}

// Uses the caller's text as it stands, bypassing DescriptionFor. Note that the SQLite code comes
// last here but second in the constructor.
DbException DbException::WithDescription(int errorCode, const QString& description, int sqliteCode)
{
    return DbException(errorCode, sqliteCode, description);
}

bool DbException::IsDiskFull() const
{
    // The low byte of an extended SQLite code is its primary code, so the mask lets extended forms
    // match as well.
    return (m_sqliteCode & 0xFF) == SQLITE_FULL;
}

QString DbException::QuotedPath(const QString& path)
{
    return QLatin1Char('\'') + QDir::toNativeSeparators(path) + QLatin1Char('\'');
}

// The detail fills the place marker in messages that have one, such as a path or an item name; the
// other messages ignore it.
QString DbException::DescriptionFor(int errorCode, const QString& detail)
{
    switch (errorCode) {
    case kDbErrUpdateWithoutEdit:
        return QStringLiteral("Update or CancelUpdate without AddNew or Edit.");
    case kDbErrNoCurrentRecord:
        return QStringLiteral("No current record.");
    case kDbErrDuplicateKey:
        return QStringLiteral("The changes you requested to the table were not successful because they would "
                              "create duplicate values in the index, primary key, or relationship.");
    case kDbErrFileNotFound:
        return QStringLiteral("Could not find file '%1'.").arg(detail);
    case kDbErrFileInUse:
        return QStringLiteral("Could not use '%1'; file already in use.").arg(detail);
    case kDbErrCannotOpen:
        return QStringLiteral("The database engine cannot open the file '%1'. It is already opened exclusively "
                              "by another user, or you need permission to view its data.")
            .arg(detail);
    case kDbErrNullKey:
        return QStringLiteral("Index or primary key cannot contain a Null value.");
    case kDbErrTextTooLong:
        return QStringLiteral("The field is too small to accept the amount of data you attempted to add. "
                              "Try inserting or pasting less data.");
    case kDbErrAlreadyExists:
        return QStringLiteral("Database '%1' already exists.").arg(detail);
    case kDbErrItemNotFound:
        return detail.isEmpty() ? QStringLiteral("Item not found in this collection.")
                                : QStringLiteral("Item '%1' not found in this collection.").arg(detail);
    case kDbErrNotDatabase:
        return QStringLiteral("Unrecognized database format '%1'.").arg(detail);
    case kDbErrNoSuchIndex:
        return QStringLiteral("'%1' is not an index in this table.").arg(detail);
    case kDbErrWrongType:
        return QStringLiteral("Data type conversion error.");
    case kDbErrNotUpdatable:
        return QStringLiteral("Cannot update. Database or object is read-only.");
    case kDbErrSyntax:
        return detail.isEmpty() ? QStringLiteral("Syntax error in query expression.")
                                : QStringLiteral("Syntax error in query expression: %1").arg(detail);
    default:
        // For a number without a message of its own, the detail is taken as the whole description.
        return detail.isEmpty() ? QStringLiteral("Database error.") : detail;
    }
}

namespace {

// The file a failure concerns: the detail when it names one, else the
// connection's main file.
QString FileOf(sqlite3* db, const QString& detail)
{
    if (!detail.isEmpty())
        return detail;
    // SQLite gives no name, or an empty one, for an in-memory or temporary database, hence both
    // checks below.
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name && *name ? QString::fromUtf8(name) : QStringLiteral("the database");
}

} // namespace

// Call this straight after the failing SQLite call: the message and extended code are read from
// the connection, and a later call on it may replace them. With a null db, both come from rc
// alone.
DbException DbException::FromSqlite(sqlite3* db, int rc, const QString& detail)
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    // The connection's extended code is used only if it belongs to the same primary error as rc.
    // With rc 19 and extended 2067 (a unique constraint), 2067 & 0xFF is 19, so 2067 is kept; with
    // rc 5 it would be dropped and 5 used.
    const int code = (extended & 0xFF) == (rc & 0xFF) ? extended : rc;
    int jet = kDbErrGeneric;
    QString description;
    switch (code & 0xFF) {
    case SQLITE_CONSTRAINT:
        // Other constraint failures, such as a CHECK or a foreign key, stay generic and so keep
        // SQLite's message.
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
            jet = kDbErrDuplicateKey;
        else if (code == SQLITE_CONSTRAINT_NOTNULL)
            jet = kDbErrNullKey;
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        jet = kDbErrFileInUse;
        break;
    case SQLITE_READONLY:
        jet = kDbErrNotUpdatable;
        if (code != SQLITE_READONLY) // the file or its journal, not a read-only connection
            return DbException(jet, code,
                QStringLiteral("%1 cannot be written (it, its folder or its disk is read-only). "
                               "Copy it to a writable disk or change its permissions, then open it again.")
                    .arg(QuotedPath(FileOf(db, detail))));
        break;
    case SQLITE_FULL:
        // The number stays generic, so IsDiskFull, which looks at the SQLite code passed on here,
        // is how a caller can tell this case apart.
        return DbException(jet, code,
            QStringLiteral("The disk holding %1 is full, so the last change was not saved. "
                           "Free some space on that disk, then try again.")
                .arg(QuotedPath(FileOf(db, detail))));
    case SQLITE_IOERR:
        return DbException(jet, code,
            QStringLiteral("%1 could not be read or written (input/output error %2). Check that its disk is "
                           "still attached and has free space, then open the database again.")
                .arg(QuotedPath(FileOf(db, detail)))
                .arg(code));
    case SQLITE_CORRUPT:
        return DbException(jet, code,
            QStringLiteral("%1 is damaged (%2). Restore it from a backup, or open a copy of it with a "
                           "database repair tool.")
                .arg(QuotedPath(FileOf(db, detail)), message));
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        jet = kDbErrCannotOpen;
        break;
    case SQLITE_NOTADB:
        jet = kDbErrNotDatabase;
        break;
    case SQLITE_TOOBIG:
        jet = kDbErrTextTooLong;
        break;
    case SQLITE_ERROR:
        // SQLITE_ERROR covers many unrelated failures, so only the start of the message tells a
        // missing table, column, view or index from the rest. These prefixes must match SQLite's
        // wording exactly.
        if (message.startsWith(QLatin1String("no such table")) || message.startsWith(QLatin1String("no such column"))
            || message.startsWith(QLatin1String("no such view")))
            jet = kDbErrItemNotFound;
        else if (message.startsWith(QLatin1String("no such index")))
            jet = kDbErrNoSuchIndex;
        break;
    default:
        break;
    }
    // A missing item is described by the general sentence followed by SQLite's message, which
    // names the object: "Item not found in this collection. no such table: Orders". The caller's
    // detail is not used in this branch, while the mapped errors below use it and drop SQLite's
    // message.
    if (jet == kDbErrGeneric || jet == kDbErrItemNotFound)
        description = jet == kDbErrItemNotFound ? DescriptionFor(jet, QString()) + QLatin1Char(' ') + message
                                                : message;
    else
        description = DescriptionFor(jet, detail);
    return DbException(jet, code, description);
}

// One SQLite value read into the Qt value this layer gives for it, in one
// place for the statement's columns, a recordset's cells and the rows the
// models copy, so that they cannot drift apart:
//   * a text is the engine's UTF-8 of the value, whatever its storage class
//     (a number as its digits, a blob as its bytes); NULL is a null QString,
//     a stored empty text an empty one that is not null;
//   * a blob is the value's bytes (a text as its UTF-8); NULL and a value
//     of no bytes are a null QByteArray;
//   * a variant takes the storage class: INTEGER as qlonglong, REAL as
//     double, TEXT as QString, BLOB as QByteArray, NULL as an invalid one.
// The value must be read before the statement steps on or is reset, by the
// one thread that uses the connection.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

inline QString DbValueText(sqlite3_value* value)
{
    // The text first, then its length: asking for the text may convert the
    // value, which changes its length in bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

inline QByteArray DbValueBlob(sqlite3_value* value)
{
    const void* data = sqlite3_value_blob(value);
    const int size = sqlite3_value_bytes(value);
    return data ? QByteArray(static_cast<const char*>(data), size) : QByteArray();
}

inline QVariant DbValueVariant(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return QVariant(DbValueText(value));
    case SQLITE_BLOB:
        return QVariant(DbValueBlob(value));
    default:
        return QVariant();
    }
}

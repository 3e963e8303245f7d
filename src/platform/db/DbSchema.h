// Table, field and index definitions as the structure check sees them.
//
// Guarantees:
//   * Field types round-trip through the declared column types of the family
//     database: DbFieldSql(f) written into CREATE TABLE reads back through
//     DbDatabase::GetFields as the same type, size, default and auto-increment.
//   * Index names are Jet's, per table: the SQLite index [T.N] reads back as
//     N on table T; a table whose INTEGER PRIMARY KEY stands for its primary
//     index lists that as "PrimaryKey" (fields: the key column, sqliteName
//     empty).
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// DAO's type numbers, so stored or logged numbers keep their meaning.
enum class DbFieldType {
    Unknown = 0,
    Boolean = 1,
    Byte = 2,
    Long = 4,
    Double = 7,
    DateTime = 8,
    Text = 10,
    LongBinary = 11,
    Memo = 12,
};

struct DbFieldInfo
{
    QString name;
    DbFieldType type = DbFieldType::Unknown;
    int size = 0;            // characters for Text; bytes for fixed types; 0 for Memo and Long Binary
    QString defaultValue;    // SQL literal ("0", "'I'"), empty for none
    bool autoIncrement = false; // AutoNumber
    bool rowidKey = false;      // the table's INTEGER PRIMARY KEY (AutoNumber or program-assigned)
    int ordinal = 0;

    bool operator==(const DbFieldInfo&) const = default;
};

struct DbIndexInfo
{
    QString name;       // Jet's name, e.g. "Search LastFirst"
    QString sqliteName; // e.g. "Individual Names.Search LastFirst"; empty for the rowid key
    QStringList fields;
    bool primary = false;
    bool unique = false;
    bool ignoreNulls = false;

    bool operator==(const DbIndexInfo&) const = default;
};

// "[name]" (or a double-quoted name when it holds a closing bracket).
QString DbQuoteName(const QString& name);

// A text as a value to bind: an empty one as NULL, as the record sets
// store it.
inline QVariant DbTextOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The column definition for CREATE TABLE / ALTER TABLE ADD COLUMN.
QString DbFieldSql(const DbFieldInfo& field);

// The SQLite index name of Jet's index on a table: "T.N".
QString DbIndexSqliteName(const QString& table, const QString& index);

// The field type (and Text size) of a declared column type.
DbFieldType DbFieldTypeFromDecl(const QString& declaredType, int* size = nullptr);

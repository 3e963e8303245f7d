/*
 * Translates field definitions into SQLite column definitions and back. The declared type word is
 * what carries the field type: DbFieldSql writes it and DbFieldTypeFromDecl matches the same
 * words, so a new or renamed type must change in both. Neither direction touches a database; they
 * work on names and texts alone.
 */
#include "platform/db/DbSchema.h"

#include "platform/db/Collation.h"

#include <QRegularExpression>

// SQLite has no escape for a closing bracket inside brackets, so such a name takes double quotes
// with its inner quotes doubled: a]"b becomes "a]""b".
QString DbQuoteName(const QString& name)
{
    if (!name.contains(QLatin1Char(']')))
        return QLatin1Char('[') + name + QLatin1Char(']');
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// SQLite keeps index names unique per database, not per table, so the table name in front lets two
// tables each have a PrimaryKey. The result is unquoted.
QString DbIndexSqliteName(const QString& table, const QString& index)
{
    return table + QLatin1Char('.') + index;
}

QString DbFieldSql(const DbFieldInfo& field)
{
    const QString collate = QStringLiteral(" COLLATE ") + QLatin1String(kTextCollation);
    QString sql = DbQuoteName(field.name) + QLatin1Char(' ');
    switch (field.type) {
    case DbFieldType::Long:
        // Only the exact type INTEGER makes a primary key an alias of the rowid; LONG would not.
        // Both forms return here, before any DEFAULT is added.
        if (field.autoIncrement)
            return sql + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        if (field.rowidKey)
            return sql + QStringLiteral("INTEGER PRIMARY KEY");
        sql += QStringLiteral("LONG");
        break;
    case DbFieldType::Byte:
        sql += QStringLiteral("BYTE");
        break;
    case DbFieldType::Boolean:
        sql += QStringLiteral("YESNO");
        break;
    case DbFieldType::Double:
        sql += QStringLiteral("DOUBLE");
        break;
    case DbFieldType::DateTime:
        sql += QStringLiteral("DATETIME");
        break;
    case DbFieldType::Text:
        sql += QStringLiteral("TEXT(%1)").arg(field.size > 0 ? field.size : 255) + collate;
        break;
    case DbFieldType::Memo:
        sql += QStringLiteral("LONGTEXT") + collate;
        break;
    case DbFieldType::LongBinary:
        sql += QStringLiteral("LONGBLOB");
        break;
    case DbFieldType::Unknown:
        sql += QStringLiteral("BLOB");
        break;
    }
    // The default goes in verbatim as SQL, so a text default must bring its own quotes, as in 'I'.
    if (!field.defaultValue.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + field.defaultValue;
    else if (field.type == DbFieldType::Boolean)
        sql += QStringLiteral(" DEFAULT 0"); // Yes/No is never null
    return sql;
}

DbFieldType DbFieldTypeFromDecl(const QString& declaredType, int* size)
{
    const QString decl = declaredType.trimmed().toUpper();
    int fixed = 0;
    DbFieldType type = DbFieldType::Unknown;
    if (decl == QLatin1String("INTEGER") || decl == QLatin1String("LONG")) {
        type = DbFieldType::Long;
        fixed = 4;
    } else if (decl == QLatin1String("BYTE")) {
        type = DbFieldType::Byte;
        fixed = 1;
    } else if (decl == QLatin1String("YESNO")) {
        type = DbFieldType::Boolean;
        fixed = 1;
    } else if (decl == QLatin1String("DOUBLE")) {
        type = DbFieldType::Double;
        fixed = 8;
    } else if (decl == QLatin1String("DATETIME")) {
        type = DbFieldType::DateTime;
        fixed = 8;
    } else if (decl == QLatin1String("LONGTEXT")) {
        type = DbFieldType::Memo;
    } else if (decl == QLatin1String("LONGBLOB")) {
        type = DbFieldType::LongBinary;
    } else if (decl.startsWith(QLatin1String("TEXT"))) {
        type = DbFieldType::Text;
        // TEXT(50) gives 50; a plain TEXT gives 255, the size DbFieldSql writes for a field
        // without one.
        static const QRegularExpression sizeRe(QStringLiteral("^TEXT\\s*\\(\\s*(\\d+)\\s*\\)$"));
        const auto m = sizeRe.match(decl);
        fixed = m.hasMatch() ? m.captured(1).toInt() : 255;
    }
    if (size)
        *size = fixed;
    return type;
}

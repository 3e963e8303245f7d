#include "database/DatabaseStructure.h"

#include "foundation/CountStrings.h"
#include "foundation/StringLoader.h"
#include "model/FamilySchema.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/WaitCursor.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QList>
#include <QStringList>

namespace {

// Message ids of the steps that can end a run; each message is the string,
// then ": %s (%d)" with the engine's description and error number.
enum StructureMessage {
    kStrLookUpTable = 2499,
    kStrCreateTable = 2500,
    kStrAddField = 2501,
    kStrRenameTable = 2504,
    kStrCreateRebuilt = 2505,
    kStrCopyRows = 2508,
    kStrDeleteTemporary = 2509,
    kStrDeleteIndex = 2510,
    kStrCreateIndex = 2511,
    kStrReplaceIndex = 2513,
    kStrLookUpQuery = 2514,
    kStrCreateQuery = 2515,
    kStrReplaceQuery = 2516,
};

constexpr int kStrTemplateFailed = 2532;
constexpr int kStrTemplateDetails = 1828;
constexpr int kStrMissingCheck = 1903;
constexpr int kStrMissingRepaired = 41796;
constexpr int kStrChangedRepaired = 1934;
constexpr int kStrChanged = 2531;
constexpr int kStrTables = 47642;
constexpr int kStrFields = 47643;
constexpr int kStrIndexes = 47644;
constexpr int kStrQueries = 47645;
constexpr int kStrAskNullKeys = 2517;
constexpr int kStrIndexLeftOut = 2530;

// How many record numbers the null-key question lists.
constexpr int kListedNullRows = 10;

// The two texts of the ContactCounts query that differ only in the order of
// its join conditions.
const char* const kContactCountsVariants[] = {
    "SELECT [Individuals].[ID], Count([Contact Links].[Contact Ref]) AS [CountOfContacts] "
    "FROM [Individuals] LEFT JOIN [Contact Links] "
    "ON [Individuals].[ID] = [Contact Links].[Ref] AND [Individuals].[Ref Type] = [Contact Links].[Ref Type] "
    "GROUP BY [Individuals].[ID]",
    "SELECT [Individuals].[ID], Count([Contact Links].[Contact Ref]) AS [CountOfContacts] "
    "FROM [Individuals] LEFT JOIN [Contact Links] "
    "ON [Individuals].[Ref Type] = [Contact Links].[Ref Type] AND [Individuals].[ID] = [Contact Links].[Ref] "
    "GROUP BY [Individuals].[ID]",
};

QString NormalizedQueryText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

bool SameName(const QString& left, const QString& right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

// A step failed: the run ends with this message as its report.
struct StructureFailure
{
    QString message;
};

struct StructureCounts
{
    int missingTables = 0;
    int missingFields = 0;
    int missingIndexes = 0;
    int missingQueries = 0;
    int changedFields = 0;
    int changedIndexes = 0;
    int changedQueries = 0;
};

bool FieldDiffers(const DbFieldInfo& have, const DbFieldInfo& want)
{
    return have.type != want.type || have.size != want.size || have.defaultValue != want.defaultValue
        || have.autoIncrement != want.autoIncrement || have.rowidKey != want.rowidKey;
}

bool IndexDiffers(const DbIndexInfo& have, const DbIndexInfo& want)
{
    // An index the table's row key serves is that key, whatever it is called.
    if (want.sqliteName.isEmpty())
        return !have.sqliteName.isEmpty() || have.fields != want.fields;
    return have.fields != want.fields || have.primary != want.primary
        || (have.unique || have.primary) != (want.unique || want.primary) || have.ignoreNulls != want.ignoreNulls;
}

const DbFieldInfo* FindField(const QList<DbFieldInfo>& fields, const QString& name)
{
    for (const DbFieldInfo& f : fields)
        if (SameName(f.name, name))
            return &f;
    return nullptr;
}

const DbIndexInfo* FindIndex(const QList<DbIndexInfo>& indexes, const QString& name)
{
    for (const DbIndexInfo& i : indexes)
        if (i.name == name)
            return &i;
    return nullptr;
}

// The value a key field is given in rows that hold none: the field's own
// default, else a zero or an empty text.
QString KeyFillLiteral(const DbFieldInfo& field)
{
    if (!field.defaultValue.isEmpty())
        return field.defaultValue;
    switch (field.type) {
    case DbFieldType::Text:
    case DbFieldType::Memo:
        return QStringLiteral("''");
    default:
        return QStringLiteral("0");
    }
}

class StructureCheck
{
public:
    StructureCheck(DbDatabase& db, const CFamilySchema& schema, bool repair)
        : m_db(db), m_schema(schema), m_repair(repair)
    {
    }

    // Throws StructureFailure when a step fails.
    void Run()
    {
        for (const FamilySchemaTable& table : m_schema.Tables())
            CheckTable(table);
        for (const FamilySchemaQuery& query : m_schema.Queries())
            CheckQuery(query);
    }

    QString Report() const
    {
        QStringList missing;
        AddCount(missing, m_counts.missingTables, kStrTables);
        AddCount(missing, m_counts.missingFields, kStrFields);
        AddCount(missing, m_counts.missingIndexes, kStrIndexes);
        AddCount(missing, m_counts.missingQueries, kStrQueries);
        QStringList changed;
        AddCount(changed, m_counts.changedFields, kStrFields);
        AddCount(changed, m_counts.changedIndexes, kStrIndexes);
        AddCount(changed, m_counts.changedQueries, kStrQueries);

        QString report;
        if (!missing.isEmpty())
            report = ResString(m_repair ? kStrMissingRepaired : kStrMissingCheck) + QLatin1Char(' ')
                + missing.join(QStringLiteral(", "));
        if (!changed.isEmpty()) {
            const QString list = changed.join(QStringLiteral(", "));
            const QString text = m_repair ? ResString(kStrChangedRepaired) + QLatin1Char(' ') + list
                                          : list + QLatin1Char(' ') + ResString(kStrChanged, kResUpper);
            if (!report.isEmpty())
                report += QStringLiteral("; ");
            report += text;
        }
        for (const QString& left : m_indexesLeftOut)
            report += (report.isEmpty() ? QString() : QStringLiteral("; ")) + left;
        return report;
    }

private:
    static void AddCount(QStringList& list, int count, int stringId)
    {
        if (count > 0)
            list << QStringLiteral("%1 %2").arg(count).arg(ResCountString(stringId, {count}));
    }

    // Runs one engine step; its failure ends the run with the step's message.
    template <typename Step>
    void Do(int stringId, const QStringList& names, Step step)
    {
        try {
            step();
        } catch (const DbException& e) {
            throw StructureFailure{Failure(stringId, names, e)};
        }
    }

    static QString Failure(int stringId, const QStringList& names, const DbException& e)
    {
        QList<FormatArg> args;
        for (const QString& name : names)
            args << FormatArg(name);
        args << FormatArg(e.GetDescription()) << FormatArg(e.GetErrorCode()) << FormatArg();
        return FormatTextArgs(ResString(stringId) + QStringLiteral(": %s (%d)"), args.constData(), int(args.size()) - 1);
    }

    void CheckTable(const FamilySchemaTable& table)
    {
        bool exists = false;
        Do(kStrLookUpTable, {table.name}, [&] { exists = m_db.HasTable(table.name); });
        if (!exists) {
            ++m_counts.missingTables;
            if (!m_repair)
                return;
            Do(kStrCreateTable, {table.name}, [&] { m_db.Execute(CFamilySchema::CreateTableSql(table)); });
            // A new table has every field and index of the definition to add.
            m_counts.missingFields += int(table.fields.size());
            CheckIndexes(table, {});
            return;
        }

        QList<DbFieldInfo> have;
        Do(kStrLookUpTable, {table.name}, [&] { have = m_db.GetFields(table.name); });
        bool rebuild = false;
        for (const DbFieldInfo& want : table.fields) {
            const DbFieldInfo* found = FindField(have, want.name);
            if (!found) {
                ++m_counts.missingFields;
                if (!m_repair || rebuild)
                    continue;
                // The row key cannot be added to a table that exists.
                if (want.rowidKey)
                    rebuild = true;
                else
                    Do(kStrAddField, {want.name, table.name}, [&] { m_db.CreateField(table.name, want); });
            } else if (FieldDiffers(*found, want)) {
                ++m_counts.changedFields;
                rebuild = rebuild || m_repair;
            }
        }
        if (rebuild) {
            Rebuild(table, have);
            CheckIndexes(table, {});
            return;
        }
        QList<DbIndexInfo> indexes;
        Do(kStrLookUpTable, {table.name}, [&] { indexes = m_db.GetIndexes(table.name); });
        if (m_repair)
            DropPrimaryIndexesNotDefined(table, indexes);
        CheckIndexes(table, indexes);
    }

    // A table whose fields differ is made anew from the definition; its rows
    // are copied over by column name.
    void Rebuild(const FamilySchemaTable& table, const QList<DbFieldInfo>& have)
    {
        QList<DbIndexInfo> indexes;
        Do(kStrLookUpTable, {table.name}, [&] { indexes = m_db.GetIndexes(table.name); });
        for (const DbIndexInfo& index : indexes) {
            if (index.sqliteName.isEmpty() || index.sqliteName.startsWith(QLatin1String("sqlite_")))
                continue;
            Do(kStrDeleteIndex, {index.name, table.name},
                [&] { m_db.Execute(QStringLiteral("DROP INDEX %1").arg(DbQuoteName(index.sqliteName))); });
        }
        // A table of the user's that happens to carry the temporary name is
        // left alone: the next free name is taken.
        QString temporary = table.name + QLatin1Char('1');
        while (m_db.HasTable(temporary))
            temporary += QLatin1Char('1');
        Do(kStrRenameTable, {table.name, temporary}, [&] {
            m_db.Execute(
                QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(DbQuoteName(table.name), DbQuoteName(temporary)));
        });
        Do(kStrCreateRebuilt, {table.name}, [&] { m_db.Execute(CFamilySchema::CreateTableSql(table)); });
        QStringList columns;
        for (const DbFieldInfo& want : table.fields) {
            if (const DbFieldInfo* old = FindField(have, want.name))
                columns << DbQuoteName(old->name);
        }
        if (!columns.isEmpty()) {
            const QString list = columns.join(QStringLiteral(", "));
            Do(kStrCopyRows, {table.name}, [&] {
                m_db.Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                                 .arg(DbQuoteName(table.name), list, DbQuoteName(temporary)));
            });
        }
        Do(kStrDeleteTemporary, {temporary},
            [&] { m_db.Execute(QStringLiteral("DROP TABLE %1").arg(DbQuoteName(temporary))); });
    }

    void DropPrimaryIndexesNotDefined(const FamilySchemaTable& table, QList<DbIndexInfo>& indexes)
    {
        for (qsizetype i = indexes.size() - 1; i >= 0; --i) {
            const DbIndexInfo index = indexes.at(i);
            if (!index.primary || table.FindIndex(index.name))
                continue;
            Do(kStrDeleteIndex, {index.name, table.name}, [&] { m_db.DeleteIndex(table.name, index.name); });
            indexes.removeAt(i);
        }
    }

    // The definition's indexes, the primary one last; have lists the
    // table's indexes (empty for a table made here).
    void CheckIndexes(const FamilySchemaTable& table, const QList<DbIndexInfo>& have)
    {
        QList<const FamilySchemaIndex*> order;
        const FamilySchemaIndex* primary = nullptr;
        for (const FamilySchemaIndex& index : table.indexes) {
            if (index.info.primary && !primary)
                primary = &index;
            else
                order << &index;
        }
        if (primary)
            order << primary;
        for (const FamilySchemaIndex* want : order) {
            const DbIndexInfo* found = FindIndex(have, want->info.name);
            if (!found) {
                ++m_counts.missingIndexes;
                if (m_repair)
                    CreateIndex(table, *want);
            } else if (IndexDiffers(*found, want->info)) {
                ++m_counts.changedIndexes;
                if (m_repair)
                    ReplaceIndex(table, *want);
            }
        }
    }

    void CreateIndex(const FamilySchemaTable& table, const FamilySchemaIndex& index)
    {
        const QString sql = CFamilySchema::CreateIndexSql(table.name, index);
        if (sql.isEmpty())
            return; // the table's row key, made with the table
        if ((index.info.primary || index.required) && !FillNullKeys(table, index))
            return;
        Do(kStrCreateIndex, {index.info.name, table.name}, [&] { m_db.Execute(sql); });
    }

    void ReplaceIndex(const FamilySchemaTable& table, const FamilySchemaIndex& index)
    {
        const QString sql = CFamilySchema::CreateIndexSql(table.name, index);
        Do(kStrReplaceIndex, {index.info.name, table.name}, [&] {
            m_db.DeleteIndex(table.name, index.info.name);
            if (!sql.isEmpty())
                m_db.Execute(sql);
        });
    }

    // Rows without a value in a field of a key that may hold none: the user
    // decides whether they get the fields' defaults (true) or the table
    // stays without the index (false). No row is ever deleted for it.
    bool FillNullKeys(const FamilySchemaTable& table, const FamilySchemaIndex& index)
    {
        QStringList conditions;
        for (const QString& field : index.info.fields)
            conditions << DbQuoteName(field) + QStringLiteral(" IS NULL");
        const QString where = conditions.join(QStringLiteral(" OR "));
        QList<QVariantList> rows;
        Do(kStrCreateIndex, {index.info.name, table.name}, [&] {
            rows = m_db.Query(QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY rowid")
                                  .arg(DbQuoteName(table.name), where));
        });
        if (rows.isEmpty())
            return true;
        QStringList listed;
        for (const QVariantList& row : rows.mid(0, kListedNullRows))
            listed << row.first().toString();
        if (rows.size() > kListedNullRows)
            listed << QStringLiteral("...");
        if (!YesNoBox(ResCountString(kStrAskNullKeys, {rows.size()}), index.info.name, table.name, int(rows.size()),
                listed.join(QStringLiteral(", ")))) {
            m_indexesLeftOut << FormatText(ResString(kStrIndexLeftOut), index.info.name, table.name);
            return false;
        }
        for (const QString& field : index.info.fields) {
            const DbFieldInfo* definition = table.FindField(field);
            if (!definition)
                continue;
            Do(kStrCreateIndex, {index.info.name, table.name}, [&] {
                m_db.Execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL")
                                 .arg(DbQuoteName(table.name), DbQuoteName(field), KeyFillLiteral(*definition)));
            });
        }
        return true;
    }

    void CheckQuery(const FamilySchemaQuery& query)
    {
        QString sql;
        bool exists = true;
        try {
            sql = m_db.GetQuerySql(query.name);
        } catch (const DbException& e) {
            if (e.GetErrorCode() != kDbErrItemNotFound)
                throw StructureFailure{Failure(kStrLookUpQuery, {query.name}, e)};
            exists = false;
        }
        if (!exists) {
            ++m_counts.missingQueries;
            if (m_repair)
                Do(kStrCreateQuery, {query.name}, [&] { m_db.CreateQuery(query.name, query.sql); });
            return;
        }
        if (sql == query.sql || IsToleratedQueryVariant(sql, query.sql))
            return;
        ++m_counts.changedQueries;
        if (m_repair)
            Do(kStrReplaceQuery, {query.name}, [&] { m_db.SetQuerySql(query.name, query.sql); });
    }

    DbDatabase& m_db;
    const CFamilySchema& m_schema;
    const bool m_repair;
    StructureCounts m_counts;
    QStringList m_indexesLeftOut;
};

// Renames leave the views that name a table as they are: a table rebuilt
// under a temporary name must not take the views along.
class LegacyRenames
{
public:
    explicit LegacyRenames(DbDatabase& db) : m_db(db)
    {
        m_db.Execute(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    }
    ~LegacyRenames()
    {
        try {
            m_db.Execute(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        } catch (const DbException&) {
            // A destructor must not throw; the setting ends with the connection anyway.
        }
    }
    LegacyRenames(const LegacyRenames&) = delete;
    LegacyRenames& operator=(const LegacyRenames&) = delete;

private:
    DbDatabase& m_db;
};

} // namespace

namespace {

// Whether the index name (as SQLite knows it) of the table is one of the
// program's: an index of the definition, an index on an expression, or one of
// the name words'. The structure check and the open judge their definitions.
bool IsProgramIndex(const CFamilySchema& schema, const QString& table, const QString& name)
{
    if (const FamilySchemaTable* defined = schema.FindTable(table)) {
        for (const FamilySchemaIndex& index : defined->indexes) {
            if (DbIndexSqliteName(table, index.info.name).compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    for (const FamilySchemaExpressionIndex& index : CFamilySchema::ExpressionIndexes()) {
        if (DbIndexSqliteName(QString::fromLatin1(index.table), QString::fromLatin1(index.name))
                .compare(name, Qt::CaseInsensitive)
            == 0)
            return true;
    }
    return table.compare(QLatin1String(kNameWordsTable), Qt::CaseInsensitive) == 0
        && name.startsWith(QLatin1String(kNameWordsTable) + QLatin1Char('.'), Qt::CaseInsensitive);
}

} // namespace

QList<ForeignSchemaObject> FindForeignSchemaObjects(DbDatabase& db)
{
    const CFamilySchema& schema = CFamilySchema::Builtin();
    QList<ForeignSchemaObject> found;
    // The built-in definition's triggers are the name words' own; its views
    // are its queries, with their own bodies. An index SQLite made for a
    // constraint of a table has no text and is the table's.
    for (const QVariantList& row : db.Query(QStringLiteral(
             "SELECT m.type, m.name, m.tbl_name, m.sql, "
             "(SELECT count(*) FROM pragma_index_xinfo(m.name) AS x WHERE x.key = 1 AND x.cid = -2), "
             "(SELECT count(*) FROM pragma_index_list(m.tbl_name) AS l WHERE l.name = m.name AND l.[unique] = 1) "
             "FROM sqlite_master AS m WHERE m.type IN ('trigger', 'view') OR (m.type = 'index' AND m.sql IS NOT NULL) "
             "ORDER BY m.rowid"))) {
        const QString type = row[0].toString();
        const QString name = row[1].toString();
        const QString table = row[2].toString();
        if (type == QLatin1String("trigger")) {
            if (!CFamilySchema::IsNameWordsTrigger(name, row[3].toString()))
                found.append({ForeignSchemaObject::Trigger, name, table, QString()});
        } else if (type == QLatin1String("view")) {
            const FamilySchemaQuery* query = schema.FindQuery(name);
            if (!query) {
                found.append({ForeignSchemaObject::View, name, QString(), QString()});
                continue;
            }
            const QString sql = db.GetQuerySql(name);
            if (NormalizedQueryText(sql).compare(NormalizedQueryText(query->sql), Qt::CaseInsensitive) != 0
                && !IsToleratedQueryVariant(sql, query->sql))
                found.append({ForeignSchemaObject::View, name, QString(), query->sql});
        } else {
            const bool expression = row[4].toLongLong() > 0;
            const bool unique = row[5].toLongLong() > 0;
            if ((expression || unique) && !IsProgramIndex(schema, table, name))
                found.append({ForeignSchemaObject::Index, name, table, QString()});
        }
    }
    return found;
}

void RemoveForeignSchemaObjects(DbDatabase& db, const QList<ForeignSchemaObject>& objects)
{
    static const char* const kTypes[] = {"TRIGGER", "VIEW", "INDEX"};
    db.BeginTrans();
    try {
        for (const ForeignSchemaObject& object : objects) {
            db.Execute(QStringLiteral("DROP %1 IF EXISTS %2")
                           .arg(QLatin1String(kTypes[object.kind]), DbQuoteName(object.name)));
            if (object.kind == ForeignSchemaObject::View && !object.builtinSql.isEmpty())
                db.CreateQuery(object.name, object.builtinSql);
        }
        db.CommitTrans();
    } catch (const DbException&) {
        db.Rollback();
        throw;
    }
}

bool IsToleratedQueryVariant(QString familySql, QString templateSql)
{
    familySql = NormalizedQueryText(familySql);
    templateSql = NormalizedQueryText(templateSql);
    const QString first = QString::fromLatin1(kContactCountsVariants[0]);
    const QString second = QString::fromLatin1(kContactCountsVariants[1]);
    auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    return (same(familySql, first) && same(templateSql, second)) || (same(familySql, second) && same(templateSql, first));
}

bool CheckDatabaseStructure(DbDatabase& db, QString& report, bool repair)
{
    CWaitCursor wait;
    report.clear();
    const CFamilySchema& schema = CFamilySchema::Builtin();
    if (schema.Tables().isEmpty()) {
        MessageBoxRes(kMessageStop, kStrTemplateFailed, ResString(kStrTemplateDetails));
        return false;
    }
    StructureCheck check(db, schema, repair);
    if (!repair) {
        try {
            check.Run();
        } catch (const StructureFailure& failure) {
            report = failure.message;
            return false;
        }
        report = check.Report();
        return report.isEmpty();
    }

    try {
        LegacyRenames renames(db);
        db.BeginTrans();
        try {
            check.Run();
            // A rebuilt table lost them with its old rows.
            CFamilySchema::EnsureLookupIndexes(db);
            db.CommitTrans();
        } catch (...) {
            db.Rollback();
            throw;
        }
    } catch (const StructureFailure& failure) {
        report = failure.message;
        return false;
    } catch (const DbException& e) {
        report = QStringLiteral("%1 (%2)").arg(e.GetDescription()).arg(e.GetErrorCode());
        return false;
    }
    report = check.Report();
    return true;
}

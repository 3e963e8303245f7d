#include "model/FamilySchema.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtDebug>

#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbStatement.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

bool sameName(const QString& left, const QString& right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

// Reads "[Name]" at the start of text; returns the name and leaves the rest
// (trimmed) in *rest. Empty when text does not start with a bracketed name.
QString takeBracketed(QStringView text, QStringView* rest)
{
    text = text.trimmed();
    if (!text.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (close <= 1)
        return QString();
    *rest = text.mid(close + 1).trimmed();
    return text.mid(1, close - 1).toString();
}

struct TypeWord
{
    const char* word;
    DbFieldType type;
    int size;
};

constexpr TypeWord kTypes[] = {
    {"AutoNumber", DbFieldType::Long, 4}, {"Long", DbFieldType::Long, 4},
    {"Byte", DbFieldType::Byte, 1},       {"YesNo", DbFieldType::Boolean, 1},
    {"Double", DbFieldType::Double, 8},   {"DateTime", DbFieldType::DateTime, 8},
    {"Memo", DbFieldType::Memo, 0},       {"LongBinary", DbFieldType::LongBinary, 0},
};

bool parseColumn(QStringView line, FamilySchemaTable& table, QString* error)
{
    QStringView rest;
    DbFieldInfo field;
    field.name = takeBracketed(line, &rest);
    if (field.name.isEmpty()) {
        *error = QStringLiteral("a column needs a [Name]");
        return false;
    }
    if (table.FindField(field.name)) {
        *error = QStringLiteral("column [%1] is defined twice").arg(field.name);
        return false;
    }
    const QStringList words = rest.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        *error = QStringLiteral("column [%1] has no type").arg(field.name);
        return false;
    }

    const QString& typeWord = words[0];
    bool known = false;
    static const QRegularExpression textType(QStringLiteral("^Text\\((\\d+)\\)$"));
    const QRegularExpressionMatch m = textType.match(typeWord);
    if (m.hasMatch()) {
        field.type = DbFieldType::Text;
        field.size = m.captured(1).toInt();
        known = field.size >= 1 && field.size <= 255;
    } else {
        for (const TypeWord& t : kTypes) {
            if (typeWord == QLatin1String(t.word)) {
                field.type = t.type;
                field.size = t.size;
                known = true;
            }
        }
    }
    if (!known) {
        *error = QStringLiteral("column [%1] has an unknown type \"%2\"").arg(field.name, typeWord);
        return false;
    }
    const bool autoNumber = typeWord == QLatin1String("AutoNumber");
    field.autoIncrement = autoNumber;
    field.rowidKey = autoNumber;

    bool markedNull = false;
    QString givenDefault;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& w = words[i];
        if (w == QLatin1String("null")) {
            markedNull = true;
        } else if (w == QLatin1String("rowid")) {
            field.rowidKey = true;
        } else if (w == QLatin1String("default") && i + 1 < words.size()) {
            givenDefault = words[++i];
            static const QRegularExpression literal(QStringLiteral("^(-?\\d+(\\.\\d+)?|'[^' ]*')$"));
            if (!literal.match(givenDefault).hasMatch()) {
                *error = QStringLiteral("column [%1] has a default that is not a plain literal").arg(field.name);
                return false;
            }
        } else {
            *error = QStringLiteral("column [%1]: unknown word \"%2\"").arg(field.name, w);
            return false;
        }
    }

    const bool numeric = field.type == DbFieldType::Long || field.type == DbFieldType::Byte
                         || field.type == DbFieldType::Double;
    if (markedNull && (!numeric || field.rowidKey || !givenDefault.isEmpty())) {
        *error = QStringLiteral("column [%1]: only a plain number column can be marked null").arg(field.name);
        return false;
    }
    if (field.rowidKey && (field.type != DbFieldType::Long || !givenDefault.isEmpty())) {
        *error = QStringLiteral("column [%1]: only a Long without default can be the rowid").arg(field.name);
        return false;
    }
    for (const DbFieldInfo& f : table.fields) {
        if (f.rowidKey && field.rowidKey) {
            *error = QStringLiteral("table [%1] has two rowid columns").arg(table.name);
            return false;
        }
    }

    if (!givenDefault.isEmpty())
        field.defaultValue = givenDefault;
    else if ((numeric && !markedNull && !field.rowidKey) || field.type == DbFieldType::Boolean)
        field.defaultValue = QStringLiteral("0");
    if (markedNull)
        table.nullColumns << field.name;
    field.ordinal = int(table.fields.size());
    table.fields.append(field);
    return true;
}

bool parseIndex(QStringView line, FamilySchemaTable& table, QString* error)
{
    QStringView rest;
    FamilySchemaIndex index;
    index.info.name = takeBracketed(line, &rest);
    if (index.info.name.isEmpty()) {
        *error = QStringLiteral("an index needs a [Name]");
        return false;
    }
    if (table.FindIndex(index.info.name)) {
        *error = QStringLiteral("index [%1] is defined twice").arg(index.info.name);
        return false;
    }
    if (!rest.startsWith(QLatin1Char('(')) || rest.indexOf(QLatin1Char(')')) < 0) {
        *error = QStringLiteral("index [%1] needs its fields in parentheses").arg(index.info.name);
        return false;
    }
    const qsizetype close = rest.indexOf(QLatin1Char(')'));
    for (QStringView part : rest.mid(1, close - 1).split(QLatin1Char(','))) {
        QStringView after;
        const QString fieldName = takeBracketed(part, &after);
        const DbFieldInfo* field = table.FindField(fieldName);
        if (fieldName.isEmpty() || !after.isEmpty() || !field) {
            *error = QStringLiteral("index [%1] names a field that the table does not have: %2")
                         .arg(index.info.name, part.trimmed().toString());
            return false;
        }
        index.info.fields << field->name;
    }
    for (const QString& w : rest.mid(close + 1).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (w == QLatin1String("primary")) {
            index.info.primary = true;
            index.info.unique = true;
            index.required = true;
        } else if (w == QLatin1String("unique")) {
            index.info.unique = true;
        } else if (w == QLatin1String("required")) {
            index.required = true;
        } else if (w == QLatin1String("ignore-nulls")) {
            index.info.ignoreNulls = true;
        } else {
            *error = QStringLiteral("index [%1]: unknown attribute \"%2\"").arg(index.info.name, w);
            return false;
        }
    }

    const DbFieldInfo* first = table.FindField(index.info.fields.first());
    const bool servedByRowid = sameName(index.info.name, QStringLiteral("PrimaryKey"))
                               && index.info.fields.size() == 1 && first->rowidKey;
    if (!servedByRowid)
        index.info.sqliteName = DbIndexSqliteName(table.name, index.info.name);
    table.indexes.append(index);
    return true;
}

} // namespace

const DbFieldInfo* FamilySchemaTable::FindField(const QString& field) const
{
    for (const DbFieldInfo& f : fields)
        if (sameName(f.name, field))
            return &f;
    return nullptr;
}

const FamilySchemaIndex* FamilySchemaTable::FindIndex(const QString& index) const
{
    for (const FamilySchemaIndex& i : indexes)
        if (sameName(i.info.name, index))
            return &i;
    return nullptr;
}

bool CFamilySchema::Parse(const QByteArray& text, QString* error)
{
    m_tables.clear();
    m_queries.clear();
    QString message;
    FamilySchemaTable* table = nullptr;
    FamilySchemaQuery* query = nullptr;

    const QString all = QString::fromUtf8(text);
    const QList<QStringView> lines = QStringView(all).split(QLatin1Char('\n'));
    int lineNo = 0;
    for (QStringView line : lines) {
        ++lineNo;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;

        const bool indented = line.front().isSpace();
        if (!indented) {
            table = nullptr;
            query = nullptr;
            QStringView rest;
            const bool isTable = trimmed.startsWith(QLatin1String("table "));
            const bool isQuery = trimmed.startsWith(QLatin1String("query "));
            const QString name = (isTable || isQuery) ? takeBracketed(trimmed.mid(6), &rest) : QString();
            if (name.isEmpty() || !rest.isEmpty()) {
                message = QStringLiteral("expected \"table [Name]\" or \"query [Name]\"");
                break;
            }
            if (FindTable(name) || FindQuery(name)) {
                message = QStringLiteral("[%1] is defined twice").arg(name);
                break;
            }
            if (isTable) {
                m_tables.append(FamilySchemaTable{name, {}, {}, {}});
                table = &m_tables.last();
            } else {
                m_queries.append(FamilySchemaQuery{name, {}});
                query = &m_queries.last();
            }
            continue;
        }

        if (table) {
            const bool ok = trimmed.startsWith(QLatin1String("index "))
                                ? parseIndex(trimmed.mid(6), *table, &message)
                                : parseColumn(trimmed, *table, &message);
            if (!ok)
                break;
        } else if (query) {
            if (!query->sql.isEmpty())
                query->sql += QLatin1Char(' ');
            query->sql += trimmed.toString();
        } else {
            message = QStringLiteral("an indented line outside a table or query");
            break;
        }
    }

    if (message.isEmpty()) {
        for (const FamilySchemaTable& t : m_tables) {
            if (t.fields.isEmpty())
                message = QStringLiteral("table [%1] has no columns").arg(t.name);
        }
        for (const FamilySchemaQuery& q : m_queries) {
            if (q.sql.isEmpty())
                message = QStringLiteral("query [%1] has no SQL").arg(q.name);
        }
        lineNo = 0;
    }
    if (!message.isEmpty()) {
        if (error)
            *error = lineNo > 0 ? QStringLiteral("line %1: %2").arg(lineNo).arg(message) : message;
        m_tables.clear();
        m_queries.clear();
        return false;
    }
    return true;
}

bool CFamilySchema::LoadFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        m_tables.clear();
        m_queries.clear();
        return false;
    }
    return Parse(file.readAll(), error);
}

const CFamilySchema& CFamilySchema::Builtin()
{
    static const CFamilySchema schema = [] {
        CFamilySchema s;
        QString error;
        if (!s.LoadFile(QStringLiteral(":/db/schema.txt"), &error))
            qWarning("The built-in database definition cannot be read: %s", qPrintable(error));
        return s;
    }();
    return schema;
}

const FamilySchemaTable* CFamilySchema::FindTable(const QString& table) const
{
    for (const FamilySchemaTable& t : m_tables)
        if (sameName(t.name, table))
            return &t;
    return nullptr;
}

const FamilySchemaQuery* CFamilySchema::FindQuery(const QString& query) const
{
    for (const FamilySchemaQuery& q : m_queries)
        if (sameName(q.name, query))
            return &q;
    return nullptr;
}

QString CFamilySchema::CreateTableSql(const FamilySchemaTable& table)
{
    QStringList columns;
    for (const DbFieldInfo& f : table.fields)
        columns << DbFieldSql(f);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(DbQuoteName(table.name), columns.join(QStringLiteral(", ")));
}

QString CFamilySchema::CreateIndexSql(const QString& table, const FamilySchemaIndex& index)
{
    if (index.info.sqliteName.isEmpty())
        return QString();
    QStringList fields;
    for (const QString& f : index.info.fields)
        fields << DbQuoteName(f);
    QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(index.info.unique || index.info.primary ? QStringLiteral("UNIQUE ") : QString(),
                           DbQuoteName(index.info.sqliteName), DbQuoteName(table), fields.join(QStringLiteral(", ")));
    if (index.info.ignoreNulls)
        sql += QStringLiteral(" WHERE %1 IS NOT NULL").arg(fields.first());
    return sql;
}

QString CFamilySchema::CreateQuerySql(const FamilySchemaQuery& query)
{
    return QStringLiteral("CREATE VIEW %1 AS %2").arg(DbQuoteName(query.name), query.sql);
}

QStringList CFamilySchema::CreateStatements() const
{
    QStringList statements;
    for (const FamilySchemaTable& t : m_tables) {
        statements << CreateTableSql(t);
        for (const FamilySchemaIndex& i : t.indexes) {
            const QString sql = CreateIndexSql(t.name, i);
            if (!sql.isEmpty())
                statements << sql;
        }
    }
    for (const FamilySchemaExpressionIndex& index : ExpressionIndexes()) {
        if (FindTable(QString::fromLatin1(index.table)))
            statements << CreateExpressionIndexSql(index);
    }
    if (FindTable(QStringLiteral("Individuals")))
        statements << NameWordsStatements();
    for (const FamilySchemaQuery& q : m_queries)
        statements << CreateQuerySql(q);
    return statements;
}

void CFamilySchema::CreateIn(DbDatabase& db) const
{
    db.BeginTrans();
    try {
        for (const QString& sql : CreateStatements())
            db.Execute(sql);
        db.CommitTrans();
    } catch (...) {
        db.Rollback();
        throw;
    }
}

const QList<FamilySchemaExpressionIndex>& CFamilySchema::ExpressionIndexes()
{
    static const QList<FamilySchemaExpressionIndex> indexes = {kUnmarkedNameIndex};
    return indexes;
}

QString CFamilySchema::CreateExpressionIndexSql(const FamilySchemaExpressionIndex& index)
{
    const QString table = QString::fromLatin1(index.table);
    // SQLite keeps the text as written, so the stored definition is compared
    // with this very text.
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(DbQuoteName(DbIndexSqliteName(table, QString::fromLatin1(index.name))), DbQuoteName(table),
            QString::fromLatin1(index.expression));
}

bool CFamilySchema::HasExpressionIndex(DbDatabase& db, const FamilySchemaExpressionIndex& index)
{
    const QVariant sql = db.QueryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"),
        {DbIndexSqliteName(QString::fromLatin1(index.table), QString::fromLatin1(index.name))});
    return sql.toString() == CreateExpressionIndexSql(index);
}

namespace {

// The name words' objects: the table, its index by first word and word,
// its index by person and the three triggers on [Individuals], each with
// the name SQLite knows it by.
constexpr const char* kNameWordsIndexes[] = {"Individual Name Words.First Word", "Individual Name Words.Person"};
constexpr const char* kNameWordsTriggers[] = {
    "Individual Name Words.Insert", "Individual Name Words.Update", "Individual Name Words.Delete"};

// The words of the name forms that the rows of source give as (id, s): the
// pieces of s between blanks but the first, each with that first piece (the
// text before the first blank). A piece is kept with the piece after it when
// a single blank parts them ("MARY SMITH" of "JOHN MARY SMITH"): a typed
// "John Mary Smith" then reads the few names with "MARY SMITH" under "JOHN"
// in one range instead of every name with one of the two words. A piece
// alone still begins its row, so a word typed alone finds it as before.
// SQLite cannot loop in a trigger, so s is split as JSON: json_array()
// escapes s into one string, in which every blank is a plain blank, and each
// blank becomes the end of one string and the start of the next.
QString NameWordsSelect(const QString& source)
{
    return QStringLiteral("SELECT p.value || coalesce(' ' || nullif(json_extract(p.json, '$[' || (p.key + 1) || ']'), ''), ''), "
                          "src.id, substr(src.s, 1, instr(src.s || ' ', ' ') - 1) "
                          "FROM (%1) AS src, json_each(replace(json_array(src.s), ' ', '\",\"')) AS p "
                          "WHERE p.key > 0 AND p.value <> ''")
        .arg(source);
}

QString NameWordsInsertSql(const QString& source)
{
    return QStringLiteral("INSERT OR IGNORE INTO [%1] ([Word], [Ind ID], [First]) %2")
        .arg(QString::fromLatin1(kNameWordsTable), NameWordsSelect(source));
}

// The name forms of the rows of a table (or of the row a trigger sees as
// new): the name, and the search form unless it is the name in capitals
// (in letters SQLite's upper() knows), whose words would all be repeats.
// A condition chooses rows of the table.
QString NameForms(const QString& row, const QString& from, const QString& condition = QString())
{
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    const QString andWhere = condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition;
    return QStringLiteral("SELECT %1rowid AS id, replace(%1[Name], '/', '') AS s%2%3 "
                          "UNION ALL SELECT %1rowid, replace(%1[Search Name], '/', '')%2 "
                          "WHERE replace(%1[Search Name], '/', '') IS NOT upper(replace(%1[Name], '/', ''))%4")
        .arg(row, from, where, andWhere);
}

QString NewRowForms()
{
    return NameForms(QStringLiteral("new."), QString());
}

QString DeleteWordsOfOldRow()
{
    return QStringLiteral("DELETE FROM [%1] WHERE [Ind ID] = old.rowid;").arg(QString::fromLatin1(kNameWordsTable));
}

} // namespace

QStringList CFamilySchema::NameWordsStatements()
{
    const QString table = DbQuoteName(QString::fromLatin1(kNameWordsTable));
    return {
        // The first word is compared by its letters alone: every form of it
        // ("Straße", "STRASSE") is one key, which the look-up seeks once.
        QStringLiteral("CREATE TABLE %1 ([Word] TEXT COLLATE %2 NOT NULL, [Ind ID] INTEGER NOT NULL, "
                       "[First] TEXT COLLATE %3 NOT NULL DEFAULT '')")
            .arg(table, QString::fromLatin1(kTextCollation), QString::fromLatin1(kTextLettersCollation)),
        // A word stands once per person and first word (in any form): the
        // triggers add the name's and the search form's words and skip the
        // repeats. The look-up knows the first word of what was typed, so it
        // reads only the words of names that begin with it.
        QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 ([First], [Word], [Ind ID])")
            .arg(DbQuoteName(QString::fromLatin1(kNameWordsIndexes[0])), table),
        // With the word, so that asking whether a person has a word reads
        // the index alone.
        QStringLiteral("CREATE INDEX %1 ON %2 ([Ind ID], [Word])")
            .arg(DbQuoteName(QString::fromLatin1(kNameWordsIndexes[1])), table),
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON [Individuals] BEGIN %2; END")
            .arg(DbQuoteName(QString::fromLatin1(kNameWordsTriggers[0])), NameWordsInsertSql(NewRowForms())),
        // Only a write that changes a name form (or the row's id) costs the
        // words: a person's other columns are written far more often.
        QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF [ID], [Name], [Search Name] ON [Individuals] "
                       "WHEN old.rowid <> new.rowid OR old.[Name] IS NOT new.[Name] "
                       "OR old.[Search Name] IS NOT new.[Search Name] BEGIN %2 %3; END")
            .arg(DbQuoteName(QString::fromLatin1(kNameWordsTriggers[1])), DeleteWordsOfOldRow(),
                NameWordsInsertSql(NewRowForms())),
        QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON [Individuals] BEGIN %2 END")
            .arg(DbQuoteName(QString::fromLatin1(kNameWordsTriggers[2])), DeleteWordsOfOldRow()),
    };
}

QString CFamilySchema::NameWordsFillSql()
{
    return NameWordsInsertSql(NameForms(QString(), QStringLiteral(" FROM [Individuals]")));
}

bool CFamilySchema::HasNameWords(DbDatabase& db)
{
    // One query, as the typed look-up asks at each search; its text and
    // values never change, so they are made once. The rows are chosen by
    // name alone: only the few chosen have their definitions read (the
    // schema's other texts, stored queries among them, can be long).
    struct Question
    {
        QString sql;
        QVariantList names;
        QHash<QString, QString> wanted;
    };
    static const Question question = [] {
        QStringList names = {QString::fromLatin1(kNameWordsTable)};
        for (const char* index : kNameWordsIndexes)
            names << QString::fromLatin1(index);
        for (const char* trigger : kNameWordsTriggers)
            names << QString::fromLatin1(trigger);
        const QStringList statements = NameWordsStatements();
        Question q;
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i) {
            marks << QStringLiteral("?");
            q.names << names.at(i);
            q.wanted.insert(names.at(i), statements.at(i));
        }
        q.sql = QStringLiteral("SELECT name, sql FROM sqlite_master WHERE name IN (%1)").arg(marks.join(QStringLiteral(", ")));
        return q;
    }();
    // Asked at every typed look-up: the answer holds until the schema changes.
    return db.SchemaFact(QStringLiteral("name words"), [&db] {
        qsizetype same = 0;
        for (const QVariantList& row : db.Query(question.sql, question.names)) {
            if (row.at(1).toString() == question.wanted.value(row.at(0).toString()))
                ++same;
        }
        return same == question.wanted.size();
    });
}

bool CFamilySchema::TakeOffNameWordsTriggers(DbDatabase& db)
{
    if (!HasNameWords(db))
        return false;
    for (const char* trigger : kNameWordsTriggers)
        db.Execute(QStringLiteral("DROP TRIGGER %1").arg(DbQuoteName(QString::fromLatin1(trigger))));
    return true;
}

namespace {

void MakeNameWordsTriggers(DbDatabase& db)
{
    const QStringList statements = CFamilySchema::NameWordsStatements();
    const qsizetype firstTrigger = 1 + qsizetype(std::size(kNameWordsIndexes));
    for (qsizetype i = 0; i < qsizetype(std::size(kNameWordsTriggers)); ++i)
        db.Execute(statements.at(firstTrigger + i));
}

// The rows the triggers give one name form (its '/' taken out), in the
// order they add them: each word after the first, with the word after it
// where a single blank parts them, under the form's first word. The form
// is split at plain blanks only, byte by byte (a blank never stands inside
// a UTF-8 letter).
struct NameWordRow
{
    std::string_view word;
    std::string_view first;
};

void SplitNameWordsOfForm(std::string_view form, std::vector<std::string_view>& parts, std::vector<NameWordRow>& rows)
{
    parts.clear();
    size_t start = 0;
    for (;;) {
        const size_t blank = form.find(' ', start);
        parts.push_back(form.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
        if (blank == std::string_view::npos)
            break;
        start = blank + 1;
    }
    const std::string_view first = parts.front();
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].empty())
            continue;
        // The pair runs from the word to the end of the next one: the two
        // stand side by side in the form.
        const bool paired = i + 1 < parts.size() && !parts[i + 1].empty();
        const size_t length = paired ? parts[i].size() + 1 + parts[i + 1].size() : parts[i].size();
        rows.push_back({std::string_view(parts[i].data(), length), first});
    }
}

// Writes name word rows a batch to a statement, each row as a statement of
// its own would (INSERT OR IGNORE takes the rows of one statement in order).
class NameWordsWriter
{
public:
    explicit NameWordsWriter(DbDatabase& db)
        : m_db(db)
    {
    }
    void Add(qint64 person, const NameWordRow& row)
    {
        m_pending.push_back({m_texts.size(), row.word.size(), m_texts.size() + row.word.size(), row.first.size(), person});
        m_texts.append(row.word);
        m_texts.append(row.first);
        if (m_pending.size() == kBatch)
            Flush();
    }
    // Writes the rows added since the last write.
    void Flush()
    {
        if (m_pending.empty())
            return;
        // The full batch is kept for every call (its text made once); the
        // last, shorter one is made for its single use.
        std::optional<DbStatement> tail;
        if (m_pending.size() < kBatch) {
            tail.emplace(m_db.Handle(), InsertSql(m_pending.size()));
        } else if (!m_full) {
            static const QString fullSql = InsertSql(kBatch);
            m_full = &m_db.CachedStatement(fullSql);
        }
        DbStatement& insert = tail ? *tail : *m_full;
        insert.Reset();
        int column = 0;
        for (const Pending& row : m_pending) {
            sqlite3_bind_text64(insert.Handle(), ++column, m_texts.data() + row.word, sqlite3_uint64(row.wordSize),
                SQLITE_STATIC, SQLITE_UTF8);
            sqlite3_bind_int64(insert.Handle(), ++column, row.person);
            sqlite3_bind_text64(insert.Handle(), ++column, m_texts.data() + row.first, sqlite3_uint64(row.firstSize),
                SQLITE_STATIC, SQLITE_UTF8);
        }
        insert.Execute();
        insert.Reset();
        m_pending.clear();
        m_texts.clear();
    }

private:
    static constexpr size_t kBatch = 64;
    struct Pending
    {
        size_t word, wordSize, first, firstSize;
        qint64 person;
    };
    static QString InsertSql(size_t rows)
    {
        QString sql = QStringLiteral("INSERT OR IGNORE INTO [%1] ([Word], [Ind ID], [First]) VALUES (?, ?, ?)")
                          .arg(QString::fromLatin1(kNameWordsTable));
        for (size_t i = 1; i < rows; ++i)
            sql += QStringLiteral(", (?, ?, ?)");
        return sql;
    }

    DbDatabase& m_db;
    DbStatement* m_full = nullptr;
    std::vector<Pending> m_pending;
    std::string m_texts;
};

// Gives the people chosen by a condition on their ids (what follows the
// column: "IN (...)", "BETWEEN ?1 AND ?2"; its parameters bound to params)
// the words the triggers would have given them, after taking away those
// they hold (nothing to take from an empty table). The engine reads the
// forms (and decides, with its own upper(), whether the search form
// is the name in capitals); the words are split here and written a
// batch to a statement, every name's words before the search forms', so
// that of two words the table's key takes as one the same one stays.
void RefillNameWords(DbDatabase& db, const QString& people, const QVariantList& params, bool tableEmpty)
{
    if (!tableEmpty)
        db.Execute(QStringLiteral("DELETE FROM [%1] WHERE [Ind ID] %2").arg(QString::fromLatin1(kNameWordsTable), people),
            params);
    DbStatement read(db.Handle(),
        QStringLiteral("SELECT rowid, replace([Name], '/', ''), "
                       "CASE WHEN replace([Search Name], '/', '') IS NOT upper(replace([Name], '/', '')) "
                       "THEN replace([Search Name], '/', '') END FROM [Individuals] WHERE rowid %1")
            .arg(people));
    // The rows are written a batch to a statement, in their order (so the
    // rowids and which of two repeats stays are those of one row at a
    // time); their texts are copied, the read's going with its next step.
    NameWordsWriter writer(db);
    std::vector<std::string_view> parts;
    std::vector<NameWordRow> rows;
    const auto insertWords = [&](qint64 person, std::string_view form) {
        rows.clear();
        SplitNameWordsOfForm(form, parts, rows);
        for (const NameWordRow& row : rows)
            writer.Add(person, row);
    };
    // The names' words of everyone, then the search forms', as the fill
    // of the whole table orders its rows: the people are read once, the
    // few search forms kept for after the names.
    std::vector<std::pair<qint64, std::string>> searchForms;
    const auto textOf = [&read](int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read.Handle(), column));
        return std::string_view(text ? text : "", size_t(sqlite3_column_bytes(read.Handle(), column)));
    };
    read.Reset();
    read.BindAll(params);
    while (read.Step()) {
        const qint64 person = read.Int64(0);
        if (!read.IsNull(2))
            searchForms.emplace_back(person, std::string(textOf(2)));
        if (!read.IsNull(1))
            insertWords(person, textOf(1));
    }
    read.Reset();
    for (const auto& [person, form] : searchForms)
        insertWords(person, form);
    writer.Flush();
}

} // namespace

void CFamilySchema::PutBackNameWords(DbDatabase& db, const QList<int>& people)
{
    MakeNameWordsTriggers(db);
    if (people.isEmpty())
        return;
    // An empty table (a new database) gets its index by person made once
    // from the rows, not kept up row by row; the index by first word stays,
    // as it decides which words are repeats.
    const QString table = DbQuoteName(QString::fromLatin1(kNameWordsTable));
    const QString personIndex = QString::fromLatin1(kNameWordsIndexes[1]);
    const bool empty = !db.QueryValue(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)).isValid();
    const bool dropped = empty
        && db.QueryValue(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), {personIndex})
               .isValid();
    if (dropped)
        db.Execute(QStringLiteral("DROP INDEX %1").arg(DbQuoteName(personIndex)));
    // Ids that fill a range without a gap (a new database's people) are
    // read as that range; any others go in as one bound JSON array.
    const auto [low, high] = std::minmax_element(people.cbegin(), people.cend());
    bool range = qint64(*high) - qint64(*low) + 1 == qint64(people.size());
    if (range) {
        std::vector<bool> seen(size_t(people.size()));
        for (const int id : people) {
            const size_t at = size_t(qint64(id) - qint64(*low));
            range = range && !seen[at];
            seen[at] = true;
        }
    }
    if (range) {
        RefillNameWords(db, QStringLiteral("BETWEEN ?1 AND ?2"), {*low, *high}, empty);
    } else {
        QStringList ids;
        ids.reserve(people.size());
        for (const int id : people)
            ids << QString::number(id);
        RefillNameWords(db, QStringLiteral("IN (SELECT value FROM json_each(?1))"),
            {QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']')}, empty);
    }
    if (dropped)
        db.Execute(NameWordsStatements().at(2));
}

void CFamilySchema::PutBackNameWordsOf(DbDatabase& db, const QString& peopleSql)
{
    MakeNameWordsTriggers(db);
    // A table of ids is searched by its key, where a long list would first
    // be parsed and sorted.
    RefillNameWords(db, QStringLiteral("IN (%1)").arg(peopleSql), {}, false);
}

bool CFamilySchema::IsNameWordsTrigger(const QString& name, const QString& sql)
{
    const QStringList wanted = NameWordsStatements();
    for (qsizetype i = 0; i < qsizetype(std::size(kNameWordsTriggers)); ++i) {
        if (name == QLatin1String(kNameWordsTriggers[i]))
            return sql == wanted.at(1 + qsizetype(std::size(kNameWordsIndexes)) + i);
    }
    return false;
}

namespace {

// The built-in definition's tables that the save lookup indexes are on,
// read alone: every writable open looks at those indexes, and reading the
// whole definition cost each process start a millisecond and more. A
// table's lines are its own line and the indented ones after it, up to the
// next unindented line that is not a comment.
const CFamilySchema& SaveIndexTables()
{
    static const CFamilySchema schema = [] {
        CFamilySchema tables;
        QFile file(QStringLiteral(":/db/schema.txt"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("The built-in database definition cannot be read: %s", qPrintable(file.errorString()));
            return tables;
        }
        QByteArray wanted;
        bool keep = false;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (!line.isEmpty() && line.front() != ' ' && line.front() != '\t' && !trimmed.isEmpty()
                && !trimmed.startsWith('#')) {
                keep = false;
                for (const auto& [table, index] : kSaveLookupIndexes)
                    keep = keep || trimmed == QByteArray("table [") + table + ']';
            }
            if (keep)
                wanted += line + '\n';
        }
        QString error;
        if (!tables.Parse(wanted, &error))
            qWarning("The built-in database definition cannot be read: %s", qPrintable(error));
        return tables;
    }();
    return schema;
}

} // namespace

QList<QPair<QString, QString>> CFamilySchema::MissingSaveIndexes(DbDatabase& db)
{
    QList<QPair<QString, QString>> missing;
    for (const auto& [table, name] : kSaveLookupIndexes) {
        const FamilySchemaTable* defined = SaveIndexTables().FindTable(QString::fromLatin1(table));
        const FamilySchemaIndex* index = defined ? defined->FindIndex(QString::fromLatin1(name)) : nullptr;
        if (!index || !db.HasTable(defined->name))
            continue;
        const QString sql = CreateIndexSql(defined->name, *index);
        const QVariant stored = db.QueryValue(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"), {index->info.sqliteName});
        if (!sql.isEmpty() && stored.toString() != sql)
            missing.append({index->info.sqliteName, sql});
    }
    return missing;
}

int CFamilySchema::EnsureLookupIndexes(DbDatabase& db)
{
    QList<FamilySchemaExpressionIndex> missing;
    for (const FamilySchemaExpressionIndex& index : ExpressionIndexes()) {
        if (db.HasTable(QString::fromLatin1(index.table)) && !HasExpressionIndex(db, index))
            missing << index;
    }
    const QList<QPair<QString, QString>> saveIndexes = MissingSaveIndexes(db);
    const bool wordsMissing = db.HasTable(QStringLiteral("Individuals")) && !HasNameWords(db);
    if (missing.isEmpty() && saveIndexes.isEmpty() && !wordsMissing)
        return 0;
    db.BeginTrans();
    try {
        for (const FamilySchemaExpressionIndex& index : missing) {
            const QString name = DbIndexSqliteName(QString::fromLatin1(index.table), QString::fromLatin1(index.name));
            db.Execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(DbQuoteName(name)));
            db.Execute(CreateExpressionIndexSql(index));
        }
        for (const auto& [name, sql] : saveIndexes) {
            db.Execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(DbQuoteName(name)));
            db.Execute(sql);
        }
        if (wordsMissing) {
            // Any part that differs is made again with all the others, so
            // that the rows and the triggers always come from one definition.
            for (const char* trigger : kNameWordsTriggers)
                db.Execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(DbQuoteName(QString::fromLatin1(trigger))));
            db.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(DbQuoteName(QString::fromLatin1(kNameWordsTable))));
            for (const QString& sql : NameWordsStatements())
                db.Execute(sql);
            db.Execute(NameWordsFillSql());
        }
        db.CommitTrans();
    } catch (...) {
        db.Rollback();
        throw;
    }
    return int(missing.size() + saveIndexes.size()) + (wordsMissing ? 1 : 0);
}

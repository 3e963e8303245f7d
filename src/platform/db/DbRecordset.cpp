/*
 * Moves through the rows of a SQLite table or query in the manner of DAO, copies the current row
 * into bound C++ members and writes back the columns that differ. Open picks one of three modes: a
 * table walked in key order by one-row statements, a keyset of rowids whose rows are read when
 * reached, or a snapshot of stored values that cannot be edited. A row is loaded through
 * SetMembers, which fills the members and keeps a second copy; ColumnChanged compares the two to
 * find what Update must write. The place is kept apart from the row, so moving can go on after
 * Delete. A write needs AddNew or Edit first, then Update.
 */
#include "platform/db/DbRecordset.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbTableShape.h"
#include "platform/db/DbValueRead.h"

#include <QSet>

namespace {

constexpr int kFirstKeyParam = 101; // key values bind from here; a condition's "?" take 1..100
constexpr int kErrNotSupported = 3251;
constexpr int kErrInvalidBookmark = 3159;

// The word must end at a space, an opening bracket or the end of the text, so a table called
// Selections is not taken for a SELECT, while "select (1)" is.
bool startsWithWord(const QString& text, QLatin1String word)
{
    return text.startsWith(word, Qt::CaseInsensitive)
        && (text.size() == word.size() || text.at(word.size()).isSpace() || text.at(word.size()) == QLatin1Char('('));
}

// A statement the connection keeps for its text, reset when the lease ends
// (after an error too): the texts a recordset opens with are parsed once,
// however often sets of the same text are opened.
struct LeasedStatement
{
    std::shared_ptr<DbStatement> stmt;
    LeasedStatement(DbDatabase& database, const QString& sql) : stmt(database.LeaseStatement(sql)) {}
    LeasedStatement(const LeasedStatement&) = delete;
    LeasedStatement& operator=(const LeasedStatement&) = delete;
    ~LeasedStatement() { stmt->Reset(); }
};

} // namespace

DbRecordset::DbRecordset(DbDatabase* database)
    : m_database(database)
{
}

// Close detaches the set from its database, which was given this pointer by Attach.
DbRecordset::~DbRecordset()
{
    Close();
}

void DbRecordset::RequireOpen() const
{
    if (!m_open)
        throw DbException(kDbErrGeneric, QStringLiteral("The recordset is not open."));
}

// After Delete the place is still known but there is no row to read, so a deleted row counts as no
// current record.
void DbRecordset::RequireCurrent() const
{
    RequireOpen();
    if (!m_hasRow || m_deleted)
        throw DbException(kDbErrNoCurrentRecord);
}

void DbRecordset::RequireUpdatable() const
{
    RequireOpen();
    if (!CanUpdate())
        throw DbException(kDbErrNotUpdatable);
}

// Snapshots hold copied values without rowids, so there is no row an UPDATE or DELETE could name.
bool DbRecordset::CanUpdate() const
{
    return m_open && m_mode != ModeSnapshot && !m_database->IsReadOnly();
}

// ---- Open and close -------------------------------------------------------

void DbRecordset::Open(int openType, const QString& source, const QVariantList& params)
{
    // Closing first lets one object be opened again and again; without it the old bindings, keyset
    // and attachment would mix with the new ones.
    Close();
    if (!m_database || !m_database->IsOpen())
        throw DbException(kDbErrGeneric, QStringLiteral("The database is not open."));
    QString text = (source.isEmpty() ? GetDefaultSQL() : source).trimmed();
    // Text that starts with neither word is taken as a table name, with or without brackets.
    // "[People]" opened as dbOpenTable goes to OpenTable; opened as another type it becomes SELECT
    // * FROM People and goes to OpenQuery.
    const bool isSelect = startsWithWord(text, QLatin1String("SELECT")) || startsWithWord(text, QLatin1String("WITH"));
    m_type = openType;
    m_params = params;
    if (!isSelect) {
        QString table = text;
        if (table.startsWith(QLatin1Char('[')) && table.endsWith(QLatin1Char(']')))
            table = table.mid(1, table.size() - 2);
        if (openType == dbOpenTable) {
            OpenTable(table);
            return;
        }
        text = QStringLiteral("SELECT * FROM ") + DbQuoteName(table);
    }
    OpenQuery(text, params);
}

// Opens the table itself, with no list of its rows kept: each move asks SQLite for the next row in
// key order, so rows added or deleted meanwhile are seen at once.
void DbRecordset::OpenTable(const QString& table)
{
    std::shared_ptr<const DbTableShape> shape = m_database->GetTableShape(table); // 3265 when missing
    m_mode = ModeTable;
    m_table = table;
    m_sql = shape->quotedTable;
    OpenColumns(std::move(shape));
    m_database->Attach(this);
    // Set before Bind and the first load, because Close does nothing while m_open is false: a
    // throw from either would then leave the set attached to the database.
    m_open = true;
    try {
        Bind();
        MoveToPrimaryKeyOrder();
    } catch (...) {
        Close();
        throw;
    }
}

void DbRecordset::MoveToPrimaryKeyOrder()
{
    // Without a primary key index the order is the bare rowid: slot -1 and no key columns, which
    // NavStatement and OrderBy read as "rowid is the only level". An empty table opens at BOF and
    // EOF without an error.
    if (m_shape->primaryKeySlot >= 0) {
        UseIndex(m_shape->primaryKeySlot);
        return;
    }
    m_index = DbIndexInfo();
    m_indexSlot = -1;
    m_keyColumns.clear();
    if (!RunNav(false, 0, CmpNone, {}))
        ClearRow(true, true);
}

void DbRecordset::OpenQuery(const QString& sql, const QVariantList& params)
{
    m_sql = sql;
    // A query has no index to walk, so a request for a table type is served as a dynaset and, if
    // the text allows no editing, ends as a snapshot below.
    if (m_type == dbOpenTable)
        m_type = dbOpenDynaset;
    // What the text reads (its columns, their table, whether it is a
    // keyset) holds while the schema does: worked out once per text.
    const QString key = (m_type == dbOpenDynaset ? QLatin1Char('d') : QLatin1Char('s')) + sql;
    const quint64 readings = m_database->SchemaReadingsNow();
    std::shared_ptr<const DbTableShape> shape = m_database->m_queryShapeCache.value(key);
    if (!shape) {
        QStringList origins;
        QList<DbFieldInfo> fields;
        QString table = DescribeQueryColumns(sql, fields, origins);
        // Both tests must pass for an editable set: all columns come from one table, and the text
        // can also deliver that table's rowid. Otherwise the empty table name sends the set into
        // snapshot mode.
        if (!table.isEmpty() && PrepareKeysetSql(sql, table))
            TakeTableColumnTypes(table, fields, origins);
        else
            table.clear();
        std::shared_ptr<DbTableShape> made = MakeDbTableShape(table, fields, origins, {});
        made->setSql = table.isEmpty() ? QString() : m_setSql;
        m_database->KeepQueryShape(key, made, readings);
        shape = std::move(made);
    }
    if (!shape->table.isEmpty()) {
        m_mode = ModeKeyset;
        m_table = shape->table;
        m_setSql = shape->setSql;
    } else {
        m_mode = ModeSnapshot;
        m_setSql.clear();
        // The type reported afterwards tells what the set really is, not what was asked for.
        if (m_type == dbOpenDynaset)
            m_type = dbOpenSnapshot;
    }
    OpenColumns(std::move(shape));
    m_database->Attach(this);
    m_open = true;
    try {
        Bind();
        // BuildSet needs m_mode, m_setSql and m_sql as set above, and loading the first row needs
        // the bindings. The search starts at -1 so that the first position tried is 0; keyset rows
        // that are gone by then are passed over.
        BuildSet(params);
        m_pos = -1;
        if (!SetStep(-1, 1))
            ClearRow(true, true);
    } catch (...) {
        Close();
        throw;
    }
}

QString DbRecordset::DescribeQueryColumns(const QString& sql, QList<DbFieldInfo>& fields, QStringList& origins) const
{
    // Find out whether every column comes from one table: then the rows are
    // kept as a keyset of rowids and can be edited. Prepared afresh: a kept
    // statement of the text made before a change of the schema describes
    // the old columns until it is stepped.
    DbStatement probe(m_database->Handle(), sql);
    const int count = probe.ColumnCount();
    QString table;
    // Only a dynaset looks for a single table. In SELECT A.x, B.y the second column names another
    // table, and in SELECT A.x, A.x + 1 the second has no table at all; either makes the set a
    // snapshot.
    bool single = count > 0 && m_type == dbOpenDynaset;
    for (int i = 0; i < count; ++i) {
        sqlite3_stmt* s = probe.Handle();
        const char* t = sqlite3_column_table_name(s, i);
        const char* o = sqlite3_column_origin_name(s, i);
        if (!t || !o) {
            single = false;
            origins << QString();
        } else {
            if (table.isEmpty())
                table = QString::fromUtf8(t);
            else if (table != QString::fromUtf8(t))
                single = false;
            origins << QString::fromUtf8(o);
        }
        DbFieldInfo f;
        f.name = QString::fromUtf8(sqlite3_column_name(s, i));
        f.ordinal = i;
        // An expression has no declared type, so the pointer is null here and the type is worked
        // out from an empty string.
        f.type = DbFieldTypeFromDecl(QString::fromUtf8(sqlite3_column_decltype(s, i)), &f.size);
        fields << f;
    }
    return single ? table : QString();
}

// Puts the rowid in front of the selected columns and tries whether SQLite accepts the result.
// "SELECT Name FROM People" becomes "SELECT People.rowid AS __tmr_rowid, Name FROM People".
// DISTINCT is refused because the added rowid would make every row distinct, and a WITH text
// because it does not begin with SELECT.
bool DbRecordset::PrepareKeysetSql(const QString& sql, const QString& table)
{
    // A plain SELECT (not DISTINCT, not ALL) reads its rowids beside its columns.
    const QString afterSelect = sql.mid(6).trimmed();
    if (!startsWithWord(sql, QLatin1String("SELECT")) || startsWithWord(afterSelect, QLatin1String("DISTINCT"))
        || startsWithWord(afterSelect, QLatin1String("ALL")))
        return false;
    const QString setSql = QStringLiteral("SELECT %1.rowid AS __tmr_rowid, ").arg(DbQuoteName(table)) + afterSelect;
    try {
        const DbStatement check(m_database->Handle(), setSql);
        m_setSql = setSql;
        return true;
    } catch (const DbException&) {
        // Not an error for the caller: a text that gives its table an alias, for example, does not
        // know the table's own name, and the query is then opened as a snapshot.
        return false;
    }
}

void DbRecordset::TakeTableColumnTypes(const QString& table, QList<DbFieldInfo>& fields, const QStringList& origins) const
{
    // Types and sizes from the table itself; the names stay as selected.
    const QList<DbFieldInfo> tableFields = m_database->GetFields(table);
    // Matched by the origin, not the selected name, so that SELECT Name AS N still gets the type,
    // size and default of Name. The name and the ordinal are put back because they belong to the
    // query.
    for (DbFieldInfo& f : fields) {
        for (const DbFieldInfo& tf : tableFields) {
            if (tf.name.compare(origins[f.ordinal], Qt::CaseInsensitive) == 0) {
                const QString name = f.name;
                const int ordinal = f.ordinal;
                f = tf;
                f.name = name;
                f.ordinal = ordinal;
            }
        }
    }
}

// Builds the columns afresh from the shape. Bind has to follow, since it writes the index of each
// binding into these columns.
void DbRecordset::OpenColumns(std::shared_ptr<const DbTableShape> shape)
{
    m_shape = std::move(shape);
    const QList<DbFieldInfo>& fields = m_shape->fields;
    m_columns.clear();
    m_columns.resize(size_t(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        Column& c = m_columns[size_t(i)];
        c.info = fields[i];
        c.origin = m_shape->origins.value(i);
    }
}

void DbRecordset::Bind()
{
    // The member list comes from the derived class at each open. m_bindingColumns runs parallel to
    // m_bindings, binding to column, while Column::binding leads back the other way; both must be
    // filled together.
    DbFieldExchange fx;
    DoFieldExchange(fx);
    m_bindings = fx.Bindings();
    m_bindingColumns.clear();
    m_bindingColumns.reserve(m_bindings.size());
    for (int b = 0; b < int(m_bindings.size()); ++b) {
        const int column = m_shape->BoundColumn(size_t(b), m_bindings[b].column);
        // A member whose column the query does not deliver stops the opening with error 3265,
        // rather than leaving the member without a source.
        if (column < 0)
            throw DbException(kDbErrItemNotFound, m_bindings[b].column);
        m_columns[column].binding = b;
        m_bindingColumns.push_back(column);
    }
}

void DbRecordset::Close()
{
    // May be called any number of times. The bound members are not touched: they keep the values
    // of the last row loaded after the set is closed.
    if (!m_open)
        return;
    m_open = false;
    m_statements.clear();
    m_navStatements.clear();
    m_writeStatements.clear();
    m_columns.clear();
    m_bindings.clear();
    m_bindingColumns.clear();
    m_shape.reset();
    m_keyColumns.clear();
    m_index = DbIndexInfo();
    m_indexSlot = -1;
    m_keyset.clear();
    m_rows.clear();
    m_keyValues.clear();
    m_rowidStatement.reset();
    m_table.clear();
    m_setSql.clear();
    m_hasRow = false;
    m_deleted = false;
    // A closed set stands at both ends, so code that loops until EOF without asking whether the
    // set is open stops at once.
    m_bof = m_eof = true;
    m_editMode = dbEditNone;
    m_lastModified = 0;
    m_cachedCount = -1;
    m_database->Detach(this);
}

void DbRecordset::ReleaseStatements()
{
    // Every statement is reset after its use, so none is left mid-step; the
    // write statements kept by the mask of their columns are the set's own
    // and stay.
    m_statements.clear();
    m_navStatements.clear();
    m_rowidStatement.reset();
}

// ---- Fields ---------------------------------------------------------------

int DbRecordset::GetFieldIndex(const QString& name) const
{
    // -1 stands for an unknown name and for a closed set; GetFieldValue and SetFieldValue turn it
    // into error 3265.
    return m_shape ? m_shape->FieldIndex(name) : -1;
}

QString DbRecordset::GetFieldName(int index) const
{
    return GetFieldInfo(index).name;
}

DbFieldInfo DbRecordset::GetFieldInfo(int index) const
{
    if (index < 0 || index >= int(m_columns.size()))
        throw DbException(kDbErrItemNotFound, QString::number(index));
    return m_columns[index].info;
}

int DbRecordset::ColumnOfMember(const void* member) const
{
    // Each member is bound once: its binding names its column. A set binds
    // a few dozen members at most, fewer than a hash table would pay for.
    for (size_t b = 0; b < m_bindings.size(); ++b) {
        if (m_bindings[b].member == member)
            return m_bindingColumns[b];
    }
    throw DbException(kDbErrItemNotFound, QStringLiteral("(bound member)"));
}

// The current value as Update would see it, from the member if one is bound and from the column's
// own store otherwise. The binding's kind is the only record of what the untyped pointer leads to,
// so each cast here must match the kind that DbFieldExchange stored for that type.
QVariant DbRecordset::MemberValue(int column) const
{
    const Column& c = m_columns[column];
    if (c.binding < 0)
        return c.value;
    const DbFieldExchange::Binding& b = m_bindings[c.binding];
    switch (b.kind) {
    case DbFieldExchange::KindLong:
        return QVariant(*static_cast<const qint32*>(b.member));
    case DbFieldExchange::KindByte:
        return QVariant(int(*static_cast<const quint8*>(b.member)));
    case DbFieldExchange::KindBool:
        return QVariant(*static_cast<const bool*>(b.member));
    case DbFieldExchange::KindDouble:
        return QVariant(*static_cast<const double*>(b.member));
    case DbFieldExchange::KindDate:
        return QVariant::fromValue(*static_cast<const DbDateTime*>(b.member));
    case DbFieldExchange::KindText:
        return QVariant(*static_cast<const QString*>(b.member));
    case DbFieldExchange::KindBinary:
        return QVariant(*static_cast<const QByteArray*>(b.member));
    }
    return QVariant();
}

// Whether Update has to write the column. Plain assignments to a member leave no trace, so they
// are found by comparing with the value kept at loading. A value changed and then set back counts
// as unchanged, unless the dirty flag is set. An unbound column changes only through
// SetFieldValue, which sets that flag.
bool DbRecordset::ColumnChanged(int column) const
{
    const Column& c = m_columns[column];
    if (c.dirty)
        return true;
    if (c.binding < 0)
        return false;
    const DbFieldExchange::Binding& b = m_bindings[c.binding];
    switch (b.kind) {
    case DbFieldExchange::KindLong:
        return *static_cast<const qint32*>(b.member) != c.loadedInt;
    case DbFieldExchange::KindByte:
        return *static_cast<const quint8*>(b.member) != c.loadedInt;
    case DbFieldExchange::KindBool:
        return qint64(*static_cast<const bool*>(b.member)) != c.loadedInt;
    case DbFieldExchange::KindDouble:
        return *static_cast<const double*>(b.member) != c.loadedDouble;
    case DbFieldExchange::KindDate:
        return *static_cast<const DbDateTime*>(b.member) != c.loadedDate;
    case DbFieldExchange::KindText:
        return *static_cast<const QString*>(b.member) != c.loadedText;
    case DbFieldExchange::KindBinary:
        return *static_cast<const QByteArray*>(b.member) != c.loadedBytes;
    }
    return false;
}

namespace {

bool isTextType(DbFieldType t)
{
    return t == DbFieldType::Text || t == DbFieldType::Memo;
}

} // namespace

// Whether the value Update would write for this column is NULL.
static bool writeIsNull(const DbFieldInfo& info, const QVariant& v, bool bound, DbFieldExchange::Kind kind)
{
    // These rules must agree with the direct branch of BindMemberValue, which decides the same
    // question again when it binds; otherwise the check for a null key in Update would pass or
    // refuse something else than what is written. A bound Byte, Bool or Double has no value that
    // means NULL, so those are null only by force.
    if (bound) {
        switch (kind) {
        case DbFieldExchange::KindLong:
            return v.toInt() == NO_VALUE;
        case DbFieldExchange::KindText:
            return v.toString().isEmpty();
        case DbFieldExchange::KindBinary:
            return v.toByteArray().isEmpty();
        case DbFieldExchange::KindDate:
            return !v.value<DbDateTime>().IsValid();
        default:
            return false;
        }
    }
    // An unbound column is null when its variant is empty; an empty text also counts as NULL, as
    // it does for a bound Text member.
    if (!v.isValid() || v.isNull())
        return true;
    if (isTextType(info.type))
        return v.toString().isEmpty();
    return false;
}

// Three sources in order: a null forced by SetFieldNull, the flag read with the row while the
// member is unchanged, and the member's own value once it has changed. The middle one matters for
// Byte, Bool and Double, where a stored NULL and a stored 0 both give the member 0.
bool DbRecordset::IsFieldNull(const void* member) const
{
    const int column = ColumnOfMember(member);
    const Column& c = m_columns[column];
    if (c.forcedNull)
        return true;
    if (!ColumnChanged(column))
        return c.null;
    return writeIsNull(c.info, MemberValue(column), true, m_bindings[c.binding].kind);
}

void DbRecordset::SetFieldNull(const void* member, bool null)
{
    RequireOpen();
    // A null member pointer means every bound column: the range is then 0 up to the column count,
    // and unbound columns are skipped in the loop. With a member the range holds its one column.
    const int first = member ? ColumnOfMember(member) : 0;
    const int last = member ? first + 1 : int(m_columns.size());
    for (int column = first; column < last; ++column) {
        Column& c = m_columns[column];
        if (c.binding < 0)
            continue;
        // The flag outranks the member: a value assigned to the member afterwards is not written
        // until SetFieldNull(member, false) or SetFieldValue takes the flag off.
        c.forcedNull = null;
        c.dirty = true;
        // Taking the null away leaves the member's value as it is and only marks the column for
        // writing.
        if (!null)
            continue;
        const DbFieldExchange::Binding& b = m_bindings[c.binding];
        switch (b.kind) {
        case DbFieldExchange::KindLong:
            *static_cast<qint32*>(b.member) = NO_VALUE;
            break;
        case DbFieldExchange::KindText:
            static_cast<QString*>(b.member)->clear();
            break;
        case DbFieldExchange::KindBinary:
            static_cast<QByteArray*>(b.member)->clear();
            break;
        case DbFieldExchange::KindDate:
            static_cast<DbDateTime*>(b.member)->SetStatus(DbDateTime::Null);
            break;
        // Byte, Bool and Double members keep their value, having none that stands for NULL; the
        // forced flag alone carries the null for them.
        default:
            break;
        }
    }
}

// Setting the flag forces a column into the next write even though its value equals the loaded
// one. Clearing it does not hold a column back if its member differs from the loaded value,
// because ColumnChanged still compares them.
void DbRecordset::SetFieldDirty(const void* member, bool dirty)
{
    RequireOpen();
    if (member) {
        m_columns[ColumnOfMember(member)].dirty = dirty;
        return;
    }
    for (Column& c : m_columns) {
        if (c.binding >= 0)
            c.dirty = dirty;
    }
}

bool DbRecordset::IsFieldDirty(const void* member) const
{
    return ColumnChanged(ColumnOfMember(member));
}

QVariant DbRecordset::GetFieldValue(const QString& name) const
{
    const int index = GetFieldIndex(name);
    if (index < 0)
        throw DbException(kDbErrItemNotFound, name);
    return GetFieldValue(index);
}

QVariant DbRecordset::GetFieldValue(int index) const
{
    // During AddNew there may be no current row at all, yet the members can be read; only outside
    // an edit is a row required.
    if (m_editMode == dbEditNone)
        RequireCurrent();
    if (index < 0 || index >= int(m_columns.size()))
        throw DbException(kDbErrItemNotFound, QString::number(index));
    const Column& c = m_columns[index];
    const QVariant v = MemberValue(index);
    // The same order of sources as in IsFieldNull, but for unbound columns too. The kind passed
    // for those is a filler, as writeIsNull does not look at it when bound is false.
    const bool null = c.forcedNull || (ColumnChanged(index) ? writeIsNull(c.info, v, c.binding >= 0,
                                                                  c.binding >= 0 ? m_bindings[c.binding].kind
                                                                                 : DbFieldExchange::KindLong)
                                                            : c.null);
    if (null)
        return c.info.type == DbFieldType::Boolean ? QVariant(false) : QVariant();
    // The result follows the column's type, not the member's, so callers get the same kind of
    // variant whether or not the column is bound. A null Boolean comes back as false above, and
    // any other null as an empty variant.
    switch (c.info.type) {
    case DbFieldType::Long:
    case DbFieldType::Byte:
        return QVariant(v.toInt());
    case DbFieldType::Boolean:
        return QVariant(v.toInt() != 0);
    case DbFieldType::Double:
        return QVariant(v.toDouble());
    case DbFieldType::DateTime:
        // A bound date, or one given to SetFieldValue, is held as DbDateTime; an unbound one just
        // loaded is still the stored number of days.
        if (v.typeId() == qMetaTypeId<DbDateTime>())
            return QVariant(v.value<DbDateTime>().ToDateTime());
        return QVariant(DbDateTime(v.toDouble()).ToDateTime());
    case DbFieldType::Text:
    case DbFieldType::Memo:
        return QVariant(v.toString());
    case DbFieldType::LongBinary:
        return QVariant(v.toByteArray());
    case DbFieldType::Unknown:
        break;
    }
    return v;
}

void DbRecordset::SetFieldValue(const QString& name, const QVariant& value)
{
    const int index = GetFieldIndex(name);
    if (index < 0)
        throw DbException(kDbErrItemNotFound, name);
    SetFieldValue(index, value);
}

void DbRecordset::SetFieldValueNull(const QString& name)
{
    SetFieldValue(name, QVariant());
}

// Writes through to the bound member, so the member and the field value do not drift apart. Unlike
// a plain assignment to the member, it insists on AddNew or Edit having been called.
void DbRecordset::SetFieldValue(int index, const QVariant& value)
{
    RequireOpen();
    if (m_editMode == dbEditNone)
        throw DbException(kDbErrUpdateWithoutEdit);
    if (index < 0 || index >= int(m_columns.size()))
        throw DbException(kDbErrItemNotFound, QString::number(index));
    Column& c = m_columns[index];
    const bool null = !value.isValid() || value.isNull();
    QVariant v = value;
    // Qt dates are turned into the stored form before anything is kept; a date without a time
    // becomes the start of that day.
    if (!null && (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)) {
        const QDateTime dt =
            value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        v = QVariant::fromValue(DbDateTime::FromDateTime(dt));
    }
    c.dirty = true;
    // Setting a value also lifts a null forced earlier by SetFieldNull; setting a null variant
    // forces one, which is how a bound Byte, Bool or Double gets NULL.
    c.forcedNull = null;
    if (c.binding < 0) {
        c.value = v;
        return;
    }
    const DbFieldExchange::Binding& b = m_bindings[c.binding];
    switch (b.kind) {
    case DbFieldExchange::KindLong:
        *static_cast<qint32*>(b.member) = null ? NO_VALUE : v.toInt();
        break;
    case DbFieldExchange::KindByte:
        *static_cast<quint8*>(b.member) = null ? 0 : quint8(v.toUInt());
        break;
    case DbFieldExchange::KindBool:
        *static_cast<bool*>(b.member) = !null && v.toBool();
        break;
    case DbFieldExchange::KindDouble:
        *static_cast<double*>(b.member) = null ? 0.0 : v.toDouble();
        break;
    case DbFieldExchange::KindDate:
        // Accepts a DbDateTime, which includes the Qt dates converted above, or a number of days.
        if (null)
            *static_cast<DbDateTime*>(b.member) = DbDateTime();
        else if (v.typeId() == qMetaTypeId<DbDateTime>())
            *static_cast<DbDateTime*>(b.member) = v.value<DbDateTime>();
        else
            *static_cast<DbDateTime*>(b.member) = DbDateTime(v.toDouble());
        break;
    case DbFieldExchange::KindText:
        *static_cast<QString*>(b.member) = null ? QString() : v.toString();
        break;
    case DbFieldExchange::KindBinary:
        *static_cast<QByteArray*>(b.member) = null ? QByteArray() : v.toByteArray();
        break;
    }
}

// ---- Loading rows ---------------------------------------------------------

void DbRecordset::SnapshotLoaded()
{
    for (Column& c : m_columns) {
        c.dirty = false;
        c.forcedNull = false;
        if (c.binding < 0)
            continue;
        const DbFieldExchange::Binding& b = m_bindings[c.binding];
        switch (b.kind) {
        case DbFieldExchange::KindLong:
            c.loadedInt = *static_cast<const qint32*>(b.member);
            break;
        case DbFieldExchange::KindByte:
            c.loadedInt = *static_cast<const quint8*>(b.member);
            break;
        case DbFieldExchange::KindBool:
            c.loadedInt = *static_cast<const bool*>(b.member) ? 1 : 0;
            break;
        case DbFieldExchange::KindDouble:
            c.loadedDouble = *static_cast<const double*>(b.member);
            break;
        case DbFieldExchange::KindDate:
            c.loadedDate = *static_cast<const DbDateTime*>(b.member);
            break;
        case DbFieldExchange::KindText:
            c.loadedText = *static_cast<const QString*>(b.member); // shares the data
            break;
        case DbFieldExchange::KindBinary:
            c.loadedBytes = *static_cast<const QByteArray*>(b.member);
            break;
        }
    }
}

namespace {

// One column of a row being loaded, as each bound member kind takes it. A
// statement's column is read by SQLite's own conversions; a stored snapshot
// value by QVariant's.
class StatementCell
{
public:
    // The cell's value is read through the statement's column value: the
    // connection is used by one thread at a time (opened without SQLite's
    // mutex), so this reads exactly what the sqlite3_column_* calls read,
    // without their per-call locking and error bookkeeping.
    StatementCell(DbStatement& stmt, int column)
        : m_value(sqlite3_column_value(stmt.Handle(), column))
        , m_null(sqlite3_value_type(m_value) == SQLITE_NULL)
    {
    }
    bool IsNull() const { return m_null; }
    QVariant Value() const { return m_null ? QVariant() : DbValueVariant(m_value); }
    qint32 Long() const { return m_null ? NO_VALUE : qint32(sqlite3_value_int64(m_value)); }
    // Needs no test for null, as Bool and Double do not either: SQLite converts NULL to 0.
    quint8 Byte() const { return quint8(sqlite3_value_int(m_value)); }
    bool Bool() const { return sqlite3_value_int64(m_value) != 0; }
    double Double() const { return sqlite3_value_double(m_value); }
    DbDateTime Date() const { return m_null ? DbDateTime() : DbDateTime(sqlite3_value_double(m_value)); }
    QString Text() const { return m_null ? QString() : DbValueText(m_value); }
    QByteArray Binary() const { return m_null ? QByteArray() : DbValueBlob(m_value); }

private:
    // Declared before m_null, whose initial value is read from it.
    sqlite3_value* m_value;
    bool m_null;
};

// The same set of functions as StatementCell, which is what lets SetMembers take either. An
// invalid variant, such as one asked for beyond the end of a row, is a null cell.
class ValueCell
{
public:
    explicit ValueCell(QVariant value)
        : m_value(std::move(value))
        , m_null(!m_value.isValid() || m_value.isNull())
    {
    }
    bool IsNull() const { return m_null; }
    QVariant Value() const { return m_value; }
    qint32 Long() const { return m_null ? NO_VALUE : m_value.toInt(); }
    quint8 Byte() const { return quint8(m_value.toUInt()); }
    bool Bool() const { return m_value.toLongLong() != 0; }
    double Double() const { return m_value.toDouble(); }
    // Snapshot dates are kept as stored, a number of days, so they are read as a double here.
    DbDateTime Date() const { return m_null ? DbDateTime() : DbDateTime(m_value.toDouble()); }
    QString Text() const { return m_value.toString(); }
    QByteArray Binary() const { return m_value.toByteArray(); }

private:
    QVariant m_value;
    bool m_null;
};

// A column of a row of nulls: what AddNew starts from.
class NullCell
{
public:
    bool IsNull() const { return true; }
    QVariant Value() const { return QVariant(); }
    qint32 Long() const { return NO_VALUE; }
    quint8 Byte() const { return 0; }
    bool Bool() const { return false; }
    double Double() const { return 0.0; }
    DbDateTime Date() const { return DbDateTime(); }
    QString Text() const { return QString(); }
    QByteArray Binary() const { return QByteArray(); }
};

} // namespace

template <class CellAt>
void DbRecordset::SetMembers(CellAt cellAt)
{
    // Each member's value is also taken as the loaded value, as
    // SnapshotLoaded would take it, in the same pass over the columns.
    for (int i = 0; i < int(m_columns.size()); ++i) {
        Column& c = m_columns[i];
        const auto cell = cellAt(i);
        // Kept beside the member because the member cannot always tell: a Byte of 0 may have been
        // NULL in the row.
        c.null = cell.IsNull();
        c.dirty = false;
        c.forcedNull = false;
        if (c.binding < 0) {
            c.value = cell.Value();
            continue;
        }
        // The member is written and the loaded copy set from the same value, so ColumnChanged is
        // false for each column right after a load. If the two were taken by different
        // conversions, untouched columns would be written back.
        const DbFieldExchange::Binding& b = m_bindings[c.binding];
        switch (b.kind) {
        case DbFieldExchange::KindLong: {
            const qint32 v = cell.Long();
            *static_cast<qint32*>(b.member) = v;
            c.loadedInt = v;
            break;
        }
        case DbFieldExchange::KindByte: {
            const quint8 v = cell.Byte();
            *static_cast<quint8*>(b.member) = v;
            c.loadedInt = v;
            break;
        }
        case DbFieldExchange::KindBool: {
            const bool v = cell.Bool();
            *static_cast<bool*>(b.member) = v;
            c.loadedInt = v ? 1 : 0;
            break;
        }
        case DbFieldExchange::KindDouble: {
            const double v = cell.Double();
            *static_cast<double*>(b.member) = v;
            c.loadedDouble = v;
            break;
        }
        case DbFieldExchange::KindDate: {
            DbDateTime& member = *static_cast<DbDateTime*>(b.member);
            member = cell.Date();
            c.loadedDate = member;
            break;
        }
        case DbFieldExchange::KindText: {
            QString& member = *static_cast<QString*>(b.member);
            member = cell.Text();
            c.loadedText = member; // shares the data
            break;
        }
        case DbFieldExchange::KindBinary: {
            QByteArray& member = *static_cast<QByteArray*>(b.member);
            member = cell.Binary();
            c.loadedBytes = member;
            break;
        }
        }
    }
}

// first is the statement's column that holds the set's column 0; it is 1 for statements that
// deliver the rowid ahead of the others.
void DbRecordset::LoadFromStatement(DbStatement& stmt, int first)
{
    SetMembers([&stmt, first](int i) { return StatementCell(stmt, first + i); });
    RowLoaded();
}

void DbRecordset::LoadFromValues(const QVariantList& values)
{
    SetMembers([&values](int i) { return ValueCell(values.value(i)); });
    RowLoaded();
}

// Having a row means standing at neither end, so the three flags are set together here and in
// ClearRow; setting one alone would let MoveNext and MovePrev choose the wrong branch.
void DbRecordset::RowLoaded()
{
    Q_ASSERT(m_open);
    m_hasRow = true;
    m_deleted = false;
    m_bof = m_eof = false;
}

// Leaves the members and the place alone. Both flags true means an empty set, (false, true) past
// the last row and (true, false) before the first.
void DbRecordset::ClearRow(bool bof, bool eof)
{
    m_hasRow = false;
    m_deleted = false;
    m_bof = bof;
    m_eof = eof;
}

// Does not go through RowLoaded: the flags and the place still describe the row current before
// AddNew, to which Update and CancelUpdate return.
void DbRecordset::ResetMembersForAdd()
{
    SetMembers([](int) { return NullCell(); });
}

namespace {

// Resets a statement when leaving the scope: a reset statement holds no read
// transaction open between calls. Its bindings stay; every use binds all of
// its parameters again.
class ResetOnExit
{
public:
    explicit ResetOnExit(DbStatement& stmt)
        : m_stmt(stmt.Handle())
    {
    }
    ~ResetOnExit() { sqlite3_reset(m_stmt); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* m_stmt;
};

} // namespace

std::shared_ptr<DbStatement> DbRecordset::KeptStatement(const QString& sql)
{
    // Sets of the same table are opened again and again (one per person of
    // a report): their reading statements are kept by the connection and
    // taken over while no other set uses them, without the bindings of
    // their last user. Each use resets it when done (ResetOnExit).
    std::shared_ptr<DbStatement> stmt = m_database->LeaseStatement(sql);
    // The statement may have been left in mid-step by another user, and SQLite refuses to bind to
    // one that is.
    stmt->Reset();
    return stmt;
}

// Reads one row by its rowid. When the row no longer exists it returns false before anything is
// touched, so the members, the rowid and the place stay as they were and the caller decides what
// that means.
bool DbRecordset::LoadRowid(qint64 rowid)
{
    if (!m_rowidStatement) {
        // The text is stored in the shape, so other sets sharing that shape do not build it again.
        QString& sql = m_shape->rowidSql;
        if (sql.isEmpty())
            sql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = ?").arg(m_shape->selectList, DbQuoteName(m_table));
        m_rowidStatement = KeptStatement(sql);
    }
    DbStatement& stmt = *m_rowidStatement;
    ResetOnExit reset(stmt);
    stmt.BindInt64(1, rowid);
    if (!stmt.Step())
        return false;
    LoadFromStatement(stmt, 1);
    m_rowid = rowid;
    // Only table mode walks by key, so only there must the key values follow the row; a keyset
    // finds its place by m_pos.
    if (m_mode == ModeTable)
        SetPosition(stmt, rowid);
    return true;
}

// The place of the row just loaded from stmt (its columns from 1 on). Key
// texts bound to members share the member's string instead of converting
// the column a second time.
void DbRecordset::SetPosition(DbStatement& stmt, qint64 rowid)
{
    // The place is the values of the key columns in key order with the rowid last: for an index on
    // Name and Born it has three entries, without an index just the rowid. The rowid makes it
    // unique among rows with equal keys.
    const int n = int(m_keyColumns.size());
    if (m_keyValues.size() != n + 1)
        m_keyValues.resize(n + 1);
    for (int i = 0; i < n; ++i) {
        const int k = m_keyColumns[i];
        const Column& c = m_columns[k];
        QVariant& v = m_keyValues[i];
        if (c.null) {
            v = QVariant();
            continue;
        }
        const int type = sqlite3_column_type(stmt.Handle(), 1 + k);
        // The column's stored type decides, not its declared type, so that the key compares in
        // SQLite just as the stored value does.
        if (type == SQLITE_INTEGER) {
            v.setValue(qlonglong(stmt.Int64(1 + k)));
        } else if (type == SQLITE_TEXT && c.binding >= 0 && m_bindings[c.binding].kind == DbFieldExchange::KindText) {
            v.setValue(*static_cast<const QString*>(m_bindings[c.binding].member));
        } else {
            v = stmt.Value(1 + k);
        }
    }
    m_keyValues[n].setValue(qlonglong(rowid));
}

// ---- Table type: index and navigation -------------------------------------

void DbRecordset::SetCurrentIndex(const QString& index)
{
    RequireOpen();
    if (m_mode != ModeTable)
        throw DbException(kErrNotSupported, QStringLiteral("Operation is not supported for this type of object."));
    int found = -1;
    for (int slot = 0; slot < int(m_shape->indexes.size()); ++slot) {
        if (m_shape->indexes[slot].name == index)
            found = slot;
    }
    if (found < 0)
        throw DbException(kDbErrNoSuchIndex, index);
    UseIndex(found);
}

// Takes up the order of one index and goes to its first row, or to BOF and EOF if it has none. The
// old key values are dropped because they belong to the columns of another index. A pending AddNew
// or Edit is given up without writing.
void DbRecordset::UseIndex(int slot)
{
    m_index = m_shape->indexes[slot];
    m_indexSlot = slot;
    m_keyColumns = m_shape->keyColumns[size_t(slot)];
    m_keyValues.clear();
    // The navigation statements of every index used stay prepared, each
    // under its index's slot: a set that switches between two orders (a
    // look-up by name, then by id) would otherwise prepare them again at
    // every switch. The write statements do not depend on the order.
    // DAO puts the set on the first row of the new order.
    if (m_editMode != dbEditNone)
        m_editMode = dbEditNone;
    if (!RunNav(false, 0, CmpNone, {}))
        ClearRow(true, true);
}

// The rowid closes the list, so rows with equal keys have a fixed order and none is skipped or met
// twice. Descending turns every term, the rowid too, which makes it the exact mirror: for a key on
// Name and Born it gives Name DESC, Born DESC, rowid DESC.
QString DbRecordset::OrderBy(bool descending) const
{
    QStringList terms;
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    for (int k : m_keyColumns)
        terms << DbQuoteName(m_columns[k].origin) + dir;
    terms << QStringLiteral("rowid") + dir;
    return terms.join(QStringLiteral(", "));
}

// Navigation statements without a condition number their key parameters
// from 1; with a condition its "?" come first and the keys from
// kFirstKeyParam on.
// The parameter of a navigation statement's row skip (OFFSET); far above
// every key and condition parameter.
constexpr int kSkipParam = 999;

// Finds or prepares the statement that fetches one row: the first, in the given direction, whose
// leading prefix key levels equal the bound values and whose next level meets cmp. For the row
// comparisons the prefix is instead the number of levels compared together. The reference stays
// good only until the set's statements are released.
DbStatement& DbRecordset::NavStatement(bool descending, int prefix, Compare cmp, const QString& condition,
    bool withSkip)
{
    const bool fast = condition.isEmpty();
    // The small key holds the index's slot (0 for the rowid order) above the
    // bits of the kind; a table with more indexes than it has room for keeps
    // its statements under the text key.
    const bool smallKey = fast && m_indexSlot + 1 < (1 << 6);
    // The parts lie side by side without overlap: direction in bit 0, comparison from bit 1,
    // prefix from bit 5, skip in bit 24, slot plus one from bit 25. The rowid order has slot -1
    // and so gives 0 at the top. With the slot part below 64 the key stays within 31 bits and is
    // never negative.
    const int fastKey = ((m_indexSlot + 1) << 25) | (prefix << 5) | (int(cmp) << 1) | int(descending)
        | (withSkip ? 1 << 24 : 0);
    QString key;
    if (smallKey) {
        const auto found = m_navStatements.find(fastKey);
        if (found != m_navStatements.end())
            return *found->second;
    } else {
        key = QStringLiteral("nav:%1:%2:%3:%4:%5:")
                  .arg(m_indexSlot)
                  .arg(int(descending))
                  .arg(prefix)
                  .arg(int(cmp))
                  .arg(int(withSkip))
            + condition;
        const auto found = m_statements.find(key);
        if (found != m_statements.end())
            return *found->second;
    }
    // The text of a navigation without a condition depends on the shape
    // alone: every set of the table makes it once.
    QString* shared = smallKey ? &m_shape->navSql[fastKey] : nullptr;
    QString sql = shared ? *shared : QString();
    if (sql.isEmpty()) {
        const int firstKey = fast ? 1 : kFirstKeyParam;
        QStringList where;
        if (!fast)
            where << QLatin1Char('(') + condition + QLatin1Char(')');
        // Level i is the i-th key column, and the level after the last is the rowid. Without an
        // index level 0 is already the rowid, so the callers need no special case for that order.
        auto expr = [this](int level) {
            return level < int(m_keyColumns.size()) ? DbQuoteName(m_columns[m_keyColumns[level]].origin)
                                                    : QStringLiteral("rowid");
        };
        // With ignoreNulls a row whose first key column is NULL is not part of the order,
        // whichever way the set moves.
        if (m_index.ignoreNulls && !m_keyColumns.empty())
            where << expr(0) + QStringLiteral(" IS NOT NULL");
        const bool rowCompare = cmp == CmpRowGt || cmp == CmpRowGe || cmp == CmpRowLt || cmp == CmpRowLe;
        // For a key on Name and Born with prefix 3 and CmpRowGt this gives (Name, Born, rowid) >
        // (?1, ?2, ?3).
        if (rowCompare) {
            QStringList left;
            QStringList right;
            for (int i = 0; i < prefix; ++i) {
                left << expr(i);
                right << QStringLiteral("?%1").arg(firstKey + i);
            }
            const char* op = cmp == CmpRowGt ? " > " : cmp == CmpRowGe ? " >= " : cmp == CmpRowLt ? " < " : " <= ";
            where << QLatin1Char('(') + left.join(QStringLiteral(", ")) + QLatin1Char(')') + QLatin1String(op)
                    + QLatin1Char('(') + right.join(QStringLiteral(", ")) + QLatin1Char(')');
        } else {
            // IS instead of = because a key value may be null: Born = NULL is true for no row,
            // while Born IS NULL finds them.
            for (int i = 0; i < prefix; ++i)
                where << QStringLiteral("%1 IS ?%2").arg(expr(i)).arg(firstKey + i);
        }
        // The level after the equal ones carries the condition: with prefix 1 and CmpGt the text
        // is Name IS ?1 AND Born > ?2. RunNav has to bind one value beyond the prefix for CmpGt
        // and CmpLt, and none for the two null tests.
        switch (cmp) {
        case CmpGt:
            where << QStringLiteral("%1 > ?%2").arg(expr(prefix)).arg(firstKey + prefix);
            break;
        case CmpLt:
            where << QStringLiteral("%1 < ?%2").arg(expr(prefix)).arg(firstKey + prefix);
            break;
        case CmpNotNull:
            where << expr(prefix) + QStringLiteral(" IS NOT NULL");
            break;
        case CmpIsNull:
            where << expr(prefix) + QStringLiteral(" IS NULL");
            break;
        default:
            break;
        }
        sql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(m_shape->selectList, DbQuoteName(m_table));
        // Holds SQLite to the index whose order is wanted; a statement that cannot use it fails
        // when prepared instead of sorting the table at every move.
        if (!m_index.sqliteName.isEmpty())
            sql += QStringLiteral(" INDEXED BY ") + DbQuoteName(m_index.sqliteName);
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        sql += QStringLiteral(" ORDER BY ") + OrderBy(descending) + QStringLiteral(" LIMIT 1");
        if (withSkip)
            sql += QStringLiteral(" OFFSET ?%1").arg(kSkipParam);
        if (shared)
            *shared = sql;
    }
    std::shared_ptr<DbStatement> made;
    try {
        made = KeptStatement(sql);
    } catch (const DbException& e) {
        // The rest of the text is built here, so a generic failure with a condition present is put
        // down to the condition and reported as syntax error 3075.
        if (!fast && e.GetErrorCode() == kDbErrGeneric)
            throw DbException(kDbErrSyntax, e.GetDescription());
        throw;
    }
    // Taken before made is moved into a map: the move hands over the pointer, while the statement
    // itself stays where it is.
    DbStatement& stmt = *made;
    if (smallKey)
        m_navStatements.emplace(fastKey, std::move(made));
    else
        m_statements.emplace(key, std::move(made));
    return stmt;
}

// Runs one navigation and loads the row it finds. Without a hit it returns false and changes
// nothing, neither the members nor the place nor the flags, so a caller can try several
// comparisons in turn and only then call ClearRow.
bool DbRecordset::RunNav(bool descending, int prefix, Compare cmp, const QVariantList& values,
    const QString& condition, const QVariantList& condParams, qint64 skip)
{
    DbStatement& stmt = NavStatement(descending, prefix, cmp, condition, skip > 0);
    ResetOnExit reset(stmt);
    int firstKey = 1;
    if (!condition.isEmpty()) {
        // A condition given fewer values than it has "?" gets NULL for the rest.
        sqlite3_clear_bindings(stmt.Handle());
        for (int i = 0; i < condParams.size(); ++i)
            stmt.Bind(i + 1, condParams[i]);
        firstKey = kFirstKeyParam;
    }
    // With prefix 1 and CmpGt two values are bound, the equal one and the limit; with CmpRowGt and
    // prefix 3 exactly three. Levels for which the caller gave no value are bound as NULL.
    const int bound = prefix + (cmp == CmpGt || cmp == CmpLt ? 1 : 0);
    for (int i = 0; i < bound; ++i) {
        if (i < values.size())
            stmt.Bind(firstKey + i, values[i]);
        else
            stmt.BindNull(firstKey + i);
    }
    if (skip > 0)
        stmt.Bind(kSkipParam, skip);
    if (!stmt.Step())
        return false;
    // values may be m_keyValues itself: it is rewritten only now that the
    // statement has used it.
    LoadFromStatement(stmt, 1);
    m_rowid = stmt.Int64(0);
    SetPosition(stmt, m_rowid);
    return true;
}

// Moves to the first row after (forward) or the last row before the place
// `position` (a prefix of the index key, optionally followed by the rowid),
// including rows equal to it when inclusive.
//
// A place without nulls is one row-value comparison: SQL compares the
// levels left to right, so every row after the place compares greater even
// where a later level is NULL, and every row before it does not. Backward,
// rows with a NULL where the place has a value sort before it but compare
// unknown, so the comparison answers only when a single key level is
// compared (all NULL keys then come before every row it can find).
// Otherwise, and for places with nulls, each level of the key is tried from
// the deepest up.
bool DbRecordset::TableStepFrom(bool forward, const QVariantList& position, bool inclusive, const QString& condition,
    const QVariantList& condParams)
{
    // p counts the levels given: n + 1 for a current place, which ends in the rowid, and possibly
    // fewer for Seek. With fewer, rows that agree in the given levels count as equal to the place.
    const int p = int(position.size());
    const int n = int(m_keyColumns.size());
    bool keyHasNull = false;
    for (int i = 0; i < std::min(p, n); ++i)
        keyHasNull = keyHasNull || position[i].isNull();
    // Forward from (Smith, 12, rowid 9) this asks for (Name, Born, rowid) > (Smith, 12, 9) and is
    // done in one statement. Backward from the same place two key levels would be compared, so it
    // goes level by level below.
    if (!keyHasNull && p > 0 && (forward || std::min(p, n) <= 1)) {
        const Compare cmp = forward ? (inclusive ? CmpRowGe : CmpRowGt) : (inclusive ? CmpRowLe : CmpRowLt);
        if (RunNav(!forward, p, cmp, position, condition, condParams))
            return true;
        if (forward || n == 0)
            return false;
        // Only rows with a NULL first key level are left, before all others.
        return RunNav(true, 0, CmpIsNull, position, condition, condParams);
    }
    // The rows equal to the place come first in either direction, so they are tried before any row
    // beyond it.
    if (inclusive && RunNav(!forward, p, CmpNone, position, condition, condParams))
        return true;
    // Forward from (Smith, NULL, rowid 9) the tries are: Smith and NULL with a rowid above 9, then
    // Smith with Born not NULL, then a Name above Smith. The deepest level comes first because its
    // rows lie nearest to the place; turning the order round would jump over them.
    for (int i = p; i >= 1; --i) {
        // A unique key without nulls has no other row with the same key.
        if (i == n + 1 && n > 0 && m_index.unique && !keyHasNull && condition.isEmpty())
            continue;
        const QVariant& v = position[i - 1];
        const bool isRowidLevel = i == n + 1;
        // Forward from a null, all values are still to come, since NULL sorts first in SQLite.
        // Backward from a value, the smaller values come first and the nulls after them; backward
        // from a null nothing is left at that level. The rowid is never NULL, so its level has no
        // such second try.
        if (forward) {
            if (RunNav(false, i - 1, v.isNull() ? CmpNotNull : CmpGt, position, condition, condParams))
                return true;
        } else {
            if (!v.isNull() && RunNav(true, i - 1, CmpLt, position, condition, condParams))
                return true;
            if (!v.isNull() && !isRowidLevel && RunNav(true, i - 1, CmpIsNull, position, condition, condParams))
                return true;
        }
    }
    return false;
}

// Moves skip + 1 rows forward in one statement where one row-value
// comparison finds every row after the current place (a place without
// nulls); at the end the set is at EOF. False when the place does not allow
// it, the caller then steps row by row.
bool DbRecordset::TableSkipForward(qint64 skip)
{
    const QVariantList& position = CurrentPosition();
    const int p = int(position.size());
    const int n = int(m_keyColumns.size());
    if (p == 0)
        return false;
    for (int i = 0; i < std::min(p, n); ++i) {
        if (position[i].isNull())
            return false;
    }
    // Move(5) arrives here with skip 4: OFFSET 4 passes over four rows after the place and the
    // fifth is loaded. Running out of rows is a finished move to EOF, hence true as well.
    if (!RunNav(false, p, CmpRowGt, position, QString(), {}, skip))
        ClearRow(false, true);
    return true;
}

// Looks up a row by leading key values, in the current index or by rowid when there is none. Fewer
// values than key columns are allowed: on Name and Born, Seek "=" with only Smith finds the first
// Smith in the order of Born. A miss returns false and leaves the set at EOF; only wrong use
// throws.
bool DbRecordset::Seek(const QString& op, const QVariantList& keyValues)
{
    RequireOpen();
    if (m_mode != ModeTable)
        throw DbException(kErrNotSupported, QStringLiteral("Operation is not supported for this type of object."));
    const int n = int(m_keyColumns.size());
    const int limit = n == 0 ? 1 : n;
    // The rowid order has no key columns but can still be searched by one value, the rowid itself.
    if (keyValues.isEmpty() || keyValues.size() > limit)
        throw DbException(kDbErrGeneric, QStringLiteral("Seek needs between 1 and %1 key values.").arg(limit));
    m_editMode = dbEditNone;
    bool found = false;
    if (op == QLatin1String("="))
        found = RunNav(false, int(keyValues.size()), CmpNone, keyValues);
    else if (op == QLatin1String(">="))
        found = TableStepFrom(true, keyValues, true);
    else if (op == QLatin1String(">"))
        found = TableStepFrom(true, keyValues, false);
    else if (op == QLatin1String("<="))
        found = TableStepFrom(false, keyValues, true);
    else if (op == QLatin1String("<"))
        found = TableStepFrom(false, keyValues, false);
    else
        throw DbException(kDbErrGeneric, QStringLiteral("Unknown Seek comparison '%1'.").arg(op));
    if (!found)
        ClearRow(false, true);
    return found;
}

// ---- Navigation -----------------------------------------------------------

bool DbRecordset::GoToEnd(bool last)
{
    // A table asks for the first row of the ascending or descending order. The sets step inwards
    // from just outside the list, which passes over deleted rows at either end.
    if (m_mode == ModeTable)
        return RunNav(last, 0, CmpNone, {});
    return last ? SetStep(SetSize(), -1) : SetStep(-1, 1);
}

void DbRecordset::MoveToEnd(bool last)
{
    RequireOpen();
    m_editMode = dbEditNone;
    // An empty set is an error here, as in DAO, while MoveNext and MovePrev running off the end
    // only set the flag.
    if (!GoToEnd(last)) {
        ClearRow(true, true);
        throw DbException(kDbErrNoCurrentRecord);
    }
}

void DbRecordset::MoveFirst()
{
    MoveToEnd(false);
}

void DbRecordset::MoveLast()
{
    MoveToEnd(true);
}

void DbRecordset::MoveNext()
{
    RequireOpen();
    if (m_eof)
        throw DbException(kDbErrNoCurrentRecord);
    m_editMode = dbEditNone;
    // From before the first row the next one is the first, so there is no place to step from.
    if (m_bof) {
        if (!GoToEnd(false))
            ClearRow(true, true);
        return;
    }
    // After Delete both end flags are still false, so the step starts from the deleted row's place
    // and finds the row that followed it.
    const bool found = m_mode == ModeTable ? TableStepFrom(true, CurrentPosition(), false) : SetStep(m_pos, 1);
    if (!found)
        ClearRow(false, true);
}

void DbRecordset::MovePrev()
{
    RequireOpen();
    if (m_bof)
        throw DbException(kDbErrNoCurrentRecord);
    m_editMode = dbEditNone;
    // Steps back in from past the end to the last row. A deleted row is excluded because its place
    // is still known and the step must start there.
    if (m_eof && !m_hasRow && !m_deleted) {
        if (!GoToEnd(true))
            ClearRow(true, true);
        return;
    }
    const bool found = m_mode == ModeTable ? TableStepFrom(false, CurrentPosition(), false) : SetStep(m_pos, -1);
    if (!found)
        ClearRow(true, false);
}

void DbRecordset::Move(int rows)
{
    RequireOpen();
    // Move(0) reads the current row again, which also drops an edit in progress. If the row has
    // been deleted meanwhile there is nothing to load and error 3021 is thrown.
    if (rows == 0) {
        RequireCurrent();
        m_editMode = dbEditNone;
        if (!ReloadCurrent())
            throw DbException(kDbErrNoCurrentRecord);
        return;
    }
    // A long move in a table is tried as one statement. It needs a place to start from, so at
    // either end, or with a null in the key, the single steps below do the work.
    if (rows > 1 && m_mode == ModeTable && !m_bof && !m_eof) {
        m_editMode = dbEditNone;
        if (TableSkipForward(rows - 1))
            return;
    }
    for (int i = 0; i < std::abs(rows); ++i) {
        if (rows > 0) {
            MoveNext();
            // Stopping at the end matters: one more MoveNext would throw, whereas a move too far
            // should just arrive at EOF.
            if (m_eof)
                break;
        } else {
            MovePrev();
            if (m_bof)
                break;
        }
    }
}

long DbRecordset::GetRecordCount()
{
    RequireOpen();
    if (m_mode == ModeSnapshot)
        return long(m_rows.size());
    if (m_mode == ModeKeyset) {
        // Deleted rows leave a 0 in the list and are not counted. Rows removed by other statements
        // still are, until Requery builds the list again.
        long count = 0;
        for (qint64 r : m_keyset)
            count += r != 0 ? 1 : 0;
        return count;
    }
    // The connection's running total of changed rows serves as a stamp: while it stands still, the
    // count cannot have changed through this connection and the table is not counted again.
    const qint64 changes = sqlite3_total_changes64(m_database->Handle());
    if (m_cachedCount < 0 || changes != m_countChanges) {
        m_cachedCount = long(m_database->QueryValue(QStringLiteral("SELECT count(*) FROM ") + DbQuoteName(m_table))
                                 .toLongLong());
        m_countChanges = changes;
    }
    return m_cachedCount;
}

DbBookmark DbRecordset::GetBookmark() const
{
    RequireCurrent();
    // Snapshot positions are shifted by one, so position 0 gives bookmark 1 and 0 remains free for
    // "no bookmark", which SetBookmark refuses.
    return m_mode == ModeSnapshot ? DbBookmark(m_pos + 1) : m_rowid;
}

void DbRecordset::SetBookmark(DbBookmark bookmark)
{
    RequireOpen();
    m_editMode = dbEditNone;
    // Each mode goes on to the throw below if the row is gone. A bookmark of 0 must not reach the
    // keyset search, where 0 marks a deleted row.
    if (bookmark != 0) {
        if (m_mode == ModeTable && LoadRowid(bookmark))
            return;
        if (m_mode == ModeSnapshot && bookmark > 0 && bookmark <= qint64(m_rows.size()) && SetLoad(int(bookmark - 1)))
            return;
        if (m_mode == ModeKeyset) {
            for (int i = 0; i < int(m_keyset.size()); ++i) {
                if (m_keyset[i] == bookmark && SetLoad(i))
                    return;
            }
        }
    }
    throw DbException(kErrInvalidBookmark, QStringLiteral("Not a valid bookmark."));
}

// ---- Keyset and snapshot --------------------------------------------------

void DbRecordset::BuildSet(const QVariantList& params)
{
    m_keyset.clear();
    m_rows.clear();
    const LeasedStatement lease(*m_database, m_mode == ModeKeyset ? m_setSql : m_sql);
    DbStatement& stmt = *lease.stmt;
    stmt.BindAll(params);
    while (stmt.Step()) {
        if (m_mode == ModeKeyset) {
            m_keyset.push_back(stmt.Int64(0));
            continue;
        }
        QVariantList row;
        row.reserve(stmt.ColumnCount());
        for (int i = 0; i < stmt.ColumnCount(); ++i)
            row.append(stmt.Value(i));
        m_rows.push_back(row);
    }
}

bool DbRecordset::KeysetLoad(int pos)
{
    // 0 marks a row deleted through this set; LoadRowid also fails for one that something else has
    // deleted.
    const qint64 rowid = m_keyset[pos];
    return rowid != 0 && LoadRowid(rowid);
}

int DbRecordset::SetSize() const
{
    return int(m_mode == ModeKeyset ? m_keyset.size() : m_rows.size());
}

bool DbRecordset::SetLoad(int pos)
{
    Q_ASSERT(pos >= 0 && pos < SetSize());
    // m_pos moves only after the row is loaded, so a failed try leaves the set on its old row.
    if (m_mode == ModeSnapshot)
        LoadFromValues(m_rows[pos]);
    else if (!KeysetLoad(pos))
        return false;
    m_pos = pos;
    return true;
}

bool DbRecordset::ReloadCurrent()
{
    if (m_mode != ModeSnapshot)
        return LoadRowid(m_rowid);
    LoadFromValues(m_rows[m_pos]);
    return true;
}

// Tries positions one after another, starting beside from, until one can be loaded: from 3
// forward, with position 4 deleted, it ends on 5. If none is left m_pos rests just outside the
// list, at the size or at -1, from where a step back finds the nearest row.
bool DbRecordset::SetStep(int from, int direction)
{
    const int size = SetSize();
    for (int i = from + direction; i >= 0 && i < size; i += direction) {
        if (SetLoad(i))
            return true;
    }
    m_pos = direction > 0 ? size : -1;
    return false;
}

// Gives one answer for each position of the set, in the set's order, so that FindInSet can search
// in either direction. SQLite evaluates the condition in both modes, so it means the same there as
// in a table.
QList<bool> DbRecordset::EvaluateCondition(const QString& condition, const QVariantList& params)
{
    QList<bool> matches;
    try {
        if (m_mode == ModeKeyset) {
            const LeasedStatement lease(
                *m_database, QStringLiteral("SELECT __tmr_rowid FROM (%1) WHERE (%2)").arg(m_setSql, condition));
            DbStatement& stmt = *lease.stmt;
            // The set's own query stands inside the brackets and comes first in the text, so its
            // parameters are bound ahead of the condition's.
            stmt.BindAll(m_params + params);
            QSet<qint64> rowids;
            while (stmt.Step())
                rowids.insert(stmt.Int64(0));
            // The query's result is used only as a collection of rowids; order and positions come
            // from m_keyset, and deleted entries never match.
            for (qint64 r : m_keyset)
                matches.append(r != 0 && rowids.contains(r));
            return matches;
        }
        // A snapshot has no table to ask, so each row is passed in as parameters named like the
        // columns. SELECT 1 FROM (SELECT ?101 AS Name) WHERE (Name = ?) gives a row exactly when
        // the condition holds, and that is what Step answers.
        QStringList columns;
        for (int i = 0; i < int(m_columns.size()); ++i)
            columns << QStringLiteral("?%1 AS %2").arg(kFirstKeyParam + i).arg(DbQuoteName(m_columns[i].info.name));
        DbStatement stmt(m_database->Handle(),
            QStringLiteral("SELECT 1 FROM (SELECT %1) WHERE (%2)").arg(columns.join(QStringLiteral(", ")), condition));
        // The condition's "?" are numbered after the row's parameters.
        const int firstCondParam = sqlite3_bind_parameter_count(stmt.Handle()) - int(params.size()) + 1;
        for (const QVariantList& row : m_rows) {
            stmt.Reset();
            for (int i = 0; i < row.size(); ++i)
                stmt.Bind(kFirstKeyParam + i, row[i]);
            for (int i = 0; i < params.size(); ++i)
                stmt.Bind(firstCondParam + i, params[i]);
            matches.append(stmt.Step());
        }
    } catch (const DbException& e) {
        if (e.GetErrorCode() == kDbErrGeneric)
            throw DbException(kDbErrSyntax, e.GetDescription());
        throw;
    }
    return matches;
}

// A search without a hit leaves the row and the place untouched, so the caller is still where it
// started.
bool DbRecordset::FindInSet(int from, int direction, const QString& condition, const QVariantList& params)
{
    const QList<bool> matches = EvaluateCondition(condition, params);
    for (int i = from + direction; i >= 0 && i < matches.size(); i += direction) {
        if (matches[i] && SetLoad(i))
            return true;
    }
    return false;
}

bool DbRecordset::FindFirst(const QString& condition, const QVariantList& params)
{
    RequireOpen();
    m_editMode = dbEditNone;
    if (m_mode == ModeTable)
        return RunNav(false, 0, CmpNone, {}, condition, params);
    return FindInSet(-1, 1, condition, params);
}

bool DbRecordset::FindLast(const QString& condition, const QVariantList& params)
{
    RequireOpen();
    m_editMode = dbEditNone;
    if (m_mode == ModeTable)
        return RunNav(true, 0, CmpNone, {}, condition, params);
    return FindInSet(SetSize(), -1, condition, params);
}

bool DbRecordset::FindNext(const QString& condition, const QVariantList& params)
{
    RequireOpen();
    // From before the first row every row is still to be searched, so this is a FindFirst; from
    // past the end nothing is. A deleted row keeps its place, and the search goes on from there.
    if (m_bof && !m_hasRow)
        return FindFirst(condition, params);
    if (m_eof && !m_hasRow && !m_deleted)
        return false;
    m_editMode = dbEditNone;
    if (m_mode == ModeTable)
        return TableStepFrom(true, CurrentPosition(), false, condition, params);
    return FindInSet(m_pos, 1, condition, params);
}

bool DbRecordset::FindPrev(const QString& condition, const QVariantList& params)
{
    RequireOpen();
    if (m_eof && !m_hasRow && !m_deleted)
        return FindLast(condition, params);
    if (m_bof && !m_hasRow)
        return false;
    m_editMode = dbEditNone;
    if (m_mode == ModeTable)
        return TableStepFrom(false, CurrentPosition(), false, condition, params);
    return FindInSet(m_pos, -1, condition, params);
}

void DbRecordset::Requery()
{
    RequireOpen();
    m_editMode = dbEditNone;
    // Runs the query again with the parameters given to Open. A table has no list to rebuild;
    // going to its first row is enough.
    if (m_mode != ModeTable)
        BuildSet(m_params);
    if (!GoToEnd(false))
        ClearRow(true, true);
}

// ---- Editing --------------------------------------------------------------

void DbRecordset::AddNew()
{
    RequireUpdatable();
    // An edit in progress is cancelled first, to bring the members back to the stored row before
    // they are cleared.
    if (m_editMode == dbEditInProgress)
        CancelUpdate();
    // Remembers whether there is a row to return to. A second AddNew in a row must not ask again,
    // since the answer belongs to the state before the first one.
    if (m_editMode == dbEditNone)
        m_savedHasRow = m_hasRow && !m_deleted;
    ResetMembersForAdd();
    m_editMode = dbEditAdd;
}

// Members assigned before Edit count as loaded values and are not written by Update; changes have
// to follow the call. The rowid is noted on its own for the UPDATE.
void DbRecordset::Edit()
{
    RequireUpdatable();
    RequireCurrent();
    m_editMode = dbEditInProgress;
    m_editRowid = m_rowid;
    SnapshotLoaded();
}

void DbRecordset::CancelUpdate()
{
    RequireOpen();
    if (m_editMode == dbEditNone)
        throw DbException(kDbErrUpdateWithoutEdit);
    const bool adding = m_editMode == dbEditAdd;
    m_editMode = dbEditNone;
    // With no row before AddNew there is none to bring back, and the end flags still stand as they
    // were.
    if (adding && !m_savedHasRow) {
        m_hasRow = false;
        return;
    }
    // Bring the members back to the stored row.
    if (!ReloadCurrent())
        m_hasRow = false;
}

// Lengths are counted in QString's units, not in bytes of UTF-8. Only changed columns are tested,
// so a stored text that is already too long does not block an edit of another column.
void DbRecordset::CheckTextLimits() const
{
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const Column& c = m_columns[i];
        if (c.info.type != DbFieldType::Text || c.info.size <= 0 || !ColumnChanged(i) || c.forcedNull)
            continue;
        const qsizetype size = c.binding >= 0 && m_bindings[c.binding].kind == DbFieldExchange::KindText
            ? static_cast<const QString*>(m_bindings[c.binding].member)->size()
            : MemberValue(i).toString().size();
        if (size > c.info.size)
            throw DbException(kDbErrTextTooLong);
    }
}

// Binds what the column shall hold after the write. Which member values become NULL must match
// writeIsNull. Boolean columns and unbound columns take the slower way through a variant at the
// end.
void DbRecordset::BindMemberValue(DbStatement& stmt, int param, int column) const
{
    const Column& c = m_columns[column];
    if (c.forcedNull) {
        if (c.info.type == DbFieldType::Boolean)
            stmt.BindInt64(param, 0); // Yes/No is never null
        else
            stmt.BindNull(param);
        return;
    }
    // Members of the usual kinds bind directly, without a QVariant.
    if (c.binding >= 0 && c.info.type != DbFieldType::Boolean) {
        const DbFieldExchange::Binding& b = m_bindings[c.binding];
        sqlite3_stmt* h = stmt.Handle();
        int rc = SQLITE_OK;
        switch (b.kind) {
        case DbFieldExchange::KindLong: {
            const qint32 v = *static_cast<const qint32*>(b.member);
            rc = v == NO_VALUE ? sqlite3_bind_null(h, param) : sqlite3_bind_int64(h, param, v);
            break;
        }
        case DbFieldExchange::KindByte:
            rc = sqlite3_bind_int64(h, param, *static_cast<const quint8*>(b.member));
            break;
        case DbFieldExchange::KindBool:
            rc = sqlite3_bind_int64(h, param, *static_cast<const bool*>(b.member) ? 1 : 0);
            break;
        case DbFieldExchange::KindDouble:
            rc = sqlite3_bind_double(h, param, *static_cast<const double*>(b.member));
            break;
        case DbFieldExchange::KindDate: {
            const DbDateTime& d = *static_cast<const DbDateTime*>(b.member);
            rc = d.IsValid() ? sqlite3_bind_double(h, param, d.GetDays()) : sqlite3_bind_null(h, param);
            break;
        }
        case DbFieldExchange::KindText: {
            const QString& text = *static_cast<const QString*>(b.member);
            if (text.isEmpty()) {
                rc = sqlite3_bind_null(h, param);
            } else {
                // utf8 ends with this block, before the statement runs, so SQLite is told to make
                // its own copy with SQLITE_TRANSIENT.
                const QByteArray utf8 = text.toUtf8();
                rc = sqlite3_bind_text64(h, param, utf8.constData(), sqlite3_uint64(utf8.size()),
                    SQLITE_TRANSIENT, SQLITE_UTF8);
            }
            break;
        }
        case DbFieldExchange::KindBinary: {
            const QByteArray& bytes = *static_cast<const QByteArray*>(b.member);
            rc = bytes.isEmpty() ? sqlite3_bind_null(h, param)
                                 : sqlite3_bind_blob64(h, param, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            throw DbException::FromSqlite(m_database->Handle(), rc);
        return;
    }
    const QVariant v = MemberValue(column);
    const DbFieldExchange::Kind kind = c.binding >= 0 ? m_bindings[c.binding].kind : DbFieldExchange::KindLong;
    if (c.forcedNull || writeIsNull(c.info, v, c.binding >= 0, kind)) {
        if (c.info.type == DbFieldType::Boolean)
            stmt.BindInt64(param, 0); // Yes/No is never null
        else
            stmt.BindNull(param);
        return;
    }
    if (c.binding >= 0 && kind == DbFieldExchange::KindBool)
        stmt.BindInt64(param, v.toBool() ? 1 : 0);
    else if (c.info.type == DbFieldType::Boolean)
        stmt.BindInt64(param, v.toBool() ? 1 : 0);
    else
        stmt.Bind(param, v);
}

namespace {

// The INSERT (adding) or UPDATE of the quoted columns; the UPDATE takes the
// rowid after their values.
QString writeSql(const QString& table, bool adding, const QStringList& columns)
{
    if (!adding) {
        QStringList sets;
        for (const QString& n : columns)
            sets << n + QStringLiteral(" = ?");
        return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
            .arg(DbQuoteName(table), sets.join(QStringLiteral(", ")));
    }
    if (columns.isEmpty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(DbQuoteName(table));
    QStringList marks;
    for (int i = 0; i < int(columns.size()); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(DbQuoteName(table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

} // namespace

// Writes the changed columns and nothing else, then takes up a current row again. Checks run
// before the write, and the edit mode ends only after it, so a failed Update leaves the edit open:
// the caller can correct a member and call it again or cancel.
void DbRecordset::Update()
{
    RequireOpen();
    if (m_editMode == dbEditNone)
        throw DbException(kDbErrUpdateWithoutEdit);
    RequireUpdatable();
    const bool adding = m_editMode == dbEditAdd;
    CheckTextLimits();
    std::vector<int>& changed = m_changed;
    changed.clear();
    // In an INSERT the columns left out here get the table's defaults. A member set to the very
    // value it holds for a null, such as a Byte of 0, counts as unchanged and is left out too,
    // unless it is marked dirty.
    for (int i = 0; i < int(m_columns.size()); ++i) {
        if (ColumnChanged(i))
            changed.push_back(i);
    }
    for (int k : m_shape->primaryColumns) {
        if (k < 0)
            continue;
        const Column& c = m_columns[k];
        const bool isChanged = ColumnChanged(k);
        const DbFieldExchange::Kind kind = c.binding >= 0 ? m_bindings[c.binding].kind : DbFieldExchange::KindLong;
        // An untouched key column is null in a new row if the table has no default for it, and in
        // an edited row if it was null when loaded.
        const bool finalNull = isChanged ? (c.forcedNull || writeIsNull(c.info, MemberValue(k), c.binding >= 0, kind))
                                         : (adding ? c.info.defaultValue.isEmpty() : c.null);
        if (finalNull)
            throw DbException(kDbErrNullKey);
    }
    // The set of changed columns names the statement: an UPDATE of columns 0 and 3 has mask 1 + 8
    // = 9, an INSERT of the same two has bit 63 as well. With at most 62 columns the column bits
    // end at 61 and cannot meet it.
    quint64 mask = 0;
    const bool maskable = m_columns.size() <= 62;
    for (int i : changed)
        mask |= quint64(1) << i;
    mask |= adding ? (quint64(1) << 63) : 0;
    auto cached = maskable ? m_writeStatements.find(mask) : m_writeStatements.end();
    QStringList names;
    if (cached == m_writeStatements.end()) {
        for (int i : changed)
            names << DbQuoteName(m_columns[i].origin);
    }
    qint64 rowid = m_editRowid;
    // An edit that changed nothing runs no statement, but still ends the edit and loads the row
    // again.
    if (adding || !changed.empty()) {
        DbStatement* stmt = cached != m_writeStatements.end() ? cached->second.get() : nullptr;
        if (!stmt) {
            const QString sql = writeSql(m_table, adding, names);
            auto made = std::make_unique<DbStatement>(m_database->Handle(), sql, true);
            stmt = made.get();
            if (maskable)
                m_writeStatements.emplace(mask, std::move(made));
            else
                m_statements[sql] = std::move(made);
        }
        // Reset before binding as well as after the run, because a failed Execute throws past the
        // later one and leaves the statement in mid-step.
        stmt->Reset();
        for (int i = 0; i < int(changed.size()); ++i)
            BindMemberValue(*stmt, i + 1, changed[i]);
        if (!adding)
            stmt->BindInt64(int(changed.size()) + 1, m_editRowid);
        stmt->Execute();
        stmt->Reset();
        // Read right after the INSERT, since a later one on the same connection would replace it.
        if (adding)
            rowid = sqlite3_last_insert_rowid(m_database->Handle());
    }
    m_editMode = dbEditNone;
    m_lastModified = rowid;
    if (adding) {
        // The new row joins the end of the keyset whatever order the query has; Requery puts it in
        // its place.
        if (m_mode == ModeKeyset)
            m_keyset.push_back(rowid);
        // The row current before AddNew stays current.
        if (m_savedHasRow && LoadRowid(m_rowid))
            return;
        // Nothing was current before AddNew, so nothing is now; the new row is reached through
        // m_lastModified. A set that stood at neither end is put at EOF.
        m_hasRow = false;
        if (!m_bof && !m_eof)
            m_eof = true;
        return;
    }
    // An edited row stays current, at its new place in the order.
    if (!LoadRowid(rowid))
        m_hasRow = false;
}

// Deletes the current row and leaves the set without one until the next move. A pending edit is
// dropped first. The rowid, the key values and m_pos are kept on purpose, for they are the place
// from which the moves go on.
void DbRecordset::Delete()
{
    RequireUpdatable();
    if (m_editMode != dbEditNone)
        m_editMode = dbEditNone;
    RequireCurrent();
    DbStatement& stmt = m_database->CachedStatement(
        QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(DbQuoteName(m_table)));
    stmt.BindInt64(1, m_rowid);
    stmt.Execute();
    stmt.Reset();
    // The entry is zeroed, not removed, so that the positions of all other rows and m_pos itself
    // stay valid.
    if (m_mode == ModeKeyset && m_pos >= 0 && m_pos < int(m_keyset.size()))
        m_keyset[m_pos] = 0;
    m_hasRow = false;
    m_deleted = true; // the place stays for MoveNext and MovePrev
}

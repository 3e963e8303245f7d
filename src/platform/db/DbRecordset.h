// A recordset with DAO's semantics on SQLite.
//
// Types:
//   * dbOpenTable: all rows of one table in the order of its current index
//     (SetCurrentIndex), positioned by Seek. An ignore-nulls index holds only
//     the rows whose first key field is not null.
//   * dbOpenDynaset: the rows of a SELECT. A SELECT whose columns all come
//     from one table keeps a keyset of rowids (rows are read fresh and are
//     updatable); any other SELECT (joins with columns of several tables,
//     aggregates, DISTINCT) is a read-only snapshot of its rows.
//   * dbOpenSnapshot: always the read-only snapshot.
//
// Guarantees:
//   * The position is a place in the order, not a row: after Delete, or when
//     rows are added, edited or deleted through any recordset of the same
//     database, MoveNext goes to the row that follows the old place (for a
//     deleted current row: the row that followed it). After Update of an
//     edited row the position follows the row to its new place.
//   * After AddNew + Update the position is the row that was current before
//     AddNew; GetLastModifiedBookmark() names the added (or edited) row.
//   * Bookmarks are rowids: they survive edits and stay valid until the row
//     is deleted.
//   * Moving past the end sets EOF, before the start BOF; moving further, or
//     reading fields without a current row, throws 3021.
//   * Update writes exactly the fields whose member changed since the row was
//     loaded (or since AddNew), plus those marked dirty; null Long members
//     (0x4A4D4120) and empty texts write NULL; Yes/No writes 0/1; a text
//     longer than its Text(n) column throws 3163 and writes nothing.
//   * A null in a field of the table's primary index throws 3058.
//   * Statements are prepared once per recordset and reused.
//   * Engine failures throw DbException.
#pragma once

#include "platform/db/DbFieldExchange.h"
#include "platform/db/DbSchema.h"
#include "platform/db/DbStatement.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <unordered_map>
#include <vector>

class DbDatabase;
struct DbTableShape;

enum DbOpenType { dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4 };
enum DbEditMode { dbEditNone = 0, dbEditInProgress = 1, dbEditAdd = 2 };
using DbBookmark = qint64; // a rowid; 0 is no bookmark

class DbRecordset
{
public:
    explicit DbRecordset(DbDatabase* database);
    virtual ~DbRecordset();
    DbRecordset(const DbRecordset&) = delete;
    DbRecordset& operator=(const DbRecordset&) = delete;

    // source: a table name ("[Events]" or "Events") or a SELECT; empty means
    // GetDefaultSQL(). A table opened as dbOpenTable starts on its primary
    // key (when it has one) at the first row.
    virtual void Open(int openType = dbOpenTable, const QString& source = QString(), const QVariantList& params = {});
    virtual void Close();
    bool IsOpen() const { return m_open; }
    int GetType() const { return m_type; }
    bool CanUpdate() const;
    DbDatabase* GetDatabase() const { return m_database; }
    QString GetTableName() const { return m_table; } // empty for a snapshot
    QString GetSQL() const { return m_sql; }

    virtual QString GetDefaultSQL() const { return QString(); }
    virtual void DoFieldExchange(DbFieldExchange&) {}

    // Table type: the current index by Jet's name (3800 when missing).
    void SetCurrentIndex(const QString& index);
    QString GetCurrentIndex() const { return m_index.name; }
    // "=", ">", ">=", "<", "<=" with one value per leading index field (fewer
    // values than fields compare only those). True when found; otherwise
    // there is no current row (EOF).
    bool Seek(const QString& op, const QVariantList& keyValues);

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrev();
    void Move(int rows);
    bool IsBOF() const { return m_bof; }
    bool IsEOF() const { return m_eof; }
    long GetRecordCount();

    DbBookmark GetBookmark() const;
    void SetBookmark(DbBookmark bookmark);
    DbBookmark GetLastModifiedBookmark() const { return m_lastModified; }

    // The condition is SQL over the recordset's field names with "?" for the
    // values; the position moves to the found row and the result is true, or
    // stays and the result is false.
    bool FindFirst(const QString& condition, const QVariantList& params = {});
    bool FindNext(const QString& condition, const QVariantList& params = {});
    bool FindPrev(const QString& condition, const QVariantList& params = {});
    bool FindLast(const QString& condition, const QVariantList& params = {});
    void Requery();
    // Gives the reading statements the set holds back to the connection;
    // the current row stays in the members and the place is kept, so the
    // next move leases them again. A set that stays on one row for reading
    // (one kept per record met) then lets the next set of its table use
    // them instead of preparing its own.
    void ReleaseStatements();

    virtual void AddNew();
    virtual void Edit();
    virtual void Update();
    virtual void Delete();
    virtual void CancelUpdate();
    int GetEditMode() const { return m_editMode; }

    int GetFieldCount() const { return int(m_columns.size()); }
    QString GetFieldName(int index) const;
    DbFieldInfo GetFieldInfo(int index) const;
    int GetFieldIndex(const QString& name) const; // ignoring case; -1 when none
    // Values: null as an invalid QVariant, Long/Byte as int, Yes/No as bool,
    // Date/Time as QDateTime, Text as QString, Long Binary as QByteArray.
    QVariant GetFieldValue(const QString& name) const;
    QVariant GetFieldValue(int index) const;
    void SetFieldValue(const QString& name, const QVariant& value);
    void SetFieldValue(int index, const QVariant& value);
    void SetFieldValueNull(const QString& name);
    // Members bound by DoFieldExchange; nullptr means every bound field.
    void SetFieldNull(const void* member, bool null = true);
    bool IsFieldNull(const void* member) const;
    void SetFieldDirty(const void* member, bool dirty = true);
    bool IsFieldDirty(const void* member) const;

private:
    struct Column
    {
        DbFieldInfo info;
        QString origin;        // the table column it reads and writes
        int binding = -1;      // index into m_bindings
        QVariant value;        // current value of an unbound column
        // A bound member's value when the row was loaded (or at Edit/AddNew),
        // in the member's own type: taking it is a copy of a number or a
        // shared string, never a conversion.
        qint64 loadedInt = 0;  // Long, Byte, Bool
        double loadedDouble = 0;
        DbDateTime loadedDate;
        QString loadedText;
        QByteArray loadedBytes;
        bool null = true;
        bool dirty = false;
        bool forcedNull = false;
    };
    enum Mode { ModeTable, ModeKeyset, ModeSnapshot };
    // CmpGt ... CmpIsNull test the key level after the prefix; the CmpRow
    // forms compare the first `prefix` levels as one row value.
    enum Compare { CmpNone, CmpGt, CmpLt, CmpNotNull, CmpIsNull, CmpRowGt, CmpRowGe, CmpRowLt, CmpRowLe };

    void RequireOpen() const;
    void RequireCurrent() const;
    void RequireUpdatable() const;
    // The two ways of opening: a table on its primary key, or a query as a
    // keyset (every column from one table) or a snapshot.
    void OpenTable(const QString& table);
    void OpenQuery(const QString& sql, const QVariantList& params);
    void MoveToPrimaryKeyOrder();
    // The query's columns and their origin columns; the one table they all
    // come from when the set may be a keyset, else empty.
    QString DescribeQueryColumns(const QString& sql, QList<DbFieldInfo>& fields, QStringList& origins) const;
    // Prepares the keyset's SQL (the rowids beside the columns); false when
    // the query cannot be read that way.
    bool PrepareKeysetSql(const QString& sql, const QString& table);
    void TakeTableColumnTypes(const QString& table, QList<DbFieldInfo>& fields, const QStringList& origins) const;
    void OpenColumns(std::shared_ptr<const DbTableShape> shape);
    // The index of the shape made current, on its first row.
    void UseIndex(int slot);
    void Bind();
    int ColumnOfMember(const void* member) const;

    // Loading the current row.
    void LoadFromStatement(DbStatement& stmt, int firstColumn);
    void LoadFromValues(const QVariantList& values);
    // Every column set from the cell cellAt(i) reads (StatementCell,
    // ValueCell, NullCell), and its loaded value taken as SnapshotLoaded
    // takes it (clean, not forced null).
    template <class CellAt>
    void SetMembers(CellAt cellAt);
    void RowLoaded(); // after SetMembers of a stored row
    void ClearRow(bool bof, bool eof);
    void ResetMembersForAdd();
    void SnapshotLoaded();

    // Table type.
    QString OrderBy(bool descending) const;
    DbStatement& NavStatement(bool descending, int prefix, Compare cmp, const QString& condition = QString(),
        bool withSkip = false);
    bool RunNav(bool descending, int prefix, Compare cmp, const QVariantList& values,
        const QString& condition = QString(), const QVariantList& condParams = {}, qint64 skip = 0);
    bool TableSkipForward(qint64 skip);
    bool TableStepFrom(bool forward, const QVariantList& position, bool inclusive, const QString& condition = QString(),
        const QVariantList& condParams = {});
    const QVariantList& CurrentPosition() const { return m_keyValues; }
    void SetPosition(DbStatement& stmt, qint64 rowid);
    bool LoadRowid(qint64 rowid);
    std::shared_ptr<DbStatement> KeptStatement(const QString& sql);

    // Every type: the first (or last) row of the order made current; false
    // when there is none. MoveToEnd throws 3021 instead.
    bool GoToEnd(bool last);
    void MoveToEnd(bool last);
    // The current row read again into the members; false when it is gone.
    bool ReloadCurrent();

    // Keyset and snapshot.
    void BuildSet(const QVariantList& params);
    int SetSize() const;
    // Row pos of the set made current; false for a row deleted since.
    bool SetLoad(int pos);
    bool KeysetLoad(int pos);
    bool SetStep(int from, int direction);
    QList<bool> EvaluateCondition(const QString& condition, const QVariantList& params);
    bool FindInSet(int from, int direction, const QString& condition, const QVariantList& params);

    void CheckTextLimits() const;
    void BindMemberValue(DbStatement& stmt, int param, int column) const;
    QVariant MemberValue(int column) const;
    bool ColumnChanged(int column) const;

    DbDatabase* m_database;
    bool m_open = false;
    int m_type = dbOpenTable;
    Mode m_mode = ModeTable;
    QString m_table;
    QString m_sql;
    QString m_setSql; // keyset: the SELECT with the rowid as first column
    QVariantList m_params;
    std::vector<Column> m_columns;
    std::vector<DbFieldExchange::Binding> m_bindings;
    std::vector<int> m_bindingColumns; // per binding: its column
    // The columns' names, the table's indexes and the texts made of them.
    std::shared_ptr<const DbTableShape> m_shape;

    DbIndexInfo m_index;
    int m_indexSlot = -1; // m_index's place in m_indexes; -1 for the rowid order
    std::vector<int> m_keyColumns; // columns of the current index
    std::unordered_map<QString, std::shared_ptr<DbStatement>> m_statements;
    // Hot statements by a small key: navigation without a condition, and
    // INSERT/UPDATE by the mask of the columns written (tables of <= 62 columns).
    std::unordered_map<int, std::shared_ptr<DbStatement>> m_navStatements;
    std::unordered_map<quint64, std::unique_ptr<DbStatement>> m_writeStatements;

    // Position.
    bool m_bof = true;
    bool m_eof = true;
    bool m_hasRow = false;   // a current row is loaded
    bool m_deleted = false;  // the current row was deleted; the place stays
    qint64 m_rowid = 0;
    // Table type: the current place, the index key followed by the rowid.
    // Its elements are overwritten in place on every move.
    QVariantList m_keyValues;
    std::shared_ptr<DbStatement> m_rowidStatement; // the row by its rowid
    std::vector<int> m_changed; // Update: the columns it writes

    std::vector<qint64> m_keyset;       // keyset: rowids in order (0 = deleted here)
    std::vector<QVariantList> m_rows;   // snapshot rows
    int m_pos = -1;

    int m_editMode = dbEditNone;
    qint64 m_editRowid = 0;
    DbBookmark m_lastModified = 0;
    bool m_savedHasRow = false;
    // Count cache: valid while the connection made no change.
    long m_cachedCount = -1;
    qint64 m_countChanges = -1;
};

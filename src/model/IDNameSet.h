#pragma once

#include "foundation/NullValues.h"
#include "platform/db/DbDateTime.h"
#include "platform/db/DbRecordset.h"

#include <QHash>
#include <QList>
#include <QString>

#include <limits>
#include <vector>

class CRecordsetOwner;

// Open with the set's default type (a table-type set unless the class says
// otherwise).
inline constexpr int kDbOpenDefault = -1;

// Bits of CIDNameSet::m_UpdateOptions that Update reads; the other bits
// belong to derived classes.
enum : int {
    kUpdateKeepStamps = 0x02,     // neither [Change Date] nor [Researcher] is refreshed
    kUpdateKeepResearcher = 0x04, // [Change Date] is refreshed, [Researcher] is not
};

// Options of FindOrAddByName.
enum : int {
    kFindNoExisting = 0x01, // an existing row gives 0
    kFindOnly = 0x04,       // never add
};

// The base of every table recordset with an [ID] and a name.
//
// It adds to the plain recordset:
//   * the common members bound by the derived classes ([ID], [Name],
//     [Surname], [Researcher], [Change Date]), a record kind and an update
//     option word;
//   * the change stamp: a save of a changed row writes the current date and
//     time into [Change Date] and the document's current researcher into
//     [Researcher], unless the update options say otherwise;
//   * guarded operations: AddNew, Update, OpenChecked and SetIndex catch the
//     engine's exceptions and show a message; a new row whose key the engine
//     reports taken is saved again with the highest ID + 1;
//   * lookups: by ID, by name, find-or-add by name with a question, safe
//     bookmarks, reopen, highest ID.
// Lookups bind the typed text as a parameter; it never becomes SQL.
//
// Guarantees:
// - Typed text reaches the engine only as a bound parameter.
// - Outside a transaction the guarded operations report an engine error
//   with a message and fail (AddNew adds no row); inside one, AddNew and
//   Update pass it on to the operation that opened the transaction.
// - A save renews [Change Date] and [Researcher] only for a row whose bound
//   columns changed, and never under kUpdateKeepStamps (a date the caller
//   set is then written as set).
class CIDNameSet : public DbRecordset
{
public:
    explicit CIDNameSet(DbDatabase* database);
    ~CIDNameSet() override;

    // kDbOpenDefault opens with m_DefaultType.
    void Open(int openType = kDbOpenDefault, const QString& source = QString(),
        const QVariantList& params = {}) override;

    // Guarded framework operations.
    // Outside a transaction a database error shows message 1920 (AddNew) or
    // 1842 (Update); inside one it is thrown to the enclosing operation, the
    // edit cancelled.
    void AddNew() override;   // no row is added on an error
    void Edit() override;     // nothing when the set cannot be updated
    void Update() override;   // stamps and saves (see the class comment)
    void Delete() override;   // also tells the document its graph and list counts are stale
    void CancelUpdate() override; // only while an edit or add is in progress

    // Bookmark of the current row; 0 at BOF or EOF or when the engine refuses.
    virtual DbBookmark GetBookmarkSafe();
    // Moves to the bookmarked row; 0 and any engine error leave the position.
    virtual void SetBookmarkSafe(DbBookmark bookmark);
    // Opens the set (kDbOpenDefault: its default type) unless it is already
    // open on its default source; an engine error shows message 2596 with
    // the table name and the engine's text and gives false.
    virtual bool OpenChecked(int openType = kDbOpenDefault, const QString& sql = QString(), int options = 0);
    // Positions on the row of id; false for id 0, a closed set or no row.
    virtual bool FindByID(int id);
    // The ID of the row whose [Name] is the text (leading blanks dropped,
    // letter case ignored), or with allowPrefix of the first row whose
    // [Name] begins with it, else of the first row matching it as a pattern
    // with the wildcards * and ?; 0 when none. Needs an index "Name".
    virtual int FindByName(const QString& text, bool allowPrefix);
    // The ID of the one row whose [Name] is exactly the trimmed text; 0 when
    // two rows hold it. When none does, asks (message 2355) whether to add
    // it, and adds it on Yes. Options kFindNoExisting and kFindOnly.
    virtual int FindOrAddByName(const QString& text, int options);
    virtual QString GetDisplayName();
    virtual QString GetSurname();
    virtual QString GetDescription();
    virtual void SetName(const QString& name);
    // text when it is not empty, else GetDisplayName.
    virtual QString FormatDisplayName(int nameOptions, int styleOptions, const QString& text);
    // Position tests that a set whose rows are not in a table (CMemorySet)
    // answers itself; IsBOF and IsEOF below come here.
    virtual bool IsAtBOF() const;
    virtual bool IsAtEOF() const;
    virtual void RequerySet();
    // Closes and opens the set again on its default source, keeping the
    // index and the current row.
    virtual void Reopen();
    // The open type and the number of rows; GetType and GetRecordCount below
    // come here.
    virtual int GetSetType() const;
    virtual long GetRowCount();
    // The current index of a table-type set; "Name" for any other type.
    virtual QString GetIndexName();
    // Throws DbException (3800) when the table has no such index.
    virtual void SetIndexName(const QString& index);
    // Saves the row being added and stands on it: its id, or 0 when the save
    // failed (the message was shown) and the addition was cancelled.
    int UpdateNewRow();
    // The highest [ID]: 0 for an empty table, -1 on an error.
    virtual int GetMaxID();
    // Deletes the record and every row that refers to it; the number of rows
    // removed. The base deletes nothing.
    virtual int DeleteWithLinks(int id, int options);
    // Surety 0-5 of a data item of the current row; the base knows none.
    virtual int GetItemSurety(int item, int subItem);

    // Moves by rows (1 next, -1 previous); kMoveFirst and kMoveLast go to the
    // first and the last row. Every move of code that holds the base goes
    // through here, so that a set whose rows are not in a table answers it.
    static constexpr int kMoveFirst = std::numeric_limits<int>::min();
    static constexpr int kMoveLast = std::numeric_limits<int>::max();
    virtual void Move(int rows);
    void MoveFirst() { Move(kMoveFirst); }
    void MoveLast() { Move(kMoveLast); }
    void MoveNext() { Move(1); }
    void MovePrev() { Move(-1); }
    bool IsBOF() const { return IsAtBOF(); }
    bool IsEOF() const { return IsAtEOF(); }
    int GetType() const { return GetSetType(); }
    long GetRecordCount() { return GetRowCount(); }

    // Switches to the index unless it is current (exact name). False on an
    // engine error; for a missing index (3800) message 2600 first, unless
    // quiet.
    bool SetIndex(const QString& index, bool quiet);
    // The default source without its brackets.
    QString GetTableName() const;
    // Whether any bound member changed since the row was loaded or added.
    bool HasChangedFields() const { return AnyFieldDirty(); }
    // The lowest value of a column of the table: 0 when empty or on an error.
    int GetMinValue(const QString& column);
    // Assign, set the null state (an empty text is null) and mark dirty.
    void SetFieldText(QString& member, const QString& text);
    void SetFieldLong(qint32& member, qint32 value);
    void SetFieldByte(quint8& member, quint8 value);
    // For each ID of ids that FindByID finds: when map holds the value of the
    // field, edits the row to the mapped value and saves it. Empties ids.
    // Does nothing when ids is empty or the set cannot be updated.
    void RemapFieldValues(const QString& field, QList<int>& ids, const QHash<qint32, qint32>& map);

    qint32 m_ID = 0;
    QString m_Name;               // at most 255 characters are saved
    QString m_Surname;
    QString m_SearchText;         // the text last looked up (trimmed); never bound
    qint32 m_Researcher = 0;
    DbDateTime m_ChangeDate;      // null until loaded or stamped
    int m_RecordKind = 0;         // RecordKind of the set's records
    int m_UpdateOptions = 0;      // kUpdateKeepStamps, kUpdateKeepResearcher ...
    int m_DefaultType = dbOpenTable;

protected:
    // A note that a row keeps in one of its own columns (member), for the
    // notes service: read (empty when the row is missing), or written by an
    // edit and a save of the row. Writing is false when the set cannot be
    // updated; a missing row is left as it is.
    void ReadRowText(int id, const QString& member, QString& text);
    bool WriteRowText(int id, QString& member, const QString& text);

    bool IsBound(const void* member) const;
    // Whether a save runs inside an enclosing transaction: its engine errors
    // then pass to the operation that opened it.
    bool InsideTransaction() const;

private:
    void CollectBindings();
    bool AnyFieldDirty() const;

    std::vector<const void*> m_bound; // members bound by the open set
};

// The database document that owns the set's connection: the active document
// when the connection is the active one's (or the set has none), else the
// open document of that connection, else none.
CRecordsetOwner* GetRecordsetDocument(const DbRecordset* recordset);

/*
 * Gives recordsets keyed by ID and name their common behaviour: guarded add, edit, save and
 * delete, searches by ID or name, and safe positioning. Open records the addresses of the members
 * a derived class binds, and the save uses them to see what changed and which stamp columns exist.
 * Outside a transaction a failed add or save is reported here and the caller learns of it from the
 * edit mode; inside one the exception goes on to the operation that can roll back. Saves and
 * deletes also tell the owning document, if there is one, which caches are out of date.
 */
#include "model/IDNameSet.h"

#include "model/RecordsetOwner.h"
#include "foundation/StringLoader.h"
#include "foundation/ValueSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/LikePattern.h"

#include <algorithm>

namespace {

constexpr int kStrNotAdded = 1920;
constexpr int kStrNotSaved = 1842;
constexpr int kStrIdNameAskToAdd = 2355;
constexpr int kStrCannotOpenTable = 2596;
constexpr int kStrIdNameMissingIndex = 2600;
// Names are cut to this length on saving, so search keys are cut to it as well before a seek.
constexpr int kMaxNameLength = 255;

QString WithoutLeadingBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    return text.mid(i);
}

// Whether name begins with key in the order of the text indexes (case
// ignored, accents counted).
bool BeginsInIndexOrder(const QString& name, const QString& key)
{
    // With key "smith", "Smithson" is cut to "Smith" and matches. An empty key would match every
    // name, so the searches turn away empty text first.
    return CompareTextIgnoringCase(QStringView(name).left(key.size()), key) == 0;
}

} // namespace

CIDNameSet::CIDNameSet(DbDatabase* database)
    : DbRecordset(database)
{
}

CIDNameSet::~CIDNameSet() = default;

void CIDNameSet::Open(int openType, const QString& source, const QVariantList& params)
{
    // Cleared before opening, so that a failed open leaves no bindings of the earlier one behind.
    m_bound.clear();
    DbRecordset::Open(openType == kDbOpenDefault ? m_DefaultType : openType, source, params);
    CollectBindings();
}

void CIDNameSet::CollectBindings()
{
    // Runs the derived class's field exchange just to learn which members it binds. The addresses
    // serve as the fields' identities in IsBound and AnyFieldDirty.
    DbFieldExchange fx;
    DoFieldExchange(fx);
    m_bound.clear();
    for (const DbFieldExchange::Binding& b : fx.Bindings())
        m_bound.push_back(b.member);
}

bool CIDNameSet::InsideTransaction() const
{
    const DbDatabase* db = GetDatabase();
    return db && db->IsOpen() && db->GetTransactionLevel() > 0;
}

bool CIDNameSet::IsBound(const void* member) const
{
    // The list outlives a close, hence the test for an open set.
    return IsOpen() && std::find(m_bound.begin(), m_bound.end(), member) != m_bound.end();
}

bool CIDNameSet::AnyFieldDirty() const
{
    for (const void* member : m_bound) {
        if (IsFieldDirty(member))
            return true;
    }
    return false;
}

// ---- Guarded framework operations ------------------------------------------

void CIDNameSet::AddNew()
{
    // After a failure reported here the set is not in add mode, so callers test for dbEditAdd
    // before they fill in fields.
    if (!CanUpdate())
        return;
    try {
        DbRecordset::AddNew();
    } catch (const DbException& e) {
        // Inside a multi-row operation the operation reports it, once.
        if (InsideTransaction())
            throw;
        MessageBoxRes(kMessageStop, kStrNotAdded, e.GetDescription());
    }
}

void CIDNameSet::Edit()
{
    if (CanUpdate())
        DbRecordset::Edit();
}

// Stamps and saves the pending row. Success ends the edit mode; a failure reported here leaves it
// on, which is how UpdateNewRow and FindOrAddByName recognise it. Inside a transaction the edit is
// cancelled and the exception passed on instead.
void CIDNameSet::Update()
{
    if (!CanUpdate())
        return;
    CRecordsetOwner* document = GetRecordsetDocument(this);
    // An edit that changed no bound field gets no new date or researcher.
    if (AnyFieldDirty()) {
        if (!(m_UpdateOptions & kUpdateKeepStamps))
            m_ChangeDate = DbDateTime::CurrentDateTime();
        if (IsBound(&m_ChangeDate)) {
            // A zero date stands for no date and is stored as Null.
            if (m_ChangeDate.GetDays() == 0.0) {
                SetFieldNull(&m_ChangeDate);
            } else {
                // Marked even when kept, so that a date set by the caller is written.
                SetFieldNull(&m_ChangeDate, false);
                SetFieldDirty(&m_ChangeDate);
            }
        }
        // Keeping the stamps keeps the researcher too; the second option keeps the researcher
        // alone while the date is still renewed.
        if (!(m_UpdateOptions & (kUpdateKeepStamps | kUpdateKeepResearcher)) && document
            && document->GetCurrentResearcher() != 0 && IsBound(&m_Researcher)) {
            m_Researcher = document->GetCurrentResearcher();
            SetFieldNull(&m_Researcher, false);
            SetFieldDirty(&m_Researcher);
        }
    }
    if (m_Name.size() > kMaxNameLength)
        m_Name.truncate(kMaxNameLength);

    // Read before the loop, because a successful save ends the add mode and the test after the
    // loop still needs to know.
    const bool adding = GetEditMode() == dbEditAdd;
    for (;;) {
        try {
            DbRecordset::Update();
            break;
        } catch (const DbException& e) {
            // With 41 as the highest ID, the row gets 42 and is saved again. A negative result
            // means no usable maximum, and the error then takes the normal path below.
            if (e.GetErrorCode() == kDbErrDuplicateKey && adding && m_ID == NO_VALUE && IsBound(&m_ID)) {
                // The engine handed out a key that is taken: continue above the highest one.
                const int highest = GetMaxID();
                if (highest >= 0) {
                    m_ID = highest + 1;
                    continue; // a second duplicate no longer matches: ID is set
                }
            }
            // No edit was open, for instance after an AddNew that failed and was already reported,
            // so there is nothing to save or to tell the user.
            if (e.GetErrorCode() == kDbErrUpdateWithoutEdit)
                return;
            // Inside a multi-row operation the save must not look done: the
            // operation rolls back and reports the error once.
            if (InsideTransaction()) {
                DbRecordset::CancelUpdate();
                throw;
            }
            MessageBoxRes(kMessageStop, kStrNotSaved, e.GetDescription());
            return;
        }
    }
    if (adding && document)
        document->InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
}

void CIDNameSet::Delete()
{
    // Engine errors are not caught here: they reach the caller, and the caches are left alone
    // because no row went.
    if (!CanUpdate())
        return;
    DbRecordset::Delete();
    if (CRecordsetOwner* document = GetRecordsetDocument(this))
        document->InvalidateCaches(CRecordsetOwner::kInvalidateGraph | CRecordsetOwner::kInvalidateListCounts);
}

void CIDNameSet::CancelUpdate()
{
    // Without this test a clean-up path would have to know whether an edit is still open.
    if (IsOpen() && GetEditMode() != dbEditNone)
        DbRecordset::CancelUpdate();
}

// ---- Positions --------------------------------------------------------------

DbBookmark CIDNameSet::GetBookmarkSafe()
{
    // 0 stands for "no position" and is ignored by SetBookmarkSafe, so the result can be handed
    // back unchecked.
    if (!IsOpen() || IsBOF() || IsEOF())
        return 0;
    try {
        return GetBookmark();
    } catch (const DbException&) {
        return 0;
    }
}

void CIDNameSet::SetBookmarkSafe(DbBookmark bookmark)
{
    if (bookmark == 0 || !IsOpen())
        return;
    try {
        SetBookmark(bookmark);
    } catch (const DbException&) {
        // A bookmark of a row deleted since stays unplaced: the set keeps its place.
    }
}

bool CIDNameSet::OpenChecked(int openType, const QString& sql, int /*options*/)
{
    // A set that is already open is kept as it is, whatever open type is asked for; a non-empty
    // statement opens it anew.
    if (IsOpen() && sql.isEmpty())
        return true;
    try {
        Open(openType, sql);
        return true;
    } catch (const DbException& e) {
        ErrorBox(ResString(kStrCannotOpenTable, kResBoldQuoted) + QStringLiteral("\r\n%s"), GetTableName(),
            e.GetDescription());
        return false;
    }
}

// Moves the set to the row with this ID. A table-type set seeks on the primary key and keeps that
// index afterwards, so code that walks in name order must select the name index again, as
// FindByName does. Other types search by condition. 0 is never looked up.
bool CIDNameSet::FindByID(int id)
{
    if (id == 0 || !IsOpen())
        return false;
    if (GetType() == dbOpenTable) {
        if (!SetIndex(QStringLiteral("PrimaryKey"), false))
            return false;
        return Seek(QStringLiteral("="), {id});
    }
    return FindFirst(QStringLiteral("[ID] = ?"), {id});
}

// Leaves the set on the row found and returns its ID, or 0. Only leading blanks are dropped, so a
// trailing blank counts: "Ann " as a prefix does not find "Anna". Without allowPrefix the whole
// name must match, letter case ignored.
int CIDNameSet::FindByName(const QString& text, bool allowPrefix)
{
    m_SearchText = WithoutLeadingBlanks(text);
    if (m_SearchText.isEmpty())
        return 0;
    const QString nameIndex = QStringLiteral("Name");
    if (GetCurrentIndex() != nameIndex)
        SetCurrentIndex(nameIndex);
    const QString key = m_SearchText.left(kMaxNameLength);
    // Stops at the first name not below the key; names beginning with it follow directly, so the
    // walk can end at the first that does not.
    Seek(QStringLiteral(">="), {key});
    while (!IsEOF() && BeginsInIndexOrder(m_Name, key)) {
        if (allowPrefix ? BeginsInIndexOrder(m_Name, m_SearchText)
                        : CompareTextIgnoringCase(m_Name, m_SearchText) == 0)
            return m_ID;
        MoveNext();
    }
    // Reached when no name begins with the text as typed: "*son" then finds "Johnson".
    if (allowPrefix) {
        // The text as a pattern: the user's * and ? are wildcards, every
        // other character (%, _, quotes) stands for itself.
        const QString pattern = text.trimmed();
        try {
            if (!pattern.isEmpty()
                && FindFirst(QStringLiteral("[Name] LIKE ?") + QLatin1String(kLikeEscapeClause),
                    {JetPatternToLike(pattern)}))
                return m_ID;
        } catch (const DbException&) {
            // A pattern the engine refuses finds nothing, as a name that matches none.
        }
    }
    return 0;
}

// Looks for the name with its exact letter case and offers to add it when missing: with only
// "Smith" stored, "smith" leads to the question. 0 covers empty text, an ambiguous name, a refusal
// and a failed save alike.
int CIDNameSet::FindOrAddByName(const QString& text, int options)
{
    m_SearchText = text.trimmed();
    if (!IsOpen())
        Open(kDbOpenDefault);
    if (m_SearchText.isEmpty())
        return 0;
    const QString nameIndex = QStringLiteral("Name");
    if (GetCurrentIndex() != nameIndex)
        SetCurrentIndex(nameIndex);
    const QString key = m_SearchText.left(kMaxNameLength);
    // The index holds case variants of a name side by side in no particular
    // order: look through all of them for exact matches.
    DbBookmark match = 0;
    int matchId = 0;
    for (bool found = Seek(QStringLiteral("="), {key}); found && !IsEOF() && BeginsInIndexOrder(m_Name, key);
         MoveNext()) {
        if (m_Name != m_SearchText)
            continue;
        if (match != 0)
            return 0; // two rows hold the name: ambiguous (the set stays on the second)
        match = GetBookmark();
        matchId = m_ID;
    }
    // The walk has gone past the match to look for a second one, so the set is moved back. With
    // kFindNoExisting it stands on the match although 0 is returned.
    if (match != 0) {
        SetBookmarkSafe(match);
        return (options & kFindNoExisting) ? 0 : matchId;
    }
    if (!CanUpdate() || (options & kFindOnly))
        return 0;
    if (YesNoCancelBox(ResString(kStrIdNameAskToAdd), m_SearchText) != IDYES)
        return 0;
    try {
        AddNew();
        // Outside a transaction a failed AddNew does not throw; the edit mode reveals it.
        if (GetEditMode() != dbEditAdd)
            return 0;
        SetName(m_SearchText);
        Update();
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        CancelUpdate();
        return 0;
    }
    if (GetEditMode() != dbEditNone) {
        // The save failed and said so; the row is not there.
        CancelUpdate();
        return 0;
    }
    // After an add the set does not stand on the new row; without this move the ID read next would
    // belong to another one.
    SetBookmarkSafe(GetLastModifiedBookmark());
    return m_ID;
}

// ---- Texts ------------------------------------------------------------------

QString CIDNameSet::GetDisplayName()
{
    return m_Name;
}

QString CIDNameSet::GetSurname()
{
    return m_Surname;
}

QString CIDNameSet::GetDescription()
{
    return QString();
}

void CIDNameSet::SetName(const QString& name)
{
    m_Name = name;
}

QString CIDNameSet::FormatDisplayName(int /*nameOptions*/, int /*styleOptions*/, const QString& text)
{
    // A text passed in wins over the row's own name; the options have no effect here.
    return text.isEmpty() ? GetDisplayName() : text;
}

// ---- Forwarders -------------------------------------------------------------

bool CIDNameSet::IsAtBOF() const
{
    return DbRecordset::IsBOF();
}

bool CIDNameSet::IsAtEOF() const
{
    return DbRecordset::IsEOF();
}

void CIDNameSet::Move(int rows)
{
    // The two special codes are tested before rows is taken as a distance.
    if (rows == kMoveFirst)
        DbRecordset::MoveFirst();
    else if (rows == kMoveLast)
        DbRecordset::MoveLast();
    else if (rows == 1)
        DbRecordset::MoveNext();
    else if (rows == -1)
        DbRecordset::MovePrev();
    else
        DbRecordset::Move(rows);
}

void CIDNameSet::RequerySet()
{
    Requery();
}

void CIDNameSet::Reopen()
{
    // Position and index can be read only while the set is open, so both are saved before the
    // close. The index is put back before the bookmark; a set that stood on no row stays where
    // opening left it.
    const DbBookmark bookmark = GetBookmarkSafe();
    QString index = GetIndexName();
    if (index.isEmpty())
        index = QStringLiteral("PrimaryKey");
    Close();
    Open(kDbOpenDefault);
    SetIndex(index, false);
    SetBookmarkSafe(bookmark);
}

int CIDNameSet::GetSetType() const
{
    return DbRecordset::GetType();
}

long CIDNameSet::GetRowCount()
{
    return DbRecordset::GetRecordCount();
}

QString CIDNameSet::GetIndexName()
{
    if (GetType() == dbOpenTable)
        return GetCurrentIndex();
    // Sets of other types have no current index. Answering "Name" makes SetIndex treat a request
    // for that index as already met.
    return QStringLiteral("Name");
}

void CIDNameSet::SetIndexName(const QString& index)
{
    SetCurrentIndex(index);
}

// Here member must be one of this set's own bound fields: it is a reference, read after FindByID
// has loaded the row into it. A missing row gives an empty text.
void CIDNameSet::ReadRowText(int id, const QString& member, QString& text)
{
    text.clear();
    if (!IsOpen())
        Open();
    if (FindByID(id))
        text = member;
}

// True says that the set can be written, not that a row with the ID was found. An empty text is
// stored as Null.
bool CIDNameSet::WriteRowText(int id, QString& member, const QString& text)
{
    if (!IsOpen())
        Open();
    if (!CanUpdate())
        return false;
    if (FindByID(id)) {
        Edit();
        SetFieldText(member, text);
        Update();
    }
    return true;
}

int CIDNameSet::UpdateNewRow()
{
    Update();
    // An edit still open means that the save failed and was reported; it is dropped so that the
    // set can be used again.
    if (GetEditMode() != dbEditNone) {
        CancelUpdate();
        return 0;
    }
    SetBookmarkSafe(GetLastModifiedBookmark());
    return m_ID;
}

int CIDNameSet::GetMaxID()
{
    // Asks through a separate value set, so the row being added in this one stays untouched when
    // Update calls this in mid-save.
    CValueSet values(GetDatabase());
    return values.GetMaxValue(GetTableName(), QStringLiteral("ID"));
}

int CIDNameSet::DeleteWithLinks(int /*id*/, int /*options*/)
{
    return 0;
}

int CIDNameSet::GetItemSurety(int /*item*/, int /*subItem*/)
{
    return 0;
}

// ---- Non-virtual helpers ----------------------------------------------------

bool CIDNameSet::SetIndex(const QString& index, bool quiet)
{
    try {
        // Selecting the index is skipped when it is already current. Only a missing index is
        // reported, and not when quiet; other failures show just in the result.
        if (GetIndexName() != index)
            SetIndexName(index);
        return true;
    } catch (const DbException& e) {
        if (e.GetErrorCode() == kDbErrNoSuchIndex && !quiet)
            ErrorBox(ResString(kStrIdNameMissingIndex), index, GetTableName());
        return false;
    }
}

QString CIDNameSet::GetTableName() const
{
    // Takes off the brackets: "[Flag Names]" gives "Flag Names". This relies on a default source
    // that is a bracketed table name and not a statement.
    const QString sql = GetDefaultSQL();
    if (sql.size() > 2)
        return sql.mid(1, sql.size() - 2);
    return sql;
}

int CIDNameSet::GetMinValue(const QString& column)
{
    CValueSet values(GetDatabase());
    return values.GetMinValue(GetTableName(), column);
}

// The address of the member identifies the field, so callers must pass the bound member itself,
// never a copy. Empty text becomes Null, whereas the number setters below store 0 as a value.
void CIDNameSet::SetFieldText(QString& member, const QString& text)
{
    member = text;
    SetFieldNull(&member, text.isEmpty());
    SetFieldDirty(&member);
}

void CIDNameSet::SetFieldLong(qint32& member, qint32 value)
{
    member = value;
    SetFieldNull(&member, false);
    SetFieldDirty(&member);
}

void CIDNameSet::SetFieldByte(quint8& member, quint8 value)
{
    member = value;
    SetFieldNull(&member, false);
    SetFieldDirty(&member);
}

// Replaces the column's value in the listed rows by its mapped one. With 5 to 12 and 12 to 20, a
// row holding 5 ends at 12, provided its ID is listed once; listed twice it would move on to 20.
// The list is emptied after the walk but kept when the set cannot be written.
void CIDNameSet::RemapFieldValues(const QString& field, QList<int>& ids, const QHash<qint32, qint32>& map)
{
    if (ids.isEmpty() || !CanUpdate())
        return;
    for (int id : std::as_const(ids)) {
        if (!FindByID(id))
            continue;
        const QVariant value = GetFieldValue(field);
        // Null refers to nothing and stays Null.
        if (!value.isValid())
            continue;
        const auto it = map.constFind(value.toInt());
        if (it == map.constEnd())
            continue;
        Edit();
        SetFieldValue(field, it.value());
        Update();
    }
    ids.clear();
}

CRecordsetOwner* GetRecordsetDocument(const DbRecordset* recordset)
{
    // A null recordset is looked up as a null database; callers test the result, since a set may
    // have no document.
    return CRecordsetOwner::Find(recordset ? recordset->GetDatabase() : nullptr);
}

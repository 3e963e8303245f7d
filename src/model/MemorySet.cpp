/*
 * Holds a list of records in memory and answers the recordset calls of its base from it. The rows
 * lie in m_Rows; m_nCurrent is a position counted from 1, with 0 before the first row and count +
 * 1 after the last. MoveToRow copies the row at a position into the members that callers read. A
 * caller fills the list, may choose an order with SetIndex, and then moves through it. Filling
 * clears m_bOrdered so that the next SetIndex sorts again, and sorting by text first loads the
 * names from the database, which kNamesLoaded records.
 */
#include "model/MemorySet.h"

#include "model/RecordsetOwner.h"
#include "foundation/NullValues.h"
#include "model/RecordKindRegistry.h"
#include "model/RecordKinds.h"
#include "platform/WaitCursor.h"
#include "platform/db/Collation.h"
#include "platform/db/DbException.h"


#include <algorithm>
#include <functional>

namespace {

const QString kPrimaryKey = QStringLiteral("PrimaryKey");


// The leading integer of a description (blanks and a sign allowed before the
// digits); 0 when it has none.
qint64 LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        // Once the value reaches 2 to the power 40, further digits are read but ignored, so a long
        // run of digits cannot overflow. The text " -12b" gives -12.
        if (value < (qint64(1) << 40))
            value = value * 10 + (text.at(i).unicode() - '0');
    }
    return negative ? -value : value;
}

// Compares instead of subtracting, since a difference could overflow for values far apart.
template <class T>
int CompareValues(T left, T right)
{
    return left < right ? -1 : (left > right ? 1 : 0);
}

int CompareTexts(const QString& left, const QString& right)
{
    return CompareTextIgnoringCase(left, right);
}

// Fills the texts of the rows from the kind's table through its recordset:
// the texts of each row found. A table that cannot be read leaves the rows.
void ReadNames(DbDatabase* database, QList<CMemorySet::Row>& rows, const RecordKindInfo& kind)
{
    try {
        const std::unique_ptr<CIDNameSet> set = kind.newRecordset ? kind.newRecordset(database) : nullptr;
        if (!set)
            return;
        set->Open();
        for (CMemorySet::Row& row : rows) {
            if (row.id != 0 && set->FindByID(row.id))
                kind.readListTexts(*set, row.name, row.surname);
        }
    } catch (const DbException&) {
        // Rows the table cannot give keep the texts they were made with.
    }
}

} // namespace

CMemorySet::CMemorySet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindMemoryRow;
    m_DefaultType = dbOpenSnapshot;
}

QString CMemorySet::GetDefaultSQL() const
{
    return QStringLiteral("[Individuals]");
}

void CMemorySet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Surname]"), m_Surname);
    fx.Text(QStringLiteral("[Description]"), m_Description);
}

// ---- Opening and moving ---------------------------------------------------------

void CMemorySet::Open(int /*openType*/, const QString& /*source*/, const QVariantList& /*params*/)
{
    m_nEditMode = dbEditNone;
    MoveToRow(1);
}

void CMemorySet::Close()
{
    m_Rows.clear();
    m_bOrdered = false;
    // With no rows left, position 1 is count + 1, so a closed list stands at its end.
    m_nCurrent = 1;
    m_ID = 0;
    m_Name.clear();
    m_Surname.clear();
    m_Description.clear();
}

void CMemorySet::Move(int rows)
{
    const qint64 count = m_Rows.size();
    qint64 target;
    if (rows == kMoveFirst)
        target = 1;
    else if (rows == kMoveLast)
        target = count;
    else
        target = qint64(m_nCurrent) + rows;
    MoveToRow(int(std::clamp<qint64>(target, 0, count + 1)));
}

bool CMemorySet::IsAtBOF() const
{
    AssertRowInRange();
    return m_nCurrent < 1;
}

bool CMemorySet::IsAtEOF() const
{
    AssertRowInRange();
    // An empty list is at its end wherever the position stands, so a loop that runs until the end
    // does not start.
    return m_Rows.isEmpty() || m_nCurrent > m_Rows.size();
}

// A bookmark is the bare position, not tied to the row: after a sort or a deletion the same number
// can mean another row. Off the rows it is 0.
DbBookmark CMemorySet::GetBookmark() const
{
    AssertRowInRange();
    return (m_nCurrent >= 1 && m_nCurrent <= m_Rows.size()) ? DbBookmark(m_nCurrent) : 0;
}

void CMemorySet::SetBookmark(DbBookmark bookmark)
{
    m_nCurrent = int(std::clamp<DbBookmark>(bookmark, 0, m_Rows.size() + 1));
}

// With 3 rows, 9 leads to position 4 and -2 to position 0; both return false. Off the rows m_ID
// becomes 0, but the text members keep their last values, so callers should go by the result or
// m_ID.
bool CMemorySet::MoveToRow(int n)
{
    const int count = int(m_Rows.size());
    if (n >= 1 && n <= count) {
        m_nCurrent = n;
        const Row& row = m_Rows.at(n - 1);
        m_ID = row.id;
        m_Name = row.name;
        m_Surname = row.surname;
        m_Description = row.description;
        return true;
    }
    m_nCurrent = n > count ? count + 1 : 0;
    m_ID = 0;
    return false;
}

// ---- Editing ----------------------------------------------------------------------

void CMemorySet::AddNew()
{
    m_ID = 0;
    m_Name.clear();
    m_Surname.clear();
    m_Description.clear();
    m_nEditMode = dbEditAdd;
}

// The row leaves the list, not the database. The following row moves up into its position; after
// deleting row 3 of 3, row 2 is current, and after deleting the only row the position is 0.
// Removing a row keeps the others in order, so m_bOrdered stays as it is.
void CMemorySet::Delete()
{
    if (m_nCurrent < 1 || m_nCurrent > m_Rows.size())
        return;
    m_Rows.removeAt(m_nCurrent - 1);
    if (m_nCurrent > m_Rows.size())
        m_nCurrent = int(m_Rows.size());
    MoveToRow(m_nCurrent);
}

// ---- The base's operations answered from memory -------------------------------

DbBookmark CMemorySet::GetBookmarkSafe()
{
    return GetBookmark();
}

void CMemorySet::SetBookmarkSafe(DbBookmark bookmark)
{
    SetBookmark(bookmark);
}

bool CMemorySet::FindByID(int id)
{
    return FindID(id);
}

QString CMemorySet::GetDescription()
{
    return m_Description;
}

// Nothing is read again; the rows stay and the first becomes current.
void CMemorySet::RequerySet()
{
    MoveToRow(1);
}

void CMemorySet::Reopen()
{
}

int CMemorySet::GetSetType() const
{
    return -1;
}

long CMemorySet::GetRowCount()
{
    return long(m_Rows.size());
}

// An order by text counts only while the names are loaded, because SetIDs leaves rows without
// texts. An order by key needs only the IDs.
QString CMemorySet::GetIndexName()
{
    // Rows filled since the last sort are in no order, whatever its name.
    if (m_bOrdered && ((m_UpdateOptions & kNamesLoaded) || m_SortOrder == kPrimaryKey))
        return m_SortOrder;
    return QStringLiteral("UNSORTED");
}

void CMemorySet::SetIndexName(const QString& order)
{
    SetIndex(order);
}

bool CMemorySet::SetIndex(const QString& order, bool /*quiet*/)
{
    m_nCurrent = 1;
    // Asking for the order already in force skips the sort and just returns to the first row.
    // After a fill, GetIndexName answers UNSORTED, so the same order is sorted anew.
    if (order != GetIndexName()) {
        SortRows(order);
        m_SortOrder = order;
        m_bOrdered = true;
    }
    MoveToRow(1);
    return true;
}

void CMemorySet::SortRows(const QString& order)
{
    const bool byKey = order == kPrimaryKey;
    // The names have to be in the rows before they are compared. An order by key does without them
    // and so saves reading the database.
    if (!byKey)
        LoadDisplayNames();
    const bool byLastFirst = order == QLatin1String("LastFirst") || order == QLatin1String("Tag");
    const bool byDescription = order == QLatin1String("Description") || order == QLatin1String("Language");
    std::function<bool(const Row&, const Row&)> less;
    if (m_UpdateOptions & kNumberedDescriptions) {
        // Names first, then the ID, then the number the description begins with.
        less = [byKey, byLastFirst](const Row& a, const Row& b) {
            int c = 0;
            if (!byKey) {
                if (byLastFirst)
                    c = CompareTexts(a.surname, b.surname);
                if (c == 0)
                    c = CompareTexts(a.name, b.name);
            }
            if (c == 0)
                c = CompareValues(a.id, b.id);
            if (c == 0)
                c = CompareValues(LeadingNumber(a.description), LeadingNumber(b.description));
            return c < 0;
        };
    } else if (byKey) {
        less = [](const Row& a, const Row& b) { return a.id < b.id; };
    } else if (byLastFirst) {
        less = [](const Row& a, const Row& b) {
            const int c = CompareTexts(a.surname, b.surname);
            return (c != 0 ? c : CompareTexts(a.name, b.name)) < 0;
        };
    } else if (byDescription) {
        less = [](const Row& a, const Row& b) {
            const int c = CompareTexts(a.description, b.description);
            return (c != 0 ? c : CompareTexts(a.surname, b.surname)) < 0;
        };
    } else {
        // An order name not handled above sorts by name.
        less = [](const Row& a, const Row& b) { return CompareTexts(a.name, b.name) < 0; };
    }
    // The stable sort leaves rows that compare equal in the order they had before.
    std::stable_sort(m_Rows.begin(), m_Rows.end(), less);
}

// ---- Filling ------------------------------------------------------------------------

bool CMemorySet::FindID(int id)
{
    if (id == 0)
        return false;
    // The current row is tried first, so with several rows of the same ID the list stays where it
    // is instead of jumping to the first of them. A failed search leaves the position unchanged.
    if (m_nCurrent >= 1 && m_nCurrent <= m_Rows.size() && m_Rows.at(m_nCurrent - 1).id == id)
        return MoveToRow(m_nCurrent);
    for (qsizetype i = 0; i < m_Rows.size(); ++i) {
        if (m_Rows.at(i).id == id)
            return MoveToRow(int(i + 1));
    }
    return false;
}

void CMemorySet::SetRowCount(int n)
{
    m_Rows.resize(n > 0 ? n : 0);
    m_bOrdered = false;
    MoveToRow(1);
}

void CMemorySet::SetRow(int n, int id, const QString& name, const QString& surname, const QString& description)
{
    if (n < 1)
        return;
    if (n > m_Rows.size()) {
        if (n > m_Rows.capacity()) {
            // Spare room keeps a row-by-row fill from reallocating at each step. Without m_nGrowBy
            // it is an eighth of the rows, at least 4 and at most 1024: a full list of 800 rows
            // that gets row 801 reserves 901.
            const qsizetype margin = m_nGrowBy > 0 ? m_nGrowBy : std::clamp<qsizetype>(m_Rows.size() / 8, 4, 1024);
            m_Rows.reserve(n + margin);
        }
        m_Rows.resize(n);
    }
    Row& row = m_Rows[n - 1];
    row.id = id;
    row.name = name;
    row.surname = surname;
    row.description = description;
    m_bOrdered = false;
}

void CMemorySet::SetIDs(const QList<int>& ids)
{
    m_Rows.clear();
    m_Rows.resize(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        m_Rows[i].id = ids.at(i);
    m_bOrdered = false;
    // The new rows hold only IDs, so the next order by text has to load their names, even if that
    // was done for the rows before.
    m_UpdateOptions &= ~kNamesLoaded;
    MoveToRow(1);
}

void CMemorySet::CopyFrom(CIDNameSet* source)
{
    m_bOrdered = false;
    if (!source) {
        m_Rows.clear();
        MoveToRow(0);
        return;
    }
    if (auto* memory = dynamic_cast<CMemorySet*>(source)) {
        if (memory != this)
            m_Rows = memory->m_Rows;
        MoveToRow(1);
        return;
    }
    const long reported = source->GetRowCount();
    // The reported count only sizes the list in advance; the loop below decides how many rows
    // there are. The source is left at its end.
    m_Rows.clear();
    m_Rows.resize(reported > 0 ? reported : 0);
    int written = 0;
    if (!(source->IsBOF() && source->IsEOF()))
        source->MoveFirst();
    for (; !source->IsEOF(); source->MoveNext()) {
        // A source that had not counted all its rows yet: the list takes them all.
        SetRow(++written, source->m_ID, source->m_Name, source->GetSurname(), source->GetDescription());
    }
    // A source that reported more rows than it gave leaves no empty rows behind.
    if (written < m_Rows.size())
        m_Rows.resize(written);
    MoveToRow(1);
}

void CMemorySet::LoadDisplayNames()
{
    if (m_UpdateOptions & kNamesLoaded)
        return;
    // The names come from the list's own database; a list made without one
    // reads those of the active database.
    DbDatabase* database = GetDatabase();
    if (!database) {
        if (CRecordsetOwner* active = CRecordsetOwner::Find(nullptr))
            database = active->GetDatabase();
    }
    if (database && !m_Rows.isEmpty()) {
        CWaitCursor wait;
        if (const RecordKindInfo* kind = FindRecordKind(m_RecordKind); kind && kind->readListTexts)
            ReadNames(database, m_Rows, *kind);
        // The current row's texts may have changed, so the members are filled again from the same
        // position.
        MoveToRow(m_nCurrent);
    }
    // The flag is set even when no database was found or reading failed, so the attempt is not
    // repeated until SetIDs clears it.
    m_UpdateOptions |= kNamesLoaded;
}

// The IDs come in the present row order, one for each row, so duplicates stay in.
QList<qint32> CMemorySet::GetIDs() const
{
    QList<qint32> ids;
    ids.reserve(m_Rows.size());
    for (const Row& row : m_Rows)
        ids.append(row.id);
    return ids;
}

/*
 * Reads and writes the rows that tie records to lists, partly through the recordset's current row
 * and partly by SQL run straight on the connection. The sign of [Ref] holds a link's state:
 * positive is included, negative is excluded, and the magnitude is the record's id in both cases.
 * SQL statements bypass Update and Delete, so the methods that use them queue the changed lists
 * themselves through QueueStamps. ChangeLink is the single-link step that both the combining of
 * lists and AddDuplicateGroup rest on.
 */
#include "model/ListLinksSet.h"

#include "model/RecordTransaction.h"
#include "model/RecordsetOwner.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QHash>

namespace {

// Queues the lists for their change stamp in the connection's document.
void QueueStamps(const DbDatabase* db, const QList<int>& lists)
{
    // A connection without an owner queues nothing, and the caller's write goes ahead regardless.
    CRecordsetOwner* owner = CRecordsetOwner::Find(db);
    if (!owner)
        return;
    for (const int list : lists)
        owner->QueueListStamp(list);
}

// The lists that hold a record (or its exclusion).
QList<int> ListsOfRecord(DbDatabase& db, const QString& refType, int ref)
{
    // One bound id serves both signs: for record 12 the rows with 12 and -12 match. DISTINCT names
    // a list once even when it holds several links of the record that differ in [Ref2].
    QList<int> lists;
    for (const QVariantList& row : db.Query(QStringLiteral("SELECT DISTINCT [List Ref] FROM [List Links] "
                                                           "WHERE [Ref Type] = ? AND [Ref] IN (?2, -?2)"),
             {refType, ref}))
        lists.append(row.value(0).toInt());
    return lists;
}

} // namespace

CListLinksSet::CListLinksSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CListLinksSet::GetDefaultSQL() const
{
    return QStringLiteral("[List Links]");
}

void CListLinksSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[List Ref]"), m_ListRef);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Ref]"), m_Ref);
    fx.Long(QStringLiteral("[Ref2]"), m_Ref2);
    fx.Text(QStringLiteral("[Description]"), m_Description);
}

void CListLinksSet::Update()
{
    QueueStamps(GetDatabase(), {m_ListRef});
    DbRecordset::Update();
}

void CListLinksSet::Delete()
{
    QueueStamps(GetDatabase(), {m_ListRef});
    DbRecordset::Delete();
}

// ---- One link -------------------------------------------------------------

int CListLinksSet::SetExclusion(bool exclude)
{
    // Beside a missing current row, this stops a second negation: excluding turns 12 into -12, and
    // a repeated call finds -12 below 1 and returns 0.
    if (IsBOF() || IsEOF() || (exclude ? m_Ref < 1 : m_Ref >= 0))
        return 0;
    Edit();
    m_Ref = -m_Ref;
    // The override above runs here, so the list is queued without a separate call.
    Update();
    return 1;
}

bool CListLinksSet::CopyLink(const CListLinksSet& source, int newRef, int newList, int newRef2)
{
    try {
        AddNew();
        m_RefType = source.m_RefType;
        m_Description = source.m_Description;
        // Carries the null state over as well, so that a null description does not become an empty
        // text in the copy.
        SetFieldNull(&m_Description, source.IsFieldNull(&source.m_Description));
        m_Ref = newRef;
        m_ListRef = newList;
        m_Ref2 = newRef2;
        Update();
        SetBookmark(GetLastModifiedBookmark());
        return true;
    } catch (const DbException& error) {
        // The error can arrive with the add still pending or with no edit open; only a pending one
        // is cancelled, before the error is shown or passed on.
        if (GetEditMode() != dbEditNone)
            CancelUpdate();
        ShowOrPassOn(GetDatabase(), error);
        return false;
    }
}

// ---- Links of a record ----------------------------------------------------

int CListLinksSet::DeleteLinksOfRecord(const QString& refType, int ref)
{
    // The record's exclusions (its negated id) go with its entries.
    if (ref <= 0)
        return 0;
    DbDatabase* db = GetDatabase();
    // The lists have to be read before the delete, because afterwards no row tells which lists
    // held the record.
    QueueStamps(db, ListsOfRecord(*db, refType, ref));
    return db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [Ref Type] = ? AND [Ref] IN (?2, -?2)"),
        {refType, ref});
}

int CListLinksSet::RepointLinks(const QString& refType, int oldRef, int newRef)
{
    if (oldRef == newRef || oldRef <= 0 || newRef <= 0)
        return 0;
    DbDatabase* db = GetDatabase();
    // Looked up under the old id while the rows still carry it. The CASE below keeps each link's
    // state: moving record 12 to 30 turns 12 into 30 and -12 into -30.
    QueueStamps(db, ListsOfRecord(*db, refType, oldRef));
    // An exclusion (the negated id) follows the record too.
    return db->Execute(QStringLiteral("UPDATE [List Links] SET [Ref] = CASE WHEN [Ref] > 0 THEN ?1 ELSE -?1 END "
                                      "WHERE [Ref Type] = ?2 AND [Ref] IN (?3, -?3)"),
        {newRef, refType, oldRef});
}

// ---- Combining lists ------------------------------------------------------

namespace {

// The key of one link apart from the sign of [Ref].
const QString kLinkKey = QStringLiteral("[List Ref] = ? AND [Ref Type] = ? AND COALESCE([Ref2], 0) = ?");

} // namespace

// Looks for the link under both signs first, then lets the operation choose one statement. With
// only -12 stored for record 12, replace, add and keep common turn it into 12, while toggle and
// remove write nothing.
int CListLinksSet::ChangeLink(
    int listId, int ref, const QString& letter, const QString& description, int ref2, int operation)
{
    DbDatabase* db = GetDatabase();
    if (!db || ref <= 0)
        return 0;
    const auto rowsWith = [&](int signedRef) {
        return db->QueryValue(QStringLiteral("SELECT count(*) FROM [List Links] WHERE ") + kLinkKey
                   + QStringLiteral(" AND [Ref] = ?"),
                   {listId, letter, ref2, signedRef})
            .toInt();
    };
    // Flips the sign in place, so the row keeps the description it has; the description argument
    // matters only to a newly added row.
    const auto include = [&] {
        return db->Execute(QStringLiteral("UPDATE [List Links] SET [Ref] = ? WHERE ") + kLinkKey
                + QStringLiteral(" AND [Ref] = ?"),
            {ref, listId, letter, ref2, -ref});
    };
    const auto add = [&] {
        return db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2], [Description])"
                                          " VALUES (?, ?, ?, ?, ?)"),
            {listId, letter, ref, ref2, description.isEmpty() ? QVariant() : QVariant(description)});
    };
    const bool present = rowsWith(ref) > 0;
    const bool excluded = rowsWith(-ref) > 0;
    const auto write = [&]() -> int {
        switch (operation) {
        case kPasteReplace:
        case kPasteAdd:
            // A present member is never included a second time.
            if (present)
                return 0;
            return excluded ? include() : add();
        case kPasteKeepCommon: return excluded ? include() : 0;
        // A present link is excluded, not deleted, and an excluded one is left alone, so a present
        // record that the source names twice is not switched back on by the second call.
        case kPasteToggle:
            if (present)
                return db->Execute(QStringLiteral("UPDATE [List Links] SET [Ref] = ? WHERE ") + kLinkKey
                        + QStringLiteral(" AND [Ref] = ?"),
                    {-ref, listId, letter, ref2, ref});
            return excluded ? 0 : add();
        case kPasteRemove:
            // Matches the positive id only; an excluded row of the same link stays.
            return db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE ") + kLinkKey + QStringLiteral(" AND [Ref] = ?"),
                {listId, letter, ref2, ref});
        default: return 0;
        }
    };
    const int written = write();
    // Unlike the bulk operations below, this queues the list only when a row was really written.
    if (written > 0)
        QueueStamps(db, {listId});
    return written;
}

int CListLinksSet::ExcludeAllLinks(int listId, bool exclude)
{
    QueueStamps(GetDatabase(), {listId});
    // The sign test makes the change one-way, so repeating it has no further effect. Earlier
    // exclusions are not remembered: 5 and -7 become -5 and -7, and re-including then gives 5 and
    // 7.
    return GetDatabase()->Execute(exclude
            ? QStringLiteral("UPDATE [List Links] SET [Ref] = -[Ref] WHERE [List Ref] = ? AND [Ref] > 0")
            : QStringLiteral("UPDATE [List Links] SET [Ref] = -[Ref] WHERE [List Ref] = ? AND [Ref] < 0"),
        {listId});
}

int CListLinksSet::DeleteLinks(int listId, int flags)
{
    QString sql = QStringLiteral("DELETE FROM [List Links] WHERE [List Ref] = ?");
    // kDeleteAll is 0 and sets neither bit, which leaves the statement without a sign condition.
    if (flags & kDeleteExcluded)
        sql += QStringLiteral(" AND [Ref] < 0");
    else if (flags & kDeleteIncluded)
        sql += QStringLiteral(" AND [Ref] > 0");
    QueueStamps(GetDatabase(), {listId});
    return GetDatabase()->Execute(sql, {listId});
}

bool CListLinksSet::LinkExists(int listRef, int ref, const QString& refType, int ref2)
{
    // The sign counts here: an excluded link is not found under the record's positive id.
    return GetDatabase()
        ->QueryValue(QStringLiteral("SELECT 1 FROM [List Links] WHERE [List Ref] = ? AND [Ref Type] = ? AND [Ref] = ?"
                                    " AND COALESCE([Ref2], 0) = ? LIMIT 1"),
            {listRef, refType, ref, ref2})
        .isValid();
}

bool CListLinksSet::IsListEmpty(int listRef)
{
    // Excluded links are rows too, so a list holding nothing else is not empty.
    return !GetDatabase()->QueryValue(QStringLiteral("SELECT 1 FROM [List Links] WHERE [List Ref] = ? LIMIT 1"), {listRef}).isValid();
}

bool CListLinksSet::ListHasDescriptions(int listRef)
{
    return GetDatabase()
        ->QueryValue(QStringLiteral("SELECT 1 FROM [List Links] WHERE [List Ref] = ? AND COALESCE([Description], '') <> '' "
                                    "LIMIT 1"),
            {listRef})
        .isValid();
}

bool CListLinksSet::ListHasSecondRefs(int listRef)
{
    return GetDatabase()
        ->QueryValue(QStringLiteral("SELECT 1 FROM [List Links] WHERE [List Ref] = ? AND [Ref2] > 0 LIMIT 1"), {listRef})
        .isValid();
}

bool CListLinksSet::AddDuplicateGroup(const QList<int>& group)
{
    constexpr int kDuplicates = -2;
    if (group.size() < 2)
        return false;
    DbDatabase* db = GetDatabase();
    // A head that already lists every member covers the group.
    QHash<int, int> heads;
    // Tallies, for each head, how many of the group's ids it names as second reference. With head
    // 2 listing 3 and 5, the group 3, 5 brings head 2 to a tally of 2, the group's size, and
    // nothing is stored.
    for (int member : group) {
        const QList<QVariantList> rows = db->Query(QStringLiteral("SELECT [Ref] FROM [List Links] WHERE [List Ref] = ? "
                                                                  "AND [Ref Type] = 'I' AND [Ref2] = ?"),
            {kDuplicates, member});
        // An id that no head lists rules out full cover, so the search can stop.
        if (rows.isEmpty())
            break;
        for (const QVariantList& row : rows) {
            if (++heads[row.value(0).toInt()] >= group.size())
                return false;
        }
    }
    const int head = group.first();
    const QString letter = QStringLiteral("I");
    // The head's own row has second reference 0. The group 2, 3, 5 is stored as the pairs (2, 0),
    // (2, 3) and (2, 5), and kPasteAdd skips those already present.
    ChangeLink(kDuplicates, head, letter, QString(), 0, kPasteAdd);
    for (qsizetype i = 1; i < group.size(); ++i)
        ChangeLink(kDuplicates, head, letter, QString(), group.at(i), kPasteAdd);
    return true;
}

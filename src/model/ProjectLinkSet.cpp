/*
 * Finds, adds and deletes links between objectives and items with SQL built from the derived
 * class's table and item column. AddLink and DeleteLinks both ask FindLink first, so adding twice
 * leaves one link and deleting an absent one changes nothing. An open recordset is only
 * repositioned or requeried to follow.
 */
#include "model/ProjectLinkSet.h"

#include "model/RecordTransaction.h"
#include "platform/db/DbDatabase.h"

CProjectLinkSet::CProjectLinkSet(DbDatabase* database, const char* itemColumn)
    : DbRecordset(database)
    , m_itemColumn(QLatin1String(itemColumn))
{
}

QString CProjectLinkSet::LinkCondition(int objectiveId) const
{
    QString condition = QStringLiteral("[%1] = ?1").arg(m_itemColumn);
    if (objectiveId >= 1)
        condition += QStringLiteral(" AND [Project Ref] = ?2");
    return condition;
}

// The order has to match the numbered placeholders of LinkCondition: the item is ?1 and the
// objective ?2, and below 1 there is no ?2 to bind.
QVariantList CProjectLinkSet::LinkParams(int objectiveId, int itemId) const
{
    if (objectiveId >= 1)
        return {itemId, objectiveId};
    return {itemId};
}

bool CProjectLinkSet::FindLink(int objectiveId, int itemId)
{
    DbDatabase* db = GetDatabase();
    if (!db || !db->IsOpen())
        return false;
    const QVariant link = db->QueryValue(QStringLiteral("SELECT [ID] FROM %1 WHERE %2 ORDER BY [Sequence], [ID] LIMIT 1")
                                             .arg(GetDefaultSQL(), LinkCondition(objectiveId)),
        LinkParams(objectiveId, itemId));
    if (!link.isValid())
        return false;
    if (IsOpen())
        FindFirst(QStringLiteral("[ID] = ?"), {link});
    return true;
}

bool CProjectLinkSet::AddLink(int objectiveId, int itemId, int sequence)
{
    // An objective below 1 therefore succeeds only when some objective links the item already.
    if (FindLink(objectiveId, itemId))
        return true;
    DbDatabase* db = GetDatabase();
    if (!db || !db->IsOpen() || objectiveId < 1)
        return false;
    // With sequences 0, 1 and 4 the new link gets 5; with no links the maximum is null and the
    // result is 0.
    if (sequence < 0)
        sequence = db->QueryValue(QStringLiteral("SELECT COALESCE(max([Sequence]) + 1, 0) FROM %1 WHERE [Project Ref] = ?")
                                      .arg(GetDefaultSQL()),
                          {objectiveId})
                       .toInt();
    return RunAllOrNothing(db, [&] {
        return db->Execute(QStringLiteral("INSERT INTO %1 ([Project Ref], [%2], [Sequence]) VALUES (?, ?, ?)")
                               .arg(GetDefaultSQL(), m_itemColumn),
                   {objectiveId, itemId, sequence})
            == 1;
    });
}

int CProjectLinkSet::DeleteLinks(int objectiveId, int itemId)
{
    DbDatabase* db = GetDatabase();
    if (!db || !db->IsOpen() || !FindLink(objectiveId, itemId))
        return 0;
    int count = 0;
    const bool done = RunAllOrNothing(db, [&] {
        count = db->Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(GetDefaultSQL(), LinkCondition(objectiveId)),
            LinkParams(objectiveId, itemId));
        return true;
    });
    // The rows were deleted by SQL behind the recordset, so an open one has to read its rows
    // again.
    if (done && IsOpen())
        Requery();
    return done ? count : 0;
}

#pragma once

#include "platform/db/DbRecordset.h"

#include <QString>

// The shape shared by the two tables that link project objectives to the
// items of a project: [ID], [Project Ref] (the objective), the item's
// column and [Sequence] (the link's 0-based place among the objective's
// links). The derived class binds the item's column.
//
// Guarantees:
// - An objective id of 1 or more means that objective; below 1 it means
//   every objective (find and delete then work on all links of the item).
// - Ids are bound parameters; the table and column names are the class's
//   own.
class CProjectLinkSet : public DbRecordset
{
public:
    CProjectLinkSet(DbDatabase* database, const char* itemColumn);

    // Whether the objective links the item (below 1: whether any objective
    // does); an open set then stands on the first such link.
    bool FindLink(int objectiveId, int itemId);
    // Links the item to the objective unless it is linked already (true
    // then); a sequence below 0 puts the link after the objective's last
    // one. False when the engine refused the row.
    bool AddLink(int objectiveId, int itemId, int sequence);
    // Deletes the objective's links to the item (below 1: the item's links
    // to every objective); the number deleted.
    int DeleteLinks(int objectiveId, int itemId);

    qint32 m_ID = 0; // [ID]
    qint32 m_ProjectRef = 0; // [Project Ref]
    qint32 m_Sequence = 0; // [Sequence]

private:
    // The condition selecting the links of objectiveId (or every objective)
    // to ?1, the objective bound as ?2, and the values it binds.
    QString LinkCondition(int objectiveId) const;
    QVariantList LinkParams(int objectiveId, int itemId) const;

    QString m_itemColumn;
};

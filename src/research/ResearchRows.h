// What the research windows list, read in one query each: the searches of a
// target and the rows of the objectives' tree.
//
// Guarantees:
//   * Only reads; ids are bound parameters.
#pragma once

#include <QList>
#include <QString>

class DbDatabase;

struct SearchRow
{
    int id = 0;
    int startDate = 0;
    int stopDate = 0;
    int priority = 0;
    int sourceId = 0;
    int repositoryId = 0;
};
// The searches of a target in their order ([Sequence], then id).
QList<SearchRow> SearchesOfTarget(DbDatabase& db, int target);

struct ObjectiveNode
{
    int id = 0;
    int parent = 0;
    QString name;
    int status = 0;
    int priority = 0;
};
// Every objective, by parent, then in sibling order.
QList<ObjectiveNode> ObjectiveNodes(DbDatabase& db);

// The extra filters of the research pickers (project objectives, research
// targets, researchers) and the rows each lists.
//
// Guarantees:
//   * Only reads. Typed texts and ids reach the engine as bound parameters;
//     a count condition is read by the count recordset, never put into SQL.
#pragma once

#include <QList>
#include <QString>

class DbDatabase;

struct ResearchPickFilter
{
    int changeSortDate = 0; // 0: none
    QString changeText;
    QString linksCount;     // a count condition on the project links
    QString searchesCount;  // a count condition on the searches
    QString mainIdText;     // a number: that main record only
    QString subIdText;
    int mainKindChoice = -1; // s >= 1: main kind s - 1
    int subKindChoice = -1;  // s >= 1: sub kind s - 1

    bool IsActive() const;
};

// The targets the picker lists, by id: with an id text only that target;
// else those whose [Name] begins with the typed text; each passing the
// filters.
QList<int> FindResearchTargets(DbDatabase& db, const QString& idText, const QString& nameText,
    const ResearchPickFilter& filter);

// The LIKE pattern of a researcher name typed into the picker: a "*" goes
// after the last blank (unless that blank is the first or last character),
// so that "John Sm" finds "John /Smith/" past the surname mark.
QString ResearcherNamePattern(const QString& typed);
// The researchers the picker lists, by id: those whose stored name matches
// the typed text (every one when it is empty) and whose id is the typed
// number when one is given.
QList<int> FindResearchers(DbDatabase& db, const QString& idText, const QString& nameText);

// ---- Project objectives: change date, start date, priority, status,
// depth, the subtree of an objective, and two count conditions
// (sub-objectives and research links).
struct ObjectivePickFilter
{
    int changeSortDate = 0; // 0: none
    QString changeText;
    int startSortDate = 0;
    QString startText;
    int priorityChoice = -1; // n >= 1: Priority n - 1
    int statusChoice = -1;   // n >= 1: Status n - 1
    int depthChoice = -1;    // n in 1..4: Level at most n - 1
    int subtreeOf = 0;       // only objectives below it
    QString childrenCount;   // a count condition on the sub-objectives
    QString researchCount;   // a count condition on the research links

    bool IsActive() const;
};

// The objectives the picker lists, by id: with an id text only that
// objective; else those whose name begins with the typed text (the user's
// "*" and "?" as wildcards); each passing the filters.
QList<int> FindObjectives(DbDatabase& db, const QString& idText, const QString& nameText,
    const ObjectivePickFilter& filter);

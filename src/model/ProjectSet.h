#pragma once

#include "model/IDNameSet.h"

#include <QList>
#include <QString>

// The two characters that sort the objective at 0-based position n among
// its siblings in tree order: a blank or "0"-"9", "A"-"Z" for n / 36, then
// "0"-"9", "A"-"Z" for n % 36; every position from 1331 on gives "ZZ".
QString FormatHierarchyStep(int position);

// The recordset on [Project Objectives]: research projects as trees of
// objectives.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
//
// Tree keys: a project has Level 0 and Parent ID 0; every other objective's
// Level is its parent's + 1; siblings are numbered 0, 1, 2 ... by Sequence;
// Hierarchy is the parent's Hierarchy followed by the step of Sequence, so
// ordering on Hierarchy lists each project depth first.
//
// Guarantees:
// - The tree operations (renumber, move, insert, delete) write their rows as
//   one all-or-nothing operation: an engine error leaves the table as it was
//   and the operation reports failure.
// - No operation makes an objective its own ancestor, and a loop already in
//   the data ends a walk instead of repeating it.
// - Ids are bound parameters.
class CProjectSet : public CIDNameSet
{
public:
    explicit CProjectSet(DbDatabase* database);

    // Relations of GetKey.
    enum : int { kPreviousSibling = 1, kNextSibling = 2, kParent = 3, kFirstChild = 4 };

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // A null Level becomes 0 and a project loses a stale Parent ID; a new
    // row's numbers left null are 0 (given here rather than by AddNew, so
    // that a new row nobody filled in still counts as unchanged); then the
    // base save with its stamps.
    void Update() override;
    // Deletes the objective (0: the current row) with its sub-objectives,
    // their links, list entries, notes and marks, and closes the gap in the
    // numbering of its siblings; option 0x01 asks first and reports. The rows
    // deleted.
    int DeleteWithLinks(int id, int options) override;
    int DeleteObjective(int id, int options) { return DeleteWithLinks(id, options); }

    // Brings the subtree below parentId (0: every project) to consecutive
    // Sequences and their Level and Hierarchy; false when the parent does not
    // exist or the engine failed.
    bool RenumberChildren(int parentId);
    // Makes the objective the last child of newParentId (0: a project) and
    // renumbers the siblings it leaves and the subtree it joins. Refused
    // (false, nothing written) when the new parent is the objective itself or
    // one of its descendants, or either does not exist. The set stands on the
    // objective afterwards.
    bool MoveObjective(int newParentId, int objectiveId);
    // Adds an objective right after the sibling afterId (0: a new last
    // project) and renumbers the siblings behind it at once; the new id, 0
    // when the engine failed. The set stands on it.
    int AddObjectiveAfter(int afterId, const QString& name);
    // Adds an objective as the last child of parentId; the new id or 0.
    int AddSubObjective(int parentId, const QString& name);
    // Whether ancestorId is the parent, grandparent ... of the current row.
    bool IsDescendantOf(int ancestorId);
    // The number of siblings of the objective (0: the current row), itself
    // included, and its 1-based position among them; an unknown objective
    // gives 1 and position 1.
    int GetSiblingPosition(int objectiveId, int* position);
    // The related objective (kPreviousSibling ... kFirstChild) or 0.
    int GetKey(int objectiveId, int relation);
    // The start (stop with stop set) date from typed text: the stored date
    // text and its sort date. An empty text clears the date: a box the user
    // emptied means no date, not the old one.
    void SetDateText(bool stop, const QString& text);
    // The status name of [Status] from the ";"-list of string 1931; empty
    // beyond the list.
    QString GetStatusName() const;
    // The notes kept in the row: field code "D" is [Description]. False for
    // any other code.
    bool GetTextByCode(int objectiveId, const QString& code, QString& text);
    bool SetTextByCode(int objectiveId, const QString& code, const QString& text);

    qint32 m_Level = 0; // [Level]
    qint32 m_Type = 0; // [Type]
    qint32 m_Sequence = 0; // [Sequence]
    QString m_Hierarchy; // [Hierarchy]
    qint32 m_ParentID = 0; // [Parent ID]
    QString m_StartDate; // [Start Date]
    qint32 m_StartSortDate = 0; // [Start Sort Date]
    QString m_StopDate; // [Stop Date]
    qint32 m_StopSortDate = 0; // [Stop Sort Date]
    QString m_Description; // [Description]
    QString m_Comments; // [Comments]
    quint8 m_Priority = 0; // [Priority]
    quint8 m_Status = 0; // [Status]
    quint8 m_Complete = 0; // [Complete]
    qint32 m_Hours = 0; // [Hours]

private:
    struct TreeBase;
    TreeBase BaseOf(int parentId);
    // The children of parentId in sibling order (Sequence, then id).
    QList<int> ChildrenOf(int parentId);
    // Gives the children, in the order given, Sequence 0, 1 ..., the Level
    // below the base and their Hierarchy, and renumbers below each child
    // whose keys changed (or every child with deep). Rows on seen are not
    // entered again.
    void Renumber(const TreeBase& base, const QList<int>& children, bool deep, QList<int>& seen);
    int ParentOf(int objectiveId);
    int AddRow(int parentId, const QString& name);
};

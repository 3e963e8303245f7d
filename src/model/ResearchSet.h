#pragma once

#include "model/IDNameSet.h"

#include <QString>

// Main kinds (low byte of [Type]) and sub kinds (second byte) of research
// targets.
enum : int {
    kTargetIndividual = 0,
    kTargetFamily = 1,
    kTargetPlace = 2,
    kTargetSource = 3,
    kTargetGeneral = 4,
    kTargetMainMask = 0xFF,
    kTargetSubMask = 0xFF00,
    kTargetName = 0x100,
    kTargetParents = 0x200,
    kTargetEvent = 0x300,
    kTargetOtherText = 0x400,
};

// Research status of a record (GetTargetStatus).
enum : int {
    kResearchNoTarget = 0,
    kResearchNoSearches = 1,
    kResearchOpenSearch = 2,
    kResearchAllStopped = 3,
};

// The recordset on [Research]: research targets, each about a record of the
// database (a person, one of the person's names, parent families or
// events, a family, a place or one of its names, a source) or a subject of
// its own.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
//
// Guarantees:
// - Re-pointing and deleting the targets of a record match the record's
//   main kind (the low byte of [Type]), so that targets about a person's
//   names, parents, events or other texts follow the person.
// - A deleted target takes its searches, project links, notes, list entries
//   and media links with it, all or nothing.
class CResearchSet : public CIDNameSet
{
public:
    explicit CResearchSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Null record ids are stored as 0, and a new target without a type is a
    // general one; then the base save. The defaults of a new row are given
    // here rather than by AddNew, so that a new row nobody filled in still
    // counts as unchanged and is never written.
    void Update() override;
    // The target as a user reads it: its subject and, after ": ", its sub
    // part (see ResearchSet.cpp).
    QString GetDisplayName() override;
    // Deletes the record with what it owns and clears the references to it.
    int DeleteWithLinks(int id, int options) override;

    // Typed text in a linked-record edit of targets: a target it means, else
    // the user is asked whether to add one (Yes adds it, No opens the
    // picker, Cancel gives 0); an empty text opens the picker at once. The
    // id, or 0; the set stands on the target.
    int FindOrAddByName(const QString& text, int options) override;
    // The two halves of the display name without the words around them.
    QString GetMainText();
    QString GetSubText();
    // The target a typed text means, the inverse of the display name: a
    // target of that [Name]; else "main: sub" where main is a typed place or
    // a person's name and sub a name ("name \"...\""), a parent family
    // ("parents ..."), an event of the person or another text. A target that
    // does not exist yet is added with add (a text that names no place and
    // no person becomes a general target). The id, or 0; the set stands on
    // the target.
    int FindOrAddByText(const QString& text, bool prefix, bool add);
    // The first target of exactly that type, main and sub record (with
    // subId 0 or less and a subName, whose [Sub Name] begins with it, letter
    // case counting); 0 when there is none.
    int FindTarget(int type, int mainId, int subId, const QString& subName);
    // Research status of a record: kResearchNoTarget ... kResearchAllStopped.
    // With subId 0 or less and a subName, the target whose [Sub Name] begins
    // with subName (letter case counts).
    int GetTargetStatus(int type, int mainId, int subId, const QString& subName);
    // Whether a target of that type passes the type filter: bit 0 passes
    // every target, bit (main kind + 1) the targets of that main kind.
    static bool MatchesTypeFilter(int filter, int type);
    // The note a target keeps in its row: "G" is [Description]; false for
    // any other note type.
    bool GetTextByCode(int id, const QString& noteType, QString& text);
    bool SetTextByCode(int id, const QString& noteType, const QString& text);

    // Deletes the targets of a record: with sub 0 every target whose main
    // kind is type's low byte about mainId, whatever its sub part; else the
    // targets of exactly that type, main and sub record. The rows deleted.
    int DeleteTargets(int type, int mainId, int subId);
    // Deletes the targets of that type whose sub record is subId.
    int DeleteSubTargets(int type, int subId);
    // Deletes the targets that match an SQL condition on [Research] (the
    // values bound to its parameters), each with all it owns; the rows
    // deleted. The condition is the program's own text, never the user's.
    int DeleteTargetsWhere(const QString& condition, const QVariantList& params);
    // Re-points the sub record of the targets of that type.
    int ReplaceSubRef(int type, int oldSub, int newSub);
    // Re-points the main record of the targets whose main kind (low byte)
    // is type's: a merge takes every target about the merged record along.
    // The number changed.
    int ReplaceRef(int type, int oldMain, int newMain);

    qint32 m_Type = 0; // [Type]
    qint32 m_MainID = 0; // [Main ID]
    qint32 m_SubID = 0; // [Sub ID]
    QString m_MainName; // [Main Name]
    QString m_SubName; // [Sub Name]
    QString m_Description; // [Description]

private:
    // The main record's name by main kind; empty when it does not exist.
    QString MainRecordText(int kind, int mainId);
    // The sub record's name (a name, a parent family, an event, a place
    // name); empty when it does not exist or is not the main record's.
    QString SubRecordText(int type, int mainId, int subId);
};


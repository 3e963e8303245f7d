#pragma once

#include "model/IDNameSet.h"

#include <QHash>
#include <QString>

// The recordset on [Families]: one row per couple, a father and a mother,
// each an individual or an unknown-parent placeholder.
//
// Guarantees:
//   * Every row added, or whose parents change, through Update has a
//     [Father] and a [Mother] other than 0 and -1: those become new
//     placeholders (NewUnknownParentID), an even one of -2 or below for a
//     father, an odd one of -3 or below for a mother, below every such id in
//     use.
//   * The operations that write several rows (ReplaceParent, DeleteFamily)
//     are all-or-nothing: an engine error leaves the database as it was.
//   * FindByParents makes sure the couple's real parents have their spouse
//     links, through EnsureLink (the one writer of links); no other lookup
//     writes.
class CFamSet : public CIDNameSet
{
public:
    explicit CFamSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // AssignUnknownParents, the base save, then the family graph is stale.
    void Update() override;
    // FormatFamilyName (0x202, 0).
    QString GetDisplayName() override;
    // Items 12 and 15: the [Surety] nibbles, counted only while a citation
    // of the item exists; 13 and 14: the letter of citation subItem's
    // marker in the general or research note.
    int GetItemSurety(int item, int subItem) override;
    // Stores a level; the caller edits and updates the row around it.
    bool SetItemSurety(int item, int subItem, int level);

    // A [Father] or [Mother] of 0 or -1 becomes a new placeholder.
    void AssignUnknownParents();
    // The name of the current family from its parents' names: the couple
    // form "John and Mary (Smith) Jones" or the two display names joined by
    // the word "and". flags: kNameForOutput (output language, "____ ____"
    // for an unknown parent), kNameNoOutputCouple, kNameSkipCouple.
    QString FormatFamilyName(int flags, int nameFlags);
    enum : int {
        kNameForOutput = 0x80,
        kNameNoOutputCouple = 0x100,
        kNameSkipCouple = 0x200,
    };
    // The family whose [Father] is first and [Mother] second, or the other
    // way round; the set stays on it and each real parent gets its spouse
    // link. 0 when there is none.
    int FindByParents(int first, int second);
    // On the current family, the parent oldId becomes newId: when the new
    // couple has a family already, this one is merged into it. Only the
    // family column, the couple's events and the links change. 1, or 0 when
    // oldId is neither parent or the change failed.
    int ReplaceParent(int oldId, int newId);
    // Every family whose [Father] or [Mother] is oldId gets newId there; with
    // onlyMarked only the families the document has marked. The number of
    // families changed.
    int ReplaceParentInAll(int oldId, int newId, bool onlyMarked);
    // Offers to swap the roles in the families where the individual, of
    // known sex, stands in the wrong one.
    void CheckParentSexes(int individual);
    // Adds a copy of the source's current row, parents mapped (a parent
    // missing from the map becomes a new placeholder); its ID, 0 after
    // showing the engine's error.
    int AddCopyOf(CFamSet& source, const QHash<qint32, qint32>& individualMap);
    // One step of the links check on the current row, walked in FatherKey
    // order; the last-values carry from one row to the next (0 at first).
    // The number of problems found, each written to the program log.
    int CheckFamily(bool repair, int& lastFather, int& lastMother, int& lastFamily);
    // Deletes the family (0: the current row) with all that hangs on it;
    // couple events with a third participant stay, with new placeholders as
    // the couple. kAskFirst asks and reports. The rows deleted or changed;
    // 0 when declined, missing, read-only, or on an engine error.
    int DeleteFamily(int familyId, int flags);
    // The stated number of children from its typed text: empty is "not
    // stated" (255); 0 to 254 are stored; anything else is refused (false,
    // the row unchanged) rather than wrapped into a byte.
    bool SetNumberOfChildren(const QString& text);

    QString m_RefType; // [Ref Type]
    qint32 m_Father = 0; // [Father]
    qint32 m_Mother = 0; // [Mother]
    qint32 m_Flags = 0; // [Flags]
    quint8 m_NumberofChildren = 0; // [Number of Children]
    qint32 m_Surety = 0; // [Surety]
    qint32 m_MarriageDate = 0; // [Marriage Date]
    qint32 m_AlternateID = 0; // [Alternate ID]

    // [Flags] bits.
    enum : int {
        kFamilySecondWording = 0x1,
        kFamilyOutputCouple = 0x2,
        kFamilyHidden = 0x4,
    };
    static constexpr quint8 kChildrenNotStated = 255;
    static constexpr int kAskFirst = 0x01;
};

// The next unknown-parent placeholder: below the lowest id in use in
// [Events].[Primary] and [Spouse] and in [Families].[Father] (for a father)
// or [Mother]; even and at most -2 for a father, odd and at most -3 for a
// mother.
int NewUnknownParentID(DbDatabase& db, bool forFather);
// Whether an id is a valid placeholder for that parent role.
bool IsUnknownParentID(int id, bool forFather);

#pragma once

#include "model/IDNameSet.h"

#include <QHash>
#include <QList>

class CEventsSet;
class CFamSet;

// One family of a spouse as GetFamiliesOfSpouse lists it.
struct SpouseFamilyEntry {
    qint32 partner = 0;     // the family's other parent (may be a placeholder)
    qint32 sortKey = 0;     // [Marriage Date], or [ID] + kUndatedSortBase when undated
    qint32 family = 0;      // [Families].[ID]
    qint32 linkFlags = 0;   // the link's [Flags]
    qint32 familyFlags = 0; // the family's [Flags]
};

// The recordset on [Spouse to Family Links]: a row says that an individual
// (1 or above) is the father or mother of a family.
//
// Guarantees:
//   * Listing never writes: a link to a missing family or a second link to
//     a partner is left for the links check (CheckLink, CFamSet::CheckFamily).
//   * Every operation that writes several rows is all-or-nothing.
//   * Unknown-parent placeholders (below 1) never get a link.
class CSpousetoFamSet : public CIDNameSet
{
public:
    explicit CSpousetoFamSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Stamps [Change Date], saves, and the family graph is stale.
    void Update() override;

    // Undated families sort after every family dated before the year 9999.
    static constexpr qint32 kUndatedSortBase = 999900000;
    // [Flags] bit of the spouse's preferred family.
    static constexpr qint32 kPreferredFamily = 0x2;

    // The spouse's families in the order of their first joint events, hidden
    // ones only with withHidden; the number of entries.
    int GetFamiliesOfSpouse(int spouse, QList<SpouseFamilyEntry>& entries, bool withHidden);
    // The same lists for every spouse at once, in one query: each spouse with
    // a family, his entries as GetFamiliesOfSpouse gives them.
    QHash<int, QList<SpouseFamilyEntry>> GetFamiliesOfEverySpouse(bool withHidden);
    // Family merged (of the couple spouse and partner) goes into family
    // kept: its notes, citations, children, media, research, list and
    // contact entries move, its row goes. False when nothing was merged
    // (kept equals merged, or the engine failed: nothing changed then).
    bool MergeFamilies(int spouse, int partner, int kept, int merged);
    // After a merge of individuals: the individual's families of one couple
    // become one. The number of merges; the merged-away ids go to mergedAway.
    int MergeDuplicateFamilies(int individual, QList<int>* mergedAway = nullptr);
    // One family of the spouse: kFirst the first; kPreferred the preferred
    // one, else the first with a real partner; kUnknownPartner the first
    // whose partner is a placeholder. 0 when none.
    enum : int { kFirst = 1, kPreferred = 2, kUnknownPartner = 4 };
    int FindFamilyOfSpouse(int spouse, CFamSet* families, int mode);
    // Whether a family of the spouse has a child.
    bool HasChildren(int spouse);
    // The family of the couple; with create, a new one when there is none
    // (0 or -1 becoming placeholders), with both real parents' links. 0 when
    // none (or the engine failed).
    int AddSpouseToFamily(int father, int mother, CFamSet* families, bool create);
    bool HasLink(int spouse, int family);
    // The link of the spouse to the family, added when missing; 0 for ids
    // below 1 or a read-only set.
    int EnsureLink(int spouse, int family);
    // The old individual's spouse links go to the new one; with onlyMarked
    // only the links to families the document has marked. The number of
    // links changed.
    int ReplaceSpouse(int oldId, int newId, bool onlyMarked);
    // Removes the spouse's link to the family; with a families set also the
    // spouse from the family (a placeholder in its place, or the family
    // deleted when no real partner is left) and from the couple's events.
    // The number of rows deleted.
    int RemoveSpouseFromFamily(int spouse, int family, CFamSet* families, CEventsSet* coupleEvents);
    // RemoveSpouseFromFamily with a families set for every family of the spouse.
    int RemoveSpouseFromAll(int spouse, CFamSet* families);
    // Deletes every family of the spouse; the sum of the counts.
    int DeleteFamiliesOfSpouse(int spouse);
    // Adds a copy of the source's current row; spouse, family or researcher
    // below 0 are taken from the source. Its ID, 0 after showing the error.
    int AddCopyOf(CSpousetoFamSet& source, int spouse, int family, int researcher);
    // One step of the links check on the current row; the problems found,
    // each written to the program log.
    int CheckLink(bool repair);

    qint32 m_SpouseRef = 0; // [Spouse Ref]
    qint32 m_FamilyRef = 0; // [Family Ref]
    qint32 m_Flags = 0; // [Flags]
};

// The ancestors of a lineage report's root person as a numbered list: each
// person found through the preferred parents, with its generation, its
// Ahnentafel number as a 128-bit integer (father 2n, mother 2n + 1), its
// report number by the numbering system, and its links in the list.
//
// Guarantees:
//   * The Ahnentafel number never overflows: the 32-bit value is derived
//     from the 128-bit one and is 0 when that does not fit.
//   * A person met again (a loop in damaged data, or pedigree collapse) is
//     listed again but not walked again, so the walk always ends.
#pragma once

#include "reports/RepNumber128.h"

#include <QHash>
#include <QList>

#include <functional>
#include <utility>

struct RepAncestorEntry
{
    enum : unsigned {
        kParentsFound = 0x1,
        kMotherWithHusband = 0x2,
        kNoOwnEntry = 0x4,
        kParentsLookedUp = 0x100,
    };
    int id = 0;
    int spouseId = 0;
    int generation = 1;
    CBigInt128 bigNumber = CBigInt128(1);
    int ahnentafel = 1; // 0 when the number needs more than 32 bits
    int number = 1;     // the report number by the numbering system
    unsigned flags = 0;
    int childEntry = -1;   // list index of the child this parent is of
    int firstParent = -1;  // list indexes of the parents
    int secondParent = -1;
};

class CRepAncestorList
{
public:
    // The preferred parents (father, mother; 0 for none) of an individual.
    using ParentsLookup = std::function<std::pair<int, int>(int individualId)>;

    // reportType 1 (ancestor) or 2 (pedigree); numbering 0 to 6;
    // ancestorTree: parents are placed around the child.
    CRepAncestorList(int reportType, int numbering, bool ancestorTree, ParentsLookup parents);

    // Starts the list with the root person and adds its ancestors.
    void Build(int rootId);
    const QList<RepAncestorEntry>& Entries() const { return m_entries; }

private:
    void AddAncestors(int index);
    int NextNumber(const RepAncestorEntry& child, bool mother, int generation);
    int Insert(int at, const RepAncestorEntry& entry);

    int m_reportType;
    int m_numbering;
    bool m_ancestorTree;
    ParentsLookup m_parents;
    QList<RepAncestorEntry> m_entries;
    QHash<int, int> m_seen;
    QList<int> m_generationCounters;
    int m_nextNumber = 2;
};

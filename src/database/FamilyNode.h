// One family of the document's in-memory family graph (CFamilyGraph).
//
// Guarantees:
//   * A node read from [Families] carries the row's ID, surety, flags
//     (mapped to the high bits below), sort key and bookmark; families made
//     by walks carry negative IDs and the walk-made flag.
//   * Children are in the order in which their link rows were read.
//   * The children of a node read from [Families] take their memory from the
//     graph's link arena; a walk-made family's from the heap.
#pragma once

#include <QtGlobal>

#include <memory_resource>
#include <vector>

class CFamSet;
class CIndividualNode;

class CFamilyNode
{
public:
    enum : quint32 {
        kInScope = 0x1,
        kOnPath = 0x2,
        kFromFather = 0x20,         // reached from the father's side
        kFromMother = 0x40,         // reached from the mother's side
        kDuplicateAncestors = 0x80, // set by callers: copy when its ancestors are reached again
        kRelationClosed = 0x1000,   // the relationship calculator does not walk through it
        kStoredFlag1 = 0x20000,     // [Families].[Flags] 0x1
        kStoredFlag2 = 0x40000,     // [Families].[Flags] 0x2
        kStoredFlag4 = 0x80000,     // [Families].[Flags] 0x4
        kPassedGeneration = 0x400000,
        kWalkMade = 0x01000000,
    };
    // The sort key of a family without a marriage date sorts after every
    // date before the year 9999.
    static constexpr int kUndatedSortBase = 999900000;

    CFamilyNode() = default;
    // A node whose child list takes its memory from links.
    explicit CFamilyNode(std::pmr::memory_resource* links) : m_Children(links) {}

    // Copies ID, surety, flags, sort key and bookmark of the set's current row.
    void InitFromRecord(CFamSet* set);
    void Fill(int id, int storedFlags, int surety, int marriageDate, qint64 bookmark);

    quint32 SetFlags(quint32 bits) { return m_Flags |= bits; }
    quint32 MaskFlags(quint32 mask) { return m_Flags &= mask; }
    bool HasFlags(quint32 bits) const { return (m_Flags & bits) != 0; }
    bool InScope() const { return m_Flags & kInScope; }
    bool OnPath() const { return m_Flags & kOnPath; }
    // The other partner seen from one of them: the father, or the mother
    // when the father is that node.
    CIndividualNode* OtherPartner(const CIndividualNode* node) const { return m_pFather == node ? m_pMother : m_pFather; }

    int m_ID = 0;
    int m_Generation = 999999;
    quint32 m_Flags = 0;
    int m_Surety = 0;
    int m_SortKey = 0; // [Marriage Date], or ID + kUndatedSortBase without one
    int m_Spare1 = 0;
    int m_Spare2 = 0;
    qint64 m_Bookmark = 0;
    CIndividualNode* m_pFather = nullptr;
    CIndividualNode* m_pMother = nullptr;
    std::pmr::vector<CIndividualNode*> m_Children;
};

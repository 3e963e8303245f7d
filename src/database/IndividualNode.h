// One individual of the document's in-memory family graph (CFamilyGraph).
//
// Guarantees:
//   * A node read from [Individuals] carries the row's ID, sex, life-date keys
//     and bookmark; placeholders and copies made by walks carry other IDs and
//     the walk-made mark, and are freed by CFamilyGraph::FreeFamilyGraph.
//   * Each parent family is one CParentLink record, so the family, the link
//     flags and the two sureties can never fall out of step.
//   * Spouse families are kept ascending by the family's sort key.
//   * The parent and spouse family lists of a node read from the tables take
//     their memory from the graph's link arena (no allocation of their own);
//     other nodes' lists use the heap.
#pragma once

#include <QtGlobal>

#include <memory_resource>
#include <vector>

class CFamilyNode;
class CIndividualNode;
class CIndividualsSet;

// A family in which an individual is a child, with what the child link says.
struct CParentLink
{
    CFamilyNode* family = nullptr;
    // [Child to Family Links].[Flags]; 0x2000 and 0x4000 added for the
    // family's flag bits 0x20000 and 0x40000.
    quint32 linkFlags = 0;
    int fatherSurety = 0; // the link's effective surety of the relation to the father
    int motherSurety = 0; // the same for the mother
};

// One route by which the relationship calculator reached an individual.
struct RelationPathEntry
{
    CIndividualNode* from = nullptr; // the child on the route; none at the start
    CFamilyNode* link = nullptr;     // the family the route came up through
    int depth = 0;                   // generations above the start
    int marks = 0;                   // 0 is a free entry
};

class CIndividualNode
{
public:
    // Walk marks. Bits not named here are free for the callers' own marks.
    enum : quint32 {
        kInScope = 0x1,                // kept for the output
        kOnPath = 0x2,                 // on the current walk path (cycle guard)
        kVisited = 0x80,               // counted; for a copying ancestor walk: repeat as a copy
        kSelected = 0x200,             // chosen by the output's selection
        kGenerationFromParent = 0x800, // generation came through a parent family
        kPassedThrough = 0x2000,       // passed by an export collection walk
        kMoreAncestors = 0x8000,       // ancestors the walk did not follow
        kMoreDescendants = 0x10000,    // descendants the walk did not follow
        kPartnerHasParents = 0x100000, // a partner of one of its families has parents
        kWalkMade = 0x01000000,        // placeholder or copy, freed with the walk-made nodes
        kInOutput = 0x02000000,        // in the output set
    };
    // Attributes.
    enum : quint32 { kStartPerson = 0x1, kMale = 0x10, kFemale = 0x20 };
    // Date flags.
    enum : quint32 { kFromEstimated = 0x1, kLiving = 0x4 };
    // Sex indexes (the column of gendered word tables).
    enum : int { kSexMale = 0, kSexFemale = 1, kSexUnknown = 2, kSexOther = 3 };
    // The generation of a node no walk has placed.
    static constexpr int kNoGeneration = 999999;

    CIndividualNode() = default;
    // A node whose family lists take their memory from links.
    explicit CIndividualNode(std::pmr::memory_resource* links) : m_ParentFamilies(links), m_SpouseFamilies(links) {}

    // Copies the current row of the set: ID, sex, life-date keys (a missing
    // death key of someone not living becomes birth + 70 years, estimated)
    // and bookmark. The links stay as they are.
    void InitFromRecord(CIndividualsSet* set);
    // The same from the values of a row.
    void Fill(int id, int sexIndex, int fromKey, int toKey, bool living, qint64 bookmark);
    // An individual without a row: unknown sex, no dates.
    void FillUnknown(int id);

    bool HasMarks(quint32 bits) const { return (m_WalkMarks & bits) != 0; }
    bool InScope() const { return m_WalkMarks & kInScope; }
    bool OnPath() const { return m_WalkMarks & kOnPath; }
    // The position of a family among the parent families; -1 when absent.
    int FindParentFamily(const CFamilyNode* family) const;
    void AddSpouseFamily(CFamilyNode* family);

    int m_ID = 0;
    quint32 m_WalkMarks = 0;
    quint32 m_Attributes = 0;
    int m_Generation = kNoGeneration;
    int m_FromKey = 0;   // [From Date] (birth), or an estimate
    int m_ToKey = 0;     // [To Date] (death), or an estimate
    qint64 m_Ahnentafel = 0; // 64 bits: a walk may go past 31 generations
    quint32 m_DateFlags = 0;
    int m_CopyGroup = 0; // shared by a repeated ancestor and its copies
    int m_SexIndex = kSexUnknown;
    int m_Spare = 0;     // the callers' own; zeroed at each output run
    qint64 m_Bookmark = 0; // the row in [Individuals]; 0 for none
    std::pmr::vector<CParentLink> m_ParentFamilies;
    std::pmr::vector<CFamilyNode*> m_SpouseFamilies;
    std::vector<RelationPathEntry> m_PathEntries;
};

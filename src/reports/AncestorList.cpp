/*
 * Walks from a root person up through the parents a lookup gives and keeps everyone met in one
 * flat list whose entries point to each other by index. Build resets the state and starts
 * AddAncestors, which recurses parent by parent, while NextNumber hands out report numbers and
 * Insert places entries. The links and m_seen are positions in that list, so new entries go in
 * through Insert, which moves the stored positions along.
 */
#include "reports/AncestorList.h"
#include "reportdefs/ReportKinds.h"

#include <limits>

namespace {

// The 32-bit Ahnentafel number of a 128-bit one, 0 when it does not fit.
int AncestorNumber32(const CBigInt128& big)
{
    // The limit is the signed maximum 2147483647. Generation g starts at number 2^(g-1), so from
    // generation 32 on, which starts at 2147483648, the result is 0.
    if (big.High() != 0 || big.Low() > std::uint64_t(std::numeric_limits<int>::max()))
        return 0;
    return int(big.Low());
}

} // namespace

CRepAncestorList::CRepAncestorList(int reportType, int numbering, bool ancestorTree, ParentsLookup parents)
    : m_reportType(reportType)
    , m_numbering(numbering)
    , m_ancestorTree(ancestorTree)
    , m_parents(std::move(parents))
{
}

void CRepAncestorList::Build(int rootId)
{
    m_entries.clear();
    m_seen.clear();
    // The root already holds number 1, so the shared counter goes on at 2. Counters for later
    // generations are appended when first needed and start at 1.
    m_generationCounters = {1, 2};
    m_nextNumber = 2;
    RepAncestorEntry root;
    root.id = rootId;
    m_entries.append(root);
    AddAncestors(0);
}

int CRepAncestorList::Insert(int at, const RepAncestorEntry& entry)
{
    if (at >= m_entries.size()) {
        m_entries.append(entry);
        return int(m_entries.size() - 1);
    }
    m_entries.insert(at, entry);
    // Links behind the insertion move one down.
    for (RepAncestorEntry& e : m_entries) {
        // The entry just inserted is covered too: a father put in at his child's place carries
        // that place as childEntry, and the child has just moved one down.
        for (int* link : {&e.childEntry, &e.firstParent, &e.secondParent}) {
            if (*link >= at)
                ++*link;
        }
    }
    for (auto it = m_seen.begin(); it != m_seen.end(); ++it) {
        if (it.value() >= at)
            ++it.value();
    }
    return at;
}

int CRepAncestorList::NextNumber(const RepAncestorEntry& child, bool mother, int generation)
{
    switch (m_numbering) {
    case 3:
    case 6:
        return AncestorNumber32(child.bigNumber * CBigInt128(2) + CBigInt128(mother ? 1 : 0));
    case 5:
        while (m_generationCounters.size() <= generation)
            m_generationCounters.append(1);
        return m_generationCounters[generation]++;
    default:
        return m_nextNumber++;
    }
}

void CRepAncestorList::AddAncestors(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    const int childId = m_entries[index].id;
    // A person met again keeps the new entry, but it gets no lookup flags and no parent links;
    // m_seen leads to the entry that was walked.
    if (m_seen.contains(childId))
        return;
    m_seen.insert(childId, index);
    m_entries[index].flags |= RepAncestorEntry::kParentsLookedUp;
    const auto [father, mother] = m_parents(childId);
    if (father == 0 && mother == 0)
        return;
    m_entries[index].flags |= RepAncestorEntry::kParentsFound;
    const bool numbered = ReportKindHas(m_reportType, ReportKindFlag::kAncestorNumbers);

    int childIndex = index;
    int fatherIndex = -1, motherIndex = -1;
    if (father != 0) {
        const RepAncestorEntry& child = m_entries[childIndex];
        RepAncestorEntry e;
        e.id = father;
        e.spouseId = mother;
        e.generation = child.generation + 1;
        e.bigNumber = child.bigNumber * CBigInt128(2);
        e.ahnentafel = AncestorNumber32(e.bigNumber);
        e.childEntry = childIndex;
        if (numbered)
            e.number = NextNumber(child, false, e.generation);
        // The reference to the child must not be used after this call, because inserting can move
        // the list's storage.
        fatherIndex = Insert(m_ancestorTree ? childIndex : int(m_entries.size()), e);
        if (m_ancestorTree)
            ++childIndex;
        m_entries[childIndex].firstParent = fatherIndex;
    }
    if (mother != 0) {
        const RepAncestorEntry& child = m_entries[childIndex];
        RepAncestorEntry e;
        e.id = mother;
        e.spouseId = father;
        e.generation = child.generation + 1;
        e.bigNumber = child.bigNumber * CBigInt128(2) + CBigInt128(1);
        e.ahnentafel = AncestorNumber32(e.bigNumber);
        e.childEntry = childIndex;
        e.number = 0;
        if (numbered && (m_numbering == 3 || m_numbering == 6 || m_numbering == 5 || fatherIndex < 0 || m_ancestorTree))
            e.number = NextNumber(child, true, e.generation);
        if (fatherIndex >= 0)
            e.flags |= RepAncestorEntry::kMotherWithHusband;
        const bool second = m_entries[childIndex].firstParent >= 0;
        if (second && m_reportType == ReportType::kAncestor)
            e.flags |= RepAncestorEntry::kNoOwnEntry;
        motherIndex = Insert(m_ancestorTree ? childIndex + 1 : int(m_entries.size()), e);
        if (second)
            m_entries[childIndex].secondParent = motherIndex;
        else
            m_entries[childIndex].firstParent = motherIndex;
        // Around the child, the mother's line goes in below her at once;
        // everything it inserts lies behind the child and the father.
        if (m_ancestorTree)
            AddAncestors(motherIndex);
    }
    if (m_ancestorTree) {
        if (fatherIndex >= 0)
            AddAncestors(fatherIndex);
        return;
    }
    // With the shared counter, a mother beside a listed father gets her number here, before his
    // line is walked: father 2, mother 3, his father 4.
    if (numbered && motherIndex >= 0 && m_entries[motherIndex].number == 0)
        m_entries[motherIndex].number = NextNumber(m_entries[childIndex], true, m_entries[motherIndex].generation);
    const int first = m_entries[childIndex].firstParent;
    AddAncestors(first);
    // Without numbering only the first parent's line is followed. A mother who is herself the
    // first parent was walked just above.
    if (numbered && motherIndex >= 0 && motherIndex != first)
        AddAncestors(motherIndex);
}

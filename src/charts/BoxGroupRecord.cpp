// The chart file's record of a box group, and the pointers made again from
// its stored ids once the whole chart is read.
#include "charts/BoxGroup.h"

#include "charts/GenChartDoc.h"
#include "layout/DrawObj.h"
#include "layout/LayoutArchive.h"

#include <QSet>

namespace {

// Values the record keeps for files that have them; the layout does not use them.
constexpr int kBoxGroupUnusedValue = 0;

} // namespace

// Writing and reading go through the same order: seventeen values, then four lists of a count and
// its ids. A value added to one branch must be added at the same place in the other.
void CBoxGroup::Serialize(CLayoutArchive& archive)
{
    // This order differs from ListKind. m_StoredLists is indexed by it too, so ResolveIds has to
    // use the same array order.
    QList<CBoxGroup*>* lists[4] = {&m_Attached, &m_LeftSides, &m_RightSides, &m_Members};
    if (archive.IsStoring()) {
        for (const int value : {m_nGroupId, m_nFlags, m_nSectionNumber, m_nLevelOffset, kBoxGroupUnusedValue,
                 m_nRowStart, kBoxGroupUnusedValue, m_nExtent, kBoxGroupUnusedValue, m_nSideExtent,
                 kBoxGroupUnusedValue, kBoxGroupUnusedValue})
            archive.WriteInt(value);
        // Without a head pointer the stored id is written back, so an id that found no object
        // survives a save.
        archive.WriteInt(m_pHead ? m_pHead->m_nId : m_nStoredHead);
        archive.WriteInt(m_pParent ? m_pParent->m_nGroupId : m_nParentId);
        CLayoutGroup* top = FindTopGroup();
        // A group that is its own top stores 0.
        archive.WriteInt(top && top != this ? top->m_nGroupId : 0);
        archive.WriteInt(m_pRightPartner ? m_pRightPartner->m_nGroupId : m_nStoredRightPartner);
        archive.WriteInt(m_pLeftPartner ? m_pLeftPartner->m_nGroupId : m_nStoredLeftPartner);
        for (const QList<CBoxGroup*>* list : lists) {
            archive.WriteInt(int(list->size()));
            for (const CBoxGroup* group : *list)
                archive.WriteInt(group ? group->m_nGroupId : 0);
        }
        return;
    }
    m_nGroupId = archive.ReadInt();
    m_nFlags = archive.ReadInt();
    m_nSectionNumber = archive.ReadInt();
    m_nLevelOffset = archive.ReadInt();
    archive.ReadInt(); // deepest level: found again by every layout
    m_nRowStart = archive.ReadInt();
    archive.ReadInt();
    m_nExtent = archive.ReadInt();
    archive.ReadInt();
    m_nSideExtent = archive.ReadInt();
    archive.ReadInt();
    archive.ReadInt();
    m_nStoredHead = archive.ReadInt();
    m_nParentId = archive.ReadInt();
    archive.ReadInt(); // top group: follows from the parents
    m_nStoredRightPartner = archive.ReadInt();
    m_nStoredLeftPartner = archive.ReadInt();
    // The ids may name groups that are not read yet, so the pointers stay null until ResolveIds.
    m_pHead = nullptr;
    m_pRightPartner = m_pLeftPartner = nullptr;
    m_pParent = nullptr;
    for (int i = 0; i < 4; ++i) {
        lists[i]->clear();
        m_StoredLists[i].clear();
        // Four is the size in bytes of one id, against which the count is checked.
        const qint64 count = archive.ReadCount(4, kMaxListIds);
        for (qint64 n = 0; n < count && !archive.Failed(); ++n)
            m_StoredLists[i].append(archive.ReadInt());
    }
}

void CBoxGroup::ResolveIds(CGenDoc& document)
{
    CLayoutGroup::ResolveIds(document);
    m_pDocument = dynamic_cast<CGenChartDoc*>(&document);
    m_pHead = m_nStoredHead ? document.FindObject(m_nStoredHead) : nullptr;
    // A partner naming nothing or this group itself is left out.
    const auto partner = [&](int id) -> CBoxGroup* {
        auto* group = id ? dynamic_cast<CBoxGroup*>(document.FindGroup(id)) : nullptr;
        return group == this ? nullptr : group;
    };
    m_pRightPartner = partner(m_nStoredRightPartner);
    m_pLeftPartner = partner(m_nStoredLeftPartner);
    // Cleared so that a partner taken away later is saved as 0 and not as its old id.
    m_nStoredRightPartner = m_nStoredLeftPartner = 0;
    QList<CBoxGroup*>* lists[4] = {&m_Attached, &m_LeftSides, &m_RightSides, &m_Members};
    // One set serves all four lists, so a group named twice stays in the first. An id in both the
    // attached and the member list ends up attached.
    QSet<const CBoxGroup*> listed;
    for (int i = 0; i < 4; ++i) {
        lists[i]->clear();
        for (const int id : std::as_const(m_StoredLists[i])) {
            auto* group = id ? dynamic_cast<CBoxGroup*>(document.FindGroup(id)) : nullptr;
            // The id is compared as well as the pointer, which also leaves out another group
            // carrying this group's id.
            if (!group || group == this || group->m_nGroupId == m_nGroupId || listed.contains(group))
                continue;
            listed.insert(group);
            lists[i]->append(group);
        }
        m_StoredLists[i].clear();
    }
}

std::unique_ptr<CLayoutGroup> CGenChartDoc::NewGroup() const
{
    auto group = std::make_unique<CBoxGroup>();
    // The group keeps a pointer to a chart it may change, while this method is const.
    group->m_pDocument = const_cast<CGenChartDoc*>(this);
    return group;
}

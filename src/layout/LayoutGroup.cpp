/*
 * Stores a group with its parent as an id; after reading, m_pParent stays null until ResolveIds
 * runs with the groups loaded.
 */
#include "layout/LayoutGroup.h"

#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"

#include <QSet>

void CLayoutGroup::Serialize(CLayoutArchive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteInt(m_nGroupId);
        archive.WriteInt(m_nLevel);
        archive.WriteInt(m_pParent ? m_pParent->m_nGroupId : m_nParentId);
    } else {
        m_nGroupId = archive.ReadInt();
        m_nLevel = archive.ReadInt();
        m_nParentId = archive.ReadInt();
        m_pParent = nullptr;
    }
}

void CLayoutGroup::ResolveIds(CGenDoc& document)
{
    m_pParent = m_nParentId ? document.FindGroup(m_nParentId) : nullptr;
}

CLayoutGroup* CLayoutGroup::FindTopGroup()
{
    QSet<const CLayoutGroup*> visited;
    CLayoutGroup* group = this;
    // With A and B as each other's parents, a start at A moves to B, finds A visited and returns
    // B.
    while (group->m_pParent && !visited.contains(group->m_pParent)) {
        visited.insert(group);
        group = group->m_pParent;
    }
    return group;
}

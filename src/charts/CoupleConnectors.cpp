// Junction points that let every second childless sibling of a long row hang
// one level lower, under a point on the row, in charts with doubled levels.
#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartLink.h"
#include "charts/GenChartDoc.h"

#include <QSet>

#include <algorithm>

bool CBoxGroup::IsSimpleLeaf() const
{
    if (!dynamic_cast<const CBox*>(m_pHead) || (m_nFlags & (kSide | kMovedTop | kJoinedPartner)))
        return false;
    const auto hidden = [](const CBoxGroup* group) { return !group->m_pHead || group->m_pHead->IsHidden(); };
    for (const CBoxGroup* partner : {m_pLeftPartner, m_pRightPartner})
        if (partner && !hidden(partner))
            return false;
    for (const QList<CBoxGroup*>* list : {&m_LeftSides, &m_Members, &m_RightSides, &m_Attached})
        if (!std::all_of(list->cbegin(), list->cend(), hidden))
            return false;
    return true;
}

namespace {

void InsertConnectorsWalk(CBoxGroup* group, QSet<const CBoxGroup*>& seen)
{
    if (!group || seen.contains(group))
        return;
    seen.insert(group);
    CGenChartDoc* chart = group->m_pDocument;
    for (qsizetype i = 0; i < group->m_Members.size();) {
        if (!group->m_Members[i]->IsSimpleLeaf()) {
            InsertConnectorsWalk(group->m_Members[i], seen);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < group->m_Members.size() && group->m_Members[end]->IsSimpleLeaf())
            ++end;
        // The 2nd (when a 3rd follows), 4th, 6th ... of the run.
        for (qsizetype k = 1; chart && i + k < end; k += 2) {
            if (k == 1 && end - i < 3)
                continue;
            CBoxGroup* member = group->m_Members[i + k];
            auto* memberHead = static_cast<CBox*>(member->m_pHead);
            auto made = std::make_unique<CBox>(nullptr, nullptr, 0, memberHead->m_pChartOptions, chart);
            made->m_nFlags |= CBox::kJunction;
            made->m_nLevel = memberHead->m_nLevel;
            made->m_position = memberHead->m_position;
            made->m_nPageX = 0;
            made->m_nWidth = made->m_nNaturalWidth = chart->m_nHorzSpacing;
            made->m_nHeight = 0;
            auto* junction = static_cast<CBox*>(chart->AddObject(std::move(made)));
            auto* joint = static_cast<CBoxGroup*>(
                chart->AddGroup(std::make_unique<CBoxGroup>(chart->TakeGroupId(), junction, chart)));
            joint->m_nLevelOffset = member->m_nLevelOffset;
            // The junction takes the member's place; the member hangs below it.
            group->m_Members[i + k] = joint;
            joint->m_pParent = group;
            joint->m_nParentId = group->m_nGroupId;
            member->m_pParent = nullptr;
            joint->AddBox(member, CBoxGroup::kMembers);
            // One level down with whatever (hidden) hangs from it.
            std::vector<CBoxGroup*> moved;
            member->Collect(moved);
            QSet<CDrawObj*> heads;
            for (CBoxGroup* part : moved) {
                if (!part->m_pHead || heads.contains(part->m_pHead))
                    continue;
                heads.insert(part->m_pHead);
                ++part->m_pHead->m_nLevel;
                chart->m_nLevelCount = std::max(chart->m_nLevelCount, part->GetLevel() + 1);
            }
            // The line from the parent now runs to the junction and on.
            // The child's label stays at the child, the parent's end label
            // moves to the parent's end of the new line.
            if (auto* head = dynamic_cast<CBox*>(group->m_pHead)) {
                CLink* line = chart->FindLink(memberHead, head, CLink::kParentChild);
                QString parentLabel;
                if (line) {
                    const bool headFirst = line->m_pFirst == head;
                    (headFirst ? line->m_pFirst : line->m_pSecond) = junction;
                    QString& label = headFirst ? line->m_strFirstLabel : line->m_strSecondLabel;
                    parentLabel = label;
                    label.clear();
                }
                CLink* upper = chart->AddLink(junction, head, nullptr, CLink::kParentChild);
                if (upper && !parentLabel.isEmpty())
                    upper->m_strSecondLabel = parentLabel;
            }
        }
        i = end;
    }
    for (const QList<CBoxGroup*>* list : {&group->m_LeftSides, &group->m_RightSides, &group->m_Attached})
        for (CBoxGroup* next : *list)
            InsertConnectorsWalk(next, seen);
}

} // namespace

void CBoxGroup::InsertCoupleConnectors()
{
    QSet<const CBoxGroup*> seen;
    InsertConnectorsWalk(this, seen);
}

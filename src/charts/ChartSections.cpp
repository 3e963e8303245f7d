// Page sections: a chart wider than one page is cut into sections one page
// wide. Where a family's children do not fit, those that do not move to a
// new section under a continued copy of the parent's box; a continued-on-page
// box at the cut names the page the children went to, and its twin in the
// new section the page they came from. Each section may carry a page-number
// box. The root group then places the sections one page-wide slot after
// another.
#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "layout/MyDC.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kValuePageNumberPlace = 130; // 1 at the top, 2 at the bottom of each section

CBoxGroup* RootOf(CBoxGroup* group)
{
    int guard = 0;
    while (group && group->Parent() && ++guard < 1000000)
        group = group->Parent();
    return group;
}

// A new box group under the chart, headed by the object, not yet in any list.
CBoxGroup* NewSectionGroup(CGenChartDoc& chart, CDrawObj* head)
{
    return static_cast<CBoxGroup*>(chart.AddGroup(std::make_unique<CBoxGroup>(chart.TakeGroupId(), head, &chart)));
}

// A label box (continued-on-page or page-number) on the chart, filled.
CBox* NewLabelBox(CGenChartDoc& chart, int flags, CIndividualNode* person, int level)
{
    auto made = std::make_unique<CBox>(nullptr, nullptr, 0, chart.GetOptions(), &chart);
    made->m_nFlags |= flags;
    made->m_nLevel = level;
    made->m_pPerson = person;
    auto* box = static_cast<CBox*>(chart.AddObject(std::move(made)));
    box->FillParts();
    return box;
}

// The span (first row start, last right edge) of the members.
std::pair<int, int> SpanOf(const QList<CBoxGroup*>& members, qsizetype count)
{
    int from = INT_MAX, to = INT_MIN;
    for (qsizetype i = 0; i < count && i < members.size(); ++i) {
        from = std::min(from, members[i]->m_nRowStart);
        to = std::max(to, members[i]->m_nRowStart + members[i]->m_nExtent);
    }
    return {from, to};
}

} // namespace

bool CBoxGroup::SplitWide(int width)
{
    CBoxGroup* root = RootOf(this);
    if (m_nExtent <= width || (this == root && (m_nFlags & kSplitRoot)) || !m_pDocument || width <= 0)
        return false;
    CGenChartDoc& chart = *m_pDocument;
    if (m_nSectionNumber == 0)
        m_nSectionNumber = chart.m_nSectionCount;
    const int order = chart.GetOptions() ? chart.GetOptions()->Value(CChartOptionsDoc::kValueSiblingOrder) : 0;

    // The parts that are too wide on their own first.
    bool split = false;
    for (QList<CBoxGroup*>* list : {&m_LeftSides, &m_Members, &m_RightSides}) {
        const QList<CBoxGroup*> groups = *list; // the lists change while splitting
        for (CBoxGroup* group : groups)
            if (group->m_nExtent > width && group->SplitWide(width))
                split = true;
    }
    if (split) {
        root->m_nFlags |= kSplitRoot;
        root->ResetPositions();
        root->Place(order);
        if (m_nExtent <= width)
            return true;
    }

    // This group's own members: only below a box that fits a page.
    auto* head = dynamic_cast<CBox*>(m_pHead);
    if (this == root || !head || head->m_nWidth > width || m_Members.isEmpty())
        return split;
    // The first member that makes the span too wide, leaving room for the
    // continued-on-page box that will stand at the cut (as wide as a box).
    // A first member too wide to share its page with that box is cut itself
    // first, to the room left beside it, and the span measured again.
    const int reserve = head->m_nWidth;
    // A section's own continued box stays with the first member after it.
    const auto* leading = dynamic_cast<const CBox*>(m_Members.front()->m_pHead);
    const qsizetype kept = leading && (leading->m_nFlags & CBox::kContinuedBox) && m_Members.size() > 1 ? 2 : 1;
    qsizetype cut = kept;
    for (int attempt = 0; attempt < 16; ++attempt) {
        cut = kept;
        while (cut < m_Members.size()) {
            const auto [from, to] = SpanOf(m_Members, cut + 1);
            if (to - from + reserve > width)
                break;
            ++cut;
        }
        CBoxGroup* last = m_Members.at(kept - 1);
        const int room = width - reserve - (kept == 2 ? m_Members.front()->m_nExtent : 0);
        const auto [from, to] = SpanOf(m_Members, kept);
        if (cut != kept || to - from + reserve <= width || room <= reserve || !last->SplitWide(room))
            break;
        split = true;
        root->m_nFlags |= kSplitRoot;
        root->ResetPositions();
        root->Place(order);
        if (m_nExtent <= width)
            return true;
    }
    if (cut >= m_Members.size())
        return split;

    // The continued copy of the head heads a new section under the root.
    auto madeCopy = std::make_unique<CBox>(head->m_pPerson, head->m_pFamily, head->m_nBoxFlags, chart.GetOptions(), &chart);
    madeCopy->m_nLevel = head->m_nLevel;
    auto* copy = static_cast<CBox*>(chart.AddObject(std::move(madeCopy)));
    copy->BuildSections();
    copy->FillParts();
    CBoxGroup* section = NewSectionGroup(chart, copy);
    section->m_nLevelOffset = m_nLevelOffset;
    section->m_nFlags |= kSectionStart;
    root->AddBox(section, kMembers);
    section->m_nSectionNumber = ++chart.m_nSectionCount;
    // With spouses in boxes of their own, the continued couple stands
    // together: a copy of the spouse's box beside the copy of the head.
    CIndividualNode* spouse
        = head->m_pFamily && head->m_pPerson ? head->m_pFamily->OtherPartner(head->m_pPerson) : nullptr;
    if (spouse && spouse->m_ID > 0 && chart.GetOptions()
        && chart.GetOptions()->Value(CChartOptionsDoc::kValueSpouseBoxes) == 1) {
        auto madeSpouse = std::make_unique<CBox>(
            spouse, head->m_pFamily, CGenChartDoc::kBoxSecondary, chart.GetOptions(), &chart);
        madeSpouse->m_nLevel = head->m_nLevel;
        auto* spouseCopy = static_cast<CBox*>(chart.AddObject(std::move(madeSpouse)));
        spouseCopy->BuildSections();
        spouseCopy->FillParts();
        chart.AttachSpouseBox(copy, spouseCopy);
    }

    // The members from the cut on move to the new section; their lines
    // now start from the copy.
    const CBoxGroup* moved = m_Members.at(cut);
    const auto* movedHead = moved->m_pHead;
    const QList<CBoxGroup*> moving = m_Members.mid(cut);
    for (CBoxGroup* member : moving) {
        section->AddBox(member, kMembers);
        if (!member->m_pHead)
            continue;
        for (const auto& link : chart.Links()) {
            if (link->m_pFirst == head && link->m_pSecond == member->m_pHead)
                link->m_pFirst = copy;
            else if (link->m_pSecond == head && link->m_pFirst == member->m_pHead)
                link->m_pSecond = copy;
        }
    }
    // The continued-on-page boxes at the cut, each naming the other's page.
    CIndividualNode* person = dynamic_cast<const CBox*>(movedHead) ? static_cast<const CBox*>(movedHead)->m_pPerson : nullptr;
    const int level = movedHead ? movedHead->m_nLevel : head->m_nLevel + 1;
    CBox* here = NewLabelBox(chart, CBox::kContinuedBox, person, level);
    CBox* there = NewLabelBox(chart, CBox::kContinuedBox, person, level);
    CBoxGroup* hereGroup = NewSectionGroup(chart, here);
    CBoxGroup* thereGroup = NewSectionGroup(chart, there);
    AddBox(hereGroup, kMembers);
    section->m_Members.prepend(thereGroup);
    thereGroup->m_pParent = section;
    thereGroup->m_nParentId = section->m_nGroupId;
    here->m_pTargetGroup = section;
    there->m_pTargetGroup = this;
    chart.AddLink(head, here, nullptr, CLink::kParentChild);
    chart.AddLink(copy, there, nullptr, CLink::kParentChild);

    ResetPositions();
    Place(order);
    if (m_nExtent > width)
        return split;
    root->m_nFlags |= kSplitRoot;
    section->ResetPositions();
    section->Place(order);
    return true;
}

bool CGenChartDoc::SplitToPageWidth()
{
    CChartOptionsDoc* options = m_pChartOptions;
    auto* root = dynamic_cast<CBoxGroup*>(m_pRootGroup);
    if (!options || !root || m_nCircular || !options->Value(CChartOptionsDoc::kValuePageSections))
        return false;
    // Sections cut the row axis: across a vertical chart's pages, down a
    // horizontal chart's. A time line has no rows to cut.
    if (options->Value(CChartOptionsDoc::kValueAxisMode) == 2)
        return false;
    CalcPageGrid();
    if (m_nPagesAcross <= 1 && m_nPagesDown <= 1)
        return false;
    const double scale = options->m_dLayoutScale > 0 ? options->m_dLayoutScale : 1.0;
    const int pageRow = options->m_bHorizontal ? m_nPrintableHeight : m_nPrintableWidth;
    m_nSectionWidth = int(std::max(1, pageRow) * scale);
    m_nSectionCount = 1;
    // The root first; then every section still wider than a page, until
    // none can be cut further.
    const int order = options->Value(CChartOptionsDoc::kValueSiblingOrder);
    bool any = root->SplitWide(m_nSectionWidth);
    for (int pass = 0; any && pass < 1000; ++pass) {
        root->m_nFlags |= CBoxGroup::kSplitRoot;
        root->ResetPositions();
        if (!root->Place(order))
            return false;
        bool split = false;
        const QList<CBoxGroup*> sections = root->m_Members;
        for (CBoxGroup* member : sections)
            if (member->m_nExtent > m_nSectionWidth && member->SplitWide(m_nSectionWidth))
                split = true;
        if (!split)
            break;
    }
    if (!any) {
        SetModifiedFlag(false);
        return false;
    }
    // The root's members by level, and numbered by section.
    std::stable_sort(root->m_Members.begin(), root->m_Members.end(),
        [](const CBoxGroup* a, const CBoxGroup* b) { return a->GetLevel() < b->GetLevel(); });
    // Sections in the order they were made: each section start opens the next.
    QList<CBoxGroup*> ordered;
    for (int number = 1; number <= m_nSectionCount; ++number)
        for (CBoxGroup* member : std::as_const(root->m_Members))
            if ((member->m_nSectionNumber <= 1 ? 1 : member->m_nSectionNumber) == number)
                ordered.append(member);
    for (CBoxGroup* member : std::as_const(root->m_Members))
        if (!ordered.contains(member))
            ordered.append(member);
    root->m_Members = ordered;
    int number = 0;
    for (CBoxGroup* member : std::as_const(root->m_Members)) {
        if (number == 0 || (member->m_nFlags & CBoxGroup::kSectionStart))
            ++number;
        member->m_nSectionNumber = number;
        m_GroupPages.insert(member, number);
    }
    m_nPageCount = m_nSectionCount = number;

    // A page-number box on each section, on a level of its own.
    const int place = options->Value(kValuePageNumberPlace);
    if (place == 1 || place == 2) {
        if (place == 1) {
            for (CDrawObj* object : GetObjects())
                if (object->m_pGroup)
                    ++object->m_nLevel;
            ++m_nLeadingLevels;
        }
        const int level = place == 1 ? 0 : m_nLevelCount;
        ++m_nLevelCount;
        QList<CBoxGroup*> sections;
        for (int section = 1; section <= m_nSectionCount; ++section) {
            CBox* box = NewLabelBox(*this, CBox::kPageNumberBox, nullptr, level);
            CBoxGroup* group = NewSectionGroup(*this, box);
            group->m_nSectionNumber = section;
            m_GroupPages.insert(group, section);
            box->FillParts();
            sections.append(group);
        }
        // Each goes last in its section; the root centres it on the page.
        for (CBoxGroup* group : std::as_const(sections)) {
            qsizetype at = 0;
            while (at < root->m_Members.size() && root->m_Members.at(at)->m_nSectionNumber <= group->m_nSectionNumber)
                ++at;
            root->AddBox(group, CBoxGroup::kMembers);
            root->m_Members.removeLast();
            root->m_Members.insert(at, group);
        }
    }
    // The labels name their pages now that the sections are numbered; the
    // new boxes measured, the chart laid out again with its sections.
    for (CDrawObj* object : GetObjects())
        if (auto* box = dynamic_cast<CBox*>(object); box && (box->m_nFlags & (CBox::kContinuedBox | CBox::kPageNumberBox)))
            box->FillParts();
    MeasureBoxes();
    const bool laid = Layout(true);
    SetModifiedFlag(false);
    return laid;
}

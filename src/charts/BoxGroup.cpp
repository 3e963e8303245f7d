/*
 * Lays out a tree of groups in rows by level. Place works from the bottom up: a subtree first gets
 * positions of its own, then slides as a block until its left contour meets the right contour of
 * what stands before it. The head is set over its children, the right sides follow, and CalcExtent
 * leaves the row start and extent that the group above reads. Contour, shift and collecting walks
 * share the mark m_nWalk, so none may start inside another; placing runs them inside itself and so
 * has its own mark, m_nPlaceWalk. OrderMembers affects positions when it runs before Place.
 */
#include "charts/BoxGroup.h"

#include "charts/Box.h"
#include "charts/GenChartDoc.h"
#include "database/IndividualNode.h"
#include "layout/DrawObj.h"
#include "platform/AppServices.h"

#include <algorithm>
#include <climits>

namespace {

// Walk ids: each walk marks the groups it entered with its own id, so no
// flag has to be cleared between walks and a cycle ends the walk.
int g_boxGroupWalkCounter = 0;

// Ids run from 1 to INT_MAX - 1, so 0 is not handed out and can stand for a group no walk has
// entered.
int NextBoxGroupWalk()
{
    // The count is checked right after the step, so INT_MAX is replaced by 1 before another
    // increment could overflow.
    if (++g_boxGroupWalkCounter == INT_MAX)
        g_boxGroupWalkCounter = 1;
    return g_boxGroupWalkCounter;
}

// Pumps the messages every so many groups; true when the user cancelled.
bool BoxGroupCancelled()
{
    // The count runs on across groups and placements, so the first pump of a placement may come at
    // any of its first 64 groups.
    static int counter = 0;
    if (++counter % 64 != 0)
        return false;
    // True makes PlaceWalk return false, and that travels up through the recursion to the caller
    // of Place.
    return AppServices::pumpMessages() != 0;
}

// Each empty value loses to any real position in the min or max that follows. Both must be tested
// for before arithmetic, since subtracting from INT_MIN can overflow.
constexpr int kEmptyLeft = INT_MAX;
constexpr int kEmptyRight = INT_MIN;

} // namespace

// The left and right contours of one placement: the outermost row positions
// per level.
struct CBoxGroup::Contours {
    std::vector<int> left;
    std::vector<int> right;

    // Levels skipped on the way are filled with the empty value: asking for level 3 of a one-entry
    // vector gives four entries, the last three empty. The level must not be negative, which the
    // callers check.
    static void Ensure(std::vector<int>& values, int level, int empty)
    {
        if (level >= int(values.size()))
            values.resize(size_t(level) + 1, empty);
    }
    void LowerLeft(int level, int value)
    {
        if (level < 0)
            return;
        Ensure(left, level, kEmptyLeft);
        left[size_t(level)] = std::min(left[size_t(level)], value);
    }
    void RaiseRight(int level, int value)
    {
        if (level < 0)
            return;
        Ensure(right, level, kEmptyRight);
        right[size_t(level)] = std::max(right[size_t(level)], value);
    }
    // A level outside the contour reads as empty, so callers compare with kEmptyRight before using
    // the result.
    int Right(int level) const
    {
        return level >= 0 && level < int(right.size()) ? right[size_t(level)] : kEmptyRight;
    }
};

// The head's back pointer is set to this group, whatever it held before. A null head makes a group
// that just holds others.
CBoxGroup::CBoxGroup(int id, CDrawObj* head, CGenChartDoc* document) : CLayoutGroup(id), m_pHead(head), m_pDocument(document)
{
    if (head)
        head->m_pGroup = this;
}

// Null for a root and also for a parent that is some other kind of layout group, so climbs by
// Parent end there.
CBoxGroup* CBoxGroup::Parent() const
{
    return dynamic_cast<CBoxGroup*>(m_pParent);
}

// Moves a group under this one, taking it out of its old parent first. It refuses null, itself and
// its own ancestors, and a refusal leaves both trees as they were.
bool CBoxGroup::AddBox(CBoxGroup* group, int listKind)
{
    if (!group || group == this)
        return false;
    // A group never goes below one of its own descendants: that would make
    // its parents a cycle. The climb itself stops at a cycle already there.
    std::vector<const CLayoutGroup*> seen;
    // The climb uses the plain parent pointers, not Parent(), so it also passes through groups
    // that are not box groups.
    for (const CLayoutGroup* above = this; above; above = above->m_pParent) {
        if (above == group || std::find(seen.begin(), seen.end(), above) != seen.end())
            return false;
        seen.push_back(above);
    }
    // Detaching clears the parent and the side flag, so it must come before they are set below. It
    // also keeps a group added again to the same parent from being listed twice.
    if (CBoxGroup* old = group->Parent())
        old->RemoveMember(group);
    switch (listKind) {
    case kLeftSides:
        // Both side lists read from left to right. Prepending here puts the side added first
        // nearest the head, as appending does for the right sides.
        m_LeftSides.prepend(group);
        group->m_nFlags |= kSide;
        break;
    case kRightSides:
        m_RightSides.append(group);
        group->m_nFlags |= kSide;
        break;
    case kAttached: m_Attached.append(group); break;
    default: m_Members.append(group); break;
    }
    group->m_pParent = this;
    group->m_nParentId = m_nGroupId;
    return true;
}

// Unlinks the group without deleting it. A group found in none of the lists keeps its parent, id
// and flags, and the result is false.
bool CBoxGroup::RemoveMember(CBoxGroup* group)
{
    for (QList<CBoxGroup*>* list : {&m_RightSides, &m_Members, &m_LeftSides, &m_Attached}) {
        if (list->removeOne(group)) {
            group->m_pParent = nullptr;
            group->m_nParentId = 0;
            group->m_nFlags &= ~kSide;
            return true;
        }
    }
    return false;
}

// Climbs from the group instead of searching down. A group contains itself, and null gives false.
bool CBoxGroup::Contains(const CBoxGroup* group) const
{
    // The climb stops at a cycle of parents from a damaged file.
    std::vector<const CBoxGroup*> seen;
    for (const CBoxGroup* at = group; at; at = at->Parent()) {
        if (at == this)
            return true;
        if (std::find(seen.begin(), seen.end(), at) != seen.end())
            return false;
        seen.push_back(at);
    }
    return false;
}

// Finds the nearest group above that has a head, passing over groups without one. Null when there
// is none or the parents form a cycle.
CBoxGroup* CBoxGroup::NextAncestor() const
{
    std::vector<const CBoxGroup*> seen{this};
    for (CBoxGroup* at = Parent(); at; at = at->Parent()) {
        if (std::find(seen.begin(), seen.end(), at) != seen.end())
            return nullptr;
        if (at->m_pHead)
            return at;
        seen.push_back(at);
    }
    return nullptr;
}

// Counts the heads standing before inner (side below zero) or after it in the row of its level.
// With five heads and inner second, that is 1 before and 3 after. The result is -1 when inner is
// null or not reached; attached groups are not searched.
int CBoxGroup::FindGap(const CBoxGroup* inner, int side) const
{
    if (!inner)
        return -1;
    const int level = inner->GetLevel();
    // The heads on that level in row order: the left sides' subtrees, the
    // head, the members' subtrees, the right sides' subtrees.
    std::vector<const CBoxGroup*> row;
    std::vector<const CBoxGroup*> seen;
    const auto walk = [&](const auto& self, const CBoxGroup* group) -> void {
        if (std::find(seen.begin(), seen.end(), group) != seen.end())
            return;
        seen.push_back(group);
        for (const CBoxGroup* left : group->m_LeftSides)
            self(self, left);
        // The inner group enters the row even with a hidden head or none, as its place is needed
        // to count from.
        if (group == inner || (group->m_pHead && !group->m_pHead->IsHidden() && group->GetLevel() == level))
            row.push_back(group);
        for (const QList<CBoxGroup*>* list : {&group->m_Members, &group->m_RightSides})
            for (const CBoxGroup* next : *list)
                self(self, next);
    };
    walk(walk, this);
    const auto at = std::find(row.begin(), row.end(), inner);
    if (at == row.end())
        return -1;
    return side < 0 ? int(at - row.begin()) : int(row.end() - at - 1);
}

int CBoxGroup::GetLevel() const
{
    return m_pHead ? m_nLevelOffset + m_pHead->m_nLevel : m_nLevelOffset;
}

// Without a headed parent this is one above the group's own level, so loops over the levels
// between parent and head run zero times.
int CBoxGroup::ParentLevel() const
{
    const CBoxGroup* parent = Parent();
    return parent && parent->m_pHead ? parent->GetLevel() : GetLevel() - 1;
}

// A hidden head takes no room, though HeadLeft still gives its position.
int CBoxGroup::HeadWidth() const
{
    return m_pHead && !m_pHead->IsHidden() ? m_pHead->m_nWidth : 0;
}

int CBoxGroup::HeadLeft() const
{
    return m_pHead ? m_pHead->m_nPageX : 0;
}

// Appends this group and all below it, each once, to out without clearing it. The lists are pushed
// last to first, so groups come out as head, left sides, members, right sides, attached.
void CBoxGroup::Collect(std::vector<CBoxGroup*>& out)
{
    const int walk = NextBoxGroupWalk();
    std::vector<CBoxGroup*> stack{this};
    while (!stack.empty()) {
        CBoxGroup* group = stack.back();
        stack.pop_back();
        if (!group || group->m_nWalk == walk)
            continue;
        group->m_nWalk = walk;
        out.push_back(group);
        for (const QList<CBoxGroup*>* list : {&group->m_Attached, &group->m_RightSides, &group->m_Members, &group->m_LeftSides})
            for (auto it = list->crbegin(); it != list->crend(); ++it)
                stack.push_back(*it);
    }
}

int CBoxGroup::GetMaxLevel()
{
    std::vector<CBoxGroup*> all;
    Collect(all);
    int deepest = GetLevel();
    // Groups without a head are passed over, since their level is just an offset with no box on
    // it.
    for (const CBoxGroup* group : all)
        if (group->m_pHead)
            deepest = std::max(deepest, group->GetLevel());
    return deepest;
}

void CBoxGroup::ResetPositions()
{
    std::vector<CBoxGroup*> all;
    Collect(all);
    for (CBoxGroup* group : all) {
        group->m_nRowStart = group->m_nExtent = group->m_nSideExtent = 0;
        if (group->m_pHead)
            group->m_pHead->m_nPageX = 0;
    }
}

// Sorts the members of each headed group by two keys and rewrites the list in that order.
// Positions are not touched.
void CBoxGroup::OrderMembers(int siblingOrder)
{
    std::vector<CBoxGroup*> all;
    Collect(all);
    for (CBoxGroup* group : all) {
        if (!group->m_pHead || (group->m_pHead->m_nFlags & kHeadLevelBox) || group->m_Members.size() < 2)
            continue;
        struct SortRecord {
            CBoxGroup* group;
            qint64 key1;
            qint64 key2;
            bool box;
        };
        std::vector<SortRecord> records;
        records.reserve(size_t(group->m_Members.size()));
        qint64 index = 0;
        for (CBoxGroup* member : std::as_const(group->m_Members)) {
            SortRecord record{member, 0, 0, false};
            const auto* box = dynamic_cast<const CBox*>(member->m_pHead);
            // A junction point sorts as the child hanging from it.
            if (box && (box->m_nFlags & CBox::kJunction) && member->m_Members.size() == 1)
                if (const auto* below = dynamic_cast<const CBox*>(member->m_Members.front()->m_pHead))
                    box = below;
            if (box && box->m_pPerson) {
                record.box = true;
                // The person's date and sequence as the chart's database
                // holds them; without a reading, the graph's date and id.
                if (!group->m_pDocument
                    || !group->m_pDocument->SiblingKeys(box->m_pPerson->m_ID, record.key1, record.key2)) {
                    record.key1 = box->m_pPerson->m_FromKey;
                    record.key2 = box->m_pPerson->m_ID;
                }
                // Negating both keys turns the ascending sort into a descending one. This comes
                // before the zero test, so an undated person takes the already negated second key.
                if (siblingOrder == 3) {
                    record.key1 = -record.key1;
                    record.key2 = -record.key2;
                }
                if (record.key1 == 0)
                    record.key1 = record.key2;
            } else if (box) {
                record.box = true;
                // A box without a person sorts by its place in the list.
                record.key1 = index;
            } else {
                // Titles, legends and pictures keep their place ahead of the boxes.
                record.key1 = index - 2147483648LL;
            }
            records.push_back(record);
            ++index;
        }
        // The stable sort keeps members with equal keys in their earlier order.
        std::stable_sort(records.begin(), records.end(), [](const SortRecord& a, const SortRecord& b) {
            return a.key1 != b.key1 ? a.key1 < b.key1 : a.key2 < b.key2;
        });
        // The split below takes the first records to be the non-boxes, which relies on their large
        // negative keys sorting ahead of the boxes.
        const auto others = size_t(std::count_if(records.begin(), records.end(), [](const SortRecord& r) { return !r.box; }));
        const size_t boxes = records.size() - others;
        std::vector<SortRecord> ordered = records;
        // With two pictures and five boxes, half is 2, and the order becomes two boxes, both
        // pictures, three boxes.
        if (others > 0 && boxes > 1 && (siblingOrder == 0 || siblingOrder == 1 || siblingOrder == 4)) {
            // Pictures between the first and the second half of the boxes.
            const size_t half = boxes / 2;
            size_t at = 0;
            for (size_t i = 0; i < half; ++i)
                ordered[at++] = records[others + i];
            for (size_t i = 0; i < others; ++i)
                ordered[at++] = records[i];
            for (size_t i = others + half; i < records.size(); ++i)
                ordered[at++] = records[i];
        }
        group->m_Members.clear();
        for (const SortRecord& record : ordered)
            group->m_Members.append(record.group);
    }
}

// Adds this subtree's outline at its current positions to one side of the contours. The walk id
// must be fresh for each outline, or groups marked earlier would be left out. A hidden head adds
// nothing, but the groups below it still do.
void CBoxGroup::AddToContour(Contours& contours, bool left, int walk)
{
    if (m_nWalk == walk)
        return;
    m_nWalk = walk;
    if (m_pHead && !m_pHead->IsHidden()) {
        const int level = GetLevel();
        const int x = m_pHead->m_nPageX;
        const int width = m_pHead->m_nWidth;
        // The line down from the parent's head passes the levels between;
        // with doubled levels the odd level right below a parent's even
        // one stays free.
        const int parentLevel = ParentLevel();
        // For a parent on level 2 and a head on level 6, the line fills levels 3 to 5, or 4 and 5
        // when levels are doubled.
        const bool doubled = m_pDocument && m_pDocument->m_bDoubleLevels && parentLevel % 2 == 0;
        for (int between = parentLevel + (doubled ? 2 : 1); between < level; ++between) {
            if (left)
                contours.LowerLeft(between, x + width / 2);
            else
                contours.RaiseRight(between, x + width / 2);
        }
        if (left)
            contours.LowerLeft(level, x);
        else
            contours.RaiseRight(level, x + width);
    }
    for (const QList<CBoxGroup*>* list : {&m_LeftSides, &m_Members, &m_RightSides, &m_Attached})
        for (CBoxGroup* group : *list)
            group->AddToContour(contours, left, walk);
}

// Moves the whole subtree sideways under a fresh walk id, so a group reached twice moves once.
void CBoxGroup::Shift(int dx)
{
    if (dx != 0)
        ShiftWalk(dx, NextBoxGroupWalk());
}

void CBoxGroup::ShiftWalk(int dx, int walk)
{
    if (m_nWalk == walk)
        return;
    m_nWalk = walk;
    if (m_pHead)
        m_pHead->m_nPageX += dx;
    // The row start moves along with the head, so the extent found by CalcExtent stays valid after
    // a shift.
    m_nRowStart += dx;
    for (const QList<CBoxGroup*>* list : {&m_LeftSides, &m_Members, &m_RightSides, &m_Attached})
        for (CBoxGroup* group : *list)
            group->ShiftWalk(dx, walk);
}

// Slides this subtree until it touches what is already placed, and returns the distance. The left
// contour is rebuilt on each call while the right one gathers over calls, so the subtree clears
// all that was gathered, not just the previous group.
int CBoxGroup::PlaceAfter(Contours& contours, CBoxGroup* previous, CBoxGroup* parent, int walk)
{
    Q_UNUSED(walk);
    contours.left.clear();
    if (previous)
        previous->AddToContour(contours, false, NextBoxGroupWalk());
    // The parent's head and the line above it count as placed too, which keeps the first right
    // side clear of the head.
    if (parent && parent->m_pHead && !parent->m_pHead->IsHidden()) {
        const int level = parent->GetLevel();
        const int x = parent->m_pHead->m_nPageX;
        const int width = parent->m_pHead->m_nWidth;
        for (int between = parent->ParentLevel() + 1; between < level; ++between)
            contours.RaiseRight(between, x + width / 2);
        contours.RaiseRight(level, x + width);
    }
    AddToContour(contours, true, NextBoxGroupWalk());
    bool any = false;
    int shift = INT_MIN;
    const size_t common = std::min(contours.left.size(), contours.right.size());
    for (size_t level = 0; level < common; ++level) {
        // Levels that one of the two lacks set no limit, and their empty values must stay out of
        // the subtraction.
        if (contours.left[level] == kEmptyLeft || contours.right[level] == kEmptyRight)
            continue;
        // The level needing the largest move decides. Right edges of 100 and 140 against left
        // edges of 0 and -20 ask for 100 and 160, so the shift is 160. It may be negative, which
        // draws the subtree to the left.
        shift = std::max(shift, contours.right[level] - contours.left[level]);
        any = true;
    }
    // With no level in common nothing can collide, and the subtree stays where it is.
    if (!any)
        return 0;
    Shift(shift);
    return shift;
}

// Returns false when the user cancelled, in which case the positions are partly set.
bool CBoxGroup::Place(int siblingOrder)
{
    return PlaceWalk(siblingOrder, NextBoxGroupWalk());
}

bool CBoxGroup::PlaceWalk(int siblingOrder, int walk)
{
    // A group already entered in this placement counts as done, which also ends a cycle.
    if (m_nPlaceWalk == walk)
        return true;
    m_nPlaceWalk = walk;
    if (BoxGroupCancelled())
        return false;
    // Each subtree is placed on its own first, at its own positions.
    for (const QList<CBoxGroup*>* list : {&m_LeftSides, &m_Members, &m_RightSides})
        for (CBoxGroup* group : *list)
            if (!group->PlaceWalk(siblingOrder, walk))
                return false;

    // One set of contours serves the left sides, the members and then the right sides, so each
    // later group clears the earlier ones.
    Contours contours;
    const int level = GetLevel();
    CBoxGroup* previous = nullptr;
    for (CBoxGroup* side : std::as_const(m_LeftSides)) {
        side->PlaceAfter(contours, previous, nullptr, walk);
        previous = side;
    }
    CBoxGroup* lastLeft = previous;
    const bool splitRoot = (m_nFlags & kSplitRoot) != 0;
    int spanStart = INT_MAX;
    int spanEnd = INT_MIN;
    for (CBoxGroup* member : std::as_const(m_Members)) {
        // A new section need not clear the earlier ones, as CalcExtent moves it to its own page
        // slot. PlaceAfter still adds the previous member's contour again.
        if (splitRoot && (member->m_nFlags & kSectionStart))
            contours.right.clear();
        member->PlaceAfter(contours, previous, nullptr, walk);
        previous = member;
    }
    // The span the head is centred over takes in the visible members linked to it as children;
    // without a head or a document, all visible members count.
    for (CBoxGroup* member : std::as_const(m_Members)) {
        if (!member->m_pHead || member->m_pHead->IsHidden())
            continue;
        if (m_pHead && m_pDocument && !m_pDocument->HasChildLink(m_pHead, member->m_pHead))
            continue;
        spanStart = std::min(spanStart, member->HeadLeft());
        spanEnd = std::max(spanEnd, member->HeadLeft() + member->HeadWidth());
    }

    if (m_pHead) {
        const int f = HeadWidth();
        // Where the head may start: right of the left sides on its level and
        // of the lines down from them.
        bool haveAllowed = false;
        int allowed = 0;
        if (lastLeft) {
            Contours sides;
            for (CBoxGroup* side : std::as_const(m_LeftSides))
                side->AddToContour(sides, false, NextBoxGroupWalk());
            if (sides.Right(level) != kEmptyRight) {
                allowed = sides.Right(level);
                haveAllowed = true;
            }
            for (int between = ParentLevel() + 1; between < level; ++between) {
                if (sides.Right(between) != kEmptyRight) {
                    // The line up from the head runs through its middle, so the head may start
                    // half its width before the limit: a limit of 100 and a width of 60 allow 70.
                    allowed = haveAllowed ? std::max(allowed, sides.Right(between) - f / 2) : sides.Right(between) - f / 2;
                    haveAllowed = true;
                }
            }
        }
        // Orders 2 and 3 put the head's left edge on the first child's. The others centre it, and
        // 1 and 4 count in a spouse if one qualifies. A junction is placed as in order 1.
        const int order = (m_pHead->m_nFlags & CBox::kJunction) ? 1 : siblingOrder;
        int position = haveAllowed ? allowed : 0;
        // With no child counted, the start is still INT_MAX and the end INT_MIN, and the head
        // keeps the first allowed position.
        if (spanStart <= spanEnd) {
            const int a = spanEnd;
            const int b = spanStart;
            // A spouse beside the head without children of its own is
            // centred over the children together with the head.
            const auto partnerOf = [&](const QList<CBoxGroup*>& sides) -> CBoxGroup* {
                if (sides.isEmpty())
                    return nullptr;
                CBoxGroup* side = sides.front();
                return side->m_Members.isEmpty() && side->m_pHead && side->GetLevel() == level ? side : nullptr;
            };
            CBoxGroup* rightPartner = (order == 1 || order == 4) ? partnerOf(m_RightSides) : nullptr;
            CBoxGroup* leftPartner = (order == 1 || order == 4) && !rightPartner ? partnerOf(m_LeftSides) : nullptr;
            int h = f;
            if (CBoxGroup* partner = rightPartner ? rightPartner : leftPartner) {
                // A head of 100 with a right spouse of 80 over children from 0 to 400 gives h =
                // 180 and position 110, so the pair spans 110 to 290 around 200.
                h = f + partner->HeadWidth();
                // When the pair is wider than the children, the seam between head and spouse goes
                // over their middle instead: over 0 to 150, h becomes 200, and a head with a right
                // spouse stands from -25 to 75.
                if (h > a - b)
                    h = 2 * f;
            }
            if (rightPartner)
                position = b + (a - b) / 2 - h / 2;
            else if (leftPartner)
                position = h / 2 + b + (a - b) / 2 - f;
            else if (order == 2 || order == 3)
                position = b;
            else
                position = b + (a - f - b + 1) / 2;
        }
        m_pHead->m_nPageX = position;
        // The members move by the same distance, so the head keeps its place over them.
        if (haveAllowed && position < allowed) {
            const int dx = allowed - position;
            m_pHead->m_nPageX += dx;
            for (CBoxGroup* member : std::as_const(m_Members))
                member->Shift(dx);
        }
        // A member subtree that reaches the head's own level (levels that
        // do not follow the tree) keeps the head to its right.
        {
            Contours reach;
            for (CBoxGroup* member : std::as_const(m_Members))
                member->AddToContour(reach, false, NextBoxGroupWalk());
            // The head moves alone here, as taking the members along would keep the overlap.
            if (reach.Right(level) != kEmptyRight && m_pHead->m_nPageX < reach.Right(level))
                m_pHead->m_nPageX = reach.Right(level);
        }
        // Leaf spouses on the left close up to the head.
        int target = m_pHead->m_nPageX;
        // Runs from the side nearest the head outwards and stops at the first one with groups of
        // its own. With the head at 300 and sides at 0 to 80 and 80 to 160, both move by 140 and
        // end up at 140 to 220 and 220 to 300.
        for (qsizetype i = m_LeftSides.size() - 1; i >= 0; --i) {
            CBoxGroup* side = m_LeftSides[i];
            const bool leaf = side->m_Members.isEmpty() && side->m_LeftSides.isEmpty() && side->m_RightSides.isEmpty()
                && side->m_Attached.isEmpty() && side->m_pHead && side->GetLevel() == level;
            if (!leaf)
                break;
            const int gap = target - (side->HeadLeft() + side->HeadWidth());
            if (gap > 0)
                side->Shift(gap);
            target = side->HeadLeft();
        }
    }

    // Right sides after everything placed so far, right of the head.
    previous = m_Members.isEmpty() ? nullptr : m_Members.back();
    bool first = true;
    for (CBoxGroup* side : std::as_const(m_RightSides)) {
        // Only the first side needs the head passed in, since the right contour keeps it for the
        // later ones.
        side->PlaceAfter(contours, previous, first ? this : nullptr, walk);
        previous = side;
        first = false;
    }
    // This comes last because it measures final positions, and the group above reads the row start
    // and extent it sets.
    CalcExtent();
    return true;
}

// Measures the group's row and returns its width, but also moves things: attached heads, the
// sections of a split root, and the members of a headless group that reach below zero.
int CBoxGroup::CalcExtent()
{
    int start = INT_MAX;
    int end = INT_MIN;
    if (m_pHead && !m_pHead->IsHidden()) {
        start = m_pHead->m_nPageX;
        end = start + m_pHead->m_nWidth;
    }
    // What moves with the head (a picture in the generation before) stands
    // centred on it.
    if (m_pHead && !m_pHead->IsHidden()) {
        for (CBoxGroup* attached : std::as_const(m_Attached)) {
            if (!attached->m_pHead)
                continue;
            // A picture 40 wide on a head 100 wide at 50 lands at 80; one wider than the head
            // sticks out on both sides.
            attached->m_pHead->m_nPageX = m_pHead->m_nPageX + (m_pHead->m_nWidth - attached->m_pHead->m_nWidth) / 2;
            attached->m_nRowStart = attached->m_pHead->m_nPageX;
            attached->m_nExtent = attached->m_pHead->m_nWidth;
        }
    }
    // The side range covers the head and its sides but not the members, so it can be narrower than
    // the full extent.
    int sideStart = start;
    int sideEnd = end;
    const auto widen = [&](const QList<CBoxGroup*>& list, bool sides) {
        for (const CBoxGroup* group : list) {
            // An empty group is skipped, as its row start would stretch the range to a place where
            // nothing stands.
            if (group->m_nExtent <= 0 && !(group->m_pHead && group->m_pHead->m_nWidth > 0))
                continue;
            start = std::min(start, group->m_nRowStart);
            end = std::max(end, group->m_nRowStart + group->m_nExtent);
            if (sides) {
                sideStart = std::min(sideStart, group->m_nRowStart);
                sideEnd = std::max(sideEnd, group->m_nRowStart + group->m_nExtent);
            }
        }
    };
    widen(m_LeftSides, true);
    if ((m_nFlags & kSplitRoot) && !m_pHead && m_pDocument && m_pDocument->m_nSectionWidth > 0) {
        // A chart split into page sections: each section's members are
        // centred in their own page-wide slot, one slot after another.
        const int width = m_pDocument->m_nSectionWidth;
        const int gap = m_pDocument->m_nHorzSpacing;
        int section = -1;
        QList<QList<CBoxGroup*>> sections;
        for (CBoxGroup* member : std::as_const(m_Members)) {
            // The first member opens a section even without the flag.
            if (sections.isEmpty() || (member->m_nFlags & kSectionStart))
                sections.append(QList<CBoxGroup*>());
            sections.last().append(member);
        }
        const auto isPageNumber = [](const CBoxGroup* member) {
            return member->m_pHead && (member->m_pHead->m_nFlags & CBox::kPageNumberBox);
        };
        for (const QList<CBoxGroup*>& members : std::as_const(sections)) {
            ++section;
            int from = INT_MAX, to = INT_MIN;
            for (CBoxGroup* member : members) {
                // A page number stands in the middle of its page.
                if (isPageNumber(member)) {
                    // With a section width of 700, a spacing of 20 and a number 40 wide, the
                    // number of the second section goes to 700 + 340 = 1040.
                    member->Shift(width * section + (gap + width - member->m_pHead->m_nWidth) / 2
                        - member->m_pHead->m_nPageX);
                    continue;
                }
                if (member->m_nExtent <= 0 && !(member->m_pHead && member->m_pHead->m_nWidth > 0))
                    continue;
                from = std::min(from, member->m_nRowStart);
                to = std::max(to, member->m_nRowStart + member->m_nExtent);
            }
            // Nothing but page numbers or empty groups in this section, so there is nothing to
            // centre.
            if (from > to)
                continue;
            // With the same width and spacing, members from 100 to 400 in the second section get
            // the target 210 + 700 = 910 and move by 810 together, keeping their distances.
            const int target = (gap + width + from - to) / 2 + width * section;
            for (CBoxGroup* member : members)
                if (!isPageNumber(member))
                    member->Shift(target - from);
        }
    }
    // The members are measured after the sections have moved, so the extent covers their final
    // slots.
    widen(m_Members, false);
    widen(m_RightSides, true);
    // Nothing was measured, and the untouched INT_MAX and INT_MIN must not reach the subtraction
    // below.
    if (start > end) {
        m_nRowStart = 0;
        m_nExtent = 0;
        m_nSideExtent = 0;
        return 0;
    }
    // A range from -30 to 200 becomes 0 to 230, so a headless group starts at zero. A range
    // already starting above zero is left alone.
    if (!m_pHead && !(m_nFlags & kSplitRoot) && start < 0) {
        for (CBoxGroup* member : std::as_const(m_Members))
            member->Shift(-start);
        end -= start;
        start = 0;
    }
    m_nRowStart = start;
    m_nExtent = end - start;
    // Without a visible head or any sides, the side range is still reversed and counts as zero.
    m_nSideExtent = sideEnd > sideStart ? sideEnd - sideStart : 0;
    return m_nExtent;
}

// A node of a chart's layout tree: a head object (a box, a title, a legend,
// a picture or nothing) with the groups one generation further on (members),
// the groups beside the head on its own level (left and right sides, such as
// spouses) and the groups that move with the head (attached). The layout
// orders the members, places every subtree against the contours of what is
// already placed, and computes each subtree's row extent.
//
// Row positions are the heads' m_nPageX and their widths m_nWidth (a box's
// width includes the gap between boxes); a head's level is its m_nLevel plus
// the group's level offset.
//
// Guarantees:
//   * Every walk visits a group at most once (a walk guard per run), so a
//     cycle of parents or lists from a damaged file cannot loop.
//   * The contours are the layout run's own; nothing is program-wide.
//   * Placing never moves a subtree so that two heads on one level overlap:
//     a group placed after another touches it at the level where they come
//     closest.
//   * A cancel reported by the message pump stops the walk; Place then
//     answers false and the placement is incomplete.
#pragma once

#include "layout/LayoutGroup.h"

#include <QList>

#include <vector>

class CDrawObj;
class CGenChartDoc;

class CBoxGroup : public CLayoutGroup
{
public:
    // Lists of a group.
    enum ListKind : int { kLeftSides = 0, kMembers = 1, kRightSides = 2, kAttached = 3 };
    // Flags.
    enum : int {
        kVisited = 0x1,
        kPinnedStart = 0x10,
        kPinnedEnd = 0x20,
        kContourGuard = 0x400,
        kLayoutGuard = 0x800,
        kMovedTop = 0x200,      // a tree moved into another by a couple
        kStarterUsed = 0x1000,  // a tree that others were moved into
        kSide = 0x2000,
        kJoinedPartner = 0x4000, // the moved partner of such a couple
        kSplitRoot = 0x800000,
        kSectionStart = 0x1000000,
        kHasRightPartner = 0x2000000,
        kHasLeftPartner = 0x4000000,
    };
    // Head flags used here (the head's m_nFlags).
    enum : int { kHeadLevelBox = 0x4, kHeadFirstMember = 0x20, kHeadLastMember = 0x40 };

    static constexpr int kBoxGroupSchema = 1;
    // The largest list a group record may hold.
    static constexpr int kMaxListIds = 1'000'000;

    CBoxGroup() = default;
    CBoxGroup(int id, CDrawObj* head, CGenChartDoc* document);

    // The group's record in the chart file: the layout values, the head's
    // object id, the parent's, the top group's and the partners' group ids,
    // and the attached, left-side, right-side and member lists as counts of
    // group ids. A count beyond the bytes left fails the archive.
    const char* GetClassName() const override { return "CBoxGroup"; }
    int GetSchema() const override { return kBoxGroupSchema; }
    void Serialize(CLayoutArchive& archive) override;
    // After every object and group is read: the stored ids become the head,
    // the parent and the lists' groups (ids naming nothing, the group
    // itself, or a group already listed are left out).
    void ResolveIds(CGenDoc& document) override;

    // Appends (members, attached, right sides) or inserts at the front (left
    // sides) and makes this group the added one's parent. A group already in
    // another group's lists is taken out of them first. False (nothing
    // changed) when the group is this one or holds this one below it.
    bool AddBox(CBoxGroup* group, int listKind);
    // Takes the group out of the first list holding it; true when found.
    bool RemoveMember(CBoxGroup* group);
    CBoxGroup* Parent() const;

    int GetLevel() const;
    // Level of the parent's head (one above this group's level when the
    // parent has no head).
    int ParentLevel() const;

    // True when the group is this one or stands anywhere below it.
    bool Contains(const CBoxGroup* group) const;
    // The nearest group above this one that has a head (none at the top).
    CBoxGroup* NextAncestor() const;
    // How many heads of this subtree stand on the inner group's level
    // between the inner group and the subtree's edge on the side (-1 left,
    // +1 right), in the order the layout places them; -1 when the inner
    // group is not in the subtree. Hidden heads take no room and count not.
    int FindGap(const CBoxGroup* inner, int side) const;

    // A box of its own that carries nothing beside or below it: its head is
    // a box, it is no side and was not moved in by a couple, its partners
    // (if any) and everything in its lists have hidden heads.
    bool IsSimpleLeaf() const;
    // A deleted box takes the pictures attached to it and those at its sides
    // (with what is attached to them) along; undo brings them back, to be
    // measured again.
    void DeleteMembers(bool hide, QList<CDrawObj*>* hidden) override;
    // With doubled levels: in each run of three or more simple leaves among
    // a group's members, every second one (the 2nd, 4th, ...) moves one
    // level down below a junction point that takes its place, so that a
    // long row of childless siblings takes two rows. The rest of the
    // subtree is walked; the chart's level count grows to cover the moves.
    void InsertCoupleConnectors();

    // Orders the members of every group of the subtree: boxes by the person's
    // birth key (youngest first for sibling order 3), other heads by place;
    // with sibling orders 0, 1 and 4 pictures go between the boxes.
    void OrderMembers(int siblingOrder);
    // Places the subtree against the contours; false when cancelled.
    bool Place(int siblingOrder);
    // Row start and extent of the subtree from the placed heads.
    int CalcExtent();
    // Moves every head of the subtree along the row axis.
    void Shift(int dx);
    // Row start, extent and head positions 0 for the subtree.
    void ResetPositions();
    // Every group of the subtree (each once), this one first.
    void Collect(std::vector<CBoxGroup*>& out);
    // The deepest head level of the subtree.
    int GetMaxLevel();
    // Splits a subtree wider than width into page sections: the members
    // that do not fit go to a new section under a continued copy of the
    // head, with continued-on-page boxes on both sides. True when something
    // was split.
    bool SplitWide(int width);

    CDrawObj* m_pHead = nullptr;
    // The chart: a head is centred over the members it has a parent-and-child
    // link with (over every member without a chart).
    CGenChartDoc* m_pDocument = nullptr;
    int m_nFlags = 0;
    int m_nSectionNumber = 0;
    int m_nLevelOffset = 0;
    int m_nRowStart = 0;
    int m_nExtent = 0;
    int m_nSideExtent = 0;
    QList<CBoxGroup*> m_Attached;
    QList<CBoxGroup*> m_LeftSides;
    QList<CBoxGroup*> m_RightSides;
    QList<CBoxGroup*> m_Members;
    // The groups of the partners a couple placed beside this one (the
    // family-pair placing sets them; the chart file keeps them).
    CBoxGroup* m_pLeftPartner = nullptr;
    CBoxGroup* m_pRightPartner = nullptr;

private:
    struct Contours;
    bool PlaceWalk(int siblingOrder, int walk);
    int PlaceAfter(Contours& contours, CBoxGroup* previous, CBoxGroup* parent, int walk);
    void AddToContour(Contours& contours, bool left, int walk);
    void ShiftWalk(int dx, int walk);
    int HeadWidth() const;
    int HeadLeft() const;

    // Ids as stored, until ResolveIds.
    int m_nStoredHead = 0;
    int m_nStoredRightPartner = 0;
    int m_nStoredLeftPartner = 0;
    QList<int> m_StoredLists[4];

    int m_nWalk = 0;      // the last walk that entered this group
    int m_nPlaceWalk = 0; // the last placement that entered it
};

// Building a chart from the family graph: the boxes of people and families,
// their groups and links, and the searches that connect the starting people
// of a relationship chart.
#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "layout/LayoutGroup.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"

#include <algorithm>
#include <deque>

namespace {

// The individual mark read as "shown with all families".
constexpr quint32 kNodeAllFamilies = 0x800;
// A family carrying this bit gets 0x4 from GetSpouseFlags, which sends it to the front list in
// AddFamilyBoxes even when the person has several shown families.
constexpr quint32 kPassedGenerationLimit = 0x400000;
// The option that keeps a family in the person's box when its spouse has
// a box of its own (partner option A).
constexpr int kOptionKeepSpouseFamilies = 83;
// The option of a column of boxes naming the levels.
constexpr int kOptionLevelBoxes = 132;
// Messages of a chart that cannot be built.
constexpr int kStrChartBuildNotGenerated = 2230;
constexpr int kStrChartBuildAllLiving = 2232;
// Messages of a relationship chart.
constexpr int kStrRelatedTwoPeople = 2227;
// This one or the next follows the "not generated" line when no route was found at all: this one
// when pairs were tried, the next when people were joined to the first.
constexpr int kStrRelatedNoPair = 2228;
constexpr int kStrRelatedNobodyJoined = 2229;
// Shown with the count of connected pairs and the count of pairs tried; the next one takes the
// count of people left out and the count of people chosen.
constexpr int kStrRelatedSomePairs = 2995;
constexpr int kStrRelatedSomePeople = 2996;
// The target mark of the person a route search looks for.
constexpr quint32 kNodeRelatedTarget = 0x10;

// Null counts as not included, so callers can pass a missing father, mother or partner without a
// test of their own.
bool IsIncluded(const CIndividualNode* node)
{
    return node && (node->m_WalkMarks & CGenChartDoc::kNodeIncluded);
}

bool IsIncludedFamily(const CFamilyNode* family)
{
    return family && (family->m_Flags & CGenChartDoc::kFamilyIncluded);
}

// Counts by the mark at the moment of the call. AddFamilyBoxes takes the mark off families past
// the generation limit, so the result can shrink while a chart is built.
int IncludedFamilyCount(const CIndividualNode* node)
{
    return int(std::count_if(node->m_SpouseFamilies.cbegin(), node->m_SpouseFamilies.cend(), IsIncludedFamily));
}

} // namespace

// A family has two box slots, one per partner, filled in the order the boxes are made and not by
// father and mother. A slot's box need not stand for the family: its m_pFamily may be another
// family or null.
CBox* CGenChartDoc::FamilyBox(const CFamilyNode* family, int which) const
{
    return which == 0 ? m_FamilyFirstBoxes.value(family, nullptr) : m_FamilySecondBoxes.value(family, nullptr);
}

// Makes a group headed by the given object and hands it to the document. With a null parent the
// group hangs nowhere yet, and the caller has to place it, as NewSpouseGroup does with a side
// list.
CLayoutGroup* CGenChartDoc::NewBuildGroup(CLayoutGroup* parent, CDrawObj* head)
{
    auto* group = static_cast<CBoxGroup*>(AddGroup(std::make_unique<CBoxGroup>(TakeGroupId(), head, this)));
    if (auto* boxParent = dynamic_cast<CBoxGroup*>(parent)) {
        boxParent->AddBox(group, CBoxGroup::kMembers);
    } else {
        // A parent that is no box group has no member list to join here, so only the pointer and
        // the id are set; the two must stay in step.
        group->m_pParent = parent;
        group->m_nParentId = parent ? parent->m_nGroupId : 0;
    }
    return group;
}

// Puts the spouse's box in a group of its own at the side of the person's group. If the person's
// box has no box group yet, the new group is returned unattached.
CLayoutGroup* CGenChartDoc::NewSpouseGroup(CBox* personBox, CBox* spouseBox)
{
    auto* owner = dynamic_cast<CBoxGroup*>(personBox ? personBox->m_pGroup : nullptr);
    auto* group = static_cast<CBoxGroup*>(NewBuildGroup(nullptr, spouseBox));
    if (!owner)
        return group;
    // The first spouse stands on the right, a second on the left, further
    // ones on the right again.
    const bool left = !owner->m_RightSides.isEmpty() && owner->m_LeftSides.isEmpty();
    owner->AddBox(group, left ? CBoxGroup::kLeftSides : CBoxGroup::kRightSides);
    return group;
}

// Finds or makes the person's box for a family, enters it in one of the family's two slots and
// couples the two boxes once both exist. Without a family it returns the person's present box or
// makes one that stands alone; the flags then count only for a new box. Null comes back only for a
// null person.
CBox* CGenChartDoc::MakeBox(CIndividualNode* person, CFamilyNode* family, int flags)
{
    if (!person)
        return nullptr;
    const auto newBox = [&](CFamilyNode* boxFamily) {
        auto made = std::make_unique<CBox>(person, boxFamily, flags, m_pChartOptions, this);
        return static_cast<CBox*>(AddObject(std::move(made)));
    };
    if (!family) {
        if (CBox* existing = BoxOf(person))
            return existing;
        CBox* box = newBox(nullptr);
        m_NodeBoxes.insert(person, box);
        return box;
    }
    CIndividualNode* spouse = family->OtherPartner(person);
    CBox* first = FamilyBox(family, 0);
    CBox* second = FamilyBox(family, 1);
    // True once a box in either slot stands for this family. Such a family is not given to a
    // further box of the person; the person's present box is just entered in a free slot.
    const bool familyBoxed = (first && first->m_pFamily == family) || (second && second->m_pFamily == family);
    CBox* spouseBox = spouse ? BoxOf(spouse) : nullptr;
    // A spouse whose box has no family counts as unboxed too, since that box can still be taken
    // for this family.
    const bool spouseUnboxed = !spouseBox || !spouseBox->m_pFamily;
    CBox* box = BoxOf(person);
    if (box) {
        if (box->m_pFamily == family) {
            // A box that already stands for this family is no spouse's
            // secondary box when the other partner's line reaches it.
            box->m_nBoxFlags |= flags & ~kBoxSecondary;
            return box;
        }
        if (!familyBoxed && !box->m_pFamily) {
            // A box that stood alone is taken for this family.
            box->m_pFamily = family;
            // The box moves to the family's generation along with the family, and both the
            // repeatable and the secondary flag come off, even when this call passed them in.
            box->m_nLevel = family->m_Generation;
            box->m_pPartner = spouse;
            box->m_nBoxFlags = (box->m_nBoxFlags | flags) & ~(kBoxRepeatable | kBoxSecondary);
        } else if (!familyBoxed && IsIncluded(spouse) && spouseUnboxed && (flags & kBoxRepeatable)) {
            // The person's box already stands for another family, so it keeps that one and just
            // fills this family's first slot. No box stands for the family yet; the spouse's box
            // can still be taken for it.
            m_FamilyFirstBoxes.insert(family, box);
            return box;
        } else if (!familyBoxed) {
            box = nullptr; // a further box for this family
        }
    }
    if (!box) {
        // A repeatable box beside a shown spouse without a family box is made with no family. The
        // family stays open, and a later call for either partner can give it to a box that stood
        // alone.
        const bool standAlone = IsIncluded(spouse) && (flags & kBoxRepeatable) && spouseUnboxed;
        box = newBox(standAlone ? nullptr : family);
    }
    const bool madeForFamily = box->m_pFamily == family;
    // The first box to stand for the family becomes its primary box, and AddFamilyBoxes hangs the
    // children below that one. Example: with flags 0 the father's new box takes slot one and the
    // primary flag; the mother's new box then takes slot two, is linked to his and stays without
    // the flag.
    if (!first) {
        m_FamilyFirstBoxes.insert(family, box);
        if (madeForFamily)
            box->m_nBoxFlags |= kBoxPrimary;
    } else if (!second && first != box) {
        m_FamilySecondBoxes.insert(family, box);
        if (first->m_pFamily == family)
            first->m_pLinkedBox = box;
        // The link back to the first box is set only when this box stands for the family, just as
        // the first box's link was set only when that one does.
        if (madeForFamily) {
            box->m_pLinkedBox = first;
            if (!(first->m_nBoxFlags & kBoxPrimary))
                box->m_nBoxFlags |= kBoxPrimary;
        }
    }
    // The slots are read again because the lines above may have filled one; the pointers from the
    // top of the method can be out of date.
    first = FamilyBox(family, 0);
    second = FamilyBox(family, 1);
    if (first && second) {
        AddLink(first, second, family, CLink::kCouple);
        first->m_nBoxFlags |= kBoxCoupled;
        second->m_nBoxFlags |= kBoxCoupled;
    }
    // One box is kept per person, so a further box made for another family replaces the earlier
    // one in this map. The earlier box stays reachable through its family's slot.
    m_NodeBoxes.insert(person, box);
    return box;
}

// Enters a box the person already has in a family's free slot, without changing the family that
// box stands for. If the person is already in a slot, that box is returned and the passed one is
// not used; if two other boxes hold the slots, the result is null and nothing changes.
CBox* CGenChartDoc::SetFamilyBox(CIndividualNode* person, CFamilyNode* family, CBox* box)
{
    CBox* first = FamilyBox(family, 0);
    CBox* second = FamilyBox(family, 1);
    if (first && first->m_pPerson == person)
        return first;
    if (second && second->m_pPerson == person)
        return second;
    if (first && !second) {
        m_FamilySecondBoxes.insert(family, box);
        AddLink(first, box, family, CLink::kCouple);
        first->m_nBoxFlags |= kBoxCoupled;
        box->m_nBoxFlags |= kBoxCoupled;
        return box;
    }
    if (!first) {
        m_FamilyFirstBoxes.insert(family, box);
        return box;
    }
    return nullptr;
}

// Packs what is known of a family's spouse and boxes into bits: 0x1 no box stands for the family,
// 0x2 the spouse is shown, 0x20 but has no box yet, 0x10 the spouse lacks the all-families mark,
// 0x40 the spouse's box stands for another family, 0x8 the spouse has no other shown family, 0x4
// the family passed the generation limit. A shown, unboxed spouse with this one family and no mark
// gives 0x3B. AddFamilyBoxes also compares the values as numbers, so the bit weights matter.
int CGenChartDoc::GetSpouseFlags(CIndividualNode* person, CFamilyNode* family) const
{
    int flags = 0;
    const CIndividualNode* spouse = family->OtherPartner(person);
    if (IsIncluded(spouse)) {
        const CBox* spouseBox = BoxOf(spouse);
        flags |= spouseBox ? 0x2 : 0x22;
        if (!(spouse->m_WalkMarks & kNodeAllFamilies))
            flags |= 0x10;
        if (spouseBox && spouseBox->m_pFamily && spouseBox->m_pFamily != family)
            flags |= 0x40;
        const bool otherFamily = std::any_of(spouse->m_SpouseFamilies.cbegin(), spouse->m_SpouseFamilies.cend(),
            [family](const CFamilyNode* f) { return f != family && IsIncludedFamily(f); });
        if (!otherFamily)
            flags |= 0x8;
    }
    // A slot that is filled by a box of another family does not count; the family is boxed only
    // when a box carries it as its own.
    const CBox* first = FamilyBox(family, 0);
    const CBox* second = FamilyBox(family, 1);
    if ((!first || first->m_pFamily != family) && (!second || second->m_pFamily != family))
        flags |= 0x1;
    if (family->m_Flags & kPassedGenerationLimit)
        flags |= 0x4;
    return flags;
}

// Builds the person's box, the boxes of the partners and, through AddChildBoxes, the lines below
// them. It calls itself for spouses with families of their own and for children, so the marks on
// people and families are what ends the recursion. Null means the person is not drawn here, and
// callers must then make no link.
CBox* CGenChartDoc::AddFamilyBoxes(CLayoutGroup* parent, CIndividualNode* person)
{
    if (!IsIncluded(person))
        return nullptr;
    // A person with the root-only mark is drawn straight below the root group and is refused when
    // reached as a child or spouse further down.
    if ((person->m_WalkMarks & kNodeRootOnly) && parent != m_pRootGroup)
        return nullptr;
    // Gives a new box its group below the parent, or moves the group of a box made earlier, for
    // instance as somebody's spouse, to this parent.
    const auto placeInGroup = [&](CBox* box) {
        if (!box->m_pGroup) {
            box->m_pGroup = NewBuildGroup(parent, box);
        } else if (auto* group = box->m_pGroup; group != parent) {
            if (auto* boxParent = dynamic_cast<CBoxGroup*>(parent)) {
                if (auto* boxGroup = dynamic_cast<CBoxGroup*>(group))
                    boxParent->AddBox(boxGroup, CBoxGroup::kMembers);
            } else {
                // The group has to leave its old parent's member list before the pointer changes,
                // or two parents would claim it.
                if (auto* boxGroup = dynamic_cast<CBoxGroup*>(group); boxGroup && boxGroup->Parent())
                    boxGroup->Parent()->RemoveMember(boxGroup);
                group->m_pParent = parent;
                group->m_nParentId = parent ? parent->m_nGroupId : 0;
            }
        }
    };
    if (IncludedFamilyCount(person) == 0) {
        // Taking the mark off makes later steps treat the person as not shown. People without a
        // generation are not tested; a chart of everyone is such a case, since its include step
        // numbers nobody.
        if (person->m_Generation >= m_nGenerationLimit && person->m_Generation != CIndividualNode::kNoGeneration) {
            person->m_WalkMarks &= ~kNodeIncluded;
            return nullptr;
        }
        CBox* box = MakeBox(person, nullptr, 0);
        placeInGroup(box);
        return box;
    }
    // If the person's box already stands for a family, that family stays the starting one and the
    // flags of the others cannot displace it.
    CBox* existing = BoxOf(person);
    CFamilyNode* best = existing ? existing->m_pFamily : nullptr;
    const bool haveStart = best != nullptr;
    int bestFlags = best ? GetSpouseFlags(person, best) : 0;
    QList<CFamilyNode*> front;
    QList<CFamilyNode*> back;
    QList<CFamilyNode*> visiting;
    // Counted before the loop below, which may take families out of the chart, so the value does
    // not follow those losses.
    const int familyCount = IncludedFamilyCount(person);
    for (CFamilyNode* family : person->m_SpouseFamilies) {
        // A family marked here is being handled by a call further up, for example when this call
        // came from the spouse. Skipping it keeps the two partners from calling each other without
        // end.
        if (family->m_Flags & kFamilyVisiting)
            continue;
        family->m_Flags |= kFamilyVisiting;
        visiting.append(family);
        if (family->m_Generation >= m_nGenerationLimit && family->m_Generation != CIndividualNode::kNoGeneration)
            family->m_Flags &= ~kFamilyIncluded;
        if (!IsIncludedFamily(family))
            continue;
        const int flags = GetSpouseFlags(person, family);
        // The first shown family is the candidate; a later one replaces it if it alone is unboxed
        // or if its flags are at least as high. With two families at 0x3B the later one therefore
        // wins.
        if (!haveStart && (!best || ((flags & 1) && !(bestFlags & 1)) || flags >= bestFlags)) {
            best = family;
            bestFlags = flags;
        }
        // With two or more shown families, one goes to the back list when its spouse is not shown,
        // or is shown with no other shown family and without the all-families mark. So 0x3B goes
        // to back, while 0x33, a spouse with another shown family, goes to front.
        if (familyCount < 2 || (flags & 0x4) || ((flags & 0x2) && !((flags & 0x8) && (flags & 0x10))))
            front.append(family);
        else
            back.append(family);
    }
    // No shown family is free: each is being handled further up, was past the limit or is not in
    // the chart. The marks set by this call must come off on this way out too.
    if (!best) {
        for (CFamilyNode* family : std::as_const(visiting))
            family->m_Flags &= ~kFamilyVisiting;
        CBox* box = MakeBox(person, nullptr, 0);
        placeInGroup(box);
        return box;
    }
    const int sharing = m_pChartOptions ? m_pChartOptions->Value(CChartOptionsDoc::kValueSpouseBoxes) : 0;
    // The person's box is repeatable when spouses get boxes of their own by option, or when the
    // shown spouse has another shown family or the all-families mark. Flags 0x3B give 0 here
    // unless the option is on; 0x33 gives kBoxRepeatable.
    const int kind = (sharing == 1 || ((bestFlags & 0x2) && (!(bestFlags & 0x8) || !(bestFlags & 0x10))))
        ? kBoxRepeatable
        : 0;
    // The chosen family comes first because the loop makes the person's box on its first pass; the
    // later passes need that box.
    QList<CFamilyNode*> order{best};
    for (CFamilyNode* family : std::as_const(front)) {
        if (family != best)
            order.append(family);
    }
    CBox* personBox = nullptr;
    for (qsizetype i = 0; i < order.size(); ++i) {
        CFamilyNode* family = order[i];
        CIndividualNode* spouse = IsIncluded(family->OtherPartner(person)) ? family->OtherPartner(person) : nullptr;
        // This counts the spouse's families whether shown or not, unlike the 0x8 bit, which looks
        // at shown ones.
        const bool repeatSpouse = spouse
            && ((spouse->m_WalkMarks & kNodeAllFamilies) || spouse->m_SpouseFamilies.size() > 1);
        CBox* spouseBox = nullptr;
        if (i == 0) {
            personBox = MakeBox(person, family, kind);
            placeInGroup(personBox);
            // A spouse's box taken into the person's own line stands in
            // its own right from now on.
            if (personBox->m_pGroup && personBox->m_pGroup->m_pParent == parent)
                personBox->m_nBoxFlags &= ~kBoxSecondary;
        } else {
            // The further families share the box made on the first pass; it is entered in their
            // slot while it goes on standing for the first family.
            SetFamilyBox(person, family, personBox);
        }
        // A spouse with more families is placed as an equal below the same parent and not at the
        // person's side, so that a tree can hang from the spouse's own group.
        if (spouse && repeatSpouse && (i > 0 || kind == kBoxRepeatable)) {
            spouseBox = MakeBox(spouse, family, kBoxRepeatable);
            if (!spouseBox->m_pGroup)
                spouseBox->m_pGroup = NewBuildGroup(parent, spouseBox);
            // Draws the spouse's remaining families. The present one carries the visiting mark and
            // is passed over there.
            if (!(spouse->m_WalkMarks & kNodeAllFamilies))
                AddFamilyBoxes(parent, spouse);
        } else if (spouse) {
            spouseBox = MakeBox(spouse, family, kBoxSecondary);
            // A spouse with just this family stands in a side group of the person's box. A
            // spouse's box that already has a group stays where it is.
            if (!spouseBox->m_pGroup && spouseBox != personBox)
                spouseBox->m_pGroup = NewSpouseGroup(personBox, spouseBox);
        }
        if (spouseBox && spouseBox != personBox)
            AddLink(personBox, spouseBox, family, CLink::kCouple);
        // The list takes a family once, and only when its two boxes both stand in their own right;
        // a secondary box at a partner's side makes no pair.
        if (!m_FamilyPairs.contains(family)) {
            const CBox* a = FamilyBox(family, 0);
            const CBox* b = FamilyBox(family, 1);
            if (a && b && !(a->m_nBoxFlags & kBoxSecondary) && !(b->m_nBoxFlags & kBoxSecondary))
                m_FamilyPairs.append(family);
        }
    }
    // A further family whose spouse has no box of its own is shown in the
    // person's box; its children still hang below that box.
    for (CFamilyNode* family : std::as_const(back))
        personBox->AddFamily(family);

    // The children, under the family's primary box.
    for (CFamilyNode* family : std::as_const(order)) {
        // Of the family's two boxes only the primary one that stands for the family may carry
        // children. If neither does, the children are not added in this pass.
        CBox* parentBox = nullptr;
        for (int which = 0; which < 2 && !parentBox; ++which) {
            CBox* candidate = FamilyBox(family, which);
            if (candidate && (candidate->m_nBoxFlags & kBoxPrimary) && candidate->m_pFamily == family)
                parentBox = candidate;
        }
        // The two partners may both come through here for the same family, so a group that already
        // has its children is passed over.
        if (!parentBox || m_GroupsWithChildren.contains(parentBox->m_pGroup))
            continue;
        // Entered before going down, so a line that leads back to this group on the way finds it
        // done.
        m_GroupsWithChildren.insert(parentBox->m_pGroup);
        AddChildBoxes(parentBox, family);
    }
    for (CFamilyNode* family : std::as_const(back)) {
        if (IsIncludedFamily(family))
            AddChildBoxes(personBox, family);
    }
    // The marks stay on until the children are done, since the calls below depend on them. Only
    // the families this call marked are released; those of calls further up keep theirs.
    for (CFamilyNode* family : std::as_const(visiting))
        family->m_Flags &= ~kFamilyVisiting;
    return personBox;
}

// Adds the line of each child of the family below the parent box and links it. Without chart
// options no child passes, because the lineage filter cannot be asked.
void CGenChartDoc::AddChildBoxes(CBox* parentBox, CFamilyNode* family)
{
    bool firstChild = true;
    for (CIndividualNode* child : family->m_Children) {
        // The link type is stored with the child, so the child's entry for this family has to be
        // found first; a negative index means the child does not list the family.
        const int at = child->FindParentFamily(family);
        if (at < 0 || !m_pChartOptions
            || !m_pChartOptions->GetLineage().MatchesFilter(
                int(child->m_ParentFamilies[size_t(at)].linkFlags), CLineageStruct::kSideBoth))
            continue;
        CBox* childBox = AddFamilyBoxes(parentBox->m_pGroup, child);
        if (!childBox)
            continue;
        // The first child that really gets a box takes the first-child flag. If child one is
        // filtered out or not drawn, child two takes it. The child is the link's first end, which
        // the tree count in BuildChart relies on.
        AddLink(childBox, parentBox, family,
            firstChild ? (CLink::kParentChild | CLink::kFirstChild) : CLink::kParentChild);
        firstChild = false;
    }
}

// Hangs the parents' groups below the person's group and climbs from there, so in the group tree
// the ancestors are the members. A box the person already has is kept, with its group.
CBox* CGenChartDoc::AddAncestorBoxes(CLayoutGroup* parent, CIndividualNode* person)
{
    if (!IsIncluded(person))
        return nullptr;
    CBox* box = BoxOf(person);
    if (!box) {
        box = MakeBox(person, nullptr, 0);
        box->m_pGroup = NewBuildGroup(parent, box);
    }
    // Someone reached along two lines is climbed from once. The entry is made before the
    // recursion, which also ends a loop in the family data.
    if (m_AncestorsDone.contains(person))
        return box;
    m_AncestorsDone.insert(person);
    for (const CParentLink& link : person->m_ParentFamilies) {
        CFamilyNode* family = link.family;
        if (!IsIncludedFamily(family))
            continue;
        if (m_pChartOptions && !m_pChartOptions->GetLineage().MatchesFilter(int(link.linkFlags), CLineageStruct::kSideBoth))
            continue;
        CBox* parentBox = nullptr;
        for (CIndividualNode* parentNode : {family->m_pFather, family->m_pMother}) {
            if (!IsIncluded(parentNode))
                continue;
            CBox* made = MakeBox(parentNode, family, 0);
            // A parent already placed by another line keeps that place; only the link is added
            // from here.
            if (!made->m_pGroup)
                made->m_pGroup = NewBuildGroup(box->m_pGroup, made);
            AddAncestorBoxes(made->m_pGroup, parentNode);
            // The first shown parent is taken, and a primary box of this family replaces it. With
            // both parents new, the father's box is primary and stays; if only the mother is
            // shown, hers is used.
            if (!parentBox || ((made->m_nBoxFlags & kBoxPrimary) && made->m_pFamily == family))
                parentBox = made;
        }
        if (parentBox) {
            // Siblings can arrive here from different lines, so the flag depends on whether the
            // parent box has a first-child link already and not on a counter.
            const bool first = !FindLink(parentBox, nullptr, CLink::kParentChild | CLink::kFirstChild);
            AddLink(box, parentBox, family, first ? (CLink::kParentChild | CLink::kFirstChild) : CLink::kParentChild);
            const CBox* a = FamilyBox(family, 0);
            const CBox* b = FamilyBox(family, 1);
            if (a && b && !m_FamilyPairs.contains(family))
                m_FamilyPairs.append(family);
        }
    }
    return box;
}

// Marks the person and the lines above as shown and numbers them downwards from the start: parents
// -1, grandparents -2. Chart options must be set. A null person simply ends the line.
void CGenChartDoc::IncludeAncestors(CIndividualNode* node, int generation)
{
    const CLineageStruct& lineage = m_pChartOptions->GetLineage();
    if (!node || (node->m_WalkMarks & kNodeVisited))
        return;
    node->m_WalkMarks |= kNodeIncluded | kNodeVisited;
    // The first number given is kept, so someone reached by two lines of different length stays at
    // the generation of the line walked first.
    if (node->m_Generation == CIndividualNode::kNoGeneration)
        node->m_Generation = generation;
    // Modes below 0 and mode 1 stop at the person. In mode 2 with two generations, 0 and -1 go on
    // and -2 stops, so parents and grandparents are shown.
    if (lineage.m_AncestorMode < 0 || lineage.m_AncestorMode == 1
        || (lineage.m_AncestorMode == 2 && -generation >= lineage.m_AncestorGenerations))
        return;
    for (const CParentLink& link : node->m_ParentFamilies) {
        if (!lineage.MatchesFilter(int(link.linkFlags), CLineageStruct::kSideBoth))
            continue;
        link.family->m_Flags |= kFamilyIncluded;
        if (link.family->m_Generation == CIndividualNode::kNoGeneration)
            link.family->m_Generation = generation - 1;
        IncludeAncestors(link.family->m_pFather, generation - 1);
        IncludeAncestors(link.family->m_pMother, generation - 1);
    }
}

// Marks the lines below a person, with partners, numbering children one higher than their parents.
// It keeps its own mark, kNodeFound, apart from the kNodeVisited of IncludeAncestors, so both
// walks can start from the same person.
void CGenChartDoc::IncludeDescendants(CIndividualNode* node, int generation)
{
    const CLineageStruct& lineage = m_pChartOptions->GetLineage();
    if (!node || (node->m_WalkMarks & kNodeFound))
        return;
    node->m_WalkMarks |= kNodeIncluded | kNodeFound;
    if (node->m_Generation == CIndividualNode::kNoGeneration)
        node->m_Generation = generation;
    // The test comes before the families, so the last generation stands without partners. In mode
    // 2 with two generations, grandchildren are marked but their families are not.
    if (lineage.m_DescendantMode < 0
        || (lineage.m_DescendantMode == 2 && generation >= lineage.m_DescendantGenerations))
        return;
    for (CFamilyNode* family : node->m_SpouseFamilies) {
        family->m_Flags |= kFamilyIncluded;
        if (family->m_Generation == CIndividualNode::kNoGeneration)
            family->m_Generation = generation;
        if (CIndividualNode* spouse = family->OtherPartner(node)) {
            // The partner is shown but not marked as walked, so a partner who is also a descendant
            // can still be followed later.
            spouse->m_WalkMarks |= kNodeIncluded;
            if (spouse->m_Generation == CIndividualNode::kNoGeneration)
                spouse->m_Generation = generation;
        }
        // Mode 1 shows the partners and leaves the children out.
        if (lineage.m_DescendantMode == 1)
            continue;
        for (CIndividualNode* child : family->m_Children) {
            const int at = child->FindParentFamily(family);
            if (at >= 0 && lineage.MatchesFilter(int(child->m_ParentFamilies[size_t(at)].linkFlags), CLineageStruct::kSideBoth))
                IncludeDescendants(child, generation + 1);
        }
    }
}

// The include steps return false to stop the build; this one and the next two have nothing that
// can fail.
bool ChartKindSteps::IncludeAncestorLines(CGenChartDoc& chart, const Starters& starters)
{
    for (CIndividualNode* start : starters)
        chart.IncludeAncestors(start, 0);
    return true;
}

bool ChartKindSteps::IncludeDescendantLines(CGenChartDoc& chart, const Starters& starters)
{
    for (CIndividualNode* start : starters)
        chart.IncludeDescendants(start, 0);
    return true;
}

// Both walks run for one person before the next person's turn. The second is not cut off by the
// first because they test different marks.
bool ChartKindSteps::IncludeBothLines(CGenChartDoc& chart, const Starters& starters)
{
    for (CIndividualNode* start : starters) {
        chart.IncludeAncestors(start, 0);
        chart.IncludeDescendants(start, 0);
    }
    return true;
}

bool ChartKindSteps::IncludeRelatedRoutes(CGenChartDoc& chart, const Starters& starters)
{
    return chart.IncludeRelatedRoutes(starters);
}

// Nobody gets a generation here, so the limit in AddFamilyBoxes cuts nobody off in a chart of
// everyone.
bool ChartKindSteps::IncludeEveryone(CGenChartDoc& chart, const Starters&)
{
    CFamilyGraph& graph = chart.m_pDatabaseDoc->FamilyGraph();
    graph.ForEachIndividual([](CIndividualNode& node) { node.m_WalkMarks |= CGenChartDoc::kNodeIncluded; });
    graph.ForEachFamily([](CFamilyNode& family) { family.m_Flags |= CGenChartDoc::kFamilyIncluded; });
    return true;
}

void ChartKindSteps::AddAncestorTrees(CGenChartDoc& chart, const Starters& starters)
{
    for (CIndividualNode* start : starters)
        chart.AddAncestorBoxes(chart.m_pRootGroup, start);
}

void ChartKindSteps::AddDescendantTrees(CGenChartDoc& chart, const Starters& starters)
{
    for (CIndividualNode* start : starters)
        chart.AddFamilyBoxes(chart.m_pRootGroup, start);
}

// The descendants come first, so AddAncestorBoxes finds the person's box and hangs the parents
// from its group instead of making a second tree.
void ChartKindSteps::AddConvergentTrees(CGenChartDoc& chart, const Starters& starters)
{
    for (CIndividualNode* start : starters) {
        chart.AddFamilyBoxes(chart.m_pRootGroup, start);
        chart.AddAncestorBoxes(chart.m_pRootGroup, start);
    }
}

void ChartKindSteps::AddRouteTrees(CGenChartDoc& chart, const Starters&)
{
    // Each route is drawn down from the people at its top: those shown
    // whose parents are not.
    QList<CIndividualNode*> tops;
    chart.m_pDatabaseDoc->FamilyGraph().ForEachIndividual([&tops](CIndividualNode& node) {
        if (!IsIncluded(&node))
            return;
        // A shown family is not enough: one of its parents must be shown as well, or the person
        // counts as a top.
        const bool parentShown = std::any_of(node.m_ParentFamilies.cbegin(), node.m_ParentFamilies.cend(),
            [](const CParentLink& link) {
                return IsIncludedFamily(link.family)
                    && (IsIncluded(link.family->m_pFather) || IsIncluded(link.family->m_pMother));
            });
        if (!parentShown)
            tops.append(&node);
    });
    // Sorting by ID makes the order of the trees independent of the order in which the graph hands
    // out its people.
    std::sort(tops.begin(), tops.end(), [](const CIndividualNode* a, const CIndividualNode* b) { return a->m_ID < b->m_ID; });
    for (CIndividualNode* top : std::as_const(tops))
        if (!chart.BoxOf(top))
            chart.AddFamilyBoxes(chart.m_pRootGroup, top);
}

void ChartKindSteps::AddEveryoneTrees(CGenChartDoc& chart, const Starters&)
{
    QList<CIndividualNode*> everyone;
    chart.m_pDatabaseDoc->FamilyGraph().ForEachFoundIndividual([&everyone](CIndividualNode& node) {
        if (IsIncluded(&node))
            everyone.append(&node);
    });
    std::sort(everyone.begin(), everyone.end(), [](const CIndividualNode* a, const CIndividualNode* b) { return a->m_ID < b->m_ID; });
    // Trees start from the people whose parents are not shown.
    for (CIndividualNode* node : std::as_const(everyone)) {
        // Unlike the route trees, this asks only whether a parent family is shown. A person whose
        // shown family has no shown parent is thus left to the last loop.
        const bool hasParents = std::any_of(node->m_ParentFamilies.cbegin(), node->m_ParentFamilies.cend(),
            [](const CParentLink& link) { return IsIncludedFamily(link.family); });
        if (!hasParents && !chart.BoxOf(node))
            chart.AddFamilyBoxes(chart.m_pRootGroup, node);
    }
    // Catches people whom no tree reached, such as a child whose link to the parents fails the
    // lineage filter, or people in a loop of families with no top.
    for (CIndividualNode* node : std::as_const(everyone))
        if (!chart.BoxOf(node))
            chart.AddFamilyBoxes(chart.m_pRootGroup, node);
}

// Clears the chart and builds it anew: choose the people, leave out the living if asked, make the
// boxes, attach spouse boxes, then count. The order matters, as each step reads the marks or boxes
// of the one before. A false result after the clearing leaves the chart without people.
bool CGenChartDoc::BuildChart()
{
    if (!m_pDatabaseDoc || !m_pChartOptions || !PrepareFamilyGraph())
        return false;
    CFamilyGraph& graph = m_pDatabaseDoc->FamilyGraph();
    ClearChart();
    m_GroupsWithChildren.clear();
    m_AncestorsDone.clear();
    m_FamilyPairs.clear();
    m_OutputSet.clear();
    m_nFileVersion = kChartFileVersion;
    ResetStyleSets();
    m_pRootGroup = NewBuildGroup(nullptr, nullptr);
    QList<CIndividualNode*> starters;
    // Numbers that are not positive or that the graph does not know are dropped, so fewer people
    // than chosen may start the chart.
    for (const int member : std::as_const(m_pChartOptions->GetLineage().m_Members)) {
        if (CIndividualNode* node = member > 0 ? graph.FindIndividual(member) : nullptr)
            starters.append(node);
    }
    const int kind = m_pChartOptions->ChartType();
    // Which people and families the chart shows.
    graph.ClearMarks(kNodeIncluded | kNodeVisited | kNodeFound);
    // Marks and generations live in the database's graph and outlast a build. Without this reset
    // an earlier chart's numbers would be kept, since the include walks fill only empty ones.
    graph.ForEachIndividual([](CIndividualNode& node) { node.m_Generation = CIndividualNode::kNoGeneration; });
    graph.ForEachFamily([](CFamilyNode& family) { family.m_Generation = CIndividualNode::kNoGeneration; });
    const ChartKindRow* kindRow = FindChartKind(kind);
    // The include step tells the user itself what went wrong, as the route search does, so no
    // message is added here.
    if (kindRow && !kindRow->include(*this, starters))
        return false;
    // The included marks must survive this, as the box steps choose by them.
    graph.ClearMarks(kNodeVisited | kNodeFound);
    // With the box detail mode 0 living people stay out of the chart; a
    // chart left with nobody says so.
    if (m_pChartOptions->Value(CChartOptionsDoc::kValueDetailMode) == 0) {
        // This runs after the walks, so a living person does not break the line to ancestors or
        // descendants beyond, and before any box is made.
        bool anyone = false;
        graph.ForEachIndividual([&anyone](CIndividualNode& node) {
            if (node.m_DateFlags & CIndividualNode::kLiving)
                node.m_WalkMarks &= ~kNodeIncluded;
            anyone = anyone || (node.m_WalkMarks & kNodeIncluded);
        });
        if (!anyone) {
            ShowErrorText(LoadMessageString(kStrChartBuildNotGenerated) + QLatin1Char('\n')
                + LoadMessageString(kStrChartBuildAllLiving));
            return false;
        }
    }
    if (kindRow)
        kindRow->addBoxes(*this, starters);
    // The trees: those begun below the root (from each chosen person, or
    // from each person of an everyone chart not yet shown), or in ancestor
    // and convergent charts the people at the top of the walk.
    m_nTreeRoots = 0;
    if (const auto* root = dynamic_cast<const CBoxGroup*>(m_pRootGroup))
        for (const CBoxGroup* tree : root->m_Members)
            if (dynamic_cast<const CBox*>(tree->m_pHead))
                ++m_nTreeRoots;
    if (kindRow && (kindRow->flags & ChartKindFlag::kTreesFromTop)) {
        // The people at the top: shown without a parent shown.
        QSet<const CDrawObj*> children;
        // A person's box that is the first end of a parent-child link hangs from a shown parent.
        // What remains after removing these boxes are the tops.
        for (const auto& link : m_Links)
            if ((link->m_nType & CLink::kParentChild) && !link->IsCouple())
                children.insert(link->m_pFirst);
        m_nTreeRoots = 0;
        for (const CBox* box : std::as_const(m_NodeBoxes))
            if (box && box->m_pPerson && !children.contains(box))
                ++m_nTreeRoots;
    }
    if (m_pChartOptions->Value(CChartOptionsDoc::kValueSpouseBoxes) == 1) {
        // In page-object order; the boxes made here have no further families.
        const QList<CDrawObj*> objects = GetObjects();
        // Works on a list taken beforehand, since attaching spouses adds objects to the chart.
        for (CDrawObj* object : objects) {
            if (auto* box = dynamic_cast<CBox*>(object)) {
                AttachSpouseBox(box, nullptr);
                AttachOtherSpouses(box);
            }
        }
    }
    // The map has one entry per person, so someone with several boxes is counted once.
    m_nIndividualsShown = int(m_NodeBoxes.size());
    QSet<const CFamilyNode*> families;
    // A family counts when a couple link starts at a box that stands for it; the set keeps several
    // links of one family from counting twice. A family drawn with a single box and no such link
    // is not counted.
    for (const auto& link : m_Links)
        if (link->IsCouple())
            if (const auto* box = dynamic_cast<const CBox*>(link->m_pFirst); box && box->m_pFamily)
                families.insert(box->m_pFamily);
    m_nFamiliesShown = int(families.size());
    // Done last, so that links to the spouse boxes attached above get their style too.
    for (const auto& link : m_Links)
        link->UpdateStyle();
    return true;
}

// --- Relationship searches ------------------------------------------------------

bool CGenChartDoc::IncludeRelatedRoutes(const QList<CIndividualNode*>& starters)
{
    // Tries the chosen people two by two and marks the routes found, then numbers the generations
    // along them. False means no chart: too few people, a stop by the user interface or no route
    // at all.
    CFamilyGraph& graph = m_pDatabaseDoc->FamilyGraph();
    if (starters.size() < 2) {
        ShowInfoText(LoadMessageString(kStrRelatedTwoPeople));
        return false;
    }
    // With "join to the first" each further person is joined to the first;
    // otherwise every pair is tried.
    const bool joinToFirst = (m_pChartOptions->GetLineage().m_OptionBits & 0x2) != 0;
    // Four people give 6 pairs, or 3 when each is joined to the first.
    int pairs = 0;
    int connected = 0;
    QSet<const CIndividualNode*> joined;
    for (qsizetype i = 0; i < starters.size(); ++i) {
        for (qsizetype j = i + 1; j < starters.size(); ++j) {
            if (joinToFirst && i != 0)
                break;
            // Keeps the program responding during long searches; a nonzero answer ends the whole
            // build.
            if (AppServices::pumpMessages() != 0)
                return false;
            // The visited marks of the last search would block this one, and an old target would
            // be taken for the new. The included marks stay, so the routes add up.
            graph.ClearMarks(kNodeVisited | kNodeRelatedTarget);
            starters[j]->m_WalkMarks |= kNodeRelatedTarget;
            ++pairs;
            if (SearchConnection(starters[i], 0, 0, 0, kNodeRelatedTarget)) {
                ++connected;
                joined.insert(starters[i]);
                joined.insert(starters[j]);
            }
        }
    }
    graph.ClearMarks(kNodeVisited | kNodeRelatedTarget);
    if (connected == 0) {
        ShowErrorText(LoadMessageString(kStrChartBuildNotGenerated) + QLatin1Char('\n')
            + LoadMessageString(joinToFirst ? kStrRelatedNobodyJoined : kStrRelatedNoPair));
        return false;
    }
    if (connected < pairs) {
        // The chart is made of the routes found; the user learns what is missing.
        const QString text = joinToFirst
            ? FormatMessage(LoadMessageString(kStrRelatedSomePeople), int(starters.size() - joined.size()), int(starters.size()))
            : FormatMessage(LoadMessageString(kStrRelatedSomePairs), connected, pairs);
        ShowInfoText(text);
    }
    // The chosen people stand in the chart with their first family.
    for (CIndividualNode* start : starters) {
        // This covers people no route reached as well, so each chosen person is shown.
        start->m_WalkMarks |= kNodeIncluded;
        if (!start->m_SpouseFamilies.empty())
            start->m_SpouseFamilies.front()->m_Flags |= kFamilyIncluded;
    }
    // Generations along the routes, counted from the first person: a
    // parent one before, a child one after, a partner the same.
    std::deque<CIndividualNode*> queue;
    for (CIndividualNode* start : starters) {
        // Someone reached from an earlier starter already has a number. The others form separate
        // parts, each counted from 0 again.
        if (start->m_Generation != CIndividualNode::kNoGeneration)
            continue;
        start->m_Generation = 0;
        queue.push_back(start);
        while (!queue.empty()) {
            CIndividualNode* node = queue.front();
            queue.pop_front();
            // The first number wins and a person enters the queue once, which ends the loop. As
            // the queue goes breadth first, the shortest route decides: from 0 up to -1 and -2,
            // then down to an uncle at -1 and a cousin at 0.
            const auto reach = [&queue](CIndividualNode* next, int generation) {
                if (IsIncluded(next) && next->m_Generation == CIndividualNode::kNoGeneration) {
                    next->m_Generation = generation;
                    queue.push_back(next);
                }
            };
            for (const CParentLink& link : node->m_ParentFamilies) {
                if (!IsIncludedFamily(link.family))
                    continue;
                // A family takes the generation of its partners: one before the child when reached
                // from below, the same as the node when reached from a partner.
                if (link.family->m_Generation == CIndividualNode::kNoGeneration)
                    link.family->m_Generation = node->m_Generation - 1;
                reach(link.family->m_pFather, node->m_Generation - 1);
                reach(link.family->m_pMother, node->m_Generation - 1);
            }
            for (CFamilyNode* family : node->m_SpouseFamilies) {
                if (!IsIncludedFamily(family))
                    continue;
                if (family->m_Generation == CIndividualNode::kNoGeneration)
                    family->m_Generation = node->m_Generation;
                reach(family->OtherPartner(node), node->m_Generation);
                for (CIndividualNode* child : family->m_Children)
                    reach(child, node->m_Generation + 1);
            }
        }
    }
    return true;
}

bool CGenChartDoc::IsUnlimitedSearch() const
{
    return !m_pChartOptions || m_pChartOptions->GetLineage().m_AncestorMode == 0;
}

// Depth falls by one per generation upwards. In mode 2 with three generations, -3 is still allowed
// and -4 is beyond; in mode 1 nothing above depth 0 is.
bool CGenChartDoc::BeyondAncestorLimit(int depth) const
{
    const CLineageStruct& lineage = m_pChartOptions->GetLineage();
    if (lineage.m_AncestorMode == 1)
        return depth < 0;
    if (lineage.m_AncestorMode == 2)
        return depth < -lineage.m_AncestorGenerations;
    return false;
}

// True one step earlier than BeyondAncestorLimit: a person at the limit may be looked at, but the
// search does not climb on. With three generations that is at -3.
bool CGenChartDoc::AncestorLimitReached(int depth) const
{
    const CLineageStruct& lineage = m_pChartOptions->GetLineage();
    if (lineage.m_AncestorMode == 1)
        return depth <= 0;
    if (lineage.m_AncestorMode == 2)
        return depth <= -lineage.m_AncestorGenerations;
    return false;
}

bool CGenChartDoc::BeyondDescendantLimit(int depth) const
{
    const CLineageStruct& lineage = m_pChartOptions->GetLineage();
    if (lineage.m_DescendantMode == 1)
        return depth > 0;
    if (lineage.m_DescendantMode == 2)
        return depth > lineage.m_DescendantGenerations;
    return false;
}

// Mode 1 is reached at depth 1, not at 0, so children of depth 0 are still tried.
// SearchDescendants then turns them away through BeyondDescendantLimit, while SearchConnection has
// no such test.
bool CGenChartDoc::DescendantLimitReached(int depth) const
{
    const CLineageStruct& lineage = m_pChartOptions->GetLineage();
    if (lineage.m_DescendantMode == 1)
        return depth >= 1;
    if (lineage.m_DescendantMode == 2)
        return depth >= lineage.m_DescendantGenerations;
    return false;
}

// Keeps the order in which people were found and takes each person once.
void CGenChartDoc::AddToOutputSet(CIndividualNode* node)
{
    if (!m_OutputSet.contains(node))
        m_OutputSet.append(node);
    node->m_WalkMarks |= CIndividualNode::kInOutput;
}

// Searches depth first from a person through parents, children and partners for one with a target
// mark, and marks the route on the way back. The caller's depth tells the direction: it is at
// least the present depth when coming from a child or partner, and lower when coming down from a
// parent.
bool CGenChartDoc::SearchConnection(CIndividualNode* node, int depth, int callerDepth, quint32 mark, quint32 targets)
{
    if (!node || !m_pChartOptions || (node->m_WalkMarks & kNodeVisited) || BeyondAncestorLimit(depth))
        return false;
    node->m_WalkMarks |= mark | kNodeVisited;
    const CLineageStruct& lineage = m_pChartOptions->GetLineage();
    bool found = false;
    bool added = false;
    const bool target = (node->m_WalkMarks & targets) != 0;
    if (target) {
        node->m_WalkMarks |= kNodeFound | kNodeIncluded;
        m_pLastFound = node;
        // With limited ancestors, a target reached from below or from the side goes to the output
        // at once, and the climb from it is skipped.
        if (lineage.m_AncestorMode != 0 && callerDepth >= depth) {
            AddToOutputSet(node);
            added = true;
        }
        found = true;
    }
    bool foundAbove = false;
    if ((!found || !added) && !AncestorLimitReached(depth)) {
        for (const CParentLink& link : node->m_ParentFamilies) {
            CFamilyNode* family = link.family;
            // A family entered from a partner's side carries the visited flag, so a child reached
            // through it does not climb straight back.
            if ((family->m_Flags & kFamilyVisited) || !lineage.MatchesFilter(int(link.linkFlags), CLineageStruct::kSideBoth))
                continue;
            // Both parents are searched even if the first succeeds. The other parent is marked
            // too, so the couple is shown together, and the family's bits differ by which parent
            // led to the target.
            if (SearchConnection(family->m_pFather, depth - 1, depth, mark, targets)) {
                node->m_WalkMarks |= 0x101;
                family->m_Flags |= 0x121;
                if (family->m_pMother)
                    family->m_pMother->m_WalkMarks |= 0x101;
                foundAbove = true;
            }
            if (SearchConnection(family->m_pMother, depth - 1, depth, mark, targets)) {
                node->m_WalkMarks |= 0x101;
                family->m_Flags |= 0x141;
                if (family->m_pFather)
                    family->m_pFather->m_WalkMarks |= 0x101;
                foundAbove = true;
            }
        }
    }
    for (CFamilyNode* family : node->m_SpouseFamilies) {
        if (family->m_Flags & kFamilyVisited)
            continue;
        family->m_Flags |= mark | kFamilyVisited | (family->m_pFather == node ? kFamilyFromFather : kFamilyFromMother);
        CIndividualNode* spouse = family->OtherPartner(node);
        bool here = false;
        // With limited descendants the children are left alone once a target was found here or
        // above; in mode 0 they are searched regardless.
        if (!DescendantLimitReached(depth) && (lineage.m_DescendantMode == 0 || !(found || foundAbove))) {
            for (CIndividualNode* child : family->m_Children) {
                const int at = child->FindParentFamily(family);
                if (at < 0 || !lineage.MatchesFilter(int(child->m_ParentFamilies[size_t(at)].linkFlags), CLineageStruct::kSideBoth))
                    continue;
                if (SearchConnection(child, depth + 1, depth, mark, targets)) {
                    node->m_WalkMarks |= 0x101;
                    family->m_Flags |= 0x101;
                    if (spouse)
                        spouse->m_WalkMarks |= 0x101;
                    here = true;
                }
            }
        }
        // The partner is a last resort, tried at the same depth when neither the person, the
        // parents nor the children led to a target.
        if (!here && !(found || foundAbove) && SearchConnection(spouse, depth, depth, mark, targets)) {
            node->m_WalkMarks |= 0x101;
            family->m_Flags |= 0x101;
            here = true;
        }
        found = found || here;
    }
    // With unlimited ancestors the target was not added earlier. It is added now if no further
    // target was found above it and it was not reached from a parent.
    if (target && !added && !foundAbove && callerDepth >= depth)
        AddToOutputSet(node);
    return found || foundAbove;
}

// Climbs from a person to the target marks. Limited searches stop at the first target; unlimited
// ones go on above it and put just the highest target of a line in the output.
bool CGenChartDoc::SearchAncestors(CIndividualNode* node, int depth, quint32 mark, quint32 targets)
{
    if (!node || !m_pChartOptions || BeyondAncestorLimit(depth) || (node->m_WalkMarks & kNodeVisited))
        return false;
    node->m_WalkMarks |= mark | kNodeVisited;
    const bool unlimited = IsUnlimitedSearch();
    bool nodeTarget = false;
    if (node->m_WalkMarks & targets) {
        node->m_WalkMarks |= 0x101;
        if (!(node->m_WalkMarks & kNodeStartCarry))
            node->m_WalkMarks |= kNodeReachedMarked;
        m_pLastFound = node;
        nodeTarget = true;
        if (!unlimited) {
            AddToOutputSet(node);
            return true;
        }
    }
    // Reached only by a limited search whose person is no target, so this line ends without
    // success.
    if (AncestorLimitReached(depth))
        return false;
    // The start-carry bit is taken out of the mark that is passed on and handed up separately,
    // from a person who has it to the family and both parents.
    const quint32 passed = mark & ~kNodeStartCarry;
    const quint32 carry = node->m_WalkMarks & kNodeStartCarry;
    bool found = false;
    for (const CParentLink& link : node->m_ParentFamilies) {
        CFamilyNode* family = link.family;
        if (family->m_Flags & kFamilyVisited)
            continue;
        CIndividualNode* father = family->m_pFather;
        CIndividualNode* mother = family->m_pMother;
        // Relationship mode follows birth links, judged for each parent alone: a child with a
        // birth link to the mother only climbs through her.
        if (m_bRelationshipMode) {
            if (!CLineageStruct::IsBirthLink(int(link.linkFlags), true))
                father = nullptr;
            if (!CLineageStruct::IsBirthLink(int(link.linkFlags), false))
                mother = nullptr;
        }
        if (!father && !mother)
            continue;
        family->m_Flags |= passed | kFamilyVisited | carry;
        for (CIndividualNode* parent : {father, mother})
            if (parent)
                parent->m_WalkMarks |= carry;
        bool success = SearchAncestors(father, depth - 1, passed, targets);
        // The mother's line is tried only if the father's led nowhere, even in an unlimited
        // search.
        if (!success)
            success = SearchAncestors(mother, depth - 1, passed, targets);
        if (success) {
            node->m_WalkMarks |= 0x101;
            family->m_Flags |= 0x101;
            for (CIndividualNode* parent : {father, mother})
                if (parent)
                    parent->m_WalkMarks |= 0x1;
            found = true;
            if (!unlimited)
                return true;
        }
    }
    // Outside relationship mode a partner's ancestors count too, searched at the same depth since
    // marriage changes no generation.
    if (!m_bRelationshipMode) {
        for (CFamilyNode* family : node->m_SpouseFamilies) {
            if (SearchAncestors(family->OtherPartner(node), depth, passed, targets)) {
                node->m_WalkMarks |= 0x1101;
                family->m_Flags |= 0x101;
                found = true;
                if (!unlimited)
                    return true;
            }
        }
    }
    if (unlimited && nodeTarget && !found)
        AddToOutputSet(node);
    // A limited search has already returned true on success, so arriving here means failure for
    // it.
    return unlimited && (found || nodeTarget);
}

// Goes down from a person through children to the target marks. The family index lets the first
// person start at a later family, with negative values read as 0; children start at their first.
bool CGenChartDoc::SearchDescendants(CIndividualNode* node, int familyIndex, int depth, quint32 mark, quint32 targets)
{
    if (!node || !m_pChartOptions || BeyondDescendantLimit(depth) || (node->m_WalkMarks & kNodeVisited))
        return false;
    node->m_WalkMarks |= mark | kNodeVisited;
    const bool unlimited = m_pChartOptions->GetLineage().m_DescendantMode == 0;
    bool found = false;
    if (node->m_WalkMarks & targets) {
        node->m_WalkMarks |= 0x101;
        found = true;
    }
    const quint32 passed = mark & ~kNodeStartCarry;
    for (size_t index = size_t(std::max(familyIndex, 0)); index < node->m_SpouseFamilies.size(); ++index) {
        CFamilyNode* family = node->m_SpouseFamilies[index];
        if (family->m_Flags & kFamilyVisiting)
            continue;
        family->m_Flags |= 0x82 | (family->m_pFather == node ? kFamilyFromFather : kFamilyFromMother);
        CIndividualNode* spouse = family->OtherPartner(node);
        bool here = false;
        if (!m_bRelationshipMode && spouse) {
            // The partner is checked for a target but marked as visited, so the search does not go
            // on through the partner's other families.
            spouse->m_WalkMarks |= passed | kNodeVisited;
            if (spouse->m_WalkMarks & targets) {
                spouse->m_WalkMarks |= 0x1101;
                here = true;
            }
        }
        if (!DescendantLimitReached(depth)) {
            for (CIndividualNode* child : family->m_Children) {
                // Handed on before the filter, so children whose link is not followed carry the
                // bit as well.
                if ((node->m_WalkMarks & kNodeStartCarry))
                    child->m_WalkMarks |= kNodeStartCarry;
                const int at = child->FindParentFamily(family);
                if (at < 0)
                    continue;
                const int flags = int(child->m_ParentFamilies[size_t(at)].linkFlags);
                const bool passes = m_bRelationshipMode
                    ? (CLineageStruct::IsBirthLink(flags, true) || CLineageStruct::IsBirthLink(flags, false))
                    : m_pChartOptions->GetLineage().MatchesFilter(flags, CLineageStruct::kSideBoth);
                if (passes && SearchDescendants(child, 0, depth + 1, passed, targets)) {
                    node->m_WalkMarks |= 0x101;
                    if (spouse)
                        spouse->m_WalkMarks |= 0x101;
                    here = true;
                }
            }
        }
        if (here)
            family->m_Flags |= 0x101;
        family->m_Flags &= ~kFamilyVisiting;
        found = found || here;
        // A limited search stops after the first family that led to a target, though that family's
        // children were all tried.
        if (here && !unlimited)
            return true;
    }
    return found;
}

// Adds the column of level boxes below the root group, unless the option is off or the chart is
// circular. It has to run once the chart has its root group.
void CGenChartDoc::BuildLevelBoxes()
{
    if (!m_pRootGroup || !m_pChartOptions || m_pChartOptions->Value(kOptionLevelBoxes) == 0 || m_nCircular)
        return;
    // The new boxes are told from the rest by their place behind the old object count, so this
    // relies on AddObject appending at the end.
    const qsizetype before = GetObjects().size();
    AddSpacerBoxes(m_pRootGroup, m_nLeadingLevels);
    const QList<CDrawObj*> objects = GetObjects();
    for (qsizetype i = before; i < objects.size(); ++i)
        if (auto* box = dynamic_cast<CBox*>(objects[i]))
            box->FillParts();
}

// Counts the different levels in use and not the span: boxes at 0, 0 and 2 give 2.
int CGenChartDoc::PersonLevelCount() const
{
    // Every box but the labels: level, continued-on-page and page-number
    // boxes (a chart read from a file has not looked its people up).
    QSet<int> levels;
    for (const CDrawObj* object : GetObjects())
        if (const auto* box = dynamic_cast<const CBox*>(object);
            box && !(box->m_nFlags & (CBox::kLevelBox | CBox::kContinuedBox | CBox::kPageNumberBox)))
            levels.insert(box->m_nLevel);
    return int(levels.size());
}

// Joins a person's box and a spouse's box side by side, making the spouse's box if none is passed.
// The tests for an existing partner box apply just to that case; a passed box is linked as it is.
CBox* CGenChartDoc::AttachSpouseBox(CBox* box, CBox* spouseBox)
{
    if (!box)
        return nullptr;
    CFamilyNode* family = box->m_pFamily;
    if (!spouseBox) {
        CIndividualNode* spouse = family && box->m_pPerson ? family->OtherPartner(box->m_pPerson) : nullptr;
        if (!spouse || spouse->m_ID <= 0)
            return nullptr;
        // Nothing is made if both partners have boxes, if this box itself stands as a spouse at
        // somebody's side or if it already has a partner box.
        if ((FamilyBox(family, 0) && FamilyBox(family, 1)) || (box->m_nBoxFlags & kBoxSecondary) || box->m_pLinkedBox)
            return nullptr;
        spouseBox = MakeBox(spouse, family, kBoxSecondary);
        if (!spouseBox || spouseBox == box)
            return nullptr;
    }
    if (spouseBox == box)
        return nullptr;
    box->m_pLinkedBox = spouseBox;
    spouseBox->m_pLinkedBox = box;
    auto* owner = dynamic_cast<CBoxGroup*>(box->m_pGroup);
    if (!spouseBox->m_pGroup) {
        auto* group = static_cast<CBoxGroup*>(NewBuildGroup(nullptr, spouseBox));
        if (owner) {
            // Right first, then left; with both taken, further right.
            const bool left = !owner->m_RightSides.isEmpty() && owner->m_LeftSides.isEmpty();
            owner->AddBox(group, left ? CBoxGroup::kLeftSides : CBoxGroup::kRightSides);
        }
        // The spouse's group takes over the owner's level offset so that the two boxes stay on one
        // level.
        group->m_nLevelOffset = owner ? owner->m_nLevelOffset : 0;
    }
    AddLink(box, spouseBox, family, CLink::kCouple);
    return spouseBox;
}

// Gives boxes to the shown spouses of the further families kept in a person's box, as far as they
// have none yet.
void CGenChartDoc::AttachOtherSpouses(CBox* box)
{
    if (!box || !box->m_pPerson || !m_pChartOptions)
        return;
    // A copy, because families may be erased from the box's own list inside the loop.
    const std::vector<CFamilyNode*> families = box->m_families;
    for (CFamilyNode* family : families) {
        CIndividualNode* spouse = family->OtherPartner(box->m_pPerson);
        if (!spouse || spouse->m_ID <= 0 || !IsIncluded(spouse) || BoxOf(spouse))
            continue;
        CBox* spouseBox = MakeBox(spouse, family, kBoxSecondary);
        if (!spouseBox || spouseBox == box)
            continue;
        if (!spouseBox->m_pGroup)
            spouseBox->m_pGroup = NewSpouseGroup(box, spouseBox);
        // MakeBox entered just the spouse's box for this family. The person's box has to fill the
        // other slot before the link below can join the two.
        SetFamilyBox(box->m_pPerson, family, box);
        AddLink(FamilyBox(family, 0), FamilyBox(family, 1), family, CLink::kCouple);
        // The family now has its spouse's box, so it is dropped from the person's box unless the
        // option keeps it there.
        if (m_pChartOptions->Value(kOptionKeepSpouseFamilies) == 0)
            std::erase(box->m_families, family);
    }
}

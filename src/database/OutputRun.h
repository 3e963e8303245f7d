// An output run on the family graph and every walk over it. A chart, report
// or export names a person selection and its lineage options
// (CollectSelection); the walks then decide which individuals and families
// are in scope, which are the output's starting points (the output set),
// which generation and Ahnentafel number each gets and where the tree was
// cut. They talk to each other only through marks on the nodes and the run
// state here; the callers combine them.
//
// Guarantees:
//   * Every walk guards against loops with the on-path marks (an individual
//     recorded as his own ancestor is met once per path) and runs on heap
//     frames (WalkTask): no file can overflow the stack.
//   * Every walk reads its limits from the run's CLineageStruct; the stop
//     state of a call is its own, so a limit reached on one branch does not
//     cut another.
//   * The output set holds each node once, in the order added; its parallel
//     list holds -1 until AssignOutputGenerations.
//   * Nodes made by walks (placeholders, copies) mark the graph stale; the
//     next run reloads it.
//   * User-interface thread only; callers pump between walks.
#pragma once

#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/WalkTask.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <memory>

class CFamilyGraph;
class CLineageStruct;
class CMemorySet;
class CSelectionSource;

class COutputRun
{
public:
    explicit COutputRun(CFamilyGraph& graph);
    ~COutputRun();
    COutputRun(const COutputRun&) = delete;
    COutputRun& operator=(const COutputRun&) = delete;

    // Options of WalkAncestors.
    enum : int { kCouplesOnce = 0x1, kCopyRepeated = 0x2, kStoreGenerations = 0x4 };
    // The run's own lists: the output set (41), the selection (42) and the
    // marked individuals (43).
    enum : int { kOutputList = 41, kSelectionList = 42, kMarkedList = 43 };

    // Prepares a run (clears the marks, builds the graph, resets the run's
    // counters in the lookup caches) and fills the selection from the
    // lineage's members. False when the graph cannot be built. With around
    // (CFamilyGraph::kAroundAncestors, kAroundDescendants) and members that
    // are all people, a graph not built whole is loaded only around them,
    // for walks that follow nothing but those lines from them.
    bool CollectSelection(const CLineageStruct* lineage, bool useLinkRelations, bool includeFlagged, int listCode,
        bool silent, int around = 0);
    // The standard scope of an export: the ancestors of every selected
    // individual, then the descendants of every output node. False when
    // the user cancelled.
    bool CollectLineage();
    void AddToOutputSet(CIndividualNode* node);
    void RemoveFromOutputSet(CIndividualNode* node);
    // List 41: the output set; list 43: the individuals sharing a bit with
    // bits (its row count is returned).
    void FillOutputList();
    int FillMarkedList(quint32 bits);
    // In every path entry: one sharing a bit with bits loses those bits,
    // every other one becomes free.
    void ClearPathEntries(quint32 bits);

    // The walks; see the source for their rules. Results: 1 followed or in
    // scope, 0 nothing, -1 cut by a limit.
    int WalkAncestors(CIndividualNode* node, int gen, qint64 ahnen, quint32 mark, int fill, int options);
    int WalkDescendants(CIndividualNode* node, int gen, quint32 mark, bool followPartners);
    int WalkSpouseFamilies(CIndividualNode* node, int gen, quint32 mark);
    int WalkDescendantBranch(quint32 resetBits, CIndividualNode* node, int steps, int gen, int familyIndex, quint32 mark);
    int WalkRelatives(CIndividualNode* from, quint32 resetBits, CIndividualNode* node, int steps, int gen, quint32 mark);
    void WalkScopeUpward(quint32 resetBits, CIndividualNode* node, int gen, int familyIndex, quint32 mark);
    int WalkRelativeAncestors(CIndividualNode* node, int gen, quint32 mark);
    // Collect the families above (below) a node into the family list;
    // with a limit above 0, nodes deeper than it are not collected.
    int MarkAncestors(CIndividualNode* node, int depth, int limit);
    int MarkDescendants(CIndividualNode* node, int depth, int limit);
    // The deepest generation above (below) a node, through families sharing
    // a bit with bits (any, with 0).
    int GetAncestorDepth(CIndividualNode* node, int depth, quint32 bits);
    int GetDescendantDepth(CIndividualNode* node, int depth, quint32 bits);
    // Gives every output node a generation counted from base.
    void AssignOutputGenerations(int base);
    int PropagateGeneration(CIndividualNode* node, int gen);
    int FindPlacedRelative(CIndividualNode* node, int depth);
    // Start persons pass; filters 3 and 4 pass but set *stop off the line.
    bool PassesSexFilter(const CIndividualNode* node, bool* stop) const;
    CIndividualNode* CopyIndividualNode(CIndividualNode* node, quint32 mark);

    // Run state.
    const CLineageStruct* Lineage() const { return m_pLineage; }
    const QList<CIndividualNode*>& Selection() const { return m_Selection; }
    const QList<CIndividualNode*>& OutputSet() const { return m_Output; }
    const QList<int>& OutputGenerations() const { return m_OutputGenerations; }
    CIndividualNode* AhnentafelNode(qint64 number) const { return m_Ahnentafel.value(number, nullptr); }
    const QHash<qint64, CIndividualNode*>& AhnentafelMap() const { return m_Ahnentafel; }
    QList<CFamilyNode*>& FamilyList() { return m_FamilyList; }
    quint32 LinkMask() const { return m_LinkMask; }
    bool IncludeFlagged() const { return m_bIncludeFlagged; }
    int m_nHighestGeneration = 0;
    int m_nGenerationCap = CIndividualNode::kNoGeneration;
    int m_nLowestGeneration = 0;
    int m_nReferenceDepth = 0; // set by callers of the relatives walks
    int m_nUpwardFloor = 0;
    CFamilyNode* m_pFoundFamily = nullptr; // found by FindPlacedRelative
    int m_nFoundDepth = 0;

    // The run's lists 41 to 43 (created on first use); none for other codes.
    CMemorySet* GetList(int code);
    // The source of list and query members; the document's own until one is
    // installed. Returns the previous one (none for the document's).
    static CSelectionSource* InstallSelectionSource(CSelectionSource* source);
    // The document's own source (its lists, no saved queries), for sources
    // that add to it.
    static CSelectionSource& DocumentSelectionSource();
    // The graph was emptied: the run lets go of every node.
    void Forget();

private:
    WalkTask Ancestors(CIndividualNode* node, int gen, qint64 ahnen, quint32 mark, int fill, int options);
    WalkTask Descendants(CIndividualNode* node, int gen, quint32 mark, bool followPartners);
    WalkTask SpouseFamilies(CIndividualNode* node, int gen, quint32 mark);
    WalkTask DescendantBranch(quint32 resetBits, CIndividualNode* node, int steps, int gen, int familyIndex, quint32 mark);
    WalkTask Relatives(CIndividualNode* from, quint32 resetBits, CIndividualNode* node, int steps, int gen, quint32 mark);
    WalkTask ScopeUpward(quint32 resetBits, CIndividualNode* node, int gen, int familyIndex, quint32 mark);
    WalkTask RelativeAncestors(CIndividualNode* node, int gen, quint32 mark);
    WalkTask CollectAbove(CIndividualNode* node, int depth, int limit);
    WalkTask CollectBelow(CIndividualNode* node, int depth, int limit);
    WalkTask DepthAbove(CIndividualNode* node, int depth, quint32 bits);
    WalkTask DepthBelow(CIndividualNode* node, int depth, quint32 bits);
    WalkTask Propagate(CIndividualNode* node, int gen);
    WalkTask FindPlaced(CIndividualNode* node, int depth);

    bool Follows(const CParentLink& link) const;
    bool FollowsChild(const CIndividualNode* child, const CFamilyNode* family) const;
    // The date key of the descendant date limit: the death, else the birth
    // plus the living years; 0 when neither is known.
    int DescendantKey(const CIndividualNode* node) const;
    bool PassesAncestorDate(const CIndividualNode* node) const;
    void CopyParents(CIndividualNode* node, size_t position, qint64 ahnen, int gen, quint32 mark, int options);
    bool CopyParentSide(CFamilyNode* family, bool father, qint64 ahnen, int gen, quint32 mark, int options);
    void JoinSelection(CIndividualNode* node);
    void CollectMembers();
    void FillList(int code, const QList<CIndividualNode*>& nodes);

    CFamilyGraph& m_Graph;
    const CLineageStruct* m_pLineage = nullptr;
    bool m_bUseLinkRelations = false;
    bool m_bIncludeFlagged = false;
    quint32 m_LinkMask = ~0u;
    QList<CIndividualNode*> m_Selection;
    QList<CIndividualNode*> m_Output;
    QList<int> m_OutputGenerations;
    QHash<qint64, CIndividualNode*> m_Ahnentafel;
    QList<CFamilyNode*> m_FamilyList;
    std::unique_ptr<CMemorySet> m_Lists[3];
};

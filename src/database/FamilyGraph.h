// The in-memory family graph of an open database: one CIndividualNode per
// individual and one CFamilyNode per family, linked both ways, with the few
// columns the output walks need. Charts, reports, exports and the
// relationship calculator work on it instead of reading the tables row by
// row. The database document owns one (CTamrixDoc::FamilyGraph); it is built
// on first demand, reused by later runs and reloaded after the data changed.
//
// Guarantees:
//   * Nodes read from the tables live in two stores sized before the load,
//     so their addresses stay valid while the graph lives; nodes made by
//     walks and nodes added by a refresh are owned one by one.
//   * Every individual and family is found by its ID: the rows of a load
//     lie in their store in ascending ID (a table is read in the order of
//     its record numbers), found by position; every other node (unknown
//     parents, walk-made nodes, individuals refreshed in, rows out of order)
//     through a map. An unknown father or mother ([Father] or [Mother] -1,
//     0 or another negative ID) gets a placeholder node of its own.
//   * The built flag is set only when a load ran to its end with no change
//     to the data meanwhile; a cancelled or failed load leaves it clear, and
//     the next request loads from scratch.
//   * One relationship calculation at a time (CRelationship): while one
//     runs, IsRelating() is true and a further one is refused.
//   * A load is never re-entered: while one runs (it pumps messages), a
//     further request is refused (false) and nothing is freed or refreshed.
//   * The walks guard against loops (someone his own ancestor) with the
//     on-path marks and never overflow the stack (WalkTask).
//   * A graph loaded around chosen people (BuildFamilyGraphAround) holds,
//     whole, every node a walk of their ancestors or descendants reads: those
//     people, their partners, and every family either belongs to with all
//     its members; a further member of such a family is a node whose lists
//     name only the families loaded. It never counts as built: a request
//     for the whole graph loads it. Its nodes are kept until the document
//     frees the graph (charts made from it still point at them).
//   * User-interface thread only.
#pragma once

#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/WalkTask.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>
#include <memory_resource>
#include <vector>

class COutputRun;
class CTamrixDoc;
struct sqlite3_stmt;

class CFamilyGraph
{
public:
    explicit CFamilyGraph(CTamrixDoc& document);
    ~CFamilyGraph();
    CFamilyGraph(const CFamilyGraph&) = delete;
    CFamilyGraph& operator=(const CFamilyGraph&) = delete;

    // The first ID given to an unknown parent entered as -1; the counter is
    // shared by fathers and mothers.
    static constexpr int kFirstUnknownParentId = 0x4A4D4121;

    // With an ID above 0: refreshes that individual's node from its row (a
    // new individual gets a node of its own); true. With 0: true at once
    // when the graph is built, else loads it; false when the user cancelled,
    // the database failed (after a message) or a load is already running.
    // silent: no progress window.
    bool BuildFamilyGraph(int individualId, bool silent);
    // Which lines of the chosen people a graph loaded around them follows.
    enum : int { kAroundAncestors = 0x1, kAroundDescendants = 0x2 };
    // With the graph not built: loads only the part of it around the
    // people (IDs above 0) that a walk of their ancestors and/or
    // descendants (around) reads, without progress or pumping; true. True
    // at once when the graph is built. False, with the graph emptied, when
    // a load is running, the source focus filters the rows, the part would
    // be a large share of the file, the parts kept since the document freed
    // the graph would come to more nodes than the file has individuals, or
    // the database failed: the caller loads the whole graph then.
    bool BuildFamilyGraphAround(const QList<int>& people, int around);
    // Whether the nodes are a part loaded around chosen people.
    bool IsPartial() const { return m_bPartial; }
    // Refreshes a family node's sort key, flags and surety from its row and
    // re-sorts its partners' spouse families.
    void RefreshFamily(int familyId);
    // Frees the nodes made by walks (their families leave their children's
    // parent lists); with all, also empties the graph.
    void FreeFamilyGraph(bool all);
    // How often a load pumps messages: 100 ms; 0 pumps after every row (for
    // tests), a negative value restores 100 ms. Returns the previous value.
    static int SetPumpInterval(int milliseconds);
    // The data changed: the next BuildFamilyGraph(0) reloads.
    void ClearGraphBuilt();
    bool IsBuilt() const;
    bool IsLoading() const { return m_bLoading; }
    // Whether the relationship calculator is working on the graph.
    bool IsRelating() const { return m_bRelating; }

    // The node's from key, estimated from its family when it is 0 (see the
    // source); 0 when nothing gives one. fresh clears the on-path marks first.
    int EstimateBirthKey(CIndividualNode* node, bool fresh);

    // Clears bits in every individual's walk marks and every family's flags.
    void ClearMarks(quint32 bits);
    void ClearFamilyMarks(quint32 bits);
    // Every family sharing a bit with test gets add, then every individual.
    void AddMarksWhere(quint32 test, quint32 add);
    int CountMarkedFamilies(quint32 bits) const;

    CIndividualNode* FindIndividual(int id) const
    {
        CIndividualNode* row = FindRow(m_IndividualStore, m_nOrderedIndividuals, id);
        return row ? row : m_IndividualMap.value(id, nullptr);
    }
    CFamilyNode* FindFamily(int id) const
    {
        CFamilyNode* row = FindRow(m_FamilyStore, m_nOrderedFamilies, id);
        return row ? row : m_FamilyMap.value(id, nullptr);
    }
    // Every individual FindIndividual finds, once each: the rows in ID
    // order, then the others.
    void ForEachFoundIndividual(const std::function<void(CIndividualNode&)>& visit);
    // Every node once (also those no ID finds any more), stores first.
    void ForEachIndividual(const std::function<void(CIndividualNode&)>& visit);
    void ForEachFamily(const std::function<void(CFamilyNode&)>& visit);
    qsizetype IndividualCount() const;
    qsizetype FamilyCount() const;
    // Bytes held by the nodes, their lists and the maps (an estimate).
    qsizetype MemoryUse() const;

    // Nodes made by walks: an individual entered in the map under the next
    // free ID of the walk counter (that ID is its own unless it copies
    // another), and a family under the next family counter value.
    CIndividualNode* NewWalkIndividual(int* mapKey = nullptr);
    CFamilyNode* NewWalkFamily();
    // The next copy-group number.
    int NextCopyGroup() { return ++m_nCopyGroups; }
    void ResetCopyGroups() { m_nCopyGroups = 0; }

    // The state of the current output run with its walks.
    COutputRun& Run();
    CTamrixDoc& Document() const { return m_Document; }

private:
    friend class CRelationship;
    class Loader;
    class AroundLoader;
    // The rows of the four tables as both loads turn them into nodes.
    CIndividualNode* AddIndividualRow(int id, int sexIndex, int fromKey, int toKey, bool living, qint64 bookmark);
    void LinkChild(sqlite3_stmt* row, const QSet<qint64>& citedLinkItems);
    void LinkSpouse(int familyId, int spouseId);
    // The node with the ID among the first count nodes of a store, which
    // ascend strictly by ID: an ID is never further along than its distance
    // from the first, and a store without gaps finds it at once.
    template <typename Node>
    static Node* FindRow(const std::vector<Node>& store, size_t count, int id)
    {
        if (count == 0)
            return nullptr;
        const qint64 offset = qint64(id) - store.front().m_ID;
        if (offset < 0)
            return nullptr;
        const size_t end = size_t(std::min<qint64>(offset + 1, qint64(count)));
        const Node* node = &store[end - 1];
        if (node->m_ID != id) {
            node = std::lower_bound(store.data(), store.data() + end - 1, id,
                [](const Node& each, int wanted) { return each.m_ID < wanted; });
            if (node == store.data() + end - 1 || node->m_ID != id)
                return nullptr;
        }
        return const_cast<Node*>(node);
    }
    WalkTask EstimateFrom(CIndividualNode* node);
    CIndividualNode* NewStoreIndividual();
    // A node just read from its table: found by its place while the rows
    // come in ascending ID, else through the map.
    void PlaceIndividualRow(CIndividualNode* node);
    void PlaceFamilyRow(CFamilyNode* family);
    void Free(bool all);
    void SetBuilt(bool built);

    CTamrixDoc& m_Document;
    // The link lists of the stores' nodes: freed at once with the stores,
    // which must go first.
    std::unique_ptr<std::pmr::monotonic_buffer_resource> m_pLinkArena;
    std::vector<CIndividualNode> m_IndividualStore;
    std::vector<CFamilyNode> m_FamilyStore;
    size_t m_nOrderedIndividuals = 0; // the store's first nodes, in ascending ID
    size_t m_nOrderedFamilies = 0;
    bool m_bIndividualOrderBroken = false; // a row came out of order: the rest are mapped
    bool m_bFamilyOrderBroken = false;
    QHash<int, CIndividualNode*> m_IndividualMap; // the nodes no position finds
    QHash<int, CFamilyNode*> m_FamilyMap;
    std::vector<std::unique_ptr<CIndividualNode>> m_AddedIndividuals; // new individuals refreshed in
    struct WalkIndividual
    {
        int key;
        std::unique_ptr<CIndividualNode> node;
    };
    std::vector<WalkIndividual> m_WalkIndividuals;
    std::vector<std::unique_ptr<CFamilyNode>> m_WalkFamilies;
    int m_nWalkIndividualCounter = 0; // counts down from -1
    int m_nWalkFamilyCounter = 0;     // counts down from -1
    int m_nCopyGroups = 0;
    bool m_bLoading = false;
    bool m_bChangedDuringLoad = false;
    bool m_bRelating = false;
    bool m_bPartial = false;
    // The nodes of parts loaded earlier, with their link lists, kept until
    // the document frees the graph.
    struct RetiredNodes
    {
        std::unique_ptr<std::pmr::monotonic_buffer_resource> arena;
        std::vector<CIndividualNode> individuals;
        std::vector<CFamilyNode> families;
        std::vector<std::unique_ptr<CIndividualNode>> added;
    };
    std::vector<RetiredNodes> m_Retired;
    std::unique_ptr<COutputRun> m_pRun;
};

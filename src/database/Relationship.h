// The relationship calculator: how two individuals are related, as short
// names ("half first cousin once removed") and as sentences that name the
// people along each route. It works on the document's family graph, so a
// chart, a list report and the relationship dialog ask it alike, without a
// chart of their own.
//
// Each pair of the two people (or a spouse of either, unless blood only)
// is walked up to every common ancestor; the routes are described one by
// one and equal descriptions are joined with a repeat word ("twice great
// grandson").
//
// Guarantees:
//   * One calculation at a time on a graph: while one runs (preparing the
//     graph pumps messages), a further request on the same graph gets an
//     empty result and empty lists and leaves the first one's state alone.
//   * The ancestor walk records every route, but never enters an individual
//     already on the route it is walking, so a person recorded as his own
//     ancestor ends the route; it never overflows the stack (WalkTask).
//   * The graph is prepared as an output run with nobody selected and the
//     private links left out; names are shown without their private parts.
//   * Unknown people give an empty result; related people that share no
//     route give "No relationship was found".
//   * User-interface thread only; it changes the marks and path entries of
//     the graph's nodes.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CFamilyGraph;
class CFamilyNode;
class CIndividualNode;
class WalkTask;
struct RelationPathEntry;

class CRelationship
{
public:
    // Bits of CalcRelationship's flags.
    enum : int {
        kBloodOnly = 0x1,  // no spouse substitutions
        kShortNames = 0x2, // join the short names with " / " (else the sentences with "and")
    };
    // Marks of path entries.
    enum : int { kFromFirst = 1, kFromSecond = 2, kCouple = 4, kCoupleDuplicate = 8 };

    explicit CRelationship(CFamilyGraph& graph);
    CRelationship(const CRelationship&) = delete;
    CRelationship& operator=(const CRelationship&) = delete;

    // How firstId is related to secondId: the joined text (also in result);
    // the short names and sentences of the routes, one entry per route.
    QString& CalcRelationship(
        QString& result, int firstId, int secondId, QStringList& shortNames, QStringList& sentences, int flags);
    // Joins the routes: equal entries (same short name and sentence) become
    // one, counted with a repeat word unless they name a spouse or the same
    // person; the dropped entries leave both lists.
    static QString& JoinRelationshipPhrases(QString& out, QStringList& shortNames, QStringList& sentences, int flags);

private:
    bool PrepareGraph();
    // The routes between the two people, each taken as himself (-1) or as
    // the partner of his spouse family at that index; a same-person or
    // spouse entry is described once per calculation (selfDescribed).
    void RelateThroughSpouses(int firstId, int secondId, int firstSpouse, int secondSpouse, bool& selfDescribed,
        QStringList& shortNames, QStringList& sentences);
    void MarkAncestors(CIndividualNode* node, CIndividualNode* from, CFamilyNode* link, int depth, int mark, int detect);
    WalkTask WalkUp(CIndividualNode* node, CIndividualNode* from, CFamilyNode* link, int depth, int mark, int detect);
    void MergeCouples();
    void DescribeRelationship(CIndividualNode* first, CIndividualNode* second, CIndividualNode* x, CIndividualNode* y,
        CIndividualNode* ancestor, const RelationPathEntry* xEntry, const RelationPathEntry* yEntry,
        QStringList& shortNames, QStringList& sentences);
    void DescribeSameOrSpouses(CIndividualNode* first, CIndividualNode* second, CIndividualNode* x,
        QStringList& shortNames, QStringList& sentences) const;
    QString AncestorNames(CIndividualNode* ancestor, const RelationPathEntry* xEntry, const RelationPathEntry* yEntry,
        bool& couple) const;
    static QString RouteShortName(const CIndividualNode* x, int dx, int dy, bool couple, const QString& descent,
        const QString& ascent);
    // The display name of the node's individual; found (when given) says
    // whether the individual has a row.
    QString Name(const CIndividualNode* node, bool* found = nullptr) const;
    static QString Word(const CIndividualNode* node, int group);

    CFamilyGraph& m_Graph;
    QList<CIndividualNode*> m_CommonAncestors;
};

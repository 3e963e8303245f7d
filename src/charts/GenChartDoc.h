// A chart document: a chart of one database, made from chart options. This
// holds what works on the family graph for a chart: preparing the graph for
// the options' person selection, and the relationship calculator, which
// states how two individuals are related, as short names ("half first
// cousin once removed") and as sentences that name the people along each
// route.
//
// Guarantees:
//   * CalcRelationship restores the options pointer and clears the busy flag
//     on every way out; it refuses to start while the document is busy.
//   * The ancestor walk of the calculator records every route, but never
//     enters an individual already on the route it is walking, so a person
//     recorded as his own ancestor ends the route.
//   * User-interface thread only; it changes the marks and path entries of
//     the database document's graph.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class CBox;
class CChartOptionsDoc;
class CLayoutGroup;
class CFamilyNode;
class CIndividualNode;
class CTamrixDoc;
class WalkTask;
struct RelationPathEntry;

class CGenChartDoc
{
public:
    // Bits of CalcRelationship's flags.
    enum : int {
        kBloodOnly = 0x1,  // no spouse substitutions
        kShortNames = 0x2, // join the short names with " / " (else the sentences with "and")
    };
    // Marks of path entries.
    enum : int { kFromFirst = 1, kFromSecond = 2, kCouple = 4, kCoupleDuplicate = 8 };

    CGenChartDoc(CTamrixDoc* database, CChartOptionsDoc* options);

    // Prepares the database's family graph for the options' person selection
    // (clearing every mark); 0 when that cannot be done.
    int PrepareFamilyGraph();
    // How the two individuals are related: one short name and one sentence
    // per route, joined into result. Empty when either has no node; the
    // nothing-found text when no route exists.
    QString& CalcRelationship(QString& result, CChartOptionsDoc* options, long firstId, long secondId,
        QStringList& shortNames, QStringList& sentences, int flags);
    // The calculator's walk up from a node, recording the route on each
    // individual (mark: the side; detect: the other side's mark to find
    // common ancestors).
    void MarkAncestors(CIndividualNode* node, CIndividualNode* from, CFamilyNode* link, int depth, int mark, int detect);
    // Appends one short name and one sentence for a route through ancestor
    // (none: first and second are the same person or spouses).
    void DescribeRelationship(CIndividualNode* first, CIndividualNode* second, CIndividualNode* x, CIndividualNode* y,
        CIndividualNode* ancestor, const RelationPathEntry* xEntry, const RelationPathEntry* yEntry,
        QStringList& shortNames, QStringList& sentences);
    // Merges identical entries (the short form counts them) and joins.
    QString& JoinRelationshipPhrases(QString& out, QStringList& shortNames, QStringList& sentences, int flags);

    // What the boxes of a chart read of their chart: the levels, the box of
    // each node shown, repeat numbers of individuals shown more than once,
    // the page of each box group, and the numbers given to citations in the
    // order the boxes are laid out.
    int LevelCount() const { return m_nLevelCount; }
    CTamrixDoc* DatabaseDoc() const { return m_pDatabaseDoc; }
    CBox* BoxOf(const CIndividualNode* node) const { return m_NodeBoxes.value(node, nullptr); }
    int RepeatNumber(const CIndividualNode* node) const { return m_RepeatNumbers.value(node, 0); }
    int GroupPage(const CLayoutGroup* group) const { return m_GroupPages.value(group, 1); }
    // The citation's number: the next free one the first time it is asked.
    int CitationNumber(int citationId);

    int m_nLevelCount = 0;
    int m_nLeadingLevels = 0;
    int m_nPageCount = 1;
    QHash<const CIndividualNode*, CBox*> m_NodeBoxes;
    QHash<const CIndividualNode*, int> m_RepeatNumbers;
    QHash<const CLayoutGroup*, int> m_GroupPages;
    QHash<int, int> m_CitationNumbers;

    bool IsBusy() const { return m_bBusy; }
    CChartOptionsDoc* GetOptions() const { return m_pOptions; }
    const QList<CIndividualNode*>& CommonAncestors() const { return m_CommonAncestors; }

private:
    WalkTask WalkUp(CIndividualNode* node, CIndividualNode* from, CFamilyNode* link, int depth, int mark, int detect);
    void MergeCouples();
    QString Name(const CIndividualNode* node, bool* found = nullptr) const;
    QString Word(const CIndividualNode* node, int group) const;

    CTamrixDoc* m_pDatabaseDoc = nullptr;
    CChartOptionsDoc* m_pOptions = nullptr;
    bool m_bBusy = false;
    QList<CIndividualNode*> m_CommonAncestors;
    QList<CIndividualNode*> m_SecondList; // emptied with the common ancestors
};

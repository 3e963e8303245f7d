#include "database/Relationship.h"

#include "database/DocumentTables.h"
#include "database/FamilyGraph.h"
#include "database/LineageStruct.h"
#include "database/OutputRun.h"
#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "foundation/NumberWords.h"
#include "foundation/StringLoader.h"
#include "model/IndividualsSet.h"
#include "platform/FormatText.h"
#include "platform/db/DbException.h"

#include <algorithm>
#include <utility>

namespace {

using Node = CIndividualNode;
using Family = CFamilyNode;

constexpr int kStrNoRelationship = 41824;
constexpr int kStrSamePerson = 41825;
constexpr int kStrSamePersonSentence = 1604;
constexpr int kStrHusband = 587;
constexpr int kStrWife = 588;

// Groups of the relationship word table.
enum : int {
    // The numbers go to GetRelationshipWord as they are, so they must stay in step with its table.
    kSpouse = 2,
    kSibling = 3,
    kChild = 4,
    kParent = 5,
    kNephew = 6,
    kUncle = 7,
    kGrandparent = 14,
    kGrandchild = 15,
};

// Callers append the next word directly to the returned text, here and in Cardinal.
QString Ordinal(int n)
{
    QString out;
    return FormatOrdinal(n, out, kNumberAsWords).toLower();
}

QString Cardinal(int n)
{
    QString out;
    return FormatNumberWords(n, out, kNumberAsWords).toLower();
}

// n generations of "great" before a word: "great grandson", then "second
// great grandson" and so on.
QString Greats(int n, const QString& base)
{
    // Callers pass the generation count less the ones their base word already covers, so zero
    // means the base word alone.
    if (n <= 0)
        return base;
    if (n == 1)
        return QStringLiteral("great ") + base;
    return Ordinal(n) + QStringLiteral("great ") + base;
}

// Clears the graph's busy mark on every way out.
class RelatingScope
{
public:
    explicit RelatingScope(bool& busy) : m_busy(busy) { m_busy = true; }
    ~RelatingScope() { m_busy = false; }
    RelatingScope(const RelatingScope&) = delete;
    RelatingScope& operator=(const RelatingScope&) = delete;

private:
    bool& m_busy;
};

} // namespace

CRelationship::CRelationship(CFamilyGraph& graph) : m_Graph(graph) {}

// A run with nobody selected: the graph is (re)built and every mark and
// flag a run keeps is reset; private links stay out.
bool CRelationship::PrepareGraph()
{
    static const CLineageStruct kNobody;
    return m_Graph.Run().CollectSelection(&kNobody, false, false, COutputRun::kSelectionList, false);
}

// The result stays empty when the graph is busy, cannot be prepared or lacks one of the two
// people; a finished search without a match gives the "no relationship" text instead. The two
// lists run parallel: entry i of each describes the same route.
QString& CRelationship::CalcRelationship(
    QString& result, int firstId, int secondId, QStringList& shortNames, QStringList& sentences, int flags)
{
    shortNames.clear();
    sentences.clear();
    result.clear();
    // This test must come before the scope object: its destructor clears the mark even if another
    // calculation had set it.
    if (m_Graph.m_bRelating)
        return result; // another calculation is using the graph
    const RelatingScope scope(m_Graph.m_bRelating);
    if (!PrepareGraph())
        return result;
    m_Graph.ClearMarks(Family::kRelationClosed);
    if (!m_Graph.FindIndividual(firstId) || !m_Graph.FindIndividual(secondId))
        return result;

    bool selfDescribed = false;
    const auto spouseCount = [this](int id) { return int(m_Graph.FindIndividual(id)->m_SpouseFamilies.size()); };
    // Every spouse pair prepares the graph again: the nodes are looked up
    // again after each preparation.
    for (int i = -1; i < spouseCount(firstId); ++i) {
        // Index -1 stands for the person himself, 0 and up for his spouse families. One spouse on
        // the first side and two on the second give 2 x 3 = 6 pairs; with kBloodOnly just the pair
        // -1, -1 is related.
        if (i >= 0 && (flags & kBloodOnly))
            break;
        for (int j = -1; j < spouseCount(secondId); ++j) {
            if (i >= 0 || j >= 0) {
                // The pair -1, -1 uses the graph prepared before the loops. Later pairs need a
                // reset, because each closes families of its own and leaves marks behind.
                if (!PrepareGraph())
                    return result;
                if (j >= 0 && (flags & kBloodOnly))
                    break;
            }
            RelateThroughSpouses(firstId, secondId, i, j, selfDescribed, shortNames, sentences);
        }
        // The inner loop may have prepared the graph again, so the node is fetched anew before the
        // closed flag is taken off this spouse's family.
        Node* p1 = m_Graph.FindIndividual(firstId);
        if (i >= 0 && p1 && i < int(p1->m_SpouseFamilies.size()))
            p1->m_SpouseFamilies[size_t(i)]->MaskFlags(~quint32(Family::kRelationClosed));
    }
    JoinRelationshipPhrases(result, shortNames, sentences, flags);
    if (result.isEmpty()) {
        result = ResString(kStrNoRelationship);
        if (!(flags & kShortNames))
            result += QLatin1Char('.');
    }
    return result;
}

// X and Y are the people actually compared: the two individuals, or the partner from the chosen
// spouse family of either. The phrases still speak of the first and second person, which is why
// both pairs are passed on.
void CRelationship::RelateThroughSpouses(int firstId, int secondId, int firstSpouse, int secondSpouse,
    bool& selfDescribed, QStringList& shortNames, QStringList& sentences)
{
    Node* p1 = m_Graph.FindIndividual(firstId);
    Node* p2 = m_Graph.FindIndividual(secondId);
    if (!p1 || !p2 || (firstSpouse >= 0 && firstSpouse >= int(p1->m_SpouseFamilies.size()))
        || (secondSpouse >= 0 && secondSpouse >= int(p2->m_SpouseFamilies.size())))
        return;
    Family* f = firstSpouse >= 0 ? p1->m_SpouseFamilies[size_t(firstSpouse)] : nullptr;
    Family* g = secondSpouse >= 0 ? p2->m_SpouseFamilies[size_t(secondSpouse)] : nullptr;
    Node* x = f ? f->OtherPartner(p1) : p1;
    Node* y = g ? g->OtherPartner(p2) : p2;
    // The substituted spouses' own families close the routes through them:
    // a spouse is not related by blood through the marriage.
    if (f)
        f->SetFlags(Family::kRelationClosed);
    if (g)
        g->SetFlags(Family::kRelationClosed);
    m_Graph.Run().ClearPathEntries(0);
    m_CommonAncestors.clear();
    // Without a partner to stand in at either end there is nothing to compare.
    if (!x || !y)
        return;
    // X and Y coincide for the same person, for two spouses and for two people who share a spouse.
    // The flag lives in the caller, so this is said once per calculation, although several pairs
    // can lead here.
    if (x == y) {
        if (!selfDescribed)
            DescribeRelationship(p1, p2, x, y, nullptr, nullptr, nullptr, shortNames, sentences);
        selfDescribed = true;
    } else if (x == p2 && y == p1) {
        return; // the two are each other's spouses: said once above
    }
    // The order matters: X's climb detects nothing and only leaves entries, and Y's climb then
    // looks for them to collect the common ancestors.
    MarkAncestors(x, nullptr, nullptr, 0, kFromFirst, 0);
    MarkAncestors(y, nullptr, nullptr, 0, kFromSecond, kFromFirst);
    if (g)
        g->MaskFlags(~quint32(Family::kRelationClosed));
    MergeCouples();
    // Each route up from X meets each other route up from Y at a common
    // ancestor; a couple's partner route was merged into the first's.
    for (Node* ancestor : std::as_const(m_CommonAncestors)) {
        const std::vector<RelationPathEntry>& entries = ancestor->m_PathEntries;
        for (size_t t = 0; t < entries.size(); ++t) {
            if (!(entries[t].marks & kFromFirst) || (entries[t].marks & kCoupleDuplicate))
                continue;
            // Routes that arrive through the same child have already met at that child or below,
            // so pairing them here would repeat a closer relationship.
            for (size_t w = 0; w < entries.size(); ++w) {
                if (!(entries[w].marks & kFromSecond) || (entries[w].marks & kCoupleDuplicate)
                    || entries[w].from == entries[t].from)
                    continue;
                DescribeRelationship(p1, p2, x, y, ancestor, &entries[t], &entries[w], shortNames, sentences);
            }
        }
    }
}

// Runs the whole climb to its end before returning. A detect value of 0 matches no entry, so such
// a climb collects no common ancestors.
void CRelationship::MarkAncestors(Node* node, Node* from, Family* link, int depth, int mark, int detect)
{
    RunWalk(WalkUp(node, from, link, depth, mark, detect));
}

// Stores one entry per route, not per person: an ancestor reached through two different children
// gets two entries. The entry keeps the child and family the route came through and the number of
// generations climbed, 0 at the start.
WalkTask CRelationship::WalkUp(Node* node, Node* from, Family* link, int depth, int mark, int detect)
{
    if (!node || node->OnPath())
        co_return 0; // none, or a loop in the recorded ancestry
    std::vector<RelationPathEntry>& entries = node->m_PathEntries;
    bool common = false;
    bool stored = false;
    for (RelationPathEntry& entry : entries) {
        // An entry with no marks is a free slot and is reused before the list grows.
        if (entry.marks == 0) {
            entry = {from, link, depth, mark};
            stored = true;
            break;
        }
        // Only a different child or family makes a meeting point. For two brothers the father is
        // entered from X and from Y and counts; the grandfather is entered from the father both
        // times and does not.
        if ((entry.marks & detect) && (entry.from != from || entry.link != link))
            common = true;
    }
    if (!stored)
        entries.push_back({from, link, depth, mark});
    if (common && !m_CommonAncestors.contains(node))
        m_CommonAncestors.append(node);
    // The mark covers only the current path and is removed after the parents are done, so the same
    // ancestor can still be reached by another route.
    node->m_WalkMarks |= Node::kOnPath;
    for (size_t i = 0; i < node->m_ParentFamilies.size(); ++i) {
        Family* parents = node->m_ParentFamilies[i].family;
        if (parents->HasFlags(Family::kRelationClosed))
            continue;
        // Either parent may be missing; the null test at the top of the walk ends that branch.
        co_await WalkUp(parents->m_pFather, node, parents, depth + 1, mark, detect);
        co_await WalkUp(parents->m_pMother, node, parents, depth + 1, mark, detect);
    }
    node->m_WalkMarks &= ~Node::kOnPath;
    co_return 1;
}

// Both parents of a family reached by the same routes stand for one couple:
// the route of the first carries kCouple, the partner's kCoupleDuplicate.
void CRelationship::MergeCouples()
{
    // For full siblings, father and mother each hold a route from X and one from Y. The first
    // listed keeps both as kCouple, the other's become duplicates, and one "brother" remains
    // instead of two. Half siblings share one parent, find no partner in the list and stay
    // unmerged.
    for (qsizetype h = 0; h < m_CommonAncestors.size(); ++h) {
        Node* first = m_CommonAncestors[h];
        for (RelationPathEntry& m : first->m_PathEntries) {
            if ((m.marks & (kCouple | kCoupleDuplicate)) || !m.link)
                continue;
            const Node* partner = m.link->OtherPartner(first);
            for (qsizetype b = h + 1; b < m_CommonAncestors.size(); ++b) {
                Node* second = m_CommonAncestors[b];
                if (second != partner)
                    continue;
                for (RelationPathEntry& p : second->m_PathEntries) {
                    if (p.marks & (kCouple | kCoupleDuplicate))
                        continue;
                    // Both entries must come through the same family at the same height and agree
                    // in their two low mark bits. Stopping at the first match pairs each route
                    // with one partner route.
                    if (p.link == m.link && p.depth == m.depth && ((m.marks ^ p.marks) & 3) == 0) {
                        m.marks |= kCouple;
                        p.marks |= kCoupleDuplicate;
                        break;
                    }
                }
            }
        }
    }
}

// A missing node, a missing record and a database error all give an empty name with found left
// false, so a failed lookup shortens the sentence but does not stop the calculation.
QString CRelationship::Name(const Node* node, bool* found) const
{
    if (found)
        *found = false;
    CIndividualsSet* people = m_Graph.Document().Tables().m_pIndividualsSet.get();
    if (!node || !people || node->m_ID <= 0)
        return QString();
    try {
        if (!people->FindByID(node->m_ID))
            return QString();
    } catch (const DbException&) {
        return QString();
    }
    if (found)
        *found = true;
    return people->FormatDisplayName(CIndividualsSet::kNameNoHidden, 0, QString());
}

// A missing node is worded as a person of unknown sex.
QString CRelationship::Word(const Node* node, int group)
{
    QString word;
    return GetRelationshipWord(word, node ? node->m_SexIndex : Node::kSexUnknown, group, ResolveUiLanguage(), QString());
}

// The same person, or spouses (X is the first person or his spouse).
void CRelationship::DescribeSameOrSpouses(
    Node* first, Node* second, Node* x, QStringList& shortNames, QStringList& sentences) const
{
    QString shortName;
    QString sentence;
    if (first == second) {
        shortName = ResString(kStrSamePerson);
        sentence = FormatText(ResString(kStrSamePersonSentence), Name(first), Name(first));
    } else {
        shortName = Word(first, kSpouse);
        sentence = Name(first) + QStringLiteral(" is the ") + Word(first, kSpouse);
        // Here X is a spouse both people share, so the sentence runs through X: first is the
        // husband of X, the wife of second.
        if (x != first && x != second) {
            sentence += QStringLiteral(" of ") + Name(x) + QStringLiteral(", the ") + Word(x, kSpouse);
            shortName += QStringLiteral(" of ") + Word(x, kSpouse);
        }
        sentence += QStringLiteral(" of ") + Name(second);
    }
    shortNames.append(shortName);
    sentences.append(sentence);
}

// The common ancestor's name, with the partner's when the route is a
// couple's (couple is then set); empty when the ancestor has no record.
QString CRelationship::AncestorNames(
    Node* ancestor, const RelationPathEntry* xEntry, const RelationPathEntry* yEntry, bool& couple) const
{
    couple = false;
    bool found = false;
    QString names = Name(ancestor, &found);
    if (!found)
        return QString();
    // The couple mark can sit on either route, so X's is tried first and then Y's. Both entries
    // must be set, which the caller ensures by asking only when both depths are above zero.
    const Family* coupleFamily = (xEntry->marks & kCouple) ? xEntry->link
        : (yEntry->marks & kCouple)                       ? yEntry->link
                                                          : nullptr;
    if (coupleFamily) {
        couple = true;
        bool partnerFound = false;
        const QString partner = Name(coupleFamily->OtherPartner(ancestor), &partnerFound);
        if (partnerFound) {
            QString andWord;
            GetSentenceWord(andWord, SW_AND, ResolveUiLanguage(), 0x2);
            names += andWord + partner;
        }
    }
    return names;
}

// The short name of a route dx generations up from X and dy down to Y:
// the descent or ascent alone, siblings, nephews, uncles, or cousins with
// their removes; "half" unless the route is a couple's.
QString CRelationship::RouteShortName(
    const Node* x, int dx, int dy, bool couple, const QString& descent, const QString& ascent)
{
    const QString half = couple ? QString() : QStringLiteral("half ");
    // 2: the word; 3: grand...; 4: great grand...; then second great grand...
    const auto grandGreats = [&](int n, int group) {
        if (n == 2)
            return half + Word(x, group);
        // Three generations give "grandnephew", four "great grandnephew"; the offset of 3 leaves
        // Greats only the steps beyond "grand".
        return half + Greats(n - 3, QStringLiteral("grand") + Word(x, group));
    };
    // At depth 0 one of the two is the ancestor himself, so the direct line is the whole name and
    // "half" does not apply.
    if (dx == 0)
        return ascent;
    if (dy == 0)
        return descent;
    if (dx == 1 && dy == 1)
        return half + Word(x, kSibling);
    if (dy == 1)
        return grandGreats(dx, kNephew);
    if (dx == 1)
        return grandGreats(dy, kUncle);
    // The shorter side sets the cousin's degree and the difference the removes: dx 2 and dy 4 give
    // 2 - 1 = 1, a first cousin, twice removed.
    const int removed = qAbs(dx - dy);
    QString times;
    if (removed == 1)
        times = QStringLiteral(" once removed");
    else if (removed == 2)
        times = QStringLiteral(" twice removed");
    else if (removed >= 3)
        times = QStringLiteral(" ") + Cardinal(removed) + QStringLiteral("times removed");
    return half + Ordinal(std::min(dx, dy) - 1) + QStringLiteral("cousin") + times;
}

// Builds one short name and one sentence and appends both, keeping the lists parallel. The
// sentence goes from X up to the ancestor and down to Y; spouses at either end are then wrapped
// around it.
void CRelationship::DescribeRelationship(Node* first, Node* second, Node* x, Node* y, Node* ancestor,
    const RelationPathEntry* xEntry, const RelationPathEntry* yEntry, QStringList& shortNames, QStringList& sentences)
{
    const int dx = xEntry ? xEntry->depth : 0;
    const int dy = yEntry ? yEntry->depth : 0;
    if (x == y && dx == 0 && dy == 0) {
        DescribeSameOrSpouses(first, second, x, shortNames, sentences);
        return;
    }
    bool couple = false;
    const QString ancestorNames
        = ancestor && dx > 0 && dy > 0 ? AncestorNames(ancestor, xEntry, yEntry, couple) : QString();
    // What X is to the ancestor, and what the ancestor is to Y.
    QString descent;
    // One generation gives "son", two "grandson", three "great grandson"; at zero the text stays
    // empty and the sentence uses the ascent alone.
    if (dx == 1)
        descent = Word(x, kChild);
    else if (dx >= 2)
        descent = Greats(dx - 2, Word(x, kGrandchild));
    const QString grand = couple ? QStringLiteral("grandparents") : Word(ancestor, kGrandparent);
    QString ascent;
    if (dy == 1)
        ascent = couple ? QStringLiteral("parents") : Word(ancestor, kParent);
    else if (dy >= 2)
        ascent = Greats(dy - 2, grand);
    QString shortName = RouteShortName(x, dx, dy, couple, descent, ascent);

    QString of;
    GetSentenceWord(of, SW_OF, ResolveUiLanguage(), 0x2);
    QString sentence = Name(x) + (x == first ? QStringLiteral(" is the ") : QStringLiteral(", the "));
    if (!descent.isEmpty()) {
        sentence += descent;
        // Names are present only when both sides climb, as in "X is the son of A and B, the
        // parents of Y". On a direct line the ancestor is X or Y and is already named.
        if (!ancestorNames.isEmpty())
            sentence += QStringLiteral(" of ") + ancestorNames;
        if (!ascent.isEmpty())
            sentence += QStringLiteral(", the ");
    }
    sentence += ascent + of + Name(y);

    // Through a spouse at either end: an in-law.
    if (x != first) {
        shortName = Word(first, kSpouse) + QStringLiteral(" of ") + shortName;
        static const std::pair<const char*, const char*> kInLaws[] = {{"wife of son", "daughter-in-law"},
            {"husband of daughter", "son-in-law"}, {"wife of brother", "sister-in-law"},
            {"husband of sister", "brother-in-law"}};
        // The whole phrase has to match, so "wife of half brother" keeps its long form.
        for (const auto& [phrase, inLaw] : kInLaws) {
            if (shortName == QLatin1String(phrase))
                shortName = QLatin1String(inLaw);
        }
        sentence = Name(first) + QStringLiteral(" is the ") + Word(first, kSpouse) + QStringLiteral(" of ") + sentence;
    }
    if (y != second) {
        // X on the same level as Y or above takes the suffix: the father of the second person's
        // wife becomes "father-in-law". With dx 2 and dy 1 the name stays "nephew of wife".
        if (dy >= dx && x == first)
            shortName += QStringLiteral("-in-law");
        else
            shortName += QStringLiteral(" of ") + Word(y, kSpouse);
        sentence += QStringLiteral(", the ") + Word(y, kSpouse) + QStringLiteral(" of ") + Name(second);
    }
    shortNames.append(shortName);
    sentences.append(sentence);
}

// Changes the lists as well as the output: on return the repeats are gone from both and the short
// names carry their counts.
QString& CRelationship::JoinRelationshipPhrases(QString& out, QStringList& shortNames, QStringList& sentences, int flags)
{
    out.clear();
    // Spouse and self entries are never counted: "twice husband" says nothing.
    const QString uncounted[3] = {ResString(kStrSamePerson).toLower(), ResString(kStrWife).toLower(),
        ResString(kStrHusband).toLower()};
    for (qsizetype i = 0; i < shortNames.size(); ++i) {
        if (shortNames[i].isEmpty())
            continue;
        int count = 1;
        for (qsizetype k = i + 1; k < shortNames.size(); ++k) {
            // Both texts must agree. Two routes from X to one ancestor at equal depth, paired with
            // one route of Y, give the same phrase and count as two; cousins through different
            // ancestors have different sentences and stay apart.
            if (shortNames[k] == shortNames[i] && sentences.value(k) == sentences.value(i)) {
                shortNames[k].clear();
                ++count;
            }
        }
        bool counted = count > 1;
        for (const QString& word : uncounted)
            counted = counted && !(!word.isEmpty() && shortNames[i].startsWith(word));
        // The count goes into the short name only; in sentence form a repeat is simply said once.
        if (counted) {
            QString times;
            shortNames[i] = FormatTimesWord(times, count) + shortNames[i];
        }
    }
    QString andWord;
    GetSentenceWord(andWord, SW_AND, ResolveUiLanguage(), 0x2);
    bool first = true;
    for (qsizetype i = 0; i < shortNames.size(); ++i) {
        if (shortNames[i].isEmpty())
            continue;
        if (!first)
            out += (flags & kShortNames) ? QStringLiteral(" / ") : andWord;
        first = false;
        out += (flags & kShortNames) ? shortNames[i] : sentences.value(i);
    }
    // Blanked entries serve as the repeat marks until the output is built. Going backwards keeps
    // the indexes still to be visited valid, and removing from both lists keeps them parallel.
    for (qsizetype i = shortNames.size() - 1; i >= 0; --i) {
        if (shortNames[i].isEmpty()) {
            shortNames.removeAt(i);
            if (i < sentences.size())
                sentences.removeAt(i);
        }
    }
    return out;
}

// The output run and the walks over the family graph.
#include "database/OutputRun.h"

#include "database/BrowserCategories.h"
#include "database/DocumentTables.h"
#include "database/FamilyGraph.h"
#include "database/LineageStruct.h"
#include "database/LookupCaches.h"
#include "database/MarkedRecords.h"
#include "database/SelectionSource.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/IndividualsSet.h"
#include "model/RecordKinds.h"
#include "model/MemorySet.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

// A parent's Ahnentafel number: twice the child's, plus one for the mother.
// Past the 62nd generation of a walk the number no longer fits, and such
// parents have none (0), like people walked without numbers.
qint64 ParentNumber(qint64 child, bool father)
{
    // Twice the child plus one must still fit, so the largest child let through is (max - 1) / 2.
    // Person 1 has father 2 and mother 3, and person 5 has 10 and 11. A 0 yields 0 again, so a
    // walk begun without numbers stays without them all the way up.
    if (child <= 0 || child > (std::numeric_limits<qint64>::max() - 1) / 2)
        return 0;
    return father ? 2 * child : 2 * child + 1;
}

using Node = CIndividualNode;
using Family = CFamilyNode;

constexpr int kStrQueryFoundNobody = 416;

// Handles events between the lineage walks without doing so per person: a
// walk over one person takes far less time than a pass through the event
// loop. The first walk looks at the events, then every 2,000 walks or 50 ms,
// whichever comes first; between those only the cancel flag is read.
class LineageWalkPacer
{
public:
    static constexpr int kWalks = 2000;
    static constexpr qint64 kMs = 50;

    // True when the user cancelled.
    bool Cancelled()
    {
        // An invalid timer marks the first call. Both limits restart together after each look at
        // the events, so the next look comes at the 2,000th call after it, or at the first call
        // made once 50 ms have passed.
        if (!m_sincePump.isValid() || ++m_walks >= kWalks || m_sincePump.hasExpired(kMs)) {
            m_sincePump.start();
            m_walks = 0;
            return AppServices::pumpMessages() != 0;
        }
        return AppServices::progress().IsCancelled();
    }

private:
    QElapsedTimer m_sincePump;
    int m_walks = 0;
};
constexpr quint32 kKeptAtRunStart = 0xFF7E0C00;
// Marks that survive the clearing at the start of a run on a built graph:
// the callers' family bits and the partner mark made by the load.
constexpr quint32 kKeptOnBuiltGraph = 0xE0000 | Node::kPartnerHasParents;
constexpr int kYear = 100000;

// How a collecting walk enters a node: 0 for none or one already on the
// path, -1 past a positive depth limit, 1 to go on.
int EnterCollectStep(const Node* node, int depth, int limit)
{
    // The path test comes first, so a node on the path gives 0 even beyond the limit. With limit
    // 3, depth 3 is still entered and depth 4 gives -1; a limit of 0 or less sets no bound.
    if (!node || node->OnPath())
        return 0;
    if (limit > 0 && depth > limit)
        return -1;
    return 1;
}

// A collecting walk takes each family once (the walk's caller clears the
// mark); false for one taken already or kept out by stored flag 4.
bool CollectFamilyOnce(Family* family, QList<Family*>& families)
{
    // The path flag doubles as the mark of a family already taken: it stays set after the append,
    // so a second line leading to the same family is refused. A walk started before the flag is
    // cleared would pass these families by.
    if (family->HasFlags(Family::kStoredFlag4 | Family::kOnPath))
        return false;
    family->SetFlags(Family::kOnPath);
    families.append(family);
    return true;
}

// How a depth walk enters a node: not at all for none, one outside bits
// (any bit when bits is 0) or one visited before; entered, it is visited.
bool EnterDepthStep(Node* node, quint32 bits)
{
    // The depth walks leave kVisited set, so a person reached by two lines is measured on the line
    // that arrives first. The mark has to be clear before GetAncestorDepth or GetDescendantDepth
    // starts, or the walk returns 0 at once.
    if (!node || (bits != 0 && !node->HasMarks(bits)) || node->HasMarks(Node::kVisited))
        return false;
    node->m_WalkMarks |= Node::kVisited;
    return true;
}

// Whether a depth walk goes through a family: one sharing a bit with bits
// (any, with 0) and not on the path; it is put on the path.
bool EnterDepthFamily(Family* family, quint32 bits)
{
    if ((bits != 0 && !family->HasFlags(bits)) || family->OnPath())
        return false;
    family->SetFlags(Family::kOnPath);
    return true;
}

// Lists of the document: record lists and marked lists.
constexpr int kDocumentListFirst = 45;
constexpr int kDocumentListLast = 82;

// The document's own source: its lists and the user lists; it cannot run
// saved queries (the query documents bring a source that can).
class CDocumentSelectionSource : public CSelectionSource
{
public:
    bool ListMembers(CTamrixDoc& document, int listCode, QList<int>& ids) override
    {
        if (listCode >= kDocumentListFirst && listCode <= kDocumentListLast) {
            CMemorySet* list = document.Marks().GetMemorySet(listCode);
            if (!list)
                return false;
            if (listCode >= CMarkedRecords::kMarkedListFirst)
                document.Marks().RefreshMarkedLists();
            ids += list->GetIDs();
            return true;
        }
        DbDatabase* db = document.GetDatabase();
        if (!db || !db->IsOpen())
            return false;
        // The browser's categories of individuals, as its picker names
        // them: the individuals' own category is the whole database; a
        // packed code is a user list or a flag of individuals.
        int listId = listCode;
        if (listCode == kKindIndividual
            || (IsPackedCode(listCode) && RecordTypeOfCode(document, listCode) == kKindIndividual)) {
            int subtype = 0;
            DecodeRefTypeCode(listCode, &listId, &subtype);
            if (subtype != kSubtypeUserList) {
                for (const ListMember& member : CategoryMembers(document, listCode))
                    ids.append(member.ref);
                return true;
            }
        }
        // Tells a list that does not exist, which answers false, from one that exists but is
        // empty, which answers true with no ids added. The member query alone would give no rows
        // in both cases.
        if (!db->QueryValue(QStringLiteral("SELECT 1 FROM [Lists] WHERE [ID] = ?"), {listId}).isValid())
            return false;
        const QList<QVariantList> rows = db->Query(
            QStringLiteral("SELECT [Ref] FROM [List Links] WHERE [List Ref] = ? AND [Ref Type] = 'I' ORDER BY rowid"),
            {listId});
        for (const QVariantList& row : rows)
            ids.append(row.value(0).toInt());
        return true;
    }
    bool QueryMembers(CTamrixDoc&, const QString&, QList<int>&, QString& error) override
    {
        error.clear();
        return false;
    }
};

CSelectionSource*& InstalledSource()
{
    static CSelectionSource* source = nullptr;
    return source;
}

CSelectionSource& Source()
{
    CSelectionSource* installed = InstalledSource();
    return installed ? *installed : COutputRun::DocumentSelectionSource();
}

// The partner of a family seen from a node, and the side bit of the node.
quint32 SideBit(const Family* family, const Node* node)
{
    return family->m_pFather == node ? Family::kFromFather : Family::kFromMother;
}

void DropPath(Node* node)
{
    node->m_WalkMarks &= ~Node::kOnPath;
}

} // namespace

COutputRun::COutputRun(CFamilyGraph& graph) : m_Graph(graph) {}

COutputRun::~COutputRun() = default;

CSelectionSource& COutputRun::DocumentSelectionSource()
{
    static CDocumentSelectionSource own;
    return own;
}

CSelectionSource* COutputRun::InstallSelectionSource(CSelectionSource* source)
{
    // Returns the source installed before, so that a caller can put it back; null brings back the
    // document's own. The pointer is shared by all runs and kept without ownership, so the source
    // must live until another one takes its place.
    return std::exchange(InstalledSource(), source);
}

void COutputRun::Forget()
{
    m_Selection.clear();
    m_Output.clear();
    m_OutputGenerations.clear();
    m_Ahnentafel.clear();
    m_FamilyList.clear();
    m_pFoundFamily = nullptr;
}

// ---- Run setup and lists ------------------------------------------------------------

bool COutputRun::CollectSelection(
    const CLineageStruct* lineage, bool useLinkRelations, bool includeFlagged, int listCode, bool silent, int around)
{
    Q_ASSERT(lineage);
    CTamrixDoc& doc = m_Graph.Document();
    if (!doc.CheckDatabaseVersion())
        return false;
    m_Graph.ClearMarks(m_Graph.IsBuilt() ? ~kKeptOnBuiltGraph : ~0u);
    m_Graph.FreeFamilyGraph(false);
    Forget();
    const QList<int>& members = lineage->m_Members;
    // Negative members stand for queries and lists, whose people are not known until
    // CollectMembers runs, so a graph limited to the surroundings is tried only when each member
    // is a person's ID. When it is not tried or fails, the whole graph is built, and the run ends
    // here only if that fails too.
    const bool onlyPeople = !members.isEmpty() && std::all_of(members.cbegin(), members.cend(), [](int id) { return id > 0; });
    if (!(around != 0 && onlyPeople && m_Graph.BuildFamilyGraphAround(members, around))
        && !m_Graph.BuildFamilyGraph(0, silent))
        return false;

    m_Graph.ResetCopyGroups();
    m_pLineage = lineage;
    m_bUseLinkRelations = useLinkRelations;
    m_bIncludeFlagged = includeFlagged;
    // Starts with all bits set; each option takes one bit out, and Follows then no longer shows
    // that link flag to the lineage's filter. With both options the mask is 0xFFFFF9FF.
    m_LinkMask = ~0u;
    if (includeFlagged)
        m_LinkMask &= ~0x400u;
    if (useLinkRelations)
        m_LinkMask &= ~0x200u;
    // The counters that sentences and citations keep per run.
    doc.Lookups().ResetLookupRunCounters();
    m_nHighestGeneration = 0;
    m_nGenerationCap = Node::kNoGeneration;
    m_nLowestGeneration = 0;

    m_Graph.ForEachFamily([](Family& family) {
        family.m_Generation = Node::kNoGeneration;
        family.m_Spare1 = family.m_Spare2 = 0;
        family.m_Flags &= kKeptAtRunStart;
    });
    m_Graph.ForEachIndividual([](Node& node) {
        node.m_Generation = Node::kNoGeneration;
        node.m_Spare = 0;
        node.m_WalkMarks &= kKeptAtRunStart;
        node.m_Attributes &= Node::kMale | Node::kFemale;
    });
    CollectMembers();
    if (listCode == kSelectionList)
        FillList(kSelectionList, m_Selection);
    return true;
}

void COutputRun::JoinSelection(Node* node)
{
    m_Selection.append(node);
    node->m_WalkMarks |= Node::kSelected;
    node->m_Attributes |= Node::kStartPerson;
}

void COutputRun::CollectMembers()
{
    CTamrixDoc& doc = m_Graph.Document();
    int nextName = 0;
    const auto joinFound = [this](const QList<int>& ids) {
        for (const int id : ids) {
            if (Node* node = m_Graph.FindIndividual(id))
                JoinSelection(node);
        }
    };
    // An entry of 0 or more is a person's ID, -1 takes the next path from m_MemberNames, and a
    // lower one stands for the list code -1 - entry, so -66 asks for list 65. A path is used up
    // even when its file is gone, which keeps the later -1 entries matched with theirs.
    for (const int entry : m_pLineage->m_Members) {
        if (entry >= 0) {
            joinFound({entry});
        } else if (entry == -1) {
            const QString path = m_pLineage->m_MemberNames.value(nextName++);
            if (path.isEmpty() || !QFileInfo::exists(path))
                continue; // a query file that is gone is left out
            QList<int> ids;
            QString error;
            const bool ran = Source().QueryMembers(doc, path, ids, error);
            if (!ran || ids.isEmpty()) {
                if (error.isEmpty())
                    InfoBox(QStringLiteral("%s"), ResString(kStrQueryFoundNobody));
                else
                    InfoBox(QStringLiteral("%s"), error);
                continue;
            }
            joinFound(ids);
        } else {
            QList<int> ids;
            if (Source().ListMembers(doc, -1 - entry, ids))
                joinFound(ids);
        }
    }
}

CMemorySet* COutputRun::GetList(int code)
{
    if (code < kOutputList || code > kMarkedList)
        return nullptr;
    std::unique_ptr<CMemorySet>& list = m_Lists[code - kOutputList];
    if (!list) {
        list = std::make_unique<CMemorySet>(m_Graph.Document().GetDatabase());
        list->m_RecordKind = kKindIndividual;
        list->m_nCategory = code;
    }
    return list.get();
}

// One row per node the individuals recordset finds: number, ID, display
// name, surname; the names are final.
void COutputRun::FillList(int code, const QList<Node*>& nodes)
{
    CMemorySet* list = GetList(code);
    CIndividualsSet* people = m_Graph.Document().Tables().m_pIndividualsSet.get();
    // Sized for every node at once: a list of many people grows without
    // copying its rows again and again.
    list->SetRowCount(0);
    list->SetRowCount(int(nodes.size()));
    int row = 0;
    if (people) {
        // Row numbers start at 1 and count the people found, so nodes without a positive ID and
        // records that are gone leave no holes: ten nodes with two such people are sized as 10
        // rows and cut to 8 after the loop. FindByID moves the recordset to the person whose name
        // and surname are then read.
        for (const Node* node : nodes) {
            if (node->m_ID <= 0 || !people->FindByID(node->m_ID))
                continue;
            list->SetRow(++row, node->m_ID, people->FormatName(2, 1, QString(), 0), people->m_Surname, QString());
        }
    }
    list->SetRowCount(row);
    list->m_UpdateOptions |= CMemorySet::kNamesLoaded;
}

void COutputRun::FillOutputList()
{
    FillList(kOutputList, m_Output);
}

int COutputRun::FillMarkedList(quint32 bits)
{
    QList<Node*> marked;
    m_Graph.ForEachIndividual([&](Node& node) {
        if (node.m_WalkMarks & bits)
            marked.append(&node);
    });
    // Frees the previous marked list so that FillList makes a new one; a pointer got from
    // GetList(kMarkedList) before this call is no longer valid.
    m_Lists[kMarkedList - kOutputList].reset();
    FillList(kMarkedList, marked);
    return int(GetList(kMarkedList)->GetRowCount());
}

bool COutputRun::CollectLineage()
{
    // Works in two phases: the ancestor walks fill m_Output with the end points of the ancestry,
    // then the descendant walks come down from each of these. With start-only ancestors the start
    // people themselves form the output set. A cancel returns false and leaves the marks set so
    // far in place.
    m_nHighestGeneration = 0;
    LineageWalkPacer pacer;
    if (m_pLineage->m_AncestorMode == CLineageStruct::kModeStartOnly) {
        for (Node* node : std::as_const(m_Selection))
            AddToOutputSet(node);
    } else {
        for (Node* node : std::as_const(m_Selection)) {
            if (pacer.Cancelled())
                return false;
            WalkAncestors(node, 0, 0, Node::kInScope | Node::kPassedThrough, 0, 0);
            if (!node->m_SpouseFamilies.empty())
                node->m_SpouseFamilies.front()->SetFlags(Family::kInScope);
        }
    }
    // The set grows while it is walked.
    for (qsizetype i = 0; i < m_Output.size(); ++i) {
        if (pacer.Cancelled())
            return false;
        WalkDescendants(m_Output[i], 0, Node::kInScope | Node::kPassedThrough, false);
    }
    return true;
}

void COutputRun::AddToOutputSet(Node* node)
{
    // m_Output and m_OutputGenerations run in parallel, entry i of one belonging to entry i of the
    // other, and kInOutput keeps a node from entering twice. The -1 is what
    // AssignOutputGenerations takes for not yet placed.
    if (!node || node->HasMarks(Node::kInOutput))
        return;
    m_Output.append(node);
    m_OutputGenerations.append(-1);
    node->m_WalkMarks |= Node::kInOutput;
}

void COutputRun::RemoveFromOutputSet(Node* node)
{
    if (!node || node->m_ID < 0 || !node->HasMarks(Node::kInOutput))
        return;
    const qsizetype at = m_Output.indexOf(node);
    if (at < 0)
        return;
    m_Output.removeAt(at);
    m_OutputGenerations.removeAt(at);
    node->m_WalkMarks &= ~Node::kInOutput;
}

void COutputRun::ClearPathEntries(quint32 bits)
{
    m_Graph.ForEachIndividual([bits](Node& node) {
        // An entry that has one of the bits loses just those and stays; an entry with none of them
        // is emptied altogether. With bits 0x4, marks 0x6 become 0x2, while an entry marked 0x2 is
        // reset. A second call with the same bits therefore empties what the first one spared.
        for (RelationPathEntry& entry : node.m_PathEntries) {
            if (quint32(entry.marks) & bits)
                entry.marks = int(quint32(entry.marks) & ~bits);
            else
                entry = RelationPathEntry();
        }
    });
}

// ---- Shared tests -----------------------------------------------------------------

bool COutputRun::PassesSexFilter(const Node* node, bool* stop) const
{
    if (node->m_Attributes & Node::kStartPerson)
        return true;
    switch (m_pLineage ? m_pLineage->m_SexFilter : 0) {
    case CLineageStruct::kSexMales: return node->m_SexIndex == Node::kSexMale;
    case CLineageStruct::kSexFemales: return node->m_SexIndex == Node::kSexFemale;
    case CLineageStruct::kSexMaleLine:
        // In the line modes the node itself passes, and stop tells the walk not to go beyond it: a
        // daughter belongs to a male line, her children do not. Start people return above, so they
        // never end a line.
        if (node->m_SexIndex != Node::kSexMale && stop)
            *stop = true;
        return true;
    case CLineageStruct::kSexFemaleLine:
        if (node->m_SexIndex != Node::kSexFemale && stop)
            *stop = true;
        return true;
    default: return true;
    }
}

bool COutputRun::Follows(const CParentLink& link) const
{
    return m_pLineage->MatchesFilter(int(link.linkFlags & m_LinkMask), 3);
}

bool COutputRun::FollowsChild(const Node* child, const Family* family) const
{
    // The flags that the filter tests sit on the child's link back to the family, not in the
    // family's list of children. A child listed there without such a link is not followed.
    const int at = child->FindParentFamily(family);
    return at >= 0 && Follows(child->m_ParentFamilies[size_t(at)]);
}

int COutputRun::DescendantKey(const Node* node) const
{
    if (node->m_ToKey != 0)
        return node->m_ToKey;
    // A missing end is estimated as the birth plus the living years from the options. Date keys
    // are spaced 100,000 to a year, so 90 years add 9,000,000. With neither date the key is 0, and
    // the date-limited walks downward refuse the person.
    if (node->m_FromKey != 0)
        return node->m_FromKey + GetOptionsDoc().LivingYears * kYear;
    return 0;
}

// Ancestor date limit: born at or after it; without a birth, not dead
// before it.
bool COutputRun::PassesAncestorDate(const Node* node) const
{
    const int limit = m_pLineage->m_AncestorDateLimit;
    // A birth exactly at the limit passes, but an end date must lie past it. A person with no
    // dates at all passes too, unlike in the date limit downward, where such a person ends the
    // line.
    if (node->m_FromKey != 0)
        return node->m_FromKey >= limit;
    return node->m_ToKey == 0 || node->m_ToKey > limit;
}

CIndividualNode* COutputRun::CopyIndividualNode(Node* node, quint32 mark)
{
    if (!node)
        return nullptr;
    Node* copy = m_Graph.NewWalkIndividual();
    CIndividualsSet* people = m_Graph.Document().Tables().m_pIndividualsSet.get();
    bool found = false;
    if (people && node->m_ID > 0) {
        // A failed read or a missing record falls back to FillUnknown, so each node given still
        // gets a copy. No families are attached here; CopyParents and CopyParentSide do that.
        try {
            found = people->FindByID(node->m_ID);
            if (found)
                copy->InitFromRecord(people);
        } catch (const DbException&) {
            found = false;
        }
    }
    if (!found)
        copy->FillUnknown(node->m_ID);
    copy->m_ID = node->m_ID;
    // The copy stands beside its original: it is not on the original's path
    // nor in the output set until added.
    copy->m_WalkMarks = mark | (node->m_WalkMarks & ~(Node::kOnPath | Node::kInOutput)) | Node::kWalkMade;
    if (node->m_ID > 0) {
        // Original and copies share one group number. The first copy gives the original its number
        // as well, so a second copy finds it there and joins the same group.
        if (node->m_CopyGroup == 0)
            node->m_CopyGroup = m_Graph.NextCopyGroup();
        copy->m_CopyGroup = node->m_CopyGroup;
    }
    return copy;
}

// ---- Ancestors ------------------------------------------------------------------------

int COutputRun::WalkAncestors(Node* node, int gen, qint64 ahnen, quint32 mark, int fill, int options)
{
    return RunWalk(Ancestors(node, gen, ahnen, mark, fill, options));
}

// A repeated family: both parents become copies in a family of their own
// with the node as only child.
void COutputRun::CopyParents(Node* node, size_t position, qint64 ahnen, int gen, quint32 mark, int options)
{
    Family* old = node->m_ParentFamilies[position].family;
    Node* father = CopyIndividualNode(old->m_pFather, mark);
    Node* mother = CopyIndividualNode(old->m_pMother, mark);
    Family* family = m_Graph.NewWalkFamily();
    family->m_Flags = mark | Family::kWalkMade;
    family->m_Surety = 5;
    family->m_pFather = father;
    family->m_pMother = mother;
    family->m_Children.push_back(node);
    for (Node* parent : {father, mother}) {
        if (!parent)
            continue;
        parent->m_SpouseFamilies.push_back(family);
        if (options & kStoreGenerations)
            parent->m_Generation = gen - 1;
    }
    if (father)
        father->m_Ahnentafel = ParentNumber(ahnen, true);
    if (mother)
        mother->m_Ahnentafel = ParentNumber(ahnen, false);
    // The node leaves the old family's children and its link is redirected in place. The link
    // keeps its flags and m_ParentFamilies keeps its length, which matters because Ancestors is
    // going through that list by index when it calls this.
    auto& children = old->m_Children;
    children.erase(std::remove(children.begin(), children.end(), node), children.end());
    node->m_ParentFamilies[position].family = family;
    // The copies have no parents attached, so the line ends with them and one of the two stands
    // for the couple in the output set: the father if he has a positive ID, otherwise the mother.
    // AddToOutputSet ignores her if she is null.
    AddToOutputSet(father && father->m_ID > 0 ? father : mother);
    m_Graph.ClearGraphBuilt();
}

// A parent already in scope who is to be repeated: the family moves to a
// copy of him (or her). True when the side counts.
bool COutputRun::CopyParentSide(Family* family, bool father, qint64 ahnen, int gen, quint32 mark, int options)
{
    Node* parent = father ? family->m_pFather : family->m_pMother;
    Node* copy = CopyIndividualNode(parent, mark);
    if (options & kStoreGenerations)
        copy->m_Generation = gen - 1;
    // The family changes hands: it leaves the original's list and joins the copy's, so a walk down
    // from the original no longer comes to these children. Without the removal two people would
    // claim the same family.
    auto& families = parent->m_SpouseFamilies;
    families.erase(std::remove(families.begin(), families.end(), family), families.end());
    copy->m_SpouseFamilies.push_back(family);
    (father ? family->m_pFather : family->m_pMother) = copy;
    family->SetFlags(mark);
    copy->m_Ahnentafel = father ? ParentNumber(ahnen, true) : ParentNumber(ahnen, false);
    if (Node* other = father ? family->m_pMother : family->m_pFather)
        other->m_Ahnentafel = father ? ParentNumber(ahnen, false) : ParentNumber(ahnen, true);
    AddToOutputSet(copy);
    m_Graph.ClearGraphBuilt();
    return true;
}

// Walks up from node, gen falling by one a step. Returns 1 when the person counts for the child
// below, -1 when a limit or the filter kept the person out, on which the caller sets
// kMoreAncestors, and 0 for no node, one already on the path, or an end point whose partner
// already stands in the output set. kOnPath keeps loops in the data from running forever, and each
// exit after it is set has to drop it, or later walks would turn the person away.
WalkTask COutputRun::Ancestors(Node* node, int gen, qint64 ahnen, quint32 mark, int fill, int options)
{
    if (!node || node->OnPath())
        co_return 0;
    node->m_WalkMarks |= Node::kOnPath;
    bool stop = false;
    // Another line may have put this person in scope before; then a limit met on this line does
    // not matter, and the side counts with 1 instead of being reported as cut off.
    const auto stopReturn = [node] {
        DropPath(node);
        return node->InScope() ? 1 : -1;
    };
    const CLineageStruct& lineage = *m_pLineage;
    switch (lineage.m_AncestorMode) {
    case CLineageStruct::kModeNoLimit:
        // Without a limit, a person in scope has been walked by another line, and a second walk
        // would find nothing new above. The generation mode goes on, because the same person can
        // be met at another generation with more room left.
        if (node->InScope()) {
            DropPath(node);
            co_return 1;
        }
        break;
    case CLineageStruct::kModeStartOnly:
        if (gen < 0)
            co_return stopReturn();
        stop = true;
        break;
    case CLineageStruct::kModeGenerations:
        // With a limit of 3, generation -3 is still taken in but sets stop, so nothing above it is
        // followed; generation -4 is refused.
        if (gen < -lineage.m_AncestorGenerations)
            co_return stopReturn();
        if (gen == -lineage.m_AncestorGenerations)
            stop = true;
        break;
    case CLineageStruct::kModeDateLimit:
        if (!PassesAncestorDate(node))
            co_return stopReturn();
        break;
    case CLineageStruct::kModeInScope:
        if (!node->InScope()) {
            DropPath(node);
            co_return -1;
        }
        // The scope is given in this mode, so the bit is taken out of the mark: the walk adds its
        // other marks to people in scope without widening it.
        mark &= ~quint32(Node::kInScope);
        break;
    default: break;
    }
    if (!PassesSexFilter(node, &stop))
        co_return stopReturn();

    node->m_WalkMarks |= mark;
    node->m_Ahnentafel = ahnen;
    if (ahnen > 0)
        m_Ahnentafel.insert(ahnen, node);
    if (options & kStoreGenerations) {
        node->m_Generation = gen;
        m_nLowestGeneration = std::min(m_nLowestGeneration, gen);
    }

    bool followed = false;
    bool endedEarly = false; // the loop ended without following the rest
    for (size_t i = 0; i < node->m_ParentFamilies.size(); ++i) {
        if (!Follows(node->m_ParentFamilies[i]))
            continue;
        if (stop) {
            node->m_WalkMarks |= Node::kMoreAncestors;
            endedEarly = true;
            break;
        }
        Family* family = node->m_ParentFamilies[i].family;
        if (family->InScope()) {
            if (family->HasFlags(Family::kDuplicateAncestors) && (options & kCopyRepeated))
                CopyParents(node, i, ahnen, gen, mark, options);
            family->SetFlags(mark);
            followed = true;
            continue;
        }
        bool counted[2] = {false, false};
        for (int side = 0; side < 2; ++side) {
            const bool fatherSide = side == 0;
            Node* parent = fatherSide ? family->m_pFather : family->m_pMother;
            const qint64 number = fatherSide ? ParentNumber(ahnen, true) : ParentNumber(ahnen, false);
            if (!parent)
                continue;
            // A parent with a negative ID is walked just inside the fill depth: with fill 4, from
            // a node at generation -3 but not from one at -4.
            if (parent->m_ID < 0 && (fill == 0 || gen <= -fill))
                continue;
            if (parent->InScope() && parent->HasMarks(Node::kVisited) && (options & kCopyRepeated)) {
                counted[side] = CopyParentSide(family, fatherSide, ahnen, gen, mark, options);
                continue;
            }
            const int result = co_await Ancestors(parent, gen - 1, number, mark, fill, options);
            if (result == 1)
                counted[side] = true;
            else if (result == -1)
                node->m_WalkMarks |= Node::kMoreAncestors;
        }
        // With neither parent counted the family stays unmarked and the loop ends, so the node
        // goes on to the fill or end point code even when further parent families follow or an
        // earlier one was taken.
        if (!counted[0] && !counted[1]) {
            endedEarly = true;
            break;
        }
        family->SetFlags(mark);
        if (counted[0] && counted[1] && (options & kCouplesOnce)) {
            // A couple appears once: one partner leaves the output set when
            // the other stands for both.
            const auto soleFamilyInScope = [](const Node* partner) {
                return std::count_if(partner->m_SpouseFamilies.begin(), partner->m_SpouseFamilies.end(),
                           [](const Family* f) { return f->InScope(); })
                    == 1;
            };
            Node* mother = family->m_pMother;
            Node* father = family->m_pFather;
            // The mother is tried first. A partner leaves the set only if exactly one of his or
            // her families is in scope; with a second one the person has to stay, since the walks
            // down from the output set might not reach that family otherwise.
            if (mother && mother->HasMarks(Node::kInOutput) && soleFamilyInScope(mother))
                RemoveFromOutputSet(mother);
            else if (father && father->HasMarks(Node::kInOutput) && soleFamilyInScope(father))
                RemoveFromOutputSet(father);
        }
        followed = true;
    }
    if (followed && !endedEarly) {
        DropPath(node);
        co_return 1;
    }

    // Fill: placeholder parents up to the fill depth.
    if (fill > 0 && gen > -fill) {
        // The walk adds placeholders one generation at a time: from generation 0 with fill 3 they
        // appear at -1, -2 and -3, unless a limit stops it sooner, and at -3 the test above fails.
        // The new link is appended after the loop over m_ParentFamilies, so that loop does not
        // meet it.
        Node* father = m_Graph.NewWalkIndividual();
        Node* mother = m_Graph.NewWalkIndividual();
        Family* family = m_Graph.NewWalkFamily();
        family->m_Flags = Family::kWalkMade | mark;
        family->m_Surety = 5;
        family->m_pFather = father;
        family->m_pMother = mother;
        family->m_Children.push_back(node);
        for (Node* parent : {father, mother}) {
            parent->m_SpouseFamilies.push_back(family);
            if (options & kStoreGenerations)
                parent->m_Generation = gen - 1;
        }
        node->m_ParentFamilies.push_back({family, 0x100, 5, 5});
        father->m_Ahnentafel = ParentNumber(ahnen, true);
        mother->m_Ahnentafel = ParentNumber(ahnen, false);
        if ((co_await Ancestors(father, gen - 1, ParentNumber(ahnen, true), mark, fill, options)) == -1)
            node->m_WalkMarks |= Node::kMoreAncestors;
        if ((co_await Ancestors(mother, gen - 1, ParentNumber(ahnen, false), mark, fill, options)) == -1)
            node->m_WalkMarks |= Node::kMoreAncestors;
        DropPath(node);
        m_Graph.ClearGraphBuilt();
        co_return 1;
    }

    // An end point of the ancestry.
    DropPath(node);
    // An end point joins the output set unless, under kCouplesOnce, its single partner is already
    // there. The 0 returned then leaves this side uncounted, and whether the family is marked
    // depends on the other side.
    if (node->HasMarks(Node::kInOutput))
        co_return 1;
    if ((options & kCouplesOnce) && node->m_SpouseFamilies.size() == 1) {
        const Node* partner = node->m_SpouseFamilies.front()->OtherPartner(node);
        if (partner && partner->HasMarks(Node::kInOutput))
            co_return 0;
    }
    AddToOutputSet(node);
    co_return 1;
}

// ---- Descendants -----------------------------------------------------------------------

int COutputRun::WalkDescendants(Node* node, int gen, quint32 mark, bool followPartners)
{
    return RunWalk(Descendants(node, gen, mark, followPartners));
}

// Walks down from node, gen rising by one a step. Returns 1 for a person taken in, 0 for none or
// one on the path, and -1 for one refused or with families left unwalked, on which the caller sets
// kMoreDescendants. People already in scope are walked again, so a second line to the same person
// is followed with its own generation.
WalkTask COutputRun::Descendants(Node* node, int gen, quint32 mark, bool followPartners)
{
    if (!node || node->OnPath())
        co_return 0;
    const CLineageStruct& lineage = *m_pLineage;
    switch (lineage.m_DescendantMode) {
    case CLineageStruct::kModeStartOnly:
        if (gen != 0)
            co_return -1;
        break;
    case CLineageStruct::kModeGenerations:
        if (gen > lineage.m_DescendantGenerations)
            co_return -1;
        break;
    case CLineageStruct::kModeDateLimit: {
        const int key = DescendantKey(node);
        if (key == 0 || key > lineage.m_DescendantDateLimit)
            co_return -1;
        break;
    }
    case CLineageStruct::kModeInScope:
        if (!node->InScope())
            co_return -1;
        mark &= ~quint32(Node::kInScope);
        break;
    default: break;
    }
    bool stop = false;
    if (!PassesSexFilter(node, &stop))
        co_return -1;
    node->m_WalkMarks |= mark;
    if (!node->InScope())
        co_return -1;
    if (node->m_SpouseFamilies.empty())
        co_return 1;
    // The order of these two tests decides the report: a woman without families completes a male
    // line with 1, while one with families gives -1, so that her parent is flagged as having more
    // descendants.
    if (stop)
        co_return -1;

    // Partners come into scope with the family but are not people the line passed through, so
    // their mark lacks kPassedThrough.
    const quint32 partnerMark = mark & ~quint32(Node::kPassedThrough);
    const bool markPartners = lineage.m_DescendantMode != CLineageStruct::kModeStartOnly
        && !(lineage.m_OptionBits & CLineageStruct::kOptionPartnersUnmarked);
    node->m_WalkMarks |= Node::kOnPath;
    std::vector<Family*> onPath;
    // A copy: the walks below may add families to the node's list.
    const std::vector<Family*> families(node->m_SpouseFamilies.cbegin(), node->m_SpouseFamilies.cend());
    for (Family* family : families) {
        if (family->OnPath() || (!m_bIncludeFlagged && family->HasFlags(Family::kStoredFlag4)))
            continue;
        family->SetFlags(Family::kOnPath | SideBit(family, node));
        // The families set here are noted and released after the whole loop. Until then a partner
        // walked below cannot come back into them. A family put on the path by an outer walk is
        // not in this list, so that walk keeps its guard.
        onPath.push_back(family);
        Node* partner = family->OtherPartner(node);
        if (partner && markPartners)
            partner->m_WalkMarks |= partnerMark;
        family->SetFlags(mark);
        const std::vector<Node*> children(family->m_Children.cbegin(), family->m_Children.cend());
        for (Node* child : children) {
            if (!FollowsChild(child, family))
                continue;
            if ((co_await Descendants(child, gen + 1, mark, followPartners)) == -1)
                node->m_WalkMarks |= Node::kMoreDescendants;
        }
        if (followPartners && partner && partner->m_SpouseFamilies.size() > 1) {
            if ((co_await Descendants(partner, gen, partnerMark, true)) == -1)
                partner->m_WalkMarks |= Node::kMoreDescendants;
        }
    }
    for (Family* family : onPath)
        family->MaskFlags(~quint32(Family::kOnPath));
    DropPath(node);
    co_return 1;
}

int COutputRun::WalkSpouseFamilies(Node* node, int gen, quint32 mark)
{
    return RunWalk(SpouseFamilies(node, gen, mark));
}

// Takes the families of a person in scope without testing the limits for that person. The children
// go on through Descendants at the next generation, where the limits hold, and the link filter is
// not asked for this first step.
WalkTask COutputRun::SpouseFamilies(Node* node, int gen, quint32 mark)
{
    if (!node)
        co_return 0;
    if (!node->InScope())
        co_return -1;
    node->m_WalkMarks |= mark;
    if (node->m_SpouseFamilies.empty())
        co_return 1;
    std::vector<Family*> onPath;
    const std::vector<Family*> families(node->m_SpouseFamilies.cbegin(), node->m_SpouseFamilies.cend());
    for (Family* family : families) {
        if (family->OnPath())
            continue;
        family->SetFlags(Family::kOnPath | SideBit(family, node));
        onPath.push_back(family);
        if (Node* partner = family->OtherPartner(node))
            partner->m_WalkMarks |= mark;
        family->SetFlags(mark);
        const std::vector<Node*> children(family->m_Children.cbegin(), family->m_Children.cend());
        for (Node* child : children) {
            if ((co_await Descendants(child, gen + 1, mark, false)) == -1)
                node->m_WalkMarks |= Node::kMoreDescendants;
        }
    }
    for (Family* family : onPath)
        family->MaskFlags(~quint32(Family::kOnPath));
    co_return 1;
}

// ---- Relatives ---------------------------------------------------------------------------

int COutputRun::WalkDescendantBranch(quint32 resetBits, Node* node, int steps, int gen, int familyIndex, quint32 mark)
{
    return RunWalk(DescendantBranch(resetBits, node, steps, gen, familyIndex, mark));
}

// Handles one family of the node per call, the one at familyIndex, and calls itself with the next
// index for the rest, so a start at 0 covers them all. A person with one of resetBits restarts gen
// at 0, so the generation limit counts from the nearest such person; steps is not restarted and is
// held to m_nReferenceDepth in both the generation and the no-limit mode.
WalkTask COutputRun::DescendantBranch(quint32 resetBits, Node* node, int steps, int gen, int familyIndex, quint32 mark)
{
    if (!node)
        co_return 0;
    if (node->HasMarks(resetBits))
        gen = 0;
    const CLineageStruct& lineage = *m_pLineage;
    switch (lineage.m_DownwardMode) {
    case CLineageStruct::kModeGenerations:
        if (gen > lineage.m_DownwardGenerations)
            co_return -1;
        [[fallthrough]];
    case CLineageStruct::kModeNoLimit:
        if (steps > m_nReferenceDepth)
            co_return -1;
        break;
    case CLineageStruct::kModeDateLimit: {
        const int key = DescendantKey(node);
        if (key == 0 || key > lineage.m_DescendantDateLimit)
            co_return -1;
        break;
    }
    case CLineageStruct::kModeInScope: co_return 0;
    default: break;
    }
    bool stop = false;
    if (!PassesSexFilter(node, &stop))
        co_return -1;
    node->m_WalkMarks |= mark;
    if (node->m_SpouseFamilies.empty())
        co_return 1;
    if (stop)
        co_return -1;
    if (familyIndex < 0 || size_t(familyIndex) >= node->m_SpouseFamilies.size())
        co_return 1;
    Family* family = node->m_SpouseFamilies[size_t(familyIndex)];
    bool marked = false;
    if (!family->OnPath()) {
        family->SetFlags(Family::kOnPath | mark | SideBit(family, node));
        marked = true;
        if (Node* partner = family->OtherPartner(node))
            co_await DescendantBranch(resetBits, partner, steps, gen, 0, mark);
        const std::vector<Node*> children(family->m_Children.cbegin(), family->m_Children.cend());
        for (Node* child : children) {
            if ((co_await DescendantBranch(resetBits, child, steps + 1, gen + 1, 0, mark)) == -1)
                node->m_WalkMarks |= Node::kMoreDescendants;
        }
    }
    if (size_t(familyIndex) + 1 < node->m_SpouseFamilies.size()) {
        if ((co_await DescendantBranch(resetBits, node, steps, gen, familyIndex + 1, mark)) == -1)
            node->m_WalkMarks |= Node::kMoreDescendants;
    }
    // A family met on the path keeps the mark of the walk that set it.
    if (marked)
        family->MaskFlags(~quint32(Family::kOnPath));
    co_return 1;
}

int COutputRun::WalkRelatives(Node* from, quint32 resetBits, Node* node, int steps, int gen, quint32 mark)
{
    return RunWalk(Relatives(from, resetBits, node, steps, gen, mark));
}

// Takes in relatives by climbing and coming down again. steps is what is left to climb: it falls
// by one upward, where 0 is the last level, and rises by one downward, up to m_nReferenceDepth.
// With both at 2, parents have 1, grandparents 0, uncles 1 and cousins 2, and the children of
// cousins are cut off at 3. A result of 1 tells the node below that its parent family counts; from
// is the node on which a cut is noted, null for partners.
WalkTask COutputRun::Relatives(Node* from, quint32 resetBits, Node* node, int steps, int gen, quint32 mark)
{
    if (!node)
        co_return 0;
    if (node->HasMarks(Node::kVisited))
        co_return node->InScope() ? 1 : 0;
    // Set before the limits are tested and not cleared by this walk, so each person is entered
    // once, and one refused here is not tried again on another line.
    node->m_WalkMarks |= Node::kVisited;
    if (node->HasMarks(resetBits))
        gen = 0;
    const CLineageStruct& lineage = *m_pLineage;
    // The walk stops going up here: the node it came from has more above.
    const auto cutUpward = [from] {
        if (from)
            from->m_WalkMarks |= Node::kMoreAncestors;
    };
    const auto cutDownward = [from] {
        if (from)
            from->m_WalkMarks |= Node::kMoreDescendants;
    };
    bool stop = false;
    switch (lineage.m_UpwardMode) {
    case CLineageStruct::kModeGenerations:
        if (gen < -lineage.m_UpwardGenerations) {
            cutUpward();
            co_return 0;
        }
        if (gen == -lineage.m_UpwardGenerations)
            stop = true;
        [[fallthrough]];
    case CLineageStruct::kModeNoLimit:
        if (steps < 0) {
            cutUpward();
            co_return 0;
        }
        if (steps == 0)
            stop = true;
        break;
    case CLineageStruct::kModeStartOnly:
    case CLineageStruct::kModeInScope: co_return 0;
    case CLineageStruct::kModeDateLimit:
        if (!PassesAncestorDate(node)) {
            cutUpward();
            co_return 0;
        }
        break;
    default: break;
    }
    bool sexStop = false;
    if (!PassesSexFilter(node, &sexStop)) {
        if (from)
            from->m_WalkMarks |= gen >= 0 ? Node::kMoreDescendants : Node::kMoreAncestors;
        co_return 0;
    }
    if (sexStop)
        stop = true;
    switch (lineage.m_DownwardMode) {
    case CLineageStruct::kModeGenerations:
        if (gen > lineage.m_DownwardGenerations) {
            cutDownward();
            co_return 0;
        }
        [[fallthrough]];
    case CLineageStruct::kModeNoLimit:
        if (steps > m_nReferenceDepth) {
            cutDownward();
            co_return 0;
        }
        break;
    case CLineageStruct::kModeDateLimit: {
        const int key = DescendantKey(node);
        if (key == 0 || key > lineage.m_DescendantDateLimit) {
            cutDownward();
            co_return 0;
        }
        break;
    }
    case CLineageStruct::kModeInScope: co_return 0;
    default: break;
    }

    node->m_WalkMarks |= mark;
    bool endPoint = from != nullptr;
    int result = 0;
    // A parent is climbed first when there is more to find: known parents with at least one step
    // left, or more than one marriage. A mother with known parents therefore gets the line before
    // a father who has none and married once.
    const auto worthClimbing = [steps](const Node* parent) {
        return parent && ((!parent->m_ParentFamilies.empty() && steps >= 1) || parent->m_SpouseFamilies.size() > 1);
    };
    for (size_t i = 0; i < node->m_ParentFamilies.size(); ++i) {
        const CParentLink link = node->m_ParentFamilies[i];
        Family* family = link.family;
        // The walk came down through this family, so its parents are being handled further up and
        // the node is no end point.
        if (family->OnPath()) {
            endPoint = false;
            continue;
        }
        if (!Follows(link))
            continue;
        if (stop) {
            node->m_WalkMarks |= Node::kMoreAncestors;
            break;
        }
        int fatherResult = 0;
        int motherResult = 0;
        if (worthClimbing(family->m_pFather))
            fatherResult = co_await Relatives(node, resetBits, family->m_pFather, steps - 1, gen - 1, mark);
        if (worthClimbing(family->m_pMother))
            motherResult = co_await Relatives(node, resetBits, family->m_pMother, steps - 1, gen - 1, mark);
        // Neither parent led on, so a plain couple gets one entry: the father is tried first and
        // the mother only if he gives nothing. When he is taken, she is reached as the partner in
        // his families.
        if (fatherResult == 0 && motherResult == 0) {
            if (family->m_pFather)
                fatherResult = co_await Relatives(node, resetBits, family->m_pFather, steps - 1, gen - 1, mark);
            if (fatherResult == 0 && family->m_pMother)
                motherResult = co_await Relatives(node, resetBits, family->m_pMother, steps - 1, gen - 1, mark);
        }
        if (fatherResult != 0 || motherResult != 0) {
            family->SetFlags(mark);
            result = 1;
            endPoint = false;
        }
    }
    if (endPoint) {
        AddToOutputSet(node);
        result = 1;
    }
    if (node->m_SpouseFamilies.empty())
        co_return result;
    if (sexStop) {
        cutDownward();
        co_return 0;
    }
    const std::vector<Family*> families(node->m_SpouseFamilies.cbegin(), node->m_SpouseFamilies.cend());
    for (Family* family : families) {
        if (family->OnPath())
            continue;
        // On the path, the family keeps its children from climbing back through it and the partner
        // from coming down it again. Their results are dropped, since the return value is about
        // the way up.
        family->SetFlags(Family::kOnPath | SideBit(family, node) | mark);
        const std::vector<Node*> children(family->m_Children.cbegin(), family->m_Children.cend());
        for (Node* child : children)
            co_await Relatives(node, resetBits, child, steps + 1, gen + 1, mark);
        if (Node* partner = family->OtherPartner(node))
            co_await Relatives(nullptr, resetBits, partner, steps, gen, mark);
        family->MaskFlags(~quint32(Family::kOnPath));
    }
    co_return result;
}

void COutputRun::WalkScopeUpward(quint32 resetBits, Node* node, int gen, int familyIndex, quint32 mark)
{
    RunWalk(ScopeUpward(resetBits, node, gen, familyIndex, mark));
}

// Goes down through people in scope and, from each of them, sends RelativeAncestors up the parent
// families that the filter follows. Partners are visited like children, so the ancestors of people
// who married in are found as well.
WalkTask COutputRun::ScopeUpward(quint32 resetBits, Node* node, int gen, int familyIndex, quint32 mark)
{
    if (!node)
        co_return 0;
    const size_t count = node->m_SpouseFamilies.size();
    // The bound is at least 1, so a person without families still gets one turn for his or her
    // parents and then leaves at the test after the parent loop. With three families and
    // familyIndex 1, the turns are 1 and 2.
    for (size_t position = size_t(std::max(familyIndex, 0)); position < std::max<size_t>(count, 1); ++position) {
        if (!node->InScope())
            co_return 0;
        // RelativeAncestors counts its generation limit from this depth: with a reference of 2 and
        // an upward limit of 3 its floor is -1. The value is a member, so it holds for the people
        // visited next until another marked person replaces it.
        if (node->HasMarks(resetBits))
            m_nReferenceDepth = gen;
        for (size_t i = 0; i < node->m_ParentFamilies.size(); ++i) {
            const CParentLink link = node->m_ParentFamilies[i];
            if (!Follows(link) || link.family->HasFlags(resetBits))
                continue;
            for (Node* parent : {link.family->m_pFather, link.family->m_pMother}) {
                if (!parent)
                    continue;
                const int result = co_await RelativeAncestors(parent, gen - 1, mark);
                if (result == -1)
                    node->m_WalkMarks |= Node::kMoreAncestors;
                else if (result == 1)
                    link.family->SetFlags(mark);
            }
        }
        if (position >= count)
            break;
        Family* family = node->m_SpouseFamilies[position];
        if (family->OnPath())
            continue;
        // Keeps the partner, who is walked next, from going through this same family again.
        family->SetFlags(Family::kOnPath);
        if (Node* partner = family->OtherPartner(node))
            co_await ScopeUpward(resetBits, partner, gen, 0, mark);
        const std::vector<Node*> children(family->m_Children.cbegin(), family->m_Children.cend());
        for (Node* child : children)
            co_await ScopeUpward(resetBits, child, gen + 1, 0, mark);
        family->MaskFlags(~quint32(Family::kOnPath));
    }
    co_return 0;
}

int COutputRun::WalkRelativeAncestors(Node* node, int gen, quint32 mark)
{
    return RunWalk(RelativeAncestors(node, gen, mark));
}

// Climbs from one person and puts the end points into the output set. Returns 1 when the person
// counts, -1 when a limit or the filter cut the line, and 0 for none, one on the path or the
// in-scope mode. Each exit below has to take the node off the path again.
WalkTask COutputRun::RelativeAncestors(Node* node, int gen, quint32 mark)
{
    if (!node || node->OnPath())
        co_return 0;
    node->m_WalkMarks |= Node::kOnPath;
    bool stop = false;
    const auto stopReturn = [node] {
        DropPath(node);
        return node->InScope() ? 1 : -1;
    };
    const CLineageStruct& lineage = *m_pLineage;
    const int mode = lineage.m_UpwardMode;
    // Answers 0 to go on and otherwise the value to return, so the callers test it directly. Below
    // m_nUpwardFloor a person is refused; exactly at it stop is set, so the person is taken but
    // nothing above.
    const auto noLimitTests = [&]() -> int {
        if (node->InScope()) {
            DropPath(node);
            return 1;
        }
        if (gen < m_nUpwardFloor)
            return stopReturn();
        if (gen == m_nUpwardFloor)
            stop = true;
        return 0;
    };
    switch (mode) {
    case CLineageStruct::kModeNoLimit:
        if (const int result = noLimitTests())
            co_return result;
        break;
    case CLineageStruct::kModeStartOnly: co_return stopReturn();
    case CLineageStruct::kModeGenerations: {
        const int floor = m_nReferenceDepth - lineage.m_UpwardGenerations;
        if (gen < floor)
            co_return stopReturn();
        if (gen == floor)
            stop = true;
        if (const int result = noLimitTests())
            co_return result;
        break;
    }
    case CLineageStruct::kModeDateLimit:
        if (!PassesAncestorDate(node))
            co_return stopReturn();
        break;
    case CLineageStruct::kModeInScope: DropPath(node); co_return 0;
    default: break;
    }
    if (!PassesSexFilter(node, &stop))
        co_return stopReturn();
    node->m_WalkMarks |= mark;

    bool anyInScope = false;
    for (size_t i = 0; i < node->m_ParentFamilies.size(); ++i) {
        const CParentLink link = node->m_ParentFamilies[i];
        Family* family = link.family;
        if (family->InScope()) {
            anyInScope = true;
            if (mode == CLineageStruct::kModeNoLimit)
                continue;
        }
        if (!Follows(link))
            continue;
        if (stop) {
            node->m_WalkMarks |= Node::kMoreAncestors;
            AddToOutputSet(node);
            DropPath(node);
            co_return 1;
        }
        // The flags from before let a failed climb take back just its own bits: with 0x1 set and a
        // mark of 0x3, the family goes to 0x3 and returns to 0x1, so the mark of another walk
        // survives.
        const quint32 before = family->m_Flags;
        family->SetFlags(mark);
        bool counts = false;
        for (Node* parent : {family->m_pFather, family->m_pMother}) {
            if (!parent)
                continue;
            const int result = co_await RelativeAncestors(parent, gen - 1, mark);
            if (result == -1)
                node->m_WalkMarks |= Node::kMoreAncestors;
            else if (result == 1)
                counts = true;
        }
        if (!counts)
            family->m_Flags = (family->m_Flags & ~mark) | (before & mark); // loses what this walk gave
        else
            anyInScope = true;
    }
    if (anyInScope) {
        DropPath(node);
        co_return 1;
    }
    // The node's own line ends here, but the partner of a single marriage may lead further and is
    // climbed at the same generation. The node is still on the path, so when the partner's walk
    // turns to its own partner it gets 0 back and does not run in a circle.
    Node* partner = node->m_SpouseFamilies.size() == 1 ? node->m_SpouseFamilies.front()->OtherPartner(node) : nullptr;
    if (partner) {
        if (!partner->m_ParentFamilies.empty() || partner->m_SpouseFamilies.size() > 1) {
            const int result = co_await RelativeAncestors(partner, gen, mark);
            if (result == 1) {
                DropPath(node);
                co_return 1;
            }
            if (result == -1)
                partner->m_WalkMarks |= Node::kMoreAncestors;
        }
        partner->m_WalkMarks |= mark;
        // The couple enters the output through the husband.
        AddToOutputSet(node->m_SpouseFamilies.front()->m_pFather);
    } else {
        AddToOutputSet(node);
    }
    DropPath(node);
    co_return 1;
}

// ---- Collecting families and depths -------------------------------------------------------

int COutputRun::MarkAncestors(Node* node, int depth, int limit)
{
    return RunWalk(CollectAbove(node, depth, limit));
}

WalkTask COutputRun::CollectAbove(Node* node, int depth, int limit)
{
    if (const int entered = EnterCollectStep(node, depth, limit); entered != 1)
        co_return entered;
    node->m_WalkMarks |= Node::kOnPath;
    for (size_t i = 0; i < node->m_ParentFamilies.size(); ++i) {
        Family* family = node->m_ParentFamilies[i].family;
        if (!CollectFamilyOnce(family, m_FamilyList))
            continue;
        // A missing parent returns 0 and one past the limit -1; neither matters, as the family is
        // already listed. A start at depth 0 with limit 2 lists the parent families of people at
        // depths 0, 1 and 2.
        co_await CollectAbove(family->m_pFather, depth + 1, limit);
        co_await CollectAbove(family->m_pMother, depth + 1, limit);
    }
    DropPath(node);
    co_return 1;
}

int COutputRun::MarkDescendants(Node* node, int depth, int limit)
{
    return RunWalk(CollectBelow(node, depth, limit));
}

WalkTask COutputRun::CollectBelow(Node* node, int depth, int limit)
{
    if (const int entered = EnterCollectStep(node, depth, limit); entered != 1)
        co_return entered;
    if (node->m_SpouseFamilies.empty())
        co_return 1;
    node->m_WalkMarks |= Node::kOnPath;
    for (size_t i = 0; i < node->m_SpouseFamilies.size(); ++i) {
        Family* family = node->m_SpouseFamilies[i];
        if (!CollectFamilyOnce(family, m_FamilyList))
            continue;
        for (Node* child : family->m_Children) {
            // A child needs a link back to this family to be followed, but the link's flags are
            // not tested, unlike in FollowsChild.
            if (child->FindParentFamily(family) >= 0)
                co_await CollectBelow(child, depth + 1, limit);
        }
    }
    DropPath(node);
    co_return 1;
}

int COutputRun::GetAncestorDepth(Node* node, int depth, quint32 bits)
{
    return RunWalk(DepthAbove(node, depth, bits));
}

WalkTask COutputRun::DepthAbove(Node* node, int depth, quint32 bits)
{
    if (!EnterDepthStep(node, bits))
        co_return 0;
    // The result counts from the depth passed in: started at 1, a person with grandparents gives
    // 3. Refused people give 0, which the maximum then ignores.
    int deepest = depth;
    for (size_t i = 0; i < node->m_ParentFamilies.size(); ++i) {
        Family* family = node->m_ParentFamilies[i].family;
        if (!EnterDepthFamily(family, bits))
            continue;
        const int father = co_await DepthAbove(family->m_pFather, depth + 1, bits);
        const int mother = co_await DepthAbove(family->m_pMother, depth + 1, bits);
        deepest = std::max({deepest, father, mother});
        family->MaskFlags(~quint32(Family::kOnPath));
    }
    co_return deepest;
}

int COutputRun::GetDescendantDepth(Node* node, int depth, quint32 bits)
{
    return RunWalk(DepthBelow(node, depth, bits));
}

WalkTask COutputRun::DepthBelow(Node* node, int depth, quint32 bits)
{
    if (!EnterDepthStep(node, bits))
        co_return 0;
    int deepest = depth;
    for (size_t i = 0; i < node->m_SpouseFamilies.size(); ++i) {
        Family* family = node->m_SpouseFamilies[i];
        if (!EnterDepthFamily(family, bits))
            continue;
        for (Node* child : family->m_Children) {
            const int below = co_await DepthBelow(child, depth + 1, bits);
            deepest = std::max(deepest, below);
        }
        // The partner has the same depth as the node and brings in the children of his or her
        // other families; this one is still on the path and is passed over.
        const int partner = co_await DepthBelow(family->OtherPartner(node), depth, bits);
        deepest = std::max(deepest, partner);
        family->MaskFlags(~quint32(Family::kOnPath));
    }
    co_return deepest;
}

// ---- Generations -------------------------------------------------------------------------

void COutputRun::AssignOutputGenerations(int base)
{
    // Walks upward store 0 for the start and negative numbers above it. With a lowest generation
    // of -3 and base 1, the start becomes 4 and the top 1; positive generations stay as they are.
    const int lowest = m_nLowestGeneration;
    m_Graph.ForEachIndividual([&](Node& node) {
        if (node.m_Generation <= 0)
            node.m_Generation = node.m_Generation - lowest + base;
    });
    m_Graph.ClearMarks(Node::kOnPath | Node::kGenerationFromParent | Family::kPassedGeneration);
    if (m_Output.isEmpty())
        return;
    for (qsizetype i = 0; i < m_OutputGenerations.size(); ++i)
        m_OutputGenerations[i] = -1;
    const auto place = [this](qsizetype index, int gen) {
        m_OutputGenerations[index] = gen;
        PropagateGeneration(m_Output[index], gen);
    };
    place(0, base);
    // Each pass places the entries whose descendants meet a family that already has a generation,
    // and this may open the way for others, so passes repeat until one places nobody. Then the
    // first entry still without a place starts a separate group at base.
    for (;;) {
        bool placedAny = false;
        for (qsizetype k = 0; k < m_Output.size(); ++k) {
            if (m_OutputGenerations[k] != -1)
                continue;
            m_pFoundFamily = nullptr;
            const bool found = FindPlacedRelative(m_Output[k], 0) != 0 && m_pFoundFamily;
            // FindPlaced leaves kOnPath on the families it searched, found or not, so it must be
            // cleared before the next entry is searched.
            m_Graph.ClearFamilyMarks(Family::kOnPath);
            if (!found)
                continue;
            // A placed family of generation 4 found two levels down puts the entry at 4 - 2 = 2.
            // One of generation 1 found three levels down gives -2: the entries placed so far move
            // down by 2 and this one becomes 0.
            const int gen = m_pFoundFamily->m_Generation - m_nFoundDepth;
            if (gen >= 0) {
                place(k, gen);
            } else {
                // Everything placed so far moves down to make room above.
                for (qsizetype j = 0; j < m_Output.size(); ++j) {
                    if (m_OutputGenerations[j] >= 0)
                        place(j, m_OutputGenerations[j] - gen);
                }
                place(k, 0);
            }
            placedAny = true;
        }
        if (placedAny)
            continue;
        qsizetype unplaced = -1;
        for (qsizetype k = 0; k < m_Output.size() && unplaced < 0; ++k) {
            if (m_OutputGenerations[k] == -1)
                unplaced = k;
        }
        if (unplaced < 0)
            break;
        place(unplaced, base);
    }
}

int COutputRun::PropagateGeneration(Node* node, int gen)
{
    return RunWalk(Propagate(node, gen));
}

WalkTask COutputRun::Propagate(Node* node, int gen)
{
    if (!node || node->OnPath() || !node->InScope())
        co_return 0;
    if (gen >= m_nGenerationCap) {
        node->m_WalkMarks &= ~Node::kInScope;
        co_return 0;
    }
    // A person on two lines takes the later generation: reached at 3 and then at 5, the node moves
    // to 5 and the walk goes on from there. AssignOutputGenerations counts on this when it moves
    // entries down.
    if (node->m_Generation == Node::kNoGeneration)
        node->m_Generation = gen;
    else
        gen = node->m_Generation = std::max(node->m_Generation, gen);
    m_nHighestGeneration = std::max(m_nHighestGeneration, gen + 1);
    if (node->m_SpouseFamilies.empty())
        co_return 1;
    node->m_WalkMarks |= Node::kOnPath;
    std::vector<Family*> onPath;
    const std::vector<Family*> families(node->m_SpouseFamilies.cbegin(), node->m_SpouseFamilies.cend());
    for (Family* family : families) {
        if (!family->InScope() || family->OnPath())
            continue;
        family->SetFlags(Family::kOnPath);
        onPath.push_back(family);
        if (family->m_Generation != Node::kNoGeneration) {
            if (family->m_Generation == gen)
                continue;
            gen = std::max(gen, family->m_Generation);
        }
        family->m_Generation = gen;
        if (gen >= m_nGenerationCap) {
            family->MaskFlags(~quint32(Family::kInScope));
            continue;
        }
        const std::vector<Node*> children(family->m_Children.cbegin(), family->m_Children.cend());
        for (Node* child : children) {
            // People in the output set get their generation from AssignOutputGenerations and are
            // not placed through their parents.
            if (child->HasMarks(Node::kInOutput))
                continue;
            const int placed = co_await Propagate(child, gen + 1);
            if (placed != 0 && family->InScope()) {
                child->m_WalkMarks |= Node::kGenerationFromParent;
                family->SetFlags(Family::kPassedGeneration);
            }
        }
        Node* partner = family->OtherPartner(node);
        if (partner && partner->InScope()) {
            // A partner with no other marriage is done with this assignment. One with several is
            // walked at the same generation, so that the children of those other families are
            // placed as well.
            partner->m_Generation = gen;
            if (partner->m_SpouseFamilies.size() > 1)
                co_await Propagate(partner, gen);
        }
    }
    for (Family* family : onPath)
        family->MaskFlags(~quint32(Family::kOnPath));
    DropPath(node);
    co_return 1;
}

int COutputRun::FindPlacedRelative(Node* node, int depth)
{
    return RunWalk(FindPlaced(node, depth));
}

// Searches down from node for a family that already has a generation; children count one level
// deeper, partners the same level. On success the family is left in m_pFoundFamily and the levels
// in m_nFoundDepth, and the 1 is passed up through the waiting calls. A person without families,
// out of scope or at the cap ends that line of the search.
WalkTask COutputRun::FindPlaced(Node* node, int depth)
{
    if (!node || node->m_SpouseFamilies.empty() || !node->InScope() || depth >= m_nGenerationCap)
        co_return 0;
    for (size_t i = 0; i < node->m_SpouseFamilies.size(); ++i) {
        Family* family = node->m_SpouseFamilies[i];
        if (family->OnPath())
            continue;
        family->SetFlags(Family::kOnPath); // cleared by the caller
        if (family->InScope()) {
            if (family->m_Generation != Node::kNoGeneration) {
                m_pFoundFamily = family;
                m_nFoundDepth = depth;
                co_return 1;
            }
            for (Node* child : family->m_Children) {
                if (co_await FindPlaced(child, depth + 1))
                    co_return 1;
            }
        }
        Node* partner = family->OtherPartner(node);
        if (partner && partner->m_SpouseFamilies.size() > 1) {
            const int found = co_await FindPlaced(partner, depth);
            if (found)
                co_return 1;
        }
    }
    co_return 0;
}

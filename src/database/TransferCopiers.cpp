// The copiers of the people core of a transfer: researchers, individuals,
// families, their links and flags, events with witnesses, names and notes.
#include "database/DatabaseTransfer.h"

#include "model/FieldCodesLinkSet.h"

#include "database/DocumentTables.h"
#include "database/ExportOptionsDoc.h"
#include "database/FamilyGraph.h"
#include "database/ImportOptionsDoc.h"
#include "database/TamrixDoc.h"
#include "database/TransferIds.h"
#include "database/TransferBulk.h"
#include "database/TransferTable.h"
#include "model/EventTagsSet.h"
#include "model/FieldCodesLinkSet.h"
#include "model/FirstRow.h"
#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbForeignRows.h"

#include <QSet>

#include <algorithm>

namespace {

// Bits of the [Flags] columns that the export filters test: unless all parent links are wanted, a
// child link needs the preferred bit; links and events with a passed-over bit stay behind unless
// flagged ones are included.
constexpr int kLinkPreferred = 0x100;
constexpr int kLinkPassedOver = 0x400;
constexpr int kEventPassedOver = 0x8;
// A name without this bit stays behind when its person was copied in mode 3 or 4.
constexpr int kNamePrivateKept = 0x2;

const QString kID = QStringLiteral("ID");
const QString kResearcher = QStringLiteral("Researcher");

} // namespace

// The map table is made even when the rows were skipped or cancelled. Statements that translate a
// [Researcher] column then find an empty table and write 0, where a missing table would make them
// fail.
void CDatabaseTransfer::CopyResearchers()
{
    m_ResearcherMap.clear();
    CopyResearcherRows();
    // The copiers of whole tables read the map in the target.
    PutMap(QStringLiteral("researchers"), m_ResearcherMap);
}

void CDatabaseTransfer::CopyResearcherRows()
{
    if (m_bCancelled || (IsExport() && !m_pExport->m_bResearchers))
        return;
    StartCopier(469);
    CTransferTable table = Table(QStringLiteral("Researchers"));
    table.ForEach(QStringLiteral("ORDER BY [ID]"), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        const int sourceId = row.Int(kID);
        m_ResearcherMap.insert(sourceId, int(table.Insert(row, false)));
        Count(table.Name());
        return true;
    });
}

// Has to run after the individuals: the copied researchers still name their person by the source's
// id, which is read back from the target and translated here. A second run would take the new ids
// for source ids and translate them again.
void CDatabaseTransfer::FixResearcherIndividuals()
{
    if (m_bCancelled)
        return;
    DbDatabase& db = *m_Target.GetDatabase();
    for (auto it = m_ResearcherMap.cbegin(); it != m_ResearcherMap.cend(); ++it) {
        const int individual = db.QueryValue(QStringLiteral("SELECT [Ind ID] FROM [Researchers] WHERE [ID] = ?"), {it.value()}).toInt();
        if (individual > 0)
            db.Execute(QStringLiteral("UPDATE [Researchers] SET [Ind ID] = ? WHERE [ID] = ?"), {Map(m_IndividualMap, individual), it.value()});
    }
}

namespace {

const QString kPeople = QStringLiteral("people");
const QString kResearchers = QStringLiteral("researchers");

// The target id of an individual of the source, as MapIndividual gives it:
// -1 and 0 as they are, others through the people map (unknown parents are
// all in it by then), 0 without an entry.
QString PersonSql(const QString& expr)
{
    // For example 17 becomes its new id or 0, and -5, an unknown parent, is looked up the same
    // way. NULL passes neither comparison, finds no entry and ends as 0.
    return QStringLiteral("CASE WHEN %1 = 0 OR %1 = -1 THEN %1 ELSE coalesce((SELECT [new] FROM %2 WHERE [old] = %1), 0) END")
        .arg(expr, BulkMap(kPeople));
}

// A self reference of a copied table: its target id when above 0, else as
// stored.
QString SelfSql(const QString& map, const QString& expr)
{
    // The map must hold all rows of the table before the statement runs, as a row may name one
    // that is written after it. NULL and negative values fall to the last branch and stay
    // unchanged.
    return QStringLiteral("CASE WHEN %2 > 0 THEN coalesce((SELECT [new] FROM %1 WHERE [old] = %2), 0) ELSE %2 END")
        .arg(BulkMap(map), expr);
}

QStringList WithoutId(QStringList columns)
{
    columns.removeAll(QStringLiteral("ID"));
    return columns;
}

} // namespace

// The rows of the people core are copied a table at a time: the new ids
// are given in a map first (in the order the rows would have been added
// one by one, after the target's last id), then one statement writes them
// with every key translated through the maps.

int CDatabaseTransfer::SourceRowCount(const QString& table)
{
    DbDatabase& db = *m_pSource->GetDatabase();
    if (!db.HasTable(table))
        return 0;
    return db.QueryValue(QStringLiteral("SELECT count(*) FROM %1").arg(Bracket(table))).toInt();
}

// Walks the marked people by id, gives each a new id and notes his mode. Copies with a mode other
// than full are written at once, one by one; the full ones are only counted and then written
// together by one statement, which needs the finished map.
void CDatabaseTransfer::ExportIndividuals()
{
    m_PrivacyMap.clear();
    if (m_bCancelled || m_nSelectedIndividuals == 0)
        return;
    StartCopier(462);
    CFamilyGraph& graph = m_pSource->FamilyGraph();
    QList<CIndividualNode*> nodes;
    graph.ForEachIndividual([&](CIndividualNode& node) {
        if (node.HasMarks(CIndividualNode::kInScope))
            nodes.append(&node);
    });
    // New ids are dealt out in this order, so sorting makes them follow the source's ids whatever
    // order the graph yields.
    std::sort(nodes.begin(), nodes.end(), [](const CIndividualNode* a, const CIndividualNode* b) { return a->m_ID < b->m_ID; });
    CTransferTable table = Table(QStringLiteral("Individuals"));
    // A person of the graph without a row stays behind.
    QSet<int> stored;
    {
        DbStatement ids(m_pSource->GetDatabase()->Handle(), QStringLiteral("SELECT [ID] FROM [Individuals]"));
        while (ids.Step())
            stored.insert(int(ids.Int64(0)));
    }
    // Numbering starts at 1 without asking the target for its last id, so the target must hold no
    // individuals yet.
    int nextId = 1;
    int inFull = 0;
    for (CIndividualNode* node : nodes) {
        if (!NextRow())
            return;
        if (node->m_ID < -1) {
            m_Target.TransferIds().MapUnknownParentID(node->m_ID);
            continue;
        }
        if (node->m_ID <= 0 || m_IndividualMap.contains(node->m_ID) || !stored.contains(node->m_ID))
            continue;
        const int mode = (node->m_DateFlags & CIndividualNode::kLiving) ? m_pExport->m_nLivingMode : 1;
        if (mode == CExportOptionsDoc::kLivingLeaveOut)
            continue;
        // Taken only after every reason to skip has been tested, so people left out leave no gap:
        // of 3, 5 and 8 with 5 left out, 3 becomes 1 and 8 becomes 2.
        const int newId = nextId++;
        if (mode == CExportOptionsDoc::kLivingInFull) {
            ++inFull; // written below with the others
        } else {
            // A private copy: the individuals set knows what such a copy keeps.
            CIndividualsSet& from = *m_pSource->Tables().m_pIndividualsSet;
            // A failure here breaks the transfer off; going on would put an id into the maps
            // without a row behind it.
            if (!from.FindByID(node->m_ID) || !m_Target.Tables().m_pIndividualsSet->CopyFrom(from, newId, m_ResearcherMap, mode))
                throw DbException(3021, table.Name());
        }
        m_IndividualMap.insert(node->m_ID, newId);
        m_PrivacyMap.insert(node->m_ID, mode);
        Count(table.Name());
    }
    if (inFull == 0)
        return;
    PutPeople();
    const auto source = SourceRows(table, {kID});
    // The test on the mode matters: the private copies are in the same map and already have their
    // rows, so taking them again would clash on [ID].
    RunBulk(InsertSelectSql(table.Name(), table.Columns(),
                {{kID, QStringLiteral("m.[new]")}, {kResearcher, MappedSql(kResearchers, QStringLiteral("s.[Researcher]"))}},
                QStringLiteral("FROM %1 s CROSS JOIN %2 m ON m.[old] = s.[ID] WHERE m.[mode] = %3 ORDER BY s.[ID]")
                    .arg(source->Table(), BulkMap(kPeople))
                    .arg(int(CExportOptionsDoc::kLivingInFull))),
        0);
}

// Works in two ways. When ids need not be kept, the database makes the whole map, by offset or by
// row number; when they are to be kept, each id is decided in a loop here, because a clash depends
// on the ids given before it. Both then write all rows by one statement.
void CDatabaseTransfer::ImportIndividuals()
{
    m_PrivacyMap.clear();
    if (m_bCancelled)
        return;
    StartCopier(462);
    DbDatabase& db = *m_Target.GetDatabase();
    // An empty table gives NULL, which reads as 0, so the first person gets 1.
    int next = db.QueryValue(QStringLiteral("SELECT max([ID]) FROM [Individuals]")).toInt() + 1;
    const bool keepIds = m_pImport->m_bKeepIds;
    CTransferTable table = Table(QStringLiteral("Individuals"));
    if (!keepIds) {
        // Every person takes the next id after the target's last, in the
        // order of the source's ids: the map is made by the engine.
        const auto source = SourceRows(table, {kID});
        // Ids without gaps move by one offset: no map is read per row.
        const std::optional<qint64> offset = MapIdRange(table.Name(), kPeople, next - 1, true, m_IndividualMap);
        int mapped = int(m_IndividualMap.size());
        if (!offset) {
            MakeMapTable(kPeople, true);
            // With 120 as the target's largest id, next is 121 and the source ids 3, 7, 9 become
            // 121, 122, 123.
            mapped = RunBulk(QStringLiteral("INSERT INTO %1 ([old], [new], [mode]) SELECT s.[ID], %2 + row_number() OVER "
                                            "(ORDER BY s.[ID]), 1 FROM %3 s")
                                 .arg(BulkMap(kPeople))
                                 .arg(next - 1)
                                 .arg(source->Table()),
                0);
            if (!m_bCancelled && mapped > 0)
                ReadMap(kPeople, m_IndividualMap);
        }
        if (m_bCancelled || mapped == 0)
            return;
        m_PrivacyMap.reserve(m_IndividualMap.size());
        for (auto it = m_IndividualMap.cbegin(); it != m_IndividualMap.cend(); ++it)
            m_PrivacyMap.insert(it.key(), 1);
        // The people table was filled by the statement above and agrees with both maps. Recording
        // the sum of their sizes spares PutPeople a rebuild until an unknown parent is added.
        m_nPeoplePut = int(m_IndividualMap.size() + m_PrivacyMap.size());
        const int written = offset
            ? RunBulk(InsertSelectSql(table.Name(), table.Columns(),
                          {{kID, QStringLiteral("s.[ID] + ?1")}, {kResearcher, MappedSql(kResearchers, QStringLiteral("s.[Researcher]"))}},
                          QStringLiteral("FROM %1 s ORDER BY s.[ID]").arg(source->Table())),
                  mapped, {*offset})
            : RunBulk(InsertSelectSql(table.Name(), table.Columns(),
                          {{kID, QStringLiteral("m.[new]")}, {kResearcher, MappedSql(kResearchers, QStringLiteral("s.[Researcher]"))}},
                          QStringLiteral("FROM %1 s CROSS JOIN %2 m ON m.[old] = s.[ID] ORDER BY s.[ID]")
                              .arg(source->Table(), BulkMap(kPeople))),
                  mapped);
        if (written > 0)
            Count(table.Name(), written);
        return;
    }
    QSet<int> used;
    for (const QVariantList& id : db.Query(QStringLiteral("SELECT [ID] FROM [Individuals]")))
        used.insert(id.first().toInt());
    // The ids first, in the order of the source's.
    DbStatement ids(m_pSource->GetDatabase()->Handle(), QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
    int visited = 0;
    while (ids.Step()) {
        if ((++visited & 255) == 0 && !NextRow())
            return;
        const int sourceId = int(ids.Int64(0));
        int newId = 0;
        // A source id is kept when it is free, otherwise the next free number is taken. With 1, 2,
        // 3 in the target, next starts at 4: source 2 becomes 4, source 4 then finds 4 taken and
        // becomes 5, and source 9 stays 9.
        if (keepIds && sourceId > 0 && !used.contains(sourceId)) {
            newId = sourceId;
        } else {
            while (used.contains(next))
                ++next;
            newId = next++;
        }
        used.insert(newId);
        m_IndividualMap.insert(sourceId, newId);
        m_PrivacyMap.insert(sourceId, 1);
    }
    if (visited == 0)
        return;
    PutPeople();
    const auto source = SourceRows(table, {kID});
    const int written = RunBulk(InsertSelectSql(table.Name(), table.Columns(),
                                    {{kID, QStringLiteral("m.[new]")}, {kResearcher, MappedSql(kResearchers, QStringLiteral("s.[Researcher]"))}},
                                    QStringLiteral("FROM %1 s CROSS JOIN %2 m ON m.[old] = s.[ID] ORDER BY s.[ID]")
                                        .arg(source->Table(), BulkMap(kPeople))),
        visited & 255);
    if (written > 0)
        Count(table.Name(), written);
}

namespace {

// The source families an export takes: those the selection walk kept.
QList<int> ScopedFamilies(CFamilyGraph& graph)
{
    // Nodes flagged kWalkMade or without a positive id are left out. Sorting brings equal ids
    // together so that unique can remove them, and each family is listed once.
    QList<int> ids;
    graph.ForEachFamily([&](CFamilyNode& node) {
        if (node.HasFlags(CFamilyNode::kInScope) && !node.HasFlags(CFamilyNode::kWalkMade) && node.m_ID > 0)
            ids.append(node.m_ID);
    });
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace

void CDatabaseTransfer::ExportFamilies()
{
    m_FamilyMap.clear();
    // Made before any return: the link copiers join this table, and an empty one simply yields no
    // links where a missing one would fail.
    MakeMapTable(QStringLiteral("families"));
    if (m_bCancelled || m_nSelectedIndividuals == 0)
        return;
    StartCopier(463);
    IdMap chosen;
    // Each id is mapped to itself, so the map serves as a plain set that PutMap can store and
    // CopyFamilies can join.
    for (int id : ScopedFamilies(m_pSource->FamilyGraph()))
        chosen.insert(id, id);
    PutMap(QStringLiteral("chosen families"), chosen);
    CopyFamilies(&chosen);
}

void CDatabaseTransfer::ImportFamilies()
{
    m_FamilyMap.clear();
    MakeMapTable(QStringLiteral("families"));
    if (m_bCancelled)
        return;
    StartCopier(463);
    CopyFamilies(nullptr);
}

// Copies the families in chosen, or all of them when it is null. Unknown parents are mapped first,
// then the people table is refreshed, then the family ids are given, and last the rows are
// written; the final statement reads what the steps before it filled.
void CDatabaseTransfer::CopyFamilies(const IdMap* chosen)
{
    CTransferTable table = Table(QStringLiteral("Families"));
    const QStringList& columns = table.Columns();
    // Unknown parents get their ids in the order the families name them,
    // fathers before mothers.
    if (columns.contains(QStringLiteral("Father")) && columns.contains(QStringLiteral("Mother"))) {
        DbStatement parents(m_pSource->GetDatabase()->Handle(),
            QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families] WHERE [Father] < -1 OR [Mother] < -1 ORDER BY [ID]"));
        while (parents.Step()) {
            if (chosen && !chosen->contains(int(parents.Int64(0))))
                continue;
            for (int i = 1; i <= 2; ++i) {
                const int parent = int(parents.Int64(i));
                if (parent < -1)
                    m_Target.TransferIds().MapUnknownParentID(parent);
            }
        }
    }
    // Must follow the loop above: it may have added unknown parents, and PersonSql would write 0
    // for any not yet in the table.
    PutPeople();
    const auto source = SourceRows(table, {kID});
    const QString families = BulkMap(QStringLiteral("families"));
    const QString scope = chosen ? QStringLiteral("CROSS JOIN %1 c ON c.[old] = s.[ID]").arg(BulkMap(QStringLiteral("chosen families"))) : QString();
    const int last = LastId(table.Name());
    // All of them with ids without gaps move by one offset: no map is read
    // per row.
    const std::optional<qint64> offset
        = chosen ? std::nullopt : MapIdRange(table.Name(), QStringLiteral("families"), last, false, m_FamilyMap);
    if (!offset) {
        // Numbers the families after the target's last one: with last 50, the chosen ids 2, 6, 7
        // become 51, 52, 53. The whole map exists before a row is written, so [Alternate ID] can
        // name a later family.
        RunBulk(QStringLiteral("INSERT INTO %1 ([old], [new]) SELECT s.[ID], %2 + row_number() OVER (ORDER BY s.[ID]) FROM %3 s %4")
                    .arg(families)
                    .arg(last)
                    .arg(source->Table(), scope),
            0);
    }
    if (m_bCancelled)
        return;
    // In the offset form the map is still needed, as [Alternate ID] is translated through it; only
    // [ID] itself skips the look-up.
    const int written = RunBulk(InsertSelectSql(table.Name(), columns,
                                    {{kID, offset ? QStringLiteral("s.[ID] + ?1") : QStringLiteral("m.[new]")},
                                        {QStringLiteral("Father"), PersonSql(QStringLiteral("s.[Father]"))},
                                        {QStringLiteral("Mother"), PersonSql(QStringLiteral("s.[Mother]"))},
                                        {kResearcher, MappedSql(kResearchers, QStringLiteral("s.[Researcher]"))},
                                        {QStringLiteral("Alternate ID"), SelfSql(QStringLiteral("families"), QStringLiteral("s.[Alternate ID]"))}},
                                    offset ? QStringLiteral("FROM %1 s ORDER BY s.[ID]").arg(source->Table())
                                           : QStringLiteral("FROM %1 s CROSS JOIN %2 m ON m.[old] = s.[ID] ORDER BY s.[ID]").arg(source->Table(), families)),
        chosen ? int(chosen->size()) : SourceRowCount(table.Name()),
        offset ? QVariantList{*offset} : QVariantList());
    if (written > 0)
        Count(table.Name(), written);
    if (!offset)
        ReadMap(QStringLiteral("families"), m_FamilyMap);
}

void CDatabaseTransfer::ExportChildLinks()
{
    CopyChildLinks();
}

void CDatabaseTransfer::ImportChildLinks()
{
    CopyChildLinks();
}

// The child and spouse links whose person and family were both copied, with
// their person, family and researcher in the target's ids. An export takes
// them person by person (by the source person's id), an import by [ID].
QString CDatabaseTransfer::FamilyLinkJoins(const QString& personColumn) const
{
    // The joins also select: a link whose person or family has no entry in the maps finds no
    // partner and drops out. CROSS JOIN makes SQLite keep this order, with the source rows outside
    // and both maps looked up by key.
    return QStringLiteral("CROSS JOIN %1 p ON p.[old] = s.[%3] CROSS JOIN %2 f ON f.[old] = s.[Family Ref] ")
        .arg(BulkMap(kPeople), BulkMap(QStringLiteral("families")), personColumn);
}

void CDatabaseTransfer::CopyChildLinks()
{
    m_ChildLinkMap.clear();
    // Reset before any return, so that CopyEvents does not translate the links of an earlier run.
    m_nDefiningEventAfter = -1;
    MakeMapTable(QStringLiteral("child links"));
    if (m_bCancelled)
        return;
    StartCopier(692);
    CTransferTable table = Table(QStringLiteral("Child to Family Links"));
    const QStringList& columns = table.Columns();
    PutPeople();
    // Read in the order the links are numbered in, so that neither statement
    // sorts them.
    const auto source = SourceRows(table, IsExport() ? QStringList{QStringLiteral("Child Ref"), kID} : QStringList{kID});
    QString where = QStringLiteral("WHERE s.[Child Ref] > 0 AND s.[Family Ref] > 0 AND p.[new] > 0 AND f.[new] > 0");
    if (IsExport()) {
        // A source without the column gives 0 for every link, so none then counts as preferred or
        // passed over. Both tests may apply at once: flags 0x500 have the preferred bit but are
        // still refused for the passed-over bit 0x400.
        const QString flags = QStringLiteral("coalesce(%1, 0)").arg(SourceColumnSql(columns, QStringLiteral("Flags")));
        if (!m_pExport->m_bAllParentLinks)
            where += QStringLiteral(" AND (%1 & %2) != 0").arg(flags).arg(kLinkPreferred);
        if (!m_pExport->m_bIncludeFlagged)
            where += QStringLiteral(" AND (%1 & %2) = 0").arg(flags).arg(kLinkPassedOver);
    }
    const QString order = IsExport() ? QStringLiteral("s.[Child Ref], s.[ID]") : QStringLiteral("s.[ID]");
    // Taken before the rows are written, it later marks the border between old and new: with last
    // 200, the links with ids above 200 are the copied ones.
    const int last = LastId(table.Name());
    const QHash<QString, QString> replaced {{QStringLiteral("Child Ref"), QStringLiteral("p.[new]")},
        {QStringLiteral("Family Ref"), QStringLiteral("f.[new]")}, {kResearcher, MappedSql(kResearchers, QStringLiteral("s.[Researcher]"))},
        {QStringLiteral("Alternate ID"), SelfSql(QStringLiteral("child links"), QStringLiteral("s.[Alternate ID]"))}};
    // An import of everyone takes every link of people and families of the
    // source: ids without a gap move by one offset.
    std::optional<qint64> offset;
    // Only a candidate: WriteNumbered gives the offset up when a row is left out by the joins or
    // the conditions.
    if (!IsExport() && AllPeopleMapped())
        offset = MapIdRange(table.Name(), QStringLiteral("child links"), last, false, m_ChildLinkMap);
    if (m_bCancelled)
        return;
    const int written = WriteNumbered(table.Name(), QStringLiteral("child links"), last, offset, m_ChildLinkMap,
        source->Table(), FamilyLinkJoins(QStringLiteral("Child Ref")), where, order, columns, replaced);
    if (m_bCancelled)
        return;
    if (written > 0) {
        Count(table.Name(), written);
        // Their defining events are translated once the events are copied.
        if (columns.contains(QStringLiteral("Defining Event")))
            m_nDefiningEventAfter = last;
    }
}

void CDatabaseTransfer::ExportSpouseLinks()
{
    CopySpouseLinks();
}

void CDatabaseTransfer::ImportSpouseLinks()
{
    CopySpouseLinks();
}

// One statement does it all: no id has to be known in advance, so there is neither a map nor an
// offset. The ORDER BY fixes the order in which the new ids are given.
void CDatabaseTransfer::CopySpouseLinks()
{
    if (m_bCancelled)
        return;
    StartCopier(693);
    CTransferTable table = Table(QStringLiteral("Spouse to Family Links"));
    PutPeople();
    const auto source = SourceRows(table, IsExport() ? QStringList{QStringLiteral("Spouse Ref"), kID} : QStringList{kID});
    // Numbered by the engine in the order written: nothing names them.
    const int written = RunBulk(InsertSelectSql(table.Name(), WithoutId(table.Columns()),
                                    {{QStringLiteral("Spouse Ref"), QStringLiteral("p.[new]")}, {QStringLiteral("Family Ref"), QStringLiteral("f.[new]")},
                                        {kResearcher, MappedSql(kResearchers, QStringLiteral("s.[Researcher]"))}},
                                    QStringLiteral("FROM %1 s %2 WHERE s.[Spouse Ref] > 0 AND s.[Family Ref] > 0 AND p.[new] > 0 AND f.[new] > 0 ORDER BY %3")
                                        .arg(source->Table(), FamilyLinkJoins(QStringLiteral("Spouse Ref")),
                                            IsExport() ? QStringLiteral("s.[Spouse Ref], s.[ID]") : QStringLiteral("s.[ID]"))),
        SourceRowCount(table.Name()));
    if (written > 0)
        Count(table.Name(), written);
}

void CDatabaseTransfer::CopyIndividualFlags()
{
    if (m_bCancelled || (IsExport() ? !m_pExport->m_bFlags : !m_pImport->m_bFlagAssignments))
        return;
    CopyObjectFlags(QStringLiteral("Individual Flags"), QStringLiteral("Ind ID"), m_IndividualMap, m_IndFlagMap, 695);
}

// Copies row by row, since each assignment is checked against the target first. A pair already
// there is skipped; this also covers two source flags that map to the same target flag.
void CDatabaseTransfer::CopyObjectFlags(const QString& name, const QString& objectColumn, const IdMap& objects,
    const IdMap& flags, int messageId)
{
    StartCopier(messageId);
    CTransferTable table = Table(name);
    const QString flagColumn = QStringLiteral("Flag ID");
    table.ForEach(QString(), {}, [&](CTransferRow& row) {
        if (!NextRow())
            return false;
        const int object = Map(objects, row.Int(objectColumn));
        const int flag = Map(flags, row.Int(flagColumn));
        if (object <= 0 || flag <= 0 || table.TargetHas({objectColumn, flagColumn}, {object, flag}))
            return true;
        row.Set(objectColumn, object);
        row.Set(flagColumn, flag);
        table.Insert(row, true);
        Count(table.Name());
        return true;
    });
}

void CDatabaseTransfer::CopyEvents()
{
    CopyEventRows();
    if (m_bCancelled)
        return;
    // Child links came before the events they name as defining; one whose
    // event stays behind (or no events were copied) is left without one.
    if (m_nDefiningEventAfter >= 0) {
        // [Defining Event] inside the look-up means the column of the link being updated, as the
        // map table has only [old] and [new]. The bound last id keeps links that were in the
        // target before out of the update; they hold target ids already.
        m_Target.GetDatabase()->Execute(
            QStringLiteral("UPDATE main.[Child to Family Links] SET [Defining Event] = %1 WHERE [ID] > ? AND [Defining Event] > 0")
                .arg(MappedSql(QStringLiteral("events"), QStringLiteral("[Defining Event]"))),
            {m_nDefiningEventAfter});
        m_nDefiningEventAfter = -1;
    }
}

void CDatabaseTransfer::CopyEventRows()
{
    m_EventMap.clear();
    m_WitnessMap.clear();
    m_nNameVarAfter = -1;
    // Both map tables exist from here on, even when no events are copied: the names, and the
    // translation of defining events, read the events table.
    MakeMapTable(QStringLiteral("events"));
    MakeMapTable(QStringLiteral("witnesses"));
    if (m_bCancelled)
        return;
    // 1 means no choice by tag. An export filter of 0 leaves the decision to the events switch,
    // while any other value copies events even with that switch off.
    int filter = 1;
    if (IsExport()) {
        if (!m_pExport->m_bEvents && m_pExport->m_nEventFilter == 0)
            return;
        filter = m_pExport->m_nEventFilter == 0 ? 1 : m_pExport->m_nEventFilter;
    } else if (!m_pImport->m_bEvents) {
        return;
    }
    StartCopier(IsExport() && m_pExport->m_nEventFilter != 0 ? 2599 : 473);
    DbDatabase& target = *m_Target.GetDatabase();
    DbDatabase& sourceDb = *m_pSource->GetDatabase();
    CTransferTable table = Table(QStringLiteral("Events"));
    CTransferTable witnesses = Table(QStringLiteral("Witnesses"));
    const QStringList& columns = table.Columns();
    const QString participants[] = {QStringLiteral("Primary"), QStringLiteral("Spouse"), QStringLiteral("Other")};
    QString where;
    if (IsExport() && filter != 1) {
        // The tags the filter lets through, from the definitions now in the
        // target, as the texts the events hold.
        QHash<QString, int> tagFlags;
        if (filter >= 5) {
            // The same tag may have several rows; their bits are joined, so a group counts when
            // any of the rows has it.
            for (const QVariantList& tag : target.Query(QStringLiteral("SELECT [Tag], [Flags] FROM [Event Tags]")))
                tagFlags[tag.at(0).toString().toUpper()] |= tag.at(1).toInt();
        }
        const auto passesFilter = [&](const QString& tagText) {
            // Comparison is in upper case, but the table below keeps the spelling found in the
            // events, because the final condition compares the stored text itself. A filter number
            // not listed here lets nothing through.
            const QString tag = tagText.toUpper();
            switch (filter) {
            case 2: return tag == QLatin1String("BIRT");
            case 3: return tag == QLatin1String("BIRT") || tag == QLatin1String("DEAT");
            case 4: return tag == QLatin1String("BIRT") || tag == QLatin1String("DEAT") || tag == QLatin1String("MARR");
            case 5: return (tagFlags.value(tag) & kTagBasic) != 0;
            case 6: return (tagFlags.value(tag) & kTagGroupA) != 0;
            case 7: return (tagFlags.value(tag) & kTagGroupB) != 0;
            case 8: return (tagFlags.value(tag) & kTagGroupC) != 0;
            case 9: return (tagFlags.value(tag) & kTagGroupD) != 0;
            default: return false;
            }
        };
        target.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(BulkMap(QStringLiteral("tags"))));
        target.Execute(QStringLiteral("CREATE TEMP TABLE [xfer tags] ([tag] TEXT PRIMARY KEY)"));
        m_BulkTables.append(QStringLiteral("tags"));
        // An event without a tag is treated as one with an empty text, here and in the condition,
        // since NULL would match nothing in an IN list.
        for (const QVariantList& tag : sourceDb.Query(QStringLiteral("SELECT DISTINCT coalesce([Tag], '') FROM [Events]"))) {
            if (passesFilter(tag.at(0).toString()))
                target.Execute(QStringLiteral("INSERT OR IGNORE INTO %1 ([tag]) VALUES (?)").arg(BulkMap(QStringLiteral("tags"))),
                    {tag.at(0).toString()});
        }
        where += QStringLiteral(" AND coalesce(%1, '') IN (SELECT [tag] FROM %2)")
                     .arg(SourceColumnSql(columns, QStringLiteral("Tag")), BulkMap(QStringLiteral("tags")));
    }
    // Unknown parents get their ids in the order the events name them.
    {
        DbStatement unknown(sourceDb.Handle(),
            QStringLiteral("SELECT [Primary], [Spouse], [Other] FROM [Events] WHERE [Primary] < -1 OR [Spouse] < -1 OR [Other] < -1 "
                           "ORDER BY [ID]"));
        while (unknown.Step()) {
            for (int i = 0; i < 3; ++i) {
                const int id = int(unknown.Int64(i));
                if (id < -1)
                    m_Target.TransferIds().MapUnknownParentID(id);
            }
        }
        // Then those only witnesses name, so that a witness names the same
        // unknown parent in the target as his event does.
        if (sourceDb.HasTable(witnesses.Name())) {
            DbStatement witnessed(sourceDb.Handle(),
                QStringLiteral("SELECT [Ind ID] FROM [Witnesses] WHERE [Ind ID] < -1 ORDER BY [Event ID], [ID]"));
            while (witnessed.Step())
                m_Target.TransferIds().MapUnknownParentID(int(witnessed.Int64(0)));
        }
    }
    // Comes after both walks above, because each may have added unknown parents that the joins
    // below look up.
    PutPeople();
    PutMap(QStringLiteral("contacts"), m_ContactMap);
    PutMap(QStringLiteral("place names"), m_PlaceNameMap);
    // An event goes with any of its people (each p1 .. p3 their map's row);
    // an export leaves out those of people copied privately.
    QString joins;
    QStringList anyone;
    QStringList privateOne;
    for (int i = 0; i < 3; ++i) {
        const QString column = QStringLiteral("s.[%1]").arg(participants[i]);
        // LEFT JOIN keeps an event when some of its people have no entry; [old] is the key, so
        // each join finds one row at most and no event is doubled.
        joins += QStringLiteral("LEFT JOIN %1 p%2 ON p%2.[old] = %3 ").arg(BulkMap(kPeople)).arg(i + 1).arg(column);
        // Only a person with an id above 0 carries an event: one that names nobody but unknown
        // parents is left out.
        anyone << QStringLiteral("(%1 > 0 AND p%2.[new] IS NOT NULL)").arg(column).arg(i + 1);
        // The coalesce matters under the NOT further down. Without it a person with no entry would
        // give NULL, NOT NULL is NULL again, and the event would be dropped although nobody in it
        // was copied privately.
        privateOne << QStringLiteral("(%1 > 0 AND coalesce(p%2.[mode], 1) != 1)").arg(column).arg(i + 1);
    }
    where = QStringLiteral("WHERE (%1)").arg(anyone.join(QStringLiteral(" OR "))) + where;
    if (IsExport()) {
        if (!m_pExport->m_bIncludeFlagged)
            where += QStringLiteral(" AND (coalesce(%1, 0) & %2) = 0").arg(SourceColumnSql(columns, QStringLiteral("Flags"))).arg(kEventPassedOver);
        where += QStringLiteral(" AND NOT (%1)").arg(privateOne.join(QStringLiteral(" OR ")));
    }
    const auto source = SourceRows(table, {kID});
    const QString events = BulkMap(QStringLiteral("events"));
    const int last = LastId(table.Name());
    // An import of everyone takes every event of a person of the source: ids
    // without a gap move by one offset.
    std::optional<qint64> offset;
    if (!IsExport() && AllPeopleMapped())
        offset = MapIdRange(table.Name(), QStringLiteral("events"), last, false, m_EventMap);
    if (m_bCancelled)
        return;
    QHash<QString, QString> replaced {
        {kResearcher, MappedSql(kResearchers, QStringLiteral("s.[Researcher]"))},
        {QStringLiteral("Contact Ref"), MappedSql(QStringLiteral("contacts"), QStringLiteral("s.[Contact Ref]"))},
        {QStringLiteral("Place"), MappedSql(QStringLiteral("place names"), QStringLiteral("s.[Place]"))},
        {QStringLiteral("Alternate ID"), SelfSql(QStringLiteral("events"), QStringLiteral("s.[Alternate ID]"))}};
    // The three people are already joined, so their new ids come from p1 to p3 without a further
    // look-up. A value of -1 stays, one without an entry becomes 0, and so does NULL.
    for (int i = 0; i < 3; ++i)
        replaced.insert(participants[i],
            QStringLiteral("CASE WHEN s.[%1] = -1 THEN -1 WHEN s.[%1] > 0 OR s.[%1] < -1 THEN coalesce(p%2.[new], 0) ELSE 0 END")
                .arg(participants[i])
                .arg(i + 1));
    const int written = WriteNumbered(table.Name(), QStringLiteral("events"), last, offset, m_EventMap, source->Table(),
        joins, where, QStringLiteral("s.[ID]"), columns, replaced);
    if (m_bCancelled)
        return;
    if (written > 0) {
        Count(table.Name(), written);
        // Their name variants are translated once the names are copied.
        if (columns.contains(QStringLiteral("Name Var")))
            m_nNameVarAfter = last;
    }

    // The witnesses of each event copied, after it, by their sequence; a
    // witness who stays behind is left out, one without a person (0 or -1)
    // keeps the value, an unknown parent takes his id in the target.
    const auto witnessRows = SourceRows(witnesses);
    const QString witnessMap = BulkMap(QStringLiteral("witnesses"));
    const QString witnessJoins = QStringLiteral("CROSS JOIN %1 e ON e.[old] = s.[Event ID] LEFT JOIN %2 p ON p.[old] = s.[Ind ID] ")
                                     .arg(events, BulkMap(kPeople));
    // A witness with person 30 is left out when 30 has no new id; one with NULL, 0, -1 or an
    // unknown parent passes. Sorting by the new event id first numbers the witnesses of one event
    // in a row, and [ID] settles equal sequences.
    RunBulk(QStringLiteral("INSERT INTO %1 ([old], [new]) SELECT s.[ID], %2 + row_number() OVER (ORDER BY e.[new], %3, s.[ID]) "
                           "FROM %4 s %5 WHERE NOT (coalesce(s.[Ind ID], 0) > 0 AND coalesce(p.[new], 0) <= 0)")
                .arg(witnessMap)
                .arg(LastId(witnesses.Name()))
                .arg(SourceColumnSql(witnesses.Columns(), QStringLiteral("Sequence")), witnessRows->Table(), witnessJoins),
        0);
    if (m_bCancelled)
        return;
    // The map already holds only the witnesses chosen, so the condition is not repeated; the joins
    // are, as they supply the new event and person ids.
    const int witnessesWritten = RunBulk(InsertSelectSql(witnesses.Name(), witnesses.Columns(),
                                             {{kID, QStringLiteral("w.[new]")}, {QStringLiteral("Event ID"), QStringLiteral("e.[new]")},
                                                 {QStringLiteral("Ind ID"),
                                                     QStringLiteral("CASE WHEN s.[Ind ID] > 0 OR s.[Ind ID] < -1 THEN coalesce(p.[new], 0) "
                                                                    "ELSE coalesce(s.[Ind ID], 0) END")},
                                                 {kResearcher, MappedSql(kResearchers, QStringLiteral("s.[Researcher]"))}},
                                             QStringLiteral("FROM %1 s CROSS JOIN %2 w ON w.[old] = s.[ID] %3 ORDER BY w.[new]")
                                                 .arg(witnessRows->Table(), witnessMap, witnessJoins)),
        SourceRowCount(witnesses.Name()));
    if (m_bCancelled)
        return;
    if (witnessesWritten > 0)
        Count(witnesses.Name(), witnessesWritten);
    ReadMap(QStringLiteral("witnesses"), m_WitnessMap);
}

void CDatabaseTransfer::CopyNames()
{
    m_NameMap.clear();
    MakeMapTable(QStringLiteral("names"));
    if (m_bCancelled)
        return;
    StartCopier(694);
    // The identifier classes of the source, for the export's name switches
    // (of a number given in several languages, the last row's).
    IdMap classes;
    for (const QVariantList& type : m_pSource->GetDatabase()->Query(QStringLiteral("SELECT [Type ID], [Class] FROM [Identifier Types]")))
        classes.insert(type.at(0).toInt(), type.at(1).toInt());
    PutMap(QStringLiteral("classes"), classes);
    PutMap(QStringLiteral("identifier types"), m_IdentTypeMap);
    // Made only when the events copier has not run, so that the look-up of [Defining Event] finds
    // a table. Making it again after the events would empty the map.
    if (!m_BulkTables.contains(QStringLiteral("events")))
        MakeMapTable(QStringLiteral("events"));
    PutPeople();
    CTransferTable table = Table(QStringLiteral("Individual Names"));
    const QStringList& columns = table.Columns();
    // A type that is missing from the source's list, or no type, has class 0 and so falls on the
    // side of the names.
    const QString typeClass = QStringLiteral("coalesce(c.[new], 0)");
    QString where = QStringLiteral("WHERE s.[Ind ID] > 0");
    // A principal name passes this test in any case. Of the others, classes below 5 follow the
    // switch for alternate names and the rest the one for identifiers: with only alternate names
    // on, class 2 passes and class 7 does not.
    if (IsExport())
        where += QStringLiteral(" AND (coalesce(%1, 0) != 0 OR %2)")
                     .arg(SourceColumnSql(columns, QStringLiteral("Principal")),
                         QStringLiteral("CASE WHEN %1 < 5 THEN %2 ELSE %3 END")
                             .arg(typeClass)
                             .arg(m_pExport->m_bAlternateNames ? 1 : 0)
                             .arg(m_pExport->m_bIdentifiers ? 1 : 0));
    // A private copy keeps only some names: no identifiers (2), only the
    // names marked to be kept (3 and 4).
    where += QStringLiteral(" AND NOT (p.[mode] = 2 AND %1 > 4) AND NOT (p.[mode] IN (3, 4) AND (coalesce(%2, 0) & %3) = 0)")
                 .arg(typeClass, SourceColumnSql(columns, QStringLiteral("Flags")))
                 .arg(kNamePrivateKept);
    // The people join drops names of people who were not copied; the class join only adds a value,
    // so a name of unknown type is kept.
    const QString joins = QStringLiteral("CROSS JOIN %1 p ON p.[old] = s.[Ind ID] LEFT JOIN %2 c ON c.[old] = %3 ")
                              .arg(BulkMap(kPeople), BulkMap(QStringLiteral("classes")), SourceColumnSql(columns, QStringLiteral("Type")));
    const QString order = QStringLiteral("s.[Ind ID], %1, s.[ID]").arg(SourceColumnSql(columns, QStringLiteral("Sequence")));
    // Read in the order the names are numbered in (the source's index of a
    // person's names gives it), so that neither statement sorts them.
    const auto source = SourceRows(table, {QStringLiteral("Ind ID"), QStringLiteral("Sequence"), kID});
    const int last = LastId(table.Name());
    // An import of everyone takes every name of a person of the source: ids
    // that follow the order without a gap move by one offset.
    std::optional<qint64> offset;
    // MapIdRange names [Sequence] in its own query, so the column must exist. The ids must run
    // without a gap along that order, not merely among themselves: if name 10 has sequence 2 and
    // name 11 of the same person sequence 1, the differences are 8 and 10 and no offset is given.
    if (!IsExport() && columns.contains(QStringLiteral("Sequence")) && AllPeopleMapped())
        offset = MapIdRange(table.Name(), QStringLiteral("names"), last, false, m_NameMap,
            QStringLiteral("[Ind ID], [Sequence], [ID]"));
    if (m_bCancelled)
        return;
    // A private copy's names take the name it was given, without phonetic keys.
    const QString hidden = QStringLiteral("p.[mode] IN (3, 4)");
    // Reads the name from the target's own individuals, so they must be written before the names
    // are.
    const auto privateName = [&](const QString& column) {
        return QStringLiteral("CASE WHEN %1 AND EXISTS (SELECT 1 FROM main.[Individuals] WHERE [ID] = p.[new]) "
                              "THEN (SELECT [%2] FROM main.[Individuals] WHERE [ID] = p.[new]) ELSE s.[%2] END")
            .arg(hidden, column);
    };
    // [Type] differs from the other keys: a type without an entry in its map keeps its number,
    // where [Researcher] and [Defining Event] fall to 0.
    const QHash<QString, QString> replaced {{QStringLiteral("Ind ID"), QStringLiteral("p.[new]")},
        {QStringLiteral("Name"), privateName(QStringLiteral("Name"))},
        {QStringLiteral("Surname"), privateName(QStringLiteral("Surname"))},
        {QStringLiteral("Phonetic Surname"), QStringLiteral("CASE WHEN %1 THEN NULL ELSE s.[Phonetic Surname] END").arg(hidden)},
        {QStringLiteral("Phonetic Name"), QStringLiteral("CASE WHEN %1 THEN NULL ELSE s.[Phonetic Name] END").arg(hidden)},
        {QStringLiteral("Type"), QStringLiteral("coalesce((SELECT [new] FROM %1 WHERE [old] = s.[Type]), s.[Type])")
                                     .arg(BulkMap(QStringLiteral("identifier types")))},
        {kResearcher, MappedSql(kResearchers, QStringLiteral("s.[Researcher]"))},
        {QStringLiteral("Defining Event"), MappedSql(QStringLiteral("events"), QStringLiteral("s.[Defining Event]"))}};
    const int written = WriteNumbered(table.Name(), QStringLiteral("names"), last, offset, m_NameMap, source->Table(),
        joins, where, order, columns, replaced);
    if (m_bCancelled)
        return;
    if (written > 0)
        Count(table.Name(), written);
}

// Closes the circle between events and names: events are copied first and keep the source's name
// ids until the names have their map. Only events above the last old id are touched, and the reset
// at the end stops a second translation.
void CDatabaseTransfer::FixEventNameVariants()
{
    if (m_bCancelled || m_nNameVarAfter < 0)
        return;
    m_Target.GetDatabase()->Execute(QStringLiteral("UPDATE main.[Events] SET [Name Var] = %1 WHERE [ID] > ? AND [Name Var] > 0")
                                        .arg(MappedSql(QStringLiteral("names"), QStringLiteral("[Name Var]"))),
        {m_nNameVarAfter});
    m_nNameVarAfter = -1;
}

// Research (H) and correspondence (K) are copied after the notes; their
// notes wait for them.
const QString kLateNoteLetters = QStringLiteral("HK");

void CDatabaseTransfer::CopyNotes()
{
    CopyNotesOf(kLateNoteLetters, true);
}

// Has to run once the maps of research and correspondence are filled; before that, their notes
// would find no record and be left behind.
void CDatabaseTransfer::CopyLateNotes()
{
    CopyNotesOf(kLateNoteLetters, false);
}

// The notes whose letter is among letters, or with except all others.
void CDatabaseTransfer::CopyNotesOf(const QString& letters, bool except)
{
    if (m_bCancelled)
        return;
    StartCopier(472);
    // Each letter names the kind of record a note belongs to; its map gives the record's new id,
    // and no map means that the note is not copied.
    const auto mapOf = [&](QChar letter) -> const IdMap* {
        switch (letter.unicode()) {
        case 'A': return &m_PlaceNameMap;
        case 'C': return &m_ChildLinkMap;
        case 'E': return &m_EventMap;
        case 'F': return &m_FamilyMap;
        case 'H': return &m_ResearchMap;
        case 'I': return &m_IndividualMap;
        case 'K': return &m_CorrespondenceMap;
        case 'M': return &m_MediaMap;
        case 'N': return &m_NameMap;
        case 'P': return &m_PlaceMap;
        case 'R': return &m_ResearcherMap;
        case 'S': return &m_SourceMap;
        case 'T': return &m_CitationMap;
        case 'U': return &m_SourceTemplateMap;
        case 'X': return &m_ContactMap;
        default: return nullptr; // spouse links and anything else stay behind
        }
    };
    // An export tests the note's type, G or R, for the letters listed, and lets other types
    // through; an import goes by the switch of the record kind, whatever the type.
    const auto allowed = [&](QChar letter, const QString& noteType) {
        if (IsExport()) {
            if (QStringLiteral("ACEFINOPTX").contains(letter)) {
                if (noteType == QLatin1String("G") && !m_pExport->m_bGeneralNotes)
                    return false;
                if (noteType == QLatin1String("R") && !m_pExport->m_bResearchNotes)
                    return false;
            }
            return letter != QLatin1Char('S') || m_pExport->m_bSources;
        }
        const CImportOptionsDoc& o = *m_pImport;
        switch (letter.unicode()) {
        case 'A': case 'P': return o.m_bPlaces;
        case 'C': case 'F': case 'I': case 'N': case 'O': case 'X': return o.m_bIndividuals;
        case 'E': return o.m_bEvents;
        case 'S': return o.m_bSources;
        case 'T': return o.m_bCitations;
        default: return true;
        }
    };
    // Codes in a note are read in the source database and may leave out
    // its private passages: the notes set copies each note.
    CNotesSet fromNotes(m_pSource->GetDatabase());
    CNotesSet toNotes(m_Target.GetDatabase());
    if (!fromNotes.OpenChecked() || !toNotes.OpenChecked())
        return;
    fromNotes.SetCurrentIndex(QStringLiteral("PrimaryKey"));
    const bool keepPrivate = !IsExport() || m_pExport->m_bPrivateText;
    for (MoveToFirstRow(fromNotes); !fromNotes.IsEOF(); fromNotes.MoveNext()) {
        if (!NextRow())
            return;
        const QChar letter = FirstLetter(fromNotes.m_RefType);
        if (letters.contains(letter) == except)
            continue;
        const IdMap* map = mapOf(letter);
        if (!map || !allowed(letter, fromNotes.m_NoteType))
            continue;
        const int ref = Map(*map, fromNotes.m_Ref);
        if (ref <= 0)
            continue;
        const int copy = toNotes.CopyNoteFrom(fromNotes, ref, Map(m_ResearcherMap, fromNotes.m_Researcher), keepPrivate);
        if (copy > 0) {
            // Filled by both passes and not cleared here; CarryFieldCodes finds the copied notes
            // through it.
            m_NoteMap.insert(fromNotes.m_ID, copy);
            Count(QStringLiteral("Notes"));
        }
    }
}

// Has to run after the copiers whose maps it reads, the late notes included: it goes through the
// source's list of texts with codes, finds each text's copy in the target and replaces the record
// ids within it. Owners and codes are both translated through those maps.
void CDatabaseTransfer::CarryFieldCodes()
{
    if (m_bCancelled)
        return;
    DbDatabase& target = *m_Target.GetDatabase();
    DbDatabase& source = *m_pSource->GetDatabase();
    // Kinds may share a map, as E1 and E2 both belong to events; a kind not listed has no owner
    // and is passed over.
    const auto ownerMap = [&](const QString& kind) -> const IdMap* {
        if (kind == QLatin1String("N"))
            return &m_NoteMap;
        if (kind == QLatin1String("E1") || kind == QLatin1String("E2"))
            return &m_EventMap;
        if (kind == QLatin1String("MD"))
            return &m_MediaMap;
        if (kind == QLatin1String("J"))
            return &m_ProjectMap;
        if (kind == QLatin1String("TL") || kind == QLatin1String("TR"))
            return &m_CitationMap;
        return nullptr;
    };
    // These letters are not those of the notes: here L stands for the places' map and S for the
    // citations', where the notes use P and T.
    const auto recordMap = [&](QChar letter) -> const IdMap* {
        switch (letter.unicode()) {
        case 'L': return &m_PlaceMap;
        case 'I': return &m_IndividualMap;
        case 'N': return &m_NameMap;
        case 'E': return &m_EventMap;
        case 'S': return &m_CitationMap;
        case 'A': return &m_PlaceNameMap;
        default: return nullptr;
        }
    };
    // Each copied text once: its codes follow the copied records; a code
    // whose record stayed behind gives way to the record's name, so that it
    // never points at an unrelated record of this database.
    QSet<QPair<QString, int>> done;
    CFieldCodesLinkSet links(&target);
    const QList<QVariantList> rows
        = source.Query(QStringLiteral("SELECT DISTINCT [Note Ref Type], [Note Ref] FROM [Field Codes Link]"));
    for (const QVariantList& row : rows) {
        const QString kind = row.value(0).toString();
        const IdMap* owners = ownerMap(kind);
        const int owner = owners ? Map(*owners, row.value(1).toInt()) : 0;
        QString text;
        // The target owner is remembered because renumbering is not repeatable: after the first
        // pass the text holds target ids, and a second would take them for source ids.
        if (owner <= 0 || done.contains({kind, owner}) || !CFieldCodesLinkSet::ReadText(target, kind, owner, text))
            continue;
        done.insert({kind, owner});
        const int renumbered = CFieldCodesLinkSet::RenumberReferences(text,
            [&](QChar letter, int id) {
                // -1 reports a record that has no copy; the second function then supplies the text
                // to put in its place.
                const IdMap* map = recordMap(letter);
                const int mapped = map ? Map(*map, id) : 0;
                return mapped > 0 ? mapped : -1;
            },
            [&](QChar letter, int id) {
                // Looks in the source, as the id is still a source id and the record has no
                // counterpart in the target.
                QString label;
                QString idText;
                QString name;
                CFieldCodesLinkSet::DescribeReferencedRecord(source, letter, id, label, idText, name);
                return name;
            });
        if (renumbered > 0)
            CFieldCodesLinkSet::WriteText(target, kind, owner, text);
        // Called for each text that was found, renumbered or not, so a text that needed no change
        // has its links synchronised too.
        links.SyncLinksForText(kind, owner, text, CFieldCodesLinkSet::kRepair);
    }
}

// The family graph: loading from the four family tables, refreshing single
// nodes, freeing what walks made, the birth estimate and the mark helpers.
#include "database/FamilyGraph.h"

#include "database/DocumentTables.h"
#include "database/OutputRun.h"
#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "database/TamrixDocPrivate.h"
#include "foundation/Calendars.h"
#include "foundation/NameText.h"
#include "foundation/NullValues.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "model/DataItems.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbStatement.h"
#include "prefs/OptionsDoc.h"

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

constexpr int kStrLoadingGraph = 1995;
constexpr int kProgressAnimation = 336;
constexpr int kPumpIntervalMs = 100;
int g_pumpIntervalMs = kPumpIntervalMs;

// Record types of the source focus's collected ids.
constexpr int kSelectIndividuals = 0;
constexpr int kSelectChildLinks = 6;
constexpr int kSelectFamilies = 12;

// Estimates: seventy years before a death; the gaps between a parent's
// birth and a child's, in sort-date units (100000 a year).
constexpr int kYear = 100000;
constexpr int kLifeSpan = 70 * kYear;
constexpr int kFatherAge = 26 * kYear;
constexpr int kMotherAge = 22 * kYear;
constexpr int kChildSpacing = 2 * kYear;
constexpr int kSpouseGap = 4 * kYear;
constexpr int kEstimated = 4; // sort-date qualifier
constexpr qint64 kMaxSortKey = 9999 * qint64(kYear) + 99999; // the year 9999, either era

// A Long cell: null and the pseudo-null read as 0. One call a cell: the
// column reader gives 0 for a null.
int IntOrZero(sqlite3_stmt* row, int column)
{
    return LongOrZero(qint32(sqlite3_column_int64(row, column)));
}

// The sex index of a [Sex] cell. The one-letter codes are looked up in a
// table filled on first use; any other text goes the long way.
class SexIndexes
{
public:
    int Of(sqlite3_stmt* row, int column)
    {
        const unsigned char* text = sqlite3_column_text(row, column);
        if (!text)
            return GetGenderIndex(QStringView(), 2);
        if (text[0] != 0 && text[0] < 0x80 && text[1] == 0) {
            int& index = m_letters[text[0]];
            if (index < 0) {
                const char16_t letter = text[0];
                index = GetGenderIndex(QStringView(&letter, 1), 2);
            }
            return index;
        }
        return GetGenderIndex(QString::fromUtf8(reinterpret_cast<const char*>(text), sqlite3_column_bytes(row, column)), 2);
    }

private:
    int m_letters[0x80];

public:
    SexIndexes() { std::fill(std::begin(m_letters), std::end(m_letters), -1); }
};

// The SQL of a Long cell that may be null, null read as the pseudo-null as
// in the recordsets.
QString OrNoValue(const char* column)
{
    return QStringLiteral("ifnull([%1], %2)").arg(QLatin1String(column)).arg(NO_VALUE);
}

// The first birth key of someone the living test counts as living by age:
// the test is monotonic in the key, so the clock is read a few dozen times
// per load instead of once per individual.
int FirstLivingBirthKey(int livingYears)
{
    int low = 1;           // lived too long ago (or the threshold itself)
    int high = INT_MAX;    // young enough
    if (AgeFromSortDate(high) >= livingYears)
        return INT_MAX;
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (AgeFromSortDate(middle) < livingYears)
            high = middle;
        else
            low = middle;
    }
    return high;
}

// While the graph loads, the connection reads the file through a memory
// map: the four tables are read whole, and through the page cache alone a
// large database is read again with a system call per page on every load.
// The file is open exclusively, so nobody can shorten it under the map.
class ScopedMemoryMap
{
public:
    explicit ScopedMemoryMap(DbDatabase& db) : m_db(db)
    {
        m_db.Execute(QStringLiteral("PRAGMA mmap_size=%1").arg(kMapBytes));
    }
    ~ScopedMemoryMap()
    {
        try {
            m_db.Execute(QStringLiteral("PRAGMA mmap_size=0"));
        } catch (const DbException&) {
            // The map only speeds reading; the connection works without resetting it.
        }
    }
    ScopedMemoryMap(const ScopedMemoryMap&) = delete;
    ScopedMemoryMap& operator=(const ScopedMemoryMap&) = delete;

private:
    static constexpr qint64 kMapBytes = qint64(1) << 30;
    DbDatabase& m_db;
};

qint64 RowCount(DbDatabase& db, const char* table)
{
    return db.QueryValue(QStringLiteral("SELECT count(*) FROM [%1]").arg(QLatin1String(table))).toLongLong();
}

// The individuals carrying the "LIVING" flag.
QSet<int> LivingFlagged(DbDatabase& db)
{
    QSet<int> ids;
    const QVariant flag = db.QueryValue(
        QStringLiteral("SELECT [Flag ID] FROM [Flag Names] WHERE [Tag] = ? ORDER BY [ID] LIMIT 1"),
        {QStringLiteral("LIVING")});
    if (!flag.isValid())
        return ids;
    DbStatement rows(db.Handle(), QStringLiteral("SELECT [Ind ID] FROM [Individual Flags] WHERE [Flag ID] = ?"));
    rows.Bind(1, flag);
    while (rows.Step())
        ids.insert(int(rows.Int64(0)));
    return ids;
}

// The link data items (6 the link, 7 the father, 8 the mother) that a
// citation backs: a surety counts only when it is cited.
QSet<qint64> CitedLinkItems(DbDatabase& db)
{
    QSet<qint64> items;
    DbStatement rows(db.Handle(), QStringLiteral("SELECT [Data Item Code], [Data Item Ref] FROM [Citations] "
                                                 "WHERE [Data Item Code] IN (?, ?, ?)"));
    rows.BindAll({int(kItemChildLink), int(kItemChildFather), int(kItemChildMother)});
    while (rows.Step())
        items.insert(rows.Int64(0) << 32 | quint32(rows.Int64(1)));
    return items;
}

// The surety of the father (7) or mother (8) side; below 2 the link's own.
int EffectiveSurety(int surety, int item, int linkId, const QSet<qint64>& cited)
{
    const auto nibble = [&](int code) {
        const int shift = code == 6 ? 0 : code == 7 ? 4 : 8;
        const int value = (surety >> shift) & 0x0F;
        return value > 0 && cited.contains(qint64(code) << 32 | quint32(linkId)) ? value : 0;
    };
    const int value = nibble(item);
    return value > 1 ? value : nibble(6);
}

// As CIndividualsSet::IsLiving, with the age test done once per load.
bool IsLivingRow(int id, int from, int to, int livingYears, int firstLivingBirth, const QSet<int>& flaggedLiving)
{
    const bool livingByAge = to == 0 && (livingYears <= 0 || from == 0 || from >= firstLivingBirth);
    return livingByAge || flaggedLiving.contains(id);
}

// The columns the graph reads of each table, in the order FillFamily and
// LinkChild take them, with a condition (none for the whole table).
QString FamilySql(const QString& where)
{
    return QStringLiteral("SELECT [ID], [Flags], %1, %2, [Surety], [Marriage Date], rowid FROM [Families]%3")
        .arg(OrNoValue("Father"), OrNoValue("Mother"), where);
}

QString ChildLinkSql(const QString& where)
{
    return QStringLiteral("SELECT [ID], [Family Ref], %1, [Flags], [Surety] FROM [Child to Family Links]%2")
        .arg(OrNoValue("Child Ref"), where);
}

void FillFamily(CFamilyNode& family, sqlite3_stmt* row)
{
    family.Fill(int(sqlite3_column_int64(row, 0)), IntOrZero(row, 1), IntOrZero(row, 4), IntOrZero(row, 5),
        sqlite3_column_int64(row, 6));
}

} // namespace

// ---- Loading -------------------------------------------------------------------

// One load of the graph from the four tables: progress, the pump every
// 100 ms with cancel, and the source focus's selection.
class CFamilyGraph::Loader
{
public:
    Loader(CFamilyGraph& graph, bool silent) : m_graph(graph), m_doc(graph.m_Document), m_silent(silent) {}

    // False when cancelled.
    bool Run(DbDatabase& db)
    {
        const qint64 individuals = RowCount(db, "Individuals");
        const qint64 families = RowCount(db, "Families");
        const qint64 childLinks = RowCount(db, "Child to Family Links");
        const qint64 spouseLinks = RowCount(db, "Spouse to Family Links");
        m_total = int(std::min<qint64>(individuals + families + childLinks + spouseLinks, INT_MAX));
        if (!m_silent) {
            CProgressWnd& progress = AppServices::progress();
            progress.SetAnimation(kProgressAnimation);
            progress.SetRange(m_total);
            progress.Reset();
            progress.Show();
            progress.SetMessage(ResString(kStrLoadingGraph, kResEllipsis));
        }
        // Unknown parents take slots of the individual store: the store is
        // sized once for them too, so that no node ever moves.
        const qint64 unknownParents = db.QueryValue(QStringLiteral(
            "SELECT (SELECT count(*) FROM [Families] WHERE [Father] <= 0) "
            "+ (SELECT count(*) FROM [Families] WHERE [Mother] <= 0)")).toLongLong();
        m_graph.Free(true);
        m_graph.m_IndividualStore.reserve(size_t(individuals + unknownParents));
        m_graph.m_FamilyStore.reserve(size_t(families));
        // The rows are found by their place in the stores; the map holds the
        // placeholders.
        m_graph.m_IndividualMap.reserve(qsizetype(unknownParents));
        m_timer.start();
        const ScopedMemoryMap map(db);
        return LoadIndividuals(db) && LoadFamilies(db) && LoadChildLinks(db) && LoadSpouseLinks(db);
    }

    void Finish()
    {
        if (!m_silent)
            AppServices::progress().Close();
    }

    void Completed()
    {
        if (!m_silent)
            AppServices::progress().SetPos(m_total);
    }

private:
    // After each row: the pump when 100 ms have passed; false on a cancel.
    bool Step()
    {
        ++m_rows;
        // The clock is read every 256 rows: often enough for a 100 ms pump.
        if (g_pumpIntervalMs > 0 && ((m_rows & 0xFF) != 0 || m_timer.elapsed() < g_pumpIntervalMs))
            return true;
        m_timer.restart();
        const int cancel = AppServices::pumpMessages();
        if (!m_silent)
            AppServices::progress().SetPos(m_rows);
        return cancel == 0;
    }

    bool LoadIndividuals(DbDatabase& db)
    {
        const int livingYears = GetOptionsDoc().LivingYears;
        const int firstLivingBirth = livingYears > 0 ? FirstLivingBirthKey(livingYears) : 0;
        const QSet<int> flaggedLiving = LivingFlagged(db);
        const CSourceFocus& focus = m_doc.SourceFocus();
        SexIndexes sexes;
        DbStatement statement(db.Handle(),
            QStringLiteral("SELECT [ID], [Sex], [From Date], [To Date], rowid FROM [Individuals]"));
        sqlite3_stmt* const rows = statement.Handle();
        while (statement.Step()) {
            const int id = int(sqlite3_column_int64(rows, 0));
            if (focus.Contains(id, kSelectIndividuals)) {
                const int from = IntOrZero(rows, 2);
                const int to = IntOrZero(rows, 3);
                m_graph.AddIndividualRow(id, sexes.Of(rows, 1), from, to,
                    IsLivingRow(id, from, to, livingYears, firstLivingBirth, flaggedLiving), sqlite3_column_int64(rows, 4));
            }
            if (!Step())
                return false;
        }
        return true;
    }

    bool LoadFamilies(DbDatabase& db)
    {
        const CSourceFocus& focus = m_doc.SourceFocus();
        DbStatement statement(db.Handle(), FamilySql(QString()));
        sqlite3_stmt* const rows = statement.Handle();
        std::vector<CFamilyNode>& store = m_graph.m_FamilyStore;
        while (statement.Step()) {
            const int id = int(sqlite3_column_int64(rows, 0));
            if (focus.Contains(id, kSelectFamilies) && store.size() < store.capacity()) {
                CFamilyNode* family = &store.emplace_back(m_graph.m_pLinkArena.get());
                FillFamily(*family, rows);
                family->m_pFather = Parent(int(sqlite3_column_int64(rows, 2)), family);
                family->m_pMother = Parent(int(sqlite3_column_int64(rows, 3)), family);
                m_graph.PlaceFamilyRow(family);
            }
            if (!Step())
                return false;
        }
        return true;
    }

    // A known parent from the map (none when it is not there), or a
    // placeholder of its own for an unknown one.
    CIndividualNode* Parent(int id, CFamilyNode* family)
    {
        if (id > 0)
            return m_graph.FindIndividual(id);
        CIndividualNode* placeholder = m_graph.NewStoreIndividual();
        const int placeholderId = id == -1 ? m_nextUnknownParent++ : id;
        placeholder->FillUnknown(placeholderId);
        placeholder->m_SpouseFamilies.push_back(family);
        m_graph.m_IndividualMap.insert(placeholderId, placeholder);
        return placeholder;
    }

    bool LoadChildLinks(DbDatabase& db)
    {
        const QSet<qint64> cited = CitedLinkItems(db);
        const CSourceFocus& focus = m_doc.SourceFocus();
        DbStatement statement(db.Handle(), ChildLinkSql(QString()));
        sqlite3_stmt* const rows = statement.Handle();
        while (statement.Step()) {
            if (focus.Contains(int(sqlite3_column_int64(rows, 0)), kSelectChildLinks))
                m_graph.LinkChild(rows, cited);
            if (!Step())
                return false;
        }
        return true;
    }

    bool LoadSpouseLinks(DbDatabase& db)
    {
        DbStatement statement(db.Handle(), QStringLiteral("SELECT %1, %2 FROM [Spouse to Family Links]")
                                               .arg(OrNoValue("Family Ref"), OrNoValue("Spouse Ref")));
        sqlite3_stmt* const rows = statement.Handle();
        while (statement.Step()) {
            m_graph.LinkSpouse(int(sqlite3_column_int64(rows, 0)), int(sqlite3_column_int64(rows, 1)));
            if (!Step())
                return false;
        }
        return true;
    }

    CFamilyGraph& m_graph;
    CTamrixDoc& m_doc;
    const bool m_silent;
    int m_total = 0;
    int m_rows = 0;
    int m_nextUnknownParent = kFirstUnknownParentId;
    QElapsedTimer m_timer;
};

// ---- Loading around chosen people ---------------------------------------------

// The part of the graph around chosen people. The rows it needs are found
// through the link indexes, a generation of people at a time; they are then
// made into nodes in the order of the whole load (each table in record
// order, the links last), so that every list a node of the part holds comes
// out as in the whole graph.
class CFamilyGraph::AroundLoader
{
public:
    AroundLoader(CFamilyGraph& graph, DbDatabase& db)
        : m_graph(graph), m_db(db),
          m_parentsOf(db.Handle(), QStringLiteral("SELECT [Child Ref], [Family Ref] FROM [Child to Family Links] "
                                                   "WHERE [Child Ref] IN (SELECT value FROM json_each(?))")),
          m_spousesOf(db.Handle(), QStringLiteral("SELECT [Spouse Ref], [Family Ref] FROM [Spouse to Family Links] "
                                                   "WHERE [Spouse Ref] IN (SELECT value FROM json_each(?))")),
          m_partnersOf(db.Handle(), QStringLiteral("SELECT [ID], %1, %2 FROM [Families] "
                                                    "WHERE [ID] IN (SELECT value FROM json_each(?))")
                                        .arg(OrNoValue("Father"), OrNoValue("Mother"))),
          m_childrenOf(db.Handle(), QStringLiteral("SELECT [Family Ref], %1 FROM [Child to Family Links] "
                                                    "WHERE [Family Ref] IN (SELECT value FROM json_each(?))")
                                        .arg(OrNoValue("Child Ref")))
    {
    }

    // Finds the rows of the part; false when it would hold more than a
    // quarter of the individuals, or when with the nodes of the parts kept
    // (kept) it would hold more than the whole graph: the whole graph then
    // serves better, and later runs reuse it.
    bool Collect(const QList<int>& people, int around, qsizetype kept)
    {
        const qint64 lastRow = m_db.QueryValue(QStringLiteral("SELECT max(rowid) FROM [Individuals]")).toLongLong();
        const qsizetype limit = qsizetype(std::max<qint64>(kLeastPartLimit, lastRow / 4));
        QSet<int> reached;
        for (const int line : {kAroundAncestors, kAroundDescendants})
            if ((around & line) && !Follow(people, line, limit, reached))
                return false;
        return CollectAround(reached, limit) && kept + m_individuals.size() <= lastRow;
    }

private:
    // Adds to reached the people of one line (ancestors or descendants) of
    // the chosen people, a generation at a time; false past the limit.
    bool Follow(const QList<int>& people, int line, qsizetype limit, QSet<int>& reached)
    {
        QList<int> generation;
        for (const int id : people) {
            if (id > 0 && !generation.contains(id)) {
                reached.insert(id);
                generation.append(id);
            }
        }
        QSet<int> followed(generation.cbegin(), generation.cend());
        while (!generation.isEmpty()) {
            QList<int> next;
            const auto reach = [&](int id) {
                if (id > 0 && id != NO_VALUE && !followed.contains(id)) {
                    followed.insert(id);
                    reached.insert(id);
                    next.append(id);
                }
            };
            if (line == kAroundAncestors) {
                const QList<int> families = FamiliesOf(generation, m_parentsOf, m_parentFamilies);
                ReadPartners(families);
                for (const int family : families) {
                    const auto partners = m_partners.constFind(family);
                    if (partners != m_partners.cend()) {
                        reach(partners->first);
                        reach(partners->second);
                    }
                }
            }
            if (line == kAroundDescendants) {
                const QList<int> families = FamiliesOf(generation, m_spousesOf, m_spouseFamilies);
                ReadChildren(families);
                for (const int family : families)
                    for (const int child : m_children.value(family))
                        reach(child);
            }
            if (reached.size() > limit)
                return false;
            generation = std::move(next);
        }
        return true;
    }

    // The second part of Collect: once the people reached are known.
    bool CollectAround(const QSet<int>& reached, qsizetype limit)
    {
        QSet<int> whole = reached;
        const QList<int> reachedList(reached.cbegin(), reached.cend());
        const QList<int> partnered = FamiliesOf(reachedList, m_spousesOf, m_spouseFamilies);
        ReadPartners(partnered);
        QList<int> partners;
        for (const int family : partnered) {
            const auto found = m_partners.constFind(family);
            if (found == m_partners.cend())
                continue;
            for (const int partner : {found->first, found->second})
                if (partner > 0 && partner != NO_VALUE && !whole.contains(partner)) {
                    whole.insert(partner);
                    partners.append(partner);
                }
        }
        FamiliesOf(partners, m_spousesOf, m_spouseFamilies);
        const QList<int> wholeList(whole.cbegin(), whole.cend());
        FamiliesOf(wholeList, m_parentsOf, m_parentFamilies);
        // Every family of those people, with all its members.
        QSet<int> families;
        for (const int id : wholeList) {
            for (const int family : m_spouseFamilies.value(id))
                families.insert(family);
            for (const int family : m_parentFamilies.value(id))
                families.insert(family);
        }
        m_families = QList<int>(families.cbegin(), families.cend());
        ReadPartners(m_families);
        ReadChildren(m_families);
        QSet<int> individuals = whole;
        for (const int family : std::as_const(m_families)) {
            if (const auto found = m_partners.constFind(family); found != m_partners.cend()) {
                individuals.insert(found->first);
                individuals.insert(found->second);
            }
            for (const int child : m_children.value(family))
                individuals.insert(child);
        }
        m_individuals.clear();
        for (const int id : std::as_const(individuals))
            if (id > 0 && id != NO_VALUE)
                m_individuals.append(id);
        std::sort(m_individuals.begin(), m_individuals.end());
        std::sort(m_families.begin(), m_families.end());
        return m_individuals.size() <= limit;
    }

public:
    // Makes the nodes of the rows found, as the whole load would.
    void Load()
    {
        const int livingYears = GetOptionsDoc().LivingYears;
        const int firstLivingBirth = livingYears > 0 ? FirstLivingBirthKey(livingYears) : 0;
        const QSet<int> flaggedLiving = LivingFlagged(m_db);
        qsizetype unknownParents = 0;
        for (const int family : std::as_const(m_families)) {
            if (const auto found = m_partners.constFind(family); found != m_partners.cend())
                unknownParents += (found->first <= 0 ? 1 : 0) + (found->second <= 0 ? 1 : 0);
        }
        m_graph.m_IndividualStore.reserve(size_t(m_individuals.size() + unknownParents));
        m_graph.m_FamilyStore.reserve(size_t(m_families.size()));
        m_graph.m_IndividualMap.reserve(unknownParents);
        const QString individuals = JsonList(m_individuals);
        const QString families = JsonList(m_families);
        SexIndexes sexes;
        DbStatement people(m_db.Handle(), QStringLiteral("SELECT [ID], [Sex], [From Date], [To Date], rowid FROM [Individuals] "
                                                         "WHERE [ID] IN (SELECT value FROM json_each(?)) ORDER BY rowid"));
        people.Bind(1, individuals);
        while (people.Step()) {
            sqlite3_stmt* const row = people.Handle();
            const int id = int(sqlite3_column_int64(row, 0));
            const int from = IntOrZero(row, 2);
            const int to = IntOrZero(row, 3);
            m_graph.AddIndividualRow(id, sexes.Of(row, 1), from, to,
                IsLivingRow(id, from, to, livingYears, firstLivingBirth, flaggedLiving), sqlite3_column_int64(row, 4));
        }
        DbStatement familyRows(m_db.Handle(),
            FamilySql(QStringLiteral(" WHERE [ID] IN (SELECT value FROM json_each(?)) ORDER BY rowid")));
        familyRows.Bind(1, families);
        std::vector<CFamilyNode>& store = m_graph.m_FamilyStore;
        while (familyRows.Step() && store.size() < store.capacity()) {
            sqlite3_stmt* const row = familyRows.Handle();
            CFamilyNode* family = &store.emplace_back(m_graph.m_pLinkArena.get());
            FillFamily(*family, row);
            const int father = int(sqlite3_column_int64(row, 2));
            const int mother = int(sqlite3_column_int64(row, 3));
            const int firstUnknown = father == -1 || mother == -1 ? FirstUnknownParentOf(family->m_Bookmark) : 0;
            family->m_pFather = Parent(father, firstUnknown, family);
            family->m_pMother = Parent(mother, firstUnknown + (father == -1 ? 1 : 0), family);
            m_graph.PlaceFamilyRow(family);
        }
        const QSet<qint64> cited = CitedLinkItems(m_db);
        DbStatement childLinks(m_db.Handle(),
            ChildLinkSql(QStringLiteral(" WHERE [Family Ref] IN (SELECT value FROM json_each(?)) ORDER BY rowid")));
        childLinks.Bind(1, families);
        while (childLinks.Step())
            m_graph.LinkChild(childLinks.Handle(), cited);
        DbStatement spouseLinks(m_db.Handle(), QStringLiteral("SELECT %1, %2 FROM [Spouse to Family Links] "
                                                              "WHERE [Spouse Ref] IN (SELECT value FROM json_each(?)) ORDER BY rowid")
                                                   .arg(OrNoValue("Family Ref"), OrNoValue("Spouse Ref")));
        spouseLinks.Bind(1, individuals);
        while (spouseLinks.Step())
            m_graph.LinkSpouse(int(sqlite3_column_int64(spouseLinks.Handle(), 0)),
                int(sqlite3_column_int64(spouseLinks.Handle(), 1)));
    }

private:
    // A part may always hold this many individuals, however small the file.
    static constexpr qint64 kLeastPartLimit = 2000;

    static QString JsonList(const QList<int>& ids)
    {
        QString text;
        text.reserve(ids.size() * 7 + 2);
        text += QLatin1Char('[');
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (i > 0)
                text += QLatin1Char(',');
            text += QString::number(ids[i]);
        }
        text += QLatin1Char(']');
        return text;
    }

    // The families the statement links to each person not asked before
    // (kept in known), and then every family of the people.
    QList<int> FamiliesOf(const QList<int>& people, DbStatement& statement, QHash<int, QList<int>>& known)
    {
        QList<int> ask;
        for (const int id : people)
            if (!known.contains(id)) {
                ask.append(id);
                known.insert(id, {});
            }
        if (!ask.isEmpty()) {
            statement.Reset();
            statement.Bind(1, JsonList(ask));
            while (statement.Step())
                known[int(statement.Int64(0))].append(int(statement.Int64(1)));
        }
        QList<int> families;
        for (const int id : people)
            families += known.value(id);
        return families;
    }

    // [Father] and [Mother] of the families not read before; a family
    // without a row gets none.
    void ReadPartners(const QList<int>& families)
    {
        QList<int> ask;
        QSet<int> asked;
        for (const int family : families)
            if (family > 0 && !m_partnersRead.contains(family) && !asked.contains(family)) {
                asked.insert(family);
                ask.append(family);
            }
        if (ask.isEmpty())
            return;
        m_partnersRead.unite(asked);
        m_partnersOf.Reset();
        m_partnersOf.Bind(1, JsonList(ask));
        while (m_partnersOf.Step())
            m_partners.insert(int(m_partnersOf.Int64(0)), {int(m_partnersOf.Int64(1)), int(m_partnersOf.Int64(2))});
    }

    // The children linked to the families not read before.
    void ReadChildren(const QList<int>& families)
    {
        QList<int> ask;
        for (const int family : families)
            if (family > 0 && !m_children.contains(family)) {
                m_children.insert(family, {});
                ask.append(family);
            }
        if (ask.isEmpty())
            return;
        m_childrenOf.Reset();
        m_childrenOf.Bind(1, JsonList(ask));
        while (m_childrenOf.Step())
            m_children[int(m_childrenOf.Int64(0))].append(int(m_childrenOf.Int64(1)));
    }

    // The ID the whole load gives the first unknown parent (-1) of the
    // family with the record number: the unknown parents of the families
    // before it, each father before the mother, are counted first.
    int FirstUnknownParentOf(qint64 bookmark)
    {
        const qint64 before = m_db.QueryValue(QStringLiteral(
            "SELECT (SELECT count(*) FROM [Families] WHERE [Father] = -1 AND rowid < ?1) "
            "+ (SELECT count(*) FROM [Families] WHERE [Mother] = -1 AND rowid < ?1)"), {bookmark}).toLongLong();
        return kFirstUnknownParentId + int(before);
    }

    // As the whole load's parent: a loaded node, or a placeholder of its own.
    CIndividualNode* Parent(int id, int unknownId, CFamilyNode* family)
    {
        if (id > 0)
            return m_graph.FindIndividual(id);
        CIndividualNode* placeholder = m_graph.NewStoreIndividual();
        const int placeholderId = id == -1 ? unknownId : id;
        placeholder->FillUnknown(placeholderId);
        placeholder->m_SpouseFamilies.push_back(family);
        m_graph.m_IndividualMap.insert(placeholderId, placeholder);
        return placeholder;
    }

    CFamilyGraph& m_graph;
    DbDatabase& m_db;
    DbStatement m_parentsOf;
    DbStatement m_spousesOf;
    DbStatement m_partnersOf;
    DbStatement m_childrenOf;
    QHash<int, QList<int>> m_parentFamilies; // person -> families as a child
    QHash<int, QList<int>> m_spouseFamilies; // person -> families as a partner
    QHash<int, std::pair<int, int>> m_partners; // family -> father, mother
    QSet<int> m_partnersRead;
    QHash<int, QList<int>> m_children; // family -> children
    QList<int> m_individuals;
    QList<int> m_families;
};

bool CFamilyGraph::BuildFamilyGraphAround(const QList<int>& people, int around)
{
    if (IsBuilt())
        return true;
    if (m_bLoading || m_Document.SourceFocus().Mode() != 0 || people.isEmpty() || around == 0
        || (around & ~(kAroundAncestors | kAroundDescendants)))
        return false;
    DbDatabase* db = m_Document.GetDatabase();
    if (!db || !db->IsOpen())
        return false;
    m_bLoading = true;
    bool done = false;
    try {
        Free(true);
        // The rows lie all over a large file: through the map they are read
        // without a system call and a copy each.
        const ScopedMemoryMap map(*db);
        qsizetype kept = 0;
        for (const RetiredNodes& retired : m_Retired)
            kept += qsizetype(retired.individuals.size() + retired.added.size());
        AroundLoader loader(*this, *db);
        if (loader.Collect(people, around, kept)) {
            loader.Load();
            done = true;
        }
    } catch (const DbException&) {
        // The whole load that follows reports what is wrong with the file.
    }
    m_bLoading = false;
    if (!done) {
        Free(true);
        return false;
    }
    m_bPartial = true;
    return true;
}

CFamilyGraph::CFamilyGraph(CTamrixDoc& document)
    : m_Document(document), m_pLinkArena(std::make_unique<std::pmr::monotonic_buffer_resource>())
{
}

int CFamilyGraph::SetPumpInterval(int milliseconds)
{
    return std::exchange(g_pumpIntervalMs, milliseconds < 0 ? kPumpIntervalMs : milliseconds);
}

CFamilyGraph::~CFamilyGraph() = default;

bool CFamilyGraph::IsBuilt() const
{
    return m_Document.d->m_bGraphBuilt;
}

void CFamilyGraph::SetBuilt(bool built)
{
    m_Document.d->m_bGraphBuilt = built;
}

void CFamilyGraph::ClearGraphBuilt()
{
    SetBuilt(false);
    if (m_bLoading)
        m_bChangedDuringLoad = true;
}

CIndividualNode* CFamilyGraph::AddIndividualRow(int id, int sexIndex, int fromKey, int toKey, bool living, qint64 bookmark)
{
    CIndividualNode* node = NewStoreIndividual();
    node->Fill(id, sexIndex, fromKey, toKey, living, bookmark);
    PlaceIndividualRow(node);
    return node;
}

void CFamilyGraph::LinkChild(sqlite3_stmt* row, const QSet<qint64>& citedLinkItems)
{
    const int id = int(sqlite3_column_int64(row, 0));
    const int familyId = IntOrZero(row, 1);
    CFamilyNode* family = familyId > 0 ? FindFamily(familyId) : nullptr;
    CIndividualNode* child = family ? FindIndividual(int(sqlite3_column_int64(row, 2))) : nullptr;
    if (!child)
        return;
    const int surety = IntOrZero(row, 4);
    CParentLink link;
    link.family = family;
    link.linkFlags = quint32(IntOrZero(row, 3));
    if (family->HasFlags(CFamilyNode::kStoredFlag1))
        link.linkFlags |= 0x2000;
    if (family->HasFlags(CFamilyNode::kStoredFlag2))
        link.linkFlags |= 0x4000;
    link.fatherSurety = EffectiveSurety(surety, 7, id, citedLinkItems);
    link.motherSurety = EffectiveSurety(surety, 8, id, citedLinkItems);
    family->m_Children.push_back(child);
    child->m_ParentFamilies.push_back(link);
}

void CFamilyGraph::LinkSpouse(int familyId, int spouseId)
{
    CFamilyNode* family = FindFamily(familyId);
    CIndividualNode* spouse = family ? FindIndividual(spouseId) : nullptr;
    if (!spouse)
        return;
    const CIndividualNode* other = family->OtherPartner(spouse);
    if (other && !other->m_ParentFamilies.empty())
        spouse->m_WalkMarks |= CIndividualNode::kPartnerHasParents;
    spouse->AddSpouseFamily(family);
}

CIndividualNode* CFamilyGraph::NewStoreIndividual()
{
    // The store was sized for every individual and placeholder counted at
    // the start: growing it would move the nodes the maps point to. Rows
    // added while the load pumped messages get nodes of their own.
    if (m_IndividualStore.size() == m_IndividualStore.capacity()) {
        m_AddedIndividuals.push_back(std::make_unique<CIndividualNode>());
        return m_AddedIndividuals.back().get();
    }
    return &m_IndividualStore.emplace_back(m_pLinkArena.get());
}

namespace {

// Whether a node just added to a store extends its run of ascending IDs.
template <typename Node>
bool ExtendsOrderedRun(const std::vector<Node>& store, size_t ordered, const Node* node)
{
    return ordered < store.size() && &store[ordered] == node && (ordered == 0 || store[ordered - 1].m_ID < node->m_ID);
}

} // namespace

void CFamilyGraph::PlaceIndividualRow(CIndividualNode* node)
{
    if (!m_bIndividualOrderBroken && ExtendsOrderedRun(m_IndividualStore, m_nOrderedIndividuals, node)) {
        ++m_nOrderedIndividuals;
        return;
    }
    // The run ends for good: a later row in the store would not follow on.
    m_bIndividualOrderBroken = true;
    m_IndividualMap.insert(node->m_ID, node);
}

void CFamilyGraph::PlaceFamilyRow(CFamilyNode* family)
{
    if (!m_bFamilyOrderBroken && ExtendsOrderedRun(m_FamilyStore, m_nOrderedFamilies, family)) {
        ++m_nOrderedFamilies;
        return;
    }
    m_bFamilyOrderBroken = true;
    m_FamilyMap.insert(family->m_ID, family);
}

bool CFamilyGraph::BuildFamilyGraph(int individualId, bool silent)
{
    if (m_bLoading)
        return false; // re-entered through the pump: the graph is not ready
    DbDatabase* db = m_Document.GetDatabase();
    if (individualId > 0) {
        CIndividualsSet* people = m_Document.Tables().m_pIndividualsSet.get();
        if (!people || !db || !db->IsOpen())
            return true;
        try {
            if (!people->FindByID(individualId))
                return true;
            CIndividualNode* node = FindIndividual(individualId);
            if (!node) {
                // Each new individual gets a node of its own.
                m_AddedIndividuals.push_back(std::make_unique<CIndividualNode>());
                node = m_AddedIndividuals.back().get();
                m_IndividualMap.insert(individualId, node);
            }
            node->InitFromRecord(people);
        } catch (const DbException& e) {
            ErrorBox(QStringLiteral("%s"), e.GetDescription());
        }
        return true;
    }
    if (IsBuilt())
        return true;
    if (!db || !db->IsOpen())
        return false;

    m_bLoading = true;
    m_bChangedDuringLoad = false;
    Loader loader(*this, silent);
    bool done = false;
    try {
        done = loader.Run(*db);
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
    }
    if (done)
        loader.Completed();
    loader.Finish();
    m_bLoading = false;
    if (!done) {
        SetBuilt(false);
        return false;
    }
    // A change saved while the load pumped messages may be missing from it:
    // this caller gets the graph, the next one reloads.
    SetBuilt(!m_bChangedDuringLoad);
    return true;
}

void CFamilyGraph::RefreshFamily(int familyId)
{
    CFamilyNode* family = FindFamily(familyId);
    CFamSet* families = m_Document.Tables().m_pFamSet.get();
    if (m_bLoading || !family || !families)
        return;
    try {
        if (!families->FindByID(familyId))
            return;
        family->InitFromRecord(families);
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return;
    }
    for (CIndividualNode* partner : {family->m_pFather, family->m_pMother}) {
        if (!partner)
            continue;
        auto& list = partner->m_SpouseFamilies;
        const auto at = std::find(list.begin(), list.end(), family);
        if (at == list.end())
            continue;
        list.erase(at);
        partner->AddSpouseFamily(family);
    }
}

void CFamilyGraph::FreeFamilyGraph(bool all)
{
    if (m_bLoading)
        return; // the load owns the stores until it ends
    Free(all);
    if (all)
        m_Retired.clear();
}

void CFamilyGraph::Free(bool all)
{
    if (m_nWalkIndividualCounter != 0 || m_nWalkFamilyCounter != 0) {
        for (const std::unique_ptr<CFamilyNode>& family : m_WalkFamilies) {
            for (CIndividualNode* child : family->m_Children) {
                if (child->m_ID <= 0)
                    continue;
                auto& links = child->m_ParentFamilies;
                links.erase(std::remove_if(links.begin(), links.end(),
                                [&](const CParentLink& link) { return link.family == family.get(); }),
                    links.end());
            }
            if (m_FamilyMap.value(family->m_ID) == family.get())
                m_FamilyMap.remove(family->m_ID);
        }
        for (const WalkIndividual& made : m_WalkIndividuals) {
            if (m_IndividualMap.value(made.key) == made.node.get())
                m_IndividualMap.remove(made.key);
        }
        m_WalkFamilies.clear();
        m_WalkIndividuals.clear();
        m_nWalkIndividualCounter = 0;
        m_nWalkFamilyCounter = 0;
    }
    if (!all)
        return;
    if (m_pRun)
        m_pRun->Forget();
    m_IndividualMap.clear();
    m_FamilyMap.clear();
    m_nOrderedIndividuals = 0;
    m_nOrderedFamilies = 0;
    m_bIndividualOrderBroken = false;
    m_bFamilyOrderBroken = false;
    if (m_bPartial) {
        // A chart made from the part may still point at its nodes.
        m_Retired.push_back({std::exchange(m_pLinkArena, std::make_unique<std::pmr::monotonic_buffer_resource>()),
            std::exchange(m_IndividualStore, {}), std::exchange(m_FamilyStore, {}),
            std::exchange(m_AddedIndividuals, {})});
        m_bPartial = false;
    } else {
        m_IndividualStore = {};
        m_FamilyStore = {};
        m_pLinkArena->release();
        m_AddedIndividuals.clear();
    }
    SetBuilt(false);
}

CIndividualNode* CFamilyGraph::NewWalkIndividual(int* mapKey)
{
    // Unknown parents shared by several records have negative IDs too: the
    // counter skips those, so a walk never hides one in the map.
    do {
        --m_nWalkIndividualCounter;
    } while (FindIndividual(m_nWalkIndividualCounter));
    auto node = std::make_unique<CIndividualNode>();
    node->FillUnknown(m_nWalkIndividualCounter);
    node->m_WalkMarks = CIndividualNode::kWalkMade;
    CIndividualNode* made = node.get();
    m_IndividualMap.insert(m_nWalkIndividualCounter, made);
    m_WalkIndividuals.push_back({m_nWalkIndividualCounter, std::move(node)});
    if (mapKey)
        *mapKey = m_nWalkIndividualCounter;
    return made;
}

CFamilyNode* CFamilyGraph::NewWalkFamily()
{
    do {
        --m_nWalkFamilyCounter;
    } while (FindFamily(m_nWalkFamilyCounter));
    auto family = std::make_unique<CFamilyNode>();
    family->m_ID = m_nWalkFamilyCounter;
    family->m_Flags = CFamilyNode::kWalkMade;
    CFamilyNode* made = family.get();
    m_FamilyMap.insert(family->m_ID, made);
    m_WalkFamilies.push_back(std::move(family));
    return made;
}

// ---- Visiting and marks ----------------------------------------------------------

void CFamilyGraph::ForEachFoundIndividual(const std::function<void(CIndividualNode&)>& visit)
{
    for (size_t i = 0; i < m_nOrderedIndividuals; ++i)
        visit(m_IndividualStore[i]);
    for (auto it = m_IndividualMap.cbegin(); it != m_IndividualMap.cend(); ++it) {
        if (FindIndividual(it.key()) == it.value())
            visit(*it.value());
    }
}

void CFamilyGraph::ForEachIndividual(const std::function<void(CIndividualNode&)>& visit)
{
    for (CIndividualNode& node : m_IndividualStore)
        visit(node);
    for (const auto& node : m_AddedIndividuals)
        visit(*node);
    for (const WalkIndividual& made : m_WalkIndividuals)
        visit(*made.node);
}

void CFamilyGraph::ForEachFamily(const std::function<void(CFamilyNode&)>& visit)
{
    for (CFamilyNode& family : m_FamilyStore)
        visit(family);
    for (const auto& family : m_WalkFamilies)
        visit(*family);
}

qsizetype CFamilyGraph::IndividualCount() const
{
    return qsizetype(m_IndividualStore.size() + m_AddedIndividuals.size() + m_WalkIndividuals.size());
}

qsizetype CFamilyGraph::FamilyCount() const
{
    return qsizetype(m_FamilyStore.size() + m_WalkFamilies.size());
}

qsizetype CFamilyGraph::MemoryUse() const
{
    qsizetype bytes = qsizetype(m_IndividualStore.capacity() * sizeof(CIndividualNode)
        + m_FamilyStore.capacity() * sizeof(CFamilyNode));
    for (const CIndividualNode& node : m_IndividualStore) {
        bytes += qsizetype(node.m_ParentFamilies.capacity() * sizeof(CParentLink)
            + node.m_SpouseFamilies.capacity() * sizeof(CFamilyNode*)
            + node.m_PathEntries.capacity() * sizeof(RelationPathEntry));
    }
    for (const CFamilyNode& family : m_FamilyStore)
        bytes += qsizetype(family.m_Children.capacity() * sizeof(CIndividualNode*));
    // A hash entry: the key, the pointer and the span bookkeeping.
    bytes += (m_IndividualMap.capacity() + m_FamilyMap.capacity()) * qsizetype(sizeof(int) + sizeof(void*) + 1);
    return bytes;
}

void CFamilyGraph::ClearMarks(quint32 bits)
{
    ForEachIndividual([bits](CIndividualNode& node) { node.m_WalkMarks &= ~bits; });
    ClearFamilyMarks(bits);
}

void CFamilyGraph::ClearFamilyMarks(quint32 bits)
{
    ForEachFamily([bits](CFamilyNode& family) { family.m_Flags &= ~bits; });
}

void CFamilyGraph::AddMarksWhere(quint32 test, quint32 add)
{
    ForEachFamily([=](CFamilyNode& family) {
        if (family.m_Flags & test)
            family.SetFlags(add);
    });
    ForEachIndividual([=](CIndividualNode& node) {
        if (node.m_WalkMarks & test)
            node.m_WalkMarks |= add;
    });
}

int CFamilyGraph::CountMarkedFamilies(quint32 bits) const
{
    int count = 0;
    for (const CFamilyNode& family : m_FamilyStore)
        count += (family.m_Flags & bits) ? 1 : 0;
    for (const auto& family : m_WalkFamilies)
        count += (family->m_Flags & bits) ? 1 : 0;
    return count;
}

// ---- Birth estimate ----------------------------------------------------------------

int CFamilyGraph::EstimateBirthKey(CIndividualNode* node, bool fresh)
{
    if (!node)
        return 0;
    if (node->m_FromKey != 0)
        return node->m_FromKey;
    if (node->m_ToKey != 0) {
        node->m_FromKey = SetSortDateQualifier(node->m_ToKey - kLifeSpan, kEstimated);
        node->m_DateFlags |= CIndividualNode::kFromEstimated;
        return node->m_FromKey;
    }
    if (fresh)
        ForEachIndividual([](CIndividualNode& each) { each.m_WalkMarks &= ~CIndividualNode::kOnPath; });
    return RunWalk(EstimateFrom(node));
}

// From the children of the node's families (the first child with a key, a
// gap per birth before it), else the other partner's key, else the parents'
// own keys.
WalkTask CFamilyGraph::EstimateFrom(CIndividualNode* node)
{
    if (!node)
        co_return 0;
    if (node->m_FromKey != 0)
        co_return node->m_FromKey;
    if (node->m_ToKey != 0) {
        node->m_FromKey = SetSortDateQualifier(node->m_ToKey - kLifeSpan, kEstimated);
        node->m_DateFlags |= CIndividualNode::kFromEstimated;
        co_return node->m_FromKey;
    }
    if (node->OnPath())
        co_return 0; // a loop in the data
    node->m_WalkMarks |= CIndividualNode::kOnPath;
    qint64 estimate = 0;
    for (CFamilyNode* family : node->m_SpouseFamilies) {
        if (family->HasFlags(CFamilyNode::kOnPath))
            continue;
        family->SetFlags(CFamilyNode::kOnPath);
        const bool mother = family->m_pMother == node;
        for (size_t i = 0; i < family->m_Children.size() && estimate == 0; ++i) {
            const int child = co_await EstimateFrom(family->m_Children[i]);
            if (child != 0)
                estimate = child - qint64(i + (mother ? 11 : 13)) * kChildSpacing;
        }
        if (estimate == 0) {
            const int partner = co_await EstimateFrom(family->OtherPartner(node));
            if (partner != 0)
                estimate = mother ? qint64(partner) + kSpouseGap : qint64(partner) - kSpouseGap;
        }
        family->MaskFlags(~quint32(CFamilyNode::kOnPath));
        if (estimate != 0)
            break;
    }
    for (size_t i = 0; estimate == 0 && i < node->m_ParentFamilies.size(); ++i) {
        const CFamilyNode* parents = node->m_ParentFamilies[i].family;
        if (parents->m_pFather && parents->m_pFather->m_FromKey != 0)
            estimate = qint64(parents->m_pFather->m_FromKey) + kFatherAge;
        else if (parents->m_pMother && parents->m_pMother->m_FromKey != 0)
            estimate = qint64(parents->m_pMother->m_FromKey) + kMotherAge;
    }
    // Thousands of generations of estimates leave the range of sort dates:
    // such a chain gives no estimate rather than a wrapped one.
    if (estimate < -kMaxSortKey || estimate > kMaxSortKey)
        estimate = 0;
    if (estimate != 0) {
        node->m_FromKey = SetSortDateQualifier(int(estimate), kEstimated);
        node->m_DateFlags |= CIndividualNode::kFromEstimated;
    }
    node->m_WalkMarks &= ~CIndividualNode::kOnPath;
    co_return node->m_FromKey;
}

COutputRun& CFamilyGraph::Run()
{
    if (!m_pRun)
        m_pRun = std::make_unique<COutputRun>(*this);
    return *m_pRun;
}

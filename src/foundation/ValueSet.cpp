/*
 * Runs counting queries and answers with plain integers, in one of two modes recorded in m_bList.
 * The list methods pass a SELECT to OpenList, which leaves ids and counts open; GetCount scans
 * them once into m_sums and answers later ids from there. A single count goes through QueryCount,
 * which reads the first row. Both paths start with Close, so an object holds one result at a time
 * and a single count ends the list opened before it.
 */
#include "foundation/ValueSet.h"

#include "foundation/NullValues.h"
#include "foundation/NumberCondition.h"
#include "platform/db/DbException.h"
#include "platform/db/DbSchema.h"

namespace {

// Usage of a place counts the rows that name one of its place names. Equal
// rows of different sources must all count, so the parts are joined with
// UNION ALL and GetCount adds them up.
const char* const kPlaceUsageSql =
    "SELECT [Places].[ID] AS [ID], Count([Events].[ID]) AS [Count] FROM [Places] "
    "LEFT JOIN ([Place Names] LEFT JOIN [Events] ON [Events].[Place] = [Place Names].[ID]) "
    "ON [Places].[ID] = [Place Names].[Place ID] GROUP BY [Places].[ID] "
    "UNION ALL "
    "SELECT [Places].[ID], Count([Sources].[ID]) FROM [Places] "
    "LEFT JOIN ([Place Names] LEFT JOIN [Sources] ON [Sources].[Place] = [Place Names].[ID]) "
    "ON [Places].[ID] = [Place Names].[Place ID] GROUP BY [Places].[ID] "
    "UNION ALL "
    "SELECT [Places].[ID], Count([Sources].[ID]) FROM [Places] "
    "LEFT JOIN ([Place Names] LEFT JOIN [Sources] ON [Sources].[Repository Ref] = [Place Names].[ID]) "
    "ON [Places].[ID] = [Place Names].[Place ID] WHERE [Sources].[Repository Type] = 34 GROUP BY [Places].[ID] "
    "UNION ALL "
    "SELECT [Places].[ID], Count([Contacts].[ID]) FROM [Places] "
    "LEFT JOIN ([Place Names] LEFT JOIN [Contacts] ON [Contacts].[Local Site] = [Place Names].[ID]) "
    "ON [Places].[ID] = [Place Names].[Place ID] GROUP BY [Places].[ID] "
    "UNION ALL "
    "SELECT [Places].[ID], Count([Contacts].[ID]) FROM [Places] "
    "LEFT JOIN ([Place Names] LEFT JOIN [Contacts] ON [Contacts].[Place] = [Place Names].[ID]) "
    "ON [Places].[ID] = [Place Names].[Place ID] GROUP BY [Places].[ID] "
    "UNION ALL "
    "SELECT [Places].[ID], Count([Searches].[ID]) FROM [Places] "
    "LEFT JOIN ([Place Names] LEFT JOIN [Searches] ON [Searches].[Repository ID] = [Place Names].[ID]) "
    "ON [Places].[ID] = [Place Names].[Place ID] GROUP BY [Places].[ID] "
    "UNION ALL "
    "SELECT [Places].[ID], Count([Research].[ID]) FROM [Places] "
    "LEFT JOIN ([Place Names] LEFT JOIN [Research] ON [Research].[Main ID] = [Place Names].[ID]) "
    "ON [Places].[ID] = [Place Names].[Place ID] WHERE [Research].[Type] = 1 OR [Research].[Type] = 257 "
    "GROUP BY [Places].[ID]";

} // namespace

CValueSet::CValueSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CValueSet::GetDefaultSQL() const
{
    return QStringLiteral("[Value]");
}

void CValueSet::DoFieldExchange(DbFieldExchange& fx)
{
    // A single count has no [ID] column to bind, so m_bList must hold the right mode before the
    // fields are exchanged.
    if (m_bList)
        fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Count]"), m_Count);
}

void CValueSet::Close()
{
    // The sums belong to the result being closed; left in place, they would answer GetCount for
    // the next list with old numbers.
    m_sums.clear();
    m_bSumsBuilt = false;
    DbRecordset::Close();
}

bool CValueSet::OpenList(const QString& sql, const QVariantList& params)
{
    Close();
    m_bList = true;
    try {
        Open(dbOpenDynaset, sql, params);
        return true;
    } catch (const DbException&) {
        return false;
    }
}

// The result stays open after success, but with m_bList false, so GetCount gives 0 until a list is
// opened again.
int CValueSet::QueryCount(const QString& sql, const QVariantList& params)
{
    Close();
    m_bList = false;
    try {
        Open(dbOpenDynaset, sql, params);
        if (IsEOF())
            return 0;
        // An aggregate such as Max over an empty table gives one row holding null, which passes
        // the IsEOF test and becomes 0 here.
        return LongOrZero(m_Count);
    } catch (const DbException&) {
        return -1;
    }
}

// The first call after an open moves the cursor past the last row, so m_Count no longer holds the
// first count. Code that wants the first row reads it before, as FirstCountOfList does.
int CValueSet::GetCount(int id)
{
    if (!IsOpen() || !m_bList)
        return 0;
    if (!m_bSumsBuilt) {
        m_sums.clear();
        try {
            // An empty result is at BOF and EOF at once; there is no row to move to.
            if (!IsBOF() || !IsEOF()) {
                for (MoveFirst(); !IsEOF(); MoveNext()) {
                    // NO_VALUE in either field skips the row, so the marker is not added as if it
                    // were a count. Rows (7, 3) and (7, 2) give 5 for id 7.
                    if (m_ID != NO_VALUE && m_Count != NO_VALUE)
                        m_sums[m_ID] += m_Count;
                }
            }
        } catch (const DbException&) {
            // A scan broken off halfway would leave sums that are too low, so they are all
            // dropped.
            m_sums.clear();
        }
        // Also set after a failed scan, so later calls give 0 without scanning again until Close
        // resets the flag.
        m_bSumsBuilt = true;
    }
    return m_sums.value(id, 0);
}

bool CValueSet::MatchCount(int id, const QString& condition)
{
    // An id the list does not hold is tested as the number 0, not left out.
    return MatchNumberCondition(GetCount(id), condition);
}

// The LEFT JOIN keeps individuals without a link, and Count skips the null that the join puts in
// [Family Ref], so they get 0. Count(*) would give them 1. The other LEFT JOIN lists count a
// column of the joined side for the same reason.
bool CValueSet::OpenParentFamilyCounts()
{
    return OpenList(QStringLiteral(
        "SELECT [Individuals].[ID] AS [ID], Count([Child to Family Links].[Family Ref]) AS [Count] "
        "FROM [Individuals] LEFT JOIN [Child to Family Links] "
        "ON [Individuals].[ID] = [Child to Family Links].[Child Ref] GROUP BY [Individuals].[ID]"));
}

bool CValueSet::OpenSpouseFamilyCounts()
{
    return OpenList(QStringLiteral(
        "SELECT [Individuals].[ID] AS [ID], Count([Spouse to Family Links].[Family Ref]) AS [Count] "
        "FROM [Individuals] LEFT JOIN [Spouse to Family Links] "
        "ON [Individuals].[ID] = [Spouse to Family Links].[Spouse Ref] GROUP BY [Individuals].[ID]"));
}

bool CValueSet::OpenChildCounts()
{
    return OpenList(QStringLiteral(
        "SELECT [Individuals].[ID] AS [ID], Count([Children].[Child]) AS [Count] "
        "FROM [Individuals] LEFT JOIN [Children] ON [Individuals].[ID] = [Children].[ID] "
        "GROUP BY [Individuals].[ID]"));
}

// Adds up partial counts: an id with rows of 2 and 3 in [SourceLinks] gets 5.
bool CValueSet::OpenSourceLinkCounts()
{
    return OpenList(QStringLiteral("SELECT [ID], Sum([Counts]) AS [Count] FROM [SourceLinks] GROUP BY [ID]"));
}

bool CValueSet::OpenMediaLinkCounts()
{
    return OpenList(QStringLiteral(
        "SELECT [Multimedia].[ID] AS [ID], Count([Multimedia Link].[Ref]) AS [Count] "
        "FROM [Multimedia] LEFT JOIN [Multimedia Link] ON [Multimedia].[ID] = [Multimedia Link].[Multimedia Ref] "
        "GROUP BY [Multimedia].[ID]"));
}

// Uses the same link table as OpenObjectiveResearchCounts from its other end: joined on [Research
// Ref], counting [Project Ref].
bool CValueSet::OpenResearchProjectCounts()
{
    return OpenList(QStringLiteral(
        "SELECT [Research].[ID] AS [ID], Count([Project to Research Links].[Project Ref]) AS [Count] "
        "FROM [Research] LEFT JOIN [Project to Research Links] "
        "ON [Research].[ID] = [Project to Research Links].[Research Ref] GROUP BY [Research].[ID]"));
}

bool CValueSet::OpenSearchCounts()
{
    return OpenList(QStringLiteral(
        "SELECT [Research].[ID] AS [ID], Count([Searches].[ID]) AS [Count] "
        "FROM [Research] LEFT JOIN [Searches] ON [Research].[ID] = [Searches].[Research ID] "
        "GROUP BY [Research].[ID]"));
}

// The table is joined to itself, so the child rows need an alias. [Children] here is that alias,
// not the table OpenChildCounts reads.
bool CValueSet::OpenObjectiveChildCounts()
{
    // The children of an objective are the objectives whose [Parent ID] it is.
    return OpenList(QStringLiteral(
        "SELECT [Project Objectives].[ID] AS [ID], Count([Children].[ID]) AS [Count] "
        "FROM [Project Objectives] LEFT JOIN [Project Objectives] AS [Children] "
        "ON [Children].[Parent ID] = [Project Objectives].[ID] GROUP BY [Project Objectives].[ID]"));
}

bool CValueSet::OpenObjectiveResearchCounts()
{
    return OpenList(QStringLiteral(
        "SELECT [Project Objectives].[ID] AS [ID], Count([Project to Research Links].[Research Ref]) AS [Count] "
        "FROM [Project Objectives] LEFT JOIN [Project to Research Links] "
        "ON [Project Objectives].[ID] = [Project to Research Links].[Project Ref] "
        "GROUP BY [Project Objectives].[ID]"));
}

// A place can have one row per part of the union, so m_Count of a single row is a partial number.
// With 3 events and 2 sources naming the place, GetCount gives 5.
bool CValueSet::OpenPlaceUsageCounts()
{
    return OpenList(QString::fromLatin1(kPlaceUsageSql));
}

bool CValueSet::OpenPlaceNameCounts()
{
    return OpenList(QStringLiteral(
        "SELECT [Places].[ID] AS [ID], Count([Place Names].[Place ID]) AS [Count] "
        "FROM [Places] LEFT JOIN [Place Names] ON [Place Names].[Place ID] = [Places].[ID] "
        "GROUP BY [Places].[ID]"));
}

// A child is reached through its names, whose [Parent ID] is a name of the parent. If two names of
// place 9 lie under names of place 5, the pair (5, 9) comes up twice; DISTINCT makes it one, so
// place 9 counts once.
bool CValueSet::OpenPlaceChildCounts()
{
    return OpenList(QStringLiteral(
        "SELECT [Main] AS [ID], Count([Sub]) AS [Count] FROM ("
        "SELECT DISTINCT [Places].[ID] AS [Main], [Sub Places].[ID] AS [Sub] FROM [Places] "
        "LEFT JOIN ([Place Names] LEFT JOIN ([Place Names] AS [Sub Names] "
        "LEFT JOIN [Places] AS [Sub Places] ON [Sub Names].[Place ID] = [Sub Places].[ID]) "
        "ON [Sub Names].[Parent ID] = [Place Names].[ID]) "
        "ON [Places].[ID] = [Place Names].[Place ID]) GROUP BY [Main]"));
}

// The INNER JOIN leaves out contacts without a link. GetCount still gives 0 for them, but a walk
// through the rows does not meet them.
bool CValueSet::OpenContactLinkCounts()
{
    return OpenList(QStringLiteral(
        "SELECT [Contacts].[ID] AS [ID], Count([Contact Links].[Ref]) AS [Count] "
        "FROM [Contacts] INNER JOIN [Contact Links] ON [Contact Links].[Contact Ref] = [Contacts].[ID] "
        "GROUP BY [Contacts].[ID]"));
}

int CValueSet::CountChildObjectives(int parentId)
{
    return QueryCount(
        QStringLiteral("SELECT Count([ID]) AS [Count] FROM [Project Objectives] WHERE [Parent ID] = ?"), {parentId});
}

// Table and column names cannot be bound as parameters, so they are quoted into the text. The
// alias [Count] puts the result where QueryCount reads it.
int CValueSet::GetMaxValue(const QString& table, const QString& column)
{
    return QueryCount(
        QStringLiteral("SELECT Max(%1) AS [Count] FROM %2").arg(DbQuoteName(column), DbQuoteName(table)));
}

int CValueSet::GetMinValue(const QString& table, const QString& column)
{
    const int value = QueryCount(
        QStringLiteral("SELECT Min(%1) AS [Count] FROM %2").arg(DbQuoteName(column), DbQuoteName(table)));
    // A lowest value of -1 leaves the result open and is kept; a failed open also gives -1 but
    // leaves nothing open.
    if (value == -1 && !IsOpen())
        return 0; // an error, not a stored -1
    return value;
}

// The list stays open, so the caller can go on to ask GetCount for other ids.
int CValueSet::FirstCountOfList(const QString& sql)
{
    if (!OpenList(sql))
        return -1;
    if (IsEOF())
        return 0;
    return LongOrZero(m_Count);
}

int CValueSet::CountFlags(const QString& table, const QString& column, int flagId)
{
    if (flagId != 0) {
        return QueryCount(QStringLiteral("SELECT Count(%1) AS [Count] FROM %2 WHERE [Flag ID] = ?")
                              .arg(DbQuoteName(column), DbQuoteName(table)),
            {flagId});
    }
    return FirstCountOfList(QStringLiteral("SELECT [Flag ID] AS [ID], Count(%1) AS [Count] FROM %2 GROUP BY [Flag ID]")
                                .arg(DbQuoteName(column), DbQuoteName(table)));
}

int CValueSet::CountIndividualFlags(int flagId)
{
    return CountFlags(QStringLiteral("Individual Flags"), QStringLiteral("Ind ID"), flagId);
}

int CValueSet::CountPlaceFlags(int flagId)
{
    return CountFlags(QStringLiteral("Place Flags"), QStringLiteral("Place ID"), flagId);
}

int CValueSet::CountMediaFlags(int flagId)
{
    return CountFlags(QStringLiteral("Media Flags"), QStringLiteral("Media ID"), flagId);
}

// The argument is a mask, not a bit position: 4 matches [Flags] 6, since 6 & 4 = 4. A row with the
// bit in both words counts once, and ?1 takes the same bound value in both places.
int CValueSet::CountEventTagsWithFlag(int bit)
{
    if (bit == 0)
        return -1;
    // A bit test on each word; the reverse word's bit is its own.
    return QueryCount(QStringLiteral("SELECT Count([Tag]) AS [Count] FROM [Event Tags] "
                                     "WHERE ([Flags] & ?1) <> 0 OR ([Flags Reverse] & ?1) <> 0"),
        {bit});
}

int CValueSet::CountLists(const QString& refType)
{
    // Without a type the [Ref Type] test is left out; binding the empty text would look for lists
    // whose type is empty.
    if (refType.isEmpty())
        return QueryCount(QStringLiteral("SELECT Count([ID]) AS [Count] FROM [Lists] WHERE [Flags] = 0"));
    return QueryCount(
        QStringLiteral("SELECT Count([ID]) AS [Count] FROM [Lists] WHERE [Ref Type] = ? AND [Flags] = 0"), {refType});
}

int CValueSet::CountListLinks(int listId)
{
    if (listId != 0) {
        return QueryCount(
            QStringLiteral("SELECT Count([Ref]) AS [Count] FROM [List Links] WHERE [List Ref] = ?"), {listId});
    }
    return FirstCountOfList(
        QStringLiteral("SELECT [List Ref] AS [ID], Count([Ref]) AS [Count] FROM [List Links] GROUP BY [List Ref]"));
}

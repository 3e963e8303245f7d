/*
 * Decides which citations a picker lists, either for one citation at a time or for the whole
 * table. Both ways share the same two steps: KeysPass compares a few key columns, and RowPasses
 * then looks at the display name and level, which need the full record. FilterCitations runs the
 * steps over one ordered query and also applies the count condition, which CitationPassesFilter
 * does not test.
 */
#include "sources/CitationPickFilter.h"

#include "foundation/NumberCondition.h"
#include "model/CitationsSet.h"
#include "platform/db/DbDatabase.h"

CitationTextFilter DeriveCitationTextFilter(const QString& nameFilter)
{
    CitationTextFilter derived;
    if (nameFilter.startsWith(QLatin1Char('*'))) {
        derived.prefix = false;
        // For "*smith*jones" mid drops the first star and section stops at the next, which leaves
        // "smith". A lone "*" leaves an empty text, and RowPasses then skips the name test.
        derived.text = nameFilter.mid(1).section(QLatin1Char('*'), 0, 0);
    } else {
        derived.text = nameFilter.section(QLatin1Char('*'), 0, 0);
    }
    return derived;
}

namespace {

// The keys of a citation the cheap tests read.
struct CitationKeys
{
    int id = 0;
    int code = 0;
    int individuals[3] = {0, 0, 0};
    int source = 0;
};

bool KeysPass(const CitationKeys& keys, const CitationPickFilter& filter)
{
    bool isNumber = false;
    const int wantedId = filter.idFilter.trimmed().toInt(&isNumber);
    // Text that is not a number, or a number below 1, switches the id test off instead of
    // rejecting every row.
    if (isNumber && wantedId >= 1 && keys.id != wantedId)
        return false;
    // Choice 0 means no test, so the codes are shifted by one: choice 3 wants code 2.
    if (filter.kindChoice >= 1 && keys.code != filter.kindChoice - 1)
        return false;
    // A match in one of the three references is enough.
    if (filter.individual > 0 && keys.individuals[0] != filter.individual && keys.individuals[1] != filter.individual
        && keys.individuals[2] != filter.individual)
        return false;
    return filter.source <= 0 || keys.source == filter.source;
}

// The tests that read the whole citation: its describing text and level.
bool RowPasses(CCitationsSet& citation, const CitationPickFilter& filter, const CitationTextFilter& text)
{
    if (!text.text.isEmpty()) {
        const QString shown = citation.GetDisplayName();
        if (text.prefix ? !shown.startsWith(text.text, Qt::CaseInsensitive) : !shown.contains(text.text))
            return false;
    }
    // The choices run against the levels: choice 1 wants level 5, choice 5 wants level 1.
    return filter.levelChoice < 1 || citation.GetDataItemLevel() == 6 - filter.levelChoice;
}

} // namespace

bool CitationPassesFilter(CCitationsSet& citation, const CitationPickFilter& filter, const CitationTextFilter& text)
{
    const CitationKeys keys{citation.m_ID, citation.m_DataItemCode,
        {citation.m_IndRef, citation.m_IndRef2, citation.m_IndRef3}, citation.m_SourceRef};
    return KeysPass(keys, filter) && RowPasses(citation, filter, text);
}

QList<int> FilterCitations(DbDatabase& database, const CitationPickFilter& filter)
{
    QList<int> listed;
    CCitationsSet citation(&database);
    if (!citation.OpenChecked())
        return listed;
    const CitationTextFilter text = DeriveCitationTextFilter(filter.nameFilter);
    const QString condition = filter.countCondition.trimmed();
    // The walk reads the keys only; a row is read whole only when a test
    // needs more than its keys.
    const bool readRow = !text.text.isEmpty() || filter.levelChoice >= 1;
    const QList<QVariantList> rows = database.Query(QStringLiteral(
        "SELECT [ID], [Data Item Ref], [Data Item Code], [Ind Ref], [Ind Ref2], [Ind Ref3], [Source Ref] "
        "FROM [Citations] ORDER BY [Ind Ref], [Data Item Ref], [Data Item Code], [Sequence], [ID]"));
    int groupStart = 0; // the first listed id of the running group
    int groupSize = 0;
    qint64 groupRef = 0, groupCode = 0;
    // Ends a run of rows with the same item reference and code. If 10 ids were listed before the
    // run and 2 of its 3 rows passed, a condition that 3 does not meet erases the ids at positions
    // 10 and 11.
    auto closeGroup = [&] {
        if (groupSize > 0 && !condition.isEmpty() && !MatchNumberCondition(groupSize, condition))
            listed.erase(listed.begin() + groupStart, listed.end());
    };
    for (const QVariantList& row : rows) {
        const qint64 ref = row.value(1).toLongLong();
        const qint64 code = row.value(2).toLongLong();
        // The test for size 0 makes the first row open a group even when its reference and code
        // equal the initial zeros.
        if (groupSize == 0 || ref != groupRef || code != groupCode) {
            closeGroup();
            groupRef = ref;
            groupCode = code;
            groupSize = 0;
            groupStart = int(listed.size());
        }
        // Counted before the tests, so that the condition sees rows the other filters reject.
        ++groupSize;
        const CitationKeys keys{row.value(0).toInt(), int(code),
            {row.value(3).toInt(), row.value(4).toInt(), row.value(5).toInt()}, row.value(6).toInt()};
        if (!KeysPass(keys, filter))
            continue;
        // FindByID must come first, because RowPasses reads the row the set stands on. A row that
        // cannot be found is left out.
        if (readRow && (!citation.FindByID(keys.id) || !RowPasses(citation, filter, text)))
            continue;
        listed << keys.id;
    }
    // No later row closes the last group, so its count is tested here.
    closeGroup();
    return listed;
}

QList<int> AllCitationIds(DbDatabase& database, bool descending)
{
    const QList<QVariantList> rows = database.Query(QStringLiteral("SELECT [ID] FROM [Citations] ORDER BY [ID]")
        + (descending ? QStringLiteral(" DESC") : QString()));
    QList<int> ids;
    ids.reserve(rows.size());
    for (const QVariantList& row : rows)
        ids << row.value(0).toInt();
    return ids;
}

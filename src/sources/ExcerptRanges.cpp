/*
 * Maintains marked passages of a source's text in memory and matches them with their database
 * rows. CExcerptRanges serves one citation: Load fills it, Add and Remove change the ranges, and
 * Store writes them back. The free functions serve one source with the excerpts of all its
 * citations: LoadSourceExcerpts, then AdjustExcerptsForEdit once for each edit in the order made,
 * then StoreSourceExcerpts. Both ways of storing reuse existing rows, but one pairs them by start
 * position and the other by row order.
 */
#include "sources/ExcerptRanges.h"

#include "platform/db/DbDatabase.h"

#include <QStringLiteral>

#include <algorithm>

namespace {

// The reference type of an excerpt's [Ref]: a source.
const QString kSourceRefType = QStringLiteral("S");

} // namespace

// Store walks ranges and rows side by side by start, so each change has to end with this order.
void CExcerptRanges::Sort()
{
    std::stable_sort(m_ranges.begin(), m_ranges.end(),
        [](const ExcerptRange& a, const ExcerptRange& b) { return a.start < b.start; });
}

// The new range goes to the end and one backward pass merges it with what it meets. Adding [5, 10)
// to [0, 5) and [10, 15) first makes [0, 10), then takes in [10, 15) and leaves [0, 15).
void CExcerptRanges::Add(int start, int end)
{
    if (end <= start)
        return;
    m_ranges.append({start, end});
    // From the last back to the second: a range that starts inside an
    // earlier one joins it; one that reaches over an earlier one's start
    // takes it in.
    for (qsizetype at = m_ranges.size() - 1; at >= 1; --at) {
        const ExcerptRange range = m_ranges.at(at);
        for (qsizetype earlier = 0; earlier < at; ++earlier) {
            ExcerptRange& other = m_ranges[earlier];
            // The stop is exclusive, so "<=" also joins ranges that only touch.
            if (other.start <= range.start && range.start <= other.stop) {
                other.stop = std::max(other.stop, range.stop);
                m_ranges.removeAt(at);
                // The range at this index is gone, so the inner loop must end here. The widened
                // one is compared again when the outer loop reaches it or a range after it.
                break;
            }
            if (range.start < other.start && other.start <= range.stop) {
                other.start = range.start;
                other.stop = std::max(other.stop, range.stop);
                m_ranges.removeAt(at);
                break;
            }
        }
    }
    Sort();
}

// Each range is compared with the selection as half-open intervals, so one that only touches it
// matches no case and stays. Going backward keeps the remaining indexes valid after removeAt.
void CExcerptRanges::Remove(int start, int end)
{
    if (end <= start)
        return;
    for (qsizetype at = m_ranges.size() - 1; at >= 0; --at) {
        ExcerptRange& range = m_ranges[at];
        if (range.start >= start && end >= range.stop) {
            m_ranges.removeAt(at); // wholly inside the selection
        } else if (range.start >= start && range.start < end && end < range.stop) {
            range.start = end; // the selection cuts its head
        } else if (range.start < start && start < range.stop && end >= range.stop) {
            range.stop = start; // the selection cuts its tail
        } else if (range.start < start && end < range.stop) {
            // The selection lies inside: the range splits around it.
            const ExcerptRange tail{end, range.stop};
            range.stop = start;
            // Removing [3, 6) from [0, 10) leaves [0, 3) and appends [6, 10). The tail lands
            // behind the index and is not visited again. Appending may move the list's storage, so
            // the reference must not be used after this.
            m_ranges.append(tail);
        }
    }
    Sort();
}

// Looking for a single range is enough after Add, because it joins touching passages: a selection
// across two former marks lies in one range.
bool CExcerptRanges::Covers(int start, int end) const
{
    return std::any_of(m_ranges.begin(), m_ranges.end(),
        [&](const ExcerptRange& range) { return start >= range.start && range.stop >= end; });
}

void CExcerptRanges::Load(DbDatabase& db, int citation)
{
    // Cleared before the check, so an id not above 0 leaves the list empty instead of keeping the
    // previous citation's ranges.
    m_ranges.clear();
    if (citation <= 0)
        return;
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT [Start], [Stop] FROM [Excerpts] WHERE [Citation Ref] = ? ORDER BY [Start], rowid"),
        {citation});
    for (const QVariantList& row : rows)
        m_ranges.append({row.value(0).toInt(), row.value(1).toInt()});
}

void CExcerptRanges::Store(DbDatabase& db, int citation, int source) const
{
    if (citation <= 0 || source <= 0)
        return;
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT rowid, [Start], [Stop], [Ref], [Ref Type] FROM [Excerpts] WHERE [Citation Ref] = ? "
                       "ORDER BY [Start], rowid"),
        {citation});
    qsizetype next = 0;
    for (const QVariantList& row : rows) {
        const qint64 rowId = row.value(0).toLongLong();
        // A row is reused only when it starts at or after the next range. With rows starting at 0
        // and 10 and the single range [5, 8), the first row is deleted and the second rewritten to
        // 5 and 8.
        if (next < m_ranges.size() && row.value(1).toInt() >= m_ranges.at(next).start) {
            const ExcerptRange& range = m_ranges.at(next++);
            // A row that already holds the range is left as it is.
            if (row.value(1).toInt() == range.start && row.value(2).toInt() == range.stop
                && row.value(3).toInt() == source && row.value(4).toString() == kSourceRefType)
                continue;
            db.Execute(QStringLiteral("UPDATE [Excerpts] SET [Start] = ?, [Stop] = ?, [Ref] = ?, [Ref Type] = ? "
                                      "WHERE rowid = ?"),
                {range.start, range.stop, source, kSourceRefType, rowId});
        } else {
            db.Execute(QStringLiteral("DELETE FROM [Excerpts] WHERE rowid = ?"), {rowId});
        }
    }
    // Ranges that found no row to reuse are added. With no ranges at all, the loop above has
    // deleted every row of the citation.
    for (; next < m_ranges.size(); ++next) {
        const ExcerptRange& range = m_ranges.at(next);
        db.Execute(QStringLiteral("INSERT INTO [Excerpts] ([Citation Ref], [Ref], [Ref Type], [Start], [Stop]) "
                                  "VALUES (?, ?, ?, ?, ?)"),
            {citation, source, kSourceRefType, range.start, range.stop});
    }
}

// Replacing 10 to 15 by text that ends at 12 gives a shift of -3: [20, 30) becomes [17, 27), [5,
// 20) becomes [5, 17), [12, 14) goes, [5, 12) becomes [5, 10) and [13, 20) becomes [12, 17).
void AdjustExcerptsForEdit(QList<TrackedExcerpt>& excerpts, int a, int b, int c)
{
    const int shift = c - b;
    for (qsizetype at = excerpts.size() - 1; at >= 0; --at) {
        TrackedExcerpt& excerpt = excerpts[at];
        const int s = excerpt.start;
        const int e = excerpt.stop;
        // The order of the tests decides pure insertions, where a equals b. An excerpt that ends
        // at the insertion point stays and one that starts there moves, so text typed at either
        // edge remains outside.
        if (e <= a) {
            continue; // wholly before the edit
        } else if (s >= b) {
            excerpt.start += shift; // wholly after it
            excerpt.stop += shift;
        } else if (s < a && e >= b) {
            excerpt.stop += shift; // the edit lies inside
        } else if (s >= a && e <= b) {
            excerpts.removeAt(at); // the edit covers it
        } else if (s < a) {
            excerpt.stop = a; // the edit takes its tail
        } else {
            excerpt.start = c; // the edit takes its head
            excerpt.stop += shift;
        }
    }
}

QList<TrackedExcerpt> LoadSourceExcerpts(DbDatabase& db, int source)
{
    QList<TrackedExcerpt> excerpts;
    if (source <= 0)
        return excerpts;
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT [Start], [Stop], [Citation Ref] FROM [Excerpts] WHERE [Ref] = ? AND [Ref Type] = ? "
                       "ORDER BY rowid"),
        {source, kSourceRefType});
    for (const QVariantList& row : rows)
        excerpts.append({row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt()});
    return excerpts;
}

void StoreSourceExcerpts(DbDatabase& db, int source, const QList<TrackedExcerpt>& excerpts)
{
    if (source <= 0)
        return;
    // The same order as in LoadSourceExcerpts makes list positions and rows correspond.
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT rowid, [Start], [Stop], [Citation Ref] FROM [Excerpts] WHERE [Ref] = ? AND [Ref Type] = ? "
                       "ORDER BY rowid"),
        {source, kSourceRefType});
    qsizetype next = 0;
    for (const QVariantList& row : rows) {
        const qint64 rowId = row.value(0).toLongLong();
        // If the second of three excerpts was dropped, the second row takes over the third excerpt
        // and the third row is deleted here.
        if (next >= excerpts.size()) {
            db.Execute(QStringLiteral("DELETE FROM [Excerpts] WHERE rowid = ?"), {rowId});
            continue;
        }
        const TrackedExcerpt& excerpt = excerpts.at(next++);
        if (row.value(1).toInt() == excerpt.start && row.value(2).toInt() == excerpt.stop
            && row.value(3).toInt() == excerpt.citation)
            continue;
        db.Execute(QStringLiteral("UPDATE [Excerpts] SET [Start] = ?, [Stop] = ?, [Citation Ref] = ? WHERE rowid = ?"),
            {excerpt.start, excerpt.stop, excerpt.citation, rowId});
    }
}

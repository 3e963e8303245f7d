#pragma once

#include <QList>

class DbDatabase;

// One marked passage of a source's text: rendered character positions,
// the stop exclusive.
struct ExcerptRange
{
    int start = 0;
    int stop = 0;

    friend bool operator==(const ExcerptRange&, const ExcerptRange&) = default;
};

// The passages of a source's text that one citation quotes, as the
// excerpts page marks and unmarks them, and their rows in [Excerpts].
//
// Guarantees:
// - After Add the ranges overlap nowhere: a passage marked across or next
//   to others becomes one with them. After Remove no range holds a
//   character of the removed selection. Ranges are kept in start order;
//   none is empty.
// - Store leaves exactly one [Excerpts] row per range for the citation
//   (rows that still fit are rewritten, the rest deleted, the missing
//   added); it throws the engine's error and leaves the rollback to the
//   caller's transaction.
class CExcerptRanges
{
public:
    const QList<ExcerptRange>& ranges() const { return m_ranges; }
    bool isEmpty() const { return m_ranges.isEmpty(); }
    void Clear() { m_ranges.clear(); }

    // Marks the selection [start, end); nothing for an empty selection.
    void Add(int start, int end);
    // Unmarks the selection [start, end); nothing for an empty selection.
    void Remove(int start, int end);
    // Whether the selection lies inside one range (the mark command then
    // unmarks it).
    bool Covers(int start, int end) const;

    // The citation's rows, in start order.
    void Load(DbDatabase& db, int citation);
    // Writes the ranges as the citation's rows of the source. Nothing for a
    // citation or source not above 0.
    void Store(DbDatabase& db, int citation, int source) const;

private:
    void Sort();

    QList<ExcerptRange> m_ranges;
};

// An excerpt of a source's text as the source's text page tracks it while
// the text is edited: its range and the citation that quotes it.
struct TrackedExcerpt
{
    int start = 0;
    int stop = 0;
    int citation = 0;

    friend bool operator==(const TrackedExcerpt&, const TrackedExcerpt&) = default;
};

// Follows an edit of the source's text that replaced the characters from
// a to b by text that ends at c: ranges after the edit move by c - b, a
// range the edit falls inside grows or shrinks with it, one the edit
// covers goes (with its citation's excerpt), one it overlaps keeps the
// part outside it. Applied from the last range to the first.
void AdjustExcerptsForEdit(QList<TrackedExcerpt>& excerpts, int a, int b, int c);

// The excerpts of a source's text, in the order of its [Excerpts] rows.
QList<TrackedExcerpt> LoadSourceExcerpts(DbDatabase& db, int source);
// Writes the tracked excerpts back over the source's rows in the same
// order: the i-th row takes the i-th excerpt (a row is written only when it
// differs), rows beyond the kept excerpts are deleted. Throws the engine's
// error and leaves the rollback to the caller's transaction.
void StoreSourceExcerpts(DbDatabase& db, int source, const QList<TrackedExcerpt>& excerpts);

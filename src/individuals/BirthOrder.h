// The order of a couple's children when their birth dates do not give it:
// KeepBirthOrder turns the order the user sees (the children list sorted by
// birth date, a dragged row dropped in its new place) into stored keys, so
// that every list and report sorts the children the same way afterwards.
//
// Two keys are kept:
// - [Individuals].[Sequence] of each child: an undated child takes the key
//   of the child before it with the next qualifier digit (after nine of
//   them the next day); children with equal keys are told apart by
//   counting qualifiers 0, 1, 2, ...
// - [Events].[Estimate] and [Sequence] of the children's "BIRT" events: an
//   undated birth never sorts before the birth listed above it, nor after
//   the next dated birth (the bound); equal estimates count up in
//   [Sequence].
//
// Guarantees:
// - Only values that differ are written; a list already in order writes
//   nothing.
// - All or nothing: an engine failure at any row write leaves every child
//   and birth as it was, and the rule reports failure.
#pragma once

#include <QList>

class DbDatabase;

// One child as the rule reads it, in the order of the list.
struct BirthOrderChild
{
    int individual = 0;
    int fromDate = 0;      // [Individuals].[From Date]: the birth sort key, 0 undated
    int sequence = 0;      // [Individuals].[Sequence]
    int birthEvent = 0;    // the "BIRT" event of the couple naming the child; 0 none
    int birthSortDate = 0; // its [Sort Date], 0 undated
    int birthEstimate = 0; // its [Estimate]
    int birthSequence = 0; // its [Sequence]
};

// The highest estimate an undated birth may keep: the end of the year 9999.
constexpr int kBirthEstimateBound = 999912319;

// The keys the children should hold, in the same order: each entry's
// sequence, birthEstimate and birthSequence are the wanted values.
QList<BirthOrderChild> OrderedBirthKeys(QList<BirthOrderChild> children);

// Reads the children of the family (their ids in list order, ascending)
// with their births in that family.
QList<BirthOrderChild> ReadBirthOrder(DbDatabase& db, int family, const QList<int>& childrenInOrder);

// Writes the keys OrderedBirthKeys gives for the children; whether it went
// through (true also when nothing needed writing). changed, when given,
// receives the number of rows written.
bool KeepBirthOrder(DbDatabase& db, int family, const QList<int>& childrenInOrder, int* changed = nullptr);

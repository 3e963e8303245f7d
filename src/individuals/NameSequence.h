// The order of a person's names as the names page lists them: each name's
// [Sequence] becomes its row index when the page is left.
//
// Guarantees:
// - Only names whose [Sequence] differs are written.
// - All or nothing: an engine failure leaves every name as it was and the
//   save reports failure.
#pragma once

#include <QList>

class DbDatabase;

struct NameOrderRow
{
    int name = 0;     // [Individual Names].[ID]
    int sequence = 0; // its stored [Sequence]
};

// The rows (in list order) whose [Sequence] must change, with the wanted
// value in sequence.
QList<NameOrderRow> NameSequenceChanges(const QList<NameOrderRow>& listed);

// Stores the list order of the names (ids in list order). Whether it went
// through.
bool SaveNameSequence(DbDatabase& db, const QList<int>& namesInOrder);

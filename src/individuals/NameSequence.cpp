/*
 * Writes a list order back as [Sequence] numbers. SaveNameSequence reads the stored number of each
 * id first, NameSequenceChanges keeps the rows whose number differs from their index, and those
 * rows are updated in one all-or-nothing step.
 */
#include "individuals/NameSequence.h"

#include "model/RecordTransaction.h"
#include "platform/db/DbDatabase.h"

#include <QVariant>

QList<NameOrderRow> NameSequenceChanges(const QList<NameOrderRow>& listed)
{
    QList<NameOrderRow> changes;
    for (int index = 0; index < listed.size(); ++index) {
        // Stored numbers 0, 2, 1 give two changes, rows 1 and 2. The -1 that stands for a null
        // never equals an index, so such a name is written even in row 0.
        if (listed[index].sequence != index)
            changes.append({listed[index].name, index});
    }
    return changes;
}

bool SaveNameSequence(DbDatabase& db, const QList<int>& namesInOrder)
{
    QList<NameOrderRow> listed;
    for (const int id : namesInOrder) {
        const QVariant stored =
            db.QueryValue(QStringLiteral("SELECT [Sequence] FROM [Individual Names] WHERE [ID] = ?"), {id});
        // A name never ordered has no sequence: it is written either way.
        listed.append({id, stored.isNull() ? -1 : stored.toInt()});
    }
    const QList<NameOrderRow> changes = NameSequenceChanges(listed);
    return RunAllOrNothing(&db, [&] {
        for (const NameOrderRow& change : changes) {
            db.Execute(QStringLiteral("UPDATE [Individual Names] SET [Sequence] = ? WHERE [ID] = ?"),
                {change.sequence, change.name});
        }
        return true;
    });
}

/*
 * Computes the keys that make a given order of children permanent and stores those that differ.
 * Reading yields one entry per child found, the two ordering steps change a copy of these entries,
 * and the writer compares the copy with the original position by position. The first step works on
 * all children, the second only on those with a birth event. Both walk the list from top to
 * bottom, since each key depends on the entry above.
 */
#include "individuals/BirthOrder.h"

#include "foundation/Calendars.h"
#include "foundation/SortDate.h"
#include "model/RecordTransaction.h"
#include "platform/db/DbDatabase.h"

#include <QVariant>

namespace {

// Qualifiers run from 0 to 9; reaching this value moves the key on by a day.
constexpr int kQualifierLimit = 10;

// Step one: the children's own keys.
void OrderChildKeys(QList<BirthOrderChild>& children)
{
    int previousKey = 0;
    int previousQualifier = 0;
    int counter = 0;
    BirthOrderChild* previous = nullptr;
    for (BirthOrderChild& child : children) {
        int key = child.fromDate;
        if (key == 0) {
            // An undated child stays where the user put it: right after the
            // child above it.
            if (previousKey == 0) {
                // No dated child stands above, so there is no key to build on.
                child.sequence = 0;
            } else {
                // After a child with qualifier 0, two undated children get 1 and 2, because each
                // takes over the key of the one before.
                counter = previousQualifier + 1;
                if (counter < kQualifierLimit) {
                    key = SetSortDateQualifier(previousKey, counter);
                } else {
                    key = AddDateInterval(previousKey, 0, 0, 1, 0);
                    counter = 0;
                }
                child.sequence = key;
            }
        } else if (previous && key == previousKey) {
            // Equal keys would sort by chance: number them.
            previous->sequence = SetSortDateQualifier(key, counter);
            ++counter;
            child.sequence = SetSortDateQualifier(key, counter);
        } else {
            // A dated child that differs from the one above keeps its stored sequence, unless the
            // next child shares its date.
            counter = 0;
        }
        // Must be worked out before previousKey is overwritten. For equal children previousKey
        // stays the plain date, so the qualifier last given has to be remembered apart from it:
        // after 0 and 1, an undated child gets 2.
        const bool counted = previous && child.fromDate != 0 && key == previousKey;
        previousKey = key;
        // The next undated child follows the last of equal children.
        previousQualifier = counted ? counter : key != 0 ? GetSortDateQualifier(key, 0) : 0;
        previous = &child;
    }
}

// Step two: the births' estimates, bounded by the next dated birth.
void OrderBirthEstimates(QList<BirthOrderChild*> births)
{
    int bound = kBirthEstimateBound;
    for (int at = 0; at < births.size(); ++at) {
        BirthOrderChild& birth = *births[at];
        const bool undated = birth.birthSortDate == 0;
        if (undated && birth.birthEstimate > bound)
            birth.birthEstimate = bound;
        if (at == 0)
            continue;
        const BirthOrderChild& before = *births[at - 1];
        if (birth.birthEstimate < before.birthEstimate) {
            if (undated) {
                // An undated 20 below a 50 with sequence 0 becomes 50 with sequence 1.
                birth.birthEstimate = before.birthEstimate;
                // The sequence is derived from the entry above and not from its own old value, so
                // a restarted walk does not count it up twice.
                birth.birthSequence = before.birthSequence + 1;
            } else if (birth.birthEstimate < bound) {
                // A dated birth earlier than an undated one above it: the
                // undated ones above must come down to it.
                bound = birth.birthEstimate;
                // The loop's increment makes this 0. Each restart lowers the bound to the estimate
                // of a dated birth, so the restarts come to an end; two dated births listed out of
                // order are then left as they are.
                at = -1;
            }
        } else if (birth.birthEstimate == before.birthEstimate) {
            birth.birthSequence = before.birthSequence + 1;
        }
    }
}

} // namespace

QList<BirthOrderChild> OrderedBirthKeys(QList<BirthOrderChild> children)
{
    OrderChildKeys(children);
    // The pointers refer to entries of children, so that list must not grow or shrink until the
    // second step is done. Its order and size match the input, which the writer relies on.
    QList<BirthOrderChild*> births;
    for (BirthOrderChild& child : children) {
        if (child.birthEvent > 0)
            births.append(&child);
    }
    OrderBirthEstimates(births);
    return children;
}

QList<BirthOrderChild> ReadBirthOrder(DbDatabase& db, int family, const QList<int>& childrenInOrder)
{
    const QList<QVariantList> parents =
        db.Query(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [ID] = ?"), {family});
    const int father = parents.isEmpty() ? 0 : parents[0].value(0).toInt();
    const int mother = parents.isEmpty() ? 0 : parents[0].value(1).toInt();
    QList<BirthOrderChild> children;
    for (const int id : childrenInOrder) {
        BirthOrderChild child;
        child.individual = id;
        const QList<QVariantList> person =
            db.Query(QStringLiteral("SELECT [From Date], [Sequence] FROM [Individuals] WHERE [ID] = ?"), {id});
        // A child without a row is left out, so the result can be shorter than the list of ids.
        if (person.isEmpty())
            continue;
        child.fromDate = person[0].value(0).toInt();
        child.sequence = person[0].value(1).toInt();
        // With several matching births the one with the lowest id counts; with none, birthEvent
        // stays 0 and the second step passes the child over.
        const QList<QVariantList> birth = db.Query(
            QStringLiteral("SELECT [ID], [Sort Date], [Estimate], [Sequence] FROM [Events]"
                           " WHERE [Tag] = 'BIRT' AND [Other] = ? AND [Primary] = ? AND [Spouse] = ? ORDER BY [ID] LIMIT 1"),
            {id, father, mother});
        if (!birth.isEmpty()) {
            child.birthEvent = birth[0].value(0).toInt();
            child.birthSortDate = birth[0].value(1).toInt();
            child.birthEstimate = birth[0].value(2).toInt();
            child.birthSequence = birth[0].value(3).toInt();
        }
        children.append(child);
    }
    return children;
}

bool KeepBirthOrder(DbDatabase& db, int family, const QList<int>& childrenInOrder, int* changed)
{
    const QList<BirthOrderChild> before = ReadBirthOrder(db, family, childrenInOrder);
    const QList<BirthOrderChild> after = OrderedBirthKeys(before);
    int written = 0;
    const bool done = RunAllOrNothing(&db, [&] {
        for (int at = 0; at < after.size(); ++at) {
            const BirthOrderChild& was = before[at];
            const BirthOrderChild& now = after[at];
            if (now.sequence != was.sequence) {
                db.Execute(QStringLiteral("UPDATE [Individuals] SET [Sequence] = ? WHERE [ID] = ?"),
                    {now.sequence, now.individual});
                ++written;
            }
            if (now.birthEvent > 0
                && (now.birthEstimate != was.birthEstimate || now.birthSequence != was.birthSequence)) {
                db.Execute(QStringLiteral("UPDATE [Events] SET [Estimate] = ?, [Sequence] = ? WHERE [ID] = ?"),
                    {now.birthEstimate, now.birthSequence, now.birthEvent});
                ++written;
            }
        }
        return true;
    });
    // After a failure the count is 0, even if some rows had been written before it.
    if (changed)
        *changed = done ? written : 0;
    return done;
}

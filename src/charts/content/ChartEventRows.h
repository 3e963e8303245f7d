// The event rows of the people whose boxes are being filled, read together:
// the first person asked for brings the rows of the people after them in the
// chart's order, a few hundred at a time, by one statement instead of one a
// person. Only the people of one such window are held at a time.
#pragma once

#include "model/EventsSet.h"

#include <QHash>
#include <QList>

#include <memory>
#include <vector>

class CChartEventRows
{
public:
    // The people in the order their boxes are filled (a person named again
    // keeps the first place).
    explicit CChartEventRows(const QList<int>& people);

    using Rows = std::shared_ptr<const std::vector<CEventsSet::RowCopy>>;

    // The person's rows as CEventsSet::ReadIndividualEventRows (by date)
    // gives them, read through events with the people after them when they
    // are not held; null, and nothing read, for someone who is not among
    // the people. The rows are handed out, not copied: a box asks for its
    // person's rows once for each of its sections, and a copy of a few
    // hundred people's rows costs more than their reading. Engine failures
    // throw DbException.
    Rows RowsOf(CEventsSet& events, int person);

    // The most people read together.
    static constexpr qsizetype kPeopleTogether = 256;

private:
    QList<int> m_people;
    QHash<int, qsizetype> m_places;
    QHash<int, Rows> m_held;
};

/*
 * Serves event rows from a window over the chart's people: a miss reads that person and those
 * after them, replacing what was held.
 */
#include "charts/content/ChartEventRows.h"

#include <algorithm>

CChartEventRows::CChartEventRows(const QList<int>& people)
{
    for (const int person : people) {
        if (person == 0 || person == -1 || m_places.contains(person))
            continue;
        m_places.insert(person, m_people.size());
        m_people.append(person);
    }
}

CChartEventRows::Rows CChartEventRows::RowsOf(CEventsSet& events, int person)
{
    auto held = m_held.constFind(person);
    if (held == m_held.constEnd()) {
        const auto place = m_places.constFind(person);
        if (place == m_places.constEnd())
            return nullptr;
        // With 600 people, a miss at place 300 reads places 300 to 555.
        const QList<int> together = m_people.mid(place.value(), kPeopleTogether);
        std::vector<std::vector<CEventsSet::RowCopy>> read;
        events.ReadEventRowsOfIndividuals(together, read);
        // Cleared only after a successful read; rows already handed out live on through their
        // shared pointers.
        m_held.clear();
        for (qsizetype i = 0; i < together.size(); ++i) {
            m_held.insert(
                together[i], std::make_shared<const std::vector<CEventsSet::RowCopy>>(std::move(read[size_t(i)])));
        }
        held = m_held.constFind(person);
    }
    return held.value();
}

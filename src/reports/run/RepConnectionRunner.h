// A descendant report of two people: of the people collected from the
// first person, only the chain of links that leads to the second person
// (the report's m_secondPerson) is told.
#pragma once

#include "reports/run/RepNarrativeRunner.h"

class DbDatabase;

class RepConnectionRunner : public RepNarrativeRunner
{
public:
    // Flags every entry on the chain from the second person back to the
    // first (bits 0x0201) and links each to the one before it; the count of
    // entries on the route, 0 when the chain breaks before the first entry.
    static int MarkConnectionRoute(DbDatabase& db, CRepIndividual* entry, const QList<CRepIndividual*>& entries,
                                   bool includePrivate = false);
    // Numbers the entries on the route from 1, in list order from first.
    static void NumberConnectionRoute(CRepIndividual* first, const QList<CRepIndividual*>& entries);

protected:
    // 0: the second person is not among the entries (message shown).
    int SelectEntries(RepRunContext& context, const QList<CRepIndividual*>& entries) const override;
};

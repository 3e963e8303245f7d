/*
 * Passes the report's narrative writer a callback to SelectEntries, so a derived runner can narrow
 * the people without replacing Run.
 */
#include "reports/run/RepNarrativeRunner.h"

#include "reports/GenRepDoc.h"
#include "reports/run/RepRunContext.h"

int RepNarrativeRunner::Run(RepRunContext& context) const
{
    return context.report.WriteNarrativeEntries(
        [this, &context](const QList<CRepIndividual*>& entries) { return SelectEntries(context, entries); });
}

int RepNarrativeRunner::SelectEntries(RepRunContext&, const QList<CRepIndividual*>&) const
{
    return 1;
}

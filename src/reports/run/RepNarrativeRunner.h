// The body of the narrative reports (ancestors, descendants, a family or an
// individual): the people of the report from the section's key person,
// each told in an entry of its own, a family report's as family sheets.
#pragma once

#include "reports/run/RepRunner.h"

#include <QList>

class CRepIndividual;

class RepNarrativeRunner : public RepRunner
{
public:
    int Run(RepRunContext& context) const override;

protected:
    // The people collected for the section, before they are told: a kind
    // may keep only some of them. 0 refuses the run (the reason shown).
    virtual int SelectEntries(RepRunContext& context, const QList<CRepIndividual*>& entries) const;
};

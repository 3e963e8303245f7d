#include "reports/run/RepRunner.h"

#include "reports/run/RepConnectionRunner.h"
#include "reports/run/RepFamilyListRunner.h"
#include "reports/run/RepNarrativeRunner.h"
#include "reports/run/RepPedigreeChartRunner.h"
#include "reports/run/RepTreeRunner.h"

#include "reportdefs/ReportKinds.h"

#include <array>

namespace {

const RepNarrativeRunner kRunnerNarrative;
const RepConnectionRunner kRunnerConnectionRoute;
const RepTreeRunner kRunnerOutline(CTextTree::kDescendant);
const RepTreeRunner kRunnerAncestorTree(CTextTree::kAncestor);
const RepPedigreeChartRunner kRunnerPedigreeCharts;
const RepFamilyListRunner kRunnerDatabaseFamilies;

// Entries about people; a descendant report of two people tells the route
// between them.
const RepRunner& PickNarrativeRunner(int, int, bool connection)
{
    if (connection)
        return kRunnerConnectionRoute;
    return kRunnerNarrative;
}

// Form and chart styles draw charts; the tree style is a text tree.
const RepRunner& PickPedigreeRunner(int subtype, int keyPerson, bool connection)
{
    if (subtype == 0 || subtype == 1)
        return kRunnerPedigreeCharts;
    if (subtype == 2)
        return kRunnerAncestorTree;
    return PickNarrativeRunner(subtype, keyPerson, connection);
}

const RepRunner& PickOutlineRunner(int, int, bool)
{
    return kRunnerOutline;
}

// The whole database's families when no one leads the section.
const RepRunner& PickFamilyRunner(int subtype, int keyPerson, bool connection)
{
    if (subtype == 0 && keyPerson <= 0)
        return kRunnerDatabaseFamilies;
    return PickNarrativeRunner(subtype, keyPerson, connection);
}

using RunnerPick = const RepRunner& (*)(int subtype, int keyPerson, bool connection);

// In the order of ReportRun.
constexpr std::array<RunnerPick, size_t(ReportRun::kCount)> kRunnerPicks = {
    &PickNarrativeRunner,
    &PickPedigreeRunner,
    &PickOutlineRunner,
    &PickFamilyRunner,
};

} // namespace

const RepRunner& RepRunner::For(int reportType, int subtype, int keyPerson, bool connection)
{
    const ReportKindRow* row = FindReportKind(reportType);
    const ReportRun run = row ? row->runner : ReportRun::kNarrative;
    return kRunnerPicks[size_t(run)](subtype, keyPerson, connection);
}

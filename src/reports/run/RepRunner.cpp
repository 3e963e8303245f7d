#include "reports/run/RepRunner.h"

#include "reports/run/RepConnectionRunner.h"
#include "reports/run/RepFamilyListRunner.h"
#include "reports/run/RepNarrativeRunner.h"
#include "reports/run/RepPedigreeChartRunner.h"
#include "reports/run/RepTreeRunner.h"

#include "reportdefs/ReportTypes.h"

const RepRunner& RepRunner::For(int reportType, int subtype, int keyPerson, bool connection)
{
    static const RepNarrativeRunner narrative;
    static const RepConnectionRunner connectionRoute;
    static const RepTreeRunner outline(CTextTree::kDescendant);
    static const RepTreeRunner ancestorTree(CTextTree::kAncestor);
    static const RepPedigreeChartRunner pedigreeCharts;
    static const RepFamilyListRunner databaseFamilies;
    switch (reportType) {
    case ReportType::kFamily:
        // The whole database's families when no one leads the section.
        if (subtype == 0 && keyPerson <= 0)
            return databaseFamilies;
        break;
    case ReportType::kPedigree:
        // Form and chart styles draw charts; the tree style is a text tree.
        if (subtype == 0 || subtype == 1)
            return pedigreeCharts;
        if (subtype == 2)
            return ancestorTree;
        break;
    case ReportType::kOutline:
        return outline;
    default:
        break;
    }
    return connection ? static_cast<const RepRunner&>(connectionRoute) : narrative;
}

// The chart document's work on the family graph: preparing it for the
// options.
#include "charts/GenChartDoc.h"

#include "charts/ChartKinds.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "database/FamilyGraph.h"
#include "database/OutputRun.h"
#include "database/TamrixDoc.h"

CGenChartDoc::CGenChartDoc(CTamrixDoc* database, CChartOptionsDoc* options) : m_pChartOptions(options)
{
    m_pDatabaseDoc = database;
    m_pOptions = options;
    m_nFileVersion = kChartFileVersion;
    m_pTitleSettings = &m_TitleSettings;
    if (options)
        m_dOptionsScale = options->m_nChartScale * 0.0001;
}

int CGenChartDoc::PrepareFamilyGraph()
{
    if (!m_pDatabaseDoc || !m_pChartOptions)
        return 0;
    COutputRun& run = m_pDatabaseDoc->FamilyGraph().Run();
    const bool includePrivate = m_pChartOptions->Value(CChartOptionsDoc::kValueIncludePrivate) != 0;
    // A style rule's first find gives it its bit: one finding people out of
    // the chart's lines must find them as in the whole graph.
    int around = 0;
    if (const ChartKindRow* kind = FindChartKind(m_pChartOptions->ChartType()); kind && !StyleRulesFindPeople()) {
        if (kind->flags & ChartKindFlag::kFollowsAncestors)
            around |= CFamilyGraph::kAroundAncestors;
        if (kind->flags & ChartKindFlag::kFollowsDescendants)
            around |= CFamilyGraph::kAroundDescendants;
    }
    if (!run.CollectSelection(&m_pChartOptions->GetLineage(), false, includePrivate, COutputRun::kSelectionList, false, around))
        return 0;
    ApplyStyleKeyEntries();
    return 1;
}

int CGenChartDoc::CitationNumber(int citationId)
{
    auto found = m_CitationNumbers.constFind(citationId);
    if (found != m_CitationNumbers.constEnd())
        return found.value();
    const int number = int(m_CitationNumbers.size()) + 1;
    m_CitationNumbers.insert(citationId, number);
    return number;
}

CGenChartDoc::CGenChartDoc()
{
    m_nFileVersion = kChartFileVersion;
    m_pTitleSettings = &m_TitleSettings;
}

CGenChartDoc::~CGenChartDoc()
{
    // The links name the boxes: they go first.
    m_Links.clear();
}

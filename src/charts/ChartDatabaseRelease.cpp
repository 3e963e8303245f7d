#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"

void CGenChartDoc::ReleaseDatabase()
{
    // The family graph goes with its file: nothing may point into it, or a
    // later command would read freed people. The boxes keep their texts and
    // places, so the chart is drawn as it was.
    for (CDrawObj* object : GetObjects()) {
        auto* box = dynamic_cast<CBox*>(object);
        if (!box)
            continue;
        box->m_pPerson = nullptr;
        box->m_pPartner = nullptr;
        box->m_pFamily = nullptr;
        box->m_families.clear();
        for (const auto& section : box->m_sections) {
            section->m_pPerson = nullptr;
            section->m_pPartner = nullptr;
            section->m_pFamily = nullptr;
        }
    }
    m_NodeBoxes.clear();
    m_RepeatNumbers.clear();
    m_FamilyFirstBoxes.clear();
    m_FamilySecondBoxes.clear();
    m_AncestorsDone.clear();
    m_FamilyPairs.clear();
    m_OutputSet.clear();
    m_pLastFound = nullptr;
    if (m_pChartOptions && m_pChartOptions->m_pDatabaseDoc == m_pDatabaseDoc)
        m_pChartOptions->m_pDatabaseDoc = nullptr;
    CGenDoc::ReleaseDatabase();
}

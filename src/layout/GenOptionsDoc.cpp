/*
 * Turns the stored options into page metrics, copies options from one object to another, and
 * counts a person's generations through the database. CalcPageMetrics reads the orientation,
 * switches and sizes and fills the derived members, so it has to run again after any of those
 * change. CopyOptions carries the derived values along, so a copy needs no recalculation. The
 * generation counts work on the family graph and its output run, which belong to the database, not
 * to the options.
 */
#include "layout/GenOptionsDoc.h"

#include "layout/Measurement.h"

#include "database/FamilyGraph.h"
#include "database/LineageStruct.h"
#include "database/OutputRun.h"
#include "database/TamrixDoc.h"

#include <QObject>

#include <algorithm>

CGenOptionsDoc::CGenOptionsDoc()
{
    // The other sizes start at zero; CalcPageMetrics does not read this one.
    Size(7) = 3000;
}

CGenOptionsDoc::~CGenOptionsDoc() = default;

void CGenOptionsDoc::CalcPageMetrics()
{
    m_dLayoutScale = 1.0;
    m_nLayoutValueCopy = m_nLayoutValue;
    m_nOrientationCopy = m_nOrientation;
    m_bCircular = 0;
    m_bHorizontal = (m_nOrientation == 1 || m_nOrientation == 3) ? 1 : 0;

    // The third switch is bit 8 and the fourth bit 4, as files store them.
    m_nSectorBits = (m_sectors[0] ? 1 : 0) + (m_sectors[1] ? 2 : 0) + (m_sectors[2] ? 8 : 0) + (m_sectors[3] ? 4 : 0);
    // Any switch makes the layout circular: first and third set give 1 + 8 = 9. The scale must be
    // settled before the sizes below are converted.
    if (m_nSectorBits) {
        m_bCircular = 1;
        m_dLayoutScale = kCircularScale;
    }

    // The cast drops the fraction, and kCircularScale lies just under 7.2 because it comes from a
    // float: 25 units become 179, not 180.
    const auto scaled = [this](int n) { return int(MeasureToDeviceUnits(Size(n), 1.0) * m_dLayoutScale); };
    m_nHorzSpacing = scaled(3);
    m_nVertSpacing = scaled(17);
    m_nThirdSpacing = scaled(4);
    m_scaledSizes = {scaled(1), scaled(2), scaled(5), scaled(6)};

    // Each margin is the larger of two sizes, the left one of sizes 8 and 12. Margins stay
    // unscaled even when circular.
    for (int side = 1; side <= 4; ++side) {
        const int first = MeasureToDeviceUnits(Size(7 + side), 1.0);
        const int second = MeasureToDeviceUnits(Size(11 + side), 1.0);
        m_margins[size_t(side - 1)] = std::max(first, second);
    }
}

void CGenOptionsDoc::CopyOptions(const CGenOptionsDoc& other)
{
    // The hold belongs to the source object, so the copy starts without it.
    m_bHeldByApplication = 0;
    m_DatabasePath = other.m_DatabasePath;
    m_pDatabaseDoc = other.m_pDatabaseDoc;
    m_ReportText = other.m_ReportText;
    m_nOrientation = other.m_nOrientation;
    m_sectors = other.m_sectors;
    m_nLayoutValue = other.m_nLayoutValue;
    m_selection = other.m_selection;
    m_details = other.m_details;
    m_sizes = other.m_sizes;
    m_nHorzOverlap = other.m_nHorzOverlap;
    m_nVertOverlap = other.m_nVertOverlap;
    m_nFurtherSize = other.m_nFurtherSize;
    m_further3 = other.m_further3;
    m_nChartScale = other.m_nChartScale;
    m_nFurther = other.m_nFurther;
    m_nFurther2 = other.m_nFurther2;
    m_further11 = other.m_further11;
    m_font1 = other.m_font1;
    m_font2 = other.m_font2;
    m_dLayoutScale = other.m_dLayoutScale;
    m_bCircular = other.m_bCircular;
    m_nSectorBits = other.m_nSectorBits;
    m_nOrientationCopy = other.m_nOrientationCopy;
    m_nHorzSpacing = other.m_nHorzSpacing;
    m_nVertSpacing = other.m_nVertSpacing;
    m_nThirdSpacing = other.m_nThirdSpacing;
    m_scaledSizes = other.m_scaledSizes;
    m_nLayoutValueCopy = other.m_nLayoutValueCopy;
    m_margins = other.m_margins;
    m_bHorizontal = other.m_bHorizontal;
    m_bOpenedOwnDatabase = other.m_bOpenedOwnDatabase;
    m_nFurtherDerived = other.m_nFurtherDerived;
}

void CGenOptionsDoc::DeleteCachedObjects()
{
    m_pCached1.reset();
    m_pCached2.reset();
}

namespace {

// The untyped selection must point to a CLineageStruct, since the cast below is unchecked. Only
// the first two of the four values are used, as switches for the gathering.
int GenerationsFrom(CTamrixDoc* database, const void* selection, const std::array<int, 4>& values, int personId,
    bool ancestors)
{
    if (!database || !selection)
        return 0;
    CFamilyGraph& graph = database->FamilyGraph();
    COutputRun& run = graph.Run();
    if (!run.CollectSelection(static_cast<const CLineageStruct*>(selection), values[0] != 0, values[1] != 0,
            COutputRun::kSelectionList, true))
        return 0;
    CIndividualNode* person = graph.FindIndividual(personId);
    if (!person)
        return 0;
    // The depth walks mark what they passed; their marks start clear.
    constexpr quint32 kDepthWalkMark = 128;
    graph.ClearMarks(kDepthWalkMark);
    return ancestors ? run.GetAncestorDepth(person, 0, 0) : run.GetDescendantDepth(person, 0, 0);
}

} // namespace

int CGenOptionsDoc::CountAncestorGenerations(int personId)
{
    return GenerationsFrom(m_pDatabaseDoc, m_pSelection, m_selection, personId, true);
}

int CGenOptionsDoc::CountDescendantGenerations(int personId)
{
    return GenerationsFrom(m_pDatabaseDoc, m_pSelection, m_selection, personId, false);
}

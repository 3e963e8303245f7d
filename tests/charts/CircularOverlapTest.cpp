// Circular and fan charts of the sample family and of a generated family of
// six generations, for every quadrant set, sibling order and layout kind:
// no two ring sectors share a piece of ring, and every box keeps inside the
// rings the chart draws.
#include "ChartFamilies.h"

#include "charts/ChartGenerationLayout.h"
#include "charts/ChartRecords.h"
#include "support/SampleDocumentFixture.h"

#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

struct Sector {
    int id;
    double r0, r1; // radii
    double a0, a1; // angles from the start angle
};

QList<Sector> SectorsOf(const CGenChartDoc& chart)
{
    QList<Sector> out;
    for (const CDrawObj* object : chart.GetObjects()) {
        const auto* box = dynamic_cast<const CBox*>(object);
        if (!box || box->IsHidden())
            continue;
        const PageRect r = box->m_position.Normalized();
        Sector s{box->m_nId, double(r.top), double(r.bottom), 0.0, chart.SectorSpan()};
        if (r.top > 0) {
            s.a0 = double(r.left) / r.top;
            s.a1 = double(r.right) / r.top;
        }
        out.append(s);
    }
    return out;
}

// Every shown box's place, for the message of a failure.
std::string Dump(const CGenChartDoc& chart)
{
    std::string out = "\n";
    for (const CDrawObj* object : chart.GetObjects()) {
        const auto* box = dynamic_cast<const CBox*>(object);
        if (!box || box->IsHidden())
            continue;
        const PageRect r = box->m_position.Normalized();
        out += "box " + std::to_string(box->m_nId) + " person " + std::to_string(box->m_pPerson ? box->m_pPerson->m_ID : 0)
            + " level " + std::to_string(box->m_nLevel) + " rect " + std::to_string(r.left) + "," + std::to_string(r.top)
            + "," + std::to_string(r.right) + "," + std::to_string(r.bottom) + " w " + std::to_string(box->m_nWidth)
            + " nat " + std::to_string(box->m_nNaturalWidth) + "\n";
    }
    return out;
}

// Every pair of sectors whose radii overlap must keep their angles apart.
::testing::AssertionResult SectorsApart(const CGenChartDoc& chart)
{
    const QList<Sector> all = SectorsOf(chart);
    if (all.size() < 2)
        return ::testing::AssertionFailure() << "only " << all.size() << " boxes";
    const double span = chart.SectorSpan();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Sector& a = all[i];
        if (a.a0 < -1e-3 || a.a1 > span + 1e-3 || a.a1 < a.a0)
            return ::testing::AssertionFailure() << Dump(chart)
                << "box " << a.id << " leaves the chart's sectors: [" << a.a0 << ", " << a.a1 << "] of " << span;
        for (qsizetype j = i + 1; j < all.size(); ++j) {
            const Sector& b = all[j];
            if (a.r1 <= b.r0 || b.r1 <= a.r0)
                continue;
            if (a.a1 <= b.a0 + 1e-3 || b.a1 <= a.a0 + 1e-3)
                continue;
            return ::testing::AssertionFailure() << Dump(chart) << "boxes " << a.id << " and " << b.id << " overlap: radii [" << a.r0
                                                 << ", " << a.r1 << "] and [" << b.r0 << ", " << b.r1 << "], angles ["
                                                 << a.a0 << ", " << a.a1 << "] and [" << b.a0 << ", " << b.a1 << "]";
        }
    }
    return ::testing::AssertionSuccess();
}

struct RingCase {
    int kind;
    bool fan;
    int quadrants; // 1 top right, 2 top left, 4 bottom left, 8 bottom right
    int siblingOrder;
    bool hideCentre;
};

std::unique_ptr<CGenChartDoc> MakeRingChart(CTamrixDoc& doc, CChartOptionsDoc& options, const RingCase& c, int person)
{
    options.SetDefaults(c.kind);
    options.m_pDatabaseDoc = &doc;
    ResetLineageForChartKind(options.GetLineage(), c.kind);
    options.GetLineage().m_Members = {person};
    options.Value(15) = c.quadrants & 1;
    options.Value(16) = (c.quadrants >> 1) & 1;
    options.Value(18) = (c.quadrants >> 2) & 1;
    options.Value(17) = (c.quadrants >> 3) & 1;
    options.Value(24) = c.fan ? 1 : 0;
    options.Value(26) = c.hideCentre ? 1 : 0;
    options.Value(CChartOptionsDoc::kValueSiblingOrder) = c.siblingOrder;
    auto chart = std::make_unique<CGenChartDoc>(&doc, &options);
    if (!GenerateChartLayout(*chart) || !chart->m_nCircular)
        return nullptr;
    return chart;
}

const RingCase kRingCases[] = {
    {CChartOptionsDoc::kAncestor, true, 15, 0, false},
    {CChartOptionsDoc::kAncestor, true, 3, 0, false},
    {CChartOptionsDoc::kAncestor, false, 15, 0, false},
    {CChartOptionsDoc::kAncestor, false, 6, 3, false},
    {CChartOptionsDoc::kDescendant, false, 15, 0, false},
    {CChartOptionsDoc::kDescendant, false, 3, 0, false},
    {CChartOptionsDoc::kDescendant, false, 15, 2, false},
    {CChartOptionsDoc::kDescendant, false, 15, 3, false},
    {CChartOptionsDoc::kDescendant, false, 9, 4, false},
    {CChartOptionsDoc::kDescendant, false, 15, 0, true},
    {CChartOptionsDoc::kEveryone, false, 15, 0, false},
};

class SampleRingTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(doc.FamilyGraph().BuildFamilyGraph(0, true));
    }
};

TEST_F(SampleRingTest, NoTwoBoxesOfTheSampleFamilyOverlap)
{
    // The sample's first person has descendants over several generations,
    // two of his great-grandchildren three generations of ancestors.
    for (const RingCase& c : kRingCases) {
        const bool ancestors = c.kind == CChartOptionsDoc::kAncestor;
        for (const int person : ancestors ? std::vector<int>{23, 26, 5} : std::vector<int>{1, 3}) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " fan " << c.fan << " quadrants " << c.quadrants
                                            << " order " << c.siblingOrder << " person " << person);
            CChartOptionsDoc options;
            const auto chart = MakeRingChart(doc, options, c, person);
            ASSERT_TRUE(chart);
            EXPECT_TRUE(SectorsApart(*chart));
        }
    }
}

class GeneratedRingTest : public OpenDocumentTest
{
};

TEST_F(GeneratedRingTest, NoTwoBoxesOfASixGenerationFamilyOverlap)
{
    // A family grown from one couple over six generations and more; its
    // deepest person has ancestors up to the founders.
    const int deepest = InsertGeneratedChartFamily(*db, 120);
    doc->FamilyGraph();
    for (const RingCase& c : kRingCases) {
        const int person = c.kind == CChartOptionsDoc::kAncestor ? deepest : 1;
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " fan " << c.fan << " quadrants " << c.quadrants
                                        << " order " << c.siblingOrder << " person " << person);
        CChartOptionsDoc options;
        const auto chart = MakeRingChart(*doc, options, c, person);
        ASSERT_TRUE(chart);
        EXPECT_GE(chart->LevelCount(), 6);
        EXPECT_TRUE(SectorsApart(*chart));
    }
}

TEST_F(GeneratedRingTest, TheFiveGenerationFamilyKeepsItsSectorsApart)
{
    InsertFiveGenerationFamily(*db);
    doc->FamilyGraph();
    for (const RingCase& c : kRingCases) {
        const int person = c.kind == CChartOptionsDoc::kAncestor ? 38 : 1;
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " fan " << c.fan << " quadrants " << c.quadrants
                                        << " order " << c.siblingOrder);
        CChartOptionsDoc options;
        const auto chart = MakeRingChart(*doc, options, c, person);
        ASSERT_TRUE(chart);
        EXPECT_TRUE(SectorsApart(*chart));
    }
}

} // namespace

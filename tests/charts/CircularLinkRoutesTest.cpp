// The links of a circular chart follow its rings: on the 300-person family's
// descendant circle every child's line leaves its parent (or the couple the
// parent stands in) inside their sectors, crosses between the rings along a
// radius, runs along one ring and reaches the middle of the child's inner
// edge along its radius; nowhere does a line change radius and angle at
// once, so the lines never spiral.
#include "ChartFamilies.h"

#include "charts/ChartGenerationLayout.h"
#include "charts/ChartLink.h"
#include "charts/ChartRecords.h"
#include "layout/MyDC.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

// One device point seen from the circle's centre.
struct RingPlace {
    double radius;
    double angle; // counter-clockwise from the start angle, 0 to 2 pi
};

class CircularLinkRoutesTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertLivedChartFamily(*db, 300);
        doc->FamilyGraph();
    }
    // The descendant circle of the family's founder, as its picture shows it.
    void generate(int order = 0)
    {
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(CChartOptionsDoc::kDescendant);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), CChartOptionsDoc::kDescendant);
        options->GetLineage().m_RelationFilter = CLineageStruct::kFilterAll;
        options->GetLineage().m_Members = {10001};
        options->Value(CChartOptionsDoc::kValueOrientation) = 2;
        options->Value(CChartOptionsDoc::kValueSiblingOrder) = order;
        for (const int value : {15, 16, 17, 18})
            options->Value(value) = 1;
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        ASSERT_TRUE(GenerateChartLayout(*chart));
        ASSERT_TRUE(chart->m_nCircular);
        CMyDC flat;
        flat.m_zoom = 1.0f;
        chart->PrepareRingContext(flat, ring);
    }
    RingPlace placeOf(QPoint device) const
    {
        const QPoint centre = ring.ArcCentre();
        const double dx = device.x() - centre.x(), dy = device.y() - centre.y();
        double angle = -std::atan2(dy, dx) - ring.ArcRotation();
        while (angle < 0)
            angle += 2 * std::numbers::pi;
        while (angle >= 2 * std::numbers::pi)
            angle -= 2 * std::numbers::pi;
        return {std::hypot(dx, dy), angle};
    }
    // The device radius of a layout radius.
    double deviceRadius(int radius) const { return radius * double(ring.m_zoom); }
    // The angles a box's sector covers.
    static std::pair<double, double> anglesOf(const CDrawObj& box)
    {
        const PageRect r = box.m_position.Normalized();
        return {double(r.left) / r.top, double(r.right) / r.top};
    }
    // The other box of a couple standing side by side with the box.
    const CDrawObj* sideBySidePartner(const CDrawObj* box) const
    {
        for (const auto& link : chart->Links()) {
            if (!link->IsCouple() || !(link->m_nType & CLink::kSideBySide))
                continue;
            if (link->m_pFirst == box)
                return link->m_pSecond;
            if (link->m_pSecond == box)
                return link->m_pFirst;
        }
        return nullptr;
    }

    std::unique_ptr<CChartOptionsDoc> options;
    std::unique_ptr<CGenChartDoc> chart;
    CMyDC ring;
};

// Angles a and b differ by less than the tolerance, across the turn too.
bool SameAngle(double a, double b, double tolerance)
{
    double d = std::fmod(std::abs(a - b), 2 * std::numbers::pi);
    return std::min(d, 2 * std::numbers::pi - d) <= tolerance;
}

TEST_F(CircularLinkRoutesTest, EveryStepOfALinkFollowsARingOrARadius)
{
    for (const int order : {0, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "sibling order " << order);
        generate(order);
        int routes = 0, radial = 0, along = 0;
        for (const auto& link : chart->Links()) {
            QList<QPolygon> lines;
            if (!link->DevicePath(ring, lines))
                continue;
            ++routes;
            for (const QPolygon& line : std::as_const(lines)) {
                for (qsizetype i = 1; i < line.size(); ++i) {
                    const RingPlace from = placeOf(line[i - 1]);
                    const RingPlace to = placeOf(line[i]);
                    const double outer = std::max(from.radius, to.radius);
                    // One radius, in steps short enough that the chord
                    // between them stays within half a pixel of the ring,
                    // or one angle (a step out along a radius); a pixel of
                    // rounding either way.
                    double turn = std::fmod(std::abs(from.angle - to.angle), 2 * std::numbers::pi);
                    turn = std::min(turn, 2 * std::numbers::pi - turn);
                    const bool onRing = std::abs(from.radius - to.radius) <= 1.5
                        && outer * (1 - std::cos(turn / 2)) <= 0.5;
                    const bool onRadius = SameAngle(from.angle, to.angle, 1.5 / std::max(outer, 1.0));
                    EXPECT_TRUE(onRing || onRadius)
                        << "link " << link->m_pFirst->m_nId << "-" << link->m_pSecond->m_nId << " steps from ("
                        << line[i - 1].x() << "," << line[i - 1].y() << ") r " << from.radius << " a " << from.angle
                        << " to (" << line[i].x() << "," << line[i].y() << ") r " << to.radius << " a " << to.angle;
                    radial += onRadius && !onRing ? 1 : 0;
                    along += onRing && !onRadius ? 1 : 0;
                }
            }
        }
        // Two hundred children, each line with two steps along radii.
        EXPECT_GE(routes, 200);
        EXPECT_GE(radial, 2 * 200);
        EXPECT_GT(along, 150);
    }
}

TEST_F(CircularLinkRoutesTest, AChildsLineRunsFromItsParentsSectorToTheMiddleOfItsInnerEdge)
{
    generate();
    int checked = 0, couples = 0;
    for (const auto& link : chart->Links()) {
        if (link->DrawingKind() != CLink::kKindChild)
            continue;
        QList<QPolygon> lines;
        ASSERT_TRUE(link->DevicePath(ring, lines));
        ASSERT_EQ(lines.size(), 1);
        const QPolygon& line = lines.front();
        ASSERT_GE(line.size(), 4);
        const CDrawObj* child = link->m_pFirst;
        const CDrawObj* parent = link->m_pSecond;
        SCOPED_TRACE(testing::Message() << "child " << child->m_nId << " parent " << parent->m_nId);
        // The child's end: the middle of its inner edge, reached along the
        // radius there.
        const PageRect c = child->m_position.Normalized();
        const auto [c0, c1] = anglesOf(*child);
        const RingPlace end = placeOf(line.back());
        EXPECT_NEAR(end.radius, deviceRadius(c.top), 1.5);
        EXPECT_TRUE(SameAngle(end.angle, (c0 + c1) / 2, 1.5 / end.radius)) << end.angle << " not " << (c0 + c1) / 2;
        const RingPlace beforeEnd = placeOf(line[line.size() - 2]);
        EXPECT_LT(beforeEnd.radius, end.radius - 2);
        EXPECT_TRUE(SameAngle(beforeEnd.angle, end.angle, 1.5 / end.radius));
        // The parent's end: inside the parent's sector, or between the
        // parent and the partner it stands beside; left along the radius.
        const PageRect p = parent->m_position.Normalized();
        auto [p0, p1] = anglesOf(*parent);
        double r0 = p.top, r1 = p.bottom;
        if (const CDrawObj* partner = sideBySidePartner(parent)) {
            const auto [q0, q1] = anglesOf(*partner);
            p0 = std::min(p0, q0);
            p1 = std::max(p1, q1);
            ++couples;
        }
        const RingPlace start = placeOf(line.front());
        EXPECT_GE(start.radius, deviceRadius(int(r0)) - 1.5);
        EXPECT_LE(start.radius, deviceRadius(int(r1)) + 1.5);
        EXPECT_GE(start.angle, p0 - 1.5 / start.radius) << "before the parent's sector [" << p0 << ", " << p1 << "]";
        EXPECT_LE(start.angle, p1 + 1.5 / start.radius) << "after the parent's sector [" << p0 << ", " << p1 << "]";
        const RingPlace afterStart = placeOf(line[1]);
        EXPECT_GT(afterStart.radius, start.radius + 2);
        EXPECT_TRUE(SameAngle(afterStart.angle, start.angle, 1.5 / afterStart.radius));
        ++checked;
    }
    EXPECT_EQ(checked, 200);
    EXPECT_GT(couples, 50);
}

} // namespace

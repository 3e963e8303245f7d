// Charts generated and laid out: box groups placed by contours, levels,
// pages, alignment and page breaks, circular rings and pedigree fans, on the
// sample family and on a generated family of 2,000 people.
#include "ChartFamilies.h"

#include "charts/BoxFonts.h"
#include "charts/BoxGroup.h"
#include "charts/BoxPart.h"
#include "charts/ChartLink.h"
#include "charts/ChartRecords.h"
#include "layout/Measurement.h"
#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>
#include <QThread>

#include <cmath>
#include <numbers>

namespace {

class ChartLayoutTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
        doc->FamilyGraph(); // built on first use
    }
    // Options of the kind for the members; orientation -2 keeps the kind's own.
    void prepare(int kind, const QList<int>& members, int orientation = -2)
    {
        chartOptions = std::make_unique<CChartOptionsDoc>();
        SetChartKind(*chartOptions, doc.get(), kind, members);
        if (orientation != -2)
            chartOptions->Value(CChartOptionsDoc::kValueOrientation) = orientation;
    }
    // Every box 100 by 50, so that the positions do not depend on fonts.
    bool generate()
    {
        chart = std::make_unique<CGenChartDoc>(doc.get(), chartOptions.get());
        MeasureBoxesAtOneSize(*chart);
        return chart->Generate();
    }
    QList<const CBox*> placedBoxes() const
    {
        QList<const CBox*> out;
        // Junction points (where a child hangs a level lower) are no boxes.
        for (const CDrawObj* object : chart->GetObjects())
            if (const auto* box = dynamic_cast<const CBox*>(object);
                box && !box->IsHidden() && !(box->m_nFlags & CBox::kJunction))
                out.append(box);
        return out;
    }
    const CBox* boxOf(int id) const
    {
        for (const CBox* box : placedBoxes())
            if (box->m_pPerson && box->m_pPerson->m_ID == id)
                return box;
        return nullptr;
    }
    // "id:left,top" of every box, sorted by id.
    QStringList positions() const
    {
        QList<std::pair<int, QString>> rows;
        for (const CBox* box : placedBoxes()) {
            const PageRect r = box->m_position.Normalized();
            const int id = box->m_pPerson ? box->m_pPerson->m_ID : 0;
            rows.append({id, QStringLiteral("%1:%2,%3").arg(id).arg(r.left).arg(r.top)});
        }
        std::sort(rows.begin(), rows.end());
        QStringList out;
        for (const auto& row : rows)
            out.append(row.second);
        return out;
    }
    // Every placed box: no two overlap, each lies inside the drawing and
    // the pages, every couple link joins two boxes of one level and every
    // child link boxes of two levels.
    void expectSoundLayout() const
    {
        const QList<const CBox*> boxes = placedBoxes();
        ASSERT_FALSE(boxes.isEmpty());
        const int x0 = chart->m_nChartMarginLeft + chart->m_nCentreX + chart->m_nGroupOffsetX + chart->m_nLayoutA;
        const int y0 = chart->m_nChartMarginTop + chart->m_nCentreY + chart->m_nGroupOffsetY + chart->m_nLayoutA;
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            const PageRect a = boxes[i]->m_position.Normalized();
            EXPECT_FALSE(a.IsEmpty());
            EXPECT_GE(a.left, x0) << boxes[i]->m_nId;
            EXPECT_GE(a.top, y0) << boxes[i]->m_nId;
            EXPECT_LE(a.right, x0 + chart->m_nDrawingWidth) << boxes[i]->m_nId;
            EXPECT_LE(a.bottom, y0 + chart->m_nDrawingHeight) << boxes[i]->m_nId;
            EXPECT_LE(a.right, chart->m_nPagedWidth);
            EXPECT_LE(a.bottom, chart->m_nPagedHeight);
            for (qsizetype j = i + 1; j < boxes.size(); ++j) {
                const PageRect b = boxes[j]->m_position.Normalized();
                if (!a.Intersected(b).IsEmpty()) {
                    ADD_FAILURE() << "boxes " << boxes[i]->m_nId << " and " << boxes[j]->m_nId << " overlap";
                    return;
                }
            }
        }
        for (const auto& link : chart->Links()) {
            ASSERT_TRUE(chart->GetObjects().contains(link->m_pFirst));
            ASSERT_TRUE(chart->GetObjects().contains(link->m_pSecond));
            if (link->IsCouple()) {
                EXPECT_EQ(link->m_pFirst->m_nLevel, link->m_pSecond->m_nLevel);
            } else if (link->m_nType & CLink::kParentChild) {
                EXPECT_NE(link->m_pFirst->m_nLevel, link->m_pSecond->m_nLevel);
            }
        }
        EXPECT_GE(chart->m_nPagesAcross, 1);
        EXPECT_GE(chart->m_nPagesDown, 1);
    }

    std::unique_ptr<CChartOptionsDoc> chartOptions;
    std::unique_ptr<CGenChartDoc> chart;
};

// --- The group tree ----------------------------------------------------------------

struct BareHead {
    std::unique_ptr<CDrawObj> object;
    std::unique_ptr<CBoxGroup> group;
};

BareHead MakeBareGroup(int id, int level, int width)
{
    BareHead made;
    made.object = std::make_unique<CDrawObj>();
    made.object->m_nLevel = level;
    made.object->m_nWidth = width;
    made.group = std::make_unique<CBoxGroup>(id, made.object.get(), nullptr);
    return made;
}

TEST(BoxGroupTest, SubtreesTouchWhereTheyComeClosest)
{
    CBoxGroup root(1, nullptr, nullptr);
    BareHead a = MakeBareGroup(2, 0, 100), a1 = MakeBareGroup(3, 1, 300);
    BareHead b = MakeBareGroup(4, 0, 100), b1 = MakeBareGroup(5, 1, 100);
    root.AddBox(a.group.get(), CBoxGroup::kMembers);
    root.AddBox(b.group.get(), CBoxGroup::kMembers);
    a.group->AddBox(a1.group.get(), CBoxGroup::kMembers);
    b.group->AddBox(b1.group.get(), CBoxGroup::kMembers);
    ASSERT_TRUE(root.Place(0));
    // A is centred over its wide child; B's child touches A's child.
    EXPECT_EQ(a1.object->m_nPageX, 0);
    EXPECT_EQ(a.object->m_nPageX, 100);
    EXPECT_EQ(b1.object->m_nPageX, 300);
    EXPECT_EQ(b.object->m_nPageX, 300);
    EXPECT_EQ(root.m_nRowStart, 0);
    EXPECT_EQ(root.m_nExtent, 400);
}

TEST(BoxGroupTest, HeadOverChildrenBySiblingOrder)
{
    struct Case {
        int order;
        bool spouse;
        int head;
        int spouseAt;
    } cases[] = {
        {0, false, 100, -1}, // centred over the three children
        {2, false, 0, -1},   // over the first child
        {3, false, 0, -1},
        {1, true, 50, 150},  // the couple centred as a pair
        {0, true, 100, 200}, // the head alone centred, the spouse beside it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        BareHead head = MakeBareGroup(1, 0, 100);
        BareHead kids[3] = {MakeBareGroup(2, 1, 100), MakeBareGroup(3, 1, 100), MakeBareGroup(4, 1, 100)};
        for (BareHead& kid : kids)
            head.group->AddBox(kid.group.get(), CBoxGroup::kMembers);
        BareHead spouse = MakeBareGroup(5, 0, 100);
        if (c.spouse)
            head.group->AddBox(spouse.group.get(), CBoxGroup::kRightSides);
        ASSERT_TRUE(head.group->Place(c.order));
        EXPECT_EQ(kids[0].object->m_nPageX, 0);
        EXPECT_EQ(kids[2].object->m_nPageX, 200);
        EXPECT_EQ(head.object->m_nPageX, c.head);
        if (c.spouse) {
            EXPECT_EQ(spouse.object->m_nPageX, c.spouseAt);
        }
    }
}

TEST(BoxGroupTest, ASpouseOnTheLeftClosesUpToTheHead)
{
    // Over three children the head leaves no gap; over five it does, and
    // the spouse moves up to it.
    struct Case {
        int children;
        int head, spouse, extent;
    } cases[] = {{3, 100, 0, 300}, {5, 200, 100, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        BareHead head = MakeBareGroup(1, 0, 100);
        std::vector<BareHead> kids;
        for (int i = 0; i < c.children; ++i)
            kids.push_back(MakeBareGroup(2 + i, 1, 100));
        for (BareHead& kid : kids)
            head.group->AddBox(kid.group.get(), CBoxGroup::kMembers);
        BareHead spouse = MakeBareGroup(10, 0, 100);
        head.group->AddBox(spouse.group.get(), CBoxGroup::kLeftSides);
        ASSERT_TRUE(head.group->Place(0));
        EXPECT_EQ(head.object->m_nPageX, c.head);
        EXPECT_EQ(spouse.object->m_nPageX, c.spouse);
        EXPECT_EQ(head.group->m_nExtent, c.extent);
    }
}

TEST(BoxGroupTest, AMemberOnTheHeadsOwnLevelKeepsTheHeadAside)
{
    // Levels that do not follow the tree: a member stands on the head's
    // level. The head goes right of it instead of on top of it.
    BareHead head = MakeBareGroup(1, 1, 100);
    BareHead same = MakeBareGroup(2, 1, 100);
    BareHead below = MakeBareGroup(3, 2, 100);
    head.group->AddBox(same.group.get(), CBoxGroup::kMembers);
    head.group->AddBox(below.group.get(), CBoxGroup::kMembers);
    ASSERT_TRUE(head.group->Place(0));
    EXPECT_GE(head.object->m_nPageX, same.object->m_nPageX + 100);
}

TEST(BoxGroupTest, CyclesCannotLoop)
{
    BareHead a = MakeBareGroup(1, 0, 100), b = MakeBareGroup(2, 1, 100), c = MakeBareGroup(3, 2, 100);
    EXPECT_TRUE(a.group->AddBox(b.group.get(), CBoxGroup::kMembers));
    EXPECT_TRUE(b.group->AddBox(c.group.get(), CBoxGroup::kMembers));
    // A group never goes below its own descendant, nor itself.
    EXPECT_FALSE(c.group->AddBox(a.group.get(), CBoxGroup::kMembers));
    EXPECT_FALSE(b.group->AddBox(b.group.get(), CBoxGroup::kMembers));
    EXPECT_EQ(a.group->Parent(), nullptr);
    EXPECT_TRUE(c.group->m_Members.isEmpty());
    // Lists made into a cycle behind the tree's back (a damaged file) end
    // every walk.
    c.group->m_Members.append(a.group.get());
    a.group->m_pParent = c.group.get();
    EXPECT_TRUE(a.group->Place(0));
    std::vector<CBoxGroup*> all;
    a.group->Collect(all);
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(a.group->GetMaxLevel(), 2);
    const int ax = a.object->m_nPageX, bx = b.object->m_nPageX, cx = c.object->m_nPageX;
    a.group->Shift(10);
    EXPECT_EQ(a.object->m_nPageX, ax + 10) << "each head moved once";
    EXPECT_EQ(b.object->m_nPageX, bx + 10);
    EXPECT_EQ(c.object->m_nPageX, cx + 10);
}

TEST(BoxGroupTest, MembersOrderedByBirth)
{
    CIndividualNode older, younger, undated;
    older.m_ID = 7;
    older.m_FromKey = 180001012;
    younger.m_ID = 3;
    younger.m_FromKey = 185001012;
    undated.m_ID = 5;
    CBox parentBox;
    CBoxGroup parent(1, &parentBox, nullptr);
    CBox boxes[3];
    CIndividualNode* nodes[3] = {&younger, &undated, &older};
    std::vector<std::unique_ptr<CBoxGroup>> groups;
    for (int i = 0; i < 3; ++i) {
        boxes[i].m_pPerson = nodes[i];
        groups.push_back(std::make_unique<CBoxGroup>(10 + i, &boxes[i], nullptr));
        parent.AddBox(groups.back().get(), CBoxGroup::kMembers);
    }
    const auto order = [&parent] {
        QList<int> ids;
        for (const CBoxGroup* member : std::as_const(parent.m_Members))
            ids.append(static_cast<const CBox*>(member->m_pHead)->m_pPerson->m_ID);
        return ids;
    };
    // An undated child sorts by its id in the same key as the dates.
    parent.OrderMembers(0);
    EXPECT_EQ(order(), (QList<int>{5, 7, 3}));
    parent.OrderMembers(3);
    EXPECT_EQ(order(), (QList<int>{3, 7, 5}));
}

// --- Polar geometry ----------------------------------------------------------------

TEST_F(ChartLayoutTest, PolarConversionsBothWays)
{
    prepare(CChartOptionsDoc::kAncestor, {12});
    chart = std::make_unique<CGenChartDoc>(doc.get(), chartOptions.get());
    const double pi = std::numbers::pi;
    struct Case {
        double start;
        QPoint polar;
        QPoint page;
        QPoint back;
    } cases[] = {
        {0, {10, 200}, {700, 491}, {9, 200}},
        {0, {0, 100}, {600, 500}, {0, 100}},
        // The page y is truncated after taking 0.5 off: a point straight
        // above comes one unit short, and so does its way back.
        {pi / 2, {0, 100}, {500, 401}, {0, 99}},
        {0, {314, 100}, {401, 500}, {311, 99}},
        {pi, {157, 100}, {500, 600}, {157, 100}},
        {0, {471, 100}, {500, 600}, {471, 100}},
        // Right of the origin lies before a start angle of a half turn: it
        // is the end of the turn.
        {pi, {314, 100}, {600, 500}, {314, 100}},
    };
    chart->m_CircleCentreDrawing = QPoint(500, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.polar.x());
        chartOptions->m_dStartAngle = c.start;
        QPoint point = c.polar;
        chart->PolarToPage(point);
        EXPECT_EQ(point, c.page);
        const int arc = chart->PageToPolar(point);
        EXPECT_EQ(point, c.back);
        EXPECT_EQ(arc, c.back.x());
    }
    // A radius of 0 leaves the point as it is.
    QPoint centre(33, 0);
    chart->PolarToPage(centre);
    EXPECT_EQ(centre, QPoint(33, 0));
    PageRect rect{10, 200, 0, 100};
    chartOptions->m_dStartAngle = 0;
    chart->RectToPage(rect);
    EXPECT_EQ(rect, (PageRect{700, 491, 600, 500}));
    chart->OffsetOrigin(5, -5);
    EXPECT_EQ(chart->m_CircleCentreDrawing, QPoint(505, 495));
}

TEST(CircularGeometryTest, DrawingSizeBySectors)
{
    struct Case {
        int sectors;
        QSize size;
        QPoint origin;
    } cases[] = {
        {15, {200, 200}, {100, 100}}, {1, {100, 100}, {0, 100}}, {2, {100, 100}, {100, 100}},
        {3, {200, 100}, {100, 100}}, {4, {100, 100}, {100, 0}}, {6, {100, 200}, {100, 100}},
        {8, {100, 100}, {0, 0}}, {9, {100, 200}, {0, 100}}, {12, {200, 100}, {100, 0}},
        {5, {200, 200}, {100, 100}}, {7, {200, 200}, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sectors);
        QPoint origin;
        EXPECT_EQ(CGenChartDoc::CircularDrawingSize(c.sectors, 100, origin), c.size);
        EXPECT_EQ(origin, c.origin);
    }
}

TEST(CircularGeometryTest, EverySectorSetHasAStartAngle)
{
    const double pi = double(3.14159265358979f);
    for (int sectors = 1; sectors <= 15; ++sectors) {
        SCOPED_TRACE(sectors);
        CChartOptionsDoc options;
        options.SetDefaults(CChartOptionsDoc::kDescendant);
        for (int bit = 0; bit < 4; ++bit)
            options.Value(15 + bit) = 0;
        // Value 15 upper right, 16 upper left, 17 lower right, 18 lower left.
        options.Value(15) = sectors & 1 ? 1 : 0;
        options.Value(16) = sectors & 2 ? 1 : 0;
        options.Value(18) = sectors & 4 ? 1 : 0;
        options.Value(17) = sectors & 8 ? 1 : 0;
        options.m_dStartAngle = 99.0;
        options.m_dSectorSpan = 99.0;
        options.CalcPageMetrics();
        ASSERT_EQ(options.m_nSectorBits, sectors);
        double start = pi;
        double span = 2 * pi;
        switch (sectors) {
        case 1: start = 0, span = pi / 2; break;
        case 2: start = pi / 2, span = pi / 2; break;
        case 4: start = pi, span = pi / 2; break;
        case 8: start = 3 * pi / 2, span = pi / 2; break;
        case 3: start = 0, span = pi; break;
        case 6: start = pi / 2, span = pi; break;
        case 9: start = 3 * pi / 2, span = pi; break;
        case 12: start = pi, span = pi; break;
        default: break; // the whole circle and the sets laid out as one
        }
        EXPECT_DOUBLE_EQ(options.m_dStartAngle, start);
        EXPECT_DOUBLE_EQ(options.m_dSectorSpan, span);
    }
}

// --- Generation -----------------------------------------------------------------------

TEST_F(ChartLayoutTest, ADescendantChartShowsTheChildrenOfEveryFamily)
{
    // Adam's two wives have no other family: they are shown in his box,
    // and the children of both families hang below it.
    prepare(CChartOptionsDoc::kDescendant, {1});
    ASSERT_TRUE(generate());
    for (int id : {1, 3, 4, 6, 22, 12, 15, 20, 40})
        EXPECT_NE(boxOf(id), nullptr) << id;
    EXPECT_EQ(boxOf(2), nullptr);
    EXPECT_NE(boxOf(5), nullptr) << "the spouse of the family the box is made for";
    const CBox* adam = boxOf(1);
    ASSERT_NE(adam, nullptr);
    QList<int> adamFamilies;
    if (adam->m_pFamily)
        adamFamilies.append(adam->m_pFamily->m_ID);
    for (const CFamilyNode* family : adam->m_families)
        if (!adamFamilies.contains(family->m_ID))
            adamFamilies.append(family->m_ID);
    std::sort(adamFamilies.begin(), adamFamilies.end());
    EXPECT_EQ(adamFamilies, (QList<int>{101, 102}));
    EXPECT_NE(chart->FindLink(boxOf(6), boxOf(1), CLink::kParentChild), nullptr) << "Abel hangs from Adam";
    EXPECT_NE(chart->FindLink(boxOf(3), boxOf(1), CLink::kParentChild), nullptr);
    EXPECT_NE(chart->FindLink(boxOf(22), boxOf(6), CLink::kParentChild), nullptr);
    // Adam's children are one level below him, his grandchildren two.
    EXPECT_EQ(boxOf(6)->m_nLevel, boxOf(1)->m_nLevel + 1);
    EXPECT_EQ(boxOf(22)->m_nLevel, boxOf(1)->m_nLevel + 2);
    expectSoundLayout();
}

TEST_F(ChartLayoutTest, SampleFamilyOfEveryKindAndOrientation)
{
    struct Case {
        int kind;
        QList<int> members;
    } cases[] = {
        {CChartOptionsDoc::kAncestor, {15}}, {CChartOptionsDoc::kDescendant, {1}}, {CChartOptionsDoc::kRelated, {12, 14}},
        {CChartOptionsDoc::kConvergent, {8, 10}}, {CChartOptionsDoc::kEveryone, {}},
    };
    for (const Case& c : cases) {
        for (int orientation : {0, 1, 2, 3}) {
            SCOPED_TRACE(QStringLiteral("kind %1 orientation %2").arg(c.kind).arg(orientation).toStdString());
            prepare(c.kind, c.members, orientation);
            ASSERT_TRUE(generate());
            expectSoundLayout();
            const bool horizontal = orientation == 1 || orientation == 3;
            EXPECT_EQ(chartOptions->m_bHorizontal != 0, horizontal);
        }
    }
}

TEST_F(ChartLayoutTest, LayoutGoldensOfTheSampleFamily)
{
    struct Case {
        int kind;
        QList<int> members;
        int orientation;
        const char* golden;
        int across, down;
    } cases[] = {
        // Tim's line of fathers, each wife beside her husband.
        {CChartOptionsDoc::kAncestor, {15}, 0,
            "1:25,25 2:155,25 3:25,105 7:155,105 8:25,185 11:155,185 12:25,265 15:25,345 16:155,265", 1, 1},
        // Adam (Eve shown in his box) centred over John, Mary and Abel; the
        // cousins Seth (John's son) and Lea (Mary's daughter) side by side.
        {CChartOptionsDoc::kDescendant, {1}, 2,
            "1:480,25 3:155,105 4:480,105 5:610,25 6:805,105 7:285,105 8:25,185 9:610,105 10:545,185 11:155,185 "
            "12:25,265 13:675,185 14:545,265 15:25,345 16:155,265 17:675,265 18:545,345 19:675,345 20:545,425 "
            "21:935,105 22:805,185 40:285,265 41:285,185 42:415,185",
            2, 1},
        {CChartOptionsDoc::kDescendant, {1}, 1,
            "1:25,305 3:155,105 4:155,305 5:25,385 6:155,505 7:155,185 8:285,25 9:155,385 10:285,345 11:285,105 "
            "12:415,25 13:285,425 14:415,345 15:545,25 16:415,105 17:415,425 18:545,345 19:545,425 20:675,345 "
            "21:155,585 22:285,505 40:415,185 41:285,185 42:285,265",
            1, 1},
        // Luke and his second cousin Ruth: the route through their great-
        // grandparents, with the partners on the way.
        {CChartOptionsDoc::kRelated, {12, 14}, 2,
            "1:155,25 2:285,25 3:25,105 4:285,105 7:155,105 8:25,185 9:415,105 10:285,185 11:155,185 12:25,265 "
            "13:415,185 14:285,265",
            1, 1},
        // Peter and his cousin Anna with their ancestors (Anna's parents as
        // the database orders them: the father first, as in every
        // pedigree) and their descendants, each beside the partner.
        {CChartOptionsDoc::kConvergent, {8, 10}, 2,
            "1:25,25 2:155,25 3:25,105 4:415,105 7:155,105 8:25,185 9:285,105 10:285,185 11:155,185 12:25,265 "
            "13:415,185 14:285,265 15:25,345 16:155,265 17:415,265 18:285,345 19:415,345 20:285,425",
            1, 1},
        // Everyone: Hugo's tree moved into Carl's, his daughter Fay beside
        // her husband Ben (Dan and Gail cannot face each other as well).
        {CChartOptionsDoc::kEveryone, {}, 2,
            "1:805,25 2:318,25 3:155,105 4:480,105 5:935,25 6:805,105 7:285,105 8:25,185 9:610,105 10:545,185 "
            "11:155,185 12:25,265 13:675,185 14:545,265 15:25,345 16:155,265 17:675,265 18:545,345 19:675,345 "
            "20:545,425 21:935,105 22:805,185 30:1390,25 31:1520,25 32:1325,105 33:1455,105 34:1130,25 35:1260,25 "
            "36:1195,105 37:1065,105 38:1325,185 39:1455,185 40:285,265 41:285,185 42:415,185",
            3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        prepare(c.kind, c.members, c.orientation);
        ASSERT_TRUE(generate());
        EXPECT_EQ(positions().join(QLatin1Char(' ')), QString::fromLatin1(c.golden));
        EXPECT_EQ(chart->m_nPagesAcross, c.across);
        EXPECT_EQ(chart->m_nPagesDown, c.down);
    }
}

} // namespace

namespace {

TEST_F(ChartLayoutTest, BoxesSizeThemselvesFromTheirContents)
{
    prepare(CChartOptionsDoc::kAncestor, {15});
    chart = std::make_unique<CGenChartDoc>(doc.get(), chartOptions.get());
    ASSERT_TRUE(chart->Generate());
    const CBox* tim = boxOf(15);
    ASSERT_NE(tim, nullptr);
    ASSERT_FALSE(tim->m_parts.empty());
    EXPECT_TRUE(tim->m_parts[0]->m_strText.contains(QStringLiteral("Tim")));
    // Sized by its text, not the rectangle it was built with.
    const PageRect r = tim->m_position.Normalized();
    EXPECT_GT(r.Width(), 0);
    EXPECT_GT(r.Height(), 0);
    EXPECT_NE(r.Width() * 1000 + r.Height(), 100 * 1000 + 50);
    expectSoundLayout();
}

// A relationship chart shows the routes between the people chosen, not
// everyone's ancestors: Peter and his cousin Anna through their
// grandparents, with the partners of the families on the way.
TEST_F(ChartLayoutTest, ARelationshipChartShowsOnlyTheRouteBetweenThePeople)
{
    struct Case {
        const char* name;
        QList<int> members;
        int joinBits; // the selection's option bits
        const char* shown;
        bool generated;
    };
    const Case cases[] = {
        {"first cousins, joined to the first", {8, 10}, 2, "1 2 3 4 7 8 9 10", true},
        {"first cousins, every pair", {8, 10}, 0, "1 2 3 4 7 8 9 10", true},
        {"a man and his great-grandson", {1, 15}, 2, "1 2 3 7 8 11 12 15 16", true},
        {"three people joined to the first", {8, 10, 6}, 2, "1 2 3 4 5 6 7 8 9 10", true},
        {"related to nobody", {8, 30}, 2, "", false},
        {"one person", {8}, 2, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(CChartOptionsDoc::kRelated, c.members);
        chartOptions->GetLineage().m_OptionBits = c.joinBits;
        messages().Script(1);
        const qsizetype before = allMessages().size();
        ASSERT_EQ(generate(), c.generated);
        QStringList shown;
        QList<int> ids;
        for (const CBox* box : placedBoxes())
            if (box->m_pPerson)
                ids.append(box->m_pPerson->m_ID);
        std::sort(ids.begin(), ids.end());
        for (const int id : ids)
            shown.append(QString::number(id));
        EXPECT_EQ(shown.join(QLatin1Char(' ')), QString::fromLatin1(c.shown));
        EXPECT_EQ(allMessages().size() > before, !c.generated) << "a refusal says why";
        if (c.generated)
            expectSoundLayout();
    }
}

TEST_F(ChartLayoutTest, NobodyToStartFromIsRefusedWithAMessage)
{
    prepare(CChartOptionsDoc::kDescendant, {999});
    messages().Script(1);
    EXPECT_FALSE(generate());
    EXPECT_TRUE(chart->GetObjects().isEmpty());
    EXPECT_EQ(chart->m_nLayoutH, 0) << "the generating flag does not stay behind";
    EXPECT_FALSE(allMessages().isEmpty());
}

TEST_F(ChartLayoutTest, GeneratedWithoutAPrinter)
{
    const auto old = CGenDoc::SetPrinterSource([] { return std::optional<PrinterCaps>(); });
    prepare(CChartOptionsDoc::kDescendant, {1});
    const bool made = generate();
    CGenDoc::SetPrinterSource(old);
    ASSERT_TRUE(made);
    // Letter with quarter-inch offsets.
    EXPECT_EQ(chart->m_nPaperWidth, 850);
    EXPECT_EQ(chart->m_nPaperHeight, 1100);
    EXPECT_EQ(chart->m_nPagesAcross, 2);
    expectSoundLayout();
}

TEST_F(ChartLayoutTest, CancelStopsGenerationAndLeavesTheProgressWindowAsItWas)
{
    CProgressWnd& progress = AppServices::progress();
    progress.SetCaption(QStringLiteral("before"));
    const ProgressState before = progress.State();
    for (int pumps : {0, 1, 2, 3}) {
        SCOPED_TRACE(pumps);
        prepare(CChartOptionsDoc::kEveryone, {});
        AppServices::cancelAfterPumps(pumps);
        EXPECT_FALSE(generate());
        AppServices::cancelAfterPumps(-1);
        progress.ClearCancel();
        EXPECT_EQ(progress.State().caption, before.caption);
    }
    // The database and the options still serve a chart.
    prepare(CChartOptionsDoc::kEveryone, {});
    ASSERT_TRUE(generate());
    expectSoundLayout();
}

TEST_F(ChartLayoutTest, FitToPagesAcross)
{
    struct Case {
        int wanted;
        int overlap; // thousandths of an inch
        bool scaled;
    } cases[] = {
        {1, 0, true},       // three pages across shrink to one
        {2, 0, true},
        {3, 0, false},      // already within three pages
        {0, 0, false},      // not asked
        {1, 20000, true},   // an overlap wider than a page is held below it
        {2, 20000, true},
        {1, -1, true},      // no gap between boxes: rounding must not make them overlap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 pages, overlap %2").arg(c.wanted).arg(c.overlap).toStdString());
        prepare(CChartOptionsDoc::kEveryone, {});
        chartOptions->Value(107) = c.wanted;
        chartOptions->Value(104) = std::max(c.overlap, 0);
        if (c.overlap < 0)
            chartOptions->Value(87) = 0;
        ASSERT_TRUE(generate());
        if (c.scaled) {
            EXPECT_LT(chart->m_dFitRatio, 1.0);
            EXPECT_GT(chart->m_dFitRatio, 0.0);
            EXPECT_LE(chart->m_nPagesAcross, c.wanted);
            // Two usable widths less one unit and the overlaps.
            const int overlap = std::min(MeasureToDeviceUnits(std::max(c.overlap, 0), 1.0), chart->m_nUsableWidth - 1);
            EXPECT_LE(chart->m_nDrawingWidth, c.wanted * chart->m_nUsableWidth - overlap * (c.wanted - 1));
        } else {
            EXPECT_EQ(chart->m_dFitRatio, 1.0);
            EXPECT_EQ(chart->m_nPagesAcross, 3);
        }
        expectSoundLayout();
    }
}

TEST_F(ChartLayoutTest, PageAlignmentPlacesTheChartInTheFreeSpace)
{
    prepare(CChartOptionsDoc::kAncestor, {15});
    ASSERT_TRUE(generate());
    ASSERT_EQ(chart->m_nPagesAcross, 1);
    const int freeAcross = chart->m_nUsableWidth - (chart->m_nPagedWidth - chart->m_nCentreX)
        + (chart->m_nPaperWidth - chart->m_nUsableWidth);
    const int freeDown = chart->m_nUsableHeight - (chart->m_nPagedHeight - chart->m_nCentreY)
        + (chart->m_nPaperHeight - chart->m_nUsableHeight);
    struct Case {
        int alignment;
        int x, y;
    } cases[] = {
        {0, 0, 0}, {1, freeAcross / 2, 0}, {2, freeAcross, 0}, {3, freeAcross / 2, freeDown / 2},
        {4, 0, freeDown}, {5, freeAcross / 2, freeDown}, {6, freeAcross, freeDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        prepare(CChartOptionsDoc::kAncestor, {15});
        chartOptions->Value(108) = c.alignment;
        ASSERT_TRUE(generate());
        EXPECT_EQ(chart->m_nCentreX, c.x);
        EXPECT_EQ(chart->m_nCentreY, c.y);
        EXPECT_EQ(chart->m_nPagesAcross, 1);
        EXPECT_EQ(chart->m_nPagesDown, 1);
        const PageRect tim = boxOf(15)->m_position.Normalized();
        EXPECT_EQ(tim.left, chart->m_nChartMarginLeft + c.x);
    }
}

TEST_F(ChartLayoutTest, LevelsKeptOffPageBreaks)
{
    // Tall boxes: eight generations of 50 + 130 units run over several pages.
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        prepare(CChartOptionsDoc::kAncestor, {15});
        chartOptions->Value(35) = keep ? 1 : 0;
        chart = std::make_unique<CGenChartDoc>(doc.get(), chartOptions.get());
        chart->m_measureObject = [](CDrawObj& object) { object.m_position = {0, 0, 100, 300}; };
        ASSERT_TRUE(chart->Generate());
        EXPECT_GE(chart->m_nPagesDown, 2);
        const int usable = chart->m_nUsableHeight;
        const int firstBreak = (chart->m_nPaperHeight - usable) / 2 + usable;
        int straddling = 0;
        for (const CBox* box : placedBoxes()) {
            const PageRect r = box->m_position.Normalized();
            for (int pageBreak = firstBreak; pageBreak < r.bottom + usable; pageBreak += usable) {
                if (r.top < pageBreak && r.bottom > pageBreak)
                    ++straddling;
            }
        }
        if (keep) {
            EXPECT_EQ(straddling, 0);
        } else {
            EXPECT_GT(straddling, 0) << "the chart must cross a break to show anything";
        }
        expectSoundLayout();
    }
}

TEST_F(ChartLayoutTest, PageGridCountsPages)
{
    prepare(CChartOptionsDoc::kAncestor, {15});
    ASSERT_TRUE(generate());
    const int margins = std::min(chart->m_nPageMarginLeft, chart->m_nChartMarginLeft)
        + std::min(chart->m_nPageMarginRight, chart->m_nChartMarginRight);
    const int usable = chart->m_nUsableWidth;
    struct Case {
        int pagedWidth;
        int overlap; // thousandths of an inch
        int across;
    } cases[] = {
        {usable + margins, 0, 1},
        {usable + margins + 1, 0, 2},
        {2 * usable + margins, 0, 2},
        // With overlap the second count uses the first result once.
        {2 * usable + margins - 99, 1000, 3},
        {2 * usable + margins - 100, 1000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pagedWidth);
        chartOptions->Value(104) = c.overlap;
        chart->m_nPagedWidth = c.pagedWidth;
        chart->CalcPageGrid();
        EXPECT_EQ(chart->m_nPagesAcross, c.across);
    }
}

TEST_F(ChartLayoutTest, FanPlacesAncestorsByNumber)
{
    prepare(CChartOptionsDoc::kAncestor, {12});
    chartOptions->Value(15) = chartOptions->Value(16) = 1; // the upper half
    chartOptions->Value(24) = 1;
    chartOptions->GetLineage().m_UpwardMode = 1;
    chartOptions->GetLineage().m_DownwardMode = 1;
    ASSERT_TRUE(generate());
    ASSERT_TRUE(chart->IsFan());
    EXPECT_EQ(chart->m_nHorzSpacing, 0);
    EXPECT_EQ(chart->m_nThirdSpacing, 0);
    const double span = chartOptions->m_dSectorSpan;
    const CBox* peter = boxOf(8);
    const CBox* rose = boxOf(11);
    const CBox* john = boxOf(3);
    const CBox* jane = boxOf(7);
    ASSERT_TRUE(peter && rose && john && jane);
    // Father (2) and mother (3) split the first ring; the grandparents
    // 4 and 5 take the first half of the second.
    const double ring1 = chart->m_GenOffsets[peter->m_nLevel];
    const double ring2 = chart->m_GenOffsets[john->m_nLevel];
    EXPECT_EQ(peter->m_nPageX, 0);
    EXPECT_EQ(rose->m_nPageX, int(span / 2 * ring1 + 0.5));
    EXPECT_EQ(peter->m_nWidth, int(span / 2 * ring1));
    EXPECT_EQ(john->m_nPageX, 0);
    EXPECT_EQ(jane->m_nPageX, int(span / 4 * ring2 + 0.5));
    EXPECT_EQ(peter->m_nLevel, rose->m_nLevel);
    EXPECT_GT(ring2, ring1);
    // The rings are as thick as the levels between them.
    EXPECT_EQ(peter->m_nHeight, int(chart->m_GenOffsets[peter->m_nLevel - 1] - ring1 + 0.5));
    // Two quadrants: twice as wide as high, the origin at the bottom middle.
    EXPECT_EQ(chart->m_nDrawingWidth, 2 * chart->m_nDrawingHeight);
}

TEST_F(ChartLayoutTest, AhnentafelNumbersPastThirtyOneGenerations)
{
    // A line of forty fathers above person 1000.
    db->BeginTrans();
    for (int i = 0; i <= 40; ++i) {
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (?, ?, 'M')"),
            {1000 + i, QStringLiteral("Gen%1 /Line/").arg(i)});
        if (i == 0)
            continue;
        db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father]) VALUES (?, ?)"), {2000 + i, 1000 + i});
        db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?)"),
            {1000 + i, 2000 + i});
        db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
                                   "VALUES (?, ?, 256)"),
            {1000 + i - 1, 2000 + i});
    }
    db->CommitTrans();
    prepare(CChartOptionsDoc::kAncestor, {1000});
    chartOptions->GetLineage().m_AncestorMode = 0;
    ASSERT_TRUE(generate());
    CFamilyGraph& graph = doc->FamilyGraph();
    const QHash<const CIndividualNode*, qint64> numbers = chart->AhnentafelNumbers(graph.FindIndividual(1000), 64);
    EXPECT_EQ(numbers.value(graph.FindIndividual(1001)), 2);
    EXPECT_EQ(numbers.value(graph.FindIndividual(1031)), qint64(1) << 31);
    EXPECT_EQ(numbers.value(graph.FindIndividual(1040)), qint64(1) << 40);
    expectSoundLayout();
}

// A circular chart: no two boxes of one ring share a piece of its arc.
void ExpectRingsApart(const CGenChartDoc& chart, const QList<const CBox*>& boxes)
{
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        for (qsizetype j = i + 1; j < boxes.size(); ++j) {
            if (boxes[i]->m_nLevel != boxes[j]->m_nLevel)
                continue;
            const CBox* a = boxes[i];
            const CBox* b = boxes[j];
            const int aEnd = a->m_nPageX + a->m_nWidth - chart.m_nHorzSpacing;
            const int bEnd = b->m_nPageX + b->m_nWidth - chart.m_nHorzSpacing;
            if (a->m_nPageX < bEnd && b->m_nPageX < aEnd) {
                ADD_FAILURE() << "boxes " << a->m_nId << " and " << b->m_nId << " share a ring's arc";
                return;
            }
        }
    }
}

TEST_F(ChartLayoutTest, CircularChartsOfEveryKind)
{
    struct Case {
        int kind;
        QList<int> members;
    } cases[] = {
        {CChartOptionsDoc::kAncestor, {15}}, {CChartOptionsDoc::kDescendant, {1}},
        {CChartOptionsDoc::kConvergent, {8, 10}}, {CChartOptionsDoc::kEveryone, {}},
    };
    for (const Case& c : cases) {
        for (int sectors : {15, 3, 1}) {
            SCOPED_TRACE(QStringLiteral("kind %1 sectors %2").arg(c.kind).arg(sectors).toStdString());
            prepare(c.kind, c.members);
            chartOptions->Value(15) = sectors & 1;
            chartOptions->Value(16) = (sectors >> 1) & 1;
            chartOptions->Value(18) = (sectors >> 2) & 1;
            chartOptions->Value(17) = (sectors >> 3) & 1;
            ASSERT_TRUE(generate());
            ASSERT_TRUE(chart->m_nCircular);
            ExpectRingsApart(*chart, placedBoxes());
            // Rings grow outwards level by level, away from the centre.
            const int count = chart->LevelCount();
            for (int level = 0; level + 1 < count; ++level) {
                if (c.kind == CChartOptionsDoc::kAncestor) {
                    EXPECT_GE(chart->m_GenOffsets[level], chart->m_GenOffsets[level + 1]);
                } else {
                    EXPECT_LE(chart->m_GenOffsets[level], chart->m_GenOffsets[level + 1]);
                }
            }
            const int radius = int(chart->m_GenOffsets[count] + 0.5);
            QPoint origin;
            const QSize size = CGenChartDoc::CircularDrawingSize(sectors, radius, origin);
            EXPECT_EQ(chart->m_CircleCentreDrawing, origin);
            QPoint scaledOrigin;
            const QSize drawing = CGenChartDoc::CircularDrawingSize(
                sectors, int(radius / chartOptions->m_dLayoutScale + 0.5), scaledOrigin);
            EXPECT_EQ(QSize(chart->m_nDrawingWidth, chart->m_nDrawingHeight), drawing);
            EXPECT_EQ(size.width() >= size.height(), drawing.width() >= drawing.height());
            // Every box lies within the total radius.
            for (const CBox* box : placedBoxes())
                EXPECT_LE(box->m_nPageY + box->m_nHeight, radius + 1);
        }
    }
}

} // namespace

namespace {

class GeneratedFamilyLayoutTest : public ChartLayoutTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        const int made = InsertGeneratedChartFamily(*db, 2000);
        ASSERT_EQ(made, 2000);
        const QVariantList last = {db->QueryValue(QStringLiteral("SELECT max([Child Ref]) FROM [Child to Family Links]"))};
        deepest = last.front().toInt();
        other = db->QueryValue(QStringLiteral("SELECT max([Child Ref]) FROM [Child to Family Links] WHERE [Child Ref] < ? - 40"),
                      {deepest})
                    .toInt();
    }
    int deepest = 0;
    int other = 0;
};

TEST_F(GeneratedFamilyLayoutTest, EveryKindAndOrientationIsSound)
{
    struct Case {
        int kind;
        QList<int> members;
        int boxes;
        // Pages across and down, vertical and horizontal.
        QList<int> pages;
    } cases[] = {
        {CChartOptionsDoc::kAncestor, {deepest}, 39, {2, 2, 4, 1}},
        {CChartOptionsDoc::kDescendant, {1}, 2000, {94, 2, 4, 44}},
        // The route between two cousins of the last generations.
        {CChartOptionsDoc::kRelated, {deepest, other}, 36, {1, 1, 2, 1}},
        // Both people with their ancestors and their descendants.
        {CChartOptionsDoc::kConvergent, {deepest, other}, 57, {3, 2, 4, 1}},
        // Doubled levels: every second childless sibling of a long row
        // hangs a level lower, so fewer pages across and more down.
        {CChartOptionsDoc::kEveryone, {}, 2000, {91, 3, 5, 43}},
    };
    for (const Case& c : cases) {
        QList<int> across;
        for (int orientation : {0, 1}) {
            SCOPED_TRACE(QStringLiteral("kind %1 orientation %2").arg(c.kind).arg(orientation).toStdString());
            prepare(c.kind, c.members, orientation);
            ASSERT_TRUE(generate());
            EXPECT_EQ(placedBoxes().size(), c.boxes);
            expectSoundLayout();
            // The same chart again gives the same pages.
            const int pagesAcross = chart->m_nPagesAcross;
            const int pagesDown = chart->m_nPagesDown;
            prepare(c.kind, c.members, orientation);
            ASSERT_TRUE(generate());
            EXPECT_EQ(chart->m_nPagesAcross, pagesAcross);
            EXPECT_EQ(chart->m_nPagesDown, pagesDown);
            across << pagesAcross << pagesDown;
        }
        EXPECT_EQ(across, c.pages) << c.kind;
    }
}

// Every box of the chart as its layout left it: the box's place and size,
// then each shown part's place, size, last line's width and lines (its text
// when it is not cut).
QStringList LaidOutBoxes(const CGenChartDoc& chart)
{
    QStringList out;
    for (const CDrawObj* object : chart.GetObjects()) {
        const auto* box = dynamic_cast<const CBox*>(object);
        if (!box || (box->m_nFlags & CBox::kJunction))
            continue;
        const PageRect r = box->m_position.Normalized();
        QString line = QStringLiteral("%1 @%2,%3 %4x%5 (%6)")
                           .arg(box->m_pPerson ? box->m_pPerson->m_ID : 0)
                           .arg(r.left).arg(r.top).arg(r.Width()).arg(r.Height()).arg(box->m_nNaturalWidth);
        for (const auto& part : box->m_parts) {
            if (part->IsHidden())
                continue;
            line += QStringLiteral(" | %1,%2 %3x%4 t%5 [%6]")
                        .arg(part->m_nX).arg(part->m_nY).arg(part->m_nWidth).arg(part->m_nHeight)
                        .arg(part->m_nTextWidth)
                        .arg(part->m_lines.isEmpty() ? part->m_strText : part->m_lines.join(QLatin1Char('/')));
        }
        out.append(line);
    }
    return out;
}

TEST_F(GeneratedFamilyLayoutTest, BoxesLaidOutOnThreadsAreThoseLaidOutOnOne)
{
    struct Case {
        const char* name;
        int textWidth; // 0: the chart's own
        const char* firstBox; // the founder's parts as laid out
    } cases[] = {
        {"the chart's own width cuts the names after the given name", 0, "[Given1/Line1]"},
        {"a narrow width splits the given name", 60, "[Giv-]"},
        {"a wide width keeps the names whole", 3000, "[Given1 Line1]"},
    };
    const int threadsBefore = CGenChartDoc::SetBoxMeasureThreads(6);
    const auto restore = qScopeGuard([threadsBefore] {
        CGenChartDoc::SetBoxMeasureThreads(threadsBefore);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList laidOut[2];
        int pages[2][2] = {};
        for (const int threads : {6, 1}) {
            // Each layout measures its texts afresh: nothing one made is
            // found by the other.
            CBoxTextMeasure::ForgetKeptWidths();
            CGenChartDoc::SetBoxMeasureThreads(threads);
            prepare(CChartOptionsDoc::kDescendant, {1});
            if (c.textWidth > 0) {
                chartOptions->Value(89) = c.textWidth;
                chartOptions->Value(91) = 0; // no width-to-height limit
            }
            chart = std::make_unique<CGenChartDoc>(doc.get(), chartOptions.get());
            ASSERT_TRUE(chart->Generate());
            const int at = threads == 1 ? 1 : 0;
            laidOut[at] = LaidOutBoxes(*chart);
            pages[at][0] = chart->m_nPagesAcross;
            pages[at][1] = chart->m_nPagesDown;
        }
        ASSERT_EQ(laidOut[0].size(), 2000);
        EXPECT_EQ(laidOut[0], laidOut[1]);
        EXPECT_EQ(pages[0][0], pages[1][0]);
        EXPECT_EQ(pages[0][1], pages[1][1]);
        // The boxes were measured from their texts, cut as the width asks.
        const QString founder = laidOut[1].filter(QRegularExpression(QStringLiteral("^1 @"))).value(0);
        EXPECT_TRUE(founder.contains(QLatin1String(c.firstBox))) << founder.toStdString();
    }
}

// A thread more lays out only when it has a few hundred boxes to itself;
// never more threads than set, nor than the processors.
TEST(ChartBoxMeasureThreadsTest, AThreadForEachFewHundredBoxes)
{
    const int threadsBefore = CGenChartDoc::SetBoxMeasureThreads(3);
    const auto restore = qScopeGuard([threadsBefore] {
        CGenChartDoc::SetBoxMeasureThreads(threadsBefore);
    });
    const struct {
        int boxes;
        int threads;
    } cases[] = {{0, 1}, {16, 1}, {100, 1}, {359, 1}, {360, 2}, {500, 2}, {540, 3}, {100000, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CGenChartDoc::BoxMeasureThreadsFor(c.boxes), std::min(c.threads, std::max(1, QThread::idealThreadCount())))
            << c.boxes << " boxes";
    CGenChartDoc::SetBoxMeasureThreads(1);
    EXPECT_EQ(CGenChartDoc::BoxMeasureThreadsFor(100000), 1);
}

} // namespace

namespace {

TEST(BoxGroupTest, PicturesGoBetweenTheBoxes)
{
    CIndividualNode first, second, third;
    first.m_ID = 1;
    first.m_FromKey = 170001012;
    second.m_ID = 2;
    second.m_FromKey = 171001012;
    third.m_ID = 3;
    third.m_FromKey = 172001012;
    struct Case {
        int order;
        QList<int> ids; // 0 the picture
    } cases[] = {{0, {1, 0, 2, 3}}, {1, {1, 0, 2, 3}}, {4, {1, 0, 2, 3}}, {2, {0, 1, 2, 3}}, {3, {0, 3, 2, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        CBox parentBox;
        CBoxGroup parent(1, &parentBox, nullptr);
        CBox boxes[3];
        CDrawObj picture;
        CIndividualNode* nodes[3] = {&third, &first, &second};
        std::vector<std::unique_ptr<CBoxGroup>> groups;
        for (int i = 0; i < 3; ++i) {
            boxes[i].m_pPerson = nodes[i];
            groups.push_back(std::make_unique<CBoxGroup>(10 + i, &boxes[i], nullptr));
            parent.AddBox(groups.back().get(), CBoxGroup::kMembers);
            if (i == 1) {
                groups.push_back(std::make_unique<CBoxGroup>(20, &picture, nullptr));
                parent.AddBox(groups.back().get(), CBoxGroup::kMembers);
            }
        }
        parent.OrderMembers(c.order);
        QList<int> ids;
        for (const CBoxGroup* member : std::as_const(parent.m_Members)) {
            const auto* box = dynamic_cast<const CBox*>(member->m_pHead);
            ids.append(box ? box->m_pPerson->m_ID : 0);
        }
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(ChartLayoutTest, ARelayoutWithoutFullKeepsThePlacement)
{
    prepare(CChartOptionsDoc::kDescendant, {1});
    ASSERT_TRUE(generate());
    CBox* zilla = const_cast<CBox*>(boxOf(21)); // the rightmost box
    ASSERT_NE(zilla, nullptr);
    const int width = chart->m_nDrawingWidth;
    const int left = zilla->m_position.Normalized().left;
    zilla->m_nPageX += 1000;
    ASSERT_TRUE(chart->Layout(false));
    EXPECT_EQ(zilla->m_position.Normalized().left, left + 1000);
    EXPECT_EQ(chart->m_nDrawingWidth, width + 1000);
    // A full layout places it again.
    ASSERT_TRUE(chart->Layout(true));
    EXPECT_EQ(zilla->m_position.Normalized().left, left);
    EXPECT_EQ(chart->m_nDrawingWidth, width);
}

} // namespace

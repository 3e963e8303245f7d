// A child moved a level lower below a junction point under one parent is
// still linked to its other parent: that line leaves the parents on the
// bus of their generation and runs down beside the junction's line,
// through no box of the row the junction stands in.
#include "ThreeFamiliesChart.h"

#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartRecords.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "layout/MyDC.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class JunctionLinesTest : public ThreeFamiliesChartTest
{
protected:
    JunctionLinesTest() : ThreeFamiliesChartTest(true) {}

    const CBox* boxOf(int id) const
    {
        const CIndividualNode* node = doc->FamilyGraph().FindIndividual(id);
        return node ? chart->BoxOf(node) : nullptr;
    }
    // The one link drawn alone, at zoom 1 on white; its result in drawn.
    QImage drawOnly(CLink& link, int& drawn) const
    {
        QImage image(chart->m_nPagedWidth + 40, chart->m_nPagedHeight + 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CMyDC dc;
        dc.Prepare(&painter, 0);
        dc.m_zoom = 1.0f;
        drawn = link.Draw(dc);
        painter.end();
        return image;
    }
    static int InkOf(const QImage& image, QRect rect)
    {
        rect = rect.intersected(image.rect());
        int ink = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                ink += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
        return ink;
    }
};

} // namespace

TEST_F(JunctionLinesTest, TheOtherParentsLineRunsOnTheParentsBusBesideTheJunction)
{
    // Everyone: Paul's children by Beth stand under the couple; Dan, the
    // second of a row of childless children, hangs a level lower from a
    // junction point under Beth, and still has a line of his own to Paul.
    generate(CChartOptionsDoc::kEveryone, {1});
    const CBox* paul = boxOf(1);
    const CBox* dan = boxOf(13);
    ASSERT_TRUE(paul && dan);
    const auto* danGroup = dynamic_cast<const CBoxGroup*>(dan->m_pGroup);
    ASSERT_TRUE(danGroup && danGroup->Parent());
    const auto* junction = dynamic_cast<const CBox*>(danGroup->Parent()->m_pHead);
    ASSERT_TRUE(junction && (junction->m_nFlags & CBox::kJunction));
    CLink* toPaul = chart->FindLink(dan, paul, CLink::kParentChild);
    ASSERT_NE(toPaul, nullptr);
    ASSERT_TRUE(toPaul->m_nType & CLink::kOtherGroup);

    const PageRect p = paul->m_position.Normalized();
    const PageRect c = dan->m_position.Normalized();
    const PageRect j = junction->m_position.Normalized();
    ASSERT_EQ(p.top, 25);
    ASSERT_EQ(j.top, 105); // the children's row
    ASSERT_EQ(c.top, 185); // a row lower
    int drawn = -1;
    const QImage image = drawOnly(*toPaul, drawn);
    EXPECT_EQ(drawn, 1);
    // No box of the children's row is crossed.
    for (const CDrawObj* object : chart->GetObjects()) {
        const auto* box = dynamic_cast<const CBox*>(object);
        if (!box || !box->m_pPerson || box->m_nLevel != junction->m_nLevel)
            continue;
        const PageRect r = box->m_position.Normalized();
        SCOPED_TRACE(box->m_pPerson->m_ID);
        EXPECT_EQ(InkOf(image, QRect(r.left + 2, r.top + 2, r.Width() - 4, r.Height() - 4)), 0);
    }
    // Along the bus between the parents' row and the children's row: a
    // run of ink from the couple's drop to Dan's column.
    const int column = (c.left + c.right) / 2 - c.Width() / 4;
    int busRow = -1;
    for (int y = p.bottom + 1; y < j.top && busRow < 0; ++y)
        if (InkOf(image, QRect(column - 1, y, 3, 1)) > 0 && InkOf(image, QRect(column - 40, y, 30, 1)) >= 25)
            busRow = y;
    EXPECT_GT(busRow, p.bottom);
    EXPECT_LT(busRow, j.top);
    // Down Dan's column, a quarter of his width from his middle, past the
    // junction (which keeps its own line) to his top.
    EXPECT_GT(InkOf(image, QRect(column - 1, j.top + 10, 3, 1)), 0);
    EXPECT_GT(InkOf(image, QRect(column - 1, c.top - 3, 3, 2)), 0);
    EXPECT_EQ(InkOf(image, QRect(j.left - 2, j.top + 10, 5, 1)), 0);
    // Nothing runs across below the children's row.
    for (int y = j.top + 52; y < c.top - 2; ++y)
        EXPECT_EQ(InkOf(image, QRect(c.left - 200, y, 190, 1)), 0) << y;
}

TEST_F(JunctionLinesTest, AParentsBusRunsAfterTheRowOfChildrenMovedLower)
{
    // Bob's children Hal and Ivy stand two levels below him; the level
    // between holds Dan, moved a level lower. The bus of Bob's lines runs
    // in the gap just before Hal's and Ivy's row, not through Dan's.
    generate(CChartOptionsDoc::kEveryone, {1});
    const CBox* bob = boxOf(11);
    const CBox* dan = boxOf(13);
    const CBox* hal = boxOf(18);
    const CBox* ivy = boxOf(19);
    ASSERT_TRUE(bob && dan && hal && ivy);
    ASSERT_EQ(dan->m_nLevel, bob->m_nLevel + 1);
    ASSERT_EQ(hal->m_nLevel, bob->m_nLevel + 2);
    const PageRect d = dan->m_position.Normalized();
    const PageRect h = hal->m_position.Normalized();
    const PageRect i = ivy->m_position.Normalized();
    ASSERT_EQ(h.top, i.top);
    ASSERT_LT(d.bottom, h.top);
    CLink* toHal = chart->FindLink(hal, bob, CLink::kParentChild);
    ASSERT_NE(toHal, nullptr);
    int drawn = -1;
    const QImage image = drawOnly(*toHal, drawn);
    EXPECT_EQ(drawn, 1);
    // The run along the bus: at one height, found only in the gap between
    // Dan's row and Hal's.
    const int halMiddle = (h.left + h.right) / 2;
    const auto runAt = [&](int y) {
        return InkOf(image, QRect(halMiddle + 3, y, 20, 1)) + InkOf(image, QRect(halMiddle - 23, y, 20, 1));
    };
    int busRows = 0;
    for (int y = d.top; y < h.top; ++y) {
        if (runAt(y) >= 20) {
            ++busRows;
            EXPECT_GT(y, d.bottom) << "the bus runs through the row of Dan";
        }
    }
    EXPECT_GE(busRows, 1);
    // The line reaches Hal's top.
    EXPECT_GT(InkOf(image, QRect(halMiddle - 1, h.top - 3, 3, 2)), 0);
}

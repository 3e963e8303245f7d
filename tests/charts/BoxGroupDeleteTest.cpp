// A chart box deleted in the page view takes the pictures that stand with it
// in its group along (attached to it, or at its sides with what is attached
// to them); one undo brings all of them back where they were.
#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "layout/PageEditState.h"
#include "layout/PictureBox.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct GroupFixture {
    CChartOptionsDoc options;
    std::unique_ptr<CGenChartDoc> chart;

    GroupFixture()
    {
        options.SetDefaults(CChartOptionsDoc::kDescendant);
        chart = std::make_unique<CGenChartDoc>(nullptr, &options);
    }
    CBox* NewBox(int left)
    {
        auto* box = static_cast<CBox*>(chart->AddObject(std::make_unique<CBox>(nullptr, nullptr, 0, &options, chart.get())));
        box->m_position = PageRect(left, 0, left + 130, 60);
        box->m_nWidth = 130;
        box->m_nHeight = 60;
        return box;
    }
    CPictureBox* NewPicture(int left)
    {
        auto* picture = static_cast<CPictureBox*>(chart->AddObject(std::make_unique<CPictureBox>(
            PageRect(left, 0, left + 50, 60), &options, chart.get(), PictureFrame())));
        picture->m_nWidth = 50;
        picture->m_nHeight = 60;
        return picture;
    }
    CBoxGroup* NewGroup(CDrawObj* head)
    {
        return static_cast<CBoxGroup*>(chart->AddGroup(std::make_unique<CBoxGroup>(chart->TakeGroupId(), head, chart.get())));
    }
};

} // namespace

TEST(BoxGroupDelete, ADeletedBoxTakesItsPicturesAlongAndUndoBringsThemBack)
{
    GroupFixture f;
    CBox* box = f.NewBox(0);
    CBoxGroup* group = f.NewGroup(box);
    CPictureBox* attached = f.NewPicture(200);
    group->AddBox(f.NewGroup(attached), CBoxGroup::kAttached);
    // A picture at the right side with a picture attached to it.
    CPictureBox* side = f.NewPicture(300);
    CBoxGroup* sideGroup = f.NewGroup(side);
    group->AddBox(sideGroup, CBoxGroup::kRightSides);
    CPictureBox* sideAttached = f.NewPicture(400);
    sideGroup->AddBox(f.NewGroup(sideAttached), CBoxGroup::kAttached);
    // A spouse box at the left side and a child box stay.
    CBox* spouse = f.NewBox(-200);
    group->AddBox(f.NewGroup(spouse), CBoxGroup::kLeftSides);
    CBox* child = f.NewBox(0);
    group->AddBox(f.NewGroup(child), CBoxGroup::kMembers);
    // Another box with a picture of its own is not touched.
    CBox* other = f.NewBox(800);
    CBoxGroup* otherGroup = f.NewGroup(other);
    CPictureBox* otherPicture = f.NewPicture(1000);
    otherGroup->AddBox(f.NewGroup(otherPicture), CBoxGroup::kAttached);

    CPageEditState edit;
    edit.Select(box, false);
    ASSERT_TRUE(edit.DeleteSelection(*f.chart));
    EXPECT_TRUE(box->IsHidden());
    EXPECT_TRUE(attached->IsHidden());
    EXPECT_TRUE(side->IsHidden());
    EXPECT_TRUE(sideAttached->IsHidden());
    EXPECT_FALSE(spouse->IsHidden());
    EXPECT_FALSE(child->IsHidden());
    EXPECT_FALSE(other->IsHidden());
    EXPECT_FALSE(otherPicture->IsHidden());
    EXPECT_EQ(edit.UndoList().size(), 4);
    EXPECT_EQ(attached->m_nWidth, 0);

    edit.Undo(*f.chart);
    for (CDrawObj* object : {static_cast<CDrawObj*>(box), static_cast<CDrawObj*>(attached),
             static_cast<CDrawObj*>(side), static_cast<CDrawObj*>(sideAttached)})
        EXPECT_FALSE(object->IsHidden());
    EXPECT_EQ(attached->m_nWidth, 50);
    EXPECT_EQ(sideAttached->m_position, PageRect(400, 0, 450, 60));
}

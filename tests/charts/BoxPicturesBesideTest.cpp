// Pictures beside the boxes of a generated chart: each placement puts the
// person's picture in a picture box of its own before, after, above or below
// the box; only pictures whose file is there, the primary one preferred; a
// line to the box when the options link pictures; a picture beside a box
// never overlaps another box. And the column of empty boxes, one per
// generation, and a link taken out of the chart.
#include "database/OpenDocumentFixture.h"

#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartRecords.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "layout/DrawMediaObj.h"
#include "layout/PictureBox.h"

#include <QImage>

namespace {

constexpr int kBesideOptionLink = 66;
constexpr int kBesideOptionShow = 65;
constexpr int kBesideOptionLevelBoxes = 132;

class BoxPicturesBesideTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        // John and Mary, their son Tom and his wife Ann, their daughter Kate.
        run("INSERT INTO [Individuals] ([ID], [Name], [Sex], [From Date]) VALUES "
            "(1, 'John /Smith/', 'M', 185001010), (2, 'Mary /Brown/', 'F', 185505050), "
            "(3, 'Tom /Smith/', 'M', 188001010), (4, 'Ann /Green/', 'F', 188202020), "
            "(5, 'Kate /Smith/', 'F', 190003030)");
        run("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (10, 1, 2), (11, 3, 4)");
        run("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 10), (2, 10), (3, 11), (4, 11)");
        run("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (3, 10, 256), (5, 11, 256)");
        doc->SetPathName(dir.filePath(QStringLiteral("Family.tdb")));
        for (const char* name : {"green.png", "blue.png", "red.png"}) {
            QImage image(40, 40, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            ASSERT_TRUE(image.save(dir.filePath(QString::fromLatin1(name))));
        }
        run("INSERT INTO [Multimedia] ([ID], [File Name], [Title], [Media Type]) VALUES "
            "(1, 'green.png', 'Green', 1), (2, 'blue.png', 'Blue', 1), (3, 'tune.wav', 'Tune', 2), "
            "(4, 'red.png', 'Red', 1), (5, 'gone.png', 'Gone', 1)");
        ASSERT_TRUE(doc->ReloadLookupTables());
        doc->FamilyGraph();
    }
    void run(const char* sql) { db->Execute(QString::fromLatin1(sql)); }
    void link(const char* type, int ref, int media, int primary)
    {
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                                   "VALUES (?, ?, ?, ?)"),
            {QString::fromLatin1(type), ref, media, primary});
    }
    // A descendant chart of John with Tom's pictures at the placement;
    // every box 100 by 50 so that positions do not depend on fonts.
    bool generate(int placement, int linkPictures = 0)
    {
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(CChartOptionsDoc::kDescendant);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), CChartOptionsDoc::kDescendant);
        options->GetLineage().m_Members = {1};
        options->Value(kBesideOptionLink) = linkPictures;
        CChartStyleSet& style = options->StyleSets()[0];
        style.m_personPictures = {placement, 0, 0};
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        chart->m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            if (!dynamic_cast<CPictureBox*>(&object))
                object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        return chart->Generate();
    }
    const CBox* BoxOf(int id) const
    {
        for (const CDrawObj* object : chart->GetObjects())
            if (const auto* box = dynamic_cast<const CBox*>(object); box && box->m_pPerson && box->m_pPerson->m_ID == id)
                return box;
        return nullptr;
    }
    QList<const CPictureBox*> Pictures() const
    {
        QList<const CPictureBox*> out;
        for (const CDrawObj* object : chart->GetObjects())
            if (const auto* picture = dynamic_cast<const CPictureBox*>(object))
                out.append(picture);
        return out;
    }

    std::unique_ptr<CChartOptionsDoc> options;
    std::unique_ptr<CGenChartDoc> chart;
};

// Where each placement puts Tom's picture, against Tom's box: a level
// before or after, beside it before or after, always a square of the
// options' measure that overlaps no box.
TEST_F(BoxPicturesBesideTest, EachPlacementPutsThePictureWhereItSays)
{
    link("I", 3, 2, 0);
    struct Case {
        int placement;
        int levelStep;  // the picture's level less the box's
        int side;       // -1 before the box, +1 after, 0 centred on it, 2 among its children
    };
    for (const Case c : {Case{1, -1, 0}, Case{2, 1, 2}, Case{3, 0, -1}, Case{4, 0, 1}, Case{5, 0, -1}}) {
        SCOPED_TRACE(c.placement);
        ASSERT_TRUE(generate(c.placement));
        const CBox* tom = BoxOf(3);
        ASSERT_NE(tom, nullptr);
        const QList<const CPictureBox*> pictures = Pictures();
        ASSERT_EQ(pictures.size(), 1);
        const CPictureBox& picture = *pictures.front();
        ASSERT_NE(picture.Media(), nullptr);
        EXPECT_EQ(picture.Media()->m_nMediaId, 2);
        EXPECT_EQ(picture.m_nLevel - tom->m_nLevel, c.levelStep);
        const PageRect p = picture.m_position.Normalized();
        const PageRect b = tom->m_position.Normalized();
        EXPECT_EQ(p.Width(), p.Height()) << "a square";
        EXPECT_EQ(p.Width(), 50) << "half an inch, the default measure";
        if (c.side < 0) {
            EXPECT_LE(p.right, b.left);
        } else if (c.side == 1) {
            EXPECT_GE(p.left, b.right);
        } else if (c.side == 0) {
            EXPECT_LE(std::abs((p.left + p.right) / 2 - (b.left + b.right) / 2), 1) << "centred on the box";
        }
        // No box of the chart is covered by the picture.
        for (const CDrawObj* object : chart->GetObjects()) {
            const auto* box = dynamic_cast<const CBox*>(object);
            if (!box || box->IsHidden() || !box->m_pPerson)
                continue;
            const PageRect r = box->m_position.Normalized();
            const bool overlaps = r.left < p.right && p.left < r.right && r.top < p.bottom && p.top < r.bottom;
            EXPECT_FALSE(overlaps) << "the picture covers the box of " << box->m_pPerson->m_ID;
        }
    }
}

// Which linked picture is shown, and when none is.
TEST_F(BoxPicturesBesideTest, OnlyAPictureWhoseFileIsThereThePrimaryFirst)
{
    struct Case {
        const char* name;
        QList<std::pair<int, int>> links; // media, primary
        int placement;
        int shown; // media id, 0 for no picture
    };
    const Case cases[] = {
        {"no link", {}, 3, 0},
        {"the first by media id", {{2, 0}, {1, 0}}, 3, 1},
        {"a later primary wins", {{1, 0}, {4, 1}}, 3, 4},
        {"a sound is no picture", {{3, 1}}, 4, 0},
        {"a missing file shows nothing", {{5, 1}}, 4, 0},
        {"a missing primary leaves the first", {{2, 0}, {5, 1}}, 4, 2},
        {"placement 0 shows none", {{2, 0}}, 0, 0},
        {"placement 6 is inside the box", {{2, 0}}, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("DELETE FROM [Multimedia Link]");
        for (const auto& [media, primary] : c.links)
            link("I", 3, media, primary);
        ASSERT_TRUE(generate(c.placement));
        const QList<const CPictureBox*> pictures = Pictures();
        if (c.shown == 0) {
            EXPECT_TRUE(pictures.isEmpty());
            continue;
        }
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_EQ(pictures.front()->Media()->m_nMediaId, c.shown);
    }
    // The options' switch for pictures as objects off: none.
    run("DELETE FROM [Multimedia Link]");
    link("I", 3, 2, 0);
    ASSERT_TRUE(generate(3));
    EXPECT_EQ(Pictures().size(), 1);
    options->Value(kBesideOptionShow) = 0;
    chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
    ASSERT_TRUE(chart->Generate());
    EXPECT_TRUE(Pictures().isEmpty());
}

// With linked pictures each picture has a picture line to its box, and
// the line is drawn between their facing edges.
TEST_F(BoxPicturesBesideTest, LinkedPicturesHaveALineToTheirBox)
{
    link("I", 3, 2, 0);
    link("I", 1, 1, 0);
    for (const int linked : {0, 1}) {
        SCOPED_TRACE(linked);
        ASSERT_TRUE(generate(4, linked));
        QList<const CLink*> lines;
        for (const auto& owned : chart->Links())
            if (owned->m_nType & CLink::kPicture)
                lines.append(owned.get());
        ASSERT_EQ(lines.size(), linked ? 2 : 0);
        for (const CLink* line : lines) {
            const auto* picture = dynamic_cast<const CPictureBox*>(line->m_pFirst);
            const auto* box = dynamic_cast<const CBox*>(line->m_pSecond);
            ASSERT_NE(picture, nullptr);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(line->DrawingKind(), CLink::kKindPicture);
            QPoint first, second;
            ASSERT_TRUE(line->GetPictureEnds(first, second));
            EXPECT_EQ(first.x(), picture->m_position.Normalized().left) << "the picture's edge facing the box";
            EXPECT_EQ(second.x(), box->m_position.Normalized().right);
        }
    }
}

// The column of empty boxes: one per generation, each hanging from the
// one before, standing first in the root's members.
TEST_F(BoxPicturesBesideTest, SpacerBoxesStandOnePerGeneration)
{
    ASSERT_TRUE(generate(0));
    const int levels = chart->m_nLevelCount;
    ASSERT_GE(levels, 3);
    auto* root = dynamic_cast<CBoxGroup*>(chart->m_pRootGroup);
    ASSERT_NE(root, nullptr);
    const qsizetype members = root->m_Members.size();
    const qsizetype objects = chart->GetObjects().size();
    chart->AddSpacerBoxes(root, 1);
    ASSERT_EQ(chart->GetObjects().size(), objects + levels - 1);
    ASSERT_EQ(root->m_Members.size(), members + 1);
    const CBoxGroup* group = root->m_Members.front();
    for (int level = 1; level < levels; ++level) {
        SCOPED_TRACE(level);
        ASSERT_NE(group, nullptr);
        const auto* box = dynamic_cast<const CBox*>(group->m_pHead);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_pPerson, nullptr);
        EXPECT_TRUE(box->m_nFlags & CBox::kLevelBox);
        EXPECT_EQ(box->m_nLevel, level);
        group = group->m_Members.isEmpty() ? nullptr : group->m_Members.front();
    }
    EXPECT_EQ(group, nullptr) << "nothing past the last generation";
    // The options' level column builds the same column from the first level.
    options->Value(kBesideOptionLevelBoxes) = 1;
    chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
    ASSERT_TRUE(chart->Generate());
    int labelled = 0;
    for (const CDrawObj* object : chart->GetObjects())
        if (const auto* box = dynamic_cast<const CBox*>(object); box && (box->m_nFlags & CBox::kLevelBox))
            ++labelled;
    EXPECT_EQ(labelled, chart->m_nLevelCount - chart->m_nLeadingLevels);
}

// A link taken out of the chart is gone from its links; the others stay.
TEST_F(BoxPicturesBesideTest, RemovingALinkDeletesOnlyThatLink)
{
    ASSERT_TRUE(generate(0));
    const CBox* tom = BoxOf(3);
    const CBox* john = BoxOf(1);
    ASSERT_TRUE(tom && john);
    CLink* line = chart->FindLink(tom, john, CLink::kParentChild);
    ASSERT_NE(line, nullptr);
    const size_t before = chart->Links().size();
    EXPECT_EQ(chart->RemoveLink(line), 1);
    EXPECT_EQ(chart->Links().size(), before - 1);
    EXPECT_EQ(chart->FindLink(tom, john, CLink::kParentChild), nullptr);
    EXPECT_NE(chart->FindLink(BoxOf(5), tom, CLink::kParentChild), nullptr)
        << "Kate still hangs from Tom";
    CLink stranger;
    EXPECT_EQ(chart->RemoveLink(&stranger), 0);
    EXPECT_EQ(chart->Links().size(), before - 1);
}

} // namespace

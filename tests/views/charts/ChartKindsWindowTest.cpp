// Every kind of chart generated from the real main window on the sample
// family through its options window: the chart window opens on a chart
// laid out by its box groups (or along a time line when the options ask for
// one), no two boxes overlap, every box lies on the chart's paper and is
// drawn where it stands.
#include "support/SampleProgramFixture.h"

#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "model/RecordsetOwner.h"
#include "platform/db/DbDatabase.h"
#include "ui/MySheet.h"
#include "views/charts/ChartLineagePage.h"
#include "views/charts/ChartOptionsPage.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartView.h"
#include "views/charts/ChartWindows.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>

#include <array>
#include <set>

namespace {

bool IsDark(QRgb pixel)
{
    return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

int DarkPixelsIn(const QImage& image, QRect rect)
{
    rect = rect.intersected(image.rect());
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ink += IsDark(image.pixel(x, y)) ? 1 : 0;
    return ink;
}

QList<const CBox*> ShownBoxes(const CGenChartDoc& chart)
{
    QList<const CBox*> boxes;
    // Junction points (where a child hangs a level lower) are no boxes.
    for (const CDrawObj* object : chart.GetObjects())
        if (const auto* box = dynamic_cast<const CBox*>(object);
            box && !box->IsHidden() && !(box->m_nFlags & CBox::kJunction))
            boxes.append(box);
    return boxes;
}

std::set<int> PeopleOf(const CGenChartDoc& chart)
{
    std::set<int> ids;
    for (const CBox* box : ShownBoxes(chart))
        if (box->m_pPerson)
            ids.insert(box->m_pPerson->m_ID);
    return ids;
}

class ChartKindsWindowTest : public SampleProgramTest
{
protected:
    // The chart of the kind for the members, generated from the Charts
    // menu's options window; arrangement -1 keeps the kind's own.
    CGenChartView* Generate(int kind, const QList<int>& members, int arrangement = -1)
    {
        EXPECT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(kind, 0)));
        Settle();
        CChartOptionsView* options = nullptr;
        for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
            if (auto* view = qobject_cast<CChartOptionsView*>(sub->widget()); view && view->options().ChartType() == kind)
                options = view;
        EXPECT_NE(options, nullptr);
        if (!options)
            return nullptr;
        options->options().GetLineage().m_Members = members;
        if (arrangement >= 0)
            options->options().Value(13) = arrangement;
        // The pages show what was set, as if the user had chosen it there.
        for (CChartOptionsPage* page : options->findChildren<CChartOptionsPage*>())
            page->TransferData(false);
        if (!options->OnGenerate())
            return nullptr;
        Settle();
        QMdiSubWindow* made = frame->ActiveChildFrame();
        return made ? qobject_cast<CGenChartView*>(made->widget()) : nullptr;
    }

    // People of the sample family: 3 is the son of 1 and 2, father of 9,
    // whose children are 18, 20 and 22.
    static constexpr int kParent = 1, kMiddle = 3, kChild = 9, kGrandchild = 18;

    // The checks every generated chart must pass.
    void ExpectSoundChart(CGenChartView& view, const char* what)
    {
        SCOPED_TRACE(what);
        CGenChartDoc* chart = view.Chart();
        ASSERT_NE(chart, nullptr);
        const QList<const CBox*> boxes = ShownBoxes(*chart);
        ASSERT_GE(boxes.size(), 2);
        for (qsizetype a = 0; a < boxes.size(); ++a) {
            const PageRect ra = boxes[a]->m_position.Normalized();
            EXPECT_GT(ra.Width(), 0);
            EXPECT_GT(ra.Height(), 0);
            // On the chart's paper.
            EXPECT_GE(ra.left, 0);
            EXPECT_GE(ra.top, 0);
            EXPECT_LE(ra.right, chart->m_nPagedWidth);
            EXPECT_LE(ra.bottom, chart->m_nPagedHeight);
            for (qsizetype b = a + 1; b < boxes.size(); ++b) {
                const PageRect rb = boxes[b]->m_position.Normalized();
                const bool overlap = ra.left < rb.right && rb.left < ra.right && ra.top < rb.bottom && rb.top < ra.bottom;
                EXPECT_FALSE(overlap) << a << " " << b;
            }
        }
        // Each box is drawn where it stands: its upper part carries ink.
        view.resize(900, 700);
        view.SetZoomFactor(1.0f, false, true);
        for (const CBox* box : boxes.mid(0, 3)) {
            const PageRect r = box->m_position.Normalized();
            view.ScrollToDocPoint(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2), 0, true);
            Settle();
            const QImage image = view.RenderViewport();
            const QRect device = view.DocRectToDevice(r, 0).ToQRect().normalized();
            ASSERT_TRUE(image.rect().intersects(device));
            EXPECT_GT(DarkPixelsIn(image, device.adjusted(2, 2, -2, -device.height() / 2)), 10);
        }
    }
};

} // namespace

TEST_F(ChartKindsWindowTest, EveryKindIsGeneratedByItsGroupsWithoutOverlaps)
{
    const int middle = kMiddle;
    struct Case {
        int kind;
        QList<int> members;
        QList<int> present;
        QList<int> absent;
    };
    const Case cases[] = {
        {CChartOptionsDoc::kAncestor, {middle}, {middle, kParent}, {kChild}},
        {CChartOptionsDoc::kDescendant, {middle}, {middle, kChild, kGrandchild}, {kParent}},
        {CChartOptionsDoc::kRelated, {middle}, {middle}, {}},
        {CChartOptionsDoc::kConvergent, {kParent, kGrandchild}, {kParent, kGrandchild}, {}},
        {CChartOptionsDoc::kEveryone, {middle}, {middle, kParent, kChild}, {}},
    };
    for (const Case& c : cases) {
        const std::string what = "kind " + std::to_string(c.kind);
        CGenChartView* view = Generate(c.kind, c.members);
        ASSERT_NE(view, nullptr) << what;
        CGenChartDoc* chart = view->Chart();
        ASSERT_NE(chart, nullptr);
        // Laid out by its box groups, not along a time line.
        EXPECT_NE(chart->RootGroup(), nullptr) << what;
        EXPECT_FALSE(chart->m_bTimeline) << what;
        EXPECT_GE(chart->m_nLevelCount, 2) << what;
        const std::set<int> people = PeopleOf(*chart);
        for (int id : c.present)
            EXPECT_TRUE(people.count(id)) << what << " lacks " << id;
        for (int id : c.absent)
            EXPECT_FALSE(people.count(id)) << what << " holds " << id;
        ExpectSoundChart(*view, what.c_str());
        CFamilyGraph& graph = chart->DatabaseDoc()->FamilyGraph();
        // Levels run one way: in an ancestor chart the parent above the
        // person, in a descendant chart the child below.
        if (c.kind == CChartOptionsDoc::kAncestor || c.kind == CChartOptionsDoc::kDescendant) {
            const CIndividualNode* top = graph.FindIndividual(c.kind == CChartOptionsDoc::kAncestor ? kParent : kMiddle);
            const CIndividualNode* bottom = graph.FindIndividual(c.kind == CChartOptionsDoc::kAncestor ? kMiddle : kChild);
            const CBox* upper = top ? chart->BoxOf(top) : nullptr;
            const CBox* lower = bottom ? chart->BoxOf(bottom) : nullptr;
            ASSERT_TRUE(upper && lower) << what;
            EXPECT_LE(upper->m_position.Normalized().bottom, lower->m_position.Normalized().top) << what;
        }
        // Laid out again from the chart window: the same places.
        QList<PageRect> before;
        for (const CBox* box : ShownBoxes(*chart))
            before.append(box->m_position);
        ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdRelayout)) << what;
        QList<PageRect> after;
        for (const CBox* box : ShownBoxes(*chart))
            after.append(box->m_position);
        EXPECT_EQ(after, before) << what;
        // The chart and options windows close; the database stays open.
        for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
            if (qobject_cast<CGenChartView*>(sub->widget()) || qobject_cast<CChartOptionsView*>(sub->widget()))
                sub->close();
        Settle();
    }
}

TEST_F(ChartKindsWindowTest, TimeLineArrangementPlacesPeopleByBirth)
{
    CGenChartView* view = Generate(CChartOptionsDoc::kDescendant, {kParent}, 2);
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->m_bTimeline);
    EXPECT_LT(chart->m_nTimelineStartYear, chart->m_nTimelineEndYear);
    ExpectSoundChart(*view, "time line");
    // One row each, in order of birth: a later row never holds an earlier
    // birth among those with dates.
    QList<const CBox*> boxes = ShownBoxes(*chart);
    std::sort(boxes.begin(), boxes.end(),
        [](const CBox* a, const CBox* b) { return a->m_position.Normalized().top < b->m_position.Normalized().top; });
    int lastBirthYear = INT_MIN;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(boxes[i]->m_position.Normalized().top, boxes[i - 1]->m_position.Normalized().bottom);
        }
        const int from = boxes[i]->m_pPerson ? boxes[i]->m_pPerson->m_FromKey : 0;
        if (from > 0 && from != int(0x4A4D4120)) {
            EXPECT_GE(from / 100000, lastBirthYear) << i;
            lastBirthYear = from / 100000;
        }
    }
    // The re-layout keeps the time line.
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdRelayout));
    EXPECT_TRUE(chart->m_bTimeline);
}

TEST_F(ChartKindsWindowTest, TheCompactArrangementMovesPartnersTreesTogether)
{
    // Everyone in the sample family and in a second family added to it (a
    // man with two wives, each wife's children a tree of her own), side by
    // side and then compact: in the compact chart the trees of married-in
    // partners stand inside their spouses' trees, fewer trees stand below
    // the root, each moved partner stands on its spouse's row with nobody
    // between them, and the chart stays sound.
    const char* people[][3] = {{"9001", "Aaron /Quill/", "M"}, {"9002", "Edna /Hart/", "F"},
        {"9003", "Lotte /Wren/", "F"}, {"9004", "Jonas /Quill/", "M"}, {"9005", "Bruno /Quill/", "M"}};
    for (const auto& p : people)
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (?, ?, ?)"),
            {QString::fromLatin1(p[0]).toInt(), QString::fromLatin1(p[1]), QString::fromLatin1(p[2])});
    for (const auto& f : {std::array<int, 3>{9101, 9001, 9002}, std::array<int, 3>{9102, 9001, 9003}}) {
        db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (?, ?, ?)"), {f[0], f[1], f[2]});
        for (const int spouse : {f[1], f[2]})
            db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?)"),
                {spouse, f[0]});
    }
    for (const auto& c : {std::array<int, 2>{9004, 9101}, std::array<int, 2>{9005, 9102}})
        db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, ?, 256)"),
            {c[0], c[1]});
    database->InvalidateCaches(CRecordsetOwner::kInvalidateGraph);
    const auto treesOf = [](const CGenChartDoc& chart) {
        int trees = 0;
        const auto* root = dynamic_cast<const CBoxGroup*>(chart.RootGroup());
        for (const CBoxGroup* top : root->m_Members)
            if (const auto* box = dynamic_cast<const CBox*>(top->m_pHead); box && box->m_pPerson)
                ++trees;
        return trees;
    };
    CGenChartView* sideBySide = Generate(CChartOptionsDoc::kEveryone, {kMiddle}, 0);
    ASSERT_NE(sideBySide, nullptr);
    const int separateTrees = treesOf(*sideBySide->Chart());
    const std::set<int> everybody = PeopleOf(*sideBySide->Chart());

    CGenChartView* view = Generate(CChartOptionsDoc::kEveryone, {kMiddle}, 1);
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetOptions()->Value(13), 1);
    EXPECT_EQ(PeopleOf(*chart), everybody);
    std::vector<CBoxGroup*> groups;
    dynamic_cast<CBoxGroup*>(chart->RootGroup())->Collect(groups);
    int moved = 0, joined = 0;
    for (const CBoxGroup* group : groups) {
        if (group->m_nFlags & CBoxGroup::kMovedTop)
            ++moved;
        if (!(group->m_nFlags & CBoxGroup::kJoinedPartner))
            continue;
        ++joined;
        const CBoxGroup* spouse = group->m_pLeftPartner ? group->m_pLeftPartner : group->m_pRightPartner;
        ASSERT_NE(spouse, nullptr);
        const PageRect a = group->m_pHead->m_position.Normalized();
        const PageRect b = spouse->m_pHead->m_position.Normalized();
        EXPECT_EQ(a.top, b.top);
        for (const CBox* other : ShownBoxes(*chart)) {
            const PageRect r = other->m_position.Normalized();
            if (other != group->m_pHead && other != spouse->m_pHead && r.top == a.top) {
                EXPECT_FALSE(r.left >= std::min(a.right, b.right) && r.right <= std::max(a.left, b.left));
            }
        }
    }
    EXPECT_GE(moved, 1) << "the family has partners from two trees";
    EXPECT_EQ(joined, moved);
    EXPECT_EQ(treesOf(*chart), separateTrees - moved);
    ExpectSoundChart(*view, "compact");
    // The re-layout keeps the trees where they were moved.
    QList<PageRect> before;
    for (const CBox* box : ShownBoxes(*chart))
        before.append(box->m_position);
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdRelayout));
    QList<PageRect> after;
    for (const CBox* box : ShownBoxes(*chart))
        after.append(box->m_position);
    EXPECT_EQ(after, before);
    EXPECT_EQ(treesOf(*chart), separateTrees - moved);
}

// Every kind of chart generated from the real main window on the sample
// family through its options window: the chart window opens on a chart
// laid out by its box groups (or along a time line when the options ask for
// one), no two boxes overlap, every box lies on the chart's paper and is
// drawn where it stands.
#include "support/SampleProgramFixture.h"
#include "support/SamplePeople.h"

#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "model/RecordsetOwner.h"
#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "ui/ProgressWindow.h"
#include "ui/MySheet.h"
#include "views/charts/ChartLineagePage.h"
#include "views/charts/ChartOptionsPage.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartView.h"
#include "views/charts/ChartWindows.h"
#include "views/charts/StylesPage.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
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
        // The line from a man to his great-grandson, without his other
        // children (Ann).
        {CChartOptionsDoc::kRelated, {kParent, kGrandchild}, {kParent, middle, kChild, kGrandchild}, {kAnn}},
        {CChartOptionsDoc::kConvergent, {kParent, kGrandchild}, {kParent, kGrandchild}, {}},
        // One person with ancestors and descendants: all of them.
        {CChartOptionsDoc::kConvergent, {middle}, {kParent, middle, kChild, kGrandchild}, {}},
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
        // A convergent chart of one person: the parent above, the child below.
        if (c.kind == CChartOptionsDoc::kConvergent && c.members.size() == 1) {
            const CBox* parent = chart->BoxOf(graph.FindIndividual(kParent));
            const CBox* person = chart->BoxOf(graph.FindIndividual(kMiddle));
            const CBox* child = chart->BoxOf(graph.FindIndividual(kChild));
            ASSERT_TRUE(parent && person && child) << what;
            EXPECT_LT(parent->m_nLevel, person->m_nLevel) << what;
            EXPECT_LT(person->m_nLevel, child->m_nLevel) << what;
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

// "Rounded" chosen for both corner pairs on the styles page is the rounded
// corner code, and the boxes are drawn with rounded corners: the corner
// point itself carries no frame ink, the middle of the top edge does.
TEST_F(ChartKindsWindowTest, RoundedCornersChosenOnTheStylesPageAreDrawnRounded)
{
    ASSERT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kDescendant, 0)));
    Settle();
    QMdiSubWindow* window = frame->ActiveChildFrame();
    auto* options = window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
    ASSERT_NE(options, nullptr);
    options->options().GetLineage().m_Members = {kMiddle};
    for (CChartOptionsPage* page : options->findChildren<CChartOptionsPage*>())
        page->TransferData(false);
    auto* styles = options->page<CStylesPage>();
    ASSERT_NE(styles, nullptr);
    options->sheet()->SetActivePage(styles);
    Settle();
    for (const int id : {1102, 1103}) {
        auto* corners = styles->control<QComboBox>(id);
        ASSERT_NE(corners, nullptr) << id;
        const int rounded = corners->findText(QStringLiteral("Rounded"));
        ASSERT_GE(rounded, 0) << id;
        corners->setCurrentIndex(rounded);
        emit corners->activated(rounded);
    }
    const CChartStyleSet& base = options->options().StyleSets()[0];
    EXPECT_EQ(base.m_nCornersA, 2);
    EXPECT_EQ(base.m_nCornersB, 2);
    EXPECT_NE(base.m_nFrameStyle, 0) << "the default style draws a frame";
    ASSERT_TRUE(options->OnGenerate());
    Settle();
    QMdiSubWindow* made = frame->ActiveChildFrame();
    auto* view = made ? qobject_cast<CGenChartView*>(made->widget()) : nullptr;
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    const CBox* box = chart->BoxOf(chart->DatabaseDoc()->FamilyGraph().FindIndividual(kMiddle));
    ASSERT_NE(box, nullptr);
    view->resize(900, 700);
    view->SetZoomFactor(2.0f, false, true);
    const PageRect r = box->m_position.Normalized();
    view->ScrollToDocPoint(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2), 0, true);
    Settle();
    const QImage image = view->RenderViewport();
    const QRect device = view->DocRectToDevice(r, 0).ToQRect().normalized();
    ASSERT_TRUE(image.rect().contains(device.topLeft() + QPoint(3, 3)));
    const auto frameInk = [&image](QRect area) {
        int ink = 0;
        area = area.intersected(image.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ink += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
        return ink;
    };
    const int middle = (device.left() + device.right()) / 2;
    EXPECT_GT(frameInk(QRect(middle - 3, device.top() - 1, 7, 4)), 0) << "the top edge is drawn";
    for (const QPoint corner : {device.topLeft(), device.topRight(), device.bottomLeft(), device.bottomRight()})
        EXPECT_EQ(frameInk(QRect(corner - QPoint(1, 1), QSize(3, 3))), 0)
            << "corner " << corner.x() << "," << corner.y() << " drawn square";
}

namespace {

class ChartPrintTest : public ChartKindsWindowTest
{
protected:
    // The chart of everyone at three times its size, with page numbers at
    // the foot of its pages (2) or none (0), generated from its options
    // window.
    CGenChartView* GenerateLargeChart(int pageNumbers)
    {
        if (!frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kEveryone, 0)))
            return nullptr;
        Settle();
        QMdiSubWindow* window = frame->ActiveChildFrame();
        auto* options = window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
        if (!options)
            return nullptr;
        options->options().m_nChartScale = 30000;
        options->options().Value(130) = pageNumbers;
        for (CChartOptionsPage* page : options->findChildren<CChartOptionsPage*>())
            page->TransferData(false);
        if (!options->OnGenerate())
            return nullptr;
        Settle();
        QMdiSubWindow* made = frame->ActiveChildFrame();
        return made ? qobject_cast<CGenChartView*>(made->widget()) : nullptr;
    }

    // One printed page drawn at one pixel per hundredth of an inch.
    static QImage PrintedPage(CGenChartView& view, int page)
    {
        const CGenDoc* doc = view.Doc();
        QImage image(doc->m_nPaperWidth, doc->m_nPaperHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.DrawPrintedPage(painter, page);
        return image;
    }
};

} // namespace

// A chart of many pages prints page by page under the progress window: the
// window's messages count the pages, its Cancel stops the print and the
// print reports it did not finish; printed whole, every page is in the file.
TEST_F(ChartPrintTest, PrintingAChartOfManyPagesShowsProgressAndCanBeCancelled)
{
    CGenChartView* view = GenerateLargeChart(0);
    ASSERT_NE(view, nullptr);
    const int pages = view->PrintPageCount();
    ASSERT_GE(pages, 4);
    // The progress window on screen, its message at each pump; Cancel
    // pressed once it tells of the third page.
    QStringList shown;
    bool pressCancel = true;
    const auto previous = AppServices::installPump([&]() {
        auto* progressView = dynamic_cast<ProgressWindowView*>(&AppServices::progress().View());
        if (CProgressFrame* window = progressView ? progressView->frame() : nullptr; window && window->isVisible()) {
            if (shown.isEmpty() || shown.last() != window->messageText())
                shown.append(window->messageText());
            if (pressCancel && window->messageText().startsWith(QStringLiteral("Page 3 ")))
                window->cancelButton()->click();
        }
        QApplication::processEvents();
        return AppServices::progress().IsCancelled() ? 1 : 0;
    });
    const QString cancelledPath = dir.filePath(QStringLiteral("cancelled.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(cancelledPath);
        EXPECT_FALSE(view->PrintDocument(printer)) << "a cancelled print is no print";
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Page 1 of %1").arg(pages), QStringLiteral("Page 2 of %1").arg(pages),
                         QStringLiteral("Page 3 of %1").arg(pages)}));
    EXPECT_FALSE(AppServices::progress().State().exists) << "the progress window is gone";

    shown.clear();
    pressCancel = false;
    const QString wholePath = dir.filePath(QStringLiteral("whole.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(wholePath);
    EXPECT_TRUE(view->PrintDocument(printer));
    AppServices::installPump(previous);
    EXPECT_EQ(shown.size(), pages);
    EXPECT_EQ(shown.value(pages - 1), QStringLiteral("Page %1 of %1").arg(pages));
    QFile pdf(wholePath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), pages);
}

// Each printed page carries its own number only, at its foot inside the
// page's margins, and nothing of the chart lands outside its printable area.
TEST_F(ChartPrintTest, APrintedChartPageCarriesItsOwnNumberInsideItsMargins)
{
    CGenChartView* plain = GenerateLargeChart(0);
    ASSERT_NE(plain, nullptr);
    CGenChartView* numbered = GenerateLargeChart(2);
    ASSERT_NE(numbered, nullptr);
    const CGenChartDoc* chart = numbered->Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_GE(numbered->PrintPageCount(), 3);
    ASSERT_EQ(plain->PrintPageCount(), numbered->PrintPageCount());
    const QRect printable(chart->m_nPrinterOffsetX, chart->m_nPrinterOffsetY, chart->m_nPrintableWidth,
        chart->m_nPrintableHeight);
    const QPoint corner = printable.topLeft()
        + QPoint(chart->m_nPrintableWidth - chart->m_nPageMarginRight, chart->m_nPrintableHeight - chart->m_nPageMarginBottom);
    for (const int page : {1, 2, 3}) {
        SCOPED_TRACE(page);
        const QImage with = PrintedPage(*numbered, page);
        const QImage without = PrintedPage(*plain, page);
        int differing = 0, away = 0, outside = 0;
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x) {
                if (!printable.contains(x, y) && with.pixel(x, y) != qRgb(255, 255, 255))
                    ++outside;
                if (with.pixel(x, y) == without.pixel(x, y))
                    continue;
                ++differing;
                // The number ends at the corner, a few characters wide.
                if (x > corner.x() || x < corner.x() - 60 || y > corner.y() || y < corner.y() - 30)
                    ++away;
            }
        }
        EXPECT_GT(differing, 10) << "the page's number";
        EXPECT_EQ(away, 0) << "ink of a page number away from the page's own corner";
        EXPECT_EQ(outside, 0) << "ink outside the printable area";
    }
}

// The chart window driven from the real main window on the sample family:
// a descendant chart made from its options through the template command and
// Generate, paged, zoomed from the main window's zoom box, exported as a
// picture, printed to a PDF file, saved as a chart file, closed and opened
// again through File > Open, with the boxes, their texts and their places
// compared and the drawing checked pixel by pixel.
#include "ChartsFromMenuFixture.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartLegend.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "layout/MyDC.h"
#include "layout/ViewZoom.h"
#include "ui/Commands.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MySheet.h"
#include "views/charts/ChartDocuments.h"
#include "views/charts/ChartLineagePage.h"
#include "views/charts/ChartObjectDlg.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/KeyPage.h"
#include "views/charts/ChartView.h"
#include "views/charts/ChartWindows.h"
#include "views/layout/PageLayoutDocument.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QRadioButton>

#include <map>
#include <stdexcept>

namespace {

struct BoxFacts {
    QString text;
    PageRect position;
};

// The boxes of a chart by the person's id: the first text and the place.
std::map<int, BoxFacts> BoxesOf(const CGenDoc& chart)
{
    std::map<int, BoxFacts> boxes;
    for (const CDrawObj* object : chart.GetObjects()) {
        const auto* box = dynamic_cast<const CBox*>(object);
        if (!box || box->IsHidden())
            continue;
        const int id = box->m_pPerson ? box->m_pPerson->m_ID : box->m_nId;
        boxes[id] = {box->m_parts.empty() ? QString() : box->m_parts.front()->m_strText, box->m_position.Normalized()};
    }
    return boxes;
}

bool IsInk(QRgb pixel)
{
    return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

int InkIn(const QImage& image, QRect rect)
{
    rect = rect.intersected(image.rect());
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ink += IsInk(image.pixel(x, y)) ? 1 : 0;
    return ink;
}

class ChartWindowTest : public ChartsFromMenuTest
{
protected:
    // The descendant chart of the first person of the sample family, made
    // from the Charts menu's options window.
    CGenChartView* GenerateDescendantChart(int personId, int legendPlacement = 0)
    {
        CChartOptionsView* options = OpenChartOptions(CChartOptionsDoc::kDescendant);
        if (!options)
            return nullptr;
        // The chart's person (the key individuals page is not there yet),
        // every kind of child relation.
        options->options().GetLineage().m_Members = {personId};
        auto* persons = options->page<CChartLineagePage>();
        options->sheet()->SetActivePage(persons);
        QApplication::processEvents();
        persons->control<QRadioButton>(1379)->click();
        options->options().Value(CChartOptionsDoc::kValueLegendPlacement) = legendPlacement;
        EXPECT_TRUE(options->OnGenerate());
        Settle();
        return ActiveChartView();
    }

    // The device rectangle of a box in the view.
    static QRect DeviceRect(CGenChartView& view, const PageRect& position)
    {
        return view.DocRectToDevice(position, 0).ToQRect().normalized();
    }
};

} // namespace

TEST_F(ChartWindowTest, GeneratedChartIsDrawnPagedZoomedSavedAndReopened)
{
    CGenChartView* view = GenerateDescendantChart(1, 4);
    ASSERT_NE(view, nullptr);
    view->resize(900, 700);
    Settle();
    CGenChartDoc* chart = view->Chart();
    ASSERT_NE(chart, nullptr);
    const std::map<int, BoxFacts> boxes = BoxesOf(*chart);
    ASSERT_GE(boxes.size(), 3u);
    ASSERT_TRUE(boxes.count(1));
    EXPECT_TRUE(boxes.at(1).text.contains(QStringLiteral("Thomas"))) << boxes.at(1).text.toStdString();
    // Generations stand in rows: every child below its parent, nobody overlapping.
    for (const CDrawObj* object : chart->GetObjects()) {
        const auto* box = dynamic_cast<const CBox*>(object);
        if (!box || !box->m_pPerson)
            continue;
        for (const CParentLink& link : box->m_pPerson->m_ParentFamilies) {
            for (const CIndividualNode* parent : {link.family->m_pFather, link.family->m_pMother}) {
                if (const CBox* parentBox = parent ? chart->BoxOf(parent) : nullptr) {
                    EXPECT_GT(box->m_position.top, parentBox->m_position.Normalized().bottom) << box->m_pPerson->m_ID;
                }
            }
        }
    }
    for (auto a = boxes.begin(); a != boxes.end(); ++a)
        for (auto b = std::next(a); b != boxes.end(); ++b)
            EXPECT_FALSE(a->second.position.ToQRect().intersects(b->second.position.ToQRect())) << a->first << " " << b->first;
    EXPECT_GE(chart->m_nGenerationCount, 2);
    // The legend stands below the last generation.
    const CChartLegend* legend = nullptr;
    for (const CDrawObj* object : chart->GetObjects())
        if (auto* found = dynamic_cast<const CChartLegend*>(object))
            legend = found;
    ASSERT_NE(legend, nullptr);
    ASSERT_FALSE(legend->Rows().empty());
    for (const auto& [id, facts] : boxes)
        EXPECT_GT(legend->m_position.top, facts.position.bottom) << id;
    const QString legendTitle = legend->Rows().front()->m_strText;
    const QRect legendRect = legend->m_position.ToQRect();
    EXPECT_TRUE(view->IsCommandEnabled(CGenChartView::kCmdRelayout));
    EXPECT_FALSE(view->IsCommandEnabled(CGenChartView::kCmdOpenPerson)); // nothing selected

    // The window opened on its key person: the box is in sight.
    EXPECT_TRUE(view->viewport()->rect().intersects(DeviceRect(*view, boxes.at(1).position)));
    // Drawn: the first person's box carries ink, the paper beside it none.
    view->SetZoomFactor(1.0f, false, true);
    const PageRect& firstBox = boxes.at(1).position;
    view->ScrollToDocPoint(QPoint((firstBox.left + firstBox.right) / 2, (firstBox.top + firstBox.bottom) / 2), 0, true);
    Settle();
    QImage image = view->RenderViewport();
    const QRect whole = DeviceRect(*view, firstBox);
    // The box's first row (no connecting line runs through it).
    const QRect first = whole.adjusted(2, 2, -(whole.width() / 2), -(whole.height() * 3 / 4));
    ASSERT_TRUE(image.rect().intersects(first));
    EXPECT_GT(InkIn(image, first), 20);
    const QPoint paper = first.topLeft() - QPoint(8, 8);
    EXPECT_EQ(image.pixel(paper), qRgb(255, 255, 255));

    // A box moved by hand is drawn at its new place at once (the cached
    // picture follows), and the re-layout command puts it back.
    CBox* thomas = chart->BoxOf(chart->DatabaseDoc()->FamilyGraph().FindIndividual(1));
    ASSERT_NE(thomas, nullptr);
    const PageRect home = thomas->m_position;
    thomas->m_position = home.Translated(3000, 0);
    image = view->RenderViewport();
    EXPECT_EQ(InkIn(image, first), 0) << first.x() << "," << first.y() << " " << first.width() << "x" << first.height();
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdRelayout));
    EXPECT_EQ(thomas->m_position.left, home.left);
    EXPECT_EQ(thomas->m_position.top, home.top);
    image = view->RenderViewport();
    EXPECT_GT(InkIn(image, first), 20);
    // The cached and the direct drawing agree.
    view->SetUseCache(false);
    EXPECT_EQ(view->RenderViewport(), image);
    view->SetUseCache(true);

    // Zoomed from the main window's zoom box: each step shows what its entry reads.
    auto* zoomBox = frame->findChild<QComboBox*>(QStringLiteral("zoomBox"));
    ASSERT_NE(zoomBox, nullptr);
    view->setFocus();
    for (int entry = CViewZoom::kBoxFirstStep; entry < zoomBox->count(); ++entry) {
        zoomBox->setCurrentIndex(entry);
        emit zoomBox->activated(entry);
        EXPECT_EQ(CViewZoom::ZoomText(view->ZoomFactor()), zoomBox->itemText(entry)) << entry;
    }
    zoomBox->setCurrentIndex(CViewZoom::kBoxRealSize);
    emit zoomBox->activated(CViewZoom::kBoxRealSize);
    EXPECT_FLOAT_EQ(view->ZoomFactor(), 1.0f);
    zoomBox->setCurrentIndex(CViewZoom::kBoxFitAll);
    emit zoomBox->activated(CViewZoom::kBoxFitAll);
    EXPECT_LT(view->ZoomFactor(), 1.0f);

    // Paged and printed: one PDF page per page of the grid.
    const int pages = std::max(1, chart->m_nPagesAcross) * std::max(1, chart->m_nPagesDown);
    EXPECT_EQ(view->PrintPageCount(), pages);
    const QString pdfPath = dir.filePath(QStringLiteral("chart.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    ASSERT_TRUE(view->PrintDocument(printer));
    QFile pdf(pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray pdfBytes = pdf.readAll();
    EXPECT_EQ(pdfBytes.count("/Type /Page\n") + pdfBytes.count("/Type /Page\r") + pdfBytes.count("/Type /Page "), pages);

    // Exported as a picture: the boxes' ink is in it.
    const QString pngPath = dir.filePath(QStringLiteral("chart.png"));
    ASSERT_TRUE(view->SaveAs(pngPath));
    QImage png(pngPath);
    ASSERT_FALSE(png.isNull());
    EXPECT_GT(InkIn(png, png.rect()), 100);

    // Saved as a chart file, closed, and opened through File > Open.
    const QString chartPath = dir.filePath(QStringLiteral("Descendants.tct"));
    ASSERT_TRUE(view->SaveAs(chartPath));
    EXPECT_FALSE(chart->IsModified());
    frame->ActiveChildFrame()->close();
    Settle();
    EXPECT_EQ(ActiveChartView(), nullptr);
    const auto savedPrompt = CTamrixApp::SetFilePrompt([&chartPath](QString& path, const QString&, bool, int) {
        path = chartPath;
        return true;
    });
    ASSERT_TRUE(frame->RunCommand(kCmdFileOpen));
    CTamrixApp::SetFilePrompt(savedPrompt);
    Settle();
    CGenChartView* reopened = nullptr;
    for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
        if (auto* chartView = qobject_cast<CGenChartView*>(window->widget()))
            reopened = chartView;
    }
    ASSERT_NE(reopened, nullptr) << messages.join(QLatin1Char('|')).toStdString();
    const std::map<int, BoxFacts> again = BoxesOf(*reopened->Doc());
    ASSERT_EQ(again.size(), boxes.size());
    // Loaded boxes are keyed by their own ids: compare in order of place.
    std::vector<BoxFacts> before, after;
    for (const auto& [id, facts] : boxes)
        before.push_back(facts);
    for (const auto& [id, facts] : again)
        after.push_back(facts);
    const auto byPlace = [](const BoxFacts& a, const BoxFacts& b) {
        return std::pair(a.position.top, a.position.left) < std::pair(b.position.top, b.position.left);
    };
    std::sort(before.begin(), before.end(), byPlace);
    std::sort(after.begin(), after.end(), byPlace);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].text, before[i].text) << i;
        EXPECT_EQ(after[i].position.ToQRect(), before[i].position.ToQRect()) << i;
    }
    int legendsAfter = 0;
    for (const CDrawObj* object : reopened->Doc()->GetObjects()) {
        if (auto* found = dynamic_cast<const CChartLegend*>(object)) {
            ++legendsAfter;
            ASSERT_FALSE(found->Rows().empty());
            EXPECT_EQ(found->Rows().front()->m_strText, legendTitle);
            EXPECT_EQ(found->m_position.ToQRect(), legendRect);
        }
    }
    EXPECT_EQ(legendsAfter, 1);
    EXPECT_TRUE(reopened->windowTitle().contains(QStringLiteral("Descendants"))) << reopened->windowTitle().toStdString();
    // A chart read from a file has no family behind it to lay out again.
    EXPECT_FALSE(reopened->IsCommandEnabled(CGenChartView::kCmdRelayout));
    reopened->resize(900, 700);
    reopened->SetZoomFactor(1.0f, false, true);
    Settle();
    const QImage reopenedImage = reopened->RenderViewport();
    EXPECT_GT(InkIn(reopenedImage, reopenedImage.rect()), 100);
}

TEST_F(ChartWindowTest, SelectedBoxOpensThePersonsRecord)
{
    CGenChartView* view = GenerateDescendantChart(1);
    ASSERT_NE(view, nullptr);
    CGenChartDoc* chart = view->Chart();
    // A child's box (the individuals window starts on the first person).
    CBox* child = chart->BoxOf(chart->DatabaseDoc()->FamilyGraph().FindIndividual(3));
    ASSERT_NE(child, nullptr);
    view->Select(child, false);
    EXPECT_TRUE(view->IsCommandEnabled(CGenChartView::kCmdOpenPerson));
    EXPECT_FALSE(view->IsCommandEnabled(CGenChartView::kCmdRelayout)); // not with a selection
    // Alt+Enter: the object's properties, with the page it stands on.
    ASSERT_TRUE(frame->RunCommand(kCmdProperties));
    ASSERT_NE(view->ObjectDialog(), nullptr);
    EXPECT_TRUE(view->ObjectDialog()->isVisible());
    const ChartPageRange range = view->GetPageRange(child->m_position);
    EXPECT_EQ(view->ObjectDialog()->m_strIndividual.isEmpty(), false);
    EXPECT_GE(range.firstColumn, 1);
    EXPECT_LE(range.lastColumn, std::max(1, chart->m_nPagesAcross));
    // Selecting another box shows it in the open dialog.
    const QString childName = view->ObjectDialog()->m_strIndividual;
    CBox* father = chart->BoxOf(chart->DatabaseDoc()->FamilyGraph().FindIndividual(1));
    ASSERT_NE(father, nullptr);
    view->Select(father, false);
    EXPECT_NE(view->ObjectDialog()->m_strIndividual, childName);
    view->ObjectDialog()->CloseTool();
    view->Select(child, false);
    ASSERT_TRUE(frame->RunCommand(CGenChartView::kCmdOpenPerson));
    Settle();
    QMdiSubWindow* window = frame->ActiveChildFrame();
    auto* record = window ? qobject_cast<CMyDaoRecordView*>(window->widget()) : nullptr;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetShownID(), 3);
}

TEST_F(ChartWindowTest, RefusedChartFileOpensNoWindow)
{
    const QString path = dir.filePath(QStringLiteral("broken.tct"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("TMRXTCHT9999 and nothing more");
    file.close();
    const qsizetype windows = frame->mdiArea()->subWindowList().size();
    EXPECT_EQ(ChartDocuments::OpenChartFile(path), nullptr);
    Settle();
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), windows);
    EXPECT_FALSE(messages.isEmpty());
}

namespace {

// A page object whose drawing fails.
class FailingDrawObject : public CDrawObj
{
public:
    FailingDrawObject() : CDrawObj(PageRect{30, 30, 130, 80}) {}
    void Draw(CMyDC&, int, int) override { throw std::runtime_error("drawing failed"); }
};

} // namespace

TEST_F(ChartWindowTest, FailedDrawingNeverStopsLaterCharts)
{
    CGenChartView* view = GenerateDescendantChart(1);
    ASSERT_NE(view, nullptr);
    view->resize(600, 400);
    view->SetUseCache(false);
    CGenChartDoc* chart = view->Chart();
    Settle();
    view->SetScrollPosition(QPoint(0, 0)); // where the failing object will stand
    // Drawn here only, never from the event loop.
    CDrawObj* failing = chart->AddObject(std::make_unique<FailingDrawObject>());
    EXPECT_THROW(view->RenderViewport(), std::runtime_error);
    EXPECT_FALSE(CGenChartView::IsDrawing());
    // The chart draws again once the failing object is gone.
    chart->RemoveObject(failing, false);
    view->SetZoomFactor(1.0f, false, true);
    const QImage image = view->RenderViewport();
    EXPECT_GT(InkIn(image, image.rect()), 100);
}

TEST_F(ChartWindowTest, OptionsWithNobodyMakeNoChartAndSaySo)
{
    ASSERT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kDescendant, 0)));
    Settle();
    QMdiSubWindow* window = frame->ActiveChildFrame();
    auto* options = window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
    ASSERT_NE(options, nullptr);
    // The key individuals page holds the people: the user removes them all.
    options->page<CKeyPage>()->OnRemoveAll();
    ASSERT_TRUE(options->options().GetLineage().m_Members.isEmpty());
    const qsizetype windows = frame->mdiArea()->subWindowList().size();
    messages.clear();
    EXPECT_FALSE(options->OnGenerate());
    Settle();
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), windows);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("Nobody"))) << messages.front().toStdString();
}

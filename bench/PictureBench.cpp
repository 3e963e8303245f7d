// 500 portraits from the project's real camera picture placed in framed
// picture boxes on chart pages (each decoded from its file, fitted, with
// title and caption, drawn), then written as the JPEG files and image tags
// of a web page (goal: under 3 s for the two together).
#include "platform/FontFaces.h"
#include "layout/DrawMediaObj.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"
#include "layout/PictureBox.h"
#include "layout/PictureImages.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// Both benchmarks place this many boxes. At 20 to a page, boxes 0 to 499 fill 25 pages.
constexpr int kPortraits = 500;
// Has to stay five columns times the four rows that the position arithmetic in Place fits on a
// page.
constexpr int kPerPage = 20;

// Answers true to IsChart for the drawing benchmark; the web benchmark places the same boxes in a
// plain CGenDoc.
class BenchChart : public CGenDoc
{
public:
    bool IsChart() const override { return true; }
};

// Each portrait its own file, as media records have: copies of the camera
// picture (500 by 375) under 500 names.
QStringList PortraitFiles(const QString& folder)
{
    const QString source = QStringLiteral(TAMRIX_FIXTURES "/media/photoshop-without-iptc.jpg");
    QStringList files;
    for (int i = 0; i < kPortraits; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("portrait %1.jpg").arg(i));
        QFile::copy(source, path);
        files << path;
    }
    return files;
}

PictureFrame BenchFrame()
{
    PictureFrame frame;
    frame.frameWidth = 2;
    frame.margin = 40;
    frame.shadowKind = 1;
    frame.shadowOffset = 4;
    frame.textGap = 20;
    frame.titleFont.lfHeight = -90;
    frame.captionFont.lfHeight = -80;
    return frame;
}

// Returns one box per file, in file order, owned by the vector. Each box is given a plain pointer
// to doc, so both callers declare the document before the vector and it is destroyed after the
// boxes.
std::vector<std::unique_ptr<CPictureBox>> Place(CGenDoc& doc, const QStringList& files)
{
    std::vector<std::unique_ptr<CPictureBox>> boxes;
    boxes.reserve(size_t(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        const int slot = i % kPerPage;
        // Slots run left to right, then down. File 27 has slot 7, column 2 of row 1, so its box
        // starts at x 340, y 300. The last slot, 19, ends at x 800, y 1000, still inside the 850
        // by 1100 page image.
        const int x = 20 + (slot % 5) * 160, y = 40 + (slot / 5) * 260;
        auto box = std::make_unique<CPictureBox>(PageRect{x, y, x + 140, y + 180}, nullptr, &doc, BenchFrame());
        box->m_nTitlePosition = 2;
        box->m_nCaptionPosition = 3;
        auto media = std::make_unique<CDrawMediaObj>();
        // Media numbers start at 1 while the names start at 0. The years repeat after a hundred
        // files: file 123 is "Taken in 1923".
        media->SetMedia(i + 1, files[i], QStringLiteral("Person %1").arg(i), QStringLiteral("Taken in %1").arg(1900 + i % 100),
            CDrawMediaObj::kPicture);
        box->SetPicture(std::move(media), 0, false);
        // Comes last, when the text positions, the frame and the media with its title and caption
        // are all set.
        box->LayoutTexts();
        boxes.push_back(std::move(box));
    }
    return boxes;
}

void BM_PlacePortraitsOnChartPages(benchmark::State& state)
{
    QTemporaryDir folder;
    const QStringList files = PortraitFiles(folder.path());
    QImage page(850, 1100, QImage::Format_RGB32);
    for (auto _ : state) {
        // Chart and boxes are built anew in each pass, so placing is timed with drawing and no box
        // is carried over. Only copying the files stays outside the timing.
        BenchChart chart;
        auto boxes = Place(chart, files);
        for (size_t i = 0; i < boxes.size(); ++i) {
            // One image stands for all pages: it is wiped before boxes 0, 20, 40 and so on.
            if (i % kPerPage == 0)
                page.fill(Qt::white);
            // Painter and dc live for one box. The dc is destroyed before the painter it was
            // prepared with, and the painter has ended before the next fill touches the image.
            QPainter painter(&page);
            CMyDC dc;
            dc.Prepare(&painter);
            boxes[i]->Draw(dc, 0, 1);
            boxes[i]->Draw(dc, 0, 0);
        }
        benchmark::DoNotOptimize(page.constBits());
    }
    state.counters["portraits"] = kPortraits;
}
BENCHMARK(BM_PlacePortraitsOnChartPages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteWebJpegs(benchmark::State& state)
{
    QTemporaryDir folder;
    const QStringList files = PortraitFiles(folder.path());
    CGenDoc report;
    // Placed once outside the loop, so here only writing is timed, with the same boxes serialized
    // in each pass.
    auto boxes = Place(report, files);
    report.m_nOutputFormat = CGenDoc::kHtml;
    for (auto _ : state) {
        QTemporaryDir output;
        CWebPictureFiles web(output.path());
        // The setter is static and receives the address of a local of this pass, so it is set back
        // to null below before web goes out of scope.
        CPictureBox::SetWebPictureFiles(&web);
        CLayoutArchive archive(&report);
        for (auto& box : boxes)
            box->Serialize(archive);
        CPictureBox::SetWebPictureFiles(nullptr);
        // The writer is new in each pass, so its count must reach 500 every time and not add up
        // over passes.
        if (web.Written() != kPortraits)
            state.SkipWithError("not every web picture was written");
        benchmark::DoNotOptimize(archive.Bytes().size());
    }
    state.counters["jpegs"] = kPortraits;
}
BENCHMARK(BM_WriteWebJpegs)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable while the application object is constructed, so it must be set first.
    // Fonts in turn need the application, hence InstallFontFaces after it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontFaces();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The media gallery over 1,000 pictures: the time from opening it in "all"
// mode to its first painted page of 42 thumbnails, with the thumbnails
// still being decoded on workers, and the time until every thumbnail of
// the page is decoded and painted.
#include "platform/FontFaces.h"
#include "GeneratedDocument.h"

#include "media/PictureCache.h"
#include "platform/db/DbDatabase.h"
#include "views/media/MediaButton.h"
#include "views/media/MediaGalleryDlg.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kPictures = 1000;

struct PictureLibrary
{
    // Declared first and so destroyed last: the document is gone before the temporary folder is
    // removed.
    QTemporaryDir dir;
    COptionsDoc options;
    CTamrixDoc doc;
    QList<int> ids;

    PictureLibrary()
    {
        SetOptionsDoc(&options);
        if (!doc.OnNewDocument(dir.filePath(QStringLiteral("Bench.tdb"))))
            qFatal("cannot create the benchmark database");
        DbDatabase& db = *doc.GetDatabase();
        QImage image(1024, 768, QImage::Format_RGB32);
        db.BeginTrans();
        // Hue repeats after 360 pictures and brightness after 128, so a colour pair would return
        // only after 5760, well beyond the 1,000 made here.
        for (int n = 0; n < kPictures; ++n) {
            // Each file differs, so no decode is shared between them.
            image.fill(QColor::fromHsv(n % 360, 128, 64 + n % 128));
            // The painter is a temporary that ends with this statement, so the drawing is finished
            // before the image is saved.
            QPainter(&image).drawText(40, 40, QString::number(n));
            const QString file = dir.filePath(QStringLiteral("picture%1.jpg").arg(n));
            if (!image.save(file, "JPG", 85))
                qFatal("cannot write the benchmark pictures");
            db.Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name]) VALUES (?, 1, ?)"),
                {QStringLiteral("Picture %1").arg(n), file});
        }
        db.CommitTrans();
        for (const QVariantList& row : db.Query(QStringLiteral("SELECT [ID] FROM [Multimedia] ORDER BY [ID]")))
            ids.append(row[0].toInt());
    }
};

PictureLibrary& Library()
{
    static PictureLibrary library;
    return library;
}

void OpenAndPaint(benchmark::State& state, bool waitForThumbnails)
{
    // Fetched before the loop, so writing the pictures on first use is not timed.
    PictureLibrary& library = Library();
    for (auto _ : state) {
        state.PauseTiming();
        // Empties the cache so that every iteration decodes its thumbnails again. The wait at the
        // end of the previous iteration keeps late decodes from refilling it.
        CPictureCache::Instance().Clear();
        // The gallery gets a pointer to this copy, which is declared before it and outlives it;
        // the library's own list stays as built.
        QList<int> ids = library.ids;
        state.ResumeTiming();
        CMediaGalleryDlg gallery(&library.doc);
        gallery.SetList(&ids, 0, ids.first());
        gallery.resize(1000, 760);
        gallery.Create();
        gallery.SetMode(3);
        // Waiting before the render makes the single paint show decoded thumbnails. Without the
        // wait, it paints whatever is ready.
        if (waitForThumbnails)
            CPictureCache::Instance().WaitForPending(60000);
        QImage canvas(gallery.size(), QImage::Format_RGB32);
        gallery.render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
        state.PauseTiming();
        // Decodes still running are finished off the clock, so they cannot slow the next
        // iteration.
        CPictureCache::Instance().WaitForPending(60000);
        state.ResumeTiming();
    }
    // A constant, not a measurement: it belongs to the window size set above and must change with
    // it.
    state.counters["thumbnails"] = 42;
}

void BM_GalleryFirstPage(benchmark::State& state)
{
    OpenAndPaint(state, false);
}
BENCHMARK(BM_GalleryFirstPage)->Unit(benchmark::kMillisecond);

void BM_GalleryFirstPageDecoded(benchmark::State& state)
{
    OpenAndPaint(state, true);
}
BENCHMARK(BM_GalleryFirstPageDecoded)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this when the application object is constructed, so it must be set first; the
    // windows then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontFaces();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

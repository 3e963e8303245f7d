// Pictures of a chart: the whole drawing with the frame lines of its
// outermost boxes, as PNG and as SVG, and a chart larger than a picture of
// pixels allows scaled down to fit instead of refused.
#include "ChartFamilies.h"

#include "charts/ChartGenerationLayout.h"
#include "charts/ChartRecords.h"
#include "charts/ChartStyleSet.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <climits>

namespace {

class ChartPictureExportTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
        doc->FamilyGraph();
        options.SetDefaults(CChartOptionsDoc::kDescendant);
        options.m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options.GetLineage(), CChartOptionsDoc::kDescendant);
        options.GetLineage().m_Members = {1};
        CChartStyleSet& style = options.StyleSets()[0];
        style.m_crFrame = 0x0000FF; // red frames
        style.m_nFrameStyle = 1;
        chart = std::make_unique<CGenChartDoc>(doc.get(), &options);
        ASSERT_TRUE(GenerateChartLayout(*chart));
        ASSERT_TRUE(out.isValid());
    }
    CChartOptionsDoc options;
    std::unique_ptr<CGenChartDoc> chart;
    QTemporaryDir out;
};

bool IsRed(QRgb p)
{
    return qRed(p) > 150 && qGreen(p) < 120 && qBlue(p) < 120;
}

TEST_F(ChartPictureExportTest, APictureHoldsTheFramesOfTheOutermostBoxes)
{
    const QString path = out.filePath(QStringLiteral("chart.png"));
    QString error;
    ASSERT_TRUE(chart->ExportPicture(path, CGenDoc::kPng, &error)) << error.toStdString();
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The lowest box's bottom frame line and the rightmost box's right
    // one stand in the picture, with white beyond them.
    const PageRect extent = chart->PictureExtent();
    PageRect lowest{0, 0, 0, INT_MIN}, rightmost{0, 0, INT_MIN, 0};
    for (const CDrawObj* object : chart->GetObjects()) {
        const auto* box = dynamic_cast<const CBox*>(object);
        if (!box || box->IsHidden())
            continue;
        const PageRect r = box->m_position.Normalized();
        if (r.bottom > lowest.bottom)
            lowest = r;
        if (r.right > rightmost.right)
            rightmost = r;
    }
    const auto px = [&](int x) { return int((x - extent.left) * 0.96); };
    const auto py = [&](int y) { return int((y - extent.top) * 0.96); };
    int bottomLine = 0, rightLine = 0;
    for (int x = px(lowest.left) + 3; x < px(lowest.right) - 3; ++x)
        for (int y = py(lowest.bottom) - 2; y <= py(lowest.bottom) + 2 && y < image.height(); ++y)
            bottomLine += IsRed(image.pixel(x, y)) ? 1 : 0;
    for (int y = py(rightmost.top) + 3; y < py(rightmost.bottom) - 3; ++y)
        for (int x = px(rightmost.right) - 2; x <= px(rightmost.right) + 2 && x < image.width(); ++x)
            rightLine += IsRed(image.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(bottomLine, px(lowest.right) - px(lowest.left) - 10) << "the bottom frame line of the lowest box";
    EXPECT_GT(rightLine, py(rightmost.bottom) - py(rightmost.top) - 10) << "the right frame line of the rightmost box";
    EXPECT_GE(image.height(), py(lowest.bottom) + 4);
    // Nothing is cut: the very edge stays white.
    for (int x = 0; x < image.width(); ++x)
        ASSERT_FALSE(IsRed(image.pixel(x, image.height() - 1)));
}

TEST_F(ChartPictureExportTest, AnSvgPictureHoldsTheNamesAsText)
{
    const QString path = out.filePath(QStringLiteral("chart.svg"));
    QString error;
    ASSERT_TRUE(chart->ExportPicture(path, CGenDoc::kSvg, &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("Adam Stone") || (svg.contains("Adam") && svg.contains("Stone")));
    EXPECT_TRUE(svg.contains("Leo"));
    EXPECT_EQ(CGenChartDoc::OutputFormatOfPath(path), CGenDoc::kSvg);
}

// A PDF page is the size of the whole drawing however large, in points,
// and never replaces a file of another kind.
TEST_F(ChartPictureExportTest, APdfPageHoldsTheWholeChartAtAnySize)
{
    for (const int width : {0, 82832}) {
        SCOPED_TRACE(width);
        if (width)
            chart->m_nDrawingWidth = width;
        const PageRect extent = chart->PictureExtent();
        const QString path = out.filePath(QStringLiteral("chart%1.pdf").arg(width));
        QString error;
        ASSERT_TRUE(chart->ExportPicture(path, CGenDoc::kPdf, &error)) << error.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        const QRegularExpressionMatch box
            = QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(pdf));
        ASSERT_TRUE(box.hasMatch());
        EXPECT_NEAR(box.captured(1).toDouble(), extent.Width() * 72.0 / 100, 1.0);
        EXPECT_NEAR(box.captured(2).toDouble(), extent.Height() * 72.0 / 100, 1.0);
        EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);
        EXPECT_EQ(CGenChartDoc::OutputFormatOfPath(path), CGenDoc::kPdf);
    }
    // A chart file named like a PDF stays as it was.
    const QString other = out.filePath(QStringLiteral("kept.pdf"));
    ASSERT_TRUE(chart->OnSaveDocument(out.filePath(QStringLiteral("kept.tct"))));
    ASSERT_TRUE(QFile::copy(out.filePath(QStringLiteral("kept.tct")), other));
    QFile before(other);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    QString error;
    EXPECT_FALSE(chart->ExportPicture(other, CGenDoc::kPdf, &error));
    EXPECT_FALSE(error.isEmpty());
    QFile after(other);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

TEST_F(ChartPictureExportTest, AChartTooLargeForPixelsIsScaledDownWhole)
{
    struct Case {
        int width, height; // page units
        bool scaled;
    };
    // 82832 units wide is 79519 pixels: scaled to the largest side; a
    // square of 20000 units is 19200 pixels a side, too many in all.
    for (const Case c : {Case{1000, 800, false}, Case{82832, 2000, true}, Case{20000, 20000, true}}) {
        SCOPED_TRACE(c.width);
        const PageRect extent{0, 0, c.width, c.height};
        const double scale = CGenChartDoc::PictureScale(extent, 96);
        EXPECT_EQ(scale < 0.96 - 1e-9, c.scaled);
        EXPECT_LE(c.width * scale, CGenChartDoc::kPictureMaxSide + 0.5);
        EXPECT_LE(double(c.width) * scale * c.height * scale, CGenChartDoc::kPictureMaxPixels * 1.001);
    }
    // A chart that wide gives a picture, the whole of it.
    chart->m_nDrawingWidth = 82832;
    const QString path = out.filePath(QStringLiteral("wide.png"));
    QString error;
    ASSERT_TRUE(chart->ExportPicture(path, CGenDoc::kPng, &error)) << error.toStdString();
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(image.width(), 30000);
    EXPECT_GT(image.width(), 29000);
}

// Cells of a picture that hold ink (a dark pixel), a cell 8 pixels square.
QList<bool> ExportInkedCells(const QImage& image, int& across)
{
    constexpr int kCell = 8;
    across = (image.width() + kCell - 1) / kCell;
    const int down = (image.height() + kCell - 1) / kCell;
    QList<bool> cells(qsizetype(across) * down, false);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                cells[qsizetype(y / kCell) * across + x / kCell] = true;
    return cells;
}

TEST_F(ChartPictureExportTest, AnSvgOfRingsDrawsWhatThePngDraws)
{
    // A circle of descendants and a fan of ancestors, their texts along the
    // rings: another program drawing the SVG shows the same frames and
    // letters in the same places as the PNG.
    struct Case {
        int kind;
        int person;
        int quadrants;
        bool fan;
    };
    for (const Case& c : {Case{CChartOptionsDoc::kDescendant, 1, 15, false}, Case{CChartOptionsDoc::kAncestor, 38, 3, true}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        CChartOptionsDoc ringOptions;
        ringOptions.SetDefaults(c.kind);
        ringOptions.m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(ringOptions.GetLineage(), c.kind);
        ringOptions.GetLineage().m_Members = {c.person};
        ringOptions.Value(15) = c.quadrants & 1;
        ringOptions.Value(16) = (c.quadrants >> 1) & 1;
        ringOptions.Value(18) = (c.quadrants >> 2) & 1;
        ringOptions.Value(17) = (c.quadrants >> 3) & 1;
        ringOptions.Value(24) = c.fan ? 1 : 0;
        CGenChartDoc rings(doc.get(), &ringOptions);
        ASSERT_TRUE(GenerateChartLayout(rings));
        ASSERT_TRUE(rings.m_nCircular);
        const QString png = out.filePath(QStringLiteral("rings%1.png").arg(c.kind));
        const QString svg = out.filePath(QStringLiteral("rings%1.svg").arg(c.kind));
        QString error;
        ASSERT_TRUE(rings.ExportPicture(png, CGenDoc::kPng, &error)) << error.toStdString();
        ASSERT_TRUE(rings.ExportPicture(svg, CGenDoc::kSvg, &error)) << error.toStdString();
        const QImage own(png);
        ASSERT_FALSE(own.isNull());
        QSvgRenderer renderer(svg);
        ASSERT_TRUE(renderer.isValid());
        EXPECT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), own.size()));
        QImage other(own.size(), QImage::Format_RGB32);
        other.fill(Qt::white);
        {
            QPainter painter(&other);
            renderer.render(&painter);
        }
        int across = 0;
        const QList<bool> mine = ExportInkedCells(own, across);
        const QList<bool> theirs = ExportInkedCells(other, across);
        int inked = 0, differ = 0;
        for (qsizetype i = 0; i < mine.size(); ++i) {
            inked += mine[i] ? 1 : 0;
            differ += mine[i] != theirs[i] ? 1 : 0;
        }
        EXPECT_GT(inked, 200) << "frames and names are drawn";
        // Smoothed edges fall on either side of a cell's line now and then.
        EXPECT_LE(differ, inked / 25) << differ << " of " << inked << " inked cells differ";
    }
}

} // namespace

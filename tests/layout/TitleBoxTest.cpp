// Chart titles: measuring the title and subtitle, line breaks, placements
// beside a horizontal chart, margins and spacing, the frame and its shadow,
// scaling and the record.
#include "layout/ChartState.h"
#include "layout/GenDoc.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"
#include "layout/TitleBox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// One object serves as both the document and the chart state, so a box given its address can reach
// the options and settings pointers through it.
class ChartDoc : public CGenDoc, public CChartState
{
};

// The document holds plain pointers to the options and settings beside it, so a test can change a
// setting and see it at the next Measure() without building a new box.
struct Chart {
    ChartDoc doc;
    CGenOptionsDoc options;
    TitleSettings settings;
    CTitleBox* box = nullptr;
    Chart()
    {
        settings.title = QStringLiteral("The Family of John Smith");
        // Heights are negative tenths of a point: -200 is 20 points, and the subtitle's -100 is 10
        // points.
        settings.titleFont.lfHeight = -200;
        settings.titleFont.lfFaceName = QStringLiteral("DejaVu Sans");
        settings.subtitleFont.lfHeight = -100;
        settings.subtitleFont.lfFaceName = QStringLiteral("DejaVu Sans");
        doc.m_pOptions = &options;
        doc.m_pTitleSettings = &settings;
        // The document takes the box over through the unique_ptr; `box` is only a borrowed
        // pointer, valid as long as `doc` keeps the object.
        box = static_cast<CTitleBox*>(
            doc.AddObject(std::make_unique<CTitleBox>(&options, &settings, &doc)));
    }
    void Measure()
    {
        CMyDC dc;
        // Drawing with the second argument 1 measures and clears this flag, so it is set again
        // before each pass. No painter is needed for that.
        box->m_bSizedInChart = 1;
        box->Draw(dc, 1, 0);
    }
};

TEST(TitleBoxTest, ANewTitleWaitsToBeMeasured)
{
    Chart chart;
    EXPECT_EQ(chart.box->m_position, (PageRect{0, 0, 100, 50}));
    EXPECT_EQ(chart.box->m_nLevel, -1);
    EXPECT_EQ(chart.box->m_bSizedInChart, 1);
    EXPECT_EQ(chart.box->GetClassName(), std::string("CTitleBox"));
    EXPECT_EQ(chart.box->GetSchema(), 1);
}

TEST(TitleBoxTest, TheTitleRtfCentresItsLines)
{
    CLogFontEx font;
    font.lfHeight = -120;
    font.letterCase = CLogFontEx::kCaseUpper;
    // The title holds a backslash followed by the letter n, two characters, not a real newline.
    // The font height of -120 is 12 points, and \fs counts half-points, hence \fs24 below.
    const QString rtf = CTitleBox::TitleRtf(QStringLiteral("Smith\\nFamily"), font, true);
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1\\ansi\\deff1\\deftab720{}\\plain\\fs24")));
    EXPECT_TRUE(rtf.endsWith(QStringLiteral("\\qc SMITH\\LINE FAMILY\n\\par }"))) << rtf.toStdString();
}

TEST(TitleBoxTest, MeasuringAddsTheSubtitleAndTheMargins)
{
    Chart chart;
    chart.Measure();
    // Kept from the bare title, with no subtitle or margin, as the baseline for the second
    // measurement.
    const int titleHeight = chart.box->m_nTitleHeight;
    const int titleWidth = chart.box->m_nTitleWidth;
    // 20 points: about 28 units high; the text about 3.5 inches wide.
    EXPECT_GE(titleHeight, 26);
    EXPECT_LE(titleHeight, 34);
    EXPECT_GT(titleWidth, 250);
    EXPECT_LT(titleWidth, 450);
    EXPECT_EQ(chart.box->m_nHeight, titleHeight);
    EXPECT_EQ(chart.box->m_nWidth, titleWidth);
    EXPECT_EQ(chart.box->m_nNaturalWidth, titleWidth);
    EXPECT_EQ(chart.box->m_bSizedInChart, 0);
    EXPECT_EQ(chart.box->m_nSubtitleWidth, 0) << "an empty subtitle measures nothing";

    chart.settings.subtitle = QStringLiteral("and his descendants");
    chart.settings.frameMargin = 100; // a tenth of an inch: 10 units
    chart.options.m_nHorzSpacing = 30;
    chart.Measure();
    EXPECT_EQ(chart.box->m_nTitleWidth, titleWidth + 20) << "the margin on both sides";
    EXPECT_EQ(chart.box->m_nTitleHeight, titleHeight);
    EXPECT_GT(chart.box->m_nSubtitleWidth, 100);
    EXPECT_LT(chart.box->m_nSubtitleWidth, chart.box->m_nTitleWidth);
    // The stored title height leaves out the margins, so 10 units above and 10 below come off
    // here. What remains is the 10-point subtitle, nominally 10/72 inch or about 14 units.
    const int subtitleHeight = chart.box->m_nHeight - titleHeight - 20;
    EXPECT_GE(subtitleHeight, 12);
    EXPECT_LE(subtitleHeight, 18);
    // With a bare title of 300 units, m_nTitleWidth is 320 and the whole box 370: the 30 of
    // spacing and a further 20 come on top.
    EXPECT_EQ(chart.box->m_nWidth, 20 + 30 + titleWidth + 20);
}

TEST(TitleBoxTest, ALineBreakInTheTitleDoublesItsHeight)
{
    Chart chart;
    chart.Measure();
    const int one = chart.box->m_nTitleHeight;
    const int wide = chart.box->m_nTitleWidth;
    chart.settings.title = QStringLiteral("The Family of\\nJohn Smith");
    chart.Measure();
    // Two units of slack allow for rounding in the font measurement.
    EXPECT_NEAR(chart.box->m_nTitleHeight, 2 * one, 2);
    // The longer line, "The Family of", has 13 of the title's 24 characters, so the width falls to
    // roughly half, well under two thirds.
    EXPECT_LT(chart.box->m_nTitleWidth, wide * 2 / 3);
}

TEST(TitleBoxTest, BesideAHorizontalChartWidthAndHeightAreExchanged)
{
    Chart chart;
    chart.Measure();
    const int width = chart.box->m_nWidth, height = chart.box->m_nHeight;
    // The second turn starts from a box already exchanged. It passes only because each Measure()
    // works the sizes out afresh instead of swapping the stored ones back.
    for (int placement : {3, 4}) {
        chart.settings.placement = placement;
        chart.options.m_bHorizontal = 1;
        chart.Measure();
        EXPECT_EQ(chart.box->m_nWidth, height) << placement;
        EXPECT_EQ(chart.box->m_nHeight, width);
    }
    // The placement is still 4 here, which shows that the placement alone does not exchange the
    // sizes; the chart must be horizontal too.
    chart.options.m_bHorizontal = 0;
    chart.Measure();
    EXPECT_EQ(chart.box->m_nWidth, width) << "upright: as measured";
    chart.settings.placement = 2;
    chart.options.m_bHorizontal = 1;
    chart.Measure();
    EXPECT_EQ(chart.box->m_nWidth, width) << "above the chart: as measured";
}

TEST(TitleBoxTest, ScalingRoundsTheMeasuredSizes)
{
    Chart chart;
    chart.box->m_nTitleHeight = 31;
    chart.box->m_nTitleWidth = 301;
    chart.box->m_nSubtitleWidth = 5;
    // All three halves land on .5 (15.5, 150.5 and 2.5) and go up. The 2.5 is the telling one:
    // truncating or rounding to even would give 2, not 3.
    chart.box->Scale(0.5);
    EXPECT_EQ(chart.box->m_nTitleHeight, 16);
    EXPECT_EQ(chart.box->m_nTitleWidth, 151);
    EXPECT_EQ(chart.box->m_nSubtitleWidth, 3);
}

TEST(TitleBoxTest, TheRecordKeepsTheMeasuredSizesAndTakesTheChartsSettings)
{
    Chart chart;
    chart.box->m_nTitleHeight = 31;
    chart.box->m_nTitleWidth = 301;
    chart.box->m_nSubtitleWidth = 77;
    CLayoutArchive out(&chart.doc);
    chart.box->Serialize(out);
    CLayoutArchive in(out.Bytes(), &chart.doc);
    CTitleBox read;
    read.Serialize(in);
    ASSERT_FALSE(in.Failed());
    // Nothing left over means that reading consumed exactly what writing produced, so the two
    // directions agree on the record's length.
    EXPECT_EQ(in.BytesLeft(), 0);
    EXPECT_EQ(read.m_nTitleHeight, 31);
    EXPECT_EQ(read.m_nTitleWidth, 301);
    EXPECT_EQ(read.m_nSubtitleWidth, 77);
    // The record does not supply the settings and options pointers checked here; they are taken
    // from the document after loading.
    read.AfterLoad(&chart.doc);
    EXPECT_EQ(read.m_pSettings, &chart.settings);
    EXPECT_EQ(read.m_pOptions, &chart.options);
    // The second argument asks for matching case: "SMITH" finds "Smith" only when it is false.
    EXPECT_TRUE(read.ContainsText(QStringLiteral("SMITH"), false));
    EXPECT_FALSE(read.ContainsText(QStringLiteral("SMITH"), true));
}

// The image is declared before the painter so that it is destroyed after it, as Qt requires of a
// paint device. It starts white, so untouched pixels can be recognised.
struct TitleCanvas {
    QImage image{400, 200, QImage::Format_RGB32};
    QPainter painter;
    CMyDC dc;
    TitleCanvas()
    {
        image.fill(Qt::white);
        painter.begin(&image);
        dc.Prepare(&painter);
    }
    QImage Done()
    {
        // Painting has to end before the image is handed out; nothing can be drawn through `dc`
        // afterwards.
        painter.end();
        return image;
    }
};

TEST(TitleBoxTest, TheFrameIsFilledAndItsShadowOffset)
{
    Chart chart;
    chart.settings.frameOn = 1;
    chart.settings.borderWidth = 2;
    chart.settings.fillColour = 0xE0FFE0;
    chart.settings.shadowColour = 0x404040;
    chart.settings.shadowDirection = 1;
    chart.settings.shadowOffset = 8;
    chart.box->m_position = PageRect{20, 20, 320, 120};
    TitleCanvas canvas;
    // The last argument selects the shadow pass. It runs first so that the frame's fill then
    // covers all but the offset edge of the shadow.
    chart.box->Draw(canvas.dc, 0, 1);
    EXPECT_EQ(chart.box->m_second, (PageRect{8, 8, 308, 108})) << "the shadow relative to the box";
    chart.box->Draw(canvas.dc, 0, 0);
    const QImage image = canvas.Done();
    EXPECT_EQ(image.pixelColor(100, 60), QColor(0xE0, 0xFF, 0xE0)) << "the fill inside";
    // The box ends at x = 320 and its shadow, moved by 8, at 328, so x = 324 lies in the strip
    // where only the shadow shows.
    EXPECT_EQ(image.pixelColor(324, 110), QColor(0x40, 0x40, 0x40)) << "the shadow below right";
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
    int ink = 0;
    // The scan stays inside the 2-wide border, and the fill is far lighter than 100, so the dark
    // pixels counted come from the text.
    for (int x = 30; x < 310; ++x)
        for (int y = 25; y < 115; ++y)
            ink += image.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(ink, 100) << "the title is drawn";

    chart.settings.shadowDirection = 0;
    TitleCanvas plain;
    chart.box->Draw(plain.dc, 0, 1);
    const QImage none = plain.Done();
    EXPECT_EQ(none.pixelColor(324, 110), QColor(Qt::white)) << "no shadow direction: nothing drawn";
    EXPECT_EQ(none.pixelColor(100, 60), QColor(Qt::white));
}

// A document that offers only its title settings: a title read with it
// takes them, and it keeps ratios of 1 (no fitting state to read).
class TitledOnlyDoc : public CGenDoc, public CChartTitleState
{
};

TEST(TitleBoxTest, ADocumentOfferingOnlyTitleSettingsHandsThemToItsTitle)
{
    TitledOnlyDoc doc;
    TitleSettings settings;
    settings.title = QStringLiteral("Smith Descendants");
    doc.m_pTitleSettings = &settings;
    // The cast gives the address of the title-state base within the document, which is what the
    // lookup must return.
    EXPECT_EQ(ChartTitleStateOf(&doc), static_cast<CChartTitleState*>(&doc));
    EXPECT_EQ(ChartStateOf(&doc), nullptr);
    CTitleBox read;
    read.AfterLoad(&doc);
    EXPECT_EQ(read.m_pSettings, &settings);
    EXPECT_TRUE(read.ContainsText(QStringLiteral("DESCENDANTS"), false));

    // A plain document has neither.
    CGenDoc plain;
    EXPECT_EQ(ChartTitleStateOf(&plain), nullptr);
    CTitleBox other;
    // With no settings to take, the pointer stays null, and a text search must then answer false
    // instead of reading through it.
    other.AfterLoad(&plain);
    EXPECT_EQ(other.m_pSettings, nullptr);
    EXPECT_FALSE(other.ContainsText(QStringLiteral("SMITH"), false));
}

} // namespace

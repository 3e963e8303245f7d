// The chart legend: its rows, wrapping and key column, the split into a
// further legend, alignment on the page, the sentence about who is shown,
// text search and the record in the chart file.
#include "charts/ChartLegend.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/LineageStruct.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// Checks a chart legend by adding rows or building them from the options, drawing once to measure,
// and reading the row fields back. The fixture's chart works on its options document, and
// AddChartLegend puts a legend among the chart's objects, so the parts of a split legend are found
// by walking that list. Tests that add their own rows first set m_nRebuild to 0, so that Draw lays
// out those rows instead of content built from the options. A Draw with 1, 0 measures through a
// CMyDC without a painter; only the alignment test paints, into an image whose pixels it then
// searches.
class ChartLegendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        options.SetDefaults(CChartOptionsDoc::kDescendant);
        // Set after SetDefaults, which fills in the chart's texts as well and would overwrite this
        // title.
        options.Text(CChartOptionsDoc::kTextLegend) = QStringLiteral("Legend of the Hartwells");
    }
    // Callers may pass default settings: a placement of zero or less becomes 3, while a positive
    // one is kept. The legend returned is an object of the shared chart, so legends made earlier
    // in the same test stay in the list beside it.
    CChartLegend& MakeLegend(const LegendSettings& settings)
    {
        LegendSettings placed = settings;
        placed.placement = placed.placement > 0 ? placed.placement : 3;
        CChartLegend* legend = AddChartLegend(chart, placed);
        EXPECT_NE(legend, nullptr);
        return *legend;
    }
    // Keeps the order of the chart's object list. The split test relies on that order when it
    // joins the rows of all legends and expects them in sequence.
    QList<CChartLegend*> Legends() const
    {
        QList<CChartLegend*> found;
        for (CDrawObj* object : chart.GetObjects())
            if (auto* legend = dynamic_cast<CChartLegend*>(object))
                found.append(legend);
        return found;
    }
    // Ink columns of the image: the leftmost and rightmost dark pixel in rows top..bottom.
    static std::pair<int, int> InkSpan(const QImage& image, int top, int bottom, int from, int to)
    {
        // left starts past the last column and right before the first, so an area without ink
        // returns left greater than right, for example 200 and -1 in an image 200 pixels wide.
        // Callers check for that before using the span.
        int left = image.width(), right = -1;
        // bottom and to are exclusive. Gray runs from 0 to 255, and only values under 100 count as
        // ink, so the pale edge pixels of smoothed text do not widen the span.
        for (int y = top; y < bottom; ++y)
            for (int x = from; x < to; ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return {left, right};
    }

    // Must stand before chart: members are constructed in this order and destroyed in reverse, and
    // the chart is given the address of options.
    CChartOptionsDoc options;
    CGenChartDoc chart{nullptr, &options};
    CMyDC measure;
};

} // namespace

TEST_F(ChartLegendTest, RowsFollowTheShowSettings)
{
    // SetDefaults leaves one style set, so index 0 exists and its name alone makes up the list of
    // box styles.
    CChartStyleSet& style = options.StyleSets()[0];
    style.m_strName = QStringLiteral("Direct line");
    options.GetLineage().m_DescendantMode = CLineageStruct::kModeGenerations;
    options.GetLineage().m_DescendantGenerations = 3;
    struct Case {
        bool key, selection, styles;
        QStringList texts;
    };
    const Case cases[] = {
        {false, false, false, {QStringLiteral("Legend of the Hartwells")}},
        {false, true, false, {QStringLiteral("Legend of the Hartwells"), QStringLiteral("People shown: descendants for 3 generations")}},
        {false, false, true, {QStringLiteral("Legend of the Hartwells"), QStringLiteral("Box styles: Direct line")}},
        {false, true, true,
            {QStringLiteral("Legend of the Hartwells"), QStringLiteral("People shown: descendants for 3 generations"),
                QStringLiteral("Box styles: Direct line")}},
    };
    for (const Case& c : cases) {
        LegendSettings settings;
        settings.showKeyIndividuals = c.key;
        settings.showSelection = c.selection;
        settings.showStyleList = c.styles;
        // This legend is not added to the chart and is new for each case, so no rows carry over.
        // BuildContent makes the rows from the settings without any drawing.
        CChartLegend legend(&options, &chart);
        legend.m_settings = settings;
        legend.BuildContent();
        QStringList texts;
        for (const auto& row : legend.Rows())
            texts.append(row->m_strText);
        EXPECT_EQ(texts, c.texts);
        // The flags are compared as a whole: before a draw the title row carries kRowTitle and
        // nothing else.
        EXPECT_EQ(legend.Rows().front()->m_nFlags, CChartLegend::kRowTitle);
        EXPECT_TRUE(legend.Rows().front()->m_strLabel.isEmpty());
    }
}

TEST_F(ChartLegendTest, SentenceAboutWhoIsShown)
{
    struct Case {
        int type, ancestorMode, ancestors, descendantMode, descendants;
        const char* sentence;
    };
    // In the generation rows mode 2 reads the count beside it, -1 leaves that side out, and 1 on
    // both sides leaves only the key individuals. Equal counts are joined into one phrase (2 and
    // 2), unequal ones (2 and 3) get a phrase each.
    const Case cases[] = {
        {CChartOptionsDoc::kEveryone, 0, 0, 0, 0, "Everyone"},
        {CChartOptionsDoc::kAncestor, 0, 0, 0, 0, "all ancestors and descendants"},
        {CChartOptionsDoc::kAncestor, 2, 4, 0, 0, "ancestors for 4 generations"}, // no descendant phrase
        {CChartOptionsDoc::kDescendant, -1, 0, 0, 0, "all descendants"},
        {CChartOptionsDoc::kDescendant, -1, 0, 2, 5, "descendants for 5 generations"},
        {CChartOptionsDoc::kRelated, 0, 0, 0, 0, "the key individuals and their near relatives"},
        {CChartOptionsDoc::kConvergent, 2, 2, 2, 2, "ancestors and descendants for 2 generations"},
        {CChartOptionsDoc::kConvergent, 2, 2, 2, 3, "ancestors for 2 generations and descendants for 3 generations"},
        {CChartOptionsDoc::kConvergent, 1, 0, 1, 0, "the key individuals only"},
    };
    for (const Case& c : cases) {
        CChartOptionsDoc doc;
        // SetDefaults writes lineage modes of its own for the type, so the modes of the case have
        // to follow it.
        doc.SetDefaults(c.type);
        CLineageStruct& lineage = doc.GetLineage();
        lineage.m_AncestorMode = c.ancestorMode;
        lineage.m_AncestorGenerations = c.ancestors;
        lineage.m_DescendantMode = c.descendantMode;
        lineage.m_DescendantGenerations = c.descendants;
        EXPECT_EQ(CChartLegend::SelectionSentence(doc), QString::fromLatin1(c.sentence)) << c.type << " " << c.ancestorMode;
    }
}

TEST_F(ChartLegendTest, LongTextWrapsAndKeysShareAColumn)
{
    CChartLegend& legend = MakeLegend(LegendSettings());
    legend.m_nRebuild = 0;
    legend.AddRow(CChartLegend::kRowTitle, QString(), QStringLiteral("Legend"));
    legend.AddRow(CChartLegend::kRowKey, QStringLiteral("b. "), QStringLiteral("born"));
    legend.AddRow(CChartLegend::kRowKey, QStringLiteral("bur. "),
        QStringLiteral("buried in the churchyard of the parish where the person lived for the longest part of a "
                       "long life, as the register of burials records it"));
    // Fills in the widths, heights and positions checked below; they mean nothing before this
    // call.
    legend.Draw(measure, 1, 0);
    const auto& rows = legend.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[1]->m_nFlags & CChartLegend::kRowWrapped);
    EXPECT_TRUE(rows[2]->m_nFlags & CChartLegend::kRowWrapped);
    EXPECT_LE(rows[2]->m_nTextWidth, 500);
    // The long text must take at least two lines. If the short row is 20 high, the long one has to
    // be more than 38; the 2 units are slack for height that does not double with the lines.
    EXPECT_GT(rows[2]->m_nHeight, 2 * rows[1]->m_nHeight - 2);
    // The key column is the widest key for every row with a key.
    EXPECT_EQ(rows[1]->m_nLabelWidth, rows[2]->m_nLabelWidth);
    EXPECT_EQ(rows[1]->m_nWidth, rows[2]->m_nWidth);
    EXPECT_EQ(rows[0]->m_nLabelWidth, 0);
    // Rows stand one under the other; the legend holds them and its frame.
    EXPECT_EQ(rows[1]->m_nY, rows[0]->m_nHeight);
    EXPECT_EQ(rows[2]->m_nY, rows[0]->m_nHeight + rows[1]->m_nHeight);
    // The 20 is the frame's share, 10 above the first row and 10 below the last. Rows of 16, 16
    // and 48 would give a legend 100 high.
    EXPECT_EQ(legend.m_nHeight, rows[0]->m_nHeight + rows[1]->m_nHeight + rows[2]->m_nHeight + 20);
    EXPECT_GE(legend.m_nWidth, rows[2]->m_nLabelWidth + rows[2]->m_nWidth + 30 + 20);
}

TEST_F(ChartLegendTest, TallLegendContinuesInAnother)
{
    LegendSettings settings;
    settings.maxHeight = 80;
    CChartLegend& legend = MakeLegend(settings);
    legend.m_nRebuild = 0;
    // Each row gets its own number in its text, so a row that is lost, doubled or out of order
    // shows when the texts are joined.
    for (int i = 0; i < 8; ++i)
        legend.AddRow(i == 0 ? CChartLegend::kRowTitle : CChartLegend::kRowKey, i == 0 ? QString() : QStringLiteral("%1 ").arg(i),
            QStringLiteral("row %1").arg(i));
    // The split happens inside Draw: when it returns, the further legends are in the chart's list
    // with their rows and heights set.
    legend.Draw(measure, 1, 0);
    const QList<CChartLegend*> legends = Legends();
    ASSERT_GE(legends.size(), 2);
    // Every row stands in exactly one legend, in order, the first row in the first.
    QStringList texts;
    for (CChartLegend* one : legends) {
        EXPECT_LE(one->m_nHeight, 80 + 20) << "a legend may pass the limit only by its one row";
        for (const auto& row : one->Rows())
            texts.append(row->m_strText);
    }
    QStringList expected;
    for (int i = 0; i < 8; ++i)
        expected.append(QStringLiteral("row %1").arg(i));
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(legends.front()->Rows().front()->m_strText, QStringLiteral("row 0"));
    // A limit smaller than one row still keeps the first row at home.
    CChartLegend& tiny = MakeLegend(LegendSettings{.maxHeight = 5});
    tiny.m_nRebuild = 0;
    tiny.AddRow(CChartLegend::kRowTitle, QString(), QStringLiteral("alone"));
    tiny.Draw(measure, 1, 0);
    // Handing on its only row would leave this legend empty, so the limit of 5 gives way to the
    // row.
    ASSERT_EQ(tiny.Rows().size(), 1u);
}

TEST_F(ChartLegendTest, AlignmentPlacesRowsOnThePage)
{
    for (int alignment : {0, 1, 2}) {
        // Each alignment gets a chart of its own, so no legend of an earlier pass shares the page.
        CGenChartDoc page(nullptr, &options);
        LegendSettings settings;
        settings.alignment = alignment;
        settings.placement = 3;
        CChartLegend* legend = AddChartLegend(page, settings);
        ASSERT_NE(legend, nullptr);
        legend->m_nRebuild = 0;
        // The long title makes the legend wide, which gives the short row room to move between
        // left, centre and right.
        legend->AddRow(CChartLegend::kRowTitle, QString(), QStringLiteral("A rather long legend title"));
        // A row without a key keeps its own width (rows with keys share the
        // widest row's width for their column).
        legend->AddRow(CChartLegend::kRowKey, QString(), QStringLiteral("short"));
        legend->Draw(measure, 1, 0);
        // The size is known only after the measuring draw, so the rectangle is set between the two
        // draws. Starting at 10, 10 leaves a white border inside the larger image.
        legend->m_position = PageRect{10, 10, 10 + legend->m_nWidth, 10 + legend->m_nHeight};
        QImage image(legend->m_nWidth + 40, legend->m_nHeight + 40, QImage::Format_RGB32);
        // A new QImage has undefined pixels; without the fill, stray dark ones could count as ink.
        image.fill(Qt::white);
        QPainter painter(&image);
        CMyDC dc;
        dc.Prepare(&painter);
        legend->Draw(dc, 0, 0);
        painter.end();
        const auto& rows = legend->Rows();
        // The first 10 is the legend's position on the page and the second the frame's margin. A
        // title 20 high puts rowTop at 40.
        const int titleTop = 10 + 10, rowTop = titleTop + rows[0]->m_nHeight;
        const int left = 10 + 10, right = 10 + legend->m_nWidth - 10;
        // Inside the frame only.
        const auto title = InkSpan(image, titleTop + 2, rowTop - 2, 14, 10 + legend->m_nWidth - 4);
        const auto row = InkSpan(image, rowTop + 2, rowTop + rows[1]->m_nHeight - 2, 14, 10 + legend->m_nWidth - 4);
        ASSERT_LE(title.first, title.second) << alignment;
        ASSERT_LE(row.first, row.second) << alignment;
        // The title is centred whatever the alignment.
        EXPECT_NEAR((title.first + title.second) / 2, (left + right) / 2, 12) << alignment;
        if (alignment == 0) {
            EXPECT_LT(row.first, left + 40);
        } else if (alignment == 1) {
            EXPECT_NEAR((row.first + row.second) / 2, (left + right) / 2, 20);
        } else {
            EXPECT_GT(row.second, right - 40);
            // The left end is checked too, since a row stretched across the whole legend would
            // also reach the right edge.
            EXPECT_GT(row.first, left + 60);
        }
    }
}

TEST_F(ChartLegendTest, SearchAndChartFileRecord)
{
    LegendSettings settings;
    settings.showStyleList = true;
    options.StyleSets()[0].m_strName = QStringLiteral("Direct line");
    CChartLegend& legend = MakeLegend(settings);
    // m_nRebuild is left alone here, so this draw builds the title and style rows that are then
    // searched and saved.
    legend.Draw(measure, 1, 0);
    // The second argument asks for matching case: with false HARTWELLS is found in the title, with
    // true "direct" does not match "Direct line".
    EXPECT_TRUE(legend.ContainsText(QStringLiteral("HARTWELLS"), false));
    EXPECT_TRUE(legend.ContainsText(QStringLiteral("Direct"), true));
    EXPECT_FALSE(legend.ContainsText(QStringLiteral("direct"), true));
    EXPECT_FALSE(legend.ContainsText(QStringLiteral("SMITH"), false));

    CLayoutArchive out(&chart);
    legend.m_keyColour = 0x123456;
    legend.Serialize(out);
    ASSERT_FALSE(out.Failed());
    CLayoutArchive in(out.Bytes(), &chart);
    CChartLegend read;
    read.Serialize(in);
    ASSERT_FALSE(in.Failed());
    // Nothing may be left over, which shows that reading takes exactly as many bytes as writing
    // produced.
    EXPECT_EQ(in.BytesLeft(), 0);
    ASSERT_EQ(read.Rows().size(), legend.Rows().size());
    for (size_t i = 0; i < read.Rows().size(); ++i) {
        EXPECT_EQ(read.Rows()[i]->m_strText, legend.Rows()[i]->m_strText);
        EXPECT_EQ(read.Rows()[i]->m_nFlags, legend.Rows()[i]->m_nFlags);
        EXPECT_EQ(read.Rows()[i]->m_nHeight, legend.Rows()[i]->m_nHeight);
        EXPECT_EQ(read.Rows()[i]->m_nY, legend.Rows()[i]->m_nY);
    }
    EXPECT_EQ(read.m_keyColour, 0x123456u);
    EXPECT_EQ(read.m_nTextFontHeight, legend.m_nTextFontHeight);
    EXPECT_EQ(read.m_position.ToQRect(), legend.m_position.ToQRect());
    // A loaded legend draws its saved rows without building them again.
    read.Draw(measure, 1, 0);
    EXPECT_EQ(read.Rows().size(), legend.Rows().size());
    // A cut record fails the archive instead of making rows.
    QByteArray cut = out.Bytes();
    // Six bytes less cut into the end of the record, so the failure comes after reading has begun.
    cut.chop(6);
    CLayoutArchive short_(cut, &chart);
    CChartLegend broken;
    broken.Serialize(short_);
    EXPECT_TRUE(short_.Failed());
}

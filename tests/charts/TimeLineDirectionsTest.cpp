// Time lines of the five-generation family as the layout page stores them:
// running to the right (direction 1) and to the left (direction 3), the
// step kept as a measure (500 thousandths = half an inch). Each box's frame
// is the person's life on the axis, from birth to death, and holds its
// texts, or the texts stand beside it inside the chart.
#include "ChartFamilies.h"

#include "charts/ChartGenerationLayout.h"
#include "charts/ChartRecords.h"
#include "foundation/Calendars.h"
#include "foundation/SortDate.h"
#include "layout/MyDC.h"

#include <QImage>
#include <QPainter>

namespace {

class TimeLineDirectionsTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        InsertFiveGenerationFamily(*db);
        // Lives of the founders' line: born, died (0: no death known).
        const int lives[][3] = {{1, 1700, 1770}, {2, 1705, 1760}, {3, 1730, 1801}, {4, 1733, 0}, {7, 1735, 1790},
            {8, 1760, 1825}, {11, 1762, 1830}, {12, 1790, 1850}, {15, 1820, 1899}};
        for (const auto& life : lives) {
            db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = ?, [To Date] = ? WHERE [ID] = ?"),
                {life[1] * 100000 + 1012, life[2] ? life[2] * 100000 + 6152 : 0, life[0]});
        }
        doc->FamilyGraph();
    }
    void generate(int direction, int stepMeasure)
    {
        options = std::make_unique<CChartOptionsDoc>();
        options->SetDefaults(CChartOptionsDoc::kDescendant);
        options->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(options->GetLineage(), CChartOptionsDoc::kDescendant);
        options->GetLineage().m_Members = {1};
        options->m_nOrientation = direction;
        options->Value(kChartValueArrangement) = 2;
        options->Value(kChartValueYearsPerStep) = 10;
        options->Value(kChartValueStepLength) = stepMeasure;
        chart = std::make_unique<CGenChartDoc>(doc.get(), options.get());
        ASSERT_TRUE(GenerateChartLayout(*chart));
        ASSERT_TRUE(chart->m_bTimeline);
    }
    const CBox* boxOf(int id) const
    {
        for (const CDrawObj* object : chart->GetObjects())
            if (const auto* box = dynamic_cast<const CBox*>(object); box && box->m_pPerson && box->m_pPerson->m_ID == id)
                return box;
        return nullptr;
    }
    // Page x of a year's 1 January on the axis.
    double axisX(int year, int month, int day) const
    {
        const int startDay = DateToDayNumber(chart->m_nTimelineStartYear, 1, 1);
        const int endDay = DateToDayNumber(chart->m_nTimelineEndYear, 1, 1);
        const double length = double(chart->m_nTimelineEndYear - chart->m_nTimelineStartYear)
            * chart->m_nTimelineStepLength / chart->m_nTimelineYearsPerStep;
        const double offset = (DateToDayNumber(year, month, day) - startDay) * length / (endDay - startDay);
        const double left = chart->m_nPageMarginLeft + 25 + 20; // margin and half a year label
        return options->m_nOrientation == 3 ? left + length - offset : left + offset;
    }

    std::unique_ptr<CChartOptionsDoc> options;
    std::unique_ptr<CGenChartDoc> chart;
};

TEST_F(TimeLineDirectionsTest, TheStepIsAMeasureInThousandthsOfAnInch)
{
    struct Case {
        int stored;
        int pageUnits;
    };
    // Half an inch; a whole inch; 12.7 mm stored negated as hundredths.
    for (const Case c : {Case{500, 50}, Case{1000, 100}, Case{-1270, 50}}) {
        SCOPED_TRACE(c.stored);
        generate(1, c.stored);
        EXPECT_EQ(chart->m_nTimelineStepLength, c.pageUnits);
        // From 1700 in steps of ten years: a step's length a decade, and
        // the year labels.
        EXPECT_EQ(chart->m_nTimelineStartYear, 1700);
        const int steps = (chart->m_nTimelineEndYear - 1700) / 10;
        EXPECT_LE(chart->m_nDrawingWidth, steps * c.pageUnits + 200);
        EXPECT_GE(chart->m_nDrawingWidth, steps * c.pageUnits);
    }
}

TEST_F(TimeLineDirectionsTest, FramesRunFromBirthToDeathInEachDirection)
{
    struct Life {
        int id;
        int born, died; // died: the bar's end, seventy years on when unknown
    };
    const Life lives[] = {{1, 1700, 1770}, {3, 1730, 1801}, {4, 1733, 1803}, {8, 1760, 1825}, {15, 1820, 1899}};
    for (const int direction : {1, 3}) {
        SCOPED_TRACE(direction);
        generate(direction, 500);
        for (const Life& life : lives) {
            SCOPED_TRACE(life.id);
            const CBox* box = boxOf(life.id);
            ASSERT_NE(box, nullptr);
            const PageRect r = box->m_position.Normalized();
            const double birth = axisX(life.born, 1, 1);
            const double death = life.died == life.born + 70 ? axisX(life.died, 1, 1) : axisX(life.died, 1, 15);
            EXPECT_NEAR(direction == 1 ? r.left : r.right, birth, 2.0);
            EXPECT_NEAR(direction == 1 ? r.right : r.left, death, 3.0);
            // One row each, the frame as high as its texts.
            EXPECT_GE(r.Height(), box->m_nContentHeight);
            if (box->m_nOverflowSide == 0) {
                EXPECT_GE(r.Width(), box->m_nContentWidth);
            } else {
                // Texts beside the frame stay inside the chart.
                const PageRect inner = box->InnerRect();
                EXPECT_GE(inner.left, chart->m_nPageMarginLeft);
                EXPECT_LE(inner.right, chart->m_nPageMarginLeft + chart->m_nDrawingWidth);
            }
        }
    }
}

// Ink of the texts (black) lies inside a frame or beside it where the box
// puts its overflowing texts: never across another row.
TEST_F(TimeLineDirectionsTest, TextsStayInTheirRows)
{
    for (const int direction : {1, 3}) {
        SCOPED_TRACE(direction);
        generate(direction, 500);
        QImage image(chart->m_nPagedWidth + 1, chart->m_nPagedHeight + 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            CMyDC dc;
            dc.Prepare(&painter, 0);
            chart->DrawChart(dc);
        }
        QList<PageRect> rows;
        for (const CDrawObj* object : chart->GetObjects())
            if (const auto* box = dynamic_cast<const CBox*>(object); box && !box->IsHidden()) {
                const PageRect r = box->m_position.Normalized();
                const PageRect inner = box->InnerRect();
                rows.append({std::min(r.left, inner.left) - 1, r.top - 1, std::max(r.right, inner.right) + 1, r.bottom + 1});
            }
        ASSERT_GT(rows.size(), 10);
        int outside = 0, inside = 0;
        const int top = rows.front().top;
        int bottom = 0;
        for (const PageRect& r : rows)
            bottom = std::max(bottom, r.bottom);
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) > 60 || qGreen(p) > 60 || qBlue(p) > 60)
                    continue;
                bool in = false;
                for (const PageRect& r : rows)
                    in = in || (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom);
                ++(in ? inside : outside);
            }
        }
        EXPECT_GT(inside, 200);
        EXPECT_EQ(outside, 0);
    }
}

} // namespace

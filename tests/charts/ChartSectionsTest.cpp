// Page sections: a descendant chart wider than one page, with sections asked
// for, cut into page-wide sections: the children that do not fit move under a
// continued copy of their parent's box, continued-on-page boxes at the cut
// name each other's page, every section stands on its own page and carries a
// page-number box.
#include "ChartFamilies.h"

#include "charts/BoxGroup.h"
#include "charts/BoxPart.h"
#include "charts/ChartGenerationLayout.h"
#include "charts/ChartLink.h"
#include "charts/ChartRecords.h"
#include "charts/GenerationLayout.h"

#include "layout/MyDC.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <map>
#include <set>

namespace {

class ChartSectionsTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        ASSERT_EQ(InsertGeneratedChartFamily(*db, 60), 60);
        doc->FamilyGraph();
    }
    bool generate(bool sections, int pageNumbers, int spouseBoxes = -1, int orientation = -1)
    {
        chartOptions = std::make_unique<CChartOptionsDoc>();
        chartOptions->SetDefaults(CChartOptionsDoc::kDescendant);
        chartOptions->m_pDatabaseDoc = doc.get();
        ResetLineageForChartKind(chartOptions->GetLineage(), CChartOptionsDoc::kDescendant);
        chartOptions->GetLineage().m_Members = {1};
        chartOptions->Value(CChartOptionsDoc::kValuePageSections) = sections ? 1 : 0;
        chartOptions->Value(130) = pageNumbers;
        if (spouseBoxes >= 0)
            chartOptions->Value(CChartOptionsDoc::kValueSpouseBoxes) = spouseBoxes;
        if (orientation >= 0)
            chartOptions->Value(CChartOptionsDoc::kValueOrientation) = orientation;
        chart = std::make_unique<CGenChartDoc>(doc.get(), chartOptions.get());
        chart->m_measureObject = [](CDrawObj& object) {
            const PageRect r = object.m_position.Normalized();
            object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
        };
        return GenerateChartLayout(*chart);
    }
    QList<const CBox*> boxes(int flags = -1) const
    {
        QList<const CBox*> out;
        for (const CDrawObj* object : chart->GetObjects()) {
            const auto* box = dynamic_cast<const CBox*>(object);
            if (!box || box->IsHidden())
                continue;
            const int label = box->m_nFlags & (CBox::kContinuedBox | CBox::kPageNumberBox);
            if (flags == -1 ? label == 0 : (box->m_nFlags & flags) != 0)
                out.append(box);
        }
        return out;
    }
    // The page rows (from 1) an object's rectangle touches.
    std::pair<int, int> rowsOf(const CDrawObj& object) const
    {
        const PageRect r = object.m_position.Normalized();
        const ChartPageRange range = PageRangeOfRect(r.left, r.top, r.right, r.bottom, chart->m_nPaperWidth,
            chart->m_nPaperHeight, chart->m_nPrintableWidth, chart->m_nPrintableHeight, 0, 0, chart->m_nPagesAcross,
            chart->m_nPagesDown);
        return {range.firstRow, range.lastRow};
    }
    // The page columns (from 1) an object's rectangle touches.
    std::pair<int, int> columnsOf(const CDrawObj& object) const
    {
        const PageRect r = object.m_position.Normalized();
        const ChartPageRange range = PageRangeOfRect(r.left, r.top, r.right, r.bottom, chart->m_nPaperWidth,
            chart->m_nPaperHeight, chart->m_nPrintableWidth, chart->m_nPrintableHeight, 0, 0, chart->m_nPagesAcross,
            chart->m_nPagesDown);
        return {range.firstColumn, range.lastColumn};
    }
    // The page a label names.
    static int PageNamed(const CBox& box)
    {
        const QString text = box.m_parts.empty() ? QString() : box.m_parts.front()->m_strText;
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(\\d+)")).match(text);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    std::unique_ptr<CChartOptionsDoc> chartOptions;
    std::unique_ptr<CGenChartDoc> chart;
};

TEST_F(ChartSectionsTest, AChartWithoutSectionsSpreadsOverThePages)
{
    ASSERT_TRUE(generate(false, 2));
    EXPECT_GT(chart->m_nPagesAcross, 1) << "the family is wider than a page";
    EXPECT_TRUE(boxes(CBox::kContinuedBox | CBox::kPageNumberBox).isEmpty());
    // Some box stands across a page break.
    bool across = false;
    for (const CBox* box : boxes())
        across = across || columnsOf(*box).first != columnsOf(*box).second;
    EXPECT_TRUE(across);
}

TEST_F(ChartSectionsTest, AWideChartIsCutIntoPageSections)
{
    ASSERT_TRUE(generate(false, 0));
    std::multiset<int> unsplitPeople;
    for (const CBox* box : boxes())
        unsplitPeople.insert(box->m_pPerson ? box->m_pPerson->m_ID : 0);
    ASSERT_TRUE(generate(true, 2));
    const int sections = chart->m_nSectionCount;
    ASSERT_GE(sections, 2);
    EXPECT_EQ(chart->m_nSectionWidth, chart->m_nPrintableWidth);
    EXPECT_GE(chart->m_nPagesAcross, sections);

    // Every box stands inside one page, the page of its section.
    for (const CBox* box : boxes()) {
        const auto [first, last] = columnsOf(*box);
        EXPECT_EQ(first, last) << "box " << box->m_nId << " crosses a page break";
    }
    // Everybody is still shown; the continued copies show a parent again.
    std::multiset<int> people;
    for (const CBox* box : boxes())
        people.insert(box->m_pPerson ? box->m_pPerson->m_ID : 0);
    for (const int id : unsplitPeople)
        EXPECT_GE(people.count(id), 1u) << id;
    EXPECT_GT(people.size(), unsplitPeople.size());

    // No line between parent and child crosses from one page to another:
    // the children moved away hang from the copy of their parent.
    for (const auto& link : chart->Links()) {
        if (!(link->m_nType & CLink::kParentChild) || link->IsCouple() || !link->m_pFirst || !link->m_pSecond)
            continue;
        if (link->m_pFirst->IsHidden() || link->m_pSecond->IsHidden())
            continue;
        EXPECT_EQ(columnsOf(*link->m_pFirst).first, columnsOf(*link->m_pSecond).first)
            << "link " << link->m_pFirst->m_nId << " - " << link->m_pSecond->m_nId;
    }

    // Continued-on-page boxes come in pairs at each cut: each names the
    // page its twin stands on, and the twin names its page.
    const QList<const CBox*> continued = boxes(CBox::kContinuedBox);
    ASSERT_GE(continued.size(), 2);
    EXPECT_EQ(continued.size() % 2, 0);
    for (const CBox* box : continued) {
        SCOPED_TRACE(box->m_nId);
        const int own = columnsOf(*box).first;
        const int named = PageNamed(*box);
        EXPECT_NE(named, own);
        bool twin = false;
        for (const CBox* other : continued)
            twin = twin || (other != box && columnsOf(*other).first == named && PageNamed(*other) == own);
        EXPECT_TRUE(twin) << "no box on page " << named << " naming page " << own;
    }

    // The rows of people: the page numbers' row is none of them.
    std::set<int> rows;
    for (const CBox* box : boxes())
        rows.insert(box->m_position.Normalized().top);
    EXPECT_EQ(chart->PersonLevelCount(), int(rows.size()));
    EXPECT_LT(chart->PersonLevelCount(), chart->m_nLevelCount);

    // A page-number box on every section's page, below everything else.
    const QList<const CBox*> numbers = boxes(CBox::kPageNumberBox);
    ASSERT_EQ(numbers.size(), sections);
    int lowest = 0;
    for (const CBox* box : boxes())
        lowest = std::max(lowest, box->m_position.Normalized().bottom);
    std::set<int> pages;
    for (const CBox* box : numbers) {
        const int page = columnsOf(*box).first;
        pages.insert(page);
        EXPECT_EQ(PageNamed(*box), page);
        EXPECT_TRUE(box->m_parts.front()->m_strText.contains(QString::number(sections)))
            << box->m_parts.front()->m_strText.toStdString();
        EXPECT_GE(box->m_position.Normalized().top, lowest);
    }
    EXPECT_EQ(int(pages.size()), sections);
}

TEST_F(ChartSectionsTest, AContinuedCoupleStandsTogetherWithSpousesInBoxesOfTheirOwn)
{
    // With spouses in boxes of their own, the continued copy of a parent
    // whose spouse stands beside the original gets a copy of the spouse's
    // box beside it, on its row and page, joined by a couple line; without
    // them, no spouse is copied.
    const auto copiesWithSpouse = [&]() {
        int withSpouse = 0, heads = 0;
        std::map<int, int> shown;
        for (const CBox* box : boxes())
            if (box->m_pPerson)
                ++shown[box->m_pPerson->m_ID];
        for (const CBox* box : boxes()) {
            const auto* group = dynamic_cast<const CBoxGroup*>(box->m_pGroup);
            if (!group || !(group->m_nFlags & CBoxGroup::kSectionStart) || !box->m_pPerson || !box->m_pFamily)
                continue;
            ++heads;
            const CBox* spouse = box->m_pLinkedBox;
            if (!spouse)
                continue;
            ++withSpouse;
            EXPECT_EQ(spouse->m_pLinkedBox, box);
            EXPECT_EQ(spouse->m_pPerson, box->m_pFamily->OtherPartner(box->m_pPerson));
            EXPECT_EQ(spouse->m_pFamily, box->m_pFamily);
            EXPECT_TRUE(spouse->m_nBoxFlags & CGenChartDoc::kBoxSecondary);
            EXPECT_GE(shown[spouse->m_pPerson->m_ID], 2) << "the spouse stands in the first section too";
            const PageRect a = box->m_position.Normalized(), b = spouse->m_position.Normalized();
            EXPECT_EQ(a.top, b.top);
            EXPECT_EQ(columnsOf(*box), columnsOf(*spouse));
            EXPECT_FALSE(a.left < b.right && b.left < a.right) << "the copies overlap";
            bool couple = false;
            for (const auto& link : chart->Links())
                couple = couple || (link->IsCouple() && ((link->m_pFirst == box && link->m_pSecond == spouse)
                                                           || (link->m_pFirst == spouse && link->m_pSecond == box)));
            EXPECT_TRUE(couple);
            // Nobody else stands between the two on their row.
            for (const CBox* other : boxes()) {
                if (other != box && other != spouse && other->m_position.Normalized().top == a.top) {
                    EXPECT_FALSE(other->m_position.Normalized().left >= std::min(a.right, b.right)
                        && other->m_position.Normalized().right <= std::max(a.left, b.left));
                }
            }
        }
        return std::pair{heads, withSpouse};
    };
    ASSERT_TRUE(generate(true, 0, 1));
    ASSERT_GE(chart->m_nSectionCount, 2);
    const auto [heads, withSpouse] = copiesWithSpouse();
    EXPECT_GE(heads, 1);
    EXPECT_EQ(withSpouse, heads);
    for (const CBox* box : boxes()) {
        const auto [first, last] = columnsOf(*box);
        EXPECT_EQ(first, last) << "box " << box->m_nId << " crosses a page break";
    }

    ASSERT_TRUE(generate(true, 0, 0));
    ASSERT_GE(chart->m_nSectionCount, 2);
    EXPECT_EQ(copiesWithSpouse().second, 0);
}

TEST_F(ChartSectionsTest, AChartRunningAcrossIsCutIntoSectionsDownThePages)
{
    // Generations running to the right: the rows run down the pages, and
    // the sections are one page high. Without sections some box stands
    // across a page break between two rows of pages; with them none does,
    // nobody is lost and the children moved away hang from a copy of their
    // parent on their own page.
    ASSERT_TRUE(generate(false, 0, -1, 1));
    ASSERT_TRUE(chartOptions->m_bHorizontal);
    ASSERT_GT(chart->m_nPagesDown, 1) << "the family is taller than a page";
    std::multiset<int> unsplitPeople;
    bool across = false;
    for (const CBox* box : boxes()) {
        unsplitPeople.insert(box->m_pPerson ? box->m_pPerson->m_ID : 0);
        across = across || rowsOf(*box).first != rowsOf(*box).second;
    }
    EXPECT_TRUE(across);

    ASSERT_TRUE(generate(true, 0, -1, 1));
    ASSERT_GE(chart->m_nSectionCount, 2);
    EXPECT_EQ(chart->m_nSectionWidth, chart->m_nPrintableHeight);
    for (const CBox* box : boxes()) {
        const auto [first, last] = rowsOf(*box);
        EXPECT_EQ(first, last) << "box " << box->m_nId << " crosses a page break";
    }
    std::multiset<int> people;
    for (const CBox* box : boxes())
        people.insert(box->m_pPerson ? box->m_pPerson->m_ID : 0);
    for (const int id : unsplitPeople)
        EXPECT_GE(people.count(id), 1u) << id;
    for (const auto& link : chart->Links()) {
        if (!(link->m_nType & CLink::kParentChild) || link->IsCouple() || !link->m_pFirst || !link->m_pSecond)
            continue;
        if (link->m_pFirst->IsHidden() || link->m_pSecond->IsHidden())
            continue;
        EXPECT_EQ(rowsOf(*link->m_pFirst).first, rowsOf(*link->m_pSecond).first)
            << "link " << link->m_pFirst->m_nId << " - " << link->m_pSecond->m_nId;
    }
}

TEST_F(ChartSectionsTest, PageNumbersAtTheTopStandAboveTheFirstGeneration)
{
    ASSERT_TRUE(generate(true, 1));
    const QList<const CBox*> numbers = boxes(CBox::kPageNumberBox);
    ASSERT_EQ(numbers.size(), chart->m_nSectionCount);
    int highest = INT_MAX;
    for (const CBox* box : boxes())
        highest = std::min(highest, box->m_position.Normalized().top);
    for (const CBox* box : numbers)
        EXPECT_LE(box->m_position.Normalized().bottom, highest);
}

TEST_F(ChartSectionsTest, ACircularChartOrOneThatFitsIsNotCut)
{
    // A chart whose generations run across is cut along its rows as well
    // (down the pages); a time line, whose rows are dates, is left whole.
    ASSERT_TRUE(generate(true, 2));
    ASSERT_FALSE(boxes(CBox::kContinuedBox).isEmpty());
    chartOptions->Value(CChartOptionsDoc::kValueOrientation) = 1;
    chart = std::make_unique<CGenChartDoc>(doc.get(), chartOptions.get());
    chart->m_measureObject = [](CDrawObj& object) {
        const PageRect r = object.m_position.Normalized();
        object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
    };
    ASSERT_TRUE(GenerateChartLayout(*chart));
    EXPECT_FALSE(boxes(CBox::kContinuedBox).isEmpty());
    chartOptions->Value(CChartOptionsDoc::kValueAxisMode) = 2;
    chart = std::make_unique<CGenChartDoc>(doc.get(), chartOptions.get());
    chart->m_measureObject = [](CDrawObj& object) {
        const PageRect r = object.m_position.Normalized();
        object.m_position = {r.left, r.top, r.left + 100, r.top + 50};
    };
    ASSERT_TRUE(GenerateChartLayout(*chart));
    EXPECT_TRUE(boxes(CBox::kContinuedBox | CBox::kPageNumberBox).isEmpty());

    // Without the switch nothing is cut; a circular chart never is.
    ASSERT_TRUE(generate(false, 2));
    EXPECT_FALSE(chart->SplitToPageWidth());
    chartOptions->Value(15) = 1;
    chartOptions->Value(CChartOptionsDoc::kValuePageSections) = 1;
    chart = std::make_unique<CGenChartDoc>(doc.get(), chartOptions.get());
    ASSERT_TRUE(GenerateChartLayout(*chart));
    ASSERT_TRUE(chart->m_nCircular);
    EXPECT_TRUE(boxes(CBox::kContinuedBox | CBox::kPageNumberBox).isEmpty());
}

TEST_F(ChartSectionsTest, PageNumbersStandAtEachPagesCorner)
{
    // Ink just above and left of a point (the number's lower right corner).
    const auto inkBefore = [](const QImage& image, QPoint corner) {
        int ink = 0;
        for (int y = corner.y() - 14; y < corner.y(); ++y)
            for (int x = corner.x() - 20; x < corner.x(); ++x)
                if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128)
                    ++ink;
        return ink;
    };
    for (const int shown : {0, 2}) {
        SCOPED_TRACE(shown);
        ASSERT_TRUE(generate(false, shown));
        const int across = chart->m_nPagesAcross, down = chart->m_nPagesDown;
        ASSERT_GT(across * down, 1);
        QImage image(across * chart->m_nPrintableWidth + 100, down * chart->m_nPrintableHeight + 100,
            QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            CMyDC dc;
            dc.Prepare(&painter);
            // Only the numbers: no boxes or lines in the way.
            chart->DrawPageNumbers(dc);
        }
        int number = 0;
        for (int row = 1; row <= down; ++row) {
            for (int column = 1; column <= across; ++column) {
                ++number;
                const QPoint corner(column * chart->m_nPrintableWidth - chart->m_nPageMarginRight,
                    row * chart->m_nPrintableHeight - chart->m_nPageMarginBottom);
                if (shown)
                    EXPECT_GT(inkBefore(image, corner), 0) << "page " << number;
                else
                    EXPECT_EQ(inkBefore(image, corner), 0) << "page " << number;
                // Nothing in the middle of the page.
                EXPECT_EQ(inkBefore(image, corner - QPoint(chart->m_nPrintableWidth / 2, chart->m_nPrintableHeight / 2)), 0);
            }
        }
    }
    // With sections the page-number boxes do it: no plain numbers.
    ASSERT_TRUE(generate(true, 2));
    QImage image(chart->m_nPagesAcross * chart->m_nPrintableWidth + 100,
        chart->m_nPagesDown * chart->m_nPrintableHeight + 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CMyDC dc;
        dc.Prepare(&painter);
        chart->DrawPageNumbers(dc);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu);
}

} // namespace

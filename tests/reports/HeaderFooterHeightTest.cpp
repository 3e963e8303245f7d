// Headers and footers take room from the text area of each page by the
// height their texts measure at the page's text width.
#include "layout/MyDC.h"
#include "layout/RichBox.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepPage.h"
#include "reportdefs/RepSection.h"
#include "reports/GenRepDoc.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kLongHeader = QStringLiteral(
    "The Carver family of Whitby, Scarborough and the villages of the North Riding, "
    "from the parish registers, the wills and the census returns of 1650 to 1900");

// Pages of alternating sections: the first section has the report's
// margins, the second wide ones of its own (a narrow text area).
struct SectionPages {
    std::unique_ptr<CGenRepDoc> report;
};

SectionPages PaginateSections(const std::vector<bool>& narrowPages)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = 1;
    options->m_OddHeaderText = options->m_EvenHeaderText = kLongHeader;
    options->m_FooterText = QStringLiteral("Printed for the family");
    SectionPages made;
    made.report = std::make_unique<CGenRepDoc>();
    CGenRepDoc& report = *made.report;
    report.SetupFromOptions(std::move(options), CGenDoc::kRtf);
    CRepSection* wide = report.AddReportSection(std::make_unique<CRepSection>());
    auto narrowMade = std::make_unique<CRepSection>();
    narrowMade->m_LeftMargin = narrowMade->m_RightMargin = 280;
    narrowMade->m_TopMargin = narrowMade->m_BottomMargin = report.m_marginTop;
    CRepSection* narrow = report.AddReportSection(std::move(narrowMade));
    report.BuildHeaderParts(*wide);
    report.BuildHeaderParts(*narrow);
    for (size_t i = 0; i < narrowPages.size(); ++i) {
        report.SetCurrentSection(narrowPages[i] ? narrow : wide);
        report.BeginParagraph(false);
        report.m_text += QStringLiteral("Page %1 body\\par").arg(i + 1);
        CRichBox* box = report.FlushText(true, false);
        box->m_bNewOutputPage = i > 0;
    }
    CMyDC dc;
    report.Paginate(dc);
    return made;
}

TEST(HeaderFooterHeight, EachPageGetsTheHeightOfItsOwnTextWidth)
{
    // Odd and even pages of each width (odd and even headers differ).
    const SectionPages mixed = PaginateSections({false, false, true, true, false, false});
    CGenRepDoc& report = *mixed.report;
    ASSERT_EQ(report.PageRecordCount(), 6);
    const auto top = [&](int page) { return report.PageRecord(page)->m_TextArea.top; };
    const auto bottom = [&](int page) { return report.PageRecord(page)->m_TextArea.bottom; };
    ASSERT_LT(report.PageRecord(3)->m_TextArea.Width(), report.PageRecord(1)->m_TextArea.Width() * 2 / 3);
    // The header wraps to more lines on the narrow pages: their text starts lower.
    EXPECT_GT(top(3), top(1));
    EXPECT_GT(top(4), top(2));
    EXPECT_GT(top(1), report.m_marginTop);
    // The one-line footer takes less room than the header above it.
    EXPECT_LT(report.m_nPaperHeight - bottom(3) - report.m_marginBottom, top(3) - report.m_marginTop);
    EXPECT_LT(report.m_nPaperHeight - bottom(1) - report.m_marginBottom, top(1) - report.m_marginTop);
    // Pages of the same width and side lose the same room.
    EXPECT_EQ(top(5), top(1));
    EXPECT_EQ(top(6), top(2));
    EXPECT_EQ(bottom(5), bottom(1));
    EXPECT_EQ(bottom(6), bottom(2));

    // The same as reports of one width only.
    const SectionPages wideOnly = PaginateSections({false, false});
    const SectionPages narrowOnly = PaginateSections({true, true});
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(wideOnly.report->PageRecord(page)->m_TextArea.top, top(page));
        EXPECT_EQ(wideOnly.report->PageRecord(page)->m_TextArea.bottom, bottom(page));
        EXPECT_EQ(narrowOnly.report->PageRecord(page)->m_TextArea.top, top(page + 2));
        EXPECT_EQ(narrowOnly.report->PageRecord(page)->m_TextArea.bottom, bottom(page + 2));
    }
}

} // namespace

// Headers and footers take room from the text area of each page by the
// height their texts measure at the page's text width.
#include "layout/MyDC.h"
#include "layout/RichBox.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepPage.h"
#include "reportdefs/RepSection.h"
#include "reports/GenRepDoc.h"
#include "reports/HeaderFooterPlacement.h"
#include "layout/RichTextFormatter.h"
#include "platform/LogFontEx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// Long enough to need several lines even on the wider pages, so a change of text width changes the
// number of lines it wraps to.
const QString kLongHeader = QStringLiteral(
    "The Carver family of Whitby, Scarborough and the villages of the North Riding, "
    "from the parish registers, the wills, the manor court rolls and the census returns "
    "of 1650 to 1900, with the families they married into");

// Pages of alternating sections: the first section has the report's
// margins, the second wide ones of its own (a narrow text area).
struct SectionPages {
    std::unique_ptr<CGenRepDoc> report;
};

// Makes one page per entry of narrowPages, true for the narrow text area. For example {false,
// false, true, true} gives wide pages 1 and 2 and narrow pages 3 and 4, so a pair of equal entries
// covers an odd and an even page.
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
    // The top and bottom margins are copied from the report so that the two sections differ in
    // text width alone; a difference in where the text starts then comes from the header's
    // wrapping.
    narrowMade->m_TopMargin = narrowMade->m_BottomMargin = report.m_marginTop;
    CRepSection* narrow = report.AddReportSection(std::move(narrowMade));
    // The parts are built once the options are set and the section belongs to the report, and
    // before pagination, which needs them to know the room they take.
    report.BuildHeaderParts(*wide);
    report.BuildHeaderParts(*narrow);
    for (size_t i = 0; i < narrowPages.size(); ++i) {
        report.SetCurrentSection(narrowPages[i] ? narrow : wide);
        report.BeginParagraph(false);
        report.m_text += QStringLiteral("Page %1 body\\par").arg(i + 1);
        CRichBox* box = report.FlushText(true, false);
        // The break goes before a box, so the first box has none: six entries give six pages, not
        // a blank one and six more. The flag is set on the flushed box and must be there before
        // Paginate runs.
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
    // Page records are numbered from 1, as the pages are, so odd arguments here are odd pages.
    const auto top = [&](int page) { return report.PageRecord(page)->m_TextArea.top; };
    const auto bottom = [&](int page) { return report.PageRecord(page)->m_TextArea.bottom; };
    // A precondition for the comparisons below: if the narrow pages were nearly as wide as the
    // others, the header could wrap to the same lines on both.
    ASSERT_LT(report.PageRecord(3)->m_TextArea.Width(), report.PageRecord(1)->m_TextArea.Width() * 2 / 3);
    // The header wraps to more lines on the narrow pages: their text starts lower.
    EXPECT_GT(top(3), top(1));
    EXPECT_GT(top(4), top(2));
    // The header outgrows the top margin even on a wide page. Otherwise the margin alone would set
    // the top, and the equalities below would say nothing about header heights.
    EXPECT_GT(top(1), report.m_marginTop);
    // The one-line footer takes less room than the header above it.
    EXPECT_LT(report.m_nPaperHeight - bottom(3) - report.m_marginBottom, top(3) - report.m_marginTop);
    // Both sides are the room lost beyond the margin. With paper 1100 high, a bottom margin of 100
    // and text ending at 980, the footer side is 20.
    EXPECT_LT(report.m_nPaperHeight - bottom(1) - report.m_marginBottom, top(1) - report.m_marginTop);
    // Pages of the same width and side lose the same room.
    EXPECT_EQ(top(5), top(1));
    // Pages 5 and 6 follow the narrow pages, so a height carried over from pages 3 and 4 would
    // show here.
    EXPECT_EQ(top(6), top(2));
    EXPECT_EQ(bottom(5), bottom(1));
    EXPECT_EQ(bottom(6), bottom(2));

    // The same as reports of one width only.
    const SectionPages wideOnly = PaginateSections({false, false});
    const SectionPages narrowOnly = PaginateSections({true, true});
    // Adding 2 keeps odd pages odd: narrow-only pages 1 and 2 are compared with mixed pages 3 and
    // 4, which use the same header lists.
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(wideOnly.report->PageRecord(page)->m_TextArea.top, top(page));
        EXPECT_EQ(wideOnly.report->PageRecord(page)->m_TextArea.bottom, bottom(page));
        EXPECT_EQ(narrowOnly.report->PageRecord(page)->m_TextArea.top, top(page + 2));
        EXPECT_EQ(narrowOnly.report->PageRecord(page)->m_TextArea.bottom, bottom(page + 2));
    }
}


// The height a page's header or footer parts measure read afresh, as the
// pages lay them out: each non-empty cell in its alignment, the tallest.
int PartsMeasuredAfresh(const CGenRepDoc& report, const QStringList& parts, int page, int width)
{
    // Indexed by cell: left, centred, right. The trailing space ends the RTF control word; without
    // it the first letters of the cell's text would be read as part of the word.
    static const char* const kCellAlign[] = {"\\ql ", "\\qc ", "\\qr "};
    const QString head = report.m_DocText.isEmpty() ? report.RtfProlog() : report.m_DocText;
    int height = 0;
    for (int i = 0; i < 3; ++i) {
        // A list may hold fewer than three cells, since value() gives an empty string past its
        // end. When no cell has visible text the result stays 0.
        if (parts.value(i).trimmed().isEmpty())
            continue;
        // The page number is put in before measuring because its digits can change where the line
        // wraps. The closing brace ends the group that the head opens.
        const QString document = head + QStringLiteral("\\pard") + QLatin1String(kCellAlign[i])
                                 + WithPageNumber(parts.value(i), report.Options()->m_FirstPageNumberText, page)
                                 + QStringLiteral("\n\\par }");
        // A new formatter for each cell keeps layout from an earlier cell or page out of the
        // result. It takes over the shared formatter's font, if one is set, so that the heights
        // can be compared with the report's.
        CRichTextFormatter fresh;
        if (const CLogFontEx* font = TheRichTextFormatter().RichTextFont())
            fresh.SetRichTextFont(*font);
        // The rectangle starts with no height and the page's text width; the measuring call keeps
        // the width and sets the height.
        PageRect rect{0, 0, width, 0};
        fresh.DrawRichText(nullptr, document, 0, -1, &rect,
            CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth, 0xFFFFFF);
        // The cells stand side by side, so their heights are not added: 16, 32 and 16 give 32.
        height = std::max(height, rect.Height());
    }
    return height;
}

TEST(HeaderFooterHeight, PagesOfChangingNamesAndNumbersLoseTheRoomTheirPartsMeasureReadAfresh)
{
    // A page per person, the person's name heading each page, long names
    // wrapping, and names coming again.
    const QStringList names = {QStringLiteral("Ann Carver"), kLongHeader, QStringLiteral("Eli"),
        kLongHeader + QStringLiteral(" and Pickering"), QStringLiteral("Ann Carver"), kLongHeader,
        QStringLiteral("Bartholomew Featherstonehaugh"), QStringLiteral("Eli"), QStringLiteral("Jo"),
        QStringLiteral("Ann Carver"), kLongHeader, QStringLiteral("Jo")};
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = 1;
    options->m_OddHeaderText = options->m_EvenHeaderText = QStringLiteral("[KEY]");
    options->m_FooterText = QStringLiteral("Printed for the family");
    options->m_PageNumberPosition = 3;
    CGenRepDoc report;
    report.SetupFromOptions(std::move(options), CGenDoc::kRtf);
    // Key ids start at 1 and the list at 0, so id 3 gives "Eli". The lambda refers to the local
    // list, which is declared before the report and so outlives it. It must be set before the
    // header parts are built, as they ask for the names.
    report.m_nameSource = [&names](int id) { return names.value(id - 1); };
    for (int i = 0; i < names.size(); ++i) {
        auto made = std::make_unique<CRepSection>();
        made->m_KeyId = i + 1;
        CRepSection* section = report.AddReportSection(std::move(made));
        report.BuildHeaderParts(*section);
        report.SetCurrentSection(section);
        report.BeginParagraph(false);
        report.m_text += QStringLiteral("About %1\\par").arg(names.at(i));
        CRichBox* box = report.FlushText(true, false);
        box->m_bNewOutputPage = i > 0;
    }
    CMyDC dc;
    report.Paginate(dc);
    ASSERT_EQ(report.PageRecordCount(), int(names.size()));
    std::set<int> tops;
    for (int page = 1; page <= report.PageRecordCount(); ++page) {
        SCOPED_TRACE(page);
        const CRepPage& record = *report.PageRecord(page);
        // The page record points to its section through a more general type; the cast gives access
        // to the header and footer lists, and a null result ends the test before they are read.
        const auto* section = dynamic_cast<const CRepSection*>(record.m_Section);
        ASSERT_NE(section, nullptr);
        const bool odd = page % 2 != 0;
        // The width comes from the page record itself, so the fresh measurement wraps at the width
        // the page really has.
        const int width = record.m_TextArea.Width();
        const int header = PartsMeasuredAfresh(report, odd ? section->m_OddHeader : section->m_EvenHeader, page, width);
        const int footer = PartsMeasuredAfresh(report, odd ? section->m_OddFooter : section->m_EvenFooter, page, width);
        ASSERT_GT(header, 0);
        ASSERT_GT(footer, 0);
        // The top margin is a lower limit: a header that fits within it leaves the text where it
        // was, and a taller one pushes the text down.
        EXPECT_EQ(record.m_TextArea.top, std::max(report.m_marginTop, PlaceHeader(header, report.m_marginTop).margin));
        // The same rule from the other end: positions grow downwards, so the smaller value is the
        // one that leaves the footer more room.
        EXPECT_EQ(record.m_TextArea.bottom,
            std::min(report.m_nPaperHeight - report.m_marginBottom,
                report.m_nPaperHeight - PlaceFooter(footer, report.m_marginBottom, report.m_nPaperHeight).margin));
        tops.insert(record.m_TextArea.top);
    }
    // The long names do take more room.
    EXPECT_GE(tops.size(), 2u);
}

// Cells of nothing but blanks take no room; the others are measured in
// their own alignment with the page's number in them.
TEST(HeaderFooterHeight, BlankCellsTakeNoRoomAndNumberedCellsAreMeasuredWithTheirPage)
{
    struct Case {
        const char* what;
        QStringList header, footer;
        bool headerRoom, footerRoom;
    } cases[] = {
        {"blank cells", {QStringLiteral(" "), QString(), QStringLiteral("\t \n")}, {QStringLiteral("  ")}, false, false},
        {"a numbered footer", {}, {QString(), QString(), QStringLiteral("Page \\chpgn")}, false, true},
        {"a header in the middle", {QString(), QStringLiteral(" ") + kLongHeader}, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = 1;
        // The count starts here, so the two pages are numbered 7 and 8.
        options->m_FirstPageNumberText = QStringLiteral("7");
        CGenRepDoc report;
        report.SetupFromOptions(std::move(options), CGenDoc::kRtf);
        CRepSection* section = report.AddReportSection(std::make_unique<CRepSection>());
        report.BuildHeaderParts(*section);
        // The case's cells replace those just built, for odd and even pages alike. Building the
        // parts after this would overwrite them.
        section->m_OddHeader = section->m_EvenHeader = c.header;
        section->m_OddFooter = section->m_EvenFooter = c.footer;
        for (int i = 0; i < 2; ++i) {
            report.SetCurrentSection(section);
            report.BeginParagraph(false);
            report.m_text += QStringLiteral("Page body\\par");
            report.FlushText(true, false)->m_bNewOutputPage = i > 0;
        }
        CMyDC dc;
        report.Paginate(dc);
        ASSERT_EQ(report.PageRecordCount(), 2);
        for (int page = 1; page <= 2; ++page) {
            SCOPED_TRACE(page);
            const CRepPage& record = *report.PageRecord(page);
            const int width = record.m_TextArea.Width();
            const int header = PartsMeasuredAfresh(report, c.header, page, width);
            const int footer = PartsMeasuredAfresh(report, c.footer, page, width);
            // Checks the fresh measurement against the case first, since the expected top and
            // bottom below are chosen by whether it is zero.
            EXPECT_EQ(header > 0, c.headerRoom);
            EXPECT_EQ(footer > 0, c.footerRoom);
            EXPECT_EQ(record.m_TextArea.top,
                header > 0 ? std::max(report.m_marginTop, PlaceHeader(header, report.m_marginTop).margin)
                           : report.m_marginTop);
            EXPECT_EQ(record.m_TextArea.bottom,
                footer > 0 ? std::min(report.m_nPaperHeight - report.m_marginBottom,
                                 report.m_nPaperHeight
                                     - PlaceFooter(footer, report.m_marginBottom, report.m_nPaperHeight).margin)
                           : report.m_nPaperHeight - report.m_marginBottom);
        }
    }
}

// A report of a section per page, each named for its person, its odd and
// even headers different and the page's number in the footer (the first
// page numbered 98), on text of the width given.
constexpr int kNumberedBottom = 30;

std::unique_ptr<CGenRepDoc> NumberedPages(const QStringList& names, int width)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = 1;
    options->m_OddHeaderText = QStringLiteral("[KEY]");
    options->m_EvenHeaderText = QStringLiteral("The family of [KEY]");
    options->m_FooterText.clear();
    options->m_PageNumberPosition = 3;
    options->m_FirstPageNumberText = QStringLiteral("Page 98");
    auto report = std::make_unique<CGenRepDoc>();
    report->SetupFromOptions(std::move(options), CGenDoc::kRtf);
    // The names are captured by value because the lambda leaves this function inside the returned
    // report.
    report->m_nameSource = [names](int id) { return names.value(id - 1); };
    // A footer of one line does not fit the bottom margin either.
    report->m_marginBottom = kNumberedBottom;
    // The right margin takes what the halving drops, so the text width comes out exact: paper 827
    // and width 100 give margins of 363 and 364.
    const int left = (report->m_nPaperWidth - width) / 2;
    for (int i = 0; i < names.size(); ++i) {
        auto made = std::make_unique<CRepSection>();
        made->m_KeyId = i + 1;
        made->m_LeftMargin = left;
        made->m_RightMargin = report->m_nPaperWidth - width - left;
        made->m_TopMargin = made->m_BottomMargin = report->m_marginTop;
        CRepSection* section = report->AddReportSection(std::move(made));
        report->BuildHeaderParts(*section);
        report->SetCurrentSection(section);
        report->BeginParagraph(false);
        report->m_text += QStringLiteral("Body\\par");
        report->FlushText(true, false)->m_bNewOutputPage = i > 0;
    }
    CMyDC dc;
    report->Paginate(dc);
    return report;
}

TEST(HeaderFooterHeight, APageNumberOfMoreDigitsOnALaterPageTakesTheRoomItMeasures)
{
    const QStringList names = {QStringLiteral("Ann Carver"), QStringLiteral("Eli"), QStringLiteral("Ann Carver"),
        QStringLiteral("Bartholomew Featherstonehaugh"), QStringLiteral("Jo")};
    // A text width at which the footer of the page numbered 100 wraps and
    // that of page 99 does not.
    const std::unique_ptr<CGenRepDoc> wide = NumberedPages(names, 650);
    // The footer holds the page number and names nobody, so the first section's cells can stand
    // for those of all pages in the search below.
    const QStringList footer = dynamic_cast<const CRepSection*>(wide->PageRecord(1)->m_Section)->m_OddFooter;
    ASSERT_TRUE(footer.join(QString()).contains(QStringLiteral("\\chpgn")));
    // Tries widths one unit at a time until page 3, numbered 100, measures differently from page
    // 2, numbered 99. Reaching 400 means no such width was found, and the next assertion stops the
    // test.
    int width = 20;
    while (width < 400 && PartsMeasuredAfresh(*wide, footer, 3, width) == PartsMeasuredAfresh(*wide, footer, 2, width))
        ++width;
    ASSERT_LT(width, 400);

    const std::unique_ptr<CGenRepDoc> narrow = NumberedPages(names, width);
    CGenRepDoc& report = *narrow;
    ASSERT_EQ(report.PageRecordCount(), int(names.size()));
    for (int page = 1; page <= report.PageRecordCount(); ++page) {
        SCOPED_TRACE(page);
        const CRepPage& record = *report.PageRecord(page);
        const auto* section = dynamic_cast<const CRepSection*>(record.m_Section);
        ASSERT_NE(section, nullptr);
        // The width was found to the unit, so a page even slightly wider or narrower might wrap
        // both numbers alike.
        ASSERT_EQ(record.m_TextArea.Width(), width);
        const bool odd = page % 2 != 0;
        const int header = PartsMeasuredAfresh(report, odd ? section->m_OddHeader : section->m_EvenHeader, page, width);
        const int footerHeight
            = PartsMeasuredAfresh(report, odd ? section->m_OddFooter : section->m_EvenFooter, page, width);
        ASSERT_GT(header, 0);
        ASSERT_GT(footerHeight, 0);
        EXPECT_EQ(record.m_TextArea.top, std::max(report.m_marginTop, PlaceHeader(header, report.m_marginTop).margin));
        EXPECT_EQ(record.m_TextArea.bottom,
            std::min(report.m_nPaperHeight - kNumberedBottom,
                report.m_nPaperHeight - PlaceFooter(footerHeight, kNumberedBottom, report.m_nPaperHeight).margin));
    }
    // The pages numbered 100 and on lose more room to their footers than
    // those before.
    EXPECT_LT(report.PageRecord(3)->m_TextArea.bottom, report.PageRecord(2)->m_TextArea.bottom);
    EXPECT_LT(report.PageRecord(4)->m_TextArea.bottom, report.PageRecord(1)->m_TextArea.bottom);
}

} // namespace

// Section starts and the header and footer parts a section builds.
#include "reports/GenRepDoc.h"

#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <gtest/gtest.h>

namespace {

struct Fixture {
    CGenRepDoc report;
    CRepSection* section = nullptr;

    Fixture(int format, const std::function<void(CRepOptionsDoc&)>& adjust)
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_LeftMargin = 1000;
        options->m_RightMargin = 1000;
        options->m_BindingMargin = 0;
        options->m_OddHeaderText.clear();
        options->m_EvenHeaderText.clear();
        options->m_FooterText.clear();
        options->m_PageNumberPosition = 0;
        options->m_PrintDatePosition = 0;
        adjust(*options);
        report.SetupFromOptions(std::move(options), format);
        section = report.AddReportSection(std::make_unique<CRepSection>());
        section->m_NewPage = 1;
        report.BuildHeaderParts(*section);
    }
    // The part without its style opening.
    static QString Text(const QString& part)
    {
        const qsizetype at = part.indexOf(QLatin1Char(' '));
        return at < 0 ? part : part.mid(at + 1);
    }
};

TEST(SectionOutput, PrintLineAndPageNumberCells)
{
    struct Case {
        int position;
        int oddCell, evenCell;
    };
    const Case cases[] = {{0, 1, 1}, {1, 0, 0}, {2, 2, 2}, {3, 0, 2}, {4, 2, 0}};
    for (const Case& c : cases) {
        Fixture f(CGenDoc::kRtf, [&c](CRepOptionsDoc& o) {
            o.m_FooterText = QStringLiteral("Print");
            o.m_FooterPosition = c.position;
        });
        for (int cell = 0; cell < 3; ++cell) {
            EXPECT_EQ(f.section->m_OddFooter[cell].endsWith(QStringLiteral("Print")), cell == c.oddCell) << c.position;
            EXPECT_EQ(f.section->m_EvenFooter[cell].endsWith(QStringLiteral("Print")), cell == c.evenCell) << c.position;
            EXPECT_TRUE(f.section->m_OddHeader[cell].isEmpty());
        }
    }
    // Page number left of a header with text: put in front of it.
    Fixture left(CGenDoc::kRtf, [](CRepOptionsDoc& o) {
        o.m_OddHeaderText = QStringLiteral("Head");
        o.m_OddHeaderPosition = 1;
        o.m_PageNumberPosition = 7;
        o.m_FirstPageNumberText = QStringLiteral("Page 3 of 9");
    });
    const QString cell = left.section->m_OddHeader[0];
    EXPECT_LT(cell.indexOf(QStringLiteral("Page \\chpgn of 9")), cell.indexOf(QStringLiteral("Head"))) << qPrintable(cell);
    EXPECT_TRUE(left.section->m_EvenHeader[0].contains(QStringLiteral("Page \\chpgn of 9")));
    // An empty page-number text is the field alone; one without digits gets
    // the field at its end.
    Fixture bare(CGenDoc::kRtf, [](CRepOptionsDoc& o) {
        o.m_PageNumberPosition = 3;
        o.m_FirstPageNumberText.clear();
    });
    EXPECT_TRUE(bare.section->m_OddFooter[2].endsWith(QStringLiteral("  \\chpgn")));
    Fixture words(CGenDoc::kRtf, [](CRepOptionsDoc& o) {
        o.m_PageNumberPosition = 5;
        o.m_FirstPageNumberText = QStringLiteral("Leaf");
    });
    EXPECT_TRUE(words.section->m_OddFooter[2].endsWith(QStringLiteral("  Leaf\\chpgn")));
    EXPECT_TRUE(words.section->m_EvenFooter[0].endsWith(QStringLiteral("  Leaf\\chpgn")));
}

TEST(SectionOutput, RtfSectionStarts)
{
    Fixture f(CGenDoc::kRtf, [](CRepOptionsDoc& o) { o.m_FooterText = QStringLiteral("Foot"); });
    // Continuous: no page break even with a new page asked for.
    f.section->m_nFlags = CRepSection::kFlagContinuous;
    EXPECT_TRUE(f.report.SectionStart(*f.section).startsWith(QStringLiteral("\n\\sectd\\sbknone\\saftnnar ")));
    // After body text: the paragraph ends first, then a page break.
    f.section->m_nFlags = 0;
    f.report.m_sectionStartLast = false;
    f.report.m_bodyTextLast = true;
    const QString start = f.report.SectionStart(*f.section);
    EXPECT_TRUE(start.startsWith(QStringLiteral("\\par\n\\sect\\sectd\\page\\sbknone\\saftnnar {\\footerr ")));
    EXPECT_TRUE(start.contains(QStringLiteral("{\\footerl \\pard\\plain\\tqc\\tx4680\\tqr\\tx9360{\\tab }{")));
    EXPECT_FALSE(start.contains(QStringLiteral("\\headerr")));
    EXPECT_TRUE(start.endsWith(QStringLiteral("}\\par}\n")));
    // A second start right after: no new section break.
    f.section->m_nFlags = CRepSection::kFlagSectionBreak | CRepSection::kFlagTitlePage;
    EXPECT_TRUE(f.report.SectionStart(*f.section).startsWith(QStringLiteral("\n\\sectd\\sbkpage\\saftnnar \\titlepg ")));
    f.section->m_nFlags = CRepSection::kFlagNoStart;
    EXPECT_EQ(f.report.SectionStart(*f.section), QString());
    f.section->m_nFlags = CRepSection::kFlagNoStartB;
    EXPECT_EQ(f.report.SectionStart(*f.section), QString());
}

TEST(SectionOutput, HtmlSectionHeaderTable)
{
    Fixture f(CGenDoc::kHtml, [](CRepOptionsDoc& o) {
        o.m_OddHeaderText = QStringLiteral("A & B");
        o.m_OddHeaderPosition = 2;
        o.m_PageNumberPosition = 7;
        o.m_FirstPageNumberText = QStringLiteral("p. 1");
        o.m_PedigreeNumber = 10;
        o.m_TitlePageOn = 1;
    });
    f.section->m_PageGroup = 2;
    const QString start = f.report.SectionStart(*f.section);
    EXPECT_TRUE(start.contains(QStringLiteral("<td align=\"left\">"))) << qPrintable(start);
    EXPECT_TRUE(start.contains(QStringLiteral("p. 12"))) << qPrintable(start);
    EXPECT_TRUE(start.contains(QStringLiteral("A &amp; B"))) << qPrintable(start);
    EXPECT_FALSE(start.contains(QStringLiteral("chpgn")));
    // The title-page group and sections on the same page write none.
    f.section->m_PageGroup = 0;
    EXPECT_EQ(f.report.SectionStart(*f.section), QString());
    f.section->m_PageGroup = 1;
    f.section->m_NewPage = 0;
    EXPECT_EQ(f.report.SectionStart(*f.section), QString());

    Fixture text(CGenDoc::kText, [](CRepOptionsDoc& o) { o.m_FooterText = QStringLiteral("Foot"); });
    EXPECT_EQ(text.report.SectionStart(*text.section), QString());
}

} // namespace

#include "reports/HeaderFooterPlacement.h"

namespace {

TEST(SectionOutput, HeadersAndFootersEnlargeTheirMargins)
{
    struct Case {
        bool header;
        int height, margin;
        int top, marginAfter;
    };
    const Case cases[] = {
        {true, 80, 100, 25, 130},   // too tall: the margin grows, 25 from the paper top
        {true, 50, 100, 25, 100},   // exactly fits: 25 above the margin line
        {true, 40, 200, 135, 200},  // ends 25 above the margin
        {false, 80, 100, 1100 - 25 - 80, 130},
        {false, 40, 200, 1100 - 200 + 25, 200},
    };
    for (const Case& c : cases) {
        const HeaderFooterPlace place = c.header ? PlaceHeader(c.height, c.margin) : PlaceFooter(c.height, c.margin, 1100);
        EXPECT_EQ(place.top, c.top) << c.header << " " << c.height << " " << c.margin;
        EXPECT_EQ(place.margin, c.marginAfter) << c.header << " " << c.height << " " << c.margin;
    }
}

TEST(SectionOutput, ShownPageNumbers)
{
    EXPECT_EQ(ShownPageNumber(QStringLiteral("Page 3 of 9"), 1), 3);
    EXPECT_EQ(ShownPageNumber(QStringLiteral("Page 3 of 9"), 4), 6);
    EXPECT_EQ(ShownPageNumber(QStringLiteral("[PAGE] 1"), 7), 7);
    EXPECT_EQ(ShownPageNumber(QStringLiteral("Leaf"), 2), 2);
    EXPECT_EQ(ShownPageNumber(QStringLiteral("p 99999999999999"), 1), 999999999);
    EXPECT_EQ(ShownPageNumber(QStringLiteral("p 0012"), 3), 14);
    // Digits of other scripts stop the number but are not read as one.
    EXPECT_EQ(ShownPageNumber(QStringLiteral("Page \u0663"), 2), 1);
    EXPECT_EQ(WithPageNumber(QStringLiteral("Page \\chpgn of 9"), QStringLiteral("Page 5"), 2),
        QStringLiteral("Page 6 of 9"));
}

// Every page field of a part shows the page's number; a part without one is
// the part itself, and the number made for a page's first field serves its
// next parts.
TEST(SectionOutput, PageFieldsShowThePagesNumber)
{
    struct Case {
        QString part, first;
        int page;
        QString shown;
    } cases[] = {
        {QStringLiteral("Printed for the family"), QStringLiteral("Page 5"), 2, QStringLiteral("Printed for the family")},
        {QStringLiteral("Page \\chpgn"), QString(), 7, QStringLiteral("Page 7")},
        {QStringLiteral("\\chpgn"), QStringLiteral("98"), 3, QStringLiteral("100")},
        {QStringLiteral("\\chpgn of \\chpgn\\chpgn."), QStringLiteral("Page 9"), 1, QStringLiteral("9 of 99.")},
        {QStringLiteral("{\\b \\chpgnx}"), QString(), 12, QStringLiteral("{\\b 12x}")},
        {QStringLiteral("\\CHPGN \\chpg"), QString(), 4, QStringLiteral("\\CHPGN \\chpg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part.toStdString());
        QString number;
        EXPECT_EQ(PageFieldsShown(c.part, c.first, c.page, number), c.shown);
        EXPECT_EQ(WithPageNumber(c.part, c.first, c.page), c.shown);
    }
    // The number made for the page's first field is the page's, for its
    // next parts too; a part without a field makes none.
    QString number;
    EXPECT_EQ(PageFieldsShown(QStringLiteral("Leaf"), QString(), 41, number), QStringLiteral("Leaf"));
    EXPECT_TRUE(number.isNull());
    EXPECT_EQ(PageFieldsShown(QStringLiteral("p\\chpgn"), QStringLiteral("10"), 991, number), QStringLiteral("p1000"));
    EXPECT_EQ(number, QStringLiteral("1000"));
    EXPECT_EQ(PageFieldsShown(QStringLiteral("[\\chpgn]"), QStringLiteral("10"), 991, number), QStringLiteral("[1000]"));
}

} // namespace

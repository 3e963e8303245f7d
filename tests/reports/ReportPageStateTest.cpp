// What a report's pages and tables take from the report: tables made for a
// report (or read back with it) take its line spacing, colour table and
// picture spacing; the page records pagination leaves hold the bottoms of
// the floating pictures and the free areas beside them, and a saved report
// reopens with the same records.
#include "layout/DrawMediaObj.h"
#include "layout/DrawTable.h"
#include "layout/MyDC.h"
#include "layout/PictureBox.h"
#include "layout/RichBox.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepPage.h"
#include "reports/GenRepDoc.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// Builds a report in memory, fills it with paragraphs, pictures or tables, and checks what these
// take from the report and what pagination records about its pages. PageStateWorld holds the
// report and a folder for its picture files; content goes in first through Paragraph and Picture,
// then Paginate lays it out, and after that the page records are read. The save tests load the
// written bytes into a second report and compare it with the first. The media folders are set
// through a static call that outlasts one world, so the destructor resets them before the
// temporary folder goes.
struct PageStateWorld {
    QTemporaryDir dir;
    std::unique_ptr<CGenRepDoc> report;

    // The adjustment runs before SetupFromOptions takes the options over, so a test's settings are
    // in place when the report is set up. Without a function the options keep their defaults apart
    // from the report type.
    explicit PageStateWorld(const std::function<void(CRepOptionsDoc&)>& adjust = {})
    {
        CDrawMediaObj::SetDetachedMediaFolders({dir.path()});
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = 1;
        if (adjust)
            adjust(*options);
        report = std::make_unique<CGenRepDoc>();
        report->SetupFromOptions(std::move(options), CGenDoc::kRtf);
    }
    ~PageStateWorld() { CDrawMediaObj::SetDetachedMediaFolders({}); }

    // The text joins the report's RTF as it stands, so a backslash or brace in it would be read as
    // RTF and not as a letter. FlushText then hands back the box made from what was gathered.
    CRichBox* Paragraph(const QString& text)
    {
        report->BeginParagraph(false);
        report->m_text += text + QStringLiteral("\\par");
        return report->FlushText(true, false);
    }
    // A picture floating at the left (position code 2) or right (3).
    CPictureBox* Picture(int positionCode, int width, int height)
    {
        QImage image(QSize(400, 300), QImage::Format_RGB32);
        image.fill(QColor(255, 220, 120));
        // The file is numbered by the objects already in the report. Each call ends by adding its
        // box, so the next picture gets another name and does not overwrite this file.
        const QString path = dir.filePath(QStringLiteral("scarborough-%1.png").arg(report->GetObjects().size()));
        image.save(path);
        auto media = std::make_unique<CDrawMediaObj>();
        media->SetMedia(7, path, QString(), QString(), CDrawMediaObj::kPicture);
        PictureFrame frame;
        frame.frameWidth = 0;
        frame.sideCode = 0;
        auto box = std::make_unique<CPictureBox>(PageRect{0, 0, width, height}, report->Options(), report.get(), frame);
        box->SetPicture(std::move(media), -1, true);
        MediaPlacement where;
        where.positionCode = positionCode;
        where.captionPosition = CPictureBox::kNone;
        box->ApplyPlacement(where, false);
        // The report owns the box from here on, and the pointer returned is good only while the
        // report keeps it. The cast holds because the object was made as a CPictureBox just above.
        return static_cast<CPictureBox*>(report->AddObject(std::move(box)));
    }
    void Paginate()
    {
        CMyDC dc;
        report->Paginate(dc);
    }
};

// The years count up from 1831, so sixty sentences end at 1890. The page tests need a text long
// enough to run past the first page, and they assert the page count before they use the second
// one.
QString WhitbyNarrative(int sentences)
{
    QString text;
    for (int i = 1; i <= sentences; ++i)
        text += QStringLiteral("Hannah Storr of Whitby was baptised at St Mary in %1 and married a master mariner. ")
                    .arg(1830 + i);
    return text;
}

CLogFontEx TwelvePoint(quint32 colour = 0)
{
    CLogFontEx font;
    font.lfFaceName = QStringLiteral("Times New Roman");
    // The height is in tenths of a point: 120 is 12 points, which the table tests find again as
    // \fs24, since RTF counts in half points.
    font.lfHeight = -120;
    font.colour = colour;
    return font;
}

bool Overlaps(const PageRect& a, const PageRect& b)
{
    // The comparisons are strict, so rectangles that merely share an edge do not overlap. A free
    // area ending at 150 and a picture starting at 150 pass.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// --- Tables ------------------------------------------------------------------------

TEST(ReportTableSettings, TablesTakeTheLineSpacingOfTheBodyFormatChoice)
{
    // A 12-point text style: its row height in page units and the line
    // spacing its RTF style carries, by the report's body format choice.
    struct Case {
        int choice;
        int rowHeight;
        const char* spacing;
    };
    // Choice 2 writes twice the spacing of choice 0, 96 against 48, and choice 7 gives the same
    // figures as choice 1.
    for (const Case c : {Case{0, 16, "\\sl48"}, Case{1, 18, "\\sl53"}, Case{2, 33, "\\sl96"}, Case{7, 18, "\\sl53"}}) {
        SCOPED_TRACE(c.choice);
        PageStateWorld world([&c](CRepOptionsDoc& o) { o.m_BodyFormatChoice = c.choice; });
        CTableBox table(world.report->Options(), world.report.get());
        table.AddStyle(TwelvePoint());
        table.AddStyle(TwelvePoint());
        EXPECT_EQ(table.m_nRowHeight, c.rowHeight);
        const QString style = table.GetStyleRtf(1);
        // The closing space ends the RTF control word. Checking it too makes the number exact, and
        // shows that nothing follows the spacing when the text is black.
        EXPECT_TRUE(style.endsWith(QLatin1String(c.spacing) + QLatin1Char(' '))) << style.toStdString();
        EXPECT_TRUE(style.startsWith(QLatin1String("\\s1\\plain\\f"))) << style.toStdString();
        EXPECT_TRUE(style.contains(QLatin1String("\\fs24\\"))) << style.toStdString();
        // A cell takes the row height as its least height.
        table.AddRow();
        CTableCell* cell = table.AddCell(-1, 300, QString(), QStringLiteral("Whitby"));
        EXPECT_EQ(cell->m_nMinHeight, c.rowHeight);
    }
}

TEST(ReportTableSettings, StyleColoursComeFromTheReportsColourTable)
{
    PageStateWorld world;
    CTableBox table(world.report->Options(), world.report.get());
    const quint32 red = 0x0000FF;
    table.AddStyle(TwelvePoint());
    table.AddStyle(TwelvePoint(red));
    const int index = world.report->GetColourIndex(red);
    ASSERT_GT(index, 0);
    // The space after the number keeps index 1 from matching the start of \cf12.
    EXPECT_TRUE(table.GetStyleRtf(1).contains(QStringLiteral("\\cf%1 ").arg(index))) << table.GetStyleRtf(1).toStdString();
    EXPECT_FALSE(table.GetStyleRtf(0).contains(QLatin1String("\\cf"))) << "black is the table's own ink";
    // Border colours given by index are drawn in the report's colours.
    ASSERT_TRUE(table.m_settings.colourOf);
    EXPECT_EQ(table.m_settings.colourOf(index), red);
    // The spacing around cell pictures is the options' picture spacing.
    EXPECT_EQ(table.m_settings.pictureSpacing, world.report->Options()->m_nHorzSpacing);

    // A table made for no document keeps the plain settings.
    CGenOptionsDoc plainOptions;
    // With no report there is no colour table to point into, so red leaves no \cf, and the line
    // spacing stays at -1 because no choice was handed over.
    CTableBox loose(&plainOptions, nullptr);
    loose.AddStyle(TwelvePoint());
    loose.AddStyle(TwelvePoint(red));
    EXPECT_FALSE(loose.GetStyleRtf(1).contains(QLatin1String("\\cf")));
    EXPECT_EQ(loose.m_settings.lineSpacing, -1);
}

TEST(ReportTableSettings, ATableReadBackWithItsReportTakesTheReportsSettings)
{
    PageStateWorld world([](CRepOptionsDoc& o) { o.m_BodyFormatChoice = 2; });
    auto owned = std::make_unique<CTableBox>(world.report->Options(), world.report.get());
    owned->AddStyle(TwelvePoint());
    owned->AddStyle(TwelvePoint());
    owned->AddRow();
    owned->AddCell(-1, 300, QString(), QStringLiteral("Robin Hood's Bay"));
    owned->FinishTable(false);
    // After the move the pointer is empty, so the rows, the cell and FinishTable all have to come
    // before it.
    world.report->AddObject(std::move(owned));
    const QByteArray bytes = world.report->SaveReportBytes();

    CGenRepDoc reopened;
    ASSERT_TRUE(reopened.LoadReportBytes(bytes, QStringLiteral("bay.trt"))) << reopened.ErrorMessage().toStdString();
    CTableBox* table = nullptr;
    for (CDrawObj* object : reopened.GetObjects())
        if (auto* found = dynamic_cast<CTableBox*>(object))
            table = found;
    // A null pointer here means that no table came back from the bytes, and the test stops before
    // using it.
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_settings.lineSpacing, 2);
    ASSERT_TRUE(table->m_settings.colourIndex);
    // Green was not used before saving, so its index has to come from the reopened report, through
    // the function the table received on loading. The expected text puts the colour after the
    // spacing.
    const quint32 green = 0x00FF00;
    const int style = table->AddStyle(TwelvePoint(green));
    EXPECT_TRUE(table->GetStyleRtf(style).contains(QStringLiteral("\\sl96\\cf%1 ").arg(reopened.GetColourIndex(green))))
        << table->GetStyleRtf(style).toStdString();
}

// --- Page records ------------------------------------------------------------------

TEST(ReportPageRecords, PaginationLeavesTheFloatBottomsAndFreeAreasOfEachPage)
{
    struct Case {
        const char* name;
        int code;
        int side; // the record's place for the side's bottom
    };
    for (const Case c : {Case{"left", 2, 0}, Case{"right", 3, 1}}) {
        SCOPED_TRACE(c.name);
        PageStateWorld world([](CRepOptionsDoc& o) { o.m_FormatSpacing[2] = 100; });
        world.Paragraph(QStringLiteral("The Storr family of Whitby."));
        CPictureBox* picture = world.Picture(c.code, 200, 150);
        world.Paragraph(WhitbyNarrative(60));
        world.Paginate();
        // Page 1 carries the picture and page 2 serves as the page without one, so both records
        // must exist before they are read.
        ASSERT_GE(world.report->PageRecordCount(), 2);
        const CRepPage& first = *world.report->PageRecord(1);
        const PageRect area = first.m_TextArea;
        ASSERT_EQ(picture->m_nFirstPage, 1);
        // The picture's position counts from the corner of the text area, while the free areas are
        // in page coordinates. Adding the area's left and top brings both into one system.
        const PageRect placed{area.left + picture->m_nXOnPage, area.top + picture->m_nYOnPage,
            area.left + picture->m_nXOnPage + picture->GetTotalWidth(),
            area.top + picture->m_nYOnPage + picture->GetTotalHeight()};

        // The picture's side holds its bottom (from the text top, with the
        // distance kept below it); the other side none.
        EXPECT_GE(first.m_FloatBottom[size_t(c.side)], placed.bottom - area.top);
        EXPECT_LE(first.m_FloatBottom[size_t(c.side)], placed.bottom - area.top + 20);
        EXPECT_EQ(first.m_FloatBottom[size_t(1 - c.side)], 0);
        EXPECT_EQ(first.m_FloatBottom[2], 0);
        EXPECT_EQ(first.m_FloatBottom[3], 0);

        // The free areas run down the text area without the picture: beside
        // it they stop at its edge, above and below it they span the width.
        ASSERT_FALSE(first.m_FreeAreas.isEmpty());
        EXPECT_EQ(first.m_FreeAreas.first().top, area.top);
        EXPECT_EQ(first.m_FreeAreas.last().bottom, area.bottom);
        int beside = 0, whole = 0, covered = 0;
        for (const PageRect& free : first.m_FreeAreas) {
            EXPECT_FALSE(Overlaps(free, placed)) << free.left << "," << free.top << " " << free.right << ","
                                                 << free.bottom;
            EXPECT_GE(free.left, area.left);
            EXPECT_LE(free.right, area.right);
            // Each area adds its full height whatever its width, so the sum reaches the text
            // area's height only if the bands neither leave gaps nor repeat.
            covered += free.Height();
            // An area counts as beside when it lies wholly within the picture's height, and as
            // whole when it ends above the picture or starts at least 20 units below it. One that
            // falls between the two is counted in neither, but still must not overlap the picture
            // and still adds to covered.
            if (free.top >= placed.top && free.bottom <= placed.bottom) {
                ++beside;
                // The distance kept between picture and text (0.1 inch).
                EXPECT_EQ(c.code == 2 ? free.left : free.right, c.code == 2 ? placed.right + 10 : placed.left - 10);
                EXPECT_EQ(c.code == 2 ? free.right : free.left, c.code == 2 ? area.right : area.left);
            } else if (free.bottom <= placed.top || free.top >= placed.bottom + 20) {
                ++whole;
                EXPECT_EQ(free.left, area.left);
                EXPECT_EQ(free.right, area.right);
            }
        }
        // Without these two counts the checks inside the branches could pass by never having run.
        EXPECT_GT(beside, 0);
        EXPECT_GT(whole, 0);
        EXPECT_EQ(covered, area.Height()) << "one area per band, nothing left out";

        // A page without pictures: no bottoms, full-width bands.
        const CRepPage& second = *world.report->PageRecord(2);
        EXPECT_EQ(second.m_FloatBottom[0], 0);
        EXPECT_EQ(second.m_FloatBottom[1], 0);
        ASSERT_FALSE(second.m_FreeAreas.isEmpty());
        for (const PageRect& free : second.m_FreeAreas) {
            EXPECT_EQ(free.left, second.m_TextArea.left);
            EXPECT_EQ(free.right, second.m_TextArea.right);
        }
        // The division rounds up, so a last band shorter than the others still counts. With a
        // height of 905 and bands of 10, (905 + 9) / 10 gives 91.
        EXPECT_EQ(second.m_FreeAreas.size(), (second.m_TextArea.Height() + CRepPage::kBandHeight - 1) / CRepPage::kBandHeight);
    }
}

TEST(ReportPageRecords, ASavedReportReopensWithItsPageRecords)
{
    PageStateWorld world([](CRepOptionsDoc& o) { o.m_FormatSpacing[2] = 100; });
    world.Paragraph(QStringLiteral("The Storr family of Whitby."));
    world.Picture(3, 220, 160);
    world.Paragraph(WhitbyNarrative(70));
    world.Paginate();
    const int pages = world.report->PageRecordCount();
    ASSERT_GE(pages, 2);
    const QByteArray bytes = world.report->SaveReportBytes();

    CGenRepDoc reopened;
    ASSERT_TRUE(reopened.LoadReportBytes(bytes, QStringLiteral("whitby.trt"))) << reopened.ErrorMessage().toStdString();
    // The loop below reads a record for each page from both reports, so the counts have to agree
    // first.
    ASSERT_EQ(reopened.PageRecordCount(), pages);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const CRepPage& was = *world.report->PageRecord(page);
        const CRepPage& now = *reopened.PageRecord(page);
        EXPECT_EQ(now.m_PageNumber, was.m_PageNumber);
        EXPECT_EQ(now.m_PaperWidth, was.m_PaperWidth);
        EXPECT_EQ(now.m_PaperHeight, was.m_PaperHeight);
        EXPECT_EQ(now.m_TextArea, was.m_TextArea);
        EXPECT_EQ(now.m_OuterArea, was.m_OuterArea);
        EXPECT_EQ(now.m_FlowPosition, was.m_FlowPosition);
        EXPECT_EQ(now.m_FootnoteText, was.m_FootnoteText);
        EXPECT_EQ(now.m_FootnoteHeight, was.m_FootnoteHeight);
        EXPECT_EQ(now.m_FloatBottom[0], was.m_FloatBottom[0]);
        EXPECT_EQ(now.m_FloatBottom[1], was.m_FloatBottom[1]);
        EXPECT_EQ(now.m_FreeAreas, was.m_FreeAreas);
        // The report and the options are pointers, which saved bytes cannot carry over. They must
        // lead to the reopened report, as the first one has a lifetime of its own.
        EXPECT_EQ(now.m_Report, &reopened) << "bound to the report read";
        EXPECT_EQ(now.m_Options, reopened.Options());
    }
    // The picture is 160 high and follows a paragraph, so its bottom, counted from the top of the
    // text, lies beyond 160.
    EXPECT_GT(reopened.PageRecord(1)->m_FloatBottom[1], 160) << "the right picture's bottom";
    EXPECT_GT(reopened.PageRecord(1)->m_FreeAreas.size(), reopened.PageRecord(2)->m_FreeAreas.size())
        << "the picture cut the first page's bands";
    // Saved again and read once more, the records are still the same.
    CGenRepDoc third;
    // The third report is read from the second one's bytes but compared with the first, so a value
    // lost in either round shows up.
    ASSERT_TRUE(third.LoadReportBytes(reopened.SaveReportBytes(), QStringLiteral("again.trt")));
    ASSERT_EQ(third.PageRecordCount(), pages);
    for (int page = 1; page <= pages; ++page) {
        EXPECT_EQ(third.PageRecord(page)->m_FreeAreas, world.report->PageRecord(page)->m_FreeAreas) << page;
        EXPECT_EQ(third.PageRecord(page)->m_FloatBottom, world.report->PageRecord(page)->m_FloatBottom) << page;
    }
}

} // namespace

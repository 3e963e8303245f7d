// The report page: bands of free areas, cutting placed objects out of them,
// finding room for pictures, the flow through the areas and the footnote
// reserve, moving below floats on a twip grid, and the page record.
#include "reportdefs/RepPage.h"
#include "reportdefs/RepSection.h"

#include "layout/LayoutArchive.h"

#include <gtest/gtest.h>

namespace {

// A page whose text area runs from (100, 100) to (750, bottom).
CRepPage PageWithTextArea(int bottom = 1000, int left = 100, int right = 750)
{
    CRepPage page;
    page.m_PaperWidth = 850;
    page.m_PaperHeight = 1100;
    page.m_TextArea = {left, 100, right, bottom};
    page.m_OuterArea = {25, 100, 825, bottom};
    page.ResetAreas();
    return page;
}

QList<int> Heights(const QList<PageRect>& areas)
{
    QList<int> heights;
    for (const PageRect& area : areas)
        heights.append(area.Height());
    return heights;
}

} // namespace

TEST(RepPageAreas, BandsOfAHundredWithTheRestInTheLast)
{
    struct Case {
        int height;
        QList<int> bands;
    };
    const Case cases[] = {
        {950, {100, 100, 100, 100, 100, 100, 100, 100, 100, 50}},
        {100, {100}},
        {200, {100, 100}},
        {101, {100, 1}},
        {0, {}},
    };
    for (const Case& c : cases) {
        CRepPage page = PageWithTextArea(100 + c.height);
        EXPECT_EQ(Heights(page.m_FreeAreas), c.bands) << c.height;
        if (!page.m_FreeAreas.isEmpty()) {
            EXPECT_EQ(page.m_FreeAreas.first().top, 100);
            EXPECT_EQ(page.m_FreeAreas.last().bottom, 100 + c.height);
            EXPECT_EQ(page.m_FreeAreas.first().left, 100);
            EXPECT_EQ(page.m_FreeAreas.first().right, 750);
        }
    }
}

TEST(RepPageAreas, OccupySplitsAboveAndBelowAndKeepsTheWiderSide)
{
    CRepPage page = PageWithTextArea(300); // bands 100-200, 200-300
    // A picture in the left part of the first band, from 130 to 170.
    page.Occupy({120, 130, 300, 170});
    const QList<PageRect> expected = {
        {100, 100, 750, 130}, // above the picture
        {300, 130, 750, 170}, // beside it: the wider right side stays
        {100, 170, 750, 200}, // below it
        {100, 200, 750, 300}, // untouched
    };
    EXPECT_EQ(page.m_FreeAreas, expected);

    // Strictly inside with more room on the left: the left side stays.
    CRepPage right = PageWithTextArea(200);
    right.Occupy({600, 100, 700, 200});
    EXPECT_EQ(right.m_FreeAreas, (QList<PageRect>{{100, 100, 600, 200}}));

    // Equal room on both sides: the right side stays.
    CRepPage equal = PageWithTextArea(200);
    equal.Occupy({375, 100, 475, 200});
    EXPECT_EQ(equal.m_FreeAreas, (QList<PageRect>{{475, 100, 750, 200}}));

    // Reaching over an edge cuts that edge back; covering the width removes.
    CRepPage edge = PageWithTextArea(300);
    edge.Occupy({50, 100, 200, 200});
    edge.Occupy({0, 200, 800, 300});
    EXPECT_EQ(edge.m_FreeAreas, (QList<PageRect>{{200, 100, 750, 200}}));
}

TEST(RepPageSpace, FindSpaceAlignsInARunOfAreas)
{
    CRepPage page = PageWithTextArea(1000);
    PageRect left{100, 150, 300, 400}; // 200 wide, 250 high, from 150 down
    ASSERT_TRUE(page.FindSpace(left, CRepPage::kAlignLeft));
    EXPECT_EQ(left, (PageRect{100, 150, 300, 400}));

    PageRect centre{100, 150, 300, 400};
    ASSERT_TRUE(page.FindSpace(centre, CRepPage::kAlignCentre));
    EXPECT_EQ(centre, (PageRect{325, 150, 525, 400}));

    PageRect rightAligned{100, 150, 300, 400};
    ASSERT_TRUE(page.FindSpace(rightAligned, CRepPage::kAlignRight));
    EXPECT_EQ(rightAligned, (PageRect{550, 150, 750, 400}));
}

TEST(RepPageSpace, FindSpaceSkipsNarrowAreasAndGaps)
{
    CRepPage page = PageWithTextArea(1000);
    // A wide object across the whole width from 300 to 400: a run may not
    // reach across it.
    page.Occupy({100, 300, 750, 400});
    PageRect rect{100, 100, 300, 400}; // 300 high
    ASSERT_TRUE(page.FindSpace(rect, CRepPage::kAlignLeft));
    EXPECT_EQ(rect, (PageRect{100, 400, 300, 700}));

    // Narrow areas end a run: a picture from 100 to 650 at the top leaves
    // only 100 units beside it.
    CRepPage narrow = PageWithTextArea(1000);
    narrow.Occupy({100, 100, 650, 500});
    PageRect wide{100, 100, 500, 200};
    ASSERT_TRUE(narrow.FindSpace(wide, CRepPage::kAlignLeft));
    EXPECT_EQ(wide, (PageRect{100, 500, 500, 600}));
}

TEST(RepPageSpace, FindSpaceWithoutRoomGivesTheBottomOfTheUsableArea)
{
    CRepPage page = PageWithTextArea(1000);
    page.m_FootnoteHeight = 120;
    PageRect tooWide{100, 100, 950, 200}; // wider than the outer area too
    EXPECT_FALSE(page.FindSpace(tooWide, CRepPage::kAlignLeft));
    EXPECT_EQ(tooWide, (PageRect{100, 880, 750, 880}));

    // Too high for what is left below the requested top.
    PageRect tooHigh{100, 500, 200, 1100};
    EXPECT_FALSE(page.FindSpace(tooHigh, CRepPage::kAlignLeft));
    EXPECT_EQ(tooHigh.Height(), 0);
}

TEST(RepPageSpace, CentredPictureInAnAreaReachingIntoTheLeftMargin)
{
    CRepPage page = PageWithTextArea(1000);
    // Wanted from the outer left (25): the span widens to the outer area on
    // both sides because the band spans the whole text area; centring then
    // widens the right by the overhang first.
    PageRect rect{25, 100, 125, 200};
    ASSERT_TRUE(page.FindSpace(rect, CRepPage::kAlignCentre));
    // Run 25..825: 100 wide centred in 800.
    EXPECT_EQ(rect, (PageRect{375, 100, 475, 200}));

    // Objects may not reach beyond the right margin: the run ends at the
    // text area's right edge, and centring first widens it on the right by
    // what it reaches into the left margin, so the picture sits in the
    // middle of the text area.
    CRepPage noRightReach = PageWithTextArea(1000);
    noRightReach.m_OuterArea.right = 750;
    PageRect centred{25, 100, 125, 200};
    ASSERT_TRUE(noRightReach.FindSpace(centred, CRepPage::kAlignCentre));
    EXPECT_EQ(centred, (PageRect{375, 100, 475, 200}));
    PageRect left{25, 100, 125, 200};
    ASSERT_TRUE(noRightReach.FindSpace(left, CRepPage::kAlignLeft));
    EXPECT_EQ(left, (PageRect{25, 100, 125, 200}));
}

TEST(RepPageFlow, NextFlowAreaWalksDownAndTellsTheNextShape)
{
    CRepPage page = PageWithTextArea(400); // bands 100-200, 200-300, 300-400
    page.Occupy({100, 200, 300, 300});     // the middle band becomes 300..750
    PageRect rect;
    EXPECT_EQ(page.NextFlowArea(rect), CRepPage::kNextNarrower);
    EXPECT_EQ(rect, (PageRect{100, 100, 750, 200}));

    page.SetFlowPosition(150); // page position 250, inside the middle band
    EXPECT_EQ(page.NextFlowArea(rect), CRepPage::kNextAsWide);
    EXPECT_EQ(rect, (PageRect{300, 250, 750, 300}));
    EXPECT_EQ(page.m_FlowPosition, 150);

    page.SetFlowPosition(200);
    EXPECT_EQ(page.NextFlowArea(rect), CRepPage::kLastArea);
    EXPECT_EQ(rect, (PageRect{100, 300, 750, 400}));

    page.SetFlowPosition(300); // below the last area
    EXPECT_EQ(page.NextFlowArea(rect), CRepPage::kNoArea);
    EXPECT_EQ(rect, (PageRect{100, 400, 750, 400}));
}

TEST(RepPageFlow, NarrowAreasAreSkippedAndTheReserveLimitsTheArea)
{
    CRepPage page = PageWithTextArea(400);
    page.Occupy({150, 100, 750, 200}); // 50 wide left beside it
    PageRect rect;
    EXPECT_EQ(page.NextFlowArea(rect), CRepPage::kNextAsWide);
    EXPECT_EQ(rect, (PageRect{100, 200, 750, 300}));
    EXPECT_EQ(page.m_FlowPosition, 100);
    // The same narrow area is taken when the caller asks for less.
    page.SetFlowPosition(0);
    EXPECT_EQ(page.NextFlowArea(rect, 40), CRepPage::kNextAsWide);
    EXPECT_EQ(rect, (PageRect{100, 100, 150, 200}));

    // The footnote reserve shortens the last area; not while measuring
    // footnotes.
    CRepPage reserved = PageWithTextArea(400);
    reserved.m_FootnoteHeight = 60;
    reserved.SetFlowPosition(200);
    EXPECT_EQ(reserved.NextFlowArea(rect), CRepPage::kLastArea);
    EXPECT_EQ(rect.bottom, 340);
    reserved.m_MeasuringFootnotes = 1;
    EXPECT_EQ(reserved.NextFlowArea(rect), CRepPage::kLastArea);
    EXPECT_EQ(rect.bottom, 400);
    // A reserve over the whole last area leaves no room: page full.
    reserved.m_MeasuringFootnotes = 0;
    reserved.m_FootnoteHeight = 100;
    EXPECT_EQ(reserved.NextFlowArea(rect), CRepPage::kNoArea);
}

TEST(RepPageFlow, GrowTakesFromTheAreasBelowOrChangesNothing)
{
    CRepPage page = PageWithTextArea(500); // four bands
    PageRect area = page.m_FreeAreas[0];
    ASSERT_TRUE(page.Grow(area, 150));
    EXPECT_EQ(area, (PageRect{100, 100, 750, 350}));
    EXPECT_EQ(page.m_FreeAreas,
        (QList<PageRect>{{100, 100, 750, 350}, {100, 350, 750, 400}, {100, 400, 750, 500}}));

    const QList<PageRect> before = page.m_FreeAreas;
    PageRect again = area;
    EXPECT_FALSE(page.Grow(again, 200)); // past the bottom
    EXPECT_EQ(page.m_FreeAreas, before);
    EXPECT_EQ(again, area);

    // A narrower area below refuses, and nothing is taken.
    CRepPage narrow = PageWithTextArea(500);
    narrow.Occupy({100, 300, 300, 400});
    const QList<PageRect> narrowBefore = narrow.m_FreeAreas;
    PageRect first = narrow.m_FreeAreas[0];
    EXPECT_FALSE(narrow.Grow(first, 250));
    EXPECT_EQ(narrow.m_FreeAreas, narrowBefore);
    EXPECT_TRUE(narrow.Grow(first, 0));

    // Growing to the bottom takes the rest of the usable height.
    CRepPage bottom = PageWithTextArea(500);
    bottom.m_FootnoteHeight = 50;
    PageRect top = bottom.m_FreeAreas[0];
    int height = 0;
    ASSERT_TRUE(bottom.ExtendToBottom(top, height));
    EXPECT_EQ(height, 250);
    EXPECT_EQ(top.bottom, 450);
    EXPECT_EQ(bottom.m_FreeAreas, (QList<PageRect>{{100, 100, 750, 450}, {100, 450, 750, 500}}));
}

TEST(RepPageFlow, ShrinkReturnsHeightToTheAreaBelow)
{
    CRepPage page = PageWithTextArea(400);
    const PageRect area = page.m_FreeAreas[0];
    ASSERT_TRUE(page.Shrink(area, 30));
    EXPECT_EQ(page.m_FreeAreas[0], (PageRect{100, 100, 750, 170}));
    EXPECT_EQ(page.m_FreeAreas[1], (PageRect{100, 170, 750, 300}));
    // No such area, or the last one, or a wider area below: refused.
    EXPECT_FALSE(page.Shrink(area, 10));
    EXPECT_FALSE(page.Shrink(page.m_FreeAreas.last(), 10));
    CRepPage narrow = PageWithTextArea(300);
    narrow.Occupy({100, 100, 200, 200});
    const QList<PageRect> before = narrow.m_FreeAreas;
    EXPECT_FALSE(narrow.Shrink(narrow.m_FreeAreas[0], 10));
    EXPECT_EQ(narrow.m_FreeAreas, before);
}

TEST(RepPageFlow, ClearFloatsRoundsToTheTwipGrid)
{
    struct Case {
        int flow;
        int floatBottom;
        int grid;
        int advance;
    };
    const Case cases[] = {
        {200, 237, 240, 50}, // 37 units = 533 twips -> 720 -> 50 units
        {200, 237, 0, 37},   // without a grid the distance stays
        {200, 200, 240, 0},  // no float below the flow
        {200, 150, 240, 0},
        {-1, 900, 240, 0},   // page full
        {900, 950, 240, 0},  // flow at the bottom of the text area
        {0, 1, 240, 12},     // 1 unit = 15 twips -> 240 -> 16.67 -> 17? see below
    };
    for (const Case& c : cases) {
        CRepPage page = PageWithTextArea(1000);
        page.SetFlowPosition(c.flow);
        page.m_FloatBottom = {0, c.floatBottom, 0, 0};
        const int expectedFlow = c.flow + c.advance;
        const int advance = page.ClearFloats(c.grid);
        if (c.flow == 0) {
            // 15 twips rounds to 240 twips, 16.67 units, rounded up to 17.
            EXPECT_EQ(advance, 17);
            continue;
        }
        EXPECT_EQ(advance, c.advance) << c.flow << " " << c.floatBottom << " " << c.grid;
        EXPECT_EQ(page.m_FlowPosition, expectedFlow);
    }
}

TEST(RepPageFootnotes, PendingFootnotesMoveToTheNextPage)
{
    ReportPageSettings settings;
    CRepPage first;
    first.InitPage(settings, 1, nullptr, nullptr, nullptr);
    first.m_PendingFootnotes = {{7, 10, QStringLiteral("{a}"), 0}, {7, 20, QStringLiteral("{b}"), 0},
        {8, 5, QStringLiteral("{c}"), 0}};
    first.m_NextFootnote = 1; // the first was placed; two did not fit
    first.m_FootnoteEndPos = 90;
    first.m_FootnotePlacedPos = 60;
    EXPECT_TRUE(first.HasPendingFootnotes());
    EXPECT_EQ(first.CurrentFootnotePosition(7), 20);
    EXPECT_EQ(first.CurrentFootnotePosition(8), -1);

    CRepPage second;
    second.InitPage(settings, 2, nullptr, &first, nullptr);
    EXPECT_EQ(second.m_PendingFootnotes,
        (QList<RepFootnote>{{7, 20, QStringLiteral("{b}"), 0}, {8, 5, QStringLiteral("{c}"), 0}}));
    EXPECT_EQ(first.m_PendingFootnotes.size(), 1);
    EXPECT_EQ(second.m_NextFootnote, 0);
    EXPECT_EQ(second.m_FootnoteStartPos, 30);
    EXPECT_EQ(second.m_FootnoteEndPos, -1);
    EXPECT_TRUE(second.HasPendingFootnotes());
    second.m_MeasuringFootnotes = 1;
    EXPECT_FALSE(second.HasPendingFootnotes());

    // Nothing left over: nothing moves.
    CRepPage third;
    third.InitPage(settings, 3, nullptr, &first, nullptr);
    EXPECT_TRUE(third.m_PendingFootnotes.isEmpty());
    EXPECT_EQ(third.m_FootnoteStartPos, 0);
}

TEST(RepPageGeometry, BeginPageMirrorsTheSectionMarginsOnEvenPages)
{
    CRepSection section;
    section.m_LeftMargin = 150;
    section.m_RightMargin = 90;
    section.m_TopMargin = 120;
    section.m_BottomMargin = 80;
    section.m_OuterLeft = 40;
    section.m_OuterRight = 30;
    ReportPageSettings settings;
    settings.gutter = 20;
    settings.mirrorMargins = 1;

    for (int pageNumber : {1, 2}) {
        CRepPage page;
        page.InitPage(settings, pageNumber, &section, nullptr, nullptr);
        EXPECT_EQ(page.m_TopMargin, 120);
        ReportPageSettings running = settings;
        running.topMargin = page.m_TopMargin;
        running.bottomMargin = page.m_BottomMargin;
        page.BeginPage(&section, running);
        if (pageNumber == 1) {
            EXPECT_EQ(running.leftMargin, 170);
            EXPECT_EQ(running.rightMargin, 90);
            EXPECT_EQ(page.m_TextArea, (PageRect{170, 120, 760, 1020}));
            EXPECT_EQ(page.m_OuterArea, (PageRect{60, 120, 820, 1020}));
        } else {
            EXPECT_EQ(running.leftMargin, 90);
            EXPECT_EQ(running.rightMargin, 170);
            EXPECT_EQ(page.m_TextArea, (PageRect{90, 120, 680, 1020}));
            EXPECT_EQ(page.m_OuterArea, (PageRect{30, 120, 790, 1020}));
        }
    }
    // Without mirroring an even page keeps the odd page's sides.
    settings.mirrorMargins = 0;
    CRepPage even;
    even.InitPage(settings, 2, &section, nullptr, nullptr);
    ReportPageSettings running = settings;
    even.BeginPage(&section, running);
    EXPECT_EQ(running.leftMargin, 170);
}

TEST(RepPageRecord, WrittenAndReadBackWithAreasFromTheirVersion)
{
    CRepPage page = PageWithTextArea(400);
    page.m_PageMark = 5;
    page.m_KeyId = 42;
    page.m_PageNumber = 3;
    page.m_FootnoteText = QStringLiteral("{\\fs20 note}");
    page.m_FlowPosition = 77;
    page.m_FootnoteHeight = 33;
    page.m_FloatBottom = {11, 12, 13, 14};
    page.m_PageMarkB = 9;
    page.m_RowTop = 1;
    page.m_RowBottom = 2;
    page.m_RowOffset = 3;
    page.m_nCarriedObjectId = 17;
    page.m_nSectionId = 4;
    page.Occupy({100, 150, 300, 250});

    CLayoutArchive out;
    page.Serialize(out, 3602);
    for (int version : {3400, 3399}) {
        CLayoutArchive in(out.Bytes(), nullptr);
        CRepPage read;
        read.Serialize(in, version);
        if (version == 3399) {
            // Older report files have no free areas: the count is not read.
            EXPECT_TRUE(read.m_FreeAreas.isEmpty());
            EXPECT_EQ(in.BytesLeft(), 4 + 16 * page.m_FreeAreas.size());
            continue;
        }
        ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
        EXPECT_EQ(in.BytesLeft(), 0);
        EXPECT_EQ(read.m_KeyId, 42);
        EXPECT_EQ(read.m_PageNumber, 3);
        EXPECT_EQ(read.m_FootnoteText, page.m_FootnoteText);
        EXPECT_EQ(read.m_FlowPosition, 77);
        EXPECT_EQ(read.m_FootnoteHeight, 33);
        // Only the first two float bottoms are kept in the file.
        EXPECT_EQ(read.m_FloatBottom, (std::array<int, 4>{11, 12, 0, 0}));
        EXPECT_EQ(read.m_PageMarkB, 9);
        EXPECT_EQ(read.m_TextArea, page.m_TextArea);
        EXPECT_EQ(read.m_OuterArea, page.m_OuterArea);
        EXPECT_EQ(read.m_RowOffset, 3);
        EXPECT_EQ(read.m_nCarriedObjectId, 17);
        EXPECT_EQ(read.m_nLinkedObjectId, 0);
        EXPECT_EQ(read.m_nSectionId, 4);
        EXPECT_EQ(read.m_FreeAreas, page.m_FreeAreas);
    }
}

TEST(RepPageRecord, ADamagedAreaCountFailsTheRead)
{
    CRepPage page = PageWithTextArea(300);
    CLayoutArchive out;
    page.Serialize(out, 3602);
    QByteArray bytes = out.Bytes();
    // The count sits before the two 16-byte areas at the end.
    const qsizetype countAt = bytes.size() - 2 * 16 - 4;
    bytes[countAt + 3] = char(0x7F); // about two thousand million areas
    CLayoutArchive in(bytes, nullptr);
    CRepPage read;
    read.Serialize(in, 3602);
    EXPECT_TRUE(in.Failed());
    EXPECT_TRUE(read.m_FreeAreas.isEmpty());
}

TEST(RepPageCopy, CopiesPaperMarginsAndAreasOnly)
{
    CRepPage source = PageWithTextArea(300);
    source.m_PageMark = 4;
    source.m_LeftMargin = 11;
    source.m_TopMargin = 12;
    source.m_RightMargin = 13;
    source.m_BottomMargin = 14;
    source.m_Gutter = 5;
    source.m_MirrorMargins = 1;
    source.m_PageNumber = 9;
    source.m_FlowPosition = 50;
    CRepPage target;
    target.m_PageNumber = 2;
    target.CopyFrom(source);
    EXPECT_EQ(target.m_PageMark, 4);
    EXPECT_EQ(target.m_PaperWidth, 850);
    EXPECT_EQ(target.m_BottomMargin, 14);
    EXPECT_EQ(target.m_Gutter, 5);
    EXPECT_EQ(target.m_MirrorMargins, 1);
    EXPECT_EQ(target.m_FreeAreas, source.m_FreeAreas);
    EXPECT_EQ(target.m_PageNumber, 2);
    EXPECT_EQ(target.m_FlowPosition, 0);
}

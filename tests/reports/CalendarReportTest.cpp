// The calendar report: which birthdays and anniversaries fill which day
// cells, the month grid as a table, and a year of the sample family
// written as RTF, HTML and text.
#include "reports/CalendarReport.h"

#include "support/GoldenFiles.h"

#include "reports/GenRepDoc.h"

#include "foundation/SortDate.h"
#include "layout/DrawSegment.h"
#include "layout/MyDC.h"
#include "layout/DrawTable.h"
#include "layout/RichBox.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"
#include "model/SpousetoFamSet.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Packs a date into the sortable integer that CalendarPerson and the Sort Date column both carry.
// A zero month or day stands for an unknown part: the tests pass (1950, 5, 0) for a birth in May
// without a day, and year 0 for a birthday whose year isn't known.
int CalendarDay(int year, int month, int day)
{
    return MakeSortDate(year, month, day, 0);
}

// A report with its calendar, set up from options that show birthdays and anniversaries with their
// years. The tests change single options through the options pointer after construction, so a
// change has to come before the call that should see it: before CollectCalendarEntries for what is
// listed, before WriteMonthTable or DrawMonthGrid for how it looks.
struct CalendarWorld {
    explicit CalendarWorld(int year, int format = CGenDoc::kRtf, int sideMargins = 1000, int headingStyle = 3,
                           int headingFont = 0)
    {
        auto made = std::make_unique<CRepOptionsDoc>();
        made->m_ReportType = 7;
        made->m_CalendarYear = year;
        made->m_ShowBirthdays = 1;
        made->m_BirthdayAnnotation = 1;
        made->m_ShowAnniversaries = 1;
        made->m_AnniversaryAnnotation = 1;
        // Ages are annotated only below this limit; 0 would mean no limit at all. It matters only
        // when a test switches the birthday annotation from the year (1) to the age (2).
        made->m_AgeLimit = 100;
        // Weeks run from Sunday as 0, so in the default world column 0 is Sunday and column 6 is
        // Saturday. The cell positions expected further down count on this.
        made->m_FirstWeekday = 0;
        made->m_GenerationHeadingStyle = headingStyle;
        made->m_GenerationHeadingChoice = 0;
        // A height of 0 keeps the font height the options start with, so only tests that pass a
        // height override it.
        if (headingFont != 0)
            made->m_GenerationHeadingFont.lfHeight = headingFont;
        // The entry at index 2 selects the grid lines of the month, and the tests overwrite it: 0
        // draws none, 1 both kinds, 2 only the vertical ones and 3 only the horizontal ones.
        made->m_BoxSetting = {0, 1, 1, 0};
        made->m_BoxValue = {0, 0, 0, 0};
        made->m_BoxColour = {0, 0, 0, 0, 0xFFFFFF};
        made->m_LeftMargin = sideMargins;
        made->m_RightMargin = sideMargins;
        made->m_TopMargin = 1000;
        made->m_BottomMargin = 1000;
        made->m_OddHeaderText = QString();
        made->m_EvenHeaderText = QString();
        made->m_FooterText = QString();
        made->m_PageNumberPosition = 0;
        made->m_PrintDatePosition = 0;
        // The pointer has to be taken before the move below, which leaves the local unique_ptr
        // empty. From then on the report holds the options and this member only borrows them.
        options = made.get();
        report = std::make_unique<CGenRepDoc>();
        report->SetupFromOptions(std::move(made), format);
        calendar = std::make_unique<CCalendarReport>(*report);
    }
    CRepOptionsDoc* options = nullptr;
    // Declared before the calendar, which is built on this report: members are destroyed in
    // reverse order, so the calendar goes first and doesn't outlive the report it works on.
    std::unique_ptr<CGenRepDoc> report;
    std::unique_ptr<CCalendarReport> calendar;
};

// The sample family as the calendar reads it.
QList<CalendarPerson> SampleFamily()
{
    // The family is chosen for its edge cases. John and Tom share 14 March, so one cell gets two
    // lines; Anne is born on a leap day; Peter's name holds the characters that RTF and HTML each
    // have to escape. The wedding is recorded with both partners, as reading two chosen spouses
    // would give it, so the calendar itself must keep the couple from appearing twice.
    CalendarPerson john{1, QStringLiteral("John Smith"), true, CalendarDay(1920, 3, 14), {}};
    CalendarPerson mary{2, QStringLiteral("Mary Brown"), false, CalendarDay(1922, 7, 2), {}};
    john.marriages.append({2, mary.name, CalendarDay(1945, 6, 9)});
    mary.marriages.append({1, john.name, CalendarDay(1945, 6, 9)});
    CalendarPerson anne{3, QStringLiteral("Anne Smith"), false, CalendarDay(1948, 2, 29), {}};
    CalendarPerson peter{4, QStringLiteral("Peter <Pete> Smith & Sons {Ltd}"), true, CalendarDay(1950, 12, 25), {}};
    CalendarPerson tom{5, QStringLiteral("Tom Smith"), true, CalendarDay(1952, 3, 14), {}};
    return {john, mary, anne, peter, tom};
}

} // namespace

// Each case puts a single person into a fresh calendar and reads the cell of 1 May. The annotation
// is 0 for the name alone, 1 for the birth year and 2 for the age reached in the calendar year.
TEST(CalendarReport, BirthdaysByYearAndAnnotation)
{
    struct Case {
        const char* what;
        int calendarYear, born, annotation, ageLimit;
        QStringList expected; // the lines of the birthday's cell
    };
    // Ages skip the missing year 0: from 1 BC (-1) to AD 1 the plain difference is 2, but the age
    // is 1. With the limit at 100, 2000 - 1901 = 99 is shown, while 2000 - 1900 = 100 drops the
    // age and keeps the name. An unknown year is stored as 0, which is greater than -5, so it must
    // be recognised as unknown before births after the calendar year are left out.
    const Case cases[] = {
        {"born after the calendar year", 2000, CalendarDay(2001, 5, 1), 1, 100, {}},
        {"born in the calendar year, age 0", 2000, CalendarDay(2000, 5, 1), 2, 100, {QStringLiteral("Ann (0)")}},
        {"1 BC in AD 1 is one year old", 1, CalendarDay(-1, 5, 1), 2, 100, {QStringLiteral("Ann (1)")}},
        {"age below the limit", 2000, CalendarDay(1901, 5, 1), 2, 100, {QStringLiteral("Ann (99)")}},
        {"age reaching the limit keeps the name alone", 2000, CalendarDay(1900, 5, 1), 2, 100, {QStringLiteral("Ann")}},
        {"no limit", 2000, CalendarDay(1800, 5, 1), 2, 0, {QStringLiteral("Ann (200)")}},
        {"birth year", 2000, CalendarDay(1950, 5, 1), 1, 100, {QStringLiteral("Ann (1950)")}},
        {"no annotation", 2000, CalendarDay(1950, 5, 1), 0, 100, {QStringLiteral("Ann")}},
        {"year unknown: listed without a year", 2000, CalendarDay(0, 5, 1), 1, 100, {QStringLiteral("Ann")}},
        {"year unknown in a calendar before Christ", -5, CalendarDay(0, 5, 1), 2, 100, {QStringLiteral("Ann")}},
    };
    for (const Case& c : cases) {
        CalendarWorld world(c.calendarYear);
        world.options->m_BirthdayAnnotation = c.annotation;
        world.options->m_AgeLimit = c.ageLimit;
        world.calendar->CollectCalendarEntries({{1, QStringLiteral("Ann"), false, c.born, {}}});
        EXPECT_EQ(world.calendar->CellLines(5, 1), c.expected) << c.what;
        // The days on both sides of 1 May, 30 April being the one before, must stay empty, which
        // catches an entry that is filed a day off or in more than one cell.
        EXPECT_TRUE(world.calendar->CellLines(5, 2).isEmpty()) << c.what;
        EXPECT_TRUE(world.calendar->CellLines(4, 30).isEmpty()) << c.what;
    }
}

// A birthday needs both its month and its day to find a cell. The whole grid is searched,
// including dates that don't exist such as 31 April, so an entry can't hide in a cell made from a
// zero part.
TEST(CalendarReport, DatesWithoutDayOrMonthAreNotListed)
{
    CalendarWorld world(2000);
    world.calendar->CollectCalendarEntries({{1, QStringLiteral("Ann"), false, CalendarDay(1950, 5, 0), {}},
        {2, QStringLiteral("Bob"), true, CalendarDay(1950, 0, 0), {}}});
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 31; ++day)
            EXPECT_TRUE(world.calendar->CellLines(month, day).isEmpty()) << month << "/" << day;
}

// The two switches work independently. With both off neither the shared birthday on 14 March nor
// the wedding on 9 June is listed; turning on anniversaries alone brings back the wedding and
// leaves the birthdays out.
TEST(CalendarReport, BirthdaysOffAndAnniversariesOff)
{
    CalendarWorld world(2000);
    world.options->m_ShowBirthdays = 0;
    world.options->m_ShowAnniversaries = 0;
    world.calendar->CollectCalendarEntries(SampleFamily());
    EXPECT_TRUE(world.calendar->CellLines(3, 14).isEmpty());
    EXPECT_TRUE(world.calendar->CellLines(6, 9).isEmpty());
    world.options->m_ShowAnniversaries = 1;
    // The people are collected again because the option changed after the first collection.
    world.calendar->CollectCalendarEntries(SampleFamily());
    EXPECT_TRUE(world.calendar->CellLines(3, 14).isEmpty());
    EXPECT_EQ(world.calendar->CellLines(6, 9), QStringList{QStringLiteral("John Smith and Mary Brown (1945)")});
}

// The line for a couple doesn't depend on who was chosen or in what order: the husband comes first
// even when only the wife is in the list and he is known merely as her partner.
TEST(CalendarReport, ACoupleBothChosenIsListedOnceHusbandFirst)
{
    struct Case {
        const char* what;
        QList<int> chosen; // indexes into the sample family
        int calendarYear;
        QStringList expected;
    };
    // Index 0 is John and 1 is Mary. Their wedding in 1945 is missing from the calendar of 1944
    // but already listed in that of 1945, so the year of the marriage itself counts.
    const Case cases[] = {
        {"both, husband first chosen", {0, 1}, 2000, {QStringLiteral("John Smith and Mary Brown (1945)")}},
        {"both, wife first chosen", {1, 0}, 2000, {QStringLiteral("John Smith and Mary Brown (1945)")}},
        {"wife alone", {1}, 2000, {QStringLiteral("John Smith and Mary Brown (1945)")}},
        {"married after the calendar year", {0, 1}, 1944, {}},
        {"married in the calendar year", {0}, 1945, {QStringLiteral("John Smith and Mary Brown (1945)")}},
    };
    const QList<CalendarPerson> family = SampleFamily();
    for (const Case& c : cases) {
        CalendarWorld world(c.calendarYear);
        QList<CalendarPerson> chosen;
        for (int i : c.chosen)
            chosen.append(family[i]);
        world.calendar->CollectCalendarEntries(chosen);
        EXPECT_EQ(world.calendar->CellLines(6, 9), c.expected) << c.what;
    }
    CalendarWorld noYear(2000);
    // Without the annotation the line is the two names alone, with no empty brackets left behind.
    noYear.options->m_AnniversaryAnnotation = 0;
    noYear.calendar->CollectCalendarEntries({family[0]});
    EXPECT_EQ(noYear.calendar->CellLines(6, 9), QStringList{QStringLiteral("John Smith and Mary Brown")});
}

// People who share a day each get a line of their own in the same cell, and the neighbouring days
// stay empty.
TEST(CalendarReport, TwoBirthdaysOnOneDayAreTwoLinesInOrder)
{
    CalendarWorld world(2000);
    world.calendar->CollectCalendarEntries(SampleFamily());
    EXPECT_EQ(world.calendar->CellLines(3, 14),
        (QStringList{QStringLiteral("John Smith (1920)"), QStringLiteral("Tom Smith (1952)")}));
    EXPECT_EQ(world.calendar->CellLines(7, 2), QStringList{QStringLiteral("Mary Brown (1922)")});
    EXPECT_TRUE(world.calendar->CellLines(3, 13).isEmpty());
    EXPECT_TRUE(world.calendar->CellLines(3, 15).isEmpty());
}

// In a year without 29 February the birthday moves back to the 28th and not on to 1 March.
TEST(CalendarReport, LeapDayBirthdaysShowOnTheTwentyEighthInOtherYears)
{
    struct Case {
        int year;
        int day; // the day the birthday shows on
    };
    // The years cover each branch of the Gregorian rule: 2024 is divisible by 4, 2023 is not, 2100
    // is divisible by 100 but not by 400, and 2000 is divisible by 400.
    for (const Case c : {Case{2024, 29}, Case{2023, 28}, Case{2100, 28}, Case{2000, 29}}) {
        CalendarWorld world(c.year);
        // Index 2 of the sample family is Anne, born on 29 February 1948.
        world.calendar->CollectCalendarEntries({SampleFamily()[2]});
        EXPECT_EQ(world.calendar->CellLines(2, c.day), QStringList{QStringLiteral("Anne Smith (1948)")}) << c.year;
        // The other of the two days must be empty, so the birthday is moved and not listed twice.
        EXPECT_TRUE(world.calendar->CellLines(2, c.day == 29 ? 28 : 29).isEmpty()) << c.year;
        EXPECT_TRUE(world.calendar->CellLines(3, 1).isEmpty()) << c.year;
    }
}

TEST(CalendarReport, MonthShapes)
{
    struct Case {
        int year, month, firstWeekday;
        int leading, days;
    };
    // With Sunday as 0, the leading blanks are (weekday of the 1st - first weekday + 7) % 7. For
    // September 2024 in weeks from Monday that is (0 - 1 + 7) % 7 = 6. March 2024 has 5 blanks and
    // 31 days, 36 cells in all, one more than five weeks can hold.
    const Case cases[] = {
        {2024, 9, 0, 0, 30},  // 1 September 2024 is a Sunday: no leading blanks
        {2024, 9, 1, 6, 30},  // weeks from Monday: six blanks
        {2024, 2, 0, 4, 29},  // Thursday
        {2023, 2, 0, 3, 28},  // Wednesday
        {2024, 3, 0, 5, 31},  // Friday: a sixth week is needed
        {2024, 3, 5, 0, 31},  // weeks from Friday
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCalendarReport::LeadingBlankDays(c.year, c.month, c.firstWeekday), c.leading)
            << c.year << "-" << c.month << " from " << c.firstWeekday;
        EXPECT_EQ(CCalendarReport::DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    }
}

// Checks where each day lands in the table. In the default world a day has the zero-based position
// blanks + day - 1; dividing by 7 gives the week row and the remainder the column, and the header
// shifts the rows by one. For 14 March that is 5 + 13 = 18, so week row 2, column 4, found at
// Row(3)->Cell(4).
TEST(CalendarReport, MonthTableRowsAndCells)
{
    CalendarWorld world(2024);
    world.calendar->CollectCalendarEntries(SampleFamily());
    CTableBox* table = world.calendar->WriteMonthTable(3, true);
    ASSERT_NE(table, nullptr);
    // A header row and six week rows: 1 March 2024 is a Friday.
    ASSERT_EQ(table->RowCount(), 7);
    const QStringList heads = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
        QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(table->Row(i)->CellCount(), 7) << i;
        EXPECT_EQ(table->Row(0)->Cell(i)->m_lines.value(0), heads[i]) << i;
    }
    // Five blanks, then the 1st and the 2nd.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(table->Row(1)->Cell(i)->m_lines, QStringList{QString()}) << i;
    // The day number is kept in the cell's label, apart from its lines. A blank day has an empty
    // label but still holds one empty line.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(table->Row(1)->Cell(i)->m_label, QString()) << i;
    EXPECT_EQ(table->Row(1)->Cell(5)->m_label, QStringLiteral("1"));
    EXPECT_EQ(table->Row(1)->Cell(6)->m_label, QStringLiteral("2"));
    EXPECT_EQ(table->Row(1)->Cell(6)->m_lines, QStringList{QString()});
    // 14 March: Thursday of the third week row, with its two birthdays.
    EXPECT_EQ(table->Row(3)->Cell(4)->m_label, QStringLiteral("14"));
    // The first line is empty because the number stands in the label; the day's entries follow
    // from the second line on.
    EXPECT_EQ(table->Row(3)->Cell(4)->m_lines,
        (QStringList{QString(), QStringLiteral("John Smith (1920)"), QStringLiteral("Tom Smith (1952)")}));
    EXPECT_EQ(table->Row(3)->Cell(3)->m_label, QStringLiteral("13"));
    EXPECT_EQ(table->Row(3)->Cell(3)->m_lines, QStringList{QString()});
    // The last row: 31 March on Sunday, then six blanks.
    EXPECT_EQ(table->Row(6)->Cell(0)->m_label, QStringLiteral("31"));
    for (int i = 1; i < 7; ++i) {
        EXPECT_EQ(table->Row(6)->Cell(i)->m_label, QString()) << i;
        EXPECT_EQ(table->Row(6)->Cell(i)->m_lines, QStringList{QString()}) << i;
    }

    // Not compact: an empty day keeps an empty line under its number.
    CTableBox* full = world.calendar->WriteMonthTable(3, false);
    EXPECT_EQ(full->Row(3)->Cell(3)->m_label, QStringLiteral("13"));
    // One empty line goes with the number and one stands in for the missing entries, where the
    // compact table has only the first.
    EXPECT_EQ(full->Row(3)->Cell(3)->m_lines, (QStringList{QString(), QString()}));
    // Without a weekday header the days start at once; weeks from Monday.
    world.options->m_GenerationHeadingStyle = 0;
    // September 2024 begins on a Sunday, so in weeks from Monday it has six blanks. 6 + 30 = 36
    // cells need six rows, and with no header row the 1st is at Row(0)->Cell(6) and the 30th, at
    // position 35, at Row(5)->Cell(0).
    world.options->m_FirstWeekday = 1;
    CTableBox* bare = world.calendar->WriteMonthTable(9, true);
    ASSERT_EQ(bare->RowCount(), 6);
    EXPECT_EQ(bare->Row(0)->Cell(5)->m_label, QString());
    EXPECT_EQ(bare->Row(0)->Cell(6)->m_label, QStringLiteral("1"));
    EXPECT_EQ(bare->Row(5)->Cell(0)->m_label, QStringLiteral("30"));
    // A month outside the year gives a null table, so callers have to check the result before
    // using it.
    EXPECT_EQ(world.calendar->WriteMonthTable(13, true), nullptr);
}

// A border value of -1 means that the side has no line, and 0 that it has one. The setting is
// tried in all four values, then combined with a framed weekday header.
TEST(CalendarReport, GridLinesAndHeaderFrame)
{
    struct Case {
        int lines;
        int left, top, right, bottom; // a day cell's borders
    };
    for (const Case c : {Case{0, -1, -1, -1, -1}, Case{1, 0, 0, 0, 0}, Case{2, 0, -1, 0, -1}, Case{3, -1, 0, -1, 0}}) {
        CalendarWorld world(2024);
        world.options->m_BoxSetting[2] = c.lines;
        CTableBox* table = world.calendar->WriteMonthTable(9, true);
        // A day in the second week and the fourth column, 11 September, has neighbours on all four
        // sides, so its borders show the plain grid setting without any influence from the header
        // or the outer edge.
        const CTableCell* cell = table->Row(2)->Cell(3);
        EXPECT_EQ(cell->m_nLeftBorder, c.left) << c.lines;
        EXPECT_EQ(cell->m_nTopBorder, c.top) << c.lines;
        EXPECT_EQ(cell->m_nRightBorder, c.right) << c.lines;
        EXPECT_EQ(cell->m_nBottomBorder, c.bottom) << c.lines;
    }
    CalendarWorld framed(2024);
    framed.options->m_BoxSetting[2] = 1;
    // With the frame chosen, a weekday cell is closed on the left, top and right but open at the
    // bottom, and the first week row gives up its top line as well. Both sides have to leave the
    // line out, or it would still be drawn between the names and the days. From the second week on
    // the top lines are back.
    framed.options->m_GenerationHeadingChoice = 1;
    CTableBox* table = framed.calendar->WriteMonthTable(9, true);
    const CTableCell* head = table->Row(0)->Cell(2);
    EXPECT_EQ(head->m_nLeftBorder, 0);
    EXPECT_EQ(head->m_nTopBorder, 0);
    EXPECT_EQ(head->m_nRightBorder, 0);
    EXPECT_EQ(head->m_nBottomBorder, -1);
    EXPECT_EQ(table->Row(1)->Cell(2)->m_nTopBorder, -1);
    EXPECT_EQ(table->Row(2)->Cell(2)->m_nTopBorder, 0);
}

namespace {

// Writes all twelve months of 2024 into one report, a section for each. The people are collected
// first because the sections are filled from the collected entries, and each section gets its
// header parts before its grid. The grid style chooses between the table and the drawn form.
std::unique_ptr<CalendarWorld> SampleYear(int format, int gridStyle = CCalendarReport::kGridCompact)
{
    auto world = std::make_unique<CalendarWorld>(2024, format);
    world->calendar->CollectCalendarEntries(SampleFamily());
    for (int month = 1; month <= 12; ++month) {
        auto made = std::make_unique<CRepSection>();
        made->m_SectionType = CRepSection::kCalendarMonth;
        // The key of a calendar section is its month, from 1 to 12.
        made->m_KeyId = month;
        made->m_NewPage = 1;
        made->m_PageGroup = month;
        made->m_Title = QStringLiteral("Month %1").arg(month);
        // The unique_ptr is empty after this move, so the section is reached only through the
        // returned pointer.
        CRepSection* section = world->report->AddReportSection(std::move(made));
        world->report->BuildHeaderParts(*section);
        world->calendar->WriteCalendarSection(*section, gridStyle);
    }
    return world;
}

QByteArray CalendarOutput(CGenRepDoc& report, int format)
{
    // Some formats give several files, as HTML does with a page for each month; they are joined so
    // that one golden file covers the whole year.
    return JoinedOutputFiles(report.OutputFiles(format));
}

} // namespace

// RTF escapes the braces in Peter's name, since they delimit groups there, and leaves the angle
// brackets and the ampersand as they are.
TEST(CalendarReport, SampleYearAsRtf)
{
    auto world = SampleYear(CGenDoc::kRtf);
    const QByteArray rtf = CalendarOutput(*world->report, CGenDoc::kRtf);
    ExpectReportGolden(rtf, "calendar-2024.rtf");
    EXPECT_TRUE(rtf.contains("Peter <Pete> Smith & Sons \\{Ltd\\} (1950)"));
    EXPECT_TRUE(rtf.contains("John Smith and Mary Brown (1945)"));
    // Every month has a header row and at least five weeks. March, with 5 blanks and 31 days, and
    // June, with 6 blanks and 30 days, both come to 36 cells and need a sixth, so the total is 12
    // + 60 + 2 = 74.
    EXPECT_EQ(rtf.count("\\row"), 12 + 5 * 12 + 2); // headers, week rows, two six-week months
}

// HTML is the opposite case to RTF: angle brackets and the ampersand must be escaped and the
// braces stay. Unescaped, <Pete> would be taken for a tag and vanish from the page.
TEST(CalendarReport, SampleYearAsHtml)
{
    auto world = SampleYear(CGenDoc::kHtml);
    const QList<QByteArray> pages = world->report->OutputFiles(CGenDoc::kHtml);
    EXPECT_EQ(pages.size(), 12);
    const QByteArray html = CalendarOutput(*world->report, CGenDoc::kHtml);
    ExpectReportGolden(html, "calendar-2024.html");
    EXPECT_TRUE(html.contains("Peter &lt;Pete&gt; Smith &amp; Sons {Ltd} (1950)"));
    EXPECT_FALSE(html.contains("<Pete>"));
    // The list counts from 0, so 11 is December, the month of Peter's birthday, and 10 is
    // November, which must not mention him.
    EXPECT_TRUE(pages.value(11).contains("Peter &lt;Pete&gt;"));
    EXPECT_FALSE(pages.value(10).contains("Peter &lt;Pete&gt;"));
}

// Plain text needs no escaping, so the name appears unchanged, and no RTF control words or HTML
// cells may leak into it.
TEST(CalendarReport, SampleYearAsText)
{
    auto world = SampleYear(CGenDoc::kText);
    const QByteArray text = CalendarOutput(*world->report, CGenDoc::kText);
    ExpectReportGolden(text, "calendar-2024.txt");
    EXPECT_TRUE(text.contains("Peter <Pete> Smith & Sons {Ltd} (1950)"));
    EXPECT_TRUE(text.contains("Anne Smith (1948)"));
    EXPECT_FALSE(text.contains("\\par"));
    EXPECT_FALSE(text.contains("\\line"));
    EXPECT_FALSE(text.contains("<td"));
}

// --- Read from a family database ------------------------------------------------

namespace {

// Runs the calendar's reading of people against a family database, with helpers that create the
// rows it needs.
class CalendarDatabaseTest : public FamilyDbTest
{
protected:
    // The slashes in the name mark the surname. The birth date is written in a separate update,
    // and 0 leaves the person without one.
    int AddCalendarPerson(const QString& name, const QString& sex, int born)
    {
        const int id = AddPersonWithName(db, name, 0, sex);
        db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = ? WHERE [ID] = ?"), {born, id});
        return id;
    }
};

// The names of the ids from one name at a time, as the calendar asks for
// them: all at once.
std::function<QHash<int, QString>(const QList<int>&)> CalendarNamesAtOnce(const std::function<QString(int)>& nameOf)
{
    // The closure copies nameOf, so the returned function can be used after this call has ended.
    // Whatever nameOf itself captured by reference must still be alive by then.
    return [nameOf](const QList<int>& ids) {
        QHash<int, QString> names;
        for (const int id : ids)
            names.insert(id, nameOf(id));
        return names;
    };
}

} // namespace

// Reads people by id and checks which marriages come with them: one for each partner, dated by the
// first dated event, whichever spouse that event names as primary.
TEST_F(CalendarDatabaseTest, ChosenPeopleReadWithTheirMarriages)
{
    const int john = AddCalendarPerson(QStringLiteral("John /Smith/"), QStringLiteral("M"), CalendarDay(1920, 3, 14));
    const int mary = AddCalendarPerson(QStringLiteral("Mary /Brown/"), QStringLiteral("F"), CalendarDay(1922, 7, 2));
    const int anne = AddCalendarPerson(QStringLiteral("Anne /Smith/"), QStringLiteral("F"), CalendarDay(1948, 2, 29));
    CSpousetoFamSet links(db);
    ASSERT_GT(links.AddSpouseToFamily(john, mary, nullptr, true), 0);
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Flags], [Sort Date]) "
                               "VALUES (900, 'MARR', ?, ?, 0, 0, ?)"),
        {john, mary, CalendarDay(1945, 6, 9)});
    // A later marriage event of the same couple (a renewal of vows) and an
    // undated one: the first dated event counts.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Flags], [Sort Date]) "
                               "VALUES (901, 'MARR', ?, ?, 0, 0, ?)"),
        {mary, john, CalendarDay(1970, 8, 1)});
    // A sort date of 0 is lower than any real one here, so simply taking the smallest would pick
    // this event and lose the date of 1945.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Flags], [Sort Date]) "
                               "VALUES (902, 'MARR', ?, ?, 0, 0, 0)"),
        {john, mary});
    // A second family without a marriage date has no anniversary.
    const int jane = AddCalendarPerson(QStringLiteral("Jane /Doe/"), QStringLiteral("F"), 0);
    ASSERT_GT(links.AddSpouseToFamily(john, jane, nullptr, true), 0);
    // Jane would get Anne's name from the last branch, but her undated marriage is dropped, so the
    // name is not seen in the result.
    const auto nameOf = [&](int id) {
        return id == john ? QStringLiteral("John Smith") : id == mary ? QStringLiteral("Mary Brown") : QStringLiteral("Anne Smith");
    };
    // The result keeps the order of the ids asked for and skips 99999, which has no row, so four
    // ids give three people.
    const QList<CalendarPerson> people =
        CCalendarReport::ReadCalendarPeople(db, {mary, 99999, anne, john}, CalendarNamesAtOnce(nameOf));
    ASSERT_EQ(people.size(), 3);
    EXPECT_EQ(people[0].id, mary);
    EXPECT_FALSE(people[0].male);
    EXPECT_EQ(people[0].birthDate, CalendarDay(1922, 7, 2));
    // John belongs to two families and Mary to one, yet each ends up with a single marriage: the
    // three events of the couple count once, and the family with Jane has no date.
    ASSERT_EQ(people[0].marriages.size(), 1);
    EXPECT_EQ(people[0].marriages[0].partnerId, john);
    EXPECT_EQ(people[0].marriages[0].partnerName, QStringLiteral("John Smith"));
    EXPECT_EQ(people[0].marriages[0].marriageDate, CalendarDay(1945, 6, 9));
    EXPECT_EQ(people[1].id, anne);
    EXPECT_TRUE(people[1].marriages.isEmpty());
    EXPECT_TRUE(people[2].male);
    ASSERT_EQ(people[2].marriages.size(), 1);
    EXPECT_EQ(people[2].marriages[0].partnerName, QStringLiteral("Mary Brown"));

    // Into the calendar: the couple once, the husband first.
    CalendarWorld world(2024);
    world.calendar->CollectCalendarEntries(people);
    EXPECT_EQ(world.calendar->CellLines(6, 9), QStringList{QStringLiteral("John Smith and Mary Brown (1945)")});
    EXPECT_EQ(world.calendar->CellLines(2, 29), QStringList{QStringLiteral("Anne Smith (1948)")});
    EXPECT_EQ(world.calendar->CellLines(3, 14), QStringList{QStringLiteral("John Smith (1920)")});
    // A null database gives an empty list instead of a failure.
    EXPECT_TRUE(CCalendarReport::ReadCalendarPeople(nullptr, {john}, CalendarNamesAtOnce(nameOf)).isEmpty());
}

// When a calendar is passed in, only names that will appear in its cells are requested, all in one
// call. The cells must nevertheless match those made from a reading that names everyone.
TEST_F(CalendarDatabaseTest, OnlyTheNamesTheCalendarShowsAreMade)
{
    const int john = AddCalendarPerson(QStringLiteral("John /Smith/"), QStringLiteral("M"), CalendarDay(1920, 3, 14));
    const int mary = AddCalendarPerson(QStringLiteral("Mary /Brown/"), QStringLiteral("F"), CalendarDay(1922, 7, 2));
    const int anne = AddCalendarPerson(QStringLiteral("Anne /Smith/"), QStringLiteral("F"), CalendarDay(1948, 2, 29));
    // Ruth has a birth year but no month or day, so she can't fill a cell and her name is not
    // requested in any of the cases.
    const int ruth = AddCalendarPerson(QStringLiteral("Ruth /Doe/"), QStringLiteral("F"), CalendarDay(1930, 0, 0));
    CSpousetoFamSet links(db);
    ASSERT_GT(links.AddSpouseToFamily(john, mary, nullptr, true), 0);
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Flags], [Sort Date]) "
                               "VALUES (900, 'MARR', ?, ?, 0, 0, ?)"),
        {john, mary, CalendarDay(1945, 6, 9)});
    const QMap<int, QString> names{{john, QStringLiteral("John Smith")}, {mary, QStringLiteral("Mary Brown")},
        {anne, QStringLiteral("Anne Smith")}, {ruth, QStringLiteral("Ruth Doe")}};
    struct Case {
        const char* what;
        int year;
        bool birthdays, anniversaries;
        QList<int> named;  // the people whose names are made, in order
    };
    // The ids follow the chosen order Mary, John, Anne, Ruth, and for each person the marriage
    // partner comes before the person. For 2024 Mary brings John and Mary, John brings Mary and
    // John, and Anne brings only herself; repeated ids are kept. In 1921 only John, born in 1920,
    // is due, as Mary is born in 1922 and the wedding is in 1945.
    const Case cases[] = {
        {"birthdays up to the year, no wedding yet", 1921, true, true, {john}},
        {"everyone dated, the wedding from both sides", 2024, true, true, {john, mary, mary, john, anne}},
        {"anniversaries only", 2024, false, true, {john, mary, mary, john}},
        {"birthdays only", 1948, true, false, {mary, john, anne}},
        {"nothing shown", 2024, false, false, {}},
    };
    for (const Case& c : cases) {
        CalendarWorld world(c.year);
        world.options->m_ShowBirthdays = c.birthdays;
        world.options->m_ShowAnniversaries = c.anniversaries;
        // The names asked for, and in how many calls.
        QList<int> named;
        int calls = 0;
        // Stands in for the real name lookup and records each request, so the test can see both
        // the ids and the number of calls.
        const auto namesOf = [&](const QList<int>& ids) {
            named.append(ids);
            ++calls;
            QHash<int, QString> found;
            for (const int id : ids)
                found.insert(id, names.value(id));
            return found;
        };
        const QList<int> chosen{mary, john, anne, ruth};
        const QList<CalendarPerson> some = CCalendarReport::ReadCalendarPeople(db, chosen, namesOf, world.calendar.get());
        // Both checks have to come before the second reading below, which uses the same recorder
        // and would add its own ids and call.
        EXPECT_EQ(named, c.named) << c.what;
        EXPECT_EQ(calls, c.named.isEmpty() ? 0 : 1) << c.what;
        // People whose names were not requested are still returned; only the name lookup is saved.
        ASSERT_EQ(some.size(), 4) << c.what;
        // The cells are those of the calendar made with every name.
        world.calendar->CollectCalendarEntries(some);
        QStringList cellsOfSome;
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day)
                cellsOfSome.append(world.calendar->CellLines(month, day).join(u'|'));
        // Read without the calendar, so that every name is made. The new collection has to replace
        // the earlier entries in the same calendar, or each line would appear twice and the
        // comparison would fail.
        world.calendar->CollectCalendarEntries(CCalendarReport::ReadCalendarPeople(db, chosen, namesOf));
        QStringList cellsOfAll;
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day)
                cellsOfAll.append(world.calendar->CellLines(month, day).join(u'|'));
        EXPECT_EQ(cellsOfSome, cellsOfAll) << c.what;
        // The cells are empty exactly in the case that asked for no names, which keeps the
        // comparison above from passing merely because both sides are blank.
        EXPECT_EQ(cellsOfSome.join(QString()).isEmpty(), c.named.isEmpty()) << c.what;
    }
}

namespace {

// The fixed-position boxes of a drawn month whose text holds the marker.
QList<const CRichBox*> CalendarBoxesWith(const CGenRepDoc& report, const QString& marker)
{
    // The pointers are borrowed from the report's object list and are usable only while the report
    // keeps those objects.
    QList<const CRichBox*> found;
    for (CDrawObj* object : report.GetObjects())
        if (auto* box = dynamic_cast<const CRichBox*>(object); box && box->m_text.contains(marker))
            found.append(box);
    return found;
}

int CalendarLineCount(const CGenRepDoc& report)
{
    // Counts the lines inside the grid. The outer frame isn't a segment, which is why the expected
    // numbers below leave it out.
    int count = 0;
    for (CDrawObj* object : report.GetObjects())
        if (dynamic_cast<const CDrawSegment*>(object))
            ++count;
    return count;
}

} // namespace

// The drawn grid has three ways to place a sixth week, tried with March 2024: layout 0 shares the
// fifth row, layout 1 adds a sixth row, and layout 2 moves the days up into the blank cells of the
// first row.
TEST(CalendarReport, DrawnMonthWeeksAndLines)
{
    struct Case {
        int layout;
        int rows;
        bool lastWeekShared, lastWeekWrapped;
    };
    for (const Case c : {Case{0, 5, true, false}, Case{1, 6, false, false}, Case{2, 5, false, true}}) {
        CalendarWorld world(2024);
        world.options->m_WeekRowLayout = c.layout;
        world.options->m_BoxSetting[2] = 1;
        QList<CalendarPerson> people = SampleFamily();
        // 24 March is the Sunday directly above the 31st, so its box shows how much height is left
        // when the two days share a cell.
        people.append({10, QStringLiteral("Eve Moss"), false, CalendarDay(1990, 3, 24), {}});
        world.calendar->CollectCalendarEntries(people);
        const CCalendarReport::GridRect grid = world.calendar->DrawMonthGrid(3);
        EXPECT_EQ(grid.rows, c.rows) << c.layout;
        // Whole-number division, matching the grid's own positions: the expected coordinates below
        // are exact multiples of these two sizes.
        const int rowHeight = grid.height / grid.rows;
        const int columnWidth = grid.width / 7;
        // 31 March 2024 is a Sunday of the sixth week.
        const QList<const CRichBox*> last = CalendarBoxesWith(*world.report, QStringLiteral(" 31\n\\par"));
        ASSERT_EQ(last.size(), 1) << c.layout;
        if (c.lastWeekShared) {
            // The fifth row starts four rows down, and the shared day begins half a row lower and
            // half a column to the right.
            EXPECT_EQ(last[0]->m_nYOnPage, grid.top + 4 * rowHeight + rowHeight / 2);
            EXPECT_EQ(last[0]->m_nXOnPage, grid.left + columnWidth / 2);
        } else if (c.lastWeekWrapped) {
            // The first cell of the first row is free because March 2024 starts on a Friday; the
            // number is set in by 10 units.
            EXPECT_EQ(last[0]->m_nYOnPage, grid.top);
            EXPECT_EQ(last[0]->m_nXOnPage, grid.left + 10);
        } else {
            EXPECT_EQ(last[0]->m_nYOnPage, grid.top + 5 * rowHeight);
        }
        // 14 March: its names in a box below its number.
        const QList<const CRichBox*> names = CalendarBoxesWith(*world.report, QStringLiteral("Tom Smith (1952)"));
        ASSERT_EQ(names.size(), 1);
        EXPECT_TRUE(names[0]->m_text.contains(QStringLiteral("John Smith (1920)")));
        // Below the day's number, whose line is taller than 30 units.
        const int numberHeight = names[0]->m_nYOnPage - (grid.top + 2 * rowHeight);
        EXPECT_GT(numberHeight, 30);
        EXPECT_LT(numberHeight, rowHeight / 3);
        EXPECT_EQ(names[0]->m_nXOnPage, grid.left + 4 * columnWidth + 2);
        // 24 March, in the fifth row above 31 March: half a row when the
        // sixth week shares the row.
        const QList<const CRichBox*> eve = CalendarBoxesWith(*world.report, QStringLiteral("Eve Moss"));
        ASSERT_EQ(eve.size(), 1);
        // The names get what the number leaves over: of half a row when the 31st occupies the
        // lower half, otherwise of the whole row.
        EXPECT_EQ(eve[0]->m_nHeight, c.lastWeekShared ? rowHeight / 2 - numberHeight : rowHeight - numberHeight)
            << c.layout;
        // Both kinds of grid lines: rows less one across, six down.
        EXPECT_EQ(CalendarLineCount(*world.report), grid.rows - 1 + 6) << c.layout;
    }
    CalendarWorld bare(2024);
    // Horizontal lines only. September 2024 starts on a Sunday and fits its 30 days into five
    // rows, so there are four lines between them.
    bare.options->m_BoxSetting[2] = 3;
    bare.calendar->DrawMonthGrid(9);
    EXPECT_EQ(CalendarLineCount(*bare.report), 4);
    // Weekday names over the grid.
    EXPECT_EQ(CalendarBoxesWith(*bare.report, QStringLiteral("Wed")).size(), 1);
}

// The drawn form uses polylines in RTF and must contain no table rows. Its text boxes carry RTF
// paragraph marks internally, so the text output is checked for leftovers of them.
TEST(CalendarReport, DrawnSampleYearAsRtfAndText)
{
    auto rtfWorld = SampleYear(CGenDoc::kRtf, CCalendarReport::kGridDrawn);
    const QByteArray rtf = CalendarOutput(*rtfWorld->report, CGenDoc::kRtf);
    ExpectReportGolden(rtf, "calendar-2024-drawn.rtf");
    EXPECT_TRUE(rtf.contains("Peter <Pete> Smith & Sons \\{Ltd\\} (1950)"));
    EXPECT_TRUE(rtf.contains("\\dppolyline"));
    EXPECT_FALSE(rtf.contains("\\trowd"));
    auto textWorld = SampleYear(CGenDoc::kText, CCalendarReport::kGridDrawn);
    const QByteArray text = CalendarOutput(*textWorld->report, CGenDoc::kText);
    ExpectReportGolden(text, "calendar-2024-drawn.txt");
    EXPECT_TRUE(text.contains("Peter <Pete> Smith & Sons {Ltd} (1950)"));
    EXPECT_FALSE(text.contains("\\par"));
    // HTML always takes the table.
    auto htmlWorld = SampleYear(CGenDoc::kHtml, CCalendarReport::kGridDrawn);
    EXPECT_TRUE(CalendarOutput(*htmlWorld->report, CGenDoc::kHtml).contains("<table"));
}

namespace {

// The boxes of a page with the rectangle each covers there (page units):
// text blocks by what their text measured, the frame and the lines by
// their corners.
struct PlacedCalendarObject {
    // A drawn object paired with its readable text and the area it covers, so that a failed
    // overlap check can say which two objects collided.
    const CDrawObj* object = nullptr;
    QString what;
    QRect rect;
};

// Call this after Paginate, since the page membership and page coordinates it reads are settled
// there. The objects come back in the order of the report's list, which the overlap test relies on
// to tell title, weekday names and days apart.
QList<PlacedCalendarObject> CalendarObjectsOnPage(CGenRepDoc& report, int page)
{
    QList<PlacedCalendarObject> placed;
    for (CDrawObj* object : report.GetObjects()) {
        if (!object->IsOnPage(page) || report.IsScreenOnly(object))
            continue;
        PlacedCalendarObject item;
        item.object = object;
        if (auto* box = dynamic_cast<const CRichBox*>(object)) {
            QString plain = box->m_text;
            // Strips RTF control words, each with its optional number and one following space, so
            // that "\fs20 Wed" becomes "Wed". The call to simplified then removes the line breaks
            // and spare spaces left around the text.
            plain.remove(QRegularExpression(QStringLiteral(R"(\\[a-z]+-?\d* ?)")));
            item.what = plain.simplified();
            // A box with nothing but control words shows no text, so it can't collide with
            // anything visible.
            if (item.what.isEmpty())
                continue;
        } else {
            item.what = QStringLiteral("<drawing>");
        }
        item.rect = QRect(object->m_nPageX, object->m_nPageY, object->m_nWidth, object->m_nHeight);
        placed.append(item);
    }
    return placed;
}

} // namespace

// Lays out a whole year in each of four combinations of weekday name form, framed header and
// sixth-week layout, then checks the geometry page by page: texts apart from each other, each text
// on the right side of the frame, and no line through a text.
TEST(CalendarReport, DrawnMonthObjectsNeverOverlap)
{
    struct Case {
        int headingStyle; // the weekday names' form: 1 full, 3 short
        int framedHeader;
        int layout;
    };
    for (const Case c : {Case{1, 0, 0}, Case{1, 1, 1}, Case{3, 0, 2}, Case{3, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.headingStyle << " " << c.framedHeader << " " << c.layout);
        auto world = std::make_unique<CalendarWorld>(2024, CGenDoc::kRtf);
        world->options->m_GenerationHeadingStyle = c.headingStyle;
        world->options->m_GenerationHeadingChoice = c.framedHeader;
        world->options->m_WeekRowLayout = c.layout;
        world->options->m_BoxSetting[2] = 1;
        QList<CalendarPerson> people = SampleFamily();
        // A day with many names, in the first row of its month.
        for (int i = 0; i < 6; ++i)
            people.append({20 + i, QStringLiteral("Cousin %1 Whitfield").arg(i), false, CalendarDay(1960 + i, 3, 1), {}});
        world->calendar->CollectCalendarEntries(people);
        for (int month = 1; month <= 12; ++month) {
            auto made = std::make_unique<CRepSection>();
            made->m_SectionType = CRepSection::kCalendarMonth;
            made->m_KeyId = month;
            made->m_NewPage = 1;
            made->m_Title = QStringLiteral("Month %1").arg(month);
            CRepSection* section = world->report->AddReportSection(std::move(made));
            world->report->BuildHeaderParts(*section);
            world->calendar->WriteCalendarSection(*section, CCalendarReport::kGridDrawn);
        }
        CMyDC dc;
        // Pagination has to run before the page records and positions are read. Twelve pages for
        // twelve sections also show that the crowded March doesn't spill over to a second page.
        world->report->Paginate(dc);
        ASSERT_EQ(world->report->PageRecordCount(), 12);
        for (int page = 1; page <= 12; ++page) {
            SCOPED_TRACE(page);
            const CRepPage* record = world->report->PageRecord(page);
            ASSERT_NE(record, nullptr);
            QList<PlacedCalendarObject> texts, lines;
            QRect frame;
            // Taken by value because the rectangle of a drawing is shifted below.
            for (PlacedCalendarObject o : CalendarObjectsOnPage(*world->report, page)) {
                if (o.what != QStringLiteral("<drawing>")) {
                    texts.append(o);
                    continue;
                }
                // Drawings stand at their offset from the text area.
                o.rect.translate(record->m_TextArea.left, record->m_TextArea.top);
                // The first drawing with both a width and a height is the frame. Grid lines have
                // no extent in one direction, so they go to the other list.
                if (o.rect.width() > 0 && o.rect.height() > 0 && frame.isNull())
                    frame = o.rect;
                else
                    lines.append(o);
            }
            ASSERT_FALSE(frame.isNull());
            // At least one title, seven weekday names and the 28 days of the shortest possible
            // month. This also covers the fixed indexes used below: 0 is the title and 1 to 7 are
            // the weekday names.
            ASSERT_GE(texts.size(), 1 + 7 + 28);
            // No two texts share a point.
            for (qsizetype i = 0; i < texts.size(); ++i)
                for (qsizetype j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(texts[i].rect.intersects(texts[j].rect))
                        << texts[i].what.toStdString() << " / " << texts[j].what.toStdString();
            // The title stands above the grid, the days inside it; the
            // weekday names above it or, framed, inside it.
            const PlacedCalendarObject& title = texts.first();
            EXPECT_EQ(title.what, QStringLiteral("Month %1").arg(page));
            EXPECT_LE(title.rect.bottom(), frame.top()) << title.rect.bottom() << " " << frame.top();
            for (qsizetype i = 1; i < texts.size(); ++i) {
                const bool weekday = i <= 7;
                if (weekday && !c.framedHeader)
                    EXPECT_LE(texts[i].rect.bottom(), frame.top()) << texts[i].what.toStdString();
                else
                    EXPECT_TRUE(frame.contains(texts[i].rect)) << texts[i].what.toStdString();
            }
            // No grid line runs through a text.
            for (const PlacedCalendarObject& line : lines) {
                for (const PlacedCalendarObject& text : texts) {
                    const QRect& r = text.rect;
                    const QRect& l = line.rect;
                    // A line of height 0 is horizontal, any other is treated as vertical. The
                    // comparisons are strict, so touching an edge is allowed: for a text from 100
                    // to 119 a horizontal line at 100 passes and one at 110 fails.
                    const bool crosses = l.height() == 0
                        ? (l.top() > r.top() && l.top() < r.bottom() && l.left() < r.right() && l.right() > r.left())
                        : (l.left() > r.left() && l.left() < r.right() && l.top() < r.bottom() && l.bottom() > r.top());
                    EXPECT_FALSE(crosses) << text.what.toStdString();
                }
            }
        }
    }
}

// The weekday names have to fit their columns. Wider side margins make the columns narrower, and a
// name that is too wide falls back from the full form to three letters and then to one.
TEST(CalendarReport, DrawnWeekdayNamesShortenToFitTheirColumns)
{
    struct Case {
        int sideMargins; // measurement: 1000 an inch
        int headingStyle;
        int headingFont; // tenths of a point, negative; 0 the default
        const char* shown; // the name of Wednesday over its column
    };
    // A font of -80 is 8 points, small enough for the full name at normal margins, while the
    // default font already forces the short one. The fallback keeps the chosen capitals, so
    // WEDNESDAY becomes WED. With margins of 2900 even the short name is too wide, and only W
    // remains.
    const Case cases[] = {
        // A small font: the names as chosen.
        {1000, 1, -80, "Wednesday"},
        {1000, 2, -80, "WEDNESDAY"},
        {1000, 3, -80, "Wed"},
        // Columns too narrow for the whole name take the short one, and
        // too narrow for that its first letter.
        {1000, 1, 0, "Wed"},
        {1000, 2, 0, "WED"},
        {1000, 3, 0, "Wed"},
        {2900, 1, 0, "W"},
        {3900, 3, 0, "W"},
    };
    for (const Case& c : cases) {
        auto made = std::make_unique<CalendarWorld>(2024, CGenDoc::kRtf, c.sideMargins, c.headingStyle, c.headingFont);
        made->calendar->DrawMonthGrid(9);
        QStringList names;
        for (CDrawObj* object : made->report->GetObjects()) {
            auto* box = dynamic_cast<const CRichBox*>(object);
            // The weekday names are recognised by the style switch in their text. Exactly seven
            // matches are required below, which shows that no other box was picked up and makes
            // the access at index 3 valid.
            if (box && box->m_text.contains(made->report->SwitchStyle(8, 0))) {
                QString plain = box->m_text;
                plain.remove(QRegularExpression(QStringLiteral(R"(\\[a-z]+-?\d* ?)")));
                names << plain.simplified();
            }
        }
        ASSERT_EQ(names.size(), 7) << c.sideMargins;
        // Weeks start on Sunday here, so index 3 is Wednesday.
        EXPECT_EQ(names.at(3), QString::fromLatin1(c.shown))
            << c.sideMargins << " " << c.headingStyle << " " << c.headingFont;
    }
}

// One visible effect of one option of each report option page, run from the
// real main window: the option set on its page as a user sets it, Run, and
// the report window's report (its RTF and its pages) shows the effect; the
// same run without the option does not.
#include "ReportRunFixture.h"

#include "layout/MyDC.h"
#include "layout/RichBox.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepPage.h"
#include "reportdefs/ReportTypes.h"
#include "views/reports/RepBodyPages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The person's reference number: it picks him on the selection page and is also the Ref that
// AddPhotograph's link row points to.
constexpr int kPagesThomas = 1;

class OptionPageRunTest : public ReportRunFixture
{
protected:
    // Brings the page of type T to the front before its controls are used. A missing page or a
    // refused switch is recorded with EXPECT, since ASSERT cannot be used in a function that
    // returns a value; the caller then gets null or the page as it is.
    template <typename T> static T* ShowPage(CRepOptionsView* view)
    {
        T* page = view->page<T>();
        EXPECT_NE(page, nullptr);
        if (page) {
            EXPECT_TRUE(view->sheet()->SetActivePage(page));
        }
        return page;
    }
    // setText alone does not emit textEdited, which Qt keeps for typing by the user, so it is
    // emitted by hand for any page code that listens to it. The ASSERT leaves this helper, not the
    // calling test.
    static void Type(QLineEdit* edit, const QString& text)
    {
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
        emit edit->textEdited(text);
    }
    // As with Type: setCurrentIndex changes the combo but emits no activated signal, which Qt
    // sends when the user picks an entry.
    static void Choose(QComboBox* combo, int index)
    {
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Makes a real picture file in the test's folder, then a Multimedia row for it and a link row
    // from the person to that row.
    void AddPhotograph(int person)
    {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(QColor(200, 120, 90));
        const QString path = dir.filePath(QStringLiteral("photograph%1.png").arg(person));
        ASSERT_TRUE(image.save(path));
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name], [Title]) "
                                   "VALUES ('Photograph', 1, ?, 'Photograph')"),
            {path});
        // The bound values are worked out before this insert runs, so the last row id is still
        // that of the Multimedia row above. Another insert between the two would link the person
        // to the wrong row.
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                                   "VALUES ('I', ?, ?, 1)"),
            {person, db->GetLastInsertRowId()});
    }
    // Runs a descendant report of Thomas (one generation) with the page's
    // option set by set (none: as it is); the report's RTF.
    QString RunWith(const std::function<void(CRepOptionsView*)>& set, CGenRepDoc** made = nullptr)
    {
        // Counts on through all tests of the process, so each run saves to a file name of its own:
        // run1.rtf, run2.rtf and so on.
        static int run = 0;
        return RunAndSave(ReportType::kDescendant, kPagesThomas, 1, QStringLiteral("run%1.rtf").arg(++run), set, made);
    }
};

// The ink in the band between the paper's edge and the text area of page
// 1 as the report window draws it.
int MarginInk(CGenRepDoc& report)
{
    // One pixel for each unit of the paper size, so the text area's coordinates can be compared
    // with pixel positions directly.
    QImage image(report.m_nPaperWidth, report.m_nPaperHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter);
    report.DrawPage(dc, nullptr, 1, nullptr);
    painter.end();
    const PageRect text = report.PageRecord(1)->m_TextArea;
    int ink = 0;
    // Scans the full height of the left margin and stops two pixels short of the text, so letters
    // touching the edge do not count: with text.left at 96, x runs from 0 to 93. A pixel darker
    // than grey 160 adds one, white paper adds nothing.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < text.left - 2 && x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 160;
    return ink;
}

// One plain run is the baseline for all seven cases, which makes eight runs in all. A check that
// already held in the plain report would prove nothing about its option.
TEST_F(OptionPageRunTest, EachPageOptionShowsInTheRunReport)
{
    using Shows = std::function<bool(const QString& rtf, CGenRepDoc& report)>;
    // The text is captured by value because the returned function outlives the temporary string it
    // was made from.
    const auto holds = [](const QString& text) {
        return Shows([text](const QString& rtf, CGenRepDoc&) { return rtf.contains(text); });
    };
    struct Case {
        const char* page;
        std::function<void(CRepOptionsView*)> set;
        // What the report shows with the option and not without it.
        Shows shows;
    };
    const Case cases[] = {
        {"front matter: a title page with its subtitle",
            [](CRepOptionsView* view) {
                auto* front = ShowPage<CRepFrontPage>(view);
                // click toggles the box and emits clicked, as a user's press does. The case
                // therefore relies on the box being off in the defaults; the check boxes of the
                // narrative and frames cases rely on the same.
                front->control<QCheckBox>(1690)->click();
                Type(front->control<QLineEdit>(1303), QStringLiteral("The Hartwells of Ashby"));
            },
            holds(QStringLiteral("The Hartwells of Ashby"))},
        {"headers: the odd-page header text",
            [](CRepOptionsView* view) {
                auto* headers = ShowPage<CRepHeadersPage>(view);
                // The check looks for the person's name in place of [KEY], so it covers the
                // replacement as well as the header itself.
                headers->control<QComboBox>(1303)->setEditText(QStringLiteral("[KEY] and his family"));
            },
            holds(QStringLiteral("Thomas Hartwell and his family"))},
        {"format: a half-inch top margin",
            [](CRepOptionsView* view) {
                auto* format = ShowPage<CRepFormatPage>(view);
                // RTF measures in twips, 1440 to the inch, so 0.5 inch becomes \margt720. The
                // \margb that follows in the expected text keeps a longer number such as 7200 from
                // matching.
                Type(format->control<QLineEdit>(1704), QStringLiteral("0.5"));
            },
            holds(QStringLiteral("\\margt720\\margb"))},
        {"back matter: footnotes instead of endnotes",
            [](CRepOptionsView* view) {
                auto* back = ShowPage<CRepBackPage>(view);
                // In RTF \chftn is the automatic note number; the expected text has the footnote
                // group directly after it.
                back->control<QRadioButton>(1165)->click();
            },
            holds(QStringLiteral("\\chftn{\\footnote\\pard"))},
        {"media: the person's photograph beside the text",
            [this](CRepOptionsView* view) {
                // Added here and not before the table, so the plain run, made earlier, has no
                // photograph from this test to show.
                AddPhotograph(kPagesThomas);
                auto* media = ShowPage<CRepMediaPage>(view);
                media->control<QRadioButton>(1875)->click();
                Choose(media->control<QComboBox>(1734), 1);
                Choose(media->control<QComboBox>(1798), 1);
                Choose(media->control<QComboBox>(1196), 3);
            },
            holds(QStringLiteral("\\pvpara\\phmrg"))},
        {"narrative: note numbers in brackets",
            [](CRepOptionsView* view) {
                auto* narrative = ShowPage<CRepNarrativePage>(view);
                // The expected text has the bracket between the start of the superscript and the
                // note number, so a bracket elsewhere in the report does not satisfy it.
                narrative->control<QCheckBox>(1874)->click();
            },
            holds(QStringLiteral("\\super[\\chftn"))},
        {"frames: the page border drawn",
            [](CRepOptionsView* view) {
                auto* frames = ShowPage<CRepFramesPage>(view);
                // The effect of this case is judged on the drawn page through MarginInk: more than
                // 100 dark pixels must stand in the left margin.
                frames->control<QCheckBox>(1739)->click();
                Type(frames->control<QLineEdit>(1460), QStringLiteral("0.1"));
            },
            Shows([](const QString&, CGenRepDoc& report) { return MarginInk(report) > 100; })},
    };
    CGenRepDoc* plainReport = nullptr;
    const QString plain = RunWith({}, &plainReport);
    ASSERT_FALSE(plain.isEmpty());
    ASSERT_NE(plainReport, nullptr);
    // Judged before the next run closes the plain report's window.
    std::vector<bool> plainShows;
    // Results are kept in the order of the cases, so plainShows[i] belongs to cases[i] in the loop
    // below.
    for (const Case& c : cases)
        plainShows.push_back(c.shows(plain, *plainReport));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The cases share the same expectations, so the trace is what names the failing one.
        SCOPED_TRACE(c.page);
        EXPECT_FALSE(plainShows[i]) << "not without the option";
        CGenRepDoc* report = nullptr;
        const QString rtf = RunWith(c.set, &report);
        ASSERT_NE(report, nullptr);
        // On failure, prints 600 characters from the person's entry. If that mark is missing,
        // indexOf gives -1 and the excerpt starts at the beginning of the RTF.
        EXPECT_TRUE(c.shows(rtf, *report)) << rtf.mid(rtf.indexOf(QStringLiteral("Thomas Hartwell{")), 600).toStdString();
        // The frames case ignores the RTF in its own check, so for that case this is what shows
        // the saved text has content.
        EXPECT_TRUE(rtf.contains(QStringLiteral("Thomas Hartwell"))) << "the report itself is there";
    }
}

// With footnotes chosen on the back page the notes stand at the foot of
// the report window's page; with endnotes (the default) they do not.
TEST_F(OptionPageRunTest, FootnotesStandAtThePageFootOnlyWhenChosen)
{
    for (const bool footnotes : {false, true}) {
        SCOPED_TRACE(footnotes);
        CGenRepDoc* report = nullptr;
        RunWith(
            [footnotes](CRepOptionsView* view) {
                if (footnotes)
                    ShowPage<CRepBackPage>(view)->control<QRadioButton>(1165)->click();
            },
            &report);
        ASSERT_NE(report, nullptr);
        // Without this, a report with no page records would give an empty text and pass the
        // endnotes round for the wrong reason.
        ASSERT_TRUE(report->IsPaginated());
        QString feet;
        // Pages are numbered from 1. The feet of all pages are joined because the note may fall on
        // any of them.
        for (int page = 1; page <= report->PageRecordCount(); ++page)
            feet += report->PageRecord(page)->m_FootnoteText;
        EXPECT_EQ(feet.contains(QStringLiteral("Parish registers of St Helen")), footnotes) << feet.toStdString();
    }
}

// The calendar's content page: the year typed names the months; birthdays
// switched off leave Thomas's birthday out.
TEST_F(OptionPageRunTest, TheCalendarContentPageShowsInTheCalendar)
{
    // Opens, sets and runs the calendar, then returns its saved text. On failure it records the
    // fault and returns an empty string, so callers also check for text that must be present.
    const auto runCalendar = [this](const std::function<void(CRepCalContentPage*)>& set) {
        CRepOptionsView* view = OpenFromReportsMenu(ReportType::kCalendar);
        EXPECT_NE(view, nullptr);
        if (!view)
            return QString();
        ChoosePerson(view, kPagesThomas);
        auto* content = ShowPage<CRepCalContentPage>(view);
        EXPECT_NE(content, nullptr);
        if (content && set)
            set(content);
        CGenRepView* window = Run(view);
        EXPECT_NE(window, nullptr) << messages.join(u'|').toStdString();
        static int run = 0;
        return window ? QString::fromUtf8(SavedAs(window, QStringLiteral("calendar%1.txt").arg(++run))) : QString();
    };
    const QString in1888 = runCalendar([](CRepCalContentPage* page) {
        Type(page->control<QLineEdit>(1980), QStringLiteral("1888"));
    });
    EXPECT_TRUE(in1888.contains(QStringLiteral("March 1888"))) << in1888.left(600).toStdString();
    // Shows that the birthday appears with the box left at its default; otherwise its absence in
    // the second run would mean nothing.
    EXPECT_TRUE(in1888.contains(QStringLiteral("Thomas Hartwell"))) << "his birthday in March";
    const QString without = runCalendar([](CRepCalContentPage* page) {
        Type(page->control<QLineEdit>(1980), QStringLiteral("1888"));
        // A click toggles, so it is made only when the box is on; otherwise it would switch
        // birthdays on.
        if (page->control<QCheckBox>(1981)->isChecked())
            page->control<QCheckBox>(1981)->click();
    });
    // The month must still be there, as an empty calendar would also lack the name.
    EXPECT_TRUE(without.contains(QStringLiteral("March 1888")));
    EXPECT_FALSE(without.contains(QStringLiteral("Thomas Hartwell"))) << without.left(600).toStdString();
}

// The sort page: a list of three people sorted by name, ascending and
// descending, instead of in the order they were chosen.
TEST_F(OptionPageRunTest, TheSortPageOrdersTheListRows)
{
    // The sign of direction picks the sort: 0 leaves the sort page untouched, a positive number
    // sorts ascending, a negative one descending.
    const auto runList = [this](int direction) {
        CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
        EXPECT_NE(view, nullptr);
        if (!view)
            return QString();
        CRepIndividualsPage* selection = view->individualsPage();
        EXPECT_TRUE(view->sheet()->SetActivePage(selection));
        selection->TypeIntoRow(0, QStringLiteral("1"));
        selection->TypeIntoRow(1, QStringLiteral("3"));
        selection->TypeIntoRow(2, QStringLiteral("5"));
        if (direction != 0) {
            auto* sort = ShowPage<CRepSortPage>(view);
            EXPECT_NE(sort, nullptr);
            if (!sort)
                return QString();
            sort->control<QRadioButton>(direction > 0 ? CRepSortPage::kAscending : CRepSortPage::kDescending)->click();
            auto* available = sort->control<QListWidget>(CRepSortPage::kAvailable);
            // An exact match keeps out other fields whose titles merely contain the word.
            const QList<QListWidgetItem*> names = available->findItems(QStringLiteral("Name"), Qt::MatchExactly);
            EXPECT_EQ(names.size(), 1);
            if (names.isEmpty())
                return QString();
            // The entry is selected first because the Add button is pressed next, as a user would
            // do it.
            names.first()->setSelected(true);
            sort->control<QPushButton>(CRepSortPage::kAdd)->click();
        }
        CGenRepView* window = Run(view);
        EXPECT_NE(window, nullptr) << messages.join(u'|').toStdString();
        static int run = 0;
        return window ? QString::fromUtf8(SavedAs(window, QStringLiteral("list%1.txt").arg(++run))) : QString();
    };
    // Reduces the saved list to given names in line order, such as "Thomas,William,Ann". A person
    // found on two lines appears twice, so a repeated row fails the comparison too.
    const auto order = [](const QString& text) {
        QStringList names;
        for (const QString& line : text.split(u'\n'))
            for (const char* name : {"Thomas Hartwell", "William Hartwell", "Ann Hartwell"})
                if (line.contains(QLatin1String(name)))
                    names.append(QLatin1String(name).left(QLatin1String(name).indexOf(u' ')));
        return names.join(u',');
    };
    // The chosen order matches neither sorted one, so a sort that did nothing would be noticed.
    // All three share a surname, which leaves the given name to decide.
    EXPECT_EQ(order(runList(0)), QStringLiteral("Thomas,William,Ann")) << "as chosen";
    EXPECT_EQ(order(runList(1)), QStringLiteral("Ann,Thomas,William"));
    EXPECT_EQ(order(runList(-1)), QStringLiteral("William,Thomas,Ann"));
}

} // namespace

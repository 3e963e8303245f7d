// Pedigree reports in tree style and Outline reports run from the real
// main window on the sample family: Reports menu, the person chosen, Run;
// the report window opens and its report, saved as RTF and as text, reads
// as the tree of the person's ancestors or descendants.
#include "ReportRunFixture.h"
#include "ui/ControlNames.h"

#include "layout/DrawSegment.h"
#include "layout/RichBox.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"
#include "reports/GenRepDoc.h"
#include "ui/MySheet.h"
#include "views/layout/GenRepView.h"
#include "views/layout/PageLayoutDocument.h"
#include "views/reports/RepIndividualsPage.h"
#include "views/reports/RepOptionsView.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

constexpr int kTreeThomas = 1;
constexpr int kTreeDavid = 28;

class TreeReportRunTest : public ReportRunFixture
{
protected:
    static void ChooseSubtype(CRepOptionsView* view, int index)
    {
        QComboBox* combo = view->individualsPage()->subtypeCombo();
        ASSERT_GT(combo->count(), index);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
};

TEST_F(TreeReportRunTest, PedigreeTreeOfDavidShowsHisAncestors)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kPedigree);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kTreeDavid);
    ChooseSubtype(view, 2);
    ASSERT_EQ(view->options().m_ReportSubtype, 2);
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    ExpectGolden(SavedAs(window, QStringLiteral("david.rtf")), "pedigree-tree-of-david.rtf");
    ExpectGolden(SavedAs(window, QStringLiteral("david.txt")), "pedigree-tree-of-david.txt");
}

TEST_F(TreeReportRunTest, OutlineOfThomasShowsHisDescendantsAndTheirSpouses)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kOutline);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kTreeThomas);
    // Three generations: Thomas, his children and his grandchildren.
    view->individualsPage()->generationsGroup()->button(1)->click();
    view->individualsPage()->firstGenerationEdit()->setText(QStringLiteral("1"));
    view->individualsPage()->lastGenerationEdit()->setText(QStringLiteral("3"));
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    ExpectGolden(SavedAs(window, QStringLiteral("thomas.rtf")), "outline-of-thomas.rtf");
    ExpectGolden(SavedAs(window, QStringLiteral("thomas.txt")), "outline-of-thomas.txt");
}

// Chart style (sub-kind 1): the persons known and nothing else; form style
// (sub-kind 0): blank forms where nobody is known.
struct TreeChartCase {
    int subtype;
    int forms;
};
class TreeChartRunTest : public TreeReportRunTest, public ::testing::WithParamInterface<TreeChartCase>
{
};

TEST_P(TreeChartRunTest, PedigreeChartOfDavidDrawsHisAncestorsOnAChartPage)
{
    const TreeChartCase c = GetParam();
    {
        CRepOptionsView* view = OpenFromReportsMenu(ReportType::kPedigree);
        ASSERT_NE(view, nullptr);
        ChoosePerson(view, kTreeDavid);
        ChooseSubtype(view, c.subtype);
        ASSERT_EQ(view->options().m_ReportSubtype, c.subtype);
        CGenRepView* window = Run(view);
        ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        CGenRepDoc* report = dynamic_cast<CGenRepDoc*>(window->Document()->Doc());
        ASSERT_NE(report, nullptr);
        // David, Alfred, Rose, Joseph, Ann and her parents Thomas and Eliza on one chart.
        struct Person {
            int position;
            const char* name;
        };
        const Person people[] = {{0, "1. David Carver"}, {1, "2. Alfred Carver"}, {2, "3. Rose Whitby"},
            {3, "4. Joseph Carver"}, {4, "5. Ann Hartwell"}, {9, "10. Thomas Hartwell"}, {10, "11. Eliza Brook"}};
        int forms = 0;
        for (const auto& place : report->m_pedigreeChartPlaces)
            forms += place.individualId == 0 ? 1 : 0;
        EXPECT_EQ(forms, c.forms);
        EXPECT_EQ(report->m_pedigreeChartPlaces.size(), 7 + c.forms);
        // The chart has a page of its own, the last of the report.
        int chartPage = 0;
        QMap<int, int> lineOf;
        for (const Person& person : people) {
            int found = 0;
            for (CDrawObj* object : report->GetObjects()) {
                auto* box = dynamic_cast<CRichBox*>(object);
                if (!box || !box->m_bFixedPosition || !box->m_text.contains(QString::fromUtf8(person.name)))
                    continue;
                ++found;
                chartPage = chartPage ? chartPage : box->m_nFirstPage;
                EXPECT_EQ(box->m_nFirstPage, chartPage) << person.name;
                lineOf[person.position] = box->m_nYOnPage + box->m_nHeight;
            }
            EXPECT_EQ(found, 1) << person.name;
        }
        // Fathers above their child, mothers below, each pair closer than
        // the generation before.
        for (const Person& person : people) {
            if (person.position == 0)
                continue;
            const int child = (person.position - 1) / 2;
            if (person.position % 2 == 1) {
                EXPECT_LT(lineOf.value(person.position), lineOf.value(child)) << person.name;
            } else {
                EXPECT_GT(lineOf.value(person.position), lineOf.value(child)) << person.name;
            }
        }
        EXPECT_EQ(lineOf.value(1) + lineOf.value(2), 2 * lineOf.value(0));
        EXPECT_LT(lineOf.value(4) - lineOf.value(3), lineOf.value(2) - lineOf.value(1));
        EXPECT_EQ(chartPage, report->PageRecordCount());
        const QByteArray text = SavedAs(window, QStringLiteral("david-chart.txt"));
        EXPECT_TRUE(text.contains("Chart 1")) << text.toStdString();
        EXPECT_TRUE(text.contains("2. Alfred Carver\nBirth: 15\u00A0August 1904, Nottingham, Nottinghamshire, England\n"))
            << text.toStdString();
        ExpectGolden(text, c.subtype == 1 ? "pedigree-chart-of-david.txt" : "pedigree-form-of-david.txt");
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, TreeChartRunTest, ::testing::Values(TreeChartCase{1, 0}, TreeChartCase{0, 8}));

// Generations per chart and the first chart's number, chosen on the
// selection page, shape the chart: six generations in six columns, the
// chart numbered from the number typed.
TEST_F(TreeReportRunTest, PedigreeChartTakesItsGenerationsAndFirstNumberFromTheSelectionPage)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kPedigree);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kTreeDavid);
    ChooseSubtype(view, 0);
    auto* generations = view->individualsPage()->findChild<QComboBox*>(QStringLiteral("pedigreeCombo"));
    auto* firstNumber = view->individualsPage()->findChild<QLineEdit*>(QStringLiteral("pedigreeNumberEdit"));
    ASSERT_NE(generations, nullptr);
    ASSERT_NE(firstNumber, nullptr);
    ASSERT_EQ(generations->count(), 3);
    generations->setCurrentIndex(2);
    emit generations->activated(2);
    firstNumber->setText(QStringLiteral("5"));
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    CGenRepDoc* report = dynamic_cast<CGenRepDoc*>(window->Document()->Doc());
    ASSERT_NE(report, nullptr);
    // 63 positions: David's seven known ancestors and himself, 56 forms.
    ASSERT_EQ(report->m_pedigreeChartPlaces.size(), 63);
    for (const auto& place : report->m_pedigreeChartPlaces)
        EXPECT_EQ(place.chartPage, 5);
    int lines = 0;
    bool heading = false;
    for (CDrawObj* object : report->GetObjects()) {
        lines += dynamic_cast<CDrawSegment*>(object) ? 1 : 0;
        if (auto* box = dynamic_cast<CRichBox*>(object))
            heading = heading || box->m_text.contains(QStringLiteral("Chart 5"));
    }
    EXPECT_EQ(lines, 63);
    EXPECT_TRUE(heading);
    // Even in the last, tightest column a form's first line has room: no
    // detail box is lower than a one-line name.
    int lowestForm = 1 << 20, lowestName = 1 << 20;
    for (CDrawObj* object : report->GetObjects()) {
        auto* box = dynamic_cast<CRichBox*>(object);
        if (!box || !box->m_bFixedPosition)
            continue;
        if (box->m_text.contains(QStringLiteral("Birth:")))
            lowestForm = std::min(lowestForm, box->m_nHeight);
        else if (box->m_text.contains(QStringLiteral("Rose Whitby")))
            lowestName = std::min(lowestName, box->m_nHeight);
    }
    EXPECT_GE(lowestForm, lowestName);
}

// An outline in relation mode 3 with David Carver as the second person
// shows only the line from Thomas down to David: each person on it with
// the spouse line of the family the line passes through.
TEST_F(TreeReportRunTest, OutlineConnectionFromThomasToDavidShowsOnlyTheLine)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kOutline);
    ASSERT_NE(view, nullptr);
    // An outline's relation comes from its option file: the page shows
    // the options it holds.
    view->options().m_SecondChoice = 3;
    view->individualsPage()->TransferData(false);
    ChoosePerson(view, kTreeThomas);
    view->individualsPage()->TypeIntoRow(1, QString::number(kTreeDavid));
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    const QString text = QString::fromUtf8(SavedAs(window, QStringLiteral("line.txt"))).simplified();
    const QStringList line = {QStringLiteral("1. Thomas Hartwell; Birth: 14"), QStringLiteral("+ Eliza Brook;"),
        QStringLiteral("2. Ann Hartwell;"), QStringLiteral("+ Joseph Carver;"), QStringLiteral("3. Alfred Carver;"),
        QStringLiteral("4. David Carver;")};
    qsizetype at = 0;
    for (const QString& person : line) {
        const qsizetype found = text.indexOf(person, at);
        EXPECT_GE(found, at) << person.toStdString() << "\n" << text.toStdString();
        at = std::max(at, found);
    }
    for (const char* other : {"William Hartwell", "Mary Carver", "Henry Hartwell", "Margaret Fenn"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(other))) << other;
    // Six lines: three joins of the tree between them.
    EXPECT_EQ(text.count(QStringLiteral("└─")) + text.count(QStringLiteral("├─")), 3) << text.toStdString();
}

TEST_F(TreeReportRunTest, OutlineConnectionToSomeoneNotDescendedOpensNoReport)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kOutline);
    ASSERT_NE(view, nullptr);
    // An outline's relation comes from its option file: the page shows
    // the options it holds.
    view->options().m_SecondChoice = 3;
    view->individualsPage()->TransferData(false);
    ChoosePerson(view, kTreeThomas);
    view->individualsPage()->TypeIntoRow(1, QStringLiteral("2")); // his wife
    const int windows = int(frame->mdiArea()->subWindowList().size());
    EXPECT_EQ(Run(view), nullptr);
    EXPECT_EQ(int(frame->mdiArea()->subWindowList().size()), windows);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("exactly two people"))) << messages[0].toStdString();
}

} // namespace

// Running a report from the report options window of the real main window
// on the sample family: Reports menu, the person chosen, Run; the report
// window that opens holds the report, which is saved as RTF and as text and
// compared with the files expected.
#include "ReportRunFixture.h"

#include <QComboBox>

#include "database/LineageStruct.h"
#include "layout/RichBox.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"
#include "reports/GenRepDoc.h"
#include "ui/MySheet.h"
#include "views/layout/GenRepView.h"
#include "views/layout/GenWebView.h"
#include "prefs/OptionsDoc.h"
#include "views/layout/PageLayoutDocument.h"
#include "views/reports/RepBodyPages.h"
#include "views/reports/RepIndividualsPage.h"
#include "views/reports/RepOptionsView.h"
#include "views/reports/RepSectionsPage.h"

#include <QAction>
#include <QButtonGroup>
#include <QDate>
#include <QDir>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

constexpr int kRunThomas = 1;

class ReportRunWindowTest : public ReportRunFixture
{
protected:
    // The blocks' texts, each on a line of its own, as a reader reads them:
    // the hidden index entries and the notes' texts left out, bold names
    // as plain names.
    static QString AllText(CGenDoc* doc)
    {
        QString all;
        for (CDrawObj* object : doc->GetObjects()) {
            if (auto* box = dynamic_cast<CRichBox*>(object))
                all += QStringLiteral("\n") + box->m_text;
        }
        static const QRegularExpression indexEntry(QStringLiteral(R"(\{\\xe \\v \{[^}]*\}\})"));
        static const QRegularExpression note(
            QStringLiteral(R"(\{\n\\super\\chftn\{\\footnote.*?\{\\chftn\}\.\\tab [^}]*\}\})"));
        all.remove(indexEntry);
        all.remove(note);
        // A name in bold reads as the name.
        static const QRegularExpression bold(QStringLiteral(R"(\{\\b ([^{}]*)\})"));
        all.replace(bold, QStringLiteral("\\1"));
        return all;
    }
    int ReportWindows() const
    {
        int count = 0;
        for (QMdiSubWindow* window : frame->mdiArea()->subWindowList())
            count += qobject_cast<CGenRepView*>(window->widget()) ? 1 : 0;
        return count;
    }
};

TEST_F(ReportRunWindowTest, DescendantReportOfThomasRunsIntoTheReportWindow)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kRunThomas);
    // Two generations: Thomas and his children.
    view->individualsPage()->generationsGroup()->button(1)->click();
    view->individualsPage()->firstGenerationEdit()->setText(QStringLiteral("1"));
    view->individualsPage()->lastGenerationEdit()->setText(QStringLiteral("2"));
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    auto* report = dynamic_cast<CGenRepDoc*>(window->Doc());
    ASSERT_NE(report, nullptr);
    // The window's report is generated from a copy: the window's own
    // options keep their sections and selection.
    EXPECT_NE(report->Options(), &view->options());
    EXPECT_EQ(view->options().GetLineage().m_Members, QList<int>{kRunThomas});
    EXPECT_FALSE(report->IsModified());
    const QString all = AllText(report);
    for (const char* paragraph : {
             "Thomas Hartwell was born 14\u00a0March 1851 in Ashby de la Zouch, Leicestershire, England; he married there "
             "18\u00a0April 1876, Eliza Brook. Thomas died there 2\u00a0November 1922. ",
             "William Hartwell, son of Thomas Hartwell and Eliza Brook, was born 3\u00a0February 1877 in Ashby de la "
             "Zouch, Leicestershire, England; he married 9\u00a0June 1902 in Leicester, Leicestershire, England, "
             "Margaret Fenn. William died there 28\u00a0August 1950. ",
             "Henry Hartwell, son of Thomas Hartwell and Eliza Brook, was born 8\u00a0September 1882 in Ashby de la "
             "Zouch, Leicestershire, England. He died 31\u00a0July 1917 in Ypres, West Flanders, Belgium. ",
             "Clara Hartwell, daughter of Thomas Hartwell and Eliza Brook, was born 17\u00a0January 1885 in Ashby de la "
             "Zouch, Leicestershire, England. She died there 22\u00a0February 1960. "}) {
        // A whole paragraph: it starts a block or follows a control word.
        const QString whole = QString::fromUtf8(paragraph) + QStringLiteral("\n");
        EXPECT_TRUE(all.contains(QStringLiteral(" ") + whole) || all.contains(QStringLiteral("\n") + whole))
            << paragraph << "\n" << all.toStdString();
    }
    // The third generation has no entries: William's children are named
    // in his child lines only, with no continuation mark and no number,
    // in the capitals the report gives children's names.
    EXPECT_FALSE(all.contains(QStringLiteral("Arthur Hartwell was born")));
    EXPECT_FALSE(all.contains(QStringLiteral("Arthur Hartwell,")));
    EXPECT_TRUE(all.contains(QStringLiteral("\\tab \\tab     i.\\tab {\\caps Arthur Hartwell}; Birth: 11\u00a0May 1903")))
        << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("[TMR")));
    // The header names the report and its key person, every token filled in.
    const CRepSection* first = report->m_runSections.value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->m_OddHeader.join(QString()).contains(u'[')) << first->m_OddHeader.join(u'|').toStdString();
    EXPECT_TRUE(first->m_OddHeader.join(QString()).contains(QStringLiteral("Thomas Hartwell")));
    ExpectGolden(SavedAs(window, QStringLiteral("thomas.rtf")), "descendants-of-thomas.rtf");
    ExpectGolden(SavedAs(window, QStringLiteral("thomas.txt")), "descendants-of-thomas.txt");

    EXPECT_EQ(report->m_caller, view);
    // Running again replaces the report window shown before.
    ASSERT_EQ(ReportWindows(), 1);
    frame->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
    CGenRepView* second = Run(view);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ReportWindows(), 1);

    // Kept open (as the preferences can say), the earlier report no longer
    // belongs to the options window.
    GetOptionsDoc().AutoCloseOutputViews = 0;
    auto* secondReport = dynamic_cast<CGenRepDoc*>(second->Doc());
    ASSERT_NE(secondReport, nullptr);
    frame->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
    CGenRepView* third = Run(view);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(ReportWindows(), 2);
    EXPECT_EQ(secondReport->m_caller, nullptr);
    EXPECT_EQ(dynamic_cast<CGenRepDoc*>(third->Doc())->m_caller, view);
}

TEST_F(ReportRunWindowTest, DescendantReportWithItsSourcesAndIndex)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kRunThomas);
    view->individualsPage()->generationsGroup()->button(1)->click();
    view->individualsPage()->firstGenerationEdit()->setText(QStringLiteral("1"));
    view->individualsPage()->lastGenerationEdit()->setText(QStringLiteral("2"));
    // The list of sources added on the back matter page (the index is on
    // for descendant reports); the sections page lists both, in order.
    auto* back = view->page<CRepBackPage>();
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(back));
    back->control<QCheckBox>(1323)->click();
    CRepSectionsPage* sections = view->sectionsPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(sections));
    QStringList titles;
    for (int row = 0; row + 1 < sections->table()->rowCount(); ++row)
        titles << sections->table()->item(row, CRepSectionsPage::kTitle)->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Notes"), QStringLiteral("Sources"), QStringLiteral("Index")}))
        << titles.join(u'|').toStdString();

    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    const QByteArray text = SavedAs(window, QStringLiteral("thomas.txt"));
    // Births told, the sources cited listed once each, the notes numbered
    // through the report and the index filled with everyone named.
    for (const char* part : {
             // The birth is cited as a whole: its mark follows its clause.
             "Thomas Hartwell was born 14\u00a0March 1851 in Ashby de la Zouch, \nLeicestershire, England;[1] he",
             // Each section of the back matter on a page of its own.
             "\n\fNotes\n1.\tChurch of St Helen, Parish registers of St Helen, Ashby de la \nZouch, 1850-1890, Baptisms, "
             "1851.\n2.\tAshby parish registers, Baptisms, 1877.\n",
             "5.\tAshby parish registers, Baptisms, 1885.\n\fSources\nChurch of St Helen. Parish registers of St Helen, "
             "Ashby de la Zouch, \n1850-1890.\n\fIndex\n",
             // The child lines make the report longer: the second
             // generation's second entry runs over to the second page, and
             // the children named on its child lines are indexed there;
             // the last two entries follow on that page.
             "Carver\nAlfred, 2\nJoseph, 2\nMary, 2\n",
             "Hartwell\nAnn, 1\nArthur, 1\nClara, 1, 2\nEdith, 1\nGeorge, 1\nHenry, 1, 2\nThomas, 1\nWilliam, 1\n",
         }) {
        EXPECT_TRUE(QString::fromUtf8(text).contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();
    }
    const QByteArray rtf = SavedAs(window, QStringLiteral("thomas.rtf"));
    // Each mention indexed once, its hidden entry before the stop.
    EXPECT_TRUE(rtf.contains("Eliza Brook{\\xe \\v {Brook\\:Eliza}}. Thomas{\\xe \\v {Hartwell\\:Thomas}} died"));
    ExpectGolden(rtf, "descendants-of-thomas-sources.rtf");
    ExpectGolden(text, "descendants-of-thomas-sources.txt");
}

TEST_F(ReportRunWindowTest, IndividualsListOfTheSampleFamily)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kRunThomas);
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    auto* report = dynamic_cast<CGenRepDoc*>(window->Doc());
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->GetObjects().isEmpty());
    const QByteArray text = SavedAs(window, QStringLiteral("list.txt"));
    // The title with the report's tokens filled in, the column heading and
    // the one row of the person chosen: the default columns show the
    // record's number and the person's name.
    EXPECT_TRUE(text.startsWith("Individuals\n\tID number \tName \n\t1\tThomas Hartwell\n")) << text.toStdString();
    ExpectGolden(SavedAs(window, QStringLiteral("list.rtf")), "individuals-list.rtf");
    ExpectGolden(text, "individuals-list.txt");
}

TEST_F(ReportRunWindowTest, CalendarOfThomas)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kCalendar);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kRunThomas);
    view->options().m_CalendarYear = 1900;
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    auto* report = dynamic_cast<CGenRepDoc*>(window->Doc());
    ASSERT_NE(report, nullptr);
    const QByteArray text = SavedAs(window, QStringLiteral("calendar.txt"));
    // Thomas was born on 14 March.
    EXPECT_TRUE(text.contains("Thomas Hartwell")) << text.toStdString();
    const QByteArray rtf = SavedAs(window, QStringLiteral("calendar.rtf"));
    // Every month's page header names the person the calendar is of (a
    // month's key is its month, never a person).
    static const QRegularExpression header(QStringLiteral(R"(\\header[rl] [^}]*\}\{[^}]*\\b ([^\\}]*)\\tab)"));
    int headers = 0;
    for (auto match = header.globalMatch(QString::fromUtf8(rtf)); match.hasNext(); ++headers)
        EXPECT_EQ(match.next().captured(1), QStringLiteral("Calendar of Thomas Hartwell"));
    EXPECT_GE(headers, 12);
    ExpectGolden(rtf, "calendar-of-thomas.rtf");
    ExpectGolden(text, "calendar-of-thomas.txt");
}

TEST_F(ReportRunWindowTest, WebOutputGoesOnToTheWebPageWindow)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kRunThomas);
    view->individualsPage()->webOutputBox()->click();
    const QString folder = dir.filePath(QStringLiteral("web"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("web")));
    CGenWebView* web = RunAsWebPages(view, folder, QStringLiteral("../thomas"));
    // The report window handed its pages on and closed.
    EXPECT_EQ(ReportWindows(), 0);
    ASSERT_NE(web, nullptr) << messages.join(u'|').toStdString();
    // The pages are named by the prefix the user gave, kept inside the folder.
    const QStringList pages = web->Document()->m_web.m_pageFiles;
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.first(), QStringLiteral("thomas01"));
    EXPECT_TRUE(web->toPlainText().contains(QStringLiteral("Henry Hartwell, son of Thomas Hartwell and Eliza Brook, was born")))
        << web->toPlainText().toStdString();
    // They are written in the folder the user chose, and nowhere else.
    for (const QString& page : pages)
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(page + QStringLiteral(".htm")))) << page.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Dummy.htm"))));
    // Every page's title names the report in words, not in its tokens.
    for (const QString& page : pages) {
        QFile file(QDir(folder).filePath(page + QStringLiteral(".htm")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<title>Descendants of Thomas Hartwell</title>"))) << page.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("[DATATYPE]")) || html.contains(QStringLiteral("[OF]"))) << page.toStdString();
    }
}

// Web output into a folder that already holds an earlier site of the same
// prefix and files of the user's own: the new pages take the earlier ones'
// places only once they are all written; earlier pages the new site does
// not write again go after that; the user's files stay. When the new pages
// cannot be written, the earlier site stays whole.
class WebReplaceTest : public ReportRunWindowTest, public testing::WithParamInterface<bool> {};

TEST_P(WebReplaceTest, TheEarlierSiteGoesOnlyWhenTheNewOneIsWhole)
{
    {
        const bool failing = GetParam();
        const QString folder = dir.filePath(failing ? QStringLiteral("failing") : QStringLiteral("site"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const auto put = [&](const char* name, const QByteArray& bytes) {
            QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // The earlier site's pages are web pages: only such files are replaced.
        put("thomas01.htm", "<html>earlier first page</html>");
        put("thomas99.htm", "<html>earlier page the new site does not have</html>");
        put("notes.txt", "the user's own notes");
        put("family.htm", "the user's own page");
        // A folder where the new site's second page goes stops the writing.
        if (failing) {
            ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("thomas02.htm")));
        }

        CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
        ASSERT_NE(view, nullptr);
        ChoosePerson(view, kRunThomas);
        view->individualsPage()->webOutputBox()->click();
        COptionsDoc& prefs = GetOptionsDoc();
        prefs.RemoveExisting = 1;
        prefs.ConfirmReplace = 1;
        messages.clear();
        RunAsWebPages(view, folder, QStringLiteral("thomas"));
        const auto read = [&](const char* name) {
            QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
        };
        // The user was asked about the earlier pages before anything ran.
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.first().contains(QStringLiteral("thomas"))) << messages.first().toStdString();
        EXPECT_EQ(read("notes.txt"), QByteArray("the user's own notes"));
        EXPECT_EQ(read("family.htm"), QByteArray("the user's own page"));
        if (failing) {
            EXPECT_EQ(read("thomas01.htm"), QByteArray("<html>earlier first page</html>"));
            EXPECT_EQ(read("thomas99.htm"), QByteArray("<html>earlier page the new site does not have</html>"));
            EXPECT_GE(messages.size(), 2) << "the failure is told";
            // No half-written page is left beside the earlier ones.
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                EXPECT_FALSE(name.contains(QStringLiteral(".new"))) << name.toStdString();
            return;
        }
        EXPECT_TRUE(read("thomas01.htm").contains("Henry Hartwell")) << read("thomas01.htm").left(200).toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("thomas99.htm"))));
        // Every link between the new pages finds its page.
        const QStringList written = QDir(folder).entryList({QStringLiteral("thomas*.htm")}, QDir::Files);
        EXPECT_GE(written.size(), 2);
        static const QRegularExpression link(QStringLiteral(R"(href="([^"#]+\.htm))"));
        for (const QString& page : written) {
            QFile file(QDir(folder).filePath(page));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            for (auto match = link.globalMatch(html); match.hasNext();) {
                const QString target = match.next().captured(1);
                EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(target))) << page.toStdString() << " -> " << target.toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ReportRunWindowTest, WebReplaceTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("WritingFails") : std::string("WritingSucceeds");
                         });

// A connection report: the descendant report from Thomas in relation mode
// 3, with David Carver chosen as the second person, tells only the line
// from Thomas to David.
TEST_F(ReportRunWindowTest, ConnectionFromThomasToDavidCarver)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    {
        // "Outline connections", chosen on the selection page.
        auto* relation = qobject_cast<QComboBox*>(view->individualsPage()->choiceControl(1740));
        ASSERT_NE(relation, nullptr);
        relation->setCurrentIndex(3);
        emit relation->activated(3);
    }
    ChoosePerson(view, kRunThomas);
    view->individualsPage()->TypeIntoRow(1, QStringLiteral("28"));
    CGenRepView* window = Run(view);
    EXPECT_EQ(view->options().GetLineage().m_Members, (QList<int>{kRunThomas, 28}));
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    const QByteArray text = SavedAs(window, QStringLiteral("connection.txt"));
    for (const char* person : {"Thomas Hartwell was born", "Ann Hartwell, daughter of Thomas Hartwell",
                               "Alfred Carver, son of Joseph Carver and Ann Hartwell",
                               "David Carver, son of Alfred Carver"})
        EXPECT_TRUE(QString::fromUtf8(text).simplified().contains(QString::fromUtf8(person))) << person;
    for (const char* other : {"William Hartwell, son of", "Mary Carver, daughter of", "Joan Carver, daughter of"})
        EXPECT_FALSE(QString::fromUtf8(text).simplified().contains(QString::fromUtf8(other))) << other;
    ExpectGolden(text, "connection-thomas-to-david.txt");
}

// The second person must descend from the first: Thomas's wife does not,
// and the run opens no report.
TEST_F(ReportRunWindowTest, ConnectionToSomeoneNotDescendedOpensNoReport)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    {
        // "Outline connections", chosen on the selection page.
        auto* relation = qobject_cast<QComboBox*>(view->individualsPage()->choiceControl(1740));
        ASSERT_NE(relation, nullptr);
        relation->setCurrentIndex(3);
        emit relation->activated(3);
    }
    ChoosePerson(view, kRunThomas);
    view->individualsPage()->TypeIntoRow(1, QStringLiteral("2"));
    CGenRepView* window = Run(view);
    EXPECT_EQ(view->options().GetLineage().m_Members, (QList<int>{kRunThomas, 2}));
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(ReportWindows(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("exactly two people"))) << messages[0].toStdString();
}

TEST_F(ReportRunWindowTest, AListWithoutARecordOpensNoReport)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
    ASSERT_NE(view, nullptr);
    view->options().GetLineage().m_Members.clear();
    view->LoadPages();
    CGenRepView* window = Run(view);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(ReportWindows(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("at least one record"))) << messages[0].toStdString();
}

} // namespace

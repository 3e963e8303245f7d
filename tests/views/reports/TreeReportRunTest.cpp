// Pedigree reports in tree style and Outline reports run from the real
// main window on the sample family: Reports menu, the person chosen, Run;
// the report window opens and its report, saved as RTF and as text, reads
// as the tree of the person's ancestors or descendants.
#include "ReportRunFixture.h"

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

TEST_F(TreeReportRunTest, PedigreeChartIsStillRefusedWithItsName)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kPedigree);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kTreeDavid);
    ChooseSubtype(view, 0);
    Run(view);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(CRepOptionsDoc::GetReportTypeName(ReportType::kPedigree)))
        << messages.first().toStdString();
}

// An outline in relation mode 3 with David Carver as the second person
// shows only the line from Thomas down to David: each person on it with
// the spouse line of the family the line passes through.
TEST_F(TreeReportRunTest, OutlineConnectionFromThomasToDavidShowsOnlyTheLine)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kOutline);
    ASSERT_NE(view, nullptr);
    view->options().m_SecondChoice = 3;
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
    view->options().m_SecondChoice = 3;
    ChoosePerson(view, kTreeThomas);
    view->individualsPage()->TypeIntoRow(1, QStringLiteral("2")); // his wife
    const int windows = int(frame->mdiArea()->subWindowList().size());
    EXPECT_EQ(Run(view), nullptr);
    EXPECT_EQ(int(frame->mdiArea()->subWindowList().size()), windows);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("exactly two people"))) << messages[0].toStdString();
}

} // namespace

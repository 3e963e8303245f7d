// Pedigree reports in tree style and Outline reports run from the real
// main window on the sample family: Reports menu, the person chosen, Run;
// the report window opens and its report, saved as RTF and as text, reads
// as the tree of the person's ancestors or descendants.
#include "support/SampleProgramFixture.h"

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

class TreeReportRunTest : public SampleProgramTest
{
protected:
    CRepOptionsView* OpenTreeReport(int type)
    {
        auto* menu = frame->menuBar()->findChild<QMenu*>(QStringLiteral("reportsMenu"));
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        for (QAction* a : menu->actions()) {
            if (a->objectName() == QStringLiteral("report%1").arg(type)) {
                a->trigger();
                Settle();
                QMdiSubWindow* window = frame->mdiArea()->activeSubWindow();
                return window ? qobject_cast<CRepOptionsView*>(window->widget()) : nullptr;
            }
        }
        ADD_FAILURE() << "no menu entry for report type " << type;
        return nullptr;
    }
    static void ChooseTreePerson(CRepOptionsView* view, int id)
    {
        CRepIndividualsPage* selection = view->individualsPage();
        ASSERT_NE(selection, nullptr);
        ASSERT_TRUE(view->sheet()->SetActivePage(selection));
        selection->TypeIntoRow(0, QString::number(id));
    }
    static void ChooseSubtype(CRepOptionsView* view, int index)
    {
        QComboBox* combo = view->individualsPage()->subtypeCombo();
        ASSERT_GT(combo->count(), index);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    CGenRepView* RunTree(CRepOptionsView* view)
    {
        QPushButton* run = view->button(CRepOptionsView::kRun);
        EXPECT_TRUE(run->isEnabled());
        run->click();
        Settle();
        QMdiSubWindow* window = frame->mdiArea()->activeSubWindow();
        return window ? qobject_cast<CGenRepView*>(window->widget()) : nullptr;
    }
    QByteArray SavedTree(CGenRepView* window, const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(window->Document()->Save(path)) << window->Document()->ErrorMessage().toStdString();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        QString text = QString::fromUtf8(file.readAll());
        text.replace(CGenRepDoc::VersionText(), QStringLiteral("<version>"));
        text.replace(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat), QStringLiteral("<today>"));
        return text.toUtf8();
    }
    static void ExpectTreeGolden(const QByteArray& actual, const char* name)
    {
        const QString path = QStringLiteral(TAMRIX_SOURCE_DIR "/tests/views/reports/golden/") + QString::fromLatin1(name);
        if (qEnvironmentVariableIsSet("TAMRIX_UPDATE_GOLDEN")) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
            out.write(actual);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(file.readAll(), actual) << name;
    }
};

TEST_F(TreeReportRunTest, PedigreeTreeOfDavidShowsHisAncestors)
{
    CRepOptionsView* view = OpenTreeReport(ReportType::kPedigree);
    ASSERT_NE(view, nullptr);
    ChooseTreePerson(view, kTreeDavid);
    ChooseSubtype(view, 2);
    ASSERT_EQ(view->options().m_ReportSubtype, 2);
    CGenRepView* window = RunTree(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    ExpectTreeGolden(SavedTree(window, QStringLiteral("david.rtf")), "pedigree-tree-of-david.rtf");
    ExpectTreeGolden(SavedTree(window, QStringLiteral("david.txt")), "pedigree-tree-of-david.txt");
}

TEST_F(TreeReportRunTest, OutlineOfThomasShowsHisDescendantsAndTheirSpouses)
{
    CRepOptionsView* view = OpenTreeReport(ReportType::kOutline);
    ASSERT_NE(view, nullptr);
    ChooseTreePerson(view, kTreeThomas);
    // Three generations: Thomas, his children and his grandchildren.
    view->individualsPage()->generationsGroup()->button(1)->click();
    view->individualsPage()->firstGenerationEdit()->setText(QStringLiteral("1"));
    view->individualsPage()->lastGenerationEdit()->setText(QStringLiteral("3"));
    CGenRepView* window = RunTree(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    ExpectTreeGolden(SavedTree(window, QStringLiteral("thomas.rtf")), "outline-of-thomas.rtf");
    ExpectTreeGolden(SavedTree(window, QStringLiteral("thomas.txt")), "outline-of-thomas.txt");
}

TEST_F(TreeReportRunTest, PedigreeChartIsStillRefusedWithItsName)
{
    CRepOptionsView* view = OpenTreeReport(ReportType::kPedigree);
    ASSERT_NE(view, nullptr);
    ChooseTreePerson(view, kTreeDavid);
    ChooseSubtype(view, 0);
    RunTree(view);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(CRepOptionsDoc::GetReportTypeName(ReportType::kPedigree)))
        << messages.first().toStdString();
}

} // namespace

// Small behaviours of the report option pages, driven from the real main
// window on the sample family: the media page's flag choice emptied with the
// delete key, and the calendar pictures' column widths kept for the next
// time the page is shown.
#include "support/SampleProgramFixture.h"

#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"
#include "ui/MySheet.h"
#include "ui/list/MyListCtrl.h"
#include "platform/MessageBoxes.h"
#include "views/reports/RepBodyPages.h"
#include "views/reports/RepOptionsFile.h"
#include "views/reports/RepOptionsView.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableWidget>

namespace {

class RepPageExtrasTest : public SampleProgramTest
{
protected:
    CRepOptionsView* OpenReport(int type)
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
        return nullptr;
    }
    template <typename T> T* ShowPage(CRepOptionsView* view)
    {
        T* page = view->page<T>();
        EXPECT_NE(page, nullptr);
        if (page) {
            EXPECT_TRUE(view->sheet()->SetActivePage(page));
            Settle();
        }
        return page;
    }
};

TEST_F(RepPageExtrasTest, TheDeleteKeyEmptiesTheMediaFlagChoice)
{
    db->Execute(QStringLiteral("INSERT INTO [Media Flag Names] ([Flag ID], [Name]) VALUES (3, 'Portrait'), (5, 'Scan')"));
    CRepOptionsView* view = OpenReport(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    CRepOptionsDoc& o = view->options();
    auto* media = ShowPage<CRepMediaPage>(view);
    ASSERT_NE(media, nullptr);
    media->control<QRadioButton>(CRepMediaPage::kTitleButton)->click();
    const int set = media->selectedIndex();
    ASSERT_GE(set, 0);
    ASSERT_LT(set, o.m_MediaSets.size());
    auto* flags = media->control<QComboBox>(1799);
    const int portrait = flags->findText(QStringLiteral("Portrait"));
    ASSERT_GT(portrait, 0);
    flags->setCurrentIndex(portrait);
    emit flags->activated(portrait);
    ASSERT_TRUE(view->StorePages());
    EXPECT_EQ(o.m_MediaSets[set].m_MediaSelect, 3);
    const int choiceA = o.m_MediaSets[set].m_MediaChoiceA;
    view->file().modified = false;

    QShortcut* clear = nullptr;
    for (QShortcut* key : flags->findChildren<QShortcut*>())
        if (key->key() == QKeySequence(QKeySequence::Delete))
            clear = key;
    ASSERT_NE(clear, nullptr);
    emit clear->activated();
    EXPECT_EQ(flags->currentText(), QString());
    EXPECT_TRUE(view->file().modified) << "the change is told";
    ASSERT_TRUE(view->StorePages());
    EXPECT_EQ(o.m_MediaSets[set].m_MediaSelect, -1);
    EXPECT_EQ(o.m_MediaSets[set].m_MediaChoiceA, choiceA) << "nothing else of the selection changes";
    // Emptied already: the key changes nothing more.
    view->file().modified = false;
    emit clear->activated();
    EXPECT_FALSE(view->file().modified);
}

TEST_F(RepPageExtrasTest, CalendarPictureColumnsKeepTheWidthsTheUserGaveThem)
{
    CMyListCtrl::SetSlotWidth(CRepCalMediaPage::kMonthWidthSlot, 210);
    CMyListCtrl::SetSlotWidth(CRepCalMediaPage::kPictureWidthSlot, 0);
    CRepOptionsView* view = OpenReport(ReportType::kCalendar);
    ASSERT_NE(view, nullptr);
    auto* pictures = ShowPage<CRepCalMediaPage>(view);
    ASSERT_NE(pictures, nullptr);
    QTableWidget* table = pictures->table();
    EXPECT_EQ(table->columnWidth(0), 210) << "the saved width";
    EXPECT_EQ(table->columnWidth(1), 350) << "none saved: the column's own";
    EXPECT_EQ(CMyListCtrl::GetSlotWidth(CRepCalMediaPage::kPictureWidthSlot), 0) << "showing the page saves nothing";

    table->horizontalHeader()->resizeSection(1, 420);
    EXPECT_EQ(CMyListCtrl::GetSlotWidth(CRepCalMediaPage::kPictureWidthSlot), 420);
    EXPECT_EQ(CMyListCtrl::GetSlotWidth(CRepCalMediaPage::kMonthWidthSlot), 210);
    answers = {IDNO};
    view->button(CRepOptionsView::kClose)->click();
    Settle();

    view = OpenReport(ReportType::kCalendar);
    ASSERT_NE(view, nullptr);
    pictures = ShowPage<CRepCalMediaPage>(view);
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(pictures->table()->columnWidth(0), 210);
    EXPECT_EQ(pictures->table()->columnWidth(1), 420);
    CMyListCtrl::SetSlotWidth(CRepCalMediaPage::kMonthWidthSlot, 0);
    CMyListCtrl::SetSlotWidth(CRepCalMediaPage::kPictureWidthSlot, 0);
}

} // namespace

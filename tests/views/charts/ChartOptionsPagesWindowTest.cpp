// The chart options pages driven through their controls in the options
// window: each change stores, tells the window and loads again, so that the
// controls that depend on it follow at once.
#include "support/SampleProgramFixture.h"

#include "charts/ChartOptionsDoc.h"
#include "database/LineageStruct.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "ui/controls/CheckComboBox.h"
#include "views/charts/ChartLineagePage.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartWindows.h"
#include "views/charts/ContentPage.h"
#include "views/charts/DetailPage.h"
#include "views/charts/FormatPage.h"
#include "views/charts/FramesPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Each test opens one kind's options in the real frame, brings a page forward and then works from
// both sides: it clicks controls by number and reads the values from the options document, or
// writes the document and looks at the controls.
class ChartPagesWindowTest : public SampleProgramTest
{
protected:
    // Runs the kind's template command for entry 0 and takes whatever child window is then active.
    // The result is null when that child is no options window, so each caller asserts on it first.
    CChartOptionsView* Open(int kind)
    {
        EXPECT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(kind, 0)));
        Settle();
        QMdiSubWindow* window = frame->ActiveChildFrame();
        return window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
    }
    // Makes the page of type T the active one and lets pending events run, so that the controls
    // are in their shown state before a test reads or clicks them.
    template <typename T> T* Show(CChartOptionsView* view)
    {
        T* page = view->page<T>();
        view->sheet()->SetActivePage(page);
        QApplication::processEvents();
        return page;
    }
};

} // namespace

// The relation checks are bits of m_RelationFilter, while the two radios stand for whole values of
// it: 1379 for 511 and 1154 for 512. Every other value tried here leaves both radios off.
TEST_F(ChartPagesWindowTest, RelationChecksAndRadios)
{
    CChartOptionsView* view = Open(CChartOptionsDoc::kAncestor);
    ASSERT_NE(view, nullptr);
    CLineageStruct& lineage = view->options().GetLineage();
    auto* page = Show<CChartLineagePage>(view);
    EXPECT_TRUE(page->control<QRadioButton>(1154)->isChecked()); // the default: preferred parents
    // Written behind the controls' back, so LoadPages has to follow before they show it. The value
    // 3 is bits 1 and 2, which checks 1380 and 1381 display.
    lineage.m_RelationFilter = 3;
    view->LoadPages();
    EXPECT_FALSE(page->control<QRadioButton>(1154)->isChecked());
    EXPECT_FALSE(page->control<QRadioButton>(1379)->isChecked());
    EXPECT_TRUE(page->control<QCheckBox>(1380)->isChecked());
    EXPECT_TRUE(page->control<QCheckBox>(1381)->isChecked());
    EXPECT_FALSE(page->control<QCheckBox>(1382)->isChecked());
    EXPECT_FALSE(page->control<QCheckBox>(2044)->isChecked());
    // The radio stores 511 and the page loads again, which is why check 2044 turns on without
    // being clicked.
    page->control<QRadioButton>(1379)->click();
    EXPECT_EQ(lineage.m_RelationFilter, 511);
    EXPECT_TRUE(page->control<QCheckBox>(2044)->isChecked());
    // One relation cleared after all: the seven others, no radio.
    page->control<QCheckBox>(1159)->click();
    // The filter was 0x1FF and is now 0x1D7 (471). Two bits are gone, not one: 0x20, and 0x8,
    // which the radio had set but which does not outlast a change to a single check.
    EXPECT_EQ(lineage.m_RelationFilter, 0x1F7 & ~0x20);
    EXPECT_FALSE(page->control<QRadioButton>(1379)->isChecked());
    EXPECT_FALSE(page->control<QRadioButton>(1154)->isChecked());
    // 512 lies outside the nine bits of 511, so no relation bit is set and check 1380 goes off.
    page->control<QRadioButton>(1154)->click();
    EXPECT_EQ(lineage.m_RelationFilter, 512);
    EXPECT_FALSE(page->control<QCheckBox>(1380)->isChecked());
    EXPECT_TRUE(view->button(CChartOptionsView::kDefaults)->isEnabled());
}

TEST_F(ChartPagesWindowTest, SelectionControlsFollowKindAndModes)
{
    CChartOptionsView* view = Open(CChartOptionsDoc::kRelated);
    ASSERT_NE(view, nullptr);
    auto* page = Show<CChartLineagePage>(view);
    // Mode 4 of a Related chart selects no radio.
    for (int id = 1114; id <= 1121; ++id)
        EXPECT_FALSE(page->control<QRadioButton>(id)->isChecked()) << id;
    // The kind decides which controls are on the page: a Related chart hides 1117 and shows 1889.
    // isVisibleTo asks about the control relative to its page, so the answer does not depend on
    // the window being on screen.
    EXPECT_FALSE(page->control<QWidget>(1117)->isVisibleTo(page));
    EXPECT_TRUE(page->control<QWidget>(1889)->isVisibleTo(page));
    page->control<QRadioButton>(1130)->click(); // first further limit: all
    page->control<QRadioButton>(1132)->click(); // ... a count
    page->control<QRadioButton>(1129)->click(); // second: a count
    EXPECT_TRUE(page->control<QWidget>(1042)->isEnabled());
    EXPECT_TRUE(page->control<QWidget>(1041)->isEnabled());
    EXPECT_TRUE(page->control<QWidget>(1062)->isEnabled());
    // Choosing none stores 1 as the mode, not 0, and disables 1062 and 1041 at once. Both had been
    // enabled while the second limit was a count.
    page->control<QRadioButton>(1128)->click(); // second further limit: none
    EXPECT_EQ(view->options().GetLineage().m_DownwardMode, 1);
    EXPECT_FALSE(page->control<QWidget>(1062)->isEnabled());
    EXPECT_FALSE(page->control<QWidget>(1041)->isEnabled());
}

TEST_F(ChartPagesWindowTest, DetailSwitchesAndPatterns)
{
    CChartOptionsView* view = Open(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    auto* page = Show<CDetailPage>(view);
    // Radio 1164 stands for a pattern over several values: 190 off and 192 to 198 on. Radio 1165
    // needs 190 and 191 on with those seven off.
    page->control<QRadioButton>(1164)->click();
    EXPECT_EQ(options.Value(190), 0);
    for (int n = 192; n <= 198; ++n)
        EXPECT_EQ(options.Value(n), 1) << n;
    EXPECT_TRUE(page->control<QCheckBox>(2387)->isChecked());
    // Checking 2390 clears the seven at once.
    page->control<QCheckBox>(2390)->click();
    EXPECT_EQ(options.Value(190), 1);
    for (int n = 192; n <= 198; ++n)
        EXPECT_EQ(options.Value(n), 0) << n;
    EXPECT_FALSE(page->control<QCheckBox>(2391)->isChecked());
    EXPECT_FALSE(page->control<QRadioButton>(1164)->isChecked());
    EXPECT_FALSE(page->control<QRadioButton>(1165)->isChecked()); // 191 is still off
    // Value 191 was the last part missing from the pattern. The radio comes on by itself because
    // it reflects the stored values, not which radio was clicked.
    page->control<QCheckBox>(2389)->click();
    EXPECT_TRUE(page->control<QRadioButton>(1165)->isChecked());
}

TEST_F(ChartPagesWindowTest, FormatLabelOnlyHoldsBlankLinesOffAndDefaultColours)
{
    CChartOptionsView* view = Open(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    // Both values are set before the page is shown, as the check below relies on the page loading
    // them when it becomes active.
    options.Value(64) = 1;
    options.Value(63) = 0;
    auto* page = Show<CFormatPage>(view);
    EXPECT_TRUE(page->control<QCheckBox>(1670)->isChecked());
    // Turning 1671 on stores 63, clears 64 and locks check 1670, so the two values cannot both be
    // on through these controls.
    page->control<QCheckBox>(1671)->click();
    EXPECT_EQ(options.Value(63), 1);
    EXPECT_EQ(options.Value(64), 0);
    EXPECT_FALSE(page->control<QCheckBox>(1670)->isEnabled());
    // Unlocking does not bring the old choice back: 64 was cleared, so 1670 is enabled again but
    // stays unchecked.
    page->control<QCheckBox>(1671)->click();
    EXPECT_TRUE(page->control<QCheckBox>(1670)->isEnabled());
    EXPECT_FALSE(page->control<QCheckBox>(1670)->isChecked());
    // All twelve colours get one odd value, so that the first and the last of the range show
    // whether the button rewrote them.
    for (int n = 46; n <= 57; ++n)
        options.Value(n) = 0x010203;
    page->control<QPushButton>(1391)->click();
    EXPECT_EQ(options.Value(46), 0xC0C0FF);
    EXPECT_EQ(options.Value(57), 0xA0A000);
    // Without colours the colour button 1198 and the defaults button 1391 are disabled, while 1387
    // stays usable.
    view->EnableColors(false);
    EXPECT_FALSE(page->control<QWidget>(1198)->isEnabled());
    EXPECT_FALSE(page->control<QWidget>(1391)->isEnabled());
    EXPECT_TRUE(page->control<QWidget>(1387)->isEnabled());
}

TEST_F(ChartPagesWindowTest, FramesFollowTheirSwitchesAndUnits)
{
    CChartOptionsView* view = Open(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    // With page sections on, 1471 is disabled although its own value 187 is on. 1455 and 1456
    // still follow their switches 189 and 188, so only 1456 is disabled at first.
    options.Value(CChartOptionsDoc::kValuePageSections) = 1;
    options.Value(187) = 1;
    options.Value(188) = 0;
    options.Value(189) = 1;
    auto* page = Show<CFramesPage>(view);
    EXPECT_FALSE(page->control<QWidget>(1471)->isEnabled());
    EXPECT_FALSE(page->control<QWidget>(1426)->isEnabled());
    EXPECT_FALSE(page->control<QWidget>(1456)->isEnabled());
    EXPECT_TRUE(page->control<QWidget>(1455)->isEnabled());
    EXPECT_TRUE(page->control<QWidget>(1419)->isEnabled());
    page->control<QCheckBox>(1473)->click();
    EXPECT_EQ(options.Value(188), 1);
    EXPECT_TRUE(page->control<QWidget>(1456)->isEnabled());
    // A distance typed in millimetres is stored negative in hundredths of
    // a millimetre.
    const int metricBefore = GetOptionsDoc().MeasurementSystem;
    // GetOptionsDoc is shared by the whole program, so the unit in use is put back at the end of
    // the test.
    GetOptionsDoc().MeasurementSystem = 1;
    // Two clicks take value 188 from 1 to 0 and back to 1. What remains is the reloading, which
    // makes the page read its distances in the new unit.
    page->control<QCheckBox>(1473)->click();
    page->control<QCheckBox>(1473)->click(); // loaded again in millimetres
    // setText does not count as typing, so the value reaches the options only through StorePages.
    // 5 mm is 500 hundredths, and the minus sign marks it as metric: -500.
    page->control<QLineEdit>(1463)->setText(QStringLiteral("5"));
    ASSERT_TRUE(view->StorePages());
    EXPECT_EQ(options.Value(182), -500);
    GetOptionsDoc().MeasurementSystem = metricBefore;
}

TEST_F(ChartPagesWindowTest, ContentForBothKeepsWhatDiffers)
{
    CChartOptionsView* view = Open(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    // This reference to the first set is used only until a rule set is added further down, since a
    // growing list may move its elements.
    CChartStyleSet& set = view->options().StyleSets().front();
    set.m_person.NoteFlags = 0x8;   // the individual's general note
    set.m_partner.NoteFlags = 0x10; // the names' general notes
    set.m_person.EventFlags = set.m_partner.EventFlags = 0x1;
    set.m_person.EventTags = set.m_partner.EventTags = QStringLiteral("BIRT;");
    auto* page = Show<CContentPage>(view);
    EXPECT_TRUE(page->control<QRadioButton>(1504)->isChecked());
    // Combo 4 is undecided because the two people's notes differ, 0x8 against 0x10. Combo 2 is
    // decided, as both hold the same there.
    EXPECT_TRUE(page->isUndecided(4));
    EXPECT_FALSE(page->isUndecided(2));
    // Only the names changed: both get them, the notes stay their own.
    CCheckComboBox* names = page->contentCombo(0);
    names->SetSelection(0x10, QString()); // the primary name
    // The signal is sent by hand so that the page stores the new selection as it would after a
    // user's choice.
    emit names->selectionChanged();
    EXPECT_EQ(set.m_person.NameFlags, 0x10);
    EXPECT_EQ(set.m_partner.NameFlags, 0x10);
    // Storing for both must skip an undecided combo; otherwise one person's notes would overwrite
    // the other's.
    EXPECT_EQ(set.m_person.NoteFlags, 0x8);
    EXPECT_EQ(set.m_partner.NoteFlags, 0x10);
    EXPECT_EQ(set.m_person.EventFlags, 0x1);
    EXPECT_EQ(set.m_partner.EventTags, QStringLiteral("BIRT;"));
    // The partner group on its own.
    page->control<QRadioButton>(1502)->click();
    EXPECT_EQ(page->contentCombo(4)->GetCheckedMask(), 0x10);
    // A rule set's unheld content stays unheld when only stored.
    page->control<QPushButton>(2588)->click();
    ASSERT_EQ(view->options().StyleSets().size(), 3u);
    EXPECT_EQ(page->selectedSet(), 2);
    // A copy, not a reference, so that it still holds the old values after StorePages has written
    // to the live set.
    const CChartStyleSet before = view->options().StyleSets()[2];
    ASSERT_TRUE(view->StorePages());
    EXPECT_TRUE(view->options().StyleSets()[2].SameStoredValues(before));
    EXPECT_EQ(page->list()->count(), 3);
    // The first set is never removed; another row goes with its set.
    page->OnDeleteRow(0);
    EXPECT_EQ(view->options().StyleSets().size(), 3u);
    page->OnDeleteRow(1);
    EXPECT_EQ(view->options().StyleSets().size(), 2u);
    EXPECT_EQ(page->list()->count(), 2);
    // On this page 1671 is a push button that removes a set, whereas the format page uses the same
    // number for a check box. Numbers are unique only within a page.
    page->control<QPushButton>(1671)->click();
    EXPECT_EQ(view->options().StyleSets().size(), 1u);
}

TEST_F(ChartPagesWindowTest, BackgroundPictureChosenOrCancelled)
{
    CChartOptionsView* view = Open(CChartOptionsDoc::kDescendant);
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    auto* page = Show<CFormatPage>(view);
    QString answer;
    // The prompt is replaced for the whole class and the former one is returned. The lambda holds
    // answer by reference, so it must be taken out again before the test ends; an empty answer
    // plays the user cancelling.
    const auto saved = CFormatPage::SetPicturePrompt([&answer](QString& path) {
        if (answer.isEmpty())
            return false;
        path = answer;
        return true;
    });
    // Cleared first, so that the flag shows whether the cancelled prompt alone marks the options
    // as changed.
    options.m_bModified = false;
    page->control<QPushButton>(1482)->click();
    EXPECT_TRUE(options.Text(CChartOptionsDoc::kTextBackgroundPicture).isEmpty());
    EXPECT_FALSE(options.m_bModified);
    answer = QStringLiteral("/pictures/paper.png");
    page->control<QPushButton>(1482)->click();
    CFormatPage::SetPicturePrompt(saved);
    EXPECT_EQ(options.Text(CChartOptionsDoc::kTextBackgroundPicture), answer);
    EXPECT_EQ(page->control<QLineEdit>(1481)->text(), answer);
}

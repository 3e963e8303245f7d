// The source template window driven as a user would, headless, on a
// scratch copy of the sample family: a template made, its labels and texts
// typed, saved and read back; the Global Template's locked fields; the list
// filter that falls back; a copy.
#include <gtest/gtest.h>

#include "SourceWindowsFixture.h"

#include "database/TamrixDoc.h"
#include "foundation/QStringPrinter.h"
#include "foundation/StringLoader.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "model/ViewKind.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "shell/MainFrame.h"
#include "sources/CitationEntry.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/RatioSplitter.h"
#include "ui/SplitterBar.h"
#include "ui/controls/ColorTabCtrl.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/sources/RegisterViews.h"
#include "views/sources/TemplatesGeneralPage.h"
#include "views/sources/TemplatesLinksPage.h"
#include "views/sources/TemplatesNotesPage.h"
#include "views/sources/TemplatesSettingsPage.h"
#include "views/sources/TemplatesTemplatesPage.h"
#include "views/sources/TemplatesView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextCursor>

#include <memory>

namespace {

// The slots CSplitterBar stores the two bars' ratios under. They must be the same slots the
// templates page reads, because the splitter test fills them before the window opens and expects
// the bars to follow.
constexpr int kFirstBarSlot = 24;
constexpr int kSecondBarSlot = 25;

class TemplatesViewTest : public SourceWindowsFixture
{
protected:
    // The base set-up runs first, since the frame, document and database used here come from it.
    // The Global Template is added before a test can open the window.
    void SetUp() override
    {
        SourceWindowsFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        global = MakeGlobalTemplate();
        frame->show();
    }
    // Reads one field straight from the table, so a test sees what was saved and not what the
    // window's controls hold. A column name can't be a bound parameter, so it is put into the SQL
    // text in brackets; the ID is bound.
    QVariant column(const QString& name, int id)
    {
        return value(QStringLiteral("SELECT [%1] FROM [Source Templates] WHERE [ID] = ?").arg(name), {id});
    }
    CTemplatesView* OpenView()
    {
        auto* view = qobject_cast<CTemplatesView*>(
            frame->OpenView(kViewSourceTemplates, &doc, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
        // ASSERT_NE would need a function returning void. The failure is recorded here and the
        // null still goes back to the caller.
        EXPECT_NE(view, nullptr);
        return view;
    }

    // ID of the Global Template, set by SetUp for each test.
    int global = 0;
};

} // namespace

TEST_F(TemplatesViewTest, AUserMakesATemplateWithItsLabelsAndTexts)
{
    // Counted first, so the check after the name is typed holds however many templates the sample
    // family has.
    const int before = value(QStringLiteral("SELECT count(*) FROM [Source Templates]")).toInt();
    CTemplatesView* view = OpenView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->OnCommand(kCmdNewRecord));
    CTemplatesGeneralPage& general = *view->generalPage();
    ASSERT_EQ(view->sheet()->GetActivePage(), &general);
    // The combo counts from 0 and the stored level from 1: index 2 is read back below as Level 3.
    general.levelCombo->setCurrentIndex(2);
    Type(general.nameEdit, QStringLiteral("Census return"));
    const int made = view->GetShownID();
    ASSERT_GT(made, 0); // a name commits the new template
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Source Templates]")).toInt(), before + 1);
    // Entry 0 does not mean the same field in both lists: the first label edit is read back as
    // Title Label, the first default edit as Qualifier Default.
    general.labelEdits.at(0)->setText(QStringLiteral("Census"));
    general.defaultEdits.at(0)->setText(QStringLiteral("enumeration book"));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->templatesPage()));
    TypeInto(view->templatesPage()->texts.at(CTemplatesTemplatesPage::kPrimary), QStringLiteral("[DOC TITLE]<, [CD]>"));
    TypeInto(view->templatesPage()->texts.at(CTemplatesTemplatesPage::kBibliography), QStringLiteral("[DOC TITLE]"));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->settingsPage()));
    view->settingsPage()->hiddenBox->setChecked(true);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->notesPage()));
    TypeInto(view->notesPage()->notes, QStringLiteral("For the returns of 1841 to 1911."));
    ASSERT_TRUE(view->SaveRecord());

    EXPECT_EQ(column(QStringLiteral("Name"), made).toString(), QStringLiteral("Census return"));
    EXPECT_EQ(column(QStringLiteral("Level"), made).toInt(), 3);
    EXPECT_EQ(column(QStringLiteral("Title Label"), made).toString(), QStringLiteral("Census"));
    EXPECT_EQ(column(QStringLiteral("Qualifier Default"), made).toString(), QStringLiteral("enumeration book"));
    // Only a part of the text is looked for, so anything the rich edit control stores around it
    // does not matter.
    EXPECT_TRUE(column(QStringLiteral("Primary"), made).toString().contains(QStringLiteral("[DOC TITLE]")));
    EXPECT_TRUE(column(QStringLiteral("Notes"), made).toString().contains(QStringLiteral("1841 to 1911")));
    // One column holds several flags, so each check masks out its own bits before comparing.
    const int flags = column(QStringLiteral("Flags"), made).toInt();
    EXPECT_EQ(flags & CSourceTemplateSet::kFlagHidden, CSourceTemplateSet::kFlagHidden);
    EXPECT_NE(flags & CSourceTemplateSet::kUsageMask, 0); // the save scanned the texts

    // Read back from another template.
    ASSERT_TRUE(view->GoToRecord(global, true));
    // Going to the Global Template and back makes the window refill its controls, so the checks
    // below don't merely see what was typed.
    ASSERT_TRUE(view->GoToRecord(made, true));
    ASSERT_TRUE(view->sheet()->SetActivePage(&general));
    EXPECT_EQ(general.nameEdit->text(), QStringLiteral("Census return"));
    EXPECT_EQ(general.labelEdits.at(0)->text(), QStringLiteral("Census"));
    EXPECT_EQ(general.levelCombo->currentIndex(), 2);
    EXPECT_TRUE(general.listedIds().contains(made));

    // A copy, renamed and shown.
    const int copy = view->DuplicateTemplate();
    // As made is above 0, this also rules out a zero or negative result from a failed copy.
    ASSERT_GT(copy, made);
    EXPECT_EQ(view->GetShownID(), copy);
    EXPECT_EQ(column(QStringLiteral("Name"), copy).toString(), QStringLiteral("Census return ") + ResString(1980));
    EXPECT_EQ(column(QStringLiteral("Title Label"), copy).toString(), QStringLiteral("Census"));
}

TEST_F(TemplatesViewTest, TheGlobalTemplateKeepsAllButItsTexts)
{
    CTemplatesView* view = OpenView();
    ASSERT_TRUE(view->GoToRecord(global, true));
    CTemplatesGeneralPage& general = *view->generalPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(&general));
    EXPECT_FALSE(general.levelCombo->isEnabled());
    EXPECT_FALSE(general.authorTypeCombo->isEnabled());
    // Adding the two lists gives a temporary list, which the range-for keeps alive until the loop
    // ends.
    for (QLineEdit* edit : general.labelEdits + general.defaultEdits)
        EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(view->sheet()->GetTabControl()->IsTabEnabled(view->sheet()->GetPageIndex(view->notesPage())));
    ASSERT_TRUE(view->sheet()->SetActivePage(view->templatesPage()));
    EXPECT_FALSE(view->templatesPage()->texts.at(0)->isReadOnly());
}

TEST_F(TemplatesViewTest, AFilterThatListsNothingFallsBackToEveryTemplate)
{
    // Clears just the hidden bit in every row and keeps the others. It runs before the window
    // opens, so the hidden filter is sure to find nothing.
    db->Execute(QStringLiteral("UPDATE [Source Templates] SET [Flags] = [Flags] & ~?"), {CSourceTemplateSet::kFlagHidden});
    CTemplatesView* view = OpenView();
    CTemplatesGeneralPage& general = *view->generalPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(&general));
    // The fallback is judged against this count, which must be above 0 or a full list could not be
    // told from an empty one.
    const int all = int(general.listedIds().size());
    ASSERT_GT(all, 0);
    // Earlier messages are dropped, so the single one counted below comes from the filter.
    services.messages().Clear();
    EXPECT_FALSE(general.FilterChosen(CTemplatesGeneralPage::kFilterHidden));
    ASSERT_EQ(services.messages().Messages().size(), 1);
    EXPECT_EQ(services.messages().LastText(), ResString(2450));
    EXPECT_EQ(general.filterCombo->currentIndex(), CTemplatesGeneralPage::kFilterAll);
    EXPECT_EQ(general.listedIds().size(), all);
    // Published works only: the Global Template is not among them.
    EXPECT_TRUE(general.FilterChosen(CTemplatesGeneralPage::kFilterLevel1));
    EXPECT_FALSE(general.listedIds().contains(global));
    // value(0) gives 0 for an empty list, where at(0) would assert. The filter also has to move
    // the window to the first template it lists.
    EXPECT_EQ(view->GetShownID(), general.listedIds().value(0));
}

TEST_F(TemplatesViewTest, MovesWalkTheFilteredListOnly)
{
    // The names sort in the order the rows are made, with the level-2 one in the middle. Filtering
    // on level 1 should therefore leave the first and third as neighbours.
    const int parish = AddTemplate(QStringLiteral("AAA parish register"), 1);
    const int chapter = AddTemplate(QStringLiteral("AAB chapter"), 2);
    const int will = AddTemplate(QStringLiteral("AAC will"), 1);
    CTemplatesView* view = OpenView();
    CTemplatesGeneralPage& general = *view->generalPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(&general));
    ASSERT_TRUE(general.FilterChosen(CTemplatesGeneralPage::kFilterLevel1));
    const QList<int> listed = general.listedIds();
    ASSERT_FALSE(listed.contains(chapter));
    // indexOf gives -1 for a missing ID. Without this check, a missing parish and a will at row 0
    // would pass the next one, as 0 equals -1 + 1.
    ASSERT_GE(listed.indexOf(will), 1);
    ASSERT_EQ(listed.indexOf(will), listed.indexOf(parish) + 1) << "the level-2 template between them is left out";

    ASSERT_TRUE(view->GoToRecord(parish, true));
    ASSERT_TRUE(view->IsCommandEnabled(kCmdNextRecord));
    ASSERT_TRUE(view->OnCommand(kCmdNextRecord));
    EXPECT_EQ(view->GetShownID(), will);
    ASSERT_TRUE(view->OnCommand(kCmdPreviousRecord));
    EXPECT_EQ(view->GetShownID(), parish);
    ASSERT_TRUE(view->OnCommand(kCmdLastRecord));
    EXPECT_EQ(view->GetShownID(), listed.last());
    EXPECT_FALSE(view->IsCommandEnabled(kCmdNextRecord));
    EXPECT_FALSE(view->IsCommandEnabled(kCmdLastRecord));
    // At the end of the list the command must be refused when sent directly too, not just shown as
    // disabled, and the shown record must stay.
    EXPECT_FALSE(view->OnCommand(kCmdNextRecord));
    EXPECT_EQ(view->GetShownID(), listed.last());
    ASSERT_TRUE(view->OnCommand(kCmdFirstRecord));
    EXPECT_EQ(view->GetShownID(), listed.first());
    EXPECT_FALSE(view->IsCommandEnabled(kCmdPreviousRecord));

    // A template the filter leaves out: Next goes to the list's first row.
    ASSERT_TRUE(view->GoToRecord(chapter, true));
    ASSERT_TRUE(view->OnCommand(kCmdNextRecord));
    EXPECT_EQ(view->GetShownID(), listed.first());
}

TEST_F(TemplatesViewTest, TheTextsSplitterBarsKeepTheirRatiosInTheirSlots)
{
    // Stored before the window opens, so the page finds them when it sets up its splitter.
    CSplitterBar::StoreRatio(kFirstBarSlot, 0.25);
    CSplitterBar::StoreRatio(kSecondBarSlot, 0.75);
    CTemplatesView* view = OpenView();
    view->resize(900, 800);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->templatesPage()));
    // Lets the pending resize and layout events run, so that the panes have their real sizes
    // before the ratios are measured.
    QCoreApplication::processEvents();
    CRatioSplitter& splitter = *view->templatesPage()->splitter;
    ASSERT_EQ(splitter.count(), 3);
    // Each ratio fits a bar's place between its two neighbouring panes, not in the whole splitter:
    // 0.25 and 0.75 give panes of about 1 : 3 : 1. The tolerance allows for whole pixels.
    EXPECT_NEAR(splitter.BarRatio(0), 0.25, 0.02);
    EXPECT_NEAR(splitter.BarRatio(1), 0.75, 0.02);
    // The second bar dragged: its slot follows, the first bar's stays.
    const QList<int> sizes = splitter.sizes();
    // Moves the second bar to the middle of the second pane. From 1 : 3 : 1 the panes become about
    // 1 : 1.5 : 2.5, so its ratio falls to 1.5 / 4, or 0.375, well under the 0.6 checked below.
    splitter.MoveBar(1, sizes.value(0) + sizes.value(1) / 2);
    EXPECT_NEAR(CSplitterBar::StoredRatio(kSecondBarSlot), splitter.BarRatio(1), 0.001);
    EXPECT_LT(CSplitterBar::StoredRatio(kSecondBarSlot), 0.6);
    EXPECT_DOUBLE_EQ(CSplitterBar::StoredRatio(kFirstBarSlot), 0.25);
    // Reset layout: the ratios are forgotten, the three texts equal.
    ASSERT_TRUE(view->IsCommandEnabled(kCmdResetTreeWidth));
    ASSERT_TRUE(view->OnCommand(kCmdResetTreeWidth));
    EXPECT_NEAR(splitter.BarRatio(0), 0.5, 0.02);
    EXPECT_NEAR(splitter.BarRatio(1), 0.5, 0.02);
    // A forgotten slot reads back as exactly 0, while the bars themselves stand at one half.
    EXPECT_EQ(CSplitterBar::StoredRatio(kFirstBarSlot), 0.0);
    EXPECT_EQ(CSplitterBar::StoredRatio(kSecondBarSlot), 0.0);
}

TEST_F(TemplatesViewTest, TheDuplicateCommandNamesTheTemplate)
{
    CTemplatesView* view = OpenView();
    // The command is a general one for duplicating an item, and the view supplies the wording. The
    // ampersand marks the menu's shortcut letter and is part of the label compared.
    EXPECT_EQ(view->CommandLabel(kCmdDuplicateItem), QStringLiteral("&Duplicate this source template"));
}

// The chart options window driven from the real main window on the sample
// family: the template command opens a kind's options, the pages change
// them as a user would, Generate hands a copy to chart generation, Save
// writes the option file and the frame's Open command reads it back.
#include "support/SampleProgramFixture.h"
#include "support/ControlNameChecks.h"

#include "charts/ChartOptionsDoc.h"
#include "database/LineageStruct.h"
#include "ui/Commands.h"
#include "ui/ControlNames.h"
#include "prefs/OptionsDoc.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "ui/controls/CheckComboBox.h"
#include "ui/controls/ColorChooserButton.h"
#include "views/charts/ChartLineagePage.h"
#include "views/charts/ChartLinksPage.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartWindows.h"
#include "views/charts/ContentPage.h"
#include "views/charts/DetailPage.h"
#include "views/charts/FormatPage.h"
#include "views/charts/FramesPage.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Types text into an edit as the keyboard does (textEdited follows).
void TypeInto(QLineEdit* edit, const QString& text)
{
    // The edit has the focus and all its text selected before the first key, as when a user tabs
    // into it.
    edit->setFocus();
    edit->selectAll(); // the first key replaces what was there
    for (const QChar c : text) {
        // A line edit inserts the event's text, so key code 0 will do. sendEvent returns only
        // after the key is handled, so anything the page does per key happens before the next:
        // "1000" is seen as 1, 10, 100 and 1000.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// setCurrentIndex alone does not emit activated, which Qt keeps for a user's choice, so it is
// emitted here for pages that listen to it.
void Choose(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Pending events run before the page is returned, so a test acts on a page that has already
// reacted to becoming the active one.
template <typename T> T* Show(CChartOptionsView* view)
{
    T* page = view->page<T>();
    view->sheet()->SetActivePage(page);
    QApplication::processEvents();
    return page;
}

// Stands in for whatever would leave the options window or wait for a user: chart generation and
// the save, query and colour prompts. The replaced functions belong to classes, not windows, so
// the fixture keeps the former ones and puts them back.
class ChartOptionsWindowTest : public SampleProgramTest
{
protected:
    // The base comes first because it supplies the folder that optionsPath is built from. The
    // lambdas read the members when they are called, so setting the path last does no harm.
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        savedGenerator = CChartOptionsView::SetGenerator(
            [this](std::unique_ptr<CChartOptionsDoc> copy, CTamrixDoc* chartDatabase, CChartOptionsView*) {
                // The fixture takes over the copy and keeps it, so a later test step can compare
                // an earlier chart's options with the present ones.
                generated.push_back(std::move(copy));
                generatedDatabase = chartDatabase;
                return true;
            });
        savedSave = CChartOptionsView::SetSavePrompt([this](QString& path) {
            path = optionsPath;
            return true;
        });
        savedQuery = CContentPage::SetQueryPrompt([this](QString& path) {
            // An empty queue acts as a cancelled prompt; otherwise each prompt uses up one path,
            // in the order the test listed them.
            if (queries.isEmpty())
                return false;
            path = queries.takeFirst();
            return true;
        });
        savedColour = CColorChooserButton::SetColourPrompt([](unsigned, QWidget*) { return int(0x123456); });
        optionsPath = dir.filePath(QStringLiteral("Two generations.tco"));
    }
    // The replaced functions capture this fixture, so they are taken out before it and the sample
    // program go away.
    void TearDown() override
    {
        CChartOptionsView::SetGenerator(savedGenerator);
        CChartOptionsView::SetSavePrompt(savedSave);
        CContentPage::SetQueryPrompt(savedQuery);
        CColorChooserButton::SetColourPrompt(savedColour);
        SampleProgramTest::TearDown();
    }

    // Null both when no child window is active and when the active one is something other than an
    // options window.
    CChartOptionsView* ActiveOptionsView() const
    {
        QMdiSubWindow* window = frame->ActiveChildFrame();
        return window ? qobject_cast<CChartOptionsView*>(window->widget()) : nullptr;
    }

    std::vector<std::unique_ptr<CChartOptionsDoc>> generated;
    CTamrixDoc* generatedDatabase = nullptr;
    QString optionsPath;
    QStringList queries;
    CChartOptionsView::Generator savedGenerator;
    CChartOptionsView::SavePrompt savedSave;
    CContentPage::QueryPrompt savedQuery;
    CColorChooserButton::ColourPrompt savedColour;
};

} // namespace

// Follows one set of options the whole way: changed on six pages, generated twice, saved, closed,
// opened again and finally read straight from the file. Values set early on are checked at the
// end, so a change to one page's step may need its counterpart there changed too.
TEST_F(ChartOptionsWindowTest, SetGenerateSaveAndReopenThroughTheFrame)
{
    ASSERT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kDescendant, 0)));
    Settle();
    CChartOptionsView* view = ActiveOptionsView();
    ASSERT_NE(view, nullptr);
    CChartOptionsDoc& options = view->options();
    EXPECT_EQ(options.ChartType(), CChartOptionsDoc::kDescendant);
    EXPECT_TRUE(view->windowTitle().contains(QStringLiteral("Descendant chart"))) << view->windowTitle().toStdString() << view->frameTitle().toStdString();
    // Unsaved options have no quoted name in the title; after the save below the file's name
    // appears there in quotes.
    EXPECT_FALSE(view->windowTitle().contains(QLatin1Char('"')));

    // Person selection: two generations of descendants, all relations.
    auto* persons = Show<CChartLineagePage>(view);
    EXPECT_FALSE(persons->control<QWidget>(1389)->isVisibleTo(persons)); // no ancestors in this kind
    // Choosing this radio sets the descendant mode to generations and enables the edit 1040 for
    // the count.
    persons->control<QRadioButton>(1120)->click();
    EXPECT_TRUE(persons->control<QLineEdit>(1040)->isEnabled());
    TypeInto(persons->control<QLineEdit>(1040), QStringLiteral("2"));
    persons->control<QRadioButton>(1379)->click();
    EXPECT_TRUE(persons->control<QCheckBox>(1384)->isChecked());
    persons->control<QCheckBox>(1711)->click();

    // Content: two saved queries, the second put before the first.
    auto* content = Show<CContentPage>(view);
    // The first click takes a.tqy and the second b.tqy, which makes them sets 1 and 2 behind the
    // default set 0.
    queries = {dir.filePath(QStringLiteral("a.tqy")), dir.filePath(QStringLiteral("b.tqy"))};
    content->control<QPushButton>(1775)->click();
    content->control<QPushButton>(1775)->click();
    ASSERT_EQ(options.StyleSets().size(), 3u);
    // Different flags mark the two sets, so the checks after the move can tell that the contents
    // travelled with the names.
    options.StyleSets()[1].m_person.NameFlags = 1;
    options.StyleSets()[2].m_person.NameFlags = 2;
    content->list()->setCurrentRow(2);
    QApplication::processEvents();
    // The row is moved in the list's model rather than through the page, so the page has to notice
    // it and reorder the sets itself. In Qt's terms row 2 goes before row 1, so b.tqy ends up
    // ahead of a.tqy.
    ASSERT_TRUE(content->list()->model()->moveRow(QModelIndex(), 2, QModelIndex(), 1));
    QApplication::processEvents();
    ASSERT_EQ(options.StyleSets().size(), 3u);
    EXPECT_TRUE(options.StyleSets()[1].m_strName.endsWith(QStringLiteral("b.tqy")));
    EXPECT_TRUE(options.StyleSets()[2].m_strName.endsWith(QStringLiteral("a.tqy")));
    EXPECT_EQ(options.StyleSets()[1].m_person.NameFlags, 2);
    EXPECT_EQ(options.StyleSets()[2].m_person.NameFlags, 1);
    EXPECT_EQ(content->selectedSet(), 1); // the selection followed b.tqy

    // Detail: the short place-name pattern.
    auto* detail = Show<CDetailPage>(view);
    // This pattern turns 190 and 191 on and 195 off, as the file is checked for at the end.
    detail->control<QRadioButton>(1165)->click();
    // Links: a line-label choice.
    auto* links = Show<CChartLinksPage>(view);
    // The chosen index is stored as it is, so value 67 becomes 2.
    Choose(links->control<QComboBox>(1663), 2);
    // Frames: the chart frame on with its width and distance.
    auto* frames = Show<CFramesPage>(view);
    // The switch stores 187 and enables the width edit 1452, which must happen before the width
    // can be typed. The 3 goes to value 146.
    frames->control<QCheckBox>(1471)->click();
    EXPECT_TRUE(frames->control<QWidget>(1452)->isEnabled());
    TypeInto(frames->control<QLineEdit>(1452), QStringLiteral("3"));
    TypeInto(frames->control<QLineEdit>(1461), QStringLiteral("0.25"));

    EXPECT_TRUE(view->OnGenerate());
    ASSERT_EQ(generated.size(), 1u);
    EXPECT_EQ(generatedDatabase, database);
    EXPECT_NE(generated[0].get(), &options); // a copy
    EXPECT_EQ(generated[0]->GetLineage().m_DescendantMode, CLineageStruct::kModeGenerations);
    EXPECT_EQ(generated[0]->GetLineage().m_DescendantGenerations, 2);
    // 0.25 inch times 1000 gives 250. A distance in inches is stored positive.
    EXPECT_EQ(generated[0]->Value(181), 250); // thousandths of an inch

    // Format: a colour changed, then generated again.
    auto* format = Show<CFormatPage>(view);
    // The click asks the replaced colour prompt, which answers 0x123456 at once, so no dialog
    // opens.
    format->control<CColorChooserButton>(1200)->Click(false);
    EXPECT_EQ(options.Value(48), 0x123456);
    EXPECT_TRUE(view->button(CChartOptionsView::kDefaults)->isEnabled());
    EXPECT_TRUE(view->OnGenerate());
    ASSERT_EQ(generated.size(), 2u);
    EXPECT_EQ(generated[1]->Value(48), 0x123456);
    // Had generation shared the live options, the colour changed afterwards would show up in the
    // first chart too.
    EXPECT_EQ(generated[0]->Value(48), int(0xFFC0C0)); // the first chart kept its colours

    ASSERT_TRUE(view->OnSave());
    EXPECT_TRUE(QFileInfo::exists(optionsPath));
    EXPECT_TRUE(view->windowTitle().contains(QStringLiteral("\"Two generations\""))) << view->windowTitle().toStdString();
    // Closed first, so that the Open command below has to bring the window back from the file.
    view->OnClose();
    Settle();

    // The frame's Open command on the file.
    const auto savedPrompt = CTamrixApp::SetFilePrompt([this](QString& path, const QString&, bool, int) {
        path = optionsPath;
        return true;
    });
    ASSERT_TRUE(frame->RunCommand(kCmdFileOpen));
    // Put back as soon as the command has run, since the lambda refers to this test's fixture.
    CTamrixApp::SetFilePrompt(savedPrompt);
    Settle();
    CChartOptionsView* reopened = ActiveOptionsView();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(QFileInfo(reopened->options().m_strPathName).absoluteFilePath(), QFileInfo(optionsPath).absoluteFilePath());
    EXPECT_EQ(reopened->options().GetLineage().m_DescendantGenerations, 2);
    // The file itself, read afresh, holds every value as set.
    CChartOptionsDoc read;
    // A separate document bypasses the window and its cached options, so these checks concern only
    // what was written to the file.
    ASSERT_TRUE(read.OnOpenDocument(optionsPath));
    EXPECT_EQ(read.ChartType(), CChartOptionsDoc::kDescendant);
    EXPECT_EQ(read.GetLineage().m_DescendantMode, CLineageStruct::kModeGenerations);
    EXPECT_EQ(read.GetLineage().m_DescendantGenerations, 2);
    EXPECT_EQ(read.GetLineage().m_RelationFilter, CLineageStruct::kFilterAll);
    EXPECT_EQ(read.Value(CChartOptionsDoc::kValueIncludePrivate), options.Value(CChartOptionsDoc::kValueIncludePrivate));
    EXPECT_EQ(read.Value(190), 1);
    EXPECT_EQ(read.Value(191), 1);
    EXPECT_EQ(read.Value(195), 0);
    EXPECT_EQ(read.Value(67), 2);
    EXPECT_EQ(read.Value(48), 0x123456);
    EXPECT_EQ(read.Value(187), 1);
    EXPECT_EQ(read.Value(146), 3);
    EXPECT_EQ(read.Value(181), 250);
    ASSERT_EQ(read.StyleSets().size(), 3u);
    EXPECT_TRUE(read.StyleSets()[1].m_strName.endsWith(QStringLiteral("b.tqy")));
    EXPECT_TRUE(read.StyleSets()[2].m_strName.endsWith(QStringLiteral("a.tqy")));
    EXPECT_EQ(read.StyleSets()[1].m_person.NameFlags, 2);
}

// A value out of range is refused twice, once while typing and once on generating. Each refusal
// gives one message, and the last good value stays in the options.
TEST_F(ChartOptionsWindowTest, ARefusedValueStopsGenerateAndShowsItsPage)
{
    ASSERT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kAncestor, 0)));
    Settle();
    CChartOptionsView* view = ActiveOptionsView();
    ASSERT_NE(view, nullptr);
    auto* persons = Show<CChartLineagePage>(view);
    // Chooses a number of ancestor generations, the mode that the last check of this test expects
    // in the generated options.
    persons->control<QRadioButton>(1116)->click();
    messages.clear();
    // 1000 generations: the last key is refused at once and the text stays.
    TypeInto(persons->control<QLineEdit>(1039), QStringLiteral("1000"));
    EXPECT_EQ(messages.size(), 1);
    // The keys gave 1, 10 and 100, which were stored in turn; 1000 was refused, so 100 is what
    // remains while the edit still shows the refused text.
    EXPECT_EQ(view->options().GetLineage().m_AncestorGenerations, 100);
    // Generating stores the pages first, which meets the refused text again, adds the second
    // message and stops before the generator is called.
    EXPECT_FALSE(view->OnGenerate());
    EXPECT_TRUE(generated.empty());
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(view->sheet()->GetActivePage(), persons);
    EXPECT_EQ(persons->control<QLineEdit>(1039)->text(), QStringLiteral("1000"));
    EXPECT_EQ(view->options().GetLineage().m_AncestorGenerations, 100);
    // The first key replaces the refused text, and 9, 99 and 999 are all accepted, so 999 is still
    // within the range.
    TypeInto(persons->control<QLineEdit>(1039), QStringLiteral("999"));
    EXPECT_TRUE(view->OnGenerate());
    ASSERT_EQ(generated.size(), 1u);
    EXPECT_EQ(generated[0]->GetLineage().m_AncestorGenerations, 999);
    EXPECT_EQ(generated[0]->GetLineage().m_AncestorMode, CLineageStruct::kModeGenerations);
}

TEST_F(ChartOptionsWindowTest, GenerateWithoutADatabaseSaysSo)
{
    ASSERT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kEveryone, 0)));
    Settle();
    CChartOptionsView* view = ActiveOptionsView();
    ASSERT_NE(view, nullptr);
    CTamrixDoc* bound = view->options().m_pDatabaseDoc;
    // The options are cut off from their database only for this one call. The pointer is put back
    // before the checks, so that a failing check cannot leave the window without it.
    view->options().m_pDatabaseDoc = nullptr;
    messages.clear();
    EXPECT_FALSE(view->OnGenerate());
    view->options().m_pDatabaseDoc = bound;
    EXPECT_TRUE(generated.empty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("family database")));
}

TEST_F(ChartOptionsWindowTest, DefaultsAndRevertFollowTheFile)
{
    ASSERT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kDescendant, 0)));
    Settle();
    CChartOptionsView* view = ActiveOptionsView();
    ASSERT_NE(view, nullptr);
    auto* links = Show<CChartLinksPage>(view);
    // Index 2 is saved as value 69; the later choice of 1 is the unsaved change that Revert has to
    // undo.
    Choose(links->control<QComboBox>(1662), 2);
    ASSERT_TRUE(view->OnSave());
    // Right after a save the options equal the file, so there is nothing to revert to.
    EXPECT_FALSE(view->button(CChartOptionsView::kRevert)->isEnabled());
    Choose(links->control<QComboBox>(1662), 1);
    EXPECT_EQ(view->options().Value(69), 1);
    EXPECT_TRUE(view->button(CChartOptionsView::kRevert)->isEnabled());
    // The kind chosen since the save stays through Revert.
    view->options().ChangeKind(CChartOptionsDoc::kAncestor);
    // Revert brings the file's values back but keeps the ancestor kind, although the file was
    // saved as a descendant chart.
    ASSERT_TRUE(view->OnRevert());
    EXPECT_EQ(view->options().ChartType(), CChartOptionsDoc::kAncestor);
    // Back to the saved kind before value 69 is read, so that the value and its combo are compared
    // for the kind they were saved under.
    view->options().ChangeKind(CChartOptionsDoc::kDescendant);
    EXPECT_EQ(view->options().Value(69), 2);
    EXPECT_EQ(links->control<QComboBox>(1662)->currentIndex(), 2);
    EXPECT_EQ(view->options().ChartType(), CChartOptionsDoc::kDescendant);
    view->OnDefaults();
    EXPECT_EQ(view->options().Value(69), CChartOptionsDoc().Value(69) == 2 ? 2 : view->options().Value(69));
    // A new document given the same kind's defaults supplies the expected value, so the test need
    // not change when a default does.
    CChartOptionsDoc fresh;
    fresh.SetDefaults(CChartOptionsDoc::kDescendant);
    EXPECT_EQ(view->options().Value(69), fresh.Value(69));
    EXPECT_EQ(links->control<QComboBox>(1662)->currentIndex(), fresh.Value(69));
    // The options now equal the defaults but not the saved file, so the two buttons stand opposite
    // ways.
    EXPECT_FALSE(view->button(CChartOptionsView::kDefaults)->isEnabled());
    EXPECT_TRUE(view->button(CChartOptionsView::kRevert)->isEnabled());
}

TEST_F(ChartOptionsWindowTest, TemplateMenuEntriesOpenTheirKindAndFiles)
{
    // The entries follow the menu's names: Related before Convergent.
    EXPECT_EQ(CChartWindows::TemplateCommand(CChartOptionsDoc::kRelated, 0), 32940);
    EXPECT_EQ(CChartWindows::TemplateCommand(CChartOptionsDoc::kConvergent, 0), 32960);
    // A kind's entries follow one another from its entry 0: with the kinds 20 apart, as 32940 and
    // 32960 above, entry 2 here is 32980 + 2.
    EXPECT_EQ(CChartWindows::TemplateCommand(CChartOptionsDoc::kEveryone, 2), 32982);
    // A number that is no chart kind gives 0 instead of a command.
    EXPECT_EQ(CChartWindows::TemplateCommand(9, 0), 0);
    ASSERT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kRelated, 0)));
    Settle();
    CChartOptionsView* related = ActiveOptionsView();
    ASSERT_NE(related, nullptr);
    EXPECT_EQ(related->options().ChartType(), CChartOptionsDoc::kRelated);
    // The same kind again is the same window on the same options.
    ASSERT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kRelated, 0)));
    Settle();
    EXPECT_EQ(ActiveOptionsView(), related);

    // A saved file listed in the Descendant menu opens from its entry.
    ASSERT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(CChartOptionsDoc::kDescendant, 0)));
    Settle();
    CChartOptionsView* view = ActiveOptionsView();
    ASSERT_NE(view, nullptr);
    // A mark to recognise the file by when its menu entry opens it again.
    view->options().Value(67) = 1;
    ASSERT_TRUE(view->OnSave());
    view->OnClose();
    Settle();
    COptionsDoc& prefs = GetOptionsDoc();
    // The preferences are shared by the whole program, so the list is kept here and put back once
    // the entry has been run.
    const QStringList before = prefs.TemplateFiles[1];
    const int entry = CChartWindows::TemplateCommand(CChartOptionsDoc::kDescendant, 1);
    // An entry's number is its place in the list. This list has only place 0, so entry 1 finds no
    // file and the command reports false.
    prefs.TemplateFiles[1] = QStringList{QString()};
    EXPECT_FALSE(frame->RunCommand(entry)); // nothing listed there
    // Place 0 stays empty because entry 0 opens the kind's own options; the saved file stands at
    // place 1, which entry 1 reads.
    prefs.TemplateFiles[1] = QStringList{QString(), optionsPath};
    ASSERT_TRUE(frame->RunCommand(entry));
    prefs.TemplateFiles[1] = before;
    Settle();
    CChartOptionsView* opened = ActiveOptionsView();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(QFileInfo(opened->options().m_strPathName).fileName(), QStringLiteral("Two generations.tco"));
    EXPECT_EQ(opened->options().Value(67), 1);
}

// Every control of an options window that a number refers to is named by a
// word of its own in that window, so a test or a layout row that names it
// means one control.
TEST_F(ChartOptionsWindowTest, EveryNumberedControlHasAWordOfItsOwn)
{
    for (const int kind : {CChartOptionsDoc::kAncestor, CChartOptionsDoc::kDescendant, CChartOptionsDoc::kRelated, CChartOptionsDoc::kConvergent,
             CChartOptionsDoc::kEveryone}) {
        // Names the kind in any failure, as the same checks run for all five.
        SCOPED_TRACE(kind);
        ASSERT_TRUE(frame->RunCommand(CChartWindows::TemplateCommand(kind, 0)));
        Settle();
        CChartOptionsView* view = ActiveOptionsView();
        ASSERT_NE(view, nullptr);
        // The function returns how many controls it checked. Asking for more than 100 keeps the
        // test from passing when the search finds hardly any.
        EXPECT_GT(CheckControlsNamedByWords(*view), 100);
        // Each window is closed before the next kind is opened, so only one options window is in
        // play at a time.
        view->OnClose();
        Settle();
    }
}

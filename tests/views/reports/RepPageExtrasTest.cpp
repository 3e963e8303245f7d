// Small behaviours of the report option pages, driven from the real main
// window on the sample family: the media page's flag choice emptied with the
// delete key, and the calendar pictures' column widths kept for the next
// time the page is shown.
#include "ReportRunFixture.h"
#include "views/reports/RepColumnDialog.h"
#include "support/SamplePeople.h"

#include "platform/db/DbDatabase.h"
#include <QTreeWidget>
#include "ui/FrameHost.h"
#include "database/MarkedRecords.h"
#include "model/MemorySet.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"
#include "shell/ShellPrefs.h"
#include "ui/Commands.h"
#include "database/BrowserCategories.h"
#include "database/LineageStruct.h"
#include "model/ListsSet.h"
#include "model/RecordKinds.h"
#include "model/ViewKind.h"
#include "reportdefs/RepSelectionRules.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MySheet.h"
#include "views/database/DataListView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/DataTreeView.h"
#include "views/database/SplitterFrame.h"
#include "ui/list/MyListCtrl.h"
#include "platform/MessageBoxes.h"
#include "ui/controls/CheckComboBox.h"
#include "views/reports/RepBodyPages.h"
#include "views/reports/RepIndividualsPage.h"
#include "views/reports/RepOContentPage.h"
#include "views/reports/RepOptionsFile.h"
#include "views/reports/RepOptionsView.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>

namespace {

// The file dialogs are replaced by two callbacks that read their answers from savePath and
// openPath, so a test steers saving and opening by setting a string before the command runs. The
// window, database and message handling come from the base fixtures.
class RepPageExtrasTest : public ReportRunFixture
{
protected:
    // The base set-up runs first, then both prompts are swapped and the earlier ones kept. The
    // callbacks capture this fixture object, so they may not stay installed longer than it lives;
    // TearDown takes them out again.
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        // An empty savePath makes the prompt return false, the answer of a cancelled dialog. A
        // test that wants a file must therefore set savePath before OnSaveAs is called.
        previousSave = CRepOptionsView::SetSavePrompt([this](QString& path) {
            path = savePath;
            return !savePath.isEmpty();
        });
        // Unlike the save prompt, this one returns true whatever openPath holds, so openPath has
        // to be set before kCmdFileOpen runs.
        previousOpen = CTamrixApp::SetFilePrompt([this](QString& path, const QString&, bool, int) {
            path = openPath;
            return true;
        });
    }
    // The reverse order of SetUp: the earlier prompts go back while this object still exists, and
    // the base tear-down comes last.
    void TearDown() override
    {
        CRepOptionsView::SetSavePrompt(previousSave);
        CTamrixApp::SetFilePrompt(previousOpen);
        SampleProgramTest::TearDown();
    }
    // Takes a view through a full round trip: saved under the name in the test's folder, closed,
    // then opened from that file by the Open command. The result is found as the active MDI
    // window, and is null if that window is missing or isn't an options view, so callers assert on
    // it. After the call they work with the returned view and leave the old one, and references
    // into its options, alone.
    CRepOptionsView* SaveCloseAndOpenAgain(CRepOptionsView* view, const QString& name)
    {
        savePath = dir.filePath(name);
        // EXPECT and not ASSERT, because the ASSERT macros of GoogleTest return without a value
        // and don't compile in a function that returns a pointer. A failure here is recorded and
        // the steps go on.
        EXPECT_TRUE(view->OnSaveAs());
        view->button(CRepOptionsView::kClose)->click();
        Settle();
        openPath = savePath;
        EXPECT_TRUE(frame->RunCommand(kCmdFileOpen));
        Settle();
        QMdiSubWindow* window = frame->mdiArea()->activeSubWindow();
        return window ? qobject_cast<CRepOptionsView*>(window->widget()) : nullptr;
    }
    QString savePath;
    QString openPath;
    CRepOptionsView::SavePrompt previousSave;
    CTamrixApp::FilePrompt previousOpen;

    // Finds the page by its type, brings it to the front of the sheet and lets pending events run,
    // so that the page's controls can be read at once. A missing page is recorded as a failure and
    // null is returned; the caller has to stop on it with its own ASSERT.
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

// Chooses a flag and stores it, then empties the choice by the shortcut. The modified mark and the
// stored media set are checked after each step, and the shortcut is fired a second time on the
// empty box.
TEST_F(RepPageExtrasTest, TheDeleteKeyEmptiesTheMediaFlagChoice)
{
    // The names go in before the options window opens, so that the combo can offer them. Portrait
    // has Flag ID 3, which is the value expected in m_MediaSelect further down, not its row in the
    // combo.
    db->Execute(QStringLiteral("INSERT INTO [Media Flag Names] ([Flag ID], [Name]) VALUES (3, 'Portrait'), (5, 'Scan')"));
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    CRepOptionsDoc& o = view->options();
    auto* media = ShowPage<CRepMediaPage>(view);
    ASSERT_NE(media, nullptr);
    media->control<QRadioButton>(CRepMediaPage::kTitleButton)->click();
    const int set = media->selectedIndex();
    // The index is used below to reach into m_MediaSets, so both ends are checked first: a page
    // with no row selected or an index past the list would otherwise read outside it.
    ASSERT_GE(set, 0);
    ASSERT_LT(set, o.m_MediaSets.size());
    auto* flags = media->control<QComboBox>(1799);
    const int portrait = flags->findText(QStringLiteral("Portrait"));
    // findText gives -1 for a missing name. Row 0 is ruled out too, so the flag must stand below
    // the combo's first entry.
    ASSERT_GT(portrait, 0);
    flags->setCurrentIndex(portrait);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the test sends the
    // signal itself after moving the index.
    emit flags->activated(portrait);
    ASSERT_TRUE(view->StorePages());
    EXPECT_EQ(o.m_MediaSets[set].m_MediaSelect, 3);
    const int choiceA = o.m_MediaSets[set].m_MediaChoiceA;
    // Choosing the flag may already have marked the file, so the mark is taken off here. What is
    // seen after the key is then the key's own doing.
    view->file().modified = false;

    QShortcut* clear = nullptr;
    // The shortcut is looked up among the combo's children by its key sequence and fired through
    // its signal. No key event is sent, so the test doesn't depend on which widget has the focus.
    for (QShortcut* key : flags->findChildren<QShortcut*>())
        if (key->key() == QKeySequence(QKeySequence::Delete))
            clear = key;
    ASSERT_NE(clear, nullptr);
    emit clear->activated();
    EXPECT_EQ(flags->currentText(), QString());
    EXPECT_TRUE(view->file().modified) << "the change is told";
    ASSERT_TRUE(view->StorePages());
    // With no flag chosen the stored value goes from 3 to -1. m_MediaChoiceA was read before the
    // key and must come out of the second StorePages unchanged.
    EXPECT_EQ(o.m_MediaSets[set].m_MediaSelect, -1);
    EXPECT_EQ(o.m_MediaSets[set].m_MediaChoiceA, choiceA) << "nothing else of the selection changes";
    // Emptied already: the key changes nothing more.
    view->file().modified = false;
    emit clear->activated();
    EXPECT_FALSE(view->file().modified);
}

// The widths live in numbered slots of CMyListCtrl, reached by static calls, and not in the view.
// The test sets the slots, shows the page, resizes a column and then shows the page of a second
// view.
TEST_F(RepPageExtrasTest, CalendarPictureColumnsKeepTheWidthsTheUserGaveThem)
{
    // The two columns start from different states: 210 is a width saved earlier, while 0 stands
    // for nothing saved, which makes the second column fall back to 350.
    CMyListCtrl::SetSlotWidth(CRepCalMediaPage::kMonthWidthSlot, 210);
    CMyListCtrl::SetSlotWidth(CRepCalMediaPage::kPictureWidthSlot, 0);
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kCalendar);
    ASSERT_NE(view, nullptr);
    auto* pictures = ShowPage<CRepCalMediaPage>(view);
    ASSERT_NE(pictures, nullptr);
    QTableWidget* table = pictures->table();
    EXPECT_EQ(table->columnWidth(0), 210) << "the saved width";
    EXPECT_EQ(table->columnWidth(1), 350) << "none saved: the column's own";
    // Giving the columns their widths while the page is built can itself set off the header's
    // resize signal. The slot still being 0 shows that the 350 was not written back as if the user
    // had chosen it.
    EXPECT_EQ(CMyListCtrl::GetSlotWidth(CRepCalMediaPage::kPictureWidthSlot), 0) << "showing the page saves nothing";

    // resizeSection emits the same sectionResized signal as dragging the border. The new width is
    // in its slot straight after the call, with no closing or storing of the page, and the other
    // column's slot keeps its 210.
    table->horizontalHeader()->resizeSection(1, 420);
    EXPECT_EQ(CMyListCtrl::GetSlotWidth(CRepCalMediaPage::kPictureWidthSlot), 420);
    EXPECT_EQ(CMyListCtrl::GetSlotWidth(CRepCalMediaPage::kMonthWidthSlot), 210);
    // The No is laid ready before the click, because a question asked while the window closes has
    // to find its answer waiting.
    answers = {IDNO};
    view->button(CRepOptionsView::kClose)->click();
    Settle();

    view = OpenFromReportsMenu(ReportType::kCalendar);
    ASSERT_NE(view, nullptr);
    pictures = ShowPage<CRepCalMediaPage>(view);
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(pictures->table()->columnWidth(0), 210);
    // The options were not saved to a file in this test, so the 420 in the new view comes from the
    // slot.
    EXPECT_EQ(pictures->table()->columnWidth(1), 420);
    // The slots outlast the views, so both are set back to 0 for whatever runs later in the same
    // process.
    CMyListCtrl::SetSlotWidth(CRepCalMediaPage::kMonthWidthSlot, 0);
    CMyListCtrl::SetSlotWidth(CRepCalMediaPage::kPictureWidthSlot, 0);
}

// Each check box is clicked once and the stored switches are compared with their values from
// before. The flipped values then have to survive a save and a fresh opening, both in the options
// and in the boxes.
TEST_F(RepPageExtrasTest, TheColumnsPageSetsTheReportsTwoContentSwitches)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
    ASSERT_NE(view, nullptr);
    CRepOptionsDoc& o = view->options();
    CRepOContentPage* columns = view->columnsPage();
    ASSERT_NE(columns, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(columns));
    Settle();
    auto* first = columns->findChild<QCheckBox*>(QStringLiteral("firstSwitchCheck"));
    auto* second = columns->findChild<QCheckBox*>(QStringLiteral("secondSwitchCheck"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->isChecked(), o.ContentSwitch(1) != 0);
    EXPECT_EQ(second->isChecked(), o.ContentSwitch(2) != 0);
    // The starting values are read and not assumed, and the checks below ask for the opposite: a
    // switch that was 0 must become 1, and any other value must become 0. The third switch is not
    // clicked here, and is kept to show that storing the page leaves it alone.
    const int before1 = o.ContentSwitch(1), before2 = o.ContentSwitch(2), third = o.ContentSwitch(3);
    view->file().modified = false;
    second->click();
    EXPECT_TRUE(view->file().modified);
    ASSERT_TRUE(view->StorePages());
    EXPECT_EQ(o.ContentSwitch(2), before2 ? 0 : 1);
    EXPECT_EQ(o.ContentSwitch(1), before1) << "only the switch clicked";
    first->click();
    ASSERT_TRUE(view->StorePages());
    EXPECT_EQ(o.ContentSwitch(1), before1 ? 0 : 1);
    EXPECT_EQ(o.ContentSwitch(3), third);

    CRepOptionsView* again = SaveCloseAndOpenAgain(view, QStringLiteral("switches.tro"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->options().ContentSwitch(1), before1 ? 0 : 1);
    EXPECT_EQ(again->options().ContentSwitch(2), before2 ? 0 : 1);
    ASSERT_TRUE(again->sheet()->SetActivePage(again->columnsPage()));
    Settle();
    // The box was clicked once, so it must now be ticked exactly when its switch started at 0.
    EXPECT_EQ(again->columnsPage()->findChild<QCheckBox*>(QStringLiteral("firstSwitchCheck"))->isChecked(), before1 == 0);
    EXPECT_EQ(again->columnsPage()->findChild<QCheckBox*>(QStringLiteral("secondSwitchCheck"))->isChecked(), before2 == 0);
}

// Sets the generations and the chart number, follows their effect on the media page and the
// subtype's effect on the controls, then checks the round trip through a file and that another
// report hides the combo.
TEST_F(RepPageExtrasTest, APedigreeReportsChartsAreChosenOnTheSelectionPage)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kPedigree);
    ASSERT_NE(view, nullptr);
    CRepOptionsDoc& o = view->options();
    CRepIndividualsPage* selection = view->page<CRepIndividualsPage>();
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(selection));
    Settle();
    auto* charts = selection->findChild<QComboBox*>(QStringLiteral("pedigreeCombo"));
    auto* number = selection->findChild<QLineEdit*>(QStringLiteral("pedigreeNumberEdit"));
    ASSERT_TRUE(charts && number);
    // isVisibleTo asks whether the combo would show if the page did. That leaves out whether the
    // window itself is on the screen.
    EXPECT_TRUE(charts->isVisibleTo(selection));
    EXPECT_EQ(charts->count(), 3);
    EXPECT_EQ(charts->currentIndex(), 0) << "4 generations per chart";

    charts->setCurrentIndex(2);
    emit charts->activated(2);
    number->setText(QStringLiteral("12"));
    // setText emits textChanged but not textEdited, which Qt keeps for typing, so the typed signal
    // is sent by hand with the same text.
    emit number->textEdited(QStringLiteral("12"));
    EXPECT_TRUE(view->file().modified);
    ASSERT_TRUE(view->StorePages());
    // The option holds the number of generations and not the combo's row: the first row means 4
    // generations, and row 2, chosen above, is stored as 6. When the file is read again, 6 has to
    // lead back to row 2.
    EXPECT_EQ(o.m_PedigreeChoice, 6);
    EXPECT_EQ(o.m_PedigreeNumber, 12);
    // Six generations give the media page its sixth-generation choices.
    auto* media = ShowPage<CRepMediaPage>(view);
    ASSERT_NE(media, nullptr);
    EXPECT_TRUE(media->control<QWidget>(1882)->isEnabled());

    // The third form draws no separate charts: the controls rest.
    ASSERT_TRUE(view->sheet()->SetActivePage(selection));
    Settle();
    auto* subtype = selection->findChild<QComboBox*>(QStringLiteral("subtypeCombo"));
    ASSERT_GE(subtype->count(), 3);
    subtype->setCurrentIndex(2);
    emit subtype->activated(2);
    EXPECT_FALSE(charts->isEnabled());
    // Going back to the first form shows that the controls are only resting while the third is
    // chosen. It also means the file saved next holds a form that uses them.
    subtype->setCurrentIndex(0);
    emit subtype->activated(0);
    EXPECT_TRUE(charts->isEnabled());

    CRepOptionsView* again = SaveCloseAndOpenAgain(view, QStringLiteral("pedigree.tro"));
    ASSERT_NE(again, nullptr);
    // The checks now go through the new view. The reference o belongs to the options of the view
    // that was closed.
    EXPECT_EQ(again->options().m_PedigreeChoice, 6);
    EXPECT_EQ(again->options().m_PedigreeNumber, 12);
    CRepIndividualsPage* read = again->page<CRepIndividualsPage>();
    ASSERT_TRUE(again->sheet()->SetActivePage(read));
    Settle();
    EXPECT_EQ(read->findChild<QComboBox*>(QStringLiteral("pedigreeCombo"))->currentIndex(), 2);
    EXPECT_EQ(read->findChild<QLineEdit*>(QStringLiteral("pedigreeNumberEdit"))->text(), QStringLiteral("12"));

    // Other reports have no pedigree charts.
    CRepOptionsView* other = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(other, nullptr);
    // The page of the other report isn't brought to the front first; isVisibleTo gives its answer
    // relative to the page all the same.
    EXPECT_FALSE(other->page<CRepIndividualsPage>()->findChild<QComboBox*>(QStringLiteral("pedigreeCombo"))->isVisibleTo(
        other->page<CRepIndividualsPage>()));
}

// The selection is filled in two ways, first from the record shown in the individuals window and
// then from the browser's list. After that a double click on a row goes the other way and moves
// the individuals window to that person.
TEST_F(RepPageExtrasTest, TheSelectionTakesTheCurrentRecordAndTheBrowsersRecordsAndOpensItsRows)
{
    const int first = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Individuals]")).toInt();
    const int person = db->QueryValue(QStringLiteral("SELECT max([ID]) FROM [Individuals] WHERE [Surname] = 'Hartwell'")).toInt();
    // The two people must differ. The window is later moved to the first one, and a double click
    // on the other can only be seen to work if the shown ID changes.
    ASSERT_GT(person, first);
    // The individuals window is opened and put on the person before the report options open, since
    // the current record choice takes its person from there.
    auto* individuals = qobject_cast<CMyDaoRecordView*>(
        frame->OpenView(kViewIndividuals, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    ASSERT_NE(individuals, nullptr);
    ASSERT_TRUE(individuals->GoToRecord(person, true));
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    CRepOptionsDoc& o = view->options();
    CRepIndividualsPage* selection = view->page<CRepIndividualsPage>();
    ASSERT_TRUE(view->sheet()->SetActivePage(selection));
    Settle();
    // A new report may start with people already in it. Emptying the list first lets the checks
    // below name the exact members.
    selection->findChild<QPushButton*>(QStringLiteral("clearButton"))->click();
    ASSERT_TRUE(o.GetLineage().m_Members.isEmpty());

    // The current record bit: the person the individuals window shows.
    QCheckBox* current = selection->bitBox(RepSelectionRules::kBitCurrent);
    ASSERT_NE(current, nullptr);
    current->click();
    // The members are read without StorePages here: a click on this box changes the lineage and
    // the selection bits at once, and a second click takes both back.
    EXPECT_EQ(o.GetLineage().m_Members, QList<int>{person});
    EXPECT_EQ(o.m_SelectionBits & RepSelectionRules::kBitCurrent, RepSelectionRules::kBitCurrent);
    EXPECT_EQ(selection->selectionList()->rowCount(), 2) << "the person and the line for a new one";
    current->click();
    EXPECT_TRUE(o.GetLineage().m_Members.isEmpty());
    EXPECT_EQ(o.m_SelectionBits & RepSelectionRules::kBitCurrent, 0);

    // From the browser: the individuals its list offers. Each button says
    // what it does in words of its own.
    EXPECT_EQ(selection->findChild<QPushButton*>(QStringLiteral("fromBrowserButton"))->text(),
        QStringLiteral("From the browser..."));
    EXPECT_EQ(selection->findChild<QPushButton*>(QStringLiteral("queryFileButton"))->text(),
        QStringLiteral("Saved query..."));
    // The button opens the browser as a modal window, and its click doesn't return until that
    // window ends. The timer is therefore set before the click and fires inside the modal loop,
    // where it picks the individuals in the tree and accepts. Without it the test would hang.
    QTimer::singleShot(0, frame, [this] {
        for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
            auto* picker = qobject_cast<CSplitterFrame*>(window);
            // Other MDI windows are open as well, such as the individuals and the options. Just a
            // splitter frame that is running modally is driven and ended.
            if (!picker || !picker->isModal())
                continue;
            if (auto* browser = qobject_cast<CDatabaseBrowser*>(picker->widget()))
                browser->tree()->SelectCode(kKindIndividual);
            picker->EndModal(CSplitterFrame::kModalAcceptedOther);
        }
    });
    selection->findChild<QPushButton*>(QStringLiteral("fromBrowserButton"))->click();
    Settle();
    auto* browser = qobject_cast<CDatabaseBrowser*>(frame->OpenView(kViewDatabaseBrowser, database, 0));
    ASSERT_NE(browser, nullptr);
    QList<int> listed;
    // The expected IDs are read from the browser's own list and not written out. They are compared
    // as lists, so the order of the rows has to be kept too.
    for (const int row : browser->list()->RowsToCopy())
        listed << browser->list()->CopyValueOfRow(row);
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(o.GetLineage().m_Members, listed);
    EXPECT_TRUE(view->file().modified);

    // A listed person opened: the individuals window shows them.
    ASSERT_TRUE(individuals->GoToRecord(first, true));
    int row = 0;
    // The ID of a row lies in the user data of its first cell. If the person isn't found the loop
    // ends with row equal to the row count, which the next ASSERT catches before the row is used.
    while (row < selection->selectionList()->rowCount() && selection->selectionList()->item(row, 0)->data(Qt::UserRole).toInt() != person)
        ++row;
    ASSERT_LT(row, selection->selectionList()->rowCount());
    emit selection->selectionList()->cellDoubleClicked(row, 0);
    Settle();
    EXPECT_EQ(individuals->GetShownID(), person);
    // The last row is the empty one for a new entry. OpenRow has to return false for it, and the
    // window stays on the person opened before.
    EXPECT_FALSE(selection->OpenRow(selection->selectionList()->rowCount() - 1)) << "the line for a new one opens nothing";
    EXPECT_EQ(individuals->GetShownID(), person);
}

// Clicks the query button with a cancelled prompt, a new file, the same file in other letters and
// a missing file, and looks at the members after each. The places list must have the button
// disabled.
TEST_F(RepPageExtrasTest, ASavedQueryFileJoinsTheSelectionOnce)
{
    const QString queryPath = dir.filePath(QStringLiteral("Hartwells.tqy"));
    {
        // The inner block closes the file before the page looks for it, since QFile closes in its
        // destructor. What is written in it plays no part in the checks.
        QFile file(queryPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("query");
    }
    QStringList prompted;
    // Each click uses up one path from the list, and an empty list answers as a cancelled dialog.
    // The callback holds a reference to the local list, so the earlier prompt has to be put back
    // before the test ends.
    const auto previous = CRepIndividualsPage::SetQueryPrompt([&prompted](QString& path) {
        if (prompted.isEmpty())
            return false;
        path = prompted.takeFirst();
        return true;
    });
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
    ASSERT_NE(view, nullptr);
    CRepOptionsDoc& o = view->options();
    CRepIndividualsPage* selection = view->page<CRepIndividualsPage>();
    ASSERT_TRUE(view->sheet()->SetActivePage(selection));
    Settle();
    selection->findChild<QPushButton*>(QStringLiteral("clearButton"))->click();
    auto* button = selection->findChild<QPushButton*>(QStringLiteral("queryFileButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());

    button->click(); // cancelled
    EXPECT_TRUE(o.GetLineage().m_Members.isEmpty());
    prompted = {queryPath};
    button->click();
    // A query file has no record ID, so it enters the members as -1 and its path goes into
    // m_MemberNames. The table shows the path as the row's text.
    EXPECT_EQ(o.GetLineage().m_Members, QList<int>{-1});
    EXPECT_EQ(o.GetLineage().m_MemberNames, QStringList{queryPath});
    ASSERT_EQ(selection->selectionList()->rowCount(), 2);
    EXPECT_EQ(selection->selectionList()->item(0, 0)->text(), queryPath);
    // The same file again, in other letters: selected, not listed twice.
    selection->selectionList()->setCurrentCell(1, 0);
    // The last three letters are swapped, so Hartwells.tqy is asked for as Hartwells.TQY and must
    // be known as the same file. A path that is wholly in capitals already is given as it is.
    prompted = {queryPath.toUpper() == queryPath ? queryPath : queryPath.left(queryPath.size() - 3) + QStringLiteral("TQY")};
    button->click();
    EXPECT_EQ(o.GetLineage().m_Members, QList<int>{-1});
    EXPECT_EQ(selection->selectionList()->currentRow(), 0);
    // A file that is not there is refused, with a message.
    messages.clear();
    prompted = {dir.filePath(QStringLiteral("Gone.tqy"))};
    button->click();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(o.GetLineage().m_MemberNames, QStringList{queryPath});

    // The places list reads no saved queries.
    CRepOptionsView* places = OpenFromReportsMenu(ReportType::kPlacesList);
    ASSERT_NE(places, nullptr);
    EXPECT_FALSE(places->page<CRepIndividualsPage>()->findChild<QPushButton*>(QStringLiteral("queryFileButton"))->isEnabled());
    CRepIndividualsPage::SetQueryPrompt(previous);
}

// RecordName is checked directly for several kinds of record, with a name, with an empty name and
// with no record at all. The places page is then checked to show the same name in its table.
TEST_F(RepPageExtrasTest, ListedRecordsOfEveryKindShowTheirNames)
{
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [File Name]) VALUES (41, 'Wedding photograph', 'w.jpg')"));
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type]) VALUES (42, 'Emigrants', 'I')"));
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [File Name]) VALUES (43, '', 'x.jpg')"));
    // A place with two names: it is called by the first.
    const int place = 900;
    db->Execute(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (900, 1)"));
    // The order is set against the IDs on purpose: Newtown has the lower ID, 901, but Sequence 2,
    // while Oldtown has 902 and Sequence 1. Getting Oldtown shows that the sequence decides, not
    // the ID or the order of insertion.
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Sequence], [Name]) "
                               "VALUES (901, 900, 1, 2, 'Newtown'), (902, 900, 1, 1, 'Oldtown')"));
    const QString placeName = QStringLiteral("Oldtown");
    const int source = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Sources]")).toInt();
    ASSERT_GT(place, 0);
    ASSERT_GT(source, 0);
    struct Case
    {
        int type;
        int id;
        QString name;
    };
    // The report type decides which table an ID is looked up in. ID 41 gives the photograph under
    // the media list but the bracketed number under the sources list. An empty name and an absent
    // record, 43 and 999, fall back to the same form.
    const Case cases[] = {
        {ReportType::kPlacesList, place, placeName},
        {ReportType::kSourcesList, source, QStringLiteral("Ashby de la Zouch parish registers")},
        {ReportType::kMediaList, 41, QStringLiteral("Wedding photograph")},
        {ReportType::kMediaList, 43, QStringLiteral("[Record 43]")}, // no name: the record's number
        {ReportType::kMediaList, 999, QStringLiteral("[Record 999]")},
        {ReportType::kListsList, 42, QStringLiteral("Emigrants")},
        {ReportType::kSourcesList, 41, QStringLiteral("[Record 41]")}, // a media id is no source
    };
    for (const Case& c : cases)
        EXPECT_EQ(RepSelectionRules::RecordName(db, c.type, c.id), c.name) << c.type << " " << c.id;

    // The places list shows the place by name.
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kPlacesList);
    ASSERT_NE(view, nullptr);
    // The member is written straight into the options behind the page's back, so the page has to
    // be told to read them: TransferData(false) carries the options into the controls.
    view->options().GetLineage().m_Members = {place};
    CRepIndividualsPage* selection = view->page<CRepIndividualsPage>();
    ASSERT_TRUE(view->sheet()->SetActivePage(selection));
    Settle();
    selection->TransferData(false);
    ASSERT_GE(selection->selectionList()->rowCount(), 1);
    EXPECT_EQ(selection->selectionList()->item(0, 0)->text(), placeName);
}

// Lists and categories in a report's selection are shown by their names:
// a user list or flag between quotes, a category by its label.
TEST_F(RepPageExtrasTest, ListsInTheSelectionAreShownByName)
{
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (42, 'Emigrants', 'I', 0)"));
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
    ASSERT_NE(view, nullptr);
    CRepIndividualsPage* selection = view->page<CRepIndividualsPage>();
    ASSERT_TRUE(view->sheet()->SetActivePage(selection));
    Settle();
    selection->findChild<QPushButton*>(QStringLiteral("clearButton"))->click();
    // As the browser's tree hands them over: the list, the marked people.
    CLineageStruct& lineage = view->options().GetLineage();
    // A list goes into the members as a negative number, -1 minus its code, which keeps it apart
    // from the positive record IDs. The same sum turns it back: a code of 10 would be stored as
    // -11, and -1 minus -11 gives 10.
    lineage.SetMember(-1 - EncodeRefTypeCode(42, kSubtypeUserList), true);
    lineage.SetMember(-1 - kCodeLists, true);
    selection->TransferData(false);
    QStringList shown;
    // The loop stops one short of the row count, because the last row is the line for a new entry.
    for (int row = 0; row + 1 < selection->selectionList()->rowCount(); ++row)
        shown << selection->selectionList()->item(row, 0)->text();
    // The category's label is asked from the program, so the test follows its wording. The rows
    // must also stand in the order in which the members were set.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("\"Emigrants\""), CListsSet::GetListName(*database, kCodeLists)}));
    EXPECT_FALSE(shown.join(u' ').contains(QStringLiteral("[List")));
}

// Compares the choices of an event column with the event tags in the database, then ticks births
// and adds the column. The tick made before Add has to travel into the stored field.
TEST_F(RepPageExtrasTest, EventColumnsOfferTheDatabasesEventTags)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
    ASSERT_NE(view, nullptr);
    CRepOContentPage* columns = view->columnsPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(columns));
    Settle();
    // The columns a new report starts with are taken out, so that the one added below is the only
    // field and can be read at index 0.
    columns->button(CRepOContentPage::kClear)->click();
    // The group of event columns: the second group of the list.
    columns->SelectGroup(2);
    ASSERT_GE(columns->availableList()->count(), 1);
    columns->availableList()->setCurrentRow(0);
    CCheckComboBox* choices = columns->choicesCombo();
    // This query states the rule the combo has to follow: one entry for each tag, however many
    // rows the tag has, called by the first of its names in sort order, and sorted by that name.
    // Tags of class 6 and empty tags are left out.
    const QList<QVariantList> tags = db->Query(QStringLiteral(
        "SELECT [Tag], MIN([Name]) FROM [Event Tags] WHERE [Class] <> 6 AND ifnull([Tag], '') <> '' GROUP BY [Tag] ORDER BY 2"));
    ASSERT_FALSE(tags.isEmpty());
    ASSERT_EQ(choices->Items().Count(), 1 + tags.size()) << "the default, then each event tag";
    EXPECT_TRUE(choices->isEnabled());
    int birth = -1;
    for (int i = 0; i < tags.size(); ++i) {
        // Item 0 is the default, so the tags are shifted by one: the first row of the query stands
        // at item 1. The same shift is used to remember where births are.
        EXPECT_EQ(choices->Items().At(1 + i).text, tags[i].value(1).toString());
        EXPECT_EQ(choices->Items().At(1 + i).code, tags[i].value(0).toString());
        if (tags[i].value(0).toString() == QStringLiteral("BIRT"))
            birth = 1 + i;
    }
    ASSERT_GT(birth, 0);
    choices->ToggleItem(birth);
    // The checked codes are joined with a semicolon at both ends, so even a single choice reads
    // ;BIRT;. The same text is expected in the field's m_SelectList.
    EXPECT_EQ(choices->GetCheckedText(), QStringLiteral(";BIRT;"));
    columns->availableList()->item(0)->setSelected(true);
    columns->button(CRepOContentPage::kAdd)->click();
    ASSERT_TRUE(view->StorePages());
    const QList<CRepField>& fields = view->options().m_Fields;
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields[0].m_SelectList, QStringLiteral(";BIRT;"));
    EXPECT_GT(fields[0].m_SelectBits, 1) << "a list report writes only births into it";
}

// The column dialog offers an event column the database's event tags, as
// the page does: a column added for every event is narrowed to births there.
TEST_F(RepPageExtrasTest, TheColumnDialogOffersTheDatabasesEventTags)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
    ASSERT_NE(view, nullptr);
    CRepOContentPage* columns = view->columnsPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(columns));
    Settle();
    columns->button(CRepOContentPage::kClear)->click();
    columns->SelectGroup(2);
    ASSERT_GE(columns->availableList()->count(), 1);
    columns->availableList()->setCurrentRow(0);
    columns->availableList()->item(0)->setSelected(true);
    columns->button(CRepOContentPage::kAdd)->click();
    // The dialog works on a column already chosen, so the new one is selected in the chosen list
    // before the dialog is opened.
    columns->SelectChosenRow(0);
    view->OpenColumnDialog();
    CRepColumnDialog* dialog = view->columnDialog();
    ASSERT_NE(dialog, nullptr);
    auto* choices = dialog->findChild<CCheckComboBox*>(QStringLiteral("columnChoicesCombo"));
    ASSERT_NE(choices, nullptr);
    const QList<QVariantList> tags = db->Query(QStringLiteral(
        "SELECT [Tag], MIN([Name]) FROM [Event Tags] WHERE [Class] <> 6 AND ifnull([Tag], '') <> '' GROUP BY [Tag] ORDER BY 2"));
    ASSERT_EQ(choices->Items().Count(), 1 + tags.size()) << "the default, then each event tag";
    EXPECT_TRUE(choices->isEnabled());
    int birth = -1;
    for (int i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(choices->Items().At(1 + i).code, tags[i].value(0).toString());
        if (tags[i].value(0).toString() == QStringLiteral("BIRT"))
            birth = 1 + i;
    }
    ASSERT_GT(birth, 0);
    choices->ToggleItem(birth);
    // ToggleItem is called from code, so the signal that tells the dialog of a changed choice is
    // sent by hand.
    emit choices->selectionChanged();
    dialog->hide();
    ASSERT_TRUE(view->StorePages());
    const QList<CRepField>& fields = view->options().m_Fields;
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields[0].m_SelectList, QStringLiteral(";BIRT;"));
    EXPECT_GT(fields[0].m_SelectBits, 1);
}

// A flags column offers the database's individual flags; the flag chosen
// is the one its cells mark.
TEST_F(RepPageExtrasTest, AFlagsColumnOffersTheDatabasesFlagsAndMarksTheOneChosen)
{
    db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Name], [Ref Type], [Language]) VALUES "
                               "(9, 'Emigrant', 'I', 1033), (11, 'Soldier', 'I', 1033)"));
    // Person 1 has both flags and person 2 just the soldier's, number 11. A column that marked any
    // flag at all would put a star in both lines, so the second person is the real test of the
    // choice.
    db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (1, 9), (1, 11), (2, 11)"));
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, 1);
    // The first person fills row 0, and typing an ID into row 1, the line for a new entry, adds
    // the second.
    view->individualsPage()->TypeIntoRow(1, QStringLiteral("2"));
    CRepOContentPage* columns = view->columnsPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(columns));
    Settle();
    // The flags group of the individuals list (after all columns, names,
    // events and details).
    columns->SelectGroup(4);
    ASSERT_GE(columns->availableList()->count(), 1);
    columns->availableList()->setCurrentRow(0);
    CCheckComboBox* choices = columns->choicesCombo();
    ASSERT_EQ(choices->Items().Count(), 3) << "the default, then each flag";
    EXPECT_EQ(choices->Items().At(1).text, QStringLiteral("Emigrant"));
    EXPECT_EQ(choices->Items().At(2).text, QStringLiteral("Soldier"));
    choices->ToggleItem(1);
    columns->availableList()->item(0)->setSelected(true);
    // The report's own columns are not cleared this time: the names in them are needed to find the
    // lines. The flags column is added last, so its star is expected at the end of the line.
    columns->button(CRepOContentPage::kAdd)->click();
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    const QString text = QString::fromUtf8(SavedAs(window, QStringLiteral("flags.txt")));
    const QStringList lines = text.split(u'\n');
    // Gives the first line that contains the name, or an empty string when there is none.
    const auto rowOf = [&lines](const QString& name) {
        for (const QString& line : lines)
            if (line.contains(name))
                return line;
        return QString();
    };
    // Thomas is an emigrant, Eliza only a soldier.
    EXPECT_TRUE(rowOf(QStringLiteral("Thomas Hartwell")).trimmed().endsWith(u'*')) << text.toStdString();
    EXPECT_FALSE(rowOf(QStringLiteral("Eliza Brook")).contains(u'*')) << text.toStdString();
    // An empty string has no star either, so the check before this one would also pass if the
    // person were missing. This one makes sure that the line was there.
    EXPECT_FALSE(rowOf(QStringLiteral("Eliza Brook")).isEmpty()) << text.toStdString();
}

// An events column and a roles column offer the database's event tags and
// roles; the run lists only the events (the roles) chosen, and every one
// when none is chosen.
TEST_F(RepPageExtrasTest, EventAndRoleColumnsListOnlyTheTagsChosen)
{
    const auto nameOf = [this](const char* tag) {
        return db->QueryValue(QStringLiteral("SELECT MIN([Name]) FROM [Event Tags] WHERE [Tag] = ?"),
                              {QString::fromLatin1(tag)}).toString();
    };
    const QString birth = nameOf("BIRT");
    const QString marriage = nameOf("MARR");
    ASSERT_FALSE(birth.isEmpty());
    ASSERT_FALSE(marriage.isEmpty());
    // Thomas must have both a birth and a marriage. Without the birth, its absence from the
    // narrowed report would prove nothing. He may stand on either side of the marriage, so both
    // person columns are searched.
    ASSERT_GT(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'BIRT' AND [Primary] = ?"),
                             {kThomas}).toInt(), 0);
    ASSERT_GT(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = 'MARR' AND "
                                            "([Primary] = ? OR [Spouse] = ?)"), {kThomas, kThomas}).toInt(), 0);
    struct Case
    {
        int group;          // events, or roles
        const char* column; // the column added
        const char* chosen; // the tag chosen; none: every event
    };
    const Case cases[] = {{7, "Event", "MARR"}, {7, "Event", nullptr}, {3, "Role", "MARR"}, {3, "Role", nullptr}};
    for (const Case& c : cases) {
        // The four cases share the same checks, so the column and the choice are added to each
        // failure message.
        SCOPED_TRACE(std::string(c.column) + " " + (c.chosen ? c.chosen : "every event"));
        CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
        ASSERT_NE(view, nullptr);
        ChoosePerson(view, kThomas);
        CRepOContentPage* columns = view->columnsPage();
        ASSERT_TRUE(view->sheet()->SetActivePage(columns));
        Settle();
        columns->button(CRepOContentPage::kClear)->click();
        columns->SelectGroup(c.group);
        const QList<QListWidgetItem*> found = columns->availableList()->findItems(QString::fromLatin1(c.column),
                                                                                  Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        columns->availableList()->setCurrentItem(found.first());
        CCheckComboBox* choices = columns->choicesCombo();
        EXPECT_TRUE(choices->isEnabled());
        ASSERT_GT(choices->Items().Count(), 2) << "the default, then the database's tags";
        int chosen = -1;
        // The search starts at 1 to pass over the default entry. With nothing to choose, chosen
        // stays at -1 and no item is ticked.
        for (int i = 1; i < choices->Items().Count(); ++i)
            if (c.chosen && choices->Items().At(i).code == QString::fromLatin1(c.chosen))
                chosen = i;
        if (c.chosen) {
            ASSERT_GT(chosen, 0);
            EXPECT_EQ(choices->Items().At(chosen).text, marriage);
            choices->ToggleItem(chosen);
        }
        found.first()->setSelected(true);
        columns->button(CRepOContentPage::kAdd)->click();
        ASSERT_TRUE(view->StorePages());
        ASSERT_EQ(view->options().m_Fields.size(), 1);
        // An empty m_SelectList stands for every event, while a choice is stored between
        // semicolons, as in ;MARR;.
        EXPECT_EQ(view->options().m_Fields[0].m_SelectList,
                  c.chosen ? QStringLiteral(";%1;").arg(QString::fromLatin1(c.chosen)) : QString());
        CGenRepView* window = Run(view);
        ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
        const QString text = QString::fromUtf8(SavedAs(window, QStringLiteral("tags.txt")));
        EXPECT_TRUE(text.contains(marriage)) << text.toStdString();
        // The birth's name has to be there exactly when nothing was chosen. The other columns were
        // cleared above, so the word can't come from one of them.
        EXPECT_EQ(text.contains(birth), c.chosen == nullptr) << text.toStdString();
        // Both the report and the options window are closed at the end of a pass, so that the next
        // case starts with a new options view.
        window->parentWidget()->close();
        view->button(CRepOptionsView::kClose)->click();
        Settle();
    }
}

// A directional tag offers both sides as roles: the reverse side by its own
// name, known as "!" and the tag.
TEST_F(RepPageExtrasTest, ARolesColumnOffersBothSidesOfADirectionalTag)
{
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Name Reverse], [Directional], "
                               "[Class]) VALUES ('ADOP2', 1033, 'Adopter', 'Adoptee', 1, 1)"));
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
    ASSERT_NE(view, nullptr);
    CRepOContentPage* columns = view->columnsPage();
    ASSERT_TRUE(view->sheet()->SetActivePage(columns));
    Settle();
    columns->SelectGroup(3);
    ASSERT_GE(columns->availableList()->count(), 1);
    columns->availableList()->setCurrentRow(0);
    CCheckComboBox* choices = columns->choicesCombo();
    QStringList offered;
    for (int i = 0; i < choices->Items().Count(); ++i)
        offered << choices->Items().At(i).text + u'=' + choices->Items().At(i).code;
    EXPECT_TRUE(offered.contains(QStringLiteral("Adopter=ADOP2"))) << offered.join(u'|').toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("Adoptee=!ADOP2"))) << offered.join(u'|').toStdString();
}


// A run fills the browser's "Report selection" with the people the report
// is about and "Individuals of the last report" with those given an entry;
// a list report fills them with the records it went through and kept. An
// open browser shows both with their counts.
TEST_F(RepPageExtrasTest, ARunFillsTheBrowsersListsOfTheLastReport)
{
    auto* browser = qobject_cast<CDatabaseBrowser*>(
        frame->OpenView(kViewDatabaseBrowser, database, CFrameHost::kViewCreate));
    ASSERT_NE(browser, nullptr);
    Settle();
    EXPECT_EQ(browser->tree()->FindItemByCode(kCodeReportSelection), nullptr) << "nothing run yet";
    // A missing tree item gives an empty string, so the comparison fails with a readable message
    // instead of reading through a null pointer.
    const auto labelOf = [browser](int code) {
        QTreeWidgetItem* item = browser->tree()->FindItemByCode(code);
        return item ? item->text(0) : QString();
    };
    // The two sets are fetched once, before the first run, and read again after each, so a run has
    // to refill these same objects and not put others in their place.
    CMemorySet* selection = database->Marks().GetMemorySet(kCodeReportSelection);
    CMemorySet* written = database->Marks().GetMemorySet(kCodeReportIndividuals);
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(written, nullptr);

    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kAncestor);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kWilliam);
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    const QString text = QString::fromUtf8(SavedAs(window, QStringLiteral("ancestors.txt")));
    EXPECT_EQ(selection->GetIDs(), QList<qint32>({kWilliam}));
    EXPECT_EQ(selection->m_RecordKind, kKindIndividual);
    const QList<qint32> people = written->GetIDs();
    // The two sets differ for this report: the selection holds William alone, while the people
    // written must include at least one ancestor, with William first.
    ASSERT_GT(people.size(), 1) << text.toStdString();
    EXPECT_EQ(people.first(), kWilliam);
    // Each person listed has an entry: his name is in the report.
    for (const qint32 id : people) {
        const QString surname = db->QueryValue(QStringLiteral("SELECT [Surname] FROM [Individual Names] WHERE "
                                                              "[Ind ID] = ? ORDER BY [Sequence], [ID] LIMIT 1"), {id}).toString();
        ASSERT_FALSE(surname.isEmpty()) << id;
        // The case is ignored so that a report that prints surnames in capitals still matches.
        EXPECT_TRUE(text.contains(surname, Qt::CaseInsensitive)) << id << " " << surname.toStdString();
    }
    EXPECT_EQ(labelOf(kCodeReportSelection), QStringLiteral("Report selection (1)"));
    EXPECT_EQ(labelOf(kCodeReportIndividuals),
              QStringLiteral("Individuals of the last report (%1)").arg(people.size()));
    window->parentWidget()->close();
    view->button(CRepOptionsView::kClose)->click();
    Settle();

    // A list of two people: both gone through, both kept.
    view = OpenFromReportsMenu(ReportType::kIndividualsList);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kThomas);
    view->individualsPage()->TypeIntoRow(1, QString::number(kEliza));
    window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    // The second run replaces what the first one left: William and his ancestors are gone from
    // both sets, and the counts in the labels go to 2.
    EXPECT_EQ(selection->GetIDs(), QList<qint32>({kThomas, kEliza}));
    EXPECT_EQ(written->GetIDs(), QList<qint32>({kThomas, kEliza}));
    EXPECT_EQ(labelOf(kCodeReportSelection), QStringLiteral("Report selection (2)"));
    EXPECT_EQ(labelOf(kCodeReportIndividuals), QStringLiteral("Individuals of the last report (2)"));
}

// A run's title reads as typed wherever it is shown: the report window's
// caption, the name a save proposes and each web page's title, a "&" in it
// included.
TEST_F(RepPageExtrasTest, TheRunsTitleReadsAsTypedEverywhere)
{
    const QString title = QStringLiteral("Smith & Jones <1850>");
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kThomas);
    view->options().m_TitleText = title;
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    auto* report = dynamic_cast<CGenRepDoc*>(window->Doc());
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(window->windowTitle().contains(title)) << window->windowTitle().toStdString();
    // With an empty first argument the proposal is made from the title and the extension, and the
    // special characters stay in it as they are.
    EXPECT_EQ(CGenRepDoc::SuggestedSaveName(QString(), report->m_title, QStringLiteral("rtf")),
              QStringLiteral("Smith & Jones <1850>.rtf"));
    window->parentWidget()->close();
    Settle();

    // The same options view is used for the second run; the click switches its output over to web
    // pages.
    view->individualsPage()->webOutputBox()->click();
    const QString folder = dir.filePath(QStringLiteral("titled"));
    ASSERT_TRUE(QDir().mkpath(folder));
    CGenWebView* web = RunAsWebPages(view, folder, QStringLiteral("smith"));
    ASSERT_NE(web, nullptr) << messages.join(u'|').toStdString();
    const QStringList pages = QDir(folder).entryList({QStringLiteral("smith*.htm")}, QDir::Files);
    // The loop below checks nothing when no page was written, so an empty folder has to fail here.
    ASSERT_FALSE(pages.isEmpty());
    for (const QString& page : pages) {
        QFile file(QDir(folder).filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        // In HTML the characters must be escaped to be read as typed: the ampersand becomes &amp;
        // and the brackets &lt; and &gt;. This is asked of every page of the run whose name
        // matches the filter.
        EXPECT_TRUE(html.contains(QStringLiteral("<title>Smith &amp; Jones &lt;1850&gt;</title>")))
            << page.toStdString() << ": " << html.left(160).toStdString();
    }
}

// Saves an options file and opens it by the Open command, which must put it at the head of the
// recent files. It is then opened again from that list.
TEST_F(RepPageExtrasTest, AReportOptionFileOpenedJoinsTheRecentFilesAndOpensFromThem)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kAncestor);
    ASSERT_NE(view, nullptr);
    savePath = dir.filePath(QStringLiteral("Ancestors.tro"));
    ASSERT_TRUE(view->OnSaveAs());
    view->button(CRepOptionsView::kClose)->click();
    Settle();
    // Read before the options file is opened, while the database is still the newest entry. This
    // local string hides the fixture's member of the same name for the rest of the test.
    const QString database = ShellPrefs::RecentDatabases().value(0);

    openPath = savePath;
    ASSERT_TRUE(frame->RunCommand(kCmdFileOpen));
    Settle();
    const QStringList recent = ShellPrefs::RecentDatabases();
    ASSERT_GE(recent.size(), 2);
    EXPECT_EQ(recent[0], QFileInfo(savePath).absoluteFilePath());
    EXPECT_EQ(recent[1], database) << "the database stays in the list";
    QMdiSubWindow* window = frame->mdiArea()->activeSubWindow();
    ASSERT_TRUE(window && qobject_cast<CRepOptionsView*>(window->widget()));
    // The window on the file is closed first, so that the view found after the next command must
    // have been opened by it.
    qobject_cast<CRepOptionsView*>(window->widget())->button(CRepOptionsView::kClose)->click();
    Settle();

    // From the recent files: the options window on that file.
    ASSERT_TRUE(frame->RunCommand(kCmdFirstRecentDatabase));
    Settle();
    window = frame->mdiArea()->activeSubWindow();
    auto* reopened = window ? qobject_cast<CRepOptionsView*>(window->widget()) : nullptr;
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->file().path, QFileInfo(savePath).absoluteFilePath());
    EXPECT_EQ(reopened->options().m_ReportType, ReportType::kAncestor);
    EXPECT_EQ(app->databases().size(), 1u) << "no database was opened for it";
}

// Chooses the last of the four entries, checks that it is stored and comes back from a file, and
// that a pedigree report hides the combo.
TEST_F(RepPageExtrasTest, AFamilyReportsSpousesAreChosenOnTheSelectionPage)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kFamily);
    ASSERT_NE(view, nullptr);
    CRepOptionsDoc& o = view->options();
    CRepIndividualsPage* selection = view->page<CRepIndividualsPage>();
    ASSERT_TRUE(view->sheet()->SetActivePage(selection));
    Settle();
    auto* spouses = selection->findChild<QComboBox*>(QStringLiteral("familyCombo"));
    ASSERT_NE(spouses, nullptr);
    EXPECT_TRUE(spouses->isVisibleTo(selection));
    ASSERT_EQ(spouses->count(), 4);
    // This combo's row is the stored value itself, unlike the pedigree combo, whose rows stand for
    // numbers of generations. Row 3 is therefore stored as 3.
    EXPECT_EQ(spouses->currentIndex(), o.m_FamilyChoice);
    view->file().modified = false;
    spouses->setCurrentIndex(3);
    emit spouses->activated(3);
    EXPECT_TRUE(view->file().modified);
    ASSERT_TRUE(view->StorePages());
    EXPECT_EQ(o.m_FamilyChoice, 3) << "a sheet for each family";

    CRepOptionsView* again = SaveCloseAndOpenAgain(view, QStringLiteral("family.tro"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->options().m_FamilyChoice, 3);
    CRepIndividualsPage* read = again->page<CRepIndividualsPage>();
    ASSERT_TRUE(again->sheet()->SetActivePage(read));
    Settle();
    EXPECT_EQ(read->findChild<QComboBox*>(QStringLiteral("familyCombo"))->currentIndex(), 3);

    CRepOptionsView* other = OpenFromReportsMenu(ReportType::kPedigree);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->page<CRepIndividualsPage>()->findChild<QComboBox*>(QStringLiteral("familyCombo"))->isVisibleTo(
        other->page<CRepIndividualsPage>()));
}

} // namespace

// The report option pages after the selection, driven from the real main
// window on the sample family: Reports menu, values changed on the pages as
// a user changes them, Save as, then File > Open of the saved file.
#include "ReportRunFixture.h"

#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/controls/CheckComboBox.h"
#include "ui/controls/ColorTabCtrl.h"
#include "views/reports/RepBodyPages.h"
#include "views/reports/RepIndividualsPage.h"
#include "views/reports/RepOContentPage.h"
#include "views/reports/RepOptionsFile.h"
#include "views/reports/RepOptionsView.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// Drives the report option pages in a live main window and checks that what is entered on a page
// reaches the options document, the saved file and the view opened from that file. A test opens a
// view from the Reports menu, brings a page to the front with Show, works its controls by their
// numeric ids and then reads the document through the view. Activating another page makes the page
// being left store its values, so the order of Show calls decides when a check on the document can
// hold. File prompts are replaced for the length of each test.
class RepBodyPagesWindowTest : public ReportRunFixture
{
protected:
    // Puts the test's own answers in place of the two file prompts, so no dialog waits for a user,
    // and keeps the former prompts and the measurement setting for TearDown. Both answers read
    // their path when they are asked, so a test can set it later.
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        previousSave = CRepOptionsView::SetSavePrompt([this](QString& path) {
            path = savePath;
            // An empty savePath makes the prompt return false, so a test has to name its file
            // before it saves.
            return !savePath.isEmpty();
        });
        previousOpen = CTamrixApp::SetFilePrompt([this](QString& path, const QString&, bool, int) {
            path = openPath;
            return true;
        });
        // Setting 0 makes the pages show inches. The lengths typed and expected in the tests count
        // on it, except where a test changes to 1 for millimetres.
        metricBefore = GetOptionsDoc().MeasurementSystem;
        GetOptionsDoc().MeasurementSystem = 0;
    }
    // The installed prompts hold a pointer to this fixture, so they have to be replaced before it
    // is destroyed.
    void TearDown() override
    {
        GetOptionsDoc().MeasurementSystem = metricBefore;
        CRepOptionsView::SetSavePrompt(previousSave);
        CTamrixApp::SetFilePrompt(previousOpen);
        SampleProgramTest::TearDown();
    }

    // Null when no window is active, and also when the active one holds something other than an
    // options view.
    CRepOptionsView* ActiveOptionsView() const
    {
        QMdiSubWindow* window = frame->mdiArea()->activeSubWindow();
        return window ? qobject_cast<CRepOptionsView*>(window->widget()) : nullptr;
    }
    // Saves under the given name in the test directory, closes the view and opens the file through
    // the File menu command. Afterwards the old view, its pages and references into its options
    // must no longer be used; callers go on with the returned view, which they check for null.
    CRepOptionsView* SaveCloseAndReopen(CRepOptionsView* view, const QString& name)
    {
        // Has to be set before OnSaveAs, which gets its path from the prompt installed in SetUp.
        savePath = dir.filePath(name);
        EXPECT_TRUE(view->OnSaveAs());
        EXPECT_TRUE(QFile::exists(savePath));
        view->button(CRepOptionsView::kClose)->click();
        Settle();
        // With no options view active here, the one returned at the end must come from opening the
        // file and not from the window just closed.
        EXPECT_EQ(ActiveOptionsView(), nullptr);
        openPath = savePath;
        EXPECT_TRUE(frame->RunCommand(kCmdFileOpen));
        Settle();
        return ActiveOptionsView();
    }
    // Besides finding the page by its type, this is how the tests store the page before it: the
    // activation makes that one write its values to the options. Gives null when the view has no
    // such page.
    template <typename T> T* Show(CRepOptionsView* view)
    {
        T* page = view->page<T>();
        EXPECT_NE(page, nullptr);
        if (page) {
            EXPECT_TRUE(view->sheet()->SetActivePage(page));
        }
        return page;
    }
    // A choice made in a combo box, as the user makes it.
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so a
        // page listening for it would miss the change without this line.
        emit combo->activated(index);
    }
    // The same for a line edit: setText sends textChanged but not textEdited, which Qt keeps for
    // typing, so the signal is sent by hand.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        emit edit->textEdited(text);
    }

    // Both are read by the prompts at the moment they run; SaveCloseAndReopen fills them in.
    QString savePath;
    QString openPath;
    int metricBefore = 0;
    CRepOptionsView::SavePrompt previousSave;
    CTamrixApp::FilePrompt previousOpen;
};

// Compares the template ids of the sheet's pages with a fixed list for each of three report types.
// The lists are compared whole, so a missing, extra or moved page fails.
TEST_F(RepBodyPagesWindowTest, PagesOfEachReportTypeInSheetOrder)
{
    // The three lists share their first five ids and the last two, 1581 and 1615; the report type
    // decides what stands between them.
    const std::pair<int, QList<int>> cases[] = {
        {ReportType::kDescendant, {1577, 1578, 1618, 1616, 1579, 1613, 1614, 1617, 1710, 1581, 1615}},
        {ReportType::kCalendar, {1577, 1578, 1618, 1616, 1579, 1671, 1672, 1581, 1615}},
        {ReportType::kPlacesList, {1577, 1578, 1618, 1616, 1579, 1621, 1622, 1614, 1710, 1581, 1615}},
    };
    for (const auto& [type, templates] : cases) {
        CRepOptionsView* view = OpenFromReportsMenu(type);
        ASSERT_NE(view, nullptr);
        QList<int> shown;
        for (int i = 0; i < view->sheet()->GetPageCount(); ++i)
            shown.append(view->sheet()->GetPage(i)->templateId());
        EXPECT_EQ(shown, templates) << type;
        // Closed before the next type is opened, so each round starts without the view of the last
        // one.
        view->button(CRepOptionsView::kClose)->click();
        Settle();
    }
}

// Changes something on page after page of one view, checks the effects in its options along the
// way, then saves, reopens and checks the values again in the document that was read.
TEST_F(RepBodyPagesWindowTest, DescendantReportPagesSavedAndReopenedThroughFileOpen)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    // A reference into the view's own document, so it shows what the pages write as they write it.
    // It is good only until the view is closed; the checks after reopening use r.
    CRepOptionsDoc& o = view->options();

    // Front matter: a title page with a subtitle and the contents.
    auto* front = Show<CRepFrontPage>(view);
    ASSERT_NE(front, nullptr);
    EXPECT_FALSE(front->control<QWidget>(1308)->isEnabled());
    front->control<QCheckBox>(1690)->click();
    Type(front->control<QLineEdit>(1303), QStringLiteral("The Smith line"));
    front->control<QCheckBox>(1307)->click();
    EXPECT_TRUE(front->control<QWidget>(1308)->isEnabled());
    // No page change lies between the click on 1307 and this check: the click itself has to put
    // the contents section first.
    ASSERT_FALSE(o.m_Sections.empty());
    EXPECT_EQ(o.m_Sections.front()->m_SectionType, CRepSection::kContents);

    // Headers: an odd-page header typed, the footer emptied by its first item.
    auto* headers = Show<CRepHeadersPage>(view);
    ASSERT_NE(headers, nullptr);
    EXPECT_TRUE(headers->control<QWidget>(1296)->isEnabled()); // descendant reports have generation headings
    headers->control<QComboBox>(1303)->setEditText(QStringLiteral("[KEY] and family"));
    // Makes sure there is a footer to lose, so that the empty text after the choice means
    // something.
    EXPECT_FALSE(o.m_FooterText.isEmpty());
    Choose(headers->control<QComboBox>(1305), 0);
    EXPECT_TRUE(o.m_FooterText.isEmpty());
    EXPECT_TRUE(headers->control<QComboBox>(1305)->currentText().isEmpty());
    // Index 2 is the value stored: it comes back as m_OddHeaderPosition 2 after reopening.
    Choose(headers->control<QComboBox>(1295), 2);

    // Content: the spouses' mode, then one event checked for all groups.
    auto* content = Show<CRepContentPage>(view);
    ASSERT_NE(content, nullptr);
    // The radio buttons choose which content set the page edits. This one gives index 1, so the
    // mode chosen next goes to m_ContentSets[1]; 1488 gives -1, which edits all the sets together.
    content->control<QRadioButton>(1878)->click();
    EXPECT_EQ(content->selectedIndex(), 1);
    Choose(content->control<QComboBox>(1206), 4);
    // Makes one set differ from the others before all are edited together, to prove later that a
    // mixed value nobody touched is not evened out.
    o.m_ContentSets[2].m_GroupBits = 4;
    o.m_ContentSets[2].m_GroupList = QStringLiteral(";X;");
    content->control<QRadioButton>(1488)->click();
    EXPECT_EQ(content->selectedIndex(), -1);
    EXPECT_EQ(o.m_ContentSets[1].m_Mode, 4);
    CCheckComboBox* events = content->list(1500);
    // Clears the checks first, so that toggling item 3 leaves BURI as the only event checked.
    events->SetSelection(0, QString());
    ASSERT_EQ(events->Items().At(3).code, QStringLiteral("BURI")) << "every event, the default ones, then the tags";
    events->ToggleItem(3);
    emit events->selectionChanged();
    for (const CRepContentSet& set : o.m_ContentSets) {
        // The stored bit does not follow the row: item 3 gives 0x200, where 1 << 3 would be 8.
        EXPECT_EQ(set.m_EventBits, 0x200);
        EXPECT_EQ(set.m_EventList, QStringLiteral(";BURI;"));
    }
    EXPECT_TRUE(content->control<QWidget>(1503)->isEnabled());
    // The event tags are the database's, stored by their codes.
    CCheckComboBox* tags = content->list(1499);
    // The tag list comes from the database, so the row of DEAT is searched for by code and not
    // assumed; -1 means it was not found, and the assertion after the loop stops the test before
    // that is used as an index.
    int death = -1;
    for (int i = 0; i < tags->Items().Count(); ++i) {
        if (tags->Items().At(i).code == QStringLiteral("DEAT"))
            death = i;
    }
    ASSERT_GE(death, 0);
    EXPECT_EQ(tags->Items().At(death).text, QStringLiteral("Death"));
    tags->SetSelection(0, QString());
    tags->ToggleItem(death);
    emit tags->selectionChanged();
    // Stores the pages without leaving the current one; the tag checks below are made after this.
    ASSERT_TRUE(view->StorePages());
    for (const CRepContentSet& set : o.m_ContentSets) {
        EXPECT_EQ(set.m_TagList, QStringLiteral(";DEAT;"));
        EXPECT_EQ(set.m_TagBits, 8);
    }
    // The tag groups and the mode differ between the groups and were left
    // alone: each keeps its own.
    EXPECT_EQ(o.m_ContentSets[2].m_GroupBits, 4);
    EXPECT_EQ(o.m_ContentSets[2].m_GroupList, QStringLiteral(";X;"));
    EXPECT_NE(o.m_ContentSets[1].m_GroupBits, 4);
    // The mode given to set 1 while it was edited alone has stayed there and has not spread to set
    // 0.
    EXPECT_EQ(o.m_ContentSets[1].m_Mode, 4);
    EXPECT_NE(o.m_ContentSets[0].m_Mode, 4);

    // Narrative: the first preset, then the second indent typed.
    auto* narrative = Show<CRepNarrativePage>(view);
    ASSERT_NE(narrative, nullptr);
    // One click on the preset sets several options at once and refills the indent fields. The
    // first indent is left at the preset's 0.25 and reads back as 250, while the second is typed
    // over with 0.5 and reads back as 500: indents are kept in thousandths of an inch.
    narrative->control<QPushButton>(CRepNarrativePage::kPreset1)->click();
    EXPECT_EQ(o.m_NarrativeChoice[2], 1);
    EXPECT_EQ(o.m_PersonGroupMask2, 56);
    EXPECT_EQ(o.m_ReportContentStyle, 3);
    EXPECT_EQ(narrative->control<QLineEdit>(1040)->text(), QStringLiteral("0.25"));
    Type(narrative->control<QLineEdit>(1910), QStringLiteral("0.5"));
    EXPECT_TRUE(narrative->control<QWidget>(1825)->isEnabled());

    // Media: pictures on, the first kind's size 1.5 inches.
    auto* media = Show<CRepMediaPage>(view);
    ASSERT_NE(media, nullptr);
    Choose(media->control<QComboBox>(1883), 1);
    media->control<QRadioButton>(1875)->click();
    Choose(media->control<QComboBox>(1734), 1);
    Choose(media->control<QComboBox>(1061), 1);
    // Checked before typing, because setText also works on a disabled field and would hide a
    // control the user could not reach.
    EXPECT_TRUE(media->control<QWidget>(1729)->isEnabled());
    Type(media->control<QLineEdit>(1729), QStringLiteral("1.5"));

    // Details: all details.
    auto* detail = Show<CRepDetailPage>(view);
    ASSERT_NE(detail, nullptr);
    // Showing the detail page made the media page store its size. Picture sizes are kept in
    // hundredths of an inch, so 1.5 becomes 150, unlike margins and indents, which are kept in
    // thousandths.
    EXPECT_EQ(o.m_MediaSets[0].m_MediaSize, 150);
    detail->control<QRadioButton>(1164)->click();
    EXPECT_TRUE(detail->control<QRadioButton>(1164)->isChecked());
    // Taking one detail out of the full set leaves a selection that is neither of the two radio
    // choices, so both must end up unchecked. After reopening, switch 4 is the one that is 0 while
    // 1 and 3 are still 1.
    detail->control<QCheckBox>(2384)->click();
    EXPECT_FALSE(detail->control<QRadioButton>(1164)->isChecked());
    EXPECT_FALSE(detail->control<QRadioButton>(1165)->isChecked());

    // Format: a half-inch top margin.
    auto* format = Show<CRepFormatPage>(view);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->control<QLabel>(2306)->text(), QStringLiteral("inches"));
    Type(format->control<QLineEdit>(1704), QStringLiteral("0.5"));
    Choose(format->control<QComboBox>(1287), 7);

    // Frames: on, with the first group's width.
    auto* frames = Show<CRepFramesPage>(view);
    ASSERT_NE(frames, nullptr);
    // Stored when the format page was left: half an inch is 500 thousandths.
    EXPECT_EQ(o.m_TopMargin, 500);
    EXPECT_FALSE(frames->control<QWidget>(1460)->isEnabled());
    frames->control<QCheckBox>(1739)->click();
    EXPECT_TRUE(frames->control<QWidget>(1460)->isEnabled());
    Type(frames->control<QLineEdit>(1460), QStringLiteral("0.1"));

    // Back matter: the sources list and footnotes.
    auto* back = Show<CRepBackPage>(view);
    ASSERT_NE(back, nullptr);
    const bool hadIndex = o.m_IndexOn != 0;
    EXPECT_TRUE(hadIndex); // descendant reports start with an index
    back->control<QCheckBox>(1323)->click();
    // The size is unsigned, so without this check the size minus 2 below would wrap round on a
    // list with fewer than two sections.
    ASSERT_GE(o.m_Sections.size(), 2u);
    // Sources go in ahead of the index, which stays the last section although it was there first.
    EXPECT_EQ(o.m_Sections[o.m_Sections.size() - 2]->m_SectionType, CRepSection::kSources);
    EXPECT_EQ(o.m_Sections.back()->m_SectionType, CRepSection::kIndex);
    back->control<QRadioButton>(1165)->click();
    EXPECT_EQ(o.m_Endnotes, 0);
    EXPECT_EQ(o.m_GeneralNotesFont.lfFaceName, o.m_BodyFont.lfFaceName);

    // Everything taken from the old view above, o and the page pointers included, is finished with
    // here.
    CRepOptionsView* again = SaveCloseAndReopen(view, QStringLiteral("descendants.tro"));
    ASSERT_NE(again, nullptr);
    const CRepOptionsDoc& r = again->options();
    EXPECT_EQ(r.m_ReportType, ReportType::kDescendant);
    EXPECT_EQ(r.m_TitlePageOn, 1);
    EXPECT_EQ(r.m_SubtitleText, QStringLiteral("The Smith line"));
    EXPECT_EQ(r.m_ContentsOn, 1);
    EXPECT_EQ(r.m_OddHeaderText, QStringLiteral("[KEY] and family"));
    EXPECT_EQ(r.m_OddHeaderPosition, 2);
    EXPECT_TRUE(r.m_FooterText.isEmpty());
    EXPECT_EQ(r.m_ContentSets[1].m_Mode, 4);
    // Set 5 was never selected on its own; it has the event only because the edit was made for all
    // the sets together.
    EXPECT_EQ(r.m_ContentSets[5].m_EventBits, 0x200);
    EXPECT_EQ(r.m_ContentSets[5].m_EventList, QStringLiteral(";BURI;"));
    EXPECT_EQ(r.m_NarrativeChoice[2], 1);
    EXPECT_EQ(r.m_NarrativeIndent1, 250);
    EXPECT_EQ(r.m_NarrativeIndent2, 500);
    EXPECT_EQ(r.m_ReportContentStyle, 3);
    EXPECT_EQ(r.m_MediaSets[0].m_MediaSize, 150);
    EXPECT_EQ(r.m_MediaSets[0].m_MediaOn, 1);
    // PictureMode also serves to write the mode, as later tests do with it, and cannot be called
    // on a const document; the casts here are only for reading.
    EXPECT_EQ(const_cast<CRepOptionsDoc&>(r).PictureMode(), 1);
    EXPECT_EQ(const_cast<CRepOptionsDoc&>(r).DetailSwitch(1), 1);
    EXPECT_EQ(const_cast<CRepOptionsDoc&>(r).DetailSwitch(3), 1);
    EXPECT_EQ(const_cast<CRepOptionsDoc&>(r).DetailSwitch(4), 0);
    EXPECT_EQ(r.m_TopMargin, 500);
    EXPECT_EQ(r.m_PageNumberPosition, 7);
    EXPECT_EQ(r.m_FramesOn, 1);
    EXPECT_EQ(r.m_FrameA.width, 100);
    EXPECT_EQ(r.m_SourcesSectionOn, 1);
    EXPECT_EQ(r.m_Endnotes, 0);
    // The pages show what was read.
    auto* readFormat = Show<CRepFormatPage>(again);
    ASSERT_NE(readFormat, nullptr);
    EXPECT_EQ(readFormat->control<QLineEdit>(1704)->text(), QStringLiteral("0.5"));
    auto* readMedia = Show<CRepMediaPage>(again);
    ASSERT_NE(readMedia, nullptr);
    // Selects the first kind again, whose size was typed above, before its field is read.
    readMedia->control<QRadioButton>(1875)->click();
    EXPECT_EQ(readMedia->control<QLineEdit>(1729)->text(), QStringLiteral("1.5"));
    auto* readHeaders = Show<CRepHeadersPage>(again);
    ASSERT_NE(readHeaders, nullptr);
    EXPECT_EQ(readHeaders->control<QComboBox>(1303)->currentText(), QStringLiteral("[KEY] and family"));
}

TEST_F(RepBodyPagesWindowTest, MillimetresShowTheSameLengthsAndStoreMetric)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kAncestor);
    ASSERT_NE(view, nullptr);
    CRepOptionsDoc& o = view->options();
    o.m_TopMargin = 1000;
    o.m_MediaSets[0].m_MediaSize = 150;
    // Changed after the view is open but before either page is shown, since a page picks its unit
    // and fills its fields when it is activated.
    GetOptionsDoc().MeasurementSystem = 1;
    auto* format = Show<CRepFormatPage>(view);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->control<QLineEdit>(1704)->text(), QStringLiteral("25.4"));
    EXPECT_EQ(format->control<QLabel>(2306)->text(), QStringLiteral("mm"));
    auto* media = Show<CRepMediaPage>(view);
    ASSERT_NE(media, nullptr);
    // Nothing was typed, yet leaving the page rewrote the margin in its own unit. Metric lengths
    // are negative and count hundredths of a millimetre: 25.4 mm becomes -2540.
    EXPECT_EQ(o.m_TopMargin, -2540); // left in millimetres: stored metric
    media->control<QRadioButton>(1875)->click();
    EXPECT_EQ(media->control<QLineEdit>(1729)->text(), QStringLiteral("38.1"));
    EXPECT_EQ(media->control<QLabel>(1454)->text(), QStringLiteral("mm"));
}

// Walks through the pages of a view without touching a control. Each step makes the page before it
// store its values, and storing unchanged values must not count as an edit.
TEST_F(RepBodyPagesWindowTest, ShowingPagesDoesNotMarkTheOptionsModified)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kAncestor);
    ASSERT_NE(view, nullptr);
    for (CRepOptionsPage* page : view->pages())
        ASSERT_TRUE(view->sheet()->SetActivePage(page));
    EXPECT_FALSE(view->file().modified);
    // A change does.
    auto* front = Show<CRepFrontPage>(view);
    ASSERT_NE(front, nullptr);
    front->control<QCheckBox>(1689)->click();
    EXPECT_TRUE(view->file().modified);
}

// Follows two sort keys from the sort page through the columns page, which stores the same fields,
// and then through a saved file. The column page must keep the keys although it does not show them
// as its own.
TEST_F(RepBodyPagesWindowTest, ListReportSortKeysSavedAndReopenedAndKeptByTheColumnsPage)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
    ASSERT_NE(view, nullptr);
    CRepOContentPage* columns = view->columnsPage();
    ASSERT_NE(columns, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(columns));
    // Two more columns from the first group.
    columns->SelectGroup(0);
    ASSERT_GE(columns->availableList()->count(), 2);
    columns->availableList()->item(0)->setSelected(true);
    columns->availableList()->item(1)->setSelected(true);
    columns->button(CRepOContentPage::kAdd)->click();
    const int columnCount = columns->chosenList()->count();
    // Two columns were just added, so three means there was one before. The first and last are
    // then different columns and at least one is left without a key.
    ASSERT_GE(columnCount, 3);

    auto* sort = Show<CRepSortPage>(view);
    ASSERT_NE(sort, nullptr);
    // Going to the sort page made the columns page store its list, which is what the sort page
    // offers.
    ASSERT_EQ(view->options().m_Fields.size(), columnCount);
    EXPECT_EQ(sort->sortList()->rowCount(), 0);
    ASSERT_EQ(sort->availableList()->count(), columnCount);
    // The last column ascending, then the first descending.
    sort->availableList()->item(columnCount - 1)->setSelected(true);
    sort->AddSelected();
    // The direction applies to keys added from now on: the key already in the list stays
    // ascending, as its direction of 1 after reopening shows.
    sort->control<QRadioButton>(CRepSortPage::kDescending)->click();
    sort->availableList()->clearSelection();
    // Row 0 is still the first column, because the one that moved to the sort list came from the
    // end. The selection is cleared first so that only this row is added.
    sort->availableList()->item(0)->setSelected(true);
    sort->control<QPushButton>(CRepSortPage::kAdd)->click();
    ASSERT_EQ(sort->sortList()->rowCount(), 2);
    // The table writes the direction as 1 or 0, while the field stores 1 for ascending and -1 for
    // descending.
    EXPECT_EQ(sort->sortList()->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(sort->sortList()->item(1, 0)->text(), QStringLiteral("0"));
    EXPECT_EQ(sort->availableList()->count(), columnCount - 2);

    // Through the columns page and back: the keys stay.
    ASSERT_TRUE(view->sheet()->SetActivePage(columns));
    const QList<CRepField>& stored = view->options().m_Fields;
    // Positions count the keys from 1 in the order they were added, and 0 means the column is no
    // key. The last column was added first, so it has 1 and the first column 2.
    EXPECT_EQ(stored.last().m_SortPosition, 1);
    EXPECT_EQ(stored.first().m_SortPosition, 2);
    EXPECT_EQ(stored.first().m_SortDirection, -1);
    ASSERT_TRUE(view->sheet()->SetActivePage(sort));
    EXPECT_EQ(sort->sortList()->rowCount(), 2);

    CRepOptionsView* again = SaveCloseAndReopen(view, QStringLiteral("people.tro"));
    ASSERT_NE(again, nullptr);
    const QList<CRepField>& read = again->options().m_Fields;
    ASSERT_EQ(read.size(), columnCount);
    for (int i = 0; i < read.size(); ++i) {
        // With four columns, for example, the expected positions are 2, 0, 0, 1.
        const int position = i == columnCount - 1 ? 1 : i == 0 ? 2 : 0;
        EXPECT_EQ(read[i].m_SortPosition, position) << i;
    }
    EXPECT_EQ(read.first().m_SortDirection, -1);
    EXPECT_EQ(read.last().m_SortDirection, 1);
    auto* readSort = Show<CRepSortPage>(again);
    ASSERT_NE(readSort, nullptr);
    ASSERT_EQ(readSort->sortList()->rowCount(), 2);
    EXPECT_EQ(readSort->sortList()->item(0, 1)->text(), read.last().m_HeadingLabel);
    // Clearing makes no column a key.
    readSort->ClearKeys();
    EXPECT_EQ(readSort->availableList()->count(), columnCount);
    // ClearKeys is followed by a store before the fields are read, as the zeros are looked for in
    // the document and not on the page.
    ASSERT_TRUE(again->StorePages());
    for (const CRepField& column : again->options().m_Fields)
        EXPECT_EQ(column.m_SortPosition, 0);
}

// The list body's title has to follow the pattern as it is typed, with no store or page change in
// between.
TEST_F(RepBodyPagesWindowTest, ASectionTitlePatternRetitlesTheListBodyAtOnce)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kPlacesList);
    ASSERT_NE(view, nullptr);
    CRepOptionsDoc& o = view->options();
    auto* headers = Show<CRepHeadersPage>(view);
    ASSERT_NE(headers, nullptr);
    const auto bodyTitle = [&o] {
        for (const auto& section : o.m_Sections) {
            if (section->m_SectionType == CRepSection::kListBody)
                return section->m_Title;
        }
        return QStringLiteral("<none>");
    };
    auto* pattern = headers->control<QComboBox>(1306);
    pattern->setEditText(QStringLiteral("Every place"));
    EXPECT_EQ(o.m_SectionTitlePattern, QStringLiteral("Every place"));
    EXPECT_EQ(bodyTitle(), QStringLiteral("Every place"));
    EXPECT_TRUE(view->file().modified);
    // The first item: no pattern.
    Choose(pattern, 0);
    // The first item stands for no pattern, so both the option and the edit field end up empty
    // instead of holding the item's own text.
    EXPECT_TRUE(o.m_SectionTitlePattern.isEmpty());
    EXPECT_TRUE(pattern->currentText().isEmpty());
    EXPECT_NE(bodyTitle(), QStringLiteral("Every place"));
}

// Choosing a subtype on the individuals page switches the tab of the headers page on or off
// straight away.
TEST_F(RepBodyPagesWindowTest, LabelsAndEnvelopesDisableTheHeadersPage)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
    ASSERT_NE(view, nullptr);
    const int headers = view->sheet()->GetPageIndex(view->page<CRepHeadersPage>());
    ASSERT_GE(headers, 0);
    EXPECT_TRUE(view->sheet()->GetTabControl()->IsTabEnabled(headers));
    QComboBox* subtype = view->individualsPage()->subtypeCombo();
    // Off, on and off again: the middle choice proves that a disabled tab comes back.
    for (const auto& [choice, enabled] : {std::pair{3, false}, std::pair{0, true}, std::pair{4, false}}) {
        subtype->setCurrentIndex(choice);
        emit subtype->activated(choice);
        EXPECT_EQ(view->sheet()->GetTabControl()->IsTabEnabled(headers), enabled) << choice;
    }
}

// The title picture can come from the picker, which gives an id, or from a typed name, which is
// looked up when the pages are stored.
TEST_F(RepBodyPagesWindowTest, TitlePictureTypedByNameOrPicked)
{
    // The rows go in before the view is opened, so the page finds them when it fills its lists and
    // looks up names.
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [File Name]) VALUES (7, 'Family portrait', 'a.jpg')"));
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [File Name]) VALUES (9, 'Old house', 'b.jpg')"));
    db->Execute(QStringLiteral("INSERT INTO [Media Flag Names] ([Flag ID], [Name]) VALUES (3, 'Portrait')"));
    const auto previous = CRepMediaPage::SetMediaPrompt([] { return 9; });
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    CRepOptionsDoc& o = view->options();
    // Set in the document before the media page is shown, so the page finds a title page and
    // pictures switched on when it sets up its controls.
    o.m_TitlePageOn = 1;
    o.PictureMode() = 1;
    auto* media = Show<CRepMediaPage>(view);
    ASSERT_NE(media, nullptr);
    EXPECT_GE(media->control<QComboBox>(1799)->findText(QStringLiteral("Portrait")), 0);
    media->control<QRadioButton>(1166)->click();
    Choose(media->control<QComboBox>(1734), 1);
    EXPECT_TRUE(media->control<QWidget>(1694)->isEnabled());
    media->control<QPushButton>(CRepMediaPage::kPickTitle)->click();
    EXPECT_EQ(o.m_TitlePictureId, 9);
    EXPECT_EQ(media->control<QLineEdit>(1694)->text(), QStringLiteral("Old house"));
    struct Case
    {
        const char* typed;
        int id;
    };
    // Case does not matter in a name, so the first entry finds picture 7 in place of the picked 9.
    // A name without a match clears the id to 0 but keeps the text as typed, and an empty name
    // gives 0 as well.
    const Case cases[] = {{"family PORTRAIT", 7}, {"Nobody's picture", 0}, {"", 0}};
    for (const Case& c : cases) {
        Type(media->control<QLineEdit>(1694), QString::fromUtf8(c.typed));
        ASSERT_TRUE(view->StorePages());
        EXPECT_EQ(o.m_TitlePictureId, c.id) << c.typed;
        EXPECT_EQ(o.m_TitlePictureText, QString::fromUtf8(c.typed));
    }
    // This prompt is static and TearDown does not restore it, so the test puts the former one back
    // itself.
    CRepMediaPage::SetMediaPrompt(previous);
}

// Takes a calendar through its content and picture pages and a saved file, with a picture that can
// be read, a name that is no file and a file without read permission.
TEST_F(RepBodyPagesWindowTest, CalendarPagesSavedAndReopened)
{
    QFile picture(dir.filePath(QStringLiteral("march.png")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    // Three letters are enough: the cell takes a path to a readable file, and nothing here needs a
    // real image.
    picture.write("png");
    picture.close();
    QFile locked(dir.filePath(QStringLiteral("locked.png")));
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.close();
    locked.setPermissions(QFileDevice::WriteOwner);
    QStringList asked;
    const auto previous = CRepCalMediaPage::SetMediaPrompt([&asked](const QString& text) {
        // Keeps the text the page asked about and returns 0, for no picture chosen.
        asked.append(text);
        return 0;
    });

    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kCalendar);
    ASSERT_NE(view, nullptr);
    CRepOptionsDoc& o = view->options();
    auto* content = Show<CRepCalContentPage>(view);
    ASSERT_NE(content, nullptr);
    Type(content->control<QLineEdit>(1980), QStringLiteral("1901"));
    content->control<QRadioButton>(1989)->click();
    EXPECT_TRUE(content->control<QWidget>(1983)->isEnabled());
    content->control<QRadioButton>(1988)->click();
    EXPECT_FALSE(content->control<QWidget>(1983)->isEnabled()); // the age limit needs ages
    content->control<QRadioButton>(1989)->click();
    // Clicking 1981 disables the age limit and the choice 1988 together. The second click brings
    // the limit back without choosing 1989 again, so the choice outlasts the time it was disabled.
    content->control<QCheckBox>(1981)->click();
    EXPECT_FALSE(content->control<QWidget>(1983)->isEnabled());
    EXPECT_FALSE(content->control<QWidget>(1988)->isEnabled());
    content->control<QCheckBox>(1981)->click();
    EXPECT_TRUE(content->control<QWidget>(1983)->isEnabled());
    Choose(content->control<QComboBox>(1061), 3);
    content->control<QCheckBox>(1984)->click();

    auto* pictures = Show<CRepCalMediaPage>(view);
    ASSERT_NE(pictures, nullptr);
    // Stored when the content page was left: the year as typed, and month 3 from index 3 of the
    // list.
    EXPECT_EQ(o.m_CalendarYear, 1901);
    EXPECT_EQ(o.m_CalendarMonth, 3);
    EXPECT_EQ(o.m_BirthdayAnnotation, 2);
    // Only the month chosen has its section.
    int months = 0;
    for (const auto& section : o.m_Sections)
        months += section->m_SectionType == CRepSection::kCalendarMonth ? 1 : 0;
    EXPECT_EQ(months, 1);
    QTableWidget* table = pictures->table();
    // Row 3 is March, so rows 1 to 12 match the month numbers and row 0 stands before them.
    ASSERT_EQ(table->rowCount(), 13);
    EXPECT_EQ(table->item(3, 0)->text(), QStringLiteral("March"));
    // The extra ./ in the path checks that the cell shows the plain absolute path and not the text
    // as entered.
    pictures->EditCell(3, dir.filePath(QStringLiteral("./march.png")));
    EXPECT_EQ(table->item(3, 1)->text(), QFileInfo(picture).absoluteFilePath());
    // Text that names no file is handed to the media prompt. Its answer of 0 leaves the cell
    // empty.
    pictures->EditCell(4, QStringLiteral("no such picture"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("no such picture")});
    EXPECT_TRUE(table->item(4, 1)->text().isEmpty());
    messages.clear();
    pictures->EditCell(5, locked.fileName());
    // Some accounts, such as root, can read the file whatever its permissions say, so the refusal
    // is checked only where the file really cannot be read.
    if (!QFileInfo(locked).isReadable()) {
        EXPECT_TRUE(table->item(5, 1)->text().isEmpty());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("cannot be read"))) << messages[0].toStdString();
    }
    Choose(pictures->control<QComboBox>(1883), 0);
    EXPECT_FALSE(pictures->control<QWidget>(1985)->isEnabled());

    CRepOptionsView* again = SaveCloseAndReopen(view, QStringLiteral("calendar.tro"));
    ASSERT_NE(again, nullptr);
    const CRepOptionsDoc& r = again->options();
    EXPECT_EQ(r.m_CalendarYear, 1901);
    EXPECT_EQ(r.m_CalendarMonth, 3);
    EXPECT_EQ(r.m_ShowAnniversaries, 1);
    EXPECT_EQ(r.m_BirthdayAnnotation, 2);
    ASSERT_EQ(r.m_CalendarPictureTexts.size(), 13);
    // The picture paths are saved even though pictures were switched off before saving.
    EXPECT_EQ(r.m_CalendarPictureTexts[3], QFileInfo(picture).absoluteFilePath());
    EXPECT_TRUE(r.m_CalendarPictureTexts[4].isEmpty());
    EXPECT_EQ(const_cast<CRepOptionsDoc&>(r).PictureMode(), 0);
    auto* readPictures = Show<CRepCalMediaPage>(again);
    ASSERT_NE(readPictures, nullptr);
    EXPECT_EQ(readPictures->table()->item(3, 1)->text(), QFileInfo(picture).absoluteFilePath());
    locked.setPermissions(QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    // The installed prompt refers to the local list asked, so it has to be replaced before the
    // test returns.
    CRepCalMediaPage::SetMediaPrompt(previous);
}

// The content page's buttons stand for generations here, and their number follows the generations
// per chart. The second half checks that a page does not overwrite a stored mask it has no items
// for.
TEST_F(RepBodyPagesWindowTest, PedigreeReportNumbersItsGenerationsAndKeepsMasksItCannotShow)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kPedigree);
    ASSERT_NE(view, nullptr);
    CRepOptionsDoc& o = view->options();
    o.m_ReportSubtype = 1;
    o.m_PedigreeChoice = 6;
    // The selection page shown first holds the charts' generations too: it
    // keeps what it shows when it is left.
    auto* charts = view->page<CRepIndividualsPage>()->findChild<QComboBox*>(QStringLiteral("pedigreeCombo"));
    ASSERT_NE(charts, nullptr);
    // Has to agree with the 6 set above: the selection page writes this combo's value when it is
    // left, and another index would replace the 6 before the content page reads it.
    charts->setCurrentIndex(2);
    auto* content = Show<CRepContentPage>(view);
    ASSERT_NE(content, nullptr);
    auto* sixth = content->control<QRadioButton>(1884);
    // isVisibleTo asks whether the button would show if the page did, so the answer does not
    // depend on the page being on screen.
    EXPECT_TRUE(sixth->isVisibleTo(content));
    EXPECT_EQ(sixth->text(), QStringLiteral("Generation 6"));
    sixth->click();
    EXPECT_EQ(content->selectedIndex(), 5);
    // Fewer generations per chart: the sixth button goes and all selections
    // are edited together.
    auto* narrative = Show<CRepNarrativePage>(view);
    ASSERT_NE(narrative, nullptr);
    // Changed while another page is in front, because the content page reads the number when it is
    // activated again.
    o.m_PedigreeChoice = 4;
    ASSERT_TRUE(view->sheet()->SetActivePage(content));
    EXPECT_FALSE(sixth->isVisibleTo(content));
    EXPECT_FALSE(content->control<QRadioButton>(1881)->isVisibleTo(content));
    // The sixth generation was selected and its button is gone, so the page falls back to -1, all
    // selections together, with 1488 checked.
    EXPECT_EQ(content->selectedIndex(), -1);
    EXPECT_TRUE(content->control<QRadioButton>(1488)->isChecked());

    // The person groups have no kinds here: a mask of kinds shows nothing
    // and is kept.
    o.m_PersonGroupMask1 = 24;
    narrative = Show<CRepNarrativePage>(view);
    ASSERT_NE(narrative, nullptr);
    auto* bold = narrative->control<CCheckComboBox>(CRepNarrativePage::kBoldList);
    // The list may be empty here, and then the mask counts as 0 without being asked for.
    EXPECT_EQ(bold->count() > 0 ? bold->Items().GetCheckedMask() : 0, 0);
    EXPECT_FALSE(narrative->control<QWidget>(1040)->isEnabled()); // subtype 1: no indents
    auto* headers = Show<CRepHeadersPage>(view);
    ASSERT_NE(headers, nullptr);
    // Showing the headers page made the narrative page store its values. It displayed nothing
    // checked, yet the 24 is still there and was not replaced by 0.
    EXPECT_EQ(o.m_PersonGroupMask1, 24);
    EXPECT_FALSE(headers->control<QWidget>(1296)->isEnabled());
    EXPECT_FALSE(headers->control<QWidget>(1046)->isEnabled());
}

// Checks the lists that differ for calendars, then how storing fails on a bad year and how the
// defaults button leaves the document alone until the next store.
TEST_F(RepBodyPagesWindowTest, CalendarHeadersFramesAndAYearThatDoesNotParse)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kCalendar);
    ASSERT_NE(view, nullptr);
    CRepOptionsDoc& o = view->options();
    auto* headers = Show<CRepHeadersPage>(view);
    ASSERT_NE(headers, nullptr);
    auto* titles = headers->control<QComboBox>(1306);
    ASSERT_EQ(titles->count(), 3);
    EXPECT_EQ(titles->itemText(2), QStringLiteral("[MONTH]  [YEAR]"));
    auto* weekdays = headers->control<QComboBox>(1296);
    ASSERT_EQ(weekdays->count(), 6);
    EXPECT_TRUE(weekdays->itemText(1).startsWith(QStringLiteral("Sunday Monday")));
    EXPECT_TRUE(weekdays->itemText(4).startsWith(QStringLiteral("SUN MON")));
    EXPECT_TRUE(headers->control<QWidget>(1296)->isEnabled());
    auto* frames = Show<CRepFramesPage>(view);
    ASSERT_NE(frames, nullptr);
    EXPECT_TRUE(frames->control<QWidget>(1418)->isVisibleTo(frames));
    EXPECT_EQ(frames->control<QComboBox>(1431)->count(), 4);

    auto* content = Show<CRepCalContentPage>(view);
    ASSERT_NE(content, nullptr);
    const int year = o.m_CalendarYear;
    Type(content->control<QLineEdit>(1980), QStringLiteral("19x1"));
    messages.clear();
    // A year that cannot be read stops the store: it returns false, the page stays in front, one
    // message is shown and the year in the options is unchanged.
    EXPECT_FALSE(view->StorePages());
    EXPECT_EQ(view->sheet()->GetActivePage(), content);
    EXPECT_EQ(o.m_CalendarYear, year);
    EXPECT_EQ(messages.size(), 1);
    // The defaults show this year; the options take it at the next store.
    o.m_CalendarYear = 1850;
    content->control<QPushButton>(1165)->click();
    EXPECT_EQ(content->control<QLineEdit>(1980)->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(o.m_CalendarYear, 1850);
    ASSERT_TRUE(view->StorePages());
    EXPECT_EQ(o.m_CalendarYear, QDate::currentDate().year());
    EXPECT_EQ(o.ContentSwitch(3), 0);
}

// Three cases of controls that depend on one another: a detail switch that clears the rest, web
// output against the back matter choices, and one check box standing for six picture kinds.
TEST_F(RepBodyPagesWindowTest, DetailSwitchesWebOutputAndMixedPictureSwitches)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    CRepOptionsDoc& o = view->options();
    auto* detail = Show<CRepDetailPage>(view);
    ASSERT_NE(detail, nullptr);
    detail->control<QRadioButton>(1164)->click();
    // This switch excludes the others: all seven that 1164 had turned on go to 0, and 1164 loses
    // its check.
    detail->control<QCheckBox>(2389)->click();
    EXPECT_EQ(o.DetailSwitchB(), 1);
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(o.DetailSwitch(n), 0) << n;
    EXPECT_FALSE(detail->control<QRadioButton>(1164)->isChecked());
    Choose(detail->control<QComboBox>(1227), 0);
    EXPECT_FALSE(detail->control<QWidget>(1883)->isEnabled());
    EXPECT_FALSE(detail->control<QWidget>(2428)->isEnabled());

    // Written straight into the document before the page is shown, as the page sets its enabled
    // controls when it is activated.
    o.m_WebOutput = 1;
    auto* back = Show<CRepBackPage>(view);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->control<QWidget>(1165)->isEnabled());
    o.m_WebOutput = 0;
    // The page is still in front when web output goes back to 0, and the click makes it work out
    // its controls again. That is why 1165 is enabled below without another page change.
    back->control<QCheckBox>(1309)->click(); // the index off
    EXPECT_FALSE(back->control<QWidget>(1825)->isEnabled());
    EXPECT_TRUE(back->control<QWidget>(1165)->isEnabled());

    // A switch mixed between the kinds, clicked while all are edited, goes
    // off in every kind.
    o.PictureMode() = 1;
    // Pictures are on for every kind, and the flags alternate 0, 1, 0, 1, 0, 1. With all kinds
    // selected one box cannot show both values, so it is partly checked.
    for (int i = 0; i < 6; ++i) {
        o.m_MediaSets[i].m_MediaOn = 1;
        o.m_MediaSets[i].m_MediaFlag = i % 2;
    }
    auto* media = Show<CRepMediaPage>(view);
    ASSERT_NE(media, nullptr);
    media->control<QRadioButton>(1488)->click();
    auto* flag = media->control<QCheckBox>(1905);
    EXPECT_EQ(flag->checkState(), Qt::PartiallyChecked);
    // One click settles the mixture for all six kinds, and the flags are read back without a store
    // or page change.
    flag->click();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(o.m_MediaSets[i].m_MediaFlag, 0) << i;
}

} // namespace

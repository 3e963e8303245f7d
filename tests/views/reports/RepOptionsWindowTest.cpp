// The report options window driven from the real main window on the sample
// family: Reports menu, the selection, sections and list columns pages, the
// column properties dialog, Save as, File > Open of the saved file.
#include "support/SampleProgramFixture.h"
#include "support/ControlNameChecks.h"

#include "database/LineageStruct.h"
#include "model/RecordKinds.h"
#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepWebSettings.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/RepSelectionRules.h"
#include "reportdefs/ReportTypes.h"
#include "ui/Commands.h"
#include "ui/ControlNames.h"
#include "ui/MySheet.h"
#include "ui/RecordPickService.h"
#include "ui/ViewKinds.h"
#include "ui/controls/CheckComboBox.h"
#include "views/reports/RepColumnDialog.h"
#include "views/reports/RepIndividualsPage.h"
#include "views/reports/RepOContentPage.h"
#include "views/reports/RepOptionsFile.h"
#include "views/reports/RepOptionsView.h"
#include "views/reports/RepSectionsPage.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMap>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Drives the report options window through the main window's own menu and commands, so each test
// passes through the wiring a user would. A test opens a window from the Reports menu, sets
// controls on its pages, and then compares the options object, the saved file and the window
// opened from that file. Dialogs that would block are replaced: the prompts read savePath and
// openPath, which a test sets before the command that asks, while questions and errors are checked
// through messages and given replies through answers. Edits made in a page's controls reach the
// options once the page is stored, by leaving it, saving or calling StorePages, so the order of
// steps in a test matters.
class RepOptionsWindowTest : public SampleProgramTest
{
protected:
    // The base set-up runs first, then the three prompts are swapped. Their setters return the
    // prompt that was in place, which is kept so that TearDown can put it back.
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        // The offered name is recorded before it is overwritten, so a test can check both. An
        // empty savePath makes the prompt answer as if the user had cancelled.
        previousSave = CRepOptionsView::SetSavePrompt([this](QString& path) {
            proposedNames.append(path);
            path = savePath;
            return !savePath.isEmpty();
        });
        // The sections page's file prompt declines, so the tests bring in files by typing their
        // names with EditCell.
        previousFile = CRepSectionsPage::SetFilePrompt([](QString&) { return false; });
        // This prompt agrees whatever openPath holds, so the path has to be set before File > Open
        // is run.
        previousOpen = CTamrixApp::SetFilePrompt([this](QString& path, const QString&, bool, int) {
            path = openPath;
            return true;
        });
    }
    // The save and open prompts capture this, so they must be replaced before the test object is
    // destroyed. The base tear-down comes last, in reverse of SetUp.
    void TearDown() override
    {
        CRepOptionsView::SetSavePrompt(previousSave);
        CRepSectionsPage::SetFilePrompt(previousFile);
        CTamrixApp::SetFilePrompt(previousOpen);
        SampleProgramTest::TearDown();
    }

    // Reports > the type, as the user chooses it in the menu.
    CRepOptionsView* OpenFromReportsMenu(int type)
    {
        auto* menu = frame->menuBar()->findChild<QMenu*>(QStringLiteral("reportsMenu"));
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        QAction* action = nullptr;
        // The entry is found by its object name, made of "report" and the type number, and not by
        // its visible text. The text is checked separately in the test that walks the whole menu.
        for (QAction* a : menu->actions()) {
            if (a->objectName() == QStringLiteral("report%1").arg(type))
                action = a;
        }
        EXPECT_NE(action, nullptr);
        if (!action)
            return nullptr;
        // The view is read after Settle, as whichever options window is active then. A null result
        // means that the command did not leave an options window in front.
        action->trigger();
        Settle();
        return ActiveOptionsView();
    }
    // Gives null both when no window is active and when the active one holds another kind of view.
    // The check after closing a window relies on this.
    CRepOptionsView* ActiveOptionsView() const
    {
        QMdiSubWindow* window = frame->mdiArea()->activeSubWindow();
        return window ? qobject_cast<CRepOptionsView*>(window->widget()) : nullptr;
    }
    // A null or non-numeric home value becomes 0 through toInt, which leads to the lowest id in
    // the table. An empty table would give 0 as well, which is why a test asserts that the result
    // is above 0.
    int HomePerson() const
    {
        // The sample family has no home person: its first person serves.
        const int home = db->QueryValue(QStringLiteral("SELECT [Home Individual] FROM [Tamrix]")).toInt();
        return home > 0 ? home : db->QueryValue(QStringLiteral("SELECT MIN([ID]) FROM [Individuals]")).toInt();
    }
    // The path is stored first because the open prompt reads it while the command runs. The result
    // is null if the file did not open as an options window.
    CRepOptionsView* ReopenThroughFileOpen(const QString& path)
    {
        openPath = path;
        EXPECT_TRUE(frame->RunCommand(kCmdFileOpen));
        Settle();
        return ActiveOptionsView();
    }
    // Closes through the window's own button, as a user would. The tests do not touch the view
    // pointer after this call and take a new one from the reopened window.
    void CloseWindow(CRepOptionsView* view)
    {
        view->button(CRepOptionsView::kClose)->click();
        Settle();
    }

    // What the save prompt hands back; left empty, it stands for a cancelled prompt.
    QString savePath;
    QString openPath;
    // The names the window offered, one for each time the save prompt was shown. An empty list
    // therefore proves that the prompt was not reached.
    QStringList proposedNames;
    CRepOptionsView::SavePrompt previousSave;
    CRepSectionsPage::FilePrompt previousFile;
    CTamrixApp::FilePrompt previousOpen;
};

// Flattens the sections to strings of the form type:title:detail, so that order, count and content
// can be compared in one step. Title and detail are filled in by a single arg call, so a percent
// sign in a title is not taken for a place marker.
QStringList SectionTitles(const CRepOptionsDoc& options)
{
    QStringList titles;
    for (const auto& section : options.m_Sections)
        titles.append(QStringLiteral("%1:%2:%3").arg(section->m_SectionType).arg(section->m_Title, section->m_Detail));
    return titles;
}

// Follows one options set through its whole life: filled in on two pages, saved, closed, opened
// from the file and compared field by field with what was stored.
TEST_F(RepOptionsWindowTest, DescendantReportSetSavedAndReopenedFromTheFile)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->options().m_ReportType, ReportType::kDescendant);
    EXPECT_EQ(view->options().m_pDatabaseDoc, database);
    EXPECT_TRUE(view->Caption().contains(QStringLiteral("Descendant Report"))) << view->Caption().toStdString();
    // The report can be run.
    EXPECT_TRUE(view->button(CRepOptionsView::kRun)->isEnabled());
    EXPECT_TRUE(view->IsCommandEnabled(CRepOptionsView::kRun));
    // Revert goes back to the saved file, and this window has none yet.
    EXPECT_FALSE(view->button(CRepOptionsView::kRevert)->isEnabled());
    // Eleven pages are the five leading ones, four for a narrative report and the two closing
    // ones. The columns page belongs to the list reports, so it is null here.
    ASSERT_EQ(view->sheet()->GetPageCount(), 11);
    EXPECT_EQ(view->columnsPage(), nullptr);

    // The home person and two generations.
    CRepIndividualsPage* selection = view->individualsPage();
    ASSERT_EQ(view->sheet()->GetActivePage(), selection);
    const int home = HomePerson();
    ASSERT_GT(home, 0);
    QTableWidget* list = selection->selectionList();
    // The current-record switch is on: the person the individuals window
    // shows is listed from the start, by name, above the new-record row.
    EXPECT_TRUE(view->options().m_SelectionBits & RepSelectionRules::kBitCurrent);
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(view->options().GetLineage().m_Members, (QList<int>{home}));
    const QString listedName = list->item(0, 0)->text();
    EXPECT_NE(listedName, QString::number(home));
    EXPECT_FALSE(listedName.isEmpty());
    // Typed again over its row, the person stays once.
    selection->TypeIntoRow(0, QString::number(home));
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(0, 0)->text(), listedName); // the person's name replaced the id
    // Button 1 of the group switches on the generation range and is stored as mode 1. The edits
    // for the range are set after it because it is the choice that makes them usable.
    selection->generationsGroup()->button(1)->click();
    EXPECT_TRUE(selection->firstGenerationEdit()->isEnabled());
    selection->firstGenerationEdit()->setText(QStringLiteral("1"));
    selection->lastGenerationEdit()->setText(QStringLiteral("2"));
    selection->webOutputBox()->click();

    // The sections: three from files added, the middle one deleted again.
    QStringList files;
    for (const char* name : {"preface.rtf", "middle.rtf", "epilogue.rtf"}) {
        // The file object lives for one pass of the loop, so its destructor closes the file and
        // the text is on disk before the sections page is given the name. The files must really
        // exist, since the page turns down a name that is no file.
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1 text}");
        files.append(file.fileName());
    }
    // Changing the page is what moves the selection page's controls into the options, so the
    // stored values are checked after this step.
    ASSERT_TRUE(view->sheet()->SetActivePage(view->sectionsPage()));
    // Leaving the selection page stored it.
    EXPECT_EQ(view->options().GetLineage().m_Members, (QList<int>{home}));
    EXPECT_EQ(view->options().m_GenerationsMode, 1);
    EXPECT_EQ(view->options().m_LastGeneration, 2);
    EXPECT_EQ(view->options().m_WebOutput, 1);
    CRepSectionsPage* sections = view->sectionsPage();
    QTableWidget* rows = sections->table();
    // The last row of the table is the empty one for a new section and is not counted.
    const int before = rows->rowCount() - 1; // the sections the report already has
    ASSERT_GE(before, 1);                    // the endnotes web output switched on
    const QStringList titles = {QStringLiteral("Preface"), QStringLiteral("Middle"), QStringLiteral("Epilogue")};
    // Filling in the file name turns the empty last row into a section and adds a new empty row
    // below it. With before at 1, the files land in rows 1, 2 and 3 and the row count goes to 3, 4
    // and 5. The title is typed second because the row is a section by then.
    for (int i = 0; i < 3; ++i) {
        sections->EditCell(before + i, CRepSectionsPage::kFile, files[i]);
        ASSERT_EQ(rows->rowCount(), before + i + 2);
        sections->EditCell(before + i, CRepSectionsPage::kTitle, titles[i]);
    }
    // This cell marks the section and highlights its row. The mark comes back from the file as bit
    // 0x20 in the section's flags, checked at the end of the test.
    sections->EditCell(before + 2, CRepSectionsPage::kNoStart, QStringLiteral("1"));
    EXPECT_TRUE(sections->IsHighlighted(before + 2));
    EXPECT_FALSE(sections->IsHighlighted(before));
    // A name that is no file leaves the new row empty and adds nothing.
    sections->EditCell(before + 3, CRepSectionsPage::kFile, dir.filePath(QStringLiteral("missing.rtf")));
    EXPECT_EQ(rows->rowCount(), before + 4);
    EXPECT_TRUE(rows->item(before + 3, CRepSectionsPage::kFile)->text().isEmpty());
    // The middle one goes, after the question.
    messages.clear();
    // Row before + 1 holds Middle, with Preface above it and Epilogue below. The messages were
    // emptied just before, so the one counted next is the question about this deletion.
    ASSERT_TRUE(sections->DeleteRow(before + 1));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("DELETE Section"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Middle")));
    // Two added sections remain, plus the empty row: before + 2 + 1.
    EXPECT_EQ(rows->rowCount(), before + 3);
    // Clicked here and not stored by hand: the save below has to collect it from the page that is
    // still open.
    sections->perPersonBox()->click();

    savePath = dir.filePath(QStringLiteral("descendants.tro"));
    ASSERT_TRUE(view->OnSaveAs());
    ASSERT_EQ(proposedNames.size(), 1);
    // A window without a file offers the name of its report type.
    EXPECT_EQ(proposedNames[0], QStringLiteral("Descendant Report"));
    EXPECT_TRUE(QFile::exists(savePath));
    EXPECT_TRUE(view->Caption().contains(savePath));
    // Right after a save the options match the file, so there is nothing to go back to.
    EXPECT_FALSE(view->button(CRepOptionsView::kRevert)->isEnabled());
    // Taken from the options after the save, this list is the reference for the reopened window.
    // The titles sit at before and before + 1, which also shows that Epilogue moved up into the
    // place of the deleted section.
    const QStringList savedSections = SectionTitles(view->options());
    ASSERT_EQ(savedSections.size(), before + 2);
    EXPECT_FALSE(savedSections.join(u'|').contains(QStringLiteral("Middle")));
    EXPECT_TRUE(savedSections[before].startsWith(QStringLiteral("1:Preface:")));
    EXPECT_TRUE(savedSections[before + 1].startsWith(QStringLiteral("1:Epilogue:")));
    const int savedPerPerson = view->options().m_NewPagePerPerson;
    EXPECT_EQ(savedPerPerson, 1);
    CloseWindow(view);
    EXPECT_EQ(ActiveOptionsView(), nullptr);

    CRepOptionsView* again = ReopenThroughFileOpen(savePath);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->file().path, savePath);
    // A reference into the reopened view, not a copy, so it holds for as long as that window stays
    // open.
    const CRepOptionsDoc& read = again->options();
    EXPECT_EQ(read.m_ReportType, ReportType::kDescendant);
    EXPECT_EQ(read.GetLineage().m_Members, (QList<int>{home}));
    EXPECT_EQ(read.m_GenerationsMode, 1);
    EXPECT_EQ(read.m_FirstGeneration, 1);
    EXPECT_EQ(read.m_LastGeneration, 2);
    EXPECT_EQ(read.m_WebOutput, 1);
    EXPECT_EQ(read.m_NewPagePerPerson, 1);
    EXPECT_EQ(SectionTitles(read), savedSections);
    // Epilogue was added last and must still be last. It is the section that carries the mark, so
    // its flags are the ones worth reading.
    const auto& last = *read.m_Sections.back();
    EXPECT_EQ(last.m_SectionType, CRepSection::kIncludedDocument);
    EXPECT_EQ(last.m_Title, QStringLiteral("Epilogue"));
    EXPECT_TRUE(last.m_nFlags & 0x20);
    // The pages show what was read.
    EXPECT_EQ(again->individualsPage()->selectionList()->item(0, 0)->data(Qt::UserRole).toInt(), home);
    EXPECT_EQ(again->individualsPage()->lastGenerationEdit()->text(), QStringLiteral("2"));
    EXPECT_TRUE(again->Caption().contains(QStringLiteral("descendants.tro")));
}

// Builds a column list with one column of each sort that is stored differently: plain, with a
// qualifier and heading, and a line break. It then checks that the file gives the same four back.
TEST_F(RepOptionsWindowTest, ListColumnsChangedInTheColumnDialogSurviveSaveAndReopen)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kIndividualsList);
    ASSERT_NE(view, nullptr);
    CRepOContentPage* columns = view->columnsPage();
    ASSERT_NE(columns, nullptr);
    // A list report opens on its selection page with its columns built.
    EXPECT_EQ(view->sheet()->GetActivePage(), view->individualsPage());
    // A new list shows each record's id number and name.
    ASSERT_EQ(columns->chosenList()->count(), 2);
    EXPECT_EQ(columns->chosenList()->item(0)->text(), QStringLiteral("ID number"));
    EXPECT_EQ(columns->chosenList()->item(1)->text(), QStringLiteral("Name"));
    // Column properties is off while the selection page is in front and comes on when the columns
    // page is active, as checked below.
    EXPECT_FALSE(view->IsCommandEnabled(CRepOptionsView::kColumnProperties));
    // A new list report is about all records of its kind, and says so.
    EXPECT_EQ(view->options().GetLineage().m_Members, (QList<int>{~kKindIndividual}));
    // The member list holds the bitwise complement of the kind number in place of a record id, and
    // the row shows that value as words.
    EXPECT_EQ(view->individualsPage()->selectionList()->item(0, 0)->text(), QStringLiteral("All records"));
    EXPECT_TRUE(view->individualsPage()->bitBox(4)->isChecked());

    ASSERT_TRUE(view->sheet()->SetActivePage(columns));
    EXPECT_TRUE(view->IsCommandEnabled(CRepOptionsView::kColumnProperties));
    // Media: a group with choices; its picture column with a qualifier.
    columns->SelectGroup(9);
    // The row with index 1 is used next, so the test must stop here if the group has fewer than
    // two choices.
    ASSERT_GT(columns->availableList()->count(), 1);
    EXPECT_EQ(columns->availableList()->item(0)->text(), QStringLiteral("Media ID"));
    columns->availableList()->item(1)->setSelected(true);
    // QLineEdit sends textEdited for typing but not for setText, so the signal is sent by hand to
    // let the page see the qualifier as if the user had typed it.
    columns->qualifierEdit()->setText(QStringLiteral("main"));
    emit columns->qualifierEdit()->textEdited(QStringLiteral("main"));
    columns->button(CRepOContentPage::kAdd)->click();
    ASSERT_EQ(columns->chosenList()->count(), 3);
    // The new column goes to the end of the list, and its qualifier is shown in braces after the
    // label.
    EXPECT_EQ(columns->chosenList()->item(2)->text(), QStringLiteral("Picture {main}"));
    columns->button(CRepOContentPage::kLineBreak)->click();
    // A line break counts as a column: it takes a row of its own, shown as dashes, and is stored
    // in the field list with the rest.
    ASSERT_EQ(columns->chosenList()->count(), 4);
    EXPECT_EQ(columns->chosenList()->item(3)->text(), QStringLiteral("------------------"));

    // The column dialog on the picture column.
    columns->SelectChosenRow(2);
    // The command reaches the window through the main window.
    ASSERT_TRUE(frame->RunCommand(CRepOptionsView::kColumnProperties));
    CRepColumnDialog* dialog = view->columnDialog();
    ASSERT_NE(dialog, nullptr);
    // The target is the column that the dialog is editing. It follows the row chosen on the page
    // and becomes null on a row that cannot be edited.
    ASSERT_NE(dialog->target(), nullptr);
    EXPECT_EQ(dialog->qualifierEdit()->text(), QStringLiteral("main"));
    dialog->parenthesesBox()->click();
    EXPECT_EQ(columns->chosenList()->item(2)->text(), QStringLiteral("(Picture {main})"));
    // As with the qualifier, setText alone would not count as typing, so textEdited is sent after
    // it.
    dialog->headingEdit()->setText(QStringLiteral("Portrait"));
    emit dialog->headingEdit()->textEdited(QStringLiteral("Portrait"));
    dialog->markerGroup()->button(1)->click();
    // The row text is put together in a fixed order: the label, the heading in quotes, the
    // qualifier in braces and the marker number, with the parentheses around the whole.
    EXPECT_EQ(columns->chosenList()->item(2)->text(), QStringLiteral("(Picture \"Portrait\" {main} (1))"));
    // The line break cannot be edited: the dialog lets it go.
    columns->SelectChosenRow(3);
    EXPECT_EQ(dialog->target(), nullptr);
    EXPECT_FALSE(dialog->headingEdit()->isEnabled());

    savePath = dir.filePath(QStringLiteral("people.tro"));
    ASSERT_TRUE(view->OnSaveAs());
    // ID number, Name, Picture and the line break make four.
    ASSERT_EQ(view->options().m_Fields.size(), 4);
    dialog->hide();
    CloseWindow(view);

    CRepOptionsView* again = ReopenThroughFileOpen(savePath);
    ASSERT_NE(again, nullptr);
    const QList<CRepField>& read = again->options().m_Fields;
    ASSERT_EQ(read.size(), 4);
    // Columns come back by kind and variant, with the labels they were saved with.
    EXPECT_EQ(read[0].m_Label, QStringLiteral("ID number"));
    EXPECT_EQ(read[1].m_Label, QStringLiteral("Name"));
    // Kind and variant identify a column in the file; the label is stored beside them.
    EXPECT_EQ(read[1].m_FieldKind, 12);
    EXPECT_EQ(read[1].m_Variant, 1);
    EXPECT_EQ(read[2].m_Label, QStringLiteral("Picture"));
    // Kind 9 is the number given to SelectGroup earlier, and variant 1 matches the row picked in
    // that group, so the column leads back to the same choice.
    EXPECT_EQ(read[2].m_FieldKind, 9);
    EXPECT_EQ(read[2].m_Variant, 1);
    EXPECT_EQ(read[2].m_HeadingLabel, QStringLiteral("Portrait"));
    EXPECT_EQ(read[2].m_Qualifier, QStringLiteral("main"));
    EXPECT_EQ(read[2].m_FieldFlags, CRepField::kFlagParentheses);
    EXPECT_EQ(read[2].m_FieldSwitch, 0);
    EXPECT_EQ(read[3].m_Label, QStringLiteral("[LINE BREAK]"));
    ASSERT_EQ(again->columnsPage()->chosenList()->count(), 4);
    EXPECT_EQ(again->columnsPage()->chosenList()->item(2)->text(), QStringLiteral("Picture \"Portrait\" {main} (1)"));
}

// Covers the two ways back: Revert reads the saved file, while Reset needs no file and gives the
// defaults of the report type. Between them stands a Revert that fails and must change nothing.
TEST_F(RepOptionsWindowTest, RevertReadsTheFileAgainAndResetGivesTheDefaults)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kAncestor);
    ASSERT_NE(view, nullptr);
    savePath = dir.filePath(QStringLiteral("ancestors.tro"));
    // Saved untouched, so that the file holds the starting values for Revert to return to.
    ASSERT_TRUE(view->OnSaveAs());
    const int savedLast = view->options().m_LastGeneration;
    // The edit below uses 7. Were the saved value 7 too, the checks after Revert could not tell a
    // restored value from a kept one.
    ASSERT_NE(savedLast, 7);
    CRepIndividualsPage* selection = view->individualsPage();
    selection->generationsGroup()->button(1)->click();
    selection->lastGenerationEdit()->setText(QStringLiteral("7"));
    emit selection->lastGenerationEdit()->textEdited(QStringLiteral("7"));
    // The page change is reported directly, without leaving the page, and the Revert button is
    // then on.
    view->OnPageChanged(0, 0);
    EXPECT_TRUE(view->button(CRepOptionsView::kRevert)->isEnabled());
    ASSERT_TRUE(view->OnRevert());
    // Revert has to renew the options and the controls as well: the mode returns to 0 and the edit
    // shows the saved number again.
    EXPECT_EQ(view->options().m_GenerationsMode, 0);
    EXPECT_EQ(selection->lastGenerationEdit()->text(), QString::number(savedLast));
    EXPECT_FALSE(view->button(CRepOptionsView::kRevert)->isEnabled());

    // A file that went bad leaves the window as it was.
    selection->lastGenerationEdit()->setText(QStringLiteral("5"));
    selection->TypeIntoRow(0, QString::number(HomePerson()));
    // Stores the edits before the file is spoiled. The options now differ from what was saved,
    // with 5 as the last generation, so the checks below show whether the failed Revert really
    // left them alone.
    view->StorePages();
    const size_t sectionCount = view->options().m_Sections.size();
    // With no sections at all, an equal count afterwards would prove nothing.
    ASSERT_GT(sectionCount, 0u);
    ASSERT_EQ(view->options().GetLineage().m_Members, (QList<int>{HomePerson()}));
    QFile bad(savePath);
    // Opening for writing empties the file first, so none of the saved options are left in it. It
    // is closed before Revert so that the new bytes are on disk.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not report options");
    bad.close();
    messages.clear();
    // A failed read returns false and is reported to the user. The type, the sections, the members
    // and the last generation are compared because a partly applied read would show in one of
    // them.
    EXPECT_FALSE(view->OnRevert());
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(view->options().m_LastGeneration, 5);
    EXPECT_EQ(view->options().m_ReportType, ReportType::kAncestor);
    EXPECT_EQ(view->options().m_Sections.size(), sectionCount);
    EXPECT_EQ(view->options().GetLineage().m_Members, (QList<int>{HomePerson()}));

    view->OnReset();
    // The expected values come from a fresh options object set to the same report type, so the
    // test keeps working if a default is changed.
    CRepOptionsDoc defaults;
    defaults.SetDefaults(ReportType::kAncestor);
    EXPECT_EQ(view->options().m_LastGeneration, defaults.m_LastGeneration);
    EXPECT_EQ(selection->lastGenerationEdit()->text(), QString::number(defaults.m_LastGeneration));
    // With the defaults in place, Reset has nothing left to do and is off.
    EXPECT_FALSE(view->button(CRepOptionsView::kReset)->isEnabled());
}

// Each kind's entry in the Reports menu, its window's caption word and the
// pages its window has, in sheet order, as the program showed them before
// they were read from one row per kind.
TEST_F(RepOptionsWindowTest, EveryReportTypeHasItsMenuEntryAndPages)
{
    auto* menu = frame->menuBar()->findChild<QMenu*>(QStringLiteral("reportsMenu"));
    ASSERT_NE(menu, nullptr);
    // The page lists are joined from shared parts. Narrative and list reports have 5 + 4 + 2 = 11
    // pages, and the calendar has 5 + 2 + 2 = 9.
    const QStringList first = {"CRepIndividualsPage", "CRepFrontPage", "CRepSectionsPage", "CRepBackPage",
        "CRepHeadersPage"};
    const QStringList last = {"CRepFormatPage", "CRepFramesPage"};
    const QStringList narrative = first + QStringList{"CRepContentPage", "CRepMediaPage", "CRepNarrativePage",
        "CRepDetailPage"} + last;
    const QStringList list = first + QStringList{"CRepOContentPage", "CRepSortPage", "CRepMediaPage",
        "CRepDetailPage"} + last;
    const QStringList calendar = first + QStringList{"CRepCalContentPage", "CRepCalMediaPage"} + last;
    // The rows stand in menu order, because row i is compared with menu entry i. A new report type
    // needs its row at the same place as its entry.
    const struct
    {
        int type;
        const char* name;
        QStringList pages;
    } kinds[] = {
        {ReportType::kAncestor, "Ancestor Report", narrative},
        {ReportType::kPedigree, "Pedigree Report", narrative},
        {ReportType::kDescendant, "Descendant Report", narrative},
        {ReportType::kOutline, "Outline Report", narrative},
        {ReportType::kFamily, "Family Report", narrative},
        {ReportType::kIndividual, "Individual Report", narrative},
        {ReportType::kCalendar, "Calendar", calendar},
        {ReportType::kIndividualsList, "Individuals List", list},
        {ReportType::kPlacesList, "Places List", list},
        {ReportType::kSourcesList, "Sources List", list},
        {ReportType::kMediaList, "Media List", list},
        {ReportType::kResearchersList, "Researchers List", list},
        {ReportType::kCorrespondenceList, "Correspondence List", list},
        {ReportType::kResearchList, "Research List", list},
        {ReportType::kProjectsList, "Projects List", list},
        {ReportType::kListsList, "Lists List", list},
        {ReportType::kEventsList, "Events List", list},
        {ReportType::kCitationsList, "Citations List", list},
    };
    const QList<QAction*> actions = menu->actions();
    // Must hold before the loop, which indexes the menu entries by row number.
    ASSERT_EQ(actions.size(), std::size(kinds));
    for (size_t i = 0; i < std::size(kinds); ++i) {
        const auto& kind = kinds[i];
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(actions.at(qsizetype(i))->text(), QString::fromLatin1(kind.name));
        EXPECT_EQ(actions.at(qsizetype(i))->objectName(), QStringLiteral("report%1").arg(kind.type));
        CRepOptionsView* view = OpenFromReportsMenu(kind.type);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->options().m_ReportType, kind.type);
        EXPECT_TRUE(view->Caption().contains(QStringLiteral(": %1").arg(QString::fromLatin1(kind.name))))
            << view->Caption().toStdString();
        QStringList pages;
        // The pages are compared by the class name in their Qt meta-object, so a page class
        // without Q_OBJECT would report the name of its base class.
        for (int page = 0; page < view->sheet()->GetPageCount(); ++page)
            pages.append(QString::fromLatin1(view->sheet()->GetPage(page)->metaObject()->className()));
        EXPECT_EQ(pages, kind.pages);
        // Closed before the next type is opened, so the view found in the next pass cannot be this
        // one.
        CloseWindow(view);
    }
}

// Every control of a report options window that a number refers to is named
// by a word of its own in that window (the column dialog included), so a
// test or a layout row that names it means one control.
TEST_F(RepOptionsWindowTest, EveryNumberedControlHasAWordOfItsOwn)
{
    auto* menu = frame->menuBar()->findChild<QMenu*>(QStringLiteral("reportsMenu"));
    ASSERT_NE(menu, nullptr);
    QList<int> types;
    for (QAction* a : menu->actions()) {
        // The type number is what follows the six letters of "report", so a name such as report12
        // gives 12.
        if (a->objectName().startsWith(QStringLiteral("report")))
            types.append(a->objectName().mid(6).toInt());
    }
    EXPECT_EQ(types.size(), 18);
    for (const int type : std::as_const(types)) {
        SCOPED_TRACE(type);
        CRepOptionsView* view = OpenFromReportsMenu(type);
        ASSERT_NE(view, nullptr);
        // Null for the narrative reports and the calendar, which have no columns and so no column
        // dialog. For a list report the dialog must be open before the check, or its controls
        // would be left out.
        if (CRepOContentPage* columns = view->columnsPage()) {
            // The column dialog comes on a chosen column.
            ASSERT_TRUE(view->sheet()->SetActivePage(columns));
            columns->SelectChosenRow(0);
            ASSERT_TRUE(frame->RunCommand(CRepOptionsView::kColumnProperties));
            ASSERT_NE(view->columnDialog(), nullptr);
        }
        EXPECT_GT(CheckControlsNamedByWords(*view), 150);
        CloseWindow(view);
    }
}

// A picker that always chooses one record.
class OneRecordPicker : public CRecordPickService
{
public:
    // The picker answers with the id given here, whatever record the window asks for.
    explicit OneRecordPicker(int id) : m_id(id) {}
    bool PicksType(int) const override { return true; }
    // Notes which record type was asked for, hands back the fixed id and returns 1 to say that one
    // record was picked. The test reads the notes to see that both clicks reached the picker.
    int PickRecord(const RecordPickRequest& request, int& id) override
    {
        types.append(request.typeCode);
        id = m_id;
        return 1;
    }
    bool EditPlaceParts(CTamrixDoc*, int, QString&, int&, QWidget*) override { return false; }
    QList<int> types;

private:
    int m_id;
};

// Picking a record that is already listed must add neither a second row nor a second member.
TEST_F(RepOptionsWindowTest, TheSamePickedRecordTwiceKeepsOneRow)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kPedigree);
    ASSERT_NE(view, nullptr);
    OneRecordPicker picker(HomePerson());
    // The service is shared by the whole program and the picker lives on this test's stack, so the
    // earlier one is put back as soon as the clicks are done. No ASSERT stands in between, since a
    // failing one would return and leave a dangling pointer behind.
    CRecordPickService* previous = GetRecordPickService();
    SetRecordPickService(&picker);
    view->individualsPage()->pickButton()->click();
    view->individualsPage()->pickButton()->click();
    SetRecordPickService(previous);
    EXPECT_EQ(picker.types, (QList<int>{kViewIndividuals, kViewIndividuals}));
    QTableWidget* list = view->individualsPage()->selectionList();
    // The picked person and the empty row for a new record.
    ASSERT_EQ(list->rowCount(), 2);
    // The row shows the person's name and keeps the record id as the item's user data, so the id
    // is read from there.
    EXPECT_EQ(list->item(0, 0)->data(Qt::UserRole).toInt(), HomePerson());
    EXPECT_FALSE(list->item(0, 0)->text().isEmpty());
    EXPECT_EQ(view->options().GetLineage().m_Members, (QList<int>{HomePerson()}));
}

// Settles the web folder and file prefix before a run, then checks which earlier files are marked
// for removal. Files in the folder that do not belong to this report's prefix must survive.
TEST_F(RepOptionsWindowTest, WebPagesReplaceOnlyTheirOwnEarlierPages)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kAncestor);
    ASSERT_NE(view, nullptr);
    const int first = HomePerson();
    view->individualsPage()->TypeIntoRow(0, QString::number(first));
    view->individualsPage()->webOutputBox()->click();
    ASSERT_TRUE(view->StorePages());
    ASSERT_EQ(view->options().GetLineage().m_Members, (QList<int>{first}));
    const QString name = db->QueryValue(QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] = ?"), {first}).toString();
    QString initials;
    // Builds the initials the prefix should contain. The slashes are taken out first and empty
    // parts are skipped, so word.at(0) has a character to read. A name such as John /Smith/
    // becomes John Smith and then JS, which makes the prefix JS-Anc.
    for (const QString& word : QString(name).remove(u'/').split(u' ', Qt::SkipEmptyParts))
        initials += word.at(0);
    const QString prefix = initials + QStringLiteral("-Anc");

    QDir web(dir.filePath(QStringLiteral("web")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("web")));
    // Returns true only if the file opened and took the full content. The file is closed when the
    // lambda returns, so it can be listed or removed straight away.
    const auto touch = [&web](const QString& file) {
        QFile f(web.filePath(file));
        // Earlier pages and pictures hold what their names say.
        const QByteArray bytes = file.endsWith(QLatin1String(".htm")) ? QByteArray("<html></html>")
            : file.endsWith(QLatin1String(".jpg"))                      ? QByteArray("\xFF\xD8\xFF\xE0")
                                                                        : QByteArray("x");
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    // Four files: a document unrelated to reports, a page and a picture with this report's prefix,
    // and a page with another prefix. Only the middle two may be replaced.
    ASSERT_TRUE(touch(QStringLiteral("family.doc")));
    ASSERT_TRUE(touch(prefix + QStringLiteral("01.htm")));
    ASSERT_TRUE(touch(prefix + QStringLiteral("photo.jpg")));
    ASSERT_TRUE(touch(QStringLiteral("tmweb01.htm")));

    COptionsDoc& prefs = GetOptionsDoc();
    // The preferences object is shared by the program, so its values are copied here and put back
    // at the end of the test.
    auto before = std::make_unique<COptionsDoc>();
    before->CopyFrom(prefs);
    // The folder prompt is switched off below, but this folder does not exist, so the window has
    // to ask for one all the same.
    prefs.LocalFolder = dir.filePath(QStringLiteral("missing"));
    prefs.FolderPrompt = 0;
    prefs.PrefixPrompt = 0;
    prefs.Prefix = QStringLiteral("[WEB]-[SHORTTYPE]");
    QStringList askedFolders;
    // The folder prompt captures local variables by reference, so it must be removed before the
    // test ends.
    CRepOptionsView::SetWebPrompts(
        [&](QString& folder) {
            askedFolders.append(folder);
            folder = web.path();
            return true;
        },
        {});

    // Keep: the question names the folder and the prefix, nothing goes.
    prefs.RemoveExisting = 2;
    prefs.ConfirmReplace = 1;
    messages.clear();
    CRepOptionsView::WebTarget target;
    ASSERT_TRUE(view->SettleWebSettings(target));
    EXPECT_EQ(askedFolders.size(), 1); // the folder did not exist
    // The chosen folder is written back to the preferences. That is why the second call does not
    // ask again.
    EXPECT_EQ(prefs.LocalFolder, web.path());
    // The target folder ends with a slash, so a file name can be added to it directly.
    EXPECT_EQ(target.folder, web.absolutePath() + u'/');
    EXPECT_EQ(target.prefix, prefix);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(prefix));
    EXPECT_EQ(web.entryList(QDir::Files).size(), 4);

    // Replace, confirmed: only the pages and pictures of the prefix are to
    // go, and none goes before the new pages are written.
    prefs.RemoveExisting = 1;
    messages.clear();
    ASSERT_TRUE(view->SettleWebSettings(target));
    EXPECT_EQ(askedFolders.size(), 1); // the folder is known now
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(web.entryList(QDir::Files).size(), 4);
    // Settling the settings only notes what is to go. The removal is a separate step,
    // ApplyReplace, run after the new pages exist, so a run that fails in between does not cost
    // the user the earlier ones.
    EXPECT_TRUE(target.earlier.remove);
    EXPECT_EQ(target.earlier.files, (QStringList{web.absoluteFilePath(prefix + QStringLiteral("01.htm")),
                                        web.absoluteFilePath(prefix + QStringLiteral("photo.jpg"))}));
    // Once written, a page written again in an earlier one's place stays;
    // the earlier ones left go.
    QFile::remove(web.filePath(prefix + QStringLiteral("01.htm")));
    // Stands for the new report writing a page under a name that an earlier one had. The file is
    // removed and made afresh, although it is still on the list of earlier files.
    ASSERT_TRUE(touch(prefix + QStringLiteral("01.htm")));
    // The result is the number of files removed: the list held two, 01.htm was written again and
    // stays, so only the picture goes. Three of the four files are left.
    EXPECT_EQ(RepWebSettings::ApplyReplace(target.earlier), 1);
    EXPECT_EQ(web.entryList(QDir::Files, QDir::Name),
        (QStringList{prefix + QStringLiteral("01.htm"), QStringLiteral("family.doc"), QStringLiteral("tmweb01.htm")}));

    // A cancelled question removes nothing and cancels the run.
    ASSERT_TRUE(touch(prefix + QStringLiteral("02.htm")));
    // Replacing and confirming are still switched on, so the question comes up again and takes
    // this answer.
    answers = {IDCANCEL};
    EXPECT_FALSE(view->SettleWebSettings(target));
    EXPECT_TRUE(QFileInfo::exists(web.filePath(prefix + QStringLiteral("02.htm"))));

    // Clears the prompts that refer to this test's variables and then restores the shared
    // preferences for the tests that follow.
    CRepOptionsView::SetWebPrompts({}, {});
    prefs.CopyFrom(*before);
}

// A number field holding a word must block both ways of storing the page, the page change and the
// save, and leave the user on the page where the value can be corrected.
TEST_F(RepOptionsWindowTest, AValueThatDoesNotParseStopsTheSaveOnItsPage)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kOutline);
    ASSERT_NE(view, nullptr);
    CRepIndividualsPage* selection = view->individualsPage();
    selection->generationsGroup()->button(1)->click();
    selection->lastGenerationEdit()->setText(QStringLiteral("many"));
    messages.clear();
    // The page cannot be left, and Save stores nothing and stays there.
    EXPECT_FALSE(view->sheet()->SetActivePage(view->sectionsPage()));
    EXPECT_EQ(view->sheet()->GetActivePage(), selection);
    savePath = dir.filePath(QStringLiteral("outline.tro"));
    EXPECT_FALSE(view->OnSaveAs());
    EXPECT_FALSE(QFile::exists(savePath));
    // The prompt was not shown, so the pages are checked before a file name is asked for.
    EXPECT_TRUE(proposedNames.isEmpty());
    EXPECT_EQ(view->sheet()->GetActivePage(), selection);
    // The refused page change and the refused save each have to tell the user, which makes at
    // least two.
    EXPECT_GE(messages.size(), 2);
    // With a readable number in place the same save goes through, so the earlier refusal left
    // nothing behind that blocks the window.
    selection->lastGenerationEdit()->setText(QStringLiteral("3"));
    EXPECT_TRUE(view->OnSaveAs());
    EXPECT_EQ(view->options().m_LastGeneration, 3);
}

TEST_F(RepOptionsWindowTest, AFailedSaveIsReportedAndTheWindowKeepsItsSettings)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kFamily);
    ASSERT_NE(view, nullptr);
    // Gives the window a setting of its own, so that the check after the failed save has something
    // to find.
    view->individualsPage()->TypeIntoRow(0, QString::number(HomePerson()));
    savePath = dir.filePath(QStringLiteral("family.tro"));
    // The writer returns -1, as QIODevice::write does on an error, so the save fails after the
    // name was chosen. The former writer is put back directly after the attempt and before the
    // checks.
    const auto previous = CRepOptionsDoc::SetFileWriterForTests([](QIODevice&, const QByteArray&) { return qint64(-1); });
    messages.clear();
    EXPECT_FALSE(view->OnSaveAs());
    CRepOptionsDoc::SetFileWriterForTests(previous);
    EXPECT_EQ(messages.size(), 1);
    // No partly written file may remain, and the window must not take on the path, or it would
    // pass for saved.
    EXPECT_FALSE(QFile::exists(savePath));
    EXPECT_TRUE(view->file().path.isEmpty());
    EXPECT_EQ(ActiveOptionsView(), view);
    EXPECT_EQ(view->options().GetLineage().m_Members, (QList<int>{HomePerson()}));
    // The next save goes through.
    EXPECT_TRUE(view->OnSaveAs());
    EXPECT_TRUE(QFile::exists(savePath));
}

// Saving options over a family database is refused with the reason and
// keeps every byte, whatever the user answers. Over an earlier options file
// the user is asked: cancelled, it keeps every byte; agreed, it is replaced.
TEST_F(RepOptionsWindowTest, SavingOverAnExistingFileAsksFirst)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kFamily);
    ASSERT_NE(view, nullptr);
    // Gives an empty array if the file cannot be opened, so a comparison means something only when
    // the content is known not to be empty.
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // This local name hides the database that the first test compares with. The sample is copied
    // so that a save that did go through would not harm the original.
    const QString database = dir.filePath(QStringLiteral("Family.tdb"));
    ASSERT_TRUE(QFile::copy(samplePath, database));
    const QByteArray databaseBytes = bytesOf(database);
    savePath = database;
    messages.clear();
    // Agreeing answers are set ready, so if the window did ask, it would be told to go ahead. The
    // save must still fail, with the refusal as its one message.
    answers = {IDOK, IDOK};
    EXPECT_FALSE(view->OnSaveAs());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("is a family database"))) << messages.first().toStdString();
    EXPECT_EQ(bytesOf(database), databaseBytes);
    EXPECT_TRUE(view->file().path.isEmpty());

    // A new name asks nothing.
    const QString earlier = dir.filePath(QStringLiteral("family.tro"));
    savePath = earlier;
    messages.clear();
    EXPECT_TRUE(view->OnSaveAs());
    EXPECT_TRUE(messages.isEmpty());
    // The earlier file's bytes made other than the next save's, so a
    // replacement shows.
    {
        // The inner block closes the file, so the added bytes are on disk before they are read
        // back. Adding to the end makes the file differ from what the next save writes, as that
        // would otherwise produce much the same bytes.
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("earlier");
    }
    const QByteArray earlierBytes = bytesOf(earlier);
    // Rules out an unreadable file, which would make the comparisons below pass with two empty
    // arrays.
    ASSERT_FALSE(earlierBytes.isEmpty());

    messages.clear();
    answers = {IDCANCEL};
    EXPECT_FALSE(view->OnSaveAs());
    ASSERT_EQ(messages.size(), 1);
    // The question names the file that would be lost.
    EXPECT_TRUE(messages.first().contains(earlier)) << messages.first().toStdString();
    EXPECT_EQ(bytesOf(earlier), earlierBytes);

    // Agreed: replaced.
    messages.clear();
    answers = {IDOK};
    EXPECT_TRUE(view->OnSaveAs());
    EXPECT_EQ(messages.size(), 1);
    // The added bytes are gone, so the file was really written anew, and the next check shows that
    // it begins as an options file does.
    EXPECT_NE(bytesOf(earlier), earlierBytes);
    EXPECT_TRUE(bytesOf(earlier).startsWith("TMRX"));
}

} // namespace

// A new user's first steps in a new family database, in the running program:
// a new database made from the File menu's command, keys typed into the real
// fields and what lands in the database.
#include "support/SampleProgramFixture.h"

#include "model/RecordKinds.h"
#include "model/ViewKind.h"
#include "platform/db/DbDatabase.h"
#include "platform/MessageBoxes.h"
#include "support/TestLogFolder.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/WidgetInput.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/CustomizeDefaults.h"
#include "views/database/DataSetupView.h"
#include "views/database/DataTreeView.h"
#include "ui/MySheet.h"
#include "views/database/DatabaseBrowser.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/SummaryPage.h"
#include "views/research/ResearchersGeneralPage.h"
#include "views/research/ResearchersView.h"
#include "views/sources/SourcesView.h"
#include "views/sources/SrcGeneralPage.h"
#include "ui/controls/CheckComboBox.h"
#include "ui/controls/MyEdit.h"
#include "views/queries/FindDlg.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// Runs with two databases at hand: the base fixture sets up the program first, then SetUp makes
// Hartwell.tdb in the fixture's folder. These tests must go through created and newDb, because the
// fixture's own database and db mean the sample family.
class NewDatabaseFirstStepsTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the code below would go on to use an app that may not exist.
        if (HasFatalFailure())
            return;
        created = app->NewDatabase(dir.filePath(QStringLiteral("Hartwell.tdb")));
        ASSERT_NE(created, nullptr);
        Settle();
        newDb = created->GetDatabase();
        ASSERT_NE(newDb, nullptr);
        // Qt reports keyboard focus for the active window, so the later checks on
        // QApplication::focusWidget need the frame active first.
        frame->activateWindow();
        Settle();
    }
    template <typename View>
    View* Open(int kind)
    {
        // The result is null both when no window came back and when it is of another class, which
        // is why callers assert it before use.
        QWidget* widget = frame->OpenView(kind, created, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
        Settle();
        return qobject_cast<View*>(widget);
    }
    int Count(const char* table)
    {
        // The table name goes into the text because SQL cannot bind an identifier as a parameter.
        // Rows with an ID of 0 or less are left out of the count.
        return newDb->QueryValue(QStringLiteral("SELECT count(*) FROM [%1] WHERE [ID] > 0").arg(QLatin1String(table))).toInt();
    }
    QStringList Names()
    {
        QStringList names;
        // Joins name and surname into one string per row, with the slashes that mark the surname
        // removed: 'Thomas /Hartwell/' with surname 'Hartwell' gives 'Thomas Hartwell|Hartwell'.
        // The coalesce calls matter because joining NULL with || would make the whole string NULL.
        for (const QVariantList& row : newDb->Query(QStringLiteral(
                 "SELECT replace(coalesce([Name], ''), '/', '') || '|' || coalesce([Surname], '') FROM [Individual Names] ORDER BY [ID]")))
            names << row.value(0).toString();
        return names;
    }
    // Types into a field that has the focus, key by key, as a person does.
    static void TypeInto(QWidget* field, const QString& text)
    {
        field->setFocus();
        Settle();
        Input::keyClicks(field, text);
        Settle();
    }

    CTamrixDoc* created = nullptr;
    DbDatabase* newDb = nullptr;
};

} // namespace

TEST_F(NewDatabaseFirstStepsTest, TheFirstPersonTypedIntoANewDatabaseIsKept)
{
    // The individuals window a new database opens on waits for its first person.
    auto* view = qobject_cast<CIndividualsView*>(frame->OpenView(kViewIndividuals, created, 0));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Count("Individuals"), 0);
    QLineEdit* name = view->summaryPage()->nameField();
    TypeInto(name, QStringLiteral("Thomas Hartwell"));
    // Tab leaves the field, and leaving it is what the test relies on to store the person;
    // SaveRecord is not called.
    Input::keyClick(name, Qt::Key_Tab);
    Settle();
    EXPECT_EQ(Count("Individuals"), 1);
    EXPECT_EQ(Names(), QStringList{QStringLiteral("Thomas Hartwell|Hartwell")});
    EXPECT_GT(view->GetShownID(), 0);
    // The space after the number matters: '(1 ' does not match a title that says 10 or 12.
    EXPECT_TRUE(frame->ActiveChildFrame()->windowTitle().contains(QStringLiteral("(1 "))) << frame->ActiveChildFrame()->windowTitle().toStdString();
}

TEST_F(NewDatabaseFirstStepsTest, EnterKeepsTheFirstPersonAndNewIndividualPutsTheCursorInName)
{
    auto* view = qobject_cast<CIndividualsView*>(frame->OpenView(kViewIndividuals, created, 0));
    ASSERT_NE(view, nullptr);
    QLineEdit* name = view->summaryPage()->nameField();
    TypeInto(name, QStringLiteral("Thomas Hartwell"));
    Input::keyClick(name, Qt::Key_Return);
    Settle();
    EXPECT_EQ(Count("Individuals"), 1);

    // New individual: an empty name, the cursor in it; what is typed there
    // and left by the New button is kept too.
    ASSERT_TRUE(frame->RunCommand(kCmdNewRecord));
    Settle();
    EXPECT_TRUE(view->IsAddingRecord());
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_TRUE(name->text().isEmpty());
    Input::keyClicks(name, QStringLiteral("Mary Hartwell"));
    // No Tab or Return follows Mary's name, so this second New command has to store the pending
    // record before it starts the next one.
    ASSERT_TRUE(frame->RunCommand(kCmdNewRecord));
    Settle();
    EXPECT_EQ(Count("Individuals"), 2);
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // further macro arguments.
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("Thomas Hartwell|Hartwell"), QStringLiteral("Mary Hartwell|Hartwell")}));
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_TRUE(name->text().isEmpty());
}

TEST_F(NewDatabaseFirstStepsTest, ANewSourcesNameIsKeptAsTypedWhileItIsSaved)
{
    auto* view = Open<CSourcesView>(kViewSources);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsAddingRecord());
    CSrcGeneralPage* page = view->generalPage();
    TypeInto(page->nameEdit, QStringLiteral("Wakefield wills"));
    EXPECT_EQ(page->nameEdit->text(), QStringLiteral("Wakefield wills"));
    // 'Wakefield wills' has 9 + 1 + 5 = 15 characters, so 15 is the end of the text. A rewrite of
    // the field during typing could keep the text and still move the cursor.
    EXPECT_EQ(page->nameEdit->cursorPosition(), 15);
    Input::keyClick(page->nameEdit, Qt::Key_Tab);
    Settle();
    // The title goes on from where the name left it.
    TypeInto(page->titleEdit, QStringLiteral("Wills proved at Wakefield"));
    EXPECT_EQ(page->titleEdit->text(), QStringLiteral("Wills proved at Wakefield"));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(Count("Sources"), 1);
    EXPECT_EQ(newDb->QueryValue(QStringLiteral("SELECT [Name] FROM [Sources]")).toString(), QStringLiteral("Wakefield wills"));
    EXPECT_EQ(newDb->QueryValue(QStringLiteral("SELECT [Title] FROM [Sources]")).toString(),
        QStringLiteral("Wills proved at Wakefield"));
    EXPECT_EQ(page->nameEdit->text(), QStringLiteral("Wakefield wills"));

    // A second source, from the New command, the same way.
    ASSERT_TRUE(frame->RunCommand(kCmdNewRecord));
    Settle();
    TypeInto(page->nameEdit, QStringLiteral("Leeds parish"));
    EXPECT_EQ(page->nameEdit->text(), QStringLiteral("Leeds parish"));
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(newDb->QueryValue(QStringLiteral("SELECT group_concat([Name], ';') FROM (SELECT [Name] FROM [Sources] ORDER BY [ID])")).toString(),
        QStringLiteral("Wakefield wills;Leeds parish"));
}

TEST_F(NewDatabaseFirstStepsTest, AResearcherIsMadeFromTheBrowsersEmptyResearchersList)
{
    auto* browser = Open<CDatabaseBrowser>(kViewDatabaseBrowser);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->tree()->SelectCode(kKindResearcher));
    Settle();
    CDataListView* list = browser->list();
    // The model counts records, so it says 0 although the list has a row on which Return can act.
    ASSERT_EQ(list->listModel()->GetRowCount(), 0);
    // The empty list's one row, opened: the researchers window on a new record.
    list->setFocus();
    Input::keyClick(list, Qt::Key_Return);
    Settle();
    // Asked for with no flags: the window is expected to be there already, brought up by the
    // Return key on the list.
    auto* view = qobject_cast<CResearchersView*>(frame->OpenView(kViewResearchers, created, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsAddingRecord());
    TypeInto(view->generalPage()->nameEdit, QStringLiteral("Ann Thornber"));
    // Written on the first key and typed on: the field keeps what was typed.
    EXPECT_EQ(view->generalPage()->nameEdit->text(), QStringLiteral("Ann Thornber"));
    Input::keyClick(view->generalPage()->nameEdit, Qt::Key_Tab);
    ASSERT_TRUE(view->SaveRecord());
    EXPECT_EQ(Count("Researchers"), 1);
    // Stored as researchers' names are, the surname marked.
    EXPECT_EQ(newDb->QueryValue(QStringLiteral("SELECT [Name] || '|' || [Surname] FROM [Researchers]")).toString(),
        QStringLiteral("Ann /Thornber/|Thornber"));
    // The page shows the name without the slashes that the stored 'Ann /Thornber/' carries, and
    // still does so after the save.
    EXPECT_EQ(view->generalPage()->nameEdit->text(), QStringLiteral("Ann Thornber"));
}

namespace {

// The sample family with a stand-in for the desktop's file opener, and every
// box recorded: a box offering the log has its Show log pressed.
class ShowLogTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(logs.isValid());
        // Answers the boxes in code in place of showing them. A heading that ends in .log marks
        // the program's own log viewer, whose text goes to ownViewer; other boxes go to messages,
        // so the two lists tell which way the log was shown.
        CRichMessageBox::SetRunner([this](CRichMessageBox& box) {
            const QString heading = box.headingControl() ? box.headingControl()->toPlainText() : QString();
            if (heading.endsWith(QStringLiteral(".log"))) {
                ownViewer.append(box.messageControl()->toPlainText());
                return box.defaultButtonId();
            }
            messages.append(box.messageControl()->toPlainText());
            // Pressing Show log does not supply the runner's result, so the default button's id is
            // still returned afterwards as the answer. A log viewer opened by the press is
            // expected to come back through this same runner, where its heading sets it apart.
            if (box.buttonIds().contains(CRichMessageBox::kShowLogButton))
                box.PressButton(CRichMessageBox::kShowLogButton);
            return box.defaultButtonId();
        });
        previousOpener = SetFileOpenerProgram(QString());
    }
    void TearDown() override
    {
        SetFileOpenerProgram(previousOpener);
        SampleProgramTest::TearDown();
    }
    // An opener that notes the file it was given and exits with a status.
    QString Opener(int status)
    {
        // The status is part of the file name, so openers with different statuses can exist side
        // by side in one folder.
        const QString path = dir.filePath(QStringLiteral("opener%1.sh").arg(status));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // Appending with >> leaves one line per hand-over, so repeated calls can be counted. Both
        // values go in through one arg call, which fills %1 and %2 in a single pass; chained calls
        // would also replace a %2 found inside the path. Opener(4) thus writes a script that ends
        // in 'exit 4'.
        script.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\nexit %2\n").arg(handed, QString::number(status)).toUtf8());
        script.close();
        // Without the execute bit the script could not be started, and even an opener meant to
        // succeed with status 0 would count as a failed one.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QStringList Handed() const
    {
        QFile file(handed);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void CheckLinks()
    {
        // A note whose Ref is 987654 gives the link check something to report, and the number can
        // then be looked for in the log's text.
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', 987654, 'G', 'x')"));
        answers = {IDOK, IDNO};
        frame->action(kCmdVerifyLinks)->trigger();
        Settle();
    }

    TestLogFolder logs;
    QStringList ownViewer;
    QString previousOpener;
    // dir belongs to the base class and so is already built when this initialiser runs. The opener
    // script writes to this path and Handed reads it.
    QString handed = dir.filePath(QStringLiteral("handed.txt"));
};

} // namespace

TEST_F(ShowLogTest, TheLogIsShownInTheProgramsOwnBoxWhenTheDesktopsViewerFails)
{
    // The desktop's opener starts, finds no viewer and says so (as it does
    // with status 4): the program shows the log itself.
    SetFileOpenerProgram(Opener(4));
    CheckLinks();
    const QString log = logs.filePath(QStringLiteral("VerifyLinks.log"));
    const QStringList handedOn = Handed();
    ASSERT_FALSE(handedOn.isEmpty());
    // Builds a list with as many copies of the log path as there were hand-overs, so the
    // comparison demands the right path on every line without fixing how often the log was
    // offered.
    EXPECT_EQ(handedOn, QStringList(handedOn.size(), log));
    ASSERT_EQ(ownViewer.size(), handedOn.size()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ownViewer.at(0).contains(QStringLiteral("987654"))) << ownViewer.at(0).toStdString();

    // An opener that cannot be run at all: the same.
    ownViewer.clear();
    SetFileOpenerProgram(dir.filePath(QStringLiteral("no-such-opener")));
    CheckLinks();
    // This opener writes nothing to handed.txt, so the count from the first run is the measure:
    // the same command should offer the log equally often.
    EXPECT_EQ(ownViewer.size(), handedOn.size());
}

TEST_F(ShowLogTest, AViewerThatStartedShowsTheLogAlone)
{
    SetFileOpenerProgram(Opener(0));
    CheckLinks();
    const QStringList handedOn = Handed();
    ASSERT_FALSE(handedOn.isEmpty());
    EXPECT_EQ(handedOn, QStringList(handedOn.size(), logs.filePath(QStringLiteral("VerifyLinks.log"))));
    EXPECT_TRUE(ownViewer.isEmpty());
    EXPECT_FALSE(messages.isEmpty());
}

TEST_F(NewDatabaseFirstStepsTest, AResearcherIsMadeFromTheDatabaseSetupsDefaults)
{
    frame->action(kCmdDatabaseSetup)->trigger();
    Settle();
    auto* setup = frame->findChild<CDataSetupView*>();
    ASSERT_NE(setup, nullptr);
    setup->sheet()->SetActivePage(setup->defaultsPage());
    Settle();
    frame->activateWindow();
    CMyEdit* researcher = setup->defaultsPage()->researcherEdit();
    ASSERT_NE(researcher, nullptr);
    // A name no researcher has: the program asks, and makes him.
    answers = {IDYES};
    TypeInto(researcher, QStringLiteral("Ann Thornber"));
    Input::keyClick(researcher, Qt::Key_Tab);
    Settle();
    ASSERT_EQ(Count("Researchers"), 1) << messages.join(QLatin1Char('|')).toStdString() << " / " << researcher->text().toStdString();
    // A query that finds no row gives 0 here, so the check on the next line also catches a name
    // stored without its slashes.
    const int ann = newDb->QueryValue(QStringLiteral("SELECT [ID] FROM [Researchers] WHERE [Name] = 'Ann /Thornber/'")).toInt();
    EXPECT_GT(ann, 0);
    // The edit must hold the new record's ID and not just his name, since the ID is what Save has
    // to put into [Researcher ID] below.
    EXPECT_EQ(researcher->GetLinkedRecord(), ann);
    setup->button(CDataSetupView::kSave)->click();
    Settle();
    EXPECT_EQ(newDb->QueryValue(QStringLiteral("SELECT [Researcher ID] FROM [Tamrix]")).toInt(), ann);
    EXPECT_EQ(frame->GetPaneText(1).trimmed(), QStringLiteral("Ann Thornber"));
}

namespace {

// Works on the sample family through the real Find and Replace dialogs. A dialog runner set on
// CFrameHost drives the dialog from inside the menu command, so the ticking and typing happen
// before the action's trigger returns.
class FindAcrossTheDatabaseTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        frame->activateWindow();
        Settle();
    }
    // The scope tree dropped down by a click on the box, an item ticked by a
    // click on its text, the tree closed again.
    static void ClickScope(CCheckComboBox* box, const QString& text)
    {
        Input::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        QTreeWidget* tree = box->DropDown();
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(tree->isVisible()) << "a click opens the list";
        // Searches all levels for the exact text and takes the first match, so a caller must
        // choose a text that leads to the wanted item. 'Title', for instance, could occur under
        // more than one kind of record.
        const QList<QTreeWidgetItem*> items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        QTreeWidgetItem* item = items.first();
        // An item outside the visible part has a rectangle outside the viewport, where the click
        // would miss it, so the scroll has to come before the rectangle is read.
        tree->scrollToItem(item);
        const QRect rect = tree->visualItemRect(item);
        Input::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        EXPECT_EQ(item->checkState(0), Qt::Checked) << "a click ticks the item";
        box->hidePopup();
    }
    // Runs Find from the main window: the scope and the text given as a
    // person does, then Find.
    void RunFind(const QString& scope, const QString& text)
    {
        // Captures by reference, which holds because the runner serves the trigger below and the
        // previous one is put back before this method returns.
        const auto previous = CFrameHost::SetDialogRunner([&](QDialog& dialog) {
            auto* find = qobject_cast<CFindDlg*>(&dialog);
            // EXPECT and an explicit return are used because ASSERT returns without a value, which
            // a lambda returning int cannot do.
            EXPECT_NE(find, nullptr);
            if (!find)
                return int(QDialog::Rejected);
            dialog.show();
            Settle();
            // An empty scope leaves the ticks as the last search left them, and shownScope keeps
            // its earlier value.
            if (!scope.isEmpty()) {
                ClickScope(find->scopeCombo(), scope);
                shownScope = find->scopeCombo()->Items().ShownText();
            }
            find->searchEdit()->setFocus();
            // Selecting first makes the keys replace a search text kept from before; otherwise
            // 'Wharfedale' could be added to 'Brook'.
            find->searchEdit()->selectAll();
            Input::keyClicks(find->searchEdit(), text);
            find->button(CReplaceDlg::kFindNextButton)->click();
            Settle();
            return dialog.result();
        });
        frame->action(kCmdFind)->trigger();
        Settle();
        CFrameHost::SetDialogRunner(previous);
    }
    QString shownScope;
};

} // namespace

TEST_F(FindAcrossTheDatabaseTest, ThePersonsNameAndANotesWordAreFoundWithTheDatabaseTicked)
{
    // A word in a person's general note.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', 1, 'G',"
                               " 'She kept the toll house at Wharfedale bridge.')"));
    auto* view = qobject_cast<CIndividualsView*>(
        frame->OpenView(kViewIndividuals, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    ASSERT_NE(view, nullptr);
    // Starts on person 3, so that reaching person 2 and then person 1 shows that the searches
    // moved the window.
    ASSERT_TRUE(view->GoToRecord(3, true));
    Settle();
    const QString everything = QStringLiteral("The database");
    RunFind(everything, QStringLiteral("Brook"));
    // The box says what was ticked.
    EXPECT_EQ(shownScope, everything);
    EXPECT_EQ(view->GetShownID(), 2) << messages.join(QLatin1Char('|')).toStdString();
    QLineEdit* name = view->summaryPage()->nameField();
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(name->selectedText(), QStringLiteral("Brook")) << name->text().toStdString();

    // The settings keep the scope: the note's word, found in its note.
    RunFind(QString(), QStringLiteral("Wharfedale"));
    EXPECT_EQ(view->GetShownID(), 1) << messages.join(QLatin1Char('|')).toStdString();
    auto* edit = qobject_cast<QTextEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("Wharfedale"));

    // A word nowhere is said to be not found.
    messages.clear();
    RunFind(QString(), QStringLiteral("Zanzibar"));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.constLast().contains(QStringLiteral("Zanzibar"))) << messages.constLast().toStdString();
}

TEST_F(FindAcrossTheDatabaseTest, ASourcesTitleIsFoundWhenItsFieldIsTicked)
{
    const QString title = db->QueryValue(QStringLiteral("SELECT [Title] FROM [Sources] WHERE [ID] = 1")).toString();
    ASSERT_TRUE(title.contains(QStringLiteral("Zouch"))) << title.toStdString();
    RunFind(QStringLiteral("Sources"), QStringLiteral("Zouch"));
    // The test opens no sources window itself; with no flags given, a window found here is the one
    // the search brought up.
    auto* sources = qobject_cast<CSourcesView*>(frame->OpenView(kViewSources, database, 0));
    ASSERT_NE(sources, nullptr) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sources->GetShownID(), 1);
    EXPECT_EQ(QApplication::focusWidget(), sources->generalPage()->titleEdit);
    EXPECT_EQ(sources->generalPage()->titleEdit->selectedText(), QStringLiteral("Zouch"));
}

TEST_F(FindAcrossTheDatabaseTest, TheReplaceDialogLooksInTheSameRecordsAndFieldsAsFind)
{
    // The scope lists of both dialogs, as the main window opens them.
    const auto scopeOf = [this](int command) {
        QStringList items;
        const auto previous = CFrameHost::SetDialogRunner([&items](QDialog& dialog) {
            auto* replace = qobject_cast<CReplaceDlg*>(&dialog);
            EXPECT_NE(replace, nullptr);
            if (replace) {
                const CCheckComboItems& list = replace->scopeCombo()->Items();
                // Each scope item becomes one line: as many dashes as its level, its text, a space
                // and its code. 'Title' at level 2 with code S1T gives '--Title S1T'; 'Sources' at
                // level 1 with no code gives '-Sources ' with the space left at the end.
                for (int i = 0; i < list.Count(); ++i)
                    items << QString(list.At(i).level, QLatin1Char('-')) + list.At(i).text + QLatin1Char(' ') + list.At(i).code;
            }
            return int(QDialog::Rejected);
        });
        frame->action(command)->trigger();
        Settle();
        CFrameHost::SetDialogRunner(previous);
        return items;
    };
    const QStringList find = scopeOf(kCmdFind);
    const QStringList replace = scopeOf(kCmdReplace);
    EXPECT_EQ(replace, find);
    EXPECT_TRUE(replace.contains(QStringLiteral("-Sources "))) << replace.join(u'|').toStdString();
    EXPECT_TRUE(replace.contains(QStringLiteral("--Title S1T"))) << replace.join(u'|').toStdString();

    // Ticked there, a source's title is found from the Replace dialog.
    const auto previous = CFrameHost::SetDialogRunner([](QDialog& dialog) {
        auto* dlg = qobject_cast<CReplaceDlg*>(&dialog);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(QDialog::Rejected);
        dialog.show();
        Settle();
        ClickScope(dlg->scopeCombo(), QStringLiteral("Sources"));
        EXPECT_EQ(dlg->scopeCombo()->Items().ShownText(), QStringLiteral("Sources"));
        dlg->searchEdit()->setFocus();
        Input::keyClicks(dlg->searchEdit(), QStringLiteral("Zouch"));
        dlg->button(CReplaceDlg::kFindNextButton)->click();
        Settle();
        return int(QDialog::Rejected);
    });
    frame->action(kCmdReplace)->trigger();
    Settle();
    CFrameHost::SetDialogRunner(previous);
    auto* sources = qobject_cast<CSourcesView*>(frame->OpenView(kViewSources, database, 0));
    ASSERT_NE(sources, nullptr) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sources->GetShownID(), 1);
    EXPECT_EQ(sources->generalPage()->titleEdit->selectedText(), QStringLiteral("Zouch"));
}

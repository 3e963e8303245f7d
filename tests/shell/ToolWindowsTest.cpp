// The main window's tool commands, as the views folders install them: the
// date tools are made once and opened pinned, the commands sit in the Tools
// menu, and the commands that need a database say so when none is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>

#include <functional>

#include "database/BrowserCategories.h"
#include "database/DocumentTables.h"
#include "views/database/DatabaseInfoDlg.h"
#include "database/TamrixDoc.h"
#include "foundation/QStringPrinter.h"
#include "database/OpenDocumentFixture.h"
#include "model/ChildtoFamSet.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramLog.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "queries/FindSettings.h"
#include "shell/MainFrame.h"
#include "ui/FrameHost.h"
#include "views/database/DatabaseTools.h"
#include "views/foundation/FoundationTools.h"
#include "views/queries/QueryTools.h"
#include "support/TestFiles.h"
#include "support/WriteFaults.h"
#include "ui/Commands.h"
#include "ui/ViewKinds.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/PropertiesDlg.h"
#include "views/database/RelationshipDlg.h"
#include "views/foundation/DateCalculatorDlg.h"
#include "views/foundation/DateConverterDlg.h"
#include "views/foundation/ReplaceDlg.h"
#include "views/foundation/SoundexDlg.h"
#include "views/queries/FindDlg.h"
#include "views/queries/DuplicatesDialog.h"
#include "views/queries/ProblemOptionsDialog.h"
#include "views/queries/TextEditFindField.h"

#include <QLineEdit>

#include <QPointer>
#include <QCheckBox>
#include <QRadioButton>

#include <vector>

namespace {

// The tools of the three folders on the main window made last.
void InstallToolFolders()
{
    CFoundationTools::Install();
    CDatabaseTools::Install();
    CQueryTools::Install();
}

} // namespace

TEST(ToolWindows, DateToolsAreMadeOnceAndOpenPinned)
{
    // Declared before the frame, so the services are destroyed after it and are still there while
    // the window is torn down. The other tests keep the same order.
    ScopedAppServices services;
    CMainFrame frame;
    frame.show();
    InstallToolFolders();
    CFoundationTools* tools = CFoundationTools::Current();
    ASSERT_NE(tools, nullptr);
    // Installing again on the same main window hands back the existing tools object. The dialogs
    // are made lazily: the pointer stays null until the command first runs.
    EXPECT_EQ(CFoundationTools::Install(), tools);
    EXPECT_EQ(tools->dateConverter(), nullptr);

    ASSERT_TRUE(frame.RunCommand(kCmdDateConverter));
    CDateConverterDlg* converter = tools->dateConverter();
    ASSERT_NE(converter, nullptr);
    EXPECT_TRUE(converter->isVisible());
    EXPECT_TRUE(converter->isPinned());
    EXPECT_EQ(converter->parentWidget(), &frame);
    // The date serves as a marker. If Cancel destroyed the window, or the command made a second
    // one, the year 1850 would be lost; finding it again shows that the window was only hidden.
    converter->SetCurrentDate(1850, 3, 15);
    converter->OnCancel();
    EXPECT_FALSE(converter->isVisible());
    ASSERT_TRUE(frame.RunCommand(kCmdDateConverter));
    EXPECT_EQ(tools->dateConverter(), converter); // the same window, with its date
    EXPECT_TRUE(converter->isVisible());
    EXPECT_EQ(converter->year(), 1850);

    ASSERT_TRUE(frame.RunCommand(kCmdDateCalculator));
    ASSERT_NE(tools->dateCalculator(), nullptr);
    EXPECT_TRUE(tools->dateCalculator()->isPinned());

    // The commands are in the Tools menu with their texts.
    auto* menu = frame.menuBar()->findChild<QMenu*>(QStringLiteral("toolsMenu"));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Date &converter..."))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("&Replace..."))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Verify &links..."))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("&Rebuild derived fields"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Check &field codes..."))) << texts.join(u'|').toStdString();
}

// The Tools menu lists the tools in the order of their places, whatever
// order the folders install them in, with the database setup and the
// preferences each in a group of their own.
TEST(ToolWindows, TheToolsMenuKeepsItsOrderWhateverTheFoldersOrder)
{
    ScopedAppServices services;
    CMainFrame frame;
    // This has to be checked before anything is placed, because the first placement creates the
    // menu.
    EXPECT_EQ(frame.menuBar()->findChild<QMenu*>(QStringLiteral("toolsMenu")), nullptr) << "no tool, no menu";
    // The preferences come first here although they belong last, and the folders follow in the
    // reverse of the order InstallToolFolders uses. An order that merely followed installation
    // would therefore fail the comparison below.
    frame.PlaceInToolsMenu(kCmdPreferences, CFrameHost::kToolsMenuPreferences);
    CQueryTools::Install();
    CDatabaseTools::Install();
    CFoundationTools::Install();
    auto* menu = frame.menuBar()->findChild<QMenu*>(QStringLiteral("toolsMenu"));
    ASSERT_NE(menu, nullptr);
    // Each entry is reduced to the command number kept in its action's data, with 0 standing for a
    // separator. The expected list is thus sixteen tools, a separator, the database setup, a
    // separator and the preferences.
    QList<int> shown;
    for (QAction* action : menu->actions())
        shown << (action->isSeparator() ? 0 : action->data().toInt());
    const QList<int> expected = {kCmdDateConverter, kCmdDateCalculator, kCmdPhoneticCodes, kCmdReplace,
        kCmdRelationship, kCmdProperties, kCmdDatabaseInfo, kCmdClearCheckMarks, kCmdCheckDatabase, kCmdVerifyLinks,
        kCmdRebuildDerivedFields, kCmdCheckFields, kCmdDataProblems, kCmdPossibleDuplicates, kCmdBackup, kCmdRestore,
        0, kCmdDatabaseSetup, 0, kCmdPreferences};
    EXPECT_EQ(shown, expected);
    // The menu stands just after the Window menu.
    const QList<QAction*> menus = frame.menuBar()->actions();
    const qsizetype at = menus.indexOf(menu->menuAction());
    // indexOf gives -1 for a menu that is not in the bar, and 0 would leave no neighbour on the
    // left. Stopping here keeps the index at - 1 below within the list.
    ASSERT_GE(at, 1);
    EXPECT_EQ(menus[at - 1]->menu()->objectName(), QStringLiteral("windowMenu"));
}

// The class names of the tool dialogs run while action runs; each is
// answered with Cancel.
static QStringList DialogsRunDuring(const std::function<void()>& action)
{
    QStringList ran;
    // The runner stands in for showing the dialog, so no test waits for a user. SetDialogRunner
    // returns the runner it replaces, which must be put back before this function returns, because
    // the lambda refers to the local list.
    const auto previous = CFrameHost::SetDialogRunner([&ran](QDialog& dialog) {
        ran << QString::fromLatin1(dialog.metaObject()->className());
        return QDialog::Rejected;
    });
    action();
    CFrameHost::SetDialogRunner(previous);
    return ran;
}

TEST(ToolWindows, ModalToolsRunOnTheFrameAndDatabaseToolsNeedADatabase)
{
    ScopedAppServices services;
    CMainFrame frame;
    InstallToolFolders();
    CQueryTools* tools = CQueryTools::Current();
    ASSERT_NE(tools, nullptr);
    tools->findSettings().m_SearchText = QStringLiteral("kept");
    const QStringList ran = DialogsRunDuring([&] {
        // A failing ASSERT_TRUE leaves only this lambda, not the test. DialogsRunDuring then still
        // restores the previous runner, and the comparison of the names below reports the dialog
        // that did not run.
        ASSERT_TRUE(frame.RunCommand(kCmdReplace));
        ASSERT_TRUE(frame.RunCommand(kCmdDatabaseInfo));
    });
    EXPECT_EQ(ran, QStringList({QStringLiteral("CReplaceDlg"), QStringLiteral("CDatabaseInfoDlg")}));
    EXPECT_EQ(tools->findSettings().m_SearchText, QStringLiteral("kept"));

    // The relationship calculator is offered only with a database.
    EXPECT_FALSE(frame.RunCommand(kCmdRelationship));
    // These commands count as handled even without a database: RunCommand returns true and the
    // message tells the user why nothing happened. That differs from the relationship command
    // above, which is refused with false. Clearing the messages on each pass keeps the text of one
    // command from satisfying the check for the next.
    for (const int command : {int(kCmdClearCheckMarks),
             int(kCmdVerifyLinks), int(kCmdRebuildDerivedFields),
             int(kCmdCheckFields)}) {
        services.messages().Clear();
        ASSERT_TRUE(frame.RunCommand(command));
        EXPECT_EQ(services.messages().LastText(), QStringLiteral("No database is open.")) << command;
    }
}

TEST(ToolWindows, FindRunsTheFindDialogWhichClosesOnlyOnAMatch)
{
    ScopedAppServices services;
    CMainFrame frame;
    InstallToolFolders();
    CQueryTools* tools = CQueryTools::Current();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(DialogsRunDuring([&] { tools->RunFind(); }), QStringList{QStringLiteral("CFindDlg")});

    QTextEdit edit;
    edit.setPlainText(QStringLiteral("The Johnson farm and the mill."));
    CTextEditFindField field{&edit};
    CFindSettings settings;
    // The settings receive the address of a local field, which in turn works on the local edit.
    // Both must outlive the searches below, and ForgetField takes the address back at the end.
    settings.SetActiveField(&field);
    {
        CFindDlg dlg(settings);
        dlg.show();
        // The dialog is shown first because isVisible is false for any child of a window that is
        // not on screen, which would make this check pass for the wrong reason.
        EXPECT_FALSE(dlg.replaceEdit()->isVisible()) << "nothing is replaced here";
        EXPECT_TRUE(dlg.button(CReplaceDlg::kReplaceButton)->isHidden());
        dlg.searchEdit()->setText(QStringLiteral("johnson"));
        ASSERT_TRUE(dlg.OnOK());
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        // The lower-case search text selects the capitalised word, so case is ignored until the
        // option is checked. The selection keeps the spelling of the document, while the settings
        // keep what was typed.
        EXPECT_EQ(edit.textCursor().selectedText(), QStringLiteral("Johnson"));
        EXPECT_EQ(settings.m_SearchText, QStringLiteral("johnson"));
    }
    {
        CFindDlg dlg(settings);
        dlg.show();
        dlg.searchEdit()->setText(QStringLiteral("Hanson"));
        services.messages().Clear();
        EXPECT_FALSE(dlg.OnOK());
        EXPECT_TRUE(dlg.isVisible()) << "a search without a match can be corrected in place";
        EXPECT_EQ(services.messages().Messages().size(), 1);
        // The same text that matched in the first dialog now fails, and only the option has
        // changed. The option reaches the settings although the search finds nothing, so OnOK
        // stores the entries even when it returns false.
        dlg.option(CReplaceDlg::kMatchCaseControl)->setChecked(true);
        dlg.searchEdit()->setText(QStringLiteral("johnson"));
        EXPECT_FALSE(dlg.OnOK()) << "match case: the capital J does not match";
        EXPECT_TRUE(settings.m_MatchCase);
    }
    settings.ForgetField(&field);
}

TEST(ToolWindows, CheckingFieldCodesWritesTheLogAndSaysHowManyNameNoRecord)
{
    ScopedAppServices services;
    COptionsDoc options;
    // The options and the log folder are set globally, and the options object is a local. Both are
    // reset at the end of the test, so that later tests do not use a destroyed object or a removed
    // folder.
    SetOptionsDoc(&options);
    QTemporaryDir dir;
    SetLogFolder(dir.path());
    {
        CTamrixDoc doc;
        // No file of this name was put into the new temporary folder. Making the document is still
        // expected to succeed.
        doc.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        ASSERT_TRUE(doc.OnNewDocument(dir.filePath(QStringLiteral("Family.tdb")))) << services.messages().LastText().toStdString();
        // Only individual 1 exists, while the note names I1 and I2. The check should therefore
        // count one problem, for I2, and the log should still list I1 as an individual that was
        // found.
        doc.GetDatabase()->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (1, 'Ann')"));
        doc.GetDatabase()->Execute(QStringLiteral(
            "INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note]) VALUES (1, 'I', 1, 'mother [I1], father [I2]')"));
        AppServices::setActiveDatabase(&doc);
        CMainFrame frame;
        InstallToolFolders();
        services.messages().Clear();
        ASSERT_TRUE(frame.RunCommand(kCmdCheckFields));
        ASSERT_EQ(services.messages().Messages().size(), 1);
        const MessageRequest& shown = services.messages().Messages().last();
        EXPECT_EQ(shown.heading, QStringLiteral("Field code problems"));
        EXPECT_EQ(shown.text, QStringLiteral("1 field code names a record that does not exist; the log lists them."));
        EXPECT_EQ(shown.buttons.last().id, IDEXTRA); // the log is a button away
        const QString log = QString::fromUtf8(ReadFile(dir.filePath(QStringLiteral("CheckFields.log"))));
        EXPECT_TRUE(log.contains(QStringLiteral("**\t[I2] individual not found **"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("\t[I1] individual"))) << log.toStdString();
        // The document stops being the active one before it is closed, so nothing can reach a
        // closed document through AppServices. The frame is still alive at this point and goes at
        // the end of the block.
        AppServices::setActiveDatabase(nullptr);
        doc.OnCloseDocument();
    }
    SetLogFolder(QString());
    SetOptionsDoc(nullptr);
}

TEST(ToolWindows, ToolDialogsOpenPinnedWithoutThePinAndGoWhenDestroyed)
{
    ScopedAppServices services;
    CMainFrame frame;
    frame.show();
    InstallToolFolders();
    CFoundationTools* tools = CFoundationTools::Current();
    CDatabaseTools* databaseTools = CDatabaseTools::Current();
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(databaseTools, nullptr);
    for (const int command : {int(kCmdDateConverter), int(kCmdDateCalculator),
             int(kCmdPhoneticCodes), int(kCmdProperties)})
        ASSERT_TRUE(frame.RunCommand(command)) << command;
    // A QPointer turns null when its object is deleted. That lets the end of the test ask whether
    // the dialogs are gone without touching freed memory, which plain pointers could not do.
    QPointer<CPinnableDialog> made[] = {tools->dateConverter(), tools->dateCalculator(), tools->phoneticCodes(),
        databaseTools->properties()};
    // Only the first three entries share this rule. The properties window at index 3 is checked
    // separately below, since it opens unpinned and keeps its pin.
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(made[i].isNull()) << i;
        EXPECT_TRUE(made[i]->isVisible()) << i;
        EXPECT_TRUE(made[i]->isPinned()) << i;
        EXPECT_TRUE(made[i]->hasNoIcon()) << i;
    }
    EXPECT_FALSE(made[3]->isPinned()) << "the properties window opens unpinned";
    EXPECT_FALSE(made[3]->hasNoIcon()) << "with its pin";
    ASSERT_TRUE(frame.RunCommand(kCmdPhoneticCodes));
    EXPECT_EQ(tools->phoneticCodes(), made[2].data()) << "kept between uses";
    // Closed with OK the window is unpinned; Cancel tells the frame nothing.
    tools->phoneticCodes()->OnOK();
    EXPECT_FALSE(tools->phoneticCodes()->isPinned());
    tools->dateConverter()->OnCancel();
    EXPECT_TRUE(tools->dateConverter()->isPinned());

    // The pointers are null directly after the call, without the event loop running, so the
    // dialogs are deleted at once and not later. The tools object itself stays valid, and its next
    // command makes a fresh dialog instead of using the old address.
    frame.DestroyToolDialogs();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(made[i].isNull()) << i;
    ASSERT_TRUE(frame.RunCommand(kCmdPhoneticCodes));
    EXPECT_NE(tools->phoneticCodes(), nullptr) << "made again on the next use";
}

// Adds a main window with the installed tools to the open document of OpenDocumentTest. The
// document is made active before the frame exists, and teardown runs the other way round: the
// frame goes first, then the active database is cleared, and only then does the base class take
// down its document.
class ToolWindowsDatabaseTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        AppServices::setActiveDatabase(doc.get());
        frame = std::make_unique<CMainFrame>();
        frame->show();
        InstallToolFolders();
        tools = CDatabaseTools::Current();
    }
    void TearDown() override
    {
        frame.reset();
        AppServices::setActiveDatabase(nullptr);
        OpenDocumentTest::TearDown();
    }
    std::unique_ptr<CMainFrame> frame;
    // Not owned: this is the object that Install made, and it is looked up again for each test
    // after the new frame exists.
    CDatabaseTools* tools = nullptr;
};

TEST_F(ToolWindowsDatabaseTest, ClearingCheckMarksChangesBothTablesOrNeither)
{
    // In the child links the mark is the bit 1024, in the families it is the bit 4; the other bits
    // must survive. So 1025, 1 and 1024 become 1, 1 and 0, and 5 and 4 become 1 and 0. Two rows
    // change in each table, which gives the four writes and the four marks in the message.
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags]) VALUES "
                               "(1, 1, 1, 1025), (2, 2, 1, 1), (3, 3, 1, 1024)"));
    db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother], [Flags]) VALUES (1, 1, 2, 5), (2, 3, 4, 4)"));
    doc->Tables().m_pChildtoFamSet->Requery();
    doc->Tables().m_pFamSet->Requery();
    int writes = 0;
    {
        // The action must stand being repeated, so it starts by reading both sets again and
        // clearing the messages; otherwise rows held from an earlier attempt could hide what the
        // database really contains. A negative count from ClearCheckMarks means failure, and zero
        // or more means success.
        writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
            doc->Tables().m_pChildtoFamSet->Requery();
            doc->Tables().m_pFamSet->Requery();
            messages().Clear();
            const int cleared = tools->ClearCheckMarks();
            // A failure is told; success says how many rows changed.
            EXPECT_EQ(messages().Messages().size(), 1);
            return cleared >= 0;
        }, QStringLiteral("clear check marks"));
    }
    EXPECT_EQ(writes, 4);
    EXPECT_EQ(messages().LastText(), QStringLiteral("4 check marks were cleared from child links and families."));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Flags]) FROM (SELECT [Flags] FROM [Child to Family Links] ORDER BY [ID])")).toString(),
        QStringLiteral("1,1,0"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Flags]) FROM (SELECT [Flags] FROM [Families] ORDER BY [ID])")).toString(),
        QStringLiteral("1,0"));
}

TEST_F(ToolWindowsDatabaseTest, TheRelationshipWindowTakesIndividualsOnlyWhileItIsOpen)
{
    for (const char* row : {"(1, 'Ada /Cole/')", "(2, 'Ben /Cole/')", "(3, 'Cid /Cole/')"})
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES %1").arg(QString::fromLatin1(row)));
    doc->Tables().m_pIndividualsSet->Requery();
    // Nothing is there to take the individual yet.
    doc->SetRelationshipPersonId(2);
    EXPECT_EQ(tools->relationship(doc.get()), nullptr);

    ASSERT_TRUE(frame->RunCommand(kCmdRelationship));
    CRelationshipDlg* window = tools->relationship(doc.get());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isPinned());
    // The checked fill button decides which side takes the next individual. With the first one
    // checked, 2 becomes the first person; after switching to the second, 3 goes there and the
    // first person stays.
    window->fillButton(CRelationshipDlg::kFillFirst)->setChecked(true);
    doc->SetRelationshipPersonId(2);
    EXPECT_EQ(window->firstPerson(), 2);
    window->fillButton(CRelationshipDlg::kFillSecond)->setChecked(true);
    // SetRelationshipPerson takes the set and not an ID, so the set must stand on the wanted
    // record before the call.
    ASSERT_TRUE(doc->Tables().m_pIndividualsSet->FindByID(3));
    doc->SetRelationshipPerson(doc->Tables().m_pIndividualsSet.get());
    EXPECT_EQ(window->secondPerson(), 3);
    doc->SetRelationshipPersonId(0); // no individual: nothing changes
    EXPECT_EQ(window->firstPerson(), 2);
    EXPECT_EQ(window->secondPerson(), 3);
}

TEST_F(ToolWindowsDatabaseTest, TheDataCheckAsksForTheLimitsAndShowsWhatItFound)
{
    // Going by the years at the front of the dates, Ada lived 120 years and Ben 50. Ada is over
    // the default limit of 100 but under the 200 entered below, so the limit alone decides whether
    // she is reported.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [From Date], [To Date]) VALUES "
                               "(1, 'Ada /Cole/', 180001012, 192001012), (2, 'Ben /Cole/', 185001012, 190001012)"));
    // A third person, who would be too old, is left out by the flag.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [From Date], [To Date]) VALUES "
                               "(3, 'Cy /Cole/', 160001012, 192001012)"));
    // The flag is tied to person 3 by the flag ID 9 in both tables. With 320 years that person
    // would break either limit, so a clean result also proves the exclusion works.
    db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([ID], [Flag ID], [Tag], [Name]) VALUES (9, 9, 'XPRB', 'Left out')"));
    db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (3, 9)"));
    CDatabaseBrowser::RegisterView();
    QString limitsShown;
    int answer = QDialog::Rejected;
    // The runner captures answer by reference, so changing the variable later turns the same
    // runner from Cancel into OK. It has to call UpdateData(true) itself to move the edited texts
    // into the dialog's values. Any other dialog is rejected.
    const auto previous = CFrameHost::SetDialogRunner([&](QDialog& dialog) {
        auto* options = qobject_cast<CProblemOptionsDialog*>(&dialog);
        if (!options)
            return int(QDialog::Rejected);
        limitsShown = options->limitEdit(CDataChecker::kMaxAge)->text();
        options->limitEdit(CDataChecker::kMaxAge)->setText(QStringLiteral("200"));
        options->limitEdit(CDataChecker::kMaxChildren)->clear();
        options->UpdateData(true);
        return answer;
    });
    ASSERT_TRUE(frame->RunCommand(kCmdDataProblems));
    EXPECT_EQ(limitsShown, QStringLiteral("100")) << "the defaults are offered";
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links]")).toInt(), 0) << "cancelled: nothing checked";

    answer = QDialog::Accepted;
    messages().Clear();
    ASSERT_TRUE(frame->RunCommand(kCmdDataProblems));
    EXPECT_EQ(messages().LastText(),
        QStringLiteral("2 individuals were checked; no data problems were found.\n(1 individual was left out)"));
    // Called with 0, OpenView makes no window here, although a browser view is registered. It can
    // therefore show whether the command opened one: null now, and a browser after the run that
    // finds a problem.
    EXPECT_EQ(frame->OpenView(kViewDatabaseBrowser, doc.get(), 0), nullptr) << "nothing to show: no browser opened";

    // Going back to the defaults undoes the 200 and the emptied limit, whatever the dialog offers
    // after the last run, so Ada's 120 years are now too many. The runner returned here is not
    // kept, because previous already holds the one to restore.
    CFrameHost::SetDialogRunner([](QDialog& dialog) {
        if (auto* options = qobject_cast<CProblemOptionsDialog*>(&dialog))
            options->RestoreDefaults();
        return int(QDialog::Accepted);
    });
    messages().Clear();
    ASSERT_TRUE(frame->RunCommand(kCmdDataProblems));
    EXPECT_TRUE(messages().Messages().isEmpty()) << messages().LastText().toStdString();
    // List -1 receives the individuals with problems. On success the command opens the browser in
    // place of a message, which is why no message is expected above.
    EXPECT_EQ(value(QStringLiteral("SELECT [Ref] FROM [List Links] WHERE [List Ref] = -1")).toInt(), 1);
    EXPECT_NE(frame->OpenView(kViewDatabaseBrowser, doc.get(), 0), nullptr) << "the browser shows the list";
    CFrameHost::SetDialogRunner(previous);
    // Registering a view is not tied to one frame, so the factory is removed again to leave the
    // next test without it.
    CMainFrame::RegisterViewFactory(kViewDatabaseBrowser, nullptr);
}

TEST_F(ToolWindowsDatabaseTest, TheDuplicatesToolSearchesFromItsDialogAndTheBrowserShowsTheGroups)
{
    // The two Adas agree in sex and in both phonetic codes, and their dates are two years apart.
    // Ben differs in sex and codes, so exactly one group is expected.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex], [From Date]) VALUES "
                               "(1, 'Ada /Cole/', 'F', 180001012), (2, 'Ada /Cole/', 'F', 180201012), (3, 'Ben /Hill/', 'M', 0)"));
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname], [Phonetic Surname], [Phonetic Name])"
                               " VALUES (1, 'Ada /Cole/', 'Cole', 'C400', 'A300'), (2, 'Ada /Cole/', 'Cole', 'C400', 'A300'),"
                               " (3, 'Ben /Hill/', 'Hill', 'H400', 'B500')"));
    CDatabaseBrowser::RegisterView();
    // The start value matches neither expected result, so a 1 or 0 below can only have been
    // written by the runner.
    int searched = -2;
    const auto previous = CFrameHost::SetDialogRunner([&](QDialog& dialog) {
        auto* duplicates = qobject_cast<CDuplicatesDialog*>(&dialog);
        if (!duplicates)
            return int(QDialog::Rejected);
        // The dialog is never shown; the runner starts the search directly and passes on the
        // result that the dialog then has, which decides how the command continues.
        searched = duplicates->Search();
        return dialog.result();
    });
    ASSERT_TRUE(frame->RunCommand(kCmdPossibleDuplicates));
    // In list -2 the head of a group has 0 in Ref2, and a member row repeats the head in Ref and
    // has its own ID in Ref2. One group of persons 1 and 2 is therefore stored as 1-0 and 1-2.
    EXPECT_EQ(searched, 1);
    // The group: its head, then its member.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(x) FROM (SELECT [Ref] || '-' || [Ref2] AS x FROM [List Links]"
                                   " WHERE [List Ref] = -2 ORDER BY [Ref2])")).toString(),
        QStringLiteral("1-0,1-2"));
    auto* browser = qobject_cast<CDatabaseBrowser*>(frame->OpenView(kViewDatabaseBrowser, doc.get(), 0));
    ASSERT_NE(browser, nullptr) << "the browser shows the groups";
    EXPECT_EQ(browser->tree()->GetSelectedData(), int(kCodeDuplicates));

    // Nothing found: said, with the number of individuals.
    db->Execute(QStringLiteral("UPDATE [Individual Names] SET [Phonetic Surname] = 'X000' WHERE [Ind ID] = 2"));
    messages().Clear();
    ASSERT_TRUE(frame->RunCommand(kCmdPossibleDuplicates));
    EXPECT_EQ(searched, 0);
    // The rows of the first search must be gone as well: a search that finds nothing empties the
    // list instead of leaving the old group to be shown.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [List Ref] = -2")).toInt(), 0);
    EXPECT_TRUE(messages().LastText().contains(QStringLiteral("3 individuals"))) << messages().LastText().toStdString();
    CFrameHost::SetDialogRunner(previous);
    CMainFrame::RegisterViewFactory(kViewDatabaseBrowser, nullptr);
}

TEST(ProblemOptions, EmptyLimitsAreOffAndTextsGiveTheirLeadingNumber)
{
    CProblemOptionsDialog dialog;
    const CDataChecker::Options defaults = dialog.Values();
    // The first seven values are limits, and the last is the event order box, with 1 for checked.
    // The order matters because Values is indexed with constants such as kMaxAge, which picks the
    // 100.
    EXPECT_EQ(std::vector<int>(defaults.begin(), defaults.end()), std::vector<int>({30, 100, 10, 50, 13, 13, 5, 1}));
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"", -1}, {"   ", -1}, {"42", 42}, {" 7 days", 7}, {"none", 0}};
    // An empty or blank text turns the limit off, given as -1. Text with no leading number, such
    // as "none", gives 0 instead, which is not the same as off. Leading blanks and trailing words
    // are ignored, so " 7 days" gives 7.
    for (const auto& c : cases) {
        dialog.limitEdit(CDataChecker::kMaxAge)->setText(QString::fromLatin1(c.text));
        dialog.UpdateData(true);
        EXPECT_EQ(dialog.Values()[CDataChecker::kMaxAge], c.value) << c.text;
    }
    dialog.ClearAll();
    // The values are read without calling UpdateData, so ClearAll must change them itself and not
    // just empty the controls. Limits become -1, but the check box becomes 0.
    const CDataChecker::Options none = dialog.Values();
    EXPECT_EQ(std::vector<int>(none.begin(), none.end()), std::vector<int>({-1, -1, -1, -1, -1, -1, -1, 0}));
    dialog.RestoreDefaults();
    // The controls are looked at this time, since RestoreDefaults has to fill them again as well.
    EXPECT_EQ(dialog.limitEdit(CDataChecker::kBurialDays)->text(), QStringLiteral("30"));
    EXPECT_TRUE(dialog.eventOrderBox()->isChecked());
}

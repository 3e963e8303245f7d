// The main window's tool commands: the date tools are made once and opened
// pinned, the commands sit in the Tools menu, and the commands that need a
// database say so when none is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>

#include "database/gui/DatabaseInfoDlg.h"
#include "database/TamrixDoc.h"
#include "foundation/QStringPrinter.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramLog.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "support/TestFiles.h"
#include "foundation/gui/DateCalculatorDlg.h"
#include "foundation/gui/DateConverterDlg.h"
#include "foundation/gui/ReplaceDlg.h"
#include "queries/gui/FindDlg.h"
#include "queries/gui/TextEditFindField.h"
#include "queries/FindSettings.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "shell/MainFrame.h"
#include "shell/ToolWindows.h"

TEST(ToolWindows, DateToolsAreMadeOnceAndOpenPinned)
{
    ScopedAppServices services;
    CMainFrame frame;
    frame.show();
    CToolWindows* tools = CToolWindows::Install(frame);
    EXPECT_EQ(CToolWindows::Install(frame), tools);
    EXPECT_EQ(tools->dateConverter(), nullptr);

    ASSERT_TRUE(frame.RunCommand(CToolWindows::kCmdDateConverter));
    CDateConverterDlg* converter = tools->dateConverter();
    ASSERT_NE(converter, nullptr);
    EXPECT_TRUE(converter->isVisible());
    EXPECT_TRUE(converter->isPinned());
    EXPECT_EQ(converter->parentWidget(), &frame);
    converter->SetCurrentDate(1850, 3, 15);
    converter->OnCancel();
    EXPECT_FALSE(converter->isVisible());
    ASSERT_TRUE(frame.RunCommand(CToolWindows::kCmdDateConverter));
    EXPECT_EQ(tools->dateConverter(), converter); // the same window, with its date
    EXPECT_TRUE(converter->isVisible());
    EXPECT_EQ(converter->year(), 1850);

    ASSERT_TRUE(frame.RunCommand(CToolWindows::kCmdDateCalculator));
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

TEST(ToolWindows, ModalToolsRunOnTheFrameAndDatabaseToolsNeedADatabase)
{
    ScopedAppServices services;
    CMainFrame frame;
    CToolWindows* tools = CToolWindows::Install(frame);
    QStringList ran;
    const auto previous = CToolWindows::SetDialogRunner([&ran](QDialog& dialog) {
        ran << QString::fromLatin1(dialog.metaObject()->className());
        return QDialog::Rejected;
    });
    tools->findSettings().m_SearchText = QStringLiteral("kept");
    ASSERT_TRUE(frame.RunCommand(CToolWindows::kCmdReplace));
    ASSERT_TRUE(frame.RunCommand(CToolWindows::kCmdDatabaseInfo));
    CToolWindows::SetDialogRunner(previous);
    EXPECT_EQ(ran, QStringList({QStringLiteral("CReplaceDlg"), QStringLiteral("CDatabaseInfoDlg")}));
    EXPECT_EQ(tools->findSettings().m_SearchText, QStringLiteral("kept"));

    for (const int command : {int(CToolWindows::kCmdRelationship), int(CToolWindows::kCmdClearCheckMarks),
             int(CToolWindows::kCmdVerifyLinks), int(CToolWindows::kCmdRebuildDerivedFields),
             int(CToolWindows::kCmdCheckFields)}) {
        services.messages().Clear();
        ASSERT_TRUE(frame.RunCommand(command));
        EXPECT_EQ(services.messages().LastText(), QStringLiteral("No database is open.")) << command;
    }
}

TEST(ToolWindows, FindRunsTheFindDialogWhichClosesOnlyOnAMatch)
{
    ScopedAppServices services;
    CMainFrame frame;
    CToolWindows* tools = CToolWindows::Install(frame);
    QStringList ran;
    const auto previous = CToolWindows::SetDialogRunner([&ran](QDialog& dialog) {
        ran << QString::fromLatin1(dialog.metaObject()->className());
        return QDialog::Rejected;
    });
    tools->RunFind();
    CToolWindows::SetDialogRunner(previous);
    EXPECT_EQ(ran, QStringList{QStringLiteral("CFindDlg")});

    QTextEdit edit;
    edit.setPlainText(QStringLiteral("The Johnson farm and the mill."));
    CTextEditFindField field{&edit};
    CFindSettings settings;
    settings.SetActiveField(&field);
    {
        CFindDlg dlg(settings);
        dlg.show();
        EXPECT_FALSE(dlg.replaceEdit()->isVisible()) << "nothing is replaced here";
        EXPECT_TRUE(dlg.button(CReplaceDlg::kReplaceButton)->isHidden());
        dlg.searchEdit()->setText(QStringLiteral("johnson"));
        ASSERT_TRUE(dlg.OnOK());
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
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
    SetOptionsDoc(&options);
    QTemporaryDir dir;
    SetLogFolder(dir.path());
    {
        CTamrixDoc doc;
        doc.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        ASSERT_TRUE(doc.OnNewDocument(dir.filePath(QStringLiteral("Family.tdb")))) << services.messages().LastText().toStdString();
        doc.GetDatabase()->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (1, 'Ann')"));
        doc.GetDatabase()->Execute(QStringLiteral(
            "INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note]) VALUES (1, 'I', 1, 'mother [I1], father [I2]')"));
        AppServices::setActiveDatabase(&doc);
        CMainFrame frame;
        CToolWindows::Install(frame);
        services.messages().Clear();
        ASSERT_TRUE(frame.RunCommand(CToolWindows::kCmdCheckFields));
        ASSERT_EQ(services.messages().Messages().size(), 1);
        const MessageRequest& shown = services.messages().Messages().last();
        EXPECT_EQ(shown.heading, QStringLiteral("Check field codes"));
        EXPECT_EQ(shown.text, QStringLiteral("Field code problems: 1"));
        EXPECT_EQ(shown.buttons.last().id, IDEXTRA); // the log is a button away
        const QString log = QString::fromUtf8(ReadFile(dir.filePath(QStringLiteral("CheckFields.log"))));
        EXPECT_TRUE(log.contains(QStringLiteral("**\t[I2] individual not found **"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("\t[I1] individual"))) << log.toStdString();
        AppServices::setActiveDatabase(nullptr);
        doc.OnCloseDocument();
    }
    SetLogFolder(QString());
    SetOptionsDoc(nullptr);
}

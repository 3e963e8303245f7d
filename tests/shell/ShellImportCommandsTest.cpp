// The main window's import commands inside the whole program on a copy of
// the sample family: the file chosen is analysed into the import view, whose
// buttons load it into the active database or into a new one, and say what
// they did; the log of the import stays to be read.
#include <gtest/gtest.h>

#include "database/TamrixDoc.h"
#include "model/ViewKind.h"
#include "platform/AppServices.h"
#include "platform/ProgramLog.h"
#include "platform/db/DbDatabase.h"
#include "shell/MainFrame.h"
#include "support/SampleProgramFixture.h"
#include "ui/Commands.h"
#include "views/gedcom/GedcomWindows.h"
#include "ui/ApplicationHost.h"
#include "views/gedcom/ExportPages.h"
#include "views/gedcom/ExportView.h"
#include "views/gedcom/ImportView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

class ShellImportCommandsTest : public SampleProgramTest
{
protected:
    void SetUp() override
    {
        SampleProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        SetLogFolder(dir.path());
        gedcom = dir.filePath(QStringLiteral("smith.ged"));
        QFile file(gedcom);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Abel /Quenby/\r\n1 FAMS @F1@\r\n0 @I2@ INDI\r\n"
                   "1 NAME Ruth /Orr/\r\n1 FAMS @F1@\r\n0 @I3@ INDI\r\n1 NAME Seth /Quenby/\r\n1 FAMC @F1@\r\n"
                   "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n0 TRLR\r\n");
        file.close();
        previousPrompt = CTamrixApp::SetFilePrompt([this](QString& path, const QString&, bool open, int kind) {
            prompts.append({open, kind});
            startPaths.append(path);
            const QString answer = open ? opened : saved;
            if (answer.isEmpty())
                return false;
            path = answer;
            return true;
        });
        Settle();
    }
    void TearDown() override
    {
        SampleProgramTest::TearDown();
        CTamrixApp::SetFilePrompt(previousPrompt);
        SetLogFolder(QString());
    }
    CImportView* ImportView() const { return frame->findChild<CImportView*>(); }
    int Count(DbDatabase* in, const QString& sql) const { return in->QueryValue(sql).toInt(); }
    int People(DbDatabase* in) const
    {
        return Count(in, QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [Name] LIKE '%Quenby%' OR [Name] LIKE '%Orr%'"));
    }
    static QString ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    struct Prompt
    {
        bool open;
        int kind;
        bool operator==(const Prompt&) const = default;
    };
    QString gedcom;
    QString opened; // what the open prompt answers; empty: cancelled
    QString saved;  // what the save prompt answers
    QList<Prompt> prompts;
    QStringList startPaths; // where each prompt started
    CTamrixApp::FilePrompt previousPrompt;
};

} // namespace

// A GEDCOM file into the active database: the analysis is shown first, the
// load follows the button, ends with its statistics and the people are there.
TEST_F(ShellImportCommandsTest, AGedcomFileGoesIntoTheActiveDatabaseFromTheImportView)
{
    const int individuals = Count(db, QStringLiteral("SELECT count(*) FROM [Individuals]"));
    const int childLinks = Count(db, QStringLiteral("SELECT count(*) FROM [Child to Family Links]"));
    opened = gedcom;
    ASSERT_TRUE(frame->RunCommand(kCmdImportGedcom));
    Settle();
    EXPECT_EQ(prompts, (QList<Prompt>{{true, 49}}));
    CImportView* view = ImportView();
    ASSERT_TRUE(view);
    EXPECT_EQ(CMainFrame::GetViewKind(frame->GetActiveChildView()), int(kViewImportOptions));
    EXPECT_TRUE(view->button(CImportView::kImportNew)->isEnabled());
    ASSERT_TRUE(view->button(CImportView::kImportInto)->isEnabled());
    // Analysed, not loaded yet.
    EXPECT_EQ(People(db), 0);
    EXPECT_TRUE(IsLogOpen());

    QPointer<CImportView> shown(view);
    view->button(CImportView::kImportInto)->click();
    Settle();
    EXPECT_EQ(People(db), 3);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT count(*) FROM [Individuals]")), individuals + 3);
    EXPECT_EQ(Count(db, QStringLiteral("SELECT count(*) FROM [Child to Family Links]")), childLinks + 1);
    // One message: what was imported; the import's log names the file.
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("3 individuals, 1 family"))) << messages.first().toStdString();
    const QString log = ReadAll(CurrentLogPath());
    EXPECT_TRUE(log.contains(gedcom)) << log.toStdString();
    EXPECT_TRUE(log.contains(database->GetPathName())) << log.toStdString();
    // The import's window is done; the database's people are shown again.
    EXPECT_FALSE(shown);
    EXPECT_EQ(CMainFrame::GetViewKind(frame->GetActiveChildView()), int(kViewIndividuals));
    EXPECT_EQ(app->databases().size(), 1u);
}

// Into a new database: it is made where the user says and filled, and the
// active database stays as it was.
TEST_F(ShellImportCommandsTest, AGedcomFileFillsANewDatabaseFromTheImportView)
{
    opened = gedcom;
    saved = dir.filePath(QStringLiteral("quenby.tdb"));
    ASSERT_TRUE(frame->RunCommand(kCmdImportGedcom));
    Settle();
    CImportView* view = ImportView();
    ASSERT_TRUE(view);
    QPointer<CImportView> shown(view);
    view->button(CImportView::kImportNew)->click();
    Settle();
    EXPECT_EQ(prompts, (QList<Prompt>{{true, 49}, {false, 0}}));
    ASSERT_EQ(app->databases().size(), 2u);
    CTamrixDoc* made = app->databases().back().get();
    EXPECT_EQ(made->GetPathName(), QFileInfo(saved).absoluteFilePath());
    EXPECT_EQ(People(made->GetDatabase()), 3);
    EXPECT_EQ(Count(made->GetDatabase(), QStringLiteral("SELECT count(*) FROM [Families]")), 1);
    EXPECT_EQ(People(db), 0);
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("3 individuals, 1 family")));
    EXPECT_FALSE(shown);
}

// Nothing chosen: no view and nothing open. A view closed without importing
// leaves nothing of its preparation open (the log is closed).
TEST_F(ShellImportCommandsTest, ACancelledChoiceOrAClosedViewLeavesNothing)
{
    ASSERT_TRUE(frame->RunCommand(kCmdImportGedcom));
    Settle();
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_FALSE(ImportView());
    EXPECT_FALSE(IsLogOpen());

    opened = gedcom;
    ASSERT_TRUE(frame->RunCommand(kCmdImportGedcom));
    Settle();
    ASSERT_TRUE(ImportView());
    EXPECT_TRUE(IsLogOpen());
    // A second import command replaces the first preparation's window.
    ASSERT_TRUE(frame->RunCommand(kCmdImportGedcom));
    Settle();
    EXPECT_EQ(frame->findChildren<CImportView*>().size(), 1);
    ImportView()->button(CImportView::kClose)->click();
    Settle();
    EXPECT_FALSE(ImportView());
    EXPECT_FALSE(IsLogOpen());
    EXPECT_EQ(People(db), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// Another family database: its records go into the active one. Without an
// active database the command is not available.
TEST_F(ShellImportCommandsTest, AnotherFamilyDatabaseGoesIntoTheActiveOne)
{
    const QString other = dir.filePath(QStringLiteral("Other.tdb"));
    {
        CTamrixDoc source;
        ASSERT_TRUE(source.OnNewDocument(other));
        source.GetDatabase()->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (4, 'F')"));
        source.GetDatabase()->Execute(QStringLiteral(
            "INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Principal]) VALUES (1, 4, 'Di /Vane/', 1)"));
        source.OnCloseDocument();
    }
    AppServices::setActiveDatabase(database);
    opened = other;
    ASSERT_TRUE(frame->RunCommand(kCmdImportDatabase));
    Settle();
    EXPECT_EQ(prompts, (QList<Prompt>{{true, 0}}));
    CImportView* view = ImportView();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->button(CImportView::kImportNew)->isEnabled());
    view->button(CImportView::kImportInto)->click();
    Settle();
    EXPECT_EQ(Count(db, QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Name] = 'Di /Vane/'")), 1);
    EXPECT_FALSE(ImportView());
    EXPECT_EQ(AppServices::activeDatabase(), database);

    AppServices::setActiveDatabase(nullptr);
    EXPECT_FALSE(frame->RunCommand(kCmdImportDatabase));
    EXPECT_FALSE(CGedcomWindows::Current()->OnImport(false)) << "refused before the file is asked for";
    EXPECT_EQ(prompts.size(), 1);
    AppServices::setActiveDatabase(database);
}

// The file dialog of a database import starts in the folder of the file
// imported last; a folder that is gone leaves the choice to the dialog.
TEST_F(ShellImportCommandsTest, TheDatabaseImportAsksInTheFolderOfTheLastImport)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("older")));
    const QString folder = dir.filePath(QStringLiteral("older"));
    AppServices::setActiveDatabase(database);
    const struct
    {
        QString last;
        QString start;
    } cases[] = {
        {folder + QStringLiteral("/Earlier.tdb"), QFileInfo(folder).absoluteFilePath()},
        {dir.filePath(QStringLiteral("gone/Earlier.tdb")), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        Profile::WriteProfileString(QStringLiteral("Operation"), QStringLiteral("ImportDataPath"), c.last);
        startPaths.clear();
        EXPECT_FALSE(frame->RunCommand(kCmdImportDatabase) && ImportView()) << c.last.toStdString();
        ASSERT_EQ(startPaths.size(), 1);
        EXPECT_EQ(startPaths.first().toStdString(), c.start.toStdString()) << c.last.toStdString();
    }
}

// The import view shows its GEDCOM file as it stands, and changes nothing.
TEST_F(ShellImportCommandsTest, ShowFileShowsTheSourceFile)
{
    QStringList shown;
    const auto previous = CGedcomWindows::SetFileShower([&](const QString& path) { shown.append(path); });
    opened = gedcom;
    ASSERT_TRUE(frame->RunCommand(kCmdImportGedcom));
    Settle();
    CImportView* view = ImportView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->button(CImportView::kShowFile)->isEnabled());
    view->button(CImportView::kShowFile)->click();
    view->button(CImportView::kShowFile)->click();
    CGedcomWindows::SetFileShower(previous);
    EXPECT_EQ(shown, (QStringList{gedcom, gedcom}));
    EXPECT_TRUE(ImportView()) << "the view stays";
    EXPECT_EQ(People(db), 0);
}

// The export view saves its options as a file, which opens again in an
// export window of its own whose Revert takes the file's options back; a
// saved query file joins the start list.
TEST_F(ShellImportCommandsTest, ExportOptionsAreSavedToAFileThatOpensAndRevertsAndAQueryFileJoinsTheList)
{
    ASSERT_TRUE(frame->RunCommand(kCmdExportGedcom));
    Settle();
    QList<CExportView*> views = frame->findChildren<CExportView*>();
    ASSERT_EQ(views.size(), 1);
    CExportView* view = views.front();
    // A saved query file, chosen in the open prompt, joins the start list.
    const QString query = dir.filePath(QStringLiteral("Cousins.tqy"));
    opened = query;
    CExportGeneralPage* general = view->generalPage();
    general->button(CExportGeneralPage::kQueryFile)->click();
    EXPECT_EQ(prompts.last(), (Prompt{true, CApplicationHost::kFileQuery}));
    bool listed = false;
    for (int row = 0; row < general->startList()->topLevelItemCount(); ++row)
        listed = listed || general->startList()->topLevelItem(row)->text(0).contains(QStringLiteral("Cousins"));
    EXPECT_TRUE(listed);

    QLineEdit* copyright = view->gedcomPage()->copyright();
    copyright->setText(QStringLiteral("Copyright Ann Smith"));
    emit copyright->textEdited(copyright->text());
    saved = dir.filePath(QStringLiteral("Mine.txo"));
    view->button(CExportView::kSaveOptions)->click();
    EXPECT_EQ(prompts.last(), (Prompt{false, CApplicationHost::kFileExportOptions}));
    ASSERT_TRUE(QFileInfo::exists(saved));

    // Opened from the File menu, the file shows in a window of its own.
    opened = saved;
    ASSERT_TRUE(frame->RunCommand(kCmdFileOpen));
    Settle();
    views = frame->findChildren<CExportView*>();
    ASSERT_EQ(views.size(), 2);
    CExportView* fromFile = views.front() == view ? views.back() : views.front();
    QLineEdit* fileCopyright = fromFile->gedcomPage()->copyright();
    EXPECT_EQ(fileCopyright->text(), QStringLiteral("Copyright Ann Smith"));
    EXPECT_FALSE(fromFile->button(CExportView::kRevert)->isEnabled());
    fileCopyright->setText(QStringLiteral("Changed"));
    emit fileCopyright->textEdited(fileCopyright->text());
    ASSERT_TRUE(fromFile->button(CExportView::kRevert)->isEnabled());
    fromFile->button(CExportView::kRevert)->click();
    EXPECT_EQ(fileCopyright->text(), QStringLiteral("Copyright Ann Smith"));
    EXPECT_FALSE(fromFile->button(CExportView::kRevert)->isEnabled());
    // The program's own options window is another window.
    EXPECT_EQ(view->gedcomPage()->copyright()->text(), QStringLiteral("Copyright Ann Smith"));
}

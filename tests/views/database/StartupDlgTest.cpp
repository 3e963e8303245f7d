/*
 * Drives the start dialog through its list and buttons, using empty files in a temporary folder as
 * databases. A test first writes the recent entries to the profile, then constructs the dialog and
 * calls Create(), after which the list is filled. A click ends the dialog or leaves it open, and
 * the outcome is read from result(), GetChoice() and GetPath(). The profile section and the
 * program folder outlive a dialog, so the fixture resets them between tests.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "views/database/StartupDlg.h"
#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"

namespace {

class StartupDlgTest : public ::testing::Test
{
protected:
    // Entries left by an earlier run would otherwise appear in the list.
    void SetUp() override { Profile::RemoveSection(QStringLiteral("Recent Database List")); }
    void TearDown() override
    {
        Profile::RemoveSection(QStringLiteral("Recent Database List"));
        // The folder set by a test is deleted with its QTemporaryDir, so the static setting must
        // not keep it.
        CStartupDlg::SetProgramFolder(QString());
    }
    // Creates an empty file and returns its full path. A folder within name must exist already,
    // because QFile::open() creates none.
    QString touch(const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }
    void recent(int index, const QString& path)
    {
        Profile::WriteProfileString(QStringLiteral("Recent Database List"), QStringLiteral("File%1").arg(index), path);
    }
    // A row as the list shows it: the file's name, then its folder.
    static QString Row(const QString& path)
    {
        // For a.tdb in /tmp/x this gives "a.tdb  (/tmp/x)", with two spaces before the bracket and
        // the platform's own separators.
        const QFileInfo file(path);
        return file.fileName() + QStringLiteral("  (") + QDir::toNativeSeparators(file.absolutePath()) + u')';
    }
    QStringList listed(CStartupDlg& dialog)
    {
        QStringList rows;
        for (int i = 0; i < dialog.recentList()->topLevelItemCount(); ++i)
            rows << dialog.recentList()->topLevelItem(i)->text(0);
        return rows;
    }

    ScopedAppServices services;
    QTemporaryDir dir;
};

} // namespace

// Entry 2 names a missing file and entry 3 a text file: both are skipped without ending the list,
// so entry 4 still shows. The unused number 5 does end it. The name b.MDB shows that the extension
// may be in capitals.
TEST_F(StartupDlgTest, ListsExistingRecentDatabasesUpToTheFirstGap)
{
    const QString a = touch(QStringLiteral("a.tdb"));
    const QString b = touch(QStringLiteral("b.MDB"));
    const QString text = touch(QStringLiteral("notes.txt"));
    const QString later = touch(QStringLiteral("later.tdb"));
    recent(1, a);
    recent(2, dir.filePath(QStringLiteral("gone.tdb")));
    recent(3, text);
    recent(4, b);
    recent(6, later); // after the gap at 5: not shown
    CStartupDlg dialog;
    dialog.Create();
    EXPECT_EQ(listed(dialog), (QStringList{Row(a), Row(b)}));
    // The first row is selected without any user action, which lets the Open button work at once.
    EXPECT_EQ(dialog.recentList()->currentItem()->text(0), Row(a));
}

TEST_F(StartupDlgTest, EachButtonRecordsItsChoice)
{
    const QString a = touch(QStringLiteral("a.tdb"));
    recent(1, a);
    struct Case
    {
        int button;
        int choice;
        bool withPath;
    };
    const Case cases[] = {
        {CStartupDlg::kButtonNew, CStartupDlg::kNewDatabase, false},
        {CStartupDlg::kButtonGedcom, CStartupDlg::kNewFromGedcom, false},
        {CStartupDlg::kButtonBrowse, CStartupDlg::kBrowse, true},
        {CStartupDlg::kButtonOpen, CStartupDlg::kOpenRecent, true},
    };
    // A new dialog for each case keeps the choice of one click from passing for that of the next.
    // The row of a is selected in all four, yet the new and GEDCOM choices must return no path.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        CStartupDlg dialog;
        dialog.Create();
        dialog.button(c.button)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetChoice(), c.choice);
        EXPECT_EQ(dialog.GetPath(), c.withPath ? a : QString());
    }
    CStartupDlg cancelled;
    cancelled.Create();
    cancelled.button(CStartupDlg::kButtonCancel)->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.GetChoice(), CStartupDlg::kNone);
}

TEST_F(StartupDlgTest, OpeningWithoutASelectedRowDoesNothing)
{
    CStartupDlg dialog;
    dialog.Create();
    // Shown here because isVisible() below would be false for a dialog that was never shown.
    dialog.show();
    dialog.button(CStartupDlg::kButtonOpen)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.GetChoice(), CStartupDlg::kNone);
    // Browsing without a selection still ends the dialog, with no path.
    dialog.button(CStartupDlg::kButtonBrowse)->click();
    EXPECT_EQ(dialog.GetChoice(), CStartupDlg::kBrowse);
    EXPECT_TRUE(dialog.GetPath().isEmpty());
}

TEST_F(StartupDlgTest, FindsTheSampleDatabaseBeforeTheSampleGedcom)
{
    QDir(dir.path()).mkpath(QStringLiteral("Sample"));
    // The Sample folder exists but is empty, which gives an empty path.
    EXPECT_EQ(CStartupDlg::FindSample(dir.path()), QString());
    touch(QStringLiteral("Sample/Sample.GED"));
    EXPECT_EQ(CStartupDlg::FindSample(dir.path()), dir.filePath(QStringLiteral("Sample/Sample.GED")));
    // The GEDCOM file is still there, so this result shows which of the two is preferred.
    touch(QStringLiteral("Sample/Sample.tdb"));
    EXPECT_EQ(CStartupDlg::FindSample(dir.path()), dir.filePath(QStringLiteral("Sample/Sample.tdb")));
    CStartupDlg::SetProgramFolder(dir.path());
    CStartupDlg dialog;
    dialog.Create();
    dialog.button(CStartupDlg::kButtonSample)->click();
    EXPECT_EQ(dialog.GetChoice(), CStartupDlg::kSample);
    EXPECT_EQ(dialog.GetPath(), dir.filePath(QStringLiteral("Sample/Sample.tdb")));
    EXPECT_TRUE(services.messages().Messages().isEmpty());
}

// Backup and restore through their dialogs: what is chosen in the backup
// file dialog ends up in the archive, and a restore into a folder gives the
// same bytes back; entries that would land outside the folder are refused.
#include <gtest/gtest.h>

#include "database/TamrixDoc.h"
#include "database/ZipBackup.h"
#include "views/database/BackupRestore.h"
#include "views/database/RestoreFolderDlg.h"
#include "views/database/ZipAddDialog.h"
#include "foundation/QStringPrinter.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/ZipArchive.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

namespace {

// Drives backup and restore through their real dialogs with nobody at the screen. The fixture
// replaces the dialog runner and the archive prompt of CBackupRestore with callbacks that answer
// from its own fields, so a test fills in those fields first and then calls Backup or Restore. The
// same archive path answers the prompt in both directions, which lets one test restore what it has
// just backed up. The results are read from the archive's entries, the files on disk, the options
// and the recorded messages.
class BackupRestoreDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetOptionsDoc(&options);
        QDir().mkpath(dir.filePath(QStringLiteral("src/sub")));
        family = dir.filePath(QStringLiteral("src/Family.tdb"));
        {
            // The document is closed and destroyed within this block, so the tests work on a
            // finished file that the fixture no longer holds open.
            CTamrixDoc doc;
            doc.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
            ASSERT_TRUE(doc.OnNewDocument(family));
            doc.GetDatabase()->Execute(
                QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (1, 'Eva /Lund/')"));
            doc.OnCloseDocument();
        }
        // Only the name makes this a match for "*.tdb": its content is plain text. The notes.txt
        // beside the family file must stay out of such a backup.
        WriteFile(dir.filePath(QStringLiteral("src/sub/Other.tdb")), "second file");
        WriteFile(dir.filePath(QStringLiteral("src/notes.txt")), "not a database");
        // Both setters hand back the callback they replace. The new ones capture this fixture, so
        // TearDown has to put the old ones back before it is gone.
        previousRunner = CBackupRestore::SetDialogRunner([this](QDialog& dialog) { return Answer(dialog); });
        previousPrompt = CBackupRestore::SetArchivePrompt([this](QString& path, const QString& title, bool open) {
            prompts << title;
            // An empty archive path plays the user who cancels. The title is recorded even then,
            // the proposed path is not.
            if (archive.isEmpty())
                return false;
            // The path comes in as the program's proposal and goes out as the user's choice; the
            // two are kept apart so that a test can check both.
            proposed = path;
            path = archive;
            (void)open;
            return true;
        });
    }
    void TearDown() override
    {
        CBackupRestore::SetDialogRunner(previousRunner);
        CBackupRestore::SetArchivePrompt(previousPrompt);
        // The options are a member of the fixture, so the program must not keep pointing at them.
        SetOptionsDoc(nullptr);
    }

    // What the user does in each dialog.
    int Answer(QDialog& dialog)
    {
        if (auto* add = qobject_cast<CZipAddDialog*>(&dialog)) {
            if (!typed.isEmpty()) {
                // The typed pattern names no folder, so the dialog is first placed in src, where
                // the pattern is to be looked for.
                add->setDirectory(dir.filePath(QStringLiteral("src")));
                add->SetTypedName(typed);
            } else {
                add->selectFile(family);
            }
            add->SetFullPaths(fullPaths);
            add->SetSubfolderMode(subfolderMode);
            // Clicking the button runs the dialog's own handling of the selection; the result is
            // then read from the dialog, as no event loop runs it.
            add->backupButton()->click();
            return add->result();
        }
        if (auto* folder = qobject_cast<CRestoreFolderDlg*>(&dialog)) {
            restoreTitle = folder->windowTitle();
            folder->SetFolderPath(restoreFolder);
            folder->option(CRestoreFolderDlg::kOverwriteControl)->setChecked(true);
            folder->option(CRestoreFolderDlg::kFullPathsControl)->setChecked(false);
            folder->accept();
            return folder->result();
        }
        // A dialog not expected here counts as cancelled.
        return QDialog::Rejected;
    }

    QStringList Entries(const QString& path)
    {
        ZipArchive zip;
        QStringList names;
        // An archive that cannot be opened gives an empty list, so a comparison with expected
        // names fails.
        if (!zip.Open(path))
            return names;
        for (int i = 0; i < zip.EntryCount(); ++i)
            names << zip.Entry(i)->name;
        return names;
    }

    // Declared first and therefore destroyed last: the folder outlives the members below it.
    QTemporaryDir dir;
    ScopedAppServices services;
    COptionsDoc options;
    QString family;
    QString archive;
    QString proposed;
    QString typed;
    QString restoreFolder;
    QString restoreTitle;
    QStringList prompts;
    bool fullPaths = false;
    int subfolderMode = 0;
    CBackupRestore::DialogRunner previousRunner;
    CBackupRestore::ArchivePrompt previousPrompt;
};

} // namespace

TEST_F(BackupRestoreDlgTest, BackupThenRestoreGivesIdenticalFiles)
{
    archive = dir.filePath(QStringLiteral("backups/Family.ZIP"));
    QDir().mkpath(dir.filePath(QStringLiteral("backups")));
    CZipBackup zip;
    ASSERT_TRUE(CBackupRestore::Backup(zip, nullptr)) << services.messages().LastText().toStdString();
    // The proposal is the source file with its extension changed, src/Family.tdb giving
    // src/Family.ZIP, although the answer then goes to backups.
    EXPECT_EQ(proposed, dir.filePath(QStringLiteral("src/Family.ZIP")));
    EXPECT_EQ(Entries(archive), QStringList{QStringLiteral("Family.tdb")});
    // The folders are kept for the next time, in the profile too.
    EXPECT_EQ(options.BackupSrcPath, dir.filePath(QStringLiteral("src")));
    EXPECT_EQ(options.BackupDestPath, dir.filePath(QStringLiteral("backups")));
    EXPECT_EQ(Profile::GetProfileString(QStringLiteral("Operation"), QStringLiteral("BackupDestPath"), QString()),
        dir.filePath(QStringLiteral("backups")));

    // The test does not create this folder, so the restore has to.
    restoreFolder = dir.filePath(QStringLiteral("restored"));
    ASSERT_TRUE(CBackupRestore::Restore(zip, nullptr)) << services.messages().LastText().toStdString();
    const QByteArray restored = ReadFile(dir.filePath(QStringLiteral("restored/Family.tdb")));
    // Two empty arrays would compare equal, so there must be bytes before they are compared.
    EXPECT_FALSE(restored.isEmpty());
    EXPECT_EQ(restored, ReadFile(family));
    EXPECT_EQ(options.RestoreDestPath, restoreFolder);
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("1 of 1 file was restored")))
        << services.messages().LastText().toStdString();
}

TEST_F(BackupRestoreDlgTest, ATypedPatternWithSubfoldersBacksUpEveryMatchingFile)
{
    archive = dir.filePath(QStringLiteral("all.zip"));
    typed = QStringLiteral("*.tdb");
    subfolderMode = 2;
    // Even without full paths a file found in a subfolder keeps its path below src, hence
    // "sub/Other.tdb".
    fullPaths = false;
    CZipBackup zip;
    ASSERT_TRUE(CBackupRestore::Backup(zip, nullptr)) << services.messages().LastText().toStdString();
    QStringList names = Entries(archive);
    // Sorted so that the check does not depend on the order of the entries in the archive.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("Family.tdb"), QStringLiteral("sub/Other.tdb")}));
    EXPECT_TRUE(prompts.last().contains(QStringLiteral("2"))) << prompts.last().toStdString();
}

TEST_F(BackupRestoreDlgTest, CancellingWritesNothing)
{
    archive.clear(); // the archive prompt is cancelled
    CZipBackup zip;
    EXPECT_FALSE(CBackupRestore::Backup(zip, nullptr));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.ZIP"), QStringLiteral("*.zip")}).isEmpty());
    EXPECT_FALSE(CBackupRestore::Restore(zip, nullptr));
    // Cancelling is no error, so neither call may leave a message.
    EXPECT_TRUE(services.messages().Messages().isEmpty());
}

TEST_F(BackupRestoreDlgTest, AnArchiveWithAnEntryOutsideTheFolderIsRefusedWithAMessage)
{
    archive = dir.filePath(QStringLiteral("evil.zip"));
    {
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        for (const char* name : {"../x", "good.txt"}) {
            // libzip does not copy this buffer and reads it only in zip_close, so it must live
            // beyond the loop; static storage does that. The size leaves out the closing zero: 7
            // bytes.
            static const char data[] = "payload";
            zip_source_t* source = zip_source_buffer(z, data, sizeof(data) - 1, 0);
            ASSERT_GE(zip_file_add(z, name, source, ZIP_FL_ENC_UTF_8), 0);
        }
        ASSERT_EQ(zip_close(z), 0);
    }
    restoreFolder = dir.filePath(QStringLiteral("into"));
    CZipBackup zip;
    CBackupRestore::Restore(zip, nullptr);
    // Seen from the folder "into", "../x" would land right here, one level up.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x"))));
    // Refusing one entry does not stop the restore: good.txt comes after it in the archive and is
    // still written.
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("into/good.txt"))), QByteArray("payload"));
    ASSERT_FALSE(services.messages().Messages().isEmpty());
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("\"../x\"")))
        << services.messages().LastText().toStdString();
    EXPECT_TRUE(restoreTitle.contains(QStringLiteral("evil.zip"))) << restoreTitle.toStdString();

    // A file that is no archive is reported.
    WriteFile(dir.filePath(QStringLiteral("plain.zip")), "not a zip");
    archive = dir.filePath(QStringLiteral("plain.zip"));
    // Cleared so that the text checked below can only come from this second restore.
    services.messages().Clear();
    EXPECT_FALSE(CBackupRestore::Restore(zip, nullptr));
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("plain.zip")));
}

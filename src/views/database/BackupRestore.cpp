/*
 * Runs the backup and restore commands from the first question to the call into CZipBackup that
 * does the archive work. Backup asks for the files, collects them and then asks for the archive
 * name; Restore asks for the archive, opens it to check it and count its entries, and then asks
 * for the target folder. The dialogs and the archive question pass through two replaceable
 * functions kept in static storage. Folders chosen on the way go to the options and the profile,
 * where later runs take their starting points from.
 */
#include "ui/SaveFileDialog.h"
#include "foundation/CountStrings.h"
#include "views/database/BackupRestore.h"

#include "database/TamrixDoc.h"
#include "database/ZipBackup.h"
#include "views/database/RestoreFolderDlg.h"
#include "views/database/ZipAddDialog.h"
#include "foundation/StringLoader.h"
#include "platform/AppServices.h"
#include "platform/FilePaths.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "platform/ZipArchive.h"
#include "prefs/OptionsDoc.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

constexpr int kStrNoFilesFound = 2458;
constexpr int kStrNotAZipArchive = 2461;
constexpr int kStrArchiveError = 2462;
constexpr int kStrFolderCaption = 2463;
constexpr int kStrOptionsCaption = 2464;
constexpr int kStrRestoreManyTitle = 41651;
constexpr int kStrBackupOneTitle = 41652;
constexpr int kStrBackupManyTitle = 41653;
constexpr int kStrRestoreTitle = 41655;
constexpr int kStrZipFiles = 35985;
constexpr int kStrBackupRestoreAllFiles = 2546;

const QString kOperation = QStringLiteral("Operation");

// The function lives in a local static and is returned by reference, so SetDialogRunner can swap
// it in place. While it is empty, Run falls back to exec().
CBackupRestore::DialogRunner& InstalledRunner()
{
    static CBackupRestore::DialogRunner runner;
    return runner;
}

CBackupRestore::ArchivePrompt& InstalledArchivePrompt()
{
    static CBackupRestore::ArchivePrompt prompt;
    return prompt;
}

int Run(QDialog& dialog)
{
    return InstalledRunner() ? InstalledRunner()(dialog) : dialog.exec();
}

// On entry path is the proposed name or folder, on a true result the chosen archive. When a file
// dialog is cancelled, path keeps its old value.
bool AskArchive(QString& path, const QString& title, bool open, QWidget* parent)
{
    if (InstalledArchivePrompt())
        return InstalledArchivePrompt()(path, title, open);
    // The pattern is given in both cases because some platforms match file names case-sensitively,
    // and backups are proposed with ".ZIP".
    const QString filter = QStringLiteral("%1 (*.zip *.ZIP);;%2 (*)").arg(ResString(kStrZipFiles), ResString(kStrBackupRestoreAllFiles));
    const QString chosen = open ? QFileDialog::getOpenFileName(parent, title, path, filter)
                                : AskSaveFileName(parent, title, path,
                                      {MakeSaveFileType(ResString(kStrZipFiles), QStringLiteral("zip"), FileKind::Zip)});
    if (chosen.isEmpty())
        return false;
    path = chosen;
    return true;
}

// Keeps a folder preference and writes it to the profile at once.
void KeepFolder(QString COptionsDoc::*member, const char* entry, const QString& folder)
{
    // The member and the entry must name the same preference: the first serves the running
    // program, the second the profile.
    GetOptionsDoc().*member = folder;
    Profile::WriteProfileString(kOperation, QString::fromLatin1(entry), folder);
}

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

CBackupRestore::DialogRunner CBackupRestore::SetDialogRunner(DialogRunner runner)
{
    // After the swap the parameter holds the function installed before, so the caller gets it back
    // and can reinstall it later.
    std::swap(InstalledRunner(), runner);
    return runner;
}

CBackupRestore::ArchivePrompt CBackupRestore::SetArchivePrompt(ArchivePrompt prompt)
{
    std::swap(InstalledArchivePrompt(), prompt);
    return prompt;
}

QString CBackupRestore::ProposedArchiveName(const QString& destinationFolder, const QString& firstFile)
{
    QString folder = destinationFolder;
    // With an existing "/backup" and the first file "/data/smith.x" the proposal is
    // "/backup/smith.ZIP"; with an empty or missing destination it is "/data/smith.ZIP".
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = FolderOf(firstFile);
    QString base = GetFileBaseName(firstFile);
    if (base.isEmpty())
        base = QStringLiteral("BACKUP");
    return QDir(folder).filePath(base + QStringLiteral(".ZIP"));
}

bool CBackupRestore::Backup(CZipBackup& zip, QWidget* parent)
{
    const COptionsDoc& options = GetOptionsDoc();
    CTamrixDoc* active = AppServices::activeDatabase();
    const QString proposed = active ? active->GetPathName() : QString();
    CZipAddDialog dialog(proposed, options.BackupSrcPath, parent);
    if (Run(dialog) != QDialog::Accepted)
        return false;

    const QStringList chosen = dialog.ChosenPaths();
    // The caller owns zip and may have used it before, so its old file list is emptied before the
    // new paths are collected.
    zip.ResetFiles();
    zip.SetSubfolderMode(dialog.SubfolderMode());
    zip.SetFullPaths(dialog.FullPaths());
    for (int i = 0; i < chosen.size(); ++i)
        zip.CollectFiles(chosen[i], i == 0);
    if (zip.Files().isEmpty()) {
        InfoBoxRes(kStrNoFilesFound);
        return false;
    }

    const QString first = zip.Files().first();
    KeepFolder(&COptionsDoc::BackupSrcPath, "BackupSrcPath", FolderOf(first));
    QString archive = ProposedArchiveName(options.BackupDestPath, first);
    const QString title = zip.FileCount() == 1 ? ResString(kStrBackupOneTitle)
                                               : FormatText(ResCountString(kStrBackupManyTitle, {zip.FileCount()}), zip.FileCount());
    if (!AskArchive(archive, title, false, parent))
        return false;
    if (GetFileExtension(archive).isEmpty())
        archive += QStringLiteral(".ZIP");
    KeepFolder(&COptionsDoc::BackupDestPath, "BackupDestPath", FolderOf(archive));
    return zip.BackupTo(archive) == CZipBackup::BackupResult::Completed;
}

bool CBackupRestore::Restore(CZipBackup& zip, QWidget* parent)
{
    COptionsDoc& options = GetOptionsDoc();
    QString archive = options.BackupDestPath;
    if (!AskArchive(archive, ResString(kStrRestoreTitle), true, parent))
        return false;
    KeepFolder(&COptionsDoc::BackupDestPath, "BackupDestPath", FolderOf(archive));

    int entries = 0;
    {
        // The probe has a scope of its own, so it is destroyed before zip.Restore works on the
        // same archive.
        ZipArchive probe;
        if (!probe.Open(archive)) {
            ErrorBoxResStr(probe.LastErrorKind() == ZipArchive::ErrorKind::NotZip ? kStrNotAZipArchive
                                                                                   : kStrArchiveError,
                archive);
            return false;
        }
        entries = probe.EntryCount();
    }

    // Without a restore folder of its own, the command proposes the folder last backed up from.
    // This sets only the option; the profile is written once the dialog is accepted.
    if (options.RestoreDestPath.isEmpty())
        options.RestoreDestPath = options.BackupSrcPath;
    // A single entry gets the plain title; other counts, 0 included, get the counted title
    // followed by the archive's file name.
    const QString title = entries == 1
        ? ResString(kStrRestoreTitle)
        : FormatText(ResCountString(kStrRestoreManyTitle, {entries}), entries) + QLatin1Char(' ') + GetFileNameFromPath(archive);
    CRestoreFolderDlg dialog(options.RestoreDestPath, title, parent);
    dialog.SetCaptions(ResString(kStrFolderCaption), ResString(kStrOptionsCaption));
    // An accepted dialog with an empty folder ends the command just as a cancel does.
    if (Run(dialog) != QDialog::Accepted || dialog.GetFolderPath().isEmpty())
        return false;
    const QString folder = dialog.GetFolderPath();
    KeepFolder(&COptionsDoc::RestoreDestPath, "RestoreDestPath", folder);
    // Creates the folder, with the parents it lacks, before entries are unpacked into it.
    QDir().mkpath(folder);

    CZipBackup::RestoreOptions restore;
    restore.overwriteWithoutAsking = dialog.OverwriteWithoutAsking();
    restore.onlyNewer = dialog.OnlyNewer();
    restore.fullPaths = dialog.RestoreFullPaths();
    return zip.Restore(archive, folder, restore);
}

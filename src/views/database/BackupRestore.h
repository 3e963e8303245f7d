// The backup and restore commands: the dialogs that choose what to back up
// and where to, and where to restore to, around the archive work of
// CZipBackup.
//
// Guarantees:
// - Cancelling any dialog ends the command without writing anything.
// - The folders the user chose are kept in the preferences ("Operation":
//   BackupSrcPath, BackupDestPath, RestoreDestPath) and written to the
//   profile at once.
// - A restore refuses entries whose names would land outside the chosen
//   folder ("../x", absolute paths) and names them in its summary.
#pragma once

#include <QString>

#include <functional>

class CZipBackup;
class QDialog;
class QWidget;

class CBackupRestore
{
public:
    // How a dialog is run (tests choose in it); empty: exec().
    using DialogRunner = std::function<int(QDialog& dialog)>;
    static DialogRunner SetDialogRunner(DialogRunner runner);
    // How an archive name is asked (open: an existing archive); tests answer
    // it; empty: the file dialog. True with the chosen path.
    using ArchivePrompt = std::function<bool(QString& path, const QString& title, bool open)>;
    static ArchivePrompt SetArchivePrompt(ArchivePrompt prompt);

    // The backup command; false when it was cancelled or found nothing.
    static bool Backup(CZipBackup& zip, QWidget* parent);
    // The restore command; false when it was cancelled or failed.
    static bool Restore(CZipBackup& zip, QWidget* parent);

    // The archive name a backup proposes: the destination folder when it
    // exists, else the folder of the first file; then the first file's base
    // name (or "BACKUP") and ".ZIP".
    static QString ProposedArchiveName(const QString& destinationFolder, const QString& firstFile);
};

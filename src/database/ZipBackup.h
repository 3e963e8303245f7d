#pragma once

#include "platform/ZipArchive.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// Backup of chosen files into a ZIP archive, restore from one, and unpacking
// of the program's built-in ZIP resources to temporary files. This class does
// the archive work and reports through the message boxes and the progress
// window; the dialogs that choose files, archive and destination call it.
class CZipBackup
{
public:
    // What the backup needs of the application when the active database is
    // among the files: its path, closing every window (which closes the open
    // databases) and opening a database again; and whether a file is held by
    // an open database (it cannot be copied consistently then, so it is
    // reported as in use). Unset hooks do nothing.
    struct DatabaseHooks
    {
        std::function<QString()> activeDatabasePath;
        std::function<bool(const QString& path)> isFileInUse;
        std::function<void()> closeAllWindows;
        std::function<bool(const QString& path)> openDatabase;
    };

    enum class BackupResult
    {
        NothingFound, // no file was collected (message shown)
        Completed,    // the archive was written; some files may have failed (summary shown)
        Stopped,      // a write into the archive failed; the archive was deleted
        Cancelled,    // cancelled before every file was handled; the archive was deleted
    };

    struct RestoreOptions
    {
        bool fullPaths = true;                // entries keep their stored folders
        bool overwriteWithoutAsking = false;
        bool onlyNewer = false;               // skip entries older than the file they would replace
    };

    CZipBackup();
    ~CZipBackup();
    CZipBackup(const CZipBackup&) = delete;
    CZipBackup& operator=(const CZipBackup&) = delete;

    void SetDatabaseHooks(DatabaseHooks hooks) { m_hooks = std::move(hooks); }

    // Choosing the files. Subfolder mode: 0 only what was chosen, 1 also
    // every file in every subfolder, 2 also every file of the chosen name or
    // pattern in every subfolder. With full paths off, entry names are
    // relative to the root folder where they can be.
    void ResetFiles();
    void SetSubfolderMode(int mode) { m_subfolderMode = mode; }
    void SetFullPaths(bool fullPaths) { m_fullPaths = fullPaths; }
    // Adds every file that the path or pattern ('*' and '?' in its last part)
    // names; hidden files and folders are skipped.
    void CollectFiles(const QString& pathOrPattern, bool first);
    // Files found (a file found twice counts twice); for a restore, entries.
    int FileCount() const { return m_fileCount; }
    // The distinct files to back up, in the order found.
    QStringList Files() const { return m_files; }
    QString RootFolder() const { return m_rootFolder; }

    // Backs the collected files up into a new archive at archivePath, with
    // the progress window, and shows the outcome.
    BackupResult BackupTo(const QString& archivePath);
    // One file into the open archive: 1 added, 0 skipped or failed (reported),
    // -1 a write into the archive failed (reported; the backup must stop).
    int AddFile(const QString& path, int level = 0, qint64 chunkSize = ZipArchive::kChunkSize);
    // The chunk callback of AddFile: false to stop.
    bool AddFileProgress(qint64 length, qint64 done);
    int FilesAdded() const { return m_filesAdded; }
    int FilesFailed() const { return m_filesFailed; }

    // Restores every entry of the archive below destinationFolder, asking
    // before replacing files as the options say, and shows the outcome.
    // Entries that would land outside the folder are refused and reported.
    // False when the archive cannot be read, a file cannot be written, or the
    // restore was cancelled before the end.
    bool Restore(const QString& archivePath, const QString& destinationFolder, const RestoreOptions& options);
    int FilesRestored() const { return m_filesRestored; }

    // Unpacks without asking: an archive with one entry into the file
    // destination, whatever the entry is called; one with several entries
    // into the folder destination, each under its file name alone. False
    // (silently) when the archive does not exist or an entry cannot be
    // written. Both paths are needed: the interactive restore is Restore.
    bool Extract(const QString& archivePath, const QString& destination, int flag = 0);

    // Unpacks the built-in ZIP resource ":/TMR/<id>" into a new temporary
    // file with the prefix "TMRTMP" and returns its path (the caller's to
    // delete); empty on failure.
    QString ExtractResourceZip(int resourceId, bool fromProgramFile = true);

private:
    QString EntryNameFor(const QString& path) const;
    void CollectInFolder(const QString& folder, const QString& pattern, bool first);
    bool ShouldRestore(const ZipEntryInfo& entry, const QString& target, RestoreOptions& options, bool& noToAll,
                       bool& stop);

    ZipArchive m_archive;
    DatabaseHooks m_hooks;
    QStringList m_files;
    QHash<QString, int> m_nameMap; // full path -> sequence number
    int m_fileCount = 0;
    int m_filesHandled = 0;        // files done, for the progress position
    int m_filesAdded = 0;
    int m_filesFailed = 0;
    int m_filesRestored = 0;
    int m_subfolderMode = 0;
    bool m_fullPaths = true;
    QString m_rootFolder;
};

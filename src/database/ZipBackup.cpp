/*
 * Backs up collected files into one ZIP archive and restores such archives, reporting progress and
 * failures to the user. A backup takes two steps: CollectFiles gathers paths into a list kept in
 * the object, then BackupTo hands them one by one to AddFile and renames the finished work file to
 * the wanted name. Restore goes the other way, entry by entry, asking ShouldRestore when a target
 * file exists. Extract and ExtractResourceZip unpack without progress or summary. One archive
 * object and one file count serve all of these, so an operation closes the archive before it
 * starts and resets the count it needs.
 */
#include "database/ZipBackup.h"

#include "platform/CountWords.h"
#include "platform/AppServices.h"
#include "platform/FileKinds.h"
#include "platform/FilePaths.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "platform/ResourceFiles.h"
#include "platform/ScopedTempFile.h"
#include "platform/TempFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

namespace {

// Texts of the language file.
constexpr int kStrFileInUse = 2455;
constexpr int kStrCannotOpenFile = 2456;
constexpr int kStrCannotOpenFileDetail = 2457;
constexpr int kStrNoFilesFound = 2458;
constexpr int kStrBackupCancelledHeading = 2459;
constexpr int kStrBackupHeading = 2460;
constexpr int kStrNotAZipArchive = 2461;
constexpr int kStrArchiveError = 2462;
constexpr int kStrRestoreCancelledHeading = 2465;
constexpr int kStrRestoreHeading = 2466;
constexpr int kStrBackupCaption = 2480;
constexpr int kStrBackupCancelled = 2481;
constexpr int kStrBackupDone = 2482;
constexpr int kStrOneFileFailed = 2483;
constexpr int kStrFilesFailed = 2484;
constexpr int kStrRestoreCaption = 2485;
constexpr int kStrRestoreDone = 2486;
constexpr int kStrNotRestored = 2487;
constexpr int kStrReplaceFile = 2678;
constexpr int kStrArchiveWriteError = 2890;

constexpr int kFileCopyAnimation = 336;
// Refused entries listed in one message at most; the rest are counted.
constexpr int kMaxListedRefusals = 20;

// Compares canonical paths, so links and ".." parts do not make one file look like two.
// canonicalFilePath is empty for a file that does not exist, hence the test of ca: two missing
// files must not count as the same one.
bool SameFile(const QString& left, const QString& right)
{
    if (left.isEmpty() || right.isEmpty())
        return false;
    const QString ca = QFileInfo(left).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(right).canonicalFilePath();
}

QString DateTimeText(const QDateTime& time)
{
    return QLocale().toString(time, QLocale::ShortFormat);
}

} // namespace

CZipBackup::CZipBackup() = default;

CZipBackup::~CZipBackup() = default;

// Collected files pile up over several CollectFiles calls until this is called, so it belongs
// before the collecting for a new backup. The root folder is cleared too; BackupTo sets it again
// from the new list.
void CZipBackup::ResetFiles()
{
    m_files.clear();
    m_nameMap.clear();
    m_fileCount = 0;
    m_rootFolder.clear();
}

void CZipBackup::CollectFiles(const QString& pathOrPattern, bool first)
{
    const QString path = ToLocalPath(pathOrPattern);
    if (path.isEmpty())
        return;
    CollectInFolder(GetFileDirectory(path), GetFileNameFromPath(path), first);
}

// Adds the matches of one folder in name order, then goes into its subfolders as m_subfolderMode
// tells. The flag first is handed down unchanged, so it describes the whole collecting call and
// not the depth of the recursion.
void CZipBackup::CollectInFolder(const QString& folder, const QString& pattern, bool first)
{
    if (pattern.isEmpty())
        return;
    const QDir dir(folder);
    QFileInfoList found;
    if (pattern.contains(u'*') || pattern.contains(u'?')) {
        // "*.*" means every file, also those without a dot.
        const QString filter = pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern;
        found = dir.entryInfoList({filter}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    } else {
        // A plain name is looked up directly. Hidden files are left out here because
        // entryInfoList, used for patterns, leaves them out as well unless asked for them.
        const QFileInfo info(dir.filePath(pattern));
        if (info.isFile() && !info.isHidden())
            found.append(info);
    }
    for (const QFileInfo& info : found) {
        const QString full = info.absoluteFilePath();
        // The map is keyed by absolute path, so a file matched by two overlapping patterns enters
        // m_files, and with it the archive, once.
        if (!m_nameMap.contains(full)) {
            m_nameMap.insert(full, m_fileCount);
            m_files.append(full);
        }
        ++m_fileCount;
    }

    // Mode 0 stays in this folder. Mode 1 goes down only when first is set and then takes every
    // file below: "*.txt" picks the text files here but "*" in the subfolders. Other modes look
    // for the same pattern at each level.
    if (m_subfolderMode == 0 || (m_subfolderMode == 1 && !first))
        return;
    // Links to folders are not followed: they could lead round in a circle.
    const QFileInfoList subfolders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& sub : subfolders) {
        const QString subfolder = sub.absoluteFilePath() + u'/';
        if (m_subfolderMode == 1)
            CollectInFolder(subfolder, QStringLiteral("*"), first);
        else
            CollectInFolder(subfolder, pattern, first);
    }
}

// Gives the name stored in the archive. With the root "/home/data/" the file
// "/home/data/pics/a.jpg" becomes "pics/a.jpg"; a file outside the root, or any file when full
// paths are wanted, keeps its path, as in "home/data/pics/a.jpg". Leading slashes go because entry
// names must be relative.
QString CZipBackup::EntryNameFor(const QString& path) const
{
    QString name = path;
    if (!m_fullPaths && !m_rootFolder.isEmpty() && name.startsWith(m_rootFolder))
        name = name.mid(m_rootFolder.size());
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    return name;
}

namespace {

// An empty file of a name of its own in the folder of target; empty when
// none could be made there.
QString WorkFileBeside(const QString& target)
{
    const QFileInfo info(target);
    QTemporaryFile work(info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
    // The file has to outlive this QTemporaryFile object, so automatic removal is off and the
    // caller must rename or remove it. Being in the target's folder keeps the later rename within
    // one file system.
    work.setAutoRemove(false);
    return work.open() ? work.fileName() : QString();
}

} // namespace

// Stopped means nothing was put in place and the reason was already shown. Completed is also
// returned when single files failed; the closing message and the counters tell how many. Each exit
// after the work file is made must remove or rename it.
CZipBackup::BackupResult CZipBackup::BackupTo(const QString& archivePath)
{
    m_filesHandled = m_filesAdded = m_filesFailed = 0;
    if (m_files.isEmpty()) {
        InfoBoxRes(kStrNoFilesFound);
        return BackupResult::NothingFound;
    }
    // The folder of the first collected file becomes the root for all entry names, so the order of
    // the CollectFiles calls decides which paths are shortened. It must be set before the first
    // AddFile, which uses it through EntryNameFor.
    m_rootFolder = GetFileDirectory(m_files.first());

    // The backup is built in a file of its own beside the one named, which
    // takes that name only once complete: a stopped or cancelled backup
    // leaves an earlier backup of the name as it was, and a file of another
    // kind is never replaced.
    m_archive.Close();
    if (FileKind existing = FileKind::Missing; !MayWriteOver(archivePath, FileKind::Zip, &existing)) {
        ShowErrorText(SaveTargetRefusal(archivePath, existing));
        return BackupResult::Stopped;
    }
    const QString work = WorkFileBeside(archivePath);
    // WorkFileBeside has already created an empty file when Create fails, so that file is removed
    // here. Without a work file there is no archive error to show, and the message names the
    // target instead.
    if (work.isEmpty() || !m_archive.Create(work)) {
        if (!work.isEmpty())
            QFile::remove(work);
        ErrorBox("%s", work.isEmpty() ? archivePath : m_archive.LastError());
        return BackupResult::Stopped;
    }

    CProgressWnd& progress = AppServices::progress();
    progress.SetCaption(FormatText(ChooseCountWords(LoadMessageString(kStrBackupCaption), {m_fileCount}), m_fileCount, GetFileNameFromPath(archivePath)));
    // Each file is worth ten steps, so that AddFileProgress can show movement within a large file.
    progress.SetRange(m_fileCount * 10);
    progress.SetAnimation(kFileCopyAnimation);
    progress.Reset();
    progress.Show();

    int result = 0;
    bool cancelled = false;
    QString reopenPath;
    for (const QString& path : std::as_const(m_files)) {
        progress.SetMessage(GetFileNameFromPath(path));
        // Cancelling is checked before the database is closed below, so leaving the loop here
        // cannot leave it closed.
        if (AppServices::pumpMessages() != 0) {
            cancelled = true;
            break;
        }
        // The active database is closed (with every window) while it is copied.
        if (m_hooks.activeDatabasePath && SameFile(path, m_hooks.activeDatabasePath())) {
            if (m_hooks.closeAllWindows)
                m_hooks.closeAllWindows();
            reopenPath = path;
        }
        // A result of 0 counts as a failed file but the loop goes on; only a negative one, meaning
        // the archive itself cannot be written, ends it.
        result = AddFile(path, 0, ZipArchive::kChunkSize);
        if (result > 0)
            ++m_filesAdded;
        else
            ++m_filesFailed;
        if (result >= 0) {
            ++m_filesHandled;
            progress.SetPos(m_filesHandled * 10);
        }
        // Reopening comes before the check for a negative result, so the user gets the database
        // back even when the backup has to stop at this very file.
        if (!reopenPath.isEmpty() && path == reopenPath) {
            if (m_hooks.openDatabase)
                m_hooks.openDatabase(reopenPath);
            reopenPath.clear();
        }
        if (result < 0)
            break;
    }
    cancelled = cancelled || progress.IsCancelled(); // read before Close clears it
    m_archive.Close();
    progress.Close();

    // No message is needed here: AddFile showed one before it returned the negative result.
    if (result < 0) {
        QFile::remove(work);
        return BackupResult::Stopped;
    }
    if (cancelled && m_filesHandled < m_files.size()) {
        ShowMessage(kMessageStop, LoadMessageString(kStrBackupCancelledHeading),
                    FormatText(ChooseCountWords(LoadMessageString(kStrBackupCancelled), {m_fileCount}), 0, m_fileCount));
        QFile::remove(work);
        return BackupResult::Cancelled;
    }
    // rename() puts the whole backup in place of the earlier one in one step.
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(archivePath).constData()) != 0) {
        QFile::remove(work);
        ErrorBox("%s", archivePath);
        return BackupResult::Stopped;
    }
    QString text = FormatText(ChooseCountWords(LoadMessageString(kStrBackupDone), {m_fileCount}), m_filesAdded, m_fileCount, archivePath);
    if (m_filesFailed > 0) {
        text += QStringLiteral("\r\n");
        text += m_filesFailed == 1 ? LoadMessageString(kStrOneFileFailed)
                                   : FormatText(ChooseCountWords(LoadMessageString(kStrFilesFailed), {m_filesFailed}), m_filesFailed);
    }
    MessageBoxRes(m_filesAdded == 0 ? kMessageStop : 0, kStrBackupHeading, text);
    return BackupResult::Completed;
}

// Returns 1 when the file was added or is a folder, 0 when this file is left out but the backup
// can go on, and -1 when the archive can take no more. BackupTo relies on these signs to count
// failures and to stop.
int CZipBackup::AddFile(const QString& path, int level, qint64 chunkSize)
{
    if (chunkSize <= 0)
        return 0;
    const QString name = EntryNameFor(path);
    if (name.isEmpty())
        return 0;
    const QFileInfo info(path);
    if (info.isDir())
        return 1; // folders get no entries of their own

    if (m_hooks.isFileInUse && m_hooks.isFileInUse(path)) {
        ErrorBoxResStr(kStrFileInUse, path);
        return 0;
    }
    {
        // Trying to open the file first gives a message with the system's error number. The block
        // closes the probe again before the archive reads the file.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) {
            // errno is saved at once, since loading the message texts could change it.
            const int error = errno;
            ErrorBox(LoadMessageString(kStrCannotOpenFile) + QStringLiteral(": ") + LoadMessageString(kStrCannotOpenFileDetail),
                     error, path);
            return 0;
        }
    }

    const bool added = m_archive.AddFile(
        path, name, [this](qint64 done, qint64 total) { return AddFileProgress(total, done); }, level);
    if (added)
        return 1;
    switch (m_archive.LastErrorKind()) {
    case ZipArchive::ErrorKind::Cancelled:
        return 0;
    case ZipArchive::ErrorKind::Write:
    case ZipArchive::ErrorKind::NotOpen:
        ErrorBoxResStr(kStrArchiveWriteError, m_archive.LastError());
        return -1;
    default:
        ErrorBox("%s", m_archive.LastError());
        return 0;
    }
}

// Called while a file is being packed; returning false asks the archive to give up on it.
bool CZipBackup::AddFileProgress(qint64 length, qint64 done)
{
    if (AppServices::pumpMessages() != 0)
        return false;
    CProgressWnd& progress = AppServices::progress();
    // An empty file counts as complete, which also avoids dividing by zero. With 3 files handled
    // and 500 of 2000 bytes done, within is 2 and the position becomes 32.
    const int within = length > 0 ? int(done * 10 / length) : 10;
    progress.SetPos(within + m_filesHandled * 10);
    progress.ResetCounter();
    progress.StepBoth(0, m_filesHandled + 1);
    return true;
}

// Decides about one existing target. The age test comes first, so neither a standing permission to
// overwrite nor "yes to all" replaces a file it protects. Answers for all are remembered in
// options and noToAll, which the caller passes again for each entry.
bool CZipBackup::ShouldRestore(const ZipEntryInfo& entry, const QString& target, RestoreOptions& options,
                               bool& noToAll, bool& stop)
{
    const QFileInfo existing(target);
    // ZIP keeps times to two seconds, so a smaller difference is no difference.
    if (options.onlyNewer && entry.time.isValid()
        && entry.time.msecsTo(existing.lastModified()) >= 2000) {
        return false;
    }
    if (options.overwriteWithoutAsking)
        return true;
    if (noToAll)
        return false;
    const QString existingText = FormatText("\t%s\r\n\t\t%d KB %s\r\n", QDir::toNativeSeparators(target),
                                            existing.size() / 1024, DateTimeText(existing.lastModified()));
    const QString entryText =
        FormatText("\t%s\r\n\t\t%d KB %s", entry.name, entry.size / 1024, DateTimeText(entry.time));
    switch (YesToAllBox(LoadMessageString(kStrReplaceFile), existingText, entryText)) {
    case IDYES:
        return true;
    case IDYESTOALL:
        options.overwriteWithoutAsking = true;
        return true;
    case IDNO:
        return false;
    case IDNOTOALL:
        noToAll = true;
        return false;
    // Any other answer ends the whole restore, not just this entry.
    default:
        stop = true;
        return false;
    }
}

// Returns false when the archive cannot be opened, no destination is given, the user cancels early
// or an entry fails to extract. Entries refused for their name are listed in the summary but do
// not by themselves make the result false.
bool CZipBackup::Restore(const QString& archivePath, const QString& destinationFolder, const RestoreOptions& options)
{
    m_filesRestored = 0;
    m_archive.Close();
    if (!m_archive.Open(archivePath)) {
        ErrorBoxResStr(m_archive.LastErrorKind() == ZipArchive::ErrorKind::NotZip ? kStrNotAZipArchive : kStrArchiveError,
                       archivePath);
        return false;
    }
    m_fileCount = m_archive.EntryCount();
    if (destinationFolder.isEmpty()) {
        m_archive.Close();
        return false;
    }

    CProgressWnd& progress = AppServices::progress();
    progress.SetCaption(FormatText(ChooseCountWords(LoadMessageString(kStrRestoreCaption), {m_fileCount}), m_fileCount, GetFileNameFromPath(archivePath)));
    progress.SetRange(m_fileCount);
    progress.SetAnimation(kFileCopyAnimation);
    progress.Reset();
    progress.Show();

    // A working copy, because "yes to all" switches on overwriting for the rest of this run and
    // the caller's options must stay as they were.
    RestoreOptions current = options;
    bool noToAll = false;
    bool cancelled = false;
    bool failed = false;
    QStringList refused;
    int refusedCount = 0;
    // Counts every refusal but keeps only the first texts: of 25 refused entries 20 are listed and
    // the summary ends with "(+5)".
    auto refuse = [&](const QString& why) {
        if (++refusedCount <= kMaxListedRefusals)
            refused.append(why);
    };

    for (int i = 0; i < m_fileCount; ++i) {
        if (AppServices::pumpMessages() != 0) {
            cancelled = true;
            break;
        }
        const std::optional<ZipEntryInfo> entry = m_archive.Entry(i);
        if (!entry) {
            progress.StepIt(1);
            continue;
        }
        progress.SetMessage(entry->name);

        QString why;
        if (!ZipArchive::IsSafeEntryName(entry->name, &why)) {
            refuse(FormatText("\"%s\": %s", entry->name, why));
            progress.StepIt(1);
            continue;
        }
        if (!entry->isFolder) {
            // This choice between stored path and bare name must match the one given to
            // ExtractToFolder below, or the question would be about a different file from the one
            // written.
            const QString target = QDir(destinationFolder).absoluteFilePath(
                current.fullPaths ? entry->name : GetFileNameFromPath(entry->name));
            // When everything may be overwritten regardless of age there is nothing to decide, so
            // the disk is not even asked.
            if ((current.onlyNewer || !current.overwriteWithoutAsking) && QFileInfo::exists(target)) {
                bool stop = false;
                if (!ShouldRestore(*entry, target, current, noToAll, stop)) {
                    if (stop) {
                        progress.Cancel();
                        cancelled = true;
                        break;
                    }
                    progress.StepIt(1);
                    continue;
                }
            }
        }

        // Folder entries are made with their stored folders, so the folder an
        // entry names exists afterwards. An entry that cannot be restored (a
        // link, damaged data, a file that cannot be written) is reported in
        // the summary; the entries after it are still restored.
        if (!m_archive.ExtractToFolder(i, destinationFolder, entry->isFolder || current.fullPaths)) {
            if (m_archive.LastErrorKind() != ZipArchive::ErrorKind::UnsafeName)
                failed = true;
            refuse(m_archive.LastError());
            progress.StepIt(1);
            continue;
        }
        if (!entry->isFolder)
            ++m_filesRestored;
        progress.StepIt(1);
    }
    cancelled = cancelled || progress.IsCancelled(); // read before Close clears it
    m_archive.Close();
    progress.Close();

    // One summary: how many were restored, then which entries were not.
    QString summary = FormatText(ChooseCountWords(LoadMessageString(kStrRestoreDone), {m_fileCount}), m_filesRestored, m_fileCount);
    if (refusedCount > 0) {
        summary += QStringLiteral("\r\n") + LoadMessageString(kStrNotRestored) + QStringLiteral("\r\n")
            + refused.join(QStringLiteral("\r\n"));
        if (refusedCount > refused.size())
            summary += FormatText("\r\n(+%d)", refusedCount - refused.size());
    }
    if (cancelled && m_filesRestored < m_fileCount) {
        // A restore cancelled before anything was restored or refused ends without a message.
        if (m_filesRestored > 0 || refusedCount > 0)
            ShowMessage(kMessageStop, LoadMessageString(kStrRestoreCancelledHeading), summary);
        return false;
    }
    if (refusedCount > 0)
        ShowMessage(kMessageStop, LoadMessageString(kStrRestoreHeading), summary);
    else
        MessageBoxRes(0, kStrRestoreHeading, summary);
    return !failed;
}

// The meaning of destination depends on the archive: with exactly one entry it is the file to
// write, otherwise a folder that receives the files without their stored folders. An archive with
// no entries gives false, and the first failure ends the loop. Errors are returned without a
// message box.
bool CZipBackup::Extract(const QString& archivePath, const QString& destination, int /*flag*/)
{
    if (archivePath.isEmpty() || destination.isEmpty() || !QFileInfo(archivePath).isFile())
        return false;
    m_archive.Close();
    if (!m_archive.Open(archivePath))
        return false;
    m_fileCount = m_archive.EntryCount();
    bool ok = m_fileCount > 0;
    if (m_fileCount == 1) {
        ok = m_archive.ExtractToFile(0, destination);
    } else {
        for (int i = 0; i < m_fileCount && ok; ++i) {
            const std::optional<ZipEntryInfo> entry = m_archive.Entry(i);
            if (entry && entry->isFolder)
                continue;
            ok = m_archive.ExtractToFolder(i, destination, false);
        }
    }
    m_archive.Close();
    return ok;
}

// Writes the packed resource to a temporary file and unpacks that into a second one, whose path is
// returned; an empty string means failure. The resource must hold a single entry, since Extract is
// given a file path as its destination.
QString CZipBackup::ExtractResourceZip(int resourceId, bool fromProgramFile)
{
    QString zipPath;
    if (!ExtractResourceToFile(resourceId, QStringLiteral("TMR"), zipPath, fromProgramFile))
        return QString();
    // Takes charge of the packed file only once it exists, and holds it until the function ends,
    // after Extract has read it.
    const ScopedTempFile packed(zipPath);
    ScopedTempFile unpacked = ScopedTempFile::Create(QString::fromLatin1(kTempFilePrefix));
    if (!unpacked.IsValid() || !Extract(zipPath, unpacked.Path()))
        return QString();
    // Release hands the unpacked file over to the caller, who has to remove it when done.
    return unpacked.Release();
}

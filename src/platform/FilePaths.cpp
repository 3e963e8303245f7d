/*
 * Splits, converts and compares paths, and answers a few questions about what lies on disk. The
 * splitting functions work on the text alone and share LastSeparator, so they agree on where a
 * file name starts. ToLocalPath is also purely textual, whereas IsPathInside sends both of its
 * paths through ResolvePath, which reads the links on disk. Nothing is cached between calls.
 */
#include "platform/FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QStandardPaths>
#include <QStorageInfo>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

qsizetype LastSeparator(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == u'/' || c == u'\\' || c == u':')
            return i;
    }
    // With -1 the callers' sep + 1 becomes 0, so a bare name is taken whole.
    return -1;
}

bool HasDrive(const QString& path)
{
    // Only ASCII letters count as drives, and the size is tested first because at() needs a valid
    // index.
    return path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter() && path.at(0).unicode() < 128;
}

// Appends the components of a path to the front of the queue, in order.
void PushFront(std::deque<std::string>& queue, const fs::path& path)
{
    // Gathered first and inserted as one block; pushing the parts to the front singly would
    // reverse them.
    std::deque<std::string> parts;
    for (const fs::path& part : path.relative_path())
        parts.push_back(part.string());
    queue.insert(queue.begin(), parts.begin(), parts.end());
}

// Resolves an absolute path the way the kernel would: component by
// component, following every symbolic link (also one whose target does not
// exist) and applying ".." to what the links led to. Components that do not
// exist are taken as they are. Empty when links loop.
std::optional<fs::path> ResolvePath(const fs::path& absolute)
{
    std::deque<std::string> queue;
    PushFront(queue, absolute);
    fs::path current("/");
    int links = 0;
    while (!queue.empty()) {
        const std::string part = queue.front();
        queue.pop_front();
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // The parent of "/" is "/", so surplus ".." components stay at the root.
            current = current.parent_path();
            continue;
        }
        fs::path next = current / part;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(next, ec);
        if (!ec && fs::is_symlink(status)) {
            // The count is over the whole walk, and the 41st link gives up; this is what ends a
            // loop of links.
            if (++links > 40)
                return std::nullopt;
            const fs::path target = fs::read_symlink(next, ec);
            if (ec)
                return std::nullopt;
            // For a relative target, current is still the folder holding the link, as next was not
            // taken over: with /a/link leading to ../b, the walk goes from /a to / and then to /b.
            if (target.is_absolute())
                current = "/";
            // The target's parts go before the components still waiting, so a later ".." applies
            // to where the link led.
            PushFront(queue, target);
            continue;
        }
        current = std::move(next);
    }
    return current;
}

fs::path ToFsPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

} // namespace

QString GetFileDirectory(const QString& path)
{
    const qsizetype sep = LastSeparator(path);
    if (sep < 0)
        return QString();
    return path.left(sep + 1);
}

QString GetFileNameFromPath(const QString& path)
{
    return path.mid(LastSeparator(path) + 1);
}

QString GetFileBaseName(const QString& path)
{
    const QString name = GetFileNameFromPath(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last dot cuts: "a.tar.gz" gives "a.tar", and ".profile" gives an empty name.
    return dot < 0 ? name : name.left(dot);
}

QString GetFileExtension(const QString& path)
{
    const QString name = GetFileNameFromPath(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

QString RemoveFileExtension(const QString& path)
{
    const qsizetype sep = LastSeparator(path);
    const qsizetype dot = path.lastIndexOf(u'.');
    // One test covers both cases: in "/my.data/tree" the dot at 3 lies before the separator at 8,
    // and with neither present -1 > -1 is false.
    return dot > sep ? path.left(dot) : path;
}

QString MakeUniqueFileName(const QString& pattern)
{
    const qsizetype field = pattern.indexOf(QStringLiteral("%d"));
    // Without a field each round would try the same name, so the pattern is returned even if that
    // file exists.
    if (field < 0)
        return pattern;
    for (int n = 1;; ++n) {
        // Starts from the pattern again, because field is an index into it. The name is only found
        // free, not reserved.
        QString name = pattern;
        name.replace(field, 2, QString::number(n));
        if (!QFileInfo::exists(name))
            return name;
    }
}

qint64 GetFileModifiedTime(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.lastModified().toSecsSinceEpoch() : 0;
}

QString GetDocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QDir().mkpath(folder);
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString ToLocalPath(const QString& storedPath, const QString& baseFolder)
{
    QString path = storedPath.trimmed();
    if (path.isEmpty())
        return QString();
    // Backslashes are turned first so that the tests below need to know one separator only.
    path.replace(u'\\', u'/');
    // "C:\data" becomes "/data", but "C:tree.db" becomes the relative "tree.db" and is then placed
    // under baseFolder.
    if (HasDrive(path))
        path.remove(0, 2);
    // Reached when the stored path was a bare drive such as "C:".
    if (path.isEmpty())
        return baseFolder.isEmpty() ? QStringLiteral("/") : QDir::cleanPath(baseFolder);
    if (!path.startsWith(u'/') && !baseFolder.isEmpty())
        path = baseFolder + u'/' + path;
    return QDir::cleanPath(path);
}

bool IsSameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const auto resolved = [](const QString& path) {
        // canonicalFilePath() is empty for a file that does not exist, hence the fallback to the
        // cleaned spelling.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
    };
    return resolved(a) == resolved(b);
}

bool IsPathInside(const QString& folder, const QString& path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString absoluteFolder = QDir(folder).absolutePath();
    // Joined without cleaning: removing "link/.." as text would drop the link before ResolvePath
    // could follow it.
    const QString absolutePath = QDir::isAbsolutePath(path) ? path : absoluteFolder + u'/' + path;

    const std::optional<fs::path> base = ResolvePath(ToFsPath(absoluteFolder));
    const std::optional<fs::path> target = ResolvePath(ToFsPath(absolutePath));
    // A path whose links cannot be resolved counts as outside.
    if (!base || !target)
        return false;

    // Compare whole components, so "/data/ab" is not inside "/data/a".
    auto b = base->begin();
    auto t = target->begin();
    for (; b != base->end(); ++b, ++t) {
        // A target that runs out first is a parent of the folder, not inside it.
        if (t == target->end() || *b != *t)
            return false;
    }
    return true;
}

bool IsVolumeAvailable(const QString& path)
{
    const QString local = ToLocalPath(path);
    if (local.isEmpty())
        return false;
    QString probe = QDir(local).absolutePath();
    // Climbs to the nearest existing folder, since QStorageInfo needs something that exists; the
    // root is its own parent, which ends the climb.
    while (!QFileInfo::exists(probe)) {
        const QString parent = QFileInfo(probe).absolutePath();
        if (parent == probe)
            return false;
        probe = parent;
    }
    const QStorageInfo storage(probe);
    return storage.isValid() && storage.isReady();
}

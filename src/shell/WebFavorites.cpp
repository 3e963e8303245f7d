/*
 * Keeps web links as small INI text files in a folder tree, and checks addresses the user types.
 * Reading goes down the tree recursively into nested values that hold no open files, and the
 * command order is a flat walk over that result. Nothing is cached: a link just added shows only
 * after the folder is read again. Adding and address checking are separate steps, since adding
 * stores the address it is given without checking its scheme.
 */
#include "shell/WebFavorites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

#include <algorithm>

namespace {

// Applied both when a shortcut is written and when it is read, so an address cut on writing is not
// cut further on reading.
constexpr int kMaxUrlLength = 2048;
constexpr int kMaxTitleLength = 120;
const QString kExtension = QStringLiteral(".url");

bool LessIgnoringCase(const QString& a, const QString& b)
{
    // Names that differ only in case fall back to the exact comparison, so their order does not
    // depend on how the directory listed them.
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

// A title as a file name: no folder separators, control characters or
// leading dots, so that it stays a plain file of the folder.
QString FileNameOfTitle(const QString& title)
{
    QString name;
    for (const QChar c : title.trimmed()) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            name.append(u'_');
        else
            name.append(c);
    }
    // Runs after the separators are replaced: "../x" has become ".._x" by now and ends as "_x".
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    name = name.left(kMaxTitleLength).trimmed();
    // A title of nothing but dots or spaces leaves no name, and the file would otherwise be called
    // just ".url".
    return name.isEmpty() ? QStringLiteral("Link") : name;
}

void AppendUrls(const FavoriteFolder& folder, QStringList* urls)
{
    // A link without an address still adds its empty text. Skipping it would shift the links after
    // it against their commands.
    for (const FavoriteLink& link : folder.links)
        urls->append(link.url);
    for (const FavoriteFolder& sub : folder.folders)
        AppendUrls(sub, urls);
}

} // namespace

namespace WebFavorites {

QString Folder()
{
    // The folder is only named here and may not exist yet; Add creates it when the first link is
    // saved.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Favorites");
}

QString ReadUrl(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    bool inSection = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            // Each section heading decides anew, so a URL entry under another section is passed
            // over.
            inSection = line.compare(QStringLiteral("[InternetShortcut]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        // Splits at the first equals sign only, which keeps later ones in the address:
        // "URL=page?id=7" gives "page?id=7". The first URL entry of the section wins, even when it
        // is empty.
        const int equals = line.indexOf(u'=');
        if (inSection && equals > 0 && line.left(equals).trimmed().compare(QStringLiteral("URL"), Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed().left(kMaxUrlLength);
    }
    return QString();
}

FavoriteFolder Read(const QString& folder)
{
    FavoriteFolder result;
    const QDir dir(folder);
    result.name = dir.dirName();
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        // The extension compares exactly, as the shortcut files name it.
        if (!file.fileName().endsWith(kExtension) || file.fileName().size() <= kExtension.size())
            continue;
        // A shortcut that cannot be read stays in the list with an empty address, since ReadUrl
        // answers both cases the same way.
        result.links.append({file.fileName().chopped(kExtension.size()), ReadUrl(file.filePath())});
    }
    std::sort(result.links.begin(), result.links.end(),
        [](const FavoriteLink& a, const FavoriteLink& b) { return LessIgnoringCase(a.title, b.title); });
    // No links to follow out of the folder's own tree.
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& sub : folders) {
        FavoriteFolder child = Read(sub.filePath());
        // The child has already dropped its own empty sub-folders, so looking at its two lists is
        // enough to judge every depth below it.
        if (!child.links.isEmpty() || !child.folders.isEmpty())
            result.folders.append(child);
    }
    std::sort(result.folders.begin(), result.folders.end(),
        [](const FavoriteFolder& a, const FavoriteFolder& b) { return LessIgnoringCase(a.name, b.name); });
    return result;
}

QStringList UrlsInCommandOrder(const FavoriteFolder& folder)
{
    QStringList urls;
    AppendUrls(folder, &urls);
    // Both ends of the command range count, which makes room for 4608 - 3584 + 1 = 1025 addresses;
    // links beyond that are cut off.
    return urls.mid(0, kLastCommand - kFirstCommand + 1);
}

QString Add(const QString& folder, const QString& title, const QString& url)
{
    if (url.isEmpty() || !QDir().mkpath(folder))
        return QString();
    const QString base = FileNameOfTitle(title);
    QString path = QDir(folder).filePath(base + kExtension);
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(kExtension));
    QFile file(path);
    // NewOnly makes the open fail if a file of this name has appeared since the check above, so an
    // existing file is not overwritten.
    if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        return QString();
    QString line = url;
    // A line break inside the address would end the URL entry early and start another line in the
    // file.
    line.remove(u'\r');
    line.remove(u'\n');
    const QByteArray text = QStringLiteral("[InternetShortcut]\r\nURL=%1\r\n").arg(line.left(kMaxUrlLength)).toUtf8();
    if (file.write(text) != text.size()) {
        // A short write would leave a damaged shortcut that the next Read lists, so the partial
        // file goes.
        file.remove();
        return QString();
    }
    return path;
}

QString NormalisedAddress(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QString();
    // A scheme the user typed stands; only a bare address is completed.
    const QString typedScheme = QUrl(text, QUrl::StrictMode).scheme().toLower();
    if (!typedScheme.isEmpty() && typedScheme != QLatin1String("http") && typedScheme != QLatin1String("https")
        && typedScheme != QLatin1String("file"))
        return QString();
    const QUrl url = QUrl::fromUserInput(text);
    if (!url.isValid())
        return QString();
    // Checked again because fromUserInput picks a scheme itself: a bare host name beginning with
    // "ftp." is completed to an ftp address, which the first check could not see.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("file"))
        return QString();
    return url.toString(QUrl::FullyEncoded);
}

} // namespace WebFavorites

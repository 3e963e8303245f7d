/*
 * Steps through a web report's pages by name and copies the report to another place. Stepping
 * keeps no current position: each call brings the shown address, whose base name is matched
 * against m_pageFiles, and the target is rebuilt with that address's folder and suffix. SaveAs
 * copies the opened page first, then the other pages and the images folder, each through
 * CopyReplacingWeb.
 */
#include "layout/GenWebDoc.h"

#include "platform/FileKinds.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// A file URL becomes a path and anything else passes unchanged, so callers can hand in either
// form.
QString LocalPathOf(const QString& address)
{
    const QUrl url(address);
    if (url.isLocalFile())
        return url.toLocalFile();
    return address;
}

bool CopyReplacingWeb(const QString& from, const QString& to)
{
    if (QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath())
        return true;
    // A page replaces only a page, a picture only a picture of its format.
    const QString suffix = QFileInfo(to).suffix().toLower();
    const FileKind kind = suffix.startsWith(QLatin1String("htm")) ? FileKind::Html : PictureFileKind(suffix);
    if (!MayWriteOver(to, kind))
        return false;
    // The copy goes to a side file first, so a copy that fails leaves the old target in place.
    // QFile::copy and QFile::rename refuse an existing destination, hence both removals.
    const QString temporary = to + QStringLiteral(".part");
    QFile::remove(temporary);
    if (!QFile::copy(from, temporary))
        return false;
    QFile::remove(to);
    if (!QFile::rename(temporary, to)) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace

QString CGenWebDoc::BaseNameOf(const QString& address)
{
    return QFileInfo(LocalPathOf(address)).completeBaseName();
}

QString CGenWebDoc::StartAddress() const
{
    if (!m_pathName.isEmpty())
        return m_pathName;
    return m_pageFiles.isEmpty() ? QString() : m_pageFiles.first();
}

QString CGenWebDoc::TargetOf(Step step, const QString& shownAddress) const
{
    if (m_pageFiles.isEmpty())
        return {};
    const QString shown = BaseNameOf(shownAddress);
    QString target;
    switch (step) {
    case kFirst: target = m_pageFiles.first(); break;
    case kLast: target = m_pageFiles.last(); break;
    case kNext:
        // Stops one short, so the last page has no next; a page not in the list also leaves target
        // empty. The inner break ends only the loop.
        for (qsizetype i = 0; i + 1 < m_pageFiles.size(); ++i) {
            if (m_pageFiles.at(i) == shown) {
                target = m_pageFiles.at(i + 1);
                break;
            }
        }
        break;
    case kPrevious:
        for (qsizetype i = 1; i < m_pageFiles.size(); ++i) {
            if (m_pageFiles.at(i) == shown) {
                target = m_pageFiles.at(i - 1);
                break;
            }
        }
        break;
    }
    if (target.isEmpty())
        return {};
    const QFileInfo info(LocalPathOf(shownAddress));
    // With pages r1, r2 and r3, a next step from /out/r2.HTM gives /out/r3.htm. A root folder
    // already ends with a slash, so none is added there.
    QString folder = info.path();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + target + QLatin1Char('.') + info.suffix().toLower();
}

bool CGenWebDoc::IsStepEnabled(Step step, const QString& shownAddress) const
{
    if (m_pageFiles.isEmpty())
        return false;
    const QString shown = BaseNameOf(shownAddress);
    // With a single page shown, first and last are the same name and all four steps are off.
    if (step == kFirst || step == kPrevious)
        return shown != m_pageFiles.first();
    return shown != m_pageFiles.last();
}

CGenWebDoc::SaveResult CGenWebDoc::SaveAs(const QString& path) const
{
    SaveResult result;
    if (path.compare(m_pathName, Qt::CaseInsensitive) == 0) {
        result.saved = true;
        return result;
    }
    if (!CopyReplacingWeb(m_pathName, path)) {
        result.notCopied.append(m_pathName);
        return result;
    }
    // The other pages of the set and the pictures go beside the copy, so
    // that its links still lead somewhere.
    const QFileInfo source(m_pathName);
    const QDir sourceDir = source.absoluteDir();
    const QDir targetDir = QFileInfo(path).absoluteDir();
    const QString extension = source.suffix();
    if (sourceDir != targetDir) {
        for (const QString& page : m_pageFiles) {
            const QString name = page + QLatin1Char('.') + extension;
            if (name.compare(source.fileName(), Qt::CaseInsensitive) == 0)
                continue;
            const QString from = sourceDir.filePath(name);
            // A failure is noted and the loop goes on, so the answer also names later files.
            if (!QFileInfo::exists(from) || !CopyReplacingWeb(from, targetDir.filePath(name)))
                result.notCopied.append(from);
        }
        const QDir images(sourceDir.filePath(QStringLiteral("images")));
        if (images.exists()) {
            QDirIterator it(images.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString from = it.next();
                // The relative path keeps subfolders: saving from /a to /b takes /a/images/x/1.jpg
                // to /b/images/x/1.jpg.
                const QString relative = sourceDir.relativeFilePath(from);
                const QString to = targetDir.filePath(relative);
                if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !CopyReplacingWeb(from, to))
                    result.notCopied.append(from);
            }
        }
    }
    // One file left out makes saved false, although the opened page itself was copied.
    result.saved = result.notCopied.isEmpty();
    return result;
}

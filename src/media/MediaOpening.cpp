/*
 * Sorts a stored path or web address into open, ask, refuse or not found. DecideMediaOpening first
 * settles addresses by their scheme; a file address or a plain path goes on to the checks on disk.
 * There the refusals come before the look at known document types, so a known extension cannot
 * outvote an execute permission or a script's first bytes.
 */
#include "media/MediaOpening.h"

#include "model/MediaSet.h"
#include "platform/FilePaths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {

// Extensions of programs, scripts and launchers on any system the files may
// have come from.
const QStringList& RunnableExtensions()
{
    // The search in this list compares letter case, so an entry matches only an extension given in
    // lower case.
    static const QStringList extensions = {QStringLiteral("desktop"), QStringLiteral("sh"), QStringLiteral("bash"),
        QStringLiteral("csh"), QStringLiteral("ksh"), QStringLiteral("zsh"), QStringLiteral("fish"), QStringLiteral("py"),
        QStringLiteral("pl"), QStringLiteral("rb"), QStringLiteral("php"), QStringLiteral("js"), QStringLiteral("jar"),
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("ps1"),
        QStringLiteral("vbs"), QStringLiteral("wsf"), QStringLiteral("msi"), QStringLiteral("scr"), QStringLiteral("pif"),
        QStringLiteral("lnk"), QStringLiteral("appimage"), QStringLiteral("run"), QStringLiteral("bin"),
        QStringLiteral("command"), QStringLiteral("so"), QStringLiteral("deb"), QStringLiteral("rpm")};
    return extensions;
}

bool IsKnownDocumentType(const QString& extension)
{
    // The kinds' lists are searched in upper case, and the loop takes each number from kPicture to
    // kDocument for a kind.
    const QString upper = extension.toUpper();
    for (int kind = CMediaSet::kPicture; kind <= CMediaSet::kDocument; ++kind) {
        if (CMediaSet::KindExtensions(kind).contains(upper))
            return true;
    }
    return false;
}

// A file of fewer than two bytes cannot match, since read gives back only what is there.
bool StartsLikeAScript(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "#!";
}

} // namespace

MediaOpenDecision DecideMediaOpening(const QString& path)
{
    const QUrl url(path, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && scheme.size() > 1) {
        // A drive letter parses as a one-letter scheme; anything longer is
        // an address.
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
            return url.host().isEmpty() ? MediaOpenDecision::kRefuse : MediaOpenDecision::kOpen;
        if (scheme != QLatin1String("file"))
            return MediaOpenDecision::kRefuse;
    }
    const QString local = url.isLocalFile() ? url.toLocalFile() : path;
    const QFileInfo info(local);
    if (!info.exists())
        return MediaOpenDecision::kNotFound;
    // A folder passes the test for existence and is refused here.
    if (!info.isFile())
        return MediaOpenDecision::kRefuse;
    const QFile::Permissions runnable = QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther | QFile::ExeOwner;
    const QString extension = GetFileExtension(local);
    if ((info.permissions() & runnable) || RunnableExtensions().contains(extension) || StartsLikeAScript(local))
        return MediaOpenDecision::kRefuse;
    return IsKnownDocumentType(extension) ? MediaOpenDecision::kOpen : MediaOpenDecision::kAsk;
}

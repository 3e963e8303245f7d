/*
 * Copies a resource into a file, reading it whole from the program's own Qt resources or from the
 * file the installed locator names. The locator is one shared function object, empty until
 * SetLanguageResourceLocator swaps one in.
 */
#include "platform/ResourceFiles.h"

#include "platform/TempFiles.h"

#include <QFile>

#include <utility>

namespace {

LanguageResourceLocator& InstalledLocator()
{
    static LanguageResourceLocator locator;
    return locator;
}

} // namespace

LanguageResourceLocator SetLanguageResourceLocator(LanguageResourceLocator locator)
{
    std::swap(InstalledLocator(), locator);
    return locator;
}

bool ExtractResourceToFile(int resourceId, const QString& resourceType, QString& path, bool fromProgram)
{
    QString source = QStringLiteral(":/%1/%2").arg(resourceType).arg(resourceId);
    if (!fromProgram) {
        const LanguageResourceLocator& locator = InstalledLocator();
        source = locator ? locator(resourceType, resourceId) : QString();
        if (source.isEmpty())
            return false;
    }
    QFile resource(source);
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = resource.readAll();

    // Remembered now because path is filled in below; on failure only a name made here is cleared
    // again, while the caller's own path is kept.
    const bool madeName = path.isEmpty();
    if (madeName) {
        path = CreateTempFileName(QString::fromLatin1(kTempFilePrefix));
        if (path.isEmpty())
            return false;
    }
    QFile out(path);
    // The flush brings out a buffered write error before success is reported.
    const bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size()
                         && out.flush();
    out.close();
    if (!written) {
        QFile::remove(path);
        if (madeName)
            path.clear();
        return false;
    }
    return true;
}

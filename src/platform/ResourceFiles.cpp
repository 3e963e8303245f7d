#include "platform/ResourceFiles.h"

#include "platform/TempFiles.h"

#include <QFile>

bool ExtractResourceToFile(int resourceId, const QString& resourceType, QString& path, bool fromProgram)
{
    if (!fromProgram)
        return false;
    QFile resource(QStringLiteral(":/%1/%2").arg(resourceType).arg(resourceId));
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = resource.readAll();

    const bool madeName = path.isEmpty();
    if (madeName) {
        path = CreateTempFileName(QString::fromLatin1(kTempFilePrefix));
        if (path.isEmpty())
            return false;
    }
    QFile out(path);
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

#include "platform/TempFiles.h"

#include <QDir>
#include <QTemporaryFile>

QString CreateTempFileName(const QString& prefix)
{
    // The file is created here, not only named, so that no other process can
    // take the name between this call and the caller's first write.
    QTemporaryFile file(QDir::tempPath() + u'/' + prefix + QStringLiteral("XXXXXX.tmp"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const QString path = file.fileName();
    file.close();
    return path;
}

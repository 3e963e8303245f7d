/*
 * Runs a test body against one of two disks behind the same interface. The runner builds the disk
 * as a local object and hands it to the body by reference, so the reference must not outlive the
 * call. One disk works with plain files under a mounted folder; the other passes its requests on
 * to a FileFaults made for its folder.
 */
#include "support/SmallDisk.h"

#include "support/FileFaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class TmpfsDisk : public SmallDisk
{
public:
    explicit TmpfsDisk(const QString& mount)
        : m_mount(mount)
    {
    }
    QString Folder() const override { return m_mount; }
    bool Take(const QString& name, qint64 bytes) override
    {
        const QString filler = m_mount + QLatin1Char('/') + name;
        if (bytes < 0)
            return FillFileSystem(filler);
        QFile file(filler);
        // flush empties QFile's buffer here, so a full disk gives false instead of going unseen
        // when the file closes.
        return file.open(QIODevice::WriteOnly) && file.write(QByteArray(bytes, 'r')) == bytes && file.flush();
    }
    void Release(const QString& name) override { QFile::remove(m_mount + QLatin1Char('/') + name); }
    bool MakeReadOnly() override { return RemountReadOnly(m_mount); }

private:
    QString m_mount;
};

class SimulatedDisk : public SmallDisk
{
public:
    SimulatedDisk(const QString& folder, qint64 sizeBytes)
        : m_folder(folder)
        , m_faults(folder)
    {
        m_faults.SetFreeSpace(sizeBytes);
    }
    QString Folder() const override { return m_folder; }
    bool Take(const QString& name, qint64 bytes) override { return m_faults.Take(name, bytes); }
    void Release(const QString& name) override { m_faults.Release(name); }
    bool MakeReadOnly() override
    {
        m_faults.SetReadOnly(true);
        return true;
    }

private:
    QString m_folder;
    FileFaults m_faults;
};

} // namespace

PrivateFileSystemResult RunOnTmpfs(qint64 sizeBytes, const SmallDiskBody& body)
{
    return RunWithPrivateFileSystem(sizeBytes, [&](const QString& mount) {
        TmpfsDisk disk(mount);
        return body(disk);
    });
}

QString RunOnSimulatedDisk(qint64 sizeBytes, const SmallDiskBody& body)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return QStringLiteral("no scratch folder");
    // Declared after scratch, so the disk and its FileFaults are gone before the folder is
    // removed.
    SimulatedDisk disk(scratch.filePath(QStringLiteral("disk")), sizeBytes);
    if (!QDir().mkpath(disk.Folder()))
        return QStringLiteral("no disk folder");
    return body(disk);
}

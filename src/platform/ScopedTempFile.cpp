/*
 * Ties a temporary file's life to a holder: a non-empty m_path means the file is still to be
 * deleted.
 */
#include "platform/ScopedTempFile.h"

#include "platform/TempFiles.h"

#include <QFile>

#include <utility>

ScopedTempFile::ScopedTempFile(const QString& path) : m_path(path) {}

ScopedTempFile::~ScopedTempFile()
{
    Reset();
}

// Emptying the source keeps its destructor from deleting the file that now belongs here.
ScopedTempFile::ScopedTempFile(ScopedTempFile&& other) noexcept : m_path(std::exchange(other.m_path, QString())) {}

ScopedTempFile& ScopedTempFile::operator=(ScopedTempFile&& other) noexcept
{
    if (this != &other) {
        // The file held so far is deleted before the other is taken.
        Reset();
        m_path = std::exchange(other.m_path, QString());
    }
    return *this;
}

ScopedTempFile ScopedTempFile::Create(const QString& prefix)
{
    return ScopedTempFile(CreateTempFileName(prefix));
}

QString ScopedTempFile::Release()
{
    return std::exchange(m_path, QString());
}

void ScopedTempFile::Reset()
{
    if (!m_path.isEmpty()) {
        QFile::remove(m_path);
        m_path.clear();
    }
}

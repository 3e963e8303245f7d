#pragma once

#include <QString>

// Owns a temporary file and deletes it when it goes out of scope, unless
// the caller takes the file over with Release().
class ScopedTempFile
{
public:
    // An empty holder.
    ScopedTempFile() = default;
    // Takes over an existing file (for example one from CreateTempFileName).
    explicit ScopedTempFile(const QString& path);
    ~ScopedTempFile();

    ScopedTempFile(ScopedTempFile&& other) noexcept;
    ScopedTempFile& operator=(ScopedTempFile&& other) noexcept;
    ScopedTempFile(const ScopedTempFile&) = delete;
    ScopedTempFile& operator=(const ScopedTempFile&) = delete;

    // A new unique temporary file with the prefix (see CreateTempFileName);
    // the holder is empty when none could be created.
    static ScopedTempFile Create(const QString& prefix);

    QString Path() const { return m_path; }
    bool IsValid() const { return !m_path.isEmpty(); }

    // Gives up ownership: the file stays and its path is returned.
    QString Release();
    // Deletes the file now.
    void Reset();

private:
    QString m_path;
};

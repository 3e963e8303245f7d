#include "database/FamilyFile.h"

#include "platform/db/DbDatabase.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

constexpr int kSqliteHeaderSize = 100;
constexpr int kApplicationIdOffset = 68;

// The fixed values every SQLite header holds: a page size that is a power
// of two from 512 to 65536 (1 for 65536), format versions 1 or 2 and the
// payload fractions 64, 32 and 32.
bool HeaderHolds(const QByteArray& header)
{
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    const quint32 pageSize = (quint32(bytes[16]) << 8) | bytes[17];
    const bool sizeHolds = pageSize == 1 || (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0);
    const bool versionsHold = bytes[18] >= 1 && bytes[18] <= 2 && bytes[19] >= 1 && bytes[19] <= 2;
    return sizeHolds && versionsHold && bytes[21] == 64 && bytes[22] == 32 && bytes[23] == 32;
}

} // namespace

FamilyFileKind ProbeFamilyFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        return FamilyFileKind::Missing;
    // A FIFO would block the read below until some writer came; devices and
    // sockets are no databases either.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return FamilyFileKind::NotDatabase;
    // Read through SQLite's file layer: this process may hold the file open
    // (DbDatabase::ReadFileStart).
    qint64 size = 0;
    const QByteArray header = DbDatabase::ReadFileStart(path, kSqliteHeaderSize, &size);
    if (size < 0)
        return FamilyFileKind::Unreadable;
    // Jet 3/4 and ACE files: a four-byte page signature, then the format name.
    if (header.size() >= 19 && header.startsWith(QByteArray("\x00\x01\x00\x00", 4))) {
        const QByteArray name = header.mid(4, 15);
        if (name == "Standard Jet DB" || name == "Standard ACE DB")
            return FamilyFileKind::JetDatabase;
    }
    if (header.size() == kSqliteHeaderSize && size % 512 == 0 && size >= 1024
        && header.count('\0') == kSqliteHeaderSize)
        return FamilyFileKind::Damaged; // pages of a database whose first page was wiped
    if (header.size() < kSqliteHeaderSize || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return FamilyFileKind::NotDatabase;
    if (!HeaderHolds(header))
        return FamilyFileKind::Damaged;

    const auto* bytes = reinterpret_cast<const uchar*>(header.constData()) + kApplicationIdOffset;
    const quint32 applicationId = (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8)
        | quint32(bytes[3]);
    return applicationId == kFamilyApplicationId ? FamilyFileKind::Family : FamilyFileKind::OtherSqlite;
}

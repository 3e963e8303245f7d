#include "layout/FontRecord.h"

#include "layout/LayoutArchive.h"
#include "platform/LogFontEx.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace {

// The logical font of the stored forms: 92 bytes in the wide form, the
// 56 bytes after the height in the oldest one.
constexpr int kWideFontInts = 23;
constexpr int kNarrowFontInts = 14;
constexpr int kOldestWideVersion = 3100;
constexpr int kCaseVersion = 3111;
constexpr int kSecondStyleVersion = 3112;
constexpr int kOldMeasuredVersion = 3007;
constexpr int kOldScaleVersion = 3014;

// Collects the record's bytes as they are read, so that the description's
// own reader sees the record whole.
class RecordBytes
{
public:
    explicit RecordBytes(CLayoutArchive& archive) : m_archive(archive) {}
    qint32 Int()
    {
        const qint32 value = m_archive.ReadInt();
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 4);
        return value;
    }
    void Ints(int count)
    {
        for (int i = 0; i < count && !m_archive.Failed(); ++i)
            Int();
    }
    void Double()
    {
        const double value = m_archive.ReadDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        char bytes[8];
        qToLittleEndian(bits, bytes);
        m_bytes.append(bytes, 8);
    }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    CLayoutArchive& m_archive;
    QByteArray m_bytes;
};

} // namespace

void WriteFontRecord(CLayoutArchive& archive, const CLogFontEx& font)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    font.Write(stream);
    archive.WriteRaw(bytes);
}

bool ReadFontRecord(CLayoutArchive& archive, CLogFontEx& font)
{
    RecordBytes record(archive);
    const qint32 version = record.Int();
    if (version >= kOldestWideVersion) {
        record.Ints(kWideFontInts + 2); // the logical font, colour, style word
        record.Double();
        if (version >= kCaseVersion)
            record.Int();
        if (version >= kSecondStyleVersion)
            record.Int();
    } else {
        // The oldest form: the first number was the height.
        record.Ints(kNarrowFontInts + 1); // the rest of the logical font, colour
        const qint32 next = record.Int();
        if (next >= kOldMeasuredVersion) {
            record.Int();
            if (next >= kOldScaleVersion)
                record.Double();
        }
    }
    if (archive.Failed())
        return false;
    QDataStream stream(record.Bytes());
    CLogFontEx read = font;
    if (!read.Read(stream)) {
        archive.Fail(QStringLiteral("A font description at byte %1 is damaged.").arg(archive.Position()));
        return false;
    }
    font = read;
    return true;
}


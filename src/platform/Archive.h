// The archive format of the program's own binary files (query, chart,
// report and option files): 32-bit little-endian integers, 8-byte
// little-endian doubles, and strings as the framework wrote them: the mark
// FF FE FF for UTF-16, then the length in characters (one byte below 255,
// else FF and 16 bits below 0xFFFE, else FF FF FF and 32 bits), then the
// characters in UTF-16LE. Strings without the mark are 8-bit (Latin-1).
//
// Guarantees:
//   * The reader never reads past the end: a short read sets Failed(),
//     gives 0 or an empty string, and every later read fails too. A length
//     longer than what remains fails at once (no allocation for it).
//   * The writer always writes the UTF-16 form.
#pragma once

#include <QByteArray>
#include <QString>

// Each kind of value written onto the end of any buffer, in the one form
// every archive of the program writes (the layout archive writes through
// these too).
namespace ArchiveBytes {
void AppendInt(QByteArray& bytes, qint32 value);
void AppendWord(QByteArray& bytes, quint16 value);
void AppendDouble(QByteArray& bytes, double value);
void AppendString(QByteArray& bytes, const QString& text);
} // namespace ArchiveBytes

class CArchiveWriter
{
public:
    void Int(qint32 value);
    void Double(double value);
    void String(const QString& text);
    void Raw(const QByteArray& bytes) { m_bytes += bytes; }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

class CArchiveReader
{
public:
    explicit CArchiveReader(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint32 Int();
    double Double();
    QString String();
    QByteArray Raw(qsizetype size);
    bool Failed() const { return m_failed; }
    bool AtEnd() const { return m_pos >= m_bytes.size(); }

private:
    bool Take(qsizetype size);
    quint32 Unsigned(int size);

    QByteArray m_bytes;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

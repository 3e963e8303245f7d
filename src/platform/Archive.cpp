/*
 * Turns integers, doubles and strings into little-endian bytes and back. The writer passes values
 * to the Append functions, which extend a buffer; the reader walks its own bytes with a position
 * and asks Take before each read. A refused read sets a flag that stays set, so a caller can read
 * a whole record and check Failed() once. Values carry no type tag and must be read in the order
 * they were written.
 */
#include "platform/Archive.h"

#include <QtEndian>

#include <cstring>

namespace ArchiveBytes {

void AppendInt(QByteArray& bytes, qint32 value)
{
    char data[4];
    qToLittleEndian(value, data);
    bytes.append(data, 4);
}

void AppendWord(QByteArray& bytes, quint16 value)
{
    char data[2];
    qToLittleEndian(value, data);
    bytes.append(data, 2);
}

void AppendDouble(QByteArray& bytes, double value)
{
    quint64 bits = 0;
    // Copies the bit pattern unchanged, so that the byte order can be fixed on an integer.
    std::memcpy(&bits, &value, sizeof bits);
    char data[8];
    qToLittleEndian(bits, data);
    bytes.append(data, 8);
}

void AppendString(QByteArray& bytes, const QString& text)
{
    bytes.append("\xFF\xFE\xFF", 3);
    const qsizetype length = text.size();
    // Length 300 (0x012C) becomes FF 2C 01. 0xFFFE and 0xFFFF take the 32-bit form, as in the
    // 16-bit place they stand for the mark and a longer length.
    if (length < 0xFF) {
        bytes.append(char(length));
    } else if (length < 0xFFFE) {
        bytes.append('\xFF');
        AppendWord(bytes, quint16(length));
    } else {
        bytes.append("\xFF\xFF\xFF", 3);
        AppendInt(bytes, qint32(length));
    }
    for (QChar c : text)
        AppendWord(bytes, c.unicode());
}

} // namespace ArchiveBytes

void CArchiveWriter::Int(qint32 value)
{
    ArchiveBytes::AppendInt(m_bytes, value);
}

void CArchiveWriter::Double(double value)
{
    ArchiveBytes::AppendDouble(m_bytes, value);
}

void CArchiveWriter::String(const QString& text)
{
    ArchiveBytes::AppendString(m_bytes, text);
}

bool CArchiveReader::Take(qsizetype size)
{
    // Comparing with the remainder avoids the overflow that m_pos + size could have. Take only
    // checks; the caller advances m_pos.
    if (m_failed || size < 0 || m_bytes.size() - m_pos < size) {
        m_failed = true;
        return false;
    }
    return true;
}

quint32 CArchiveReader::Unsigned(int size)
{
    if (!Take(size))
        return 0;
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(m_bytes.at(m_pos + i));
    m_pos += size;
    return value;
}

qint32 CArchiveReader::Int()
{
    return qint32(Unsigned(4));
}

double CArchiveReader::Double()
{
    if (!Take(8))
        return 0.0;
    const quint64 bits = qFromLittleEndian<quint64>(m_bytes.constData() + m_pos);
    m_pos += 8;
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArray CArchiveReader::Raw(qsizetype size)
{
    if (!Take(size))
        return QByteArray();
    const QByteArray bytes = m_bytes.mid(m_pos, size);
    m_pos += size;
    return bytes;
}

QString CArchiveReader::String()
{
    bool wide = false;
    quint32 length = 0;
    // For FF FE FF 05, the first pass reads FF and then 0xFFFE, the mark; the second reads length
    // 5. A failed read gives 0, which ends the loop.
    for (;;) {
        length = Unsigned(1);
        if (length < 0xFF)
            break;
        length = Unsigned(2);
        if (length == 0xFFFE && !wide) {
            wide = true; // the UTF-16 mark; the length follows
            continue;
        }
        if (length == 0xFFFF)
            length = Unsigned(4);
        break;
    }
    const qsizetype bytes = qsizetype(length) * (wide ? 2 : 1);
    if (m_failed || !Take(bytes))
        return QString();
    QString text;
    if (wide) {
        text.resize(qsizetype(length));
        for (quint32 i = 0; i < length; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(m_bytes.constData() + m_pos + 2 * i));
    } else {
        text = QString::fromLatin1(m_bytes.constData() + m_pos, bytes);
    }
    m_pos += bytes;
    return text;
}

#include "foundation/EncodedTextFile.h"

#include "foundation/Ansel.h"
#include "foundation/Languages.h"
#include "platform/CodePages.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace {

// For a code page iconv lacks: Windows Western European.
constexpr int kDefaultFileCodePage = 1252;
constexpr qint64 kReadChunk = 64 * 1024;
constexpr int kSniffLength = 12;
constexpr char16_t kReplacementChar = 0xFFFD;

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Removes a final "\r\n", else one final carriage return or line feed.
void StripLineEnd(QString& line)
{
    if (line.endsWith(QLatin1String("\r\n")))
        line.chop(2);
    else if (line.endsWith(u'\r') || line.endsWith(u'\n'))
        line.chop(1);
}

bool IsAnselWritable(QStringView decomposed)
{
    for (QChar ch : decomposed) {
        if (ch.unicode() > 127) {
            QByteArray probe;
            QString one(ch);
            // A combining solidus or horn is written by changing its letter.
            if (ch.unicode() != 0x0337 && ch.unicode() != 0x0338 && ch.unicode() != 0x031B
                && (UnicodeToAnsel(one, probe), probe == "?"))
                return false;
        }
    }
    return true;
}

// Decomposes each character whose parts ANSEL can carry; a character that
// ANSEL cannot carry stays whole so that it becomes one "?".
void DecomposeLineForAnsel(QStringView text, QString& result)
{
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    const qsizetype n = composed.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = composed[i];
        if (ch.unicode() <= 127) {
            // A run of ASCII goes over whole: most text is nothing else.
            qsizetype end = i + 1;
            while (end < n && composed[end].unicode() <= 127)
                ++end;
            result.append(QStringView(composed).mid(i, end - i));
            i = end - 1;
            continue;
        }
        qsizetype len = 1;
        if (ch.isHighSurrogate() && i + 1 < n && composed[i + 1].isLowSurrogate())
            len = 2;
        const QStringView one = QStringView(composed).mid(i, len);
        const QString parts = one.toString().normalized(QString::NormalizationForm_D);
        result.append(IsAnselWritable(parts) ? parts : one.toString());
        i += len - 1;
    }
}

// Below the combining marks (U+0300) every character is its own composed
// form, and none composes with the one before it.
constexpr char16_t kFirstCombiningMark = 0x0300;

// What DecomposeLineForAnsel makes of each character below the combining
// marks, worked out once.
const QString& AnselPartsBelowCombiningMarks(char16_t c)
{
    static const std::array<QString, kFirstCombiningMark> table = [] {
        std::array<QString, kFirstCombiningMark> parts;
        for (char16_t u = 0; u < kFirstCombiningMark; ++u) {
            const QChar one(u);
            if (u <= 127) {
                parts[u] = QString(one);
            } else {
                const QString decomposed = QString(one).normalized(QString::NormalizationForm_D);
                parts[u] = IsAnselWritable(decomposed) ? decomposed : QString(one);
            }
        }
        return parts;
    }();
    return table[c];
}

// The same, line by line: a line of ASCII alone (most of them) goes over
// as it is, a line of letters below the combining marks letter by letter
// from the table. Nothing composes or reorders across a line feed, so each
// line comes out as it would inside the whole text.
QString DecomposeForAnsel(QStringView text)
{
    QString result;
    result.reserve(text.size() + text.size() / 4);
    const qsizetype n = text.size();
    for (qsizetype start = 0; start < n;) {
        const qsizetype feed = text.indexOf(u'\n', start);
        const qsizetype end = feed < 0 ? n : feed + 1;
        const QStringView line = text.mid(start, end - start);
        char16_t highest = 0;
        for (const QChar c : line)
            highest = std::max(highest, c.unicode());
        if (highest <= 127) {
            result.append(line);
        } else if (highest < kFirstCombiningMark) {
            for (const QChar c : line) {
                if (c.unicode() <= 127)
                    result.append(c);
                else
                    result.append(AnselPartsBelowCombiningMarks(c.unicode()));
            }
        } else {
            DecomposeLineForAnsel(line, result);
        }
        start = end;
    }
    return result;
}

// The characters of a text that the code page cannot hold; asked only for a
// text that lost something, so the one-by-one conversion stays rare.
int CountUnmappable(int codePage, QStringView text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            len = 2;
        bool lossy = false;
        CodePageFromUnicode(codePage, text.mid(i, len), &lossy);
        if (lossy)
            ++count;
        i += len - 1;
    }
    return count;
}

} // namespace

int CEncodedTextFile::UnwritableCount(unsigned flags, int codePage, QStringView text)
{
    if (flags & (encodingUtf16 | encodingUtf8))
        return 0;
    if (flags & encodingAnsel) {
        QByteArray ansel;
        int lost = 0;
        UnicodeToAnsel(DecomposeForAnsel(text), ansel, &lost);
        return lost;
    }
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    const int cp = IsCodePageSupported(codePage) ? codePage : kDefaultFileCodePage;
    bool lossy = false;
    CodePageFromUnicode(cp, composed, &lossy);
    return lossy ? CountUnmappable(cp, composed) : 0;
}

namespace {

// UTF-16 without a byte-order mark, from the zero bytes of the header line:
// every character of a GEDCOM header ("0 HEAD", "0 @...") is below 256, so
// one byte of each pair is zero (the high byte: the second in little-endian
// order, the first in big-endian), and the other is not.
bool LooksLikeUtf16(const QByteArray& head, bool bigEndian)
{
    constexpr int kMinUnits = 3;
    const qsizetype units = head.size() / 2;
    if (units < kMinUnits)
        return false;
    for (qsizetype u = 0; u < units; ++u) {
        const char high = head.at(2 * u + (bigEndian ? 0 : 1));
        const char low = head.at(2 * u + (bigEndian ? 1 : 0));
        if (high != 0 || low == 0)
            return false;
    }
    return true;
}

} // namespace

CEncodedTextFile::CEncodedTextFile()
    : m_codePage(GetAnsiCodePage(GetDefaultLanguage(false)))
{
}

CEncodedTextFile::~CEncodedTextFile() = default;

bool CEncodedTextFile::Open(const QString& path, unsigned flags, QString* error)
{
    Close();
    DetectEncoding(path, flags);
    m_path = path;

    QIODevice::OpenMode mode;
    const unsigned access = flags & 0x3;
    if (access == modeWrite)
        mode = QIODevice::WriteOnly;
    else if (access == modeReadWrite)
        mode = QIODevice::ReadWrite;
    else
        mode = QIODevice::ReadOnly;
    if (access != modeRead) {
        if (!(flags & modeCreate) && !QFileInfo::exists(path)) {
            if (error)
                *error = QStringLiteral("%1: the file does not exist").arg(path);
            return false;
        }
        if ((flags & modeCreate) && !(flags & modeNoTruncate))
            mode |= QIODevice::Truncate;
        else if (access == modeWrite)
            mode = QIODevice::ReadWrite; // a write-only QFile would be truncated
    }
    m_file.setFileName(path);
    if (!m_file.open(mode)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, m_file.errorString());
        return false;
    }
    return true;
}

void CEncodedTextFile::Close()
{
    if (m_file.isOpen())
        m_file.close();
    m_buffer.clear();
    m_bufferPos = 0;
    m_atEnd = false;
    m_invalidLines = 0;
    m_unmappable = 0;
}

void CEncodedTextFile::DetectEncoding(const QString& path, unsigned& flags)
{
    // Fields of an earlier open must not leak into this one.
    m_isUtf16 = m_isBigEndian = m_isUtf8 = m_crOnly = false;
    m_bomLength = 0;
    if ((flags & typeText) && !(flags & modeCreate) && !(flags & (modeWrite | modeReadWrite))) {
        if (SniffEncoding(path)) {
            flags &= ~unsigned(typeText);
            flags |= typeBinary;
        }
    }
    m_openFlags = flags;
}

bool CEncodedTextFile::SniffEncoding(const QString& path)
{
    m_isUtf16 = m_isBigEndian = m_isUtf8 = m_crOnly = false;
    m_bomLength = 0;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const EncodingMarks marks = SniffBytes(f.read(kSniffLength));
    m_isUtf16 = marks.utf16;
    m_isBigEndian = marks.bigEndian;
    m_isUtf8 = marks.utf8;
    m_crOnly = marks.crOnly;
    m_bomLength = marks.bomLength;
    return m_isUtf16;
}

CEncodedTextFile::EncodingMarks CEncodedTextFile::SniffBytes(QByteArrayView bytes)
{
    EncodingMarks marks;
    const QByteArray head = bytes.first(qMin<qsizetype>(bytes.size(), kSniffLength)).toByteArray();
    const auto starts = [&head](const char* lead, qsizetype len) {
        return head.size() >= len && head.startsWith(QByteArrayView(lead, len));
    };
    // Marks are recognised in files of any length: a short UTF-8 file read as
    // ANSI would show its mark as three odd characters.
    if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
        marks.utf16 = true;
        marks.bigEndian = head.at(0) == '\xFE';
        marks.bomLength = 2;
    } else if (starts("\xEF\xBB\xBF", 3)) {
        marks.utf8 = true;
        marks.bomLength = 3;
    } else if (LooksLikeUtf16(head, false)) {
        marks.utf16 = true;
    } else if (LooksLikeUtf16(head, true)) {
        marks.utf16 = true;
        marks.bigEndian = true;
    } else if (starts("0 HEAD", 6) && !head.contains('\n')) {
        marks.crOnly = true;
    }
    return marks;
}

qint64 CEncodedTextFile::GetPosition() const
{
    return m_file.pos() - (m_buffer.size() - m_bufferPos);
}

qint64 CEncodedTextFile::GetLength() const
{
    return m_file.size();
}

qint64 CEncodedTextFile::SeekToEnd()
{
    m_buffer.clear();
    m_bufferPos = 0;
    m_atEnd = false;
    if (m_file.isOpen())
        m_file.seek(m_file.size());
    return m_file.pos();
}

bool CEncodedTextFile::FillBuffer()
{
    if (m_atEnd)
        return false;
    if (m_bufferPos > 0) {
        m_buffer.remove(0, m_bufferPos);
        m_bufferPos = 0;
    }
    const QByteArray more = m_file.read(kReadChunk);
    if (more.isEmpty()) {
        m_atEnd = true;
        return false;
    }
    m_buffer.append(more);
    return true;
}

void CEncodedTextFile::SkipBom()
{
    if (m_bomLength == 0 || GetPosition() != 0)
        return;
    while (m_buffer.size() - m_bufferPos < m_bomLength && FillBuffer()) {
    }
    m_bufferPos = qMin<qsizetype>(m_bufferPos + m_bomLength, m_buffer.size());
}

bool CEncodedTextFile::ReadString(QString& line)
{
    line.clear();
    if (!m_file.isOpen())
        return false;
    SkipBom();
    if (m_isUtf8 || m_crOnly)
        return ReadSkippingBlankLines(line);
    if (m_isUtf16 || (m_openFlags & typeBinary))
        return ReadUnitLine(line);
    return ReadByteLine(line);
}

QString CEncodedTextFile::DecodeBytes(QByteArrayView bytes)
{
    bool invalid = false;
    QString text;
    if (m_isUtf8)
        text = CodePageToUnicode(65001, bytes, &invalid);
    else if (IsCodePageSupported(m_codePage))
        text = CodePageToUnicode(m_codePage, bytes, &invalid);
    else
        text = CodePageToUnicode(kDefaultFileCodePage, bytes, &invalid);
    if (invalid)
        ++m_invalidLines;
    return text;
}

bool CEncodedTextFile::ReadSkippingBlankLines(QString& line)
{
    // Blank lines are skipped, so CR, LF and CR LF line ends read alike.
    for (;;) {
        while (m_bufferPos < m_buffer.size() && IsLineEnd(m_buffer.at(m_bufferPos)))
            ++m_bufferPos;
        if (m_bufferPos < m_buffer.size())
            break;
        if (!FillBuffer())
            return false;
    }
    // CR and LF never occur inside a UTF-8 sequence or inside a character of
    // the ANSI code pages, so the bytes up to them are whole characters.
    QByteArray bytes;
    for (;;) {
        const char* data = m_buffer.constData();
        qsizetype end = m_bufferPos;
        while (end < m_buffer.size() && !IsLineEnd(data[end]))
            ++end;
        bytes.append(data + m_bufferPos, end - m_bufferPos);
        m_bufferPos = end;
        if (end < m_buffer.size()) {
            ++m_bufferPos; // the one line-end character
            break;
        }
        if (!FillBuffer())
            break;
    }
    line = DecodeBytes(bytes);
    return !line.isEmpty();
}

bool CEncodedTextFile::ReadByteLine(QString& line)
{
    if (m_bufferPos >= m_buffer.size() && !FillBuffer())
        return false;
    QByteArray bytes;
    for (;;) {
        const qsizetype lf = m_buffer.indexOf('\n', m_bufferPos);
        if (lf >= 0) {
            bytes.append(m_buffer.constData() + m_bufferPos, lf + 1 - m_bufferPos);
            m_bufferPos = lf + 1;
            break;
        }
        bytes.append(m_buffer.constData() + m_bufferPos, m_buffer.size() - m_bufferPos);
        m_bufferPos = m_buffer.size();
        if (!FillBuffer())
            break;
    }
    line = DecodeBytes(bytes);
    StripLineEnd(line);
    return true;
}

bool CEncodedTextFile::ReadUnitLine(QString& line)
{
    if (m_buffer.size() - m_bufferPos < 2 && !FillBuffer() && m_bufferPos >= m_buffer.size())
        return false;
    bool invalid = false;
    for (;;) {
        if (m_buffer.size() - m_bufferPos < 2 && !FillBuffer()) {
            if (m_bufferPos < m_buffer.size()) {
                // A lone last byte cannot be a UTF-16 character.
                line.append(QChar(kReplacementChar));
                m_bufferPos = m_buffer.size();
                invalid = true;
            }
            break;
        }
        if (m_buffer.size() - m_bufferPos < 2)
            continue; // FillBuffer added a byte that completes a unit
        const auto* p = reinterpret_cast<const uchar*>(m_buffer.constData() + m_bufferPos);
        const char16_t unit = m_isBigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
        m_bufferPos += 2;
        line.append(QChar(unit));
        if (unit == u'\n')
            break;
        if (unit == u'\r') {
            // A carriage return ends the line too; a line feed right after
            // it belongs to the same line end.
            if (m_buffer.size() - m_bufferPos < 2)
                FillBuffer();
            if (m_buffer.size() - m_bufferPos >= 2) {
                const auto* q = reinterpret_cast<const uchar*>(m_buffer.constData() + m_bufferPos);
                const char16_t next = m_isBigEndian ? qFromBigEndian<quint16>(q) : qFromLittleEndian<quint16>(q);
                if (next == u'\n') {
                    m_bufferPos += 2;
                    line.append(QChar(next));
                }
            }
            break;
        }
    }
    if (invalid)
        ++m_invalidLines;
    StripLineEnd(line);
    return true;
}

bool CEncodedTextFile::WriteBytes(const QByteArray& bytes)
{
    return m_file.write(bytes) == bytes.size();
}

bool CEncodedTextFile::WriteString(QStringView text)
{
    if (!m_file.isOpen())
        return false;
    const bool atStart = m_file.pos() == 0;
    QByteArray bytes;
    if (m_openFlags & encodingUtf16) {
        if (atStart)
            bytes.append("\xFF\xFE", 2);
        const qsizetype at = bytes.size();
        bytes.resize(at + text.size() * 2);
        qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data() + at);
    } else if (m_openFlags & encodingUtf8) {
        if (atStart)
            bytes.append("\xEF\xBB\xBF", 3);
        bytes.append(text.toUtf8());
    } else if (m_openFlags & encodingAnsel) {
        // Straight from Unicode: going through the ANSI code page first
        // would lose letters that ANSEL has and the code page lacks (Ł, ő).
        QByteArray ansel;
        int lost = 0;
        UnicodeToAnsel(DecomposeForAnsel(text), ansel, &lost);
        m_unmappable += lost;
        bytes = ansel;
    } else {
        const QString composed = text.toString().normalized(QString::NormalizationForm_C);
        const int cp = IsCodePageSupported(m_codePage) ? m_codePage : kDefaultFileCodePage;
        bool lossy = false;
        bytes = CodePageFromUnicode(cp, composed, &lossy);
        if (lossy)
            m_unmappable += CountUnmappable(cp, composed);
    }
    return WriteBytes(bytes);
}

/*
 * Converts a font description to and from the bytes of a Windows logical font, and saves and loads
 * it through a QDataStream together with its colour, letter case and sample measures. Writing uses
 * one current layout, while reading also takes older ones, told apart by the first integer. Both
 * directions use the fixed 92-byte wide form; only the oldest layout has 8-bit face names. Loading
 * fills a copy and replaces the object once the stream proves good, so a failed load leaves the
 * font as it was.
 */
#include "platform/LogFontEx.h"

#include "platform/CodePages.h"

#include <QByteArray>
#include <QDataStream>

namespace {

constexpr int kFaceChars = 32;
constexpr int kWideFontBytes = 92;   // LOGFONTW
constexpr int kNarrowFontRest = 56;  // LOGFONTA after its height

// A failed read yields 0 and leaves its mark in the stream's status, so callers can read several
// fields in a row and check once at the end.
qint32 ReadInt(QDataStream& in)
{
    qint32 value = 0;
    in >> value;
    return value;
}

// Past the end it gives 0, so a short buffer reads as if padded with zeros. The index must not be
// negative.
qint8 ByteAt(const QByteArray& bytes, int at)
{
    return at < bytes.size() ? qint8(bytes.at(at)) : 0;
}

// Little-endian, whatever the machine: starting from the highest byte, 2C 01 00 00 gives 0, 0, 1,
// then 0x12C = 300. The cast to quint8 keeps a byte such as F0 from spreading its sign over the
// higher bits.
qint32 IntAt(const QByteArray& bytes, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(ByteAt(bytes, at + i));
    return qint32(value);
}

// The fields after the four leading integers (width to pitch and family) and
// the face, from a raw logical font whose fields start at offset.
void TakeTail(CLogFontEx& font, const QByteArray& bytes, int offset, bool wide)
{
    font.lfWidth = IntAt(bytes, offset);
    font.lfEscapement = IntAt(bytes, offset + 4);
    font.lfOrientation = IntAt(bytes, offset + 8);
    font.lfWeight = IntAt(bytes, offset + 12);
    font.lfItalic = ByteAt(bytes, offset + 16) != 0;
    font.lfUnderline = ByteAt(bytes, offset + 17) != 0;
    font.lfStrikeOut = ByteAt(bytes, offset + 18) != 0;
    font.lfCharSet = quint8(ByteAt(bytes, offset + 19));
    font.lfOutPrecision = quint8(ByteAt(bytes, offset + 20));
    font.lfClipPrecision = quint8(ByteAt(bytes, offset + 21));
    font.lfQuality = quint8(ByteAt(bytes, offset + 22));
    font.lfPitchAndFamily = quint8(ByteAt(bytes, offset + 23));
    const int faceAt = offset + 24;
    QString face;
    if (wide) {
        for (int i = 0; i < kFaceChars; ++i) {
            const char16_t c = char16_t(quint8(ByteAt(bytes, faceAt + 2 * i)) | (quint8(ByteAt(bytes, faceAt + 2 * i + 1)) << 8));
            if (c == 0)
                break;
            face += QChar(c);
        }
    } else {
        // A face that fills all 32 bytes has no terminating zero and is taken whole.
        const QByteArray raw = bytes.mid(faceAt, kFaceChars);
        const qsizetype end = raw.indexOf('\0');
        // The system code page of the files that used this form.
        face = CodePageToUnicode(1252, end < 0 ? raw : raw.left(end));
    }
    font.lfFaceName = face;
}

} // namespace

void CLogFontEx::Reset()
{
    lfHeight = lfWidth = lfEscapement = lfOrientation = lfWeight = 0;
    lfItalic = lfUnderline = lfStrikeOut = false;
    lfCharSet = 1;
    lfOutPrecision = lfClipPrecision = lfQuality = lfPitchAndFamily = 0;
    lfFaceName.clear();
    colour = 0;
    letterCase = kCaseAsTyped;
    sampleWidth = 0;
    sampleHeight = 0;
    referenceScale = 1.0;
}

// The sample measures and the reference scale are left out: fonts that differ only in those count
// as equal.
bool CLogFontEx::IsEqual(const CLogFontEx& other) const
{
    return lfHeight == other.lfHeight && lfWidth == other.lfWidth && lfEscapement == other.lfEscapement
        && lfOrientation == other.lfOrientation && lfWeight == other.lfWeight && lfItalic == other.lfItalic
        && lfUnderline == other.lfUnderline && lfStrikeOut == other.lfStrikeOut && lfCharSet == other.lfCharSet
        && lfOutPrecision == other.lfOutPrecision && lfClipPrecision == other.lfClipPrecision
        && lfQuality == other.lfQuality && lfPitchAndFamily == other.lfPitchAndFamily
        && lfFaceName == other.lfFaceName && colour == other.colour && letterCase == other.letterCase;
}

// The text may change length, as upper case turns one "ß" into "SS", so positions taken before the
// call may no longer fit.
void CLogFontEx::ApplyCase(QString& text) const
{
    if (letterCase == kCaseUpper)
        text = text.toUpper();
    else if (letterCase == kCaseLower)
        text = text.toLower();
}

// 1 is the default charset, which Reset sets; a charset chosen explicitly is kept.
void CLogFontEx::FixCharset(int ansiCharset)
{
    if (lfCharSet == 1)
        lfCharSet = ansiCharset;
}

QByteArray CLogFontEx::WideLogFontBytes() const
{
    QByteArray raw(kWideFontBytes, '\0');
    auto putInt = [&raw](int at, qint32 value) {
        // Lowest byte first, the order IntAt expects: -12 is stored as F4 FF FF FF.
        for (int i = 0; i < 4; ++i)
            raw[at + i] = char((quint32(value) >> (8 * i)) & 0xFF);
    };
    putInt(0, lfHeight);
    putInt(4, lfWidth);
    putInt(8, lfEscapement);
    putInt(12, lfOrientation);
    putInt(16, lfWeight);
    raw[20] = char(lfItalic ? 1 : 0);
    raw[21] = char(lfUnderline ? 1 : 0);
    raw[22] = char(lfStrikeOut ? 1 : 0);
    raw[23] = char(lfCharSet & 0xFF);
    raw[24] = char(lfOutPrecision & 0xFF);
    raw[25] = char(lfClipPrecision & 0xFF);
    raw[26] = char(lfQuality & 0xFF);
    raw[27] = char(lfPitchAndFamily & 0xFF);
    // The face keeps room for its terminating zero, as the structure does.
    const QString face = lfFaceName.left(kFaceChars - 1);
    // At most 31 characters fill bytes 28 to 89; the last two stay zero from the initial fill.
    for (int i = 0; i < face.size(); ++i) {
        raw[28 + 2 * i] = char(face.at(i).unicode() & 0xFF);
        raw[28 + 2 * i + 1] = char(face.at(i).unicode() >> 8);
    }
    return raw;
}

// The height stands apart from the other fields because the oldest stream layout keeps it outside
// its raw block; TakeTail thus serves both.
void CLogFontEx::TakeWideLogFont(const QByteArray& bytes, int offset)
{
    lfHeight = IntAt(bytes, offset);
    TakeTail(*this, bytes, offset + 4, true);
}

void CLogFontEx::Write(QDataStream& stream) const
{
    const QDataStream::ByteOrder order = stream.byteOrder();
    stream.setByteOrder(QDataStream::LittleEndian);
    stream << qint32(kVersion);
    const QByteArray raw = WideLogFontBytes();
    // These bytes are already in little-endian order, so the stream's byte order matters only to
    // the numbers around them.
    stream.writeRawData(raw.constData(), kWideFontBytes);
    stream << qint32(colour) << qint32(sampleWidth);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    // The order must match Read, which takes the letter case and then the sample height as fields
    // added by later versions.
    stream << referenceScale << qint32(letterCase) << qint32(sampleHeight);
    stream.setByteOrder(order);
}

bool CLogFontEx::Read(QDataStream& stream)
{
    const QDataStream::ByteOrder order = stream.byteOrder();
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    // Fields a layout lacks must be set explicitly below, or they would keep this object's present
    // values.
    CLogFontEx read = *this;
    const qint32 version = ReadInt(stream);
    if (version > 3099) {
        QByteArray raw(kWideFontBytes, '\0');
        if (stream.readRawData(raw.data(), kWideFontBytes) != kWideFontBytes) {
            stream.setByteOrder(order);
            return false;
        }
        read.TakeWideLogFont(raw, 0);
        read.colour = quint32(ReadInt(stream));
        read.sampleWidth = ReadInt(stream);
        stream >> read.referenceScale;
        // The stream position depends on these tests: version 3111 has a letter case but no sample
        // height, and reading one would consume four bytes of whatever follows.
        read.letterCase = version >= 3111 ? ReadInt(stream) : kCaseAsTyped;
        read.sampleHeight = version >= 3112 ? ReadInt(stream) : 0;
        // A negative height means character height rather than cell height in a logical font; 16
        // becomes -16.
        if (read.lfHeight > 0)
            read.lfHeight = -read.lfHeight;
    } else {
        // The oldest form: the integer was the height of an 8-bit logical font.
        read.lfHeight = version;
        QByteArray raw(kNarrowFontRest, '\0');
        if (stream.readRawData(raw.data(), kNarrowFontRest) != kNarrowFontRest) {
            stream.setByteOrder(order);
            return false;
        }
        TakeTail(read, raw, 0, false);
        read.colour = quint32(ReadInt(stream));
        // Either the letter case itself or a second version number. A value of 2 is the letter
        // case and ends the record; 3010 is followed by a sample width alone, and from 3014 on by
        // the scale as well.
        const qint32 next = ReadInt(stream);
        read.sampleHeight = 0;
        if (next < 3007) {
            read.letterCase = next;
            read.sampleWidth = 0;
            read.referenceScale = 1.0;
        } else {
            read.letterCase = kCaseAsTyped;
            read.sampleWidth = ReadInt(stream);
            if (next >= 3014)
                stream >> read.referenceScale;
            else
                read.referenceScale = 1.0;
            if (read.lfHeight > 0)
                read.lfHeight = -read.lfHeight;
        }
    }
    // Catches any short read among the single fields; the byte order is put back either way, but
    // the stream is not rewound.
    const bool ok = stream.status() == QDataStream::Ok;
    stream.setByteOrder(order);
    if (ok)
        *this = read;
    return ok;
}

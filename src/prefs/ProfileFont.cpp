#include "prefs/ProfileFont.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr int kLogFontAt = 4;
constexpr int kFaceAt = kLogFontAt + 28;
constexpr int kFaceUnits = 32;
constexpr int kColourAt = 96;
constexpr int kCaseAt = 100;
constexpr int kStyleAt = 104;
constexpr int kScaleAt = 112;
constexpr int kSecondStyleAt = 120;

void PutInt(QByteArray& bytes, int at, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + at);
}

qint32 IntAt(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

quint8 ByteAt(const QByteArray& bytes, int at)
{
    return quint8(bytes.at(at));
}

} // namespace

QByteArray FontProfileImage(const CLogFontEx& font)
{
    QByteArray bytes(kProfileFontBytes, '\0');
    PutInt(bytes, kLogFontAt, font.lfHeight);
    PutInt(bytes, kLogFontAt + 4, font.lfWidth);
    PutInt(bytes, kLogFontAt + 8, font.lfEscapement);
    PutInt(bytes, kLogFontAt + 12, font.lfOrientation);
    PutInt(bytes, kLogFontAt + 16, font.lfWeight);
    bytes[kLogFontAt + 20] = char(font.lfItalic ? 1 : 0);
    bytes[kLogFontAt + 21] = char(font.lfUnderline ? 1 : 0);
    bytes[kLogFontAt + 22] = char(font.lfStrikeOut ? 1 : 0);
    bytes[kLogFontAt + 23] = char(font.lfCharSet & 0xFF);
    bytes[kLogFontAt + 24] = char(font.lfOutPrecision & 0xFF);
    bytes[kLogFontAt + 25] = char(font.lfClipPrecision & 0xFF);
    bytes[kLogFontAt + 26] = char(font.lfQuality & 0xFF);
    bytes[kLogFontAt + 27] = char(font.lfPitchAndFamily & 0xFF);
    // The face keeps room for its terminating zero.
    const QString face = font.lfFaceName.left(kFaceUnits - 1);
    for (int i = 0; i < face.size(); ++i)
        qToLittleEndian<quint16>(face.at(i).unicode(), bytes.data() + kFaceAt + 2 * i);
    PutInt(bytes, kColourAt, qint32(font.colour));
    PutInt(bytes, kCaseAt, font.letterCase);
    PutInt(bytes, kStyleAt, font.sampleWidth);
    quint64 scaleBits = 0;
    std::memcpy(&scaleBits, &font.referenceScale, sizeof scaleBits);
    qToLittleEndian<quint64>(scaleBits, bytes.data() + kScaleAt);
    PutInt(bytes, kSecondStyleAt, font.sampleHeight);
    return bytes;
}

bool FontFromProfileImage(const QByteArray& image, CLogFontEx& font)
{
    if (image.size() != kProfileFontBytes)
        return false;
    CLogFontEx read = font;
    read.lfHeight = IntAt(image, kLogFontAt);
    read.lfWidth = IntAt(image, kLogFontAt + 4);
    read.lfEscapement = IntAt(image, kLogFontAt + 8);
    read.lfOrientation = IntAt(image, kLogFontAt + 12);
    read.lfWeight = IntAt(image, kLogFontAt + 16);
    read.lfItalic = ByteAt(image, kLogFontAt + 20) != 0;
    read.lfUnderline = ByteAt(image, kLogFontAt + 21) != 0;
    read.lfStrikeOut = ByteAt(image, kLogFontAt + 22) != 0;
    read.lfCharSet = ByteAt(image, kLogFontAt + 23);
    read.lfOutPrecision = ByteAt(image, kLogFontAt + 24);
    read.lfClipPrecision = ByteAt(image, kLogFontAt + 25);
    read.lfQuality = ByteAt(image, kLogFontAt + 26);
    read.lfPitchAndFamily = ByteAt(image, kLogFontAt + 27);
    QString face;
    for (int i = 0; i < kFaceUnits; ++i) {
        const char16_t unit = qFromLittleEndian<quint16>(image.constData() + kFaceAt + 2 * i);
        if (unit == 0)
            break;
        face += QChar(unit);
    }
    read.lfFaceName = face;
    read.colour = quint32(IntAt(image, kColourAt));
    read.letterCase = IntAt(image, kCaseAt);
    read.sampleWidth = IntAt(image, kStyleAt);
    const quint64 scaleBits = qFromLittleEndian<quint64>(image.constData() + kScaleAt);
    std::memcpy(&read.referenceScale, &scaleBits, sizeof scaleBits);
    read.sampleHeight = IntAt(image, kSecondStyleAt);
    font = read;
    return true;
}

QFont CreatePointFont(const CLogFontEx& description)
{
    QFont font(description.lfFaceName);
    const int tenths = description.lfHeight < 0 ? -description.lfHeight : description.lfHeight;
    if (tenths > 0)
        font.setPointSizeF(tenths / 10.0);
    // Stored weights use Qt's 100-900 scale; 0 leaves the face's own.
    if (description.lfWeight > 0)
        font.setWeight(QFont::Weight(qBound(100, description.lfWeight, 900)));
    font.setItalic(description.lfItalic);
    font.setUnderline(description.lfUnderline);
    font.setStrikeOut(description.lfStrikeOut);
    const int family = description.lfPitchAndFamily & 0xF0;
    if (family == 0x10)
        font.setStyleHint(QFont::Serif);
    else if (family == 0x20)
        font.setStyleHint(QFont::SansSerif);
    else if (family == 0x30)
        font.setStyleHint(QFont::TypeWriter);
    if (description.letterCase == CLogFontEx::kCaseUpper)
        font.setCapitalization(QFont::AllUppercase);
    else if (description.letterCase == CLogFontEx::kCaseLower)
        font.setCapitalization(QFont::AllLowercase);
    return font;
}

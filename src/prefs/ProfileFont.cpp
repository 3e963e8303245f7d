/*
 * Converts font descriptions to and from their fixed binary image and makes a QFont from one.
 * FontProfileImage and FontFromProfileImage use the same offsets, so a change to one needs the
 * same change in the other. CreatePointFont works on the description alone.
 */
#include "prefs/ProfileFont.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr int kLogFontAt = 4;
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

} // namespace

QByteArray FontProfileImage(const CLogFontEx& font)
{
    // Starting from zeros gives the unused bytes a fixed value, so equal descriptions produce
    // equal images.
    QByteArray bytes(kProfileFontBytes, '\0');
    const QByteArray logFont = font.WideLogFontBytes();
    // Replaces as many bytes as it inserts, which keeps the later offsets in place.
    bytes.replace(kLogFontAt, logFont.size(), logFont);
    PutInt(bytes, kColourAt, qint32(font.colour));
    PutInt(bytes, kCaseAt, font.letterCase);
    PutInt(bytes, kStyleAt, font.sampleWidth);
    quint64 scaleBits = 0;
    // Copies the bits of the double unchanged, so that they can be put in little-endian order
    // without a numeric conversion.
    std::memcpy(&scaleBits, &font.referenceScale, sizeof scaleBits);
    qToLittleEndian<quint64>(scaleBits, bytes.data() + kScaleAt);
    PutInt(bytes, kSecondStyleAt, font.sampleHeight);
    return bytes;
}

bool FontFromProfileImage(const QByteArray& image, CLogFontEx& font)
{
    if (image.size() != kProfileFontBytes)
        return false;
    // Works on a copy, so fields the image does not carry keep their values.
    CLogFontEx read = font;
    read.TakeWideLogFont(image, kLogFontAt);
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
    // The sign does not matter: -120 and 120 both give 12 points, and 0 leaves the default size.
    const int tenths = description.lfHeight < 0 ? -description.lfHeight : description.lfHeight;
    if (tenths > 0)
        font.setPointSizeF(tenths / 10.0);
    // Stored weights use Qt's 100-900 scale; 0 leaves the face's own.
    if (description.lfWeight > 0)
        font.setWeight(QFont::Weight(qBound(100, description.lfWeight, 900)));
    font.setItalic(description.lfItalic);
    font.setUnderline(description.lfUnderline);
    font.setStrikeOut(description.lfStrikeOut);
    // The upper four bits hold the family, the lower ones the pitch.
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

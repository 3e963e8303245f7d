#pragma once

#include <QByteArray>
#include <QString>

class QDataStream;

// A font description as the program stores and passes it: the fields of a
// LOGFONT, with the height in tenths of a point (negative: the character
// height, positive: the cell height), a colour (0 for none; red, green and
// blue in the low three bytes, red lowest; 0xFFFFFFFF for a mixed colour of
// several items), a letter case, and what was measured of the sample text:
// its width at the reference scale, the reference scale itself and its height
// at scale 1.0. A weight of -1 and a character set of 255 stand for mixed
// values.
//
// Guarantees:
// - Copying and assignment copy every field.
// - Write then Read gives back an equal description with the same measured
//   values; Read accepts every older stored form (see Read).
class CLogFontEx
{
public:
    // Letter cases.
    enum : int { kCaseAsTyped = 0, kCaseUpper = 1, kCaseLower = 2, kCaseOther = 3 };
    // The format version Write stores.
    static constexpr int kVersion = 3112;

    int lfHeight = -100;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 400;
    bool lfItalic = false;
    bool lfUnderline = false;
    bool lfStrikeOut = false;
    int lfCharSet = 1;  // the default character set
    int lfOutPrecision = 0;
    int lfClipPrecision = 0;
    int lfQuality = 0;
    // The family in the high four bits (1 roman, 2 swiss, 3 modern, 4 script,
    // 5 decorative), the pitch in the low two (1 fixed, 2 variable).
    int lfPitchAndFamily = 0;
    QString lfFaceName = QStringLiteral("DejaVu Sans");

    unsigned colour = 0;
    int sampleWidth = 0;          // stored as the description's style word
    int sampleHeight = 0;         // stored as its second style word (from version 3112)
    double referenceScale = 0.0;  // stored as its scale
    int letterCase = kCaseAsTyped;

    // Every field of other (the assignment does the same).
    void Copy(const CLogFontEx& other) { *this = other; }
    // All logical-font fields 0, character set 1, colour and case 0, scale 1.
    void Reset();
    // The logical font from the height to the pitch and family, the face,
    // the colour and the letter case; the measured values do not count.
    bool IsEqual(const CLogFontEx& other) const;
    // Upper or lower case by the letter case; other cases leave the text.
    void ApplyCase(QString& text) const;
    // The default character set (1) becomes ansiCharset, the character set
    // of the system's ANSI code page (GetAnsiCharset); any other set stays.
    void FixCharset(int ansiCharset);

    // The 92 bytes of the wide logical font, height to face, as every stored
    // form holds them: 32-bit little-endian integers, the face in 16-bit
    // units with room for its terminating zero.
    QByteArray WideLogFontBytes() const;
    // Takes height to face from the 92 bytes of a wide logical font that
    // start at offset; bytes past the end read as zero.
    void TakeWideLogFont(const QByteArray& bytes, int offset);

    // The stored form: version 3112, the 92 bytes of a wide logical font,
    // colour, style word, scale, letter case, second style word; 32-bit
    // little-endian integers, the scale as an 8-byte double.
    void Write(QDataStream& stream) const;
    // Reads any stored form: versions above 3099 (3111 adds the case, 3112
    // the second style word) and the oldest form, which starts with the
    // height and an 8-bit logical font. False, and the description
    // unchanged, on a short or damaged stream.
    bool Read(QDataStream& stream);
};

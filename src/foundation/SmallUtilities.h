#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QRect>
#include <QString>

// Small helpers of the user interface and the importers: hash-table sizes,
// measurements in hundredths of an inch, binary data as hexadecimal text
// inside RTF, rectangle scaling and bit positions.

// Makes n odd (an even n goes up by one), then raises it by 2 until none of
// 3, 5, 7, 11, 13 and 17 divides it; stores and returns it.
unsigned NextOddNoSmallFactor(unsigned& n);

// A length in millimetres (metric) or inches as hundredths of an inch,
// rounded half up; and back.
int ToHundredthsInch(float value, bool metric);
float FromHundredthsInch(int value, bool metric);

// "12.70 mm" or "0.500 in"; the first form reads the "Operation" preference
// "MeasurementSystem" (non-zero: metric).
QString FormatMeasurement(int hundredths, bool metric);
QString FormatMeasurement(int hundredths);

// Binary data as lower-case hexadecimal text lines ("\n" ends each), as RTF
// carries pictures: groups of eight bytes while a whole group is left and
// more than eight remain, 240 digits a line; then the last bytes one by one,
// a line ending when it passes 250 digits.
QString WriteHexLines(const QByteArray& bytes);

// The bytes that hexadecimal text spells, two digits a byte. Upper- and
// lower-case digits are both read (mixed in one text too); line ends,
// blanks and other characters between pairs are skipped, and a lone digit
// at the end is dropped.
QByteArray HexToBytes(const QString& text);

// Each edge (right and bottom taken outside the rectangle, x + width and
// y + height) becomes edge x factor + 0.5, truncated.
QRect ScaleRect(const QRect& rect, double factor);

// How many positions hold the same value as the position before them.
int CountEqualNeighbours(const QList<quint32>& values);

// The 1-based position of the only set bit (1 for bit 0); 0 when the mask is
// 0, negative or has more than one bit.
int SingleBitPosition(int mask);

// True when the first count bytes of the two buffers are equal; a buffer
// shorter than count is never equal (its missing bytes are not read).
bool BytesEqual(QByteArrayView first, QByteArrayView second, qsizetype count);

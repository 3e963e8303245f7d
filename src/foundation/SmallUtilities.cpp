/*
 * Stateless helpers that can each be used alone. One group converts lengths between whole
 * hundredths of an inch and millimetres or inches, asking the preferences for the unit when the
 * caller gives none. Another writes bytes as hexadecimal lines and reads them back; each line
 * holds whole digit pairs, so the reader restores the same bytes. The rest are small calculations
 * on rectangles, lists, bit masks and buffers.
 */
#include "foundation/SmallUtilities.h"

#include "platform/Profile.h"

// The small primes themselves are rejected too, so 3 ends at 19, while 0 becomes 1 and is
// accepted. From 24 the values tried are 25, 27 and 29.
unsigned NextOddNoSmallFactor(unsigned& n)
{
    if (n % 2 == 0)
        ++n;
    const auto hasSmallFactor = [](unsigned value) {
        for (unsigned factor : {3u, 5u, 7u, 11u, 13u, 17u}) {
            if (value % factor == 0)
                return true;
        }
        return false;
    };
    while (hasSmallFactor(n))
        n += 2;
    return n;
}

int ToHundredthsInch(float value, bool metric)
{
    return int(double(value) * (metric ? 3.937008 : 100.0) + 0.5);
}

float FromHundredthsInch(int value, bool metric)
{
    return float(value * (metric ? 0.254 : 0.01));
}

QString FormatMeasurement(int hundredths, bool metric)
{
    return metric ? QString::asprintf("%2.2f mm", double(FromHundredthsInch(hundredths, true)))
                  : QString::asprintf("%2.3f in", double(FromHundredthsInch(hundredths, false)));
}

QString FormatMeasurement(int hundredths)
{
    const bool metric = Profile::GetProfileInt(QStringLiteral("Operation"), QStringLiteral("MeasurementSystem"), 0) != 0;
    return FormatMeasurement(hundredths, metric);
}

QString WriteHexLines(const QByteArray& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    QString out;
    out.reserve(bytes.size() * 2 + bytes.size() / 100 + 2);
    qsizetype lineDigits = 0;
    const auto put = [&](unsigned char byte) {
        out += QLatin1Char(kDigits[byte >> 4]);
        out += QLatin1Char(kDigits[byte & 15]);
        lineDigits += 2;
    };
    qsizetype i = 0;
    const qsizetype size = bytes.size();
    if (size >= 9) {
        // The strict comparison leaves one to eight bytes for the loop below, even when the size
        // is a multiple of eight. With 121 bytes, 15 groups fill a line of 240 digits and the last
        // byte gets a line of its own.
        while (i + 8 < size) {
            for (int k = 0; k < 8; ++k)
                put(static_cast<unsigned char>(bytes[i + k]));
            i += 8;
            if (lineDigits >= 240) {
                out += u'\n';
                lineDigits = 0;
            }
        }
    }
    for (; i < size; ++i) {
        put(static_cast<unsigned char>(bytes[i]));
        if (lineDigits > 250) {
            out += u'\n';
            lineDigits = 0;
        }
    }
    if (lineDigits > 0)
        out += u'\n';
    return out;
}

QByteArray HexToBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    int high = -1;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const int digit = u >= u'0' && u <= u'9' ? u - u'0'
            : u >= u'a' && u <= u'f'             ? 10 + (u - u'a')
            : u >= u'A' && u <= u'F'             ? 10 + (u - u'A')
                                                 : -1;
        const bool isDigit = digit >= 0;
        if (c == u'\n' || c == u'\r') {
            high = -1; // a pair never runs across a line end
            continue;
        }
        // A pending digit survives a blank, so "4 1" gives the byte 0x41, whereas a line end
        // between the two digits would drop the 4.
        if (!isDigit)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.append(char(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

QRect ScaleRect(const QRect& rect, double factor)
{
    const auto scale = [factor](int edge) { return int(edge * factor + 0.5); };
    // Edges as a rectangle of the screen has them: right and bottom outside.
    const int left = scale(rect.x());
    const int top = scale(rect.y());
    // The size is the difference of two scaled edges, so rectangles that touch still touch
    // afterwards. At factor 1.5, x 1 with width 1 becomes 2 to 3, and its neighbour at x 2 starts
    // at 3.
    return QRect(left, top, scale(rect.x() + rect.width()) - left, scale(rect.y() + rect.height()) - top);
}

int CountEqualNeighbours(const QList<quint32>& values)
{
    int count = 0;
    for (qsizetype i = 1; i < values.size(); ++i) {
        if (values[i] == values[i - 1])
            ++count;
    }
    return count;
}

int SingleBitPosition(int mask)
{
    // Clearing the lowest set bit leaves 0 only for a single bit. Negative masks are refused
    // first, so the subtraction cannot overflow and the shift loop meets its bit: 8 gives 4.
    if (mask <= 0 || (mask & (mask - 1)) != 0)
        return 0;
    int position = 1;
    while ((mask & 1) == 0) {
        mask >>= 1;
        ++position;
    }
    return position;
}

bool BytesEqual(QByteArrayView first, QByteArrayView second, qsizetype count)
{
    if (count <= 0)
        return true;
    if (first.size() < count || second.size() < count)
        return false;
    return first.first(count) == second.first(count);
}

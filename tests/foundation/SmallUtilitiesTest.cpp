/*
 * Checks small helper functions for numbers, measurements, hexadecimal text, rectangles and bytes
 * against worked values. The tests share no state, so their order does not matter. The hexadecimal
 * writer and reader are tested apart and then as a pair, where the reader must give back what the
 * writer was given.
 */
#include <gtest/gtest.h>

#include "foundation/SmallUtilities.h"

TEST(SmallUtilities, NextOddNumberWithoutSmallFactors)
{
    // Multiples of the odd primes up to 17 are passed over, even those primes themselves, so 2
    // leads to 19. 121 is 11 x 11 and moves on past 123 and 125 to 127, while 361 is 19 x 19 and
    // stays.
    const unsigned cases[][2] = {{100, 101}, {105, 107}, {121, 127}, {361, 361}, {1, 1}, {2, 19}, {17, 19}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        unsigned n = c[0];
        EXPECT_EQ(NextOddNoSmallFactor(n), c[1]);
        // The argument is taken by reference and receives the result as well.
        EXPECT_EQ(n, c[1]);
    }
}

TEST(SmallUtilities, ConvertsAndFormatsMeasurements)
{
    EXPECT_EQ(ToHundredthsInch(25.4f, true), 100);
    EXPECT_EQ(ToHundredthsInch(1.5f, false), 150);
    // Rounds to the nearest hundredth: 0.4 becomes 0 and 0.6 becomes 1.
    EXPECT_EQ(ToHundredthsInch(0.004f, false), 0);
    EXPECT_EQ(ToHundredthsInch(0.006f, false), 1);
    EXPECT_FLOAT_EQ(FromHundredthsInch(100, true), 25.4f);
    EXPECT_FLOAT_EQ(FromHundredthsInch(250, false), 2.5f);
    EXPECT_EQ(FormatMeasurement(50, true), QStringLiteral("12.70 mm"));
    EXPECT_EQ(FormatMeasurement(50, false), QStringLiteral("0.500 in"));
}

TEST(SmallUtilities, WritesHexLinesInGroupsAndSingles)
{
    EXPECT_EQ(WriteHexLines(QByteArray()), QString());
    EXPECT_EQ(WriteHexLines(QByteArray::fromHex("00ff10")), QStringLiteral("00ff10\n"));
    // Nine bytes: one group of eight, then the last byte alone.
    EXPECT_EQ(WriteHexLines(QByteArray::fromHex("0102030405060708a9")), QStringLiteral("0102030405060708a9\n"));

    // 240 bytes: 29 whole groups (464 digits) break after 15 groups; the last
    // eight go one by one.
    QByteArray bytes;
    for (int i = 0; i < 240; ++i)
        bytes.append(char(i));
    const QStringList lines = WriteHexLines(bytes).split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    // Fifteen groups of eight bytes make 240 digits. The other 14 groups make 224, and the last
    // eight bytes add 16, so the second line has 240 too.
    EXPECT_EQ(lines[0].size(), 240);
    EXPECT_EQ(lines[1].size(), 240);
    EXPECT_TRUE(lines[2].isEmpty());
    EXPECT_EQ(lines.join(QString()), QString::fromLatin1(bytes.toHex()));
}

TEST(SmallUtilities, ReadsHexTextBack)
{
    struct Case
    {
        const char* text;
        const char* hex;
    };
    const Case cases[] = {
        {"00ff10", "00ff10"},
        {"00FF10", "00ff10"},
        {"aBcD", "abcd"},        // mixed case is read as written
        {"Ab\r\ncD\n", "abcd"},
        {"a\nbc", "bc"},         // a lone digit before a line end is dropped
        {"12 34", "1234"},
        {"123", "12"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexToBytes(QString::fromUtf8(c.text)).toHex(), QByteArray(c.hex));
    }
    // Covers each byte value once and is long enough for line breaks, which the reader must skip.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(HexToBytes(WriteHexLines(all)), all);
    EXPECT_EQ(HexToBytes(WriteHexLines(all).toUpper()), all);
}

TEST(SmallUtilities, ScalesRectanglesAndCountsBits)
{
    EXPECT_EQ(ScaleRect(QRect(10, 20, 30, 40), 1.5), QRect(15, 30, 45, 60));
    // The corner at 0.5 goes up to 1, but the size of 0.5 becomes 0.
    EXPECT_EQ(ScaleRect(QRect(1, 1, 1, 1), 0.5), QRect(1, 1, 0, 0));
    EXPECT_EQ(CountEqualNeighbours({}), 0);
    EXPECT_EQ(CountEqualNeighbours({7}), 0);
    // Counts neighbouring pairs, not runs: 1-1 once and 2-2 twice.
    EXPECT_EQ(CountEqualNeighbours({1, 1, 2, 2, 2, 1}), 3);
    // Positions count from 1, so 8 gives 4. Zero and numbers with several bits set, such as 12 and
    // -8, give 0.
    const int cases[][2] = {{8, 4}, {12, 0}, {1, 1}, {0, 0}, {-8, 0}, {0x40000000, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(SingleBitPosition(c[0]), c[1]) << c[0];
}TEST(SmallUtilities, BytesEqualComparesTheFirstBytesOnly)
{
    struct Case {
        QByteArray first;
        QByteArray second;
        qsizetype count;
        bool equal;
    };
    const Case cases[] = {
        {"abcdef", "abcxyz", 3, true},
        {"abcdef", "abcxyz", 4, false},
        {"abc", "abc", 3, true},
        {QByteArray("a\0b", 3), QByteArray("a\0c", 3), 2, true}, // zero bytes are bytes like any other
        {QByteArray("a\0b", 3), QByteArray("a\0c", 3), 3, false},
        {"ab", "abc", 3, false},  // too short: never read past its end
        {"", "", 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BytesEqual(c.first, c.second, c.count), c.equal) << c.first.toStdString() << " " << c.count;
}



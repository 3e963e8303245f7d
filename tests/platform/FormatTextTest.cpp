/*
 * Checks FormatText, a printf-style formatter that returns a QString and knows the type of each
 * argument. Each table row pairs a finished result with the expected text, and one loop compares
 * them. The rows cover widths, precision and number bases, then the places where it departs from
 * C's printf: mismatched, missing and surplus arguments.
 */
#include <gtest/gtest.h>

#include "platform/FormatText.h"

namespace {

// An unscoped enum, to show that such an argument prints as its number.
enum Colour { Red = 2 };

struct Case
{
    QString produced;
    const char* expected;
};

} // namespace

TEST(FormatText, FormatsLikePrintf)
{
    const QString name = QStringLiteral("Müller");
    // A star takes its value from the arguments: "%*d" with 5, 1 pads 1 to five columns, and
    // "%.*f" with 1, 2.26 rounds to 2.3. The argument's own size decides how a negative number
    // looks in hex: -1 gives 8 digits, -1LL gives 16. A null QString prints as nothing, a null
    // char pointer as "(null)".
    const Case cases[] = {
        {FormatText("plain text"), "plain text"},
        {FormatText("%s has %d children", name, 3), "Müller has 3 children"},
        {FormatText("%s|%s|%s", "utf8 ä", QStringView(u"view"), QString()), "utf8 ä|view|"},
        {FormatText("%10s|%-10s|", "right", "left"), "     right|left      |"},
        {FormatText("%.3s|%8.2s|", "abcdef", "xyz"), "abc|      xy|"},
        {FormatText("%d %i %5d %-5d| %05d %+d % d", 42, -7, 12, 12, 42, 5, 5), "42 -7    12 12   | 00042 +5  5"},
        {FormatText("%ld %lu %lld %I64d", 123456789L, 4000000000UL, -9000000000LL, 1LL << 40),
         "123456789 4000000000 -9000000000 1099511627776"},
        {FormatText("%u %x %X %#x %08X", 42u, 255, 0xBEEF, 255, 0xABCu), "42 ff BEEF 0xff 00000ABC"},
        {FormatText("%u %x", -1, -1), "4294967295 ffffffff"},
        {FormatText("%x", -1LL), "ffffffffffffffff"},
        {FormatText("%c%c%c", 'T', QChar(u'é'), 0x1F600), "Té😀"},
        {FormatText("%f %.2f %8.3f %-8.1f|", 1.5, 3.14159, 2.0, -0.26), "1.500000 3.14    2.000 -0.3    |"},
        {FormatText("%g %g %G %e", 0.0001, 1234567.0, 1e-10, 12345.678), "0.0001 1.23457e+06 1E-10 1.234568e+04"},
        {FormatText("100%% sure, %d%%", 99), "100% sure, 99%"},
        {FormatText("%*d|%-*d|%.*f", 5, 1, 4, 2, 1, 2.26), "    1|2   |2.3"},
        {FormatText("%d %d", true, Red), "1 2"},
        {FormatText("%hd %hu", short(-3), static_cast<unsigned short>(65535)), "-3 65535"},
        // Arguments of another kind than asked for are converted, not misread.
        {FormatText("%d|%s|%f", "text", 12, 3), "text|12|3.000000"},
        {FormatText("%s", 2.5), "2.5"},
        // Missing arguments and unknown conversions stay as written.
        {FormatText("%s and %d", "one"), "one and %d"},
        {FormatText("50% off"), "50% off"},
        {FormatText("%y %", 1), "%y %"},
        {FormatText("%5", 1), "%5"},
        {FormatText("extra args", 1, "x"), "extra args"},
        {FormatText("%s", static_cast<const char*>(nullptr)), "(null)"},
        {FormatText("[S%d%c]", 12, 'b'), "[S12b]"},
        {FormatText("%10d %s\r\n", 1234, "Individuals"), "      1234 Individuals\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.produced.toStdString(), std::string(c.expected));
}

// The 128-bit entry number: wrapping arithmetic, signed division with its
// division-by-zero rule, shifts past the width and text in bases 10 and 16.
#include "reports/RepNumber128.h"

#include <gtest/gtest.h>

namespace {

// The cases pin the 128-bit number as a two's complement value held in eight 16-bit words, with
// word 0 the most significant. Inputs are built from ints, unsigned ints or two 64-bit halves,
// high half first, and results are read back as text, as single words or through operator==. The
// three constants below are the turning points that the arithmetic, division, shift and comparison
// cases share: the two ends of the signed range and the first value that needs the upper half.
const CBigInt128 kMin = CBigInt128::FromHalves(0x8000000000000000ull, 0);
const CBigInt128 kMax = CBigInt128::FromHalves(0x7FFFFFFFFFFFFFFFull, ~0ull);
const CBigInt128 kTwo64 = CBigInt128::FromHalves(1, 0);

} // namespace

TEST(BigInt128, TextOfEdgeValues)
{
    struct Case {
        const char* what;
        CBigInt128 value;
        int base;
        const char* text;
    };
    // Base 10 writes a sign, while base 16 writes the raw bits, so -1 becomes 32 F digits. The
    // lowest int is spelled -2147483647 - 1 because 2147483648 does not fit an int.
    const Case cases[] = {
        {"zero", CBigInt128(0), 10, "0"},
        {"zero in hex", CBigInt128(0), 16, "0"},
        {"minus one", CBigInt128(-1), 10, "-1"},
        {"minus one in hex", CBigInt128(-1), 16, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
        {"minimum", kMin, 10, "-170141183460469231731687303715884105728"},
        {"minimum in hex", kMin, 16, "80000000000000000000000000000000"},
        {"maximum", kMax, 10, "170141183460469231731687303715884105727"},
        {"two to the 64", kTwo64, 10, "18446744073709551616"},
        {"255 in hex", CBigInt128(255), 16, "FF"},
        {"35 in base 36", CBigInt128(35), 36, "Z"},
        {"5 in binary", CBigInt128(5), 2, "101"},
        {"unsigned int", CBigInt128(4294967295u), 10, "4294967295"},
        {"negative int", CBigInt128(-2147483647 - 1), 10, "-2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.ToString(c.base).toStdString(), c.text) << c.what;
}

TEST(BigInt128, ConstructionFillsTheWords)
{
    const CBigInt128 negative(-2);
    for (int w = 0; w < 6; ++w)
        EXPECT_EQ(negative.Word(w), 0xFFFF) << w;
    EXPECT_EQ(negative.Word(6), 0xFFFF);
    EXPECT_EQ(negative.Word(7), 0xFFFE);
    // Bit 31 is set here, but the value comes from an unsigned int, so the upper six words must
    // stay 0 and not take a sign.
    const CBigInt128 unsignedValue(0x80000001u);
    for (int w = 0; w < 6; ++w)
        EXPECT_EQ(unsignedValue.Word(w), 0) << w;
    EXPECT_EQ(unsignedValue.Word(6), 0x8000);
    EXPECT_EQ(unsignedValue.Word(7), 0x0001);
    EXPECT_EQ(kMin.Word(0), 0x8000);
}

TEST(BigInt128, ArithmeticWraps)
{
    EXPECT_TRUE(kMax + CBigInt128(1) == kMin);
    EXPECT_TRUE(kMin - CBigInt128(1) == kMax);
    // The minimum has no positive counterpart: inverting 0x8000...0 gives 0x7FFF...F, and adding 1
    // leads back to 0x8000...0.
    EXPECT_TRUE(-kMin == kMin);
    EXPECT_TRUE(kTwo64 * kTwo64 == CBigInt128(0));
    EXPECT_TRUE(CBigInt128(-3) * CBigInt128(7) == CBigInt128(-21));
    EXPECT_TRUE(~CBigInt128(0) == CBigInt128(-1));
    EXPECT_EQ((CBigInt128(65535) * CBigInt128(65537)).ToString(10), QStringLiteral("4294967295"));
    // The zeros between the 3 in the upper half and the 5 in the lowest word must be written out.
    EXPECT_EQ((kTwo64 * CBigInt128(3) + CBigInt128(5)).ToString(16), QStringLiteral("30000000000000005"));

    CBigInt128 sum(10);
    sum += CBigInt128(-15);
    EXPECT_EQ(sum.ToString(10), QStringLiteral("-5"));
    sum -= CBigInt128(-7);
    EXPECT_EQ(sum.ToString(10), QStringLiteral("2"));

    CBigInt128 counter(0);
    // The postfix form hands back the value from before the step. Going from 0 to -1 borrows
    // through all eight words.
    const CBigInt128 old = counter--;
    EXPECT_EQ(old.ToString(10), QStringLiteral("0"));
    EXPECT_EQ(counter.ToString(10), QStringLiteral("-1"));
}

TEST(BigInt128, SignedDivisionTruncates)
{
    struct Case {
        int dividend, divisor;
        const char* quotient;
        const char* remainder;
    };
    // The remainder takes the sign of the dividend: -7 = 2 * -3 + -1 and 7 = -2 * -3 + 1. With a
    // zero divisor, quotient and remainder are both the dividend's magnitude, so -5 gives 5 and 5.
    const Case cases[] = {
        {-7, 2, "-3", "-1"},
        {7, -2, "-3", "1"},
        {-7, -2, "3", "-1"},
        {7, 2, "3", "1"},
        {6, 3, "2", "0"},
        {2, 7, "0", "2"},
        {-5, 0, "5", "5"},
        {5, 0, "5", "5"},
    };
    for (const Case& c : cases) {
        const CBigInt128 a(c.dividend), b(c.divisor);
        EXPECT_EQ((a / b).ToString(10).toStdString(), c.quotient) << c.dividend << " / " << c.divisor;
        EXPECT_EQ((a % b).ToString(10).toStdString(), c.remainder) << c.dividend << " % " << c.divisor;
        // No case expects a remainder of 99, so a DivMod that left the output untouched would
        // show.
        CBigInt128 rest(99);
        EXPECT_EQ(a.DivMod(b, &rest, true).ToString(10).toStdString(), c.quotient);
        EXPECT_EQ(rest.ToString(10).toStdString(), c.remainder);
    }
    // Without signed arithmetic -5 is a huge unsigned number.
    CBigInt128 rest;
    EXPECT_EQ(CBigInt128(-5).DivMod(CBigInt128(0), &rest, false).ToString(16), QStringLiteral("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFB"));
    // Read as unsigned, -1 is 2^128 - 1. Dividing by 2^64 leaves the upper half as the quotient
    // and the lower half as the remainder, both 2^64 - 1.
    EXPECT_EQ(CBigInt128(-1).DivMod(kTwo64, &rest, false).ToString(16), QStringLiteral("FFFFFFFFFFFFFFFF"));
    EXPECT_EQ(rest.ToString(16), QStringLiteral("FFFFFFFFFFFFFFFF"));
    // Long division across many words.
    const CBigInt128 big = kMax / CBigInt128(1000000007);
    EXPECT_EQ(big.ToString(10), QStringLiteral("170141182269480955845320612798"));
    // Quotient times divisor plus remainder must rebuild the dividend, which ties / and % to * and
    // +.
    EXPECT_TRUE(big * CBigInt128(1000000007) + kMax % CBigInt128(1000000007) == kMax);
}

TEST(BigInt128, ShiftsPastTheWidthAndBackwards)
{
    const CBigInt128 one(1);
    const CBigInt128 minus(-8);
    EXPECT_TRUE((one << 128) == CBigInt128(0));
    EXPECT_TRUE((one << 127) == kMin);
    EXPECT_TRUE((one << 64) == kTwo64);
    EXPECT_TRUE((one << 0) == one);
    // A right shift past the width leaves nothing but copies of the sign: -1 for a negative value,
    // 0 for a positive one.
    EXPECT_TRUE((minus >> 200) == CBigInt128(-1));
    EXPECT_TRUE((CBigInt128(8) >> 200) == CBigInt128(0));
    EXPECT_TRUE((minus >> 1) == CBigInt128(-4));
    EXPECT_TRUE((minus >> 127) == CBigInt128(-1));
    EXPECT_TRUE((kMin >> 127) == CBigInt128(-1));
    // A negative count shifts the other way by its magnitude, so 3 >> -4 is 3 << 4 = 48.
    EXPECT_TRUE((CBigInt128(12345) << -3) == (CBigInt128(12345) >> 3));
    EXPECT_TRUE((CBigInt128(3) >> -4) == CBigInt128(48));
    // Twenty bits are one whole word and four bits more, so both moves are needed in each
    // direction.
    EXPECT_TRUE((CBigInt128(0x1234) << 20 >> 20) == CBigInt128(0x1234));
}

TEST(BigInt128, CompareIsSigned)
{
    struct Case {
        CBigInt128 a, b;
        int result;
    };
    // Comparing the bits as unsigned would put -1 above 2^64 and the minimum above the maximum;
    // these rows would then fail.
    const Case cases[] = {
        {CBigInt128(-1), CBigInt128(0), -1},
        {CBigInt128(0), CBigInt128(-1), 1},
        {kMin, kMax, -1},
        {kMax, kMin, 1},
        {kTwo64, CBigInt128(-1), 1},
        {CBigInt128(7), CBigInt128(7), 0},
        {CBigInt128(-7), CBigInt128(-3), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.Compare(c.b), c.result) << c.a.ToString(10).toStdString() << " vs " << c.b.ToString(10).toStdString();
}

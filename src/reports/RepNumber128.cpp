/*
 * Does 128-bit signed integer arithmetic that wraps on overflow, and turns the result into text.
 * Sums, differences, products and negation are computed on the unsigned bit pattern and come back
 * through FromBits, so they are taken modulo 2^128. Division and remainder share DivMod, which
 * divides magnitudes and then restores the signs. Comparison uses the signed value directly.
 */
#include "reports/RepNumber128.h"

CBigInt128 CBigInt128::FromBits(Unsigned bits)
{
    CBigInt128 result;
    result.m_value = static_cast<__int128>(bits);
    return result;
}

CBigInt128 CBigInt128::FromHalves(std::uint64_t high, std::uint64_t low)
{
    return FromBits((static_cast<Unsigned>(high) << 64) | low);
}

std::uint16_t CBigInt128::Word(int index) const
{
    // Word 0 is the most significant 16 bits (shifted by 112) and word 7 the least (shifted by 0).
    if (index < 0 || index > 7)
        return 0;
    return static_cast<std::uint16_t>(Bits() >> (16 * (7 - index)));
}

// All arithmetic runs on the unsigned form so that wrapping is defined.
CBigInt128 CBigInt128::operator-() const
{
    // Two's complement negation; the lowest value, -2^127, has no positive counterpart and comes
    // back unchanged.
    return FromBits(~Bits() + 1);
}

CBigInt128 CBigInt128::operator~() const
{
    return FromBits(~Bits());
}

CBigInt128 CBigInt128::operator+(const CBigInt128& other) const
{
    return FromBits(Bits() + other.Bits());
}

CBigInt128& CBigInt128::operator+=(const CBigInt128& other)
{
    *this = *this + other;
    return *this;
}

CBigInt128 CBigInt128::operator-(const CBigInt128& other) const
{
    return FromBits(Bits() - other.Bits());
}

CBigInt128& CBigInt128::operator-=(const CBigInt128& other)
{
    *this = *this - other;
    return *this;
}

CBigInt128 CBigInt128::operator--(int)
{
    const CBigInt128 old = *this;
    *this = *this - CBigInt128(1);
    return old;
}

CBigInt128 CBigInt128::operator*(const CBigInt128& other) const
{
    return FromBits(Bits() * other.Bits());
}

CBigInt128 CBigInt128::operator/(const CBigInt128& other) const
{
    return DivMod(other, nullptr, true);
}

CBigInt128 CBigInt128::operator%(const CBigInt128& other) const
{
    CBigInt128 remainder;
    DivMod(other, &remainder, true);
    return remainder;
}

CBigInt128 CBigInt128::operator<<(int count) const
{
    if (count < 0)
        return *this >> -count;
    if (count == 0)
        return *this;
    // Shifting a 128-bit operand by 128 or more is undefined in C++, so the result, with every bit
    // pushed out, is given here.
    if (count > 127)
        return CBigInt128();
    return FromBits(Bits() << count);
}

CBigInt128 CBigInt128::operator>>(int count) const
{
    if (count < 0)
        return *this << -count;
    if (count == 0)
        return *this;
    if (count > 127)
        return IsNegative() ? CBigInt128(-1) : CBigInt128();
    // The unsigned shift fills with zeros, so a negative value needs its top count bits set again.
    // This rounds down: -1 >> 1 stays -1, while -1 / 2 gives 0.
    const Unsigned shifted = Bits() >> count;
    if (!IsNegative())
        return FromBits(shifted);
    // Copies of the sign bit come in from the top.
    return FromBits(shifted | ~(~Unsigned(0) >> count));
}

int CBigInt128::Compare(const CBigInt128& other) const
{
    if (m_value < other.m_value)
        return -1;
    return m_value > other.m_value ? 1 : 0;
}

// The quotient is cut towards zero and the remainder takes the dividend's sign: -7 by 2 divides 7
// by 2, giving 3 and 1, then returns -3 and -1. Without isSigned both operands count as unsigned
// bit patterns.
CBigInt128 CBigInt128::DivMod(const CBigInt128& divisor, CBigInt128* remainder, bool isSigned) const
{
    Unsigned dividend = Bits();
    Unsigned by = divisor.Bits();
    bool negativeQuotient = false;
    bool negativeRemainder = false;
    if (isSigned) {
        const bool dividendNegative = IsNegative();
        const bool divisorNegative = divisor.IsNegative();
        if (dividendNegative)
            dividend = ~dividend + 1;
        if (divisorNegative)
            by = ~by + 1;
        negativeQuotient = dividendNegative != divisorNegative;
        negativeRemainder = dividendNegative;
    }
    if (by == 0) {
        // No error: both results are the dividend's magnitude, unsigned.
        if (remainder)
            *remainder = FromBits(dividend);
        return FromBits(dividend);
    }
    Unsigned quotient = dividend / by;
    Unsigned rest = dividend % by;
    if (negativeQuotient)
        quotient = ~quotient + 1;
    if (negativeRemainder)
        rest = ~rest + 1;
    if (remainder)
        *remainder = FromBits(rest);
    return FromBits(quotient);
}

QString CBigInt128::ToString(int base) const
{
    if (base < 2 || base > 36)
        base = 10;
    // The digit loop below would leave the text empty for zero.
    if (m_value == 0)
        return QStringLiteral("0");
    Unsigned magnitude = Bits();
    // Only base 10 shows a sign; other bases print the bit pattern, so -1 in base 16 is 32 letters
    // F.
    const bool negative = base == 10 && IsNegative();
    if (negative)
        magnitude = ~magnitude + 1;
    QString digits;
    while (magnitude != 0) {
        // Digits come out lowest first, hence the prepending: 26 in base 16 yields A, then 1,
        // making 1A.
        const int r = static_cast<int>(magnitude % static_cast<Unsigned>(base));
        magnitude /= static_cast<Unsigned>(base);
        digits.prepend(QChar(r < 10 ? '0' + r : 'A' + r - 10));
    }
    if (negative)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

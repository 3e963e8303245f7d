// A signed 128-bit integer for report entry numbers: ancestor numbering
// doubles with every generation, so far-reaching reports outgrow 64 bits.
// Arithmetic wraps modulo 2^128 (two's complement); division truncates
// toward zero. Division by zero is no error: the quotient and the remainder
// are the dividend (its magnitude with signed arithmetic).
#pragma once

#include <QString>

#include <cstdint>

class CBigInt128
{
public:
    CBigInt128() = default;
    CBigInt128(int value) : m_value(static_cast<__int128>(value)) {}
    CBigInt128(unsigned int value) : m_value(static_cast<__int128>(value)) {}
    virtual ~CBigInt128() = default;
    CBigInt128(const CBigInt128&) = default;
    CBigInt128& operator=(const CBigInt128&) = default;

    // From the two 64-bit halves (the high half carries the sign).
    static CBigInt128 FromHalves(std::uint64_t high, std::uint64_t low);
    std::uint64_t High() const { return static_cast<std::uint64_t>(Bits() >> 64); }
    std::uint64_t Low() const { return static_cast<std::uint64_t>(Bits()); }
    // Word 0 is the most significant of the eight 16-bit words.
    std::uint16_t Word(int index) const;
    bool IsNegative() const { return m_value < 0; }

    CBigInt128 operator-() const;
    CBigInt128 operator~() const;
    CBigInt128 operator+(const CBigInt128& other) const;
    CBigInt128& operator+=(const CBigInt128& other);
    CBigInt128 operator-(const CBigInt128& other) const;
    CBigInt128& operator-=(const CBigInt128& other);
    CBigInt128 operator--(int);
    CBigInt128 operator*(const CBigInt128& other) const;
    CBigInt128 operator/(const CBigInt128& other) const;
    CBigInt128 operator%(const CBigInt128& other) const;
    // A negative count shifts the other way.
    CBigInt128 operator<<(int count) const;
    CBigInt128 operator>>(int count) const;
    bool operator==(const CBigInt128& other) const { return m_value == other.m_value; }

    // -1, 0 or 1, signed.
    int Compare(const CBigInt128& other) const;
    CBigInt128 DivMod(const CBigInt128& divisor, CBigInt128* remainder, bool isSigned) const;
    // Base 10: signed with "-"; other bases print the 128 bits unsigned.
    // Bases outside 2..36 are taken as 10.
    QString ToString(int base) const;

private:
    using Unsigned = unsigned __int128;
    Unsigned Bits() const { return static_cast<Unsigned>(m_value); }
    static CBigInt128 FromBits(Unsigned bits);

    __int128 m_value = 0;
};

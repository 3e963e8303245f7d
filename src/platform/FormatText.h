#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

#include <string>
#include <type_traits>

// One argument of FormatText, carrying its own type so that a format and its
// arguments cannot disagree the way they can with C's printf.
class FormatArg
{
public:
    enum class Kind { None, Signed, Unsigned, Double, Text, Char };

    FormatArg() = default;

    template <typename T>
        requires(std::is_integral_v<T> || std::is_enum_v<T>)
    FormatArg(T value) // NOLINT: implicit on purpose
    {
        if constexpr (std::is_enum_v<T>) {
            using U = std::underlying_type_t<T>;
            *this = FormatArg(static_cast<U>(value));
        } else if constexpr (std::is_same_v<T, bool>) {
            SetSigned(value ? 1 : 0, sizeof(int));
        } else if constexpr (std::is_signed_v<T>) {
            SetSigned(static_cast<long long>(value), sizeof(T) < sizeof(int) ? sizeof(int) : sizeof(T));
        } else {
            m_kind = Kind::Unsigned;
            m_unsigned = static_cast<unsigned long long>(value);
            m_bytes = sizeof(T) < sizeof(int) ? int(sizeof(int)) : int(sizeof(T));
        }
    }
    FormatArg(double value) : m_kind(Kind::Double), m_double(value) {}
    FormatArg(float value) : m_kind(Kind::Double), m_double(value) {}
    FormatArg(long double value) : m_kind(Kind::Double), m_double(double(value)) {}
    FormatArg(const QString& value) : m_kind(Kind::Text), m_text(value) {}
    FormatArg(QStringView value) : m_kind(Kind::Text), m_text(value.toString()) {}
    FormatArg(QLatin1StringView value) : m_kind(Kind::Text), m_text(value) {}
    FormatArg(const char16_t* value) : m_kind(Kind::Text), m_text(QString::fromUtf16(value)) {}
    // Narrow strings are taken as UTF-8; a null pointer prints as "(null)".
    FormatArg(const char* value)
        : m_kind(Kind::Text), m_text(value ? QString::fromUtf8(value) : QStringLiteral("(null)"))
    {
    }
    FormatArg(const QByteArray& value) : m_kind(Kind::Text), m_text(QString::fromUtf8(value)) {}
    FormatArg(const std::string& value) : m_kind(Kind::Text), m_text(QString::fromStdString(value)) {}
    FormatArg(QChar value) : m_kind(Kind::Char), m_unsigned(value.unicode()), m_bytes(2) {}

    Kind kind() const { return m_kind; }
    // The argument as a signed or unsigned integer, a double or a text,
    // whatever it was given as.
    long long toSigned() const;
    unsigned long long toUnsigned() const; // cut to the argument's own width
    double toDouble() const;
    QString toText() const;

private:
    void SetSigned(long long value, size_t bytes)
    {
        m_kind = Kind::Signed;
        m_signed = value;
        m_bytes = int(bytes);
    }

    Kind m_kind = Kind::None;
    long long m_signed = 0;
    unsigned long long m_unsigned = 0;
    double m_double = 0;
    QString m_text;
    int m_bytes = 0;
};

// Formats like printf: %s (any text argument; numbers print in decimal), %d
// %i %u %ld %x %X %o %c %f %e %E %g %G %% with the flags "-+ #0", a width and
// a precision (either may be "*", taken from the arguments), and the length
// modifiers h, l, ll, L, q, j, z, t, I64 and I32, which are accepted and
// ignored because each argument knows its own size. An argument of another
// kind than its conversion asks for is converted (a text given to %d is
// printed as text). A conversion without an argument is copied as written.
QString FormatTextArgs(const QString& format, const FormatArg* args, int count);

template <typename... Args>
QString FormatText(const QString& format, const Args&... args)
{
    const FormatArg list[] = {FormatArg(args)..., FormatArg()};
    return FormatTextArgs(format, list, int(sizeof...(Args)));
}

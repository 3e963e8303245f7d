/*
 * Expands printf-style formats from arguments that know their own types. FormatTextArgs scans the
 * format once; at each "%" the Read functions move one shared index over flags, width, precision
 * and length in that order and fill a Directive. FormatArgument then converts the next argument:
 * texts and characters are padded here, while numbers go to QString::asprintf with a format
 * rebuilt by CFormat. Arguments are taken strictly from left to right, those for "*" included.
 */
#include "platform/FormatText.h"

#include <QLatin1StringView>

namespace {

// The parsed middle of one conversion. -1 means "not given", which for the precision differs from
// 0.
struct Directive
{
    QByteArray flags;
    int width = -1;
    int precision = -1;
    bool leftAlign = false;
    bool zeroPad = false;
};

QString Pad(const QString& text, const Directive& directive)
{
    // An absent width of -1 also ends here, as no text is shorter than that. Sizes count UTF-16
    // units, and the fill is spaces even when the "0" flag was given.
    if (directive.width <= text.size())
        return text;
    const QString fill(directive.width - text.size(), u' ');
    return directive.leftAlign ? text + fill : fill + text;
}

// A C format for one numeric conversion; only flags, width and precision
// come from the caller's format, so the call is well-defined.
QByteArray CFormat(const Directive& directive, const char* length, char conversion)
{
    // Flags "-", width 8, precision 2, no length and 'f' give "%-8.2f".
    QByteArray format("%");
    format += directive.flags;
    if (directive.width >= 0)
        format += QByteArray::number(directive.width);
    if (directive.precision >= 0)
        format += '.' + QByteArray::number(directive.precision);
    format += length;
    format += conversion;
    return format;
}

} // namespace

long long FormatArg::toSigned() const
{
    switch (m_kind) {
    case Kind::Signed: return m_signed;
    case Kind::Unsigned:
    case Kind::Char: return static_cast<long long>(m_unsigned);
    // Drops the fraction toward zero: 2.9 gives 2.
    case Kind::Double: return static_cast<long long>(m_double);
    // A text that is not a whole decimal number gives 0.
    case Kind::Text: return m_text.toLongLong();
    case Kind::None: break;
    }
    return 0;
}

unsigned long long FormatArg::toUnsigned() const
{
    switch (m_kind) {
    // An int of -1 has m_bytes 4, so the mask 0xFFFFFFFF leaves ffffffff for %x instead of sixteen
    // digits. Eight-byte values skip the mask, since a shift by 64 is undefined.
    case Kind::Signed:
        // As printf would see a negative int given to %u or %x.
        if (m_bytes < 8)
            return static_cast<unsigned long long>(m_signed) & ((1ULL << (m_bytes * 8)) - 1);
        return static_cast<unsigned long long>(m_signed);
    case Kind::Unsigned:
    case Kind::Char: return m_unsigned;
    // Goes through the signed type because converting a negative double straight to unsigned is
    // undefined.
    case Kind::Double: return static_cast<unsigned long long>(static_cast<long long>(m_double));
    case Kind::Text: return m_text.toULongLong();
    case Kind::None: break;
    }
    return 0;
}

double FormatArg::toDouble() const
{
    switch (m_kind) {
    case Kind::Signed: return double(m_signed);
    case Kind::Unsigned:
    case Kind::Char: return double(m_unsigned);
    case Kind::Double: return m_double;
    case Kind::Text: return m_text.toDouble();
    case Kind::None: break;
    }
    return 0;
}

QString FormatArg::toText() const
{
    switch (m_kind) {
    case Kind::Signed: return QString::number(m_signed);
    case Kind::Unsigned: return QString::number(m_unsigned);
    case Kind::Char: return QString(QChar(char16_t(m_unsigned)));
    // Six significant digits, the same as a plain %g.
    case Kind::Double: return QString::number(m_double, 'g', 6);
    case Kind::Text: return m_text;
    case Kind::None: break;
    }
    return QString();
}

namespace {

// The arguments of one call and the next one to take.
struct ArgumentList
{
    const FormatArg* args;
    int count;
    int next = 0;

    bool HasNext() const { return next < count; }
    // Does not test for the end: ask HasNext() first.
    const FormatArg& Take() { return args[next++]; }
};

bool IsAsciiDigit(QChar c)
{
    // isDigit() also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // number.
    return c.isDigit() && c.unicode() < 128;
}

// "-+ #0": each flag is kept once.
void ReadFlags(const QString& format, qsizetype& i, Directive& directive)
{
    const qsizetype n = format.size();
    while (i < n) {
        const char16_t f = format.at(i).unicode();
        // A "0" is a flag only in this position: in "%08d" it is taken here, and the 8 ends the
        // loop and is left for ReadWidth.
        if (f != u'-' && f != u'+' && f != u' ' && f != u'#' && f != u'0')
            return;
        if (!directive.flags.contains(char(f)))
            directive.flags += char(f);
        directive.leftAlign |= f == u'-';
        directive.zeroPad |= f == u'0';
        ++i;
    }
}

// Digits, or "*" taking the width from the arguments (a negative width
// aligns left); at most 4096. False when "*" finds no argument.
bool ReadWidth(const QString& format, qsizetype& i, Directive& directive, ArgumentList& arguments)
{
    const qsizetype n = format.size();
    if (i < n && format.at(i) == u'*') {
        // Steps past the "*" before looking for an argument, so that the index is right even on
        // failure.
        ++i;
        if (!arguments.HasNext())
            return false;
        long long width = arguments.Take().toSigned();
        if (width < 0) {
            // Both are set because Pad looks at leftAlign and CFormat copies flags.
            directive.leftAlign = true;
            if (!directive.flags.contains('-'))
                directive.flags += '-';
            width = -width;
        }
        directive.width = int(qMin<long long>(width, 4096));
        return true;
    }
    while (i < n && IsAsciiDigit(format.at(i))) {
        // qMax turns the initial -1 into 0 for the first digit, so "12" goes 1, then 12. Capping
        // at each digit keeps a long run of digits from overflowing int.
        directive.width = qMin(4096, qMax(0, directive.width) * 10 + (format.at(i).unicode() - u'0'));
        ++i;
    }
    return true;
}

// "." with digits or "*" (a negative precision is none); at most 4096.
// False when "*" finds no argument.
bool ReadPrecision(const QString& format, qsizetype& i, Directive& directive, ArgumentList& arguments)
{
    const qsizetype n = format.size();
    if (i >= n || format.at(i) != u'.')
        return true;
    ++i;
    // A "." without digits means precision 0, so "%.f" prints no decimals.
    directive.precision = 0;
    if (i < n && format.at(i) == u'*') {
        ++i;
        if (!arguments.HasNext())
            return false;
        const long long precision = arguments.Take().toSigned();
        // Back to -1, as though no precision had been written.
        directive.precision = precision < 0 ? -1 : int(qMin<long long>(precision, 4096));
        return true;
    }
    while (i < n && IsAsciiDigit(format.at(i))) {
        directive.precision = qMin(4096, directive.precision * 10 + (format.at(i).unicode() - u'0'));
        ++i;
    }
    return true;
}

// Length modifiers are skipped: each argument carries its own size.
void SkipLengthModifiers(const QString& format, qsizetype& i)
{
    const qsizetype n = format.size();
    while (i < n) {
        const char16_t m = format.at(i).unicode();
        // Repeated letters such as "ll" are taken one per round.
        if (m == u'h' || m == u'l' || m == u'L' || m == u'q' || m == u'j' || m == u'z' || m == u't') {
            ++i;
        } else if (m == u'I' && i + 2 < n
            && (format.mid(i + 1, 2) == QLatin1StringView("64") || format.mid(i + 1, 2) == QLatin1StringView("32"))) {
            // In "%I64d" this lands on the "d". An "I" without 64 or 32 is left in place and then
            // treated as the conversion character.
            i += 3;
        } else {
            return;
        }
    }
}

// One argument converted as the directive says. A text given to a numeric
// conversion is shown as it is (padded), except %d with a precision.
QString FormatArgument(char16_t conversion, const Directive& directive, const FormatArg& arg)
{
    const bool isText = arg.kind() == FormatArg::Kind::Text;
    switch (conversion) {
    case u's':
    case u'S': {
        QString text = arg.toText();
        // Cut before padding: "%5.2s" with "abcd" gives three spaces and "ab".
        if (directive.precision >= 0 && text.size() > directive.precision)
            text.truncate(directive.precision);
        return Pad(text, directive);
    }
    case u'c':
    case u'C': {
        if (isText)
            return Pad(arg.toText().left(1), directive);
        // A number is taken as a code point; above 0xFFFF it becomes a surrogate pair, which a
        // single QChar could not hold.
        const char32_t code = char32_t(arg.toUnsigned());
        return Pad(QString::fromUcs4(&code, 1), directive);
    }
    case u'd':
    case u'i':
        // With a precision the text is read as a number instead: "%.3d" with "7" gives "007".
        if (isText && directive.precision < 0)
            return Pad(arg.toText(), directive);
        // "ll" matches the long long from toSigned(), whatever size the argument had; the two must
        // change together.
        return QString::asprintf(CFormat(directive, "ll", 'd').constData(), arg.toSigned());
    case u'u':
    case u'x':
    case u'X':
    case u'o':
        if (isText)
            return Pad(arg.toText(), directive);
        return QString::asprintf(CFormat(directive, "ll", char(conversion)).constData(), arg.toUnsigned());
    default: // f F e E g G a A
        if (isText)
            return Pad(arg.toText(), directive);
        return QString::asprintf(CFormat(directive, "", char(conversion)).constData(), arg.toDouble());
    }
}

} // namespace

QString FormatTextArgs(const QString& format, const FormatArg* args, int count)
{
    QString out;
    // A guess at the final size, which spares reallocations; the result may be longer.
    out.reserve(format.size() + 16 * count);
    ArgumentList arguments {args, count};
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format.at(i);
        if (c != u'%') {
            out += c;
            ++i;
            continue;
        }
        const qsizetype start = i++;
        // Only "%%" written together is an escape; "%5%" reaches the test for known conversions
        // and is copied as written.
        if (i < n && format.at(i) == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        Directive directive;
        ReadFlags(format, i, directive);
        // Both results are kept and tested later, so the index passes the whole conversion first
        // and a failed one can be copied complete.
        const bool widthRead = ReadWidth(format, i, directive, arguments);
        const bool precisionRead = ReadPrecision(format, i, directive, arguments);
        SkipLengthModifiers(format, i);
        if (i >= n) {
            out += format.mid(start); // an unfinished conversion stays as written
            break;
        }
        const char16_t conversion = format.at(i++).unicode();
        // Codes from 128 on become 0, which is not in the list; cut to a char, U+0173 would pass
        // for "s".
        const bool known = QByteArrayView("sSdiuxXocCfFeEgGaA").contains(char(conversion < 128 ? conversion : 0));
        // A conversion that fails here takes no argument of its own, so "%y %d" with 5 gives "%y
        // 5"; arguments already taken by "*" stay used.
        if (!known || !widthRead || !precisionRead || !arguments.HasNext()) {
            out += format.mid(start, i - start); // shown as written
            continue;
        }
        out += FormatArgument(conversion, directive, arguments.Take());
    }
    return out;
}

#include "platform/FormatText.h"

#include <QLatin1StringView>

namespace {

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
    if (directive.width <= text.size())
        return text;
    const QString fill(directive.width - text.size(), u' ');
    return directive.leftAlign ? text + fill : fill + text;
}

// A C format for one numeric conversion; only flags, width and precision
// come from the caller's format, so the call is well-defined.
QByteArray CFormat(const Directive& directive, const char* length, char conversion)
{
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
    case Kind::Double: return static_cast<long long>(m_double);
    case Kind::Text: return m_text.toLongLong();
    case Kind::None: break;
    }
    return 0;
}

unsigned long long FormatArg::toUnsigned() const
{
    switch (m_kind) {
    case Kind::Signed:
        // As printf would see a negative int given to %u or %x.
        if (m_bytes < 8)
            return static_cast<unsigned long long>(m_signed) & ((1ULL << (m_bytes * 8)) - 1);
        return static_cast<unsigned long long>(m_signed);
    case Kind::Unsigned:
    case Kind::Char: return m_unsigned;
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
    case Kind::Double: return QString::number(m_double, 'g', 6);
    case Kind::Text: return m_text;
    case Kind::None: break;
    }
    return QString();
}

QString FormatTextArgs(const QString& format, const FormatArg* args, int count)
{
    QString out;
    out.reserve(format.size() + 16 * count);
    int next = 0;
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
        if (i < n && format.at(i) == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        Directive directive;
        bool starMissing = false;
        // Flags.
        while (i < n) {
            const char16_t f = format.at(i).unicode();
            if (f != u'-' && f != u'+' && f != u' ' && f != u'#' && f != u'0')
                break;
            if (!directive.flags.contains(char(f)))
                directive.flags += char(f);
            directive.leftAlign |= f == u'-';
            directive.zeroPad |= f == u'0';
            ++i;
        }
        // Width.
        if (i < n && format.at(i) == u'*') {
            ++i;
            if (next < count) {
                long long w = args[next++].toSigned();
                if (w < 0) {
                    directive.leftAlign = true;
                    if (!directive.flags.contains('-'))
                        directive.flags += '-';
                    w = -w;
                }
                directive.width = int(qMin<long long>(w, 4096));
            } else {
                starMissing = true;
            }
        } else {
            while (i < n && format.at(i).isDigit() && format.at(i).unicode() < 128) {
                directive.width = qMin(4096, qMax(0, directive.width) * 10 + (format.at(i).unicode() - u'0'));
                ++i;
            }
        }
        // Precision.
        if (i < n && format.at(i) == u'.') {
            ++i;
            directive.precision = 0;
            if (i < n && format.at(i) == u'*') {
                ++i;
                if (next < count) {
                    const long long p = args[next++].toSigned();
                    directive.precision = p < 0 ? -1 : int(qMin<long long>(p, 4096));
                } else {
                    starMissing = true;
                }
            } else {
                while (i < n && format.at(i).isDigit() && format.at(i).unicode() < 128) {
                    directive.precision = qMin(4096, directive.precision * 10 + (format.at(i).unicode() - u'0'));
                    ++i;
                }
            }
        }
        // Length modifiers: each argument carries its own size.
        while (i < n) {
            const char16_t m = format.at(i).unicode();
            if (m == u'h' || m == u'l' || m == u'L' || m == u'q' || m == u'j' || m == u'z' || m == u't') {
                ++i;
            } else if (m == u'I' && i + 2 < n && (format.mid(i + 1, 2) == QLatin1StringView("64")
                                                      || format.mid(i + 1, 2) == QLatin1StringView("32"))) {
                i += 3;
            } else {
                break;
            }
        }
        if (i >= n) {
            out += format.mid(start); // an unfinished conversion stays as written
            break;
        }
        const char16_t conversion = format.at(i++).unicode();
        const bool known = QByteArrayView("sSdiuxXocCfFeEgGaA").contains(char(conversion < 128 ? conversion : 0));
        if (!known || starMissing || next >= count) {
            out += format.mid(start, i - start);
            continue;
        }
        const FormatArg& arg = args[next++];
        switch (conversion) {
        case u's':
        case u'S': {
            QString text = arg.toText();
            if (directive.precision >= 0 && text.size() > directive.precision)
                text.truncate(directive.precision);
            out += Pad(text, directive);
            break;
        }
        case u'c':
        case u'C': {
            QString text;
            if (arg.kind() == FormatArg::Kind::Text)
                text = arg.toText().left(1);
            else {
                const char32_t code = char32_t(arg.toUnsigned());
                text = QString::fromUcs4(&code, 1);
            }
            out += Pad(text, directive);
            break;
        }
        case u'd':
        case u'i':
            if (arg.kind() == FormatArg::Kind::Text && directive.precision < 0) {
                out += Pad(arg.toText(), directive);
                break;
            }
            out += QString::asprintf(CFormat(directive, "ll", 'd').constData(), arg.toSigned());
            break;
        case u'u':
        case u'x':
        case u'X':
        case u'o':
            if (arg.kind() == FormatArg::Kind::Text) {
                out += Pad(arg.toText(), directive);
                break;
            }
            out += QString::asprintf(CFormat(directive, "ll", char(conversion)).constData(), arg.toUnsigned());
            break;
        default: // f F e E g G a A
            if (arg.kind() == FormatArg::Kind::Text) {
                out += Pad(arg.toText(), directive);
                break;
            }
            out += QString::asprintf(CFormat(directive, "", char(conversion)).constData(), arg.toDouble());
            break;
        }
    }
    return out;
}

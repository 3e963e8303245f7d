#include "platform/db/LikePattern.h"

namespace {

void appendLiteral(QString& out, QChar c)
{
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
        out += QLatin1Char('\\');
    out += c;
}

} // namespace

QString EscapeLikeLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text)
        appendLiteral(out, c);
    return out;
}

QString JetPatternToLike(const QString& pattern)
{
    QString out;
    out.reserve(pattern.size() + 4);
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            out += QLatin1Char('%');
        } else if (c == QLatin1Char('?') || c == QLatin1Char('#')) {
            out += QLatin1Char('_');
        } else if (c == QLatin1Char('[')) {
            const int close = pattern.indexOf(QLatin1Char(']'), i + 2);
            if (close < 0) {
                appendLiteral(out, c); // an unclosed bracket is itself
                continue;
            }
            const QString set = pattern.mid(i + 1, close - i - 1);
            if (set.size() == 1)
                appendLiteral(out, set.at(0));
            else
                out += QLatin1Char('_');
            i = close;
        } else {
            appendLiteral(out, c);
        }
    }
    return out;
}

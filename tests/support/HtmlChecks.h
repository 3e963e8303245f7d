// Checks on the web pages that reports write.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Empty where every element closes in order (p, br, hr, meta and img need
// no end tag) and no raw "<", ">" or "&" stands outside markup and
// character references; else what is wrong and where.
inline QString HtmlNestingProblem(const QString& html)
{
    static const QRegularExpression token(QStringLiteral("<(/?)([A-Za-z]+)[^<>]*>|&(#[0-9]+|[a-z]+);|[<>&]"));
    QStringList open;
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2).isEmpty()) {
            if (m.captured(3).isEmpty())
                return QStringLiteral("raw %1 at %2").arg(m.captured(0)).arg(m.capturedStart());
            continue;
        }
        const QString name = m.captured(2).toLower();
        if (name == QLatin1String("p") || name == QLatin1String("br") || name == QLatin1String("hr")
            || name == QLatin1String("meta") || name == QLatin1String("img"))
            continue;
        if (m.captured(1).isEmpty()) {
            open.append(name);
        } else {
            if (open.isEmpty() || open.last() != name)
                return QStringLiteral("</%1> at %2 closes %3").arg(name).arg(m.capturedStart()).arg(open.value(open.size() - 1));
            open.removeLast();
        }
    }
    return open.isEmpty() ? QString() : QStringLiteral("left open: ") + open.join(u',');
}

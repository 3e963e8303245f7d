/*
 * Builds page and report file names as plain strings, touching no disk; the page names come back
 * without an extension, while the saved report's name carries one.
 */
#include "reports/ReportFileNames.h"

#include "reports/GenRepDoc.h"

QStringList HtmlPageFileNames(const QString& prefix, int firstPage, int count)
{
    QString cleaned = prefix;
    cleaned.remove(QLatin1Char(' '));
    // An empty prefix skips the cleaning, so its names are the number alone: firstPage 9 and count
    // 2 give "09" and "10".
    const QString safe = cleaned.isEmpty() ? QString() : CGenRepDoc::SafePageName(cleaned);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << safe + QStringLiteral("%1").arg(firstPage + i, 2, 10, QLatin1Char('0'));
    return names;
}

QString SuggestedReportFileName(const QString& title)
{
    QString name = title.section(QLatin1Char(':'), 0, 0).trimmed();
    QString safe;
    for (const QChar c : std::as_const(name)) {
        // Characters a file name cannot hold, or that would make a path.
        if (c == u'/' || c == u'\\' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|'
            || c.unicode() < 0x20)
            continue;
        safe += c;
    }
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    // Dropped characters can leave blanks at either end: "Smith ?" becomes "Smith ", then "Smith".
    safe = safe.trimmed();
    if (safe.isEmpty())
        safe = QStringLiteral("Report");
    return safe + QStringLiteral(".trt");
}

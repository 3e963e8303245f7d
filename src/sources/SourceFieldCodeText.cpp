/*
 * Turns a code and its options into the text to insert, and separately escapes a text for rich
 * text.
 */
#include "sources/SourceFieldCodeText.h"

QString BuildSourceFieldCode(const QString& code, const SourceFieldCodeOptions& options, bool plainCategory)
{
    QString text = code;
    // The "?" goes on before the "!", so with both set a code X becomes "!?X".
    if (options.query)
        text.prepend(QLatin1Char('?'));
    if (options.bangBefore)
        text.prepend(QLatin1Char('!'));
    if (options.bangAfter)
        text.append(QLatin1Char('!'));
    if (plainCategory) {
        // The bare code is compared, so CR with a query still gets brackets: "[?CR]".
        if (code == QStringLiteral("CR") || code == QStringLiteral("TAB"))
            return QLatin1Char('[') + text + QLatin1Char(']');
        return text;
    }
    if (options.parentheses)
        text = QLatin1Char('(') + text + QLatin1Char(')');
    return QLatin1Char('[') + text + QLatin1Char(']');
}

QString SourceFieldCodeInsertion(const QString& text, bool coloured)
{
    if (text.isEmpty())
        return text;
    QString escaped = text;
    // Backslashes go first; later, this would double those added for the braces.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('{'), QStringLiteral("\\{"));
    escaped.replace(QLatin1Char('}'), QStringLiteral("\\}"));
    return coloured ? QStringLiteral("{\\cf2 ") + escaped + QLatin1Char('}') : escaped;
}

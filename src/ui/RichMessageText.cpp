/*
 * Turns message markup into RTF and loads it; escaping must precede wrapping, or the wrapper's own
 * control words would get doubled backslashes.
 */
#include "ui/RichMessageText.h"

#include "foundation/RtfTextDocument.h"

#include <QTextDocument>

QString EscapeMessageMarkup(const QString& text)
{
    QString escaped = text;
    // Backslashes are doubled first, so those put in below for "\line " and "||" stay single.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("\\line "));
    escaped.replace(u'\n', QStringLiteral("\\line "));
    escaped.replace(QStringLiteral("||"), QStringLiteral("\\"));
    return escaped;
}

QString WrapMessageRtf(const QString& escaped)
{
    // Only a text written as "{||rtf1" gets here in this form; a plain "{\rtf1" has been doubled
    // and is wrapped.
    if (escaped.startsWith(QStringLiteral("{\\rtf1")))
        return escaped;
    return QStringLiteral("{\\rtf1\\ansi\\deff1\\deftab720{\\fonttbl{\\f0\\fswiss Sans;}{\\f1\\froman Serif;}}\\fs20 ")
        + escaped + u'}';
}

// The one place where message RTF becomes a document.
bool LoadRtfIntoDocument(QTextDocument& document, const QString& rtf)
{
    return RichTextToDocument(rtf, document);
}

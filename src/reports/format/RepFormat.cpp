/*
 * Turns an output format code into one of four shared format objects and gives the pieces of
 * markup that the formats have in common. The first matching test on the output form wins, and a
 * code that matches none gets the native format.
 */
#include "reports/format/RepFormat.h"

#include "reports/format/RepHtmlFormat.h"
#include "reports/format/RepNativeFormat.h"
#include "reports/format/RepRtfFormat.h"
#include "reports/format/RepTextFormat.h"

#include "layout/GenDoc.h"

const RepFormat& RepFormat::Of(int outputFormat)
{
    // Built on the first call and shared from then on, so callers hold references and never delete
    // them.
    static const RepRtfFormat rtf;
    static const RepHtmlFormat html;
    static const RepTextFormat text;
    static const RepNativeFormat native;
    const COutputForm& form = COutputForm::Of(outputFormat);
    if (form.WritesRtfFile())
        return rtf;
    if (form.WritesWebPages())
        return html;
    if (form.IsPlainText())
        return text;
    return native;
}

QString RepFormat::EscapeIn(int outputFormat, const QString& text)
{
    return COutputForm::Of(outputFormat).IsDocument() ? Of(outputFormat).Escape(text) : text;
}

QString RepFormat::Repeat(const QString& token, int count)
{
    // A count of zero or less still gives the token once.
    return token.repeated(count > 1 ? count : 1);
}

QString RepFormat::LineBreak(int count) const
{
    return Repeat(TokenText(kLineBreak), count);
}

QString RepFormat::ParagraphEnd(int count) const
{
    return Repeat(TokenText(kParagraphEnd), count);
}

void RepFormat::SetNoteMarkup(CGenRepDoc&, bool) const
{
}

QString RepFormat::StyleLead(int) const
{
    return {};
}

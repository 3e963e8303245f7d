#include "reports/format/RepFormat.h"

#include "reports/format/RepHtmlFormat.h"
#include "reports/format/RepNativeFormat.h"
#include "reports/format/RepRtfFormat.h"
#include "reports/format/RepTextFormat.h"

#include "layout/GenDoc.h"

const RepFormat& RepFormat::Of(int outputFormat)
{
    static const RepRtfFormat rtf;
    static const RepHtmlFormat html;
    static const RepTextFormat text;
    static const RepNativeFormat native;
    switch (outputFormat) {
    case CGenDoc::kRtf: return rtf;
    case CGenDoc::kHtml: return html;
    case CGenDoc::kText: return text;
    default: return native;
    }
}

QString RepFormat::EscapeIn(int outputFormat, const QString& text)
{
    switch (outputFormat) {
    case CGenDoc::kRtf:
    case CGenDoc::kHtml:
    case CGenDoc::kText:
    case CGenDoc::kNative: return Of(outputFormat).Escape(text);
    default: return text;
    }
}

QString RepFormat::Repeat(const QString& token, int count)
{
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

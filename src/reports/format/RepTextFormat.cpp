/*
 * Answers a plain-text report's format queries: page, line and paragraph ends become control
 * characters, while tab stops, styles, file heads and section starts come out empty.
 */
#include "reports/format/RepTextFormat.h"

QString RepTextFormat::TokenText(Token token) const
{
    switch (token) {
    case kPageBreak: return QStringLiteral("\f");
    case kLineBreak: return QStringLiteral("\n");
    case kParagraphEnd: return QStringLiteral("\n");
    case kDocumentEnd:
    case kFirstIndentReset: return {};
    // Index fields stay in the boxes' RTF, which drops them when written.
    case kIndexEntryOpen:
    case kIndexEntryClose: return RepRtfFormat::TokenText(token);
    }
    return {};
}

QString RepTextFormat::LineBreak(int count) const
{
    // Unqualified, this call would pick the override above and its bare "\n"; text bound for an
    // RTF box needs the base's token.
    return Repeat(RepRtfFormat::TokenText(kLineBreak), count);
}

QString RepTextFormat::ParagraphEnd(int count) const
{
    return Repeat(RepRtfFormat::TokenText(kParagraphEnd), count);
}

QString RepTextFormat::TabStop(int, bool, bool) const
{
    return {};
}

bool RepTextFormat::InlineStyle(int, const CLogFontEx&, QString& open, QString& close) const
{
    open.clear();
    close.clear();
    return true;
}

QString RepTextFormat::FileHead(CGenRepDoc&, int) const
{
    return {};
}

QString RepTextFormat::SectionStart(CGenRepDoc&, CRepSection&) const
{
    return {};
}

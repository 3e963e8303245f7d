#include "reports/format/RepHtmlFormat.h"

#include "reports/format/HtmlBalance.h"

#include "reports/GenRepDoc.h"
#include "reports/WebPages.h"

#include "layout/GenDoc.h"
#include "platform/LogFontEx.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

QString RepHtmlFormat::TokenText(Token token) const
{
    switch (token) {
    case kPageBreak: return QStringLiteral("\n<hr>\n<p>");
    case kDocumentEnd: return QStringLiteral("</body></html>");
    case kFirstIndentReset: return {};
    case kLineBreak: return QStringLiteral("\n<br>");
    case kParagraphEnd: return QStringLiteral("\n<p>");
    case kIndexEntryOpen: return QStringLiteral("<a name=\"");
    case kIndexEntryClose: return QStringLiteral("\"></a>");
    }
    return {};
}

QString RepHtmlFormat::Escape(const QString& text) const
{
    // Most texts (names, places) hold nothing to escape or neutralise: they
    // are kept as they are, without a copy.
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) {
        switch (c.unicode()) {
        case u'<': case u'>': case u'&': case u'"': case u'\\': case u'{': case u'}': case u'[':
            return true;
        default:
            return false;
        }
    });
    if (plain)
        return text;
    // A paragraph box takes text that holds "{\\" or "\\par" for RTF and
    // converts it: such a backslash is written as its character reference,
    // which the page shows the same.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1String("{\\"), QLatin1String("{&#92;"));
    escaped.replace(QLatin1String("\\par"), QLatin1String("&#92;par"));
    return escaped.replace(QLatin1String("[TMR"), NeutralCodeStart());
}

QString RepHtmlFormat::NeutralCodeStart() const
{
    // A character reference shows as the bracket.
    return QStringLiteral("&#91;TMR");
}

QString RepHtmlFormat::EscapeTyped(const QString& text) const
{
    return text.toHtmlEscaped();
}

QString RepHtmlFormat::Bold(const QString& text) const
{
    return text.startsWith(QLatin1String("<b>")) ? text : QStringLiteral("<b>") + text + QStringLiteral("</b>");
}

QString RepHtmlFormat::Italic(const QString& text) const
{
    return QStringLiteral("<i>%1</i>").arg(text);
}

QString RepHtmlFormat::Caps(const QString& text) const
{
    return text.toUpper();
}

QString RepHtmlFormat::Superscript(const QString& mark, bool italic) const
{
    return (italic ? QStringLiteral("<i><sup>%1</sup></i>") : QStringLiteral("<sup>%1</sup>")).arg(mark);
}

void RepHtmlFormat::SetNoteMarkup(CGenRepDoc& report, bool brackets) const
{
    report.m_superOpen = QStringLiteral("<sup>");
    report.m_superClose = QStringLiteral("</sup>");
    // The mark becomes a link to its note when the page is written; the
    // note carries the anchor the link finds, on the notes page.
    report.m_noteOpen = (brackets ? QStringLiteral("[") : QString()) + QStringLiteral("\\chftn")
        + (brackets ? QStringLiteral("]") : QString()) + QStringLiteral("{\\footnote ")
        + report.m_styleOpen.value(CGenRepDoc::kStyleFootnoteText) + QStringLiteral("<a id=\"fn\\chftn\"></a>\\chftn. ");
    report.m_noteClose = report.m_styleClose.value(CGenRepDoc::kStyleFootnoteText) + QStringLiteral("}");
}

QString RepHtmlFormat::Indent(int level, int step) const
{
    return QString::asprintf("<p style=\"margin-left: %.2fin; margin-top: 0; margin-bottom:0\">", level * step * 0.01);
}

QString RepHtmlFormat::TabStop(int, bool, bool) const
{
    return {};
}

QString RepHtmlFormat::Alignment(int code, int) const
{
    return code == 0 ? QStringLiteral("<CENTER>") : QString();
}

QString RepHtmlFormat::CentreClose() const
{
    return QStringLiteral("</CENTER>");
}

QString RepHtmlFormat::FontRun(const CLogFontEx& font, int) const
{
    return QStringLiteral("<FONT FACE=\"%1\" SIZE=%2>").arg(font.lfFaceName.toHtmlEscaped()).arg(std::abs(font.lfHeight) / 35);
}

bool RepHtmlFormat::InlineStyle(int style, const CLogFontEx& font, QString& open, QString& close) const
{
    open = FontRun(font, style);
    close = QStringLiteral("</FONT>");
    if (font.lfWeight >= 700) {
        open += QStringLiteral("<b>");
        close.prepend(QStringLiteral("</b>"));
    }
    if (font.lfItalic) {
        open += QStringLiteral("<i>");
        close.prepend(QStringLiteral("</i>"));
    }
    // Index entries and the index heading run on inside their paragraph.
    if (style != 15 && style != 16 && style != 21)
        open.prepend(QStringLiteral("<p>"));
    return true;
}

bool RepHtmlFormat::ShowsText(const QString& text, const QString&) const
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    return !QString(text).remove(tags).trimmed().isEmpty();
}

QString RepHtmlFormat::FileHead(CGenRepDoc& report, int pageIndex) const
{
    return ReportWebPageHead(report, pageIndex);
}

QString RepHtmlFormat::SectionStart(CGenRepDoc& report, CRepSection& section) const
{
    // A web page shows a section's header where the section begins a page.
    const CRepOptionsDoc* options = report.Options();
    const bool titleGroup = section.m_PageGroup <= 0 && options && options->m_TitlePageOn;
    if (section.m_NewPage != 1 || titleGroup)
        return {};
    const int page = (options ? options->m_PedigreeNumber : 0) + section.m_PageGroup;
    QStringList cells = section.m_OddHeader;
    for (QString& cell : cells)
        cell.replace(QLatin1String("\\chpgn"), QString::number(page));
    // The table closes its style again: the boxes that follow open their own.
    QString out = report.m_styleOpen.value(CGenRepDoc::kStyleSectionHeader);
    out += QStringLiteral("<table border=\"0\" width=\"100%\"><tr><td align=\"left\">%1&nbsp;</td><td align=\"center\">"
                          "%2&nbsp;</td><td align=\"right\">%3&nbsp;</td></tr></table>")
               .arg(cells.value(CGenRepDoc::kHeaderCellLeft), cells.value(CGenRepDoc::kHeaderCellCentre),
                   cells.value(CGenRepDoc::kHeaderCellRight));
    return out + report.m_styleClose.value(CGenRepDoc::kStyleSectionHeader);
}

QByteArray RepHtmlFormat::FinishPage(const QByteArray& page) const
{
    return BalanceHtmlPage(page);
}

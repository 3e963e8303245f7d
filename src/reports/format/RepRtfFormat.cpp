/*
 * Spells the report's pieces as RTF and builds the two larger parts of an RTF file, its head and
 * its section starts. FileHead leaves the document group open, the sections and their text follow
 * inside it, and the document end token closes it. Most methods depend on their arguments alone.
 * FileHead and SectionStart also change the report: the first stores the prolog in it, the second
 * reads and then resets the flags that tell what was written last.
 */
#include "reports/format/RepRtfFormat.h"

#include "reports/GenRepDoc.h"

#include "foundation/RichText.h"
#include "foundation/TextEncoding.h"
#include "layout/GenDoc.h"
#include "platform/LogFontEx.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Page units to twips, 1440 to the inch. Multiplying before the integer division keeps the
// fraction of an inch.
int Twips(int units)
{
    return units * 1440 / CGenRepDoc::kUnitsPerInch;
}

} // namespace

// The space that ends most of these texts closes the control word and is not shown; without it, a
// letter or digit that follows would be read as part of the word.
QString RepRtfFormat::TokenText(Token token) const
{
    switch (token) {
    // The break before an empty paragraph of its own (a table may follow):
    // a word processor that met a page-break character inside a section
    // loses the break of the next section, which then prints over this
    // page.
    case kPageBreak: return QStringLiteral("\n\\par\\pard\\pagebb\\par\\pard ");
    case kDocumentEnd: return QStringLiteral("\n\\par }");
    case kFirstIndentReset: return QStringLiteral("\\fi0 ");
    case kLineBreak: return QStringLiteral("\n\\line ");
    case kParagraphEnd: return QStringLiteral("\n\\par ");
    // Leaves a group open that the closing token ends, so the two must be written as a pair around
    // the name.
    case kIndexEntryOpen: return QStringLiteral("\\xe \\v {");
    case kIndexEntryClose: return QStringLiteral("}");
    }
    return {};
}

QString RepRtfFormat::Escape(const QString& text) const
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
    QString escaped = text;
    EscapeRtfSpecials(escaped);
    // Done after the escaping, so that the braces of the empty group stay markup and are not
    // escaped themselves.
    return escaped.replace(QLatin1String("[TMR"), NeutralCodeStart());
}

QString RepRtfFormat::NeutralCodeStart() const
{
    // Rich text shows an empty group as nothing.
    return QStringLiteral("[{}TMR");
}

QString RepRtfFormat::EscapeTyped(const QString& text) const
{
    // Only braces are escaped: {a} becomes \{a\}, while a backslash passes through and still acts
    // as RTF.
    QString escaped = text;
    escaped.replace(QLatin1String("{"), QLatin1String("\\{"));
    escaped.replace(QLatin1String("}"), QLatin1String("\\}"));
    return escaped;
}

QString RepRtfFormat::Bold(const QString& text) const
{
    if (text.startsWith(QLatin1String("\\b")) || text.startsWith(QLatin1String("{\\b")))
        return text;
    return QStringLiteral("{\\b ") + text + QStringLiteral("}");
}

QString RepRtfFormat::Italic(const QString& text) const
{
    return QStringLiteral("{\\i %1\\i0}").arg(text);
}

QString RepRtfFormat::Caps(const QString& text) const
{
    return QStringLiteral("{\\caps ") + text + QStringLiteral("}");
}

QString RepRtfFormat::Superscript(const QString& mark, bool italic) const
{
    // The upright form says \i0 so that the mark does not take on the italics of the text around
    // it.
    return (italic ? QStringLiteral("{\\super\\i %1\\nosupersub\\i0}") : QStringLiteral("{\\super\\i0 %1\\nosupersub}")).arg(mark);
}

QString RepRtfFormat::Indent(int level, int step) const
{
    // The step counts hundredths of an inch: level 2 with step 25 gives 2 * 25 * 1440 / 100 = 720
    // twips, half an inch.
    return QString::asprintf("\\li%d ", level * step * 1440 / 100);
}

QString RepRtfFormat::TabStop(int twips, bool rightAligned, bool dotLeader) const
{
    // RTF applies the leader and the alignment to the next \tx, so both must come before the
    // position, as in \tldot\tqr\tx9000.
    QString result;
    if (dotLeader)
        result += QStringLiteral("\\tldot");
    if (rightAligned)
        result += QStringLiteral("\\tqr");
    return result + QString::asprintf("\\tx%d ", twips);
}

QString RepRtfFormat::Alignment(int code, int page) const
{
    // Odd pages lie on the right of a spread, so their inside edge is the left one and their
    // outside edge the right one; even pages are the mirror image.
    const bool odd = page % 2 != 0;
    switch (code) {
    case 0: return QStringLiteral("\\qc ");
    case 2: return QStringLiteral("\\qr ");
    case 3: return odd ? QStringLiteral("\\ql ") : QStringLiteral("\\qr ");
    case 4: return odd ? QStringLiteral("\\qr ") : QStringLiteral("\\ql ");
    default: return QStringLiteral("\\ql ");
    }
}

QString RepRtfFormat::StyleLead(int style) const
{
    // Section headers and footnote texts start a paragraph of their own.
    if (style == CGenRepDoc::kStyleSectionHeader || style == CGenRepDoc::kStyleFootnoteText)
        return QStringLiteral("\\pard");
    return {};
}

QString RepRtfFormat::FontRun(const CLogFontEx& font, int style) const
{
    // The style number serves as the font number, so the font table must be numbered by style. \fs
    // counts half points: a height of 120 or -120 gives \fs24, which is 12 points.
    return QString::asprintf("\\f%d\\fs%d ", style, std::abs(font.lfHeight) / 5);
}

bool RepRtfFormat::InlineStyle(int, const CLogFontEx&, QString&, QString&) const
{
    // Leaves open and close as they were, so a caller must test the result before using them.
    return false;
}

bool RepRtfFormat::ShowsText(const QString& text, const QString& prolog) const
{
    // The added brace closes the group that the prolog leaves open.
    return GetPlainTextLength(prolog + text + QStringLiteral("}")) > 0;
}

QString RepRtfFormat::FileHead(CGenRepDoc& report, int) const
{
    report.BuildColourTable();
    // The report keeps the prolog without the stylesheet; only the file's head goes on to add it.
    report.m_DocText = report.RtfProlog();
    QString head = report.m_DocText + report.m_stylesheet;
    QString version = CGenRepDoc::VersionText();
    // Escaped first, so that no brace in the version can end the generator group early.
    EscapeRtfSpecials(version);
    head += QStringLiteral("\n{\\*\\generator Tamrix Family History %1;}").arg(version);
    head += QStringLiteral("\\jexpand\\viewkind1\\viewscale100");
    head += QString::asprintf("\\margl%d\\margr%d\\margt%d\\margb%d ", Twips(report.m_marginLeft),
        Twips(report.m_marginRight), Twips(report.m_marginTop), Twips(report.m_marginBottom));
    // Makes left and right pages differ, which the separate odd and even headers of SectionStart
    // rely on.
    head += QStringLiteral("\\facingp ");
    const CRepOptionsDoc* options = report.Options();
    // Without options the notes go to the foot of the page.
    if (options && options->m_Endnotes == 1)
        head += QStringLiteral("\\fet1\\aendnotes\\aftnnar\\ftnnar{\\aftnsep }");
    else
        head += QStringLiteral("\\ftnbj\\fet0\\ftnnar");
    // The paper comes from the page geometry, whatever its orientation.
    if (report.m_nPaperWidth > report.m_nPaperHeight)
        head += QStringLiteral("\\landscape");
    head += QString::asprintf("\\paperw%d\\paperh%d", Twips(report.m_nPaperWidth), Twips(report.m_nPaperHeight));
    if (options) {
        const QString& text = options->m_FirstPageNumberText;
        // The first run of digits in the text is the starting page: "Page 12a" gives 12. Text
        // without a digit writes nothing, nor does 1, where numbering starts anyway. Stopping at
        // nine digits keeps the number within an int.
        const qsizetype digit = std::find_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }) - text.begin();
        if (digit < text.size()) {
            qsizetype end = digit;
            while (end < text.size() && end - digit < 9 && text[end].isDigit())
                ++end;
            const int start = text.mid(digit, end - digit).toInt();
            if (start != 1)
                head += QString::asprintf("\\pgnstart%d", start);
        }
    }
    return head;
}

QString RepRtfFormat::SectionStart(CGenRepDoc& report, CRepSection& section) const
{
    const bool continuous = section.m_nFlags & CRepSection::kFlagContinuous;
    const bool pageBreak = section.m_NewPage == 1 && !continuous;
    QString out;
    // A continuous section, or one that directly follows another section start, only resets the
    // section properties; a second \sect here would leave an empty section behind.
    if (continuous || report.m_sectionStartLast) {
        out = QStringLiteral("\n\\sectd");
    } else {
        // Text still open is ended as a paragraph before the section closes.
        if (report.m_paragraphOpen || report.m_bodyTextLast)
            out = QStringLiteral("\\par");
        out += QStringLiteral("\n\\sect\\sectd");
    }
    // Reset only now, because the choice above needs the old values.
    report.m_paragraphOpen = false;
    report.m_bodyTextLast = false;
    report.m_sectionStartLast = true;
    if (pageBreak)
        out += (section.m_nFlags & CRepSection::kFlagSectionBreak) ? QStringLiteral("\\sbkpage")
                                                                   : QStringLiteral("\\page\\sbknone");
    else
        out += QStringLiteral("\\sbknone");
    out += QStringLiteral("\\saftnnar ");
    // Gives the section's first page its own header and footer, for which nothing is written here.
    if (section.m_nFlags & CRepSection::kFlagTitlePage)
        out += QStringLiteral("\\titlepg ");
    // The text width between the margins sets a centre tab at its middle and a right tab at its
    // end: 9360 twips give stops at 4680 and 9360.
    const int width = Twips(report.m_nPaperWidth - report.m_marginRight - report.m_marginLeft);
    // Made by hand: formatting the two numbers took longer than the rest
    // of the section's start.
    const QString tabs = QStringLiteral("\\tqc\\tx") + QString::number(width / 2) + QStringLiteral("\\tqr\\tx")
                         + QString::number(width);
    const std::pair<const QStringList*, QStringView> parts[4] = {{&section.m_OddHeader, u"{\\headerr \\pard\\plain"},
        {&section.m_EvenHeader, u"{\\headerl \\pard\\plain"}, {&section.m_OddFooter, u"{\\footerr \\pard\\plain"},
        {&section.m_EvenFooter, u"{\\footerl \\pard\\plain"}};
    // Every section of a report of people has its four parts: each is
    // appended in place rather than built apart and copied in.
    qsizetype room = out.size() + 1;
    // A generous estimate: the opening and tabs are counted once per cell though written once per
    // part, and 32 exceeds the 21 characters of braces, \tab and \par.
    for (const auto& [cells, opening] : parts)
        for (const QString& cell : *cells)
            room += cell.size() + opening.size() + tabs.size() + 32;
    out.reserve(room);
    for (const auto& [cells, opening] : parts) {
        // Also true for an empty list, so a part without cells is left out like one whose cells
        // are all blank.
        if (std::all_of(cells->cbegin(), cells->cend(), [](const QString& cell) { return cell.isEmpty(); }))
            continue;
        out += opening;
        out += tabs;
        out += u'{';
        // A list shorter than three cells gives empty text for the missing ones, and the tabs
        // still put the others in place.
        out += cells->value(CGenRepDoc::kHeaderCellLeft);
        out += u"\\tab }{";
        out += cells->value(CGenRepDoc::kHeaderCellCentre);
        out += u"\\tab }{";
        out += cells->value(CGenRepDoc::kHeaderCellRight);
        out += u"}\\par}";
    }
    out += u'\n';
    return out;
}

/*
 * Cuts marked index entries out of report text and writes the index and the table of contents as
 * RTF or HTML. For web pages NameIndexEntriesForWeb replaces the text, letter and link of the
 * collected entries, so sorting has to come after it; MergeIndexEntries compares neighbours only
 * and needs the sorted list. CRepIndexWriter then groups entries by main text. The contents take a
 * separate path: BuildContentsPass turns section lines into styled lines.
 */
#include "reports/ContentsIndex.h"

#include "layout/GenDoc.h"
#include "reports/GenRepDoc.h"
#include "reports/format/RepFormat.h"

#include "reportdefs/RepOptionsDoc.h"

#include <QUrl>

#include <algorithm>

namespace {

const QString kSubEntrySeparator = QStringLiteral("\\:");

// The next end marker at or after from that is not escaped (RTF).
qsizetype NextEndMarker(const QString& text, const QString& end, qsizetype from, bool rtf)
{
    // With no match left indexOf gives -1, which fails the at > 0 test and ends the loop as well.
    qsizetype at = text.indexOf(end, from);
    while (rtf && at > 0 && text.at(at - 1) == QLatin1Char('\\'))
        at = text.indexOf(end, at + 1);
    return at;
}

// The result is the style number of the line; -1 leaves the line out. Kinds 9 and 10 take over the
// level before them: 14 after a kind 4 line, 13 after a kind 1 line.
int ContentsLevel(int kind, int previous)
{
    switch (kind) {
    case 1: case 3: case 5: case 6: case 7: case 8: return 13;
    case 4: return 14;
    case 9: case 10: return previous;
    default: return -1;
    }
}

} // namespace

QChar IndexEntryLetter(const QString& text)
{
    QStringView rest(text);
    // Prefixes are peeled in any order: "{\b Smith}" loses "{", then "\b ", and gives "S".
    for (;;) {
        if (rest.startsWith(QLatin1Char('{')))
            rest = rest.mid(1);
        else if (rest.startsWith(QLatin1String("<b>")) || rest.startsWith(QLatin1String("\\b ")))
            rest = rest.mid(3);
        else
            break;
    }
    if (rest.isEmpty() || rest.front() == QLatin1Char('\\'))
        return QLatin1Char('?');
    return rest.front().toUpper();
}

QList<CRepIndexEntry> CollectIndexEntries(const QString& text, int outputFormat, int page, int pageIndex)
{
    // Every format but web pages keeps its index entries as RTF fields.
    const RepFormat& format = RepFormat::Of(outputFormat);
    const bool rtf = format.KeepsFields();
    const QString start = format.TokenText(RepFormat::kIndexEntryOpen);
    const QString end = format.TokenText(RepFormat::kIndexEntryClose);
    QList<CRepIndexEntry> entries;
    qsizetype at = text.indexOf(start);
    while (at >= 0) {
        const qsizetype from = at + start.size();
        // With a brace as end marker, the first end found in "{\b Smith}\:Ann}" closes only the
        // inner group, so the search goes on after it and the entry keeps "\:Ann". An entry
        // without an end stops the scan; those found before it are returned.
        qsizetype close = NextEndMarker(text, end, from, rtf);
        if (close < 0)
            break;
        // An entry that opens a group of its own ends after that group.
        if (rtf && text.mid(from).startsWith(QLatin1Char('{')))
            close = NextEndMarker(text, end, close + 1, rtf);
        if (close < 0)
            break;
        // Trailing spaces would keep otherwise equal entries apart in MergeIndexEntries, which
        // compares whole texts.
        QString entry = text.mid(from, close - from);
        while (entry.endsWith(QLatin1Char(' ')))
            entry.chop(1);
        if (!entry.isEmpty()) {
            CRepIndexEntry e;
            e.text = entry;
            e.flag = IndexEntryLetter(entry).unicode();
            e.page = quint32(page);
            e.file = pageIndex;
            e.link = QString::number(page);
            if (format.WritesWebPages())
                e.display = entry;
            entries.append(e);
        }
        at = text.indexOf(start, close + end.size());
    }
    return entries;
}

void MergeIndexEntries(QList<CRepIndexEntry>& sorted)
{
    // Running from the back keeps the positions still to be visited valid when an entry is
    // removed.
    for (qsizetype i = sorted.size() - 1; i >= 1; --i) {
        CRepIndexEntry& before = sorted[i - 1];
        const CRepIndexEntry& entry = sorted.at(i);
        // Web entries carry their anchor in display, so two individuals of the same name stay two
        // entries.
        if (entry.text != before.text || entry.display != before.display)
            continue;
        if (entry.page != before.page || entry.file != before.file)
            before.link += QStringLiteral(", ") + entry.link;
        sorted.removeAt(i);
    }
}

void NameIndexEntriesForWeb(QList<CRepIndexEntry>& entries, CGenRepDoc& report, int firstPageNumber,
    bool boldSurnames, const std::function<QString(int individualId)>& indexName)
{
    for (CRepIndexEntry& entry : entries) {
        const QString anchor = entry.text;
        entry.display = anchor;
        if (entry.text.startsWith(QLatin1Char('I')) && indexName) {
            bool ok = false;
            // The rest of the text must convert to a number: "I12" gives 12, while "Iceland" fails
            // and keeps its text.
            const int id = entry.text.mid(1).toInt(&ok);
            if (ok) {
                const QString name = indexName(id);
                const qsizetype comma = name.indexOf(QStringLiteral(", "));
                // "Smith, Ann" splits at 5 into a bold "Smith" and "Ann", joined by the separator
                // that CRepIndexWriter::Pass splits on again.
                if (comma > 0) {
                    entry.text = report.MakeBold(report.EscapeText(name.left(comma)), boldSurnames) + kSubEntrySeparator
                        + report.EscapeText(name.mid(comma + 2));
                } else if (comma == 0) {
                    entry.text = report.MakeBold(QStringLiteral("- ? -"), boldSurnames) + kSubEntrySeparator
                        + report.EscapeText(name.mid(1));
                } else {
                    entry.text = report.EscapeText(name);
                }
                entry.flag = IndexEntryLetter(entry.text).unicode();
            }
        }
        const int number = firstPageNumber + entry.file;
        // With firstPageNumber 1, an entry of page index 2 links to page "03".
        const QString page = CGenRepDoc::SafePageName(report.m_webPrefix + QString::asprintf("%02d", number));
        // All values go into one arg call: in a chain, the "%20" of an encoded anchor would be
        // taken for a place marker.
        entry.link = QStringLiteral("<a href=\"%1.htm#%2\">%3</a>")
                         .arg(page, QString::fromLatin1(QUrl::toPercentEncoding(anchor)), QString::number(entry.page));
    }
}

CRepIndexWriter::CRepIndexWriter(CGenRepDoc& report, const RepIndexLayout& layout)
    : m_report(report)
    , m_layout(layout)
{
    // Each switch closes the style the one before opened.
    m_entryStyle = report.SwitchStyle(15, 0);
    m_subEntryStyle = report.SwitchStyle(16, 0);
    m_letterStyle = report.SwitchStyle(21, 0);
}

int CRepIndexWriter::ColumnWidth() const
{
    // The gaps come off first, 50 for two columns and 100 for three; a text width of 500 gives 225
    // or, rounded down, 133.
    switch (m_layout.columns) {
    case 2: return (m_layout.textWidth - 50) / 2;
    case 3: return (m_layout.textWidth - 100) / 3;
    default: return m_layout.textWidth;
    }
}

QString CRepIndexWriter::Pass(const QList<CRepIndexEntry>& entries, int pass)
{
    const bool html = m_report.Format().WritesWebPages();
    const QString lineEnd = html ? m_report.GetLineBreak(1) : m_report.GetParagraphEnd(1);
    const QString indent = QStringLiteral("&nbsp;&nbsp;&nbsp;");
    QString text;
    QString lastSwitch;
    // Other formats open a style unless it is the one open.
    auto open = [&](const QString& style) {
        if (style == lastSwitch && (html || !style.isEmpty()))
            return;
        text += style;
        lastSwitch = style;
    };
    if (pass == 0) {
        text += QStringLiteral("{\\field{\\*\\fldinst{ INDEX ");
        // The doubled backslash is RTF's escape for a single one, so the field instruction reads
        // \c and \h.
        text += QStringLiteral("\\\\c \"%1\"").arg(m_layout.columns);
        if (m_layout.letterHeadings)
            text += QStringLiteral("\\\\h \"A\"");
        // Closes two of the three open groups and opens two for the result; the three braces
        // written after the entries close what is left.
        text += QStringLiteral("}}{\\fldrslt{\\sect\\sectd\\sbknone\\saftnnar");
        text += QStringLiteral("\\cols%1\\colsx%2").arg(m_layout.columns).arg(720);
    }
    if (!m_layout.letterHeadings)
        open(m_entryStyle);
    text += m_report.GetTabStop(ColumnWidth(), true, false);
    QString previousMain;
    QChar lastLetter;
    for (const CRepIndexEntry& entry : entries) {
        const qsizetype separator = entry.text.indexOf(kSubEntrySeparator);
        const QString main = separator >= 0 ? entry.text.left(separator) : entry.text;
        const QString sub = separator >= 0 ? entry.text.mid(separator + kSubEntrySeparator.size()) : QString();
        // "Smith\:Ann" followed by "Smith\:John" writes "Smith" once with both given names beneath
        // it, provided that entries of one main text stand next to each other.
        if (separator >= 0 && main == previousMain) {
            open(m_subEntryStyle);
            if (html)
                text += indent;
            text += sub;
        } else {
            const QChar letter(entry.flag);
            if (m_layout.letterHeadings && letter != lastLetter) {
                lastLetter = letter;
                if (!html) {
                    // The braces end the letter style with the heading, so lastSwitch stays true.
                    // HTML has no such group and goes through open.
                    text += QStringLiteral("{") + m_letterStyle + letter + QStringLiteral("\\par}");
                } else if (entry.flag != 0) {
                    open(m_letterStyle);
                    text += QStringLiteral("<p>") + letter + QStringLiteral("<p>");
                }
            }
            open(m_entryStyle);
            text += main;
            previousMain = main;
            if (separator >= 0) {
                text += lineEnd;
                open(m_subEntryStyle);
                if (html)
                    text += indent;
                text += sub;
            }
        }
        if (!entry.link.isEmpty())
            text += QStringLiteral(", ") + entry.link;
        text += lineEnd;
    }
    if (pass == 0)
        text += QStringLiteral("\\pard\\plain\\sect\\sectd\\sbknone\\saftnnar}}}");
    return text;
}

QString BuildContentsPass(CGenRepDoc& report, const QList<RepContentsLine>& lines, int pass, bool paginated, int firstPageNumber)
{
    const bool html = report.Format().WritesWebPages();
    const bool dots = report.Options() && report.Options()->m_ContentsSwitch != 0;
    const int width = report.m_textWidth - (pass == 1 ? 30 : 0);
    const QString tab = report.GetTabStop(width, true, dots);
    QString text;
    // TOC \f builds the contents from the document's \tc entries, the ones ContentsEntryField
    // writes.
    if (pass == 0)
        text += report.SwitchStyle(13, 0) + tab + QStringLiteral("{\\field{\\*\\fldinst{ TOC \\\\f}}{\\fldrslt{");
    text += report.SwitchStyle(13, 0) + tab;
    int previous = 13;
    int lastLevel = 13;
    for (const RepContentsLine& line : lines) {
        const int level = ContentsLevel(line.kind, previous);
        if (level < 0)
            continue;
        // Recorded before the title test, so a section without a title still sets the level that
        // kinds 9 and 10 take over.
        previous = level;
        QString title = line.title;
        if (title.isEmpty())
            continue;
        // Looks at the raw title, before escaping. The result is not needed: hidden headings are
        // listed like the others.
        TakeHiddenHeading(title);
        title = report.EscapeText(title);
        if (level != lastLevel) {
            text += report.SwitchStyle(level, 1) + tab;
            lastLevel = level;
        }
        QString separator;
        if (html) {
            const QString page = CGenRepDoc::SafePageName(report.m_webPrefix
                + QString::asprintf("%02d", std::max(line.firstPage, 0) + firstPageNumber));
            text += QStringLiteral("\n<a href=\"%1.htm\">").arg(page) + title + QStringLiteral("</a>");
            separator = QStringLiteral("&nbsp;&nbsp;");
        } else {
            text += title;
            separator = QStringLiteral("\\tab ");
        }
        if (!html && paginated && line.firstPage >= 0) {
            const QString number = line.firstPage < 10 ? QStringLiteral("  %1").arg(line.firstPage) : QString::number(line.firstPage);
            // The number is written in style 14 at every level; switching back afterwards keeps
            // lastLevel true for the next line.
            if (level != 14)
                text += report.SwitchStyle(14, 1) + tab;
            text += separator + number;
            if (level != 14)
                text += report.SwitchStyle(level, 1);
        }
        text += report.GetParagraphEnd(1);
    }
    if (pass == 0)
        text += QStringLiteral("}}}");
    return text;
}

QString ContentsEntryField(const QString& title, int level)
{
    // The title is filled in last, so a "%1" in it is not taken for a place marker. Levels other
    // than 2 become 1.
    return QStringLiteral("{\\tc \\tcl%1 \\v %2}").arg(level == 2 ? 2 : 1).arg(CGenRepDoc::EscapeText(title, CGenDoc::kRtf));
}

bool TakeHiddenHeading(QString& title)
{
    // "[Preface]" becomes "Preface"; a lone "[" stays as it is, and "[]" becomes empty with a true
    // result.
    if (title.size() < 2 || !title.startsWith(QLatin1Char('[')) || !title.endsWith(QLatin1Char(']')))
        return false;
    title = title.mid(1, title.size() - 2);
    return true;
}

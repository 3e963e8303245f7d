/*
 * Turns the parent links of a report's entry list into tree lines in front of each entry's text.
 * Build first lets DrawLines work over the whole list, because a later entry can still change the
 * cells of earlier ones, and only then rewrites the boxes, through RtfFirstLine for RTF or
 * HtmlRows otherwise. The stages share the cell string in each entry's prefix. Its width per
 * generation depends on the output format, so InitialPrefix and TreeColumn have to agree on it.
 */
#include "reports/TextTree.h"

#include "reports/GenRepDoc.h"

#include "layout/RichBox.h"
#include "reportdefs/RepOptionsDoc.h"

#include <algorithm>

namespace {

// The braces keep colour 1 to this one character, and the question mark is the substitute for
// readers without Unicode. The number comes out as 9488, the decimal form of 0x2510.
const QString kTreeFiller = QStringLiteral("{\\cf1\\u%1?}").arg(int(kTreeFillerCharacter));

// The cell in which the children of an entry of this generation have their line. Generation 3
// gives cell 4 in RTF and cell 2 otherwise; generation 0 gives a negative cell, which DrawLines
// skips.
int TreeColumn(int generation, int outputFormat)
{
    // An RTF tree has a cell for the line and one for the text per generation.
    return RepFormat::Of(outputFormat).WritesRtfFile() ? generation * 2 - 2 : generation - 1;
}

// Pads the prefix with empty cells until it has the cell.
void PadTreePrefix(QString& prefix, int cell)
{
    // Afterwards prefix[cell] is a valid index even for an entry with a short prefix: an empty one
    // asked for cell 2 becomes three dots.
    while (prefix.size() <= cell)
        prefix += QLatin1Char('.');
}

// Changes the cell only from one of two expected states; any other character stays. So drawing a
// passing line over a cell that is already a line or a branch does no harm.
void SetTreeCell(QString& prefix, int cell, QChar from1, QChar to1, QChar from2, QChar to2)
{
    PadTreePrefix(prefix, cell);
    if (prefix[cell] == from1)
        prefix[cell] = to1;
    else if (prefix[cell] == from2)
        prefix[cell] = to2;
}

// Writes one character per cell, so first and further lines come out with the same number of
// cells. Below the first line a branch or an R corner goes on as a vertical line, while an L
// corner and a dash end and become filler.
QString TreeRtfCells(const QString& prefix, bool firstLine)
{
    QString out;
    for (QChar c : prefix) {
        switch (c.unicode()) {
        case '|': out += QStringLiteral("\\u9474?"); break;
        case 'T': out += firstLine ? QStringLiteral("\\u9500?") : QStringLiteral("\\u9474?"); break;
        case 'L': out += firstLine ? QStringLiteral("\\u9492?") : kTreeFiller; break;
        case 'R': out += firstLine ? QStringLiteral("\\u9484?") : QStringLiteral("\\u9474?"); break;
        case '-': out += firstLine ? QStringLiteral("\\u9472?") : kTreeFiller; break;
        default: out += kTreeFiller; break;
        }
    }
    return out;
}

QString TreeHtmlCell(const char* cls)
{
    return QStringLiteral("\n  <td class=%1>&nbsp;</td>").arg(QLatin1String(cls));
}

} // namespace

QString CTextTree::InitialPrefix(int generation, int outputFormat)
{
    // Generation 3 starts with four cells in RTF and two otherwise; generation 1 has none, and the
    // maximum keeps a generation of 0 from asking for a negative repeat.
    const QString step = RepFormat::Of(outputFormat).WritesRtfFile() ? QStringLiteral("..") : QStringLiteral(".");
    return step.repeated(std::max(0, generation - 1));
}

// Takes the entries in list order and joins each to its parent in the parent's column. With
// entries 1 and 2 both hanging from entry 0 in RTF, entry 1 first gets "L-"; entry 2 then turns
// that corner into a branch, leaving "T-" and "L-".
int CTextTree::DrawLines(QList<TextTreeEntry>& entries, Kind kind, int outputFormat)
{
    int maxGeneration = 0;
    for (int r = 0; r < entries.size(); ++r) {
        const int p = entries[r].parent;
        if (p < 0 || p >= entries.size() || p == r)
            continue;
        if (kind == kAncestor && entries[r].leftOut)
            continue;
        const int column = TreeColumn(entries[p].generation, outputFormat);
        // Counted before the box test, so an entry that was not written still widens the table
        // HtmlRows lays out.
        maxGeneration = std::max(maxGeneration, entries[r].generation);
        if (!entries[p].box || !entries[r].box || column < 0)
            continue;
        TextTreeEntry& entry = entries[r];
        // In an ancestor tree an entry may stand before the one it hangs from; its line then comes
        // from below and its corner is R instead of L.
        const bool fromAbove = kind == kDescendant || p < r;
        if (fromAbove) {
            // The entries between parent and child carry the line past them: an empty cell becomes
            // a vertical line, and the corner of an earlier sibling becomes a branch because the
            // line now goes on.
            for (int k = p + 1; k < r; ++k)
                if (entries[k].box)
                    SetTreeCell(entries[k].prefix, column, u'.', u'|', u'L', u'T');
        } else {
            for (int k = p - 1; k > r; --k)
                if (entries[k].box)
                    SetTreeCell(entries[k].prefix, column, u'.', u'|', u'R', u'T');
        }
        // Only an entry of a higher generation than its parent gets a corner. If an earlier
        // entry's line already passes through the cell, it becomes a branch instead, so that line
        // is not cut.
        if (entries[p].generation < entry.generation) {
            SetTreeCell(entry.prefix, column, u'.', fromAbove ? u'L' : u'R', u'|', u'T');
            // Fills the cells between the corner and the text: in RTF the second cell of the pair.
            for (int k = column + 1; k < entry.prefix.size(); ++k)
                entry.prefix[k] = u'-';
        }
    }
    return maxGeneration;
}

QString CTextTree::RtfFirstLine(const QString& prefix)
{
    return TreeRtfCells(prefix, true);
}

QString CTextTree::RtfFurtherLines(const QString& prefix)
{
    return TreeRtfCells(prefix, false);
}

// Builds one table row, or two when the prefix has a corner: the corner's border must stop at half
// the height of the text, so the text cell spans both rows. The text goes in unescaped and has to
// be HTML already.
QString CTextTree::HtmlRows(const QString& prefix, int generation, int maxGeneration, const QString& text)
{
    // A dash gets no table cell of its own; the corner cell's border already reaches the text.
    QString first = QString(prefix).remove(u'-');
    QString further = first;
    const int nL = int(first.count(u'L'));
    const int nR = int(first.count(u'R'));
    QString b, w;
    for (QChar c : first) {
        switch (c.unicode()) {
        case 'T': b += QStringLiteral("\n  <td class=vbar><hr class=hbar></td>"); break;
        case 'L': b += TreeHtmlCell("L"); break;
        // An R corner opens downwards, so its upper half is blank and its borders come in the
        // lower row.
        case 'R': b += TreeHtmlCell("Rblank"); break;
        case '|': b += TreeHtmlCell(nL > 0 ? "Lvbar" : nR > 0 ? "Rvbar" : "vbar"); break;
        default: b += TreeHtmlCell(nL > 0 ? "Lblank" : nR > 0 ? "Rblank" : "blank"); break;
        }
    }
    // The lower half of the entry. An L corner has ended above and turns blank here; when both
    // corners occur, L decides the classes of the blank and line cells.
    if (nL > 0 || nR > 0) {
        for (QChar c : further) {
            // A branch goes on below its entry as a line passing by.
            if (c == u'|' || c == u'T')
                w += TreeHtmlCell(nL > 0 ? "Lvbar" : "Rvbar");
            else if (nL == 0 && c == u'R')
                w += TreeHtmlCell("R");
            else
                w += TreeHtmlCell(nL > 0 ? "Lblank" : "Rblank");
        }
    }
    QString out = QStringLiteral("\n<tr>") + b + QStringLiteral("\n  <td class=text");
    // Each row has to fill maxGeneration columns. With a maximum of 4, an entry of generation 2
    // has one line cell and a text cell spanning 3.
    if (generation < maxGeneration)
        out += QStringLiteral(" colspan=\"%1\"").arg(maxGeneration - generation + 1);
    if (nL > 0 || nR > 0)
        out += QStringLiteral(" rowspan=\"2\"");
    out += QLatin1Char('>') + text + QStringLiteral("</td>\n</tr>");
    if (nL > 0 || nR > 0)
        out += QStringLiteral("\n<tr>") + w + QStringLiteral("\n</tr>");
    return out;
}

void CTextTree::Build(CGenRepDoc& report, QList<TextTreeEntry>& entries, Kind kind)
{
    const CRepOptionsDoc* options = report.Options();
    const int format = report.m_nOutputFormat;
    if (!options || options->m_TreeLineStyle == 0 || report.Format().IsPlainText())
        return;
    const int maxGeneration = DrawLines(entries, kind, format);
    CRichBox* firstBox = nullptr;
    CRichBox* lastBox = nullptr;
    for (TextTreeEntry& entry : entries) {
        if (!entry.box)
            continue;
        if (!firstBox)
            firstBox = entry.box;
        lastBox = entry.box;
        // The prefix is used up here: its cells move into the box text and the entry is left with
        // an empty one.
        const QString prefix = entry.prefix;
        entry.prefix.clear();
        if (report.Format().WritesRtfFile()) {
            // A line without tree cells (the first person's) opens the body
            // style itself: it would go on in the heading's font, its large
            // letters crowding the body's line spacing.
            if (prefix.isEmpty()) {
                entry.box->m_text.prepend(report.SwitchStyle(CGenRepDoc::kStyleBody, 1));
                continue;
            }
            // Only the character formatting changes around the lines.
            const QString lines = QLatin1Char('{') + report.SwitchStyle(1, 1) + RtfFirstLine(prefix)
                + QLatin1Char('}') + report.SwitchStyle(CGenRepDoc::kStyleBody, 1);
            entry.box->m_text = lines + entry.box->m_text;
        } else {
            entry.box->m_text = HtmlRows(prefix, entry.generation, maxGeneration, entry.box->m_text);
        }
    }
    // The table opens in the first written box and closes in the last, which may be the same box.
    // This has to follow the loop, which replaces the text of each box.
    if (report.Format().WritesWebPages() && firstBox) {
        firstBox->m_text.prepend(QStringLiteral("\n<table cellpadding=\"0\" cellspacing=\"0\" width=650>"));
        lastBox->m_text.append(QStringLiteral("\n</table>"));
    }
}

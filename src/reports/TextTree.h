// Text trees: the line-drawing characters that connect each entry of an
// outline (descendant) or pedigree (ancestor) report with the entry it
// hangs from. Each entry carries a prefix of one cell per column; the lines
// are drawn into the prefixes over the whole list, then every entry's box
// is rewritten: in RTF with box-drawing characters before its text, in HTML
// as a row of a table whose cells carry the lines through style classes.
// Plain text gets no tree lines.
//
// Prefix cells: "." empty, "|" a line passing by, "T" a branch, "L" the
// corner of a last entry, "R" the corner of a father (ancestor tree), "-"
// the line from the corner to the text.
#pragma once

#include <QList>
#include <QString>

class CGenRepDoc;
class CRichBox;

// The character that fills a cell of a tree line where no line passes: in
// RTF it is drawn in the background colour so that the cells keep their
// width; a report saved as plain text writes it as a blank.
constexpr char16_t kTreeFillerCharacter = 0x2510;

struct TextTreeEntry {
    int generation = 1;
    // The index of the entry this one hangs from (-1: none).
    int parent = -1;
    // The entry's box (none: the entry was not written).
    CRichBox* box = nullptr;
    // Left out of an ancestor tree (no entry of its own, or living).
    bool leftOut = false;
    QString prefix;
};

class CTextTree
{
public:
    enum Kind : int { kDescendant, kAncestor };

    // The placeholder prefix the entry writer gives an entry's box: one
    // column per generation above the first (two cells per column in RTF).
    static QString InitialPrefix(int generation, int outputFormat);
    // Draws the connecting lines into the prefixes; returns the largest
    // generation of the entries that hang from another.
    static int DrawLines(QList<TextTreeEntry>& entries, Kind kind, int outputFormat);
    // The RTF characters of a prefix before the first line of an entry and
    // before its further lines (the filler in colour 1 keeps the width).
    static QString RtfFirstLine(const QString& prefix);
    static QString RtfFurtherLines(const QString& prefix);
    // The HTML row (or two rows) of an entry whose text is given.
    static QString HtmlRows(const QString& prefix, int generation, int maxGeneration, const QString& text);

    // Draws the lines and rewrites the entries' boxes in the report's
    // output format; nothing when the tree-line style is 0 or in text.
    static void Build(CGenRepDoc& report, QList<TextTreeEntry>& entries, Kind kind);
};

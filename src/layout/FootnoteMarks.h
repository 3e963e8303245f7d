// Footnotes of report text. A footnote stands in a text as its mark, the
// RTF word "\chftn" (in a superscript group), followed by a "{\footnote ...}"
// group that holds the footnote's own text, which may repeat "\chftn" for
// its number.
//
// Guarantees: escaped backslashes and braces are text; a footnote group
// that is never closed runs to the end of the text and is still taken out.
#pragma once

#include <QList>
#include <QString>

// Flags of RenumberFootnoteMarks.
enum : unsigned { kFootnotesHtml = 0x1 };

// One numbered footnote.
struct Footnote {
    int number = 0;
    QString text; // the footnote group's body, its own marks numbered
};

// Replaces each footnote mark of text by the next number of running (which
// advances) and takes the footnote groups out: out gets the numbered text,
// footnotes the footnotes in order, references the numbers separated by
// ";". With kFootnotesHtml the mark becomes a superscript link to the
// footnote "#fnN" (endnotePage > 0: on the page file "pageN.htm").
// Returns the number of marks numbered.
int RenumberFootnoteMarks(QString& out, const QString& text, int& running, QList<Footnote>& footnotes,
    QString& references, unsigned flags = 0, int endnotePage = 0);

// Whether the text spells the word of a mark anywhere (escaped or not,
// perhaps the start of a longer word).
bool SpellsFootnoteMark(const QString& text);

// How far RenumberFootnoteMarks advances the running number (from 1 or
// more) over the text: its marks, and its footnote groups that follow no
// mark. Nothing is made.
int FootnoteNumbersTaken(const QString& text);

// The number as a note mark shows it (as QString::number writes it).
QString FootnoteNumberText(int number);

// The footnotes as the RTF text the page's footnote area shows: each a
// paragraph beginning with its superscript number.
QString FootnotesAsRtf(const QList<Footnote>& footnotes);
// One footnote's paragraph of those (as FootnotesAsRtf of it alone).
QString FootnoteAsRtf(const Footnote& footnote);

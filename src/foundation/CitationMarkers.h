#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Citation markers inside note texts: "[S" + citation record number + "]",
// optionally with one surety suffix before the "]". The suffix characters are
// "S-~+*": a surety index i from 2 to 5 is written as the character at i-1
// ("-" 2, "~" 3, "+" 4, "*" 5), indexes 0 and 1 write none; reading gives the
// character's position plus 1 ("S" reads as 1) and 0 without a suffix.
//
// A marker group is a run of markers with nothing between them; its markers
// cite the same phrase: the text before the group back to the start of its
// line or to the end of the nearest earlier marker that has text between.

// The surety suffix characters, indexed by surety index - 1.
inline constexpr char16_t kMarkerSuffixes[] = u"S-~+*";

// True when text holds a marker of citation (the whole number is compared:
// 12 does not match "[S120]"); *suffixIndex receives its suffix index.
bool FindFootnoteCode(const QString& text, int citation, int* suffixIndex = nullptr);

// Removes every marker of citation, with or without suffix. True when any was
// removed.
bool RemoveFootnoteMarkers(QString& text, int citation);

// Gives every marker of the first group holding a marker of citation the
// suffix of suffixIndex (none for 0 and 1). Returns the number of markers
// changed, 0 when the citation has no marker.
int SetFootnoteMarkerSuffix(QString& text, int citation, int suffixIndex);

// Inserts the marker of citation with the suffix of suffixIndex at position,
// or appends it when position is below 0 or beyond the end.
void InsertFootnoteMarker(QString& text, int citation, int suffixIndex, int position);

// When text holds a marker of citation: reduces text to the phrase that
// marker cites and returns true; markerNumber, suffixIndex and phraseStart
// describe the marker found and position is where it stands.
bool LocateFootnoteMarker(QString& text, int citation, int& markerNumber, int& suffixIndex,
                          int& phraseStart, int& position);

// For the marker at position (the end of the text when position is below 0):
// reads its number and suffix (0 when no marker stands there), finds its group
// and the start of the phrase it cites, and reduces text to that phrase.
// position is set to the resolved position. False for an empty text or
// position 0 (a marker at the start cites nothing).
bool ParseMarkerContext(QString& text, int& markerNumber, int& suffixIndex, int& phraseStart,
                        int& position);

// As LocateFootnoteMarker, and appends to numbers the numbers of all markers
// of the group. When the citation has no marker, numbers gets the citation
// alone and text is emptied. Returns whether a marker was found.
bool CollectMarkerGroup(QString& text, int citation, QList<int>& numbers, int& phraseStart,
                        int& suffixIndex);

// Option bits of SplitFootnotesToNotes.
enum : unsigned {
    kNotesHtml = 0x1,          // note texts are converted for HTML output
    kNotesStarMarks = 0x2,     // marks end in "*"; "*" in the text becomes "+"
    kNotesPlaceholders = 0x4,  // width placeholders; footnote groups stay
};

// Numbers the footnote marks ("\chftn") of RTF text from counter + 1 on and
// moves the texts of their "{\footnote" groups into notes (or altNotes for
// "\ftnalt" groups). A group without its closing brace shows message 1948 and
// stops; out then holds the text as far as it was processed.
void SplitFootnotesToNotes(QString& out, const QString& rtf, int& counter, QStringList& notes,
                           QStringList& altNotes, unsigned options, int pageIndex);

// The application's rich-text converter, which turns the program's markup
// into RTF; SplitFootnotesToNotes passes the note texts of HTML output
// through it. Without one they are kept as they are.
using FootnoteMarkupConverter = QString (*)(const QString& markup);
void SetFootnoteMarkupConverter(FootnoteMarkupConverter converter);

// Turns the width placeholders of footnote numbers ("\xxx 1", "\xx 22",
// "\x 333", "\x 4444") back into "\chftn".
void UnmaskFootnoteNumbers(QString& out, const QString& text);

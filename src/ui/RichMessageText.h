#pragma once

#include <QString>

class QTextDocument;

// How the message dialog turns the program's message markup into a document.
//
// Message texts are escaped before they are read as RTF: every "\" becomes
// "\\" (a backslash shows as written), "\r\n" becomes a line break and "||"
// becomes "\" (so callers write RTF control words with "||": "||b " starts
// bold text). A text that does not then begin with "{\rtf1" is wrapped in an
// RTF document of the dialog's font.

// The escaped form of a message or heading.
QString EscapeMessageMarkup(const QString& text);

// The escaped text as a whole RTF document (unchanged when it is one already).
QString WrapMessageRtf(const QString& escaped);

// Replaces the document's content with the RTF; false when the RTF was
// malformed (the text read up to the fault stays).
bool LoadRtfIntoDocument(QTextDocument& document, const QString& rtf);

#pragma once

#include <QString>

// The rendered characters of a stored text (plain text or RTF), as an editor
// shows them: what lengths, ranges and searches count.

// The number of characters of the text once rendered; 0 for an empty text.
int GetPlainTextLength(const QString& richText);

// Keeps of a rich text only the rendered characters from start up to stop
// (formatting, font table and other groups stay as they were); returns the
// new rendered length. A plain text is cut to the range.
int GetRichTextRange(QString& richText, int start, int stop);

// True for an empty or blank text, and for an RTF document (starting with
// "{\rtf1" after leading blanks) that shows nothing but blanks and line
// ends; any other non-blank text counts as content.
bool IsTextEmpty(const QString& text);

// A non-empty rich text replaced by the plain text the application's
// converter makes of it with those flags (CRtfConverter::ToPlainText flags).
void RtfToPlain(QString& text, unsigned flags = 0);

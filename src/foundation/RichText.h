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

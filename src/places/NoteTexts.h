// The rules of the full-size note editor that need no window: the title of
// a note's tab, joining its lines, and the lines of note files read and
// written.
//
// Guarantees:
// - WrapNoteLines keeps every character of the text but the line ends it
//   splits at; no line is longer than the width.
// - Lines of a rich-text file are joined so that a control word at the end
//   of one line never runs into the next line's text.
#pragma once

#include <QString>
#include <QStringList>

// The string id of the tab title of a note: by the owner's reference letter
// and the note type, the general, research or plain note title otherwise.
// ownerId tells a role's own wording (negative) from an event role's.
int NoteTabTitle(const QString& refType, const QString& noteType, int ownerId);

// Every "\line " and "\par " of stored markup becomes a blank.
QString JoinNoteLines(const QString& markup);

// The lines of a plain-text export: each ends at the first line end within
// the next width characters, else after the last blank within them, else
// after width characters.
QStringList WrapNoteLines(const QString& text, int width = 79);

// The text of a rich-text file from its lines.
QString JoinRtfFileLines(const QStringList& lines);

// The text of a plain-text file from its lines: each followed by a line end
// (the editor's "\n").
QString JoinPlainFileLines(const QStringList& lines);

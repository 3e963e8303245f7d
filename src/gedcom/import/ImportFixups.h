// Small conversions that undo the habits of the programs that wrote a GEDCOM
// file, chosen by the source-program code of its header, and the renumbering
// of the record numbers inside the bracketed field codes of imported texts.
//
// Guarantees:
//   - A text of a program without comment brackets is never changed by the
//     comment functions.
//   - A cleaned note holds no unescaped "\", "{" or "}" that the source
//     program did not mean as markup, and no character above 127.
//   - The renumbering never looks a number up twice: the search goes on
//     after the number it wrote.
#pragma once

#include <QString>

#include <functional>

// The comment brackets of a source program; both empty when it has none.
struct CommentBrackets
{
    QString open;
    QString close;
};
CommentBrackets CommentBracketsOf(int sourceProgram);

// Cuts the bracketed comments out of a name or text and returns them, one
// after another; the text loses its trailing blanks when anything was cut.
QString CutBracketedComment(QString& text, int sourceProgram);
// Removes the comment brackets of the source program from a text.
void StripCommentBrackets(QString& text, int sourceProgram);
// Turns a text of the source program into the rich text of a note.
void CleanImportedNote(QString& text, int sourceProgram);

// Looks a cross-reference key ("@I12") of a field code's kind up: the new id,
// 0 to leave the code alone, below 0 when the key is unknown.
using FieldCodeLookup = std::function<int(int kind, const QString& key)>;
// The kinds of field code the renumbering translates.
enum FieldCodeKind : int { kFieldIndividual = 1, kFieldName, kFieldPlaceName, kFieldPlace, kFieldFamily };
// Renumbers the field codes of a text; returns how many codes named a key
// the lookup did not know (their numbers became "???").
int RemapFieldCodeIds(QString& text, const FieldCodeLookup& lookup);

#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class CLogFontEx;
class QPainter;
class QTextDocument;

// The bridge between the program's rich text and Qt's text documents, which
// read no RTF: what editors show and edit, what cells and message boxes draw.
//
// Guarantees:
// - Reading goes through the program's one RTF reader; malformed or hostile
//   input gives the text read up to the fault, never a crash.
// - Writing produces RTF whose characters above 127 are "\'hh" escapes in the
//   header's code page (1252) where it has them, else "\uN?" escapes with the
//   signed 16-bit value (a character beyond 16 bits as two); never raw bytes.
// - DocumentToStoredText(RichTextToDocument(x)) keeps the text and the
//   formatting runs (bold, italic, underline, small capitals, capitals,
//   super- and subscript, palette colours, paragraph alignment and indents)
//   of a stored fragment x.
// - Widget-free: usable from core code with any QPaintDevice.

// THE entry point for showing rich text in Qt: replaces the content of
// document by a stored text (fragment, plain text) or a whole RTF document.
// A fragment gets the engine's header first (flags and font as
// CRtfConverter::WriteHeader takes them). Fonts, sizes, bold, italic,
// underline, small capitals, capitals, colours, super- and subscript,
// paragraphs with alignment, indents and tab stops, line breaks, tables,
// Unicode and charset runs are read; skipped destinations are skipped.
// Returns false when the RTF was malformed (the text read stays).
bool RichTextToDocument(const QString& richText, QTextDocument& document, unsigned headerFlags = 0,
                        const CLogFontEx* font = nullptr);

// Texts that begin with the same prolog (font, colour and style tables) are
// read on from the state kept after it, with the same document as a reading
// from the start; this drops the states kept (on this thread).
void ForgetKeptRtfPrologs();

// A whole RTF document of the text document, with the engine's header
// colours and palette, so that ConvertParagraph makes it the stored form.
QString DocumentToRtf(const QTextDocument& document);

// What a user typed, in the form the program stores: DocumentToRtf, then
// CRtfConverter::ConvertParagraph. Empty for an empty document.
QString DocumentToStoredText(const QTextDocument& document);

// Measuring on the document's paint device (set one with
// document.documentLayout()->setPaintDevice) at a text width in its units:
// the character positions at which lines begin.
QList<int> DocumentLineStarts(QTextDocument& document, qreal width);
// The height of the lines that hold the characters from..to (to exclusive).
qreal DocumentRangeHeight(QTextDocument& document, qreal width, int from, int to);
// The first character whose line does not fit within height from the top;
// the document's character count when everything fits.
int DocumentFirstUnfitCharacter(QTextDocument& document, qreal width, qreal height);

// Paints a stored rich text into a rectangle (report-list and note cells):
// wrapped at the rectangle's width, clipped to it.
void PaintRichText(QPainter& painter, const QRectF& rect, const QString& richText, unsigned headerFlags = 0,
                   const CLogFontEx* font = nullptr);

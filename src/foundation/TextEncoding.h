#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QIODevice;

// Crossing from the program's UTF-16 text into RTF, HTML and plain-text output
// and back: escaping, Unicode escapes, HTML to plain text, and the mapping
// between font character sets and ANSI code pages.

// Output formats of a document being written.
enum : int {
    kOutputRtf = 0,
    kOutputHtml = 1,
    kOutputText = 2, // any value other than RTF or HTML
};

// The bytes WriteEscapedText writes for a text. RTF: "\uN\'xx" below 256,
// "\uN?" above with N the signed 16-bit value of each UTF-16 unit (so a
// character outside the BMP is two escapes); HTML: "&#N;" with the code
// point; plain text: the ANSI code page (0: the system's), composed where
// the code page has the composed letter, other marks dropped.
QByteArray EncodeEscapedText(int outputFormat, QStringView text, int ansiCodePage = 0);
// The same bytes, put at the end of out.
void AppendEscapedText(QByteArray& out, int outputFormat, QStringView text, int ansiCodePage = 0);
// Writes the text in the encoding of the output format; false when the
// device did not take every byte. An empty text writes nothing.
bool WriteEscapedText(QIODevice& out, int outputFormat, QStringView text);
// Writes the text as lines of at most lineWidth characters, each followed by
// a line feed; "\par " paragraph marks become line breaks.
bool WriteWrappedText(QIODevice& out, int outputFormat, QStringView text, int lineWidth);

// "\" -> "\\", "{" -> "\{", "}" -> "\}".
void EscapeRtfSpecials(QString& text);
// Every character above 127 becomes "\uN\'xx" (below 256) or "\uN?".
void EscapeNonAsciiForRtf(QString& text);
// Decodes the "\uN" escapes of an RTF fragment (with the replacement that
// follows each). False when the text holds none or ends inside one.
bool DecodeRtfUnicodeEscapes(QStringView text, QString& out);
// The value of a hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(QChar c);
// Whether the character at i follows an odd run of backslashes (is escaped).
bool IsBackslashEscaped(QStringView text, qsizetype i);

// Plain text from a simple HTML fragment: line-break tags give "\r\n",
// paragraph and heading tags a blank line, other tags nothing.
void HtmlToPlainText(QString& text);
// Reads UTF-8 bytes (only those given) into text in which every decoded
// non-ASCII character is an HTML character reference.
QString Utf8ToHtmlText(QByteArrayView bytes);

// The code page of the system's default language (1252 where the system's
// is one the converter lacks).
int SystemAnsiCodePage();
// Font character set <-> ANSI code page (0 when unknown).
int CharsetToCodePage(int charset);
int CodePageToCharset(int codePage);
// The character set of the system's ANSI code page; 1 (default) if unknown.
int GetAnsiCharset();

// Paragraph marks of an RTF fragment become line breaks ("\par" -> "\line").
void ParToLineBreaks(QString& text);

#pragma once

#include <QChar>
#include <QString>

// Punctuation of generated text is kept symbolic, as six-character codes
// "[TMR" + one character + "]", until the report writer renders it for the
// output format. That lets sentences be joined without doubled full stops, the
// end mark stay inside a closing quotation mark or escaped brace, and a phrase
// that continues the sentence drop the mark:
//   [TMR*] full stop     [TMRQ] question mark   [TMRX] exclamation mark
//   [TMR,] comma         [TMRc] line break      [TMRt] tab
//   [TMR-] no end mark   [TMR?] [TMR!] question / exclamation, blank before removed
// The texts are rich-text fragments ("\par", "\i \i0 ", groups, "\}").

// Option bits of TidySentencePunctuation.
enum : unsigned {
    kTidyStripOnly = 0x1,  // leave the text without its end mark
    kTidyAsCodes = 0x2,    // write the end mark as [TMR*], [TMRQ] or [TMRX]
};

// Ends a sentence: trailing "[CR]" and "[TAB]" become "[TMRc]" and "[TMRt]";
// a final ".", "?" or "!" becomes its code plus suffix; otherwise endMark (when
// the text does not already end with it) and suffix are inserted after the
// last visible character, before trailing blanks and line or tab codes. A text
// of nothing but blanks and such codes gets no end mark.
void TerminateSentence(QString& text, const QString& endMark, const QString& suffix);

// Strips the end punctuation of a sentence (every trailing ".", "?", "!", the
// separators ";:," and white space, trailing "\par" and "\line") and tidies
// blanks before punctuation and empty formatting pairs. Without
// kTidyStripOnly the sentence is ended again with the mark it had (or a full
// stop), in front of a closing quotation mark or escaped brace. True when an
// end mark was found at the end.
bool TidySentencePunctuation(QString& text, unsigned options = 0);

// True when the full stop that ends text belongs to an abbreviation: an
// initial or short capitalised word ("J.", "Co.", "USA."), or "Ibid.",
// "Govt.", "pp.".
bool EndsWithAbbreviation(const QString& text);

// True when the character at index is escaped: after an odd number of
// backslashes any character is; after 2, 6, 10 ... backslashes (a literal
// backslash in rich text) one of the markup characters "[]<>|." is.
// *escaped receives the character. An index outside the text gives false.
bool IsEscapedCharAt(const QString& text, int index, QChar* escaped = nullptr);

// Upper-cases the first visible character of a rich-text fragment, passing
// over control words and groups. A first word that holds a ":" before any
// blank (a label or an address) and a fragment that starts with a "\'"
// character escape are left as they are.
void CapitaliseFirstLetter(QString& text);

// Replaces straight and curly double quotation marks, in order, alternately
// by U+201C and U+201D. True when their number was even.
bool CurlQuotes(QString& text);

// Turns a phrase into a trailing remark: inner parentheses become brackets,
// trailing blanks and full stops go, and the result is " (" + text + ")".
void WrapAsParenthesis(QString& text);

// A leading "*" marks a text as wanted: it is removed and true returned.
// Without it the text is emptied and false returned when required is set,
// else true. An empty text gives false.
bool StripLeadingMarker(QString& text, bool required);

// Reads a numbered field code such as "[P2]", "[L3]" or "[N12f]": the code
// letter(s) go to outCode, the number (above 0) to number and
// "LINESA".indexOf(code) + 8 * number to slot. False when the text is not a
// numbered field code.
bool ParseNumberedFieldCode(const QString& codeText, QString& outCode, int& number, qint64& slot);

// Option bit of IsKnownFieldCode: the citation-template vocabulary instead of
// the sentence vocabulary.
enum : unsigned { kFieldCodeCitation = 0x8 };

// True when a bracketed code is a field code of the sentence vocabulary (with
// its modifiers, number and form letters), or with kFieldCodeCitation of the
// citation-template vocabulary. "[[]" and "[]]" are always accepted.
bool IsKnownFieldCode(const QString& codeText, unsigned options = 0);

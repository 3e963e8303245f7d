/*
 * Chooses comment brackets by source program and uses them to cut comments out of texts, drop the
 * bare marks, or decide how the braces of a note are escaped. Separately, it renumbers bracketed
 * field codes: each code is split into letters and digits, the letters give a kind, kind and
 * number form a record key, and the caller's lookup turns that key into the id written over the
 * digits. The texts are changed in place, and the file keeps no state between calls.
 */
#include "gedcom/import/ImportFixups.h"

#include "foundation/InlineMarkup.h"
#include "foundation/TextEncoding.h"
#include "gedcom/format/GEDCOMTags.h"
#include "model/NoteMarkup.h"

namespace {

// The comment functions and the note cleaning both ask here, so the braces left unescaped in a
// note belong to the same programs whose braces count as comment marks.
bool UsesBraces(int sourceProgram)
{
    return sourceProgram == kProgramTmg || sourceProgram == kProgramRootsMagic;
}

void TrimTrailingSpace(QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
}

// The letters of a field code name its kind; a leading modifier letter
// ("G", "R", "A") does not.
int KindOfLetters(QString letters)
{
    // One modifier at most is dropped: "GI" and "I" both give an individual, while "A" alone
    // leaves nothing and gives 0.
    if (!letters.isEmpty() && (letters.at(0) == u'G' || letters.at(0) == u'R' || letters.at(0) == u'A'))
        letters.remove(0, 1);
    if (letters.isEmpty())
        return 0;
    switch (letters.at(0).unicode()) {
    case u'I': return kFieldIndividual;
    case u'N': return kFieldName;
    case u'F': return kFieldFamily;
    case u'L': return letters.size() > 1 && letters.at(1) == u'N' ? kFieldPlaceName : kFieldPlace;
    default: return 0;
    }
}

// The prefixes are those of the record keys, not of the field codes: a place code with the letter
// L asks for "@P5", a place name code for "@LN5".
QString KeyOf(int kind, int number)
{
    switch (kind) {
    case kFieldIndividual: return QStringLiteral("@I%1").arg(number);
    case kFieldName: return QStringLiteral("@N%1").arg(number);
    case kFieldPlaceName: return QStringLiteral("@LN%1").arg(number);
    case kFieldPlace: return QStringLiteral("@P%1").arg(number);
    case kFieldFamily: return QStringLiteral("@F%1").arg(number);
    default: return QString();
    }
}

// The parts of one field code between "[" at open and "]" at close.
struct FieldCodeParts
{
    QString letters;
    qsizetype digitsStart = -1;
    qsizetype digitsLength = 0;
    qint64 number = 0;
};

// Punctuation among the letters is skipped but a space is kept as a letter, so "[I-12]" gives "I"
// and 12, while "[ I12]" gives letters starting with a space, which match no kind.
FieldCodeParts SplitFieldCode(const QString& text, qsizetype open, qsizetype close)
{
    FieldCodeParts parts;
    qsizetype i = open + 1;
    // Digits and punctuation before the first letter are passed over.
    while (i < close && (text.at(i).isDigit() || text.at(i).isPunct()))
        ++i;
    for (; i < close && !text.at(i).isDigit(); ++i) {
        if (!text.at(i).isPunct())
            parts.letters += text.at(i);
    }
    // Without digits this is the position of "]" and the length stays 0, which tells the caller to
    // leave the code alone.
    parts.digitsStart = i;
    for (; i < close && text.at(i).isDigit(); ++i) {
        if (parts.number < 1000000000)
            parts.number = parts.number * 10 + text.at(i).digitValue();
    }
    parts.digitsLength = i - parts.digitsStart;
    return parts;
}

} // namespace

CommentBrackets CommentBracketsOf(int sourceProgram)
{
    if (UsesBraces(sourceProgram))
        return {QStringLiteral("{"), QStringLiteral("}")};
    if (sourceProgram == kProgramLegacy)
        return {QStringLiteral("[["), QStringLiteral("]]")};
    return {};
}

// For a brace program "Ann {aunt} Lee {x}" returns "{aunt}{x}" and leaves "Ann  Lee", with both
// inner blanks. Each pass removes an opening bracket, so the loop ends. An unclosed comment takes
// the rest of the text with it.
QString CutBracketedComment(QString& text, int sourceProgram)
{
    const CommentBrackets brackets = CommentBracketsOf(sourceProgram);
    QString comment;
    if (brackets.open.isEmpty() || !text.contains(brackets.open))
        return comment;
    for (qsizetype open = text.indexOf(brackets.open); open >= 0; open = text.indexOf(brackets.open)) {
        const qsizetype close = text.indexOf(brackets.close, open);
        const qsizetype end = close < 0 ? text.size() : close;
        if (UsesBraces(sourceProgram)) {
            comment += text.mid(open, end - open);
            if (close >= 0)
                comment += brackets.close;
        } else {
            // A Legacy comment is always closed in what is kept of it.
            comment += text.mid(open, end - open) + brackets.close;
        }
        text = close < 0 ? text.left(open) : text.left(open) + text.mid(close + brackets.close.size());
    }
    TrimTrailingSpace(text);
    return comment;
}

// The words between the marks stay, and the marks need not be paired: a lone opening or closing
// one goes too.
void StripCommentBrackets(QString& text, int sourceProgram)
{
    const CommentBrackets brackets = CommentBracketsOf(sourceProgram);
    if (brackets.open.isEmpty())
        return;
    text.remove(brackets.open);
    text.remove(brackets.close);
}

void CleanImportedNote(QString& text, int sourceProgram)
{
    // Backslashes of the file are text, never rich-text controls; braces are
    // text too, except where the program means them as its comment marks,
    // which become this program's private-passage marks.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // This must follow the doubling of backslashes, because the replacements bring three
    // backslashes of their own, which would otherwise become six.
    if (!UsesBraces(sourceProgram)) {
        text.replace(QLatin1Char('{'), QStringLiteral("\\\\\\{"));
        text.replace(QLatin1Char('}'), QStringLiteral("\\\\\\}"));
    }
    text = ConvertImportedNoteMarkup(text, sourceProgram, 0);
    EscapeNonAsciiForRtf(text);
}

// With a lookup that gives 7 for "@I12", "[I12]" becomes "[I7]" and the search resumes at the "]".
// A code that is skipped resumes right after its "[", so every pass moves forward.
int RemapFieldCodeIds(QString& text, const FieldCodeLookup& lookup)
{
    int unknown = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('['), from);
        if (open < 0)
            break;
        from = open + 1;
        const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            break;
        if (IsEscapedCharAt(text, int(open)))
            continue;
        const FieldCodeParts parts = SplitFieldCode(text, open, close);
        const int kind = KindOfLetters(parts.letters);
        if (kind == 0 || parts.number <= 0 || parts.digitsLength == 0)
            continue;
        const int id = lookup(kind, KeyOf(kind, int(parts.number)));
        if (id == 0)
            continue;
        // The question marks count as punctuation, so a later run finds no digits in such a code
        // and leaves it as it is.
        QString replacement = QStringLiteral("???");
        if (id > 0)
            replacement = QString::number(id);
        else
            ++unknown;
        text.replace(parts.digitsStart, parts.digitsLength, replacement);
        from = parts.digitsStart + replacement.size();
    }
    return unknown;
}

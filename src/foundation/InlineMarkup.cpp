/*
 * Cleans up and reads template text in which RTF control words and bracketed codes stand among the
 * visible characters. TidySentencePunctuation strips the end of a sentence, repairs spacing inside
 * it and hands the end mark it found, or a full stop, to TerminateSentence, which places it before
 * trailing blanks and line codes. The two field-code functions peel brackets, prefixes and
 * suffixes off a code before matching; IsKnownFieldCode also asks the field-code vocabulary.
 */
#include "foundation/InlineMarkup.h"

#include "foundation/AsciiChars.h"
#include "foundation/FieldCodeVocabulary.h"

namespace {

void trimRight(QString& text, QStringView set)
{
    qsizetype n = text.size();
    while (n > 0 && set.contains(text.at(n - 1)))
        --n;
    text.truncate(n);
}

void trimLeft(QString& text, QStringView set)
{
    qsizetype i = 0;
    while (i < text.size() && set.contains(text.at(i)))
        ++i;
    text.remove(0, i);
}

// last is the index of the final character to match, not one past it. A start before the text
// gives false, so callers need no length check.
bool endsAt(const QString& text, qsizetype last, QStringView what)
{
    const qsizetype start = last + 1 - what.size();
    return start >= 0 && QStringView(text).mid(start, what.size()) == what;
}

// Replaces every occurrence; true when something was replaced.
bool replaceAll(QString& text, QStringView from, QStringView to)
{
    if (!text.contains(from))
        return false;
    text.replace(from.toString(), to.toString());
    return true;
}

// Whether the blank at index blank ends an empty "\i ", "\b " or "\ul ": the
// only spellings of the rules below with a blank before a backslash. Rich
// text such as a citation's "Smith, \i Title" holds many other blanks before
// control words.
bool endsEmptyStyleWord(QStringView text, qsizetype blank)
{
    const auto word = [&](QStringView name) {
        const qsizetype start = blank - name.size() - 1;
        return start >= 0 && text[start] == u'\\' && text.mid(start + 1, name.size()) == name;
    };
    return word(u"i") || word(u"b") || word(u"ul");
}

// The pairs of characters that the spellings of the tidying rules below
// hold, one bit each: every spelling holds the pair of its rule. Most texts
// hold none, and are passed over in one scan; the others try only the rules
// whose pair they hold.
enum TidyPair : unsigned {
    kBlankStop = 0x1,
    kBlankBracket = 0x2,
    kBlankComma = 0x4,
    kBlankSemicolon = 0x8,
    kBlankColon = 0x10,
    kBlankBrace = 0x20,
    kEmptyStyleWord = 0x40, // the blank of an empty style word before a backslash
    kStopParen = 0x80,
    kStopStop = 0x100,
};

// Reports pairs of neighbours; a new tidying rule must name a bit whose pair its spelling holds,
// or the rule would be passed over in texts that need it.
unsigned tidyPairsOf(QStringView text)
{
    unsigned pairs = 0;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const char16_t next = text[i].unicode();
        switch (text[i - 1].unicode()) {
        case u' ':
            switch (next) {
            case u'.':
                pairs |= kBlankStop;
                break;
            case u'[':
                pairs |= kBlankBracket;
                break;
            case u',':
                pairs |= kBlankComma;
                break;
            case u';':
                pairs |= kBlankSemicolon;
                break;
            case u':':
                pairs |= kBlankColon;
                break;
            case u'}':
                pairs |= kBlankBrace;
                break;
            case u'\\':
                if (endsEmptyStyleWord(text, i - 1))
                    pairs |= kEmptyStyleWord;
                break;
            default:
                break;
            }
            break;
        case u'.':
            if (next == u')')
                pairs |= kStopParen;
            else if (next == u'.')
                pairs |= kStopStop;
            break;
        default:
            break;
        }
    }
    return pairs;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Letters here include every character above 127, as the rich text of other
// languages carries its letters there.
bool isLetterForAbbreviation(QChar c)
{
    return isAsciiLetter(c) || c.unicode() > 127;
}

} // namespace

void TerminateSentence(QString& text, const QString& endMark, const QString& suffix)
{
    if (text.isEmpty())
        return;

    qsizetype i = text.size() - 1;
    // Walks back over blanks and trailing line or tab codes until i is on the last character of
    // the sentence proper, so the mark lands before them. "[CR]" and "[TAB]" are rewritten on the
    // way; the longer codes grow only behind i, so stepping back by the old length stays right.
    while (i >= 0) {
        if (text.at(i) == u' ') {
            --i;
        } else if (endsAt(text, i, u"[CR]")) {
            text.replace(i - 3, 4, QStringLiteral("[TMRc]"));
            i -= 4;
        } else if (endsAt(text, i, u"[TAB]")) {
            text.replace(i - 4, 5, QStringLiteral("[TMRt]"));
            i -= 5;
        } else if (endsAt(text, i, u"[TMRc]") || endsAt(text, i, u"[TMRt]")) {
            i -= 6;
        } else {
            break;
        }
    }
    if (i < 0)
        return;

    const QChar last = text.at(i);
    // A mark already in the text wins over endMark: "Really? " with "." as endMark and no suffix
    // becomes "Really[TMRQ] ".
    if (last == u'.' || last == u'?' || last == u'!') {
        const QString code = last == u'.' ? QStringLiteral("[TMR*]")
                           : last == u'?' ? QStringLiteral("[TMRQ]")
                                          : QStringLiteral("[TMRX]");
        text.replace(i, 1, code + suffix);
    } else if (endsAt(text, i, endMark)) {
        text.insert(i + 1, suffix);
    } else {
        text.insert(i + 1, endMark + suffix);
    }
}

// Each pass strips the end, then applies the spacing rules, and another pass follows when a rule
// may have bared something new at the end. The result tells whether an end mark was stripped, not
// whether the text changed.
bool TidySentencePunctuation(QString& text, unsigned options)
{
    if (text.contains(QStringView(u"{\\cf"))) {
        text.remove(QStringLiteral("{\\cf2 }"));
        text.remove(QStringLiteral("{\\cf3 }"));
        text.remove(QStringLiteral("{\\cf0 }"));
    }

    // Holds no end marks at first, so that the outermost one can be recorded. They join the set
    // afterwards and the next trim takes the rest of the run: "Really?." is recorded as ".".
    QString trimSet = QStringLiteral(" ;:,\r\n\t");
    trimRight(text, trimSet);

    QString closing;
    QChar endMark;  // null while none was recorded
    bool result = false;

    for (;;) {
        trimRight(text, trimSet);
        if (text.size() >= 4 && text.endsWith(u"\\par")) {
            text.chop(4);
            continue;
        }
        if (text.endsWith(u"\\line")) {
            text.chop(5);
            continue;
        }
        // Only one closing quote or "\}" is set aside; it returns after the end mark, so that a
        // sentence ending in "yes" ends in "yes." with the stop inside the quotes.
        if (closing.isEmpty() && text.endsWith(u'"')) {
            closing = QStringLiteral("\"");
            text.chop(1);
        }
        if (closing.isEmpty() && text.endsWith(u"\\}")) {
            closing = QStringLiteral("\\}");
            text.chop(2);
        }
        if (!text.isEmpty()) {
            const QChar last = text.back();
            if (last == u'.' || last == u'?' || last == u'!') {
                if (endMark.isNull())
                    endMark = last;
                if (!trimSet.contains(u'.'))
                    trimSet += QStringLiteral(".?!");
                result = true;
                continue;
            }
        }
        if ((options & kTidyStripOnly) && text.endsWith(u".}")) {
            // The brace comes off first so that the stop is last when EndsWithAbbreviation looks:
            // "{Smith.}" loses its stop, "{Jr.}" keeps it.
            text.chop(1);
            if (!EndsWithAbbreviation(text)) {
                text.chop(1);
                if (endMark.isNull())
                    endMark = u'.';
                result = true;
            }
            text += u'}';
        }

        text.replace(QChar(0x00A0), u' ');
        unsigned pairs = tidyPairsOf(text);
        if (pairs == 0) {
            text += u' ';
            break;
        }
        // A rule whose pair the text does not hold replaces nothing; what a
        // rule replaces may bring pairs for the rules after it.
        const auto rule = [&](unsigned pair, QStringView from, QStringView to) {
            if (!(pairs & pair) || !replaceAll(text, from, to))
                return false;
            pairs = tidyPairsOf(text);
            return true;
        };
        rule(kBlankBracket, u"[TMR*] [TMR,] ", u"[TMR*][TMR,] ");
        rule(kBlankBracket, u"} [TMR,] ", u"}[TMR,] ");
        rule(kBlankStop, u" .", u".");
        rule(kBlankBracket, u" [TMR*]", u"[TMR*]");
        rule(kBlankBrace, u"} }}[TMR*]", u"}}}[TMR*]");
        rule(kBlankBrace, u"} }[TMR*]", u"}}[TMR*]");
        rule(kBlankBracket, u" [TMR?]", u"[TMR?]");
        rule(kBlankBracket, u" [TMR!]", u"[TMR!]");
        rule(kBlankComma, u" ,", u",");
        rule(kBlankSemicolon, u" ;", u";");
        rule(kBlankColon, u" :", u":");
        rule(kStopParen, u".).", u".)");
        // A blank at the end is the first of no pair and the second of none.
        text += u' ';

        // These spellings end in a blank, so the one just added lets them match at the very end.
        // Each of the four rules shortens the text, so repeating the loop for them comes to an
        // end.
        bool changed = rule(kEmptyStyleWord, u"\\i \\i0 ", u"");
        changed |= rule(kEmptyStyleWord, u"\\b \\b0 ", u"");
        changed |= rule(kEmptyStyleWord, u"\\ul \\ul0 ", u"");
        changed |= rule(kStopStop, u".. ", u". ");
        if (!changed)
            break;
    }

    trimRight(text, u" \t\r\n");

    if (!text.isEmpty() && !(options & kTidyStripOnly)) {
        if (endMark.isNull()) {
            // "(born 1850.)" has its stop inside the parenthesis. Both come off and the
            // parenthesis returns with the closing text, which avoids a second stop after it.
            if (text.endsWith(u".)")) {
                text.chop(2);
                closing.prepend(u')');
            }
            endMark = u'.';
        }
        QString mark(endMark);
        if (options & kTidyAsCodes) {
            mark = endMark == u'!' ? QStringLiteral("[TMRX]")
                 : endMark == u'?' ? QStringLiteral("[TMRQ]")
                                   : QStringLiteral("[TMR*]");
            // This code at the end suppresses the mark: TerminateSentence finds an empty mark
            // already in place and adds nothing.
            if (text.endsWith(u"[TMR-]"))
                mark.clear();
        }
        TerminateSentence(text, mark, QString());
    }
    text += closing;
    return result;
}

bool EndsWithAbbreviation(const QString& text)
{
    const qsizetype n = text.size();
    if (n < 2 || text.back() != u'.')
        return false;
    // A capital within three characters before the stop marks an abbreviation, as in "Jr." or
    // "Rev."; a blank, digit or other sign met first rules it out. In "Ibid." the capital is one
    // farther off, so the list below catches it.
    for (qsizetype k = 1; k <= 3; ++k) {
        const qsizetype at = n - 1 - k;
        if (at < 0)
            return false;
        const QChar c = text.at(at);
        if (c.isUpper())
            return true;
        if (!isLetterForAbbreviation(c))
            return false;
    }
    return n >= 5 && (text.endsWith(u"Ibid.") || text.endsWith(u"Govt.") || text.endsWith(u"pp."));
}

bool IsEscapedCharAt(const QString& text, int index, QChar* escaped)
{
    if (index < 0 || index >= text.size())
        return false;
    int backslashes = 0;
    for (int i = index - 1; i >= 0 && text.at(i) == u'\\'; --i)
        ++backslashes;
    const QChar c = text.at(index);
    // An odd run of backslashes escapes the character. A run of two does so only before the listed
    // signs: "\\[" counts as escaped, "\\n" does not, and four backslashes before "[" are no
    // escape either.
    const bool result = (backslashes % 2 == 1)
        || (backslashes % 4 == 2 && QStringView(u"[]<>|.").contains(c));
    if (result && escaped)
        *escaped = c;
    return result;
}

void CapitaliseFirstLetter(QString& text)
{
    const qsizetype n = text.size();
    bool inControlWord = false;
    qsizetype i = 0;
    // "{\b\fs24 born}" is passed over up to the b of "born": the brace and control words draw
    // nothing, and the blank ends the last of them.
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            if (i + 1 < n && text.at(i + 1) == u'\\') {
                i += 2;
                inControlWord = false;
                continue;
            }
            if (i + 1 < n && text.at(i + 1) == u'\'')
                return;
            inControlWord = true;
            ++i;
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'{' || c == u'}') {
            // Ends a control word; outside one these draw nothing either.
            inControlWord = false;
            ++i;
            continue;
        }
        // A control word runs over its letters and its numeric parameter
        // ("\fs24"), so the digits are not mistaken for the first visible one.
        if (inControlWord && (isAsciiLetter(c) || IsAsciiDigit(c) || c == u'-')) {
            ++i;
            continue;
        }
        inControlWord = false;
        break;
    }
    if (i >= n)
        return;

    // A first word that holds a colon stays as it is, such as "http:" at the start of an address;
    // "see page: 3" has a blank before the colon and becomes "See page: 3".
    const qsizetype colon = text.indexOf(u':', i);
    if (colon >= 0) {
        const qsizetype blank = text.indexOf(u' ', i);
        if (blank < 0 || blank > colon)
            return;
    }
    text[i] = text.at(i).toUpper();
}

bool CurlQuotes(QString& text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'"' || c == 0x201C || c == 0x201D) {
            // Opening and closing alternate by count alone, and quotes already curled are decided
            // anew, so a second run changes nothing.
            text[i] = QChar(count % 2 == 0 ? 0x201C : 0x201D);
            ++count;
        }
    }
    return count % 2 == 0;
}

void WrapAsParenthesis(QString& text)
{
    // Inner parentheses become brackets to keep the new pair the only one: "Jones (1850)." gives "
    // (Jones [1850])".
    text.replace(u'(', u'[');
    text.replace(u')', u']');
    trimRight(text, u" .");
    text = QStringLiteral(" (") + text + u')';
}

bool StripLeadingMarker(QString& text, bool required)
{
    if (text.isEmpty())
        return false;
    if (text.front() == u'*') {
        text.remove(0, 1);
        return true;
    }
    // Without the marker a required text is emptied; an optional one passes unchanged and still
    // returns true.
    if (required) {
        text.clear();
        return false;
    }
    return true;
}

namespace {

// Splits trailing decimal digits off code; false when there are none, the
// number is 0 or too large, or nothing precedes them.
bool splitTrailingNumber(QString& code, int& number)
{
    qsizetype start = code.size();
    while (start > 0 && IsAsciiDigit(code.at(start - 1)))
        --start;
    if (start == code.size())
        return false;
    bool ok = false;
    const qlonglong value = QStringView(code).mid(start).toLongLong(&ok);
    code.truncate(start);
    if (!ok || value <= 0 || value > 0x7FFFFFFF)
        return false;
    number = int(value);
    return !code.isEmpty();
}

bool isDigitOrAGR(QChar c)
{
    return IsAsciiDigit(c) || c == u'A' || c == u'G' || c == u'R';
}

} // namespace

bool ParseNumberedFieldCode(const QString& codeText, QString& outCode, int& number, qint64& slot)
{
    QString code = codeText;
    trimLeft(code, u" [(!?");
    trimRight(code, u" ])!?");
    trimRight(code, u"%-=+~'*");

    // These suffixes are told apart by their lower case, so they must go before the text is
    // upper-cased.
    if (code.size() > 1 && QStringView(u"mfuo").contains(code.back()))
        code.chop(1);
    code = code.toUpper();
    if (code.size() > 1 && QStringView(u"PDIX").contains(code.back()))
        code.chop(1);

    if (code.isEmpty() || code.size() > 31 || !IsAsciiDigit(code.back()))
        return false;
    int n = 0;
    if (!splitTrailingNumber(code, n))
        return false;

    // Drops a one-character prefix and keeps only the character after it: "RS3" arrives as "RS"
    // and leaves as "S".
    if (code.size() > 1 && isDigitOrAGR(code.front()))
        code = code.mid(1, 1);
    if (code == u"LN")
        code = QStringLiteral("A");

    const qsizetype letter = QStringView(u"LINESA").indexOf(code.front());
    if (letter < 0)
        return false;
    outCode = code;
    number = n;
    // The index in "LINESA" is at most 5, so steps of 8 keep letter and number pairs apart:
    // "[S2D]" gives 4 + 16 = 20. The largest number needs 64 bits for the product.
    slot = qint64(letter) + 8 * qint64(n);
    return true;
}

bool IsKnownFieldCode(const QString& codeText, unsigned options)
{
    // Trimming below would take these to nothing, so the bracket escapes are matched first.
    if (codeText == u"[[]" || codeText == u"[]]")
        return true;

    QString code = codeText;
    trimLeft(code, u" [(!?");
    trimRight(code, u" ])!?");

    if (options & kFieldCodeCitation) {
        if (code.isEmpty() || code.size() > 31)
            return false;
        return FindCitationFieldCode(code.toUpper()) >= 0;
    }

    trimRight(code, u"%-=+~'");
    if (code.isEmpty() || code.size() > 31)
        return false;
    // The star is cut here, not trimmed above, so that the lone code "*" survives and is found.
    if (code.size() > 1 && QStringView(u"mfuo*").contains(code.back()))
        code.chop(1);
    code = code.toUpper();
    // The whole code is tried before a suffix is cut; otherwise "SID" and "CHILD" would lose their
    // D.
    if (FindSentenceFieldCode(code) >= 0)
        return true;

    if (code.size() > 1 && QStringView(u"PDIX").contains(code.back())) {
        code.chop(1);
        if (FindSentenceFieldCode(code) >= 0)
            return true;
    }
    // Cuts add up: "S2D" has lost its D by now, loses the 2 here and is found as "S".
    if (!code.isEmpty() && IsAsciiDigit(code.back())) {
        while (!code.isEmpty() && IsAsciiDigit(code.back()))
            code.chop(1);
        if (code.isEmpty())
            return false;
        if (FindSentenceFieldCode(code) >= 0)
            return true;
    }
    if (code.size() > 1 && code.back() == u'N') {
        code.chop(1);
        if (FindSentenceFieldCode(code) >= 0)
            return true;
    }
    if (code == u"GN" || code == u"RN" || code == u"N")
        return true;
    if (code.size() == 2 && isDigitOrAGR(code.front()))
        code = code.mid(1);
    return code.size() == 1 && QStringView(u"LINES").contains(code.front());
}

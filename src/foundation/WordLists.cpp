/*
 * Splits, searches, compares and joins short texts and string lists. FindListedPhrase ties the
 * search parts together: TokeniseText cuts the text into words and single marks, and
 * FindWordInText looks up each word in the list. The functions keep no state between calls;
 * results go to the caller's out argument or the return value.
 */
#include "foundation/WordLists.h"

// Each character of separators splits on its own. Items are added behind what out already holds,
// and the return value counts just the new ones. "a,,b" split at "," gives 2 items, or 3 with
// keepEmpty.
int SplitToArray(QStringList& out, const QString& text, const QString& separators,
                 const QString& prefix, const QString& suffix, bool keepEmpty)
{
    if (separators.isEmpty()) {
        // Nothing to split at: the whole text is the one item.
        if (!keepEmpty && text.isEmpty())
            return 0;
        out.append(prefix + text + suffix);
        return 1;
    }
    // The added separators close the last item, so the loop needs no special case for the text's
    // end.
    const QString work = text + separators;
    int added = 0;
    qsizetype start = 0;
    while (start < work.size()) {
        qsizetype sep = start;
        while (sep < work.size() && !separators.contains(work[sep]))
            ++sep;
        if (sep >= work.size())
            break;   // cannot happen: the work text ends with separators
        const QString item = work.mid(start, sep - start);
        if (keepEmpty || !item.isEmpty()) {
            out.append(prefix + item + suffix);
            ++added;
        }
        start = sep + 1;
    }
    return added;
}

// Returns the index of the first word in list order that matches, not the one found earliest in
// the text. The words are compared as they stand, so kFindUpper needs them in upper case.
int FindWordInText(const QStringList& words, const QString& text, unsigned options)
{
    QString prepared = text;
    if (options & kFindDotsAsBlanks)
        prepared.replace(QLatin1Char('.'), QLatin1Char(' '));
    // Trimming comes after the dots and before the padding: "Jr." becomes "Jr " and "Jr", then "
    // Jr " with exactly one blank on each side.
    prepared = prepared.trimmed();
    if (options & kFindPadBlanks)
        prepared = QLatin1Char(' ') + prepared + QLatin1Char(' ');
    if (options & kFindUpper)
        prepared = prepared.toUpper();

    const bool atEnd = (options & kFindAtEnd) != 0;
    const bool beforeOf = (options & kFindBeforeOf) != 0;
    for (qsizetype w = 0; w < words.size(); ++w) {
        const QString& word = words[w];
        if (word.isEmpty())
            continue;
        if ((options & kFindPartOnly) && word.size() == prepared.size())
            continue;
        // Later occurrences are tried too, since the first may fail the position test: "ANA" in
        // "ANANA" ends the text at index 2, not at 0.
        for (qsizetype at = prepared.indexOf(word); at >= 0; at = prepared.indexOf(word, at + 1)) {
            const qsizetype end = at + word.size();
            if (!atEnd && !beforeOf)
                return int(w);
            if (atEnd && end == prepared.size())
                return int(w);
            // "OF " must follow directly, so the word brings its own blank: "CITY " matches in
            // "CITY OF YORK".
            if (beforeOf && QStringView(prepared).mid(end).startsWith(QLatin1String("OF ")))
                return int(w);
        }
    }
    return -1;
}

namespace {

bool isWordChar(QChar c)
{
    switch (c.unicode()) {
    // These marks count as letters, which keeps "O'Brien" one word.
    case '\'': case '^': case '`': case '~':
        return true;
    default:
        return !c.isSpace() && !c.isPunct() && !c.isSymbol();
    }
}

} // namespace

// The tokens cover the text without gaps: a run of word characters is one token, any other
// character a token of its own.
int TokeniseText(const QString& text, QList<TextToken>& tokens)
{
    tokens.clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(text[i]))
                ++i;
            tokens.append(TextToken{int(start), int(i - start), kTokenWord});
            continue;
        }
        int kind = kTokenPunct;
        if (c.isSpace())
            kind |= kTokenSpace;
        else if (c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char(':') || c == QLatin1Char('.'))
            kind |= kTokenStop;
        tokens.append(TextToken{int(i), 1, kind});
        ++i;
    }
    return int(tokens.size());
}

QString& FindListedPhrase(QString& out, const QStringList& words, const QString& text)
{
    out.clear();
    QList<TextToken> tokens;
    TokeniseText(text, tokens);
    for (const TextToken& t : tokens) {
        if (!(t.kind & kTokenWord))
            continue;
        const QString token = text.mid(t.start, t.length);
        // The token is padded, so a list entry " JR " matches the whole word only; out receives it
        // in its original case.
        if (FindWordInText(words, token, kFindPadBlanks | kFindUpper) >= 0) {
            out = token;
            break;
        }
    }
    return out;
}

void CopyStringListToArray(const QStringList& source, QStringList& target)
{
    target = source;
}

// Lists of different length give the difference in size, such as -3 for 2 against 5 items, so
// callers should rely on the sign alone.
int CompareStringArrays(const QStringList& first, const QStringList& second)
{
    if (first.size() != second.size())
        return int(first.size() - second.size());
    for (qsizetype i = 0; i < first.size(); ++i) {
        const int c = first[i].compare(second[i], Qt::CaseSensitive);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

QString& JoinStrings(QString& out, const QStringList& items)
{
    out = items.join(QString());
    return out;
}

// Compares by position and looks at presence, not content: each filled item of first needs a
// filled item at the same index in second.
int ListCoversItems(const QStringList& first, const QStringList& second)
{
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (first[i].isEmpty())
            continue;
        if (i >= second.size() || second[i].isEmpty())
            return 0;
    }
    return 1;
}

QString& AppendIfNotEmpty(QString& out, const QString& text, const QString& separator)
{
    out = text.isEmpty() ? QString() : text + separator;
    return out;
}

QString& AppendUnique(QString& list, const QString& item, const QString& separator)
{
    if (list.size() >= item.size() && list.contains(item))
        return list;
    // The separator goes between items, so a list that starts empty does not begin with one.
    if (!list.isEmpty())
        list += separator;
    list += item;
    return list;
}

QString& EncloseText(QString& out, const QString& text, const QString& enclosure)
{
    out = enclosure + text + enclosure;
    return out;
}

/*
 * Finds, edits and groups citation markers such as "[S12-]" inside note texts, and numbers RTF
 * footnote marks while collecting their notes. The marker functions keep no state: they scan the
 * text anew through findMarker and readMarker, so a position holds only until the next edit.
 * LocateFootnoteMarker finds a marker and hands it to ParseMarkerContext, which cuts the text down
 * to the cited phrase; CollectMarkerGroup then walks the group in a copy taken beforehand. The
 * footnote functions share one pointer, g_markupConverter, which has to be set before
 * SplitFootnotesToNotes runs if HTML notes are to be converted.
 */
#include "foundation/CitationMarkers.h"

#include "foundation/AsciiChars.h"
#include "platform/MessageBoxes.h"

namespace {

// With a longer run of digits, reading stops at a digit, which is neither suffix nor "]", so the
// marker counts as not closed.
constexpr int kMaxDigitsLooked = 20;

// Gives the position plus 1, so "+" at position 3 gives 4; 0 is left to mean no suffix.
int suffixIndexOf(QChar c)
{
    const int at = int(QStringView(kMarkerSuffixes).indexOf(c));
    return at < 0 ? 0 : at + 1;
}

bool isSuffix(QChar c)
{
    return QStringView(kMarkerSuffixes).contains(c);
}

// The parts of a marker that starts with "[S" at a position.
struct Marker
{
    qsizetype start = -1;
    qsizetype digitsEnd = -1;   // index after the digits
    bool hasSuffix = false;     // a suffix character stands at digitsEnd
    qsizetype end = -1;         // index after the marker ("]" included when present)
    bool closed = false;        // ended by "]"
    qint64 number = 0;
    int suffixIndex = 0;
};

// Reads the number after "[S" at pos (at most kMaxDigitsLooked digits count).
// number is 0 when no digit follows.
Marker readMarker(const QString& text, qsizetype pos)
{
    Marker m;
    m.start = pos;
    qsizetype i = pos + 2;
    const qsizetype limit = qMin(text.size(), i + kMaxDigitsLooked);
    qint64 number = 0;
    while (i < limit && IsAsciiDigit(text.at(i))) {
        // The cap of 2^40 keeps twenty digits from overflowing qint64. It lies above the int
        // range, so a capped number can't equal a citation.
        number = qMin<qint64>(number * 10 + (text.at(i).unicode() - u'0'), Q_INT64_C(1) << 40);
        ++i;
    }
    m.number = number;
    m.digitsEnd = i;
    if (i < text.size() && isSuffix(text.at(i))) {
        m.hasSuffix = true;
        m.suffixIndex = suffixIndexOf(text.at(i));
        ++i;
    }
    // Without a "]" the marker ends after its digits or suffix, and closed stays false; callers
    // that need a complete marker go through isWholeMarkerAt.
    if (i < text.size() && text.at(i) == u']') {
        m.closed = true;
        ++i;
    }
    m.end = i;
    return m;
}

bool startsWithMarker(const QString& text, qsizetype pos)
{
    return pos >= 0 && pos + 1 < text.size() && text.at(pos) == u'[' && text.at(pos + 1) == u'S';
}

// A complete marker at pos: "[S", a number above 0, an optional suffix, "]".
bool isWholeMarkerAt(const QString& text, qsizetype pos, Marker* out = nullptr)
{
    // On failure *out is left untouched, so callers may read it only after a true result.
    if (!startsWithMarker(text, pos))
        return false;
    const Marker m = readMarker(text, pos);
    if (m.number <= 0 || !m.closed)
        return false;
    if (out)
        *out = m;
    return true;
}

// The "]" is left off so that one search finds the marker with and without a suffix.
QString markerPrefix(int citation)
{
    return QStringLiteral("[S%1").arg(citation);
}

// The position of the first marker whose number is exactly citation, -1 when none.
qsizetype findMarker(const QString& text, int citation, qsizetype from = 0)
{
    const QString prefix = markerPrefix(citation);
    for (qsizetype at = text.indexOf(prefix, from); at >= 0; at = text.indexOf(prefix, at + 1)) {
        // The prefix for 12 also matches "[S120]"; reading the whole number gives 120 and rejects
        // it. A marker without its "]" is accepted here.
        if (readMarker(text, at).number == citation)
            return at;
    }
    return -1;
}

QString markerText(int citation, int suffixIndex)
{
    // Index 5 takes the character at 4, "*". Indexes outside 2 to 5 write a bare marker, which
    // also keeps the array access in range.
    if (suffixIndex >= 2 && suffixIndex <= 5)
        return QStringLiteral("[S%1%2]").arg(citation).arg(QChar(kMarkerSuffixes[suffixIndex - 1]));
    return QStringLiteral("[S%1]").arg(citation);
}

} // namespace

bool FindFootnoteCode(const QString& text, int citation, int* suffixIndex)
{
    const qsizetype at = findMarker(text, citation);
    if (at < 0)
        return false;
    if (suffixIndex)
        *suffixIndex = readMarker(text, at).suffixIndex;
    return true;
}

bool RemoveFootnoteMarkers(QString& text, int citation)
{
    bool removed = false;
    // The search resumes at the same position because the text behind the removed marker has moved
    // up to it.
    for (qsizetype at = findMarker(text, citation); at >= 0; at = findMarker(text, citation, at)) {
        const Marker m = readMarker(text, at);
        text.remove(at, m.end - at);
        removed = true;
    }
    return removed;
}

int SetFootnoteMarkerSuffix(QString& text, int citation, int suffixIndex)
{
    qsizetype at = findMarker(text, citation);
    if (at < 0)
        return 0;

    // Back to the first marker of the group.
    while (at > 0 && text.at(at - 1) == u']') {
        // An earlier marker belongs to the group only if it ends exactly where the current one
        // starts: in "[S1][S2]" the step from 4 finds 0, whose end is 4.
        const qsizetype previous = text.lastIndexOf(QStringLiteral("[S"), at - 1);
        Marker m;
        if (previous < 0 || !isWholeMarkerAt(text, previous, &m) || m.end != at)
            break;
        at = previous;
    }

    int changed = 0;
    for (;;) {
        Marker m = readMarker(text, at);
        if (m.number <= 0)
            break;
        // next must follow each edit, since it is where the neighbour is looked for: "[S12]" ends
        // at 5, and at 6 once "-" is inserted.
        qsizetype next = m.end;
        if (suffixIndex > 1 && suffixIndex <= 5) {
            const QChar c(kMarkerSuffixes[suffixIndex - 1]);
            if (m.hasSuffix) {
                text[m.digitsEnd] = c;
            } else {
                text.insert(m.digitsEnd, c);
                ++next;
            }
        } else if (m.hasSuffix) {
            text.remove(m.digitsEnd, 1);
            --next;
        }
        // Counts each marker visited, including one that already had the wanted suffix.
        ++changed;
        if (!m.closed || !isWholeMarkerAt(text, next))
            break;
        at = next;
    }
    return changed;
}

void InsertFootnoteMarker(QString& text, int citation, int suffixIndex, int position)
{
    const QString marker = markerText(citation, suffixIndex);
    if (position < 0 || position > text.size())
        text += marker;
    else
        text.insert(position, marker);
}

bool LocateFootnoteMarker(QString& text, int citation, int& markerNumber, int& suffixIndex,
                          int& phraseStart, int& position)
{
    if (!text.contains(markerPrefix(citation)))
        return false;
    // Complete marker texts are tried one after the other, the bare one first, so a bare marker is
    // found before a suffixed one that stands earlier in the text.
    qsizetype at = text.indexOf(markerText(citation, 0));
    for (int i = 2; at < 0 && i <= 5; ++i)
        at = text.indexOf(markerText(citation, i));
    if (at < 0)
        return false;
    position = int(at);
    return ParseMarkerContext(text, markerNumber, suffixIndex, phraseStart, position);
}

bool ParseMarkerContext(QString& text, int& markerNumber, int& suffixIndex, int& phraseStart,
                        int& position)
{
    if (text.isEmpty() || position == 0)
        return false;
    // At the end of the text no marker can start, so the number comes from a marker directly
    // before it, if there is one.
    if (position < 0 || position > text.size())
        position = int(text.size());

    markerNumber = 0;
    suffixIndex = 0;
    bool hasCurrent = false;
    // Moves back over each adjoining marker, and ends up as the index where the cited phrase
    // stops.
    qsizetype groupStart = position;
    if (startsWithMarker(text, position) && position + 2 < text.size()) {
        const Marker m = readMarker(text, position);
        if (m.number > 0) {
            markerNumber = int(m.number);
            suffixIndex = m.suffixIndex;
            hasCurrent = true;
        }
    }

    qsizetype start = 0;
    bool textSeen = false;
    qsizetype closeAt = -1;  // a "]" passed on the way back
    // Walks back from the marker. In "One[S1] two[S2][S3]" with position 15, "[S2]" adjoins and
    // moves groupStart to 11; " two" then sets textSeen, so "[S1]" ends the walk with start 7, and
    // the phrase is " two".
    for (qsizetype i = groupStart - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            start = i + 1;
            break;
        }
        if (c == u']') {
            if (closeAt >= 0)
                textSeen = true;  // "]]": the later one was text
            closeAt = i;
            continue;
        }
        if (c == u'[') {
            Marker m;
            if (closeAt >= 0 && isWholeMarkerAt(text, i, &m) && m.end == closeAt + 1) {
                if (textSeen) {
                    start = closeAt + 1;
                    break;
                }
                // The marker nearest to position wins; those further back in the group only move
                // groupStart.
                if (!hasCurrent) {
                    markerNumber = int(m.number);
                    suffixIndex = m.suffixIndex;
                    hasCurrent = true;
                }
                groupStart = i;
            } else {
                textSeen = true;
            }
            closeAt = -1;
            continue;
        }
        // Characters before a pending "]" may belong to a marker, so they don't count as text
        // until the "[" decides it.
        if (closeAt < 0)
            textSeen = true;
    }

    phraseStart = int(start);
    text = text.mid(start, groupStart - start);
    return true;
}

bool CollectMarkerGroup(QString& text, int citation, QList<int>& numbers, int& phraseStart,
                        int& suffixIndex)
{
    // LocateFootnoteMarker cuts text down to the phrase, so the group's markers can only be read
    // from this copy.
    const QString original = text;
    int markerNumber = 0;
    int position = -1;
    if (!LocateFootnoteMarker(text, citation, markerNumber, suffixIndex, phraseStart, position)) {
        // Also reached when the marker stands at position 0, where ParseMarkerContext refuses it.
        // numbers is appended to, not cleared.
        numbers.append(citation);
        text.clear();
        return false;
    }
    Marker m;
    // phraseStart plus the phrase length is the index of the group's first marker in the original;
    // each marker's end is the start of the next.
    for (qsizetype at = phraseStart + text.size(); isWholeMarkerAt(original, at, &m); at = m.end)
        numbers.append(int(m.number));
    return true;
}

namespace {

FootnoteMarkupConverter g_markupConverter = nullptr;

QString ConvertFootnoteMarkup(const QString& markup)
{
    return g_markupConverter ? g_markupConverter(markup) : markup;
}

// The message that a footnote group has no closing brace.
constexpr int kStrUnclosedFootnote = 1948;

void ReportUnclosedFootnote()
{
    ErrorBoxRes(kStrUnclosedFootnote);
}

const QString kMark = QStringLiteral("\\chftn");

// The next footnote mark at or after from: "\chftn" not continued by "s".
qsizetype findMark(const QString& text, qsizetype from)
{
    // The test for "s" passes over the RTF control words "\chftnsep" and "\chftnsepc", which begin
    // with the same letters.
    for (qsizetype at = text.indexOf(kMark, from); at >= 0; at = text.indexOf(kMark, at + 1)) {
        const qsizetype after = at + kMark.size();
        if (after >= text.size() || text.at(after) != u's')
            return at;
    }
    return -1;
}

QString widthPlaceholder(int number)
{
    if (number <= 9)
        return QStringLiteral("\\xxx 1");
    if (number <= 99)
        return QStringLiteral("\\xx 22");
    if (number <= 999)
        return QStringLiteral("\\x 333");
    return QStringLiteral("\\x 4444");
}

// The "}" that closes the group opened at open, braces escaped with a
// backslash not counted; -1 when there is none.
qsizetype matchingBrace(const QString& text, qsizetype open)
{
    // open must be the index of a "{", which brings depth to 1. In "{a{b}\}}" the brace at 4
    // closes the inner group, the one at 6 is skipped as escaped, and 7 is returned.
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            ++i;  // an escaped character, "\{" "\}" "\\" included
            continue;
        }
        if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            if (--depth == 0)
                return i;
        }
    }
    return -1;
}

} // namespace

void SplitFootnotesToNotes(QString& out, const QString& rtf, int& counter, QStringList& notes,
                           QStringList& altNotes, unsigned options, int pageIndex)
{
    notes.clear();
    altNotes.clear();
    QString text = rtf;
    // Done before any number goes in, so the stars set as marks below are not changed.
    if (options & kNotesStarMarks)
        text.replace(u'*', u'+');

    const QString footnote = QStringLiteral("{\\footnote");
    const QString alternate = QStringLiteral("\\ftnalt");

    qsizetype mark = findMark(text, 0);
    while (mark >= 0) {
        // Raised before use: a counter of 0 numbers the first mark 1, and the caller gets back the
        // last number used, ready for the next text.
        ++counter;
        // In RTF the leading space ends a control word before the mark: "\super\chftn" becomes
        // "\super 7" and not "\super7".
        const QString plain = (options & kNotesHtml) ? QString::number(counter)
                                                     : QStringLiteral(" %1").arg(counter);
        QString number = (options & kNotesPlaceholders) ? widthPlaceholder(counter) : plain;
        QString noteNumber = number;
        if (options & kNotesStarMarks) {
            // The star overwrites the last character, so " 5" becomes " *", while the note itself
            // keeps the plain number.
            number[number.size() - 1] = u'*';
            noteNumber = plain;
            if (plain.size() <= 4 && !(options & kNotesHtml))
                noteNumber += QStringLiteral("\\xxxxxxxx");
        }
        text.replace(mark, kMark.size(), number);
        qsizetype pos = mark + number.size();

        if (!(options & kNotesPlaceholders)) {
            // A mark that comes before the next group belongs to a later footnote and is left for
            // its own turn.
            const qsizetype noteMark = findMark(text, pos);
            const qsizetype group = text.indexOf(footnote, pos);
            // Only the mark inside the next footnote group is the note's own.
            if (noteMark >= 0 && group >= 0 && noteMark > group) {
                const qsizetype groupEnd = matchingBrace(text, group);
                if (groupEnd < 0 || noteMark < groupEnd)
                    text.replace(noteMark, kMark.size(), noteNumber);
            }
        }

        if (options & kNotesHtml) {
            const qsizetype from = qMax<qsizetype>(0, mark - 20);
            const qsizetype link = text.indexOf(QStringLiteral("*NotesPage"), from);
            if (link >= 0 && link < mark) {
                const QString page = QStringLiteral("%1").arg(pageIndex + 1, 2, 10, QChar(u'0'));
                // "*NotesPage" has 10 characters. Page index 0 gives "01", so pos moves back by 8
                // to stay right behind the number.
                text.replace(link, 10, page);
                pos -= 10 - page.size();
            }
        }

        const qsizetype group = text.indexOf(footnote, pos);
        if (group < 0)
            break;
        const qsizetype groupEnd = matchingBrace(text, group);
        if (groupEnd < 0) {
            // The notes collected so far stay in the lists, and this mark already has its number.
            ReportUnclosedFootnote();
            out = text;
            return;
        }
        qsizetype contentStart = group + footnote.size();
        bool isAlternate = false;
        if (QStringView(text).mid(contentStart).startsWith(alternate)) {
            isAlternate = true;
            contentStart += alternate.size();
        }
        // One space only ends the control word in RTF and is not part of the note.
        if (contentStart < groupEnd && text.at(contentStart) == u' ')
            ++contentStart;
        const QString content = text.mid(contentStart, groupEnd - contentStart);

        QString note;
        if (options & kNotesHtml) {
            QString withNumbers = content;
            // With kNotesPlaceholders the note's own mark was not replaced above, so it gets its
            // number here. Searching on behind each number avoids reading it again.
            for (qsizetype m = findMark(withNumbers, 0); m >= 0; m = findMark(withNumbers, m + number.size()))
                withNumbers.replace(m, kMark.size(), number);
            note = ConvertFootnoteMarkup(withNumbers);
        } else {
            note = QStringLiteral("{") + content + QStringLiteral("\\par}");
        }
        (isAlternate ? altNotes : notes).append(note);

        // A kept group is passed over, so the marks inside it are not counted. After a removal
        // groupEnd no longer fits, and the search goes on where the group stood.
        qsizetype next = groupEnd + 1;
        if (!(options & kNotesPlaceholders)) {
            text.remove(group, groupEnd + 1 - group);
            next = group;
        }
        mark = findMark(text, next);
    }
    out = text;
}

void SetFootnoteMarkupConverter(FootnoteMarkupConverter converter)
{
    g_markupConverter = converter;
}

void UnmaskFootnoteNumbers(QString& out, const QString& text)
{
    out = text;
    // None of the four texts contains another, so the order of the replacements doesn't matter.
    out.replace(QStringLiteral("\\xxx 1"), kMark);
    out.replace(QStringLiteral("\\xx 22"), kMark);
    out.replace(QStringLiteral("\\x 333"), kMark);
    out.replace(QStringLiteral("\\x 4444"), kMark);
}

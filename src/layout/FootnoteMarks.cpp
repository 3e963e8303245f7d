#include "layout/FootnoteMarks.h"

#include "foundation/TextEncoding.h"

#include <QStringMatcher>

#include <algorithm>

namespace {

const QString kMark = QStringLiteral("\\chftn");
const QString kFootnoteGroup = QStringLiteral("{\\footnote");
// The words are looked for in every box of a report: their search tables
// are made once.
const QStringMatcher kMarkMatcher(kMark);
const QStringMatcher kFootnoteGroupMatcher(kFootnoteGroup);

bool IsLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Whether a control word ends right before i (so a number written there
// needs a blank to be read as text).
bool FollowsControlWord(const QString& text, qsizetype i)
{
    qsizetype j = i;
    while (j > 0 && (IsLetter(text[j - 1]) || text[j - 1].isDigit() || text[j - 1] == u'-'))
        --j;
    return j < i && j > 0 && text[j - 1] == u'\\' && !IsBackslashEscaped(text, j - 1);
}

// Whether the word at i is the mark itself, not a longer word.
bool IsMarkAt(const QString& text, qsizetype i)
{
    if (!QStringView(text).mid(i).startsWith(kMark) || IsBackslashEscaped(text, i))
        return false;
    const qsizetype after = i + kMark.size();
    return after >= text.size() || !IsLetter(text[after]);
}

// Whether a footnote group opens at i.
bool IsFootnoteGroupAt(const QString& text, qsizetype i)
{
    return QStringView(text).mid(i).startsWith(kFootnoteGroup) && !IsBackslashEscaped(text, i)
        && (i + kFootnoteGroup.size() >= text.size() || !IsLetter(text[i + kFootnoteGroup.size()]));
}

// The index after the group that opens at i (the text's end when open).
qsizetype GroupEnd(const QString& text, qsizetype i)
{
    // Every note's group is read through to its end, most of it neither
    // brace: the characters are read as they are stored.
    const char16_t* const chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    int depth = 0;
    for (qsizetype j = i; j < size; ++j) {
        const char16_t c = chars[j];
        if (c != u'{' && c != u'}')
            continue;
        if (IsBackslashEscaped(text, j))
            continue;
        if (c == u'{')
            ++depth;
        else if (--depth == 0)
            return j + 1;
    }
    return size;
}

// Writes number in place of the mark at i of text into out; returns the
// index after the mark (and its delimiting blank).
qsizetype WriteNumber(QString& out, const QString& text, qsizetype i, const QString& number)
{
    if (FollowsControlWord(text, i) || (!out.isEmpty() && FollowsControlWord(out, out.size())))
        out += u' ';
    out += number;
    qsizetype after = i + kMark.size();
    if (after < text.size() && text[after] == u' ')
        ++after;
    return after;
}

// The places, in order, where a mark's word (or, with groups, a footnote
// group's opening) is spelt, escaped or not, whole word or not: the caller
// judges. Each word is looked for on from the last place it was found, so
// the text is read about once for each; most control words of a text are
// neither, and are passed over without a stop.
class CandidateFinder
{
public:
    CandidateFinder(const QString& text, bool groups) : m_text(text), m_group(groups ? -1 : text.size()) {}

    // The first place at or after from; the text's size when none is left.
    // Everything before it is copied as it stands.
    qsizetype From(qsizetype from)
    {
        if (m_mark < from)
            m_mark = Find(kMarkMatcher, from);
        if (m_group < from)
            m_group = Find(kFootnoteGroupMatcher, from);
        return std::min(m_mark, m_group);
    }

private:
    qsizetype Find(const QStringMatcher& word, qsizetype from) const
    {
        const qsizetype at = word.indexIn(QStringView(m_text), from);
        return at < 0 ? m_text.size() : at;
    }

    const QString& m_text;
    qsizetype m_mark = -1;
    qsizetype m_group;
};

QString NumberMarks(const QString& body, const QString& number)
{
    QString out;
    out.reserve(body.size() + 8);
    CandidateFinder candidates(body, false);
    for (qsizetype i = 0; i < body.size();) {
        const qsizetype candidate = candidates.From(i);
        out.append(QStringView(body).mid(i, candidate - i));
        i = candidate;
        if (i >= body.size())
            break;
        if (IsMarkAt(body, i)) {
            i = WriteNumber(out, body, i, number);
            continue;
        }
        out += body[i++];
    }
    return out;
}

} // namespace

QString FootnoteNumberText(int number)
{
    if (number < 0)
        return QString::number(number);
    // Written digit by digit: the general number formatting costs several
    // times as much, for every note of every block.
    char16_t digits[10];
    int at = 10;
    do {
        digits[--at] = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number > 0);
    return QString(reinterpret_cast<const QChar*>(digits + at), 10 - at);
}

int RenumberFootnoteMarks(QString& out, const QString& text, int& running, QList<Footnote>& footnotes,
    QString& references, unsigned flags, int endnotePage)
{
    out.clear();
    footnotes.clear();
    references.clear();
    // A text without a backslash has no marks or footnote groups: it is
    // its own numbered text.
    if (!text.contains(u'\\')) {
        out = text;
        return 0;
    }
    out.reserve(text.size() + 64);
    int count = 0;
    int lastNumber = 0;
    QString lastNumberText;
    CandidateFinder candidates(text, true);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype candidate = candidates.From(i);
        out.append(QStringView(text).mid(i, candidate - i));
        i = candidate;
        if (i >= text.size())
            break;
        if (IsFootnoteGroupAt(text, i)) {
            const qsizetype end = GroupEnd(text, i);
            QString body = text.mid(i + kFootnoteGroup.size(), end - i - kFootnoteGroup.size());
            if (body.endsWith(u'}'))
                body.chop(1);
            const int number = lastNumber > 0 ? lastNumber : running;
            if (lastNumber == 0)
                ++running; // a footnote without a mark still takes a number
            QString numbered =
                NumberMarks(body, lastNumber > 0 ? lastNumberText : FootnoteNumberText(number)).trimmed();
            if (numbered == body.trimmed()) // no mark of its own: the number goes in front
                numbered = QStringLiteral("{\\super %1} ").arg(number) + numbered;
            footnotes.append({number, numbered});
            lastNumber = 0;
            i = end;
            continue;
        }
        if (IsMarkAt(text, i)) {
            const int number = running++;
            ++count;
            lastNumber = number;
            lastNumberText = FootnoteNumberText(number);
            if (!references.isEmpty())
                references += u';';
            references += lastNumberText;
            if (flags & kFootnotesHtml) {
                const QString page = endnotePage > 0 ? QStringLiteral("page%1.htm").arg(endnotePage) : QString();
                out += QStringLiteral("<sup><a href=\"%1#fn%2\">%2</a></sup>").arg(page).arg(number);
                i += kMark.size();
                if (i < text.size() && text[i] == u' ')
                    ++i;
            } else {
                i = WriteNumber(out, text, i, lastNumberText);
            }
            continue;
        }
        out += text[i++];
    }
    return count;
}

bool SpellsFootnoteMark(const QString& text)
{
    return kMarkMatcher.indexIn(QStringView(text)) >= 0;
}

int FootnoteNumbersTaken(const QString& text)
{
    // As RenumberFootnoteMarks walks the text, writing nothing.
    if (!text.contains(u'\\'))
        return 0;
    int taken = 0;
    bool afterMark = false;
    CandidateFinder candidates(text, true);
    for (qsizetype i = candidates.From(0); i < text.size(); i = candidates.From(i)) {
        if (IsFootnoteGroupAt(text, i)) {
            // A group takes the number of the mark before it, or one of its
            // own.
            if (!afterMark)
                ++taken;
            afterMark = false;
            i = GroupEnd(text, i);
        } else if (IsMarkAt(text, i)) {
            ++taken;
            afterMark = true;
            i += kMark.size();
        } else {
            ++i;
        }
    }
    return taken;
}

QString FootnoteAsRtf(const Footnote& footnote)
{
    const QLatin1String open("\\pard"), lead("\\pard "), end("\\par\n");
    const bool opens = footnote.text.startsWith(open);
    QString out;
    out.reserve((opens ? 0 : lead.size()) + footnote.text.size() + end.size());
    if (!opens)
        out += lead;
    out += footnote.text;
    out += end;
    return out;
}

QString FootnotesAsRtf(const QList<Footnote>& footnotes)
{
    // Every report block's notes are joined here: the size is known first,
    // so that the text is made in one piece rather than grown note by note.
    if (footnotes.isEmpty())
        return QString();
    const QLatin1String open("\\pard"), lead("\\pard "), end("\\par\n");
    qsizetype size = 0;
    for (const Footnote& footnote : footnotes)
        size += (footnote.text.startsWith(open) ? 0 : lead.size()) + footnote.text.size() + end.size();
    QString out;
    out.reserve(size);
    for (const Footnote& footnote : footnotes) {
        if (!footnote.text.startsWith(open))
            out += lead;
        out += footnote.text;
        out += end;
    }
    return out;
}

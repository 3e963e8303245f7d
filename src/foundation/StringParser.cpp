/*
 * Holds one text and takes it apart from the front; the cutting and stripping methods change the
 * stored text, so the next call sees what remains. Fixed words come from the user-interface
 * strings through ResString, which yields an empty text for an id it does not hold, so skipping
 * and comparing treat an empty word as no match. The wildcard match works on its arguments alone
 * and leaves the stored text as it is.
 */
#include "foundation/StringParser.h"

#include "foundation/StringLoader.h"

namespace {

qsizetype CountLeadingBlanks(const QString& text, qsizetype from)
{
    qsizetype i = from;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return i - from;
}

} // namespace

void CStringParser::SplitAt(const QString& marker, QString& rest)
{
    // indexOf finds an empty string at position 0, so an empty marker has to be ruled out first.
    const qsizetype at = marker.isEmpty() ? -1 : m_text.indexOf(marker);
    if (at < 0) {
        rest.clear();
        return;
    }
    const qsizetype after = at + marker.size();
    // The rest is copied before the cut, which would discard it. With marker "=", the text "a=  b"
    // becomes "a" and rest "b".
    rest = m_text.mid(after + CountLeadingBlanks(m_text, after));
    m_text.truncate(at);
}

int CStringParser::LoadWord(int stringId)
{
    m_text = ResString(stringId) + u' ';
    return int(m_text.size());
}

int CStringParser::LoadLabel(int stringId)
{
    m_text = ResString(stringId) + QStringLiteral(": ");
    return int(m_text.size());
}

void CStringParser::Load(int stringId)
{
    m_text = ResString(stringId);
}

bool CStringParser::SkipWord(const QString& word)
{
    if (word.isEmpty() || !m_text.startsWith(word, Qt::CaseInsensitive))
        return false;
    m_text.remove(0, word.size() + CountLeadingBlanks(m_text, word.size()));
    return true;
}

bool CStringParser::SkipResourceWord(int stringId)
{
    return SkipWord(ResString(stringId));
}

bool CStringParser::IsResourceWord(int stringId) const
{
    const QString word = ResString(stringId);
    return !word.isEmpty() && m_text.compare(word, Qt::CaseInsensitive) == 0;
}

int CStringParser::StripQuotes()
{
    int removed = 0;
    // A text that is a single quote counts as one removal: nothing is left for the second test.
    if (m_text.startsWith(u'"')) {
        m_text.remove(0, 1);
        ++removed;
    }
    if (m_text.endsWith(u'"')) {
        m_text.chop(1);
        ++removed;
    }
    return removed;
}

qsizetype CStringParser::FindOneOf(const QString& characters, qsizetype start) const
{
    for (qsizetype i = qMax<qsizetype>(start, 0); i < m_text.size(); ++i) {
        if (characters.contains(m_text.at(i)))
            return i;
    }
    return -1;
}

qsizetype CStringParser::FindLastOf(const QString& characters) const
{
    for (qsizetype i = m_text.size() - 1; i >= 0; --i) {
        if (characters.contains(m_text.at(i)))
            return i;
    }
    return -1;
}

bool CStringParser::Match(const QString& pattern, const QString& text) const
{
    return MatchFrom(pattern, text);
}

bool CStringParser::MatchFrom(QStringView pattern, QStringView text) const
{
    while (!pattern.isEmpty()) {
        const QChar p = pattern.front();
        if (p == u'*')
            return MatchStar(pattern, text);
        if (text.isEmpty() || (p != u'?' && p != text.front()))
            return false;
        pattern = pattern.mid(1);
        text = text.mid(1);
    }
    return text.isEmpty();
}

bool CStringParser::MatchStar(QStringView pattern, QStringView text) const
{
    while (!pattern.isEmpty() && pattern.front() == u'*')
        pattern = pattern.mid(1);
    if (pattern.isEmpty())
        return true;
    const QChar next = pattern.front();
    // The shortest run is tried first. For "*b" on "abb", position 1 fails because a "b" is left
    // over, and position 2 matches.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if ((next == u'?' || text.at(i) == next) && MatchFrom(pattern, text.mid(i)))
            return true;
    }
    return false;
}

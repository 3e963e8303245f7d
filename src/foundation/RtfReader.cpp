/*
 * Builds the output string of a conversion while a derived class walks the source. PushGroup saves
 * the character state, destination and output length in a stack node, and PopGroup uses that node
 * to restore them and to cut or wrap what the group wrote. ReadControlWord parses one escape at
 * m_position, moves past it and passes words to TranslateControlWord, which writes them for the
 * current output mode. m_lastChar links the text writers: it decides whether a blank doubles the
 * one before. SetSource resets the position, so it has to come before RestoreReaderState.
 */
#include "foundation/RtfReader.h"

#include "foundation/AsciiChars.h"

#include <QChar>

#include <algorithm>

namespace {

bool IsRtfWordChar(QChar c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c.unicode() > 127;
}

// Property number -> field of the character state.
constexpr int kPropertyField[CRtfReader::kPropertyCount] = {0, 2, 1};

// A control word or parameter longer than this is not markup anyone wrote;
// the rest of it is read but not kept.
constexpr int kMaxWordLength = 32;
constexpr int kMaxDigits = 10;

} // namespace

CRtfReader::~CRtfReader() = default;

// A refused push leaves the depth as it was, so the caller must not answer it with a PopGroup:
// that would close the group outside it.
int CRtfReader::PushGroup()
{
    if (m_depth >= kMaxDepth) {
        m_output += QLatin1String("*STACK OVERFLOW*");
        return kStackOverflow;
    }
    if (m_stack.size() <= size_t(m_depth))
        m_stack.emplace_back();
    ++m_depth;
    // m_depth is already raised here, so 1 means a top-level group. The marker goes out before
    // outputLength is taken below, which keeps it out of the text that PopGroup may cut.
    if ((m_modeFlags & kVerbatimCapture) && m_depth == 1) {
        m_output += QLatin1String("[TDBV]");
        m_verbatimStarted = true;
        m_verbatimStart = m_position;
    }
    if (m_modeFlags & kGroupMarking)
        m_output += u'<';
    GroupNode& node = m_stack[m_depth - 1];
    node.state = m_state;
    node.destination = m_destination;
    node.lastChar = m_lastChar;
    node.capitalizeNext = m_capitalizeNext;
    node.outputLength = m_output.size();
    node.cut = 0;
    node.savedCut = 0;
    node.propagate = false;
    return kOk;
}

// Hands the mark of the closing group to its parent at m_depth - 2, one level per PopGroup, so it
// must run before the depth is lowered.
void CRtfReader::PassPropagateMark()
{
    if (m_depth > 1)
        m_stack[m_depth - 2].propagate = true;
    else
        m_outermostPropagated = true;
}

int CRtfReader::PopGroup()
{
    if (m_depth == 0) {
        m_output += QLatin1String("*STACK UNDERFLOW*");
        return kStackUnderflow;
    }
    GroupNode& node = m_stack[m_depth - 1];
    // Positions saved at the push can lie beyond text cut since.
    const qsizetype start = qMin(node.outputLength, m_output.size());
    if (m_modeFlags & kGroupMarking) {
        m_output += u'>';
        if (node.propagate)
            PassPropagateMark();
    } else {
        // A skipped group keeps what lies before its cut: with start 10, cut 14 and 20 characters
        // of output, 14 remain; with cut 0, 10 remain. The last character and the pending capital
        // go back to their values at the push.
        if (m_destination == kDestSkip) {
            m_output.truncate(qMin(qMax(start, node.cut), m_output.size()));
            m_lastChar = node.lastChar;
            m_capitalizeNext = node.capitalizeNext;
        } else if (node.cut > start) {
            // Here the cut works the other way and drops the front of the group: start 10, cut 14
            // and 20 characters of output leave 16, with the old character 14 now at 10.
            m_output.remove(start, qMin(node.cut, m_output.size()) - start);
            node.cut = node.savedCut;
        }
        if (m_destination == kDestMarked) {
            m_output.insert(start, u'<');
            m_output += u'>';
        }
        if (node.propagate)
            PassPropagateMark();
    }
    if ((m_modeFlags & kVerbatimCapture) && m_depth == 1) {
        if (m_verbatimStarted) {
            const qsizetype from = qBound<qsizetype>(0, m_verbatimStart, m_source.size());
            const qsizetype to = qBound<qsizetype>(from, m_position, m_source.size());
            m_output += QLatin1String("[TDBC]");
            m_output += QStringView(m_source).mid(from, to - from);
            m_output += QLatin1String(">[TDBE]");
        } else {
            // SetVerbatimStarted(false) within the group withdraws the capture: the marker written
            // at the push is taken out again, and 6 is its length.
            const qsizetype at = m_output.lastIndexOf(QLatin1String("[TDBV]"));
            if (at >= 0)
                m_output.remove(at, 6);
        }
        m_verbatimStarted = false;
    }
    // m_lastChar is not restored for a group that was written, so a blank after the brace still
    // collapses with one before it.
    m_state = node.state;
    m_destination = node.destination;
    --m_depth;
    return kOk;
}

void CRtfReader::SetCutPosition(qsizetype cut)
{
    if (m_depth > 0)
        m_stack[m_depth - 1].cut = cut;
}

void CRtfReader::SetSavedCutPosition(qsizetype cut)
{
    if (m_depth > 0)
        m_stack[m_depth - 1].savedCut = cut;
}

void CRtfReader::SetPropagateMark(bool on)
{
    if (m_depth > 0)
        m_stack[m_depth - 1].propagate = on;
}

// Properties 0 to 2 land in the field that kPropertyField names, so property 1 sets field 2. The
// value is cut to 16 bits: -1 is kept as 65535. Higher numbers go to the virtual
// ApplySpecialProperty, and inside a skipped destination nothing changes.
int CRtfReader::ApplyProperty(int property, int value)
{
    if (m_destination == kDestSkip)
        return kOk;
    if (property >= 0 && property < kPropertyCount) {
        m_state.fields[kPropertyField[property]] = uint16_t(value);
        return kOk;
    }
    if (property < 0) {
        m_output += QLatin1String("*BAD TABLE 2*");
        return kBadTable;
    }
    return ApplySpecialProperty(property, value);
}

int CRtfReader::ApplySpecialProperty(int, int)
{
    m_output += QLatin1String("*BAD TABLE 3*");
    return kBadTable;
}

// While skipping, further calls are ignored, so a nested word cannot bring skipped text back. Text
// passed along with a skip is still appended; outside kGroupMarking, PopGroup removes it again
// unless the group's cut position covers it.
int CRtfReader::SetDestination(int destination, QStringView text, QStringView text2)
{
    if (m_destination == kDestSkip)
        return kOk;
    if (destination == kDestMarked) {
        m_destination = kDestMarked;
        return kOk;
    }
    m_destination = destination != 0 ? kDestSkip : kDestNormal;
    m_output += text;
    m_output += text2;
    return kOk;
}

void CRtfReader::WriteLiteralBackslash()
{
    if (m_outputOff || m_skipDepth > 0)
        return;
    if (m_outputMode == kOutputHtml)
        AppendChar(u'\\', true);
    else
        m_output += QLatin1String("\\\\");
}

int CRtfReader::ReadControlWord()
{
    const qsizetype n = m_source.size();
    qsizetype i = m_position + 1; // past the backslash
    if (i >= n) {
        m_position = n;
        return kOk;
    }
    const QChar c = m_source[i];
    if (IsAsciiLetter(c)) {
        const qsizetype wordStart = i;
        while (i < n && IsAsciiLetter(m_source[i]))
            ++i;
        const QStringView word = QStringView(m_source).mid(wordStart, qMin<qsizetype>(i - wordStart, kMaxWordLength));
        const qsizetype paramStart = i;
        bool hasValue = false;
        long long value = 0;
        // A minus belongs to the parameter only when a digit follows; otherwise it stays in the
        // source for the next read, as in \b-x.
        if (i < n && m_source[i] == u'-' && i + 1 < n && IsAsciiDigit(m_source[i + 1]))
            ++i;
        int digits = 0;
        while (i < n && IsAsciiDigit(m_source[i])) {
            if (digits++ < kMaxDigits)
                value = value * 10 + (m_source[i].unicode() - u'0');
            ++i;
            hasValue = true;
        }
        if (hasValue && m_source[paramStart] == u'-')
            value = -value;
        value = std::clamp<long long>(value, INT32_MIN, INT32_MAX);
        if (i < n && m_source[i] == u' ')
            ++i; // the delimiter belongs to the parameter text
        // The delimiter is kept so that the word can be copied out unchanged: \fs24 followed by a
        // blank gives the word fs, the text 24 with its blank, and the value 24.
        const QStringView parameterText = QStringView(m_source).mid(paramStart, i - paramStart);
        m_position = i;
        if (hasValue)
            m_parameter = int(value);
        return TranslateControlWord(word, parameterText, int(value), hasValue);
    }
    if (c == u'\\') {
        // An escaped escape "\\\X" for X one of \ { | }.
        if (i + 2 < n && m_source[i + 1] == u'\\' && QStringView(u"\\{|}").contains(m_source[i + 2])) {
            m_position = i + 3;
            return TranslateControlWord(QStringView(m_source).mid(i, 3), {}, 0, false);
        }
        if (i + 1 < n && m_source[i + 1] == u'\\') {
            m_position = i + 1; // the third backslash starts the next word
            WriteLiteralBackslash();
            return kOk;
        }
        if (i + 1 >= n) {
            m_position = n;
            WriteLiteralBackslash();
            return kOk;
        }
        const QChar next = m_source[i + 1];
        if (IsRtfWordChar(next) && (m_lastChar == u':' || IsRtfWordChar(m_lastChar))) {
            // A backslash inside a word or a path ("C:\Data") is text.
            m_position = i + 1;
            WriteLiteralBackslash();
            return kOk;
        }
        m_position = i + 2;
        if (m_outputOff || m_skipDepth > 0)
            return kOk;
        if (m_outputMode == kOutputHtml) {
            const QString ref = QStringLiteral("&#x%1;").arg(next.unicode(), 2, 16, QLatin1Char('0'));
            m_output += ref;
            return kOk;
        }
        if (next.unicode() > 0xFF) {
            // RTF takes the number as signed 16 bits: U+20AC is written as 8364, U+FF01 as -255.
            // The question mark is for readers without Unicode.
            const QString u = QStringLiteral("\\u%1?").arg(int(int16_t(next.unicode())));
            m_output += u;
            return kOk;
        }
        const QString hex = QStringLiteral("'%1").arg(next.unicode(), 2, 16, QLatin1Char('0'));
        return TranslateControlWord(hex, {}, 0, false);
    }
    m_position = i + 1;
    return TranslateControlWord(QStringView(m_source).mid(i, 1), {}, 0, false);
}

int CRtfReader::TranslateControlWord(QStringView word, QStringView parameterText, int, bool)
{
    // Braces come before the skip test because a closing one has to end the skip. In counting mode
    // \{ a \{ b \} c \} runs the depth through 1, 2, 1, 0, and a stray \} leaves it at 0. PutText
    // and PutChar do not look at this depth; a parse loop that wants text skipped as well must ask
    // SkipDepth().
    if (word == u"{" || word == u"}") {
        if (m_braceMode == kBracesWrite)
            AppendChar(word[0], true);
        else if (m_braceMode == kBracesCount)
            m_skipDepth = qMax(0, m_skipDepth + (word == u"{" ? 1 : -1));
        return kOk;
    }
    if (m_skipDepth > 0)
        return kOk;
    bool escaped = false;
    if (word == u"\\\\{" || word == u"\\\\}" || word == u"\\\\\\") {
        word = word.mid(2);
        escaped = true;
    }
    if (m_outputOff)
        return kOk;
    if (m_outputMode == kOutputHtml) {
        if (escaped) {
            AppendChar(word[0], true);
        } else if (word == u"b" || word == u"i" || word == u"u") {
            // \b0 closes the tag, \b and \b1 open it; control words other than these three leave
            // no trace in HTML.
            const bool off = parameterText.startsWith(u'0');
            m_output += off ? QLatin1String("</") : QLatin1String("<");
            m_output += word;
            m_output += u'>';
        }
        return kOk;
    }
    m_output += u'\\';
    m_output += word;
    m_output += parameterText;
    if (escaped)
        m_lastChar = word[0];
    return kOk;
}

namespace {

// Whether the text, in lower case, is one of the words of a list that
// holds them lower case, each between semicolons. Text is written in
// short pieces all through a sentence: plain ASCII words are compared in
// place, anything else as a whole lower-cased key.
bool IsListedWord(const QString& list, QStringView text)
{
    // A text holding a semicolon could match across two neighbouring words of the list, which the
    // walk below would miss, so it takes the slower search too.
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 || c == u';') {
            ascii = false;
            break;
        }
    }
    if (!ascii)
        return list.contains(u';' + text.toString().toLower() + u';');
    // The list is walked once, semicolon to semicolon: its words are a
    // handful of short ones, looked up after every piece of text.
    const qsizetype length = text.size();
    const QChar* words = list.constData();
    const qsizetype end = list.size();
    qsizetype at = 0;
    while (at < end && words[at] != u';')
        ++at;
    // at is the semicolon before a word, and at + length + 1 is where the one after a match would
    // stand. In ";dr;prof;" the text Prof passes over position 0, where the word has two letters,
    // and matches at 3.
    while (at < end && at + length + 1 < end) {
        qsizetype next = at + 1;
        while (next < end && words[next] != u';')
            ++next;
        if (next == end)
            break;
        if (next - at - 1 == length) {
            qsizetype i = 0;
            while (i < length) {
                char16_t c = text[i].unicode();
                if (c >= u'A' && c <= u'Z')
                    c = char16_t(c + (u'a' - u'A'));
                if (words[at + 1 + i].unicode() != c)
                    break;
                ++i;
            }
            if (i == length)
                return true;
        }
        at = next;
    }
    return false;
}

} // namespace

// After a blank, leading blanks are dropped, and before the lookup, so that the bare word can be
// found: "  and" is written as "and". Doubled blanks inside the piece stay.
int CRtfReader::PutText(QStringView text)
{
    if (m_outputOff || m_destination != kDestNormal)
        return kOk;
    if (m_lastChar == u' ') {
        while (!text.isEmpty() && text.front() == u' ')
            text = text.mid(1);
    }
    return PutKnownText(text, IsKnownWordIn(m_knownWords, text));
}

bool CRtfReader::IsKnownWordIn(const QString& words, QStringView text)
{
    return !words.isEmpty() && !text.isEmpty() && IsListedWord(words, text);
}

int CRtfReader::PutKnownText(QStringView text, bool known)
{
    if (m_outputOff || m_destination != kDestNormal || text.isEmpty())
        return kOk;
    m_output += text;
    m_textWritten = true;
    m_knownWord = known;
    m_lastChar = text.back();
    return kOk;
}

int CRtfReader::PutChar(QChar character, bool isText)
{
    if (m_outputOff || m_destination != kDestNormal)
        return kOk;
    if (isText) {
        if (character == u' ' && m_lastChar == u' ')
            return kOk;
        // Blanks and punctuation pass with the flag still set, so an opening quote leaves the
        // capital to the letter after it; a digit uses the flag up unchanged.
        if (m_capitalizeNext && character != u' ' && !character.isPunct() && character != QChar(0x201C)
            && character != QChar(0x201D)) {
            character = character.toUpper();
            m_capitalizeNext = false;
        }
    }
    return AppendChar(character, true);
}

int CRtfReader::AppendChar(QChar character, bool track)
{
    m_output += character;
    if (track)
        m_lastChar = character;
    return kOk;
}

// A member added to the reader's state must be added here, in ReaderState and in
// RestoreReaderState, or a resumed reading goes on with a stale value. m_source is not saved.
void CRtfReader::SaveReaderState(ReaderState& saved) const
{
    saved.output = m_output;
    saved.position = m_position;
    saved.verbatimStart = m_verbatimStart;
    saved.parameter = m_parameter;
    saved.outputMode = m_outputMode;
    saved.modeFlags = m_modeFlags;
    saved.braceMode = m_braceMode;
    saved.depth = m_depth;
    saved.skipDepth = m_skipDepth;
    saved.capitalizeNext = m_capitalizeNext;
    saved.outputOff = m_outputOff;
    saved.knownWord = m_knownWord;
    saved.verbatimStarted = m_verbatimStarted;
    saved.outermostPropagated = m_outermostPropagated;
    saved.textWritten = m_textWritten;
    saved.lastChar = m_lastChar;
    saved.destination = m_destination;
    saved.state = m_state;
    // The nodes beyond the depth hold nothing a later group reads.
    saved.stack.assign(m_stack.begin(), m_stack.begin() + m_depth);
    saved.knownWords = m_knownWords;
}

// The position refers to the source, which is not restored: the current one must match that of the
// saved reading up to saved.position. m_stack then holds exactly m_depth nodes.
void CRtfReader::RestoreReaderState(const ReaderState& saved)
{
    m_output = saved.output;
    m_position = saved.position;
    m_verbatimStart = saved.verbatimStart;
    m_parameter = saved.parameter;
    m_outputMode = saved.outputMode;
    m_modeFlags = saved.modeFlags;
    m_braceMode = saved.braceMode;
    m_depth = saved.depth;
    m_skipDepth = saved.skipDepth;
    m_capitalizeNext = saved.capitalizeNext;
    m_outputOff = saved.outputOff;
    m_knownWord = saved.knownWord;
    m_verbatimStarted = saved.verbatimStarted;
    m_outermostPropagated = saved.outermostPropagated;
    m_textWritten = saved.textWritten;
    m_lastChar = saved.lastChar;
    m_destination = saved.destination;
    m_state = saved.state;
    m_stack = saved.stack;
    m_knownWords = saved.knownWords;
}

void CRtfReader::SetSource(const QString& source, qsizetype position)
{
    m_source = source;
    m_position = qBound<qsizetype>(0, position, source.size());
}

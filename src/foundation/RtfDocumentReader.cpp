/*
 * Turns a stored rich text, or a plain one, into a stream of text and break events for a derived
 * consumer. Read clears the state left by an earlier reading and picks the path by the opening
 * characters. For RTF, ReadRtfRest dispatches on one source character at a time, and each piece
 * goes out as a token before its effect on groups, fonts or text is applied. m_dests runs in step
 * with the base's group stack and decides whether text is shown, dropped or taken as a font name.
 * Byte escapes gather in m_pendingBytes until something else ends their run, because their code
 * page and pairing are known only for the run. ReadFrom enters the same loop with a saved state in
 * place of a fresh one.
 */
#include "foundation/RtfDocumentReader.h"

#include "foundation/AsciiChars.h"
#include "foundation/TextEncoding.h"
#include "platform/CodePages.h"

#include <algorithm>
#include <vector>

namespace {

// A longer word is cut to this length for matching, but ReadBackslash still consumes all its
// letters, so the rest doesn't turn into text.
constexpr int kMaxDocumentWordLength = 32;
// Ten digits can pass the 32-bit range, so clamping still takes effect, yet they stay far inside a
// long long. Further digits are consumed without being added.
constexpr int kMaxDocumentDigits = 10;
constexpr int kDefaultCodePage = 1252;
constexpr int kMacRomanCodePage = 10000;

// EmitBreak takes these as a plain int, since the header doesn't know this file-local enum.
enum BreakKind { kParagraph, kLineBreak, kTab };


// Destinations whose text is not part of what the document shows.
bool IsSkippedDestination(QStringView word)
{
    // Matching is exact and case-sensitive. A word listed here hides its group even without "\*"
    // before it, and groups nested inside are hidden too, because OpenGroup copies the destination
    // downwards.
    static const QStringView kWords[] = {
        u"colortbl", u"stylesheet", u"info", u"pict", u"object", u"objdata", u"header", u"headerl",
        u"headerr", u"headerf", u"footer", u"footerl", u"footerr", u"footerf", u"footnote",
        u"fldinst", u"themedata", u"colorschememapping", u"datastore", u"latentstyles",
        u"listtable", u"listoverridetable", u"rsidtbl", u"generator", u"xmlnstbl", u"filetbl",
        u"revtbl", u"pgdsctbl", u"nonshppict", u"bkmkstart", u"bkmkend", u"private", u"xe",
        u"tc", u"txe", u"listtext", u"pntext", u"pntxta", u"pntxtb", u"shpinst", u"atnid",
        u"atnauthor", u"annotation", u"author", u"operator", u"title", u"subject", u"keywords",
        u"comment", u"doccomm", u"company", u"buptim", u"creatim", u"printim", u"revtim",
        u"userprops", u"docvar", u"mmathPr", u"wgrffmtfilter", u"fchars", u"lchars", u"blipuid",
        u"passwordhash", u"protusertbl", u"template",
    };
    // Looked up for every control word read: sorted once, then halved.
    static const std::vector<QStringView> sorted = [] {
        std::vector<QStringView> words(std::begin(kWords), std::end(kWords));
        std::sort(words.begin(), words.end());
        return words;
    }();
    // The search relies on the same QStringView ordering that the sort used, so entries may be
    // added to the list in any order.
    return std::binary_search(sorted.begin(), sorted.end(), word);
}

// Gives the character that a control word stands for, or 0 when it stands for none. No entry maps
// to 0, so HandleWord can use the result directly as its test.
char16_t SpecialCharacter(QStringView word)
{
    struct Special {
        QStringView word;
        char16_t ch;
    };
    static const Special kSpecials[] = {
        {u"emdash", 0x2014}, {u"endash", 0x2013}, {u"bullet", 0x2022}, {u"lquote", 0x2018},
        {u"rquote", 0x2019}, {u"ldblquote", 0x201C}, {u"rdblquote", 0x201D}, {u"emspace", 0x2003},
        {u"enspace", 0x2002}, {u"qmspace", 0x2005}, {u"zwj", 0x200D}, {u"zwnj", 0x200C},
        {u"ltrmark", 0x200E}, {u"rtlmark", 0x200F},
    };
    for (const Special& s : kSpecials) {
        if (s.word == word)
            return s.ch;
    }
    return 0;
}

} // namespace

CRtfDocumentReader::~CRtfDocumentReader() = default;

// The events do nothing by default, so a consumer overrides just those it needs.
void CRtfDocumentReader::OnText(QStringView) {}
void CRtfDocumentReader::OnParagraph() {}
void CRtfDocumentReader::OnLineBreak() {}
void CRtfDocumentReader::OnTab() {}
void CRtfDocumentReader::OnControlWord(QStringView, int, bool) {}
void CRtfDocumentReader::OnGroupOpened() {}
void CRtfDocumentReader::OnGroupClosed() {}
void CRtfDocumentReader::OnToken(const Token&) {}

// Both records must agree: m_dests tells the font table from skipped groups, while the base keeps
// its own destination. EmitText and EmitBreak apply the same two tests.
bool CRtfDocumentReader::ReadsText() const
{
    return m_dests.back() == kRdNormal && Destination() == kDestNormal;
}

// Colours are gathered before the consumer is called, so during OnToken the colour table already
// holds an entry which that token completed.
void CRtfDocumentReader::SendToken(Token::Kind kind, QStringView word, int value, bool hasValue, qsizetype start,
                                   qsizetype end)
{
    const Token token{kind, word, value, hasValue, start, end};
    GatherColour(token);
    OnToken(token);
}

// Builds the colour table from tokens rather than text events, because "colortbl" is a skipped
// destination and its text never reaches OnText. A depth of 0 in m_colourTableDepth means that no
// table is being read.
void CRtfDocumentReader::GatherColour(const Token& token)
{
    if (m_colourTableDepth == 0) {
        if (token.kind == Token::Word && token.word == u"colortbl") {
            // The word arrives after its group was opened, so this is the depth of the table's own
            // group. A later table replaces the earlier one.
            m_colourTableDepth = Depth();
            m_colours.clear();
            m_colour = 0;
        }
        return;
    }
    // The closing token is sent before CloseGroup pops, so the depth still equals the one noted at
    // the start. Closing a deeper group doesn't end the table.
    if (token.kind == Token::GroupClose && Depth() == m_colourTableDepth) {
        m_colourTableDepth = 0;
    } else if (token.kind == Token::Word) {
        // Each component replaces its own byte and leaves the others alone: \red255\green128\blue0
        // gives 0x000080FF.
        const unsigned component = unsigned(std::clamp(token.value, 0, 255));
        if (token.word == u"red")
            m_colour = (m_colour & ~0xFFu) | component;
        else if (token.word == u"green")
            m_colour = (m_colour & ~0xFF00u) | component << 8;
        else if (token.word == u"blue")
            m_colour = (m_colour & ~0xFF0000u) | component << 16;
    } else if (token.kind == Token::Text) {
        for (QChar c : token.word) {
            // A semicolon completes an entry, even when no component came before it. A table
            // starting with ";" therefore gets 0 as entry 0, which keeps later entries at the
            // index the document uses. Beyond kMaxColours, entries are dropped.
            if (c == u';' && m_colours.size() < size_t(kMaxColours)) {
                m_colours.push_back(m_colour);
                m_colour = 0;
            }
        }
    }
}

// Setting m_done ends the loop in ReadRtfRest, and m_stopped makes it return before the checks on
// the document's end, so the groups still open aren't reported as a fault.
void CRtfDocumentReader::StopReading()
{
    m_stopped = true;
    m_done = true;
}

// Keeps the first code, as later faults often follow from it. This sets no error text: Read's
// result depends on Fail, so a fault reported here alone leaves the result true.
void CRtfDocumentReader::Fault(int code)
{
    if (m_fault == kFaultNone)
        m_fault = code;
    if (StopsAtFault())
        m_done = true;
}

// Looks the font up by its number in the document, which needn't match its position in m_fonts.
// The pointer holds until m_fonts changes, and is null for an unknown number.
const CRtfDocumentReader::FontEntry* CRtfDocumentReader::FindFont(int number) const
{
    const auto it = m_fontIndex.constFind(number);
    return it == m_fontIndex.constEnd() ? nullptr : &m_fonts[size_t(*it)];
}

unsigned CRtfDocumentReader::CurrentFlags() const
{
    return State().fields[2]; // kPropFlags is stored in the third field
}

// Keeps the first message and doesn't end the reading. A caller that must stop sets m_done itself.
void CRtfDocumentReader::Fail(const QString& message)
{
    if (m_error.isEmpty())
        m_error = message;
}

bool CRtfDocumentReader::Read(const QString& text)
{
    m_text = text;
    m_pos = 0;
    m_error.clear();
    m_fault = kFaultNone;
    // Popping comes before m_dests is reset below, so that the base's stack and m_dests both start
    // again at depth 0.
    while (Depth() > 0) // groups a reading before left open
        PopGroup();
    m_stopped = false;
    m_done = false;
    m_excessDepth = 0;
    m_starNext = false;
    m_codePage = kDefaultCodePage;
    // The one entry stands for the level outside all groups. m_dests thus holds Depth() + 1
    // entries, and back() is valid at depth 0 too.
    m_dests.assign(1, kRdNormal);
    m_fonts.clear();
    m_fontIndex.clear();
    m_fontTableFont = -1;
    m_tabStops.clear();
    m_colours.clear();
    m_colour = 0;
    m_colourTableDepth = 0;
    m_pendingBytes.clear();
    m_pendingSpans.clear();
    if (text.startsWith(QLatin1String("{\\rtf")))
        ReadRtf();
    else
        ReadPlain();
    return m_error.isEmpty();
}

// Copies what the loop carries from one token to the next. The text and the event span are left
// out: ReadFrom is given the text, and the span is set anew before each event. A new member that
// lasts across tokens has to be added here, in ReadFrom and in ReadState, or a resumed reading
// will differ from a full one.
void CRtfDocumentReader::SaveReadState(ReadState& saved) const
{
    SaveReaderState(saved.base);
    saved.position = m_pos;
    saved.error = m_error;
    saved.fault = m_fault;
    saved.starNext = m_starNext;
    saved.done = m_done;
    saved.stopped = m_stopped;
    saved.codePage = m_codePage;
    saved.excessDepth = m_excessDepth;
    saved.dests = m_dests;
    saved.fonts = m_fonts;
    saved.fontIndex = m_fontIndex;
    saved.fontTableFont = m_fontTableFont;
    saved.fontNameDone = m_fontNameDone;
    saved.tabStops = m_tabStops;
    saved.colours = m_colours;
    saved.colour = m_colour;
    saved.colourTableDepth = m_colourTableDepth;
    saved.pendingBytes = m_pendingBytes;
    saved.pendingSpans = m_pendingSpans;
}

bool CRtfDocumentReader::ReadFrom(const QString& text, const ReadState& state)
{
    // Only RTF is read in steps; a plain text is read whole.
    if (!text.startsWith(QLatin1String("{\\rtf")))
        return Read(text);
    RestoreReaderState(state.base);
    m_text = text;
    // Keeps the position inside the text if it is shorter than the one the state came from.
    m_pos = std::min(state.position, text.size());
    m_error = state.error;
    m_fault = state.fault;
    m_starNext = state.starNext;
    m_done = state.done;
    m_stopped = state.stopped;
    m_codePage = state.codePage;
    m_excessDepth = state.excessDepth;
    m_dests = state.dests;
    m_fonts = state.fonts;
    m_fontIndex = state.fontIndex;
    m_fontTableFont = state.fontTableFont;
    m_fontNameDone = state.fontNameDone;
    m_tabStops = state.tabStops;
    m_colours = state.colours;
    m_colour = state.colour;
    m_colourTableDepth = state.colourTableDepth;
    m_pendingBytes = state.pendingBytes;
    m_pendingSpans = state.pendingSpans;
    // Enters past ReadRtf, whose initial property would otherwise overwrite the restored one.
    ReadRtfRest();
    return m_error.isEmpty();
}

// Sends the text between line ends as runs, with CR, LF and CR LF each making one paragraph end.
// "a\r\nb" gives text [0,1), a paragraph end [1,3) and text [3,4). Empty runs send no text, and a
// last line without a line end gets no paragraph event.
void CRtfDocumentReader::ReadPlain()
{
    const qsizetype n = m_text.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = m_text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        if (i > runStart)
            EmitText(QStringView(m_text).mid(runStart, i - runStart), runStart, i);
        const qsizetype start = i;
        if (c == u'\r' && i + 1 < n && m_text[i + 1] == u'\n')
            ++i;
        EmitBreak(kParagraph, start, i + 1);
        runStart = i + 1;
    }
    if (n > runStart)
        EmitText(QStringView(m_text).mid(runStart), runStart, n);
}

void CRtfDocumentReader::ReadRtf()
{
    ApplyProperty(kPropUnicodeSkip, 1); // one replacement character unless \uc says otherwise
    ReadRtfRest();
}

// The main loop, shared by fresh and resumed readings. Braces and words flush pending bytes before
// they take effect, while a line end in the source doesn't, so a two-byte character written as two
// escapes may be broken across lines.
void CRtfDocumentReader::ReadRtfRest()
{
    const qsizetype n = m_text.size();
    while (m_pos < n && !m_done) {
        const QChar c = m_text[m_pos];
        if (c == u'{') {
            FlushBytes();
            m_starNext = false;
            SendToken(Token::GroupOpen, {}, 0, false, m_pos, m_pos + 1);
            ++m_pos;
            OpenGroup();
        } else if (c == u'}') {
            FlushBytes();
            m_starNext = false;
            // The token goes out while the group is still open, so a consumer sees the closing
            // group's depth and properties.
            SendToken(Token::GroupClose, {}, 0, false, m_pos, m_pos + 1);
            ++m_pos;
            CloseGroup();
        } else if (c == u'\\') {
            ReadBackslash();
        } else if (c == u'\r' || c == u'\n') {
            SendToken(Token::LineEnd, {}, 0, false, m_pos, m_pos + 1);
            ++m_pos; // line ends of the RTF file are not text
        } else {
            m_starNext = false;
            ReadTextRun();
        }
    }
    // Byte escapes may be the last thing in the text, with no later piece to end their run.
    FlushBytes();
    if (m_stopped)
        return;
    // m_done is normally set when the document's group closes, so running out of text without it
    // means that groups are still open. Excess groups count as open as well.
    if (!m_done || m_excessDepth > 0) {
        Fault(kFaultOpenGroups);
        Fail(QStringLiteral("The rich text ends inside a group."));
    } else {
        // A brace too many closes the document early: what follows is lost.
        for (qsizetype i = m_pos; i < n; ++i) {
            // Spaces and null characters are passed over and the first other character ends the
            // search: "{\rtf1 a} }" reports a brace too many, "{\rtf1 a}b}" doesn't.
            if (m_text[i] == u'}') {
                Fault(kFaultExtraClose);
                break;
            }
            if (!m_text[i].isSpace() && m_text[i] != QChar(0))
                break;
        }
    }
}

void CRtfDocumentReader::OpenGroup()
{
    // Groups past the limit are only counted, so their text is read with the state of the deepest
    // real group. CloseGroup takes this count down first, which keeps the braces paired.
    if (Depth() >= kMaxDepth) {
        ++m_excessDepth;
        Fail(QStringLiteral("The rich text is nested too deeply."));
        return;
    }
    PushGroup();
    // A group starts with its parent's destination, so everything nested in a skipped group or in
    // the font table is treated the same way.
    m_dests.push_back(m_dests.back());
    OnGroupOpened();
}

bool CRtfDocumentReader::CloseGroup()
{
    if (m_excessDepth > 0) {
        --m_excessDepth;
        return true;
    }
    if (Depth() == 0) {
        Fail(QStringLiteral("The rich text closes a group it never opened."));
        m_done = true;
        return false;
    }
    PopGroup();
    const ReaderDest closed = m_dests.back();
    m_dests.pop_back();
    // Each font may sit in a group of its own inside the table, and closing that one changes
    // nothing here. Only leaving the table itself ends the current entry.
    if (closed == kRdFontTable && m_dests.back() != kRdFontTable)
        m_fontTableFont = -1;
    OnGroupClosed();
    if (Depth() == 0)
        m_done = true; // whatever follows the document's group is not RTF
    return true;
}

void CRtfDocumentReader::ReadBackslash()
{
    const qsizetype n = m_text.size();
    const qsizetype start = m_pos;
    // A lone backslash at the very end has nothing to escape and is dropped.
    if (m_pos + 1 >= n) {
        m_pos = n;
        return;
    }
    const QChar d = m_text[m_pos + 1];
    if (IsAsciiLetter(d)) {
        qsizetype i = m_pos + 1;
        while (i < n && IsAsciiLetter(m_text[i]))
            ++i;
        const QStringView word = QStringView(m_text).mid(m_pos + 1, qMin<qsizetype>(i - m_pos - 1, kMaxDocumentWordLength));
        bool negative = false;
        // The minus belongs to the word only when a digit follows; otherwise it is left in place
        // and read as text.
        if (i + 1 < n && m_text[i] == u'-' && IsAsciiDigit(m_text[i + 1])) {
            negative = true;
            ++i;
        }
        long long value = 0;
        bool hasValue = false;
        int digits = 0;
        while (i < n && IsAsciiDigit(m_text[i])) {
            if (digits++ < kMaxDocumentDigits)
                value = value * 10 + (m_text[i].unicode() - u'0');
            hasValue = true;
            ++i;
        }
        if (negative)
            value = -value;
        // An oversized parameter sticks to the limit instead of wrapping: 9999999999 becomes
        // 2147483647.
        value = std::clamp<long long>(value, INT32_MIN, INT32_MAX);
        // One space after a word is its delimiter and not text; a second space is shown.
        if (i < n && m_text[i] == u' ')
            ++i;
        m_pos = i;
        if (word != u"u")
            FlushBytes();
        const bool star = std::exchange(m_starNext, false);
        if (word != u"u" && word != u"bin")
            SendToken(Token::Word, word, int(value), hasValue, start, m_pos);
        if (star && word != u"u" && word != u"bin" && m_dests.back() != kRdFontTable) {
            SkipDestination();
            return;
        }
        HandleWord(word, int(value), hasValue, start);
        return;
    }
    // The mark of "\*" holds only for the word that follows directly, so any other symbol in
    // between cancels it.
    m_starNext = m_starNext && d == u'*';
    if (d == u'\'') {
        const int hi = m_pos + 2 < n ? HexDigitValue(m_text[m_pos + 2]) : -1;
        const int lo = m_pos + 3 < n ? HexDigitValue(m_text[m_pos + 3]) : -1;
        if (hi < 0 || lo < 0) {
            Fault(kFaultBadHexDigit);
            m_pos += 2; // a broken escape is dropped
            return;
        }
        m_pos += 4;
        SendToken(Token::HexByte, QStringView(m_text).mid(start + 1, 1), hi * 16 + lo, true, start, m_pos);
        // The token has been sent, but bytes in a skipped group are not kept for decoding.
        if (m_dests.back() == kRdSkip)
            return;
        // "\'e9" adds the byte 14 * 16 + 9 = 233. Bytes and spans are always added together, so
        // they stay equal in number, which FlushBytes relies on.
        m_pendingBytes.append(char(hi * 16 + lo));
        m_pendingSpans.push_back({start, m_pos});
        return;
    }
    FlushBytes();
    m_pos += 2;
    SendToken(Token::Symbol, QStringView(m_text).mid(start + 1, 1), 0, false, start, m_pos);
    switch (d.unicode()) {
    case u'\\':
    case u'{':
    case u'}':
        EmitText(QStringView(m_text).mid(start + 1, 1), start, m_pos);
        break;
    case u'~':
        EmitText(u"\u00A0", start, m_pos);
        break;
    case u'_':
        EmitText(u"\u2011", start, m_pos);
        break;
    case u'*':
        m_starNext = true;
        break;
    // An escaped line end is a paragraph end. Of an escaped CR LF only the CR is taken here; the
    // LF then passes through the main loop as a source line end, so there is one paragraph and not
    // two.
    case u'\r':
    case u'\n':
        EmitBreak(kParagraph, start, m_pos);
        break;
    case u'\t':
        EmitBreak(kTab, start, m_pos);
        break;
    default:
        break; // optional hyphens, index and formula symbols show nothing
    }
}

// Marks the current group in both records. The entry in m_dests goes when CloseGroup pops it, so
// text after the group is shown again.
void CRtfDocumentReader::SkipDestination()
{
    m_dests.back() = kRdSkip;
    SetDestination(kDestSkip);
}

void CRtfDocumentReader::SkipReplacement(int count)
{
    const qsizetype n = m_text.size();
    for (int k = 0; k < count && m_pos < n;) {
        const QChar c = m_text[m_pos];
        // Source line ends are not text, so they are passed without being counted.
        if (c == u'\r' || c == u'\n') {
            ++m_pos;
            continue;
        }
        // A brace ends the replacement early. Swallowing it would leave the group stack out of
        // step with the source.
        if (c == u'{' || c == u'}')
            break;
        ++k;
        if (c != u'\\') {
            ++m_pos;
            continue;
        }
        if (m_pos + 1 >= n) {
            m_pos = n;
            break;
        }
        const QChar d = m_text[m_pos + 1];
        if (d == u'\'') {
            // A byte escape cut off by the end of the text must not move the position past that
            // end.
            m_pos = qMin(n, m_pos + 4);
        } else if (IsAsciiLetter(d)) {
            qsizetype i = m_pos + 1;
            while (i < n && IsAsciiLetter(m_text[i]))
                ++i;
            if (i + 1 < n && m_text[i] == u'-' && IsAsciiDigit(m_text[i + 1]))
                ++i;
            while (i < n && IsAsciiDigit(m_text[i]))
                ++i;
            if (i < n && m_text[i] == u' ')
                ++i;
            m_pos = i;
        } else {
            m_pos += 2;
        }
    }
}

void CRtfDocumentReader::HandleWord(QStringView word, int value, bool hasValue, qsizetype start)
{
    const ReaderDest dest = m_dests.back();
    if (word == u"bin") {
        // Binary data: its length is trusted only as far as the text goes.
        const qsizetype len = hasValue && value > 0 ? value : 0;
        // The data is stepped over unread, since braces or backslashes in it would otherwise be
        // taken for RTF.
        m_pos += qMin(len, m_text.size() - m_pos);
        SendToken(Token::Word, word, value, hasValue, start, m_pos);
        return;
    }
    if (word == u"u") {
        const int skip = State().fields[1];
        SkipReplacement(skip);
        // The parameter is a signed 16-bit number, so units above 32767 are written as negative:
        // -3913 gives 0xF0B7. A character beyond 16 bits comes as two escapes and reaches the
        // consumer as two events.
        const char16_t unit = char16_t(unsigned(value) & 0xFFFF);
        // A DBCS byte pair may not be split by a Unicode escape, so bytes
        // before it are complete.
        FlushBytes();
        SendToken(Token::Word, word, value, hasValue, start, m_pos);
        if (dest != kRdSkip) {
            // "\u0" shows nothing but is still an event, so that consumers
            // that rewrite the source see its replacement as part of it.
            const QChar ch(unit);
            EmitText(unit != 0 ? QStringView(&ch, 1) : QStringView(), start, m_pos);
        }
        return;
    }
    if (dest == kRdSkip)
        return;
    if (dest == kRdFontTable) {
        if (word == u"f") {
            m_fontTableFont = -1;
            // The first definition of a number wins. For a repeated number, or one past kMaxFonts,
            // no entry is current, so its character set and name are ignored too.
            if (!m_fontIndex.contains(value) && m_fonts.size() < size_t(kMaxFonts)) {
                m_fontIndex.insert(value, qsizetype(m_fonts.size()));
                m_fontTableFont = int(m_fonts.size());
                m_fonts.push_back(FontEntry{value, 0, 0, QString()});
                m_fontNameDone = false;
            }
        } else if (FontEntry* font = FontBeingRead()) {
            if (word == u"fcharset")
                font->charset = std::clamp(value, 0, 255);
            else if (word == u"cpg")
                font->codePage = value;
        }
        if (word != u"fonttbl" && IsSkippedDestination(word))
            SkipDestination();
        return;
    }
    if (word == u"fonttbl") {
        // Only the destination changes; entries start at the "\f" words that follow, and EmitText
        // now collects font names instead of sending text.
        m_dests.back() = kRdFontTable;
        return;
    }
    if (IsSkippedDestination(word)) {
        SkipDestination();
        return;
    }
    if (const char16_t special = SpecialCharacter(word)) {
        const QChar ch(special);
        EmitText(QStringView(&ch, 1), start, m_pos);
        return;
    }
    // Tables are flattened: a cell ends with a tab and a row with a paragraph end.
    if (word == u"par" || word == u"sect" || word == u"page" || word == u"row") {
        EmitBreak(kParagraph, start, m_pos);
    } else if (word == u"line") {
        EmitBreak(kLineBreak, start, m_pos);
    } else if (word == u"tab" || word == u"cell") {
        EmitBreak(kTab, start, m_pos);
    } else if (word == u"ansicpg") {
        // An unsupported page is ignored, and the one in force stays.
        if (IsCodePageSupported(value))
            m_codePage = value;
    } else if (word == u"ansi") {
        m_codePage = kDefaultCodePage;
    } else if (word == u"mac") {
        m_codePage = kMacRomanCodePage;
    } else if (word == u"pc") {
        m_codePage = 437;
    } else if (word == u"pca") {
        m_codePage = 850;
    } else if (word == u"f") {
        ApplyProperty(kPropFont, std::clamp(value, 0, 0xFFFF));
    } else if (word == u"uc") {
        // Without a parameter the count is 1. The upper limit keeps a damaged count from
        // swallowing much of the text.
        ApplyProperty(kPropUnicodeSkip, std::clamp(hasValue ? value : 1, 0, kMaxUnicodeSkip));
    } else {
        unsigned flags = CurrentFlags();
        const auto set = [&](unsigned bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); };
        // A bare "\b" or "\b1" switches on, "\b0" switches off.
        const bool on = !hasValue || value != 0;
        if (word == u"plain")
            flags = 0;
        else if (word == u"b")
            set(kBold, on);
        else if (word == u"i")
            set(kItalic, on);
        else if (word == u"ul" || word == u"uld" || word == u"uldb" || word == u"ulw" || word == u"uldash")
            set(kUnderline, on);
        else if (word == u"ulnone")
            set(kUnderline, false);
        else if (word == u"pard")
            m_tabStops.clear();
        else if ((word == u"tx" || word == u"tb") && m_tabStops.size() < size_t(kMaxTabStops))
            m_tabStops.push_back(value);
        if (flags != CurrentFlags())
            ApplyProperty(kPropFlags, int(flags));
        // Words handled in this branch, such as "\b" or "\pard", are passed on as well, after the
        // reader has dealt with them.
        OnControlWord(word, value, hasValue);
    }
}

CRtfDocumentReader::FontEntry* CRtfDocumentReader::FontBeingRead()
{
    // The entry is kept as an index because m_fonts may move its storage when it grows. Don't hold
    // the returned pointer across an added font.
    return m_fontTableFont >= 0 ? &m_fonts[size_t(m_fontTableFont)] : nullptr;
}

// Takes everything up to the next brace, backslash or line end as one run. The caller has ruled
// those out for the first character, so the position always advances.
void CRtfDocumentReader::ReadTextRun()
{
    FlushBytes();
    const qsizetype n = m_text.size();
    const qsizetype start = m_pos;
    while (m_pos < n) {
        const QChar c = m_text[m_pos];
        if (c == u'{' || c == u'}' || c == u'\\' || c == u'\r' || c == u'\n')
            break;
        ++m_pos;
    }
    SendToken(Token::Text, QStringView(m_text).mid(start, m_pos - start), 0, false, start, m_pos);
    EmitText(QStringView(m_text).mid(start, m_pos - start), start, m_pos);
}

// Inside the font table the entry being read decides, so that a name decodes with its own
// character set; elsewhere it is the current font. An explicit "\cpg" goes before the character
// set, and the document's page serves when neither gives a supported one.
int CRtfDocumentReader::ByteCodePage() const
{
    const FontEntry* font = nullptr;
    if (m_dests.back() == kRdFontTable)
        font = m_fontTableFont >= 0 ? &m_fonts[size_t(m_fontTableFont)] : nullptr;
    else
        font = FindFont(CurrentFont());
    if (font) {
        const int cp = font->codePage != 0 ? font->codePage : CharsetToCodePage(font->charset);
        if (cp != 0 && IsCodePageSupported(cp))
            return cp;
    }
    return m_codePage;
}

void CRtfDocumentReader::FlushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    const QString decoded = CodePageToUnicode(ByteCodePage(), m_pendingBytes);
    // Both buffers are emptied before any event goes out, so a state saved during OnText doesn't
    // hold bytes that are already being delivered.
    const QByteArray bytes = std::exchange(m_pendingBytes, QByteArray());
    const std::vector<PendingByte> spans = std::exchange(m_pendingSpans, {});
    // With one character per byte, each gets its own escape as its span. Two bytes that form one
    // character give 1 against 2, so the whole run goes out as a single event from the first
    // escape to the last.
    if (decoded.size() == qsizetype(spans.size())) {
        for (qsizetype i = 0; i < decoded.size(); ++i)
            EmitText(QStringView(decoded).mid(i, 1), spans[size_t(i)].start, spans[size_t(i)].end);
    } else {
        EmitText(decoded, spans.front().start, spans.back().end);
    }
}

void CRtfDocumentReader::EmitText(QStringView text, qsizetype start, qsizetype end)
{
    if (text.isEmpty() && start >= end)
        return;
    const ReaderDest dest = m_dests.back();
    if (dest == kRdFontTable) {
        FontEntry* font = FontBeingRead();
        if (!font || m_fontNameDone)
            return;
        for (QChar c : text) {
            // The semicolon ends the name, and m_fontNameDone makes later text of the entry be
            // ignored until the next "\f" starts a new one.
            if (c == u';') {
                m_fontNameDone = true;
                break;
            }
            // Characters past the limit are dropped, but the loop goes on looking for the
            // semicolon.
            if (font->name.size() < kMaxFontName)
                font->name.append(c);
        }
        return;
    }
    if (dest == kRdSkip || Destination() != kDestNormal)
        return;
    m_eventStart = start;
    m_eventEnd = end;
    OnText(text);
}

// Breaks in the font table or a skipped group are dropped. The span is set just before the call,
// so EventStart and EventEnd describe this break while the consumer handles it.
void CRtfDocumentReader::EmitBreak(int kind, qsizetype start, qsizetype end)
{
    if (m_dests.back() != kRdNormal || Destination() != kDestNormal)
        return;
    m_eventStart = start;
    m_eventEnd = end;
    switch (kind) {
    case kParagraph: OnParagraph(); break;
    case kLineBreak: OnLineBreak(); break;
    default: OnTab(); break;
    }
}

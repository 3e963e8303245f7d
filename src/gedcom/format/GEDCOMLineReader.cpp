#include "gedcom/format/GEDCOMLineReader.h"

#include "foundation/EncodedTextFile.h"
#include "foundation/StringLoader.h"
#include "gedcom/format/GEDCOMMessages.h"
#include "gedcom/format/GEDCOMTags.h"
#include "platform/CodePages.h"
#include "platform/ProgramLog.h"

#include <cstring>

namespace {

constexpr qint64 kBlock = 1 << 20;         // bytes read at a time
constexpr qsizetype kMaxRawLine = 1 << 18; // a longer line is cut in the buffer
constexpr int kMaxIdDigits = 9;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsUtf8Set(int charSet)
{
    return charSet == kCharSetUnicode || charSet == kCharSetUtf8;
}

// The byte offset at which the character after the first `chars` characters
// of UTF-8 text starts (the length when the text is shorter).
qsizetype Utf8Offset(const char* text, qsizetype length, qsizetype chars)
{
    qsizetype seen = 0;
    for (qsizetype i = 0; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == chars)
                return i;
            ++seen;
        }
    }
    return length;
}

bool IsContactTag(int code)
{
    switch (code) {
    case kTagPhon: case kTagEmailExt: case kTagEmail: case kTagEmal: case kTagFaxExt: case kTagFax:
    case kTagUrlExt: case kTagUrl: case kTagWebExt: case kTagWeb: case kTagWwwExt: case kTagWww:
        return true;
    default:
        return false;
    }
}

// The number at the end of an xref or pointer text: it starts at the first
// digit 1 to 9 and runs over the digits after it. False when it has more
// than nine digits, or (mustReachEnd) when something follows it.
bool SplitIdNumber(const char* text, qsizetype length, bool mustReachEnd, qsizetype& runStart, int& id)
{
    qsizetype start = 0;
    while (start < length && !(text[start] >= '1' && text[start] <= '9'))
        ++start;
    qsizetype end = start;
    int value = 0;
    while (end < length && IsDigit(text[end])) {
        if (end - start >= kMaxIdDigits)
            return false;
        value = value * 10 + (text[end] - '0');
        ++end;
    }
    if (mustReachEnd && end != length)
        return false;
    runStart = start;
    id = value;
    return true;
}

void UndoubleAtSigns(QString& value)
{
    if (!value.contains(u'@'))
        return;
    char16_t* d = reinterpret_cast<char16_t*>(value.data());
    const qsizetype n = value.size();
    qsizetype out = 0;
    for (qsizetype i = 0; i < n; ++i) {
        d[out++] = d[i];
        if (d[i] == u'@' && i + 1 < n && d[i + 1] == u'@')
            ++i;
    }
    value.resize(out);
}

} // namespace

CGEDCOMLineReader::CGEDCOMLineReader()
{
    m_value.reserve(kMaxLineChars + 30);
    m_xrefText.reserve(32);
    m_xrefPrefix.reserve(32);
    m_pointerText.reserve(32);
    m_pointerPrefix.reserve(32);
    SetLogSink(nullptr);
}

CGEDCOMLineReader::~CGEDCOMLineReader() = default;

void CGEDCOMLineReader::SetLogSink(LogSink sink)
{
    if (sink)
        m_logSink = std::move(sink);
    else
        m_logSink = [](const QString& text) { WriteLogLine(text); };
}

bool CGEDCOMLineReader::Open(const QString& path, QString* error)
{
    Close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, m_file.errorString());
        return false;
    }
    m_fromFile = true;
    m_fileSize = m_file.size();
    const QByteArray first = m_file.read(kBlock);
    m_bytesRead = first.size();
    const qsizetype bom = Detect(first);
    m_buffer.reserve(3 * kBlock);
    m_atEnd = first.size() < kBlock;
    AppendRaw(QByteArrayView(first).sliced(bom), m_atEnd);
    return true;
}

void CGEDCOMLineReader::OpenBytes(const QByteArray& bytes)
{
    Close();
    m_fileSize = bytes.size();
    m_bytesRead = bytes.size();
    const qsizetype bom = Detect(bytes);
    m_atEnd = true;
    AppendRaw(QByteArrayView(bytes).sliced(bom), true);
}

void CGEDCOMLineReader::Close()
{
    KeepPreviousLine();
    if (m_file.isOpen())
        m_file.close();
    m_fromFile = false;
    m_atEnd = true;
    m_buffer.clear();
    m_bufferPos = 0;
    m_rawBlock.clear();
    m_skipLineFeed = false;
    m_bytesRead = 0;
    m_fileSize = 0;
    m_rawStart = nullptr;
    m_rawLength = 0;
    m_encoding = Encoding();
    m_charSet = kCharSetAnsi;
}

// Marks first, then the header's CHAR line: the set is known before any
// value is decoded.
qsizetype CGEDCOMLineReader::Detect(QByteArrayView head)
{
    const CEncodedTextFile::EncodingMarks marks = CEncodedTextFile::SniffBytes(head);
    m_encoding = Encoding();
    m_encoding.utf16 = marks.utf16;
    m_encoding.bigEndian = marks.bigEndian;
    m_encoding.utf8Mark = marks.utf8;
    m_encoding.crOnly = marks.crOnly;

    QByteArray text;
    const QByteArrayView body = head.sliced(qMin<qsizetype>(marks.bomLength, head.size()));
    if (marks.utf16)
        AppendUtf16AsUtf8(body, marks.bigEndian, true, text);
    else
        text = body.toByteArray();
    CGEDCOMLineReader scan;
    scan.m_buffer = text;
    scan.m_charSet = kCharSetAnsi;
    scan.m_problemLogOff = true;
    int result;
    bool first = true;
    while ((result = scan.ReadGEDCOMLine()) != kEndOfFile) {
        if (result != kLineRead)
            continue;
        if (scan.GetLevel() == 0 && !(first && scan.GetTagCode() == kTagHead))
            break;
        first = false;
        if (scan.GetLevel() == 1 && scan.GetTagCode() == kTagChar && scan.GetTagCodeAt(0) == kTagHead) {
            m_encoding.hasChar = true;
            m_encoding.charValue = InterpretCharValue(scan.GetValue(), marks.utf16, marks.utf8);
            break;
        }
    }
    if (marks.utf16)
        m_encoding.charValue.charSet = kCharSetUnicode;
    else if (marks.utf8)
        m_encoding.charValue.charSet = kCharSetUtf8;
    m_charSet = m_encoding.charValue.charSet;
    return marks.bomLength;
}

bool CGEDCOMLineReader::SetCharSet(int charSet)
{
    if (charSet >= kCharSetFirstCodePage && !IsCodePageSupported(charSet)) {
        m_charSet = kCharSetAnsi;
        return false;
    }
    m_charSet = charSet < 0 || (charSet > kCharSetIbmPc && charSet < kCharSetFirstCodePage) ? kCharSetAnsi : charSet;
    return true;
}

void CGEDCOMLineReader::BeginPass(bool clearTagCodes)
{
    m_lineNumber = 0;
    m_errorCount = 0;
    m_warningCount = 0;
    m_level = 0;
    m_previousLevel = 0;
    m_depthLimit = kMaxLevel;
    m_levelJumped = false;
    if (clearTagCodes) {
        m_tagCodes.fill(0);
        m_previousTagCodes.fill(0);
        for (auto& tag : m_tags)
            tag.fill(0);
    }
}

void CGEDCOMLineReader::SetDepthLimit(int limit)
{
    m_depthLimit = qBound(-1, limit, int(kMaxLevel));
}

void CGEDCOMLineReader::AppendRaw(QByteArrayView raw, bool final)
{
    if (!m_encoding.utf16) {
        m_buffer.append(raw.data(), raw.size());
        return;
    }
    m_rawBlock.append(raw.data(), raw.size());
    const qsizetype used = AppendUtf16AsUtf8(m_rawBlock, m_encoding.bigEndian, final, m_buffer);
    m_rawBlock.remove(0, used);
}

// The previous line's bytes are about to move or be overwritten: they are
// copied once, where keeping them for every line would copy each line.
void CGEDCOMLineReader::KeepPreviousLine()
{
    if (!m_previousStart || m_previousStart == m_previousRaw.constData())
        return;
    m_previousRaw = QByteArray(m_previousStart, m_previousLength);
    m_previousStart = m_previousRaw.constData();
}

bool CGEDCOMLineReader::FillBuffer()
{
    if (m_atEnd || !m_fromFile)
        return false;
    KeepPreviousLine();
    if (m_bufferPos > 0) {
        m_buffer.remove(0, m_bufferPos);
        m_bufferPos = 0;
    }
    if (m_encoding.utf16) {
        const QByteArray more = m_file.read(kBlock);
        m_bytesRead += more.size();
        m_atEnd = more.size() < kBlock;
        const qsizetype before = m_buffer.size();
        AppendRaw(more, m_atEnd);
        return m_buffer.size() > before;
    }
    const qsizetype before = m_buffer.size();
    m_buffer.resize(before + kBlock);
    const qint64 got = m_file.read(m_buffer.data() + before, kBlock);
    m_buffer.resize(before + qMax<qint64>(got, 0));
    m_bytesRead += qMax<qint64>(got, 0);
    if (got < kBlock)
        m_atEnd = true;
    return got > 0;
}

qsizetype CGEDCOMLineReader::ScanToLineEnd(qsizetype from) const
{
    const char* data = m_buffer.constData();
    const qsizetype end = m_buffer.size();
    while (from < end && data[from] != '\n' && data[from] != '\r')
        ++from;
    return from;
}

// Moves past the line end at `at`: a CR LF pair counts once, also when the
// LF is still to be read.
void CGEDCOMLineReader::StepOverLineEnd(qsizetype at)
{
    m_bufferPos = at + 1;
    if (m_buffer.at(at) != '\r')
        return;
    if (at + 1 < m_buffer.size()) {
        if (m_buffer.at(at + 1) == '\n')
            ++m_bufferPos;
    } else if (!m_atEnd) {
        m_skipLineFeed = true;
    }
}

// Finds the next line in the buffer; CR LF, LF and CR alone each end one.
bool CGEDCOMLineReader::NextLine()
{
    if (m_skipLineFeed) {
        if (m_bufferPos >= m_buffer.size())
            FillBuffer();
        if (m_bufferPos < m_buffer.size() && m_buffer.at(m_bufferPos) == '\n')
            ++m_bufferPos;
        m_skipLineFeed = false;
    }
    qsizetype scanned = 0;
    for (;;) {
        const qsizetype i = ScanToLineEnd(m_bufferPos + scanned);
        if (i < m_buffer.size()) {
            m_rawStart = m_buffer.constData() + m_bufferPos;
            m_rawLength = i - m_bufferPos;
            StepOverLineEnd(i);
            return true;
        }
        scanned = i - m_bufferPos;
        if (scanned >= kMaxRawLine)
            return TakeLongLine(m_bufferPos);
        if (!FillBuffer()) {
            if (m_bufferPos >= m_buffer.size())
                return false;
            m_rawStart = m_buffer.constData() + m_bufferPos;
            m_rawLength = m_buffer.size() - m_bufferPos;
            m_bufferPos = m_buffer.size();
            return true;
        }
    }
}

// A line without an end within the buffer's limit: its first part is kept
// (cut before a UTF-8 continuation byte) and the rest skipped up to its end.
bool CGEDCOMLineReader::TakeLongLine(qsizetype start)
{
    qsizetype keep = kMaxRawLine;
    while (keep > 0 && start + keep < m_buffer.size() && IsUtf8Set(m_charSet)
           && (static_cast<unsigned char>(m_buffer.at(start + keep)) & 0xC0) == 0x80)
        --keep;
    KeepPreviousLine();
    m_longLine = m_buffer.mid(start, keep);
    m_bufferPos = start + kMaxRawLine;
    for (;;) {
        const qsizetype i = ScanToLineEnd(m_bufferPos);
        if (i < m_buffer.size()) {
            StepOverLineEnd(i);
            break;
        }
        m_bufferPos = i;
        if (!FillBuffer())
            break;
    }
    m_rawStart = m_longLine.constData();
    m_rawLength = m_longLine.size();
    return true;
}

int CGEDCOMLineReader::ReadGEDCOMLine()
{
    m_levelJumped = false;
    // The current line becomes the previous one while its bytes are still
    // where the reader left them.
    m_previousLineNumber = m_lineNumber;
    m_previousIsUtf8 = m_rawIsUtf8;
    m_previousStart = m_rawStart;
    m_previousLength = m_rawStart ? m_rawLength : 0;
    if (!NextLine())
        return kEndOfFile;
    ++m_lineNumber;

    const char* line = m_rawStart;
    qsizetype length = m_rawLength;
    // A NUL byte ends no line and no value: it is dropped, said once for
    // the line, and the rest of the line is read as if it were not there.
    QByteArray withoutNul;
    if (std::memchr(line, 0, size_t(length)) != nullptr) {
        withoutNul = QByteArray(line, length);
        const qsizetype before = withoutNul.size();
        withoutNul.replace(QByteArrayView("\0", 1), QByteArrayView());
        LogImportWarning(ResString(kMsgNulBytes).arg(before - withoutNul.size()));
        line = withoutNul.constData();
        length = withoutNul.size();
    }
    unsigned char high = 0;
    for (qsizetype i = 0; i < length; ++i)
        high |= static_cast<unsigned char>(line[i]);
    const bool ascii = (high & 0x80) == 0;
    m_rawIsUtf8 = ascii || IsUtf8Set(m_charSet);
    if (!ascii && !IsUtf8Set(m_charSet)) {
        // Other 8-bit sets: the whole line becomes UTF-8 once, so that the
        // splitting below never sees a byte of a multibyte character.
        m_utf8Line = DecodeGedcomBytes(m_charSet, QByteArrayView(line, length)).toUtf8();
        line = m_utf8Line.constData();
        length = m_utf8Line.size();
    }
    if (length > kMaxLineChars) {
        const qsizetype cut = ascii ? qsizetype(kMaxLineChars) : Utf8Offset(line, length, kMaxLineChars);
        if (cut < length) {
            LogImportWarning(kMsgLineTooLong);
            length = cut;
        }
    }
    return SplitLine(line, length, ascii);
}

int CGEDCOMLineReader::SplitLine(const char* line, qsizetype length, bool ascii)
{
    const char* end = line + length;
    const char* p = line;
    while (p < end && *p == ' ')
        ++p;
    if (p == end)
        return kSkipped; // an empty or blank line
    if (!IsDigit(*p)) {
        LogImportError(kMsgNoLevel);
        return kSkipped;
    }
    const char* tokenEnd = p;
    while (tokenEnd < end && *tokenEnd != ' ')
        ++tokenEnd;
    int level = 0;
    for (const char* d = p; d < tokenEnd && IsDigit(*d) && level <= 99; ++d)
        level = level * 10 + (*d - '0');
    if (level > 99) {
        LogImportError(kMsgNoLevel);
        return kSkipped;
    }
    if (level > m_depthLimit) {
        if (m_logSkippedLines && !m_problemLogOff)
            m_logSink(QStringLiteral("\t%1:  %2").arg(QStringLiteral("%1").arg(m_lineNumber, 6), GetRawLine()));
        return kSkipped;
    }
    m_depthLimit = kMaxLevel;

    // Most lines have no xref and no pointer: their fields stay empty.
    const auto clear = [](QString& field) {
        if (!field.isEmpty())
            field.resize(0);
    };
    m_value.resize(0);
    clear(m_xrefText);
    clear(m_xrefPrefix);
    m_xrefId = 0;
    clear(m_pointerText);
    clear(m_pointerPrefix);
    m_pointerId = 0;
    m_numberSuffix = 0;

    // The rest starts after the one blank that ends the level.
    const char* rest = tokenEnd < end ? tokenEnd + 1 : end;
    if (rest >= end) {
        LogImportError(kMsgNoTag);
        return kSkipped;
    }
    const char* tag = nullptr;
    const char* tagEnd = nullptr;
    const char* value = end;
    if (*rest == '@') {
        const auto* close = static_cast<const char*>(std::memchr(rest + 1, '@', size_t(end - rest - 1)));
        if (!close) {
            LogImportError(kMsgNoClosingAt);
            return kSkipped;
        }
        tag = close + 1;
        while (tag < end && *tag == ' ')
            ++tag;
        if (tag == end) {
            LogImportError(kMsgNoTag);
            return kSkipped;
        }
        SetText(m_xrefText, rest, close - rest, ascii);
        qsizetype runStart = 0;
        if (SplitIdNumber(rest, close - rest, true, runStart, m_xrefId))
            SetText(m_xrefPrefix, rest, runStart, ascii);
        tagEnd = tag;
        while (tagEnd < end && *tagEnd != ' ')
            ++tagEnd;
        value = tagEnd < end ? tagEnd + 1 : end;
    } else {
        tag = rest;
        while (tag < end && *tag == ' ')
            ++tag;
        if (tag == end) {
            LogImportError(kMsgNoTag);
            return kSkipped;
        }
        tagEnd = tag;
        while (tagEnd < end && *tagEnd != ' ')
            ++tagEnd;
        value = tagEnd < end ? tagEnd + 1 : end;
        const std::string_view tagText(tag, size_t(tagEnd - tag));
        if (value + 1 < end && value[0] == '@' && value[1] != '@' && tagText != "CONT" && tagText != "CONC") {
            const auto* close = static_cast<const char*>(std::memchr(value + 1, '@', size_t(end - value - 1)));
            if (!close) {
                LogImportError(kMsgNoClosingAt);
                return kSkipped;
            }
            SetText(m_pointerText, value, close - value, ascii);
            qsizetype runStart = 0;
            if (SplitIdNumber(value, close - value, false, runStart, m_pointerId))
                SetText(m_pointerPrefix, value, runStart, ascii);
            value = close + 1;
            while (value < end && *value == ' ')
                ++value;
        }
    }
    SetText(m_value, value, end - value, ascii);

    // Tag codes: the levels the line closes keep what they held as their
    // previous codes.
    for (int lv = level; lv <= m_previousLevel; ++lv)
        m_previousTagCodes[size_t(lv)] = m_tagCodes[size_t(lv)];
    if (level > m_previousLevel + 1)
        ClearSkippedLevels(level);
    m_previousLevel = level;
    m_level = level;
    int code = StoreTag(level, tag, tagEnd - tag, ascii);
    m_tagCodes[size_t(level)] = code;

    RegroupContactLine();

    if (code == kTagNone && tagEnd - tag > 5
        && (std::memcmp(tag, "_VALU", 5) == 0 || std::memcmp(tag, "_CODE", 5) == 0)) {
        qint64 suffix = 0;
        for (const char* d = tag + 5; d < tagEnd && IsDigit(*d) && suffix < 1000000; ++d)
            suffix = suffix * 10 + (*d - '0');
        m_numberSuffix = int(suffix);
        code = StoreTag(m_level, tag, 5, true);
        m_tagCodes[size_t(m_level)] = code;
    }

    UndoubleAtSigns(m_value);
    return kLineRead;
}

// The tag text of a level, cut to 15 characters, and its code.
int CGEDCOMLineReader::StoreTag(int level, const char* tag, qsizetype length, bool ascii)
{
    auto& slot = m_tags[size_t(level)];
    if (ascii) {
        const qsizetype n = qMin<qsizetype>(length, kMaxTagChars);
        for (qsizetype i = 0; i < n; ++i)
            slot[size_t(i)] = char16_t(static_cast<unsigned char>(tag[i]));
        slot[size_t(n)] = 0;
        return LookupTagCode(std::string_view(tag, size_t(n)));
    }
    const QString text = QString::fromUtf8(tag, length);
    qsizetype n = qMin<qsizetype>(text.size(), kMaxTagChars);
    if (n > 0 && n < text.size() && text[n].isLowSurrogate())
        --n;
    for (qsizetype i = 0; i < n; ++i)
        slot[size_t(i)] = text[i].unicode();
    slot[size_t(n)] = 0;
    return LookupTagCode(QStringView(text).left(n));
}

// A line more than one level below the one before it: the levels between
// hold nothing of the structure it belongs to.
void CGEDCOMLineReader::ClearSkippedLevels(int level)
{
    m_levelJumped = true;
    for (int lv = m_previousLevel + 1; lv < level; ++lv) {
        m_tags[size_t(lv)].fill(0);
        m_tagCodes[size_t(lv)] = 0;
        m_previousTagCodes[size_t(lv)] = 0;
    }
    LogImportWarning(ResString(kMsgLevelJump).arg(level - m_previousLevel - 1));
}

// A contact line after an address at the same level goes one level down
// under a repeated address; never below the deepest level.
void CGEDCOMLineReader::RegroupContactLine()
{
    const int code = m_tagCodes[size_t(m_level)];
    if (!IsContactTag(code) || m_level < m_addressLevel || m_level >= kMaxLevel
        || m_previousTagCodes[size_t(m_level)] != kTagAddr)
        return;
    const auto tag = m_tags[size_t(m_level)];
    m_tagCodes[size_t(m_level)] = kTagAddr;
    auto& addr = m_tags[size_t(m_level)];
    addr.fill(0);
    const char16_t* word = u"ADDR";
    for (int i = 0; word[i] != 0; ++i)
        addr[size_t(i)] = word[i];
    ++m_level;
    m_tags[size_t(m_level)] = tag;
    m_tagCodes[size_t(m_level)] = code;
    m_previousLevel = m_level;
}

void CGEDCOMLineReader::SetText(QString& field, const char* bytes, qsizetype length, bool ascii)
{
    if (!ascii) {
        field = QString::fromUtf8(bytes, length);
        return;
    }
    // Plain ASCII widens into the field's own buffer: no allocation once it
    // has grown to the longest line.
    field.resize(length);
    char16_t* d = reinterpret_cast<char16_t*>(field.data());
    for (qsizetype i = 0; i < length; ++i)
        d[i] = char16_t(static_cast<unsigned char>(bytes[i]));
}

QStringView CGEDCOMLineReader::GetTagAt(int level) const
{
    if (level < 0 || level >= kLevels)
        return {};
    const auto& slot = m_tags[size_t(level)];
    qsizetype n = 0;
    while (n < kMaxTagChars && slot[size_t(n)] != 0)
        ++n;
    return QStringView(slot.data(), n);
}

int CGEDCOMLineReader::GetTagCodeAt(int level) const
{
    return level >= 0 && level < kLevels ? m_tagCodes[size_t(level)] : kTagNone;
}

int CGEDCOMLineReader::GetPreviousTagCodeAt(int level) const
{
    return level >= 0 && level < kLevels ? m_previousTagCodes[size_t(level)] : kTagNone;
}

QString CGEDCOMLineReader::GetRawLine() const
{
    if (!m_rawStart)
        return {};
    if (m_rawIsUtf8)
        return QString::fromUtf8(m_rawStart, m_rawLength);
    return DecodeGedcomBytes(m_charSet, QByteArrayView(m_rawStart, m_rawLength));
}

void CGEDCOMLineReader::LogImportError(int messageId, const QString& argument)
{
    QString message = ResString(messageId);
    const qsizetype at = message.indexOf(QLatin1String("%s"));
    if (!argument.isEmpty() && at >= 0)
        message.replace(at, 2, argument);
    LogImportError(message);
}

void CGEDCOMLineReader::LogImportError(const QString& message)
{
    if (m_problemLogOff)
        return;
    ++m_errorCount;
    WriteProblem(ResString(kMsgErrorWord), m_errorCount, true, message);
}

void CGEDCOMLineReader::LogImportWarning(int messageId)
{
    LogImportWarning(ResString(messageId));
}

void CGEDCOMLineReader::LogImportWarning(const QString& message)
{
    if (m_problemLogOff)
        return;
    ++m_warningCount;
    WriteProblem(ResString(kMsgWarningWord), m_warningCount, false, message);
}

void CGEDCOMLineReader::LogImportWarningAt(int lineNumber, const QString& lineText, const QString& message)
{
    if (m_problemLogOff)
        return;
    ++m_warningCount;
    WriteProblemAt(ResString(kMsgWarningWord), m_warningCount, false, message, lineNumber, lineText);
}

void CGEDCOMLineReader::WriteProblem(const QString& word, int count, bool error, const QString& message)
{
    if (m_problemsAtPrevious && m_previousLineNumber > 0) {
        const QByteArrayView previous(m_previousStart ? m_previousStart : "", m_previousLength);
        const QString text = m_previousIsUtf8 ? QString::fromUtf8(previous) : DecodeGedcomBytes(m_charSet, previous);
        WriteProblemAt(word, count, error, message, m_previousLineNumber, text);
        return;
    }
    WriteProblemAt(word, count, error, message, m_lineNumber, GetRawLine());
}

void CGEDCOMLineReader::WriteProblemAt(const QString& word, int count, bool error, const QString& message,
    int lineNumber, const QString& lineText)
{
    // One pass over the format: text from the file may hold "%1" itself.
    m_logSink(QStringLiteral("\n%1 %2%3 %4\n\t%5:  %6")
                  .arg(word, QString::number(count), error ? QStringLiteral(".") : QStringLiteral(":"), message,
                      QStringLiteral("%1").arg(lineNumber, 6), lineText));
}

#include "gedcom/format/GEDCOMLineReader.h"

#include "foundation/CountStrings.h"
#include "foundation/EncodedTextFile.h"
#include "foundation/StringLoader.h"
#include "gedcom/format/GEDCOMMessages.h"
#include "gedcom/format/GEDCOMTags.h"
#include "platform/CodePages.h"
#include "platform/ProgramLog.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr qint64 kBlock = 1 << 20;         // bytes read at a time
constexpr qsizetype kMaxRawLine = 1 << 18; // a longer line is cut in the buffer
constexpr int kMaxIdDigits = 9;
constexpr int kRingBatches = 8;             // batches read ahead, the one being read among them
constexpr qsizetype kBatchBytes = 1 << 16;  // a batch ends once its lines hold this many bytes

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Eight bytes at a time: whether any of them is zero, or equal to a byte
// spread over the word (the usual borrow test: never misses one).
constexpr quint64 kOnes = 0x0101010101010101ull;
constexpr quint64 kHighs = 0x8080808080808080ull;

quint64 ZeroBytes(quint64 word)
{
    return (word - kOnes) & ~word & kHighs;
}

quint64 LoadWord(const char* at)
{
    quint64 word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The first CR or LF at or after `from`, or `end`.
const char* FindLineEnd(const char* from, const char* end)
{
    while (end - from >= 8) {
        const quint64 word = LoadWord(from);
        if (ZeroBytes(word ^ (kOnes * '\n')) | ZeroBytes(word ^ (kOnes * '\r')))
            break;
        from += 8;
    }
    while (from < end && *from != '\n' && *from != '\r')
        ++from;
    return from;
}

// Whether the bytes hold a NUL, and the OR of them all (a high bit set
// there means a byte other than ASCII).
bool ScanBytes(const char* text, qsizetype length, unsigned char& high)
{
    quint64 any = 0;
    quint64 zeros = 0;
    qsizetype i = 0;
    for (; i + 8 <= length; i += 8) {
        const quint64 word = LoadWord(text + i);
        any |= word;
        zeros |= ZeroBytes(word);
    }
    unsigned char tail = 0;
    bool nul = zeros != 0;
    for (; i < length; ++i) {
        tail |= static_cast<unsigned char>(text[i]);
        nul = nul || text[i] == 0;
    }
    for (int b = 0; b < 8; ++b)
        tail |= static_cast<unsigned char>(any >> (8 * b));
    high = tail;
    return nul;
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

// One line as its bytes and the character set alone make it: the reader
// adds what depends on the lines before when the line becomes the current
// one, and says the problems found here then.
struct CGEDCOMLineReader::Prepared
{
    enum Kind : int {
        kBlank,      // empty or blank
        kNoLevel,    // no level 0 to 99
        kSplitError, // a level, then no tag or no closing '@' (error)
        kSplit,
    };
    qsizetype rawOffset = 0;   // where its bytes start in the batch
    qsizetype storedLength = 0; // bytes kept (a cut long line keeps one more)
    bool cutLong = false;      // it ran past the buffer's limit
    qint64 bytesRead = 0;      // of the file once the line was found
    int charSet = -1;          // the set it was split with
    bool setMatters = false;   // whether another set would split it otherwise
    qsizetype rawLength = 0;
    bool rawIsUtf8 = true;
    int nulBytes = 0;
    bool tooLong = false;
    int kind = kBlank;
    int error = 0;
    int level = 0;
    int tagCode = 0;
    int numberSuffix = 0;
    int xrefId = 0;
    int pointerId = 0;
    std::array<char16_t, kMaxTagChars + 1> tag{};
    // The split text: the line's own bytes, or (NUL bytes dropped, an 8-bit
    // line as UTF-8) a copy after them in the batch, or in the reader's
    // scratch when the reader split the line again.
    bool ascii = true;
    bool textInScratch = false;
    qsizetype textOffset = 0;
    // Fields as byte ranges of the split text; a length of -1: none.
    int valueFrom = 0;
    int valueLength = 0;
    bool valueHasAt = false;
    int xrefFrom = 0;
    int xrefLength = -1;
    int xrefPrefixLength = -1;
    int pointerFrom = 0;
    int pointerLength = -1;
    int pointerPrefixLength = -1;
};

// Buffers a line is rewritten in while it is prepared (NUL bytes dropped,
// an 8-bit line as UTF-8): one per thread that prepares lines.
struct CGEDCOMLineReader::Scratch
{
    QByteArray withoutNul;
    QByteArray utf8Line;
    QByteArray text; // the reader's own split text of a line split again
};

// Bytes kept one after another; appending copies without a call into the
// library once the store has grown to its usual size.
struct CGEDCOMLineReader::ByteStore
{
    std::vector<char> bytes;
    qsizetype used = 0;

    qsizetype size() const { return used; }
    const char* constData() const { return bytes.data(); }
    void clear() { used = 0; }
    void append(const char* from, qsizetype length)
    {
        if (used + length > qsizetype(bytes.size()))
            bytes.resize(size_t(qMax(used + length, 2 * qsizetype(bytes.size()))));
        if (length > 0)
            std::memcpy(bytes.data() + used, from, size_t(length));
        used += length;
    }
};

// A run of lines in file order, their bytes one after another.
struct CGEDCOMLineReader::Batch
{
    ByteStore raw;
    std::vector<Prepared> lines;
    int count = 0;
    bool end = false; // the file ends after these lines
    qint64 endBytesRead = 0;
    std::exception_ptr failure;
};

// The file (or bytes held in memory), its buffer and the line ends found in
// it. Used by one thread at a time.
struct CGEDCOMLineReader::Source
{
    QFile file;
    bool fromFile = false;
    bool atEnd = true;
    bool utf16 = false;
    bool bigEndian = false;
    QByteArray buffer;  // decoded bytes (8-bit or UTF-8)
    qsizetype bufferPos = 0;
    QByteArray rawBlock; // UTF-16 bytes waiting to be turned into UTF-8
    bool skipLineFeed = false;
    qint64 bytesRead = 0;
    QByteArray longLine; // the kept part of a line too long for the buffer

    void AppendRaw(QByteArrayView raw, bool final)
    {
        if (!utf16) {
            buffer.append(raw.data(), raw.size());
            return;
        }
        rawBlock.append(raw.data(), raw.size());
        const qsizetype used = AppendUtf16AsUtf8(rawBlock, bigEndian, final, buffer);
        rawBlock.remove(0, used);
    }

    bool Fill()
    {
        if (atEnd || !fromFile)
            return false;
        if (bufferPos > 0) {
            buffer.remove(0, bufferPos);
            bufferPos = 0;
        }
        if (utf16) {
            const QByteArray more = file.read(kBlock);
            bytesRead += more.size();
            atEnd = more.size() < kBlock;
            const qsizetype before = buffer.size();
            AppendRaw(more, atEnd);
            return buffer.size() > before;
        }
        const qsizetype before = buffer.size();
        buffer.resize(before + kBlock);
        const qint64 got = file.read(buffer.data() + before, kBlock);
        buffer.resize(before + qMax<qint64>(got, 0));
        bytesRead += qMax<qint64>(got, 0);
        if (got < kBlock)
            atEnd = true;
        return got > 0;
    }

    qsizetype ScanToLineEnd(qsizetype from) const
    {
        const char* data = buffer.constData();
        return FindLineEnd(data + from, data + buffer.size()) - data;
    }

    // Moves past the line end at `at`: a CR LF pair counts once, also when
    // the LF is still to be read.
    void StepOverLineEnd(qsizetype at)
    {
        bufferPos = at + 1;
        if (buffer.at(at) != '\r')
            return;
        if (at + 1 < buffer.size()) {
            if (buffer.at(at + 1) == '\n')
                ++bufferPos;
        } else if (!atEnd) {
            skipLineFeed = true;
        }
    }

    // Finds the next line; CR LF, LF and CR alone each end one. The bytes
    // stay valid up to the next call.
    bool NextLine(const char*& start, qsizetype& length, bool& cut)
    {
        cut = false;
        if (skipLineFeed) {
            if (bufferPos >= buffer.size())
                Fill();
            if (bufferPos < buffer.size() && buffer.at(bufferPos) == '\n')
                ++bufferPos;
            skipLineFeed = false;
        }
        qsizetype scanned = 0;
        for (;;) {
            const qsizetype i = ScanToLineEnd(bufferPos + scanned);
            if (i < buffer.size()) {
                start = buffer.constData() + bufferPos;
                length = i - bufferPos;
                StepOverLineEnd(i);
                return true;
            }
            scanned = i - bufferPos;
            if (scanned >= kMaxRawLine) {
                TakeLongLine(bufferPos);
                start = longLine.constData();
                length = longLine.size();
                cut = true;
                return true;
            }
            if (!Fill()) {
                if (bufferPos >= buffer.size())
                    return false;
                start = buffer.constData() + bufferPos;
                length = buffer.size() - bufferPos;
                bufferPos = buffer.size();
                return true;
            }
        }
    }

    // A line without an end within the buffer's limit: its first part is
    // kept with one byte more (where the cut falls depends on the character
    // set, settled when the line is prepared) and the rest skipped up to
    // its end.
    void TakeLongLine(qsizetype start)
    {
        longLine = buffer.mid(start, qMin(kMaxRawLine + 1, buffer.size() - start));
        bufferPos = start + kMaxRawLine;
        for (;;) {
            const qsizetype i = ScanToLineEnd(bufferPos);
            if (i < buffer.size()) {
                StepOverLineEnd(i);
                break;
            }
            bufferPos = i;
            if (!Fill())
                break;
        }
    }
};

// Lines read and prepared ahead into a ring of batches, on a second thread
// or, where that is not wanted, on the reader's own when it needs a batch.
// The batches go round in file order; the reader holds one at a time.
class CGEDCOMLineReader::ReadAhead
{
public:
    ReadAhead(int batchLines, int charSet)
        : m_batchLines(qMax(1, batchLines))
        , m_charSet(charSet)
    {
    }

    ~ReadAhead() { Stop(); }

    Source& GetSource() { return m_source; }

    void SetCharSet(int charSet) { m_charSet.store(charSet, std::memory_order_relaxed); }

    // Starts the second thread; lines are then read from the file only
    // there. Where no thread can be had, they are read on the caller's.
    void Start()
    {
        try {
            m_worker = std::thread([this] { Work(); });
            m_onThread = true;
        } catch (const std::system_error&) {
            m_onThread = false;
        }
    }

    // The batch after `done` (null at first), which goes back to the ring.
    Batch* Next(Batch* done)
    {
        if (!m_onThread) {
            Batch& batch = m_batches[0];
            Fill(batch);
            return &batch;
        }
        std::unique_lock lock(m_mutex);
        if (done) {
            ++m_released;
            // Waking a thread costs more than a batch: the reading thread
            // sleeps until half the ring is free again.
            if (m_workerWaiting && m_produced - m_released <= kRingBatches / 2)
                m_workerFree.notify_one();
        }
        if (m_produced == m_released) {
            m_readerWaiting = true;
            m_readerFree.wait(lock, [this] { return m_produced > m_released; });
            m_readerWaiting = false;
        }
        return &m_batches[size_t(m_released % kRingBatches)];
    }

private:
    void Stop()
    {
        if (!m_worker.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_workerFree.notify_one();
        m_worker.join();
    }

    void Work()
    {
        for (;;) {
            Batch* batch = nullptr;
            {
                std::unique_lock lock(m_mutex);
                if (!m_stop && m_produced - m_released >= kRingBatches) {
                    m_workerWaiting = true;
                    m_workerFree.wait(lock, [this] {
                        return m_stop || m_produced - m_released <= kRingBatches / 2;
                    });
                    m_workerWaiting = false;
                }
                if (m_stop)
                    return;
                batch = &m_batches[size_t(m_produced % kRingBatches)];
            }
            Fill(*batch);
            {
                std::lock_guard lock(m_mutex);
                ++m_produced;
                if (m_readerWaiting)
                    m_readerFree.notify_one();
            }
            if (batch->end)
                return;
        }
    }

    void Fill(Batch& batch)
    {
        batch.raw.clear();
        batch.count = 0;
        batch.end = false;
        batch.failure = nullptr;
        const int charSet = m_charSet.load(std::memory_order_relaxed);
        try {
            while (batch.count < m_batchLines && batch.raw.size() < kBatchBytes) {
                const char* start = nullptr;
                qsizetype length = 0;
                bool cut = false;
                if (!m_source.NextLine(start, length, cut)) {
                    batch.end = true;
                    break;
                }
                if (batch.lines.size() <= size_t(batch.count))
                    batch.lines.emplace_back();
                Prepared& line = batch.lines[size_t(batch.count)];
                line.rawOffset = batch.raw.size();
                line.storedLength = length;
                line.cutLong = cut;
                line.bytesRead = m_source.bytesRead;
                batch.raw.append(start, length);
                ++batch.count;
                PrepareLine(batch.raw, line, charSet, m_scratch, false);
            }
        } catch (...) {
            batch.failure = std::current_exception();
            batch.end = true;
        }
        batch.endBytesRead = m_source.bytesRead;
    }

    Source m_source;
    Scratch m_scratch;
    std::array<Batch, kRingBatches> m_batches;
    const int m_batchLines;
    std::atomic<int> m_charSet;
    bool m_onThread = false;
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_workerFree; // a batch of the ring is free to fill, or stop
    std::condition_variable m_readerFree; // a filled batch is ready
    bool m_workerWaiting = false;
    bool m_readerWaiting = false;
    qint64 m_produced = 0; // batches filled so far
    qint64 m_released = 0; // batches the reader has given back
    bool m_stop = false;
};

CGEDCOMLineReader::CGEDCOMLineReader()
    : m_scratch(std::make_unique<Scratch>())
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

void CGEDCOMLineReader::SetReadAhead(bool onThread, int batchLines)
{
    m_aheadOnThread = onThread;
    m_batchLines = qMax(1, batchLines);
}

bool CGEDCOMLineReader::Open(const QString& path, QString* error)
{
    Close();
    auto ahead = std::make_unique<ReadAhead>(m_batchLines, kCharSetAnsi);
    Source& source = ahead->GetSource();
    source.file.setFileName(path);
    if (!source.file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, source.file.errorString());
        return false;
    }
    source.fromFile = true;
    m_fileSize = source.file.size();
    const QByteArray first = source.file.read(kBlock);
    m_bytesRead = first.size();
    source.bytesRead = first.size();
    const qsizetype bom = Detect(first);
    source.utf16 = m_encoding.utf16;
    source.bigEndian = m_encoding.bigEndian;
    source.buffer.reserve(3 * kBlock);
    source.atEnd = first.size() < kBlock;
    source.AppendRaw(QByteArrayView(first).sliced(bom), source.atEnd);
    ahead->SetCharSet(m_charSet);
    m_ahead = std::move(ahead);
    // The reader's own thread keeps one core; the reading takes one more.
    if (m_aheadOnThread && QThread::idealThreadCount() > 1)
        m_ahead->Start();
    return true;
}

void CGEDCOMLineReader::OpenBytes(const QByteArray& bytes)
{
    Close();
    m_fileSize = bytes.size();
    m_bytesRead = bytes.size();
    const qsizetype bom = Detect(bytes);
    m_ahead = std::make_unique<ReadAhead>(m_batchLines, m_charSet);
    Source& source = m_ahead->GetSource();
    source.bytesRead = bytes.size();
    source.utf16 = m_encoding.utf16;
    source.bigEndian = m_encoding.bigEndian;
    source.AppendRaw(QByteArrayView(bytes).sliced(bom), true);
}

// Text already in 8-bit or UTF-8 form, read as it stands (the header scan).
void CGEDCOMLineReader::OpenText(const QByteArray& text)
{
    m_ahead = std::make_unique<ReadAhead>(m_batchLines, m_charSet);
    m_ahead->GetSource().buffer = text;
}

void CGEDCOMLineReader::Close()
{
    KeepPreviousLine();
    m_ahead.reset();
    m_batch = nullptr;
    m_lineInBatch = 0;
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
    scan.m_charSet = kCharSetAnsi;
    scan.m_problemLogOff = true;
    scan.OpenText(text);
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
    bool known = true;
    if (charSet >= kCharSetFirstCodePage && !IsCodePageSupported(charSet)) {
        m_charSet = kCharSetAnsi;
        known = false;
    } else {
        m_charSet = charSet < 0 || (charSet > kCharSetIbmPc && charSet < kCharSetFirstCodePage) ? kCharSetAnsi
                                                                                                  : charSet;
    }
    // Lines read ahead in the set before are split again when they are read.
    if (m_ahead)
        m_ahead->SetCharSet(m_charSet);
    return known;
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

// The previous line's bytes are about to be given back with their batch:
// they are copied once, where keeping them for every line would copy each
// line.
void CGEDCOMLineReader::KeepPreviousLine()
{
    if (!m_previousStart || m_previousStart == m_previousRaw.constData())
        return;
    m_previousRaw = QByteArray(m_previousStart, m_previousLength);
    m_previousStart = m_previousRaw.constData();
}

// Moves to the next prepared line, taking the next batch when this one is
// done; false at the end of the input.
bool CGEDCOMLineReader::NextPrepared()
{
    if (!m_ahead)
        return false;
    for (;;) {
        if (m_batch && m_lineInBatch + 1 < m_batch->count) {
            ++m_lineInBatch;
            return true;
        }
        if (m_batch && m_batch->end) {
            m_bytesRead = m_batch->endBytesRead;
            if (m_batch->failure)
                std::rethrow_exception(std::exchange(m_batch->failure, nullptr));
            return false;
        }
        KeepPreviousLine();
        m_batch = m_ahead->Next(m_batch);
        m_lineInBatch = -1;
    }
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
    if (!NextPrepared()) {
        // The last line stays the current one, wherever its bytes are now.
        m_rawStart = m_previousStart;
        return kEndOfFile;
    }
    Prepared& line = m_batch->lines[size_t(m_lineInBatch)];
    const char* raw = m_batch->raw.constData() + line.rawOffset;
    if (line.charSet != m_charSet && line.setMatters)
        PrepareLine(m_batch->raw, line, m_charSet, *m_scratch, true);
    ++m_lineNumber;
    m_bytesRead = line.bytesRead;
    m_rawStart = raw;
    m_rawLength = line.rawLength;
    if (line.nulBytes > 0)
        LogImportWarning(ResCountString(kMsgNulBytes, {line.nulBytes}).arg(line.nulBytes));
    m_rawIsUtf8 = line.rawIsUtf8;
    if (line.tooLong)
        LogImportWarning(kMsgLineTooLong);
    return TakeLine(line);
}

// What a line is once its bytes are split: the part of a line that depends
// only on them and the character set.
void CGEDCOMLineReader::PrepareLine(ByteStore& store, Prepared& out, int charSet, Scratch& scratch, bool ownText)
{
    const char* raw = store.constData() + out.rawOffset;
    out.charSet = charSet;
    qsizetype rawLength = out.storedLength;
    if (out.cutLong) {
        // Cut before a UTF-8 continuation byte, in the sets that have them.
        qsizetype keep = kMaxRawLine;
        while (keep > 0 && keep < out.storedLength && IsUtf8Set(charSet)
               && (static_cast<unsigned char>(raw[keep]) & 0xC0) == 0x80)
            --keep;
        rawLength = keep;
    }
    out.rawLength = rawLength;
    const char* line = raw;
    qsizetype length = rawLength;
    // A NUL byte ends no line and no value: it is dropped, said once for
    // the line, and the rest of the line is read as if it were not there.
    out.nulBytes = 0;
    unsigned char high = 0;
    if (ScanBytes(line, length, high)) {
        scratch.withoutNul = QByteArray(line, length);
        const qsizetype before = scratch.withoutNul.size();
        scratch.withoutNul.replace(QByteArrayView("\0", 1), QByteArrayView());
        out.nulBytes = int(before - scratch.withoutNul.size());
        line = scratch.withoutNul.constData();
        length = scratch.withoutNul.size();
    }
    const bool ascii = (high & 0x80) == 0;
    out.setMatters = !ascii || out.cutLong;
    out.rawIsUtf8 = ascii || IsUtf8Set(charSet);
    if (!ascii && !IsUtf8Set(charSet)) {
        // Other 8-bit sets: the whole line becomes UTF-8 once, so that the
        // splitting below never sees a byte of a multibyte character.
        scratch.utf8Line = DecodeGedcomBytes(charSet, QByteArrayView(line, length)).toUtf8();
        line = scratch.utf8Line.constData();
        length = scratch.utf8Line.size();
    }
    out.tooLong = false;
    if (length > kMaxLineChars) {
        const qsizetype cut = ascii ? qsizetype(kMaxLineChars) : Utf8Offset(line, length, kMaxLineChars);
        if (cut < length) {
            out.tooLong = true;
            length = cut;
        }
    }
    out.ascii = ascii;
    out.textInScratch = false;
    out.textOffset = out.rawOffset;
    if (line != raw) {
        // A rewritten line is kept where the reader finds it; the batch's
        // bytes may move as it grows, so the split reads it from there.
        if (ownText) {
            scratch.text = QByteArray(line, length);
            out.textInScratch = true;
            line = scratch.text.constData();
        } else {
            out.textOffset = store.size();
            store.append(line, length);
            line = store.constData() + out.textOffset;
        }
    }
    SplitPrepared(line, length, out);
}

void CGEDCOMLineReader::SplitPrepared(const char* line, qsizetype length, Prepared& out)
{
    const bool ascii = out.ascii;
    const char* end = line + length;
    const char* p = line;
    out.kind = Prepared::kBlank;
    while (p < end && *p == ' ')
        ++p;
    if (p == end)
        return; // an empty or blank line
    out.kind = Prepared::kNoLevel;
    if (!IsDigit(*p))
        return;
    const char* tokenEnd = p;
    while (tokenEnd < end && *tokenEnd != ' ')
        ++tokenEnd;
    int level = 0;
    for (const char* d = p; d < tokenEnd && IsDigit(*d) && level <= 99; ++d)
        level = level * 10 + (*d - '0');
    if (level > 99)
        return;
    out.level = level;

    out.xrefLength = -1;
    out.xrefPrefixLength = -1;
    out.xrefId = 0;
    out.pointerLength = -1;
    out.pointerPrefixLength = -1;
    out.pointerId = 0;
    out.numberSuffix = 0;
    out.kind = Prepared::kSplitError;

    // The rest starts after the one blank that ends the level.
    const char* rest = tokenEnd < end ? tokenEnd + 1 : end;
    if (rest >= end) {
        out.error = kMsgNoTag;
        return;
    }
    const char* tag = nullptr;
    const char* tagEnd = nullptr;
    const char* value = end;
    if (*rest == '@') {
        const auto* close = static_cast<const char*>(std::memchr(rest + 1, '@', size_t(end - rest - 1)));
        if (!close) {
            out.error = kMsgNoClosingAt;
            return;
        }
        tag = close + 1;
        while (tag < end && *tag == ' ')
            ++tag;
        if (tag == end) {
            out.error = kMsgNoTag;
            return;
        }
        out.xrefFrom = int(rest - line);
        out.xrefLength = int(close - rest);
        qsizetype runStart = 0;
        if (SplitIdNumber(rest, close - rest, true, runStart, out.xrefId))
            out.xrefPrefixLength = int(runStart);
        tagEnd = tag;
        while (tagEnd < end && *tagEnd != ' ')
            ++tagEnd;
        value = tagEnd < end ? tagEnd + 1 : end;
    } else {
        tag = rest;
        while (tag < end && *tag == ' ')
            ++tag;
        if (tag == end) {
            out.error = kMsgNoTag;
            return;
        }
        tagEnd = tag;
        while (tagEnd < end && *tagEnd != ' ')
            ++tagEnd;
        value = tagEnd < end ? tagEnd + 1 : end;
        const std::string_view tagText(tag, size_t(tagEnd - tag));
        if (value + 1 < end && value[0] == '@' && value[1] != '@' && tagText != "CONT" && tagText != "CONC") {
            const auto* close = static_cast<const char*>(std::memchr(value + 1, '@', size_t(end - value - 1)));
            if (!close) {
                out.error = kMsgNoClosingAt;
                return;
            }
            out.pointerFrom = int(value - line);
            out.pointerLength = int(close - value);
            qsizetype runStart = 0;
            if (SplitIdNumber(value, close - value, false, runStart, out.pointerId))
                out.pointerPrefixLength = int(runStart);
            value = close + 1;
            while (value < end && *value == ' ')
                ++value;
        }
    }
    out.valueFrom = int(value - line);
    out.valueLength = int(end - value);
    out.valueHasAt = std::memchr(value, '@', size_t(end - value)) != nullptr;

    int code = StoreTag(out.tag, tag, tagEnd - tag, ascii);
    if (code == kTagNone && tagEnd - tag > 5
        && (std::memcmp(tag, "_VALU", 5) == 0 || std::memcmp(tag, "_CODE", 5) == 0)) {
        qint64 suffix = 0;
        for (const char* d = tag + 5; d < tagEnd && IsDigit(*d) && suffix < 1000000; ++d)
            suffix = suffix * 10 + (*d - '0');
        out.numberSuffix = int(suffix);
        code = StoreTag(out.tag, tag, 5, true);
    }
    out.tagCode = code;
    out.kind = Prepared::kSplit;
}

// The prepared line becomes the current one: the depth limit, the levels
// and tags it closes or skips, regrouping, and its problems said.
int CGEDCOMLineReader::TakeLine(Prepared& line)
{
    if (line.kind == Prepared::kBlank)
        return kSkipped;
    if (line.kind == Prepared::kNoLevel) {
        LogImportError(kMsgNoLevel);
        return kSkipped;
    }
    const int level = line.level;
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
    clear(m_xrefText);
    clear(m_xrefPrefix);
    clear(m_pointerText);
    clear(m_pointerPrefix);
    m_xrefId = line.xrefId;
    m_pointerId = line.pointerId;
    m_numberSuffix = line.numberSuffix;
    if (line.kind == Prepared::kSplitError) {
        m_value.resize(0);
        LogImportError(line.error);
        return kSkipped;
    }
    // The fields are widened into their own buffers, which stay warm from
    // line to line.
    const char* text = line.textInScratch ? m_scratch->text.constData() : m_batch->raw.constData() + line.textOffset;
    if (line.xrefLength >= 0) {
        SetText(m_xrefText, text + line.xrefFrom, line.xrefLength, line.ascii);
        if (line.xrefPrefixLength >= 0)
            SetText(m_xrefPrefix, text + line.xrefFrom, line.xrefPrefixLength, line.ascii);
    }
    if (line.pointerLength >= 0) {
        SetText(m_pointerText, text + line.pointerFrom, line.pointerLength, line.ascii);
        if (line.pointerPrefixLength >= 0)
            SetText(m_pointerPrefix, text + line.pointerFrom, line.pointerPrefixLength, line.ascii);
    }
    SetText(m_value, text + line.valueFrom, line.valueLength, line.ascii);
    if (line.valueHasAt)
        UndoubleAtSigns(m_value);

    // Tag codes: the levels the line closes keep what they held as their
    // previous codes.
    for (int lv = level; lv <= m_previousLevel; ++lv)
        m_previousTagCodes[size_t(lv)] = m_tagCodes[size_t(lv)];
    if (level > m_previousLevel + 1)
        ClearSkippedLevels(level);
    m_previousLevel = level;
    m_level = level;
    m_tags[size_t(level)] = line.tag;
    m_tagCodes[size_t(level)] = line.tagCode;
    // A tag with a number suffix is never a contact tag: the two never meet.
    RegroupContactLine();
    return kLineRead;
}

// The tag text cut to 15 characters, and its code.
int CGEDCOMLineReader::StoreTag(std::array<char16_t, kMaxTagChars + 1>& slot, const char* tag, qsizetype length,
    bool ascii)
{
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
    LogImportWarning(ResCountString(kMsgLevelJump, {level - m_previousLevel - 1}).arg(level - m_previousLevel - 1));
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

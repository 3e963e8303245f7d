#include "gedcom/format/GEDCOMLineWriter.h"

#include "foundation/EncodedTextFile.h"
#include "foundation/NullValues.h"
#include "foundation/TextEncoding.h"
#include "gedcom/format/GEDCOMTags.h"

#include <QRegularExpression>

#include <charconv>
#include <system_error>

namespace {

constexpr double kNullAsDouble = 1246576928.0;
// Expander flags: expand field codes, wrap each in value/code markers, leave
// citations out of the footnotes, keep brace-marked passages.
constexpr unsigned kExpandFields = 0x100000;
constexpr unsigned kExpandWithMarkers = 0x300000;
constexpr unsigned kExpandNoCitations = 0x80000;
constexpr unsigned kExpandKeepPrivate = 0x800000;
constexpr int kMaxCitationDigits = 9;

const QString kCont = QStringLiteral("CONT");
const QString kConc = QStringLiteral("CONC");
constexpr QStringView kValueMarker = u"[TDBV]";
constexpr QStringView kCodeMarker = u"[TDBC]";
constexpr QStringView kEndMarker = u"[TDBE]";

// A line's "level tag " prefix, written into out in place: the buffer
// keeps its memory from line to line.
void SetLinePrefix(QString& out, int level, QStringView tag)
{
    out.resize(0);
    if (level >= 0 && level < 100) {
        if (level >= 10)
            out += QChar(u'0' + level / 10);
        out += QChar(u'0' + level % 10);
    } else {
        out += QString::number(level);
    }
    out += u' ';
    out += tag;
    out += u' ';
}

// A number's decimal digits appended to out, as QString::number writes them.
void AppendDecimal(QString& out, qint64 number)
{
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    out += QLatin1String(digits, qsizetype(written.ptr - digits));
}

// "@", the prefix, the number and "@": a pointer's text.
void AppendPointer(QString& out, QStringView prefix, qint64 id)
{
    out += u'@';
    out += prefix;
    AppendDecimal(out, id);
    out += u'@';
}

qsizetype LinePrefixSize(int level, QStringView tag)
{
    const qsizetype digits = level >= 0 && level < 10 ? 1 : level >= 10 && level < 100 ? 2 : QString::number(level).size();
    return digits + 1 + tag.size() + 1;
}

// The next unescaped occurrence of a marker text at or after from.
qsizetype FindUnescaped(const QString& text, QStringView marker, qsizetype from)
{
    for (qsizetype at = text.indexOf(marker, from); at >= 0; at = text.indexOf(marker, at + 1)) {
        if (!IsBackslashEscaped(text, at))
            return at;
    }
    return -1;
}

// The first field marker before limit that really opens a field: a value
// marker with its code and end markers after it, or a code marker with its
// end marker. Anything else that starts "[TDB" is text.
qsizetype FindFieldMarker(const QString& text, qsizetype limit)
{
    for (qsizetype at = FindUnescaped(text, u"[TDB", 0); at >= 0 && at < limit;
         at = FindUnescaped(text, u"[TDB", at + 1)) {
        const QStringView marker = QStringView(text).mid(at, kValueMarker.size());
        if (marker == kValueMarker) {
            const qsizetype code = FindUnescaped(text, kCodeMarker, at + kValueMarker.size());
            if (code >= 0 && FindUnescaped(text, kEndMarker, code + kCodeMarker.size()) >= 0)
                return at;
        } else if (marker == kCodeMarker) {
            if (FindUnescaped(text, kEndMarker, at + kCodeMarker.size()) >= 0)
                return at;
        }
    }
    return -1;
}

// The first unescaped citation marker ("[S" and a digit) before limit.
qsizetype FindCitationMarker(const QString& text, qsizetype limit)
{
    for (qsizetype at = FindUnescaped(text, u"[S", 0); at >= 0 && at < limit; at = FindUnescaped(text, u"[S", at + 1)) {
        if (at + 2 < text.size() && text[at + 2].isDigit() && text[at + 2].unicode() < 128)
            return at;
    }
    return -1;
}

// Rich-text clean-up: the reset group goes, paragraph and line marks become
// line breaks.
QString CleanRichText(const QString& text)
{
    QString work = text;
    work.remove(QStringLiteral("\\b0\\i0\\ul0\\cf1 "));
    work.replace(QStringLiteral("\r\n\\par "), QStringLiteral("\r\n"));
    work.replace(QStringLiteral("\\par "), QStringLiteral("\r\n"));
    work.replace(QStringLiteral("\r\n\\line "), QStringLiteral("\r\n"));
    work.replace(QStringLiteral("\\line "), QStringLiteral("\r\n"));
    return work;
}

// Escaped braces mark private passages; the receiving program decides their
// form: double square brackets, plain braces, kept as they are, or dropped
// with the passage's text kept.
QString ConvertBraceMarkers(const QString& text, int program)
{
    QString open;
    QString close;
    switch (program) {
    case kProgramLegacy: open = QStringLiteral("[["); close = QStringLiteral("]]"); break;
    case kProgramTmg:
    case kProgramRootsMagic: open = QStringLiteral("{"); close = QStringLiteral("}"); break;
    case kProgramTamrix: return text;
    default: break;
    }
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'{' || text[i + 1] == u'}')
            && !IsBackslashEscaped(text, i)) {
            out += text[i + 1] == u'{' ? open : close;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

qsizetype CountAtSigns(QStringView text)
{
    return text.count(u'@');
}

} // namespace

struct CGEDCOMLineWriter::Chunk
{
    bool keepCitations = false;
    bool fieldMarkers = false;
    bool nextIsCont = false;
    bool pendingField = false;
    bool pendingCitation = false;
};

CGEDCOMLineWriter::CGEDCOMLineWriter(CEncodedTextFile* file)
    : m_pFile(file)
{
    m_lineBuffer.reserve(512);
}

void CGEDCOMLineWriter::SetResearcherExport(bool researchers, int headerSubmitter, ResearcherCheck exists)
{
    m_bResearchers = researchers;
    m_headerSubmitter = headerSubmitter;
    m_researcherExists = std::move(exists);
}

CGEDCOMLineWriter::~CGEDCOMLineWriter()
{
    WaitForPiece();
}

void CGEDCOMLineWriter::SetFile(CEncodedTextFile* file)
{
    Flush();
    m_pFile = file;
}

void CGEDCOMLineWriter::SetBuffered(bool buffered)
{
    Flush();
    m_buffered = buffered;
}

void CGEDCOMLineWriter::WriteRaw(const QString& line)
{
    ++m_linesWritten;
    if (m_buffered) {
        m_pending += line;
        // Pieces large enough that starting a thread for each costs nothing
        // beside the encoding, small enough to keep two of them in memory.
        if (m_pending.size() >= 262144)
            HandOver();
        return;
    }
    if (!m_pFile || !m_pFile->WriteString(line))
        m_writeFailed = true;
}

void CGEDCOMLineWriter::WaitForPiece()
{
    if (m_inFlight.valid() && !m_inFlight.get())
        m_writeFailed = true;
}

void CGEDCOMLineWriter::HandOver()
{
    if (m_pending.isEmpty())
        return;
    WaitForPiece();
    if (!m_pFile) {
        m_writeFailed = true;
        m_pending.resize(0);
        return;
    }
    // The two buffers change places: the written piece's memory takes the
    // next lines.
    m_writing.swap(m_pending);
    m_pending.resize(0);
    CEncodedTextFile* file = m_pFile;
    const QString* piece = &m_writing;
    try {
        m_inFlight = std::async(std::launch::async, [file, piece] { return file->WriteString(*piece); });
    } catch (const std::system_error&) {
        // No thread to be had: the piece is written here.
        if (!file->WriteString(*piece))
            m_writeFailed = true;
    }
}

void CGEDCOMLineWriter::Flush()
{
    HandOver();
    WaitForPiece();
}

void CGEDCOMLineWriter::WriteFormattedLine(int level, QStringView tag, QStringView value)
{
    SetLinePrefix(m_lineBuffer, level, tag);
    m_lineBuffer += value;
    m_lineBuffer += QLatin1String("\r\n");
    WriteRaw(m_lineBuffer);
}

void CGEDCOMLineWriter::WriteBareLine(int level, QStringView tag)
{
    SetLinePrefix(m_lineBuffer, level, tag);
    m_lineBuffer.chop(1);
    m_lineBuffer += QLatin1String("\r\n");
    WriteRaw(m_lineBuffer);
}

int CGEDCOMLineWriter::WriteNumberLine(int level, QStringView tag, qint32 number)
{
    if (number < 0 || number == NO_VALUE)
        return 0;
    WriteFormattedLine(level, tag, QString::number(number));
    return 1;
}

int CGEDCOMLineWriter::WriteByteLine(int level, QStringView tag, unsigned char value)
{
    if (value == 0 || value == 255)
        return 0;
    WriteFormattedLine(level, tag, QString::number(value));
    return 1;
}

int CGEDCOMLineWriter::WritePositiveNumberLine(int level, QStringView tag, qint32 number)
{
    if (number < 1 || number == NO_VALUE)
        return 0;
    WriteFormattedLine(level, tag, QString::number(number));
    return 1;
}

int CGEDCOMLineWriter::WriteDoubleLine(int level, QStringView tag, double value)
{
    if (!(value > 0.0) || value == kNullAsDouble)
        return 0;
    WriteFormattedLine(level, tag, QString::number(qint64(value)));
    return 1;
}

int CGEDCOMLineWriter::WriteWordLine(int level, QStringView tag, const QStringList& words, int index)
{
    if (index < 0 || index >= words.size())
        return 0;
    WriteValueLine(level, tag, words.at(index), 0);
    return 1;
}

void CGEDCOMLineWriter::WriteRecordHead(QStringView tag, QStringView prefix, qint32 id)
{
    m_lineBuffer.resize(0);
    m_lineBuffer += u"0 ";
    AppendPointer(m_lineBuffer, prefix, id);
    m_lineBuffer += u' ';
    m_lineBuffer += tag;
    m_lineBuffer += u"\r\n";
    WriteRaw(m_lineBuffer);
}

int CGEDCOMLineWriter::WritePointerLine(int level, QStringView tag, QStringView prefix, qint32 id)
{
    if (id < 1 || id == NO_VALUE || prefix.isEmpty())
        return 0;
    SetLinePrefix(m_lineBuffer, level, tag);
    AppendPointer(m_lineBuffer, prefix, id);
    m_lineBuffer += u"\r\n";
    WriteRaw(m_lineBuffer);
    return 1;
}

int CGEDCOMLineWriter::WritePointerValueLine(
    int level, QStringView tag, QStringView prefix, qint32 id, const QString& value, unsigned flags)
{
    // The value gets the rules of every other value: a line break or a
    // single "@" in it would make the file read back as other lines.
    if (value.isEmpty())
        return 0;
    return WritePointerTextLine(level, tag, prefix, id, value, flags);
}

int CGEDCOMLineWriter::WritePointerTextLine(
    int level, QStringView tag, QStringView prefix, qint32 id, const QString& text, unsigned flags)
{
    const QString tagText = u'@' + prefix.toString() + QString::number(id) + QStringLiteral("@ ") + tag.toString();
    return WriteTagOrTextLine(level, tagText, text, flags);
}

int CGEDCOMLineWriter::WriteTagOrTextLine(int level, QStringView tag, const QString& text, unsigned flags)
{
    if (text.isEmpty())
        WriteBareLine(level, tag);
    else
        WriteGEDCOMLine(level, tag, text, flags);
    return 1;
}

bool CGEDCOMLineWriter::IsExportedRecord(qint32 researcherId) const
{
    return researcherId >= 1 && researcherId != NO_VALUE && researcherId != m_headerSubmitter && m_bResearchers
        && m_researcherExists && m_researcherExists(researcherId);
}

int CGEDCOMLineWriter::WriteSubmitterPointer(int level, qint32 researcherId, bool extension)
{
    if (!IsExportedRecord(researcherId))
        return 0;
    SetLinePrefix(m_lineBuffer, level, extension ? u"_SUBM" : u"SUBM");
    AppendPointer(m_lineBuffer, u"SM", researcherId);
    m_lineBuffer += u"\r\n";
    WriteRaw(m_lineBuffer);
    m_submittersWritten.insert(researcherId, 1);
    return 1;
}

// One value line with the value rules and no hand-over: line breaks become
// blanks and "@" is doubled.
void CGEDCOMLineWriter::WriteValueLine(int level, QStringView tag, QStringView value, unsigned flags)
{
    WriteValueLine(level, tag, value, flags, value.contains(u'\r') || value.contains(u'\n') || value.contains(u'@'));
}

void CGEDCOMLineWriter::WriteValueLine(int level, QStringView tag, QStringView value, unsigned flags, bool rules)
{
    SetLinePrefix(m_lineBuffer, level, tag);
    if (rules) {
        QString copy = value.toString();
        copy.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        copy.replace(u'\r', u' ');
        copy.replace(u'\n', u' ');
        copy.replace(QStringLiteral("@"), QStringLiteral("@@"));
        m_lineBuffer += copy;
    } else {
        m_lineBuffer += value;
    }
    m_lineBuffer += QStringLiteral("\r\n");
    QString decoded;
    if ((flags & kLineRtfEscapes) && DecodeRtfUnicodeEscapes(m_lineBuffer, decoded))
        WriteRaw(decoded);
    else
        WriteRaw(m_lineBuffer);
}

int CGEDCOMLineWriter::WriteGEDCOMLine(int level, QStringView tag, const QString& value, unsigned flags)
{
    if (value.isEmpty())
        return 0;
    // One look at the value (every line of the file passes here): its CR
    // LF pairs, its "@" signs and whether the rules change it at all.
    qsizetype crlf = 0;
    qsizetype atSigns = 0;
    bool breaks = false;
    const QChar* text = value.constData();
    const qsizetype size = value.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'@') {
            ++atSigns;
        } else if (c == u'\r') {
            breaks = true;
            if (i + 1 < size && text[i + 1] == u'\n')
                ++crlf;
        } else if (c == u'\n') {
            breaks = true;
        }
    }
    // Length after the rules: a CR LF pair becomes one blank, "@" doubles.
    const qsizetype length = LinePrefixSize(level, tag) + size - crlf + atSigns + 2;
    if (length > kMaxLineLength && !(flags & kLineWhole))
        return WriteLongText(level, tag, value, -1, 0, 0);
    WriteValueLine(level, tag, value, flags, breaks || atSigns > 0);
    return 1;
}

int CGEDCOMLineWriter::WriteDateValueLine(int level, QStringView tag, const QString& value)
{
    if (value.isEmpty())
        return 0;
    // Without a line break or an "@" (which every calendar escape holds)
    // the value is written as it stands.
    if (!value.contains(u'\r') && !value.contains(u'\n') && !value.contains(u'@')) {
        WriteFormattedLine(level, tag, value);
        return 1;
    }
    static const QRegularExpression escape(QStringLiteral("@#D[A-Z ]+@"));
    QString line;
    qsizetype done = 0;
    const auto plain = [&line](QStringView text) {
        QString copy = text.toString();
        copy.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        copy.replace(u'\r', u' ');
        copy.replace(u'\n', u' ');
        copy.replace(QStringLiteral("@"), QStringLiteral("@@"));
        line += copy;
    };
    for (QRegularExpressionMatchIterator it = escape.globalMatch(value); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        plain(QStringView(value).mid(done, match.capturedStart() - done));
        line += match.captured();
        done = match.capturedEnd();
    }
    plain(QStringView(value).mid(done));
    WriteFormattedLine(level, tag, line);
    return 1;
}

int CGEDCOMLineWriter::WriteLongText(int level, QStringView tagIn, const QString& text, int contextKind, int contextId,
    unsigned flags)
{
    // Every mark the clean-up removes starts with a backslash.
    QString work = text.contains(u'\\') ? CleanRichText(text) : text;
    if (work.isEmpty())
        return 0;

    Chunk state;
    state.keepCitations = m_textOptions.citationMarkers && work.contains(QLatin1String("[S"));
    if ((flags & kTextFieldCodes) && (work.contains(u'[') || work.contains(u'<')) && m_textOptions.form != 2
        && m_expandFieldCodes) {
        unsigned expand = m_textOptions.form == 0 ? kExpandWithMarkers : kExpandFields;
        if (!state.keepCitations)
            expand |= kExpandNoCitations;
        if (m_textOptions.privateText)
            expand |= kExpandKeepPrivate;
        work = m_expandFieldCodes(work, contextKind, contextId, expand);
        while (!work.isEmpty() && work.back() == u' ')
            work.chop(1);
        state.fieldMarkers = m_textOptions.form == 0;
    }
    if (m_textOptions.privateText && (flags & kTextRichNote))
        work = ConvertBraceMarkers(work, m_textOptions.destinationProgram);

    // Without markers a note's citations are not lost: the markers leave
    // the text and their citations follow it.
    QList<std::pair<int, int>> citations;
    if (!state.keepCitations && (flags & kTextRichNote) && contextKind >= 0) {
        for (qsizetype at = FindCitationMarker(work, work.size()); at >= 0; at = FindCitationMarker(work, work.size())) {
            int number = 0;
            int suffix = 0;
            TakeCitationMarker(work, at, number, suffix);
            if (number > 0)
                citations.append({number, suffix});
        }
        if (work.isEmpty() && citations.isEmpty())
            return 0;
    }

    QString tag = tagIn.toString();
    const bool research = tag == QLatin1String("NOTE-RES");
    if (research)
        tag = QStringLiteral("NOTE");

    int room = m_textOptions.lineWidth - int(LinePrefixSize(level, tag)) - 2;
    if (tag.size() < 4)
        room -= int(4 - tag.size());
    room = qMax(room, 1);
    const unsigned lineFlags = (flags & kTextRichNote) ? unsigned(kLineRtfEscapes) : 0u;
    const int contLevel = level + 1;
    const int contPrefix = int(LinePrefixSize(contLevel, kConc));

    QString rest = work;
    if (state.fieldMarkers || state.keepCitations) {
        WriteBareLine(level, tag);
        if (research)
            WriteValueLine(contLevel, u"_TYPE", u"Research", 0);
    } else {
        const qsizetype n = TakeChunk(rest, room, int(LinePrefixSize(level, tag)), state);
        if (n == 0)
            WriteBareLine(level, tag);
        else
            WriteValueLine(level, tag, QStringView(rest).left(n), lineFlags);
        if (research)
            WriteValueLine(contLevel, u"_TYPE", u"Research", 0);
        rest.remove(0, n + (state.nextIsCont ? 2 : 0));
    }

    while (!rest.isEmpty()) {
        const bool cont = state.nextIsCont;
        state.nextIsCont = false;
        bool valueFollows = false;
        if (state.pendingField) {
            state.pendingField = false;
            WriteFieldLines(contLevel, rest, valueFollows);
        }
        if (state.pendingCitation && !valueFollows) {
            state.pendingCitation = false;
            WriteCitationMarker(contLevel, rest, contextKind, contextId);
        }
        if (rest.isEmpty())
            break;
        const qsizetype n = TakeChunk(rest, room, contPrefix, state);
        if (n > 0)
            WriteValueLine(contLevel, cont ? kCont : kConc, QStringView(rest).left(n), lineFlags);
        else if (cont)
            WriteBareLine(contLevel, kCont);
        rest.remove(0, n + (state.nextIsCont ? 2 : 0));
    }
    if (m_writeCitations) {
        for (const auto& [number, suffix] : std::as_const(citations))
            m_writeCitations(contLevel, contextKind, contextId, number, suffix);
    }
    return 1;
}

// The length of the next chunk of the rest, and what the next line is.
qsizetype CGEDCOMLineWriter::TakeChunk(const QString& rest, int room, int linePrefix, Chunk& state) const
{
    state.nextIsCont = false;
    qsizetype n = qMin<qsizetype>(room, rest.size());
    const qsizetype lineEnd = rest.indexOf(QLatin1String("\r\n"));
    if (lineEnd >= 0 && lineEnd <= n) {
        n = lineEnd;
        state.nextIsCont = true;
    }
    bool markerEnds = false;
    if (state.keepCitations) {
        const qsizetype at = FindCitationMarker(rest, n);
        if (at >= 0) {
            n = at;
            state.pendingCitation = true;
            state.nextIsCont = false;
            markerEnds = true;
        }
    }
    if (state.fieldMarkers) {
        const qsizetype at = FindFieldMarker(rest, n);
        if (at >= 0) {
            n = at;
            while (n > 0 && rest[n - 1] == u' ')
                --n;
            state.pendingField = true;
            state.pendingCitation = false; // found again behind the field
            state.nextIsCont = false;
            markerEnds = true;
        }
    }
    while (n < rest.size() && !state.nextIsCont) {
        if (!markerEnds) {
            qsizetype candidate = -1;
            if (m_textOptions.splitMode == 0) {
                if (rest[n] != u' ')
                    candidate = n > 0 ? rest.lastIndexOf(u' ', n - 1) : -1;
            } else {
                candidate = n;
                while (candidate > 0 && (rest[candidate] == u' ' || rest[candidate - 1] == u' '))
                    --candidate;
            }
            if (candidate > room / 2)
                n = candidate;
        }
        // An escape such as "\u8364?" cut in two moves whole to the next line.
        const qsizetype slash = QStringView(rest).left(n).lastIndexOf(u'\\');
        bool cutEscape = slash >= 1;
        for (qsizetype i = slash + 1; cutEscape && i < n; ++i)
            cutEscape = rest[i] == u'u' || rest[i].isDigit();
        if (cutEscape) {
            n = slash;
            continue;
        }
        break;
    }
    // Neither half of a surrogate pair is written alone.
    if (n > 0 && n < rest.size() && rest[n].isLowSurrogate())
        --n;
    // Doubled "@" signs must not push the line past the limit.
    while (n > 1 && linePrefix + n + CountAtSigns(QStringView(rest).left(n)) + 2 > kMaxLineLength) {
        --n;
        if (n > 1 && rest[n].isLowSurrogate())
            --n;
    }
    if (state.nextIsCont && n != lineEnd)
        state.nextIsCont = false; // cut before the line break: it comes later
    // Every chunk that is not followed by a marker or a line break consumes
    // text, so the writer always advances.
    if (n == 0 && !state.nextIsCont && !state.pendingField && !state.pendingCitation && !rest.isEmpty())
        n = rest[0].isHighSurrogate() && rest.size() > 1 ? 2 : 1;
    return n;
}

// At a field: the value line before its value, or the code line that ends it.
void CGEDCOMLineWriter::WriteFieldLines(int level, QString& rest, bool& valueFollows)
{
    qsizetype blanks = 0;
    while (blanks < rest.size() && rest[blanks] == u' ')
        ++blanks;
    const QStringView marker = QStringView(rest).mid(blanks, kValueMarker.size());
    const QString number = blanks > 0 ? QString::number(blanks) : QString();
    if (marker == kValueMarker) {
        WriteBareLine(level, QStringLiteral("_VALU") + number);
        rest.remove(blanks, kValueMarker.size());
        valueFollows = true;
        return;
    }
    if (marker != kCodeMarker)
        return;
    const qsizetype end = FindUnescaped(rest, kEndMarker, blanks + kCodeMarker.size());
    if (end < 0)
        return;
    const qsizetype codeStart = blanks + kCodeMarker.size();
    const QString code = rest.mid(codeStart, end - codeStart);
    WriteLongText(level + 1, QString(QStringLiteral("_CODE") + number), code, -1, 0, 0);
    rest.remove(blanks, end + kEndMarker.size() - blanks);
}

// At a citation marker: "[S", the citation number, a suffix letter and "]".
void CGEDCOMLineWriter::WriteCitationMarker(int level, QString& rest, int contextKind, int contextId)
{
    int number = 0;
    int suffix = 0;
    if (!TakeCitationMarker(rest, 0, number, suffix))
        return;
    if (m_writeCitations)
        m_writeCitations(level, contextKind, contextId, number, suffix);
}

// The marker at `at` is read and removed from the text.
bool CGEDCOMLineWriter::TakeCitationMarker(QString& rest, qsizetype at, int& numberOut, int& suffixOut)
{
    if (QStringView(rest).mid(at, 2) != QLatin1String("[S"))
        return false;
    qsizetype i = at + 2;
    qint64 number = 0;
    while (i < rest.size() && rest[i].unicode() >= u'0' && rest[i].unicode() <= u'9') {
        if (i - at - 2 < kMaxCitationDigits)
            number = number * 10 + (rest[i].unicode() - u'0');
        ++i;
    }
    int suffix = 0;
    static const QString kSuffixes = QStringLiteral("S-~+*");
    if (i < rest.size() && kSuffixes.contains(rest[i])) {
        suffix = int(kSuffixes.indexOf(rest[i])) + 1;
        ++i;
    }
    if (i < rest.size() && rest[i] == u']')
        ++i;
    rest.remove(at, i - at);
    numberOut = int(number);
    suffixOut = suffix;
    return true;
}

#include "reports/PagePartHeights.h"

#include "platform/LogFontEx.h"

#include <QStringView>

#include <algorithm>

namespace {

// Stands for the run while the document around it is probed: a character
// of the private use area, which the reader passes on as it stands and no
// report writes.
constexpr char16_t kRunMarker = u'\uE000';
// The runs whose heights a place keeps (names of a family come again; a
// report of everyone names tens of thousands of people, a few thousand of
// them often).
constexpr qsizetype kKeptHeights = 32768;

// A run with a digit in it is most likely a page number, which no later
// page of the same pagination shows again: its height is not kept, so that
// the names the place shows keep their room.
bool KeepsItsHeight(QStringView run)
{
    return std::none_of(run.begin(), run.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(QChar c)
{
    return IsAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Characters that end a run of text for the reader.
bool EndsTextRun(QChar c)
{
    return c == u'{' || c == u'}' || c == u'\\' || c == u'\r' || c == u'\n';
}

// A character the reader passes on as it stands and the document takes as
// one character of the paragraph it is in.
bool PassesAsItStands(QChar c)
{
    if (EndsTextRun(c) || c.unicode() < 0x20 || c.unicode() == 0x7F || c == kRunMarker)
        return false;
    // Paragraph and line separators and the frame marks of a document.
    return c != QChar::ParagraphSeparator && c != QChar::LineSeparator && c.unicode() != 0xFDD0
           && c.unicode() != 0xFDD1 && c != QChar::ObjectReplacementCharacter;
}

// What may follow a control word written without its space, and so would
// be read as part of it.
bool ContinuesControlWord(QChar c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'-' || c == u' ';
}

// The run of text that holds the characters [from, to) of an RTF document,
// found by reading its tokens as the reader does.
struct TextRun {
    qsizetype start = -1;
    qsizetype end = -1;
    bool afterWord = false; // the token before it may take its first characters
};

// False when the document holds what moves the reader over characters
// without reading them as tokens (binary data, the replacement characters
// of a Unicode escape), or a token before the run could take characters of
// a run put in its place.
bool FindTextRun(QStringView rtf, qsizetype from, qsizetype to, TextRun& run)
{
    enum class Kind { Text, Word, Sensitive, Broken, Other };
    Kind previous = Kind::Other;
    const qsizetype n = rtf.size();
    qsizetype pos = 0;
    while (pos < n) {
        const QChar c = rtf[pos];
        Kind kind = Kind::Other;
        const qsizetype start = pos;
        if (c == u'{' || c == u'}' || c == u'\r' || c == u'\n') {
            ++pos;
        } else if (c == u'\\') {
            if (pos + 1 >= n) {
                pos = n;
            } else if (IsAsciiLetter(rtf[pos + 1])) {
                qsizetype i = pos + 1;
                while (i < n && IsAsciiLetter(rtf[i]))
                    ++i;
                const QStringView word = rtf.mid(pos + 1, i - pos - 1);
                if (word == u"u" || word == u"bin" || word.size() > 32)
                    return false;
                if (i + 1 < n && rtf[i] == u'-' && IsAsciiDigit(rtf[i + 1]))
                    ++i;
                while (i < n && IsAsciiDigit(rtf[i]))
                    ++i;
                kind = Kind::Word;
                if (i < n && rtf[i] == u' ') {
                    ++i;
                    kind = Kind::Other;
                }
                pos = i;
            } else if (rtf[pos + 1] == u'\'') {
                const bool hex = pos + 3 < n && IsHexDigit(rtf[pos + 2]) && IsHexDigit(rtf[pos + 3]);
                pos += hex ? 4 : 2;
                kind = hex ? Kind::Other : Kind::Broken;
            } else {
                // A charset marker ("\,") takes the digits after it.
                kind = rtf[pos + 1] == u',' ? Kind::Sensitive : Kind::Other;
                pos += 2;
            }
        } else {
            while (pos < n && !EndsTextRun(rtf[pos]))
                ++pos;
            kind = Kind::Text;
            if (start <= from && to <= pos && run.start < 0) {
                if (previous == Kind::Broken)
                    return false;
                run.start = start;
                run.end = pos;
                run.afterWord = previous == Kind::Word || previous == Kind::Sensitive;
            }
        }
        previous = kind;
    }
    return run.start >= 0;
}

} // namespace

CPagePartHeights::CPagePartHeights() = default;
CPagePartHeights::~CPagePartHeights() = default;

void CPagePartHeights::FollowProcessFont()
{
    // Measured as the process formatter measures: in the font it shows
    // texts without a font in. Another font lets every kept document go,
    // so each place's pattern is probed again in the new one.
    const CLogFontEx* font = TheRichTextFormatter().RichTextFont();
    if (!font || (m_font && m_font->IsEqual(*font)))
        return;
    m_font = std::make_unique<CLogFontEx>(*font);
    m_formatter.SetRichTextFont(*font);
    for (Kept& kept : m_kept) {
        kept.heights.clear();
        kept.currentHeight = -1;
    }
}

int CPagePartHeights::Measure(const QString& document, int width)
{
    PageRect rect{0, 0, std::max(1, width), 0};
    m_formatter.DrawRichText(nullptr, document, 0, -1, &rect,
        CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth, 0xFFFFFF);
    return std::max(0, rect.Height());
}

QStringView CPagePartHeights::RunOf(const Kept& kept, const QString& document) const
{
    if (!kept.variant || document.size() <= kept.prefix.size() + kept.suffix.size()
        || !document.startsWith(kept.prefix) || !document.endsWith(kept.suffix))
        return {};
    const qsizetype runLength = document.size() - kept.prefix.size() - kept.suffix.size();
    const QStringView run = QStringView(document).mid(kept.prefix.size(), runLength);
    if (!std::all_of(run.begin(), run.end(), PassesAsItStands))
        return {};
    if (kept.afterWord && ContinuesControlWord(run.front()))
        return {};
    return run;
}

bool CPagePartHeights::Replace(Kept& kept, const QString& document)
{
    const QStringView run = RunOf(kept, document);
    if (run.isEmpty())
        return false;
    const qsizetype runLength = run.size();
    // False when the formatter let the document go: the pattern is probed
    // again.
    if (!m_formatter.ReplaceShownCharacters(kept.current, document, kept.shownAt, kept.runLength, run.toString()))
        return false;
    kept.current = document;
    kept.currentHeight = -1;
    kept.runLength = int(runLength);
    return true;
}

bool CPagePartHeights::MakePattern(Kept& kept, const QString& document)
{
    // The run that changed since the document kept for the place.
    const QString& before = kept.current;
    const qsizetype common = std::min(before.size(), document.size());
    qsizetype head = 0;
    while (head < common && before[head] == document[head])
        ++head;
    qsizetype tail = 0;
    while (tail < common - head && before[before.size() - 1 - tail] == document[document.size() - 1 - tail])
        ++tail;
    TextRun run;
    if (!FindTextRun(document, head, document.size() - tail, run))
        return false;
    Kept made;
    made.prefix = document.left(run.start);
    made.suffix = document.mid(run.end);
    made.afterWord = run.afterWord;
    if (made.prefix.contains(QChar(kRunMarker)) || made.suffix.contains(QChar(kRunMarker)))
        return false;
    // The marker, the only one in the probe, must show: where it does, the
    // run would.
    const QString probe = made.prefix + QChar(kRunMarker) + made.suffix;
    const qsizetype at = m_formatter.ShownCharacters(probe).indexOf(QChar(kRunMarker));
    if (at < 0)
        return false;
    made.variant = true;
    made.shownAt = int(at);
    made.current = probe;
    made.runLength = 1;
    if (!Replace(made, document))
        return false;
    kept = std::move(made);
    return true;
}

int CPagePartHeights::Height(int place, const QString& document, int width)
{
    FollowProcessFont();
    m_lastWay = Way::Read;
    if (place < 0 || place >= kPlaces)
        return Measure(document, width);
    Kept& kept = m_kept[size_t(place)];
    QPaintDevice* const device = CRichTextFormatter::ReferenceDevice();
    // The height of the document now kept for the place, remembered.
    const auto measureKept = [&] {
        kept.currentHeight = Measure(document, width);
        kept.currentWidth = width;
        kept.currentDevice = device;
        return kept.currentHeight;
    };
    if (document == kept.current) {
        if (kept.currentHeight >= 0 && kept.currentWidth == width && kept.currentDevice == device) {
            m_lastWay = Way::Same;
            return kept.currentHeight;
        }
        return measureKept();
    }
    if (kept.heightsWidth != width || kept.heightsDevice != device) {
        kept.heights.clear();
        kept.heightsWidth = width;
        kept.heightsDevice = device;
    }
    if (const QStringView run = RunOf(kept, document); !run.isEmpty()) {
        const auto found = kept.heights.constFind(run.toString());
        if (found != kept.heights.constEnd()) {
            m_lastWay = Way::Again;
            return *found;
        }
    }
    if (!Replace(kept, document) && (kept.current.isEmpty() || !MakePattern(kept, document))) {
        // Read whole; the next document of the place is compared with it.
        kept = Kept();
        kept.current = document;
        return measureKept();
    }
    m_lastWay = Way::Replaced;
    const int height = measureKept();
    const QStringView run = RunOf(kept, document);
    if (!KeepsItsHeight(run))
        return height;
    if (kept.heights.size() >= kKeptHeights)
        kept.heights.clear();
    kept.heights.insert(run.toString(), height);
    kept.heightsWidth = width;
    kept.heightsDevice = device;
    return height;
}

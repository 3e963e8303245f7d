#include "reports/PagePartHeights.h"

#include "platform/LogFontEx.h"

#include <QFont>
#include <QGlyphRun>
#include <QStringView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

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

// A run's width summed from its characters' advances is taken at this much
// more, and a line keeps this many ems free besides: shaping (kerning,
// hinting at the device's size) moves a glyph by far less.
constexpr double kAdvanceSpare = 1.05;
constexpr double kEmsSpare = 2.0;

// A character that takes its glyph from the first font of its format, when
// that font has it: one of the scripts shaped in the common script's fonts,
// drawn with a glyph of its own (no format character, control or tab,
// surrogate half or private character, no symbol another font may draw in
// colour).
bool TakesFirstFont(QChar c)
{
    if (c.script() > QChar::Script_Latin)
        return false;
    switch (c.category()) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Separator_Space: return true;
    default: return false;
    }
}

// The fragment of the block that holds the position.
QTextFragment FragmentAt(const QTextBlock& block, int position)
{
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && fragment.contains(position))
            return fragment;
    }
    return QTextFragment();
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
        kept.oneLine = OneLine();
    }
}

int CPagePartHeights::Measure(const QString& document, int width)
{
    PageRect rect{0, 0, std::max(1, width), 0};
    m_formatter.DrawRichText(nullptr, document, 0, -1, &rect,
        CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth, 0xFFFFFF);
    return std::max(0, rect.Height());
}

void CPagePartHeights::LearnOneLine(Kept& kept, int width, int height)
{
    QPaintDevice* const device = CRichTextFormatter::ReferenceDevice();
    OneLine& model = kept.oneLine;
    // What a pattern's layout proves holds for every run of it: once known
    // at a width, it is not read again.
    if (!kept.variant || kept.runLength < 1 || (model.known && model.width == width && model.device == device))
        return;
    const QTextDocument* document = m_formatter.LaidOutDocument(kept.current);
    if (!document)
        return;
    const QTextBlock block = document->findBlock(kept.shownAt);
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    if (!layout || layout->lineCount() != 1)
        return;
    const int from = kept.shownAt - block.position();
    const int to = from + kept.runLength;
    if (to > block.length() - 1)
        return;
    // Every character of the paragraph of a script drawn in the first font
    // of its format where that font has it, and the run's characters drawn
    // in it: then the line is as high as the fonts of the rest and that
    // font make it, whatever characters of that font the run holds.
    const QString text = block.text();
    if (!std::all_of(text.begin(), text.end(), TakesFirstFont))
        return;
    const QTextFragment fragment = FragmentAt(block, kept.shownAt);
    if (!fragment.isValid() || kept.shownAt + kept.runLength > fragment.position() + fragment.length())
        return;
    const QTextCharFormat format = fragment.charFormat();
    // Raised or capitalised text is drawn in a font of its own.
    if (format.verticalAlignment() != QTextCharFormat::AlignNormal || format.fontCapitalization() != QFont::MixedCase)
        return;
    const QRawFont runFont = QRawFont::fromFont(QFont(format.font(), device));
    const QList<QGlyphRun> glyphs = layout->glyphRuns(from, kept.runLength);
    if (!runFont.isValid() || glyphs.isEmpty()
        || !std::all_of(glyphs.begin(), glyphs.end(), [&runFont](const QGlyphRun& run) { return run.rawFont() == runFont; }))
        return;
    // The room a run may take: the line's width less what the rest of the
    // paragraph takes (trailing spaces too, though a line does not count
    // them).
    const QTextLine line = layout->lineAt(0);
    const double runWidth = std::abs(line.cursorToX(to) - line.cursorToX(from));
    const double whole = std::max(line.naturalTextWidth(),
        std::abs(line.cursorToX(line.textStart() + line.textLength()) - line.cursorToX(line.textStart())));
    model = OneLine();
    model.known = true;
    model.width = width;
    model.device = device;
    model.height = height;
    model.room = line.width() - (whole - runWidth) - kEmsSpare * runFont.pixelSize();
    model.font = runFont;
}

bool CPagePartHeights::OneLineHeight(Kept& kept, QStringView run, int width, int& height) const
{
    OneLine& model = kept.oneLine;
    if (!model.known || model.width != width || model.device != CRichTextFormatter::ReferenceDevice())
        return false;
    const auto advanceOf = [&model](QChar c) {
        double advance = -1;
        if (TakesFirstFont(c) && model.font.supportsCharacter(c)) {
            const QList<QPointF> widths =
                model.font.advancesForGlyphIndexes(model.font.glyphIndexesForString(QString(c)));
            if (widths.size() == 1)
                advance = std::max(0.0, widths.front().x());
        }
        return advance;
    };
    double advances = 0;
    for (const QChar c : run) {
        double advance;
        if (c.unicode() < model.latinAdvances.size()) {
            double& known = model.latinAdvances[c.unicode()];
            if (std::isnan(known))
                known = advanceOf(c);
            advance = known;
        } else {
            auto found = model.advances.constFind(c.unicode());
            if (found == model.advances.constEnd())
                found = model.advances.insert(c.unicode(), advanceOf(c));
            advance = *found;
        }
        if (advance < 0)
            return false;
        advances += advance;
    }
    if (advances * kAdvanceSpare > model.room)
        return false;
    height = model.height;
    return true;
}

bool CPagePartHeights::SameHead(Kept& kept, const QString& head)
{
    // A shared text cannot change while the place holds it: the same data
    // is the same head. Another text of the same characters is taken as the
    // place's, so that the next comparison is by identity again.
    if (kept.head.constData() == head.constData() && kept.head.size() == head.size())
        return true;
    if (kept.head != head)
        return false;
    kept.head = head;
    return true;
}

QStringView CPagePartHeights::RunOf(const Kept& kept, QStringView body) const
{
    if (!kept.variant || body.size() <= kept.prefix.size() + kept.suffix.size()
        || !body.startsWith(kept.prefix) || !body.endsWith(kept.suffix))
        return {};
    const qsizetype runLength = body.size() - kept.prefix.size() - kept.suffix.size();
    const QStringView run = body.mid(kept.prefix.size(), runLength);
    if (!std::all_of(run.begin(), run.end(), [](QChar c) { return PassesAsItStands(c); }))
        return {};
    if (kept.afterWord && ContinuesControlWord(run.front()))
        return {};
    return run;
}

bool CPagePartHeights::Replace(Kept& kept, const QString& document)
{
    // The document begins with the kept head (the caller saw to it).
    const QStringView run = RunOf(kept, QStringView(document).mid(kept.head.size()));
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

bool CPagePartHeights::MakePattern(Kept& kept, const QString& head, const QString& document)
{
    // The run that changed since the document kept for the place.
    const QString& before = kept.current;
    const qsizetype common = std::min(before.size(), document.size());
    qsizetype same = 0;
    while (same < common && before[same] == document[same])
        ++same;
    qsizetype tail = 0;
    while (tail < common - same && before[before.size() - 1 - tail] == document[document.size() - 1 - tail])
        ++tail;
    TextRun run;
    // The run lies in the body: a head is never varied.
    if (!FindTextRun(document, same, document.size() - tail, run) || run.start < head.size())
        return false;
    Kept made;
    made.head = head;
    made.prefix = document.mid(head.size(), run.start - head.size());
    made.suffix = document.mid(run.end);
    made.afterWord = run.afterWord;
    if (head.contains(QChar(kRunMarker)) || made.prefix.contains(QChar(kRunMarker))
        || made.suffix.contains(QChar(kRunMarker)))
        return false;
    // The marker, the only one in the probe, must show: where it does, the
    // run would.
    const QString probe = head + made.prefix + QChar(kRunMarker) + made.suffix;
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
    return Height(place, QString(), document, width);
}

int CPagePartHeights::Height(int place, const QString& head, const QString& body, int width)
{
    FollowProcessFont();
    m_lastWay = Way::Read;
    if (place < 0 || place >= kPlaces)
        return Measure(head + body, width);
    Kept& kept = m_kept[size_t(place)];
    QPaintDevice* const device = CRichTextFormatter::ReferenceDevice();
    const bool sameHead = SameHead(kept, head);
    // The whole document, made only where it is read or replaced.
    QString document;
    const auto wholeDocument = [&]() -> const QString& {
        if (document.isNull())
            document = head + body;
        return document;
    };
    // The height of the document now kept for the place, remembered.
    const auto measureKept = [&] {
        kept.currentHeight = Measure(kept.current, width);
        kept.currentWidth = width;
        kept.currentDevice = device;
        return kept.currentHeight;
    };
    if (sameHead && BodyOf(kept) == body) {
        if (kept.currentHeight >= 0 && kept.currentWidth == width && kept.currentDevice == device) {
            m_lastWay = Way::Same;
            return kept.currentHeight;
        }
        const int height = measureKept();
        LearnOneLine(kept, width, height);
        return height;
    }
    if (kept.heightsWidth != width || kept.heightsDevice != device) {
        kept.heights.clear();
        kept.heightsWidth = width;
        kept.heightsDevice = device;
    }
    if (const QStringView run = sameHead ? RunOf(kept, body) : QStringView(); !run.isEmpty()) {
        const auto found = kept.heights.constFind(run.toString());
        if (found != kept.heights.constEnd()) {
            m_lastWay = Way::Again;
            return *found;
        }
        // The kept document stays as it is: the pattern is the same.
        if (int height = 0; OneLineHeight(kept, run, width, height)) {
            m_lastWay = Way::OneLine;
            return height;
        }
    }
    if (!(sameHead && Replace(kept, wholeDocument()))
        && (kept.current.isEmpty() || !MakePattern(kept, head, wholeDocument()))) {
        // Read whole; the next document of the place is compared with it.
        kept = Kept();
        kept.head = head;
        kept.current = wholeDocument();
        return measureKept();
    }
    m_lastWay = Way::Replaced;
    const int height = measureKept();
    LearnOneLine(kept, width, height);
    const QStringView run = RunOf(kept, body);
    if (!KeepsItsHeight(run))
        return height;
    if (kept.heights.size() >= kKeptHeights)
        kept.heights.clear();
    kept.heights.insert(run.toString(), height);
    kept.heightsWidth = width;
    kept.heightsDevice = device;
    return height;
}

#include "layout/RichTextFormatter.h"

#include "foundation/RtfTextDocument.h"
#include "layout/MyDC.h"
#include "platform/LogFontEx.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kReferenceDpi = 600;

// Whether two texts are equal, without reading them when they are the very
// same characters (a text taken over from the formatter that measured it).
bool SameCharacters(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}
constexpr double kPageUnitsPerInch = 100.0;
// Texts kept laid out: room for what a page measures (its body, headers and
// footers) and the texts every page repeats (a footer of the same words), so
// that those are laid out once for the whole report.
constexpr size_t kLoadedTexts = 8;
// Measuring narrows the width only for texts lower than ten inches, and
// leaves 100 twips to spare.
constexpr double kNarrowingLimitInches = 10.0;
constexpr double kSpareInches = 100.0 / 1440.0;
// Layout positions are floating point; a line "fits" within this much.
constexpr double kHeightTolerance = 1e-6;

QPaintDevice*& InstalledDevice()
{
    static QPaintDevice* device = nullptr;
    return device;
}

CRichTextFormatter::DeviceSource& InstalledDeviceSource()
{
    static CRichTextFormatter::DeviceSource source;
    return source;
}

QPaintDevice* PdfDevice()
{
    static std::unique_ptr<QPdfWriter> pdf = [] {
        auto writer = std::make_unique<QPdfWriter>(QStringLiteral("/dev/null"));
        writer->setResolution(kReferenceDpi);
        return writer;
    }();
    return pdf.get();
}

} // namespace

int DeviceHeightToPageUnits(double device)
{
    // Up, so that lines measured into a height fit that height again and the
    // room left below them holds no line that did not fit before.
    return int(std::ceil(device / CRichTextFormatter::DeviceUnitsPerPageUnit() - kHeightTolerance));
}

int DeviceToPageUnits(double device)
{
    return int(std::floor(device / CRichTextFormatter::DeviceUnitsPerPageUnit() + 0.5));
}

CRichTextFormatter::CRichTextFormatter() = default;
CRichTextFormatter::~CRichTextFormatter() = default;

QPaintDevice*& PinnedThreadDevice()
{
    thread_local QPaintDevice* device = nullptr;
    return device;
}

void CRichTextFormatter::PinThreadDevice(QPaintDevice* device)
{
    PinnedThreadDevice() = device;
}

QPaintDevice* CRichTextFormatter::ReferenceDevice()
{
    // A worker measures on the device it was given: the installed device
    // and its source belong to the user-interface thread.
    if (QPaintDevice* device = PinnedThreadDevice())
        return device;
    if (QPaintDevice* device = InstalledDevice())
        return device;
    if (const DeviceSource& source = InstalledDeviceSource()) {
        if (QPaintDevice* device = source())
            return device;
    }
    return PdfDevice();
}

CRichTextFormatter::DeviceSource CRichTextFormatter::SetReferenceDeviceSource(DeviceSource source)
{
    DeviceSource old = std::move(InstalledDeviceSource());
    InstalledDeviceSource() = std::move(source);
    TheRichTextFormatter().m_loaded.clear(); // laid out for the old device
    return old;
}

QPaintDevice* CRichTextFormatter::SetReferenceDevice(QPaintDevice* device)
{
    QPaintDevice* old = ReferenceDevice();
    InstalledDevice() = device;
    TheRichTextFormatter().m_loaded.clear(); // laid out for the old device
    return old;
}

double CRichTextFormatter::DeviceUnitsPerPageUnit()
{
    const int dpi = ReferenceDevice()->logicalDpiY();
    return (dpi > 0 ? dpi : kReferenceDpi) / kPageUnitsPerInch;
}

void CRichTextFormatter::SetRichTextFont(const CLogFontEx& font)
{
    if (m_pFont && m_pFont->IsEqual(font))
        return;
    m_pFont = std::make_unique<CLogFontEx>(font);
    m_loaded.clear();
}

// --- Loading and laying out ------------------------------------------------------

CRichTextFormatter::Loaded* CRichTextFormatter::Find(const QString& text)
{
    // A text laid out on another device (the printer changed) is loaded
    // afresh.
    QPaintDevice* const device = ReferenceDevice();
    m_loaded.erase(std::remove_if(m_loaded.begin(), m_loaded.end(),
                       [device](const std::unique_ptr<Loaded>& loaded) { return loaded->device != device; }),
        m_loaded.end());
    const auto found = std::find_if(m_loaded.begin(), m_loaded.end(),
        [&](const std::unique_ptr<Loaded>& loaded) { return loaded->text == text; });
    if (found == m_loaded.end())
        return nullptr;
    std::rotate(m_loaded.begin(), found, found + 1);
    return m_loaded.front().get();
}

void CRichTextFormatter::Keep(std::unique_ptr<Loaded> loaded)
{
    // Texts known only by lines handed over cost little and are kept
    // apart: they never push out a laid-out document (a footer every page
    // repeats), nor documents them.
    const bool shell = !loaded->document;
    const auto sameKind = [shell](const std::unique_ptr<Loaded>& kept) { return !kept->document == shell; };
    if (size_t(std::count_if(m_loaded.begin(), m_loaded.end(), sameKind)) >= kLoadedTexts)
        m_loaded.erase(std::find_if(m_loaded.rbegin(), m_loaded.rend(), sameKind).base() - 1);
    m_loaded.insert(m_loaded.begin(), std::move(loaded));
}

CRichTextFormatter::Loaded& CRichTextFormatter::Load(const QString& text)
{
    if (Loaded* found = Find(text))
        return *found;
    auto loaded = std::make_unique<Loaded>();
    loaded->text = text;
    loaded->device = ReferenceDevice();
    Document(*loaded);
    loaded->characters = std::max(0, loaded->document->characterCount() - 1);
    Keep(std::move(loaded));
    return *m_loaded.front();
}

QTextDocument& CRichTextFormatter::Document(Loaded& loaded)
{
    if (loaded.document)
        return *loaded.document;
    loaded.document = std::make_unique<QTextDocument>();
    QTextDocument& document = *loaded.document;
    document.setUndoRedoEnabled(false);
    // A whole RTF document without a font table is shown in the set font.
    if (m_pFont && !m_pFont->lfFaceName.isEmpty())
        document.setDefaultFont(QFont(m_pFont->lfFaceName));
    // Filled with its layout off (every insertion would lay out again); it
    // is laid out once, on the reference device, at the first width asked.
    document.setLayoutEnabled(false);
    // The margin before the layout exists: set afterwards, it would lay the
    // empty document out at once.
    document.setDocumentMargin(0);
    document.documentLayout()->setPaintDevice(loaded.device);
    // Filled in one edit: outside one, the cursor that fills it places
    // itself on its line after every insertion, breaking the paragraph into
    // runs of script each time.
    QTextCursor edit(&document);
    edit.beginEditBlock();
    RichTextToDocument(loaded.text, document, 0, m_pFont.get());
    edit.endEditBlock();
    // The paragraphs keep their shaped glyphs after a layout, for the
    // narrowest width's model to read them without shaping them again.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    return document;
}

void CRichTextFormatter::LayOut(Loaded& loaded, double width)
{
    width = std::max(width, 1.0);
    if (loaded.width == width)
        return;
    if (loaded.keptWidth == width) {
        // The lines of this width were kept aside: the document is laid
        // out again only to be drawn.
        std::swap(loaded.lines, loaded.keptLines);
        std::swap(loaded.width, loaded.keptWidth);
        return;
    }
    LayOutDocument(loaded, width);
}

void CRichTextFormatter::LayOutDocument(Loaded& loaded, double width)
{
    QTextDocument& document = Document(loaded);
    document.setTextWidth(width);
    if (!document.isLayoutEnabled())
        document.setLayoutEnabled(true);
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    layout->documentSize();
    loaded.documentWidth = width;
    loaded.lines.clear();
    loaded.width = width;
    const QTextBlock last = document.lastBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The paragraph mark that ends a text opens no line of its own.
        if (block == last && block.length() <= 1 && block != document.begin())
            break;
        const QRectF box = layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const double top = box.top() + line.y();
            loaded.lines.push_back({block.position() + line.textStart(), line.textLength(), top, top + line.height()});
        }
    }
}

size_t CRichTextFormatter::LineAt(const Loaded& loaded, int position) const
{
    // The last line starting at or before the position.
    const auto after = std::upper_bound(loaded.lines.begin(), loaded.lines.end(), position,
        [](int pos, const Line& line) { return pos < line.start; });
    return after == loaded.lines.begin() ? 0 : size_t(after - loaded.lines.begin() - 1);
}

CRichTextFormatter::Fit CRichTextFormatter::FitLines(const Loaded& loaded, int from, int to, double height) const
{
    Fit fit;
    const int end = to < 0 ? loaded.characters : std::min(to, loaded.characters);
    fit.end = from;
    if (loaded.lines.empty() || from >= end) {
        fit.end = std::max(from, end);
        return fit;
    }
    fit.firstLine = LineAt(loaded, from);
    const double top = loaded.lines[fit.firstLine].top;
    for (size_t i = fit.firstLine; i < loaded.lines.size() && loaded.lines[i].start < end; ++i) {
        const Line& line = loaded.lines[i];
        if (line.bottom - top > height + kHeightTolerance) {
            fit.end = line.start;
            return fit;
        }
        fit.height = line.bottom - top;
        ++fit.lines;
        fit.end = i + 1 < loaded.lines.size() ? loaded.lines[i + 1].start : loaded.characters;
    }
    return fit;
}

// --- Measuring and drawing ----------------------------------------------------------

int CRichTextFormatter::MeasureRichText(const QString& text, int cpFirst, int cpLast, PageRect* rect, int)
{
    if (!rect || rect->Height() <= 0)
        return 0;
    const double d = DeviceUnitsPerPageUnit();
    Loaded& loaded = Load(text);
    LayOut(loaded, rect->Width() * d);
    const Fit fit = FitLines(loaded, std::max(cpFirst, 0), cpLast, rect->Height() * d);
    const int height = DeviceHeightToPageUnits(fit.height);
    if (height != rect->Height())
        rect->bottom = rect->top + height;
    return fit.end;
}

namespace {

// A paragraph as laid out at the full width, to break again at other widths
// without laying the document out: its break opportunities and the width
// of the text before each of them.
struct BreakModel {
    struct Break {
        int at = 0;          // the position a line may end at
        double end = 0;      // the text's width before it
        double trimmed = 0;  // ... without the spaces that end there
        bool mandatory = false;
    };
    std::vector<Break> breaks;
    double firstOff = 0, otherOff = 0; // the width the lines lose to margins and indents
    int lines = 0;

    // The lines of the paragraph broken greedily at the width: each takes up
    // to the last opportunity whose text (without its trailing spaces)
    // fits. -1 when a word is wider than a line (it would break within).
    int LinesAt(double width) const
    {
        int count = 0;
        size_t next = 0;
        double start = 0;
        do {
            const double room = width - (count == 0 ? firstOff : otherOff);
            ++count;
            size_t end = next;
            while (end < breaks.size() && breaks[end].trimmed - start <= room) {
                ++end;
                if (breaks[end - 1].mandatory)
                    break;
            }
            if (end == next && next < breaks.size())
                return -1;
            next = end;
            if (next > 0)
                start = breaks[next - 1].end;
        } while (next < breaks.size());
        return count;
    }
};

// The width of a paragraph's text before each of its positions (the
// lines continuing one another), from the glyphs its lines were shaped
// into. Where a line's glyphs do not match its characters one to one (a
// ligature, a script written right to left), the positions are asked of the
// line one by one.
std::vector<double> TextWidthsBefore(const QTextLayout& layout, const QString& text)
{
    const int length = int(text.size());
    std::vector<double> x(size_t(length) + 1, 0.0);
    double offset = 0;
    std::vector<double> glyphs;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int from = line.textStart();
        const int to = std::min(length, from + line.textLength());
        // The spaces that end the line have no glyphs.
        int shown = to;
        while (shown > from && text.at(shown - 1).isSpace())
            --shown;
        glyphs.clear();
        bool forward = true;
        QGlyphRun last;
        for (const QGlyphRun& run : line.glyphRuns()) {
            forward = forward && !run.isRightToLeft();
            for (const QPointF& point : run.positions())
                glyphs.push_back(point.x());
            if (!run.glyphIndexes().isEmpty())
                last = run;
        }
        if (shown == from) {
            for (int p = from; p <= to; ++p)
                x[size_t(p)] = offset;
        } else if (forward && glyphs.size() == size_t(shown - from)
            && std::is_sorted(glyphs.begin(), glyphs.end())) {
            for (int p = from; p < shown; ++p)
                x[size_t(p)] = offset + glyphs[size_t(p - from)] - glyphs.front();
            const QRawFont font = last.rawFont();
            const QList<QPointF> advance = font.advancesForGlyphIndexes({last.glyphIndexes().back()});
            x[size_t(shown)] = x[size_t(shown - 1)] + (advance.isEmpty() ? 0.0 : advance.front().x());
            if (shown < to) {
                const QList<QPointF> space =
                    font.advancesForGlyphIndexes(font.glyphIndexesForString(QStringLiteral(" ")));
                const double each = space.isEmpty() ? 0.0 : space.front().x();
                for (int p = shown + 1; p <= to; ++p)
                    x[size_t(p)] = x[size_t(p - 1)] + each;
            }
        } else {
            // Asked only where a line may end or its spaces start.
            const double base = offset - line.cursorToX(from);
            for (int p = from + 1; p <= to; ++p) {
                const bool edge = p == to || text.at(p).isSpace() || !text.at(p - 1).isLetterOrNumber();
                x[size_t(p)] = edge ? base + line.cursorToX(p) : x[size_t(p - 1)];
            }
        }
        offset = x[size_t(to)];
    }
    return x;
}

// Whether every line of the text is as high as every other at any width:
// one height of font throughout (faces whose ascent, descent and leading
// agree), no pictures, no tables, no tabs. Only then does a narrower width
// never give the text the same height with other lines, so that the widths
// that keep its height are exactly those from one width up. A run raised or
// lowered (a note mark) keeps that: it is set smaller, but its line takes
// the height of the run's own size, which is what is compared here.
bool LinesAllAlike(const QTextDocument& document)
{
    if (!document.rootFrame()->childFrames().isEmpty())
        return false;
    QPaintDevice* const device = document.documentLayout()->paintDevice();
    bool first = true;
    qreal ascent = 0, descent = 0, leading = 0;
    // The formats whose font was compared already: a text repeats a few
    // formats over many runs, and every font looked up waits on the font
    // database every thread shares.
    std::vector<int> compared;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject
                || fragment.text().contains(QLatin1Char('\t'))
                || fragment.text().contains(QChar::ObjectReplacementCharacter))
                return false;
            const int index = fragment.charFormatIndex();
            if (std::find(compared.begin(), compared.end(), index) != compared.end())
                continue;
            compared.push_back(index);
            const QFontMetricsF metrics(format.font().resolve(document.defaultFont()), device);
            if (first) {
                ascent = metrics.ascent();
                descent = metrics.descent();
                leading = metrics.leading();
                first = false;
            } else if (metrics.ascent() != ascent || metrics.descent() != descent || metrics.leading() != leading) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

int CRichTextFormatter::PredictNarrowestWidth(const Loaded& loaded, int width) const
{
    // Only texts whose lines are all alike are modelled; any other is
    // halved as it always was.
    const QTextDocument& document = *loaded.document;
    if (!LinesAllAlike(document))
        return 0;
    std::vector<BreakModel> models;
    double widest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            continue;
        BreakModel model;
        const QString text = block.text();
        model.lines = layout->lineCount();
        for (int i = 0; i < model.lines; ++i) {
            const QTextLine line = layout->lineAt(i);
            widest = std::max(widest, width - line.width() + line.naturalTextWidth());
        }
        model.firstOff = width - layout->lineAt(0).width();
        model.otherOff = model.lines > 1 ? width - layout->lineAt(1).width()
                                         : model.firstOff - block.blockFormat().textIndent();
        const std::vector<double> x = TextWidthsBefore(*layout, text);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
        for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
            BreakModel::Break brk;
            brk.at = int(at);
            brk.mandatory = finder.boundaryReasons() & QTextBoundaryFinder::MandatoryBreak;
            int trimmed = brk.at;
            const int previous = model.breaks.empty() ? 0 : model.breaks.back().at;
            while (trimmed > previous && text.at(trimmed - 1).isSpace())
                --trimmed;
            brk.trimmed = x[size_t(trimmed)];
            brk.end = x[size_t(brk.at)];
            model.breaks.push_back(brk);
        }
        models.push_back(std::move(model));
    }
    if (models.empty())
        return 0;
    const auto keeps = [&](int probe) {
        return std::all_of(models.begin(), models.end(),
            [probe](const BreakModel& model) {
                const int lines = model.LinesAt(probe);
                return lines >= 0 && lines <= model.lines;
            });
    };
    // The narrowest width the model keeps every paragraph's lines at.
    int lower = 0;
    int upper = std::min(width, std::max(1, int(std::ceil(widest - kHeightTolerance))));
    while (lower + 1 < upper) {
        const int middle = (lower + upper) / 2;
        (keeps(middle) ? upper : lower) = middle;
    }
    return upper;
}

// A text broken into lines again at other widths by its paragraphs' own
// layouts, reusing the glyphs they were shaped into: the line breaker the
// document runs, line width for line width, without the document's relayout
// (which would shape the whole text again). Paragraphs stack one below the
// other whatever their width, so the text's height changes by what its
// paragraphs' heights change: that change is what it answers.
struct CRichTextFormatter::Rebreaker {
    struct Paragraph {
        QTextBlock block;
        QTextOption option; // the paragraph's options as the document starts a layout with them
        double firstOff = 0, otherOff = 0; // the width the first and the other lines lose to indents
        double height = 0; // re-broken at the full width
    };
    std::vector<Paragraph> paragraphs;

    // Only for paragraphs just laid out at the width, outside any table or
    // other frame, whose lines are all of one plain height rule, with no
    // pictures or justified lines (their breaks or heights depend on more
    // than the glyphs' widths). Tabs are no such thing: the line breaker
    // works a tab's width out from the paragraph's tab stops and the text
    // before it on its line, and a line is placed only once it is filled,
    // so that a line filled here meets its tabs just as in the document.
    // An empty paragraph keeps its one line at any width. Re-breaking leaves the paragraphs' lines at other
    // widths: the document is laid out again before it is drawn.
    static std::optional<Rebreaker> For(const QTextDocument& document, double width, bool* rebroken)
    {
        if (!document.rootFrame()->childFrames().isEmpty())
            return std::nullopt;
        Rebreaker rebreaker;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (block.length() <= 1)
                continue;
            std::optional<Paragraph> paragraph = ParagraphOf(document, block, width);
            if (!paragraph)
                return std::nullopt;
            rebreaker.paragraphs.push_back(*paragraph);
        }
        if (rebreaker.paragraphs.empty())
            return std::nullopt;
        // Each paragraph's height at the full width by the same steps as at
        // any other, so that a paragraph whose lines stay as they were
        // changes nothing; a paragraph the steps break into other lines
        // than the document did is not re-broken at all.
        *rebroken = true;
        for (Paragraph& paragraph : rebreaker.paragraphs) {
            const int lines = paragraph.block.layout()->lineCount();
            const std::optional<double> height = HeightOf(paragraph, width);
            if (!height || paragraph.block.layout()->lineCount() != lines)
                return std::nullopt;
            paragraph.height = *height;
        }
        return rebreaker;
    }

    static std::optional<Paragraph> ParagraphOf(const QTextDocument& document, const QTextBlock& block, double width)
    {
        QTextLayout* const layout = block.layout();
        if (!layout || !layout->cacheEnabled() || layout->lineCount() == 0)
            return std::nullopt;
        const QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::SingleHeight)
            return std::nullopt;
        QTextOption option = layout->textOption();
        if ((option.alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignJustify)
            return std::nullopt;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat charFormat = fragment.charFormat();
            if (charFormat.isImageFormat() || charFormat.objectType() != QTextFormat::NoObject
                || fragment.text().contains(QChar::ObjectReplacementCharacter))
                return std::nullopt;
        }
        // A line too long for its width (one word wider than it) is given
        // its text's width, and the document switches the paragraph's wrap
        // mode on the way: each layout starts from the document's mode.
        option.setWrapMode(
            format.nonBreakableLines() ? QTextOption::ManualWrap : document.defaultTextOption().wrapMode());
        // The widths lines are given are the width less what the indents
        // take; a line that was not too long shows its own.
        Paragraph paragraph;
        const QTextLine first = layout->lineAt(0);
        if (!(first.naturalTextWidth() < first.width()))
            return std::nullopt;
        paragraph.firstOff = width - first.width();
        bool other = false;
        for (int i = 1; i < layout->lineCount() && !other; ++i) {
            const QTextLine line = layout->lineAt(i);
            if (line.naturalTextWidth() < line.width()) {
                paragraph.otherOff = width - line.width();
                other = true;
            }
        }
        // Without a first-line indent every line loses the same. A
        // paragraph of one line at the width keeps its height only on one
        // line: whatever width a second line would have, it is one too many.
        if (!other) {
            if (layout->lineCount() > 1 && format.textIndent() != 0)
                return std::nullopt;
            paragraph.otherOff = paragraph.firstOff;
        }
        paragraph.block = block;
        paragraph.option = option;
        return paragraph;
    }

    // The height from the paragraph's first line's top to its last one's
    // bottom at the width (device units), as the document lays it out.
    static std::optional<double> HeightOf(const Paragraph& paragraph, double width)
    {
        QTextLayout* const layout = paragraph.block.layout();
        QTextOption wrap = paragraph.option;
        const bool anywhere = wrap.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
        layout->setTextOption(wrap);
        layout->clearLayout();
        const int most = paragraph.block.length() + 1;
        double y = 0, top = 0, height = 0;
        int count = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            if (++count > most)
                return std::nullopt;
            line.setLeadingIncluded(true);
            const double room = width - (count == 1 ? paragraph.firstOff : paragraph.otherOff);
            line.setLineWidth(room);
            if (line.naturalTextWidth() > room) {
                line.setLineWidth(room);
                if (line.naturalTextWidth() > room) {
                    if (anywhere) {
                        wrap.setWrapMode(QTextOption::WrapAnywhere);
                        layout->setTextOption(wrap);
                    }
                    line.setLineWidth(std::max(line.naturalTextWidth(), room));
                    if (anywhere) {
                        wrap.setWrapMode(QTextOption::WordWrap);
                        layout->setTextOption(wrap);
                    }
                }
            }
            top = y;
            height = line.height();
            y += std::ceil(line.ascent() + line.descent() + line.leading());
        }
        if (count == 0)
            return std::nullopt;
        return top + height;
    }

    // How much higher (lower when negative) the text is at the width than
    // at the full width (device units).
    std::optional<double> HeightChangeAt(double width) const
    {
        double change = 0;
        for (const Paragraph& paragraph : paragraphs) {
            const std::optional<double> height = HeightOf(paragraph, width);
            if (!height)
                return std::nullopt;
            change += *height - paragraph.height;
        }
        return change;
    }
};

bool CRichTextFormatter::KeepsLines(Loaded& loaded, int from, int to, int width, const Fit& full,
    Rebreaker* rebreaker)
{
    if (rebreaker) {
        const std::optional<double> change = rebreaker->HeightChangeAt(width);
        loaded.documentWidth = -1; // the paragraphs' lines are another width's now
        if (change)
            return std::abs(*change) < 0.5;
    }
    LayOut(loaded, width);
    const Fit fit = FitLines(loaded, from, to, 1e12);
    return fit.end == full.end && std::abs(fit.height - full.height) < 0.5;
}

int CRichTextFormatter::NarrowestWidth(Loaded& loaded, int from, int to, int width, const Fit& full,
    const std::function<int(int)>& answer)
{
    // The narrowest width that keeps the characters and the height, found
    // by halving between nothing and the full width. For a whole text whose
    // lines are all alike the widths that keep them are those from one
    // width up (a wider one never breaks a text into more lines): any
    // search that keeps its bracket's lower end losing them (nothing does)
    // and its upper end keeping them ends where the halving ends. There a
    // model of the paragraphs guesses the answer and the layouts only
    // confirm it (or, when the model is off by the rounding of a glyph edge,
    // walk to it); any other text is halved. The search ends as soon as
    // every width left in the bracket gives the caller the same answer (its
    // width in page units, at most the full one): the probes it saves would
    // not change what the caller gets, whatever they found.
    int lower = 0;
    int upper = width;
    const bool whole = from == 0 && (to < 0 || to >= loaded.characters);
    if (whole && loaded.documentWidth != width)
        LayOutDocument(loaded, width);
    const int guess = whole ? PredictNarrowestWidth(loaded, width) : 0;
    std::optional<Rebreaker> rebreaker;
    if (whole) {
        bool rebroken = false;
        rebreaker = Rebreaker::For(*loaded.document, width, &rebroken);
        // Trying the paragraphs' lines again may have left some at another
        // width, even when it gave up.
        if (rebroken)
            loaded.documentWidth = -1;
    }
    Rebreaker* const breaker = rebreaker ? &*rebreaker : nullptr;
    // The lines of the full width are kept aside: placing the text on a
    // page usually asks for them next.
    std::vector<Line> fullLines = loaded.lines;
    const auto settled = [&answer, &lower, &upper] { return answer(lower + 1) == answer(upper); };
    bool guessKept = true;
    if (guess > 0 && guess < upper && !settled()) {
        guessKept = KeepsLines(loaded, from, to, guess, full, breaker);
        (guessKept ? upper : lower) = guess;
    }
    // From the guess outward in growing steps until the answer is
    // bracketed, then halving.
    int step = 1;
    bool outward = guess > 0;
    while (lower + 1 < upper && !settled()) {
        int probe = (lower + upper) / 2;
        if (outward) {
            const int near = guessKept ? upper - step : lower + step;
            if (near > lower && near < upper)
                probe = near;
            step *= 2;
        }
        const bool kept = KeepsLines(loaded, from, to, probe, full, breaker);
        (kept ? upper : lower) = probe;
        if (kept != guessKept)
            outward = false;
    }
    if (loaded.width != width) {
        loaded.keptLines = std::move(fullLines);
        loaded.keptWidth = width;
    }
    return upper;
}

int CRichTextFormatter::DrawRichText(CMyDC* dc, const QString& text, int cpFirst, int cpLast, PageRect* rect,
    unsigned flags, quint32, int, const PageRect* clip)
{
    if (!rect)
        return 0;
    const double d = DeviceUnitsPerPageUnit();
    const int from = std::max(cpFirst, 0);
    Loaded& loaded = Load(text);
    if (flags & kMeasure)
        return MeasureLoaded(loaded, from, cpLast, rect, flags);

    LayOut(loaded, rect->Width() * d);
    const double room = (flags & kKeepBottom) ? rect->Height() * d : kMeasureBottom * d;
    const Fit fit = FitLines(loaded, from, cpLast, room);
    PageRect target = *rect;
    const int height = DeviceHeightToPageUnits(fit.height);
    if (height < rect->Height()) {
        if (flags & kAlignBottom)
            target.top += rect->Height() - height;
        else if (flags & kCentreVertically)
            target.top += (rect->Height() - height) / 2;
    }
    target.bottom = target.top + height;
    if (dc && dc->Painter() && fit.lines > 0)
        Paint(*dc, loaded, target, fit, clip);
    rect->bottom = rect->top + (target.bottom - rect->top);
    return fit.end;
}

int CRichTextFormatter::MeasureLoaded(Loaded& loaded, int from, int cpLast, PageRect* rect, unsigned flags)
{
    const double d = DeviceUnitsPerPageUnit();
    const int width = rect->Width() < 1 ? 500 : rect->Width();
    const int widthDevice = int(std::lround(width * d));
    LayOut(loaded, widthDevice);
    const Fit fit = FitLines(loaded, from, cpLast, kMeasureBottom * d);
    int measuredWidth = width;
    if (!(flags & kKeepWidth) && fit.lines > 0 && fit.height < kNarrowingLimitInches * d * kPageUnitsPerInch) {
        const auto pageWidth = [width, d](int narrow) {
            return std::min(width, DeviceToPageUnits(narrow + kSpareInches * d * kPageUnitsPerInch));
        };
        measuredWidth = pageWidth(NarrowestWidth(loaded, from, cpLast, widthDevice, fit, pageWidth));
    }
    const int height = DeviceHeightToPageUnits(fit.height);
    rect->right = rect->left + measuredWidth;
    rect->bottom = rect->top + height;
    m_nAverageLineHeight = fit.lines > 0 ? height / fit.lines : kDefaultLineHeight;
    return fit.end;
}

CRichTextFormatter::Measured CRichTextFormatter::MeasureToHandOver(const QString& text, int cpFirst, int width,
    unsigned flags)
{
    Measured measured;
    measured.text = text;
    measured.device = ReferenceDevice();
    measured.from = std::max(cpFirst, 0);
    measured.width = width;
    measured.flags = flags | kMeasure;
    Loaded& loaded = Load(text);
    PageRect rect{0, 0, width, 0};
    measured.end = MeasureLoaded(loaded, measured.from, -1, &rect, measured.flags);
    measured.measuredWidth = rect.Width();
    measured.height = rect.Height();
    measured.averageLineHeight = m_nAverageLineHeight;
    // The lines of the width asked: narrowing leaves them kept aside.
    measured.lineWidth = std::lround((width < 1 ? 500 : width) * DeviceUnitsPerPageUnit());
    if (loaded.width == measured.lineWidth)
        measured.lines = loaded.lines;
    else if (loaded.keptWidth == measured.lineWidth)
        measured.lines = loaded.keptLines;
    else
        measured.lineWidth = -1; // (not reached: measuring lays the width out)
    measured.characters = loaded.characters;
    measured.superscripts = SuperscriptRuns(text);
    return measured;
}

int CRichTextFormatter::MeasureAdopting(const QString& text, int cpFirst, PageRect* rect, unsigned flags,
    Measured* handedOver)
{
    const int from = std::max(cpFirst, 0);
    flags |= kMeasure;
    const bool fits = handedOver && handedOver->lineWidth >= 0 && handedOver->from == from
                      && handedOver->width == rect->Width() && handedOver->flags == flags
                      && handedOver->device == ReferenceDevice()
                      && SameCharacters(handedOver->text, text);
    if (!fits)
        return DrawRichText(nullptr, text, from, -1, rect, flags, 0xFFFFFF);
    if (Loaded* known = Find(text)) {
        // Laid out here before (its document read for an earlier page or
        // pass): it takes the handed-over lines beside its own rather than
        // being measured a second time.
        if (known->width != handedOver->lineWidth) {
            if (known->width >= 0) {
                known->keptLines = std::move(known->lines);
                known->keptWidth = known->width;
            }
            known->lines = std::move(handedOver->lines);
            known->width = handedOver->lineWidth;
        }
        if (!known->superscripts)
            known->superscripts = std::move(handedOver->superscripts);
    } else {
        auto loaded = std::make_unique<Loaded>();
        loaded->text = text;
        loaded->device = handedOver->device;
        loaded->width = handedOver->lineWidth;
        loaded->lines = std::move(handedOver->lines);
        loaded->characters = handedOver->characters;
        loaded->superscripts = std::move(handedOver->superscripts);
        Keep(std::move(loaded));
    }
    rect->right = rect->left + handedOver->measuredWidth;
    rect->bottom = rect->top + handedOver->height;
    m_nAverageLineHeight = handedOver->averageLineHeight;
    return handedOver->end;
}

void CRichTextFormatter::Paint(CMyDC& dc, Loaded& loaded, const PageRect& target, const Fit& fit,
    const PageRect* clip)
{
    if (loaded.documentWidth != loaded.width)
        LayOutDocument(loaded, loaded.width);
    QPainter& painter = *dc.Painter();
    PageRect band = target;
    if (clip)
        band = band.Intersected(*clip);
    if (band.IsEmpty())
        return;
    const double d = DeviceUnitsPerPageUnit();
    const double top = loaded.lines[fit.firstLine].top;
    QPoint origin(target.left, target.top);
    dc.LPtoDPPoint(origin, true);
    const double scale = double(dc.m_zoom) / d;
    painter.save();
    painter.translate(origin);
    painter.scale(scale, scale);
    painter.translate(0, -top);
    // Only the lines of the range, and only within the band.
    const QRectF lines(0, top, loaded.width, fit.height);
    const QRectF bandRect(
        (band.left - target.left) * d, top + (band.top - target.top) * d, band.Width() * d, band.Height() * d);
    const QRectF shown = lines.intersected(bandRect);
    painter.setClipRect(shown, Qt::IntersectClip);
    loaded.document->drawContents(&painter, shown);
    painter.restore();
}

int CRichTextFormatter::GetRichTextLineStarts(const QString& text, int width, int, QList<int>* starts)
{
    Loaded& loaded = Load(text);
    LayOut(loaded, width * DeviceUnitsPerPageUnit());
    if (starts) {
        starts->clear();
        for (const Line& line : loaded.lines)
            starts->append(line.start);
    }
    return int(loaded.lines.size());
}

int CRichTextFormatter::FindRichText(const QString& text, int cpMin, int cpMax, const QString& what, int,
    int flags)
{
    if (what.isEmpty())
        return -1;
    Loaded& loaded = Load(text);
    QTextDocument::FindFlags find;
    if (flags & kFindMatchCase)
        find |= QTextDocument::FindCaseSensitively;
    if (flags & kFindWholeWord)
        find |= QTextDocument::FindWholeWords;
    const QTextCursor found = Document(loaded).find(what, std::max(cpMin, 0), find);
    if (found.isNull())
        return -1;
    const int at = found.selectionStart();
    if (cpMax >= 0 && found.selectionEnd() > cpMax)
        return -1;
    return at;
}

void CRichTextFormatter::FillLeader(CMyDC* dc, QString& leader, const QString& prefix, const QString& suffix,
    int width)
{
    const QString unit = leader;
    if (unit.isEmpty() || width <= 0)
        return;
    // Each copy adds width; a line can never need more copies than units.
    for (int copies = 0; copies <= width; ++copies) {
        PageRect rect{0, 0, width + 100, 100};
        DrawRichText(dc, prefix + leader + suffix, 0, -1, &rect, kMeasure, 0xFFFFFF);
        if (rect.Width() >= width)
            return;
        leader += unit;
    }
}

QList<CRichTextFormatter::Run> CRichTextFormatter::SuperscriptRuns(const QString& text)
{
    QList<Run> runs;
    Loaded& loaded = Load(text);
    if (loaded.superscripts)
        return *loaded.superscripts;
    const QTextDocument& document = Document(loaded);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().verticalAlignment() != QTextCharFormat::AlignSuperScript)
                continue;
            // Neighbouring fragments of one run differ in other formats only.
            if (!runs.isEmpty() && runs.back().position + runs.back().text.size() == fragment.position())
                runs.back().text += fragment.text();
            else
                runs.append({fragment.position(), fragment.text()});
        }
    }
    loaded.superscripts = runs;
    return runs;
}

int CRichTextFormatter::CharacterCount(const QString& text, int)
{
    return Load(text).characters;
}

QString CRichTextFormatter::ShownCharacters(const QString& text)
{
    return Load(text).document->toRawText();
}

const QTextDocument* CRichTextFormatter::LaidOutDocument(const QString& text) const
{
    QPaintDevice* const device = ReferenceDevice();
    for (const std::unique_ptr<Loaded>& loaded : m_loaded) {
        if (loaded->device != device || loaded->text != text)
            continue;
        // Lines kept aside for another width leave the document laid out
        // at a width its lines are not.
        const bool laidOut = loaded->document && loaded->width > 0 && loaded->documentWidth == loaded->width;
        return laidOut ? loaded->document.get() : nullptr;
    }
    return nullptr;
}

bool CRichTextFormatter::ReplaceShownCharacters(
    const QString& kept, const QString& text, int position, int length, const QString& shown)
{
    QPaintDevice* const device = ReferenceDevice();
    const auto found = std::find_if(m_loaded.begin(), m_loaded.end(),
        [&](const std::unique_ptr<Loaded>& loaded) { return loaded->device == device && loaded->text == kept; });
    if (found == m_loaded.end())
        return false;
    Loaded& loaded = **found;
    QTextDocument& document = Document(loaded);
    // The range stays within one paragraph (before its end), so that only
    // that paragraph changes.
    if (position < 0 || length < 1)
        return false;
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid() || position + length > block.position() + block.length() - 1)
        return false;
    // Edited with its layout off and in one edit, as a text is filled when
    // it is loaded: it is laid out once, when it is measured.
    document.setLayoutEnabled(false);
    QTextCharFormat format;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position)) {
            format = fragment.charFormat();
            break;
        }
    }
    QTextCursor edit(&document);
    edit.beginEditBlock();
    edit.setPosition(position);
    edit.setPosition(position + length, QTextCursor::KeepAnchor);
    edit.insertText(shown, format);
    edit.endEditBlock();
    loaded.text = text;
    loaded.characters = std::max(0, document.characterCount() - 1);
    loaded.superscripts.reset();
    // Its lines are made again at the next width asked for.
    loaded.width = loaded.keptWidth = loaded.documentWidth = -1;
    loaded.lines.clear();
    loaded.keptLines.clear();
    std::rotate(m_loaded.begin(), found, found + 1);
    return true;
}

CRichTextFormatter& TheRichTextFormatter()
{
    static CRichTextFormatter formatter;
    return formatter;
}

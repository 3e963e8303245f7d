#include "layout/RichBox.h"

#include "foundation/RichText.h"
#include "foundation/RtfConverter.h"
#include "foundation/RtfTextHelpers.h"
#include "foundation/TextEncoding.h"
#include "layout/FlowPage.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"
#include "layout/ReportState.h"
#include "layout/RichBoxMeasurer.h"
#include "layout/RichTextFormatter.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int kBoxTwipsPerInch = 1440;
constexpr int kBoxUnitsPerInch = 100;
constexpr quint32 kWhite = 0xFFFFFF;
constexpr int kTextWrapWidth = 70;
// A box never asks a page for more areas than this in one placement.
constexpr int kMaxAreasPerPage = 1000;
// The height a last lone character (a closing paragraph mark) is given.
constexpr int kLoneCharacterHeight = 15;
// The step a screen drawing's measured height is pulled up by.
constexpr int kScreenMeasureHeight = 9999;

const QString kBoxDefaultHeader = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\plain\\f0\\fs20 ");
const QString kTextHeader = QStringLiteral("{\\rtf1\\ansi\\deff1\\deftab720{}");

int ToTwips(int units)
{
    return units * kBoxTwipsPerInch / kBoxUnitsPerInch;
}

// The leading run of a line that its wrapped parts repeat: blanks and the
// bars of a text tree, a branch turned into the bar (or blank) below it.
QString HangingPrefix(QStringView line, qsizetype* leadLength)
{
    QString hang;
    qsizetype lead = 0;
    for (; lead < line.size(); ++lead) {
        const QChar c = line.at(lead);
        if (c.isSpace() || c == u'\u2510') // the tree's invisible filler stands for a blank
            hang += c;
        else if (c == u'\u2500' || c == u'\u2514')
            hang += u' ';
        else if (c == u'\u2502' || c == u'\u250C' || c == u'\u251C')
            hang += u'\u2502';
        else
            break;
    }
    *leadLength = lead;
    return hang;
}

// Lines of at most width characters: each line of the text is cut after the
// last blank within the width, else hard at the width; its further parts
// start with the line's leading blanks and tree bars, so that a wrapped
// entry stays under its own branch.
QStringList WrapLines(QString text, int width)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines;
    const QStringList pieces = text.split(u'\n');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i == pieces.size() - 1 && pieces.at(i).isEmpty())
            break; // a final line break adds no empty line
        qsizetype lead = 0;
        QString hang = HangingPrefix(pieces.at(i), &lead);
        if (hang.size() > width / 2)
            hang.clear();
        QString rest = pieces.at(i);
        qsizetype keep = lead; // never cut inside the leading run
        while (rest.size() > width) {
            const qsizetype blank = rest.left(width).lastIndexOf(u' ');
            const qsizetype len = blank > keep && blank > 0 ? blank + 1 : width;
            lines.append(rest.left(len));
            rest = hang + rest.mid(len);
            keep = hang.size();
        }
        lines.append(rest);
    }
    return lines;
}

// Whether a box of a web report holds RTF rather than the HTML web reports
// keep: it opens a group or a control word, or holds a paragraph mark or a
// group opening with a control word.
bool LooksLikeRtf(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && text[first].isSpace())
        ++first;
    if (first < text.size() && (text[first] == u'{' || text[first] == u'\\'))
        return true;
    // Both words hold a backslash: a text without one has neither.
    return text.contains(u'\\') && (text.contains(QLatin1String("\\par")) || text.contains(QLatin1String("{\\")));
}

// A text kept from a box's text is still that text while the two share
// their characters: any change to the box's text detaches it. (The size is
// compared too: a text cut shorter in place keeps its storage.)
bool IsStillTheText(const QString& kept, const QString& text)
{
    return kept.isSharedWith(text) && kept.size() == text.size();
}

} // namespace

CRichBox::CRichBox() = default;

CRichBox::CRichBox(CGenOptionsDoc* options, CGenDoc* owner) : CDrawObj(PageRect{0, 0, 100, 50}, owner)
{
    m_pOptions = options;
    m_nWidth = m_nHeight = 0;
    m_nPageX = 0;
    m_nFirstPage = 0;
    m_nPageCount = 1;
    m_nXOnPage = m_nYOnPage = 0;
    m_nSavedValue3 = 0;
    m_nFlags |= kNoHitTest;
}

// --- Frame and anchor -----------------------------------------------------------------

void CRichBox::SetFrame(int firstPage, int width, int fixed, int y, int x, int height)
{
    if (firstPage > 0)
        m_nFirstPage = firstPage;
    if (width >= 0) {
        m_nWidth = m_nSetWidth = width;
        m_nLayoutFlags |= kFixedWidth;
    }
    if (fixed >= 0)
        m_bFixedPosition = fixed;
    if (y >= 0)
        m_nYOnPage = y;
    if (x >= 0)
        m_nXOnPage = x;
    if (height > 0) {
        m_nHeight = height;
        m_nLayoutFlags |= kFixedHeight;
    }
    m_prefix.clear();
    if (m_nXOnPage >= 1 || m_nYOnPage >= 1) {
        // Placed from the margins, as the report's lines are: a frame
        // placed from its own paragraph moves with the text before it.
        m_prefix = QStringLiteral("\n\\par\\pard\\pvmrg\\phmrg");
        if (m_nXOnPage > 0)
            m_prefix += QStringLiteral("\\posx%1").arg(ToTwips(m_nXOnPage));
        if (m_nYOnPage > 0)
            m_prefix += QStringLiteral("\\posy%1").arg(ToTwips(m_nYOnPage));
        if (m_nWidth > 0)
            m_prefix += QStringLiteral("\\absw%1").arg(ToTwips(m_nWidth));
        if (height > 0)
            m_prefix += QStringLiteral("\\absh-%1").arg(ToTwips(height));
        m_prefix += u' ';
    }
}

void CRichBox::SetAnchor(int kind, int x)
{
    m_nAlignKind = kind;
    m_nAnchorX = x;
}

void CRichBox::ApplyAnchor(int kind, int x)
{
    SetAnchor(kind, x);
    switch (kind) {
    case 0: m_nXOnPage = x - (m_nWidth >> 1); break;
    case 1: m_nXOnPage = x; break;
    case 2: m_nXOnPage = x - m_nWidth; break;
    default: break;
    }
}

// --- Texts --------------------------------------------------------------------------------

QString CRichBox::GetNumberedText(bool update)
{
    return NumberedText(update, false);
}

QString CRichBox::NumberedText(bool update, bool keep)
{
    // The report is looked up only when it is read: the box is asked for
    // its numbered text several times as it is placed.
    CReportState* report = nullptr;
    // The start is fixed the first time the footnotes are counted, so that
    // every later numbering gives the same numbers.
    if (update && m_nFootnoteStart == 0) {
        report = ReportStateOf(m_pOwner);
        m_nFootnoteStart = report && report->m_nRunningFootnote > 0 ? report->m_nRunningFootnote : 1;
    }
    // A mark begins with a backslash: most texts of web reports have none.
    if (!SpellsNoteMark())
        return m_text;
    const bool html = m_pOwner && m_pOwner->Form().WritesWebPages();
    if ((update || html) && !report)
        report = ReportStateOf(m_pOwner);
    const int endnotePage = html && report && report->m_pEndnoteObject ? report->m_pEndnoteObject->m_nOutputPage : 0;
    const Numbering numbering = NumberingFrom(m_nFootnoteStart > 0 ? m_nFootnoteStart : 1,
        html ? kFootnotesHtml : 0u, html ? endnotePage : 0, keep);
    if (update) {
        // Kept as long as the box: without the room the building left (a
        // numbering a worker made has them made and without room already).
        m_footnoteTexts =
            numbering.footnotesRtf.isNull() ? FootnotesAsRtf(numbering.footnotes) : numbering.footnotesRtf;
        if (m_footnoteTexts.capacity() > m_footnoteTexts.size())
            m_footnoteTexts.squeeze();
        m_footnoteRefs = numbering.references;
        if (m_footnoteRefs.capacity() > m_footnoteRefs.size())
            m_footnoteRefs.squeeze();
        if (report)
            report->m_nRunningFootnote = std::max(report->m_nRunningFootnote, numbering.running);
    }
    return numbering.numbered;
}

bool CRichBox::SpellsNoteMark() const
{
    if (m_text.isEmpty())
        return false;
    // The text kept is shared with m_text for as long as m_text is not
    // changed; a changed text is looked through again.
    if (!IsStillTheText(m_markSearched, m_text)) {
        m_bSpellsMark = m_text.contains(u'\\') && SpellsFootnoteMark(m_text);
        m_markSearched = m_text;
    }
    return m_bSpellsMark;
}

CRichBox::Numbering CRichBox::NumberingFrom(int start, unsigned flags, int endnotePage, bool keep)
{
    // The text kept is shared with m_text for as long as m_text is not
    // changed: any change detaches it, and the numbering is made again.
    // (The copies share their texts: none is copied.)
    if (m_numbering && IsStillTheText(m_numbering->source, m_text)
        && m_numbering->start == start && m_numbering->flags == flags && m_numbering->endnotePage == endnotePage)
        return *m_numbering;
    // A worker numbers a box handed over as it was written: its numbering
    // serves once made, while the text and the start are the ones it was
    // handed over with.
    const RichBoxNumbering* ahead = nullptr;
    if (m_numberingAhead && flags == 0 && endnotePage == 0 && m_numberingAhead->Start() == start
        && IsStillTheText(m_numberingAhead->Source(), m_text))
        ahead = m_numberingAhead->Made();
    Numbering made = ahead ? *ahead : NumberingOf(m_text, start, flags, endnotePage);
    if (keep)
        m_numbering = std::make_unique<Numbering>(made);
    return made;
}

RichBoxNumbering CRichBox::NumberingOf(const QString& text, int start, unsigned flags, int endnotePage)
{
    RichBoxNumbering made;
    made.source = text;
    made.start = start;
    made.flags = flags;
    made.endnotePage = endnotePage;
    made.running = start;
    RenumberFootnoteMarks(made.numbered, text, made.running, made.footnotes, made.references, flags, endnotePage);
    return made;
}

QString RichBoxNumberingAhead::Make()
{
    // As NumberedFrom numbers it, and as placing the box in a report that
    // is not a web page will (no flags, no endnote page).
    m_made = CRichBox::NumberingOf(m_source, m_nStart);
    // What numbering the box's notes through the report keeps of it is
    // made here too, as it is kept.
    m_made.footnotesRtf = FootnotesAsRtf(m_made.footnotes);
    m_made.footnotesRtf.squeeze();
    m_made.references.squeeze();
    QString numbered = m_made.numbered;
    m_bMade.store(true, std::memory_order_release);
    return numbered;
}

QString CRichBox::NumberedPlainMarks()
{
    static const QRegularExpression bare(QStringLiteral(R"(\\super ?\\chftn(?![a-zA-Z]))"));
    if (!m_text.contains(bare))
        return GetNumberedText(false);
    const QString saved = m_text;
    m_text.replace(bare, QStringLiteral("\\super[\\chftn]"));
    QString numbered = GetNumberedText(false);
    m_text = saved;
    return numbered;
}

QString CRichBox::WorkingText()
{
    return WorkingTextOf(GetNumberedText(m_nFootnoteStart == 0));
}

QString CRichBox::WorkingTextOf(const QString& numbered) const
{
    return WorkingTextOf(numbered, m_pOwner ? m_pOwner->m_DocText : QString());
}

QString CRichBox::WorkingTextOf(const QString& numbered, const QString& documentText) const
{
    QString head, tail;
    WorkingPartsOf(numbered, documentText, &head, &tail);
    return head + numbered + tail;
}

void CRichBox::WorkingPartsOf(const QString& numbered, const QString& documentText, QString* head, QString* tail) const
{
    *head = !documentText.isEmpty() ? documentText : kBoxDefaultHeader;
    *tail = WorkingTailOf(numbered, m_nFlags);
}

QString CRichBox::WorkingTailOf(const QString& numbered, int objectFlags)
{
    const bool lone = (objectFlags & kEndsWithParagraph) && numbered.endsWith(QLatin1String("\\par}"));
    return lone ? QStringLiteral("}") : RtfOutput::kParagraphEnd;
}

bool CRichBox::MeasureRequest(QString* working, int* start, int* width, unsigned* flags)
{
    QString head, body, tail;
    if (!MeasureRequestParts(&head, &body, &tail, start, width, flags))
        return false;
    *working = head + body + tail;
    return true;
}

void CRichBox::MeasureRequestFlags(int* start, int* width, unsigned* flags) const
{
    *start = m_nStartChar;
    *width = HasColumns() ? m_nColumnWidth : m_nWidth;
    *flags = CRichTextFormatter::kMeasure | (MeasuresAtItsWidth() ? CRichTextFormatter::kKeepWidth : 0u);
}

bool CRichBox::MeasuresAtItsWidth() const
{
    if ((m_nLayoutFlags & kFixedWidth) || HasColumns())
        return true;
    // A flowing box takes its pieces' widths from the page and is written
    // as its text alone: its narrowed width is read only by what keeps the
    // box once it is written (the page views, the saved report) and by a
    // box lined up with an anchor. Measured again at the width it kept, it
    // has the height it had (narrowing keeps the height). Finding the
    // narrowed width is most of the cost of measuring a paragraph.
    const CReportState* report = ReportStateOf(m_pOwner);
    return report && !report->KeepsPlacedObjects() && IsFlowing() && m_nAlignKind == 0;
}

QString CRichBox::NumberedFrom(int footnoteStart, int* next) const
{
    int running = std::max(footnoteStart, 1);
    *next = running;
    if (!SpellsNoteMark())
        return m_text;
    QString numbered;
    QList<Footnote> footnotes;
    QString references;
    RenumberFootnoteMarks(numbered, m_text, running, footnotes, references);
    *next = std::max(*next, running);
    return numbered;
}

int CRichBox::FootnoteAfter(int footnoteStart) const
{
    return std::max(footnoteStart, 1) + (SpellsNoteMark() ? FootnoteNumbersTaken(m_text) : 0);
}

std::shared_ptr<RichBoxNumberingAhead> CRichBox::NumberingAhead(int footnoteStart)
{
    m_numberingAhead.reset();
    if (SpellsNoteMark())
        m_numberingAhead = std::make_shared<RichBoxNumberingAhead>(m_text, std::max(footnoteStart, 1));
    return m_numberingAhead;
}

bool CRichBox::NumbersAsAhead(const RichBoxNumberingAhead* numbering) const
{
    // As NumberedText numbers the box for its measurement: from its start,
    // with no flags unless a web page.
    return numbering && m_numberingAhead.get() == numbering && SpellsNoteMark()
        && !(m_pOwner && m_pOwner->Form().WritesWebPages())
        && numbering->Start() == (m_nFootnoteStart > 0 ? m_nFootnoteStart : 1)
        && IsStillTheText(numbering->Source(), m_text);
}

bool CRichBox::MeasureRequestParts(QString* head, QString* body, QString* tail, int* start, int* width,
    unsigned* flags)
{
    if (IsHidden() || m_text.isEmpty() || m_nHeight != 0)
        return false;
    // Marks not numbered yet take their numbers from the report when the
    // box is placed; numbered ones are read without counting them again.
    const bool marks = SpellsNoteMark();
    if (marks && m_nFootnoteStart == 0)
        return false;
    *body = marks ? NumberedText(false, true) : m_text;
    WorkingPartsOf(*body, m_pOwner ? m_pOwner->m_DocText : QString(), head, tail);
    MeasureRequestFlags(start, width, flags);
    return true;
}

bool CRichBox::MeasureRequestOnceNumbered(const QString& numbered, const QString& documentText, QString* head,
    QString* tail, int* start, int* width, unsigned* flags) const
{
    // Pagination measures a flowing box of no fixed height again, and any
    // other box only while it has no height.
    const bool measuredAgain = IsFlowing() && !(m_nLayoutFlags & kFixedHeight);
    if (IsHidden() || m_text.isEmpty() || (m_nHeight != 0 && !measuredAgain))
        return false;
    WorkingPartsOf(numbered, documentText, head, tail);
    MeasureRequestFlags(start, width, flags);
    return true;
}

QString CRichBox::GetPageText(int pageIndex)
{
    if (m_nPageCount <= 1)
        return m_text;
    int from = 0, to = -1;
    for (int i = 0; i < m_pieceEnds.size() && i < m_piecePages.size(); ++i) {
        if (m_piecePages[i] < pageIndex)
            from = m_pieceEnds[i];
        else if (m_piecePages[i] == pageIndex && pageIndex < m_nPageCount - 1)
            to = m_pieceEnds[i];
    }
    const QString working = WorkingText();
    CRtfConverter converter;
    int start = from, end = to;
    converter.ExtractRange(working, &start, &end);
    if (start < 0 || start > working.size())
        return QString();
    if (end < start || end > working.size())
        end = int(working.size());
    return working.mid(start, end - start);
}

bool CRichBox::ContainsText(const QString& text, bool matchCase) const
{
    if (text.isEmpty() || m_text.isEmpty())
        return false;
    QString plain = m_text;
    RtfToPlain(plain);
    return matchCase ? plain.contains(text) : plain.toUpper().contains(text);
}

void CRichBox::SplitIntoLines(CMyDC*, const QString& firstPrefix, const QString& otherPrefix, int indent)
{
    const COutputForm& form = m_pOwner ? m_pOwner->Form() : COutputForm::Of(CGenDoc::kRtf);
    const QString separator = form.WritesWebPages() ? QStringLiteral("<br>") : QStringLiteral("\\line");
    if (form.WritesWebPages() || form.IsPlainText()) {
        m_text = separator + firstPrefix + m_text;
        return;
    }
    const QString protectedMark = QStringLiteral("{***}\\chftn");
    QString body = m_text;
    body.replace(QLatin1String("\\chftn"), protectedMark);
    const QString header = m_pOwner && !m_pOwner->m_DocText.isEmpty() ? m_pOwner->m_DocText : kBoxDefaultHeader;
    const QString working = header + body + RtfOutput::kParagraphEnd;
    QList<int> starts;
    CRichTextFormatter& formatter = TheRichTextFormatter();
    formatter.GetRichTextLineStarts(working, std::max(1, m_nWidth - indent), CacheKey(), &starts);
    const int count = formatter.CharacterCount(working);
    QString result;
    CRtfConverter converter;
    for (int i = 0; i < starts.size(); ++i) {
        int start = starts[i];
        int end = i + 1 < starts.size() ? starts[i + 1] : count;
        converter.ExtractRange(working, &start, &end, CRtfConverter::kExtractKeepStart);
        QString line = start >= 0 && end >= start ? working.mid(start, end - start) : QString();
        line.replace(protectedMark, QLatin1String("\\chftn"));
        while (line.endsWith(u' ') || line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        if (line.endsWith(QLatin1String("\\par")))
            line.chop(4);
        result += (i == 0 ? firstPrefix : separator + otherPrefix) + line;
    }
    m_text = result;
}

// --- The file record ----------------------------------------------------------------------

void CRichBox::Serialize(CLayoutArchive& archive)
{
    CDrawObj::Serialize(archive);
    if (archive.IsStoring()) {
        if (archive.Form().KeepsRecords())
            WriteRecord(archive);
    } else if (!archive.Failed()) {
        ReadRecord(archive);
    }
    m_nStartChar = 0;
}

void CRichBox::WriteRecord(CLayoutArchive& archive)
{
    archive.WriteString(m_prefix);
    archive.WriteString(m_text);
    archive.WriteString(m_suffix);
    archive.WriteInt(m_nCharCount);
    archive.WriteInt(qint32(m_pieceEnds.size()));
    for (int end : std::as_const(m_pieceEnds))
        archive.WriteInt(end);
    // The record follows the version the file is written as, so that its
    // reader finds what it expects: files before pieces were kept have an
    // (empty) obsolete array and no pieces, which reading rebuilds.
    const int version = archive.FileVersion();
    if (version >= kVersionObsoleteArrayFirst && version < kVersionPieces)
        archive.WriteInt(0);
    for (int value : {m_nLastPageHeight, m_nScreenHeightLimit, m_nLayoutFlags})
        archive.WriteInt(value);
    archive.WriteByte(quint8(m_nAlignKind));
    for (int value : {m_nAnchorX, m_nColumns, m_nColumnWidth, m_nColumnSpacing, m_nFootnoteStart})
        archive.WriteInt(value);
    archive.WriteString(m_footnoteTexts);
    archive.WriteString(m_footnoteRefs);
    archive.WriteInt(m_pFrame ? m_pFrame->m_nId : 0);
    if (version < kVersionPieces)
        return;
    archive.WriteInt(qint32(m_piecePages.size()));
    for (int page : std::as_const(m_piecePages))
        archive.WriteInt(page);
    archive.WriteInt(qint32(m_pieceRects.size()));
    for (const PageRect& rect : std::as_const(m_pieceRects))
        for (int value : {rect.left, rect.top, rect.right, rect.bottom})
            archive.WriteInt(value);
}

void CRichBox::ReadRecord(CLayoutArchive& archive)
{
    const int version = archive.FileVersion();
    m_prefix = archive.ReadString();
    m_text = archive.ReadString();
    m_suffix = archive.ReadString();
    m_nCharCount = archive.ReadInt();
    ClearPieces();
    const qint64 ends = archive.ReadCount(4);
    for (qint64 i = 0; i < ends; ++i)
        m_pieceEnds.append(archive.ReadInt());
    if (version >= kVersionObsoleteArrayFirst && version < kVersionPieces) {
        const qint64 obsolete = archive.ReadCount(4);
        for (qint64 i = 0; i < obsolete; ++i)
            archive.ReadInt();
    }
    m_nLastPageHeight = archive.ReadInt();
    m_nScreenHeightLimit = archive.ReadInt();
    m_nLayoutFlags = archive.ReadInt();
    m_nAlignKind = archive.ReadByte();
    m_nAnchorX = archive.ReadInt();
    m_nColumns = archive.ReadInt();
    m_nColumnWidth = archive.ReadInt();
    m_nColumnSpacing = archive.ReadInt();
    m_nFootnoteStart = archive.ReadInt();
    m_footnoteTexts = archive.ReadString();
    m_footnoteRefs = archive.ReadString();
    m_nStoredFrameId = archive.ReadInt();
    m_pFrame = nullptr;
    if (version >= kVersionPieces) {
        const qint64 pages = archive.ReadCount(4);
        for (qint64 i = 0; i < pages; ++i)
            m_piecePages.append(archive.ReadInt());
        const qint64 rects = archive.ReadCount(16);
        for (qint64 i = 0; i < rects; ++i) {
            PageRect rect;
            rect.left = archive.ReadInt();
            rect.top = archive.ReadInt();
            rect.right = archive.ReadInt();
            rect.bottom = archive.ReadInt();
            m_pieceRects.append(rect);
        }
    } else if (!archive.Failed()) {
        RebuildPieces(archive);
    }
    if (archive.Failed())
        return;
    if (m_pieceRects.size() != m_pieceEnds.size() || m_piecePages.size() != m_pieceEnds.size()) {
        // Pieces that do not match are measured again rather than trusted.
        ClearPieces();
        m_nHeight = 0;
    }
}

void CRichBox::RebuildPieces(CLayoutArchive& archive)
{
    CReportState defaults;
    CReportState* report = ReportStateOf(archive.GetDocument());
    CReportState& state = report ? *report : defaults;
    const int columns = std::max(1, m_nColumns);
    const bool multi = m_nColumns > 1;
    const int count = int(m_pieceEnds.size());
    for (int i = 0; i < count; ++i) {
        const int column = i % columns;
        const int pageIndex = i / columns;
        if (column == 0 && pageIndex > 0) {
            ++state.m_nRunningPage;
            state.m_nRunningY = 0;
        }
        PageRect rect{state.m_nMarginLeft, state.m_nMarginTop + state.m_nRunningY,
            state.m_nOptionsPaperWidth - state.m_nMarginRight, state.m_nOptionsPaperHeight - state.m_nMarginBottom};
        if (multi)
            rect.right = rect.left + m_nColumnWidth;
        if (i == count - 1 && m_nLastPageHeight > 0 && !multi)
            rect.bottom = rect.top + m_nLastPageHeight;
        rect = rect.Translated(column * (m_nColumnWidth + m_nColumnSpacing), 0);
        m_pieceRects.append(rect);
        m_piecePages.append(pageIndex);
    }
    if (count > 0)
        state.m_nRunningY = m_nLastPageHeight > 0 && !multi ? m_pieceRects.back().bottom - state.m_nMarginTop : 0;
}

void CRichBox::ClearPieces()
{
    m_pieceEnds.clear();
    m_piecePages.clear();
    m_pieceRects.clear();
}

void CRichBox::AfterLoad(CGenDoc* document)
{
    CDrawObj::AfterLoad(document);
    m_pFrame = document && m_nStoredFrameId && m_nStoredFrameId != m_nId ? document->FindObject(m_nStoredFrameId)
                                                                          : nullptr;
}

// --- Output forms -------------------------------------------------------------------------

RichBoxWrittenRtf CRichBox::WrittenRtfOf(const QString& source, int format, bool judgeVisible, QString* written)
{
    RichBoxWrittenRtf made;
    made.source = source;
    made.format = format;
    QString text = source;
    ExpandCharsetRuns(text);
    made.empty = text.isEmpty();
    made.blank = text == QLatin1String(" ");
    if (judgeVisible)
        made.visible = !made.empty && GetPlainTextLength(text) > 0 && !source.trimmed().isEmpty() ? 1 : 0;
    text.replace(QLatin1String("\\caps "), QLatin1String("\\scaps "));
    // Most texts have no dash: looked for first, a text without one is
    // left as it is.
    if (text.contains(QChar(0x2013)))
        text.replace(QChar(0x2013), QLatin1String("\\endash "));
    if (text.contains(QChar(0x2014)))
        text.replace(QChar(0x2014), QLatin1String("\\emdash "));
    AppendEscapedText(made.bytes, format, text);
    if (written)
        *written = std::move(text);
    return made;
}

int CRichBox::WrittenRtfFormat() const
{
    // Only a report written as it is laid out writes its boxes soon after
    // they are measured: one kept whole would hold every box's form.
    const CReportState* report = ReportStateOf(m_pOwner);
    if (!report || report->KeepsPlacedObjects() || !m_pOwner->Form().WritesRtfFile())
        return -1;
    return m_pOwner->m_nOutputFormat;
}

void CRichBox::WriteOutputForm(CLayoutArchive& archive)
{
    // Written, the box is laid out no more as a rule: its numbering goes,
    // and so does its written form made ahead.
    const auto release = qScopeGuard([this] {
        ForgetNumbering();
        m_writtenRtf.reset();
    });
    CGenDoc* doc = archive.GetDocument();
    const COutputForm& form = archive.Form();
    if (form.WritesRtfFile()) {
        archive.WriteOutputText(m_prefix);
        const bool startOfPage = doc && doc->m_nStartOfPage;
        // The form made ahead serves while the text is the one it was made
        // of (a changed text no longer shares its characters with it).
        const RichBoxWrittenRtf* ahead = m_writtenRtf.get();
        if (ahead
            && !(IsStillTheText(ahead->source, m_text)
                && ahead->format == archive.OutputFormat() && (!startOfPage || ahead->visible >= 0)
                && m_nSavedValue3 <= 0))
            ahead = nullptr;
        QString text;
        RichBoxWrittenRtf made;
        if (!ahead) {
            made = WrittenRtfOf(m_text, archive.OutputFormat(), startOfPage, &text);
            ahead = &made;
        }
        if (!ahead->empty || !startOfPage) {
            if (doc) {
                doc->m_nOutputState = 0;
                if (startOfPage) {
                    if (ahead->visible > 0)
                        doc->m_nStartOfPage = 0;
                } else if (m_prefix.isEmpty()) {
                    if (!doc->m_nNoSeparator)
                        archive.WriteOutputText(QStringLiteral("\n\\par\\pard "));
                    else if (ahead->blank)
                        doc->m_nOutputState = 2;
                    doc->m_nNoSeparator = 0;
                }
            } else if (m_prefix.isEmpty()) {
                archive.WriteOutputText(QStringLiteral("\n\\par\\pard "));
            }
            archive.WriteRaw(ahead->bytes);
            if (m_nSavedValue3 > 0) {
                const int lines = m_nSavedValue3 * kBoxTwipsPerInch / (GetRtfLineSpacing(text) * kBoxUnitsPerInch);
                if (lines > 0)
                    archive.WriteRaw(QByteArray("\\line").repeated(lines) + ' ');
            }
        }
        archive.WriteOutputText(m_suffix);
        return;
    }
    if (form.WritesWebPages()) {
        QString numbered = GetNumberedText(true);
        // A box of an HTML report holds HTML; RTF is turned into escaped
        // HTML (its footnotes numbered as RTF first) rather than written as
        // markup.
        int running = m_nFootnoteStart > 0 ? m_nFootnoteStart : 1;
        QList<Footnote> footnotes;
        QString references, rtf;
        RenumberFootnoteMarks(rtf, m_text, running, footnotes, references);
        if (LooksLikeRtf(rtf))
            numbered = TheRtfConverter().ToPlainText(rtf, CRtfConverter::kPlainHtml);
        if (!numbered.isEmpty())
            archive.WriteOutputText(numbered);
        if (doc)
            doc->m_nOutputState = 0;
        return;
    }
    if (form.IsPlainText()) {
        if (!m_text.isEmpty()) {
            // Note marks stand as their numbers; the notes themselves are
            // written where the report gathers them. Plain text has no
            // superscript: a mark not in brackets gets them, so that its
            // number cannot run into the word before ("1851[1]", not "18511").
            QString text = kTextHeader + NumberedPlainMarks() + RtfOutput::kParagraphEnd;
            ExpandCharsetRuns(text);
            RtfToPlain(text);
            QByteArray bytes;
            for (const QString& line : WrapLines(text, kTextWrapWidth))
                bytes += line.toUtf8() + '\n';
            archive.WriteRaw(bytes);
        }
        if (doc)
            doc->m_nOutputState = 0;
        return;
    }
    if (doc)
        doc->m_nOutputState = 0;
}

// --- Placement on report pages ---------------------------------------------------------------

void CRichBox::QueueFootnotes(CFlowPage& page, const QString& working)
{
    if (page.HasQueuedFootnotes(this) || !SpellsNoteMark())
        return;
    const QList<Footnote> footnotes = NumberingFrom(m_nFootnoteStart > 0 ? m_nFootnoteStart : 1, 0u, 0, true).footnotes;
    const QList<CRichTextFormatter::Run> runs = TheRichTextFormatter().SuperscriptRuns(working);
    qsizetype next = 0;
    for (const Footnote& footnote : std::as_const(footnotes)) {
        const QString number = FootnoteNumberText(footnote.number);
        while (next < runs.size() && runs[next].text.trimmed() != number)
            ++next;
        if (next == runs.size())
            break;
        // The limit lies after the mark, so that the mark's line goes on
        // the page that shows its footnote.
        page.QueueFootnote(this, runs[next].position + 1, FootnoteAsRtf(footnote));
        ++next;
    }
}

void CRichBox::MeasureWhole(const QString& working, int pageIndex, int savedFlow)
{
    m_nPageCount = 1;
    ClearPieces();
    if (pageIndex == 0 && IsFlowing())
        m_nYOnPage = savedFlow;
    PageRect rect{0, 0, HasColumns() ? m_nColumnWidth : m_nWidth, 0};
    const unsigned flags = CRichTextFormatter::kMeasure | (MeasuresAtItsWidth() ? CRichTextFormatter::kKeepWidth : 0u);
    // Measured ahead on a worker when pages are laid out: the formatter
    // takes that measurement only when it was made of this very text.
    // The written form made with it is kept for writing the box.
    CRichTextFormatter::Measured ahead;
    std::shared_ptr<const RichBoxWrittenRtf> written;
    CRichBoxMeasurer* const measurer = CRichBoxMeasurer::Active();
    const bool taken = measurer && measurer->Take(this, &ahead, &written);
    if (written)
        m_writtenRtf = std::move(written);
    if (taken)
        m_nCharCount = TheRichTextFormatter().MeasureAdopting(working, m_nStartChar, &rect, flags, &ahead);
    else
        m_nCharCount = TheRichTextFormatter().DrawRichText(nullptr, working, m_nStartChar, -1, &rect, flags, kWhite,
            CacheKey());
    if (HasColumns())
        m_nWidth = m_nColumnWidth;
    else if (!(m_nLayoutFlags & kFixedWidth))
        m_nWidth = rect.Width();
    m_nHeight = m_nCharCount < 1 ? 0 : rect.Height();
}

void CRichBox::PlacePieces(CFlowPage* page, const QString& working, int pageIndex, const PageRect& savedContent,
    int savedFlow)
{
    CRichTextFormatter& formatter = TheRichTextFormatter();
    int limit = page ? page->GetFootnoteLimit(this) : -1;
    int start = m_nStartChar;
    for (int i = 0; i < m_pieceEnds.size(); ++i)
        if (m_piecePages[i] < pageIndex)
            start = m_pieceEnds[i];
    // Pieces of this page from an earlier placement go.
    for (int i = int(m_pieceEnds.size()) - 1; i >= 0; --i) {
        if (m_piecePages[i] >= pageIndex) {
            m_pieceEnds.removeAt(i);
            m_piecePages.removeAt(i);
            m_pieceRects.removeAt(i);
        }
    }
    const int firstStart = start;
    int column = 0;
    PageRect area;
    for (int round = 0; round < kMaxAreasPerPage; ++round) {
        PageRect columnArea;
        if (column > 0) {
            columnArea = area.Translated(column * (m_nColumnWidth + m_nColumnSpacing), 0);
            columnArea.right = columnArea.left + m_nColumnWidth;
        } else {
            if (!IsFlowing() || !page) {
                area = savedContent.Translated(m_nXOnPage, m_nYOnPage);
                area.right = area.left + m_nWidth;
            } else if (!page->PlaceBox(area, -1)) {
                break;
            }
            if (HasColumns() && page)
                page->FitsOnPage(area, page->content.bottom - area.bottom);
            columnArea = area;
        }
        PageRect rect = columnArea;
        // The outdent reaches into the margin, never under a picture
        // the text flows beside.
        if (m_nOutdent > 0 && page && rect.left > page->wideContent.left && rect.left <= page->content.left)
            rect.left = std::max(page->wideContent.left, rect.left - m_nOutdent);
        if (HasColumns())
            rect.right = rect.left + m_nColumnWidth;
        else if (!IsFlowing() || !page)
            rect.right = rect.left + m_nWidth;

        const int target = limit >= 0 ? limit : m_nCharCount;
        PageRect fit = rect;
        int end = formatter.MeasureRichText(working, start, limit, &fit, CacheKey());
        if (end == start && m_nCharCount - start == 1) {
            // Only the closing paragraph mark is left: it takes a sliver.
            end = m_nCharCount;
            fit.bottom = fit.top + std::min(kLoneCharacterHeight, std::max(0, columnArea.Height()));
        } else if (end < target && end > start && page && IsFlowing()) {
            // Taller than the area: take more of the page when it allows.
            PageRect all{rect.left, rect.top, rect.right, rect.top + 1000000};
            formatter.MeasureRichText(working, start, limit, &all, CacheKey());
            PageRect grown = columnArea;
            if (column == 0 && page->FitsOnPage(grown, all.bottom - columnArea.bottom)) {
                area = grown;
                fit = rect;
                fit.bottom = grown.bottom;
                end = formatter.MeasureRichText(working, start, limit, &fit, CacheKey());
            }
        }
        if (end == start && target > start && IsFlowing() && page) {
            // Not one line fits: the area goes back and the next is asked for.
            page->ShrinkArea(area, area.Height());
            page->SetFlowPosition(area.bottom - page->content.top);
            column = 0;
            continue;
        }
        if (end > start && page && IsFlowing() && fit.bottom < columnArea.bottom)
            page->ShrinkArea(columnArea, columnArea.bottom - fit.bottom);

        m_pieceEnds.append(end);
        m_piecePages.append(pageIndex);
        m_pieceRects.append(fit);
        if (m_pieceEnds.size() == 1) {
            m_position = fit;
            m_nPageX = fit.left;
            m_nPageY = fit.top;
        } else {
            m_position.bottom = fit.bottom;
        }
        if (!IsFlowing() || !page)
            break;
        page->SetFlowPosition((column > 0 ? columnArea.bottom : fit.bottom) - page->content.top);
        start = end;
        if (limit >= 0 && end >= limit) {
            limit = page->AddFootnoteSeparator(this) ? page->GetFootnoteLimit(this) : -1;
            page->SetFlowPosition(fit.top - page->content.top);
            m_pieceEnds.removeLast();
            m_piecePages.removeLast();
            m_pieceRects.removeLast();
            start = firstStart;
            for (int i = 0; i < m_pieceEnds.size(); ++i)
                if (m_piecePages[i] == pageIndex)
                    start = m_pieceEnds[i];
            continue;
        }
        if (limit < 0 && end >= m_nCharCount)
            break;
        if (HasColumns() && column + 1 < m_nColumns)
            ++column;
        else
            column = 0;
    }

    // Continuation.
    int placedEnd = firstStart;
    bool placedHere = false;
    for (int i = 0; i < m_pieceEnds.size(); ++i) {
        if (m_piecePages[i] == pageIndex) {
            placedEnd = std::max(placedEnd, m_pieceEnds[i]);
            placedHere = true;
        }
    }
    const bool advanced = placedEnd > firstStart;
    const bool pending = placedEnd < m_nCharCount || (page && page->HasPendingContent());
    if (IsFlowing() && page && pending && (advanced || savedFlow > 0)) {
        int marker;
        if (!placedHere) {
            if (pageIndex == 0)
                ++m_nFirstPage;
            marker = -2;
        } else {
            if (pageIndex == m_nPageCount - 1)
                ++m_nPageCount;
            marker = -1;
        }
        page->SetFlowPosition(marker);
        return;
    }
    if (!IsFlowing() || m_nAlignKind > 0)
        m_nLastPageHeight = 0;
    else if (m_nPageCount > 1 || m_pieceEnds.size() > 1)
        m_nLastPageHeight = savedContent.Height();
    else
        m_nLastPageHeight = std::min(m_nHeight, std::max(0, savedContent.Height() - savedFlow));
    if (!IsFlowing() && m_nAlignKind > 0)
        ApplyAnchor(m_nAlignKind, m_nAnchorX);
}

void CRichBox::AlignFlowToLineGrid(ReportPage* page, const QString& working)
{
    auto* flowPage = dynamic_cast<CFlowPage*>(page);
    if (!flowPage || !IsFlowing() || m_nPageCount != 1 || !(m_nOutdent > 0 || (m_nLayoutFlags & kLineGrid)))
        return;
    if (flowPage->flow < 0)
        return;
    const int gap = flowPage->AlignToLineGrid(GetRtfLineSpacing(working));
    if (gap > 0)
        m_nSavedValue3 = gap;
}

void CRichBox::DrawOnPage(CMyDC& dc, int pass1, int pass2, ReportPage* reportPage)
{
    if (IsHidden() || m_text.isEmpty() || !reportPage || reportPage->number < m_nFirstPage)
        return;
    auto* page = dynamic_cast<CFlowPage*>(reportPage);
    const int pageIndex = reportPage->number - m_nFirstPage;
    const bool withinPages = reportPage->number <= m_nFirstPage + m_nPageCount - 1;
    if (pass2) {
        // The last pass: the flow goes below every piece of the last page.
        if (pageIndex == m_nPageCount - 1) {
            int bottom = -1;
            for (int i = 0; i < m_pieceRects.size(); ++i)
                if (m_piecePages[i] == pageIndex)
                    bottom = std::max(bottom, m_pieceRects[i].bottom);
            if (bottom >= 0)
                reportPage->flow = bottom - reportPage->content.top;
        }
        return;
    }
    if (!withinPages)
        return;
    const PageRect savedContent = reportPage->content;
    const int savedFlow = reportPage->flow;
    // Placed (the first pass), the box keeps its numbering until it is.
    const QString numbered = NumberedText(m_nFootnoteStart == 0, pass1 != 0);
    const bool measure = (pass1 || m_bSizedInChart) && m_nHeight == 0;
    QString working, head, tail;
    WorkingPartsOf(numbered, m_pOwner ? m_pOwner->m_DocText : QString(), &head, &tail);
    // A box about to be measured whose working text a worker measured
    // already, from just these parts, takes the text the worker joined: it
    // is not joined a second time, and taking the measurement knows it for
    // the text measured without reading it through.
    CRichBoxMeasurer* const measurer = measure ? CRichBoxMeasurer::Active() : nullptr;
    if (!measurer || !measurer->MeasuredText(this, head, numbered, tail, &working))
        working = head + numbered + tail;
    if (pass1 || m_bSizedInChart) {
        // Measured before its notes are queued: a measurement made ahead
        // brings the text's superscript runs with it, so that finding the
        // note marks does not read the text a second time.
        if (measure)
            MeasureWhole(working, pageIndex, savedFlow);
        if (page && pageIndex == 0)
            QueueFootnotes(*page, working);
        bool placed = true;
        if (measure) {
            if (m_nCharCount < 1) {
                const PageRect empty{savedContent.left, savedContent.top + std::max(savedFlow, 0), savedContent.left,
                    savedContent.top + std::max(savedFlow, 0)};
                m_pieceEnds = {0};
                m_piecePages = {pageIndex};
                m_pieceRects = {empty};
                m_position = empty;
                m_nPageX = empty.left;
                m_nPageY = empty.top;
                m_nLastPageHeight = 0;
                placed = false;
            }
        }
        if (placed) {
            PlacePieces(page, working, pageIndex, savedContent, savedFlow);
            if (reportPage->flow == -1 || reportPage->flow == -2) {
                m_bSizedInChart = 0;
                if (pass1)
                    return;
            }
        }
        AlignFlowToLineGrid(reportPage, working);
        m_bSizedInChart = 0;
        if (pass1)
            return;
    }
    m_nFlags |= kDrawn;
    for (int i = 0; i < m_pieceEnds.size(); ++i) {
        if (m_piecePages[i] != pageIndex)
            continue;
        const int from = i == 0 ? m_nStartChar : m_pieceEnds[i - 1];
        DrawPiece(dc, working, from, m_pieceEnds[i], m_pieceRects[i], reportPage);
    }
}

void CRichBox::DrawPiece(CMyDC& dc, const QString& working, int from, int to, PageRect rect, ReportPage* page)
{
    if (rect.Height() <= 0)
        return;
    const PageRect unmoved = rect;
    if (CReportState* report = ReportStateOf(m_pOwner))
        rect = rect.Translated(report->m_nPageOffsetX, report->m_nPageOffsetY);
    if (!IsFlowing()) {
        rect = PageRect{rect.left, rect.top, rect.left + m_nWidth, rect.top + m_nHeight};
    } else if (m_nAlignKind == 1 || m_nAlignKind == 2) {
        const int height = rect.Height();
        const int dx = m_nAlignKind == 1 ? m_nAnchorX - m_nWidth / 2 : m_nAnchorX - m_nWidth;
        rect = rect.Translated(dx, -height);
        rect.bottom = std::min(rect.bottom, rect.top + height);
    }
    PageRect device = rect;
    dc.LPtoDPRect(device);
    bool used = false;
    if (dc.Painter() ? dc.IsRectVisible(device) : true) {
        if (m_pFrame) {
            const int b = m_pFrame->m_nBorderWidth;
            const int h = b >> 1;
            m_pFrame->m_nWidth = rect.Width() + 2 * h + 16;
            m_pFrame->m_nHeight = m_nHeight + b + 6;
            m_pFrame->m_nFirstPage = m_nFirstPage;
            m_pFrame->m_nPageCount = 1;
            if (auto* flowPage = dynamic_cast<CFlowPage*>(page))
                m_pFrame->m_nXOnPage = flowPage->marginLeft - flowPage->wideContent.left - h - 8;
            m_pFrame->m_nYOnPage = -3 - b;
            m_pFrame->DrawOnPage(dc, 0, 0, page);
        }
        PageRect drawn = rect;
        const unsigned flags = (m_nLayoutFlags & kFixedHeight) ? CRichTextFormatter::kKeepBottom : 0u;
        const int end = TheRichTextFormatter().DrawRichText(&dc, working, from, to, &drawn, flags, kWhite, CacheKey());
        used = end > from || !rect.IsEmpty();
    }
    if (page && page->number == m_nFirstPage + m_nPageCount - 1)
        page->flow = (used ? unmoved.bottom : unmoved.top) - page->content.top;
}

void CRichBox::Draw(CMyDC& dc, int pass1, int pass2)
{
    if (IsHidden() || pass2)
        return;
    const QString working = WorkingText();
    CRichTextFormatter& formatter = TheRichTextFormatter();
    if (pass1) {
        if (m_nHeight == 0) {
            PageRect rect{0, 0, m_nWidth, kScreenMeasureHeight};
            const unsigned flags = CRichTextFormatter::kMeasure
                                   | ((m_nLayoutFlags & kFixedWidth) ? CRichTextFormatter::kKeepWidth : 0u);
            m_nCharCount = formatter.DrawRichText(nullptr, working, m_nStartChar, -1, &rect, flags, kWhite, CacheKey());
            m_nWidth = rect.Width();
            m_nHeight = rect.Height();
        }
        return;
    }
    // The page views show the pages one below the other. A limit of 0 means
    // none: a page shows all of its piece.
    const int pageGap = m_pOwner ? m_pOwner->m_nPageGap : 0;
    const int paperHeight = m_pOwner ? m_pOwner->m_nPaperHeight : 1100;
    const CReportState* report = ReportStateOf(m_pOwner);
    const int topOffset = report ? report->m_nMarginTop : 0;
    const int pieceHeight = m_nScreenHeightLimit > 0 ? std::min(m_nHeight, m_nScreenHeightLimit) : m_nHeight;
    int from = m_nStartChar;
    bool seen = false;
    for (int page = m_nFirstPage; page < m_nFirstPage + std::max(1, m_nPageCount); ++page) {
        const int top = page == m_nFirstPage ? m_nPageY : (paperHeight + pageGap) * (page - 1) + topOffset;
        PageRect rect{m_nPageX, top, m_nPageX + m_nWidth, top + pieceHeight};
        PageRect measured = rect;
        const int end = formatter.MeasureRichText(working, from, -1, &measured, CacheKey());
        PageRect device = rect;
        dc.LPtoDPRect(device);
        const bool visible = dc.IsRectVisible(device);
        if (visible) {
            seen = true;
            m_nFlags |= kDrawn;
            PageRect drawn = rect;
            formatter.DrawRichText(&dc, working, from, end, &drawn, CRichTextFormatter::kKeepBottom, kWhite,
                CacheKey());
        } else if (seen) {
            break;
        }
        if (end <= from)
            break;
        from = end;
    }
}

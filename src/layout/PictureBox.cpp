/*
 * Fits a picture into a framed box, places its title and caption around it, and draws, stores and
 * exports the whole. FitPicture sets the box from the proportions of the picture; LayoutTexts then
 * measures the texts into rectangles relative to the top left of the box. The flag m_bNeedsLayout
 * ties the two together: whatever changes the size or the texts sets it, and the drawing and
 * output methods lay out again before they read the rectangles. On a report page DrawOnPage first
 * places the box in the flow and in a later pass draws it there. Serialize either keeps the record
 * or hands over to the RTF and HTML writers.
 */
#include "layout/PictureBox.h"

#include "database/TamrixDoc.h"
#include "foundation/FontFitting.h"
#include "foundation/RtfConverter.h"
#include "foundation/TextEncoding.h"
#include "layout/FlowPage.h"
#include "layout/FootnoteMarks.h"
#include "layout/FontRecord.h"
#include "layout/GenDoc.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/Measurement.h"
#include "layout/MyDC.h"
#include "layout/PictureImages.h"
#include "layout/RichTextFormatter.h"
#include "layout/ReportState.h"
#include "model/NotesSet.h"
#include "prefs/OptionsDoc.h"

#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcPictureBox, "tamrix.layout.picturebox")

namespace {

// The outer brace stays open on purpose: the texts are completed with "\\par }", which closes it.
const QString kChartTextHeader = QStringLiteral("{\\rtf1\\ansi\\deff1\\deftab720{}");
// Wide enough, at 100 inches, to measure a text as a single line before deciding whether it has to
// wrap.
constexpr int kOneLineWidth = 10000;
constexpr int kPictureUnitsPerInch = 100;

// One pointer shared by all boxes, null until it is set. It is returned by reference so that the
// setter can assign to it.
CWebPictureFiles*& WebFiles()
{
    static CWebPictureFiles* files = nullptr;
    return files;
}

// There are 1440 twips to the inch, so 150 units become 2160. The product is formed in 64 bits
// because it can exceed an int long before the result does.
int PictureTwips(int units)
{
    return int(qint64(units) * 1440 / kPictureUnitsPerInch);
}

// Stored rich text as RTF bytes: characters outside ASCII as \uN escapes.
QByteArray RtfBytes(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        if (c.unicode() < 128)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(qint16(c.unicode())) + "?";
    }
    return out;
}

// The red part sits in the lowest byte: 0x0000FF is pure red.
QColor PictureColour(quint32 colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// The fill and the frame's pen of a picture box (a hairline without width).
void SelectPictureFrameTools(CMyDC& dc, quint32 fillColour, quint32 frameColour, int width)
{
    dc.SetBrush(QBrush(PictureColour(fillColour)));
    // A Qt pen of width 0 stays one pixel wide under any transform, which gives the hairline.
    if (width > 0)
        dc.SetPen(QPen(PictureColour(frameColour), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    else
        dc.SetPen(QPen(PictureColour(frameColour), 0));
}

// The order of the four values has to stay that of WriteRect, or stored files read back wrongly.
PageRect ReadRect(CLayoutArchive& archive)
{
    PageRect rect;
    rect.left = archive.ReadInt();
    rect.top = archive.ReadInt();
    rect.right = archive.ReadInt();
    rect.bottom = archive.ReadInt();
    return rect;
}

void WriteRect(CLayoutArchive& archive, const PageRect& rect)
{
    for (int value : {rect.left, rect.top, rect.right, rect.bottom})
        archive.WriteInt(value);
}

} // namespace

CPictureBox::CPictureBox() = default;

CPictureBox::CPictureBox(const PageRect& position, CGenOptionsDoc* options, CGenDoc* document,
    const PictureFrame& frame)
    : CDrawObj(position, document)
{
    // The options have to be in place before ApplyFrame runs, because it takes the layout scale
    // from them.
    m_pOptions = options;
    if (document)
        m_pDatabaseDoc = document->m_pDatabaseDoc;
    const PageRect normal = position.Normalized();
    m_nPageX = normal.left;
    m_nPageY = normal.top;
    m_nFirstPage = 1;
    ApplyFrame(frame);
    // Replaces the text positions that ApplyFrame has just taken from the frame; ApplyPlacement or
    // a later ApplyFrame sets them again.
    m_nTitlePosition = 0;
    m_nCaptionPosition = 0;
}

CPictureBox::~CPictureBox() = default;

// Takes over the settings of a frame in the layout's scale: margin, corner radius and text gap are
// first converted to page units, while frame width and shadow offset are only scaled. Fractions
// are cut off, so a frame width of 1 at scale 0.5 becomes 0. The box keeps its size here;
// FitPicture works the new frame and margin into it.
void CPictureBox::ApplyFrame(const PictureFrame& frame)
{
    const double scale = m_pOptions ? m_pOptions->m_dLayoutScale : 1.0;
    m_frameColour = frame.frameColour;
    m_shadowColour = frame.shadowColour;
    m_fillColour = frame.fillColour;
    m_nShadowKind = frame.shadowKind;
    m_nShadowOffset = int(frame.shadowOffset * scale);
    m_nSideCode = frame.sideCode;
    m_nCornerCode = frame.cornerCode;
    m_nFrameWidth = int(frame.frameWidth * scale);
    m_nCornerFill = frame.cornerFill;
    m_nMargin = int(MeasureToPageUnitsTruncated(frame.margin) * scale);
    m_nCornerRadius = int(MeasureToPageUnitsTruncated(frame.cornerRadius) * scale);
    m_nTextGap = int(MeasureToPageUnitsTruncated(frame.textGap) * scale);
    m_nTitlePosition = frame.titlePosition;
    m_nCaptionPosition = frame.captionPosition;
    m_titleFont = frame.titleFont;
    m_captionFont = frame.captionFont;
    m_nDisplayMode = frame.displayMode;
    m_bNeedsLayout = true;
}

PictureFrame CPictureBox::FrameSettings() const
{
    PictureFrame frame;
    frame.frameColour = m_frameColour;
    frame.shadowColour = m_shadowColour;
    frame.fillColour = m_fillColour;
    frame.shadowKind = m_nShadowKind;
    frame.shadowOffset = m_nShadowOffset;
    frame.sideCode = m_nSideCode;
    frame.cornerCode = m_nCornerCode;
    frame.frameWidth = m_nFrameWidth;
    frame.cornerFill = m_nCornerFill;
    // Held in page units; measurements are ten to the unit.
    frame.margin = m_nMargin * 10;
    frame.cornerRadius = m_nCornerRadius * 10;
    frame.textGap = m_nTextGap * 10;
    frame.titlePosition = m_nTitlePosition;
    frame.captionPosition = m_nCaptionPosition;
    frame.titleFont = m_titleFont;
    frame.captionFont = m_captionFont;
    frame.displayMode = m_nDisplayMode;
    return frame;
}

// The box code only keeps the pointer and does not own the object, which must therefore outlive
// all web output or be replaced by null first.
void CPictureBox::SetWebPictureFiles(CWebPictureFiles* files)
{
    WebFiles() = files;
}

// Takes ownership of the media object and frees the one before. The present position serves as the
// room available: its top left corner stays and the box shrinks to the proportions of the picture.
void CPictureBox::SetPicture(std::unique_ptr<CDrawMediaObj> media, int boxKind, bool report)
{
    m_pMedia = std::move(media);
    m_nBoxKind = boxKind;
    PageRect rect = m_position;
    FitPicture(&rect, true, true, report);
}

void CPictureBox::ApplyPlacement(const MediaPlacement& placement, bool inlineInText)
{
    m_placement = placement;
    m_nTitlePosition = placement.titlePosition;
    m_nCaptionPosition = placement.captionPosition;
    // Without frames every measure that adds to the picture becomes 0, so a following FitPicture
    // makes the box exactly as large as the picture.
    if (!placement.frames) {
        m_nShadowOffset = 0;
        m_nSideCode = 0;
        m_nCornerCode = 0;
        m_nFrameWidth = 0;
        m_nCornerFill = 0;
        m_nMargin = 0;
        m_nCornerRadius = 0;
    }
    const int code = placement.positionCode;
    // The margin positions make no sense for a picture inside a line of text; such a box keeps its
    // placement bits, its wrapping and its fixed position as they were.
    const bool marginCode = code == 4 || code == 5;
    if (!(marginCode && inlineInText)) {
        // A new position replaces the old one.
        m_nPlacement &= ~(kWrapLeft | kWrapRight | kInRow | kMarginLeft | kMarginRight | kCentredA | kCentredB);
        switch (code) {
        case 0: m_nPlacement |= kCentredA; break;
        case 1: m_nPlacement |= kCentredB; break;
        case 2: m_nPlacement |= kWrapLeft; break;
        case 3: m_nPlacement |= kWrapRight; break;
        case 4: m_nPlacement |= kMarginLeft; break;
        case 5: m_nPlacement |= kMarginRight; break;
        default:
            if (code >= 6 && code <= 8)
                m_nPlacement |= kInRow;
            break;
        }
        // This alignment overrides the row position chosen above, so the picture is placed on its
        // own.
        if (placement.alignmentCode == 6)
            m_nPlacement &= ~kInRow;
        // Positions 2 to 5 let text run beside the picture, 0, 1 and 6 to 8 do not. Any other code
        // leaves the wrapping unchanged.
        if (code >= 2 && code <= 5)
            m_nWrap = 1;
        else if (code == 0 || code == 1 || (code >= 6 && code <= 8))
            m_nWrap = 0;
        m_bFixedPosition = 0;
    }
    // The flag is only added: passing false does not take an earlier one away.
    if (inlineInText)
        m_nFlags |= kInlineFlag;
    m_bNeedsLayout = true;
}

// Makes the box fit its picture inside the given room. The frame width and both margins are taken
// off, the picture is scaled to the rest with its proportions kept, and the border is added again.
// The result goes to the box, the media object and, when given, the caller's rectangle. Without a
// picture the room is used as it is, but never smaller than the border.
void CPictureBox::FitPicture(PageRect* rect, bool keepLeft, bool keepTop, bool report)
{
    PageRect r = rect ? rect->Normalized() : m_position.Normalized();
    const int b = m_nFrameWidth + 2 * m_nMargin;
    int width = r.Width() - b;
    int height = r.Height() - b;
    int w = 0, h = 0;
    if (m_pMedia && m_pMedia->HasPicture()) {
        w = m_pMedia->m_nPixelWidth;
        h = m_pMedia->m_nPixelHeight;
    }
    if (w > 0 && h > 0) {
        const int d = std::max(0, r.Width() - b);
        const int available = std::max(0, r.Height() - b);
        // The full width is tried first. With 200 by 200 available a picture of 400 by 200 pixels
        // gets 200 by 100; one of 100 by 200 would need a height of 400, so the height decides and
        // it gets 100 by 200.
        if (int(qint64(h) * d / w) > available) {
            width = int(qint64(w) * available / h);
            height = available;
        } else {
            width = d;
            height = int(qint64(h) * d / w);
        }
    }
    // A room smaller than the border would give negative sizes; the picture then has size 0 and
    // the box is as large as its border.
    width = std::max(0, width);
    height = std::max(0, height);
    // The edge that is kept anchors the box and the opposite one moves. MoveHandleTo relies on
    // this to hold the corner across from the dragged one.
    if (keepLeft)
        r.right = r.left + width + b;
    else
        r.left = r.right - width - b;
    if (keepTop)
        r.bottom = r.top + b + height;
    else
        r.top = r.bottom - height - b;
    if (m_pMedia) {
        m_pMedia->m_nPictureWidth = width;
        m_pMedia->m_nPictureHeight = height;
        m_pMedia->m_nOffsetX = b / 2;
        m_pMedia->m_nOffsetY = b / 2;
        m_pMedia->m_nLevel = m_nLevel;
        // The media object holds its own absolute rectangle, so every method that moves the box
        // has to move this one by the same amount.
        m_pMedia->m_position = PageRect{r.left + b / 2, r.top + b / 2, r.left + b / 2 + width, r.top + b / 2 + height};
    }
    m_position = r;
    m_nPageX = r.left;
    m_nPageY = r.top;
    m_nWidth = b + width;
    m_nHeight = b + height;
    // From here on m_nWidth and m_nHeight are the room the box takes in a chart, not its drawn
    // size, which is m_position. On a horizontal chart the spacing goes to the height and the two
    // are swapped: a box of 210 by 110 with a spacing of 20 ends with a width of 130 and a height
    // of 210.
    if (!(m_nPlacement & kFixedInside) && !report && m_pOptions) {
        const bool horizontal = m_pOptions->m_bHorizontal;
        if (horizontal)
            m_nHeight += m_pOptions->m_nHorzSpacing;
        else
            m_nWidth += m_pOptions->m_nHorzSpacing;
        if (horizontal)
            std::swap(m_nWidth, m_nHeight);
    }
    if (rect)
        *rect = r;
    // The text rectangles depend on the width and height of the box, so they are out of date now.
    m_bNeedsLayout = true;
}

QString CPictureBox::GetCaptionText() const
{
    if (!m_pMedia || m_nCaptionPosition == kNone)
        return {};
    // A caption set on the box itself wins over the one that came with the media object.
    QString caption = m_CaptionText.isEmpty() ? m_pMedia->m_Caption : m_CaptionText;
    // Only one leading asterisk is removed; a second one stays part of the caption.
    if (caption.startsWith(QLatin1Char('*')))
        caption.remove(0, 1);
    // Paragraph marks become line breaks ("\pard" and escaped backslashes
    // stay as they are).
    ParToLineBreaks(caption);
    // On a chart the caption's codes ("[I12]" and the like) read as the
    // text they stand for; a report expands them as it writes.
    if (!ReportStateOf(m_pOwner) && caption.contains(QLatin1Char('['))) {
        // When no builder is installed the codes remain in the caption as they were typed.
        if (const CNotesSet::FootnoteBuilder expand = CNotesSet::InstalledFootnoteBuilder()) {
            CTamrixDoc* database = m_pOwner ? m_pOwner->GetDatabaseDoc() : nullptr;
            caption = expand(caption, -1, nullptr, kFootnoteNoSection,
                database ? database->GetDatabase() : nullptr);
        }
    }
    return caption;
}

namespace {

// The caption's footnote marks numbered from first; the footnotes out.
QString NumberedPictureCaption(const QString& caption, int first, bool html, int endnotePage, QList<Footnote>* footnotes,
    QString* references)
{
    // Works on local lists, so a caller that needs only the numbered text may pass null for the
    // footnotes and the references. A first number below 1 counts as 1.
    int running = std::max(first, 1);
    QString numbered;
    QList<Footnote> notes;
    QString refs;
    RenumberFootnoteMarks(numbered, caption, running, notes, refs, html ? kFootnotesHtml : 0u, html ? endnotePage : 0);
    if (footnotes)
        *footnotes = notes;
    if (references)
        *references = refs;
    return numbered;
}

} // namespace

// Numbers the marks from the stored first number and leaves the report's running number alone.
// Measuring and drawing can therefore call it any number of times and get the same text, which the
// rectangles of LayoutTexts depend on.
QString CPictureBox::ShownCaptionText() const
{
    QString caption = GetCaptionText();
    const CReportState* report = ReportStateOf(m_pOwner);
    if (!report || !caption.contains(QLatin1String("\\chftn")))
        return caption;
    return NumberedPictureCaption(caption, m_nFirstFootnote, false, 0, nullptr, nullptr);
}

// Gives the caption its place in the report's footnote numbering and stores its footnotes and
// references as text. Returns the number of footnotes, 0 outside a report or without marks.
int CPictureBox::NumberCaptionFootnotes(bool renumber)
{
    CReportState* report = ReportStateOf(m_pOwner);
    const QString caption = GetCaptionText();
    if (!report || !caption.contains(QLatin1String("\\chftn")))
        return 0;
    // A number once given is kept, so that a second pass over the page shows the same marks; only
    // renumber replaces it.
    if (renumber || m_nFirstFootnote == 0)
        m_nFirstFootnote = std::max(report->m_nRunningFootnote, 1);
    const bool html = m_pOwner->Form().WritesWebPages();
    const int endnotePage = report->m_pEndnoteObject ? report->m_pEndnoteObject->m_nOutputPage : 0;
    QList<Footnote> footnotes;
    QString references;
    NumberedPictureCaption(caption, m_nFirstFootnote, html, endnotePage, &footnotes, &references);
    m_Footnote1 = FootnotesAsRtf(footnotes);
    m_Footnote2 = references;
    // Taking the larger value makes a repeated call harmless: from first number 3 with two
    // footnotes the running number becomes 5 and stays 5 the next time.
    report->m_nRunningFootnote = std::max(report->m_nRunningFootnote, m_nFirstFootnote + int(footnotes.size()));
    return int(footnotes.size());
}

// Measures one text and returns its rectangle relative to the top left corner of the box, so texts
// above or to the left get negative coordinates. The text is measured on one line first and
// wrapped to the box width only when needed. The format records the alignment chosen, which
// DrawTexts reads back from its two lowest bits. A hidden or empty text gives an empty rectangle,
// the sign for all callers to leave it out.
PageRect CPictureBox::LayoutText(const QString& text, int position, const CLogFontEx& font, bool title,
    int* format) const
{
    *format = 0;
    if (position == kNone || text.isEmpty())
        return {};
    if (position == kDefault)
        position = title ? kAbove : kBelow;
    // A box without an owner counts as a chart box. On a horizontal chart width and height change
    // places for the measuring and for the rectangles below.
    const bool chart = !(m_pOwner && !m_pOwner->IsChart()) && m_pOptions;
    int W = m_position.Normalized().Width();
    int H = m_position.Normalized().Height();
    if (chart && m_pOptions->m_bHorizontal)
        std::swap(W, H);
    const QString rtf = TextOpening(font, title) + text + QStringLiteral("\\line\n\\par }");
    CRichTextFormatter& formatter = TheRichTextFormatter();
    formatter.SetRichTextFont(font);
    auto measure = [&](int width, bool keepWidth) {
        // The height starts at 0 and is filled in by the formatter, which draws nothing when it
        // only measures.
        PageRect rect{0, 0, width, 0};
        formatter.DrawRichText(nullptr, rtf, 0, -1, &rect,
            CRichTextFormatter::kMeasure | (keepWidth ? CRichTextFormatter::kKeepWidth : 0u), 0xFFFFFF);
        return rect;
    };
    PageRect one = measure(kOneLineWidth, false);
    int w = one.Width(), t = one.Height();
    bool wrapped = false;
    // An explicit line break counts as wrapped even if the text is narrow enough. A box without
    // width cannot wrap anything and keeps the single line.
    if ((w > W || text.contains(QLatin1String("\\line "))) && W > 0) {
        wrapped = true;
        PageRect again = measure(W, false);
        w = std::min(again.Width(), W);
        t = again.Height();
        const bool side = position >= kLeftCentred && position <= kRightBottom;
        if (side && t > H) {
            // A text beside the box may be wider than the box, so a too tall one gets more width:
            // for a box of 100 by 300 first 200, then 300. The last try is kept even if the text
            // is still taller than the box.
            for (int tryWidth : {2 * W, std::max(W, H)}) {
                PageRect wider = measure(tryWidth, false);
                w = wider.Width();
                t = wider.Height();
                if (t <= H)
                    break;
            }
        }
    }
    // 1 centres, 2 aligns right and 0 aligns left. Texts left of the box are aligned right, and
    // those right of it left, so that they stand close to the box; other texts are centred unless
    // they had to wrap.
    int align = 1;
    if (position == kLeftCentred || position == kLeftBottom)
        align = 2;
    else if (position == kRightCentred || position == kRightBottom)
        align = 0;
    else if (wrapped)
        align = 0;
    *format = 0x800 | 0x100 | (wrapped ? 0x10 : 0) | align;
    // With a gap of 5, a box of 200 by 100 and a text of 80 by 20, below gives (0, 105, 200, 125)
    // and left centred gives (-85, 40, -5, 60). The limits at 0 let a side text taller than the
    // box start at its top and run out below.
    const int G = m_nTextGap;
    switch (position) {
    case kAbove: return {0, -t - G, std::max(w, W), -G};
    case kBelow: return {0, H + G, std::max(w, W), H + G + t};
    case kLeftCentred: return {-G - w, std::max(0, H / 2 - t / 2), -G, std::max(0, H / 2 - t / 2) + t};
    case kRightCentred: return {W + G, std::max(0, H / 2 - t / 2), W + G + w, std::max(0, H / 2 - t / 2) + t};
    case kLeftBottom: return {-G - w, std::max(0, H - t), -G, std::max(0, H - t) + t};
    case kRightBottom: return {W + G, std::max(0, H - t), W + G + w, std::max(0, H - t) + t};
    case kInsideTop: return {0, G, W, G + t};
    case kInsideBottom: return {0, H - t - G, W, H - G};
    default: return {};
    }
}

// Brings all text rectangles up to date with the box and clears the layout flag. It changes
// neither the box nor the page position, so it can run right before drawing or writing.
void CPictureBox::LayoutTexts()
{
    const QString title = m_pMedia ? m_pMedia->m_Title : QString();
    m_titleRect = LayoutText(title, m_nTitlePosition, m_titleFont, true, &m_nTitleFormat);
    m_captionRect = LayoutText(ShownCaptionText(), m_nCaptionPosition, m_captionFont, false, &m_nCaptionFormat);
    const int titlePosition = m_nTitlePosition == kDefault ? kAbove : m_nTitlePosition;
    const int captionPosition = m_nCaptionPosition == kDefault ? kBelow : m_nCaptionPosition;
    // Title and caption on the same side would cover each other. Above, the title moves over the
    // caption: with a gap of 5 and heights of 20 and 30 the caption takes -35 to -5 and the title
    // -60 to -40. Below, the caption moves down by the title's height, without a second gap.
    if (!m_captionRect.IsEmpty() && !m_titleRect.IsEmpty()) {
        if (captionPosition == kAbove && titlePosition == kAbove)
            m_titleRect = m_titleRect.Translated(0, -(m_captionRect.Height() + m_nTextGap));
        if (captionPosition == kBelow && titlePosition == kBelow)
            m_captionRect = m_captionRect.Translated(0, m_titleRect.Height());
    }
    // Only these two display modes show the details text. Its width comes from measuring, but its
    // height is that of the box, as it stands in place of the picture.
    if (m_nDisplayMode == 2 || m_nDisplayMode == 4) {
        m_detailsRect = LayoutText(m_Details, kInsideTop, m_captionFont, false, &m_nDetailsFormat);
        if (!m_detailsRect.IsEmpty())
            m_detailsRect.bottom = m_detailsRect.top + m_position.Normalized().Height();
    } else {
        m_detailsRect = {};
    }
    m_bNeedsLayout = false;
}

// The width of the box together with its texts. A box of 200 with a text from -85 to -5 is 285
// wide. The rectangles must be up to date, so a layout has to come first.
int CPictureBox::GetTotalWidth() const
{
    const int W = m_position.Normalized().Width();
    const int left = std::min({0, m_titleRect.IsEmpty() ? 0 : m_titleRect.left,
        m_captionRect.IsEmpty() ? 0 : m_captionRect.left});
    const int right = std::max({W, m_titleRect.IsEmpty() ? 0 : m_titleRect.right,
        m_captionRect.IsEmpty() ? 0 : m_captionRect.right});
    return right - left;
}

int CPictureBox::GetTotalHeight() const
{
    const int H = m_position.Normalized().Height();
    const int top = std::min({0, m_titleRect.IsEmpty() ? 0 : m_titleRect.top,
        m_captionRect.IsEmpty() ? 0 : m_captionRect.top});
    const int bottom = std::max({H, m_titleRect.IsEmpty() ? 0 : m_titleRect.bottom,
        m_captionRect.IsEmpty() ? 0 : m_captionRect.bottom});
    return bottom - top;
}

// Counts from the top of the box downwards, so a text above the box adds nothing here, unlike in
// GetTotalHeight.
int CPictureBox::GetHeight() const
{
    return std::max({m_nHeight, m_titleRect.IsEmpty() ? 0 : m_titleRect.bottom,
        m_captionRect.IsEmpty() ? 0 : m_captionRect.bottom});
}

// Moves the box and its picture without changing their size and without a change notice. The text
// rectangles are relative to the box and follow by themselves.
void CPictureBox::SetPagePosition(int x, int y)
{
    const PageRect r = m_position.Normalized();
    m_position = {x, y, x + r.Width(), y + r.Height()};
    m_nPageX = x;
    m_nPageY = y;
    if (m_pMedia)
        m_pMedia->m_position = m_pMedia->m_position.Translated(x - r.left, y - r.top);
}

// Looks only at texts that are shown, that is with a position above 0. When the case does not
// matter just the box's own text is turned into capitals, so the text to find must be passed in
// capitals.
bool CPictureBox::ContainsText(const QString& text, bool matchCase) const
{
    if (!m_pMedia || text.isEmpty())
        return false;
    auto has = [&](const QString& own) { return matchCase ? own.contains(text) : own.toUpper().contains(text); };
    return (m_nTitlePosition > 0 && has(m_pMedia->m_Title)) || (m_nCaptionPosition > 0 && has(GetCaptionText()));
}

// The text rectangles are scaled along with the box and not measured again, since no new layout is
// asked for here.
void CPictureBox::Scale(double factor)
{
    CDrawObj::Scale(factor);
    m_nFrameWidth = int(m_nFrameWidth * factor + 0.5);
    m_nMargin = int(m_nMargin * factor + 0.5);
    if (m_pMedia)
        m_pMedia->Scale(factor);
    for (PageRect* rect : {&m_titleRect, &m_captionRect, &m_detailsRect})
        CMyDC::ScaleRect(*rect, factor);
}

void CPictureBox::MoveTo(const PageRect& rect)
{
    const PageRect before = m_position.Normalized();
    CDrawObj::MoveTo(rect);
    // The distance is taken from where the base class really put the box, not from the rectangle
    // asked for, so that picture and box stay together.
    const PageRect after = m_position.Normalized();
    m_nPageX = after.left;
    m_nPageY = after.top;
    if (m_pMedia)
        m_pMedia->m_position = m_pMedia->m_position.Translated(after.left - before.left, after.top - before.top);
}

QPoint CPictureBox::GetHandle(int handle) const
{
    // With a picture only the corners resize; the edge handles sit on the
    // first corner so that they cannot be caught.
    if (m_pMedia && (handle == 2 || handle == 4 || handle == 6 || handle == 8))
        handle = 1;
    return CDrawObj::GetHandle(handle);
}

void CPictureBox::MoveHandleTo(int handle, QPoint point)
{
    if (!m_pMedia) {
        CDrawObj::MoveHandleTo(handle, point);
        return;
    }
    PageRect r = m_position.Normalized();
    // The corner opposite the dragged one stays: handle 1 at the top left keeps neither the left
    // nor the top edge, so the right and bottom edges hold.
    bool keepLeft = true, keepTop = true;
    switch (handle) {
    case 1: r.left = point.x(); r.top = point.y(); keepLeft = false; keepTop = false; break;
    case 3: r.right = point.x(); r.top = point.y(); keepTop = false; break;
    case 5: r.right = point.x(); r.bottom = point.y(); break;
    case 7: r.left = point.x(); r.bottom = point.y(); keepLeft = false; break;
    default: return;
    }
    r = r.Normalized();
    // The dragged rectangle is only the room offered; the box takes the largest size in it that
    // keeps the proportions of the picture.
    FitPicture(&r, keepLeft, keepTop, m_pOwner && !m_pOwner->IsChart());
    NotifyChanged();
}

QString CPictureBox::TextOpening(const CLogFontEx& font, bool title) const
{
    // In a report the texts take the report's own header and its title or
    // caption style, measured and drawn alike (a report made here has no
    // file version before it is saved, so none tells an old file's texts
    // apart); elsewhere the picture's own fonts.
    const CReportState* report = ReportStateOf(m_pOwner);
    if (report && !m_pOwner->m_DocText.isEmpty()) {
        const QString style = report->StyleOpening(title ? kTitleStyle : kCaptionStyle);
        if (!style.isEmpty())
            return m_pOwner->m_DocText + style;
    }
    // A report without a header text or without the wanted style ends up here as well.
    QString fontFormat;
    BuildRtfFontFormat(fontFormat, font);
    return kChartTextHeader + fontFormat;
}

void CPictureBox::DrawTexts(CMyDC& dc)
{
    CRichTextFormatter& formatter = TheRichTextFormatter();
    const PageRect box = m_position.Normalized();
    // Draws one text with the same opening that LayoutText measured it with; a different one would
    // make the text run out of its rectangle.
    auto one = [&](const QString& text, const PageRect& rect, const CLogFontEx& font, bool title, int position,
                   int format) {
        if (text.isEmpty() || rect.IsEmpty())
            return;
        // A title above, below or inside is always centred; otherwise the
        // alignment the layout chose (a wrapped caption goes left).
        const bool centredTitle = title
            && (position == kDefault || position == kAbove || position == kBelow || position == kInsideTop
                || position == kInsideBottom);
        QString alignment = QStringLiteral("\\ql ");
        if (centredTitle || (format & 0x3) == 1)
            alignment = QStringLiteral("\\qc ");
        else if ((format & 0x3) == 2)
            alignment = QStringLiteral("\\qr ");
        const QString rtf = TextOpening(font, title) + alignment + text + QStringLiteral("\\line\n\\par }");
        formatter.SetRichTextFont(font);
        // The rectangles are relative to the box, so they are moved to its place only for the
        // drawing.
        PageRect into = rect.Translated(box.left, box.top);
        formatter.DrawRichText(&dc, rtf, 0, -1, &into, 0, 0xFFFFFF);
    };
    if (m_pMedia)
        one(m_pMedia->m_Title, m_titleRect, m_titleFont, true, m_nTitlePosition, m_nTitleFormat);
    one(ShownCaptionText(), m_captionRect, m_captionFont, false, m_nCaptionPosition, m_nCaptionFormat);
    // The details are plain text and not RTF. They go straight to the painter, which is why a
    // painter is required here and the rectangle is converted to device units first.
    if ((m_nDisplayMode == 2 || m_nDisplayMode == 4) && dc.Painter() && !m_detailsRect.IsEmpty()) {
        PageRect details = m_detailsRect.Translated(box.left, box.top);
        dc.LPtoDPRect(details, true);
        dc.Painter()->setPen(Qt::black);
        dc.Painter()->drawText(details.ToQRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_Details);
    }
}

// Draws either the shadow or the box, depending on the last argument. Callers ask for the shadow
// first so that the box covers it; the texts belong to the second call. When measuring, the
// visibility test is skipped and the box is not marked as drawn.
void CPictureBox::Draw(CMyDC& dc, int measuring, int shadow)
{
    if (IsHidden())
        return;
    if (m_bNeedsLayout)
        LayoutTexts();
    // The ring drawing divides by the top coordinate, the radius there, so a box at 0 or above is
    // drawn as a plain rectangle.
    if (dc.m_nCircular && IsCircular() && m_position.Normalized().top > 0) {
        DrawOnRing(dc, shadow);
        return;
    }
    PageRect device = m_position.Normalized();
    dc.LPtoDPRect(device, true);
    if (!measuring) {
        // The texts are included in the test, otherwise a caption would vanish as soon as its
        // picture was scrolled out of view.
        PageRect whole = device;
        for (const PageRect& text : {m_titleRect, m_captionRect}) {
            if (text.IsEmpty())
                continue;
            PageRect t = text.Translated(m_position.Normalized().left, m_position.Normalized().top);
            dc.LPtoDPRect(t, true);
            whole = PageRect{std::min(whole.left, t.left), std::min(whole.top, t.top), std::max(whole.right, t.right),
                std::max(whole.bottom, t.bottom)};
        }
        if (!dc.IsRectVisible(whole))
            return;
        m_nFlags |= kDrawn;
    }
    const double scale = dc.IsPrinting() ? 1.0 : double(dc.m_zoom);
    // Only display mode 1 shows the frame and the picture. The others draw a white placeholder
    // with a black hairline and square measures.
    const bool framed = m_nDisplayMode == 1;
    quint32 frameColour = framed ? m_frameColour : 0;
    quint32 fillColour = framed ? m_fillColour : 0xFFFFFF;
    int radius = framed ? int(m_nCornerRadius * scale) : 0;
    int width = framed ? int(m_nFrameWidth * scale) : 0;
    PageRect frame = device;
    if (shadow) {
        if (!framed || m_nShadowKind <= 0 || m_nShadowOffset <= 0)
            return;
        frameColour = fillColour = m_shadowColour;
        const int o = int(m_nShadowOffset * scale * (m_pOptions ? m_pOptions->m_dLayoutScale : 1.0));
        // Kinds 1 to 4 shift the shadow diagonally: with an offset of 4 kind 1 moves a frame from
        // (10, 10) to (14, 14). Kind 5 enlarges it up and down, kind 6 to both sides and the rest
        // all around.
        switch (m_nShadowKind) {
        case 1: frame = frame.Translated(o, o); break;
        case 2: frame = frame.Translated(-o, o); break;
        case 3: frame = frame.Translated(o, -o); break;
        case 4: frame = frame.Translated(-o, -o); break;
        case 5: frame = {frame.left, frame.top - o, frame.right, frame.bottom + o}; break;
        case 6: frame = {frame.left - o, frame.top, frame.right + o, frame.bottom}; break;
        default: frame = {frame.left - o, frame.top - o, frame.right + o, frame.bottom + o}; break;
        }
        // Kept relative to the box, so the position of the box does not matter to whoever reads
        // it.
        m_second = frame.Translated(-device.left, -device.top);
    }
    SelectPictureFrameTools(dc, fillColour, frameColour, width);
    CMyDC::ContentDraw content;
    // The picture is handed to DrawShape as a callback, to be painted as the content of the shape.
    // While the box is being moved the content stays empty and only the frame and the texts are
    // drawn.
    if (!shadow && framed && !m_bMoving && m_pMedia) {
        PageRect picture = m_pMedia->m_position.Normalized();
        dc.LPtoDPRect(picture, true);
        content = [this, picture](CMyDC& into, int, int) {
            if (!into.Painter())
                return;
            const QRect target = picture.Normalized().ToQRect();
            if (m_pMedia->HasPicture())
                into.Painter()->drawImage(target, m_pMedia->Picture());
            else
                DrawPicturePlaceholder(*into.Painter(), target,
                    m_pMedia->m_nMediaKind == CDrawMediaObj::kVideo ? QStringLiteral("Video")
                                                                    : QStringLiteral("No picture"));
        };
    }
    // The shadow uses the frame's corners so that its outline matches, but no corner fill, side
    // code or content.
    if (framed && !shadow)
        dc.DrawShape(frame.left, frame.top, frame.right, frame.bottom, m_nCornerCode, m_nCornerCode, m_nCornerFill,
            m_nCornerFill, frameColour, radius, true, m_nSideCode, content);
    else
        dc.DrawShape(frame.left, frame.top, frame.right, frame.bottom, framed ? m_nCornerCode : 1,
            framed ? m_nCornerCode : 1, 0, 0, frameColour, radius, true, 1);
    if (!shadow)
        DrawTexts(dc);
}

void CPictureBox::DrawOnRing(CMyDC& dc, int shadow)
{
    // On a circular chart the box is the ring sector between its top and
    // bottom radii and the angles of its left and right edges (x is an arc
    // length at the top radius); the frame is the sector's quadrilateral
    // and the picture is laid onto it, leaning with the ring.
    const PageRect r = m_position.Normalized();
    PageRect device = r;
    dc.LPtoDPRect(device);
    const bool framed = m_nDisplayMode == 1;
    if (shadow && (!framed || m_nShadowKind <= 0 || m_nShadowOffset <= 0))
        return;
    m_nFlags |= kDrawn;
    const double scale = dc.IsPrinting() ? 1.0 : double(dc.m_zoom);
    double inner = device.top, outer = device.bottom;
    // An arc length divided by its radius is an angle in radians: a left edge of 50 at a top of
    // 200 gives 0.25. Draw has made sure that the top is above 0.
    double left = double(r.left) / r.top, right = double(r.right) / r.top;
    QPointF centre(dc.ArcCentre());
    const double rotation = dc.ArcRotation();
    quint32 frameColour = framed ? m_frameColour : 0;
    quint32 fillColour = framed ? m_fillColour : 0xFFFFFF;
    if (shadow) {
        frameColour = fillColour = m_shadowColour;
        const double o = m_nShadowOffset * scale * (m_pOptions ? m_pOptions->m_dLayoutScale : 1.0);
        // Kinds 1 to 4 move the sector's centre; 5 to 7 widen its band.
        switch (m_nShadowKind) {
        case 1: centre += QPointF(o, o); break;
        case 2: centre += QPointF(-o, o); break;
        case 3: centre += QPointF(o, -o); break;
        case 4: centre += QPointF(-o, -o); break;
        default: {
            // Kind 5 widens only the band between the radii, kind 6 only the angles, and the
            // remaining kinds widen both. The inner radius stops at 0.
            if (m_nShadowKind != 6) {
                inner = std::max(0.0, inner - o);
                outer += o;
            }
            if (m_nShadowKind != 5 && device.top > 0) {
                // Expresses the offset as an angle at the inner radius, so that the shadow stands
                // out there by the same length as along the radius.
                const double turn = o / device.top;
                left -= turn;
                right += turn;
            }
            break;
        }
        }
    }
    // The sine is subtracted because y grows downwards on the device while angles grow
    // anticlockwise.
    const auto onRing = [&](double radius, double angle) {
        return QPointF(centre.x() + radius * std::cos(angle + rotation), centre.y() - radius * std::sin(angle + rotation));
    };
    // Corners: top right, top left, bottom left, bottom right.
    const std::array<QPointF, 4> exact = {onRing(inner, right), onRing(inner, left), onRing(outer, left),
        onRing(outer, right)};
    std::array<QPoint, 4> corners;
    for (size_t i = 0; i < 4; ++i)
        corners[i] = exact[i].toPoint();
    // The distance between the two inner corners. A box narrower than one pixel there is not drawn
    // at all.
    const double chord = std::hypot(exact[0].x() - exact[1].x(), exact[0].y() - exact[1].y());
    if (chord < 1)
        return;
    const PageRect reference{0, 0, int(chord), int(outer - inner)};
    const int width = framed ? int(m_nFrameWidth * scale) : 0;
    SelectPictureFrameTools(dc, fillColour, frameColour, width);
    CMyDC::ContentDraw content;
    if (!shadow && framed && !m_bMoving && m_pMedia) {
        // The picture fills the quadrilateral inside the frame and margin.
        const double inset = (m_nFrameWidth + m_nMargin) * scale;
        // The limits keep the band of the picture at least one pixel deep and its right angle from
        // falling below the left one when frame and margin use up the sector.
        const double pictureInner = inner + inset, pictureOuter = std::max(pictureInner + 1, outer - inset);
        const double turn = device.top > 0 ? inset / device.top : 0.0;
        const double pictureLeft = left + turn, pictureRight = std::max(pictureLeft, right - turn);
        // Upright pictures: the top edge lies on the outer radius.
        const QPolygonF target{onRing(pictureOuter, pictureLeft), onRing(pictureOuter, pictureRight),
            onRing(pictureInner, pictureRight), onRing(pictureInner, pictureLeft)};
        content = [this, target](CMyDC& into, int, int) {
            QPainter* painter = into.Painter();
            if (!painter)
                return;
            const QImage& image = m_pMedia->Picture();
            if (!m_pMedia->HasPicture() || image.isNull())
                return;
            // The corners are listed in the same order as those of the target, from the top left
            // of the image clockwise, as quadToQuad pairs them by index.
            const QPolygonF source{QPointF(0, 0), QPointF(image.width(), 0), QPointF(image.width(), image.height()),
                QPointF(0, image.height())};
            QTransform transform;
            // Fails when the corners span no proper quadrilateral; the frame is then drawn without
            // its picture.
            if (!QTransform::quadToQuad(source, target, transform))
                return;
            painter->save();
            // The clip has to be set before the transform is added, because the target is given in
            // the coordinates that are valid up to here.
            painter->setClipPath([&] {
                QPainterPath path;
                path.addPolygon(target);
                path.closeSubpath();
                return path;
            }(), Qt::IntersectClip);
            painter->setTransform(transform, true);
            painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter->drawImage(QPointF(0, 0), image);
            painter->restore();
        };
    }
    if (framed && !shadow)
        dc.DrawQuadShape(reference, corners, m_nCornerCode, m_nCornerCode, m_nCornerFill, m_nCornerFill, frameColour,
            framed ? int(m_nCornerRadius * scale) : 0, true, m_nSideCode, content);
    else
        dc.DrawQuadShape(reference, corners, 1, 1, 0, 0, frameColour, 0, true, 1);
}

// On a report this runs in two passes for each page: the first finds the place of the box and
// moves the flow on, the second draws at that place. A chart has no page and draws directly. Pages
// outside the box's own range are left early.
void CPictureBox::DrawOnPage(CMyDC& dc, int pass1, int pass2, ReportPage* page)
{
    if (IsHidden() || pass2)
        return;
    if (!page) {
        if (!pass1) {
            Draw(dc, 0, 1);
            Draw(dc, 0, 0);
        }
        return;
    }
    // The box begins on a later page. A flow of -1 is also what the box leaves behind when it
    // defers itself to the next page.
    if (page->number < m_nFirstPage) {
        page->flow = -1;
        return;
    }
    if (page->number > m_nFirstPage + m_nPageCount - 1)
        return;
    if (m_bNeedsLayout)
        LayoutTexts();
    const int W = GetTotalWidth();
    const int T = GetTotalHeight();
    const PageRect area = page->content.Normalized();
    // How far the texts reach left of and above the box.
    const int textLeft = std::max({0, m_titleRect.IsEmpty() ? 0 : -m_titleRect.left,
        m_captionRect.IsEmpty() ? 0 : -m_captionRect.left});
    const int textTop = std::max({0, m_titleRect.IsEmpty() ? 0 : -m_titleRect.top,
        m_captionRect.IsEmpty() ? 0 : -m_captionRect.top});
    if (pass1) {
        // The placement sits in a function of its own so that each case can return early and the
        // footnotes below are still dealt with.
        [&] {
            // A box with a fixed place on its page (put there by hand or by the
            // title page) keeps it: the text flows on as if it were not there.
            if (m_bFixedPosition)
                return;
            auto* flowPage = dynamic_cast<CFlowPage*>(page);
            m_nTextDistance = flowPage ? std::max(0, flowPage->pictureDistance) : 0;
            if (flowPage && IsFloating()) {
                PlaceBesideText(*flowPage, W, T);
                return;
            }
            int h = std::max(page->flow, 0);
            // A picture that stands between the texts goes below the pictures
            // the text flows around.
            if (flowPage && page->flow >= 0)
                h = std::max(h, flowPage->FloatBottom());
            if (flowPage && (m_nPlacement & kInRow)) {
                PlaceInRow(*flowPage, h, W, T);
                return;
            }
            if (flowPage)
                flowPage->rowEndFlow = -1; // any other picture ends a row
            // Deferring helps only if the box fits an empty page and something already stands on
            // this one; otherwise it would move on for ever. With an area of 900, a flow of 700
            // and a height of 300 the box goes to the next page.
            if (h + T > area.Height() && T <= area.Height() && h > 0) {
                // Not on this page: the next one starts with it.
                m_nFirstPage = page->number + 1;
                m_nYOnPage = 0;
                page->flow = -1;
                return;
            }
            // Centres the box together with its texts; one that is wider than the area starts at
            // its left edge.
            m_nXOnPage = std::max(0, (area.Width() - W) / 2);
            m_nYOnPage = h;
            page->flow = h + T;
        }();
        // The caption's footnotes go to the foot of the page that shows it.
        if (auto* flowPage = dynamic_cast<CFlowPage*>(page); flowPage && m_nFirstPage == page->number)
            QueueCaptionFootnotes(*flowPage);
        return;
    }
    // The place on the page is that of the box with its texts, so the box itself is moved in by
    // what the texts need on the left and above.
    SetPagePosition(area.left + m_nXOnPage + textLeft, area.top + m_nYOnPage + textTop);
    Draw(dc, 0, 1);
    Draw(dc, 0, 0);
}

void CPictureBox::QueueCaptionFootnotes(CFlowPage& page)
{
    // The order matters: a box that has already queued its footnotes on this page is left alone,
    // and numbering has to come before the texts are built because it sets the first number used
    // below.
    if (m_nCaptionPosition == kNone || page.HasQueuedFootnotes(this) || NumberCaptionFootnotes() == 0)
        return;
    // The footnotes are built once more without the web form, and each is queued on its own so
    // that the page can handle them one at a time.
    QList<Footnote> footnotes;
    NumberedPictureCaption(GetCaptionText(), m_nFirstFootnote, false, 0, &footnotes, nullptr);
    for (const Footnote& footnote : std::as_const(footnotes))
        page.QueueFootnote(this, 0, FootnotesAsRtf({footnote}));
    // The condition does the work: the page is asked for another separator until it reports a
    // negative limit or refuses one.
    while (page.GetFootnoteLimit(this) >= 0 && page.AddFootnoteSeparator(this)) {
    }
}

// Sets pictures side by side and starts a new row when the width is used up. The state of the row
// lives in the page, so the pictures of one row need not know each other. The argument h is where
// a fresh row may start.
void CPictureBox::PlaceInRow(CFlowPage& page, int h, int width, int height)
{
    const PageRect area = page.content.Normalized();
    const int c = m_nTextDistance;
    // Anything placed since the row's last picture ends the row: a new one
    // starts where the flow stands.
    if (page.rowEndFlow < 0 || page.flow != page.rowEndFlow) {
        page.rowTop = page.rowBottom = h;
        page.rowNextX = 0;
    }
    m_nPlacement &= ~kNewRow;
    // With an area of 600, pictures of 250 and a distance of 10 the second stands at 260; the
    // third would end at 520 + 250 = 770 and opens a new row. The distance after the last picture
    // does not count.
    if (page.rowNextX > 0 && page.rowNextX + width > area.Width()) {
        // Past the right edge: a new row below the row before.
        m_nPlacement |= kNewRow;
        page.rowTop = page.rowBottom;
        page.rowNextX = 0;
    }
    // The room for footnotes already on the page is taken off. A row at the very top is not
    // deferred, as the next page would offer no more.
    if (page.rowTop + height > area.Height() - page.FootnoteHeight() && height <= area.Height()
        && page.rowTop > 0) {
        // Not on this page: the next one starts a row with it.
        m_nFirstPage = page.number + 1;
        m_nYOnPage = 0;
        page.flow = -1;
        page.rowEndFlow = -1;
        return;
    }
    m_nXOnPage = page.rowNextX;
    m_nYOnPage = page.rowTop;
    page.rowNextX += width + c;
    page.rowBottom = std::max(page.rowBottom, page.rowTop + c + height);
    // Both values are set alike so that the next picture can tell by comparing them whether
    // anything was placed in between.
    page.flow = page.rowBottom;
    page.rowEndFlow = page.flow;
}

// Decides for the page layout and the web output alike whether text flows around the box. Wrapping
// alone is not enough: a side has to be set too, and inline, fixed or enclosed boxes are excluded.
bool CPictureBox::IsFloating() const
{
    return m_nWrap && !(m_nFlags & kInlineFlag) && !m_bFixedPosition && !(m_nPlacement & kFixedInside)
        && (m_nPlacement & (kWrapLeft | kWrapRight | kMarginLeft | kMarginRight)) != 0;
}

// Reserves a band at one side of the page for the picture and leaves the flow where it is. The
// band holds the picture and the distance to the text; the text lines then keep clear of it. A
// picture that finds no room moves to the next page unless this one is still empty.
void CPictureBox::PlaceBesideText(CFlowPage& page, int width, int height)
{
    const PageRect area = page.content.Normalized();
    const bool left = (m_nPlacement & (kWrapLeft | kMarginLeft)) != 0;
    const bool margin = (m_nPlacement & (kMarginLeft | kMarginRight)) != 0;
    const int side = left ? CFlowPage::kSideLeft : CFlowPage::kSideRight;
    const int c = m_nTextDistance;
    // Below the text position, and below the last picture of its side.
    int top = std::max(page.flow, 0);
    top = std::max(top, page.SideBottom(side));
    const int usable = area.Height() - page.FootnoteHeight();
    PageRect band;
    bool reserved = false;
    // Two tries are made: the first beside the text position, the second below all floating
    // pictures of the page.
    for (int attempt = 0; attempt < 2 && !reserved; ++attempt) {
        const int y = area.top + top;
        // The room for the text beside it, where the page has it below.
        const int below = y + height + c <= area.top + usable ? c : 0;
        // A margin picture stands outside the text area, a wrapped one inside it. The left edge is
        // later held at 0 so that a wide picture does not leave the paper.
        int bandLeft = 0;
        if (margin)
            bandLeft = left ? area.left - width - c : area.right;
        else
            bandLeft = left ? area.left : area.right - width - c;
        band = PageRect{std::max(0, bandLeft), y, std::max(0, bandLeft) + width + c, y + height + below};
        reserved = page.ReserveSideArea(band, side);
        // A picture of the other side in the way: below it.
        if (!reserved)
            top = std::max(top, page.FloatBottom());
    }
    if (!reserved && height <= usable && (page.flow > 0 || page.FloatBottom() > 0)) {
        // Not on this page: the next one takes it.
        m_nFirstPage = page.number + 1;
        m_nYOnPage = 0;
        page.flow = CFlowPage::kDeferredFlow;
        return;
    }
    if (!reserved) {
        // Taller than any page: it stands at the top, the text beside it
        // as far as the page goes.
        band.bottom = std::min(band.bottom, area.top + std::max(1, usable));
        page.ReserveSideArea(band, side);
    }
    // The picture keeps the distance on the text's side.
    const int x = left ? band.left : band.left + c;
    // Relative to the text area, so a picture in the left margin has a negative x: with the area
    // at 100, a width of 60 and a distance of 10 the band starts at 30 and x is -70.
    m_nXOnPage = x - area.left;
    m_nYOnPage = band.top - area.top;
    // The flow stays where it was: the text goes on beside the picture.
}

// --- The record ----------------------------------------------------------------

void CPictureBox::Serialize(CLayoutArchive& archive)
{
    // Storing serves two purposes: a form that keeps no records gets the box as output text, any
    // other form gets the record itself.
    if (archive.IsStoring()) {
        if (!archive.Form().KeepsRecords()) {
            WriteOutputForm(archive);
            return;
        }
        if (CGenDoc* document = archive.GetDocument()) {
            document->m_nStartOfPage = 0;
            document->m_nNoSeparator = 0;
            document->m_nOutputState = 0;
        }
        CDrawObj::Serialize(archive);
        archive.WriteInt(m_nBoxKind);
        archive.WriteInt(m_nPlacement);
        WriteRect(archive, m_titleRect);
        WriteRect(archive, m_captionRect);
        // The reader below goes through its list of fields in exactly this order; a new value has
        // to be added to both lists at the same place and under a file version.
        for (int value : {m_nTitleFormat, m_nCaptionFormat, m_nTitleHeight1, m_nCaptionHeight1, int(m_frameColour),
                 int(m_shadowColour), int(m_fillColour), m_nShadowKind, m_nShadowOffset, m_nSideCode, m_nCornerCode,
                 m_nFrameWidth, m_nCornerFill, m_nMargin, m_nCornerRadius, m_nTitlePosition, m_nCaptionPosition})
            archive.WriteInt(value);
        WriteFontRecord(archive, m_titleFont);
        WriteFontRecord(archive, m_captionFont);
        archive.WriteInt(m_nTextGap);
        archive.WriteObject(m_pMedia.get());
        // The footnote fields only where the file's reader looks for them.
        if (archive.FileVersion() >= kVersionFootnotes) {
            archive.WriteInt(m_nFirstFootnote);
            archive.WriteString(m_Footnote1);
            archive.WriteString(m_Footnote2);
            archive.WriteString(m_CaptionText);
        }
        return;
    }
    CDrawObj::Serialize(archive);
    if (archive.Failed())
        return;
    m_nBoxKind = archive.ReadInt();
    m_nPlacement = archive.ReadInt();
    m_titleRect = ReadRect(archive);
    m_captionRect = ReadRect(archive);
    int colours[3] = {};
    // The colours are unsigned in the box but stored as int, so they are read into helpers first
    // and converted afterwards.
    int* fields[] = {&m_nTitleFormat, &m_nCaptionFormat, &m_nTitleHeight1, &m_nCaptionHeight1, &colours[0],
        &colours[1], &colours[2], &m_nShadowKind, &m_nShadowOffset, &m_nSideCode, &m_nCornerCode, &m_nFrameWidth,
        &m_nCornerFill, &m_nMargin, &m_nCornerRadius, &m_nTitlePosition, &m_nCaptionPosition};
    for (int* field : fields)
        *field = archive.ReadInt();
    m_frameColour = quint32(colours[0]);
    m_shadowColour = quint32(colours[1]);
    m_fillColour = quint32(colours[2]);
    if (!ReadFontRecord(archive, m_titleFont) || !ReadFontRecord(archive, m_captionFont))
        return;
    m_nTextGap = archive.ReadInt();
    // The test admits nothing but a media object, which is what the static_cast below relies on.
    std::unique_ptr<CLayoutObject> media = archive.ReadObject([](const CLayoutObject* object) {
        return dynamic_cast<const CDrawMediaObj*>(object) != nullptr;
    });
    if (archive.Failed())
        return;
    m_pMedia.reset(static_cast<CDrawMediaObj*>(media.release()));
    if (archive.FileVersion() >= kVersionFootnotes) {
        m_nFirstFootnote = archive.ReadInt();
        m_Footnote1 = archive.ReadString();
        m_Footnote2 = archive.ReadString();
        m_CaptionText = archive.ReadString();
    } else {
        // Older files have no footnote fields. The caption is taken from the media object, as
        // GetCaptionText would do.
        m_nFirstFootnote = 0;
        m_Footnote1.clear();
        m_Footnote2.clear();
        m_CaptionText = m_pMedia ? m_pMedia->m_Caption : QString();
        // A box over several pages becomes a box on one page, at the top of the page after its
        // first: first page 2 with 2 pages turns into page 3 with 1.
        if (m_nPageCount > 1) {
            m_nFirstPage += 1;
            m_nYOnPage = 0;
            m_nPageCount = 1;
        }
    }
    if (archive.Failed())
        return;
    CGenDoc* document = archive.GetDocument();
    PageRect rect = m_position;
    // Works out the sizes and the place of the picture anew from the position just read. It also
    // asks for a layout, so the text rectangles from the file are replaced before they are drawn.
    FitPicture(&rect, true, true, document && !document->IsChart());
}

// --- Output forms ----------------------------------------------------------------

QString CPictureBox::PlainOf(const QString& text, bool html) const
{
    if (text.isEmpty())
        return {};
    return TheRtfConverter().ToPlainText(text, html ? CRtfConverter::kPlainHtml : 0u);
}

// Draws the framed box with its shadow into a bitmap of its own and reports where the box starts
// in it. The box is changed while this runs and put back before the return, so nothing may leave
// the function in between.
QImage CPictureBox::RenderImage(QPoint* offset)
{
    if (m_bNeedsLayout)
        LayoutTexts();
    // Only a framed box has a shadow, so the other display modes need no extra room for it.
    const int s = (m_nDisplayMode == 1 && m_nShadowKind > 0) ? m_nShadowOffset : 0;
    const PageRect box = m_position.Normalized();
    int growLeft = 0, growTop = 0, growRight = 0, growBottom = 0;
    switch (m_nShadowKind) {
    case 1: growRight = growBottom = s; break;
    case 2: growLeft = growBottom = s; break;
    case 3: growRight = growTop = s; break;
    case 4: growLeft = growTop = s; break;
    case 5: growTop = growBottom = s; break;
    case 6: growLeft = growRight = s; break;
    case 7: growLeft = growTop = growRight = growBottom = s; break;
    default: break;
    }
    // Half the frame lies outside the edge of the box, so the box starts that far in. With a box
    // of 200 by 100, a frame of 2 and shadow kind 1 of offset 4 the bitmap is 206 by 106 and the
    // offset is (1, 1).
    const int h = m_nFrameWidth > 1 ? m_nFrameWidth / 2 : m_nFrameWidth;
    const int width = box.Width() + growLeft + growRight + m_nFrameWidth;
    const int height = box.Height() + growTop + growBottom + m_nFrameWidth;
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CMyDC dc;
    dc.Prepare(&painter, 0, 0, true);
    // Drawn at its place in the bitmap: the box is moved there for the
    // drawing and back afterwards.
    const PageRect saved = m_position;
    const PageRect savedMedia = m_pMedia ? m_pMedia->m_position : PageRect{};
    const PageRect titles = m_titleRect, captions = m_captionRect;
    const int dx = growLeft + h - box.left, dy = growTop + h - box.top;
    m_position = box.Translated(dx, dy);
    if (m_pMedia)
        m_pMedia->m_position = savedMedia.Translated(dx, dy);
    // Texts outside the box are written as their own text in RTF and HTML.
    m_titleRect = m_captionRect = PageRect{};
    // The layout has just run, so the flag is false and Draw leaves the emptied text rectangles as
    // they are.
    const bool layout = m_bNeedsLayout;
    Draw(dc, 0, 1);
    Draw(dc, 0, 0);
    m_bNeedsLayout = layout;
    m_titleRect = titles;
    m_captionRect = captions;
    m_position = saved;
    if (m_pMedia)
        m_pMedia->m_position = savedMedia;
    if (offset)
        *offset = QPoint(growLeft + h, growTop + h);
    return image;
}

// Chooses the writer for the output form; forms other than RTF and web pages receive a line break
// in place of the picture.
void CPictureBox::WriteOutputForm(CLayoutArchive& archive)
{
    const COutputForm& form = archive.Form();
    if (form.WritesRtfFile())
        WriteRtf(archive);
    else if (form.WritesWebPages())
        WriteHtml(archive);
    else
        archive.WriteOutputText(QStringLiteral("\n"));
}

// Writes the box as a division with the texts above, the picture or its placeholder, and the texts
// below, in the order of reading. Where title and caption share a side the title comes first.
void CPictureBox::WriteHtml(CLayoutArchive& archive)
{
    if (m_bNeedsLayout)
        LayoutTexts();
    const QString title = m_pMedia ? PlainOf(m_pMedia->m_Title, true) : QString();
    const QString caption = PlainOf(ShownCaptionText(), true);
    // The defaults have to be resolved as in LayoutText, or the page would show the texts in other
    // places than the screen.
    const int titlePosition = m_nTitlePosition == kDefault ? kAbove : m_nTitlePosition;
    const int captionPosition = m_nCaptionPosition == kDefault ? kBelow : m_nCaptionPosition;
    auto paragraph = [&](const QString& text) {
        if (!text.isEmpty())
            archive.WriteOutputText(QStringLiteral("<p>%1</p>").arg(text));
    };
    // A floating picture floats at its side of the text that follows.
    if (IsFloating() && (m_nPlacement & (kWrapRight | kMarginRight)))
        archive.WriteOutputText(QStringLiteral("\n<div class=\"float\" style=\"float: right\"><br></i></b>"));
    else if (IsFloating())
        archive.WriteOutputText(QStringLiteral("\n<div class=\"float\"><br></i></b>"));
    else
        archive.WriteOutputText(QStringLiteral("\n<div align=center><br></i></b>"));
    if (titlePosition == kAbove)
        paragraph(title);
    if (captionPosition == kAbove)
        paragraph(caption);
    const PageRect box = m_position.Normalized();
    if (m_nDisplayMode == 1) {
        QImage image;
        if (m_pMedia && !m_pMedia->HasPicture())
            qCWarning(lcPictureBox) << "The picture" << m_pMedia->m_Path
                                    << "could not be read; the web page shows its placeholder.";
        image = RenderImage();
        const QString path = m_pMedia ? m_pMedia->m_Path : QString();
        CWebPictureFiles* files = WebFiles();
        // Without a web output folder a temporary object still supplies a name, so the page gets a
        // complete image tag although no file is written.
        const QString name = files ? files->TakeName(path) : CWebPictureFiles().TakeName(path);
        if (files)
            files->Write(image, name);
        else
            qCWarning(lcPictureBox) << "No web output folder is set: the picture" << name << "was not written.";
        // Browsers count 96 pixels to the inch, so a box of 250 units is written as 240 pixels
        // wide.
        archive.WriteOutputText(QStringLiteral("\n<img width=%1 height=%2 src = \"%3\" hspace=12>")
                                    .arg(box.Width() * 96 / kPictureUnitsPerInch)
                                    .arg(box.Height() * 96 / kPictureUnitsPerInch)
                                    .arg(HtmlImageSource(name)));
    } else {
        const double inchesWide = m_detailsRect.Width() * 0.01;
        const double inchesHigh = m_detailsRect.Height() * 0.01;
        const QString details = (m_nDisplayMode == 2 || m_nDisplayMode == 4) && !m_Details.isEmpty()
            ? m_Details.toHtmlEscaped()
            : QStringLiteral("&nbsp;");
        // The placeholder has the measured size of the details in inches, at 100 units each. An
        // empty one holds a space that does not collapse.
        archive.WriteOutputText(
            QString::asprintf("<p style=\"border: solid; border-width: thin; width: %.2fin; height: %.2fin\">",
                inchesWide, inchesHigh)
            + details + QStringLiteral("</p>"));
    }
    if (titlePosition == kBelow)
        paragraph(title);
    if (captionPosition == kBelow)
        paragraph(caption);
    archive.WriteOutputText(QStringLiteral("\n</div>"));
    archive.WriteOutputText(QStringLiteral("\n<p>"));
}

// Writes the box in one of three ways: as a frame at a fixed place, as a paragraph in the line of
// the text, or as a floating frame. Texts that come before an inline picture go out first and are
// remembered, so that the end of the method writes only the rest. The document's output flags are
// cleared at the end for whatever is written next.
void CPictureBox::WriteRtf(CLayoutArchive& archive)
{
    if (m_bNeedsLayout)
        LayoutTexts();
    CGenDoc* document = archive.GetDocument();
    const PageRect box = m_position.Normalized();
    // Half the frame lies outside the box, so the written position starts that much earlier.
    const int h = m_nFrameWidth == 1 ? 1 : m_nFrameWidth / 2;
    int x = m_nXOnPage - h;
    int y = std::max(0, m_nYOnPage - h);
    if (!m_titleRect.IsEmpty() && m_titleRect.left < 0)
        x += -m_titleRect.left;
    if (!(m_nPlacement & (kMarginLeft | kMarginRight)))
        x -= m_nColumnOffset;
    const bool inline_ = (m_nFlags & kInlineFlag) || !m_nWrap;
    const QString frameText = QStringLiteral("\\posx%1\\posy%2\\absw%3\\absh%4")
                                  .arg(PictureTwips(x))
                                  .arg(PictureTwips(y))
                                  .arg(PictureTwips(box.Width()))
                                  .arg(PictureTwips(box.Height()));
    bool closeFrame = false;
    bool titleWritten = false, captionWritten = false;
    // A floating picture and its texts are placed from the top of the
    // paragraph it floats in when it is anchored to one, else from the top
    // margin.
    int frameY = y;
    QString vertical = QStringLiteral("\\pvmrg");
    // Inside a paragraph the height counts from the anchor: with the anchor at 300 and the picture
    // at 340 the frame starts 40 units down.
    if (m_pAnchor && m_nYOnPage >= m_pAnchor->m_nYOnPage) {
        vertical = QStringLiteral("\\pvpara");
        frameY = std::max(0, y - m_pAnchor->m_nYOnPage);
    }
    const int d = PictureTwips(m_nTextDistance);
    if (m_bFixedPosition) {
        archive.WriteOutputText(QStringLiteral("\n\\qc\\pvmrg\\phmrg") + frameText
            + QStringLiteral("\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0{"));
        closeFrame = true;
    } else if (inline_) {
        // At the start of a page a paragraph break would leave an empty line at its top, so the
        // flag is used up instead.
        if (document && document->m_nStartOfPage)
            document->m_nStartOfPage = 0;
        else if (!(m_nPlacement & kFixedInside))
            archive.WriteOutputText(QStringLiteral("\n\\par\\pard "));
        archive.WriteOutputText(QStringLiteral("\\qc "));
        // Texts above an inline picture come before it.
        if (m_pMedia && !m_pMedia->m_Title.isEmpty() && !m_titleRect.IsEmpty() && m_titleRect.top < 0) {
            archive.WriteRaw(RtfBytes(m_pMedia->m_Title) + "\\par\\pard\\qc ");
            titleWritten = true;
        }
        // Takes the caption with its footnote marks unnumbered, because a program that reads RTF
        // numbers \\chftn marks by itself.
        const QString above = GetCaptionText();
        if (!above.isEmpty() && !m_captionRect.IsEmpty() && m_captionRect.top < 0) {
            archive.WriteRaw(RtfBytes(above) + "\\line ");
            captionWritten = true;
        }
    } else {
        // A floating picture: a frame the text of the next paragraph flows
        // around.
        if (document && document->m_nStartOfPage)
            document->m_nStartOfPage = 0;
        else
            archive.WriteOutputText(QStringLiteral("\n\\par"));
        // The forms \\posnegx and \\posnegy accept negative values, which a picture in the left
        // margin needs.
        archive.WriteOutputText(QStringLiteral("\\pard") + vertical + QStringLiteral("\\phmrg")
            + QStringLiteral("\\posnegx%1\\posnegy%2\\absw%3\\absh%4")
                  .arg(PictureTwips(x))
                  .arg(PictureTwips(frameY))
                  .arg(PictureTwips(box.Width()))
                  .arg(PictureTwips(box.Height()))
            + QStringLiteral("\\dxfrtext%1\\dfrmtxtx%1\\dfrmtxty%1{").arg(d));
        closeFrame = true;
    }
    if (document) {
        document->m_nNoSeparator = 0;
        document->m_nOutputState = 0;
    }
    if (m_pMedia && !m_pMedia->HasPicture())
        qCWarning(lcPictureBox) << "The picture" << m_pMedia->m_Path
                                << "could not be read; the document shows its placeholder.";
    QImage image;
    // With none of these the bitmap would show nothing but the picture, so the image itself can be
    // used and keeps its quality.
    const bool frameless = !m_nCornerCode && !m_nSideCode && !m_nShadowOffset && !m_nMargin;
    if (m_nDisplayMode == 1 && frameless && m_pMedia && m_pMedia->HasPicture()) {
        // A plain picture goes in at up to the preferred resolution, never
        // above its own.
        const QImage& natural = m_pMedia->Picture();
        const int dpi = std::max(1, GetOptionsDoc().MaxRTFDPI);
        // A box 300 units high at 150 dpi asks for 450 pixel rows; an image of 400 rows gives its
        // 400. The width follows from the image's own proportions.
        const int height = int(std::min<qint64>(qint64(box.Height()) * dpi / kPictureUnitsPerInch, natural.height()));
        const int width = int(qint64(natural.width()) * height / natural.height());
        if (width > 0 && height > 0)
            image = natural.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else if (m_nDisplayMode == 1) {
        image = RenderImage();
    }
    if (m_nDisplayMode == 1)
        archive.WriteRaw(RtfPictureGroup(image, box.Width(), box.Height()));
    // Closes the brace that the fixed or floating frame opened; an inline picture opened none.
    if (closeFrame)
        archive.WriteOutputText(QStringLiteral("}\n "));
    // Texts after the picture: in the line of an inline picture, in a frame
    // of their own at their place beside a wrapped one.
    const bool wrapped = !inline_ && !m_bFixedPosition;
    auto textFrame = [&](const PageRect& rect) {
        // The text rectangle is relative to the box, so the same origin as for the picture places
        // it beside the picture.
        const PageRect at = rect.Translated(x, frameY);
        return QStringLiteral("\\par\\pard") + vertical
            + QStringLiteral("\\phmrg\\posnegx%1\\posnegy%2\\absw%3\\absh%4"
                             "\\dxfrtext%5\\dfrmtxtx%5\\dfrmtxty%5 ")
                  .arg(PictureTwips(at.left))
                  .arg(PictureTwips(at.top))
                  .arg(PictureTwips(at.Width()))
                  .arg(PictureTwips(at.Height()))
                  .arg(d);
    };
    const QString title = m_pMedia ? m_pMedia->m_Title : QString();
    // The flags keep a text that was written before an inline picture from appearing a second
    // time.
    if (!titleWritten && !title.isEmpty() && !m_titleRect.IsEmpty())
        archive.WriteRaw(RtfBytes((wrapped ? textFrame(m_titleRect) : QStringLiteral("\\line ")) + QStringLiteral("\\qc ") + title));
    // The details line of a placeholder: in the line of an inline one, in
    // a bordered frame of its place (exactly its height) beside a wrapped
    // one; an empty placeholder gets the bordered frame alone.
    if (m_nDisplayMode >= 2 && m_nDisplayMode <= 4 && !m_detailsRect.IsEmpty()) {
        QString details = m_nDisplayMode == 3 ? QString() : m_Details;
        // The details are plain text, so braces and backslashes have to be escaped; title and
        // caption are RTF already and must not be.
        EscapeRtfSpecials(details);
        if (wrapped) {
            const PageRect at = m_detailsRect.Translated(x, frameY);
            archive.WriteRaw(RtfBytes(QStringLiteral("\\par\\pard") + vertical
                + QStringLiteral("\\phmrg\\box\\brdrs\\posnegx%1\\posnegy%2\\absw%3\\absh-%4"
                                 "\\dxfrtext%5\\dfrmtxtx%5\\dfrmtxty%5 ")
                      .arg(PictureTwips(at.left))
                      .arg(PictureTwips(at.top))
                      .arg(PictureTwips(at.Width()))
                      .arg(PictureTwips(at.Height()))
                      .arg(d)
                + details));
        } else if (!details.isEmpty() && m_detailsRect.top >= 0) {
            archive.WriteRaw(RtfBytes(QStringLiteral("\\line ") + details));
        }
    }
    const QString caption = GetCaptionText();
    if (!captionWritten && !caption.isEmpty() && !m_captionRect.IsEmpty())
        archive.WriteRaw(RtfBytes((wrapped ? textFrame(m_captionRect) : QStringLiteral("\\line ")) + caption));
    if (document) {
        document->m_nStartOfPage = 0;
        document->m_nNoSeparator = 0;
        document->m_nOutputState = 0;
    }
}

// A drawing object: the picture of a media record on a chart or report page
// in an optional frame with a shadow, shaped corners and an inner margin,
// with a title and a caption placed around or over it. The picture is a
// media object the box owns.
//
// Guarantees:
//   * FitPicture keeps the picture's proportions inside the box less the
//     frame and twice the margin; a picture without pixels keeps the box.
//   * The record is read by the file version (the footnote fields and the
//     caption from version 3400) and always written in the 3400 form.
//   * RTF output embeds the drawn box as a PNG picture group; HTML output
//     writes a JPEG under a name no other picture of the same output has,
//     and refers to it by an escaped relative address; text output is a
//     line feed.
//   * A box whose picture cannot be decoded draws and writes a placeholder
//     and says so in the log.
#pragma once

#include "layout/DrawMediaObj.h"
#include "layout/DrawObj.h"
#include "platform/LogFontEx.h"

#include <memory>

class CFlowPage;
class CWebPictureFiles;
class QImage;

// The frame and text settings pictures are made with (the media tool's and
// the options' picture settings). Margin, corner radius and text gap are
// measurements; the others page units or codes.
struct PictureFrame {
    quint32 frameColour = 0;
    quint32 shadowColour = 0x808080;
    quint32 fillColour = 0xFFFFFF;
    int shadowKind = 0;
    int shadowOffset = 0;
    int sideCode = 1;
    int cornerCode = 0;
    int frameWidth = 1;
    int cornerFill = 0;
    int margin = 0;
    int cornerRadius = 0;
    int textGap = 0;
    int titlePosition = 0;
    int captionPosition = 0;
    CLogFontEx titleFont;
    CLogFontEx captionFont;
    // 1 pictures with frames; 2 and 4 placeholders with a details line; 3
    // an empty box.
    int displayMode = 1;
};

// What a report's media set says of one picture: where it goes, whether it
// is framed and where its title and caption go.
struct MediaPlacement {
    // 0 and 1 centred, 2 left and 3 right with text wrapping, 4 left and 5
    // right in the page margin, 6 to 8 in a row.
    int positionCode = 0;
    // 6: the row is aligned as a block (the picture leaves the row).
    int alignmentCode = 0;
    bool frames = true;
    int titlePosition = 0;
    int captionPosition = 0;
};

class CPictureBox : public CDrawObj
{
public:
    static constexpr int kSchema = 0;
    static constexpr int kVersionFootnotes = 3400;
    // The report's styles of picture titles and of captions and details.
    static constexpr int kTitleStyle = 20, kCaptionStyle = 19;
    // Placement flags.
    enum : int {
        kWrapLeft = 0x1, kWrapRight = 0x2, kInRow = 0x4, kNewRow = 0x8, kFixedInside = 0x10,
        kMarginLeft = 0x20, kMarginRight = 0x40, kCentredA = 0x200, kCentredB = 0x400,
    };
    // Title and caption positions.
    enum : int {
        kNone = 0, kDefault = 1, kAbove = 2, kBelow = 3, kLeftCentred = 4, kRightCentred = 5, kLeftBottom = 6,
        kRightBottom = 7, kInsideTop = 8, kInsideBottom = 9,
    };

    CPictureBox();
    CPictureBox(const PageRect& position, CGenOptionsDoc* options, CGenDoc* document, const PictureFrame& frame);
    ~CPictureBox() override;

    const char* GetClassName() const override { return "CPictureBox"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;
    void WriteOutputForm(CLayoutArchive& archive) override;
    void Scale(double factor) override;
    void Draw(CMyDC& dc, int pass1, int pass2) override;
    // The report flow: a layout call (pass1) places the box centred at the
    // flow position with its texts, or sends it to the next page when it
    // does not fit there; a drawing call draws it where it was placed.
    void DrawOnPage(CMyDC& dc, int pass1, int pass2, ReportPage* page) override;
    void MoveTo(const PageRect& rect) override;
    void MoveHandleTo(int handle, QPoint point) override;
    QPoint GetHandle(int handle) const override;
    int GetHeight() const override;
    bool ContainsText(const QString& text, bool matchCase) const override;

    // Takes the picture (owned) for a chart box of the kind (-1: none).
    void SetPicture(std::unique_ptr<CDrawMediaObj> media, int boxKind, bool report);
    CDrawMediaObj* Media() const { return m_pMedia.get(); }
    // Takes a report's placement; inline pictures stay in the text line
    // (margin positions then change nothing).
    void ApplyPlacement(const MediaPlacement& placement, bool inlineInText);
    void FitPicture(PageRect* rect, bool keepLeft, bool keepTop, bool report);
    // Lays out the title, caption and details line from the box's size.
    void LayoutTexts();
    // The caption as stored for output: without a leading "*", paragraph
    // marks as line breaks, on a chart its codes read as text; a report's
    // footnotes stay in it as written.
    QString GetCaptionText() const;
    // In a report: the caption as the page shows it, its footnote marks
    // numbered from the first footnote number and the footnotes taken out
    // (as GetCaptionText elsewhere).
    QString ShownCaptionText() const;
    // In a report: takes the report's running footnote number as the first
    // number when none is stored yet (always with renumber), keeps the
    // caption's footnotes (m_Footnote1, their RTF paragraphs; m_Footnote2,
    // the numbers they took) and advances the running number past them.
    // Returns the number of footnotes.
    int NumberCaptionFootnotes(bool renumber = false);
    int GetTotalWidth() const;
    int GetTotalHeight() const;
    void SetPagePosition(int x, int y);
    // The settings as the frame dialog shows them (margin, radius and gap
    // back as measurements).
    PictureFrame FrameSettings() const;
    void ApplyFrame(const PictureFrame& frame);

    // The box drawn as it is printed, shadow included, one pixel per page
    // unit: what RTF and HTML output embed. The box lies at offset in it.
    QImage RenderImage(QPoint* offset = nullptr);
    // Where a web output writes its pictures; none: tags without files.
    static void SetWebPictureFiles(CWebPictureFiles* files);

    // Whether the picture stands beside the text, which flows around it
    // (left or right, in the column or in the page margin).
    bool IsFloating() const;
    // The text distance the last layout kept around the picture (page
    // units); RTF frames keep it from the text.
    int m_nTextDistance = 0;

    // The base's flag of pictures inline in the text.
    static constexpr int kInlineFlag = 0x2;

    MediaPlacement m_placement;
    int m_nBoxKind = -1;
    int m_nPlacement = 0;
    PageRect m_titleRect, m_captionRect, m_detailsRect;
    int m_nTitleFormat = 0, m_nCaptionFormat = 0, m_nDetailsFormat = 0;
    QString m_CaptionText;
    QString m_Details;
    int m_nTitleHeight1 = 0, m_nCaptionHeight1 = 0;
    int m_nColumnOffset = 0;
    CDrawObj* m_pAnchor = nullptr;
    quint32 m_frameColour = 0, m_shadowColour = 0x808080, m_fillColour = 0xFFFFFF;
    int m_nShadowKind = 0, m_nShadowOffset = 0, m_nSideCode = 1, m_nCornerCode = 0, m_nFrameWidth = 1;
    int m_nCornerFill = 0, m_nMargin = 0, m_nCornerRadius = 0, m_nTextGap = 0;
    int m_nTitlePosition = 0, m_nCaptionPosition = 0;
    CLogFontEx m_titleFont, m_captionFont;
    int m_nFirstFootnote = 0;
    QString m_Footnote1, m_Footnote2;
    int m_nDisplayMode = 1;
    int m_bMoving = 0;
    bool m_bNeedsLayout = true;

private:
    // Numbers the caption's footnotes when not yet numbered and puts them
    // at the foot of the page, as far as they fit (the rest wait for the
    // next page).
    void QueueCaptionFootnotes(CFlowPage& page);
    // Places a picture of a row beside the row's last one, or starts a new
    // row below it when the picture passes the right edge (kNewRow); the
    // next page when the row does not fit.
    void PlaceInRow(CFlowPage& page, int h, int width, int height);
    // The RTF a title or caption starts with: the report's header and its
    // title or caption style, else the chart form in the text's own font.
    QString TextOpening(const CLogFontEx& font, bool title) const;
    // The box on a circular chart: a ring sector with the picture on it.
    void DrawOnRing(CMyDC& dc, int shadow);
    // Reserves the picture's band at the left or right of the page for the
    // text to flow around; defers it to the next page when it does not fit.
    void PlaceBesideText(CFlowPage& page, int width, int height);
    PageRect LayoutText(const QString& text, int position, const CLogFontEx& font, bool title, int* format) const;
    void DrawTexts(CMyDC& dc);
    void WriteHtml(CLayoutArchive& archive);
    void WriteRtf(CLayoutArchive& archive);
    QString PlainOf(const QString& text, bool html) const;

    std::unique_ptr<CDrawMediaObj> m_pMedia;
};

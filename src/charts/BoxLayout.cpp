// Sizing a chart box: its parts measured, wrapped and placed in rows, the
// pictures sized and placed, parts dropped when the box grows too tall, and
// the box's widths and height set.
#include "charts/Box.h"

#include "charts/BoxChart.h"
#include "charts/BoxFonts.h"
#include "charts/BoxPart.h"
#include "charts/ChartKinds.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "foundation/FontFitting.h"
#include "layout/ChartState.h"
#include "layout/DrawMediaObj.h"
#include "layout/GenDoc.h"
#include "layout/Measurement.h"
#include "layout/MyDC.h"
#include "layout/RichTextFormatter.h"

#include <algorithm>
#include <cmath>

namespace {

// Option values layout reads.
enum : int {
    // These numbers index the options: those ending in Font go to Font(), the others to Value().
    kLayGreatestHeight = 85,
    kLayLeastHeight = 86,
    kLaySpacing = 87,
    kLayTargetWidth = 89,
    kLayLeastWidth = 90,
    kLayRatioLimit = 91,
    kLayPictureGap = 101,
    kLayPictureWidth = 103,
    kLayPageNumberFont = 141,
    kLayContinuedFont = 142,
    kLayLevelFont = 143,
    kLaySecondLinksFont = 79,
};

// Picture places.
enum : int { kPlaceTop = 6, kPlaceBottom = 7, kPlaceLeftColumn = 8, kPlaceRightColumn = 9, kPlaceLeft = 10,
    kPlaceRight = 11 };

// The device context keeps no preview scale of its own: screen and paper
// lay boxes out alike.
constexpr double kBoxPreviewScale = 1.0;

// a x b / c in 64 bits, truncated toward zero; 0 when c is 0.
int MulDivBox(qint64 a, qint64 b, qint64 c)
{
    return c == 0 ? 0 : int(a * b / c);
}

// A row width at distance y from radius r, as the ring gives it: rows that
// grow inward shrink toward the centre. A content as deep as the radius (or
// deeper) leaves no room rather than a negative or divided-by-zero width.
int RingRoom(int width, int r, int y, bool inward)
{
    // A radius of 0 or less means straight rows. Otherwise a width of 100 at radius 200 and
    // distance 50 gives 75 inward and 125 outward.
    if (r <= 0)
        return width;
    if (inward)
        return y >= r ? 0 : MulDivBox(width, r - y, r);
    return MulDivBox(width, r + y, r);
}

// The inverse: a row width measured at distance y brought back to the radius.
int RingBack(int width, int r, int y, bool inward)
{
    if (r <= 0)
        return width;
    // At or past the centre there is nothing to divide by, so the width comes back as it is.
    // Elsewhere 75 at radius 200 and distance 50 returns to 100.
    if (inward)
        return y >= r ? width : MulDivBox(width, r, r - y);
    return r + y <= 0 ? width : MulDivBox(width, r, r + y);
}

bool IsPersonSectionKind(int kind)
{
    return kind == CBoxSection::kPerson;
}

} // namespace

// --- What the box reads of its chart ----------------------------------------------

const CBoxChartGeometry* CBox::Geometry() const
{
    // A geometry set on the box itself goes before the one of its owner.
    if (m_pGeometry)
        return m_pGeometry;
    return BoxChartGeometryOf(m_pOwner);
}

double CBox::FitRatio() const
{
    const CChartState* chart = ChartStateOf(m_pOwner);
    return chart ? chart->m_dFitRatio : 1.0;
}

double CBox::ScaleRatio() const
{
    if (const CChartState* chart = ChartStateOf(m_pOwner))
        return chart->m_dScaleRatio;
    // A circular chart is laid out in the options' finer layout units: its
    // boxes measure and draw their texts at that scale.
    if (m_pOwner && m_pOwner->IsChart() && m_pOwner->m_nCircular && m_pChartOptions
        && m_pChartOptions->m_dLayoutScale > 0)
        return m_pChartOptions->m_dLayoutScale;
    return 1.0;
}

int CBox::ChartType() const
{
    return m_pChartOptions ? m_pChartOptions->Value(CChartOptionsDoc::kValueChartType) : 0;
}

int CBox::OptionValue(int n) const
{
    return m_pChartOptions ? m_pChartOptions->Value(n) : 0;
}

// Converts at the options' layout scale, unlike SizePicture, which converts the same kind of
// option at the preview scale.
int CBox::DerivedSize(int n) const
{
    if (!m_pChartOptions)
        return 0;
    return MeasureToDeviceUnits(m_pChartOptions->Value(n), m_pChartOptions->m_dLayoutScale);
}

// --- Pictures ------------------------------------------------------------------------

void CBox::SizePicture(CBoxPart& part, CMyDC& dc, int maxWidth, int maxHeight)
{
    (void)dc;
    // Without a picture the part's own size is the starting point, and it is overwritten below. A
    // second call then starts from the result of the first.
    const int c = part.m_pPicture ? part.m_pPicture->m_nPixelWidth : part.m_nWidth;
    const int d = part.m_pPicture ? part.m_pPicture->m_nPixelHeight : part.m_nHeight;
    const double preview = kBoxPreviewScale;
    const auto measure = [&](int n) {
        return m_pChartOptions ? MeasureToDeviceUnits(m_pChartOptions->Value(n), preview) : 0;
    };
    int e = measure(kLayTargetWidth);
    // Pictures beside the text, in a column or single, may take at most half the target width by
    // default. The test relies on the four side places being numbered in a row.
    if (part.m_nPicturePlace >= kPlaceLeftColumn && part.m_nPicturePlace <= kPlaceRight)
        e /= 2;
    // A limit of 0 means none was given: the picture width option applies, held to the target
    // width, or the target width itself when the option is 0.
    int wl = maxWidth;
    if (wl == 0) {
        wl = measure(kLayPictureWidth);
        if (wl == 0)
            wl = e;
        else if (e > 0 && wl > e)
            wl = e;
    }
    // The default height is held to the width limit, so the room for a picture is at most as high
    // as it is wide.
    int hl = maxHeight;
    if (hl == 0) {
        hl = measure(kLayGreatestHeight);
        if (hl == 0)
            hl = wl;
        else if (wl > 0 && hl > wl)
            hl = wl;
    }
    // With no limit from the caller or the options, the picture's own size is the limit.
    if (wl == 0)
        wl = c;
    if (hl == 0)
        hl = d;
    int width = c;
    int height = d;
    // Compares the proportions by cross products, in 64 bits to avoid overflow. A 400 x 300
    // picture in 200 x 200 gives 80000 against 60000, so the width decides and the result is 200 x
    // 150. Small pictures are enlarged the same way: 50 x 100 becomes 100 x 200.
    if (qint64(c) * hl > qint64(d) * wl) {
        width = wl;
        height = MulDivBox(d, wl, c);
    } else if (d > 0) {
        width = MulDivBox(c, hl, d);
        height = hl;
    }
    if (part.m_pPicture) {
        part.m_pPicture->m_nPictureWidth = width;
        part.m_pPicture->m_nPictureHeight = height;
        part.m_pPicture->m_nOffsetX = 0;
        part.m_pPicture->m_nOffsetY = 0;
    }
    part.m_nWidth = width;
    part.m_nHeight = height;
}

// --- Rows ------------------------------------------------------------------------------

const CLogFontEx& CBox::PartFont(const CBoxPart& part, int which) const
{
    // which: 0 the text font, 1 the label font, 2 the mark font's base.
    const CChartStyleSet& style = part.m_nStyleIndex >= 0 ? StyleAt(part.m_nStyleIndex) : Style();
    // A part without section bits counts as belonging to the person section.
    const bool person = IsPersonSectionKind(part.m_nFlags & CBoxPart::kSectionMask)
        || (part.m_nFlags & CBoxPart::kSectionMask) == 0;
    // The chart's own fonts replace the style's for texts and labels. The base of the mark font
    // comes from the style in every case, so marks do not follow these replacements.
    if (m_pChartOptions && which != 2) {
        if (which == 1 && (part.m_nFlags & CBoxPart::kRepeatLabel))
            return m_pChartOptions->Font(kLaySecondLinksFont);
        if (which == 0 && (m_nFlags & kLevelBox))
            return m_pChartOptions->Font(kLayLevelFont);
        if (which == 0 && (m_nFlags & kContinuedBox))
            return m_pChartOptions->Font(kLayContinuedFont);
        if (which == 0 && (m_nFlags & kPageNumberBox))
            return m_pChartOptions->Font(kLayPageNumberFont);
    }
    // The style keeps its fonts in two sets: label, fixed text and other text use 3, 4 and 2 in
    // the person section and 6, 7 and 5 in the others.
    if (which == 1)
        return style.m_fonts[person ? 3 : 6];
    switch (part.Kind()) {
    case CBoxPart::kPersonName: return style.m_fonts[0];
    case CBoxPart::kPartnerName: return style.m_fonts[1];
    case CBoxPart::kFixedText: return style.m_fonts[person ? 4 : 7];
    default: return style.m_fonts[person ? 2 : 5];
    }
}

// Fills rows from left to right, breaking texts that do not fit, and leaves the result in the
// parts: sizes, lines and the kNewRow and kBroken flags. SumRows reads these to get the heights,
// so it has to run afterwards. The box can be laid out again at another text width, as Layout does
// for the ratio.
int CBox::LayoutRows(CMyDC& dc, int textWidth, int r, bool inward, int d0)
{
    (void)dc;
    // Fixed sizes such as margins and icons scale by u. Texts scale by s, which also takes in the
    // chart's own scale.
    const double u = kBoxPreviewScale * FitRatio();
    const double s = ScaleRatio() * FitRatio();
    const int ringMode = m_nBoxFlags & kRingTextMask;
    const auto sectionOf = [this](int kind) -> CBoxSection* {
        for (auto& section : m_sections) {
            if ((section->m_nKind & CBoxSection::kKindMask) == kind)
                return section.get();
        }
        return nullptr;
    };
    const auto sideWidths = [&](int kind) {
        const CBoxSection* section = sectionOf(kind);
        return section ? section->m_nLeftPictureWidth + section->m_nRightPictureWidth : 0;
    };
    int y = std::max(m_nTopPictureHeight, 0);
    {
        const CChartStyleSet& style = Style();
        const int mmin = int(std::min(MeasureToDeviceUnits(style.m_nMarginA, 1.0),
                                 MeasureToDeviceUnits(style.m_nMarginB, 1.0)) * u);
        // Here y serves to find the ring's room at a row's depth. The parts themselves do not get
        // their row's y.
        y = std::max(m_nTopPictureHeight, mmin);
    }
    int rowX = 0;
    int rowHeight = 0;
    int current = CBoxSection::kPerson;
    // Side pictures take their room from the text width, starting with those of the first section.
    int wr = textWidth - (m_sections.empty() ? 0 : m_sections.front()->m_nLeftPictureWidth
                                                   + m_sections.front()->m_nRightPictureWidth);
    // The width is taken as an arc and turned into its chord; SumRows turns it back. A width of
    // 200 at radius 100 gives 168. The cap of 1.57 keeps the angle below a quarter turn, past
    // which the sine would fall again.
    if (ringMode == 2 && r > 0)
        wr = int(2.0 * r * std::sin(std::min(double(wr) / (2.0 * r), 1.57)));
    // From here on l is the room still free in the current row, and rowX is where the next part
    // starts.
    int l = RingRoom(wr, r, 0, inward);
    const auto endRow = [&]() {
        y += rowHeight;
        rowHeight = 0;
        rowX = 0;
        l = RingRoom(wr, r, y, inward);
    };
    CBoxPart* previousIcon = nullptr;
    for (auto& owned : m_parts) {
        CBoxPart& part = *owned;
        const int kind = part.m_nFlags & CBoxPart::kSectionMask;
        // On the first part this adds no height, but it takes the ring's room at the starting
        // depth.
        if (part.m_nFlags & CBoxPart::kNewRow)
            endRow();
        // A new section begins on a row of its own, with the room its side pictures leave. The
        // flag is kept on the part so that SumRows breaks the row at the same place. A part
        // without section bits stays in the current section.
        if (kind != 0 && kind != current) {
            part.m_nFlags |= CBoxPart::kNewRow;
            current = kind;
            wr = textWidth - sideWidths(kind);
            endRow();
        }
        // This comes after the row handling, so a hidden part or a picture can still end a row.
        if (part.IsHidden() || part.Kind() == CBoxPart::kPicture)
            continue;
        part.m_nY = 0;
        part.m_nX = rowX;
        // Level, continued and page number boxes do not use the text width: the room is set anew
        // for every part to 1000 scaled by u.
        const bool labelBox = (m_nFlags & (kLevelBox | kContinuedBox | kPageNumberBox)) != 0;
        if (labelBox)
            l = int(u * 1000);
        const CLogFontEx& textFont = PartFont(part, 0);
        CLogFontEx markFont = PartFont(part, 2);
        markFont.lfHeight = markFont.lfHeight * 2 / 3;
        const bool hasMarks = part.Kind() != CBoxPart::kFixedText && !part.m_strMarks.isEmpty();
        // Value texts alone get the drop; names, fixed texts and notes do not.
        const int drop = part.Kind() == CBoxPart::kText ? d0 : 0;
        const CBoxTextMeasure text(textFont, s);
        const CBoxTextMeasure label(PartFont(part, 1), s);
        // At another scale the height is the font's sample height scaled, with an exact half going
        // down: 13 at 1.5 is 19.5 and gives 19.
        const auto lineHeightOf = [&](const CLogFontEx& font, const CBoxTextMeasure& measure) {
            if (s != 1.0 && font.sampleHeight > 0)
                return int(font.sampleHeight * s + 0.49);
            return measure.Height();
        };
        // Label.
        part.m_nFlags &= ~CBoxPart::kBroken;
        // Lines and the broken flag of an earlier run are dropped, since a text broken before may
        // fit at the new width.
        part.m_lines.clear();
        part.m_nLabelWidth = part.m_nLabelHeight = 0;
        if (!part.m_strLabel.isEmpty()) {
            part.m_nLabelHeight = lineHeightOf(PartFont(part, 1), label);
            part.m_nLabelWidth = label.Width(part.m_strLabel);
            // A label too wide for the rest of the row moves to the next one, unless its part
            // already starts a row. There it would gain nothing, and it is cut to the room
            // instead.
            if (part.m_nLabelWidth > l && !(part.m_nFlags & CBoxPart::kNewRow)) {
                part.m_nFlags |= CBoxPart::kNewRow;
                endRow();
                // The part's x was taken before the row ended and has to be taken again.
                part.m_nX = rowX;
            }
            // Keeps the room for the text from going negative because of a long label.
            part.m_nLabelWidth = std::min(part.m_nLabelWidth, std::max(l, 0));
        }
        int room = l - part.m_nLabelWidth;
        part.m_nWidth = part.m_nLabelWidth;
        part.m_nHeight = part.m_nLabelHeight;
        rowHeight = std::max(rowHeight, part.m_nLabelHeight);
        part.m_nMarksWidth = hasMarks ? CBoxTextMeasure(markFont, s).Width(part.m_strMarks) : 0;
        bool wrapped = false;
        // An icon is a square of 40 with its picture of 32 set in by 4 on each side, all scaled by
        // u.
        if (part.Kind() == CBoxPart::kIcon) {
            part.m_nWidth = part.m_nHeight = int(40 * u);
            if (part.m_pPicture) {
                part.m_pPicture->m_nOffsetX = part.m_pPicture->m_nOffsetY = int(4 * u);
                part.m_pPicture->m_nPictureWidth = part.m_pPicture->m_nPictureHeight = int(32 * u);
            }
            // An icon right after another stands beside it, whatever room is left. Its row flag is
            // taken off so that SumRows counts icons of one section in the same row. Hidden parts
            // and pictures between them do not break the run, as they are skipped earlier.
            if (previousIcon) {
                part.m_nX = previousIcon->m_nX + previousIcon->m_nWidth;
                part.m_nY = previousIcon->m_nY;
                part.m_nFlags &= ~CBoxPart::kNewRow;
                if (CBoxSection* section = sectionOf(kind ? kind : CBoxSection::kPerson))
                    section->m_nTextWidth
                        = std::max(section->m_nTextWidth, part.m_nX + part.m_nWidth - section->m_nLeftPictureWidth);
            }
            previousIcon = &part;
        } else if (part.Kind() == CBoxPart::kRichNote) {
            previousIcon = nullptr;
            CLogFontEx rich = textFont;
            // The scale goes into the font itself, before both the formatter and the format text
            // are made from it.
            rich.lfHeight = int(rich.lfHeight * s);
            CRichTextFormatter formatter;
            formatter.SetRichTextFont(rich);
            QString format;
            BuildRtfFontFormat(format, rich);
            const QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff1\\deftab720{}") + format + part.m_strText
                + QStringLiteral("\n\\par }");
            // The rectangle goes in as wide as the room and is read afterwards as the measured
            // size. A width of at least 1 keeps it from being empty.
            PageRect rect{0, 0, std::max(room, 1), 1440000};
            part.m_nRichFitted = formatter.DrawRichText(nullptr, rtf, 0, -1, &rect, 0x410, 0xFFFFFF);
            part.m_nLineHeight = rect.Height();
            part.m_nTextWidth = rect.Width();
            part.m_nHeight = std::max(part.m_nLabelHeight, rect.Height());
            part.m_nWidth = part.m_nLabelWidth + part.m_nTextWidth;
        } else {
            previousIcon = nullptr;
            const int lineHeight = lineHeightOf(textFont, text);
            const int width = text.Width(part.m_strText);
            // The marks must fit behind the text on the same line: with a room of 100 and marks of
            // 10, a text of up to 90 stays whole.
            if (width <= room - part.m_nMarksWidth) {
                part.m_nLineHeight = lineHeight;
                part.m_nTextWidth = width;
                part.m_nHeight = std::max(part.m_nLabelHeight, lineHeight + drop);
                part.m_nWidth = part.m_nLabelWidth + width + part.m_nMarksWidth;
            } else {
                wrapped = true;
                QString piece = part.m_strText;
                // Fit leaves in piece what goes on the line and returns the remainder. The first
                // line may be empty when nothing fits beside the label, and the text then starts
                // on the next line.
                QString rest = text.Fit(piece, std::max(room, 0), part.m_nMarksWidth);
                part.m_lines.append(piece);
                int widest = part.m_nLabelWidth + text.Width(piece);
                int lastWidth = text.Width(piece);
                rowHeight = std::max(rowHeight, lineHeight);
                int lineRoom = room;
                while (!rest.isEmpty()) {
                    // Every further line is a row of its own, so on a ring its room is found at
                    // its own depth.
                    y += rowHeight;
                    rowHeight = lineHeight;
                    int radius = r;
                    // Limits an outward row to twice wr. With wr 80, radius 100 and depth 150 the
                    // room is 160 instead of 200. Inward the room is 0 in this case.
                    if (radius > 0 && radius < y)
                        radius = y;
                    lineRoom = RingRoom(wr, radius, y, inward);
                    // Inward this happens once y reaches the radius. The loop ends here, and text
                    // still in rest gets no line.
                    if (lineRoom < 1)
                        break;
                    piece = rest;
                    rest = text.Fit(piece, lineRoom, part.m_nMarksWidth);
                    if (piece.isEmpty()) {
                        // Not even a piece of a word fits: take one character.
                        piece = rest.left(1);
                        // Taking at least one character in every turn is what ends the loop when
                        // the room is narrower than a letter.
                        rest = rest.mid(1);
                    }
                    part.m_lines.append(piece);
                    lastWidth = text.Width(piece);
                    widest = std::max(widest, lastWidth);
                }
                // Tells SumRows to count the lines before the last as finished rows and to go on
                // from the last one.
                part.m_nFlags |= CBoxPart::kBroken;
                part.m_nLineHeight = lineHeight;
                // This is the width of the last line, not of the widest, because the next part
                // follows directly behind it.
                part.m_nTextWidth = lastWidth;
                // When the marks do not fit behind the last line, an empty line is added for them,
                // and the text width of 0 puts them at its start.
                if (lastWidth + part.m_nMarksWidth > lineRoom && part.m_nMarksWidth > 0) {
                    part.m_lines.append(QString());
                    y += rowHeight;
                    part.m_nTextWidth = 0;
                }
                part.m_nWidth = std::max(widest, part.m_nTextWidth + part.m_nMarksWidth);
                part.m_nHeight = std::max(part.m_nLabelHeight, int(part.m_lines.size()) * lineHeight + drop);
                // The row goes on behind the last line and its marks, with the room reduced to
                // match.
                rowX = part.m_nTextWidth + part.m_nMarksWidth;
                l = RingRoom(wr, r, y, inward) - rowX;
                rowHeight = lineHeight;
            }
        }
        // A broken part has already set the row's position, room and height above.
        if (!wrapped) {
            rowX += part.m_nWidth;
            l -= part.m_nWidth;
            rowHeight = std::max(rowHeight, part.m_nHeight);
        }
    }
    // This is the top of the last row; that row's height is not included.
    return y;
}

// Adds up section and content sizes from what LayoutRows left in the parts, without measuring any
// text. That is why DropPartsWhileTooTall can call it again after every part it hides.
void CBox::SumRows(int r, bool inward)
{
    for (auto& section : m_sections)
        section->m_nTextWidth = section->m_nTextHeight = 0;
    int y = m_nTopPictureHeight;
    int rowWidth = 0;
    int rowHeight = 0;
    int topSum = 0, bottomSum = 0, leftSum = 0, rightSum = 0;
    int current = CBoxSection::kPerson;
    const int ringMode = m_nBoxFlags & kRingTextMask;
    // Unlike in LayoutRows, an unknown kind falls back to the first section, so its rows still
    // count.
    const auto sectionOf = [this](int kind) -> CBoxSection* {
        for (auto& section : m_sections) {
            if ((section->m_nKind & CBoxSection::kKindMask) == kind)
                return section.get();
        }
        return m_sections.empty() ? nullptr : m_sections.front().get();
    };
    // Row widths are brought back to the radius before they are compared, as rows at different
    // depths have different room. The depth is that of the row's top, so y moves on afterwards.
    const auto closeRow = [&]() {
        if (CBoxSection* section = sectionOf(current)) {
            section->m_nTextHeight += rowHeight;
            section->m_nTextWidth = std::max(section->m_nTextWidth, RingBack(rowWidth, r, y, inward));
        }
        y += rowHeight;
        rowWidth = rowHeight = 0;
    };
    bool first = true;
    for (auto& owned : m_parts) {
        const CBoxPart& part = *owned;
        const int kind = part.m_nFlags & CBoxPart::kSectionMask;
        // Tested before hidden parts are skipped, so a row break on a hidden part still holds for
        // the parts after it. The very first part has no row to close.
        if (!first && ((part.m_nFlags & CBoxPart::kNewRow) || (kind != 0 && kind != current)))
            closeRow();
        first = false;
        if (kind != 0)
            current = kind;
        if (part.IsHidden())
            continue;
        // Pictures stay out of the text rows: top and bottom ones add up in width, columns in
        // height. Single side pictures add nothing here, as they are fitted to their section's
        // height later.
        if (part.Kind() == CBoxPart::kPicture) {
            switch (part.m_nPicturePlace) {
            case kPlaceTop: topSum += part.m_nWidth; break;
            case kPlaceBottom: bottomSum += part.m_nWidth; break;
            case kPlaceLeftColumn: leftSum += part.m_nHeight; break;
            case kPlaceRightColumn: rightSum += part.m_nHeight; break;
            default: break;
            }
            continue;
        }
        // The lines before the last go to the section at once, and the last stays open for the
        // parts that follow. Three lines of 20 add 40 here and leave an open row of 20.
        if (part.m_nFlags & CBoxPart::kBroken) {
            CBoxSection* section = sectionOf(current);
            const int extra = part.m_nHeight - part.m_nLineHeight;
            if (section) {
                section->m_nTextHeight += extra;
                section->m_nTextWidth = std::max(section->m_nTextWidth, RingBack(part.m_nWidth, r, y, inward));
            }
            y += extra;
            rowWidth = part.m_nTextWidth + part.m_nMarksWidth;
            rowHeight = part.m_nLineHeight;
            continue;
        }
        rowWidth += part.m_nWidth;
        rowHeight = std::max(rowHeight, part.m_nHeight);
    }
    const int lastRowWidth = rowWidth;
    const int lastRowHeight = rowHeight;
    if (!first)
        closeRow();
    int width = std::max(topSum, bottomSum);
    int height = m_nTopPictureHeight + m_nBottomPictureHeight;
    // Without sections the height comes from y, which closeRow moves on even when there is no
    // section to add to.
    if (m_sections.empty()) {
        width = std::max(width, lastRowWidth);
        height += y - m_nTopPictureHeight - lastRowHeight + lastRowHeight;
    } else {
        for (const auto& section : m_sections) {
            width = std::max(width, section->m_nLeftPictureWidth + section->m_nRightPictureWidth + section->m_nTextWidth);
            height += std::max(section->m_nTextHeight, section->m_nMinHeight);
        }
    }
    // The sections' widths hold at the radius. Inward the box ends at depth y, where 100 at radius
    // 200 and depth 50 is 75.
    if (inward && r > 0)
        width = RingRoom(width, r, y, true);
    // Back from the chord to the arc, undoing the sine in LayoutRows: 168 at radius 100 gives 199,
    // the fractions being cut. The limit of 1.0 keeps the arcsine defined.
    if (ringMode == 2 && r > 0)
        width = int(2.0 * r * std::asin(std::min(1.0, double(width) / (2.0 * r))));
    // The box must be high enough for each picture column even when the text beside it is shorter.
    height = std::max(height, m_nTopPictureHeight + m_nBottomPictureHeight + leftSum);
    height = std::max(height, m_nTopPictureHeight + m_nBottomPictureHeight + rightSum);
    m_nContentWidth = width;
    m_nContentHeight = height;
    m_nWidth2 = m_nWidth3 = width;
}

// --- The whole sizing ------------------------------------------------------------------

// The sizes a box is laid out within (device units): the least and greatest
// content height, the least content width, the text width aimed at, the
// width-to-height ratio limit (per thousand; 0 none), the margins on both
// sides and the spacing after the box and beside its pictures.
struct BoxSizeLimits
{
    int leastHeight = 0;
    int greatestHeight = 0;
    int leastWidth = 0;
    int textWidth = 0;
    int ratio = 0;
    int twoM = 0;
    int mSum = 0;
    int spacing = 0;
    int pictureGap = 0;
};

// Turns options, margins and fixed sizes into limits for the content alone; Layout adds the
// margins again at the end.
BoxSizeLimits CBox::SizeLimits(int fixedWidth, int fixedHeight) const
{
    const CChartStyleSet& style = Style();
    const bool onChart = ChartStateOf(m_pOwner) != nullptr;
    const double fit = FitRatio();
    const double u = kBoxPreviewScale * fit;
    const int a = MeasureToDeviceUnits(style.m_nMarginA, 1.0);
    const int b = MeasureToDeviceUnits(style.m_nMarginB, 1.0);
    BoxSizeLimits limits;
    // Margins count differently in the two directions: across the width twice the greater one,
    // along the height their sum. Margins of 10 and 6 give 20 and 16.
    limits.twoM = int(2 * std::max(a, b) * u);
    limits.mSum = int((a + b) * u);

    int leastHeight = int(DerivedSize(kLayLeastHeight) * (onChart ? fit : 1.0));
    int greatestHeight = int(DerivedSize(kLayGreatestHeight) * (onChart ? fit : 1.0));
    const int leastWidth = int(DerivedSize(kLayLeastWidth) * (onChart ? fit : 1.0));
    int target = int(DerivedSize(kLayTargetWidth) * (onChart ? fit : 1.0));
    const double layoutScale = m_pChartOptions ? m_pChartOptions->m_dLayoutScale : 1.0;
    // On a chart both distances come from the owner; elsewhere they are converted from the
    // options.
    limits.spacing = onChart ? m_pOwner->m_nHorzSpacing : MeasureToDeviceUnits(OptionValue(kLaySpacing), layoutScale);
    limits.pictureGap
        = onChart ? m_pOwner->m_nVertSpacing : MeasureToDeviceUnits(OptionValue(kLayPictureGap), layoutScale);
    int ratio = OptionValue(kLayRatioLimit);
    // A fixed width is still raised to the least width for the text. The ratio is switched off,
    // since it would change the width again.
    if (fixedWidth > 0) {
        target = std::max(fixedWidth, leastWidth);
        ratio = 0;
    }
    // A fixed height is both the least and the greatest, so a shorter content is raised to it and
    // a taller one loses parts.
    if (fixedHeight > 0) {
        leastHeight = greatestHeight = fixedHeight;
        ratio = 0;
    }
    if (target < 1)
        target = int(u * 400 * ScaleRatio()); // in the texts' scale: a circular chart's finer units
    // Narrows the target beforehand when even a box of the greatest height would be too wide. With
    // a target of 900, a height of 300 and a ratio of 2000, 3000 exceeds the limit and the target
    // becomes 600.
    if (greatestHeight > 0 && ratio > 0 && qint64(target) * 1000 / greatestHeight > ratio)
        target = MulDivBox(ratio, greatestHeight, 1000);
    limits.leastHeight = leastHeight - limits.mSum;
    // With no greatest height set, this is 0 or less, which DropPartsWhileTooTall takes as no
    // limit.
    limits.greatestHeight = greatestHeight - limits.mSum;
    limits.leastWidth = leastWidth - limits.twoM;
    limits.textWidth = target - limits.twoM;
    limits.ratio = ratio;
    return limits;
}

// The pictures sized, and placed in their rows and columns; the sections
// beside side pictures make room for them.
void CBox::PlacePictures(CMyDC& dc, int pictureGap)
{
    int topRow = 0, bottomRow = 0, leftColumn = 0, rightColumn = 0;
    m_nTopPictureHeight = m_nBottomPictureHeight = 0;
    if (!(m_nBoxFlags & kHasPictures))
        return;
    for (auto& owned : m_parts) {
        CBoxPart& part = *owned;
        if (part.IsHidden() || part.Kind() != CBoxPart::kPicture)
            continue;
        // Both limits 0 let SizePicture take its limits from the options.
        SizePicture(part, dc, 0, 0);
        switch (part.m_nPicturePlace) {
        case kPlaceTop:
            part.m_nX = topRow;
            part.m_nY = 0;
            m_nTopPictureHeight = std::max(m_nTopPictureHeight, part.m_nHeight);
            topRow += part.m_nWidth;
            break;
        case kPlaceBottom:
            // The y has to wait for PlaceFinalPictures, since the content's height is not known
            // yet.
            part.m_nX = bottomRow;
            m_nBottomPictureHeight = std::max(m_nBottomPictureHeight, part.m_nHeight);
            bottomRow += part.m_nWidth;
            break;
        case kPlaceLeftColumn:
        case kPlaceRightColumn: {
            const bool left = part.m_nPicturePlace == kPlaceLeftColumn;
            if (left)
                part.m_nX = 0;
            part.m_nY = left ? leftColumn : rightColumn;
            (left ? leftColumn : rightColumn) += part.m_nHeight;
            // The column's width is taken from every section, as the column can run beside all of
            // them.
            for (auto& section : m_sections) {
                int& side = left ? section->m_nLeftPictureWidth : section->m_nRightPictureWidth;
                side = std::max(side, part.m_nWidth);
            }
            // The high order makes side pictures hold out until the ninth pass of
            // DropPartsWhileTooTall.
            part.m_nContentOrder = 9;
            break;
        }
        case kPlaceLeft:
        case kPlaceRight: {
            const bool left = part.m_nPicturePlace == kPlaceLeft;
            if (left)
                part.m_nX = 0;
            for (auto& section : m_sections) {
                int& side = left ? section->m_nLeftPictureWidth : section->m_nRightPictureWidth;
                side = std::max(side, part.m_nWidth);
            }
            part.m_nContentOrder = 9;
            break;
        }
        default: break;
        }
    }
    // The gap is added after the widest picture is known, so it counts once for a side and not
    // once for every picture.
    for (auto& section : m_sections) {
        if (section->m_nLeftPictureWidth > 0)
            section->m_nLeftPictureWidth += pictureGap;
        if (section->m_nRightPictureWidth > 0)
            section->m_nRightPictureWidth += pictureGap;
    }
    if (m_nTopPictureHeight > 0)
        m_nTopPictureHeight += pictureGap;
    if (m_nBottomPictureHeight > 0)
        m_nBottomPictureHeight += pictureGap;
}

// The radius the rows of a box on a ring are laid out at (text modes 0 and
// 2), and whether they grow inward; the given radius elsewhere.
int CBox::RingRadius(int radius, bool& inward) const
{
    const int ringMode = m_nBoxFlags & kRingTextMask;
    inward = false;
    const CBoxChartGeometry* geometry = Geometry();
    if (IsCircularChart() && (ringMode == 0 || ringMode == 2)) {
        int level = GetLevel();
        // With line style 1 the rows are measured from the neighbouring level's ring and grow
        // toward the centre. Upward kinds take the level below in number, and from level 0 they go
        // round to the level count.
        if (m_pChartOptions && m_pChartOptions->m_nLineStyle == 1) {
            if (ChartKindHas(ChartType(), ChartKindFlag::kUpward)) {
                --level;
                if (level < 0 && m_pChart)
                    level = m_pChart->LevelCount();
            } else {
                ++level;
            }
            inward = true;
        }
        radius = geometry ? int(geometry->LevelPosition(level)) : 0;
        // A fan has straight rows: the radius 0 makes RingRoom and RingBack return widths
        // unchanged.
        if (geometry && geometry->m_bFan) {
            radius = 0;
            inward = false;
        }
    }
    if (radius <= 0)
        inward = false;
    return radius;
}

// Drops parts while the box is too tall: the lowest content order first,
// from the end.
void CBox::DropPartsWhileTooTall(int greatestHeight, int radius, bool inward)
{
    // Pass n hides parts of content order n or lower, last ones first, and stops as soon as the
    // content fits. With orders 1, 2, 1 the third part goes first, then the first, and the second
    // in the next pass.
    for (int pass = 1; greatestHeight > 0 && m_nContentHeight > greatestHeight; ++pass) {
        bool seen = false;
        for (auto it = m_parts.rbegin(); it != m_parts.rend() && m_nContentHeight > greatestHeight; ++it) {
            CBoxPart& part = **it;
            if (part.IsHidden())
                continue;
            seen = true;
            if (part.m_nContentOrder <= pass) {
                part.m_nFlags |= CBoxPart::kHidden;
                // The height must be current before the next part is judged, or more parts than
                // needed would go.
                SumRows(radius, inward);
            }
        }
        // With every part hidden the height cannot shrink further, and without this the loop would
        // not end.
        if (!seen)
            break;
    }
}

// The places of the pictures once the content's size is known: bottom and
// right ones at their edges, side pictures beside their own section.
void CBox::PlaceFinalPictures(CMyDC& dc, int width, int height, int pictureGap)
{
    if (!(m_nBoxFlags & kHasPictures))
        return;
    for (auto& owned : m_parts) {
        CBoxPart& part = *owned;
        if (part.IsHidden() || part.Kind() != CBoxPart::kPicture)
            continue;
        if (part.m_nPicturePlace == kPlaceBottom)
            part.m_nY = height - part.m_nHeight;
        else if (part.m_nPicturePlace == kPlaceRightColumn)
            part.m_nX = width - part.m_nWidth;
        else if (part.m_nPicturePlace == kPlaceLeft || part.m_nPicturePlace == kPlaceRight) {
            // Adds up the heights of the sections above the picture's own, counted as SumRows
            // counts them, to find where its section starts.
            int before = 0;
            int own = 0;
            int room = 0;
            for (const auto& section : m_sections) {
                const int kind = section->m_nKind & CBoxSection::kKindMask;
                if (kind == (part.m_nFlags & CBoxPart::kSectionMask)) {
                    own = std::max(section->m_nTextHeight, section->m_nMinHeight);
                    // PlacePictures added the gap to the column; it is taken off to get the width
                    // the picture itself may have.
                    room = (part.m_nPicturePlace == kPlaceLeft ? section->m_nLeftPictureWidth
                                                               : section->m_nRightPictureWidth)
                        - pictureGap;
                    break;
                }
                before += std::max(section->m_nTextHeight, section->m_nMinHeight);
            }
            // Fitted to its section's height, a picture keeps to the column
            // the rows were laid out beside, never over the text.
            SizePicture(part, dc, std::max(room, 0), own);
            part.m_nY = m_nTopPictureHeight + before;
            // The x is found after the picture is sized again, since it depends on the new width.
            if (part.m_nPicturePlace == kPlaceRight)
                part.m_nX = width - part.m_nWidth;
        }
    }
}

// The steps depend on each other: pictures narrow the rows, rows give the sums, sums decide which
// parts are dropped, and the final size places the pictures. Margins and spacing come last. A box
// without parts keeps the size it had.
void CBox::Layout(CMyDC& dc, int radius, int fixedWidth, int fixedHeight)
{
    if (m_parts.empty())
        return;
    m_nWidth = m_nHeight = 0;
    // PlacePictures raises these widths to the widest picture, so values left from an earlier
    // layout would keep the columns too wide.
    for (auto& section : m_sections)
        section->m_nLeftPictureWidth = section->m_nRightPictureWidth = section->m_nMinHeight = 0;
    // Parts dropped by an earlier layout get another chance, as the limits may have changed.
    for (auto& part : m_parts)
        part->m_nFlags &= ~CBoxPart::kHidden;
    m_nOverflowSide = 0;

    const BoxSizeLimits limits = SizeLimits(fixedWidth, fixedHeight);
    PlacePictures(dc, limits.pictureGap);

    // Baseline drop of value texts beside their labels.
    const CChartStyleSet& style = Style();
    const double s = ScaleRatio() * FitRatio();
    // Lets a value share the baseline of a label in a larger font: ascents of 18 and 14 give a
    // drop of 4. A larger value font gives 0.
    const int d0 = std::max(0, CBoxTextMeasure(style.m_fonts[3], s).Ascent() - CBoxTextMeasure(style.m_fonts[2], s).Ascent());

    bool inward = false;
    radius = RingRadius(radius, inward);
    int textWidth = limits.textWidth;
    LayoutRows(dc, textWidth, radius, inward, d0);
    SumRows(radius, inward);
    DropPartsWhileTooTall(limits.greatestHeight, radius, inward);

    const int twoM = limits.twoM;
    int width = std::max(m_nContentWidth, limits.leastWidth);
    int height = std::max(m_nContentHeight, limits.leastHeight);
    // The width the content wanted is saved before it is cut to the fixed one, and the overflow is
    // marked.
    if (fixedWidth > 0 && width > fixedWidth - twoM) {
        m_nOverflowSide = -1;
        m_nSavedWidth = width;
        width = fixedWidth - twoM;
    }
    // Wider than the ratio allows: the rows once more at the width that
    // gives the ratio for the same area.
    const int ratio = limits.ratio;
    // A content of 600 x 100 with a ratio of 2000 is laid out again at a text width of 346, the
    // root of 600 x 100 x 2, which at equal area is about twice the height. Parts dropped before
    // stay hidden. A fixed width or height sets the ratio to 0 and skips this.
    if (height > 0 && ratio > 0 && qint64(width) * 1000 / height > ratio) {
        textWidth = int(std::sqrt(double(width) * height * ratio * 0.001));
        LayoutRows(dc, textWidth, radius, inward, d0);
        SumRows(radius, inward);
        width = std::max(m_nContentWidth, limits.leastWidth);
        height = std::max(m_nContentHeight, limits.leastHeight);
    }
    m_nLastTextWidth = textWidth;
    // Must come before the swaps below, because the pictures' places are in the direction the rows
    // were laid out in.
    PlaceFinalPictures(dc, width, height, limits.pictureGap);

    const int ringMode = m_nBoxFlags & kRingTextMask;
    // Text mode 1 exchanges the box's sides, and so does a horizontal chart below; with both,
    // width and height end up as they were.
    if (ringMode == 1) {
        std::swap(width, height);
        m_nWidth2 = m_nWidth3 = width;
    }
    if (m_pChartOptions && m_pChartOptions->m_bHorizontal)
        std::swap(width, height);
    // The spacing goes into the width alone, so the stored width covers the box and the gap after
    // it, while the height gets just its margins.
    width += limits.spacing + twoM;
    m_nWidth2 += limits.spacing + twoM;
    m_nWidth3 += limits.spacing + twoM;
    height += limits.mSum;
    const CBoxChartGeometry* geometry = Geometry();
    // In text mode 3 on a ring the height grows by a quarter, margins included: 80 becomes 100.
    if (IsCircularChart() && !(geometry && geometry->m_bFan) && ringMode == 3)
        height = MulDivBox(height, 5, 4);
    m_nWidth = width;
    m_nHeight = height;
    // Keeps the width as this layout found it, apart from m_nWidth.
    m_nNaturalWidth = width;
    m_bSizedInChart = 0;
}

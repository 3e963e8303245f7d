// Drawing a chart box: its shadow, frame and background, the markers beside
// it, and its parts, flat or along the rings of a circular chart.
#include "charts/Box.h"

#include "charts/BoxChart.h"
#include "charts/BoxFonts.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/IndividualNode.h"
#include "foundation/RtfConverter.h"
#include "layout/CircleText.h"
#include "layout/DrawMediaObj.h"
#include "layout/GenDoc.h"
#include "layout/Measurement.h"
#include "layout/MyDC.h"
#include "layout/RichTextFormatter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

enum : int {
    kDrawLineStyle = 23,
    kDrawNoFrame = 28,
    kDrawLinksToText = 30,
    kDrawMoreAncestors = 32,
    kDrawFillPoint = 36,
    kDrawDoubleLevels = 40,
    kDrawDateCorners = 43,
    kDrawLevelColours = 58,
    kDrawRowAlign = 59,
    kDrawUncertain = 70,
    kDrawOmittedMarker = 77,
    kDrawFirstFills = 46,
    kDrawSecondFrames = 52,
};

constexpr double kTwoPi = 6.28318530717958;

QColor BoxColour(quint32 colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// The corner code a life date's qualifier gives (none: 0).
int CornerOfQualifier(int key, bool death)
{
    if (key == 0)
        return 0;
    // Dates before the common era are stored mirrored: their digit too.
    const int q = key > 0 ? key % 10 : 9 - (-key) % 10;
    switch (q) {
    case 0:
    case 1: return death ? 11 : 5;
    case 2: return 1;
    case 3: return 6;
    case 4:
    case 6: return 3;
    case 5: return 2;
    default: return death ? 5 : 11;
    }
}

// The Windows pen pattern of a frame line style.
Qt::PenStyle FramePattern(int style)
{
    switch (style % 5) {
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 0: return style == 0 ? Qt::SolidLine : Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// The rows of a box's parts as drawing walks them: the top of the current
// row, its height so far, and whether the next text starts the row.
struct PartRows
{
    int top = 0;
    int height = 0;
    bool startsRow = true;
};

// What a text part is drawn with: its fonts (the marks two thirds of the
// text's height), the text's colour (dimmed for uncertain data) and its
// lines (the wrapped lines, else the text).
struct PartInk
{
    CLogFontEx text;
    CLogFontEx label;
    CLogFontEx marks;
    quint32 textColour = 0;
    QStringList lines;
};

// Where a part's row lies on the ring: the sector's angles and the row's
// radius (device units).
struct RingPlace
{
    double startAngle = 0.0;
    double endAngle = 0.0;
    int rowRadius = 0;
    bool flipped = false;
};

// The painter's font is set only when it differs: a font set again, even the
// same one, has the painter look its glyphs up afresh for the next text.
void UseFont(QPainter& painter, const QFont& font)
{
    if (painter.font() != font)
        painter.setFont(font);
}

CLogFontEx ScaledFont(CLogFontEx font, double s)
{
    font.lfHeight = int(font.lfHeight * s);
    return font;
}

// The section a part belongs to (the first one when none is of its kind).
const CBoxSection* SectionOfPart(const CBox& box, const CBoxPart& part)
{
    const int kind = part.m_nFlags & CBoxPart::kSectionMask;
    for (const auto& section : box.m_sections) {
        if ((section->m_nKind & CBoxSection::kKindMask) == kind)
            return section.get();
    }
    return box.m_sections.empty() ? nullptr : box.m_sections.front().get();
}

// Where a part stands: a picture's place is measured from the inner corner;
// text rows and their icons stand beside the section's pictures, aligned
// (0 left, 1 centred, 2 right). A flipped box turns the places over.
QPoint PartPlace(const CBoxPart& part, const PageRect& inner, int rowTop, int leftPictures, int rightPictures,
    int align, bool flipped)
{
    int x = inner.left + part.m_nX;
    if (part.Kind() != CBoxPart::kPicture) {
        x += leftPictures;
        const int room = inner.Width() - leftPictures - rightPictures - part.m_nWidth;
        if (align == 1)
            x += room / 2;
        else if (align == 2)
            x += room;
    }
    int y = part.Kind() == CBoxPart::kPicture ? inner.top + part.m_nY : rowTop + part.m_nY;
    if (flipped) {
        x = inner.right - (x - inner.left) - part.m_nWidth;
        y = inner.bottom - (y - inner.top) - part.m_nHeight;
    }
    return {x, y};
}

// The region a sector box's texts flow into (ring text mode 3): the box's
// sector between its inner and outer radius.
void SetSectorRegion(CTextRegion& region, CMyDC& dc, const CBox& box, const PageRect& inner)
{
    PageRect device = box.m_position.Normalized();
    dc.LPtoDPRect(device);
    const CChartOptionsDoc* options = box.m_pChartOptions;
    double start = 0.0, end = options ? options->m_dSectorSpan : kTwoPi;
    if (box.m_position.top > 0) {
        start = double(inner.left) / box.m_position.top;
        end = double(inner.right) / box.m_position.top;
    }
    region.SetTextRegionSector(dc, box.m_position.top > 0 ? device.top : 0, device.bottom, start, end, start, end);
}

// A picture or icon part at its place; on a ring (ringTop above 0) its
// place along the row is taken at the row's radius.
// A picture of a box on a ring, its part's top-left corner at (x, y): the
// arc runs at the ring's inner radius. The (turned) picture is centred on
// the device point of its part's centre: the ring context's device units
// are not page coordinates, and the picture itself is flat.
void DrawRingPartPicture(CMyDC& dc, const CBoxPart& part, int x, int y, int ringTop)
{
    const double radius = (y + part.m_nHeight / 2.0 + dc.m_nPageOffsetY) * double(dc.m_zoom);
    const double angle = (x + part.m_nWidth / 2.0) / ringTop + dc.ArcRotation();
    const QPoint centre = dc.ArcCentre();
    const double z = dc.m_zoom;
    CDrawMediaObj& picture = *part.m_pPicture;
    const int cx = CMyDC::Round(centre.x() + radius * std::cos(angle));
    const int cy = CMyDC::Round(centre.y() - radius * std::sin(angle));
    picture.DrawAt(dc, cx - int(picture.m_nPictureWidth * z / 2) - int(picture.m_nOffsetX * z),
        cy - int(picture.m_nPictureHeight * z / 2) - int(picture.m_nOffsetY * z), 0, 0);
}

void DrawPartPicture(CMyDC& dc, const CBoxPart& part, int x, int y, int ringTop)
{
    if (!part.m_pPicture)
        return;
    if (ringTop > 0) {
        DrawRingPartPicture(dc, part, x, y, ringTop);
        return;
    }
    QPoint at(x, y);
    dc.LPtoDPPoint(at);
    part.m_pPicture->DrawAt(dc, at.x(), at.y(), 0, 0);
}

// A text part flat on the page: the label, then the text (rich text into
// its laid-out place; plain lines, the later ones from lineStart) and the
// citation marks after the last line. A wrapped part moves the row on to
// its last line.
void DrawFlatPart(CMyDC& dc, const CBoxPart& part, const PartInk& ink, QPoint origin, int lineStart, double s,
    double z, quint32 background, PartRows& rows)
{
    QPainter* painter = dc.Painter();
    const int x = origin.x(), y = origin.y();
    const CBoxTextMeasure labelMeasure(ink.label, s);
    const CBoxTextMeasure textMeasure(ink.text, s);
    const int baseline = std::max(labelMeasure.Ascent(), textMeasure.Ascent());
    if (!part.m_strLabel.isEmpty()) {
        QPoint at(x, y + baseline);
        dc.LPtoDPPoint(at);
        UseFont(*painter, BoxDeviceFont(ink.label, s * z));
        painter->setPen(BoxColour(ink.label.colour));
        painter->drawText(at, part.m_strLabel);
    }
    if (part.Kind() == CBoxPart::kRichNote) {
        // Rich text is drawn into its place beside the label, as laid out.
        CRichTextFormatter formatter;
        formatter.SetRichTextFont(ScaledFont(ink.text, s));
        PageRect rect{x + part.m_nLabelWidth, y, x + part.m_nWidth, y + part.m_nHeight};
        formatter.DrawRichText(&dc, part.m_strText, 0, part.m_nRichFitted, &rect, 0, background);
        return;
    }
    UseFont(*painter, BoxDeviceFont(ink.text, s * z));
    painter->setPen(BoxColour(ink.textColour));
    const QStringList& lines = ink.lines;
    int lineY = y + baseline;
    int lastEnd = x + part.m_nLabelWidth;
    for (int i = 0; i < lines.size(); ++i) {
        const int lineX = i == 0 ? x + part.m_nLabelWidth : lineStart;
        QPoint at(lineX, lineY);
        dc.LPtoDPPoint(at);
        painter->drawText(at, lines[i]);
        lastEnd = lineX + textMeasure.Width(lines[i]);
        if (i + 1 < lines.size())
            lineY += part.m_nLineHeight;
    }
    if (!part.m_strMarks.isEmpty()) {
        QPoint at(lastEnd, lineY - textMeasure.Ascent() / 3);
        dc.LPtoDPPoint(at);
        UseFont(*painter, BoxDeviceFont(ink.marks, s * z));
        painter->drawText(at, part.m_strMarks);
    }
    // The row goes on after the last line of a wrapped part.
    if ((part.m_nFlags & CBoxPart::kBroken) && lines.size() > 1) {
        rows.top += part.m_nHeight - part.m_nLineHeight;
        rows.height = part.m_nLineHeight;
    }
}

// A text part of a sector box (ring text mode 3) flowed into the sector's
// region: label, text and marks one after the other.
void FlowPartInRegion(CMyDC& dc, CTextRegion& region, const CBoxPart& part, const PartInk& ink, double scale,
    bool startsRow)
{
    QPainter* painter = dc.Painter();
    const auto flow = [&](const QString& text, const CLogFontEx& font, quint32 colour, bool newBand) {
        if (text.isEmpty())
            return;
        painter->setFont(BoxDeviceFont(font, scale));
        painter->setPen(BoxColour(colour));
        region.DrawTextInRegion(dc, text, newBand, int(BoxFontPageHeight(font, scale) * 1.2), 288);
    };
    flow(part.m_strLabel, ink.label, ink.label.colour, startsRow);
    flow(part.m_strText, ink.text, ink.textColour, startsRow && part.m_strLabel.isEmpty());
    flow(part.m_strMarks, ink.marks, ink.textColour, false);
}

// A text part along its ring (ring text mode 2): the label, then each line
// one line height further out (in, when flipped).
void DrawPartAlongRing(CMyDC& dc, const CBoxPart& part, const PartInk& ink, double s, double z, const RingPlace& place)
{
    CLogFontEx scaledText = ScaledFont(ink.text, s);
    scaledText.colour = ink.textColour;
    const CLogFontEx scaledLabel = ScaledFont(ink.label, s);
    const QStringList ringLines = CBox::RingLines(part);
    int indent = part.m_nX;
    if (!part.m_strLabel.isEmpty()) {
        DrawTextOnCircle(dc, part.m_strLabel, scaledLabel, 0, place.rowRadius, place.rowRadius, place.startAngle,
            place.endAngle, indent, place.flipped);
        indent += part.m_nLabelWidth;
    }
    int radius = place.rowRadius;
    for (const QString& line : ringLines) {
        DrawTextOnCircle(dc, line, scaledText, 0, radius, radius, place.startAngle, place.endAngle, indent, place.flipped);
        radius += int(part.m_nLineHeight * z) * (place.flipped ? -1 : 1);
        indent = 0;
    }
}

// The warped band of ring text mode 0: the texts of a row are collected and
// drawn together, warped into the ring from the band's angle on, as wide
// along the ring as they are; a label or a line that ends early is a band
// of its own.
class RingBand
{
public:
    RingBand(CMyDC& dc, double z, bool flipped, quint32 background)
        : m_dc(dc), m_z(z), m_flipped(flipped), m_background(background)
    {
    }

    // Draws texts from the band's angle on and moves the angle past them.
    void Draw(const QStringList& texts, const QList<CLogFontEx>& fonts, quint32 colour, int width)
    {
        const double span = double(std::max(width, 1)) * m_z / std::max(1, m_radius);
        const double from = m_flipped ? m_angle - span : m_angle;
        DrawArcText(m_dc, texts, fonts, colour, m_background, m_radius, from, from + span, m_flipped);
        m_angle += m_flipped ? -span : span;
    }

    void Flush()
    {
        if (m_texts.isEmpty())
            return;
        Draw(m_texts, m_fonts, m_colour, m_width);
        m_texts.clear();
        m_fonts.clear();
        m_width = 0;
    }

    // A text part: a row's first part places the band; the label and all
    // lines but the last are drawn at once, the last line and the marks
    // wait for the rest of the row.
    void Add(const CBoxPart& part, const PartInk& ink, double s, PartRows& rows, const RingPlace& place)
    {
        CLogFontEx scaledText = ScaledFont(ink.text, s);
        scaledText.colour = ink.textColour;
        if (rows.startsRow) {
            Flush();
            m_radius = m_flipped ? place.rowRadius - int(BoxFontPageHeight(ink.text, s * m_z))
                                 : int((rows.top + 10) * m_z);
            m_angle = m_rowAngle = m_flipped ? place.endAngle : place.startAngle;
            rows.startsRow = false;
        }
        if (!part.m_strLabel.isEmpty()) {
            // A label is a band of its own, after what the row holds so far.
            Flush();
            Draw({part.m_strLabel}, {ScaledFont(ink.label, s)}, ink.label.colour, part.m_nLabelWidth);
        }
        const CBoxTextMeasure measure(ink.text, s);
        const QStringList& lines = ink.lines;
        for (int i = 0; i + 1 < lines.size(); ++i) {
            Flush();
            Draw({lines[i]}, {scaledText}, ink.textColour, measure.Width(lines[i]));
            m_radius += int(part.m_nLineHeight * m_z) * (m_flipped ? -1 : 1);
            m_angle = m_rowAngle;
        }
        m_colour = ink.textColour;
        const QString last = lines.isEmpty() ? QString() : lines.last();
        m_texts.append(last);
        m_fonts.append(scaledText);
        m_width += measure.Width(last);
        if (!part.m_strMarks.isEmpty()) {
            m_texts.append(part.m_strMarks);
            m_fonts.append(ScaledFont(ink.marks, s));
            m_width += part.m_nMarksWidth;
        }
    }

private:
    CMyDC& m_dc;
    const double m_z;
    const bool m_flipped;
    const quint32 m_background;
    QStringList m_texts;
    QList<CLogFontEx> m_fonts;
    quint32 m_colour = 0;
    int m_radius = 0;
    double m_angle = 0.0;
    int m_width = 0;
    double m_rowAngle = 0.0;
};

} // namespace

// --- Values of a drawing pass -------------------------------------------------------------

CBox::DateCorners CBox::CornersFromDates(int deathKey, int birthKey, int orientation)
{
    DateCorners out;
    out.cornersA = CornerOfQualifier(deathKey, true);
    out.cornersB = CornerOfQualifier(birthKey, false);
    const bool noDeath = deathKey == 0;
    const bool noBirth = birthKey == 0;
    if (noDeath && noBirth && (orientation == 1 || orientation == 3))
        out.sides = 3;
    else if (orientation == 1 && (noDeath || noBirth))
        out.sides = noDeath ? 9 : 8;
    else if (orientation == 3 && (noDeath || noBirth))
        out.sides = noDeath ? 8 : 9;
    return out;
}

CBox::BoxColours CBox::ColoursByLevel(quint32 frame, quint32 fill) const
{
    BoxColours out{frame, fill};
    if (!m_pChartOptions)
        return out;
    int g = GetLevel();
    if (OptionValue(kDrawDoubleLevels))
        g /= 2;
    const int slot = ((g % 6) + 6) % 6;
    const int mode = OptionValue(kDrawLevelColours);
    if (mode == 0 || mode == 2)
        out.frame = quint32(OptionValue(kDrawSecondFrames + slot));
    if (mode == 1 || mode == 2)
        out.fill = quint32(OptionValue(kDrawFirstFills + slot));
    return out;
}

quint32 CBox::DimColour(quint32 text, quint32 fill)
{
    const auto channel = [](quint32 a, quint32 b, int shift) {
        return ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
    };
    return channel(text, fill, 0) | channel(text, fill, 8) | channel(text, fill, 16);
}

bool CBox::IsPartDimmed(const CBoxPart& part) const
{
    if (!m_pChartOptions || OptionValue(kDrawUncertain) <= 0)
        return false;
    for (int i = 0; i < 6; ++i) {
        const bool on = i == 0 ? m_pChartOptions->m_bBoxMarks != 0 : m_pChartOptions->m_boxMarks[size_t(i - 1)] != 0;
        if (on && part.m_surety[size_t(i)] != 0)
            return true;
    }
    return false;
}

int CBox::MarkerCode() const
{
    if (m_nFlags & kContinuedBox)
        return 5;
    if (m_nFlags & kOmittedBox)
        return OptionValue(kDrawOmittedMarker);
    return -1;
}

bool CBox::IsDrawnWithoutFrame() const
{
    if (OptionValue(kDrawNoFrame) || (m_nFlags & (kContinuedBox | kPageNumberBox)))
        return true;
    const int code = MarkerCode();
    return !IsCircularChart() && code >= 0 && code <= 5;
}

PageRect CBox::InnerRect() const
{
    PageRect r = m_position.Normalized();
    const CChartStyleSet& style = Style();
    const int m1 = MeasureToDeviceUnits(style.m_nMarginA, 1.0);
    const int m2 = MeasureToDeviceUnits(style.m_nMarginB, 1.0);
    const int m = std::max(m1, m2);
    if (m_nOverflowSide == 1) {
        r = r.Translated(r.Width() + m, 0);
        r.right = r.left + m_nSavedWidth;
    } else if (m_nOverflowSide == -1) {
        r = r.Translated(-(m_nSavedWidth + m), 0);
        r.right = r.left + m_nSavedWidth;
    }
    switch (m_pChartOptions ? m_pChartOptions->m_nOrientationCopy : 0) {
    case 0: return {r.left + m, r.top + m1, r.right - m, r.bottom - m2};
    case 1: return {r.left + m2, r.top + m, r.right - m1, r.bottom - m};
    case 3: return {r.left + m1, r.top + m, r.right - m2, r.bottom - m};
    default: return {r.left + m, r.top + m2, r.right - m, r.bottom - m1};
    }
}

bool CBox::IsFlipped(CMyDC& dc, const PageRect& inner, bool radial) const
{
    if (!IsCircularChart())
        return false;
    if (m_position.top == 0)
        return true;
    double x = 0, y = 0;
    dc.PointOnArcRad(inner.top, (inner.left + inner.right) / 2.0 / m_position.top + dc.ArcRotation(), &x, &y);
    // The arc frame's y grows downward: a point above the centre has y < 0.
    const int mode = OptionValue(kDrawLineStyle);
    if (radial) {
        switch (mode) {
        case 1: return true;
        case 2: return x < 0;
        case 3: return y < 0;
        case 4: return y >= 0;
        case 5: return x >= 0;
        default: return false;
        }
    }
    switch (mode) {
    case 1: return true;
    case 2: return y < 0;
    case 3: return x < 0;
    case 4: return x >= 0;
    case 5: return y >= 0;
    default: return false;
    }
}

// --- Placement ------------------------------------------------------------------------

namespace {

// Turns the picture to the angle from its upright form, never from an
// earlier turn: a turned picture is read again from its file first (one
// without a file keeps its turn).
void TurnBoxPicture(CDrawMediaObj& picture, double angle)
{
    if (std::abs(picture.m_dRotation - angle) < 1e-9)
        return;
    if (picture.m_dRotation != 0.0) {
        if (picture.m_Path.isEmpty())
            return;
        // The turn kept the picture's scale: the upright size is read back at it.
        const double scale = picture.m_dScale;
        if (!picture.ReloadImage())
            return;
        picture.m_dRotation = 0.0;
        picture.m_nPictureWidth = int(picture.m_nPixelWidth * scale + 0.5);
        picture.m_nPictureHeight = int(picture.m_nPixelHeight * scale + 0.5);
    }
    picture.Rotate(angle);
}

} // namespace

void CBox::RecalcPosition(CMyDC* dc)
{
    CDrawObj::RecalcPosition(dc);
    if (!dc || !dc->m_nCircular)
        return;
    const CBoxChartGeometry* geometry = Geometry();
    const double r = geometry ? geometry->LevelPosition(GetLevel()) : double(m_nPageY);
    if (r <= 0)
        return;
    const double start = m_pChartOptions ? m_pChartOptions->m_dStartAngle : 0.0;
    for (auto& part : m_parts) {
        if (!part->m_pPicture || (part->Kind() != CBoxPart::kPicture && part->Kind() != CBoxPart::kIcon))
            continue;
        const double a = part->m_nWidth / 2.0 + part->m_nX + m_position.left;
        double angle = a / r + start + 1.57079632679489;
        while (angle > kTwoPi)
            angle -= kTwoPi;
        TurnBoxPicture(*part->m_pPicture, angle);
    }
}

// --- The drawing pass ---------------------------------------------------------------------

void CBox::Draw(CMyDC& dc, int layoutPass, int shadowPass)
{
    if (IsHidden() || (layoutPass && !m_bSizedInChart))
        return;
    if (!layoutPass)
        m_nFlags |= kDrawn; // tools attach new notes to drawn chart objects only
    if ((m_nFlags & (kContinuedBox | kPageNumberBox)) && shadowPass)
        return;
    // Junctions and frameless boxes are points where lines meet: placed on
    // their anchor once, drawn as that point.
    if ((m_nFlags & kJunction) || (m_nBoxFlags & kFrameless)) {
        if (shadowPass)
            return;
        if (m_bSizedInChart) {
            QPoint anchor;
            GetParentAnchor(dc, anchor, true, 0, 0);
            m_position = PageRect{anchor.x(), anchor.y(), anchor.x(), anchor.y()};
            m_nHeight = 0;
            m_nWidth = m_nNaturalWidth = m_pOwner ? m_pOwner->m_nHorzSpacing : 0;
            m_bSizedInChart = 0;
        }
        if (!layoutPass && (m_nBoxFlags & kFrameless)) {
            QPoint from(m_position.left, m_position.bottom), to(m_position.right, m_position.top);
            dc.LPtoDPPoint(from);
            dc.LPtoDPPoint(to);
            dc.MoveTo(from.x(), from.y());
            dc.LineTo(to.x(), to.y());
        }
        return;
    }
    if (layoutPass) {
        const bool labelBox = (m_nFlags & (kLevelBox | kOmittedBox | kContinuedBox | kPageNumberBox)) != 0;
        if (labelBox || (m_pDatabaseDoc && m_pPerson))
            FillParts();
        Layout(dc, 0, 0, 0);
        m_bSizedInChart = 0;
        return;
    }
    const int omittedMarker = OptionValue(kDrawOmittedMarker);
    if ((m_nFlags & kOmittedBox) && shadowPass && omittedMarker >= 0 && omittedMarker <= 5)
        return;
    m_nFlags |= kDrawn;
    const CChartStyleSet& style = Style();
    if (shadowPass && (style.m_nShadowSide < 1 || style.m_nShadowDepth < 1))
        return;
    if (m_bSizedInChart && !m_parts.empty()) {
        if (IsCircularChart() && m_position.top <= 0) {
            // The disc in the middle: its texts stand level in the largest
            // rectangle it holds (half of it for a part of a circle).
            const int r = m_position.Height();
            const bool whole = !m_pChartOptions || m_pChartOptions->m_dSectorSpan >= kTwoPi - 1e-6;
            Layout(dc, 0, int(r * (whole ? 1.41 : 1.2)), int(r * (whole ? 1.41 : 0.55)));
        } else {
            Layout(dc, 0, m_position.Width(), m_position.Height());
        }
    }
    m_bSizedInChart = 0;

    const double z = dc.IsPrinting() ? 1.0 : double(dc.m_zoom);
    bool noFrame = IsDrawnWithoutFrame();
    int cornersA = style.m_nCornersA;
    int cornersB = style.m_nCornersB;
    int sides = -2;
    if (m_pChartOptions && m_pChartOptions->m_nEffectiveAxisMode == 2 && OptionValue(kDrawDateCorners) && m_pPerson) {
        const int birth = (m_pPerson->m_DateFlags & CIndividualNode::kFromEstimated) ? 0 : m_pPerson->m_FromKey;
        const DateCorners corners = CornersFromDates(m_pPerson->m_ToKey, birth, m_pChartOptions->m_nOrientationCopy);
        cornersA = corners.cornersA;
        cornersB = corners.cornersB;
        sides = corners.sides;
    }
    PageRect device = m_position.Normalized();
    dc.LPtoDPRect(device);
    if (!IsCircularChart()) {
        PageRect test = device;
        if (shadowPass) {
            const int grow = int(style.m_nShadowDepth * z);
            test = {test.left - grow, test.top - grow, test.right + grow, test.bottom + grow};
        }
        if (!dc.IsRectVisible(test))
            return;
    }
    if (!shadowPass)
        DrawMarkers(dc, z);
    DrawFrame(dc, shadowPass != 0, noFrame, sides, cornersA, cornersB);
    if (shadowPass || !dc.Painter())
        return;
    QPainter* painter = dc.Painter();
    painter->save();
    // A sector far out in a deep chart can be narrower than one letter:
    // whatever its texts and pictures do, they show inside it or not at all.
    if (IsCircularChart())
        painter->setClipPath(SectorClipPath(dc), Qt::IntersectClip);
    const PageRect inner = InnerRect();
    if (IsCircularChart() && m_position.top <= 0 && (m_nBoxFlags & kRingTextMask) != 3)
        DrawCentreParts(dc, z);
    else if ((m_nBoxFlags & kRingTextMask) == 1 && IsCircularChart())
        DrawPartsRadial(dc, inner, z);
    else
        DrawParts(dc, inner, z);
    painter->restore();
}

QPainterPath CBox::SectorClipPath(const CMyDC& dc) const
{
    PageRect device = m_position.Normalized();
    dc.LPtoDPRect(device);
    const double span = m_pChartOptions ? m_pChartOptions->m_dSectorSpan : kTwoPi;
    double start = 0.0, end = span;
    double inner = device.top;
    if (m_position.top > 0) {
        start = double(m_position.left) / m_position.top;
        end = double(m_position.right) / m_position.top;
    } else {
        inner = 0;
    }
    const double outer = std::max(device.bottom, 1);
    const QPointF centre = dc.ArcCentre();
    const double rotation = dc.ArcRotation();
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    const double from = (start + rotation) * kDegrees;
    const double sweep = (end - start) * kDegrees;
    const QRectF outerRect(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
    QPainterPath path;
    path.arcMoveTo(outerRect, from);
    path.arcTo(outerRect, from, sweep);
    if (inner > 0) {
        const QRectF innerRect(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);
        path.arcTo(innerRect, from + sweep, -sweep);
    } else if (sweep < 360.0 - 1e-6) {
        path.lineTo(centre);
    }
    path.closeSubpath();
    return path;
}

void CBox::DrawMarkers(CMyDC& dc, double z)
{
    const CChartStyleSet& style = Style();
    const quint32 markerColour = style.m_crMarker == 0xFFFFFFFFu ? 0 : style.m_crMarker;
    const QPen markerPen(BoxColour(markerColour), std::max(0, int(std::max(style.m_nMarkerWidth, 0) * z)));
    const QPen savedPen = dc.Pen();
    const CBoxChartGeometry* geometry = Geometry();
    const int gap = geometry ? geometry->m_nGenerationGap : 0;
    const double f = FitRatio();
    const double sr = ScaleRatio();
    const int h = style.m_fonts[0].lfHeight;
    const int size = std::abs(int(h * z * sr * f * 0.1));
    const int distance = std::abs(int(h * sr * f * 0.1));
    const auto toDevice = [&](QPoint p) {
        dc.LPtoDPPoint(p);
        return p;
    };
    const auto radialMarker = [&](QPoint p1, QPoint p2) {
        if (p1.y() == 0)
            return;
        const double angle = double(p1.x()) / p1.y();
        const int r1 = int(p1.y() * z + 0.5), r2 = int(p2.y() * z + 0.5);
        dc.RadialLineRad(r1, r2, angle);
        dc.ArcSegmentRad(r2, angle - 0.01, angle + 0.01, false);
    };
    const auto stroke = [&](QPoint at) {
        const int d = int((gap / 8) * z);
        dc.MoveTo(at.x() - d, at.y() + d);
        dc.LineTo(at.x() + d, at.y() - d);
    };
    dc.SetPen(markerPen);
    if (m_pChart && (m_nBoxFlags & kMoreAncestors) && OptionValue(kDrawMoreAncestors)) {
        QPoint p1, p2;
        GetParentAnchor(dc, p1, false, 0, 0);
        GetParentAnchor(dc, p2, true, gap / 4, 0);
        if (IsCircularChart()) {
            radialMarker(p1, p2);
        } else {
            const QPoint a = toDevice(p1), b = toDevice(p2);
            dc.MoveTo(a.x(), a.y());
            dc.LineTo(b.x(), b.y());
            stroke(b);
        }
    }
    const int code = MarkerCode();
    if (code >= 0) {
        QPoint p1, p2;
        GetParentAnchor(dc, p1, true, distance, 0);
        GetParentAnchor(dc, p2, true, 0, 0);
        if (IsCircularChart()) {
            radialMarker(p1, p2);
        } else {
            const QPoint a = toDevice(p1), b = toDevice(p2);
            switch (code) {
            case 1:
            case 4: stroke(b); break;
            case 2:
            case 5:
            case 8: dc.DrawArrowHead(a.x(), a.y(), b.x(), b.y(), size); break;
            case 7: stroke(QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2)); break;
            default: break;
            }
        }
    }
    dc.SetPen(savedPen);
}

void CBox::DrawFrame(CMyDC& dc, bool shadowPass, bool noFrame, int sides, int cornersA, int cornersB)
{
    const CChartStyleSet& style = Style();
    const double z = dc.IsPrinting() ? 1.0 : double(dc.m_zoom);
    quint32 frame = style.m_crFrame == 0xFFFFFFFFu ? 0 : style.m_crFrame;
    quint32 fill = style.m_crFill == 0xFFFFFFFFu ? 0xFFFFFF : style.m_crFill;
    if (shadowPass) {
        frame = fill = style.m_crShadow == 0xFFFFFFFFu ? 0x808080 : style.m_crShadow;
    } else {
        const BoxColours colours = ColoursByLevel(frame, fill);
        frame = colours.frame;
        fill = colours.fill;
        if (noFrame)
            fill = 0xFFFFFF;
    }
    const QPen savedPen = dc.Pen();
    const QBrush savedBrush = dc.Brush();
    dc.SetBrush(QBrush(BoxColour(fill)));
    const int w = int(std::max(style.m_nFrameWidth, 0) * z);
    const int lineStyle = std::max(style.m_nFrameStyle, 0);
    Qt::PenStyle pattern = Qt::SolidLine;
    if (!shadowPass && !(m_nBoxFlags & kFrameless)) {
        pattern = FramePattern(lineStyle);
        if (lineStyle == 0)
            sides = 0;
    }
    QPen pen(BoxColour(frame), w, pattern);
    pen.setCosmetic(w == 0);
    dc.SetPen(pen);
    if (w > 0 && pattern != Qt::SolidLine)
        dc.SetLineStyle(lineStyle, w, frame, 0, false);
    const double f = FitRatio();
    const double sr = ScaleRatio();
    const int radius = std::abs(int(style.m_fonts[0].lfHeight * z * sr * f * 0.1));
    PageRect device = m_position.Normalized();
    dc.LPtoDPRect(device);
    const int d = int(int(style.m_nShadowDepth * 1.0) * z);

    if (IsCircularChart()) {
        if (noFrame) {
            if (!shadowPass && OptionValue(kDrawLinksToText) && (m_nBoxFlags & kRingTextMask) == 1) {
                QPoint a, b;
                GetParentAnchor(dc, a, true, 0, 0);
                GetChildAnchor(dc, b, true, nullptr, 0);
                if (a.y() != 0)
                    dc.RadialLineRad(int(a.y() * z), int(b.y() * z), double(a.x()) / a.y());
            }
        } else {
            double start = 0.0, end = m_pChartOptions ? m_pChartOptions->m_dSectorSpan : kTwoPi;
            int rInner = device.top, rOuter = device.bottom;
            if (m_position.top != 0) {
                start = double(m_position.left) / m_position.top;
                end = double(m_position.right) / m_position.top;
            } else {
                rInner = 0;
            }
            int dx = 0, dy = 0;
            if (shadowPass) {
                switch (style.m_nShadowSide) {
                case 7:
                    rInner += d;
                    rOuter += d;
                    if (device.top > 0) {
                        start += double(d) / device.top;
                        end += double(d) / device.top;
                    }
                    break;
                case 6:
                    if (device.top > 0) {
                        start += double(d) / device.top;
                        end += double(d) / device.top;
                    }
                    break;
                case 5:
                    rInner += d;
                    rOuter += d;
                    break;
                case 4: dx = -d, dy = -d; break;
                case 3: dx = d, dy = -d; break;
                case 2: dx = -d, dy = d; break;
                case 1: dx = d, dy = d; break;
                default: break;
                }
                dc.OffsetArcCentre(dx, dy);
            }
            dc.DrawSectorRad(rInner, rOuter, start, end, !shadowPass && sides != 0, true);
            if (shadowPass)
                dc.OffsetArcCentre(-dx, -dy);
        }
    } else if (noFrame) {
        if (!shadowPass && OptionValue(kDrawFillPoint)) {
            dc.SetPen(QPen(Qt::NoPen));
            dc.DrawShape(device.left, device.top, device.right, device.bottom, 0, 0, 0, 0, fill, 0, true, 0);
            dc.SetPen(pen);
        }
        const int orientation = m_pChartOptions ? m_pChartOptions->m_nOrientationCopy : 0;
        if (!shadowPass && OptionValue(kDrawLinksToText) && (orientation == 1 || orientation == 3)) {
            QPoint a, b;
            GetParentAnchor(dc, a, true, 0, 0);
            GetChildAnchor(dc, b, true, nullptr, 0);
            dc.LPtoDPPoint(a);
            dc.LPtoDPPoint(b);
            dc.MoveTo(a.x(), a.y());
            dc.LineTo(b.x(), b.y());
        }
    } else {
        PageRect r = device;
        if (shadowPass) {
            switch (style.m_nShadowSide) {
            case 1: r = r.Translated(d, d); break;
            case 2: r = r.Translated(-d, d); break;
            case 3: r = r.Translated(d, -d); break;
            case 4: r = r.Translated(-d, -d); break;
            case 5: r = {r.left, r.top - d, r.right, r.bottom + d}; break;
            case 6: r = {r.left - d, r.top, r.right + d, r.bottom}; break;
            case 7: r = {r.left - d, r.top - d, r.right + d, r.bottom + d}; break;
            default: break;
            }
            m_second = r.Translated(-device.left, -device.top);
        }
        const int fillA = std::max(style.m_nFillA, 0), fillB = std::max(style.m_nFillB, 0);
        dc.DrawShape(r.left, r.top, r.right, r.bottom, cornersA, cornersB, fillA, fillB, frame, radius, true,
            shadowPass ? 1 : sides);
        if (!shadowPass && !(m_nBoxFlags & kFrameless) && lineStyle >= 6) {
            const int g = style.m_nFrameWidth > 0 ? style.m_nFrameWidth : 1;
            const int inset = 2 * int(g * z);
            dc.DrawShape(r.left + inset, r.top + inset, r.right - inset, r.bottom - inset, cornersA, cornersB, fillA,
                fillB, frame, radius, false, sides);
        }
    }
    dc.SetPen(savedPen);
    dc.SetBrush(savedBrush);
    dc.SetLineStyle(0, 0, 0, 0, false);
}

// --- Parts --------------------------------------------------------------------------

void CBox::DrawParts(CMyDC& dc, const PageRect& inner, double z)
{
    const bool circular = IsCircularChart();
    const bool flipped = IsFlipped(dc, inner, false);
    const int ringMode = m_nBoxFlags & kRingTextMask;
    const double s = ScaleRatio() * FitRatio();
    const CChartStyleSet& style = Style();
    quint32 background = style.m_crFill == 0xFFFFFFFFu ? 0xFFFFFF : style.m_crFill;
    if (OptionValue(kDrawLevelColours) == 1 || OptionValue(kDrawLevelColours) == 2)
        background = ColoursByLevel(0, background).fill;
    CTextRegion region;
    if (circular && ringMode == 3)
        SetSectorRegion(region, dc, *this, inner);
    const int align = OptionValue(kDrawRowAlign);
    PartRows rows{inner.top + m_nTopPictureHeight};
    RingBand band(dc, z, flipped, background);
    bool firstPart = true;
    for (const auto& owned : m_parts) {
        const CBoxPart& part = *owned;
        if (!firstPart && (part.m_nFlags & CBoxPart::kNewRow)) {
            rows.top += rows.height;
            rows.height = 0;
            rows.startsRow = true;
            if (ringMode == 0)
                band.Flush();
        }
        firstPart = false;
        if (part.IsHidden())
            continue;
        rows.height = std::max(rows.height, part.Kind() == CBoxPart::kPicture ? 0 : part.m_nHeight);
        const CBoxSection* section = SectionOfPart(*this, part);
        const int leftPictures = section ? section->m_nLeftPictureWidth : 0;
        const int rightPictures = section ? section->m_nRightPictureWidth : 0;
        const QPoint at = PartPlace(part, inner, rows.top, leftPictures, rightPictures, align, flipped);
        if (part.Kind() == CBoxPart::kPicture || part.Kind() == CBoxPart::kIcon) {
            if (ringMode == 0)
                band.Flush();
            DrawPartPicture(dc, part, at.x(), at.y(), circular ? m_position.top : 0);
            continue;
        }
        PartInk ink;
        ink.text = PartFont(part, 0);
        ink.label = PartFont(part, 1);
        ink.marks = ink.text;
        ink.marks.lfHeight = ink.marks.lfHeight * 2 / 3;
        ink.textColour = ink.text.colour;
        if (IsPartDimmed(part))
            ink.textColour = DimColour(ink.textColour, style.m_crFill == 0xFFFFFFFFu ? 0xFFFFFF : style.m_crFill);
        ink.lines = (part.m_nFlags & CBoxPart::kBroken) ? part.m_lines : QStringList{part.m_strText};
        if (!circular || ringMode == 3) {
            if (circular && part.Kind() != CBoxPart::kRichNote) {
                FlowPartInRegion(dc, region, part, ink, s * z, rows.startsRow);
                rows.startsRow = false;
                continue;
            }
            DrawFlatPart(dc, part, ink, at, inner.left + leftPictures, s, z, background, rows);
            continue;
        }
        // Along the ring (2) or warped into a band (0).
        if (m_position.top <= 0 && ringMode == 2)
            continue;
        RingPlace place;
        place.startAngle = m_position.top > 0 ? double(inner.left) / m_position.top : 0.0;
        place.endAngle = m_position.top > 0 ? double(inner.right) / m_position.top : kTwoPi;
        // A flipped box stacks its rows from the outer edge inward.
        place.rowRadius = int((flipped ? inner.bottom - (rows.top - inner.top) : rows.top) * z);
        place.flipped = flipped;
        if (ringMode == 2)
            DrawPartAlongRing(dc, part, ink, s, z, place);
        else if (ringMode == 0 && part.Kind() != CBoxPart::kRichNote)
            band.Add(part, ink, s, rows, place);
    }
    if (ringMode == 0)
        band.Flush();
    region.FreeTextRegion();
}

void CBox::DrawCentreParts(CMyDC& dc, double z)
{
    // A disc has no ring to follow: its rows stand level, centred, the texts
    // of a row (label, text, marks) side by side.
    QPainter* painter = dc.Painter();
    const double s = ScaleRatio() * FitRatio();
    struct Piece {
        QString text;
        QFont font;
        QColor colour;
    };
    QList<QList<Piece>> rows;
    for (const auto& owned : m_parts) {
        const CBoxPart& part = *owned;
        if (part.IsHidden() || part.Kind() == CBoxPart::kPicture || part.Kind() == CBoxPart::kIcon)
            continue;
        if (rows.isEmpty() || (part.m_nFlags & CBoxPart::kNewRow))
            rows.append(QList<Piece>());
        const CLogFontEx& labelFont = PartFont(part, 1);
        const CLogFontEx& textFont = PartFont(part, 0);
        if (!part.m_strLabel.isEmpty())
            rows.last().append({part.m_strLabel, BoxDeviceFont(labelFont, s * z), BoxColour(labelFont.colour)});
        // A part broken into lines takes a row for each further line.
        const QStringList lines = (part.m_nFlags & CBoxPart::kBroken) ? part.m_lines : QStringList{part.m_strText};
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                rows.append(QList<Piece>());
            if (!lines[i].isEmpty())
                rows.last().append({lines[i], BoxDeviceFont(textFont, s * z), BoxColour(textFont.colour)});
        }
    }
    std::vector<int> widths, heights, ascents;
    int total = 0;
    for (const QList<Piece>& row : std::as_const(rows)) {
        int width = 0, height = 0, ascent = 0;
        for (const Piece& piece : row) {
            const QFontMetrics metrics(piece.font);
            width += metrics.horizontalAdvance(piece.text + QLatin1Char(' '));
            height = std::max(height, metrics.height());
            ascent = std::max(ascent, metrics.ascent());
        }
        widths.push_back(width);
        heights.push_back(height);
        ascents.push_back(ascent);
        total += height;
    }
    QPoint centre = dc.ArcCentre();
    // A disc cut to the quadrants shown holds its rows only on their side
    // of the centre: the block moves out along the middle of the span until
    // all of it stands inside, or it would be cut off at the disc's edge.
    const double span = m_pChartOptions ? m_pChartOptions->m_dSectorSpan : kTwoPi;
    if (span < kTwoPi - 1e-6) {
        const int widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
        const double rotation = dc.ArcRotation();
        const double middle = rotation + span / 2;
        const auto inside = [&](double dx, double dy) {
            double angle = std::atan2(-dy, dx) - rotation;
            while (angle < -1e-9)
                angle += kTwoPi;
            while (angle >= kTwoPi)
                angle -= kTwoPi;
            return angle <= span + 1e-9;
        };
        const int reach = std::max(1, int(std::hypot(widest, total)));
        for (int d = 0; d <= reach; ++d) {
            const double cx = d * std::cos(middle), cy = -d * std::sin(middle);
            bool all = true;
            for (const double sx : {-0.5, 0.5})
                for (const double sy : {-0.5, 0.5})
                    all = all && inside(cx + sx * widest, cy + sy * total);
            if (all) {
                centre += QPoint(int(std::lround(cx)), int(std::lround(cy)));
                break;
            }
        }
    }
    int y = centre.y() - total / 2;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        int x = centre.x() - widths[size_t(i)] / 2;
        for (const Piece& piece : rows[i]) {
            painter->setFont(piece.font);
            painter->setPen(piece.colour);
            painter->drawText(QPoint(x, y + ascents[size_t(i)]), piece.text);
            x += QFontMetrics(piece.font).horizontalAdvance(piece.text + QLatin1Char(' '));
        }
        y += heights[size_t(i)];
    }
}

QStringList CBox::RingLines(const CBoxPart& part)
{
    if (part.Kind() == CBoxPart::kRichNote) {
        // Text bent along a circle has no room for formatting: the note's
        // words, never its codes.
        CRtfConverter converter;
        QString plain = converter.ToPlainText(part.m_strText, 0);
        plain.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return {plain.simplified()};
    }
    return (part.m_nFlags & CBoxPart::kBroken) ? part.m_lines : QStringList{part.m_strText};
}

void CBox::DrawPartsRadial(CMyDC& dc, const PageRect& inner, double z)
{
    const bool flipped = IsFlipped(dc, inner, true);
    const double s = ScaleRatio() * FitRatio();
    PageRect device = m_position.Normalized();
    dc.LPtoDPRect(device);
    if (m_position.top <= 0)
        return;
    // A line along the radius has its letters on its clockwise side when
    // it reads outward, on the other side when it reads inward (flipped):
    // the rows start at the sector's edge on the side the letters turn
    // away from, and each row moves one line height into the sector, so
    // that every row stays between the sector's two edges.
    PageRect along = inner;
    dc.LPtoDPRect(along);
    const int r1 = std::max(along.top, device.top);
    const int r2 = std::max(r1, std::min(along.bottom, device.bottom));
    const double low = double(inner.left) / m_position.top;
    const double high = double(inner.right) / m_position.top;
    const double lineTurn = 1.0 / std::max(1, device.top);
    double angle = flipped ? low : high;
    const auto advance = [&](double height) { angle += (flipped ? height : -height) * lineTurn; };
    bool firstText = true;
    for (const auto& owned : m_parts) {
        const CBoxPart& part = *owned;
        if (part.IsHidden())
            continue;
        if (part.Kind() == CBoxPart::kPicture || part.Kind() == CBoxPart::kIcon) {
            // At its place, as in the other modes, its angle kept.
            if (part.m_pPicture) {
                int x = inner.left + part.m_nX;
                int y = inner.top + part.m_nY;
                if (flipped) {
                    x = inner.right - (x - inner.left) - part.m_nWidth;
                    y = inner.bottom - (y - inner.top) - part.m_nHeight;
                }
                DrawRingPartPicture(dc, part, x, y, m_position.top);
            }
            continue;
        }
        CLogFontEx textFont = PartFont(part, 0);
        textFont.lfHeight = int(textFont.lfHeight * s);
        if (IsPartDimmed(part))
            textFont.colour = DimColour(textFont.colour, Style().m_crFill);
        CLogFontEx labelFont = PartFont(part, 1);
        labelFont.lfHeight = int(labelFont.lfHeight * s);
        const QStringList lines = RingLines(part);
        const int lineHeight = int(std::lround(part.m_nLineHeight * z));
        // Not one more row than the sector holds.
        const double next = angle + (flipped ? lineHeight : -lineHeight) * lineTurn;
        if (flipped ? next > high + 1e-9 : next < low - 1e-9)
            break;
        double endAngle = angle;
        if (firstText && OptionValue(kDrawLinksToText)) {
            QPoint anchor;
            GetParentAnchor(dc, anchor, true, 0, 0);
            if (anchor.y() != 0)
                endAngle = double(anchor.x()) / anchor.y();
        }
        firstText = false;
        int indent = 0;
        if (!part.m_strLabel.isEmpty()) {
            DrawTextOnCircle(dc, part.m_strLabel, labelFont, 0, r1, r2, angle, endAngle, 0, flipped);
            indent = part.m_nLabelWidth;
        }
        for (const QString& line : lines) {
            const double after = angle + (flipped ? lineHeight : -lineHeight) * lineTurn;
            if (flipped ? after > high + 1e-9 : after < low - 1e-9)
                break;
            // A line longer than the ring is thick goes on in the next row.
            const int used = DrawTextOnCircle(dc, line, textFont, kCircleTextFit, r1, r2, angle, endAngle, indent, flipped);
            indent = 0;
            advance(std::max(used, lineHeight));
            endAngle = angle;
        }
    }
}

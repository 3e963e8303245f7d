// Where connecting lines and markers meet a chart box: the anchors on its
// parent and child sides, shifted apart for several links, the elbow of a
// link in the gap beside the box, and the side points.
#include "charts/Box.h"

#include "charts/BoxChart.h"
#include "charts/BoxFonts.h"
#include "charts/BoxPart.h"
#include "charts/ChartKinds.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "layout/GenDoc.h"
#include "layout/Measurement.h"
#include "layout/MyDC.h"

#include <algorithm>
#include <cmath>

namespace {

// Computes the points on a box where connecting lines and markers attach. AlignAnchors stores
// sideways shifts in a parent and its child, and the anchor methods add them to the middle of the
// box side. GetChildAnchor also spreads several links along the side, and GetLinkElbow builds on
// both anchors to find the turn in the generation gap. For a joined couple the child anchor moves
// to the marriage line, which IsJoinedToPartner and GetPartnerBox decide. In circular charts y is
// a radius and x an arc length at the box's top radius, so x is rescaled whenever a point lies at
// another radius.
enum : int {
    kAnchorSiblingOrder = 12,
    kAnchorTextLinks = 28,
    kAnchorLinksToText = 30,
    kAnchorPartnerJoin = 31,
    kAnchorDoubleLevels = 40,
    kAnchorLineStyle = 23,
};

constexpr int kNotchedCorner = 11;

// Multiplies in 64 bits before dividing, so the product of two page coordinates does not overflow
// an int. The quotient is truncated toward zero, and a zero divisor returns a unscaled.
int MulDivAnchor(qint64 a, qint64 b, qint64 c)
{
    return c == 0 ? int(a) : int(a * b / c);
}

} // namespace

CBoxChartGeometry* BoxChartGeometryOf(CGenDoc* document)
{
    // A null document gives null too, so callers need only the one null test.
    return dynamic_cast<CBoxChartGeometry*>(document);
}

qint64 FanRingPlaces(int levelCount, int level)
{
    const int depth = levelCount - level - 1;
    if (depth <= 0)
        return 1;
    // With 5 levels, level 1 has depth 3 and so 8 places. The shift stops at 30, giving at most 2
    // to the power 30.
    return qint64(1) << std::min(depth, kMaxFanDepth - 1);
}

// --- Sides --------------------------------------------------------------------------

int CBox::ParentCornerCode() const
{
    // Upward charts swap the two corner styles between the sides; ChildCornerCode must stay the
    // exact opposite, or both sides would read the same style.
    return ChartKindHas(ChartType(), ChartKindFlag::kUpward) ? Style().m_nCornersA : Style().m_nCornersB;
}

int CBox::ChildCornerCode() const
{
    return ChartKindHas(ChartType(), ChartKindFlag::kUpward) ? Style().m_nCornersB : Style().m_nCornersA;
}

// How far an anchor moves into the box so that a line meets a notched corner shape; other shapes
// give 0. The absolute value allows for negative font heights: -90 gives -720 / 72, so 10.
int CBox::NotchOf(int cornerCode) const
{
    if (cornerCode != kNotchedCorner)
        return 0;
    return std::abs(MulDivAnchor(Style().m_fonts[0].lfHeight, 8, 72));
}

namespace {

// Orientation of the box's chart: 0 and 2 vertical, 1 and 3 horizontal,
// anything else (circular charts) 4.
int AnchorOrientation(const CChartOptionsDoc* options)
{
    if (!options)
        return 0;
    // Tested before the orientation option, which therefore has no effect on the anchors of a
    // circular chart.
    if (options->m_bCircular)
        return 4;
    return options->Value(CChartOptionsDoc::kValueOrientation);
}

// Whether the parent side is the right edge (horizontal charts).
bool ParentOnRight(int orientation, int chartType)
{
    return orientation == 1 ? ChartKindHas(chartType, ChartKindFlag::kUpward) : !ChartKindHas(chartType, ChartKindFlag::kUpward);
}

} // namespace

// Finds the middle of the parent side, then moves it outward by distance and inward by the notch.
// With top 100, distance 5 and notch 10, y is 105 in a chart that is not inverted. A plain anchor
// ignores the notch and stays on the box edge.
void CBox::GetParentAnchor(CMyDC& dc, QPoint& out, bool plain, int distance, int offset) const
{
    const int n = plain ? 0 : NotchOf(ParentCornerCode());
    const PageRect& p = m_position;
    const int orientation = AnchorOrientation(m_pChartOptions);
    const bool inverted = m_pChartOptions && m_pChartOptions->m_bInverted;
    const bool textLinks = OptionValue(kAnchorTextLinks) && OptionValue(kAnchorLinksToText);
    if (orientation == 0 || orientation == 2) {
        out.setX((p.left + p.right) / 2 + m_nParentAnchorShift + offset);
        out.setY(inverted ? p.bottom - n + distance : p.top - distance + n);
    } else if (orientation == 1 || orientation == 3) {
        int y = (p.top + p.bottom) / 2;
        if (textLinks) {
            const CChartStyleSet& style = Style();
            // Lines that run to the text meet the box near its first row rather than at half its
            // height: below the larger margin by a share of the first font's height.
            y = p.top + std::max(MeasureToDeviceUnits(style.m_nMarginA, 1.0), MeasureToDeviceUnits(style.m_nMarginB, 1.0))
                + std::abs(MulDivAnchor(style.m_fonts[0].lfHeight, 8, 54));
        }
        out.setY(y + m_nParentAnchorShift + offset);
        out.setX(ParentOnRight(orientation, ChartType()) ? p.right - n + distance : p.left - distance + n);
    } else {
        const int y = m_nParentAnchorShift + (inverted ? p.bottom - n + distance : p.top - distance + n) + offset;
        int x = (p.left + p.right) / 2;
        if (textLinks)
            x = GetTextAnchorX(dc);
        out.setY(y);
        // Keeps the angle x / y when the anchor leaves the top radius: x 100 at top 200 becomes 90
        // at y 180, both 0.5 radians. The centre disc has top 0 and no such angle, so its x stays
        // as it is.
        out.setX(p.top != 0 ? MulDivAnchor(x, y, p.top) : x);
    }
}

// Returns the offset along the side that was applied to the middle, before any ring scaling.
// Passing a link registers it with the box, so the call changes state and the result for one link
// can move once further links are registered.
int CBox::GetChildAnchor(CMyDC& dc, QPoint& out, bool plain, const CBoxLinkEnds* link, int distance)
{
    int s = m_nChildAnchorShift;
    const PageRect& p = m_position;
    const int orientation = AnchorOrientation(m_pChartOptions);
    const bool horizontal = orientation == 1 || orientation == 3;
    const int extent = horizontal ? p.bottom - p.top : p.right - p.left;
    const int half = extent >> 1;
    if (link) {
        // Registered once, in order of first use, which fixes the link's place along the side.
        // Later calls follow every stored pointer, so a link must stay alive as long as its entry.
        if (!m_links.contains(link))
            m_links.append(link);
        int starting = 0, ending = 0, k = 0;
        const bool startsHere = link->LinkStartBox() == this;
        for (const CBoxLinkEnds* other : m_links) {
            const bool starts = other->LinkStartBox() == this;
            const bool ends = other->LinkEndBox() == this;
            if (starts)
                ++starting;
            if (ends)
                ++ending;
            // The rank is taken when the link itself is met, counting from 1 within its own
            // direction. The loop still runs to the end because the spacing needs the full totals.
            if (other == link)
                k = startsHere ? starting : ending;
        }
        // Starting links share the half from the far edge back to the shifted middle, ending links
        // the half from the near edge up to it, so the two groups do not mix. With extent 120 and
        // no shift, two starting links get 40 and 20, two ending links -40 and -20.
        if (startsHere)
            s = s + (half - s) - k * ((half - s) / (starting + 1));
        else if (link->LinkEndBox() == this)
            s = s + k * ((half + s) / (ending + 1)) - (half + s);
    }
    const CBox* partner = nullptr;
    const CBoxLinkEnds* marriage = nullptr;
    // Only a request without a link uses the couple's common point; a given link keeps its own
    // place on this box.
    if (!link && IsJoinedToPartner()) {
        partner = GetPartnerBox();
        if (const CBoxChartGeometry* geometry = Geometry(); geometry && partner)
            marriage = geometry->FindLinkBetween(this, partner);
    }
    const int n = plain ? 0 : NotchOf(ChildCornerCode());
    const int d = n - distance;
    const bool inverted = m_pChartOptions && m_pChartOptions->m_bInverted;
    // Middle of the space between the two boxes, whichever comes first: a partner ending at 100
    // and this box starting at 140 give 120. It dereferences partner, so call it only when there
    // is one.
    const auto coupleMiddle = [&](bool alongX) {
        if (alongX) {
            if (partner->m_position.right <= p.left)
                return (p.left + partner->m_position.right) / 2;
            return (p.right + partner->m_position.left) / 2;
        }
        if (partner->m_position.bottom <= p.top)
            return (p.top + partner->m_position.bottom) / 2;
        return (p.bottom + partner->m_position.top) / 2;
    };
    if (orientation == 0 || orientation == 2 || orientation == 4) {
        int y = inverted ? p.top + d : p.bottom - d;
        // The descent line starts on the marriage line instead of the box edge, so notch and
        // distance no longer count here.
        if (marriage)
            y = marriage->LinkJoint(inverted ? 0 : 1).y();
        int x = partner ? coupleMiddle(true) : (p.left + p.right) / 2;
        if (orientation == 4) {
            if (!partner && OptionValue(kAnchorTextLinks) && OptionValue(kAnchorLinksToText))
                x = GetTextAnchorX(dc);
            // The child side lies at another radius than the top, so the shifted x is scaled to
            // keep its angle: 100 at top 200 becomes 150 at y 300.
            out = QPoint(p.top != 0 ? MulDivAnchor(x + s, y, p.top) : x + s, y);
        } else {
            out = QPoint(x + s, y);
        }
    } else {
        const bool childOnRight = !ParentOnRight(orientation, ChartType());
        int x = childOnRight ? p.right - d : p.left + d;
        if (marriage)
            x = marriage->LinkJoint(inverted ? 0 : 1).x();
        int y = (p.top + p.bottom) / 2;
        if (OptionValue(kAnchorTextLinks) && OptionValue(kAnchorLinksToText)) {
            const CChartStyleSet& style = Style();
            y = p.top + std::max(MeasureToDeviceUnits(style.m_nMarginA, 1.0), MeasureToDeviceUnits(style.m_nMarginB, 1.0))
                + std::abs(MulDivAnchor(style.m_fonts[0].lfHeight, 8, 54));
        }
        // Comes after the text row adjustment and overrides it: a couple's line leaves between the
        // boxes, not at a row of text.
        if (partner)
            y = coupleMiddle(false);
        out = QPoint(x, y + s);
    }
    return s;
}

// Takes the position along the side from GetChildAnchor, registering the link as that does, then
// replaces the coordinate across the levels.
void CBox::GetLinkElbow(CMyDC& dc, QPoint& out, const CBoxLinkEnds* link)
{
    GetChildAnchor(dc, out, true, link, 0);
    const int level = GetLevel();
    const CBoxChartGeometry* geometry = Geometry();
    const int gap = geometry ? geometry->m_nGenerationGap : 0;
    const int orientation = AnchorOrientation(m_pChartOptions);
    const bool horizontal = orientation == 1 || orientation == 3;
    const bool inverted = m_pChartOptions && m_pChartOptions->m_bInverted;
    const bool junction = (m_nFlags & kJunction) != 0;
    const bool doubled = OptionValue(kAnchorDoubleLevels) != 0;
    const auto levelSize = [&](int l) { return geometry ? geometry->LevelSize(l) : 0; };
    int g = 0;
    if (inverted) {
        if (!ChartKindHas(ChartType(), ChartKindFlag::kUpward)) {
            if (horizontal)
                out.setX(m_position.left);
            else
                out.setY(m_position.top);
            // Steps back over the whole gap first; the lane offset added below then brings the
            // elbow forward into it. With gap 160 and an offset of 70 it ends 90 before the box.
            g = -gap;
            if (!junction && doubled) {
                g -= levelSize(level + 1);
                if (levelSize(level + 1) > 0)
                    g -= gap;
            }
        }
    } else {
        QPoint p;
        GetParentAnchor(dc, p, true, 0, 0);
        if (horizontal)
            out.setX(p.x());
        else
            out.setY(p.y());
        // Measured by the size of the level, not of this box, so boxes of different sizes on one
        // level turn their lines at the same distance.
        g = levelSize(level);
        if (!junction && doubled) {
            g += levelSize(level + 1);
            // An empty second level brings no gap of its own, so the extra gap is added only when
            // that level has a size.
            if (levelSize(level + 1) > 0)
                g += gap;
        }
    }
    if (orientation == 1)
        out.rx() += g;
    else if (orientation == 3)
        out.rx() -= g;
    else
        out.ry() += g;
    // Here the elbow is still at the child anchor with no step back, so the lane has to run in the
    // negative direction to enter the gap.
    const int lane = (ChartKindHas(ChartType(), ChartKindFlag::kUpward) && inverted) ? -gap : gap;
    // Lanes lie an eighth of the gap apart. With gap 160, link lane 3 gives 80 + 0 - 10 = 70 and
    // lane 4 gives 90; without a link, slot 0 gives 80 and slot 1 gives 100.
    const int o = link ? lane / 2 + (link->LinkLane() - 3) * lane / 8 - lane / 16 : lane / 2 + m_nLinkSlot * lane / 8;
    if (orientation == 1)
        out.rx() += o;
    else if (orientation == 3)
        out.rx() -= o;
    else
        out.ry() += o;
}

// Shifts the anchor of the wider box so that a straight line can meet the narrower one. The other
// box's shift is left as it was, and layout values other than 2 and 3 change nothing.
void CBox::AlignAnchors(CMyDC& dc, CBox& child)
{
    (void)dc;
    if (OptionValue(kAnchorTextLinks) && OptionValue(kAnchorLinksToText))
        return;
    const int copy = m_pChartOptions ? m_pChartOptions->m_nLayoutValueCopy : 0;
    if (IsCircularChart() && m_position.top > 0) {
        if (copy != 2 && copy != 3)
            return;
        // The box's width carried out to its outer radius, where it faces the child, so that the
        // two widths compare at a like scale.
        const int w = MulDivAnchor(m_nWidth, m_position.bottom, m_position.top);
        const int c1 = (m_position.left + m_position.right) / 2;
        const int c2 = (child.m_position.left + child.m_position.right) / 2;
        if (w > child.m_nWidth)
            m_nChildAnchorShift = MulDivAnchor(c2, m_position.top, child.m_position.top) - c1;
        else
            child.m_nParentAnchorShift = MulDivAnchor(c1, child.m_position.top, m_position.top) - c2;
        return;
    }
    const int d = (m_nWidth - child.m_nWidth) >> 1;
    // Value 2 suits boxes with level left edges, value 3 those with level right edges. Widths 200
    // and 120 give d = 40; the wider box's middle at 100 moves to 60, the middle of the narrower
    // one.
    if (copy == 2) {
        if (d > 0)
            m_nChildAnchorShift = -d;
        else
            child.m_nParentAnchorShift = d;
    } else if (copy == 3) {
        if (d > 0)
            m_nChildAnchorShift = d;
        else
            child.m_nParentAnchorShift = -d;
    }
}

void CBox::GetFarSidePoint(QPoint& out) const
{
    const PageRect& p = m_position;
    const int orientation = AnchorOrientation(m_pChartOptions);
    if (orientation == 1 || orientation == 3) {
        out = QPoint((p.left + p.right) / 2, p.bottom);
    } else if (orientation == 4) {
        const int y = (p.top + p.bottom) / 2;
        // The side edge is taken at half the ring's thickness and scaled to stay on the sector's
        // boundary: right 100 with top 200 and bottom 300 gives x 125 at y 250.
        out = QPoint(p.top != 0 ? MulDivAnchor(p.right, y, p.top) : p.right, y);
    } else {
        out = QPoint(p.right, (p.top + p.bottom) / 2);
    }
}

void CBox::GetNearSidePoint(QPoint& out) const
{
    const PageRect& p = m_position;
    const int orientation = AnchorOrientation(m_pChartOptions);
    if (orientation == 1 || orientation == 3) {
        out = QPoint((p.left + p.right) / 2, p.top);
    } else if (orientation == 4) {
        const int y = (p.top + p.bottom) / 2;
        out = QPoint(p.top != 0 ? MulDivAnchor(p.left, y, p.top) : p.left, y);
    } else {
        out = QPoint(p.left, (p.top + p.bottom) / 2);
    }
}

CBox* CBox::GetPartnerBox() const
{
    // A directly linked box takes precedence over the family lookup. The result can be null, so
    // callers test it.
    if (m_pLinkedBox)
        return m_pLinkedBox;
    if (!m_pChart || !m_pFamily || !m_pPerson)
        return nullptr;
    return m_pChart->BoxOf(m_pFamily->OtherPartner(m_pPerson));
}

// True only under layout values 1 and 4, and only when a line with both kind bits connects the two
// boxes. A true result also means that partner and geometry exist, which GetChildAnchor builds on.
bool CBox::IsJoinedToPartner() const
{
    if (OptionValue(kAnchorPartnerJoin) && ((m_nBoxFlags & kNodeBit26)))
        return false;
    const int copy = m_pChartOptions ? m_pChartOptions->m_nLayoutValueCopy : 0;
    if (copy != 1 && copy != 4)
        return false;
    const CBox* partner = GetPartnerBox();
    const CBoxChartGeometry* geometry = Geometry();
    if (!partner || !geometry)
        return false;
    const CBoxLinkEnds* link = geometry->FindLinkBetween(this, partner);
    return link && (link->LinkKind() & 0x8) && (link->LinkKind() & 0x100);
}

int CBox::GetTextAnchorX(CMyDC& dc) const
{
    const double layoutScale = m_pChartOptions ? m_pChartOptions->m_dLayoutScale : 1.0;
    const CChartStyleSet& style = Style();
    const int margin = int(std::max(MeasureToDeviceUnits(style.m_nMarginA, 1.0), MeasureToDeviceUnits(style.m_nMarginB, 1.0))
        * layoutScale);
    PageRect r = m_position;
    r.left += margin;
    r.right -= margin;
    bool flipped = false;
    if (r.top > 0) {
        double x = 0, y = 0;
        dc.PointOnArcRad(r.top, (r.left + r.right) / 2.0 / r.top + dc.ArcRotation(), &x, &y);
        // These cases match the radial ones in IsFlipped. DrawPartsRadial starts flipped rows at
        // the left edge and others at the right, so if the two differed, lines would meet the side
        // away from the first row.
        switch (OptionValue(kAnchorLineStyle)) {
        case 1: flipped = true; break;
        case 2: flipped = x < 0; break;
        case 3: flipped = y < 0; break;
        case 4: flipped = y >= 0; break;
        case 5: flipped = x >= 0; break;
        default: break;
        }
    }
    // The first visible text part decides, as the loop returns on reaching it. A box holding only
    // pictures, icons or hidden parts gives 0.
    for (const auto& part : m_parts) {
        if (part->IsHidden() || part->Kind() == CBoxPart::kPicture || part->Kind() == CBoxPart::kIcon)
            continue;
        const double z = dc.IsPrinting() ? 1.0 : double(dc.m_zoom);
        const int t = std::abs(int(PartFont(*part, 0).lfHeight * z * FitRatio() * ScaleRatio() * ScaleRatio() * 0.1));
        return flipped ? r.left + t : r.right - t;
    }
    return 0;
}

int CBox::GetPartnerAnchorX() const
{
    if (IsJoinedToPartner()) {
        if (const CBox* partner = GetPartnerBox())
            return (GetLinkX() + partner->GetLinkX()) / 2;
    }
    return GetLinkX();
}

// Reports the sector this box covers, its shadow included, to the drawing context. Radii are in
// device units, while the angles are page ratios and so do not depend on the zoom.
void CBox::AddExtent(CMyDC& dc) const
{
    if (!IsCircularChart() || IsHidden() || (m_nBoxFlags & kFrameless))
        return;
    const double z = dc.IsPrinting() ? 1.0 : double(dc.m_zoom);
    const int grow = int(Style().m_nShadowDepth * z);
    PageRect device = m_position;
    dc.LPtoDPRect(device);
    // The centre disc covers the chart's whole span from radius 0. Returning here also avoids
    // dividing by a zero top below.
    if (m_position.top == 0) {
        const double span = m_pChartOptions ? m_pChartOptions->m_dSectorSpan : 6.28318530717958;
        dc.AddSectorExtent(0, device.bottom + grow, 0.0, span);
        return;
    }
    const double start = double(m_position.left) / m_position.top;
    const double end = double(m_position.right) / m_position.top;
    dc.AddSectorExtent(std::max(0, device.top - grow), device.bottom + grow, start, end);
}

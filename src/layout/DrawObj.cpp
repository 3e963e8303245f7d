/*
 * Holds what all layout objects share: two descriptions of one place, the page position (m_nPageX,
 * m_nPageY with width and height) and the rectangle m_position. RecalcPosition derives the
 * rectangle from the page position, the chart offsets and the orientation; StoreLayoutPosition
 * goes the other way, so the two must change together. Dragging a handle goes through MoveTo,
 * which updates both and notifies the views. Saving writes ids in place of pointers; after
 * reading, AfterLoad must run to turn group and link ids back into pointers. On report pages
 * DrawOnPage passes the vertical flow from object to object.
 */
#include "layout/DrawObj.h"

#include "layout/GenDoc.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/LayoutGroup.h"
#include "layout/LayoutSection.h"
#include "layout/MyDC.h"

#include <QPainter>

#include <cmath>

namespace {

// Update hints of the views.
constexpr int kHintObjectChanged = 512;
// Pen style of a frame drawn inside the rectangle.
constexpr int kPenInsideFrame = 6;
// Page units are hundredths of an inch, so one unit is 14.4 twips.
constexpr int kTwipsPerInch = 1440;
constexpr int kUnitsPerInch = 100;
// With whole units, 5 give 72 twips and stay thin, while 6 give 86 and are written as a thick
// border.
constexpr int kWidestThinBorder = 75; // twips

int Twips(int units)
{
    // Multiplied before dividing to lose less: 7 units give 10080 / 100 = 100 twips, where
    // dividing first would give 98.
    return units * kTwipsPerInch / kUnitsPerInch;
}

int Truncated(double value)
{
    // Cuts toward zero, so -2.7 becomes -2.
    return int(value);
}

// Stored positions keep the rounding files written earlier used: add one
// half and cut toward zero.
int StoredRound(double value)
{
    // For example 2.5 gives 3, but -2.5 and -2.6 both give -2. Using std::round instead would
    // shift negative positions.
    return int(value + 0.5);
}

QColor ColourOf(quint32 colour)
{
    // Red is in the lowest byte, so 0x0000FF is pure red.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

} // namespace

CDrawObj::CDrawObj()
{
    m_pen.colour = 0x0000FF;
}

CDrawObj::CDrawObj(const PageRect& position, CGenDoc* owner) : m_position(position), m_pOwner(owner)
{
    // An object without owner gets id 0, the value that AfterLoad and the record treat as no
    // object.
    m_nId = owner ? owner->TakeObjectId() : 0;
    m_pen = LogPen{kPenInsideFrame, 1, 1, 0};
    if (owner) {
        m_pDatabaseDoc = owner->m_pDatabaseDoc;
        m_pOptions = owner->m_pOptions;
    }
    // All widths start equal. The page position starts as the rectangle's corner, with no chart
    // offset taken off; StoreLayoutPosition does that for objects placed by hand.
    m_nNaturalWidth = m_nWidth = m_nWidth2 = m_nWidth3 = position.Width();
    m_nPageX = position.left;
    m_nPageY = position.top;
    m_nHeight = position.Height();
}

// --- Small queries -------------------------------------------------------------

int CDrawObj::Orientation() const
{
    // Without options the layout counts as upright.
    return m_pOptions ? m_pOptions->m_nOrientation : 0;
}

bool CDrawObj::IsCircular() const
{
    // An owner decides alone, also when it says no; the options are asked only when there is no
    // owner.
    return m_pOwner ? m_pOwner->m_nCircular != 0 : (m_pOptions && m_pOptions->m_bCircular);
}

double CDrawObj::LayoutScale() const
{
    return m_pOptions ? m_pOptions->m_dLayoutScale : 1.0;
}

bool CDrawObj::IsOnPage(int page) const
{
    // Page 0 stands for any page. Otherwise the range is half open: first page 3 with a count of 2
    // covers pages 3 and 4.
    return page == 0 || (m_nFirstPage <= page && page < m_nFirstPage + m_nPageCount);
}

int CDrawObj::GetLevel() const
{
    // The object's own level is relative to that of its group.
    return m_nLevel + (m_pGroup ? m_pGroup->m_nLevel : 0);
}

int CDrawObj::GetLinkX() const
{
    const int spacing = m_pOwner ? m_pOwner->m_nHorzSpacing : 0;
    // The stored width includes the spacing to the next box, so it is taken off to find the middle
    // of the visible box: page x 100, width 130 and spacing 30 give 150.
    return m_nPageX + (m_nWidth - spacing) / 2;
}

bool CDrawObj::IsBefore(const CDrawObj& other) const
{
    // A strict order: two objects on the same page with equal tops are neither before the other,
    // as sorting requires.
    return m_nFirstPage < other.m_nFirstPage
        || (m_nFirstPage == other.m_nFirstPage && m_position.top < other.m_position.top);
}

bool CDrawObj::ContainsText(const QString& text, bool matchCase) const
{
    Q_UNUSED(text);
    Q_UNUSED(matchCase);
    // The base has no text to search; classes that hold text must override this.
    return false;
}

void CDrawObj::NotifyChanged()
{
    // The callback may be unset, and calling an empty std::function would throw.
    if (m_pOwner && m_pOwner->m_updateViews)
        m_pOwner->m_updateViews(kHintObjectChanged, this);
}

void CDrawObj::SetLineColor(quint32 colour)
{
    // The pen is separate from m_borderColour, which DrawOnPage uses for its frame.
    m_pen.colour = colour;
    NotifyChanged();
    if (m_pOwner)
        m_pOwner->SetModifiedFlag();
}

void CDrawObj::SetFillColor(quint32 colour)
{
    m_brush.colour = colour;
    NotifyChanged();
    if (m_pOwner)
        m_pOwner->SetModifiedFlag();
}

void CDrawObj::NormalizePosition(int)
{
    // A rectangle dragged past its opposite edge has its sides swapped back, so that left is not
    // beyond right nor top beyond bottom.
    m_position = m_position.Normalized();
}

// --- Geometry ------------------------------------------------------------------

QPoint CDrawObj::GetHandle(int handle) const
{
    // Handles run clockwise from 1 at the top left to 8 at the middle of the left side; other
    // numbers give the top left. In a circular chart with top 200, a handle at x 100 and y 300 is
    // moved to x 150. The product is formed in 64 bits so that it cannot overflow.
    const PageRect& r = m_position;
    const int cx = r.left + r.Width() / 2;
    const int cy = r.top + r.Height() / 2;
    QPoint point;
    switch (handle) {
    case 2: point = {cx, r.top}; break;
    case 3: point = {r.right, r.top}; break;
    case 4: point = {r.right, cy}; break;
    case 5: point = {r.right, r.bottom}; break;
    case 6: point = {cx, r.bottom}; break;
    case 7: point = {r.left, r.bottom}; break;
    case 8: point = {r.left, cy}; break;
    default: point = {r.left, r.top}; break;
    }
    // In circular charts x is an arc length at the top radius: moved to
    // the handle's own radius.
    if (IsCircular() && r.top > 0)
        point.setX(int(qint64(point.x()) * point.y() / r.top));
    return point;
}

void CDrawObj::Offset(int dx, int dy)
{
    // Rectangle and page position shift by the same amounts, without the modified flag and view
    // updates that MoveTo brings.
    m_position = m_position.Translated(dx, dy);
    m_nPageX += dx;
    m_nPageY += dy;
}

void CDrawObj::Scale(double factor)
{
    // Each value is rounded on its own, so rectangle and stored width can differ by one. With
    // factor 0.5, edges 5 and 10 become 3 and 5, which is 2 wide, while a width of 5 becomes 3.
    m_nPageX = StoredRound(m_nPageX * factor);
    m_nWidth = StoredRound(m_nWidth * factor);
    m_nPageY = StoredRound(m_nPageY * factor);
    m_nHeight = StoredRound(m_nHeight * factor);
    m_position = {StoredRound(m_position.left * factor), StoredRound(m_position.top * factor),
        StoredRound(m_position.right * factor), StoredRound(m_position.bottom * factor)};
}

// Places the object as in an upright layout without the m_nLayoutA margin, for placements 1 and 2.
// It does so by changing the shared options and owner for the length of one call, so everything
// must be put back before returning.
void CDrawObj::RecalcRowPosition(CMyDC* dc, int placement)
{
    if ((placement != 1 && placement != 2) || !m_pOwner) {
        CDrawObj::RecalcPosition(dc);
        return;
    }
    const int orientation = m_pOptions ? m_pOptions->m_nOrientation : 0;
    const int layoutA = m_pOwner->m_nLayoutA;
    const int pageY = m_nPageY;
    if (m_pOptions)
        m_pOptions->m_nOrientation = 0;
    m_pOwner->m_nLayoutA = 0;
    // Placement 2 sits lower by twice the margin, for example 40 for a margin of 20. Only the
    // rectangle keeps this shift; the page position is restored below.
    if (placement == 2)
        m_nPageY += 2 * layoutA;
    // The qualified call always runs the base calculation, even when a derived class overrides
    // RecalcPosition.
    CDrawObj::RecalcPosition(dc);
    m_nPageY = pageY;
    if (m_pOptions)
        m_pOptions->m_nOrientation = orientation;
    m_pOwner->m_nLayoutA = layoutA;
}

void CDrawObj::RecalcPosition(CMyDC*)
{
    // A linked object does not place itself: it moves along when the object it hangs on calls
    // MoveLinkedObjects at the end of its own recalculation.
    if (m_pLinked)
        return;
    const PageRect before = m_position;
    const bool circular = IsCircular();
    int g = 0, a = 0, ox = 0, oy = 0;
    int orientation = 0;
    if (m_pOptions && m_pOwner) {
        g = m_pOwner->m_nHorzSpacing;
        // Circular charts have neither this margin nor the group offsets, as their x and y are not
        // flat page coordinates.
        a = circular ? 0 : m_pOwner->m_nLayoutA;
        const double scale = m_pOptions->m_dLayoutScale;
        int inX = m_pOwner->m_nCentreX + m_pOwner->m_nChartMarginLeft;
        int inY = m_pOwner->m_nCentreY + m_pOwner->m_nChartMarginTop;
        if (m_pGroup && !circular) {
            inX += m_pOwner->m_nGroupOffsetX;
            inY += m_pOwner->m_nGroupOffsetY;
        }
        // The offsets are summed, scaled and cut once. StoreLayoutPosition must cut in the same
        // way, or objects would creep by a unit on each round trip.
        ox = Truncated(scale * inX);
        oy = Truncated(scale * inY);
        orientation = m_pOptions->m_nOrientation;
    } else if (m_pOptions) {
        // Options without an owner still supply spacing and orientation; the offsets stay 0.
        g = m_pOptions->m_nHorzSpacing;
        orientation = m_pOptions->m_nOrientation;
    }
    const int x = m_nPageX, y = m_nPageY, w = m_nWidth, h = m_nHeight;
    // With x 10, y 20, width 130, height 50, spacing 30 and no offsets, upright gives 10, 20, 110,
    // 70. Orientation 1 swaps the axes to 20, 10, 70, 110. Orientation 3 also mirrors from the
    // right edge: a drawing width of 500 gives 430, 10, 480, 110.
    switch (orientation) {
    case 0:
    case 2: m_position = {x + a + ox, y + a + oy, x + w + a + ox - g, y + h + a + oy}; break;
    case 1: m_position = {y + a + ox, x + a + oy, y + h + a + ox, x + w + a + oy - g}; break;
    case 3: {
        const int drawing = m_pOwner ? m_pOwner->m_nDrawingWidth : h;
        m_position = {drawing + a + ox - h - y, x + a + oy, drawing + a + ox - y, x + w + a + oy - g};
        break;
    }
    default:
        m_position = {x, y, x + w - g, y + h};
        // Here y is a radius and x an arc length, so x / y is an angle in radians: 50 at radius
        // 200 gives 0.25. At radius 0 there is no angle and the old ones stay.
        if (y > 0) {
            m_dLeftAngle = double(x) / y;
            m_dRightAngle = double(x + w - g) / y;
        }
        break;
    }
    // Linked objects get the distance the corner moved, which is why the old rectangle was saved
    // at the start.
    if ((m_nFlags & kHasLinked) && m_pOwner)
        m_pOwner->MoveLinkedObjects(this, m_position.left - before.left, m_position.top - before.top);
}

void CDrawObj::StoreLayoutPosition()
{
    // The inverse of RecalcPosition: an object placed or moved by hand comes
    // back to the same place when the chart recomputes its rectangles. The
    // group offsets count only for objects of a group, as they do there, and
    // the vertical offset is the vertical one.
    int c = 0, ox = 0, oy = 0;
    const bool circular = IsCircular();
    if (m_pOptions && m_pOwner) {
        c = circular ? 0 : m_pOwner->m_nLayoutA;
        int inX = m_pOwner->m_nCentreX + m_pOwner->m_nChartMarginLeft;
        int inY = m_pOwner->m_nCentreY + m_pOwner->m_nChartMarginTop;
        if (m_pGroup && !circular) {
            inX += m_pOwner->m_nGroupOffsetX;
            inY += m_pOwner->m_nGroupOffsetY;
        }
        ox = Truncated(m_pOptions->m_dLayoutScale * inX);
        oy = Truncated(m_pOptions->m_dLayoutScale * inY);
    }
    const PageRect& r = m_position;
    switch (Orientation()) {
    case 0:
    case 2:
        m_nPageX = r.left - c - ox;
        m_nPageY = r.top - c - oy;
        break;
    case 1:
        m_nPageY = r.left - c - ox;
        m_nPageX = r.top - c - oy;
        break;
    case 3: {
        // Undoes the mirroring: with a drawing width of 500, height 50 and left 430, page y is 20
        // again. The substitute for a missing owner must match the one in RecalcPosition.
        const int drawing = m_pOwner ? m_pOwner->m_nDrawingWidth : m_nHeight;
        m_nPageX = r.top - c - oy;
        m_nPageY = drawing + c + ox - m_nHeight - r.left;
        break;
    }
    default:
        // Radial coordinates carry no offsets, so the corner is taken over unchanged.
        m_nPageX = r.left;
        m_nPageY = r.top;
        if (r.top > 0) {
            m_dLeftAngle = double(r.left) / r.top;
            m_dRightAngle = double(r.right) / r.top;
        }
        break;
    }
}

void CDrawObj::CentreAcross(int width, const CDrawObj* previous)
{
    // The stored width of the previous object already includes the spacing, so no gap needs
    // adding. The width argument plays no part here.
    if (previous) {
        m_nPageX = previous->m_nPageX + previous->m_nWidth;
        return;
    }
    int available = 0;
    if (m_pOwner) {
        if (m_pGroup) {
            const bool horizontal = m_pOptions && m_pOptions->m_bHorizontal;
            available = horizontal ? m_pOwner->m_nDrawingHeight : m_pOwner->m_nDrawingWidth;
        } else {
            // Outside a group the widest of the three extents counts, with the margin on both
            // sides.
            available = std::max({m_pOwner->m_nDrawingWidth, m_pOwner->m_nLayoutD, m_pOwner->m_nLayoutF})
                + 2 * m_pOwner->m_nLayoutA;
        }
    }
    // Half the free room, then scaled: 1000 available, width 300 and scale 0.5 give 175. When the
    // object is wider than the room, the result can be negative.
    m_nPageX = Truncated(((available - width) >> 1) * LayoutScale());
}

// --- Hit tests and moves -----------------------------------------------------------

int CDrawObj::HitTest(QPoint point, int page, bool selected, double zoom) const
{
    if (!IsOnPage(page))
        return 0;
    // A selected object answers with the number of the handle hit, or 0, even for a point inside
    // it. An unselected one answers 1 for its whole rectangle. Where handles overlap, the lowest
    // number wins.
    if (selected) {
        int s = m_pOptions ? Truncated(m_pOptions->m_dLayoutScale * 3) : 3;
        // Zoomed out, the catch area grows in page units so that it stays the same size on screen:
        // 3 units at zoom 0.5 become 6.
        if (zoom > 0 && zoom < 1)
            s = Truncated(s / zoom);
        for (int n = 1; n <= GetHandleCount(); ++n) {
            const QPoint h = GetHandle(n);
            if (h.x() - s <= point.x() && point.x() < h.x() + s && h.y() - s <= point.y() && point.y() < h.y() + s)
                return n;
        }
        return 0;
    }
    return m_position.Contains(point.x(), point.y()) ? 1 : 0;
}

bool CDrawObj::Intersects(const PageRect& rect, int page) const
{
    if (!IsOnPage(page))
        return false;
    const PageRect a = rect.Normalized();
    const PageRect b = m_position.Normalized();
    // An object without any extent would have an empty intersection with everything, so it is
    // tested as a point.
    if (b.Width() == 0 && b.Height() == 0)
        return a.Contains(b.left, b.top);
    return !a.Intersected(b).IsEmpty();
}

void CDrawObj::MoveTo(const PageRect& rect)
{
    // An unchanged rectangle leaves the document unmodified and the views alone.
    if (rect == m_position)
        return;
    if (m_pOwner)
        m_pOwner->SetModifiedFlag();
    const PageRect normal = rect.Normalized();
    // Sizes are compared after normalising, so a plain move or a flipped rectangle does not mark
    // the object as resized by hand.
    if (normal.Width() != m_position.Normalized().Width() || normal.Height() != m_position.Normalized().Height()) {
        m_nWidth = normal.Width();
        m_nHeight = normal.Height();
        if (m_pOwner && m_pOwner->IsChart()) {
            // A chart: stored widths include the spacing between boxes.
            m_nWidth += m_pOwner->m_nHorzSpacing;
            m_bSizedInChart = 1;
        } else {
            m_bSizedInReport = 1;
        }
    }
    // The views are told once while the object still has its old rectangle and again at the end
    // with the new one, so both places can be repainted.
    NotifyChanged();
    const int dx = rect.left - m_position.left;
    const int dy = rect.top - m_position.top;
    if (Orientation() == 1 || Orientation() == 3) {
        m_nPageX += dy;
        m_nPageY += dx;
    } else {
        m_nPageX += dx;
        m_nPageY += dy;
    }
    m_position = rect;
    // The angles follow the new rectangle as in RecalcPosition; with a top of 0 or less they keep
    // their old values.
    if (m_position.top > 0) {
        m_dLeftAngle = double(m_position.left) / m_position.top;
        m_dRightAngle = double(m_position.right) / m_position.top;
    }
    NotifyChanged();
}

void CDrawObj::MoveHandleTo(int handle, QPoint point)
{
    // Works on a copy, since MoveTo compares the new rectangle with m_position and must still find
    // the old one there.
    PageRect r = m_position;
    int x = point.x();
    const bool circular = IsCircular();
    // The reverse of the conversion in GetHandle: the point x 150, y 300 comes back to x 100 at a
    // top radius of 200.
    if (circular && point.y() != 0)
        x = int(qint64(x) * r.top / point.y());
    const int oldTop = r.top;
    switch (handle) {
    case 2: r.top = point.y(); break;
    case 3:
        r.right = x;
        r.top = point.y();
        break;
    case 4: r.right = x; break;
    case 5:
        r.right = x;
        r.bottom = point.y();
        break;
    case 6: r.bottom = point.y(); break;
    case 7:
        r.left = x;
        r.bottom = point.y();
        break;
    case 8: r.left = x; break;
    default:
        r.left = x;
        r.top = point.y();
        break;
    }
    // For example, a left side at 100 with top 200 goes to 150 when the top moves to 300, as 100 /
    // 200 equals 150 / 300. An old top of 0 has no angle to keep.
    if (circular && r.top != oldTop && oldTop != 0) {
        // The sides that stayed keep their angles at the new radius.
        if (handle != 1 && handle != 7 && handle != 8)
            r.left = int(qint64(r.left) * r.top / oldTop);
        if (handle != 3 && handle != 4 && handle != 5)
            r.right = int(qint64(r.right) * r.top / oldTop);
    }
    MoveTo(r);
}

// --- Drawing ---------------------------------------------------------------------

void CDrawObj::Draw(CMyDC& dc, int pass1, int pass2)
{
    if (pass1 || pass2)
        return;
    // Converted in a copy, so m_position stays in page units.
    PageRect rect = m_position;
    dc.LPtoDPRect(rect);
    dc.Rectangle(rect);
    m_nFlags |= kDrawn;
}

void CDrawObj::DrawOnPage(CMyDC& dc, int pass1, int pass2, ReportPage* page)
{
    if (IsHidden() || pass1 || pass2)
        return;
    m_nFlags |= kDrawn;
    PageRect rect = m_position;
    int dy = 0;
    if (page) {
        // A flow of -1 asks for the next page. It is set here because the object begins on a later
        // page, while a page past its last one leaves the flow alone.
        if (page->number < m_nFirstPage) {
            page->flow = -1;
            return;
        }
        if (page->number > m_nFirstPage + m_nPageCount - 1)
            return;
        rect = page->content;
        dy = page->flow;
    }
    if (!m_bFixedPosition) {
        if (page) {
            page->lineTop1 = page->lineTop2 = dy;
            page->lineExtent = 0;
            // With a content height of 1000 and the flow at 900, an object 200 high has only 100
            // left and asks for the next page. One 1200 high fits no page, so it is skipped and
            // the flow stays at 900; asking for a new page each time would never end.
            const int room = page->content.Height() - dy;
            if (room < m_nHeight) {
                // Moves to the next page, unless no page could hold it.
                if (m_nHeight <= page->content.Height())
                    page->flow = -1;
                return;
            }
            page->flow = dy;
        }
        // The place found is remembered in the object and goes into its record; without a page it
        // is 0.
        m_nYOnPage = dy;
        rect = rect.Translated(m_nXOnPage, dy);
        // Only an object without wrapping uses up its height. Otherwise the flow stays at its top
        // and what follows can start beside it.
        if (page && m_nWrap == 0)
            page->flow = dy + m_nHeight;
    } else {
        // A fixed object keeps its own place and leaves the flow alone, so it takes no room from
        // the others.
        rect = rect.Translated(m_nXOnPage, m_nYOnPage);
    }
    // Up to here the rectangle had the extent of the page content; only its corner is kept.
    rect.right = rect.left + m_nWidth;
    rect.bottom = rect.top + m_nHeight;

    PageRect device = rect;
    dc.LPtoDPRect(device);
    // A ring's polar rectangle says nothing of where it lies on the device.
    if (!dc.m_nCircular && !dc.IsRectVisible(device))
        return;
    const double zoom = dc.IsPrinting() ? 1.0 : double(dc.m_zoom);
    dc.SetBrush(QBrush(ColourOf(m_fillColour)));
    const int width = Truncated(m_nBorderWidth * zoom);
    // A border that shrinks below one device pixel is cut to 0, for example width 2 at zoom 0.4. A
    // pen of width 0 still draws a line one pixel wide.
    if (width > 0)
        dc.SetPen(QPen(ColourOf(m_borderColour), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    else
        dc.SetPen(QPen(ColourOf(m_borderColour), 0));
    if (dc.m_nCircular && rect.top > 0 && rect.Width() > 0) {
        // On a ring the frame leans with it: its inner edge is the chord
        // between the rectangle's two angles at its top radius, its sides
        // square to that chord, as long as the rectangle is high for wide.
        const QPoint centre = dc.ArcCentre();
        const double rotation = dc.ArcRotation();
        // The sine is subtracted because device y grows downward while angles turn
        // counterclockwise.
        const auto onRing = [&](double angle) {
            return QPoint(centre.x() + int(device.top * std::cos(angle + rotation)),
                centre.y() - int(device.top * std::sin(angle + rotation)));
        };
        const QPoint p1 = onRing(double(rect.right) / rect.top);
        const QPoint p2 = onRing(double(rect.left) / rect.top);
        const double m = std::hypot(double(p2.x() - p1.x()), double(p2.y() - p1.y()));
        // A chord shorter than a pixel has no usable direction and would be divided by below; such
        // a frame is drawn as a plain rectangle.
        if (m >= 1) {
            // Keeps the proportions: a rectangle 200 wide and 100 high on a chord of 80 becomes 40
            // high. The vector v is the chord turned by a right angle, pointing away from the
            // centre: from 0, 0 to 80, 0 it is 0, -40.
            const int t = int(m * rect.Height() / rect.Width());
            const QPoint v(int(t / m * (p2.y() - p1.y())), int(t / m * (p1.x() - p2.x())));
            const PageRect reference{device.left, device.top, device.left + int(m), device.top + t};
            dc.DrawQuadShape(reference, {p1, p2, p2 + v, p1 + v}, 1, 1, 1, 1, 0, 0, true, m_nBorderStyle);
            return;
        }
    }
    dc.DrawShape(device.left, device.top, device.right, device.bottom, 1, 1, 1, 1, m_borderColour, 0, true,
        m_nBorderStyle);
}

// --- The file record ----------------------------------------------------------------

void CDrawObj::Serialize(CLayoutArchive& archive)
{
    // Derived classes call this first and then add their own fields. Forms that keep no records go
    // through the virtual WriteOutputForm, so the derived output is written from here.
    if (archive.IsStoring()) {
        if (!archive.Form().KeepsRecords())
            WriteOutputForm(archive);
        else
            WriteRecord(archive);
    } else {
        ReadRecord(archive);
    }
}

void CDrawObj::WriteRecord(CLayoutArchive& archive)
{
    // The order of these values is the file format. ReadRecord must take them back in exactly this
    // order, and both must change together.
    for (int value : {m_nId, m_nStyleIndex, m_nFlags, m_nLevel, m_nNaturalWidth, m_nWidth, m_nWidth2, m_nWidth3,
             m_nPageX, m_nPageY, m_nHeight, m_nFurther1, m_nFurther2, m_nFirstPage, m_nOutputPage, m_nPageValue,
             m_nPageCount, m_nYOnPage, m_nXOnPage})
        archive.WriteInt(value);
    // Pointers are stored as ids, with 0 for no section.
    archive.WriteInt(m_pSection ? m_pSection->m_nSectionId : 0);
    for (int value : {m_nSavedValue, m_bSizedInChart, m_bNewOutputPage, m_bFixedPosition, m_nWrap, m_nSavedValue3})
        archive.WriteInt(value);
    archive.WriteDouble(m_dLeftAngle);
    archive.WriteDouble(m_dRightAngle);
    // Colours pass through int and are cast back on reading, which keeps all their bits.
    for (int value : {m_nBorderStyle, m_nBorderWidth, int(m_fillColour), int(m_borderColour), m_nBackColourIndex,
             m_nBorderColourIndex})
        archive.WriteInt(value);
    for (const PageRect& r : {m_position, m_second})
        for (int value : {r.left, r.top, r.right, r.bottom})
            archive.WriteInt(value);
    archive.WriteInt(m_bPen);
    for (int value : {m_pen.style, m_pen.widthX, m_pen.widthY, int(m_pen.colour)})
        archive.WriteInt(value);
    archive.WriteInt(m_bBrush);
    for (int value : {m_brush.style, int(m_brush.colour), m_brush.hatch})
        archive.WriteInt(value);
    // Tested in the same way in ReadRecord; if the two conditions differed, every later value
    // would be read out of step. Without a resolved pointer the id that was read is written again,
    // so an unresolved link survives saving.
    if (archive.FileVersion() >= kVersionLinkedId && archive.Form().KeepsRecords())
        archive.WriteInt(m_pLinked ? m_pLinked->m_nId : m_nStoredLinkedId);
    archive.WriteInt(m_pGroup ? m_pGroup->m_nGroupId : m_nStoredGroupId);
}

void CDrawObj::ReadRecord(CLayoutArchive& archive)
{
    CGenDoc* document = archive.GetDocument();
    // The context comes from the document being read and not from the record.
    m_pOwner = document;
    if (document) {
        m_pOptions = document->m_pOptions;
        m_pDatabaseDoc = document->m_pDatabaseDoc;
    }
    for (int* value : {&m_nId, &m_nStyleIndex, &m_nFlags, &m_nLevel, &m_nNaturalWidth, &m_nWidth, &m_nWidth2,
             &m_nWidth3, &m_nPageX, &m_nPageY, &m_nHeight, &m_nFurther1, &m_nFurther2, &m_nFirstPage, &m_nOutputPage,
             &m_nPageValue, &m_nPageCount, &m_nYOnPage, &m_nXOnPage})
        *value = archive.ReadInt();
    const int sectionId = archive.ReadInt();
    // Looked up at once, so the document must already know its sections when its objects are read.
    m_pSection = document ? document->FindSection(sectionId) : nullptr;
    for (int* value : {&m_nSavedValue, &m_bSizedInChart, &m_bNewOutputPage, &m_bFixedPosition, &m_nWrap,
             &m_nSavedValue3})
        *value = archive.ReadInt();
    m_dLeftAngle = archive.ReadDouble();
    m_dRightAngle = archive.ReadDouble();
    // The six values pass through plain integers because two of them are unsigned colours, which
    // the pointer loop could not fill.
    int colours[6];
    for (int& value : colours)
        value = archive.ReadInt();
    m_nBorderStyle = colours[0];
    m_nBorderWidth = colours[1];
    m_fillColour = quint32(colours[2]);
    m_borderColour = quint32(colours[3]);
    m_nBackColourIndex = colours[4];
    m_nBorderColourIndex = colours[5];
    for (PageRect* r : {&m_position, &m_second})
        for (int* value : {&r->left, &r->top, &r->right, &r->bottom})
            *value = archive.ReadInt();
    m_bPen = archive.ReadInt();
    m_pen.style = archive.ReadInt();
    m_pen.widthX = archive.ReadInt();
    m_pen.widthY = archive.ReadInt();
    m_pen.colour = quint32(archive.ReadInt());
    m_bBrush = archive.ReadInt();
    m_brush.style = archive.ReadInt();
    m_brush.colour = quint32(archive.ReadInt());
    m_brush.hatch = archive.ReadInt();
    // The object linked to may come later in the file, so only its id is kept until AfterLoad; the
    // group is handled alike.
    m_pLinked = nullptr;
    m_nStoredLinkedId = 0;
    if (archive.FileVersion() >= kVersionLinkedId && archive.Form().KeepsRecords())
        m_nStoredLinkedId = archive.ReadInt();
    m_nStoredGroupId = archive.ReadInt();
    m_pGroup = nullptr;
}

void CDrawObj::AfterLoad(CGenDoc* document)
{
    // Without a document there is nothing to search, and group and link both end up null.
    const int version = document ? document->m_nFileVersion : kVersionWithoutDocument;
    m_pGroup = document && m_nStoredGroupId ? document->FindGroup(m_nStoredGroupId) : nullptr;
    m_pLinked = nullptr;
    // An object naming itself is refused: linked to itself, it would never be placed, since
    // RecalcPosition returns at once for linked objects.
    if (version >= kVersionLinkedId && document && m_nStoredLinkedId && m_nStoredLinkedId != m_nId)
        m_pLinked = document->FindObject(m_nStoredLinkedId);
}

void CDrawObj::WriteOutputForm(CLayoutArchive& archive)
{
    const COutputForm& form = archive.Form();
    // Web pages and plain text get only a paragraph or line break; the frame with its position and
    // border exists in RTF alone.
    if (form.WritesWebPages()) {
        archive.WriteOutputText(QStringLiteral("\n<p>"));
        return;
    }
    if (!form.WritesRtfFile()) {
        archive.WriteOutputText(QStringLiteral("\n"));
        return;
    }
    // A fixed frame is measured from the page margins, a flowing one from the paragraph it stands
    // at. That is why the vertical position below is 0 for a flowing frame.
    archive.WriteOutputText(m_bFixedPosition ? QStringLiteral("\n\\qc\\pvmrg\\phmrg") : QStringLiteral("\\pard\\pvpara\\phmrg"));
    QString frame = QString::asprintf("\\posx%d\\posy%d\\absw%d\\absh%d", Twips(m_nXOnPage),
        m_bFixedPosition ? Twips(m_nYOnPage) : 0, Twips(m_nWidth), Twips(m_nHeight));
    if (m_nWrap == 0)
        frame += QStringLiteral("\\nowrap");
    archive.WriteOutputText(frame);
    archive.WriteOutputText(QString::asprintf("\\cbpat%d\\overlay ", m_nBackColourIndex));
    if (m_nBorderStyle > 0) {
        // A border of 5 units gives 72 twips and is written as a single line. One of 8 gives 115
        // and is written as a double-thickness line with half the number, 57.
        const int twips = Twips(m_nBorderWidth);
        const QString border = twips <= kWidestThinBorder
            ? QString::asprintf("\\brdrs\\brdrw%d\\brsp0\\brdrcf%d ", twips, m_nBorderColourIndex)
            : QString::asprintf("\\brdrth\\brdrw%d\\brsp0\\brdrcf%d ", twips / 2, m_nBorderColourIndex);
        QString text;
        // RTF applies a border description to the side named just before it, so the text is
        // repeated for each side. Unknown styles write no border.
        switch (m_nBorderStyle) {
        case 1: text = QStringLiteral("\\box") + border; break;
        case 2: text = QStringLiteral("\\brdrl") + border + QStringLiteral("\\brdrr") + border; break;
        case 3: text = QStringLiteral("\\brdrt") + border + QStringLiteral("\\brdrb") + border; break;
        case 4: text = QStringLiteral("\\brdrl") + border; break;
        case 5: text = QStringLiteral("\\brdrr") + border; break;
        case 6: text = QStringLiteral("\\brdrt") + border; break;
        case 7: text = QStringLiteral("\\brdrb") + border; break;
        default: break;
        }
        if (!text.isEmpty())
            archive.WriteOutputText(text);
    }
    archive.WriteOutputText(QString::asprintf("\\dxfrtext%d\\dfrmtxtx%d\\dfrmtxty%d{", 360, 360, m_bFixedPosition ? 360 : 0));
    // Closes the group opened just above and ends the paragraph. The final \pard resets the
    // paragraph settings, so the frame does not carry over to the text that follows.
    archive.WriteOutputText(QStringLiteral("}\n\\par\\pard "));
}

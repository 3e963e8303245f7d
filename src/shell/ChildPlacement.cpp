/*
 * Works out where a new child window opens and converts the remembered rectangles to and from
 * their stored bytes. PlaceChildFrame decides in a fixed order: maximised state, the database
 * window, a maximised window, the caller's position and size, then the size from the preferences,
 * fitted to the area and finally replaced by a usable remembered rectangle. Only LoadWindowRects
 * and SaveWindowRects touch the profile; the rest is arithmetic on the arguments.
 */
#include "shell/ChildPlacement.h"

#include "platform/Profile.h"
#include "ui/ViewKinds.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr int kMinWidth = 50;
constexpr int kMinHeight = 30;
constexpr int kDatabaseWindowTemplate = 134;

// Keeps one axis inside the area: a window that would run past the far edge
// moves to 0 and is cut to the edge; a narrower one is at least the minimum.
void FitAxis(int& position, int& length, int farEdge, int minimum)
{
    // With the edge at 800, position 500 and length 400 become 0 and 400, while a length of 900 is
    // cut to 800.
    if (position + length > farEdge) {
        position = 0;
        length = std::min(length, farEdge);
    } else if (length < minimum) {
        length = minimum;
    }
}

QRect ApplyRemembered(const PlacementInput& input, QRect geometry)
{
    // Mode 2 takes over only the remembered size and keeps the computed position; mode 3 takes
    // both. The geometry passed in is the fallback whenever the slot is of no use.
    const int mode = input.prefs.sizePosition;
    const int slot = GetWindowRectIndex(input.templateId);
    if ((mode != 2 && mode != 3) || slot < 0 || slot >= input.rememberedRects.size())
        return geometry;
    QRect stored = input.rememberedRects[slot];
    // A negative top only marks a window that was maximised.
    const int top = std::abs(stored.top());
    // moveTop shifts the rectangle and keeps its height, where setTop would stretch it.
    stored.moveTop(top);
    // Empty slots, as DecodeWindowRects leaves them for missing data, are turned away here along
    // with anything below 50 by 30.
    if (stored.width() <= 49 || stored.height() <= 29)
        return geometry;
    if (mode == 2) {
        geometry.setSize(stored.size());
        return geometry;
    }
    // A left edge of -3 is pulled to 0 below, but -5 rejects the whole rectangle, its size
    // included.
    if (stored.left() < -4)
        return geometry;
    return QRect(QPoint(std::max(stored.left(), 0), std::max(stored.top(), 0)), stored.size());
}

} // namespace

bool PrefersMaximised(int templateId, const PlacementPrefs& prefs)
{
    if (prefs.maxAllViews)
        return true;
    switch (templateId) {
    case 129: return prefs.maxInds;
    case 130:
    case 157: return prefs.maxCharts;
    case 131:
    case 145: return prefs.maxReports;
    default: return false;
    }
}

Placement PlaceChildFrame(const PlacementInput& input)
{
    const PlacementOverride& over = input.override;
    // Grown by the frame, so that the borders fall outside the area and the client part fills it
    // exactly.
    const QRect maxRect = input.area.marginsAdded(input.frame);
    Placement result;
    result.maximised = (over.flags & PlacementOverride::kMaximised) ? over.maximised
                                                                    : PrefersMaximised(input.templateId, input.prefs);

    // Tested before the override's position and size are read, so neither affects this window.
    if (input.templateId == kDatabaseWindowTemplate) {
        // The database window sits small in the lower left corner.
        result.maximised = false;
        result.geometry = QRect(maxRect.left(), maxRect.bottom() - 50, 100, 60);
        return result;
    }
    if (result.maximised) {
        result.geometry = maxRect;
        return result;
    }

    // The caller's position wins, then a cascade from the active child, then the origin. An active
    // child at (-30, 40) gives (0, 58).
    QPoint position(0, 0);
    if (over.flags & PlacementOverride::kPosition)
        position = over.rect.topLeft();
    else if (input.activeChild)
        position = QPoint(std::max(input.activeChild->x() + kCascadeStepX, 0),
            std::max(input.activeChild->y() + kCascadeStepY, 0));

    // A size from the caller is final: neither the fitting nor the remembered rectangle is
    // applied.
    if (over.flags & PlacementOverride::kSize) {
        result.geometry = QRect(position, over.rect.size());
        return result;
    }

    // Modes 2 and 3 also start from the fixed size, which stays in force when their slot holds
    // nothing usable.
    QSize client = input.prefs.sizePosition == 0
        ? DefaultClientSize(GetWindowRectIndex(input.templateId))
        : QSize(input.prefs.fixedWidth, input.prefs.fixedHeight);
    int x = position.x();
    int y = position.y();
    int width = client.width() + input.frame.left() + input.frame.right();
    int height = client.height() + input.frame.top() + input.frame.bottom();
    // QRect::right() is left + width - 1, so the 1 is added to get the true edge: 800, not 799,
    // for an area 800 wide at 0.
    FitAxis(x, width, input.area.right() + 1, kMinWidth);
    FitAxis(y, height, input.area.bottom() + 1, kMinHeight);
    result.geometry = ApplyRemembered(input, QRect(x, y, width, height));
    return result;
}

QList<QRect> DecodeWindowRects(const QByteArray& bytes)
{
    QList<QRect> rects(kWindowRectSlots);
    // Only complete records of 16 bytes are read: 40 bytes fill two slots, and the others stay
    // empty.
    for (int i = 0; i < kWindowRectSlots && (i + 1) * 16 <= bytes.size(); ++i) {
        const char* at = bytes.constData() + i * 16;
        const int left = qFromLittleEndian<qint32>(at);
        const int top = qFromLittleEndian<qint32>(at + 4);
        const int right = qFromLittleEndian<qint32>(at + 8);
        const int bottom = qFromLittleEndian<qint32>(at + 12);
        // Stored as screen rectangles are: right and bottom outside.
        rects[i] = QRect(left, top, right - left, bottom - top);
    }
    return rects;
}

QByteArray EncodeWindowRects(const QList<QRect>& rects)
{
    // The block has the same size for any list: missing slots are written as zeros and surplus
    // rectangles are dropped.
    QByteArray bytes(kWindowRectSlots * 16, '\0');
    for (int i = 0; i < kWindowRectSlots && i < rects.size(); ++i) {
        char* at = bytes.data() + i * 16;
        const QRect& r = rects[i];
        qToLittleEndian<qint32>(r.left(), at);
        qToLittleEndian<qint32>(r.top(), at + 4);
        // For left 10 and width 100 this writes 110. QRect::right() would give 109, and the window
        // would lose a pixel with every save and load.
        qToLittleEndian<qint32>(r.left() + r.width(), at + 8);
        qToLittleEndian<qint32>(r.top() + r.height(), at + 12);
    }
    return bytes;
}

QList<QRect> LoadWindowRects()
{
    return DecodeWindowRects(Profile::GetProfileBinary(QStringLiteral("Display"), QStringLiteral("WndRects")));
}

void SaveWindowRects(const QList<QRect>& rects)
{
    Profile::WriteProfileBinary(QStringLiteral("Display"), QStringLiteral("WndRects"), EncodeWindowRects(rects));
}

QRect RememberedRect(const QRect& current, const QRect& previous, bool maximised)
{
    if (!maximised)
        return current;
    QRect kept = previous;
    // A top that is already negative is kept, so closing a maximised window repeatedly does not
    // flip the mark back.
    if (kept.top() > 0)
        kept.moveTop(-kept.top());
    return kept;
}

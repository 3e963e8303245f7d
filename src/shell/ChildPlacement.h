#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>

#include <optional>

// Where a new MDI child window goes, as plain arithmetic the main frame feeds
// with what it sees (the MDI area, the active child, the preferences, the
// remembered rectangles). All rectangles are outer frame rectangles in the MDI
// area's coordinates.

// A caller's wish for the next one window (re-creating a window in place,
// "new window", restoring a saved layout).
struct PlacementOverride
{
    enum : int { kMaximised = 1, kPosition = 2, kSize = 4 };
    int flags = 0;
    bool maximised = false;
    QRect rect;
};

// The "Display" preferences that decide placement.
struct PlacementPrefs
{
    bool maxAllViews = false;
    bool maxInds = false;
    bool maxCharts = true;
    bool maxReports = true;
    int sizePosition = 0;   // 0 default size per kind, 1 fixed size, 2 remembered size, 3 remembered size and position
    int fixedWidth = 626;
    int fixedHeight = 363;
};

struct PlacementInput
{
    int templateId = 0;
    QRect area;                        // the MDI area (its client rectangle)
    QMargins frame;                    // a child frame's borders and caption around its client area
    std::optional<QPoint> activeChild; // top-left of the active, not minimised child window, if any
    PlacementOverride override;
    PlacementPrefs prefs;
    QList<QRect> rememberedRects;      // "WndRects" by placement slot; a negative top marks a maximised window
};

struct Placement
{
    QRect geometry;
    bool maximised = false;
};

// Cascade step from the active child window.
inline constexpr int kCascadeStepX = 18;
inline constexpr int kCascadeStepY = 18;

Placement PlaceChildFrame(const PlacementInput& input);

// Whether a template's windows open maximised by the preferences alone.
bool PrefersMaximised(int templateId, const PlacementPrefs& prefs);

// "Display"/"WndRects": 24 rectangles of four 32-bit little-endian integers
// (left, top, right, bottom). Missing or short data reads as empty rectangles.
QList<QRect> DecodeWindowRects(const QByteArray& bytes);
QByteArray EncodeWindowRects(const QList<QRect>& rects);
QList<QRect> LoadWindowRects();
void SaveWindowRects(const QList<QRect>& rects);

// What a closing window leaves in its slot: its rectangle, or, when it was
// maximised, the slot's earlier rectangle with its top made negative.
QRect RememberedRect(const QRect& current, const QRect& previous, bool maximised);

#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>

// The window layout the user saves and restores: which record windows were
// open, where, with the column widths and splitter ratios of that moment.
// Plain data and its profile form, so that every rule can be checked
// without windows.
//
// Stored in "Display": "OpenWindows" (one byte per entry, the first the
// marker 78), "LayoutRects" (left, top, right, bottom as 32-bit
// little-endian integers per entry, relative to the MDI area; the marker's
// rectangle is the first window's), and copies of the live "ColumnWidths"
// and "SplitterRatios" as "LayoutColumnWidths" and "LayoutSplitterRatios".
//
// Guarantees:
// - A layout is valid only with at least two entries, the marker first, and
//   as many rectangles as entries; anything else restores nothing.
// - Decoding never reads past the stored bytes.
struct WindowLayoutEntry
{
    int kind = 0;
    QRect rect;
    friend bool operator==(const WindowLayoutEntry& a, const WindowLayoutEntry& b)
    {
        return a.kind == b.kind && a.rect == b.rect;
    }
};

struct SavedWindowLayout
{
    static constexpr int kMarker = 78;
    static constexpr int kSplitterSlots = 35;
    static constexpr int kColumnWidthSlots = 243;

    QList<int> kinds;
    QList<QRect> rects;

    bool IsValid() const;
    // The layout of these windows, top of the stacking order first, behind
    // the marker (no entries at all for no windows).
    static SavedWindowLayout Of(const QList<WindowLayoutEntry>& topFirst);
    // The windows to create, in creation order: from the last saved to the
    // first, so that the first saved ends on top. The marker and the kinds
    // that are never restored (options windows: 41, 46, 48, 57) are left
    // out. Nothing for an invalid layout.
    QList<WindowLayoutEntry> EntriesToRestore() const;

    QByteArray EncodeKinds() const;
    QByteArray EncodeRects() const;
    static SavedWindowLayout Decode(const QByteArray& kinds, const QByteArray& rects);

    // The saved layout in the profile, and writing one (with the copies of
    // the live column widths and splitter ratios).
    static SavedWindowLayout Load();
    void Store() const;
    // Puts the column widths and splitter ratios of the saved layout back
    // into the live entries.
    static void RestoreLiveCopies();
};

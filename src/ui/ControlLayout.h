#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <memory>
#include <vector>

class CxSplitterWnd;
class CySplitterWnd;

// Anchor flags of CControlLayout: how each edge of a control follows a change
// of its window's size. Horizontal and vertical bits combine.
enum : unsigned {
    kAnchorLeft = 0x1,
    kAnchorRight = 0x2,            // follows the full width change
    kAnchorTop = 0x4,
    kAnchorBottom = 0x8,           // follows the full height change
    kAnchorHalfX = 0x10,
    kAnchorHalfRight = 0x20,
    kAnchorHalfTop = 0x40,
    kAnchorHalfBottom = 0x80,
    kAnchorQuarterX = 0x100,
    kAnchorQuarterRight = 0x200,
    kAnchorQuarterTop = 0x400,
    kAnchorQuarterBottom = 0x800,
    kAnchorThirdTop = 0x1000,
    kAnchorThirdBottom = 0x2000,
    kAnchorTwoThirdsTop = 0x4000,
    kAnchorTwoThirdsBottom = 0x8000,
    kAnchorHideWhenClipped = 0x10000,
    kAnchorShrinkScaleX = 0x20000,  // scaled only while narrower (than limit 2 when given)
    kAnchorGrowScaleX = 0x40000,    // scaled only while wider
    kAnchorGrowCentreY = 0x80000,   // centre scaled only while taller
    kAnchorGrowScaleTop = 0x100000,
    kAnchorGrowScaleBottom = 0x200000,
    kAnchorThreeQuarterRight = 0x400000,
    kAnchorThreeQuarterX = 0x800000,
    kAnchorSqueeze = 0x1000000,     // squeezed between limit 1 and limit 2 beside a neighbour
    kAnchorIconSize = 0x2000000,    // registered as a 32 x 32 rectangle at its top-left corner
};

// One registered control.
struct CLayoutEntry
{
    unsigned flags = 0;
    QPointer<QWidget> window;
    QRect rect;              // registered rectangle in the parent's coordinates
    int limit1 = 0;
    int limit2 = 0;
    CLayoutEntry* neighbour = nullptr;
};

// The parent's sizes a repositioning works from.
struct CLayoutSizes
{
    int initialWidth = 0;
    int initialHeight = 0;
    int width = 0;          // the parent's client size now
    int height = 0;
    int frameWidth = 0;     // the client width of the parent's top-level window (kAnchorShrinkScaleX with limit 2)
    int neighbourBottom = 0; // the squeeze neighbour's current bottom edge
    bool hasNeighbour = false;
};

// The rectangle an entry's control takes for the sizes: the rules of the
// anchor flags applied to its registered rectangle. Pure, so the geometry
// can be checked without windows.
QRect AnchoredRect(unsigned flags, const QRect& registered, int limit1, int limit2, const CLayoutSizes& sizes);

// The layout manager of a resizable window: controls are registered once
// with anchor flags and moved from their registered rectangles after every
// size change; splitter bars then re-apply their ratios.
//
// Guarantees: repositioning depends only on the registered rectangles and
// the current size, so any sequence of resizes that ends at a size gives the
// same geometry; nothing moves while the parent is minimised or before the
// first registration.
class CControlLayout
{
public:
    CControlLayout() = default;
    CControlLayout(const CControlLayout&) = delete;
    CControlLayout& operator=(const CControlLayout&) = delete;

    // None without a control or with flags 0.
    CLayoutEntry* AddControl(QWidget* control, unsigned flags, int limit2 = 0, int limit1 = 0,
        CLayoutEntry* neighbour = nullptr);
    // The same for a control of parent; the initial size, when not yet known,
    // is the parent's size plus 8 by 34.
    CLayoutEntry* AddControlToFrame(QWidget* parent, QWidget* control, unsigned flags, int limit2 = 0,
        int limit1 = 0, CLayoutEntry* neighbour = nullptr);
    // A row of buttons fitted to their texts, the free space given to the
    // narrowest ones, registered with the flags.
    void AddControlGroup(QWidget* window, const QList<QWidget*>& controls, unsigned flags);
    // A column of controls fitted to their texts, registered with the flags
    // between the first control's top and the last control's bottom.
    void AddColumnGroup(QWidget* window, const QList<QWidget*>& controls, unsigned flags, CLayoutEntry* neighbour);

    void AddSplitter(CxSplitterWnd* bar);
    void AddSplitter(CySplitterWnd* bar);

    void Reposition(QWidget* parent);

    QSize initialSize() const { return QSize(m_initialWidth, m_initialHeight); }
    int entryCount() const { return int(m_entries.size()); }
    void Clear();

private:
    std::vector<std::unique_ptr<CLayoutEntry>> m_entries;
    std::vector<QPointer<CxSplitterWnd>> m_xSplitters;
    std::vector<QPointer<CySplitterWnd>> m_ySplitters;
    int m_initialWidth = 0;
    int m_initialHeight = 0;
};

// The distribution of free width among a row of controls: the narrowest
// widen first, each step levelling them with the next narrowest; the widths
// in the controls' order and the free width that is left.
struct CGroupFit
{
    QList<int> widths;
    int freeLeft = 0;
};
CGroupFit DistributeFreeWidth(const QList<int>& widths, const QList<int>& ids, int freeSpace);

// The geometry of a page view: page units (hundredths of an inch) to
// zoomed logical units (hundredths of an inch on the device) to device
// pixels and back, the scroll range that keeps scroll-bar positions below
// 32768 however large the drawing, and the page grid of a report view
// (pages side by side in as many columns as fit, row after row).
//
// Guarantees:
//   * Rounding adds 0.5 and truncates toward zero, as the page code does.
//   * A point of a report page converts to the device and back to the same
//     page and (within a unit at small zooms) the same position.
//   * With the scroll scale the last pixel of the drawing stays reachable.
//   * Nothing here divides by zero: a zoom, resolution or page size of 0
//     counts as the smallest that makes sense.
#pragma once

#include "layout/PageRect.h"

#include <QPoint>
#include <QSize>

class CGenDoc;

struct ScrollSizes {
    QSize extent;     // the drawing in pixels
    int scaleX = 1, scaleY = 1;  // pixels per scroll unit
    QSize range;      // scroll units handed to the bars
    QSize page;       // a bar's page in scroll units
    // The largest position of each bar (range - page, at least 0).
    int LimitX() const { return range.width() > page.width() ? range.width() - page.width() : 0; }
    int LimitY() const { return range.height() > page.height() ? range.height() - page.height() : 0; }
};

class CPageViewGeometry
{
public:
    // Takes the paper, the page gap and the page grid of a document.
    void TakeDocument(const CGenDoc& document, bool paged);

    int m_nLeftInset = 14, m_nTopInset = 14;
    float m_fZoom = 1.0f;
    int m_nDpi = 96;
    bool m_bPaged = false;      // a report: objects hold a page number
    int m_nPaperWidth = 850, m_nPaperHeight = 1100;
    int m_nPageGap = 0;
    int m_nPageCount = 1;       // pages of a report
    int m_nPagesAcross = 1, m_nPagesDown = 1; // a chart's page grid
    int m_nChartMarginsX = 0, m_nChartMarginsY = 0; // shared by adjacent chart pages
    int m_nPageColumns = 1, m_nPageRows = 1;

    // --- Page units and logical units ---------------------------------------
    static int RoundUnit(double value);
    // (page position + inset) x zoom, rounded; the grid position of a report
    // page is added first. False when the result leaves the 16-bit range
    // (it is still converted).
    bool DocToLogical(QPoint& point, int page) const;
    PageRect DocRectToLogical(const PageRect& rect, int page) const;
    // The inverse for a point of the whole drawing; with paging the page is
    // found from the grid (0 without paging).
    QPoint LogicalToDoc(QPoint logical, int* page) const;

    // --- Device pixels ---------------------------------------------------------
    // The scroll position is in pixels.
    QPoint DocToDevice(QPoint point, int page, QPoint scroll) const;
    PageRect DocRectToDevice(const PageRect& rect, int page, QPoint scroll) const;
    QPoint DeviceToDoc(QPoint device, int* page, QPoint scroll) const;
    PageRect DeviceRectToDoc(const PageRect& rect, int* page, QPoint scroll) const;
    // Pixels of a length in logical units.
    int LogicalToPixels(double logical) const;

    // --- The page grid -----------------------------------------------------------
    // The origin of a report page (1-based) in page units of the whole
    // drawing, insets included.
    QPoint PageOrigin(int page) const;
    // The whole page area in page units, insets around it.
    QSize DrawingSize() const;
    // Report views: the columns that fit a client width and the rows the
    // page count then takes; true when the arrangement changed.
    bool CalcColumns(int clientWidth);
    // The first page shown at a scroll position (pixels) and the device
    // position of its origin inside the scroll range.
    int CalcCurrentPage(QPoint scroll, QPoint* pageOffset = nullptr) const;
    // The scroll position (pixels) that shows a page at the top left.
    QPoint ScrollOfPage(int page) const;

    // The scroll range of the drawing for a client size.
    ScrollSizes ComputeScrollSizes(QSize client) const;
};

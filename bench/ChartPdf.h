// Writes a generated chart as a PDF picture, every object drawing itself as
// it prints: what a user waits for when saving a chart of a large family.
#pragma once

#include "charts/GenChartDoc.h"
#include "layout/DrawObj.h"
#include "layout/MyDC.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

// The chart on one PDF page as large as the drawing (scaled down past 200
// inches). Returns false when the file cannot be written.
inline bool WriteChartPdf(CGenChartDoc& chart, const QString& path)
{
    PageRect extent{0, 0, std::max(chart.m_nDrawingWidth, 1), std::max(chart.m_nDrawingHeight, 1)};
    for (const CDrawObj* object : chart.GetObjects()) {
        const PageRect r = object->m_position.Normalized();
        extent = {std::min(extent.left, r.left), std::min(extent.top, r.top), std::max(extent.right, r.right),
            std::max(extent.bottom, r.bottom)};
    }
    const double fit = std::min({1.0, 20000.0 / extent.Width(), 20000.0 / extent.Height()});
    QPdfWriter pdf(path);
    pdf.setResolution(100);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setPageSize(QPageSize(QSizeF(extent.Width() * fit / 100.0, extent.Height() * fit / 100.0), QPageSize::Inch));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    painter.scale(fit, fit);
    painter.translate(-extent.left, -extent.top);
    CMyDC dc;
    dc.Prepare(&painter, chart.m_nCircular, 0, true);
    dc.m_zoom = 1.0f;
    for (CDrawObj* object : chart.GetObjects())
        if (!object->IsHidden())
            object->Draw(dc, 0, 0);
    return painter.end();
}

// Writes a generated chart as a PDF picture through the chart's own export,
// the command a user runs to save a chart of a large family: the whole
// drawing on one page, circular charts around their centre.
#pragma once

#include "charts/GenChartDoc.h"

#include <QFile>

// Returns false when the file cannot be written.
inline bool WriteChartPdf(CGenChartDoc& chart, const QString& path)
{
    QFile::remove(path);
    return chart.ExportPicture(path, CGenChartDoc::kPdf);
}

// Chart windows as the program opens them: a chart made from chart options
// (the options window's Generate), and a chart file (.tct) from the frame's
// Open command. Each chart is a window document that keeps its chart and
// the options it was made with for as long as a window shows it.
#pragma once

#include <QString>

#include <memory>

class CChartOptionsDoc;
class CGenChartDoc;
class CTamrixDoc;
class QWidget;

namespace ChartDocuments {

// Shows the chart in a new chart window; the options (none for a chart read
// from a file, which keeps its own) live as long as the chart.
QWidget* OpenChart(std::unique_ptr<CGenChartDoc> chart, std::unique_ptr<CChartOptionsDoc> options);
// Builds and lays out the chart of the options on the database and shows
// it; none, with a message, when no chart could be made.
QWidget* GenerateChart(std::unique_ptr<CChartOptionsDoc> options, CTamrixDoc* database);
// Opens a chart file; none, with a message, when it is refused.
QWidget* OpenChartFile(const QString& path);
// Registers the chart window, the chart file opener and chart generation.
void Register();

} // namespace ChartDocuments

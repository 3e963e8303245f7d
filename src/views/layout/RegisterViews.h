// Registers the page-layout windows with the program: the report and web
// page windows by view kind, and the opening of report files and web pages.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class CPageLayoutDocument;
class QWidget;

namespace LayoutViews {

void RegisterViews();

// Opens a report document in a report window of the main window (which
// then owns it); the window, none when there is no main window.
QWidget* OpenReportDocument(std::unique_ptr<CPageLayoutDocument> document);
// Opens web pages (the page opened and the report's page files in order).
QWidget* OpenWebPages(const QString& path, const QStringList& pageFiles);

} // namespace LayoutViews

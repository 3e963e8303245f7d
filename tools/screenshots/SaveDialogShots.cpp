// The save dialog of each kind of file the program writes, each offering its
// own file type alone, opened in the scratch folder where a family database
// lies: the database is not listed, since its type is not offered.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "shell/MainFrame.h"
#include "ui/MyFileDialog.h"
#include "ui/SaveFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

const ShotRegistration saveDialogs("save-dialogs", [](const ShotContext& context) {
    const QString folder = *context.scratch;
    // A family database beside the files saved, as a user's folder holds.
    QFile::copy(context.doc->GetPathName(), QDir(folder).filePath(QStringLiteral("family.tdb")));
    const struct {
        const char* name;
        QString title;
        QList<SaveFileType> types;
    } dialogs[] = {
        {"save-report-options", QStringLiteral("Save"), {SaveFileTypes::ReportOptions()}},
        {"save-chart-options", QStringLiteral("Save the chart options"), {SaveFileTypes::ChartOptions()}},
        {"save-chart", QStringLiteral("Descendants of Thomas Whitfield"),
            {SaveFileTypes::Chart(), SaveFileTypes::Png(), SaveFileTypes::Jpeg(), SaveFileTypes::Bmp()}},
        {"save-report", QStringLiteral("Save Report As"),
            {SaveFileTypes::Report(), SaveFileTypes::Rtf(), SaveFileTypes::Text()}},
        {"save-gedcom", QStringLiteral("Export to GEDCOM"), {SaveFileTypes::Gedcom()}},
        {"save-export-options", QStringLiteral("Save the export options"), {SaveFileTypes::ExportOptions()}},
        {"save-query", QStringLiteral("Save the query"), {SaveFileTypes::Query()}},
        {"save-web-page", QStringLiteral("Save the web page"), {SaveFileTypes::Html()}},
        {"save-backup", QStringLiteral("Back up"), {SaveFileTypes::Backup()}},
        {"save-window-picture", QStringLiteral("Save the window as a picture"),
            {SaveFileTypes::Png(), SaveFileTypes::Jpeg(), SaveFileTypes::Bmp()}},
        {"save-new-database", QStringLiteral("New family database"), {SaveFileTypes::FamilyDatabase()}},
    };
    for (const auto& shown : dialogs) {
        const std::unique_ptr<CMyFileDialog> dialog =
            MakeSaveFileDialog(context.frame, shown.title, folder, shown.types);
        dialog->setTypedName(QStringLiteral("Whitfield"));
        dialog->resize(760, 460);
        dialog->show();
        QApplication::processEvents();
        SaveShot(dialog.get(), shown.name);
        dialog->hide();
    }
});

} // namespace

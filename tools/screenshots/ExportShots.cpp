// The export view on the application's GEDCOM export options, on each of
// its five pages, and the database export's options page.
#include "Shots.h"

#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "views/gedcom/ExportView.h"
#include "ui/MySheet.h"

#include <QApplication>

namespace {

const ShotRegistration exportView("gedcom-export", [](const ShotContext& context) {
    CGEDCOMExportOptionsDoc options;
    options.Initialize(CGEDCOMExportOptionsDoc::kKindGedcom);
    options.m_bRestoreSelection = 1;
    options.m_SavedMembers = {1, 2};
    CExportView view(options, context.doc, QString(), {});
    view.resize(720, 520);
    view.OnInitialUpdate();
    view.show();
    QApplication::processEvents();
    SaveShot(&view, "gedcom-export");
    const std::pair<int, const char*> pages[] = {{CExportView::kGedcomPage, "gedcom-export_gedcom"},
        {CExportView::kContentPage, "gedcom-export_content"}, {CExportView::kOtherContentPage, "gedcom-export_other"},
        {CExportView::kOptionsPage, "gedcom-export_options"}};
    for (const auto& [page, name] : pages) {
        view.sheet()->SetActivePage(page);
        QApplication::processEvents();
        SaveShot(&view, name);
    }
});

// The database export shows only four boxes on its options page.
const ShotRegistration databaseExportView("database-export", [](const ShotContext& context) {
    CGEDCOMExportOptionsDoc options;
    options.Initialize(CGEDCOMExportOptionsDoc::kKindDatabase);
    CExportView view(options, context.doc, QString(), {});
    view.resize(720, 520);
    view.OnInitialUpdate();
    view.sheet()->SetActivePage(CExportView::kOptionsPage);
    view.show();
    QApplication::processEvents();
    SaveShot(&view, "database-export_options");
});

} // namespace

// The export view on the application's GEDCOM export options, on its
// general page and on its content page.
#include "Shots.h"

#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "views/gedcom/ExportView.h"

#include <QApplication>
#include <QTabWidget>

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
    view.sheet()->setCurrentIndex(CExportView::kContentPage);
    QApplication::processEvents();
    SaveShot(&view, "gedcom-export_content");
});

} // namespace

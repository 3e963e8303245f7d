// The import view of a GEDCOM file, with the statistics of its analysis,
// and its content and options pages; and the view of another family
// database to merge into the open one.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "platform/AppServices.h"
#include "platform/db/DbDatabase.h"
#include "views/gedcom/ImportView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>

namespace {

// Shared by both import shots. The view is initialised before it is shown, and the pending events
// are handled so that it is laid out and painted when the picture is taken.
void ShowAndSave(CImportView& view, const char* name)
{
    view.resize(720, 520);
    view.OnInitialUpdate();
    view.show();
    QApplication::processEvents();
    SaveShot(&view, name);
}

const ShotRegistration importView("gedcom-import", [](const ShotContext& context) {
    if (!context.scratch) {
        SaveShot(nullptr, "gedcom-import");
        return;
    }
    const QString path = QDir(*context.scratch).filePath(QStringLiteral("hartwell.ged"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        SaveShot(nullptr, "gedcom-import");
        return;
    }
    QByteArray lines = "0 HEAD\r\n1 SOUR FTW\r\n2 VERS 9.0\r\n2 NAME Family Tree Maker\r\n1 DEST ANY\r\n"
                       "1 DATE 4 MAR 2024\r\n2 TIME 10:12:00\r\n1 SUBM @S1@\r\n1 GEDC\r\n2 VERS 5.5\r\n"
                       "2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n0 @S1@ SUBM\r\n1 NAME Margaret Hartwell\r\n"
                       "1 ADDR 12 Church Lane\r\n2 CITY Ludlow\r\n";
    for (int i = 1; i <= 40; ++i) {
        lines += "0 @I" + QByteArray::number(i) + "@ INDI\r\n1 NAME Person" + QByteArray::number(i) + " /Hartwell/\r\n";
        // Every second pass adds a family, so the file holds 40 individuals and 20 families, F2 to
        // F40 by even numbers, which gives the analysis different counts to show.
        if (i % 2 == 0)
            lines += "0 @F" + QByteArray::number(i) + "@ FAM\r\n";
    }
    lines += "0 @N1@ NOTE Family papers\r\n0 TRLR\r\n";
    file.write(lines);
    // Closing flushes the buffered lines to disk; the options read the file by its path next.
    file.close();
    CGEDCOMImportOptionsDoc options;
    options.OpenSource(path);
    CImportView view(options, context.doc, {});
    ShowAndSave(view, "gedcom-import");
    // The content page with individuals off: the kinds that need them are
    // disabled.
    options.m_bIndividuals = 0;
    // The option was changed after the page had been filled, so the page is transferred again
    // before its picture.
    view.contentPage()->TransferData(false);
    view.sheet()->setCurrentIndex(1);
    QApplication::processEvents();
    SaveShot(&view, "gedcom-import_content");
    view.sheet()->setCurrentIndex(2);
    QApplication::processEvents();
    SaveShot(&view, "gedcom-import_options");
});

// Needs the open document as well as the scratch folder, since that document is the target of the
// merge.
const ShotRegistration databaseImportView("gedcom-import_database", [](const ShotContext& context) {
    if (!context.scratch || !context.doc) {
        SaveShot(nullptr, "gedcom-import_database");
        return;
    }
    const QString path = QDir(*context.scratch).filePath(QStringLiteral("cousins.tdb"));
    {
        // The second database lives only in this block, so its document is gone before the same
        // file is opened as an import source.
        CTamrixDoc other;
        if (!other.OnNewDocument(path)) {
            // The sample's document is made the active one on this way out too, so that later
            // shots work on it.
            AppServices::setActiveDatabase(context.doc);
            SaveShot(nullptr, "gedcom-import_database");
            return;
        }
        for (int i = 1; i <= 12; ++i)
            other.GetDatabase()->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex]) VALUES (?, 'F')"), {i});
    }
    // Creating another document can change the active database, so it is set back before the view
    // is built.
    AppServices::setActiveDatabase(context.doc);
    CGEDCOMImportOptionsDoc options;
    options.OpenSource(path);
    CImportView view(options, context.doc, {});
    ShowAndSave(view, "gedcom-import_database");
});

} // namespace

// The GEDCOM and family-database import and export as the program offers
// them: the export windows on the program's two export options (GEDCOM and
// family database) and on export option files (.txo) the user opens, the
// import window on the one import being prepared, their File menu commands,
// and a GEDCOM file opened from the command line, the start-up dialog or the
// Open command, which fills a new database.
//
// Guarantees:
// - One instance per main window, a child of it, made by Install from the
//   folder's RegisterViews; everything it registered goes with it.
// - One import is prepared at a time: a new one closes the window of the
//   earlier one first, and a preparation whose import never ran leaves
//   nothing open behind its window (the GEDCOM document, the source
//   database, the log).
// - An import into the active database reopens that database's windows on
//   its new records; an import into a new database leaves the new database
//   showing its own windows.
#pragma once

#include "gedcom/import/GEDCOMNewDatabaseImport.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class CGEDCOMExportOptionsDoc;
class CTamrixDoc;
class QWidget;

class CGedcomWindows : public QObject
{
    Q_OBJECT

public:
    // Installs the windows, commands and file opener on the main window
    // (once; a second call returns the first instance). None without a main
    // window.
    static CGedcomWindows* Install();
    // The instance of the main window; none before Install.
    static CGedcomWindows* Current();
    ~CGedcomWindows() override;

    // Opens the export window of one of the program's export options
    // (CGEDCOMExportOptionsDoc::kKindGedcom or kKindDatabase).
    void OpenExportView(int kind);
    // Asks for the file to import and shows the import window on it: a
    // GEDCOM file, or another family database whose records go into the
    // active one. False when nothing was prepared.
    bool OnImport(bool gedcom);
    // A GEDCOM file imported into a new database of its own.
    bool ImportGedcomFile(const QString& path);
    // An export option file opened in an export window of its own (the one
    // already open on that file is shown again); false, with the reason
    // shown, when the file is refused.
    bool OpenExportOptionsFile(const QString& path);
    // How a source file is shown to the user: the desktop's viewer, else a
    // window of the program's own. Replaced by tests; empty puts it back.
    using FileShower = std::function<void(const QString& path)>;
    static FileShower SetFileShower(FileShower shower);
    // The program's export options of a kind; none for another kind.
    CGEDCOMExportOptionsDoc* exportOptions(int kind) const;

private:
    explicit CGedcomWindows(QObject* frame);
    struct ExportOptions;
    struct ImportPreparation;
    QWidget* MakeExportView(QObject* document);
    void ShowImportView();
    void CloseImportView();
    bool ImportIntoActiveDatabase(CTamrixDoc& target);
    GedcomNewDatabaseHooks NewDatabaseHooks() const;

    std::vector<std::unique_ptr<ExportOptions>> m_exportOptions;
    std::unique_ptr<ImportPreparation> m_import;
};

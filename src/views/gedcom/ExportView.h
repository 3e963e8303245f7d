// The window in which the user prepares and runs an export of the active
// family database to a GEDCOM file or to a new family database: the export
// options on five pages, and the buttons to export, to save the options to
// an option file, to go back to the saved options, to go back to the
// defaults and to close.
//
// Guarantees:
//   - Every command stores the pages into the options first (SavePages),
//     so what runs is what the pages show; a page that refuses a value
//     stops the command and is shown, the value it refused kept.
//   - The buttons follow the table of ButtonStates: Save only while there
//     is something to save, Revert only for options kept in a file.
//   - A failed or cancelled export leaves the view open with its options;
//     only a completed run closes it.
//   - Saving the options never replaces a file of another kind, and asks
//     before an option file is replaced.
#pragma once

#include "ui/OptionsWindow.h"
#include "views/gedcom/ExportPages.h"

#include <functional>

class CGEDCOMExportOptionsDoc;
class CTamrixDoc;
class QPushButton;

class CExportView : public COptionsWindow
{
    Q_OBJECT
public:
    // Command ids of the buttons.
    enum : int { kExport = 1993, kSaveOptions = 1183, kRevert = 1184, kDefaults = 1208, kClose = 1185 };
    // The pages, in sheet order.
    enum : int { kGeneralPage = 0, kGedcomPage = 1, kContentPage = 2, kOtherContentPage = 3, kOptionsPage = 4 };

    // What the commands do beyond the view: the application's hooks.
    struct Actions
    {
        // Asks for the GEDCOM file to write; false when the user cancels.
        std::function<bool(QString& path)> promptOutputFile;
        // Runs the export into a new family database.
        std::function<bool(CGEDCOMExportOptionsDoc& options)> exportDatabase;
        // Closes the window that shows the view.
        std::function<void()> close;
        // What the general page's buttons ask for.
        CExportGeneralPage::Actions general;
    };

    // Answers where to save a copy of options that have no file of their
    // own, in place of the application's file prompt (tests).
    static SavePrompt SetSavePrompt(SavePrompt prompt);

    // optionsPath: the option file the options came from; empty for the
    // application's own options.
    CExportView(CGEDCOMExportOptionsDoc& options, CTamrixDoc* database, const QString& optionsPath, Actions actions,
        QWidget* parent = nullptr);
    ~CExportView() override;

    void OnInitialUpdate() override;
    // A change the main frame passes on: the database browser's record list
    // loaded a category, so the general page may take its records again.
    void OnUpdate(QObject* sender, int hint, QObject* object) override;
    // Leaving the window keeps what the pages show.
    bool SaveRecord() override;
    // The caption's word: the kind of export.
    int KindCaptionString() const override;
    // Every page into the options; false at a page that refused a value.
    bool SavePages();
    void LoadPages();
    // A page's control changed.
    void OnPageChanged(int flags, int detail) override;

    // What Close and a completed export run to close the view's window.
    void SetCloseAction(std::function<void()> close) { m_actions.close = std::move(close); }

    bool OnExport();
    void OnSaveOptions();
    void OnRevertOptions();
    void OnResetOptions();
    void OnSaveAndClose();

    CExportGeneralPage* generalPage() const { return m_general; }
    CExportGEDCOMPage* gedcomPage() const { return m_gedcom; }
    CExportContentPage* contentPage() const { return m_content; }
    CExportOtherContentPage* otherContentPage() const { return m_otherContent; }
    CExportOptionsPage* optionsPage() const { return m_optionsPage; }
    QString caption() const { return windowTitle(); }
    bool isModified() const { return m_modified; }

private:
    void SetSaveLabel(bool withDots);

    CGEDCOMExportOptionsDoc& m_options;
    QString m_optionsPath;
    Actions m_actions;
    bool m_modified = false;
    bool m_loading = false;
    CExportGeneralPage* m_general = nullptr;
    CExportGEDCOMPage* m_gedcom = nullptr;
    CExportContentPage* m_content = nullptr;
    CExportOtherContentPage* m_otherContent = nullptr;
    CExportOptionsPage* m_optionsPage = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_revert = nullptr;
    QPushButton* m_defaults = nullptr;
    QPushButton* m_close = nullptr;
};

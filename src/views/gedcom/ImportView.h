// The window from which the user starts a GEDCOM import that the analysis
// has prepared: what the file's header says and its statistics, the import
// options, and the commands to import into a new database or into the
// active one, to show the file, or to close.
//
// Guarantees:
//   - The commands are enabled by the rules of ButtonStates: nothing can be
//     started from a cancelled analysis, and nothing into no database.
//   - The options shown are stored into the import options before any
//     import starts; closing stores nothing.
//   - A family database source is merged into the database that was active
//     when it was opened, through the database transfer, never into itself.
#pragma once

#include "views/gedcom/ImportPages.h"

#include <QWidget>

#include <functional>

class CGEDCOMImportOptionsDoc;
class CTamrixDoc;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class CImportView : public QWidget
{
    Q_OBJECT
public:
    // Command ids of the buttons.
    enum : int { kImportNew = 2064, kImportInto = 2065, kShowFile = 1111, kClose = 1248 };

    struct ButtonStates
    {
        bool importNew = true;
        bool importInto = true;
        bool showFile = true;
    };
    static ButtonStates ButtonStatesFor(bool gedcomSource, bool activeDatabase, bool analysisCancelled);

    // What the commands do beyond the view: the application's hooks.
    struct Actions
    {
        std::function<bool(CGEDCOMImportOptionsDoc&)> importNew;
        std::function<bool(CGEDCOMImportOptionsDoc&, CTamrixDoc&)> importInto;
        std::function<void(const QString& path)> showFile;
        std::function<void()> close;
    };

    CImportView(CGEDCOMImportOptionsDoc& options, CTamrixDoc* activeDatabase, Actions actions,
        QWidget* parent = nullptr);

    // The frame opens the view on an import view document (kViewImportOptions).
    static void RegisterView();

    // Shows the options and sets the buttons.
    void OnInitialUpdate();
    // Stores the shown options into the import options (true: saving).
    void TransferData(bool save);

    bool OnImportNew();
    bool OnImportInto();
    void OnShowFile();
    void OnClose();

    QPushButton* button(int id) const;
    QTabWidget* sheet() const { return m_sheet; }
    QCheckBox* keepNumbersBox() const;
    CImportContentPage* contentPage() const { return m_content; }
    CImportOptionsPage* optionsPage() const { return m_optionsPage; }

private:
    QWidget* MakeHeaderPage();

    CGEDCOMImportOptionsDoc& m_options;
    CTamrixDoc* m_database = nullptr;
    Actions m_actions;
    QTabWidget* m_sheet = nullptr;
    QPlainTextEdit* m_program = nullptr;
    QPlainTextEdit* m_submitter = nullptr;
    QPlainTextEdit* m_file = nullptr;
    QPlainTextEdit* m_statistics = nullptr;
    QPlainTextEdit* m_destination = nullptr;
    QPlainTextEdit* m_date = nullptr;
    CImportContentPage* m_content = nullptr;
    CImportOptionsPage* m_optionsPage = nullptr;
    QPushButton* m_importNew = nullptr;
    QPushButton* m_importInto = nullptr;
    QPushButton* m_showFile = nullptr;
    QPushButton* m_close = nullptr;
};

// The report options window: the pages of the report type over the
// window's report options, and the commands of its header band: run the
// report, save the options under a name, revert to the saved file, reset to
// the defaults of the type, and close.
//
// Guarantees:
// - The options change only through the pages' stores; Save stores every
//   page first, and a save that fails says so and keeps the window and its
//   settings.
// - Revert reads the file into a scratch document first: a file that cannot
//   be read leaves the pages and the options as they were.
// - Reopening a file keeps the sections read from it; the section switches
//   only add, remove or move the sections of their own types.
// - Run generates the report from a copy of the options into a new report
//   window; a report refused, failed or cancelled is closed again and no
//   window shows it. Rich text for the outside viewer that can be written as
//   its pages are laid out goes straight to the viewer's file instead; when
//   that file cannot be written or the viewer does not start, the report is
//   made again into a report window, and no file is left.
#pragma once

#include "reportdefs/RepWebSettings.h"
#include "ui/OptionsWindow.h"

#include <functional>
#include <memory>

class CGenRepDoc;
class CPageLayoutDocument;
class CRepColumnDialog;
class CRepIndividualsPage;
class CRepOContentPage;
class CRepOptionsDoc;
class CRepOptionsFile;
class CRepOptionsPage;
class CRepSectionsPage;
class QPushButton;
class CRepField;

class CRepOptionsView : public COptionsWindow
{
    Q_OBJECT

public:
    enum : int { kRun = 1681, kSaveAs = 1183, kRevert = 1184, kReset = 1208, kClose = 1185, kColumnProperties = 32854 };

    // Answers the file to save the options in (tests).
    static SavePrompt SetSavePrompt(SavePrompt prompt);

    CRepOptionsView(CRepOptionsFile& file, CTamrixDoc* database, QWidget* parent = nullptr);
    ~CRepOptionsView() override;

    CRepOptionsFile& file() const { return m_file; }
    CRepOptionsDoc& options() const;
    CRepIndividualsPage* individualsPage() const { return m_individuals; }
    CRepSectionsPage* sectionsPage() const { return m_sections; }
    CRepOContentPage* columnsPage() const { return m_columns; }
    // The pages in sheet order.
    QList<CRepOptionsPage*> pages() const;
    CRepColumnDialog* columnDialog() const { return m_columnDialog; }
    // The caption: database, report type and the file in quotes.
    QString Caption() const;

    void OnInitialUpdate() override;
    bool SaveRecord() override;
    void OnPageChanged(int flags, int) override;
    bool IsCommandEnabled(int command) override;
    bool OnCommand(int command) override;

    // Where web pages go: the folder (with its trailing separator) and the
    // file-name prefix of the pages.
    struct WebTarget
    {
        QString folder;
        QString prefix;
        // The program's earlier pages of the prefix, and whether they go
        // once the new pages are written whole.
        RepWebSettings::ReplacePlan earlier;
    };
    // Asks for the folder of the web pages, and for the prefix; false when
    // the user cancels. Tests answer them.
    using FolderPrompt = std::function<bool(QString& folder)>;
    using PrefixPrompt = std::function<bool(QString& prefix)>;
    static void SetWebPrompts(FolderPrompt folder, PrefixPrompt prefix);
    // Settles the folder and prefix of a run as web pages with the "Web"
    // preferences, and replaces earlier pages of the prefix as they say;
    // false when the user cancelled (nothing was removed then).
    bool SettleWebSettings(WebTarget& target);

    void OnRun();
    // The report written as rich text and opened in the desktop's viewer;
    // false (and no file left) when it could not be written or the viewer
    // did not start.
    bool ShownInOutsideViewer(CPageLayoutDocument& document);
    // The report generated straight to a file for the outside viewer, its
    // pages written as they are laid out. NotShown: the file could not be
    // written or the viewer did not start (no file is left); NothingToShow:
    // the run was cancelled or refused.
    enum class OutsideRun { Shown, NothingToShow, NotShown };
    OutsideRun StreamedToOutsideViewer(CGenRepDoc& report, std::unique_ptr<CRepOptionsDoc> run);
    bool OnSaveAs();
    bool OnRevert();
    void OnReset();
    void OnClose();
    // Opens the column properties dialog on the current column.
    void OpenColumnDialog();
    void SetColumnDialogTarget(CRepField* column);
    CRepField* currentColumn() const { return m_currentColumn; }
    bool isReverting() const { return m_reverting; }
    bool isRunning() const { return m_running; }

private:
    void SetUpPages();
    void ApplySectionSwitches();
    void RefreshButtons();
    void MarkModified();
    void EnableHeadersPage();
    // The options were read again or reset: pages drop what they keep.
    void OptionsReplaced();

    CRepOptionsFile& m_file;
    CRepIndividualsPage* m_individuals = nullptr;
    CRepSectionsPage* m_sections = nullptr;
    CRepOContentPage* m_columns = nullptr;
    CRepOptionsPage* m_headers = nullptr;
    QList<CRepOptionsPage*> m_pages;
    CRepColumnDialog* m_columnDialog = nullptr;
    CRepField* m_currentColumn = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_saveAs = nullptr;
    QPushButton* m_revert = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_close = nullptr;
    bool m_reverting = false;
    bool m_running = false;
    bool m_resetEnabled = true;
};

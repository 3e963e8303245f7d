#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "layout/GenDoc.h"
#include "shell/MainFrame.h"
#include "shell/OptionsDocCache.h"
#include "ui/ApplicationHost.h"
#include "ui/SaveFileDialog.h"
class COptionsDoc;
class CRtfConverter;
class CTamrixDoc;
struct FrameRegistrations;
class QPagedPaintDevice;
class QSplashScreen;
class QTimer;

// The application: starts the program, holds the open family databases and
// the preferences, answers the application's commands (new, open, recent
// databases, help, about) and shuts down in a fixed order.
//
// Start-up (InitInstance), in this order: the user-interface strings (the
// language of the profile when its string file exists and fits this version,
// else English, and the profile's language then becomes 1033), the recent
// databases, the splash, the main window, the view kinds, the preferences,
// the output-language strings, the command line (a database or special file
// given on it), the databases of the last run, the splash closed, and -- when
// nothing is open and no special file was given -- the start-up dialog.
// A failure ends start-up with message 41775 and its code.
class CTamrixApp : public QObject, public CApplicationHost
{
    Q_OBJECT
public:
    // Failure codes of start-up.
    enum : int { kFailSplash = 2, kFailMainFrame = 3, kFailCommandLine = 9 };
    // The program's version; the string files carry the version they fit.
    static constexpr int kVersionMajor = 1;
    static constexpr int kVersionMinor = 0;
    static constexpr int kVersionThird = 0;
    static constexpr int kVersionBuild = 100;

    CTamrixApp();
    ~CTamrixApp() override;
    CTamrixApp(const CTamrixApp&) = delete;
    CTamrixApp& operator=(const CTamrixApp&) = delete;

    static CTamrixApp* instance();

    // Starts the program with its command-line arguments (without the
    // program's name). False when the program is to end (the failure code
    // says why; 0 when no language file could be loaded).
    bool InitInstance(const QStringList& arguments);
    // Shuts down: the open databases are closed, the preferences and the
    // recent list written, the services taken out. Returns the exit code.
    int ExitInstance();
    int failureCode() const { return m_failure; }

    CMainFrame* mainFrame() const { return m_mainFrame.data(); }

    // --- Versions and the string files -----------------------------------------
    static QString FormatVersion(int major, int minor, int third, int build);
    static QString GetVersionString();
    // The version a string file declares on its first line ("TamrixENU
    // 1.0[.third[.build]]"): false when the file cannot be read or its
    // version line is missing.
    static bool ReadFileVersion(const QString& path, int& major, int& minor, int& third, int& build);
    // Whether a string file fits the program: majors equal; minors equal or
    // the file's 7; thirds equal or the file's 1; builds equal or the file's
    // 2 (a part the file leaves out fits). Not quiet: a misfit is reported
    // (warning 2828).
    static bool CheckResourceLibraryVersion(const QString& path, bool quiet);
    // Loads the user-interface strings of the profile's language (falls back
    // to English); false when not even English could be loaded.
    bool LoadUiLanguage();

    // --- Databases ---------------------------------------------------------------
    // Opens a family database (reopening: quiet when it cannot be opened)
    // with its database window; none on failure (the recent entry of a file
    // that cannot be opened is removed).
    CTamrixDoc* OpenDatabase(const QString& path, bool reopening = false);
    // Creates a new database at the path and opens it; none on failure (the
    // previously active database stays active).
    CTamrixDoc* NewDatabase(const QString& path) override;
    // Closes a database and its windows.
    void CloseDatabase(CTamrixDoc* document) override;
    CTamrixDoc* OpenDatabaseFile(const QString& path) override { return OpenDatabase(path); }
    void CloseAllDatabases() override;
    const std::vector<std::unique_ptr<CTamrixDoc>>& databases() const { return m_databases; }
    int GetDatabaseCount() const { return int(m_databases.size()); }
    // Makes a database the active one (when it is not already); the main
    // window's researcher pane follows it.
    void SetActiveDatabase(CTamrixDoc* document);
    // Opens, without activating them, the database window and the
    // individuals window of every open database but the active one, where
    // they are missing, in the main window given.
    static void OpenOtherDatabaseViews(CMainFrame& frame);
    // Opens a file given on the command line or chosen by the user: a family
    // database is opened; false when the file cannot be opened.
    bool OpenFileFromPath(const QString& path);
    // Imports a GEDCOM file into a new database (asking where it goes),
    // through the opener the GEDCOM windows registered for the file kind;
    // true when the import completed.
    bool ImportGedcomFile(const QString& path);

    // The commands New and Open: the file prompt, then the database.
    void OnFileNew();
    void OnFileOpen();
    // The file prompt; open or save, for a kind of file (0 databases, 49
    // GEDCOM). True with the chosen path.
    // The file dialog's filters for a kind of file: the kind's own, and for
    // opening any file (kind 0) every kind the program opens; "all files"
    // last.
    static QString FileDialogFilter(int fileKind, bool open);
    // The one file type a save of the kind offers.
    static SaveFileType SaveTypeOfKind(int fileKind);
    bool DoPromptFileName(QString& path, const QString& title, bool open, int fileKind);
    bool PromptFileName(QString& path, const QString& title, bool open, int fileKind) override
    {
        return DoPromptFileName(path, title, open, fileKind);
    }
    void ReopenDatabases() override;
    void ReloadOutputLanguage() override;
    bool SwitchUiLanguage(int languageId) override;
    // Replaces the file prompt (tests answer it); empty restores the dialog.
    using FilePrompt = std::function<bool(QString& path, const QString& title, bool open, int fileKind)>;
    static FilePrompt SetFilePrompt(FilePrompt prompt);

    // Runs the start-up dialog the views registered and carries its choice
    // out; nothing when none is registered.
    void RunStartupDialog();

    // The tip of the day, shown at the end of start-up (only when the splash
    // was allowed; the tip dialog itself knows whether the user wants tips at
    // start-up) and on command 34086. The tip dialog installs its runner
    // here; without one there are no tips. Returns the previous runner.
    using TipRunner = std::function<void(QWidget* parent, bool atStartup)>;
    static TipRunner SetTipRunner(TipRunner runner);

    // --- Chart and report options documents ----------------------------------
    // The cache the chart and report subsystems register their options
    // documents with; emptied (its own documents deleted) at exit.
    COptionsDocCache& optionsDocuments() { return m_optionsDocuments; }
    QObject* GetOptionsDocument(const QString& path, int kind, int type)
    {
        return m_optionsDocuments.GetOptionsDocument(path, kind, type);
    }
    int ForgetOptionsDocument(QObject* document) { return m_optionsDocuments.ForgetOptionsDocument(document) ? 1 : 0; }
    int IsCachedOptionsDocument(const QObject* document) const
    {
        return m_optionsDocuments.IsCachedOptionsDocument(document) ? 1 : 0;
    }

    // The device text is measured on: the system's printer when there is one,
    // else a PDF page at 600 dpi.
    QPagedPaintDevice* GetPrinterDevice();
    // The paper charts and reports are laid out on: the printer's (its page
    // layout at its resolution) when there is one, else the reference page.
    std::optional<PrinterCaps> PrinterPaper();

    // The active database's idle work, when the program is idle.
    void OnIdle();

    bool IsExiting() const override { return m_exiting; }

private:
    void CreateMainFrame();
    void RegisterViews();
    void InstallCommands();
    void ShowMainFrame();
    bool ProcessCommandLine(const QStringList& arguments, bool& specialFile);
    bool ReopenLastDatabases();
    void Fail(int code);
    void ShowHelp();
    void ShowAbout();
    QPointer<CMainFrame> m_mainFrame;
    std::unique_ptr<COptionsDoc> m_options;
    std::unique_ptr<CRtfConverter> m_rtfConverter;
    COptionsDocCache m_optionsDocuments;
    std::vector<std::unique_ptr<CTamrixDoc>> m_databases;
    std::unique_ptr<QSplashScreen> m_splash;
    std::unique_ptr<QPagedPaintDevice> m_printer;
    QTimer* m_idleTimer = nullptr;
    int m_failure = 0;
    bool m_exiting = false;
    // The databases are being closed and opened again (the editing lock
    // changed): their windows stay as the reload leaves them.
    bool m_reloadingDatabases = false;
    bool m_exited = false;
    // The frame host's registrations from before the program registered its
    // windows; put back when it exits.
    std::unique_ptr<FrameRegistrations> m_registrationsBefore;
};

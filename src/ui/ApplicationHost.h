// The application as the windows below the shell see it: the family
// databases it makes and closes, and the file prompt of its commands. The
// shell's application implements it, so a views folder that adds a command
// (an import that fills a new database, an export that asks for its file)
// needs no shell header.
//
// Guarantees:
// - Current answers the application once it has started and none once it
//   has ended, so a window made without one (a test, a picture) works on its
//   own and simply cannot make databases.
#pragma once

#include <QString>

#include <functional>

class CTamrixDoc;
class QWidget;

class CApplicationHost
{
public:
    // The kinds of file the prompt offers. A save offers its kind's type
    // alone; an open of a family database offers every kind the program opens.
    enum : int { kFileDatabase = 0, kFileChartOptions = 41, kFileReportOptions = 42, kFileExportOptions = 46,
        kFileGedcom = 49, kFileQuery = 65 };

    CApplicationHost() = default;
    virtual ~CApplicationHost();
    CApplicationHost(const CApplicationHost&) = delete;
    CApplicationHost& operator=(const CApplicationHost&) = delete;

    static CApplicationHost* Current();

    // What the user chose in the start-up dialog, and the file chosen with it.
    enum : int { kStartNothing = 0, kStartNewDatabase = 1, kStartFromGedcom = 2, kStartSample = 3, kStartBrowse = 4,
        kStartOpenRecent = 5 };
    struct StartupChoice
    {
        int choice = kStartNothing;
        QString path;
    };
    // Runs the start-up dialog over the main window; registered by the
    // folder that owns the dialog (tests register their own answer). An
    // empty one removes it: the program then starts without asking.
    using StartupDialog = std::function<StartupChoice(QWidget* parent)>;
    static void RegisterStartupDialog(StartupDialog dialog);
    static StartupDialog StartupDialogOf();

    // A new, empty family database at the path, opened with its windows;
    // none when it could not be made (the user was told why).
    virtual CTamrixDoc* NewDatabase(const QString& path) = 0;
    // Opens a family database with its windows (the open one when it is
    // open); none when it could not be opened (the user was told why).
    virtual CTamrixDoc* OpenDatabaseFile(const QString& path) = 0;
    // Closes an open database and its windows.
    virtual void CloseDatabase(CTamrixDoc* database) = 0;
    // Closes every open database and its windows.
    virtual void CloseAllDatabases() = 0;
    // True once the program has begun to end: the windows that go then are
    // not handed anything more.
    virtual bool IsExiting() const = 0;
    // Asks the user for a file to open or to write, of one kind; path is the
    // file or folder to start from and takes the answer. A file to write gets
    // the kind's extension when it has none, and is never a file of another
    // kind (the user is told). False when the user cancelled.
    virtual bool PromptFileName(QString& path, const QString& title, bool open, int fileKind) = 0;
    // Closes every open database and opens it again, so that each takes the
    // editing lock the preferences now give (read-only or writable); the
    // active one stays active.
    virtual void ReopenDatabases() = 0;
    // Loads the output language's strings again after it changed, and what
    // is made from them: the calendar names and every open database's
    // lookup tables.
    virtual void ReloadOutputLanguage() = 0;
    // Switches the user interface to a language: its strings are loaded, the
    // windows told, the preference stored. False when its string file is
    // missing (the user was told; nothing changed).
    virtual bool SwitchUiLanguage(int languageId) = 0;

protected:
    void BecomeCurrent();
    void ResignCurrent();
};

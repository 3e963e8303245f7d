#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class CProgressWnd;
class CRtfConverter;
class CTamrixDoc;
class COptionsDoc;
class MessageService;

// What core code needs of the application without knowing about windows:
// the message service behind the message boxes, the one progress window,
// the message pump, the active database and the preferences. The GUI
// installs its dialogs and pump at start-up; tests install headless ones
// (ScopedAppServices). Used on the user-interface thread only.
//
// The services live until the end of the process, longer than the
// application object: the GUI must take its message service and progress
// view out again (installMessageService({}), progress().SetView({})) before
// its widgets and the QApplication go away.
class AppServices
{
public:
    // The installed message service; a headless ScriptedMessageService until
    // another is installed.
    static MessageService& messages();
    // Installs a service and returns the previous one; an empty pointer
    // installs a fresh headless one.
    static std::unique_ptr<MessageService> installMessageService(std::unique_ptr<MessageService> service);

    // The application's one progress window (its view is installed with
    // CProgressWnd::SetView).
    static CProgressWnd& progress();

    // Dispatches pending events; returns non-zero when the operation should
    // stop: the progress window was cancelled, or the installed pump says so
    // (the GUI's pump reports a quit request, and cancels the progress window
    // with it). Callers treat non-zero as a cancel.
    static int pumpMessages();
    // As pumpMessages, for a loop that asks after every small step (a
    // report's people): Qt's events are processed only once pumpInterval()
    // has passed since they were processed here, as one pass of the event
    // loop costs more than a step. Every call counts as a pump and sees a
    // cancel already asked for (the progress window's, cancelAfterPumps), so
    // a run still stops at the next step, and its progress is shown within
    // the interval. An installed pump is asked at every call.
    static int pumpMessagesWhenDue();
    // The least time between two pumps of pumpMessagesWhenDue (zero: every
    // call pumps); returns the previous one. Tests set it.
    static std::chrono::milliseconds pumpInterval();
    static std::chrono::milliseconds setPumpInterval(std::chrono::milliseconds interval);
    // Replaces the pump (the GUI's, or a test's); an empty function restores
    // the default, which processes Qt events when an application exists.
    static std::function<int()> installPump(std::function<int()> pump);
    // Test hook: after n more pumps, every pump cancels the progress window
    // and returns non-zero (-1 turns it off).
    static void cancelAfterPumps(int n);
    // Pumps since start or the last installation of services.
    static int pumpCount();

    // The active database document; none when no database is open.
    static CTamrixDoc* activeDatabase();
    static void setActiveDatabase(CTamrixDoc* document);

    // Opens a family database file through the application (with its
    // window) and makes it the active database; none when it cannot be
    // opened or no opener is installed (headless code has none unless a test
    // installs one). The GUI installs its own at start-up.
    static CTamrixDoc* openDatabaseFile(const QString& path);
    // Replaces the opener; an empty function removes it. Returns the old one.
    static std::function<CTamrixDoc*(const QString&)> installDatabaseOpener(
        std::function<CTamrixDoc*(const QString&)> opener);

    // The application's list of open database documents, in the order they
    // were opened. Adding appends the document and makes it the active
    // database; removing takes it out and clears the active database when it
    // was this one. Returns 1 when the list changed (0 for a second add or for
    // removing a document that is not in the list).
    static int registerDatabase(CTamrixDoc* document, bool add);
    static const QList<CTamrixDoc*>& openDatabases();

    // Where the next new database goes: the New command stores the chosen
    // path here before it creates the document, which takes and empties it.
    static QString newDatabasePath();
    static void setNewDatabasePath(const QString& path);

    // The preferences document; none before the application has read them.
    static COptionsDoc* options();
    static void setOptions(COptionsDoc* options);

    // The application's rich-text converter, made at start-up and used by
    // every subsystem (core code calls TheRtfConverter(), which falls back
    // to one of its own before the application installs it).
    static CRtfConverter* rtfConverter();
    static void setRtfConverter(CRtfConverter* converter);

    // Everything together, for ScopedAppServices.
    struct Snapshot
    {
        std::unique_ptr<MessageService> messages;
        std::function<int()> pump;
        int cancelAfter = -1;
        int pumps = 0;
        CTamrixDoc* activeDatabase = nullptr;
        COptionsDoc* options = nullptr;
        std::function<CTamrixDoc*(const QString&)> databaseOpener;
    };
    // Takes out the current services (leaving fresh headless ones in place).
    static Snapshot takeSnapshot();
    // Puts back services taken out before.
    static void restoreSnapshot(Snapshot snapshot);
};

/*
 * Keeps one process-wide set of services behind static functions and tells long operations when to
 * stop. State() holds the set; the install and set functions exchange single members, while
 * takeSnapshot and restoreSnapshot move a group of them out and back in. A pump first raises the
 * count, then runs the installed function or Qt's event processing, and AnswerOfPump combines its
 * result with the test limit and the progress window's cancelled state. Database, options and
 * converter pointers are only stored, not deleted here.
 */
#include "platform/AppServices.h"

#include "platform/ProgressWnd.h"
#include "platform/ScriptedMessageService.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

struct Services
{
    std::unique_ptr<MessageService> messages = std::make_unique<ScriptedMessageService>();
    std::function<int()> pump;
    // Compared with pumps, so this is an absolute count and not a number of pumps left; negative
    // means off.
    int cancelAfter = -1;
    int pumps = 0;
    // Often enough for a progress window to move smoothly and a Cancel to
    // be seen at once, seldom enough to cost nothing beside the work.
    std::chrono::milliseconds pumpInterval{5};
    // When pumpMessagesWhenDue last ran the pump; none yet, so the first
    // call pumps.
    std::chrono::steady_clock::time_point lastDuePump{};
    // While false, the next pumpMessagesWhenDue pumps whatever lastDuePump holds.
    bool duePumped = false;
    CTamrixDoc* activeDatabase = nullptr;
    COptionsDoc* options = nullptr;
    CRtfConverter* rtfConverter = nullptr;
    QList<CTamrixDoc*> databases;
    QString newDatabasePath;
    std::function<CTamrixDoc*(const QString&)> databaseOpener;
};

Services& State()
{
    static Services services;
    return services;
}

int DefaultPump()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}

} // namespace

MessageService& AppServices::messages()
{
    return *State().messages;
}

std::unique_ptr<MessageService> AppServices::installMessageService(std::unique_ptr<MessageService> service)
{
    // messages() dereferences the pointer, so an empty one is replaced before it is stored.
    if (!service)
        service = std::make_unique<ScriptedMessageService>();
    std::swap(service, State().messages);
    return service;
}

CProgressWnd& AppServices::progress()
{
    static CProgressWnd window;
    return window;
}

namespace {

// What a pump just counted answers: the pump's own result, else a cancel
// asked for (the test hook's, the progress window's).
int AnswerOfPump(Services& services, int pumped)
{
    if (services.cancelAfter >= 0 && services.pumps > services.cancelAfter) {
        AppServices::progress().Cancel();
        pumped = 1;
    }
    // Asked after the pump has run, so a Cancel clicked during it counts in the same call; a
    // non-zero result of the pump itself is kept.
    if (AppServices::progress().IsCancelled())
        pumped = pumped ? pumped : 1;
    return pumped;
}

} // namespace

int AppServices::pumpMessages()
{
    Services& services = State();
    ++services.pumps;
    return AnswerOfPump(services, services.pump ? services.pump() : DefaultPump());
}

int AppServices::pumpMessagesWhenDue()
{
    Services& services = State();
    // An installed pump (a test's script, a watch over a window) is its
    // installer's own and asked every time; Qt's event processing waits.
    if (services.pump)
        return pumpMessages();
    const auto now = std::chrono::steady_clock::now();
    if (!services.duePumped || now - services.lastDuePump >= services.pumpInterval) {
        services.duePumped = true;
        // Stamped before pumping, so the interval runs from the start of a pump, and a nested call
        // from an event handler measures from this new time.
        services.lastDuePump = now;
        return pumpMessages();
    }
    // Between pumps: counted as one, and a cancel asked for still answers.
    ++services.pumps;
    return AnswerOfPump(services, 0);
}

std::chrono::milliseconds AppServices::pumpInterval()
{
    return State().pumpInterval;
}

std::chrono::milliseconds AppServices::setPumpInterval(std::chrono::milliseconds interval)
{
    Services& services = State();
    services.duePumped = false;
    // A negative interval becomes zero; any elapsed time then reaches it, so every call pumps.
    return std::exchange(services.pumpInterval, std::max(interval, std::chrono::milliseconds(0)));
}

std::function<int()> AppServices::installPump(std::function<int()> pump)
{
    std::swap(pump, State().pump);
    return pump;
}

void AppServices::cancelAfterPumps(int n)
{
    Services& services = State();
    // With 10 pumps counted, n = 2 stores 12: pumps 11 and 12 pass, and the 13th is the first
    // above the limit. n = 0 cancels at the next pump.
    services.cancelAfter = n < 0 ? -1 : services.pumps + n;
}

int AppServices::pumpCount()
{
    return State().pumps;
}

CTamrixDoc* AppServices::activeDatabase()
{
    return State().activeDatabase;
}

void AppServices::setActiveDatabase(CTamrixDoc* document)
{
    State().activeDatabase = document;
}

int AppServices::registerDatabase(CTamrixDoc* document, bool add)
{
    Services& services = State();
    if (!document)
        return 0;
    if (add) {
        // A second add leaves the active database as it was.
        if (services.databases.contains(document))
            return 0;
        services.databases.append(document);
        services.activeDatabase = document;
        return 1;
    }
    // Done whether or not the document is listed, since setActiveDatabase also accepts one that
    // was never registered.
    if (services.activeDatabase == document)
        services.activeDatabase = nullptr;
    return services.databases.removeAll(document) > 0 ? 1 : 0;
}

const QList<CTamrixDoc*>& AppServices::openDatabases()
{
    // This is the live list, not a copy, so registerDatabase changes it under a caller that is
    // iterating over it.
    return State().databases;
}

CTamrixDoc* AppServices::openDatabaseFile(const QString& path)
{
    // Copied first: the opener may install another while it runs.
    const auto opener = State().databaseOpener;
    return opener ? opener(path) : nullptr;
}

std::function<CTamrixDoc*(const QString&)> AppServices::installDatabaseOpener(
    std::function<CTamrixDoc*(const QString&)> opener)
{
    return std::exchange(State().databaseOpener, std::move(opener));
}

QString AppServices::newDatabasePath()
{
    return State().newDatabasePath;
}

void AppServices::setNewDatabasePath(const QString& path)
{
    State().newDatabasePath = path;
}

COptionsDoc* AppServices::options()
{
    return State().options;
}

void AppServices::setOptions(COptionsDoc* options)
{
    State().options = options;
}

CRtfConverter* AppServices::rtfConverter()
{
    return State().rtfConverter;
}

void AppServices::setRtfConverter(CRtfConverter* converter)
{
    State().rtfConverter = converter;
}

AppServices::Snapshot AppServices::takeSnapshot()
{
    Services& services = State();
    Snapshot snapshot;
    // Each exchange leaves a default behind, so what follows starts with no installed pump, no
    // limit and a count of zero.
    snapshot.messages = std::exchange(services.messages, std::make_unique<ScriptedMessageService>());
    snapshot.pump = std::exchange(services.pump, std::function<int()>());
    snapshot.cancelAfter = std::exchange(services.cancelAfter, -1);
    snapshot.pumps = std::exchange(services.pumps, 0);
    services.duePumped = false;
    snapshot.activeDatabase = std::exchange(services.activeDatabase, nullptr);
    snapshot.options = std::exchange(services.options, nullptr);
    snapshot.databaseOpener = std::exchange(services.databaseOpener, {});
    return snapshot;
}

void AppServices::restoreSnapshot(Snapshot snapshot)
{
    Services& services = State();
    // A default-constructed Snapshot holds no message service, and messages() needs one.
    services.messages = snapshot.messages ? std::move(snapshot.messages) : std::make_unique<ScriptedMessageService>();
    services.pump = std::move(snapshot.pump);
    // Limit and count go back together, because the limit is measured against that count.
    services.cancelAfter = snapshot.cancelAfter;
    services.pumps = snapshot.pumps;
    services.duePumped = false;
    services.activeDatabase = snapshot.activeDatabase;
    services.options = snapshot.options;
    services.databaseOpener = std::move(snapshot.databaseOpener);
}

// The search tools of the main window: find and replace on the program's
// one set of find settings (find next goes on with them), the data check
// with its limits, and the search for possible duplicates. The active
// window answers find itself where it can; these run where it does not.
//
// Guarantees:
// - One instance per main window, a child of it, made by Install from the
//   folder's RegisterViews.
// - The find settings outlive every dialog run on them: what the user
//   typed is offered again.
// - The database tools work on the active database at the time they run
//   and say so (a message) when there is none.
#pragma once

#include <QObject>

#include <memory>

class CFindSettings;
class QWidget;

class CQueryTools : public QObject
{
    Q_OBJECT

public:
    // Installs the commands on the main window (once; a second call returns
    // the first instance). None without a main window.
    static CQueryTools* Install();
    // The instance of the main window; none before Install.
    static CQueryTools* Current();
    ~CQueryTools() override;

    CFindSettings& findSettings() { return *m_findSettings; }
    void RunReplace();
    // The find dialog on the same settings.
    void RunFind();
    // Asks for the limits and checks the active database for data problems;
    // the browser then shows the individuals listed, or a message says that
    // none were found.
    void RunDataCheck();
    // The possible-duplicates tool on the active database.
    void RunDuplicates();

private:
    explicit CQueryTools(QWidget* frame);

    QWidget* m_frame;
    std::unique_ptr<CFindSettings> m_findSettings;
};

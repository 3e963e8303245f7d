#pragma once

#include <QList>
#include <QMdiSubWindow>

class CTamrixDoc;
class QMdiArea;

// The frame of a database window: it stands for the open database itself.
// It stays an icon at the bottom of the main window (a restore minimises it
// again), has no minimise or maximise buttons, its system menu is titled
// with the database's name, and closing it closes the database with all its
// windows. Activating it makes its database the active one; its first
// activation opens the database's default windows.
//
// Guarantees:
// - Once minimised (and it is created so), the frame never stays restored.
// - Closing the frame never closes it alone: the database is asked to close,
//   and its closing takes the frame with it.
class CDataChildFrame : public QMdiSubWindow
{
    Q_OBJECT

public:
    // Size types as the frame sees them.
    enum : int { kSizeRestored = 0, kSizeMinimised = 1, kSizeMaximised = 2 };
    // The system menu's item in place of Restore.
    static constexpr int kTitleItemCommand = 1;

    explicit CDataChildFrame(QWidget* view, CTamrixDoc* document, QWidget* parent = nullptr);

    CTamrixDoc* document() const { return m_document; }
    bool wasMinimisedBefore() const { return m_minimisedBefore; }
    bool wasActivatedBefore() const { return m_activatedBefore; }

    // The size rule: true when a restore is to be undone (the frame is
    // minimised again); a first minimise marks the frame.
    bool OnSize(int sizeType);
    // The commands the first activation runs: restoring the window layout
    // and arranging the icons when this is the only open database, else
    // opening the individuals; none while the database is reloaded.
    static QList<int> FirstActivationCommands(int openDatabases, bool reloading);
    // The activation rule: later activations make the database the active
    // one; the first answers the commands to run (none while the active
    // database is being reloaded). Both rebuild the template menus, except
    // a first activation during a reload.
    QList<int> OnActivateView(int openDatabases, bool reloading);
    // The system menu: the database's title in place of Restore, then Close.
    void PrepareSystemMenu();
    // Runs now the commands the first activation left to run once the
    // current event is done (they then do not run again); nothing when none
    // are waiting. The opening of a database calls it before it returns, so
    // that the layout restore, which closes every other window, comes
    // before any window opened after the database (a query file named on
    // the command line, an export view) and leaves those open.
    void RunPendingCommands();
    // Forgets them: the database was opened again and keeps the windows it had.
    void DropPendingCommands() { m_pendingCommands.clear(); }
    bool hasPendingCommands() const { return !m_pendingCommands.isEmpty(); }
    // The window of a database in a window area; none when it has none.
    static CDataChildFrame* Of(const QMdiArea& area, const CTamrixDoc* document);

    // Makes database windows (view kind 71) come in this frame.
    static void Register();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Activated();

    CTamrixDoc* m_document = nullptr;
    bool m_minimisedBefore = true;
    bool m_activatedBefore = false;
    QList<int> m_pendingCommands;
};

// The check and compaction tool: the user names a family database file and
// asks for a structure check (with a repair when the user agrees) or for a
// compaction. When the file is the active database's, its windows are
// closed first (the tools need the file closed) and closing the dialog
// opens it again.
#pragma once

#include "ui/ToolsDialog.h"

#include <functional>

class QLineEdit;
class QPushButton;

class CRepairDatabaseDlg : public CToolsDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1668;
    static constexpr int kPathControl = 1974;
    static constexpr int kBrowseControl = 1975;
    static constexpr int kCheckControl = 1973;
    static constexpr int kCompactControl = 1976;

    explicit CRepairDatabaseDlg(QWidget* parent = nullptr);

    // What the dialog needs of the application: closing every window (which
    // closes the open databases) and opening a database again. Unset: the
    // active database's document is closed through its own close.
    struct Hooks
    {
        std::function<void()> closeAllWindows;
        std::function<bool(const QString& path)> openDatabase;
    };
    static void SetHooks(Hooks hooks);
    // How the browse button asks for a file (tests answer it); empty: the
    // file dialog. True with the chosen path.
    using BrowsePrompt = std::function<bool(QString& path, const QString& title)>;
    static BrowsePrompt SetBrowsePrompt(BrowsePrompt prompt);

    void SetPath(const QString& path);
    QString path() const;

    // The buttons: browse, check and repair, compact.
    void OnBrowse();
    bool OnCheck();
    bool OnCompact();
    // Closing: a database closed for the work is opened again.
    void reject() override;

    bool quiet() const { return m_bQuiet; }
    void setQuiet(bool quiet) { m_bQuiet = quiet; }
    bool isDatabaseClosed() const { return m_bDatabaseClosed; }
    QString closedDatabaseName() const { return m_ClosedDatabaseName; }
    QPushButton* button(int controlId) const;

private:
    // Remembers the active database and closes it when it is this file.
    void ReleaseFile(const QString& path);
    void ReopenClosedDatabase();

    QLineEdit* m_pathEdit = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_compact = nullptr;
    bool m_bQuiet = false;
    QString m_ClosedDatabaseName;
    bool m_bDatabaseClosed = false;
};

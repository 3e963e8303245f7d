#pragma once

#include "ui/MyDialog.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

// The start-up dialog: shown when the program starts with no database open.
// It offers a new database, a new database from a GEDCOM file, the sample
// family, a database chosen in the file dialog, or one of the recent
// databases listed in it. It only records the choice and its path; the
// application carries the choice out.
class CStartupDlg : public CMyDialog
{
    Q_OBJECT
public:
    // Choices (0 until a button is used).
    enum Choice : int { kNone = 0, kNewDatabase = 1, kNewFromGedcom = 2, kSample = 3, kBrowse = 4, kOpenRecent = 5 };
    // Control ids of the buttons.
    enum : int { kButtonNew = 3, kButtonGedcom = 4, kButtonSample = 6, kButtonBrowse = 5, kButtonOpen = 2605,
                 kButtonCancel = 2 };
    // At most this many recent entries are read.
    static constexpr int kMaxRecent = 19;

    explicit CStartupDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;

    int GetChoice() const { return m_nChoice; }
    QString GetPath() const { return m_strPath; }

    // What a button does (by control id); the dialog ends with OK when the
    // choice is complete.
    void OnButton(int controlId);

    // The sample family: <program folder>/Sample/Sample.tdb, else Sample.GED
    // there; empty when neither exists.
    static QString FindSample(const QString& programFolder);
    // Where the program's folder is taken from (tests point it elsewhere);
    // empty: the folder of the running program.
    static void SetProgramFolder(const QString& folder);
    static QString ProgramFolder();

    // How the program runs the dialog as it starts (tests and pictures act
    // in it); empty restores exec(). Returns the previous runner.
    using Runner = std::function<int(CStartupDlg& dialog)>;
    static Runner SetRunner(Runner runner);
    // Runs the dialog as the program does: the runner, else exec().
    int Run();

    // Inspection.
    QTreeWidget* recentList() const { return m_list; }
    QPushButton* button(int controlId) const;

private:
    void FillRecentList();
    QString SelectedRecent() const;
    QPushButton* AddChoiceButton(QStringView word, int controlId, int textId, const QIcon& icon);

    QTreeWidget* m_list = nullptr;
    QLabel* m_title = nullptr;
    QList<QPair<int, QPushButton*>> m_buttons;
    QString m_strPath;
    int m_nChoice = kNone;
};

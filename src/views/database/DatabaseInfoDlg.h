// The database information dialog: when a family database file was last
// written, its size, its collating language and the rows of each table, for
// the active database at first and for any file the user names or browses
// to. Looking at a file never changes it (DatabaseInfo.h).
#pragma once

#include "ui/ToolsDialog.h"

#include <QHash>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class CDatabaseInfoDlg : public CToolsDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1669;
    static constexpr int kPathControl = 1974;
    static constexpr int kBrowseControl = 1975;
    static constexpr int kReportControl = 2566;
    static constexpr int kTimeControl = 1977;
    static constexpr int kSizeControl = 1976;
    static constexpr int kCollationControl = 2007;

    explicit CDatabaseInfoDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;

    // Fills the dialog for the path in the edit: the file facts, then the
    // counts (or, with report, the structure report in their place).
    void Fill(bool report = false);
    // The browse button: asks for a file, then fills.
    void OnBrowse();

    // What the browse button asks with (tests answer it); an empty function
    // restores the file dialog. True with the chosen path.
    using BrowsePrompt = std::function<bool(QString& path, const QString& title)>;
    static BrowsePrompt SetBrowsePrompt(BrowsePrompt prompt);
    // Where the structure report comes from (the text shown in the counts'
    // place); an empty function restores the built-in one, which writes the
    // file's structure to the program log and names the log.
    using ReportFunction = std::function<QString(const QString& path)>;
    static void SetReportFunction(ReportFunction report);

    QLineEdit* pathEdit() const { return m_path; }
    // The text a value field shows (by control id); "<missing>" for none.
    QString fieldText(int controlId) const;
    QPushButton* button(int controlId) const;
    QString reportText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_report = nullptr;
    QHash<int, QLabel*> m_fields;
    QLabel* m_reportText = nullptr;
    QWidget* m_countsPanel = nullptr;
};

// The tip of the day: one tip at a time from the tips file (zipped in the
// program as resource 357), a Next Tip button and the choice whether tips
// show at start-up. The position reached in the file is kept in the profile
// ("Tip"/"FilePos"), so each start shows the next tip.
//
// Tips file: UTF-8 text, a tip a line; lines of 4 characters or less, and
// lines starting with a blank or a tab, are not tips. The text before the
// first ";" (not at the start) is the tip's heading.
#pragma once

#include <QDialog>
#include <QFile>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

class CTipDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CTipDlg(QWidget* parent = nullptr);
    ~CTipDlg() override;

    bool IsFileOpen() const { return m_file.isOpen(); }
    bool ShowAtStartup() const;
    QString Heading() const { return m_heading; }
    QString TipText() const { return m_tip; }

    void OnNextTip();
    void accept() override;

    // Splits one line of the tips file; false when the line is not a tip.
    static bool ParseTipLine(const QString& line, QString& heading, QString& text);

private:
    void ReadNextTip(bool skipFirstLine);
    void ShowTip();

    QFile m_file;
    QString m_tempPath;
    QString m_heading;
    QString m_tip;
    QLabel* m_headingLabel;
    QLabel* m_tipLabel;
    QCheckBox* m_startup;
    QPushButton* m_next;
};

// Shows the tip of the day when the user wants it at start-up; the start-up
// sequence calls this once the main window is up.
void ShowTipOfTheDayAtStartup(QWidget* parent);

#pragma once

#include "ui/MyDialog.h"

#include <QDate>
#include <QStringList>

class QLabel;
class QPushButton;

// The About box: the program's version and build date beside its picture,
// and two buttons that show the About documents of the user-interface
// language (the program and its data; the acknowledgements) in the message
// dialog's document mode.
//
// Guarantees:
// - A document is unpacked to a temporary file for each showing; every such
//   file is deleted when the dialog is destroyed, shown or not.
// - A document that cannot be unpacked is reported (message 41697) and
//   nothing else happens.
class CAboutDlg : public CMyDialog
{
    Q_OBJECT

public:
    // Control ids of the two document buttons.
    enum : int { kProgramButton = 1202, kThanksButton = 1203 };

    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    // The build date as the box shows it ("%d %b %Y", English month names).
    static QString FormatBuildDate(const QDate& date);
    // The day this program was built.
    static QDate BuildDate();

    // Shows the document of one of the two buttons.
    void ShowDocument(int button);

    QLabel* versionLabel() const { return m_version; }
    QLabel* dateLabel() const { return m_date; }
    QPushButton* button(int id) const;
    // The temporary files unpacked so far (deleted with the dialog).
    const QStringList& unpackedFiles() const { return m_unpacked; }

private:
    QLabel* m_version = nullptr;
    QLabel* m_date = nullptr;
    QPushButton* m_program = nullptr;
    QPushButton* m_thanks = nullptr;
    QStringList m_unpacked;
};

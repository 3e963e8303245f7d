// The sentence field-code dialog: the user picks the bracketed code to put
// into an event sentence at the caret, or edits the code the caret was in.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;

class CSentenceFieldCodeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSentenceFieldCodeDlg(QWidget* parent = nullptr);

    // The code the dialog starts from ("[D]"), brackets included or not.
    void SetCode(const QString& code);
    // The code to insert, in brackets; empty when none was given.
    QString GetCode() const;

    QListWidget* Codes() const { return m_codes; }
    QLineEdit* CodeEdit() const { return m_edit; }

    // Runs the dialog over the code (the rich edits' field-code command);
    // false when cancelled.
    static bool Run(QString& code, QWidget* parent);

private:
    QListWidget* m_codes;
    QLineEdit* m_edit;
};

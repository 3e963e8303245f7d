// The source field-code picker: the user picks a category, one of its
// citation field codes and the code's options, and inserts the code into
// the citation template being edited, coloured as a field code.
#pragma once

#include "ui/MyDialog.h"

#include <QList>
#include <QString>

class CMyListCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct SourceFieldCodeCatalogue;

class CSourceFieldCodeDlg : public CMyDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1724;

    explicit CSourceFieldCodeDlg(QWidget* parent = nullptr);
    ~CSourceFieldCodeDlg() override;

    bool OnInitDialog() override;
    // Runs the dialog (the rich edits' field-code command on citation
    // templates); false when cancelled. code: out, the rich text to put in
    // place of the selection.
    static bool Run(QString& code, QWidget* parent);

    // ---- What the user does
    void ChooseCategory(int category);
    // The code of a list row; activate inserts at once.
    void ChooseRow(int row, bool activate);
    // Insert: the text (as typed or built) made ready for the rich edit;
    // the dialog ends with OK.
    void Insert();

    // Reads the controls, builds the text and shows it.
    void UpdateControls(bool read);

    int category() const { return m_category; }
    int chosenNumber() const { return m_chosen; }
    // After Insert: what goes into the rich edit (empty: nothing).
    QString insertion() const { return m_insertion; }

    QComboBox* categoryCombo = nullptr;
    QLabel* descriptionLabel = nullptr;
    CMyListCtrl* codeList = nullptr;
    QLineEdit* textEdit = nullptr;
    QCheckBox* queryBox = nullptr;       // "?" before
    QCheckBox* parenthesesBox = nullptr; // between "(" and ")"
    QCheckBox* bangAfterBox = nullptr;   // "!" after
    QCheckBox* bangBeforeBox = nullptr;  // "!" before
    QPushButton* insertButton = nullptr;

private:
    void FillList();

    const SourceFieldCodeCatalogue& m_catalogue;
    int m_category = 0;
    int m_chosen = -1; // the running number of the chosen code
    QString m_insertion;
    bool m_initialised = false;
    bool m_updating = false;
};

// The field codes dialog: builds one bracketed field code for a sentence
// template. The user picks a category, a code of it, the code's options
// (form, case, marks, the record it names) and presses Insert; the dialog
// returns the code as a coloured formatted-text fragment. Opened on the code
// the caret stands in, it starts from that code. The catalogue and the
// rules of building and reading codes are in eventtags/FieldCodeText.h.
#pragma once

#include "eventtags/FieldCodeText.h"
#include "ui/MyDialog.h"

#include <QString>

class CMyListCtrl;
class CTamrixDoc;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CFieldCodeDlg : public CMyDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1723;

    explicit CFieldCodeDlg(QWidget* parent = nullptr);
    ~CFieldCodeDlg() override;

    // In: the code to start from (may be empty); out after Insert: the
    // fragment to put in place of the selection.
    QString m_Code;
    CTamrixDoc* m_Document = nullptr;

    bool OnInitDialog() override;
    // Runs the dialog over the code (the rich edits' field-code command);
    // false when cancelled.
    static bool Run(QString& code, QWidget* parent);

    // ---- What the user does
    void ChooseCategory(int category);
    // Chooses the code of a list row; activate inserts at once.
    void ChooseRow(int row, bool activate);
    void SetRecordId(int id);
    void SetNameId(int id);
    void TypeCode(const QString& text);
    // Insert: the fragment is made and the dialog ends with OK; an empty
    // code does nothing (false).
    bool Insert();

    // ---- What it shows
    QString codeText() const;
    QString recordLabel() const;
    const FieldCodeOptions& options() const { return m_options; }
    FieldCodeOptions& options() { return m_options; }
    // Re-reads the option controls and builds the code again.
    void Refresh();
    CMyListCtrl* codeList() const { return m_list; }
    QComboBox* categoryCombo() const { return m_category; }
    QRadioButton* markOption(int index) const { return m_marks[index]; }
    QCheckBox* check(int controlId) const;

private:
    void BuildControls();
    void FillList();
    void ReadControls();
    void ShowControls();
    void ShowRecord();
    void FillNames();
    void Pick();

    const CFieldCodeCatalogue& m_catalogue;
    FieldCodeOptions m_options;
    int m_selectedCategory = 0;
    bool m_parsing = false;
    bool m_showing = false;

    QComboBox* m_category = nullptr;
    QLabel* m_categoryText = nullptr;
    CMyListCtrl* m_list = nullptr;
    QLabel* m_recordCaption = nullptr;
    QLabel* m_record = nullptr;
    QLineEdit* m_recordId = nullptr;
    QPushButton* m_pick = nullptr;
    QComboBox* m_placeForm = nullptr;
    QLineEdit* m_nameId = nullptr;
    QComboBox* m_names = nullptr;
    QComboBox* m_personForm = nullptr;
    QComboBox* m_case = nullptr;
    QButtonGroup* m_markGroup = nullptr;
    QRadioButton* m_marks[5] = {};
    QCheckBox* m_query = nullptr;
    QCheckBox* m_leadingBang = nullptr;
    QCheckBox* m_trailingBang = nullptr;
    QCheckBox* m_parentheses = nullptr;
    QCheckBox* m_percent = nullptr;
    QCheckBox* m_apostrophe = nullptr;
    QCheckBox* m_quote = nullptr;
    QLineEdit* m_code = nullptr;
    QPushButton* m_insert = nullptr;
};

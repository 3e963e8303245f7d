// The column properties dialog of a list report: edits one chosen column of
// the list columns page (heading, qualifier, capitals, brackets, mark,
// parentheses, marker and choices). Every change goes into the column at
// once and relabels its row on the page.
#pragma once

#include "reportdefs/RepColumnCatalogue.h"
#include "ui/PinnableDialog.h"

class CCheckComboBox;
class CRepOContentPage;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

class CRepColumnDialog : public CPinnableDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1679;

    CRepColumnDialog(CRepOContentPage* page, QWidget* owner);

    // The column to edit (none: the controls are cleared and disabled).
    void SetTarget(CRepField* column);
    CRepField* target() const { return m_column; }

    QLineEdit* headingEdit() const { return m_heading; }
    QLineEdit* qualifierEdit() const { return m_qualifier; }
    QCheckBox* capitalsBox() const { return m_capitals; }
    QCheckBox* bracketsBox() const { return m_brackets; }
    QCheckBox* markBox() const { return m_mark; }
    QCheckBox* parenthesesBox() const { return m_parentheses; }
    QButtonGroup* markerGroup() const { return m_marker; }
    CCheckComboBox* choicesCombo() const { return m_choices; }
    QLabel* nameLabel() const { return m_name; }

    void UpdateFields(bool save) override;

private:
    void Load();
    void Store(bool fromChoices);

    CRepOContentPage* m_page;
    CRepField* m_column = nullptr;
    int m_shownGroup = -1;
    bool m_loading = false;
    QLabel* m_group = nullptr;
    QLineEdit* m_heading = nullptr;
    QLineEdit* m_qualifier = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_shown = nullptr;
    QCheckBox* m_capitals = nullptr;
    QCheckBox* m_brackets = nullptr;
    QCheckBox* m_mark = nullptr;
    QCheckBox* m_parentheses = nullptr;
    QButtonGroup* m_marker = nullptr;
    CCheckComboBox* m_choices = nullptr;
};

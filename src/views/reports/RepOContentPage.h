// The list columns page of a list report's options: the catalogue of the
// columns the report's records offer, by group, and the report's chosen
// columns in order, each with its qualifier, marker and choices.
#pragma once

class DbDatabase;

#include "reportdefs/RepColumnCatalogue.h"
#include "views/reports/RepOptionsPage.h"

class CCheckComboBox;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CRepOContentPage : public CRepOptionsPage
{
    Q_OBJECT

public:
    enum Button { kProperties = 2303, kRemove = 1225, kClear = 1226, kAdd = 1223, kPrevious = 1818, kNext = 1819,
        kLineBreak = 1227, kDefaults = 1762 };

    CRepOContentPage();

    void Attach(CRepOptionsView* view) override;
    const CRepColumnCatalogue& catalogue() const { return m_catalogue; }
    // The open database the choices of its groups come from; none before
    // the page is attached.
    DbDatabase* ChoicesDatabase();
    const CRepColumnList& columns() const { return m_columns; }

    QListWidget* availableList() const { return m_available; }
    QListWidget* chosenList() const { return m_chosen; }
    QComboBox* groupCombo() const { return m_group; }
    QLineEdit* qualifierEdit() const { return m_qualifier; }
    QCheckBox* bracketsBox() const { return m_brackets; }
    QButtonGroup* markerGroup() const { return m_marker; }
    CCheckComboBox* choicesCombo() const { return m_choices; }
    QPushButton* button(Button id) const;

    // The working columns from the options (the defaults when it has none).
    void LoadColumns();
    void Defaults();
    // Adds the selected available rows as chosen columns.
    void AddSelected();
    void RemoveSelected();
    void ClearColumns();
    void AddLineBreak();
    void SelectGroup(int group);
    // The chosen row showing a column (by its working index) gets the text.
    void SetRowText(int position, const QString& text);
    // The column of a chosen row becomes the current one.
    void SelectChosenRow(int row);

    bool TransferData(bool save) override;

protected:
    bool OnInitDialog() override;

private:
    void FillAvailable();
    void FillChosen();
    void ShowGroupChoices(int group);

    CRepColumnCatalogue m_catalogue;
    CRepColumnList m_columns;
    int m_groupIndex = 0;
    int m_shownGroup = -1;
    int m_markerChoice = 0;
    int m_bracketChoice = 0;
    QString m_qualifierText;
    QListWidget* m_available = nullptr;
    QListWidget* m_chosen = nullptr;
    QComboBox* m_group = nullptr;
    QLineEdit* m_qualifier = nullptr;
    QCheckBox* m_brackets = nullptr;
    QCheckBox* m_switch1 = nullptr;
    QCheckBox* m_switch2 = nullptr;
    QButtonGroup* m_marker = nullptr;
    CCheckComboBox* m_choices = nullptr;
    QLabel* m_optionsLabel = nullptr;
    QList<QPushButton*> m_buttons;
    bool m_built = false;
};

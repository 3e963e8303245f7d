// The selection page of the report options: what the report is about (the
// people of a genealogical report, the records of a list report), the
// report's kind, the generations, web output, the three option bits that
// add members, and the label and envelope values of list reports.
#pragma once

#include <QHash>

#include <functional>

#include "reportdefs/RepSelectionRules.h"
#include "views/reports/RepOptionsPage.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CRepIndividualsPage : public CRepOptionsPage
{
    Q_OBJECT

public:
    CRepIndividualsPage();

    void Attach(CRepOptionsView* view) override;
    // Empties the selection and adds what the option bits stand for.
    void Rebuild();

    QComboBox* subtypeCombo() const { return m_subtype; }
    QTableWidget* selectionList() const { return m_list; }
    QButtonGroup* generationsGroup() const { return m_generations; }
    QLineEdit* firstGenerationEdit() const { return m_first; }
    QLineEdit* lastGenerationEdit() const { return m_last; }
    QCheckBox* webOutputBox() const { return m_web; }
    QCheckBox* bitBox(int bit) const;
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* pickButton() const { return m_pick; }
    // Picks a record of the report's kind and adds it (once).
    void PickRecord();
    // The browser run as a picker: the category or list its tree shows, or
    // the records its list offers, join the selection.
    void AddFromBrowser();
    // A saved query file joins the selection (one that is listed already is
    // selected; one that cannot be found is refused with a message).
    void AddQueryFile();
    // The query file prompt, replaceable by tests: false when cancelled.
    using QueryPrompt = std::function<bool(QString& path)>;
    static QueryPrompt SetQueryPrompt(QueryPrompt prompt);
    // A listed record opened in the window of its kind; false for a row
    // that stands for no record.
    bool OpenRow(int row);
    // The member the current-record bit stands for: the record the open
    // window of the report's kind shows (for the lists list, the list the
    // browser's tree shows); 0 when there is none.
    int CurrentRecordMember() const;
    QLineEdit* labelsAcrossEdit() const { return m_across; }
    QLineEdit* labelWidthEdit() const { return m_width; }
    QLabel* selectionLabel() const { return m_label; }
    // The report kind's further choices, by their control numbers (1741,
    // 1740, 1748 to 1750, 1151, 1269, 1275, 1915, 1279, 1280, 1282, 2557,
    // 1916, 1097); null for any other number.
    QWidget* choiceControl(int id) const { return m_choices.value(id); }

    // Types a name or an id into a row (the last row adds one).
    void TypeIntoRow(int row, const QString& text);

protected:
    bool OnInitDialog() override;
    void LoadOptions() override;
    void StoreOptions() override;

private:
    void LoadList();
    void AppendNewRow();
    void OnListEdited(int row, int column);
    void ApplyEnabling();

    QLabel* m_label = nullptr;
    QComboBox* m_subtype = nullptr;
    QTableWidget* m_list = nullptr;
    QButtonGroup* m_generations = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
    QLabel* m_firstLabel = nullptr;
    QLabel* m_lastLabel = nullptr;
    QCheckBox* m_web = nullptr;
    QCheckBox* m_bits[3] = {};
    QPushButton* m_clear = nullptr;
    QPushButton* m_pick = nullptr;
    QPushButton* m_fromBrowser = nullptr;
    QPushButton* m_queryFile = nullptr;
    QWidget* m_labelBox = nullptr;
    // The pedigree report's charts: generations per chart, first number.
    QWidget* m_pedigreeBox = nullptr;
    QComboBox* m_pedigree = nullptr;
    QLineEdit* m_pedigreeNumber = nullptr;
    // The family report's spouses: none, the chosen, the preferred, each.
    QWidget* m_familyBox = nullptr;
    QComboBox* m_family = nullptr;
    QLineEdit* m_across = nullptr;
    QLineEdit* m_down = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QWidget* m_addressBox = nullptr;
    QLineEdit* m_address = nullptr;
    bool m_loadingList = false;
    // The further choices and their labels, by control number.
    QHash<int, QWidget*> m_choices;
    QHash<int, QLabel*> m_choiceLabels;
    QButtonGroup* m_relatives = nullptr;
};
